// What every control shares: its window class and procedure, the Qt widget
// that is its face, the focus and tooltip reports from that widget, and
// the texts the program passes in its own 16-bit code.
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

#include <strings.h>
#include <algorithm>
#include <set>

#include "platform/charcode/convert.h"
#include "platform/instance/atom_table.h"
#include "platform/ui/dialogs/dialog_internal.h"
#include "platform/ui/host_widget.h"
#include "platform/utf8_cut.h"

namespace {

// Reports, from Qt's handlers, what the window layer must know: the focus
// that moved into the control by a click, and a tooltip asked for. Both
// only queue messages.
class ControlEvents : public QObject {
  public:
    ControlEvents(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter belongs to the widget, not to the window, so the handle is tested at each
        // event before anything is reported for it.
        if (!Ui_FindAlive(hwnd_)) return QObject::eventFilter(watched, event);
        // No return here: the widget still has to see its own focus event.
        if (event->type() == QEvent::FocusIn) Ui_NoteFocusMoved(hwnd_);
        if (event->type() == QEvent::KeyPress &&
            unclaimedAltLetter(*static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::ToolTip) {
            const QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
            // The screen position travels as two 16-bit halves, and showTooltip reads them back as
            // signed. On a screen left of the main one, x = -1200 is sent as 64336 and comes out
            // as -1200 again.
            Ui_QueueInput(hwnd_, kCtlUserAction, static_cast<WPARAM>(UserAction::Tooltip),
                          MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    // Alt with a letter that no access key of the dialog took reaches the
    // control with the letter as its text: a field would type it and a
    // list jump to it. It does nothing, as Alt+letter does in dialogs
    // elsewhere; Ctrl+Alt (AltGr on some keyboards) still types.
    static bool unclaimedAltLetter(const QKeyEvent& key) {
        const Qt::KeyboardModifiers held = key.modifiers();
        if (!(held & Qt::AltModifier) || (held & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        const QString text = key.text();
        // Keys without text, such as the arrows, and keys whose text is a control character, such
        // as Enter, go on to the control.
        return !text.isEmpty() && text.at(0).isPrint();
    }

    HWND hwnd_;
};

// The window procedures whose windows keep a Control pointer in their slot 0. Ctl_RegisterClasses
// fills the set and Ctl_Of tests against it.
std::set<WNDPROC>& controlProcs() {
    static std::set<WNDPROC> procs;
    return procs;
}

void showTooltip(Control& c, LPARAM at) {
    const std::string text = Ctl_TooltipText(c.hwnd());
    if (text.empty() || !c.inner()) return;
    QToolTip::showText(QPoint(static_cast<std::int16_t>(LOWORD(static_cast<std::uint64_t>(at))),
                              static_cast<std::int16_t>(HIWORD(static_cast<std::uint64_t>(at)))),
                       QString::fromStdString(text), c.inner());
}

// Handles each message of a control after WM_CREATE: what all controls share is answered here, the
// rest goes to the control's own message(), and what that leaves unhandled goes to DefWindowProc.
LRESULT dispatch(HWND h, UINT m, WPARAM w, LPARAM l) {
    Control* c = Ctl_Of(h);
    if (!c) return DefWindowProc(h, m, w, l);
    switch (m) {
        case WM_NCDESTROY:
            // The slot is cleared before the delete, so a message that arrives while the control
            // is being destroyed finds no Control and gets the default handling.
            SetWindowLongPtr(h, 0, 0);
            delete c;
            return DefWindowProc(h, m, w, l);
        case kCtlUserAction:
            // A tooltip is shown for a disabled control too. Other actions were queued earlier, so
            // the window may have been disabled since; they are then dropped.
            if (static_cast<UserAction>(w) == UserAction::Tooltip)
                showTooltip(*c, l);
            else if (IsWindowEnabled(h))
                c->userAction(static_cast<UserAction>(w), l);
            return 0;
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(l);
            // The control gets the new text as an argument because the window's own text is
            // changed only afterwards, by DefWindowProc.
            c->setText(text ? text : "");
            return DefWindowProc(h, m, w, l);
        }
        case WM_GETTEXT:
            if (!l || w == 0) return 0;
            // Goes through the virtual text(), so an edit answers with what its field shows and
            // not with the text last set on the window.
            return static_cast<LRESULT>(Utf8_CopyCut(c->text(), reinterpret_cast<char*>(l), w));
        case WM_GETTEXTLENGTH:
            // Counts UTF-8 bytes, not characters: "é" gives 2.
            return static_cast<LRESULT>(c->text().size());
        case WM_GETDLGCODE:
            return c->dialogCode();
        case BM_CLICK:
            // Runs at once, unlike a click of the mouse, which is posted. The parent has had its
            // notification when the sender gets control back.
            if (IsWindowEnabled(h)) c->userAction(UserAction::Click, 0);
            return 0;
        default:
            break;
    }
    bool handled = false;
    const LRESULT r = c->message(m, w, l, handled);
    return handled ? r : DefWindowProc(h, m, w, l);
}

// One window procedure for each factory function. Two classes with the same factory, such as
// "Edit" and "HotKey", share a procedure.
template <std::unique_ptr<Control> (*Make)(HWND)>
LRESULT controlProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE) {
        std::unique_ptr<Control> c = Make(h);
        // Answering WM_CREATE with -1 makes the creation of the window fail.
        if (!c) return -1;
        // The window owns the control from here until WM_NCDESTROY. While Make runs the slot is
        // not yet filled, so a message sent to the window from a control's constructor does not
        // reach that control.
        SetWindowLongPtr(h, 0, reinterpret_cast<LONG_PTR>(c.release()));
        return 0;
    }
    return dispatch(h, m, w, l);
}

// The template takes a function of the window alone; this and the next three fix the second
// argument.
std::unique_ptr<Control> makeList(HWND h) {
    return Ctl_MakeList(h, false);
}
std::unique_ptr<Control> makeCheckList(HWND h) {
    return Ctl_MakeList(h, true);
}
std::unique_ptr<Control> makeCombo(HWND h) {
    return Ctl_MakeCombo(h, false);
}
std::unique_ptr<Control> makeHistoryCombo(HWND h) {
    return Ctl_MakeCombo(h, true);
}

struct ClassRow {
    const char* templateName;
    const char* className;
    WNDPROC proc;
};

// The hot-key field is the command system's capture control once it has
// registered its class ("JWDWHotKeyCtl"), an edit before.
constexpr const char* kHotKeyCaptureClass = "JWDWHotKeyCtl";
const ClassRow kClasses[] = {
    {"button", "Button", controlProc<Ctl_MakeButton>},
    {"edit", "Edit", controlProc<Ctl_MakeEdit>},
    {"static", "Static", controlProc<Ctl_MakeStatic>},
    {"listbox", "ListBox", controlProc<makeList>},
    {"combobox", "ComboBox", controlProc<makeCombo>},
    {"scrollbar", "ScrollBar", controlProc<Ctl_MakeScrollBar>},
    {"spin", "Spin", controlProc<Ctl_MakeSpin>},
    {"historycombo", "HistoryCombo", controlProc<makeHistoryCombo>},
    {"checklist", "CheckList", controlProc<makeCheckList>},
    {"hotkey", "HotKey", controlProc<Ctl_MakeEdit>},
    {"tree", "TreeView", controlProc<Ctl_MakeTree>},
    {nullptr, "TabSheet", controlProc<Ctl_MakeTabBar>},
};

}  // namespace

// ---- Control ---------------------------------------------------------------------------

Control::Control(HWND hwnd) : hwnd_(hwnd) {}

int Control::id() const {
    return GetDlgCtrlID(hwnd_);
}

DWORD Control::style() const {
    return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE));
}

std::string Control::text() const {
    return Ui_WindowText(hwnd_);
}

void Control::setText(const std::string&) {}

// Goes through SetWindowText, so that WM_SETTEXT changes both the widget and the window's text.
LRESULT Control::setHText(LPARAM text) {
    return SetWindowText(hwnd_, Ctl_HTextToUtf8(reinterpret_cast<const HChar*>(text)).c_str());
}

LRESULT Control::copyHText(WPARAM size, LPARAM buffer) const {
    return Ctl_Utf8ToHText(text(), reinterpret_cast<HChar*>(buffer), static_cast<int>(size));
}

// The parent handles the message before this returns, so a control must have its new state in
// place before it calls this.
void Control::notify(WORD code) const {
    HWND parent = GetParent(hwnd_);
    if (IsWindow(parent))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id()), code),
                    reinterpret_cast<LPARAM>(hwnd_));
}

// Queues an action from a Qt handler; it comes back through dispatch to userAction, outside that
// handler.
void Control::post(UserAction action, LPARAM arg) const {
    PostMessage(hwnd_, kCtlUserAction, static_cast<WPARAM>(action), arg);
}

// Puts the first widget into the window's host, from the control's constructor. The layout made
// here is the one replaceInner later uses to exchange widgets.
void Control::embed(QWidget* widget) {
    HostWidget* host = Ui_Widget(hwnd_);
    if (!host || !widget) return;
    host->setImageShown(false);
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget);
    replaceInner(widget);
}

void Control::replaceInner(QWidget* widget) {
    HostWidget* host = Ui_Widget(hwnd_);
    if (!host || !widget) return;
    if (inner_ && inner_ != widget) {
        // The new widget takes the old one's place in the layout before the old one is deleted.
        // The old event filter goes with it, being its child.
        host->layout()->replaceWidget(inner_, widget);
        delete inner_.data();
    }
    inner_ = widget;
    host->setFocusProxy(widget);
    auto* events = new ControlEvents(hwnd_, widget);
    widget->installEventFilter(events);
    // An event filter sees the events of the one object it is installed on, so a widget built of
    // several parts needs it on each part.
    for (QWidget* part : widget->findChildren<QWidget*>()) part->installEventFilter(events);
    Ctl_AttachFieldTyping(widget);
}

Control* Ctl_Of(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    // Other window classes may keep something else in slot 0, so the pointer is read only for
    // windows whose procedure is one of ours.
    if (!w || !w->cls || !controlProcs().count(w->cls->proc)) return nullptr;
    return reinterpret_cast<Control*>(GetWindowLongPtr(hwnd, 0));
}

void Ctl_RegisterClasses() {
    for (const ClassRow& row : kClasses) {
        Ui_RegisterBuiltinClass(row.className, row.proc, sizeof(Control*));
        controlProcs().insert(row.proc);
    }
}

const char* Ctl_ClassForTemplate(const std::string& name) {
    WNDCLASS capture;
    // Asked afresh at each call, so the answer changes as soon as the capture class is registered.
    if (strcasecmp(name.c_str(), "hotkey") == 0 &&
        GetClassInfo(nullptr, kHotKeyCaptureClass, &capture))
        return kHotKeyCaptureClass;
    for (const ClassRow& row : kClasses)
        if (row.templateName && strcasecmp(row.templateName, name.c_str()) == 0)
            return row.className;
    return nullptr;
}

// Asks the dialog for the text, which comes back as the number of a global atom in the low word; 0
// means there is none. Before the dialog has finished its initialisation it is not asked. The name
// must be read before the atom is deleted.
std::string Ctl_TooltipText(HWND control) {
    HWND dialog = Dlg_OwnerDialog(control);
    DialogState* d = Dlg_State(dialog);
    if (!d || !d->initDone) return {};
    const LRESULT answer =
        SendMessage(dialog, kDlgTooltipRequest, static_cast<WPARAM>(GetDlgCtrlID(control)), 0);
    const Atom atom = LOWORD(static_cast<std::uint64_t>(answer));
    if (atom == 0) return {};
    std::optional<std::string> text = L20_GlobalGetAtomName(atom);
    // The dialog added the atom for this one request.
    L20_GlobalDeleteAtom(atom);
    return text.value_or(std::string());
}

// "Save && &Exit" becomes "Save & Exit": the pair gives one '&' and the single mark is dropped.
QString Ctl_WithoutMarks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            out += '&';
            ++i;
        }
        // A single '&' only marks the character after it.
    }
    return QString::fromStdString(out);
}

std::string Ctl_HTextToUtf8(const HChar* text) {
    if (!text) return {};
    return Code_HStrToUtf8(HStringView(text, L20_HStrLen(text)));
}

// The size counts HChar units with the closing zero. A text of 5 units and a size of 4 copies 3,
// writes the zero at index 3 and returns 3.
int Ctl_Utf8ToHText(const std::string& text, HChar* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const HString converted = Code_Utf8ToHStr(text);
    const std::size_t n = std::min(converted.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(converted.begin(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}
