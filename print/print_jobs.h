// The print pipeline as the rest of the program reaches it: the print
// action's record, whether a job is printing, the multi-document list,
// and the handlers start-up installs.
#pragma once

#include "print/print_commands.h"
#include "print/print_settings.h"

// True while a job prints on a device: idle work, timers and menus wait.
bool Print_IsPrinting();
// Frees the multi-document print list at shutdown.
void Print_FreeMultiDocList();
// Installs the print handlers and the first-page picture of saved files;
// the shell installs the configuration's print keys (g_printConfig).
void Print_InstallAll();
