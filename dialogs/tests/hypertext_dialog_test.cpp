// The hyperlink dialog of a hypertext box, driven by its control ids: a
// web address, this document, the look shown only for a new box, and an
// empty address that keeps the dialog open.
#include "dialogs/hypertext_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/marks/bookmarks.h"
#include "objects/tables/hypertext_box.h"
#include "platform/errors.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

class HyperTextDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        std::memset(&rec_, 0, sizeof rec_);
        rec_.look = 1;
    }
    void TearDown() override {
        L20_ErrorDiscard();
        DialogTest::TearDown();
    }
    HyperTextRecord rec_;
};

TEST_F(HyperTextDialogTest, AWebAddressIsTakenAndAnEmptyOneKeepsTheDialogOpen) {
    std::vector<std::string> boxes;
    L20_SetMessageBoxHook([&boxes](const MessageBoxCall& call) {
        boxes.push_back(call.text);
        // A missing address is a note, not an error.
        EXPECT_EQ(call.style & MB_ICONMASK, MB_ICONINFORMATION);
        return 101;
    });
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_EQ(d.templateId(), 516);
        // A new box starts as a link to this document, in the button look.
        EXPECT_EQ(d.checkState(1000), 1);
        EXPECT_EQ(d.checkState(1032), 1);
        EXPECT_TRUE(d.visible(1032));
        EXPECT_FALSE(d.enabled(1022));
        EXPECT_TRUE(d.click(1001));
        EXPECT_TRUE(d.enabled(1022));
        EXPECT_FALSE(d.enabled(1012));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.type(1022, "https://example.org/next"));
        EXPECT_TRUE(d.click(1031));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgHyperText_Run(&rec_, 0), 1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(rec_.kind, 2);
    EXPECT_STREQ(rec_.target, "https://example.org/next");
    EXPECT_EQ(rec_.look, 0);

    // Edited again, the link shows where it leads; the look is hidden, and
    // a cancel changes nothing.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1001), 1);
        EXPECT_EQ(d.text(1022), "https://example.org/next");
        EXPECT_FALSE(d.visible(1030));
        EXPECT_FALSE(d.visible(1032));
        EXPECT_TRUE(d.click(1000));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgHyperText_Run(&rec_, 1), 0);
    EXPECT_EQ(rec_.kind, 2);
    EXPECT_STREQ(rec_.target, "https://example.org/next");
}

TEST_F(HyperTextDialogTest, ThisDocumentGivesAnEmptyTargetAndTheAddressIsRemembered) {
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.click(1001));
        EXPECT_TRUE(d.type(1022, "mailto:kim@example.org"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgHyperText_Run(&rec_, 0), 1);
    std::memset(&rec_, 0, sizeof rec_);
    L20_SetDialogHook([](DialogDriver& d) {
        // The address history keeps the one given before.
        ASSERT_GE(d.itemCount(1022), 1);
        EXPECT_EQ(d.itemText(1022, 0), "mailto:kim@example.org");
        // The last file item is this document, chosen at first.
        EXPECT_EQ(d.selection(1012), d.itemCount(1012) - 1);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgHyperText_Run(&rec_, 0), 1);
    EXPECT_EQ(rec_.kind, 0);
    EXPECT_STREQ(rec_.target, "");
    // A document without bookmarks offers its start alone, chosen at first.
    EXPECT_EQ(MarkName(rec_.bookmark), Mark_DocStartName());
}

// The bookmark list ends with the document's start, so that a link can
// lead to a document rather than to one of its bookmarks, or to the top of
// this one; chosen, the link keeps the start's name.
TEST_F(HyperTextDialogTest, TheBookmarkListEndsWithTheDocumentsStart) {
    std::vector<HString> names{u"stale"};
    ASSERT_TRUE(DlgHyperText_Bookmarks("", &names));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(Mark_IsEmptyName(MarkName(names.back())));
    // A file that cannot be read lists nothing.
    EXPECT_FALSE(DlgHyperText_Bookmarks("/nonexistent/dir/missing.jwd", &names));

    std::memset(rec_.bookmark, 0, sizeof rec_.bookmark);
    rec_.bookmark[0] = u'x';
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_EQ(d.itemCount(1015), 1);
        EXPECT_EQ(d.itemText(1015, 0), "(Start of the document)");
        EXPECT_TRUE(d.select(1015, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgHyperText_Run(&rec_, 0), 1);
    EXPECT_EQ(rec_.kind, 0);
    EXPECT_EQ(MarkName(rec_.bookmark), Mark_DocStartName());
}

TEST_F(HyperTextDialogTest, TheBrowseButtonTakesAnAddressFromTheBookmarkChooser) {
    // Without a chooser the button stays off.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.click(1001));
        EXPECT_FALSE(d.enabled(1023));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgHyperText_Run(&rec_, 0), 0);

    int asked = 0;
    DlgHyperText_SetUrlChooser([&asked](std::string* address) {
        // The first time the user cancels; then a bookmark is chosen.
        if (++asked == 1) return 0;
        *address = "https://bookmark.example/page";
        return 1;
    });
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_FALSE(d.enabled(1023)) << "a link to a document";
        EXPECT_TRUE(d.click(1001));
        ASSERT_TRUE(d.enabled(1023));
        EXPECT_TRUE(d.type(1022, "https://typed.example/"));
        EXPECT_TRUE(d.click(1023));
        EXPECT_EQ(d.text(1022), "https://typed.example/");
        EXPECT_TRUE(d.click(1023));
        EXPECT_EQ(d.text(1022), "https://bookmark.example/page");
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgHyperText_Run(&rec_, 0), 1);
    DlgHyperText_SetUrlChooser({});
    EXPECT_EQ(asked, 2);
    EXPECT_STREQ(rec_.target, "https://bookmark.example/page");
}

}  // namespace
