// The manuscript-paper layout: cells, rows and sheets.
#include "print/manuscript/manuscript_layout.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "layout/text/control_texts.h"
#include "layout/text/line_break.h"
#include "layout/text/tools_link.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/date_texts.h"
#include "model/marks/fields.h"
#include "model/marks/outline_numbers.h"
#include "model/objects/small_controls.h"
#include "model/page_setup.h"
#include "model/styles.h"
#include "model/subtext.h"
#include "model/tools_link.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

// Lays the body text into rows of square cells, packs the rows into sheets and gathers notes and
// boxes onto sheets after them, all in one module-wide state that the accessors read.
// Wgj_LayoutPages drives one cursor through the paragraphs: beginLine records a row's start,
// fillLine calls Wgj_FillCells column by column, and finishLine stores references and alignment.
// Text sheets are built before note sheets. A recorded row can be replayed with Wgj_StartCursor
// and the same Wgj_FillCells, so a change to the grouping rules affects layout and drawing alike.
// Rows hold plain paragraph pointers and unit indexes, so edited text needs a new layout.
constexpr HChar kBlank = 32;
constexpr HChar kTab = 9;
constexpr HChar kOpenDouble = 129, kCloseDouble = 130, kOpenSingle = 131, kCloseSingle = 132;
constexpr std::int32_t kSuperSub = 32 | 64;
constexpr std::int32_t kNoteGap = 300;     // between notes on a note sheet
constexpr std::int32_t kGroupGap = 1800;   // after the footnotes and after the endnotes

// Module state, as the manuscript view and printing share it.
struct Module {
    // Index into both kWgjFormats and paper, so it must stay within 0 to 2; Wgj_SelectFormat turns
    // away a control that matches no entry before it writes here.
    int format = 0;
    std::array<int, 3> paper{};  // per format; 0 until chosen
    std::vector<WgjLine> lines;
    std::array<std::vector<WgjRef>, kWgjLists> refs;
    std::vector<WgjSheet> sheets;
    std::int32_t current = 0;
    // Marks where the body ends. The paragraph list is circular, so without this the cursor would
    // run from the last paragraph into the first again.
    Paragraph* lastBody = nullptr;
    std::string indentedStyle;
};
Module g_wgj;

bool isQuoteMark(HChar u) {
    return u == kOpenDouble || u == kCloseDouble || u == kOpenSingle || u == kCloseSingle;
}

bool isDigit(HChar u) {
    return u >= '0' && u <= '9';
}

const HChar* textOf(const Paragraph* p) {
    return Para_Text(p);
}

std::int32_t endOf(const Paragraph* p) {
    // An empty paragraph has length 1 and end 0. The lookaheads below may read the unit at this
    // index: the 13 there is neither a digit nor greater than a blank, so it stops them.
    return p->length - 1;  // the index of its 13
}

// Sorts a character for grouping: 1 superscript or subscript, 2 lower-case letter, digit or
// apostrophe, 3 full stop, 4 comma, 0 the rest, capitals included. The shape is tested before the
// character, so a raised digit is class 1 and not 2.
int classOf(HChar u, const CharShape* shape) {
    if (u < kFirstCharCode) return 0;
    if (shape && (shape->attrs & kSuperSub)) return 1;
    if ((u >= 'a' && u <= 'z') || isDigit(u) || u == 39) return 2;
    if (u == '.') return 3;
    if (u == ',') return 4;
    return 0;
}

int classAt(const Paragraph* p, std::int32_t i) {
    return classOf(textOf(p)[i], Para_GetCharShape(p, i));
}

// The text a control shows in the cells; empty for the others.
HString generatedText(HChar* unit, int* overlay) {
    *overlay = 0;
    // restIsBlank asks this function too, so a control given a text here also keeps its row from
    // being dropped as blank.
    switch (unit[0]) {
        case kCtrlField:
            if (const HString* text = Field_SearchText(unit)) return *text;
            return {};
        case kCtrlDateCode:
            return Num_DateCodeText(unit);
        case kCtrlHiddenComment:
            return Ctrl_MarkText(unit);
        case kCtrlMailMerge:
            return g_modelTools->mergeActive() ? g_layoutTools->mergeFieldValue(unit)
                                               : u"{" + Merge_FieldName(unit) + u"}";
        case kCtrlCompose: {
            HString first;
            // The first character alone becomes cell text; the others are merely counted, up to
            // the first 0. Units A, B, 0 after the code give the text "A" and an overlay of 1.
            if (unit[1] != 0) first += unit[1];
            for (int k = 2; k <= 3 && unit[k] != 0; ++k) ++*overlay;
            return first;
        }
        case kCtrlHyphen:
            return u"-";
        case kCtrlOutline:
            return Num_OutlineText(unit);
        case kCtrlReference:
            if (const auto* ref = Ctrl_DataAs<XrefData>(unit); ref && ref->role == 1)
                return ref->text;
            return {};
        default:
            return {};
    }
}

// Starts the generated text of the control at the cursor; false when it
// shows none.
bool startGenerated(WgjCursor& c) {
    HChar* unit = Para_Text(c.para) + c.index;
    const HString text = generatedText(unit, &c.genOverlay);
    // Longer texts are cut to what the buffer holds.
    c.genLength = static_cast<int>(std::min<std::size_t>(text.size(), kWgjGenUnits - 1));
    std::copy_n(text.data(), c.genLength, c.gen);
    c.gen[c.genLength] = 0;
    // genOffset is positive when a row starts inside the text: 30 units with an offset of 12 leave
    // 18. When nothing is left both values return to 0, and the caller steps over the control.
    c.genLeft = c.genLength - c.genOffset;
    if (c.genLeft <= 0) {
        c.genLeft = 0;
        c.genOffset = 0;
        return false;
    }
    return true;
}

void stepOverControl(WgjCursor& c) {
    c.index += Ctrl_UnitLength(textOf(c.para)[c.index]);
}

// A cell from the generated text: one character, two of classes 2-4.
void fillGenerated(WgjCursor& c) {
    const CharShape* shape = Para_GetCharShape(c.para, c.index);
    c.cellKind = kWgjGenerated;
    c.cellFirst = c.genOffset;
    c.genAt = c.index;
    int take = 1;
    if (c.genLeft >= 2) {
        const int a = classOf(c.gen[c.genOffset], shape);
        const int b = classOf(c.gen[c.genOffset + 1], shape);
        if (a >= 2 && b >= 2) take = 2;
    }
    c.cellCount = take;
    c.genOffset += take;
    c.genLeft -= take;
    // The index stays on the control until its last character is placed, so a row ending midway
    // can be resumed from the index and genOffset. genAt still names the control after the step.
    if (c.genLeft == 0) {
        c.genOffset = 0;
        stepOverControl(c);
    }
}

void countRef(WgjCursor& c, int list) {
    std::vector<WgjRef>& refs = g_wgj.refs[list];
    WgjRef ref;
    ref.para = c.para;
    ref.index = c.index;
    ref.serial = static_cast<std::int32_t>(refs.size()) + 1;
    try {
        refs.push_back(ref);
    } catch (const std::bad_alloc&) {
        return;  // that control is missing from the note sheets
    }
    // References arrive in text order, so those of one row lie side by side and a first position
    // with a count describes them. A reference that could not be stored has returned above, which
    // keeps the count in step with the list.
    if (c.refCount[list] == 0) c.firstRef[list] = static_cast<std::int32_t>(refs.size()) - 1;
    ++c.refCount[list];
}

int noteListOf(HChar* unit) {
    const auto* note = Ctrl_DataAs<NoteBlock>(unit);
    return note && note->kind != kNoteFootnote ? kWgjEndnotes : kWgjFootnotes;
}

// Layout appends to the lists; drawing adds nothing and looks for the control at the cursor within
// the row's own range. The noteRef it sets points into the list, so it lasts until that list is
// changed or cleared.
void collectRef(WgjCursor& c, HChar* unit, WgjPass pass) {
    const HChar code = unit[0];
    if (pass == WgjPass::kLayout) {
        if (code == kCtrlBox || code == kCtrlImage) countRef(c, kWgjBoxes);
        if (code == kCtrlFootnote) countRef(c, noteListOf(unit));
        return;
    }
    if (code != kCtrlFootnote) return;
    const int list = noteListOf(unit);
    const std::vector<WgjRef>& refs = g_wgj.refs[list];
    for (std::int32_t k = 0; k < c.refCount[list]; ++k) {
        const std::size_t at = static_cast<std::size_t>(c.firstRef[list] + k);
        if (at < refs.size() && refs[at].para == c.para && refs[at].index == c.index) {
            c.noteRef = &refs[at];
            c.noteList = list;
        }
    }
}

bool isLastBody(const Paragraph* p) {
    return p == g_wgj.lastBody;
}

// Step 8: which characters share the cell.
void groupCell(WgjCursor& c, HChar previous) {
    const Paragraph* p = c.para;
    const HChar* text = textOf(p);
    const std::int32_t end = endOf(p);
    // previousChar answers a blank for the first column and after an empty or generated cell, so a
    // character there is treated as if it followed a blank.
    const bool blankBefore = previous == kBlank || (previous == kTab && c.column != 0);
    std::int32_t i = c.index;
    int n = 0;
    const auto takeSuperSubs = [&] {
        while (n < 3 && i < end && classAt(p, i) == 1) {
            ++i;
            ++n;
        }
    };
    // Whatever class the first character has, at least one is taken, so the cursor moves on with
    // every call and the row loop cannot stall.
    while (i < end) {
        const int k = classAt(p, i);
        if (k == 0) {
            if (n == 0) {
                ++i;
                ++n;
                takeSuperSubs();
                if (n == 1 && blankBefore && text[i] > kBlank) c.placement = kWgjRight;
            } else if (n == 1) {
                // One small character meets a character of class 0. In " 7월" the 7 goes to the
                // right, against the 월; in "가7월" it goes to the left, against the 가.
                c.placement = blankBefore && text[i] > kBlank ? kWgjRight : kWgjLeft;
            }
            break;
        }
        if (k == 1) {
            if (n == 0) c.placement = kWgjLeft;
            // Raised or lowered characters join what stands before them, up to three in the cell:
            // x with a raised 2 fills one cell, and "12" has room for one such mark.
            takeSuperSubs();
            break;
        }
        // A comma with three digits behind it groups like a digit. "1,234" becomes "1,", "23" and
        // "4", and "12,345" becomes "12", ",3" and "45".
        const bool thousands = k == 4 && i + 3 <= end && isDigit(text[i + 1]) &&
                               isDigit(text[i + 2]) && isDigit(text[i + 3]);
        if (k == 2 || thousands || (k == 3 && n != 0)) {
            if (n >= 2) break;
            ++i;
            ++n;
            continue;
        }
        if (k == 3) {  // a full stop starting the cell
            ++i;
            ++n;
            // Dots are taken up to three at a time, so five of them fill cells of 3 and 2. After a
            // single stop a quotation mark or a blank goes along, so ". " costs one cell instead
            // of two.
            if (i < end && text[i] == '.') {
                while (n < 3 && i < end && text[i] == '.') {
                    ++i;
                    ++n;
                }
            } else if (i < end && isQuoteMark(text[i])) {
                ++i;
                ++n;
            } else if (i < end && text[i] == kBlank) {
                ++i;
                ++n;
            }
            c.placement = kWgjLeft;
            break;
        }
        // A comma that is no thousands separator.
        if (n == 0) {
            ++i;
            ++n;
            if (i < end && text[i] == kBlank) {
                ++i;
                ++n;
            }
        }
        // With a letter or digit already in the cell the comma is left for the next one: "a, b"
        // becomes "a", ", " and "b".
        break;
    }
    c.cellKind = kWgjText;
    c.cellFirst = c.index;
    c.cellCount = n;
    c.index = i;
}

bool isHangable(HChar u) {
    return u == '.' || u == ',' || u == kOpenDouble || u == kCloseDouble;
}

void moveToNextPara(WgjCursor& c) {
    c.para = c.para->next;
    c.index = 0;
    c.genOffset = c.genLeft = 0;
}

// Step 9: the row's last cell swallows a blank or takes a hanging mark.
void finishLastCell(WgjCursor& c) {
    const HChar* text = textOf(c.para);
    const std::int32_t end = endOf(c.para);
    // A blank swallowed here is skipped without entering cellCount, while a hanging mark does
    // enter it: "다" in the last cell with ". " behind it gives a cell of two characters, and the
    // next row starts after the blank.
    if (c.index < end && text[c.index] == kBlank) {
        ++c.index;
    } else if (c.cellCount == 1 && c.index < end && isHangable(text[c.index]) &&
               (text[c.index + 1] == kBlank || text[c.index + 1] == kCtrlParaEnd)) {
        const HChar mark = text[c.index];
        ++c.index;
        c.cellCount = 2;
        if ((mark == kOpenDouble || mark == kCloseDouble) && c.quote == 1) c.quote = 0;
        // The blank after the hanging mark would open the next row with an
        // empty cell: it goes with the mark.
        if (text[c.index] == kBlank) ++c.index;
    }
}

// After the row's last cell: a row that ends with its paragraph is not
// followed by an empty row.
void leaveEndedPara(WgjCursor& c, WgjPass pass) {
    // The last body paragraph is not left, so that a later Wgj_FillCells can report kWgjDocEnded
    // from it. Drawing stays in the paragraph of its row, which Wgj_CellChars relies on.
    if (pass == WgjPass::kLayout && c.index >= endOf(c.para) && !isLastBody(c.para))
        moveToNextPara(c);
}

void countTrailingBlanks(WgjCursor& c) {
    const HStringView chars = Wgj_CellChars(c);
    // The count runs on across cells and a character other than a blank sets it to 0. Tab cells
    // have no characters, so they leave it as it was.
    for (const HChar u : chars) c.trailingBlanks = u == kBlank ? c.trailingBlanks + 1 : 0;
}

// The first character of the previous cell when it was a text cell in this
// row, else a blank.
HChar previousChar(const WgjCursor& c) {
    if (c.column == 0 || c.cellKind != kWgjText) return kBlank;
    if (c.cellFirst < 0 || c.cellFirst >= c.para->length) return kBlank;
    return textOf(c.para)[c.cellFirst];
}

// True when from `index` to its end the paragraph holds only blanks and
// controls that show no text.
bool restIsBlank(Paragraph* p, std::int32_t index) {
    HChar* text = Para_Text(p);
    const std::int32_t end = endOf(p);
    for (std::int32_t i = index; i < end;) {
        const HChar u = text[i];
        if (u == kBlank) {
            ++i;
            continue;
        }
        if (!Ctrl_IsControl(u)) return false;
        int overlay = 0;
        if (!generatedText(text + i, &overlay).empty()) return false;
        // Skips at least one unit even if the length comes back as 0, so the loop ends.
        i += std::max(Ctrl_UnitLength(u), 1);
    }
    return true;
}

// The name of the indented quotation style, read once a layout.
std::string indentedStyleName() {
    const ResModule* res = L20_CurrentResModule();
    return res ? L20_LoadResString(res, RES_TEXT(9781)) : std::string();
}

bool isIndentedStyle(const Paragraph* p) {
    // Without a resource module or with an empty string no paragraph counts as an indented
    // quotation, and the ordinary indent applies throughout.
    if (g_wgj.indentedStyle.empty()) return false;
    const char* style = Style_Name(p->style);
    return style && g_wgj.indentedStyle == style;
}

// --- Lines ---------------------------------------------------------------------

// Algorithm 2: the row's record, unless only trailing blanks are left.
bool beginLine(WgjCursor& c) {
    // When this answers false, fillLine still runs: it uses up the blanks and takes the cursor to
    // the next paragraph. A row at index 0 is recorded in any case, so an empty paragraph keeps
    // its row.
    if (c.index != 0 && c.genLeft == 0 && restIsBlank(c.para, c.index)) return false;
    WgjLine line;
    line.para = c.para;
    line.index = c.index;
    line.genOffset = c.genOffset;
    g_wgj.lines.push_back(line);
    return true;
}

// Algorithm 3; answers what the last cell reported and the column it
// stopped at.
int fillLine(WgjCursor& c, int* stopColumn) {
    const WgjFormat& f = Wgj_Format();
    c.lineStart = c.index;
    c.indented = isIndentedStyle(c.para);
    // The quotation state starts afresh in each row, from the style alone. Wgj_StartCursor sets it
    // the same way, so a row can be drawn without the rows before it.
    c.quote = c.indented ? 1 : 0;
    c.trailingBlanks = 0;
    c.cellKind = kWgjEmpty;
    for (int col = 0; col < f.columns; ++col) {
        // Wgj_FillCells uses the column for the indent, the previous character and the last-cell
        // rules but does not advance it, so whoever calls it must set it for each cell.
        c.column = col;
        const int r = Wgj_FillCells(c, WgjPass::kLayout);
        if (r == kWgjParaEnded || r == kWgjDocEnded) {
            *stopColumn = col;
            return r;
        }
    }
    *stopColumn = f.columns;
    return kWgjCellDone;
}

// Algorithm 5.
void finishLine(WgjLine& line, const WgjCursor& c, int stopColumn) {
    const WgjFormat& f = Wgj_Format();
    // Copied ahead of the early returns, since rows that need no shift have references too. The
    // cursor may already stand in the next paragraph, which is why the shape below is taken from
    // line.para.
    line.firstRef = c.firstRef;
    line.refCount = c.refCount;
    if (line.shift != -1) return;
    line.shift = 0;
    int used = stopColumn;
    // One trailing blank still counts as used. With 20 columns, a stop at column 10 and 3 trailing
    // blanks, used is 8: right alignment shifts by 10 cells, centring by 6.
    if (c.trailingBlanks > 1) used -= c.trailingBlanks - 1;
    if (used >= f.columns - 1) return;
    const ParaShape* shape = Para_GetParaShape(line.para);
    const std::int32_t align = shape ? shape->align : kAlignLeft;
    if (align == kAlignRight) line.shift = std::max(f.columns - used - 2, 0);
    if (align == kAlignCenter) line.shift = (f.columns - used) / 2;
}

// --- Sheets --------------------------------------------------------------------

WgjSheet& newSheet(WgjSheetKind kind) {
    WgjSheet sheet;
    sheet.kind = kind;
    sheet.number = static_cast<std::int32_t>(g_wgj.sheets.size());
    sheet.slots.resize(kind == WgjSheetKind::kText ? Wgj_Format().rows : 3);
    g_wgj.sheets.push_back(std::move(sheet));
    // The reference holds until the next sheet is added, which may move the vector's contents;
    // buildNoteSheets therefore keeps the sheet's index instead.
    return g_wgj.sheets.back();
}

bool lineIsEmpty(const WgjLine& line) {
    return line.genOffset == 0 && restIsBlank(line.para, line.index);
}

void placeLine(const WgjLine& line) {
    WgjSheet& sheet = g_wgj.sheets.back();
    // The slots exist beforehand, so used must still be below their number. buildTextSheets
    // ensures this by opening a new sheet once used equals the rows.
    sheet.slots[static_cast<std::size_t>(sheet.used++)] = line;
    const std::int32_t number = static_cast<std::int32_t>(g_wgj.sheets.size());
    for (int list = 0; list < kWgjLists; ++list)
        for (std::int32_t k = 0; k < line.refCount[list]; ++k)
            g_wgj.refs[list][static_cast<std::size_t>(line.firstRef[list] + k)].sheet = number;
}

void buildTextSheets() {
    const int rows = Wgj_Format().rows;
    for (const WgjLine& line : g_wgj.lines) {
        const bool needSheet = g_wgj.sheets.empty() || g_wgj.sheets.back().used == rows;
        if (needSheet) {
            // Empty rows do not open a sheet unless a box belongs to them, so blank paragraphs
            // after a full last sheet add no empty one. Empty rows on a sheet already begun keep
            // their place.
            if (lineIsEmpty(line) && line.refCount[kWgjBoxes] == 0) continue;
            newSheet(WgjSheetKind::kText);
        }
        placeLine(line);
    }
    // A body of nothing but empty rows would leave no sheet at all; one is made with the first
    // row, so a finished layout has at least one text sheet.
    if (g_wgj.sheets.empty()) {
        newSheet(WgjSheetKind::kText);
        if (!g_wgj.lines.empty()) placeLine(g_wgj.lines.front());
    }
}

std::int32_t noteHeight(const WgjRef& ref, int list) {
    HChar* unit = Para_Text(ref.para) + ref.index;
    if (list == kWgjBoxes) {
        const FloatObj* obj = Ctrl_Obj(unit);
        return obj ? obj->geom.outerHeight : 0;
    }
    auto* note = Ctrl_DataAs<NoteBlock>(unit);
    if (!note || !note->text) return 0;
    // Measuring breaks the note's own lines at the grid width, and they stay that way after the
    // layout. Wgj_FreeAll breaks them again at the page's column width.
    LayoutText_ReflowParaList(note->text, Wgj_GridWidth(), NoWrap::kNo);
    // The page's layout breaks it again when its width differs.
    note->width = Wgj_GridWidth();
    std::int32_t height = 0;
    Paragraph* p = note->text;
    // The note's paragraphs form a ring, so the walk ends on coming back to the first and counts
    // that one exactly once.
    do {
        for (std::int32_t n = 0; n < p->lineCount; ++n) height += Para_GetLine(p, n)->height;
        p = p->next;
    } while (p != note->text);
    return height;
}

// Algorithms 8 and 9: the notes and boxes on sheets of three groups.
void buildNoteSheets() {
    if (g_wgj.refs[kWgjBoxes].empty() && g_wgj.refs[kWgjFootnotes].empty() &&
        g_wgj.refs[kWgjEndnotes].empty())
        return;
    const std::int32_t gridHeight = Wgj_GridHeight();
    std::size_t sheet = newSheet(WgjSheetKind::kNotes).number;
    int slot = 0;
    std::int32_t running = 0;
    const auto advance = [&] {
        if (++slot == 3) {
            sheet = static_cast<std::size_t>(newSheet(WgjSheetKind::kNotes).number);
            slot = 0;
            running = 0;
        }
    };
    for (const int list : {kWgjFootnotes, kWgjEndnotes, kWgjBoxes}) {
        const std::vector<WgjRef>& refs = g_wgj.refs[list];
        if (refs.empty()) continue;
        for (std::size_t k = 0; k < refs.size(); ++k) {
            const std::int32_t height = noteHeight(refs[k], list);
            // In format 0 the grid is 10310 high: a note of 4000 brings running to 4300, and one
            // of 6000 then needs 10600 and goes to a new sheet. The test for 0 lets a note taller
            // than the grid be placed instead of asking for sheets without end.
            if (running + height + kNoteGap > gridHeight && running != 0) {
                sheet = static_cast<std::size_t>(newSheet(WgjSheetKind::kNotes).number);
                slot = 0;
                running = 0;
            }
            // Looked up after a possible newSheet, because adding a sheet can invalidate earlier
            // references into the vector.
            WgjSheet& s = g_wgj.sheets[sheet];
            WgjLine& group = s.slots[static_cast<std::size_t>(slot)];
            // A list that continues on another sheet gets a new group there, whose firstRef is the
            // position k in the whole list and not 0.
            if (group.refCount[list] == 0) group.firstRef[list] = static_cast<std::int32_t>(k);
            ++group.refCount[list];
            s.used = std::max(s.used, slot + 1);
            running += height + kNoteGap;
        }
        if (list != kWgjBoxes) {
            advance();
            running += kGroupGap;
        }
    }
    // A note sheet that only an advance made stays empty: drop it.
    if (g_wgj.sheets.back().kind == WgjSheetKind::kNotes && g_wgj.sheets.back().used == 0)
        g_wgj.sheets.pop_back();
}

void freeLayout() {
    g_wgj.lines.clear();  // keeps its room for the next layout
    for (auto& refs : g_wgj.refs) refs.clear();
    g_wgj.sheets.clear();
}

}  // namespace

// --- Interfaces ------------------------------------------------------------------

int Wgj_FillCells(WgjCursor& c, WgjPass pass) {
    const WgjFormat& f = Wgj_Format();
    // Must be read before the cell fields are reset below, since it depends on the previous cell's
    // kind and position.
    const HChar previous = previousChar(c);
    c.cellKind = kWgjEmpty;
    c.cellCount = 0;
    c.cellFirst = c.index;
    c.noteRef = nullptr;
    if (c.pendingEmpty > 0) {
        --c.pendingEmpty;
        return kWgjCellDone;
    }
    if (c.column == 0) {
        // An ordinary paragraph gets one empty cell at its start. An indented quotation gets two
        // there, the second through pendingEmpty, and one at the start of each later row. A row
        // that resumes generated text at index 0 has a positive genOffset and so no paragraph
        // indent.
        if (c.index == 0 && c.genOffset == 0) {
            if (c.indented) ++c.pendingEmpty;
            return kWgjCellDone;  // the paragraph's indent
        }
        if (c.indented) return kWgjCellDone;
    }
    for (;;) {
        // Continues a text begun in an earlier cell or row. Coming before the control is examined,
        // it keeps that control from being collected or started a second time.
        if (c.genLeft > 0) {
            fillGenerated(c);
            countTrailingBlanks(c);
            return kWgjCellDone;
        }
        HChar* text = Para_Text(c.para);
        const std::int32_t end = endOf(c.para);
        if (c.index >= end || text[c.index] == kCtrlParaEnd) {
            if (isLastBody(c.para)) return kWgjDocEnded;
            if (pass == WgjPass::kLayout) moveToNextPara(c);
            return kWgjParaEnded;
        }
        const HChar u = text[c.index];
        if (!Ctrl_IsControl(u)) break;
        // Collected before the control is stepped over, because the reference records the cursor's
        // index. Controls that show nothing use no cell: the loop goes on to the next unit for the
        // same cell.
        collectRef(c, text + c.index, pass);
        if (startGenerated(c)) {
            fillGenerated(c);
            countTrailingBlanks(c);
            return kWgjCellDone;
        }
        if (u == kTab) {
            // A tab's cell is a text cell with a count of 0: nothing is shown, but previousChar
            // finds the tab through cellFirst, and the next cell counts as following a blank.
            c.cellKind = kWgjText;
            c.cellFirst = c.index;
            stepOverControl(c);
            return kWgjCellDone;
        }
        stepOverControl(c);
    }
    // Step 6: quotation marks.
    HChar* text = Para_Text(c.para);
    c.placement = kWgjSpread;
    if (text[c.index] == kOpenDouble || text[c.index] == kCloseDouble) {
        if (c.quote == 0 && c.index == 0) {
            c.quote = 1;
            c.placement = kWgjRight;
        } else if (c.quote == 1) {
            c.quote = 0;
            c.placement = kWgjLeft;
        }
    }
    groupCell(c, previous);
    const bool lastColumn = c.column == f.columns - 1;
    if (lastColumn) {
        finishLastCell(c);
    } else if (c.cellCount == 1 && isHangable(text[c.cellFirst])) {
        c.placement = kWgjLeft;
    }
    // Has to come before leaveEndedPara, which may move the cursor to the next paragraph while
    // cellFirst still refers to this one.
    countTrailingBlanks(c);
    if (lastColumn) leaveEndedPara(c, pass);
    return kWgjCellDone;
}

int Wgj_LayoutPages(Document& doc) {
    if (!doc.info.body) return 0;
    Doc_SubEditLeave(0);
    Paragraph* body = doc.info.body;
    // In the circular list the paragraph before the first is the last one.
    g_wgj.lastBody = body->prev;
    g_wgj.indentedStyle = indentedStyleName();
    freeLayout();
    try {
        WgjCursor c;
        c.para = body;
        for (;;) {
            // Cleared for each row, since a row stores its own range of references. The rest of
            // the cursor carries over, including a generated text cut by the row's end.
            c.firstRef = {};
            c.refCount = {};
            const bool recorded = beginLine(c);
            int stop = 0;
            const int r = fillLine(c, &stop);
            if (recorded) finishLine(g_wgj.lines.back(), c, stop);
            if (r == kWgjDocEnded) break;
        }
        buildTextSheets();
        buildNoteSheets();
    } catch (const std::bad_alloc&) {
        freeLayout();
        return 0;
    }
    // A shorter result may have fewer sheets than before: with sheet index 7 current and 3 sheets
    // now, index 2 becomes current.
    g_wgj.current = std::clamp<std::int32_t>(g_wgj.current, 0, Wgj_LastSheetIndex());
    return 1;
}

int Wgj_SelectFormat(Document& doc, int control) {
    int format = -1;
    for (std::size_t k = 0; k < kWgjFormats.size(); ++k)
        if (kWgjFormats[k].control == control) format = static_cast<int>(k);
    if (format < 0 || format == g_wgj.format) return 0;
    const WgjFormat& old = Wgj_Format();
    // Taken before the format changes, as the number of cells ahead of the current sheet. Index 4
    // in format 0 is 4 * 20 * 10 = 800 cells, which is index 2 in format 1 (400 a sheet) and index
    // 0 in format 2 (1000 a sheet).
    const std::int64_t before = std::int64_t{g_wgj.current} * old.columns * old.rows;
    g_wgj.format = format;
    Wgj_SelectPaper();
    Wgj_FreeAll(&doc);
    // The answer is 1 even when the layout fails, because the format has changed; no sheets exist
    // then.
    if (!Wgj_LayoutPages(doc)) return 1;
    const WgjFormat& now = Wgj_Format();
    g_wgj.current = static_cast<std::int32_t>(
        std::min<std::int64_t>(before / (now.columns * now.rows), Wgj_LastSheetIndex()));
    return 1;
}

void Wgj_SelectPaper() {
    int& kind = g_wgj.paper[static_cast<std::size_t>(g_wgj.format)];
    // A paper chosen earlier for this format is kept, so changing formats back and forth does not
    // lose it.
    if (kind == 0) kind = Wgj_Format().paper;
}

int Wgj_TogglePaper() {
    const WgjFormat& f = Wgj_Format();
    if (f.altPaper == 0) return 0;
    int& kind = g_wgj.paper[static_cast<std::size_t>(g_wgj.format)];
    kind = kind == f.paper ? f.altPaper : f.paper;
    return 1;
}

int Wgj_PaperKind() {
    const int kind = g_wgj.paper[static_cast<std::size_t>(g_wgj.format)];
    return kind ? kind : Wgj_Format().paper;
}

int Wgj_GetPaper(int* landscape, std::int32_t* width, std::int32_t* height) {
    const int kind = Wgj_PaperKind();
    if (landscape) *landscape = Wgj_Format().landscape ? 1 : 0;
    if (width) *width = Paper_Width(kind);
    if (height) *height = Paper_Length(kind);
    return 1;
}

bool Wgj_OnStandardPaper() {
    if (g_wgj.format == 2) return false;
    return Wgj_PaperKind() == (g_wgj.format == 0 ? kWgjPaperB5 : kWgjPaperA4);
}

std::int32_t Wgj_LastSheetIndex() {
    // Answers 0 when there are no sheets, which also keeps the upper bound of the clamps from
    // falling below their lower bound.
    return std::max<std::int32_t>(static_cast<std::int32_t>(g_wgj.sheets.size()), 1) - 1;
}

std::int32_t Wgj_CurrentSheetNumber() {
    return g_wgj.current + 1;
}

int Wgj_FindSheet(std::int32_t n) {
    if (n < 0 || n >= static_cast<std::int32_t>(g_wgj.sheets.size())) return 0;
    g_wgj.current = n;
    return 1;
}

void Wgj_FreeAll(const Document* doc) {
    // The notes are reached through the reference lists, so they must be broken again before
    // freeLayout clears those. Boxes were not rebroken for measuring and need nothing here.
    for (const int list : {kWgjFootnotes, kWgjEndnotes}) {
        for (const WgjRef& ref : g_wgj.refs[list]) {
            auto* note = Ctrl_DataAs<NoteBlock>(Para_Text(ref.para) + ref.index);
            if (!note || !note->text || !doc) continue;
            note->width = 0;
            LayoutText_ReflowParaList(note->text, doc->pageGeom.columnWidth, NoWrap::kNo);
            note->width = doc->pageGeom.columnWidth;
        }
    }
    freeLayout();
}

int Wgj_FormatIndex() {
    return g_wgj.format;
}

const WgjFormat& Wgj_Format() {
    return kWgjFormats[static_cast<std::size_t>(g_wgj.format)];
}

std::int32_t Wgj_GridWidth() {
    const WgjFormat& f = Wgj_Format();
    // The widths come to 20 * 701 = 14020 for format 0, 20 * 613 + 2 * 180 = 12620 for format 1
    // and 36 * 495 = 17820 for format 2. Notes are broken at this width, so changing it changes
    // their heights too.
    switch (g_wgj.format) {
        case 1:
            return f.columns * f.cell + 2 * f.rowGap;
        case 2:
            return (f.columns + 11) * f.cell;
        default:
            return f.columns * f.cell;
    }
}

std::int32_t Wgj_GridHeight() {
    const WgjFormat& f = Wgj_Format();
    // buildNoteSheets fills its sheets up to this height: 10310 for format 0, 18059 for format 1
    // and 26250 for format 2.
    switch (g_wgj.format) {
        case 1:
            return 3 * f.cell + f.rows * (f.rowGap + f.cell) + 2 * f.rowGap;
        case 2:
            return f.rows * (f.rowGap + f.cell) + 2 * f.cell - f.rowGap;
        default:
            return f.rows * (f.rowGap + f.cell) + f.rowGap;
    }
}

const std::vector<WgjSheet>& Wgj_Sheets() {
    return g_wgj.sheets;
}

std::int32_t Wgj_CurrentSheet() {
    return g_wgj.current;
}

void Wgj_SetCurrentSheet(std::int32_t index) {
    g_wgj.current = std::clamp<std::int32_t>(index, 0, Wgj_LastSheetIndex());
}

std::int32_t Wgj_SheetHolding(const Document& doc, const Paragraph* para, std::int32_t index) {
    if (!para || g_wgj.sheets.empty()) return 0;
    // Paragraphs in text order: rows hold their start as (paragraph, index).
    std::unordered_map<const Paragraph*, std::int32_t> order;
    Paragraph* const body = doc.info.body;
    std::int32_t n = 0;
    for (Paragraph* p = body; p; p = p->next) {
        order.emplace(p, n++);
        if (p == g_wgj.lastBody || p->next == body) break;
    }
    const auto at = order.find(para);
    // A paragraph outside the body, such as one in a note, has no place in the order and answers
    // sheet 0.
    if (at == order.end()) return 0;
    const std::pair<std::int32_t, std::int32_t> position{at->second, index};
    std::int32_t holding = 0;
    for (const WgjSheet& sheet : g_wgj.sheets) {
        if (sheet.kind != WgjSheetKind::kText) break;
        for (std::int32_t k = 0; k < sheet.used; ++k) {
            const WgjLine& line = sheet.slots[static_cast<std::size_t>(k)];
            const auto start = order.find(line.para);
            if (start == order.end()) continue;
            // Pairs compare by paragraph first and index second. With rows starting at 0, 18 and
            // 37 of a paragraph, index 20 belongs to the row at 18: the row at 37 is the first
            // beyond it, and the search ends there.
            if (std::pair{start->second, line.index} > position) return holding;
            holding = sheet.number;
        }
    }
    return holding;
}

const std::vector<WgjRef>& Wgj_Refs(int list) {
    return g_wgj.refs[static_cast<std::size_t>(list)];
}

const std::vector<WgjLine>& Wgj_Lines() {
    return g_wgj.lines;
}

bool Wgj_StartCursor(WgjCursor& c, const WgjLine& line) {
    c = WgjCursor{};
    if (!line.para) return false;
    c.para = line.para;
    c.index = line.index;
    c.firstRef = line.firstRef;
    c.refCount = line.refCount;
    c.lineStart = line.index;
    c.indented = isIndentedStyle(line.para);
    c.quote = c.indented ? 1 : 0;
    // The line's index is that of the control, so its text can be produced again and entered at
    // the offset. If the text has become too short for that, the offset falls back to 0.
    if (line.genOffset > 0) {
        c.genOffset = line.genOffset;
        if (!startGenerated(c)) c.genOffset = 0;
    }
    return true;
}

HStringView Wgj_CellChars(const WgjCursor& c) {
    // The view points into the cursor's own buffer or the paragraph's text, so it must be used
    // before either changes. Empty and tab cells give an empty view.
    if (c.cellKind == kWgjGenerated)
        return HStringView(c.gen + c.cellFirst, static_cast<std::size_t>(c.cellCount));
    if (c.cellKind == kWgjText && c.cellCount > 0)
        return HStringView(Para_Text(c.para) + c.cellFirst, static_cast<std::size_t>(c.cellCount));
    return {};
}

std::int32_t Wgj_CellShapeIndex(const WgjCursor& c) {
    // For a generated cell cellFirst is an offset into the buffer and no text position, so the
    // control's index stands in for it.
    return c.cellKind == kWgjGenerated ? c.genAt : c.cellFirst;
}

void Wgj_Reset() {
    // Drops the lists without breaking the notes again for the page; Wgj_FreeAll has to run first
    // where that matters.
    freeLayout();
    g_wgj.format = 0;
    g_wgj.paper = {};
    g_wgj.current = 0;
}
