// The file actions through the dispatcher, as menus and keys run them:
// locks between two running copies, saving, closing and quitting with
// their questions, and the recovery of autosaved copies of a killed run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/shortcut_keys.h"
#include "files/actions/document_dialogs_link.h"
#include "files/actions/file_actions.h"
#include "files/actions/tests/scripted_wires.h"
#include "files/native/file_names.h"
#include "files/native/native_state.h"
#include "files/native/tests/native_fixture.h"
#include "files/preview/file_summary.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/model_texts.h"
#include "model/styles.h"
#include "platform/charcode/convert.h"
#include "platform/child_process.h"
#include "platform/error_codes.h"
#include "platform/input/key_codes.h"
#include "platform/lock/file_lock.h"
#include "platform/resources/res_ids.h"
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

    // A run killed after autosaving its untitled document "untitled work".
    bool killARunWithUntitledWork() {
        const ChildResult killed = L20_RunInChild([&] {
            forgetInheritedDocuments();
            if (g_docInfo->path != "noname01.jwd") return 1;
            setBody({"untitled work"});
            g_docInfo->saved = 0;
            DocFile_AutosaveAll();
            L20_KillSelf();
        });
        return killed.killed;
    }

    // Answers the next boxes with these buttons (101 the first).
    void answer(std::vector<int> answers) { answers_ = std::move(answers); }

    std::vector<MessageBoxCall> boxes_;
    std::vector<int> answers_;
    test::ScriptedFileWires wires_;
};

std::string firstText() {
    return test::textsOf(g_docInfo->body).front();
}

// The first paragraph of a native file, read into a document of its own.
std::string firstTextOf(const std::string& path) {
    Document* d = Doc_Create(nullptr, nullptr);
    std::string text;
    {
        CurrentDocScope scope(d);
        if (DocFile_Open(path, "", nullptr, kLoadOpen) == 1) text = firstText();
    }
    Doc_Destroy(d);
    return text;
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
    wires_.onSaveAs = [&](char*, char*, int) { return ++asked, 0; };
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(asked, 1);
}

// ---- Saving, closing and quitting ---------------------------------------------------------------

TEST_F(FileActionsTest, SaveAsNamesTheDocumentLocksItAndSaveWritesWithoutAsking) {
    // Start-up's empty document has no file: its first save asks.
    EXPECT_FALSE(g_docInfo->hasFile);
    EXPECT_EQ(g_docInfo->path, "noname01.jwd");
    // A title and the line under it: the name comes from the title alone.
    setBody({"first words here", "by the author"});
    g_docInfo->saved = 0;
    std::string offered;
    wires_.onSaveAs = [&](char* name, char* tag, int) {
        offered = name;
        std::snprintf(name, kPathBytes, "%s", file("named.jwd").c_str());
        std::snprintf(tag, kTagBytes, "JWD");
        return 1;
    };
    std::vector<std::string> recent;
    wires_.onAddFile = [&](const std::string& p) { recent.push_back(p); };
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(Path_Leaf(offered), "first words here.jwd");  // from the text
    EXPECT_EQ(g_docInfo->path, file("named.jwd"));
    EXPECT_TRUE(g_docInfo->hasFile);
    EXPECT_EQ(g_docInfo->saved, 1);
    EXPECT_GE(g_docInfo->lockHandle, 0);
    EXPECT_EQ(recent, std::vector<std::string>{file("named.jwd")});
    EXPECT_EQ(Model_FromH(HStringView(g_docInfo->summary[kSumTitle])),
              "first words here by the author");

    // A second save keeps the lock and asks nothing.
    wires_.onSaveAs = [](char*, char*, int) { return ADD_FAILURE(), 0; };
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
    wires_.onSaveAs = [&](char* name, char*, int) {
        std::snprintf(name, kPathBytes, "%s", path.c_str());
        return 1;
    };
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
    wires_.onEndApplication = [&] { ++ended; };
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

// In Korean the quit question's buttons carry their whole texts: three
// bytes a letter overflowed the labels' twenty, and "하나씩 묻기(&A)" showed
// without its closing bracket.
TEST_F(FileActionsTest, TheKoreanQuitQuestionShowsItsButtonTextsWhole) {
    const std::string a = makeDocument("ka.jwd", "a"), b = makeDocument("kb.jwd", "b");
    for (const std::string& path : {a, b}) {
        ASSERT_EQ(open(path, kOpenNewWindow), 1);
        setBody({"changed"});
        g_docInfo->saved = 0;
    }
    Res_SetLanguage(ResLanguage::Korean);
    answer({kMessageBoxFirst + 3});  // Cancel
    Cmd_Execute(kActQuit, kRunWithDialog, nullptr, 0);
    Res_SetLanguage(ResLanguage::English);
    ASSERT_EQ(boxes_.size(), 1u);
    std::vector<std::string> expected;
    Res_SetLanguage(ResLanguage::Korean);
    for (int id : {5958, 5957, 5959, 5942})
        expected.push_back(L20_LoadResString(L20_CurrentResModule(), RES_TEXT(id)));
    Res_SetLanguage(ResLanguage::English);
    EXPECT_EQ(expected[0], "하나씩 묻기(&A)");
    EXPECT_EQ(boxes_[0].buttons, expected);
}

TEST_F(FileActionsTest, QuittingWithSaveAllSavesEveryChangedDocumentWithoutMoreQuestions) {
    const std::string a = makeDocument("sa.jwd", "a"), b = makeDocument("sb.jwd", "b");
    for (const auto& [path, text] : {std::pair{a, "all a"}, std::pair{b, "all b"}}) {
        ASSERT_EQ(open(path, kOpenNewWindow), 1);
        setBody({text});
        g_docInfo->saved = 0;
    }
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

// Escape chooses a box's last button: at the quit question for several
// documents that is "Cancel", which stops the quit and changes nothing,
// for named documents and for untitled ones (no Save As either).
TEST_F(FileActionsTest, CancelOrEscapeAtTheQuitQuestionStopsAndChangesNothing) {
    const std::string a = makeDocument("ea.jwd", "a"), b = makeDocument("eb.jwd", "b");
    for (const auto& [path, text] : {std::pair{a, "new a"}, std::pair{b, "new b"}}) {
        ASSERT_EQ(open(path, kOpenNewWindow), 1);
        setBody({text});
        g_docInfo->saved = 0;
    }
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    setBody({"untitled work"});
    g_docInfo->saved = 0;
    int ended = 0, saveDialogs = 0;
    wires_.onEndApplication = [&] { ++ended; };
    wires_.onSaveAs = [&](char*, char*, int) { return ++saveDialogs, 0; };
    const auto modified = fs::last_write_time(a);
    answer({kMessageBoxFirst + 3});
    Cmd_Execute(kActQuit, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].buttons,
              (std::vector<std::string>{"&Ask for Each", "Do&n't Save", "Save A&ll", "Cancel"}));
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(saveDialogs, 0);
    EXPECT_EQ(g_docWinList.count, 4);
    EXPECT_EQ(fs::last_write_time(a), modified);
    int changed = 0;
    for (int i = 0; i < g_docWinList.count; ++i) {
        CurrentDocScope scope(g_docWinList.recs[i].doc);
        changed += g_docInfo->saved == 0 ? 1 : 0;
    }
    EXPECT_EQ(changed, 3);
    ASSERT_EQ(open(a, kOpenNewWindow | kOpenUnbound), 1);
    EXPECT_EQ(firstText(), "a");
}

TEST_F(FileActionsTest, ClosingTheLastChangedEmptyUntitledDocumentAsksBothQuestions) {
    wires_.confirmExit = true;
    int ended = 0;
    wires_.onEndApplication = [&] { ++ended; };
    g_docInfo->saved = 0;
    // "Don't save", then "Quit".
    answer({kMessageBoxFirst + 1, kMessageBoxFirst});
    Cmd_Execute(kActFileClose, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(ended, 1);
}

// ---- The document summary --------------------------------------------------------------------

// The summary dialog's answer: the title given.
class TitleAnswer final : public DocumentDialogs {
  public:
    HString title;
    int askSummary(SummaryRecord* rec) override {
        std::fill(std::begin(rec->texts[0]), std::end(rec->texts[0]), HChar{0});
        std::copy(title.begin(), title.end(), rec->texts[0]);
        return 1;
    }
};

// The page set-up keeps the title's start in 24 bytes of the Korean 8-bit
// code: as much as fits, never half a two-byte character.
TEST_F(FileActionsTest, TheSummaryTitleKeptInThePageSetUpEndsOnAWholeCharacter) {
    TitleAnswer answer;
    g_documentDialogs.install(&answer);
    struct Case {
        std::string title;
        std::string kept;
    };
    const std::string twelve = "가나다라마바사아자차카타";  // 24 bytes
    const Case cases[] = {
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwx"},
        {twelve + "파", twelve},
        {"a" + twelve, "a" + twelve.substr(0, twelve.size() - 3)},  // 23 bytes, not 25
        {"ab" + twelve, "ab" + twelve.substr(0, twelve.size() - 3)},
        {"", ""},
    };
    for (const Case& c : cases) {
        answer.title = Code_Utf8ToHStr(c.title);
        Cmd_Execute(89, kRunWithDialog, nullptr, 0);
        ASSERT_EQ(Cmd_GetLastResult(), 1) << c.title;
        std::uint8_t field[24] = {};
        Info_Comment(g_docInfo->pageSetup, field);
        const std::string bytes(reinterpret_cast<const char*>(field),
                                std::find(field, field + 24, 0) - field);
        EXPECT_EQ(Code_HStrToUtf8(Code_BytesToHStr(TextCode::Ks, bytes)), c.kept) << c.title;
        EXPECT_TRUE(std::all_of(field + bytes.size(), field + 24, [](std::uint8_t b) { return b == 0; }))
            << c.title;
        EXPECT_EQ(Code_HStrToUtf8(HStringView(g_docInfo->summary[0])), c.title)
            << "the summary keeps the whole title";
    }
    g_documentDialogs.install(nullptr);
}

// A save that fills an empty summary title from the text (a value field's
// shown text counts as text) keeps the title's start as the file's comment,
// which the RTF export gives as the document's title.
TEST_F(FileActionsTest, ATitleTakenFromTheTextAlsoGivesTheComment) {
    struct Case {
        std::string text;
        std::string fieldText;  // a value field at the start of the text
        std::string title;
        std::string comment;
    };
    const std::string twelve = "가나다라마바사아자차카타";  // 24 bytes
    const Case cases[] = {
        {"first words here, by the author", "", "first words here, by the author",
         "first words here, by the"},
        {"a" + twelve + "파", "", "a" + twelve + "파", "a" + twelve.substr(0, twelve.size() - 3)},
        {" report", "2024", "2024 report", "2024 report"},
    };
    for (const Case& c : cases) {
        setBody({""});
        const HString units = Code_Utf8ToHStr(c.text);
        ASSERT_EQ(
            Para_InsertUnits(body(), 0, units.data(), static_cast<std::int32_t>(units.size())), 1);
        if (!c.fieldText.empty()) {
            HChar* unit = insertControl(body(), 0, kCtrlField);
            FieldObj* field = Ctrl_DataAs<FieldObj>(unit);
            ASSERT_NE(field, nullptr);
            field->kind = 0;
            field->text = Code_Utf8ToHStr(c.fieldText);
        }
        std::fill(std::begin(g_docInfo->summary[kSumTitle]),
                  std::end(g_docInfo->summary[kSumTitle]), HChar{0});
        const std::uint8_t none[24] = {};
        Info_SetComment(g_docInfo->pageSetup, none);
        g_docInfo->saved = 0;
        const std::string out = file("titled.rtf");
        wires_.onSaveAs = [&](char* name, char* tag, int) {
            std::snprintf(name, kPathBytes, "%s", out.c_str());
            std::snprintf(tag, kTagBytes, "RTF/KS");
            return 1;
        };
        Cmd_Execute(kActFileSaveAs, kRunWithDialog, nullptr, 0);
        ASSERT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
        EXPECT_EQ(Code_HStrToUtf8(HStringView(g_docInfo->summary[kSumTitle])), c.title);
        std::uint8_t field[24] = {};
        Info_Comment(g_docInfo->pageSetup, field);
        const std::string bytes(reinterpret_cast<const char*>(field),
                                std::find(field, field + 24, 0) - field);
        EXPECT_EQ(Code_HStrToUtf8(Code_BytesToHStr(TextCode::Ks, bytes)), c.comment) << c.title;
        std::ifstream in(out, std::ios::binary);
        const std::string rtf((std::istreambuf_iterator<char>(in)), {});
        const bool ascii = std::all_of(c.comment.begin(), c.comment.end(),
                                       [](unsigned char ch) { return ch < 0x80; });
        EXPECT_NE(rtf.find(ascii ? "{\\title " + c.comment + "}" : "{\\title "), std::string::npos)
            << c.title << "\n"
            << rtf;
    }
}

// The summary dialog's title names the document, a file's leaf or, before
// its first save, the untitled name its window shows.
TEST_F(FileActionsTest, TheSummaryDialogIsGivenTheDocumentsName) {
    struct NameAnswer final : DocumentDialogs {
        std::string name;
        int askSummary(SummaryRecord* rec) override {
            name.assign(rec->fileName, strnlen(rec->fileName, sizeof rec->fileName));
            return 0;
        }
    } answer;
    g_documentDialogs.install(&answer);
    ASSERT_FALSE(g_docInfo->hasFile);
    Cmd_Execute(89, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(answer.name, "noname01.jwd");
    ASSERT_EQ(open(makeDocument("summary name.jwd", "text")), 1);
    Cmd_Execute(89, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(answer.name, "summary name.jwd");
    g_documentDialogs.install(nullptr);
}

// A document opened read-only keeps its summary, its password and the
// document it continues into, asked from the menu or given by a script.
TEST_F(FileActionsTest, AReadOnlyDocumentKeepsItsSummaryPasswordAndLink) {
    ASSERT_EQ(open(makeDocument("kept.jwd", "kept text"), kOpenNewWindow, kOpenReadOnly), 1);
    ASSERT_TRUE(g_edit->flags & kEditReadOnly);
    TitleAnswer answer;
    answer.title = u"new title";
    g_documentDialogs.install(&answer);
    const auto before = g_docInfo->summary[0][0];
    const PageSetup setup = g_docInfo->pageSetup;
    g_docInfo->saved = 1;
    SummaryRecord summary;
    std::copy_n(u"scripted", 8, summary.texts[0]);
    PasswordParams password{};
    std::copy_n(u"secret", 6, password.text);
    DocLinkRecord link;
    std::snprintf(link.name, sizeof link.name, "next.jwd");
    link.continuePages = 1;
    struct Run {
        const char* what;
        int action, flags;
        void* record;
    };
    const Run runs[] = {
        {"summary from the menu", 89, kRunWithDialog, nullptr},
        {"summary from a script", 89, kPhasePerform, &summary},
        {"password from a script", kActChangePassword, kPhasePerform, &password},
        {"link from a script", 560, kPhasePerform, &link},
    };
    for (const Run& r : runs) {
        Cmd_Execute(r.action, r.flags, r.record, 0);
        EXPECT_NE(Cmd_GetLastResult(), 1) << r.what;
        EXPECT_EQ(g_docInfo->summary[0][0], before) << r.what;
        EXPECT_TRUE(g_docInfo->password.empty()) << r.what;
        EXPECT_EQ(g_docInfo->pageSetup, setup) << r.what;
        EXPECT_EQ(g_docInfo->saved, 1) << r.what;
        L20_SetError(0);
    }
    g_documentDialogs.install(nullptr);
}

// The open dialog's Summary button on a document open read-only in
// another window shows its summary only, and keeps it as it is.
TEST_F(FileActionsTest, TheSummaryOfAFileOpenReadOnlyIsOnlyShown) {
    struct Answer final : DocumentDialogs {
        std::int32_t readOnly = -1;
        int askSummary(SummaryRecord* rec) override {
            readOnly = rec->readOnly;
            std::copy_n(u"changed", 7, rec->texts[0]);
            return 1;
        }
    } answer;
    g_documentDialogs.install(&answer);
    const std::string held = makeDocument("held.jwd", "held text");
    ASSERT_EQ(open(held, kOpenNewWindow, kOpenReadOnly), 1);
    Document* const heldDoc = g_curDoc;
    const auto before = heldDoc->info.summary[0][0];
    heldDoc->info.saved = 1;
    const std::string other = makeDocument("other.jwd", "other text");
    ASSERT_EQ(open(other, kOpenNewWindow), 1);
    ASSERT_NE(g_curDoc, heldDoc);
    g_docInfo->saved = 1;

    EXPECT_EQ(DocFile_SummaryDialog(held), 0);
    EXPECT_EQ(answer.readOnly, 1);
    EXPECT_EQ(heldDoc->info.summary[0][0], before);
    EXPECT_EQ(heldDoc->info.saved, 1);

    // The open writable one takes the edit.
    EXPECT_EQ(DocFile_SummaryDialog(other), 1);
    EXPECT_EQ(answer.readOnly, 0);
    EXPECT_EQ(HStringView(g_docInfo->summary[0], 7), u"changed");
    g_documentDialogs.install(nullptr);
}

// ---- The document's password -------------------------------------------------------------------

TEST_F(FileActionsTest, APasswordIsChangedOnlyAfterTheCurrentOneWasGiven) {
    auto answers = [](const char16_t* text) {
        return [text](PasswordText& p) {
            p.assign(text);
            return true;
        };
    };
    // No password yet: only the new one is asked for.
    int currentAsked = 0;
    wires_.onCurrentPassword = [&](PasswordText&) { return ++currentAsked, false; };
    wires_.onNewPassword = answers(u"first secret");
    g_docInfo->saved = 1;
    Cmd_Execute(kActChangePassword, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(currentAsked, 0);
    EXPECT_EQ(g_docInfo->password.view(), u"first secret");
    EXPECT_EQ(g_docInfo->saved, 0);

    // A wrong current password changes nothing and says so.
    L20_SetError(0);
    wires_.onCurrentPassword = answers(u"guess");
    wires_.onNewPassword = answers(u"second");
    Cmd_Execute(kActChangePassword, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(L20_GetError(), 0x20000040u);
    EXPECT_EQ(g_docInfo->password.view(), u"first secret");
    L20_SetError(0);

    // Cancelling either question changes nothing either.
    wires_.onCurrentPassword = answers(u"first secret");
    wires_.onNewPassword = [](PasswordText&) { return false; };
    Cmd_Execute(kActChangePassword, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(g_docInfo->password.view(), u"first secret");

    // The right one, then an empty new one: the protection goes.
    wires_.onNewPassword = answers(u"");
    Cmd_Execute(kActChangePassword, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_TRUE(g_docInfo->password.empty());
}

TEST_F(FileActionsTest, TheActionWipesThePasswordFromItsRecord) {
    wires_.onNewPassword = [](PasswordText& p) {
        p.assign(u"in the record");
        return true;
    };
    PasswordParams record;
    std::fill(std::begin(record.text), std::end(record.text), HChar{'x'});
    Cmd_Execute(kActChangePassword, kPhaseDefaults | kPhaseDialog, &record, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1) << "the dialog was answered, not cancelled";
    EXPECT_EQ(HStringView(record.text), u"in the record");  // the caller's until it performs
    EXPECT_TRUE(g_docInfo->password.empty());
    Cmd_Execute(kActChangePassword, kPhasePerform, &record, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(g_docInfo->password.view(), u"in the record");
    EXPECT_TRUE(std::all_of(std::begin(record.text), std::end(record.text),
                            [](HChar u) { return u == 0; }));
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
    // The recovered document is its own document again: Save writes it
    // there and asks nothing (no name, no question to replace its own file).
    EXPECT_EQ(g_docInfo->path, path);
    EXPECT_TRUE(g_docInfo->hasFile);
    const std::string copy = DocFile_AutosaveName(path);
    EXPECT_TRUE(fs::exists(copy));
    bool asked = false;
    wires_.onSaveAs = [&](char*, char*, int) {
        asked = true;
        return 0;
    };
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    EXPECT_FALSE(asked);
    EXPECT_EQ(g_docInfo->saved, 1);
    EXPECT_EQ(firstTextOf(path), "unsaved work");
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(copy + ".info"));
    // Nothing is left to offer.
    Cmd_Execute(kActAutoSaveRecover, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
}

// An untitled document's copy comes back beside the new run's own empty
// untitled document, though both runs called theirs "noname01.jwd".
TEST_F(FileActionsTest, UntitledWorkOfAKilledRunIsRecovered) {
    ASSERT_TRUE(killARunWithUntitledWork());
    ASSERT_EQ(g_docInfo->path, "noname01.jwd");
    Cmd_Execute(kActAutoSaveRecover, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    L20_SetError(0);
    EXPECT_EQ(firstText(), "untitled work");
    EXPECT_TRUE(DocFile_IsUntitled(g_docInfo->path));
    EXPECT_FALSE(g_docInfo->hasFile);
    EXPECT_EQ(g_docInfo->saved, 0);
}

// A recovered document autosaved again under its new name leaves one copy:
// the next crash brings the work back once, not once per crash before it.
TEST_F(FileActionsTest, ARecoveredDocumentAutosavedAgainLeavesOneCopy) {
    const auto copies = [] {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(DocFile_AutosaveDir()))
            if (e.path().extension() == ".ASV") found.push_back(e.path().string());
        return found;
    };
    ASSERT_TRUE(killARunWithUntitledWork());
    ASSERT_EQ(copies().size(), 1u);
    const std::string first = copies().front();
    Cmd_Execute(kActAutoSaveRecover, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    L20_SetError(0);
    ASSERT_EQ(firstText(), "untitled work");
    // Before its own copy exists the recovered one is all there is.
    EXPECT_TRUE(fs::exists(first));
    setBody({"untitled work, more"});
    g_docInfo->saved = 0;
    FileCmd_AutosaveAll();
    const std::vector<std::string> left = copies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left.front(), first);
    EXPECT_FALSE(fs::exists(first + ".info"));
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

// A document opened by name (the command line, the dialog) whose autosave
// copy a killed run left: the copy is offered; "Recover" opens the typed
// work under the document's own name, "Discard" the saved file, "Cancel"
// nothing, and no choice loses the copy by accident.
TEST_F(FileActionsTest, OpeningADocumentWithAnAutosaveCopyOffersItsRecovery) {
    const std::string path = makeDocument("named.jwd", "saved text");
    const auto killAfterTyping = [&](const char* typed) {
        const ChildResult killed = L20_RunInChild([&] {
            forgetInheritedDocuments();
            if (open(path, 0, kOpenAskQuestions) != 1) return 1;
            setBody({typed});
            g_docInfo->saved = 0;
            DocFile_AutosaveAll();
            L20_KillSelf();
        });
        ASSERT_TRUE(killed.killed);
    };
    std::vector<std::string> recent;
    wires_.onAddFile = [&](const std::string& p) { recent.push_back(p); };
    killAfterTyping("typed work");
    const std::string copy = DocFile_AutosaveName(path);
    ASSERT_TRUE(fs::exists(copy));

    // "Cancel": nothing opens, the copy stays, and the start's recovery
    // leaves it to the next start.
    answer({kMessageBoxFirst + 2});
    EXPECT_EQ(open(path, 0, kOpenAskQuestions), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find(path), std::string::npos);
    EXPECT_EQ(boxes_[0].buttons.size(), 3u);
    EXPECT_EQ(Doc_FindByFile(path), nullptr);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(FChk_LockFileName(path)));

    // "Recover": the typed text, the document's own name, changed.
    boxes_.clear();
    answer({kMessageBoxFirst});
    ASSERT_EQ(open(path, 0, kOpenAskQuestions), 1);
    EXPECT_EQ(firstText(), "typed work");
    EXPECT_EQ(g_docInfo->path, path);
    EXPECT_EQ(g_docInfo->saved, 0);
    EXPECT_GE(g_docInfo->lockHandle, 0);  // the document is held as when opened
    EXPECT_TRUE(std::find(recent.begin(), recent.end(), copy) == recent.end());
    // The save question names it; closing after "Don't save" is a choice.
    Document* recovered = g_curDoc;
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    Doc_SetCurrent(recovered);
    boxes_.clear();
    answer({kMessageBoxFirst + 1});
    Cmd_Execute(kActFileClose, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find(path), std::string::npos);
    EXPECT_FALSE(fs::exists(copy));

    // "Discard": the copy goes and the saved file opens.
    killAfterTyping("second try");
    ASSERT_TRUE(fs::exists(copy));
    boxes_.clear();
    answer({kMessageBoxFirst + 1});
    ASSERT_EQ(open(path, kOpenNewWindow, kOpenAskQuestions), 1);
    EXPECT_EQ(firstText(), "saved text");
    EXPECT_FALSE(fs::exists(copy));
}

// Opened without the offer answered (a file merely looked at and closed)
// the copy of a killed run is never deleted; a failed save keeps it too.
TEST_F(FileActionsTest, AnAutosaveCopyGoesOnlyAfterAChoiceOrASave) {
    const std::string path = makeDocument("kept.jwd", "saved");
    const ChildResult killed = L20_RunInChild([&] {
        forgetInheritedDocuments();
        if (open(path) != 1) return 1;
        setBody({"only here"});
        g_docInfo->saved = 0;
        DocFile_AutosaveAll();
        L20_KillSelf();
    });
    ASSERT_TRUE(killed.killed);
    const std::string copy = DocFile_AutosaveName(path);
    ASSERT_TRUE(fs::exists(copy));
    // An unbound open (a preview, a printed list) takes no notice of it.
    ASSERT_EQ(open(path, kOpenNewWindow | kOpenUnbound), 1);
    FileCmd_CloseCleanup();
    EXPECT_TRUE(fs::exists(copy));
    // Nor does a read-only open, saved under another name and closed.
    ASSERT_EQ(open(path, kOpenNewWindow, kOpenReadOnly | kOpenAskQuestions), 1);
    EXPECT_TRUE(boxes_.empty());
    wires_.onSaveAs = [&](char* name, char*, int) {
        std::snprintf(name, kPathBytes, "%s", file("other.jwd").c_str());
        return 1;
    };
    Cmd_Execute(kActFileSaveAs, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    FileCmd_CloseCleanup();
    EXPECT_TRUE(fs::exists(copy));
    // A save that fails keeps the copy of the document's own work.
    answer({kMessageBoxFirst});
    ASSERT_EQ(open(path, kOpenNewWindow, kOpenAskQuestions), 1);
    ASSERT_EQ(firstText(), "only here");
    fs::remove_all(dir_);
    wires_.onSaveAs = [&](char* name, char*, int) {
        std::snprintf(name, kPathBytes, "%s", path.c_str());
        return 1;
    };
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_TRUE(fs::exists(copy));
    L20_SetError(0);
}

// A running copy of the program keeps its own autosave copies: another
// copy neither recovers nor deletes them. A killed run's copy is free,
// whatever process now has the killed one's number.
TEST_F(FileActionsTest, TheAutosaveCopyOfARunningCopyIsLeftToIt) {
    const std::string path = makeDocument("live.jwd", "saved");
    ASSERT_EQ(open(path), 1);
    setBody({"typed here"});
    g_docInfo->saved = 0;
    DocFile_AutosaveAll();
    const std::string copy = DocFile_AutosaveName(path);
    ASSERT_TRUE(fs::exists(copy));
    const ChildResult second = L20_RunInChild([&] {
        forgetInheritedDocuments();
        Cmd_Execute(kActAutoSaveRecover, kRunWithDialog, nullptr, 0);
        if (Cmd_GetLastResult() != 0 || g_docWinList.count != 1) return 1;
        // The document is in use: offered read-only, its copy not at all.
        answer({kMessageBoxFirst});
        if (open(path, 0, kOpenAskQuestions) != 1 || boxes_.size() != 1) return 2;
        FileCmd_CloseCleanup();
        return fs::exists(copy) ? 0 : 3;
    });
    ASSERT_TRUE(second.exited);
    EXPECT_EQ(second.status, 0);

    // A copy whose writer was killed; its lock file and note name a process
    // that runs now (the first one of the machine), as after a restart.
    const std::string left = makeDocument("left.jwd", "saved");
    const std::string leftCopy = DocFile_AutosaveName(left);
    fs::copy_file(left, leftCopy);
    const std::string self = "machine=" + std::string(FChk_Self().machine.data()) + "\npid=1\n";
    std::ofstream(leftCopy + ".info") << "jwasv 1\ndocument=" << left << "\n" << self;
    std::ofstream(FChk_LockFileName(leftCopy))
        << "jwlock 1\nuser=" << FChk_Self().user.data() << "\n"
        << self;
    Cmd_Execute(kActAutoSaveRecover, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(g_docInfo->path, left);
    L20_SetError(0);
}

// From the command line a document that another copy holds is offered
// read-only as the dialog offers it; the read-only window says so, and
// Alt+S there says why nothing is saved.
TEST_F(FileActionsTest, FromTheCommandLineADocumentInUseIsOfferedReadOnly) {
    const std::string path = makeDocument("shared.jwd", "shared text");
    ASSERT_EQ(open(path), 1);
    const ChildResult second = L20_RunInChild([&] {
        forgetInheritedDocuments();
        answer({kMessageBoxFirst, kMessageBoxFirst});
        if (open(path, 0, kOpenAskQuestions) != 1) return 1;
        if (boxes_.empty() || boxes_[0].text.find("read-only") == std::string::npos) return 2;
        if (!(g_edit->flags & kEditReadOnly) || firstText() != "shared text") return 3;
        if (g_docInfo->title.find("read only") == std::string::npos) return 4;
        // Alt+S, refused in a read-only document, says why.
        L20_SetError(0);
        int action = 0;
        if (Key_Translate(kKeyAlt | kKeyFlag | Key_MainRowScan('S'), &action) == kKeyBound)
            return 5;
        if (L20_GetError() != kErrMessageText) return 6;
        return L20_GetErrorStr().find("read-only") != std::string::npos ? 0 : 7;
    });
    ASSERT_TRUE(second.exited);
    EXPECT_EQ(second.status, 0);
}

// Another program wrote the file after it was opened: Save asks before
// replacing it, and offers Save As.
TEST_F(FileActionsTest, SavingOverAFileAnotherProgramChangedAsksFirst) {
    const std::string path = makeDocument("changed.jwd", "ours");
    ASSERT_EQ(open(path), 1);
    setBody({"edited here"});
    g_docInfo->saved = 0;
    const std::string foreign = makeDocument("foreign.jwd", "written elsewhere");
    fs::copy_file(foreign, path, fs::copy_options::overwrite_existing);
    const auto unchanged = fs::file_size(path);
    // "Cancel": nothing is written.
    answer({kMessageBoxFirst + 2});
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find(path), std::string::npos);
    EXPECT_EQ(boxes_[0].buttons.size(), 3u);
    EXPECT_EQ(fs::file_size(path), unchanged);
    // "Save As": the dialog, and the changed file stays.
    boxes_.clear();
    answer({kMessageBoxFirst + 1});
    wires_.onSaveAs = [&](char* name, char*, int) {
        std::snprintf(name, kPathBytes, "%s", file("elsewhere.jwd").c_str());
        return 1;
    };
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(g_docInfo->path, file("elsewhere.jwd"));
    EXPECT_EQ(fs::file_size(path), unchanged);
    // Saved here last, the file is ours again: no question.
    boxes_.clear();
    setBody({"more"});
    g_docInfo->saved = 0;
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_TRUE(boxes_.empty());
    // "Replace" writes over the other program's file.
    fs::copy_file(foreign, file("elsewhere.jwd"), fs::copy_options::overwrite_existing);
    answer({kMessageBoxFirst});
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(boxes_.size(), 1u);
    ASSERT_EQ(open(file("elsewhere.jwd"), kOpenNewWindow | kOpenUnbound), 1);
    EXPECT_EQ(firstText(), "more");
}

// Text is written in the code chosen; only a native file keeps its name,
// so the next save asks for one.
TEST_F(FileActionsTest, SavingAsTextWritesTheChosenCode) {
    const std::string path = makeDocument("korean.jwd", "text");
    ASSERT_EQ(open(path), 1);
    for (const char* tag : {"TYP/KS", "TYP/2B"}) {
        SCOPED_TRACE(tag);
        wires_.onSaveAs = [&](char* name, char* chosen, int) {
            std::snprintf(name, kPathBytes, "%s", file("out.txt").c_str());
            std::snprintf(chosen, kTagBytes, "%s", tag);
            return 1;
        };
        L20_SetError(0);
        Cmd_Execute(kActFileSaveAs, kRunWithDialog, nullptr, 0);
        EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
        const std::string bytes = test::TestHome::read(file("out.txt"));
        EXPECT_EQ(bytes, std::string(tag) == "TYP/KS" ? std::string("text\r\n")
                                                      : std::string("t\0e\0x\0t\0\r\0\n\0", 12));
        EXPECT_FALSE(g_docInfo->hasFile);
    }
    L20_SetError(0);
}

// A Korean UTF-8 text file opens and saves in the codes the save dialog
// offers: KS as CP949, UTF-8 (the system's code), UTF-16 with its mark.
TEST_F(FileActionsTest, SavingKoreanTextWritesEachOfferedCode) {
    std::ofstream(file("hangul.txt"), std::ios::binary) << "한글 text\n";
    ASSERT_EQ(open(file("hangul.txt")), 1) << L20_GetErrorStr();
    const std::string utf16("\xff\xfe\x5c\xd5\x00\xae\x20\x00t\0e\0x\0t\0\r\0\n\0", 20);
    struct Case {
        const char* tag;
        std::string bytes;
    };
    for (const Case& c : {Case{"TYP/KS", "\xc7\xd1\xb1\xdb text\r\n"},
                          Case{"TYP/ENG", "한글 text\r\n"}, Case{"TYP/UCS", utf16}}) {
        SCOPED_TRACE(c.tag);
        wires_.onSaveAs = [&](char* name, char* chosen, int) {
            std::snprintf(name, kPathBytes, "%s", file("out.txt").c_str());
            std::snprintf(chosen, kTagBytes, "%s", c.tag);
            return 1;
        };
        L20_SetError(0);
        Cmd_Execute(kActFileSaveAs, kRunWithDialog, nullptr, 0);
        EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
        EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
        EXPECT_EQ(test::TestHome::read(file("out.txt")), c.bytes);
    }
    L20_SetError(0);
}

// Save As markup writes the document in the chosen code and takes the
// new name; opening it again gives the text back.
TEST_F(FileActionsTest, SavingAsMarkupWritesItAndReopens) {
    const std::string path = makeDocument("marked.jwd", "text");
    ASSERT_EQ(open(path), 1);
    const std::string out = file("marked.jml");
    wires_.onSaveAs = [&](char* name, char* tag, int) {
        std::snprintf(name, kPathBytes, "%s", out.c_str());
        std::snprintf(tag, kTagBytes, "%s", "JML/KSSM");
        return 1;
    };
    Cmd_Execute(kActFileSaveAs, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    EXPECT_EQ(g_docInfo->path, out);
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("CODE=KSSM>"), std::string::npos);
    EXPECT_NE(bytes.find("<TEXT>text</TEXT>"), std::string::npos) << bytes;
    ASSERT_EQ(open(out), 1) << L20_GetErrorStr();
    EXPECT_EQ(test::textsOf(g_docInfo->body), (std::vector<std::string>{"text"}));
}

// Messages name the file the user chose and say what is wrong with it.
TEST_F(FileActionsTest, FileMessagesNameTheFileAndTheReason) {
    std::ofstream(file("noise.jwd"), std::ios::binary) << std::string("\x7f\x01\x02garbage", 10);
    fs::create_directories(file("folder.jwd"));
    struct OpenCase {
        std::string path;
        const char* reason;
    };
    for (const OpenCase& c : {OpenCase{file("noise.jwd"), "not a document"},
                              OpenCase{file("folder.jwd"), "is a folder"}}) {
        SCOPED_TRACE(c.path);
        L20_SetError(0);
        EXPECT_EQ(open(c.path, kOpenNewWindow), 0);
        EXPECT_EQ(L20_GetError(), kErrMessageText);
        EXPECT_NE(L20_GetErrorStr().find(c.path), std::string::npos) << L20_GetErrorStr();
        EXPECT_NE(L20_GetErrorStr().find(c.reason), std::string::npos) << L20_GetErrorStr();
    }
    setBody({"to save"});
    for (const OpenCase& c : {OpenCase{file("missing/x.jwd"), "does not exist"},
                              OpenCase{"/sys/x.jwd", "permission"}}) {
        SCOPED_TRACE(c.path);
        wires_.onSaveAs = [&](char* name, char*, int) {
            std::snprintf(name, kPathBytes, "%s", c.path.c_str());
            return 1;
        };
        L20_SetError(0);
        Cmd_Execute(kActFileSaveAs, kRunWithDialog, nullptr, 0);
        EXPECT_EQ(Cmd_GetLastResult(), 0);
        EXPECT_EQ(L20_GetError(), kErrMessageText);
        EXPECT_NE(L20_GetErrorStr().find(c.path), std::string::npos) << L20_GetErrorStr();
        EXPECT_NE(L20_GetErrorStr().find(c.reason), std::string::npos) << L20_GetErrorStr();
        EXPECT_EQ(L20_GetErrorStr().find("$$$"), std::string::npos);
    }
    // What the library reports of a write that failed half way.
    for (const auto& [err, reason] :
         {std::pair{ENOSPC, "disk is full"}, std::pair{ENAMETOOLONG, "name is too long"}}) {
        SCOPED_TRACE(reason);
        L20_SetError(0);
        L20_SetErrorStr(Err_FromErrno(err), file(".x.jwd.$$$abcdef"));
        DocFile_ExplainSaveFailure(file("x.jwd"));
        EXPECT_EQ(L20_GetError(), kErrMessageText);
        EXPECT_NE(L20_GetErrorStr().find(file("x.jwd")), std::string::npos) << L20_GetErrorStr();
        EXPECT_NE(L20_GetErrorStr().find(reason), std::string::npos) << L20_GetErrorStr();
        EXPECT_EQ(L20_GetErrorStr().find("$$$"), std::string::npos);
    }
    L20_SetError(0);
}

// Only regular files are opened: a pipe is refused at once with its name
// (opening it never waits for a writer), and so is a file whose reading
// fails; neither opens a document or leaves a window behind.
TEST_F(FileActionsTest, PipesAndUnreadableFilesAreRefusedWithTheirNames) {
    const std::string pipe = file("pipe.rtf");
    ASSERT_EQ(std::system(("mkfifo '" + pipe + "'").c_str()), 0);
    // Two links that lead to each other; a file nobody may read (the
    // superuser reads every file, so it is left out then).
    const std::string loop = file("loop.jwd");
    std::filesystem::create_symlink(file("loop2.jwd"), loop);
    std::filesystem::create_symlink(loop, file("loop2.jwd"));
    const std::string locked = makeDocument("locked.jwd", "secret");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    setBody({"mine"});
    Document* mine = g_curDoc;
    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {Case{pipe, "pipe"}, Case{"/proc/self/mem", "cannot be read"},
                               Case{loop, "loop of links"}};
    if (!std::ifstream(locked)) cases.push_back(Case{locked, "no permission to read"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (const std::int32_t window : {std::int32_t{kOpenNewWindow}, std::int32_t{0}}) {
            L20_SetError(0);
            EXPECT_EQ(open(c.path, window), 0);
            EXPECT_NE(L20_GetErrorStr().find(c.path), std::string::npos) << L20_GetErrorStr();
            EXPECT_NE(L20_GetErrorStr().find(c.reason), std::string::npos) << L20_GetErrorStr();
            EXPECT_EQ(g_docWinList.count, 1);
            EXPECT_EQ(g_curDoc, mine);
            EXPECT_EQ(firstText(), "mine");
        }
        // Inserting the file into the document refuses it the same way.
        L20_SetError(0);
        EXPECT_EQ(DocFile_Open(c.path, "", nullptr, kLoadInsert), 0);
        EXPECT_NE(L20_GetErrorStr().find(c.reason), std::string::npos) << L20_GetErrorStr();
        EXPECT_EQ(test::textsOf(g_docInfo->body), (std::vector<std::string>{"mine"}));
    }
    L20_SetError(0);
}

// A file refused while it was being read (here a damaged document) leaves
// no window of its own behind, and the window it was read into, when it
// was the untouched first one, stays empty and unchanged: closing it asks
// nothing.
TEST_F(FileActionsTest, ARefusedFileLeavesNoChangedWindowBehind) {
    std::ofstream(file("cut.jwd"), std::ios::binary)
        << test::TestHome::read(makeDocument("whole.jwd", "text")).substr(0, 1200);
    L20_SetError(0);
    EXPECT_EQ(open(file("cut.jwd")), 0);
    EXPECT_NE(L20_GetError(), 0u);
    EXPECT_EQ(g_docWinList.count, 1);
    EXPECT_EQ(g_docInfo->saved, 1);
    EXPECT_FALSE(g_docInfo->hasFile);
    EXPECT_EQ(firstText(), "");
    // With a document open, the refused file's own window goes again.
    setBody({"mine"});
    g_docInfo->saved = 0;
    Document* mine = g_curDoc;
    L20_SetError(0);
    EXPECT_EQ(open(file("cut.jwd")), 0);
    EXPECT_EQ(g_docWinList.count, 1);
    EXPECT_EQ(g_curDoc, mine);
    EXPECT_EQ(firstText(), "mine");
    L20_SetError(0);
    boxes_.clear();
}

// A path longer than the save record's field is saved whole where the
// document is, never at a cut path; its autosave copy and lock work too.
TEST_F(FileActionsTest, DocumentsWithLongPathsAreSavedWhereTheyAre) {
    std::string folder = dir_;
    while (folder.size() < 300) {
        folder += std::string(60, 'f') + "/";
        fs::create_directories(folder);
    }
    const std::string name = std::string(240, 'n') + ".jwd";
    const std::string path = folder + name;
    ASSERT_GT(path.size(), kPathBytes);
    {
        Document* d = Doc_Create(nullptr, nullptr);
        extraDocs_.push_back(d);
        CurrentDocScope scope(d);
        setBody({"long"});
        ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    }
    ASSERT_EQ(open(path), 1);
    EXPECT_GE(g_docInfo->lockHandle, 0);
    setBody({"longer"});
    g_docInfo->saved = 0;
    DocFile_AutosaveAll();
    EXPECT_TRUE(fs::exists(DocFile_AutosaveName(path)));
    const auto before = std::distance(fs::directory_iterator(folder), {});
    Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(g_docInfo->path, path);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), before);
    EXPECT_FALSE(fs::exists(DocFile_AutosaveName(path)));
    ASSERT_EQ(open(path, kOpenNewWindow | kOpenUnbound), 1);
    EXPECT_EQ(firstText(), "longer");
}

// A template gives a new document every summary text but the author and
// the date, each in its own place.
TEST_F(FileActionsTest, ATemplateGivesItsSummaryTextsButTheAuthorAndDate) {
    const std::string path = file("form.jwt");
    {
        Document* d = Doc_Create(nullptr, nullptr);
        extraDocs_.push_back(d);
        CurrentDocScope scope(d);
        setBody({"form"});
        for (int t = 0; t < kSummaryTexts; ++t) {
            const HString text = Model_ToH("template text " + std::to_string(t));
            std::fill_n(g_docInfo->summary[t], kSummaryUnits, HChar{0});
            std::copy(text.begin(), text.end(), g_docInfo->summary[t]);
        }
        ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    }
    freshDocument();
    for (int t = 0; t < kSummaryTexts; ++t) {
        const HString text = Model_ToH("own " + std::to_string(t));
        std::fill_n(g_docInfo->summary[t], kSummaryUnits, HChar{0});
        std::copy(text.begin(), text.end(), g_docInfo->summary[t]);
    }
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen | kLoadTemplate), 1);
    for (int t = 0; t < kSummaryTexts; ++t) {
        const bool own = t == kSumAuthor || t == kSumDate;
        EXPECT_EQ(Model_FromH(HStringView(g_docInfo->summary[t])),
                  (own ? "own " : "template text ") + std::to_string(t))
            << "text " << t;
    }
}

// A document made from a template is untitled, not bound to the template
// file, and marked changed: closing it asks whether to save the new document.
TEST_F(FileActionsTest, ADocumentFromATemplateIsUntitledAndAsksToBeSaved) {
    const std::string form = makeDocument("letter.jwt", "Dear");
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);  // a second window, so closing does not quit
    TemplatePick pick{};
    Cmd_Execute(kActNewFromGallery, kPhaseDefaults, &pick, 0);
    Params_SetText(pick.path, form);
    pick.windowBits = kOpenNewWindow;
    Cmd_Execute(kActNewFromGallery, kPhasePerform, &pick, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    ASSERT_EQ(g_docWinList.count, 3);
    EXPECT_EQ(firstText(), "Dear");
    EXPECT_EQ(g_docInfo->saved, 0);
    EXPECT_TRUE(DocFile_IsUntitled(fs::path(g_docInfo->path).filename().string()))
        << g_docInfo->path;
    EXPECT_EQ(Doc_FindByFile(form), nullptr);
    EXPECT_FALSE(fs::exists(FChk_LockFileName(form)));

    // Cancel at the save question keeps the window.
    answer({kMessageBoxFirst + 2});
    Cmd_Execute(kActFileClose, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(g_docWinList.count, 3);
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
