/*
 * Runs a modal dialog that fills an ArrangeRecord with one vertical choice, one horizontal choice
 * and two spacing bits. DlgDrawArray_Run clears the caller's record and keeps its pointer in
 * g_arrange, the dialog procedure writes a click on a choice straight into that record, and an
 * ending other than OK clears it again. The arrange command gets here through the object that
 * Dlg_InstallArrangeDialog hands to g_arrangeDialog.
 */
#include "dialogs/arrange_dialog.h"

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/window.h"

namespace {

constexpr int kArrangeTemplate = RES_DIALOG(689);
constexpr int kSpacingLabel = 1002;
// The procedure sends every id from kTop to kSpaceAcrossBox to setFromButton, so no other control
// may get an id within that range.
constexpr int kTop = 1003, kMiddle = 1004, kBottom = 1005, kNoVertical = 1006;
constexpr int kLeft = 1007, kCentre = 1008, kRight = 1009, kNoHorizontal = 1010;
constexpr int kSpaceDownBox = 1011, kSpaceAcrossBox = 1012;
constexpr std::int32_t kSpaceDownBit = 0x80, kSpaceAcrossBit = 0x40;

constexpr DlgTooltip kTooltips[] = {
    {kTop, RES_TEXT(9671)},          {kMiddle, RES_TEXT(9672)},
    {kBottom, RES_TEXT(9673)},       {kLeft, RES_TEXT(9674)},
    {kCentre, RES_TEXT(9675)},       {kRight, RES_TEXT(9676)},
    {kNoVertical, RES_TEXT(9677)},   {kNoHorizontal, RES_TEXT(9677)},
    {kSpaceDownBox, RES_TEXT(9678)}, {kSpaceAcrossBox, RES_TEXT(9679)},
};

struct ArrangeState {
    ArrangeRecord* rec = nullptr;
    int selected = 0;
};
ArrangeState g_arrange;

// The buttons set the record as they are clicked.
void setFromButton(ArrangeRecord& r, int id, bool checkedNow) {
    switch (id) {
        case kTop:
            r.vertical = 8;
            break;
        case kMiddle:
            r.vertical = 16;
            break;
        case kBottom:
            r.vertical = 32;
            break;
        case kNoVertical:
            r.vertical = 0;
            break;
        case kLeft:
            r.horizontal = 1;
            break;
        case kCentre:
            r.horizontal = 2;
            break;
        case kRight:
            r.horizontal = 4;
            break;
        case kNoHorizontal:
            r.horizontal = 0;
            break;
        case kSpaceDownBox:
            // Each box changes its own bit and leaves the other alone: with both checked the bits
            // are 0xC0, and clearing this one leaves 0x40.
            r.spacing = checkedNow ? r.spacing | kSpaceDownBit : r.spacing & ~kSpaceDownBit;
            break;
        case kSpaceAcrossBox:
            r.spacing = checkedNow ? r.spacing | kSpaceAcrossBit : r.spacing & ~kSpaceAcrossBit;
            break;
        default:
            break;
    }
}

LRESULT arrangeProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {kTooltips, nullptr, true}))
        return *answer;
    switch (m) {
        case WM_INITDIALOG: {
            // With 2 objects selected the label and both boxes are greyed; from 3 on they can be
            // used.
            const bool spacing = g_arrange.selected > 2;
            for (int id : {kSpacingLabel, kSpaceDownBox, kSpaceAcrossBox})
                EnableWindow(GetDlgItem(d, id), spacing ? TRUE : FALSE);
            // The two "none" buttons match the record as it starts, cleared and with no choice
            // made.
            CheckDlgButton(d, kNoVertical, 1);
            CheckDlgButton(d, kNoHorizontal, 1);
            return 1;
        }
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    if (id >= kTop && id <= kSpaceAcrossBox) {
        // The checked state matters only to the two spacing boxes; for the other buttons the id
        // alone decides the value.
        setFromButton(*g_arrange.rec, id, IsDlgButtonChecked(d, id) == 1);
        return 1;
    }
    if (id == IDOK) {
        L20_EndDialog(d, 1);
        return 1;
    }
    if (id == IDCANCEL) *g_arrange.rec = ArrangeRecord{};
    return Dlg_EndOrHelp(d, id, "ONDRAW_ARRAY_HELP", 0);
}

class ArrangeDialogForDrawing final : public ArrangeDialog {
  public:
    int arrange(ArrangeRecord* record, int selected) override {
        return DlgDrawArray_Run(record, selected);
    }
};
ArrangeDialogForDrawing g_arrangeDialogForDrawing;

}  // namespace

int DlgDrawArray_Run(ArrangeRecord* record, int selected) {
    if (!record) return 0;
    *record = ArrangeRecord{};
    g_arrange = {record, selected};
    const int result = Dlg_RunModal(kArrangeTemplate, nullptr, &arrangeProc, nullptr);
    // The state points at the caller's record, so it is dropped as soon as the modal run ends.
    g_arrange = {};
    if (result == 1) return 1;
    *record = ArrangeRecord{};
    return 0;
}

void Dlg_InstallArrangeDialog() {
    g_arrangeDialog.install(&g_arrangeDialogForDrawing);
}
