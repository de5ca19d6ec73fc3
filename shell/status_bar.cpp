#include "shell/status_bar.h"

#include <algorithm>
#include <array>
#include <memory>

#include "layout/edit/status_line.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/busy_panel.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/shell_basics.h"

namespace {

// The panes' texts, kept in the bar's window long 8.
struct Panes {
    std::array<std::string, 6> texts;
    std::string message;
};

Panes* panesOf(HWND bar) {
    return reinterpret_cast<Panes*>(GetWindowLongPtr(bar, 8));
}

// The pane widths in pixels, the message or position pane taking the rest.
constexpr std::array<int, 5> kPaneWidths = {110, 80, 70, 70, 150};

// A pane text that begins with 0x0B is drawn bold, without that byte (the
// insert pane marks line protection so).
constexpr char kBoldMark = '\x0B';

UiTextBox paneBox(RECT box, const std::string& text) {
    if (!text.empty() && text.front() == kBoldMark) return {box, text.substr(1), true, true};
    return {box, text, true};
}

void paint(HWND bar) {
    Panes* panes = panesOf(bar);
    RECT rc{};
    GetClientRect(bar, &rc);
    std::vector<UiTextBox> boxes;
    boxes.push_back({rc, "", false});
    if (panes) {
        int right = rc.right - 2;
        std::vector<UiTextBox> fixed;
        // From the right: the character, the area, modified, insert mode, page.
        const std::array<const std::string*, 5> order = {&panes->texts[5], &panes->texts[4],
                                                         &panes->texts[3], &panes->texts[2],
                                                         &panes->texts[1]};
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int w = kPaneWidths[i];
            if (right - w < rc.left + 120) break;
            fixed.push_back(paneBox(RECT{right - w, rc.top + 2, right, rc.bottom - 2}, *order[i]));
            right -= w + 2;
        }
        const std::string first = panes->message.empty() ? panes->texts[0] : panes->message;
        boxes.push_back(paneBox(RECT{rc.left + 2, rc.top + 2, right, rc.bottom - 2}, first));
        boxes.insert(boxes.end(), fixed.begin(), fixed.end());
    }
    Ui_DrawTextBoxes(bar, boxes);
}

void show(HWND bar, const StatusInfo& info) {
    Panes* panes = panesOf(bar);
    if (!panes) return;
    panes->texts = {std::string(info.mode) + "  " + info.vertical + "  " + info.horizontal,
                    info.page,
                    info.insert,
                    info.modified,
                    info.area,
                    info.character};
    panes->message = info.message ? Code_HStrToUtf8(HStringView(info.message)) : std::string();
    InvalidateRect(bar, nullptr, FALSE);
}

LRESULT barProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            SetWindowLongPtr(hwnd, 8, reinterpret_cast<LONG_PTR>(new Panes));
            return 0;
        case WM_NCDESTROY:
            delete panesOf(hwnd);
            SetWindowLongPtr(hwnd, 8, 0);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            paint(hwnd);
            return 0;
        }
        case WM_SIZE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case kMsgStatusPanes:
            if (lParam) show(hwnd, *reinterpret_cast<const StatusInfo*>(lParam));
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

bool StatusBar_Init() {
    WNDCLASS wc;
    if (GetClassInfo(nullptr, kStatusBarClass, &wc)) return true;
    wc = WNDCLASS{};
    wc.lpfnWndProc = &barProc;
    wc.cbWndExtra = 16;
    wc.background = kButtonFace;
    wc.lpszClassName = kStatusBarClass;
    return RegisterClass(&wc) != 0;
}

void StatusBar_UnregisterClass() {
    UnregisterClass(kStatusBarClass, nullptr);
}

std::string StatusBar_Text(HWND bar) {
    Panes* panes = IsWindow(bar) ? panesOf(bar) : nullptr;
    if (!panes) return {};
    auto shown = [](const std::string& text) {
        return !text.empty() && text.front() == kBoldMark ? text.substr(1) : text;
    };
    std::string out = shown(panes->message.empty() ? panes->texts[0] : panes->message);
    for (std::size_t i = 1; i < panes->texts.size(); ++i) out += " | " + shown(panes->texts[i]);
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
