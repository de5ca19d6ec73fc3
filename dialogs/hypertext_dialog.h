// The hyperlink dialog of a hypertext box: a document (a file of the
// history or one chosen, or this document) and a bookmark in it, or a web
// address; for a new box also its look.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/hstring.h"
#include "platform/ui/window.h"

struct HyperTextRecord;

// Edits the record: 1 confirmed, 0 cancelled. `hide` hides the look, which
// only a new box takes. A null record is asked about and forgotten.
int DlgHyperText_Run(HyperTextRecord* record, int hide);

// The bookmark names of a document file (this document's list when the
// path is empty or the current document's own), then the name that stands
// for the document's start; false when the file cannot be read.
bool DlgHyperText_Bookmarks(const std::string& path, std::vector<HString>* names);

// The chooser of web bookmarks behind the address's browse button (the
// internet part installs it; without one the button stays disabled): 1
// with the address chosen.
using UrlChooser = std::function<int(std::string* address)>;
void DlgHyperText_SetUrlChooser(UrlChooser chooser);
bool DlgHyperText_HasUrlChooser();
// Runs the chooser; a non-empty address chosen replaces the text of the
// dialog's address box `urlId`.
void DlgHyperText_ChooseUrl(HWND dialog, int urlId);
