// Finding documents on disk: the query record of Find documents (action
// 247) and Quick find (action 365), their four dialogs, and the modeless
// progress window the search keeps up to date. The search itself is
// tools/find_documents.
#pragma once

#include <cstdint>

#include "model/utilities.h"
#include "platform/hstring.h"
#include "platform/ui/window.h"

inline constexpr int kFindQueryUnits = 50;
inline constexpr int kFindPathBytes = 260;
inline constexpr int kFindResultCapacity = 200;

// Kinds of search.
enum FindDocKind : std::uint32_t {
    kFindDocText = 0,       // text inside the documents
    kFindDocIndexWord = 1,  // a whole word of the index
    kFindDocIndexPart = 2,  // part of a word of the index
    kFindDocSummary = 3,    // the documents' summaries
    kFindDocName = 4,       // file names
};

// Scopes: the folder, with its subfolders, its whole file system, every
// file system of the machine.
enum FindDocScope : std::uint32_t {
    kFindScopeFolder = 0,
    kFindScopeTree = 1,
    kFindScopeDrive = 2,
    kFindScopeAll = 3,
};

// The parameter record of actions 247 and 365.
struct QuickFindQuery {
    HChar query[kFindQueryUnits] = {};  // text, word or file-name pattern
    std::uint32_t kind = kFindDocText;
    std::uint32_t scope = kFindScopeFolder;
    char folder[kFindPathBytes] = {};  // ends with '/'
    std::uint32_t allFiles = 0;        // every file instead of the document patterns
    std::uint32_t wholeWord = 0;
    std::uint32_t dateFilter = 0;
    std::int32_t from = 0;  // DOS dates
    std::int32_t to = 0;
    std::uint32_t indexMode = 0;  // the walk feeds the index
    std::int32_t capacity = kFindResultCapacity;
    std::int32_t count = 0;   // results (while indexing: files processed)
    std::int32_t chosen = 0;  // the result the user picked
    NamedEntry* results = nullptr;  // capacity entries: path, description, date
    char indexPath[kFindPathBytes] = {};
};

// What the progress window shows, filled by the search.
enum FindProgressMode : int {
    kProgressIndexSearch = 0,
    kProgressFolderSearch = 1,  // with a counting pass
    kProgressNameSearch = 2,
    kProgressIndexBuild = 3,    // with a counting pass
    kProgressIndexRefresh = 4,
};
struct FindDocProgress {
    int mode = kProgressIndexSearch;
    HChar query[kFindQueryUnits] = {};
    int found = 0;
    char path[kFindPathBytes] = {};
    int total = 0;
    int current = 0;
    int paragraphs = 0;
    int phase = 0;  // 0 starting, 1 looking at a file, 2 comparing, 3 indexing, 4 removing
};
extern FindDocProgress g_findDocProgress;

// The dialogs. Each edits a copy of the record and gives it back only when
// it ends with work to do.
int DlgFindDoc_Run(QuickFindQuery* query);             // 1 search, 2 cancel
int DlgFindWord_Run(QuickFindQuery* query);            // 1 open, 2 cancel, 50 search again
int DlgQuickFindDoc_Run(QuickFindQuery* query);        // 1 open, 2, 50 search, 53 index
int DlgQuickFindDocument_Run(QuickFindQuery* query);   // 1 new index, 54 update, 2 back

// The progress window: one at a time, from Create to Destroy. Without a
// window (no display, or before Create) the calls do nothing and the
// search is never cancelled.
void DlgFindDocProgress_Create(FindDocProgress* progress);
void DlgFindDocProgress_Update(FindDocProgress* progress);
void DlgFindDocProgress_Finish();
// Lets the window handle what waits; answers the cancel flag.
bool DlgFindDocProgress_PumpMessages();
void DlgFindDocProgress_Destroy();
// The window while it is up, else null.
HWND DlgFindDocProgress_Window();
