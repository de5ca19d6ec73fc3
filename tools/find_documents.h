// Finding documents: the search over folders by text, summary or file
// name (action 247), the quick-find index's searches, build and refresh
// (action 365), and the result list kept between runs in FINDDOCW.LST.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/find_documents_dialogs.h"

inline constexpr std::uint32_t kErrIndexOpen = 0x200000ec;
inline constexpr std::uint32_t kErrIndexNothingFound = 0x200000ed;
inline constexpr std::uint32_t kErrNoDocumentHasText = 0x200000ee;
inline constexpr std::uint32_t kErrNoSummaryMatches = 0x200000ef;
inline constexpr std::uint32_t kErrNoNameMatches = 0x200000f0;

// A file larger than this is never opened by a search or the index.
inline constexpr std::uint64_t kFindDocMaxBytes = 32u << 20;

// The index and the result list, in the program's folder.
std::string QuickFind_IndexPath();
std::string QuickFind_ResultsPath();

// The kept result list into the record (its results array must hold
// capacity entries): 1 when read. A damaged file is deleted and the list
// starts empty.
int QuickFind_LoadResults(QuickFindQuery& query);
int QuickFind_SaveResults(const QuickFindQuery& query);

// Runs the record's search into its result list. 1 when it ran (with the
// pending "nothing found" error of its kind when nothing was); 0 when it
// failed or was cancelled.
int QuickFind_RunSearch(QuickFindQuery& query);
// Builds the index from the record's folder and scope; refreshes it from
// its own entries and the list of documents saved since. 1/0.
int QuickFind_BuildIndex(QuickFindQuery& query);
// What the user is told when an index was made of `documents` documents
// out of the `files` files looked at: how many went in, or why none did.
std::string QuickFind_IndexMadeText(std::int32_t documents, std::int32_t files);
int QuickFind_RefreshIndex(QuickFindQuery& query);

// The folders a scope starts from: the folder itself; the mount point
// that holds it (scope 2); every mount point of a real file system
// (scope 3), pseudo ones (proc, sys, tmpfs, container overlays...) left
// out.
std::vector<std::string> QuickFind_ScopeRoots(const QuickFindQuery& query);
// Whether a file name matches a pattern of '*' and '?' (letter case
// ignored; "name.*" also matches "name").
bool QuickFind_NameMatches(const std::string& name, const std::string& pattern);

// Actions 247 and 365.
void Tools_InstallFindDocuments();
