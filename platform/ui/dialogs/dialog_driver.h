// Driving dialogs without a person: the way every dialog is tested.
//
// A test installs a hook; every modal dialog that opens (from any depth,
// nested ones included) calls it once, inside its modal loop, after
// WM_INITDIALOG, with a driver for that dialog. The driver sets controls
// by id as a user would (the dialog procedure gets the same notifications
// a click or a keystroke sends), presses buttons, and reads controls back.
// When the hook returns, the dialog must have ended; one it left open is
// ended with -1 and a pending error. Message boxes that a dialog opens are
// answered by the message-box hook (platform/ui/message_box.h).
//
// Modeless dialogs are driven the same way by making a driver for their
// window. Every action returns false, and changes nothing, for a control
// that is missing, disabled, hidden or outside a collapsed dialog: what a
// user cannot reach, a test cannot either.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialogs/dialog.h"

class DialogDriver {
  public:
    explicit DialogDriver(HWND dialog) : dialog_(dialog) {}

    HWND dialog() const { return dialog_; }
    int templateId() const;
    // Whether the dialog is still open (not ended, not destroyed).
    bool isOpen() const;
    HWND item(int id) const;

    // A click on a button: push buttons notify, check boxes and radio
    // buttons change as their style says and notify.
    bool click(int id);
    // Clicks a check box until it shows `state` (at most three clicks).
    bool setCheck(int id, int state);
    // Replaces the text of an edit, an editable combo or a spin as typing
    // would, then leaves the field (a spin shows its value again).
    bool type(int id, std::string_view text);
    // Chooses item `index` of a list or combo (the choice notifies even when
    // the item was already chosen, as a click does).
    bool select(int id, int index);
    bool selectText(int id, std::string_view text);
    bool doubleClick(int id, int index);
    // Chooses several items of a list that allows it, as Ctrl+clicks would.
    bool selectMany(int id, const std::vector<int>& indexes);
    // Clicks the box of item `index` in a checked list.
    bool toggleItem(int id, int index);
    // A spin: a value chosen outright (internal units or percent), the
    // arrows pressed `steps` times, another unit chosen.
    bool setSpin(int id, int value);
    bool stepSpin(int id, int steps);
    bool setSpinUnit(int id, int unit);
    // A key pressed while `id` (0: the dialog) has the focus, routed as the
    // modal loop routes it (Enter, Escape, Tab, F1, arrows...); with
    // Shift held when `shift` says so.
    enum class Shift { Up, Down };
    bool pressKey(int id, int virtualKey, Shift shift = Shift::Up);
    // A tab of a sheet chosen; the driver of a page (made when shown).
    bool selectPage(int index);
    DialogDriver page(int index) const;

    std::string text(int id) const;
    int checkState(int id) const;
    int selection(int id) const;
    int itemCount(int id) const;
    std::string itemText(int id, int index) const;
    int spinValue(int id) const;
    int spinUnit(int id) const;
    bool enabled(int id) const;
    bool visible(int id) const;
    // The tooltip the dialog gives for a control (1567), empty for none.
    std::string tooltip(int id) const;
    // A sheet: whether all its tabs show in their row, none scrolled away.
    bool tabsFit() const;
    // The control's rectangle in dialog-client pixels.
    RECT itemRect(int id) const;

    // Saves what the dialog shows, with its controls, as a PNG file.
    bool savePicture(const std::string& path) const;

  private:
    HWND reachable(int id) const;
    bool act(int id, int action, LPARAM arg);

    HWND dialog_;
};

using DialogHook = std::function<void(DialogDriver&)>;
// An empty hook removes it; dialogs then run for a person.
void L20_SetDialogHook(DialogHook hook);
