// The automation functions of tables: selecting cells (a row, a column, or
// the run of cells that carry one name), reading and setting the table's
// placement and spacing, and splitting a table at the current row. They
// drive the table actions as the menus do.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "interop/automation.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/marks/field_names.h"
#include "model/marks/named_fields.h"
#include "objects/object_record.h"
#include "objects/tables/cell_clipboard.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"

namespace {

constexpr int kActCancelBlock = 244;
constexpr int kActCellBlockMode = 167;
constexpr int kActCellBlockBegin = 305;
constexpr int kActCellBlockRight = 307;
constexpr int kActCellBlockDown = 309;
constexpr int kActCellBlockToRowEnd = 484;
constexpr int kActCellBlockToColEnd = 485;
constexpr int kActModifyTable = 266;

void run(int action) { Cmd_Execute(action, kRunWithDialog, nullptr, 0); }

// The table actions may change a document opened read-only for the
// client: its read-only bit is lifted while they run.
class ReadOnlyLifted {
  public:
    explicit ReadOnlyLifted(Document* doc) : doc_(doc) {
        if (!doc_) return;
        kept_ = doc_->edit.flags & 1u;
        doc_->edit.flags &= ~1u;
    }
    ~ReadOnlyLifted() {
        if (doc_ && Dde_IsOpenDocument(doc_)) doc_->edit.flags |= kept_;
    }
    ReadOnlyLifted(const ReadOnlyLifted&) = delete;
    ReadOnlyLifted& operator=(const ReadOnlyLifted&) = delete;

  private:
    Document* doc_;
    std::uint32_t kept_ = 0;
};

HString cellName(const TableCell& cell) { return cell.nameId != 0 ? Field_CellName(0, cell) : HString(); }

// The cells beside `from` in one direction that carry `name` without a
// break.
int runOfName(TableCell* from, int caretKey, const HString& name) {
    int count = 0;
    for (TableCell* c = Cell_Neighbour(from, caretKey, true); c && c != from;
         c = Cell_Neighbour(c, caretKey, true)) {
        if (!Field_SameName(cellName(*c), name)) break;
        ++count;
        from = c;
    }
    return count;
}

// Selects the block of cells named `name` that starts at the current cell.
void selectNamedCells(const HString& name) {
    HString here;
    if (Field_NamePlaceHere(&here) != NamePlace::kCell || here.empty() || !Field_SameName(here, name)) return;
    TableCell* cell = Tbl_CurCell();
    if (!cell) return;
    run(kActCancelBlock);
    const int down = runOfName(cell, kKeyDown, name);
    const int right = runOfName(cell, kKeyRight, name);
    run(kActCellBlockMode);
    run(kActCellBlockBegin);
    for (int i = 0; i < down; ++i) run(kActCellBlockDown);
    for (int i = 0; i < right; ++i) run(kActCellBlockRight);
}

// The table's placement as GetTablePos and SetTablePos exchange it.
struct Placement {
    std::int32_t* values[4];
};
Placement placementOf(ObjDlgData& rec) { return {{&rec.hAlign, &rec.xOffset, &rec.vAlign, &rec.yOffset}}; }

// The sides a client names: words of one string, separated by anything
// that is not a letter or an underscore ("left_right" is one word).
std::uint32_t sideBits(const OptionWords& words) {
    struct Side {
        std::string_view word;
        std::uint32_t bits;
    };
    constexpr Side kSides[] = {{"left", 1},       {"right", 2},  {"left_right", 3},
                               {"top", 4},        {"bottom", 8}, {"top_bottom", 12}};
    std::uint32_t bits = 0;
    std::string word;
    const auto take = [&] {
        for (const Side& s : kSides)
            if (word == s.word) bits |= s.bits;
        word.clear();
    };
    for (const char c : words.text) {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
            word += c;
        else
            take();
    }
    take();
    return bits;
}

}  // namespace

int Api_SelectTable(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    const DdeArg& mode = call.arg(1);
    if (Dde_IsWord(mode, "celledit")) {
        run(kActCancelBlock);
        run(kActCellBlockMode);
    } else if (Dde_IsWord(mode, "row")) {
        run(kActCellBlockToRowEnd);
    } else if (Dde_IsWord(mode, "col")) {
        run(kActCellBlockToColEnd);
    } else if (Dde_IsWord(mode, "field")) {
        if (call.arg(2).kind != ArgKind::String) return Dde_BadArgument(call);
        const HString name = Dde_ArgToWide(call.arg(2));
        if (name.empty()) {
            call.error = kApiNameMismatch;
            return -1;
        }
        selectNamedCells(name);
    } else {
        run(kActCancelBlock);
        run(kActCellBlockMode);
        run(kActCellBlockBegin);
    }
    return 0;
}

int Api_GetTablePos(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    ObjDlgData rec;
    // Outside a table there is no record to read.
    if (!Cmd_Execute(kActModifyTable, kPhaseDefaults, &rec, 0)) {
        call.error = kApiFailed;
        return -1;
    }
    Reply reply{ReplyKind::Copy, ReplyLayout::FiveInts, 0, {}, {}, false};
    const auto put = [&reply](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) reply.data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    };
    put(-1);
    for (const std::int32_t* v : placementOf(rec).values) put(*v);
    Dde_SetReply(call, std::move(reply));
    return 0;
}

int Api_SetTablePos(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    for (std::size_t i = 1; i <= 5; ++i)
        if (call.arg(i).kind != ArgKind::Number) return Dde_BadArgument(call);
    if (call.arg(1).number != -1) return 0;
    ReadOnlyLifted lifted(doc);
    ObjDlgData rec;
    if (!Cmd_Execute(kActModifyTable, kPhaseDefaults, &rec, 0)) return 0;
    Placement placement = placementOf(rec);
    for (std::size_t i = 0; i < 4; ++i) *placement.values[i] = call.arg(i + 2).number;
    Cmd_Execute(kActModifyTable, kPhasePerform, &rec, 0);
    return 0;
}

int Api_SetTableSpace(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (call.arg(1).kind != ArgKind::String || call.arg(2).kind != ArgKind::Number) return Dde_BadArgument(call);
    const std::uint32_t sides = sideBits(Dde_OptionWords(call.arg(1)));
    const std::int32_t value = call.arg(2).number;
    ReadOnlyLifted lifted(doc);
    ObjDlgData rec;
    if (!Cmd_Execute(kActModifyTable, kPhaseDefaults, &rec, 0)) return 0;
    // Bits 1, 2, 4, 8: left, right, top, bottom, the order of the record's
    // inner (cell) and outer spacing.
    for (int side = 0; side < 4; ++side)
        if (sides & (1u << side)) rec.inner[side] = rec.outer[side] = value;
    Cmd_Execute(kActModifyTable, kPhasePerform, &rec, 0);
    return 0;
}

int Api_SplitTableRow(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    ForTheCall<bool> noEvents(g_automation.noEvents, true);
    ReadOnlyLifted lifted(doc);
    Tbl_SplitTable(TableSplit{true, Dde_IsWord(call.arg(1), "bottom"), Dde_IsWord(call.arg(2), "checkpage")});
    return 0;
}
