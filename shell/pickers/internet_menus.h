// The internet bar's two menu buttons: the user's web bookmarks and the
// twenty built-in web styles. Each opens as a pop-up menu under its button
// (an invisible window of ours tracks it); the choice goes to the bar as a
// PickerNotify (-715), the bookmark's text kept for the bar to read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "interop/bookmarks.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/window.h"

// Where the bookmark menu takes the bookmarks from (without a list of its
// own: the user's bookmark file and Favorites, Inet_BookmarkList), and the
// chooser its "more" item runs (answering the address chosen; without
// one the bookmark chooser dialog, Inet_RunBookmarkDialog). Tests install
// their own.
struct BookmarkSource {
    std::function<std::vector<BookmarkEntry>()> list;
    std::function<bool(std::string* address)> choose;
};
void Toolbar_SetBookmarkSource(BookmarkSource source);
const BookmarkSource& Toolbar_BookmarkSource();

// The text the bookmark menu's "more" item notifies.
inline constexpr const char* kMoreBookmarks = "__MORE_BOOKMARK__";
inline constexpr int kFirstBookmarkItem = 2;
// Fills `menu` with the bookmarks (a folder opens a submenu until its
// end): links get ids from 2 (their addresses in `addresses`, in id
// order). The menu's own
// items stop once their height would reach `limit` pixels; then a "more"
// item (id: the link count + 3) ends it. Answers the number of links.
int Toolbar_FillBookmarkMenu(HMENU menu, const std::vector<BookmarkEntry>& entries, int limit,
                             std::vector<std::string>* addresses);
// A menu item's text: cut to 31 bytes (a whole character) with "..." when
// longer than 32.
std::string Toolbar_BookmarkItemText(const std::string& name);

// The pop-ups, opened at (x, y) of the screen for `commandId`, the choice
// going to `owner` and `parent` told when they close. Null when the
// window cannot be made.
HWND Picker_CreateBookmarkMenu(HWND parent, HWND owner, int x, int y, int commandId);
HWND Picker_CreateHtmlStyleMenu(HWND parent, HWND owner, int x, int y, int commandId);
// The bookmark last chosen: its address, or kMoreBookmarks.
const std::string& Picker_BookmarkText();
