#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "commands/macros.h"
#include "dialogs/bookmark_dialogs.h"
#include "dialogs/date_dialogs.h"
#include "dialogs/draw_template_gallery.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/find_dialogs.h"
#include "dialogs/arrange_dialog.h"
#include "dialogs/grid_dialog.h"
#include "dialogs/help_boxes.h"
#include "dialogs/object_dialogs.h"
#include "dialogs/control_dialogs.h"
#include "dialogs/document_dialogs.h"
#include "dialogs/page_dialogs.h"
#include "dialogs/format_dialogs.h"
#include "dialogs/number_dialogs.h"
#include "dialogs/outline_dialogs.h"
#include "dialogs/page_background_dialogs.h"
#include "dialogs/picture_file_dialog.h"
#include "dialogs/field_dialogs.h"
#include "dialogs/scrap_dialogs.h"
#include "dialogs/key_define_dialog.h"
#include "dialogs/calendar_dialog.h"
#include "dialogs/char_map_dialog.h"
#include "dialogs/macro_dialogs.h"
#include "dialogs/statistics_dialog.h"
#include "dialogs/system_options.h"
#include "dialogs/text_code_dialogs.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_params.h"
#include "files/actions/shell_link.h"
#include "files/clipboard/clipboard.h"
#include "files/open_dispatch.h"
#include "files/text/text_links.h"
#include "interop/automation.h"
#include "interop/bookmarks.h"
#include "interop/external_apps.h"
#include "interop/mail.h"
#include "interop/ole_container.h"
#include "interop/web_pages.h"
#include "interop/web_upload.h"
#include "layout/edit/caret.h"
#include "layout/edit/edit_window.h"
#include "layout/text/char_advance.h"
#include "layout/text/model_hooks.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/frame_stack.h"
#include "model/marks/bookmarks.h"
#include "model/marks/fields.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "model/view_link.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/picture_install.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/fonts/font_catalog.h"
#include "platform/ini_access.h"
#include "platform/instance/instance_link.h"
#include "platform/lock/file_lock.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"
#include "print/print_jobs.h"
#include "print/print_settings.h"
#include "shell/command_line.h"
#include "shell/config.h"
#include "shell/draw_options.h"
#include "shell/display_calls.h"
#include "shell/doc_window.h"
#include "shell/fatal_exit.h"
#include "shell/file_types.h"
#include "shell/frame.h"
#include "shell/frame_settings.h"
#include "shell/hand_over.h"
#include "shell/idle_work.h"
#include "shell/input_options.h"
#include "shell/links.h"
#include "shell/message_loop.h"
#include "shell/recent_lists.h"
#include "shell/shell_basics.h"
#include "shell/shutdown.h"
#include "shell/table_settings.h"
#include "shell/toolbars.h"
#include "shell/options_action.h"
#include "shell/view_option_actions.h"
#include "tools/add_ons.h"
#include "tools/block_sum.h"
#include "tools/contents.h"
#include "tools/conversion_actions.h"
#include "tools/find_documents.h"
#include "tools/hanja_key.h"
#include "tools/hanja_radical.h"
#include "tools/idioms.h"
#include "tools/line_drawing.h"
#include "tools/mail_merge.h"
#include "tools/text_table.h"
#include "tools/sort.h"
#include "tools/quick_find_lists.h"
#include "tools/writing_tools.h"

namespace {

const ResModule* g_resModule = nullptr;
bool g_modeChanged = false;

constexpr const char* kUserTypeSection = "User Type";
constexpr const char* kSuiteIni = "ZAM.INI";
// Extra bytes of the view classes' windows: the document pointer lives at
// offset 4 of the edit window.
constexpr int kViewWindowBytes = 16;

// The expandable dialogs, by the file that keeps their state: a dialog
// never opened has no key yet and must still take the user mode's state.
constexpr const char* kSuiteExtendKeys[] = {"HanjaDic",       "AutoTextList", "Print",
                                            "PrinterSetup",   "Calendar",     "UserKeyboardList",
                                            "KeyboardConfig", "CodeMap"};
constexpr const char* kOwnExtendKeys[] = {
    "IdiomList",     "Bookmark",    "PicOpen",      "BackGroundPicture", "SaveAs",
    "Open",          "Label",       "Label Print",  "FieldInfo",         "Sort",
    "MergeGen",      "CharAttr",    "Search",       "Replace",           "Goto",
    "MultiPrt",      "PageLayout",  "Sizecnv",      "QuickFindDocument", "QuickFindDoc",
    "UserKeyDefine", "Style",       "DrawTemplate", "Outline",           "DateStyle",
    "DtmReg",        "DtmCopy",     "MacroRepeat",  "GetFnoteOpt",       "FileNew",
    "DocPelmar",     "CategoryMan", "UploadFile",   "UploadFtp",         "ParaAttr",
    "PresentSetup",  "TextToTable"};

// The expand state of every dialog: mode 0 all expanded (1), 1 all
// collapsed (0); keys written before for other dialogs follow too.
void Util_DialogExtendAll(int mode) {
    const int state = mode == 0 ? 1 : 0;
    const IniBatch batch;
    const auto setAll = [state](const char* file, std::span<const char* const> known) {
        std::vector<std::string> keys(known.begin(), known.end());
        for (std::string& key : L20_GetIniKeys("Dialog Extend", file))
            keys.push_back(std::move(key));
        for (const std::string& key : keys) L20_WriteIniInt("Dialog Extend", key, state, file);
    };
    setAll("JWDW.INI", kOwnExtendKeys);
    setAll("ZAM.INI", kSuiteExtendKeys);
}

// The per-user program folder.
std::string Util_UserDirPath() {
    return L20_GetDir(kDirProgram);
}

bool hasPattern(std::string_view path) {
    return path.find_first_of("*?") != std::string_view::npos;
}

bool handlerPending(int action) {
    return g_actionTable[action].state == HandlerState::kPending;
}

// Until the file actions bring their handler, the frame makes the empty
// document itself rather than have every start report the action missing.
void newEmptyDocument() {
    if (handlerPending(kActNewDocument)) {
        if (MainWnd_Frame()) Doc_NewWindow(nullptr, 0);
        return;
    }
    Cmd_Run(kActNewDocument, kRunWithoutDialog);
}

// A name given on the command line is the shell's: relative to the folder
// the program was started in, which the open would not know.
std::string fromStartFolder(const std::string& name) {
    std::error_code ec;
    const auto full = std::filesystem::absolute(name, ec);
    return ec ? name : full.lexically_normal().string();
}

// Where the document argument leads: the file to open, or nothing with the
// pending error naming the file that does not exist.
std::optional<std::string> existingDocument(const std::string& argument) {
    std::string path = fromStartFolder(App_Unquote(argument));
    if (!Cmd_HasExtension(path)) {
        const std::string withExtension = path + ".jwd";
        if (L20_FileExists(withExtension.c_str())) return withExtension;
        if (L20_FileExists(path.c_str())) return path;
        L20_SetErrorStr(kErrNoSuchFile, withExtension);
        return std::nullopt;
    }
    if (L20_FileExists(path.c_str())) return path;
    L20_SetErrorStr(kErrNoSuchFile, path);
    return std::nullopt;
}

// Opens the copies a killed run left (the file actions' recovery); true
// when there were any.
bool recoverAutosaved() {
    // The start dialog's actions belong to the file actions too: until
    // they come, a start shows no box saying they are missing.
    if (handlerPending(kActAutoSaveRecover)) return false;
    // A start for an automation client leaves a killed run's copies for
    // the user's next start: recovered here they became the client's
    // document, and its quit discarded them with their copies.
    if (Dde_StartMode() == 2) return false;
    Cmd_Run(kActAutoSaveRecover, kRunWithDialog);
    return Cmd_GetLastResult() != 0;
}

void openFromTemplate(const std::string& templatePath) {
    TemplatePick pick;
    Cmd_Run(kActNewDocument, kPhaseDefaults, &pick);
    Params_SetText(pick.path, templatePath);
    Cmd_Run(kActNewDocument, kPhasePerform, &pick);
}

// Prints the just opened document as /B or /P asked.
void printOpened(const CmdLineOptions& options, std::span<const std::string> argv) {
    Shell_FlushRedraw(Interruptible::kNo);
    if (options.printAndQuit)
        Cmd_Run(kActPrint, kRunWithoutDialog);
    else
        App_PrintTo(argv.size() > 3 ? argv[3] : "", argv.size() > 4 ? argv[4] : "",
                    argv.size() > 5 ? argv[5] : "");
}

// Opens a document named after the first one on the command line, in a
// window of its own; false when it did not open.
bool openFurther(const std::string& path) {
    FileOpenParams open;
    Cmd_Run(kActFileOpen, kPhaseDefaults, &open);
    open.openWord |= kOpenAskQuestions;
    Params_SetText(open.fileName, path);
    Cmd_Run(kActFileOpen, kPhasePerform, &open);
    return Cmd_GetLastResult() != 0;
}

// The documents named after the first that exist; each missing one leaves
// the pending error naming it.
std::vector<std::string> furtherDocuments(std::span<const std::string> argv) {
    std::vector<std::string> out;
    const std::vector<int> documents = Cmd_DocumentArguments(argv);
    for (std::size_t n = 1; n < documents.size(); ++n)
        if (auto path = existingDocument(argv[static_cast<std::size_t>(documents[n])]))
            out.push_back(std::move(*path));
    return out;
}

std::string driverFileName(std::string_view driver) {
    return std::filesystem::path(App_Unquote(driver)).stem().string();
}

void App_RegisterEngineCallbacks() {
    // The common-dialog library's callback comes with the file dialogs
    // (Dlg_InstallFileDialogs).
    Spell_SetCallbacks(App_SpellCallbacks(), 1);
}

void App_InitSpeller() {
    QuickFind_CheckLists();
    Spell_Init();
}

[[noreturn]] void fatal(std::string_view message) {
    App_ReportFatal(message);
}

}  // namespace

const ResModule* App_ResModule() {
    return g_resModule;
}

const ResModule* App_OpenResModule() {
    Spell_ClearDictionaryHandles();
    g_resModule = L20_LoadResModule();
    return g_resModule;
}

void App_CloseResModule() {
    if (g_resModule) L20_FreeResModule();
    g_resModule = nullptr;
}

Document* App_ScrapDocument() {
    return g_scrapDoc;
}

void App_CreatePasteBuffer(const std::string& styleFile) {
    if (!Scrap_Init(styleFile)) fatal("Unable create paste buffer due to out of memory...");
    // Until a document window opens, the scrap document is the current one.
    Doc_SetCurrent(g_scrapDoc);
}

void App_FreePasteBuffer() {
    // Destroying the scrap document leaves nothing current when it was.
    Scrap_Shutdown();
}

bool App_RegisterViewClasses() {
    WNDCLASS edit;
    edit.cbWndExtra = kViewWindowBytes;
    edit.lpfnWndProc = &Edit_WndProc;
    edit.background = kButtonFace;
    edit.lpszClassName = "JwdMainEdit";
    if (RegisterClass(&edit) == 0) return false;
    WNDCLASS view;
    view.cbWndExtra = kViewWindowBytes;
    view.lpfnWndProc = &View_ViewWndProc;
    view.background = kButtonFace;
    view.lpszClassName = "JwdViewWindow";
    return RegisterClass(&view) != 0;
}

int App_Init(std::span<const std::string> argv) {
    std::srand(static_cast<unsigned>(GetTickCount()));
    const int argIndex = App_ParseCommandLine(argv);
    DocFile_ApplyConfigDefaults();
    MainWnd_LoadGridDefaults();
    const std::string tempDir = L20_GetDir(kDirTemp);
    if (!L20_DirExists(tempDir.c_str())) {
        // When the folder could not be made, the error names where it was tried.
        const std::string where = tempDir.empty() ? L20_GetErrorStr() : tempDir;
        fatal("The temporary directory does not exist.\n\nIt is specified in win.ini as " + where +
              "\n");
    }
    Draw_InstallPaintContexts();
    if (!App_OpenResModule()) fatal("Load JWD Module DLL not found. Please, Install properly...");
    L20_SetError(0);
    // The pools look their default faces up in the font tables. Without
    // fontconfig the tables stay empty and the error waits to be shown.
    L20_FontInit();
    Layout_InitBreakClasses();
    Pool_Init();
    Macro_Init();
    Util_ScratchInit();
    App_CreatePasteBuffer(App_CmdLine().styleFile);
    CharShape_LoadFontTables();
    App_RegisterEngineCallbacks();
    Clip_RegisterFormats();
    App_SetLongOpCallback(true);
    DrawObj_LoadSaveDefaults(1);
    Dde_Start();
    FChk_SetUserFolder(Util_UserDirPath());
    App_InitSpeller();
    return argIndex;
}

bool App_UserModeChanged() {
    return g_modeChanged;
}

void App_LoadUserMode() {
    const int userMode = L20_GetIniInt(kUserTypeSection, "UserMode", 0, kSuiteIni);
    g_modeChanged = L20_GetIniInt(kUserTypeSection, "ModeChanged", 0, kSuiteIni) != 0;
    if (!g_modeChanged) return;
    EnvConfig& cfg = Config_Current();
    cfg.MenuMode = cfg.ToolbarMode = userMode;
    cfg.ToolBarSize = userMode == 0 ? 1 : 0;
    Util_DialogExtendAll(userMode == 0 ? 0 : 1);
    L20_WriteIniInt(kUserTypeSection, "ModeChanged", 0, kSuiteIni);
}

int App_OpenCommandLineDocuments(std::span<const std::string> argv) {
    const CmdLineOptions& options = App_CmdLine();
    const bool print = App_IsCommandLinePrint(options, argv);
    bool showStartDialog = options.showStartDialog;
    if (!print) {
        if (Dde_StartMode() == 1) return 0;
        if (Dde_StartMode() == 2) showStartDialog = false;
    }
    const int index = options.documentIndex;
    const bool hasDocument = index > 0 && static_cast<std::size_t>(index) < argv.size();
    // Every document named opens (a desktop's "open with" hands over
    // several), where the first start once took only the first.
    std::vector<std::string> further =
        hasDocument ? furtherDocuments(argv) : std::vector<std::string>();

    if (options.templateStart) {
        if (hasDocument) {
            openFromTemplate(App_Unquote(argv[index]));
            for (const std::string& path : further) openFromTemplate(path);
        } else {
            newEmptyDocument();
            Cmd_Run(kActNewDocument, kRunWithDialog);
        }
    }

    FileOpenParams open;
    int performFlags = kPhasePerform;
    bool documentSurvives = false;
    if (!options.templateStart && hasDocument) {
        Cmd_Run(kActFileOpen, kPhaseDefaults, &open);
        open.openWord |= kOpenAskQuestions;
        const std::string argument = App_Unquote(argv[index]);
        Params_SetText(open.fileName, argument);
        if (hasPattern(argument)) {
            newEmptyDocument();
            performFlags = kPhaseDialog | kPhasePerform;  // the open dialog shows the pattern
            documentSurvives = true;
        } else if (auto path = existingDocument(argv[index])) {
            Params_SetText(open.fileName, *path);
            documentSurvives = true;
        } else if (!further.empty()) {
            // The first is missing: the next that exists takes its place.
            Params_SetText(open.fileName, further.front());
            further.erase(further.begin());
            documentSurvives = true;
        }
        if (!options.noNewDocument && !options.playMacro) App_FirstStartNotice();
    }

    if (documentSurvives) {
        Cmd_Run(kActFileOpen, performFlags, &open);
        if (performFlags == kPhasePerform && (options.printAndQuit || options.printToNamed)) {
            printOpened(options, argv);
            for (const std::string& path : further)
                if (openFurther(path)) printOpened(options, argv);
            Cmd_Run(kActQuitProgram, kRunWithDialog);
            return 1;
        }
        bool opened = Cmd_GetLastResult() != 0;
        for (const std::string& path : further) opened = openFurther(path) || opened;
        // A refused open (a file someone else holds) makes no window: the
        // program must not go on running with nothing on the screen.
        if (!opened && g_docWinList.count == 0 && !options.noNewDocument && !options.playMacro)
            newEmptyDocument();
    }
    if (options.playMacro) {
        if (!documentSurvives) newEmptyDocument();
        App_FirstStartNotice();
        recoverAutosaved();
        Macro_PlayFile(nullptr, options.macroFile);
    } else if (!options.noNewDocument && !documentSurvives && !options.templateStart) {
        newEmptyDocument();
        App_FirstStartNotice();
        if (!recoverAutosaved() && showStartDialog && !handlerPending(kActFilePickList)) {
            App_WaitIdle();
            Cmd_Run(kActFilePickList, kRunWithDialog);
        }
    } else {
        // Work a killed run left is offered at every start, whatever the
        // command line opened.
        recoverAutosaved();
    }
    return 0;
}

int App_PrintTo(std::string_view printer, std::string_view driver, std::string_view port) {
    PrintSettingsRec settings = Print_InitialSettings();
    Cmd_Run(kActPrint, kPhaseDefaults, &settings);
    if (printer.empty() || driver.empty() || port.empty()) return 0;
    Print_SetText(settings.printer, App_Unquote(printer));
    Print_SetText(settings.port, App_Unquote(port));
    Print_SetText(settings.driver, driverFileName(driver));
    // The named printer, not a file chosen earlier.
    Print_SetText(settings.outputFile, "");
    settings.useNamedPrinter = 1;
    return Cmd_Run(kActPrint, kPhasePerform, &settings);
}

void App_FirstStartNotice() {
    constexpr const char* kSection = "User Information String 97";
    if (L20_GetIniInt(kSection, "FirstStart", 0, kConfigFile) != 0) return;
    // A program started for a script (/DDE) has nobody to read it, and the
    // box would hold the script's first command: the user sees it at the
    // next start of their own.
    if (App_CmdLine().automationLaunch) return;
    // Only a notice that was shown counts: until the box can be shown, the
    // next start tries again.
    if (Util_MessageBoxHelp(9355, 9354, MB_ICONINFORMATION, 0) == 0) return;
    DlgSysOptions_Run(1);
    L20_WriteIniInt(kSection, "FirstStart", 1, kConfigFile);
}

void App_WaitIdle() {
    Document* doc = g_curDoc;
    if (!doc) return;
    Shell_CaretFreeze();
    for (int i = 0; i < 100 && App_DocHasIdleWork(doc); ++i) App_RunDocIdleJob(doc);
    DocWnd_UpdateWindows(doc);
    Shell_CaretUnfreeze();
}

namespace {

// The text-code settings of "Current Config" and the text-code dialog,
// for plain text and the clipboard.
class ConfigTextLink final : public TextFileLink {
  public:
    int loadMode() override { return Config_Current().LoadAscMode; }
    int loadCode() override { return Config_Current().LoadAscCodeType; }
    int askOpenCode(const std::string& path, std::string* tag, const std::string& note) override {
        FileOpenParams record{};
        Params_SetText(record.fileName, path);
        Params_SetText(record.formatTag, *tag);
        if (!DlgTextCodeOpen_Run(nullptr, &record, note)) return 0;
        *tag = Params_Text(record.formatTag);
        return 1;
    }
    void readRuns(bool on) override { App_SetLongOpInterruptible(on); }
    int copyCode() override { return Config_Current().ToClibAscCodeType; }
    int pasteCode() override { return Config_Current().PasteAscCodeType; }
    // LoadHtmlMode: 1 the system's code, 2 LoadHtmlCodeType, else (0, and
    // -1 before the first choice) detected.
    int htmlLoadMode() override {
        const int mode = Config_Current().LoadHtmlMode;
        return mode == 1 || mode == 2 ? mode : 0;
    }
    int htmlLoadCode() override { return Config_Current().LoadHtmlCodeType; }
    int htmlTables() override { return Config_Current().HtmlTableConv; }
    int htmlDrawings() override { return Config_Current().HtmlDrawConv; }
};

}  // namespace

void App_InstallCommandHandlers() {
    Cmd_InstallModelHooks();
    Cmd_InstallEditHandlers();
    App_InstallAutoSaveAction();
    Shell_InstallViewOptionActions();
    App_InstallDrawOptionsAction();
    Shell_InstallOptionsAction();
}

void App_InstallModelHooks() {
    App_InstallModelShell();
    Layout_InstallModelHooks();
    View_InstallModelHooks();
    Edit_InstallModelHooks();
    App_InstallLinks();
    App_InstallAutomationLinks();
    App_InstallExternalAppsLink();
    Automation_InstallWires();
    Dlg_InstallScrapDialogs();
    Dlg_InstallFieldDialogs();
    Dlg_InstallMarkDialogs();
    Dlg_InstallFindDialogs();
    Dlg_InstallDateDialogs();
    Dlg_InstallOutlineDialogs();
    Dlg_InstallNumberDialogs();
    Dlg_InstallControlDialogs();
    Dlg_InstallPageDialogs();
    Dlg_InstallDocumentDialogs();
    Dlg_InstallStatistics();
    Dlg_InstallKeyDefineDialog();
    Dlg_InstallMacroDialogs();
    Dlg_InstallCharMap();
    Dlg_InstallCalendar();
    Tools_InstallConversionActions();
    Tools_InstallHanjaKey();
    Tools_InstallHanjaRadical();
    Tools_InstallBlockSum();
    Tools_InstallSort();
    Tools_InstallLineDrawActions();
    Tools_InstallTextTableActions();
    Tools_InstallContentsActions();
    Tools_InstallIdiomActions();
    Tools_InstallAddOnActions();
    Mail_InstallActions();
    Inet_InstallActions();
    Ftp_InstallActions();
    Inet_InstallBookmarkActions();
    Tools_InstallMailMerge();
    Tools_InstallQuickFindLists();
    Tools_InstallFindDocuments();
    Dlg_InstallFormatDialogs();
    App_InstallCommandHandlers();
    Files_InstallModelHooks();
    // After the files layer: objects go on the clipboard before its formats.
    Ole_InstallContainer();
    App_InstallTables();
    Pic_Install();
    Dlg_InstallDrawTemplates();
    Toolbar_InstallEquationBar();
}

namespace {

// The settings of "Current Config" the file actions read.
class ConfigFileSettings final : public FileSettings {
  public:
    bool exitWithConfirm() override { return Config_Current().ExitWithConfirm != 0; }
    std::string emailSaveId() override { return Config_Current().EmailSaveID; }
    int saveAscCodeType() override { return Config_Current().SaveAscCodeType; }
    int markupCodeType() override { return Config_Current().DovizConvCodeType; }
};
ConfigFileSettings g_configFileSettings;

// The print keys of "Current Config".
class ConfigPrintKeys final : public PrintConfig {
  public:
    PrintConfigKeys read() override {
        const EnvConfig& c = Config_Current();
        PrintConfigKeys k;
        k.reversePrint = c.EtcReversePrint != 0;
        k.cropMark = c.EtcCropMark != 0;
        k.mergePage = c.EtcMergePage != 0;
        k.splitPage = c.EtcSplitPage != 0;
        k.eachNPaper = c.EtcEachNPaper;
        k.paperWidth = c.PhyPaperWid;
        k.paperLength = c.PhyPaperLen;
        k.printQueue = c.EtcPrintQueue;
        return k;
    }
    void write(const PrintConfigKeys& k) override {
        EnvConfig& c = Config_Current();
        c.EtcReversePrint = k.reversePrint ? 1 : 0;
        c.EtcCropMark = k.cropMark ? 1 : 0;
        c.EtcMergePage = k.mergePage ? 1 : 0;
        c.EtcSplitPage = k.splitPage ? 1 : 0;
        c.EtcEachNPaper = k.eachNPaper;
        // The key holds 47 bytes: a longer name is not kept at all.
        c.EtcPrintQueue = k.printQueue.size() < 48 ? k.printQueue : std::string();
    }
};
ConfigPrintKeys g_configPrintKeys;

}  // namespace

void App_InstallFileActions() {
    App_InstallModelShell();
    FileCmd_InstallHandlers();
    Dlg_InstallFileDialogs();
    Dlg_InstallObjectDialogs();
    Dlg_InstallGridDialog();
    Dlg_InstallArrangeDialog();
    Dlg_InstallPageBackgroundDialogs();
    Dlg_InstallCaptureDialog();
    Mru_InstallRecentFiles();
    g_fileSettings.install(&g_configFileSettings);
    static ConfigTextLink textLink;
    g_textFileLink.install(&textLink);
    MainWnd_InstallFileHooks();
    Print_InstallAll();
    g_printConfig.install(&g_configPrintKeys);
}

int App_WinMain(std::span<const std::string> argv, int showCommand) {
    switch (App_HandOverToFirstInstance(argv)) {
        case HandOverOutcome::TakenOver:
            return 0;
        case HandOverOutcome::Failed:
            return kExitHandOverFailed;
        case HandOverOutcome::RunHere:
            break;
    }
    App_InstallModelHooks();
    App_InstallFileActions();
    try {
        if (!App_RegisterViewClasses()) return kExitStartFailed;
        {
            // The start reads some hundred settings a key at a time from a
            // few files, which were read and parsed again for every key:
            // each is read once (a write of ours reads it again).
            const IniReadScope startReads;
            Config_LoadCurrent();
            // The interface's language first: the default styles made at
            // start take their names in it.
            MainWnd_SetUiLanguage(MainWnd_DetectUiLanguage());
            App_Init(argv);
            App_LoadUserMode();
            if (!MainWnd_Create(nullptr, showCommand)) {
                App_Shutdown();
                return kExitStartFailed;
            }
            App_AcceptHandOvers();
            if (!g_modeChanged) Toolbar_SaveRestoreLayouts(0);
            ExtApp_Load();
        }
        ExtApp_RunOnStart(App_CmdLine().automationLaunch);
        // Started by an automation client (/DDE): it will connect and say
        // what to open, as an application that connects at start does.
        if (App_CmdLine().automationLaunch && Dde_StartMode() == 0) Dde_SetStartMode(1);
        if (Dde_StartMode() == 1) Dde_HoldCommandLine(Cmd_JoinArguments(argv));
        App_OpenCommandLineDocuments(argv);
        if (g_docWinList.count > 0) DocWnd_FocusFirstEdit();
    } catch (const FatalExitUnwind&) {
        App_Shutdown();
        return kExitFatal;
    }

    App_ArmFatalExit();
    int exitCode = kExitFatal;
    try {
        exitCode = App_MessageLoop();
    } catch (const FatalExitUnwind&) {
        // The resume point: the ordinary shutdown runs below.
    }
    Picker_FreeTemplateImageLists();
    ExtApp_RunOnEnd();
    ExtApp_Free();
    MainWnd_Destroy();
    App_Shutdown();
    Config_SaveCurrent();
    return exitCode;
}
