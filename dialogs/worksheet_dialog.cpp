/*
 * Asks how much of a worksheet to import and in which code its text is, and hands the import code
 * its two dialogs through one interface object. Dlg_InstallWorksheetDialogs has to run before the
 * imports can reach that object. Both dialogs work on a copy of what the caller passed and copy it
 * back only after OK, so Cancel leaves the caller's data as it was.
 */
#include "dialogs/worksheet_dialog.h"

#include <algorithm>
#include <cstring>

#include "dialogs/dialog_conventions.h"
#include "dialogs/option_dialogs.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/dialogs/dialog_messages.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(515);
constexpr int kFileName = 101;
constexpr int kColumnSpin = 103;
constexpr int kRowSpin = 105;
constexpr int kJohabRadio = 106;
constexpr int kKsRadio = 107;
constexpr int kMaxTake = 30;

// Lets the spin run from 1 to `most` and starts it at `most`, which must be at least 1 and fit in
// 16 bits, as both ends are packed into one LPARAM.
void setUpSpin(HWND d, int id, int most) {
    SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, kSpinModePlain);
    SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kUnitNone),
                       MAKELPARAM(1, static_cast<WORD>(most)));
    setSpin(d, id, most);
}

LRESULT proc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        // Kept for the OK branch, which writes into it. It points at the local copy in
        // DlgWorksheetOpen_Run, which lives until the modal dialog has ended.
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        const auto* range = reinterpret_cast<const WorksheetRange*>(l);
        SetDlgItemText(d, kFileName, range->fileName.c_str());
        check(d, range->codeSet == 1 ? kKsRadio : kJohabRadio, true);
        // The spins show the sheet's whole size, not the range proposed.
        setUpSpin(d, kColumnSpin, std::clamp(range->sheetColumns, 1, kMaxTake));
        // A sheet of 200 rows offers 30, and one of 0 rows still offers 1.
        setUpSpin(d, kRowSpin, std::clamp(range->sheetRows, 1, kMaxTake));
        SetFocus(GetDlgItem(d, kColumnSpin));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        auto* range = reinterpret_cast<WorksheetRange*>(GetWindowLongPtr(d, GWLP_USERDATA));
        range->columns = spinValue(d, kColumnSpin);
        range->rows = spinValue(d, kRowSpin);
        range->codeSet = checked(d, kKsRadio) ? 1 : 0;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "worksheet_open_help", 0);
}

class DialogsForWorksheets final : public WorksheetDialogs {
  public:
    bool worksheetOpen(WorksheetRange* range) override { return DlgWorksheetOpen_Run(range) == 1; }

    bool dbfFields(DbfChoice* choice) override {
        DbfBrowseRecord record;
        record.fileName = choice->fileName;
        record.option = choice->option;
        for (const std::string& name : choice->fieldNames) {
            DbfField f;
            // Copies at most one byte less than the array holds: a longer name is cut, and the
            // last byte stays as DbfField set it.
            std::strncpy(f.name, name.c_str(), sizeof f.name - 1);
            record.fields.push_back(f);
        }
        if (DlgDbfBrowse_Run(&record) != 1) return false;
        choice->selected.clear();
        for (const DbfField& f : record.fields) choice->selected.push_back(f.selected != 0);
        choice->option = record.option;
        return true;
    }
};
// Has static lifetime, so the pointer given to install stays valid while the program runs.
DialogsForWorksheets g_dialogs;

}  // namespace

int DlgWorksheetOpen_Run(WorksheetRange* range) {
    if (!range) return 0;
    WorksheetRange work = *range;
    const int answer = Dlg_RunModal(kTemplate, nullptr, proc, &work);
    if (answer != 1) return 0;
    *range = work;
    return 1;
}

void Dlg_InstallWorksheetDialogs() {
    g_worksheetDialogs.install(&g_dialogs);
}
