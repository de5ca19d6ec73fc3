// No typed work is lost when the program is killed: whole runs of the main
// routine, each in a process of its own, type and save in two windows and
// are killed with SIGKILL at random moments (between keys, or in the middle
// of writing a file); the next start, with or without the documents on its
// command line, must show every text that was saved or autosaved, in the
// document's file or in the copy it offers back.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_params.h"
#include "files/native/file_names.h"
#include "files/native/native_state.h"
#include "files/native/writer.h"
#include "layout/edit/caret.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "model/text_edit.h"
#include "platform/child_process.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "shell/fatal_exit.h"
#include "shell/frame.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;

const fs::path kForeign = fs::path(test::sourcePath("files/native/tests/foreign"));

// What a child run is told to do; set before the fork.
struct Session {
    std::vector<std::string> args;  // after the program's name
    std::vector<std::string> docs;  // the documents to type in
    std::string journal;            // the texts saved or autosaved, as they were
    std::string report;             // what a restart found
    unsigned seed = 0;
    int killAtStep = 0;        // 0: never
    int killAtWritePoint = 0;  // 0: never
    bool typing = true;
    bool saves = true;  // false: autosaves only
};
Session g_session;

std::string bodyText() {
    std::string out;
    Paragraph* p = g_docInfo->body;
    do {
        out += Model_FromH(HStringView(Para_Text(p), p->length - 1)) + "\n";
        p = p->next;
    } while (p != g_docInfo->body);
    return out;
}

// One line per text: "<path>\t<text with \n as |>".
std::string line(const std::string& path, std::string text) {
    for (char& c : text)
        if (c == '\n') c = '|';
    return path + "\t" + text + "\n";
}

void append(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::app);
    out << text;
    out.flush();
}

void typeWord(const std::string& word) {
    Paragraph* last = g_docInfo->body->prev;
    Caret_DoSetPos(last, last->length - 1);
    const HString units = Model_ToH(word);
    Text_InsertString(HStringView(units.data(), units.size()), 0);
    g_docInfo->saved = 0;
}

void openInNewWindow(const std::string& path) {
    FileOpenParams open{};
    Cmd_Execute(kActFileOpen, kPhaseDefaults, &open, 0);
    Params_SetText(open.fileName, path);
    open.options = kOpenNewWindow;
    open.openWord = kOpenAskQuestions;
    Cmd_Execute(kActFileOpen, kPhasePerform, &open, 0);
}

// The typing session, run once the loop runs: words typed into the two
// documents in turn, saves and autosaves between them; what each save and
// autosave made safe goes into the journal. It ends killed.
void typeAndSave() {
    const Session& s = g_session;
    for (const std::string& doc : s.docs)
        if (!Doc_FindByFile(doc)) openInNewWindow(doc);
    std::mt19937 random(s.seed);
    for (int step = 1;; ++step) {
        if (step == s.killAtStep) L20_KillSelf();
        const std::string& doc = s.docs[random() % s.docs.size()];
        Document* d = Doc_FindByFile(doc);
        if (!d) std::_Exit(90);  // the session could not open its documents
        Doc_SetCurrent(d);
        typeWord(" w" + std::to_string(step));
        switch (random() % 4) {
            case 0: {
                if (!s.saves) break;
                Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
                if (Cmd_GetLastResult() == 1) append(s.journal, line(doc, bodyText()));
                break;
            }
            case 1: {
                DocFile_AutosaveAll();
                for (const std::string& each : s.docs) {
                    CurrentDocScope scope(Doc_FindByFile(each));
                    if (g_docInfo->saved == 2) append(s.journal, line(each, bodyText()));
                }
                break;
            }
            default:
                break;
        }
    }
}

// A restart reports each document as its window shows it and as its file
// holds it, then ends without tidying anything up.
void reportAndEnd() {
    const Session& s = g_session;
    std::string out;
    for (const std::string& doc : s.docs) {
        if (Document* d = Doc_FindByFile(doc)) {
            CurrentDocScope scope(d);
            out += "window " + line(doc, bodyText());
        }
    }
    for (const std::string& doc : s.docs) {
        FileOpenParams open{};
        Cmd_Execute(kActFileOpen, kPhaseDefaults, &open, 0);
        Params_SetText(open.fileName, doc);
        open.options = kOpenNewWindow | kOpenUnbound;
        Cmd_Execute(kActFileOpen, kPhasePerform, &open, 0);
        if (Cmd_GetLastResult() == 1) out += "file " + line(doc, bodyText());
    }
    append(s.report, out);
    std::_Exit(0);
}

// Runs the session once the main loop runs. It comes as a posted timer
// message, which waits its turn with the other messages: a timer made only
// when the queue is empty could wait for ever behind a window system that
// keeps the queue busy.
void onTimer(HWND, UINT, UINT_PTR id, DWORD) {
    if (!App_FatalExitArmed()) {
        PostMessage(nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(&onTimer));
        return;
    }
    KillTimer(nullptr, id);
    if (g_session.typing)
        typeAndSave();
    else
        reportAndEnd();
}

// One run of the main routine, as set in g_session; the process ends with
// it (killed, or after its report).
[[noreturn]] void runProgram() {
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst; });
    L20_SetDialogHook([](DialogDriver& d) { d.click(IDCANCEL); });
    static int points = 0;
    DocFile_SetWriteHook([](const char*) {
        if (++points == g_session.killAtWritePoint) L20_KillSelf();
    });
    std::vector<std::string> args = g_session.args;
    args.insert(args.begin(), "jwdw");
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, &onTimer);
    PostMessage(nullptr, WM_TIMER, timer, reinterpret_cast<LPARAM>(&onTimer));
    App_WinMain(args, SW_HIDE);
    std::_Exit(93);  // the loop ended by itself: neither killed nor reported
}

std::map<std::string, std::vector<std::string>> readLines(const std::string& file,
                                                          const std::string& prefix = "") {
    std::map<std::string, std::vector<std::string>> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(prefix, 0) != 0) continue;
        l = l.substr(prefix.size());
        const auto tab = l.find('\t');
        if (tab != std::string::npos) out[l.substr(0, tab)].push_back(l.substr(tab + 1));
    }
    return out;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Whether a text shown later holds a secured one: words (" w<step>") are
// typed at the end of the last paragraph, so the later text starts with the
// secured one up to that paragraph's end, followed by a whole word or the
// end.
bool holds(const std::string& later, const std::string& secured) {
    const std::string open =
        !secured.empty() && secured.back() == '|' ? secured.substr(0, secured.size() - 1) : secured;
    if (!startsWith(later, open)) return false;
    const std::string rest = later.substr(open.size());
    return rest.empty() || rest[0] == ' ' || rest[0] == '|';
}

// Each run is a death test of the threadsafe style: the test program runs
// again up to that run. What the parent prepares and checks is skipped
// there (kChildMark), and the folders and the seed are the parent's.
constexpr const char* kChildMark = "JWDW_RECOVERY_CHILD";
constexpr const char* kSharedHome = "JWDW_RECOVERY_HOME";
constexpr const char* kSharedSeed = "JWDW_RECOVERY_SEED";

class RecoveryTest : public ::testing::Test {
  protected:
    RecoveryTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void SetUp() override {
        child_ = std::getenv(kChildMark) != nullptr;
        if (!child_) {
            home_.setEnv(kSharedHome, home_.path(""));
            // A failed run is repeated with the seed it printed set in the
            // environment.
            if (!std::getenv(kSharedSeed))
                home_.setEnv(kSharedSeed, std::to_string(std::random_device{}()));
        }
        const std::string root = std::getenv(kSharedHome);
        home_.setEnv("HOME", root + "home");
        home_.setEnv("TMPDIR", root + "tmp");
        seed_ = static_cast<unsigned>(std::stoul(std::getenv(kSharedSeed)));
        folder_ = root + "home/docs/";
        fs::create_directories(folder_);
    }
    // Fresh documents of another program's writing, and no copies left.
    void freshDocuments() {
        if (child_) return;
        fs::remove_all(DocFile_AutosaveDir());
        for (const char* name : {"first.jwd", "second.jwd"})
            fs::copy_file(kForeign / "four-paragraphs-3.00.jwd", folder_ + name,
                          fs::copy_options::overwrite_existing);
    }
    // Runs the session in a child: killed while typing, or ending after its
    // report when it restarts.
    void run() {
        home_.setEnv(kChildMark, "1");
        if (g_session.typing)
            EXPECT_EXIT(runProgram(), ::testing::KilledBySignal(SIGKILL), "");
        else
            EXPECT_EXIT(runProgram(), ::testing::ExitedWithCode(0), "");
        if (!child_) home_.setEnv(kChildMark, std::nullopt);
    }
    test::TestHome home_;
    bool child_ = false;
    unsigned seed_ = 0;
    std::string folder_;
};

TEST_F(RecoveryTest, ADocumentOpenedFromTheCommandLineOffersItsCopyAfterAKill) {
    freshDocuments();
    const std::string doc = folder_ + "first.jwd";
    g_session = Session{};
    g_session.args = {doc};
    g_session.docs = {doc};
    g_session.journal = folder_ + "journal.txt";
    g_session.report = folder_ + "report.txt";
    g_session.seed = 7;
    g_session.killAtStep = 12;
    // Autosaves only: the typed work is nowhere but in the copy.
    g_session.saves = false;
    run();
    g_session.typing = false;
    if (!child_) {
        const auto journal = readLines(g_session.journal);
        ASSERT_EQ(journal.count(doc), 1u) << "nothing was autosaved";
    }
    run();
    if (child_) return;
    const std::string secured = readLines(g_session.journal).at(doc).back();
    const auto windows = readLines(g_session.report, "window ");
    const auto files = readLines(g_session.report, "file ");
    ASSERT_EQ(windows.count(doc), 1u);
    EXPECT_TRUE(holds(windows.at(doc).front(), secured))
        << windows.at(doc).front() << " lacks " << secured;
    ASSERT_EQ(files.count(doc), 1u);
    EXPECT_FALSE(holds(files.at(doc).front(), secured));  // it came from the copy
}

TEST_F(RecoveryTest, KilledAtRandomMomentsNoSavedOrAutosavedTextIsLost) {
    int checked = 0;
    for (int round = 0; round < 8; ++round) {
        const unsigned seed = seed_ + static_cast<unsigned>(round);
        SCOPED_TRACE("JWDW_RECOVERY_SEED=" + std::to_string(seed_) + ", round " +
                     std::to_string(round));
        freshDocuments();
        std::mt19937 random(seed);
        const std::string a = folder_ + "first.jwd", b = folder_ + "second.jwd";
        g_session = Session{};
        g_session.docs = {a, b};
        g_session.args =
            round % 2 == 0 ? std::vector<std::string>{a} : std::vector<std::string>{"/q"};
        g_session.journal = folder_ + "journal" + std::to_string(round) + ".txt";
        g_session.report = folder_ + "report" + std::to_string(round) + ".txt";
        g_session.seed = seed;
        g_session.killAtStep = 5 + static_cast<int>(random() % 40);
        g_session.killAtWritePoint = random() % 2 == 0 ? 1 + static_cast<int>(random() % 30) : 0;
        run();

        // Restarted with the documents on the command line, or without.
        g_session.typing = false;
        g_session.args =
            random() % 2 == 0 ? std::vector<std::string>{a} : std::vector<std::string>{"/q"};
        run();
        if (child_) continue;
        const auto journal = readLines(g_session.journal);
        const auto windows = readLines(g_session.report, "window ");
        const auto files = readLines(g_session.report, "file ");
        for (const std::string& doc : {a, b}) {
            if (!journal.count(doc)) continue;
            const std::string& secured = journal.at(doc).back();
            bool found = false;
            for (const auto* seen : {&windows, &files})
                if (seen->count(doc)) found = found || holds(seen->at(doc).front(), secured);
            EXPECT_TRUE(found) << doc << " lost " << secured;
            ++checked;
        }
    }
    if (!child_) {
        EXPECT_GT(checked, 0) << "no round saved or autosaved anything";
    }
}

}  // namespace
