/*
 * Lets the user edit a GridRecord: the snap mode, two grid spacings, two snapping distances and
 * whether the grid shows. The dialog procedure fills the controls from the record, keeps the
 * distance fields enabled only in the middle mode, and writes the record back on OK alone. The
 * drawing code gets to it through a GridDialog object that Dlg_InstallGridDialog registers.
 */
#include "dialogs/grid_dialog.h"

#include <algorithm>

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

using dlg::spinValue;

constexpr int kGridTemplate = RES_DIALOG(654);
constexpr int kFirstModeRadio = 1002;  // 1002-1004: off, near, always
constexpr int kSpacingX = 1008, kSpacingY = 1009;
constexpr int kNearX = 1013, kNearY = 1014;
constexpr int kNearFirst = 1011, kNearLast = 1014;  // labels and spins of mode 1
constexpr int kShow = 1015;
constexpr int kLeastSpacing = 71, kMostLength = 1800;

// Lengths shown in millimetres, kept in internal units.
void setupLength(HWND d, int id, int low, int value) {
    // The value is set after the range and clamped to it first: a stored spacing of 50 appears as
    // 71, one of 2000 as 1800.
    SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, kSpinModeLength);
    SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kUnitMm),
                       MAKELPARAM(low, kMostLength));
    SendDlgItemMessage(d, id, kSpinSetValue, static_cast<WPARAM>(std::clamp(value, low, kMostLength)),
                       0);
}

void enableNear(HWND d, bool on) {
    // Ids 1011 to 1014 cover both labels and both spins, so they are greyed together.
    for (int id = kNearFirst; id <= kNearLast; ++id)
        EnableWindow(GetDlgItem(d, id), on ? TRUE : FALSE);
}

LRESULT gridProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    // Static because only WM_INITDIALOG brings the record in l; the later OK command needs it
    // again. It is the caller's own record, not a copy, so nothing may be written to it before OK.
    static GridRecord* rec = nullptr;
    if (m == WM_INITDIALOG) {
        rec = reinterpret_cast<GridRecord*>(l);
        setupLength(d, kSpacingX, kLeastSpacing, rec->spacingX);
        setupLength(d, kSpacingY, kLeastSpacing, rec->spacingY);
        setupLength(d, kNearX, 0, rec->nearX);
        setupLength(d, kNearY, 0, rec->nearY);
        CheckDlgButton(d, kShow, rec->show ? 1 : 0);
        // Clamped because the mode is added to the first radio's id: mode 1 checks 1003, and a
        // stored 7 is treated as 2 instead of addressing control 1009.
        const int mode = std::clamp(rec->mode, 0, 2);
        CheckDlgButton(d, kFirstModeRadio + mode, 1);
        enableNear(d, mode == 1);
        SetFocus(GetDlgItem(d, kFirstModeRadio + mode));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id >= kFirstModeRadio && id <= kFirstModeRadio + 2) {
        enableNear(d, id == kFirstModeRadio + 1);
        return 1;
    }
    if (id == IDOK) {
        // The radio's offset is the mode. If none is checked, the record keeps its previous mode.
        for (int mode = 0; mode < 3; ++mode)
            if (IsDlgButtonChecked(d, kFirstModeRadio + mode) == 1) {
                rec->mode = mode;
                break;
            }
        // The lower bounds of the spins are applied again here, so the record never gets a spacing
        // under 71 or a negative distance.
        rec->spacingX = std::max(spinValue(d, kSpacingX), kLeastSpacing);
        rec->spacingY = std::max(spinValue(d, kSpacingY), kLeastSpacing);
        rec->nearX = std::max(spinValue(d, kNearX), 0);
        rec->nearY = std::max(spinValue(d, kNearY), 0);
        rec->show = IsDlgButtonChecked(d, kShow) == 1 ? 1 : 0;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "grid_setup_help", 0);
}

}  // namespace

int DlgGridSetup_Run(GridRecord* record) {
    if (!record) return 0;
    const int result = Dlg_RunModal(kGridTemplate, nullptr, &gridProc, record);
    return result == 1 ? 1 : 0;
}

namespace {

class GridDialogForDrawing final : public GridDialog {
  public:
    int setUp(GridRecord* record) override { return DlgGridSetup_Run(record); }
};
// Lives at namespace scope so that the pointer installed below stays valid after the installer
// returns.
GridDialogForDrawing g_gridDialogForDrawing;

}  // namespace

void Dlg_InstallGridDialog() {
    g_gridDialog.install(&g_gridDialogForDrawing);
}
