// The seven toolbars' fixed tables: each kind's host and copy names, its
// button table (two of them, by ToolbarMode, for the standard and
// formatting bars), its images and the records behind the formatting bar's
// combos.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/toolbar.h"
#include "shell/frame_settings.h"

// Toolbar kinds; also the bar control's child id inside its host.
enum ToolbarKind : int {
    kKindStandard = 1,
    kKindFormatting = 2,
    kKindDrawing = 3,
    kKindInternet = 4,
    kKindEquation = 5,
    kKindExternal = 6,
    kKindTable = 7,
};

// Where a row shows.
enum class RowShown : std::uint8_t {
    Both,    // in both modes
    Mode0,   // in ToolbarMode 0 only
    Hidden,  // the reserve: hidden in both modes
};

struct ButtonRow {
    int id;  // command id, or a separator's own number
    int image;
    std::uint8_t style;
    RowShown shown;
};

struct ToolbarKindInfo {
    int kind;
    Bar bar;
    const char* hostName;  // the floating host
    const char* copyName;  // the docked copy
    int copyId;            // the docked copy's child id (several share 111)
    int captionText;       // resource text of the caption
    int toggleCommand;     // the frame command that shows or hides it; 0 none
    int imageCount;
    int buttonWidth;
    int buttonHeight;
};

inline constexpr int kStandardRows = 94;
inline constexpr int kFirstUserButton = 10800;
inline constexpr int kLastUserButton = 10899;

// The row of a kind; null for a kind without one.
const ToolbarKindInfo* Toolbar_KindInfo(int kind);
const ToolbarKindInfo* Toolbar_KindOfBar(Bar bar);
// A kind's button table in a ToolbarMode (0 or 1).
std::span<const ButtonRow> Toolbar_ButtonTable(int kind);
// The buttons a kind starts with in a mode: shown rows enabled (state 4),
// the others hidden (state 8); combos carry the floating bar's records.
std::vector<ToolButton> Toolbar_DefaultButtons(int kind, int mode);
// The images of a kind, by image index.
std::vector<ToolImage> Toolbar_Images(int kind);
// The swatches after a bar's own images: the formatting bar's text and
// shade colours (colour index + 32, + 40), the table bar's pen line types
// (+ 32) and cell shades (+ 37).
enum class Swatch { TextColour, ShadeColour, LineType, CellShade };
inline constexpr int kTextColourImages = 32;
inline constexpr int kShadeColourImages = 40;
inline constexpr int kPenLineImages = 32;
inline constexpr int kCellShadeImages = 37;
inline constexpr int kColourSwatches = 8;
inline constexpr int kLineSwatches = 5;
ToolImage Toolbar_SwatchImage(Swatch swatch, int value);
// The image a colour or line button shows for a value, kept inside the
// bar's swatches (a mixed or damaged value shows the first).
int Toolbar_SwatchIndex(Swatch swatch, int value);

// The floating formatting bar's record of combo `id`; null for no combo.
ComboRecord* Toolbar_FloatingComboRecord(int id);
// The combo records' starting widths (the face and zoom combos are wider
// outside the Korean edition).
void Toolbar_InitComboRecords(bool koreanEdition);
