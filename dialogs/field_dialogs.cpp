#include "dialogs/field_dialogs.h"

#include <algorithm>

#include "commands/dialogs_link.h"
#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

constexpr int kRubyTemplate = RES_DIALOG(605);
constexpr int kMainEdit = 1001;
constexpr int kAnnotationEdit = 1002;
constexpr int kAboveRadio = 1003;  // 1004: below

void setText(HWND d, int id, const HChar* text) {
    SendDlgItemMessage(d, id, kEditSetHText, 0, reinterpret_cast<LPARAM>(text));
}

HString editText(HWND d, int id) {
    HChar buf[kRubyRecordUnits] = {};
    SendDlgItemMessage(d, id, kEditGetHText, kRubyRecordUnits, reinterpret_cast<LPARAM>(buf));
    return HString(buf);
}

void store(HChar* to, const HString& text) {
    const std::size_t n = std::min(text.size(), kRubyRecordUnits - 1);
    std::copy_n(text.begin(), n, to);
    std::fill(to + n, to + kRubyRecordUnits, HChar{0});
}

LRESULT rubyProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static RubyRecord* rec = nullptr;
    if (m == WM_INITDIALOG) {
        rec = reinterpret_cast<RubyRecord*>(l);
        rec->main[kRubyRecordUnits - 1] = 0;
        rec->annotation[kRubyRecordUnits - 1] = 0;
        setText(d, kMainEdit, rec->main);
        setText(d, kAnnotationEdit, rec->annotation);
        CheckDlgButton(d, kAboveRadio + (rec->position == 1 ? 1 : 0), 1);
        // With the main text taken from a block, the annotation is what is
        // left to type.
        SetFocus(GetDlgItem(d, rec->main[0] ? kAnnotationEdit : kMainEdit));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        const HString main = editText(d, kMainEdit);
        // A ruby text needs a main text to stand over.
        if (main.empty()) {
            SetFocus(GetDlgItem(d, kMainEdit));
            return 1;
        }
        store(rec->main, main);
        store(rec->annotation, editText(d, kAnnotationEdit));
        rec->position = IsDlgButtonChecked(d, kAboveRadio + 1) == 1 ? 1 : 0;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "dutmal_help", 0);
}

class FieldQuestions final : public FieldDialogs {
  public:
    int askRuby(RubyRecord* record) override { return DlgRuby_Run(record); }
};

}  // namespace

int DlgRuby_Run(RubyRecord* record) {
    if (!record) return 0;
    return Dlg_RunModal(kRubyTemplate, nullptr, &rubyProc, record) == 1 ? 1 : 0;
}

void Dlg_InstallFieldDialogs() {
    static FieldQuestions questions;
    g_fieldDialogs.install(&questions);
}
