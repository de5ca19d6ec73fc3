/*
 * Builds a small window class whose state, a Panel, hangs in the window's own extra bytes at
 * offset 0. WM_CREATE allocates the Panel and fills the host widget with a gauge and a button;
 * WM_NCDESTROY frees it. The functions that take a panel handle test IsWindow before they look the
 * Panel up, so a call after destruction does nothing or answers zero or false. The button's
 * handler and the caller's question meet in a single flag.
 */
#include "platform/ui/busy_panel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

namespace {

struct Panel {
    // The host widget owns both children; the QPointers turn null if Qt deletes them first, hence
    // the tests before each use.
    QPointer<QProgressBar> gauge;
    QPointer<QPushButton> cancel;
    // Once set it stays set until the panel is destroyed.
    bool cancelled = false;
};

Panel* panelOf(HWND hwnd) {
    return reinterpret_cast<Panel*>(GetWindowLongPtr(hwnd, 0));
}

// The panel's faces, made on WM_CREATE. The button takes no focus, so that
// the keys stay with the window the user typed in (Esc there stops
// interruptible work through the input-pending test).
void makeFaces(HWND hwnd, Panel& panel) {
    HostWidget* host = Ui_Widget(hwnd);
    if (!host) return;
    host->setImageShown(false);
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    panel.gauge = new QProgressBar(host);
    // A range of 0 to 0 makes Qt show a moving busy gauge until a real range is set.
    panel.gauge->setRange(0, 0);
    panel.gauge->setTextVisible(true);
    panel.gauge->setFocusPolicy(Qt::NoFocus);
    panel.cancel = new QPushButton(host);
    panel.cancel->setFocusPolicy(Qt::NoFocus);
    panel.cancel->setAutoDefault(false);
    layout->addWidget(panel.gauge, 1);
    layout->addWidget(panel.cancel, 0);
    // Only a flag: no window procedure runs from Qt's handlers.
    QObject::connect(panel.cancel.data(), &QPushButton::clicked, panel.cancel.data(), [hwnd] {
        // The handle is captured, not the Panel's address, so the Panel is looked up afresh at
        // each click.
        if (Panel* p = IsWindow(hwnd) ? panelOf(hwnd) : nullptr) p->cancelled = true;
    });
}

LRESULT panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            auto* panel = new Panel;
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(panel));
            makeFaces(hwnd, *panel);
            return 0;
        }
        case WM_NCDESTROY:
            delete panelOf(hwnd);
            // With the slot cleared, a later panelOf answers null instead of a freed address.
            SetWindowLongPtr(hwnd, 0, 0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int clampToInt(long v) {
    // A long can be wider than Qt's int: where it has 64 bits, 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

}  // namespace

HWND Ui_BusyPanelCreate(HWND parent, const RECT& place, const std::string& cancelText) {
    Ui_RegisterBuiltinClass(kBusyPanelClass, panelProc, sizeof(Panel*));
    HWND hwnd = CreateWindowEx(0, kBusyPanelClass, "", WS_CHILD | WS_VISIBLE, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, parent, nullptr,
                               nullptr, nullptr);
    Panel* panel = hwnd ? panelOf(hwnd) : nullptr;
    // The button is missing when makeFaces found no host widget. Destroying the window also frees
    // its Panel, through WM_NCDESTROY.
    if (!panel || !panel->cancel) {
        if (hwnd) DestroyWindow(hwnd);
        return nullptr;
    }
    panel->cancel->setText(QString::fromStdString(cancelText));
    return hwnd;
}

void Ui_BusyPanelSetRange(HWND panel, long low, long high) {
    Panel* p = IsWindow(panel) ? panelOf(panel) : nullptr;
    // A high end below the low one is raised to it, so 10 and 4 give 10 to 10.
    if (p && p->gauge) p->gauge->setRange(clampToInt(low), clampToInt(std::max(low, high)));
}

void Ui_BusyPanelSetPos(HWND panel, long position) {
    Panel* p = IsWindow(panel) ? panelOf(panel) : nullptr;
    // Qt ignores a value outside the range unless the range is 0 to 0, so set the range before the
    // position.
    if (p && p->gauge) p->gauge->setValue(clampToInt(position));
}

long Ui_BusyPanelPos(HWND panel) {
    Panel* p = IsWindow(panel) ? panelOf(panel) : nullptr;
    return p && p->gauge ? p->gauge->value() : 0;
}

void Ui_BusyPanelSetCancellable(HWND panel, bool on) {
    Panel* p = IsWindow(panel) ? panelOf(panel) : nullptr;
    if (p && p->cancel) p->cancel->setEnabled(on);
}

bool Ui_BusyPanelCancelled(HWND panel) {
    Panel* p = IsWindow(panel) ? panelOf(panel) : nullptr;
    return p && p->cancelled;
}
