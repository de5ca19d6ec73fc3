/*
 * Computes the page geometry of the current document into the shared g_pageGeom, from the paper
 * and margins of its page set-up and from the view in use. Doc_UpdatePageGeom does the full
 * computation and has to run again after the set-up or the view changes. Doc_CenterPageView then
 * moves only the left offset to suit the window's width, and Doc_TextRight reads the result.
 */
#include "model/page_geometry.h"

#include <algorithm>

#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/page_setup.h"

namespace {

// The paper, orientation and vertical margins of the page set-up; false
// when a value is negative or the paper has no length.
bool readPaper(const PageSetup& ps, PageGeom& g) {
    std::int32_t length = ps[kPsLength];
    std::int32_t width = ps[kPsWidth];
    if (ps[kPsPaperKind] > 0 && ps[kPsPaperKind] < kPaperKinds) {
        length = Paper_Length(ps[kPsPaperKind]);
        width = Paper_Width(ps[kPsPaperKind]);
    }
    if (length == 0) return false;
    // Landscape swaps the two extents: a paper 21047 long and 14882 wide becomes a page 14882 high
    // and 21047 wide.
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    g.pageHeight = landscape ? width : length;
    g.pageWidth = landscape ? length : width;
    g.topMargin = ps[kPsTopMargin];
    g.bottomMargin = ps[kPsBottomMargin];
    g.headerHeight = ps[kPsHeaderHeight];
    g.footerHeight = ps[kPsFooterHeight];
    g.topPlusHeader = g.topMargin + g.headerHeight;
    return g.pageHeight > 0 && g.pageWidth > 0 && g.topMargin >= 0 && g.bottomMargin >= 0 &&
           g.headerHeight >= 0 && g.footerHeight >= 0;
}

// The height of a page's body: the paper less its margins, header and footer.
std::int32_t bodyHeightOf(const PageGeom& g, std::int32_t paperHeight) {
    return paperHeight - g.topMargin - g.bottomMargin - g.headerHeight - g.footerHeight;
}

}  // namespace

int Doc_UpdatePageGeom() {
    if (!g_curDoc) return 0;
    PageGeom& g = *g_pageGeom;
    PageSetup& ps = g_docInfo->pageSetup;
    // ps refers to the document's own record, so a fallback replaces the stored set-up and not
    // just the geometry. The default can fail the same test, hence the built-in one as a last
    // resort.
    if (!readPaper(ps, g)) {
        ps = g_defPageSetup;
        if (!readPaper(ps, g)) {
            ps = PageSetup_BuiltIn();
            readPaper(ps, g);
        }
    }
    const std::int32_t paperHeight = g.pageHeight;
    g_modelLayout->computeColumns(g.pageWidth - ps[kPsLeftMargin] - ps[kPsRightMargin] -
                                  ps[kPsGutter]);
    // Taken before the normal view below zeroes the margins and shrinks pageHeight. The built-in
    // set-up gives 21047 - 1417 - 1063 - 1063 - 1063 = 16441.
    const std::int32_t bodyHeight = bodyHeightOf(g, paperHeight);
    // Preview and output draw whole pages, whatever the window shows.
    if (g_edit->mode == 3 || g_edit->outputTarget != 0) return bodyHeight >= kMinBodyHeight;
    if (g_view->pageView) {
        g.screenRight = g.pageWidth - ps[kPsGutter];
        g.screenTop = kScreenTopOffset;
        g.screenLeft = ps[kPsLeftMargin];
        Doc_CenterPageView();
    } else {
        // In the normal view a page is only its body, so from here g no longer holds the paper's
        // height or vertical margins; those must come from the page set-up.
        g.pageHeight = bodyHeight;
        g.topMargin = g.bottomMargin = g.headerHeight = g.footerHeight = 0;
        g.topPlusHeader = 0;
        g.screenLeft = kNormalViewLeft;
        g.screenRight = g.columnWidth + kNormalViewLeft;
        g.screenTop = kScreenTopOffset;
    }
    g.screenPageHeight = g.pageHeight + 2 * g.screenTop;
    g_caret->deferred |= kUpdRulerPage;
    return bodyHeight >= kMinBodyHeight;
}

int Doc_CenterPageView() {
    if (!g_curDoc || !g_view->pageView) return 0;
    PageGeom& g = *g_pageGeom;
    // The page is centred, but its left edge stays at least 142 in. With no gutter and a left
    // margin of 2126, a page 14882 wide in a window of 20000 gives 2559 + 2126 = 4685; in a window
    // of 14000 it gives 142 + 2126 = 2268.
    const std::int32_t left = std::max(kScreenTopOffset, (g_screen->width - g.screenRight) / 2) +
                              g_docInfo->pageSetup[kPsLeftMargin];
    // After Doc_UpdatePageGeom, screenLeft is the bare left margin and always differs from the new
    // offset; this stops only later calls that find nothing to move.
    if (left == g.screenLeft) return 0;
    g.screenLeft = left;
    if (g_caret->para) g_modelEditing->setCaret(g_caret->para, g_caret->index);
    return 1;
}

std::int32_t Doc_TextRight() {
    if (!g_curDoc) return 0;
    std::int32_t right = g_pageGeom->columnWidth;
    if (g_view->pageView) right += g_docInfo->pageSetup[kPsRightMargin];
    return right + g_pageGeom->screenLeft + kScreenTopOffset;
}
