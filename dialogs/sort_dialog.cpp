/*
 * Asks for up to three sort keys, their direction and the character order. DlgSort_Run keeps the
 * state on its stack and points g_sort at it for the modal run. The dialog fills its controls from
 * a working copy, and OK reads them back into that copy and then into the caller's record, so
 * leaving any other way changes nothing there. Key 3 depends on key 2 throughout.
 */
#include "dialogs/sort_dialog.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(549);
constexpr int kAscending = 1005, kDescending = 1006;
constexpr int kFromStart = 1008, kFromEnd = 1009;
constexpr int kByReading = 1011, kByCode = 1012, kCodeList = 1013;
constexpr int kRestore = 10013;

// Each key's controls: the box that turns it on (none for key 1), the
// position's label and spin, the kind's label and list.
struct KeyControls {
    int check, label, spin, kindLabel, kind;
};
// The zeros of key 1 stand for controls it lacks; enableKey is therefore called for keys 2 and 3
// only.
constexpr KeyControls kKeys[kSortKeys] = {{0, 0, 1015, 0, 1017},
                                          {10001, 10003, 10004, 10005, 10006},
                                          {10007, 10009, 10010, 10011, 10012}};

constexpr int kKindTexts[] = {RES_TEXT(5310), RES_TEXT(5311)};
// Runs parallel to kCodeTexts: a position in the code list is an index into both, so they must
// keep the same order.
constexpr std::int32_t kCodes[] = {kSortCodeInternal, kSortCodeShiftJis, kSortCodeGb, kSortCodeBig5};
constexpr int kCodeTexts[] = {RES_TEXT(9572), RES_TEXT(9573), RES_TEXT(9574), RES_TEXT(9575)};

struct SortDialog {
    SortOptions* record;
    const SortOptions* previous;
    std::int32_t textWidth;
    SortOptions work;
};
SortDialog* g_sort = nullptr;

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

void fillList(HWND d, int id, const int* texts, std::size_t n, int chosen) {
    // show runs again when settings are restored; without the reset the list would then hold its
    // entries twice.
    SendDlgItemMessage(d, id, kListReset, 0, 0);
    for (std::size_t i = 0; i < n; ++i) addItem(d, id, text(texts[i]));
    select(d, id, chosen);
}

void enableKey(HWND d, int key, bool on) {
    const KeyControls& k = kKeys[key];
    for (int id : {k.label, k.spin, k.kindLabel, k.kind}) enable(d, id, on);
}

// Key 3 is usable only with both boxes ticked, whatever its own box says.
void key3Clicked(HWND d) {
    enableKey(d, 2, checked(d, kKeys[1].check) && checked(d, kKeys[2].check));
}

// Turning key 2 off disables key 3 and its box but leaves that box's tick, so turning key 2 on
// again brings key 3 back as it was.
void key2Clicked(HWND d) {
    const bool on = checked(d, kKeys[1].check);
    enableKey(d, 1, on);
    enable(d, kKeys[2].check, on);
    if (on)
        key3Clicked(d);
    else
        enableKey(d, 2, false);
}

void show(HWND d) {
    const SortOptions& w = g_sort->work;
    for (int k = 0; k < kSortKeys; ++k) {
        const int kind = w.keyType[k] == kSortKeyNumber ? 1 : 0;
        fillList(d, kKeys[k].kind, kKindTexts, std::size(kKindTexts), kind);
        SendDlgItemMessage(d, kKeys[k].spin, kSpinSetDisplayMode, 0, kSpinModeLength);
        // The upper limit travels in a 16-bit half of the parameter, so the text width is held to
        // 0 to 32767; a width of 40000 becomes 32767.
        SendDlgItemMessage(d, kKeys[k].spin, kSpinSetRange, kUnitMm,
                           MAKELPARAM(0, static_cast<WORD>(std::clamp(g_sort->textWidth, 0, 32767))));
    }
    // A negative position means the key is not used, and key 3 counts only when key 2 does.
    const bool key2 = w.keyPosition[1] >= 0, key3 = key2 && w.keyPosition[2] >= 0;
    setSpin(d, kKeys[0].spin, std::max(w.keyPosition[0], 0));
    setSpin(d, kKeys[1].spin, key2 ? w.keyPosition[1] : 0);
    setSpin(d, kKeys[2].spin, key3 ? w.keyPosition[2] : 0);
    // Keys 2 and 3 are asked for each time.
    check(d, kKeys[1].check, false);
    // The spins above keep the former positions although both boxes start unticked, so ticking a
    // box offers its old value.
    check(d, kKeys[2].check, false);
    key2Clicked(d);
    // One direction serves all keys, so the first key's is enough to set the buttons.
    const bool descending = w.direction[0] == -1;
    check(d, kAscending, !descending);
    check(d, kDescending, descending);
    const bool byReading = (w.orderFlags & kSortByReading) != 0;
    check(d, kByReading, byReading);
    check(d, kByCode, !byReading);
    const bool fromEnd = (w.orderFlags & 0x2) != 0;
    check(d, kFromStart, !fromEnd);
    check(d, kFromEnd, fromEnd);
    // A character code outside the four selects the first entry.
    const auto code = std::find(std::begin(kCodes), std::end(kCodes), w.charCode);
    fillList(d, kCodeList, kCodeTexts, std::size(kCodeTexts),
             code == std::end(kCodes) ? 0 : static_cast<int>(code - std::begin(kCodes)));
    enable(d, kCodeList, !byReading);
}

void confirm(HWND d) {
    SortOptions& w = g_sort->work;
    // The flags are built anew from the buttons, so none from an earlier sort stays behind.
    w.orderFlags = 0;
    if (checked(d, kByReading)) w.orderFlags |= kSortByReading;
    if (checked(d, kFromEnd)) w.orderFlags |= kSortFromEnd;
    if (checked(d, kByCode)) {
        w.orderFlags |= kSortHanjaByCode;
        // The clamp turns "nothing selected" (-1) into the first code. When sorting by reading,
        // charCode keeps its former value.
        w.charCode = kCodes[std::clamp(selection(d, kCodeList), 0, 3)];
    }
    const std::int32_t direction = checked(d, kDescending) ? -1 : 1;
    // All three keys are read first, even disabled ones; the lines after the loop then mark the
    // unused ones with -1.
    for (int k = 0; k < kSortKeys; ++k) {
        w.keyPosition[k] = spinValue(d, kKeys[k].spin);
        w.keyType[k] = selection(d, kKeys[k].kind) == 1 ? kSortKeyNumber : kSortKeyText;
        w.direction[k] = direction;
    }
    if (!checked(d, kKeys[2].check)) w.keyPosition[2] = -1;
    // Key 3 goes with key 2: with box 3 still ticked but box 2 empty, both positions become -1.
    if (!checked(d, kKeys[1].check)) w.keyPosition[1] = w.keyPosition[2] = -1;
    *g_sort->record = w;
}

LRESULT sortProc(HWND d, UINT m, WPARAM wp, LPARAM) {
    if (m == WM_INITDIALOG) {
        show(d);
        SetFocus(GetDlgItem(d, kKeys[0].spin));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(wp);
    SortOptions& w = g_sort->work;
    switch (id) {
        case kKeys[1].check:
            key2Clicked(d);
            return 1;
        case kKeys[2].check:
            key3Clicked(d);
            return 1;
        case kKeys[0].kind:
            if (HIWORD(wp) == CBN_SELCHANGE)
                w.keyType[0] = selection(d, id) == 1 ? kSortKeyNumber : kSortKeyText;
            return 1;
        case kByReading:
        case kByCode:
            enable(d, kCodeList, id == kByCode);
            return 1;
        case kRestore: {
            // The previous sort's settings, on the block marked now.
            Paragraph* first = w.first;
            // Both block ends are saved before the whole record is overwritten, since the copy
            // brings the previous sort's pointers with it.
            Paragraph* last = w.last;
            w = *g_sort->previous;
            w.first = first;
            w.last = last;
            // Fills the controls from the restored copy; the boxes of keys 2 and 3 come out
            // unticked here as well.
            show(d);
            return 1;
        }
        case IDOK:
            confirm(d);
            L20_EndDialog(d, 1);
            return 1;
        default:
            // Commands not handled above end here, Cancel included; the caller's record has not
            // been written at this point.
            return Dlg_EndOrHelp(d, id, "SORT_HELP", 0);
    }
}

}  // namespace

int DlgSort_Run(SortOptions* current, const SortOptions& previous, std::int32_t textWidth) {
    if (!current) return 0;
    // The working copy starts from the current settings; previous is only pointed at, so it must
    // live until the dialog ends.
    SortDialog state{current, &previous, textWidth, *current};
    g_sort = &state;
    const int answer = Dlg_RunExpandable(kTemplate, "Sort", 0, nullptr, &sortProc, current);
    // The state lives on this stack frame, so the pointer must not outlast the run.
    g_sort = nullptr;
    return answer == 1 ? 1 : 0;
}
