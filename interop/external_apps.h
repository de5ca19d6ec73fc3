// The registered external applications: loaded at start-up, their start
// and end hooks, and running one from its menu item. Not built yet:
// external_apps_stubs.cpp.
#pragma once

void ExtApp_Load();
void ExtApp_RunOnStart();
void ExtApp_RunOnEnd();
void ExtApp_Free();
void ExtApp_Run(int index);
