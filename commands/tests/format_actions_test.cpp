// The formatting actions on a document, with the dialogs answered by the
// test: what a block of mixed values shows, what OK changes and leaves,
// the second pass, the border, format copy and the small actions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/format_dialogs_link.h"
#include "commands/tests/editing_fixture.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/page_geometry.h"
#include "platform/font_table.h"

namespace {

// The dialogs as the test answers them; each records how it was opened.
struct Dialogs final : FormatDialogs {
    // Modes are stored in call order, before any answer is looked up, so a cancelled dialog leaves
    // its entry too.
    std::vector<int> charModes;
    std::vector<int> paraModes;
    // An empty callback answers cancel, or 0 for the border, gallery and copy dialogs, so a test
    // sets only the answers it needs. A callback stays set until replaced and serves every later
    // run in the same test.
    std::function<int(CharShapeDlgData*, int)> onChar;
    std::function<int(ParaShapeDlgData*, const ParaDlgContext&)> onPara;
    std::function<int(ParaShapeDlgData*)> onBorder;
    std::function<int(std::int32_t*)> onCopy;
    std::function<int(char*)> onGallery;
    int styleDialogs = 0;

    int askCharAttr(CharShapeDlgData* rec, int mode) override {
        charModes.push_back(mode);
        return onChar ? onChar(rec, mode) : kFormatDlgCancel;
    }
    int askParaAttr(ParaShapeDlgData* rec, const ParaDlgContext& context) override {
        paraModes.push_back(context.mode);
        return onPara ? onPara(rec, context) : kFormatDlgCancel;
    }
    int askParaBorder(ParaShapeDlgData* rec) override { return onBorder ? onBorder(rec) : 0; }
    void runStyleDialog() override { ++styleDialogs; }
    int askStyleGallery(char* path) override { return onGallery ? onGallery(path) : 0; }
    int askFormatCopy(std::int32_t* kind) override { return onCopy ? onCopy(kind) : 0; }
};

// Puts the test's dialogs in place of the real ones. Googletest builds a new fixture for each
// test, so no recorded modes or callbacks carry over from one test to the next.
class FormatActionsTest : public cmdtest::EditingTest {
  protected:
    void SetUp() override {
        EditingTest::SetUp();
        g_formatDialogs.install(&dialogs_);
    }
    void TearDown() override {
        // The global link holds a pointer to a member of this fixture, so it has to be cleared
        // before the fixture is destroyed.
        g_formatDialogs.install(nullptr);
        EditingTest::TearDown();
    }

    // Folds two outcomes into one number: -1 when Cmd_Execute does not return 1, otherwise the
    // result the action left behind. A 0 therefore means that the action was carried out and
    // reported 0, as after a cancelled dialog.
    int run(int action, int flags = kRunWithDialog, void* param = nullptr) {
        return Cmd_Execute(action, flags, param, 0) == 1 ? Cmd_GetLastResult() : -1;
    }

    // Changes a copy of the paragraph's present shape and sets the whole shape back, so fields the
    // callback leaves alone keep their values and several calls on one paragraph add up. A failed
    // ASSERT here leaves only this helper; the test itself runs on.
    static void setShape(Paragraph* p, const std::function<void(ParaShape&)>& change) {
        ParaShape s = *Para_GetParaShape(p);
        change(s);
        ASSERT_EQ(Para_SetParaShape(p, s), 1);
    }
    // Covers the characters from `from` up to but not including `to`. Each one starts from its own
    // shape, so a range of mixed characters stays mixed in whatever the callback does not set.
    static void setChars(Paragraph* p, std::int32_t from, std::int32_t to,
                         const std::function<void(CharShape&)>& change) {
        for (std::int32_t i = from; i < to; ++i) {
            CharShape s = *Para_GetCharShape(p, i);
            change(s);
            ASSERT_EQ(Para_SetCharShapeAt(p, i, Pool_Intern(s)), 1);
        }
    }

    Dialogs dialogs_;
};

// ---- The paragraph dialog on mixed paragraphs -----------------------------------------------

TEST_F(FormatActionsTest, UntouchedFieldsOfMixedParagraphsStayAsEachParagraphHasThem) {
    Paragraph* p = setBody({"one", "two", "three"});
    setShape(p, [](ParaShape& s) { s.leftMargin = 100; s.align = kAlignLeft; });
    setShape(p->next, [](ParaShape& s) { s.leftMargin = 200; s.align = kAlignRight; });
    setShape(p->next->next, [](ParaShape& s) { s.leftMargin = 300; s.align = kAlignCenter; });
    // This second round adds a common space before to shapes that already differ in margin and
    // alignment, giving the dialog both kinds of field to show.
    for (Paragraph* q : {p, p->next, p->next->next})
        setShape(q, [](ParaShape& s) { s.spaceBefore = 50; });
    // The block ends inside the third paragraph, at offset 2 of "three"; a paragraph shape still
    // applies to that paragraph as a whole.
    selectBlock(p, 0, p->next->next, 2);

    ParaShapeDlgData shown;
    dialogs_.onPara = [&](ParaShapeDlgData* rec, const ParaDlgContext& context) {
        // Copied on opening, because the record belongs to the action and the checks on it come
        // after the run.
        shown = *rec;
        EXPECT_EQ(context.mode, 1);
        EXPECT_EQ(context.columnWidth, g_pageGeom->columnWidth);
        EXPECT_EQ(context.minTextWidth, 360);
        EXPECT_GT(context.lineHeight, 0);
        return kFormatDlgOk;  // OK without touching anything
    };
    ASSERT_EQ(run(118), 1);
    // The flag at kPgValue + i tells whether values[i] counts. The tests here use index 0 for the
    // left margin, 2 for the indent, 4 and 5 for the space before and after, and 7 for the
    // alignment.
    EXPECT_EQ(shown.given[kPgValue + 0], 0) << "left margins differ";
    EXPECT_EQ(shown.given[kPgValue + 7], 0) << "alignments differ";
    EXPECT_EQ(shown.given[kPgValue + 4], 1) << "space before is common";
    EXPECT_EQ(shown.values[4], 50);
    EXPECT_EQ(Para_GetParaShape(p)->leftMargin, 100);
    EXPECT_EQ(Para_GetParaShape(p->next)->leftMargin, 200);
    EXPECT_EQ(Para_GetParaShape(p->next->next)->align, kAlignCenter);

    // Setting one field changes that field alone, in every paragraph.
    dialogs_.onPara = [](ParaShapeDlgData* rec, const ParaDlgContext&) {
        // A value takes effect only together with its given flag, so both are set. The margins and
        // alignments stay not given, and that is what keeps them different after OK.
        rec->values[2] = 250;
        rec->given[kPgValue + 2] = 1;
        return kFormatDlgOk;
    };
    ASSERT_EQ(run(118), 1);
    for (Paragraph* q : {p, p->next, p->next->next}) EXPECT_EQ(Para_GetParaShape(q)->indent, 250);
    EXPECT_EQ(Para_GetParaShape(p)->leftMargin, 100);
    EXPECT_EQ(Para_GetParaShape(p->next)->align, kAlignRight);
}

// Answering kFormatDlgMatch in the first dialog keeps its values as the change and opens a second
// dialog, whose values are the condition. With left margins 100, 200 and 100, the change to 400
// and the condition 100, the result is 400, 200 and 400.
TEST_F(FormatActionsTest, TheSecondPassChangesOnlyParagraphsWithTheGivenValue) {
    Paragraph* p = setBody({"one", "two", "three"});
    setShape(p, [](ParaShape& s) { s.leftMargin = 100; });
    setShape(p->next, [](ParaShape& s) { s.leftMargin = 200; });
    setShape(p->next->next, [](ParaShape& s) { s.leftMargin = 100; });
    selectBlock(p, 0, p->next->next, 2);
    dialogs_.onPara = [](ParaShapeDlgData* rec, const ParaDlgContext& context) {
        if (context.mode == 1) {
            rec->values[0] = 400;
            rec->given[kPgValue + 0] = 1;
            return kFormatDlgMatch;
        }
        // The second pass starts with nothing given.
        for (std::uint8_t g : rec->given) EXPECT_EQ(g, 0);
        // The same field serves as change and as condition: 400 was given in the first pass, 100
        // is looked for in this one. The condition has to be compared with the margin a paragraph
        // had before the change.
        rec->values[0] = 100;
        rec->given[kPgValue + 0] = 1;
        return kFormatDlgOk;
    };
    ASSERT_EQ(run(118), 1);
    EXPECT_EQ(dialogs_.paraModes, (std::vector<int>{1, 2}));
    EXPECT_EQ(Para_GetParaShape(p)->leftMargin, 400);
    EXPECT_EQ(Para_GetParaShape(p->next)->leftMargin, 200);
    EXPECT_EQ(Para_GetParaShape(p->next->next)->leftMargin, 400);
}

// One callback answers three openings, told apart by the counter: the first gives a space after of
// 90 and asks for the second pass, the second cancels that pass, and the third is the first dialog
// again. Only the cancel there ends the action, with result 0.
TEST_F(FormatActionsTest, ACancelledSecondPassBringsTheFirstDialogBackWithItsValues) {
    Paragraph* p = setBody({"one", "two"});
    selectBlock(p, 0, p->next, 2);
    int round = 0;
    dialogs_.onPara = [&](ParaShapeDlgData* rec, const ParaDlgContext& context) {
        ++round;
        if (round == 1) {
            rec->values[5] = 90;
            rec->given[kPgValue + 5] = 1;
            return kFormatDlgMatch;
        }
        if (round == 2) return kFormatDlgCancel;
        EXPECT_EQ(context.mode, 1);
        EXPECT_EQ(rec->values[5], 90) << "the values already given come back";
        return kFormatDlgCancel;
    };
    EXPECT_EQ(run(118), 0);
    EXPECT_EQ(round, 3);
    EXPECT_EQ(Para_GetParaShape(p)->spaceAfter, 0) << "nothing applied";
}

// ---- The character dialog -------------------------------------------------------------------------

TEST_F(FormatActionsTest, MixedCharactersShowBlankAndOkLeavesThemAsTheyWere) {
    Paragraph* p = setBody({"abcdef"});
    // Both halves get size 300 but only the first gets bold, so the size is common to the block
    // and bold is not.
    setChars(p, 0, 3, [](CharShape& s) { s.attrs |= kAttrBold; s.size = 300; });
    setChars(p, 3, 6, [](CharShape& s) { s.size = 300; });
    selectBlock(p, 0, p, 6);
    CharShapeDlgData shown;
    dialogs_.onChar = [&](CharShapeDlgData* rec, int mode) {
        shown = *rec;
        EXPECT_EQ(mode, kCharDlgBlock);
        // Colour is the only field the answer adds. The size is already given as 300, and applying
        // it again changes nothing.
        rec->fields[kCdColour] = 1;
        rec->given[kCdColour] = 1;
        return kFormatDlgOk;
    };
    ASSERT_EQ(run(117), 1);
    EXPECT_EQ(shown.given[kCdFields + 1], 0) << "bold differs";
    // An attribute has three states in attrValue: 0 for off, 1 for on and 2 for mixed. The mixed
    // state comes with its given flag at 0, so OK leaves bold on characters 0 to 2 and off on 3 to
    // 5.
    EXPECT_EQ(shown.attrValue[1], 2) << "shown mixed";
    EXPECT_EQ(shown.given[kCdSize], 1);
    EXPECT_EQ(shown.fields[kCdSize], 300);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Para_GetCharShape(p, i)->color, 1) << i;
        EXPECT_EQ((Para_GetCharShape(p, i)->attrs & kAttrBold) != 0, i < 3) << i;
        EXPECT_EQ(Para_GetCharShape(p, i)->size, 300) << i;
    }
}

// As in the paragraph dialog, the first pass gives the change and the second the condition, but
// the condition is tested for each character. Only characters 2 and 3 are bold, so they go to size
// 400 while the others keep 250.
TEST_F(FormatActionsTest, TheSecondPassOfTheCharacterDialogPicksTheCharactersToChange) {
    Paragraph* p = setBody({"abcdef"});
    setChars(p, 2, 4, [](CharShape& s) { s.attrs |= kAttrBold; });
    selectBlock(p, 0, p, 6);
    dialogs_.onChar = [](CharShapeDlgData* rec, int mode) {
        if (mode == kCharDlgBlock) {
            rec->fields[kCdSize] = 400;
            rec->given[kCdSize] = 1;
            return kFormatDlgMatch;
        }
        EXPECT_EQ(mode, kCharDlgMatch);
        rec->attrValue[1] = 1;
        rec->given[kCdFields + 1] = 1;
        return kFormatDlgOk;
    };
    ASSERT_EQ(run(117), 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Para_GetCharShape(p, i)->size, i >= 2 && i < 4 ? 400 : 250) << i;
}

TEST_F(FormatActionsTest, WithoutABlockTheCaretTakesTheShapeForWhatIsTyped) {
    Paragraph* p = setBody({"ab"});
    Caret_DoSetPos(p, 1);
    dialogs_.onChar = [](CharShapeDlgData* rec, int mode) {
        EXPECT_EQ(mode, kCharDlgCaret);
        rec->attrValue[2] = 1;
        rec->given[kCdFields + 2] = 1;
        return kFormatDlgOk;
    };
    ASSERT_EQ(run(117), 1);
    // With no block there are no characters to change. The caret's shape index becomes -1 and the
    // chosen shape waits in pendingShape, so the existing character 0 is not underlined.
    EXPECT_EQ(g_caret->charShape, -1);
    EXPECT_TRUE(g_caret->pendingShape.attrs & kAttrUnderline);
    EXPECT_FALSE(Para_GetCharShape(p, 0)->attrs & kAttrUnderline);

    dialogs_.onChar = [](CharShapeDlgData*, int) { return kFormatDlgCancel; };
    // Set by hand because the run before this may have changed it; the check after the cancel then
    // speaks for that run alone.
    g_docInfo->saved = 1;
    selectBlock(p, 0, p, 2);
    EXPECT_EQ(run(117), 0);
    EXPECT_EQ(g_docInfo->saved, 1) << "a cancelled dialog changes nothing";
}

// ---- Border, format copy and the small actions ---------------------------------------------------------

TEST_F(FormatActionsTest, TheBorderActionChangesTheBorderAlone) {
    Paragraph* p = setBody({"one", "two"});
    setShape(p, [](ParaShape& s) { s.leftMargin = 100; });
    setShape(p->next, [](ParaShape& s) { s.leftMargin = 300; });
    selectBlock(p, 0, p->next, 2);
    dialogs_.onBorder = [](ParaShapeDlgData* rec) {
        EXPECT_EQ(rec->given[kPgValue], 0);
        // The answer marks the left margin as given on purpose, so a result of 100 and 300 shows
        // that the action itself drops what is not the border's, whatever the flags say.
        rec->values[0] = 999;  // not the border's: must not apply
        rec->given[kPgValue] = 1;
        rec->borderLine = 2;
        rec->given[kPgBorderLine] = 1;
        rec->borderBits = 0x50;
        rec->given[kPgBorderLeft] = rec->given[kPgBorderTop] = 1;
        return 1;
    };
    ASSERT_EQ(run(121), 1);
    for (Paragraph* q : {p, p->next}) {
        EXPECT_EQ(Para_GetParaShape(q)->borderLine, 2);
        EXPECT_EQ(Para_GetParaShape(q)->borderBits, 0x50);
    }
    EXPECT_EQ(Para_GetParaShape(p)->leftMargin, 100);
    EXPECT_EQ(Para_GetParaShape(p->next)->leftMargin, 300);
}

// The same action works in two directions: with only a caret it takes the format there, and with a
// block it applies what was taken. The source differs from the target in both character and
// paragraph format, so each half of the copy can be checked.
TEST_F(FormatActionsTest, FormatCopyTakesTheCaretsFormatAndGivesItToABlock) {
    Paragraph* p = setBody({"abc", "def"});
    setChars(p, 0, 3, [](CharShape& s) { s.attrs |= kAttrItalic; s.color = 4; });
    setShape(p, [](ParaShape& s) { s.align = kAlignCenter; });
    Caret_DoSetPos(p, 1);
    std::int32_t offered = -1;
    dialogs_.onCopy = [&](std::int32_t* kind) {
        // The kind is passed in both ways: on entry it holds the choice to offer, on return the
        // one made. Starting `offered` at -1 shows that the dialog really was asked.
        offered = *kind;
        *kind = kCopyBothFormats;
        return 1;
    };
    ASSERT_EQ(run(285), 1);
    EXPECT_EQ(offered, kCopyCharFormat);
    selectBlock(p->next, 0, p->next, 3);
    ASSERT_EQ(run(285), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Para_GetCharShape(p->next, i)->color, 4) << i;
    EXPECT_EQ(Para_GetParaShape(p->next)->align, kAlignCenter);
    // The choice is kept for the next time.
    g_block->mode = 0;
    dialogs_.onCopy = [&](std::int32_t* kind) {
        offered = *kind;
        return 0;
    };
    EXPECT_EQ(run(285), 0);
    EXPECT_EQ(offered, kCopyBothFormats);
}

// No block is selected, so each run works on the caret's pending shape and starts from what the
// run before left: superscript, then subscript, then neither. The mask leaves other attributes out
// of the comparison.
TEST_F(FormatActionsTest, SuperscriptCycleReturnsToNormalAfterThreeSteps) {
    setBody({"ab"});
    const std::int32_t expected[] = {kAttrSuperscript, kAttrSubscript, 0};
    for (std::int32_t bits : expected) {
        ASSERT_EQ(run(197), 1);
        EXPECT_EQ(g_caret->pendingShape.attrs & (kAttrSuperscript | kAttrSubscript), bits);
    }
}

TEST_F(FormatActionsTest, KeepTogetherAndWidowControlFromTheMenu) {
    Paragraph* p = setBody({"one", "two", "three"});
    selectBlock(p, 0, p->next->next, 2);
    // Keeping the block together marks its ends differently: the first paragraph carries
    // kKeepFirst along with kKeepMember, the last carries kKeepLast.
    ASSERT_EQ(run(157), 1);
    EXPECT_EQ(p->breakFlags & (kKeepFirst | kKeepMember), kKeepFirst | kKeepMember);
    EXPECT_TRUE(p->next->next->breakFlags & kKeepLast);
    ASSERT_EQ(run(159), 1);
    EXPECT_TRUE(p->next->breakFlags & kKeepWidowOrphan);
    // Actions 160 and 158 undo 159 and 157; afterwards none of the four flags may be left on any
    // of the three paragraphs.
    ASSERT_EQ(run(160), 1);
    ASSERT_EQ(run(158), 1);
    for (Paragraph* q : {p, p->next, p->next->next})
        EXPECT_EQ(q->breakFlags & (kKeepFirst | kKeepMember | kKeepLast | kKeepWidowOrphan), 0u);
}

// One action both reads and writes through its parameter: the defaults phase fills in the index of
// the current paragraph's shape, and the perform phase gives the shape with that index to the
// paragraphs of the block. Here the right margin of 700 travels from the first paragraph to the
// second that way.
TEST_F(FormatActionsTest, AParagraphShapeByIndexGoesToTheBlocksParagraphs) {
    Paragraph* p = setBody({"one", "two"});
    setShape(p, [](ParaShape& s) { s.rightMargin = 700; });
    std::int32_t index = -1;
    ASSERT_EQ(run(527, kPhaseDefaults, &index), 1);
    EXPECT_EQ(index, p->paraShape);
    selectBlock(p->next, 0, p->next, 2);
    ASSERT_EQ(run(527, kPhasePerform, &index), 1);
    EXPECT_EQ(Para_GetParaShape(p->next)->rightMargin, 700);
    index = 1 << 20;
    EXPECT_EQ(run(527, kPhasePerform, &index), 0) << "an index no shape has";
    // A read-only document keeps its paragraphs' shapes.
    const std::int32_t before = p->next->paraShape;
    // Replaces the index from the step before, which would be refused even in a document that can
    // be edited.
    index = 0;
    g_edit->flags |= kEditReadOnly;
    // Either refusal will do: -1 when the action is not run at all, or 0 when it runs and reports
    // failure.
    EXPECT_NE(run(527, kPhasePerform, &index), 1);
    g_edit->flags &= ~kEditReadOnly;
    EXPECT_EQ(p->next->paraShape, before);
}

// The gallery action asks for a path and then runs action 138 with that path as its parameter.
// Action 138 is recorded here and given a behaviour of its own, so the test sees the call without
// needing a style file.
TEST_F(FormatActionsTest, TheGalleryLoadsTheChosenStyleFile) {
    record({138});
    dialogs_.onGallery = [](char* path) {
        std::strcpy(path, "chosen.sty");
        return 1;
    };
    // The path lives in the gallery action's own record, gone once it
    // returns: the load reads it while it runs.
    std::string loaded;
    cmdtest::behaviour()[138] = [&loaded] {
        loaded = static_cast<const char*>(Cmd_GetParam());
        Cmd_SetResult(1);
    };
    ASSERT_EQ(run(561), 1);
    ASSERT_EQ(cmdtest::calls().size(), 1u);
    EXPECT_EQ(cmdtest::calls()[0].flags, kPhasePerform);
    EXPECT_EQ(cmdtest::calls()[0].extra, 1);
    EXPECT_EQ(loaded, "chosen.sty");

    dialogs_.onGallery = [](char*) { return 0; };
    EXPECT_EQ(run(561), 0);
    // The record of calls adds up over the test, so a size still at 1 means the cancelled gallery
    // made no second call.
    EXPECT_EQ(cmdtest::calls().size(), 1u) << "cancelled: nothing loaded";
    ASSERT_EQ(run(141), 1);
    EXPECT_EQ(dialogs_.styleDialogs, 1);
}

// The two groups' tables are merged by name into one list, and stepping moves through that list,
// not through either group's own indexes. Action 481 steps back and 480 steps forward. From FaceA,
// back wraps to Latin, forward wraps to FaceA again, and forward once more gives FaceB.
TEST_F(FormatActionsTest, TheNextFaceStepsThroughTheGlobalTableWithWrapAround) {
    // Copies the font tables on construction and puts them back in the destructor, so they are
    // restored even when a failed ASSERT leaves the test early.
    struct Tables {
        std::vector<std::string> kor = L20_FontTable(kGroupKor);
        std::vector<std::string> eng = L20_FontTable(kGroupEng);
        ~Tables() {
            L20_SetFontTable(kGroupKor, kor);
            L20_SetFontTable(kGroupEng, eng);
        }
    } kept;
    // FaceB is in both tables at different places, 1 in the Korean group and 0 in the English one.
    // Reaching it must therefore set a different index in each group, which the last two checks
    // look for.
    L20_SetFontTable(kGroupKor, {"FaceA", "FaceB"});
    L20_SetFontTable(kGroupEng, {"FaceB", "Latin"});
    setBody({"ab"});
    selectBlock(body(), 0, body(), 2);
    // The table: FaceA, FaceB, Latin; the text is in face 0 (FaceA).
    ASSERT_EQ(run(481), 1);
    EXPECT_EQ(Para_GetCharShape(body(), 0)->face[kGroupEng], 1) << "Latin, by wrap-around";
    ASSERT_EQ(run(480), 1);
    EXPECT_EQ(Para_GetCharShape(body(), 0)->face[kGroupKor], 0);
    ASSERT_EQ(run(480), 1);
    EXPECT_EQ(Para_GetCharShape(body(), 0)->face[kGroupKor], 1) << "FaceB";
    EXPECT_EQ(Para_GetCharShape(body(), 0)->face[kGroupEng], 0);
}

}  // namespace
