// The symbol palettes of the equation toolbar.
#include "dialogs/symbols_palette.h"

#include <algorithm>
#include <array>

#include "commands/edit_actions.h"
#include "layout/edit/caret.h"
#include "model/document.h"
#include "model/text_edit.h"
#include "objects/equations/eqn_format.h"
#include "objects/equations/eqn_keywords.h"
#include "objects/equations/equations.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"

namespace {

// Palette k takes its tooltip from this id plus k, so the texts must stand in the order of
// kTables.
constexpr int kTextPaletteNames = RES_TEXT(6440);

// Palette 0 holds the templates; the others symbols by kind, each cell a
// glyph code whose keyword the palette inserts.
constexpr int kTemplates[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                              15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                              29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
constexpr int kGreekSmall[] = {0x3B1, 0x3B2, 0x3B3, 0x3B4, 0x3F5, 0x3B6, 0x3B7, 0x3B8,
                               0x3B9, 0x3BA, 0x3BB, 0x3BC, 0x3BD, 0x3BE, 0x3BF, 0x3C0,
                               0x3C1, 0x3C3, 0x3C4, 0x3C5, 0x3C6, 0x3C7, 0x3C8, 0x3C9,
                               0x3B5, 0x3D1, 0x3D6, 0x3F1, 0x3C2, 0x3D5};
constexpr int kGreekCapital[] = {0x391, 0x392, 0x393, 0x394, 0x395, 0x396, 0x397, 0x398,
                                 0x399, 0x39A, 0x39B, 0x39C, 0x39D, 0x39E, 0x39F, 0x3A0,
                                 0x3A1, 0x3A3, 0x3A4, 0x3A5, 0x3A6, 0x3A7, 0x3A8, 0x3A9};
constexpr int kRelations[] = {0x2260, 0x2264, 0x2265, 0x226A, 0x226B, 0x2261, 0x2248, 0x223C,
                              0x2243, 0x2245, 0x221D, 0x2252, 0x2253, 0x2250, 0x227A, 0x227B,
                              0x22A2, 0x22A3, 0x22A8, 0x2225, 0x22A5, 0x22D8, 0x22D9, 0x224D};
constexpr int kOperators[] = {0xB1,   0x2213, 0xD7,   0xF7,   0x2217, 0x2218, 0x2219, 0xB7,
                              0x2229, 0x222A, 0x2293, 0x2294, 0x2295, 0x2296, 0x2297, 0x2298,
                              0x2299, 0x228E, 0x2227, 0x2228, 0x22BB, 0x22C4, 0x22C6, 0x2020};
constexpr int kArrows[] = {0x2190, 0x2192, 0x2191, 0x2193, 0x2194, 0x2195, 0x21D0, 0x21D2,
                           0x21D1, 0x21D3, 0x21D4, 0x21D5, 0x2197, 0x2198, 0x2199, 0x2196,
                           0x21A6, 0x21A9, 0x21AA, 0x21C4, 0x21CB, 0x21CC};
constexpr int kBigOperators[] = {0x2211, 0x220F, 0x2210, 0x222B, 0x222E, 0x2229,
                                 0x222A, 0x2293, 0x2294, 0x2295, 0x2297, 0x2299};
constexpr int kAccents[] = {kAccentHat,   kAccentCheck, kAccentTilde, kAccentAcute, kAccentGrave,
                            kAccentDot,   kAccentDdot,  kAccentBar,   kAccentVec,   kAccentDyad,
                            kAccentUnder, kAccentBreve, kAccentArch,  kAccentBold};
constexpr int kSets[] = {0x2208, 0x2209, 0x220B, 0x2282, 0x2283, 0x2286, 0x2287, 0x228F, 0x2290,
                         0x2291, 0x2292, 0x2205, 0x2200, 0x2203, 0xAC,   0x2234, 0x2235, 0x22A4};
constexpr int kLetters[] = {0x221E, 0x2202, 0x2207, 0x2135, 0x210F, 0x2113, 0x2118, 0x2111,
                            0x211C, 0x212B, 0x2127, 0x131,  0x237,  0xB0,   0x2032, 0x2033};
constexpr int kDots[] = {0x2026, 0x22EF, 0x22EE, 0x22F1, 0x22F0, 0x25B3, 0x25BD,
                         0x25C1, 0x25B7, 0x25EF, 0x2220, 0x2221, 0x2222, 0x22BE};
constexpr int kDelimiters[] = {0x2308, 0x2309, 0x230A, 0x230B, 0x2329, 0x232A, 0x7B, 0x7D,
                               0x5B,   0x5D,   0x28,   0x29,   0x7C,   0x2016, 0x5C, 0x2F};
// These numbers also occur in kTemplates, and both palettes hand them to Eqn_GetSymbolScript in
// the same way.
constexpr int kMatrices[] = {32, 33, 34, 35, 36, 37, 38, 15, 16, 17, 18, 19};

// The position here is the palette number that buttons, tooltips, faces and insert codes share, so
// a reordering must be carried through to the names and kFaces. A table may hold at most 256
// entries, because the insert code keeps the cell in the remainder of a division by 256.
constexpr std::array<std::span<const int>, kSymbolPalettes> kTables = {
    kTemplates, kGreekSmall, kGreekCapital, kRelations, kOperators,  kArrows,  kBigOperators,
    kAccents,   kSets,       kLetters,      kDots,      kDelimiters, kMatrices};

// There is one state for all palettes, so only one can be open at a time. WM_CLOSE of the recorded
// window puts it back to these defaults.
struct PaletteState {
    HWND window = nullptr;
    HWND owner = nullptr;
    HWND focusBefore = nullptr;  // gets the keys back when the palette closes
    // -1 means that no palette is showing or that the choice has been made; paint then draws no
    // cells.
    int palette = -1;
    // The highlighted cell, or -1 for none.
    int cell = -1;
    // Set together with SetCapture, so that the capture is released only when this window took it.
    bool captured = false;
};
PaletteState g_palette;

// Rounds up, so a last row that is only partly filled still gets its height. The palette number
// must be valid, as it is not checked here.
int rowsOf(int palette) {
    const int n = static_cast<int>(kTables[static_cast<std::size_t>(palette)].size());
    return (n + kSymbolColumns - 1) / kSymbolColumns;
}

// x and y count from inside the border. The third column of the second row gives 2 + 1 * columns.
// The result is a place in the grid, not necessarily a symbol: the last row may have places behind
// the end of the table.
int cellAt(HWND hwnd, int x, int y) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const int columns = (client.right - client.left - 2 * kSymbolBorderPixels) / kSymbolCellPixels;
    if (x < 0 || y < 0 || columns <= 0) return -1;
    return x / kSymbolCellPixels + (y / kSymbolCellPixels) * columns;
}

// The cell must come by value: hiding the window sends WM_SHOWWINDOW, which sets g_palette.cell to
// -1. A negative cell closes the palette without inserting.
void choose(HWND hwnd, int cell) {
    const int palette = g_palette.palette;
    ShowWindow(hwnd, SW_HIDE);
    if (g_palette.captured) ReleaseCapture();
    g_palette.captured = false;
    // Palette and cell travel in one number: palette 3, cell 5 gives 3 * 256 + 5 = 773, which
    // DlgSymbols_InsertSymbol splits again.
    if (palette >= 0 && cell >= 0) DlgSymbols_InsertSymbol(palette * 256 + cell);
    g_palette.palette = -1;
    // Posted rather than sent, so the window is destroyed after the message that made the choice
    // has been dealt with.
    PostMessage(hwnd, WM_CLOSE, 0, 0);
}

// An unchanged cell causes no repaint, so moving the mouse within one cell costs nothing.
void highlight(HWND hwnd, int cell) {
    if (cell == g_palette.cell) return;
    g_palette.cell = cell;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc != nullptr && g_palette.palette >= 0) {
        auto table = kTables[static_cast<std::size_t>(g_palette.palette)];
        // Client sizes and cell constants are in pixels while drawing uses logical units; px
        // converts between them.
        const int px = L20_DcPixToLogW(dc, 1);
        RECT client{};
        GetClientRect(hwnd, &client);
        L20_DcFillRect(dc, {0, 0, client.right * px, client.bottom * px}, 0xC0C0C0);
        CharShape shape;
        shape.size = 14 * px;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const int col = static_cast<int>(i) % kSymbolColumns;
            const int row = static_cast<int>(i) / kSymbolColumns;
            const std::int32_t x = (kSymbolBorderPixels + col * kSymbolCellPixels) * px;
            const std::int32_t y = (kSymbolBorderPixels + row * kSymbolCellPixels) * px;
            // The cell is drawn one pixel smaller on each side, which lets the grey background
            // show as grid lines.
            const DcRect cell{x + px, y + px, (kSymbolCellPixels - 2) * px,
                              (kSymbolCellPixels - 2) * px};
            L20_DcFillRect(dc, cell, 0xFFFFFF);
            // The frame is drawn before the symbol, so the symbol lies on top of it. With no brush
            // colour the white cell inside is kept.
            if (static_cast<int>(i) == g_palette.cell) {
                L20_DcSetPen(dc, DcPenStyle::Solid, 2 * px, 0x800000);
                L20_DcSetBrush(dc, kColorNone);
                L20_DcRectangle(dc, cell);
            }
            int caret = 0;
            // The symbol is drawn by formatting the same script that a click would insert. An
            // entry without a script leaves its cell blank.
            const std::string_view script = Eqn_GetSymbolScript(table[i], &caret);
            if (script.empty()) continue;
            const EqnFormatted eq = Eqn_FormatScript(Code_Utf8ToHStr(script), shape);
            // A script that fails to format, or that is wider than the cell, is left out rather
            // than drawn over its neighbours.
            if (eq.error != 0 || eq.extent.width > cell.w) continue;
            // Half the spare room goes before the symbol: a width of 12 in a cell of 20 starts 4
            // units in.
            Eqn_DrawFormatted(dc, eq, shape, cell.x + (cell.w - eq.extent.width) / 2,
                              cell.y + (cell.h - eq.extent.height) / 2);
        }
    }
    EndPaint(hwnd, &ps);
}

// Takes the grid from the window's size, splits the current cell into column and row, applies the
// step and joins them again. With nothing highlighted it counts from the first cell, so a step
// right then lands on the second.
void moveBy(HWND hwnd, int dx, int dy, bool home, bool end) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const int lastCol = (client.right - client.left) / kSymbolCellPixels - 1;
    const int lastRow = (client.bottom - client.top) / kSymbolCellPixels - 1;
    const int columns = lastCol + 1;
    int col = g_palette.cell < 0 ? 0 : g_palette.cell % columns;
    int row = g_palette.cell < 0 ? 0 : g_palette.cell / columns;
    if (home) col = row = 0;
    // End goes to the last corner of the grid, which can lie behind the last symbol of the table.
    if (end) {
        col = lastCol;
        row = lastRow;
    }
    col += dx;
    row += dy;
    // Column and row wrap separately: a step right from the last column returns to the first
    // column of the same row, not of the next.
    if (col < 0) col = lastCol;
    if (col > lastCol) col = 0;
    if (row < 0) row = lastRow;
    if (row > lastRow) row = 0;
    highlight(hwnd, col + row * columns);
}

// Only success is remembered, so a failed registration is tried again at the next opening.
bool registerClass() {
    static bool registered = false;
    if (registered) return true;
    WNDCLASS wc;
    wc.lpfnWndProc = DlgSymbols_WndProc;
    wc.cursor = IDC_ARROW;
    wc.background = 0xC0C0C0;
    wc.lpszClassName = "Symbols";
    registered = RegisterClass(&wc) != 0;
    return registered;
}

}  // namespace

// The empty span for an unknown palette lets callers rely on their check of the cell against the
// size.
std::span<const int> DlgSymbols_Table(int palette) {
    if (palette < 0 || palette >= kSymbolPalettes) return {};
    return kTables[static_cast<std::size_t>(palette)];
}

// The palette number is checked before rowsOf uses it as an unchecked index. The previous focus is
// not recorded here; DlgSymbols_DropDown does that once the window exists.
HWND DlgSymbols_Create(HWND toolbar, int x, int y, const SymbolButton& button) {
    if (button.palette < 0 || button.palette >= kSymbolPalettes || !registerClass()) return nullptr;
    const int width = kSymbolColumns * kSymbolCellPixels + 2 * kSymbolBorderPixels;
    const int height = rowsOf(button.palette) * kSymbolCellPixels + 2 * kSymbolBorderPixels;
    // Near the bottom of the screen the palette opens above its button.
    if (y + height > GetSystemMetrics(SM_CYFULLSCREEN)) y = button.buttonTop - height - 1;
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Symbols", "", WS_POPUP, x, y, width, height, toolbar,
                               nullptr, nullptr, nullptr);
    if (hwnd == nullptr) return nullptr;
    // The state must be filled before the window is shown, as UpdateWindow paints at once and
    // paint reads the palette from it.
    g_palette.window = hwnd;
    g_palette.owner = toolbar;
    g_palette.palette = button.palette;
    g_palette.cell = -1;
    // Shown without being activated; the caller decides whether it gets the focus.
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    return hwnd;
}

// Mouse and keys move the same highlight and both choose through choose(). Choosing, Escape and
// loss of focus all end in a posted WM_CLOSE, the one place that informs the toolbar and resets
// the state.
LRESULT DlgSymbols_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
        case WM_SHOWWINDOW:
            g_palette.cell = -1;
            return 0;
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case kMsgSymbolsOwner:
            g_palette.owner = reinterpret_cast<HWND>(wParam);
            return 0;
        case kMsgSymbolsFirstCell:
            highlight(hwnd, 0);
            return 0;
        case WM_MOUSEMOVE: {
            RECT client{};
            GetClientRect(hwnd, &client);
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            const bool inside = x >= kSymbolBorderPixels && y >= kSymbolBorderPixels &&
                                x < client.right - kSymbolBorderPixels &&
                                y < client.bottom - kSymbolBorderPixels;
            // Outside the cells the highlight goes away and the capture is given up, so that other
            // windows get the mouse again.
            if (!inside) {
                highlight(hwnd, -1);
                if (g_palette.captured) ReleaseCapture();
                g_palette.captured = false;
                return 0;
            }
            // With the capture held, moves keep arriving after the pointer has left the window,
            // which is how the branch above notices the leaving.
            if (!g_palette.captured) SetCapture(hwnd);
            g_palette.captured = true;
            highlight(hwnd, cellAt(hwnd, x - kSymbolBorderPixels, y - kSymbolBorderPixels));
            return 0;
        }
        case WM_LBUTTONDOWN:
            SetCapture(hwnd);
            g_palette.captured = true;
            highlight(hwnd, cellAt(hwnd, GET_X_LPARAM(lParam) - kSymbolBorderPixels,
                                   GET_Y_LPARAM(lParam) - kSymbolBorderPixels));
            return 0;
        // The choice falls on release and uses the position of the release, so the user can press
        // on one cell, slide and let go on another.
        case WM_LBUTTONUP:
            choose(hwnd, cellAt(hwnd, GET_X_LPARAM(lParam) - kSymbolBorderPixels,
                                GET_Y_LPARAM(lParam) - kSymbolBorderPixels));
            return 0;
        case WM_KEYDOWN:
            switch (static_cast<int>(wParam)) {
                case VK_RETURN:
                    // With no cell highlighted this passes -1, and the palette closes without
                    // inserting.
                    choose(hwnd, g_palette.cell);
                    return 0;
                case VK_ESCAPE:
                    ShowWindow(hwnd, SW_HIDE);
                    PostMessage(hwnd, WM_CLOSE, 0, 0);
                    return 0;
                case VK_HOME:
                    moveBy(hwnd, 0, 0, true, false);
                    return 0;
                case VK_END:
                    moveBy(hwnd, 0, 0, false, true);
                    return 0;
                case VK_LEFT:
                    moveBy(hwnd, -1, 0, false, false);
                    return 0;
                case VK_RIGHT:
                    moveBy(hwnd, 1, 0, false, false);
                    return 0;
                case VK_UP:
                    moveBy(hwnd, 0, -1, false, false);
                    return 0;
                case VK_DOWN:
                    moveBy(hwnd, 0, 1, false, false);
                    return 0;
                default:
                    return 0;
            }
        // choose and Escape hide the window before they post WM_CLOSE, so the visibility test
        // keeps a loss of focus after that from posting a second one.
        case WM_KILLFOCUS:
            // Closed as well as hidden, so that its button comes up again.
            if (IsWindowVisible(hwnd)) {
                ShowWindow(hwnd, SW_HIDE);
                PostMessage(hwnd, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_CLOSE: {
            HWND focus = nullptr;
            // Only the recorded window resets the state; the close of any other one leaves it
            // alone.
            if (g_palette.window == hwnd) {
                if (g_palette.owner)
                    SendMessage(g_palette.owner, kMsgToolbarNotify, 0, kToolbarDropDownClosed);
                // Read out before the reset on the next line wipes it.
                focus = g_palette.focusBefore;
                g_palette = PaletteState{};
            }
            DestroyWindow(hwnd);
            // Done after the window is gone, when a focus it held has been dropped. If another
            // window has taken the focus meanwhile, or the old control no longer exists, nothing
            // is moved.
            if (focus && IsWindow(focus) && GetFocus() == nullptr) SetFocus(focus);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Collects plain characters into a run and inserts it before each control character, which keeps
// the order: "a\rb" inserts "a", breaks the paragraph, then inserts "b". Other bytes below 32
// become a tab. The answer is 1 in all cases.
int DlgSymbols_InsertAnsiText(std::string_view text) {
    std::string run;
    auto flush = [&run] {
        if (!run.empty()) Text_InsertString(Code_Utf8ToHStr(run), 0);
        run.clear();
    };
    for (char c : text) {
        if (c == '\r') {
            flush();
            Act_BreakPara();
        } else if (static_cast<unsigned char>(c) < 32) {
            flush();
            Act_InsertTab();
        } else {
            run.push_back(c);
            if (run.size() >= 260) flush();
        }
    }
    flush();
    return 1;
}

// Inserts the cell's script at the caret between spaces. The answer is 1 even when nothing went
// in, so it tells the caller nothing about success.
int DlgSymbols_InsertSymbol(int paletteCell) {
    const int palette = paletteCell / 256;
    const int cell = paletteCell % 256;
    const std::span<const int> table = DlgSymbols_Table(palette);
    // Catches unknown palettes, whose table is empty, and grid places behind the last symbol,
    // which mouse and End key can reach.
    if (cell < 0 || static_cast<std::size_t>(cell) >= table.size() ||
        table[static_cast<std::size_t>(cell)] == 0)
        return 1;
    // Stays at -1 when the script sets no caret position; the caret then remains behind the
    // trailing space.
    int caretOffset = -1;
    const std::string_view script =
        Eqn_GetSymbolScript(table[static_cast<std::size_t>(cell)], &caretOffset);
    if (script.empty() || g_caret == nullptr || g_caret->para == nullptr) return 1;
    const HChar* text = Para_Text(g_caret->para);
    const std::int32_t at = g_caret->index;
    const HChar before = at > 0 ? text[at - 1] : text[0];
    // The space keeps the script from running into the word before it.
    if (before != ' ') Text_InsertString(u" ", 0);
    Paragraph* para = g_caret->para;
    // Taken after the space has gone in, so that it marks the first character of the script. With
    // the caret at 5 after a letter, the script starts at 6, and an offset of 3 puts the caret at
    // 9.
    const std::int32_t start = g_caret->index;
    DlgSymbols_InsertAnsiText(script);
    // The trailing space goes in while the caret is still behind the script; moving the caret
    // first would put it in the middle.
    Text_InsertString(u" ", 0);
    if (caretOffset >= 0) Caret_DoSetPos(para, start + caretOffset);
    if (g_edit) g_edit->changes |= kChangedLines;
    Eqn_PaintPreviewPane();
    return 1;
}

std::vector<ToolButton> DlgSymbols_EquationBarButtons() {
    // Each face shows a symbol of its palette; the tooltips are the
    // palettes' names.
    static constexpr const char* kFaces[kSymbolPalettes] = {
        "a/b", "\u03b1", "\u03a9", "\u2264", "\u00b1", "\u2192", "\u2211",
        "\u00e2", "\u2208", "\u221e", "\u2026", "( )", "[\u22ee]"};
    std::vector<ToolButton> buttons;
    for (int k = 0; k < kSymbolPalettes; ++k) {
        ToolButton b;
        // The button's number is the palette number that DlgSymbols_DropDown passes on when the
        // button is pressed.
        b.number = k;
        b.id = kEquationBarFirstId + k;
        b.style = kToolButtonDropDown;
        b.face = kFaces[k];
        b.tooltip = L20_LoadResString(L20_CurrentResModule(), kTextPaletteNames + k);
        b.dropDown = DlgSymbols_DropDown;
        buttons.push_back(std::move(b));
    }
    return buttons;
}

// An open palette is closed with SendMessage, which returns only after WM_CLOSE has reset
// g_palette; a posted close would come after the new palette had filled it.
HWND DlgSymbols_DropDown(HWND toolbar, int x, int y, const ToolButton& button) {
    // Another palette open from an earlier button closes first.
    if (g_palette.window && IsWindow(g_palette.window)) SendMessage(g_palette.window, WM_CLOSE, 0, 0);
    // Starts as an empty rectangle at the given point, so the button's top is y if the toolbar
    // does not fill it in. That top is where a palette opening upwards ends.
    RECT r{x, y, x, y};
    SendMessage(toolbar, kMsgToolbarButtonRect, static_cast<WPARAM>(button.number),
                reinterpret_cast<LPARAM>(&r));
    // Read before SetFocus moves it to the palette, and stored after creation has succeeded, so
    // that WM_CLOSE can give it back.
    HWND focus = GetFocus();
    HWND hwnd = DlgSymbols_Create(toolbar, x, y, SymbolButton{button.number, r.top});
    if (!hwnd) return nullptr;
    g_palette.focusBefore = focus;
    SetFocus(hwnd);
    // Must follow the showing of the window, because WM_SHOWWINDOW clears the highlight.
    SendMessage(hwnd, kMsgSymbolsFirstCell, 0, 0);
    return hwnd;
}
