// The automation interface as the rest of the program meets it: the
// server's start and stop, the events queued for its clients, the start
// modes in which a client drives the program from its start, and the
// clients' menus, buttons and command locks. The server itself is in
// automation/.
#pragma once

#include <string>

void Dde_Start();
void Dde_Stop();
void Dde_FlushQueuedEvents();
// 0 none, 1 a client will connect, 2 no start dialog, 3 started by a client.
int Dde_StartMode();
void Dde_SetStartMode(int mode);
// In start mode 1 the command line waits for the client's InitDocument.
void Dde_HoldCommandLine(const std::string& line);
bool Dde_EventsQueued();
void Menu_SwapClientFileItem();
// The automation client owning the current document locked the action.
bool Api_IsCommandLocked(int action);
bool Api_HasClientMenu();
bool Api_ToolSetHasButtons();
int Dde_CloseClientDocByCommand(int id);
void Dde_NotifyClientMenu(int item);
void Dde_NotifyClientButton(int button);
// The current document's window was activated.
void Dde_NotifyActivated();
// Puts the automation's objects into the wires of the layers below.
void Automation_InstallWires();
