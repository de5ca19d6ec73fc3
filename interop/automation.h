// The automation interface as the rest of the program meets it: the
// server's start and stop, the events queued for its clients, the start
// modes in which a client drives the program from its start, and the
// clients' menus, buttons and command locks. The server itself is in
// automation/.
#pragma once

#include <string>

#include "platform/ui/menus/menu.h"

void Dde_Start();
void Dde_Stop();
void Dde_FlushQueuedEvents();
// 0 none, 1 a client will connect, 2 no start dialog, 3 started by a client.
int Dde_StartMode();
void Dde_SetStartMode(int mode);
// In start mode 1 the command line waits for the client's InitDocument.
void Dde_HoldCommandLine(const std::string& line);
bool Dde_EventsQueued();
// On menu initialisation: the File menu's close item becomes the close item
// of a client-edited document (item 20140, with the client's text), and
// back for any other document.
void Menu_SwapClientFileItem(HMENU menu);
// Item 20140: closes the client-edited document, telling its client first
// when it asked to hear of that.
void Dde_CloseClientDocument();
// The placement a client asked for the document window being created: x,
// y, width and height where it gave them, the show state (0 normal, 1
// minimised, 2 maximised, 3 hidden) and the z-order (8 topmost, else 0).
// False when no client asked for one.
bool Dde_GetClientPlacement(int* x, int* y, int* w, int* h, int* show, int* zOrder);
// The automation client owning the current document locked the action.
bool Api_IsCommandLocked(int action);
bool Api_HasClientMenu();
// On a document window's activation: the frame shows its client menu, or
// greys the one it shows when the window has none.
void Api_InstallClientMenu(void* docWindow);
// The current document's window has a client toolbar set with buttons.
bool Api_ToolSetHasButtons();
// The tooltip of a client button's command (22001..22101); empty when the
// client gave none.
std::string Api_ClientButtonText(int command);
int Dde_CloseClientDocByCommand(int id);
void Dde_NotifyClientMenu(int item);
void Dde_NotifyClientButton(int button);
// The current document's window was activated.
void Dde_NotifyActivated();
// Drops of a client's marked text on document windows, taken while the
// program runs for automation (start mode other than 0).
void Drop_CreateForWindow(void* docWindow);
void Drop_DestroyForWindow(void* docWindow);
// A text dropped at a point of the screen: when it is not empty the client
// of the window's document hears where (event 11).
void Drop_HandleText(void* docWindow, const std::string& text, POINT screen);
// Puts the automation's objects into the wires of the layers below.
void Automation_InstallWires();
