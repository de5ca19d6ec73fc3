/*
 * Runs three modal dialogs that edit records in place: a ruby text, a field's properties and a
 * name. Each public run function rejects null input, passes its record or a small state to a
 * dialog procedure as the init parameter, and answers 1 when the user confirms, else 0. The
 * procedure keeps that pointer in a static variable from WM_INITDIALOG on, fills the controls from
 * it and writes back only on IDOK, so cancelling leaves the caller's texts as they were. An
 * adapter class offers these dialogs, and others for some field kinds, through the FieldDialogs
 * interface once the install function has run.
 */
#include "dialogs/field_dialogs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/dialogs_link.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/field_info_sheet.h"
#include "dialogs/table_dialogs.h"
#include "model/styles.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

constexpr int kRubyTemplate = RES_DIALOG(605);
constexpr int kMainEdit = 1001;
constexpr int kAnnotationEdit = 1002;
constexpr int kAboveRadio = 1003;  // 1004: below
constexpr int kStyleList = 1009;
constexpr int kNoStyleText = RES_TEXT(9568);
// The kind of a click-here field, as the record gives it.
constexpr std::int32_t kFieldKindClickHere = 4;
constexpr std::int32_t kFieldKindFormula = 2;
constexpr std::int32_t kFieldKindValue = 3;

void setText(HWND d, int id, const HChar* text) {
    SendDlgItemMessage(d, id, kEditSetHText, 0, reinterpret_cast<LPARAM>(text));
}

// The buffer starts zeroed, so a control that writes nothing yields an empty string.
HString editText(HWND d, int id) {
    HChar buf[kRubyRecordUnits] = {};
    SendDlgItemMessage(d, id, kEditGetHText, kRubyRecordUnits, reinterpret_cast<LPARAM>(buf));
    return HString(buf);
}

// Cuts the text to leave room for the terminating zero and clears the rest of the array, so no
// units of a longer earlier text remain. The target must hold kRubyRecordUnits units.
void store(HChar* to, const HString& text) {
    const std::size_t n = std::min(text.size(), kRubyRecordUnits - 1);
    std::copy_n(text.begin(), n, to);
    std::fill(to + n, to + kRubyRecordUnits, HChar{0});
}

// The static record pointer serves one open ruby dialog at a time; a nested second one would
// redirect the first one's IDOK to its own record.
LRESULT rubyProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static RubyRecord* rec = nullptr;
    if (m == WM_INITDIALOG) {
        rec = reinterpret_cast<RubyRecord*>(l);
        // Terminates both arrays before they are read as strings, since a full record may carry no
        // zero.
        rec->main[kRubyRecordUnits - 1] = 0;
        rec->annotation[kRubyRecordUnits - 1] = 0;
        setText(d, kMainEdit, rec->main);
        setText(d, kAnnotationEdit, rec->annotation);
        CheckDlgButton(d, kAboveRadio + (rec->position == 1 ? 1 : 0), 1);
        // No style, then every style of the document, by its index.
        dlg::addItem(d, kStyleList, L20_LoadResString(L20_CurrentResModule(), kNoStyleText));
        const std::int32_t styles = Style_Count();
        for (std::int32_t i = 0; i < styles; ++i) {
            // A style without a name still gets a row, because the row number is later turned back
            // into the style index.
            const char* name = Style_Name(i);
            dlg::addItem(d, kStyleList, name ? name : "");
        }
        // Row 0 means no style, so style 2 selects row 3. A negative index, or one past the
        // document's styles, falls back to row 0.
        dlg::select(d, kStyleList, rec->style >= 0 && rec->style < styles ? rec->style + 1 : 0);
        // With the main text taken from a block, the annotation is what is
        // left to type.
        SetFocus(GetDlgItem(d, rec->main[0] ? kAnnotationEdit : kMainEdit));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        const HString main = editText(d, kMainEdit);
        const HString annotation = editText(d, kAnnotationEdit);
        // A ruby text needs a main text and an annotation over it: the
        // empty one is asked for.
        if (main.empty() || annotation.empty()) {
            // Returning without L20_EndDialog keeps the dialog open and the record unchanged. When
            // both texts are empty, the main text gets the focus first.
            MessageBeep(0);
            SetFocus(GetDlgItem(d, main.empty() ? kMainEdit : kAnnotationEdit));
            return 1;
        }
        store(rec->main, main);
        store(rec->annotation, annotation);
        rec->position = IsDlgButtonChecked(d, kAboveRadio + 1) == 1 ? 1 : 0;
        // Reverses the row shift: row 3 stores style 2, row 0 stores -1. A negative selection is
        // raised to 0 first, so it also stores -1.
        rec->style = std::max(dlg::selection(d, kStyleList), 0) - 1;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "dutmal_help", 0);
}

// ---- A field's properties ------------------------------------------------------------------

constexpr int kFieldTemplate = RES_DIALOG(639);
// These numbers overlap the ruby dialog's control ids; they are looked up within one dialog, so
// the two sets do not clash.
constexpr int kTextEdit = 1001, kSubTextEdit = 1002, kNameEdit = 1003;
constexpr int kTextLabel = 1011, kSubTextLabel = 1012;
constexpr int kFieldPropsCaption = RES_TEXT(5080);
constexpr int kTextLabelText = RES_TEXT(5081);
constexpr int kSourceLabelText = RES_TEXT(5082);
constexpr int kClickHerePropsCaption = RES_TEXT(5083);

struct FieldDialogState {
    FieldRecord* rec = nullptr;
    int action = 0;  // 0 a new click-here field, else the action editing one
};

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// Copies at most one unit less than the buffer holds, so the zeroed last unit ends the text even
// if the record's array has no terminator. The count must be at least 1, as 0 would wrap around in
// the subtraction.
void setFieldText(HWND d, int id, const HChar* text, std::size_t units) {
    HChar buf[kFieldRecordUnits] = {};
    std::copy_n(text, std::min(units, kFieldRecordUnits) - 1, buf);
    setText(d, id, buf);
}

void readFieldText(HWND d, int id, HChar* to) {
    HChar buf[kFieldRecordUnits] = {};
    SendDlgItemMessage(d, id, kEditGetHText, kFieldRecordUnits, reinterpret_cast<LPARAM>(buf));
    std::copy_n(buf, kFieldRecordUnits, to);
    to[kFieldRecordUnits - 1] = 0;
}

// The kind decides the labels and caption, while the same three edits serve every kind. Empty
// texts are accepted on IDOK.
LRESULT fieldProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static FieldDialogState* st = nullptr;
    if (m == WM_INITDIALOG) {
        st = reinterpret_cast<FieldDialogState*>(l);
        FieldRecord& r = *st->rec;
        // A click-here field shows a guide and a help; any other field the
        // text it shows and the source it comes from.
        if (r.kind != kFieldKindClickHere) {
            SetDlgItemText(d, kTextLabel, resText(kTextLabelText).c_str());
            SetDlgItemText(d, kSubTextLabel, resText(kSourceLabelText).c_str());
            SetWindowText(d, resText(kFieldPropsCaption).c_str());
        } else if (st->action != 0) {
            // With action 0 the caption from the template stays.
            SetWindowText(d, resText(kClickHerePropsCaption).c_str());
        }
        setFieldText(d, kTextEdit, r.text, kFieldRecordUnits);
        setFieldText(d, kSubTextEdit, r.subText, kFieldRecordUnits);
        setFieldText(d, kNameEdit, r.name, kFieldRecordUnits);
        SetFocus(GetDlgItem(d, kTextEdit));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        FieldRecord& r = *st->rec;
        readFieldText(d, kTextEdit, r.text);
        readFieldText(d, kSubTextEdit, r.subText);
        readFieldText(d, kNameEdit, r.name);
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "field_properties", 0);
}

// ---- The name of a field or cell --------------------------------------------------------------

constexpr int kNameTemplate = RES_DIALOG(712);

// Holds the caller's array and its full length, terminator included; the array must have that many
// units, as IDOK overwrites them all.
struct NameDialogState {
    HChar* name = nullptr;
    std::size_t units = 0;
};

LRESULT nameProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static NameDialogState* st = nullptr;
    if (m == WM_INITDIALOG) {
        st = reinterpret_cast<NameDialogState*>(l);
        // Needs a length of at least 1, which DlgFieldName_Run checks. With 40 units, the
        // terminator goes to index 39 and the edit is limited to 39 characters.
        st->name[st->units - 1] = 0;
        // The record's room: one character a unit, so no cut splits one.
        SendDlgItemMessage(d, kMainEdit, kEditLimitText, st->units - 1, 0);
        setText(d, kMainEdit, st->name);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        std::vector<HChar> buf(st->units, 0);
        SendDlgItemMessage(d, kMainEdit, kEditGetHText, st->units,
                           reinterpret_cast<LPARAM>(buf.data()));
        buf.back() = 0;
        std::copy(buf.begin(), buf.end(), st->name);
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "field_name", 0);
}

class FieldQuestions final : public FieldDialogs {
  public:
    int askRuby(RubyRecord* record) override { return DlgRuby_Run(record); }
    int askClickHere(FieldRecord* record) override { return DlgField_Run(record, 0); }
    int askFieldInfo(FieldRecord* record) override { return DlgFieldInfo_Run(record, 1); }
    // A click-here field and a value from the user information, the
    // summary or the date are changed on their page of the field
    // information sheet; a table formula in the formula dialog; every other
    // field in the field dialog.
    int askFieldProps(FieldRecord* record, int action) override {
        if (record->kind == kFieldKindClickHere ||
            (record->kind == kFieldKindValue && record->subKind >= 0 && record->subKind <= 2))
            return DlgFieldInfo_Run(record, 0);
        if (record->kind != kFieldKindFormula) return DlgField_Run(record, action);
        HString formula;
        // Stops at the first zero or at the array's end, so an unterminated source is still read
        // within bounds.
        for (std::size_t i = 0; i < kFieldRecordUnits && record->subText[i] != 0; ++i)
            formula += record->subText[i];
        // The formula dialog works on a copy, so any answer but 1 leaves the record alone. On 1
        // only the source text is replaced, cut to fit its terminator.
        if (DlgCalc_Run(&formula) != 1) return 0;
        const std::size_t n = std::min(formula.size(), kFieldRecordUnits - 1);
        std::copy_n(formula.begin(), n, record->subText);
        record->subText[n] = 0;
        return 1;
    }
    int askFieldName(HChar* name, std::size_t units) override {
        return DlgFieldName_Run(name, units);
    }
};

}  // namespace

int DlgRuby_Run(RubyRecord* record) {
    if (!record) return 0;
    return Dlg_RunModal(kRubyTemplate, nullptr, &rubyProc, record) == 1 ? 1 : 0;
}

int DlgField_Run(FieldRecord* record, int action) {
    if (!record) return 0;
    // The state can live on the stack because the modal run returns only after the dialog has
    // ended.
    FieldDialogState state{record, action};
    return Dlg_RunModal(kFieldTemplate, nullptr, &fieldProc, &state) == 1 ? 1 : 0;
}

int DlgFieldName_Run(HChar* name, std::size_t units) {
    if (!name || units == 0) return 0;
    NameDialogState state{name, units};
    return Dlg_RunModal(kNameTemplate, nullptr, &nameProc, &state) == 1 ? 1 : 0;
}

void Dlg_InstallFieldDialogs() {
    // Static, so the installed pointer stays valid after this function returns; a repeated call
    // installs the same object.
    static FieldQuestions questions;
    g_fieldDialogs.install(&questions);
}
