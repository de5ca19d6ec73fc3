/*
 * Turns the INI file's registered names into menu items and toolbar buttons, and starts the
 * programs behind them. ExtApp_Load fills g_extApps, and a name's 1-based place in that list is
 * the index behind its INI keys and its command id. Menu building then leaves one record per
 * placed item, which the button and greying functions walk later. A run goes through an optional
 * save of the document, the start of the program and an optional close. Until ExtApp_Load has
 * succeeded, the state is unloaded and the menu, start-up and shutdown functions return at once.
 */
#include "interop/external_apps.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "commands/dispatcher.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_params.h"
#include "interop/save_copy.h"
#include "interop/automation.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/program_start.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/trace.h"

Wire<ExternalAppsShell> g_externalAppsShell("ExternalAppsShell");

namespace {

constexpr int kAddOnMenuTitle = RES_TEXT(5936);
// The command id of the File menu item in front of which the applications are inserted.
constexpr int kFileMenuAnchor = 10100;
constexpr std::uint32_t kErrStartNoResources = 0x2000000C;
constexpr std::uint32_t kErrStartBadFormat = 0x20000008;

// Ties a registered name to its item. The name is the one from the registered list, not the
// display text, because INI keys and ClientDisableMenu use it.
struct ExtAppRec {
    std::string name;
    // The pop-up that directly holds the item, either the File menu or the add-on submenu. It
    // belongs to the menu bar and is not destroyed through this record.
    HMENU menu = nullptr;
    int id = 0;
};

// names keeps every registered application, so indexes stay stable even for those without an item;
// records holds just the placed ones and is rebuilt with each menu bar.
struct ExtAppState {
    bool loaded = false;
    std::vector<std::string> names;   // as registered, in order
    std::vector<ExtAppRec> records;   // the applications that got a menu item
    HMENU addOnMenu = nullptr;
    int count = 0;                    // the highest index that got an item
};
ExtAppState g_extApps;

// Tests ASCII ranges directly, so the result does not depend on the locale, and a byte of a
// multi-byte UTF-8 character counts as a separator.
bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Compares byte by byte. The casts to unsigned char matter because tolower is undefined for
// negative values, which bytes above 127 have where char is signed.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<std::string> registeredNames() {
    return ExtApp_SplitNames(L20_GetIniString(kExtAppSection, "RegisteredApps", "", kExtAppIni));
}

// Indexes are 1-based; one outside the list gives an empty name, which ExtApp_GetKey turns into an
// empty value, so callers need no range check.
std::string nameOf(int index) {
    if (index < 1 || index > static_cast<int>(g_extApps.names.size())) return {};
    return g_extApps.names[static_cast<std::size_t>(index - 1)];
}

// The match is case-sensitive. The pointer goes stale as soon as records grows or is cleared, so
// use it at once.
ExtAppRec* recordOf(const std::string& name) {
    for (ExtAppRec& r : g_extApps.records)
        if (r.name == name) return &r;
    return nullptr;
}

// Keeps one record per name: a name registered twice ends up with the menu and id of its later
// item.
void fillRecord(const std::string& name, HMENU menu, int id) {
    ExtAppRec* rec = recordOf(name);
    if (!rec) rec = &g_extApps.records.emplace_back();
    *rec = {name, menu, id};
}

// The Tools menu: the top-level pop-up holding the spelling command; a
// menu bar without it (the short menus) takes the pop-up at the place the
// menu mode gives.
HMENU toolsMenu(HMENU menuBar) {
    constexpr UINT kSpellingCommand = 15010;
    for (int i = 0; i < GetMenuItemCount(menuBar); ++i) {
        HMENU popup = GetSubMenu(menuBar, i);
        if (popup && GetMenuState(popup, kSpellingCommand, MF_BYCOMMAND) != kMenuNoItem) return popup;
    }
    // Positions count from 0. GetSubMenu gives null when there is no pop-up at that place, and
    // ExtApp_AddMenuItems then adds nothing.
    return GetSubMenu(menuBar, g_externalAppsShell->menuMode() == 1 ? 4 : 5);
}

// A start's failure as the pending error.
void reportStartFailure(int err) {
    // Groups the errno values a user can tell apart. EAGAIN sits with ENOMEM because starting a
    // process reports it when a process limit is reached.
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            L20_SetError(kErrFileNotFound);
            break;
        case ENOEXEC:
            L20_SetError(kErrStartBadFormat);
            break;
        case ENOMEM:
        case EAGAIN:
            L20_SetError(kErrStartNoResources);
            break;
        default:
            L20_SetError(Err_FromErrno(err));
    }
}

// Starts "Path" with the arguments: a program runs with them in its own
// folder; any other file (a document) is handed to the desktop.
bool startPath(const std::string& path, const std::vector<std::string>& args) {
    int err = 0;
    // A name without a slash goes to L20_StartProgram unchecked and with an empty folder, so a
    // missing program shows up there as an error code.
    if (path.find('/') == std::string::npos || L20_IsRunnableFile(path)) {
        const std::string folder =
            path.find('/') == std::string::npos ? std::string() : std::filesystem::path(path).parent_path().string();
        err = L20_StartProgram(path, args, folder);
    } else if (std::filesystem::exists(path)) {
        // The arguments are dropped here, as only the path is handed over.
        err = L20_OpenWithDesktop(path);
    } else {
        err = ENOENT;
    }
    if (err) {
        L20_DebugTrace("external application " + path + " did not start: " + std::strerror(err) + "\n");
        reportStartFailure(err);
    }
    return err == 0;
}

// An INI file that others may change must not choose what runs on its own
// at start and end.
bool iniIsOwnersOnly() {
    return L20_IsOwnersOnlyFile(Ini_ResolvePath(kExtAppIni));
}

// The extension a save's format tag gives the file name; empty keeps it.
std::string extensionOfTag(const std::string& tag) {
    // Only the start of the tag counts, in either case, so "html" gives ".HTM" just as "HTM" does.
    const auto starts = [&](std::string_view p) {
        return tag.size() >= p.size() && equalNoCase(std::string_view(tag).substr(0, p.size()), p);
    };
    if (starts("DOVIZ")) return ".JML";
    if (starts("HTM")) return ".HTM";
    if (starts("JWD")) return ".JWD";
    if (starts("RTF")) return ".RTF";
    if (starts("TXT") || starts("ASC")) return ".TXT";
    return {};
}

// Saves the document for application `index`; answers the saved file's
// full path, or empty when the save failed.
std::string saveForApplication(Document& doc, int index) {
    FileSaveParams save{};
    // The defaults phase fills in the name and format that Save As would propose; nothing is
    // written yet.
    Cmd_Execute(kActFileSaveAs, kPhaseDefaults, &save, 0);
    std::string name = Params_Text(save.fileName);
    const std::string tag = ExtApp_GetKey(index, "DocFileType");
    if (!tag.empty()) {
        // The application's format must be in place before the names below are built, since the
        // temporary names take their extension from save.formatTag.
        Params_SetText(save.formatTag, tag);
        // With the tag "HTML", "report.jwd" becomes "report.HTM". An unknown tag keeps the
        // extension.
        if (const std::string ext = extensionOfTag(tag); !ext.empty() && !name.empty())
            name = std::filesystem::path(name).replace_extension(ext).string();
    }
    if (equalNoCase(ExtApp_GetKey(index, "DocFileSave"), "SaveAsTemp")) {
        const std::string temp = L20_GetDir(kDirTemp);
        if (temp.empty()) return {};
        // The folder is joined without a separator, so it has to end in one already. The fixed
        // base name means a later save in the same format uses the same path.
        name = temp + "$$$JWD" + DlgFile_ExtFromCodeType(Params_Text(save.formatTag));
    } else if (!doc.info.hasFile || name.empty()) {
        // An untitled document has no folder of its own: its copy goes to
        // the temporary folder under its untitled name.
        const std::string temp = L20_GetDir(kDirTemp);
        if (temp.empty()) return {};
        const std::string leaf = std::filesystem::path(name).filename().string();
        name = temp + (leaf.empty() ? "$$$JWD" + DlgFile_ExtFromCodeType(Params_Text(save.formatTag)) : leaf);
    }
    if (!Interop_SaveCopy(doc, name, Params_Text(save.formatTag))) return {};
    std::error_code ec;
    // The program may be started in a different folder, where a relative path would no longer lead
    // to the file. If it can't be resolved, the name goes out as it is.
    const auto full = std::filesystem::absolute(name, ec);
    return ec ? name : full.string();
}

// Any value other than the two known ones, including an absent key, leaves the document open.
void closeDocument(const std::string& how) {
    int quit;
    if (equalNoCase(how, "CloseAndQuit")) quit = 1;
    else if (equalNoCase(how, "CloseAndClear")) quit = 0;
    else return;
    CloseParams close{};
    Cmd_Execute(kActFileClose, kPhaseDefaults, &close, 0);
    // Set after the defaults phase, which would otherwise be free to overwrite both fields.
    close.saveRequested = 0;
    close.quit = quit;
    Cmd_Execute(kActFileClose, kPhasePerform, &close, 0);
}

}  // namespace

// Any run of other characters separates names and none of them yields an empty name: "Calc,
// My-App" gives "Calc", "My" and "App".
std::vector<std::string> ExtApp_SplitNames(const std::string& registered) {
    std::vector<std::string> names;
    std::string current;
    for (char c : registered) {
        if (isNameChar(c)) {
            current += c;
        } else if (!current.empty()) {
            names.push_back(current);
            current.clear();
        }
    }
    // A name that runs to the end of the text has no separator after it to push it.
    if (!current.empty()) names.push_back(current);
    return names;
}

// Splitting comes before the replacement, so blanks in the path can't split it: "-o %f" with
// "/tmp/a b.txt" gives "-o" and "/tmp/a b.txt". Without a saved path, "%f" stays in the argument
// literally.
std::vector<std::string> ExtApp_BuildArguments(const std::string& argText, const std::string& savedPath) {
    std::vector<std::string> args = L20_SplitArguments(argText);
    if (savedPath.empty()) return args;
    for (std::string& a : args) {
        if (const std::size_t at = a.find("%f"); at != std::string::npos) {
            a.replace(at, 2, savedPath);
            break;
        }
    }
    return args;
}

// For a first application named Calc, index 1 and suffix "Path" read the key "Calc_Path". Values
// are cut to 259 bytes.
std::string ExtApp_GetKey(int index, const std::string& suffix) {
    const std::string name = nameOf(index);
    if (name.empty()) return {};
    return L20_GetIniString(kExtAppSection, name + "_" + suffix, "", kExtAppIni).substr(0, 259);
}

std::string ExtApp_GetKey(int index) {
    return ExtApp_GetKey(index, "Name");
}

int ExtApp_GetCount() {
    return g_extApps.count;
}

void ExtApp_Load() {
    // Freeing first takes away the buttons of an earlier load, which can be found only through the
    // old records.
    ExtApp_Free();
    if (L20_IsSharedInstall()) return;
    g_extApps.names = registeredNames();
    // Must be set before the items are added, because ExtApp_AddMenuItems refuses to work on an
    // unloaded state.
    g_extApps.loaded = true;
    ExtApp_AddMenuItems(g_externalAppsShell->frameMenu(), true);
}

int ExtApp_AddMenuItems(HMENU menuBar, bool withButtons) {
    if (!g_extApps.loaded || !menuBar) return 0;
    HMENU file = GetSubMenu(menuBar, 0);
    HMENU tools = toolsMenu(menuBar);
    if (!file || !tools) return 0;
    // The old records point into the previous menu bar, whose handles may be gone by now.
    g_extApps.records.clear();
    HMENU addOn = CreatePopupMenu();
    int filePos = -1;
    for (int i = 0; i < GetMenuItemCount(file); ++i)
        if (GetMenuItemID(file, i) == static_cast<UINT>(kFileMenuAnchor)) filePos = i;
    int fileAdded = 0;
    int addOnAdded = 0;
    const int n = static_cast<int>(g_extApps.names.size());
    for (int index = 1; index <= n; ++index) {
        // The id depends on the index alone, so the first application has 10801 after every
        // rebuild and existing buttons keep matching their records.
        const int id = kExtAppFirstId + index;
        const std::string menuString = ExtApp_GetKey(index, "MenuString");
        const std::string where = ExtApp_GetKey(index, "AddToMenu");
        const std::string name = ExtApp_GetKey(index, "Name");
        std::string text;
        bool toFile = false;
        // With a MenuString, any AddToMenu value but "FileMenu", even none, leads to the add-on
        // submenu. Without one, the Name serves as text and AddToMenu must be "FileMenu" or
        // "ToolMenu", or the application gets no item.
        if (!menuString.empty()) {
            text = menuString;
            toFile = equalNoCase(where, "FileMenu");
        } else if (!where.empty() && !name.empty()) {
            text = name;
            if (equalNoCase(where, "FileMenu")) toFile = true;
            else if (!equalNoCase(where, "ToolMenu")) text.clear();
        }
        if (text.empty()) continue;
        HMENU into;
        if (toFile && filePos >= 0) {
            // Each insertion pushes the anchor down by one, so adding fileAdded keeps the
            // registered order. With the anchor at 9, two items land at 9 and 10, the closing
            // separator at 11 and the anchor at 12.
            InsertMenu(file, static_cast<UINT>(filePos + fileAdded), MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(id),
                       text.c_str());
            ++fileAdded;
            into = file;
        } else if (toFile) {
            // Without the anchor item there is no place in the File menu, so the application gets
            // neither item, record nor button.
            continue;
        } else {
            AppendMenu(addOn, MF_STRING, static_cast<UINT_PTR>(id), text.c_str());
            ++addOnAdded;
            into = addOn;
        }
        fillRecord(nameOf(index), into, id);
        if (withButtons) {
            std::string icon = ExtApp_GetKey(index, "ToolBarIcon");
            // The button is added even when it is not to be shown; the last argument carries its
            // visibility.
            g_externalAppsShell->addUserButton(id, icon, equalNoCase(ExtApp_GetKey(index, "AddToToolbar"), "Yes"));
        }
        // Skipped applications leave gaps: if only the first and third get items, the count is 3,
        // not 2.
        g_extApps.count = index;
    }
    if (addOnAdded > 0) {
        std::string title = L20_GetIniString(kExtAppSection, "AddOnMenuString", "", kExtAppIni);
        if (title.empty()) title = L20_LoadResString(L20_CurrentResModule(), kAddOnMenuTitle);
        AppendMenu(tools, MF_SEPARATOR, 0, nullptr);
        AppendMenu(tools, MF_POPUP, reinterpret_cast<UINT_PTR>(addOn), title.c_str());
        g_extApps.addOnMenu = addOn;
    } else {
        // An empty submenu was never attached to a menu bar, so nothing else would destroy it.
        DestroyMenu(addOn);
        g_extApps.addOnMenu = nullptr;
    }
    if (fileAdded > 0)
        InsertMenu(file, static_cast<UINT>(filePos + fileAdded), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    return fileAdded + addOnAdded > 0 ? 1 : 0;
}

int ExtApp_AddMenuItemsToCopy(HMENU menuBar) {
    // The items a client greys stay those of the menu bar the user sees.
    ExtAppState kept = g_extApps;
    // This call replaces the records, submenu handle and count with those of the copy; putting the
    // kept state back drops them again.
    const int added = ExtApp_AddMenuItems(menuBar, false);
    g_extApps = std::move(kept);
    return added;
}

void ExtApp_Free() {
    // Has to run before the state is reset, as the button ids come from the records.
    ExtApp_RemoveButtons();
    // The add-on submenu belongs to the menu bar it was appended to.
    g_extApps = ExtAppState{};
}

void ExtApp_Run(Document* doc, int index) {
    const std::string path = ExtApp_GetKey(index, "Path");
    std::string savedPath;
    // Any value asks for a save; only "SaveAsTemp" changes where the file goes.
    if (!ExtApp_GetKey(index, "DocFileSave").empty()) {
        // Without a document there is nothing to save: as a failed save.
        if (doc) savedPath = saveForApplication(*doc, index);
        // The program is not started on a file the save did not write: it
        // would get a stale or missing file. The save's error is shown.
        if (savedPath.empty()) {
            // An error already set by the save is more precise, so the general one only fills a
            // gap.
            if (!L20_GetError()) L20_SetError(kErrFileNotFound);
            return;
        }
    }
    if (path.empty()) {
        L20_SetError(kErrFileNotFound);
    } else {
        startPath(path, ExtApp_BuildArguments(ExtApp_GetKey(index, "Arg"), savedPath));
    }
    // Closing comes last because the save above needs the document still open.
    closeDocument(ExtApp_GetKey(index, "DocWinClose"));
}

int ExtApp_RunOnStart(bool automationLaunch) {
    if (!g_extApps.loaded) return 0;
    int started = 0;
    const bool allowed = iniIsOwnersOnly();
    const int n = static_cast<int>(g_extApps.names.size());
    for (int index = 1; index <= n; ++index) {
        const std::string autoRun = ExtApp_GetKey(index, "AutoRun");
        if (autoRun.empty()) continue;
        // The start mode is read anew for each application: once one has set it to 1 below, the
        // remaining ones are skipped.
        if (automationLaunch || Dde_StartMode() != 0) continue;
        if (!equalNoCase(autoRun, "OnStart") && !equalNoCase(autoRun, "OnStartEnd")) continue;
        if (!allowed) {
            L20_DebugTrace(std::string(kExtAppIni) + ": AutoRun refused, the file may be changed by others\n");
            return started;
        }
        if (!startPath(ExtApp_GetKey(index, "Path"), L20_SplitArguments(ExtApp_GetKey(index, "AutoStartArg"))))
            continue;
        ++started;
        // Only a started application will connect: the command line's
        // documents wait for it alone.
        if (equalNoCase(ExtApp_GetKey(index, "AutoDDEConnect"), "Yes")) Dde_SetStartMode(1);
    }
    return started;
}

int ExtApp_RunOnEnd() {
    if (!g_extApps.loaded) return 0;
    int started = 0;
    const bool allowed = iniIsOwnersOnly();
    const int n = static_cast<int>(g_extApps.names.size());
    for (int index = 1; index <= n; ++index) {
        const std::string autoRun = ExtApp_GetKey(index, "AutoRun");
        // An absent AutoRun key is empty and matches neither value, so it needs no test of its
        // own.
        if (!equalNoCase(autoRun, "OnEnd") && !equalNoCase(autoRun, "OnStartEnd")) continue;
        if (!allowed) {
            L20_DebugTrace(std::string(kExtAppIni) + ": AutoRun refused, the file may be changed by others\n");
            return started;
        }
        started += startPath(ExtApp_GetKey(index, "Path"), L20_SplitArguments(ExtApp_GetKey(index, "AutoEndArg")));
    }
    return started;
}

void ExtApp_SaveToolbarFlags() {
    if (!g_extApps.loaded || L20_IsSharedInstall()) return;
    for (const ExtAppRec& r : g_extApps.records) {
        const int shown = g_externalAppsShell->userButtonShown(r.id);
        // An application without a button keeps whatever its key says.
        if (shown < 0) continue;
        L20_WriteIniString(kExtAppSection, (r.name + "_AddToToolbar").c_str(), shown ? "Yes" : "No", kExtAppIni);
    }
}

// The records stay, so menu items remain usable after their buttons are gone.
int ExtApp_RemoveButtons() {
    int removed = 0;
    for (const ExtAppRec& r : g_extApps.records) removed += g_externalAppsShell->removeUserButton(r.id);
    return removed;
}

void ExtApp_ClientDisableMenu(const std::string& clientService, bool enable) {
    if (!g_extApps.loaded) return;
    const int n = static_cast<int>(g_extApps.names.size());
    for (int index = 1; index <= n; ++index) {
        // The service name must match a registered name exactly, including case. Only the first
        // match is used.
        if (nameOf(index) != clientService) continue;
        // The listed names are registered names, split like the main list; one without a menu item
        // has no record and is passed over.
        for (const std::string& name : ExtApp_SplitNames(ExtApp_GetKey(index, "ClientDisableMenu")))
            if (const ExtAppRec* rec = recordOf(name))
                EnableMenuItem(rec->menu, static_cast<UINT>(rec->id), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
        return;
    }
}
