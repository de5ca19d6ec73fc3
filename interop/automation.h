// The DDE automation interface: its server, the events queued for its
// clients, and the clients' menus, buttons and command locks. Not built
// yet: automation_stubs.cpp.
#pragma once

#include <string>

void Dde_Start();
void Dde_Stop();
void Dde_FlushQueuedEvents();
// 0 none, 1 a client will connect, 2 no start dialog, 3 started by a client.
int Dde_StartMode();
void Dde_HoldCommandLine(const std::string& line);
bool Dde_EventsQueued();
void Menu_SwapClientFileItem();
bool Api_IsCommandLocked(int action);
bool Api_HasClientMenu();
bool Api_ToolSetHasButtons();
int Dde_CloseClientDocByCommand(int id);
void Dde_NotifyClientMenu(int item);
void Dde_NotifyClientButton(int button);
