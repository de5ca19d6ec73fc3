// External applications: their menu items from JWDWAPP.INI, running one on
// the saved document with the arguments exactly as written, the failures
// of a start, and the runs at program start and end.
#include "interop/external_apps.h"

#include <algorithm>
#include <cerrno>

#include "interop/automation.h"
#include "interop/tests/interop_fixture.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/program_start.h"

namespace {

// Stands in for the program's frame: a real menu bar to be changed, and a record of the toolbar
// calls. `buttons` keeps each addition with its shown flag, while `onBar` follows removals as
// well.
class RecordingShell final : public ExternalAppsShell {
  public:
    // Builds six popups, of which only File (0) and Tools (3) have commands. The File items let a
    // test see where a new entry is put among them.
    RecordingShell() {
        bar = CreateMenu();
        for (int i = 0; i < 6; ++i) {
            HMENU popup = CreatePopupMenu();
            if (i == 0) {
                AppendMenu(popup, MF_STRING, 10010, "New");
                AppendMenu(popup, MF_STRING, 10100, "Print");
                AppendMenu(popup, MF_STRING, 10105, "Exit");
            }
            // The Tools menu is found by its spelling command.
            if (i == 3) AppendMenu(popup, MF_STRING, 15010, "Spelling");
            AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), ("menu" + std::to_string(i)).c_str());
        }
    }
    // DestroyMenu also destroys the popups attached to the bar, so they need no calls of their
    // own.
    ~RecordingShell() override { DestroyMenu(bar); }
    HMENU frameMenu() override { return bar; }
    int addUserButton(int id, const std::string&, bool shown) override {
        buttons.push_back({id, shown});
        onBar.push_back(id);
        return 1;
    }
    // Takes off one occurrence and answers 0 when there is none. A button added twice would
    // therefore leave a trace in `onBar`.
    int removeUserButton(int id) override {
        const auto at = std::find(onBar.begin(), onBar.end(), id);
        if (at == onBar.end()) return 0;
        onBar.erase(at);
        return 1;
    }
    HMENU bar;
    std::vector<std::pair<int, bool>> buttons;
    std::vector<int> onBar;  // the buttons the toolbar holds now
};

// The menu's command numbers in order. An entry without a command of its own, such as a submenu,
// reads as -1 cast to UINT.
std::vector<UINT> itemIds(HMENU menu) {
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

class ExternalAppsTest : public test::InteropTest {
  protected:
    // The shell must be in place before a test calls ExtApp_Load, which adds its menu items and
    // buttons through it.
    void SetUp() override {
        InteropTest::SetUp();
        g_externalAppsShell.install(&shell_);
    }
    // The applications are freed while the shell is still installed, because freeing them takes
    // their buttons off it. The start mode is global and a start run can leave it at 1, so it is
    // reset for the next test.
    void TearDown() override {
        ExtApp_Free();
        g_externalAppsShell.install(nullptr);
        Dde_SetStartMode(0);
        InteropTest::TearDown();
    }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    static void set(const std::string& key, const std::string& value) {
        ASSERT_EQ(L20_WriteIniString(kExtAppSection, key.c_str(), value.c_str(), kExtAppIni), 1);
    }
    // The INI file as only its owner may write it, or also its group.
    static void iniMode(std::filesystem::perms mode) {
        // Throws when the file does not exist, so call it after the first set().
        std::filesystem::permissions(Ini_ResolvePath(kExtAppIni), mode);
    }

    RecordingShell shell_;
};

TEST(ExternalAppArguments, SplitAtBlanksWithQuotesAndOnePathForPercentF) {
    EXPECT_EQ(ExtApp_SplitNames("Alpha,Beta"), (std::vector<std::string>{"Alpha", "Beta"}));
    // Any other character separates: a blank gives two applications too.
    EXPECT_EQ(ExtApp_SplitNames(" Alpha Beta;;Gamma_2 "), (std::vector<std::string>{"Alpha", "Beta", "Gamma_2"}));
    EXPECT_TRUE(ExtApp_SplitNames(",, ,").empty());

    // Blanks, a command substitution, backquotes and a semicolon: each would matter to a shell,
    // and here all must stay ordinary characters of one argument.
    const std::string path = "/tmp/my doc $(x) `id`;.jwd";
    const struct {
        std::string arg;
        std::vector<std::string> expected;
    } cases[] = {
        {"/open %f /x", {"/open", path, "/x"}},
        {"--file=%f", {"--file=" + path}},
        {"\"two words\" %f %f", {"two words", path, "%f"}},  // only the first %f
        {"", {}},
        {"  a   b  ", {"a", "b"}},
        {"$(id) ; rm", {"$(id)", ";", "rm"}},
    };
    // The path goes in without being split again, so its blanks do not break "--file=%f" apart.
    // Quotes group words and are dropped, and an empty string gives no arguments rather than one
    // empty one.
    for (const auto& c : cases) EXPECT_EQ(ExtApp_BuildArguments(c.arg, path), c.expected) << c.arg;
}

TEST(ProgramStart, FailuresAreReported) {
    // A path, a bare name and a missing working folder fail alike with ENOENT, the last although
    // the program itself exists. 0 means it was started.
    EXPECT_EQ(L20_StartProgram("/nonexistent/program", {}), ENOENT);
    EXPECT_EQ(L20_StartProgram("jwdw-no-such-program-anywhere", {}), ENOENT);
    EXPECT_EQ(L20_StartProgram("true", {}, "/nonexistent-folder"), ENOENT);
    EXPECT_EQ(L20_StartProgram("true", {}), 0);
}

TEST_F(ExternalAppsTest, MenuItemsGoToTheFileMenuAndTheAddOnSubmenu) {
    set("RegisteredApps", "Alpha Beta,Gamma,Delta");
    set("Alpha_MenuString", "Run Alpha");
    set("Alpha_AddToMenu", "FileMenu");
    set("Alpha_AddToToolbar", "yes");
    set("Beta_Name", "Beta program");
    set("Beta_AddToMenu", "toolmenu");
    // Neither a name nor a menu text: no item.
    set("Gamma_AddToMenu", "ToolMenu");
    // A menu text without a place goes to the add-on submenu.
    set("Delta_MenuString", "Delta");
    ExtApp_Load();

    HMENU file = GetSubMenu(shell_.bar, 0);
    // An item's number is 10800 plus the application's place in RegisteredApps, counted from 1:
    // Alpha is 10801. It goes before Print, followed by an entry without a command.
    EXPECT_EQ(itemIds(file), (std::vector<UINT>{10010, 10801, static_cast<UINT>(-1), 10100, 10105}));
    EXPECT_EQ(Ui_MenuItemText(file, 10801, MF_BYCOMMAND), "Run Alpha");
    HMENU tools = GetSubMenu(shell_.bar, 3);
    ASSERT_EQ(GetMenuItemCount(tools), 3);
    HMENU addOn = GetSubMenu(tools, 2);
    ASSERT_NE(addOn, nullptr);
    // Beta and Delta, 10802 and 10804. Gamma gets no item but keeps its place, so 10803 is left
    // out and Delta does not move up.
    EXPECT_EQ(itemIds(addOn), (std::vector<UINT>{10802, 10804}));
    EXPECT_EQ(Ui_MenuItemText(tools, 2, MF_BYPOSITION), "Add-on Programs (&U)");
    // Applications with a menu item get a toolbar button too, but only Alpha asked for it to be
    // shown; the others are added with the flag false.
    EXPECT_EQ(shell_.buttons, (std::vector<std::pair<int, bool>>{{10801, true}, {10802, false}, {10804, false}}));
    // Gamma counts although it has no item.
    EXPECT_EQ(ExtApp_GetCount(), 4);
    EXPECT_EQ(ExtApp_GetKey(2), "Beta program");

    // Greyed while the client named Beta edits, and enabled again.
    set("Beta_ClientDisableMenu", "Alpha,Delta,Nobody");
    // The list was written after ExtApp_Load, so it is read at this call. The client goes by its
    // registered key, Beta, not by its display name, and the unknown Nobody is passed over.
    ExtApp_ClientDisableMenu("Beta", false);
    EXPECT_TRUE(GetMenuState(file, 10801, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(addOn, 10804, MF_BYCOMMAND) & MF_GRAYED);
    // Beta is not in its own list and stays enabled.
    EXPECT_FALSE(GetMenuState(addOn, 10802, MF_BYCOMMAND) & MF_GRAYED);
    ExtApp_ClientDisableMenu("Beta", true);
    EXPECT_FALSE(GetMenuState(file, 10801, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(ExternalAppsTest, ButtonsGoBeforeTheLayoutIsSavedAndWhenTheApplicationsAreReadAgain) {
    set("RegisteredApps", "Alpha,Beta");
    set("Alpha_MenuString", "Run Alpha");
    set("Beta_MenuString", "Run Beta");
    ExtApp_Load();
    EXPECT_EQ(shell_.onBar, (std::vector<int>{10801, 10802}));
    // The answer is the number of buttons taken off, hence 0 on the second call.
    EXPECT_EQ(ExtApp_RemoveButtons(), 2);
    EXPECT_TRUE(shell_.onBar.empty());
    EXPECT_EQ(ExtApp_RemoveButtons(), 0);

    // Read again after the file changed: the old buttons go, the new list's
    // come, each once.
    ExtApp_Load();
    set("RegisteredApps", "Beta");
    ExtApp_Load();
    // Beta is now first in the list and takes 10801, the number Alpha had. Numbers follow the list
    // and do not stay with an application.
    EXPECT_EQ(shell_.onBar, (std::vector<int>{10801}));
    ExtApp_Free();
    EXPECT_TRUE(shell_.onBar.empty());
}

TEST_F(ExternalAppsTest, RunSavesTheDocumentAndPassesItsPathAsOneArgument) {
    // The recorder is a program that writes the arguments it receives to a file named after it
    // with ".out"; recorded() reads them back.
    const std::string rec = recorder("recorder");
    setBody({"the text"});
    const std::string document = file("my doc $(x) `id`.jwd");
    // Gives the document a real file of its own, so that the copy's name and the unchanged path
    // can be checked against it.
    ASSERT_EQ(DocFile_SaveAs(document, "JWD", 0), 1);
    g_docInfo->path = document;
    g_docInfo->hasFile = true;
    set("RegisteredApps", "Alpha,Temp");
    set("Alpha_Path", rec);
    set("Alpha_Arg", "/open %f \"$(id); rm -rf ~\" -x");
    set("Alpha_DocFileSave", "Yes");
    set("Alpha_DocFileType", "RTF");
    set("Temp_Path", recorder("temp recorder"));
    set("Temp_Arg", "%f");
    set("Temp_DocFileSave", "saveastemp");
    set("Temp_DocFileType", "ASC/KS");
    ExtApp_Load();

    // Applications are numbered from 1 in the order of RegisteredApps.
    ExtApp_Run(g_curDoc, 1);
    EXPECT_EQ(L20_GetError(), 0u);
    // The copy lies beside the document under the same name, with the extension of the requested
    // type.
    const std::string saved = file("my doc $(x) `id`.RTF");
    // Four arguments: the path stays whole in spite of its blanks, and the quoted part arrives as
    // one, unexpanded.
    EXPECT_EQ(recorded(rec), (std::vector<std::string>{"/open", saved, "$(id); rm -rf ~", "-x"}));
    EXPECT_TRUE(std::filesystem::exists(saved));
    // The document keeps its own file.
    EXPECT_EQ(g_docInfo->path, document);

    // An untitled document's copy goes to the temporary folder.
    g_docInfo->hasFile = false;
    g_docInfo->path = "noname01.jwd";
    // Without this the arguments of the first run could be read as those of the second.
    std::filesystem::remove(rec + ".out");
    ExtApp_Run(g_curDoc, 1);
    EXPECT_EQ(recorded(rec), (std::vector<std::string>{"/open", L20_GetDir(kDirTemp) + "noname01.RTF",
                                                       "$(id); rm -rf ~", "-x"}));

    ExtApp_Run(g_curDoc, 2);
    // With saveastemp the copy has the fixed name $$$JWD in the temporary folder, and only the
    // extension comes from the file type.
    const std::string temp = L20_GetDir(kDirTemp) + "$$$JWD" + DlgFile_ExtFromCodeType("ASC/KS");
    EXPECT_EQ(recorded(file("temp recorder")), (std::vector<std::string>{temp}));
    EXPECT_TRUE(std::filesystem::exists(temp));
}

TEST_F(ExternalAppsTest, AFailedSaveOrStartIsAnErrorAndStartsNothing) {
    const std::string rec = recorder("recorder");
    set("RegisteredApps", "Save,Missing,Garbage");
    set("Save_Path", rec);
    set("Save_Arg", "%f");
    set("Save_DocFileSave", "Yes");
    // The folder does not exist, so the save before the start has to fail.
    g_docInfo->path = file("no such folder/doc.jwd");
    g_docInfo->hasFile = true;
    set("Missing_Path", file("missing program"));
    const std::string garbage = file("garbage");
    // The literal is split because E is a hexadecimal digit: "\x7fE" would be read as one escape.
    std::ofstream(garbage) << "\x7f" "ELF not really";
    // Makes the file executable, so the start fails over its contents and not over its
    // permissions.
    std::filesystem::permissions(garbage, std::filesystem::perms::owner_all);
    set("Garbage_Path", garbage);
    ExtApp_Load();

    ExtApp_Run(g_curDoc, 1);
    EXPECT_NE(L20_GetError(), 0u);
    // The errors are drained after each run, so that the next L20_GetError reports that run's own
    // failure.
    test::drainErrors();
    ExtApp_Run(g_curDoc, 2);
    EXPECT_EQ(L20_GetError(), kErrFileNotFound);
    test::drainErrors();
    ExtApp_Run(g_curDoc, 3);
    EXPECT_EQ(L20_GetError(), 0x20000008u);
    test::drainErrors();
    // Nothing started the recorder of the failed save.
    EXPECT_FALSE(std::filesystem::exists(rec + ".out"));
}

TEST_F(ExternalAppsTest, StartAndEndRuns) {
    set("RegisteredApps", "One,Two,Three,Four");
    // Each application gets its own recorder, so the output files tell which of them ran.
    for (const char* name : {"One", "Two", "Three", "Four"}) set(std::string(name) + "_Path", recorder(name));
    set("One_AutoRun", "OnStart");
    set("One_AutoStartArg", "start \"a b\"");
    set("Two_AutoRun", "onstartend");
    set("Two_AutoDDEConnect", "Yes");
    set("Two_AutoEndArg", "end");
    // After an application that will connect, no other starts.
    set("Three_AutoRun", "OnStart");
    set("Three_AutoDDEConnect", "Yes");
    set("Four_AutoRun", "OnEnd");
    // Automatic runs are refused when others may write the INI file, so the mode is set explicitly
    // and does not depend on the umask.
    iniMode(std::filesystem::perms(0600));
    ExtApp_Load();

    // One and Two start. Two is to connect, which ends the run before Three. The values are
    // matched without regard to case, as "onstartend" shows.
    EXPECT_EQ(ExtApp_RunOnStart(false), 2);
    EXPECT_EQ(recorded(file("One")), (std::vector<std::string>{"start", "a b"}));
    EXPECT_TRUE(recorded(file("Two")).empty());
    // No arguments were set for Two's start, so an empty record proves little by itself; the
    // output file shows that it ran.
    EXPECT_TRUE(std::filesystem::exists(file("Two.out")));
    // Start mode 1 records that a connection is awaited, from Two.
    EXPECT_EQ(Dde_StartMode(), 1);
    // Removed so that what is read next can only come from the end run.
    std::filesystem::remove(file("Two.out"));
    // Two, which runs at both ends, and Four. Three is for the start only.
    EXPECT_EQ(ExtApp_RunOnEnd(), 2);
    EXPECT_EQ(recorded(file("Two")), (std::vector<std::string>{"end"}));
    EXPECT_TRUE(recorded(file("Four")).empty());
    EXPECT_TRUE(std::filesystem::exists(file("Four.out")));
    EXPECT_FALSE(std::filesystem::exists(file("Three.out")));
}

// An application that was to connect but did not start will never
// connect: the documents of the command line are not held for it, and the
// start-up applications after it still run.
TEST_F(ExternalAppsTest, AnApplicationToConnectThatDidNotStartHoldsNothing) {
    set("RegisteredApps", "Gone,Next");
    set("Gone_Path", file("no-such-program"));
    set("Gone_AutoRun", "OnStart");
    set("Gone_AutoDDEConnect", "Yes");
    set("Next_Path", recorder("Next"));
    set("Next_AutoRun", "OnStart");
    iniMode(std::filesystem::perms(0600));
    ExtApp_Load();

    // Only Next is counted: the failed start of Gone neither counts nor stops the loop.
    EXPECT_EQ(ExtApp_RunOnStart(false), 1);
    EXPECT_EQ(Dde_StartMode(), 0);
    EXPECT_TRUE(recorded(file("Next")).empty());
    EXPECT_TRUE(std::filesystem::exists(file("Next.out")));
    test::drainErrors();
}

TEST_F(ExternalAppsTest, AutomaticRunsNeedAnIniOnlyItsOwnerMayChange) {
    set("RegisteredApps", "One,Two");
    set("One_Path", recorder("One"));
    set("One_AutoRun", "OnStartEnd");
    set("Two_Path", recorder("Two"));
    set("Two_AutoRun", "OnEnd");
    ExtApp_Load();

    using P = std::filesystem::perms;
    // 0664 lets the group write and 0646 everybody else; either alone blocks both runs. The
    // applications are already loaded, so the mode is checked at the time of the run.
    for (const P othersMayWrite : {P(0664), P(0646)}) {
        iniMode(othersMayWrite);
        EXPECT_EQ(ExtApp_RunOnStart(false), 0);
        EXPECT_EQ(ExtApp_RunOnEnd(), 0);
    }
    // Started by an automation client: no start run, the end runs do.
    iniMode(P(0644));
    EXPECT_EQ(ExtApp_RunOnStart(true), 0);
    EXPECT_EQ(Dde_StartMode(), 0);
    // One (OnStartEnd) and Two (OnEnd). With 0644 others may read the file, which does no harm.
    EXPECT_EQ(ExtApp_RunOnEnd(), 2);
    EXPECT_TRUE(recorded(file("Two")).empty());
    EXPECT_TRUE(recorded(file("One")).empty());
}

}  // namespace
