// Collecting the drawing attributes of the selected shapes into one record
// that a dialog edits, and applying the record back to them (action 373
// and the property sheet of a drawing).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/drawing/drawing_model.h"
#include "platform/wiring.h"

struct FloatObj;

// One state byte per attribute field, in the order of the DrawAttrMask
// bits (state byte n belongs to bit n).
inline constexpr int kDrawAttrFields = 27;

// The state of a field: no shape seen yet, every shape seen agrees with the
// record (or, on the way back, the field is to be applied), the shapes
// disagree (or the field is left alone).
enum DrawAttrState : std::uint8_t {
    kAttrMixed = 0,
    kAttrShared = 1,
    kAttrUnseen = 2,
};

// Field indexes the dialogs name.
enum DrawAttrField : int {
    kFieldLineStyle = 0,
    kFieldEndKind = 1,
    kFieldStartKind = 2,
    kFieldLineColor = 3,
    kFieldLineThick = 4,
    kFieldFaceColor = 5,
    kFieldFillKind = 6,
    kFieldTileColor = 7,
    kFieldHMargin = 8,
    kFieldVMargin = 9,
    kFieldCorner = 10,
    kFieldArcForm = 11,
    kFieldGradFrom = 12,
    kFieldGradTo = 13,
    kFieldGradStyle = 14,
    kFieldGradAngle = 15,
    kFieldGradCentreX = 16,
    kFieldGradCentreY = 17,
    kFieldGradSteps = 18,
    kFieldHalfCircle = 19,
    kFieldAutoSize = 20,
    kFieldPictureFill = 21,
    kFieldHasText = 22,
    kFieldTextCentred = 23,
    kFieldBrightness = 24,
    kFieldContrast = 25,
    kFieldEffect = 26,
};

// The parameter record of action 373.
struct DrawAttrDlg {
    DrawAttrs attrs;
    std::array<std::uint8_t, kDrawAttrFields> state{};
};

// Merges one shape's attributes into the record by the state bytes (the
// picture-fill name is always taken from the shape).
void DrawAttr_Merge(DrawAttrDlg* rec, const DrawAttrs& shape);
// Gives a shape the fields whose state byte is not 0 and whose value
// differs; answers the DrawAttrMask of the fields changed. A picture fill
// goes over as a name; making embedded copies is the caller's business.
std::uint32_t DrawAttr_ApplyTo(DrawAttrs* shape, const DrawAttrDlg& rec);
// Whether any state byte is 0: the shapes disagree somewhere.
bool DrawAttr_IsMixed(const DrawAttrDlg& rec);

// Collects the attributes of the given drawings (the selection when the
// list is empty) into rec, starting from the defaults. With no drawing,
// *caps is -1 and every state byte is 1; otherwise *caps gathers the
// capability bits of the shapes. Answers the number of drawings.
int DrawObj_CollectAttributes(DrawAttrDlg* rec, std::int32_t* caps,
                              const std::vector<FloatObj*>& drawings = {});
// Applies the record: the defaults take every field whose state byte is
// not 0 (never a picture fill), then every shape of the given drawings
// (the selection when empty). Answers 1 when a drawing changed.
int DrawObj_ApplyAttributes(const DrawAttrDlg& rec, const std::vector<FloatObj*>& drawings = {});

// Where a drawing stands and how big it is, as its property sheet edits
// it. Offsets hold a length or one of the alignment codes kAlign*.
struct DrawPlacement {
    std::int32_t width = 0, height = 0;
    std::int32_t outer[4] = {};  // left, right, top, bottom
    std::int32_t inner[4] = {};  // pictures only; may be below 0
    std::int32_t anchor = 0;
    std::int32_t flow = 0;
    std::int32_t xOffset = 0, yOffset = 0;
    std::int32_t captionPos = 0;
    // Read only: where the content stands on its page, when it is placed.
    bool placed = false;
    std::int32_t pageX = 0, pageY = 0;
};
DrawPlacement DrawObj_GetPlacement(const FloatObj* obj);
// A box's cells follow a new content size, keeping their proportions.
void DrawObj_ScaleBoxCells(FloatObj* box, std::int32_t w, std::int32_t h);
// Gives a drawing, a picture or a box a placement: resized (a drawing with
// its shapes, a box with its cells), moved, anchored anew. Answers 1 when something changed (the
// text is then laid out again).
int DrawObj_SetPlacement(FloatObj* obj, const DrawPlacement& placement);

// A picture shows another file: linked by its path, or embedded as a
// temporary copy of it. 0 with a pending error (nothing changed) when the
// file cannot be taken.
int Pic_ChangeFile(FloatObj* obj, const std::string& path, bool embed);

// A line's ends, thickness, style and colour as its dialog edits them.
struct LinePlacement {
    std::int32_t anchor = 0;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t thickness = 0;
    std::int32_t style = 0;
    std::int32_t colour = 0;
};
LinePlacement Line_Get(const FloatObj* obj);
// 1 when the line changed; the text is laid out again.
int Line_Set(FloatObj* obj, const LinePlacement& line);
// The values stored as they stand, the ends put in order; nothing else.
void Line_Store(FloatObj* obj, const LinePlacement& line);

// What action 373 asks the dialogs: the record edited for the selected
// shapes (caps: their capability bits, -1 for the defaults alone; mixed:
// whether they disagree). 1 confirmed, 0 cancelled, -1 no dialog.
class DrawAttrDialogs {
  public:
    virtual ~DrawAttrDialogs() = default;
    virtual int editAttributes(DrawAttrDlg* /*rec*/, std::int32_t /*caps*/, int /*mixed*/) {
        return -1;
    }
    // The property sheet of one drawing (a double click, action 270): 1
    // when it was changed, 0 cancelled, -1 no dialog.
    virtual int editDrawing(FloatObj* /*obj*/) { return -1; }
    // The same for a picture (its sheet) and a line (its dialog).
    virtual int editPicture(FloatObj* /*obj*/) { return -1; }
    virtual int editLine(FloatObj* /*obj*/) { return -1; }
    // A new line's settings before it is made (innerText: it goes into a
    // text other than the body, so it stands as a character): 1 confirmed,
    // 0 cancelled, -1 no dialog.
    virtual int newLine(LinePlacement* /*line*/, int /*innerText*/) { return -1; }
    // The sheet of a table, a text box or a button: its place, size and
    // margins; 1 applied, 0 cancelled, below 0 not available.
    virtual int editBox(FloatObj* /*obj*/) { return -1; }
};
extern Wire<DrawAttrDialogs> g_drawAttrDialogs;

void DrawObj_InstallAttributeActions();
