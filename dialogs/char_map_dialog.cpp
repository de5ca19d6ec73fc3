// The character map (template 720): a list of sets, a grid of the chosen
// set's characters (16 a row, scrolled a row at a time by the wheel or the
// arrow keys), the chosen character drawn large with its code.
#include "dialogs/char_map_dialog.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "layout/edit/block.h"
#include "layout/edit/edit_window.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "platform/charcode/internal_code.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(720);
constexpr int kSetCombo = 1001;
constexpr int kGridFrame = 1002;
constexpr int kPreviewFrame = 1003;
constexpr int kCodeText = 1004;
constexpr int kActCodeMap = 252;
constexpr int kActCodeMapAtCaret = 348;
constexpr int kColumns = 16;
constexpr int kRows = 6;
constexpr const char* kGridClass = "CharMapGrid";
constexpr const char* kPreviewClass = "CharMapPreview";

// A set: its name's text and where its characters lie, as internal codes
// (first, last) or as a Unicode block converted.
struct SetRow {
    int textId;
    char32_t first;
    char32_t last;
    // True when first and last are Unicode code points that must be converted; false when they are
    // internal codes taken as they stand.
    bool unicode;
};
// The symbol rows of the internal code lie 96 codes apart from 0x3401; the
// Korean letters live among the syllables, the kana in their own blocks.
constexpr SetRow kSets[] = {
    {RES_TEXT(7150), 0x3401, 0x345E, false},  // symbols
    {RES_TEXT(7151), 0x3461, 0x34BE, false},  // more symbols
    {RES_TEXT(7152), 0x34C1, 0x351E, false},  // full-width forms
    {RES_TEXT(7153), U'\u3131', U'\u318E', true},  // Korean letters
    {RES_TEXT(7154), 0x3581, 0x35DE, false},  // Roman numerals and Greek
    {RES_TEXT(7155), 0x35E1, 0x363E, false},  // box lines
    {RES_TEXT(7156), 0x3641, 0x369E, false},  // units
    {RES_TEXT(7157), 0x36A1, 0x36FE, false},  // circled
    {RES_TEXT(7158), 0x3701, 0x375E, false},  // parenthesized
    {RES_TEXT(7159), 0x1F01, 0x1F56, false},  // hiragana
    {RES_TEXT(7160), 0x1F61, 0x1FB6, false},  // katakana
    {RES_TEXT(7161), 0x3821, 0x387E, false},  // Cyrillic
};
constexpr std::size_t kSetCount = std::size(kSets);

// Collects the codes of one row, both ends included. A code is kept only if it converts to
// Unicode, and for a Unicode row only if the way in succeeded too. Gaps close up, so an index into
// the result is a position among the kept characters and not an offset from the row's first code.
std::vector<HChar> buildSet(const SetRow& row) {
    std::vector<HChar> codes;
    for (char32_t c = row.first; c <= row.last; ++c) {
        const std::optional<HChar> code =
            row.unicode ? Code_TryFromUnicode(c) : std::optional<HChar>(static_cast<HChar>(c));
        if (code && Code_TryToUnicode(*code)) codes.push_back(*code);
    }
    return codes;
}

// The state that the dialog, grid and preview procedures share. It is a single global set afresh
// at each opening, so only one map can be open at a time.
struct MapState {
    std::size_t set = 0;
    int index = 0;   // the chosen character in the set
    int topRow = 0;  // the grid's first row shown
    HWND grid = nullptr;
    HWND preview = nullptr;
    HWND dialog = nullptr;
};
MapState g_map;
// Lives on between openings, unlike g_map. It is written only on OK, so a cancelled map leaves the
// remembered set as it was.
std::size_t g_lastSet = 0;

const std::vector<HChar>& current() {
    return CharMap_Set(g_map.set);
}

// Gives 0 when the index lies outside the set, as with an empty one. The preview then draws no
// character and OK counts as no choice.
HChar chosenChar() {
    const auto& codes = current();
    return g_map.index >= 0 && g_map.index < static_cast<int>(codes.size())
               ? codes[static_cast<std::size_t>(g_map.index)]
               : HChar{0};
}

// Rounds up so that a part-filled last row counts: 94 characters give (94 + 15) / 16 = 6 rows, and
// 97 would give 7.
int rowCount() {
    return (static_cast<int>(current().size()) + kColumns - 1) / kColumns;
}

// Brings the code text, the scroll position and both child windows into line with g_map.index. It
// must run after each change of the index, which is why choose ends with it.
void showChosen() {
    const HChar c = chosenChar();
    char text[32] = {};
    if (const auto u = Code_TryToUnicode(c)) std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(*u));
    SetDlgItemText(g_map.dialog, kCodeText, text);
    // The chosen row stays in sight.
    const int row = g_map.index / kColumns;
    // Scrolls no further than needed. With topRow 0, an index of 100 is in row 6, past the last
    // visible row 5, so topRow becomes 6 - 6 + 1 = 1 and the row shows at the bottom.
    if (row < g_map.topRow) g_map.topRow = row;
    if (row >= g_map.topRow + kRows) g_map.topRow = row - kRows + 1;
    if (g_map.grid) InvalidateRect(g_map.grid, nullptr, FALSE);
    if (g_map.preview) InvalidateRect(g_map.preview, nullptr, FALSE);
}

// Takes an index from any key or click and clamps it to the set. Up from index 5 asks for -11 and
// gets 0; Down near the end lands on the last character. The inner max keeps the upper limit at 0
// for an empty set, since clamp needs its limits in order.
void choose(int index) {
    g_map.index = std::clamp(index, 0, std::max(0, static_cast<int>(current().size()) - 1));
    showChosen();
}

void paintGrid(HWND hwnd) {
    dlg::paintCellGrid(hwnd, kColumns, kRows, 0xFFFFFF, [](const dlg::GridPaint& g) {
        const HDC dc = g.dc;
        const std::int32_t cellW = g.cellW, cellH = g.cellH;
        const auto& codes = current();
        for (int r = 0; r < kRows; ++r)
            for (int col = 0; col < kColumns; ++col) {
                const int i = (g_map.topRow + r) * kColumns + col;
                // Leaves the inner loop only; the rows after it stop at their own first cell.
                if (i >= static_cast<int>(codes.size())) break;
                const DcRect cell{col * cellW, r * cellH, cellW, cellH};
                if (i == g_map.index) L20_DcFillRect(dc, cell, 0xFFE0C0);
                L20_DcSetTextColor(dc, 0x000000);
                drawCellChar(dc, codes[static_cast<std::size_t>(i)], cell.x, cell.y, std::min(cellW, cellH));
            }
    });
}

// The character under a point of the grid, or -1.
int indexAt(HWND hwnd, int x, int y) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // At least 1, so that a client narrower than 16 pixels does not divide by zero. The division
    // drops the remainder: a client 325 wide has cells of 20, and a click at x = 322 falls in
    // column 16, which the check below turns away.
    const int col = x / std::max(1, static_cast<int>(client.right / kColumns));
    const int row = y / std::max(1, static_cast<int>(client.bottom / kRows));
    if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return -1;
    const int i = (g_map.topRow + row) * kColumns + col;
    return i < static_cast<int>(current().size()) ? i : -1;
}

LRESULT gridProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_PAINT:
            paintGrid(hwnd);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // Mouse coordinates are signed 16-bit halves; without the casts a negative one would
            // read as a large positive number.
            const int i = indexAt(hwnd, static_cast<std::int16_t>(LOWORD(l)),
                                  static_cast<std::int16_t>(HIWORD(l)));
            if (i < 0) return 0;
            choose(i);
            SetFocus(hwnd);
            // Posted, not sent, so that the dialog ends after this procedure has returned and not
            // while it is still handling the click. The character under the click was chosen just
            // above, so OK returns that one.
            if (m == WM_LBUTTONDBLCLK) PostMessage(g_map.dialog, WM_COMMAND, IDOK, 0);
            return 0;
        }
        case WM_MOUSEWHEEL: {
            // Only the sign of the wheel's turn counts, so each message moves one row. The chosen
            // index stays put and may leave the visible rows until the next choice scrolls back to
            // it.
            const int step = static_cast<std::int16_t>(HIWORD(w)) > 0 ? -1 : 1;
            g_map.topRow = std::clamp(g_map.topRow + step, 0, std::max(0, rowCount() - kRows));
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_KEYDOWN:
            switch (w) {
                case VK_LEFT: choose(g_map.index - 1); return 0;
                case VK_RIGHT: choose(g_map.index + 1); return 0;
                case VK_UP: choose(g_map.index - kColumns); return 0;
                case VK_DOWN: choose(g_map.index + kColumns); return 0;
                default: break;
            }
            break;
        case WM_GETDLGCODE:
            // Without this the dialog would use the arrow keys to move between its controls, and
            // WM_KEYDOWN would not see them.
            return DLGC_WANTARROWS;
        default:
            break;
    }
    return DefWindowProc(hwnd, m, w, l);
}

LRESULT previewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProc(hwnd, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        // The width of one pixel in the context's logical units; the client size in pixels is
        // multiplied by it on both axes, since the drawing calls take logical units.
        const int px = L20_DcPixToLogW(dc, 1);
        RECT client{};
        GetClientRect(hwnd, &client);
        L20_DcFillRect(dc, DcRect{0, 0, client.right * px, client.bottom * px}, 0xFFFFFF);
        L20_DcSetTextColor(dc, 0x000000);
        if (const HChar c = chosenChar())
            drawCellChar(dc, c, 0, 0, std::min(client.right, client.bottom) * px);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

HWND overFrame(HWND d, int frameId, const char* className, WNDPROC proc) {
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    // The result is not looked at: from the second opening on, the class is already registered.
    RegisterClass(&wc);
    return windowOverFrame(d, frameId, className);
}

// At WM_INITDIALOG, l is the address of the character held by DlgCharMap_Run. It is kept in the
// window's user data, and OK writes the choice through it.
LRESULT mapProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        const HChar start = *reinterpret_cast<const HChar*>(l);
        // Clears what an earlier opening left, old window handles included, before the new child
        // windows can paint from it.
        g_map = MapState{};
        g_map.dialog = d;
        g_map.set = g_lastSet;
        // A start of 0 skips the search and keeps the set used last, as does a character found in
        // no set. The search does not stop at a match, so a character held by two sets opens the
        // later one.
        for (std::size_t s = 0; start != 0 && s < kSetCount; ++s) {
            const auto& codes = CharMap_Set(s);
            if (const auto at = std::ranges::find(codes, start); at != codes.end()) {
                g_map.set = s;
                g_map.index = static_cast<int>(at - codes.begin());
            }
        }
        // Added in the order of kSets, so that an index in the list is also a set number.
        for (const SetRow& row : kSets)
            addItem(d, kSetCombo, L20_LoadResString(L20_CurrentResModule(), row.textId));
        select(d, kSetCombo, static_cast<int>(g_map.set));
        g_map.grid = overFrame(d, kGridFrame, kGridClass, gridProc);
        g_map.preview = overFrame(d, kPreviewFrame, kPreviewClass, previewProc);
        showChosen();
        if (g_map.grid) SetFocus(g_map.grid);
        // Returning 0 tells the dialog manager to leave the focus where it was just put, on the
        // grid.
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kSetCombo && HIWORD(w) == CBN_SELCHANGE) {
        const int set = selection(d, kSetCombo);
        if (set >= 0 && set < static_cast<int>(kSetCount)) {
            g_map.set = static_cast<std::size_t>(set);
            g_map.topRow = 0;
            // The old index may lie past the end of the new set, so the choice starts again at its
            // first character.
            choose(0);
        }
        return 1;
    }
    if (id == IDOK) {
        *reinterpret_cast<HChar*>(GetWindowLongPtr(d, GWLP_USERDATA)) = chosenChar();
        g_lastSet = g_map.set;
        // With no character to give, the dialog ends with 0 and the caller sees the same result as
        // for a cancel.
        L20_EndDialog(d, chosenChar() != 0 ? 1 : 0);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "code_map_help", 0);
}

// The chosen character goes to the document's window as the input
// library's result, and is typed there.
void typeIntoDocument(HChar c) {
    if (!g_curDoc || !g_screen->window) return;
    // The text goes as a string ended by zero. SendMessage returns only once it has been handled,
    // so the local array lives long enough.
    const HChar text[2] = {c, 0};
    SendMessage(static_cast<HWND>(g_screen->window), kMsgEditImeLib, kImeLibInsertResult,
                reinterpret_cast<LPARAM>(text));
}

// Handles both actions and tells them apart by the command's id. The command's result is 1 only
// after a character was chosen.
void actCodeMap() {
    HChar chosen = 0;
    // 348 opens on the block's character, when it is no control.
    if (Cmd_GetId() == kActCodeMapAtCaret && g_curDoc && Block_HasTextBlock() && g_caret->para) {
        const HChar at = Para_Text(g_caret->para)[g_caret->index];
        if (at >= 32) chosen = at;
    }
    if (DlgCharMap_Run(&chosen) != 1) {
        Cmd_SetResult(0);
        return;
    }
    typeIntoDocument(chosen);
    Cmd_SetResult(1);
}

}  // namespace

std::size_t CharMap_SetCount() {
    return kSetCount;
}

const std::vector<HChar>& CharMap_Set(std::size_t set) {
    // Built on the first call and not changed after, so the references handed out stay valid and
    // may be kept between calls.
    static const auto sets = [] {
        std::vector<std::vector<HChar>> all;
        for (const SetRow& row : kSets) all.push_back(buildSet(row));
        return all;
    }();
    // A set number past the end gives the last set: 12 reads as 11.
    return sets[std::min(set, kSetCount - 1)];
}

// The dialog works on a local copy, so `*chosen` changes only when the result is 1. A null pointer
// is accepted: the map then starts from 0 and the choice is not handed back.
int DlgCharMap_Run(HChar* chosen) {
    HChar c = chosen ? *chosen : HChar{0};
    if (Dlg_RunModal(kTemplate, nullptr, &mapProc, &c) != 1) return 0;
    if (chosen) *chosen = c;
    return 1;
}

void Dlg_InstallCharMap() {
    Cmd_InstallHandler(kActCodeMap, &actCodeMap);
    Cmd_InstallHandler(kActCodeMapAtCaret, &actCodeMap);
}
