// The preview's geometry, apart from any window: how pages are scaled and
// placed for each view (one page, a grid, facing pages, a zoomed page, the
// page on the printer's paper), how the preview pages through them, how
// the scroll bars map to pages and which page a point hits. Lengths are
// 1/1800 inch; pixels are the page window's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "print/preview/preview_state.h"

// The laid-out pages as the preview sees them: the printed number of each
// page index, and the spreads they form for facing pages. A spread's left
// slot holds an even-numbered page, its right slot an odd-numbered one; a
// page starts a new spread unless it is odd-numbered and follows its even
// partner.
class PreviewPages {
  public:
    PreviewPages() = default;
    explicit PreviewPages(std::vector<std::int32_t> numbers);

    std::int32_t count() const { return static_cast<std::int32_t>(numbers_.size()); }
    // The last page index (0 for an empty document).
    std::int32_t last() const { return numbers_.empty() ? 0 : count() - 1; }
    std::int32_t numberOf(std::int32_t page) const;

    // p - 1 when p is odd-numbered and follows its even partner, else p.
    std::int32_t spreadStart(std::int32_t page) const;
    std::int32_t spreadCount() const { return static_cast<std::int32_t>(spreads_.size()); }
    std::int32_t spreadIndexOf(std::int32_t page) const;
    std::int32_t spreadAt(std::int32_t index) const;
    // The pages of a spread's two slots; -1 for an empty slot.
    struct Slots {
        std::int32_t left = -1;
        std::int32_t right = -1;
    };
    Slots slotsOf(std::int32_t spreadStartPage) const;

  private:
    std::vector<std::int32_t> numbers_;
    std::vector<std::int32_t> spreads_;  // the first page of each spread
};

// The first page of the screen that holds a page: its spread's start with
// facing pages, else N x (page / N).
std::int32_t Preview_ScreenStart(const PreviewState& s, const PreviewPages& pages,
                                 std::int32_t page);

// Paging commands of the dialog.
enum PreviewCommand : int {
    kPvFirstPage = 159,
    kPvLastPage = 160,
    kPvPrevPage = 200,
    kPvNextPage = 201,
    kPvPrevScreen = 202,
    kPvNextScreen = 203,
    kPvButtonPrev = 204,  // the frame's page buttons
    kPvButtonNext = 205,
    kPvRowUp = 206,
    kPvRowDown = 207,
};
// What a move did.
enum PreviewMoved : int {
    kPvNothing = 0,
    kPvCurrentOnly = -1,  // only the current page changed (its frame moves)
    kPvScreen = 1,        // another screen shows
    kPvPastEnd = 2,       // the move goes on past the last page: the next
                          // document of the chain (or merge record) is due
};
// Moves the first and current page of the state. A screen that changed
// puts the zoomed view's position at the new first page.
int Preview_MoveState(PreviewState& s, int command, const PreviewPages& pages,
                      std::int32_t zoomPitch = 0);

// Scales in thousandths of the context's natural size.
enum PreviewScaleKind : int { kScaleFit = 1, kScaleZoom = 2, kScalePaper = 3 };
struct PreviewView {
    std::int32_t widthPx = 0, heightPx = 0;  // the page window's client size
    std::int32_t dpi = 96;                   // its pixels per inch at scale 1
    std::int32_t pageWidth = 0, pageHeight = 0;  // the page extent by orientation
};
std::int32_t Preview_ScaleFor(const PreviewState& s, const PreviewView& v, int kind);

// A page's place in the view, in units at the view's scale; page -1 is an
// empty slot (only its place counts).
struct PreviewSlot {
    std::int32_t page = -1;
    std::int32_t x = 0, y = 0;
};
// The pages a fit view shows (one page at 100 %, a grid, or a spread):
// `viewWidth` and `viewHeight` in units, `gap` the length of 5 pixels.
std::vector<PreviewSlot> Preview_FitSlots(const PreviewState& s, const PreviewPages& pages,
                                          std::int32_t viewWidth, std::int32_t viewHeight,
                                          std::int32_t pageWidth, std::int32_t pageHeight,
                                          std::int32_t gap);
// The single page's inset: half its shadow, so page and shadow sit centred.
inline constexpr std::int32_t kPreviewShadow = 100;
// The zoomed page: centred where the view is wider (higher), else at gap.
PreviewSlot Preview_ZoomSlot(const PreviewState& s, std::int32_t viewWidth,
                             std::int32_t viewHeight, std::int32_t pageWidth,
                             std::int32_t pageHeight, std::int32_t gap);
// The page on the printer's paper, and the paper's corner.
struct PaperPlacement {
    PreviewSlot page;
    std::int32_t paperX = 0, paperY = 0;
};
PaperPlacement Preview_PaperSlot(const PreviewState& s, const PreviewPages& pages,
                                 std::int32_t viewWidth, std::int32_t viewHeight,
                                 std::int32_t pageWidth, std::int32_t pageHeight, bool cropMarks);
// The page under a point of a fit view, -1 for none.
std::int32_t Preview_HitSlots(std::span<const PreviewSlot> slots, std::int32_t pageWidth,
                              std::int32_t pageHeight, std::int32_t x, std::int32_t y);

// The scroll bars' settings. An emptied bar has range 0 and shows nothing.
struct PreviewBar {
    std::int64_t maximum = 0;
    std::int64_t page = 1;
    std::int64_t position = 0;
};
struct PreviewBars {
    PreviewBar vertical;
    PreviewBar horizontal;
    bool resetHorizontal = false;  // the view's horizontal scroll goes back to 0
    bool resetVertical = false;
};
// The zoomed view's distance from one page's top to the next one's.
inline std::int32_t Preview_ZoomPitch(std::int32_t pageHeight, std::int32_t gap10) {
    return pageHeight + gap10 + kPreviewShadow;
}
PreviewBars Preview_BarsFor(const PreviewState& s, const PreviewPages& pages,
                            std::int32_t viewWidth, std::int32_t viewHeight,
                            std::int32_t pageWidth, std::int32_t pageHeight,
                            std::int32_t gap10);

// Vertical scrolling of a fit view, by screens (spreads): true when the
// screen changed.
bool Preview_ScrollScreens(PreviewState& s, const PreviewPages& pages, int code,
                           std::int64_t thumb);
// Vertical scrolling of a zoomed view within the stack of pages: a line is
// 375 units times `repeat`, a page the view's height. The first page
// follows the position. Answers the new position.
inline constexpr std::int32_t kPreviewLine = 375;
std::int64_t Preview_ScrollZoomed(PreviewState& s, const PreviewPages& pages, int code,
                                  std::int64_t thumb, int repeat, std::int32_t viewHeight,
                                  std::int32_t pitch);
// Horizontal scrolling above 100 %: the new position, kept within
// 0 .. range - view width + 1.
std::int64_t Preview_ScrollAcross(std::int64_t position, int code, std::int64_t thumb,
                                  std::int64_t range, std::int32_t viewWidth);
