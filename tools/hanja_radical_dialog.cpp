// The Hanja-by-radical dialog (template 642): the radicals' stroke groups
// (list 1006), the radicals in a grid (2001 over frame 1003), the chosen
// radical's remaining stroke counts (list 1005) and that group's
// characters in a second grid (2002 over frame 1004). A double click on a
// character acts as OK. The dialog keeps the last selection and reopens
// on it.
#include <algorithm>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "platform/draw/draw_context.h"
#include "platform/input/dictionary_module.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"
#include "tools/hanja_radical.h"

namespace {

using namespace dlg;

// Lets the user walk from a stroke group to a radical, to its remaining strokes, to a character,
// and hands back the indexes of the choice. Both grids share one window procedure and find their
// state in the global g_dlg by window handle, so one dialog can run at a time. A user's move in a
// grid reaches radicalProc as WM_COMMAND; it updates g_dlg.sel, and the file is read again for the
// lists that depend on it. Selections made by message are silent, so the code that sends them
// refreshes the rest itself. Only finish writes the caller's record and g_last.
constexpr int kTemplate = RES_DIALOG(642);
constexpr int kRadicalFrame = 1003, kCharFrame = 1004;
constexpr int kStrokeList = 1005, kGroupList = 1006, kDictionaryButton = 1007;
constexpr int kRadicalGrid = 2001, kCharGrid = 2002;
constexpr int kFirstGroupName = RES_TEXT(9382);
constexpr const char* kGridClass = "HanjaRadicalGrid";

// The grid's messages and notifications.
constexpr UINT kGridReset = 3041;
constexpr UINT kGridAddItem = 3025;   // (0, code)
constexpr UINT kGridSelect = 3033;    // (index, 0)
constexpr UINT kGridCurrent = 3032;   // answer the index, -1 for none
constexpr UINT kGridItemText = 3027;  // (index, 0): answer the code, 0 for none
constexpr UINT kGridNotify = 3038;    // (1, 0): notify the owner of changes
constexpr WORD kGridSelChanged = 1, kGridDoubleClick = 2;
// A key the grid hands to its dialog (Shift+F9 asks the dictionary).
constexpr UINT kGridKeyToOwner = 2074;
// The same key as VK_F1 + 8 in gridKey: 112 + 8 = 120.
constexpr WPARAM kKeyF9 = 120;

// One grid's contents and view. `items` runs row by row, `topRow` is the first row in sight, and
// `current` is -1 when nothing is chosen, as after a reset. `notify` starts off, so the owner
// hears nothing until kGridNotify turns it on.
struct Grid {
    HWND window = nullptr;
    int id = 0;
    int columns = 8, rows = 5;
    std::vector<HChar> items;
    int current = -1;
    int topRow = 0;
    bool notify = false;
};

Grid gridState(int id, int columns, int rows) {
    Grid g;
    g.id = id;
    g.columns = columns;
    g.rows = rows;
    return g;
}

struct RadicalDialog {
    HWND dialog = nullptr;
    Grid radicals = gridState(kRadicalGrid, 8, 5);
    Grid characters = gridState(kCharGrid, 8, 4);
    RadicalSelection sel;
};
// Rebuilt when a dialog opens and cleared when it closes; what must outlast the dialog belongs in
// g_last.
RadicalDialog g_dlg;
// The dialog's own copy of the last selection.
RadicalSelection g_last;

// The handles are stored only after makeGrid returns, so messages sent while a grid is being
// created match nothing here and go to DefWindowProc.
Grid* gridOf(HWND hwnd) {
    if (hwnd && hwnd == g_dlg.radicals.window) return &g_dlg.radicals;
    if (hwnd && hwnd == g_dlg.characters.window) return &g_dlg.characters;
    return nullptr;
}

int rowCount(const Grid& g) {
    // Rounds up so that a part-filled last row counts: 41 items in 8 columns give 48 / 8 = 6 rows.
    return (static_cast<int>(g.items.size()) + g.columns - 1) / g.columns;
}

void notifyOwner(const Grid& g, WORD code) {
    // Takes the form of a control's notification, id in the low word and code in the high.
    // SendMessage returns only after the dialog has acted on it.
    if (g.notify && g_dlg.dialog)
        SendMessage(g_dlg.dialog, WM_COMMAND, MAKEWPARAM(g.id, code),
                    reinterpret_cast<LPARAM>(g.window));
}

// Chooses an item; the chosen row stays in sight.
void setCurrent(Grid& g, int index, bool byUser) {
    if (g.items.empty()) {
        g.current = -1;
    } else {
        // Lets the keys pass any index: a step beyond either end lands on the first or last item.
        index = std::clamp(index, 0, static_cast<int>(g.items.size()) - 1);
        const bool changed = index != g.current;
        g.current = index;
        const int row = index / g.columns;
        // Scrolls no further than needed. With 8 columns, 5 rows and topRow 0, item 47 is in row
        // 5, so topRow becomes 1 and the row shows at the bottom.
        if (row < g.topRow) g.topRow = row;
        if (row >= g.topRow + g.rows) g.topRow = row - g.rows + 1;
        // A choice made by message stays silent; if it notified, filling the lists would call back
        // into radicalChosen.
        if (byUser && changed) notifyOwner(g, kGridSelChanged);
    }
    if (g.window) InvalidateRect(g.window, nullptr, FALSE);
}

void paintGrid(HWND hwnd, const Grid& g) {
    const bool focused = GetFocus() == hwnd;
    paintCellGrid(hwnd, g.columns, g.rows, 0xFFFFFF, [&g, focused](const GridPaint& p) {
        for (int r = 0; r < g.rows; ++r)
            for (int col = 0; col < g.columns; ++col) {
                const int i = (g.topRow + r) * g.columns + col;
                // Items run row by row, so the first missing index means that none follow and the
                // whole painting can end.
                if (i >= static_cast<int>(g.items.size())) return;
                const DcRect cell{col * p.cellW, r * p.cellH, p.cellW, p.cellH};
                if (i == g.current) L20_DcFillRect(p.dc, cell, focused ? 0xFFC080 : 0xFFE0C0);
                L20_DcSetTextColor(p.dc, 0x000000);
                drawCellChar(p.dc, g.items[static_cast<std::size_t>(i)], cell.x, cell.y,
                         std::min(p.cellW, p.cellH));
            }
    });
}

int indexAt(HWND hwnd, const Grid& g, int x, int y) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // The lower bound of 1 avoids a division by zero in a tiny window. Pixels left over by the
    // division belong to no cell: at a width of 100 with 8 columns a cell is 12 wide, and x = 97
    // gives column 8, hence -1.
    const int col = x / std::max(1, static_cast<int>(client.right / g.columns));
    const int row = y / std::max(1, static_cast<int>(client.bottom / g.rows));
    if (col < 0 || col >= g.columns || row < 0 || row >= g.rows) return -1;
    const int i = (g.topRow + row) * g.columns + col;
    return i < static_cast<int>(g.items.size()) ? i : -1;
}

LRESULT gridKey(HWND hwnd, Grid& g, WPARAM key) {
    // The moves are plain index arithmetic, with setCurrent keeping them in range: Right at a
    // row's end goes on to the next row, and Up from item 3 of 8 columns asks for -5 and gets 0.
    const int page = g.columns * g.rows;
    switch (key) {
        case VK_LEFT: setCurrent(g, g.current - 1, true); return 0;
        case VK_RIGHT: setCurrent(g, g.current + 1, true); return 0;
        case VK_UP: setCurrent(g, g.current - g.columns, true); return 0;
        case VK_DOWN: setCurrent(g, g.current + g.columns, true); return 0;
        case VK_PRIOR: setCurrent(g, g.current - page, true); return 0;
        case VK_NEXT: setCurrent(g, g.current + page, true); return 0;
        case VK_HOME: setCurrent(g, 0, true); return 0;
        case VK_END: setCurrent(g, static_cast<int>(g.items.size()) - 1, true); return 0;
        default: break;
    }
    if (key == VK_F1 + 8 && (GetKeyState(VK_SHIFT) & 0x8000) && g_dlg.dialog)
        SendMessage(g_dlg.dialog, kGridKeyToOwner, key, reinterpret_cast<LPARAM>(hwnd));
    return 0;
}

LRESULT gridProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    Grid* g = gridOf(hwnd);
    if (!g) return DefWindowProc(hwnd, m, w, l);
    switch (m) {
        case WM_PAINT:
            paintGrid(hwnd, *g);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // The halves of lParam are signed 16-bit coordinates; without the casts a negative one
            // would read as a large positive number.
            const int i = indexAt(hwnd, *g, static_cast<std::int16_t>(LOWORD(l)),
                                  static_cast<std::int16_t>(HIWORD(l)));
            SetFocus(hwnd);
            if (i < 0) return 0;
            // The choice comes before the double-click notice, because finish takes the grid's
            // current item.
            setCurrent(*g, i, true);
            if (m == WM_LBUTTONDBLCLK) notifyOwner(*g, kGridDoubleClick);
            return 0;
        }
        case WM_MOUSEWHEEL: {
            // Only the wheel's direction counts, one row a message. The view moves without the
            // selection, and stays at row 0 when all rows fit.
            const int step = static_cast<std::int16_t>(HIWORD(w)) > 0 ? -1 : 1;
            g->topRow = std::clamp(g->topRow + step, 0, std::max(0, rowCount(*g) - g->rows));
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_KEYDOWN:
            return gridKey(hwnd, *g, w);
        case WM_GETDLGCODE:
            // Without this answer the dialog manager would use the arrow keys to move the focus
            // between controls.
            return DLGC_WANTARROWS;
        case kGridReset:
            g->items.clear();
            g->current = -1;
            g->topRow = 0;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case kGridAddItem:
            g->items.push_back(static_cast<HChar>(l));
            InvalidateRect(hwnd, nullptr, FALSE);
            // Answers the new item's index. Adding does not choose anything, so a filled grid
            // still has no current item until kGridSelect.
            return static_cast<LRESULT>(g->items.size() - 1);
        case kGridSelect:
            setCurrent(*g, static_cast<int>(w), false);
            return g->current;
        case kGridCurrent:
            return g->current;
        case kGridItemText:
            return static_cast<int>(w) >= 0 && w < g->items.size() ? g->items[w] : 0;
        case kGridNotify:
            g->notify = w != 0;
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, m, w, l);
}

HWND makeGrid(HWND d, int frameId, int gridId) {
    WNDCLASS wc;
    // Needed for WM_LBUTTONDBLCLK to arrive at all, and with it the double click that acts as OK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = gridProc;
    wc.lpszClassName = kGridClass;
    RegisterClass(&wc);
    return windowOverFrame(d, frameId, kGridClass, gridId, WS_TABSTOP);
}

void fillGrid(const Grid& g, const std::vector<HChar>& codes) {
    // The reset also drops the selection and scroll position, so callers send kGridSelect after
    // filling.
    SendMessage(g.window, kGridReset, 0, 0);
    for (HChar c : codes) SendMessage(g.window, kGridAddItem, 0, c);
}

// The stroke list and the character grid of the selection's radical,
// with its group and character chosen. A failed read leaves the lists as
// they were; a radical without groups empties them.
void fillGroups() {
    RadicalEntry entry;
    Hanja_ReadRadicalEntry(g_dlg.sel, &entry);
    // The read's answer cannot be used for this test: it is 0 for a radical without groups too. An
    // empty radical list means that the file itself gave nothing.
    if (entry.radicals.empty()) return;
    SendDlgItemMessage(g_dlg.dialog, kStrokeList, kListReset, 0, 0);
    for (std::uint8_t s : entry.strokes) addItem(g_dlg.dialog, kStrokeList, std::to_string(s));
    if (!entry.strokes.empty()) select(g_dlg.dialog, kStrokeList, g_dlg.sel.group);
    fillGrid(g_dlg.characters, entry.characters);
    // The grid clamps the index to its items, or to -1 when it is empty.
    SendMessage(g_dlg.characters.window, kGridSelect, static_cast<WPARAM>(g_dlg.sel.character), 0);
}

// Step 3: a radical chosen shows its first group and character.
void radicalChosen(int radical) {
    // The selection must be complete before fillGroups, which reads the file by it. Group and
    // character restart at 0 because the old ones belong to another radical.
    g_dlg.sel.radical = radical;
    g_dlg.sel.group = 0;
    g_dlg.sel.character = 0;
    // Keeps the group list in step when the user moves across a boundary: from radical 5 to 6 the
    // group goes from 0 to 1.
    select(g_dlg.dialog, kGroupList, Hanja_RadicalStrokeGroupOf(radical));
    fillGroups();
}

void groupChosen(int group) {
    RadicalEntry entry;
    // Set before the read, which picks the characters by it. The stroke list is left alone, since
    // the radical has not changed.
    g_dlg.sel.group = group;
    g_dlg.sel.character = 0;
    Hanja_ReadRadicalEntry(g_dlg.sel, &entry);
    if (entry.radicals.empty()) return;
    fillGrid(g_dlg.characters, entry.characters);
    SendMessage(g_dlg.characters.window, kGridSelect, 0, 0);
}

// The character dictionary's entry, when its module can be read.
DicJajunFn characterDictionary() {
    const DicModule* module = L20_GetDicModule();
    return module ? reinterpret_cast<DicJajunFn>(L20_DicEntry(module, "UIJajunDic")) : nullptr;
}

// The chosen character shown in the character dictionary.
void showInDictionary() {
    const DicJajunFn show = characterDictionary();
    const Grid& g = g_dlg.characters;
    if (!show || g.current < 0 || g.current >= static_cast<int>(g.items.size())) return;
    HChar text[kDicTextUnits] = {g.items[static_cast<std::size_t>(g.current)], 0};
    show(nullptr, text, 1, 1);
}

void initDialog(HWND d, RadicalSelection* rec) {
    g_dlg = RadicalDialog{};
    g_dlg.dialog = d;
    // The dialog opens on its own last selection, not on the caller's record; that record only
    // receives the outcome.
    g_dlg.sel = g_last;
    g_dlg.radicals.window = makeGrid(d, kRadicalFrame, kRadicalGrid);
    g_dlg.characters.window = makeGrid(d, kCharFrame, kCharGrid);
    SetWindowLongPtr(d, GWLP_USERDATA, reinterpret_cast<LPARAM>(rec));
    SendMessage(g_dlg.radicals.window, kGridNotify, 1, 0);
    SendMessage(g_dlg.characters.window, kGridNotify, 1, 0);
    const ResModule* res = L20_CurrentResModule();
    for (int k = 0; k < kRadicalStrokeGroups; ++k)
        addItem(d, kGroupList, L20_LoadResString(res, kFirstGroupName + k));
    select(d, kGroupList, 0);
    RadicalEntry entry;
    Hanja_ReadRadicalEntry(g_dlg.sel, &entry);
    // The radicals are filled once, here; later choices refill only the strokes and characters.
    fillGrid(g_dlg.radicals, entry.radicals);
    // Sends no notice, so the group list and the dependent lists are brought up to date by the
    // next two calls.
    SendMessage(g_dlg.radicals.window, kGridSelect, static_cast<WPARAM>(g_dlg.sel.radical), 0);
    select(d, kGroupList, Hanja_RadicalStrokeGroupOf(g_dlg.sel.radical));
    fillGroups();
    // Without the dictionary module the button stays grey.
    enable(d, kDictionaryButton, characterDictionary() != nullptr);
    if (g_dlg.characters.window) SetFocus(g_dlg.characters.window);
}

void finish(HWND d) {
    // An empty character grid has -1 as its current item; the record gets 0 instead. Its `code` is
    // not set here: Hanja_ReadRadicalTable looks it up from the indexes.
    g_dlg.sel.character = std::max(0, g_dlg.characters.current);
    // Stored only on this path, so leaving by Cancel keeps the selection of the last OK.
    g_last = g_dlg.sel;
    auto* rec = reinterpret_cast<RadicalSelection*>(GetWindowLongPtr(d, GWLP_USERDATA));
    if (rec) {
        rec->radical = g_dlg.sel.radical;
        rec->group = g_dlg.sel.group;
        rec->character = g_dlg.sel.character;
    }
    L20_EndDialog(d, 1);
}

LRESULT radicalProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        initDialog(d, reinterpret_cast<RadicalSelection*>(l));
        // Answering 0 tells the dialog manager to keep the focus that initDialog set.
        return 0;
    }
    if (m == kGridKeyToOwner) {
        if (w == kKeyF9) showInDictionary();
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
        case kRadicalGrid:
            if (code == kGridSelChanged) radicalChosen(g_dlg.radicals.current);
            return 1;
        case kGroupList:
            if (code == LBN_SELCHANGE) {
                const int group = selection(d, kGroupList);
                if (group < 0 || group >= kRadicalStrokeGroups) return 1;
                // Moves to the group's first radical, for example 60 for group 3. The message is
                // silent, hence the direct call of radicalChosen after it.
                SendMessage(g_dlg.radicals.window, kGridSelect,
                            static_cast<WPARAM>(kRadicalGroupStart[group]), 0);
                radicalChosen(kRadicalGroupStart[group]);
            }
            return 1;
        case kStrokeList:
            if (code == LBN_SELCHANGE || code == 11) {
                const int group = selection(d, kStrokeList);
                if (group >= 0) groupChosen(group);
            }
            return 1;
        case kCharGrid:
            if (code == kGridSelChanged) g_dlg.sel.character = g_dlg.characters.current;
            if (code == kGridDoubleClick) finish(d);
            return 1;
        case kDictionaryButton:
            showInDictionary();
            return 1;
        case IDOK:
            finish(d);
            return 1;
        default:
            break;
    }
    return Dlg_EndOrHelp(d, id, "busu_help", 0);
}

}  // namespace

int DlgHanjaRadical_Run(HWND owner, RadicalSelection* selection) {
    const int result = Dlg_RunModal(kTemplate, owner, &radicalProc, selection);
    // Drops the window handles of the closed dialog, so that gridOf no longer matches them.
    g_dlg = RadicalDialog{};
    return result == 1 ? 1 : 0;
}
