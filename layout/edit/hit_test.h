// What lies under a point of the edit window: the page and the point on
// it, the kind of thing there (text, a margin, a column gap, a header or
// footer area, a floating object and which part of it), the text position
// under the point and the editing context a click there would enter. Every
// mouse action starts here, and every mouse move asks it for the cursor,
// so it stays cheap: no allocation, one page's lines at most.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/edit/caret.h"
#include "model/paragraph.h"

struct FloatObj;
struct PageRec;
struct TableCell;

// Kinds of a hit.
enum HitKind : std::int32_t {
    kHitNone = 0,
    kHitBody = 1,        // body text area
    kHitInner = 2,       // an inner text being edited (header, footer, note...)
    kHitPicture = 3,     // a picture or OLE object
    kHitDrawing = 4,     // a drawing
    kHitSolidLine = 5,   // a line object of the solid style
    kHitLine = 6,        // any other line object
    kHitTable = 7,       // a box of box kind 0
    kHitTextBox = 8,     // box kind 1
    kHitButton = 9,      // box kinds 3 and 4
    kHitBox = 10,        // any other box
    kHitHeader = 11,     // the header area of a page that shows one
    kHitFooter = 12,     // the footer area
    kHitColumnGap = 13,  // between two columns
    kHitMargin = 14,     // outside the body, within the paper
    kHitOutside = 15,    // outside the page
};

// Parts of a hit.
enum HitPart : std::int32_t {
    kPartNone = 0,
    kPartBorder = 4,     // a cell border
    kPartContent = 5,    // a cell's text area, a drawing's text, text within a line's extent
    kPartBeside = 6,     // text beside the line's extent
    kPartCellMargin = 7  // a cell's inner margin
};

inline constexpr std::int32_t kHitFoundInside = 0x01;  // HitInfo::flags: nested object

// The tolerance of a cell border hit on each side.
inline constexpr std::int32_t kBorderTolerance = 30;

struct HitInfo {
    std::int32_t kind = kHitNone;
    FloatObj* object = nullptr;
    void* shape = nullptr;  // the shape hit inside a drawing
    std::int32_t part = kPartNone;
    EditLocation location;
    TextPos pos;   // the text position under the point
    TextPos pos2;  // the character whose whole width holds x
    TableCell* cell = nullptr;
    std::int32_t cellIndex = -1;
    // Border: 0 vertical, 1 horizontal. Cell margin: 1 top or bottom.
    // Margins: 0 left of the body, 1 elsewhere beside it, 2 above or below.
    // Text: 1 at or right of 5 pixels before the line's left edge, else 0.
    std::int32_t side = 0;
    std::int32_t flags = 0;
    std::int32_t exact = 0;
    std::int32_t x = 0, y = 0;  // the point on the page
    std::int32_t page = 0;
    std::int32_t column = 0;
    PageRec* pageRec = nullptr;
    std::int32_t columnWidth = 0;
    std::int32_t columnCount = 1;
    std::int32_t columnKind = 0;
    std::int32_t columnGap = 0;
    std::int32_t objX = 0, objY = 0;  // the point relative to the object's rectangle
};

// Flags of Hit_Test.
enum HitFlag : int { kHitResolveAnchor = 0x01 };
// Layer masks of Hit_Test.
enum HitLayer : int {
    kLayerTextOnly = 0x01,      // objects only where their text is hit
    kLayerNoNested = 0x02,      // do not look inside boxes and drawings
    kLayerNoBackground = 0x04,  // the page background's picture is not hit
};

// x, y in document units of the window (the view's origin included).
// Answers whether an editing location was set.
int Hit_Test(HitInfo* hit, std::int32_t x, std::int32_t y, int flags, int layerMask);
// The page background's picture, placed at a position, answers a hit as an
// object of its own (g_bgPseudoObj), which stands for no control.
bool Hit_IsPageBackground(const FloatObj* obj);
// Repeated clicks on stacked objects step through them (forward or back).
int Hit_CycleObjects(HitInfo* hit, std::int32_t x, std::int32_t y, int flags, int layerMask,
                     int forward);
// Text (kinds 1, 2, 4, 7, 8, 9, 13, 14, 15 with part 5 or 6).
bool Hit_IsText(const HitInfo* hit);
// The hit lies in the text being edited now (for a table, its box, and
// unless anyCell its current cell). With TextTest::kRequire a hit that is
// no text (Hit_IsText) is not in it either.
enum class TextTest { kSkip, kRequire };
bool Hit_IsInCurrentText(const HitInfo* hit, bool anyCell, TextTest test = TextTest::kSkip);
// The hit's location is a cell that is never entered for editing.
bool Hit_IsLockedCell(const HitInfo* hit);
// The page background's pseudo-object stands on the paper of `page`.
void Hit_SetupBackgroundObj(std::int32_t page);
// The text position at (x, y) of a range of lines, relative to their
// text's origin; answers 1 for an exact hit on a character.
int Hit_TextPosInLines(int mode, Paragraph* firstPara, std::int32_t firstLine, Paragraph* lastPara,
                       std::int32_t lastLine, std::int32_t x, std::int32_t y, TextPos* pos,
                       TextPos* pos2, std::int32_t* side, std::int32_t* part);

// The origin of a box's cells relative to the box's rectangle.
void Hit_CellOrigin(const FloatObj* box, std::int32_t* x, std::int32_t* y);

// ---- The rules, as pure functions (the tests pin them) ---------------------------------

// The page's measures for classifying a point on it.
struct PageAreaGeometry {
    std::int32_t headerHeight = 0;
    std::int32_t footerHeight = 0;
    std::int32_t bodyHeight = 0;
    std::int32_t textWidth = 0;
    std::int32_t topMargin = 0;  // paper above the header
    std::int32_t bottomMargin = 0;
    std::int32_t leftMargin = 0;
    std::int32_t rightMargin = 0;
    bool marginsShown = true;
    bool showsHeader = false;
    bool showsFooter = false;
    std::int32_t columnCount = 1;
    std::int32_t columnGap = 0;
};
struct PageArea {
    std::int32_t kind = kHitBody;
    std::int32_t side = 0;
    std::int32_t column = 0;
    std::int32_t columnWidth = 0;
};
// A point relative to the page's text origin (y from the body's top).
PageArea Hit_ClassifyPagePoint(const PageAreaGeometry& g, std::int32_t x, std::int32_t y);

struct CellPart {
    std::int32_t index = -1;
    std::int32_t part = kPartNone;
    std::int32_t side = 0;
};
// The cell part at a point relative to the cells' origin; margins left,
// right, top, bottom of every cell's text.
CellPart Hit_CellPartAt(const std::vector<TableCell>& cells, std::int32_t x, std::int32_t y,
                        const std::int32_t margins[4], bool bordersMove);
