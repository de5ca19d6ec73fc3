/*
 * Runs the print, printer set-up and document list dialogs and the progress window of a print job,
 * all over records that the caller owns. The entry functions keep their arguments in file-level
 * state, run a modal template and return 1 for OK and 0 for anything else; the dialog procedures
 * move values between the controls and the record. The print dialog reads its controls into a copy
 * first, so a refused field leaves the record as it was. A job calls the progress functions in
 * order: start, then page texts, sheet counts and cancel checks, then end. Cancelling only sets a
 * flag in the shared progress state, and the job has to ask for it.
 */
#include "print/print_dialogs.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "files/actions/dialogs_link.h"
#include "files/actions/file_actions.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "platform/draw/print_output.h"
#include "platform/errors.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "print/job_state.h"
#include "print/sheet_layout.h"

namespace {

using dlg::spinValue;

constexpr int kPrintTemplate = RES_DIALOG(1002);
constexpr int kProgressTemplate = RES_DIALOG(1003);
constexpr int kSetupTemplate = RES_DIALOG(1004);
constexpr int kMultiTemplate = RES_DIALOG(551);

// Print dialog controls.
constexpr int kPrinterCombo = 1101;
constexpr int kOutputFile = 1102;
// The range kind is added to this id, so the six buttons must stay consecutive and in the order of
// the kRange values.
constexpr int kFirstRange = 1110;  // 1110-1115: range kinds 0-5
constexpr int kRangeFrom = 1116, kRangeTo = 1117;
constexpr int kCopies = 1120, kCollate = 1121;
constexpr int kScaleAcross = 1122, kScaleDown = 1123;
constexpr int kPageFilter = 1124;
constexpr int kReverse = 1125, kMergePages = 1126, kSplitPage = 1127, kCropMarks = 1128;
constexpr int kOutputKind = 1129;
constexpr int kImageFile = 1130;
constexpr int kPauseEvery = 1131;
constexpr int kPagesPerSheet = 1132;
// The counts the pages-a-sheet list offers.
constexpr int kSheetCounts[] = {1, 2, 4, 8, 16};
// Shown for the printer when there is none.
constexpr int kNoPrinterText = RES_TEXT(40433);
// Progress window.
constexpr int kProgressText = 1201;
constexpr int kProgressPage = 1202;
// Multi-document list.
constexpr int kPrinterInfo = 1001, kFileList = 1002;
constexpr int kAddFiles = 10001, kRemoveFiles = 10002, kCheckAll = 10003, kClearAll = 10004,
              kSetupButton = 10005;
// The list's context menu has ids of its own for adding and removing; multiProc handles each
// together with its button.
constexpr int kMenuAddFiles = 20001, kMenuRemoveFiles = 20003;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// Replaces the first %s only, and returns a text without one unchanged. The argument is not
// searched again, so a percent sign inside it stays as it is.
std::string format1(std::string text, const std::string& arg) {
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, arg);
    return text;
}

void enable(HWND d, int id, bool on) {
    EnableWindow(GetDlgItem(d, id), on ? TRUE : FALSE);
}

// Both limits travel in one parameter as 16-bit words, so they have to fit in 16 bits; the largest
// used here is 10000. The value is clamped, so a saved number outside the range shows as the
// nearest limit.
void setupSpin(HWND d, int id, int low, int high, int value) {
    SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(-1),
                       MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high)));
    SendDlgItemMessage(d, id, kSpinSetSuffix, 0, reinterpret_cast<LPARAM>(""));
    SendDlgItemMessage(d, id, kSpinSetValue, static_cast<WPARAM>(std::clamp(value, low, high)), 0);
}

void addItem(HWND d, int id, const std::string& text) {
    SendDlgItemMessage(d, id, kListAddText, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// ---- The print dialog ---------------------------------------------------------

struct PrintDialogState {
    // The caller's record. While the print dialog is open it still holds the old values; the
    // current ones are in the controls.
    PrintSettingsRec* rec = nullptr;
    const Document* doc = nullptr;  // the document to print, when one is open
    // In the order of the list's entries, so a selection index is also an index here.
    std::vector<std::string> printers;
    // Only bit 0x2 is read here: with it clear the printer list is disabled. 0x7F has the bit,
    // 0x7D, which the automation print passes, has not.
    int optionWord = 0x7F;
    // While this is set printProc ignores control notifications, so a value set from code does not
    // start the recalculation a user's change does.
    bool filling = false;  // the dialog sets its own fields
    // The scales of one page a sheet, given back when several pages a
    // sheet are given up.
    int singleAcross = 100, singleDown = 100;
};
// Shared by the print and the set-up dialog. Set-up replaces only the record and the printer
// names.
PrintDialogState g_dialog;

// The page the document prints, as it lies; without a document the sheet.
void pageExtent(const PrintSettingsRec& rec, std::int32_t* width, std::int32_t* height) {
    *width = rec.sheetWidth;
    *height = rec.sheetHeight;
    // The record's own document information goes before that of the document the dialog was opened
    // for.
    const DocInfo* doc =
        rec.document ? rec.document : (g_dialog.doc ? &g_dialog.doc->info : nullptr);
    if (!doc) return;
    const PageSetup& ps = doc->pageSetup;
    // Width and length are stored for the upright page, so landscape swaps them: a page stored as
    // 100 by 200 is 200 wide and 100 high.
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    // Both sizes must be positive; otherwise the sheet's extent set above stands.
    if (ps[kPsWidth] > 0 && ps[kPsLength] > 0) {
        *width = landscape ? ps[kPsLength] : ps[kPsWidth];
        *height = landscape ? ps[kPsWidth] : ps[kPsLength];
    }
}

// The pages a sheet takes with the scales shown: the list shows that
// count (nothing when it offers none such).
void showPagesPerSheet(HWND d) {
    // The scales and the box are read from the controls, because the record does not change before
    // the dialog closes. The sheet size and the orientation setting come from the record.
    const PrintSettingsRec& rec = *g_dialog.rec;
    std::int32_t w = 0, h = 0;
    pageExtent(rec, &w, &h);
    // Without the pages-a-sheet box the count is 1, whatever the scales are.
    int pages = 1;
    if (IsDlgButtonChecked(d, kMergePages) == 1)
        pages = Print_CellsPerSheet(
            w, h, rec.sheetWidth, rec.sheetHeight, std::max(spinValue(d, kScaleAcross), 1),
            std::max(spinValue(d, kScaleDown), 1), rec.autoOrientation != 0);
    // A count such as 6 is not among 1, 2, 4, 8 and 16, so the entry stays -1 and no count is
    // shown as selected.
    int entry = -1;
    for (int i = 0; i < static_cast<int>(std::size(kSheetCounts)); ++i)
        if (kSheetCounts[i] == pages) entry = i;
    g_dialog.filling = true;
    SendDlgItemMessage(d, kPagesPerSheet, kListSetSel, static_cast<WPARAM>(entry), 0);
    g_dialog.filling = false;
}

// Both fields change under the filling flag, so the page count is not worked out from a new scale
// across and an old one down. The callers refresh the count afterwards with showPagesPerSheet.
void setScales(HWND d, int across, int down) {
    g_dialog.filling = true;
    SendDlgItemMessage(d, kScaleAcross, kSpinSetValue, static_cast<WPARAM>(across), 0);
    SendDlgItemMessage(d, kScaleDown, kSpinSetValue, static_cast<WPARAM>(down), 0);
    g_dialog.filling = false;
}

// While one page prints a sheet its scales are the ones to give back.
void keepSingleScales(HWND d) {
    g_dialog.singleAcross = spinValue(d, kScaleAcross);
    g_dialog.singleDown = spinValue(d, kScaleDown);
}

// A count chosen from the list sets the scale that fits that many pages
// on the sheet, and the pages-a-sheet box with it; one page a sheet gives
// back the scales it had.
void choosePagesPerSheet(HWND d) {
    const int entry = dlg::selection(d, kPagesPerSheet);
    // With nothing selected the index is negative and there is no count to apply.
    if (entry < 0 || entry >= static_cast<int>(std::size(kSheetCounts))) return;
    const PrintSettingsRec& rec = *g_dialog.rec;
    std::int32_t w = 0, h = 0;
    pageExtent(rec, &w, &h);
    const int pages = kSheetCounts[entry];
    // Only with the box unticked are the scales shown those of a single page. Going from 1 to 2
    // pages keeps, say, 100 percent; going on from 2 to 4 must not replace it with the reduced
    // scale, or choosing 1 again would not bring 100 back. This has to come before setScales.
    if (IsDlgButtonChecked(d, kMergePages) != 1) keepSingleScales(d);
    if (pages > 1) {
        // One scale serves both directions, so the page keeps its proportions.
        const int scale = Print_ScaleForCells(w, h, rec.sheetWidth, rec.sheetHeight, pages,
                                              rec.autoOrientation != 0);
        setScales(d, scale, scale);
    } else {
        setScales(d, g_dialog.singleAcross, g_dialog.singleDown);
    }
    // If this tick were taken for the user's, toggleMergePages would keep the reduced scales just
    // set as those of a single page.
    g_dialog.filling = true;
    CheckDlgButton(d, kMergePages, pages > 1 ? 1 : 0);
    g_dialog.filling = false;
    // The count is worked out again from the scales and the box, so the list shows what they
    // really give. Both must be set by now.
    showPagesPerSheet(d);
}

// Ticking the box keeps the scales of one page a sheet; unticking it
// gives them back, so a page no longer shares its sheet at a reduced size.
void toggleMergePages(HWND d) {
    if (IsDlgButtonChecked(d, kMergePages) == 1)
        keepSingleScales(d);
    else
        setScales(d, g_dialog.singleAcross, g_dialog.singleDown);
    showPagesPerSheet(d);
}

// The printer list ends with the entry that prints into a PDF file.
int pdfEntry() {
    // One past the last printer: with three printers at 0 to 2 this is 3, with no printer it is 0.
    return static_cast<int>(g_dialog.printers.size());
}

// Works from the controls' present values alone, so it can run after any change. The from and to
// fields follow the page numbers button, and collating needs more than one copy.
void updatePrintControls(HWND d) {
    const bool toFile = dlg::selection(d, kPrinterCombo) == pdfEntry();
    enable(d, kOutputFile, toFile);
    enable(d, kRangeFrom, IsDlgButtonChecked(d, kFirstRange + kRangeNumbers) == 1);
    enable(d, kRangeTo, IsDlgButtonChecked(d, kFirstRange + kRangeNumbers) == 1);
    enable(d, kCollate, spinValue(d, kCopies) > 1);
    // The output kinds start at 1 and the list's entries at 0, hence the difference of one.
    const bool images = dlg::selection(d, kOutputKind) == static_cast<int>(kOutImages) - 1;
    enable(d, kImageFile, images);
}

void initPrintDialog(HWND d, PrintSettingsRec* rec) {
    g_dialog.rec = rec;
    g_dialog.printers = L20_PrinterNames();
    for (const std::string& name : g_dialog.printers) addItem(d, kPrinterCombo, name);
    addItem(d, kPrinterCombo, resText(RES_TEXT(40410)));
    // The PDF entry is the fallback when the saved printer is not among the installed ones or
    // there are none.
    int chosen = pdfEntry();
    const std::string printer = Print_Text(rec->printer);
    for (int i = 0; i < pdfEntry(); ++i)
        if (g_dialog.printers[static_cast<std::size_t>(i)] == printer) chosen = i;
    // A saved output file goes before the printer's name, which the record may still hold as well.
    if (rec->outputFile[0]) chosen = pdfEntry();
    SendDlgItemMessage(d, kPrinterCombo, kListSetSel, static_cast<WPARAM>(chosen), 0);
    // Without the printer choice (an automation client's print).
    if (!(g_dialog.optionWord & 0x2)) enable(d, kPrinterCombo, false);
    SetDlgItemText(d, kOutputFile, Print_Text(rec->outputFile).c_str());
    // Names of files are typed in Latin letters.
    for (int field : {kOutputFile, kImageFile})
        SendDlgItemMessage(d, field, kEditSetInputMode, 0, L20_ImeFileNameMode());
    // A kind outside the known range is brought to the nearest one, so one of the buttons is
    // ticked at the start.
    const int range = std::clamp<int>(rec->rangeKind, kRangeAll, kRangeThisDoc);
    CheckDlgButton(d, kFirstRange + range, 1);
    setupSpin(d, kRangeFrom, 1, 10000, static_cast<int>(rec->rangeFrom));
    // The limit is applied while the number is still unsigned. 0xFFFFFFFF becomes 10000 here;
    // converted to int first it would be -1, and setupSpin would show 1.
    setupSpin(d, kRangeTo, 1, 10000,
              static_cast<int>(std::min<std::uint32_t>(rec->rangeTo, 10000)));
    setupSpin(d, kCopies, 1, kCopiesMax, rec->copies);
    CheckDlgButton(d, kCollate, rec->collate ? 1 : 0);
    // The scales have to be in their fields before keepSingleScales reads them below.
    setupSpin(d, kScaleAcross, static_cast<int>(kScaleMin), static_cast<int>(kScaleMax),
              static_cast<int>(rec->scaleAcross));
    setupSpin(d, kScaleDown, static_cast<int>(kScaleMin), static_cast<int>(kScaleMax),
              static_cast<int>(rec->scaleDown));
    // Saved with several pages a sheet, the scales are that sheet's: one
    // page a sheet is at its actual size.
    if (rec->options & kOptMergePages)
        g_dialog.singleAcross = g_dialog.singleDown = 100;
    else
        keepSingleScales(d);
    // The entries stand in the order of the filter values 0 to 2, so the index is stored as it is.
    for (int id : {RES_TEXT(40420), RES_TEXT(40421), RES_TEXT(40422)})
        addItem(d, kPageFilter, resText(id));
    // A saved filter above 2 shows the last entry.
    SendDlgItemMessage(d, kPageFilter, kListSetSel, std::min<WPARAM>(rec->pageFilter, 2), 0);
    CheckDlgButton(d, kReverse, (rec->options & kOptReverse) ? 1 : 0);
    CheckDlgButton(d, kMergePages, (rec->options & kOptMergePages) ? 1 : 0);
    CheckDlgButton(d, kSplitPage, (rec->options & kOptSplitPage) ? 1 : 0);
    CheckDlgButton(d, kCropMarks, rec->cropMarks ? 1 : 0);
    for (int id : {RES_TEXT(40423), RES_TEXT(40424), RES_TEXT(40425), RES_TEXT(40426)})
        addItem(d, kOutputKind, resText(id));
    // Output kinds 1 to 4 are entries 0 to 3. A kind of 0 is raised to 1 and shows the first
    // entry.
    SendDlgItemMessage(d, kOutputKind, kListSetSel,
                       static_cast<WPARAM>(std::clamp<std::uint32_t>(rec->outputKind, 1, 4) - 1),
                       0);
    SetDlgItemText(d, kImageFile, Print_Text(rec->imageFile).c_str());
    setupSpin(d, kPauseEvery, 0, 9999, rec->pauseEvery);
    // The entries must keep the order of kSheetCounts, since choosePagesPerSheet uses the selected
    // index in that array.
    for (const int count : kSheetCounts) addItem(d, kPagesPerSheet, std::to_string(count));
    // These two come last because they read the scales, the box and the selections set above.
    showPagesPerSheet(d);
    updatePrintControls(d);
}

// Writes the controls into the record; false (and the focus on the field)
// when a field cannot be taken.
bool collectPrintDialog(HWND d, PrintSettingsRec* rec) {
    const int printer = dlg::selection(d, kPrinterCombo);
    std::string file;
    // No selection at all is treated like the PDF entry and needs a file name. The record's
    // printer name is left as it was in both cases.
    if (printer == pdfEntry() || printer < 0) {
        file = Dlg_ItemText(d, kOutputFile);
        if (file.empty()) {
            SetFocus(GetDlgItem(d, kOutputFile));
            return false;
        }
    } else {
        Print_SetText(rec->printer, g_dialog.printers[static_cast<std::size_t>(printer)]);
        rec->useNamedPrinter = 0;
    }
    // The name is empty when a printer was chosen. This clears an earlier output file, which would
    // otherwise make initPrintDialog select the PDF entry next time.
    Print_SetText(rec->outputFile, file);
    // The button's offset from the first id is the kind itself. With no button ticked the former
    // kind stays.
    for (int k = kRangeAll; k <= kRangeThisDoc; ++k)
        if (IsDlgButtonChecked(d, kFirstRange + k) == 1) rec->rangeKind = k;
    rec->rangeFrom = static_cast<std::uint32_t>(std::max(spinValue(d, kRangeFrom), 1));
    rec->rangeTo = static_cast<std::uint32_t>(std::max(spinValue(d, kRangeTo), 1));
    rec->copies = std::clamp(spinValue(d, kCopies), 1, kCopiesMax);
    rec->collate = IsDlgButtonChecked(d, kCollate) == 1 ? 1 : 0;
    // Scales below 1 percent would leave nothing to lay out.
    rec->scaleAcross = static_cast<std::uint32_t>(std::clamp(
        spinValue(d, kScaleAcross), static_cast<int>(kScaleMin), static_cast<int>(kScaleMax)));
    rec->scaleDown = static_cast<std::uint32_t>(std::clamp(
        spinValue(d, kScaleDown), static_cast<int>(kScaleMin), static_cast<int>(kScaleMax)));
    // No selection, a negative index, counts as filter 0.
    rec->pageFilter = static_cast<std::uint32_t>(std::clamp(dlg::selection(d, kPageFilter), 0, 2));
    // Built up from zero, so the three boxes alone decide which options the record carries.
    std::uint32_t options = 0;
    if (IsDlgButtonChecked(d, kReverse) == 1) options |= kOptReverse;
    if (IsDlgButtonChecked(d, kMergePages) == 1) options |= kOptMergePages;
    if (IsDlgButtonChecked(d, kSplitPage) == 1) options |= kOptSplitPage;
    rec->options = options;
    rec->cropMarks = IsDlgButtonChecked(d, kCropMarks) == 1 ? 1 : 0;
    // The reverse of the step in initPrintDialog: entries 0 to 3 become kinds 1 to 4, and no
    // selection becomes 1.
    rec->outputKind =
        static_cast<std::uint32_t>(std::clamp(dlg::selection(d, kOutputKind), 0, 3) + 1);
    Print_SetText(rec->imageFile, Dlg_ItemText(d, kImageFile));
    rec->pauseEvery = std::max(spinValue(d, kPauseEvery), 0);
    return true;
}

// OK and Cancel are handled first, so the filling flag does not hold them up. Other commands from
// the controls refresh whatever depends on them, and only help reaches the last line.
LRESULT printProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        initPrintDialog(d, reinterpret_cast<PrintSettingsRec*>(l));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        // The fields are collected into a copy. When one is refused the dialog stays open with the
        // focus on it, and the caller's record has not changed.
        PrintSettingsRec edited = *g_dialog.rec;
        if (!collectPrintDialog(d, &edited)) return 1;
        *g_dialog.rec = edited;
        L20_EndDialog(d, 1);
        return 1;
    }
    if (id == IDCANCEL) {
        // The choices made so far become the defaults all the same.
        PrintSettingsRec edited = *g_dialog.rec;
        // When a field cannot be taken, such as the PDF entry without a file name, the choices are
        // dropped and the dialog closes all the same. The print action saves the record after a
        // cancel too, which is how the choices last.
        if (collectPrintDialog(d, &edited)) *g_dialog.rec = edited;
        L20_EndDialog(d, 0);
        return 1;
    }
    if (id != IDHELP) {
        // This must come before the recalculations below, which set controls themselves.
        if (g_dialog.filling) return 1;
        if (id == kPagesPerSheet && HIWORD(w) == CBN_SELCHANGE)
            choosePagesPerSheet(d);
        else if (id == kMergePages && HIWORD(w) == BN_CLICKED)
            toggleMergePages(d);
        else if (id == kScaleAcross || id == kScaleDown)
            showPagesPerSheet(d);
        // Runs after every user change, since the printer, range, copies and output kind all
        // decide which fields are enabled.
        updatePrintControls(d);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "PRINT_HELP", 0);
}

// ---- Printer set-up --------------------------------------------------------------

LRESULT setupProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    // The list here holds printers only, without the PDF entry. When the saved printer is not
    // among them nothing is selected.
    if (m == WM_INITDIALOG) {
        auto* rec = reinterpret_cast<PrintSettingsRec*>(l);
        g_dialog.rec = rec;
        g_dialog.printers = L20_PrinterNames();
        for (const std::string& name : g_dialog.printers) addItem(d, kPrinterCombo, name);
        const std::string printer = Print_Text(rec->printer);
        for (std::size_t i = 0; i < g_dialog.printers.size(); ++i)
            if (g_dialog.printers[i] == printer)
                SendDlgItemMessage(d, kPrinterCombo, kListSetSel, i, 0);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        const int printer = dlg::selection(d, kPrinterCombo);
        // With nothing selected, OK still closes the dialog with 1 and leaves the record as it
        // was.
        if (printer >= 0 && printer < static_cast<int>(g_dialog.printers.size())) {
            Print_SetText(g_dialog.rec->printer,
                          g_dialog.printers[static_cast<std::size_t>(printer)]);
            // A printer chosen is where printing goes, not the file of before.
            Print_SetText(g_dialog.rec->outputFile, "");
            std::int32_t w2 = 0, h2 = 0;
            // Zero means that the paper size was obtained; otherwise the record keeps its former
            // sheet size.
            if (L20_PrinterPaper(Print_Text(g_dialog.rec->printer), &w2, &h2) == 0) {
                // The sheet is stored as it lies, so the landscape bit swaps the printer's width
                // and height.
                if (g_dialog.rec->landscape & 1) std::swap(w2, h2);
                g_dialog.rec->sheetWidth = w2;
                g_dialog.rec->sheetHeight = h2;
            }
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    // Every other id goes to the shared handler, Cancel included.
    return Dlg_EndOrHelp(d, id, "PRINTER_SETUP_HELP", 0);
}

// ---- The progress window ---------------------------------------------------------

struct ProgressWindow {
    // Null when no window could be made or the job has ended; the functions below then leave out
    // the display and go on counting and noting cancels.
    HWND window = nullptr;
    // Set by the Cancel button, by a quit message or by a recording's sheet limit. It stays set
    // until the next job starts, so it can still be asked for after the window is gone.
    bool cancelled = false;
    std::int32_t first = 0, last = 0, total = 0;
    // Sheets finished in this job, counted by Print_SheetDone.
    int sheets = 0;
};
ProgressWindow g_progressWin;

// Cancel only sets the flag and disables the button to show that it was taken. The window stays
// until Print_EndProgress, and the job stops when it next asks.
LRESULT progressProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
        g_progressWin.cancelled = true;
        EnableWindow(GetDlgItem(d, IDCANCEL), FALSE);
        return 1;
    }
    return 0;
}

// Input meant for the documents waits until the job ends; the progress
// window takes its own.
bool inputForOthers(const MSG& msg) {
    // Only keys and client-area mouse messages count as input, so paints and timers still reach
    // the other windows during the job.
    const bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                       (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST);
    // Without a progress window there is no exception, and all such input counts as meant for
    // others.
    if (!input || !g_progressWin.window) return input;
    return msg.hwnd != g_progressWin.window && !IsChild(g_progressWin.window, msg.hwnd);
}

}  // namespace

int Dlg20_PrintDialog(const Document* doc, PrintSettingsRec* rec, const std::string& /*title*/,
                      int optionWord) {
    if (!rec) return 0;
    // These are set before the dialog runs, because its initialization already needs the
    // document's page size and the option word.
    g_dialog.doc = doc;
    g_dialog.optionWord = optionWord;
    const int result = Dlg_RunModal(kPrintTemplate, nullptr, &printProc, rec);
    // A result other than 1 counts as cancelled.
    return result == 1 ? 1 : 0;
}

int Dlg20_PrinterSetup(PrintSettingsRec* rec) {
    if (!rec) return 0;
    return Dlg_RunModal(kSetupTemplate, nullptr, &setupProc, rec) == 1 ? 1 : 0;
}

// An output file goes before the printer. The placeholder text for neither is also what multiProc
// compares with on OK to find that there is no printer, so the two must use the same text.
std::string Print_OutputName(const PrintSettingsRec* rec) {
    std::string name = rec ? Print_Text(rec->printer) : std::string();
    if (rec && rec->outputFile[0]) name = Print_Text(rec->outputFile);
    return name.empty() ? resText(kNoPrinterText) : name;
}

void Dlg20_FillPrinterInfo(HWND control, const PrintSettingsRec* rec) {
    SetWindowText(control, Print_OutputName(rec).c_str());
}

void Print_StartProgress(HDC output, std::int32_t firstShown, std::int32_t lastShown,
                         std::int32_t total, bool sheets) {
    // Clears the cancel flag and the sheet count of the job before. It also forgets the window
    // handle, so an earlier job must have gone through Print_EndProgress.
    g_progressWin = ProgressWindow{};
    g_progressWin.first = firstShown;
    g_progressWin.last = lastShown;
    g_progressWin.total = total;
    {
        // Without a window layer (batch jobs, tests) the job runs without
        // the window; that is no error.
        ErrorScope scope;
        // The active window becomes the owner. The result may be null, which the steps below allow
        // for.
        g_progressWin.window = L20_CreateDialogParam(L20_CurrentResModule(), kProgressTemplate,
                                                     GetActiveWindow(), progressProc, 0);
    }
    // Recordings say what the window was given.
    if (Print_Recording())
        L20_DcNote(output, "progress " + std::to_string(firstShown) + "-" +
                               std::to_string(lastShown) + " of " + std::to_string(total));
    if (g_progressWin.window) {
        // Paired with L20_ModelessRemove in Print_EndProgress.
        L20_ModelessAdd(1, g_progressWin.window);
        // A label job counts sheets, not the document's pages.
        std::string range = resText(sheets ? RES_TEXT(40435) : RES_TEXT(40430));
        // Pages 3 to 7 put "3 - 7" in the place of the text's %s.
        range = format1(range, std::to_string(firstShown) + " - " + std::to_string(lastShown));
        SetDlgItemText(g_progressWin.window, kProgressText, range.c_str());
    }
}

void Print_ShowProgress(HDC output, std::int32_t page, std::int32_t value, bool sheets) {
    // Noted before the window is tested, so a recording gets this line without a window too.
    if (Print_Recording())
        L20_DcNote(output, "shown " + std::to_string(page) + " " + std::to_string(value));
    if (!g_progressWin.window) return;
    const int format = sheets ? RES_TEXT(40434) : RES_TEXT(40431);
    std::string text = format1(resText(format), std::to_string(page));
    // With a total of 0 there is no percentage and no division. The product is taken in 64 bits,
    // as a value above 21474836 times 100 would not fit in 32. A value of 3 out of 8 gives 300 /
    // 8, shown as 37%.
    if (g_progressWin.total > 0)
        text += "  (" + std::to_string(std::int64_t{value} * 100 / g_progressWin.total) + "%)";
    SetDlgItemText(g_progressWin.window, kProgressPage, text.c_str());
}

// Counts first, so the hook gets 1 for the first sheet. The recording's limit is tested after the
// hook: with a limit of 2 the flag is set at the second sheet, and 0 means no limit.
void Print_SheetDone() {
    ++g_progressWin.sheets;
    Print_RunSheetHook(g_progressWin.sheets);
    if (PrintRecording* r = Print_Recording();
        r && r->cancelAfterSheets > 0 && g_progressWin.sheets >= r->cancelAfterSheets)
        g_progressWin.cancelled = true;
}

void Print_EndProgress(bool /*cancelled*/) {
    if (g_progressWin.window) {
        // Taken off the modeless list while the handle is still valid, then destroyed. The handle
        // is cleared below, so a second call does nothing.
        L20_ModelessRemove(g_progressWin.window);
        DestroyWindow(g_progressWin.window);
    }
    g_progressWin.window = nullptr;
}

// Handles waiting messages so that the progress window can paint and its button can work, then
// reports the flag. The job has to call this regularly, as a click is not noticed otherwise.
int Dlg20_PrintCheckCancel(Document& doc) {
    // A window drawing itself meanwhile points the document's drawing back
    // at the screen: the job's output is put back afterwards, while the
    // job's document is still the current one (the page geometry redone
    // with it is the current document's).
    struct PutBack {
        Document& doc;
        void* device;
        std::int32_t mode;
        // Runs on leaving the function, after the messages have been handled, and before the
        // caller draws again.
        ~PutBack() {
            // If another document is current by now, the geometry redone would be that one's, so
            // nothing is put back.
            if (g_curDoc != &doc) return;
            // The output mode is set again only when the device or the mode has really changed,
            // which spares the work on most calls.
            if (doc.print.device != device || doc.edit.outputTarget != mode) {
                doc.print.device = device;
                Print_SetOutputMode(doc, mode);
            }
        }
    } putBack{doc, doc.print.device, doc.edit.outputTarget};
    MSG msg;
    // At most 200 messages a call, so a steady stream of them cannot hold up the job.
    for (int i = 0; i < 200 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) {
            // The outer loop ends the program; the job stops first.
            PostQuitMessage(static_cast<int>(msg.wParam));
            // The loop must end here: the quit message just posted is in the queue again, and the
            // next turn would only fetch it once more.
            g_progressWin.cancelled = true;
            break;
        }
        if (inputForOthers(msg)) continue;
        // Gives the window its dialog keys, such as Tab and Escape. A message handled here has
        // already been dispatched and must not be dispatched again.
        if (g_progressWin.window && IsDialogMessage(g_progressWin.window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return g_progressWin.cancelled ? 1 : 0;
}

// Reads the flag without handling messages, so it can be asked where no window may draw or run
// code.
int Dlg20_PrintCancelled() {
    return g_progressWin.cancelled ? 1 : 0;
}

// True only for the first button; every other answer means stop.
bool Print_AskToContinue() {
    const int buttons[] = {RES_TEXT(5943), RES_TEXT(5942)};
    const MessageBoxRequest request = Dlg_BoxRequest(buttons);
    return L20_MessageBox(nullptr, resText(RES_TEXT(9962)).c_str(), resText(RES_TEXT(9961)).c_str(),
                          MB_ICONQUESTION, &request) == kMessageBoxFirst;
}

// ---- Several documents --------------------------------------------------------

namespace {

// The caller's list, set when the dialog starts; writeBack stores the lines in it on OK and on
// Cancel.
MultiPrintRecord* g_list = nullptr;
Document* g_listDoc = nullptr;  // the document whose printer settings the dialog shows

int lineCount(HWND d) {
    return static_cast<int>(SendDlgItemMessage(d, kFileList, kListCount, 0, 0));
}

void updateMultiButtons(HWND d) {
    const bool any = lineCount(d) > 0;
    enable(d, kRemoveFiles, any);
    enable(d, kCheckAll, any);
    enable(d, kClearAll, any);
}

// Loads the settings afresh each time, so the line shows a printer that the set-up button has just
// saved.
void showPrinter(HWND d) {
    PrintSettingsRec rec;
    Print_LoadSettings(g_listDoc, &rec);
    Dlg20_FillPrinterInfo(GetDlgItem(d, kPrinterInfo), &rec);
}

// The new line is taken to be the last one, at the count minus one, so lines must be added at the
// end for the right one to be ticked.
void addLine(HWND d, const std::string& path, bool checked) {
    addItem(d, kFileList, path);
    if (checked)
        SendDlgItemMessage(d, kFileList, kListSetSel, static_cast<WPARAM>(lineCount(d) - 1), 0);
}

void writeBack(HWND d) {
    // Never more than the record's array holds.
    const int n = std::min(lineCount(d), kMultiPrintEntries);
    g_list->count = n;
    for (int i = 0; i < n; ++i) {
        // Emptied for each line, so no part of a longer path before it is left over.
        char buffer[260] = {};
        CtlTextOut out{buffer, sizeof buffer};
        SendDlgItemMessage(d, kFileList, kListGetText, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(&out));
        Print_SetText(g_list->entries[i].path, buffer);
        // A tick means print, the opposite of skip.
        g_list->entries[i].skip =
            SendDlgItemMessage(d, kFileList, kCheckListGetCheck, static_cast<WPARAM>(i), 0) ? 0 : 1;
    }
}

void addFiles(HWND d) {
    // Only documents to list are asked for: not the open command's dialog,
    // whose recent page, find and print buttons and load-into-the-current-
    // document box (with its question to save that document) open nothing
    // here.
    std::vector<char> chosen(kOpenNameBytes, '\0');
    // Cancelling the file dialog leaves the list as it is.
    if (!DlgUtil_AskPrintDocFile(d, chosen.data(), chosen.size())) return;
    // The position in the chosen names; it starts at 0 and FileCmd_NextSelectedFile moves it on
    // from one call to the next.
    int state = 0;
    std::string path;
    // Room is tested before the next name is fetched. Once the list holds as many lines as the
    // record has entries, the remaining names are left out.
    while (lineCount(d) < kMultiPrintEntries &&
           FileCmd_NextSelectedFile(&state, chosen.data(), chosen.size(), &path))
        addLine(d, path, true);
    updateMultiButtons(d);
    SetFocus(GetDlgItem(d, kFileList));
}

void removeChecked(HWND d) {
    for (int i = lineCount(d) - 1; i >= 0; --i)
        if (SendDlgItemMessage(d, kFileList, kCheckListGetCheck, static_cast<WPARAM>(i), 0))
            SendDlgItemMessage(d, kFileList, kListDelete, static_cast<WPARAM>(i), 0);
    updateMultiButtons(d);
}

// The buttons' tooltips.
constexpr DlgTooltip kMultiTooltips[] = {{kAddFiles, RES_TEXT(9770)},
                                         {kRemoveFiles, RES_TEXT(9771)},
                                         {kCheckAll, RES_TEXT(9772)},
                                         {kClearAll, RES_TEXT(9773)},
                                         {kSetupButton, RES_TEXT(9774)}};

// The list's context menu: add, remove, and whichever of check all and
// clear all is shown as a button.
bool multiContextMenu(HWND d, WPARAM w, LPARAM l) {
    // multiProc shows just one of the two buttons at a time, so testing one tells which command
    // the menu gets.
    const bool checkAllShown = IsWindowVisible(GetDlgItem(d, kCheckAll)) != 0;
    const int markButton = checkAllShown ? kCheckAll : kClearAll;
    const DlgListMenuItem items[] = {{kMenuAddFiles, kAddFiles, false},
                                     {kMenuRemoveFiles, kRemoveFiles, true},
                                     {markButton, markButton, true}};
    return Dlg_ListContextMenu(d, kFileList, w, l, items);
}

LRESULT multiProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        g_list = reinterpret_cast<MultiPrintRecord*>(l);
        // Print_FileList sets skip on each file it has printed. When the list comes back after an
        // error, those files are unticked and the ones left are still ticked.
        for (int i = 0; i < g_list->count && i < kMultiPrintEntries; ++i)
            addLine(d, Print_Text(g_list->entries[i].path), g_list->entries[i].skip == 0);
        showPrinter(d);
        ShowWindow(GetDlgItem(d, kCheckAll), SW_SHOW);
        ShowWindow(GetDlgItem(d, kClearAll), SW_HIDE);
        updateMultiButtons(d);
        L20_DialogInitDone(d);
        return 0;
    }
    if (m == kDlgTooltipRequest) return Dlg_AnswerTooltip(d, w, kMultiTooltips);
    if (m == WM_ACTIVATE) {
        Dlg_TrackActive(d, w);
        return 0;
    }
    if (m == WM_CONTEXTMENU) return multiContextMenu(d, w, l) ? 1 : 0;
    if (m != WM_COMMAND) return 0;
    switch (LOWORD(w)) {
        case kAddFiles:
        case kMenuAddFiles:
            addFiles(d);
            return 1;
        case kRemoveFiles:
        case kMenuRemoveFiles:
            removeChecked(d);
            return 1;
        case kCheckAll:
        case kClearAll: {
            // With no lines there is nothing to mark, and the buttons must not change places.
            if (lineCount(d) == 0) return 1;
            const bool check = LOWORD(w) == kCheckAll;
            SendDlgItemMessage(d, kFileList, kCheckListCheckAll, check ? 1 : 0, -1);
            // The two buttons take turns: after checking all only clear all is shown, and the
            // other way round.
            ShowWindow(GetDlgItem(d, kCheckAll), check ? SW_HIDE : SW_SHOW);
            ShowWindow(GetDlgItem(d, kClearAll), check ? SW_SHOW : SW_HIDE);
            SetFocus(GetDlgItem(d, kFileList));
            return 1;
        }
        case kSetupButton: {
            PrintSettingsRec rec;
            Print_LoadSettings(g_listDoc, &rec);
            // Saved at once for the list's document, so a printer chosen here stays even when the
            // list is then cancelled.
            if (Dlg20_PrinterSetup(&rec)) Print_SaveSettings(g_listDoc, &rec);
            showPrinter(d);
            return 1;
        }
        case IDOK: {
            // With neither a printer nor an output file the user is told so and the dialog stays
            // open.
            if (Dlg_ItemText(d, kPrinterInfo) == resText(kNoPrinterText)) {
                const int buttons[] = {RES_TEXT(5943)};
                const MessageBoxRequest request = Dlg_BoxRequest(buttons);
                L20_MessageBox(d, resText(RES_TEXT(5782)).c_str(), resText(RES_TEXT(5781)).c_str(),
                               MB_ICONINFORMATION, &request);
                return 1;
            }
            // The lines must be read before the dialog ends, while its controls still exist.
            writeBack(d);
            L20_EndDialog(d, 1);
            return 1;
        }
        case IDCANCEL:
            // Additions and removals are kept.
            writeBack(d);
            L20_EndDialog(d, 0);
            return 1;
        default:
            return Dlg_EndOrHelp(d, LOWORD(w), "MULTI_PRT_HELP", 0);
    }
}

}  // namespace

int DlgMultiPrint_Run(Document* doc, MultiPrintRecord* list) {
    if (!list) return 0;
    // Set before the dialog runs, because its initialization already shows this document's
    // printer. The result steers Print_MultiDocRounds: 1 prints the ticked files and asks again if
    // one fails, 0 ends the rounds.
    g_listDoc = doc;
    return Dlg_RunExpandable(kMultiTemplate, "MultiPrt", 1, nullptr, &multiProc, list) == 1 ? 1 : 0;
}
