// The object property record: every floating object (table, text box,
// button, equation, picture, line, hypertext button) is made and changed
// through it. It is filled with a new object's defaults or from the object
// at the caret, edited by a dialog, and applied back; the object commands
// below do each step.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/objects/float_obj.h"
#include "objects/drawing/drawing_attrs.h"
#include "platform/hstring.h"

struct DrawTree;
struct TableCell;

inline constexpr int kObjKinds = 7;
inline constexpr int kObjGivenSizes = 30;     // widths and heights a record may give
inline constexpr std::int32_t kTableMaxCount = 35;  // rows or columns of a new table
inline constexpr std::size_t kObjPathBytes = 256;
inline constexpr int kObjBookmarkUnits = 16;

// The creation mode word: its low byte says what follows the making.
enum ObjCreateMode : std::int32_t {
    kCreateNothing = 1,
    kCreateEnterTable = 2,  // the caret goes into the new box's first cell
    kCreateEnterText = 3,   // the new object's text is entered for editing
    kCreateNoRescan = 0x2000,
    kCreateNoSplit = 0x4000,
};

// Sizes-given word of a table.
enum TableSizesGiven : std::int32_t {
    kSizesFromCounts = 0,
    kSizesGiven = 1,       // the widths and heights below are used
    kSizesFromCells = 2,   // the cell source is used; the counts are not remembered
};

struct ObjTableRec {
    std::int32_t cols = 0, rows = 0;
    std::int32_t sizeFromColumn = 0;
    std::int32_t sizesGiven = kSizesFromCounts;
    const std::vector<TableCell>* cells = nullptr;  // the drawn cells (sizes given 2)
    std::int32_t widths[kObjGivenSizes] = {};
    std::int32_t heights[kObjGivenSizes] = {};
};

// A link's bookmarks for the dialog: op 0 answers their number (negative on
// failure); op 1 fills name `index` and answers 0 when there is none.
using ObjBookmarkEnum = int (*)(int op, const char* file, int index, HChar* name, void* extra);

struct ObjLinkRec {
    char path[kObjPathBytes] = {};
    HChar bookmark[kObjBookmarkUnits] = {};
    std::int32_t kind = -1;  // 0 a document, 2 an address, below 0 none
};

struct ObjPictureRec {
    std::int32_t source = kPicLinked;
    char path[kObjPathBytes] = {};
    std::int32_t options[4] = {0, 1, 0, 0};  // border, not inverted, the two picture values
    std::int32_t naturalSize = 0;
    std::int32_t fitToCell = 0;
    std::int32_t effect = 0, brightness = 0, contrast = 0;
    std::int32_t watermark = 0;  // brightness 70, contrast -50
    std::int32_t displayMode = 0;
    std::int32_t caption = 0;  // 1: a new picture gets a numbered caption
    ObjLinkRec link;
    DrawTree* adopt = nullptr;  // a drawing to take over (source 3)
};

struct ObjButtonRec {
    std::int32_t textSource = 0;  // 2: `text` becomes the new box's text
    const HChar* text = nullptr;
    std::int32_t textLength = 0;
    std::int32_t look = 1;  // hypertext: 1 a button, 0 underlined text
    ObjLinkRec link;
    ObjBookmarkEnum bookmarks = nullptr;
};

// A line's anchor, ends, thickness, style and colour, copied unchanged.
using ObjLineRec = LinePlacement;

struct ObjDlgData {
    std::int32_t innerWidth = 0, innerHeight = 0;
    std::int32_t inner[4] = {};  // inner (boxes: cell) margins left, right, top, bottom
    std::int32_t outer[4] = {};
    std::int32_t anchor = kAnchorChar;
    std::int32_t hAlign = 0;  // 0 explicit offset, 1 near edge, 2 centre, 3 far edge
    std::int32_t xOffset = 0;
    std::int32_t vAlign = 0;
    std::int32_t yOffset = 0;
    std::int32_t flow = kFlowBlock;
    std::int32_t captionPos = 0;
    std::int32_t captionWidth = 0;  // beside the object: its width less the gap
    std::int32_t kindValue = 0;
    std::int32_t keepSpacing = 1;
    std::int32_t createMode = kCreateNothing;
    ObjTableRec table;
    ObjPictureRec picture;
    std::int32_t lineWidthFlag = 0;  // equations
    ObjButtonRec button;
    ObjLineRec line;
};

// Change bits of applying a record.
enum ObjChange : int {
    kObjChangedSize = 1,
    kObjChangedAnchor = 2,
    kObjChangedFile = 4,
    kObjChangedFlow = 8,
    kObjChangedCellMargins = 0x10,
    kObjChangedFlags = 0x20,
};

// A record's zero-ended text field, and a text put into one (cut to fit).
template <std::size_t N>
std::string Obj_FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
template <std::size_t N>
void Obj_SetFieldText(char (&field)[N], std::string_view text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// --- The record ---------------------------------------------------------------------

// The control code of an object kind, and the box kind of a box's.
int Ctrl_ObjCodeOfKind(int kind);
std::int32_t Ctrl_ObjBoxKindOf(int kind);

// A new object's defaults; with `fromPrevious` the nearest earlier object
// of the kind before the caret gives its placement and margins.
void Ctrl_ObjDialogInit(ObjDlgData* rec, int kind, int fromPrevious);
// The object at the caret into the record; 0 unless it has that kind.
int Ctrl_ObjDialogLoad(ObjDlgData* rec, int kind);
// The picture the record names measured and sized for where it will
// stand; 0 with error 0x20000041 when it is missing.
int Ctrl_ObjMeasurePicture(ObjDlgData* rec);
// A table's size from the column for the record's counts.
void Ctrl_ObjSizeTable(ObjDlgData* rec);
// The same for a given object.
int Ctrl_ObjLoadFrom(const FloatObj* obj, ObjDlgData* rec, int kind);
// The record onto an object of its kind (the store step): the change bits,
// 0 for an object of another kind.
int Ctrl_ObjStore(FloatObj* obj, const ObjDlgData& rec, int kind);

// The size a picture of width x height (in/out) takes where it will stand:
// scaled down, proportions kept, to the room its anchor leaves.
void Ctrl_ObjDefaultSize(const ObjDlgData& rec, std::int32_t* width, std::int32_t* height,
                         std::int32_t hMargins, std::int32_t vMargins, std::int32_t anchor,
                         std::int32_t x, std::int32_t y);

// The rows and columns a new table is offered with ("Default" in the
// configuration), and the counts kept for the next one.
void Ctrl_SetTableDefaultSize(std::int32_t cols, std::int32_t rows);
void Ctrl_TableDefaultSize(std::int32_t* cols, std::int32_t* rows);

// --- The commands -------------------------------------------------------------------

// Makes the record's object at the caret: 1, or 0 with a pending error and
// the text unchanged.
int Ctrl_ObjCreateFromDialog(ObjDlgData* rec, int kind);
// The same, answering the object made (null on failure).
FloatObj* Ctrl_ObjCreate(ObjDlgData* rec, int kind);
// Makes it at a point of a page (drawn with the mouse), anchored to the
// text there; null on failure.
FloatObj* Ctrl_ObjCreateAtPoint(ObjDlgData* rec, int kind, std::int32_t page, std::int32_t x,
                                std::int32_t y);
// Applies the record to the object at the caret: 1, or 0 when it has
// another kind.
int Ctrl_ObjModifyFromDialog(ObjDlgData* rec, int kind);
int Ctrl_ObjModify(FloatObj* obj, ObjDlgData* rec, int kind);
// Inserts a prepared object at the caret as a new control; the object's
// contents move into it. The inserted object, or null.
FloatObj* Ctrl_ObjInsertCopy(FloatObj* prepared, int createMode = kCreateNothing);

// A table of the counts: drawn with a frame when the option says so, else
// made at the caret and entered.
int Ctrl_TableCmd(std::int32_t cols, std::int32_t rows);
// A table made at the caret with at most 30 rows and columns and the given
// column widths (null: from the column); the table, or null.
FloatObj* Ctrl_TableCreate(std::int32_t rows, std::int32_t cols, const std::int32_t* widths);

// Enters the object at the caret: an equation's script, another object's
// text.
int Ctrl_ObjEdit(int enterText);
int Ctrl_ObjEditDefault();
// The link of the hypertext button at the caret, in the link dialog.
int Ctrl_ObjEditImage();

// The handlers of the object actions made and changed through the record.
void Obj_InstallRecordActions();
