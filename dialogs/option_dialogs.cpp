/*
 * Runs five small modal dialogs, each filling its controls from a caller's record and giving the
 * choices back on OK. A run function hands a record pointer to its dialog procedure, which keeps
 * it in the window's user data on WM_INITDIALOG and fetches it again when OK arrives. The Hanja,
 * format copy and dBASE procedures write to the caller's record in their OK branch alone; the
 * drawing and ruler ones edit a local copy that the run function copies back on answer 1. The
 * dBASE dialog also shares a working record across its handlers, filled before the dialog runs and
 * emptied after it. Commands a procedure doesn't handle go to Dlg_EndOrHelp.
 */
#include "dialogs/option_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

using namespace dlg;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// Record must be the type the run function passed in, as the cast checks nothing, and the pointer
// is there only once WM_INITDIALOG has stored it.
template <class Record>
Record* recordOf(HWND d) {
    return reinterpret_cast<Record*>(GetWindowLongPtr(d, GWLP_USERDATA));
}

// Folds every answer but 1 into 0, so callers see only OK or not OK.
int oneOrZero(int answer) {
    return answer == 1 ? 1 : 0;
}

// ---- Hanja to reading -----------------------------------------------------------------

constexpr int kHanjaTemplate = RES_DIALOG(560);
constexpr int kFirstHanjaBox = 1001;  // 1001..1004: bits 1, 2, 4, 8
constexpr int kHanjaBoxes = 4;

// Box i stands for bit i: a value of 5 ticks boxes 1001 and 1003, and OK with those two ticked
// builds 1 | 4 = 5 again. OK starts from zero, so bits above the fourth are not kept.
LRESULT hanjaProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        const std::int32_t bits = *reinterpret_cast<std::int32_t*>(l);
        for (int i = 0; i < kHanjaBoxes; ++i) check(d, kFirstHanjaBox + i, (bits >> i) & 1);
        SetFocus(GetDlgItem(d, kFirstHanjaBox));
        // By the Win32 convention, answering 0 here keeps the focus just set; 1 would let the
        // dialog manager choose the control.
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        std::int32_t bits = 0;
        for (int i = 0; i < kHanjaBoxes; ++i)
            if (checked(d, kFirstHanjaBox + i)) bits |= 1 << i;
        *recordOf<std::int32_t>(d) = bits;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "HJ_HG_HELP", 0);
}

// ---- Format copy --------------------------------------------------------------------------

constexpr int kCopyTemplate = RES_DIALOG(571);
constexpr int kFirstCopyRadio = 1001;  // 1001..1003: kinds 0..2

LRESULT copyProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        std::int32_t kind = *reinterpret_cast<std::int32_t*>(l);
        // A kind outside 0..2 would address a control that is not one of the three buttons, so it
        // opens on kind 0.
        if (kind < 0 || kind > 2) kind = 0;
        check(d, kFirstCopyRadio + kind, true);
        SetFocus(GetDlgItem(d, kFirstCopyRadio + kind));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        std::int32_t kind = 0;
        for (int i = 0; i < 3; ++i)
            if (checked(d, kFirstCopyRadio + i)) kind = i;
        *recordOf<std::int32_t>(d) = kind;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "TYPE_COPY_HELP", 0);
}

// ---- dBASE fields --------------------------------------------------------------------------

constexpr int kDbfTemplate = RES_DIALOG(514);
constexpr int kDbfFileName = 1001;
constexpr int kDbfFieldList = 1002;
constexpr int kDbfOption0 = 1003;
constexpr int kDbfOption1 = 1004;
constexpr int kDbfAllButton = 1005;

// The working record of the running dBASE dialog. The handlers read field names and the option
// from here, and OK copies it whole into the caller's record.
DbfBrowseRecord g_dbf;

// Asks for the row count first, to size the buffer, and then for the indices of the selected rows.
std::vector<int> chosenRows(HWND d) {
    const int count = static_cast<int>(SendDlgItemMessage(d, kDbfFieldList, kListCount, 0, 0));
    std::vector<int> rows(static_cast<std::size_t>(std::max(count, 0)));
    const auto n = SendDlgItemMessage(d, kDbfFieldList, kListGetSelItems,
                                      static_cast<WPARAM>(rows.size()),
                                      reinterpret_cast<LPARAM>(rows.data()));
    // The answer is the number of indices filled in. A negative one becomes 0 and so an empty
    // list, instead of a huge size after the cast.
    rows.resize(static_cast<std::size_t>(std::clamp<LRESULT>(n, 0, count)));
    return rows;
}

// Flag i speaks for row i, so the flags must follow the order in which the fields were added to
// the list.
void chooseRows(HWND d, const std::vector<bool>& chosen) {
    // Choosing anew clears the choice first.
    SendDlgItemMessage(d, kDbfFieldList, kListSetMultiple, 1, 0);
    for (std::size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i]) SendDlgItemMessage(d, kDbfFieldList, kListSetChosen, 1, static_cast<LPARAM>(i));
}

void enableOk(HWND d) {
    enable(d, IDOK, !chosenRows(d).empty());
}

LRESULT dbfProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        SetDlgItemText(d, kDbfFileName, g_dbf.fileName.c_str());
        SendDlgItemMessage(d, kDbfFieldList, kListSetMultiple, 1, 0);
        std::vector<bool> chosen;
        for (const DbfField& f : g_dbf.fields) {
            // The length is bounded by the array, so a name that fills all 16 bytes without a
            // closing zero is still read within its field.
            addItem(d, kDbfFieldList, std::string(f.name, strnlen(f.name, sizeof f.name)));
            chosen.push_back(f.selected != 0);
        }
        chooseRows(d, chosen);
        check(d, g_dbf.option == 1 ? kDbfOption1 : kDbfOption0, true);
        SetFocus(GetDlgItem(d, kDbfFieldList));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    switch (id) {
        case kDbfFieldList:
            enableOk(d);
            return 1;
        case kDbfAllButton: {
            // The button toggles: with no row selected it selects all of them, and with even one
            // selected it clears the choice.
            const bool none = chosenRows(d).empty();
            chooseRows(d, std::vector<bool>(g_dbf.fields.size(), none));
            enableOk(d);
            return 1;
        }
        case kDbfOption0:
        case kDbfOption1:
            g_dbf.option = id == kDbfOption1 ? 1 : 0;
            return 1;
        case IDOK: {
            const std::vector<int> rows = chosenRows(d);
            // An empty choice means every field. With rows 1 and 3 chosen out of five, all flags
            // first become 0 and the loop then sets the two, giving 0, 1, 0, 1, 0.
            for (DbfField& f : g_dbf.fields) f.selected = rows.empty() ? 1 : 0;
            for (int row : rows)
                if (row >= 0 && static_cast<std::size_t>(row) < g_dbf.fields.size())
                    g_dbf.fields[static_cast<std::size_t>(row)].selected = 1;
            // The radio button's state at OK decides, whatever the clicks stored before.
            g_dbf.option = checked(d, kDbfOption1) ? 1 : 0;
            *recordOf<DbfBrowseRecord>(d) = g_dbf;
            L20_EndDialog(d, 1);
            return 1;
        }
        default:
            return Dlg_EndOrHelp(d, id, "DBF_BROWSE", 0);
    }
}

// ---- Drawing options --------------------------------------------------------------------

constexpr int kDrawTemplate = RES_DIALOG(574);
constexpr int kDragBox = 1002;
constexpr int kFrameLabel = 1003;
constexpr int kFrameAnchorList = 1004;
constexpr int kDrawingAnchorList = 1007;
constexpr int kAnchorTexts = RES_TEXT(41020);  // 41020..41022: anchors 1..3

// An anchor outside 1..3 becomes 3, the record's default. The OK branch relies on this too: a
// selection of -1 plus 1 is 0, and so gives 3.
std::int32_t validAnchor(std::int32_t anchor) {
    return anchor >= 1 && anchor <= 3 ? anchor : 3;
}

// Runs when the dialog opens and on each click of the box, so that the frame's anchor can be
// chosen only while frames are drawn.
void enableFrameAnchor(HWND d) {
    const bool on = checked(d, kDragBox);
    enable(d, kFrameLabel, on);
    enable(d, kFrameAnchorList, on);
}

LRESULT drawProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        auto* rec = reinterpret_cast<DrawOptRecord*>(l);
        // The record here is the run function's copy, so correcting the anchors at once does not
        // reach the caller on Cancel.
        rec->frameAnchor = validAnchor(rec->frameAnchor);
        rec->drawingAnchor = validAnchor(rec->drawingAnchor);
        for (int list : {kFrameAnchorList, kDrawingAnchorList})
            for (int i = 0; i < 3; ++i) addItem(d, list, resText(kAnchorTexts + i));
        // Rows count from 0 and anchors from 1: anchor 2 is row 1, and OK adds the 1 back.
        select(d, kFrameAnchorList, rec->frameAnchor - 1);
        select(d, kDrawingAnchorList, rec->drawingAnchor - 1);
        check(d, kDragBox, rec->dragToCreateFrame != 0);
        enableFrameAnchor(d);
        SetFocus(GetDlgItem(d, kDrawingAnchorList));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kDragBox) {
        enableFrameAnchor(d);
        return 1;
    }
    if (id == IDOK) {
        auto* rec = recordOf<DrawOptRecord>(d);
        rec->dragToCreateFrame = checked(d, kDragBox) ? 1 : 0;
        rec->frameAnchor = validAnchor(selection(d, kFrameAnchorList) + 1);
        rec->drawingAnchor = validAnchor(selection(d, kDrawingAnchorList) + 1);
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "ondraw_opt_help", 0);
}

// ---- Ruler set-up -----------------------------------------------------------------------

constexpr int kRulerTemplate = RES_DIALOG(556);
constexpr int kUnitList = 1001;
constexpr int kLineColumnBox = 1002;
constexpr int kUnitTexts = RES_TEXT(5270);  // 5270..5274: units 0..4
constexpr int kUnits = 5;

LRESULT rulerProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        const auto* rec = reinterpret_cast<const RulerRecord*>(l);
        for (int i = 0; i < kUnits; ++i) addItem(d, kUnitList, resText(kUnitTexts + i));
        select(d, kUnitList, rec->unit >= 0 && rec->unit < kUnits ? rec->unit : 0);
        check(d, kLineColumnBox, rec->lineColumn != 0);
        SetFocus(GetDlgItem(d, kUnitList));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        auto* rec = recordOf<RulerRecord>(d);
        // A selection below 0 becomes unit 0, so the stored unit stays within 0..4.
        rec->unit = std::clamp(selection(d, kUnitList), 0, kUnits - 1);
        rec->lineColumn = checked(d, kLineColumnBox) ? 1 : 0;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "m_ruler", 0);
}

}  // namespace

// No copy is needed here: the procedure writes through the caller's pointer only on OK.
int DlgHanjaConv_Run(std::int32_t* bits) {
    if (!bits) return 0;
    return oneOrZero(Dlg_RunModal(kHanjaTemplate, nullptr, hanjaProc, bits));
}

int DlgFormatCopy_Run(std::int32_t* kind) {
    if (!kind) return 0;
    return oneOrZero(Dlg_RunModal(kCopyTemplate, nullptr, copyProc, kind));
}

int DlgDbfBrowse_Run(DbfBrowseRecord* record) {
    if (!record) return 0;
    // Must be filled before the dialog runs, because WM_INITDIALOG takes the names and flags from
    // g_dbf and not from the pointer it gets.
    g_dbf = *record;
    const int answer = Dlg_RunModal(kDbfTemplate, nullptr, dbfProc, record);
    // Clearing releases the field list; on OK the procedure has already copied the result to the
    // caller's record.
    g_dbf = DbfBrowseRecord{};
    return oneOrZero(answer);
}

int DlgDrawOpt_Run(DrawOptRecord* record) {
    if (!record) return 0;
    // The dialog edits a copy: Cancel leaves the caller's record as it was.
    DrawOptRecord work = *record;
    const int answer = Dlg_RunModal(kDrawTemplate, nullptr, drawProc, &work);
    if (answer == 1) *record = work;
    return oneOrZero(answer);
}

int DlgRuler_Run(RulerRecord* record) {
    if (!record) return 0;
    RulerRecord work = *record;
    const int answer = Dlg_RunModal(kRulerTemplate, nullptr, rulerProc, &work);
    if (answer == 1) *record = work;
    return oneOrZero(answer);
}
