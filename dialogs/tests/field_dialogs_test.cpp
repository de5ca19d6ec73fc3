// The ruby text's dialog driven through its controls as a user would.
#include <gtest/gtest.h>

#include "commands/dialogs_link.h"
#include "dialogs/field_dialogs.h"
#include "dialogs/tests/document_dialog_fixture.h"
#include "model/styles.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

class FieldDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
    }
};

TEST_F(FieldDialogsTest, TheRubyDialogShowsTheBlocksTextAndTakesTheAnnotation) {
    RubyRecord rec;
    const std::u16string main = u"base";
    std::copy(main.begin(), main.end(), rec.main);
    rec.position = 1;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1001), "base");
        EXPECT_EQ(d.checkState(1004), 1);
        EXPECT_TRUE(d.type(1002, "note"));
        EXPECT_TRUE(d.click(1003));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgRuby_Run(&rec), 1);
    EXPECT_EQ(std::u16string(rec.main), u"base");
    EXPECT_EQ(std::u16string(rec.annotation), u"note");
    EXPECT_EQ(rec.position, 0);

    // Without a main text or without an annotation OK does nothing;
    // Cancel leaves the record.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.type(1001, ""));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.type(1001, "base"));
        EXPECT_TRUE(d.type(1002, ""));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen()) << "an empty annotation is refused";
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgRuby_Run(&rec), 0);
    EXPECT_EQ(std::u16string(rec.main), u"base");
}

class RubyStyleTest : public DocumentDialogTest {
  protected:
    void SetUp() override {
        DocumentDialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        startModel();
        ASSERT_NO_FATAL_FAILURE(openDocument());
    }
    void TearDown() override {
        closeDocumentAndModel();
        DocumentDialogTest::TearDown();
    }
};

// The annotation's style: "no style", then the document's styles in their
// order; the record's style is chosen, and the choice comes back.
TEST_F(RubyStyleTest, TheStyleListOffersNoStyleAndTheDocumentsStyles) {
    const int styles = Style_Count();
    ASSERT_GE(styles, 1);
    RubyRecord rec;
    rec.main[0] = u'a';
    rec.annotation[0] = u'b';
    rec.style = -1;
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1009), styles + 1);
        EXPECT_EQ(d.itemText(1009, 0), "(No style)");
        EXPECT_EQ(d.itemText(1009, styles), Style_Name(styles - 1));
        EXPECT_EQ(d.selection(1009), 0);
        EXPECT_TRUE(d.select(1009, styles));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgRuby_Run(&rec), 1);
    EXPECT_EQ(rec.style, styles - 1);
    // The record's style is chosen when the dialog opens; "no style" gives -1.
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.selection(1009), styles);
        EXPECT_TRUE(d.select(1009, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgRuby_Run(&rec), 1);
    EXPECT_EQ(rec.style, -1);
    L20_SetDialogHook({});
}

// The field dialog shows a click-here field's guide and help, a value
// field's text and source, and the name of either; OK writes all three back.
TEST_F(FieldDialogsTest, TheFieldDialogLabelsItsTextsByKindAndTakesThemBack) {
    FieldRecord rec;
    rec.kind = 3;
    const std::u16string source = u"title", shown = u"Report", name = u"doc";
    std::copy(source.begin(), source.end(), rec.subText);
    std::copy(shown.begin(), shown.end(), rec.text);
    std::copy(name.begin(), name.end(), rec.name);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1011), "&Text:");
        EXPECT_EQ(d.text(1012), "&Source:");
        EXPECT_EQ(d.text(1001), "Report");
        EXPECT_EQ(d.text(1002), "title");
        EXPECT_EQ(d.text(1003), "doc");
        EXPECT_TRUE(d.type(1002, "author"));
        EXPECT_TRUE(d.type(1003, ""));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgField_Run(&rec, 433), 1);
    EXPECT_EQ(std::u16string(rec.subText), u"author");
    EXPECT_EQ(std::u16string(rec.name), u"");
    EXPECT_EQ(std::u16string(rec.text), u"Report");

    // A click-here field keeps the guide and help labels; Cancel leaves the
    // record as it was.
    rec.kind = 4;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1011), "&Guide:");
        EXPECT_TRUE(d.type(1001, "changed"));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgField_Run(&rec, 431), 0);
    EXPECT_EQ(std::u16string(rec.text), u"Report");
}

TEST_F(FieldDialogsTest, TheNameDialogEditsTheNameInItsRoom) {
    HChar name[8] = {};
    const std::u16string old = u"cell";
    std::copy(old.begin(), old.end(), name);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1001), "cell");
        EXPECT_TRUE(d.type(1001, "a longer name"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgFieldName_Run(name, 8), 1);
    // Cut to the room, terminator kept.
    EXPECT_EQ(std::u16string(name), u"a longe");
}

}  // namespace
