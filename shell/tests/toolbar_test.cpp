// The toolbars as the frame makes them: the states of their hosts, the stack
// at the top of the screen, the button tables of both modes, saved layouts,
// user buttons, the drag that docks, floats and wraps a bar, the
// customisation dialog and the actions that show and hide the bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/macros.h"
#include "interop/automation.h"
#include "interop/automation/clients.h"
#include "interop/automation/server.h"
#include "platform/automation/automation_bus.h"
#include "platform/picture/picture.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/tests/toolbar_support.h"
#include "platform/ui/toolbar.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/links.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_drag.h"
#include "shell/toolbars/toolbar_hosts.h"
#include "shell/toolbars/toolbar_tables.h"

namespace {

using namespace shelltest;

HWND control(Bar bar) {
    return Toolbar_GetControl(Toolbar_FloatingHost(bar));
}

bool hidden(HWND bar, int id) {
    return SendMessage(bar, kTbIsHidden, static_cast<WPARAM>(id), 0) != 0;
}

int indexOf(HWND bar, int id) {
    return static_cast<int>(SendMessage(bar, kTbCommandToIndex, static_cast<WPARAM>(id), 0));
}

RECT rectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

class ToolbarTest : public ProgramFrameTest {
  protected:
    void openDocument() {
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
        idleUntilQuiet();
    }
    static DocWndRec& record() { return *DocWnd_Record(DocWnd_OfDocument(g_curDoc)); }
};

// ---- Host states --------------------------------------------------------------------------

TEST_F(ToolbarTest, ToggledFromEachStateABarGoesWhereTheTableSays) {
    openDocument();
    struct Row {
        std::uint32_t state, kept;
        std::uint32_t wantState, wantKept;
    };
    const Row rows[] = {
        {16, 64, 0x8000, 16},     // top-docked hides, remembering it
        {32, 64, 0x8000, 32},     // floating hides
        {65, 64, 0x8000, 65},     // docked in the windows hides
        {0x8000, 16, 16, 16},     // back to the top of the screen
        {0x8000, 32, 32, 32},     // back to floating
        {0x8000, 65, 65, 65},     // back into the windows
        {0x8000, 0, 32, 0},       // a kept state without a dock bit floats
        {0x8000, 0x81, 32, 0x81}, // and so does one of low bits only
        {0, 64, 0, 64},           // no state: nothing happens
    };
    HWND host = Toolbar_FloatingHost(Bar::Drawing);
    ASSERT_NE(host, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.state << " kept " << row.kept);
        ToolbarState& s = Toolbar_State(Bar::Drawing);
        s.state = row.state;
        s.keptState = row.kept;
        Toolbar_ToggleVisible(host, record().drawBar);
        EXPECT_EQ(s.state, row.wantState);
        EXPECT_EQ(s.keptState, row.wantKept);
    }
}

TEST_F(ToolbarTest, HidingADockedBarTakesItsCopyOutOfEveryWindow) {
    openDocument();
    DocWndRec& other = record();
    openDocument();
    ASSERT_NE(&other, &record());
    ASSERT_EQ(Toolbar_State(Bar::Table).state & kBarDocked, kBarDocked);
    const RECT before = rectOf(record().tableBar);
    ASSERT_GT(before.bottom - before.top, 0);
    ASSERT_GT(rectOf(other.tableBar).bottom - rectOf(other.tableBar).top, 0);
    const RECT editBefore = rectOf(record().edit);
    const RECT otherEditBefore = rectOf(other.edit);
    Toolbar_ToggleBar(Bar::Table);
    for (DocWndRec* rec : {&record(), &other}) {
        const RECT after = rectOf(rec->tableBar);
        EXPECT_EQ(after.bottom - after.top, 0);
    }
    EXPECT_LT(rectOf(record().edit).top, editBefore.top);
    EXPECT_LT(rectOf(other.edit).top, otherEditBefore.top);
    Toolbar_ToggleBar(Bar::Table);
    EXPECT_EQ(rectOf(record().edit).top, editBefore.top);
    EXPECT_EQ(rectOf(other.edit).top, otherEditBefore.top);
}

TEST_F(ToolbarTest, CopiesThatShareAChildIdAreKnownByTheirHandle) {
    openDocument();
    DocWndRec& rec = record();
    ASSERT_EQ(GetDlgCtrlID(rec.formatBar), GetDlgCtrlID(rec.drawBar));
    EXPECT_EQ(Toolbar_GetBarBit(rec.formatBar), Toolbar_BitOf(Bar::Formatting));
    EXPECT_EQ(Toolbar_GetBarBit(rec.drawBar), Toolbar_BitOf(Bar::Drawing));
    EXPECT_EQ(Toolbar_GetBarBit(rec.tableBar), Toolbar_BitOf(Bar::Table));
    EXPECT_EQ(Toolbar_GetBarBit(Toolbar_FloatingHost(Bar::Internet)), Toolbar_BitOf(Bar::Internet));
    // A window that holds no bar has no bit at all, so no bit test passes.
    EXPECT_EQ(Toolbar_GetBarBit(rec.edit), kNoBarBit);
    EXPECT_EQ(Toolbar_GetBarBit(nullptr), kNoBarBit);
    Bar bar = Bar::Menu;
    EXPECT_FALSE(Toolbar_BarOfBit(kNoBarBit, &bar));
    EXPECT_EQ(Toolbar_GetBarState(kNoBarBit), nullptr);
}

// ---- The stack at the top of the screen ---------------------------------------------------

TEST_F(ToolbarTest, TheTopDockedStackKeepsItsOrderAndTheFormattingBarStaysOut) {
    struct Placed {
        Bar bar;
        std::uint32_t state;
    };
    // Standard and drawing on the stack; table with low bits stays out,
    // internet in; formatting never; the menu bar docked in the windows.
    for (const Placed& p : {Placed{Bar::Menu, 65}, Placed{Bar::Standard, 17}, Placed{Bar::Drawing, 16},
                            Placed{Bar::Table, 17}, Placed{Bar::Internet, 16},
                            Placed{Bar::Formatting, 16}})
        Toolbar_State(p.bar).state = p.state;
    auto height = [](Bar bar) {
        int w = 0, h = 0;
        const ToolbarState& s = Toolbar_State(bar);
        Toolbar_SizeHost(Toolbar_FloatingHost(bar), s.barBit, s.state, &w, &h, false);
        return h;
    };
    const int hs = height(Bar::Standard);
    const int hd = height(Bar::Drawing);
    const int ht = height(Bar::Table);
    const int hi = height(Bar::Internet);
    ASSERT_GT(hs, 0);
    EXPECT_EQ(Toolbar_TopDockedOffset(Toolbar_BitOf(Bar::Standard)), 0);
    EXPECT_EQ(Toolbar_TopDockedOffset(Toolbar_BitOf(Bar::Drawing)), hs - 1);
    // The offsets count every bar with the top bit, the table's 17 too.
    EXPECT_EQ(Toolbar_TopDockedOffset(Toolbar_BitOf(Bar::Internet)), hs - 1 + hd - 1 + ht - 1);
    EXPECT_EQ(Toolbar_TopDockedOffset(0), hs + hd - 1 + ht - 1 + hi - 1);

    Toolbar_LayoutTopDocked();
    const RECT standard = rectOf(Toolbar_FloatingHost(Bar::Standard));
    const RECT drawing = rectOf(Toolbar_FloatingHost(Bar::Drawing));
    const RECT internet = rectOf(Toolbar_FloatingHost(Bar::Internet));
    EXPECT_EQ(standard.top, 0);
    EXPECT_EQ(standard.bottom - standard.top, hs + 3);
    EXPECT_EQ(drawing.top, hs - 1);
    // The table bar (17) is not stacked, so internet follows drawing.
    EXPECT_EQ(internet.top, hs - 1 + hd - 1);
    EXPECT_EQ(standard.right - standard.left, Shell_FullScreen().width);
}

TEST_F(ToolbarTest, PlacingBarsThatWereNeverPlaced) {
    ToolbarState& s = Toolbar_State(Bar::Drawing);
    HWND host = Toolbar_FloatingHost(Bar::Drawing);
    s.state = kBarFloating;
    s.width = 0;
    EXPECT_EQ(Toolbar_PlaceHost(host, s, -1, -1), 1);
    const RECT r = rectOf(host);
    EXPECT_EQ(r.left, kFirstFloatX);
    EXPECT_EQ(r.top, kFirstFloatY);
    EXPECT_EQ(r.right - r.left, s.width + 6);
    EXPECT_EQ(r.bottom - r.top, s.height + 6);

    s.state = kBarTopDocked;
    s.width = 0;
    EXPECT_EQ(Toolbar_PlaceHost(host, s, -1, -1), 1);
    EXPECT_EQ(s.width, kTopDockedWidthUnplaced);
}

TEST_F(ToolbarTest, AFloatingBarLeftOnAScreenThatWentAwayComesBack) {
    Toolbar_ShowFloating(Bar::Internet, -5000, 9000);
    const RECT r = rectOf(Toolbar_FloatingHost(Bar::Internet));
    const RECT area = Ui_WorkAreaAt(nullptr);
    EXPECT_GE(r.left, area.left);
    EXPECT_GE(r.top, area.top);
    EXPECT_LE(r.bottom, area.bottom);
    EXPECT_EQ(Toolbar_State(Bar::Internet).floatX, r.left);
    EXPECT_EQ(Toolbar_State(Bar::Internet).floatY, r.top);
}

// ---- Button tables ------------------------------------------------------------------------

TEST_F(ToolbarTest, TheTablesOfBothModes) {
    struct Row {
        int kind;
        std::size_t rows;
        std::vector<int> shownOnlyInMode0;
    };
    const Row rows[] = {
        {kKindStandard, 94, {15091, 13072, 15010, 3077, 16026, 20103, 20421, 20422}},
        {kKindFormatting, 33, {20301, 20307}},
        {kKindDrawing, 37, {}},
        {kKindTable, 43, {}},
        {kKindInternet, 24, {}},
        {kKindEquation, 14, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const auto mode0 = Toolbar_DefaultButtons(row.kind, 0);
        const auto mode1 = Toolbar_DefaultButtons(row.kind, 1);
        ASSERT_EQ(mode0.size(), row.rows);
        ASSERT_EQ(mode1.size(), row.rows);
        std::vector<int> differ;
        for (std::size_t i = 0; i < row.rows; ++i) {
            EXPECT_EQ(mode0[i].id, mode1[i].id);
            EXPECT_TRUE(mode0[i].state == kToolEnabled || mode0[i].state == kToolHidden);
            if (mode0[i].state != mode1[i].state && mode0[i].style != kToolSeparator) {
                EXPECT_EQ(mode0[i].state, kToolEnabled);
                differ.push_back(mode0[i].id);
            }
        }
        EXPECT_EQ(differ, row.shownOnlyInMode0);
        // Every combo carries the floating bar's record.
        for (const ToolButton& b : mode0) {
            if (b.style == kToolCombo || b.style == kToolList) {
                EXPECT_EQ(b.combo, Toolbar_FloatingComboRecord(b.id));
            }
        }
    }
    // The reserve of the standard bar: the macro buttons 20423 to 20431.
    const auto standard = Toolbar_DefaultButtons(kKindStandard, 0);
    for (int id = 20423; id <= 20431; ++id) {
        const auto it = std::find_if(standard.begin(), standard.end(),
                                     [id](const ToolButton& b) { return b.id == id; });
        ASSERT_NE(it, standard.end());
        EXPECT_EQ(it->state, kToolHidden);
    }
}

TEST_F(ToolbarTest, EveryShownButtonHasAnImageAndATip) {
    for (int kind : {kKindStandard, kKindFormatting, kKindDrawing, kKindTable, kKindInternet}) {
        SCOPED_TRACE(kind);
        const std::vector<ToolImage> images = Toolbar_Images(kind);
        for (const ToolButton& b : Toolbar_DefaultButtons(kind, 0)) {
            if (b.style == kToolSeparator || b.style == kToolCombo || b.style == kToolList) continue;
            ASSERT_GE(b.image, 0);
            ASSERT_LT(static_cast<std::size_t>(b.image), images.size());
            const ToolImage& image = images[static_cast<std::size_t>(b.image)];
            EXPECT_FALSE(image.svg.empty()) << b.id;
            EXPECT_FALSE(L20_LoadResString(L20_CurrentResModule(), b.id).empty()) << b.id;
        }
    }
}

class MacroToolbarTest : public ToolbarTest {
  protected:
    void installParts() override {
        L20_WriteIniInt("ToolbarMacro", "MacroEnable", 1, kConfigFile);
        Config_Current().ToolbarMode = 1;
    }
};

TEST_F(MacroToolbarTest, MacroEnableShowsTheFirstTwoMacroButtonsAndTheirSeparator) {
    HWND bar = control(Bar::Standard);
    EXPECT_FALSE(hidden(bar, 20421));
    EXPECT_FALSE(hidden(bar, 20422));
    EXPECT_FALSE(hidden(bar, 8));
    EXPECT_TRUE(hidden(bar, 20423));
    EXPECT_TRUE(hidden(bar, 9));
    // Mode 1 hides its buttons all the same.
    for (int id : {15091, 13072, 15010, 3077, 16026, 20103}) EXPECT_TRUE(hidden(bar, id)) << id;
    EXPECT_TRUE(hidden(control(Bar::Formatting), 20301));
    EXPECT_TRUE(hidden(control(Bar::Formatting), 20307));
    // A reset asks for the defaults, which show them too.
    SendMessage(bar, kTbHideButton, 20421, 1);
    SendMessage(bar, kTbReset, 0, 0);
    for (int id : {20421, 20422, 8}) EXPECT_FALSE(hidden(bar, id)) << id;
    EXPECT_TRUE(hidden(bar, 20423));
}

TEST_F(MacroToolbarTest, AMacroButtonsTipEndsWithTheMacrosNameAsItIsNow) {
    HWND bar = control(Bar::Standard);
    SendMessage(bar, kTbHideButton, 20423, 0);
    Macro_Slot(2).name = Code_Utf8ToHStr("first");
    std::string text = L20_LoadResString(L20_CurrentResModule(), 20423);
    text = text.substr(0, text.find('\n'));
    int at = -1;
    for (int i = 0; i < Ui_ToolbarButtonCount(bar) && at < 0; ++i)
        if (UiTest_ToolButtonTip(bar, i) == text + " first") at = i;
    ASSERT_GE(at, 0) << "no button shows the macro's name";
    // Renamed after the button was made, the tip names it anew.
    Macro_Slot(2).name = Code_Utf8ToHStr("second");
    EXPECT_EQ(UiTest_ToolButtonTip(bar, at), text + " second");
    // A slot without a name gives the whole text.
    Macro_Slot(2).name.clear();
    EXPECT_EQ(UiTest_ToolButtonTip(bar, at), L20_LoadResString(L20_CurrentResModule(), 20423));
}

// ---- Layouts and user buttons -------------------------------------------------------------

TEST_F(ToolbarTest, ALayoutComesBackAfterARestartAndADamagedOneIsReadAsFarAsItGoes) {
    HWND bar = control(Bar::Standard);
    SendMessage(bar, kTbHideButton, 10060, 1);
    SendMessage(bar, kTbEnableButton, 11020, 1);
    SendMessage(bar, kTbHideButton, 11020, 0);
    SendMessage(bar, kTbMoveButton, 11020, 0);
    const std::string saved = Ui_ToolbarLayoutText(bar);
    Toolbar_SaveRestoreLayouts(1);
    EXPECT_EQ(L20_GetIniString("ToolbarInfo", "Standard", "", kConfigFile), saved);

    SendMessage(bar, kTbReset, 0, 0);
    EXPECT_NE(Ui_ToolbarLayoutText(bar), saved);
    Toolbar_SaveRestoreLayouts(0);
    EXPECT_EQ(Ui_ToolbarLayoutText(bar), saved);
    EXPECT_EQ(indexOf(bar, 11020), 0);
    EXPECT_TRUE(hidden(bar, 10060));

    // Outside input: unknown ids, junk and a cut value are skipped.
    L20_WriteIniString("ToolbarInfo", "Standard", "11030,123456,abc,-10010,10", kConfigFile);
    SendMessage(bar, kTbReset, 0, 0);
    Toolbar_SaveRestoreLayouts(0);
    EXPECT_EQ(indexOf(bar, 11030), 0);
    EXPECT_FALSE(hidden(bar, 11030));
    EXPECT_EQ(indexOf(bar, 10010), 1);
    EXPECT_TRUE(hidden(bar, 10010));
    EXPECT_EQ(SendMessage(bar, kTbButtonCount, 0, 0), kStandardRows);
}

TEST_F(ToolbarTest, UserButtonsFollowTheBuiltInRowsAndSurviveAReset) {
    HWND bar = control(Bar::Standard);
    Toolbar_ResetUserButtons();
    const ToolImage image{"", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"};
    // A button whose image fails is not made and does not count.
    EXPECT_EQ(Toolbar_AddUserButton(10801, ToolImage{}, ToolImage{}, 1), 0);
    EXPECT_EQ(Toolbar_UserButtonCount(), 0);
    EXPECT_EQ(indexOf(bar, 10801), -1);
    ASSERT_EQ(Toolbar_AddUserButton(10800, image, image, 1), 1);
    ASSERT_EQ(Toolbar_AddUserButton(10805, image, image, 0), 1);
    EXPECT_EQ(indexOf(bar, 10800), kStandardRows);
    EXPECT_EQ(indexOf(bar, 10805), kStandardRows + 1);
    EXPECT_TRUE(hidden(bar, 10805));

    SendMessage(bar, kTbHideButton, 10010, 1);
    SendMessage(bar, kTbReset, 0, 0);
    EXPECT_FALSE(hidden(bar, 10010));
    EXPECT_EQ(indexOf(bar, 10800), kStandardRows);
    EXPECT_EQ(indexOf(bar, 10805), kStandardRows + 1);

    // Removing one moves the next up, and a button added after it goes
    // right behind the user buttons left; built-in buttons are not removed.
    EXPECT_EQ(Toolbar_RemoveUserButton(10010), 0);
    EXPECT_NE(indexOf(bar, 10010), -1);
    EXPECT_EQ(Toolbar_RemoveUserButton(10800), 1);
    EXPECT_EQ(Toolbar_RemoveUserButton(10800), 0);
    EXPECT_EQ(indexOf(bar, 10800), -1);
    EXPECT_EQ(indexOf(bar, 10805), kStandardRows);
    EXPECT_EQ(Toolbar_UserButtonCount(), 1);
    ASSERT_EQ(Toolbar_AddUserButton(10806, image, image, 1), 1);
    EXPECT_EQ(indexOf(bar, 10806), kStandardRows + 1);
    Toolbar_ResetUserButtons();
    EXPECT_EQ(Toolbar_UserButtonCount(), 0);
}

// ---- Dragging -----------------------------------------------------------------------------

class ToolbarDragTest : public ToolbarTest {
  protected:
    // Queues what the mouse and keys do during the drag; the drag's own
    // loop then takes it.
    static void queueMove(HWND host, POINT screen) {
        POINT p = screen;
        ScreenToClient(host, &p);
        PostMessage(host, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    static void queueRelease(HWND host) { PostMessage(host, WM_LBUTTONUP, 0, 0); }
    static POINT inBand() {
        const RECT band = Drag_DockBand();
        return {band.left + 40, band.top + 2};
    }
};

TEST_F(ToolbarDragTest, ADropDocksInTheBandFloatsElsewhereAndCtrlForbidsDocking) {
    openDocument();
    const RECT band = Drag_DockBand();
    ASSERT_GT(band.bottom - band.top, 0);
    HWND copy = record().standardBar;
    struct Row {
        const char* what;
        std::uint32_t start;
        bool toBand;
        bool ctrl;
        std::uint32_t want;
    };
    const Row rows[] = {
        {"docked bar dropped far away floats", kBarDocked, false, false, kBarFloating},
        {"floating bar dropped in the band docks", kBarFloating, true, false, kBarDocked},
        {"Ctrl held in the band floats", kBarFloating, true, true, kBarFloating},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ToolbarState& s = Toolbar_State(Bar::Standard);
        if (s.state != row.start) {
            ToolbarDrag& drag = *Drag_RecordOf(Bar::Standard);
            Drag_Bind(drag, copy);
            if (row.start == kBarDocked) Toolbar_DockAtDrop(drag);
            else Toolbar_FloatAtDrop(drag, 300, 400, 0x2000);
        }
        HWND host = row.start == kBarDocked ? copy : Toolbar_FloatingHost(Bar::Standard);
        const RECT from = rectOf(host);
        const POINT start{from.left + 5, from.top + 5};
        const POINT to = row.toBand ? inBand() : POINT{band.left + 200, band.bottom + 300};
        if (row.ctrl) PostMessage(host, WM_KEYDOWN, VK_CONTROL, 0);
        queueMove(host, to);
        queueRelease(host);
        EXPECT_EQ(Drag_BeginForHost(host, Bar::Standard, start.x, start.y), 1);
        EXPECT_EQ(s.state, row.want);
        int thickness = 0;
        EXPECT_EQ(Ui_DragFrameRect(&thickness, nullptr).right, 0);  // the frame is gone
        if (row.want == kBarFloating) {
            EXPECT_TRUE(IsWindowVisible(Toolbar_FloatingHost(Bar::Standard)));
            EXPECT_EQ(rectOf(copy).bottom - rectOf(copy).top, 0);
        } else {
            EXPECT_FALSE(IsWindowVisible(Toolbar_FloatingHost(Bar::Standard)));
            EXPECT_GT(rectOf(copy).bottom - rectOf(copy).top, 0);
        }
    }
}

TEST_F(ToolbarDragTest, EscapeTheRightButtonAndQuitCancelAndTheQuitIsPassedOn) {
    openDocument();
    HWND copy = record().standardBar;
    const RECT from = rectOf(copy);
    struct Row {
        const char* what;
        UINT message;
        WPARAM wParam;
    };
    for (const Row& row : {Row{"Escape", WM_KEYDOWN, VK_ESCAPE}, Row{"right button", WM_RBUTTONDOWN, 0},
                           Row{"quit", WM_QUIT, 3}}) {
        SCOPED_TRACE(row.what);
        queueMove(copy, POINT{from.left + 300, from.top + 400});
        // The quit comes once nothing else waits, as the window system
        // hands it out: a release queued behind it would drop the bar first.
        if (row.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(row.wParam));
        } else {
            PostMessage(copy, row.message, row.wParam, 0);
            queueRelease(copy);
        }
        EXPECT_EQ(Drag_BeginForHost(copy, Bar::Standard, from.left + 5, from.top + 5), 0);
        EXPECT_EQ(Toolbar_State(Bar::Standard).state & kBarDocked, kBarDocked);
        EXPECT_EQ(GetCapture(), nullptr);
        MSG msg;
        if (row.message == WM_QUIT) {
            ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
            EXPECT_EQ(msg.wParam, 3u);
        }
        // What the cancelled drag left queued goes (paints stay: they are
        // handed out until painted, never taken off a queue).
        while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }
}

TEST_F(ToolbarDragTest, DraggingTheRightBorderNarrowerWrapsTheBarAndKeepsTheWidth) {
    ToolbarDrag& drag = *Drag_RecordOf(Bar::Standard);
    Drag_Bind(drag, Toolbar_FloatingHost(Bar::Standard));
    Toolbar_FloatAtDrop(drag, 100, 300, 0x2000);
    HWND host = Toolbar_FloatingHost(Bar::Standard);
    const RECT before = rectOf(host);
    const int narrower = before.left + (before.right - before.left) / 2;
    queueMove(host, POINT{narrower, before.top + 30});
    queueRelease(host);
    EXPECT_EQ(Drag_BeginResizeForHost(host, Bar::Standard, 11, before.right - 1, before.top + 30), 1);
    const RECT after = rectOf(host);
    EXPECT_EQ(after.left, before.left);  // the left edge stays
    EXPECT_LE(after.right, narrower + 1);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_LE(Toolbar_State(Bar::Standard).width, narrower - before.left);
    EXPECT_EQ(Toolbar_State(Bar::Standard).state, kBarFloating);
}

// A press on a bar docked in a window that is not the active one starts no
// drag; the same press on the active window's copy does.
TEST_F(ToolbarDragTest, APressOnACopyInAnInactiveWindowStartsNoDrag) {
    openDocument();
    HWND first = record().standardBar;
    openDocument();
    HWND active = record().standardBar;
    ASSERT_NE(first, active);
    ASSERT_EQ(Shell_Window(g_docWinList.recs[0].docWindow), DocWnd_OfDocument(g_curDoc));
    struct Row {
        const char* what;
        HWND copy;
        std::uint32_t want;
    };
    for (const Row& row : {Row{"the inactive window's copy", first, kBarDocked},
                           Row{"the active window's copy", active, kBarFloating}}) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(Toolbar_State(Bar::Standard).state & kBarDocked, kBarDocked);
        const RECT from = rectOf(row.copy);
        // What the mouse does after the press waits in the queue: a drag
        // that starts takes it, and drops the bar far from the band.
        queueMove(row.copy, POINT{from.left + 200, from.top + 400});
        queueRelease(row.copy);
        SendMessage(row.copy, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        pumpMessages();
        EXPECT_EQ(Toolbar_State(Bar::Standard).state & (kBarDocked | kBarFloating), row.want);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(ToolbarDragTest, TheBandTestTakesEitherCorner) {
    const RECT band{100, 50, 900, 110};
    struct Row {
        RECT r;
        bool in;
    };
    const Row rows[] = {
        {{120, 60, 500, 90}, true},    // wholly inside
        {{120, 10, 500, 80}, true},    // top-left above, bottom-right inside
        {{50, 60, 300, 200}, false},   // neither corner inside
        {{120, 100, 500, 300}, true},  // top-left inside
        {{900, 60, 950, 90}, false},   // right of it
    };
    for (const Row& row : rows) EXPECT_EQ(Drag_InBand(band, row.r), row.in) << row.r.left << "," << row.r.top;
    // The candidates move just enough to hold the pointer.
    const RECT r = Drag_ShiftToContain(RECT{0, 0, 100, 20}, POINT{150, 30});
    EXPECT_EQ(r.right, 151);
    EXPECT_EQ(r.bottom, 31);
    EXPECT_EQ(r.right - r.left, 100);
    // The floating shape grabbed right of its end holds the pointer on its
    // caption near the left; inside it keeps the pointer where it is.
    const RECT beyond = Drag_FloatUnderPointer(RECT{0, 0, 100, 20}, POINT{700, 10});
    EXPECT_EQ(beyond.left, 700 - 24);
    EXPECT_EQ(beyond.right - beyond.left, 100);
    const RECT within = Drag_FloatUnderPointer(RECT{0, 0, 100, 20}, POINT{60, 10});
    EXPECT_EQ(within.left, 0);
}

// ---- Actions and the customisation dialog ------------------------------------------------

TEST_F(ToolbarTest, TheViewMenusTogglesHideAndShowTheBars) {
    openDocument();
    ASSERT_EQ(Toolbar_State(Bar::Drawing).state & kBarHidden, 0u);
    HWND standard = control(Bar::Standard);
    EXPECT_NE(SendMessage(standard, kTbIsChecked, 17160, 0), 0);
    ASSERT_EQ(Cmd_Execute(386, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(Toolbar_State(Bar::Drawing).state, kBarHidden);
    EXPECT_EQ(SendMessage(standard, kTbIsChecked, 17160, 0), 0);
    ASSERT_EQ(Cmd_Execute(386, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(Toolbar_State(Bar::Drawing).state & kBarDocked, kBarDocked);
    // The internet bar starts hidden and comes back floating.
    ASSERT_EQ(Toolbar_State(Bar::Internet).state & kBarHidden, kBarHidden);
    ASSERT_EQ(Cmd_Execute(545, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(Toolbar_State(Bar::Internet).state & kBarHidden, 0u);
}

// A floating bar's close box hides it when the button is let go inside the
// box (not when the pointer left it first); the menu bar's close box does
// nothing. A right click on any bar offers the bars' menu, each bar ticked
// while it shows, and what is chosen there shows or hides that bar.
TEST_F(ToolbarTest, TheCloseBoxAndTheBarsMenuHideAndShowTheBars) {
    openDocument();
    HWND host = Toolbar_FloatingHost(Bar::Drawing);
    ToolbarDrag& drag = *Drag_RecordOf(Bar::Drawing);
    Drag_Bind(drag, host);
    Toolbar_FloatAtDrop(drag, 200, 300, 0x2000);
    ToolbarState& s = Toolbar_State(Bar::Drawing);
    ASSERT_EQ(s.state, kBarFloating);
    RECT client{};
    GetClientRect(host, &client);
    const LPARAM inBox = MAKELPARAM(client.right - 8, 8);
    const LPARAM outside = MAKELPARAM(client.right - 60, 8);
    struct Row {
        const char* what;
        LPARAM release;
        std::uint32_t want;
    };
    for (const Row& row : {Row{"let go beside the box", outside, kBarFloating},
                           Row{"let go inside the box", inBox, kBarHidden}}) {
        SCOPED_TRACE(row.what);
        SendMessage(host, WM_LBUTTONDOWN, MK_LBUTTON, inBox);
        EXPECT_EQ(GetCapture(), host);
        EXPECT_EQ(s.closePressed, 1);
        SendMessage(host, WM_MOUSEMOVE, MK_LBUTTON, row.release);
        SendMessage(host, WM_LBUTTONUP, 0, row.release);
        pumpMessages();
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(s.closePressed, 0);
        EXPECT_EQ(s.state, row.want);
        EXPECT_EQ(IsWindowVisible(host) != 0, row.want == kBarFloating);
    }
    const std::uint32_t menuState = Toolbar_State(Bar::Menu).state;
    Toolbar_OnCloseBox(Toolbar_FloatingHost(Bar::Menu));
    EXPECT_EQ(Toolbar_State(Bar::Menu).state, menuState);

    // The menu from the standard bar's copy: the drawing bar is not ticked;
    // choosing it floats it again where it was.
    std::vector<std::pair<UINT, bool>> ticks;
    UINT take = 17160;
    Ui_SetMenuTrackHook([&](HMENU menu) -> UINT {
        ticks.clear();
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const auto at = static_cast<UINT>(i);
            if (GetMenuState(menu, at, MF_BYPOSITION) & MF_SEPARATOR) continue;
            ticks.emplace_back(GetMenuItemID(menu, i),
                               (GetMenuState(menu, at, MF_BYPOSITION) & MF_CHECKED) != 0);
        }
        return take;
    });
    HWND copy = record().standardBar;
    SendMessage(copy, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    pumpMessages();
    EXPECT_EQ(ticks, (std::vector<std::pair<UINT, bool>>{{17150, true},
                                                         {17170, true},
                                                         {17182, true},
                                                         {17160, false},
                                                         {17180, false},
                                                         {17140, false}}));
    EXPECT_EQ(s.state, kBarFloating);
    EXPECT_TRUE(IsWindowVisible(host));
    // From the floating bar itself: now ticked; choosing the table bar
    // hides that one.
    take = 17182;
    SendMessage(host, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    pumpMessages();
    Ui_SetMenuTrackHook({});
    ASSERT_EQ(ticks.size(), 6u);
    EXPECT_EQ(ticks[3], (std::pair<UINT, bool>{17160, true}));
    EXPECT_EQ(Toolbar_State(Bar::Table).state & kBarHidden, kBarHidden);
}

// A floating bar's borders show the sizing cursor, as a window's frame does,
// where a press resizes the bar; its caption shows the arrow again.
TEST_F(ToolbarTest, AFloatingBarsBordersShowTheSizingCursor) {
    // No document window: nothing lies over the floating bar.
    HWND host = Toolbar_FloatingHost(Bar::Drawing);
    ToolbarDrag& drag = *Drag_RecordOf(Bar::Drawing);
    Drag_Bind(drag, host);
    Toolbar_FloatAtDrop(drag, 0, 300, 0x2000);
    pumpMessages();
    const RECT r = rectOf(host);
    const int midX = (r.left + r.right) / 2;
    struct Row {
        const char* what;
        POINT at;
        int cursor;
    };
    const Row rows[] = {
        {"left border", {r.left + 1, r.top + 10}, IDC_SIZEWE},
        {"caption", {midX, r.top + 10}, IDC_ARROW},
        {"right border, beside the buttons", {r.right - 2, r.bottom - 5}, IDC_SIZEWE},
        {"top border", {midX, r.top + 1}, IDC_SIZENS},
        {"caption again", {midX, r.top + 10}, IDC_ARROW},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HWND under = WindowFromPoint(row.at);
        ASSERT_TRUE(under == host || IsChild(host, under));
        ASSERT_TRUE(UiTest_MovePointer(row.at));
        pumpMessages();
        EXPECT_TRUE(UiTest_ShowsCursorAt(row.at, row.cursor));
    }
}

// The equation bar has a floating host of its own, hidden at start, with
// the symbol palettes; its command (582) floats it and hides it again.
TEST_F(ToolbarTest, TheEquationBarFloatsOnAndOffByItsCommand) {
    openDocument();
    HWND host = Toolbar_FloatingHost(Bar::Equation);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Toolbar_State(Bar::Equation).state & kBarHidden, kBarHidden);
    EXPECT_FALSE(IsWindowVisible(host));
    HWND bar = control(Bar::Equation);
    EXPECT_EQ(indexOf(bar, 20400), 0);
    EXPECT_GE(indexOf(bar, 20412), 12);
    ASSERT_EQ(Cmd_Execute(582, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(Toolbar_State(Bar::Equation).state & kBarHidden, 0u);
    EXPECT_EQ(Toolbar_State(Bar::Equation).state & kBarFloating, kBarFloating);
    EXPECT_TRUE(IsWindowVisible(host));
    ASSERT_EQ(Cmd_Execute(582, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(Toolbar_State(Bar::Equation).state, kBarHidden);
    EXPECT_FALSE(IsWindowVisible(host));
    // The other bars stand where they stood.
    EXPECT_EQ(Toolbar_State(Bar::Standard).state & kBarHidden, 0u);
}

TEST_F(ToolbarTest, TheCustomisationDialogAddsRemovesMovesAndResetsLive) {
    openDocument();
    HWND bar = control(Bar::Drawing);
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 699);
        EXPECT_EQ(d.itemCount(1001), 5);
        // The drawing bar: its reserve is three separators.
        ASSERT_TRUE(d.select(1001, 1));
        EXPECT_EQ(d.itemCount(1003), 3);
        // A separator's hint.
        ASSERT_TRUE(d.select(1003, 0));
        EXPECT_FALSE(d.text(1009).empty());
        // Removing the first shown button (line) hides and disables it.
        ASSERT_TRUE(d.select(1007, 0));
        ASSERT_TRUE(d.click(1005));
        EXPECT_TRUE(hidden(bar, 20201));
        EXPECT_EQ(SendMessage(bar, kTbIsEnabled, 20201, 0), 0);
        EXPECT_EQ(d.itemCount(1003), 4);
        // Added back before the button chosen among the shown ones.
        for (int i = 0; i < d.itemCount(1003); ++i)
            if (d.itemText(1003, i) == L20_LoadResString(L20_CurrentResModule(), 20201)) {
                ASSERT_TRUE(d.select(1003, i));
                break;
            }
        ASSERT_TRUE(d.select(1007, 2));
        const int target = indexOf(bar, 20204);
        ASSERT_TRUE(d.click(1004));
        EXPECT_FALSE(hidden(bar, 20201));
        EXPECT_EQ(indexOf(bar, 20201), target - 1);
        // Moved down one place.
        const int at = indexOf(bar, 20201);
        ASSERT_TRUE(d.click(1015));
        EXPECT_GT(indexOf(bar, 20201), at);
        // Reset puts the table's order back.
        ASSERT_TRUE(d.click(1016));
        EXPECT_EQ(indexOf(bar, 20201), 0);
        // Cancel keeps what was done.
        ASSERT_TRUE(d.select(1007, 0));
        ASSERT_TRUE(d.click(1015));
        ASSERT_TRUE(d.click(2));
    });
    ASSERT_EQ(Cmd_Execute(435, kRunWithDialog, nullptr, 0), 1);
    L20_SetDialogHook({});
    EXPECT_EQ(indexOf(bar, 20201), 1);
    EXPECT_EQ(indexOf(bar, 20202), 0);
}

// Every button a docked copy lays out in its own width lies inside the copy,
// and the copy lies above the text.
void expectDockedCopyShowsAllItsButtons(const DocWndRec& rec) {
    HWND copy = rec.standardBar;
    HWND bar = Toolbar_GetControl(copy);
    const RECT host = rectOf(copy);
    const RECT own = rectOf(bar);
    ToolBarSize q;
    q.length = own.right - own.left;
    q.flags = 2;
    ASSERT_EQ(SendMessage(bar, kTbBarSize, 0, reinterpret_cast<LPARAM>(&q)), 1);
    EXPECT_LE(q.flags, own.right - own.left);
    EXPECT_LE(q.height, own.bottom - own.top);
    EXPECT_LE(own.bottom, host.bottom + 1);
    EXPECT_LE(own.right, host.right);
    EXPECT_LE(host.bottom, rectOf(rec.edit).top);
}

TEST_F(ToolbarTest, AButtonAddedInTheDialogShowsInTheDockedCopyWhateverItsWidth) {
    openDocument();
    ASSERT_EQ(Toolbar_State(Bar::Standard).state & kBarDocked, kBarDocked);
    HWND window = record().window;
    const RECT wide = rectOf(window);
    std::string cut = L20_LoadResString(L20_CurrentResModule(), 11020);
    cut = cut.substr(0, cut.find('\n'));  // a row shows the tip's first line
    // Wide enough for one row, and so narrow that the bar takes several.
    for (const int width : {static_cast<int>(wide.right - wide.left), 260}) {
        SCOPED_TRACE(width);
        MoveWindow(window, 0, 0, width, wide.bottom - wide.top, TRUE);
        idleUntilQuiet();
        ASSERT_TRUE(hidden(control(Bar::Standard), 11020));
        const RECT before = rectOf(record().standardBar);
        L20_SetDialogHook([&](DialogDriver& d) {
            ASSERT_TRUE(d.select(1001, 0));
            bool found = false;
            for (int i = 0; i < d.itemCount(1003) && !found; ++i)
                if (d.itemText(1003, i) == cut) found = d.select(1003, i);
            ASSERT_TRUE(found);
            ASSERT_TRUE(d.click(1004));
            ASSERT_TRUE(d.click(1));
        });
        ASSERT_EQ(Cmd_Execute(435, kRunWithDialog, nullptr, 0), 1);
        L20_SetDialogHook({});
        idleUntilQuiet();
        ASSERT_FALSE(hidden(control(Bar::Standard), 11020));
        expectDockedCopyShowsAllItsButtons(record());
        // The copy's height is one row more at most.
        EXPECT_LE(rectOf(record().standardBar).bottom - rectOf(record().standardBar).top,
                  before.bottom - before.top + Ui_ToolbarHeight(control(Bar::Standard)));
        SendMessage(control(Bar::Standard), kTbHideButton, 11020, 1);
        Toolbar_RefitBar(Bar::Standard);
    }
}

// ---- Combo lists --------------------------------------------------------------------------

TEST_F(ToolbarTest, ComboListsAreReadFromTheirTexts) {
    ComboRecord size;
    ASSERT_EQ(Toolbar_LoadSizeList(size, 5553), 1);
    const auto at = std::find(size.items.begin(), size.items.end(), "10.5");
    ASSERT_NE(at, size.items.end());
    EXPECT_EQ(size.values[static_cast<std::size_t>(at - size.items.begin())], 262);  // 10.5 x 25, cut
    EXPECT_EQ(size.values.back(), -3175);  // the item that opens the dialog
    EXPECT_EQ(size.selected, 0);
    // The language list has no values; every item is 0.
    ComboRecord language;
    ASSERT_EQ(Toolbar_LoadComboList(language, 5551), 1);
    EXPECT_EQ(language.items.size(), 8u);
    for (int v : language.values) EXPECT_EQ(v, 0);
    for (const std::string& item : language.items) EXPECT_LE(item.size(), 19u);
    EXPECT_GE(language.widest, 20);
    // A text that does not exist gives no list.
    ComboRecord none;
    EXPECT_EQ(Toolbar_LoadComboList(none, 65000), 0);
    EXPECT_TRUE(none.items.empty());
    // The frame's combos start on their first item.
    const ComboRecord* zoom = Toolbar_FloatingComboRecord(20308);
    ASSERT_NE(zoom, nullptr);
    ASSERT_FALSE(zoom->items.empty());
    EXPECT_EQ(zoom->text, zoom->items.front());
    EXPECT_EQ(zoom->values.front(), -2);
    EXPECT_EQ(Toolbar_AlignValues().size(), 8u);
}

// The preferences' button size switches every toolbar's buttons on OK.
TEST_F(ToolbarTest, ThePreferencesButtonSizeSwitchesTheButtons) {
    openDocument();
    HWND bar = control(Bar::Standard);
    ASSERT_NE(bar, nullptr);
    auto rowHeight = [bar] {
        ToolBarSize q;
        q.flags = 10;
        SendMessage(bar, kTbBarSize, 0, reinterpret_cast<LPARAM>(&q));
        return q.height;
    };
    const int before = rowHeight();
    const int size = Config_Current().ToolBarSize;
    L20_SetDialogHook([size](DialogDriver& d) {
        ASSERT_TRUE(d.selectPage(5));
        EXPECT_TRUE(d.page(5).setCheck(4004, size == 0 ? 1 : 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    Cmd_Execute(245, kRunWithDialog, nullptr, 0);
    L20_SetDialogHook({});
    idleUntilQuiet();
    EXPECT_NE(Config_Current().ToolBarSize, size);
    EXPECT_NE(rowHeight(), before) << "the buttons changed size";
}

// ---- An automation client's menu and bar -------------------------------------------------

// The client's end of the bus: the events it heard.
class EventsHeard final : public AutomationBus {
  public:
    bool start(AutomationServer*) override { return true; }
    void stop() override {}
    void closeConversation(Conversation) override {}
    void sendEvent(std::string_view, std::string_view, std::span<const std::uint8_t> data, int,
                   std::function<void(EventOutcome)> done) override {
        events.emplace_back(data.begin(), data.end());
        done(EventOutcome::Delivered);
    }
    std::vector<std::vector<std::uint8_t>> events;
};

class ClientBarTest : public ToolbarTest {
  protected:
    void installParts() override {
        App_InstallAutomationLinks();
        Automation_InstallWires();
    }
    void SetUp() override {
        ToolbarTest::SetUp();
        ASSERT_TRUE(Dde_StartOn(bus_));
        ASSERT_TRUE(Dde_OnConnectRequest(kClient, kServerName, kServerName));
        openDocument();
        key_ =
            std::to_string(Dde_AddClientDocSlot(*Dde_FindClient(kClient), g_curDoc, false, 0, -1));
        ASSERT_TRUE(run("CMSetServiceName(\"client\", \"events\")"));
    }
    void TearDown() override {
        Dde_Stop();
        g_automation = AutomationState{};
        ToolbarTest::TearDown();
    }
    bool run(const std::string& text) {
        Dde_OnExecute(kClient, std::vector<std::uint8_t>(text.begin(), text.end()));
        const auto reply = Dde_OnRequest(kClient, kReplyItem);
        return reply && reply->size() >= 4 && (*reply)[0] == 0 && (*reply)[1] == 0;
    }
    // The last event the client heard: its number and value.
    std::pair<int, int> lastEvent() const {
        if (bus_.events.empty() || bus_.events.back().size() < 8) return {-1, -1};
        const auto& d = bus_.events.back();
        return {d[0] | d[1] << 8, d[4] | d[5] << 8};
    }
    static int heightOf(HWND w) {
        RECT r{};
        GetClientRect(w, &r);
        return r.bottom;
    }

    static constexpr Conversation kClient = 9;
    EventsHeard bus_;
    std::string key_;
};

TEST_F(ClientBarTest, TheClientsMenuAndBarShowInItsWindowAndTellTheClientWhatWasChosen) {
    const std::string menus = home_.path("menus.ini");
    const std::string bar = home_.path("bar.ini");
    const std::string bitmap = home_.path("buttons.png");
    home_.write(menus,
                    "[Menu1]\nCOUNT=4\nITEM0=POPUP \"Letters\"\nITEM1=BEGIN\nITEM2=MENUITEM \"Fill in\", 12\n"
                    "ITEM3=END\n");
    home_.write(bar, "[Tooltips]\ntooltip0=Fill in\ntooltip1=Send\n[Button Sets]\nSet1=0,-1,1\nSet2=1\n");
    PicBitmap pixels;
    pixels.width = 32;
    pixels.height = 16;
    pixels.argb.assign(32 * 16, 0xFF3060C0);
    ASSERT_EQ(L20_PicWriteFile(bitmap, pixels, "PNG", 100), 1);
    ASSERT_TRUE(run("FXInitMenu(\"" + menus + "\")"));
    ASSERT_TRUE(run("CMModifyMenu(" + key_ + ", 1)"));
    ASSERT_TRUE(run("FXInitToolbar(\"" + bitmap + "\", \"" + bar + "\", 2, \"Letters\")"));
    ASSERT_TRUE(run("CMModifyToolbar(" + key_ + ", 1)"));
    idleUntilQuiet();

    // The bar stands above the window's standard bar, with the client's
    // buttons and tips.
    DocWndRec& rec = record();
    HWND external = rec.toolSet.externalBar;
    ASSERT_NE(external, nullptr);
    HWND buttons = Toolbar_GetControl(external);
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(SendMessage(buttons, kTbButtonCount, 0, 0), 3);
    EXPECT_GT(heightOf(external), 0);
    EXPECT_LT(rectOf(external).top, rectOf(rec.standardBar).top);
    EXPECT_EQ(Api_ClientButtonText(22002), "Send");

    // The frame routes the client's commands to the client: event 6 for a
    // menu item, 5 for a button.
    HWND frame = MainWnd_Frame();
    SendMessage(frame, WM_COMMAND, 21001 + 12, 0);
    EXPECT_EQ(lastEvent(), std::make_pair(6, 12));
    SendMessage(frame, WM_COMMAND, 22001 + 1, 0);
    EXPECT_EQ(lastEvent(), std::make_pair(5, 1));
    // Another set replaces the buttons of the same bar.
    ASSERT_TRUE(run("CMModifyToolbar(" + key_ + ", 2)"));
    EXPECT_EQ(rec.toolSet.externalBar, external);
    EXPECT_EQ(SendMessage(buttons, kTbButtonCount, 0, 0), 1);
    // A button greyed by the client greys on the bar.
    ASSERT_TRUE(run("CMEnableToolbar(" + key_ + ", 1, disable)"));
    EXPECT_EQ(SendMessage(buttons, kTbIsEnabled, 22002, 0), 0);

    // Hidden by the client, the bar takes no room in the window; the
    // window's standard bar hides and comes back by name.
    ASSERT_TRUE(run("CMShowToolbar(" + key_ + ", hide)"));
    EXPECT_EQ(heightOf(external), 0);
    ASSERT_TRUE(run("CMShowToolbar(" + key_ + ", hide, \"standard\")"));
    EXPECT_EQ(heightOf(rec.standardBar), 0);
    EXPECT_NE(rec.shownStandard & kNotShownHere, 0);
    ASSERT_TRUE(run("CMShowToolbar(" + key_ + ", show, \"standard external\")"));
    EXPECT_GT(heightOf(rec.standardBar), 0);
    EXPECT_GT(heightOf(external), 0);

    // Closing the window hides the bar no window needs any more.
    DocWnd_DestroyChild(rec.window);
    EXPECT_EQ(Toolbar_State(Bar::External).state, kBarHidden);
}

}  // namespace
