#include "dialogs/xref_dialogs.h"

#include <algorithm>

#include "dialogs/dialog_conventions.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

constexpr int kTargetTemplate = RES_DIALOG(565);
constexpr int kReferenceTemplate = RES_DIALOG(566);

constexpr int kNameEdit = 1004;
constexpr int kDocList = 1005;
constexpr int kTargetList = 1007;
constexpr int kKindList = 1008;

constexpr int kFirstKindText = RES_TEXT(5070);
constexpr int kThisDocument = RES_TEXT(5721);
constexpr int kNameMissing = RES_TEXT(5727);
constexpr int kBoxCaption = RES_TEXT(5728);
constexpr int kOkButton = RES_TEXT(5943);
constexpr std::size_t kDocShown = 30;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

void askForName(HWND d) {
    const int buttons[] = {kOkButton};
    const MessageBoxRequest request = Dlg_BoxRequest(buttons);
    L20_MessageBox(d, resText(kNameMissing).c_str(), resText(kBoxCaption).c_str(), MB_ICONQUESTION,
                   &request);
}

std::string itemText(HWND d, int id, int index) {
    char buf[128] = {};
    CtlTextOut out{buf, sizeof buf};
    SendDlgItemMessage(d, id, kListGetText, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&out));
    return buf;
}

int selection(HWND d, int id) {
    return static_cast<int>(SendDlgItemMessage(d, id, kListGetSel, 0, 0));
}

// Cuts UTF-8 text to at most `max` bytes of whole characters.
std::string cutText(std::string text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
    return text;
}

// ---- Naming a target ------------------------------------------------------------------

struct TargetState {
    XrefDialogRec* rec = nullptr;
    const XrefTargetSource* targets = nullptr;
};
TargetState g_target;

void initTarget(HWND d) {
    std::vector<XrefTarget> listed;
    if ((*g_target.targets)({}, &listed))
        for (const XrefTarget& t : listed)
            SendDlgItemMessage(d, kDocList, kListAddText, 0,
                               reinterpret_cast<LPARAM>(t.name.c_str()));
    SendDlgItemMessage(d, kNameEdit, kEditLimitText, kXrefNameMax, 0);
    SetDlgItemText(d, kNameEdit, cutText(g_target.rec->name, kXrefNameMax).c_str());
    SendDlgItemMessage(d, kNameEdit, kEditSetSel, 0, -1);
    SendDlgItemMessage(d, kDocList, kListSelectText, 0,
                       reinterpret_cast<LPARAM>(g_target.rec->name.c_str()));
    SetFocus(GetDlgItem(d, kNameEdit));
}

std::string editText(HWND d, int id) {
    char buf[160] = {};
    GetWindowText(GetDlgItem(d, id), buf, sizeof buf);
    return cutText(buf, kXrefNameMax);
}

LRESULT targetProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        (void)l;
        initTarget(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kDocList && HIWORD(w) == LBN_SELCHANGE) {
        const int row = selection(d, kDocList);
        if (row >= 0) SetDlgItemText(d, kNameEdit, itemText(d, kDocList, row).c_str());
        return 1;
    }
    if (id == IDOK) {
        const std::string name = editText(d, kNameEdit);
        if (name.empty()) {
            askForName(d);
            SetFocus(GetDlgItem(d, kNameEdit));
            return 1;
        }
        g_target.rec->name = name;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "obj_generate", 0);
}

// ---- Choosing a reference's target ----------------------------------------------------

struct ReferenceState {
    XrefDialogRec* rec = nullptr;
    const std::vector<std::string>* linked = nullptr;
    const XrefTargetSource* targets = nullptr;
    std::vector<XrefTarget> listed;  // the targets list 1007 shows
};
ReferenceState g_ref;

void showKind(HWND d, int what) {
    SendDlgItemMessage(d, kKindList, kListSetSel, static_cast<WPARAM>(std::clamp(what, 0, 6)), 0);
}

// Lists the targets of the document on row `row` of the documents' list
// (the last row is the current document); a file that cannot be read
// leaves the list as it was.
void listTargets(HWND d, int row) {
    const bool current = row < 0 || row >= static_cast<int>(g_ref.linked->size());
    std::vector<XrefTarget> targets;
    if (!(*g_ref.targets)(current ? std::string() : (*g_ref.linked)[row], &targets)) return;
    g_ref.listed = std::move(targets);
    SendDlgItemMessage(d, kTargetList, kListReset, 0, 0);
    for (const XrefTarget& t : g_ref.listed)
        SendDlgItemMessage(d, kTargetList, kListAddText, 0,
                           reinterpret_cast<LPARAM>(t.name.c_str()));
    if (!g_ref.listed.empty()) {
        SendDlgItemMessage(d, kTargetList, kListSetSel, 0, 0);
        showKind(d, g_ref.listed.front().what);
    }
}

void initReference(HWND d) {
    for (int i = 0; i < kXrefWhatCount; ++i) {
        const std::string kind = resText(kFirstKindText + i);
        SendDlgItemMessage(d, kKindList, kListAddText, 0, reinterpret_cast<LPARAM>(kind.c_str()));
    }
    for (const std::string& doc : *g_ref.linked) {
        const std::string shown = cutText(doc, kDocShown);
        SendDlgItemMessage(d, kDocList, kListAddText, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    const std::string self = resText(kThisDocument);
    SendDlgItemMessage(d, kDocList, kListAddText, 0, reinterpret_cast<LPARAM>(self.c_str()));
    SendDlgItemMessage(d, kDocList, kListSetSel, g_ref.linked->size(), 0);
    listTargets(d, -1);
    if (!g_ref.rec->name.empty()) {
        // Editing: the reference's target stays chosen, its kind shown.
        SendDlgItemMessage(d, kTargetList, kListSelectText, 0,
                           reinterpret_cast<LPARAM>(g_ref.rec->name.c_str()));
        showKind(d, g_ref.rec->what);
        SetFocus(GetDlgItem(d, kKindList));
        return;
    }
    SetFocus(GetDlgItem(d, kTargetList));
}

void commitReference(HWND d) {
    const int row = selection(d, kTargetList);
    const std::string name = row >= 0 ? itemText(d, kTargetList, row) : std::string();
    if (name.empty()) {
        askForName(d);
        return;
    }
    g_ref.rec->name = cutText(name, kXrefNameMax);
    g_ref.rec->what = static_cast<std::int16_t>(std::max(0, selection(d, kKindList)));
    L20_EndDialog(d, 1);
}

LRESULT referenceProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        (void)l;
        initReference(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
        case kDocList:
            if (code == LBN_SELCHANGE) listTargets(d, selection(d, kDocList));
            return 1;
        case kTargetList:
            if (code == LBN_SELCHANGE) {
                const int row = selection(d, kTargetList);
                if (row >= 0 && row < static_cast<int>(g_ref.listed.size()))
                    showKind(d, g_ref.listed[row].what);
            } else if (code == LBN_DBLCLK) {
                commitReference(d);
            }
            return 1;
        case IDOK:
            commitReference(d);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "cr_generate", 0);
    }
}

}  // namespace

int DlgXrefTarget_Run(XrefDialogRec* rec, const XrefTargetSource& targets) {
    if (!rec || !targets) return 0;
    const TargetState kept = g_target;
    g_target = TargetState{rec, &targets};
    const int answer = Dlg_RunModal(kTargetTemplate, nullptr, targetProc, rec);
    g_target = kept;
    return answer == 1 ? 1 : 0;
}

int DlgCrossRefGen_Run(XrefDialogRec* rec, const std::vector<std::string>& linked,
                       const XrefTargetSource& targets) {
    if (!rec || !targets) return 0;
    ReferenceState kept = g_ref;
    g_ref = ReferenceState{rec, &linked, &targets, {}};
    const int answer = Dlg_RunModal(kReferenceTemplate, nullptr, referenceProc, rec);
    g_ref = std::move(kept);
    return answer == 1 ? 1 : 0;
}
