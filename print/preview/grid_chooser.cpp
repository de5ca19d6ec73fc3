#include "print/preview/grid_chooser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/draw/draw_context.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kClass = "TBLCellSelect";
constexpr UINT kMsgSetOwner = 2065;  // (command id, window to notify)
constexpr int kPitch = 17;   // pixels from one square to the next
constexpr int kSquare = 15;
constexpr int kCaption = 15;  // the strip above the squares

struct Chooser {
    int maxColumns = 10, maxRows = 5;
    int shownColumns = 5, shownRows = 3;
    int columns = 0, rows = 0;  // chosen so far; 0 none
    bool armed = false;         // a press, a move or a key set the choice
    int id = 0;
    HWND owner = nullptr;
};

Chooser* chooserOf(HWND hwnd) {
    return reinterpret_cast<Chooser*>(GetWindowLongPtr(hwnd, 0));
}

SIZE sizeFor(int columns, int rows) {
    return {kPitch * columns + 2, kPitch * rows + kCaption + 2};
}

// The choice under a client point; (0, 0) above the squares.
POINT cellAt(POINT p) {
    if (p.y < kCaption) return {0, 0};
    return {std::max<LONG>(p.x / kPitch + 1, 1), std::max<LONG>((p.y - kCaption) / kPitch + 1, 1)};
}

void select(HWND hwnd, int columns, int rows) {
    Chooser& c = *chooserOf(hwnd);
    if (columns > c.maxColumns || rows > c.maxRows || columns < 1 || rows < 1) return;
    if (columns == c.columns && rows == c.rows) return;
    c.columns = columns;
    c.rows = rows;
    c.armed = true;
    // The grid grows with the choice, never shrinks.
    if (columns > c.shownColumns || rows > c.shownRows) {
        c.shownColumns = std::max(c.shownColumns, columns);
        c.shownRows = std::max(c.shownRows, rows);
        RECT r{};
        GetWindowRect(hwnd, &r);
        const SIZE size = sizeFor(c.shownColumns, c.shownRows);
        MoveWindow(hwnd, r.left, r.top, size.cx, size.cy, TRUE);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void choose(HWND hwnd) {
    Chooser& c = *chooserOf(hwnd);
    if (c.columns > 0 && c.rows > 0 && IsWindow(c.owner)) {
        PickerNotify note;
        note.window = hwnd;
        note.id = c.id;
        note.code = kPickerChosen;
        note.value = (c.rows << 16) | c.columns;
        SendMessage(c.owner, WM_NOTIFY, static_cast<WPARAM>(c.id), reinterpret_cast<LPARAM>(&note));
    }
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const Chooser& c = *chooserOf(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    if (dc) {
        const auto u = [dc](int px) { return L20_DcPixToLogW(dc, px); };
        L20_DcFillRect(dc, {0, 0, u(client.right), u(client.bottom)}, GetSysColor(COLOR_BTNSHADOW));
        L20_DcSetPen(dc, DcPenStyle::Solid, 0, 0x404040);
        for (int j = 0; j < c.shownRows; ++j)
            for (int i = 0; i < c.shownColumns; ++i) {
                const bool chosen = i < c.columns && j < c.rows;
                L20_DcSetBrush(dc, chosen ? 0xC06020 : 0xFFFFFF);
                L20_DcRectangle(dc, {u(kPitch * i + 1), u(kPitch * j + kCaption + 1), u(kSquare),
                                     u(kSquare)});
            }
    }
    EndPaint(hwnd, &ps);
    const std::string caption = c.columns > 0 ? std::to_string(c.columns) + " x " +
                                                    std::to_string(c.rows)
                                              : std::string();
    Ui_DrawTextBoxes(hwnd, {{RECT{0, 0, client.right, kCaption}, caption, false, false}});
}

void onKey(HWND hwnd, WPARAM key) {
    Chooser* c = chooserOf(hwnd);
    if (!c) return;
    const int columns = std::max(c->columns, 1), rows = std::max(c->rows, 1);
    switch (key) {
        case VK_LEFT:
            select(hwnd, columns - 1, rows);
            break;
        case VK_RIGHT:
            select(hwnd, c->columns == 0 ? 1 : columns + 1, rows);
            break;
        case VK_UP:
            select(hwnd, columns, rows - 1);
            break;
        case VK_DOWN:
            select(hwnd, columns, c->rows == 0 ? 1 : rows + 1);
            break;
        case VK_RETURN:
            choose(hwnd);
            break;
        case VK_ESCAPE:
            DestroyWindow(hwnd);
            break;
        default:
            break;
    }
}

LRESULT proc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    Chooser* c = chooserOf(hwnd);
    switch (m) {
        case WM_CREATE: {
            auto* made = new Chooser;
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(made));
            return 0;
        }
        case WM_NCDESTROY:
            if (GetCapture() == hwnd) ReleaseCapture();
            delete c;
            SetWindowLongPtr(hwnd, 0, 0);
            return 0;
        case kMsgSetOwner:
            if (c) {
                c->id = static_cast<int>(w);
                c->owner = reinterpret_cast<HWND>(l);
            }
            return 0;
        case WM_PAINT:
            if (c) paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEMOVE: {
            if (!c) return 0;
            const POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            RECT client{};
            GetClientRect(hwnd, &client);
            // The mouse is held while it is over the squares and a little
            // beyond their right and bottom edges, so the grid can grow.
            const bool near = p.x >= 0 && p.y >= 0 && p.x < client.right + 8 &&
                              p.y < client.bottom + 8;
            if (near && GetCapture() != hwnd) SetCapture(hwnd);
            if (!near && GetCapture() == hwnd && !(w & MK_LBUTTON)) ReleaseCapture();
            const POINT cell = cellAt(p);
            if (near && cell.x > 0) select(hwnd, cell.x, cell.y);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            RECT client{};
            GetClientRect(hwnd, &client);
            const POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            if (p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom) {
                DestroyWindow(hwnd);
                return 0;
            }
            const POINT cell = cellAt(p);
            if (c && cell.x > 0) {
                c->columns = c->rows = 0;
                select(hwnd, cell.x, cell.y);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            RECT client{};
            GetClientRect(hwnd, &client);
            const POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            const bool inside = p.x >= 0 && p.y >= kCaption && p.x < client.right && p.y < client.bottom;
            // The release of the click that opened the chooser is not a choice.
            if (!c || !c->armed) return 0;
            if (inside)
                choose(hwnd);
            else
                DestroyWindow(hwnd);
            return 0;
        }
        case WM_KEYDOWN:
            onKey(hwnd, w);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(static_cast<std::uint64_t>(w)) == WA_INACTIVE) PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        default:
            return DefWindowProc(hwnd, m, w, l);
    }
}

bool registerClass() {
    WNDCLASS existing;
    if (GetClassInfo(nullptr, kClass, &existing)) return true;
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.cursor = IDC_ARROW;
    wc.lpszClassName = kClass;
    return RegisterClass(&wc) != 0;
}

}  // namespace

HWND Picker_OpenGridChooser(HWND owner, int commandId, int x, int y) {
    if (!registerClass()) return nullptr;
    const SIZE size = sizeFor(5, 3);
    // Kept inside the work area of the owner's screen.
    const RECT area = Ui_WorkAreaAt(owner);
    x = std::clamp<int>(x, area.left, std::max<int>(area.right - size.cx, area.left));
    y = std::clamp<int>(y, area.top, std::max<int>(area.bottom - size.cy, area.top));
    // It never takes the activation: the preview keeps it, and closes the
    // chooser when it loses it.
    // The program's own grid, when it registered the class, takes the
    // preview's limits.
    TableSizeLimits limits{10, 5, 5, 3};
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClass, "", WS_POPUP | WS_BORDER,
                               x, y, size.cx, size.cy, owner, nullptr, nullptr, &limits);
    if (!hwnd) return nullptr;
    SendMessage(hwnd, kMsgSetOwner, static_cast<WPARAM>(commandId),
                reinterpret_cast<LPARAM>(owner));
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    return hwnd;
}

void Picker_GridChooserKey(HWND hwnd, WPARAM key) {
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_KEYDOWN, key, 0);
}
