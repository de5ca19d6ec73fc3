// Saving and loading the native forms: every kind of content survives a
// save and a load in each form, through each way of loading.
#include "files/native/tests/native_fixture.h"

#include "files/native/info_block.h"
#include "layout/edit/caret.h"
#include "layout/text/pagination.h"
#include "model/objects/small_controls.h"
#include "model/tests/model_links.h"
#include "model/tests/ring_check.h"

namespace test {
namespace {

struct FormCase {
    const char* name;
    const char* tag;
    Form form;
    bool compress;
    const char16_t* password;
};

class FormRoundTrip : public NativeTest, public ::testing::WithParamInterface<FormCase> {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        DocFile_SaveOptions().compress = GetParam().compress;
        passwords_.give(GetParam().password);
    }

    // The document laid out as the window shows it and a save paginates
    // it: tabs take their widths, pages carry their column settings into
    // the paragraphs.
    static void layOut() {
        breakLines();
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
    }

    // Saves the current document under its form's options and checks the
    // information block says what the options asked for.
    void save(const std::string& path) {
        const FormCase c = GetParam();
        g_docInfo->password.assign(c.password);
        ASSERT_EQ(DocFile_SaveByTag(path, c.tag, Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        const std::string bytes = TestHome::read(path);
        ASSERT_GT(bytes.size(), kAfterInfoBlock);
        const bool encoded = c.form == Form::k300 && *c.password;
        EXPECT_EQ(bytes[30 + 124], (c.compress && c.form != Form::k200) || encoded ? 1 : 0);
        // Only an unprotected 3.00 file has a plain tail to show previews from.
        std::vector<std::uint8_t> text;
        EXPECT_EQ(DocFile_ReadPreview(path, 0x80000002u, &text),
                  c.form == Form::k300 && !*c.password);
        if (*c.password) {
            EXPECT_EQ(bytes.find("caption"), std::string::npos);
            EXPECT_EQ(bytes.find(std::string("c\0a\0p\0t\0i\0o\0n", 13)), std::string::npos);
        }
    }
};

TEST_P(FormRoundTrip, OpenGivesTheSameDocument) {
    const FormCase c = GetParam();
    RichDocument build(*this, c.form);
    layOut();
    const std::string before = describeDocument();
    const std::string path = file("doc.jwd");
    save(path);
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1)
        << std::hex << L20_GetError() << " " << L20_GetErrorStr();
    EXPECT_EQ(firstDifference(describeDocument(), before), "");
    std::vector<const Paragraph*> ring;
    EXPECT_EQ(RingProblem(body(), &ring), "");
    EXPECT_EQ(g_docInfo->saved, 1);
    EXPECT_EQ(g_docInfo->password.view(), HStringView(c.password));
}

TEST_P(FormRoundTrip, InsertAtTheCaretJoinsTheFirstAndLastParagraphs) {
    const FormCase c = GetParam();
    RichDocument build(*this, c.form);
    const std::vector<std::string> inserted = textsOf(body());
    const std::string path = file("ins.jwd");
    save(path);
    freshDocument();
    setBody({"before after", "tail"});
    Caret_DoSetPos(body(), 7);
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadInsert), 1) << L20_GetErrorStr();
    std::vector<std::string> expected = inserted;
    expected.front() = "before " + expected.front();
    expected.back() += "after";
    expected.push_back("tail");
    EXPECT_EQ(textsOf(body()), expected);
    std::vector<const Paragraph*> ring;
    EXPECT_EQ(RingProblem(body(), &ring), "");
    EXPECT_EQ(g_docInfo->saved, 0);  // an insert changes the document
    // The inserted paragraphs keep their styles, mapped into the document.
    const Paragraph* second = body()->next;
    ASSERT_GT(g_styles->count, 2);
    EXPECT_STREQ(g_styles->entries[second->style].name, "Style 2");
}

TEST_P(FormRoundTrip, PreviewOfAShortDocumentReadsItWhole) {
    const FormCase c = GetParam();
    RichDocument build(*this, c.form);
    layOut();
    const std::string before = describeDocument();
    const std::string path = file("prev.jwd");
    save(path);
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen | kLoadPreview), 1);
    EXPECT_EQ(firstDifference(describeDocument(), before), "");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormRoundTrip,
    ::testing::Values(FormCase{"Plain300", "JWD", Form::k300, false, u""},
                      FormCase{"Compressed300", "JWD", Form::k300, true, u""},
                      FormCase{"Password300", "JWD", Form::k300, false, u"secret"},
                      FormCase{"CompressedPassword300", "JWD", Form::k300, true, u"secret"},
                      FormCase{"Plain210", "JWD21", Form::k210, true, u""},
                      FormCase{"Password210", "JWD21", Form::k210, false, u"secret"},
                      FormCase{"Plain200", "JWD20", Form::k200, true, u""},
                      FormCase{"Password200", "JWD20", Form::k200, false, u"secret"}),
    [](const auto& p) { return std::string(p.param.name); });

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
    // Laid out for its page first: pagination before the save breaks again
    // any line not broken for its column.
    Layout_Paginate(-1, Interruptible::kNo);
    ASSERT_EQ(p->lineCount, 1);
    ASSERT_TRUE(Para_Realloc(p, 0, 2, WithShapes::kNo, CheckLimit::kNo));
    p->lineCount = 2;
    *Para_GetLine(p, 1) = *Para_GetLine(p, 0);
    Para_GetLine(p, 1)->start = 12;  // "e", after both controls
    // The lines as the file holds them: a silent load keeps them rather
    // than breaking the text again.
    for (const char* tag : {"JWD21", "JWD20"}) {
        const std::string path = file(std::string(tag) + ".jwd");
        ASSERT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1);
        Document* keep = g_curDoc;
        freshDocument();
        ASSERT_EQ(DocFile_Load(path, kLoadOpen, LoadOptions{.silent = true}), 1) << tag;
        EXPECT_EQ(textsOf(body()), std::vector<std::string>{"abcdef"}) << tag;
        EXPECT_EQ(body()->lineCount, 2) << tag;
        EXPECT_EQ(Para_GetLine(body(), 1)->start, 4) << tag;
        Doc_SetCurrent(keep);
    }
}

TEST_F(NativeTest, TwoHundredFormGrowsMailMergeAndOutlineControls) {
    setBody({"a{22}b{28}c"});
    HChar* merge = Para_Text(body()) + 1;
    // The 2.00 form keeps a field number in the second unit: the name "12"
    // goes as the number 12.
    Ctrl_PutMergeName(merge, u"12");
    const std::string path = file("v20.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD20", Overwrite::kNoQuestion, 0), 1);
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1);
    EXPECT_EQ(textsOf(body()), std::vector<std::string>{"a{22}b{28}c"});
    const HChar* text = Para_Text(body());
    // The number 12 becomes the text "12", two bytes a unit.
    EXPECT_EQ(text[2], static_cast<HChar>('1' | ('2' << 8)));
    EXPECT_EQ(Ctrl_MergeName(text + 1), u"12");
    EXPECT_EQ(text[12], kCtrlMailMerge);
    EXPECT_EQ(text[14 + 31], kCtrlOutline);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// A paragraph of many characters, every other one bold, about the
// paragraph's limit: 30,720 units for its text, its shapes and ten for each
// line. Its text and shapes fit, and breaking it grows its lines past the
// limit, unchecked as lines are: saved, it opens whole. One whose text and
// shapes alone pass the limit could not have been typed here: it is
// refused with the reason and the file's name, and the document it was to
// replace stays as it was.
std::string bodyDescription() {
    std::string out;
    describeRing(out, g_docInfo->body, 0);
    return out;
}

TEST_F(NativeTest, ALongParagraphWithAShapePerCharacterOpensWholeOrSaysWhyNot) {
    struct Row {
        std::int32_t chars;
        bool opens;
    };
    // With its end the text is one unit longer: 2 × 15,355 + 10 = 30,720.
    const Row rows[] = {
        {14000, true}, {15000, true}, {15354, true}, {15355, false}, {15500, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chars);
        freshDocument();
        // Large letters, so that the lines add thousands of units.
        const std::int32_t plain = Pool_Intern(shapeWith(0, 2000, 0));
        const std::int32_t bold = Pool_Intern(shapeWith(0, 2000, kAttrBold));
        setBody({std::string(static_cast<std::size_t>(row.chars), 'x')});
        Paragraph* p = body();
        ASSERT_EQ(p->lineCount, 1) << "not broken yet";
        ASSERT_EQ(Para_EnsureShapeArray(p), row.opens ? 1 : 0)
            << "the text and its shapes fit only below the limit";
        L20_SetError(0);
        if (!row.opens) {
            // Made as another program's writer could: past the limit.
            ASSERT_EQ(Para_Realloc(p, 0, 0, WithShapes::kYes, CheckLimit::kNo), 1);
        }
        for (std::int32_t i = 0; i < row.chars; ++i)
            ASSERT_EQ(Para_SetCharShapeAt(p, i, i % 2 ? bold : plain), 1);
        breakLines();
        ASSERT_GT(TextBlock_Units(p->capacity, p->lineCount, WithShapes::kYes, CheckLimit::kNo),
                  kMaxBlockUnits)
            << "its lines take it past the limit";
        const std::string path = file("long.jwd");
        ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        const std::string saved = bodyDescription();

        // A refused file must leave a document with text in it as it was;
        // a file that opens is read into an empty one, as the open does.
        freshDocument();
        if (!row.opens) setBody({"keep me", "second"});
        const std::string kept = describeDocument();
        const int opened = DocFile_Open(path, "JWD", nullptr, kLoadOpen);
        const auto errors = drainErrors();
        if (row.opens) {
            ASSERT_EQ(opened, 1);
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(firstDifference(bodyDescription(), saved), "") << "whole, shapes and all";
            EXPECT_EQ(body()->length, row.chars + 1);
            EXPECT_EQ(Para_GetCharShape(body(), 0)->attrs & kAttrBold, 0);
            EXPECT_EQ(Para_GetCharShape(body(), 1)->attrs & kAttrBold, kAttrBold);
            EXPECT_EQ(Para_GetCharShape(body(), row.chars - 1)->attrs & kAttrBold,
                      row.chars % 2 == 0 ? kAttrBold : 0);
        } else {
            EXPECT_EQ(opened, 0);
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.front().first, kErrBlockTooLarge);
            EXPECT_NE(errors.front().second.find("long.jwd"), std::string::npos)
                << errors.front().second;
            EXPECT_EQ(firstDifference(describeDocument(), kept), "") << "nothing changed";
        }
    }
}

}  // namespace
}  // namespace test
