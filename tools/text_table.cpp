// Text to table and back. A row is cut into segments at its separators;
// by positions (tabs, runs of blanks) every separator's x becomes a column
// edge shared by all rows, otherwise each column is as wide as its widest
// segment. The table is made at the block's start from the planned cells,
// each cell given its range of the source text with its shapes and
// controls, and then the source paragraphs go.
#include "tools/text_table.h"

#include <algorithm>
#include <limits>
#include <map>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/table_dialogs.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/pagination.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/shapes.h"
#include "model/text_edit.h"
#include "model/text_internal.h"
#include "objects/object_record.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_layout.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "tools/line_drawing.h"

namespace {

constexpr int kActTextToTable = 420;
constexpr int kActTableToText = 421;
constexpr HChar kBlank = 32;
constexpr HChar kComma = 44;
constexpr HChar kWideComma = 13516;
constexpr HChar kLineFeedCode = 11;
// Used for a row whose paragraph has no laid-out line to measure. It must stay above zero, because
// the page height is divided by the row height.
constexpr std::int32_t kFallbackRowHeight = 350;
// The largest value there is, so it cannot be mixed up with a real x. It marks a segment that no
// separator ends.
constexpr std::int32_t kNoEdge = std::numeric_limits<std::int32_t>::max();
constexpr int kColumnsDroppedText = RES_TEXT(9640);

// Counts the units of the character or control that begins with c. Loops over text step by this
// value, and the minimum of 1 keeps them moving when a control reports no length.
std::int32_t unitLength(HChar c) {
    return Ctrl_IsControl(c) ? std::max(1, Ctrl_UnitLength(c)) : 1;
}

bool isTabAt(const HString& u, std::size_t i) {
    return u[i] == kCtrlTab;
}

// The unit starts of a row.
std::vector<std::int32_t> unitStarts(const HString& u) {
    std::vector<std::int32_t> starts;
    for (std::size_t i = 0; i < u.size(); i += static_cast<std::size_t>(unitLength(u[i])))
        starts.push_back(static_cast<std::int32_t>(i));
    return starts;
}

// Lines of values separated by commas and by nothing the automatic
// separators take (no tab, no run of three blanks): every line that holds
// text holds a comma.
bool commaSeparatedOnly(const std::vector<TextTableRow>& rows) {
    bool any = false;
    for (const TextTableRow& r : rows) {
        const HString& u = r.units;
        if (u.find(kCtrlTab) != HString::npos || u.find(HString(3, kBlank)) != HString::npos)
            return false;
        const bool text = std::any_of(u.begin(), u.end(), [](HChar c) { return c > kBlank; });
        // A line without text does not count against the commas. If no line has text at all, the
        // answer is still false, because nothing was found that holds a comma.
        if (!text) continue;
        if (u.find(kComma) == HString::npos && u.find(kWideComma) == HString::npos) return false;
        any = true;
    }
    return any;
}

// Blanks and codes below them are passed over, and at least one piece has to be found, so an empty
// or blank row does not count as a drawn line.
bool symbolsOnly(const HString& u) {
    bool any = false;
    for (std::size_t i = 0; i < u.size(); i += static_cast<std::size_t>(unitLength(u[i]))) {
        if (u[i] <= kBlank) continue;
        if (!TextTable_IsSymbol(u[i])) return false;
        any = true;
    }
    return any;
}

// from and to are a half-open range of units in the row. Within a row the x1 of one segment equals
// the x0 of the next, which is what lets the planner find a segment's column among the edges.
struct Segment {
    std::int32_t from = 0, to = 0;  // the text of the cell
    std::int32_t x0 = 0;            // where it begins
    std::int32_t x1 = kNoEdge;      // where the next begins; kNoEdge at the row's end
};

class RowCutter {
  public:
    // Separators and options come in apart from o because the planner may have replaced the ones
    // given there. The options are held by reference, so they must outlive the cutter.
    RowCutter(const TextTableOptions& o, std::int32_t seps, std::int32_t opts)
        : o_(o), seps_(seps), opts_(opts) {}

    // Gives at least one segment, an empty one for an empty row. "a,b,c" comes out as the ranges 0
    // to 1, 2 to 3 and 4 to 5, and "a," as "a" and an empty segment.
    std::vector<Segment> cut(const TextTableRow& row) const {
        const HString& u = row.units;
        const std::vector<std::int32_t> starts = unitStarts(u);
        std::vector<Segment> out;
        Segment cur;
        const bool keepSeparators = (opts_ & kConvKeepSeparators) != 0;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const std::int32_t i = starts[k];
            const std::int32_t len = unitLength(u[static_cast<std::size_t>(i)]);
            const std::int32_t sepStart = separatorStart(row, starts, k);
            if (sepStart < 0) continue;
            // A separator string may begin before the current segment does: with "aa" in "aaa" the
            // second match starts at 1 while the segment starts at 2. The maximum then gives an
            // empty segment instead of a range running backwards.
            cur.to = keepSeparators ? i + len : std::max(cur.from, sepStart);
            // The position is read at the separator's last unit, so the next cell begins where the
            // whole separator ends, at the stop a tab reached for example.
            cur.x1 = xAfter(row, i + len - 1);
            out.push_back(cur);
            cur = Segment{};
            cur.from = i + len;
            cur.x0 = out.back().x1;
        }
        cur.to = static_cast<std::int32_t>(u.size());
        out.push_back(cur);
        // Done once all segments are known, because the first and the last one are treated
        // differently.
        trim(row, out);
        return out;
    }

  private:
    // An index before the row gives 0, and one past the end gives the last known position, so a
    // row with few or no positions can still be cut.
    static std::int32_t xAfter(const TextTableRow& row, std::int32_t i) {
        if (i < 0 || row.xAfter.empty()) return 0;
        return row.xAfter[std::min(static_cast<std::size_t>(i), row.xAfter.size() - 1)];
    }

    // Where the separator that ends at unit k begins, -1 when there is none.
    std::int32_t separatorStart(const TextTableRow& row, const std::vector<std::int32_t>& starts,
                                std::size_t k) const {
        const HString& u = row.units;
        const auto i = static_cast<std::size_t>(starts[k]);
        // The string is recognised when unit k is its last one, and the length test keeps the
        // subtraction from going below zero. In "a<>b" it matches at index 2 and the answer is 1.
        if ((seps_ & kSepSecondText) && !o_.string.empty() && i + 1 >= o_.string.size() &&
            u.compare(i + 1 - o_.string.size(), o_.string.size(), o_.string) == 0)
            return static_cast<std::int32_t>(i + 1 - o_.string.size());
        return separates(row, starts, k) ? static_cast<std::int32_t>(i) : -1;
    }

    bool separates(const TextTableRow& row, const std::vector<std::int32_t>& starts,
                   std::size_t k) const {
        const HString& u = row.units;
        const auto i = static_cast<std::size_t>(starts[k]);
        const HChar c = u[i];
        // Zero stands for the end of the row. It passes neither the test for tabs nor the one for
        // blanks, so a tab or a run of blanks closing the row makes no empty cell.
        const HChar next = k + 1 < starts.size() ? u[static_cast<std::size_t>(starts[k + 1])] : 0;
        if ((seps_ & kSepTab) && isTabAt(u, i) && i < row.tabEnds.size() && row.tabEnds[i] &&
            (next >= kBlank || next == kCtrlTab || next == kLineFeedCode))
            return true;
        // The unit after the third blank must be text, so a longer run cuts once, at its last
        // blank. The blanks before that one belong to the segment on the left, where trimming
        // removes them unless they are kept.
        if ((seps_ & kSepBlank) && k >= 2 && c == kBlank &&
            u[static_cast<std::size_t>(starts[k - 1])] == kBlank &&
            u[static_cast<std::size_t>(starts[k - 2])] == kBlank && next > kBlank)
            return true;
        if ((seps_ & kSepComma) && (c == kComma || c == kWideComma)) return true;
        if (seps_ & kSepFirstText) {
            // With the option on and no characters chosen, a colon separates. Controls are not
            // matched, even when their code is among the characters.
            const HString chars = o_.chars.empty() ? HString(1, u':') : o_.chars;
            if (!Ctrl_IsControl(c) && chars.find(c) != HString::npos) return true;
        }
        // A piece in the first or last place does not cut, since it would make an empty cell at
        // the border. In │a│b│ only the middle one cuts and the outer two are handled by trim.
        return (opts_ & kConvSymbolBorders) && TextTable_IsSymbol(c) && k > 0 && k + 1 < starts.size();
    }

    // Trailing blanks and tabs go unless kept; with the box-drawing option
    // a piece that starts or ends the row is left out of its cell.
    void trim(const TextTableRow& row, std::vector<Segment>& segs) const {
        const HString& u = row.units;
        const bool keep = (opts_ & (kConvKeepSeparators | kConvKeepBlanks)) != 0;
        // This comes before the blanks are trimmed, so that a closing "b │" loses the piece first
        // and then the blank in front of it.
        if (opts_ & kConvSymbolBorders) {
            Segment& first = segs.front();
            if (first.from < first.to && TextTable_IsSymbol(u[static_cast<std::size_t>(first.from)]))
                ++first.from;
            Segment& last = segs.back();
            if (!keep && last.to > last.from &&
                TextTable_IsSymbol(u[static_cast<std::size_t>(last.to - 1)]))
                --last.to;
        }
        if (keep) return;
        for (Segment& s : segs) {
            while (s.to > s.from) {
                const HChar c = u[static_cast<std::size_t>(s.to - 1)];
                // A tab is removed from behind: its last unit carries the tab code, and so must
                // the unit where the control would begin. Both are checked, so the loop removes a
                // whole control or stops. For "ab\t" the end goes from 6 to 2.
                if (c == kBlank) {
                    --s.to;
                } else if (c == kCtrlTab && s.to - unitLength(kCtrlTab) >= s.from &&
                           u[static_cast<std::size_t>(s.to - unitLength(kCtrlTab))] == kCtrlTab) {
                    s.to -= unitLength(kCtrlTab);
                } else {
                    break;
                }
            }
        }
    }

    const TextTableOptions& o_;
    std::int32_t seps_;
    std::int32_t opts_;
};

// The positions are running sums over the row, so the width is the difference between the last
// unit and the one before the range. For the b's of "a,bbbbbbbbbb,c" at 100 per character that is
// 1200 - 200 = 1000.
std::int32_t textWidthOf(const TextTableRow& row, std::int32_t from, std::int32_t to) {
    if (to <= from || row.xAfter.empty()) return 0;
    const auto at = [&](std::int32_t i) {
        return i < 0 ? 0 : row.xAfter[std::min(static_cast<std::size_t>(i), row.xAfter.size() - 1)];
    };
    return at(to - 1) - at(from - 1);
}

// Columns from positions: every separator's x is a column edge.
void planByPositions(const std::vector<TextTableRow>& rows,
                     const std::vector<std::vector<Segment>>& segs,
                     const std::vector<std::int32_t>& kept, std::int32_t textWidth,
                     TextTablePlan* plan) {
    std::vector<std::int32_t> edges;
    std::int32_t widest = 0;
    for (std::int32_t r : kept) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        if (!row.xAfter.empty()) widest = std::max(widest, row.xAfter.back());
        for (const Segment& s : segs[static_cast<std::size_t>(r)])
            if (s.x1 != kNoEdge && s.x1 > 0) edges.push_back(s.x1);
    }
    // The edges have to be sorted and without duplicates for the binary searches below, and equal
    // stops in different rows become one shared column.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // The table ends a gap after the widest row but does not pass the text width. Edges at or past
    // this closing edge are removed, since their columns would have no width; text that began at
    // one joins the cell before it.
    const std::int32_t closing = std::min(widest + kTextTableGap, std::max(textWidth, 1));
    std::erase_if(edges, [&](std::int32_t e) { return e >= closing; });
    if (edges.size() + 1 > static_cast<std::size_t>(kTextTableMaxColumns)) {
        // The rightmost edges go; their text stays in the column before.
        plan->columnsDropped = true;
        // One place is left for the closing edge, so the columns number exactly
        // kTextTableMaxColumns.
        edges.resize(kTextTableMaxColumns - 1);
    }
    edges.push_back(closing);
    plan->bounds = edges;
    // An x that is itself an edge belongs to the column on its right: with edges 1000, 2000 and
    // 2200, x = 1000 gives column 1.
    const auto columnOf = [&](std::int32_t x) {
        return static_cast<std::int32_t>(std::upper_bound(edges.begin(), edges.end(), x) -
                                         edges.begin());
    };
    const auto last = static_cast<std::int32_t>(edges.size()) - 1;
    for (std::size_t t = 0; t < kept.size(); ++t) {
        const std::int32_t r = kept[t];
        std::vector<TextTableCell> rowCells;
        for (const Segment& s : segs[static_cast<std::size_t>(r)]) {
            // The segment's x0 was copied from a separator's x1, so a missing edge means that it
            // was removed above and not that the two differ by rounding.
            const bool startsColumn =
                s.x0 == 0 || std::binary_search(edges.begin(), edges.end(), s.x0);
            if (!startsColumn && !rowCells.empty()) {
                // Its edge was dropped: the text joins the cell before.
                rowCells.back().to = s.to;
                // The joined text was the row's last, so the cell it joined now has to reach the
                // last column as well.
                if (s.x1 == kNoEdge) rowCells.back().span = last - rowCells.back().col + 1;
                continue;
            }
            TextTableCell c;
            c.row = static_cast<std::int32_t>(t);
            c.source = r;
            c.col = std::min(s.x0 == 0 ? 0 : columnOf(s.x0), last);
            // Here the search is for the column whose right edge is x1, hence lower_bound and not
            // upper_bound. With edges 1000, 2000 and 2200, a segment from 0 to 2000 ends in column
            // 1 and spans two columns.
            const std::int32_t endCol =
                s.x1 == kNoEdge
                    ? last
                    : std::min(static_cast<std::int32_t>(std::lower_bound(edges.begin(), edges.end(), s.x1) -
                                                         edges.begin()),
                               last);
            // At least one column, also for a segment that ends where it began.
            c.span = std::max(1, endCol - c.col + 1);
            c.from = s.from;
            c.to = s.to;
            rowCells.push_back(c);
        }
        plan->cells.insert(plan->cells.end(), rowCells.begin(), rowCells.end());
    }
}

// Columns as wide as their widest text.
void planByWidths(const std::vector<TextTableRow>& rows,
                  const std::vector<std::vector<Segment>>& segs,
                  const std::vector<std::int32_t>& kept, TextTablePlan* plan) {
    // The row with the most segments sets the number of columns, within the limit.
    std::size_t columns = 1;
    for (std::int32_t r : kept) columns = std::max(columns, segs[static_cast<std::size_t>(r)].size());
    if (columns > static_cast<std::size_t>(kTextTableMaxColumns)) {
        plan->columnsDropped = true;
        columns = kTextTableMaxColumns;
    }
    std::vector<std::int32_t> widths(columns, kTextTableMinColumn);
    for (std::size_t t = 0; t < kept.size(); ++t) {
        const std::int32_t r = kept[t];
        const auto& row = rows[static_cast<std::size_t>(r)];
        const auto& s = segs[static_cast<std::size_t>(r)];
        for (std::size_t j = 0; j < s.size(); ++j) {
            TextTableCell c;
            c.row = static_cast<std::int32_t>(t);
            c.source = r;
            c.col = static_cast<std::int32_t>(std::min(j, columns - 1));
            c.from = s[j].from;
            c.to = s[j].to;
            // The cells of a row are added in order, so the last one in the plan is this row's
            // cell in the last column. Stretching its range takes in the separators between as
            // well: with 45 values the last cell reads "39,40,41,42,43,44".
            if (j >= columns) {
                // Past the last column: the text stays in the last cell.
                plan->cells.back().to = s[j].to;
                continue;
            }
            // A row's last cell reaches to the last column.
            c.span = j + 1 == s.size() ? static_cast<std::int32_t>(columns - j) : 1;
            // The cell's two inner margins come on top, so that no text wraps.
            if (c.span == 1)
                widths[j] = std::max(widths[j], textWidthOf(row, c.from, c.to) +
                                                    2 * kTextTableInnerMargin + 1);
            plan->cells.push_back(c);
        }
    }
    widths.back() += kTextTableGap;
    std::int32_t edge = 0;
    // The widths become running right edges, the same form the columns by position have, so that
    // the geometry can be worked out in one way for both.
    for (std::int32_t w : widths) plan->bounds.push_back(edge += w);
}

}  // namespace

// Codes up to the blank are ruled out before the mask is asked for, so controls do not count as
// pieces.
bool TextTable_IsSymbol(HChar c) {
    return c > kBlank && LineDraw_Mask(c) != 0;
}

// Works in a fixed order: settle the separators, take out the rows of pieces, cut the rest, lay
// out the columns, then set borders and geometry. It reads only its arguments and touches no
// document. The cells hold indexes into rows, so the caller needs the same rows to get at the
// text.
TextTablePlan TextTable_Plan(const std::vector<TextTableRow>& rows, const TextTableOptions& options,
                             std::int32_t textWidth) {
    TextTablePlan plan;
    std::int32_t seps = options.separators;
    std::int32_t opts = options.options;
    std::int32_t symbolRows = 0;
    for (const TextTableRow& r : rows) symbolRows += symbolsOnly(r.units) ? 1 : 0;
    if (seps == 0 || (opts & kConvAutomatic)) {
        seps = kSepTab | kSepBlank;
        // Two rows of pieces are needed before the text is taken for a drawn table; one alone
        // leaves the ordinary choice. Blanks do not separate then, because the pieces do.
        if (symbolRows > 1) {
            opts = (opts & ~kConvAutomatic) | kConvSymbolBorders;
            seps = kSepTab;
        } else if (commaSeparatedOnly(rows)) {
            // Tabs and blanks would make one column of such lines.
            seps = kSepComma;
        }
    }
    // Tabs and blanks lead to columns by position also when the caller chose them. Commas,
    // characters and strings give columns by width unless the caller asks for positions.
    if (seps & (kSepTab | kSepBlank)) opts |= kConvPositions;
    // The settled options are handed back, because the code that makes the table reads from them
    // whether the borders follow the drawn lines.
    plan.options = opts;
    // Leaves before the end of the function, where the last bound is read and at least one must
    // exist.
    if (rows.empty()) return plan;

    // Rows of pieces only become borders (while two rows remain).
    const bool borders = (opts & kConvSymbolBorders) != 0;
    // The place in this list is the row in the table, and the value is the row in the source.
    std::vector<std::int32_t> kept;
    std::vector<std::uint32_t> rowFlags;
    std::uint32_t pendingTop = 0;
    // Falls with each row taken out, and a row goes only while two remain, so at least one is
    // kept. Of three rows made of pieces alone, the first two go and the third stays.
    auto remaining = static_cast<std::int32_t>(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (borders && symbolsOnly(rows[r].units) && remaining >= 2) {
            // A drawn line belongs to both its neighbours: it closes the row above and opens the
            // next kept row. For a line, a text row, a line, a text row and a line, both text rows
            // end up with a top and a bottom.
            if (!rowFlags.empty()) rowFlags.back() |= kPlanBottom;
            pendingTop = kPlanTop;
            --remaining;
            continue;
        }
        kept.push_back(static_cast<std::int32_t>(r));
        rowFlags.push_back(pendingTop);
        pendingTop = 0;
    }

    const RowCutter cutter(options, seps, opts);
    // Indexed by source row like rows itself, so the rows taken out simply have no segments.
    std::vector<std::vector<Segment>> segs(rows.size());
    for (std::int32_t r : kept) segs[static_cast<std::size_t>(r)] = cutter.cut(rows[static_cast<std::size_t>(r)]);
    if (opts & kConvPositions)
        planByPositions(rows, segs, kept, textWidth, &plan);
    else
        planByWidths(rows, segs, kept, &plan);
    plan.rows = static_cast<std::int32_t>(kept.size());

    // Border flags: of the removed rows, and of cells holding only pieces.
    std::map<std::pair<std::int32_t, std::int32_t>, TextTableCell*> byPlace;
    for (TextTableCell& c : plan.cells) {
        c.borders |= rowFlags[static_cast<std::size_t>(c.row)];
        // Points into plan.cells, so no cell may be added or removed while the map is in use.
        byPlace[{c.row, c.col}] = &c;
    }
    if (borders) {
        for (TextTableCell& c : plan.cells) {
            const HString& u = rows[static_cast<std::size_t>(c.source)].units;
            // An empty cell is passed over here and keeps only the flags its row gave it.
            if (c.to <= c.from ||
                !symbolsOnly(u.substr(static_cast<std::size_t>(c.from),
                                      static_cast<std::size_t>(c.to - c.from))))
                continue;
            // The pieces turn into a line: the range is emptied, so nothing is copied into the
            // cell, and the line is drawn below it and on top of the cell underneath. That cell is
            // found only if it begins in the same column.
            c.to = c.from;
            c.borders |= kPlanBottom;
            if (auto below = byPlace.find({c.row + 1, c.col}); below != byPlace.end())
                below->second->borders |= kPlanTop;
        }
    }

    // Geometry; with the separators kept every column is a margin wider.
    const bool widen = (opts & kConvKeepSeparators) != 0;
    for (TextTableCell& c : plan.cells) {
        // The bounds are right edges, so a column begins at the bound of the one before it, and
        // the first at 0.
        const std::int32_t left = c.col == 0 ? 0 : plan.bounds[static_cast<std::size_t>(c.col - 1)];
        c.x = left;
        c.width = plan.bounds[static_cast<std::size_t>(c.col + c.span - 1)] - left;
        // The shift and the growth fit together: a cell in column 1 spanning 2 moves by one margin
        // and grows by two, so it ends three margins further, which is where column 3 begins.
        if (widen) {
            c.x += kTextTableInnerMargin * c.col;
            c.width += kTextTableInnerMargin * c.span;
        }
    }
    plan.width = plan.bounds.back() +
                 (widen ? kTextTableInnerMargin * static_cast<std::int32_t>(plan.bounds.size()) : 0);
    return plan;
}

// --- Table to text -----------------------------------------------------------------------

namespace {

// The laid-out lines of a cell's text: characters and tabs, other controls
// left out.
std::vector<HString> cellLines(const TableCell& cell) {
    // Each laid-out line is an entry of its own, so text that wraps in a narrow cell comes back as
    // several lines.
    std::vector<HString> lines;
    Paragraph* head = cell.text;
    if (!head) return lines;
    for (Paragraph* p = head;; p = p->next) {
        const HChar* text = Para_Text(p);
        // A paragraph without laid-out lines still counts as one, reaching from its start to its
        // end.
        const std::int32_t count = std::max(1, p->lineCount);
        for (std::int32_t l = 0; l < count; ++l) {
            const std::int32_t from = l < p->lineCount ? Para_GetLine(p, l)->start : 0;
            // A line runs up to the start of the next one, and the last up to the paragraph's end
            // unit, which is not part of the text.
            const std::int32_t to =
                l + 1 < p->lineCount ? Para_GetLine(p, l + 1)->start : p->length - 1;
            HString line;
            for (std::int32_t i = from; i < to && i < p->length - 1;) {
                const HChar u = text[i];
                // A tab control is reduced to its single code, and the step below passes the
                // control's remaining units.
                if (u == kCtrlTab)
                    line += HChar{kCtrlTab};
                else if (!Ctrl_IsControl(u))
                    line += u;
                i += unitLength(u);
            }
            lines.push_back(line);
        }
        if (p->next == head) break;
    }
    return lines;
}

}  // namespace

HString TextTable_TableText(const FloatObj* table, HStringView separator) {
    HString out;
    if (!table) return out;
    // The nested maps give the order of the output: rows from top to bottom, and within a row by
    // column and then by x, whatever order the table keeps its cells in.
    std::map<std::int32_t, std::map<std::pair<std::int32_t, std::int32_t>, std::vector<HString>>>
        grid;  // row -> (column, x) -> lines
    for (const TableCell& c : table->box.cells)
        if (c.inUse) grid[c.row][{c.col, c.x}] = cellLines(c);
    bool firstLine = true;
    for (const auto& [row, cells] : grid) {
        // As many text lines as the tallest cell of the row has, and at least one, so a row of
        // empty cells still leaves a line.
        std::size_t height = 1;
        for (const auto& [place, lines] : cells) height = std::max(height, lines.size());
        for (std::size_t k = 0; k < height; ++k) {
            // The break goes in front of every line but the first, so the text does not end with
            // an empty paragraph.
            if (!firstLine) out += kCtrlParaEnd;
            firstLine = false;
            bool firstCell = true;
            for (const auto& [place, lines] : cells) {
                // The separator is written even where a cell has no line left, which keeps the
                // columns in place. A cell "a" beside a cell with the lines "b" and "c" gives
                // "a,b" and then ",c".
                if (!firstCell) out.append(separator.data(), separator.size());
                firstCell = false;
                if (k < lines.size()) out += lines[k];
            }
        }
    }
    return out;
}

namespace {

// --- Reading the block -------------------------------------------------------------------

Paragraph* bodyHead() {
    return Edit_TextFirst();
}

std::int32_t textWidth(const Document& doc) {
    return std::max<std::int32_t>(doc.pageGeom.columnWidth, 1);
}

// Whether a tab at `i` (with the text reaching `x` after it) ends a cell:
// it reaches a plain left, right or centre stop, or a default one.
bool tabEndsCell(const Paragraph* para, std::int32_t x) {
    const TabSet* tabs = TabSet_Get(Para_GetParaShape(para)->tabSet);
    if (!tabs) return true;
    for (const TabStop& stop : tabs->stops) {
        if (stop.pos == 0) break;
        // The first stop at or beyond x is taken as the one the tab reached, which relies on the
        // stops being in rising order. With a plain stop at 1000 and a decimal one at 2000, a tab
        // ending at 1000 ends a cell and one ending at 2000 does not.
        if (stop.pos >= x) return stop.kind != kTabDecimal && stop.leader == 0;
    }
    return true;
}

// Reads the units from..to of one paragraph with the x after each. The positions run on across
// wrapped lines as if the paragraph were a single line, so it has to be laid out before this is
// called.
TextTableRow rowOf(const Document& doc, Paragraph* para, std::int32_t from, std::int32_t to) {
    TextTableRow row;
    const HChar* text = Para_Text(para);
    row.units.assign(text + from, text + to);
    row.xAfter.assign(row.units.size(), 0);
    row.tabEnds.assign(row.units.size(), false);
    const std::int32_t width = textWidth(doc);
    std::int32_t x = 0;
    for (std::int32_t i = from; i < to;) {
        const HChar u = text[i];
        const std::int32_t len = unitLength(u);
        const std::int32_t line = std::max(0, Line_OfIndex(para, i));
        const std::int32_t next = std::min(i + len, para->length - 1);
        std::int32_t advance = Layout_CharAdvanceAt(para, i);
        // Within a line the distance between laid-out positions is the true advance. At the end of
        // a line the next unit stands at the start of another, and the difference would mean
        // nothing, so the unit's own advance is used there.
        if (Line_OfIndex(para, next) == line)
            advance = Layout_LineXOfIndex(para, line, next) - Layout_LineXOfIndex(para, line, i);
        x = std::min(width, x + std::max(0, advance));
        // All units of a control get the same x, since the cutter reads the position at a
        // separator's last unit.
        for (std::int32_t k = 0; k < len && i - from + k < static_cast<std::int32_t>(row.units.size()); ++k)
            row.xAfter[static_cast<std::size_t>(i - from + k)] = x;
        // Only the first unit of the tab is flagged, and that is the one the cutter asks.
        if (u == kCtrlTab) row.tabEnds[static_cast<std::size_t>(i - from)] = tabEndsCell(para, x);
        i += len;
    }
    return row;
}

bool holdsObjects(const Paragraph* p, std::int32_t from, std::int32_t to) {
    // The paragraph's control bits spare the walk through text that holds neither boxes nor
    // images.
    if (!(p->ctrlBits & (Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage)))) return false;
    const HChar* text = Para_Text(p);
    for (std::int32_t i = from; i < to; i += unitLength(text[i])) {
        if (text[i] == kCtrlImage) return true;
        if (text[i] == kCtrlBox) {
            const FloatObj* obj = Ctrl_Obj(text + i);
            // A hypertext box may go into a cell with the text around it. A box whose object
            // cannot be found counts as an object.
            if (!obj || obj->box.kind != kBoxHyperText) return true;
        }
    }
    return false;
}

// The height of a row: the first paragraph's line and its gap, never 0.
std::int32_t rowHeightOf(Paragraph* first) {
    std::int32_t h = first->lineCount > 0 ? Para_LineAdvance(first, 0) : 0;
    if (h <= 0 && first->lineCount > 0) h = Para_LineHeight(first, 0);
    return h > 0 ? h : kFallbackRowHeight;
}

std::int32_t bodyHeight(const Document& doc) {
    const PageGeom& g = doc.pageGeom;
    const std::int32_t h =
        g.pageHeight - g.topMargin - g.bottomMargin - g.headerHeight - g.footerHeight;
    // When margins, header and footer leave nothing, the page height is used, so the result does
    // not become negative.
    return h > 0 ? h : g.pageHeight;
}

// The cell's text becomes the range of the source paragraph, with its
// shapes and controls, flush with the cell.
bool fillCell(TableCell* cell, Paragraph* src, std::int32_t from, std::int32_t to) {
    if (!cell->text) return false;
    Paragraph* empty = cell->text;
    // The copy is made first, next to the cell's empty paragraph, so that a failure leaves the
    // cell with the paragraph it had.
    Paragraph* copy = Para_CopyRangeAfter(src, empty, from, to, 0);
    if (!copy) return false;
    // The empty paragraph is unlinked from the ring and made a list of its own before its contents
    // are freed, so the copy beside it is not affected.
    empty->prev->next = empty->next;
    empty->next->prev = empty->prev;
    Para_MakeSingleList(empty);
    Para_FreeContents(empty, 0);
    cell->text = copy;
    Para_Renumber(copy, copy);
    ParaShape shape = *Para_GetParaShape(copy);
    // The planned column widths allow for the text and the inner margins only; an indent or margin
    // brought along from the body would take room from the text.
    shape.leftMargin = shape.rightMargin = shape.indent = 0;
    static_cast<void>(Para_SetParaShape(copy, shape));
    return true;
}

// Makes the table of one chunk of whole paragraphs [first, last] at the
// place of `first`; answers the paragraph that holds the table.
Paragraph* convertChunk(const Document& doc, Paragraph* first, Paragraph* last,
                        const TextTableOptions& options, bool* dropped) {
    Paragraph* head = bodyHead();
    // Kept in step with rows, so that a cell's source number finds both its text positions and its
    // paragraph.
    std::vector<Paragraph*> paras;
    std::vector<TextTableRow> rows;
    for (Paragraph* p = first;; p = p->next) {
        paras.push_back(p);
        rows.push_back(rowOf(doc, p, 0, p->length - 1));
        if (p == last) break;
    }
    const TextTablePlan plan = TextTable_Plan(rows, options, textWidth(doc));
    if (plan.cells.empty()) return nullptr;
    *dropped = *dropped || plan.columnsDropped;
    // Measured while the first paragraph still holds its text; after the split below it is an
    // empty one.
    const std::int32_t rowHeight = rowHeightOf(first);
    // The table takes a paragraph of its own where the first row was.
    if (!Para_SplitAt(head, first, 0, 0)) return nullptr;
    // The text moved into the paragraph after the split, and first is now the empty one in front.
    // The parameter last must not be used from here on, because in a chunk of one row it is that
    // empty paragraph too.
    paras.front() = first->next;
    Caret_DoSetPos(first, 0);
    std::vector<TableCell> drawn;
    for (const TextTableCell& c : plan.cells) {
        TableCell d;
        d.x = c.x;
        d.width = c.width;
        d.y = c.row * rowHeight;
        d.height = rowHeight;
        d.neededHeight = rowHeight;
        d.inUse = 1;
        // Every side starts with a thin line. For drawn borders the top and bottom are then kept
        // only where the plan found a line, while the left and right sides stay.
        std::fill(std::begin(d.borders), std::end(d.borders), kBorderThin);
        if (plan.options & kConvSymbolBorders) {
            d.borders[kSideTop] = (c.borders & kPlanTop) ? kBorderThin : 0;
            d.borders[kSideBottom] = (c.borders & kPlanBottom) ? kBorderThin : 0;
        }
        drawn.push_back(d);
    }
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    r.table.sizesGiven = kSizesFromCells;
    // Points at the local vector, which has to live until the table has been created.
    r.table.cells = &drawn;
    // The same margin the planner added to the column widths; if the two differed, text planned to
    // fit on one line could wrap.
    r.inner[0] = r.inner[1] = kTextTableInnerMargin;
    r.createMode = kCreateNothing;
    r.innerWidth = plan.width;
    r.innerHeight = plan.rows * rowHeight;
    FloatObj* table = Ctrl_ObjCreate(&r, kObjTable);
    if (!table) return nullptr;
    for (const TextTableCell& c : plan.cells) {
        const std::int32_t y = c.row * rowHeight;
        for (TableCell& cell : table->box.cells) {
            // Cells are matched by their place and not by their index, so the order in which the
            // table keeps them does not matter. Hence x and y must be the very values the cells
            // were drawn with above.
            if (!cell.inUse || cell.x != c.x || cell.y != y) continue;
            Paragraph* src = paras[static_cast<std::size_t>(c.source)];
            if (c.to > c.from && !fillCell(&cell, src, c.from, c.to)) return nullptr;
            break;
        }
    }
    // These steps come after all cells are filled: the texts are laid out in their final cells,
    // and only then is the outer size brought up to date.
    Tbl_NumberCells(table);
    Tbl_RelayoutAllCells(table);
    Ctrl_ObjUpdateOuterSize(table);
    // The converted text goes.
    Paragraph* lastRow = paras.back();
    // Runs only after every cell has its copy, so a failure while filling leaves the source
    // paragraphs in the text.
    if (!Text_ReplaceRangeByLines(head, paras.front(), 0, lastRow, lastRow->length - 1,
                                  Reflow::kYes, HStringView()))
        return nullptr;
    // Deleting the range leaves one empty paragraph behind the table. Merging it into the table's
    // own paragraph makes ten converted lines end as a single one.
    static_cast<void>(Para_MergeWithNext(head, first, 0));
    LayoutText_ReflowPara(first, 0);
    LayoutText_MarkDirty(first, 0);
    return first;
}

// The block as whole paragraphs: split at its ends.
bool blockParagraphs(const Document& doc, Paragraph** first, Paragraph** last) {
    TextPos start, end;
    // Without a block the paragraph with the caret is converted, whole.
    if (!Block_HasTextBlock() || !Doc_BlockRange(&start, &end) || !start.para) {
        *first = *last = doc.caret.para;
        return *first != nullptr;
    }
    Block_GetEnd(&end);
    Paragraph* head = bodyHead();
    // The end is split before the start, because a split at the start of the same paragraph would
    // shift the end's index. For a block from 2 to 5 in "abcdefgh" the first split gives "abcde"
    // and "fgh", the second "ab" and "cde", and both ends then point at "cde".
    if (end.index > 0 && end.index < end.para->length - 1 &&
        !Para_SplitAt(head, end.para, Text_LineOfIndex(end.para, end.index), end.index))
        return false;
    const bool same = start.para == end.para;
    if (start.index > 0) {
        if (!Para_SplitAt(head, start.para, Text_LineOfIndex(start.para, start.index), start.index))
            return false;
        start.para = start.para->next;
        if (same) end.para = start.para;
    }
    // A block that ends at the very start of a paragraph takes nothing from it, so that paragraph
    // is left out.
    if (end.index == 0 && end.para != start.para) end.para = end.para->prev;
    *first = start.para;
    *last = end.para;
    return true;
}

TextTableOptions optionsOf(const TextTableRecord& rec) {
    TextTableOptions o;
    o.separators = rec.conv.separators;
    o.options = rec.conv.options;
    const auto text = [](const HChar* units) {
        HString s;
        // The arrays have a fixed size and may be filled to the last unit without a closing zero,
        // so reading stops at whichever comes first.
        for (int i = 0; i < kSeparatorUnits && units[i]; ++i) s += units[i];
        return s;
    };
    o.chars = text(rec.conv.firstText);
    o.string = text(rec.conv.secondText);
    return o;
}

void sayColumnsDropped() {
    // The English sentence stands in when the resource gives no text, so the user is told in
    // either case.
    const std::string text = L20_LoadResString(L20_CurrentResModule(), kColumnsDroppedText);
    View_SetStatusMessage(text.empty() ? "Only the first 40 columns were made; the text of the rest "
                                         "stays in the last one."
                                       : text.c_str(),
                          kStatusSticky);
}

}  // namespace

// Answers 1 when all chunks became tables and 0 otherwise. It works on body text only and refuses
// a column block, whose rows are not whole paragraphs.
int Conv_TextToTable(Document& doc, TextTableRecord* rec) {
    if (!rec || doc.edit.textKind != kTextBody) return 0;
    if (Block_HasTextBlock() && (doc.block.mode & kBlockKindMask) == kBlockColumn) return 0;
    // A character still being composed is completed first, so that it is part of the text that is
    // read and split below.
    Ime_FlushComposition(0);
    Paragraph* first = nullptr;
    Paragraph* last = nullptr;
    if (!blockParagraphs(doc, &first, &last)) return 0;
    // All paragraphs are checked before the first table is made, so a block holding an object is
    // refused with its paragraphs not yet converted.
    std::int32_t count = 0;
    for (Paragraph* p = first;; p = p->next) {
        ++count;
        if (holdsObjects(p, 0, p->length - 1)) {
            L20_SetError(kErrTextTableRefused);
            return 0;
        }
        if (p == last) break;
    }
    bool anyText = false;
    for (Paragraph* p = first;; p = p->next) {
        // A paragraph of length 1 holds nothing but its end unit. A block of such paragraphs makes
        // no table.
        anyText = anyText || p->length > 1;
        if (p == last) break;
    }
    if (!anyText) return 0;
    // The block goes once its paragraphs are known, since the conversion deletes the paragraphs it
    // refers to.
    Block_ClearAll(kBlockKeepCaret);
    const std::int32_t rowHeight = rowHeightOf(first);
    // As many rows as fit the height of the page's text area, at least one. The caller's number
    // can only lower this: with room for 57 rows and 3 asked for, seven paragraphs become tables
    // of 3, 3 and 1.
    std::int32_t perTable = std::max<std::int32_t>(1, bodyHeight(doc) / rowHeight);
    if (rec->rowsPerTable > 0) perTable = std::min(perTable, rec->rowsPerTable);
    const TextTableOptions options = optionsOf(*rec);
    bool dropped = false;
    Paragraph* next = first;
    Paragraph* made = nullptr;
    while (count > 0) {
        const std::int32_t n = std::min(count, perTable);
        Paragraph* chunkLast = next;
        for (std::int32_t k = 1; k < n; ++k) chunkLast = chunkLast->next;
        const bool more = count > n;
        // Taken before the chunk is converted, because the conversion removes the chunk's
        // paragraphs and their links with them.
        Paragraph* after = more ? chunkLast->next : nullptr;
        made = convertChunk(doc, next, chunkLast, options, &dropped);
        // The tables of earlier chunks stay when a later one fails; made is then null, and the
        // result is 0.
        if (!made) break;
        count -= n;
        next = after;
    }
    // The caret goes to the paragraph after the last table. If the ring leads back to the head,
    // the table's paragraph is the last one and takes the caret itself.
    if (made) Caret_DoSetPos(made->next != bodyHead() ? made->next : made, 0);
    Edit_SetModified();
    if (dropped) sayColumnsDropped();
    Caret_DoScrollIntoView();
    return made ? 1 : 0;
}

int Conv_TableToText(Document& doc, TextTableRecord* rec) {
    if (!rec || doc.edit.textKind != kTextBody) return 0;
    Paragraph* first = nullptr;
    Paragraph* last = nullptr;
    TextPos start, end;
    if (Block_HasTextBlock() && Doc_BlockRange(&start, &end) && start.para) {
        Block_GetEnd(&end);
        first = start.para;
        last = end.para;
    } else {
        // Without a block the whole paragraph of the caret is searched.
        first = last = doc.caret.para;
        start = {first, 0};
        end = {last, last->length - 1};
    }
    struct Found {
        Paragraph* para;
        std::int32_t index;
    };
    std::vector<Found> tables;
    for (Paragraph* p = first;; p = p->next) {
        if (p->ctrlBits & Ctrl_Bit(kCtrlBox)) {
            const HChar* text = Para_Text(p);
            const std::int32_t from = p == first ? start.index : 0;
            const std::int32_t to = p == last ? std::max(end.index, from) : p->length - 1;
            // The walk starts at 0 and skips up to from, because where controls begin can only be
            // told by stepping from the start of the paragraph.
            for (std::int32_t i = 0; i < p->length - 1; i += unitLength(text[i])) {
                if (i < from || i >= to || text[i] != kCtrlBox) continue;
                const FloatObj* obj = Ctrl_Obj(text + i);
                if (obj && obj->box.kind == kBoxTable) tables.push_back({p, i});
            }
        }
        if (p == last) break;
    }
    // Nothing has been changed up to this point, so the refusal leaves both text and block as they
    // were.
    if (tables.empty()) {
        L20_SetError(kErrNoTableInBlock);
        return 0;
    }
    Ime_FlushComposition(0);
    Block_ClearAll(kBlockKeepCaret);
    HString separator;
    for (int i = 0; i < kSeparatorUnits && rec->conv.firstText[i]; ++i)
        separator += rec->conv.firstText[i];
    // With no separator text given, a tab goes between the cells.
    if (separator.empty()) separator = HString(1, HChar{kCtrlTab});
    // A separator below 32 is its one character.
    if (separator.front() < kBlank) separator.resize(1);
    Paragraph* head = bodyHead();
    Paragraph* caretPara = tables.front().para;
    // From the last table to the first, so that the text put in for one does not shift the index
    // of another still waiting in the same paragraph.
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        Paragraph* p = it->para;
        const std::int32_t at = it->index;
        // The text is taken out before the control is deleted, as the cells are reached through
        // the table's object.
        HString lines = TextTable_TableText(Ctrl_Obj(Para_Text(p) + at), separator);
        if (!Ctrl_DeleteAt(p, at, 1, AnchorMode::kOff)) return 0;
        // The text before the table keeps its own paragraph.
        if (at > 0) lines.insert(lines.begin(), kCtrlParaEnd);
        // Start and end are the same place, so this only inserts; the control that stood there is
        // already gone.
        if (!Text_ReplaceRangeByLines(head, p, at, p, at, Reflow::kYes, lines)) return 0;
        // The loop ends with the first table, so the caret lands in the paragraph where the
        // converted text begins.
        caretPara = p;
    }
    Caret_DoSetPos(caretPara, 0);
    LayoutText_MarkDirty(caretPara, 0);
    Edit_SetModified();
    Caret_DoScrollIntoView();
    return 1;
}

namespace {

// The settings last performed, one record for each direction, from which the defaults phase and
// calls without a record start.
TextTableRecord g_lastTextToTable;
TextTableRecord g_lastTableToText;

// Carries both actions through the phases set in the flags, in the order defaults, dialog,
// perform. Each phase works on the same record, the caller's or a local copy of the last one, so
// what the dialog changes is what gets converted.
void runConversion(TextTableRecord& last, int (*dialog)(ConversionRecord*),
                   int (*convert)(Document&, TextTableRecord*)) {
    TextTableRecord local = last;
    auto* rec = static_cast<TextTableRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    // The document the action converts in.
    Document* const doc = g_curDoc;
    if (!doc) {
        Cmd_SetResult(0);
        return;
    }
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        *rec = last;
        TextPos start{doc->caret.para, doc->caret.index}, end = start;
        if (Block_HasTextBlock() && Doc_BlockRange(&start, &end)) Block_GetEnd(&end);
        // The range is set anew from the current block or the caret, because the paragraphs
        // remembered from the last run may no longer exist.
        rec->conv.fromPara = start.para;
        rec->conv.fromIndex = start.index;
        rec->conv.toPara = end.para;
        rec->conv.toIndex = end.index;
    }
    // Any answer but 1 ends the action with result 0, before the settings are remembered or the
    // text is touched.
    if ((flags & kPhaseDialog) && dialog(&rec->conv) != 1) {
        Cmd_SetResult(0);
        return;
    }
    if (flags & kPhasePerform) {
        // Remembered before the conversion runs, so the settings come back next time even if this
        // conversion is refused.
        last = *rec;
        Cmd_SetResult(convert(*doc, rec));
        return;
    }
    Cmd_SetResult(1);
}

void actTextToTable() {
    runConversion(g_lastTextToTable, &DlgTextToTable_Run, &Conv_TextToTable);
}

void actTableToText() {
    runConversion(g_lastTableToText, &DlgTableToText_Run, &Conv_TableToText);
}

}  // namespace

void Tools_InstallTextTableActions() {
    // The size given here must be that of the record type runConversion casts the parameter to, so
    // the two change together.
    Cmd_InstallHandler(kActTextToTable, &actTextToTable, sizeof(TextTableRecord));
    Cmd_InstallHandler(kActTableToText, &actTableToText, sizeof(TextTableRecord));
}
