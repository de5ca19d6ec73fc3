// The object container as the rest of the program reaches it: the clipboard
// it owns, its shutdown, the object verbs of the Edit menu and the chart
// objects fed from tables (objects/ole/charts.h).
#pragma once

#include <string>
#include <vector>

#include "objects/ole/charts.h"

void Ole_FlushClipboard();
void Ole_Shutdown();
void Menu_FillObjectVerbs();
void Menu_RemoveObjectVerbs();

// The verb submenu of the first selected object: its title and the verbs
// the object's server lists on container menus (none here, where no
// server is registered). Answers the verb count.
int Ole_VerbMenuText(std::string* title, std::vector<std::string>* verbs);
// The verbs of an object; 0 here.
int Ole_GetVerbNames(const FloatObj* control, std::vector<std::string>* verbs);

// Installs the object actions: the verbs (344), the links (359) and the
// charts (482); and the clipboard's object formats.
void Ole_InstallContainer();
