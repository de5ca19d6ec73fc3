// Saving and loading the native forms: every kind of content survives a
// save and a load in each form, through each way of loading.
#include "files/native/tests/native_fixture.h"

#include "files/native/info_block.h"

namespace test {
namespace {

struct FormCase {
    const char* tag;
    Form form;
};

class FormRoundTrip : public NativeTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormRoundTrip, OpenGivesTheSameDocument) {
    const FormCase c = GetParam();
    RichDocument build(*this, c.form);
    const std::string before = describeDocument();
    const std::string path = file("doc.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, c.tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1)
        << std::hex << L20_GetError() << " " << L20_GetErrorStr();
    EXPECT_EQ(firstDifference(describeDocument(), before), "");
    EXPECT_EQ(g_docInfo->saved, 1);
    EXPECT_EQ(CtrlData_LiveCount() > 0, true);
}

TEST_P(FormRoundTrip, InsertAtTheCaretJoinsTheFirstAndLastParagraphs) {
    const FormCase c = GetParam();
    RichDocument build(*this, c.form);
    const std::vector<std::string> inserted = textsOf(body());
    const std::string path = file("ins.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, c.tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    freshDocument();
    setBody({"before after", "tail"});
    Caret_SetPos(body(), 7);
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadInsert), 1) << L20_GetErrorStr();
    std::vector<std::string> expected = inserted;
    expected.front() = "before " + expected.front();
    expected.back() += "after";
    expected.push_back("tail");
    EXPECT_EQ(textsOf(body()), expected);
    EXPECT_EQ(g_docInfo->saved, 0);  // an insert changes the document
    // The inserted paragraphs keep their styles, mapped into the document.
    const Paragraph* second = body()->next;
    ASSERT_GT(g_styles->count, 2);
    EXPECT_STREQ(g_styles->entries[second->style].name, "Style 2");
}

TEST_P(FormRoundTrip, PreviewOfAShortDocumentReadsItWhole) {
    const FormCase c = GetParam();
    RichDocument build(*this, c.form);
    const std::string before = describeDocument();
    const std::string path = file("prev.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, c.tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen | kLoadPreview), 1);
    EXPECT_EQ(firstDifference(describeDocument(), before), "");
}

INSTANTIATE_TEST_SUITE_P(Forms, FormRoundTrip,
                         ::testing::Values(FormCase{"JWD", Form::k300},
                                           FormCase{"JWD21", Form::k210},
                                           FormCase{"JWD20", Form::k200}),
                         [](const auto& p) { return std::string(p.param.tag); });

TEST_F(NativeTest, PreviewOfALongDocumentStopsAfterFourHundredLines) {
    std::vector<std::string> paras(600, "line");
    setBody(paras);
    for (Paragraph* p = body()->next; p != body(); p = p->next) ASSERT_EQ(p->lineCount, 1);
    const std::string path = file("long.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen | kLoadPreview), 1);
    // The paragraph that takes the count past 400 is the last one read.
    EXPECT_EQ(textsOf(body()).size(), 401u);
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1);
    EXPECT_EQ(textsOf(body()).size(), 600u);
}

TEST_F(NativeTest, TwoPointXFormsDropExtendedControlsAndMoveLineStarts) {
    setBody({"abcdef"});
    Paragraph* p = body();
    insertControl(p, 4, kCtrlField);
    insertControl(p, 2, kCtrlBookmark);
    ASSERT_EQ(textOf(p), "ab{6}cd{5}ef");
    ASSERT_TRUE(Para_Realloc(p, 0, 2, WithShapes::kNo, CheckLimit::kNo));
    p->lineCount = 2;
    *Para_GetLine(p, 1) = *Para_GetLine(p, 0);
    Para_GetLine(p, 1)->start = 12;  // "e", after both controls
    for (const char* tag : {"JWD21", "JWD20"}) {
        const std::string path = file(std::string(tag) + ".jwd");
        ASSERT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1);
        Document* keep = g_curDoc;
        freshDocument();
        ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << tag;
        EXPECT_EQ(textsOf(body()), std::vector<std::string>{"abcdef"}) << tag;
        EXPECT_EQ(body()->lineCount, 2) << tag;
        EXPECT_EQ(Para_GetLine(body(), 1)->start, 4) << tag;
        Doc_SetCurrent(keep);
    }
}

TEST_F(NativeTest, TwoHundredFormGrowsMailMergeAndOutlineControls) {
    setBody({"a{22}b{28}c"});
    HChar* merge = Para_Text(body()) + 1;
    merge[1] = 12;  // the 2.00 form keeps a field number in the second unit
    const std::string path = file("v20.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD20", Overwrite::kNoQuestion, 0), 1);
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1);
    EXPECT_EQ(textsOf(body()), std::vector<std::string>{"a{22}b{28}c"});
    const HChar* text = Para_Text(body());
    // The number 12 becomes the text "12", two bytes a unit.
    EXPECT_EQ(text[2], static_cast<HChar>('1' | ('2' << 8)));
    EXPECT_EQ(text[12], kCtrlMailMerge);
    EXPECT_EQ(text[14 + 31], kCtrlOutline);
}

}  // namespace
}  // namespace test
