// The page's actions: paper and margins (241), columns (164), the page,
// column and section breaks (161-163), the footnote options (144), switching
// footnotes and endnotes (145), the document's two layout flags (222, 223),
// and the zoom of the view (239, 349, 353, 354, 468, 469).
#include <algorithm>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "commands/handler_steps.h"
#include "commands/page_dialogs_link.h"
#include "layout/edit/caret.h"
#include "layout/edit/typing.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/bars_link.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/model_errors.h"
#include "model/shape_format.h"
#include "model/text_edit.h"

Wire<PageDialogs> g_pageDialogs("PageDialogs");

namespace {

constexpr int kActPageSetup = 241;
constexpr int kActColumns = 164;
constexpr int kActPageBreak = 161;
constexpr int kActColumnBreak = 162;
constexpr int kActSectionBreak = 163;
constexpr int kActFootnoteOptions = 144;

bool readOnly() {
    return (g_edit->flags & kEditReadOnly) != 0;
}

// --- Paper and margins -------------------------------------------------------------------

void actPageSetup() {
    if (!g_curDoc) return;
    PageSetupRec local;
    PageSetupRec* rec = Cmd_ParamOr(&local);
    if (Cmd_GetFlags() & kPhaseDefaults) {
        *rec = PageSetupRec{};
        Doc_GetPageSetup(rec);
        std::fill(std::begin(rec->given), std::end(rec->given), std::uint8_t{1});
    }
    // The command stays on the menu of a read-only document, whose paper
    // and margins stay as they are: said before the dialog, not after the
    // user filled it in.
    if (Cmd_Performs() && readOnly()) {
        Model_ErrReadOnly();
        Cmd_SetResult(0);
        return;
    }
    if (!Cmd_AskThenPerform([&] { return g_pageDialogs->askPageSetup(rec); })) return;
    Doc_ApplyPageSetup(*rec);
    Cmd_SetResult(1);
}

// --- Columns -----------------------------------------------------------------------------

// The paragraph that starts the caret's column section.
const Paragraph* sectionStart() {
    const Paragraph* head = g_edit->textHead;
    const Paragraph* p = g_caret->para;
    while (p != head && !(p->breakFlags & kBreakSection)) p = p->prev;
    return p;
}

void columnDefaults(ColumnSetupRecord* rec) {
    *rec = ColumnSetupRecord{};
    const ParaShape* shape = Para_GetParaShape(sectionStart());
    rec->count = std::clamp(shape->columns, 1, kMaxColumnCount);
    rec->lineType = std::clamp(shape->columnSeparator, 0, kColumnLineTypes - 1);
    rec->gap = rec->count > 1 ? std::max(shape->columnGap, 0) : 0;
    const PageSetup& ps = g_docInfo->pageSetup;
    for (int i = 0; i < 11; ++i) rec->setup[i] = ps[i];
}

void actColumns() {
    if (!g_curDoc) return;
    ColumnSetupRecord local;
    ColumnSetupRecord* rec = Cmd_ParamOr(&local);
    if (Cmd_GetFlags() & kPhaseDefaults) columnDefaults(rec);
    if (!Cmd_AskThenPerform([&] { return g_pageDialogs->askColumns(rec); })) return;
    ColumnsRec change;
    change.count = std::clamp(rec->count, 1, kMaxColumnCount);
    change.kind = std::clamp(rec->lineType, 0, kColumnLineTypes - 1);
    change.gap = std::max(rec->gap, 0);
    std::copy(std::begin(rec->changed), std::end(rec->changed), change.given);
    if (!change.given[0] && !change.given[1] && !change.given[2]) {
        Cmd_SetResult(1);
        return;
    }
    Cmd_SetResult(ParaShape_SetColumns(change));
}

// --- Breaks ------------------------------------------------------------------------------

void actBreak() {
    if (!g_curDoc || !Cmd_Performs() || readOnly()) return;
    Cmd_SetResult(0);
    Paragraph* first = g_caret->para;
    // A paragraph of a keep-together run is never cut by a break.
    if (first->breakFlags & (kKeepFirst | kKeepMember | kKeepLast)) return;
    Ime_FlushComposition(0);
    if (!Para_SplitAtCaret()) return;
    Paragraph* second = first->next;
    switch (Cmd_GetId()) {
        case kActPageBreak:
            first->breakFlags |= kBreakPage;
            break;
        case kActColumnBreak:
            first->breakFlags |= kBreakColumn;
            break;
        default:
            second->breakFlags |= kBreakSection;
            break;
    }
    Caret_DoSetPos(second, 0);
    LayoutText_MarkDirty(first, 0);
    View_DoInvalidate(kRedrawView, g_edit->textHead, 0);
    Edit_SetModified();
    Cmd_SetResult(1);
}

// --- Footnote options --------------------------------------------------------------------

constexpr int kNoteSpacingValues[3] = {kPsNoteDistance1, kPsNoteDistance2, kPsNoteDistance3};
constexpr std::int32_t kSuffixCloseParen = 41;

void actFootnoteOptions() {
    if (!g_curDoc) return;
    FootnoteOptionsRecord local;
    FootnoteOptionsRecord* rec = Cmd_ParamOr(&local);
    PageSetup& ps = g_docInfo->pageSetup;
    if (Cmd_GetFlags() & kPhaseDefaults) {
        for (int i = 0; i < 3; ++i) rec->spacing[i] = ps[kNoteSpacingValues[i]];
        rec->separator = ps[kPsNoteSeparator];
        rec->option = ps[kPsFootnoteOption] & 1;
    }
    if (!Cmd_AskThenPerform([&] { return g_pageDialogs->askFootnoteOptions(rec); })) return;
    for (int i = 0; i < 3; ++i)
        ps[kNoteSpacingValues[i]] = std::clamp(rec->spacing[i], 0, kMaxNoteSpacing);
    ps[kPsNoteSeparator] = std::clamp(rec->separator, 0, kNoteSeparatorKinds - 1);
    // The option is bit 0 of the footnote option byte; its other bits stay.
    ps[kPsFootnoteOption] = (ps[kPsFootnoteOption] & ~1) | (rec->option != 0 ? 1 : 0);
    // A control character as the number's suffix would be drawn as a control.
    if (ps[kPsFootnoteSuffix] >= 1 && ps[kPsFootnoteSuffix] <= 31)
        ps[kPsFootnoteSuffix] = kSuffixCloseParen;
    LayoutText_MarkDirty(g_edit->textHead, 0);
    View_DoInvalidate(kRedrawFull, g_edit->textHead, 0);
    Edit_SetModified();
    Cmd_SetResult(1);
}

// Every footnote of the current text becomes an endnote and every endnote
// a footnote.
void actSwitchNotes() {
    if (!g_curDoc || !Cmd_Performs() || readOnly()) return;
    Ctrl_RescanFrom(g_edit->textHead, kRescanDeep | kRescanSwapNotes, kRescanKindReflow, 0);
    LayoutText_MarkDirty(g_edit->textHead, 0);
    Edit_SetModified();
    Cmd_SetResult(1);
}

// --- The document's layout flags ----------------------------------------------------------

// Flag A (ToggleDocFlag1480) is bit 0 of the page set-up's options: empty
// paragraphs at a column's foot take no room. Flag B (ToggleDocFlag1484)
// is the word after it, which nothing lays out by. Either is flipped and
// the text laid out again from its start; flag A goes into the file with
// the document, so the document is changed: never a read-only one.
void actToggleDocFlag() {
    if (!g_curDoc || !Cmd_Performs() || readOnly()) return;
    const int value = Cmd_GetId() == act::ToggleDocFlag1480 ? kPsOptions : kPsDocFlagB;
    g_docInfo->pageSetup[value] ^= 1;
    LayoutText_MarkDirty(g_edit->textHead, 0);
    View_DoInvalidate(kRedrawFull, g_edit->textHead, 0);
    Edit_SetModified();
    Cmd_SetResult(1);
}

// --- Zoom --------------------------------------------------------------------------------

constexpr std::int32_t kZoomMin = 10, kZoomMax = 250;

void zoomChanged() {
    g_caret->deferred |= kUpdZoom;
}

void actViewZoom() {
    if (!g_curDoc) return;
    ZoomRec rec = g_view->zoom;
    if ((Cmd_GetFlags() & kPhaseDialog) && g_pageDialogs->askZoom(&rec) != 1) {
        // The toolbar's combo may have shown the choice that was cancelled.
        g_modelBars->showZoom(g_view->zoom.mode, g_view->zoom.percent);
        Cmd_SetResult(0);
        return;
    }
    g_view->zoom = rec;
    zoomChanged();
    Cmd_SetResult(1);
}

void actZoomFixed() {
    if (!g_curDoc) return;
    switch (Cmd_GetId()) {
        case 349:
            g_view->zoom.mode = kZoomFitPage;
            break;
        case 468:
            g_view->zoom.mode = kZoomFitWidth;
            break;
        default:
            g_view->zoom.mode = kZoomRatio;
            g_view->zoom.percent = 100;
            break;
    }
    zoomChanged();
    Cmd_SetResult(1);
}

void actZoomStep() {
    if (!g_curDoc) return;
    g_view->zoom.percent = Cmd_ZoomStep(g_view->zoom.percent, Cmd_GetId() == 353);
    g_view->zoom.mode = kZoomRatio;
    zoomChanged();
    Cmd_SetResult(1);
}

}  // namespace

std::int32_t Cmd_ZoomStep(std::int32_t ratio, bool up) {
    const std::int32_t b = ratio < 100 ? 5 : 10;
    // Floor division: a ratio below the step still rounds downwards.
    const auto floorDiv = [](std::int32_t a, std::int32_t d) {
        return a >= 0 ? a / d : -((-a + d - 1) / d);
    };
    const std::int32_t next = up ? b * floorDiv(ratio + 2 * b - 1, b) : b * floorDiv(ratio - 1, b);
    return std::clamp(next, kZoomMin, kZoomMax);
}

void Cmd_InstallPageHandlers() {
    Cmd_InstallHandler(kActPageSetup, &actPageSetup, sizeof(PageSetupRec));
    Cmd_InstallHandler(kActColumns, &actColumns, sizeof(ColumnSetupRecord));
    for (int a : {kActPageBreak, kActColumnBreak, kActSectionBreak})
        Cmd_InstallHandler(a, &actBreak);
    Cmd_InstallHandler(kActFootnoteOptions, &actFootnoteOptions, sizeof(FootnoteOptionsRecord));
    Cmd_InstallHandler(act::FootnoteEndnoteSwitch, &actSwitchNotes);
    for (int a : {act::ToggleDocFlag1484, act::ToggleDocFlag1480})
        Cmd_InstallHandler(a, &actToggleDocFlag);
    Cmd_InstallHandler(act::ViewZoom, &actViewZoom);
    for (int a : {act::ViewZoomFit2, act::ViewZoomFit1, act::ViewZoom100})
        Cmd_InstallHandler(a, &actZoomFixed);
    for (int a : {act::ViewZoomIn, act::ViewZoomOut}) Cmd_InstallHandler(a, &actZoomStep);
}
