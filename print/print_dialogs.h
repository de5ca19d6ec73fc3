// The print dialogs: the print dialog with every field of the settings
// record, the printer set-up, the progress window with Cancel and the
// pause question, and the list of documents to print one after another.
#pragma once

#include <string>

#include "platform/ui/types.h"
#include "print/print_settings.h"

// The multi-document list of action 277: a count and up to 50 entries.
inline constexpr int kMultiPrintEntries = 50;
struct MultiPrintEntry {
    std::int32_t skip;  // 0 print, 1 do not (after printing: 1 done)
    char path[260];
};
struct MultiPrintRecord {
    std::int32_t count;
    MultiPrintEntry entries[kMultiPrintEntries];
};

// 1 OK, 0 Cancel; option word bit 1 off hides the printer choice (an
// automation client's print). `doc` is the document to print (null when
// none is open): its page measures the pages a sheet takes when the record
// names no document.
int Dlg20_PrintDialog(const Document* doc, PrintSettingsRec* rec, const std::string& title,
                      int optionWord);
// The printer and its paper. 1 OK, 0 Cancel.
int Dlg20_PrinterSetup(PrintSettingsRec* rec);
// Where the record prints: its PDF file, else its printer, else the text
// that says there is no printer (in the interface's language).
std::string Print_OutputName(const PrintSettingsRec* rec);
// Shows that name in a control.
void Dlg20_FillPrinterInfo(HWND control, const PrintSettingsRec* rec);
// The multi-document print list (template 551), showing the printer as
// `doc`'s settings name it (null: no document open). 1 OK, 0 Cancel;
// either way the list is written back.
int DlgMultiPrint_Run(Document* doc, MultiPrintRecord* list);

// The progress window of a job: opened with the page numbers it covers and
// the total of its steps, set as pages are drawn, closed at the end.
// `output` is the job's output context (recordings note what was shown);
// with `sheets` (a label job) the numbers are sheets, not the document's
// pages.
void Print_StartProgress(HDC output, std::int32_t firstShown, std::int32_t lastShown,
                         std::int32_t total, bool sheets);
void Print_ShowProgress(HDC output, std::int32_t page, std::int32_t value, bool sheets);
void Print_EndProgress(bool cancelled);
void Print_SheetDone();
// Lets the progress window take its messages while `doc` prints; 1 once
// Cancel was pressed.
int Dlg20_PrintCheckCancel(Document& doc);
// 1 when the job was cancelled from the progress window.
int Dlg20_PrintCancelled();
// The pause question; false: stop printing.
bool Print_AskToContinue();
