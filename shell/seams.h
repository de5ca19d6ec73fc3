// Calls the shell makes into parts of the program that are not built yet.
// Every such call goes through this file, so the next developer finds them
// in one place. Each stand-in (seams.cpp) does the least that keeps start-up,
// the loop and shutdown right, and notes its call in the seam log so that
// tests can check the order of start-up and shutdown steps. When the real
// function lands, its stand-in goes and the real one takes its name.
//
// Documents are the model's (model/document.h); the model's own calls into
// the layers above are its hooks (model/seams.h), which the shell installs
// where it provides them (App_InstallModelHooks).
// Document model, later parts:
//   Doc_SubEditRelayout, Field_ShowMarks, Util_DialogExtendAll (real: it
//   only rewrites INI keys), Util_UserDirPath (real: the per-user program
//   folder).
// Layout, display and editing:
//   Layout_SetInputCountry, ScrollBar_UpdateAll (stand-in: the request is
//   taken as done), Mouse_UpdateCursor, Mouse_AutoScrollTick,
//   Paint_ObjectHandles, Eqn_PaintPreviewPane. (The edit window, the
//   caret's display, the status line and pagination are real:
//   layout/edit/, layout/text/; the idle work calls them through
//   display_calls.h. Edit_ClearPendingWork is the view's,
//   layout/text/view_state.h.)
//   (View_Invalidate and View_FlushRedraw are the model's seams.)
// Command system (the dispatcher and the error display are real:
// commands/dispatcher.h, layout/edit/error_table.h):
//   The handlers of the print and automation actions the shell runs come
//   with their subsystems; until then the dispatcher's stand-in reports
//   each as not available yet. The file actions are files/actions/,
//   installed by App_InstallFileActions.
//   Macro_Init, Macro_SaveAll, Macro_PlayFile.
//   KeyMap_Load (0: no user key map), KeyMap_Save, KeyMap_FreeTable,
//   KeyMap_FreeFileList.
// Tables, equations and drawing objects:
//   DrawObj_LoadSaveDefaults, DrawTpl_FreeAll, Calc_RecalcFormulas,
//   Chart_UpdateFromTable.
// Files: Clip_RegisterFormats, TextFile_HtmlFreeCreatedFiles,
//   DocFile_OpenDialogCallback (installed with Dlg20_SetCallback).
// Shell parts of later issues:
//   The frame, document windows and menus are real (frame.h, doc_window.h,
//   menus.h). Their calls into later parts: the toolbars and their host
//   procedure (the "ToolCtrl" hosts only hand commands to the frame), the
//   rulers, scroll bars and page buttons (document windows are laid out
//   without them), the status bar (status_bar.h: a simple bar shows the
//   status line's texts until the real one comes), the shortcut keys in
//   menu texts, the object verbs, the toolbar and combo commands
//   (Menu_RouteToolCommand), the automation clients' menus, locks and
//   window placement, the word under the mouse for message 10073
//   (DocWnd_WordUnderMouse: none), the Windows-only session end
//   (WM_QUERYENDSESSION's RunOnce entry) and the launcher bar of the old
//   desktop (DocWnd_ShellBarLimits reads its settings only when its
//   window exists). Toolbar_SaveRestoreLayouts,
//   Toolbar_UpdateButtonStates, Picker_FreeTemplateImageLists,
//   StatusBar_Window (null: no status bar to hold the busy panel),
//   StatusBar_ShowBusyPanel, StatusBar_SetBusyProgress, StatusBar_HideBusyPanel,
//   App_RegisterFileTypes, Dlg20_SetCallback,
//   Dlg20_Shutdown, Print_FreeMultiDocList.
// Dialogs: DlgSysOptions_Run.
// Printing: g_printing (never set yet).
// Interoperation: ExtApp_Load, ExtApp_RunOnStart, ExtApp_RunOnEnd, ExtApp_Free,
//   Dde_Start, Dde_Stop, Dde_FlushQueuedEvents, Dde_StartMode (0),
//   Dde_HoldCommandLine, Dde_EventsQueued (false), Ole_FlushClipboard,
//   Ole_Shutdown.
// Writing tools and add-ons: Sound_PlayWaveKey, Sound_Unload, Spell_SetCallbacks,
//   Spell_ClearDictionaryHandles, Spell_Init, Spell_Close,
//   Spell_UnloadAutoText, Spell_BgIdleCheck (0), QuickFind_CheckLists,
//   Trans_Shutdown, Idiom_SaveAndFree, Merge_AddressBookExit.
// Input code (the Korean input automaton and its options):
//   Ime_ModeTable: the input-mode bytes of the keyboard languages.
//   Stand-in: the built-in table.
//   Ui_SetBubbleHelp, Ui_SetInputOptions, Ui_InputCountry: toolbar tooltips;
//   vertical brackets and smart quotes of the input code; whether a keyboard
//   input country is known. Stand-in: kept in Ui_Options().
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatcher.h"
#include "files/actions/file_params.h"
#include "layout/edit/edit_window.h"
#include "layout/edit/error_table.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/seams.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/window.h"
#include "shell/doc_window.h"
#include "shell/frame.h"

// The calls made through stand-ins, oldest first, each by its name.
std::vector<std::string>& Seam_Log();
void Seam_Note(std::string_view call);

// ---- Document model, later parts ------------------------------------------

void Doc_SubEditRelayout(int a, int b, int c);
void Field_ShowMarks();
void Util_DialogExtendAll(int mode);  // 0 expanded, 1 collapsed
std::string Util_UserDirPath();

// ---- Layout, display and editing -------------------------------------------

void Layout_SetInputCountry(bool known);
void ScrollBar_UpdateAll();
void Mouse_UpdateCursor();
void Mouse_AutoScrollTick();
void Paint_ObjectHandles(int on);
void Eqn_PaintPreviewPane();

// ---- Command system ---------------------------------------------------------

// The file actions' numbers and records: files/actions/file_params.h.
inline constexpr int kActPrint = 93;
inline constexpr int kActQuitProgram = kActQuit;
inline constexpr int kActNewDocument = kActNewFromGallery;  // a new document or the gallery

// The parameter records the shell fills, as far as it fills them.
struct PrintSettingsRec {  // action 93
    std::string printer;
    std::string driver;  // file name without folder and extension
    std::string port;
    int useNamedPrinter = 0;
};

// An action without an extra argument, as start-up and the hand-over run them.
inline int Cmd_Run(int action, int flags, void* record = nullptr) {
    return Cmd_Execute(action, flags, record, 0);
}
// Installs the command system's hooks into the model.
void App_InstallCommandHandlers();
void Macro_Init();
void Macro_SaveAll();
void Macro_PlayFile(HWND owner, const std::string& path);
int KeyMap_Load();
void KeyMap_Save();
void KeyMap_FreeTable();
void KeyMap_FreeFileList();

// ---- Tables, equations and drawing objects ---------------------------------

void DrawObj_LoadSaveDefaults(int load);
void DrawTpl_FreeAll();
void Calc_RecalcFormulas(int scope);
void Chart_UpdateFromTable();

// ---- Files ------------------------------------------------------------------

void Clip_RegisterFormats();
void TextFile_HtmlFreeCreatedFiles();

// ---- Shell parts of later issues -------------------------------------------

// The button-face colour that the shell's window classes fill with.
inline constexpr COLORREF kButtonFace = 0x00F0F0F0;

// The window layer's handle of a window the model keeps.
inline HWND Shell_Window(WindowHandle window) {
    return static_cast<HWND>(window);
}
void Toolbar_SaveRestoreLayouts(int save);
void Toolbar_UpdateButtonStates();
void Picker_FreeTemplateImageLists();
HWND StatusBar_Window();
// The busy panel in the status bar (its class "_ZAM_STATIC" comes with it).
void StatusBar_ShowBusyPanel(long low, long high);
void StatusBar_SetBusyProgress(long position);
void StatusBar_HideBusyPanel();
void App_RegisterFileTypes(const std::string& programPath);
// Toolbars, rulers and their combos. Stand-ins: nothing; no toolbar is
// made (Toolbar_CreateAll answers 1).
void Toolbar_SetupCombos();
void Ruler_RegisterClasses();
int Toolbar_CreateAll(HWND frame);
void Toolbar_ActivateTooltipsAll(int on);
// The ids of the box tools, combos, toolbar and table-bar buttons, the
// table pen's line type and the automation client's document close.
// Stand-in: noted in the seam log.
void Menu_RouteToolCommand(int id, LPARAM lParam);
// The scroll bars' page requests. Stand-in: nothing.
void ScrollBar_HandleRequest(int bar, int request, int amount);
// The object-verb submenu of the Edit menu. Stand-ins: none.
void Menu_FillObjectVerbs();
void Menu_RemoveObjectVerbs();
// States the menus check. Stand-ins: off.
int Tbl_GetDrawPenMode();
int Tbl_GetEraserMode();
int Spell_GetAutoTextFlag(int flag);
int Ui_QuickCorrectToggle();
bool Edit_HyperlinkMode();
bool Edit_GridShown();
void Dlg20_SetCallback();
void Dlg20_Shutdown();
void Print_FreeMultiDocList();

// ---- Dialogs and printing ---------------------------------------------------

int DlgSysOptions_Run(int page);
// A message box with a help button from texts by number; answers the button,
// or 0 when it could not be shown.
int Util_MessageBoxHelp(int textId, int captionId, unsigned style, int helpContext);
bool Print_IsPrinting();  // g_printing

// ---- Interoperation ---------------------------------------------------------

void ExtApp_Load();
void ExtApp_RunOnStart();
void ExtApp_RunOnEnd();
void ExtApp_Free();
void Dde_Start();
void Dde_Stop();
void Dde_FlushQueuedEvents();
int Dde_StartMode();  // 0 none, 1 a client will connect, 2 no start dialog, 3 started by a client
void Dde_HoldCommandLine(const std::string& line);
bool Dde_EventsQueued();
void Ole_FlushClipboard();
// Automation clients' menus, buttons and locks. Stand-ins: none.
void Menu_SwapClientFileItem();
bool Api_IsCommandLocked(int action);
bool Api_HasClientMenu();
bool Api_ToolSetHasButtons();
int Dde_CloseClientDocByCommand(int id);
void Dde_NotifyClientMenu(int item);
void Dde_NotifyClientButton(int button);
void ExtApp_Run(int index);
void Ole_Shutdown();

// ---- Writing tools and add-ons ----------------------------------------------

void Sound_PlayWaveKey(std::string_view key);
void Sound_Unload();
void Spell_ClearDictionaryHandles();
void Spell_SetCallbacks();
void Spell_Init();
void Spell_Close();
void Spell_UnloadAutoText();
int Spell_BgIdleCheck(int start);
void QuickFind_CheckLists();
void Trans_Shutdown(int mode);
void Idiom_SaveAndFree();
void Merge_AddressBookExit();

// ---- Input code -------------------------------------------------------------

const std::array<std::uint8_t, 10>& Ime_ModeTable();
struct UiOptions {
    bool bubbleHelp = true;
    int verticalBrackets = 0;
    int smartQuotes = 1;
};
const UiOptions& Ui_Options();
void Ui_SetBubbleHelp(bool on);
void Ui_SetInputOptions(int verticalBrackets, int smartQuotes);
bool Ui_InputCountry();
