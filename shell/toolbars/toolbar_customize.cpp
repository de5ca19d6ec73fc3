// The toolbar customisation dialog: which buttons a bar shows and in which
// order. Every change acts on the floating bar at once (its docked copies
// mirror it); OK and Cancel only close the dialog.
#include <string>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/help.h"
#include "platform/ui/toolbar.h"
#include "shell/toolbars/toolbar_customize.h"
#include "shell/toolbars/toolbar_hosts.h"
#include "shell/toolbars/toolbar_tables.h"

namespace {

constexpr int kDialog = RES_DIALOG(699);
constexpr int kChooser = 1001;
constexpr int kHiddenList = 1003;
constexpr int kAddButton = 1004;
constexpr int kRemoveButton = 1005;
constexpr int kShownList = 1007;
constexpr int kHint = 1009;
constexpr int kUpButton = 1014;
constexpr int kDownButton = 1015;
constexpr int kResetButton = 1016;
constexpr int kBarSuffix = RES_TEXT(5790);
constexpr int kSeparatorHint = RES_TEXT(9915);
// tipOf treats ids up to this one as separators, so a real button needs an id of 33 or more to get
// its own tip.
constexpr int kLastSeparatorId = 32;
constexpr const char* kSeparatorLine = "\u2500\u2500\u2500\u2500\u2500\u2500";

constexpr DlgTooltip kTips[] = {{kAddButton, RES_TEXT(9784)},
                                {kRemoveButton, RES_TEXT(9785)},
                                {kUpButton, RES_TEXT(9786)},
                                {kDownButton, RES_TEXT(9787)}};

// The bars the chooser offers, in its order.
constexpr Bar kOffered[] = {Bar::Standard, Bar::Drawing, Bar::Internet, Bar::Table,
                            Bar::Formatting};

// The dialog's binding: the bar and, for each list row, its button's index
// on the bar.
struct Binding {
    Bar which = Bar::Standard;
    HWND bar = nullptr;
    // Row r of the hidden list box stands for bar index hidden[r], and likewise for shown, so each
    // vector must grow in step with its list box. With buttons 0 to 3 and only 2 hidden, hidden is
    // {2} and shown is {0, 1, 3}.
    std::vector<int> hidden;
    std::vector<int> shown;
};
Binding g_binding;

// The index is a position on the bar, counting hidden buttons too, and not a list row. The result
// is a local copy.
ToolButton buttonAt(int index) {
    ToolButton b;
    SendMessage(g_binding.bar, kTbGetButton, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    return b;
}

// Gets a button's tip as a tooltip would: it sends the bar's parent a tooltip request in the
// dialog's name and reads the text pointer left in it. SendMessage returns only after the parent
// has handled it, so the local request may be read at once. No text gives an empty string.
std::string tipOf(HWND dialog, int id) {
    if (id <= kLastSeparatorId) return L20_LoadResString(L20_CurrentResModule(), kSeparatorHint);
    ToolTipRequest request;
    request.hdr = {dialog, static_cast<UINT_PTR>(id), kTbNotifyTooltip};
    SendMessage(GetParent(g_binding.bar), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    return request.text ? std::string(request.text).substr(0, 255) : std::string();
}

// A list row has room for one line, so the tip is cut at its first line break; showHint gives the
// whole tip.
std::string rowText(HWND dialog, const ToolButton& b) {
    if (b.style == kToolSeparator) return kSeparatorLine;
    std::string tip = tipOf(dialog, b.id);
    const auto line = tip.find('\n');
    return line == std::string::npos ? tip : tip.substr(0, line);
}

int selection(HWND dialog, int list) {
    return static_cast<int>(SendDlgItemMessage(dialog, list, kListGetSel, 0, 0));
}

// The bar index of a list's selected row; -1 for none.
int selectedIndex(HWND dialog, int list) {
    // A list id other than kHiddenList reads the shown rows.
    const std::vector<int>& rows = list == kHiddenList ? g_binding.hidden : g_binding.shown;
    const int row = selection(dialog, list);
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : -1;
}

// Rebuilds both lists from the bar, so it must follow each change to the buttons; otherwise the
// row vectors would point at the wrong ones. keepHidden and keepShown are rows, not bar indexes.
void refresh(HWND dialog, int keepHidden, int keepShown) {
    // The bar shows its new buttons at once, wherever it stands.
    Toolbar_RefitBar(g_binding.which);
    for (int list : {kHiddenList, kShownList}) SendDlgItemMessage(dialog, list, kListReset, 0, 0);
    g_binding.hidden.clear();
    g_binding.shown.clear();
    const auto count = static_cast<int>(SendMessage(g_binding.bar, kTbButtonCount, 0, 0));
    for (int i = 0; i < count; ++i) {
        const ToolButton b = buttonAt(i);
        const bool hidden = (b.state & kToolHidden) != 0;
        const std::string text = rowText(dialog, b);
        SendDlgItemMessage(dialog, hidden ? kHiddenList : kShownList, kListAddText, 0,
                           reinterpret_cast<LPARAM>(text.c_str()));
        (hidden ? g_binding.hidden : g_binding.shown).push_back(i);
    }
    // Fits the wanted row to the new list: after the last of 5 rows is gone, row 4 becomes 3, and
    // -1 for no selection becomes 0. An empty list returns first, as clamp needs an upper bound no
    // lower than 0.
    auto reselect = [dialog](int list, int row, std::size_t rows) {
        if (rows == 0) return;
        row = std::clamp(row, 0, static_cast<int>(rows) - 1);
        SendDlgItemMessage(dialog, list, kListSetSel, static_cast<WPARAM>(row), 0);
    };
    reselect(kHiddenList, keepHidden, g_binding.hidden.size());
    reselect(kShownList, keepShown, g_binding.shown.size());
}

void showHint(HWND dialog, int list) {
    const int index = selectedIndex(dialog, list);
    const std::string text = index < 0 ? std::string() : tipOf(dialog, buttonAt(index).id);
    SetDlgItemText(dialog, kHint, text.c_str());
}

void bind(HWND dialog) {
    const int chosen = selection(dialog, kChooser);
    // The chooser's row serves as an index into kOffered, which holds because init adds the
    // captions in that order. No selection falls back to the first bar.
    const Bar bar = kOffered[chosen >= 0 && chosen < static_cast<int>(std::size(kOffered)) ? chosen : 0];
    g_binding = Binding{};
    g_binding.which = bar;
    g_binding.bar = Toolbar_GetControl(Toolbar_FloatingHost(bar));
    refresh(dialog, 0, 0);
    showHint(dialog, kHiddenList);
}

// No button is created or deleted here: adding moves, enables and shows a hidden one, while
// removing disables and hides a shown one in place. The id is read first because a move changes
// the index but not the id.
void moveButton(HWND dialog, bool add) {
    const int list = add ? kHiddenList : kShownList;
    const int index = selectedIndex(dialog, list);
    if (!g_binding.bar || index < 0) return;
    const int id = buttonAt(index).id;
    if (add) {
        // Before the button chosen among the shown ones.
        const int before = selectedIndex(dialog, kShownList);
        // The target counts positions as if the moving button were already taken out. Adding
        // button 2 before button 6 asks for 5, because 6 slides down to 5; adding button 8 before
        // button 6 asks for 6.
        const int target = before < 0 ? static_cast<int>(SendMessage(g_binding.bar, kTbButtonCount, 0, 0))
                                      : before - (before > index ? 1 : 0);
        SendMessage(g_binding.bar, kTbMoveButton, static_cast<WPARAM>(id), target);
    }
    SendMessage(g_binding.bar, kTbEnableButton, static_cast<WPARAM>(id), MAKELPARAM(add ? 1 : 0, 1));
    SendMessage(g_binding.bar, kTbHideButton, static_cast<WPARAM>(id), MAKELPARAM(add ? 0 : 1, 1));
    // Both selections are read before refresh empties the lists. After a removal the same row
    // holds the next button, so repeated clicks take off one after another.
    refresh(dialog, selection(dialog, kHiddenList), selection(dialog, kShownList));
    if (add) {
        // The added button is the one chosen among the shown ones.
        const LRESULT at = SendMessage(g_binding.bar, kTbCommandToIndex, static_cast<WPARAM>(id), 0);
        // refresh selected by row number alone, so the added button's row has to be found through
        // its bar index.
        for (std::size_t row = 0; row < g_binding.shown.size(); ++row)
            if (g_binding.shown[row] == at)
                SendDlgItemMessage(dialog, kShownList, kListSetSel, row, 0);
    }
    showHint(dialog, list);
}

// Moves the selected button to the bar index of its neighbour in the list, passing over hidden
// buttons in between. With shown {0, 3, 4}, moving row 1 up sends the button at index 3 to index
// 0. At the end of the list nothing happens.
void reorder(HWND dialog, bool up) {
    const int row = selection(dialog, kShownList);
    const int rows = static_cast<int>(g_binding.shown.size());
    const int other = up ? row - 1 : row + 1;
    if (!g_binding.bar || row < 0 || other < 0 || other >= rows) return;
    const int id = buttonAt(g_binding.shown[static_cast<std::size_t>(row)]).id;
    SendMessage(g_binding.bar, kTbMoveButton, static_cast<WPARAM>(id),
                g_binding.shown[static_cast<std::size_t>(other)]);
    // The moved button now stands in row other, so selecting that row lets the user go on moving
    // the same button.
    refresh(dialog, selection(dialog, kHiddenList), other);
    showHint(dialog, kShownList);
}

void init(HWND dialog) {
    L20_DialogInitDone(dialog);
    const std::string suffix = L20_LoadResString(L20_CurrentResModule(), kBarSuffix);
    for (Bar bar : kOffered) {
        // A bar listed in kOffered must have a kind record, as its caption is read directly.
        const ToolbarKindInfo* info = Toolbar_KindOfBar(bar);
        const std::string text =
            L20_LoadResString(L20_CurrentResModule(), info->captionText) + " " + suffix;
        SendDlgItemMessage(dialog, kChooser, kListAddText, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendDlgItemMessage(dialog, kChooser, kListSetSel, 0, 0);
    bind(dialog);
}

}  // namespace

LRESULT Toolbar_CustomizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            init(dialog);
            return 1;
        case WM_ACTIVATE:
            Dlg_TrackActive(dialog, wParam);
            return 1;
        case kDlgTooltipRequest:
            return Dlg_AnswerTooltip(dialog, wParam, kTips);
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    switch (id) {
        case IDOK:
            L20_EndDialog(dialog, 1);
            break;
        case IDCANCEL:
            L20_EndDialog(dialog, 0);
            break;
        case 3:
            L20_WinHelp(dialog, "JWDW97.ZHP", HELP_KEY, "TOOL_BOX_EDIT_HELP");
            break;
        case kChooser:
            if (code == CBN_SELCHANGE) bind(dialog);
            break;
        case kHiddenList:
        case kShownList:
            if (code == LBN_SELCHANGE) showHint(dialog, id);
            break;
        case kAddButton:
        case kRemoveButton:
            moveButton(dialog, id == kAddButton);
            break;
        case kUpButton:
        case kDownButton:
            reorder(dialog, id == kUpButton);
            break;
        case kResetButton:
            if (g_binding.bar) {
                SendMessage(g_binding.bar, kTbReset, 0, 0);
                refresh(dialog, 0, 0);
                showHint(dialog, kHiddenList);
            }
            break;
        default:
            break;
    }
    return 1;
}

int Toolbar_RunCustomizeDialog(HWND owner) {
    const int answer = L20_DialogBoxParam(L20_CurrentResModule(), kDialog, owner,
                                          &Toolbar_CustomizeDlgProc, 0);
    // The binding outlives the dialog, so the bar handle and rows are dropped here.
    g_binding = Binding{};
    return answer;
}
