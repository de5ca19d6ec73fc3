// The object property sheet: one tabbed dialog for the layout and look of
// every kind of floating object. The caller copies the object into an
// ObjPropRecord, runs the sheet and, on OK, copies the record back; the
// sheet itself changes nothing in the document. The record's kind alone
// chooses the pages.
#pragma once

#include <array>
#include <cstdint>

#include "objects/drawing/drawing_attrs.h"
#include "platform/hstring.h"

// The record's kinds.
enum ObjPropKind : std::int32_t {
    kPropTable = 0,
    kPropTextBox = 1,
    kPropHyperText = 2,
    kPropEquation = 3,
    kPropPicture = 4,
    kPropDrawing = 5,  // a drawing, the only object selected
    kPropOle = 6,
    kPropShapes = 7,      // line and fill of several shapes
    kPropBackground = 8,  // a presentation's background
};
inline constexpr int kPropKinds = 9;

// The pages, in the order of their titles.
enum ObjPropPage : int {
    kPagePosition = 0,
    kPageSpacing = 1,
    kPagePicture = 2,
    kPageLine = 3,
    kPageFill = 4,
    kPageHyperText = 5,
};
inline constexpr int kPropPages = 6;

// The object's layout, lengths in 1/1800 inch.
struct ObjPropBox {
    std::int32_t width = 0, height = 0;
    std::int32_t inner[4] = {};  // left, right, top, bottom; pictures may have them negative
    std::int32_t outer[4] = {};
    std::int32_t anchor = 0;  // 0 as a character, 1 paragraph, 2 page, 3 paper
    std::int32_t hAlign = 0;  // 0 (or 1) by offset from the left, 2 centre, 3 right
    std::int32_t xOffset = 0;
    std::int32_t vAlign = 0;  // 0 (or 1) by offset from the top, 2 centre, 3 bottom
    std::int32_t yOffset = 0;
    std::int32_t flow = 0;        // 0..2
    std::int32_t captionPos = 0;  // 0..7
    std::int32_t captionGap = 0;
    std::int32_t sizeFixed = 0;
    std::int32_t carried = 0;
};

inline constexpr std::size_t kPropPathBytes = 260;

// A picture's file and look (pictures and OLE objects).
struct ObjPropPicture {
    std::int32_t applied = 0;
    std::int32_t source = 0;  // 0 linked file, 1 OLE object, 2 embedded copy
    char fileName[kPropPathBytes] = {};
    std::int32_t options[2] = {};
    std::int32_t lengths[2] = {};
    std::int32_t hScale = 100, vScale = 100;  // percent
    std::uint8_t carried[8] = {};
    std::int32_t effect = 0;  // 0..2
    std::int32_t carried2 = 0;
    std::int32_t brightness = 0, contrast = 0;  // -100..100
};

// A link's bookmarks: (0, file or null, 0, -, -) answers their number,
// negative on failure; (1, file, i, name out, -) fills bookmark i's name
// and answers 0 when there is none. A null file is the current document.
using BookmarkEnum = int (*)(int op, const char* file, int index, HChar* name, void* extra);

inline constexpr int kLinkBookmarkUnits = 16;
inline constexpr std::size_t kLinkTargetBytes = 256;

struct ObjPropLink {
    std::int32_t window = 0;
    char target[kLinkTargetBytes] = {};
    HChar bookmark[kLinkBookmarkUnits] = {};
    std::int32_t kind = -1;  // 0 or 1 a document, 2 a URL, below 0 none
    BookmarkEnum enumerate = nullptr;
};

struct ObjPropRecord {
    std::int32_t kind = kPropTable;
    ObjPropBox box;
    std::array<std::int32_t, 67> table{};  // a table's own words, carried
    std::array<std::int32_t, 3> boxWords{};
    ObjPropPicture picture;
    std::int32_t equationCarried = 0;
    std::int32_t equationOption = 0;
    DrawAttrDlg draw;  // the shapes' attributes and the fields to apply
    std::uint8_t drawCarried = 0;
    ObjPropLink link;
};

// What the caller tells the sheet about the object.
struct ObjPropContext {
    std::int32_t x = 0, y = 0;  // the object's absolute position on its page, 1/1800 inch
    // Where the offsets of the other anchors count from: the caret's column
    // and page position (paragraph), the paper's left margin and its top
    // margin with the header (paper).
    std::int32_t paraX = 0, paraY = 0;
    std::int32_t paperLeft = 0, paperTop = 0;
    int mixed = 0;              // the selected shapes disagree somewhere
    std::uint32_t caps = 0;     // the shapes' capability bits
    std::int32_t naturalWidth = 0, naturalHeight = 0;  // a picture's own size
};

// Runs the sheet on the record: 1 OK, 0 cancelled, 56 confirmed with the
// request to go on into the object (tables, boxes and equations).
int DlgObjProp_Run(ObjPropRecord* record, const ObjPropContext* context);
inline constexpr int kSheetConfirmedGoIn = 56;
// The page the sheet last closed with OK on, for a kind (0 at first).
// Where the spacing page's sample shows the caption's word (its top left,
// in pixels) for caption position 0..7, around an object drawn at (x0, y0)
// with size w by h: below, above, inside at the foot or head, left at the
// foot or head, right at the foot or head.
struct SamplePoint {
    int x = 0;
    int y = 0;
    bool operator==(const SamplePoint&) const = default;
};
SamplePoint DlgObjProp_CaptionSamplePoint(int position, int x0, int y0, int w, int h);
int DlgObjProp_LastPage(int kind);
// Forgets the remembered pages: every kind opens on its first page again.
void DlgObjProp_ForgetPages();
