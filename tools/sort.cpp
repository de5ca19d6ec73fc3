// The sort action: the block's paragraphs, or the rows of the selected
// table cells, put in order by up to three keys.
#include "tools/sort.h"

#include <algorithm>
#include <new>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_positions.h"
#include "layout/text/pagination.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/tables/table_calc.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"
#include "platform/country.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kActSort = 187;
// A table row's key is the start of its cell text.
constexpr std::int32_t kRowKeyUnits = 200;
constexpr int kTextFewRows = RES_TEXT(6168), kCaptionSort = RES_TEXT(6167);

// The settings of the latest sort, offered by the next one.
SortOptions g_last;

struct SortItem {
    std::int32_t cell = -1;  // table rows: the row's key cell
    Paragraph* para[kSortKeys] = {};
    std::int32_t start[kSortKeys] = {-1, -1, -1};
    std::int32_t length[kSortKeys] = {};
};

SortKeyText keyText(const SortItem& item, int k) {
    SortKeyText t;
    if (!item.para[k]) return t;
    t.text = Para_Text(item.para[k]);
    t.start = item.start[k];
    t.length = item.length[k];
    t.end = item.para[k]->length;
    return t;
}

int compareItems(const SortCompareSet& set, const SortItem& a, const SortItem& b) {
    for (int k = 0; k < kSortKeys; ++k) {
        if (a.length[k] == 0 && b.length[k] == 0) continue;
        if (const int r = set.compareKey(k, keyText(a, k), keyText(b, k))) return r;
    }
    return 0;
}

// Stable: items that compare equal keep the order they had.
void sortItems(const SortCompareSet& set, std::vector<SortItem>& items) {
    std::stable_sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
        return compareItems(set, a, b) < 0;
    });
}

// The index at a key's position on a paragraph's first line.
std::int32_t indexAtX(Paragraph* p, std::int32_t x) {
    if (x <= 0 || p->lineCount <= 0) return 0;
    return std::clamp(Layout_LineXOfOffset(p, 0, x), 0, p->length - 1);
}

// The keys of one paragraph. With one key it runs to the paragraph's end;
// with more, each ends where the next key to its right starts, or at the
// first tab.
SortItem paragraphItem(Paragraph* p, const SortOptions& o) {
    SortItem item;
    const bool several = o.keyPosition[1] >= 0;
    const std::int32_t end = p->length - 1;
    for (int k = 0; k < kSortKeys; ++k) {
        if (o.keyPosition[k] < 0 || (k > 0 && !several)) continue;
        item.para[k] = p;
        item.start[k] = indexAtX(p, o.keyPosition[k]);
    }
    const HChar* text = Para_Text(p);
    for (int k = 0; k < kSortKeys; ++k) {
        if (!item.para[k]) continue;
        std::int32_t stop = end;
        if (several) {
            for (int j = 0; j < kSortKeys; ++j)
                if (item.para[j] && item.start[j] > item.start[k]) stop = std::min(stop, item.start[j]);
            for (std::int32_t i = item.start[k]; i < stop; i += std::max(1, Ctrl_UnitLength(text[i])))
                if (text[i] == '\t') {
                    stop = i;
                    break;
                }
        }
        item.length[k] = std::max(0, stop - item.start[k]);
    }
    return item;
}

std::int32_t systemCode() {
    switch (L20_GetCountryCode()) {
        case 81:
            return kSortCodeShiftJis;
        case 86:
            return kSortCodeGb;
        case 886:
            return kSortCodeBig5;
        default:
            return kSortCodeKs;
    }
}

// Puts the sorted paragraphs back where the run was. The run may start at
// the text's head, which cannot leave its ring: an anchor stands in as the
// head meanwhile.
bool relink(const Document& doc, Paragraph* first, const std::vector<SortItem>& items) {
    Paragraph* anchor = Para_NewEmpty();
    if (!anchor) return false;
    Paragraph* head = doc.edit.textHead;
    Para_LinkAfter(head->prev, anchor);
    Doc_SetTextHead(anchor);
    // The paragraph ahead of the run (the anchor when the run starts the
    // text) stays where it is; the run follows it in its new order.
    Paragraph* at = first->prev;
    for (const SortItem& item : items) Para_Unlink(anchor, item.para[0]);
    for (const SortItem& item : items) {
        Para_LinkAfter(at, item.para[0]);
        at = item.para[0];
    }
    Paragraph* newHead = anchor->next;
    Doc_SetTextHead(newHead);
    Para_Unlink(newHead, anchor);
    Para_FreeList(anchor, 0);
    return true;
}

void tellFewRows() {
    const std::string message = L20_LoadResString(L20_CurrentResModule(), kTextFewRows);
    const std::string caption = L20_LoadResString(L20_CurrentResModule(), kCaptionSort);
    MessageBoxRequest request;
    request.helpRoutine = L20_WinHelpContext;
    request.helpFile = "JWDW97.ZHP";
    request.helpContext = 1;
    L20_MessageBox(nullptr, message.c_str(), caption.c_str(), MB_ICONSTOP, &request);
}

// A row of the table as a band: its key cell's top and bottom.
struct RowBand {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// Every cell of the table that lies in the band; false when a cell
// crosses the band's edge (the row cannot move on its own).
bool cellsOfBand(const std::vector<TableCell>& cells, const RowBand& band,
                 std::vector<std::int32_t>* out) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TableCell& c = cells[i];
        if (!Cell_IsLive(c)) continue;
        const std::int32_t top = c.y, bottom = c.y + c.height;
        if (bottom <= band.top || top >= band.bottom) continue;
        if (top < band.top || bottom > band.bottom) return false;
        out->push_back(static_cast<std::int32_t>(i));
    }
    return true;
}

}  // namespace

bool Sort_InitOptions(const Document& doc, SortOptions* options) {
    *options = g_last;
    options->first = options->last = nullptr;
    TextPos start, end;
    if (!Doc_BlockRange(&start, &end) || !start.para || !end.para) return false;
    const bool column = (doc.block.mode & kBlockKindMask) == kBlockColumn;
    const std::int32_t startX =
        column
            ? doc.block.startX
            : Layout_LineXOfIndex(start.para, Line_OfIndex(start.para, start.index), start.index);
    options->keyPosition[0] = std::max(0, startX);
    // Lines marked down to the start of the next one end with the line
    // before: that paragraph is not taken in, and its end is the block's.
    const bool endsAtLineStart = end.index == 0 && end.para != start.para;
    if (column || (!endsAtLineStart && end.index < end.para->length - 1)) {
        const std::int32_t endX =
            column ? doc.block.endX
                   : Layout_LineXOfIndex(end.para, Line_OfIndex(end.para, end.index), end.index);
        options->keyPosition[1] = std::max(0, endX);
    }
    if (options->keyPosition[1] == options->keyPosition[0]) options->keyPosition[1] = -1;
    if (options->keyPosition[1] < 0) options->keyPosition[2] = -1;
    options->first = start.para;
    options->last = endsAtLineStart ? end.para->prev : end.para;
    return options->last->number > options->first->number;
}

int Sort_Paragraphs(Document& doc, const SortOptions& options) {
    g_last = options;
    g_last.first = g_last.last = nullptr;
    Paragraph* first = options.first;
    Paragraph* last = options.last;
    if (!first || !last || last->number - first->number < 1) return 0;
    std::vector<SortItem> items;
    try {
        items.reserve(static_cast<std::size_t>(last->number - first->number + 1));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (Paragraph* p = first;; p = p->next) {
        items.push_back(paragraphItem(p, options));
        if (p == last || p->next == doc.edit.textHead) break;
    }
    SortCompareSet set(options, options.charCode);
    // With several keys a tab ends each of them.
    if (options.keyPosition[1] >= 0) set.separatorFlags |= kSortSepTab;
    sortItems(set, items);
    if (!relink(doc, first, items)) return 0;
    Paragraph* head = doc.edit.textHead;
    Para_Renumber(head, head);
    Ctrl_RescanFrom(head, kRescanDeep, kRescanKindReflow, 0);
    Edit_SetModified();
    Paragraph* firstSorted = items.front().para[0];
    LayoutText_MarkDirty(firstSorted, 0);
    Caret_DoSetPos(firstSorted, 0);
    return 1;
}

int Sort_TableRows(const SortOptions& options) {
    FloatObj* box = Tbl_Box();
    if (!box || !Tbl_CurCell()) return 0;
    Tbl_RememberCurrentCell();
    g_last = options;
    g_last.first = g_last.last = nullptr;
    std::vector<TableCell>& cells = box->box.cells;
    const std::vector<std::int32_t> selected = Tbl_SelectionIndexes();
    if (selected.empty()) return 0;
    // The key column is that of the first selected cell; each of its
    // selected cells stands for its row.
    const std::int32_t keyX = cells[static_cast<std::size_t>(selected.front())].x;
    std::vector<SortItem> items;
    std::vector<RowBand> bands;
    for (std::int32_t i : selected) {
        const TableCell& c = cells[static_cast<std::size_t>(i)];
        if (c.x != keyX) continue;
        SortItem item;
        item.cell = i;
        for (int k = 0; k < kSortKeys; ++k) {
            if (options.keyPosition[k] < 0 && k > 0) continue;
            item.para[k] = c.text;
            item.start[k] = 0;
            item.length[k] = c.text ? kRowKeyUnits : 0;
        }
        items.push_back(item);
        bands.push_back({c.y, c.y + c.height});
    }
    if (items.size() < 2) {
        tellFewRows();
        return 0;
    }
    // The rows must follow one another, each free of cells that reach
    // into the next: then each row moves whole.
    std::vector<RowBand> byTop = bands;
    std::sort(byTop.begin(), byTop.end(), [](const RowBand& a, const RowBand& b) { return a.top < b.top; });
    std::vector<std::vector<std::int32_t>> members(items.size());
    bool movable = true;
    for (std::size_t r = 1; r < byTop.size(); ++r)
        if (byTop[r].top != byTop[r - 1].bottom) movable = false;
    for (std::size_t r = 0; movable && r < items.size(); ++r)
        movable = cellsOfBand(cells, bands[r], &members[r]);
    if (!movable) {
        L20_SetError(kErrBlockNotRect);
        Tbl_RefreshAfterEdit(kRefreshEndBlock | kRefreshNearest | kRefreshEnterCell | kRefreshNormalMode);
        return 0;
    }
    std::vector<std::size_t> order(items.size());
    for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
    SortCompareSet set(options, systemCode());
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compareItems(set, items[a], items[b]) < 0;
    });
    // The formulas follow the cells they name to their new rows.
    const FormulaAddresses addresses(box);
    std::int32_t y = byTop.front().top;
    for (std::size_t r : order) {
        const std::int32_t shift = y - bands[r].top;
        for (std::int32_t i : members[r]) {
            cells[static_cast<std::size_t>(i)].y += shift;
            cells[static_cast<std::size_t>(i)].flags |= kCellChanged;
        }
        y += bands[r].bottom - bands[r].top;
    }
    Tbl_NumberCells(box);
    addresses.moveReferences(box);
    Edit_SetModified();
    Tbl_RefreshAfterEdit(kRefreshEndBlock | kRefreshNearest | kRefreshEnterCell | kRefreshNormalMode);
    return 1;
}

namespace {

// The current options and those of the sort before, offered by the
// dialog's Previous Settings.
struct SortAction {
    bool ready = false;
    SortOptions current;
    SortOptions previous;
};
SortAction g_action;

void actSort() {
    Cmd_SetResult(0);
    if (!g_curDoc) return;
    Document& doc = *g_curDoc;
    auto* rec = static_cast<SortOptions*>(Cmd_GetParam());
    if (!g_action.ready) {
        g_action.ready = true;
        Sort_InitOptions(doc, &g_action.current);
        g_action.previous = g_action.current;
    }
    SortOptions& options = rec ? *rec : g_action.current;
    const int flags = Cmd_GetFlags();
    const bool cells = Block_HasCellBlock() || Tbl_InCellBlockMode();
    if (flags & kPhaseDefaults) Sort_InitOptions(doc, &options);
    if (flags & kPhaseDialog) {
        if (!DlgSort_Run(&options, g_action.previous, Layout_ColumnTextWidth())) return;
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    const int done = cells ? Sort_TableRows(options) : Sort_Paragraphs(doc, options);
    if (!cells) Block_End(0);
    g_action.previous = options;
    g_action.previous.first = g_action.previous.last = nullptr;
    Cmd_SetResult(done);
}

}  // namespace

void Tools_InstallSort() {
    Cmd_InstallHandler(kActSort, &actSort, sizeof(SortOptions));
}
