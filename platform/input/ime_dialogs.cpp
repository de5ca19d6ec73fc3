// The input library's own dialogs: the chooser of an input mode or a
// keyboard layout, and the keyboard pad.
#include <array>

#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"

namespace {

constexpr int kChooserTemplate = RES_DIALOG(40100);
constexpr int kPadTemplate = RES_DIALOG(40101);
constexpr int kInputMethodCaption = RES_TEXT(40020);
constexpr int kKeyboardLayoutCaption = RES_TEXT(40021);
constexpr int kListId = 100;
constexpr int kTextId = 100;
constexpr int kPadUnits = 260;

// The modes offered, in the order the chooser lists them.
constexpr std::array<int, 5> kOfferedModes = {kImeModeKorean2, kImeModeKorean3, kImeModeKorean390,
                                              kImeModeEnglish, kImeModeSystem};

// A command of the dialog: an answer ends it with 1 once `take` has read
// it (false keeps the dialog open), Cancel ends it with 0.
template <class Take>
LRESULT endOnAnswer(HWND dialog, int id, bool answered, Take take) {
    if (answered) {
        if (take()) L20_EndDialog(dialog, 1);
    } else if (id == IDCANCEL) {
        L20_EndDialog(dialog, 0);
    }
    return 1;
}

struct ChooserRecord {
    int mode;
    ImeChoice choice;
};

LRESULT chooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* rec = reinterpret_cast<ChooserRecord*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    switch (message) {
        case WM_INITDIALOG: {
            rec = reinterpret_cast<ChooserRecord*>(lParam);
            SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
            const int caption = rec->choice == ImeChoice::kInputMethod ? kInputMethodCaption
                                                                       : kKeyboardLayoutCaption;
            SetWindowText(dialog, L20_LoadResString(L20_CurrentResModule(), caption).c_str());
            for (std::size_t i = 0; i < kOfferedModes.size(); ++i) {
                const std::string name = L20_ImeModeName(kOfferedModes[i]);
                SendDlgItemMessage(dialog, kListId, kListAddText, 0,
                                   reinterpret_cast<LPARAM>(name.c_str()));
                if (kOfferedModes[i] == rec->mode)
                    SendDlgItemMessage(dialog, kListId, kListSetSel, i, 0);
            }
            return 1;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const bool chosen = id == IDOK || (id == kListId && HIWORD(wParam) == LBN_DBLCLK);
            return endOnAnswer(dialog, id, chosen, [&] {
                const auto sel = SendDlgItemMessage(dialog, kListId, kListGetSel, 0, 0);
                if (sel < 0 || sel >= static_cast<LRESULT>(kOfferedModes.size())) return false;
                rec->mode = kOfferedModes[static_cast<std::size_t>(sel)];
                return true;
            });
        }
        default:
            return 0;
    }
}

LRESULT padProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
            SendDlgItemMessage(dialog, kTextId, kEditLimitText, kPadUnits - 1, 0);
            return 1;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            return endOnAnswer(dialog, id, id == IDOK, [&] {
                auto* text = reinterpret_cast<HString*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
                HChar units[kPadUnits] = {};
                L20_GetCtlHText(GetDlgItem(dialog, kTextId), units, kPadUnits);
                *text = units;
                return true;
            });
        }
        default:
            return 0;
    }
}

}  // namespace

int L20_ImeChooseMode(HWND owner, int current, ImeChoice choice) {
    ChooserRecord rec{current, choice};
    const int answer = L20_DialogBoxParam(L20_CurrentResModule(), kChooserTemplate, owner,
                                          &chooserProc, reinterpret_cast<LPARAM>(&rec));
    return answer == 1 ? rec.mode : 0;
}

int L20_ImeKeyboardPad(HWND owner, HString* text) {
    if (!text) return 0;
    HString typed;
    const int answer = L20_DialogBoxParam(L20_CurrentResModule(), kPadTemplate, owner, &padProc,
                                          reinterpret_cast<LPARAM>(&typed));
    if (answer != 1) return 0;
    *text = std::move(typed);
    return 1;
}
