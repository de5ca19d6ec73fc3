#include "layout/text/paint_seams.h"

#include <algorithm>
#include <utility>

#include "layout/text/paint_texts.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/seams.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_groups.h"

namespace {

PaintHooks g_hooks;

template <class Hook, class StandIn, class... Args>
auto callOr(const Hook& hook, StandIn standIn, Args&&... args) {
    if (hook) return hook(std::forward<Args>(args)...);
    return standIn(std::forward<Args>(args)...);
}

std::int32_t glyphWidth(HChar code, const CharShape& shape) {
    const int group = std::clamp(L20_GetFontGroup(code), 0, kFontGroups - 1);
    return L20_GetCharWidth815(code,
                               {shape.face[group], shape.attrs, shape.size, shape.ratio[group]});
}

std::int32_t scaledByGroup0(std::int32_t w, const CharShape& shape) {
    return shape.ratio[0] == 100 ? w : L20_MulDiv(w, shape.ratio[0], 100);
}

std::int32_t textWidth(const HString& text, const CharShape& shape) {
    std::int32_t w = 0;
    for (HChar c : text) w += glyphWidth(c, shape);
    return w;
}

std::int32_t standInAdvance(const HChar* unit, const CharShape& shape) {
    const HChar code = unit[0];
    if (code > 32 || (code == 32 && (shape.attrs & kAttrReverse))) {
        const std::int32_t w = glyphWidth(code, shape);
        if (w != 0 || code != 32) return w;
    }
    switch (code) {
        case 32:
        case 30:
            return scaledByGroup0(shape.size / 2, shape);
        case 31:
            return scaledByGroup0(shape.size / 4, shape);
        case 9:
        case 24:
            return static_cast<std::int16_t>(unit[1]);
        case 17:
            return textWidth(Paint_NoteMarkText(unit), shape) * 3 / 4;
        case 18:
            return unit[1] == 0 ? shape.size : textWidth(Paint_NumberText(unit[2]), shape);
        default:
            return 0;
    }
}

const PageRec* standInPage(std::int32_t page) {
    static PageRec whole;
    if (page != 0 || !g_edit || !g_edit->textHead) return nullptr;
    whole = PageRec{};
    PageColumn& c = whole.columns[0];
    c.firstPara = g_edit->textHead;
    c.lastPara = g_edit->textHead->prev;
    c.lastLine = std::max(c.lastPara->lineCount - 1, 0);
    return &whole;
}

}  // namespace

void Paint_InstallHooks(PaintHooks hooks) {
    g_hooks = std::move(hooks);
}

namespace paint_seam {

std::int32_t CharAdvance(const HChar* unit, const CharShape& shape) {
    return callOr(g_hooks.charAdvance, standInAdvance, unit, shape);
}

std::int32_t LetterSpacing(HChar code, std::int32_t advance, const CharShape& shape) {
    return callOr(
        g_hooks.letterSpacing,
        [](HChar c, std::int32_t a, const CharShape& s) -> std::int32_t {
            if (c <= 30) return 0;
            const int group = std::clamp(L20_GetFontGroup(c), 0, kFontGroups - 1);
            return s.spacing[group] == 0 ? 0 : L20_MulDiv(a, s.spacing[group], 100);
        },
        code, advance, shape);
}

void JustifyLine(Paragraph* para, std::int32_t line) {
    if (g_hooks.justifyLine) return g_hooks.justifyLine(para, line);
    LineRec* rec = Para_GetLine(para, line);
    if (rec->extraPerChar == kExtraNotComputed) rec->extraPerChar = 0;
}

void RunMetrics(Paragraph* para, std::int32_t index, std::int32_t count, std::int32_t* ascent,
                std::int32_t* total) {
    if (g_hooks.runMetrics) return g_hooks.runMetrics(para, index, count, ascent, total);
    std::int32_t tallest = 0;
    for (std::int32_t i = index; i < index + count && i < para->length;
         i += Ctrl_UnitLength(Para_Text(para)[i]))
        tallest = std::max(tallest, Para_GetCharShape(para, i)->size);
    *ascent = L20_MulDiv(tallest, 85, 100);
    *total = tallest;
}

const PageRec* PageRecord(std::int32_t page) {
    return callOr(g_hooks.pageRecord, standInPage, page);
}

void LocatePos(PagePos& pos) {
    if (g_hooks.locatePos) return g_hooks.locatePos(pos);
    pos.page = 0;
    pos.column = 0;
}

void LoadPageColumns(std::int32_t page) {
    if (g_hooks.loadPageColumns) g_hooks.loadPageColumns(page);
}

void CaretHide() {
    if (g_hooks.caretHide) g_hooks.caretHide();
}

void CaretShow() {
    if (g_hooks.caretShow) g_hooks.caretShow();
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
        return suffix > 0 && suffix < 0x10000 ? static_cast<HChar>(suffix) : HChar{u')'};
    });
}

void TableGuidesErase() {
    if (g_hooks.tableGuidesErase) g_hooks.tableGuidesErase();
}

void ScrollBarsUpdate() {
    if (g_hooks.scrollBarsUpdate) g_hooks.scrollBarsUpdate();
}

void ClickHereMarksRemove() {
    if (g_hooks.clickHereMarksRemove) g_hooks.clickHereMarksRemove();
}

void BorderLine(HDC dc, DcPoint from, DcPoint to, std::int32_t kind) {
    if (g_hooks.borderLine) return g_hooks.borderLine(dc, from, to, kind);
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
        for (int i = 0; i < 4; ++i) border.offsets[i] = ps[kPsBorderDistance + i];
        return border;
    });
}

std::int32_t BodyHeight() {
    return callOr(g_hooks.bodyHeight, []() -> std::int32_t {
        if (!g_pageGeom) return 0;
        return g_view->pageView ? Layout_BodyHeight(g_pageGeom->pageHeight)
                                : g_pageGeom->pageHeight;
    });
}

}  // namespace paint_seam
