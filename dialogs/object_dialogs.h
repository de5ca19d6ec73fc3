// The object insert and modify dialog adapters: what a new object of a
// kind needs asked before it is made. So far the picture's: its file.
#pragma once

struct PictureRecord;

// 1 go on, 2 cancelled.
int DlgObjProp_RunForPicture(PictureRecord* record, int insert);

// Makes these the picture code's dialogs; start-up runs it once.
void Dlg_InstallObjectDialogs();
