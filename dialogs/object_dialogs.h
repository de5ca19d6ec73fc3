// The object insert and modify dialog adapters: what a new object of a
// kind needs asked before it is made. So far the picture's: its file.
#pragma once

#include <string>

struct PictureRecord;

// 1 go on, 2 cancelled.
int DlgObjProp_RunForPicture(PictureRecord* record, int insert);
// The folder of a linked picture's missing file (the library's folder
// chooser): as PictureDialogs::askFolder.
int DlgPic_AskPath(const std::string& fileName, std::string* folder, int* changeLink);

// Makes these the picture code's dialogs; start-up runs it once.
void Dlg_InstallObjectDialogs();
