// The chain of linked documents a document starts: each names the next one
// in its information block. Before printing all of a chain (or showing it
// as slides) every link is checked, so that a missing, protected or foreign
// file, or a chain that comes back on itself, is reported before any output.
#pragma once

#include <string>

struct Document;

// What the walk found at the link it stopped at.
enum ChainStatus : int {
    kChainSound = 0,
    kChainNotFound = 1,
    kChainCannotOpen = 2,
    kChainProtected = 3,
    kChainNotDocument = 4,
    kChainLoops = 5,
};

// Walks the chain from the link `name` of the document at `currentPath`.
// 1 when every document of it is sound; else 0 with the status and, in
// *offender, the document that stopped it (for a loop the link as the
// document leading back writes it).
int Merge_IsDocFile(int* status, std::string* offender, const std::string& currentPath,
                    const std::string& name);
// The walk from `doc`'s link `name`; 1 when the chain can be used, else 0
// with the pending error that names the offending document. With `quiet`
// a chain that comes back on itself is accepted (its users stop there).
int Merge_CheckDocFileName(const Document& doc, const std::string& name, bool quiet);
// Asks in which folder the missing chained document lies, starting in
// *folder (the current folder when empty). 1 with the document's new path
// in *fullPath, 0 when cancelled.
int Merge_AskChainPath(const std::string& missing, std::string* fullPath, std::string* folder);
