// The frame, document windows and menus driven by messages on the
// offscreen platform: creation and children, nine windows at most, the
// activation list, the window list, the menu-command table and routing,
// enabling and check marks, arrangement, placement, dropped files, the
// interface language, and a picture of a document window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/shortcut_keys.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "interop/external_apps.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/edit_window.h"
#include "layout/edit/status_line.h"
#include "layout/text/model_hooks.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/objects/inner_texts.h"
#include "model/page_setup.h"
#include "model/scrap.h"
#include "model/subtext.h"
#include "model/tests/ring_check.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "objects/tables/cell_geometry.h"
#include "objects/tables/table_dialog_link.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/ini_access.h"
#include "platform/input/ime.h"
#include "platform/input/key_codes.h"
#include "platform/resources/res_module.h"
#include "platform/resources/res_records.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/session.h"
#include "shell/config.h"
#include "shell/context_menus.h"
#include "shell/frame.h"
#include "shell/frame_settings.h"
#include "shell/links.h"
#include "shell/idle_work.h"
#include "shell/menus.h"
#include "shell/recent_lists.h"
#include "shell/startup.h"
#include "shell/status_bar.h"
#include "shell/table_settings.h"
#include "shell/tests/frame_fixture.h"
#include "shell/tests/shell_test_support.h"
#include "shell/tests/window_driver.h"
#include "shell/view_option_actions.h"
#include "tools/sound_theme.h"

namespace {

TEST_F(FrameTest, TheFrameIsHiddenAndOwnsTheMenuAndADocumentWindowHoldsItsChildren) {
    HWND frame = MainWnd_Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Ui_WindowText(frame), "Jwdw Hide");
    EXPECT_FALSE(IsWindowVisible(frame));
    EXPECT_EQ(GetMenu(frame), Menu_FrameMenu());
    EXPECT_NE(MainWnd_MenuBarControl(), nullptr);

    HWND window = open();
    ASSERT_NE(window, nullptr);
    DocWndRec* rec = DocWnd_Record(window);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(GetDlgItem(window, kIdEditWindow), rec->edit);
    EXPECT_EQ(GetDlgItem(window, kIdStatusBar), rec->statusBar);
    EXPECT_EQ(GetDlgItem(window, kIdMenuBarCopy), rec->menuBar);
    EXPECT_EQ(L20_MenuBarMenu(GetDlgItem(rec->menuBar, 1)), Menu_FrameMenu());
    EXPECT_EQ(DocWnd_Record(rec->edit), rec);
    EXPECT_EQ(Edit_DocumentOf(rec->edit), g_curDoc);
    // The menu bar on top, the status bar at the bottom, the edit window
    // between them.
    RECT bar{}, edit{}, status{}, client{};
    GetClientRect(window, &client);
    GetWindowRect(rec->menuBar, &bar);
    GetWindowRect(rec->edit, &edit);
    GetWindowRect(rec->statusBar, &status);
    EXPECT_GT(bar.bottom - bar.top, 0);
    EXPECT_GE(edit.top, bar.bottom);
    EXPECT_LE(edit.bottom, status.top);
    EXPECT_EQ(status.bottom - status.top, Ui_FontHeight() + 7);
}

TEST_F(FrameTest, NineWindowsAtMostListedInTheWindowMenuAndActivatedThroughIt) {
    EXPECT_TRUE(Menu_WindowList().empty());
    std::vector<HWND> windows;
    for (int i = 0; i < kMaxDocWindows; ++i) windows.push_back(open());
    for (HWND w : windows) ASSERT_NE(w, nullptr);
    L20_SetError(0);
    EXPECT_EQ(Doc_NewWindow(nullptr, 0), -1);
    EXPECT_EQ(L20_GetError(), kErrTooManyWindows);
    // Left pending, the idle work would show it in a box nothing answers.
    L20_SetError(0);
    EXPECT_EQ(g_docWinList.count, kMaxDocWindows);
    EXPECT_EQ(first(), windows.back());  // the newest is active

    // The Window menu lists them in opening order, the active one checked,
    // each by its untitled name.
    HMENU menu = Menu_FrameMenu();
    EXPECT_EQ(Menu_WindowList(), windows);
    for (UINT i = 0; i < 9; ++i) {
        const std::string text = Ui_MenuItemText(menu, 17060 + i, MF_BYCOMMAND);
        EXPECT_EQ(text.rfind("&" + std::to_string(i + 1) + ":  ", 0), 0u) << text;
        EXPECT_NE(text.find(Doc_OfWindow(windows[i])->info.path), std::string::npos) << text;
    }
    EXPECT_EQ(GetMenuState(menu, 17068, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

    // Choosing an item activates its window: first in the activation list,
    // its document current, its item alone checked.
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17063, 0);
    pump();
    EXPECT_EQ(first(), windows[3]);
    EXPECT_EQ(g_curDoc, Doc_OfWindow(windows[3]));
    EXPECT_EQ(GetMenuState(menu, 17063, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 17068, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // The previously active window comes second.
    EXPECT_EQ(Shell_Window(g_docWinList.recs[1].docWindow), windows.back());

    // A position beyond the list activates the first window; a window
    // hidden from the list is never activated through it.
    Menu_ActivateWindowListItem(12);
    pump();
    EXPECT_EQ(first(), windows[0]);
    DocWnd_Record(windows[5])->flags |= kDocWndHiddenFromList;
    Menu_ActivateWindowListItem(5);
    pump();
    EXPECT_EQ(first(), windows[0]);
    // Stepping skips it too.
    Menu_ActivateWindowListItem(4);
    pump();
    DocWnd_ActivateNext(-1);
    pump();
    EXPECT_EQ(first(), windows[6]);

    // Closing a window renumbers the rest and checks the new active one.
    DocWnd_DestroyChild(windows[6]);
    pump();
    EXPECT_EQ(g_docWinList.count, kMaxDocWindows - 1);
    EXPECT_EQ(Menu_WindowList().size(), 8u);
    EXPECT_EQ(GetMenuState(menu, 17068, MF_BYCOMMAND), kMenuNoItem);
    EXPECT_NE(Ui_MenuItemText(menu, 17066, MF_BYCOMMAND).find(Doc_OfWindow(windows[7])->info.path),
              std::string::npos);
    const int checked = Menu_CheckedWindowItem();
    ASSERT_GE(checked, 0);
    EXPECT_EQ(Menu_WindowList()[static_cast<std::size_t>(checked)], first());
    EXPECT_EQ(g_curDoc, Doc_OfWindow(first()));
    // Room again for one more.
    EXPECT_NE(open(), nullptr);
}

// Alt+W goes back to the window that was active before, and again back:
// with three windows it is not the next one in the list.
TEST_F(FrameTest, TheWindowSwitchGoesBackToTheWindowActiveBefore) {
    const std::vector<HWND> w{open(), open(), open(), open()};
    for (HWND h : w) ASSERT_NE(h, nullptr);
    Menu_ActivateWindowListItem(1);
    pump();
    ASSERT_EQ(first(), w[1]);
    const auto alternate = [&](HWND expected) {
        ASSERT_EQ(Cmd_Execute(act::WindowSwitch, kRunWithDialog, nullptr, 0), 1);
        pump();
        EXPECT_EQ(first(), expected);
        EXPECT_EQ(g_curDoc, Doc_OfWindow(expected));
        EXPECT_EQ(Menu_WindowList()[static_cast<std::size_t>(Menu_CheckedWindowItem())], expected);
    };
    alternate(w[3]);
    alternate(w[1]);
    alternate(w[3]);
    // Once the window active before has closed, the switch steps to the
    // window before the active one in the list.
    Menu_ActivateWindowListItem(0);
    pump();
    DocWnd_DestroyChild(w[3]);
    pump();
    ASSERT_EQ(first(), w[0]);
    alternate(w[2]);
}

TEST_F(FrameTest, ShortMenusListTheWindowsInTheirOwnWindowMenu) {
    Config_Current().MenuMode = 1;
    ASSERT_EQ(Menu_Load(1), 1);
    HWND a = open();
    HWND b = open();
    ASSERT_TRUE(a && b);
    // The list follows two places after item 17050 of the Window menu.
    auto listStart = [](HMENU window) {
        for (int i = 0; window && i < GetMenuItemCount(window); ++i)
            if (GetMenuItemID(window, i) == 17050) return i + 2;
        return -1;
    };
    HMENU window = GetSubMenu(Menu_FrameMenu(), 5);
    const int at = listStart(window);
    ASSERT_GE(at, 2);
    EXPECT_EQ(GetMenuItemID(window, at), 17060u);
    EXPECT_EQ(GetMenuItemID(window, at + 1), 17061u);
    EXPECT_EQ(GetMenuState(window, 17061, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // Loading the full menu again keeps the list.
    Config_Current().MenuMode = 0;
    ASSERT_EQ(Menu_Load(0), 1);
    HMENU full = GetSubMenu(Menu_FrameMenu(), 7);
    const int fullAt = listStart(full);
    ASSERT_GE(fullAt, 2);
    EXPECT_EQ(GetMenuItemID(full, fullAt + 1), 17061u);
}

TEST_F(FrameTest, AnActivationThatArrivesUnderABoxLeavesTheBoxTheKeys) {
    HWND a = open();
    HWND b = open();
    ASSERT_TRUE(a && b);
    HWND bEdit = DocWnd_Record(b)->edit;
    ASSERT_EQ(GetFocus(), bEdit);
    // The window system's late answer to activating a comes while a box
    // runs its own loop: a neither takes the keys nor rises.
    bool sent = false;
    Ui_RunModalLoop(nullptr, nullptr, [&] {
        if (sent) return true;
        sent = true;
        SendMessage(a, WM_ACTIVATE, WA_ACTIVE, 0);
        PostMessage(b, WM_NULL, 0, 0);  // the loop turns once more
        return false;
    });
    EXPECT_EQ(GetFocus(), bEdit);
    EXPECT_EQ(first(), b);
    // Outside a box the window system's activation of a gives it the keys.
    SetActiveWindow(a);
    pump();
    EXPECT_EQ(GetFocus(), DocWnd_Record(a)->edit);
    EXPECT_EQ(first(), a);
}

TEST_F(FrameTest, AStaleActivationLeavesTheKeysWithTheActiveWindow) {
    HWND a = open();
    HWND b = open();
    ASSERT_TRUE(a && b);
    HWND bEdit = DocWnd_Record(b)->edit;
    ASSERT_EQ(GetFocus(), bEdit);
    ASSERT_EQ(GetActiveWindow(), b);
    // An activation of a queued before b became active arrives late.
    PostMessage(a, WM_ACTIVATE, WA_ACTIVE, 0);
    for (int i = 0; i < 5; ++i) pump();
    EXPECT_EQ(GetFocus(), bEdit);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_TRUE(Doc_OfWindow(b)->screen.inputFlag);
}

TEST_F(FrameTest, NewWindowsStepDownAndThePlacementOfTheLastIsKept) {
    // Without remembered places the step repeats every four windows.
    Config_Current().SaveWindowsPos = 0;
    std::vector<HWND> windows;
    for (int i = 0; i < 5; ++i) windows.push_back(open());
    auto normal = [](HWND w) {
        WINDOWPLACEMENT p;
        GetWindowPlacement(w, &p);
        return p.rcNormalPosition;
    };
    const int step = GetSystemMetrics(SM_CYCAPTION) + 4;
    EXPECT_EQ(normal(windows[1]).left - normal(windows[0]).left, step);
    EXPECT_EQ(normal(windows[3]).top - normal(windows[0]).top, 3 * step);
    EXPECT_EQ(normal(windows[4]).left, normal(windows[0]).left);
    EXPECT_EQ(normal(windows[4]).top, normal(windows[0]).top);
    EXPECT_TRUE(IsZoomed(windows[4]));
    while (g_docWinList.count > 0) DocWnd_DestroyChild(first());
    pump();

    // Remembered: the next window steps from the active one's normal place,
    // with its size; the last active one's place outlives the session.
    Config_Current().SaveWindowsPos = 1;
    HWND a = open();
    ASSERT_NE(a, nullptr);
    WINDOWPLACEMENT p;
    p.showCmd = SW_SHOWNORMAL;
    p.rcNormalPosition = RECT{100, 120, 600, 520};
    SetWindowPlacement(a, &p);
    pump();
    EXPECT_EQ(normal(a).left, 100);
    EXPECT_EQ(normal(a).top, 120);
    EXPECT_FALSE(IsZoomed(a));
    HWND b = open();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(normal(b).left, 100 + step);
    EXPECT_EQ(normal(b).top, 120 + step);
    EXPECT_EQ(normal(b).right - normal(b).left, 500);
    // From a again: the step would meet b, so it steps past it.
    Menu_ActivateWindowListItem(0);
    pump();
    ASSERT_EQ(first(), a);
    HWND c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(normal(c).left, 100 + 2 * step);
    MainWnd_SaveSettings();
    EXPECT_EQ(L20_GetIniInt("DocWinPlacement", "x", 0, kConfigFile), 100 + 2 * step);
    EXPECT_EQ(L20_GetIniInt("DocWinPlacement", "w", 0, kConfigFile), 500);
    EXPECT_EQ(L20_GetIniInt("DocWinPlacement", "m", 1, kConfigFile), 0);
    while (g_docWinList.count > 0) DocWnd_DestroyChild(first());
    pump();
    HWND d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(IsZoomed(d));
    EXPECT_EQ(normal(d).left, 100 + 2 * step);
    EXPECT_EQ(normal(d).top, 120 + 2 * step);
    EXPECT_EQ(normal(d).bottom - normal(d).top, 400);
}

TEST_F(FrameTest, DroppedFilesOpenOneByOneTheLastFirst) {
    const std::string dir = home_.home();
    std::vector<std::string> files;
    for (const char* name : {"one.jwd", "two.jwd", "three.jwd"}) {
        files.push_back(dir + name);
        Document* doc = Doc_Create(nullptr, nullptr);
        {
            CurrentDocScope scope(doc);
            ASSERT_EQ(DocFile_SaveByTag(files.back(), "JWD", Overwrite::kNoQuestion, 0), 1);
        }
        Doc_Destroy(doc);
    }
    HWND window = open();
    ASSERT_NE(window, nullptr);
    shelltest::MessageBoxRecorder boxes;
    Ui_DropFiles(window, files);
    pump();
    // The empty untitled document takes the first file opened: the last
    // dropped.
    ASSERT_EQ(Menu_WindowList().size(), 3u);
    std::vector<std::string> opened;
    for (HWND w : Menu_WindowList()) opened.push_back(Doc_OfWindow(w)->info.path);
    EXPECT_EQ(opened, (std::vector<std::string>{files[2], files[1], files[0]}));
    EXPECT_TRUE(boxes.calls().empty());
    // The File menu's recent items follow at once, newest first, each the
    // first 30 characters of its path.
    HMENU menu = Menu_FrameMenu();
    EXPECT_EQ(Ui_MenuItemText(menu, 10110, MF_BYCOMMAND), "&1 " + files[0].substr(0, 30));
    EXPECT_EQ(Ui_MenuItemText(menu, 10112, MF_BYCOMMAND), "&3 " + files[2].substr(0, 30));
    // A dropped name that does not exist is reported, not opened.
    L20_SetError(0);
    Ui_DropFiles(first(), {dir + "missing.jwd"});
    pump();
    EXPECT_EQ(g_docWinList.count, 3);
    EXPECT_NE(L20_GetError(), 0u);
    L20_ErrorDiscard();
}

TEST_F(FrameTest, ClosingAChangedDocumentAsksAndQuittingAsksForEach) {
    HWND a = open();
    HWND b = open();
    ASSERT_TRUE(a && b);
    for (HWND w : {a, b}) Doc_OfWindow(w)->info.saved = 0;  // both changed
    std::vector<MessageBoxCall> boxes;
    std::vector<int> answers;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        boxes.push_back(call);
        const int answer = answers.empty() ? kMessageBoxFirst : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    });
    // The window's close box: asked, and "Cancel" keeps the window.
    answers = {kMessageBoxFirst + 2};
    SendMessage(a, WM_CLOSE, 0, 0);
    pump();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(Doc_OfWindow(a)->info.path), std::string::npos);
    EXPECT_EQ(g_docWinList.count, 2);
    // "Don't save" closes it.
    answers = {kMessageBoxFirst + 1};
    SendMessage(a, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(g_docWinList.count, 1);
    EXPECT_EQ(Menu_WindowList(), std::vector<HWND>{b});

    // Closing the frame quits; with a changed document open it asks first,
    // and "Cancel" keeps the program.
    HWND c = open();
    ASSERT_NE(c, nullptr);
    Doc_OfWindow(c)->info.saved = 0;
    boxes.clear();
    answers = {kMessageBoxFirst, kMessageBoxFirst + 2};  // ask for each; cancel the first
    SendMessage(MainWnd_Frame(), WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(g_docWinList.count, 2);
    EXPECT_NE(MainWnd_Frame(), nullptr);
    // Asked for each and not saved: every window goes, and so does the
    // program.
    boxes.clear();
    answers = {kMessageBoxFirst, kMessageBoxFirst + 1, kMessageBoxFirst + 1};
    SendMessage(MainWnd_Frame(), WM_CLOSE, 0, 0);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(g_docWinList.count, 0);
    EXPECT_EQ(MainWnd_Frame(), nullptr);
    MSG quit{};
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    L20_SetMessageBoxHook({});
}

// The end of the desktop session quits as the program's own quit does: a
// cancelled question keeps the session and every window; not saving lets
// the session end with the program gone.
TEST_F(FrameTest, TheEndOfTheSessionAsksToSaveAndACancelKeepsTheSession) {
    HWND a = open();
    HWND b = open();
    ASSERT_TRUE(a && b);
    for (HWND w : {a, b}) Doc_OfWindow(w)->info.saved = 0;
    std::vector<MessageBoxCall> boxes;
    std::vector<int> answers;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        boxes.push_back(call);
        const int answer = answers.empty() ? kMessageBoxFirst : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    });
    answers = {kMessageBoxFirst, kMessageBoxFirst + 2};  // ask for each; cancel the first
    EXPECT_FALSE(Ui_QueryEndSession());
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(g_docWinList.count, 2);
    EXPECT_NE(MainWnd_Frame(), nullptr);

    boxes.clear();
    answers = {kMessageBoxFirst, kMessageBoxFirst + 1, kMessageBoxFirst + 1};
    EXPECT_TRUE(Ui_QueryEndSession());
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(g_docWinList.count, 0);
    EXPECT_EQ(MainWnd_Frame(), nullptr);
    MSG quit{};
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    L20_SetMessageBoxHook({});
}

TEST_F(FrameTest, EveryMenuIdMapsAsTheTableGivesAndReadOnlyRefusesWhatMayNotRun) {
    const auto& table = Menu_CommandTable();
    // The table's 373 rows, the key-definition item, and the end.
    EXPECT_EQ(table.size(), 375u);
    EXPECT_EQ(table.back().id, 0);
    EXPECT_EQ(Menu_FindCommandRow(18000), 321);
    struct Row {
        int id;
        int action;
    };
    // The first row of an id counts (20361 is listed twice).
    for (Row r : {Row{10010, 84}, Row{10025, 86}, Row{4088, 365}, Row{12900, 605}, Row{19099, 257},
                  Row{18000, 78}, Row{20361, 544}, Row{20431, 457}, Row{16202, 370},
                  Row{16233, 377}, Row{16240, 380}, Row{16247, 385}, Row{16250, 373},
                  Row{10101, 246}}) {
        const int at = Menu_FindCommandRow(r.id);
        ASSERT_GE(at, 0) << r.id;
        EXPECT_EQ(table[static_cast<std::size_t>(at)].action, r.action) << r.id;
    }
    EXPECT_EQ(Menu_FindCommandRow(12345), -1);
    EXPECT_EQ(Menu_HelpKey(10010), "M_NEW_FILE");
    EXPECT_EQ(Menu_HelpKey(17063), "M_WIN_RUN_FLIST");
    EXPECT_EQ(Menu_HelpFile(12101), "ROVI20.ZHP");
    EXPECT_EQ(Menu_HelpFile(10010), "JWDW97.ZHP");

    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(Menu_MapCommand(12345), 0);
    EXPECT_EQ(Menu_MapCommand(11055), 276);  // select all
    g_edit->flags |= kEditReadOnly;
    EXPECT_EQ(Menu_MapCommand(13010), -1);  // the character dialog changes the text
    EXPECT_EQ(Menu_MapCommand(11055), 276);
    // Routed, a refused id runs nothing; allowed, it runs its action with
    // its dialog.
    static int ran = 0;
    static std::uint32_t flags = 0;
    ran = 0;
    Cmd_InstallHandler(act::CharAttr, [] {
        ++ran;
        flags = Cmd_GetFlags();
        Cmd_SetResult(1);
    });
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 13010, 0);
    EXPECT_EQ(ran, 0);
    g_edit->flags &= ~kEditReadOnly;
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 13010, 0);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(flags, static_cast<std::uint32_t>(kRunWithDialog));
}

TEST_F(FrameTest, OpeningAMenuEnablesItemsAndChecksTheDisplayOptions) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    HMENU menu = Menu_FrameMenu();
    // Control codes shown: paragraph marks show as on with them.
    Shell_InstallViewOptionActions();
    ASSERT_EQ(Cmd_Execute(217, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(g_view->displayFlags & kDisplayControlMarks, kDisplayControlMarks);
    g_view->pageView = true;
    SendMessage(MainWnd_Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_EQ(g_menuOpen, 1);
    EXPECT_EQ(GetMenuState(menu, 1067, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 1076, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 1084, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 17120, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // One window: switching windows is greyed; the minimise item names
    // what it does.
    EXPECT_EQ(GetMenuState(menu, 17050, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(Ui_MenuItemText(menu, 17030, MF_BYCOMMAND),
              L20_LoadResString(L20_CurrentResModule(), 9459) + "\tCtrl+W, M");
    // The bar shows what the menu holds, and closing it clears the flag.
    MenuItemFace face;
    DocWndRec* rec = DocWnd_Record(window);
    ASSERT_TRUE(Ui_MenuBarItemFace(GetDlgItem(rec->menuBar, 1), 1067, &face));
    EXPECT_TRUE(face.checked);
    SendMessage(MainWnd_Frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(g_menuOpen, 0);
    // Paragraph marks chosen while control codes show turns both off.
    ASSERT_EQ(Cmd_Execute(218, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(g_view->markDisplay, 0);
    EXPECT_EQ(g_view->displayFlags & kDisplayControlMarks, 0u);

    g_view->displayFlags &= ~kDisplayControlMarks;
    ASSERT_TRUE(Ui_MenuBarChoose(GetDlgItem(rec->menuBar, 1), 11055));
    pump();
    EXPECT_EQ(GetMenuState(menu, 1067, MF_BYCOMMAND) & MF_CHECKED, 0u);

    // The automatic Korean/English switch's check follows the switch each
    // time the menu opens.
    for (const int on : {1, 0}) {
        L20_SetToggle1677(on);
        SendMessage(MainWnd_Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        EXPECT_EQ(GetMenuState(menu, 15019, MF_BYCOMMAND) & MF_CHECKED, on ? MF_CHECKED : 0u);
        SendMessage(MainWnd_Frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    }
}

// The frame's full-menu copy (command 1234 with code 0) is the menu as the
// user has it: the external applications' items are in it too.
TEST_F(FrameTest, TheFramesMenuCopyHoldsTheExternalApplicationsItems) {
    ASSERT_NE(open(), nullptr);
    App_InstallExternalAppsLink();
    L20_WriteIniString(kExtAppSection, "RegisteredApps", "Alpha,Beta", kExtAppIni);
    L20_WriteIniString(kExtAppSection, "Alpha_MenuString", "Run Alpha", kExtAppIni);
    L20_WriteIniString(kExtAppSection, "Alpha_AddToMenu", "FileMenu", kExtAppIni);
    L20_WriteIniString(kExtAppSection, "Beta_MenuString", "Run Beta", kExtAppIni);
    ExtApp_Load();
    ASSERT_NE(GetMenuState(GetSubMenu(Menu_FrameMenu(), 0), 10801, MF_BYCOMMAND), ~0u);

    auto copy = reinterpret_cast<HMENU>(
        SendMessage(MainWnd_Frame(), WM_COMMAND, MAKEWPARAM(kMsgWindowQuery, 0), 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, Menu_FrameMenu());
    EXPECT_EQ(Ui_MenuItemText(GetSubMenu(copy, 0), 10801, MF_BYCOMMAND), "Run Alpha");
    // Beta has no place of its own: the Tools menu's add-on submenu.
    EXPECT_EQ(Ui_MenuItemText(Menu_FrameMenu(), 10802, MF_BYCOMMAND), "Run Beta");
    EXPECT_EQ(Ui_MenuItemText(copy, 10802, MF_BYCOMMAND), "Run Beta");
    // Any other code lets the copy go; a client's greying still reaches the
    // menu the user sees.
    SendMessage(MainWnd_Frame(), WM_COMMAND, MAKEWPARAM(kMsgWindowQuery, 1), 0);
    L20_WriteIniString(kExtAppSection, "Beta_ClientDisableMenu", "Alpha", kExtAppIni);
    ExtApp_ClientDisableMenu("Beta", false);
    EXPECT_TRUE(GetMenuState(GetSubMenu(Menu_FrameMenu(), 0), 10801, MF_BYCOMMAND) & MF_GRAYED);
    ExtApp_ClientDisableMenu("Beta", true);
    ExtApp_Free();
}

// The page layout command shows the page's margins and the normal view
// hides them again: the page geometry follows the view at once.
TEST_F(FrameTest, ThePageLayoutCommandBringsThePagesMarginsAndTakesThemAway) {
    ASSERT_NE(open(), nullptr);
    Shell_InstallViewOptionActions();
    const PageSetup& ps = g_docInfo->pageSetup;
    const std::int32_t top = ps[kPsTopMargin] + ps[kPsHeaderHeight];
    ASSERT_GT(top, 0);
    ASSERT_FALSE(g_view->pageView);
    ASSERT_EQ(g_pageGeom->topPlusHeader, 0);
    ASSERT_EQ(Cmd_Execute(240, kRunWithDialog, nullptr, 0), 1);
    EXPECT_TRUE(g_view->pageView);
    EXPECT_EQ(g_pageGeom->topPlusHeader, top);
    EXPECT_GT(g_pageGeom->screenLeft, ps[kPsLeftMargin]) << "the page stands in from the edge";
    ASSERT_EQ(Cmd_Execute(240, kRunWithDialog, nullptr, 0), 1);
    EXPECT_FALSE(g_view->pageView);
    EXPECT_EQ(g_pageGeom->topPlusHeader, 0);
}

// Help > About stops what the sound theme still plays (the start's sound).
TEST_F(FrameTest, TheAboutBoxStopsTheSoundTheme) {
    ASSERT_NE(open(), nullptr);
    Shell_InstallViewOptionActions();
    const std::string theme = home_.path("theme/Test.thm");
    const std::string played = home_.path("played.txt");
    home_.write(theme, "[Player]\nBackend=record\nRecordFile=" + played +
                           "\n[Keys]\nJWDW97_START=/s/start.wav\n");
    L20_WriteIniString(kSoundIniSection, "Theme", theme.c_str(), kSoundIniFile);
    Sound_UseLibraryForTests("libjwsound.so");
    ASSERT_EQ(Sound_PlayWaveKey("JWDW97_START"), 1);
    {
        shelltest::MessageBoxRecorder boxes;
        ASSERT_EQ(Cmd_Execute(257, kRunWithDialog, nullptr, 0), 1);
        EXPECT_EQ(boxes.calls().size(), 1u);
    }
    EXPECT_EQ(test::TestHome::read(played), "JWDW97_START\t/s/start.wav\n(stop)\n");
    Sound_UseLibraryForTests("libjwsound.so");
}

TEST_F(FrameTest, ArrangementCommandsGoToTheApplicationWindow) {
    HWND a = open();
    HWND b = open();
    ASSERT_TRUE(a && b);
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17010, 0);  // tile
    pump();
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_NE(ra.left, rb.left);  // side by side
    EXPECT_EQ(ra.top, rb.top);
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17040, 0);  // hide all
    pump();
    EXPECT_FALSE(IsWindowVisible(a));
    EXPECT_TRUE(IsWindowVisible(MainWnd_Frame()));
    // The whole picture drags the frame; its place outlives the session.
    HWND frame = MainWnd_Frame();
    RECT before{}, after{};
    GetWindowRect(frame, &before);
    SendMessage(frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessage(frame, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4, 2));
    SendMessage(frame, WM_LBUTTONUP, 0, MAKELPARAM(4, 2));
    GetWindowRect(frame, &after);
    EXPECT_EQ(after.left - before.left, -6);
    EXPECT_EQ(after.top - before.top, -8);
    SendMessage(frame, WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));  // released: no drag
    GetWindowRect(frame, &before);
    EXPECT_EQ(before.left, after.left);
    // A double click brings the program back.
    SendMessage(MainWnd_Frame(), WM_LBUTTONDBLCLK, 0, 0);
    pump();
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_FALSE(IsWindowVisible(MainWnd_Frame()));
    while (g_docWinList.count > 0) DocWnd_DestroyChild(first());
    MainWnd_Destroy();
    int x = 0, y = 0;
    MainWnd_LoadFramePos(&x, &y);
    EXPECT_EQ(x, after.left);
    EXPECT_EQ(y, after.top);
}

TEST_F(FrameTest, AShortcutOpensItsTargetUnlessItsListIsTooLong) {
    const std::string dir = home_.home();
    auto link = [&](const std::string& name, int idList, const std::string& target) {
        std::string bytes(1024, '\0');
        bytes[76] = static_cast<char>(idList & 0xFF);
        bytes[77] = static_cast<char>(idList >> 8);
        if (134 + idList + target.size() < bytes.size())
            bytes.replace(static_cast<std::size_t>(134 + idList), target.size(), target);
        std::ofstream(dir + name, std::ios::binary) << bytes;
        return dir + name;
    };
    std::string target;
    EXPECT_EQ(DocWnd_LinkTarget(&target, link("a.lnk", 20, "/docs/report.jwd")), 1);
    EXPECT_EQ(target, "/docs/report.jwd");
    EXPECT_EQ(DocWnd_LinkTarget(&target, link("b.lnk", 700, "/x.jwd")), 0);
    EXPECT_EQ(DocWnd_LinkTarget(&target, link("c.lnk", 20, "")), 0);
    EXPECT_EQ(DocWnd_LinkTarget(&target, dir + "missing.lnk"), 0);
}

TEST_F(FrameTest, MenuItemsShowTheShortcutsOfTheActiveKeyTable) {
    ASSERT_NE(open(), nullptr);
    MainWnd_SetUiLanguage(kUiLangEnglish);
    HMENU menu = Menu_FrameMenu();
    auto text = [&menu](UINT id) { return Ui_MenuItemText(menu, id, MF_BYCOMMAND); };
    auto key = [](UINT id) {
        const std::string item = Ui_MenuItemText(Menu_FrameMenu(), id, MF_BYCOMMAND);
        return item.substr(item.find('\t') + 1);
    };
    EXPECT_EQ(text(10010), "&New\tAlt+N");
    EXPECT_EQ(text(10105), "E&xit\tAlt+X");
    // Written as the desktop writes keys, in both languages; the second
    // stroke of the built-in table is taken with Ctrl or without.
    for (const int language : {kUiLangEnglish, kUiLangKorean}) {
        MainWnd_SetUiLanguage(language);
        EXPECT_EQ(key(13010), "Alt+L");
        EXPECT_EQ(key(3072), "Ctrl+N, H");
        EXPECT_EQ(key(2079), "Ctrl+K, O");
        EXPECT_EQ(key(11055), "Ctrl+Alt+A");
    }
    MainWnd_SetUiLanguage(kUiLangEnglish);
    menu = Menu_FrameMenu();
    KeyMap_ShowMenuShortcuts(0, menu);  // the built-in table's keys stay
    EXPECT_EQ(text(10010), "&New\tAlt+N");

    // A user map's keys replace them; taking them out leaves the texts bare.
    const KeyBinding mine[] = {{0x531, 0, 84}};  // Ctrl+N: FileNew
    Key_SetUserTable(mine);
    Key_SelectTable(2, 0);
    KeyMap_ShowMenuShortcuts(1, menu);
    EXPECT_EQ(text(10010), "&New\tCtrl+N");
    EXPECT_EQ(text(10105), "E&xit");  // no key in this map
    KeyMap_ShowMenuShortcuts(0, menu);
    EXPECT_EQ(text(10010), "&New");
    Key_SetUserTable({});
}

// Random keys of everyday work across document windows (typing, deleting,
// blocks, new windows, switching and closing them, the file dialogs, which
// the test cancels, and the boxes, answered with their first button):
// nothing may break a document's text, lose track of a window or end the
// program.
// Saves the active document under a new name, closes it and opens it
// again: the reopened window shows what the window showed before saving.
void expectSavedAndReopenedAlike(const std::filesystem::path& path) {
    Doc_SetCurrent(Doc_OfWindow(Shell_Window(g_docWinList.recs[0].docWindow)));
    shelltest::press(VK_ESCAPE);  // no block or composition is saved
    const std::vector<std::string> text = shelltest::bodyLines();
    const std::int32_t x = g_view->scrollX, y = g_view->scrollY;
    const auto shown = shelltest::windowPicture();
    ASSERT_EQ(shelltest::saveAs(path), "") << path;
    // Closing the last window would end the program.
    if (g_docWinList.count == 1) {
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    }
    Doc_SetCurrent(Doc_FindByFile(path.string()));
    shelltest::closeCurrent();
    ASSERT_TRUE(shelltest::openFile(path)) << path;
    EXPECT_EQ(shelltest::bodyLines(), text) << path;
    View_DoScrollTo(x, y, 1);
    View_DoInvalidate(kRedrawFull, g_edit->textHead, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    EXPECT_TRUE(shelltest::windowPicture() == shown) << path;
}

TEST_F(FrameTest, RandomKeysAcrossWindowsKeepEveryDocumentWhole) {
    App_InstallCommandHandlers();  // the editing actions, as the program has them
    App_SetIdleClock(&shelltest::testClock);
    ASSERT_NE(open(), nullptr);
    shelltest::MessageBoxRecorder boxes;
    L20_SetDialogHook([](DialogDriver& d) { d.click(IDCANCEL); });
    using namespace shelltest;
    struct Key {
        UINT vkey;
        unsigned mods;
    };
    const Key keys[] = {
        {VK_A, 0},
        {VK_A + 4, 0},
        {VK_A + 10, 0},
        {VK_A + 18, 0},
        {VK_SPACE, 0},
        {VK_RETURN, 0},
        {VK_A, 0},
        {VK_A + 4, 0},
        {VK_BACK, 0},
        {VK_DELETE, 0},
        {VK_LEFT, 0},
        {VK_UP, 0},
        {VK_HOME, 0},
        {VK_END, kShift},
        {VK_LEFT, kShift},
        {VK_A + ('x' - 'a'), kCtrl},
        {VK_A + ('v' - 'a'), kCtrl},
        {VK_A + ('z' - 'a'), kCtrl},
        {VK_ESCAPE, 0},
        {VK_ESCAPE, 0},
        {VK_HANGUL, 0},
        {VK_F1 + 2, 0},
        {VK_A + ('n' - 'a'), kAlt},
        {VK_TAB, kCtrl},
        {VK_A + ('w' - 'a'), kAlt},
        {VK_F1 + 3, kCtrl},
        {VK_A + ('s' - 'a'), kAlt},
        {VK_A + ('o' - 'a'), kAlt},
        {VK_A + ('v' - 'a'), kAlt},
        // The menus by keys, and what follows them.
        {VK_A + ('f' - 'a'), kAlt},
        {VK_A + ('e' - 'a'), kAlt},
        {VK_A + ('h' - 'a'), kAlt},
        {VK_F1 + 9, 0},
        {VK_MENU, 0},
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(keys) - 1);
    std::uniform_int_distribution<int> saveNow(0, 24);
    int saves = 0;
    for (int step = 0; step < 240; ++step) {
        Key k = keys[pick(random)];
        // Closing the last window would end the program.
        if (k.vkey == VK_F1 + 3 && g_docWinList.count == 1) k = {VK_A + ('n' - 'a'), kAlt};
        ASSERT_GT(g_docWinList.count, 0);
        HWND edit = DocWnd_Record(first())->edit;
        SetFocus(edit);  // the active window's editor has the keyboard
        postKey(edit, k.vkey, k.mods);
        pump();
        App_DoGlobalWork();
        ASSERT_NE(MainWnd_Frame(), nullptr) << "step " << step;
        ASSERT_LE(g_docWinList.count, 9);
        for (int i = 0; i < g_docWinList.count; ++i) {
            Document* doc = g_docWinList.recs[i].doc;
            ASSERT_NE(doc, nullptr);
            std::vector<const Paragraph*> ring;
            ASSERT_EQ(test::RingProblem(doc->info.body, &ring), "") << "step " << step;
        }
        ASSERT_EQ(Menu_WindowList().size(), static_cast<std::size_t>(g_docWinList.count));
        if (saveNow(random) == 0) {
            SCOPED_TRACE("step " + std::to_string(step));
            L20_SetDialogHook({});
            expectSavedAndReopenedAlike(std::filesystem::path(home_.home()) /
                                        ("random-" + std::to_string(saves++) + ".jwd"));
            L20_SetDialogHook([](DialogDriver& d) { d.click(IDCANCEL); });
        }
    }
    EXPECT_GT(g_docWinList.count, 1);  // the keys did reach the program
    EXPECT_GT(saves, 3);
    EXPECT_FALSE(boxes.calls().empty());
    L20_SetDialogHook({});
    App_SetIdleClock(nullptr);
}

TEST_F(FrameTest, ADocumentWindowKeepsRoomForItsBars) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    MoveWindow(window, 10, 10, 120, 300, TRUE);
    pump();
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_GE(r.right - r.left, 310);
    MoveWindow(window, 10, 10, 500, 300, TRUE);
    pump();
    GetWindowRect(window, &r);
    EXPECT_GE(r.right - r.left, 500);  // wider is free
}

TEST_F(FrameTest, TheInterfaceLanguageSwitchesTheMenusTexts) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    MainWnd_SetUiLanguage(kUiLangEnglish);
    EXPECT_EQ(Ui_MenuItemText(Menu_FrameMenu(), 0, MF_BYPOSITION), "&File");
    DocWndRec* rec = DocWnd_Record(window);
    MenuItemFace face;
    ASSERT_TRUE(Ui_MenuBarItemFace(GetDlgItem(rec->menuBar, 1), 10010, &face));
    EXPECT_EQ(face.text, "&New\tAlt+N");  // with its shortcut key
    // The window list survives the new menu.
    EXPECT_NE(GetMenuState(Menu_FrameMenu(), 17060, MF_BYCOMMAND), kMenuNoItem);
    MainWnd_SetUiLanguage(kUiLangKorean);
    EXPECT_NE(Ui_MenuItemText(Menu_FrameMenu(), 0, MF_BYPOSITION), "&File");
}

// Whether the default key table binds Alt with the letter by itself.
bool altLetterBound(char32_t letter) {
    if (letter < 'A' || letter > 'Z') return false;
    const std::uint32_t code =
        Key_CodeOf(static_cast<std::uint32_t>(VK_A + (letter - 'A')), 0, kKeyAlt);
    return std::any_of(std::begin(g_defaultKeyTable), std::end(g_defaultKeyTable),
                       [code](const KeyBinding& b) { return b.first == code && b.second == 0; });
}

// Every item of a menu has an access letter that no other item of the same
// menu has, so that a letter chooses an item at once. The window list and
// the recent files carry their numbers and paths instead. The menu bar's
// titles take letters whose Alt+letter the key table leaves free; as there
// are fewer such letters than menus, View shares Edit's and Format File's
// (the letter opens them in turn).
std::vector<std::string> accessLetterFaults(HMENU menu, const std::string& where,
                                            bool bar = false) {
    std::vector<std::string> faults;
    std::map<char32_t, std::string> taken;
    int shared = 0;
    auto take = [&](const std::string& text) {
        const char32_t key = Res_AccessKey(text);
        if (key == 0) {
            faults.push_back(where + ": no access letter in \"" + text + "\"");
            return;
        }
        if (bar && altLetterBound(key))
            faults.push_back(where + ": the key table binds Alt with the letter of \"" + text +
                             "\"");
        auto [at, fresh] = taken.emplace(key, text);
        if (!fresh && !(bar && (key == 'E' || key == 'F') && ++shared <= 2))
            faults.push_back(where + ": \"" + at->second + "\" and \"" + text + "\"");
    };
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) continue;
        const UINT id = GetMenuItemID(menu, i);
        if ((id >= 17060 && id <= 17068) || (id >= 10110 && id <= 10119)) continue;
        const std::string text = Ui_MenuItemText(menu, static_cast<UINT>(i), MF_BYPOSITION);
        take(text.substr(0, text.find('\t')));
        if (HMENU sub = GetSubMenu(menu, i)) {
            const auto inner = accessLetterFaults(sub, where + " > " + text);
            faults.insert(faults.end(), inner.begin(), inner.end());
        }
    }
    // Item 17030 reads "restore all" while every window is minimised.
    for (int i = 0; i < count; ++i) {
        if (GetMenuItemID(menu, i) != 17030) continue;
        const std::string restore = L20_LoadResString(L20_CurrentResModule(), 9460);
        const std::string shown = Ui_MenuItemText(menu, static_cast<UINT>(i), MF_BYPOSITION);
        auto at = taken.find(Res_AccessKey(restore));
        if (at != taken.end() && Res_AccessKey(shown) != at->first)
            faults.push_back(where + ": \"" + at->second + "\" and \"" + restore + "\"");
    }
    return faults;
}

TEST_F(FrameTest, EveryMenuItemHasAnAccessLetterOfItsOwnInBothLanguages) {
    ASSERT_NE(open(), nullptr);
    for (const int language : {kUiLangKorean, kUiLangEnglish}) {
        MainWnd_SetUiLanguage(language);
        for (const int shortMenu : {0, 1}) {
            ASSERT_EQ(Menu_Load(shortMenu), 1);
            HMENU menu = Menu_FrameMenu();
            SendMessage(MainWnd_Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
            SendMessage(MainWnd_Frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            const std::string where = std::string(language == kUiLangKorean ? "ko" : "en") +
                                      (shortMenu ? " short" : " full");
            EXPECT_EQ(accessLetterFaults(menu, where, true), std::vector<std::string>());
        }
    }
    Menu_Load(0);
    MainWnd_SetUiLanguage(kUiLangKorean);
}

// The short menu keeps the key definitions within reach: its File menu has
// the full menu's item, under the same text, in both languages.
TEST_F(FrameTest, TheShortMenuOffersDefineKeysAsTheFullMenuDoes) {
    ASSERT_NE(open(), nullptr);
    for (const int language : {kUiLangKorean, kUiLangEnglish}) {
        MainWnd_SetUiLanguage(language);
        std::string texts[2];
        for (const int shortMenu : {0, 1}) {
            ASSERT_EQ(Menu_Load(shortMenu), 1);
            HMENU file = GetSubMenu(Menu_FrameMenu(), 0);
            texts[shortMenu] = Menu_PlainText(Ui_MenuItemText(file, 10101, MF_BYCOMMAND));
        }
        EXPECT_FALSE(texts[0].empty()) << language;
        EXPECT_EQ(texts[1], texts[0]) << language;
    }
    Menu_Load(0);
    MainWnd_SetUiLanguage(kUiLangKorean);
}

// Dark pixels of a window's picture inside a rectangle of screen
// coordinates.
int darkPixels(HWND window, const RECT& screen) {
    RECT frame{};
    GetWindowRect(window, &frame);
    const RECT area{screen.left - frame.left, screen.top - frame.top, screen.right - frame.left,
                    screen.bottom - frame.top};
    int dark = 0;
    for (const long c : Ui_WindowPixels(window, area))
        if (c >= 0 && ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 300) ++dark;
    return dark;
}

TEST_F(FrameTest, LineProtectionIsCheckedInTheMenuAndShownAsABoldInsertPane) {
    App_InstallCommandHandlers();         // line protection, as the program has it
    shelltest::MessageBoxRecorder boxes;  // a box nobody answers would hang the test
    HWND window = open();
    ASSERT_NE(window, nullptr);
    Draw_InstallPaintContexts();
    ShowWindow(window, SW_SHOWNORMAL);
    MoveWindow(window, 0, 0, 900, 600, TRUE);
    pump();
    DocWndRec* rec = DocWnd_Record(window);
    HWND bar = GetDlgItem(rec->menuBar, 1);
    HMENU menu = Menu_FrameMenu();
    auto statusNow = [&] {
        View_UpdateStatusBar();
        pump();
        return StatusBar_Text(rec->statusBar);
    };
    auto checked = [&] {
        SendMessage(MainWnd_Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        SendMessage(MainWnd_Frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        return (GetMenuState(menu, 12037, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    const std::string plain = statusNow();
    RECT status{};
    GetWindowRect(rec->statusBar, &status);
    const int plainDark = darkPixels(window, status);
    EXPECT_FALSE(checked());

    ASSERT_TRUE(Ui_MenuBarChoose(bar, 12037));
    pump();
    EXPECT_TRUE(checked());
    const std::string protectedText = statusNow();
    // The same words, no character the font cannot show, drawn bold.
    EXPECT_EQ(protectedText, plain);
    EXPECT_EQ(protectedText.find_first_of("\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C"),
              std::string::npos);
    EXPECT_GT(darkPixels(window, status), plainDark);

    ASSERT_TRUE(Ui_MenuBarChoose(bar, 12037));
    pump();
    EXPECT_FALSE(checked());
    EXPECT_EQ(statusNow(), plain);
    EXPECT_EQ(darkPixels(window, status), plainDark);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>());
}

TEST_F(FrameTest, FrameSettingsKeepTheBarsAndThePicturesPlace) {
    const ScreenSize screen = Shell_FullScreen();
    int x = 0, y = 0;
    MainWnd_LoadFramePos(&x, &y);
    EXPECT_EQ(x, screen.width - 57);
    EXPECT_EQ(y, screen.height - 57);
    L20_WriteIniString("Frame", "FramePos", "5000, 10", kConfigFile);
    MainWnd_LoadFramePos(&x, &y);
    EXPECT_EQ(x, screen.width - 57);
    EXPECT_EQ(y, 10);
    L20_WriteIniString("Frame", "StandardToolbarMRUFloatPos", "-5, 20", kConfigFile);
    L20_WriteIniInt("Frame", "EquationToolbar", 65, kConfigFile);
    MainWnd_LoadSettings();
    EXPECT_EQ(Toolbar_State(Bar::Standard).floatX, 10);
    EXPECT_EQ(Toolbar_State(Bar::Standard).floatY, 20);
    EXPECT_EQ(Toolbar_State(Bar::Equation).state, kBarHidden);
    g_dcView = 0x1234;
    MainWnd_SaveSettings();
    EXPECT_EQ(L20_GetIniInt("Frame", "DCView", 0, kConfigFile), 0x1234);
    g_dcView = kDcViewDefault;
}

TEST_F(FrameTest, APictureOfTheDocumentWindowShowsTheMenuBarAndTheStatusBar) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    Draw_InstallPaintContexts();
    ShowWindow(window, SW_SHOWNORMAL);
    MoveWindow(window, 0, 0, 800, 600, TRUE);
    pump();
    for (int i = 0; i < 50 && App_DocHasIdleWork(g_curDoc); ++i) App_RunDocIdleJob(g_curDoc);
    View_UpdateStatusBar();
    pump();
    DocWndRec* rec = DocWnd_Record(window);
    InvalidateRect(rec->edit, nullptr, TRUE);
    UpdateWindow(rec->edit);
    pump();
    EXPECT_FALSE(StatusBar_Text(rec->statusBar).empty());
    const std::string path = home_.home() + "document_window.png";
    ASSERT_TRUE(Ui_SaveWindowPicture(window, path));
    // The page between the bars is white, with the caret at its start.
    RECT edit{};
    GetWindowRect(rec->edit, &edit);
    RECT frame{};
    GetWindowRect(window, &frame);
    const int editTop = edit.top - frame.top;
    EXPECT_EQ(Ui_WindowPixel(window, 400, editTop + 300), 0xFFFFFF);
    RECT bar{};
    GetWindowRect(rec->menuBar, &bar);
    // The menu bar's texts: not one colour across its row.
    const int barY = (bar.bottom - bar.top) / 2;
    std::set<long> barColours;
    for (int x = 0; x < 300; ++x) barColours.insert(Ui_WindowPixel(window, x, barY));
    EXPECT_GT(barColours.size(), 2u);
}

}  // namespace

namespace {

// The command ids of a pop-up, in order (separators as 0).
std::vector<UINT> itemIds(HMENU popup) {
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) ids.push_back(GetMenuItemID(popup, i));
    return ids;
}

}  // namespace

TEST_F(FrameTest, ARightClickOpensTheContextMenuOfThePlace) {
    Menu_InstallContextMenus();
    HWND window = open();
    ASSERT_NE(window, nullptr);
    auto* edit = static_cast<HWND>(g_screen->window);
    const HString text = Code_Utf8ToHStr("context menu text");
    Text_InsertString(text, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    std::vector<std::vector<UINT>> shown;
    Ui_SetMenuTrackHook([&](HMENU popup) {
        shown.push_back(itemIds(popup));
        return 0u;
    });
    // The pixel over the first character, and one far left of the text.
    std::int32_t x = 0, y = 0, page = 0;
    Caret_PosToScreen(g_docInfo->body, 1, &x, &y, &page, 1);
    auto* dc = static_cast<HDC>(g_screen->surface);
    const int px = L20_DcLogToPixX(dc, x), py = L20_DcLogToPixY(dc, y + 100);
    SendMessage(edit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(px, py));
    SendMessage(edit, WM_RBUTTONUP, 0, MAKELPARAM(px, py));
    Block_Begin(kBlockLinear, g_docInfo->body, 0, 0);
    Block_Extend(g_docInfo->body, 4, 0);
    SendMessage(edit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(px, py));
    SendMessage(edit, WM_RBUTTONUP, 0, MAKELPARAM(px, py));
    Ui_SetMenuTrackHook(nullptr);
    ASSERT_EQ(shown.size(), 2u);
    // The text's menu, then the block's, which can erase it.
    EXPECT_EQ(shown[0].front(), 11020u);
    EXPECT_EQ(std::count(shown[0].begin(), shown[0].end(), 11050u), 0);
    EXPECT_EQ(std::count(shown[1].begin(), shown[1].end(), 11050u), 1);
}

// In a header (any inner text) the context menu ends with the way back to
// the body, in the interface's language; the cell menu shows whether the
// table pen or the eraser is on.
TEST_F(FrameTest, TheContextMenuLeadsBackFromAHeaderAndShowsTheTablePen) {
    Menu_InstallContextMenus();
    App_InstallCommandHandlers();  // leaving an inner text, as the program has it
    ASSERT_NE(open(), nullptr);
    const std::string back = L20_LoadResString(L20_CurrentResModule(), 5940);
    ASSERT_FALSE(back.empty());
    struct Seen {
        std::vector<UINT> ids;
        std::string backText;
        bool backEnabled = false;
        bool pen = false, eraser = false;
    };
    std::vector<Seen> seen;
    UINT choose = 0;
    Ui_SetMenuTrackHook([&](HMENU popup) {
        Seen s;
        s.ids = itemIds(popup);
        s.backText = Ui_MenuItemText(popup, 18000, MF_BYCOMMAND);
        s.backEnabled = !(GetMenuState(popup, 18000, MF_BYCOMMAND) & MF_GRAYED);
        s.pen = GetMenuState(popup, 16122, MF_BYCOMMAND) & MF_CHECKED;
        s.eraser = GetMenuState(popup, 16123, MF_BYCOMMAND) & MF_CHECKED;
        seen.push_back(s);
        return choose;
    });
    Menu_TrackContextPopup(0, 0, 0);
    ASSERT_EQ(Ctrl_InsertHeaderFooter(kHeadFootHeader, kPagesAll, 1), 1);
    ASSERT_EQ(g_edit->textKind, kTextInner);
    const HString header = Code_Utf8ToHStr("running head");
    Text_InsertString(header, 0);
    Menu_TrackContextPopup(0, 0, 0);
    // Chosen, it leaves the header.
    choose = 18000;
    Menu_TrackContextPopup(0, 0, 0);
    choose = 0;
    EXPECT_EQ(g_edit->textKind, kTextBody);
    for (const auto& [pen, eraser] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        Tbl_SetDrawPenMode(pen);
        Tbl_SetEraserMode(eraser);
        Menu_TrackContextPopup(0, 0, 2);
    }
    Tbl_SetDrawPenMode(0);
    Tbl_SetEraserMode(0);
    Ui_SetMenuTrackHook(nullptr);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(std::count(seen[0].ids.begin(), seen[0].ids.end(), 18000u), 0);
    EXPECT_EQ(seen[1].ids.back(), 18000u);
    EXPECT_EQ(seen[1].backText, back);
    EXPECT_TRUE(seen[1].backEnabled);
    EXPECT_TRUE(seen[3].pen && !seen[3].eraser);
    EXPECT_TRUE(!seen[4].pen && seen[4].eraser);
    // The pen wins when both are set.
    EXPECT_TRUE(seen[5].pen && !seen[5].eraser);
}

// A new table is offered with the counts saved in the configuration (out
// of range: 5), and the counts it is made with are saved for the next one.
TEST_F(FrameTest, TheTableSizeOfferedIsTheSavedOne) {
    L20_WriteIniInt("Default", "TableRow", 40, kConfigFile);
    L20_WriteIniInt("Default", "TableCol", 3, kConfigFile);
    App_InstallCommandHandlers();
    App_InstallTables();
    HWND window = open();
    ASSERT_NE(window, nullptr);
    shelltest::MessageBoxRecorder boxes;  // leaving the empty table asks
    TableSizeRecord offered{0, 0};
    ASSERT_EQ(Cmd_Execute(260, kPhaseDefaults, &offered, 0), 1);
    EXPECT_EQ(offered.rows, 5);  // 40 is more than a table may have
    EXPECT_EQ(offered.cols, 3);
    EXPECT_EQ(L20_GetIniInt("Default", "TableRow", 0, kConfigFile), 5);

    TableSizeRecord made{2, 4};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &made, 0), 1);
    EXPECT_EQ(L20_GetIniInt("Default", "TableRow", 0, kConfigFile), 2);
    EXPECT_EQ(L20_GetIniInt("Default", "TableCol", 0, kConfigFile), 4);
    Doc_EnsureBodyText();  // out of the new table, where no table goes
    TableSizeRecord next{0, 0};
    ASSERT_EQ(Cmd_Execute(260, kPhaseDefaults, &next, 0), 1);
    EXPECT_EQ(next.rows, 2);
    EXPECT_EQ(next.cols, 4);
}
