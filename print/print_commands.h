// The print commands: print (93), preview (92), printer set-up (251),
// several documents (277), manuscript view and print (511, 512), fax
// (604); the dispatcher Print_Run and the steps that ready a document for
// output and restore it afterwards.
#pragma once

#include <cstdint>
#include <functional>

#include "print/print_dialogs.h"
#include "print/print_settings.h"

// Installs the handlers above; once at start-up.
void Print_Install();

// Runs action 93's defaults into a local record, then Print_Run(mode).
int Print_Cmd(Document& doc, PrintMode mode);
// Sends the document (the current one) to the preview, printer, fax or
// image files.
int Print_Run(Document& doc, PrintMode mode, PrintSettingsRec* rec);
// The automation interface asks for a print without the printer choice.
void Print_SetAutomationFlag();

// Frees the multi-document print list at shutdown.
void Print_FreeMultiDocList();
// Prints every entry not skipped, one document after another, each read
// into a document of its own; stops at the first that does not open or
// print (the pending error tells why). The settings are `doc`'s (null: no
// document open).
void Print_FileList(Document* doc, MultiPrintRecord* list);
// The document list's rounds (action 277): `ask` shows the list, the files
// checked are printed, and when one fails the user is told why before the
// list comes back for the files left. 1 when all printed, 0 when the list
// was cancelled.
int Print_MultiDocRounds(Document* doc, MultiPrintRecord* list,
                         const std::function<int(MultiPrintRecord*)>& ask);
