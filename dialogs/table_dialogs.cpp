/*
 * Runs the modal dialogs of the table commands. Each has a procedure that fills the controls from
 * the caller's record at WM_INITDIALOG and writes the record on OK, so Cancel leaves it as it was,
 * and an entry point that starts it and answers 1 for OK, 0 or 2 otherwise. The record pointer and
 * other state of a run are kept in static variables, so a dialog must not be opened inside itself
 * and the record must outlive the run. Commands reach the dialogs through g_tableDialogs, once
 * Dlg_InstallTableDialogs has been called.
 */
#include "dialogs/table_dialogs.h"

#include <algorithm>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "layout/text/paint_colors.h"
#include "objects/tables/formula_eval.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

using dlg::spinValue;
using dlg::selection;
using dlg::select;
using dlg::addItem;
using dlg::checked;
using dlg::enable;

constexpr int kTableSizeTemplate = RES_DIALOG(527);
constexpr int kBlockDirTemplate = RES_DIALOG(602);
constexpr int kCellOptTemplate = RES_DIALOG(558);
constexpr int kLineRangeTemplate = RES_DIALOG(518);
constexpr int kInsertTemplate = RES_DIALOG(513);
constexpr int kDeleteTemplate = RES_DIALOG(578);
constexpr int kSplitTemplate = RES_DIALOG(559);
constexpr int kTextToTableTemplate = RES_DIALOG(635);
constexpr int kTableToTextTemplate = RES_DIALOG(655);
constexpr int kCalcTemplate = RES_DIALOG(643);

constexpr int kMaxCount = 35;
constexpr int kPaletteColours = 8;
// Index of the extra entry that cellOptProc adds after the eight colours; it exists only when the
// dialog runs for mixed cells.
constexpr int kWhiteEntry = 8;

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// low and high are packed into the 16-bit halves of one LPARAM, so they must fit a WORD. The range
// goes in before the value, which the callers have clamped to that same range.
void setupSpin(HWND d, int id, int low, int high, int value) {
    SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, kSpinModePlain);
    SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kSpinKeepUnit),
                       MAKELPARAM(low, high));
    SendDlgItemMessage(d, id, kSpinSetValue, static_cast<WPARAM>(value), 0);
}

void focus(HWND d, int id) {
    SetFocus(GetDlgItem(d, id));
}

// --- Table size --------------------------------------------------------------------

constexpr int kColumnsSpin = 111, kRowsSpin = 112;

// rec is set at WM_INITDIALOG and used again on OK. Both counts are held to 1..35 on the way in
// and on the way out, so a record with 0 rows opens at 1.
LRESULT tableSizeProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static TableSizeRecord* rec = nullptr;
    if (m == WM_INITDIALOG) {
        rec = reinterpret_cast<TableSizeRecord*>(l);
        setupSpin(d, kRowsSpin, 1, kMaxCount, std::clamp(rec->rows, 1, kMaxCount));
        setupSpin(d, kColumnsSpin, 1, kMaxCount, std::clamp(rec->cols, 1, kMaxCount));
        focus(d, kRowsSpin);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        rec->rows = std::clamp(spinValue(d, kRowsSpin), 1, kMaxCount);
        rec->cols = std::clamp(spinValue(d, kColumnsSpin), 1, kMaxCount);
        L20_EndDialog(d, 1);
        return 1;
    }
    // The last argument is the result for Cancel. It has to agree with the cancel value that the
    // entry point passes to run(), here 0.
    return Dlg_EndOrHelp(d, id, "TBL_DIMENSION_HELP", 0);
}

// --- Paste direction ---------------------------------------------------------------

// Inserted cells go beside the cell (on the side chosen) or over the cells.
constexpr int kBesideRadio = 151, kOverRadio = 152, kSideList = 153;

LRESULT blockDirProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static BlockDirRecord* rec = nullptr;
    if (m == WM_INITDIALOG) {
        rec = reinterpret_cast<BlockDirRecord*>(l);
        for (int t = 0; t < 4; ++t) addItem(d, kSideList, text(RES_TEXT(5090) + t));
        select(d, kSideList, std::clamp(rec->side, 0, 3));
        const bool over = rec->mode == 1;
        CheckDlgButton(d, over ? kOverRadio : kBesideRadio, 1);
        // The side has a meaning only for cells put beside the cell, so its list is disabled in
        // the other mode, here and at each click on the radio buttons.
        enable(d, kSideList, !over);
        focus(d, over ? kOverRadio : kBesideRadio);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kBesideRadio || id == kOverRadio) {
        enable(d, kSideList, id == kBesideRadio);
        return 1;
    }
    if (id == IDOK) {
        if (checked(d, kBesideRadio)) {
            rec->mode = 0;
            rec->side = std::max(selection(d, kSideList), 0);
        } else {
            // The side is left as it was in the record, since this mode does not use it.
            rec->mode = 1;
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "TBLBLK_DIR_HELP", 2);
}

// --- Cell options ------------------------------------------------------------------

constexpr int kCentreVerticallyBox = 311, kShadeSpin = 315, kShadeColourList = 314;
constexpr int kDiagonalUpBox = 312, kDiagonalDownBox = 313, kSkipBox = 203, kNoWrapBox = 316;
// The controls of the record's values in order.
constexpr int kOptionControls[7] = {
    kCentreVerticallyBox, kShadeSpin, kShadeColourList, kDiagonalUpBox,
    kDiagonalDownBox,     kSkipBox,   kNoWrapBox};

// Gives value k by reference, so that the loops can read and write all seven alike. The order here
// must agree with kOptionControls and with state[]: k 1 is the shade percentage, k 2 the shade
// colour, and the rest are check boxes.
std::int32_t& optionValue(CellProps& p, int k) {
    std::int32_t* values[7] = {&p.vAlign,       &p.shadePercent, &p.shadeColour, &p.diagonalUp,
                               &p.diagonalDown, &p.skip,         &p.noWrap};
    return *values[k];
}

// DlgCellOpt_Run resets this and sets mixed before the dialog opens; cellOptProc adds the record
// at WM_INITDIALOG.
struct CellOptState {
    CellProps* rec = nullptr;
    // When set, a value whose state is 0 is unknown and shown as undecided; when clear, every
    // value counts as known.
    bool mixed = false;
    // Which values the user touched; the others stay as they are.
    bool given[7] = {};
};
CellOptState g_cellOpt;

// state[] changes its meaning across the run. On entry a nonzero state marks a value that is
// known; after OK, 1 marks a value the user touched. Untouched values keep their number in the
// record but get state 0, so the caller can tell them from the given ones.
LRESULT cellOptProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    CellOptState& s = g_cellOpt;
    if (m == WM_INITDIALOG) {
        s.rec = reinterpret_cast<CellProps*>(l);
        CellProps& p = *s.rec;
        for (int k : {0, 3, 4, 5, 6}) {
            const int id = kOptionControls[k];
            const bool known = p.state[k] != 0 || !s.mixed;
            // An unknown value needs a three-state box, because a plain check box has no way to
            // show the undecided state 2 that is set below.
            SendDlgItemMessage(d, id, kBtnSetStyle, known ? BS_AUTOCHECKBOX : BS_AUTO3STATE, 0);
            const std::int32_t v = optionValue(p, k);
            // Only a vAlign of 1 checks its box, while for the other boxes any nonzero value does.
            CheckDlgButton(d, id, known ? (k == 0 ? v == 1 : v != 0) : 2);
        }
        for (int c = 0; c < kPaletteColours; ++c) addItem(d, kShadeColourList, Paint_ColorName(c));
        // Cells of several colours show a white entry of their own.
        if (s.mixed) addItem(d, kShadeColourList, Paint_ColorName(7));
        const bool colourKnown = p.state[2] != 0 || !s.mixed;
        // A colour can be unknown only when mixed is set, and then the ninth entry, index 8, has
        // just been added, so the selection always exists.
        select(d, kShadeColourList, colourKnown ? std::clamp(p.shadeColour, 0, 7) : kWhiteEntry);
        setupSpin(d, kShadeSpin, 0, 100, std::clamp(p.shadePercent, 0, 100));
        // The spin gets a valid number first and is blanked afterwards, so an unknown percentage
        // shows no figure.
        if (s.mixed && p.state[1] == 0) SendDlgItemMessage(d, kShadeSpin, kSpinSetBlank, 0, 0);
        focus(d, kCentreVerticallyBox);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const int note = HIWORD(w);
    for (int k = 0; k < 7; ++k) {
        if (id != kOptionControls[k]) continue;
        // The spin and the colour list send commands for more than a change of value. Only a real
        // change may mark the value as given, or a value the user merely passed over would be
        // reported as chosen.
        if (k == 1 && note != kSpinValueChanged) return 0;
        if (k == 2 && note != CBN_SELCHANGE && note != CBN_DBLCLK) return 0;
        // Once touched, a value stays given even if the user sets it back to what it was.
        s.given[k] = true;
        return 1;
    }
    if (id == IDOK) {
        CellProps& p = *s.rec;
        for (int k = 0; k < 7; ++k) {
            p.state[k] = s.given[k] ? 1 : 0;
            if (!s.given[k]) continue;
            const int ctl = kOptionControls[k];
            // The percentage is held to 0..100 and the colour to 0..7. The second clamp turns the
            // extra entry, index 8, into colour 7, whose name it carries.
            if (k == 1)
                optionValue(p, k) = std::clamp(spinValue(d, ctl), 0, 100);
            else if (k == 2)
                optionValue(p, k) = std::clamp(selection(d, ctl), 0, 7);
            else if (k == 0)
                optionValue(p, k) = checked(d, ctl) ? 1 : 0;
            else
                optionValue(p, k) = checked(d, ctl) ? 1 : 0;
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "CELL_OPT_HELP", 0);
}

// --- Border lines ------------------------------------------------------------------

// The boxes of the four outer lines (left, right, top, bottom) and then of
// the inner lines, in the bits of the record's mask.
constexpr int kSideBoxes[5] = {321, 322, 323, 324, 325};
// Also the last of kSideBoxes, so setAll and the mask loops cover it, as bit 4, while setOuter
// stops before it.
constexpr int kInnerBox = 325;
constexpr int kLineKindList = 326;
constexpr int kOutlineButton = 327, kAllButton = 328, kNoneButton = 329;
constexpr int kFirstLineKindName = RES_TEXT(5194);

bool outerAllChecked(HWND d) {
    return checked(d, kSideBoxes[0]) && checked(d, kSideBoxes[1]) && checked(d, kSideBoxes[2]) &&
           checked(d, kSideBoxes[3]);
}

void setOuter(HWND d, int state) {
    for (int i = 0; i < 4; ++i) CheckDlgButton(d, kSideBoxes[i], state);
}

void setAll(HWND d, int state) {
    for (int id : kSideBoxes) CheckDlgButton(d, id, state);
}

LRESULT lineRangeProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static LineRangeRecord* rec = nullptr;
    if (m == WM_INITDIALOG) {
        rec = reinterpret_cast<LineRangeRecord*>(l);
        // Bit i of the mask belongs to kSideBoxes[i]: a mask of 9 checks the left line (1) and the
        // bottom line (8).
        for (int i = 0; i < 5; ++i) CheckDlgButton(d, kSideBoxes[i], (rec->mask >> i) & 1);
        for (int k = 0; k < 5; ++k) addItem(d, kLineKindList, text(kFirstLineKindName + k));
        select(d, kLineKindList, std::clamp(rec->kind, 0, 4));
        focus(d, kSideBoxes[0]);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    switch (id) {
        // Outline and All set their lines, or clear every box when exactly
        // those lines are set already: a table's cells come with all five,
        // and Outline pressed there must leave the outline, not nothing.
        case kOutlineButton: {
            // Read before setAll clears the boxes, since the test would fail afterwards. With all
            // five boxes set it is false, so the four outer lines are set again and the inner box
            // stays clear.
            const bool outlineOnly = outerAllChecked(d) && !checked(d, kInnerBox);
            setAll(d, 0);
            if (!outlineOnly) setOuter(d, 1);
            return 1;
        }
        case kAllButton: {
            const bool all = outerAllChecked(d) && checked(d, kInnerBox);
            setAll(d, all ? 0 : 1);
            return 1;
        }
        case kNoneButton:
            setAll(d, 0);
            return 1;
        case IDOK: {
            std::int32_t mask = 0;
            for (int i = 0; i < 5; ++i)
                if (checked(d, kSideBoxes[i])) mask |= 1 << i;
            rec->mask = mask;
            rec->kind = std::clamp(selection(d, kLineKindList), 0, 4);
            L20_EndDialog(d, 1);
            return 1;
        }
        default:
            return Dlg_EndOrHelp(d, id, "LINE_RANGE_HELP", 0);
    }
}

// --- Rows and columns --------------------------------------------------------------

constexpr int kRowsRadio = 411, kColumnsRadio = 412;
constexpr int kPlaceList = 413;  // above or below, left or right
constexpr int kCountSpin = 414;

// The list is emptied first because it is filled again whenever the user switches between rows and
// columns. The texts come in pairs, 5190 and 5191 for columns and 5192 and 5193 for rows.
void fillPlaces(HWND d, bool rows) {
    SendDlgItemMessage(d, kPlaceList, kListReset, 0, 0);
    const int first = rows ? RES_TEXT(5192) : RES_TEXT(5190);
    addItem(d, kPlaceList, text(first));
    addItem(d, kPlaceList, text(first + 1));
}

// type tells which of three dialogs runs: 0 inserts, 1 deletes and 2 splits. They share rowColProc
// and the radio buttons, but only type 0 has the list of places and only type 2 the count.
struct RowColState {
    TableEditRecord* rec = nullptr;
    int type = 0;
};
RowColState g_rowCol;

LRESULT rowColProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    RowColState& s = g_rowCol;
    if (m == WM_INITDIALOG) {
        s.rec = reinterpret_cast<TableEditRecord*>(l);
        const bool rows = s.rec->first == 1;
        CheckDlgButton(d, rows ? kRowsRadio : kColumnsRadio, 1);
        if (s.type == 0) {
            fillPlaces(d, rows);
            select(d, kPlaceList, std::clamp(s.rec->second % 2, 0, 1));
        }
        if (s.type == 2) setupSpin(d, kCountSpin, 2, 10, std::clamp(s.rec->third, 2, 10));
        focus(d, rows ? kRowsRadio : kColumnsRadio);
        // The insertion always offers its second place first.
        if (s.type == 0) select(d, kPlaceList, 1);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if ((id == kRowsRadio || id == kColumnsRadio) && s.type == 0) {
        fillPlaces(d, id == kRowsRadio);
        // Refilling the list loses the choice, so the second place is chosen again, as on opening.
        select(d, kPlaceList, 1);
        return 1;
    }
    if (id == IDOK) {
        const bool rows = checked(d, kRowsRadio);
        s.rec->first = rows ? 1 : 0;
        // second joins direction and place: 0 and 1 are the two places for columns, 2 and 3 those
        // for rows. The second place for rows gives 1 + 2 = 3.
        if (s.type == 0) s.rec->second = std::max(selection(d, kPlaceList), 0) + (rows ? 2 : 0);
        if (s.type == 2) s.rec->third = std::clamp(spinValue(d, kCountSpin), 2, 10);
        L20_EndDialog(d, 1);
        return 1;
    }
    // Indexed by type, which DlgTableRowCol_Run has limited to 0..2.
    static constexpr const char* kHelp[3] = {"TBL_INS_CR_BOX", "TBL_DEL_CR_HELP", "SPLI_NUM_HELP"};
    return Dlg_EndOrHelp(d, id, kHelp[s.type], 0);
}

// --- Conversions -------------------------------------------------------------------

// The text-to-table dialog: how the text's cells are told apart. Each
// text box is followed by the edit of its own separator.
constexpr int kAutomaticRadio = 1001, kSeparatorsRadio = 10002;
constexpr int kTabBox = 10003, kCommaBox = 10004, kBlankBox = 10005;
constexpr int kFirstTextBox = 10006, kFirstTextEdit = 10007;
constexpr int kSecondTextBox = 10008, kSecondTextEdit = 10009;
constexpr int kKeepSeparatorsBox = 10010, kKeepBlanksBox = 10011, kSymbolBordersBox = 10012;
// The table-to-text dialog: one separator, the last one typed in its edit.
constexpr int kTabRadio = 1002, kCommaRadio = 1003, kBlankRadio = 1004, kTextRadio = 1005;
constexpr int kTextEdit = 1006;

// A separator of full length has no terminating zero in the record, so the loop has to stop at
// kSeparatorUnits as well as at a zero.
HString unitsOf(const HChar* units) {
    HString out;
    for (int i = 0; i < kSeparatorUnits && units[i]; ++i) out += units[i];
    return out;
}

// The buffer is one unit longer than the record's field, to leave room for a terminator, and only
// kSeparatorUnits units are copied. It starts as zeros, so the rest of the field after a short
// text is zero.
void readUnits(HWND d, int id, HChar* out) {
    HChar buffer[kSeparatorUnits + 1] = {};
    L20_GetCtlHText(GetDlgItem(d, id), buffer, kSeparatorUnits + 1);
    std::fill_n(out, kSeparatorUnits, HChar{0});
    std::copy_n(buffer, kSeparatorUnits, out);
}

// A text edit is enabled only if its own box is checked too, so the boxes must have their state
// before this is called, as they have at WM_INITDIALOG.
void enableSeparators(HWND d, bool on) {
    for (int id : {kTabBox, kCommaBox, kBlankBox, kFirstTextBox, kSecondTextBox}) enable(d, id, on);
    enable(d, kFirstTextEdit, on && checked(d, kFirstTextBox));
    enable(d, kSecondTextEdit, on && checked(d, kSecondTextBox));
}

LRESULT textToTableProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static ConversionRecord* rec = nullptr;
    if (m == WM_INITDIALOG) {
        rec = reinterpret_cast<ConversionRecord*>(l);
        const std::int32_t f = rec->separators;
        CheckDlgButton(d, kTabBox, (f & kSepTab) != 0);
        CheckDlgButton(d, kBlankBox, (f & kSepBlank) != 0);
        CheckDlgButton(d, kCommaBox, (f & kSepComma) != 0);
        CheckDlgButton(d, kFirstTextBox, (f & kSepFirstText) != 0);
        CheckDlgButton(d, kSecondTextBox, (f & kSepSecondText) != 0);
        const HString first = unitsOf(rec->firstText), second = unitsOf(rec->secondText);
        if (!first.empty()) L20_SetCtlHText(GetDlgItem(d, kFirstTextEdit), first.c_str());
        if (!second.empty()) L20_SetCtlHText(GetDlgItem(d, kSecondTextEdit), second.c_str());
        CheckDlgButton(d, kKeepSeparatorsBox, (rec->options & kConvKeepSeparators) != 0);
        CheckDlgButton(d, kKeepBlanksBox, (rec->options & kConvKeepBlanks) != 0);
        CheckDlgButton(d, kSymbolBordersBox, (rec->options & kConvSymbolBorders) != 0);
        // A record without any options opens as automatic, just like one that carries
        // kConvAutomatic.
        const bool automatic = rec->options == 0 || (rec->options & kConvAutomatic);
        CheckDlgButton(d, automatic ? kAutomaticRadio : kSeparatorsRadio, 1);
        enableSeparators(d, !automatic);
        focus(d, automatic ? kAutomaticRadio : kSeparatorsRadio);
        return 0;
    }
    // With w 0 the dialog goes back to automatic. Both radio buttons are set by hand because
    // CheckDlgButton changes only the button it names, and the separators are disabled as a click
    // on the automatic button would do.
    if (m == kDlgExtendState && w == 0) {
        CheckDlgButton(d, kAutomaticRadio, 1);
        CheckDlgButton(d, kSeparatorsRadio, 0);
        enableSeparators(d, false);
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    switch (id) {
        case kAutomaticRadio:
        case kSeparatorsRadio:
            enableSeparators(d, id == kSeparatorsRadio);
            return 1;
        case kFirstTextBox:
        case kSecondTextBox: {
            // The edit has the id after its box: box 10006 leads to edit 10007, box 10008 to edit
            // 10009.
            const int edit = id + 1;
            enable(d, edit, checked(d, id));
            if (checked(d, id)) focus(d, edit);
            return 1;
        }
        case IDOK: {
            std::int32_t options = 0;
            if (checked(d, kKeepSeparatorsBox)) options |= kConvKeepSeparators;
            if (checked(d, kKeepBlanksBox)) options |= kConvKeepBlanks;
            if (checked(d, kSymbolBordersBox)) options |= kConvSymbolBorders;
            // In automatic mode the record's separators and texts stay as they were; they are
            // written only in the other branch.
            if (checked(d, kAutomaticRadio)) {
                options |= kConvAutomatic;
            } else {
                std::int32_t f = 0;
                if (checked(d, kTabBox)) f |= kSepTab;
                if (checked(d, kBlankBox)) f |= kSepBlank;
                if (checked(d, kCommaBox)) f |= kSepComma;
                // A text is read only if its box is checked; otherwise the record keeps the text
                // it had, and the missing flag tells that it is not in use.
                if (checked(d, kFirstTextBox)) {
                    f |= kSepFirstText;
                    readUnits(d, kFirstTextEdit, rec->firstText);
                }
                if (checked(d, kSecondTextBox)) {
                    f |= kSepSecondText;
                    readUnits(d, kSecondTextEdit, rec->secondText);
                }
                rec->separators = f;
            }
            rec->options = options;
            L20_EndDialog(d, 1);
            return 1;
        }
        default:
            return Dlg_EndOrHelp(d, id, "str_tbl_help", 0);
    }
}

LRESULT tableToTextProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static ConversionRecord* rec = nullptr;
    if (m == WM_INITDIALOG) {
        rec = reinterpret_cast<ConversionRecord*>(l);
        // Only one separator can be shown here, so the first flag found in the order tab, comma,
        // blank, text decides. A record with none of them opens on the tab.
        int radio = kTabRadio;
        const std::int32_t f = rec->separators;
        if (f & kSepTab)
            radio = kTabRadio;
        else if (f & kSepComma)
            radio = kCommaRadio;
        else if (f & kSepBlank)
            radio = kBlankRadio;
        else if (f & kSepFirstText)
            radio = kTextRadio;
        CheckDlgButton(d, radio, 1);
        if (radio == kTextRadio)
            L20_SetCtlHText(GetDlgItem(d, kTextEdit), unitsOf(rec->firstText).c_str());
        enable(d, kTextEdit, radio == kTextRadio);
        focus(d, radio == kTextRadio ? kTextEdit : radio);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    // Relies on the four radio ids, 1002 to 1005, being consecutive.
    if (id >= kTabRadio && id <= kTextRadio) {
        enable(d, kTextEdit, id == kTextRadio);
        if (id == kTextRadio) focus(d, kTextEdit);
        return 1;
    }
    if (id == IDOK) {
        // Flags and texts are cleared first, so that only the choice made now remains. For the
        // fixed choices the character goes into firstText as well as the flag into separators: 9,
        // 44 and 32 are tab, comma and blank.
        rec->separators = 0;
        std::fill(std::begin(rec->firstText), std::end(rec->firstText), HChar{0});
        std::fill(std::begin(rec->secondText), std::end(rec->secondText), HChar{0});
        if (checked(d, kTabRadio)) {
            rec->separators = kSepTab;
            rec->firstText[0] = 9;
        } else if (checked(d, kCommaRadio)) {
            rec->separators = kSepComma;
            rec->firstText[0] = 44;
        } else if (checked(d, kBlankRadio)) {
            rec->separators = kSepBlank;
            rec->firstText[0] = 32;
        } else {
            rec->separators = kSepFirstText;
            readUnits(d, kTextEdit, rec->firstText);
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "tbl_str_help", 0);
}

// --- Calculation ----------------------------------------------------------------------

constexpr int kCalcExpression = 101;
constexpr int kCalcFunctions = 102;
constexpr int kCalcFormat = 103;
constexpr int kCalcThousands = 104;
constexpr int kCalcRange = 105;
constexpr int kFirstFunctionText = RES_TEXT(6400);
constexpr int kFirstFormatText = RES_TEXT(6150);  // 6150..6155: the formats below
constexpr int kFirstRangeText = RES_TEXT(6160);   // 6160..6163: the words below
// Text kFirstFunctionText + i describes kFunctionNames[i]. insertFunction uses the list position
// as an index into this table, so the list has to keep the order in which initCalc adds the texts.
constexpr const char* kFunctionNames[] = {
    "SUM",      "AVG",      "PRODUCT", "MIN",   "MAX", "COUNT", "ROUND", "MOD",  "SQRT",
    "DEGTORAD", "RADTODEG", "COS",     "SIN",   "TAN", "ACOS",  "ASIN",  "ATAN", "ABS",
    "INT",      "SIGN",     "CEILING", "FLOOR", "EXP", "LN",    "LOG"};
// A formula stores one of these strings as its format, with a comma behind it when thousands are
// separated: "%.2f," is two decimals with separators.
constexpr const char* kResultFormats[] = {"%g", "%.0f", "%.1f", "%.2f", "%.3f", "%.4f"};
constexpr const char* kRangeWords[] = {"LEFT", "RIGHT", "ABOVE", "BELOW"};
constexpr int kMaxFormulaBytes = 255;
// The thousands separators last asked for, offered again next time.
constexpr const char* kSheetSection = "JWD Sheet";
constexpr const char* kCommaKey = "Comma";
constexpr const char* kSheetIni = "JWDW.INI";

// The record and where the expression's caret and selection stood when
// the edit last lost the focus: choices from the lists go there.
struct CalcState {
    // The caller's string, read once on opening and written only on OK.
    HString* formula = nullptr;
    int selStart = 0;  // in the edit's characters
    int selEnd = 0;
};
CalcState g_calc;

// The byte offset in `utf8` of the edit's character position `units`
// (the edit counts in UTF-16 units).
std::size_t byteOffset(const std::string& utf8, int units) {
    // Steps from lead byte to lead byte. The lead byte tells the length, and a four-byte character
    // takes two units because UTF-16 holds it as a pair. For "=é+" and 2 units the steps go to
    // byte 1 and then, over the two bytes of é, to byte 3.
    std::size_t at = 0;
    while (at < utf8.size() && units > 0) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units -= len == 4 ? 2 : 1;
        // The limit keeps a character cut off at the end from leading past the string. A position
        // inside a pair ends after the whole character, as units then drops below zero and the
        // loop stops.
        at = std::min(utf8.size(), at + len);
    }
    return at;
}

// The edit's character count of the first `bytes` bytes of `utf8`.
int unitCount(const std::string& utf8, std::size_t bytes) {
    // The reverse of byteOffset: bytes of the form 10xxxxxx continue a character and are not
    // counted, and lead bytes from 0xF0 count twice. The first 3 bytes of "=é+" give 2.
    int units = 0;
    for (std::size_t at = 0; at < bytes && at < utf8.size(); ++at) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Besides moving the caret this records its place, so that the next choice from a list starts from
// here and not from an older selection.
void placeCaret(HWND d, int units) {
    focus(d, kCalcExpression);
    SendDlgItemMessage(d, kCalcExpression, kEditSetSel, static_cast<WPARAM>(units), units);
    g_calc.selStart = g_calc.selEnd = units;
}

// Where the expression's selection stands: the edit's own while it has
// the focus, else the one remembered when it lost it.
void rememberSelection(HWND d) {
    // Start and end come back in 16 bits each, which is enough because initCalc limits the edit to
    // 255 characters.
    const auto sel = static_cast<DWORD>(SendDlgItemMessage(d, kCalcExpression, kEditGetSel, 0, 0));
    g_calc.selStart = LOWORD(sel);
    g_calc.selEnd = HIWORD(sel);
}

void initCalc(HWND d, const HString& formula) {
    std::string expression, format;
    // Without a formula both parts stay empty, so the first format is chosen and the caret stands
    // at 0.
    if (!formula.empty()) Calc_SplitFormat(Code_HStrToUtf8(formula), &expression, &format);
    SendDlgItemMessage(d, kCalcExpression, kEditLimitText, kMaxFormulaBytes, 0);
    SetDlgItemText(d, kCalcExpression, expression.c_str());
    static const int stops[] = {100};  // the descriptions line up after the longest name
    SendDlgItemMessage(d, kCalcFunctions, kListSetTabStops, 1, reinterpret_cast<LPARAM>(stops));
    for (int i = 0; i < static_cast<int>(std::size(kFunctionNames)); ++i)
        addItem(d, kCalcFunctions, text(kFirstFunctionText + i));
    for (int i = 0; i < static_cast<int>(std::size(kRangeWords)); ++i)
        addItem(d, kCalcRange, text(kFirstRangeText + i));
    bool thousands = L20_GetIniInt(kSheetSection, kCommaKey, 1, kSheetIni) != 0;
    // A trailing comma switches the separators on whatever the remembered setting says. It has to
    // be removed before the loop below, which looks for "%.2f" and not "%.2f,"; a format that is
    // not in the table leaves the first one chosen.
    if (!format.empty() && format.back() == ',') {
        thousands = true;
        format.pop_back();
    }
    int chosen = 0;
    for (int i = 0; i < static_cast<int>(std::size(kResultFormats)); ++i) {
        addItem(d, kCalcFormat, text(kFirstFormatText + i));
        if (format == kResultFormats[i]) chosen = i;
    }
    select(d, kCalcFormat, chosen);
    CheckDlgButton(d, kCalcThousands, thousands ? 1 : 0);
    // A formula stored by calcFormula begins with "=" or "@", and the caret goes behind that sign.
    placeCaret(d, expression.empty() ? 0 : 1);
}

// A function chosen from the list goes where the caret stood, in place of
// the selection: its name, and a pair of parentheses with the caret
// between them unless a "(" follows already.
void insertFunction(HWND d) {
    const int index = selection(d, kCalcFunctions);
    if (index < 0 || index >= static_cast<int>(std::size(kFunctionNames))) return;
    // While the edit still has the focus, no EN_KILLFOCUS has saved its selection, so the
    // remembered one may be old and is read afresh.
    if (GetFocus() == GetDlgItem(d, kCalcExpression)) rememberSelection(d);
    std::string expression = Dlg_ItemText(d, kCalcExpression);
    // The selection counts UTF-16 units and the string UTF-8 bytes, so both ends are converted
    // before the text between them is cut out.
    const std::size_t from = byteOffset(expression, std::min(g_calc.selStart, g_calc.selEnd));
    const std::size_t to = byteOffset(expression, std::max(g_calc.selStart, g_calc.selEnd));
    expression.erase(from, to - from);
    const std::string name = kFunctionNames[index];
    const bool parenthesis = from < expression.size() && expression[from] == '(';
    // With "=" and the caret at 1, SUM gives "=SUM()" and the caret goes to 1 + 3 + 1 = 5, between
    // the parentheses. With "=(A1)" and the caret at 1 it gives "=SUM(A1)" and the caret goes to
    // 4, before the "(".
    expression.insert(from, parenthesis ? name : name + "()");
    SetDlgItemText(d, kCalcExpression, expression.c_str());
    placeCaret(d, unitCount(expression, from + name.size() + (parenthesis ? 0 : 1)));
    // The same function can be chosen again.
    SendDlgItemMessage(d, kCalcFunctions, kListSetSel, static_cast<WPARAM>(-1), 0);
}

// A range word chosen goes to the caret, which steps past it and past a
// ")" right after it.
void insertRange(HWND d) {
    const int index = selection(d, kCalcRange);
    if (index < 0 || index >= static_cast<int>(std::size(kRangeWords))) return;
    if (GetFocus() == GetDlgItem(d, kCalcExpression)) rememberSelection(d);
    std::string expression = Dlg_ItemText(d, kCalcExpression);
    // Only the end of the selection counts here: the word goes in behind it and the selected text
    // stays, unlike in insertFunction.
    const std::size_t at = byteOffset(expression, g_calc.selEnd);
    const std::string word = kRangeWords[index];
    expression.insert(at, word);
    std::size_t caret = at + word.size();
    // With "=SUM()" and the caret at 5, ABOVE gives "=SUM(ABOVE)"; the caret comes to 10, finds
    // the ")" there and moves on to 11, ready for the next term.
    if (caret < expression.size() && expression[caret] == ')') ++caret;
    SetDlgItemText(d, kCalcExpression, expression.c_str());
    placeCaret(d, unitCount(expression, caret));
    SendDlgItemMessage(d, kCalcRange, kListSetSel, static_cast<WPARAM>(-1), 0);
}

// The formula as stored: upper case, "=" in front unless it begins with
// "=" or "@", then "??" and the chosen format. An empty expression gives
// no formula.
HString calcFormula(HWND d) {
    std::string expression = Dlg_ItemText(d, kCalcExpression);
    const bool thousands = checked(d, kCalcThousands);
    // Written before the test for an empty expression, so the choice is remembered even when no
    // formula results.
    L20_WriteIniInt(kSheetSection, kCommaKey, thousands ? 1 : 0, kSheetIni);
    if (expression.empty()) return {};
    // Only a to z are changed, so the bytes of multi-byte characters stay intact.
    for (char& c : expression)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (expression[0] != '=' && expression[0] != '@') expression.insert(0, "=");
    const int chosen =
        std::clamp(selection(d, kCalcFormat), 0, static_cast<int>(std::size(kResultFormats)) - 1);
    // For sum(above) with two decimals and separators, the parts joined below are "=SUM(ABOVE)"
    // and "%.2f,", the form that initCalc takes apart again.
    std::string format = kResultFormats[chosen];
    if (thousands) format += ",";
    return Code_Utf8ToHStr(Calc_JoinFormat(expression, format));
}

LRESULT calcProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        // Each run starts from a fresh state, so the caret position of an earlier formula cannot
        // be used on this one.
        g_calc = CalcState{reinterpret_cast<HString*>(l)};
        initCalc(d, *g_calc.formula);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    // Going to a list takes the focus from the edit before the choice arrives, so the selection is
    // saved here for insertFunction and insertRange.
    if (id == kCalcExpression && HIWORD(w) == EN_KILLFOCUS) {
        rememberSelection(d);
        return 1;
    }
    if (id == kCalcFunctions && HIWORD(w) == LBN_SELCHANGE) {
        insertFunction(d);
        return 1;
    }
    if (id == kCalcRange && HIWORD(w) == CBN_SELCHANGE) {
        insertRange(d);
        return 1;
    }
    if (id == IDOK) {
        *g_calc.formula = calcFormula(d);
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "calcu_help", 2);
}

void showNumbersKept() {
    const std::string message = text(RES_TEXT(6274)), caption = text(RES_TEXT(6275));
    L20_MessageBox(nullptr, message.c_str(), caption.c_str(), MB_ICONINFORMATION, nullptr);
}

// Fits the entry points to the interface the commands use: whether a dialog answers 0 or 2 for
// Cancel, the commands get 1 for OK and 0 otherwise.
class TableDialogsForCommands final : public TableDialogs {
  public:
    int tableSize(TableSizeRecord* rec) override { return DlgTableSize_Run(rec) == 1 ? 1 : 0; }
    int cellOptions(CellProps* props, bool mixed) override {
        return DlgCellOpt_Run(props, mixed) == 1 ? 1 : 0;
    }
    int lineRange(LineRangeRecord* rec) override { return DlgLineRange_Run(rec) == 1 ? 1 : 0; }
    int rowCol(TableEditRecord* rec, RowColDialog type) override {
        return DlgTableRowCol_Run(rec, static_cast<int>(type)) == 1 ? 1 : 0;
    }
    int blockDirection(BlockDirRecord* rec) override {
        return DlgTableBlockDir_Run(rec) == 1 ? 1 : 0;
    }
    int calculation(HString* formula) override { return DlgCalc_Run(formula) == 1 ? 1 : 0; }
    void numbersKept() override { showNumbersKept(); }
};
// A static object, because its address is handed to g_tableDialogs and has to stay valid as long
// as commands may use it.
TableDialogsForCommands g_commandDialogs;

// A dialog that could not run answers as its Cancel does.
int run(int templateId, DLGPROC proc, void* record, int cancelValue) {
    const int result = Dlg_RunModal(templateId, nullptr, proc, record);
    return result < 0 ? cancelValue : result;
}

}  // namespace

int DlgTableSize_Run(TableSizeRecord* record) {
    return run(kTableSizeTemplate, &tableSizeProc, record, 0);
}

// 2 is also the Cancel value in blockDirProc, so a dialog that failed to open looks the same as a
// cancelled one. Only 1 means that the record was filled in.
int DlgTableBlockDir_Run(BlockDirRecord* record) {
    return run(kBlockDirTemplate, &blockDirProc, record, 2);
}

int DlgCellOpt_Run(CellProps* record, bool mixed) {
    // Clears the given marks; without this, values touched in an earlier run would count as given
    // in this one.
    g_cellOpt = CellOptState{};
    g_cellOpt.mixed = mixed;
    const int result = run(kCellOptTemplate, &cellOptProc, record, 0);
    return result == 1 ? 1 : 2;
}

int DlgLineRange_Run(LineRangeRecord* record) {
    const int result = run(kLineRangeTemplate, &lineRangeProc, record, 0);
    return result == 1 ? 1 : 2;
}

int DlgTableRowCol_Run(TableEditRecord* record, int type) {
    static constexpr int kTemplates[3] = {kInsertTemplate, kDeleteTemplate, kSplitTemplate};
    // The type is used as an index into kTemplates here and into kHelp in rowColProc, so an
    // unknown one is turned away first and answered like Cancel.
    if (type < 0 || type > 2) return 2;
    // Set before run(), because rowColProc reads the type as early as WM_INITDIALOG.
    g_rowCol = RowColState{record, type};
    const int result = run(kTemplates[type], &rowColProc, record, 0);
    return result == 1 ? 1 : 2;
}

int DlgTextToTable_Run(ConversionRecord* record) {
    const int result = Dlg_RunExpandable(kTextToTableTemplate, "TextToTable", 0, nullptr,
                                         &textToTableProc, record);
    // This dialog does not go through run(); the comparison with 1 turns Cancel and a failure to
    // open alike into 0.
    return result == 1 ? 1 : 0;
}

int DlgCalc_Run(HString* formula) {
    return run(kCalcTemplate, &calcProc, formula, 2) == 1 ? 1 : 2;
}

int DlgTableToText_Run(ConversionRecord* record) {
    return run(kTableToTextTemplate, &tableToTextProc, record, 0) == 1 ? 1 : 0;
}

void Dlg_InstallTableDialogs() {
    g_tableDialogs.install(&g_commandDialogs);
}
