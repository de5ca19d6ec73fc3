// Bookmarks: the names the list takes, inserting, jumping, deleting and
// renaming them in the text, and their records in a file's extra block.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/marks/bookmarks.h"
#include "model/marks/date_texts.h"
#include "model/marks/xrefs.h"
#include "model/scrap.h"
#include "model/tests/model_fixture.h"
#include "model/walker.h"
#include "platform/charcode/convert.h"

namespace {

using test::ModelTest;

// Widens each char to one HChar, so it is meant for plain ASCII; ascii() below narrows the units
// back the same way, and characters outside that range would not survive the round trip.
MarkName name(std::string_view ascii) {
    return MarkName(HString(ascii.begin(), ascii.end()));
}

std::string ascii(const MarkName& n) {
    const HString t = n.text();
    return std::string(t.begin(), t.end());
}

// Builds a bookmark record without entering it in the list; that is left to Mark_AddToList. The
// whole units array is copied, not just the visible text, so the units behind a short name come
// from MarkName too.
BookmarkData controlNamed(std::string_view ascii, std::uint16_t kind) {
    BookmarkData d;
    const MarkName n = name(ascii);
    std::copy(std::begin(n.units), std::end(n.units), d.name);
    d.kind = kind;
    return d;
}

// Gives the names in list order, which is the order of adding and not that of the text, so that
// one comparison covers content, order and count.
std::vector<std::string> listed() {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < Mark_Count(); ++i)
        out.push_back(ascii(MarkName(Mark_Entry(i)->name)));
    return out;
}

class BookmarksTest : public ModelTest {
};

// Up to 13 characters a fill character is appended; from 14 on it replaces the last character, so
// "ABCDEFGHIJKLMN" stays 14 long. Further clashes spread the fill leftward: with the full name,
// the one ending in "N*" and the one ending in "M**" all taken, "ABCDEFGHIJKL***" is the next free
// one.
TEST_F(BookmarksTest, ARepeatedNameTakesFillCharactersAndAFullOneEndsInOne) {
    struct Case {
        std::vector<std::string> taken;
        std::string name;
        std::string unique;
    };
    const Case cases[] = {
        {{}, "A", "A"},
        {{"A"}, "A", "A*"},
        {{"A", "A*"}, "A", "A**"},
        {{"ABCDEFGHIJKLM"}, "ABCDEFGHIJKLM", "ABCDEFGHIJKLM*"},
        {{"ABCDEFGHIJKLMNO"}, "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN*"},
        {{"ABCDEFGHIJKLMN"}, "ABCDEFGHIJKLMN", "ABCDEFGHIJKLM*"},
        {{"ABCDEFGHIJKLM**", "ABCDEFGHIJKLMN*", "ABCDEFGHIJKLMNO"},
         "ABCDEFGHIJKLMNO",
         "ABCDEFGHIJKL***"},
    };
    for (const Case& c : cases) {
        // The list is global, so a name left from the row before would change what counts as
        // taken.
        PArr_SetCount(Mark_List(), 0);
        for (const std::string& t : c.taken) {
            BookmarkData d = controlNamed(t, kMarkPosition);
            // Adding makes names unique by itself, but the taken names within a row all differ, so
            // they are listed exactly as written.
            ASSERT_EQ(Mark_AddToList(&d), 1);
        }
        MarkName n = name(c.name);
        // The answer is 1 whether or not the name had to change; the result is written back into
        // n.
        ASSERT_EQ(Mark_UniqueName(&n), 1) << c.name;
        EXPECT_EQ(ascii(n), c.unique) << c.name;
    }
}

TEST_F(BookmarksTest, TheUniqueNameSearchStopsAtItsFloorWithoutControlCodes) {
    // Every name the search makes is taken in turn, until it gives up.
    BookmarkData first = controlNamed("ABCDEFGHIJKLMNO", kMarkPosition);
    ASSERT_EQ(Mark_AddToList(&first), 1);
    // The first name is in the set from the start, so a search that came round to it again would
    // count as a repeat.
    std::set<std::string> seen{ascii(MarkName(first.name))};
    int added = 0;
    for (; added < kMarkListMax; ++added) {
        BookmarkData d = controlNamed("ABCDEFGHIJKLMNO", kMarkPosition);
        if (Mark_AddToList(&d) == 0) break;
        // Mark_AddToList writes the name it chose back into the record it was given, so d.name
        // shows what the search made.
        const std::string made = ascii(MarkName(d.name));
        EXPECT_EQ(made.size(), 15u);
        // '!' comes right after the space in ASCII, so a blank fails here as well as a control
        // code.
        for (const char ch : made) EXPECT_GE(ch, '!') << made;
        EXPECT_TRUE(seen.insert(made).second) << made;
    }
    // The loop was left by its break, on a refusal, and not by running into its bound.
    EXPECT_LT(added, kMarkListMax);
    EXPECT_EQ(test::drainErrorCodes().size(), 1u);
    // The refused name leaves no entry behind: the list holds the first name and those counted in
    // added.
    EXPECT_EQ(Mark_Count(), added + 1);
}

TEST_F(BookmarksTest, ControlsEnteringTheTextJoinTheListUnderUniqueNames) {
    BookmarkData a1 = controlNamed("A", kMarkPosition);
    BookmarkData a2 = controlNamed("A", kMarkPosition);
    BookmarkData a3 = controlNamed("A", kMarkPosition);
    for (BookmarkData* d : {&a1, &a2, &a3}) ASSERT_EQ(Mark_AddToList(d), 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"A", "A*", "A**"}));
    // The caller's record is renamed along with the entry. Without that, a control in the text and
    // its list entry would go by different names.
    EXPECT_EQ(ascii(MarkName(a3.name)), "A**");

    // A block's start is listed as it is; its end, meeting a duplicate,
    // renames the newest entry and the start with it.
    PArr_SetCount(Mark_List(), 0);
    BookmarkData old = controlNamed("B", kMarkPosition);
    ASSERT_EQ(Mark_AddToList(&old), 1);
    // The start sits in a real control in the text, so that the rename set off by its end can be
    // read back from there.
    HChar* start = insertControl(body(), 0, kCtrlBookmark);
    auto* startData = Ctrl_DataAs<BookmarkData>(start);
    *startData = controlNamed("B", kMarkBlockStart);
    // For the moment the list holds "B" twice; the clash is settled when the end arrives.
    ASSERT_EQ(Mark_AddToList(startData), 1);
    BookmarkData end = controlNamed("B", kMarkBlockEnd);
    ASSERT_EQ(Mark_AddToList(&end), 1);
    // Three records were added since the list was emptied, yet two entries stand: a block's end
    // gets no entry of its own.
    EXPECT_EQ(listed(), (std::vector<std::string>{"B", "B*"}));
    EXPECT_EQ(ascii(MarkName(end.name)), "B*");
    EXPECT_EQ(ascii(MarkName(startData->name)), "B*");

    // A name longer than a name may be, as a file may hold it, is cut.
    BookmarkData longName;
    // The array is filled to its last unit, so no zero ends the name and the cut has to come from
    // the length limit.
    std::fill(std::begin(longName.name), std::end(longName.name), HChar{'x'});
    ASSERT_EQ(Mark_AddToList(&longName), 1);
    EXPECT_EQ(listed().back(), std::string(15, 'x'));
}

TEST_F(BookmarksTest, APositionBookmarkIsInsertedFoundAndDeleted) {
    setBody({"hello world", "second"});
    g_modelEditing->setCaret(body(), 6);
    ASSERT_EQ(Mark_InsertNamed(name("here"), false), 1);
    EXPECT_EQ(test::textOf(body()), "hello {6}world");
    EXPECT_EQ(listed(), (std::vector<std::string>{"here"}));
    // Taken names and a full list are refused.
    EXPECT_EQ(Mark_InsertNamed(name("here"), false), 0);

    g_modelEditing->setCaret(nth(1), 2);
    ASSERT_EQ(Mark_GotoName(name("here")), 1);
    EXPECT_EQ(g_caret->para, body());
    // The control begins at 6 and takes four units, so the jump lands at 10, on the "w" behind it.
    EXPECT_EQ(g_caret->index, 10);
    EXPECT_EQ(Mark_GotoName(name("nowhere")), 0);
    // The refused insertion and the failed jump leave one error code between them.
    EXPECT_EQ(test::drainErrorCodes().size(), 1u);

    // The caret on the control names it.
    g_modelEditing->setCaret(body(), 6);
    EXPECT_EQ(Mark_IndexAtCaret(), 0);

    ASSERT_EQ(Mark_Rename(0, name("there")), 1);
    // A rename has to reach the control in the text as well as the list entry, so the name is read
    // from the control here.
    EXPECT_EQ(ascii(MarkName(Ctrl_DataAs<BookmarkData>(Para_Text(body()) + 6)->name)), "there");
    // The caret waits in the other paragraph, which shows that deleting by name does not depend on
    // the caret and leaves it where it was.
    g_modelEditing->setCaret(nth(1), 3);
    ASSERT_EQ(Mark_Delete(name("there"), -1), 1);
    EXPECT_EQ(test::textOf(body()), "hello world");
    EXPECT_EQ(Mark_Count(), 0);
    EXPECT_EQ(g_caret->para, nth(1));
    EXPECT_EQ(g_caret->index, 3);
}

TEST_F(BookmarksTest, ABlockBookmarkMarksTheBlockAndGoesWhole) {
    setBody({"one two three"});
    selectBlock(body(), 4, body(), 7);
    ASSERT_EQ(Mark_InsertNamed(name("two"), true), 1);
    EXPECT_EQ(test::textOf(body()), "one {6}two{6} three");
    EXPECT_EQ(g_block->mode, kBlockNone);
    // The two controls of a block share one entry, which carries the kind of the start.
    ASSERT_EQ(Mark_Count(), 1);
    EXPECT_EQ(Mark_Entry(0)->kind, kMarkBlockStart);

    g_modelEditing->setCaret(body(), 0);
    ASSERT_EQ(Mark_GotoName(name("two")), 1);
    EXPECT_EQ(g_block->mode, kBlockLinear);
    // The start control takes units 4 to 7, "two" 8 to 10, and the end control begins at 11, so
    // the block covers just the text between the halves.
    EXPECT_EQ(g_block->start.index, 8);
    EXPECT_EQ(g_block->end.index, 11);
    g_block->mode = kBlockNone;

    // Deleting the end alone takes the start with it.
    g_deleteToUndelete = 1;
    g_modelEditing->setCaret(body(), 11);
    // The four units from 11 are exactly the end control; the start at 4 is not in the range
    // given.
    ASSERT_EQ(Text_DeleteAtCaret(4, 1, Reflow::kYes, AnchorMode::kOff), 1);
    EXPECT_EQ(test::textOf(body()), "one two three");
    EXPECT_EQ(Mark_Count(), 0);
}

TEST_F(BookmarksTest, CutTextKeepsTheHalfWhoseOtherHalfStays) {
    struct Case {
        const char* what;
        std::int32_t from, to;  // the cut, in "one {6}two{6} three four"
        const char* left;
        std::vector<std::string> list;
    };
    // Units of the text being cut: the start control at 4 to 7, "two" at 8 to 10, the end control
    // at 11 to 14. A cut from 0 to 9 thus takes the start and "t", one from 9 to 20 takes "wo",
    // the end and " thre", and one from 2 to 20 takes both halves.
    const Case cases[] = {
        // Only the start: it stays at the cut point, the end where it was.
        {"start", 0, 9, "{6}wo{6} three four", {"two"}},
        // Only the end: it comes back at the cut point.
        {"end", 9, 20, "one {6}t{6}e four", {"two"}},
        // The whole bookmark leaves, and its name the list.
        {"whole", 2, 20, "one four", {}},
    };
    for (const Case& c : cases) {
        setBody({"one two three four"});
        // "two" may still be listed from the case before, and a taken name is refused on
        // insertion.
        PArr_SetCount(Mark_List(), 0);
        selectBlock(body(), 4, body(), 7);
        ASSERT_EQ(Mark_InsertNamed(name("two"), true), 1);
        ASSERT_EQ(test::textOf(body()), "one {6}two{6} three four");
        selectBlock(body(), c.from, body(), c.to);
        ASSERT_EQ(Scrap_CutCopyBlock(kScrapCut | kScrapEmptyFirst, 0), 1) << c.what;
        EXPECT_EQ(test::textOf(body()), c.left) << c.what;
        EXPECT_EQ(listed(), c.list) << c.what;
        if (c.list.empty()) continue;
        // The bookmark is whole: going there makes a block between its halves.
        g_modelEditing->setCaret(body(), 0);
        ASSERT_EQ(Mark_GotoName(name("two")), 1) << c.what;
        EXPECT_EQ(g_block->mode, kBlockLinear) << c.what;
        g_block->mode = kBlockNone;
    }
}

// Copied text leaves its bookmarks behind, in cells and notes too: a paste
// of it brings no second bookmark of a name (nor a renamed one).
TEST_F(BookmarksTest, CopiedTextLeavesItsBookmarksBehind) {
    setBody({"one two", "three"});
    g_modelEditing->setCaret(body(), 4);
    ASSERT_EQ(Mark_InsertNamed(name("two"), false), 1);
    HChar* note = insertControl(nth(1), 0, kCtrlFootnote);
    Paragraph* noteText = Ctrl_DataAs<NoteBlock>(note)->text;
    g_modelEditing->setCaret(body(), 0);
    ASSERT_EQ(Mark_InsertNamed(name("first"), false), 1);
    // A bookmark inside the note's text.
    const BookmarkData inNote = controlNamed("noted", kMarkPosition);
    HChar* unit = insertControl(noteText, 0, kCtrlBookmark);
    *Ctrl_DataAs<BookmarkData>(unit) = inNote;
    // The control's own record is passed in, not the local copy, so a name changed on adding would
    // show in the note's text.
    ASSERT_EQ(Mark_AddToList(Ctrl_DataAs<BookmarkData>(unit)), 1);
    // "first" stands before "two" in the text but was added after it.
    ASSERT_EQ(listed(), (std::vector<std::string>{"two", "first", "noted"}));
    selectBlock(body(), 0, nth(1), nth(1)->length - 1);
    ASSERT_EQ(Scrap_CutCopyBlock(kScrapCopy | kScrapEmptyFirst, 0), 1);
    g_block->mode = kBlockNone;
    g_modelEditing->setCaret(nth(1), nth(1)->length - 1);
    ASSERT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"two", "first", "noted"}));
    std::int32_t controls = 0;
    Doc_ForEachParagraphDeep(body(), [&](Paragraph* p) {
        const HChar* text = Para_Text(p);
        // Steps over whole controls, so that a unit inside one that happens to equal the bookmark
        // code is not counted.
        for (std::int32_t i = 0; i < p->length - 1; i += Ctrl_UnitLength(text[i]))
            if (text[i] == kCtrlBookmark) ++controls;
        return 1;
    });
    // The three originals, the one in the note among them. The walk also goes through the pasted
    // text and its note, so a bookmark carried along would raise the count.
    EXPECT_EQ(controls, 3);
}

TEST_F(BookmarksTest, DeletedTextKeepsTheHalfWhoseOtherHalfStays) {
    setBody({"one two three"});
    selectBlock(body(), 4, body(), 7);
    ASSERT_EQ(Mark_InsertNamed(name("two"), true), 1);
    g_deleteToUndelete = 1;
    // "two{6} t" goes; the end comes back where it was.
    g_modelEditing->setCaret(body(), 8);
    // Nine units from 8: three of "two", four of the end control, two of " t".
    ASSERT_EQ(Text_DeleteAtCaret(9, 1, Reflow::kYes, AnchorMode::kOff), 1);
    EXPECT_EQ(test::textOf(body()), "one {6}{6}hree");
    EXPECT_EQ(listed(), (std::vector<std::string>{"two"}));
    // The deletion began at 8 and the end control put back there takes four units, so the caret
    // comes to stand behind it.
    EXPECT_EQ(g_caret->index, 12);
    // The deleted text kept for undeleting holds no half.
    EXPECT_EQ(test::textOf(g_docExtra->undelete[0].ring->next), "two t");
    g_deleteToUndelete = 0;
}

TEST_F(BookmarksTest, PredefinedBookmarksMoveAndTheListHasRoomForOnly1024) {
    setBody({"abcdef"});
    g_modelEditing->setCaret(body(), 1);
    ASSERT_EQ(Mark_InsertPredefined(2), 1);
    // The control from the first call takes units 1 to 4, so 7 is the place before "d". The second
    // call takes the old control away, which moves that place to 3.
    g_modelEditing->setCaret(body(), 7);
    ASSERT_EQ(Mark_InsertPredefined(2), 1);
    EXPECT_EQ(test::textOf(body()), "abc{6}def");
    ASSERT_EQ(Mark_Count(), 1);
    EXPECT_EQ(MarkName(Mark_Entry(0)->name), Mark_PredefinedName(2));
    EXPECT_FALSE(Mark_PredefinedName(1) == Mark_PredefinedName(2));
    EXPECT_TRUE(Mark_IsEmptyName(Mark_DocStartName()));

    for (int i = Mark_Count(); i < kMarkListMax; ++i) {
        // The numbers keep these names distinct, so the list fills without the search for a unique
        // name.
        BookmarkData d = controlNamed("n" + std::to_string(i), kMarkPosition);
        ASSERT_EQ(Mark_AddToList(&d), 1);
    }
    EXPECT_EQ(Mark_InsertNamed(name("one more"), false), 0);
    // The refusal leaves no control in the text without an entry.
    EXPECT_EQ(test::textOf(body()), "abc{6}def");
}

TEST_F(BookmarksTest, TheDialogOperationsAnswerAsTheDialogExpects) {
    setBody({"Chapter one begins"});
    g_modelEditing->setCaret(body(), 0);
    MarkName n;
    int block = -1;
    ASSERT_EQ(Mark_DialogOp(MarkOp::kName, -1, &n, &block), 1);
    // Index -1 asks for a suggestion from the text at the caret, cut to the 15 characters a name
    // may have.
    EXPECT_EQ(ascii(n), "Chapter one beg");
    n = name("c1");
    ASSERT_EQ(Mark_DialogOp(MarkOp::kInsert, 0, &n, &block), 1);
    n = name("c1");
    // A taken name answers -1 and is replaced in n by a free one to offer; nothing is inserted, as
    // the count below shows.
    EXPECT_EQ(Mark_DialogOp(MarkOp::kInsert, 1, &n, &block), -1);
    EXPECT_EQ(ascii(n), "c1*");
    EXPECT_EQ(Mark_DialogOp(MarkOp::kCount, 0, &n, &block), 1);
    n = name("c1");
    EXPECT_EQ(Mark_DialogOp(MarkOp::kRename, 0, &n, &block), -1);
    n = name("c2");
    EXPECT_EQ(Mark_DialogOp(MarkOp::kRename, 0, &n, &block), 1);
    ASSERT_EQ(Mark_DialogOp(MarkOp::kName, 0, &n, &block), 1);
    EXPECT_EQ(ascii(n), "c2");
    EXPECT_EQ(block, 0);
    EXPECT_EQ(Mark_DialogOp(MarkOp::kDelete, 0, &n, &block), 1);
    EXPECT_EQ(Mark_Count(), 0);
    EXPECT_EQ(test::textOf(body()), "Chapter one begins");
}

// A suggested name takes the texts a date code and an outline number show,
// as a cross-reference target's does; other controls give nothing.
TEST_F(BookmarksTest, ASuggestedNameTakesTheTextsOfDateCodesAndOutlineNumbers) {
    setBody({"a bc"});
    HChar* date = insertControl(body(), 1, kCtrlDateCode);
    const HString shown = Num_DateCodeText(date);
    // An empty date text would let the test pass even if the date code were skipped.
    ASSERT_FALSE(shown.empty());
    // The tab stands ahead of the text to show that it adds nothing to the name. The date text was
    // fetched before this insertion, which shifts the units behind it.
    insertControl(body(), 0, kCtrlTab);
    g_modelEditing->setCaret(body(), 0);
    const HString expected = (u"a" + shown + u" bc").substr(0, kMarkNameMax);
    MarkName n;
    ASSERT_EQ(Mark_DialogOp(MarkOp::kName, -1, &n, nullptr), 1);
    EXPECT_EQ(n.text(), expected);
    // A target's name holds up to 36 bytes of whole characters.
    HString target = (u"a" + shown + u" bc").substr(0, kXrefNameMax);
    while (Code_HStrToUtf8(target).size() > kXrefNameMax) target.pop_back();
    EXPECT_EQ(Xref_SuggestName(), Code_HStrToUtf8(target));
}

TEST_F(BookmarksTest, TheExtraRecordHoldsTheListAndReadsBackWholeRecordsOnly) {
    setBody({"ab"});
    g_modelEditing->setCaret(body(), 1);
    ASSERT_EQ(Mark_InsertNamed(name("x"), false), 1);
    selectBlock(body(), 0, body(), 1);
    ASSERT_EQ(Mark_InsertNamed(name("y"), true), 1);
    // Four header bytes and two records: the block bookmark has two controls but is written as one
    // record.
    EXPECT_TRUE(Mark_ExtraRecord(nullptr, nullptr).size() == 4u + 2 * kMarkRecordBytes);
    const std::vector<std::uint8_t> all = Mark_ExtraRecord(nullptr, nullptr);
    EXPECT_EQ(all[0], kMarkExtraId);
    // Bytes 2 and 3 hold the length of the records, low byte first, without the four header bytes.
    EXPECT_EQ(all[2] | (all[3] << 8), 2 * kMarkRecordBytes);
    // The controls of a range give the same records.
    EXPECT_EQ(Mark_ExtraRecord(body(), body()).size(), all.size());

    std::vector<std::uint8_t> data(all.begin() + 4, all.end());
    // One byte short of a full record, so the reader has to drop the tail instead of making a
    // third entry of it.
    data.resize(data.size() + kMarkRecordBytes - 1, 0xFF);  // a cut record
    const std::vector<MarkEntry> read = Mark_EntriesFromRecords(data);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(ascii(MarkName(read[0].name)), "x");
    // The records follow the list: "x" comes first although the block of "y" begins before it in
    // the text.
    EXPECT_EQ(ascii(MarkName(read[1].name)), "y");
    EXPECT_EQ(read[1].kind, kMarkBlockStart);

    PArr_SetCount(Mark_List(), 0);
    // With no bookmarks there is no record at all, not a header with length zero.
    EXPECT_TRUE(Mark_ExtraRecord(nullptr, nullptr).empty());
}

}  // namespace
