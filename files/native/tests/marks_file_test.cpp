// Bookmarks and cross-reference targets in a native document: their
// records in the extra block, and the lists rebuilt from the controls when
// the document is read again.
#include "files/native/tests/native_fixture.h"

#include "files/native/info_block.h"
#include "layout/edit/caret.h"
#include "model/marks/bookmarks.h"
#include "model/marks/xrefs.h"

namespace test {
namespace {

// Widens each char to one unit, which names the text correctly only while it is ASCII; UTF-8 would
// come out as one unit per byte.
MarkName mark(std::string_view ascii) {
    return MarkName(HString(ascii.begin(), ascii.end()));
}

// The reverse of mark(): each unit is narrowed to a char, so a name outside ASCII would be garbled
// rather than refused.
std::string ascii(const MarkName& n) {
    const HString t = n.text();
    return std::string(t.begin(), t.end());
}

class MarksFileTest : public NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        DocFile_SaveOptions().compress = false;
    }
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value;
    // after a failed save the test still goes on.
    std::string save(const std::string& leaf) {
        const std::string path = file(leaf);
        EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        return TestHome::read(path);
    }
    // Starts from a fresh document, so the marks found afterwards come from the file. A failed
    // ASSERT ends this helper only, not the test that called it.
    void open(const std::string& leaf) {
        freshDocument();
        ASSERT_EQ(DocFile_Open(file(leaf), "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    }
    // The name and kind go both into the control and into the target list, and must agree. A name
    // too long for the control's field is cut there but not in the list.
    void addTarget(Paragraph* p, std::int32_t at, const char* name, std::int16_t what) {
        auto* x = Ctrl_DataAs<XrefData>(insertControl(p, at, kCtrlReference));
        std::snprintf(x->name, sizeof x->name, "%s", name);
        x->what = what;
        ASSERT_EQ(Xref_AddTarget(name, what), 1);
    }
};

TEST_F(MarksFileTest, TheListsAreWrittenInTheExtraBlockAndRebuiltOnReading) {
    setBody({"ab cd", "ef"});
    Caret_DoSetPos(body(), 1);
    ASSERT_EQ(Mark_InsertNamed(mark("here"), false), 1);
    selectBlock(nth(1), 0, nth(1), 2);
    ASSERT_EQ(Mark_InsertNamed(mark("block"), true), 1);
    addTarget(body(), 0, "fig", kXrefPicture);

    const std::string bytes = save("m.jwd");
    const std::size_t at = kAfterInfoBlock + kSummaryBytes;
    // {1, 2 x 38} then {2, 43}.
    EXPECT_EQ(bytes.substr(at, 4), std::string("\x01\x00\x4c\x00", 4));
    EXPECT_EQ(bytes.substr(at + 4, 8), std::string("h\0e\0r\0e\0", 8));
    // Past the four-byte head, whose second number is 0x4c = 76 bytes, and the two bookmark
    // records it counts.
    const std::size_t targets = at + 4 + 2 * kMarkRecordBytes;
    EXPECT_EQ(bytes.substr(targets, 4), std::string("\x02\x00\x2b\x00", 4));
    // Target names take one byte a character, unlike the two-byte units of the bookmark names
    // above.
    EXPECT_EQ(bytes.substr(targets + 4, 4), std::string("fig\0", 4));

    open("m.jwd");
    ASSERT_EQ(Mark_Count(), 2);
    EXPECT_EQ(ascii(MarkName(Mark_Entry(0)->name)), "here");
    EXPECT_EQ(ascii(MarkName(Mark_Entry(1)->name)), "block");
    EXPECT_EQ(Mark_Entry(1)->kind, kMarkBlockStart);
    ASSERT_EQ(Xref_Count(), 1);
    EXPECT_EQ(Xref_Target(0).name, "fig");
    EXPECT_EQ(Xref_Target(0).what, kXrefPicture);
    // The block bookmark is whole again: going there makes the block.
    ASSERT_EQ(Mark_GotoName(mark("block")), 1);
    EXPECT_EQ(g_block->mode, kBlockLinear);
}

TEST_F(MarksFileTest, BookmarksOfOneNameInAFileAreTakenUnderUniqueNames) {
    setBody({"abc"});
    for (const std::int32_t at : {0, 1, 2}) {
        // The positions are 0, 5 and 10, each behind the controls already put in, so those stay
        // where they are.
        auto* m = Ctrl_DataAs<BookmarkData>(insertControl(body(), at * 5, kCtrlBookmark));
        m->name[0] = 'A';
    }
    save("dup.jwd");
    open("dup.jwd");
    ASSERT_EQ(Mark_Count(), 3);
    EXPECT_EQ(ascii(MarkName(Mark_Entry(0)->name)), "A");
    // One star is added for each clash: the third "A" meets both "A" and "A*" and becomes "A**".
    EXPECT_EQ(ascii(MarkName(Mark_Entry(1)->name)), "A*");
    EXPECT_EQ(ascii(MarkName(Mark_Entry(2)->name)), "A**");
    // The controls carry the names the list gave them.
    Paragraph* p = body();
    EXPECT_EQ(ascii(MarkName(Ctrl_DataAs<BookmarkData>(Para_Text(p) + 5)->name)), "A*");
}

}  // namespace
}  // namespace test
