// Scroll bars, and the tab row of a tabbed sheet.
#include <QFrame>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/dialogs/dialog_internal.h"

namespace {

class ScrollBarControl : public Control {
  public:
    explicit ScrollBarControl(HWND hwnd) : Control(hwnd) {
        bar_ = new QScrollBar((style() & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
        bar_->setRange(0, 100);
        QObject::connect(bar_, &QScrollBar::valueChanged, bar_,
                         [this](int value) { post(UserAction::SetValue, value); });
        embed(bar_);
    }

    LRESULT message(UINT m, WPARAM w, LPARAM l, bool& handled) override {
        handled = true;
        const QSignalBlocker quiet(bar_);
        switch (m) {
            case SBM_SETPOS: {
                const int old = bar_->value();
                bar_->setValue(static_cast<int>(w));
                return old;
            }
            case SBM_GETPOS:
                return bar_->value();
            case SBM_SETRANGE:
                bar_->setRange(static_cast<int>(w), static_cast<int>(l));
                return TRUE;
            default:
                handled = false;
                return 0;
        }
    }

    // The parent hears of the new position as the platform told it.
    void userAction(UserAction action, LPARAM arg) override {
        if (action != UserAction::SetValue) return;
        const UINT message = (style() & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        SendMessage(GetParent(hwnd()), message,
                    MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(arg)),
                    reinterpret_cast<LPARAM>(hwnd()));
    }

  private:
    QScrollBar* bar_;
};

// The tab row over a sheet's pages; the frame around the page area is
// drawn below it.
class TabBarControl : public Control {
  public:
    explicit TabBarControl(HWND hwnd) : Control(hwnd) {
        auto* face = new QWidget;
        auto* layout = new QVBoxLayout(face);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        tabs_ = new QTabBar;
        tabs_->setDrawBase(true);
        tabs_->setExpanding(false);
        // An empty row has no height, and the sheet lays its pages out
        // before it adds the tabs: the row keeps the height of one.
        tabs_->addTab(QStringLiteral("X"));
        rowHeight_ = tabs_->sizeHint().height();
        tabs_->removeTab(0);
        tabs_->setMinimumHeight(rowHeight_);
        layout->addWidget(tabs_);
        auto* frame = new QFrame;
        frame->setFrameShape(QFrame::StyledPanel);
        layout->addWidget(frame, 1);
        QObject::connect(tabs_, &QTabBar::tabBarClicked, tabs_, [this](int index) {
            if (index >= 0) post(UserAction::TabChosen, index);
        });
        QObject::connect(tabs_, &QTabBar::currentChanged, tabs_,
                         [this](int index) { post(UserAction::TabChosen, index); });
        embed(face);
    }

    // The sheet fills the tabs and follows the chosen page.
    LRESULT message(UINT m, WPARAM w, LPARAM l, bool& handled) override {
        handled = true;
        const QSignalBlocker quiet(tabs_);
        switch (m) {
            case kListAddText:
                return tabs_->addTab(Ctl_WithoutMarks(reinterpret_cast<const char*>(l)));
            case kListSetSel:
                tabs_->setCurrentIndex(static_cast<int>(w));
                return 0;
            case kBtnSetCheck:  // (index, enabled)
                tabs_->setTabEnabled(static_cast<int>(w), l != 0);
                return 0;
            default:
                handled = false;
                return 0;
        }
    }

    void userAction(UserAction action, LPARAM arg) override {
        if (action != UserAction::TabChosen) return;
        HWND host = GetParent(hwnd());
        if (!L20_TabDlgSetPage(host, static_cast<int>(arg))) {
            const QSignalBlocker quiet(tabs_);
            tabs_->setCurrentIndex(L20_TabDlgGetPage(host));
        }
    }

    // The height of the tab row, for the page area below it. The sheet asks
    // before it adds its tabs, and an empty row has no height: a tab is
    // measured for a while.
    int rowHeight() const { return std::max(tabs_->sizeHint().height(), rowHeight_); }
    // Whether every tab shows in the row without the scroll buttons.
    bool rowFits() const { return tabs_->sizeHint().width() <= tabs_->width(); }

  private:
    QTabBar* tabs_;
    int rowHeight_ = 0;
};

}  // namespace

std::unique_ptr<Control> Ctl_MakeScrollBar(HWND hwnd) {
    return std::make_unique<ScrollBarControl>(hwnd);
}

std::unique_ptr<Control> Ctl_MakeTabBar(HWND hwnd) {
    return std::make_unique<TabBarControl>(hwnd);
}

int Ctl_TabRowHeight(HWND tabBar) {
    auto* bar = dynamic_cast<TabBarControl*>(Ctl_Of(tabBar));
    return bar ? bar->rowHeight() : 0;
}

bool Ctl_TabRowFits(HWND tabBar) {
    auto* bar = dynamic_cast<TabBarControl*>(Ctl_Of(tabBar));
    return bar && bar->rowFits();
}
