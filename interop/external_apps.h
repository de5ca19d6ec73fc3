// The registered external applications ("JWDWAPP.INI", section "External
// Applications"): their menu items and toolbar buttons, running one on the
// current document, and the runs at program start and end.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/menus/menu.h"
#include "platform/wiring.h"

struct Document;

// What the external applications ask of the shell above them: the frame's
// menu bar, the menu mode and the standard toolbar's user buttons.
class ExternalAppsShell {
  public:
    virtual ~ExternalAppsShell() = default;
    virtual HMENU frameMenu() { return nullptr; }
    // 1 with the short menus, else 0.
    virtual int menuMode() { return 0; }
    // A button for command `id` on the standard toolbar, with the picture of
    // `iconFile` (empty: the default picture); 1 when it was added.
    virtual int addUserButton(int /*id*/, const std::string& /*iconFile*/, bool /*shown*/) { return 0; }
    // Whether the button of `id` is shown; -1 when it has none.
    virtual int userButtonShown(int /*id*/) { return -1; }
    // Deletes the button of `id` from the standard toolbar; 1 when it had one.
    virtual int removeUserButton(int /*id*/) { return 0; }
};
extern Wire<ExternalAppsShell> g_externalAppsShell;

inline constexpr int kExtAppFirstId = 10800;
inline constexpr const char* kExtAppIni = "JWDWAPP.INI";
inline constexpr const char* kExtAppSection = "External Applications";

// Reads the applications and adds their menu items and buttons; nothing in
// a shared installation.
void ExtApp_Load();
// Adds the menu items to a menu bar (called again whenever the menu bar is
// rebuilt, then without buttons). 1 when something was added.
int ExtApp_AddMenuItems(HMENU menuBar, bool withButtons);
// Adds the menu items to a passing copy of the menu, leaving the items that
// a client greys those of the menu bar.
int ExtApp_AddMenuItemsToCopy(HMENU menuBar);
// `automationLaunch`: the program was started by an automation client
// (/DDE); then no start-up application runs. Both answer the number of
// programs started.
int ExtApp_RunOnStart(bool automationLaunch);
int ExtApp_RunOnEnd();
// Removes the applications' buttons and forgets them.
void ExtApp_Free();
// The menu or toolbar command of application `index` (1-based) on `doc`,
// the current document (null when none is open), which is saved for the
// application when it asks for a file.
void ExtApp_Run(Document* doc, int index);
// The name of external application `index` (its toolbar button's tip);
// empty when there is none.
std::string ExtApp_GetKey(int index);
// The value of key "<name>_<suffix>" of application `index`; empty when
// absent.
std::string ExtApp_GetKey(int index, const std::string& suffix);
int ExtApp_GetCount();
// The registered names, in order: runs of letters, digits and '_'.
std::vector<std::string> ExtApp_SplitNames(const std::string& registered);
// Writes each application's "AddToToolbar" from its button's state.
void ExtApp_SaveToolbarFlags();
// Deletes the applications' buttons from the standard toolbar (before its
// layout is saved, and when the applications are unloaded or read again),
// so that a saved layout holds only built-in buttons. Answers how many
// went.
int ExtApp_RemoveButtons();
// The menu items that the external application named like an automation
// client's event service lists under "ClientDisableMenu": greyed (enable
// false) while the client edits a document, enabled again after.
void ExtApp_ClientDisableMenu(const std::string& clientService, bool enable);
// The arguments of a run: `argText` split at blanks (double quotes group),
// with the first "%f" replaced by `savedPath` inside its own argument, so a
// path with blanks or shell characters stays one argument.
std::vector<std::string> ExtApp_BuildArguments(const std::string& argText, const std::string& savedPath);
