/*
 * Runs the paragraph dialog (alignment, indents, spacing, tab stops) and the smaller dialog for
 * one tab stop or a repeated row. DlgParaAttr_Run copies the caller's record into g_para.work, the
 * handlers edit that copy, and it goes back only when the dialog is accepted. The left, right and
 * indent spins share the column's width, so a change in one sets new ranges for the others.
 * g_units outlives a run and is shared by both dialogs. The tab set functions keep used stops
 * sorted at the front, with position 0 marking an empty slot.
 */
#include "dialogs/para_attr_dialog.h"

#include <algorithm>
#include <array>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "platform/ui/dialogs/spin_units.h"
#include "platform/ui/keys.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(528);
constexpr int kTabTemplate = RES_DIALOG(588);
constexpr const char* kExtendKey = "ParaAttr";
constexpr const char* kHelpKey = "PARA_STYLE_HELP";
constexpr const char* kTabHelpKey = "M_SET_TAB";
constexpr const char* kTabContextKey = "JWD_CHELP_TABSET";

constexpr int kFirstAlignButton = 1002;  // 1002..1005: positions 0..3
constexpr int kAlignButtons = 4;
constexpr int kLineSpacingSpin = 1007;
constexpr int kLeftSpin = 1011;
constexpr int kRightSpin = 1012;
constexpr int kNoIndentRadio = 1014;
constexpr int kFirstLineRadio = 1015;
constexpr int kHangingRadio = 1016;
constexpr int kIndentSpin = 1017;
constexpr int kBeforeSpin = 10004;
constexpr int kAfterSpin = 10005;
constexpr int kAlignList = 10008;
constexpr int kShrinkSpin = 10010;
constexpr int kTabList = 10011;
constexpr int kAddTab = 10012;
constexpr int kModifyTab = 10013;
constexpr int kDeleteTab = 10014;
constexpr int kRepeatTab = 10015;
constexpr int kMatchButton = 10016;
constexpr int kMenuAdd = 20001;
constexpr int kMenuModify = 20002;
constexpr int kMenuDelete = 20003;
constexpr DlgListMenuItem kTabMenu[] = {
    {kMenuAdd, kAddTab, false}, {kMenuModify, kModifyTab, true}, {kMenuDelete, kDeleteTab, true}};

constexpr int kTitles[3] = {RES_TEXT(6278), RES_TEXT(6279), RES_TEXT(6280)};
constexpr int kAlignTexts = RES_TEXT(5300);  // 5300..5307, 5308 none given
constexpr int kAlignNotGiven = 8;
constexpr int kTabKindTexts = RES_TEXT(5320);
// The repeat title's own number is the ruler's tab-stop tip.
constexpr int kTabTitles[3] = {RES_TEXT(5757), RES_TEXT(5758), RES_TEXT(41001)};

constexpr std::int32_t kSpacingLengthMax = 7100;
constexpr std::int32_t kSpacingPercentMax = 500;
constexpr std::int32_t kShrinkMax = 75;
// Stands in when the caller gives no line height, so that percentages and lengths can still be
// converted.
constexpr std::int32_t kDefaultLineHeight = 250;

constexpr DlgTooltip kTooltips[] = {
    {kFirstAlignButton, RES_TEXT(9794)},
    {kFirstAlignButton + 1, RES_TEXT(9795)},
    {kFirstAlignButton + 2, RES_TEXT(9796)},
    {kFirstAlignButton + 3, RES_TEXT(9797)},
    {kAddTab, RES_TEXT(9798)},
    {kModifyTab, RES_TEXT(9799)},
    {kDeleteTab, RES_TEXT(9800)},
    {kRepeatTab, RES_TEXT(9801)},
};

// The alignment by list position.
constexpr std::array<std::int32_t, 8> kAlignOfPosition = {
    kAlignJustified, kAlignLeft, kAlignCenter, kAlignRight,
    kAlignWord,      kAlignChar, kAlignDistributed, kAlignNone};

// The given flag of each spin's field.
struct SpinField {
    int id;
    // The index in work.values; the matching flag is work.given[kPgValue + field].
    int field;
};
// Field 7, the alignment, has no entry here, since it is set by the list and the buttons.
constexpr SpinField kSpinFields[] = {
    {kLeftSpin, 0},   {kRightSpin, 1}, {kIndentSpin, 2}, {kLineSpacingSpin, 3},
    {kBeforeSpin, 4}, {kAfterSpin, 5}, {kShrinkSpin, 6},
};

// Units kept for the program's run: margins and tab positions, line
// spacing, space before and after. The hanging flag likewise.
struct KeptUnits {
    int margin = kUnitChar;
    int lineSpacing = kUnitMm;
    int space = kUnitMm;
    // The indent spin shows only a magnitude, so this flag carries the direction. initSpins sets
    // it from the sign of the stored indent at each opening.
    bool hanging = false;
};
KeptUnits g_units;

struct ParaDialogState {
    // values holds, in order, left, right, indent, line spacing, before, after, shrink and
    // alignment. A negative indent is a hanging one.
    ParaShapeDlgData work;
    ParaDlgContext context;
};
ParaDialogState g_para;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// The ends travel as signed 16-bit words. A high end below the low one is raised to it, so a
// column with no room left, say 0 to -300, becomes 0 to 0.
LPARAM range(std::int32_t low, std::int32_t high) {
    low = std::clamp<std::int32_t>(low, -32768, 32767);
    high = std::clamp<std::int32_t>(high, -32768, 32767);
    if (high < low) high = low;
    return MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high));
}

int spinUnit(HWND d, int id) {
    // The spin's answer carries the unit in its high word.
    return HIWORD(static_cast<std::uint64_t>(SendDlgItemMessage(d, id, kSpinGetValue, 0, 0)));
}

std::int32_t lineHeight() {
    return g_para.context.lineHeight > 0 ? g_para.context.lineHeight : kDefaultLineHeight;
}

// ---- Spin ranges -----------------------------------------------------------------------------

std::int32_t roomFor(std::int32_t used) {
    // What the column still offers after the least text width and the indents in use: a column of
    // 8000, least text of 1000 and 1500 used leave 5500. The result may be negative; range() evens
    // that out.
    return g_para.context.columnWidth - g_para.context.minTextWidth - used;
}

// A hanging indent reaches left of the margin, so the margin may not fall below it: an indent of
// -500 sets the low end to 500. A first-line indent takes from the room at the upper end.
void limitLeft(HWND d) {
    const ParaShapeDlgData& w = g_para.work;
    const std::int32_t indent = w.values[2];
    SendDlgItemMessage(d, kLeftSpin, kSpinSetRange, static_cast<WPARAM>(kSpinKeepUnit),
                       range(indent < 0 ? -indent : 0, roomFor(std::max(indent, 0) + w.values[1])));
}

void limitRight(HWND d) {
    const ParaShapeDlgData& w = g_para.work;
    // Only a positive indent uses up room here; a hanging one already lies within the left margin.
    SendDlgItemMessage(d, kRightSpin, kSpinSetRange, static_cast<WPARAM>(kSpinKeepUnit),
                       range(0, roomFor(std::max(w.values[2], 0) + w.values[0])));
}

// A hanging indent cannot reach past the left margin.
std::int32_t indentMax() {
    const ParaShapeDlgData& w = g_para.work;
    // With a left margin of 800 the hanging magnitude may reach 800, which keeps the first line
    // inside the column.
    if (g_units.hanging) return w.values[0];
    return roomFor(w.values[1] + w.values[0]);
}

void limitIndent(HWND d) {
    SendDlgItemMessage(d, kIndentSpin, kSpinSetRange, static_cast<WPARAM>(kSpinKeepUnit),
                       range(0, indentMax()));
}

// id names the spin that changed: its own range stays and the other two are set anew, while 0 sets
// all three. work.values must hold the new numbers before the call, as the limits are computed
// from them.
void setSpinsMinMax(HWND d, int id) {
    Dlg_TraceEnter("SetSpinsMinMax");
    if (id == kIndentSpin || id == kRightSpin || id == 0) limitLeft(d);
    if (id == kIndentSpin || id == kLeftSpin || id == 0) limitRight(d);
    if (id == kLeftSpin || id == kRightSpin || id == 0) limitIndent(d);
    Dlg_TraceExit("SetSpinsMinMax");
}

// The spacing opens as a length only if the record stores one and the unit kept from before is not
// the percentage.
bool lineSpacingFixed() {
    return g_para.work.fixedLineHeight == 1 && g_units.lineSpacing != kUnitPercent;
}

void limitLineSpacing(HWND d, bool fixed) {
    if (fixed)
        SendDlgItemMessage(d, kLineSpacingSpin, kSpinSetRange,
                           static_cast<WPARAM>(g_units.lineSpacing == kUnitPercent ? kUnitMm
                                                                                   : g_units.lineSpacing),
                           range(0, kSpacingLengthMax));
    else
        SendDlgItemMessage(d, kLineSpacingSpin, kSpinSetRange, kUnitPercent,
                           range(0, kSpacingPercentMax));
}

// ---- Tab stops ---------------------------------------------------------------------------------

void fillTabList(HWND d) {
    Dlg_TraceEnter("InitializeTabSetList");
    // Sorting comes first because line i of the list must be stop i; selectedTab uses the line
    // number as an index.
    DlgTabSet_Sort(&g_para.work.tabs);
    SendDlgItemMessage(d, kTabList, kListReset, 0, 0);
    // The list follows the unit of the indent spin, so that spin must have its unit before the
    // list is filled.
    const int unit = spinUnit(d, kIndentSpin);
    for (const TabStop& stop : g_para.work.tabs.stops) {
        // The sort put the empty slots last, so the first position of 0 ends the used ones.
        if (stop.pos == 0) break;
        const std::string line = L20_FormatUnitValue(stop.pos, unit) + Spin_UnitSuffix(unit) +
                                 "\t" + resText(kTabKindTexts + std::clamp(stop.kind, 0, 3));
        addItem(d, kTabList, line);
    }
    const bool any = DlgTabSet_Count(g_para.work.tabs) > 0;
    // Every refill goes back to the first line; callers that want another one select it
    // afterwards.
    if (any) select(d, kTabList, 0);
    enable(d, kModifyTab, any);
    enable(d, kDeleteTab, any);
    Dlg_TraceExit("InitializeTabSetList");
}

// Reads each spin's range and sends it back with the new unit, so the limits stay while the unit
// changes. The list is refilled because its lines spell out positions in that unit.
void marginUnitTo(HWND d, int unit) {
    for (int id : {kLeftSpin, kRightSpin, kIndentSpin}) {
        const LPARAM r = SendDlgItemMessage(d, id, kSpinGetRange, 0, 0);
        SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(unit), r);
    }
    fillTabList(d);
}

int selectedTab(HWND d) {
    const int chosen = selection(d, kTabList);
    return chosen >= 0 && chosen < DlgTabSet_Count(g_para.work.tabs) ? chosen : -1;
}

void addTab(HWND d) {
    const int chosen = selectedTab(d);
    TabStopRecord rec;
    rec.mode = kTabAdd;
    // The new stop starts from the chosen one's position, or from 0 if none is chosen.
    rec.position = chosen >= 0 ? g_para.work.tabs.stops[chosen].pos : 0;
    if (DlgTabSet_Run(d, &rec) != 1) return;
    const int at = DlgTabSet_Insert(&g_para.work.tabs, rec.position, rec.kind, rec.leader);
    g_para.work.given[kPgTabSet] = 1;
    // The tab dialog's OK leaves its unit in g_units.margin, and the margin spins and the list
    // take it over here.
    marginUnitTo(d, g_units.margin);
    // A refused stop gives a negative index, and the selection then stays where the refill put it.
    if (at >= 0) select(d, kTabList, at);
}

void modifyTab(HWND d) {
    const int chosen = selectedTab(d);
    if (chosen < 0) return;
    // A copy, not a reference, because removing and inserting move the stops about in the array.
    const TabStop old = g_para.work.tabs.stops[chosen];
    TabStopRecord rec;
    rec.mode = kTabModify;
    rec.kind = old.kind;
    rec.leader = old.leader;
    rec.position = old.pos;
    if (DlgTabSet_Run(d, &rec) != 1) return;
    // The old stop goes out before the new one goes in. Otherwise a stop whose kind alone changed
    // would be refused as a duplicate of itself, and a full set would have no slot for it.
    DlgTabSet_Remove(&g_para.work.tabs, chosen);
    const int at = DlgTabSet_Insert(&g_para.work.tabs, rec.position, rec.kind, rec.leader);
    g_para.work.given[kPgTabSet] = 1;
    marginUnitTo(d, g_units.margin);
    if (at >= 0) select(d, kTabList, at);
}

void deleteTab(HWND d) {
    const int chosen = selectedTab(d);
    if (chosen < 0) return;
    DlgTabSet_Remove(&g_para.work.tabs, chosen);
    g_para.work.given[kPgTabSet] = 1;
    fillTabList(d);
    const int count = DlgTabSet_Count(g_para.work.tabs);
    // The selection moves to the stop that took the deleted one's place, or to the new last one:
    // deleting index 2 of three stops selects index 1.
    if (count > 0) select(d, kTabList, std::min(chosen, count - 1));
}

void repeatTabs(HWND d) {
    const TabSet& tabs = g_para.work.tabs;
    TabStopRecord rec;
    rec.mode = kTabRepeat;
    rec.kind = tabs.stops[0].kind;
    rec.leader = tabs.stops[0].leader;
    rec.position = tabs.stops[0].pos;
    // The distance between the first two stops is offered as the interval: stops at 1000 and 2500
    // give 1500. A single stop gives 0. This counts on the set being sorted.
    rec.interval = tabs.stops[1].pos != 0 ? tabs.stops[1].pos - tabs.stops[0].pos : 0;
    if (DlgTabSet_Run(d, &rec) != 1) return;
    DlgTabSet_Repeat(&g_para.work.tabs, rec.position, rec.interval, rec.kind, rec.leader);
    g_para.work.given[kPgTabSet] = 1;
    marginUnitTo(d, g_units.margin);
}

// ---- Values --------------------------------------------------------------------------------------

void showSpin(HWND d, int id, std::int32_t value, int field) {
    setSpin(d, id, value);
    // The number is set first and then blanked: a field without its given flag shows nothing until
    // the user enters a value.
    if (!g_para.work.given[kPgValue + field]) SendDlgItemMessage(d, id, kSpinSetBlank, 0, 0);
}

void checkAlignButton(HWND d, int position) {
    // Positions 4 to 7 have no button, so they release all four.
    for (int i = 0; i < kAlignButtons; ++i) check(d, kFirstAlignButton + i, i == position);
}

void fillAlignments(HWND d) {
    for (int i = 0; i < 8; ++i) addItem(d, kAlignList, resText(kAlignTexts + i));
    // The ninth line is added only when the alignment was not given. It is selected, and no button
    // is pressed.
    if (!g_para.work.given[kPgValue + 7]) {
        addItem(d, kAlignList, resText(kAlignTexts + kAlignNotGiven));
        select(d, kAlignList, kAlignNotGiven);
        return;
    }
    const int position = DlgParaAttr_AlignPosition(g_para.work.values[7]);
    select(d, kAlignList, position);
    checkAlignButton(d, position);
}

void initSpins(HWND d) {
    Dlg_TraceEnter("InitializeSpins");
    ParaShapeDlgData& w = g_para.work;
    // The unit is set with an empty range first; the limit functions that follow keep the unit and
    // change only the ends.
    for (int id : {kLeftSpin, kRightSpin, kIndentSpin})
        SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(g_units.margin), range(0, 0));
    const std::int32_t indent = w.values[2];
    // Must be set before setSpinsMinMax, as indentMax chooses its limit by it.
    g_units.hanging = indent < 0;
    check(d, indent == 0 ? kNoIndentRadio : indent > 0 ? kFirstLineRadio : kHangingRadio, true);
    enable(d, kIndentSpin, indent != 0);
    setSpinsMinMax(d, 0);
    SendDlgItemMessage(d, kLineSpacingSpin, kSpinOfferPercent, 1, 0);
    const bool fixed = lineSpacingFixed();
    // Shown as a percentage, a stored length turns into one.
    if (!fixed && w.fixedLineHeight == 1) {
        // A length of 500 over a line height of 250 becomes 200 percent. Only the working copy
        // changes, and fixedLineHeight is cleared with it so that value and flag agree.
        w.values[3] = DlgParaAttr_PercentOfLength(w.values[3], lineHeight());
        w.fixedLineHeight = 0;
    }
    limitLineSpacing(d, fixed);
    for (int id : {kBeforeSpin, kAfterSpin})
        SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(g_units.space),
                           range(0, kSpacingLengthMax));
    SendDlgItemMessage(d, kShrinkSpin, kSpinSetRange, kUnitPercent, range(0, kShrinkMax));
    showSpin(d, kLeftSpin, w.values[0], 0);
    showSpin(d, kRightSpin, w.values[1], 1);
    showSpin(d, kIndentSpin, std::abs(indent), 2);
    showSpin(d, kLineSpacingSpin, w.values[3], 3);
    showSpin(d, kBeforeSpin, w.values[4], 4);
    showSpin(d, kAfterSpin, w.values[5], 5);
    showSpin(d, kShrinkSpin, w.values[6], 6);
    Dlg_TraceExit("InitializeSpins");
}

void initDialog(HWND d) {
    Dlg_TraceEnter("DlgParaAttr_InitDialog");
    ButtonImageRequest look;
    look.flags = kImageToggle;
    for (int i = 0; i < kAlignButtons; ++i)
        SendDlgItemMessage(d, kFirstAlignButton + i, kBtnSetImage, 0,
                           reinterpret_cast<LPARAM>(&look));
    SetWindowText(d, resText(kTitles[std::clamp(g_para.context.mode, 0, 2)]).c_str());
    ShowWindow(GetDlgItem(d, kMatchButton), g_para.context.mode == 1 ? SW_SHOW : SW_HIDE);
    L20_DialogInitDone(d);
    // The spins come before the tab list, which takes its unit from the indent spin.
    initSpins(d);
    fillAlignments(d);
    fillTabList(d);
    // Opened from the line-spacing combo's "other" item: the spacing is
    // what the user came to type.
    const bool fromBar = Toolbar_GetInvokeMode() != 0;
    // The mode is cleared once used, so the next opening does not take the focus to line spacing
    // again.
    if (fromBar) Toolbar_SetInvokeMode(0);
    SetFocus(GetDlgItem(d, fromBar ? kLineSpacingSpin : kLeftSpin));
    Dlg_TraceExit("DlgParaAttr_InitDialog");
}

// ---- Events --------------------------------------------------------------------------------------

void onValueChanged(HWND d, int id) {
    Dlg_TraceEnter("ParaAttr_OnNotifySpinChangeCurPos");
    ParaShapeDlgData& w = g_para.work;
    // Touching a spin marks its field as given, even if the same number is typed.
    for (const SpinField& f : kSpinFields)
        if (f.id == id) w.given[kPgValue + f.field] = 1;
    if (id == kLeftSpin || id == kRightSpin) {
        // Left, right and indent are stored at once because the other ranges depend on them; the
        // remaining spins are read only in onOk.
        w.values[id == kLeftSpin ? 0 : 1] = spinValue(d, id);
        setSpinsMinMax(d, id);
    } else if (id == kIndentSpin) {
        const std::int32_t magnitude = spinValue(d, kIndentSpin);
        w.values[2] = checked(d, kHangingRadio) ? -magnitude : magnitude;
        setSpinsMinMax(d, 0);
    }
    Dlg_TraceExit("ParaAttr_OnNotifySpinChangeCurPos");
}

void onUnitChanged(HWND d, int id) {
    Dlg_TraceEnter("ParaAttr_OnNotifySpinChangeUnit");
    ParaShapeDlgData& w = g_para.work;
    const int unit = spinUnit(d, id);
    if (id == kLeftSpin || id == kRightSpin || id == kIndentSpin) {
        marginUnitTo(d, unit);
    } else if (id == kBeforeSpin || id == kAfterSpin) {
        // The spaces before and after share one unit, so the other spin follows with its range
        // unchanged.
        const int other = id == kBeforeSpin ? kAfterSpin : kBeforeSpin;
        const LPARAM r = SendDlgItemMessage(d, other, kSpinGetRange, 0, 0);
        SendDlgItemMessage(d, other, kSpinSetRange, static_cast<WPARAM>(unit), r);
    } else if (id == kLineSpacingSpin) {
        // A switch between a percentage and a length converts the value at
        // opening or at the last switch, not one typed since.
        const bool toPercent = unit == kUnitPercent;
        // True only when the form changes between percentage and length; going from one length
        // unit to another converts nothing. With 160 percent stored and a line height of 250,
        // choosing a length gives 400.
        const bool switched = toPercent != (w.fixedLineHeight == 0);
        if (switched) {
            w.values[3] = toPercent ? DlgParaAttr_PercentOfLength(w.values[3], lineHeight())
                                    : DlgParaAttr_LengthOfPercent(w.values[3], lineHeight());
            w.fixedLineHeight = toPercent ? 0 : 1;
        }
        // The new form's range is set before the converted value, since a length may lie above the
        // percentage limit.
        SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(unit),
                           range(0, toPercent ? kSpacingPercentMax : kSpacingLengthMax));
        if (switched) setSpin(d, id, w.values[3]);
    }
    Dlg_TraceExit("ParaAttr_OnNotifySpinChangeUnit");
}

void onIndentRadio(HWND d, int id) {
    Dlg_TraceEnter("ParaAttr_OnIndentRadio");
    // Set before the limits are taken, because indentMax depends on it.
    g_units.hanging = id == kHangingRadio;
    enable(d, kIndentSpin, id != kNoIndentRadio);
    ParaShapeDlgData& w = g_para.work;
    w.given[kPgValue + 2] = 1;
    if (id == kNoIndentRadio) {
        // The greyed spin keeps its number, so choosing an indent again can start from it.
        w.values[2] = 0;
    } else {
        limitIndent(d);
        // A magnitude that was fine as a first-line indent may exceed the left margin as a hanging
        // one: 1200 with a left margin of 800 is cut to 800 and stored as -800. The inner max
        // keeps the upper end from falling below 0, which std::clamp does not allow.
        const std::int32_t magnitude = std::clamp(spinValue(d, kIndentSpin), 0, std::max(0, indentMax()));
        setSpin(d, kIndentSpin, magnitude);
        w.values[2] = g_units.hanging ? -magnitude : magnitude;
    }
    // The left margin's low end depends on the indent just stored, so all three ranges are set
    // again.
    setSpinsMinMax(d, 0);
    Dlg_TraceExit("ParaAttr_OnIndentRadio");
}

void chooseAlignButton(HWND d, int id) {
    // The four buttons stand in the order of the list's first four lines, so one position serves
    // both.
    const int position = id - kFirstAlignButton;
    checkAlignButton(d, position);
    // The entry for alignments left as they are stays: a person may go back
    // to it after trying a button.
    select(d, kAlignList, position);
    g_para.work.given[kPgValue + 7] = 1;
}

void onOk(HWND d, int id) {
    Dlg_TraceEnter("DlgParaAttr_OnOK");
    ParaShapeDlgData& w = g_para.work;
    w.values[0] = spinValue(d, kLeftSpin);
    w.values[1] = spinValue(d, kRightSpin);
    // The greyed spin may still hold a number, so the radio button and not the spin decides that
    // there is no indent.
    const std::int32_t magnitude = checked(d, kNoIndentRadio) ? 0 : spinValue(d, kIndentSpin);
    w.values[2] = g_units.hanging ? -magnitude : magnitude;
    w.values[3] = std::max(0, spinValue(d, kLineSpacingSpin));
    w.values[4] = spinValue(d, kBeforeSpin);
    w.values[5] = spinValue(d, kAfterSpin);
    w.values[6] = spinValue(d, kShrinkSpin);
    const int position = selection(d, kAlignList);
    // No selection, or the line for an alignment left as it is, clears the given flag, even if a
    // button had set it earlier.
    if (position < 0 || position >= kAlignNotGiven) {
        w.values[7] = kAlignNone;
        w.given[kPgValue + 7] = 0;
    } else {
        w.values[7] = DlgParaAttr_AlignOfPosition(position);
    }
    const int lineUnit = spinUnit(d, kLineSpacingSpin);
    // The unit showing decides whether values[3] is a percentage or a length, so the two must be
    // stored together.
    w.fixedLineHeight = lineUnit == kUnitPercent ? 0 : 1;
    // Kept for the next opening; leaving this dialog without accepting it does not reach these
    // lines.
    g_units.margin = spinUnit(d, kLeftSpin);
    g_units.lineSpacing = lineUnit;
    g_units.space = spinUnit(d, kBeforeSpin);
    Dlg_TraceExit("DlgParaAttr_OnOK");
    // The match button accepts the values just as OK does, but its answer of 50 lets the caller
    // tell the two apart.
    L20_EndDialog(d, id == kMatchButton ? 50 : 1);
}

LRESULT paraProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    // The shared handler sees each message first; what it answers does not reach the code below.
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {kTooltips, kHelpKey, true}))
        return *answer;
    switch (m) {
        case WM_INITDIALOG:
            initDialog(d);
            return 0;
        case kDlgExtendChanged:
            // The button belongs to mode 1 alone, so its visibility is set again when the dialog's
            // extent changes.
            ShowWindow(GetDlgItem(d, kMatchButton), g_para.context.mode == 1 ? SW_SHOW : SW_HIDE);
            return 0;
        case WM_CONTEXTMENU:
            return Dlg_ListContextMenu(d, kTabList, w, l, kTabMenu) ? 1 : 0;
        case WM_VKEYTOITEM:
            // The Delete key in the tab list deletes the stop.
            if (reinterpret_cast<HWND>(l) == GetDlgItem(d, kTabList) && LOWORD(w) == VK_DELETE) {
                deleteTab(d);
                // To a list box, -2 says the key was fully dealt with, and the -1 below asks for
                // its usual handling.
                return -2;
            }
            return -1;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
        case IDOK:
        case kMatchButton:
            onOk(d, id);
            return 1;
        case kNoIndentRadio:
        case kFirstLineRadio:
        case kHangingRadio:
            onIndentRadio(d, id);
            return 1;
        case kAddTab:
        case kMenuAdd:
            addTab(d);
            return 1;
        case kModifyTab:
        case kMenuModify:
            modifyTab(d);
            return 1;
        case kDeleteTab:
        case kMenuDelete:
            deleteTab(d);
            return 1;
        case kRepeatTab:
            repeatTabs(d);
            return 1;
        case kAlignList:
            if (code == CBN_SELCHANGE) {
                const int position = selection(d, kAlignList);
                checkAlignButton(d, position);
                // Going back to the ninth line sets no flag here; onOk clears the flag for it.
                if (position >= 0 && position < kAlignNotGiven) g_para.work.given[kPgValue + 7] = 1;
            }
            return 1;
        case kTabList:
            if (code == LBN_DBLCLK) modifyTab(d);
            return 1;
        default:
            break;
    }
    if (id >= kFirstAlignButton && id < kFirstAlignButton + kAlignButtons) {
        chooseAlignButton(d, id);
        return 1;
    }
    // Spin notifications are told by their code, after the switch on ids. A spin's id given a case
    // above would no longer reach these branches.
    if (code == kSpinValueChanged) {
        onValueChanged(d, id);
        return 1;
    }
    if (code == kSpinUnitChanged) {
        onUnitChanged(d, id);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, kHelpKey, 2);
}

// ---- The tab-stop dialog ---------------------------------------------------------------------------

constexpr int kFirstKindRadio = 1006;  // 1006..1009: left, right, centre, decimal
constexpr int kLeaderBox = 1010;
constexpr int kPositionSpin = 1003;
constexpr int kIntervalLabel = 1002;
constexpr int kIntervalSpin = 1004;

// The tab dialog's working copy. DlgTabSet_Run fills it from the caller's record and puts the
// earlier contents back afterwards.
TabStopRecord g_tab;

void initTabDialog(HWND d) {
    SetWindowText(d, resText(kTabTitles[std::clamp(g_tab.mode, 0, 2)]).c_str());
    check(d, kFirstKindRadio + std::clamp(g_tab.kind, 0, 3), true);
    check(d, kLeaderBox, g_tab.leader != 0);
    for (int id : {kPositionSpin, kIntervalSpin})
        SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(g_units.margin),
                           range(0, kTabMaxPosition));
    setSpin(d, kPositionSpin, g_tab.position);
    setSpin(d, kIntervalSpin, g_tab.interval);
    // The interval has meaning only for a repeated row, so its label and spin are hidden in the
    // other modes.
    const int shown = g_tab.mode == kTabRepeat ? SW_SHOW : SW_HIDE;
    ShowWindow(GetDlgItem(d, kIntervalLabel), shown);
    ShowWindow(GetDlgItem(d, kIntervalSpin), shown);
    SetFocus(GetDlgItem(d, kPositionSpin));
}

LRESULT tabProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        initTabDialog(d);
        return 0;
    }
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {{}, kTabContextKey})) return *answer;
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    // Position and interval are kept in the same unit: a change in one is passed on to the other
    // with its range as it was.
    if (HIWORD(w) == kSpinUnitChanged && (id == kPositionSpin || id == kIntervalSpin)) {
        const int other = id == kPositionSpin ? kIntervalSpin : kPositionSpin;
        const LPARAM r = SendDlgItemMessage(d, other, kSpinGetRange, 0, 0);
        SendDlgItemMessage(d, other, kSpinSetRange, static_cast<WPARAM>(spinUnit(d, id)), r);
        return 1;
    }
    if (id == IDOK) {
        // The first pressed radio button gives the kind; with none pressed g_tab.kind stays as it
        // was.
        for (int kind = 0; kind < 4; ++kind)
            if (checked(d, kFirstKindRadio + kind)) {
                g_tab.kind = kind;
                break;
            }
        g_tab.leader = checked(d, kLeaderBox) ? 1 : 0;
        g_tab.position = spinValue(d, kPositionSpin);
        g_tab.interval = spinValue(d, kIntervalSpin);
        // Shared with the paragraph dialog, which applies this unit through marginUnitTo after an
        // accepted run.
        g_units.margin = spinUnit(d, kPositionSpin);
        if (auto* rec = reinterpret_cast<TabStopRecord*>(GetWindowLongPtr(d, GWLP_USERDATA)))
            *rec = g_tab;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, kTabHelpKey, 0);
}

LRESULT tabProcWithRecord(HWND d, UINT m, WPARAM w, LPARAM l) {
    // The caller's record arrives as the init message's parameter and is stored before tabProc
    // runs; OK fetches it from there to write the result.
    if (m == WM_INITDIALOG) SetWindowLongPtr(d, GWLP_USERDATA, l);
    return tabProc(d, m, w, l);
}

}  // namespace

// ---- The tab set's rules ---------------------------------------------------------------------------

void DlgTabSet_Sort(TabSet* tabs) {
    std::stable_sort(std::begin(tabs->stops), std::end(tabs->stops),
                     [](const TabStop& a, const TabStop& b) {
                         // Empty slots go last, where plain ordering by position would put them
                         // first: 0, 900, 0, 300 becomes 300, 900, 0, 0.
                         if ((a.pos == 0) != (b.pos == 0)) return b.pos == 0;
                         return a.pos < b.pos;
                     });
}

int DlgTabSet_Count(const TabSet& tabs) {
    return static_cast<int>(std::count_if(std::begin(tabs.stops), std::end(tabs.stops),
                                          [](const TabStop& s) { return s.pos != 0; }));
}

// Returns the new stop's index, -1 for a position of 0 or one already taken, and -2 for a negative
// position or a full set. The duplicate test comes before the full one, so a known position in a
// full set gives -1.
int DlgTabSet_Insert(TabSet* tabs, std::int32_t position, std::int32_t kind, std::int16_t leader) {
    DlgTabSet_Sort(tabs);
    if (position < 0) return -2;
    const int count = DlgTabSet_Count(*tabs);
    if (position == 0) return -1;
    for (int i = 0; i < count; ++i)
        if (tabs->stops[i].pos == position) return -1;
    if (count >= kTabStops) return -2;
    int at = 0;
    while (at < count && tabs->stops[at].pos < position) ++at;
    // Moves the later stops up one slot, from the back so that none is overwritten. Putting 600
    // between 300 and 900 gives index 1 and moves 900 to slot 2. The full test above guarantees
    // the extra slot.
    std::move_backward(tabs->stops + at, tabs->stops + count, tabs->stops + count + 1);
    tabs->stops[at] = TabStop{std::clamp(kind, 0, 3), leader, position};
    return at;
}

void DlgTabSet_Remove(TabSet* tabs, int index) {
    // The index counts in sorted order, so the set is sorted before it is used.
    DlgTabSet_Sort(tabs);
    const int count = DlgTabSet_Count(*tabs);
    if (index < 0 || index >= count) return;
    std::move(tabs->stops + index + 1, tabs->stops + count, tabs->stops + index);
    // After the move the last used slot still holds a stop; emptying it keeps that stop from being
    // counted twice.
    tabs->stops[count - 1] = TabStop{};
}

// Replaces the whole set with evenly spaced stops: position 1000 and interval 500 give 1000, 1500,
// 2000 and so on, until the set or the allowed range is used up.
void DlgTabSet_Repeat(TabSet* tabs, std::int32_t position, std::int32_t interval,
                      std::int32_t kind, std::int16_t leader) {
    *tabs = TabSet{};
    // Bounded by the set's size whatever the interval: an interval of 0
    // gives one stop, a tiny one 40.
    for (int i = 0; i < kTabStops; ++i) {
        // Computed in 64 bits, so a large interval cannot overflow before the test against the
        // greatest position.
        const std::int64_t at = position + static_cast<std::int64_t>(i) * interval;
        if (at > kTabMaxPosition) break;
        // Only -2 ends the row. A start at 0 gives -1 and is passed over, so with an interval of
        // 500 the first stop lands at 500.
        if (DlgTabSet_Insert(tabs, static_cast<std::int32_t>(at), kind, leader) == -2) break;
        if (interval <= 0) break;
    }
}

std::int32_t DlgParaAttr_PercentOfLength(std::int32_t length, std::int32_t height) {
    if (height <= 0) height = kDefaultLineHeight;
    // Widened before multiplying, and the fraction is dropped: 333 over a height of 250 gives 133
    // percent.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(length) * 100 / height);
}

std::int32_t DlgParaAttr_LengthOfPercent(std::int32_t percent, std::int32_t height) {
    if (height <= 0) height = kDefaultLineHeight;
    // The way back can lose a little: 133 percent of 250 gives 332, not the 333 it came from. This
    // is why values are converted only on a real switch of form.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(height) * percent / 100);
}

ParaDlgUnits DlgParaAttr_Units() {
    return {g_units.margin, g_units.lineSpacing, g_units.space};
}

// An alignment outside the table gives kAlignNotGiven, one past the last real position.
int DlgParaAttr_AlignPosition(std::int32_t align) {
    for (std::size_t i = 0; i < kAlignOfPosition.size(); ++i)
        if (kAlignOfPosition[i] == align) return static_cast<int>(i);
    return kAlignNotGiven;
}

// Positions outside the table, among them -1 for no selection, give kAlignNone.
std::int32_t DlgParaAttr_AlignOfPosition(int position) {
    return position >= 0 && position < static_cast<int>(kAlignOfPosition.size())
               ? kAlignOfPosition[static_cast<std::size_t>(position)]
               : kAlignNone;
}

int DlgTabSet_Run(HWND owner, TabStopRecord* record) {
    if (!record) return 0;
    // The earlier g_tab is kept and restored, so a nested run leaves the outer one's values
    // intact. The record itself is written by tabProc on OK, not here.
    const TabStopRecord kept = g_tab;
    g_tab = *record;
    const int answer = Dlg_RunModal(kTabTemplate, owner, tabProcWithRecord, record);
    g_tab = kept;
    return answer == 1 ? 1 : 0;
}

int DlgParaAttr_Run(ParaShapeDlgData* record, const ParaDlgContext& context) {
    if (!record) return 0;
    const ParaDialogState kept = g_para;
    g_para.work = *record;
    g_para.context = context;
    const int answer = Dlg_RunExpandable(kTemplate, kExtendKey, 0, nullptr, paraProc, record);
    // Only OK and the match button write the copy back. An answer of 2 is passed on to the caller
    // with the record untouched, and any other answer becomes 0.
    if (answer == 1 || answer == 50) *record = g_para.work;
    g_para = kept;
    if (answer == 1 || answer == 2 || answer == 50) return answer;
    return 0;
}
