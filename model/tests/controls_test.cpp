/*
 * Exercises the controls embedded in paragraph text: runs of units that begin and end with their
 * code, some of which hold a handle to a separate data block or inner text. The tests insert
 * controls through the fixture, then check the text, the paragraph's ctrlBits and the count of
 * live data blocks, which reveals a block lost or freed twice. Numbers and the object and note
 * lists live in the global page state and are valid only after a rescan, so tests call one before
 * reading them. Inserting shifts the units behind it, so positions and unit pointers are worked
 * out afresh afterwards.
 */
#include "model/controls.h"
#include "model/edit_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/memory.h"

namespace {

using test::ModelTest;

class ControlsTest : public ModelTest {};

// Collects the first unit of each step through the paragraph. The loop runs to the full length, so
// the paragraph end mark is the last unit in the result.
std::vector<HChar> visitedUnits(const Paragraph* p) {
    std::vector<HChar> out;
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length; i += Ctrl_UnitLength(text[i])) out.push_back(text[i]);
    return out;
}

TEST_F(ControlsTest, WalkingStepsOverWholeControls) {
    setBody({"a{8}b"});
    EXPECT_EQ(visitedUnits(body()), (std::vector<HChar>{'a', kCtrlDateCode, 'b', kCtrlParaEnd}));
    // One unit for "a", 48 for the date code, one for "b" and one for the end mark. The end mark
    // adds no bit of its own to ctrlBits.
    EXPECT_EQ(body()->length, 1 + 48 + 1 + 1);
    EXPECT_EQ(body()->ctrlBits, Ctrl_Bit(kCtrlDateCode));
}

// A size of 0 and one of -1 both go with a control that has no data block; the insertion test
// below tells them from the rest by asking for a size above 0.
TEST_F(ControlsTest, DataSizesAndOwnTexts) {
    struct Row {
        int code;
        std::int32_t size;
        int ownText;
    };
    for (Row r : {Row{5, 86, 0}, Row{6, 34, 0}, Row{10, 191, 1}, Row{11, 1083, 1}, Row{14, 168, 0},
                  Row{15, 20, 1}, Row{16, 16, 1}, Row{17, 20, 1}, Row{29, 46, 0}, Row{1, -1, 0},
                  Row{12, -1, 0}, Row{27, -1, 0}, Row{9, 0, 0}, Row{7, 0, 0}, Row{13, 0, 0}}) {
        EXPECT_EQ(Ctrl_DataSize(r.code), r.size) << r.code;
        EXPECT_EQ(Ctrl_HasOwnText(r.code), r.ownText) << r.code;
    }
}

// Every code that can be inserted: inserted, copied with its data, freed.
TEST_F(ControlsTest, EveryControlIsInsertedCopiedAndFreedWithItsData) {
    for (int code = 1; code < 32; ++code) {
        // The end mark is part of the paragraph already and is not inserted as a control.
        if (code == kCtrlParaEnd) continue;
        SCOPED_TRACE(code);
        setBody({"xy"});
        HChar* unit = insertControl(body(), 1, code);
        // The length table is indexed by code plus one.
        const std::int32_t len = g_ctrlCodeLen[code + 1];
        // The 3 stands for "x", "y" and the end mark.
        EXPECT_EQ(body()->length, 3 + len);
        EXPECT_EQ(unit[0], code);
        // The code stands in the last unit as well as the first.
        EXPECT_EQ(unit[len - 1], code);
        EXPECT_TRUE(body()->ctrlBits & Ctrl_Bit(code));
        const std::int32_t size = Ctrl_DataSize(code);
        if (size > 0) {
            ASSERT_NE(Ctrl_Data(unit), nullptr);
            if (Ctrl_HasOwnText(code)) {
                Paragraph** ring = Ctrl_OwnText(unit);
                ASSERT_NE(ring, nullptr);
                ASSERT_NE(*ring, nullptr);
                // A new inner text is a ring of one empty paragraph: length 1 is its end mark
                // alone, and next leads back to itself.
                EXPECT_EQ((*ring)->length, 1);
                EXPECT_EQ((*ring)->next, *ring);
            }
        } else {
            EXPECT_EQ(Ctrl_Data(unit), nullptr);
        }
        // A copy of the paragraph owns its own data.
        const std::int32_t before = CtrlData_LiveCount();
        Paragraph* copy = Para_CopyList(body(), CopyMode::kMemory, 0);
        ASSERT_NE(copy, nullptr);
        // One block more for a control with data. An inner text does not add to the count, since
        // its paragraphs are not data blocks.
        EXPECT_EQ(CtrlData_LiveCount(), before + (size > 0 ? 1 + 0 : 0));
        if (size > 0) {
            // A shared handle would have the original lose its data when the copy is freed below.
            EXPECT_NE(Ctrl_HandleAt(Para_Text(copy) + 1), Ctrl_HandleAt(unit));
        }
        Para_FreeList(copy, 0);
        EXPECT_EQ(CtrlData_LiveCount(), before);
        ASSERT_EQ(Text_Delete(body(), 1, len, AnchorMode::kOff, Confirm::kNo, 0), 1);
        EXPECT_EQ(test::textOf(body()), "xy");
        // Deleting the control has to release its block; a leak would also show in the rounds that
        // follow.
        EXPECT_EQ(CtrlData_LiveCount(), 0);
    }
    EXPECT_EQ(L20_GetError(), 0u);
}

// The box keeps its inner text in its object, reached through Ctrl_Obj, and that text must be a
// closed ring from the start, as code walking it follows next.
TEST_F(ControlsTest, NewTextBoxBeginsWithAnEmptyRing) {
    setBody({""});
    HChar* unit = insertControl(body(), 0, kCtrlBox);
    FloatObj* box = Ctrl_Obj(unit);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->code, kCtrlBox);
    ASSERT_NE(box->text, nullptr);
    EXPECT_EQ(box->text->length, 1);
    EXPECT_EQ(box->text->next, box->text);
}

TEST_F(ControlsTest, FailedAllocationRemovesTheInsertedControl) {
    setBody({"ab"});
    g_modelEditing->setCaret(body(), 1);
    for (long n = 0; n < 3; ++n) {
        {
            MemFailureScope fail(n);
            // If the insertion gets through in this round, there is no failure to check: the
            // note's four units are deleted and the next round begins.
            if (Ctrl_InsertAtCaret(kCtrlFootnote)) {
                Text_Delete(body(), 1, 4, AnchorMode::kOff, Confirm::kNo, 0);
                continue;
            }
        }
        EXPECT_EQ(test::textOf(body()), "ab") << n;
        // The bit must go with the units, or the paragraph would claim a control it no longer has.
        EXPECT_EQ(body()->ctrlBits, 0u);
        // The failure's error is cleared so that it does not carry over into the next round.
        L20_SetError(0);
        L20_ErrorDiscard();
    }
}

TEST_F(ControlsTest, AControlDoesNotTakeTheMisspellingMarkOfItsPlace) {
    setBody({"word"});
    const std::int32_t marked = Pool_Intern(CharShape{.size = 260});
    const std::int32_t plain = Pool_Intern(CharShape{.size = 270});
    Para_SetCharShapeAt(body(), 2, marked);
    // Stands in for the spelling tools: it reports that marking shapes are in use and maps the
    // marked shape to the plain one, returning other shapes unchanged.
    class MarkingTools : public ModelTools {
      public:
        MarkingTools(std::int32_t marked, std::int32_t plain) : marked_(marked), plain_(plain) {}
        int spellMarkShapes() override { return 1; }
        std::int32_t shapeWithoutSpellMark(std::int32_t s) override {
            return s == marked_ ? plain_ : s;
        }

      private:
        std::int32_t marked_, plain_;
    } tools(marked, plain);
    // The tools object is declared before this guard and so is destroyed after it.
    test::Installed<ModelTools> use(g_modelTools, &tools);
    insertControl(body(), 2, kCtrlTab);
    // The tab takes units 2 to 5 and all four are plain; the "r" that stood at 2 is now at 6 and
    // keeps its mark.
    for (std::int32_t i = 2; i < 6; ++i) EXPECT_EQ(Para_CharShapeAt(body(), i), plain) << i;
    EXPECT_EQ(Para_CharShapeAt(body(), 6), marked);
}

// The previous control of a code is looked for before the caret: in the
// caret's paragraph and the six before it first, then from the text's head.
TEST_F(ControlsTest, ThePreviousControlOfACodeIsTheLastBeforeTheCaret) {
    setBody({"abc", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    insertControl(nth(0), 1, kCtrlFootnote);
    // The first note takes units 1 to 4 and "b" is at 5, so 6 is the place before "c".
    insertControl(nth(0), 6, kCtrlFootnote);
    insertControl(nth(8), 1, kCtrlFootnote);
    ASSERT_EQ(test::textOf(nth(0)), "a{17}b{17}c");
    struct Row {
        std::int32_t para, index;  // the caret
        bool found;
        std::int32_t foundPara, foundIndex;
    };
    // The notes stand at 1 and 6 of the first paragraph and at 1 of the ninth.
    for (const Row r : {Row{0, 0, false, 0, 0}, Row{0, 1, false, 0, 0}, Row{0, 2, true, 0, 1},
                        Row{0, 11, true, 0, 6}, Row{3, 0, true, 0, 6}, Row{8, 5, true, 8, 1},
                        Row{9, 0, true, 8, 1},
                        // Seven paragraphs back: found by the scan from the head.
                        Row{8, 1, true, 0, 6}}) {
        SCOPED_TRACE(testing::Message() << r.para << " " << r.index);
        g_modelEditing->setCaret(nth(r.para), r.index);
        TextPos at;
        ASSERT_EQ(Ctrl_FindPrevOfCode(kCtrlFootnote, &at), r.found ? 1 : 0);
        if (!r.found) continue;
        EXPECT_EQ(at.para, nth(r.foundPara));
        EXPECT_EQ(at.index, r.foundIndex);
    }
    g_modelEditing->setCaret(nth(9), 1);
    TextPos at;
    // A code the text does not have answers 0 after both searches.
    EXPECT_EQ(Ctrl_FindPrevOfCode(kCtrlHeadFoot, &at), 0);
}

// A new note's text takes the shapes of the note before it, so that notes
// keep the look the user gave the first one.
TEST_F(ControlsTest, ANewInnerTextTakesTheShapesOfThePreviousOneOfItsKind) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlFootnote);
    Paragraph* first = *Ctrl_OwnText(Para_Text(body()) + 1);
    ParaShape indented = *Para_GetParaShape(first);
    indented.leftMargin = 900;
    // The first note's text gets a margin and a character size that differ from the body's, so
    // shapes taken from the caret would not pass for inherited ones.
    ASSERT_EQ(Para_SetParaShape(first, indented), 1);
    first->charShape = Pool_Intern(CharShape{.size = 800});
    // The second note goes in before the end mark, behind the first, so that the first is the
    // previous control of its code.
    const std::int32_t end = body()->length - 1;
    insertControl(body(), end, kCtrlFootnote);
    const Paragraph* second = *Ctrl_OwnText(Para_Text(body()) + end);
    EXPECT_EQ(second->paraShape, first->paraShape);
    EXPECT_EQ(second->charShape, first->charShape);
    // A header has no header before it: the caret's shapes.
    insertControl(body(), 0, kCtrlHeadFoot);
    const Paragraph* header = *Ctrl_OwnText(Para_Text(body()));
    EXPECT_EQ(header->paraShape, body()->paraShape);
    // The notes' shape must not leak into another kind of inner text.
    EXPECT_NE(header->charShape, first->charShape);
}

// A rescan without layout (flag 0x10) says so in the edit state while it
// runs, so that what its steps change leaves pagination as it is; the
// state is as before once it ends.
TEST_F(ControlsTest, ARescanWithoutLayoutSwitchesLayoutOffWhileItRuns) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlField);
    // The pass puts the caret back as its last step, while it still runs.
    class SeenEditing : public test::PlainEditing {
      public:
        // Records the layout switch at the moment the pass moves the caret, then does the plain
        // work.
        void setCaret(Paragraph* para, std::int32_t index) override {
            seen.push_back(g_edit->noLayout);
            PlainEditing::setCaret(para, index);
        }
        std::vector<std::int32_t> seen;
    } editing;
    test::Installed<ModelEditing> use(g_modelEditing, &editing);
    g_edit->noLayout = 0;
    Ctrl_Rescan(body(), kRescanNoLayout, kRescanKindReflow, 0, nullptr);
    EXPECT_EQ(g_edit->noLayout, 0);
    Ctrl_Rescan(body(), 0, kRescanKindReflow, 0, nullptr);
    // One caret move per pass: the pass with the flag saw layout off, the one without it saw it
    // on.
    EXPECT_EQ(editing.seen, (std::vector<std::int32_t>{1, 0}));
    // A pass with nothing to scan ends at once, the state as it was.
    EXPECT_EQ(Ctrl_Rescan(nullptr, kRescanNoLayout, kRescanKindReflow, 0, nullptr), 0);
    EXPECT_EQ(g_edit->noLayout, 0);
    // Layout already off stays off.
    g_edit->noLayout = 1;
    Ctrl_Rescan(body(), kRescanNoLayout, kRescanKindReflow, 0, nullptr);
    // The pass puts back the value it found; setting 0 at the end would switch layout on for a
    // caller that had it off.
    EXPECT_EQ(g_edit->noLayout, 1);
    g_edit->noLayout = 0;
}

TEST_F(ControlsTest, FreeingARangeBlanksItsControlsUntilTheBitsAreRebuilt) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlImage);
    ASSERT_EQ(Para_FreeControls(body(), 0, body()->length - 1, 0), 1);
    // The image's four units become blanks, so the length and the positions behind it do not
    // change.
    EXPECT_EQ(test::textOf(body()), "a    b");
    // The bits are out of date at this point: they still name the image although its block is
    // gone. A caller has to rebuild them with Para_UpdateCtrlBits.
    EXPECT_TRUE(body()->ctrlBits & Ctrl_Bit(kCtrlImage));
    Para_UpdateCtrlBits(body());
    EXPECT_EQ(body()->ctrlBits, 0u);
    EXPECT_EQ(CtrlData_LiveCount(), 0);
}

TEST_F(ControlsTest, FreeingARangeThatCutsAControlIsRefused) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlImage);
    // The image takes units 1 to 4. This range ends inside it, and the one from 2 further down
    // begins inside it.
    EXPECT_EQ(Para_FreeControls(body(), 0, 3, 0), 0);
    EXPECT_EQ(test::drainErrorCodes().size(), 1u);
    // The refusal comes before anything is freed, so the block is still there.
    EXPECT_EQ(CtrlData_LiveCount(), 1);
    EXPECT_EQ(Para_FreeControls(body(), 2, body()->length - 1, 0), 0);
    test::drainErrorCodes();
    EXPECT_EQ(test::textOf(body()), "a{11}b");
}

TEST_F(ControlsTest, ABadHandleIsAnErrorNeverACrash) {
    setBody({"a"});
    HChar* unit = insertControl(body(), 0, kCtrlBox);
    const CtrlHandle good = Ctrl_HandleAt(unit);
    // A stale handle (the block was freed) and a handle of another code.
    for (CtrlHandle bad : {good ^ 0x01000000u, good + 7u, 0x00FFFFFFu}) {
        Ctrl_SetHandleAt(unit, bad);
        EXPECT_EQ(Ctrl_Data(unit), nullptr);
        EXPECT_EQ(Ctrl_Obj(unit), nullptr);
        // The two lookups on a bad handle leave one error code between them.
        EXPECT_EQ(test::drainErrorCodes().size(), 1u);
    }
    // The good handle goes back in before the text is used further, since it is the control's link
    // to its block.
    Ctrl_SetHandleAt(unit, good);
    HChar* note = insertControl(body(), 0, kCtrlFootnote);
    const CtrlHandle own = Ctrl_HandleAt(note);
    Ctrl_SetHandleAt(note, good);  // the box's handle under a note's code
    // The handle is valid in itself, but its block belongs to a box, so the lookup must also
    // compare the block's code with that of the unit.
    EXPECT_EQ(Ctrl_DataAs<NoteBlock>(note), nullptr);
    EXPECT_EQ(test::drainErrorCodes().size(), 1u);
    // Left as it was, the note's block would have no owner and the box's block two.
    Ctrl_SetHandleAt(note, own);
}

TEST_F(ControlsTest, ScanningARangeNamesItsControlsAndWhatDependsOnThem) {
    setBody({"abcd"});
    // Inserted from right to left, so that each index still counts in the plain text "abcd".
    insertControl(body(), 3, kCtrlImage);
    insertControl(body(), 2, kCtrlFootnote);
    // A tab spelled out as raw units: its code at both ends and no data.
    HChar tab[] = {9, 0, 0, 9};
    ASSERT_EQ(Para_InsertUnits(body(), 1, tab, 4), 1);
    const CtrlScan scan = Ctrl_ScanRange(body(), 0, body()->length - 1);
    EXPECT_EQ(scan.controls, 3);
    EXPECT_EQ(scan.named, 2);  // a tab is not named
    EXPECT_EQ(scan.bits, kScanAlways | kScanRedraw | kScanNumbers | kScanObjects);
    // The names are joined with a comma and a space, so finding one shows that both names are
    // there.
    EXPECT_NE(scan.names.find(u", "), HString::npos);
}

TEST_F(ControlsTest, DateCodeTakesTheFormatOfTheDateFormBeforeIt) {
    setBody({"{7}a{8}b{8}"});
    HChar* text = Para_Text(body());
    HChar* form = text;
    // The date form takes 42 units and "a" one, so the first date code begins at 43; its 48 units
    // and "b" put the second one at 92.
    HChar* plain = text + 42 + 1;
    HChar* kept = plain + 48 + 1;
    const HString format = u"yyyy";
    std::copy(format.begin(), format.end(), form + kDateFormat);
    const HString own = u"8 own";
    std::copy(own.begin(), own.end(), kept + kDateFormat);
    Ctrl_RescanAll();
    EXPECT_EQ(HString(plain + kDateFormat, 4), format);
    // The second code came with a format of its own, and the rescan leaves it alone.
    EXPECT_EQ(HString(kept + kDateFormat, 5), own);
}

TEST_F(ControlsTest, DateCodeWithoutDateFormGetsTheEmptyFormat) {
    setBody({"{8}"});
    HChar* code = Para_Text(body());
    // A format left in the code beforehand must not survive a rescan when no date form precedes
    // it.
    code[kDateFormat] = 'x';
    Ctrl_RescanAll();
    EXPECT_EQ(code[kDateFormat], 0);
}

TEST_F(ControlsTest, NewNumberRestartsTheFootnoteCount) {
    setBody({"{19}abc"});
    HChar* newNum = Para_Text(body());
    newNum[1] = 1;
    // The restart value: the next footnote gets 5 and the ones after it count on from there.
    newNum[2] = 5;
    // A note takes four units, so each step of five passes the note just inserted and one letter.
    for (std::int32_t at : {5, 10, 15}) insertControl(body(), at, kCtrlFootnote);
    Ctrl_RescanAll();
    std::vector<std::int32_t> numbers;
    for (NoteBlock* n = g_pageState->footnotes; n; n = n->nextInList) numbers.push_back(n->number);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{5, 6, 7}));
    // The count is the number of notes, three, not the last number given out, which is 7.
    EXPECT_EQ(g_pageState->footnoteCount, 3);
}

TEST_F(ControlsTest, NotesSwapBetweenFootnotesAndEndnotes) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlFootnote);
    Ctrl_RescanAll();
    EXPECT_NE(g_pageState->footnotes, nullptr);
    // The swap happens within the rescan, which also builds the lists again: the note leaves the
    // footnotes, joins the endnotes and changes its kind.
    Ctrl_Rescan(body(), kRescanSwapNotes, kRescanKindReflow, 0, nullptr);
    EXPECT_EQ(g_pageState->footnotes, nullptr);
    ASSERT_NE(g_pageState->endnotes, nullptr);
    EXPECT_EQ(g_pageState->endnotes->kind, kNoteEndnote);
}

TEST_F(ControlsTest, CopiedBoxIsUnnumberedUntilTheNextRescan) {
    setBody({"ab"});
    HChar* unit = insertControl(body(), 1, kCtrlBox);
    Ctrl_RescanAll();
    ASSERT_EQ(Ctrl_Obj(unit)->number, 1);
    Paragraph* copy = Para_CopyRangeAfter(body(), body(), 0, body()->length, 0);
    ASSERT_NE(copy, nullptr);
    FloatObj* copied = Ctrl_Obj(Para_Text(copy) + 1);
    ASSERT_NE(copied, nullptr);
    // The copy must not pass for table 1 as well, so its number is -1 until a rescan gives it one.
    EXPECT_EQ(copied->number, -1);
    Para_Renumber(body(), body());
    Ctrl_RescanAll();
    // The copied paragraph follows the original, so its box is counted second.
    EXPECT_EQ(copied->number, 2);
}

TEST_F(ControlsTest, RescanBuildsTheObjectListsInTextOrder) {
    setBody({"abc", "de"});
    HChar* b1 = insertControl(body(), 1, kCtrlBox);
    FloatObj* first = Ctrl_Obj(b1);
    FloatObj* line = Ctrl_Obj(insertControl(nth(1), 1, kCtrlLine));
    FloatObj* image = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
    // The image inserted at 0 moved the box from 1 to 5, so the object is looked up again at its
    // new place.
    first = Ctrl_Obj(Para_Text(body()) + 5);
    image->anchor = kAnchorPage;
    line->anchor = kAnchorPara;
    Ctrl_RescanAll();
    // link2 chains all three objects in text order, image, box, line, although they were inserted
    // in another order.
    EXPECT_EQ(g_pageState->objects, image);
    EXPECT_EQ(image->link2, first);
    EXPECT_EQ(first->link2, line);
    EXPECT_EQ(line->link2, nullptr);
    // Only objects not anchored as characters chain through link1.
    EXPECT_EQ(image->link1, line);
    EXPECT_EQ(line->link1, nullptr);
    // Figures and tables are counted separately.
    EXPECT_EQ(image->number, 1);
    // The box comes after the image and still has number 1, as the two kinds have separate
    // counters.
    EXPECT_EQ(first->number, 1);
}

TEST_F(ControlsTest, TablesWithoutIdentifiersGetDistinctOnes) {
    setBody({"ab"});
    FloatObj* a = Ctrl_Obj(insertControl(body(), 1, kCtrlBox));
    FloatObj* b = Ctrl_Obj(insertControl(body(), 1, kCtrlBox));
    // The second box went in at the same index and pushed the first from 1 to 5, so b now stands
    // before a.
    a = Ctrl_Obj(Para_Text(body()) + 5);
    b->box.tableId = 1;
    Ctrl_RescanAll();
    EXPECT_EQ(b->box.tableId, 1);
    // Identifier 1 is taken by b and must stay with it, so a gets the next one.
    EXPECT_EQ(a->box.tableId, 2);
}

TEST_F(ControlsTest, DeletingControlsForgetsTheObjectList) {
    setBody({"ab"});
    insertControl(body(), 1, kCtrlBox);
    Ctrl_RescanAll();
    ASSERT_NE(g_pageState->objects, nullptr);
    CtrlRange range{body(), 1, 4, 0, 0};
    EXPECT_EQ(Ctrl_DeleteRange(range), 1);
    // The list points straight at objects, and keeping it would leave a pointer to the freed box;
    // a later rescan builds it again.
    EXPECT_EQ(g_pageState->objects, nullptr);
    EXPECT_EQ(body()->ctrlBits, 0u);
}

TEST_F(ControlsTest, EveryKindOfFieldHasANameAndAPairSaysWhichEndItIs) {
    struct Case {
        int kind;
        std::uint16_t position;
        const char* name;
    };
    // For the paired kinds, position 1 is the opening end and 0 the closing one. Kinds 0 and 1
    // show no brace, and kind 9, which has no name of its own, falls back to the plain "[Field]".
    const Case cases[] = {
        {0, 0, "[Value field]"},           {1, 0, "[Ruby text]"},
        {2, 1, "[Formula {]"},             {2, 0, "[Formula }]"},
        {3, 1, "[Paired value field {]"},  {4, 1, "[Click-here field {]"},
        {4, 0, "[Click-here field }]"},    {5, 1, "[Manuscript field {]"},
        {9, 0, "[Field]"},
    };
    for (const Case& c : cases) {
        setBody({"a"});
        HChar* unit = insertControl(body(), 0, kCtrlField);
        FieldObj* f = Ctrl_DataAs<FieldObj>(unit);
        ASSERT_NE(f, nullptr);
        f->kind = static_cast<std::uint8_t>(c.kind);
        f->position = c.position;
        EXPECT_EQ(Code_HStrToUtf8(Ctrl_DisplayName(unit, 1)), c.name) << c.kind;
    }
}

TEST_F(ControlsTest, DisplayNamesAndKeys) {
    setBody({"a"});
    HChar* note = insertControl(body(), 0, kCtrlFootnote);
    EXPECT_EQ(Ctrl_DisplayKey(note), kCtrlFootnote);
    Ctrl_DataAs<NoteBlock>(note)->kind = kNoteEndnote;
    // The key holds the code in its low byte and the note kind above it, so footnotes and
    // endnotes, which share code 17, get different keys: 17 and 273.
    EXPECT_EQ(Ctrl_DisplayKey(note), kCtrlFootnote | 1 << 8);
    const HString bracketed = Ctrl_DisplayName(note, 1);
    ASSERT_GE(bracketed.size(), 2u);
    EXPECT_EQ(bracketed.front(), u'[');
    EXPECT_EQ(bracketed.back(), u']');
    EXPECT_EQ(Ctrl_DisplayName(note, 0), bracketed.substr(1, bracketed.size() - 2));
    std::uint16_t key = 0;
    EXPECT_NE(Ctrl_KindName(51, &key), nullptr);
    EXPECT_EQ(key, 21);
    // Index 51 is the last entry, and a null name marks the end of the table.
    EXPECT_EQ(Ctrl_KindName(52, &key), nullptr);
    EXPECT_EQ(Para_DisplayChar(body(), body()->length - 1), 13);
    body()->breakFlags |= kBreakPage;
    // A page break adds 256 to the end mark's 13, which gives 269.
    EXPECT_EQ(Para_DisplayChar(body(), body()->length - 1), 269);
}

TEST_F(ControlsTest, DateTextFillsTheDateUnits) {
    HChar units[48] = {};
    HChar text[64] = {};
    Ctrl_DateText(units, text, 64);
    EXPECT_GE(units[kDateYear], 2024);
    EXPECT_GE(units[kDateMonth], 1);
    EXPECT_LE(units[kDateMonth], 12);
    EXPECT_LE(units[kDateWeekday], 6);
    EXPECT_NE(text[0], 0);
    // Filled with ones, so the zero found at the end must have been written by the call: the text
    // is cut to three units and its terminator.
    HChar tiny[4] = {1, 1, 1, 1};
    Ctrl_DateText(units, tiny, 4);
    EXPECT_EQ(tiny[3], 0);
}

TEST_F(ControlsTest, RingsCopyDeeplyWithTheirNestedTexts) {
    setBody({"ab", "c"});
    HChar* unit = insertControl(body(), 1, kCtrlFootnote);
    Paragraph* noteText = *Ctrl_OwnText(unit);
    fill(noteText, "note");
    // The box sits inside the note's text, two levels down, so a copy that stopped at the first
    // level would miss it.
    insertControl(noteText, 0, kCtrlBox);
    Paragraph* copy = Para_CopyList(body(), CopyMode::kMemory, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(test::textsOf(copy), bodyTexts());
    Paragraph* copiedNote = *Ctrl_OwnText(Para_Text(copy) + 1);
    ASSERT_NE(copiedNote, noteText);
    EXPECT_EQ(test::textOf(copiedNote), "{10}note");
    // Two blocks for the original note and its box, two for their copies. Freeing the copy takes
    // its nested box along and leaves the original pair.
    EXPECT_EQ(CtrlData_LiveCount(), 4);
    Para_FreeList(copy, 0);
    EXPECT_EQ(CtrlData_LiveCount(), 2);
}

}  // namespace
