// Browser bookmarks: a Netscape-format bookmark file (the program's own
// list, else the one a browser exported or keeps in its profile) and a
// Favorites folder of "*.url" shortcuts, walked with callbacks per folder,
// link and folder end; the flat list the internet bar's pop-up shows; and
// action 577, a document listing them all as hyperlink boxes.
#pragma once

#include <functional>
#include <string>
#include <vector>

inline constexpr int kActBrowserBookmarkList = 577;

// A walk's callbacks; an answer 0 ends the walk. `first` is true for the
// first entry after a folder opened. Names and addresses are UTF-8.
struct BookmarkWalker {
    std::function<int(const std::string& name, bool first)> folder;
    std::function<int(const std::string& address, const std::string& name, bool first)> link;
    std::function<int()> folderEnd;
};

// The Netscape-format bookmark file in use: the program's own
// ("bookmark.htm" in its folder), else a browser's ("bookmarks.html" of a
// Firefox profile); empty when there is none.
std::string Inet_FindNetscapeFile();
// Walks a bookmark file; 1 when a file was found and parsed.
int Inet_EnumNetscapeBookmarks(const BookmarkWalker& walker);
// Parses bookmark-file bytes (for a file found elsewhere).
int Inet_ParseBookmarkFile(const std::string& bytes, const BookmarkWalker& walker);
// The Favorites folder ("Favorites" in the program's folder); empty when
// missing.
std::string Inet_FavoritesFolder();
// Walks the Favorites folder: subfolders first, then its "*.url" files; 0
// when the folder is missing.
int Inet_EnumFavorites(const BookmarkWalker& walker);

// One entry of the flat list: a folder opening, a link or a folder's end,
// with its depth (0 at the top).
struct BookmarkEntry {
    enum class Kind { kFolder, kLink, kFolderEnd };
    Kind kind = Kind::kLink;
    std::string name;
    std::string address;  // links only
    int depth = 0;
};
// Every bookmark in order: the bookmark file's, then the Favorites'.
std::vector<BookmarkEntry> Inet_BookmarkList();

// The bookmark list document's markup text (names and addresses escaped by
// the markup writer's rules); empty when neither source has anything.
std::string Inet_BookmarksMarkup();
void Inet_InstallBookmarkActions();

// The bookmark chooser: the bookmark file's and the Favorites' folders and
// links in a tree under two roots. 1 with the address of the link chosen
// (OK, or a double click on a link; empty when a folder was selected), 0
// on Cancel.
int Inet_RunBookmarkDialog(std::string* address);
