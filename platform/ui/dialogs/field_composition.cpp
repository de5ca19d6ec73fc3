// Every text field of every dialog types through the installed
// FieldTyping: its keys are offered to the composition before the field
// sees them, and what the composition makes goes into the field as an
// input-method event (the syllable being composed shows underlined).
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "platform/ui/dialogs/dialog_internal.h"
#include "platform/ui/dialogs/field_typing.h"
#include "platform/ui/key_translate.h"

namespace {

FieldTyping* g_typing = nullptr;
constexpr const char* kComposesProperty = "jwComposes";
// The field that shows the syllable being composed, if any, and the
// syllable.
QPointer<QWidget> g_composingIn;
QString g_preedit;

bool readOnly(const QWidget* field) {
    if (const auto* combo = qobject_cast<const QComboBox*>(field)) return !combo->isEditable();
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) return line->isReadOnly();
    if (const auto* multi = qobject_cast<const QPlainTextEdit*>(field)) return multi->isReadOnly();
    return true;
}

void show(QWidget* field, const std::u16string& commit, const std::u16string& preedit) {
    if (commit.empty() && preedit.empty() && g_composingIn != field) return;
    const auto text = QString::fromStdU16String(preedit);
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preedit.empty()) {
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        attributes.append({QInputMethodEvent::TextFormat, 0, static_cast<int>(text.size()),
                           QVariant(underlined)});
        attributes.append(
            {QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, QVariant()});
    }
    QInputMethodEvent event(text, attributes);
    event.setCommitString(QString::fromStdU16String(commit));
    QCoreApplication::sendEvent(field, &event);
    g_composingIn = preedit.empty() ? nullptr : field;
    g_preedit = text;
}

// The desktop's input method reaches a field only in the system mode: in
// the program's own modes the keys come here first.
void useInputMethodOfMode(QWidget* field) {
    const bool system = !g_typing || g_typing->systemInput();
    if (field->testAttribute(Qt::WA_InputMethodEnabled) == system) return;
    field->setAttribute(Qt::WA_InputMethodEnabled, system);
    if (field->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

class FieldComposition : public QObject {
  public:
    explicit FieldComposition(QWidget* field) : QObject(field), field_(field) {}
    // A field destroyed with the focus (its dialog ended) gives the
    // program its mode back all the same.
    ~FieldComposition() override { leaveOwnMode(); }

    void setOwnMode(int mode) {
        const bool inside = outer_ != 0;
        if (inside) leaveOwnMode();
        own_ = mode;
        if (inside || field_->hasFocus()) enterOwnMode();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field_) return false;
        switch (event->type()) {
            case QEvent::FocusIn:
                enterOwnMode();
                useInputMethodOfMode(field_);
                return false;
            case QEvent::FocusOut:
                Ctl_FinishFieldTyping(field_);
                leaveOwnMode();
                return false;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return key(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyRelease);
            default:
                return false;
        }
    }

  private:
    bool key(QKeyEvent* event, bool release) {
        if (!g_typing || readOnly(field_)) return false;
        QtKeyInput in;
        in.key = event->key();
        in.modifiers = event->modifiers();
        in.nativeScanCode = event->nativeScanCode();
        in.native = Ui_NativeKeysOfPlatform();
        in.text = event->text();
        in.release = release;
        in.autoRepeat = event->isAutoRepeat();
        const KeyTranslation k = Ui_TranslateKey(in);
        if (k.message == 0) return false;
        const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;
        const FieldKeyResult r = release ? g_typing->release(k.virtualKey, k.keyData)
                                         : g_typing->press(k.virtualKey, k.keyData, shift, command);
        // A key that changed nothing (a Shift pressed, a key let go) leaves
        // the syllable being composed on show.
        if (r.taken || r.toggled || !r.commit.empty()) show(field_, r.commit, r.preedit);
        if (r.toggled) useInputMethodOfMode(field_);
        return r.taken;
    }

    void enterOwnMode() {
        if (own_ == 0 || outer_ != 0 || !g_typing) return;
        const int outer = g_typing->mode();
        if (outer != own_ && !g_typing->setMode(own_)) return;
        outer_ = outer;
    }

    // The mode the user switched to in the field is its mode from now on,
    // as each field of the desktop keeps its own.
    void leaveOwnMode() {
        if (outer_ == 0 || !g_typing) return;
        own_ = g_typing->mode();
        if (own_ != outer_) g_typing->setMode(outer_);
        outer_ = 0;
    }

    QWidget* field_;
    int own_ = 0;    // the field's own mode, 0 for none
    int outer_ = 0;  // the program's mode while the field has its own, else 0
};

// The fields of a control's face: an edit's own widget, an editable
// combo (which hands its keys and input-method events to its line).
// Number fields and password fields take the keys' own characters.
bool composesIn(const QWidget* w) {
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(line->parentWidget()) &&
               line->echoMode() == QLineEdit::Normal && !line->validator();
    return qobject_cast<const QPlainTextEdit*>(w) != nullptr;
}

}  // namespace

void Dlg_SetFieldTyping(FieldTyping* typing) {
    g_typing = typing;
}

void Ctl_AttachFieldTyping(QWidget* face) {
    if (!face) return;
    QList<QWidget*> fields = face->findChildren<QWidget*>();
    fields.prepend(face);
    for (QWidget* w : fields) {
        // A mark of our own: findChild cannot tell a filter without a
        // meta-object from the field's other children.
        if (!composesIn(w) || w->property(kComposesProperty).toBool()) continue;
        w->setProperty(kComposesProperty, true);
        w->installEventFilter(new FieldComposition(w));
        // A combo completes nothing from its list, as the program's combos
        // never did: a completion put into the field takes the syllable
        // being composed apart (a find history with a longer word).
        if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCompleter(nullptr);
        useInputMethodOfMode(w);
    }
}

void Ctl_SetFieldInputMode(QWidget* field, int mode) {
    if (!field) return;
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && !combo->isEditable()) return;
    for (QObject* child : field->children())
        if (auto* composition = dynamic_cast<FieldComposition*>(child)) {
            composition->setOwnMode(mode);
            return;
        }
}

QString Ctl_ShownFieldText(QWidget* field) {
    auto* line = qobject_cast<QLineEdit*>(field);
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        line = combo->lineEdit();
        if (!line) return combo->currentText();
    }
    auto* multi = qobject_cast<QPlainTextEdit*>(field);
    const QString text = line ? line->text() : multi ? multi->toPlainText() : QString();
    if (!field || g_composingIn != field || g_preedit.isEmpty()) return text;
    const int at = line ? line->cursorPosition() : multi ? multi->textCursor().position() : 0;
    return text.left(at) + g_preedit + text.mid(at);
}

void Ctl_FinishFieldTyping(QWidget* field) {
    if (!g_typing || !field || g_composingIn != field) return;
    show(field, g_typing->finish(), {});
}
