#include "layout/text/paint_seams.h"

#include <algorithm>
#include <utility>

#include "layout/edit/caret_display.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"

namespace {

PaintHooks g_hooks;

template <class Hook, class StandIn, class... Args>
auto callOr(const Hook& hook, StandIn standIn, Args&&... args) {
    if (hook) return hook(std::forward<Args>(args)...);
    return standIn(std::forward<Args>(args)...);
}

}  // namespace

void Paint_InstallHooks(PaintHooks hooks) {
    g_hooks = std::move(hooks);
}

namespace paint_seam {

std::int32_t CharAdvance(const HChar* unit, const CharShape& shape) {
    return callOr(g_hooks.charAdvance, Layout_CharAdvance, unit, shape);
}

std::int32_t LetterSpacing(HChar code, std::int32_t advance, const CharShape& shape) {
    return callOr(g_hooks.letterSpacing, Layout_LetterSpacing, code, advance, shape);
}

void JustifyLine(Paragraph* para, std::int32_t line) {
    if (g_hooks.justifyLine) return g_hooks.justifyLine(para, line);
    Layout_JustifyLine(para, line, NoWrap::kNo);
}

void RunMetrics(Paragraph* para, std::int32_t index, std::int32_t count, std::int32_t* ascent,
                std::int32_t* total) {
    if (g_hooks.runMetrics) return g_hooks.runMetrics(para, index, count, ascent, total);
    Layout_RunMetrics(para, index, count, ascent, total);
}

const PageRec* PageRecord(std::int32_t page) {
    if (g_hooks.pageRecord) return g_hooks.pageRecord(page);
    // Negative pages are turned away before any pagination runs. The pass is not interruptible, so
    // null means the page does not exist, not that input was waiting.
    if (page < 0 || !Layout_PaginateTo(page, Interruptible::kNo)) return nullptr;
    return Page_GetRecord(page);
}

void LocatePos(PagePos& pos) {
    if (g_hooks.locatePos) return g_hooks.locatePos(pos);
    Layout_LocatePos(&pos);
}

void LoadPageColumns(std::int32_t page) {
    if (g_hooks.loadPageColumns) return g_hooks.loadPageColumns(page);
    Layout_LoadPageColumns(page);
}

void CaretHide() {
    if (g_hooks.caretHide) return g_hooks.caretHide();
    Caret_Hide();
}

void CaretShow() {
    if (g_hooks.caretShow) return g_hooks.caretShow();
    Caret_Show();
}

COLORREF SystemColor(SysColor which) {
    return callOr(
        g_hooks.systemColor,
        [](SysColor w) -> COLORREF {
            switch (w) {
                case SysColor::Window:
                    return 0xFFFFFF;
                case SysColor::WindowText:
                    return 0x000000;
                case SysColor::PageGap:
                    return 0x808080;
            }
            // Reached by a value cast from a number outside the named colours.
            return 0;
        },
        which);
}

COLORREF MarkColorOf(MarkColor which) {
    return callOr(
        g_hooks.markColor,
        [](MarkColor w) -> COLORREF { return w == MarkColor::Control ? 0xFF0000 : 0x0000FF; },
        which);
}

HChar NoteSuffix() {
    return callOr(g_hooks.noteSuffix, [] {
        const std::int32_t suffix = g_docInfo ? g_docInfo->pageSetup[kPsFootnoteSuffix] : 0;
        // Only 1..0xFFFF fits one 16-bit unit; zero, negative or larger settings give ')'.
        return suffix > 0 && suffix < 0x10000 ? static_cast<HChar>(suffix) : HChar{u')'};
    });
}

void BorderLine(HDC dc, DcPoint from, DcPoint to, std::int32_t kind) {
    if (g_hooks.borderLine) return g_hooks.borderLine(dc, from, to, kind);
    // Kind 0 means no border and draws nothing here; every other kind gets the same line. A hook
    // receives kind 0 as well and must handle it itself.
    if (kind == 0) return;
    L20_DcSetPen(dc, DcPenStyle::Solid, 0, 0x000000);
    L20_DcLine(dc, from.x, from.y, to.x, to.y);
}

NoteSettings Notes() {
    return callOr(g_hooks.noteSettings, [] {
        if (!g_docInfo) return NoteSettings{};
        const PageSetup& ps = g_docInfo->pageSetup;
        return NoteSettings{ps[kPsNoteDistance1], ps[kPsNoteDistance2], ps[kPsNoteDistance3], 0};
    });
}

PageBorderSettings PageBorder() {
    return callOr(g_hooks.pageBorder, [] {
        PageBorderSettings border;
        if (!g_docInfo) return border;
        const PageSetup& ps = g_docInfo->pageSetup;
        border.kind = ps[kPsBorderKind];
        // The four distances lie in consecutive set-up slots, in the left, right, top, bottom
        // order of offsets.
        for (int i = 0; i < 4; ++i) border.offsets[i] = ps[kPsBorderDistance + i];
        return border;
    });
}

std::int32_t BodyHeight() {
    return callOr(g_hooks.bodyHeight, Layout_PageBodyHeight);
}

}  // namespace paint_seam
