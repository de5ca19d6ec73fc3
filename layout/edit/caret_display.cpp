/*
 * Draws the caret by inverting a rectangle on the view's surface and erases it by inverting the
 * same rectangle again. Caret_Show works out the rectangle, keeps it in g_idle and inverts it;
 * Caret_Hide undoes the inversion from that kept copy, so it still works after the caret has
 * moved. Caret_Freeze and Caret_Unfreeze keep a count in the same record, and while it is above
 * zero Caret_Show does nothing.
 */
#include "layout/edit/caret_display.h"

#include "layout/edit/caret.h"
#include "layout/edit/mouse.h"
#include "layout/text/char_advance.h"
#include "layout/text/inner_text_link.h"
#include "layout/text/objects_link.h"
#include "layout/text/view_geometry.h"
#include "platform/draw/draw_context.h"
#include "platform/input/ime.h"
#include "platform/ui/window.h"

int g_menuOpen = 0;

namespace {

bool g_caretCreated = false;
constexpr int kFramePixels = 3;

HDC surface() {
    return g_screen ? static_cast<HDC>(g_screen->surface) : nullptr;
}

// Inverting the inside a second time restores it, which leaves a frame three pixels thick.
// cellFlags is read on each call, so the caret has to be hidden before the flags change, or the
// second inversion won't match the first.
void invert(const DcRect& r) {
    HDC dc = surface();
    if (!dc || r.w <= 0 || r.h <= 0) return;
    L20_DcInvertRect(dc, r);
    const std::int32_t frame = Edit_PixelsToUnits(kFramePixels);
    const std::int32_t minimum = Edit_PixelsToUnits(6);
    if (g_block->cellFlags != 0 && r.w > minimum && r.h > minimum)
        L20_DcInvertRect(dc, {r.x + frame, r.y + frame, r.w - 2 * frame, r.h - 2 * frame});
}

bool composing() {
    return L20_ImeTakePending() != 0 || (g_idle->imeComposing && g_idle->imeCompLength == 1);
}

// While cells are marked in a table, the caret stands over the current
// cell, a pixel in from its borders (none where the cell is too small).
bool cellCaretRect(DcRect* r) {
    if (g_edit->textKind != kTextCell || g_edit->mode != 2) return false;
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    if (!g_innerTextView->cellRect(&x, &y, &w, &h)) return false;
    const std::int32_t pixel = Edit_PixelsToUnits(1);
    // With a pixel of 20 units, a cell 1000 wide gives a block from 40 to 980.
    const std::int32_t a = w < 3 * pixel ? 0 : pixel;
    const std::int32_t b = h < 3 * pixel ? 0 : pixel;
    *r = {x + 2 * a, y + 2 * b, w - 3 * a, h - 3 * b};
    return true;
}

// The rectangle of the caret in window (document) units.
DcRect caretRect() {
    if (DcRect cell; cellCaretRect(&cell)) return cell;
    const ViewState& v = *g_view;
    DcRect r{v.caretX, v.caretY, Edit_PixelsToUnits(2), std::max(v.caretHeight, 1)};
    std::int32_t advance = 0;
    const std::int32_t width =
        Layout_CharAdvanceInLine(g_caret->para, g_caret->line, g_caret->index, &advance);
    const bool textBlock = (g_block->mode & kBlockKindMask) != kBlockNone;
    // A text block keeps the thin bar whatever the mode, and so does a place where the character
    // has no width.
    if (!textBlock && width > 0 && (g_edit->mode != 0 || composing())) r.w = width;
    return r;
}

void placeSystemCaret(const DcRect& r) {
    auto* hwnd = static_cast<HWND>(g_screen->window);
    if (!hwnd || !surface()) return;
    g_caretCreated = true;
    RECT rc;
    rc.left = L20_DcLogToPixX(surface(), r.x);
    rc.top = L20_DcLogToPixY(surface(), r.y);
    rc.right = rc.left + L20_DcLogToPixW(surface(), r.w);
    rc.bottom = L20_DcLogToPixY(surface(), r.y + r.h);
    Ui_ImeSetCaretRect(hwnd, rc);
}

}  // namespace

std::int32_t Edit_PixelsToUnits(int pixels) {
    if (HDC dc = surface()) return L20_DcPixToLogW(dc, pixels);
    // Without a surface 96 pixels count as 1800 units, rounded down: 2 pixels give 37.
    return pixels * 1800 / 96;
}

bool Caret_CanShow() {
    if (!g_curDoc || !g_caret->para) return false;
    return g_screen->inputFlag && g_idle->caretHideCount == 0 && !g_idle->blockCursorShown &&
           !g_menuOpen && !Mouse_ModeActive();
}

void Caret_Show() {
    if (!Caret_CanShow()) return;
    // An inversion still on must be undone before the kept rectangle is overwritten below.
    Caret_Hide();
    g_layoutObjects->flushTableLayout();
    // Scrolling can change the caret's place in the view, so the rectangle is taken afterwards.
    Caret_DoScrollIntoView();
    const DcRect r = caretRect();
    g_idle->caretRect[0] = r.x;
    g_idle->caretRect[1] = r.y;
    g_idle->caretRect[2] = r.w;
    g_idle->caretRect[3] = r.h;
    placeSystemCaret(r);
    Caret_ToggleBlockCursor(1);
    g_idle->blockCursorShown = true;
}

IdleState* Caret_Hide() {
    if (!g_curDoc) return nullptr;
    IdleState& idle = *g_idle;
    if (idle.caretHideCount != 0) return &idle;
    g_caretCreated = false;
    Caret_ToggleBlockCursor(0);
    idle.blockCursorShown = false;
    return &idle;
}

void Caret_Freeze() {
    if (!g_curDoc) return;
    // Hiding comes before counting, because Caret_Hide returns early once the count is above zero.
    Caret_Hide();
    ++g_idle->caretHideCount;
}

// Only lowers the count, never below zero; the caret reappears at the next Caret_Show.
void Caret_Unfreeze() {
    if (g_curDoc && g_idle->caretHideCount > 0) --g_idle->caretHideCount;
}

void Caret_ToggleBlockCursor(int on) {
    if (!g_curDoc) return;
    IdleState& idle = *g_idle;
    // A repeated call with the same state would flip the pixels back, so it is dropped.
    if ((on != 0) == idle.blockCursorInverted) return;
    invert({idle.caretRect[0], idle.caretRect[1], idle.caretRect[2], idle.caretRect[3]});
    idle.blockCursorInverted = !idle.blockCursorInverted;
}
