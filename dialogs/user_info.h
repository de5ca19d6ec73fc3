// The user information: fourteen standard items (name, company, addresses,
// telephone numbers...) and ten items of the user's own, each a label and
// a value, kept as UTF-8 in "JWDW.INI": values in "User Information 97",
// labels in "User Information String 97". Fields of documents show them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/ui/window.h"

inline constexpr int kUserInfoStandardItems = 14;
inline constexpr int kUserInfoOwnItems = 10;
inline constexpr std::size_t kUserInfoLabelLimit = 26;   // characters
inline constexpr std::size_t kUserInfoValueLimit = 100;  // characters

// The standard items' keys, in index order.
inline constexpr std::array<std::string_view, kUserInfoStandardItems> kUserInfoKeys = {
    "User",          "Company",     "Position",        "Division",        "Fax",
    "Pager",         "BBSID",       "E-mail",          "Zipcode(home)",   "Phone(home)",
    "Address(home)", "Zipcode(office)", "Phone(office)", "Address(office)"};

// A standard item's value (index 0-13); empty for other indexes.
std::string UserInfo_Get(int index);
// Stores a standard item's value; answers 1, or 0 with the pending error.
int UserInfo_Set(int index, std::string_view value);

// Writes the default labels of all 24 items and empty values of the ten
// own items.
void DlgUserInfo_WriteDefaultLabels();
// The own items' dialog (646): answers 1 after OK, 0 after Cancel.
int DlgUserInfo_Run(HWND owner = nullptr);

// The options sheet's user-information page (632).
LRESULT DlgSysOptions_UserInfoPage(HWND d, UINT m, WPARAM w, LPARAM l);
