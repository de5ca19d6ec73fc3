// The statistics dialog (template 538): the four counters, the pages, the
// manuscript sheets ("sheets.lines" while lines remain) and the objects.
// It edits nothing; OK and Cancel only close it.
#include "dialogs/statistics_dialog.h"

#include <string>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "platform/resources/res_ids.h"

namespace {

constexpr int kTemplate = RES_DIALOG(538);
constexpr int kCharacters = 1009, kWords = 1010, kLines = 1011, kParagraphs = 1012;
constexpr int kPages = 1013, kSheets = 1014, kObjects = 1015;
constexpr int kActStatistics = 90;

void show(HWND d, int id, std::int32_t value) {
    SetDlgItemText(d, id, std::to_string(value).c_str());
}

LRESULT proc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        // The record arrives as the creation parameter that DlgDocStat_Run passes to Dlg_RunModal.
        // It is read here once and not kept.
        const auto* rec = reinterpret_cast<const DocStatRecord*>(l);
        show(d, kCharacters, rec->characters);
        show(d, kWords, rec->words);
        show(d, kLines, rec->lines);
        show(d, kParagraphs, rec->paragraphs);
        show(d, kPages, rec->pages);
        std::string sheets = std::to_string(rec->sheets);
        // The part after the point is a count of lines, not a decimal fraction: 12 sheets and 3
        // lines give "12.3", 12 sheets and 10 lines give "12.10", and no lines left over give
        // "12".
        if (rec->sheetLines != 0) sheets += "." + std::to_string(rec->sheetLines);
        SetDlgItemText(d, kSheets, sheets.c_str());
        show(d, kObjects, rec->objects);
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "DOQ_SIZE_H", 0);
}

void actStatistics() {
    // The result starts as 0, so both early returns report a refusal; 1 is set at the end,
    // whichever button closed the dialog.
    Cmd_SetResult(0);
    if (!g_curDoc) return;
    DocStatRecord local;
    // A caller's record receives the counts. Without one, the local record serves both phases,
    // which works because it outlives the dialog call below.
    auto* rec = static_cast<DocStatRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    if ((flags & kPhaseDefaults) && !DocStat_CountManuscriptSheets(rec)) return;
    if (flags & kPhaseDialog) DlgDocStat_Run(rec);
    // Nothing to perform: the statistics are only shown.
    Cmd_SetResult(1);
}

}  // namespace

// Cancel and a dialog that could not open both give 0.
int DlgDocStat_Run(DocStatRecord* rec) {
    return Dlg_RunModal(kTemplate, nullptr, &proc, rec) == 1 ? 1 : 0;
}

void Dlg_InstallStatistics() {
    Cmd_InstallHandler(kActStatistics, &actStatistics, sizeof(DocStatRecord));
}
