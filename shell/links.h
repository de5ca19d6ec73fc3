// Installs the shell's objects into the wires of the editing code and the
// command system. Start-up calls it once.
#pragma once

void App_InstallLinks();
// The shell's side of the automation (shell/automation_links.cpp).
void App_InstallAutomationLinks();
void App_InstallExternalAppsLink();
