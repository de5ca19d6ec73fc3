// The pop-up pickers that the toolbars' drop-down buttons open: colours
// (256 and no colour), line types, fill patterns, the eight font colours,
// table line types and the table size grid. Each is a window of our own
// shown under its button (above it near the bottom of the screen) that
// takes the mouse; the choice goes to the window named with message 2065
// as WM_NOTIFY with a PickerNotify, and the picker closes, telling its
// parent (the bar, whose button then comes up) with message 1525.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"

// Messages to a picker.
inline constexpr UINT kPickerSetOwner = 2065;  // command id, window to notify
inline constexpr UINT kPickerSetValue = 1124;  // command id or 0, value
inline constexpr UINT kPickerGetValue = 1125;
inline constexpr UINT kPickerForget = 1130;    // nothing marked
inline constexpr UINT kPickerClearHot = 1131;  // colour: no hot cell, no colour

// Codes of the notification besides kPickerChosen (-715).
inline constexpr int kPickerFontColour = -716;
inline constexpr int kPickerQuery = -717;

// Colour values (0x00BBGGRR) and the two marks.
inline constexpr COLORREF kNoColour = 0x10000000;
inline constexpr COLORREF kMixedColour = 0x20000000;

// The colour picker's palette: 16 rows of 16, row 0 no colour and fifteen
// plain colours, row 1 white down to near black, then ramps from pale to
// dark.
extern const std::array<COLORREF, 256> kPickerColors;
// The eight font colours, as the text colour indexes 0-7 show them.
struct FontColor {
    COLORREF colour;
    const char* name;
};
extern const std::array<FontColor, 8> kFontColors;

// The record behind a picker's notification when lParam is one; null for
// any other value.
const PickerNotify* Picker_NotifyOf(LPARAM lParam);
// Fills that record and sends it to `owner` as WM_NOTIFY; the answer, 0
// when the owner is gone.
LRESULT Picker_Notify(HWND owner, HWND picker, int commandId, int code, int index, int value);

// ---- Opening ---------------------------------------------------------------------------------

// Each opens under (x, y) of the screen, `parent` being told when it
// closes and `owner` receiving the choice for `commandId`; null when the
// window cannot be made.
HWND Picker_CreateColorPopup(HWND parent, HWND owner, int x, int y, int commandId);
HWND Picker_CreateLineTypePopup(HWND parent, HWND owner, int x, int y, int commandId);
HWND Picker_CreatePatternPopup(HWND parent, HWND owner, int x, int y, int commandId);
HWND Picker_CreateFontColorPopup(HWND parent, HWND owner, int x, int y, int commandId);
HWND Picker_CreateTableLineType(HWND parent, HWND owner, int x, int y, int commandId);
HWND Picker_CreateTableSize(HWND parent, HWND owner, int x, int y, int commandId);
// The template pickers: recent drawing templates (and a last cell that
// opens the gallery, notified as index -1), bullet and line pictures.
enum class TemplateFamily { Drawing, Bullet, Line };
HWND Picker_CreateDrawTemplatePopup(HWND parent, HWND owner, int x, int y, int commandId);
HWND Picker_CreateBulletTemplatePopup(HWND parent, HWND owner, int x, int y, int commandId);
HWND Picker_CreateLineTemplatePopup(HWND parent, HWND owner, int x, int y, int commandId);
// Registers the pickers' window classes; 0 at the first refusal.
int Picker_RegisterPopupClasses();
// The picker a drop-down button of the bars opens; null for a button
// without one.
ToolDropDown Picker_DropDownFor(int commandId);

// ---- Geometry, for its tests -----------------------------------------------------------------

// The colour picker's cell under a client point, -1 outside the grid (its
// 5-pixel frame included).
int Picker_ColorHit(int x, int y);
// The line-type picker's item (0-11), -1 outside.
int Picker_LineTypeHit(int x, int y);
// The pattern picker's item (0-6), -1 outside.
int Picker_PatternHit(int x, int y);
// The gradation picker's item (0-4: no gradient, then the gradient's
// style), -1 outside.
inline constexpr int kGradationItems = 5;
int Picker_GradationHit(int x, int y);
// The pattern item a fill value shows: with the pattern flag its index
// plus one (at most the last pattern), else 0 (no pattern).
inline constexpr std::int32_t kFillPatternFlag = 0x1000000;
int Picker_PatternItemOfFill(std::int32_t fill);
// The font-colour picker's button (0-7), -1 outside.
int Picker_FontColorHit(int x, int y);
// The table line-type picker's row (0-4), -1 outside.
int Picker_TableLineTypeHit(int x, int y);
// Where a pop-up of `size` opened at (x, y) under a button goes: above the
// button (by its height plus 26) when it would pass the bottom of `screen`,
// and inside `work` across.
RECT Picker_PlaceUnderButton(int x, int y, SIZE size, const RECT& work, const RECT& screen);
// Where a sized pop-up goes in the work area: at (x, y) when it fits, else
// at the cursor with its bottom on the work area's bottom, one pixel right
// of the cursor or `leftStep` left of it when it would not fit.
RECT Picker_PlaceInWorkArea(int x, int y, SIZE size, const RECT& work, POINT cursor, int leftStep);

// A template picker's window, and its cell under a client point (-1
// outside the grid); the cells an open one shows filled (-1 for another
// window).
SIZE Picker_TemplateWindowSize(TemplateFamily family);
int Picker_TemplateHit(TemplateFamily family, int x, int y);
int Picker_TemplateItemCount(HWND picker);
// The name a template picker shows under its grid for item i; empty
// outside its items.
std::string Picker_TemplateItemName(HWND picker, int i);

// The table size picker's arithmetic: the window for c columns and r rows
// (0 x 0 when either is not positive), and the choice {columns, rows} under
// a screen point for a window whose client area starts at `origin`.
SIZE Picker_TableSizeWindowSize(int columns, int rows);
POINT Picker_TableSizeCell(POINT screen, POINT origin);
// The value a table size choice sends: rows << 16 | columns.
int Picker_TableSizeValue(int rows, int columns);
// For tests: the table size picker's state (columns, rows chosen; columns,
// rows shown); false for another window.
bool Picker_TableSizeState(HWND picker, int* columns, int* rows, int* shownColumns, int* shownRows);
