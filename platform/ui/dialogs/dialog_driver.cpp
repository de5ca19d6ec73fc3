// The test driver: user actions sent to controls by id, through the same
// path as Qt's signals, then the queue run until it is empty.
#include <QListWidget>
#include <QPixmap>

#include "platform/ui/keys.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/dialogs/dialog_internal.h"
#include "platform/ui/host_widget.h"

namespace {

// Paints every window that waits for it, so that a picture shows the
// latest state.
void paintPending() {
    MSG msg;
    // The filter takes WM_PAINT alone, so other queued messages keep their place. The bound of
    // 1000 ends the loop even if a window asks for a new paint while it is being painted.
    for (int guard = 0; guard < 1000 && PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
         ++guard)
        DispatchMessage(&msg);
}

}  // namespace

int DialogDriver::templateId() const {
    return Dlg_TemplateId(dialog_);
}

bool DialogDriver::isOpen() const {
    // The state is null once the window is gone; `ended` covers a dialog that has its result but
    // whose window still exists.
    DialogState* d = Dlg_State(dialog_);
    return d && !d->ended;
}

HWND DialogDriver::item(int id) const {
    return GetDlgItem(dialog_, id);
}

HWND DialogDriver::reachable(int id) const {
    HWND h = item(id);
    if (!h || !IsWindowVisible(h) || !IsWindowEnabled(h) || !isOpen()) return nullptr;
    // A collapsed dialog keeps its expandable part out of reach.
    RECT client;
    // The client rectangle starts at 0,0, so its right and bottom can be compared with itemRect's
    // client coordinates. With a client height of 200, a control whose top is 220 is refused,
    // while one at 190 that is partly cut off still counts.
    GetClientRect(dialog_, &client);
    const RECT r = itemRect(id);
    if (r.top >= client.bottom || r.left >= client.right) return nullptr;
    return h;
}

bool DialogDriver::act(int id, int action, LPARAM arg) {
    HWND h = reachable(id);
    if (!h) return false;
    // Sent, not posted: the control has dealt with the action when this returns, and the pump then
    // runs whatever that queued. The true below says the action was delivered, not that the
    // control accepted it.
    SendMessage(h, kCtlUserAction, static_cast<WPARAM>(action), arg);
    Dlg_Pump();
    return true;
}

bool DialogDriver::click(int id) {
    return act(id, static_cast<int>(UserAction::Click), 0);
}

bool DialogDriver::setCheck(int id, int state) {
    if (!reachable(id)) return false;
    // A box that already shows `state` gets no click and so sends no notification. Each click
    // checks again that the box can be reached, since the previous one may have disabled it or
    // ended the dialog.
    for (int tries = 0; tries < 3 && checkState(id) != state; ++tries)
        if (!click(id)) return false;
    return checkState(id) == state;
}

bool DialogDriver::type(int id, std::string_view text) {
    HWND h = reachable(id);
    Control* c = Ctl_Of(h);
    // The text goes straight to the Control object instead of through kCtlUserAction; a control
    // without typed text answers false from the base class.
    if (!c || !c->typeText(std::string(text))) return false;
    Dlg_Pump();
    return true;
}

bool DialogDriver::select(int id, int index) {
    // A missing control counts 0 items, so any index fails here.
    if (index < 0 || index >= itemCount(id)) return false;
    return act(id, static_cast<int>(UserAction::Select), index);
}

bool DialogDriver::selectMany(int id, const std::vector<int>& indexes) {
    HWND h = reachable(id);
    if (!h || !isOpen()) return false;
    auto* list = Ui_Widget(h)->findChild<QListWidget*>();
    if (!list || list->selectionMode() != QAbstractItemView::ExtendedSelection) return false;
    // The whole list is checked before the selection is cleared, so one bad index leaves the old
    // choice as it was. An empty list passes and just clears the choice.
    for (int index : indexes)
        if (index < 0 || index >= list->count()) return false;
    // The widget changes as under the user's clicks; its signals report it.
    list->clearSelection();
    for (int index : indexes) {
        // NoUpdate moves the current row without touching the selection; otherwise this step could
        // drop the items chosen in earlier rounds. The last index ends as the current row.
        list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        list->item(index)->setSelected(true);
    }
    Dlg_Pump();
    return true;
}

bool DialogDriver::selectText(int id, std::string_view text) {
    // A string_view need not end in a zero, and the message takes a zero-ended pointer.
    const std::string t(text);
    HWND h = item(id);
    if (!h) return false;
    const LRESULT index = SendMessage(h, kListFindExact, 0, reinterpret_cast<LPARAM>(t.c_str()));
    // The search works on an unreachable control too; select() then applies the reach check before
    // anything changes.
    return index >= 0 && select(id, static_cast<int>(index));
}

bool DialogDriver::doubleClick(int id, int index) {
    if (index < 0 || index >= itemCount(id)) return false;
    return act(id, static_cast<int>(UserAction::DoubleClick), index);
}

bool DialogDriver::toggleItem(int id, int index) {
    if (index < 0 || index >= itemCount(id)) return false;
    return act(id, static_cast<int>(UserAction::ToggleItem), index);
}

bool DialogDriver::setSpin(int id, int value) {
    return act(id, static_cast<int>(UserAction::SetValue), value);
}

bool DialogDriver::stepSpin(int id, int steps) {
    return act(id, static_cast<int>(UserAction::Step), steps);
}

bool DialogDriver::setSpinUnit(int id, int unit) {
    return act(id, static_cast<int>(UserAction::ChooseUnit), unit);
}

bool DialogDriver::pressKey(int id, int virtualKey, Shift shift) {
    // Id 0 aims at the dialog itself, without the reach check and without moving the focus.
    HWND target = id == 0 ? dialog_ : reachable(id);
    if (!target || !isOpen()) return false;
    if (target != dialog_) SetFocus(target);
    // The keys are queued so that the pump routes them, and Shift must enclose the key: Shift+Tab
    // queues Shift down, Tab down, Tab up, Shift up.
    if (shift == Shift::Down) Ui_QueueInput(target, WM_KEYDOWN, VK_SHIFT, 0);
    Ui_QueueInput(target, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 0);
    Ui_QueueInput(target, WM_KEYUP, static_cast<WPARAM>(virtualKey), 0);
    if (shift == Shift::Down) Ui_QueueInput(target, WM_KEYUP, VK_SHIFT, 0);
    Dlg_Pump();
    return true;
}

bool DialogDriver::selectPage(int index) {
    if (!isOpen()) return false;
    const bool done = L20_TabDlgSetPage(dialog_, index) != FALSE;
    Dlg_Pump();
    return done;
}

DialogDriver DialogDriver::page(int index) const {
    return DialogDriver(L20_TabDlgPageWindow(dialog_, index));
}

std::string DialogDriver::text(int id) const {
    return Dlg_ItemText(dialog_, id);
}

int DialogDriver::checkState(int id) const {
    return IsDlgButtonChecked(dialog_, id);
}

int DialogDriver::selection(int id) const {
    // A message to a missing control answers 0, which would read as the first item, hence the
    // separate -1.
    return item(id) ? static_cast<int>(SendDlgItemMessage(dialog_, id, kListGetSel, 0, 0)) : -1;
}

int DialogDriver::itemCount(int id) const {
    return static_cast<int>(SendDlgItemMessage(dialog_, id, kListCount, 0, 0));
}

std::string DialogDriver::itemText(int id, int index) const {
    // Without an output record the message just answers the length. A text of 5 bytes then gets a
    // buffer of 6 for its ending zero, which the last resize removes.
    const LRESULT length =
        SendDlgItemMessage(dialog_, id, kListGetText, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    CtlTextOut out{text.data(), text.size()};
    SendDlgItemMessage(dialog_, id, kListGetText, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&out));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

int DialogDriver::spinValue(int id) const {
    const LRESULT v = SendDlgItemMessage(dialog_, id, kSpinGetValue, 0, 0);
    // The low word is signed: an answer of 0x0002FFF6 gives -10 here and unit 2 in spinUnit.
    return static_cast<std::int16_t>(LOWORD(static_cast<std::uint64_t>(v)));
}

int DialogDriver::spinUnit(int id) const {
    const LRESULT v = SendDlgItemMessage(dialog_, id, kSpinGetValue, 0, 0);
    // The unit stays unsigned, so that kUnitNone compares equal to 0xFFFF.
    return HIWORD(static_cast<std::uint64_t>(v));
}

bool DialogDriver::enabled(int id) const {
    HWND h = item(id);
    return h && IsWindowEnabled(h);
}

bool DialogDriver::visible(int id) const {
    HWND h = item(id);
    return h && IsWindowVisible(h);
}

bool DialogDriver::tabsFit() const {
    DialogState* d = Dlg_State(dialog_);
    return d && d->sheet && Ctl_TabRowFits(d->sheet->tabBar());
}

std::string DialogDriver::tooltip(int id) const {
    HWND h = item(id);
    return h ? Ctl_TooltipText(h) : std::string();
}

RECT DialogDriver::itemRect(int id) const {
    RECT r{};
    HWND h = item(id);
    // A missing control gives an all-zero rectangle, the same as an empty one at the origin.
    if (!h || !GetWindowRect(h, &r)) return RECT{};
    POINT topLeft{r.left, r.top};
    POINT bottomRight{r.right, r.bottom};
    ScreenToClient(dialog_, &topLeft);
    ScreenToClient(dialog_, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

bool DialogDriver::savePicture(const std::string& path) const {
    HostWidget* widget = Ui_Widget(dialog_);
    if (!widget) return false;
    // Pending paints must run before the grab, or the picture could show an older state.
    paintPending();
    // The format is fixed here, so the extension in `path` does not choose it.
    return widget->grab().save(QString::fromStdString(path), "PNG");
}
