// Cross references: the targets' list, the passes that bring every
// reference its target's values, the error of a chain that does not
// settle, the documents saved, and the loop in a chain of linked files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "model/marks/bookmarks.h"
#include "model/marks/xref_generate.h"
#include "model/marks/xrefs.h"
#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"

namespace {

using test::ModelTest;

// Narrows each unit to one char, which keeps the value only below 128. That is enough for the
// texts compared here: digits, "?", ", " and plain letters.
std::string ascii(const HString& t) {
    return std::string(t.begin(), t.end());
}

// Every paragraph is a page of its own, numbered from 1.
class PagePerParagraph : public XrefChain {
  public:
    // The paragraph's number counts from 0, so nth(2) is on page 3; the position inside the
    // paragraph makes no difference.
    std::int32_t pageOf(Paragraph* para, std::int32_t) override { return para->number + 1; }
    // Returning false lets the passes go on. The last pass number stays in `passes` after
    // Xref_Generate returns, which is how the tests count passes.
    bool progress(int pass, int, int) override {
        passes = pass;
        return false;
    }
    int passes = 0;
};

class XrefsTest : public ModelTest {
  protected:
    // Role 0 makes a target and role 1 a reference to the target of that name. The returned
    // pointer is the control's own data, so a test can read the text that Xref_Generate writes
    // there.
    XrefData* put(Paragraph* p, std::int32_t at, std::uint8_t role, const char* name,
                  std::int16_t what) {
        auto* x = Ctrl_DataAs<XrefData>(insertControl(p, at, kCtrlReference));
        x->role = role;
        std::snprintf(x->name, sizeof x->name, "%s", name);
        x->what = what;
        // Only a target enters the list, and it does so through this separate call; a reference is
        // never registered.
        if (role == 0) Xref_AddTarget(name, what);
        return x;
    }
};

TEST_F(XrefsTest, TheTargetListKeepsOneEntryANameAndLosesItWithItsControl) {
    setBody({"ab"});
    put(body(), 1, 0, "fig", kXrefPicture);
    // Adding a name that is already listed succeeds but changes nothing: the count stays 1 and the
    // first kind, the picture, is kept. Names are compared with case, so "Fig" is not found below.
    EXPECT_EQ(Xref_AddTarget("fig", kXrefTable), 1);
    ASSERT_EQ(Xref_Count(), 1);
    EXPECT_EQ(Xref_Target(0).what, kXrefPicture);
    EXPECT_EQ(Xref_FindTarget("Fig"), -1);
    // A name of 40 characters is accepted and cut to kXrefNameMax, so the list now has two
    // entries.
    EXPECT_EQ(Xref_AddTarget(std::string(40, 'n'), 0), 1);
    EXPECT_EQ(Xref_Target(1).name.size(), kXrefNameMax);
    const std::vector<std::uint8_t> record = Xref_ExtraRecord(nullptr, nullptr);
    ASSERT_EQ(record.size(), 4u + 2 * kXrefListRecordBytes);
    // Drops the 4 bytes in front of the entries and the very last byte, which leaves the second
    // entry one byte short. The reader must skip such an entry and not read past the data.
    const std::vector<std::uint8_t> data(record.begin() + 4, record.end() - 1);
    ASSERT_EQ(Xref_TargetsFromRecords(data).size(), 1u);  // the cut one is left out
    // Deleting the control takes its entry.
    ASSERT_EQ(Ctrl_DeleteAt(body(), 1, 0, AnchorMode::kOff), 1);
    EXPECT_EQ(Xref_FindTarget("fig"), -1);
}

TEST_F(XrefsTest, AReferenceBeforeItsTargetGetsItsNumberInTheSecondPass) {
    setBody({"see ", "a", "b"});
    // The reference stands in the first paragraph and its target in the third, so the first pass
    // reaches the reference before it has seen the target's page.
    XrefData* ref = put(body(), 4, 1, "fig", kXrefPage);
    put(nth(2), 1, 0, "fig", kXrefPage);
    PagePerParagraph chain;
    ASSERT_EQ(Xref_Generate(chain), 1);
    EXPECT_EQ(ascii(ref->text), "3");
    EXPECT_EQ(ref->textSize, 32);
    // Pass 1 saw "?", pass 2 the number, pass 3 nothing new.
    EXPECT_EQ(chain.passes, 3);
}

// A reference whose new text is as long as the old one but not as wide
// ("?" becomes "1") has its paragraph laid out again; one whose width
// stays has not.
TEST_F(XrefsTest, AReferenceWhoseWidthChangesIsLaidOutAgain) {
    // Makes "?" 9 wide and other characters 7. Going from "?" to "2" then changes the width at
    // equal length, while going from "3" to "2" changes neither.
    struct MeasuredReferences : test::OneLineLayout {
        std::int32_t charWidth(Paragraph* para, std::int32_t index) override {
            const HChar* unit = Para_Text(para) + index;
            if (unit[0] != kCtrlReference) return test::testWidth(para, index);
            std::int32_t width = 0;
            for (const HChar c : Ctrl_DataAs<XrefData>(unit)->text) width += c == u'?' ? 9 : 7;
            return width;
        }
    } layout;
    struct Reflows : PagePerParagraph {
        // Collects the bits of each call with OR, so the checks don't depend on how many passes
        // ask for layout or in which one.
        void relayout(std::uint32_t bits) override { all |= bits; }
        std::uint32_t all = 0;
    };
    g_modelLayout.install(&layout);
    setBody({"a", "b", "see "});
    put(nth(1), 1, 0, "fig", kXrefPage);
    XrefData* ref = put(nth(2), 4, 1, "fig", kXrefPage);
    ref->text = u"?";
    Reflows chain;
    ASSERT_EQ(Xref_Generate(chain), 1);
    EXPECT_EQ(ascii(ref->text), "2");
    // Either bit will do: the test asks that the paragraph is laid out again, not by which of the
    // two ways.
    EXPECT_NE(chain.all & (kXrefReflow | kXrefRelayout), 0u);
    // From "3" to "2": as wide as before, nothing to lay out.
    ref->text = u"3";
    // A fresh chain starts with no bits set; the first one still holds those of the run above.
    Reflows again;
    ASSERT_EQ(Xref_Generate(again), 1);
    EXPECT_EQ(ascii(ref->text), "2");
    EXPECT_EQ(again.all & (kXrefReflow | kXrefRelayout), 0u);
    // `layout` is a local object, so the fixture's layout has to be back in place before it goes
    // out of scope.
    g_modelLayout.install(&links_.layout);
}

// A bookmark is a page target of its name, offered among the targets; a
// named target of the same name comes first, in the list and in the text.
TEST_F(XrefsTest, AReferenceToABookmarkShowsItsPageAndANamedTargetComesFirst) {
    setBody({"see ", "a", "b", "c"});
    XrefData* toMark = put(body(), 4, 1, "mark2", kXrefPage);
    XrefData* toBoth = put(body(), 4, 1, "both", kXrefPage);
    auto bookmark = [&](Paragraph* p, const char* name) {
        auto* mark = Ctrl_DataAs<BookmarkData>(insertControl(p, 0, kCtrlBookmark));
        const MarkName units(HString(name, name + std::strlen(name)));
        std::copy(std::begin(units.units), std::end(units.units), mark->name);
    };
    bookmark(nth(2), "mark2");
    bookmark(nth(1), "both");
    // The bookmark "both" is on page 2 and this target on page 4, so the expected "4" shows which
    // of the two was used.
    put(nth(3), 0, 0, "both", kXrefPage);
    PagePerParagraph chain;
    ASSERT_EQ(Xref_Generate(chain), 1);
    EXPECT_EQ(ascii(toMark->text), "3");
    EXPECT_EQ(ascii(toBoth->text), "4");
    std::vector<XrefTarget> listed{{"both", kXrefPage}};
    std::vector<MarkEntry> marks(3);
    // Of the three marks, "both" is in the list already, "mark2" is new, and the last, of thirteen
    // syllables, is too long. The list therefore grows from one entry to two.
    for (std::size_t i = 0; const char* name : {"both", "mark2", "일이삼사오육칠팔구십일이삼"}) {
        // The third name is UTF-8 and needs a real conversion; the other two are ASCII and can be
        // widened char by char.
        const MarkName units(i == 2 ? Code_Utf8ToHStr(name) : HString(name, name + std::strlen(name)));
        std::copy(std::begin(units.units), std::end(units.units), marks[i++].name);
    }
    Xref_AddBookmarkTargets(&listed, marks);
    ASSERT_EQ(listed.size(), 2u) << "too long a name for a reference is left out";
    EXPECT_EQ(listed[1].name, "mark2");
    EXPECT_EQ(listed[1].what, kXrefPage);
}

TEST_F(XrefsTest, TwoTargetsOfOneNameShowBothAndAMissingOneShowsAQuestionMark) {
    setBody({"", "x", "y"});
    put(nth(1), 0, 0, "t", kXrefPage);
    put(nth(2), 0, 0, "t", kXrefPage);
    // The three references all go in at index 0, each pushing the earlier ones to the right. The
    // pointers are read after that, so they must stay valid when units move.
    XrefData* both = put(body(), 0, 1, "t", kXrefPage);
    XrefData* none = put(body(), 0, 1, "nothing", kXrefPage);
    XrefData* note = put(body(), 0, 1, "t", kXrefFootnote);
    PagePerParagraph chain;
    ASSERT_EQ(Xref_Generate(chain), 1);
    EXPECT_EQ(ascii(both->text), "2, 3");
    EXPECT_EQ(ascii(none->text), "?");
    // The name matches both targets, but neither has a footnote number to give, so there is one
    // "?" for each.
    EXPECT_EQ(ascii(note->text), "?, ?");
}

TEST_F(XrefsTest, ADocumentThatNeverSettlesStopsAfterAHundredPassesWithAnError) {
    setBody({"a", "b"});
    put(body(), 0, 1, "t", kXrefPage);
    put(nth(1), 0, 0, "t", kXrefPage);
    class Drifting : public PagePerParagraph {
      public:
        // Answers with a higher page at every call, so no pass can find the values of the pass
        // before and the chain never settles.
        std::int32_t pageOf(Paragraph*, std::int32_t) override { return ++page; }
        std::int32_t page = 0;
    } chain;
    EXPECT_EQ(Xref_Generate(chain), 0);
    EXPECT_EQ(chain.passes, kXrefMaxPasses);
    EXPECT_EQ(L20_GetError(), kErrXrefUnsettled);
    // Takes out the error this test provoked on purpose, so that it does not stay pending.
    test::drainErrorCodes();
}

TEST_F(XrefsTest, CancellingLeavesAnErrorThatSaysSo) {
    setBody({"a"});
    put(body(), 0, 1, "t", kXrefPage);
    class Cancelling : public PagePerParagraph {
      public:
        // Pass 1 goes through and pass 2 is cancelled. The result is 0, as for a chain that does
        // not settle; only the error code tells them apart.
        bool progress(int pass, int, int) override { return pass == 2; }
    } chain;
    EXPECT_EQ(Xref_Generate(chain), 0);
    EXPECT_EQ(L20_GetError(), kErrXrefCancelled);
    test::drainErrorCodes();
}

TEST_F(XrefsTest, OnlyTheOtherDocumentsOfTheChainAreSavedAndARefusalStops) {
    setBody({"a"});
    put(body(), 0, 0, "t", kXrefPage);
    Document* first = g_curDoc;
    Document* second = extraDoc();
    // setBody and put work on the current document, so the second one is made current while it is
    // filled, and the first again before the run.
    Doc_SetCurrent(second);
    setBody({"b"});
    XrefData* ref = put(body(), 0, 1, "t", kXrefPage);
    Doc_SetCurrent(first);
    class TwoDocs : public PagePerParagraph {
      public:
        TwoDocs(Document* a, Document* b) : docs{a, b} {}
        int count() override { return 2; }
        bool enter(int i) override {
            Doc_SetCurrent(docs[i]);
            return true;
        }
        void leave() override { Doc_SetCurrent(docs[0]); }
        bool saveChanged(int i) override {
            // The index is recorded before the answer is given, so a refused save appears in
            // `saved` too.
            saved.push_back(i);
            return allow;
        }
        Document* docs[2];
        std::vector<int> saved;
        bool allow = true;
    } chain(first, second);
    ASSERT_EQ(Xref_Generate(chain), 1);
    EXPECT_EQ(ascii(ref->text), "1");
    // Pass 1 changed the second document; pass 2 found nothing to change.
    EXPECT_EQ(chain.saved, (std::vector<int>{1}));
    EXPECT_EQ(g_curDoc, first);

    // Makes the text stale again; without a changed reference the second document would not be
    // offered for saving and the refusal could not be tested.
    ref->text = u"old";
    chain.allow = false;
    chain.saved.clear();
    EXPECT_EQ(Xref_Generate(chain), 0);
    EXPECT_EQ(chain.saved, (std::vector<int>{1}));
    EXPECT_EQ(g_curDoc, first);
}

// A linked document without any cross reference that took new first
// numbers from the one before it is saved all the same.
TEST_F(XrefsTest, ARenumberedLinkedDocumentIsSavedThoughNoReferenceChanged) {
    setBody({"a"});
    Document* first = g_curDoc;
    Document* second = extraDoc();
    Doc_SetCurrent(second);
    setBody({"b"});
    Doc_SetCurrent(first);
    class Renumbering : public PagePerParagraph {
      public:
        Renumbering(Document* a, Document* b) : docs{a, b} {}
        int count() override { return 2; }
        bool enter(int i) override {
            Doc_SetCurrent(docs[i]);
            // Remembers which document is current, because renumbered() is asked without an index.
            entered = i;
            return true;
        }
        void leave() override { Doc_SetCurrent(docs[0]); }
        bool renumbered() override { return entered == 1 && renumber; }
        bool saveChanged(int i) override {
            saved.push_back(i);
            return true;
        }
        Document* docs[2];
        int entered = 0;
        bool renumber = false;
        std::vector<int> saved;
    } chain(first, second);
    // With `renumber` off nothing is saved, which shows that the save in the second run comes from
    // the renumbering alone.
    ASSERT_EQ(Xref_Generate(chain), 1);
    EXPECT_TRUE(chain.saved.empty());
    chain.renumber = true;
    ASSERT_EQ(Xref_Generate(chain), 1);
    EXPECT_EQ(chain.saved, (std::vector<int>{1}));
}

TEST_F(XrefsTest, AChainOfLinkedFilesThatComesBackIsALoopWhateverThePathsSpelling) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "jw-xref-chain";
    // The folder "sub" must exist for the path through "sub/.." further down to lead back to
    // a.jwd.
    std::filesystem::create_directories(dir / "sub");
    for (const char* leaf : {"a.jwd", "b.jwd", "c.jwd"}) std::ofstream(dir / leaf) << "x";
    const std::string a = (dir / "a.jwd").string();
    const std::string b = (dir / "b.jwd").string();
    const std::string c = (dir / "c.jwd").string();
    std::map<std::string, std::string> next = {{a, b}, {b, c}, {c, ""}};
    // A path that is not in the map yields an empty string, which ends the chain just as c's entry
    // does.
    const auto nextOf = [&next](const std::string& path) { return next[path]; };
    std::vector<std::string> chain;
    ASSERT_EQ(Xref_LinkedFiles(a, nextOf, &chain), 1);
    // The starting file is not part of the result: from a, only b and c are listed.
    EXPECT_EQ(chain, (std::vector<std::string>{b, c}));

    // c names a again, spelled through another folder.
    next[c] = (dir / "sub" / ".." / "a.jwd").string();
    chain.clear();
    EXPECT_EQ(Xref_LinkedFiles(a, nextOf, &chain), 0);
    const std::vector<std::string> errors = test::drainErrorCodes();
    ASSERT_EQ(errors.size(), 1u);
    // The one error names the file by its first spelling, not by the roundabout path that closed
    // the loop.
    EXPECT_NE(errors[0].find(a), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
