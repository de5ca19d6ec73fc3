// Spins: a number field with arrows that holds a length in internal units
// (or a percentage, or a plain number) and shows it in a unit the user can
// change, by typing another suffix or from the field's menu.
#include <QAbstractSpinBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

#include "platform/ui/dialogs/dialog_internal.h"
#include "platform/ui/dialogs/spin_units.h"

namespace {

class SpinControl;

// Qt's spin box for the look, the arrows and the keys; every step and
// every typed text goes to our control as a posted user action.
class SpinWidget : public QAbstractSpinBox {
  public:
    explicit SpinWidget(SpinControl* owner) : owner_(owner) {}
    QLineEdit* field() const { return lineEdit(); }
    void stepBy(int steps) override;
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }

  protected:
    StepEnabled stepEnabled() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    SpinControl* owner_;
};

class SpinControl : public Control {
  public:
    explicit SpinControl(HWND hwnd) : Control(hwnd) {
        widget_ = new SpinWidget(this);
        widget_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        QObject::connect(widget_->field(), &QLineEdit::textEdited, widget_,
                         [this] { post(UserAction::TextEdited); });
        QObject::connect(widget_, &QAbstractSpinBox::editingFinished, widget_,
                         [this] { post(UserAction::Commit); });
        embed(widget_);
        show();
    }

    int shownUnit() const {
        if (mode_ == kSpinModePlain) return kUnitNone;
        if (mode_ == kSpinModePercent) return kUnitPercent;
        return unit_;
    }
    bool canStepUp() const { return blank_ || value_ < max_; }
    bool canStepDown() const { return blank_ || value_ > min_; }
    bool choosable(int unit) const {
        return Spin_IsLengthUnit(unit) || (percentOffered_ && unit == kUnitPercent);
    }
    bool unitsOffered() const { return choosable(shownUnit()); }
    bool percentOffered() const { return percentOffered_; }

    std::string text() const override { return widget_->field()->text().toStdString(); }
    void setText(const std::string&) override {}

    bool typeText(const std::string& t) override {
        {
            const QSignalBlocker quiet(widget_->field());
            widget_->field()->setText(QString::fromStdString(t));
        }
        userAction(UserAction::TextEdited, 0);
        userAction(UserAction::Commit, 0);
        return true;
    }

    LRESULT message(UINT m, WPARAM w, LPARAM l, bool& handled) override {
        handled = true;
        switch (m) {
            case kSpinSetRange:
                setRange(static_cast<int>(static_cast<std::int32_t>(w)), l);
                return 0;
            case kSpinGetRange:
                return MAKELPARAM(static_cast<WORD>(min_), static_cast<WORD>(max_));
            case kSpinSetSuffix:
            case kSpinSetSuffixAlt: {
                const char* t = reinterpret_cast<const char*>(l);
                suffix_ = t ? t : "";
                show();
                return 0;
            }
            case kSpinSetValue:
                value_ = Spin_Clamp(static_cast<int>(static_cast<std::int32_t>(w)), min_, max_);
                blank_ = false;
                show();
                return 0;
            case kSpinGetValue:
                return MAKELPARAM(static_cast<WORD>(value_), static_cast<WORD>(unit_));
            case kSpinSetDisplayMode:
                mode_ = static_cast<int>(l);
                show();
                return 0;
            case kSpinSetBlank:
                blank_ = true;
                show();
                return 0;
            case kSpinOfferPercent:
                percentOffered_ = w != 0;
                return 0;
            default:
                handled = false;
                return 0;
        }
    }

    void userAction(UserAction action, LPARAM arg) override {
        switch (action) {
            case UserAction::Step:
                changeValue(Spin_Step(blank_ ? Spin_Clamp(0, min_, max_) : value_, shownUnit(),
                                      static_cast<int>(arg), min_, max_),
                            true);
                break;
            case UserAction::SetValue:
                changeValue(Spin_Clamp(static_cast<int>(arg), min_, max_), true);
                break;
            case UserAction::TextEdited:
                readTyped();
                break;
            case UserAction::Commit:
                if (!blank_) show();
                break;
            case UserAction::ChooseUnit:
                chooseUnit(static_cast<int>(arg));
                break;
            default:
                break;
        }
    }

    LRESULT dialogCode() const override {
        return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    }

  private:
    // 2181: the unit (or -1 to keep it) and the range as two signed 16-bit
    // halves, so that the negative ranges of some spins survive; the value
    // is brought into the new range. The field is written again only when
    // what it shows changes: dialogs re-limit their spins on every change,
    // and rewriting the text being typed put the next digit after the
    // suffix ("9ch9"), where it was lost.
    void setRange(int unit, LPARAM l) {
        const int shownBefore = shownUnit();
        const int valueBefore = value_;
        if (unit != kSpinKeepUnit && unit != kUnitNone && Spin_UnitInfo(unit)) unit_ = unit;
        min_ = static_cast<std::int16_t>(LOWORD(static_cast<std::uint64_t>(l)));
        max_ = static_cast<std::int16_t>(HIWORD(static_cast<std::uint64_t>(l)));
        if (min_ > max_) std::swap(min_, max_);
        value_ = Spin_Clamp(value_, min_, max_);
        if (shownUnit() != shownBefore || value_ != valueBefore) show();
    }

    void changeValue(int value, bool reshow) {
        const bool changed = value != value_ || blank_;
        value_ = value;
        blank_ = false;
        if (reshow) show();
        if (changed) notify(kSpinValueChanged);
    }

    // A typed text takes effect at once when it reads as a value; the field
    // keeps what was typed until the user leaves it.
    void readTyped() {
        const std::optional<SpinTyped> typed =
            Spin_ParseTyped(stripSuffix(text()), shownUnit(), percentOffered_);
        if (!typed) return;
        if (typed->unit != shownUnit() && choosable(typed->unit)) {
            unit_ = typed->unit;
            notify(kSpinUnitChanged);
        }
        changeValue(Spin_Clamp(typed->value, min_, max_), false);
    }

    void chooseUnit(int unit) {
        if (!unitsOffered() || !choosable(unit) || unit == unit_) return;
        unit_ = unit;
        show();
        notify(kSpinUnitChanged);
    }

    std::string stripSuffix(std::string t) const {
        if (!suffix_.empty() && t.size() >= suffix_.size() &&
            t.compare(t.size() - suffix_.size(), suffix_.size(), suffix_) == 0)
            t.resize(t.size() - suffix_.size());
        return t;
    }

    void show() {
        std::string shown;
        if (!blank_)
            shown = Spin_FormatNumber(value_, shownUnit()) + Spin_UnitSuffix(shownUnit()) + suffix_;
        const QSignalBlocker quiet(widget_->field());
        widget_->field()->setText(QString::fromStdString(shown));
        widget_->update();
    }

    SpinWidget* widget_;
    int value_ = 0;
    int min_ = 0;
    int max_ = 100;
    int unit_ = kUnitNone;
    int mode_ = kSpinModeLength;
    bool blank_ = false;
    bool percentOffered_ = false;
    std::string suffix_;
};

void SpinWidget::stepBy(int steps) {
    owner_->post(UserAction::Step, steps);
}

QAbstractSpinBox::StepEnabled SpinWidget::stepEnabled() const {
    StepEnabled on = StepNone;
    if (owner_->canStepUp()) on |= StepUpEnabled;
    if (owner_->canStepDown()) on |= StepDownEnabled;
    return on;
}

// The field's menu offers the length units; the choice arrives later as a
// user action, like every other input.
void SpinWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (!owner_->unitsOffered()) return QAbstractSpinBox::contextMenuEvent(event);
    QMenu menu;
    for (int unit = kUnitMm; unit <= kUnitPercent; ++unit)
        if (Spin_IsLengthUnit(unit) || owner_->percentOffered())
            menu.addAction(QString::fromStdString(Spin_UnitSuffix(unit)))->setData(unit);
    if (QAction* chosen = menu.exec(event->globalPos()))
        owner_->post(UserAction::ChooseUnit, chosen->data().toInt());
}

}  // namespace

std::unique_ptr<Control> Ctl_MakeSpin(HWND hwnd) {
    return std::make_unique<SpinControl>(hwnd);
}
