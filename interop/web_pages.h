// Opening web pages: the open-address dialog with its history, a page
// opened as a new document (its pictures fetched, its address kept as the
// document's base address), or shown in the web browser; and the internet
// menu's small commands.
#pragma once

#include <cstdint>
#include <string>

struct DocInfo;
struct Document;

inline constexpr int kActInternetOpen = 415;
inline constexpr int kActBrowserBookmarkOpen = 416;
inline constexpr int kActViewInBrowser = 417;
inline constexpr int kActBrowserRun = 478;
inline constexpr int kActInsertPictureInline = 540;
inline constexpr int kActInsertPictureParagraph = 541;
inline constexpr int kActCharSizeStepUp = 543;
inline constexpr int kActCharSizeStepDown = 544;
inline constexpr int kActInternetOpenUrl = 576;

// Modes of a request.
enum UrlMode : std::int32_t {
    kUrlAsDocument = 1,
    kUrlInBrowserResolved = 2,  // a relative address against the base address
    kUrlInBrowserAsGiven = 3,
};

// Action 415's record (272 bytes).
struct UrlRequest {
    char url[260];
    std::int32_t loadPictures;
    std::int32_t absoluteLinks;
    std::int32_t mode;
};
static_assert(sizeof(UrlRequest) == 272);

void Inet_InstallActions();

// Opens the page as a new document, a relative address resolved against
// the base address of the document `from` (null: none); the new document
// keeps the page's address as its own. 1, or 0 with the pending error.
int Inet_OpenUrl(const DocInfo* from, const UrlRequest& request);
// Shows the address in the web browser as it stands.
int Inet_OpenInBrowser(const std::string& address);
// A document's base address ("$BASEURL=..." in its summary's comment);
// empty when it has none.
std::string Inet_GetBaseUrl(const DocInfo& info);
// A link's address as the browser gets it: a relative one combined with
// the base address of the document `info` (null: none) when it has one.
std::string Inet_LinkAddress(const DocInfo* info, const std::string& address);
void Inet_SetBaseUrl(DocInfo& info, const std::string& url);
// Saves `doc` as a web page in the temporary folder and shows it in the
// browser.
int Inet_ViewAsHtml(Document& doc);
// The open-address dialog on `request`: 1 OK, 2 Cancel.
int Inet_RunOpenUrlDialog(UrlRequest* request);
