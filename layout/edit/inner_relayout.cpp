#include "layout/edit/inner_relayout.h"

#include "layout/edit/mouse.h"
#include "layout/edit/mouse_modes.h"
#include "layout/text/line_break.h"
#include "layout/text/objects_link.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/subtext.h"

namespace {

bool editingCaption() {
    const std::int32_t t = g_edit->subEditType;
    return g_edit->textKind == kTextInner &&
           (t == kSubFigureCaption || t == kSubTableCaption || t == kSubEquationCaption);
}

// A caption that grew or shrank changes its object's size: the object's
// line in the enclosing text is laid out again, as a cell's would be.
std::uint32_t captionChange() {
    FloatObj* obj = CtrlData_Obj(g_edit->editCtrl);
    return obj && Ctrl_ObjUpdateTextHeight(obj) ? std::uint32_t{kRedrawLine} : 0;
}

}  // namespace

int Doc_SubEditRelayout(std::uint32_t redraw, int full, std::int32_t page) {
    if (!g_curDoc) return 1;
    if (Mouse_CurrentHandler() == &Mouse_BorderMoveHandler) return 1;
    const bool caption = editingCaption();
    if (g_edit->textKind != kTextCell && g_edit->textKind != kTextDrawing && !caption) return 1;
    // Typing in a cell leaves the table's layout to be finished here.
    if (g_edit->textKind == kTextCell) g_layoutObjects->flushTableLayout();
    std::uint32_t asked = redraw & ~static_cast<std::uint32_t>(kRedrawInnerLine);
    if (caption) asked |= captionChange();
    if (asked == 0 && !full && page < 0) return 1;
    if (!g_subDoc->bodyHead || !(caption ? Doc_PopCaptionContext() : Doc_PopCellContext())) return 1;
    // In the enclosing text now: the caret stands at the object.
    if (Paragraph* para = g_caret->para) {
        if (asked & (kRedrawLine | kRedrawPara)) LayoutText_ReflowPara(para, g_caret->line);
        if (asked & kRedrawRange) LayoutText_MarkDirty(para, g_caret->line);
    }
    if (full && g_edit->textHead) LayoutText_MarkDirty(g_edit->textHead, 0);
    if (page >= 0 && !full)
        Layout_PaginateTo(page, Interruptible::kNo);
    else
        Layout_Paginate(-1, Interruptible::kNo);
    Doc_ResumeInnerContext();
    // A caption is shown on its own while it is edited: the pages around
    // its object are drawn when it is left.
    if (caption) return 1;
    // What the object's page shows may have moved: the enclosing view is
    // drawn again, the edited text's own line request kept.
    g_view->redraw &= kRedrawInnerLine;
    View_DoInvalidate(kRedrawEnclosing, nullptr, 0);
    return 1;
}
