// The formatting bar as the caret moves and as the user chooses in it: its
// combos show the caret's values on both copies and apply a choice; the
// idle pass keeps the buttons' states; the pop-up pickers choose colours and
// table sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>

#include "commands/page_dialogs_link.h"
#include "dialogs/format_dialogs.h"
#include "layout/edit/block.h"
#include "model/text_edit.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"
#include "platform/ui/toolbar.h"
#include "shell/pickers/pickers.h"
#include "shell/table_settings.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_combos.h"
#include "shell/toolbars/toolbar_hosts.h"
#include "shell/toolbars/toolbar_states.h"
#include "shell/toolbars/toolbar_tables.h"

namespace {

using namespace shelltest;

class ToolbarCombosTest : public ProgramFrameTest {
  protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
        idleUntilQuiet();
    }
    // The bars hear what the model shows, as start-up installs them.
    void installParts() override {
        Toolbar_InstallEquationBar();
        Dlg_InstallFormatDialogs();
        App_InstallTables();
    }
    static HWND formatBar(int which) { return Toolbar_GetBar(kKindFormatting, which); }
    static ComboRecord& combo(int id, int which = 1) {
        ComboRecord* c = Toolbar_GetFormatCombo(id, which);
        EXPECT_NE(c, nullptr) << id << " of " << which;
        static ComboRecord none;
        return c ? *c : none;
    }
    static bool checked(HWND bar, int id) {
        return SendMessage(bar, kTbIsChecked, static_cast<WPARAM>(id), 0) != 0;
    }
    static bool enabled(HWND bar, int id) {
        return SendMessage(bar, kTbIsEnabled, static_cast<WPARAM>(id), 0) != 0;
    }
    // Chooses item `item` of a combo on the bar in use, as a click on the
    // drop-down list does.
    static void choose(int id, int item) {
        HWND bar = formatBar(0);
        const int index = static_cast<int>(SendMessage(bar, kTbCommandToIndex, static_cast<WPARAM>(id), 0));
        ASSERT_GE(index, 0);
        PostMessage(bar, kMsgToolbarClicked, static_cast<WPARAM>(index), item + 1);
        idleUntilQuiet();
    }
    static void selectAll() {
        Paragraph* body = g_docInfo->body;
        Block_Begin(kBlockLinear, body, 0, 0);
        Block_Extend(body, body->length - 1, 0);
        idleUntilQuiet();
    }
    static CharShapeDlgData caretRecord() {
        CharShapeDlgData rec;
        CharShape_GetCommon(&rec, 1);
        return rec;
    }
};

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), RES_TEXT(id));
}

// ---- What the combos show -----------------------------------------------------------------

TEST_F(ToolbarCombosTest, SizesShowAsTheListOrAsPointsWithTheNextLargerItem) {
    EXPECT_EQ(Toolbar_SizeText(250), "10");
    EXPECT_EQ(Toolbar_SizeText(262), "10.5");
    EXPECT_EQ(Toolbar_SizeText(263), "10.5");
    EXPECT_EQ(Toolbar_SizeText(1010), "40.4");

    struct Row {
        std::int32_t size;
        const char* text;
        const char* selectedItem;
    };
    for (const Row& row : {Row{250, "10", "10"}, Row{262, "10.5", "10.5"}, Row{263, "10.5", "11"},
                           Row{1010, "40.4", "48"}, Row{400, "16", "16"}}) {
        SCOPED_TRACE(row.size);
        CharShapeDlgData rec = caretRecord();
        rec.fields[kCdSize] = row.size;
        Toolbar_ShowCharAttr(rec);
        for (int which : {1, 2}) {
            const ComboRecord& c = combo(kCmdSizeCombo, which);
            EXPECT_EQ(c.text, row.text);
            ASSERT_GE(c.selected, 0);
            EXPECT_EQ(c.items[static_cast<std::size_t>(c.selected)], row.selectedItem);
        }
    }
}

TEST_F(ToolbarCombosTest, MixedFacesShowTheirTextAndFixedLineSpacingShowsNoItem) {
    CharShapeDlgData rec = caretRecord();
    rec.common[kCdFace + 1] = kCommonMixed;
    ASSERT_EQ(combo(kCmdLanguageCombo).selected, 0);
    Toolbar_ShowCharAttr(rec);
    EXPECT_EQ(combo(kCmdFaceCombo).text, resText(5738));
    EXPECT_EQ(combo(kCmdFaceCombo, 2).text, resText(5738));
    EXPECT_LT(combo(kCmdFaceCombo).selected, 0);

    ParaShapeDlgData para;
    ParaShape_GetCommon(&para, 1);
    para.fixedLineHeight = 1;
    para.values[3] = 400;
    Toolbar_ShowParaAttr(para);
    const ComboRecord& spacing = combo(kCmdLineSpacingCombo);
    EXPECT_EQ(spacing.text, "? %");
    EXPECT_EQ(spacing.selected, static_cast<int>(spacing.items.size()));

    // A percentage between the items shows itself with the next one marked.
    para.fixedLineHeight = 0;
    para.values[3] = 170;
    Toolbar_ShowParaAttr(para);
    EXPECT_EQ(spacing.text, "170%");
    EXPECT_EQ(spacing.items[static_cast<std::size_t>(spacing.selected)], "180%");
}

TEST_F(ToolbarCombosTest, TheCombosAndButtonsFollowTheCaretIntoBoldLargeTextOfAnotherFace) {
    ASSERT_GE(Font_CombinedCount(), 2) << "the test needs two installed faces";
    ASSERT_EQ(combo(kCmdFaceCombo).items.size(), static_cast<std::size_t>(Font_CombinedCount()));
    typeLetters("plain");
    const std::string plainFace = combo(kCmdFaceCombo).text;
    EXPECT_EQ(combo(kCmdSizeCombo).text, "10");
    EXPECT_FALSE(checked(formatBar(0), 13032));

    // The next words in bold, 16 points, in the other face.
    const int other = Font_CombinedFind(plainFace) == 0 ? 1 : 0;
    press(VK_SPACE);
    CharShapeDlgData change;
    change.fields[kCdSize] = 400;
    change.given[kCdSize] = 1;
    change.fields[kCdFaceAll] = other;
    change.given[kCdFaceAll] = 1;
    const int boldBit = std::countr_zero(static_cast<unsigned>(kAttrBold));
    change.attrValue[boldBit] = 1;
    change.given[kCdFields + boldBit] = 1;
    ASSERT_EQ(CharShape_ApplyCmd(change), 1);
    typeLetters("loud");
    EXPECT_EQ(combo(kCmdSizeCombo).text, "16");
    EXPECT_EQ(combo(kCmdFaceCombo).text, combo(kCmdFaceCombo).items[static_cast<std::size_t>(other)]);
    EXPECT_TRUE(checked(formatBar(0), 13032));

    // Back into the plain word: all of it comes back.
    press(VK_HOME);
    press(VK_RIGHT);
    EXPECT_EQ(combo(kCmdSizeCombo).text, "10");
    EXPECT_EQ(combo(kCmdFaceCombo).text, plainFace);
    EXPECT_FALSE(checked(formatBar(0), 13032));
    // The floating bar shows the same.
    EXPECT_EQ(combo(kCmdSizeCombo, 2).text, "10");
}

// ---- Choosing -------------------------------------------------------------------------------

TEST_F(ToolbarCombosTest, TwentyFromTheSizeComboResizesTheBlockAndOtherOpensTheDialog) {
    typeLetters("words");
    selectAll();
    const ComboRecord& size = combo(kCmdSizeCombo, 0);
    const int twenty = Toolbar_ItemOfValue(size, 500);
    ASSERT_GE(twenty, 0);
    choose(kCmdSizeCombo, twenty);
    for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(Para_GetCharShape(paragraphAt(0), i)->size, 500) << i;
    EXPECT_EQ(combo(kCmdSizeCombo, 2).text, "20");

    // The last item opens the character dialog, told it came from the bar.
    int modeSeen = -1;
    L20_SetDialogHook([&](DialogDriver& d) {
        modeSeen = Toolbar_GetInvokeMode();
        d.click(IDCANCEL);
    });
    choose(kCmdSizeCombo, static_cast<int>(size.items.size()) - 1);
    L20_SetDialogHook({});
    EXPECT_EQ(modeSeen, 1);
    EXPECT_EQ(Toolbar_GetInvokeMode(), 0);
    EXPECT_EQ(DocWnd_Record(DocWnd_OfDocument(g_curDoc))->barShown.chars[kCdSize], 500)
        << "the next show writes the size again";
}

TEST_F(ToolbarCombosTest, ZoomStepsByTenWithinTenToTwoHundredFifty) {
    // A new document shows its own zoom, not the list's first item.
    ASSERT_TRUE(g_view->zoom.mode == kZoomRatio || g_view->zoom.mode == kZoomPreset);
    EXPECT_EQ(combo(kCmdZoomCombo).text, std::to_string(g_view->zoom.percent) + "%");
    struct Row {
        int from;
        bool in;
        int to;
    };
    for (const Row& row : {Row{245, true, 250}, Row{250, true, 250}, Row{15, false, 10}, Row{10, false, 10},
                           Row{100, true, 110}}) {
        SCOPED_TRACE(row.from);
        g_view->zoom.mode = kZoomRatio;
        g_view->zoom.percent = row.from;
        idleUntilQuiet();
        EXPECT_EQ(Toolbar_ZoomStep(row.in), row.from != row.to ? 1 : 0);
        EXPECT_EQ(g_view->zoom.percent, row.to);
        idleUntilQuiet();
        EXPECT_EQ(combo(kCmdZoomCombo).text, std::to_string(row.to) + "%");
    }
    // The combo's values: the known ones set the zoom, others change nothing.
    int mode = 0, percent = 0;
    EXPECT_TRUE(Toolbar_ZoomOfValue(150, &mode, &percent));
    EXPECT_EQ(percent, 150);
    EXPECT_TRUE(Toolbar_ZoomOfValue(-2, &mode, &percent));
    EXPECT_EQ(mode, kZoomFitPage);
    EXPECT_FALSE(Toolbar_ZoomOfValue(120, &mode, &percent));
    EXPECT_FALSE(Toolbar_ZoomOfValue(kOtherItem, &mode, &percent));

    const int whole = Toolbar_ItemOfValue(combo(kCmdZoomCombo, 0), -2);
    ASSERT_GE(whole, 0);
    choose(kCmdZoomCombo, whole);
    EXPECT_EQ(g_view->zoom.mode, kZoomFitPage);
    EXPECT_EQ(combo(kCmdZoomCombo).selected, whole);
}

TEST_F(ToolbarCombosTest, AReadOnlyDocumentIgnoresTheCombos) {
    typeLetters("kept");
    selectAll();
    g_edit->flags |= kEditReadOnly;
    choose(kCmdSizeCombo, Toolbar_ItemOfValue(combo(kCmdSizeCombo, 0), 500));
    g_edit->flags &= ~kEditReadOnly;
    EXPECT_EQ(Para_GetCharShape(paragraphAt(0), 0)->size, 250);
}

// ---- The idle pass --------------------------------------------------------------------------

TEST_F(ToolbarCombosTest, TheIdlePassChangesOnlyWhatDiffersAndFollowsTheBars) {
    Toolbar_UpdateButtonStates();
    const std::uint64_t settled = Toolbar_StateChangeCount();
    Toolbar_UpdateButtonStates();
    EXPECT_EQ(Toolbar_StateChangeCount(), settled) << "a steady document changes nothing";

    HWND standard = Toolbar_GetBar(kKindStandard, 0);
    const bool wasShown = checked(standard, 17182);
    Toolbar_State(Bar::Table).state = kBarFloating;
    Toolbar_UpdateButtonStates();
    EXPECT_TRUE(checked(standard, 17182));
    // Hidden by something that does not check the button itself (a
    // macro, the automation client): the next pass does.
    Toolbar_State(Bar::Table).state = kBarHidden;
    Toolbar_UpdateButtonStates();
    EXPECT_FALSE(checked(standard, 17182));
    EXPECT_EQ(Toolbar_StateChangeCount(), settled + (wasShown ? 1 : 2));

    // The table buttons live in cells only.
    HWND table = Toolbar_GetBar(kKindTable, 0);
    EXPECT_FALSE(enabled(table, 20482));
    EXPECT_TRUE(enabled(formatBar(0), 20105));
}

TEST_F(ToolbarCombosTest, ColourImagesStayInsideTheSwatches) {
    for (int value : {-1, 0, 4, 7, 8, 1000}) {
        SCOPED_TRACE(value);
        EXPECT_GE(Toolbar_SwatchIndex(Swatch::TextColour, value), kTextColourImages);
        EXPECT_LT(Toolbar_SwatchIndex(Swatch::TextColour, value), kTextColourImages + kColourSwatches);
        EXPECT_LT(Toolbar_SwatchIndex(Swatch::CellShade, value), kCellShadeImages + kColourSwatches);
        EXPECT_LT(Toolbar_SwatchIndex(Swatch::LineType, value), kPenLineImages + kLineSwatches);
    }
    EXPECT_EQ(Toolbar_SwatchIndex(Swatch::TextColour, 4), 36);
    // The table bar's shade swatches end at its last image.
    EXPECT_EQ(kCellShadeImages + kColourSwatches, Toolbar_KindInfo(kKindTable)->imageCount);
    EXPECT_EQ(kShadeColourImages + kColourSwatches, Toolbar_KindInfo(kKindFormatting)->imageCount);
}

// ---- Pickers --------------------------------------------------------------------------------

TEST(PickerGeometry, HitTestsLeaveTheFramesOut) {
    struct Row {
        int (*hit)(int, int);
        int x, y, want;
    };
    const Row rows[] = {
        {Picker_ColorHit, 4, 4, -1},     {Picker_ColorHit, 5, 5, 0},      {Picker_ColorHit, 164, 148, 255},
        {Picker_ColorHit, 165, 20, -1},  {Picker_ColorHit, 20, 149, -1},  {Picker_ColorHit, 15, 14, 17},
        {Picker_LineTypeHit, 3, 10, -1}, {Picker_LineTypeHit, 10, 4, 0}, {Picker_LineTypeHit, 10, 84, 4},
        {Picker_LineTypeHit, 10, 90, 5}, {Picker_LineTypeHit, 10, 137, 7}, {Picker_LineTypeHit, 10, 207, 11},
        {Picker_LineTypeHit, 10, 208, -1}, {Picker_PatternHit, 10, 4, 0}, {Picker_PatternHit, 10, 174, 6},
        {Picker_PatternHit, 68, 10, -1}, {Picker_FontColorHit, 4, 4, 0},  {Picker_FontColorHit, 70, 30, 7},
        {Picker_FontColorHit, 3, 10, -1}, {Picker_TableLineTypeHit, 5, 79, 4},
    };
    for (const Row& r : rows) EXPECT_EQ(r.hit(r.x, r.y), r.want) << r.x << ", " << r.y;
    EXPECT_EQ(kPickerColors[0], kNoColour);
    EXPECT_EQ(kPickerColors[16], 0xFFFFFFu);
    EXPECT_EQ(kPickerColors[31], 0x010101u);
}

TEST(PickerGeometry, NearTheBottomAPickerOpensAboveItsButtonOrAtTheCursor) {
    const RECT work{0, 0, 800, 580};
    const RECT screen{0, 0, 800, 600};
    RECT r = Picker_PlaceUnderButton(100, 200, SIZE{172, 156}, work, screen);
    EXPECT_EQ(r.top, 200);
    r = Picker_PlaceUnderButton(700, 500, SIZE{172, 156}, work, screen);
    EXPECT_EQ(r.top, 500 - 156 - 26);
    EXPECT_EQ(r.right, 800) << "kept inside the work area across";

    r = Picker_PlaceInWorkArea(100, 550, SIZE{100, 82}, work, POINT{300, 560}, 101);
    EXPECT_EQ(r.bottom, 580);
    EXPECT_EQ(r.left, 301);
    r = Picker_PlaceInWorkArea(100, 550, SIZE{100, 82}, work, POINT{760, 560}, 101);
    EXPECT_EQ(r.left, 659);
}

TEST(PickerGeometry, TheTableSizeValueAndWindow) {
    EXPECT_EQ(Picker_TableSizeValue(3, 4), 0x00030004);
    EXPECT_EQ(Picker_TableSizeWindowSize(0, 4).cx, 0);
    const SIZE s = Picker_TableSizeWindowSize(5, 4);
    EXPECT_EQ(s.cy - Picker_TableSizeWindowSize(5, 3).cy, 17);
    EXPECT_EQ(Picker_TableSizeCell(POINT{100 + 3 * 17 + 2, 50 + 15 + 2 * 17 + 1}, POINT{100, 50}).x, 4);
    EXPECT_EQ(Picker_TableSizeCell(POINT{100 + 3 * 17 + 2, 50 + 15 + 2 * 17 + 1}, POINT{100, 50}).y, 3);
}

TEST_F(ToolbarCombosTest, TheTableSizePickerMakesAThreeByFourTableAndGrowsToThirtyFive) {
    HWND bar = formatBar(0);
    RECT button{};
    const int index = static_cast<int>(SendMessage(bar, kTbCommandToIndex, 20105, 0));
    ASSERT_GE(index, 0);
    PostMessage(bar, kMsgToolbarClicked, static_cast<WPARAM>(index), 0);
    pumpMessages();
    HWND picker = FindWindow("TBLCellSelect", nullptr);
    ASSERT_NE(picker, nullptr) << "the button opened no picker";
    EXPECT_EQ(Ui_ToolbarOpenDropDown(bar), index);
    (void)button;

    // Three rows of four columns under the mouse, then released there.
    const LPARAM at = MAKELPARAM(3 * 17 + 5, 15 + 2 * 17 + 5);
    SendMessage(picker, WM_MOUSEMOVE, 0, at);
    SendMessage(picker, WM_LBUTTONDOWN, MK_LBUTTON, at);
    int columns = 0, rows = 0, shownColumns = 0, shownRows = 0;
    ASSERT_TRUE(Picker_TableSizeState(picker, &columns, &rows, &shownColumns, &shownRows));
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 3);
    SendMessage(picker, WM_LBUTTONUP, 0, at);
    idleUntilQuiet();
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_EQ(Ui_ToolbarOpenDropDown(bar), -1) << "the button came up";
    ASSERT_NE(Tbl_Box(), nullptr) << "no table was made";
    int maxColumn = 0, maxRow = 0, live = 0;
    for (const TableCell& c : Tbl_Cells()) {
        if (!c.inUse) continue;
        ++live;
        maxColumn = std::max<int>(maxColumn, c.col);
        maxRow = std::max<int>(maxRow, c.row);
    }
    EXPECT_EQ(live, 12);
    EXPECT_EQ(maxColumn + 1, 4);
    EXPECT_EQ(maxRow + 1, 3);
}

TEST_F(ToolbarCombosTest, TheTableSizeGridGrowsByKeysToItsMaximumAndRefusesMore) {
    HWND bar = formatBar(0);
    HWND picker = Picker_CreateTableSize(bar, GetParent(bar), 0, 0, 20105);
    ASSERT_NE(picker, nullptr);
    for (int i = 0; i < 40; ++i) SendMessage(picker, WM_KEYDOWN, VK_RIGHT, 0);
    int columns = 0, rows = 0, shownColumns = 0, shownRows = 0;
    ASSERT_TRUE(Picker_TableSizeState(picker, &columns, &rows, &shownColumns, &shownRows));
    const RECT work = Ui_WorkAreaAt(picker);
    const int fits = (work.right - work.left - 2) / 17;
    EXPECT_EQ(columns, std::min(35, fits)) << "a 36th column is refused";
    EXPECT_EQ(shownColumns, columns);
    // Enter on a single row sends nothing.
    SendMessage(picker, WM_KEYDOWN, VK_RETURN, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_EQ(Tbl_Box(), nullptr);
}

TEST_F(ToolbarCombosTest, TheFontColourPickerColoursTheBlockRed) {
    typeLetters("word");
    selectAll();
    HWND bar = formatBar(0);
    const int index = static_cast<int>(SendMessage(bar, kTbCommandToIndex, kCmdTextColour, 0));
    ASSERT_GE(index, 0);
    PostMessage(bar, kMsgToolbarClicked, static_cast<WPARAM>(index), 0);
    pumpMessages();
    HWND picker = FindWindow("FontColorSelect", nullptr);
    ASSERT_NE(picker, nullptr);
    // Red is the first button of the second row.
    const LPARAM red = MAKELPARAM(4 + 5, 4 + 18 + 5);
    SendMessage(picker, WM_LBUTTONDOWN, MK_LBUTTON, red);
    SendMessage(picker, WM_LBUTTONUP, 0, red);
    idleUntilQuiet();
    EXPECT_FALSE(IsWindow(picker));
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(Para_GetCharShape(paragraphAt(0), i)->color, 4) << i;
    // The button shows the colour now.
    Toolbar_UpdateButtonStates();
    EXPECT_EQ(SendMessage(bar, kTbGetImage, kCmdTextColour, 0), kTextColourImages + 4);

    // A release outside every button chooses nothing and closes it.
    PostMessage(bar, kMsgToolbarClicked, static_cast<WPARAM>(index), 0);
    pumpMessages();
    picker = FindWindow("FontColorSelect", nullptr);
    ASSERT_NE(picker, nullptr);
    SendMessage(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessage(picker, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    pumpMessages();
    EXPECT_FALSE(IsWindow(picker));
}

}  // namespace
