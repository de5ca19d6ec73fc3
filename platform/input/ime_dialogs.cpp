// The input library's own dialogs: the chooser of an input mode or a
// keyboard layout, the keyboard pad and the Hanja conversion.
#include <algorithm>
#include <array>
#include <vector>

#include "platform/charcode/convert.h"
#include "platform/input/hanja_table.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"

namespace {

// Three modal dialogs share one pattern: the public function builds a record on its stack, passes
// its address as the init parameter, and the dialog procedure keeps that pointer in GWLP_USERDATA
// for later messages. An accepted choice is written through the pointer before the dialog ends
// with 1, so the function reads its record only after the modal call returns. The Hanja conversion
// first searches the table, and opens its dialog only when some part of the word has candidates.
// List rows are used directly as indexes into the array that filled them.
constexpr int kChooserTemplate = RES_DIALOG(40100);
constexpr int kPadTemplate = RES_DIALOG(40101);
constexpr int kHanjaTemplate = RES_DIALOG(40102);
constexpr int kHanjaWordText = 100;
constexpr int kHanjaList = 101;
constexpr int kHanjaSkipButton = 102;
constexpr int kHanjaOneByOneButton = 103;
constexpr int kInputMethodCaption = RES_TEXT(40020);
constexpr int kKeyboardLayoutCaption = RES_TEXT(40021);
// Control ids are looked up within one dialog, so 100 can name the chooser's list, the pad's text
// field and the Hanja dialog's word without a clash.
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
        // A take that answers false leaves the dialog open, for instance when OK is pressed with
        // no row selected.
        if (take()) L20_EndDialog(dialog, 1);
    } else if (id == IDCANCEL) {
        L20_EndDialog(dialog, 0);
    }
    return 1;
}

// Serves both ways: mode brings in the mode to preselect and carries out the one chosen. It
// changes only on an accepted choice.
struct ChooserRecord {
    int mode;
    ImeChoice choice;
};

LRESULT chooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* rec = reinterpret_cast<ChooserRecord*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    switch (message) {
        case WM_INITDIALOG: {
            // The user data read above is still null at this message, so the record comes from
            // lParam and is stored for the commands that follow.
            rec = reinterpret_cast<ChooserRecord*>(lParam);
            SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
            const int caption = rec->choice == ImeChoice::kInputMethod ? kInputMethodCaption
                                                                       : kKeyboardLayoutCaption;
            SetWindowText(dialog, L20_LoadResString(L20_CurrentResModule(), caption).c_str());
            for (std::size_t i = 0; i < kOfferedModes.size(); ++i) {
                const std::string name = L20_ImeModeName(kOfferedModes[i]);
                SendDlgItemMessage(dialog, kListId, kListAddText, 0,
                                   reinterpret_cast<LPARAM>(name.c_str()));
                // Row i must stand for kOfferedModes[i], because the answer is read back by row; a
                // list that sorted its rows would return the wrong mode. A current mode that is
                // not offered selects nothing here.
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
            // One unit of the buffer is kept for the terminating zero: 259 typed units at most in
            // a buffer of 260.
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

// The conversion dialog's state: the record, the part of the word offered
// (from `from`, `count` units) and its candidates.
struct HanjaDialog {
    // Borrowed from the caller of L20_ImeHanjaConvert and changed in place.
    HanjaConvRecord* rec = nullptr;
    int from = 0;
    int count = 0;
    std::vector<HanjaCandidate> candidates;
};

// The longest part of the record's word that the table knows: an end of
// the word at the caret, a start of a block's run.
bool findPart(HanjaDialog& h) {
    const HanjaConvRecord& r = *h.rec;
    const int length = std::clamp(r.length, 0, kHanjaWordUnits - 1);
    for (int n = length; n >= 1; --n) {
        const int from = r.mode == 1 ? 0 : length - n;
        auto found = L20_HanjaCandidates(HStringView(r.word + from, static_cast<std::size_t>(n)));
        if (found.empty()) continue;
        h.from = from;
        h.count = n;
        h.candidates = std::move(found);
        return true;
    }
    return false;
}

// The record's word with the offered part replaced by candidate `chosen`.
void takeCandidate(HanjaDialog& h, std::size_t chosen) {
    HanjaConvRecord& r = *h.rec;
    // The same clamp as in findPart, so from + count never exceeds length and the tail's size
    // below cannot go negative.
    const int length = std::clamp(r.length, 0, kHanjaWordUnits - 1);
    // The new text is built apart because its head and tail are read from r.word, which is cleared
    // afterwards. With 4 units, from 1 and count 2, it is unit 0, the candidate, then unit 3.
    HString text(r.word, static_cast<std::size_t>(h.from));
    text += h.candidates[chosen].text;
    text.append(r.word + h.from + h.count, static_cast<std::size_t>(length - h.from - h.count));
    // A longer candidate can push the tail past the array; the excess is cut so that a zero always
    // ends the word. r.length keeps its old value.
    text.resize(std::min<std::size_t>(text.size(), kHanjaWordUnits - 1));
    std::fill(std::begin(r.word), std::end(r.word), HChar{0});
    std::copy(text.begin(), text.end(), r.word);
}

LRESULT hanjaProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* h = reinterpret_cast<HanjaDialog*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    switch (message) {
        case WM_INITDIALOG: {
            h = reinterpret_cast<HanjaDialog*>(lParam);
            SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
            const HStringView part(h->rec->word + h->from, static_cast<std::size_t>(h->count));
            SetDlgItemText(dialog, kHanjaWordText, Code_HStrToUtf8(part).c_str());
            for (const HanjaCandidate& c : h->candidates) {
                const std::string item = Code_HStrToUtf8(c.text) + "\t" + c.meaning;
                SendDlgItemMessage(dialog, kHanjaList, kListAddText, 0,
                                   reinterpret_cast<LPARAM>(item.c_str()));
            }
            SendDlgItemMessage(dialog, kHanjaList, kListSetSel, 0, 0);
            // Skipping and one syllable at a time belong to a block's walk.
            const bool walk = h->rec->mode == 1;
            EnableWindow(GetDlgItem(dialog, kHanjaSkipButton), walk);
            EnableWindow(GetDlgItem(dialog, kHanjaOneByOneButton), walk && h->rec->length > 1);
            SetFocus(GetDlgItem(dialog, kHanjaList));
            // By the Win32 dialog convention, 0 keeps the focus just set on the list, where 1
            // would let the default control take it.
            return 0;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            // These buttons need no selected candidate, so they bypass endOnAnswer and leave the
            // word unchanged.
            if (id == kHanjaSkipButton || id == kHanjaOneByOneButton) {
                h->rec->mode = id == kHanjaSkipButton ? kHanjaSkip : kHanjaOneByOne;
                L20_EndDialog(dialog, 1);
                return 1;
            }
            const bool chosen = id == IDOK || (id == kHanjaList && HIWORD(wParam) == LBN_DBLCLK);
            return endOnAnswer(dialog, id, chosen, [&] {
                const auto sel = SendDlgItemMessage(dialog, kHanjaList, kListGetSel, 0, 0);
                if (sel < 0 || sel >= static_cast<LRESULT>(h->candidates.size())) return false;
                takeCandidate(*h, static_cast<std::size_t>(sel));
                h->rec->mode = kHanjaReplace;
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
    // 0 is free to mean no choice, since no offered mode has that value.
    return answer == 1 ? rec.mode : 0;
}

int L20_ImeKeyboardPad(HWND owner, HString* text) {
    if (!text) return 0;
    // The dialog writes into this local string, so the caller's text changes only when the pad is
    // confirmed.
    HString typed;
    const int answer = L20_DialogBoxParam(L20_CurrentResModule(), kPadTemplate, owner, &padProc,
                                          reinterpret_cast<LPARAM>(&typed));
    if (answer != 1) return 0;
    *text = std::move(typed);
    return 1;
}

// Answers -1 without a dialog when no part of the word has candidates, and 0 for a null record or
// a cancelled dialog. 1 covers replacing, skipping and going one by one; the caller tells them
// apart by rec->mode.
int L20_ImeHanjaConvert(HWND owner, HanjaConvRecord* rec) {
    if (!rec) return 0;
    HanjaDialog h;
    h.rec = rec;
    if (!findPart(h)) return -1;
    const int answer = L20_DialogBoxParam(L20_CurrentResModule(), kHanjaTemplate, owner, &hanjaProc,
                                          reinterpret_cast<LPARAM>(&h));
    return answer == 1 ? 1 : 0;
}
