// The zoom dialog (544): the whole page, the page's width, a preset ratio
// or one typed, which is remembered in "Current Config".
#include <algorithm>

#include "dialogs/dialog_conventions.h"
#include "dialogs/page_dialogs.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"

namespace {

using namespace dlg;

// Edits a working copy of the caller's zoom record, g_work. Opening the dialog copies the record
// in and sets the controls from it, and each button then changes only the copy. OK writes the copy
// back through the pointer kept in the window's user data, so leaving any other way keeps the
// caller's record as it was. The copy is shared by the whole file, so two zoom dialogs cannot be
// open at once.
constexpr int kTemplate = RES_DIALOG(544);
constexpr const char* kConfigSection = "Current Config";
constexpr int kWholePage = 1000, kPageWidth = 1001, kTyped = 1009, kRatioSpin = 1012;
// The preset buttons have consecutive ids in the order of kPresetRatios: 1005 is index 3, so 100
// percent. The seven end at 1008, just below kTyped.
constexpr int kFirstPreset = 1002;
constexpr std::int32_t kPresetRatios[] = {70, 80, 90, 100, 150, 200, 250};
constexpr int kPresets = 7;
constexpr std::int32_t kLeast = 10, kMost = 250;

ZoomRec g_work;

void typedOn(HWND d, bool on) {
    enable(d, kRatioSpin, on);
    if (!on) return;
    SendDlgItemMessage(d, kRatioSpin, kEditSetSel, 0, -1);
    SetFocus(GetDlgItem(d, kRatioSpin));
}

void init(HWND d) {
    SendDlgItemMessage(d, kRatioSpin, kSpinSetDisplayMode, 0, kSpinModePercent);
    SendDlgItemMessage(d, kRatioSpin, kSpinSetRange, static_cast<WPARAM>(kUnitPercent),
                       MAKELPARAM(kLeast, kMost));
    enable(d, kRatioSpin, false);
    const int kept = L20_GetIniInt(kConfigSection, kZoomUserTypeKey, 0, kDlgConfigFile);
    // A kept value of 0 means no ratio has been remembered yet, so the record's own percent is
    // shown.
    setSpin(d, kRatioSpin, kept != 0 ? kept : g_work.percent);
    if (Toolbar_GetInvokeMode() != 0) {
        // Opened from the zoom combo's "other" item: a ratio is to be typed.
        Toolbar_SetInvokeMode(0);
        // Overrides the record's mode, so the switch below enables the ratio field and puts the
        // focus in it.
        g_work.mode = kZoomRatio;
    }
    switch (g_work.mode) {
        case kZoomFitWidth:
            check(d, kPageWidth, true);
            break;
        case kZoomFitPage:
            check(d, kWholePage, true);
            break;
        case kZoomRatio:
            check(d, kTyped, true);
            typedOn(d, true);
            break;
        default:
            // A ratio that is no preset checks none.
            for (int i = 0; i < kPresets; ++i)
                if (kPresetRatios[i] == g_work.percent) check(d, kFirstPreset + i, true);
            break;
    }
}

LRESULT proc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        if (auto* rec = reinterpret_cast<ZoomRec*>(l)) g_work = *rec;
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        init(d);
        // The focus may already have been set by typedOn; 0 keeps Windows from moving it to the
        // default control.
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kWholePage) {
        g_work.mode = kZoomFitPage;
        typedOn(d, false);
        return 1;
    }
    if (id == kPageWidth) {
        g_work.mode = kZoomFitWidth;
        g_work.percent = 100;
        typedOn(d, false);
        return 1;
    }
    if (id >= kFirstPreset && id < kFirstPreset + kPresets) {
        g_work.mode = kZoomPreset;
        g_work.percent = kPresetRatios[id - kFirstPreset];
        typedOn(d, false);
        return 1;
    }
    if (id == kTyped) {
        g_work.mode = kZoomRatio;
        typedOn(d, true);
        return 1;
    }
    if (id == IDOK) {
        // The whole page needs no ratio, so percent and extra go back as they were.
        if (g_work.mode != kZoomFitPage) {
            g_work.extra[0] = g_work.extra[1] = 1;
            if (g_work.mode == kZoomRatio) {
                // A typed 400 becomes 250 and a 5 becomes 10. Only a typed ratio is remembered;
                // choosing a preset leaves the kept one alone.
                g_work.percent = std::clamp(spinValue(d, kRatioSpin), kLeast, kMost);
                L20_WriteIniInt(kConfigSection, kZoomUserTypeKey, g_work.percent, kDlgConfigFile);
            }
        }
        if (auto* rec = reinterpret_cast<ZoomRec*>(GetWindowLongPtr(d, GWLP_USERDATA)))
            *rec = g_work;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "DISP_ZOOM_HELP", 0);
}

}  // namespace

int DlgZoom_Run(ZoomRec* record) {
    if (!record) return 0;
    return Dlg_RunModal(kTemplate, nullptr, &proc, record) == 1 ? 1 : 0;
}
