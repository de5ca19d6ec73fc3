/*
 * Runs the program's start-up steps and checks what they do: which actions a command line leads
 * to, when the first-start notice appears, and what a changed user mode writes to the settings.
 * The command-line tests share one path: an argument list goes to App_ParseCommandLine, then to
 * App_OpenCommandLineDocuments, and the calls recorded on the way are compared with an expected
 * list. The recorded calls, the action table, the dialog hook, the configuration and the working
 * folder outlive a single test, so the tests clear them before use or put them back afterwards.
 * FirstStart is written as 1 where the first-start notice would disturb the result.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/actions/file_params.h"
#include "platform/errors.h"
#include "platform/ini_access.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/tests/test_support.h"
#include "shell/command_line.h"
#include "shell/config.h"
#include "shell/shell_basics.h"
#include "shell/tests/shell_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// The dispatcher's calls and the redraws, in order.
Lines actions() {
    Lines out;
    // rfind with position 0 matches at the start of the text only, so this is a prefix test:
    // "Cmd_Execute 559 13" passes, while other recorded calls, which the expected lists do not
    // mention, are dropped.
    for (const std::string& call : shelltest::calls())
        if (call.rfind("Cmd_Execute", 0) == 0 || call == "View_FlushRedraw") out.push_back(call);
    return out;
}

struct OpenCase {
    const char* name;
    Lines args;  // "@" stands for the test's folder
    // Compared as a whole, so order and repetition count; "@" is expanded here as in args.
    Lines expected;
    // A case that gives no error still checks one thing: that no error is pending at the end.
    std::uint32_t error = 0;       // the pending error left behind
    const char* errorDetail = "";  // its detail, when it matters
};

// Built anew for each case, with its own folder of files. The cases depend on what is absent as
// much as on what is there: report exists only as report.jwd, plain only without an extension, and
// nothing, gone.jwd and none.jwd are not written.
class OpenDocumentsTest : public ::testing::TestWithParam<OpenCase> {
  protected:
    OpenDocumentsTest() {
        home_.write(dir_ + "report.jwd", "");
        home_.write(dir_ + "plain", "");
        home_.write(dir_ + "x.jwd", "");
        home_.write(dir_ + "a.jwd", "");
        // The first-start notice is over: it would only add noise here.
        L20_WriteIniInt("User Information String 97", "FirstStart", 1, kConfigFile);
        shelltest::recordModelSeams();
        // Drops what earlier tests and the lines above may have recorded, so the list starts empty
        // for the case.
        shelltest::calls().clear();
    }
    // Pairs with recordModelSeams() in the constructor. As a destructor it also runs after a
    // failed check.
    ~OpenDocumentsTest() override { shelltest::forgetModelSeams(); }

    static std::string expand(const std::string& s, const std::string& dir) {
        std::string out = s;
        // Replaces "@" wherever it stands, not just in front: "\"@my.jwt\"" keeps its quotes
        // around the full path. The search starts over after each replacement, so the loop ends
        // only if dir itself has no "@".
        for (std::size_t at; (at = out.find('@')) != std::string::npos;) out.replace(at, 1, dir);
        return out;
    }

    test::TestHome home_;
    // Initialised from home_, so it must stay declared after it. Both are ready before the
    // constructor's body writes the files. The path ends with a separator, as file names are
    // appended directly.
    std::string dir_ = home_.home();
};

TEST_P(OpenDocumentsTest, RunsTheActionsTheCommandLineAsksFor) {
    const OpenCase& c = GetParam();
    // The first element is the program's own name, as in a real argument list; the case's
    // arguments follow it.
    std::vector<std::string> argv = {"jwdw"};
    for (const auto& a : c.args) argv.push_back(expand(a, dir_));
    App_ParseCommandLine(argv);
    App_OpenCommandLineDocuments(argv);
    Lines expected;
    for (const auto& e : c.expected) expected.push_back(expand(e, dir_));
    EXPECT_EQ(actions(), expected);
    // Read after the whole run: with gone.jwd, x.jwd, none.jwd and a.jwd two documents open, and
    // kErrNoSuchFile is still pending.
    EXPECT_EQ(L20_GetError(), c.error);
    if (*c.errorDetail) {
        EXPECT_EQ(L20_GetErrorStr(), c.errorDetail);
    }
}

// Each name becomes part of a test's name, so it must be unique and made of letters and digits.
// Lists that end in 94, where the program quits, have no 580. In PrintToNamedPrinter the quotes,
// the driver's folder and its extension go: "Laser 1", /usr/lib/drv/hplj.so and lpt1 become Laser
// 1|hplj|lpt1.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenDocumentsTest,
    ::testing::Values(
        // No document: a new one, the recovery of autosaved files, the pick list.
        // Every start that stays offers the work a killed run left: /q drops
        // only the pick list.
        OpenCase{"Nothing", {}, {"Cmd_Execute 559 13", "Cmd_Execute 580 15", "Cmd_Execute 193 15"}},
        OpenCase{"Quiet", {"/q"}, {"Cmd_Execute 559 13", "Cmd_Execute 580 15"}},
        OpenCase{"NoNewDocument", {"/o"}, {"Cmd_Execute 580 15"}},
        OpenCase{
            "ExtensionAdded", {"@report"}, {"Cmd_Execute 85 4 @report.jwd", "Cmd_Execute 580 15"}},
        OpenCase{"NoExtensionNoJwd", {"@plain"}, {"Cmd_Execute 85 4 @plain", "Cmd_Execute 580 15"}},
        OpenCase{"MissingWithoutExtension",
                 {"@nothing"},
                 {"Cmd_Execute 559 13", "Cmd_Execute 580 15", "Cmd_Execute 193 15"},
                 kErrNoSuchFile},
        OpenCase{"MissingWithExtension",
                 {"/q", "@gone.jwd"},
                 {"Cmd_Execute 559 13", "Cmd_Execute 580 15"},
                 kErrNoSuchFile},
        OpenCase{"EveryDocument",
                 {"@a.jwd", "@x", "@report"},
                 {"Cmd_Execute 85 4 @a.jwd", "Cmd_Execute 85 4 @x.jwd",
                  "Cmd_Execute 85 4 @report.jwd", "Cmd_Execute 580 15"}},
        OpenCase{"AMissingFirstDocumentLeavesTheOthers",
                 {"@gone.jwd", "@x.jwd", "@none.jwd", "@a.jwd"},
                 {"Cmd_Execute 85 4 @x.jwd", "Cmd_Execute 85 4 @a.jwd", "Cmd_Execute 580 15"},
                 kErrNoSuchFile},
        OpenCase{"PrintEveryDocumentAndQuit",
                 {"/b", "@a.jwd", "@x.jwd"},
                 {"Cmd_Execute 85 4 @a.jwd", "View_FlushRedraw", "Cmd_Execute 93 13",
                  "Cmd_Execute 85 4 @x.jwd", "View_FlushRedraw", "Cmd_Execute 93 13",
                  "Cmd_Execute 94 15"}},
        OpenCase{"EveryDocumentFromItsTemplate",
                 {"/t", "@a.jwd", "@x.jwd"},
                 {"Cmd_Execute 559 4 @a.jwd", "Cmd_Execute 559 4 @x.jwd", "Cmd_Execute 580 15"}},
        OpenCase{"PatternGoesToTheDialog",
                 {"/b", "@*.jwd"},
                 {"Cmd_Execute 559 13", "Cmd_Execute 85 6 @*.jwd", "Cmd_Execute 580 15"}},
        OpenCase{"PrintAndQuit",
                 {"/b", "@x.jwd"},
                 {"Cmd_Execute 85 4 @x.jwd", "View_FlushRedraw", "Cmd_Execute 93 13",
                  "Cmd_Execute 94 15"}},
        OpenCase{"PrintToNamedPrinter",
                 {"/p", "@x.jwd", "\"Laser 1\"", "/usr/lib/drv/hplj.so", "lpt1"},
                 {"Cmd_Execute 85 4 @x.jwd", "View_FlushRedraw",
                  "Cmd_Execute 93 4 Laser 1|hplj|lpt1", "Cmd_Execute 94 15"}},
        // Without all three printer names nothing prints, but the program quits.
        OpenCase{"PrintToNobody",
                 {"/p", "@x.jwd"},
                 {"Cmd_Execute 85 4 @x.jwd", "View_FlushRedraw", "Cmd_Execute 94 15"}},
        OpenCase{"TemplateGallery",
                 {"/t"},
                 {"Cmd_Execute 559 13", "Cmd_Execute 559 15", "Cmd_Execute 580 15"}},
        OpenCase{"FromTemplate",
                 {"/t", "\"@my.jwt\""},
                 {"Cmd_Execute 559 4 @my.jwt", "Cmd_Execute 580 15"}},
        // A macro asked for plays only from a file that holds one; the
        // document opens either way.
        OpenCase{"Macro", {"/mrun.mac"}, {"Cmd_Execute 559 13", "Cmd_Execute 580 15"}},
        OpenCase{"MacroWithDocument",
                 {"/mrun.mac", "@x.jwd"},
                 {"Cmd_Execute 85 4 @x.jwd", "Cmd_Execute 580 15"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A relative name is the one in the folder the program was started in, as
// a shell means it, not one in the documents folder.
TEST(RelativeDocumentTest, IsTheStartFoldersFile) {
    test::TestHome home;
    L20_WriteIniInt("User Information String 97", "FirstStart", 1, kConfigFile);
    // Written to the work subfolder alone, so a lookup in the home folder itself would not find
    // it.
    home.write(home.home() + "work/report.jwd", "");
    // The working folder belongs to the whole process; unless it is put back, later tests would
    // resolve relative names here.
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(home.home() + "work");
    shelltest::recordModelSeams();
    shelltest::calls().clear();
    // Three spellings of one file: the missing extension is added and "./" disappears, so the same
    // full path is expected each time.
    for (const char* argument : {"report.jwd", "report", "./report.jwd"}) {
        SCOPED_TRACE(argument);
        const std::vector<std::string> argv = {"jwdw", argument};
        App_ParseCommandLine(argv);
        App_OpenCommandLineDocuments(argv);
        EXPECT_EQ(actions().front(), "Cmd_Execute 85 4 " + home.home() + "work/report.jwd");
        // Without this, front() would return the first pass's call again and the later spellings
        // would go unchecked.
        shelltest::calls().clear();
    }
    std::filesystem::current_path(started);
    shelltest::forgetModelSeams();
}

// A document argument whose open is refused (someone else holds the file)
// leaves an empty document rather than a program with no window.
TEST(RefusedOpenTest, LeavesAnEmptyDocument) {
    test::TestHome home;
    L20_WriteIniInt("User Information String 97", "FirstStart", 1, kConfigFile);
    home.write(home.home() + "held.jwd", "");
    shelltest::recordModelSeams();
    // Makes the recorded open report failure. The file does exist, so this is a refusal and not
    // the missing-file path. The value is shared and goes back to 1 before the checks.
    shelltest::recordedOpenResult() = 0;
    shelltest::calls().clear();
    const std::vector<std::string> argv = {"jwdw", home.home() + "held.jwd"};
    App_ParseCommandLine(argv);
    App_OpenCommandLineDocuments(argv);
    shelltest::recordedOpenResult() = 1;
    shelltest::forgetModelSeams();
    // The open is tried first and the empty document follows it. Unlike a start whose only
    // document is missing, no pick list (193) comes after.
    EXPECT_EQ(actions(), (Lines{"Cmd_Execute 85 4 " + home.home() + "held.jwd",
                                "Cmd_Execute 559 13", "Cmd_Execute 580 15"}));
}

// Until the file actions come, a start makes its document without them and
// runs none of them, so that it reports no missing action.
TEST(StartWithoutFileActionsTest, RunsNoneOfThemAndReportsNothing) {
    test::TestHome home;
    L20_WriteIniInt("User Information String 97", "FirstStart", 1, kConfigFile);
    std::vector<std::pair<int, ActionRow>> saved;
    for (int action : {kActNewDocument, kActAutoSaveRecover, kActFilePickList}) {
        // Copies the row before its state changes; the loop below writes these copies back ahead
        // of the checks, so a failure cannot leave the table altered.
        saved.emplace_back(action, g_actionTable[action]);
        g_actionTable[action].state = HandlerState::kPending;
    }
    shelltest::calls().clear();
    // The same bare command line as the case "Nothing", which expects three actions when the
    // handlers are in place.
    const std::vector<std::string> argv = {"jwdw"};
    App_ParseCommandLine(argv);
    App_OpenCommandLineDocuments(argv);
    for (const auto& [action, row] : saved) g_actionTable[action] = row;
    EXPECT_EQ(actions(), Lines{});
    EXPECT_EQ(L20_GetError(), 0u);
}

TEST(FirstStartTest, TheNoticeAndTheUserPageShowOnceAndNeverAgain) {
    test::TestHome home;
    // The expected texts below are loaded from this module.
    L20_LoadResModule();
    std::vector<int> dialogs;
    // Notes each dialog's template and cancels it, so that no dialog waits for a user. The hook
    // holds a reference to dialogs and is therefore removed before the test returns.
    L20_SetDialogHook([&dialogs](DialogDriver& d) {
        dialogs.push_back(d.templateId());
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    {
        shelltest::MessageBoxRecorder boxes;
        App_FirstStartNotice();
        ASSERT_EQ(boxes.calls().size(), 1u);
        const MessageBoxCall& box = boxes.calls()[0];
        EXPECT_EQ(box.text, L20_LoadResString(L20_CurrentResModule(), 9355));
        EXPECT_EQ(box.caption, L20_LoadResString(L20_CurrentResModule(), 9354));
        EXPECT_EQ(box.style & MB_ICONINFORMATION, MB_ICONINFORMATION);
        EXPECT_EQ(box.buttons, std::vector<std::string>{L20_LoadResString(L20_CurrentResModule(), 5943)});
        EXPECT_TRUE(box.hasHelp);
        EXPECT_EQ(dialogs, std::vector<int>{555});  // the options sheet, on its user page
        // The default of 0 stands for a missing key, so 1 shows the flag was written, even though
        // the dialog was cancelled.
        EXPECT_EQ(L20_GetIniInt("User Information String 97", "FirstStart", 0, kConfigFile), 1);
    }
    shelltest::MessageBoxRecorder again;
    App_FirstStartNotice();
    EXPECT_TRUE(again.calls().empty());
    // dialogs spans both calls: still one entry means the second call opened no sheet.
    EXPECT_EQ(dialogs.size(), 1u);
    L20_SetDialogHook({});
}

TEST(UserModeTest, AChangedModeSetsMenusToolbarsAndDialogsOnce) {
    test::TestHome home;
    // The configuration is shared by the process; start from defaults so that the values checked
    // below come from the load.
    Config_Current() = EnvConfig{};
    L20_WriteIniInt("User Type", "UserMode", 1, "ZAM.INI");
    L20_WriteIniInt("User Type", "ModeChanged", 1, "ZAM.INI");
    // The dialog states are spread over two settings files, so one key in each starts at 1 and
    // must come back as 0.
    L20_WriteIniInt("Dialog Extend", "Para", 1, kConfigFile);
    L20_WriteIniInt("Dialog Extend", "Char", 1, "ZAM.INI");
    App_LoadUserMode();
    EXPECT_TRUE(App_UserModeChanged());
    EXPECT_EQ(Config_Current().MenuMode, 1);
    EXPECT_EQ(Config_Current().ToolbarMode, 1);
    EXPECT_EQ(Config_Current().ToolBarSize, 0);
    // A default of -1 tells a written 0 from a key that is missing.
    EXPECT_EQ(L20_GetIniInt("Dialog Extend", "Para", -1, kConfigFile), 0);
    EXPECT_EQ(L20_GetIniInt("Dialog Extend", "Char", -1, "ZAM.INI"), 0);
    // Dialogs never opened take the mode too: their state was not written.
    for (const char* key : {"Goto", "Sort", "Outline", "TextToTable", "Bookmark"})
        EXPECT_EQ(L20_GetIniInt("Dialog Extend", key, -1, kConfigFile), 0) << key;
    for (const char* key : {"HanjaDic", "CodeMap"})
        EXPECT_EQ(L20_GetIniInt("Dialog Extend", key, -1, "ZAM.INI"), 0) << key;
    // The load clears the flag that triggered it, which is why the second load below changes
    // nothing.
    EXPECT_EQ(L20_GetIniInt("User Type", "ModeChanged", -1, "ZAM.INI"), 0);

    // The first load set this to 1. If the mode were applied again, the 0 put here would turn back
    // into 1.
    Config_Current().MenuMode = 0;
    App_LoadUserMode();
    EXPECT_FALSE(App_UserModeChanged());
    EXPECT_EQ(Config_Current().MenuMode, 0);
    Config_Current() = EnvConfig{};
}

}  // namespace
