// The open dialog's preview cache: pictures and texts made from documents,
// kept in a folder of their own with an index file, so that a document is
// rendered once. An entry is keyed by the document's path and the kind of
// preview, and remembers the document's size and modification time, so
// that a document changed since is rendered again rather than shown as it
// was.
#pragma once

#include <string>

enum class PreviewKind { kPicture = 0, kText = 1 };

inline constexpr const char* kPreviewCacheHeading =
    "### Preview Cache Information File for JWD/WIN v1.0";
inline constexpr const char* kPreviewCacheIndex = "jwdrv.inf";
inline constexpr int kPreviewCacheEntries = 60;

// The cache's folder: "Cache/" under the temporary folder on a shared
// installation, else under the program's own folder.
std::string Dlg20_PreviewCacheFolder();

// Opens the cache (creating its folder and reading its index) once per
// run; later calls answer the same handle. -1 with a pending error when the
// folder cannot be made. An index whose heading differs is started anew.
// At most `maxEntries` entries are kept: the oldest go first.
int Dlg20_PreviewCacheOpen(const std::string& heading, const std::string& indexName,
                           int maxEntries);
// 1 with the cached file of (document, kind) when there is one made from
// the document as it is now.
int Dlg20_PreviewCacheFind(int handle, const std::string& document, PreviewKind kind,
                           std::string* file);
// Moves `file` into the cache as the preview of (document, kind), in place
// of an older one; 1 with the cached file's name, 0 (the file left where it
// was) when it cannot be kept.
int Dlg20_PreviewCacheAdd(int handle, const std::string& document, PreviewKind kind,
                          const std::string& file, std::string* cached);
// Forgets the open cache (its files stay); the next open reads the index.
void Dlg20_PreviewCacheClose();
