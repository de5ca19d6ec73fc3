// The message boxes: a window of ours holding Qt's label and buttons. A
// button only posts WM_COMMAND to the box; the box's procedure, run from our
// modal loop, takes the answer.
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/ui/help.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

namespace {

// Shows a message box and waits for the button chosen, or lets a hook answer in its place.
// L20_MessageBox and MessageBox both reduce their arguments to a MessageBoxCall and pass it to
// answerBox, which asks the hook first and otherwise runs showBox. Answers count from
// kMessageBoxFirst in button order, and MessageBox turns them back into the ID constants. While a
// box is up, its window points to a BoxState on showBox's stack; boxProc writes the answer there
// and the modal loop stops on it.
constexpr const char* kBoxClass = "UiMessageBox";
constexpr int kHelpId = 9;

// An answer of 0 means that nothing is chosen yet and keeps the modal loop running. The request is
// null for boxes that come from MessageBox.
struct BoxState {
    int answer = 0;
    int buttons = 1;
    const MessageBoxRequest* request = nullptr;
};

MessageBoxHook& hook() {
    static MessageBoxHook h;
    return h;
}

// The boxes being shown, innermost last.
std::vector<HWND>& shownBoxes() {
    static std::vector<HWND> boxes;
    return boxes;
}

bool korean() {
    return Ui_InterfaceLanguage() == "ko";
}

// Without a state, as during creation and again during destruction, messages go to the default
// handling.
LRESULT boxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtr(hwnd, 0));
    if (!state) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            // Ids of the box's own buttons are the answer themselves: with three buttons,
            // kMessageBoxFirst to kMessageBoxFirst + 2. IDOK stands for the first button and
            // IDCANCEL for the last. Help sets no answer, so the box stays open after it.
            if (id > kMessageBoxFirst - 1 && id < kMessageBoxFirst + state->buttons)
                state->answer = id;
            else if (id == IDOK)
                state->answer = kMessageBoxFirst;
            else if (id == IDCANCEL)
                state->answer = kMessageBoxFirst + state->buttons - 1;
            else if (id == kHelpId && state->request && state->request->helpRoutine)
                state->request->helpRoutine(hwnd, state->request->helpFile,
                                            static_cast<UINT>(state->request->helpCommand),
                                            state->request->helpContext);
            return 0;
        }
        case WM_CLOSE:
            // Closing counts as the last button. The window is not destroyed here: the loop sees
            // the answer, and showBox cleans up.
            state->answer = kMessageBoxFirst + state->buttons - 1;
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

QStyle::StandardPixmap iconOf(UINT style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONSTOP:
            return QStyle::SP_MessageBoxCritical;
        case MB_ICONQUESTION:
            return QStyle::SP_MessageBoxQuestion;
        case MB_ICONWARNING:
            return QStyle::SP_MessageBoxWarning;
        case MB_ICONINFORMATION:
            return QStyle::SP_MessageBoxInformation;
        default:
            // Stands for no icon; fillBox then leaves the picture out.
            return QStyle::SP_CustomBase;
    }
}

// A letter alone chooses the button whose access key it is, as in every
// box of the desktop; with Ctrl or Alt held the key is left to Qt.
class AccessLetters : public QObject {
  public:
    // The parent owns this filter, so it lives as long as the box's widget.
    AccessLetters(HWND box, QObject* parent) : QObject(parent), box_(box) {}

    void add(QPushButton* button, int id) {
        // For "&Yes" Qt gives Alt+Y, of which only the key Y is kept, since the letter is to work
        // alone. A label without an access key adds no letter, but its button is still watched, so
        // the others' letters work while it has the focus.
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        if (!mnemonic.isEmpty()) letters_.push_back({mnemonic[0].key(), id});
        button->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        // If two buttons share a letter, the first one added wins. Shift is not among the
        // modifiers refused above, so a capital letter works too.
        for (const auto& [letter, id] : letters_) {
            if (letter != key->key()) continue;
            PostMessage(box_, WM_COMMAND, static_cast<WPARAM>(id), 0);
            return true;
        }
        return false;
    }

  private:
    HWND box_;
    std::vector<std::pair<Qt::Key, int>> letters_;
};

void addButton(QHBoxLayout* row, HWND box, AccessLetters* letters, const QString& label, int id) {
    auto* button = new QPushButton(label);
    button->setAutoDefault(true);
    // Room beyond the label's hint: a Korean label drawn in a fallback
    // face, framed as the default button, lost its closing bracket.
    button->setMinimumWidth(button->sizeHint().width() +
                            2 * button->fontMetrics().averageCharWidth());
    // The id is posted, not handled on the spot, so the click handler has returned before boxProc
    // acts on it.
    QObject::connect(button, &QPushButton::clicked,
                     [box, id] { PostMessage(box, WM_COMMAND, static_cast<WPARAM>(id), 0); });
    // The button was made without a parent; it gets one through the layout, which ties its life to
    // the box.
    row->addWidget(button);
    letters->add(button, id);
}

void fillBox(HWND box, const MessageBoxCall& call) {
    HostWidget* widget = Ui_Widget(box);
    widget->setNativeContent(true);
    auto* layout = new QVBoxLayout(widget);
    auto* top = new QHBoxLayout;
    const QStyle::StandardPixmap icon = iconOf(call.style);
    if (icon != QStyle::SP_CustomBase) {
        auto* iconLabel = new QLabel;
        iconLabel->setPixmap(widget->style()->standardIcon(icon).pixmap(32, 32));
        iconLabel->setAlignment(Qt::AlignTop);
        top->addWidget(iconLabel);
    }
    auto* text = new QLabel(QString::fromStdString(call.text));
    // Keeps characters such as < in a message from being read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(240);
    top->addWidget(text, 1);
    layout->addLayout(top);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* letters = new AccessLetters(box, widget);
    // Button i gets the id kMessageBoxFirst + i, the numbering boxProc and MessageBox count on.
    for (std::size_t i = 0; i < call.buttons.size(); ++i)
        addButton(row, box, letters, QString::fromStdString(call.buttons[i]),
                  kMessageBoxFirst + static_cast<int>(i));
    // Help is not among call.buttons, so it is never taken for the last button when the box is
    // closed or cancelled.
    if (call.hasHelp)
        addButton(row, box, letters, korean() ? QStringLiteral("도움말") : QStringLiteral("Help"),
                  kHelpId);
    layout->addLayout(row);
}

// Centres the box over its owner, or the screen.
void placeBox(HWND box, HWND owner) {
    HostWidget* widget = Ui_Widget(box);
    const QSize size = widget->layout()->sizeHint().expandedTo(QSize(280, 100));
    QRect around;
    // An owner that is missing or hidden gives no useful place, so the screen is used instead.
    if (HostWidget* o = Ui_Widget(Ui_TopLevelOf(owner)); o && o->isVisible())
        around = o->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    // With a centre of (500, 400) and a size of 300 by 120, the corner is (350, 340).
    const QPoint topLeft = around.center() - QPoint(size.width() / 2, size.height() / 2);
    MoveWindow(box, topLeft.x(), topLeft.y(), size.width(), size.height(), FALSE);
    // Centring over an owner near the edge could put part of the box off the screen.
    Ui_KeepOnScreen(box);
}

int showBox(HWND owner, const MessageBoxCall& call, const MessageBoxRequest* request) {
    // The extra window bytes hold one pointer, the BoxState that boxProc reads at offset 0.
    Ui_RegisterBuiltinClass(kBoxClass, boxProc, sizeof(BoxState*));
    BoxState state;
    state.buttons = static_cast<int>(call.buttons.size());
    state.request = request;
    HWND ownerTop = Ui_ModalOwner(owner);
    HWND box = CreateWindowEx(0, kBoxClass, call.caption.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 300,
                              120, ownerTop, nullptr, nullptr, nullptr);
    // If no window can be made, the caller gets the same answer as for a closed box.
    if (!box) return kMessageBoxFirst + state.buttons - 1;
    SetWindowLongPtr(box, 0, reinterpret_cast<LONG_PTR>(&state));
    fillBox(box, call);
    placeBox(box, ownerTop);
    ShowWindow(box, SW_SHOW);
    // Read before the box takes the focus, so that it can be given back afterwards.
    HWND previousFocus = GetFocus();
    SetFocus(box);
    if (auto* first = Ui_Widget(box)->findChild<QPushButton*>()) first->setFocus();

    shownBoxes().push_back(box);
    // Runs however showBox is left. The pointer is cleared before DestroyWindow, so messages sent
    // during destruction no longer reach the state.
    struct Unshow {
        HWND box;
        ~Unshow() {
            std::erase(shownBoxes(), box);
            if (IsWindow(box)) {
                SetWindowLongPtr(box, 0, 0);
                DestroyWindow(box);
            }
        }
    } unshow{box};
    // The box may also be destroyed from outside without an answer, so the loop watches for that
    // too; the last button is then the answer.
    Ui_RunModalLoop(ownerTop, box, [&] { return state.answer != 0 || !IsWindow(box); });
    // The focus goes back while the box still exists, since the cleanup above runs on return.
    if (IsWindow(previousFocus)) SetFocus(previousFocus);
    return state.answer != 0 ? state.answer : kMessageBoxFirst + state.buttons - 1;
}

// A hook that answers 0 lets the real box appear. Other answers must name a button: with two
// buttons, anything but kMessageBoxFirst or the one after it sets an error and counts as the last
// button.
int answerBox(HWND owner, MessageBoxCall call, const MessageBoxRequest* request) {
    if (hook()) {
        const int answer = hook()(call);
        if (answer != 0) {
            const int last = kMessageBoxFirst + static_cast<int>(call.buttons.size()) - 1;
            if (answer >= kMessageBoxFirst && answer <= last) return answer;
            L20_SetErrorStr(Err_FromErrno(EINVAL), "message box hook chose a button the box lacks");
            return last;
        }
    }
    return showBox(owner, call, request);
}

std::string label(const char (&bytes)[kMessageBoxLabelBytes]) {
    // The label may fill its array with no ending zero, so the length is bounded by the array's
    // size.
    return std::string(bytes, strnlen(bytes, sizeof bytes));
}

}  // namespace

int L20_MessageBox(HWND owner, const char* text, const char* caption, UINT style,
                   const MessageBoxRequest* request) {
    MessageBoxCall call;
    call.owner = owner;
    call.text = text ? text : "";
    call.caption = caption ? caption : "";
    call.style = style;
    if (request) {
        // A negative count becomes 0 and a large one is cut to the array's size. With no buttons
        // left, a single OK is added below, so the box can be answered.
        const int count = std::clamp(request->buttonCount, 0, kMessageBoxMaxButtons);
        for (int i = 0; i < count; ++i) call.buttons.push_back(label(request->buttons[i]));
        call.hasHelp = request->helpRoutine != nullptr;
    }
    if (call.buttons.empty()) call.buttons.push_back(korean() ? "확인" : "OK");
    for (auto& b : call.buttons)
        if (b.empty()) b = korean() ? "확인" : "OK";
    return answerBox(owner, std::move(call), request);
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    const bool ko = korean();
    const std::string ok = ko ? "확인" : "OK", cancel = ko ? "취소" : "Cancel",
                      yes = ko ? "예" : "Yes", no = ko ? "아니요" : "No";
    std::vector<std::pair<std::string, int>> buttons;
    // The low four bits name the button set; sets not listed here get a single OK.
    switch (type & 0x0F) {
        case MB_OKCANCEL:
            buttons = {{ok, IDOK}, {cancel, IDCANCEL}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{yes, IDYES}, {no, IDNO}, {cancel, IDCANCEL}};
            break;
        case MB_YESNO:
            buttons = {{yes, IDYES}, {no, IDNO}};
            break;
        default:
            buttons = {{ok, IDOK}};
            break;
    }
    MessageBoxCall call;
    call.owner = owner;
    call.text = text ? text : "";
    call.caption = caption ? caption : "";
    call.style = type & MB_ICONMASK;
    for (const auto& b : buttons) call.buttons.push_back(b.first);
    const int answer = answerBox(owner, std::move(call), nullptr);
    // The pairs are in the order of call.buttons, so the answer's offset is the index: in a Yes/No
    // box the second button gives 1 and thus IDNO. Closing that box also gives No, its last
    // button.
    return buttons[static_cast<std::size_t>(answer - kMessageBoxFirst)].second;
}

void L20_SetMessageBoxHook(MessageBoxHook h) {
    // An empty hook takes the earlier one away, and boxes are shown again.
    hook() = std::move(h);
}

HWND Ui_CurrentMessageBox() {
    // Boxes can nest, and the last one in the list is the innermost; null means that none is
    // shown.
    return shownBoxes().empty() ? nullptr : shownBoxes().back();
}
