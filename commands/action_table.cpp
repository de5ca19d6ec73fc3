#include "commands/action_table.h"

#include <algorithm>
#include <string>

#include "commands/action_ids.h"
#include "commands/dispatcher.h"
#include "commands/style_actions.h"
#include "platform/errors.h"

namespace {

// One line of commands/actions.inc, held at the index that is its action number. The name is a
// string literal made from the identifier, so views of it stay valid for the whole run.
struct ActionInfo {
    const char* name;
    ActionOwner owner;
};

// An inclusive range of action numbers; the default one is empty.
struct Range {
    // First lies above last so that a loop from first to last runs no times. A group's unused
    // slots hold this default; were it 0 to 0, each group with a spare slot would overwrite action
    // 0.
    int first = 1;
    int last = 0;
};

// The three values shared by all the actions in its ranges. There is room for 24 ranges, and the
// longest group uses 23; more than 24 would not compile. A number should stand in one group only,
// because the builder lets a later group overwrite an earlier one.
struct ColumnGroup {
    // A sum of ModeBit values: 0x80000005 is normal (0x1), cell block (0x4) and preview
    // (0x80000000). The wide mask 0x0FFFFFFF leaves the preview bit out, while 0x8fffffff has it.
    std::uint32_t modeMask;
    // A sum of PrePostBit values. For example, 0x2e on actions 0 to 22 is 0x2 + 0x4 + 0x8 + 0x20:
    // clear the block, keep one being marked, track the field and send the input notice.
    std::uint32_t prePost;
    // A sum of EnableBit values. For example, 0x24000a is writable (0x200000), no objects
    // (0x40000), no block (0x8) and no cell block (0x2).
    std::uint32_t enableBits;
    Range ranges[24];
};

// The stored size of one action's record. It is kept apart from the column groups because sizes do
// not follow the same grouping.
struct ParamSize {
    int action;
    std::uint32_t bytes;
};

// An inclusive range of actions that share one handler, so 458 to 467 need a single line. The
// record size may be left out, which gives 0, meaning that the handler asks for no more than the
// stored size.
struct BuiltHandler {
    int first;
    int last;
    ActionHandler handler;
    std::uint32_t recordBytes = 0;
};

// Every action by number: its name and who builds its handler.
constexpr ActionInfo kActionInfo[kActionCount] = {
#define JW_ACTION(name, owner) {#name, ActionOwner::owner},
#include "commands/actions.inc"
#undef JW_ACTION
};
// The array above has a fixed length, so too few lines in the list would still compile and leave
// null names at the end, which the lookups would then turn into string views. Counting the
// enumerators made from the same list catches that.
static_assert(act::kCount == kActionCount, "one line of commands/actions.inc per action");

// The mode mask, pre/post bits and enable bits, grouped by equal values.
constexpr ColumnGroup kColumnGroups[] = {
    {0x1,
     0x0,
     0x0,
     {{58, 60},
      {109, 110},
      {216, 216},
      {276, 276},
      {344, 344},
      {350, 351},
      {401, 401},
      {525, 525},
      {527, 527},
      {529, 529},
      {605, 605}}},
    {0x1, 0x0, 0x2, {{411, 411}}},
    {0x1, 0x0, 0x40, {{167, 167}, {204, 204}}},
    {0x1, 0x0, 0x400, {{248, 250}, {286, 286}, {386, 386}, {400, 400}, {545, 545}}},
    {0x1, 0x0, 0x800, {{247, 247}, {302, 302}, {365, 365}, {436, 436}}},
    {0x1, 0x0, 0xc00, {{245, 245}}},
    {0x1, 0x0, 0x40000, {{439, 442}}},
    {0x1,
     0x0,
     0x40002,
     {{25, 45}, {75, 75}, {101, 102}, {104, 108}, {189, 189}, {191, 191}, {355, 356}, {596, 596}}},
    {0x1, 0x0, 0x40006, {{116, 116}}},
    {0x1,
     0x0,
     0x4000a,
     {{73, 73}, {90, 90}, {199, 202}, {205, 207}, {242, 243}, {254, 254}, {391, 391}}},
    {0x1, 0x0, 0x8004000a, {{197, 197}}},
    {0x1, 0x0, 0x4001a, {{61, 61}, {120, 120}, {188, 188}, {208, 208}, {221, 232}, {253, 253}}},
    {0x1, 0x0, 0x4041a, {{185, 185}}},
    {0x1, 0x0, 0x4080a, {{277, 277}}},
    {0x1,
     0x0,
     0x200000,
     {{54, 55},
      {176, 176},
      {252, 252},
      {348, 348},
      {392, 392},
      {483, 483},
      {533, 534},
      {546, 557},
      {576, 577}}},
    {0x1, 0x0, 0x200002, {{48, 49}, {122, 122}, {409, 409}}},
    {0x1, 0x0, 0x20000a, {{166, 166}}},
    {0x1, 0x0, 0x200040, {{405, 406}, {530, 532}, {536, 536}}},
    {0x1, 0x0, 0x200200, {{370, 372}}},
    {0x1, 0x0, 0x200400, {{582, 582}, {593, 593}}},
    {0x1, 0x0, 0x200c00, {{246, 246}}},
    {0x1, 0x0, 0x240000, {{387, 387}, {394, 394}, {396, 398}, {443, 446}}},
    {0x1,
     0x0,
     0x240002,
     {{74, 74}, {103, 103}, {112, 112}, {121, 121}, {170, 172}, {198, 198}, {255, 255}}},
    {0x1, 0x0, 0x240006, {{273, 273}, {278, 281}, {412, 413}, {501, 506}}},
    {0x1,
     0x0,
     0x24000a,
     {{50, 53},
      {91, 91},
      {113, 113},
      {115, 115},
      {156, 156},
      {168, 169},
      {177, 179},
      {181, 184},
      {203, 203},
      {209, 209},
      {275, 275},
      {287, 292},
      {515, 517}}},
    {0x1, 0x0, 0x240012, {{157, 160}}},
    {0x1, 0x0, 0x24001a, {{142, 146}, {164, 164}, {180, 180}, {235, 238}, {301, 301}, {434, 434}}},
    {0x1, 0x0, 0x240086, {{421, 421}}},
    {0x1, 0x0, 0x24020a, {{165, 165}}},
    {0x1, 0x0, 0x280000, {{373, 373}, {524, 524}, {539, 539}, {558, 558}, {579, 579}}},
    {0x1, 0x0, 0x2a0000, {{374, 385}}},
    {0x1, 0x0, 0x80000000, {{244, 244}, {526, 526}}},
    {0x1, 0x0, 0x80000400, {{256, 256}}},
    {0x1, 0x0, 0x8004000a, {{390, 390}}},
    {0x1, 0x0, 0x80200000, {{119, 119}, {210, 210}}},
    {0x1, 0x0, 0x8020000a, {{266, 271}, {303, 303}, {359, 359}, {389, 389}, {399, 399}}},
    {0x1, 0x0, 0x80240002, {{95, 95}}},
    {0x1, 0x0, 0x80240096, {{420, 420}}},
    {0x1, 0x1, 0x0, {{523, 523}}},
    {0x1, 0x2, 0x0, {{431, 431}, {433, 433}}},
    {0x1, 0x2, 0x200000, {{432, 432}}},
    {0x1, 0x8, 0x40, {{80, 83}, {597, 600}}},
    {0x1, 0x10, 0x2, {{410, 410}}},
    {0x1, 0x10, 0x20000a, {{369, 369}}},
    {0x1, 0x10, 0x240002, {{173, 174}}},
    {0x1,
     0x10,
     0x24000a,
     {{46, 46}, {76, 77}, {79, 79}, {111, 111}, {147, 155}, {175, 175}, {274, 274}, {282, 282}}},
    {0x1, 0x10, 0x24001a, {{161, 163}}},
    {0x1, 0x10, 0x24020a, {{272, 272}, {402, 404}}},
    {0x1, 0x10, 0x80200002, {{47, 47}}},
    {0x1, 0x10, 0x80200004, {{262, 262}}},
    {0x1, 0x10, 0x80240000, {{388, 388}}},
    {0x1, 0x12, 0x80200000, {{260, 261}, {263, 265}}},
    {0x2, 0x0, 0x0, {{326, 326}, {328, 328}, {331, 335}}},
    {0x2, 0x0, 0x10000, {{336, 343}}},
    {0x2, 0x0, 0x200000, {{327, 327}, {329, 330}}},
    {0x3, 0x2e, 0x8000, {{0, 22}, {584, 589}}},
    {0x3, 0x2e, 0x8080, {{23, 24}}},
    {0x4, 0x0, 0x0, {{304, 313}, {484, 485}}},
    {0x4, 0x0, 0x200000, {{314, 317}, {322, 325}}},
    {0x4, 0x0, 0x200002, {{318, 321}}},
    {0x5, 0x0, 0x400, {{217, 220}}},
    {0x5, 0x0, 0x1000, {{591, 591}}},
    {0x5, 0x0, 0x1080, {{601, 601}}},
    {0x5, 0x0, 0x40000, {{137, 138}, {140, 140}}},
    {0x5, 0x0, 0x200000, {{426, 426}, {458, 467}, {537, 538}}},
    {0x5, 0x0, 0x200001, {{475, 477}}},
    {0x5, 0x0, 0x200040, {{295, 296}, {425, 425}}},
    {0x5, 0x0, 0x200042, {{427, 430}, {473, 474}}},
    {0x5, 0x0, 0x201000, {{97, 97}, {100, 100}}},
    {0x5, 0x0, 0x206000, {{297, 297}}},
    {0x5, 0x0, 0x206001, {{298, 298}, {572, 573}}},
    {0x5,
     0x0,
     0x240000,
     {{63, 72},
      {117, 118},
      {123, 136},
      {139, 139},
      {141, 141},
      {283, 285},
      {293, 294},
      {366, 367},
      {480, 481},
      {521, 521},
      {561, 561}}},
    {0x5, 0x0, 0x241000, {{186, 186}, {407, 407}}},
    {0x5, 0x0, 0x246002, {{299, 300}}},
    {0x5, 0x0, 0x80000000, {{592, 592}}},
    {0x5, 0x0, 0x80001000, {{96, 96}}},
    {0x5, 0x0, 0x80200000, {{482, 482}}},
    {0x5, 0x0, 0x80241000, {{187, 187}}},
    {0x5, 0x3, 0x0, {{195, 196}, {511, 511}}},
    {0x5, 0x3, 0x200000, {{513, 514}}},
    {0x5, 0x3, 0x80000000, {{92, 92}}},
    {0x5, 0xa, 0x20, {{78, 78}}},
    {0x5, 0x10, 0x80000002, {{590, 590}}},
    {0x5, 0x10, 0x80200002, {{98, 99}}},
    {0x5, 0x10, 0x80200082, {{602, 602}}},
    {0x0FFFFFFF, 0x0, 0x0, {{56, 57},   {62, 62},   {114, 114}, {212, 215}, {233, 233}, {239, 239},
                            {345, 346}, {349, 349}, {352, 354}, {360, 361}, {364, 364}, {368, 368},
                            {395, 395}, {423, 424}, {468, 471}, {507, 509}, {518, 518}, {522, 522},
                            {528, 528}, {535, 535}, {542, 542}, {562, 571}, {595, 595}}},
    {0x0FFFFFFF, 0x0, 0x400, {{357, 358}, {435, 435}}},
    {0x0FFFFFFF, 0x0, 0x610, {{240, 240}}},
    {0x0FFFFFFF, 0x0, 0x800, {{362, 363}, {419, 419}}},
    {0x0FFFFFFF, 0x0, 0xc00, {{84, 84}, {194, 194}, {257, 259}, {437, 438}, {559, 559}}},
    {0x0FFFFFFF, 0x0, 0x40002, {{190, 190}}},
    {0x0FFFFFFF,
     0x0,
     0x200000,
     {{234, 234},
      {393, 393},
      {472, 472},
      {478, 479},
      {519, 520},
      {540, 541},
      {543, 544},
      {560, 560},
      {574, 575}}},
    {0x0FFFFFFF, 0x0, 0x200400, {{447, 457}}},
    {0x0FFFFFFF, 0x0, 0x200800, {{414, 414}, {422, 422}, {581, 581}, {594, 594}, {603, 603}}},
    {0x0FFFFFFF, 0x0, 0x200c00, {{510, 510}}},
    {0x0FFFFFFF, 0x0, 0x80000000, {{408, 408}}},
    {0x0FFFFFFF, 0x0, 0x80000800, {{418, 418}}},
    {0x0FFFFFFF, 0x0, 0x80000c00, {{211, 211}}},
    {0x0FFFFFFF, 0x0, 0x80200000, {{578, 578}}},
    {0x0FFFFFFF, 0x0, 0x8024000a, {{347, 347}}},
    {0x0FFFFFFF, 0x1, 0x0, {{89, 89}}},
    {0x0FFFFFFF, 0x2, 0x800, {{86, 86}}},
    {0x0FFFFFFF, 0x2, 0xc00, {{94, 94}, {193, 193}}},
    {0x0FFFFFFF, 0x2, 0x200400, {{192, 192}}},
    {0x0FFFFFFF, 0x2, 0x200c00, {{415, 417}, {580, 580}}},
    {0x80000000, 0x0, 0x0, {{486, 500}, {583, 583}}},
    {0x80000001, 0x0, 0x4001a, {{241, 241}}},
    {0x80000005, 0x3, 0x200000, {{512, 512}}},
    {0x80000005, 0x3, 0x80000000, {{93, 93}, {604, 604}}},
    {0x8fffffff, 0x0, 0x200800, {{87, 87}}},
    {0x8fffffff, 0x0, 0x80000800, {{88, 88}}},
    {0x8fffffff, 0x0, 0x80040c0a, {{251, 251}}},
    {0x8fffffff, 0x2, 0xc00, {{85, 85}}},
};

// Parameter record sizes in bytes; every action not listed takes none.
constexpr ParamSize kParamSizes[] = {
    {85, 2084},  {86, 8},     {87, 288},   {88, 288},   {89, 1328},  {90, 32},    {91, 88},
    {92, 604},   {93, 604},   {94, 4},     {96, 8},     {97, 8},     {98, 48},    {99, 48},
    {100, 4},    {101, 674},  {108, 88},   {111, 416},  {115, 6},    {116, 8},    {117, 316},
    {118, 928},  {121, 462},  {122, 360},  {133, 674},  {138, 260},  {139, 372},  {140, 1284},
    {144, 20},   {153, 8},    {154, 8},    {155, 12},   {156, 8},    {164, 59},   {168, 64},
    {175, 92},   {180, 524},  {181, 246},  {183, 24},   {184, 800},  {189, 20},   {190, 24},
    {192, 2084}, {193, 2084}, {196, 409},  {198, 98},   {203, 14},   {241, 75},   {247, 668},
    {251, 604},  {253, 84},   {254, 12},   {260, 348},  {261, 392},  {262, 392},  {263, 88},
    {264, 700},  {265, 32},   {266, 348},  {267, 392},  {268, 392},  {269, 88},   {270, 700},
    {271, 32},   {273, 4},    {274, 8},    {282, 96},   {287, 8},    {288, 8},    {289, 8},
    {290, 8},    {291, 8},    {292, 8},    {295, 35},   {296, 8},    {297, 12},   {299, 12},
    {300, 12},   {301, 8},    {327, 8},    {347, 520},  {365, 668},  {369, 425},  {373, 424},
    {388, 392},  {389, 392},  {393, 36},   {401, 8},    {409, 30},   {412, 8},    {413, 4},
    {415, 272},  {418, 166},  {419, 166},  {420, 124},  {421, 124},  {422, 1344}, {425, 1544},
    {426, 1544}, {427, 1544}, {428, 1544}, {429, 1544}, {430, 1544}, {431, 1544}, {432, 1544},
    {433, 1544}, {434, 264},  {471, 36},   {472, 264},  {473, 1544}, {474, 1544}, {475, 1544},
    {476, 1544}, {477, 1544}, {479, 296},  {480, 16},   {481, 16},   {511, 604},  {512, 604},
    {523, 316},  {525, 28},   {526, 56},   {527, 4},    {534, 8},    {540, 264},  {541, 264},
    {542, 4},    {559, 264},  {560, 604},  {576, 4},    {589, 12},   {590, 36},   {591, 16},
    {592, 2048}, {596, 702},  {601, 8},    {602, 48},   {605, 4},
};

// The handlers built so far, by action.
constexpr BuiltHandler kBuiltHandlers[] = {
    {133, 133, &Act_StyleApplyByName, kStyleRecordBytes},
    {134, 134, &Act_StyleAdd, kStyleRecordBytes},
    {135, 135, &Act_StyleDelete, kStyleRecordBytes},
    {136, 136, &Act_StyleModify, kStyleRecordBytes},
    {137, 137, &Act_StyleRenumber, kStyleListBytes},
    {140, 140, &Act_StyleGetList, kStyleListBytes},
    {458, 467, &Act_StyleApplyNumber},
};

// The names an automation client may lock, sorted for halving.
constexpr std::string_view kLockableNames[] = {
    "CaptionEdit",
    "ChangePassword",
    "CharAttr",
    "DocPelmar",
    "DrawTemplate",
    "EditCopy",
    "EditCut",
    "EditToolBar",
    "FileBlockRead",
    "FileClose",
    "FileNew",
    "FileOpen",
    "FileSave",
    "FileSaveAs",
    "InsertEquation",
    "InsertLine",
    "InsertObject",
    "InsertPicture",
    "InsertTable",
    "InsertTemplateField",
    "InsertTextArt",
    "InsertTextBox",
    "InvokeChartDialog",
    "MultiDocPrint",
    "ParaAttr",
    "Print",
    "PrintPreview",
    "PrinterSetup",
    "Quit",
    "SetPageView",
    "SetScreenShowCtrl",
    "SetScreenShowGrid",
    "SetScreenShowPara",
    "SetScreenShowPicture",
};
// The halving search misses names when the order is broken. The order is by character code, with
// capitals before small letters, so "PrintPreview" comes before "PrinterSetup".
static_assert(std::ranges::is_sorted(kLockableNames));

// A row without a handler by design.
void emptyHandler() {}

// The stand-in of a handler whose part of the program is not built yet. A
// caller that fills a record first and then performs gets one message.
void featureUnavailable() {
    // The handler has no arguments, so the running action's number comes from the dispatcher. The
    // name doubles as the error text, which is how a repeat is recognized below.
    const std::string name(Cmd_ActionName(Cmd_GetId()));
    // The error is set again when either the code or the name differs, so another unavailable
    // action replaces the message, while a second call for the same one leaves it alone.
    if (L20_GetError() != kErrFeatureUnavailable || L20_GetErrorStr() != name)
        L20_SetErrorStr(kErrFeatureUnavailable, name);
    // The result is set on both paths, so a repeated call also answers 0 even though it records no
    // new error.
    Cmd_SetResult(0);
}

// Runs in the compiler. An action number outside the table in one of the lists therefore stops the
// build instead of writing past the array.
constexpr std::array<ActionRow, kActionCount> buildTable() {
    std::array<ActionRow, kActionCount> table{};
    // Expands each group into rows. With {0x1, 0x0, 0x2, {{411, 411}}} the first range writes row
    // 411 once and the other 23 default ranges write nothing. A number in no range keeps zero in
    // all three columns.
    for (const ColumnGroup& group : kColumnGroups)
        for (const Range& range : group.ranges)
            for (int action = range.first; action <= range.last; ++action) {
                table[action].modeMask = group.modeMask;
                table[action].prePost = group.prePost;
                table[action].enableBits = group.enableBits;
            }
    // Rows start with size 0, so an action missing from the list takes no stored record.
    for (const ParamSize& size : kParamSizes) table[size.action].paramSize = size.bytes;
    for (int action = 0; action < kActionCount; ++action) {
        const bool empty = kActionInfo[action].owner == ActionOwner::kNone;
        table[action].handler = empty ? &emptyHandler : &featureUnavailable;
        table[action].state = empty ? HandlerState::kEmpty : HandlerState::kPending;
    }
    for (const BuiltHandler& built : kBuiltHandlers)
        for (int action = built.first; action <= built.last; ++action) {
            table[action].handler = built.handler;
            table[action].recordBytes = built.recordBytes;
            table[action].state = HandlerState::kBuilt;
        }
    return table;
}

// Array indexing checks nothing itself, so the functions that take a number from a caller ask here
// first.
bool inRange(int action) {
    return action >= 0 && action < kActionCount;
}

}  // namespace

// The initializer must be a compile-time constant, so the rows are complete before any start-up
// code runs, whatever the order of the program's static objects. The table itself stays writable,
// because handlers are installed later and the enable bits can change.
constinit std::array<ActionRow, kActionCount> g_actionTable = buildTable();

std::string_view Cmd_ActionName(int action) {
    return inRange(action) ? kActionInfo[action].name : std::string_view();
}

// Compares characters, not pointers, and is case-sensitive. It walks the list from 0, so the cost
// grows with the action's number. Names cannot repeat, since the same list also makes the
// enumerators of act::Id.
int Cmd_FindAction(std::string_view name) {
    for (int action = 0; action < kActionCount; ++action)
        if (kActionInfo[action].name == name) return action;
    return -1;
}

// A number outside the table answers kNone, the same as a row without a handler, so the answer
// alone does not tell the two apart.
ActionOwner Cmd_ActionOwner(int action) {
    return inRange(action) ? kActionInfo[action].owner : ActionOwner::kNone;
}

// A refused call returns null and leaves the row untouched. The record size is always replaced, so
// putting back the returned handler without its size sets the size to 0; a caller that restores a
// handler must have read the old recordBytes from the row beforehand.
ActionHandler Cmd_InstallHandler(int action, ActionHandler handler, std::uint32_t recordBytes) {
    if (!inRange(action) || !handler) return nullptr;
    ActionRow& row = g_actionTable[action];
    if (row.state == HandlerState::kEmpty) return nullptr;
    const ActionHandler old = row.handler;
    row.handler = handler;
    row.recordBytes = recordBytes;
    row.state = handler == &featureUnavailable ? HandlerState::kPending : HandlerState::kBuilt;
    return old;
}

int Cmd_FindLockableAction(std::string_view name) {
    // Finds the first listed name that is not less than the one asked for, which need not be
    // equal: "FileO" stops at "FileOpen". The next line therefore tests for the end of the list
    // before it reads the entry, and then for an exact match.
    const auto* it = std::ranges::lower_bound(kLockableNames, name);
    if (it == std::end(kLockableNames) || *it != name) return -1;
    // The sorted list holds names without numbers, so the number comes from a walk over the action
    // names, made only for a name that passed the test above.
    for (int action = 0; action < kActionCount; ++action)
        if (kActionInfo[action].name == name) return action;
    // Reached when a listed name belongs to no action, for instance after a rename in
    // commands/actions.inc that was not repeated in the sorted list. Nothing checks the two
    // against each other while compiling.
    return -1;
}
