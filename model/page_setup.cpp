// The page set-up record, the paper sizes, and changing the current
// document's page set-up.
#include "model/page_setup.h"

#include <algorithm>
#include <initializer_list>

#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/page_geometry.h"
#include "model/view_link.h"

namespace {

// Kind k has its length at index k and its width at 10 + k: kind 3 is 21047 by 14882.
constexpr std::int32_t kPaperSizesInit[20] = {
    21047, 19800, 19800, 21047, 19800, 18213, 25795, 25200, 29763, 0,  // lengths
    14882, 14400, 23760, 14882, 15300, 12898, 18213, 15300, 21047, 0,  // widths
};

// The seven margins of the record, in its order.
enum MarginSlot : int { kMLeft = 2, kMRight = 3, kMGutter = 6 };
// PageSetupRec::margins uses this same order, and MarginSlot names places in it, so the three must
// change together.
constexpr int kMarginIndex[7] = {kPsTopMargin,    kPsBottomMargin, kPsLeftMargin, kPsRightMargin,
                                 kPsHeaderHeight, kPsFooterHeight, kPsGutter};
constexpr int kGivenKind = 0, kGivenOrientation = 1, kGivenMargin = 4, kGivenBorder = 10;

}  // namespace

// A writable copy of the table above: entries 0 and 10 take the size of the last custom paper, so
// kind 0 can be looked up like the others.
std::int32_t g_paperSizes[20] = {};

PageSetup PageSetup_BuiltIn() {
    PageSetup ps;
    // Kind 3 has the same size in the paper table as the two extents set here, so both ways of
    // finding the size agree.
    ps[kPsPaperKind] = 3;
    ps[kPsLength] = 21047;
    ps[kPsWidth] = 14882;
    ps[kPsTopMargin] = 1417;
    ps[kPsBottomMargin] = 1063;
    ps[kPsLeftMargin] = 2126;
    ps[kPsRightMargin] = 2126;
    ps[kPsHeaderHeight] = 1063;
    ps[kPsFooterHeight] = 1063;
    ps[kPsKeptValue] = 65536;
    ps[kPsPageStart] = 1;
    ps[kPsFootnoteStart] = 1;
    ps[kPsNoteDistance1] = 213;
    ps[kPsNoteDistance2] = 142;
    ps[kPsNoteDistance3] = 71;
    ps[kPsFootnoteSuffix] = 41;
    for (int i = 0; i < 4; ++i) ps[kPsBorderDistance + i] = 355;
    return ps;
}

// Built without looking at g_paperSizes, so it does not matter that the paper table is filled
// after it.
PageSetup g_defPageSetup = PageSetup_BuiltIn();

namespace {
// The paper table starts filled; kind 0 keeps the last custom size.
struct PaperInit {
    PaperInit() { std::copy(std::begin(kPaperSizesInit), std::end(kPaperSizesInit), g_paperSizes); }
} g_paperInit;
}  // namespace

// Where the text area begins on the paper, with the header lying between the top margin and the
// text. The built-in set-up gives 2126 across and 1417 + 1063 = 2480 down.
PaperOrigin PageSetup_TextOrigin(const PageSetup& ps) {
    return {ps[kPsLeftMargin], ps[kPsTopMargin] + ps[kPsHeaderHeight]};
}

std::int32_t Paper_Length(std::int32_t kind) {
    return kind >= 0 && kind < kPaperKinds ? g_paperSizes[kind] : 0;
}

std::int32_t Paper_Width(std::int32_t kind) {
    return kind >= 0 && kind < kPaperKinds ? g_paperSizes[10 + kind] : 0;
}

namespace {

// Margins that together leave less than `keep` of `extent` shrink in
// proportion. True when they changed.
bool fitMargins(PageSetup& ps, std::initializer_list<int> slots, std::int32_t extent,
                std::int32_t keep) {
    // Summed in 64 bits, as large margins from a record could overflow 32 bits, and so could the
    // product below.
    std::int64_t sum = 0;
    for (int i : slots) sum += ps[i];
    // A paper smaller than `keep` leaves no room, and all the margins then become 0.
    const std::int64_t room = std::max<std::int64_t>(extent - std::min(keep, extent), 0);
    if (sum <= room) return false;
    // The sum is above room, which is never negative, so the division is by a positive number.
    // With an extent of 10000 and 2000 to keep, room is 8000, and margins of 6000, 6000 and 4000
    // become 3000, 3000 and 2000. Rounding down keeps their total within room.
    for (int i : slots) ps[i] = static_cast<std::int32_t>(std::int64_t{ps[i]} * room / sum);
    return true;
}

}  // namespace

// Brings a record into a usable state in a fixed order: paper kind, custom size, signs of the
// margins, then their fit to the paper. Each step relies on the ones before it. The result tells
// whether anything changed, which Doc_ApplyPageSetup takes as a reason to lay out again.
bool PageSetup_Repair(PageSetup& ps) {
    const PageSetup before = ps;
    if (ps[kPsPaperKind] < 0 || ps[kPsPaperKind] >= kPaperKinds)
        for (int i = 0; i < kPageSetupConfigValues; ++i) ps[i] = g_defPageSetup[i];
    if (ps[kPsPaperKind] == 0 && (ps[kPsLength] <= 0 || ps[kPsWidth] <= 0)) {
        // No size to go on: the paper new documents get.
        ps[kPsPaperKind] = g_defPageSetup[kPsPaperKind];
        ps[kPsLength] = g_defPageSetup[kPsLength];
        ps[kPsWidth] = g_defPageSetup[kPsWidth];
        // The default may itself be a custom paper without a size; only then does the built-in
        // paper step in.
        if (ps[kPsPaperKind] == 0 && (ps[kPsLength] <= 0 || ps[kPsWidth] <= 0)) {
            const PageSetup builtIn = PageSetup_BuiltIn();
            for (int i : {kPsPaperKind, kPsLength, kPsWidth}) ps[i] = builtIn[i];
        }
    } else if (ps[kPsPaperKind] == 0) {
        ps[kPsLength] = std::clamp(ps[kPsLength], kPaperMinExtent, kPaperMaxExtent);
        ps[kPsWidth] = std::clamp(ps[kPsWidth], kPaperMinExtent, kPaperMaxExtent);
    }
    // A negative vertical value has always brought back the default page
    // set-up; the others only lose their sign.
    if (ps[kPsTopMargin] < 0 || ps[kPsBottomMargin] < 0 || ps[kPsHeaderHeight] < 0 ||
        ps[kPsFooterHeight] < 0)
        for (int i = 0; i < kPageSetupConfigValues; ++i) ps[i] = g_defPageSetup[i];
    // Must follow the test for negative vertical values, which could no longer find one after
    // this. It also covers negative values that came in with the default set-up.
    for (int m : kMarginIndex) ps[m] = std::max(ps[m], 0);
    for (int b = 0; b < 5; ++b) ps[kPsBorderDistance + b] = std::max(ps[kPsBorderDistance + b], 0);
    // A standard kind's size is the paper table's, whatever the record says.
    const bool standard = ps[kPsPaperKind] > 0;
    // The table's size is used only for the fitting below; the length and width stored in the
    // record stay as they are.
    const std::int32_t length = standard ? Paper_Length(ps[kPsPaperKind]) : ps[kPsLength];
    const std::int32_t width = standard ? Paper_Width(ps[kPsPaperKind]) : ps[kPsWidth];
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    const std::int32_t across = landscape ? length : width;
    const std::int32_t down = landscape ? width : length;
    // Runs after the signs are mended, since a negative margin would lower the sum and hide that
    // the others are too large.
    fitMargins(ps, {kPsLeftMargin, kPsRightMargin, kPsGutter}, across, kPageMinTextWidth);
    fitMargins(ps, {kPsTopMargin, kPsBottomMargin, kPsHeaderHeight, kPsFooterHeight}, down,
               kPageMinTextHeight);
    return !(ps == before);
}

void Doc_GetPageSetup(PageSetupRec* rec) {
    if (!g_curDoc) return;
    const PageSetup& ps = g_docInfo->pageSetup;
    rec->kind = ps[kPsPaperKind];
    rec->orientation = ps[kPsOrientation];
    rec->length = ps[kPsLength];
    rec->width = ps[kPsWidth];
    // Filled in the order Doc_ApplyPageSetup reads, so a caller can get the record, alter it and
    // apply it. The `given` flags are left alone and remain the caller's to set.
    for (int m = 0; m < 7; ++m) rec->margins[m] = ps[kMarginIndex[m]];
    for (int b = 0; b < 5; ++b) rec->border[b] = ps[kPsBorderDistance + b];
}

// Replaces the whole set-up and refreshes geometry and view, but unlike Doc_ApplyPageSetup it
// neither calls Doc_Relayout nor marks the document as modified.
void Doc_SetPageSetup(const PageSetup& setup) {
    if (!g_curDoc) return;
    g_docInfo->pageSetup = setup;
    PageSetup_Repair(g_docInfo->pageSetup);
    if (g_docInfo->pageSetup[kPsPaperKind] == 0) {
        // Copied after the repair, so the table holds the clamped size and not the one passed in.
        g_paperSizes[0] = g_docInfo->pageSetup[kPsLength];
        g_paperSizes[10] = g_docInfo->pageSetup[kPsWidth];
    }
    Doc_UpdatePageGeom();
    g_modelView->invalidate(kRedrawFromTop, g_edit->textHead, 0);
    g_caret->deferred |= kUpdAllCaret;
}

// Changes only what the record's `given` flags name. A full relayout is asked for when the width
// of the lines may differ, by orientation, paper extent or side margins, or when the repair had to
// step in; otherwise the text is only marked dirty.
void Doc_ApplyPageSetup(const PageSetupRec& rec) {
    if (!g_curDoc) return;
    PageSetup& ps = g_docInfo->pageSetup;
    const PageSetup before = ps;
    bool relayout = false;
    if (rec.given[kGivenBorder])
        for (int b = 0; b < 5; ++b) ps[kPsBorderDistance + b] = rec.border[b];
    if (rec.given[kGivenOrientation]) {
        // Only the landscape bit comes from the record; other bits of the stored value are kept.
        const std::int32_t o =
            (ps[kPsOrientation] & ~kPsLandscape) | (rec.orientation & kPsLandscape);
        relayout |= o != ps[kPsOrientation];
        ps[kPsOrientation] = o;
    }
    // Comes after the orientation, because the test at the end of this block reads the new one to
    // pick the extent that sets the line width.
    if (rec.given[kGivenKind]) {
        ps[kPsPaperKind] = rec.kind;
        std::int32_t length = rec.length, width = rec.width;
        if (rec.kind > 0 && rec.kind < kPaperKinds) {
            length = Paper_Length(rec.kind);
            width = Paper_Width(rec.kind);
        } else {
            g_paperSizes[0] = length;
            g_paperSizes[10] = width;
        }
        ps[kPsLength] = length;
        ps[kPsWidth] = width;
        // The extent that runs across the text for the orientation.
        const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
        // In portrait a paper that changes only in length does not count here, as its lines stay
        // equally wide.
        relayout |= (landscape ? before[kPsLength] != length : before[kPsWidth] != width);
    }
    for (int m = 0; m < 7; ++m) {
        if (!rec.given[kGivenMargin + m] || ps[kMarginIndex[m]] == rec.margins[m]) continue;
        ps[kMarginIndex[m]] = rec.margins[m];
        // Top, bottom, header and footer values alter the height of a page but not the width of
        // its lines.
        if (m == kMLeft || m == kMRight || m == kMGutter) relayout = true;
    }
    // A record from a macro or the markup reader holds what its writer put
    // there: the page keeps room for its text whatever it says.
    if (PageSetup_Repair(ps)) relayout = true;
    // Written a second time because the repair may have clamped the custom size or replaced it
    // since the table was set above.
    if (ps[kPsPaperKind] == 0) {
        g_paperSizes[0] = ps[kPsLength];
        g_paperSizes[10] = ps[kPsWidth];
    }
    // The geometry comes first, as the layout works from it, and the caret is set last, once its
    // paragraph has been dealt with.
    Doc_UpdatePageGeom();
    if (relayout)
        Doc_Relayout();
    else
        g_modelLayout->markDirty(g_edit->textHead, 0);
    if (g_caret->para) g_modelEditing->setCaret(g_caret->para, g_caret->index);
    g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
    Edit_SetModified();
    g_caret->deferred |= kUpdAllCaret;
}

void Doc_GetPageExtra(PageExtraRec* rec) {
    if (!g_curDoc) return;
    const PageSetup& ps = g_docInfo->pageSetup;
    for (int b = 0; b < 5; ++b) rec->border[b] = ps[kPsBorderDistance + b];
    // The stored extents, not swapped for landscape.
    rec->length = ps[kPsLength];
    rec->width = ps[kPsWidth];
    rec->left = ps[kPsLeftMargin];
    rec->right = ps[kPsRightMargin];
    rec->top = ps[kPsTopMargin];
    rec->bottom = ps[kPsBottomMargin];
}

// Takes only the border distances; the sizes and margins that Doc_GetPageExtra puts in the same
// record are ignored here.
void Doc_SetPageExtra(const PageExtraRec& rec) {
    if (!g_curDoc) return;
    for (int b = 0; b < 5; ++b) g_docInfo->pageSetup[kPsBorderDistance + b] = rec.border[b];
    Edit_SetModified();
}
