// Installs the shell's objects into the wires of the editing code and the
// command system. Start-up calls it once.
#pragma once

void App_InstallLinks();
