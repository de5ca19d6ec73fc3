// The formatting bar as the caret moves and as the user chooses in it: its
// combos show the caret's values on both copies and apply a choice; the
// idle pass keeps the buttons' states; the pop-up pickers choose colours and
// table sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/page_dialogs_link.h"
#include "dialogs/colour_button.h"
#include "dialogs/draw_template_gallery.h"
#include "dialogs/format_dialogs.h"
#include "dialogs/page_background_dialogs.h"
#include "dialogs/page_dialogs.h"
#include "layout/edit/block.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/page_background.h"
#include "model/shape_format.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "objects/drawing/draw_template_insert.h"
#include "objects/drawing/draw_templates.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/picture_install.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/key_grab.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/toolbar.h"
#include "shell/menus.h"
#include "shell/pickers/internet_menus.h"
#include "shell/pickers/pickers.h"
#include "shell/table_settings.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/toolbars.h"
#include "shell/toolbars/drawing_bar.h"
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
        Dlg_InstallPageDialogs();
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

// Every document window has its own copy of the bar and remembers what it
// showed there. A document changed while its window is in the background
// (a recovered or loading document, an automation command) shows its values
// on its own bar, not on the bar in sight, and the switches between the
// windows show each its own caret's alignment.
TEST_F(ToolbarCombosTest, EachWindowsBarShowsItsOwnAlignmentWhenAnotherIsActive) {
    constexpr int kJustifyButton = 20323, kCentreButton = 20321;
    typeLetters("first");
    Document* first = g_curDoc;
    HWND firstBar = formatBar(1);
    ASSERT_TRUE(checked(firstBar, kJustifyButton));
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    idleUntilQuiet();
    typeLetters("second");
    HWND secondBar = formatBar(1);
    ASSERT_NE(secondBar, firstBar);
    ASSERT_TRUE(checked(secondBar, kJustifyButton));
    {
        CurrentDocScope background(first);
        ASSERT_EQ(ParaShape_ApplyOne(3), 1);  // centre
        // What the first window's idle work shows while it is behind.
        ParaShapeDlgData shown;
        ParaShape_GetCommon(&shown, 1);
        Toolbar_ShowParaAttr(shown);
        Toolbar_ShowCharFlags(1);  // bold
    }
    idleUntilQuiet();
    EXPECT_TRUE(checked(secondBar, kJustifyButton));
    EXPECT_FALSE(checked(secondBar, kCentreButton));
    EXPECT_FALSE(checked(secondBar, 13032));
    for (int round = 0; round < 2; ++round) {
        DocWnd_ActivateNext(-1);
        idleUntilQuiet();
        ASSERT_EQ(g_curDoc, first);
        EXPECT_TRUE(checked(formatBar(1), kCentreButton)) << round;
        EXPECT_FALSE(checked(formatBar(1), kJustifyButton)) << round;
        DocWnd_ActivateNext(-1);
        idleUntilQuiet();
        ASSERT_NE(g_curDoc, first);
        EXPECT_TRUE(checked(formatBar(1), kJustifyButton)) << round;
        EXPECT_FALSE(checked(formatBar(1), kCentreButton)) << round;
    }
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

// Bold switched on and off at the end of a paragraph after bold text: every
// switch holds (the paragraph mark's change laid the line out again, which
// read the bold letter's shape back into the caret), and the button and
// the next letter follow it.
TEST_F(ToolbarCombosTest, EveryBoldSwitchAtTheParagraphEndHolds) {
    typeLetters("xx");
    Cmd_Execute(128, kRunWithDialog, nullptr, 0);
    typeLetters("ww");
    press(VK_END);
    bool bold = true;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Cmd_Execute(128, kRunWithDialog, nullptr, 0);
        idleUntilQuiet();
        bold = !bold;
        EXPECT_EQ(checked(formatBar(0), 13032), bold);
        EXPECT_EQ(
            (caretRecord().attrValue[std::countr_zero(static_cast<unsigned>(kAttrBold))] != 0),
            bold);
    }
    typeLetters("z");
    Paragraph* p = g_caret->para;
    EXPECT_EQ((Para_GetCharShape(p, p->length - 2)->attrs & kAttrBold) != 0, bold);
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

// Each "other" item opens its dialog on the field the user came to type.
TEST_F(ToolbarCombosTest, OtherItemsOpenTheirDialogsOnTheFieldAsked) {
    typeLetters("words");
    struct Row {
        int combo;
        int value;
        int focus;       // the control that has the focus
        int checkedBox;  // a radio the dialog checks for it (0: none)
    };
    for (const Row& row : {Row{kCmdSizeCombo, kOtherSizeItem, 1004, 0},
                           Row{kCmdRatioCombo, kOtherItem, 10006, 0},
                           Row{kCmdSpacingCombo, kOtherItem, 10007, 0},
                           Row{kCmdLineSpacingCombo, kOtherItem, 1007, 0},
                           Row{kCmdZoomCombo, kOtherItem, 1012, 1009}}) {
        SCOPED_TRACE(row.combo);
        const int item = Toolbar_ItemOfValue(combo(row.combo, 0), row.value);
        ASSERT_GE(item, 0);
        // A collapsed character dialog still opens expanded for the ratio
        // and the spacing, which live in its expanded part.
        Dlg_SetExtendState("CharAttr", 0);
        bool seen = false;
        L20_SetDialogHook([&](DialogDriver& d) {
            seen = true;
            HWND focus = GetFocus();
            EXPECT_TRUE(focus == d.item(row.focus) || IsChild(d.item(row.focus), focus))
                << "focus on " << GetDlgCtrlID(focus);
            EXPECT_TRUE(d.enabled(row.focus));
            if (row.checkedBox) {
                EXPECT_EQ(d.checkState(row.checkedBox), 1);
            }
            d.click(IDCANCEL);
        });
        choose(row.combo, item);
        L20_SetDialogHook({});
        EXPECT_TRUE(seen);
        EXPECT_EQ(Toolbar_GetInvokeMode(), 0);
    }
    // Opened from the menu, the character dialog starts on the face.
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(GetFocus(), d.item(1002));
        d.click(IDCANCEL);
    });
    Cmd_Execute(Menu_MapCommand(13010), kRunWithDialog, nullptr, 0);
    L20_SetDialogHook({});
}

TEST(ToolbarTyping, TypedTextsBecomeValuesWithinTheirRanges) {
    ComboRecord faces;
    faces.items = {"Batang", "Gulim"};
    faces.values = {0, 1};
    struct Row {
        int command;
        const char* text;
        bool ok;
        int value;
    };
    for (const Row& row : {Row{kCmdSizeCombo, "12", true, 300}, Row{kCmdSizeCombo, " 10.5 ", true, 262},
                           Row{kCmdSizeCombo, "12 pt", true, 300}, Row{kCmdSizeCombo, "0", false, 0},
                           Row{kCmdSizeCombo, "128", false, 0}, Row{kCmdSizeCombo, "12x", false, 0},
                           Row{kCmdSizeCombo, "", false, 0}, Row{kCmdZoomCombo, "120%", true, 120},
                           Row{kCmdZoomCombo, "5", false, 0}, Row{kCmdZoomCombo, "251", false, 0},
                           Row{kCmdSpacingCombo, "-5%", true, -5}, Row{kCmdRatioCombo, "49", false, 0},
                           Row{kCmdLineSpacingCombo, "180", true, 180}, Row{kCmdFaceCombo, "gulim", true, 1},
                           Row{kCmdFaceCombo, "Dotum", false, 0}}) {
        SCOPED_TRACE(std::string(row.text) + " in " + std::to_string(row.command));
        int value = 0;
        EXPECT_EQ(Toolbar_TypedValue(row.command, faces, row.text, &value), row.ok);
        if (row.ok) {
            EXPECT_EQ(value, row.value);
        }
    }
}

// A value typed into a combo and Enter applies it; a value it cannot be,
// or Escape, leaves the document and the combo as they were.
TEST_F(ToolbarCombosTest, AValueTypedIntoACombosAppliesOnEnterOnly) {
    typeLetters("words");
    selectAll();
    HWND bar = formatBar(0);
    ASSERT_TRUE(Ui_ToolbarTypeInCombo(bar, kCmdSizeCombo, "10.5", true));
    idleUntilQuiet();
    for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(Para_GetCharShape(paragraphAt(0), i)->size, 262) << i;
    EXPECT_EQ(combo(kCmdSizeCombo, 0).text, "10.5");
    EXPECT_EQ(combo(kCmdSizeCombo, 2).text, "10.5") << "the other copy shows it too";

    for (auto [text, enter] : {std::pair{"big", true}, std::pair{"500", true}, std::pair{"20", false}}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Ui_ToolbarTypeInCombo(bar, kCmdSizeCombo, text, enter));
        idleUntilQuiet();
        EXPECT_EQ(Para_GetCharShape(paragraphAt(0), 0)->size, 262);
        EXPECT_EQ(combo(kCmdSizeCombo, 0).text, "10.5");
    }

    // A zoom the list does not hold is a ratio of its own.
    ASSERT_TRUE(Ui_ToolbarTypeInCombo(bar, kCmdZoomCombo, "120", true));
    idleUntilQuiet();
    EXPECT_EQ(g_view->zoom.mode, kZoomRatio);
    EXPECT_EQ(g_view->zoom.percent, 120);
    EXPECT_EQ(combo(kCmdZoomCombo, 0).text, "120%");
    // The language list takes no typing.
    EXPECT_FALSE(Ui_ToolbarTypeInCombo(bar, kCmdLanguageCombo, "1", true));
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
    // A zoom set with the whole view to be drawn again (as a script sets
    // it) shows in the box as well.
    g_view->zoom.mode = kZoomRatio;
    g_view->zoom.percent = 230;
    g_caret->deferred |= kUpdZoom;
    View_DoInvalidate(kRedrawFull, g_edit->textHead, 0);
    idleUntilQuiet();
    EXPECT_EQ(combo(kCmdZoomCombo).text, "230%");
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

// The style list cuts names to fit its box; a style of a longer name is
// still the one applied, and shown as its item.
TEST_F(ToolbarCombosTest, AStyleOfALongNameAppliesFromTheStyleCombo) {
    typeLetters("styled");
    StyleEntry e;
    const std::string longName = "Quotation of a long name";  // longer than the box
    std::strncpy(e.name, longName.c_str(), kStyleNameBytes - 1);
    e.paraShape = Pool_Intern(g_defParaShape);
    e.charShape = Pool_Intern(g_defCharShape);
    const std::int32_t added = Style_AddOrReplace(g_curDoc, e, StyleAddMode::kKeepExisting);
    ParaShape_Release(e.paraShape);
    ASSERT_GT(added, 0);
    Toolbar_RefreshStyleList();
    idleUntilQuiet();
    const ComboRecord& styles = combo(kCmdStyleCombo, 0);
    ASSERT_EQ(styles.items.size(), static_cast<std::size_t>(Style_Count()));
    const std::string& item = styles.items[static_cast<std::size_t>(added)];
    ASSERT_LT(item.size(), longName.size()) << "the list keeps names short";

    L20_SetDialogHook([](DialogDriver& d) { d.click(IDYES); });
    choose(kCmdStyleCombo, added);
    L20_SetDialogHook({});
    EXPECT_EQ(g_docInfo->body->style, added);

    Toolbar_ShowStyle(Style_Name(added));
    for (int which : {1, 2}) {
        EXPECT_EQ(combo(kCmdStyleCombo, which).selected, added) << which;
        EXPECT_EQ(combo(kCmdStyleCombo, which).text, item) << which;
    }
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
        {Picker_GradationHit, 0, 10, -1}, {Picker_GradationHit, 1, 1, 0},   {Picker_GradationHit, 30, 10, 0},
        {Picker_GradationHit, 31, 10, 1}, {Picker_GradationHit, 150, 31, 4}, {Picker_GradationHit, 151, 10, -1},
        {Picker_GradationHit, 10, 0, -1}, {Picker_GradationHit, 10, 32, -1},
    };
    for (const Row& r : rows) EXPECT_EQ(r.hit(r.x, r.y), r.want) << r.x << ", " << r.y;
    EXPECT_EQ(kPickerColors[0], kNoColour);
    EXPECT_EQ(kPickerColors[16], 0xFFFFFFu);
    EXPECT_EQ(kPickerColors[31], 0x010101u);
    // A fill value's pattern: none without the flag, its index plus one
    // with it, never past the last pattern.
    for (const auto& [fill, item] : {std::pair{0, 0}, {0x0000003, 0}, {0x1000000, 1}, {0x1000005, 6}, {0x10000FF, 6}})
        EXPECT_EQ(Picker_PatternItemOfFill(fill), item) << std::hex << fill;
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

// Far from the grid, or over its caption, nothing is chosen: the caption
// says a release there cancels, and it does; back over the grid the
// squares under the mouse are chosen again.
TEST_F(ToolbarCombosTest, TheTableSizeGridChoosesNothingAwayFromItsSquares) {
    HWND bar = formatBar(0);
    HWND picker = Picker_CreateTableSize(bar, GetParent(bar), 0, 0, 20105);
    ASSERT_NE(picker, nullptr);
    RECT client{};
    GetClientRect(picker, &client);
    const auto chosen = [picker] {
        int columns = 0, rows = 0, shownColumns = 0, shownRows = 0;
        EXPECT_TRUE(Picker_TableSizeState(picker, &columns, &rows, &shownColumns, &shownRows));
        return std::pair{columns, rows};
    };
    const LPARAM threeByFour = MAKELPARAM(3 * 17 + 5, 15 + 2 * 17 + 5);
    struct Away {
        const char* where;
        LPARAM at;
    };
    const Away kAway[] = {
        {"over the caption", MAKELPARAM(20, 5)},
        {"far right", MAKELPARAM(client.right + 9 * 17, 20)},
        {"far below", MAKELPARAM(20, client.bottom + 9 * 17)},
    };
    for (const Away& away : kAway) {
        SCOPED_TRACE(away.where);
        SendMessage(picker, WM_MOUSEMOVE, 0, threeByFour);
        EXPECT_EQ(chosen(), (std::pair{4, 3}));
        SendMessage(picker, WM_MOUSEMOVE, 0, away.at);
        EXPECT_EQ(chosen(), (std::pair{0, 0}));
    }
    SendMessage(picker, WM_LBUTTONUP, 0, MAKELPARAM(client.right + 9 * 17, 20));
    pumpMessages();
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_EQ(Tbl_Box(), nullptr) << "a release away from the squares made a table";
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

// ---- The drawing bar, the templates and the internet bar -------------------------------------

class ToolbarPickersTest : public ToolbarCombosTest {
  protected:
    // The drawing actions and the template gallery, as start-up installs them.
    void installParts() override {
        ToolbarCombosTest::installParts();
        Pic_Install();
        Dlg_InstallDrawTemplates();
    }
    // Clicks a drop-down button of a bar and answers the picker it opened.
    static HWND openPicker(int kind, int id, const char* className) {
        HWND bar = Toolbar_GetBar(kind, 0);
        const int index = static_cast<int>(SendMessage(bar, kTbCommandToIndex, static_cast<WPARAM>(id), 0));
        EXPECT_GE(index, 0) << id;
        PostMessage(bar, kMsgToolbarClicked, static_cast<WPARAM>(index), 0);
        pumpMessages();
        return FindWindow(className, nullptr);
    }
    static void clickAt(HWND picker, int x, int y) {
        const LPARAM at = MAKELPARAM(x, y);
        SendMessage(picker, WM_MOUSEMOVE, 0, at);
        SendMessage(picker, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(picker, WM_LBUTTONUP, 0, at);
        idleUntilQuiet();
    }
};

TEST_F(ToolbarPickersTest, TheDrawingBarsPickersSetTheLineAndFillOfTheShapesToCome) {
    HWND picker = openPicker(kKindDrawing, 20214, "PopupSelectColor");
    ASSERT_NE(picker, nullptr);
    clickAt(picker, 5 + 3 * 10 + 4, 5 + 4);  // red, the fourth cell of the first row
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_EQ(g_drawDefaults.faceColor, 0x000000FF);
    EXPECT_EQ(Toolbar_OnDrawingQuery(20214, 0x30000), 0x000000FF);

    picker = openPicker(kKindDrawing, 20215, "PopupSelectLineType");
    ASSERT_NE(picker, nullptr);
    clickAt(picker, 20, 4 + 2 * 16 + 8);  // the third width
    EXPECT_EQ(g_drawDefaults.lineThick, 75);
    picker = openPicker(kKindDrawing, 20215, "PopupSelectLineType");
    ASSERT_NE(picker, nullptr);
    clickAt(picker, 20, 144 + 2 * 16 + 8);  // arrowheads at both ends
    EXPECT_EQ(g_drawDefaults.startKind, 1);
    EXPECT_EQ(g_drawDefaults.endKind, 1);
    EXPECT_EQ(g_drawDefaults.lineThick, 75) << "only the arrowheads changed";

    picker = openPicker(kKindDrawing, 20216, "PopupSelectPatternType");
    ASSERT_NE(picker, nullptr);
    clickAt(picker, 20, 4 + 3 * 24 + 10);
    EXPECT_EQ(g_drawDefaults.tileKind, kTileHatch | 2u);
    // Opened again, the pattern picker marks the pattern in use.
    picker = openPicker(kKindDrawing, 20216, "PopupSelectPatternType");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(SendMessage(picker, kPickerGetValue, 0, 0), 3);
    SendMessage(picker, WM_KEYDOWN, VK_ESCAPE, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_EQ(Ui_ToolbarOpenDropDown(Toolbar_GetBar(kKindDrawing, 0)), -1) << "the button came up";
}

TEST_F(ToolbarPickersTest, TheDrawingBarsButtonsRunTheirActions) {
    // The rectangle tool: its button goes pressed while the tool waits.
    HWND bar = Toolbar_GetBar(kKindDrawing, 0);
    const int index = static_cast<int>(SendMessage(bar, kTbCommandToIndex, 20202, 0));
    ASSERT_GE(index, 0);
    PostMessage(bar, kMsgToolbarClicked, static_cast<WPARAM>(index), 0);
    idleUntilQuiet();
    EXPECT_EQ(g_drawTool.shapeType, 2);
    EXPECT_NE(g_drawTool.mode, 0);
    Toolbar_UpdateButtonStates();
    EXPECT_TRUE(SendMessage(bar, kTbIsPressed, 20202, 0) != 0 || SendMessage(bar, kTbIsChecked, 20202, 0) != 0);
}

TEST(PickerGeometry, TemplateGridsAndTheirCells) {
    EXPECT_EQ(Picker_TemplateWindowSize(TemplateFamily::Drawing).cx, 36 * 5 + 6);
    EXPECT_EQ(Picker_TemplateWindowSize(TemplateFamily::Drawing).cy, 36 * 3 + 27);
    EXPECT_EQ(Picker_TemplateWindowSize(TemplateFamily::Line).cx, 164 * 2 + 6);
    struct Row {
        TemplateFamily family;
        int x, y, cell;
    };
    for (const Row& row : {Row{TemplateFamily::Bullet, 4, 4, 0}, Row{TemplateFamily::Bullet, 3, 10, -1},
                           Row{TemplateFamily::Bullet, 4 + 36, 4, 1}, Row{TemplateFamily::Bullet, 4, 4 + 36, 5},
                           Row{TemplateFamily::Bullet, 4 + 5 * 36, 4, -1}, Row{TemplateFamily::Bullet, 4, 4 + 3 * 36, -1},
                           Row{TemplateFamily::Line, 4 + 164, 4 + 36, 3}}) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(Picker_TemplateHit(row.family, row.x, row.y), row.cell);
    }
}

TEST_F(ToolbarPickersTest, TheBulletPickerShowsTheShippedPicturesAndAnEmptyCellChoosesNothing) {
    HWND picker = openPicker(kKindInternet, 20370, "PopupSelectBulletTemplate");
    ASSERT_NE(picker, nullptr);
    // The list's count names its last item; the one past it is not read.
    EXPECT_EQ(Picker_TemplateItemCount(picker), DrawTpl_BulletCount());
    ASSERT_GT(DrawTpl_BulletCount(), 0);
    clickAt(picker, 4 + 4 * 36 + 10, 4 + 2 * 36 + 10);  // the last cell, empty
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_EQ(Ui_ToolbarOpenDropDown(Toolbar_GetBar(kKindInternet, 0)), -1);
}

// The bars' pickers take the keys while they are open (the document window
// keeping its focus) and give them back when they close; the colour picker
// of a dialog's colour button leaves them to its dialog.
TEST_F(ToolbarPickersTest, TheBarsPickersHoldTheKeysWhileOpen) {
    struct Opened {
        int kind, id;
        const char* className;
    };
    for (const Opened& o : {Opened{kKindInternet, 20370, "PopupSelectBulletTemplate"},
                            Opened{kKindDrawing, 20213, "PopupSelectColor"},
                            Opened{kKindFormatting, 20335, "FontColorSelect"}}) {
        SCOPED_TRACE(o.className);
        HWND picker = openPicker(o.kind, o.id, o.className);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(Ui_KeyGrab(), picker);
        SendMessage(picker, WM_KEYDOWN, VK_ESCAPE, 0);
        pumpMessages();
        EXPECT_FALSE(IsWindow(picker)) << "Escape left it open";
        EXPECT_EQ(Ui_KeyGrab(), nullptr);
    }
    HWND owner = Toolbar_GetBar(kKindFormatting, 0);
    HWND dialogs = Picker_CreateColorPopup(owner, owner, 0, 0, 0);
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(Ui_KeyGrab(), nullptr);
    DestroyWindow(dialogs);
}

// The bullet and line pickers name their pictures in the interface
// language of the moment: a change while the program runs shows at the
// next opening.
TEST_F(ToolbarPickersTest, TheBulletAndLinePickersFollowALanguageChange) {
    const ResLanguage before = Res_GetLanguage();
    const struct {
        ResLanguage language;
        const char* bullet;
        const char* line;
    } steps[] = {
        {ResLanguage::Korean, "점", "실선"},
        {ResLanguage::English, "Dot", "Plain"},
        {ResLanguage::Korean, "점", "실선"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        Res_SetLanguage(step.language);
        const struct {
            int kind, id;
            const char* className;
            const char* first;
            int emptyX, emptyY;  // a cell past the list's items
        } pickers[] = {
            {kKindInternet, 20370, "PopupSelectBulletTemplate", step.bullet, 4 + 4 * 36 + 10, 4 + 2 * 36 + 10},
            {kKindInternet, 20371, "PopupSelectLineTemplate", step.line, 4 + 164 + 10, 4 + 7 * 36 + 10},
        };
        for (const auto& p : pickers) {
            HWND picker = openPicker(p.kind, p.id, p.className);
            ASSERT_NE(picker, nullptr) << p.className;
            EXPECT_EQ(Picker_TemplateItemName(picker, 0), p.first) << p.className;
            EXPECT_EQ(Picker_TemplateItemName(picker, Picker_TemplateItemCount(picker)), "");
            clickAt(picker, p.emptyX, p.emptyY);
            ASSERT_FALSE(IsWindow(picker)) << p.className;
        }
    }
    Res_SetLanguage(before);
}

TEST_F(ToolbarPickersTest, WithoutRecentTemplatesTheDrawingPickerOffersTheGalleryAlone) {
    HWND picker = openPicker(kKindDrawing, 20209, "PopupSelectDrawTemplate");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(Picker_TemplateItemCount(picker), DrawTpl_RecentCount() + 1);
    ASSERT_EQ(DlgDrawTpl_Gallery(), nullptr);
    // The extra cell follows the templates.
    const int extra = DrawTpl_RecentCount();
    clickAt(picker, 4 + (extra % 5) * 36 + 10, 4 + (extra / 5) * 36 + 10);
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_NE(DlgDrawTpl_Gallery(), nullptr) << "the extra item opens the gallery";
    DlgDrawTpl_CloseGallery();
}

// Stands in for an action while a test runs, keeping what it was asked.
std::int32_t g_styleAsked = 0;
std::string g_addressOpened;
void askedStyle() {
    if ((Cmd_GetFlags() & kPhasePerform) && Cmd_GetParam())
        g_styleAsked = *static_cast<const std::int32_t*>(Cmd_GetParam());
    Cmd_SetResult(1);
}
void openedAddress() {
    // The record holds a pointer to the address.
    if ((Cmd_GetFlags() & kPhasePerform) && Cmd_GetParam())
        g_addressOpened = *static_cast<const char* const*>(Cmd_GetParam());
    Cmd_SetResult(1);
}
class StandIn {
  public:
    StandIn(int action, ActionHandler handler) : action_(action), old_(Cmd_InstallHandler(action, handler, 4)) {}
    ~StandIn() { Cmd_InstallHandler(action_, old_, 4); }

  private:
    int action_;
    ActionHandler old_;
};

TEST_F(ToolbarPickersTest, TheInternetMenusNotifyTheStyleAndTheBookmarkChosen) {
    StandIn style(542, &askedStyle), open(576, &openedAddress);
    // The web styles: the menu lists twenty, the fourth is chosen.
    std::vector<UINT> seen;
    Ui_SetMenuTrackHook([&](HMENU menu) -> UINT {
        seen.clear();
        for (int i = 0; i < GetMenuItemCount(menu); ++i) seen.push_back(GetMenuItemID(menu, i));
        return 4;
    });
    g_styleAsked = 0;
    openPicker(kKindInternet, 20372, "ToolbarPopupMenuHTMLStyle");
    idleUntilQuiet();
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(g_styleAsked, 4);
    EXPECT_EQ(Ui_ToolbarOpenDropDown(Toolbar_GetBar(kKindInternet, 0)), -1) << "the button came up";

    // Bookmarks: without any the placeholder stays.
    Toolbar_SetBookmarkSource({[] { return std::vector<BookmarkEntry>{}; }, nullptr});
    openPicker(kKindInternet, 10093, "ToolbarPopupMenuInternetBookmark");
    idleUntilQuiet();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 1u) << "the placeholder";

    // More than fit: the menu stops short of the limit and a "more" item
    // ends it, which asks the chooser.
    std::vector<BookmarkEntry> many;
    for (int i = 0; i < 400; ++i)
        many.push_back(
            {BookmarkEntry::Kind::kLink, "site " + std::to_string(i), "http://example.com/" + std::to_string(i)});
    int chooserRuns = 0;
    Toolbar_SetBookmarkSource({[&] { return many; }, [&](std::string* address) {
                                   ++chooserRuns;
                                   *address = "http://example.com/chosen";
                                   return true;
                               }});
    Ui_SetMenuTrackHook([&](HMENU menu) -> UINT {
        seen.clear();
        for (int i = 0; i < GetMenuItemCount(menu); ++i) seen.push_back(GetMenuItemID(menu, i));
        return 2 + 3;  // the fourth bookmark
    });
    openPicker(kKindInternet, 10093, "ToolbarPopupMenuInternetBookmark");
    idleUntilQuiet();
    EXPECT_EQ(g_addressOpened, "http://example.com/3");
    ASSERT_GT(seen.size(), 2u);
    EXPECT_LT(seen.size(), 400u);
    EXPECT_EQ(seen.front(), 2u) << "the placeholder went";
    const UINT more = seen.back();
    EXPECT_EQ(more, static_cast<UINT>(seen.size() - 1 + 3)) << "the more item follows the links";
    Ui_SetMenuTrackHook([&](HMENU) -> UINT { return more; });
    openPicker(kKindInternet, 10093, "ToolbarPopupMenuInternetBookmark");
    idleUntilQuiet();
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(Picker_BookmarkText(), kMoreBookmarks);
    EXPECT_EQ(g_addressOpened, "http://example.com/chosen");
    Ui_SetMenuTrackHook({});
    Toolbar_SetBookmarkSource({});
}

// Folders become submenus whose items do not count towards the height.
TEST(ToolbarBookmarks, FoldersBecomeSubmenusAndTheLinksKeepTheirOrder) {
    using K = BookmarkEntry::Kind;
    const std::vector<BookmarkEntry> entries = {{K::kLink, "one", "a"},   {K::kFolder, "news", ""},
                                                {K::kLink, "two", "b"},   {K::kLink, "three", "c"},
                                                {K::kFolderEnd, "", ""}, {K::kLink, "four", "d"}};
    HMENU menu = CreatePopupMenu();
    std::vector<std::string> addresses;
    EXPECT_EQ(Toolbar_FillBookmarkMenu(menu, entries, 10000, &addresses), 4);
    EXPECT_EQ(addresses, (std::vector<std::string>{"a", "b", "c", "d"}));
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    HMENU folder = GetSubMenu(menu, 1);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(GetMenuItemCount(folder), 2);
    EXPECT_EQ(GetMenuItemID(folder, 1), 4u);
    EXPECT_EQ(GetMenuItemID(menu, 2), 5u);
    DestroyMenu(menu);
    // A limit of two items keeps one and adds the more item (id 1 + 3).
    menu = CreatePopupMenu();
    addresses.clear();
    EXPECT_EQ(Toolbar_FillBookmarkMenu(menu, entries, 2 * (Ui_FontHeight() + 6), &addresses), 1);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(menu, 1), 4u);
    DestroyMenu(menu);
}

TEST(ToolbarBookmarks, LongNamesAreCutOnACharacterWithDots) {
    EXPECT_EQ(Toolbar_BookmarkItemText("short"), "short");
    const std::string korean = "가나다라마바사아자차카";  // 33 bytes
    const std::string cut = Toolbar_BookmarkItemText(korean);
    EXPECT_EQ(cut, "가나다라마바사아자차...") << "30 bytes of whole letters";
    EXPECT_EQ(Toolbar_BookmarkItemText(std::string(40, 'a')), std::string(31, 'a') + "...");
}

// A dialog's colour button opens the colour picker under it; a second
// press closes the first picker before another opens; the colour picked
// is the one the dialog reads back.
TEST_F(ToolbarPickersTest, TheColourButtonOfTheBackgroundPageTakesAColourFromThePicker) {
    PageBorderBackRecord rec;
    rec.margins[0] = rec.margins[1] = rec.margins[2] = rec.margins[3] = 1000;
    PageBackground bg;
    bg.colour = kBgNoColour;
    PageBg_Write(bg, rec.background);
    L20_SetDialogHook([&](DialogDriver& d) {
        ASSERT_TRUE(d.selectPage(1));
        DialogDriver back = d.page(1);
        HWND button = back.item(2002);
        ASSERT_NE(button, nullptr);
        SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        HWND first = FindWindow("PopupSelectColor", nullptr);
        ASSERT_NE(first, nullptr) << "the press opened no picker";
        SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        pumpMessages();
        EXPECT_FALSE(IsWindow(first)) << "the first picker closed";
        HWND picker = FindWindow("PopupSelectColor", nullptr);
        ASSERT_NE(picker, nullptr);
        clickAt(picker, 5 + 3 * 10 + 4, 5 + 4);  // red
        EXPECT_FALSE(IsWindow(picker));
        EXPECT_EQ(static_cast<COLORREF>(SendMessage(button, kColourButtonGet, 0, 0)), 0x0000FFu);
        d.click(IDOK);
    });
    EXPECT_EQ(DlgPageBorderBack_Run(&rec), 1);
    L20_SetDialogHook({});
    EXPECT_EQ(PageBg_Read(rec.background).colour, 0x0000FF);
}

namespace {

// ---- Pickers inside dialogs --------------------------------------------------------------

// The background picture dialog holds the colour picker itself: a drag
// across the grid marks the colour under the mouse without telling the
// dialog; the release tells it, and a colour picked means no picture.
TEST_F(ToolbarPickersTest, TheBackgroundPictureDialogsPickerTellsTheColourOnTheRelease) {
    std::byte rec[kPageBgBytes];
    PageBackground bg;
    bg.path = home_.path("sky.png");
    std::ofstream(bg.path) << "png";
    bg.colour = 0x00FF00;
    PageBg_Write(bg, rec);
    constexpr int kPicCombo = 1000, kPicColour = 10002;
    L20_SetDialogHook([&](DialogDriver& d) {
        HWND host = d.item(kPicColour);
        ASSERT_NE(host, nullptr);
        HWND picker = GetWindow(host, GW_CHILD);
        ASSERT_NE(picker, nullptr);
        char name[64] = {};
        GetClassName(picker, name, sizeof name);
        EXPECT_STREQ(name, "PopupSelectColor");
        RECT face{};
        GetClientRect(host, &face);
        EXPECT_EQ(face.right, 170) << "the host takes the picker's size";
        EXPECT_EQ(static_cast<COLORREF>(SendMessage(host, kColourButtonGet, 0, 0)), kNoColour)
            << "with a picture the colour is none";
        EXPECT_EQ(d.selection(kPicCombo), 0);
        // Press on red, drag to blue: the mark follows, the dialog waits.
        SendMessage(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5 + 3 * 10 + 4, 5 + 4));
        SendMessage(picker, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5 + 6 * 10 + 4, 5 + 4));
        EXPECT_EQ(static_cast<COLORREF>(SendMessage(host, kColourButtonGet, 0, 0)), 0xFF0000u);
        EXPECT_EQ(d.selection(kPicCombo), 0) << "nothing told before the release";
        // Released outside the grid: the colour under the mouse last counts.
        SendMessage(picker, WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
        EXPECT_EQ(d.selection(kPicCombo), d.itemCount(kPicCombo) - 1) << "no picture now";
        EXPECT_TRUE(IsWindow(picker)) << "the picker stays open";
        EXPECT_FALSE(d.enabled(1002));
        // Moving without the button marks nothing.
        SendMessage(picker, WM_MOUSEMOVE, 0, MAKELPARAM(5 + 4, 5 + 9 + 4));
        EXPECT_EQ(static_cast<COLORREF>(SendMessage(host, kColourButtonGet, 0, 0)), 0xFF0000u);
        d.click(IDOK);
    });
    ASSERT_EQ(DlgBackPicture_Run(rec), 1);
    L20_SetDialogHook({});
    EXPECT_EQ(PageBg_Read(rec).colour, 0xFF0000);
    EXPECT_EQ(PageBg_Read(rec).path, "");
}

// A window standing in for a dialog, with a placeholder control, that
// keeps the commands its children send.
std::vector<std::pair<WPARAM, LPARAM>>* g_commandLog = nullptr;
LRESULT loggingDialogProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && g_commandLog) g_commandLog->emplace_back(w, l);
    return DefWindowProc(hwnd, m, w, l);
}

class DialogPickersTest : public ToolbarPickersTest {
  protected:
    void SetUp() override {
        ToolbarPickersTest::SetUp();
        WNDCLASS wc;
        wc.lpfnWndProc = loggingDialogProc;
        wc.lpszClassName = "PickerTestDialog";
        RegisterClass(&wc);
        dialog_ = CreateWindowEx(0, "PickerTestDialog", "", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(dialog_, nullptr);
        g_commandLog = &commands_;
    }
    void TearDown() override {
        g_commandLog = nullptr;
        DestroyWindow(dialog_);
        ToolbarPickersTest::TearDown();
    }
    // A picker of the class in place of a new placeholder with the id.
    HWND pickerHost(int id, const char* className) {
        CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, dialog_, ChildIdMenu(id),
                       nullptr, nullptr);
        return Picker_CreateInDialog(dialog_, id, className);
    }
    static constexpr int kHostId = 321;
    HWND dialog_ = nullptr;
    std::vector<std::pair<WPARAM, LPARAM>> commands_;
};

// The gradation picker: the dialog sets and asks its item; the mark
// follows the mouse only while the button is held, and the release tells
// the dialog once, by the host's id.
TEST_F(DialogPickersTest, TheGradationPickerFollowsADragAndTellsTheRelease) {
    HWND host = pickerHost(kHostId, kGradationPickerClass);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(GetDlgItem(dialog_, kHostId), host);
    HWND picker = GetWindow(host, GW_CHILD);
    SendMessage(host, kPickerSetValue, 0, 3);
    EXPECT_EQ(SendMessage(host, kPickerGetValue, 0, 0), 3);
    SendMessage(host, kPickerSetValue, 0, 9);
    EXPECT_EQ(SendMessage(host, kPickerGetValue, 0, 0), -1) << "an item it has not marks nothing";
    SendMessage(picker, WM_MOUSEMOVE, 0, MAKELPARAM(40, 10));
    EXPECT_EQ(SendMessage(host, kPickerGetValue, 0, 0), -1) << "no button, no mark";
    SendMessage(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 10));
    EXPECT_EQ(SendMessage(host, kPickerGetValue, 0, 0), 1);
    SendMessage(picker, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4 * 30 + 10, 10));
    EXPECT_EQ(SendMessage(host, kPickerGetValue, 0, 0), 4);
    EXPECT_TRUE(commands_.empty()) << "nothing told before the release";
    SendMessage(picker, WM_LBUTTONUP, 0, MAKELPARAM(4 * 30 + 10, 10));
    ASSERT_EQ(commands_.size(), 1u);
    EXPECT_EQ(commands_[0].first, MAKEWPARAM(kHostId, kPickerInDialogChanged));
    EXPECT_EQ(commands_[0].second, 0);
    EXPECT_EQ(SendMessage(host, kPickerGetValue, 0, 0), 4);
    EXPECT_TRUE(IsWindow(picker));
}

// The pattern picker inside a dialog shows a fill value's pattern; a
// colour picker's release over a cell tells the colour in lParam; the
// line-type picker serves popups only.
TEST_F(DialogPickersTest, ThePatternAndColourPickersInsideADialog) {
    HWND pattern = pickerHost(kHostId, kPatternPickerClass);
    ASSERT_NE(pattern, nullptr);
    SendMessage(pattern, kPickerSetValue, 0, 0x1000002);
    EXPECT_EQ(SendMessage(pattern, kPickerGetValue, 0, 0), 3);
    SendMessage(pattern, kPickerSetValue, 0, 0);
    EXPECT_EQ(SendMessage(pattern, kPickerGetValue, 0, 0), 0);
    HWND picker = GetWindow(pattern, GW_CHILD);
    SendMessage(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 4 + 5 * 24 + 5));
    SendMessage(picker, WM_LBUTTONUP, 0, MAKELPARAM(20, 4 + 5 * 24 + 5));
    ASSERT_EQ(commands_.size(), 1u);
    EXPECT_EQ(commands_[0].first, MAKEWPARAM(kHostId, kPickerInDialogChanged));
    EXPECT_EQ(SendMessage(pattern, kPickerGetValue, 0, 0), 5);

    HWND colour = pickerHost(kHostId + 1, kColourPickerClass);
    ASSERT_NE(colour, nullptr);
    SendMessage(colour, kPickerSetValue, 0, 0x123456);
    EXPECT_EQ(static_cast<COLORREF>(SendMessage(colour, kPickerGetValue, 0, 0)), 0x123456u)
        << "a colour not in the palette is kept";
    picker = GetWindow(colour, GW_CHILD);
    commands_.clear();
    SendMessage(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5 + 4, 5 + 4));
    SendMessage(picker, WM_LBUTTONUP, 0, MAKELPARAM(5 + 4, 5 + 4));
    ASSERT_EQ(commands_.size(), 1u);
    EXPECT_EQ(commands_[0].first, MAKEWPARAM(kHostId + 1, kPickerInDialogColour));
    EXPECT_EQ(static_cast<COLORREF>(commands_[0].second), kNoColour) << "the first cell is no colour";

    EXPECT_EQ(pickerHost(kHostId + 2, "PopupSelectLineType"), nullptr);
}

}  // namespace

namespace {

// The table bar in a cell: its cell buttons come on with the caret in a
// cell (those of a cell block stay off), and each reaches its action.
TEST_F(ToolbarCombosTest, TheTableBarsButtonsLiveInCellsAndReachTheirActions) {
    HWND table = Toolbar_GetBar(kKindTable, 0);
    ASSERT_NE(table, nullptr);
    Toolbar_UpdateButtonStates();
    EXPECT_FALSE(enabled(table, 20471)) << "in the body text";
    TableSizeRecord size;
    size.rows = size.cols = 2;
    Cmd_Execute(260, kPhasePerform, &size, 0);
    ASSERT_NE(Tbl_Box(), nullptr) << "the caret went into the table";
    idleUntilQuiet();
    Toolbar_UpdateButtonStates();
    for (int id : {20471, 20463, 20461, 20482, 20480, 20490, 20475})
        EXPECT_TRUE(enabled(table, id)) << id << " in a cell";
    EXPECT_FALSE(enabled(table, 16056)) << "a cell block's button without one";
    const auto click = [table](int id) {
        const int index = static_cast<int>(SendMessage(table, kTbCommandToIndex, static_cast<WPARAM>(id), 0));
        ASSERT_GE(index, 0) << id;
        PostMessage(table, kMsgToolbarClicked, static_cast<WPARAM>(index), 0);
        idleUntilQuiet();
    };
    const auto props = [] {
        CellProps p;
        Cell_GetProperties(&p);
        return p;
    };
    click(20471);
    EXPECT_EQ(props().diagonalUp, 1);
    EXPECT_EQ(props().diagonalDown, 0);
    click(20464);
    EXPECT_EQ(props().vAlign, 1);
    click(20461);
    click(20461);
    EXPECT_EQ(props().shadePercent, 10);
    const auto liveCells = [] {
        int n = 0;
        for (const TableCell& c : Tbl_Cells()) n += c.inUse ? 1 : 0;
        return n;
    };
    click(20482);  // a row
    EXPECT_EQ(liveCells(), 6);
    click(20481);  // its column goes
    EXPECT_EQ(liveCells(), 3);
    Toolbar_UpdateButtonStates();
    EXPECT_TRUE(checked(table, 20464)) << "the cell's alignment shows";
    // A cell block takes the row and column buttons away and gives its own.
    Tbl_BeginCellBlock();
    ASSERT_TRUE(Tbl_InCellBlockMode());
    Toolbar_UpdateButtonStates();
    for (int id : {20482, 20483, 20484, 20485, 16103})
        EXPECT_FALSE(enabled(table, id)) << id << " in a cell block";
    for (int id : {16056, 16125, 16126, 20471, 20461}) EXPECT_TRUE(enabled(table, id)) << id << " in a cell block";
}

}  // namespace
