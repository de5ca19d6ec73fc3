// Static texts and edits.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

#include "platform/ui/dialogs/dialog_internal.h"

namespace {

// A left click on a static that notifies, queued as the user's click.
class ClickReport : public QObject {
  public:
    ClickReport(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && Ui_FindAlive(hwnd_)) {
            // Queued, so the program's handler runs from the message loop and not inside Qt's
            // event handling.
            Ui_QueueInput(hwnd_, kCtlUserAction, static_cast<WPARAM>(UserAction::Click), 0);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    HWND hwnd_;
};

class StaticControl : public Control {
  public:
    // An etched line or frame has no label: label_ stays null, and the methods that would write to
    // it return early.
    explicit StaticControl(HWND hwnd) : Control(hwnd) {
        const DWORD type = style() & SS_TYPEMASK;
        if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
            auto* frame = new QFrame;
            frame->setFrameShape(type == SS_ETCHEDHORZ   ? QFrame::HLine
                                 : type == SS_ETCHEDVERT ? QFrame::VLine
                                                         : QFrame::Box);
            frame->setFrameShadow(QFrame::Sunken);
            embed(frame);
            return;
        }
        label_ = new QLabel;
        label_->setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                              : type == SS_RIGHT ? Qt::AlignRight
                                                 : Qt::AlignLeft) |
                             Qt::AlignTop);
        label_->setWordWrap(true);
        // Without this Qt would guess the format, and a text that looks like markup would be drawn
        // as rich text.
        label_->setTextFormat(Qt::PlainText);
        embed(label_);
        setText(Ui_WindowText(hwnd));
        if (style() & SS_NOTIFY) {
            label_->setCursor(Qt::PointingHandCursor);
            // Comes on top of the filter that embed installed; events this one does not take still
            // go to the other.
            label_->installEventFilter(new ClickReport(hwnd, label_));
        }
    }

    LRESULT message(UINT m, WPARAM w, LPARAM l, bool& handled) override {
        handled = true;
        switch (m) {
            case kComboSetHText:
                return setHText(l);
            case kComboGetHText:
                return copyHText(w, l);
            case STM_SETIMAGE:
                return setPicture(reinterpret_cast<const unsigned char*>(l), w);
            case STM_GETIMAGE:
                // Gives the picture's own size, not the scaled one: 32 by 16 comes back with 32 in
                // the low word and 16 in the high word.
                return picture_.isNull() ? 0
                                         : MAKELPARAM(static_cast<WORD>(picture_.width()),
                                                      static_cast<WORD>(picture_.height()));
            default:
                handled = false;
                return 0;
        }
    }

    void userAction(UserAction action, LPARAM) override {
        if (action == UserAction::Click && (style() & SS_NOTIFY)) notify(STN_CLICKED);
    }

    void setText(const std::string& text) override {
        if (!label_) return;
        // The access key works only through a buddy; otherwise its mark
        // would show.
        const bool marks = !(style() & SS_NOPREFIX);
        // "&Name" shows as "Name" without a buddy. With one, the mark goes to Qt, which underlines
        // the N and makes Alt+N move to the buddy.
        label_->setText(marks && !buddy_ ? Ctl_WithoutMarks(text) : QString::fromStdString(text));
    }

    void setBuddy(QWidget* widget) override {
        if (!label_ || (style() & SS_NOPREFIX)) return;
        // Set before setText, which decides by it whether the mark stays in the text.
        buddy_ = true;
        label_->setBuddy(widget);
        setText(Ui_WindowText(hwnd()));
    }

    LRESULT dialogCode() const override { return DLGC_STATIC; }

  private:
    // 1 when the bytes made a picture (or cleared it), 0 when they are no
    // picture; the text shows again without one.
    LRESULT setPicture(const unsigned char* bytes, WPARAM count) {
        if (!label_) return 0;
        QPixmap made;
        // Null bytes or a count of 0 skip the decoding and leave an empty pixmap, which clears the
        // picture below. Bytes that cannot be decoded return before picture_ is touched, so the
        // earlier picture stays. The cap of 1 << 30 keeps the count within the range of uint.
        if (bytes && count > 0 &&
            !made.loadFromData(bytes, static_cast<uint>(std::min<WPARAM>(count, 1u << 30))))
            return 0;
        picture_ = made;
        if (picture_.isNull()) {
            label_->clear();
            setText(Ui_WindowText(hwnd()));
            return 1;
        }
        // Scaled once, to the size the label has now. picture_ keeps the unscaled picture for
        // STM_GETIMAGE.
        label_->setPixmap(
            picture_.scaled(label_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return 1;
    }

    QLabel* label_ = nullptr;
    QPixmap picture_;
    bool buddy_ = false;
};

// An edit field of one line or several. The constructor makes either line_ or multi_ according to
// ES_MULTILINE, and the other stays null for good; the methods branch on that. Typing arrives as a
// posted TextEdited, upon which the text is cut to the limit and the parent gets EN_CHANGE.
class EditControl : public Control {
  public:
    explicit EditControl(HWND hwnd) : Control(hwnd) {
        const DWORD s = style();
        if (s & ES_MULTILINE) {
            multi_ = new QPlainTextEdit;
            multi_->setTabChangesFocus(true);
            multi_->setReadOnly(s & ES_READONLY);
            // textChanged also fires when the program sets the text, so quiet_ has to hold those
            // back. The single-line field uses textEdited, which Qt emits only for the user's
            // edits.
            QObject::connect(multi_, &QPlainTextEdit::textChanged, multi_, [this] {
                if (!quiet_) post(UserAction::TextEdited);
            });
            embed(multi_);
        } else {
            line_ = new QLineEdit;
            line_->setReadOnly(s & ES_READONLY);
            if (s & ES_PASSWORD) line_->setEchoMode(QLineEdit::Password);
            if (s & ES_NUMBER)
                line_->setValidator(
                    new QRegularExpressionValidator(QRegularExpression("[0-9]*"), line_));
            line_->setAlignment((s & ES_CENTER)  ? Qt::AlignHCenter
                                : (s & ES_RIGHT) ? Qt::AlignRight
                                                 : Qt::AlignLeft);
            QObject::connect(line_, &QLineEdit::textEdited, line_,
                             [this] { post(UserAction::TextEdited); });
            embed(line_);
        }
        // Has to follow the creation of the widget, since setText writes into it.
        setText(Ui_WindowText(hwnd));
    }

    // Read from the widget, because typing changes that and not the window's own text.
    std::string text() const override { return Ctl_ShownFieldText(inner()).toStdString(); }

    // Replaces the text without a TextEdited, so setting it from the program sends no EN_CHANGE.
    // cutToLimit depends on this too: its own change does not start another round.
    void setText(const std::string& text) override {
        Ctl_FinishFieldTyping(inner());
        quiet_ = true;
        const QString t = QString::fromStdString(text);
        if (line_) {
            const QSignalBlocker block(line_);
            line_->setText(t);
        } else {
            multi_->setPlainText(t);
        }
        quiet_ = false;
    }

    // Enters a text as if the user had typed it; false for a read-only field. setText is quiet, so
    // the action is run here directly: the cut and a single EN_CHANGE are done before this
    // returns.
    bool typeText(const std::string& text) override {
        if (line_ ? line_->isReadOnly() : multi_->isReadOnly()) return false;
        setText(text);
        userAction(UserAction::TextEdited, 0);
        return true;
    }

    LRESULT message(UINT m, WPARAM w, LPARAM l, bool& handled) override {
        handled = true;
        switch (m) {
            case kEditSetSel:
                select(static_cast<int>(w), static_cast<int>(l));
                return 0;
            case kEditGetSel:
                return selection();
            case kEditLimitText:
                // 0 means no limit. For a single line that is 32767, Qt's own default, and Qt
                // itself cuts a text that is too long; cutToLimit does so for the multi-line
                // field.
                limit_ = w > 0 ? static_cast<int>(w) : 0;
                if (line_) line_->setMaxLength(limit_ > 0 ? limit_ : 32767);
                cutToLimit();
                return 0;
            case kEditSetReadOnly:
                if (line_) line_->setReadOnly(w != 0);
                if (multi_) multi_->setReadOnly(w != 0);
                return TRUE;
            case kEditSetInputMode:
                Ctl_SetFieldInputMode(inner(), static_cast<int>(l));
                return 0;
            case kEditSetHText:
                return setHText(l);
            case kEditGetHText:
                return copyHText(w, l);
            case WM_SETFOCUS:
                // The parent is told first, and handled = false then lets DefWindowProc do its
                // part as well. WM_KILLFOCUS works the same way.
                notify(EN_SETFOCUS);
                handled = false;
                return 0;
            case WM_KILLFOCUS:
                notify(EN_KILLFOCUS);
                handled = false;
                return 0;
            default:
                handled = false;
                return 0;
        }
    }

    void userAction(UserAction action, LPARAM) override {
        if (action != UserAction::TextEdited) return;
        // Cut before the notification, so the parent never reads a text longer than the limit in
        // its EN_CHANGE handler.
        cutToLimit();
        notify(EN_CHANGE);
    }

    LRESULT dialogCode() const override {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Asks the dialog for Enter too, which would otherwise press the default button.
        if (multi_ && (style() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
        return code;
    }

  private:
    // A multi-line edit has no limit of its own in Qt: cut what passes it.
    void cutToLimit() {
        if (!multi_ || limit_ <= 0) return;
        const QString t = multi_->toPlainText();
        // With a limit of 5, "abcdefg" becomes "abcde". The limit counts the UTF-16 units of a
        // QString.
        if (t.size() > limit_) setText(t.left(limit_).toStdString());
    }

    void select(int start, int end) {
        const int length =
            static_cast<int>(line_ ? line_->text().size() : multi_->toPlainText().size());
        // A negative end, or one past the text, means the end of the text: in a text of 10, 0 and
        // -1 select all of it. The start is held between 0 and the length.
        if (end < 0 || end > length) end = length;
        start = std::clamp(start, 0, length);
        if (line_) {
            line_->setSelection(start, end - start);
            return;
        }
        QTextCursor cursor = multi_->textCursor();
        cursor.setPosition(start);
        // Moving with KeepAnchor selects from start to end and leaves the cursor at end.
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        multi_->setTextCursor(cursor);
    }

    // Start in the low word, end in the high word. Without a selection both are the cursor's
    // position: a cursor at 4 gives 4 and 4, a selection from 3 to 7 gives 3 and 7.
    LRESULT selection() const {
        int start = 0;
        int end = 0;
        if (line_) {
            start = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
            end = line_->hasSelectedText() ? line_->selectionEnd() : start;
        } else {
            const QTextCursor cursor = multi_->textCursor();
            start = cursor.selectionStart();
            end = cursor.selectionEnd();
        }
        return MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end));
    }

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    // The longest text allowed, 0 for no limit.
    int limit_ = 0;
    // Set while setText changes the field, so that textChanged posts nothing.
    bool quiet_ = false;
};

}  // namespace

std::unique_ptr<Control> Ctl_MakeStatic(HWND hwnd) {
    return std::make_unique<StaticControl>(hwnd);
}

std::unique_ptr<Control> Ctl_MakeEdit(HWND hwnd) {
    return std::make_unique<EditControl>(hwnd);
}
