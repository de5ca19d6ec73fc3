// The idle refresh of the bars' buttons: every idle pass with a document
// open walks one table per bar and asks the document and the tools what
// each listed button should show. A button is told only what differs from
// what it shows, so a pass over a steady document sends queries alone and
// repaints nothing.
#include <array>
#include <span>

#include "commands/dispatcher.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/shape_format.h"
#include "model/subtext.h"
#include "objects/drawing/drawing_commands.h"
#include "objects/drawing/drawing_order.h"
#include "objects/tables/cell_geometry.h"
#include "objects/tables/table_editing.h"
#include "platform/ui/toolbar.h"
#include "shell/doc_window.h"
#include "shell/frame_settings.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_combos.h"
#include "shell/toolbars/toolbar_states.h"
#include "shell/toolbars/toolbar_tables.h"

namespace {

// Counts the change messages sent to the bars by changeState and Toolbar_SetButtonImage. Nothing
// here resets it, so the difference between two readings is the number of changes in between.
std::uint64_t g_changes = 0;

// ---- What the document and the tools say ------------------------------------------------------

// Typing in a table cell itself: the cell is the text edited (not a
// caption or a box inside it).
bool inCell() {
    return g_edit && g_edit->textKind == kTextCell && g_edit->subEditType == kSubCell;
}

// The body counts only while no sub-edit is under way, which a negative subEditType marks; a cell
// counts under the stricter test of inCell. With no g_edit both parts are false.
bool inBodyOrCell() {
    return inCell() || (g_edit && g_edit->textKind == kTextBody && g_edit->subEditType < 0);
}

bool cellBlock() {
    return g_edit && g_edit->mode == 2;
}

// No block reads as nothing selected, so callers can compare the count without a null test.
int selectedObjects() {
    return g_block ? g_block->selectedCount : 0;
}

bool barShown(Bar bar) {
    return (Toolbar_State(bar).state & kBarHidden) == 0;
}

// ---- Rows ---------------------------------------------------------------------------------

void checkWhenShown(HWND bar, int id, Bar which) {
    Toolbar_CheckButton(bar, id, barShown(which));
}

void drawingBarShown(HWND bar, int id) {
    checkWhenShown(bar, id, Bar::Drawing);
}
void internetBarShown(HWND bar, int id) {
    checkWhenShown(bar, id, Bar::Internet);
}
void tableBarShown(HWND bar, int id) {
    checkWhenShown(bar, id, Bar::Table);
}

// A shape tool: pressed while it draws one shape, checked while it draws
// shapes repeatedly.
void shapeTool(HWND bar, int id, std::initializer_list<std::int32_t> types) {
    // Several shape types may share a button, so one match is enough. Both states are set on every
    // pass, also to false: that is what releases the button of the tool used before. With type 8
    // in kToolOnce mode, 20203 is pressed and the other shape buttons are let go.
    bool mine = false;
    for (std::int32_t t : types) mine = mine || g_drawTool.shapeType == t;
    Toolbar_PressButton(bar, id, mine && g_drawTool.mode == kToolOnce);
    Toolbar_CheckButton(bar, id, mine && g_drawTool.mode == kToolRepeat);
}

// These small functions exist because a table row holds just a function taking a bar and an id,
// with no room for the shape types. The types don't follow the button order: 20206 takes 7 and 10,
// while 20208 takes 6.
void tool20201(HWND bar, int id) {
    shapeTool(bar, id, {1});
}
void tool20202(HWND bar, int id) {
    shapeTool(bar, id, {2});
}
void tool20203(HWND bar, int id) {
    shapeTool(bar, id, {3, 8});
}
void tool20204(HWND bar, int id) {
    shapeTool(bar, id, {4, 9});
}
void tool20205(HWND bar, int id) {
    shapeTool(bar, id, {5});
}
void tool20206(HWND bar, int id) {
    shapeTool(bar, id, {7, 10});
}
void tool20207(HWND bar, int id) {
    shapeTool(bar, id, {11});
}
void tool20208(HWND bar, int id) {
    shapeTool(bar, id, {6});
}

// One button shows two modes, pressed for kToolFrame and checked for kToolArea; in any other mode
// it shows neither.
void frameTools(HWND bar, int id) {
    Toolbar_PressButton(bar, id, g_drawTool.mode == kToolFrame);
    Toolbar_CheckButton(bar, id, g_drawTool.mode == kToolArea);
}

void severalSelected(HWND bar, int id) {
    Toolbar_EnableButton(bar, id, selectedObjects() > 1);
}

// One table row, 20217, serves all seven buttons up to 20223, so the row's own id is not needed. A
// new button in the middle of that range would be switched along with them.
void arrangeButtons(HWND bar, int) {
    const bool any = selectedObjects() >= 1;
    for (int id = 20217; id <= 20223; ++id) Toolbar_EnableButton(bar, id, any);
}

void action382(HWND bar, int id) {
    Toolbar_EnableButton(bar, id, Cmd_IsEnabledNoRefresh(382) != 0);
}

// Also looks after 20212, which has no row of its own. Two selected objects enable both buttons; a
// single plain shape enables neither; a single object of another kind enables only 20212.
void groupButtons(HWND bar, int id) {
    severalSelected(bar, id);
    // Ungrouping needs a group: several objects, or one that is not a
    // single plain shape.
    const int count = selectedObjects();
    Toolbar_EnableButton(bar, 20212, count > 1 || (count == 1 && !DrawObj_SingleSelectionIsShape()));
}

void penOn(HWND bar, int id) {
    Toolbar_CheckButton(bar, id, Tbl_GetDrawPenMode() != 0);
}
void eraserOn(HWND bar, int id) {
    Toolbar_CheckButton(bar, id, Tbl_GetEraserMode() != 0);
}
void penLineImage(HWND bar, int id) {
    Toolbar_SetButtonImage(bar, id, Toolbar_SwatchIndex(Swatch::LineType, Tbl_GetPenLineType()));
}

void enabledInCell(HWND bar, int id) {
    Toolbar_EnableButton(bar, id, inCell());
}

void enabledInCellNoBlock(HWND bar, int id) {
    Toolbar_EnableButton(bar, id, inCell() && !cellBlock());
}

void enabledInCellBlock(HWND bar, int id) {
    Toolbar_EnableButton(bar, id, inCell() && cellBlock());
}

// The two check groups: the cells' vertical alignment (20463, 20464) and
// their diagonals (20470-20473); a member whose rule no longer holds is
// unchecked.
void checkGroup(HWND bar, int id, int first, int last, int chosen) {
    // The chosen number is an offset from first, and -1 means that no member applies. For 20463 to
    // 20464, an offset of 1 checks 20464, while 2 would be past last and leaves both unchecked.
    // Outside a cell every member is disabled and unchecked, whatever was chosen.
    const bool cell = inCell();
    Toolbar_EnableButton(bar, id, cell);
    Toolbar_CheckButton(bar, id, cell && id == first + chosen && chosen >= 0 && first + chosen <= last);
}

// Asks for the properties only inside a cell; elsewhere the struct is returned as it was built,
// and callers must not let its values decide anything.
CellProps cellProps() {
    CellProps p;
    if (inCell()) Cell_GetProperties(&p);
    return p;
}

void vAlignGroup(HWND bar, int id) {
    const CellProps p = cellProps();
    // The alignment counts only when its state entry is 1; otherwise neither button is checked.
    checkGroup(bar, id, 20463, 20464, p.state[0] == 1 ? p.vAlign : -1);
}

void diagonalGroup(HWND bar, int id) {
    const CellProps p = cellProps();
    const bool uniform = p.state[3] == 1 && p.state[4] == 1;
    // Down adds 2 and up adds 1, so the four buttons stand for none, up, down and both, in that
    // order. A cell with only the down diagonal gives 2 and checks 20472. If either state entry is
    // not 1, no button is checked.
    checkGroup(bar, id, 20470, 20473, uniform ? (p.diagonalDown ? 2 : 0) + (p.diagonalUp ? 1 : 0) : -1);
}

void cellShade(HWND bar, int id) {
    const bool cell = inCell();
    Toolbar_EnableButton(bar, id, cell);
    // Leaves the last shade on the disabled button, since outside a cell there is no colour to
    // read.
    if (!cell) return;
    const CellProps p = cellProps();
    Toolbar_SetButtonImage(bar, id, Toolbar_SwatchIndex(Swatch::CellShade, p.shadeColour));
}

// Takes no notice of the bar, as the combo is found by its id alone.
void comboSync(HWND, int id) {
    Toolbar_SyncCombo(id);
}

// Hangs on the single row 13032 but switches all twenty ids below. Two or more selected objects
// leave the controls on.
void formattingControls(HWND bar, int) {
    constexpr int kIds[] = {20301, 20302, 20303, 13032, 13031, 13033, 13034, 13035, 20309, 20310,
                            20323, 20320, 20322, 20321, 20324, 20325, 20326, 20327, 20306, 20307};
    // One drawing object selected in the body takes the character and
    // paragraph controls away.
    const bool on = !(selectedObjects() == 1 && g_edit && g_edit->textKind == kTextBody);
    for (int id : kIds) Toolbar_EnableButton(bar, id, on);
}

// Points into the document window's own record, so use it at once and don't keep it. It is null
// when the document has no window record, and the colour rows then show value 0.
BarShownAttrs* shownAttrs() {
    DocWndRec* rec = DocWnd_Record(DocWnd_OfDocument(g_curDoc));
    return rec ? &rec->barShown : nullptr;
}

void textColourImage(HWND bar, int id) {
    const BarShownAttrs* s = shownAttrs();
    Toolbar_SetButtonImage(bar, id, Toolbar_SwatchIndex(Swatch::TextColour, s ? s->chars[kCdColour] : 0));
}

void shadeColourImage(HWND bar, int id) {
    const BarShownAttrs* s = shownAttrs();
    Toolbar_SetButtonImage(bar, id,
                           Toolbar_SwatchIndex(Swatch::ShadeColour, s ? s->chars[kCdShadeColour] : 0));
}

// Looks at the text kind alone, so it also disables the button for sub-edits that inCell would
// turn down. With no edit the button is enabled.
void notInCell(HWND bar, int id) {
    Toolbar_EnableButton(bar, id, !(g_edit && g_edit->textKind == kTextCell));
}

void enabledInBodyOrCell(HWND bar, int id) {
    Toolbar_EnableButton(bar, id, inBodyOrCell());
}

// ---- The tables ---------------------------------------------------------------------------------

constexpr ButtonStateRow kStandardStates[] = {
    {17160, drawingBarShown}, {17180, internetBarShown}, {17182, tableBarShown},
    // The other rows change nothing; they keep the buttons the pass may
    // one day look after.
    {10010, nullptr}, {10020, nullptr}, {10030, nullptr}, {10060, nullptr}, {10070, nullptr},
    {15091, nullptr}, {4070, nullptr},  {13072, nullptr}, {13010, nullptr}, {13020, nullptr},
    {13071, nullptr}, {15010, nullptr}, {16020, nullptr}, {3073, nullptr},  {3066, nullptr},
    {3077, nullptr},  {16026, nullptr}, {20103, nullptr}, {16100, nullptr}, {10085, nullptr},
    {10086, nullptr}, {10087, nullptr}, {10088, nullptr}, {11020, nullptr}, {11030, nullptr},
    {11040, nullptr}, {4088, nullptr},  {3075, nullptr},  {15020, nullptr}, {10100, nullptr},
    {11055, nullptr}, {4065, nullptr},  {12100, nullptr}, {12040, nullptr}, {12045, nullptr},
    {12050, nullptr}, {2068, nullptr},  {3078, nullptr},  {12091, nullptr}, {3079, nullptr},
    {20101, nullptr}, {20104, nullptr}, {13073, nullptr}, {3072, nullptr},  {3080, nullptr},
    {14084, nullptr}, {15015, nullptr}, {15080, nullptr}, {15090, nullptr}, {3076, nullptr},
    {3084, nullptr},  {17010, nullptr}, {17020, nullptr}, {17110, nullptr}, {1067, nullptr},
    {1076, nullptr},  {19000, nullptr}, {20100, nullptr}, {16022, nullptr}, {16023, nullptr},
    {16021, nullptr}, {20130, nullptr}, {20132, nullptr}, {20133, nullptr}, {16051, nullptr},
    {16052, nullptr}, {16101, nullptr}, {16102, nullptr}, {10050, nullptr}, {10036, nullptr},
    {15093, nullptr}, {10091, nullptr}, {20421, nullptr}, {20422, nullptr}, {20423, nullptr},
    {20424, nullptr}, {20425, nullptr}, {20426, nullptr}, {20427, nullptr}, {20428, nullptr},
    {20429, nullptr}, {20430, nullptr}, {20431, nullptr},
};

// Rows without a function are skipped by the pass. Some buttons are served from another button's
// row, 20212 from 16037 and 20218 to 20223 from 20217, so removing a row can freeze more than one
// button.
constexpr ButtonStateRow kDrawingStates[] = {
    {20201, tool20201}, {20202, tool20202}, {20203, tool20203},       {20204, tool20204},
    {20205, tool20205}, {20206, tool20206}, {20207, tool20207},       {20208, tool20208},
    {20210, frameTools}, {20211, severalSelected}, {20213, nullptr},  {20214, nullptr},
    {20215, nullptr},   {20216, nullptr},   {20217, arrangeButtons},  {20224, action382},
    {16037, groupButtons}, {20225, nullptr},
};

constexpr ButtonStateRow kTableStates[] = {
    {16122, penOn},         {16123, eraserOn},      {16124, penLineImage},
    {20490, enabledInCell}, {20491, enabledInCell}, {20492, enabledInCell},
    {20461, enabledInCell}, {20462, enabledInCell}, {20476, enabledInCell},
    {20475, enabledInCell}, {20464, vAlignGroup},   {20463, vAlignGroup},
    {20470, diagonalGroup}, {20471, diagonalGroup}, {20472, diagonalGroup},
    {20473, diagonalGroup}, {20460, cellShade},     {20482, enabledInCellNoBlock},
    {20483, enabledInCellNoBlock}, {20484, enabledInCellNoBlock}, {20485, enabledInCellNoBlock},
    {20480, enabledInCellNoBlock}, {20481, enabledInCellNoBlock}, {16103, enabledInCellNoBlock},
    {16104, enabledInCellNoBlock}, {16105, enabledInCellNoBlock}, {16106, enabledInCellNoBlock},
    {16107, enabledInCellNoBlock}, {16108, enabledInCellNoBlock}, {16056, enabledInCellBlock},
    {16125, enabledInCellBlock},   {16126, enabledInCellBlock},
};

constexpr ButtonStateRow kFormattingStates[] = {
    {20300, comboSync}, {20301, comboSync},          {20302, comboSync},        {20303, comboSync},
    {20306, comboSync}, {20307, comboSync},          {20309, comboSync},        {20310, comboSync},
    {20308, comboSync}, {13032, formattingControls}, {20335, textColourImage},  {20336, shadeColourImage},
    {20323, nullptr},   {20105, notInCell},
};

constexpr ButtonStateRow kInternetStates[] = {
    {19100, enabledInBodyOrCell}, {20391, enabledInBodyOrCell}, {10040, enabledInBodyOrCell},
    {10052, enabledInBodyOrCell}, {10084, enabledInBodyOrCell}, {20101, enabledInBodyOrCell},
    {20370, enabledInBodyOrCell}, {20371, enabledInBodyOrCell}, {20372, enabledInBodyOrCell},
    {20380, enabledInBodyOrCell}, {20361, enabledInBodyOrCell}, {10087, enabledInBodyOrCell},
    {10088, enabledInBodyOrCell}, {10085, enabledInBodyOrCell}, {10086, enabledInBodyOrCell},
    {10091, enabledInBodyOrCell}, {10093, enabledInBodyOrCell},
};

// The design counts 87 rows but names 86.
static_assert(std::size(kStandardStates) == 86);
// Pins the number of rows, so a row dropped or added by accident stops the build; change the
// number together with the table.
static_assert(std::size(kDrawingStates) == 18);
static_assert(std::size(kTableStates) == 32);
static_assert(std::size(kFormattingStates) == 14);
static_assert(std::size(kInternetStates) == 17);

// Sends a change only when the button shows otherwise.
int changeState(HWND bar, int id, bool on, UINT test, UINT set) {
    // A button the bar reports as left alone is passed over before its state is even read.
    if (!bar || SendMessage(bar, kTbIsLeftAlone, static_cast<WPARAM>(id), 0) != 0) return 0;
    // A row of a button the bar does not hold (a table names a few) has
    // nothing to change.
    if (SendMessage(bar, kTbCommandToIndex, static_cast<WPARAM>(id), 0) < 0) return 0;
    // Any nonzero answer counts as on. The test and set messages must speak of the same state in
    // the same sense, or each pass would send the change again.
    const bool now = SendMessage(bar, test, static_cast<WPARAM>(id), 0) != 0;
    if (now == on) return 0;
    SendMessage(bar, set, static_cast<WPARAM>(id), on ? 1 : 0);
    ++g_changes;
    return 1;
}

}  // namespace

int Toolbar_EnableButton(HWND bar, int id, bool on) {
    return changeState(bar, id, on, kTbIsEnabled, kTbEnableButton);
}

int Toolbar_CheckButton(HWND bar, int id, bool on) {
    return changeState(bar, id, on, kTbIsChecked, kTbCheckButton);
}

int Toolbar_PressButton(HWND bar, int id, bool on) {
    return changeState(bar, id, on, kTbIsPressed, kTbPressButton);
}

// Here on means hidden, the reverse of what true means for Toolbar_EnableButton.
int Toolbar_HideButton(HWND bar, int id, bool hide) {
    return changeState(bar, id, hide, kTbIsHidden, kTbHideButton);
}

// Compares image indexes rather than on and off, so it doesn't go through changeState and doesn't
// ask whether the button is left alone.
int Toolbar_SetButtonImage(HWND bar, int id, int image) {
    if (!bar || SendMessage(bar, kTbGetImage, static_cast<WPARAM>(id), 0) == image) return 0;
    SendMessage(bar, kTbSetImage, static_cast<WPARAM>(id), image);
    ++g_changes;
    return 1;
}

void Toolbar_ApplyStateTable(HWND bar, std::span<const ButtonStateRow> rows) {
    if (!bar) return;
    for (const ButtonStateRow& row : rows)
        if (row.update) row.update(bar, row.id);
}

// Each bar gets its own table, and a null bar skips its table whole, so the combos of a missing
// formatting bar are not synced either.
void Toolbar_UpdateButtonStates() {
    Toolbar_ApplyStateTable(Toolbar_GetBar(kKindStandard, 0), kStandardStates);
    Toolbar_ApplyStateTable(Toolbar_GetBar(kKindDrawing, 0), kDrawingStates);
    Toolbar_ApplyStateTable(Toolbar_GetBar(kKindTable, 0), kTableStates);
    Toolbar_ApplyStateTable(Toolbar_GetBar(kKindFormatting, 0), kFormattingStates);
    Toolbar_ApplyStateTable(Toolbar_GetBar(kKindInternet, 0), kInternetStates);
}

std::uint64_t Toolbar_StateChangeCount() {
    return g_changes;
}
