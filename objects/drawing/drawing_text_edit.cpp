#include "objects/drawing/drawing_text_edit.h"

#include <algorithm>
#include <unordered_map>

#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/view_redraw.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/shape_internal.h"
#include "objects/drawing/shape_procs.h"
#include "platform/draw/draw_context.h"

namespace {

// Where each drawing was last drawn on the window (its top-left): the
// edited text is drawn there again without laying out the page.
std::unordered_map<const FloatObj*, DcPoint> g_drawnAt;

// The growth of the edited text box, kept while one drawing is edited.
DrawTextEdit g_grow;
bool g_outerDirty = false;
// The edited drawing while the text around it is drawn from the body.
const FloatObj* g_enclosingObj = nullptr;
DrawShape* g_enclosingShape = nullptr;

FloatObj* editedDrawing(DrawShape** shape) {
    if (!g_curDoc || g_edit->textKind != kTextDrawing) return nullptr;
    FloatObj* obj = CtrlData_Obj(g_curObj->obj);
    if (!obj || !DrawObj_TreeOf(obj) || !g_curObj->shape) return nullptr;
    *shape = static_cast<DrawShape*>(g_curObj->shape);
    return obj;
}

Paragraph* textOf(DrawShape* s) {
    Paragraph* text = nullptr;
    Shape_Send(s, ShapeMsg_GetText, &text);
    return text;
}

// The first line's offset in the shape: its text area, moved down by half
// the free height for a vertically centred text.
DcPoint textOffset(DrawShape* s, Paragraph* text) {
    DrawRect area{};
    Shape_Send(s, ShapeMsg_TextArea, &area);
    std::int32_t top = area.y;
    if (s->attrs.etc & kEtcVertAlign) top += std::max(0, area.h - Shape_ListHeight(text)) / 2;
    return {s->absX + area.x, s->absY + top};
}

// The content origin of a drawing as last drawn.
bool contentOrigin(const FloatObj* obj, DcPoint* at) {
    const auto it = g_drawnAt.find(obj);
    if (it == g_drawnAt.end()) return false;
    *at = Box_ContentOrigin(obj, it->second.x, it->second.y);
    return true;
}

// The growth record follows the drawing being edited.
DrawTextEdit& growFor(FloatObj* obj, DrawShape* shape) {
    if (g_grow.obj != obj || g_grow.shape != shape) {
        g_grow = DrawTextEdit{obj, shape, obj->geom.innerHeight, obj->geom.innerHeight, false};
        g_outerDirty = false;
    }
    return g_grow;
}

}  // namespace

DrawShape* DrawText_ShapeAt(FloatObj* obj, std::int32_t* x, std::int32_t* y, Paragraph** text) {
    DrawTree* tree = DrawObj_TreeOf(obj);
    if (!tree) return nullptr;
    const DcPoint content = Box_ContentOrigin(obj, 0, 0);
    DrawShape* s = DrawObj_ShapeTextAt(tree, *x - content.x, *y - content.y);
    Paragraph* list = s ? textOf(s) : nullptr;
    if (!list) return nullptr;
    const DcPoint off = textOffset(s, list);
    *x -= content.x + off.x;
    *y -= content.y + off.y;
    *text = list;
    return s;
}

void DrawText_NoteDrawn(const FloatObj* obj, std::int32_t x, std::int32_t y) {
    g_drawnAt[obj] = {x, y};
}

bool DrawText_Origin(std::int32_t* x, std::int32_t* y) {
    DrawShape* shape = nullptr;
    FloatObj* obj = editedDrawing(&shape);
    DcPoint at{};
    Paragraph* text = obj ? textOf(shape) : nullptr;
    if (!text || !contentOrigin(obj, &at)) return false;
    const DcPoint off = textOffset(shape, text);
    *x = at.x + off.x;
    *y = at.y + off.y;
    return true;
}

int DrawText_PaintChanges(bool interruptible) {
    DrawShape* shape = nullptr;
    FloatObj* obj = editedDrawing(&shape);
    DcPoint at{};
    if (!obj || !contentOrigin(obj, &at)) return 0;
    const DrawTextEdit& edit = growFor(obj, shape);
    // The shape is drawn again under its text, so that its fill stays.
    const int stopped = DrawObj_DrawTextArea(edit, 0, at.x, at.y, interruptible ? 1 : 0, 2);
    if (!stopped) DrawText_DrawEditFrame(obj, at.x, at.y);
    return stopped;
}

void DrawText_DrawEditFrame(const FloatObj* obj, std::int32_t x, std::int32_t y) {
    DrawShape* shape = nullptr;
    const FloatObj* edited = editedDrawing(&shape);
    if (!edited) {
        edited = g_enclosingObj;
        shape = g_enclosingShape;
    }
    DrawRect area{};
    auto* dc = static_cast<HDC>(g_screen->surface);
    if (!dc || !edited || edited != obj || !Shape_Send(shape, ShapeMsg_TextArea, &area)) return;
    const std::int32_t half = kDrawHandleUnits / 2;
    DrawStyle_Select(dc, shape->attrs, StyleFrame::kEditFrame);
    L20_DcRectangle(dc, {x + shape->absX + area.x - half, y + shape->absY + area.y - half,
                         area.w + 2 * half, area.h + 2 * half});
}

bool DrawText_RedrawEnclosing() {
    DrawShape* shape = nullptr;
    FloatObj* obj = editedDrawing(&shape);
    if (!obj || !g_subDoc->bodyHead) return false;
    const bool enclosing = g_view->redraw & (kRedrawEnclosing | kRedrawView | kRedrawFromTop);
    if (!g_outerDirty && !enclosing) return false;
    g_outerDirty = false;
    Doc_PopCellContext();
    g_enclosingObj = obj;
    g_enclosingShape = shape;
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    g_enclosingObj = nullptr;
    g_enclosingShape = nullptr;
    Doc_ResumeInnerContext();
    g_view->redraw = 0;
    g_caret->deferred |= kUpdAllCaret;
    Caret_ScrollIntoViewEx(1, 1);
    return true;
}

void DrawText_AfterAction() {
    DrawShape* shape = nullptr;
    FloatObj* obj = editedDrawing(&shape);
    if (!obj) return;
    if (!DrawObj_AutoGrowTextBox(&growFor(obj, shape))) return;
    // The drawing's new height moves the text around it.
    if (g_subDoc->bodyHead && Doc_PopCellContext()) {
        if (g_caret->para) LayoutText_ReflowPara(g_caret->para, g_caret->line);
        Doc_ResumeInnerContext();
    }
    g_outerDirty = true;
    View_DoInvalidate(kRedrawEnclosing, nullptr, 0);
}

int DrawText_Enter(FloatObj* obj, DrawShape* shape) {
    const CtrlHandle ctrl = obj ? CtrlData_HandleOf(obj) : 0;
    if (!ctrl || !shape || !textOf(shape)) return 0;
    Doc_EnsureBodyText();
    return Doc_SubEditSwitch(kSubDrawingText, ctrl, shape, 0);
}
