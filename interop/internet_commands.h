// The internet menu's and bar's smaller commands: opening the address the
// bookmarks offer as a document (416), the twenty web-page styles (542)
// and the information links (562-571).
#pragma once

#include <functional>
#include <string>

#include "files/html/web_styles.h"

inline constexpr int kActApplyHtmlStyle = 542;
inline constexpr int kActInternetInfoFirst = 562;
inline constexpr int kInternetInfoLinks = 10;
inline constexpr int kHtmlStyleCount = kWebStyleCount;

// The address a bookmark choice leaves for action 416 to open; taking it
// clears it.
void Inet_OfferAddress(const std::string& address);
std::string Inet_TakeOfferedAddress();
// What action 416 asks when no address is offered: the bookmark chooser,
// by default. Tests install their own.
using BookmarkChooser = std::function<int(std::string* address)>;
void Inet_SetBookmarkChooser(BookmarkChooser chooser);

// Information link `n` (0-9): the address in "JWDW.INI" section
// "InternetInfo", key "Link<n>"; empty when none is set. Opening one
// without an address sets message 9509.
std::string Inet_InfoLinkAddress(int n);
int Inet_OpenInfoLink(int n);

void Inet_InstallCommandActions();
