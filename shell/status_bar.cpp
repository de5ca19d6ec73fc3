#include "shell/status_bar.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "layout/edit/status_line.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/busy_panel.h"
#include "platform/ui/canvas.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/shell_basics.h"

namespace {

// The panes: width in pixels, how the text stands in it, and the command
// a double click runs (input method, go to, ruler set-up, insert or
// overwrite, save, leave the inner text, edit the control).
struct PaneSpec {
    int width;
    UiAlign align;
    int command;
};
constexpr std::array<PaneSpec, kStatusPanes> kPaneSpecs = {{
    {110, UiAlign::Left, 12100},
    {84, UiAlign::Right, 11075},   // "p.431, col 3" in the interface font
    {120, UiAlign::Right, 17122},  // two places of three digits in the interface font
    {35, UiAlign::Centre, 18001},
    {15, UiAlign::Centre, 10030},
    {80, UiAlign::Right, 18000},
    {84, UiAlign::Right, 3075},  // what the caret's and page's places took: the scroll bar stays
}};
constexpr int kPaneGap = 3;
// The size grip's corner.
constexpr int kGripSize = 18;
// A text that begins with this byte is drawn bold, without it.
constexpr char kBoldMark = '\x0B';
// The status message is cut to this many units.
constexpr std::size_t kMessageUnits = 120;
// The bar's record lives in window long 8 (long 0 holds the window's).
constexpr int kRecordLong = 8;

// What the bar shows: the mode, the message and the pane texts (pane 2 in
// two halves: the second is `half`).
struct Texts {
    std::array<std::string, kStatusPanes> pane;
    std::string half;
    bool operator==(const Texts&) const = default;
};

struct Bar {
    int mode = 0;  // 0 the panes, 1 the message
    HString message;
    Texts texts;
};

Bar* barOf(HWND hwnd) {
    return reinterpret_cast<Bar*>(GetWindowLongPtr(hwnd, kRecordLong));
}

// A field of the record, read no further than its size: a text that fills
// it has no terminator.
template <std::size_t N>
std::string bounded(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

HString boundedMessage(const HChar* message) {
    if (!message) return {};
    std::size_t n = 0;
    while (n < kMessageUnits && message[n] != 0) ++n;
    return HString(message, n);
}

Texts textsOf(const StatusInfo& info) {
    Texts t;
    t.pane = {bounded(info.mode),   bounded(info.page),     bounded(info.vertical),
              bounded(info.insert), bounded(info.modified), bounded(info.area),
              bounded(info.character)};
    t.half = bounded(info.horizontal);
    return t;
}

int paneBottom() {
    return Ui_FontHeight() + 6;
}

COLORREF face() {
    return GetSysColor(COLOR_BTNFACE);
}

// A sunken frame: shadow on the top and left edges, highlight on the
// bottom and right ones.
void sunkenFrame(UiCanvas& c, const RECT& r) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    c.line(r.left, r.top, r.right, r.top, shadow);
    c.line(r.left, r.top, r.left, r.bottom, shadow);
    c.line(r.left, r.bottom - 1, r.right, r.bottom - 1, light);
    c.line(r.right - 1, r.top, r.right - 1, r.bottom, light);
}

// A pane text as the view marks it: bold, and '=' or '@' first: left
// aligned whatever the pane says.
void paneText(UiCanvas& c, const RECT& box, std::string text, UiAlign align) {
    bool bold = false;
    if (!text.empty() && text.front() == kBoldMark) {
        bold = true;
        text.erase(0, 1);
    }
    if (!text.empty() && (text.front() == '=' || text.front() == '@')) align = UiAlign::Left;
    c.text(box, text, align, bold, GetSysColor(COLOR_BTNTEXT));
}

RECT paneFrame(int pane) {
    const StatusPane& p = StatusBar_Panes()[static_cast<std::size_t>(pane)];
    return RECT{p.left, 2, p.right, paneBottom()};
}

// The inside of a pane: filled, then its text (the two halves of pane 2).
void drawPaneInside(UiCanvas& c, int pane, const Texts& t) {
    const RECT frame = paneFrame(pane);
    const RECT inside{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    c.fill(inside, face());
    const UiAlign align = kPaneSpecs[static_cast<std::size_t>(pane)].align;
    const RECT box{inside.left + 2, inside.top, inside.right - 2, inside.bottom};
    if (pane == 2) {
        // The second half takes the room its text needs ("139mm" in the
        // interface font is wider than half the pane), the first the rest.
        const std::string& half = t.half;
        const int needed = Ui_TextWidth(!half.empty() && half.front() == kBoldMark
                                            ? std::string_view(half).substr(1)
                                            : std::string_view(half)) + 2;
        const int width = box.right - box.left;
        const int second = std::clamp(needed, width / 2, width - width / 4);
        const int split = box.right - second;
        paneText(c, RECT{box.left, box.top, split - 4, box.bottom}, t.pane[2], align);
        paneText(c, RECT{split, box.top, box.right, box.bottom}, half, align);
        return;
    }
    paneText(c, box, t.pane[static_cast<std::size_t>(pane)], align);
}

bool windowMaximised(HWND bar) {
    return IsZoomed(GetAncestorTopLevel(bar)) != 0;
}

void drawGrip(UiCanvas& c, HWND bar, int width, int height) {
    if (width < kStatusNarrow) c.fill(RECT{width - 19, height - 19, width, height}, face());
    if (windowMaximised(bar)) return;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int group = 0; group < 4; ++group)
        for (int k = 0; k < 3; ++k) {
            const int d = 17 - 4 * group - k;
            c.line(width - 1, height - d, width - d, height - 1, k == 0 ? light : shadow);
        }
}

void paintAll(HWND hwnd, const Bar& bar) {
    RECT client{};
    GetClientRect(hwnd, &client);
    UiCanvas c(hwnd);
    c.fill(client, face());
    if (bar.mode == 1) {
        const RECT frame{0, 2, StatusBar_Panes()[6].right, paneBottom()};
        sunkenFrame(c, frame);
        c.text(RECT{frame.left + 4, frame.top + 1, frame.right - 4, frame.bottom - 1},
               Code_HStrToUtf8(bar.message), UiAlign::Left, false, GetSysColor(COLOR_BTNTEXT));
    } else {
        for (int pane = 0; pane < kStatusPanes; ++pane) {
            sunkenFrame(c, paneFrame(pane));
            drawPaneInside(c, pane, bar.texts);
        }
    }
    drawGrip(c, hwnd, client.right, client.bottom);
}

// Message 1724: the mode the update leaves, and only what changed drawn.
void update(HWND hwnd, Bar& bar, WPARAM sticky, const StatusInfo& info) {
    const Texts texts = textsOf(info);
    const HString message = boundedMessage(info.message);
    const bool messageChanged = message != bar.message;
    const bool panesChanged = !(texts == bar.texts);
    int mode = bar.mode;
    if (sticky || message.empty())
        mode = sticky ? 1 : 0;
    else if (messageChanged || panesChanged)
        mode = messageChanged ? 1 : 0;
    if (messageChanged) bar.message = message;
    if (mode == bar.mode && mode == 0) {
        UiCanvas c(hwnd);
        for (int pane = 0; pane < kStatusPanes; ++pane) {
            const auto i = static_cast<std::size_t>(pane);
            const bool changed = bar.texts.pane[i] != texts.pane[i] ||
                                 (pane == 2 && bar.texts.half != texts.half);
            if (!changed) continue;
            bar.texts.pane[i] = texts.pane[i];
            if (pane == 2) bar.texts.half = texts.half;
            drawPaneInside(c, pane, bar.texts);
        }
        return;
    }
    bar.texts = texts;
    if (mode == bar.mode && !messageChanged) return;
    bar.mode = mode;
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT area{0, 0, client.right < kStatusNarrow ? client.right : StatusBar_Panes()[6].right,
                    client.bottom};
    InvalidateRect(hwnd, &area, TRUE);
}

bool inGrip(HWND hwnd, POINT p) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return !windowMaximised(hwnd) && p.x >= client.right - kGripSize &&
           p.y >= client.bottom - kGripSize;
}

POINT mouseIn(HWND hwnd) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    return p;
}

void onDoubleClick(const Bar& bar, LPARAM lParam) {
    const int y = GET_Y_LPARAM(lParam);
    if (bar.mode != 0 || y < 2 || y > paneBottom()) return;
    const int pane = StatusBar_PaneAt(GET_X_LPARAM(lParam));
    if (pane < 0) return;
    PostMessage(MainWnd_Frame(), WM_COMMAND,
                static_cast<WPARAM>(kPaneSpecs[static_cast<std::size_t>(pane)].command), 0);
}

LRESULT barProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            SetWindowLongPtr(hwnd, kRecordLong, reinterpret_cast<LONG_PTR>(new Bar));
            return 0;
        case WM_NCDESTROY:
            delete barOf(hwnd);
            SetWindowLongPtr(hwnd, kRecordLong, 0);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            if (Bar* bar = barOf(hwnd)) paintAll(hwnd, *bar);
            return 0;
        }
        case WM_SIZE:
            // The panes keep their places; the grip follows the corner.
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_HSCROLL:
            // The horizontal scroll bar is the bar's child.
            return SendMessage(GetParent(hwnd), message, wParam, lParam);
        case WM_SETCURSOR:
            // The arrow is set again off the grip: a cursor set stays with
            // the window until another is.
            SetCursor(LoadCursor(nullptr, inGrip(hwnd, mouseIn(hwnd)) ? IDC_SIZENWSE : IDC_ARROW));
            return TRUE;
        case WM_LBUTTONDOWN:
            // The size grip: the window manager resizes the window.
            if (inGrip(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
                Ui_BeginSizeDrag(GetAncestorTopLevel(hwnd));
            return 0;
        case WM_LBUTTONDBLCLK:
            if (Bar* bar = barOf(hwnd)) onDoubleClick(*bar, lParam);
            return 0;
        case kMsgStatusPanes:
            if (Bar* bar = barOf(hwnd); bar && lParam)
                update(hwnd, *bar, wParam, *reinterpret_cast<const StatusInfo*>(lParam));
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int g_classUses = 0;

}  // namespace

const std::array<StatusPane, kStatusPanes>& StatusBar_Panes() {
    static const std::array<StatusPane, kStatusPanes> panes = [] {
        std::array<StatusPane, kStatusPanes> out{};
        int x = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = {x, x + kPaneSpecs[i].width, kPaneSpecs[i].command};
            x = out[i].right + kPaneGap;
        }
        return out;
    }();
    return panes;
}

int StatusBar_PaneAt(int x) {
    const auto& panes = StatusBar_Panes();
    for (std::size_t i = 0; i < panes.size(); ++i)
        if (x >= panes[i].left && x < panes[i].right) return static_cast<int>(i);
    return -1;
}

bool StatusBar_Init() {
    WNDCLASS wc;
    if (g_classUses > 0 && GetClassInfo(nullptr, kStatusBarClass, &wc)) {
        ++g_classUses;
        return true;
    }
    wc = WNDCLASS{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &barProc;
    wc.cbWndExtra = 16;
    wc.background = kButtonFace;
    wc.lpszClassName = kStatusBarClass;
    if (!RegisterClass(&wc) && !GetClassInfo(nullptr, kStatusBarClass, &wc)) return false;
    ++g_classUses;
    return true;
}

void StatusBar_UnregisterClass() {
    if (g_classUses > 0 && --g_classUses > 0) return;
    UnregisterClass(kStatusBarClass, nullptr);
}

int StatusBar_Mode(HWND bar) {
    Bar* b = IsWindow(bar) ? barOf(bar) : nullptr;
    return b ? b->mode : 0;
}

std::string StatusBar_Text(HWND bar) {
    Bar* b = IsWindow(bar) ? barOf(bar) : nullptr;
    if (!b) return {};
    if (b->mode == 1) return Code_HStrToUtf8(b->message);
    auto shown = [](const std::string& text) {
        return !text.empty() && text.front() == kBoldMark ? text.substr(1) : text;
    };
    std::string out;
    for (std::size_t i = 0; i < b->texts.pane.size(); ++i) {
        if (i > 0) out += " | ";
        out += shown(b->texts.pane[i]);
        if (i == 2) out += " " + shown(b->texts.half);
    }
    return out;
}

namespace {

// The status line of the current document goes to its window's bar.
class StatusBarDisplay final : public StatusLineDisplay {
  public:
    void show(const StatusInfo& info, int sticky) override {
        DocWndRec* rec = DocWnd_Record(DocWnd_OfDocument(g_curDoc));
        if (rec && rec->statusBar)
            SendMessage(rec->statusBar, kMsgStatusPanes, static_cast<WPARAM>(sticky),
                        reinterpret_cast<LPARAM>(&info));
    }
};

}  // namespace

void StatusBar_InstallEditHook() {
    static StatusBarDisplay display;
    g_statusLineDisplay.install(&display);
}

// ---- The busy panel -----------------------------------------------------------------------

namespace {

constexpr int kTextBusyCancel = RES_TEXT(40304);
// The gauge of 109 pixels, and room for the button beside it.
constexpr int kBusyPanelWidth = 109 + 72;

HWND g_busyPanel = nullptr;

HWND currentBar() {
    DocWndRec* rec = g_curDoc ? DocWnd_Record(DocWnd_OfDocument(g_curDoc)) : nullptr;
    return rec && IsWindow(rec->statusBar) ? rec->statusBar : nullptr;
}

}  // namespace

void StatusBar_ShowBusyPanel(long low, long high) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    StatusBar_HideBusyPanel();
    HWND bar = currentBar();
    if (!bar) return;
    RECT rc{};
    GetClientRect(bar, &rc);
    const RECT place{1, 3, 1 + kBusyPanelWidth, std::max<LONG>(rc.bottom - 1, 4)};
    g_busyPanel = Ui_BusyPanelCreate(bar, place, Model_Text(kTextBusyCancel, "Cancel"));
    StatusBar_SetBusyRange(low, high);
    UpdateWindow(bar);
}

void StatusBar_SetBusyRange(long low, long high) {
    if (g_busyPanel) Ui_BusyPanelSetRange(g_busyPanel, low, high);
}

void StatusBar_SetBusyProgress(long position) {
    if (g_busyPanel) Ui_BusyPanelSetPos(g_busyPanel, position);
}

void StatusBar_HideBusyPanel() {
    if (g_busyPanel) {
        if (IsWindow(g_busyPanel)) DestroyWindow(g_busyPanel);
        g_busyPanel = nullptr;
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
}

void StatusBar_SetBusyCancellable(bool on) {
    if (g_busyPanel) Ui_BusyPanelSetCancellable(g_busyPanel, on);
}

HWND StatusBar_BusyPanel() {
    return g_busyPanel && IsWindow(g_busyPanel) ? g_busyPanel : nullptr;
}

bool StatusBar_BusyCancelled() {
    return StatusBar_BusyPanel() && Ui_BusyPanelCancelled(g_busyPanel);
}
