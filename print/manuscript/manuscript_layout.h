// Korean manuscript paper (원고지): the body text of the current document
// laid onto sheets of square cells, one character to a cell, with the
// grouping rules (pairs of lower-case letters and digits, thousands
// commas, full stops and quotation marks), paragraph indents, the indented
// quotation style, punctuation hanging in a row's last cell and paragraph
// alignment. Boxes, pictures and notes are not put into cells: they are
// gathered onto note sheets after the text.
//
// The result is module state (lines, sheets, references), read by the
// sheet drawing and the manuscript view, valid from Wgj_LayoutPages until
// Wgj_FreeAll. The document is never changed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/hstring.h"

struct Document;
struct Paragraph;

// One manuscript format; lengths in 1/1800 inch.
struct WgjFormat {
    int control;  // the view's button that chooses it
    int cells;
    int columns;
    int rows;
    std::int32_t cell;      // side of a cell
    std::int32_t rowGap;    // between rows
    std::int32_t charSize;  // characters drawn in the cells
    int paper;              // paper kind of the page set-up (3 A4, 5 B5, 6 B4, 8 A3)
    int altPaper;           // the toggle's other paper; 0 none
    bool landscape;
};

inline constexpr std::array<WgjFormat, 3> kWgjFormats = {{
    {181, 200, 20, 10, 701, 300, 455, 5, 3, true},
    {182, 400, 20, 20, 613, 180, 398, 3, 6, false},
    {183, 1000, 25, 40, 495, 140, 321, 8, 0, false},
}};

// Paper kinds of the page set-up's table the formats use.
inline constexpr int kWgjPaperA4 = 3;
inline constexpr int kWgjPaperB5 = 5;

// A box, picture, footnote or endnote met in the text.
struct WgjRef {
    Paragraph* para = nullptr;
    std::int32_t index = 0;  // of its control, in 16-bit units
    std::int32_t sheet = 0;  // 1-based sheet of its line
    std::int32_t serial = 0; // 1, 2, 3 ... in text order within its list
};

enum WgjList : int { kWgjBoxes = 0, kWgjFootnotes = 1, kWgjEndnotes = 2, kWgjLists = 3 };

// One row of cells, or on a note sheet one group of references.
struct WgjLine {
    Paragraph* para = nullptr;
    std::int32_t index = 0;      // where the row starts
    std::int32_t shift = -1;     // empty cells before the first cell; -1 until finished
    std::int32_t genOffset = 0;  // units already shown of the generated text it starts inside
    std::array<std::int32_t, kWgjLists> firstRef{};  // index into the list
    std::array<std::int32_t, kWgjLists> refCount{};
};

enum class WgjSheetKind : int { kText = 0, kNotes = 1 };

struct WgjSheet {
    std::vector<WgjLine> slots;  // rows (text sheets) or three groups (note sheets)
    std::int32_t number = 0;     // 0-based
    std::int32_t used = 0;
    WgjSheetKind kind = WgjSheetKind::kText;
};

// Placement of a cell's characters.
enum WgjPlacement : int { kWgjLeft = 0, kWgjSpread = 1, kWgjRight = 2 };
// What a cell holds.
enum WgjCellKind : int { kWgjEmpty = 0, kWgjText = 1, kWgjGenerated = 2 };
// What the cell filler reports.
enum WgjFill : int { kWgjCellDone = 0, kWgjParaEnded = 2, kWgjDocEnded = 3 };
// Which pass runs the cell filler.
enum class WgjPass : int { kLayout = 0, kDrawing = 1 };

inline constexpr int kWgjGenUnits = 80;  // generated text keeps at most 79 units

// The cell cursor of one pass.
struct WgjCursor {
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    std::array<std::int32_t, kWgjLists> firstRef{};
    std::array<std::int32_t, kWgjLists> refCount{};
    std::int32_t lineStart = 0;
    int cellKind = kWgjEmpty;
    std::int32_t cellFirst = 0;  // index, or offset into the generated text
    int cellCount = 0;           // 0 to 3 characters
    int column = 0;
    int placement = kWgjLeft;
    int quote = 0;      // quotation state of the line
    bool indented = false;  // the paragraph has the indented quotation style
    int pendingEmpty = 0;
    int trailingBlanks = 0;
    // Generated text of the control at `index`.
    HChar gen[kWgjGenUnits] = {};
    int genLength = 0;
    int genLeft = 0;
    int genOffset = 0;
    int genOverlay = 0;  // overlapped characters drawn over the first
    std::int32_t genAt = 0;  // the control a generated cell comes from
    // Drawing pass: the note control met in this cell.
    const WgjRef* noteRef = nullptr;
    int noteList = 0;
};

// --- The layout ---------------------------------------------------------------

// Lays the document's body out in the format in force (the document is
// the current one: its notes are broken at its column width). 1 done; 0
// when it has no body or memory ran out (nothing is kept then).
int Wgj_LayoutPages(Document& doc);
// Chooses the format of button 181, 182 or 183: its paper, a new layout,
// and the current sheet moved so that the same part of the text shows. 1
// when the format changed, 0 when it was in force already (or the control
// names none).
int Wgj_SelectFormat(Document& doc, int control);
// The current format's other paper; 0 for the format that has none.
int Wgj_TogglePaper();
// The paper in force (width and height as the paper table gives them; the
// flag says whether they are to be exchanged).
int Wgj_GetPaper(int* landscape, std::int32_t* width, std::int32_t* height);
std::int32_t Wgj_LastSheetIndex();
std::int32_t Wgj_CurrentSheetNumber();
// Makes sheet n (0-based) current; 0 when there is none.
int Wgj_FindSheet(std::int32_t n);
// Breaks the notes of the document laid out again for its page (null: the
// document is gone, its notes with it), frees lines, sheets and
// references.
void Wgj_FreeAll(const Document* doc);
// Fills one cell at the cursor.
int Wgj_FillCells(WgjCursor& cursor, WgjPass pass);

// --- What the view, drawing and printing read ----------------------------------

int Wgj_FormatIndex();
const WgjFormat& Wgj_Format();
// The paper kind in force for the format, its width, height (as in the
// paper table) and the landscape flag.
int Wgj_PaperKind();
// Chooses the paper of the current format afresh (its default when none
// was chosen before).
void Wgj_SelectPaper();
std::int32_t Wgj_GridWidth();
std::int32_t Wgj_GridHeight();
const std::vector<WgjSheet>& Wgj_Sheets();
std::int32_t Wgj_CurrentSheet();
void Wgj_SetCurrentSheet(std::int32_t index);
// The text sheet (0-based) whose rows hold a body position: the last
// sheet with a row starting at or before it.
std::int32_t Wgj_SheetHolding(const Document& doc, const Paragraph* para, std::int32_t index);
const std::vector<WgjRef>& Wgj_Refs(int list);
const std::vector<WgjLine>& Wgj_Lines();
// A cursor ready to draw row `line` from its start (its generated text
// restored); false when the line's paragraph is gone.
bool Wgj_StartCursor(WgjCursor& cursor, const WgjLine& line);
// The characters of the cell the cursor filled last, and the text position
// whose character shape they are drawn in.
HStringView Wgj_CellChars(const WgjCursor& cursor);
std::int32_t Wgj_CellShapeIndex(const WgjCursor& cursor);
// Whether the format is on its standard paper (format 0 on B5, format 1 on
// A4; format 2 never counts as such).
bool Wgj_OnStandardPaper();
// Resets the module (format 0, papers unset): for tests and start-up.
void Wgj_Reset();
