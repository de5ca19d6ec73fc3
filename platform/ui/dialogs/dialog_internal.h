// The dialog machinery's own records, shared by its source files only (Qt
// types).
#pragma once

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/ui_internal.h"

class TabSheet;

// Private messages of the machinery, above the program's own numbers.
// A control's user action: wParam a UserAction, lParam its argument. Qt's
// signals post it; the test driver sends it.
inline constexpr UINT kCtlUserAction = 0xBF10;

enum class UserAction : WPARAM {
    Click = 1,    // a button pressed
    TextEdited,   // the text changed by typing (already in the widget)
    Select,       // lParam: the item chosen in a list or combo
    DoubleClick,  // lParam: the item
    Step,         // lParam: signed number of arrow presses
    Commit,       // the user left the field or pressed Enter in it
    SetValue,     // lParam: a spin value chosen outright
    ChooseUnit,   // lParam: a spin unit chosen from its menu
    ToggleItem,   // lParam: a checked list's item clicked on its box
    Tooltip,      // lParam: the global mouse position, packed
    TabChosen,    // lParam: the tab chosen in a sheet
    ContextMenu,  // lParam: the global mouse position, packed
    SelectMany,   // the items chosen in a list of several choices changed
};

enum class DialogKind { Modal, Modeless, Page };

struct DialogState {
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    int templateId = -1;
    const ResModule* module = nullptr;
    DialogKind kind = DialogKind::Modal;
    bool ended = false;
    int result = 0;
    bool initDone = false;
    QFont font;
    int baseX = 6;   // pixels per 4 horizontal dialog units
    int baseY = 13;  // pixels per 8 vertical dialog units
    int defaultId = 0;
    HWND lastFocus = nullptr;
    // Expandable dialogs.
    bool expandable = false;
    int* expandState = nullptr;
    int collapsedHeight = 0;  // client heights in pixels
    int expandedHeight = 0;
    // A sheet host owns its sheet; a page knows its host.
    std::unique_ptr<TabSheet> sheet;
    HWND sheetHost = nullptr;
};

// The dialog state of a window of the dialog class, or null.
DialogState* Dlg_State(HWND hwnd);
// The dialog a control belongs to: its parent when that is a dialog.
HWND Dlg_OwnerDialog(HWND control);
// Makes a dialog from a template: the window and its controls, without
// WM_INITDIALOG. Null with the pending error on failure.
// An expandable dialog passes the state it opens in (see
// L20_DialogBoxExt).
HWND Dlg_Build(const ResModule* module, int templateId, HWND owner, DLGPROC proc, LPARAM param,
               DialogKind kind, HWND pageParent = nullptr, int* expandState = nullptr);
// Sends WM_INITDIALOG and puts the focus where it asks.
void Dlg_Initialise(HWND dialog);
int Dlg_ToPixelsX(const DialogState& d, int units);
int Dlg_ToPixelsY(const DialogState& d, int units);

// ---- Controls ---------------------------------------------------------------------------

// The C++ side of a control window; the window owns it (extra bytes) and
// deletes it at WM_NCDESTROY.
class Control {
  public:
    explicit Control(HWND hwnd);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND hwnd() const { return hwnd_; }
    int id() const;
    DWORD style() const;
    QWidget* inner() const { return inner_; }

    // The class's control messages; `handled` false passes the message on.
    virtual LRESULT message(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) = 0;
    // What a user action does.
    virtual void userAction(UserAction action, LPARAM arg) = 0;
    virtual std::string text() const;
    virtual void setText(const std::string& text);
    virtual LRESULT dialogCode() const { return 0; }
    // A label with an access key gives the focus to this widget.
    virtual void setBuddy(QWidget*) {}
    // Puts text into the field as typing would, then as leaving the field
    // would (the test driver); false for controls without a typed text.
    virtual bool typeText(const std::string&) { return false; }

    // The 16-bit text messages of edits, combos and statics: set the text
    // from the program's code (lParam), or copy it into (wParam units,
    // lParam buffer).
    LRESULT setHText(LPARAM text);
    LRESULT copyHText(WPARAM size, LPARAM buffer) const;

    // Sends WM_COMMAND with the notification to the dialog.
    void notify(WORD code) const;
    // Posts a user action to this control (for Qt's signals).
    void post(UserAction action, LPARAM arg = 0) const;

  protected:
    // Makes `widget` the control's face: it fills the window, takes the
    // focus for it, and reports focus changes and tooltip requests.
    void embed(QWidget* widget);
    // Replaces the face (a button changing kind).
    void replaceInner(QWidget* widget);

  private:
    HWND hwnd_;
    QPointer<QWidget> inner_;
};

Control* Ctl_Of(HWND hwnd);
// Registers the control classes once: "Button", "Edit", "Static",
// "ListBox", "ComboBox", "ScrollBar", "Spin", "HistoryCombo", "CheckList",
// "HotKey", "TreeView", and the sheet's "TabSheet".
void Ctl_RegisterClasses();
// The window class of a template's control class name ("button" ...);
// null for an unknown one.
const char* Ctl_ClassForTemplate(const std::string& name);

// Offers the keys of a control face's text fields to the installed
// FieldTyping (field_typing.h), once per field.
void Ctl_AttachFieldTyping(QWidget* face);
// Puts the syllable being composed in a field into its text, so that the
// text replaced is what the user sees.
void Ctl_FinishFieldTyping(QWidget* field);
// Gives a field an input mode of its own (0: none, it types in the
// program's mode): the mode it takes while it has the focus, the program's
// mode coming back when the focus leaves it.
void Ctl_SetFieldInputMode(QWidget* field, int mode);
// A field's text as the user sees it, with the syllable being composed in
// its place, which goes on being composed: a dialog reads its field at
// every change (the find dialog does), and finishing the syllable there
// split it at the next key (사고ㅏ for 사과).
QString Ctl_ShownFieldText(QWidget* field);

// Factories, one per control family (their source files).
std::unique_ptr<Control> Ctl_MakeButton(HWND hwnd);
std::unique_ptr<Control> Ctl_MakeStatic(HWND hwnd);
std::unique_ptr<Control> Ctl_MakeEdit(HWND hwnd);
std::unique_ptr<Control> Ctl_MakeList(HWND hwnd, bool checked);
std::unique_ptr<Control> Ctl_MakeCombo(HWND hwnd, bool history);
std::unique_ptr<Control> Ctl_MakeSpin(HWND hwnd);
std::unique_ptr<Control> Ctl_MakeScrollBar(HWND hwnd);
std::unique_ptr<Control> Ctl_MakeTabBar(HWND hwnd);
std::unique_ptr<Control> Ctl_MakeTree(HWND hwnd);

// The height of a sheet's tab row in pixels.
int Ctl_TabRowHeight(HWND tabBar);
// Whether all of a sheet's tabs show in its row, none scrolled away.
bool Ctl_TabRowFits(HWND tabBar);

// Asks the dialog for the control's tooltip (1567) and answers its text;
// empty when the dialog gives none.
std::string Ctl_TooltipText(HWND control);

// The text of a label or button with its access-key marks taken out
// ("&&" stays a plain '&').
QString Ctl_WithoutMarks(const std::string& text);

// 16-bit texts of the program and the controls' UTF-8.
std::string Ctl_HTextToUtf8(const HChar* text);
// Copies text into buffer (at most size - 1 units and a zero); answers
// the units copied.
int Ctl_Utf8ToHText(const std::string& text, HChar* buffer, int size);

// ---- Tabbed sheets ----------------------------------------------------------------------

class TabSheet {
  public:
    TabSheet(HWND host, const ResModule* module, std::vector<TabPageRow> rows, HWND tabBar,
             RECT pageArea);
    int current() const { return current_; }
    HWND page(int index) const;
    bool select(int index);
    // 2376 to every page made so far; false when one refuses.
    bool applyPages();
    // 2377 to every page made so far, once.
    void closePages();
    bool enabled(int index) const;
    int count() const { return static_cast<int>(rows_.size()); }
    HWND tabBar() const { return tabBar_; }

  private:
    HWND makePage(int index);

    HWND host_;
    const ResModule* module_;
    std::vector<TabPageRow> rows_;
    std::vector<std::string> titles_;
    std::vector<HWND> pages_;
    HWND tabBar_;
    RECT pageArea_;
    int current_ = -1;
    bool closed_ = false;
};

// Runs posted messages until none is left, routing keyboard messages to
// the dialog that holds their window; WM_QUIT is queued again.
void Dlg_Pump();
