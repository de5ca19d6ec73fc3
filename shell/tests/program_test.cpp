// The whole program as it runs for a user: its real start-up, the message
// loop and shutdown, each run in a process of its own (shutdown runs once
// per process). The child writes what it found to standard error and ends
// with the program's exit code, or with 1 when a check inside it failed.
//
// - the wiring after start-up against docs/WIRING.txt;
// - the libraries of features reached later left unloaded by the start;
// - a password-protected document opened from the command line and from
//   the open dialog, with the right and a wrong password;
// - a new password never traced nor written to standard error;
// - faces the machine lacks, shown in their substitutes;
// - the memory through an hour of idle passes.
// - a part not built yet, named as the menu shows it in either language,
//   and every menu item either working or naming what is missing;
// - Insert > Table from its two-stroke key and from the menu;
// - a keyboard macro recorded, stopped by its key and played three times;
// - the view left at exit, taken by the next run's new documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/macros.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/password_dialogs.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/marks/date_texts.h"
#include "model/objects/float_obj.h"
#include "model/tests/model_fixture.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/font_table.h"
#include "platform/fonts/font_catalog.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/trace.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "platform/wiring.h"
#include "shell/config.h"
#include "shell/frame_settings.h"
#include "shell/idle_work.h"
#include "shell/menus.h"
#include "shell/message_loop.h"
#include "shell/startup.h"
#include "shell/table_settings.h"
#include "shell/tests/window_driver.h"

// ---- Counting the program's live allocations ------------------------------------------------
//
// Every allocation of the program and of the libraries it calls goes
// through these, so that the idle test can see whether anything is kept.

namespace {
std::atomic<long> g_liveBlocks{0};
}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    g_liveBlocks.fetch_add(1, std::memory_order_relaxed);
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (p) g_liveBlocks.fetch_add(1, std::memory_order_relaxed);
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    g_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

using ::testing::ExitedWithCode;

class ProgramEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static char name[] = "jw_program_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
    }
    void TearDown() override { Ui_Shutdown(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// ---- Running the program in the child -------------------------------------------------------

bool g_failed = false;
// What the child found, one line each, written at its end in one piece
// (the window layer writes notes of its own to standard error).
std::string g_report;

void report(std::string line) {
    std::replace(line.begin(), line.end(), '\n', '|');
    g_report += line + "\n";
}

// A check inside the child: a failure is reported and ends the child with 1.
void check(bool ok, const std::string& what) {
    if (ok) return;
    report("FAILED: " + what);
    g_failed = true;
}

void (*g_inLoop)() = nullptr;

// What the child found so far, and its end with `code`.
[[noreturn]] void endChild(int code) {
    std::fprintf(stderr, "report:\n%send\n", g_report.c_str());
    std::fflush(stderr);
    std::_Exit(g_failed ? 1 : code);
}

// A program asked to quit that is still running after this many seconds
// outside a modal loop refused to quit (a box or dialog inside one ends the
// test on its own): the test fails instead of waiting for ever.
constexpr int kQuitLimitSeconds = 20;

void onQuitTimer(HWND, UINT, UINT_PTR, DWORD) {
    static int waited = 0;
    if (Ui_ModalDepth() > 0 || ++waited < kQuitLimitSeconds) return;
    check(false, "the program quits when asked");
    endChild(1);
}

// Runs the test's part once the message loop runs, outside any modal loop,
// then asks the program to quit.
void onTimer(HWND, UINT, UINT_PTR id, DWORD) {
    if (Ui_ModalDepth() > 0) return;
    KillTimer(nullptr, id);
    g_inLoop();
    SetTimer(nullptr, 0, 1000, &onQuitTimer);
    PostMessage(FindWindow("FClass", nullptr), WM_CLOSE, 0, 0);
}

// Runs the program with `args`: `inLoop` runs in the message loop, then the
// program is asked to quit. Every box is answered with its first button
// and listed. Ends the process.
[[noreturn]] void runProgram(std::vector<std::string> args, void (*inLoop)()) {
    args.insert(args.begin(), "jwdw");
    g_inLoop = inLoop;
    SetTimer(nullptr, 0, 10, &onTimer);
    L20_SetMessageBoxHook([](const MessageBoxCall& call) {
        report("box: " + call.text);
        return kMessageBoxFirst;
    });
    // A user who has started the program before: the first-start notice
    // has its own test.
    L20_WriteIniInt("User Information String 97", "FirstStart", 1, kConfigFile);
    const int code = App_WinMain(args, SW_HIDE);
    report("exit: " + std::to_string(code));
    endChild(code);
}

// The waiting errors shown and the documents' display work done, as the
// next idle passes would.
void settle() {
    for (int i = 0; i < 10 && App_HasGlobalWork(); ++i) App_DoGlobalWork();
    App_WaitIdle();
}

// Each document window's file name and first paragraph.
void reportDocuments() {
    settle();
    for (int i = 0; i < g_docWinList.count; ++i) {
        const Document* doc = g_docWinList.recs[i].doc;
        const std::string path = doc->info.path;
        report("document: " + path.substr(path.rfind('/') + 1) + " \"" +
               test::textOf(doc->info.body) + "\"" + (doc->info.saved == 1 ? "" : " changed"));
    }
}

class ProgramTest : public ::testing::Test {
  protected:
    ProgramTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // A file of the loader's seed corpus, copied into the home.
    std::string corpusFile(const std::string& name) {
        const std::string path = home_.path(name);
        std::ifstream in(test::sourcePath("files/native/tests/corpus/") + name, std::ios::binary);
        std::ofstream(path, std::ios::binary) << in.rdbuf();
        return path;
    }

    test::TestHome home_;
};

// ---- The wiring ------------------------------------------------------------------------------

// docs/WIRING.txt: "[wires at their default]" and "[stubs linked]", one
// name a line; '#' lines are comments.
struct WiringList {
    std::set<std::string> wires;
    std::set<std::string> stubs;
};

WiringList readWiringList() {
    WiringList list;
    std::ifstream in(test::sourcePath("docs/WIRING.txt"));
    check(in.good(), "docs/WIRING.txt can be read");
    std::set<std::string>* section = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line == "[wires at their default]")
            section = &list.wires;
        else if (line == "[stubs linked]")
            section = &list.stubs;
        else if (section)
            section->insert(line);
        else
            check(false, "a name outside the sections: " + line);
    }
    return list;
}

void compare(const char* what, const std::set<std::string>& listed,
             const std::vector<std::string>& found) {
    const std::set<std::string> now(found.begin(), found.end());
    for (const std::string& name : now)
        check(listed.contains(name), std::string(what) + " but not in docs/WIRING.txt: " + name);
    for (const std::string& name : listed)
        check(now.contains(name),
              std::string("in docs/WIRING.txt but no longer ") + what + ": " + name);
}

void checkWiring() {
    const WiringList list = readWiringList();
    compare("at its default", list.wires, Wiring_DefaultWires());
    compare("linked as a stub", list.stubs, Wiring_LinkedStubs());
}

TEST_F(ProgramTest, AfterStartUpTheWiringIsWhatDocsWiringListSays) {
    EXPECT_EXIT(runProgram({"/q"}, &checkWiring), ExitedWithCode(0), "report:\nexit: 0\nend");
}

// ---- What the start loads -------------------------------------------------------------------

// The libraries of features reached later are left out of the start: the
// network, the secret store, the print server, compound files, web pages,
// the document password, fax pages, GIF writing and the dictionaries' files
// come in modules loaded on first use.
void checkNothingLoadedForLater() {
    std::ifstream maps("/proc/self/maps");
    check(maps.good(), "the process's map can be read");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);)
        if (const std::size_t slash = line.rfind('/'); slash != std::string::npos)
            files.insert(line.substr(slash + 1));
    check(std::any_of(files.begin(), files.end(), [](const std::string& f) { return f.starts_with("libQt6Gui"); }),
          "the map names the libraries loaded");
    for (const char* later :
         {"libcurl", "libsecret-1", "libcups", "libgsf-1", "libxml2", "libsodium", "libtiff",
          "libgif", "libmythes", "libbz2", "libjwnet", "libjwsecret", "libjwcups", "libjwcfb",
          "libjwhtml", "libjwsodium", "libjwtiff", "libjwgif", "libjwdicfiles"})
        check(std::none_of(files.begin(), files.end(),
                           [later](const std::string& f) { return f.starts_with(later); }),
              std::string("loaded by the start: ") + later);
}

TEST_F(ProgramTest, TheStartLoadsNoLibraryOfAFeatureReachedLater) {
    EXPECT_EXIT(runProgram({"/q"}, &checkNothingLoadedForLater), ExitedWithCode(0), "report:\nexit: 0\nend");
}

// ---- Protected documents ---------------------------------------------------------------------

// The password dialog's answer: the text typed, after checking that the
// dialog asks for a protected file's password.
const char* g_typedPassword = "";

void answerDialogs(DialogDriver& d) {
    if (d.templateId() == 1000) {  // the open dialog
        check(d.type(kFdFileName, std::getenv("JW_TEST_OPEN")), "the open dialog takes a name");
        check(d.click(IDOK), "the open dialog's OK");
        return;
    }
    check(d.templateId() == 596, "the password dialog, not " + std::to_string(d.templateId()));
    check(d.text(kPwdLabelTop) == L20_LoadResString(L20_CurrentResModule(), 9590),
          "the dialog asks for a protected file's password");
    check(d.type(kPwdEdit, g_typedPassword), "the password is typed");
    check(d.click(IDOK), "the password dialog's OK");
}

void openFromTheDialog() {
    L20_SetDialogHook(&answerDialogs);
    SendMessage(FindWindow("FClass", nullptr), WM_COMMAND, 10020, 0);  // File > Open
    reportDocuments();
}

// The corpus protects its documents with "pw"; this one holds one line,
// "Protected text". Its faces are the corpus's own, which the machine lacks.
const std::string kFontsBox = "box: Some fonts of the document are not installed[^\n]*\n";
TEST_F(ProgramTest, AProtectedDocumentOpensFromTheCommandLineWithTheRightPassword) {
    const std::string path = corpusFile("doc300-password-text.jwd");
    g_typedPassword = "pw";
    L20_SetDialogHook(&answerDialogs);
    EXPECT_EXIT(runProgram({path}, &reportDocuments), ExitedWithCode(0),
                "report:\n" + kFontsBox +
                    "document: doc300-password-text.jwd \"Protected text\"\nexit: 0\nend");
}

TEST_F(ProgramTest, AWrongPasswordOnTheCommandLineIsRefusedWithAMessage) {
    const std::string path = corpusFile("doc300-password-text.jwd");
    g_typedPassword = "wrong";
    L20_SetDialogHook(&answerDialogs);
    // The refusal is shown; an empty document takes the file's place.
    EXPECT_EXIT(runProgram({path}, &reportDocuments), ExitedWithCode(0),
                "report:\nbox: The password is not correct. The document cannot be opened.\n"
                "document: noname01.jwd \"\"\nexit: 0\nend");
}

TEST_F(ProgramTest, AProtectedDocumentOpensFromTheOpenDialogWithTheRightPasswordOnly) {
    const std::string path = corpusFile("doc300-password-text.jwd");
    setenv("JW_TEST_OPEN", path.c_str(), 1);
    g_typedPassword = "pw";
    EXPECT_EXIT(runProgram({"/q"}, &openFromTheDialog), ExitedWithCode(0),
                "report:\n" + kFontsBox +
                    "document: doc300-password-text.jwd \"Protected text\"\nexit: 0\nend");
    // Refused, an empty document stays.
    g_typedPassword = "wrong";
    EXPECT_EXIT(runProgram({"/q"}, &openFromTheDialog), ExitedWithCode(0),
                "report:\nbox: The password is not correct. The document cannot be opened.\n"
                "document: noname0[0-9].jwd \"\"\nexit: 0\nend");
}

// A new password set from File > Password goes into the document and
// nowhere else: no trace line and nothing written to standard error holds
// it, in 8-bit or in 16-bit form, with tracing on.
constexpr const char* kSecret = "Wq7-never-shown";
std::string g_traced;

void setNewPassword(DialogDriver& d) {
    check(d.templateId() == 596, "the password dialog, not " + std::to_string(d.templateId()));
    for (int round = 0; round < 2; ++round)  // typed, then typed again
        check(d.type(kPwdEdit, kSecret) && d.click(IDOK), "the password is typed");
}

bool holdsSecret(const std::string& text) {
    std::string wide;
    for (const char* c = kSecret; *c; ++c) wide += std::string{*c, '\0'};
    return text.find(kSecret) != std::string::npos || text.find(wide) != std::string::npos;
}

void changePasswordWithTracesOn() {
    L20_SetTraceSink([](std::string_view line) { g_traced.append(line).append("\n"); });
    ::testing::internal::CaptureStderr();
    L20_DebugTrace("tracing on");
    L20_SetDialogHook(&setNewPassword);
    SendMessage(FindWindow("FClass", nullptr), WM_COMMAND, 10051, 0);  // File > Password
    settle();
    std::fflush(stderr);
    const std::string written = ::testing::internal::GetCapturedStderr();
    L20_SetTraceSink({});
    check(g_traced.find("tracing on") != std::string::npos, "the traces are seen");
    check(written.find("tracing on") != std::string::npos, "standard error is seen");
    check(Code_HStrToUtf8(g_docInfo->password.view()) == kSecret, "the document has the password");
    check(!holdsSecret(g_traced), "no trace holds the password");
    check(!holdsSecret(written), "standard error holds no password");
    report("password set");
    // The document is left unsaved when the program quits.
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst + 1; });
}

TEST_F(ProgramTest, ANewPasswordIsNeverTracedNorWrittenToStandardError) {
    setenv("JWDW_TRACE", "1", 1);  // read once, by the child
    EXPECT_EXIT(runProgram({"/q"}, &changePasswordWithTracesOn), ExitedWithCode(0),
                "report:\npassword set\nexit: 0\nend");
    unsetenv("JWDW_TRACE");
}

// ---- Faces the machine lacks -----------------------------------------------------------------

// The seed's paragraphs use the Korean faces "바탕", "돋움" (the well-known
// names of a serif and a sans-serif face) and "No Such Face".
void reportFaces() {
    settle();
    check(g_docWinList.count == 1, "one document window");
    const Paragraph* p = g_docInfo->body;
    std::vector<std::string> drawn;
    for (const char* name : {"바탕", "돋움", "No Such Face"}) {
        const int face = Para_GetCharShape(p, 0)->face[kGroupKor];
        // Kept under its own name, so that a save writes it back.
        check(L20_GetFontName(face, kGroupKor) == name, std::string("the name of ") + name);
        drawn.emplace_back(L20_DrawnFontName(kGroupKor, name));
        report("face: " + drawn.back());
        p = p->next;
    }
    check(drawn[0] != drawn[1], "drawn with a serif and a sans-serif face");
}

TEST_F(ProgramTest, AFaceTheMachineLacksKeepsItsNameAndShowsInItsSubstitute) {
    const std::string path = corpusFile("doc300-faces.jwd");
    // Only the face of no known kind is reported missing.
    EXPECT_EXIT(runProgram({path}, &reportFaces), ExitedWithCode(0),
                "report:\nbox: [^\n]*Korean No Such Face, [^\n]*\nface: [^\n]+\nface: "
                "[^\n]+\nface: [^\n]+\nexit: 0\nend");
}

// ---- Idle ------------------------------------------------------------------------------------

// The idle work's clock, moved on by the test: an hour passes in seconds.
DWORD g_idleNow = 0;
DWORD idleNow() {
    return g_idleNow;
}

// 400 ms without input: the idle pass and whatever it posted, and timer 30
// of the current document with its idle stages.
void idlePass() {
    g_idleNow += kIdleTimerFocusedMs;
    App_PostIdleWork();
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    App_IdleScheduler();
}

// The fewest blocks live after any of `passes` idle passes: what the
// program keeps, without what a message still in flight holds for a while.
long keptThrough(int passes) {
    long fewest = g_liveBlocks.load();
    for (int i = 0; i < passes; ++i) {
        idlePass();
        fewest = std::min(fewest, g_liveBlocks.load());
    }
    return fewest;
}

void idleAnHour() {
    settle();
    g_idleNow = 1000;
    App_SetIdleClock(&idleNow);
    App_NoteInput(0);
    constexpr int kPassesInAnHour = 3600 * 1000 / kIdleTimerFocusedMs;
    constexpr int kWindow = 200;
    keptThrough(kWindow);  // what the first passes make once
    const long before = keptThrough(kWindow);
    keptThrough(kPassesInAnHour);
    const long grown = std::max(0L, keptThrough(kWindow) - before);
    App_SetIdleClock(nullptr);
    // The hour went through the idle stages, pagination's at 7 seconds among them.
    check(g_curDoc && (g_curDoc->idle.stageBits & kStagePaginate) != 0,
          "the idle stages ran: " + std::to_string(g_curDoc ? g_curDoc->idle.stageBits : 0));
    report("idle: " + std::to_string(grown) + " blocks more");
    check(grown == 0, "nothing is kept through an hour of idle passes");
}

TEST_F(ProgramTest, AnHourOfIdlePassesKeepsNoMemory) {
    EXPECT_EXIT(runProgram({"/q"}, &idleAnHour), ExitedWithCode(0),
                "report:\nidle: 0 blocks more\nexit: 0\nend");
}

// ---- Parts not built yet ---------------------------------------------------------------------

// The first item of the main menu whose part is not built yet.
UINT firstUnbuiltItem(HMENU menu) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (const UINT id = firstUnbuiltItem(sub)) return id;
            continue;
        }
        const int row = Menu_FindCommandRow(static_cast<int>(GetMenuItemID(menu, i)));
        if (row < 0) continue;
        const int action = Menu_CommandTable()[static_cast<std::size_t>(row)].action;
        if (g_actionTable[action].state == HandlerState::kPending && Cmd_IsEnabled(action))
            return GetMenuItemID(menu, i);
    }
    return 0;
}

void chooseAnUnbuiltItem() {
    for (const int language : {kUiLangEnglish, kUiLangKorean}) {
        MainWnd_SetUiLanguage(language);
        HMENU menu = L20_LoadMenu(L20_CurrentResModule(), RES_MENU(415));
        const UINT id = menu ? firstUnbuiltItem(menu) : 0;
        if (menu) DestroyMenu(menu);
        if (id == 0) {
            report("every item is built");
            return;
        }
        SendMessage(FindWindow("FClass", nullptr), WM_COMMAND, id, 0);
        settle();
    }
}

TEST_F(ProgramTest, APartNotBuiltYetIsNamedAsTheMenuShowsItInTheInterfaceLanguage) {
    EXPECT_EXIT(runProgram({"/q"}, &chooseAnUnbuiltItem), ExitedWithCode(0),
                "report:\n(every item is built\n|box: This feature is not available yet: [^\n]+\n"
                "box: 이 기능은 아직 쓸 수 없습니다: [^\n]+\n)exit: 0\nend");
}

// The first style of a new document, as the style box shows it.
void reportFirstStyle() {
    settle();
    report("style: " + std::string(g_styles->entries[0].name));
}

// The first style takes its name in the interface's language, which the
// locale chooses before the default styles are made.
TEST_F(ProgramTest, ANewDocumentsFirstStyleIsNamedInTheInterfaceLanguage) {
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {{"en_US.UTF-8", "Normal"}, {"ko_KR.UTF-8", "바탕글"}};
    const char* before = std::getenv("LC_ALL");
    const std::string kept = before ? before : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EXIT(runProgram({"/q"}, &reportFirstStyle), ExitedWithCode(0),
                    std::string("report:\nstyle: ") + c.name + "\nexit: 0\nend");
    }
    if (before)
        setenv("LC_ALL", kept.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// Every item of the menus and context menus of a fresh document, in both
// languages: it runs an action that is built, or one that says by name
// what is missing, or the frame handles it itself. An item whose action
// does nothing by design, or that reaches no action, would leave the user
// with nothing: the walk reports it.
std::string g_lastBox;

bool frameHandlesItself(UINT id) {
    const auto in = [id](UINT from, UINT to) { return id >= from && id <= to; };
    return in(10110, 10119) || in(10800, 10899) || in(11100, 11119) || in(17060, 17068) ||
           in(21001, 22101) || id == 6001;  // the recent-files list's own pop-up
}

void walkItems(HMENU menu, const std::string& where) {
    HWND frame = FindWindow("FClass", nullptr);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            walkItems(sub, where);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        if (id == kMenuNoItem || id == 0 || frameHandlesItself(id)) continue;
        const std::string item = where + " " + std::to_string(id) + " " +
                                 Menu_PlainText(Ui_MenuItemText(menu, id, MF_BYCOMMAND));
        const int row = Menu_FindCommandRow(static_cast<int>(id));
        if (row < 0) {
            check(false, item + " reaches no action");
            continue;
        }
        const int action = Menu_CommandTable()[static_cast<std::size_t>(row)].action;
        const HandlerState state = g_actionTable[action].state;
        check(state != HandlerState::kEmpty, item + " runs an action that does nothing");
        if (state != HandlerState::kPending || !Cmd_IsEnabled(action)) continue;
        // A part not built yet: choosing the item names it.
        g_lastBox.clear();
        SendMessage(frame, WM_COMMAND, id, 0);
        settle();
        check(g_lastBox.find(Menu_ShownName(Cmd_ActionName(action))) != std::string::npos &&
                  !g_lastBox.empty(),
              item + " is silent (box: \"" + g_lastBox + "\")");
    }
}

void walkAllMenus() {
    L20_SetMessageBoxHook([](const MessageBoxCall& call) {
        g_lastBox = call.text;
        return kMessageBoxFirst;
    });
    for (const int language : {kUiLangEnglish, kUiLangKorean}) {
        MainWnd_SetUiLanguage(language);
        for (int number :
             {415, 442, 460, 461, 462, 463, 464, 465, 466, 467, 468, 469, 470, 471, 472, 473}) {
            HMENU menu = L20_LoadMenu(L20_CurrentResModule(), RES_MENU(number));
            check(menu != nullptr, "menu " + std::to_string(number));
            if (!menu) continue;
            walkItems(menu, "menu " + std::to_string(number) + ":");
            DestroyMenu(menu);
        }
    }
    report("walked");
}

TEST_F(ProgramTest, EveryMenuItemWorksOrNamesWhatIsMissing) {
    EXPECT_EXIT(runProgram({"/q"}, &walkAllMenus), ExitedWithCode(0),
                "report:\nwalked\nexit: 0\nend");
}

// The conversion commands ask first, as their dialogs do, and only then
// name the conversion that is not built yet: Cancel ends them quietly.
std::string bodyText() {
    return shelltest::bodyLines().front();
}

bool g_confirmConversion = false;

void answerConversion(DialogDriver& d) {
    report("dialog " + std::to_string(d.templateId()));
    check(d.click(g_confirmConversion ? IDOK : IDCANCEL), "the conversion dialog's button");
}

void convertFromTheMenus() {
    MainWnd_SetUiLanguage(kUiLangEnglish);
    L20_SetDialogHook(&answerConversion);
    HWND frame = FindWindow("FClass", nullptr);
    // They work on a block.
    check(Text_InsertString(Code_Utf8ToHStr("a漢"), 0) == 1, "the text");
    settle();
    SendMessage(frame, WM_COMMAND, 11055, 0);  // Edit > Select All
    for (const bool confirm : {false, true}) {
        g_confirmConversion = confirm;
        SendMessage(frame, WM_COMMAND, 11090, 0);  // Edit > Change Case
        settle();
        SendMessage(frame, WM_COMMAND, 11085, 0);  // Edit > Hanja to Korean
        settle();
        report("text: " + bodyText());
    }
    // The document is left unsaved when the program quits.
    L20_SetMessageBoxHook([](const MessageBoxCall& call) {
        if (call.text.find("not available") != std::string::npos) report("box: " + call.text);
        return kMessageBoxFirst + 1;
    });
}

TEST_F(ProgramTest, ConversionsAskFirstAndThenConvertTheBlock) {
    EXPECT_EXIT(runProgram({"/q"}, &convertFromTheMenus), ExitedWithCode(0),
                "report:\ndialog 617\ndialog 560\ntext: a漢\n"
                "dialog 617\ndialog 560\ntext: A한\n"
                "exit: 0\nend");
}

// Alt+I registers the block as an idiom, and expands the idiom's key typed
// before the caret: no menu item does either.
void pressIdiomKey() {
    MainWnd_SetUiLanguage(kUiLangEnglish);
    HWND edit = shelltest::currentEditor();
    check(edit != nullptr, "an editor");
    SetFocus(edit);
    check(Text_InsertString(Code_Utf8ToHStr("hello"), 0) == 1, "the text");
    settle();
    SendMessage(FindWindow("FClass", nullptr), WM_COMMAND, 11055, 0);  // Edit > Select All
    const auto altI = [edit] {
        shelltest::postKey(edit, VK_A + ('i' - 'a'), shelltest::kAlt);
        shelltest::pumpMessages();
        settle();
    };
    altI();
    check(Text_InsertString(Code_Utf8ToHStr(" h"), 0) == 1, "the key typed");
    altI();
    report("text: " + shelltest::bodyLines().front());
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst + 1; });
}

TEST_F(ProgramTest, TheIdiomKeyRegistersABlockAndExpandsItsKey) {
    EXPECT_EXIT(runProgram({"/q"}, &pressIdiomKey), ExitedWithCode(0),
                "report:\ntext: hello hello\nexit: 0\nend");
}

constexpr int kTableSizeDialog = 527;

// The table-size dialog: cancelled, then confirmed with its defaults. Any
// other dialog is listed and cancelled.
bool g_confirmTable = false;
void answerTableSize(DialogDriver& d) {
    report("dialog " + std::to_string(d.templateId()));
    if (d.templateId() != kTableSizeDialog) {
        check(d.click(IDCANCEL), "another dialog's Cancel");
        return;
    }
    check(d.click(g_confirmTable ? IDOK : IDCANCEL), "the table dialog's button");
}

// The tables in the body's first paragraph.
int tablesInFirstParagraph() {
    int tables = 0;
    const Paragraph* p = g_docInfo->body;
    for (std::int32_t i = 0; i < p->length; ++i) {
        const HChar* unit = Para_Text(p) + i;
        if (*unit != kCtrlBox) continue;
        if (const FloatObj* obj = Ctrl_Obj(unit); obj && obj->box.kind == kBoxTable) ++tables;
    }
    return tables;
}

// Ctrl+N, then Ctrl+T with Ctrl still held, as a user types Insert >
// Table's key; then Insert > Table from the menu.
void insertTableFromKeyAndMenu() {
    L20_SetDialogHook(&answerTableSize);
    HWND edit = shelltest::currentEditor();
    check(edit != nullptr, "an editor");
    SetFocus(edit);
    shelltest::postKey(edit, VK_A + ('n' - 'a'), shelltest::kCtrl);
    shelltest::postKey(edit, VK_A + ('t' - 'a'), shelltest::kCtrl);
    shelltest::pumpMessages();
    settle();
    report("after the key: " + std::to_string(g_docWinList.count) + " window, " +
           std::to_string(tablesInFirstParagraph()) + " table");
    g_confirmTable = true;
    SendMessage(FindWindow("FClass", nullptr), WM_COMMAND, 3084, 0);
    settle();
    report("after the menu: " + std::to_string(g_docWinList.count) + " window, " +
           std::to_string(tablesInFirstParagraph()) + " table");
    // The menu's table is drawn as a frame with the mouse.
    for (const auto& [message, x, y] : {std::tuple{WM_LBUTTONDOWN, 60, 60},
                                        std::tuple{WM_MOUSEMOVE, 160, 100},
                                        std::tuple{WM_MOUSEMOVE, 260, 140},
                                        std::tuple{WM_LBUTTONUP, 260, 140}}) {
        PostMessage(edit, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
        shelltest::pumpMessages();
    }
    settle();
    report("after the frame: " + std::to_string(tablesInFirstParagraph()) + " table");
    // The document is left unsaved when the program quits.
    L20_SetMessageBoxHook([](const MessageBoxCall& call) {
        report("box: " + call.text);
        return kMessageBoxFirst + 1;
    });
}

TEST_F(ProgramTest, InsertTableAsksForItsSizeFromItsTwoStrokeKeyAndFromTheMenu) {
    EXPECT_EXIT(runProgram({"/q"}, &insertTableFromKeyAndMenu), ExitedWithCode(0),
                "report:\ndialog 527\nafter the key: 1 window, 0 table\n"
                "dialog 527\nafter the menu: 1 window, 0 table\n"
                "after the frame: 1 table\n"
                "box: Save the changes to noname01.jwd\\?\nexit: 0\nend");
}

// ---- Keyboard macros -------------------------------------------------------------------------

std::string statusNote() {
    return Code_HStrToUtf8(g_edit->statusMessage);
}

// Lets the messages through until a play or recording has ended.
void pumpUntilMacroIdle() {
    for (int i = 0; i < 200 && L20_MacroState() != kMacroIdle; ++i) shelltest::pumpMessages();
}

// Records two keys into the first keyed slot (the Korean input mode makes
// a syllable of them), stops with the recording key (Alt+B), then plays the
// macro three times. The status line says what goes on while it goes on.
void recordAndPlay() {
    MainWnd_SetUiLanguage(kUiLangEnglish);
    HWND edit = shelltest::currentEditor();
    check(edit != nullptr, "an editor");
    SetFocus(edit);
    Macro_LoadAll();
    check(Macro_StartRecording(edit, 0, u"two letters") == 1, "the recording starts");
    report("recording: " + statusNote());
    shelltest::postKey(edit, VK_A, shelltest::kPlain);
    shelltest::postKey(edit, VK_A + 1, shelltest::kPlain);
    shelltest::postKey(edit, VK_A + 1, shelltest::kAlt);
    shelltest::pumpMessages();
    settle();
    const std::string typed = bodyText();
    const MacroSlot& slot = Macro_Slot(0);
    check(L20_MacroState() == kMacroIdle, "Alt+B stops the recording");
    report("typed: " + typed);
    check(Code_HStrToUtf8(slot.name) == "two letters", "the slot keeps the name");
    bool stopKeyKept = false;
    int altDown = 0;
    for (const MacroEvent& e : slot.record.events) {
        stopKeyKept = stopKeyKept || (e.message == WM_SYSKEYDOWN && e.virtualKey == VK_A + 1);
        if (e.virtualKey == VK_MENU) altDown += e.message == WM_SYSKEYDOWN ? 1 : -1;
    }
    check(!stopKeyKept, "the stroke that stopped the recording is not in the macro");
    check(altDown == 0, "the Alt held for it is let go at the macro's end");
    report("recorded: " + statusNote());

    check(Macro_PlaySlotRepeat(edit, 0, 3) == 1, "the play starts");
    report("playing: " + statusNote());
    // The recording key during a play records nothing.
    Cmd_Execute(357, kPhasePerform, nullptr, 0);
    check(L20_MacroState() == kMacroPlaying, "a play is no time to record");
    pumpUntilMacroIdle();
    settle();
    check(bodyText() == typed + typed + typed + typed,
          "three plays type the letters three times more: \"" + bodyText() + "\"");
    report("played: " + statusNote());
    // The document is left unsaved when the program quits.
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst + 1; });
}

TEST_F(ProgramTest, AMacroRecordedAndStoppedByItsKeyPlaysThreeTimesWithAStatusNote) {
    EXPECT_EXIT(runProgram({"/q"}, &recordAndPlay), ExitedWithCode(0),
                "report:\nrecording: Macro recording: press the recording key again to stop.\n"
                "typed: 뮤\nrecorded: \nplaying: Macro playing...\nplayed: \nexit: 0\nend");
}

// Input > Character Map types the chosen character at the caret.
void typeFromTheCharacterMap() {
    MainWnd_SetUiLanguage(kUiLangEnglish);
    L20_SetDialogHook([](DialogDriver& d) {
        report("dialog " + std::to_string(d.templateId()));
        check(d.select(1001, 2), "the full-width set");  // starts at U+FF01
        check(d.click(IDOK), "the map's OK");
    });
    for (int i = 0; i < 2; ++i) {
        SendMessage(FindWindow("FClass", nullptr), WM_COMMAND, 12040, 0);
        settle();
    }
    report("typed: " + bodyText());
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst + 1; });
}

TEST_F(ProgramTest, TheCharacterMapTypesTheChosenCharacterAtTheCaret) {
    EXPECT_EXIT(runProgram({"/q"}, &typeFromTheCharacterMap), ExitedWithCode(0),
                "report:\ndialog 720\ndialog 720\ntyped: ！！\nexit: 0\nend");
}


// Input > Date and Time > Calendar types the chosen day at the caret in the
// date form in force there.
void typeADateFromTheCalendar() {
    MainWnd_SetUiLanguage(kUiLangEnglish);
    Num_SetClock([] { return DateParts{2026, 12, 4, 17, 9, 30}; });
    L20_SetDialogHook([](DialogDriver& d) {
        report("dialog " + std::to_string(d.templateId()) + " " + d.text(1003));
        check(d.pressKey(1010, VK_HOME), "the month's first day");
        check(d.click(IDOK), "the calendar's OK");
    });
    SendMessage(FindWindow("FClass", nullptr), WM_COMMAND, 15094, 0);
    settle();
    report("typed: " + bodyText());
    L20_SetDialogHook([](DialogDriver& d) { d.click(IDCANCEL); });
    SendMessage(FindWindow("FClass", nullptr), WM_COMMAND, 15094, 0);
    settle();
    report("after cancel: " + bodyText());
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst + 1; });
}

TEST_F(ProgramTest, TheCalendarTypesTheChosenDayAtTheCaret) {
    EXPECT_EXIT(runProgram({"/q"}, &typeADateFromTheCalendar), ExitedWithCode(0),
                "report:\ndialog 721 December 2026\ntyped: December 1, 2026\nafter cancel: December 1, 2026\nexit: 0\nend");
}

// ---- The view a new document starts with ---------------------------------------------------

// A document's view as the user sees it: page view, zoom, what is shown,
// the status line's unit and the drawing grid.
std::string viewOf(const Document* doc) {
    const ViewState& v = doc->view;
    std::string out = std::string("page ") + (v.pageView ? "on" : "off") + ", zoom " +
                      std::to_string(v.zoom.mode) + "/" + std::to_string(v.zoom.percent) +
                      ", pictures " + ((v.options & 0x04) ? "hidden" : "shown") + ", guides " +
                      ((v.options & kViewGuideLines) ? "on" : "off") + ", marks " +
                      std::to_string(v.markDisplay) + ", unit " +
                      std::to_string(doc->edit.positionUnit) + ", lines and columns " +
                      std::to_string(doc->edit.showLineColumn) + ", drawn at " +
                      std::to_string(v.scale / 100) + " %, grid";
    for (const std::int32_t g : doc->extra.viewDefaults) out += " " + std::to_string(g);
    return out;
}

void reportNewDocuments() {
    settle();
    for (int i = 0; i < g_docWinList.count; ++i)
        report("view: " + viewOf(g_docWinList.recs[i].doc));
}

// The user changes the view from the menus and the dialogs and quits.
void changeTheView() {
    reportNewDocuments();
    HWND frame = FindWindow("FClass", nullptr);
    L20_SetDialogHook([](DialogDriver& d) {
        switch (d.templateId()) {
            case 544:  // View > Zoom: 200 %
                check(d.click(1007) && d.click(IDOK), "the zoom dialog takes 200 %");
                break;
            case 556:  // the ruler set-up: inches, the status line by position
                check(d.select(1001, 1) && d.setCheck(1002, 0) && d.click(IDOK),
                      "the ruler set-up takes inches");
                break;
            case 654:  // the grid: snap always, shown
                check(d.click(1004) && d.setCheck(1015, 1) && d.click(IDOK),
                      "the grid set-up takes its values");
                break;
            default:
                check(false, "an unexpected dialog " + std::to_string(d.templateId()));
                d.click(IDCANCEL);
        }
    });
    for (const int id : {1076, 17113, 17114, 1084, 17110, 17122, 17132})
        SendMessage(frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
    L20_SetDialogHook({});
    reportNewDocuments();
    // Tables draw their borderless sides as the view's guide lines say.
    report(std::string("table guides ") + (App_ShowTableGuides() ? "drawn" : "not drawn"));
}

// The next run's first document, and one made from it with File > New.
void reportTheViewAndANewWindow() {
    reportNewDocuments();
    // The current document's view goes to the window made from it.
    SendMessage(FindWindow("FClass", nullptr), WM_COMMAND, 1076, 0);   // page view off
    SendMessage(FindWindow("FClass", nullptr), WM_COMMAND, 10010, 0);  // File > New
    reportNewDocuments();
}

TEST_F(ProgramTest, ANewDocumentStartsWithTheViewTheUserLeftAtTheLastExit) {
    // Each run is a process of its own; both keep their settings in one home.
    if (const char* home = std::getenv("JW_TEST_RUN_HOME"))
        home_.setEnv("HOME", std::string(home));
    else
        home_.setEnv("JW_TEST_RUN_HOME", home_.home());
    const std::string firstStart =
        "view: page off, zoom 4/100, pictures shown, guides off, marks 0, unit 0, lines and "
        "columns 1, drawn at 100 %, grid 0 355 355 0 142 142\n";
    const std::string changed =
        "view: page on, zoom 4/200, pictures hidden, guides on, marks 1, unit 1, lines and "
        "columns 0, drawn at 200 %, grid 2 355 355 1 142 142\n";
    EXPECT_EXIT(runProgram({"/q"}, &changeTheView), ExitedWithCode(0),
                "report:\n" + firstStart + changed + "table guides drawn\nexit: 0\nend");
    const std::string pageOff =
        "view: page off, zoom 4/200, pictures hidden, guides on, marks 1, unit 1, lines and "
        "columns 0, drawn at 200 %, grid 2 355 355 1 142 142\n";
    EXPECT_EXIT(runProgram({"/q"}, &reportTheViewAndANewWindow), ExitedWithCode(0),
                "report:\n" + changed + pageOff + pageOff + "exit: 0\nend");
}

}  // namespace
