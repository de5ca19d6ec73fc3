// Fetching web pages and pictures: one download of an address into a local
// file with a modeless progress window (two status lines, a gauge and
// Cancel), the error messages, and the address operations the web-page
// commands share.
#pragma once

#include <string>

#include "platform/resources/res_ids.h"
#include "platform/ui/window.h"

// What the progress window shows.
struct InetProgress {
    std::string line1;  // the address or file being fetched
    std::string line2;  // the current status
    int range = 100;
    int position = 0;
};
// Parts of InetProgress an update changes.
enum InetProgressWhat : int { kProgLine1 = 1, kProgLine2 = 2, kProgRange = 4, kProgPosition = 8 };

// Fetches `url` into `localPath`. 1 when the whole body arrived, else 0
// with the pending error (kErrMessageText with the message); a cancel by
// the user says so.
int Inet_Download(const std::string& url, const std::string& localPath);

// The progress window: one at a time.
HWND Inet_CreateProgress(HWND owner, const InetProgress& record);
void Inet_UpdateProgress(const InetProgress& record, int what);
// Dispatches the waiting messages; answers whether Cancel was pressed.
bool Inet_PumpProgress();
void Inet_EnableCancel(bool on);
void Inet_DestroyProgress();
HWND Inet_ProgressWindow();

// Sets the pending error kErrMessageText with message text `textId`
// (`detail` replaces its "%s").
void Inet_SetMessage(int textId, const std::string& detail = {});

// Address operations.
// True when the first 15 characters hold no "://".
bool Inet_IsRelative(const std::string& url);
// `relative` resolved against `base`; empty when it cannot be.
std::string Inet_CombineUrl(const std::string& base, const std::string& relative);
// A text without a scheme gets "ftp://" when it begins with "ftp",
// "gopher://" for "gopher", else "http://".
std::string Inet_AddScheme(const std::string& text);
// Inet_AddScheme; a leading "file://" removed (the path stays absolute); a "/" added
// after a path without an extension that does not end in "/".
std::string Inet_NormalizeUrl(const std::string& url);
// The address without scheme, host and "#" fragment: what picture
// references are compared by.
std::string Inet_UrlPathKey(const std::string& url);
// The folder, name and extension of the address's path; false (message
// 9510 pending) for an unusable address.
bool Inet_CrackUrl(const std::string& url, std::string* folder, std::string* name, std::string* ext);

// Message texts.
inline constexpr int kInetMsgConvertFailed = RES_TEXT(9506);
inline constexpr int kInetMsgPicturesMissing = RES_TEXT(9508);
inline constexpr int kInetMsgNoAddress = RES_TEXT(9509);
inline constexpr int kInetMsgCancelled = RES_TEXT(9513);
inline constexpr int kInetMsgBrowserFailed = RES_TEXT(9507);
inline constexpr int kInetMsgBadAddress = RES_TEXT(9510);
inline constexpr int kInetMsgTimeout = RES_TEXT(9511);
inline constexpr int kInetMsgFailed = RES_TEXT(9512);
inline constexpr int kInetMsgNoConnection = RES_TEXT(9514);
inline constexpr int kInetMsgTooLarge = RES_TEXT(9515);
inline constexpr int kInetMsgConverting = RES_TEXT(9520);
