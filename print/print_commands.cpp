#include "print/print_commands.h"

#include <cstring>
#include <memory>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/actions/file_params.h"
#include "files/actions/interop_link.h"
#include "files/native/native_state.h"
#include "files/open_dispatch.h"
#include "layout/edit/error_table.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/marks/click_here.h"
#include "model/page_geometry.h"
#include "model/view_link.h"
#include "objects/drawing/drawing_tools.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "print/labels/easy_labels.h"
#include "print/labels/label_dialogs.h"
#include "print/labels/label_print.h"
#include "print/linked_chain.h"
#include "print/manuscript/manuscript_print.h"
#include "print/manuscript/manuscript_view.h"
#include "print/manuscript/title_block.h"
#include "print/page_images.h"
#include "print/preview/preview.h"
#include "print/print_dialogs.h"
#include "print/print_job.h"

namespace {

constexpr int kPrintTitle = RES_TEXT(5781);

bool g_automationPrint = false;
std::unique_ptr<MultiPrintRecord> g_multiList;

PrintSettingsRec* record() {
    return static_cast<PrintSettingsRec*>(Cmd_GetParam());
}

// An automation client's print, preview or printer set-up is posted with
// this extra value; the client hears when it has run.
constexpr std::int32_t kAutomationExtra = 1;

void tellClientWhenItAsked() {
    if (Cmd_GetExtra() == kAutomationExtra) g_automationClient->printDone();
}

// Action 93.
void actPrint() {
    PrintSettingsRec* rec = record();
    const int flags = Cmd_GetFlags();
    if (!rec) {
        Cmd_SetResult(0);
        return;
    }
    // The document the action prints; null when none is open.
    Document* const doc = g_curDoc;
    if (flags & kPhaseDefaults) Print_LoadSettings(doc, rec);
    if ((flags & kPhaseDialog) && Preview_IsOpen()) {
        // Print asked for in the preview is the preview's Print button.
        Preview_Print();
        return;
    }
    // A label document asks for its labels instead of pages.
    LabelDocLayout labels;
    const bool labelDoc = !Print_ManuscriptMode() && (flags & kPhaseDefaults)
                              ? Label_PrintDefaults(doc, &labels)
                              : Label_GetCurrentLayout(doc, &labels) == 1;
    if (flags & kPhaseDialog) {
        const std::string title = L20_LoadResString(L20_CurrentResModule(), kPrintTitle);
        int answer = 0;
        if (labelDoc && !Print_ManuscriptMode()) {
            answer = Label_PrintDialog(doc, &Label_PrintParams());
            if (answer) {
                // The printer the dialog's set-up chose.
                Print_LoadSettings(doc, rec);
                Label_SetRecordForLabels(rec, labels, Label_PrintParams().cropMarks);
                rec->outputKind = kOutPrinter;
            }
        } else {
            answer = Dlg20_PrintDialog(doc, rec, title, g_automationPrint ? 0x7D : 0x7F);
        }
        // The client's print hides the printer choice of this dialog only.
        g_automationPrint = false;
        Cmd_SetResult(answer);
        Print_SaveSettings(doc, rec);
        if (answer == 0) {
            // A client waiting for its print hears of the cancel too.
            tellClientWhenItAsked();
            return;
        }
    }
    if (!(flags & kPhasePerform)) return;
    if (!Doc_RequireCurrent()) {
        Cmd_SetResult(0);
        return;
    }
    // The dialog's work may have made another document current.
    Document& printed = *g_curDoc;
    // All pages follow the chain of linked documents: a broken chain is
    // reported before anything is printed.
    if (rec->rangeKind == kRangeAll &&
        !Merge_CheckDocFileName(printed, Info_ContinuationName(printed.info.pageSetup), false)) {
        Cmd_SetResult(0);
        tellClientWhenItAsked();
        return;
    }
    int done = 0;
    switch (rec->outputKind) {
        case kOutPreview:
            Cmd_Post(Print_ManuscriptMode() ? kActManuscriptView : kActPrintPreview, kRunWithDialog,
                     nullptr, 0);
            done = 1;
            break;
        case kOutImages:
            View_DoFlushRedraw(Interruptible::kNo);
            done = Print_Run(printed, kModeImages, rec);
            break;
        case kOutFax:
            View_DoFlushRedraw(Interruptible::kNo);
            done = Print_Run(printed, kModeFax, rec);
            break;
        default:
            View_DoFlushRedraw(Interruptible::kNo);
            done = Print_Run(printed, kModePrinter, rec);
            break;
    }
    Cmd_SetResult(done);
    tellClientWhenItAsked();
}

// Action 92: the print preview.
void actPreview() {
    Print_ManuscriptMode() = false;
    Document* const doc = g_curDoc;
    PrintSettingsRec rec;
    Print_LoadSettings(doc, &rec);
    Print_SaveSettings(doc, &rec);
    Cmd_SetResult(doc ? Print_Run(*doc, kModePreview, &rec) : 0);
    if (Cmd_GetFlags() & kPhasePerform) tellClientWhenItAsked();
}

// Action 251: the printer and its paper.
void actPrinterSetup() {
    PrintSettingsRec* rec = record();
    const int flags = Cmd_GetFlags();
    if (!rec) return;
    Document* const doc = g_curDoc;
    if (flags & kPhaseDefaults) Print_LoadSettings(doc, rec);
    if (flags & kPhaseDialog) {
        const int answer = Dlg20_PrinterSetup(rec);
        Cmd_SetResult(answer);
        if (!answer) return;
    }
    if (flags & kPhasePerform) {
        Print_SaveSettings(doc, rec);
        Cmd_SetResult(1);
        if (Preview_IsOpen()) Preview_Refresh();
        tellClientWhenItAsked();
    }
}

// Action 277: the list lives as long as the program.
void actMultiDocPrint() {
    // The files print in documents of their own for their turn; the
    // current document stays current throughout.
    Document* const doc = g_curDoc;
    if (!g_multiList) {
        g_multiList = std::make_unique<MultiPrintRecord>();
        std::memset(g_multiList.get(), 0, sizeof(MultiPrintRecord));
    }
    // Files the open dialog handed over join the list.
    if (const auto* given = static_cast<const MultiPrintRecord*>(Cmd_GetParam())) {
        for (int i = 0; i < given->count && i < kMultiPrintEntries; ++i) {
            if (g_multiList->count >= kMultiPrintEntries) break;
            g_multiList->entries[g_multiList->count++] = given->entries[i];
        }
    }
    Cmd_SetResult(Print_MultiDocRounds(doc, g_multiList.get(), [doc](MultiPrintRecord* list) {
        return DlgMultiPrint_Run(doc, list);
    }));
}

// Action 511: the manuscript-paper view, as the preview of manuscript mode.
void actManuscriptView() {
    if (!Doc_RequireCurrent()) {
        Cmd_SetResult(0);
        return;
    }
    Document& doc = *g_curDoc;
    const std::int32_t saved = doc.info.saved;
    Print_ManuscriptMode() = true;
    PrintSettingsRec rec;
    Print_LoadSettings(&doc, &rec);
    Print_SaveSettings(&doc, &rec);
    const int result = Print_Run(doc, kModePreview, &rec);
    Print_ManuscriptMode() = false;
    doc.info.saved = saved;
    Doc_UpdatePageGeom();
    Cmd_SetResult(result);
}

// Action 512: the print action in manuscript mode.
void actManuscriptPrint() {
    Print_ManuscriptMode() = true;
    const int result = Cmd_Execute(kActPrint, 15, nullptr, 0);
    Print_ManuscriptMode() = false;
    Cmd_SetResult(result);
}

// Action 604 comes with the fax program.
void actFax() {
    Cmd_SetResult(g_curDoc ? Print_Cmd(*g_curDoc, kModeFax) : 0);
}

}  // namespace

void Print_Install() {
    Cmd_InstallHandler(kActPrint, &actPrint, sizeof(PrintSettingsRec));
    Cmd_InstallHandler(kActPrintPreview, &actPreview, sizeof(PrintSettingsRec));
    Cmd_InstallHandler(kActPrinterSetup, &actPrinterSetup, sizeof(PrintSettingsRec));
    Cmd_InstallHandler(act::MultiDocPrint, &actMultiDocPrint, sizeof(MultiPrintRecord));
    Cmd_InstallHandler(kActManuscriptView, &actManuscriptView, sizeof(PrintSettingsRec));
    Cmd_InstallHandler(kActManuscriptPrint, &actManuscriptPrint, sizeof(PrintSettingsRec));
    Cmd_InstallHandler(kActFax, &actFax);
    Wgj_InstallTitleActions();
    Label_InstallActions();
    Label_InstallEasyAction();
}

void Print_FreeMultiDocList() {
    g_multiList.reset();
}

void Print_SetAutomationFlag() {
    g_automationPrint = true;
}

int Print_Cmd(Document& doc, PrintMode mode) {
    PrintSettingsRec rec;
    Cmd_Execute(kActPrint, kPhaseDefaults, &rec, 0);
    return Print_Run(doc, mode, &rec);
}

int Print_Run(Document& doc, PrintMode mode, PrintSettingsRec* rec) {
    if (!rec) return 0;
    PrintSettingsRec* previous = Print_StateSettings();
    Print_SetStateSettings(rec);
    int result = 0;
    {
        const OutputGridOff gridOff;
        if (mode == kModePreview && Print_ManuscriptMode()) {
            result = Wgj_ViewRun(doc);
            if (result == kWgjViewPrint) Cmd_Post(kActManuscriptPrint, 15, nullptr, 0);
        } else if (mode == kModePreview) {
            // Print chosen in the preview prints through the print action.
            if (Preview_Run(doc) == kPreviewPrint) Cmd_Post(kActPrint, kRunWithDialog, nullptr, 0);
            result = 1;
        } else if (Print_ManuscriptMode()) {
            result = Wgj_PrintSheets(doc, mode, rec);
        } else if (LabelDocLayout labels;
                   mode == kModePrinter && Label_GetCurrentLayout(&doc, &labels)) {
            result = Label_PrintDocument(doc, mode, rec, labels);
        } else {
            result = Print_ToDevice(doc, mode, rec);
        }
    }
    Print_SetStateSettings(previous);
    return result;
}

int Print_MultiDocRounds(Document* doc, MultiPrintRecord* list,
                         const std::function<int(MultiPrintRecord*)>& ask) {
    for (;;) {
        if (!ask(list)) return 0;
        L20_SetError(0);
        Print_FileList(doc, list);
        if (L20_GetError() == 0) return 1;
        // The list comes back for the files left: first the user hears why.
        View_ShowPendingErrors();
    }
}

void Print_FileList(Document* doc, MultiPrintRecord* list) {
    if (!list) return;
    PrintSettingsRec settings;
    Print_LoadSettings(doc, &settings);
    const std::int32_t copies = Print_StateCopiesPerPage();
    const std::int32_t range = settings.rangeKind;
    settings.rangeKind = kRangeAll;
    Print_SaveSettings(doc, &settings);
    Print_StateCopiesPerPage() = 1;
    // Each file is read into a document of its own for its turn; the
    // documents open in windows stay as they are.
    for (int i = 0; i < list->count && i < kMultiPrintEntries && L20_GetError() == 0; ++i) {
        MultiPrintEntry& entry = list->entries[i];
        if (entry.skip) continue;
        if (!Doc_PushTemp()) break;
        Document& file = *Doc_TempTop();
        const bool opened = DocFile_Open(Print_Text(entry.path), "", nullptr, kLoadOpen) != 0;
        if (opened) {
            L20_SetError(0);
            Layout_Paginate(-1, Interruptible::kNo);
            Print_Cmd(file, kModePrinter);
            if (L20_GetError() == 0) entry.skip = 1;
        }
        Doc_PopTemp();
        if (!opened) break;
    }
    ErrorScope scope;
    PrintSettingsRec restore;
    Print_LoadSettings(doc, &restore);
    restore.rangeKind = range;
    Print_SaveSettings(doc, &restore);
    Print_StateCopiesPerPage() = copies;
}
