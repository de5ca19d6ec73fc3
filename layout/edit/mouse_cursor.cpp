// The mouse cursor for the pointer's place: text, the selection bar,
// cell borders, objects, a drag's drop place, the auto-scroll directions.
#include <array>
#include <cstdlib>

#include "layout/edit/block.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/pointing_mode.h"
#include "layout/edit/mouse_modes.h"
#include "layout/edit/object_track_link.h"
#include "layout/edit/status_line.h"
#include "layout/text/objects_link.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/text_edit.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/keys.h"

namespace {

// Cursor identifiers by kind; the second set while the document is read-only.
constexpr std::array<int, kCursorKinds> kCursorNames = {
    IDC_IBEAM, 104, 105, 106, IDC_ARROW, 107, IDC_WAIT, 108, 109, 110, 111, 112, 113, 114, 115, 116,
    117,       118, 119, 120, 121,       122, 124,      125, 126, 127, 128, 131, 132, 133, 123};
// A 0 becomes the arrow in show, so borders, cell selection and moving objects have no cursor of
// their own here, while the selection bar, drop and hyperlink cursors stay.
constexpr std::array<int, kCursorKinds> kReadOnlyCursorNames = {
    IDC_ARROW, 0, 0, 0, IDC_ARROW, 107, IDC_WAIT, 0, 0, 0, 0, 0, 0, 114, 115, 116,
    117,       0, 0, 0, 0,         0,   0,        0, 0, 0, 0, 0, 0, 0,   0};
// The auto-scroll cursors: the centre, vertical, horizontal, then the
// eight directions clockwise from up.
constexpr std::array<int, 11> kAutoScrollCursorNames = {134, 136, 135, 137, 138, 139,
                                                        140, 141, 142, 143, 144};

// The last kind passed to Mouse_SetCursorByIndex, -1 before the first. Auto-scroll and
// pointing-mode cursors bypass it, so it may differ from what is on the screen; a forced call sets
// the cursor regardless.
int g_shown = -1;

bool readOnly() {
    return g_view && (g_view->displayFlags & 0x01) != 0;
}

void show(int name) {
    SetCursor(LoadCursor(nullptr, name ? name : IDC_ARROW));
}

bool insideBlock(const HitInfo& hit) {
    if (!Block_HasTextBlock() || !hit.pos.para) return false;
    const BlockState& b = *g_block;
    // Only a linear block counts. Its start is inside and its end is not, and the hit must be
    // exact, so a point that merely resolves to a nearby text position is not inside.
    if ((b.mode & kBlockKindMask) != kBlockLinear) return false;
    return Text_ComparePosRec(b.start, hit.pos) <= 0 && Text_ComparePosRec(hit.pos, b.end) < 0 &&
           hit.exact;
}

int kindForHit(const HitInfo& hit, int keys) {
    // A link that a click would follow comes before whatever kind of thing was hit.
    if (Mouse_ClickFollowsLink(hit, keys)) return kCursorHyperlink;
    switch (hit.kind) {
        case kHitBody:
        case kHitInner:
        case kHitColumnGap:
            if (insideBlock(hit)) return kCursorArrow;
            return Mouse_InSelectionBar(hit) ? kCursorSelectionBar : kCursorText;
        case kHitMargin:
        case kHitOutside:
            return hit.side == 0 ? kCursorSelectionBar : kCursorArrow;
        case kHitHeader:
        case kHitFooter:
        case kHitNone:
            return kCursorArrow;
        case kHitTable:
        case kHitTextBox:
        case kHitButton:
            // Alt is tested before the part, so it shows the box cursor even over borders and
            // text.
            if (keys & kMouseAlt) return kCursorBoxSelected;
            if (hit.part == kPartBorder)
                return hit.side == 0 ? kCursorVertBorder : kCursorHorzBorder;
            if (hit.part == kPartContent || hit.part == kPartCellMargin) {
                if (keys & kMouseCtrl) return kCursorCellSelect;
                // Side 0 of a cell margin is its left or right; above and below the text the text
                // cursor stays.
                if (hit.part == kPartCellMargin && hit.side == 0) return kCursorSelectionBar;
                return kCursorText;
            }
            return kCursorArrow;
        default:
            // Pictures, drawings, line objects and the remaining boxes.
            return (keys & kMouseAlt) ? kCursorMove : kCursorArrow;
    }
}

// The table pen and eraser show wherever the pointer is, but for the pen
// over a cell's border or margin, where its line runs along the edge.
int tableToolKind(const HitInfo& hit, int kind) {
    // 0 means no tool and keeps the kind found from the hit; 2 is the eraser, any other value the
    // pen.
    const int tool = g_layoutObjects->tableDrawMode();
    if (tool == 0) return kind;
    if (tool == 2) return kCursorTableEraser;
    if (hit.kind == kHitTable && (hit.part == kPartBorder || hit.part == kPartCellMargin))
        return kCursorBoxSelected;
    return kCursorTablePen;
}

// The auto-scroll cursor for a pointer offset from the marker's centre.
int autoScrollIndex(std::int32_t dx, std::int32_t dy, int directions) {
    constexpr int kMarkerRadius = 12;
    // Within 12 pixels of the centre both ways the marker's own cursor shows: 1 when only vertical
    // scrolling is allowed, 2 when only horizontal, 0 for both.
    if (std::abs(dx) <= kMarkerRadius && std::abs(dy) <= kMarkerRadius)
        return directions == 1 ? 1 : directions == 2 ? 2 : 0;
    if (directions == 1) return dy < 0 ? 3 : 7;
    if (directions == 2) return dx < 0 ? 9 : 5;
    // The slope picks one of eight directions, and y grows downwards. An offset of (10, -60) has
    // slope 6 and gives 3, up; (20, -60) has slope 3 and gives 4, up and right; (60, 10) has slope
    // 0.17 and gives 5, right. Testing ax for 0 first avoids dividing by it.
    const double ax = std::abs(dx), ay = std::abs(dy);
    if (ax == 0 || ay / ax > 3.73) return dy < 0 ? 3 : 7;
    if (ay / ax > 0.25) {
        if (dy < 0) return dx > 0 ? 4 : 10;
        return dx > 0 ? 6 : 8;
    }
    return dx < 0 ? 9 : 5;
}

}  // namespace

int Mouse_CursorName(int kind, bool isReadOnly) {
    // A kind outside the tables answers 0, which show turns into the arrow.
    if (kind < 0 || kind >= kCursorKinds) return 0;
    return isReadOnly ? kReadOnlyCursorNames[static_cast<std::size_t>(kind)]
                      : kCursorNames[static_cast<std::size_t>(kind)];
}

void Mouse_SetCursorByIndex(int kind) {
    g_shown = kind;
    show(Mouse_CursorName(kind, readOnly()));
}

int Mouse_CursorShown() {
    return g_shown;
}

void Mouse_SetCursorForHit(std::int32_t x, std::int32_t y, int keys, int force, int needButtonsUp) {
    if (!g_curDoc || !g_screen) return;
    // In autoScrollMode the bit 0x8000 says that auto-scroll runs, bits 8 and 9 hold the allowed
    // directions and the low byte the index of the cursor shown.
    if (g_screen->autoScrollMode & 0x8000) {
        POINT now{};
        GetCursorPos(&now);
        const auto hwnd = static_cast<HWND>(g_screen->window);
        if (hwnd) ScreenToClient(hwnd, &now);
        std::int32_t cx = 0, cy = 0;
        Mouse_LastDownPointDoc(&cx, &cy);
        HDC dc = static_cast<HDC>(g_screen->surface);
        // The centre is the last press in document units; it is converted because the pointer and
        // the 12 pixel zone are in pixels.
        const std::int32_t px = dc ? L20_DcLogToPixX(dc, cx) : cx;
        const std::int32_t py = dc ? L20_DcLogToPixY(dc, cy) : cy;
        const int index =
            autoScrollIndex(now.x - px, now.y - py, (g_screen->autoScrollMode >> 8) & 3);
        if (force || (g_screen->autoScrollMode & 0xFF) != index) {
            // Only the low byte is replaced, so the running bit and the directions survive.
            g_screen->autoScrollMode =
                static_cast<std::uint16_t>((g_screen->autoScrollMode & 0xFF00) | index);
            show(kAutoScrollCursorNames[static_cast<std::size_t>(index)]);
        }
        return;
    }
    // A point outside the visible part of the document leaves the cursor as it is.
    if (x < g_view->scrollX || y < g_view->scrollY || x >= g_view->scrollX + g_screen->width ||
        y >= g_view->scrollY + g_screen->height)
        return;
    // A running drag decides first, then an object being tracked, and only then a hit test. The
    // cheaper answers thus spare the hit test.
    const int drag = Mouse_DragState();
    int kind = kCursorArrow;
    if (drag != 0) {
        if (drag == 1)
            kind = kCursorArrow;
        else if (drag == 3)
            kind = kCursorNoDrop;
        else
            kind = (keys & kMouseCtrl) ? kCursorDropCopy : kCursorDropMove;
    } else if (const int tracked = g_objectTracking->cursorAt(x, y, keys); tracked >= 0) {
        kind = tracked;
    } else {
        // Callers that pass needButtonsUp leave the cursor to the mode holding the button.
        if (needButtonsUp && Mouse_ModeActive()) return;
        HitInfo hit;
        Hit_Test(&hit, x, y, 0, 0);
        kind = kindForHit(hit, keys);
        // Applied last, so an active table tool replaces even the hyperlink cursor.
        kind = tableToolKind(hit, kind);
    }
    if (force || kind != g_shown) Mouse_SetCursorByIndex(kind);
}

void Mouse_UpdateCursor() {
    if (!g_curDoc || !g_screen || !g_screen->window) return;
    // A script's pointing mode shows its own cursor everywhere.
    if (HCURSOR pointing = Mouse_PointingCursor()) {
        SetCursor(pointing);
        return;
    }
    const auto hwnd = static_cast<HWND>(g_screen->window);
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    const bool inside = p.x >= rc.left && p.x < rc.right && p.y >= rc.top && p.y < rc.bottom;
    // Outside the client area the cursor is not this window's to set, except during auto-scroll,
    // which follows the pointer anywhere.
    if (!inside && !(g_screen->autoScrollMode & 0x8000)) return;
    HDC dc = static_cast<HDC>(g_screen->surface);
    const std::int32_t x = dc ? L20_DcPixToLogX(dc, p.x) : p.x;
    const std::int32_t y = dc ? L20_DcPixToLogY(dc, p.y) : p.y;
    int keys = 0;
    // GetKeyState is negative while the key is down.
    if (GetKeyState(VK_SHIFT) < 0) keys |= kMouseShift;
    if (GetKeyState(VK_CONTROL) < 0) keys |= kMouseCtrl;
    if (GetKeyState(VK_MENU) < 0) keys |= kMouseAlt;
    // Forced, so the cursor is set again even when its kind has not changed, for instance after a
    // pointing mode's cursor.
    Mouse_SetCursorForHit(x, y, keys, 1, 0);
}
