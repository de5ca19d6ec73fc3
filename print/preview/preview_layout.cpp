/*
 * Turns the preview's state and the list of pages into scales, page places and scroll bar
 * settings, and moves the state for paging and scroll commands. PreviewPages works out its spreads
 * once, when built, and the facing-pages branches step through those instead of counting pages.
 * The state's first page need not start its screen, so moves reduce it with Preview_ScreenStart
 * and compare the starts before and after to learn whether another screen shows. The scale has to
 * be known first, since places, hits and bars take lengths in units at that scale.
 */
#include "print/preview/preview_layout.h"

#include <algorithm>

#include "platform/ui/messages.h"

// --- Pages and spreads -------------------------------------------------------------------------

PreviewPages::PreviewPages(std::vector<std::int32_t> numbers) : numbers_(std::move(numbers)) {
    // Needs numbers_ already filled, as count() and spreadStart() read it. The starts go in
    // ascending, which the binary search in spreadIndexOf relies on. Page numbers 1, 2, 3, 4 give
    // spreads starting at indexes 0, 1 and 3.
    for (std::int32_t p = 0; p < count(); ++p)
        if (spreadStart(p) == p) spreads_.push_back(p);
}

std::int32_t PreviewPages::numberOf(std::int32_t page) const {
    if (page < 0 || page >= count()) return 0;
    return numbers_[static_cast<std::size_t>(page)];
}

std::int32_t PreviewPages::spreadStart(std::int32_t page) const {
    // Index 0 has no page before it and an index past the end comes back unchanged, so the lookup
    // of page - 1 below stays in range.
    if (page <= 0 || page >= count()) return std::max<std::int32_t>(page, 0);
    const std::int32_t n = numberOf(page);
    const bool odd = (n % 2) != 0;
    return odd && numberOf(page - 1) == n - 1 ? page - 1 : page;
}

std::int32_t PreviewPages::spreadIndexOf(std::int32_t page) const {
    // The spread wanted is the one before the first start greater than the page: with starts 0, 1,
    // 3, page 2 finds place 2 and so spread 1.
    const auto it = std::upper_bound(spreads_.begin(), spreads_.end(), page);
    return it == spreads_.begin() ? 0 : static_cast<std::int32_t>(it - spreads_.begin()) - 1;
}

std::int32_t PreviewPages::spreadAt(std::int32_t index) const {
    // Must come before the clamp, whose upper bound would be -1 with no spreads.
    if (spreads_.empty()) return 0;
    index = std::clamp<std::int32_t>(index, 0, spreadCount() - 1);
    return spreads_[static_cast<std::size_t>(index)];
}

// Expects the first page of a spread. Given the odd second page, it would fill the right slot
// alone and lose the even partner, so callers go through spreadStart first.
PreviewPages::Slots PreviewPages::slotsOf(std::int32_t start) const {
    Slots slots;
    if (start < 0 || start >= count()) return slots;
    if (numberOf(start) % 2 != 0) {
        slots.right = start;  // an odd page whose even partner is not before it
        return slots;
    }
    slots.left = start;
    if (start + 1 < count() && spreadStart(start + 1) == start) slots.right = start + 1;
    return slots;
}

std::int32_t Preview_ScreenStart(const PreviewState& s, const PreviewPages& pages,
                                 std::int32_t page) {
    if (Preview_Facing(s)) return pages.spreadStart(page);
    // Held to at least 1 because it divides below. With 6 pages a screen, page 8 gives 6 x (8 / 6)
    // = 6.
    const std::int32_t n = std::max<std::int32_t>(Preview_ScreenSize(s), 1);
    return n * (std::max<std::int32_t>(page, 0) / n);
}

// --- Paging
// ----------------------------------------------------------------------------------------

namespace {

std::int32_t modulo(std::int32_t c, std::int32_t n) {
    return n > 0 ? c % n : 0;
}

// The move to the spread `step` away from the current one; the first and
// current page become its first page.
void stepSpread(PreviewState& s, const PreviewPages& pages, int step) {
    // Steps by spread index, not by two pages, because a spread may hold a single page. A step off
    // either end leaves the state as it was.
    const std::int32_t k = pages.spreadIndexOf(Preview_ScreenStart(s, pages, s.firstPage)) + step;
    if (k < 0 || k >= pages.spreadCount()) return;
    s.firstPage = s.currentPage = pages.spreadAt(k);
}

// Whether a move forward goes on past the document.
bool atLastPage(const PreviewState& s, const PreviewPages& pages, int command) {
    const std::int32_t last = pages.last();
    // A spread shows its last page beside its first: for the next screen
    // the last spread is the last page; the next page first walks to it.
    if (Preview_Facing(s) && command == kPvNextScreen)
        return Preview_ScreenStart(s, pages, s.firstPage) == pages.spreadStart(last);
    return s.currentPage >= last;
}

}  // namespace

int Preview_MoveState(PreviewState& s, int command, const PreviewPages& pages,
                      std::int32_t zoomPitch) {
    const std::int32_t last = pages.last();
    const std::int32_t n = std::max<std::int32_t>(Preview_ScreenSize(s), 1);
    const bool multi = s.multiPage != 0;
    const bool facing = Preview_Facing(s);
    // The frame's page buttons page by pages in a grid, by screens otherwise.
    if (command == kPvButtonPrev) command = multi ? kPvPrevPage : kPvPrevScreen;
    if (command == kPvButtonNext) command = multi ? kPvNextPage : kPvNextScreen;
    // Tested after the buttons have become page or screen moves, so that they too can report the
    // end, and before the state is changed.
    if ((command == kPvNextPage || command == kPvNextScreen) && atLastPage(s, pages, command))
        return kPvPastEnd;

    const std::int32_t oldStart = Preview_ScreenStart(s, pages, s.firstPage);
    const std::int32_t oldCurrent = s.currentPage;
    std::int32_t& c = s.currentPage;
    std::int32_t& f = s.firstPage;
    switch (command) {
        case kPvFirstPage:
            f = c = 0;
            break;
        case kPvLastPage:
            c = last;
            f = Preview_ScreenStart(s, pages, last);
            break;
        case kPvPrevPage:
            f = c = std::max<std::int32_t>(c - 1, 0);
            break;
        case kPvNextPage:
            f = c = std::min(c + 1, last);
            break;
        case kPvPrevScreen:
            if (facing) {
                stepSpread(s, pages, -1);
            } else if (!multi) {
                f = c = std::max<std::int32_t>(f - 1, 0);
            } else if (oldStart > 0) {
                // The current page keeps its cell: with 6 a screen, start 6 and current page 8, f
                // becomes 0 and c becomes 0 + 8 % 6 = 2.
                f = std::max<std::int32_t>(oldStart - n, 0);
                c = std::min(f + modulo(c, n), last);
            }
            break;
        case kPvNextScreen:
            if (facing) {
                stepSpread(s, pages, 1);
            } else if (!multi) {
                f = c = std::min(f + 1, last);
            } else if (oldStart + n > last) {
                // No screen follows, so only the current page moves, to the last one. Repeating
                // the command then meets atLastPage and answers kPvPastEnd.
                c = last;
            } else {
                // With 6 a screen, start 0 and current page 2, this gives 1 x 6 + 2 = 8, or 7 if
                // that is the last page. Here f is not the start of its screen;
                // Preview_ScreenStart brings 8 back to 6.
                f = c = std::min((oldStart / n + 1) * n + modulo(c, n), last);
            }
            break;
        case kPvRowUp:
        case kPvRowDown:
            if (!multi) return kPvNothing;
            if (facing) {
                stepSpread(s, pages, command == kPvRowUp ? -1 : 1);
            } else {
                c = command == kPvRowUp ? std::max<std::int32_t>(c - s.gridColumns, 0)
                                        : std::min(c + s.gridColumns, last);
                f = Preview_ScreenStart(s, pages, c);
            }
            break;
        default:
            return kPvNothing;
    }
    // f can change within one screen, so the starts are compared and not f itself. A new current
    // page on the same screen counts only when several pages show.
    if (Preview_ScreenStart(s, pages, f) == oldStart)
        return multi && c != oldCurrent ? kPvCurrentOnly : kPvNothing;
    s.scrollPos = f * zoomPitch;
    return kPvScreen;
}

// --- Scale and places
// ------------------------------------------------------------------------------

std::int32_t Preview_ScaleFor(const PreviewState& s, const PreviewView& v, int kind) {
    std::int64_t w = v.widthPx - 10;
    std::int64_t h = v.heightPx - 10;
    if (kind == kScaleFit && s.multiPage) {
        w = w / std::max<std::int32_t>(s.gridColumns, 1) - 5;
        h = h / std::max<std::int32_t>(s.gridRows, 1) - 5;
    }
    const std::int64_t dpi = std::max<std::int32_t>(v.dpi, 1);
    // Pixels become 1/1800 inch, and their ratio to the page the scale. At 96 dpi a 970-pixel
    // window leaves 960 x 1800 / 96 = 18000 units, so a page 15300 wide gets 18000 x 1000 / 15300
    // = 1176. The smaller of the two directions is taken so that the whole page fits.
    const std::int64_t wu = std::max<std::int64_t>(w, 1) * 1800 / dpi;
    const std::int64_t hu = std::max<std::int64_t>(h, 1) * 1800 / dpi;
    const std::int64_t pw = std::max<std::int32_t>(v.pageWidth, 1);
    const std::int64_t ph = std::max<std::int32_t>(v.pageHeight, 1);
    std::int64_t scale = std::min(wu * 1000 / pw, hu * 1000 / ph);
    if (kind == kScalePaper && s.paperWidth > 0 && s.paperHeight > 0)
        scale = std::min({scale, wu * 1000 / s.paperWidth, hu * 1000 / s.paperHeight});
    // The zoom is a percentage of the fitted scale, not of natural size: 1176 at zoom 150 gives
    // 1764.
    if (kind == kScaleZoom) scale = scale * s.zoom / 100;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(scale, 1, 1'000'000));
}

std::vector<PreviewSlot> Preview_FitSlots(const PreviewState& s, const PreviewPages& pages,
                                          std::int32_t vw, std::int32_t vh, std::int32_t pw,
                                          std::int32_t ph, std::int32_t gap) {
    std::vector<PreviewSlot> slots;
    if (pages.count() == 0) return slots;
    if (!s.multiPage) {
        slots.push_back({s.firstPage, std::max((vw - pw) / 2 - kPreviewShadow / 2, 0),
                         std::max((vh - ph) / 2 - kPreviewShadow / 2, 0)});
        return slots;
    }
    const std::int32_t columns = Preview_Facing(s) ? 2 : s.gridColumns;
    const std::int32_t rows = Preview_Facing(s) ? 1 : s.gridRows;
    // Counts a gap for each column, the last included, so a grid that fits has one gap more at its
    // right than at its left. One that is too wide starts at 0.
    const std::int32_t x0 = std::max((vw - (gap + pw) * columns) / 2, 0);
    const std::int32_t y0 = std::max((vh - (gap + ph) * rows) / 2, 0);
    if (Preview_Facing(s)) {
        const PreviewPages::Slots spread = pages.slotsOf(pages.spreadStart(s.firstPage));
        // Both slots go in even when one is empty, so callers get the place of each side and a
        // lone page stays on its own side.
        slots.push_back({spread.left, x0, y0});
        slots.push_back({spread.right, x0 + gap + pw, y0});
        return slots;
    }
    const std::int32_t start = Preview_ScreenStart(s, pages, s.firstPage);
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c) {
            const std::int32_t page = start + c + columns * r;
            // Pages run row by row, so the first index past the end means the remaining cells are
            // empty too; the last screen may answer fewer slots than the grid has cells.
            if (page > pages.last()) return slots;
            slots.push_back({page, x0 + c * (gap + pw), y0 + r * (gap + ph)});
        }
    return slots;
}

PreviewSlot Preview_ZoomSlot(const PreviewState& s, std::int32_t vw, std::int32_t vh,
                             std::int32_t pw, std::int32_t ph, std::int32_t gap) {
    return {s.firstPage, vw > pw ? (vw - pw) / 2 : gap, vh > ph ? (vh - ph) / 2 : gap};
}

PaperPlacement Preview_PaperSlot(const PreviewState& s, const PreviewPages& pages, std::int32_t vw,
                                 std::int32_t vh, std::int32_t pw, std::int32_t ph,
                                 bool cropMarks) {
    const std::int32_t paperW = s.paperWidth > 0 ? s.paperWidth : pw;
    const std::int32_t paperH = s.paperHeight > 0 ? s.paperHeight : ph;
    PaperPlacement out;
    out.paperX = (vw - std::max(paperW, pw)) / 2;
    out.paperY = (vh - std::max(paperH, ph)) / 2;
    out.page = {s.firstPage, out.paperX, out.paperY};
    // Without crop marks the page shares the paper's top left corner. With them, an even page
    // 15300 wide on paper 17000 wide moves right by 1700.
    if (cropMarks) {
        // Odd pages lie at the paper's left edge, even ones at its right,
        // as crop marks print them; centred down.
        if (pages.numberOf(s.firstPage) % 2 == 0 && paperW > pw) out.page.x += paperW - pw;
        if (paperH > ph) out.page.y += (paperH - ph) / 2;
    }
    return out;
}

std::int32_t Preview_HitSlots(std::span<const PreviewSlot> slots, std::int32_t pw, std::int32_t ph,
                              std::int32_t x, std::int32_t y) {
    for (const PreviewSlot& slot : slots)
        if (slot.page >= 0 && x >= slot.x && x < slot.x + pw && y >= slot.y && y < slot.y + ph)
            return slot.page;
    return -1;
}

// --- Scroll bars
// ----------------------------------------------------------------------------------

PreviewBars Preview_BarsFor(const PreviewState& s, const PreviewPages& pages, std::int32_t vw,
                            std::int32_t vh, std::int32_t pw, std::int32_t ph, std::int32_t gap10) {
    PreviewBars bars;
    bars.horizontal = {0, 1, 0};
    const std::int32_t last = pages.last();
    if (s.multiPage && Preview_Facing(s)) {
        // The bar counts spreads. Its page size of 1 lets the thumb reach the maximum itself, so
        // that is the last index and not the count.
        bars.vertical = {pages.spreadCount() - 1, 1,
                         pages.spreadIndexOf(pages.spreadStart(s.firstPage))};
    } else if (s.multiPage) {
        const std::int32_t n = std::max<std::int32_t>(Preview_ScreenSize(s), 1);
        // One screen holds every page: nothing to scroll.
        if (n > last)
            bars.vertical = {0, 1, 0};
        else
            bars.vertical = {last / n, 1, s.firstPage / n};
    } else if (s.zoom <= kPreviewZoomMin || s.paperView) {
        bars.vertical = {last, 1, last > 0 ? s.firstPage : 0};
    } else {
        const std::int32_t pitch = Preview_ZoomPitch(ph, gap10);
        const std::int32_t across = pw + gap10 + kPreviewShadow;
        if (vw < across) {
            bars.horizontal = {across, vw, 0};
        } else {
            bars.resetHorizontal = true;
        }
        if (vh >= pitch) {
            bars.vertical = {0, 1, 0};
            bars.resetVertical = true;
        } else {
            // Here the bar counts units. The position is worked out from the first page, not from
            // scrollPos: page 3 at a pitch of 20000 stands at 60000. The products are 64-bit
            // because a long document's stack can outgrow 32 bits.
            bars.vertical = {std::int64_t{last + 1} * pitch, vh, std::int64_t{s.firstPage} * pitch};
        }
    }
    return bars;
}

namespace {

// Answers the position a scroll code asks for, without limits: each caller clamps it to its own
// range. A code not listed keeps the current position.
std::int64_t target(std::int64_t current, int code, std::int64_t thumb, std::int64_t line,
                    std::int64_t page, std::int64_t maximum) {
    switch (code) {
        case SB_LINEUP:
            return current - line;
        case SB_LINEDOWN:
            return current + line;
        case SB_PAGEUP:
            return current - page;
        case SB_PAGEDOWN:
            return current + page;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            return thumb;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return maximum;
        default:
            return current;
    }
}

}  // namespace

bool Preview_ScrollScreens(PreviewState& s, const PreviewPages& pages, int code,
                           std::int64_t thumb) {
    const std::int32_t oldStart = Preview_ScreenStart(s, pages, s.firstPage);
    if (Preview_Facing(s)) {
        const std::int32_t count = pages.spreadCount();
        // Positions are spread indexes here. The upper bound is kept from falling below 0, as
        // std::clamp requires, since an empty document has count - 1 = -1.
        const std::int64_t k = std::clamp<std::int64_t>(
            target(pages.spreadIndexOf(oldStart), code, thumb, 1, 1, count - 1), 0,
            std::max(count - 1, 0));
        const std::int32_t start = pages.spreadAt(static_cast<std::int32_t>(k));
        if (start == oldStart) return false;
        s.firstPage = s.currentPage = start;
        return true;
    }
    const std::int32_t n = std::max<std::int32_t>(Preview_ScreenSize(s), 1);
    const std::int32_t screens = pages.last() / n;
    const std::int64_t screen =
        std::clamp<std::int64_t>(target(oldStart / n, code, thumb, 1, 1, screens), 0, screens);
    const std::int32_t start = static_cast<std::int32_t>(screen) * n;
    if (start == oldStart) return false;
    // The current page keeps its place on the screen.
    s.currentPage = std::min(start + (s.currentPage - oldStart), pages.last());
    if (!s.multiPage) s.currentPage = start;
    s.firstPage = start;
    return true;
}

std::int64_t Preview_ScrollZoomed(PreviewState& s, const PreviewPages& pages, int code,
                                  std::int64_t thumb, int repeat, std::int32_t viewHeight,
                                  std::int32_t pitch) {
    // Ten pages at a pitch of 20000 make a stack of 200000; a view 15000 high then stops at
    // 185000, where the stack's end meets the view's bottom.
    const std::int64_t stack = std::int64_t{pages.last() + 1} * std::max(pitch, 1);
    const std::int64_t maximum = std::max<std::int64_t>(stack - viewHeight, 0);
    const std::int64_t line = std::int64_t{kPreviewLine} * std::max(repeat, 1);
    const std::int64_t pos = std::clamp<std::int64_t>(
        target(s.scrollPos, code, thumb, line, viewHeight, maximum), 0, maximum);
    s.scrollPos = static_cast<std::int32_t>(pos);
    // The first page is the one whose stretch of the stack holds the view's top edge: position
    // 45000 at a pitch of 20000 gives page 2.
    s.firstPage = s.currentPage =
        static_cast<std::int32_t>(std::min<std::int64_t>(pos / std::max(pitch, 1), pages.last()));
    return pos;
}

std::int64_t Preview_ScrollAcross(std::int64_t position, int code, std::int64_t thumb,
                                  std::int64_t range, std::int32_t viewWidth) {
    // The extra 1 matches the highest position a Windows scroll bar reaches for this range and
    // page size: range 16000 with a view of 10000 gives 6001. A range below the view's width gives
    // 0.
    const std::int64_t maximum = std::max<std::int64_t>(range - viewWidth + 1, 0);
    return std::clamp<std::int64_t>(target(position, code, thumb, kPreviewLine, viewWidth, maximum),
                                    0, maximum);
}
