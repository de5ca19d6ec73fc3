#include "objects/equations/eqn_box.h"

#include <algorithm>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/text/line_paint.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/drawing/drawing_attrs.h"
#include "objects/equations/eqn_format.h"
#include "objects/equations/equations.h"
#include "objects/object_record.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_pen.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"

namespace {

constexpr int kActInsertEquation = 263;
// Where the preview pane says why a script does not read.
constexpr std::int32_t kPreviewErrorLeft = 355;
constexpr std::int32_t kPreviewErrorAbove = 284;
constexpr std::int32_t kPreviewErrorColour = 12;
constexpr int kActModifyEquation = 269;
// A new equation's room around it, and the size it has until its script
// says otherwise.
constexpr std::int32_t kEmptyEquationSize = 300;

bool isEquation(const FloatObj* box) {
    return box && box->code == kCtrlBox && box->box.kind == kBoxEquation && !box->box.cells.empty();
}

// The baseline of the typeset script, from the inner top; kept beside the
// size, which the file carries (the baseline is typeset again on demand).
std::int32_t& baselineOf(FloatObj& box) {
    return box.geom.kindValue1;
}

bool editingThis(const FloatObj* box) {
    return g_curDoc && g_edit->subEditType == kSubEquation && CtrlData_Obj(g_edit->editCtrl) == box;
}

}  // namespace

namespace {

CharShape baseShapeOf(const Paragraph* script) {
    CharShape base;
    if (const CharShape* first = script ? Para_GetCharShape(script, 0) : nullptr) base = *first;
    return base;
}

// A box whose width follows its line keeps the width layout gave it: the
// typeset width would fight the line's on every drawing.
void storeSize(FloatObj* box, const EqnExtent& extent) {
    ObjGeom& g = box->geom;
    const std::int32_t width = (box->flags & kObjWidthFollowsLine)
                                   ? g.innerWidth
                                   : std::max<std::int32_t>(extent.width, 1);
    const std::int32_t height = std::max<std::int32_t>(extent.height, 1);
    if (g.innerWidth == width && g.innerHeight == height && baselineOf(*box) == extent.baseline)
        return;
    g.innerWidth = width;
    g.innerHeight = height;
    baselineOf(*box) = extent.baseline;
    Ctrl_ObjUpdateOuterSize(box);
}

}  // namespace

int Eqn_Format(FloatObj* box, bool draw, std::int32_t x, std::int32_t y) {
    if (!isEquation(box)) return 0;
    const Paragraph* script = box->box.cells[0].text;
    const EqnFormatted eq = Eqn_FormatText(script);
    if (eq.error != 0) {
        if (editingThis(box)) Eqn_RaiseError(eq.error);
        return eq.error;
    }
    storeSize(box, eq.extent);
    if (draw) {
        if (HDC dc = Paint_Surface())
            Eqn_DrawFormatted(dc, eq, baseShapeOf(script), x + (Box_ContentLeft(box) - box->x),
                              y + (Box_ContentTop(box) - box->y));
    }
    return 0;
}

bool Eqn_SavePicture(const FloatObj& box, int dpi, const std::string& path) {
    if (!isEquation(&box) || dpi <= 0 || !g_curDoc) return false;
    const Paragraph* script = box.box.cells[0].text;
    const EqnFormatted eq = Eqn_FormatText(script);
    if (eq.error != 0) return false;
    const std::int64_t w = std::int64_t{std::max(eq.extent.width, 1)} * dpi / 1800 + 1;
    const std::int64_t h = std::int64_t{std::max(eq.extent.height, 1)} * dpi / 1800 + 1;
    // An equation is at most a page or two; anything larger is a damaged size.
    constexpr std::int64_t kMaxPixels = 1 << 14;
    if (w > kMaxPixels || h > kMaxPixels) return false;
    HDC dc = L20_DcCreateMem(static_cast<int>(w), static_cast<int>(h), dpi);
    if (!dc) return false;
    CharShape base;
    if (const CharShape* first = script ? Para_GetCharShape(script, 0) : nullptr) base = *first;
    // Drawn as for paper: the automatic colour is black.
    const std::int32_t target = g_edit->outputTarget;
    g_edit->outputTarget = 1;
    Eqn_DrawFormatted(dc, eq, base, 0, 0);
    g_edit->outputTarget = target;
    const bool saved = L20_DcSavePng(dc, path) != 0;
    L20_DcDestroy(dc);
    return saved;
}

void Eqn_PaintPreviewPane() {
    if (!g_curDoc || !g_edit->equation || !g_screen->toolSurface) return;
    FloatObj* box = CtrlData_Obj(g_edit->editCtrl);
    if (!isEquation(box)) return;
    // The pane is drawn as the screen is, on its own surface.
    const SurfaceHandle screen = g_screen->surface;
    const std::int32_t target = g_edit->outputTarget;
    g_screen->surface = g_screen->toolSurface;
    g_edit->outputTarget = 0;
    if (HDC dc = Paint_Surface(); dc && L20_DcBegin(dc)) {
        const std::int32_t paneW = g_screen->toolWidth, paneH = g_screen->toolHeight;
        Paint_PageBackgroundFill(0, 0, paneW, paneH, 0);
        const Paragraph* script = box->box.cells[0].text;
        if (Eqn_Format(box, false) == 0) {
            // The typeset equation stands in the middle of the pane.
            const EqnFormatted eq = Eqn_FormatText(script);
            Eqn_DrawFormatted(dc, eq, baseShapeOf(script), (paneW - eq.extent.width) / 2,
                              (paneH - eq.extent.height) / 2);
        } else if (L20_GetError() != 0) {
            // A script that does not read shows why instead.
            HString why = Code_Utf8ToHStr(L20_GetErrorStr());
            why.push_back(0);
            CharShape shape;
            shape.color = kPreviewErrorColour;
            Paint_Text(dc, why.data(), shape, kPreviewErrorLeft, paneH - kPreviewErrorAbove);
            L20_SetError(0);
        }
        L20_DcEnd(dc);
    }
    g_screen->surface = screen;
    g_edit->outputTarget = target;
}

int Eqn_GetInlineMetrics(FloatObj& box, std::int32_t* ascent, std::int32_t* descent) {
    if (!isEquation(&box) || box.anchor != kAnchorChar) return 0;
    // A box read from a file has its size but not yet its baseline.
    if (baselineOf(box) == 0 && Eqn_Format(&box, false) != 0) return 0;
    const std::int32_t above = box.geom.outerTop + box.geom.innerTop + baselineOf(box);
    *ascent = above;
    *descent = std::max(0, box.geom.outerHeight - above);
    return 1;
}

int Eqn_Enter(CtrlHandle handle) {
    FloatObj* box = CtrlData_Obj(handle);
    if (!g_curDoc || !isEquation(box)) return 0;
    if (!Doc_InBodyText()) Doc_SubEditLeave(0);
    return Doc_SubEditSwitch(kSubEquation, handle, nullptr, 0);
}

int Eqn_InsertAtCaret() {
    if (!g_curDoc || !Doc_InBodyText()) return 0;
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjEquation, 1);
    r.innerWidth = r.innerHeight = kEmptyEquationSize;
    // Its script is typed at once.
    r.createMode = kCreateEnterText;
    if (!Ctrl_ObjCreateFromDialog(&r, kObjEquation)) return 0;
    return g_edit->subEditType == kSubEquation ? 1 : 0;
}

namespace {

// Outside the body the action brings back the equation being edited, which
// is where the caret already is.
void actInsertEquation() {
    const int flags = Cmd_GetFlags();
    if (flags & (kPhaseDialog | kPhasePerform)) Cmd_CancelTableDrawModes();
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    if (!g_curDoc || !Doc_InBodyText()) {
        Cmd_SetResult(g_curDoc && g_edit->subEditType == kSubEquation ? 1 : 0);
        return;
    }
    Cmd_SetResult(Eqn_InsertAtCaret());
}

// With its dialog the action opens the equation's property sheet (its
// place, margins and size), whose "Edit Content" goes on into the script;
// without it, the script is entered.
void actModifyEquation() {
    const int flags = Cmd_GetFlags();
    if (!(flags & (kPhaseDialog | kPhasePerform))) {
        Cmd_SetResult(1);
        return;
    }
    Cmd_CancelTableDrawModes();
    if (!g_curDoc) {
        Cmd_SetResult(0);
        return;
    }
    // The equation at the caret, or the one whose script is being typed.
    std::int32_t kind = -1;
    FloatObj* box = Ctrl_ObjAtCaret(&kind);
    if (!isEquation(box)) {
        Cmd_SetResult(2);  // the object at the caret is of another kind
        return;
    }
    // With several objects selected the caret's one is not the one meant.
    if (Block_ObjFirstSelected() && !Block_ObjOnlySelected()) {
        Cmd_SetResult(0);
        return;
    }
    if (flags & kPhaseDialog) {
        const int answer = g_drawAttrDialogs->editBox(box);
        if (answer >= 0) {
            Cmd_SetResult(answer > 0 ? 1 : 0);
            return;
        }
    }
    const bool typing =
        g_edit->subEditType == kSubEquation && CtrlData_Obj(g_edit->editCtrl) == box;
    if (!(flags & kPhasePerform) || typing) {
        Cmd_SetResult(1);
        return;
    }
    Cmd_SetResult(Eqn_Enter(CtrlData_HandleOf(box)));
}

}  // namespace

void Eqn_InstallActions() {
    Cmd_InstallHandler(kActInsertEquation, &actInsertEquation);
    Cmd_InstallHandler(kActModifyEquation, &actModifyEquation);
}
