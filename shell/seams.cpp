/*
 * Gives a body to calls the shell makes into other layers. Many only append their name to one
 * shared log, sometimes with an argument; others do nothing or return a fixed answer that callers
 * can branch on. A few do real work: rewriting INI keys, installing command hooks, clearing scroll
 * bar requests and keeping the input options. The log and the options are the state held here, and
 * neither has a lock.
 */
#include "shell/seams.h"

#include <cstdio>
#include <string>

#include "commands/action_table.h"
#include "commands/edit_actions.h"
#include "commands/seams.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/ui/message_box.h"
#include "shell/idle_work.h"

namespace {

// Grows by one entry per noted call; nothing here trims or clears it.
std::vector<std::string> g_seamLog;
UiOptions g_uiOptions;

}  // namespace

// The reference is writable, so a caller can empty the log between checks as well as read it.
std::vector<std::string>& Seam_Log() {
    return g_seamLog;
}

// Copies the characters into a string of its own, so a caller may pass a temporary, as
// Macro_PlayFile does.
void Seam_Note(std::string_view call) {
    g_seamLog.emplace_back(call);
}

// ---- Document model, later parts ------------------------------------------

void Doc_SubEditRelayout(int, int, int) {
    Seam_Note("Doc_SubEditRelayout");
}
void Field_ShowMarks() {
    Seam_Note("Field_ShowMarks");
}

// The stored flag is the reverse of the mode: 0 writes 1, while 1 or another nonzero value writes
// 0. Just the keys already in the section are rewritten, so a dialog without a key gets none.
void Util_DialogExtendAll(int mode) {
    for (const char* file : {"JWDW.INI", "ZAM.INI"})
        for (const std::string& key : L20_GetIniKeys("Dialog Extend", file))
            L20_WriteIniInt("Dialog Extend", key, mode == 0 ? 1 : 0, file);
}

std::string Util_UserDirPath() {
    return L20_GetDir(kDirProgram);
}

// ---- Layout, display and editing -------------------------------------------

void Layout_SetInputCountry(bool) {}
// Noted even without a screen. With one, the request and its count are cleared together, so no
// stale count outlives the request.
void ScrollBar_UpdateAll() {
    Seam_Note("ScrollBar_UpdateAll");
    if (g_screen) {
        g_screen->scrollBarRequest = 0;
        g_screen->scrollBarRequestCount = 0;
    }
}
void Mouse_UpdateCursor() {
    Seam_Note("Mouse_UpdateCursor");
}
void Mouse_AutoScrollTick() {
    Seam_Note("Mouse_AutoScrollTick");
}
void Paint_ObjectHandles(int) {
    Seam_Note("Paint_ObjectHandles");
}
void Eqn_PaintPreviewPane() {
    Seam_Note("Eqn_PaintPreviewPane");
}

// ---- Command system ---------------------------------------------------------

void App_InstallCommandHandlers() {
    // The hook is chosen by pointer to member, which lets the command layer reach App_NoteInput
    // through its hook table.
    Cmd_SetHook(&CommandHooks::appNoteInput, &App_NoteInput);
    Cmd_InstallModelHooks();
    Cmd_InstallEditHandlers();
    App_InstallAutoSaveAction();
}
void Macro_Init() {
    Seam_Note("Macro_Init");
}
void Macro_SaveAll() {
    Seam_Note("Macro_SaveAll");
}
// The path goes into the entry, so two files played in a row can be told apart; the owner window
// is ignored.
void Macro_PlayFile(HWND, const std::string& path) {
    Seam_Note("Macro_PlayFile " + path);
}
int KeyMap_Load() {
    Seam_Note("KeyMap_Load");
    return 0;
}
void KeyMap_Save() {
    Seam_Note("KeyMap_Save");
}
void KeyMap_FreeTable() {
    Seam_Note("KeyMap_FreeTable");
}
void KeyMap_FreeFileList() {
    Seam_Note("KeyMap_FreeFileList");
}

// ---- Tables, equations and drawing objects ---------------------------------

void DrawObj_LoadSaveDefaults(int load) {
    // Any nonzero argument is logged as 1, which separates the load from the save: App_Init passes
    // 1 and App_Shutdown 0.
    Seam_Note(load ? "DrawObj_LoadSaveDefaults 1" : "DrawObj_LoadSaveDefaults 0");
}
void DrawTpl_FreeAll() {
    Seam_Note("DrawTpl_FreeAll");
}
void Calc_RecalcFormulas(int) {
    Seam_Note("Calc_RecalcFormulas");
}
void Chart_UpdateFromTable() {
    Seam_Note("Chart_UpdateFromTable");
}

// ---- Files ------------------------------------------------------------------

void Clip_RegisterFormats() {
    Seam_Note("Clip_RegisterFormats");
}
void TextFile_HtmlFreeCreatedFiles() {
    Seam_Note("TextFile_HtmlFreeCreatedFiles");
}

// ---- Shell parts of later issues -------------------------------------------

void Toolbar_SaveRestoreLayouts(int) {
    Seam_Note("Toolbar_SaveRestoreLayouts");
}
void Toolbar_UpdateButtonStates() {
    Seam_Note("Toolbar_UpdateButtonStates");
}
void Picker_FreeTemplateImageLists() {
    Seam_Note("Picker_FreeTemplateImageLists");
}
HWND StatusBar_Window() {
    return nullptr;
}
void StatusBar_ShowBusyPanel(long, long) {
    Seam_Note("StatusBar_ShowBusyPanel");
}
// Leaves no entry, so progress steps between showing and hiding the panel do not appear in the
// log.
void StatusBar_SetBusyProgress(long) {}
void StatusBar_HideBusyPanel() {
    Seam_Note("StatusBar_HideBusyPanel");
}
void App_RegisterFileTypes(const std::string&) {
    Seam_Note("App_RegisterFileTypes");
}
void Toolbar_SetupCombos() {}
void Ruler_RegisterClasses() {}
int Toolbar_CreateAll(HWND) {
    return 1;
}
void Toolbar_ActivateTooltipsAll(int) {}
// The id is logged in decimal, so id 205 gives "Menu_RouteToolCommand 205"; lParam is dropped.
void Menu_RouteToolCommand(int id, LPARAM) {
    Seam_Note("Menu_RouteToolCommand " + std::to_string(id));
}
void ScrollBar_HandleRequest(int, int, int) {
    Seam_Note("ScrollBar_HandleRequest");
}
void Menu_FillObjectVerbs() {}
void Menu_RemoveObjectVerbs() {}
int Spell_GetAutoTextFlag(int) {
    return 0;
}
int Ui_QuickCorrectToggle() {
    return 0;
}
bool Edit_HyperlinkMode() {
    return false;
}
bool Edit_GridShown() {
    return false;
}
void Dlg20_SetCallback() {
    Seam_Note("Dlg20_SetCallback");
}
void Dlg20_Shutdown() {
    Seam_Note("Dlg20_Shutdown");
}
void Print_FreeMultiDocList() {
    Seam_Note("Print_FreeMultiDocList");
}

// ---- Dialogs and printing ---------------------------------------------------

int DlgSysOptions_Run(int) {
    Seam_Note("DlgSysOptions_Run");
    return 0;
}
// On 0, App_FirstStartNotice returns before it runs the options dialog or writes FirstStart, so
// the next start tries the notice again.
int Util_MessageBoxHelp(int, int, unsigned, int) {
    return 0;
}
bool Print_IsPrinting() {
    return false;
}

// ---- Interoperation ---------------------------------------------------------

void ExtApp_Load() {
    Seam_Note("ExtApp_Load");
}
void ExtApp_RunOnStart() {
    Seam_Note("ExtApp_RunOnStart");
}
void ExtApp_RunOnEnd() {
    Seam_Note("ExtApp_RunOnEnd");
}
void ExtApp_Free() {
    Seam_Note("ExtApp_Free");
}
void Dde_Start() {
    Seam_Note("Dde_Start");
}
void Dde_Stop() {
    Seam_Note("Dde_Stop");
}
void Dde_FlushQueuedEvents() {}
// With 0, App_OpenCommandLineDocuments neither returns early, as it does for 1, nor suppresses the
// start dialog, as it does for 2.
int Dde_StartMode() {
    return 0;
}
void Dde_HoldCommandLine(const std::string&) {}
bool Dde_EventsQueued() {
    return false;
}
void Ole_FlushClipboard() {
    Seam_Note("Ole_FlushClipboard");
}
void Menu_SwapClientFileItem() {}
bool Api_IsCommandLocked(int) {
    return false;
}
bool Api_HasClientMenu() {
    return false;
}
bool Api_ToolSetHasButtons() {
    return false;
}
int Dde_CloseClientDocByCommand(int) {
    return 0;
}
void Dde_NotifyClientMenu(int) {}
void Dde_NotifyClientButton(int) {}
void ExtApp_Run(int index) {
    Seam_Note("ExtApp_Run " + std::to_string(index));
}
void Ole_Shutdown() {
    Seam_Note("Ole_Shutdown");
}

// ---- Writing tools and add-ons ----------------------------------------------

void Sound_PlayWaveKey(std::string_view key) {
    // The view is turned into a string so that it can be joined to the name. App_ShutdownAddons
    // leaves "Sound_PlayWaveKey JWDW97_END".
    Seam_Note("Sound_PlayWaveKey " + std::string(key));
}
void Sound_Unload() {
    Seam_Note("Sound_Unload");
}
void Spell_ClearDictionaryHandles() {}
void Spell_SetCallbacks() {
    Seam_Note("Spell_SetCallbacks");
}
void Spell_Init() {
    Seam_Note("Spell_Init");
}
void Spell_Close() {
    Seam_Note("Spell_Close");
}
void Spell_UnloadAutoText() {
    Seam_Note("Spell_UnloadAutoText");
}
// The entry keeps whether start was nonzero; the answer is 0 either way.
int Spell_BgIdleCheck(int start) {
    Seam_Note(start ? "Spell_BgIdleCheck 1" : "Spell_BgIdleCheck 0");
    return 0;
}
void QuickFind_CheckLists() {
    Seam_Note("QuickFind_CheckLists");
}
void Trans_Shutdown(int) {
    Seam_Note("Trans_Shutdown");
}
void Idiom_SaveAndFree() {
    Seam_Note("Idiom_SaveAndFree");
}
void Merge_AddressBookExit() {
    Seam_Note("Merge_AddressBookExit");
}

// ---- Input code -------------------------------------------------------------

const std::array<std::uint8_t, 10>& Ime_ModeTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The type fixes ten entries: an eleventh would not compile, and a missing one would
    // become 0.
    static const std::array<std::uint8_t, 10> table = {31, 50, 71, 73, 110, 111, 112, 30, 32, 90};
    return table;
}
// A live view, not a snapshot: a reference held by a caller shows later changes made by the
// setters below.
const UiOptions& Ui_Options() {
    return g_uiOptions;
}
void Ui_SetBubbleHelp(bool on) {
    g_uiOptions.bubbleHelp = on;
}
// Overwrites both values without a range check, so a caller changing one must pass the current
// value of the other.
void Ui_SetInputOptions(int verticalBrackets, int smartQuotes) {
    g_uiOptions.verticalBrackets = verticalBrackets;
    g_uiOptions.smartQuotes = smartQuotes;
}
// Does not depend on Layout_SetInputCountry, which discards its argument.
bool Ui_InputCountry() {
    return true;
}
