// The cross-reference dialogs driven through their control ids, over
// target lists of the test's own.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "dialogs/xref_dialogs.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

class XrefDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return kMessageBoxFirst;
        });
    }
    // "" is the current document; a file missing from the map cannot be read.
    std::map<std::string, std::vector<XrefTarget>> files;
    std::vector<std::string> boxes;
    XrefTargetSource source() {
        return [this](const std::string& file, std::vector<XrefTarget>* out) {
            const auto it = files.find(file);
            if (it == files.end()) return false;
            *out = it->second;
            return true;
        };
    }
};

TEST_F(XrefDialogsTest, ATargetNeedsANameOfAtMost36Bytes) {
    files[""] = {{"fig", kXrefPicture}, {"tab", kXrefTable}};
    XrefDialogRec rec{std::string(37, 'n'), 0};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1004), std::string(36, 'n'));
        EXPECT_EQ(d.itemCount(1005), 2);
        EXPECT_TRUE(d.type(1004, ""));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.type(1004, "chapter"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgXrefTarget_Run(&rec, source()), 1);
    EXPECT_EQ(rec.name, "chapter");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("name of a target"), std::string::npos);
}

TEST_F(XrefDialogsTest, AReferenceChoosesATargetOfThisOrALinkedDocument) {
    files[""] = {{"fig", kXrefPicture}};
    files["/docs/second.jwd"] = {{"eq", kXrefEquation}, {"note", kXrefFootnote}};
    const std::vector<std::string> linked = {"/docs/second.jwd", "/docs/unreadable.jwd"};
    XrefDialogRec rec;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1005), 3);
        EXPECT_EQ(d.itemText(1005, 2), "(this document)");
        EXPECT_EQ(d.itemCount(1008), 7);
        EXPECT_EQ(d.itemText(1007, 0), "fig");
        EXPECT_EQ(d.selection(1008), kXrefPicture);
        EXPECT_TRUE(d.select(1005, 0));
        ASSERT_EQ(d.itemCount(1007), 2);
        EXPECT_EQ(d.selection(1008), kXrefEquation);
        // A file that cannot be read leaves the list as it was.
        EXPECT_TRUE(d.select(1005, 1));
        EXPECT_EQ(d.itemCount(1007), 2);
        EXPECT_TRUE(d.select(1007, 1));
        EXPECT_EQ(d.selection(1008), kXrefFootnote);
        EXPECT_TRUE(d.select(1008, kXrefPage));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgCrossRefGen_Run(&rec, linked, source()), 1);
    EXPECT_EQ(rec.name, "note");
    EXPECT_EQ(rec.what, kXrefPage);
}

TEST_F(XrefDialogsTest, WithoutTargetsOkIsRefused) {
    files[""] = {};
    XrefDialogRec rec;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1007), 0);
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgCrossRefGen_Run(&rec, {}, source()), 0);
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
