// The drawing-object model: a drawing is a picture control of source 3
// whose tail holds a tree of shapes (lines, rectangles, ellipses, arcs,
// polygons, curves, text boxes and groups of them). Every shape sits on a
// parallelogram given by three corners relative to its frame origin;
// everything that depends on a shape's kind is asked of its shape
// procedure (drawing_procs.h).
//
// Tree invariants: `DrawTree::root` heads the top-level list linked by
// `next`; a group's children form such a list headed by `child`. Sibling
// order is drawing order (later siblings lie in front). After any walk
// that changes positions, every shape's absolute origin is the sum of the
// relative origins of itself and its ancestors. Trees nest at most
// kMaxShapeDepth levels: readers and copies refuse deeper ones, so that
// the recursive walks below have a bounded stack.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct FloatObj;
struct Paragraph;

enum ShapeType : std::int32_t {
    kShapeGroup = 0,
    kShapeLine = 1,
    kShapeRect = 2,
    kShapeEllipse = 3,  // ellipse in its box
    kShapeArc = 4,      // quarter-ellipse arc in its box
    kShapePoly = 5,     // straight segments
    kShapeTextBox = 6,
    kShapeCurve = 7,        // every segment curved
    kShapeEllipseFree = 8,  // ellipse in general position
    kShapeArcFree = 9,      // arc in general position
    kShapeMixed = 10,       // straight and curved segments
    kShapeFreehand = 11,    // drawn by dragging; stored as 5
};
inline constexpr int kShapeTypes = 12;

// Groups inside groups: deeper trees are refused when read or built.
inline constexpr int kMaxShapeDepth = 32;

// A colour value that means none (no line, no fill).
inline constexpr std::int32_t kDrawNoColor = 0x10000000;

// Pattern word.
inline constexpr std::uint32_t kTileHatch = 0x1000000;
inline constexpr std::uint32_t kTilePicture = 0x2000000;
inline constexpr std::uint32_t kTileHatchKindMask = 0xFFFFFF;

// Flag word (`etc`).
enum ShapeEtc : std::uint32_t {
    kEtcRoundEdge = 0x1,
    kEtcPie = 0x2,
    kEtcHalfCircle = 0x4,
    kEtcAutoSizeBitmap = 0x8,
    kEtcVertAlign = 0x10,
    kEtcClosed = 0x20,
    kEtcGradientBlock = 0x10000,
    kEtcRotationBlock = 0x20000,
    kEtcPictureBlock = 0x40000,
    kEtcHasText = 0x80000,
    kEtcEffectBlock = 0x100000,
};

// Picture-fill sources.
inline constexpr std::uint8_t kFillLinked = 0;
inline constexpr std::uint8_t kFillEmbedded = 2;
inline constexpr std::size_t kFillNameBytes = 261;

struct DrawPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const DrawPoint&, const DrawPoint&) = default;
};

struct DrawRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    friend bool operator==(const DrawRect&, const DrawRect&) = default;
};

struct DrawGradient {
    std::int32_t fromColor = 0;
    std::int32_t toColor = 0;
    std::int32_t style = 0;  // 0: no gradient
    std::int32_t angle = 0;
    std::int32_t centreX = 0;  // percent
    std::int32_t centreY = 0;
    std::int32_t steps = 0;
};

struct DrawPictureFill {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::array<char, kFillNameBytes> name{};  // zero-ended
    std::uint8_t type = kFillLinked;
    std::int8_t brightness = 0;
    std::int8_t contrast = 0;
    std::uint8_t effect = 0;
    // An embedded fill's name as read from a document: no temporary file of
    // this run carries it until the document's embedded-file block renews
    // it (DrawObj_SetFillName), so it is neither drawn nor deleted.
    bool unrenewed = false;
};

// The attribute block of a shape (and of the defaults).
struct DrawAttrs {
    std::int32_t lineStyle = 0;  // SLINEKIND
    std::int32_t endKind = 0;    // MLINEKIND: arrowhead at the line's end
    std::int32_t startKind = 0;  // ELINEKIND: arrowhead at the line's start
    std::int32_t lineColor = 0;
    std::int32_t lineThick = 0;
    std::int32_t faceColor = 0;  // kDrawNoColor: no fill
    std::uint32_t tileKind = 0;
    std::int32_t tileColor = 0;
    std::int32_t hMargin = 0;  // LEFTMARGIN
    std::int32_t vMargin = 0;  // RIGHTMARGIN
    std::uint32_t etc = 0;
    DrawPoint centre;              // rotation centre, relative to the frame origin
    std::array<DrawPoint, 3> par;  // P0, P1, P2 of the frame parallelogram
    DrawGradient gradient;
    DrawPictureFill fill;
    std::int32_t fillMissing = 0;  // runtime: the fill's file is known missing
    Paragraph* text = nullptr;     // owned when kEtcHasText (text boxes keep theirs privately)
};

// The data of a shape's procedure, by kind.
struct ShapePrivate {
    std::uint32_t dirBits = 0;        // lines and type-4 arcs: 1 reversed in x, 2 in y
    std::array<DrawPoint, 2> ctrl{};  // ellipses: start and end of the drawn part
    std::vector<DrawPoint> vertices;  // polygons, relative to the shape
    std::vector<std::uint8_t> kinds;  // polygons: per vertex, 0 straight, else curved
    Paragraph* boxText = nullptr;     // text boxes: owned
};

struct DrawShape {
    std::int32_t type = kShapeRect;
    std::int32_t posX = 0, posY = 0;  // relative to the parent's origin
    std::int32_t absX = 0, absY = 0;  // relative to the drawing's content origin
    std::int32_t width = 0, height = 0;
    DrawRect occupied;  // relative to the frame origin
    DrawAttrs attrs;
    DrawShape* next = nullptr;   // owned
    DrawShape* child = nullptr;  // owned; only groups have children
    ShapePrivate data;
};

// The drawing of a picture control (source 3).
struct DrawTree {
    DrawShape* root = nullptr;    // owned
    std::uint32_t zKey = 0;       // bit 31: behind the text
    DrawRect bounds;              // union of the occupied rectangles, content coordinates
    std::int32_t shapeCount = 0;  // non-group shapes
};

inline constexpr std::uint32_t kZKeyBehind = 0x80000000u;

// --- Making and freeing ----------------------------------------------------

// A zeroed shape of a type with the parallelogram of a w x h frame, or null
// when memory runs out.
DrawShape* DrawObj_NewShape(std::int32_t type, std::int32_t w, std::int32_t h);
DrawTree* DrawObj_NewTree();
// Children first, then the shape's private data, then the embedded fill's
// temporary file; continues with the next sibling.
// Shapes read from a damaged record name files that are not theirs: kKeep.
enum class FillFiles { kDelete, kKeep };
void DrawObj_FreeShapes(DrawShape* shape, int flag, FillFiles files = FillFiles::kDelete);
void DrawObj_FreeDrawing(DrawTree* tree);
// A deep copy of a sibling list (procedures copy their data; embedded
// fills get their own temporary files), or null with everything undone.
DrawShape* DrawObj_CopyShapes(const DrawShape* shape, int flag);
DrawTree* DrawObj_CopyDrawing(const DrawTree* tree);

// --- Walks -----------------------------------------------------------------

void DrawObj_SetAbsolute(DrawShape* shape, std::int32_t x, std::int32_t y);
void DrawObj_SetRelative(DrawShape* shape, std::int32_t x, std::int32_t y);
// Positions, occupied rectangles, bounds and count of a drawing.
void DrawObj_ComputeTreeBounds(DrawTree* tree);
void DrawObj_ComputeControlBounds(FloatObj* obj);
// The drawing of a picture control, or null.
DrawTree* DrawObj_TreeOf(const FloatObj* obj);
// Depth of the deepest shape (1 for a flat list, 0 for none).
int DrawObj_TreeDepth(const DrawShape* shape);

// Walks the tree in drawing order (children before their parent), calling
// visit(shape, absolute x, absolute y); stops when visit answers false.
template <class Visit>
bool DrawObj_Walk(DrawShape* shape, std::int32_t x, std::int32_t y, Visit&& visit) {
    for (DrawShape* s = shape; s; s = s->next) {
        const std::int32_t ax = x + s->posX, ay = y + s->posY;
        if (s->child && !DrawObj_Walk(s->child, ax, ay, visit)) return false;
        if (!visit(s, ax, ay)) return false;
    }
    return true;
}

// --- Texts and fills -------------------------------------------------------

// 1 when a shape of the tree is a text box or carries text.
int DrawObj_TreeHasText(const DrawShape* shape);
int DrawObj_ControlHasText(const FloatObj* obj);
// 1 when the first top-level shape has no children and a picture fill
// with a name.
int DrawObj_HasPictureFill(const FloatObj* obj);
// The next shape in drawing order with a text area after `after` (the
// first when null).
DrawShape* DrawObj_NextShapeWithText(const DrawTree* tree, const DrawShape* after);
// The text lists of every shape with text, in drawing order.
std::vector<Paragraph**> DrawObj_TextsOf(DrawTree* tree);
// 1 when the tree holds embedded picture fills; their count through n.
int DrawObj_CountFills(const DrawTree* tree, std::int32_t* n);
// The name of the i-th embedded fill in tree order, empty when none.
std::string DrawObj_FillName(const DrawTree* tree, std::int32_t i);
// Gives the i-th embedded fill a new name (after its file was read again);
// an empty name drops the fill from the embedded ones.
int DrawObj_SetFillName(DrawTree* tree, std::int32_t i, const std::string& name);
// Whether the i-th embedded fill's name is one read from a document that
// no embedded-file block renewed yet: no file of this run is its.
bool DrawObj_IsFillUnrenewed(const DrawTree* tree, std::int32_t i);
// The first embedded fill waiting for the block of that name; -1 when none.
std::int32_t DrawObj_FindUnrenewedFill(const DrawTree* tree, const std::string& name);
void DrawObj_MarkFillsMissing(DrawTree* tree);
// Empties the embedded fill names that no embedded-file block renewed;
// answers how many there were.
int DrawObj_ClearUnrenewedFills(DrawTree* tree);
// 0 when a shape refuses export or a group has no child.
int DrawObj_IsTreeExportable(const DrawShape* shape);

// --- Geometry of shapes and trees -------------------------------------------

// The rotation angle of the direction P0 -> P1: thousandths of a degree
// with divisor 1; otherwise divided by the divisor and refined.
std::int32_t DrawObj_ShapeAngle(const DrawShape* shape, std::int32_t divisor);
// The unrotated parallelogram of a w x h frame; the centre is kept.
void DrawObj_ResetFrame(DrawShape* shape, std::int32_t w, std::int32_t h);
// Bounds of the four corners of a parallelogram.
DrawRect DrawObj_ParallelogramBounds(const std::array<DrawPoint, 3>& par);
// The three corners turned back by the whole-degree angle about the middle
// of their bounds, and the bounds of that.
std::array<DrawPoint, 3> DrawObj_RotatedFrame(const DrawShape* shape, DrawRect* bounds);

// Turns the tree about (cx, cy) by whole degrees; each origin then moves by
// (dx, dy).
void DrawObj_RotateTree(DrawShape* shape, std::int32_t cx, std::int32_t cy, std::int32_t angle,
                        std::int32_t dx, std::int32_t dy);
// The union of the shapes' bounds turned that way, the tree unchanged.
DrawRect DrawObj_RotatedBounds(DrawShape* shape, std::int32_t x, std::int32_t y, std::int32_t cx,
                               std::int32_t cy, std::int32_t angle);
void DrawObj_ShearTree(DrawShape* shape, std::int32_t a, std::int32_t b);
// Bits: 1 turn by 90 degrees, 2 mirror left-right, 4 mirror top-bottom.
// Answers the union of the top level's frames.
DrawRect DrawObj_FlipTree(DrawShape* shape, std::uint32_t bits);
// Flips a control's drawing about the centre of its content; 1 when its
// size or origin changed.
int DrawObj_FlipControl(FloatObj* obj, std::uint32_t bits);
// Rescales a control's drawing to a new inner size. Options bit 1 scales
// the top-level shape's line thickness and text margins too.
enum class ResizeNotify { kYes, kNo };
int DrawObj_ResizeTree(FloatObj* obj, std::int32_t newW, std::int32_t newH, ResizeNotify notify,
                       int options);

// A turn of an RTF shape or of a group around it: whole degrees about a
// centre, in twips.
struct DrawRtfTurn {
    std::int32_t angle = 0;
    std::int32_t cx = 0, cy = 0;
};
using TwipsToUnits = std::int32_t (*)(std::int64_t twips);
// Makes the RTF box (x1, y1)-(x2, y2) in twips the shape's parallelogram:
// the turns are undone in list order, and a first turn of 45 to 134
// degrees either way stands the box on its side. The position is taken
// from (refX, refY) and the shape's points follow. Answers the box turned
// back, in twips.
DrawRect DrawObj_FitToRect(DrawShape* shape, std::int32_t refX, std::int32_t refY, std::int32_t x1,
                           std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::span<const DrawRtfTurn> turns, TwipsToUnits toUnits);

// --- Drawing and hit testing -------------------------------------------------

// The text being edited in a drawing: its control, the shape, and the
// height of the edited area with the least height it keeps.
struct DrawTextEdit {
    FloatObj* obj = nullptr;
    DrawShape* shape = nullptr;
    std::int32_t height = 0;
    std::int32_t minHeight = 0;
    bool secondRepaint = false;  // the window repaints everything a second time
};
enum DrawTreeOptions : int {
    kDrawSkipText = 0x1,
    kDrawStopOnInput = 0x2,
};
// Draws the tree with its content origin at (x, y) on the current paint
// surface; 1 when interrupted.
int DrawObj_DrawTree(DrawTree* tree, std::int32_t x, std::int32_t y, int paintMode,
                     int interruptible, const DrawShape* skip);
int DrawObj_DrawCurrentShape(std::int32_t x, std::int32_t y, DrawShape* shape);
// The shape under a point of the content (content coordinates), or null;
// siblings are tested from the front, children with their parent's origin.
DrawShape* DrawObj_HitTestShapes(DrawShape* shape, std::int32_t x, std::int32_t y);
// The shape of a drawing under a point of its content (content
// coordinates): a drawing whose one top-level shape carries text is hit on
// a band 30 units wide around its content; the shape whose text is being
// edited is tried first; then the shapes from the front. Null when none.
DrawShape* DrawObj_HitTestTree(FloatObj* obj, std::int32_t x, std::int32_t y);
// Whether a control is hit at a point relative to its top-left: a line
// within `tolerance` (at least half a handle) of its stroke, a drawing where
// one of its shapes is (that shape through `shape`), any other control
// anywhere within what it paints.
bool DrawObj_HitTestShape(FloatObj* obj, std::int32_t x, std::int32_t y, std::int32_t tolerance,
                          DrawShape** shape);
// The shape whose text area holds the point, or null.
DrawShape* DrawObj_ShapeTextAt(DrawTree* tree, std::int32_t x, std::int32_t y);
// Draws the tree into an image of its own; 1 with the picture's pixels.
// Draws the edited shape's text area at content origin (x, y). Mode 1
// draws the drawing's other shapes first; mode 3, while the pending
// redraw asks for less than the whole object, only the text's requested
// lines. 1 when interrupted.
int DrawObj_DrawTextArea(const DrawTextEdit& edit, int paintMode, std::int32_t x, std::int32_t y,
                         int interruptible, int mode);
// After an action while drawing text is edited: a drawing of one text
// shape that may change size takes the height its text needs (never less
// than the area's least height). 1 when it changed.
int DrawObj_AutoGrowTextBox(DrawTextEdit* edit);
int DrawObj_RenderToBitmap(DrawTree* tree, std::vector<std::uint32_t>* pixels, int* widthPx,
                           int* heightPx, int dpi);
