// The hot-key capture control.
#include "commands/hot_key_control.h"

#include <memory>
#include <string>

#include "commands/key_names.h"
#include "platform/input/ime.h"
#include "platform/input/key_codes.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keys.h"
#include "platform/ui/messages.h"

namespace {

// Captures a shortcut of one or two strokes in a child window that draws itself. Each window owns
// a heap-allocated HotKeyState, made on WM_CREATE, freed on WM_NCDESTROY and reached through the
// window's extra bytes. A key-down goes through strokeOf to keyDown, which takes the stroke,
// ignores it or beeps; a change rebuilds the shown text and tells the parent. Painting only reads
// that state, and the owner can read or replace the strokes by message.
constexpr int kTextInset = 4;
constexpr int kMaxStrokes = 2;

struct HotKeyState {
    WPARAM mode = 0;
    int count = 0;                // complete strokes
    std::uint32_t keys[2] = {};   // the strokes; keys[count] may hold a pending one
    std::string shown;            // the text shown
    bool focus = false;
    int beeps = 0;
};

// The extra bytes read 0 until WM_CREATE stores the pointer, so the result is null before that and
// again after WM_NCDESTROY. The window must be of this class, since the value is cast as it
// stands.
HotKeyState* stateOf(HWND h) {
    return reinterpret_cast<HotKeyState*>(GetWindowLongPtr(h, 0));
}

int maxStrokes(const HotKeyState& s) {
    return (s.mode & kHotKeyOneStroke) ? 1 : kMaxStrokes;
}

void beep(HotKeyState* s) {
    ++s->beeps;
    MessageBeep(0);
}

// Packs the control's id into the low word and the code into the high one: id 100 with code 5
// gives 0x00050064. SendMessage returns only when the parent has handled it, so the state must be
// up to date before the call.
void notify(HWND h, WORD code) {
    HWND parent = GetParent(h);
    if (IsWindow(parent))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(h)), code),
                    reinterpret_cast<LPARAM>(h));
}

// Has to follow each change of count or keys, because painting uses the stored text and does not
// format the strokes itself.
void redraw(HWND h, HotKeyState* s) {
    s->shown = s->count == 0 ? std::string()
                             : HotKey_FormatKeyPair(s->keys[0], s->count > 1 ? s->keys[1] : 0);
    InvalidateRect(h, nullptr, TRUE);
}

void paint(HWND h, HotKeyState* s) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    UiCanvas canvas(h);
    const bool enabled = IsWindowEnabled(h) != 0;
    canvas.fill(r, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    // A sunken two-pixel frame.
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int i = 0; i < 2; ++i) {
        canvas.line(r.left + i, r.top + i, r.right - i, r.top + i, dark);
        canvas.line(r.left + i, r.top + i, r.left + i, r.bottom - i, dark);
        canvas.line(r.left + i, r.bottom - 1 - i, r.right - i, r.bottom - 1 - i, light);
        canvas.line(r.right - 1 - i, r.top + i, r.right - 1 - i, r.bottom - i, light);
    }
    // The inset of 4 leaves two pixels between the frame and the text: in a client 100 wide the
    // text runs from 4 to 96.
    const RECT box{r.left + kTextInset, r.top + kTextInset, r.right - kTextInset,
                   r.bottom - kTextInset};
    canvas.text(box, s->shown, UiAlign::Left, false,
                GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
    // A two-pixel bar one pixel after the text serves as the caret, so a focus change must
    // invalidate the window.
    if (s->focus) {
        const int x = box.left + Ui_TextWidth(s->shown) + 1;
        canvas.fill({x, box.top, x + 2, box.bottom}, GetSysColor(COLOR_WINDOWTEXT));
    }
}

// The code of a key-down as a stroke, and whether it is a shortcut stroke
// (a key, or a character typed with Ctrl or Alt) rather than a typed
// character; 0 for a lone modifier.
std::uint32_t strokeOf(WPARAM vkey, LPARAM keyData, bool* shortcut) {
    const int mode = L20_ImeDefaultMode(2, kImeModeEnglish);
    int kind = 0;
    int code = 0;
    int more = 0;
    std::uint32_t stroke = 0;
    *shortcut = false;
    do {
        // One key event may yield several codes. The last non-zero one wins, and shortcut is set
        // along with it so that both describe the same code.
        L20_ImeProcessKey(static_cast<std::uint32_t>(vkey), keyData, mode, &kind, &code, &more);
        if (code != 0) {
            stroke = static_cast<std::uint32_t>(code);
            *shortcut = kind == kImeKeyCode;
        }
    } while (more);
    return stroke;
}

void keyDown(HWND h, HotKeyState* s, WPARAM vkey, LPARAM keyData) {
    const bool modifiers = (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000) ||
                           (GetKeyState(VK_SHIFT) & 0x8000);
    // Backspace with Ctrl, Alt or Shift held is not an undo and goes on to be captured like other
    // keys.
    if (vkey == VK_BACK && !modifiers) {
        if (s->count == 0) return;
        --s->count;
        s->keys[s->count] = 0;
        if (s->count == 0) s->keys[1] = 0;
        redraw(h, s);
        notify(h, kHotKeyChanged);
        return;
    }
    if (vkey == VK_SPACE) return;
    bool shortcut = false;
    const std::uint32_t code = strokeOf(vkey, keyData, &shortcut);
    if (code == 0) return;  // a modifier alone makes no stroke
    if (s->count >= maxStrokes(*s)) {
        beep(s);
        return;
    }
    // Only the first stroke is held to this rule: after Ctrl+K a plain D is taken as the second
    // even without kHotKeyPlainFirst.
    if (s->count == 0 && !shortcut && !(s->mode & kHotKeyPlainFirst)) {
        beep(s);
        return;
    }
    const std::uint32_t key = HotKey_NormaliseKey(code);
    if (HotKey_KeyName(key).empty()) {
        beep(s);
        return;
    }
    s->keys[s->count] = key;
    ++s->count;
    redraw(h, s);
    notify(h, kHotKeyChanged);
}

LRESULT hotKeyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    HotKeyState* s = stateOf(h);
    switch (m) {
        case WM_CREATE:
            SetWindowLongPtr(h, 0, reinterpret_cast<LONG_PTR>(new HotKeyState));
            return 0;
        case WM_NCDESTROY:
            delete s;
            // Cleared so that a later message finds no state instead of the deleted one.
            SetWindowLongPtr(h, 0, 0);
            return DefWindowProc(h, m, w, l);
        default:
            break;
    }
    if (!s) return DefWindowProc(h, m, w, l);
    switch (m) {
        case WM_GETDLGCODE:
            // Claims the keys a dialog would otherwise use to move between its controls.
            return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (w == VK_TAB &&
                SendMessage(GetParent(h), kHotKeyTabDown, w, l) == kHotKeyHandled)
                return 0;
            keyDown(h, s, w, l);
            // DefWindowProc is left out on purpose of capture: given Alt combinations, it would
            // open menus or close the window.
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (w == VK_TAB) SendMessage(GetParent(h), kHotKeyTabUp, w, l);
            return 0;
        case WM_CHAR:
        case WM_SYSCHAR:
            return 0;  // the key-down captured it
        case WM_LBUTTONDOWN:
            SetFocus(h);
            return 0;
        case WM_SETFOCUS:
            s->focus = true;
            InvalidateRect(h, nullptr, TRUE);
            notify(h, kHotKeyFocusIn);
            SendMessage(GetParent(h), kHotKeyOwnerFocusIn, static_cast<WPARAM>(GetDlgCtrlID(h)), 0);
            return 0;
        case WM_KILLFOCUS:
            s->focus = false;
            InvalidateRect(h, nullptr, TRUE);
            notify(h, kHotKeyFocusOut);
            SendMessage(GetParent(h), kHotKeyOwnerFocusOut, static_cast<WPARAM>(GetDlgCtrlID(h)),
                        0);
            return 0;
        case WM_ENABLE:
            InvalidateRect(h, nullptr, TRUE);
            return 0;
        case WM_PAINT:
            paint(h, s);
            return 0;
        case kHotKeyGet: {
            auto* r = reinterpret_cast<HotKeyRecord*>(l);
            if (r) *r = {s->count, s->count > 0 ? s->keys[0] : 0, s->count > 1 ? s->keys[1] : 0};
            return s->count;
        }
        case kHotKeySet: {
            const auto* r = reinterpret_cast<const HotKeyRecord*>(l);
            // Refused before anything changes: in one-stroke mode a count of 2 answers -1 and the
            // old strokes stay. Unlike a key press, a successful set sends the parent no change
            // notification.
            if (!r || r->count < 0 || r->count > maxStrokes(*s)) return -1;
            s->count = r->count;
            s->keys[0] = r->count > 0 ? r->first : 0;
            s->keys[1] = r->count > 1 ? r->second : 0;
            redraw(h, s);
            return s->count;
        }
        case kHotKeySetMode:
            // Strokes already held are not cut to the new limit, so the mode should be set before
            // the record.
            s->mode = w;
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
    }
}

}  // namespace

int HotKey_RegisterClass(HINSTANCE instance) {
    WNDCLASS existing;
    if (GetClassInfo(instance, kHotKeyClass, &existing)) return 1;
    WNDCLASS wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = hotKeyProc;
    // Room for the HotKeyState pointer that stateOf reads at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.cursor = IDC_ARROW;
    wc.background = GetSysColor(COLOR_BTNFACE);
    wc.lpszClassName = kHotKeyClass;
    return RegisterClass(&wc) != 0 ? 1 : 0;
}

void HotKey_UnregisterClass(HINSTANCE instance) {
    UnregisterClass(kHotKeyClass, instance);
}

std::string HotKey_ShownText(HWND control) {
    const HotKeyState* s = IsWindow(control) ? stateOf(control) : nullptr;
    return s ? s->shown : std::string();
}

int HotKey_BeepCount(HWND control) {
    const HotKeyState* s = IsWindow(control) ? stateOf(control) : nullptr;
    return s ? s->beeps : 0;
}
