// The rulers of a real document window: what the caret's paragraph and
// page show, indents and tab stops dragged with the mouse into the
// document, drags that end without their button-up, the boxes, the menu,
// the hints, and the view toggles with their saved setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "layout/edit/status_line.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/model_texts.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "shell/frame_settings.h"
#include "shell/menus.h"
#include "shell/rulers/ruler_geometry.h"
#include "shell/rulers/rulers.h"
#include "shell/rulers/tab_table.h"
#include "shell/toolbars.h"
#include "layout/edit/caret.h"
#include "shell/tests/frame_fixture.h"

namespace {

class RulerWindowTest : public FrameTest {
  public:
    void SetUp() override {
        FrameTest::SetUp();
        Toolbar_InstallEquationBar();  // the model's bars, the rulers among them
        window_ = open();
        ASSERT_NE(window_, nullptr);
        Draw_InstallPaintContexts();
        ShowWindow(window_, SW_SHOWNORMAL);
        MoveWindow(window_, 0, 0, 900, 600, TRUE);
        pump();
        rec_ = DocWnd_Record(window_);
        const HString text = Code_Utf8ToHStr("첫 문단입니다. 탭과 여백을 눈금자로 옮겨 봅니다.");
        Text_InsertString(HStringView(text), 0);
        settle();
        ASSERT_TRUE(Ruler_Shown(rec_->hRuler, &shown_));
    }
    void settle() {
        for (int i = 0; i < 200 && App_DocHasIdleWork(g_curDoc); ++i) App_RunDocIdleJob(g_curDoc);
        pump();
        Ruler_Shown(rec_->hRuler, &shown_);
    }
    RulerMarks marks() const { return Ruler_ToAbsolute(shown_.rec); }
    int px(std::int32_t units) const { return Ruler_UnitsToPixels(rec_->hRuler, units); }
    RulerScale scale() const { return RulerScale{shown_.rec.scaleNum, shown_.rec.scaleDen}; }
    void mouse(UINT message, int x, int y, WPARAM keys = MK_LBUTTON) {
        SendMessage(rec_->hRuler, message, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    const ParaShape& caretShape() const { return *Para_GetParaShape(g_caret->para); }
    bool guideShown() const {
        const auto shapes = Ui_Overlay(window_);
        return shapes.size() == 1 && shapes[0].kind == UiOverlayShape::Kind::DottedLine;
    }

    HWND window_ = nullptr;
    DocWndRec* rec_ = nullptr;
    RulerShown shown_;
};

TEST_F(RulerWindowTest, TheRulersShowTheCaretsParagraphAndPage) {
    const ParaShape& shape = caretShape();
    EXPECT_EQ(shown_.rec.leftIndent, shape.leftMargin);
    EXPECT_EQ(shown_.rec.textWidth, g_pageGeom->columnWidth);
    EXPECT_GT(shown_.rec.scaleNum, 0);
    EXPECT_TRUE(shown_.corner);
    // The text's left edge on the ruler stands over the text's left edge
    // in the view.
    auto* dc = static_cast<HDC>(g_screen->surface);
    POINT view{L20_DcLogToPixX(dc, g_pageGeom->screenLeft), 0};
    ClientToScreen(rec_->edit, &view);
    POINT ruler{px(marks().textLeft), 0};
    ClientToScreen(rec_->hRuler, &ruler);
    EXPECT_NEAR(ruler.x, view.x, 1);
    // The ruler's picture: white band between the text's edges.
    EXPECT_EQ(Ui_WindowPixel(rec_->hRuler, px(marks().textLeft) + 30, 5), 0xFFFFFF);
}

// At every zoom the ruler's text edges stand over the view's, and a drag
// moves the indent by what the pixels dragged measure in the view.
TEST_F(RulerWindowTest, TheRulerFollowsTheZoom) {
    for (const int percent : {200, 50}) {
        g_view->zoom.mode = 3;
        g_view->zoom.percent = percent;
        Doc_AddCaretFlags(kUpdZoom);
        settle();
        auto* dc = static_cast<HDC>(g_screen->surface);
        int dpiX = 0, dpiY = 0;
        L20_DcGetResolution(dc, &dpiX, &dpiY);
        ASSERT_EQ(L20_DcLogToPixW(dc, 18000), dpiX * 10 * percent / 100) << percent;
        EXPECT_EQ(px(1800), L20_DcLogToPixW(dc, 1800)) << percent;
        for (const std::int32_t edge : {g_pageGeom->screenLeft,
                                        g_pageGeom->screenLeft + g_pageGeom->columnWidth}) {
            POINT view{L20_DcLogToPixX(dc, edge), 0};
            ClientToScreen(rec_->edit, &view);
            const std::int32_t onRuler =
                edge == g_pageGeom->screenLeft ? marks().textLeft : marks().textRight;
            POINT ruler{px(onRuler), 0};
            ClientToScreen(rec_->hRuler, &ruler);
            EXPECT_NEAR(ruler.x, view.x, 1) << percent;
        }
        const std::int32_t before = caretShape().leftMargin;
        const int from = px(marks().leftIndent);
        mouse(WM_LBUTTONDOWN, from, 12);
        mouse(WM_MOUSEMOVE, from + 40, 12);
        mouse(WM_LBUTTONUP, from + 40, 12, 0);
        EXPECT_NEAR(caretShape().leftMargin - before, L20_DcPixToLogW(dc, 40), 30) << percent;
        settle();
    }
}

TEST_F(RulerWindowTest, DraggingTheLeftIndentMovesTheParagraph) {
    const int from = px(marks().leftIndent);
    mouse(WM_LBUTTONDOWN, from, 12);
    EXPECT_EQ(GetCapture(), rec_->hRuler);
    EXPECT_EQ(GetFocus(), rec_->hRuler);
    mouse(WM_MOUSEMOVE, from + 20, 12);
    mouse(WM_MOUSEMOVE, from + 40, 12);
    // A guide line down the window follows the marker.
    ASSERT_TRUE(guideShown());
    POINT at{from + 40, 0};
    ClientToScreen(rec_->hRuler, &at);
    ScreenToClient(window_, &at);
    EXPECT_EQ(Ui_Overlay(window_)[0].rect.left, at.x);
    mouse(WM_LBUTTONUP, from + 40, 12, 0);
    EXPECT_FALSE(guideShown());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), rec_->edit);
    const std::int32_t expected = scale().toUnits(from + 40) - marks().textLeft;
    EXPECT_NEAR(caretShape().leftMargin, expected, 20);
    // Alone, the left indent left the first line where it stood.
    EXPECT_NEAR(caretShape().indent, -expected, 20);
    settle();
    EXPECT_EQ(shown_.rec.leftIndent, caretShape().leftMargin);
    // The lower box moves the first line with it.
    const int now = px(marks().leftIndent);
    mouse(WM_LBUTTONDOWN, now, 16);
    mouse(WM_MOUSEMOVE, now + 30, 16);
    mouse(WM_LBUTTONUP, now + 30, 16, 0);
    EXPECT_NEAR(caretShape().indent, -expected, 20);
    EXPECT_GT(caretShape().leftMargin, expected + 300);
}

TEST_F(RulerWindowTest, AClickSetsAStopAndADragOffTheRulerRemovesIt) {
    // A paragraph without stops first.
    RulerParaRec none = shown_.rec;
    Tab_ClearAll(none.tabs);
    none.changed[kRulerChangedTabs] = 1;
    Doc_ApplyRuler(none);
    settle();
    ASSERT_EQ(Tab_Count(*TabSet_Get(caretShape().tabSet)), 0);
    const int x = (px(marks().firstLine) + px(marks().rightIndent)) / 2;
    mouse(WM_LBUTTONDOWN, x, 5);
    mouse(WM_LBUTTONUP, x, 5, 0);
    const TabSet* tabs = TabSet_Get(caretShape().tabSet);
    ASSERT_EQ(Tab_Count(*tabs), 1);
    const std::int32_t stop = tabs->stops[0].pos;
    EXPECT_NEAR(stop, scale().toUnits(x) - marks().textLeft, 20);
    EXPECT_EQ(tabs->stops[0].kind, kTabLeft);
    settle();
    // Dragged below the ruler and Escape: it stays.
    const int at = px(marks().textLeft + stop);
    mouse(WM_LBUTTONDOWN, at, 5);
    mouse(WM_MOUSEMOVE, at, 40);
    EXPECT_FALSE(guideShown()) << "off the ruler, the stop shows nowhere";
    SendMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(GetFocus(), rec_->edit);
    mouse(WM_LBUTTONUP, at, 40, 0);
    EXPECT_EQ(Tab_Count(*TabSet_Get(caretShape().tabSet)), 1);
    // Let go below the ruler: removed.
    mouse(WM_LBUTTONDOWN, at, 5);
    mouse(WM_MOUSEMOVE, at, 40);
    mouse(WM_LBUTTONUP, at, 40, 0);
    EXPECT_EQ(Tab_Count(*TabSet_Get(caretShape().tabSet)), 0);
}

// On a paragraph with the default stops, a stop clicked on the ruler is
// where Tab goes from the text's start: the default stops before it go,
// those after it stay.
TEST_F(RulerWindowTest, AStopSetOnTheRulerIsTheNextStopForTab) {
    ASSERT_EQ(*TabSet_Get(caretShape().tabSet), g_defTabSet);
    const int x = (px(marks().firstLine) + px(marks().rightIndent)) / 2;
    mouse(WM_LBUTTONDOWN, x, 5);
    mouse(WM_LBUTTONUP, x, 5, 0);
    settle();
    const TabSet& tabs = *TabSet_Get(caretShape().tabSet);
    const std::int32_t stop = scale().toUnits(x) - marks().textLeft;
    ASSERT_GT(stop, 3000);
    for (const TabStop& s : tabs.stops)
        if (s.pos != 0) {
            EXPECT_GE(s.pos + 20, stop) << "a default stop before the new one";
        }
    EXPECT_TRUE(std::ranges::any_of(tabs.stops, [&](const TabStop& s) { return s.pos > stop + 500; }))
        << "the default stops after it went too";
    // Tab at the paragraph's start reaches the new stop.
    Caret_DoSetPos(g_caret->para, 0);
    Paragraph* para = g_caret->para;
    ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlTab), 1);
    LayoutText_ReflowPara(para, 0);
    ASSERT_EQ(Para_Text(para)[0], kCtrlTab);
    EXPECT_NEAR(Para_Text(para)[1], stop, 20) << "the tab's width";
}

TEST_F(RulerWindowTest, ADragThatLosesItsButtonUpEnds) {
    const ParaShape before = caretShape();
    const int from = px(marks().rightIndent);
    struct Case {
        const char* what;
        void (*lose)(RulerWindowTest&);
    };
    const std::vector<Case> cases = {
        {"another window takes the mouse", [](RulerWindowTest& t) { SetCapture(t.rec_->edit); }},
        {"the button was let go elsewhere",
         [](RulerWindowTest& t) { t.mouse(WM_MOUSEMOVE, 300, 12, 0); }},
        {"the window is left", [](RulerWindowTest& t) {
             SendMessage(t.window_, WM_ACTIVATE, WA_INACTIVE, 0);
         }},
        {"Escape", [](RulerWindowTest&) { SendMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); }},
    };
    for (const Case& c : cases) {
        mouse(WM_LBUTTONDOWN, from, 12);
        mouse(WM_MOUSEMOVE, from - 60, 12);
        ASSERT_TRUE(guideShown()) << c.what;
        c.lose(*this);
        RulerShown now;
        ASSERT_TRUE(Ruler_Shown(rec_->hRuler, &now));
        EXPECT_EQ(now.dragKind, kDragNone) << c.what;
        EXPECT_FALSE(guideShown()) << c.what;
        EXPECT_NE(GetCapture(), rec_->hRuler) << c.what;
        // A late button-up changes nothing.
        mouse(WM_LBUTTONUP, from - 60, 12, 0);
        EXPECT_EQ(caretShape(), before) << c.what;
        ReleaseCapture();
        SetFocus(rec_->edit);
    }
}

TEST_F(RulerWindowTest, TheKindBoxAFullTableTheMenuAndTheHints) {
    const int w = shown_.width;
    std::vector<int> kinds;
    for (int i = 0; i < 8; ++i) {
        mouse(WM_LBUTTONDOWN, w - 9, 10);
        mouse(WM_LBUTTONUP, w - 9, 10, 0);
        RulerShown now;
        Ruler_Shown(rec_->hRuler, &now);
        kinds.push_back(now.newTabKind);
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));

    // Forty stops: a click asks for one more, the table keeps its stops
    // and the status line says why.
    RulerParaRec full = shown_.rec;
    for (int i = 0; i < kTabStops; ++i) full.tabs.stops[i] = TabStop{kTabLeft, 0, (i + 1) * 50};
    full.changed[kRulerChangedTabs] = 1;
    Doc_ApplyRuler(full);
    settle();
    ASSERT_EQ(Tab_Count(*TabSet_Get(caretShape().tabSet)), 40);
    const int x = px(marks().textLeft + 40 * 50 + 400);
    mouse(WM_LBUTTONDOWN, x, 5);
    mouse(WM_LBUTTONUP, x, 5, 0);
    EXPECT_EQ(*TabSet_Get(caretShape().tabSet), full.tabs);
    EXPECT_FALSE(g_edit->statusMessage.empty());
    EXPECT_EQ(Code_HStrToUtf8(g_edit->statusMessage), Model_Text(RES_TEXT(40330), "x"));

    // The menu: a decimal stop with a leader, then all stops cleared.
    std::vector<std::vector<UINT>> checkedSeen;
    std::vector<UINT> answers = {209, 210, 212};
    Ui_SetMenuTrackHook([&](HMENU popup) {
        std::vector<UINT> checked;
        for (UINT id = 206; id <= 210; ++id)
            if (GetMenuState(popup, id, MF_BYCOMMAND) & MF_CHECKED) checked.push_back(id);
        checkedSeen.push_back(checked);
        const UINT answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    for (int i = 0; i < 3; ++i) mouse(WM_RBUTTONDOWN, 300, 10, MK_RBUTTON);
    Ui_SetMenuTrackHook(nullptr);
    ASSERT_EQ(checkedSeen.size(), 3u);
    EXPECT_EQ(checkedSeen[0], (std::vector<UINT>{206}));
    EXPECT_EQ(checkedSeen[1], (std::vector<UINT>{209}));
    EXPECT_EQ(checkedSeen[2], (std::vector<UINT>{209, 210}));
    RulerShown now;
    Ruler_Shown(rec_->hRuler, &now);
    EXPECT_EQ(now.newTabKind, 7);
    EXPECT_EQ(Tab_Count(*TabSet_Get(caretShape().tabSet)), 0);

    // The hints name the part under the mouse.
    EXPECT_EQ(Ruler_HoverText(rec_->hRuler, px(marks().leftIndent), 12),
              Model_Text(RES_TEXT(5761), "x"));
    EXPECT_EQ(Ruler_HoverText(rec_->hRuler, w - 9, 10), Model_Text(RES_TEXT(5763), "x"));
    EXPECT_EQ(Ruler_HoverText(rec_->hRuler, 8, 10), Model_Text(RES_TEXT(5764), "x"));
}

TEST_F(RulerWindowTest, TheViewTogglesHideTheRulersAndAreKept) {
    RECT ruler{};
    GetWindowRect(rec_->hRuler, &ruler);
    RECT editBefore{};
    GetWindowRect(rec_->edit, &editBefore);
    ASSERT_EQ(ruler.bottom - ruler.top, 20);
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17120, 0);
    pump();
    EXPECT_EQ(g_dcView & kDcViewHRuler, 0u);
    GetWindowRect(rec_->hRuler, &ruler);
    EXPECT_EQ(ruler.bottom - ruler.top, 0);
    RECT edit{};
    GetWindowRect(rec_->edit, &edit);
    // Docked bars keep two pixels above the edit window.
    EXPECT_EQ(edit.top, editBefore.top - 18);
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17121, 0);
    pump();
    GetWindowRect(rec_->edit, &edit);
    EXPECT_EQ(edit.left, editBefore.left - 18);
    RulerShown now;
    Ruler_Shown(rec_->hRuler, &now);
    EXPECT_FALSE(now.corner);
    // The frame keeps the setting between sessions.
    MainWnd_SaveSettings();
    EXPECT_EQ(L20_GetIniInt("Frame", "DCView", 0, kConfigFile),
              static_cast<int>(kDcViewDefault & ~(kDcViewHRuler | kDcViewVRuler)));
    // The menu's checks follow; the ruler's own menu hides it too.
    HMENU menu = Menu_FrameMenu();
    SendMessage(MainWnd_Frame(), WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_EQ(GetMenuState(menu, 17120, MF_BYCOMMAND) & MF_CHECKED, 0u);
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17120, 0);
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17121, 0);
    pump();
    EXPECT_EQ(g_dcView, kDcViewDefault);
    Ui_SetMenuTrackHook([](HMENU) -> UINT { return 214; });
    mouse(WM_RBUTTONDOWN, 300, 10, MK_RBUTTON);
    Ui_SetMenuTrackHook(nullptr);
    pump();
    EXPECT_EQ(g_dcView & kDcViewHRuler, 0u);
    g_dcView = kDcViewDefault;
}

// The vertical ruler hidden and shown again: the view moves sideways under
// the horizontal ruler, whose text edge stays over the text's.
TEST_F(RulerWindowTest, TheHorizontalRulerStaysOverTheTextAsTheVerticalOneComesAndGoes) {
    for (int i = 0; i < 2; ++i) {
        Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17121, 0);
        pump();
        settle();
        ASSERT_EQ((g_dcView & kDcViewVRuler) != 0, i == 1);
        auto* dc = static_cast<HDC>(g_screen->surface);
        POINT view{L20_DcLogToPixX(dc, g_pageGeom->screenLeft), 0};
        ClientToScreen(rec_->edit, &view);
        POINT ruler{px(marks().textLeft), 0};
        ClientToScreen(rec_->hRuler, &ruler);
        EXPECT_NEAR(ruler.x, view.x, 1) << (i == 0 ? "hidden" : "shown again");
    }
}

// Pages that show together at a small zoom: the caret going from page 1
// to page 2 and back scrolls nothing, and the vertical ruler follows it
// both ways.
TEST_F(RulerWindowTest, TheVerticalRulerFollowsTheCaretBetweenPagesInView) {
    const HString line = Code_Utf8ToHStr("쪽을 채우는 문단입니다.");
    for (int i = 0; i < 90; ++i) {
        ASSERT_EQ(Para_SplitAtCaret(), 1);
        ASSERT_EQ(Text_InsertString(HStringView(line), 0), 1);
    }
    Layout_Paginate(-1, Interruptible::kNo);
    g_view->zoom.mode = 3;
    g_view->zoom.percent = 15;
    Doc_AddCaretFlags(kUpdZoom);
    settle();
    Caret_DoSetPos(g_edit->textHead, 0);
    settle();
    ASSERT_EQ(g_view->scrollY, 0);
    ASSERT_GT(g_screen->height, 2 * g_pageGeom->screenPageHeight) << "pages 1 and 2 show";
    RulerPageRec onFirst;
    ASSERT_TRUE(Ruler_ShownPage(rec_->vRuler, &onFirst));
    Paragraph* second = g_edit->textHead;
    do {
        second = second->next;
        Caret_DoSetPos(second, 0);
        settle();
    } while (g_caret->pos.page == 0 && second->next != g_edit->textHead);
    ASSERT_EQ(g_caret->pos.page, 1);
    for (const auto& [to, page] :
         {std::pair{second, 1}, std::pair{g_edit->textHead, 0}, std::pair{second, 1}}) {
        Caret_DoSetPos(to, 0);
        settle();
        ASSERT_EQ(g_view->scrollY, 0);
        RulerPageRec shown;
        ASSERT_TRUE(Ruler_ShownPage(rec_->vRuler, &shown));
        EXPECT_NEAR(shown.pageTop, onFirst.pageTop + page * g_pageGeom->screenPageHeight, 2)
            << "page " << page + 1;
    }
}

TEST_F(RulerWindowTest, TheSetUpChangesTheUnitOfRulersAndStatusLine) {
    ASSERT_EQ(shown_.rec.unit, 0);
    int opened = 0;
    L20_SetDialogHook([&opened](DialogDriver& d) {
        ++opened;
        EXPECT_EQ(d.templateId(), 556);
        EXPECT_EQ(d.selection(1001), 0);
        // A new document counts lines and columns, as the settings' built-in
        // value has it.
        EXPECT_EQ(d.checkState(1002), 1);
        EXPECT_TRUE(d.select(1001, 1));
        EXPECT_TRUE(d.setCheck(1002, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    g_screen->statusDirty = false;
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17122, 0);
    pump();
    L20_SetDialogHook(nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(g_edit->positionUnit, 1);
    EXPECT_EQ(g_edit->showLineColumn, 0);
    EXPECT_TRUE(g_screen->statusDirty) << "the status line is drawn again";
    settle();
    EXPECT_EQ(shown_.rec.unit, 1) << "the ruler measures in inches now";

    // Cancel changes nothing.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.select(1001, 3));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17122, 0);
    pump();
    L20_SetDialogHook(nullptr);
    EXPECT_EQ(g_edit->positionUnit, 1);
}

}  // namespace
