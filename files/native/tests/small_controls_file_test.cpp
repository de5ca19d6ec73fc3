// The small controls the editing commands make, and the texts of headers
// and hidden comments, come back from a saved document as they were.
#include "files/native/tests/native_fixture.h"

#include "layout/edit/caret.h"
#include "model/objects/small_controls.h"

namespace test {
namespace {

// Builds a one-paragraph document with small controls, a page header and a hidden comment, saves
// it, opens it again and compares the two. The put helper hands over a ready record, while
// innerText inserts a control at a given unit and fills the paragraph that control owns. The
// comparison works on text descriptions of the body, one taken before the save and one after the
// load, because a fresh document takes the first one's place in between.
class SmallControlsFileTest : public NativeTest {
  protected:
    void put(const HChar* record, std::int32_t units) {
        ASSERT_EQ(Ctrl_PutRecord(1, record, units), 1) << L20_GetErrorStr();
    }
    void innerText(std::int32_t at, int code, const std::string& text) {
        HChar* unit = insertControl(body(), at, code);
        Paragraph** own = Ctrl_OwnText(unit);
        ASSERT_TRUE(own && *own);
        fill(*own, text);
    }
};

TEST_F(SmallControlsFileTest, EverySmallControlComesBackFromTheFile) {
    setBody({"abcdefgh"});
    Caret_DoSetPos(body(), 8);
    put(Ctrl_NewNumRecord(kNewNumEquation, 12).data(), kNewNumUnits);
    put(Ctrl_PageNumPosRecord(7, 1, 1).data(), kPageNumUnits);
    put(Ctrl_PageNumCtrlRecord(kPageNumHide, kHideHeader | kHideBorder).data(), kPageNumUnits);
    CtrlRecord<kMergeUnits> merge;
    ASSERT_EQ(Ctrl_MergeRecord(u"address", &merge), 1);
    put(merge.data(), kMergeUnits);
    CtrlRecord<kComposeUnits> compose;
    ASSERT_EQ(Ctrl_ComposeRecord(u"O/", &compose), 1);
    put(compose.data(), kComposeUnits);
    ASSERT_EQ(Ctrl_InsertTocMark(2), 1);
    put(Ctrl_IndexMarkRecord(u"first key", u"second").data(), kIndexMarkUnits);
    innerText(2, kCtrlHeadFoot, "page head");
    // The header at unit 2 fills units 2 to 5 and leaves c at 6, so unit 7 puts the comment
    // between c and d, as the expected text at the end shows.
    innerText(7, kCtrlHiddenComment, "a remark");
    auto* hf = Ctrl_DataAs<HeadFootBlock>(Para_Text(body()) + 2);
    ASSERT_NE(hf, nullptr);
    hf->kind = 1;
    hf->scope = 2;
    std::string before;
    describeRing(before, body(), 0);

    ASSERT_EQ(DocFile_SaveByTag(file("small.jwd"), "JWD", Overwrite::kNoQuestion, 0), 1)
        << L20_GetErrorStr();
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("small.jwd"), "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    std::string after;
    describeRing(after, body(), 0);
    EXPECT_EQ(firstDifference(after, before), "");
    EXPECT_EQ(textOf(body()), "ab{16}c{15}defgh{19}{20}{21}{22}{23}{25}{26}");
}

}  // namespace
}  // namespace test
