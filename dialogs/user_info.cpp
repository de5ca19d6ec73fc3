/*
 * Keeps the user's items in the program's INI file and runs the two windows that edit them, an
 * options page for the standard items and a dialog for the own ones. Both windows fill their edits
 * from the file when they open and write them back one by one when confirmed, so nothing is held
 * in memory between runs. A label and its value share one key in two sections. The page writes the
 * default labels, if none are there yet, before it reads any label, and its button opens the other
 * dialog.
 */
#include "dialogs/user_info.h"

#include <string>

#include "dialogs/dialog_conventions.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/resources/res_records.h"
#include "platform/ui/dialogs/dialog.h"

namespace {

constexpr std::string_view kValueSection = "User Information 97";
constexpr std::string_view kLabelSection = "User Information String 97";
constexpr int kOwnItemsTemplate = RES_DIALOG(646);
constexpr int kFirstStandardLabel = RES_TEXT(6080);
constexpr int kNumberedLabel = RES_TEXT(6094);
constexpr int kFirstOwnLabel = RES_TEXT(9775);
constexpr int kOwnLabelsNamed = 4;

// Own items dialog.
constexpr int kFirstLabelEdit = 1011;
constexpr int kFirstValueEdit = 1031;
// Options page.
constexpr int kFirstLabelStatic = 3001;
constexpr int kFirstStandardEdit = 3021;
constexpr int kOwnItemsButton = 3041;

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}
// Own items count from 0, so the first key is "UserKey0". Labels and values are both found by this
// key; another form of it would lose what is already saved.
std::string ownKey(int i) {
    return "UserKey" + std::to_string(i);
}
// The first four own items have texts of their own; the later ones share one text followed by a
// number that starts at 1. Item 3 takes the fourth named text, item 4 the shared text with 1, item
// 9 the shared text with 6.
std::string defaultOwnLabel(int i) {
    if (i < kOwnLabelsNamed) return text(kFirstOwnLabel + i);
    return text(kNumberedLabel) + std::to_string(i - kOwnLabelsNamed + 1);
}
void setEdit(HWND d, int id, const std::string& value, std::size_t limit) {
    SendDlgItemMessage(d, id, kEditLimitText, static_cast<WPARAM>(limit), 0);
    SetDlgItemText(d, id, value.c_str());
}

// A saved label as the page shows it: its ampersands as themselves, and the
// access key of the template's label for its place (`placed`) on its first
// letter of that key, or after it in brackets as the Korean labels write it.
std::string labelWithKey(const std::string& saved, const std::string& placed) {
    std::string label;
    for (char c : saved) {
        // A single ampersand would mark an access key, so each saved one is doubled: "R&D" becomes
        // "R&&D".
        if (c == '&') label += '&';
        label += c;
    }
    const char32_t key = Res_AccessKey(placed);
    if (key == 0) return label + ":";
    if (key >= 0x80) return placed;  // no letter of ours to mark
    // Folds ASCII letters only and passes the bytes of other UTF-8 characters through. Only the
    // label's side is folded, so a letter is found only if the key itself is in upper case.
    const auto upper = [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    // With the key K, "Nickname" becomes "Nic&kname:". With the key N, "Team" has no such letter
    // and becomes "Team(&N):" below.
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            ++i;  // a doubled one, shown as itself
            continue;
        }
        if (upper(label[i]) == static_cast<char>(key)) return label.insert(i, 1, '&') + ":";
    }
    return label + "(&" + static_cast<char>(key) + "):";
}

// A standard item's default label in either interface language: the page's
// own label (in the language of the moment, with its key) says the same.
bool isDefaultLabel(int i, const std::string& label) {
    // Without a module there is nothing to compare with, and the label counts as the user's own.
    const ResModule* module = L20_CurrentResModule();
    if (!module) return false;
    for (const ResLanguage language : {ResLanguage::Korean, ResLanguage::English}) {
        const auto& texts = module->bundle()[language].texts;
        const auto found = texts.find(kFirstStandardLabel + i);
        if (found != texts.end() && found->second == label) return true;
    }
    return false;
}

// Looks at the keys only, not at the texts under them. One label key is enough to keep the
// defaults from being written again, which would also empty the values of the own items.
bool hasLabels() {
    for (const std::string& key : L20_GetIniKeys(kLabelSection, kDlgConfigFile))
        if (key != "FirstStart") return true;
    return false;
}

LRESULT ownItemsProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        for (int i = 0; i < kUserInfoOwnItems; ++i) {
            const std::string key = ownKey(i);
            setEdit(d, kFirstLabelEdit + i, L20_GetIniString(kLabelSection, key, "", kDlgConfigFile),
                    kUserInfoLabelLimit);
            setEdit(d, kFirstValueEdit + i, L20_GetIniString(kValueSection, key, "", kDlgConfigFile),
                    kUserInfoValueLimit);
        }
        // The focus is set by hand, and 0 is answered so that it stays there, as Win32 dialogs
        // have it.
        SetFocus(GetDlgItem(d, kFirstLabelEdit));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        // Writing stops at the first failure, and the items before it stay written. The dialog
        // closes either way with `ok` as its answer, so DlgUserInfo_Run gives 0 for a failed write
        // too.
        int ok = 1;
        for (int i = 0; i < kUserInfoOwnItems && ok; ++i) {
            const std::string key = ownKey(i);
            ok = L20_WriteIniString(kLabelSection, key.c_str(),
                                    Dlg_ItemText(d, kFirstLabelEdit + i).c_str(), kDlgConfigFile) &&
                 L20_WriteIniString(kValueSection, key.c_str(),
                                    Dlg_ItemText(d, kFirstValueEdit + i).c_str(), kDlgConfigFile);
        }
        L20_EndDialog(d, ok);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "USER_INFO_HELP", 0);
}

}  // namespace

std::string UserInfo_Get(int index) {
    if (index < 0 || index >= kUserInfoStandardItems) return {};
    return L20_GetIniString(kValueSection, kUserInfoKeys[static_cast<std::size_t>(index)], "",
                            kDlgConfigFile);
}

int UserInfo_Set(int index, std::string_view value) {
    if (index < 0 || index >= kUserInfoStandardItems) return 0;
    // A string_view need not end in a zero byte, so key and value are copied into strings before
    // c_str is taken.
    const std::string key(kUserInfoKeys[static_cast<std::size_t>(index)]);
    return L20_WriteIniString(kValueSection, key.c_str(), std::string(value).c_str(),
                              kDlgConfigFile);
}

// Replaces whatever labels are saved and empties the own items' values, so it is meant for a file
// without labels, as the options page checks first. The values of the standard items are left
// alone.
void DlgUserInfo_WriteDefaultLabels() {
    for (int i = 0; i < kUserInfoStandardItems; ++i) {
        const std::string key(kUserInfoKeys[static_cast<std::size_t>(i)]);
        L20_WriteIniString(kLabelSection, key.c_str(), text(kFirstStandardLabel + i).c_str(),
                           kDlgConfigFile);
    }
    for (int i = 0; i < kUserInfoOwnItems; ++i) {
        const std::string key = ownKey(i);
        L20_WriteIniString(kLabelSection, key.c_str(), defaultOwnLabel(i).c_str(), kDlgConfigFile);
        L20_WriteIniString(kValueSection, key.c_str(), "", kDlgConfigFile);
    }
}

int DlgUserInfo_Run(HWND owner) {
    return Dlg_RunModal(kOwnItemsTemplate, owner, &ownItemsProc, nullptr) == 1 ? 1 : 0;
}

LRESULT DlgSysOptions_UserInfoPage(HWND d, UINT m, WPARAM w, LPARAM) {
    switch (m) {
        case WM_INITDIALOG:
            // A first start finds no labels: fields and dialogs need them.
            // (The start-up notice's own key does not count.)
            if (!hasLabels()) DlgUserInfo_WriteDefaultLabels();
            for (int i = 0; i < kUserInfoStandardItems; ++i) {
                const std::string label = L20_GetIniString(
                    kLabelSection, kUserInfoKeys[static_cast<std::size_t>(i)], "", kDlgConfigFile);
                // A default label leaves the template's own in place, so that it follows the
                // interface language. Only a label that differs from both languages' defaults is
                // put over it, with the access key read from the template's text before that is
                // replaced.
                if (!label.empty() && !isDefaultLabel(i, label))
                    SetDlgItemText(
                        d, kFirstLabelStatic + i,
                        labelWithKey(label, Dlg_ItemText(d, kFirstLabelStatic + i)).c_str());
                setEdit(d, kFirstStandardEdit + i, UserInfo_Get(i), kUserInfoValueLimit);
            }
            SetFocus(GetDlgItem(d, kFirstStandardEdit));
            return 0;
        case WM_COMMAND:
            if (LOWORD(w) != kOwnItemsButton) return 0;
            // The answer is not needed, as the page shows none of the own items.
            DlgUserInfo_Run(d);
            return 1;
        case kTabPageApply: {
            // The first failed write ends the loop and makes the answer 0; the values before it
            // stay written.
            int ok = 1;
            for (int i = 0; i < kUserInfoStandardItems && ok; ++i)
                ok = UserInfo_Set(i, Dlg_ItemText(d, kFirstStandardEdit + i));
            return ok;
        }
        default:
            return 0;
    }
}
