/*
 * Lets the user choose how many labels to print and where on the first sheet to begin, then prints
 * the document with the paper's labels as cells of each sheet. Label_PrintDefaults comes first: it
 * fits the shared parameters to the document's grid, including the labels per sheet that the
 * dialog calculates with. The dialog works on its own copy and writes to the caller's parameters
 * only on OK. Label_PrintDocument takes no parameters from its caller but reads the shared ones,
 * so the dialog's choices reach the job only if it was given those from Label_PrintParams.
 */
#include "print/labels/label_print.h"

#include <algorithm>
#include <string>

#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "platform/draw/print_output.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/window.h"
#include "print/labels/label_titles.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "print/sheet_layout.h"

namespace {

constexpr int kTemplate = RES_DIALOG(679);
constexpr int kPaperName = 3000, kCount = 3001, kSheets = 3002, kFirst = 3003;
constexpr int kCrop = 10002, kPrinterSetup = 10006;
constexpr int kActPrinterSetup = 251;

// Kept between jobs, so the next one starts from the last count, first label and crop marks.
LabelPrintParams g_params;

// The working values while the dialog is open; cancelling drops them and leaves params unchanged.
struct DialogState {
    const Document* doc = nullptr;  // the label document to print
    LabelPrintParams* params = nullptr;
    std::int32_t count = 1;
    std::int32_t first = 0;
    bool filling = false;  // the dialog sets its own fields
};
// Points to a local of Label_PrintDialog, so it is valid only while the modal dialog runs.
DialogState* g_dlg = nullptr;

// At least 1, because it serves as a divisor and as the upper end of ranges that start at 1.
std::int32_t perSheet() {
    return std::max(g_dlg->params->perSheet, 1);
}

void showSheets(HWND d) {
    // Without the flag, a change notice from the sheets field would be taken for the user's and
    // round the count up to full sheets: 10 labels at 8 per sheet show 2 sheets, which would turn
    // the count into 16.
    g_dlg->filling = true;
    dlg::setSpin(d, kSheets, Label_SheetsFor(g_dlg->count, g_dlg->first, perSheet()));
    g_dlg->filling = false;
}

// The label the first sheet starts at, as the field numbers it from 1,
// 0-based as the job counts.
std::int32_t shownFirst(HWND d) {
    return std::clamp(dlg::spinValue(d, kFirst) - 1, 0, perSheet() - 1);
}

void init(HWND d) {
    SendDlgItemMessage(d, kCount, kSpinSetRange, static_cast<WPARAM>(kUnitNone), MAKELPARAM(1, kLabelMaxCount));
    SendDlgItemMessage(d, kSheets, kSpinSetRange, static_cast<WPARAM>(kUnitNone), MAKELPARAM(1, kLabelMaxCount));
    // Labels are counted from 1 on the screen, as on the paper.
    SendDlgItemMessage(d, kFirst, kSpinSetRange, static_cast<WPARAM>(kUnitNone),
                       MAKELPARAM(1, perSheet()));
    // The ranges are set before the values, and the flag keeps these first values from being
    // handled as edits.
    g_dlg->filling = true;
    dlg::setSpin(d, kCount, g_dlg->count);
    dlg::setSpin(d, kFirst, g_dlg->first + 1);
    g_dlg->filling = false;
    showSheets(d);
    dlg::check(d, kCrop, g_dlg->params->cropMarks != 0);
    Label_SetPrinterTitle(d);
    std::string company, name;
    Label_DocumentPaper(g_dlg->doc, &company, &name);
    SetDlgItemText(d, kPaperName, (company + " - " + name).c_str());
}

LRESULT dialogProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG:
            init(d);
            return 1;
        case WM_DESTROY:
            Label_ForgetTitle(d);
            return 0;
        case kDlgContextHelpKey:
            return Dlg_AnswerContextHelp(w, l, "JWDW_CHELP_LABELPRT");
        case WM_COMMAND: {
            const int id = LOWORD(static_cast<std::uint64_t>(w));
            if (g_dlg->filling) return 0;
            switch (id) {
                case kCount:
                    g_dlg->count = std::clamp(dlg::spinValue(d, kCount), 1, kLabelMaxCount);
                    showSheets(d);
                    return 1;
                case kFirst:
                    // A later start can push the last labels onto another sheet, so the sheets are
                    // worked out again while the count stays.
                    g_dlg->first = shownFirst(d);
                    showSheets(d);
                    return 1;
                case kSheets: {
                    const std::int32_t sheets = std::clamp(dlg::spinValue(d, kSheets), 1, kLabelMaxCount);
                    // Asking for sheets means filling them to the last cell, less the cells
                    // skipped on the first one.
                    g_dlg->count = std::clamp(Label_CountForSheets(sheets, g_dlg->first, perSheet()),
                                              1, kLabelMaxCount);
                    g_dlg->filling = true;
                    dlg::setSpin(d, kCount, g_dlg->count);
                    g_dlg->filling = false;
                    return 1;
                }
                case kPrinterSetup:
                    Cmd_Execute(kActPrinterSetup, 15, nullptr, 0);
                    // The printer may have changed in the set-up, so the title is set again.
                    Label_SetPrinterTitle(d);
                    return 1;
                case IDOK:
                    // The fields are read once more rather than taken from the state, and clamped
                    // again, since typed text need not respect the spin range.
                    g_dlg->params->count = std::clamp(dlg::spinValue(d, kCount), 1, kLabelMaxCount);
                    g_dlg->params->first = shownFirst(d);
                    g_dlg->params->cropMarks = dlg::checked(d, kCrop) ? 1 : 0;
                    L20_EndDialog(d, 1);
                    return 1;
                default:
                    return Dlg_EndOrHelp(d, id, "LABEL_PRT_HELP", 0);
            }
        }
        default:
            return 0;
    }
}

}  // namespace

LabelPrintParams& Label_PrintParams() {
    return g_params;
}

// Skipped cells use up room as well: starting at 0-based cell 6 with 10 labels, the last one lies
// in cell 15, and 15 / 8 + 1 gives 2 sheets of 8.
std::int32_t Label_SheetsFor(std::int32_t count, std::int32_t first, std::int32_t perSheet) {
    perSheet = std::max(perSheet, 1);
    return (first + std::max(count, 1) - 1) / perSheet + 1;
}

// The counterpart of Label_SheetsFor: 2 sheets of 8 from cell 3 give 13 labels, which again need 2
// sheets. Callers clamp the result to the allowed count.
std::int32_t Label_CountForSheets(std::int32_t sheets, std::int32_t first, std::int32_t perSheet) {
    return std::max(perSheet, 1) * std::max(sheets, 1) - first;
}

// The layout must not be null here, although Label_GetCurrentLayout accepts that, because the grid
// is read from it.
bool Label_PrintDefaults(Document* doc, LabelDocLayout* layout) {
    if (!Label_GetCurrentLayout(doc, layout)) return false;
    const std::int32_t labels = layout->rows * layout->columns;
    // Only a different number of labels per sheet resets the count, to one full sheet; otherwise
    // the last count stays.
    if (labels != g_params.perSheet) {
        g_params.perSheet = labels;
        g_params.count = labels;
    }
    g_params.first = std::clamp(g_params.first, 0, std::max(labels - 1, 0));
    return true;
}

int Label_PrintDialog(const Document* doc, LabelPrintParams* params) {
    if (!params) return 0;
    DialogState state;
    state.doc = doc;
    state.params = params;
    state.count = std::clamp(params->count, 1, kLabelMaxCount);
    state.first = std::clamp(params->first, 0, std::max(params->perSheet - 1, 0));
    // The previous pointer is put back afterwards, so a dialog opened while another is running
    // does not take away the outer one's state.
    DialogState* outer = g_dlg;
    g_dlg = &state;
    const int answer =
        Dlg_RunModal(kTemplate, nullptr, &dialogProc, params);
    g_dlg = outer;
    return answer == 1 ? 1 : 0;
}

// Sets everything that shapes a label job but leaves outputKind to the caller. The page range is
// left wide open, as the number of labels is given by the layout's count.
void Label_SetRecordForLabels(PrintSettingsRec* rec, const LabelDocLayout& layout,
                              std::int32_t cropMarks) {
    rec->sheetWidth = layout.landscape ? layout.paperHeight : layout.paperWidth;
    rec->sheetHeight = layout.landscape ? layout.paperWidth : layout.paperHeight;
    rec->landscape = layout.landscape ? 1 : 0;
    rec->options = kOptMergePages;
    rec->rangeKind = 0;
    rec->rangeFrom = 1;
    rec->rangeTo = kLabelMaxCount;
    rec->copies = 1;
    rec->collate = 0;
    rec->scaleAcross = rec->scaleDown = 100;
    rec->pageFilter = 0;
    rec->objectBits = 7;
    rec->firstPageNumber = 1;
    rec->imageOptions = 0;
    rec->keepFieldMarks = 0;
    rec->pauseEvery = 0;
    rec->cropMarks = cropMarks ? 1 : 0;
    rec->autoOrientation = 0;
}

int Label_PrintDocument(Document& doc, int mode, PrintSettingsRec* rec,
                        const LabelDocLayout& layout) {
    if (!rec) return 0;
    // Whatever the saved defaults say, a label job is one copy at 100 %,
    // the labels of the paper as cells of the sheet.
    PrintSettingsRec job = *rec;
    const LabelPrintParams& p = g_params;
    Label_SetRecordForLabels(&job, layout, p.cropMarks);
    job.outputKind = rec->outputKind;
    LabelLayout grid;
    grid.columns = layout.columns;
    grid.rows = layout.rows;
    grid.originAcross = layout.left;
    grid.originDown = layout.top;
    grid.gapAcross = layout.gapAcross;
    grid.gapDown = layout.gapDown;
    grid.count = std::clamp(p.count, 1, kLabelMaxCount);
    grid.firstCell = std::clamp(p.first, 0, std::max(layout.rows * layout.columns - 1, 0));
    // The layout applies to this one job. It points to a local and has to be withdrawn after
    // printing whatever the result, so no early return may come between the two calls.
    Print_UseLabelLayout(&grid);
    const int done = Print_ToDevice(doc, mode, &job);
    Print_UseLabelLayout(nullptr);
    return done;
}
