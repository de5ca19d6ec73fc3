// The formatting bar's combos: what the document tells them to show (the
// caret's face, size, ratio, spacing, line spacing, alignment, style,
// columns and zoom) on both copies of the bar, the floating one and the
// docked copy of the active document window, and what choosing in them
// does; the colour buttons and the table bar's commands; the edit window's
// zoom step.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/dialog_conventions.h"  // the invoke mode the bar sets
#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"

struct CharShapeDlgData;
struct ParaShapeDlgData;
struct PickerNotify;

enum FormatCommand : int {
    kCmdStyleCombo = 20300,
    kCmdLanguageCombo = 20301,
    kCmdFaceCombo = 20302,
    kCmdSizeCombo = 20303,
    kCmdLineSpacingCombo = 20306,
    kCmdColumnsCombo = 20307,
    kCmdZoomCombo = 20308,
    kCmdRatioCombo = 20309,
    kCmdSpacingCombo = 20310,
    kCmdFirstAlign = 20320,
    kCmdLastAlign = 20327,
    kCmdTextColour = 20335,
    kCmdShadeColour = 20336,
};

// A list item that opens the dialog; the size list keeps it in length units.
inline constexpr int kOtherItem = -127;
inline constexpr int kOtherSizeItem = -127 * 25;

// A combo of the formatting bar: `which` 2 the floating bar, 1 the docked
// copy of the active document window, 0 the one in use. Null when that bar
// or combo does not exist.
ComboRecord* Toolbar_GetFormatCombo(int command, int which);

// ---- What the document shows ---------------------------------------------------------------

// The caret's (or the block's common) character values; a value the block
// does not share shows as mixed.
void Toolbar_ShowCharAttr(const CharShapeDlgData& rec);
void Toolbar_ShowParaAttr(const ParaShapeDlgData& rec);
// Bold 1, italic 2, underline 4, superscript 8, subscript 0x10: checks the
// five buttons.
void Toolbar_ShowCharFlags(std::uint32_t bits);
void Toolbar_RefreshStyleList();
void Toolbar_ShowStyle(const char* name);
void Toolbar_ShowColumnCount(int count);
void Toolbar_ShowZoom(int mode, int percent);
// The model read its face tables again: both face lists are reloaded.
void Toolbar_SetFontTable();
// The docked copy's language (0 all, 1-7 a group) and face selections and
// the face list's length.
void Toolbar_GetFontSelection(int* language, int* face, int* count);
void Toolbar_SetFontSelection(int language, int face);

// ---- Commands ----------------------------------------------------------------------------

// A command of the formatting or table bar (or a picker's choice for one,
// lParam being the picker's record); answers 1 when it is one of theirs.
int Toolbar_OnCommand(int id, LPARAM lParam);
// Zoom by keyboard or wheel: 10 more (in) or less, within 10..250; 0 when
// the view stayed as it was.
int Toolbar_ZoomStep(bool in);

// ---- The arithmetic, for its tests ----------------------------------------------------------

// A size in length units as the size combo writes it: "10" for 250,
// "10.5" for 262.
std::string Toolbar_SizeText(std::int32_t units);
// The first item whose value is not below `value`; the last item when none
// is, or -1 for an empty list.
int Toolbar_FirstNotBelow(const ComboRecord& combo, int value);
// The first item of exactly that value, or -1.
int Toolbar_ItemOfValue(const ComboRecord& combo, int value);
// What a text typed into a combo asks for: a size in points (kept in
// length units), a percent, a column count, or the item of a face or
// style name; false for a text it cannot be or a value out of range.
bool Toolbar_TypedValue(int command, const ComboRecord& combo, const std::string& text, int* value);
// The percent a zoom step leads to.
int Toolbar_ZoomStepPercent(int percent, bool in);
// The zoom a zoom list value stands for (mode and percent); false for the
// dialog's item and for values the list never holds.
bool Toolbar_ZoomOfValue(int value, int* mode, int* percent);
// The colour index a picker's record carries for a colour command.
int Toolbar_PickedColour(const PickerNotify& note);
