#include "layout/edit/field_marks.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "layout/edit/caret_display.h"
#include "layout/edit/status_line.h"
#include "layout/text/line_positions.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_overlays.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/click_here.h"
#include "model/marks/field_pairs.h"
#include "model/marks/fields.h"
#include "platform/draw/draw_context.h"

namespace {

// How far the field around the caret is looked for.
constexpr std::int32_t kAroundParas = 30;
constexpr int kMarkWidthPx = 6;
constexpr int kMarkHeightPx = 8;
constexpr int kBarPx = 2;

// What the overlay keeps: the field's ends, and where they were drawn.
struct MarkRecord {
    TextPos begin;  // just after the begin unit
    TextPos end;    // the end unit
    std::int32_t beginX = 0, beginY = 0, beginHeight = 0;
    std::int32_t endX = 0, endY = 0, endHeight = 0;
    bool help = false;  // its help text stands in the status line
};
static_assert(std::is_trivially_copyable_v<MarkRecord>);

MarkRecord recordOf(Overlay* o) {
    MarkRecord r;
    std::memcpy(&r, View_OverlayData(o), sizeof r);
    return r;
}

// A corner of two bars: the begin mark opens to the right and down, into
// the field; the end mark to the left and up. Drawn and erased alike in
// XOR, so the two bars must not overlap.
void invertCorner(HDC dc, std::int32_t left, std::int32_t top, bool atBegin) {
    const std::int32_t w = Edit_PixelsToUnits(kMarkWidthPx);
    const std::int32_t h = Edit_PixelsToUnits(kMarkHeightPx);
    const std::int32_t bar = Edit_PixelsToUnits(kBarPx);
    if (atBegin) {
        L20_DcInvertRect(dc, {left, top, bar, h});
        L20_DcInvertRect(dc, {left + bar, top, w - bar, bar});
    } else {
        L20_DcInvertRect(dc, {left + w - bar, top, bar, h});
        L20_DcInvertRect(dc, {left, top + h - bar, w - bar, bar});
    }
}

void marksCallback(int state, Overlay* overlay) {
    if (state != kOverlayShown && state != kOverlayHidden) return;
    HDC dc = g_screen ? static_cast<HDC>(g_screen->surface) : nullptr;
    if (!dc) return;
    const MarkRecord r = recordOf(overlay);
    invertCorner(dc, r.beginX - Edit_PixelsToUnits(kMarkWidthPx), r.beginY, true);
    invertCorner(dc, r.endX, r.endY + r.endHeight - Edit_PixelsToUnits(kMarkHeightPx), false);
}

bool samePos(const TextPos& a, const TextPos& b) {
    return a.para == b.para && a.index == b.index;
}

Overlay* marksOverlay() {
    if (!g_view || !g_view->overlays) return nullptr;
    Overlay* o = g_view->overlays;
    do {
        if (o->callback == &marksCallback) return o;
        o = o->next;
    } while (o != g_view->overlays);
    return nullptr;
}

// The paired field around the caret whose marks are shown (formulas,
// values, click-here and manuscript fields); its kind.
int fieldAroundCaret(TextPos* begin, TextPos* end) {
    if (!g_caret || !g_caret->para) return -1;
    TextPos b;
    if (!Field_FindPairBegin(g_caret->para, g_caret->index, &b, kAroundParas)) return -1;
    int kind = 0;
    if (!Field_IsPaired(Para_Text(b.para) + b.index, &kind, nullptr)) return -1;
    if (kind != kFieldFormula && kind != kFieldPairedValue && kind != kFieldClickHere &&
        kind != kFieldManuscript)
        return -1;
    const std::int32_t after = b.index + Ctrl_UnitLength(kCtrlField);
    TextPos e;
    if (!Field_FindPairEnd(b.para, after, &e, kAroundParas)) return -1;
    *begin = {b.para, after};
    *end = e;
    return kind;
}

// The screen point of a position and the height of its line.
void pointOf(const TextPos& at, std::int32_t* x, std::int32_t* y, std::int32_t* height) {
    std::int32_t page = 0;
    Caret_PosToScreen(at.para, at.index, x, y, &page, 1);
    const LineRec* line = Para_GetLine(at.para, Line_OfIndex(at.para, at.index));
    *height = line ? std::max<std::int32_t>(line->height, 1) : 1;
}

}  // namespace

void Field_HideMarks() {
    Overlay* o = marksOverlay();
    if (!o) return;
    const bool help = recordOf(o).help;
    View_OverlayRemove(o);
    if (help) View_SetStatusMessage(nullptr, 0);
    g_caret->deferred |= kUpdOverlays;
}

bool Field_MarkedRange(TextPos* begin, TextPos* end) {
    Overlay* o = marksOverlay();
    if (!o) return false;
    const MarkRecord r = recordOf(o);
    if (begin) *begin = r.begin;
    if (end) *end = r.end;
    return true;
}

void Field_ShowMarks() {
    if (!g_curDoc) return;
    TextPos begin, end;
    const int kind = fieldAroundCaret(&begin, &end);
    if (kind < 0) {
        Field_HideMarks();
        return;
    }
    if (Overlay* o = marksOverlay()) {
        const MarkRecord was = recordOf(o);
        if (samePos(was.begin, begin) && samePos(was.end, end)) return;
        Field_HideMarks();
    }
    MarkRecord r;
    r.begin = begin;
    r.end = end;
    pointOf(begin, &r.beginX, &r.beginY, &r.beginHeight);
    pointOf(end, &r.endX, &r.endY, &r.endHeight);
    const HString help = kind == kFieldClickHere ? Field_HelpAtCaret() : HString{};
    r.help = !help.empty();
    Overlay* o = View_OverlayAdd(&marksCallback, sizeof r);
    if (!o) return;
    std::memcpy(View_OverlayData(o), &r, sizeof r);
    if (r.help) View_SetStatusMessage(help.c_str(), kStatusUnits | kStatusSticky);
    g_caret->deferred |= kUpdOverlays;
}
