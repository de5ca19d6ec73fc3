// The frame menu: loading it, enabling and checking its items when it
// opens, the recent files of the File menu and the window list of the
// Window menu.
#include <algorithm>

#include "interop/external_apps.h"
#include "interop/mail.h"
#include "commands/dispatcher.h"
#include "commands/shortcut_keys.h"
#include "files/actions/file_params.h"
#include "interop/automation.h"
#include "layout/edit/caret_display.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/marks/hyperlinks.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_tools.h"
#include "objects/tables/table_pen.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/menus/menu.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/frame_settings.h"
#include "shell/menus.h"
#include "shell/recent_lists.h"
#include "shell/shell_basics.h"
#include "tools/add_ons.h"

namespace {

// Menu_Load chooses between the two resources by its argument, while windowMenu chooses the
// submenu position by the configuration's MenuMode. The two have to agree, or the Window menu is
// not found.
constexpr int kFullMenu = RES_MENU(415);
constexpr int kShortMenu = RES_MENU(442);
// An item's id is this number plus the window's index in the list, so the third window has 17062.
// With the limit of nine windows the list takes 17060 to 17068.
constexpr UINT kWindowListFirst = 17060;
constexpr UINT kRecentFirst = 10110;
constexpr int kRecentShown = 4;
// Counted in characters, not bytes, and before any '&' is doubled, so the finished item text can
// be longer.
constexpr std::size_t kShownPathChars = 30;
// The typing-mode bit that line protection (action 55) toggles.
constexpr std::int32_t kTypingLineProtect = 2;

// Both marks are indexes into the vector, not window handles, and -1 means none. Erasing a window
// shifts the ones after it, so the marks must be reset or set again whenever the vector loses an
// entry.
struct WindowList {
    std::vector<HWND> windows;  // in opening order
    int checked = -1;
    int checkedBefore = -1;
};

WindowList& windowList() {
    static WindowList list;
    return list;
}

HMENU frameMenu() {
    return static_cast<HMENU>(g_docWinList.menu);
}

// The Window menu: submenu 7 of the full menu, 5 of the short one.
HMENU windowMenu() {
    HMENU menu = frameMenu();
    if (!menu) return nullptr;
    HMENU sub = GetSubMenu(menu, Config_Current().MenuMode == 1 ? 5 : 7);
    // GetMenuState answers -1 for an id the menu does not hold. Testing for item 17050 rejects a
    // submenu that sits at the expected position but is not the Window menu, for instance when
    // MenuMode and the loaded menu differ.
    return (sub && GetMenuState(sub, 17050, MF_BYCOMMAND) != kMenuNoItem) ? sub : nullptr;
}

// The first list item follows two positions after item 17050.
int windowListStart(HMENU menu) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuItemID(menu, i) == 17050) return i + 2;
    return GetMenuItemCount(menu);
}

// The first characters of a text, cut at a character boundary.
std::string firstChars(const std::string& text, std::size_t chars) {
    std::size_t i = 0;
    std::size_t n = 0;
    while (i < text.size() && n < chars) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte of a UTF-8 sequence tells its length: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, otherwise four. Thirty three-byte characters therefore give 90 bytes.
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++n;
    }
    // A sequence cut short at the end of the text can carry the index past the last byte, hence
    // the minimum.
    return text.substr(0, std::min(i, text.size()));
}

// A custom title goes before the path, and a document without a path shows its window's caption. A
// window without a document gets an empty name, so position 2 gives just "&3:  ". The digit is the
// access key, which works as a single key only for positions 0 to 8.
std::string windowItemText(int position, HWND window) {
    std::string name;
    if (Document* doc = Doc_OfWindow(window)) {
        name = doc->info.customTitle && !doc->info.title.empty() ? doc->info.title
               : doc->info.path.empty()                          ? Ui_WindowText(window)
                                                                 : doc->info.path;
    }
    // A plain '&' of a name must not mark an access key.
    std::string shown = firstChars(name, kShownPathChars);
    std::string escaped;
    // Doubling comes after the cut. The other way round, the cut could split a doubled '&' and
    // leave a single one that marks an access key.
    for (char c : shown) {
        if (c == '&') escaped += '&';
        escaped += c;
    }
    return "&" + std::to_string(position + 1) + ":  " + escaped;
}

// Moves the check mark and remembers where it was: with item 0 checked, a call with 2 leaves
// checked at 2 and checkedBefore at 0. An index of -1 takes the mark away and leaves nothing
// checked. Without a Window menu neither field changes.
void checkItem(int index) {
    WindowList& list = windowList();
    HMENU menu = windowMenu();
    if (!menu) return;
    if (list.checked >= 0)
        CheckMenuItem(menu, kWindowListFirst + static_cast<UINT>(list.checked), MF_UNCHECKED);
    // Checking the same window again keeps the one before it: the window
    // switch goes back there.
    if (index != list.checked) list.checkedBefore = list.checked;
    list.checked = index;
    if (index >= 0) CheckMenuItem(menu, kWindowListFirst + static_cast<UINT>(index), MF_CHECKED);
}

void removeListItems(HMENU menu) {
    // All nine ids are tried, whatever the list holds now, because a removal shrinks the vector
    // before the items go. Deleting an id that is not there simply fails.
    for (UINT i = 0; i < 9; ++i) DeleteMenu(menu, kWindowListFirst + i, MF_BYCOMMAND);
}

// Expects the old items to be gone, since it would otherwise add a second item for each id. The
// new items carry no check mark, so the caller has to clear the checked index first and set the
// mark again afterwards if it wants one.
void insertListItems(HMENU menu) {
    const WindowList& list = windowList();
    const int start = windowListStart(menu);
    for (std::size_t i = 0; i < list.windows.size(); ++i)
        InsertMenu(menu, static_cast<UINT>(start + static_cast<int>(i)), MF_BYPOSITION,
                   kWindowListFirst + i,
                   windowItemText(static_cast<int>(i), list.windows[i]).c_str());
}

int indexOf(HWND window) {
    const auto& w = windowList().windows;
    auto it = std::find(w.begin(), w.end(), window);
    return it == w.end() ? -1 : static_cast<int>(it - w.begin());
}

// A window without a record counts as not hidden. Hidden windows still have their entry and their
// menu item; the flag only keeps stepping and choosing from activating them.
bool hiddenFromList(HWND window) {
    DocWndRec* rec = DocWnd_Record(window);
    return rec && (rec->flags & kDocWndHiddenFromList);
}

// Restoring and showing come first, so that the focus lands in a window the user can see. The
// focus goes to the record's edit window rather than to the document window itself. The check mark
// moves last and disappears if the window is not in the list.
void activateWindow(HWND window) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    BringWindowToTop(window);
    DocWnd_ListFromZOrder(window);
    if (DocWndRec* rec = DocWnd_Record(window)) SetFocus(rec->edit);
    checkItem(indexOf(window));
}

// Steps from an index (-1: the checked one) by +1 or -1 with wrap-around,
// skipping windows hidden from the list; nothing when all are hidden.
void step(int index, int direction) {
    const auto& windows = windowList().windows;
    const int n = static_cast<int>(windows.size());
    if (n == 0) return;
    // With nothing checked the walk starts from index 0, so a step forward reaches the second
    // window.
    int at = index < 0 ? std::max(windowList().checked, 0) : index;
    for (int tries = 0; tries < n; ++tries) {
        // The second addition of n keeps a step back from going negative: with three windows, from
        // 0 by -1, the remainder is -1 and the result 2. After n tries the walk is back at its
        // start, so a lone visible window activates itself.
        at = ((at + direction) % n + n) % n;
        if (!hiddenFromList(windows[static_cast<std::size_t>(at)])) {
            activateWindow(windows[static_cast<std::size_t>(at)]);
            return;
        }
    }
}

// The id is looked up by command, which also searches submenus. That is why callers can pass the
// whole frame menu.
void setItemState(HMENU menu, UINT id, bool enabled) {
    EnableMenuItem(menu, id, enabled ? MF_ENABLED : MF_GRAYED);
}

void setItemText(HMENU menu, UINT id, int textId) {
    const std::string text = L20_LoadResString(L20_CurrentResModule(), textId);
    const std::string current = Ui_MenuItemText(menu, id, MF_BYCOMMAND);
    // The shortcut after a tab stays.
    const std::size_t tab = current.find('\t');
    // A current text "Old\tX" and a new text "New" give "New\tX".
    const std::string wanted = tab == std::string::npos ? text : text + current.substr(tab);
    // A resource string that cannot be loaded leaves the item as it is. ModifyMenu replaces the
    // item's state along with its text, so the grey bit is read first and passed back in.
    if (!text.empty() && current != wanted)
        ModifyMenu(menu, id, MF_BYCOMMAND | (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED), id,
                   wanted.c_str());
}

void checkDisplayOptions(HMENU menu) {
    // All three globals must be set before the view or edit state is read. Without a document
    // those items are unchecked, while the program-wide ones below still show their own state.
    const bool doc = g_curDoc && g_view && g_edit;
    auto check = [menu](UINT id, bool on) {
        CheckMenuItem(menu, id, on ? MF_CHECKED : MF_UNCHECKED);
    };
    check(1067, doc && (g_view->markDisplay & 0x04));
    check(1084, doc && g_view->markDisplay != 0);
    check(17113, doc && (g_view->options & 0x04));
    check(17114, doc && (g_view->options & 0x02));
    check(1076, doc && g_view->pageView);
    check(12037, doc && (g_edit->typingMode & kTypingLineProtect));
    // The sense is reversed: the item is checked while the hyperlink mode is off.
    check(20104, !Mark_HyperlinkMode());
    check(17120, (g_dcView & kDcViewHRuler) != 0);
    check(17121, (g_dcView & kDcViewVRuler) != 0);
    check(17130, doc && DrawObj_CurrentGrid().show);
    check(16122, Tbl_DrawTool() == 1);
    check(16123, Tbl_DrawTool() == 2);
    // The writing helpers' switches follow their actions.
    check(15016, Spell_GetAutoTextFlag(0) != 0);
    // The flag numbers do not follow the item order: items 15016, 15017 and 15018 read flags 0, 2
    // and 1.
    check(15017, Spell_GetAutoTextFlag(2) != 0);
    check(15018, Spell_GetAutoTextFlag(1) != 0);
    check(15019, Ui_QuickCorrectToggle() != 0);
    // The drawing tool that is on: the selection tool or a shape's.
    check(16220, DrawTool_Marquee(g_drawTool));
    for (UINT id = 16201; id <= 16211; ++id)
        check(id, DrawTool_Creates(g_drawTool) &&
                      g_drawTool.shapeType == static_cast<std::int32_t>(id - 16200));
}

}  // namespace

HMENU Menu_FrameMenu() {
    return frameMenu();
}

// Answers the live list, not a copy; a later Menu_WindowListUpdate changes it under the caller.
const std::vector<HWND>& Menu_WindowList() {
    return windowList().windows;
}

int Menu_CheckedWindowItem() {
    return windowList().checked;
}

void Menu_ResetEnableCache() {
    // The value -1 equals neither 0 nor 1, so the next Menu_InitPopup sets these items again
    // whatever it finds. Rows without an action are left out because they are always enabled.
    for (MenuCommandRow& row : Menu_CommandTable())
        if (row.action != 0) row.cachedEnable = -1;
}

// Works on the whole frame menu, not just the pop-up being opened. A nonzero argument enables each
// table row without asking its action, but the items handled by id after the loop still go through
// their own tests. Those come after the loop so that they have the last word.
void Menu_InitPopup(int all) {
    HMENU menu = frameMenu();
    if (!menu) return;
    Cmd_RefreshDocWinCount();
    for (MenuCommandRow& row : Menu_CommandTable()) {
        // The menus' rows must stand before the 18000 row in the table; whatever follows it is not
        // looked at here.
        if (row.id == 0 || row.id == Menu_LastMenuRowId()) break;
        int enabled = 1;
        if (row.action != 0 && !all)
            enabled =
                Cmd_IsEnabledNoRefresh(row.action) && !Api_IsCommandLocked(row.action);
        // Only items whose state has changed are touched, which keeps opening a menu cheap.
        if (enabled == row.cachedEnable) continue;
        row.cachedEnable = enabled;
        setItemState(menu, static_cast<UINT>(row.id), enabled != 0);
    }
    checkDisplayOptions(menu);
    int shown = DocWnd_CountNotMinimized();
    // One item serves both cases: the first text while at least one document window is not
    // minimised, the second when none is.
    setItemText(menu, 17030, shown > 0 ? RES_TEXT(9459) : RES_TEXT(9460));
    const bool windowsMayMove = Cmd_IsEnabledNoRefresh(345) != 0;
    setItemState(menu, 17010, windowsMayMove);
    setItemState(menu, 17020, windowsMayMove);
    setItemState(menu, 17050, g_docWinList.count >= 2);
    setItemState(menu, 17030, Cmd_IsEnabledNoRefresh(362) != 0);
    setItemState(menu, 17040, Cmd_IsEnabledNoRefresh(363) != 0);
    // While action 112 is not available the item keeps the text it had last.
    if (Cmd_IsEnabledNoRefresh(112))
        setItemText(menu, 12025, g_block && g_block->mode ? RES_TEXT(9462) : RES_TEXT(9461));
    // The mail items need the desktop's mail program.
    const bool mail = Mail_ProgramExists();
    setItemState(menu, 10089, mail && Cmd_IsEnabledNoRefresh(414));
    setItemState(menu, 10096, mail && Cmd_IsEnabledNoRefresh(581));
    setItemState(menu, 10097, mail && Cmd_IsEnabledNoRefresh(594));
    if (g_view && (g_view->displayFlags & 0x101) == 0x101) setItemState(menu, 10020, false);
    // Comes after the text changes because it rewrites what follows the tab in the items that have
    // a command row.
    KeyMap_ShowMenuShortcuts(1, menu);
}

// Sets a few fixed ids and the rows flagged for the client. It leaves cachedEnable alone, so that
// field still tells what Menu_InitPopup set last.
void Menu_EnableForClient(HMENU menu, int enable) {
    for (UINT id : {17030u, 17040u, 17050u, 17060u, 11100u, 11119u, 16059u})
        setItemState(menu, id, enable != 0);
    for (const MenuCommandRow& row : Menu_CommandTable()) {
        if (row.id == 0 || row.id == Menu_LastMenuRowId()) break;
        if (row.flags & kMenuRowClientGrey)
            setItemState(menu, static_cast<UINT>(row.id), enable != 0);
    }
}

// A menu that cannot be loaded gives 0 and leaves the present one in use. MenuMode in the
// configuration must already match the argument, because rebuilding the window list looks up the
// Window menu by it.
int Menu_Load(int shortMenu) {
    HMENU menu = L20_LoadMenu(L20_CurrentResModule(), shortMenu == 1 ? kShortMenu : kFullMenu);
    if (!menu) return 0;
    HMENU old = frameMenu();
    // Stored before anything else, since the filling functions below find the menu through
    // frameMenu.
    g_docWinList.menu = menu;
    if (HWND frame = MainWnd_Frame()) SetMenu(frame, menu);
    if (HWND control = MainWnd_MenuBarControl()) L20_SetMenuBarMenu(control, menu);
    // Each document window has a menu bar control of its own, and all of them share this one menu
    // handle.
    for (int i = 0; i < g_docWinList.count; ++i)
        if (DocWndRec* rec = DocWnd_Record(Shell_Window(g_docWinList.recs[i].docWindow)))
            L20_SetMenuBarMenu(GetDlgItem(rec->menuBar, 1), menu);
    // SetMenu does not destroy the menu it replaces. The old one goes only now, when the frame and
    // the bars have been given the new one.
    if (old) DestroyMenu(old);
    Menu_FillRecentFiles();
    ExtApp_AddMenuItems(menu, false);
    // The fresh menu has no window items yet. The list itself outlives the change of menu, so a
    // rebuild is enough.
    Menu_WindowListUpdate(4, nullptr);
    MainWnd_InitMenuChecks();
    KeyMap_ShowMenuShortcuts(1, menu);
    DocWnd_LayoutAll();
    return 1;
}

// Item 10105 is the anchor: everything below it is deleted and built again, so nothing permanent
// may stand after it in the File menu.
void Menu_FillRecentFiles() {
    HMENU file = GetSubMenu(frameMenu(), 0);
    if (!file) return;
    int at = -1;
    for (int i = 0; i < GetMenuItemCount(file); ++i)
        if (GetMenuItemID(file, i) == 10105) at = i;
    if (at < 0) return;
    // The items below move up with each deletion, so the same position is deleted repeatedly. With
    // the anchor at 12 and 18 items, position 13 is deleted five times.
    while (GetMenuItemCount(file) > at + 1)
        DeleteMenu(file, static_cast<UINT>(at + 1), MF_BYPOSITION);
    std::string path;
    // Without a recent file the separator is left out too, and the menu ends at the anchor.
    if (!Mru_GetFile(0, &path)) return;
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    for (int n = 0; n < kRecentShown && Mru_GetFile(n, &path); ++n) {
        std::string shown;
        for (char c : firstChars(path, kShownPathChars)) {
            if (c == '&') shown += '&';
            shown += c;
        }
        // The first file becomes "&1 " and its path under id 10110, the fourth "&4 " under 10113.
        AppendMenu(file, MF_STRING, kRecentFirst + static_cast<UINT>(n),
                   ("&" + std::to_string(n + 1) + " " + shown).c_str());
    }
}

// The open action runs in two steps: the first fills the parameters with their defaults, and the
// second performs the opening. The file name goes in between, or the defaults could overwrite it.
void Menu_OpenRecentFile(int n) {
    FileOpenParams open{};
    Cmd_Execute(kActFileOpen, kPhaseDefaults, &open, 0);
    std::string path;
    // The path must be shorter than the buffer to leave room for the closing zero. A number
    // without a file or a path that is too long opens nothing.
    if (!Mru_GetFile(n, &path) || path.size() >= sizeof open.fileName) return;
    Params_SetText(open.fileName, path);
    Cmd_Execute(kActFileOpen, kPhaseDialog | kPhasePerform, &open, 1);
}

// The vector is kept up even while there is no menu; a later rebuild (op 4) then makes the items
// from it.
void Menu_WindowListUpdate(int op, HWND window) {
    WindowList& list = windowList();
    HMENU menu = windowMenu();
    switch (op) {
        case 0:
            // Nine is the limit because the access keys are single digits and removeListItems
            // clears just nine ids. A window over the limit is not listed at all.
            if (!window || indexOf(window) >= 0 || list.windows.size() >= 9) return;
            list.windows.push_back(window);
            if (!menu) return;
            // The window is already in the vector, so its index is the size less one. The second
            // window goes to the start position plus 1, with id 17061 and the number 2.
            InsertMenu(menu,
                       static_cast<UINT>(windowListStart(menu) +
                                         static_cast<int>(list.windows.size()) - 1),
                       MF_BYPOSITION, kWindowListFirst + list.windows.size() - 1,
                       windowItemText(static_cast<int>(list.windows.size()) - 1, window).c_str());
            checkItem(static_cast<int>(list.windows.size()) - 1);
            return;
        case 1: {
            const int at = indexOf(window);
            if (at < 0) return;
            list.windows.erase(list.windows.begin() + at);
            // The erase has renumbered the windows behind the removed one, so both marks could now
            // mean other windows. With checkedBefore gone, the window switch falls back to
            // stepping through the list.
            list.checked = -1;
            list.checkedBefore = -1;
            if (menu) {
                removeListItems(menu);
                insertListItems(menu);
            }
            // The first record is taken as the active window, as Menu_ActivateBar does.
            if (g_docWinList.count > 0)
                checkItem(indexOf(Shell_Window(g_docWinList.recs[0].docWindow)));
            return;
        }
        case 2: {
            const int at = indexOf(window);
            if (at < 0 || !menu) return;
            ModifyMenu(menu, kWindowListFirst + static_cast<UINT>(at), MF_BYCOMMAND,
                       kWindowListFirst + static_cast<UINT>(at),
                       windowItemText(at, window).c_str());
            // ModifyMenu has dropped the check mark along with the old text. Checking the same
            // index again restores it and leaves checkedBefore as it was.
            if (list.checked == at) checkItem(at);
            return;
        }
        case 3:
            checkItem(indexOf(window));
            return;
        case 4:
            // The rebuilt items are unchecked, so the index must say so too. The mark comes back
            // with the next check (op 3) or activation.
            list.checked = -1;
            if (menu) {
                removeListItems(menu);
                insertListItems(menu);
            }
            return;
        default:
            return;
    }
}

void Menu_ActivateWindowListItem(int index) {
    const auto& windows = windowList().windows;
    if (windows.empty()) return;
    // An index out of range means the first window. A hidden window is different: nothing is
    // activated in its place.
    if (index < 0 || index >= static_cast<int>(windows.size())) index = 0;
    HWND window = windows[static_cast<std::size_t>(index)];
    if (hiddenFromList(window)) return;
    activateWindow(window);
}

void DocWnd_ActivatePrevious(int index) {
    step(index, -1);
}

void DocWnd_ActivateNext(int index) {
    step(index, +1);
}

// The numbers are list positions, so leaving out the current document leaves a gap: with the
// second of three skipped, the names start with 1 and 3. Paths are neither shortened nor escaped.
// The answer is the number of document windows less one, not the number of names, and maximum does
// not affect it.
int Menu_GetWindowListNames(std::vector<std::string>* names, int maximum, int skipCurrent) {
    names->clear();
    const auto& windows = windowList().windows;
    for (std::size_t i = 0; i < windows.size() && static_cast<int>(names->size()) < maximum; ++i) {
        Document* doc = Doc_OfWindow(windows[i]);
        if (skipCurrent && doc == g_curDoc) continue;
        const std::string path = doc ? doc->info.path : std::string();
        names->push_back(std::to_string(i + 1) + ":  " + path);
    }
    return g_docWinList.count - 1;
}

void Menu_ActivateBar(char32_t accessKey) {
    // Does nothing while a modal dialog is open or there is no document window; below, a minimised
    // active window stops it as well.
    if (g_docWinList.count == 0 || Ui_ModalDepth() > 0) return;
    DocWndRec* rec = DocWnd_Record(Shell_Window(g_docWinList.recs[0].docWindow));
    if (!rec || IsIconic(rec->window)) return;
    // A docked menu bar belongs to the document window, as control 1 of its bar; otherwise the
    // main window's control takes the keyboard.
    HWND control = (Toolbar_State(Bar::Menu).state & kBarDocked) ? GetDlgItem(rec->menuBar, 1)
                                                                 : MainWnd_MenuBarControl();
    L20_MenuBarActivate(control, accessKey);
}

void Menu_ShowWindowSwitch() {
    // Back to the window that was active before this one, as Alt+Tab does;
    // without one, the window before it in the list.
    const WindowList& list = windowList();
    const int before = list.checkedBefore;
    // The remembered index is checked against the list and the hidden flag before use. Going from
    // window 0 to 2 remembers 0; switching back then remembers 2, so repeated calls alternate
    // between the two.
    if (before >= 0 && before != list.checked && before < static_cast<int>(list.windows.size()) &&
        !hiddenFromList(list.windows[static_cast<std::size_t>(before)])) {
        Menu_ActivateWindowListItem(before);
        return;
    }
    DocWnd_ActivatePrevious(-1);
}

namespace {

void showShortcuts(HMENU menu, bool show) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            showShortcuts(sub, show);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        if (id == kMenuNoItem) continue;
        const int row = Menu_FindCommandRow(static_cast<int>(id));
        std::string shortcut;
        if (show && row >= 0)
            Key_ActionKeyText(Menu_CommandTable()[static_cast<std::size_t>(row)].action, &shortcut);
        // An empty shortcut takes the old one out, which is how hiding works and how an action
        // that has lost its key loses its text. Items without a command row keep their text
        // untouched.
        if (row >= 0) Ui_SetMenuItemShortcut(menu, static_cast<UINT>(i), MF_BYPOSITION, shortcut);
    }
}

}  // namespace

void KeyMap_ShowMenuShortcuts(int show, HMENU menu) {
    // Turns away a null handle and one whose menu has been destroyed.
    if (!IsMenu(menu)) return;
    if (show == 0 && Key_ActiveMapType() == 0) return;
    showShortcuts(menu, show != 0);
}
