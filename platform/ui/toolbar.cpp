#include "platform/ui/toolbar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

namespace {

struct Toolbar {
    std::vector<ToolButton> buttons;
    std::vector<QPointer<QToolButton>> faces;
    int openDropDown = -1;
};

Toolbar* barOf(HWND hwnd) {
    return IsWindow(hwnd) ? reinterpret_cast<Toolbar*>(GetWindowLongPtr(hwnd, 0)) : nullptr;
}

// The faces take no focus, so that the keys stay with the window the user
// types in; a click only queues a message for the loop.
void makeFaces(HWND hwnd, Toolbar& bar) {
    HostWidget* host = Ui_Widget(hwnd);
    if (!host) return;
    host->setImageShown(false);
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(1);
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        const ToolButton& b = bar.buttons[i];
        auto* face = new QToolButton(host);
        face->setText(QString::fromStdString(b.face));
        face->setToolTip(QString::fromStdString(b.tooltip));
        face->setFocusPolicy(Qt::NoFocus);
        face->setAutoRaise(true);
        face->setMinimumWidth(28);
        if (b.style == kToolButtonDropDown) face->setArrowType(Qt::NoArrow);
        layout->addWidget(face);
        const auto index = static_cast<WPARAM>(i);
        QObject::connect(face, &QToolButton::clicked, face,
                         [hwnd, index] { PostMessage(hwnd, kMsgToolbarClicked, index, 0); });
        bar.faces.emplace_back(face);
    }
    layout->addStretch(1);
}

bool buttonRect(HWND hwnd, const Toolbar& bar, std::size_t index, RECT* out) {
    if (index >= bar.faces.size() || !bar.faces[index]) return false;
    const QRect g = bar.faces[index]->geometry();
    POINT topLeft{g.left(), g.top()};
    POINT bottomRight{g.left() + g.width(), g.top() + g.height()};
    ClientToScreen(hwnd, &topLeft);
    ClientToScreen(hwnd, &bottomRight);
    *out = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return true;
}

void setDown(Toolbar& bar, int index, bool down) {
    if (index < 0 || index >= static_cast<int>(bar.faces.size())) return;
    if (QToolButton* face = bar.faces[static_cast<std::size_t>(index)]) face->setDown(down);
}

void clicked(HWND hwnd, Toolbar& bar, std::size_t index) {
    if (index >= bar.buttons.size()) return;
    const ToolButton button = bar.buttons[index];  // the drop-down may rebuild the bar
    if (button.style != kToolButtonDropDown || !button.dropDown) {
        SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(button.id),
                    reinterpret_cast<LPARAM>(hwnd));
        return;
    }
    RECT r{};
    if (!buttonRect(hwnd, bar, index, &r)) return;
    const int previous = bar.openDropDown;
    bar.openDropDown = static_cast<int>(index);
    if (previous >= 0 && previous != bar.openDropDown) setDown(bar, previous, false);
    setDown(bar, bar.openDropDown, true);
    if (!button.dropDown(hwnd, r.left, r.bottom, button)) {
        if (Toolbar* again = barOf(hwnd)) {
            setDown(*again, again->openDropDown, false);
            again->openDropDown = -1;
        }
    }
}

int indexOfNumber(const Toolbar& bar, int number) {
    for (std::size_t i = 0; i < bar.buttons.size(); ++i)
        if (bar.buttons[i].number == number) return static_cast<int>(i);
    return -1;
}

LRESULT toolbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Toolbar* bar = barOf(hwnd);
    switch (message) {
        case WM_NCDESTROY:
            // A window on its way out no longer counts as one: read the
            // record without asking.
            delete reinterpret_cast<Toolbar*>(GetWindowLongPtr(hwnd, 0));
            SetWindowLongPtr(hwnd, 0, 0);
            return 0;
        case kMsgToolbarClicked:
            if (bar) clicked(hwnd, *bar, static_cast<std::size_t>(wParam));
            return 0;
        case kMsgToolbarButtonRect: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            const int index = bar ? indexOfNumber(*bar, static_cast<int>(wParam)) : -1;
            return out && index >= 0 && buttonRect(hwnd, *bar, static_cast<std::size_t>(index), out)
                       ? 1
                       : 0;
        }
        case kMsgToolbarNotify:
            if (bar && lParam == kToolbarDropDownClosed) {
                setDown(*bar, bar->openDropDown, false);
                bar->openDropDown = -1;
            }
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

HWND Ui_ToolbarCreate(HWND parent, int id, const std::vector<ToolButton>& buttons) {
    Ui_RegisterBuiltinClass(kToolbarClass, toolbarProc, sizeof(Toolbar*));
    HWND hwnd = CreateWindowEx(0, kToolbarClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                               ChildIdMenu(id), nullptr, nullptr);
    if (!hwnd) return nullptr;
    auto* bar = new Toolbar{buttons, {}, -1};
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(bar));
    makeFaces(hwnd, *bar);
    if (bar->faces.size() != buttons.size()) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

int Ui_ToolbarHeight(HWND toolbar) {
    const Toolbar* bar = barOf(toolbar);
    int h = Ui_FontHeight() + 10;
    if (bar)
        for (const auto& face : bar->faces)
            if (face) h = std::max(h, face->sizeHint().height() + 2);
    return h;
}

int Ui_ToolbarButtonCount(HWND toolbar) {
    const Toolbar* bar = barOf(toolbar);
    return bar ? static_cast<int>(bar->buttons.size()) : 0;
}

int Ui_ToolbarOpenDropDown(HWND toolbar) {
    const Toolbar* bar = barOf(toolbar);
    return bar ? bar->openDropDown : -1;
}
