// The equation editor's symbol palettes: a small window of symbols that a
// palette button of the equation toolbar drops down. Clicking a symbol, or
// choosing it with the keys, inserts its equation script at the caret.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"

inline constexpr int kSymbolPalettes = 13;
inline constexpr int kSymbolCellPixels = 32;
inline constexpr int kSymbolBorderPixels = 2;
inline constexpr int kSymbolColumns = 8;

// Private messages of the palette window.
inline constexpr UINT kMsgSymbolsOwner = 2065;     // wParam: the toolbar window
inline constexpr UINT kMsgSymbolsFirstCell = 1124;  // highlight cell 0

// A palette button: its palette number and the top of the button on the
// screen (the palette opens above the button when it would pass the
// bottom of the screen).
struct SymbolButton {
    int palette = 0;
    int buttonTop = 0;
};

// The equation-palette codes of a palette, cell by cell (0: empty cell).
std::span<const int> DlgSymbols_Table(int palette);

// Opens the palette of a button at (x, y), the button's bottom-left corner
// on the screen. Answers the window, or null when the class cannot be
// registered or the palette number is out of range.
HWND DlgSymbols_Create(HWND toolbar, int x, int y, const SymbolButton& button);
LRESULT DlgSymbols_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Inserts the symbol of palette * 256 + cell at the caret of the current
// text: a blank first unless one stands before the caret, the script, a
// blank, and the caret put at the template's caret offset. Answers 1.
int DlgSymbols_InsertSymbol(int paletteCell);
// Inserts an 8-bit script at the caret: 13 breaks the paragraph, other
// control characters insert a tab, printable runs are inserted as text.
int DlgSymbols_InsertAnsiText(std::string_view text);

// The equation toolbar's buttons: one drop-down per palette, command ids
// 20400 + palette, each opening its palette through DlgSymbols_DropDown.
std::vector<ToolButton> DlgSymbols_EquationBarButtons();
inline constexpr int kEquationBarFirstId = 20400;
// A palette button's drop-down: the palette under the button (above it
// near the bottom of the screen), holding the keys until it closes.
HWND DlgSymbols_DropDown(HWND toolbar, int x, int y, const ToolButton& button);
