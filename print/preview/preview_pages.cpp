/*
 * Draws a preview page in layers: paper colour, outline and shadow, then the contents, then the
 * margin guides. The contents come from one cache shared by all calls, which keeps pictures by
 * document, page, scale and pixel size and drops those unused longest when they take too much
 * memory. A page it cannot keep is drawn straight onto the window's context. The cache does not
 * notice changes inside a document, so Preview_ForgetPages has to be called after one, or old
 * pictures show again.
 */
#include "print/preview/preview_pages.h"

#include <algorithm>
#include <list>

#include "layout/text/column_geometry.h"
#include "model/document.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/window.h"
#include "print/page_images.h"
#include "print/preview/preview_layout.h"

namespace {

// Pages kept drawn: up to this many bytes of pictures (a 5 x 3 grid of a
// full-screen window is some 3 MB; a page at 350 % some 40 MB).
constexpr std::size_t kCacheBytes = 96u << 20;

struct KeptPage {
    Document* doc = nullptr;
    std::int32_t page = 0;
    std::int32_t scaleAcross = 0, scaleDown = 0;  // thousandths, print scale included
    int widthPx = 0, heightPx = 0;
    HDC picture = nullptr;
    std::size_t bytes() const {
        return static_cast<std::size_t>(widthPx) * static_cast<std::size_t>(heightPx) * 4;
    }
};

// The list runs from the page used last to the one unused longest, and bytes_ is the sum of
// bytes() over it, so adding or dropping a page must change both. The cache owns the pictures;
// callers must not destroy them.
class PageCache {
  public:
    ~PageCache() { clear(); }
    void clear() {
        for (KeptPage& k : pages_) L20_DcDestroy(k.picture);
        pages_.clear();
        bytes_ = 0;
    }
    // The page's picture, drawn now when it is not kept; null when it is
    // too large to keep (the caller draws it directly).
    HDC find(const KeptPage& key, int dpi) {
        for (auto it = pages_.begin(); it != pages_.end(); ++it) {
            if (it->doc == key.doc && it->page == key.page && it->scaleAcross == key.scaleAcross &&
                it->scaleDown == key.scaleDown && it->widthPx == key.widthPx &&
                it->heightPx == key.heightPx) {
                pages_.splice(pages_.begin(), pages_, it);
                ++counts_.reused;
                return pages_.front().picture;
            }
        }
        // One page may take half the budget, 50,331,648 bytes: 3000 x 4000 pixels need 48,000,000
        // and are kept, 3200 x 4000 need 51,200,000 and are not.
        if (key.bytes() > kCacheBytes / 2 || key.widthPx <= 0 || key.heightPx <= 0) return nullptr;
        KeptPage made = key;
        made.picture = L20_DcCreateMem(key.widthPx, key.heightPx, dpi);
        if (!made.picture) return nullptr;
        L20_DcSetScale(made.picture, key.scaleAcross, 1000, key.scaleDown, 1000);
        Print_RenderPageTo(*key.doc, made.picture, 0, 0, key.page, 0);
        ++counts_.drawn;
        bytes_ += made.bytes();
        pages_.push_front(made);
        // Drops from the unused end. The size test spares the page just added, whose picture is
        // returned below even if it were alone over the budget.
        while (bytes_ > kCacheBytes && pages_.size() > 1) {
            bytes_ -= pages_.back().bytes();
            L20_DcDestroy(pages_.back().picture);
            pages_.pop_back();
        }
        return pages_.front().picture;
    }
    PreviewPageCounts& counts() { return counts_; }

  private:
    std::list<KeptPage> pages_;
    std::size_t bytes_ = 0;
    PreviewPageCounts counts_;
};

PageCache& cache() {
    static PageCache c;
    return c;
}

COLORREF palette(int slot) {
    return Dc_PaletteColor(slot);
}

bool oddPage(std::int32_t page) {
    const PageRec* rec = Page_GetRecord(page);
    return rec && rec->pageNumber % 2 != 0;
}

void drawGuides(const Document& doc, HDC dc, std::int32_t x, std::int32_t y, std::int32_t w,
                std::int32_t h, std::int32_t page) {
    const PageSetup& ps = doc.info.pageSetup;
    const bool odd = oddPage(page);
    const std::int32_t gutter = ps[kPsGutter];
    // The gutter widens the left side of odd pages and the right side of even ones. With width
    // 15300, margins of 1800 and a gutter of 360, the box runs from 2160 to 13500 on odd pages and
    // from 1800 to 13140 on even ones.
    const std::int32_t left = x + ps[kPsLeftMargin] + (odd ? gutter : 0);
    const std::int32_t right = x + w - ps[kPsRightMargin] - (odd ? 0 : gutter);
    const std::int32_t top = y + ps[kPsTopMargin];
    const std::int32_t bottom = y + h - ps[kPsBottomMargin];
    L20_DcSetPen(dc, DcPenStyle::Solid, 0, palette(12));
    L20_DcSetBrush(dc, kColorNone);
    L20_DcRectangle(dc, {left, top, right - left, bottom - top});
    L20_DcLine(dc, x, top + ps[kPsHeaderHeight], x + w, top + ps[kPsHeaderHeight]);
    L20_DcLine(dc, x, bottom - ps[kPsFooterHeight], x + w, bottom - ps[kPsFooterHeight]);
    if (gutter != 0) {
        const std::int32_t gx = odd ? x + gutter : x + w - gutter;
        L20_DcLine(dc, gx, y, gx, y + h);
    }
}

}  // namespace

void Preview_FramePage(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       int slot) {
    L20_DcSetPen(dc, DcPenStyle::Solid, 0, palette(slot));
    L20_DcSetBrush(dc, kColorNone);
    L20_DcRectangle(dc, {x, y, w, h});
    // Both strips lie outside the page and meet at its lower right corner, so Preview_DrawPage
    // calls this before it clips to the page.
    L20_DcFillRect(dc, {x + w, y + kPreviewShadow, kPreviewShadow, h}, palette(slot));
    L20_DcFillRect(dc, {x + kPreviewShadow, y + h, w, kPreviewShadow}, palette(slot));
}

void Preview_DrawPage(Document& doc, HDC dc, std::int32_t scale, std::int32_t x, std::int32_t y,
                      std::int32_t w, std::int32_t h, std::int32_t page,
                      const PreviewPageLook& look) {
    L20_DcFillRect(dc, {x, y, w, h}, look.onPaper ? palette(15) : GetSysColor(COLOR_WINDOW));
    Preview_FramePage(dc, x, y, w, h, 0);
    if (page >= 0) {
        L20_DcClipPush(dc, {x, y, w, h});
        const std::int32_t across = look.printScale ? std::max(look.scaleAcross, 1) : 100;
        const std::int32_t down = look.printScale ? std::max(look.scaleDown, 1) : 100;
        KeptPage key;
        key.doc = &doc;
        key.page = page;
        // The print scale multiplies the view's: 1500 at 80 % gives 1200.
        key.scaleAcross = static_cast<std::int32_t>(std::int64_t{scale} * across / 100);
        key.scaleDown = static_cast<std::int32_t>(std::int64_t{scale} * down / 100);
        key.widthPx = L20_DcLogToPixW(dc, w);
        key.heightPx = L20_DcLogToPixH(dc, h);
        int dpi = 96;
        L20_DcGetResolution(dc, &dpi, nullptr);
        if (HDC picture = cache().find(key, dpi)) {
            L20_DcDrawContext(dc, picture, {x, y, w, h});
        } else {
            // Too large to keep: drawn straight onto the window at the print
            // scale, its corner where the page's is.
            L20_DcSetScale(dc, key.scaleAcross, 1000, key.scaleDown, 1000);
            // The context now measures at the print scale, so the corner is divided by it: x =
            // 1000 at 80 % becomes 1250, and 1250 x 1200 equals 1000 x 1500.
            Print_RenderPageTo(doc, dc, static_cast<std::int32_t>(std::int64_t{x} * 100 / across),
                               static_cast<std::int32_t>(std::int64_t{y} * 100 / down), page, 0);
            // The guides below and the caller's further drawing measure at the view's scale.
            L20_DcSetScale(dc, scale, 1000, scale, 1000);
            ++cache().counts().drawn;
        }
        L20_DcClipPop(dc);
        // Drawn over the contents and not into the kept picture, so switching the guides needs no
        // page rendered again.
        if (look.marginGuides) drawGuides(doc, dc, x, y, w, h, page);
    }
}

void Preview_ForgetPages() {
    cache().clear();
}

PreviewPageCounts Preview_PageCounts() {
    return cache().counts();
}
