// The file actions through the dispatcher, as menus and keys run them:
// locks between two running copies, saving, closing and quitting with
// their questions, and the recovery of autosaved copies of a killed run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_seams.h"
#include "files/native/tests/native_fixture.h"
#include "model/doc_windows.h"
#include "model/model_texts.h"
#include "model/styles.h"
#include "platform/child_process.h"
#include "platform/lock/file_lock.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"

namespace {

namespace fs = std::filesystem;

class FileActionsTest : public test::NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        L20_LoadResModule();
        Res_SetLanguage(ResLanguage::English);
        FileCmd_InstallHandlers();
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes_.push_back(call);
            if (answers_.empty()) return 0;
            const int answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        });
        // The first empty document, as start-up makes it.
        Cmd_Execute(kActNewFromGallery, kRunWithoutDialog, nullptr, 0);
        ASSERT_EQ(Cmd_GetLastResult(), 1);
        ASSERT_EQ(g_docWinList.count, 1);
    }

    void TearDown() override {
        L20_SetMessageBoxHook({});
        Files_Hooks() = FileHooks{};
        while (g_docWinList.count > 0) {
            Document* d = g_docWinList.recs[0].doc;
            Doc_SetCurrent(d);
            FileCmd_CloseCleanup();
            Doc_Destroy(d);
        }
        Doc_SetCurrent(doc_);
        NativeTest::TearDown();
    }

    // A saved native document with one paragraph.
    std::string makeDocument(const std::string& name, const std::string& text) {
        Document* d = Doc_Create(nullptr, nullptr);
        extraDocs_.push_back(d);
        CurrentDocScope scope(d);
        setBody({text});
        EXPECT_EQ(DocFile_SaveByTag(file(name), "JWD", Overwrite::kNoQuestion, 0), 1);
        return file(name);
    }

    int open(const std::string& path, std::int32_t options = 0, std::int32_t openWord = 0) {
        FileOpenParams p;
        Cmd_Execute(kActFileOpen, kPhaseDefaults, &p, 0);
        Params_SetText(p.fileName, path);
        p.options = options;
        p.openWord = openWord;
        Cmd_Execute(kActFileOpen, kPhasePerform, &p, 0);
        return Cmd_GetLastResult();
    }

    // A forked child starts as a second copy of the program would: its
    // windows' documents are the parent's, so it drops them.
    void forgetInheritedDocuments() {
        while (g_docWinList.count > 0) Doc_Destroy(g_docWinList.recs[0].doc);
        Doc_SetCurrent(doc_);
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    }

    // Answers the next boxes with these buttons (101 the first).
    void answer(std::vector<int> answers) { answers_ = std::move(answers); }

    std::vector<MessageBoxCall> boxes_;
    std::vector<int> answers_;
};

std::string firstText() {
    return test::textsOf(g_docInfo->body).front();
}

// ---- Locks between two running copies -----------------------------------------------------------

TEST_F(FileActionsTest, ADocumentHeldByAnotherCopyOpensReadOnlyAfterTheQuestion) {
    const std::string path = makeDocument("held.jwd", "held text");
    ASSERT_EQ(open(path), 1);
    ASSERT_GE(g_docInfo->lockHandle, 0);
    EXPECT_TRUE(fs::exists(FChk_LockFileName(path)));

    // A second copy of the program: a process of its own, which has none of
    // the first one's documents.
    const ChildResult second = L20_RunInChild([&] {
        forgetInheritedDocuments();
        const std::string user = FChk_Self().user.data();
        // Without a dialog and without bit 0x200: refused with the holder named.
        if (open(path) != 0 || L20_GetError() != 0x2000012D) return 1;
        if (L20_GetErrorStr().find(user) == std::string::npos) return 2;
        L20_SetError(0);
        // With bit 0x200: read-only without a question.
        if (open(path, 0, kOpenInUseReadOnly) != 1 || !boxes_.empty()) return 3;
        if (!(g_edit->flags & kEditReadOnly) || g_docInfo->lockHandle != -1) return 4;
        forgetInheritedDocuments();
        // From the dialog the question names the holder; "Read-only" opens it.
        answer({kMessageBoxFirst});
        if (open(path, kOpenFromDialog) != 1) return 5;
        if (!(g_edit->flags & kEditReadOnly) || firstText() != "held text") return 6;
        if (boxes_.size() != 1 || boxes_[0].text.find(user) == std::string::npos ||
            boxes_[0].text.find("read-only") == std::string::npos)
            return 7;
        forgetInheritedDocuments();
        // Answered "No": nothing opens.
        answer({kMessageBoxFirst + 1});
        if (open(path, kOpenFromDialog) != 0 || g_docWinList.count != 1) return 8;
        return Doc_IsEmptyUntitled() ? 0 : 9;
    });
    ASSERT_TRUE(second.exited);
    EXPECT_EQ(second.status, 0);
}

TEST_F(FileActionsTest, TheLockOfAKilledCopyIsTakenOver) {
    const std::string path = makeDocument("stale.jwd", "left behind");
    const ChildResult killed = L20_RunInChild([&] {
        forgetInheritedDocuments();
        if (open(path) != 1) return 1;
        L20_KillSelf();
    });
    ASSERT_TRUE(killed.killed);
    ASSERT_TRUE(fs::exists(FChk_LockFileName(path)));
    ASSERT_EQ(open(path, kOpenFromDialog), 1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_GE(g_docInfo->lockHandle, 0);
    EXPECT_FALSE(g_edit->flags & kEditReadOnly);
    // Closing releases the lock and its file.
    FileCmd_CloseCleanup();
    EXPECT_FALSE(fs::exists(FChk_LockFileName(path)));
}

TEST_F(FileActionsTest, OpeningTheSameFileTwiceAsksAndNoLeavesTheFirstWindowAlone) {
    const std::string path = makeDocument("twice.jwd", "one");
    ASSERT_EQ(open(path), 1);
    Document* first = g_curDoc;
    answer({kMessageBoxFirst + 1});
    EXPECT_EQ(open(path, kOpenFromDialog), 0);
    EXPECT_EQ(g_docWinList.count, 1);
    EXPECT_EQ(g_curDoc, first);
    ASSERT_EQ(boxes_.size(), 1u);
    answer({kMessageBoxFirst});
    EXPECT_EQ(open(path, kOpenFromDialog), 1);
    EXPECT_EQ(g_docWinList.count, 2);
    EXPECT_TRUE(g_edit->flags & kEditReadOnly);
}

TEST_F(FileActionsTest, MissingFilesAndBackupsAndAutosaveCopiesOpenUnnamed) {
    L20_SetError(0);
    EXPECT_EQ(open(file("gone.jwd")), 0);
    EXPECT_EQ(L20_GetError(), kErrNoSuchFile);
    L20_SetError(0);
    const std::string doc = makeDocument("copy.jwd", "backup text");
    fs::copy_file(doc, file("copy.bak"));
    ASSERT_EQ(open(file("copy.bak")), 1);
    EXPECT_FALSE(g_docInfo->hasFile);
    EXPECT_EQ(g_docInfo->lockHandle, -1);
    EXPECT_FALSE(fs::exists(FChk_LockFileName(file("copy.bak"))));
    // Save asks for a name (the dialog hook gives none: cancelled).
    int asked = 0;
    Files_SetHook(&FileHooks::saveAsDialog, [&](char*, char*, int) { return ++asked, 0; });
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(asked, 1);
}

// ---- Saving, closing and quitting ---------------------------------------------------------------

TEST_F(FileActionsTest, SaveAsNamesTheDocumentLocksItAndSaveWritesWithoutAsking) {
    // Start-up's empty document has no file: its first save asks.
    EXPECT_FALSE(g_docInfo->hasFile);
    EXPECT_EQ(g_docInfo->path, "noname01.jwd");
    setBody({"first words here"});
    g_docInfo->saved = 0;
    std::string offered;
    Files_SetHook(&FileHooks::saveAsDialog, [&](char* name, char* tag, int) {
        offered = name;
        std::snprintf(name, kPathBytes, "%s", file("named.jwd").c_str());
        std::snprintf(tag, kTagBytes, "JWD");
        return 1;
    });
    std::vector<std::string> recent;
    Files_SetHook(&FileHooks::addRecentFile,
                  [&](const std::string& p, const char*) { recent.push_back(p); });
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(Path_Leaf(offered), "first words here.jwd");  // from the text
    EXPECT_EQ(g_docInfo->path, file("named.jwd"));
    EXPECT_TRUE(g_docInfo->hasFile);
    EXPECT_EQ(g_docInfo->saved, 1);
    EXPECT_GE(g_docInfo->lockHandle, 0);
    EXPECT_EQ(recent, std::vector<std::string>{file("named.jwd")});
    EXPECT_EQ(Model_FromH(HStringView(g_docInfo->summary[kSumTitle])), "first words here");

    // A second save keeps the lock and asks nothing.
    Files_SetHook(&FileHooks::saveAsDialog, [](char*, char*, int) { return ADD_FAILURE(), 0; });
    const int lock = g_docInfo->lockHandle;
    setBody({"changed"});
    g_docInfo->saved = 0;
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(g_docInfo->lockHandle, lock);
    EXPECT_EQ(FChk_Refresh(lock), 1);
    ASSERT_EQ(open(file("named.jwd"), kOpenNewWindow | kOpenUnbound), 1);
    EXPECT_EQ(firstText(), "changed");
}

TEST_F(FileActionsTest, SavingOverAFileOpenElsewhereIsRefused) {
    const std::string path = makeDocument("other.jwd", "x");
    ASSERT_EQ(open(path), 1);
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    Files_SetHook(&FileHooks::saveAsDialog, [&](char* name, char*, int) {
        std::snprintf(name, kPathBytes, "%s", path.c_str());
        return 1;
    });
    L20_SetError(0);
    Cmd_Execute(kActFileSaveAs, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(L20_GetError(), 0x200000F2u);
}

TEST_F(FileActionsTest, ClosingAChangedDocumentAsksToSave) {
    const std::string a = makeDocument("a.jwd", "a");
    ASSERT_EQ(open(a), 1);
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);  // a second window, so closing does not quit
    Doc_SetCurrent(Doc_FindByFile(a));
    setBody({"edited a"});
    g_docInfo->saved = 0;
    // "Cancel" keeps it open; "Save" saves and closes.
    answer({kMessageBoxFirst + 2});
    Cmd_Execute(kActFileClose, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(g_docWinList.count, 2);
    answer({kMessageBoxFirst});
    Cmd_Execute(kActFileClose, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(g_docWinList.count, 1);
    EXPECT_EQ(Doc_FindByFile(a), nullptr);
    EXPECT_FALSE(fs::exists(FChk_LockFileName(a)));
    ASSERT_EQ(open(a, kOpenNewWindow), 1);
    EXPECT_EQ(firstText(), "edited a");
}

TEST_F(FileActionsTest, QuittingAsksForEachChangedDocumentOrSavesAll) {
    const std::string a = makeDocument("qa.jwd", "a"), b = makeDocument("qb.jwd", "b");
    for (const auto& [path, text] : {std::pair{a, "new a"}, std::pair{b, "new b"}}) {
        ASSERT_EQ(open(path, kOpenNewWindow), 1);
        setBody({text});
        g_docInfo->saved = 0;
    }
    int ended = 0;
    Files_SetHook(&FileHooks::destroyApplication, [&] { ++ended; });
    // Several changed: "Ask for each", then "Save" for one and "Cancel" for
    // the next stops the quit.
    answer({kMessageBoxFirst, kMessageBoxFirst, kMessageBoxFirst + 2});
    Cmd_Execute(kActQuit, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(boxes_.size(), 3u);
    EXPECT_NE(boxes_[0].text.find("Several documents"), std::string::npos);
    EXPECT_EQ(g_docWinList.count, 3);
    // One is left changed: its own question, "Save", and the program quits.
    boxes_.clear();
    answer({kMessageBoxFirst});
    Cmd_Execute(kActQuit, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(g_docWinList.count, 0);
    EXPECT_FALSE(fs::exists(FChk_LockFileName(a)));
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    ASSERT_EQ(open(a), 1);
    EXPECT_EQ(firstText(), "new a");
    ASSERT_EQ(open(b, kOpenNewWindow), 1);
    EXPECT_EQ(firstText(), "new b");
}

TEST_F(FileActionsTest, QuittingWithSaveAllSavesEveryChangedDocumentWithoutMoreQuestions) {
    const std::string a = makeDocument("sa.jwd", "a"), b = makeDocument("sb.jwd", "b");
    for (const auto& [path, text] : {std::pair{a, "all a"}, std::pair{b, "all b"}}) {
        ASSERT_EQ(open(path, kOpenNewWindow), 1);
        setBody({text});
        g_docInfo->saved = 0;
    }
    Files_SetHook(&FileHooks::destroyApplication, [] {});
    answer({kMessageBoxFirst + 2});
    Cmd_Execute(kActQuit, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(boxes_.size(), 1u);
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    ASSERT_EQ(open(a), 1);
    EXPECT_EQ(firstText(), "all a");
    ASSERT_EQ(open(b, kOpenNewWindow), 1);
    EXPECT_EQ(firstText(), "all b");
}

TEST_F(FileActionsTest, ClosingTheLastChangedEmptyUntitledDocumentAsksBothQuestions) {
    Files_SetHook(&FileHooks::exitWithConfirm, [] { return 1; });
    int ended = 0;
    Files_SetHook(&FileHooks::destroyApplication, [&] { ++ended; });
    g_docInfo->saved = 0;
    // "Don't save", then "Quit".
    answer({kMessageBoxFirst + 1, kMessageBoxFirst});
    Cmd_Execute(kActFileClose, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(ended, 1);
}

TEST_F(FileActionsTest, AMissingDefaultStyleFileLeavesNoErrorBehind) {
    L20_ErrorDiscard();
    EXPECT_EQ(Style_LoadDefaults(file("JWD.STY")), 1);
    EXPECT_EQ(L20_GetError(), 0u);
}

// ---- Autosaved copies ---------------------------------------------------------------------------

TEST_F(FileActionsTest, AutosavedCopiesOfAKilledRunAreRecoveredAtTheNextStart) {
    const std::string path = makeDocument("work.jwd", "saved text");
    const ChildResult killed = L20_RunInChild([&] {
        if (open(path) != 1) return 1;
        setBody({"unsaved work"});
        g_docInfo->saved = 0;
        DocFile_AutosaveAll();
        L20_KillSelf();
    });
    ASSERT_TRUE(killed.killed);
    L20_SetError(0);
    Cmd_Execute(kActAutoSaveRecover, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(L20_GetError(), kErrMessageText);  // the notice the frame shows
    L20_SetError(0);
    EXPECT_EQ(firstText(), "unsaved work");
    EXPECT_EQ(g_docInfo->saved, 0);
    EXPECT_FALSE(g_docInfo->hasFile);  // saving asks for a name
    const std::string copy = g_docInfo->path;
    EXPECT_EQ(Path_Folder(copy), DocFile_AutosaveDir());
    // Saved under a name of its own, the copy goes.
    Files_SetHook(&FileHooks::saveAsDialog, [&](char* name, char*, int) {
        std::snprintf(name, kPathBytes, "%s", file("rescued.jwd").c_str());
        return 1;
    });
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_FALSE(fs::exists(copy));
    // Nothing is left to offer.
    Cmd_Execute(kActAutoSaveRecover, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
}

TEST_F(FileActionsTest, CopiesBeyondTheLastWindowWaitForTheNextStart) {
    const std::string doc = makeDocument("some.jwd", "kept work");
    fs::create_directories(DocFile_AutosaveDir());
    for (int i = 0; i < kMaxDocWindows + 2; ++i)
        fs::copy_file(doc, DocFile_AutosaveDir() + "copy" + std::to_string(10 + i) + ".ASV");
    Cmd_Execute(kActAutoSaveRecover, kRunWithDialog, nullptr, 0);
    L20_SetError(0);
    EXPECT_EQ(g_docWinList.count, kMaxDocWindows);
    // None is lost: the opened ones are their documents' files until saved
    // elsewhere, the others wait.
    std::size_t left = 0;
    for (const auto& e : fs::directory_iterator(DocFile_AutosaveDir()))
        left += e.path().extension() == ".ASV" ? 1 : 0;
    EXPECT_EQ(left, static_cast<std::size_t>(kMaxDocWindows + 2));
}

// ---- The selection of the open dialog -----------------------------------------------------------

TEST(NextSelectedFileTest, OnePathOrAFolderWithNames) {
    struct Case {
        std::string selection;  // '|' stands for a zero
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"/d/a.jwd||", {"/d/a.jwd"}},
        {"/d|a.jwd|b.jwd||", {"/d/a.jwd", "/d/b.jwd"}},
        {"/d/|a.jwd||", {"/d/a.jwd"}},
        {"||", {}},
    };
    for (const Case& c : cases) {
        char text[64] = {};
        for (std::size_t i = 0; i < c.selection.size(); ++i)
            text[i] = c.selection[i] == '|' ? 0 : c.selection[i];
        int state = 0;
        std::string path;
        std::vector<std::string> got;
        while (FileCmd_NextSelectedFile(&state, text, sizeof text, &path)) got.push_back(path);
        EXPECT_EQ(got, c.paths) << c.selection;
        EXPECT_EQ(state, -2);
    }
}

}  // namespace
