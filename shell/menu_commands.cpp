// The menu-command table and the routing of the frame's commands.
#include <cstring>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/shortcut_keys.h"
#include "files/actions/file_params.h"
#include "interop/automation.h"
#include "interop/external_apps.h"
#include "layout/edit/typing.h"
#include "model/document.h"
#include "objects/drawing/box_insert.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "print/print_jobs.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/menus.h"
#include "shell/toolbars.h"

namespace {

// Menu id -> action, help key, flags. The row with id 18000 ends the part
// that menus enable when they open.
const MenuCommandRow kRows[] = {{10010, 84, "M_NEW_FILE", 0},
                                {10011, 559, "", 0},
                                {10020, 85, "", 0},
                                {10025, 86, "M_FILE_CLOSE", 1},
                                {10030, 87, "M_SAVE_FILE", 0},
                                {10035, 88, "", 1},
                                {10036, 193, "", 0},
                                {10040, 89, "", 1},
                                {10050, 90, "", 0},
                                {10051, 91, "", 1},
                                {10053, 560, "", 1},
                                {4088, 365, "", 0},
                                {10055, 247, "", 1},
                                {10060, 93, "", 0},
                                {10065, 604, "", 0},
                                {10070, 92, "", 0},
                                {10075, 277, "", 1},
                                {10080, 251, "", 1},
                                {10085, 415, "", 0},
                                {10086, 416, "", 0},
                                {10087, 417, "", 0},
                                {10088, 422, "", 0},
                                {10091, 478, "", 0},
                                {10096, 581, "", 1},
                                {10097, 594, "", 1},
                                {10098, 603, "", 1},
                                {10089, 414, "", 1},
                                {10100, 245, "", 0},
                                {10101, 246, "USER_KEY_DEFINE_HELP", 0},
                                {10105, 94, "", 1},
                                {11010, 95, "", 1},
                                {11020, 97, "", 0},
                                {11030, 96, "", 0},
                                {11040, 98, "", 0},
                                {11045, 99, "", 1},
                                {11050, 100, "", 1},
                                {11055, 276, "", 0},
                                {11060, 601, "", 1},
                                {11065, 602, "", 1},
                                {4070, 102, "", 0},
                                {4065, 103, "", 0},
                                {11070, 107, "", 1},
                                {11075, 108, "", 1},
                                {11085, 273, "", 1},
                                {11090, 116, "", 1},
                                {11095, 412, "", 1},
                                {11096, 413, "", 1},
                                {16037, 524, "", 1},
                                {3075, 166, "", 0},
                                {11099, 359, "", 1},
                                {17110, 239, "", 0},
                                {1067, 217, "", 0},
                                {1084, 218, "", 1},
                                {17113, 219, "", 1},
                                {17114, 220, "", 1},
                                {17120, 248, "", 1},
                                {17121, 400, "", 1},
                                {17122, 401, "", 1},
                                {17130, 470, "", 1},
                                {17132, 471, "", 1},
                                {17140, 435, "", 1},
                                {17150, 249, "", 1},
                                {17160, 386, "", 0},
                                {17182, 593, "", 0},
                                {17170, 250, "", 0},
                                {1076, 240, "", 0},
                                {12035, 113, "", 1},
                                {12036, 327, "", 1},
                                {12037, 55, "", 1},
                                {12040, 252, "", 0},
                                {12045, 115, "", 0},
                                {12020, 111, "", 1},
                                {12050, 198, "", 0},
                                {12051, 203, "", 1},
                                {2068, 173, "", 0},
                                {2067, 174, "", 1},
                                {2070, 175, "", 1},
                                {12065, 176, "", 1},
                                {12066, 282, "", 1},
                                {3078, 142, "", 0},
                                {3069, 143, "", 1},
                                {12070, 144, "", 1},
                                {12071, 145, "", 1},
                                {12073, 434, "", 1},
                                {12075, 146, "", 1},
                                {12081, 177, "", 1},
                                {12082, 178, "", 1},
                                {12083, 179, "", 1},
                                {12084, 181, "", 1},
                                {12085, 183, "", 1},
                                {12090, 274, "", 1},
                                {12089, 409, "", 1},
                                {12200, 605, "", 1},
                                {12201, 605, "", 1},
                                {12202, 605, "", 1},
                                {12203, 605, "", 1},
                                {12204, 605, "", 1},
                                {12205, 605, "", 1},
                                {12300, 605, "", 1},
                                {12301, 605, "", 1},
                                {12302, 605, "", 1},
                                {12303, 605, "", 1},
                                {12304, 605, "", 1},
                                {12305, 605, "", 1},
                                {12306, 605, "", 1},
                                {12307, 605, "", 1},
                                {12308, 605, "", 1},
                                {12309, 605, "", 1},
                                {12310, 605, "", 1},
                                {12311, 605, "", 1},
                                {12312, 605, "", 1},
                                {12313, 605, "", 1},
                                {12314, 605, "", 1},
                                {12315, 605, "", 1},
                                {12316, 605, "", 1},
                                {12317, 605, "", 1},
                                {12318, 605, "", 1},
                                {12319, 605, "", 1},
                                {12400, 605, "", 1},
                                {12401, 605, "", 1},
                                {12500, 605, "", 1},
                                {12501, 605, "", 1},
                                {12502, 605, "", 1},
                                {12600, 605, "", 1},
                                {12601, 605, "", 1},
                                {12700, 605, "", 1},
                                {12701, 605, "", 1},
                                {12702, 605, "", 1},
                                {12703, 605, "", 1},
                                {12704, 605, "", 1},
                                {12705, 605, "", 1},
                                {12706, 605, "", 1},
                                {12707, 605, "", 1},
                                {12708, 605, "", 1},
                                {12709, 605, "", 1},
                                {12710, 605, "", 1},
                                {12711, 605, "", 1},
                                {12712, 605, "", 1},
                                {12713, 605, "", 1},
                                {12714, 605, "", 1},
                                {12715, 605, "", 1},
                                {12716, 605, "", 1},
                                {12717, 605, "", 1},
                                {12718, 605, "", 1},
                                {12719, 605, "", 1},
                                {12800, 605, "", 1},
                                {12801, 605, "", 1},
                                {12802, 605, "", 1},
                                {12803, 605, "", 1},
                                {12804, 605, "", 1},
                                {12805, 605, "", 1},
                                {12806, 605, "", 1},
                                {12807, 605, "", 1},
                                {12900, 605, "", 1},
                                {12102, 347, "", 1},
                                {12100, 109, "", 0},
                                {12101, 110, "", 1},
                                {12103, 408, "", 1},
                                {3073, 264, "", 0},
                                {3066, 261, "", 0},
                                {3076, 265, "", 0},
                                {16030, 262, "", 1},
                                {16020, 272, "", 0},
                                {16021, 402, "", 0},
                                {16022, 403, "", 0},
                                {16023, 404, "", 0},
                                {3077, 263, "", 0},
                                {16026, 482, "", 0},
                                {16025, 472, "", 1},
                                {16201, 370, "", 0},
                                {16202, 370, "", 0},
                                {16203, 370, "", 0},
                                {16204, 370, "", 0},
                                {16205, 370, "", 0},
                                {16206, 370, "", 0},
                                {16207, 370, "", 0},
                                {16211, 370, "", 0},
                                {16220, 371, "", 0},
                                {16230, 374, "", 0},
                                {16231, 375, "", 0},
                                {16232, 376, "", 0},
                                {16233, 377, "", 0},
                                {16234, 378, "", 0},
                                {16235, 379, "", 0},
                                {16240, 380, "", 0},
                                {16241, 381, "", 0},
                                {16245, 383, "", 0},
                                {16246, 384, "", 0},
                                {16247, 385, "", 0},
                                {16250, 373, "", 0},
                                {16035, 303, "", 1},
                                {16036, 399, "", 0},
                                {20100, 387, "", 0},
                                {20101, 388, "", 0},
                                {20102, 390, "", 1},
                                {20103, 391, "", 0},
                                {20104, 392, "", 0},
                                {20130, 394, "", 0},
                                {20132, 396, "", 0},
                                {20133, 398, "", 0},
                                {12086, 432, "", 1},
                                {10021, 192, "", 1},
                                {3079, 165, "", 0},
                                {13010, 117, "", 0},
                                {13020, 118, "", 0},
                                {10052, 523, "", 1},
                                {20390, 121, "", 1},
                                {20391, 122, "", 1},
                                {13031, 129, "", 1},
                                {13032, 128, "", 1},
                                {13033, 127, "", 1},
                                {13034, 130, "", 1},
                                {13035, 131, "", 1},
                                {13036, 132, "", 1},
                                {13037, 123, "", 1},
                                {13038, 124, "", 1},
                                {13039, 126, "", 1},
                                {13040, 125, "", 1},
                                {13041, 283, "", 1},
                                {13042, 284, "", 1},
                                {13043, 480, "", 1},
                                {13044, 481, "", 1},
                                {13059, 63, "", 1},
                                {13052, 65, "", 1},
                                {13051, 64, "", 1},
                                {13054, 67, "", 1},
                                {13053, 66, "", 1},
                                {13055, 68, "", 1},
                                {13056, 69, "", 1},
                                {13057, 293, "", 1},
                                {13058, 294, "", 1},
                                {13071, 285, "", 0},
                                {13072, 141, "", 0},
                                {13074, 561, "", 0},
                                {13073, 241, "", 0},
                                {2079, 168, "", 1},
                                {12091, 169, "", 0},
                                {12092, 170, "", 1},
                                {12093, 171, "", 1},
                                {3072, 301, "", 0},
                                {3080, 155, "", 0},
                                {14060, 292, "", 1},
                                {3083, 156, "", 1},
                                {14071, 157, "", 1},
                                {14072, 158, "", 1},
                                {14073, 159, "", 1},
                                {14074, 160, "", 1},
                                {14081, 161, "", 1},
                                {14082, 162, "", 1},
                                {14083, 163, "", 1},
                                {14084, 164, "", 0},
                                {15010, 255, "", 0},
                                {15015, 275, "", 0},
                                {15016, 515, "", 1},
                                {15017, 516, "", 1},
                                {15019, 578, "", 1},
                                {15018, 517, "", 1},
                                {15020, 256, "", 0},
                                {15025, 418, "", 1},
                                {15026, 419, "", 1},
                                {15028, 526, "", 1},
                                {12030, 357, "", 1},
                                {12031, 358, "", 1},
                                {15040, 180, "", 1},
                                {15050, 184, "", 1},
                                {15100, 511, "", 0},
                                {15301, 513, "", 0},
                                {15305, 514, "", 0},
                                {15310, 518, "", 0},
                                {15311, 519, "", 0},
                                {15312, 520, "", 0},
                                {15091, 195, "", 0},
                                {15092, 196, "", 1},
                                {15080, 186, "", 0},
                                {15081, 407, "", 1},
                                {15090, 187, "", 0},
                                {15093, 372, "", 0},
                                {15094, 510, "", 1},
                                {3084, 260, "", 0},
                                {16051, 405, "", 0},
                                {16052, 406, "", 0},
                                {16053, 295, "", 1},
                                {16054, 296, "", 1},
                                {16125, 572, "", 0},
                                {16126, 573, "", 0},
                                {16055, 297, "", 1},
                                {16056, 298, "", 1},
                                {16057, 299, "", 1},
                                {16058, 300, "", 1},
                                {16122, 537, "", 1},
                                {16123, 538, "", 1},
                                {16124, 595, "", 0},
                                {16100, 475, "", 0},
                                {16101, 476, "", 0},
                                {16102, 477, "", 0},
                                {16103, 428, "", 1},
                                {16104, 427, "", 1},
                                {16105, 430, "", 1},
                                {16106, 429, "", 1},
                                {16107, 473, "", 1},
                                {16108, 474, "", 1},
                                {16110, 425, "", 1},
                                {16111, 426, "", 1},
                                {16120, 420, "", 1},
                                {16121, 421, "", 1},
                                {17010, 360, "M_WIN_ARRANGE_ALL", 0},
                                {17020, 361, "", 0},
                                {17030, 362, "", 1},
                                {17040, 363, "", 1},
                                {17050, 364, "", 1},
                                {19000, 211, "", 0},
                                {19010, 258, "", 1},
                                {19020, 259, "", 1},
                                {19050, 562, "", 1},
                                {19051, 563, "", 1},
                                {19052, 564, "", 1},
                                {19053, 565, "", 1},
                                {19054, 566, "", 1},
                                {19055, 567, "", 1},
                                {19056, 568, "", 1},
                                {19099, 257, "", 1},
                                {18000, 78, "", 0},
                                {20001, 350, "", 0},
                                {20002, 351, "", 0},
                                {18001, 54, "", 0},
                                {20000, 119, "", 0},
                                {20010, 374, "", 0},
                                {20011, 375, "", 0},
                                {20012, 376, "", 0},
                                {20013, 377, "", 0},
                                {20014, 378, "", 0},
                                {20015, 379, "", 0},
                                {20016, 380, "", 0},
                                {20017, 381, "", 0},
                                {20018, 373, "", 0},
                                {20019, 382, "", 0},
                                {20030, 539, "", 1},
                                {20032, 579, "", 1},
                                {10084, 577, "", 0},
                                {20370, 540, "", 0},
                                {20371, 541, "", 0},
                                {20372, 542, "", 0},
                                {20380, 543, "", 0},
                                {20361, 544, "", 0},
                                {17180, 545, "", 0},
                                {10093, 576, "", 0},
                                {20350, 546, "", 0},
                                {20351, 547, "", 0},
                                {20352, 548, "", 0},
                                {20353, 549, "", 0},
                                {20354, 550, "", 0},
                                {20355, 551, "", 0},
                                {20356, 552, "", 0},
                                {20357, 553, "", 0},
                                {20358, 554, "", 0},
                                {20359, 555, "", 0},
                                {20360, 556, "", 0},
                                {20361, 557, "", 0},
                                {20031, 558, "", 0},
                                {16038, 574, "", 0},
                                {16039, 575, "", 0},
                                {19100, 89, "", 1},
                                {17181, 582, "", 0},
                                {20421, 447, "", 1},
                                {20422, 448, "", 1},
                                {20423, 449, "", 1},
                                {20424, 450, "", 1},
                                {20425, 451, "", 1},
                                {20426, 452, "", 1},
                                {20427, 453, "", 1},
                                {20428, 454, "", 1},
                                {20429, 455, "", 1},
                                {20430, 456, "", 1},
                                {20431, 457, "", 1},
                                {0, 0, "", 0}};

// Menu_ShownName stops its scan of the table on reaching this id, so the position of the 18000 row
// matters, not the size of the ids: rows with smaller numbers, such as 10084, stand after it and
// are left out.
constexpr int kLastMenuRowId = 18000;
// Ids 11100 to 11119 all run this one action. They have no rows in the table, and the distance
// from 11100 is passed along to tell them apart.
constexpr int kActOleObjectVerb = 344;
// Shared by every keyboard layout row of the table. The action alone can't say which layout was
// picked, so Menu_RouteCommand passes the menu id along in a record.
constexpr int kActKeyboardLayout = 605;

// Both ends count as inside: a block of ten ids is written with its first and its tenth, as in
// 10110 to 10119.
bool inRange(int id, int from, int to) {
    return id >= from && id <= to;
}

// The ranges cover exactly the ids whose rows carry action 605, and the two have to be kept in
// step. A layout added only to the table would fall through to runMapped, which passes a null
// record, and the chosen id would be lost on the way.
bool keyboardLayoutId(int id) {
    return inRange(id, 12200, 12205) || inRange(id, 12300, 12319) || inRange(id, 12400, 12401) ||
           inRange(id, 12500, 12502) || inRange(id, 12600, 12601) || inRange(id, 12700, 12719) ||
           inRange(id, 12800, 12807) || id == 12900;
}

// The window-menu commands that run their actions directly.
int windowAction(int id) {
    // Five of these ids also have table rows, with the same action numbers. Menu_RouteCommand asks
    // here first, so they run without the lock and enabled tests of Menu_MapCommand. The numbers
    // in both places must agree, because Menu_ShownName collects ids from both.
    switch (id) {
        case 17010:
            return 360;
        // 17011 and 17012 have no row in the table. This switch is the one place that ties them to
        // actions 508 and 507, for running them as well as for finding their names.
        case 17011:
            return 508;
        case 17012:
            return 507;
        case 17020:
            return 361;
        case 17030:
            return 362;
        case 17040:
            return 363;
        case 17050:
            return 364;
        default:
            // Zero means "not a window command", and the caller uses the result directly as its
            // condition, so no id here may be given action 0.
            return 0;
    }
}

// The box tools of the Insert menu: the kind of box each inserts; -1 for
// other ids.
int boxToolKind(int id) {
    // These ids have table rows too, which Menu_MapCommand and Menu_HelpKey read. When the command
    // is routed, the kind found here is used in place of the row's action.
    switch (id) {
        case 3066:
            return kToolTextBox;
        case 3073:
            return kToolPicture;
        case 3076:
            return kToolLine;
        case 3084:
            return kToolTable;
        case 16030:
            return kToolButton;
        default:
            // The caller accepts any kind from 0 up, so the value for "no box tool" has to be
            // negative; a plain truth test as with windowAction would reject a kind of 0.
            return -1;
    }
}

// The last stop for ids that no special branch of Menu_RouteCommand has claimed. The action runs
// with no record and a zero argument, so a command that needs its id or an index passed along must
// get a branch of its own before this.
void runMapped(int id) {
    // The automation side is asked first and sees the raw menu id. If it takes the command, the
    // table isn't consulted and no action runs.
    if (Dde_CloseClientDocByCommand(id)) return;
    const int action = Menu_MapCommand(id);
    // Menu_MapCommand gives 0 for an id without a row and -1 for one that is locked or disabled;
    // both end here without any message.
    if (action > 0) Cmd_Execute(action, kRunWithDialog, nullptr, 0);
}

}  // namespace

// Hands out the one shared table by reference, and it can be changed through it. A change is seen
// by all the lookups below, and row numbers got earlier hold only as long as no row is inserted or
// removed before them.
std::vector<MenuCommandRow>& Menu_CommandTable() {
    // Copied from kRows on the first call, so it is ready even for a caller that runs while
    // globals are still being set up. The closing row with id 0 is copied too; a row appended
    // after it would not be found by Menu_FindCommandRow.
    static std::vector<MenuCommandRow> table(std::begin(kRows), std::end(kRows));
    return table;
}

// Returns a row number, not an id or an action. The search is linear and the first match wins, so
// the order of the rows decides if an id stands in the table twice.
int Menu_FindCommandRow(int id) {
    const auto& table = Menu_CommandTable();
    // The row with id 0 ends the search before it is compared, so asking for id 0 gives -1 and not
    // the number of the closing row. The size test covers a table that has lost that row.
    for (std::size_t i = 0; i < table.size() && table[i].id != 0; ++i)
        if (table[i].id == id) return static_cast<int>(i);
    return -1;
}

// Turns a menu id into an action that may run now. There are three kinds of answer: a positive
// action number, 0 for an id the table doesn't know, and -1 for a known command that can't run at
// present. For example 10010 gives 84 when it is neither locked nor disabled. Callers test for
// "greater than 0", not for "not 0".
int Menu_MapCommand(int id) {
    const int row = Menu_FindCommandRow(id);
    if (row < 0) return 0;
    const int action = Menu_CommandTable()[static_cast<std::size_t>(row)].action;
    // A lock set through automation gives the same -1 as a disabled action, so a caller can't tell
    // the two apart. It is asked first; for a locked action Cmd_IsEnabled isn't called.
    if (Api_IsCommandLocked(action)) return -1;
    if (!Cmd_IsEnabled(action)) return -1;
    return action;
}

// Sends a command id to the code that runs it. The special branches have to stand before the final
// runMapped, since many of their ids, such as 12200, 17010 and 16030, also have table rows and
// would otherwise run the plain table action without their extra data. The window and message
// arguments aren't used; lParam matters only for the toolbar branch.
LRESULT Menu_RouteCommand(HWND, UINT, WPARAM wParam, LPARAM lParam) {
    // While a print job runs, the command is dropped, not queued: the user has to choose it again
    // afterwards.
    if (Print_IsPrinting()) return 0;
    // Comes before the id is looked at, so the composition is flushed for each command that gets
    // past the printing test, even for one that turns out to be ignored or disabled.
    Ime_FlushComposition(1);
    // The command id is in the low 16 bits of wParam; the high half carries the notification code
    // or the accelerator mark and must be cut off before the comparisons.
    const int id = LOWORD(wParam);
    // None of these four has a table row, but without this line they would still reach runMapped
    // and be offered to Dde_CloseClientDocByCommand.
    if (id == 1000 || id == 2000 || id == 3000 || id == 4000) return 0;
    if (inRange(id, 10110, 10119)) {
        // The ten ids become list positions 0 to 9; 10113, for example, opens entry 3.
        Menu_OpenRecentFile(id - 10110);
    } else if (inRange(id, 10800, 10899)) {
        // A hundred ids give the program's position, 0 to 99, and the program is run for the
        // document that is current at this moment.
        ExtApp_Run(g_curDoc, id - 10800);
    } else if (inRange(id, 11100, 11119)) {
        // The id's distance from 11100, 0 to 19, goes in as the action's argument. The phase is
        // kPhasePerform, unlike the kRunWithDialog that the table commands use.
        Cmd_Execute(kActOleObjectVerb, kPhasePerform, nullptr, id - 11100);
    } else if (keyboardLayoutId(id)) {
        // The first field carries the menu id, the only thing that tells one layout from another
        // under action 605. Picking 12303 gives {12303, 0, 0, 0}. The record lives on the stack
        // and is gone once this branch ends.
        std::int32_t record[4] = {id, 0, 0, 0};
        Cmd_Execute(kActKeyboardLayout, kPhasePerform, record, 0);
    } else if (const int action = windowAction(id)) {
        // Runs the number found in the condition itself. That includes 17011 and 17012, which
        // runMapped could not resolve.
        Cmd_Execute(action, kRunWithDialog, nullptr, 0);
    } else if (inRange(id, 17060, 17068)) {
        // The nine ids become positions 0 to 8 in the window list. Menu_HelpKey knows the same
        // range, so the two should be changed together.
        Menu_ActivateWindowListItem(id - 17060);
    } else if (inRange(id, 16201, 16211) && Menu_MapCommand(id) > 0) {
        // The drawing tools name their shape in the action's argument.
        Cmd_Execute(370, kRunWithDialog, nullptr, id - 16200);
    } else if (id == 16122) {
        // Reads the action straight from the row, so neither the lock nor the enabled state is
        // asked here as it would be in Menu_MapCommand. The row number isn't tested for -1, which
        // means the table must keep its row for 16122.
        const int row = Menu_FindCommandRow(id);
        Cmd_Execute(Menu_CommandTable()[static_cast<std::size_t>(row)].action, kRunWithDialog,
                    nullptr, 0);
    } else if (const int kind = boxToolKind(id); kind >= 0) {
        // The setting DragToCreateFrame is read at the moment of the click, so a change in it
        // counts from the next box on.
        Box_InsertByTool(kind,
                         Config_Current().DragToCreateFrame ? ObjectMode::kOn : ObjectMode::kOff);
    } else if (id == 20140) {
        // This id has no table row, so without its own branch it would end in runMapped with no
        // action to run.
        Dde_CloseClientDocument();
    } else if (id == 19210 || inRange(id, 20300, 20336) ||
               inRange(id, 20460, 20492) || id == 10093 || id == 16124 || id == 20105 ||
               inRange(id, 20370, 20372)) {
        // Toolbar combos and buttons and the table pen come with their
        // parts.
        Menu_RouteToolCommand(id, lParam);
    } else if (inRange(id, 21001, 22000) && Api_HasClientMenu()) {
        // The client's items are numbered from 0, so 21001 is reported as 0 and 22000 as 999. With
        // no client menu the condition fails, and the id goes on to runMapped, where no row of the
        // built-in table matches it.
        Dde_NotifyClientMenu(id - 21001);
    } else if (inRange(id, 22001, 22101) && Api_ToolSetHasButtons()) {
        // Works like the client menu above, with its own base: 22001 to 22101 are reported as
        // buttons 0 to 100.
        Dde_NotifyClientButton(id - 22001);
    } else {
        // Some ids from the branches above can also arrive here. A drawing tool that is disabled
        // fails the test in its branch, and so do 16208 to 16210, which have no rows;
        // Menu_MapCommand then refuses them a second time and nothing runs.
        runMapped(id);
    }
    // The result is 0 whether or not anything ran, so the caller can't learn from it that a
    // command was refused.
    return 0;
}

// Reduces a menu item's text to the bare name. "Open(&O)...\tAlt+O" is first cut at the tab, then
// loses the bracketed letter and becomes "Open...", and then loses the dots, leaving "Open".
std::string Menu_PlainText(std::string_view itemText) {
    // Everything from the tab on is the shortcut shown at the right of the item. Without a tab,
    // find gives npos and substr keeps the whole text.
    std::string_view text = itemText.substr(0, itemText.find('\t'));
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "(&A)" after a name that has no such letter of its own.
        if (text[i] == '(' && i + 3 < text.size() && text[i + 1] == '&' && text[i + 3] == ')') {
            // Moves to the closing bracket; the loop's own step then goes past it. The pattern
            // fits only a letter of a single byte.
            i += 3;
            continue;
        }
        // A lone "&" marks the access key and is dropped, so "&File" gives "File". A doubled one
        // stands for a real ampersand: the second is copied and stepped over, so "Cut && Paste"
        // gives "Cut & Paste".
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') out += text[++i];
            continue;
        }
        // Copying byte by byte is fine for multi-byte UTF-8 characters, since "&" and "(" can't
        // occur inside one.
        out += text[i];
    }
    // Dots go before the spaces are trimmed, so "Save ..." becomes "Save " and then "Save". Both
    // spellings, three full stops and the single ellipsis character, are tried once each.
    for (std::string_view dots : {"...", "\u2026"})
        if (out.ends_with(dots)) out.resize(out.size() - dots.size());
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
}

// Finds the name a user knows an action by. It collects the menu ids that run the action, looks
// for them in the menu on screen, then in the full menu, and last falls back to the key. An
// unknown code name gives an empty string.
std::string Menu_ShownName(std::string_view codeName) {
    const int action = Cmd_FindAction(codeName);
    if (action < 0) return {};
    std::vector<int> ids;
    for (const MenuCommandRow& row : Menu_CommandTable()) {
        // Rows from 18000 on are left out, as several repeat an action of a real menu item. Action
        // 89, for example, belongs to 10040 and again to 19100 further down, and only 10040 is
        // collected.
        if (row.id == 0 || row.id == Menu_LastMenuRowId()) break;
        // One action can have several ids, such as the drawing tools under 370. They keep the
        // order of the table, and the first that a menu has text for supplies the name.
        if (row.action == action) ids.push_back(row.id);
    }
    // Adds the window commands that lack a table row: action 508 is found only here, through
    // 17011. An id such as 17010 is collected twice, which merely repeats a lookup.
    for (int id = 17000; id < 17100; ++id)
        if (windowAction(id) == action) ids.push_back(id);
    // Shared by both menus searched below. Items are looked up by command id and not by position,
    // and an empty text counts as "not in this menu", so the next id is tried.
    const auto nameIn = [&ids](HMENU menu) {
        for (int id : ids)
            if (std::string text = Ui_MenuItemText(menu, static_cast<UINT>(id), MF_BYCOMMAND);
                !text.empty())
                return Menu_PlainText(text);
        return std::string();
    };
    // The menu in use comes first, so the name given is the one the user can see. Its handle is
    // only borrowed and isn't destroyed here, unlike the one loaded below.
    if (HMENU shown = Menu_FrameMenu())
        if (std::string name = nameIn(shown); !name.empty()) return name;
    // The short menu lacks items the full one has.
    if (HMENU full = L20_LoadMenu(L20_CurrentResModule(), RES_MENU(415))) {
        // The name is copied into a string of its own before the menu is destroyed. Destroying it
        // ahead of the test frees it on both paths, whether or not a name was found.
        std::string name = nameIn(full);
        DestroyMenu(full);
        if (!name.empty()) return name;
    }
    // An action that only a key runs is known by that key, written as the
    // menus write keys.
    std::string key;
    // If no key text is written, key stays empty and the caller gets an empty string, the same
    // answer as for an unknown code name.
    Key_ActionKeyText(action, &key);
    return key;
}

// The table row decides first, even if its key is empty: 10011 has a row, so it gives "" and the
// tests below aren't reached. 17010 gives "M_WIN_ARRANGE_ALL". The string is returned by value, so
// later changes to the table don't touch it.
std::string Menu_HelpKey(int id) {
    const int row = Menu_FindCommandRow(id);
    if (row >= 0) return Menu_CommandTable()[static_cast<std::size_t>(row)].helpKey;
    // Neither this id nor the window list range has a row in the built-in table, so they get their
    // keys here. A row added for one of them would take over. The other object ids, 11101 to
    // 11119, give an empty key.
    if (id == 11100) return "OBJECT";
    if (inRange(id, 17060, 17068)) return "M_WIN_RUN_FLIST";
    return "";
}

// Picks the help file by id alone, without looking at the table. It is independent of
// Menu_HelpKey: an id whose key is empty still gets a file name.
std::string Menu_HelpFile(int id) {
    switch (id) {
        case 10020:
        case 10021:
        case 10035:
        case 10060:
        case 10080:
        case 12040:
        case 12050:
        case 15025:
        case 15094:
            return "ROVI20.ZHP";
        case 15010:
        case 15026:
            return "RORODO20.ZHP";
        case 16020:
            return "VORDAN.ZHP";
        case 16026:
            return "DIVIVEVU.ZHP";
        default:
            break;
    }
    // Neither this range nor the next contains an id listed in the switch, so the order of the
    // tests doesn't affect the answer. An id added to the switch from inside a range would
    // override that range.
    if (inRange(id, 12100, 12103)) return "ROVI20.ZHP";
    // 15010 and 15026 use the same file but lie outside this range, which is why the switch lists
    // them singly.
    if (inRange(id, 15015, 15020)) return "RORODO20.ZHP";
    // The general file serves any id not singled out above, including ids unknown to the table, so
    // the result is never empty.
    return "JWDW97.ZHP";
}

// The constant is in the unnamed namespace, so other source files can get at the boundary only
// through this function.
int Menu_LastMenuRowId() {
    return kLastMenuRowId;
}
