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

    // Korean takes three bytes a syllable: the box holds the twelve that
    // fit, and the name kept is the name shown.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.type(1004, "가나다라마바사아자차카타파하"));
        EXPECT_EQ(d.text(1004), "가나다라마바사아자차카타");
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgXrefTarget_Run(&rec, source()), 1);
    EXPECT_EQ(rec.name, "가나다라마바사아자차카타");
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

// The link button over a linker of the test's own: the current document
// and the one already linked are refused, another link replaces the old
// one only when the user says so, and the lists show the new chain.
TEST_F(XrefDialogsTest, TheLinkButtonLinksAnotherDocumentAndListsItsTargets) {
    files[""] = {{"fig", kXrefPicture}};
    files["/docs/next.jwd"] = {{"eq", kXrefEquation}};
    files["/docs/other.jwd"] = {{"t1", kXrefTable}, {"t2", kXrefTable}};
    std::string linked = "/docs/next.jwd";
    std::vector<std::string> answers;  // the files the open dialog gives, in turn
    int asked = 0;
    XrefLinker linker;
    linker.askFile = [&](HWND, std::string* path) {
        ++asked;
        if (answers.empty()) return false;
        *path = answers.front();
        answers.erase(answers.begin());
        return true;
    };
    linker.currentPath = [] { return std::string("/docs/Current.jwd"); };
    linker.linkedPath = [&] { return linked; };
    linker.link = [&](const std::string& path) { linked = path; };
    linker.linkedDocuments = [&] { return std::vector<std::string>{linked}; };
    int replies = 0;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        boxes.push_back(call.text);
        // The first question about replacing the link is declined.
        return call.text.find("Replace") != std::string::npos && replies++ == 0
                   ? kMessageBoxFirst + 1
                   : kMessageBoxFirst;
    });
    answers = {"/DOCS/current.jwd", "/docs/next.jwd", "/docs/other.jwd", "/docs/other.jwd"};
    XrefDialogRec rec;
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1005), 2);
        // Cancelled: nothing happens.
        answers.insert(answers.begin(), std::string());
        EXPECT_TRUE(d.click(1006));
        EXPECT_TRUE(boxes.empty());
        // The current document, whatever the case of its name, and the one
        // linked already are refused.
        EXPECT_TRUE(d.click(1006));
        EXPECT_TRUE(d.click(1006));
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_NE(boxes[0].find("cannot be linked"), std::string::npos);
        EXPECT_EQ(linked, "/docs/next.jwd");
        // Replacing the link: declined, then allowed.
        EXPECT_TRUE(d.click(1006));
        EXPECT_EQ(linked, "/docs/next.jwd");
        EXPECT_TRUE(d.click(1006));
        EXPECT_EQ(linked, "/docs/other.jwd");
        EXPECT_EQ(d.itemCount(1005), 2);
        EXPECT_EQ(d.itemText(1005, 0), "/docs/other.jwd");
        EXPECT_EQ(d.selection(1005), 0);
        ASSERT_EQ(d.itemCount(1007), 2);
        EXPECT_EQ(d.itemText(1007, 1), "t2");
        EXPECT_EQ(d.selection(1008), kXrefTable);
        EXPECT_TRUE(d.select(1007, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgCrossRefGen_Run(&rec, {linked}, source(), &linker), 1);
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(boxes.size(), 4u);
    EXPECT_EQ(rec.name, "t2");
    EXPECT_EQ(rec.what, kXrefTable);
}

TEST_F(XrefDialogsTest, TheProgressWindowShowsThePassTheDocumentAndItsPath) {
    EXPECT_EQ(DlgGenProgress_PassText(1), "Generating cross references");
    EXPECT_EQ(DlgGenProgress_PassText(3), "Generating cross references: pass 2");
    HWND w = DlgGenProgress_Control(XrefProgressOp::kCreate, nullptr);
    ASSERT_NE(w, nullptr);
    // One window at a time.
    EXPECT_EQ(DlgGenProgress_Control(XrefProgressOp::kCreate, nullptr), w);
    DialogDriver d(w);
    XrefProgressRecord rec{DlgGenProgress_PassText(1), 2, 0, "/docs/a.jwd"};
    DlgGenProgress_Control(XrefProgressOp::kShow, &rec);
    EXPECT_EQ(d.text(1009), "Generating cross references");
    EXPECT_EQ(d.text(1011), "2");
    EXPECT_EQ(d.text(1012), "/docs/a.jwd");
    // The count shows the chain's length once it is known.
    rec.docs = 3;
    rec.doc = 3;
    rec.path = "/docs/c.jwd";
    DlgGenProgress_Control(XrefProgressOp::kShow, &rec);
    EXPECT_EQ(d.text(1011), "3 / 3");
    EXPECT_EQ(d.text(1012), "/docs/c.jwd");
    EXPECT_FALSE(DlgGenProgress_PumpMessages());
    EXPECT_TRUE(d.click(IDCANCEL));
    EXPECT_TRUE(DlgGenProgress_PumpMessages());
    EXPECT_EQ(DlgGenProgress_Control(XrefProgressOp::kDestroy, nullptr), nullptr);
    EXPECT_FALSE(IsWindow(w));
    // A new window starts without the cancel.
    w = DlgGenProgress_Control(XrefProgressOp::kCreate, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(DlgGenProgress_PumpMessages());
    DlgGenProgress_Control(XrefProgressOp::kDestroy, nullptr);
}

}  // namespace
