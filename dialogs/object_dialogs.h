// The object insert and modify dialog adapters: what a new object of a
// kind needs asked before it is made (a table's size, a picture's file, a
// line's settings, or nothing), and the object property sheet for a
// change. Each answers 1 (go on) or 2 (cancelled).
#pragma once

#include <cstdint>
#include <string>

#include "model/objects/float_obj.h"

struct ObjDlgData;
struct TableSizeRecord;

// What the action tells an adapter, and what it learns back.
struct ObjDlgContext {
    int insert = 1;          // 0: an object is changed
    int innerText = 0;       // the object lies in an inner text, not the body
    int selectedShapes = 0;  // a drawing's selected shapes, when changed
    int afterStep = 0;       // out: 2 to go on into the object made or changed
};

// A line's settings as its dialog edits them.
struct LineDlgRecord {
    std::int32_t anchor = 0;                                  // 0 as a character .. 3 to the paper
    std::int32_t startX = 0, startY = 0, endX = 0, endY = 0;  // 0..27000
    std::int32_t thickness = 0;                               // 0..18000
    std::int32_t style = kLineStyleSolid;  // percent; only a full line has a thickness
    std::int32_t colour = 0;               // 0..7 of the text colours
};

// The property sheet's kind for an object (ObjKind; pictureKind: the
// picture's source, 3 a drawing); -1 for a line, which has its own dialog.
int DlgObjProp_SheetKind(int objectKind, int pictureKind, int selectedShapes);

int DlgObjProp_RunForTable(TableSizeRecord* record, ObjDlgContext& context);
// Text boxes, buttons and hypertext boxes.
int DlgObjProp_RunForBoxes(int objectKind, ObjDlgContext& context);
int DlgObjProp_RunForEquation(ObjDlgContext& context);
int DlgObjProp_RunForPicture(ObjDlgData* record, ObjDlgContext& context);
int DlgObjProp_RunForLine(LineDlgRecord* record, ObjDlgContext& context);

// The folder of a linked picture's missing file (the library's folder
// chooser): as PictureDialogs::askFolder.
int DlgPic_AskPath(const std::string& fileName, std::string* folder, int* changeLink);
// The file a new embedded object is made from: as
// PictureDialogs::insertObjectFile.
int DlgObj_AskObjectFile(std::string* path);

// Makes these the picture code's dialogs; start-up runs it once.
void Dlg_InstallObjectDialogs();
