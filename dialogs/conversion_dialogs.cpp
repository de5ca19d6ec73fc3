/*
 * Runs four modal dialogs and writes the answers through the pointer the caller passed. Each
 * window keeps that pointer in its user data from WM_INITDIALOG on, so the dialogs share no state
 * and the record must outlive the modal call. Controls are filled from the record at the start and
 * read back at OK, except that the width direction is written on the click itself. The entry
 * functions at the end reject a null pointer and reduce the modal answer to the two values their
 * callers expect.
 */
#include "dialogs/conversion_dialogs.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

using namespace dlg;

// Record must be the type the running dialog was started with, as the cast is unchecked.
// WM_INITDIALOG stores the pointer, so this works only for later messages.
template <class Record>
Record* recordOf(HWND d) {
    return reinterpret_cast<Record*>(GetWindowLongPtr(d, GWLP_USERDATA));
}

// ---- Case and kana: one radio a value ------------------------------------------------------

constexpr int kFirstRadio = 1001;

// A group of radios with consecutive ids from kFirstRadio, where the offset from the first id is
// the stored value. Raising count needs a matching button in the template.
struct RadioFamily {
    int count;
    const char* helpKey;
};
constexpr RadioFamily kCase{6, "M_CONVERT_CASE"};
constexpr RadioFamily kKana{2, "japan_ch_help"};

LRESULT radioFamily(HWND d, UINT m, WPARAM w, LPARAM l, const RadioFamily& family) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        const std::int32_t value = *reinterpret_cast<std::int32_t*>(l);
        // A value outside the family falls back to the first radio: in the case family 4 checks
        // 1005, while 9 checks 1001, and OK would then store 0.
        const int chosen = value >= 0 && value < family.count ? value : 0;
        check(d, kFirstRadio + chosen, true);
        SetFocus(GetDlgItem(d, kFirstRadio + chosen));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        for (int i = 0; i < family.count; ++i)
            if (checked(d, kFirstRadio + i)) *recordOf<std::int32_t>(d) = i;
        L20_EndDialog(d, 1);
        return 1;
    }
    if (id >= kFirstRadio && id < kFirstRadio + family.count) return 1;
    return Dlg_EndOrHelp(d, id, family.helpKey, 0);
}

LRESULT caseProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    return radioFamily(d, m, w, l, kCase);
}
LRESULT kanaProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    return radioFamily(d, m, w, l, kKana);
}

// ---- Width ---------------------------------------------------------------------------------

constexpr int kHalfRadio = 1001, kFullRadio = 1002;
// The class boxes and their bits.
constexpr std::array<std::pair<int, std::int32_t>, 3> kClassBoxes = {
    {{10002, 1}, {10003, 2}, {10004, 4}}};
constexpr int kWidthCancel = 2;

LRESULT widthProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        const auto* r = reinterpret_cast<const WidthConvRecord*>(l);
        check(d, r->direction != 0 ? kFullRadio : kHalfRadio, true);
        for (const auto& [box, bit] : kClassBoxes) check(d, box, (r->classes & bit) != 0);
        SetFocus(GetDlgItem(d, kHalfRadio));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    auto* r = recordOf<WidthConvRecord>(d);
    switch (const int id = LOWORD(w)) {
        case kHalfRadio:
        case kFullRadio:
            // Taken at once: a cancel after it still leaves the direction.
            r->direction = id == kFullRadio ? 1 : 0;
            return 1;
        case IDOK:
            // Rebuilt from nothing, so bits outside the three boxes are dropped. Boxes 10002 and
            // 10004 checked give 1 | 4 = 5; none checked gives 0.
            r->classes = 0;
            for (const auto& [box, bit] : kClassBoxes)
                if (checked(d, box)) r->classes |= bit;
            L20_EndDialog(d, 1);
            return 1;
        case IDCANCEL:
            L20_EndDialog(d, kWidthCancel);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "2byte1byte_ch_help", 0);
    }
}

// ---- Line-drawing pattern ------------------------------------------------------------------

constexpr int kOwnBox = 1005, kPatternList = 1006, kOwnEdit = 1007;

// The pieces of each pattern, in list order; kind 7 (the user's own
// character) has no entry.
constexpr HChar kSamples[14][6] = {
    {0x3013, 0x301C, 0x3014, 0x301C, 0x3015}, {0x301E, 0x3027, 0x301F, 0x3027, 0x3020},
    {0x3029, 0x3032, 0x302A, 0x3032, 0x302B}, {0x3034, 0x303D, 0x3035, 0x303D, 0x3036},
    {0x303F, 0x3048, 0x3040, 0x3048, 0x3041}, {0x304A, 0x3053, 0x304B, 0x3053, 0x304C},
    {0x3055, 0x305E, 0x3056, 0x305E, 0x3057}, {0x35E3, 0x35E1, 0x35E8, 0x35E4},
    {0x35EE, 0x35EC, 0x35F3, 0x35EF},         {0x3608, 0x35EC, 0x35F8, 0x3602},
    {0x37E9, 0x37ED, 0x37EB, 0x37DB},         {0x3607, 0x35E1, 0x35FD, 0x3601},
    {0x37F5, 0x37ED, 0x37F1, 0x37D8},         {0x37F6, 0x35E1, 0x37F2, 0x37D7},
};

// List rows skip kind 7, so kinds above it sit one row earlier: kind 6 is row 6, kind 8 is row 7,
// kind 14 is row 13. A kind outside 0-14 gives row 0. The caller must sort out kind 7 itself,
// which would come back as row 7, the row of kind 8.
int entryOfKind(std::int32_t kind) {
    const int entry = kind > kLineDrawOwnCharacter ? kind - 1 : kind;
    return entry >= 0 && entry < static_cast<int>(std::size(kSamples)) ? entry : 0;
}
// Inverse of entryOfKind: row 6 stays kind 6 and row 7 becomes kind 8, so a list choice can't
// yield kind 7.
std::int32_t kindOfEntry(int entry) {
    return entry >= kLineDrawOwnCharacter ? entry + 1 : entry;
}

void useOwnCharacter(HWND d, bool own) {
    enable(d, kPatternList, !own);
    enable(d, kOwnEdit, own);
    if (own) {
        SendDlgItemMessage(d, kOwnEdit, kEditSetSel, 0, -1);
        SetFocus(GetDlgItem(d, kOwnEdit));
        return;
    }
    // The list has no selection if the dialog opened on an own character, so the switch to
    // patterns takes the first row.
    if (selection(d, kPatternList) < 0) select(d, kPatternList, 0);
    SetFocus(GetDlgItem(d, kPatternList));
}

LRESULT lineStyleProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        const auto* r = reinterpret_cast<const LineDrawStyleRecord*>(l);
        RECT list{};
        if (HWND item = GetDlgItem(d, kPatternList)) GetClientRect(item, &list);
        SendDlgItemMessage(d, kPatternList, kListSetColumnWidth,
                           static_cast<WPARAM>((list.right - list.left) / 2), 0);
        SendDlgItemMessage(d, kOwnEdit, kEditLimitText, 1, 0);
        const HChar own[2] = {static_cast<HChar>(r->character), 0};
        SendDlgItemMessage(d, kOwnEdit, kEditSetHText, 0, reinterpret_cast<LPARAM>(own));
        // No pattern has more than five pieces in its six units, so each row ends in a zero and
        // can be passed as a string.
        for (const auto& sample : kSamples)
            SendDlgItemMessage(d, kPatternList, kListAddHText, 0, reinterpret_cast<LPARAM>(sample));
        const bool isOwn = r->kind == kLineDrawOwnCharacter;
        check(d, kOwnBox, isOwn);
        if (!isOwn) select(d, kPatternList, entryOfKind(r->kind));
        useOwnCharacter(d, isOwn);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    switch (id) {
        case kOwnBox:
            useOwnCharacter(d, checked(d, kOwnBox));
            return 1;
        case kPatternList:
            // A double click sends the OK command to this same procedure, so both ways of
            // accepting share the code that stores the record.
            if (HIWORD(w) == LBN_DBLCLK)
                SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return 1;
        case IDOK: {
            auto* r = recordOf<LineDrawStyleRecord>(d);
            HChar own[4] = {};
            SendDlgItemMessage(d, kOwnEdit, kEditGetHText, std::size(own),
                               reinterpret_cast<LPARAM>(own));
            // Stored whichever mode is chosen, and 0 when the edit is empty. The max below turns a
            // missing selection into row 0.
            r->character = own[0];
            r->kind = checked(d, kOwnBox) ? kLineDrawOwnCharacter
                                          : kindOfEntry(std::max(selection(d, kPatternList), 0));
            L20_EndDialog(d, 1);
            return 1;
        }
        default:
            return Dlg_EndOrHelp(d, id, "LINE_CLASS_HELP", 0);
    }
}

int oneOrZero(int answer) {
    return answer == 1 ? 1 : 0;
}

}  // namespace

int DlgConvertCase_Run(std::int32_t* kind) {
    if (!kind) return 0;
    return oneOrZero(Dlg_RunModal(RES_DIALOG(617), nullptr, &caseProc, kind));
}

int DlgKanaConv_Run(std::int32_t* direction) {
    if (!direction) return 0;
    return oneOrZero(Dlg_RunModal(RES_DIALOG(618), nullptr, &kanaProc, direction));
}

int DlgWidthConv_Run(WidthConvRecord* record) {
    // A null record reports the same 2 as a cancel, not the 0 of the other entry functions.
    if (!record) return kWidthCancel;
    const int answer =
        Dlg_RunExpandable(RES_DIALOG(613), "Sizecnv", 0, nullptr, &widthProc, record);
    return answer == 1 ? 1 : kWidthCancel;
}

int DlgLineDrawStyle_Run(LineDrawStyleRecord* record) {
    if (!record) return 0;
    return oneOrZero(Dlg_RunModal(RES_DIALOG(542), nullptr, &lineStyleProc, record));
}
