/*
 * Implements a child window that shows a colour and lets the user pick another, and a host window
 * that holds a picker within a dialog. Both take over the place and control id of a placeholder,
 * so the dialog goes on addressing them by that id. A press on the button calls an installed
 * opener, and the popup's answer comes back as WM_NOTIFY, is stored and is passed to the parent as
 * WM_COMMAND. The host keeps no state and forwards a few messages to its child. The opener and the
 * maker are globals shared by all dialogs, and must be set before a picker can appear.
 */
#include "dialogs/colour_button.h"

#include <memory>
#include <string>

#include "platform/draw/draw_context.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/messages.h"

namespace {

constexpr const char* kClass = "ColorButton";
constexpr int kNoColourText = RES_TEXT(9812);
// The label is cut to this many bytes, counted in bytes and not in characters.
constexpr std::size_t kNoColourTextBytes = 10;

ColourPopupOpener g_opener = nullptr;
InDialogPickerMaker g_inDialogMaker = nullptr;
constexpr const char* kFrameClass = "PopupFrame";

// One for each button, owned by the window: made at WM_CREATE, deleted at WM_NCDESTROY, its
// address kept in the window's extra bytes.
struct ButtonState {
    COLORREF colour = kColourButtonNone;
    HWND popup = nullptr;  // the picker opened by the last press (it may be gone)
};

// Null for messages that come before WM_CREATE or after the state is deleted, so callers check it
// first.
ButtonState* stateOf(HWND hwnd) {
    return reinterpret_cast<ButtonState*>(GetWindowLongPtr(hwnd, 0));
}

// Draws a swatch, or a button face with text. The text waits until after EndPaint because
// Ui_DrawTextBoxes takes the window and not this paint's context.
void paint(HWND hwnd, const ButtonState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool swatch = s.colour != kColourButtonNone && s.colour != kColourButtonUnknown;
    if (dc) {
        const int w = L20_DcPixToLogW(dc, client.right), h = L20_DcPixToLogH(dc, client.bottom);
        L20_DcFillRect(dc, DcRect{0, 0, w, h}, swatch ? 0x000000 : GetSysColor(COLOR_BTNFACE));
        if (swatch) {
            const int px = L20_DcPixToLogW(dc, 1), py = L20_DcPixToLogH(dc, 1);
            // The black fill above stays visible as a border one pixel wide. At one unit a pixel,
            // a button 40 wide gets a swatch of 38 starting at 1.
            L20_DcFillRect(dc, DcRect{px, py, w - 2 * px, h - 2 * py}, s.colour & 0xFFFFFF);
        }
    }
    EndPaint(hwnd, &ps);
    if (swatch) return;
    std::string text = "?";
    if (s.colour == kColourButtonNone) {
        text = L20_LoadResString(L20_CurrentResModule(), kNoColourText);
        if (text.size() > kNoColourTextBytes) text.resize(kNoColourTextBytes);
    }
    Ui_DrawTextBoxes(hwnd, {{RECT{2, 2, client.right - 2, client.bottom - 2}, text, false, false}});
}

// The user may have closed the picker already, hence IsWindow. The close is posted, so the picker
// can outlive this call for a while; with popup cleared, WM_NOTIFY ignores anything it still
// sends.
void closePopup(ButtonState& s) {
    if (s.popup && IsWindow(s.popup)) PostMessage(s.popup, WM_CLOSE, 0, 0);
    s.popup = nullptr;
}

// Closes the picker of an earlier press first, so a button tracks one at a time. The new one opens
// at the button's lower left corner in screen coordinates and is told the current colour, which
// may be one of the two marker values.
void openPopup(HWND hwnd, ButtonState& s) {
    closePopup(s);
    if (!g_opener) return;
    RECT r{};
    GetWindowRect(hwnd, &r);
    s.popup = g_opener(hwnd, r.left, r.bottom);
    if (s.popup) SendMessage(s.popup, kColourButtonSet, 0, static_cast<LPARAM>(s.colour));
}

LRESULT buttonProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    ButtonState* s = stateOf(hwnd);
    switch (m) {
        case WM_CREATE:
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new ButtonState));
            return 0;
        case WM_NCDESTROY:
            if (s) closePopup(*s);
            delete s;
            // Clears the slot so that a later message finds null and not the deleted state.
            SetWindowLongPtr(hwnd, 0, 0);
            return 0;
        case WM_PAINT:
            if (s) paint(hwnd, *s);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background is erased: paint fills the whole client area itself, and
            // erasing first would only flicker.
            return 1;
        case kColourButtonSet:
            if (s) s->colour = static_cast<COLORREF>(l);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case kColourButtonGet:
            return s ? static_cast<LRESULT>(s->colour) : static_cast<LRESULT>(kColourButtonUnknown);
        case kColourButtonSetUnknown:
            if (s) s->colour = kColourButtonUnknown;
            return 0;
        case WM_LBUTTONDOWN:
            if (s && IsWindowEnabled(hwnd)) openPopup(hwnd, *s);
            return 0;
        case WM_NOTIFY: {
            const auto* note = reinterpret_cast<const PickerNotify*>(l);
            // Only the picker opened last may change the colour; a notice from one already
            // replaced, or with another code, is dropped.
            if (!s || !note || !s->popup || note->window != s->popup || note->code != kPickerChosen) return 0;
            s->colour = static_cast<COLORREF>(note->value);
            InvalidateRect(hwnd, nullptr, FALSE);
            // Sent after the new colour is stored, so the dialog can ask for it with
            // kColourButtonGet while handling this.
            SendMessage(GetParent(hwnd), WM_COMMAND,
                        MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), kColourButtonPicked),
                        reinterpret_cast<LPARAM>(hwnd));
            return 0;
        }
        default:
            return DefWindowProc(hwnd, m, w, l);
    }
}

// The host of a picker inside a dialog: it carries the dialog's control id
// and passes the dialog's messages on to the picker it holds.
LRESULT frameProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case kColourButtonSet:
        case kColourButtonGet:
        case 1130:
        case 1131: {
            // The picker is the host's first child window. Until it has been made there is none,
            // and the answer is 0.
            HWND picker = GetWindow(hwnd, GW_CHILD);
            return picker ? SendMessage(picker, m, w, l) : 0;
        }
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProc(hwnd, m, w, l);
    }
}

bool registerFrame() {
    WNDCLASS existing;
    // Registering a class twice fails, so one that exists already counts as success.
    if (GetClassInfo(nullptr, kFrameClass, &existing)) return true;
    WNDCLASS wc;
    wc.lpfnWndProc = frameProc;
    wc.cursor = IDC_ARROW;
    wc.lpszClassName = kFrameClass;
    return RegisterClass(&wc) != 0;
}

// The placeholder's rectangle in the dialog; the placeholder is hidden and
// gives its id away.
RECT takePlace(HWND d, HWND placeholder) {
    // Only the corner is converted to the dialog's coordinates; the size comes from the screen
    // rectangle. With the dialog's client area starting at x = 250, a placeholder from 300 to 380
    // gives left 50 and right 50 + 80 = 130.
    RECT r{};
    GetWindowRect(placeholder, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(d, &topLeft);
    ShowWindow(placeholder, SW_HIDE);
    // Two controls with one id would leave GetDlgItem free to find the hidden one.
    SetWindowLongPtr(placeholder, GWLP_ID, 0);
    return {topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
}

}  // namespace

int Picker_RegisterColorButton() {
    WNDCLASS existing;
    if (GetClassInfo(nullptr, kClass, &existing)) return 1;
    WNDCLASS wc;
    wc.lpfnWndProc = buttonProc;
    wc.cbWndExtra = sizeof(void*);
    wc.cursor = IDC_ARROW;
    wc.lpszClassName = kClass;
    return RegisterClass(&wc) != 0 ? 1 : 0;
}

// Windows does not remove a class while a window of it exists, so the buttons must be destroyed
// first.
void Picker_UnregisterColorButton() {
    UnregisterClass(kClass, nullptr);
}

HWND Picker_CreateColorButton(HWND d, int placeholderId, COLORREF colour) {
    HWND placeholder = GetDlgItem(d, placeholderId);
    // Checked before takePlace, so that a failure here leaves the placeholder visible and with its
    // id.
    if (!placeholder || !Picker_RegisterColorButton()) return nullptr;
    // The placeholder's id goes to the button: the dialog names it so.
    const RECT r = takePlace(d, placeholder);
    HWND button = CreateWindowEx(0, kClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, r.left, r.top,
                                 static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top), d,
                                 ChildIdMenu(placeholderId), nullptr, nullptr);
    // WM_CREATE has already run and set the colour to none, so the real one is sent afterwards.
    if (button) SendMessage(button, kColourButtonSet, 0, static_cast<LPARAM>(colour));
    return button;
}

void Picker_SetColourPopupOpener(ColourPopupOpener open) {
    g_opener = open;
}

void Picker_SetInDialogMaker(InDialogPickerMaker make) {
    g_inDialogMaker = make;
}

HWND Picker_CreateInDialog(HWND d, int placeholderId, const char* className) {
    HWND placeholder = GetDlgItem(d, placeholderId);
    if (!placeholder || !g_inDialogMaker || !registerFrame()) return nullptr;
    const RECT r = takePlace(d, placeholder);
    HWND host = CreateWindowEx(0, kFrameClass, "", WS_CHILD | WS_VISIBLE, r.left, r.top,
                               static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top), d,
                               ChildIdMenu(placeholderId), nullptr, nullptr);
    if (!host) return nullptr;
    HWND picker = g_inDialogMaker(host, className);
    if (!picker) {
        // An empty host would hold the control id and answer 0 to each forwarded message, so it
        // does not stay.
        DestroyWindow(host);
        return nullptr;
    }
    // The host takes the picker's size: its face is drawn whole.
    RECT face{};
    GetWindowRect(picker, &face);
    // The host was made in the placeholder's size; now it keeps its corner and takes the picker's
    // width and height.
    MoveWindow(host, r.left, r.top, static_cast<int>(face.right - face.left),
               static_cast<int>(face.bottom - face.top), TRUE);
    return host;
}
