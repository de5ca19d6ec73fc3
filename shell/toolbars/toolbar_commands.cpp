// What the bars' own commands do: the formatting bar's (toolbar_combos), the
// table bar's cell commands, each run as its action with the record filled
// first (phase 1) and then performed (phase 4), and the pickers' choices
// that make a table or set the table pen's line.
#include <algorithm>
#include <array>
#include <string>

#include "commands/dispatcher.h"
#include "model/action_phase.h"
#include "objects/drawing/draw_template_insert.h"
#include "objects/tables/cell_geometry.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "platform/utf8_cut.h"
#include "shell/pickers/internet_menus.h"
#include "shell/pickers/pickers.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_combos.h"
#include "shell/toolbars/toolbar_tables.h"

namespace {

constexpr int kActInsertTable = 260;
constexpr int kActCellOptions = 295;
constexpr int kActLineRange = 296;
constexpr int kActSplitCell = 297;
constexpr int kActInsertRowCol = 299;
constexpr int kActDeleteRowCol = 300;
// A colour put on an unshaded cell starts at 25 percent; the two shade buttons then move it in
// fives, so 25 becomes 30 or 20.
constexpr int kFirstShade = 25;
constexpr int kShadeStep = 5;

// Fills the record (phase 1), lets `change` edit it, then performs it.
template <typename Record, typename Change>
void runPhased(int action, Change change) {
    // The record starts zeroed, and a 0 answer from phase 1 ends the command before anything
    // changes. `change` has no way to cancel: phase 4 runs whenever it returns, early or not.
    Record rec{};
    if (!Cmd_Execute(action, kPhaseDefaults, &rec, 0)) return;
    change(rec);
    Cmd_Execute(action, kPhasePerform, &rec, 0);
}

// Only the named values of the cells change.
void onlyState(CellProps& p, std::initializer_list<int> values) {
    // Phase 1 may have set flags of its own, so they are all cleared first. The indices used here
    // are 0 for the vertical alignment, 1 shade percent, 2 shade colour, 3 and 4 the diagonals;
    // none is checked against the array's length.
    std::fill(std::begin(p.state), std::end(p.state), std::uint8_t{0});
    for (int v : values) p.state[v] = 1;
}

void cellOptions(int id, LPARAM lParam) {
    runPhased<CellProps>(kActCellOptions, [id, lParam](CellProps& p) {
        if (id == 20463 || id == 20464) {
            p.vAlign = id - 20463;
            onlyState(p, {0});
        } else if (id >= 20470 && id <= 20473) {
            // The offset is a two-bit number: 20470 is neither diagonal, 20471 up, 20472 down,
            // 20473 both. Both values are marked as changed, so 20470 removes the diagonals the
            // cells had.
            const int i = id - 20470;
            p.diagonalUp = i & 1;
            p.diagonalDown = (i >> 1) & 1;
            onlyState(p, {3, 4});
        } else if (id == 20460) {
            const PickerNotify* note = Picker_NotifyOf(lParam);
            const int colour = note ? Toolbar_PickedColour(*note) : -1;
            const bool noShade = p.shadePercent == 0;
            // This return leaves only the lambda: runPhased still performs the action, with no
            // value marked as changed.
            if (colour < 0) {
                onlyState(p, {});
                return;
            }
            p.shadeColour = colour;
            onlyState(p, {2});
            // A colour shows only with a shade.
            if (noShade) {
                p.shadePercent = kFirstShade;
                p.state[1] = 1;
            }
        } else {
            // Only 20462 is left for the minus step, as the caller passes no other ids. The clamp
            // keeps the percent within 0..100: 98 plus 5 gives 100, and 3 minus 5 gives 0.
            const int step = id == 20461 ? kShadeStep : -kShadeStep;
            p.shadePercent = std::clamp(p.shadePercent + step, 0, 100);
            onlyState(p, {1});
        }
    });
}

}  // namespace

void Menu_RouteToolCommand(int id, LPARAM lParam) {
    // The formatting bar is asked first, and what it answers never reaches the switch. The ids
    // below therefore work only as long as Toolbar_OnCommand does not claim them.
    if (Toolbar_OnCommand(id, lParam)) return;
    switch (id) {
        case 20460:
        case 20461:
        case 20462:
        case 20463:
        case 20464:
        case 20470:
        case 20471:
        case 20472:
        case 20473:
            cellOptions(id, lParam);
            return;
        case 20490:
        case 20491:
        case 20492: {
            // 15 and 16 share no bits, and 255 contains them both.
            const int mask = id == 20490 ? 255 : id == 20491 ? 15 : 16;
            runPhased<LineRangeRecord>(kActLineRange, [mask](LineRangeRecord& r) {
                r.mask = mask;
                r.kind = Tbl_GetPenLineType() & 0xFF;
            });
            return;
        }
        case 20482:
        case 20483:
        case 20484:
        case 20485: {
            // The offset picks one column of the two tables: 20482 gives the pair 1, 2; 20483
            // gives 1, 3; 20484 gives 0, 0; 20485 gives 0, 1. A new id needs an entry in both
            // arrays.
            const int i = id - 20482;
            runPhased<TableEditRecord>(kActInsertRowCol, [i](TableEditRecord& r) {
                constexpr int kFirst[4] = {1, 1, 0, 0};
                constexpr int kSecond[4] = {2, 3, 0, 1};
                r.first = kFirst[i];
                r.second = kSecond[i];
                r.third = 0;
            });
            return;
        }
        case 20480:
        case 20481:
            runPhased<TableEditRecord>(kActDeleteRowCol,
                                       [id](TableEditRecord& r) { r.first = id == 20480 ? 1 : 0; });
            return;
        case 20475:
        case 20476:
            runPhased<TableEditRecord>(kActSplitCell, [id](TableEditRecord& r) {
                r.first = id == 20475 ? 0 : 1;
                r.third = 2;
            });
            return;
        case 20105:
            // The table size picker's choice: rows and columns of a new table.
            if (const PickerNotify* note = Picker_NotifyOf(lParam); note && note->code == kPickerChosen) {
                TableSizeRecord size;
                // The picker packs both counts in one value, rows in the high word: 0x00030004 is
                // 3 rows by 4 columns. A zero in either half makes no table. Phase 1 is skipped
                // because this record is filled entirely from the choice.
                size.rows = (note->value >> 16) & 0xFFFF;
                size.cols = note->value & 0xFFFF;
                if (size.rows > 0 && size.cols > 0)
                    Cmd_Execute(kActInsertTable, kPhasePerform, &size, 0);
            }
            return;
        case 16124:
            // The line-type picker's choice becomes the table pen's line.
            if (const PickerNotify* note = Picker_NotifyOf(lParam); note && note->code == kPickerChosen) {
                // An index outside the swatches leaves the pen as it was; the check also keeps the
                // cast to a byte from turning a negative index into a valid-looking type.
                if (note->index >= 0 && note->index < kLineSwatches)
                    Tbl_SetPenLineType(static_cast<std::uint8_t>(note->index));
            }
            return;
        default:
            // Any other id ends here, and the internet bar drops it unless lParam carries a
            // picker's choice.
            Toolbar_OpenInternetPopup(id, lParam);
            return;
    }
}

// ---- The internet bar ---------------------------------------------------------------------

namespace {

constexpr int kActPictureInline = 540;
constexpr int kActPictureParagraph = 541;
constexpr int kActWebStyle = 542;
constexpr int kActOpenAddress = 576;
constexpr std::size_t kPathBytes = 264;
constexpr std::size_t kAddressBytes = 260;

// A bullet or line picture chosen: its file goes in at the caret.
void insertPicture(int action, int (*pathOf)(int, std::string*), int index) {
    // Here the record is the path text itself, in a fixed buffer that phase 1 sees first. When no
    // path is found for the index, the function leaves before phase 4 and the document stays
    // unchanged.
    std::array<char, kPathBytes> record{};
    if (!Cmd_Execute(action, kPhaseDefaults, record.data(), 0)) return;
    std::string path;
    if (!pathOf(index, &path)) return;
    Utf8_CopyCut(path, record.data(), record.size());
    Cmd_Execute(action, kPhasePerform, record.data(), 0);
}

void openBookmark() {
    std::string address = Picker_BookmarkText();
    if (address == kMoreBookmarks) {
        // The chooser with every bookmark, unless the bar has its own.
        const BookmarkSource& source = Toolbar_BookmarkSource();
        // The entry's marker text must not be opened as an address. Clearing it also means that a
        // chooser which agrees without giving an address ends at the empty check below.
        address.clear();
        const bool chosen = source.choose ? source.choose(&address) : Inet_RunBookmarkDialog(&address) == 1;
        if (!chosen || address.empty()) return;
    }
    std::array<char, kAddressBytes> buffer{};
    Utf8_CopyCut(address, buffer.data(), buffer.size());
    // The action's record holds the address's pointer, not its text.
    const char* record = buffer.data();
    // The action gets a pointer to a pointer into this function's buffer, valid only until the
    // call returns.
    Cmd_Execute(kActOpenAddress, kPhasePerform, &record, 0);
}

}  // namespace

void Toolbar_OpenInternetPopup(int id, LPARAM lParam) {
    const PickerNotify* note = Picker_NotifyOf(lParam);
    if (!note || note->code != kPickerChosen) return;
    switch (id) {
        case 10093:
            openBookmark();
            return;
        case 20370:
            insertPicture(kActPictureInline, &DrawTpl_BulletPath, note->index);
            return;
        case 20371:
            insertPicture(kActPictureParagraph, &DrawTpl_LinePath, note->index);
            return;
        case 20372: {
            // The picker's record is const, so the action gets a copy of the value. Both phase
            // bits go in one call, unlike the table commands with their separate calls for filling
            // and performing.
            std::int32_t style = note->value;
            Cmd_Execute(kActWebStyle, kPhaseDialog | kPhasePerform, &style, 0);
            return;
        }
        default:
            return;
    }
}
