// Floating objects: boxes (tables, text boxes, equations, buttons), images
// (pictures, OLE objects, drawings) and lines live in the text as four-unit
// controls (codes 10, 11, 14) whose data block is a FloatObj. The common
// head is the same for every kind; the tails carry the kind's own data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/ctrl_handle.h"
#include "model/paragraph.h"

// Anchor kinds.
enum ObjAnchor : std::int32_t {
    kAnchorChar = 0,
    kAnchorPara = 1,
    kAnchorPage = 2,
    kAnchorPaper = 3,
};

// How body text treats an object.
enum ObjFlow : std::int32_t {
    kFlowBlock = 0,   // claims the full width of every column it touches
    kFlowIgnore = 1,  // text ignores it
    kFlowBeside = 2,  // text flows beside it
};

// Alignment codes usable in xOffset and yOffset.
inline constexpr std::int32_t kAlignNear = -1;
inline constexpr std::int32_t kAlignFar = -2;
inline constexpr std::int32_t kAlignCentred = -3;

// The choice an offset's alignment code stands for: 1 near, 2 centred,
// 3 far; 0 for a plain offset.
constexpr std::int32_t Obj_AlignChoice(std::int32_t offset) {
    switch (offset) {
        case kAlignNear:
            return 1;
        case kAlignCentred:
            return 2;
        case kAlignFar:
            return 3;
        default:
            return 0;
    }
}

// FloatObj::flags bits owned by the model.
inline constexpr std::uint32_t kObjWidthFollowsLine = 0x04;
inline constexpr std::uint32_t kObjHasLinkRecord = 0x10;

// Box kinds (code 10).
enum BoxKind : std::int32_t {
    kBoxTable = 0,
    kBoxTextBox = 1,
    kBoxEquation = 2,
    kBoxButton = 3,
    kBoxHyperText = 4,
};

// Picture source kinds (code 11).
enum PicSource : std::int32_t {
    kPicLinked = 0,
    kPicOle = 1,
    kPicEmbedded = 2,
    kPicDrawing = 3,
};

// The object kinds of the property record and the object commands.
enum ObjKind : std::int32_t {
    kObjTable = 0,
    kObjTextBox = 1,
    kObjButton = 2,
    kObjEquation = 3,
    kObjPicture = 4,
    kObjLine = 5,
    kObjHyperText = 6,
};

inline constexpr std::int32_t kCaptionGap = 213;
inline constexpr std::int32_t kLineStyleSolid = 100;
inline constexpr std::int32_t kDefaultLineWidth = 8;

// All in length units.
struct ObjGeom {
    std::int32_t outerLeft = 0, outerRight = 0, outerTop = 0, outerBottom = 0;
    std::int32_t innerLeft = 0, innerRight = 0, innerTop = 0, innerBottom = 0;
    std::int32_t cellLeft = 0, cellRight = 0, cellTop = 0, cellBottom = 0;
    std::int32_t innerWidth = 0, innerHeight = 0;
    std::int32_t captionWidth = 0;   // with the gap when the caption stands beside
    std::int32_t captionHeight = 0;  // with the gap when it stands above or below
    std::int32_t textHeight = 0;
    std::int32_t outerWidth = 0, outerHeight = 0;
    std::int32_t topY = 0, bottomY = 0;  // written by layout
    std::int32_t kindValue1 = 0, kindValue2 = 0;
};

// One cell of a box. Every box keeps its contents in cells: a table any
// number, the other box kinds exactly one.
// TableCell::flags: the cell belongs to the cell block.
inline constexpr std::uint32_t kTableCellSelected = 0x2;

struct TableCell {
    Paragraph* text = nullptr;  // owned ring; null only for a slot without text
    std::int32_t shadeColour = 0;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::int32_t neededHeight = 0;
    std::int32_t keptHeight = 0;
    std::uint32_t flags = 0;
    std::int32_t recheckHeight = 0;
    std::int32_t inUse = 1;
    std::int32_t vAlign = 0;
    std::uint8_t borders[4] = {};
    std::uint32_t shadePercent = 0;
    std::uint32_t cellFlags = 0;
    std::uint32_t skip = 0;
    std::uint8_t col = 0, row = 0;
    std::uint16_t importSpan = 0;
    std::uint8_t fileByte = 0;
    std::uint16_t nameId = 0;  // the cell's name in the field-name dictionary, 0 none
};

struct BoxTail {
    std::uint8_t lock = 0;
    std::int32_t kind = kBoxTable;
    std::vector<TableCell> cells;       // owned, with their rings
    std::int32_t tableId = 0;           // 0: none yet
    bool followColumnWidth = false;     // fitted to the column at the next deep rescan
    std::vector<std::byte> linkRecord;  // hypertext button: the 617-byte link
    std::vector<std::byte> extension;   // extension data kept with the box
};

// The drawing of a picture belongs to the drawing code; the model only
// carries it and asks that code to copy and free it.
struct DrawTree;

struct PicTail {
    std::int32_t source = kPicLinked;
    std::vector<std::byte> data;  // the picture's own values
    std::vector<std::byte> link;  // the 617-byte hyperlink record, when it has one
    DrawTree* drawing = nullptr;  // owned, through the drawing code's copy and free
};

struct LineTail {
    std::int32_t colour = 0;
};

struct FloatObj {
    Paragraph* text = nullptr;  // owned: box text or caption
    FloatObj* link1 = nullptr;  // next object of the text not anchored as a character
    FloatObj* link2 = nullptr;  // next object of the text in text order
    FloatObj* link3 = nullptr;  // next object of the same layer of the same page
    std::int32_t anchor = kAnchorChar;
    std::int32_t flow = kFlowBlock;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    std::uint32_t flags = 0;
    std::uint16_t code = 0;  // 10, 11 or 14
    ObjGeom geom;
    std::uint8_t placedChanged = 0;
    std::uint8_t moved = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t anchorPage = -1;
    std::int32_t page = -1;
    std::int32_t captionPos = 0;  // lines: first end point x
    std::int32_t number = 0;      // lines: first end point y
    std::int32_t x2 = 0;          // lines: second end point
    std::int32_t y2 = 0;
    std::int32_t lineWidth = 0;    // lines
    std::int32_t keepSpacing = 1;  // lines: the line style
    LineTail line;
    BoxTail box;
    PicTail pic;
    // The bytes of the object's record in a document file, kept so that the
    // values only the file carries (options, further values, the picture's
    // source field) are written back unchanged.
    std::vector<std::uint8_t> fileHead;
};

// --- Geometry ----------------------------------------------------------------

// Margins given left, right, top, bottom.
void Geom_SetOuterMargins(ObjGeom& g, const std::int32_t (&m)[4]);
void Geom_SetInnerMargins(ObjGeom& g, const std::int32_t (&m)[4]);
void Geom_SetCellMargins(ObjGeom& g, const std::int32_t (&m)[4]);

std::int32_t Ctrl_ObjHorzMargins(const FloatObj* obj);
std::int32_t Ctrl_ObjVertMargins(const FloatObj* obj);
void Ctrl_ObjUpdateOuterSize(FloatObj* obj);
// 1 when the text height changed.
int Ctrl_ObjUpdateTextHeight(FloatObj* obj);
void Ctrl_ObjNormalizeLine(FloatObj* obj);
// An offset or alignment code resolved against a reference extent.
std::int32_t Ctrl_ObjResolveOffset(std::int32_t offset, std::int32_t extent, std::int32_t size);

// --- Finding objects -----------------------------------------------------------

// The object the object commands work on, and its kind; null for none or a
// box whose kind is not 0-4.
FloatObj* Ctrl_ObjAtCaret(std::int32_t* kind);
// The kind of an object, -1 when it has none.
std::int32_t Ctrl_ObjKindOf(const FloatObj* obj);
// Whether an object the object commands work on is at the caret.
int Ctrl_ObjAtCaretExists();
// The kind a modify action (266-271, 389) changes; -1 for another action.
std::int32_t Ctrl_ObjKindOfAction(int action);
// 1 when the object at the caret has the kind the modify action changes.
int Ctrl_ObjKindFromCmd(int action);

enum AnchorSearch : int {
    kFindInCurrentText = 0x1,
    kFindInBody = 0x2,
    kFindInnerTextBlocks = 0x4,  // also match the blocks of codes 15, 16, 17
    kFindAnchorPageFirst = 0x8,
};
// 1 when found in the current text, 2 in the body, 0 not found. `block` is
// the data block of the control looked for.
int Ctrl_ObjFindAnchor(int flags, const void* block, Paragraph** para, std::int32_t* index);
// The text position nearest a point of a page; 0 when the page does not exist.
int Ctrl_PosFromPagePoint(std::int32_t page, std::int32_t x, std::int32_t y, Paragraph** para,
                          std::int32_t* index);
enum class FromPoint { kNo, kYes };
void Ctrl_ObjSetRelativePos(FromPoint fromPoint, FloatObj* obj, Paragraph* para, std::int32_t index,
                            std::int32_t x, std::int32_t y);
// Inserts an empty object control of `code` at the caret, which stays
// before it: its object, or null when it could not be made.
FloatObj* Ctrl_InsertObjectAtCaret(int code);
// The object kind chosen for creation by dragging.
std::int32_t Ctrl_DragCreateKind();
