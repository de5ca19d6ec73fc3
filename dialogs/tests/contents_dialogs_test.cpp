// The generation (507) and notes (648) dialogs: the output names they
// accept, what their kind boxes enable, and a refused name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/contents_dialogs.h"
#include "dialogs/file_dialog_library.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Each test sets a hook that works a dialog through its control ids, then calls the dialog's run
// function and checks the record it was given. The hook has to be in place before the run, because
// all clicking and typing happens inside that call. A run answers 1 after OK and 0 after Cancel,
// and a refused output name shows in the global error value instead. That value and the hook are
// shared by all tests here, so the fixture clears both around each one.
class ContentsDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        // The tests read the global error after a run, so an error left by earlier code must not
        // be there at the start.
        L20_SetError(0);
    }
    void TearDown() override {
        // Several hooks capture locals of their test by reference, so the hook must not outlive
        // the test.
        L20_SetDialogHook({});
        L20_SetError(0);
        L20_ErrorDiscard();
        DialogTest::TearDown();
    }
};

TEST_F(ContentsDialogsTest, OutputNamesGetAFolderAndAnExtensionOrAreRefused) {
    const std::string folder = L20_GetDir(kDirTemp);
    const std::string doc = folder + "report.jwd";
    const std::string documents = L20_GetDir(kDirDocuments);
    const struct {
        const char* typed;
        std::string docPath;
        std::string expected;
    } cases[] = {
        {"contents", doc, folder + "contents.jwd"},
        {"contents.txt", doc, folder + "contents.txt"},
        {"/elsewhere/index", doc, "/elsewhere/index.jwd"},
        {"list", "/no/such/folder/doc.jwd", documents + (documents.ends_with('/') ? "" : "/") + "list.jwd"},
        {"a*b", doc, ""},
        {"what?", doc, ""},
        {"", doc, ""},
        {"/tmp/", doc, ""},
    };
    // An empty expected string means the name is refused. "contents" gets the document's folder
    // and .jwd, while "contents.txt" keeps its own extension. "list" falls back to the documents
    // folder because its document's folder does not exist, and "/tmp/" is refused for having no
    // file name.
    for (const auto& c : cases) EXPECT_EQ(DlgGen_CheckPath(c.typed, c.docPath), c.expected) << c.typed;
    EXPECT_EQ(DlgGen_DefaultName(doc), folder + "noname01.jwd");
}

TEST_F(ContentsDialogsTest, TheKindBoxesEnableThePathsTheyNeed) {
    IndexGenRecord rec;
    const std::string folder = L20_GetDir(kDirTemp);
    L20_SetDialogHook([&](DialogDriver& d) {
        // A first run offers the three contents lists and not the index.
        EXPECT_EQ(d.checkState(1001), 1);
        EXPECT_EQ(d.checkState(1002), 1);
        EXPECT_EQ(d.checkState(1003), 1);
        EXPECT_EQ(d.checkState(1006), 0);
        EXPECT_TRUE(d.enabled(1004));
        EXPECT_FALSE(d.enabled(1007));
        EXPECT_TRUE(d.text(1004).ends_with("noname01.jwd"));
        EXPECT_TRUE(d.click(1006));
        EXPECT_TRUE(d.enabled(1007));
        // The index box was ticked just above, so all four are ticked here and one click each
        // clears them. With no kind chosen, neither OK nor the contents path can be used.
        for (int id : {1001, 1002, 1003, 1006}) EXPECT_TRUE(d.click(id));
        EXPECT_FALSE(d.enabled(IDOK));
        EXPECT_FALSE(d.enabled(1004));
        EXPECT_TRUE(d.click(1001));
        EXPECT_TRUE(d.click(1006));
        // Both names are typed without an extension; the record must come back with .jwd added to
        // each.
        EXPECT_TRUE(d.type(1004, folder + "toc"));
        EXPECT_TRUE(d.type(1007, folder + "idx"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgIndexGen_Run(&rec), 1);
    EXPECT_EQ(rec.flags, kGenHeadings | kGenIndex);
    EXPECT_EQ(std::string(rec.contentsPath), folder + "toc.jwd");
    EXPECT_EQ(std::string(rec.indexPath), folder + "idx.jwd");
    EXPECT_EQ(L20_GetError(), 0u);
}

TEST_F(ContentsDialogsTest, AWildcardNameKeepsThePreviousPathAndIsReported) {
    IndexGenRecord rec;
    rec.flags = kGenTables;
    std::strcpy(rec.contentsPath, "/kept/before.jwd");
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1004), "/kept/before.jwd");
        EXPECT_TRUE(d.type(1004, "*.jwd"));
        EXPECT_TRUE(d.click(IDOK));
    });
    // The run still answers 1 with a refused name, so the answer alone does not show that the
    // typed path was dropped.
    ASSERT_EQ(DlgIndexGen_Run(&rec), 1);
    EXPECT_EQ(std::string(rec.contentsPath), "/kept/before.jwd");
    EXPECT_EQ(L20_GetError(), kErrBadOutputName);
}

TEST_F(ContentsDialogsTest, TheNotesDialogOffersBothKindsAndCancelLeavesTheRecord) {
    GenOutputRecord rec;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1001), 1);
        EXPECT_EQ(d.checkState(1002), 1);
        EXPECT_TRUE(d.click(1001));
        EXPECT_TRUE(d.click(1002));
        EXPECT_FALSE(d.enabled(IDOK));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgGenOutputFile_Run(&rec), 0);
    // The boxes opened ticked although the record's flags were 0, and Cancel must not write that
    // default choice back.
    EXPECT_EQ(rec.flags, 0);
    EXPECT_EQ(rec.path[0], 0);

    const std::string folder = L20_GetDir(kDirTemp);
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.click(1002));  // footnotes only
        EXPECT_TRUE(d.type(1004, folder + "notes"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgGenOutputFile_Run(&rec), 1);
    EXPECT_EQ(rec.flags, kGenFootnotes);
    EXPECT_EQ(std::string(rec.path), folder + "notes.jwd");
}

// The notes' output file is asked for in the interface language, a new
// one offered as noname01.jwd.
TEST_F(ContentsDialogsTest, TheOutputChooserSpeaksTheInterfacesLanguage) {
    GenOutputRecord rec;
    std::string seen;
    // One hook serves two dialogs: the browse button opens the save dialog while the notes dialog
    // is still up, and the hook is called again for it. The template id tells the two calls apart,
    // and the early return keeps the notes dialog's steps from running on the save dialog.
    L20_SetDialogHook([&seen](DialogDriver& d) {
        if (d.templateId() == 1000) {  // the save dialog
            seen = d.itemText(kFdKinds, 0) + " | " + d.text(kFdFileName);
            EXPECT_TRUE(d.click(IDCANCEL));
            return;
        }
        // The name is emptied first so that the chooser has no typed name to start from and offers
        // a new one.
        EXPECT_TRUE(d.type(1004, ""));
        EXPECT_TRUE(d.click(1005));  // the browse button
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgGenOutputFile_Run(&rec), 0);
    EXPECT_EQ(seen, "Jwdw 문서 | noname01.jwd");
}

}  // namespace
