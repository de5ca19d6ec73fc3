// The print pipeline as the rest of the program reaches it: the print
// action's record, whether a job is printing, the multi-document list,
// and the handlers start-up installs. print/'s top: nothing in print/
// includes it.
#pragma once

#include "print/print_commands.h"
#include "print/print_job.h"
#include "print/print_settings.h"

// Installs the print handlers and the first-page picture of saved files;
// the shell installs the configuration's print keys (g_printConfig).
void Print_InstallAll();
