// Buttons: push buttons, check boxes (two or three states), radio buttons,
// group boxes, and image buttons (2071). The check state is ours; the Qt
// widget only shows it.
#include <QCheckBox>
#include <QGroupBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QSignalBlocker>

#include <algorithm>

#include "platform/ui/dialogs/dialog_internal.h"

namespace {

enum class Family { Push, Check, Radio, Group };

// Sorts a style into the kind of Qt widget it needs. A style not listed here, BS_DEFPUSHBUTTON
// among them, counts as a push button.
Family familyOf(DWORD kind) {
    switch (kind) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return Family::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return Family::Radio;
        case BS_GROUPBOX:
            return Family::Group;
        default:
            return Family::Push;
    }
}

// A button whose access key clicks it at once. Qt animates that click and
// sends it 100 ms later: an Enter typed right after the access key pressed
// OK first, and the choice was lost.
template <class Base>
class KeyClickedButton : public Base {
  public:
    using Base::Base;

  protected:
    bool event(QEvent* e) override {
        // A disabled button, or an access key that several widgets share, is left to Qt's own
        // handling.
        if (e->type() == QEvent::Shortcut && this->isEnabled() &&
            !static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
            // As Qt does: a box or radio button takes the focus, a push
            // button leaves it where it is.
            if (this->isCheckable() && (this->focusPolicy() & Qt::ClickFocus))
                this->setFocus(Qt::ShortcutFocusReason);
            // The click emits clicked, which makeWidget has tied to a posted UserAction::Click;
            // the check state changes when that message is handled, not here.
            this->click();
            return true;
        }
        return Base::event(e);
    }
};

// The radio buttons of the group `radio` belongs to: from the last
// WS_GROUP control before it to the next one, in creation order.
std::vector<HWND> groupOf(HWND radio) {
    // GetWindow walks the siblings from the top, and inserting each at the front turns that order
    // round. With controls A (WS_GROUP), B, C, D (WS_GROUP), asking for C steps back to A and
    // forward to D, and gives A, B, C. A radio that has WS_GROUP itself starts its own group.
    std::vector<HWND> order;
    for (HWND c = GetWindow(GetParent(radio), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        order.insert(order.begin(), c);
    auto at = std::find(order.begin(), order.end(), radio);
    if (at == order.end()) return {};
    auto first = at;
    while (first != order.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != order.end() && !(GetWindowLong(*last, GWL_STYLE) & WS_GROUP)) ++last;
    return std::vector<HWND>(first, last);
}

class ButtonControl : public Control {
  public:
    // kind_ has to be set before makeWidget runs, because the widget is chosen by it.
    explicit ButtonControl(HWND hwnd) : Control(hwnd), kind_(style() & BS_TYPEMASK) {
        embed(makeWidget());
    }

    LRESULT message(UINT m, WPARAM w, LPARAM l, bool& handled) override {
        handled = true;
        switch (m) {
            case kBtnGetCheck:
                return check_;
            case kBtnSetCheck:
                // The states are 0 unchecked, 1 checked and 2 undetermined; a value outside is
                // pulled to the nearer end. Setting the state this way sends no BN_CLICKED, which
                // checkInGroup relies on.
                check_ = std::clamp(static_cast<int>(w), 0, 2);
                show();
                return 0;
            case kBtnSetStyle:
                setKind(static_cast<DWORD>(w) & BS_TYPEMASK);
                return 0;
            case kBtnGetExpanded:
                return Dlg_IsExpanded(GetParent(hwnd()));
            case kBtnSetImage:
                setImage(reinterpret_cast<const ButtonImageRequest*>(l));
                return 0;
            default:
                handled = false;
                return 0;
        }
    }

    // Changes the state for the AUTO kinds, then shows it and tells the parent. For the other
    // kinds check_ stays as it was until the program sends kBtnSetCheck; show() is still needed,
    // since Qt has already toggled its widget on the click and must be put back to check_.
    void userAction(UserAction action, LPARAM) override {
        if (action != UserAction::Click) return;
        switch (familyOf(kind_)) {
            case Family::Check:
                // From 1 the box goes to 0, and from 0 or 2 it goes to 1. The three-state box
                // below runs 0, 1, 2, 0.
                if (kind_ == BS_AUTOCHECKBOX) check_ = check_ == 1 ? 0 : 1;
                if (kind_ == BS_AUTO3STATE) check_ = (check_ + 1) % 3;
                break;
            case Family::Radio:
                if (kind_ == BS_AUTORADIOBUTTON) checkInGroup();
                break;
            case Family::Group:
                return;
            case Family::Push:
                break;
        }
        show();
        // Sent last, so that a parent asking for kBtnGetCheck in its handler reads the new state.
        notify(BN_CLICKED);
    }

    void setText(const std::string& text) override {
        // A button keeps its '&' marks, from which Qt makes the access key. A QGroupBox is no
        // QAbstractButton, so just one of the two branches applies.
        if (auto* button = qobject_cast<QAbstractButton*>(inner()))
            button->setText(QString::fromStdString(text));
        if (auto* group = qobject_cast<QGroupBox*>(inner()))
            group->setTitle(Ctl_WithoutMarks(text));
    }

    LRESULT dialogCode() const override {
        switch (familyOf(kind_)) {
            case Family::Push:
                return DLGC_BUTTON |
                       (kind_ == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
            case Family::Radio:
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            case Family::Check:
                return DLGC_BUTTON;
            default:
                return DLGC_STATIC;
        }
    }

  private:
    QWidget* makeWidget() {
        const QString label = QString::fromStdString(Ui_WindowText(hwnd()));
        QWidget* widget = nullptr;
        switch (familyOf(kind_)) {
            case Family::Group:
                return new QGroupBox(Ctl_WithoutMarks(Ui_WindowText(hwnd())));
            case Family::Check:
                widget = new KeyClickedButton<QCheckBox>(label);
                break;
            case Family::Radio:
                widget = new KeyClickedButton<QRadioButton>(label);
                break;
            case Family::Push:
                widget = new KeyClickedButton<QPushButton>(label);
                break;
        }
        auto* button = static_cast<QAbstractButton*>(widget);
        // The button is also the context of the connection, so the connection ends when
        // replaceInner deletes the widget. Qt emits clicked for a click but not for setChecked, so
        // show() cannot cause a user action.
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [this] { post(UserAction::Click); });
        return widget;
    }

    void setKind(DWORD kind) {
        // A new widget is made only when the family changes. Going from BS_PUSHBUTTON to
        // BS_DEFPUSHBUTTON keeps the widget, and show() changes its frame; check_ is kept in both
        // cases.
        const bool rebuild = familyOf(kind) != familyOf(kind_);
        kind_ = kind;
        if (rebuild) replaceInner(makeWidget());
        show();
    }

    // Unchecks the other automatic radio buttons of the group. Each holds its state in its own
    // ButtonControl, so this goes through messages to their windows. The caller shows this
    // button's own new state.
    void checkInGroup() {
        for (HWND other : groupOf(hwnd()))
            if (other != hwnd() &&
                (GetWindowLong(other, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                SendMessage(other, kBtnGetCheck, 0, 0) != 0)
                SendMessage(other, kBtnSetCheck, 0, 0);
        check_ = 1;
    }

    void setImage(const ButtonImageRequest* request) {
        auto* button = qobject_cast<QAbstractButton*>(inner());
        if (!request || !button) return;
        toggle_ = (request->flags & kImageToggle) != 0;
        if (request->flags & kImageBrowse) {
            button->setText(QStringLiteral("..."));
        } else if (request->bitmap) {
            QPixmap pixmap;
            // The label gives way to the picture only if the PNG can be decoded; otherwise the
            // button keeps its text.
            if (pixmap.loadFromData(reinterpret_cast<const uchar*>(request->bitmap->png.data()),
                                    static_cast<uint>(request->bitmap->png.size()), "PNG")) {
                button->setIcon(QIcon(pixmap));
                button->setIconSize(pixmap.size());
                button->setText(QString());
            }
        }
        show();
    }

    // Shows the state: the check of boxes and radios, the pressed look of
    // toggling image buttons, the default button's frame.
    void show() {
        QWidget* widget = inner();
        const QSignalBlocker quiet(widget);
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            // A two-state box set to 2 becomes tristate for as long as it shows that state, and
            // two-state again at the next show() with 0 or 1.
            box->setTristate(kind_ == BS_3STATE || kind_ == BS_AUTO3STATE || check_ == 2);
            box->setCheckState(check_ == 2 ? Qt::PartiallyChecked
                               : check_    ? Qt::Checked
                                           : Qt::Unchecked);
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            // Qt refuses to uncheck the checked button of an auto-exclusive group, so
            // setChecked(false) would do nothing. The grouping is done by checkInGroup instead.
            radio->setAutoExclusive(false);
            radio->setChecked(check_ != 0);
        } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
            push->setDefault(kind_ == BS_DEFPUSHBUTTON);
            // Must come before setChecked, which Qt ignores on a button that is not checkable.
            push->setCheckable(toggle_);
            push->setChecked(toggle_ && check_ != 0);
        }
    }

    DWORD kind_;
    // 0, 1 or 2, as kBtnGetCheck returns it. This is the state that counts; the widget is set from
    // it.
    int check_ = 0;
    // Whether a push button shows check_ as a pressed look; set from the flags of the last image
    // request.
    bool toggle_ = false;
};

}  // namespace

std::unique_ptr<Control> Ctl_MakeButton(HWND hwnd) {
    return std::make_unique<ButtonControl>(hwnd);
}
