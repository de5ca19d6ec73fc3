// The cross-reference dialogs: naming a target, and choosing the target of
// a reference among this document's and those of the documents linked
// after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/mark_dialogs_link.h"
#include "model/marks/xrefs.h"
#include "platform/ui/window.h"

// The targets of the current document (file empty) or of a linked file;
// false when that file cannot be read.
using XrefTargetSource = std::function<bool(const std::string& file, std::vector<XrefTarget>* out)>;

// What the reference dialog's link button needs: a document file asked
// for, the current document's path and the one linked after it, making a
// file the linked one, and the documents linked after the current one.
struct XrefLinker {
    std::function<bool(HWND owner, std::string* path)> askFile;
    std::function<std::string()> currentPath;
    std::function<std::string()> linkedPath;
    std::function<void(const std::string& path)> link;
    std::function<std::vector<std::string>()> linkedDocuments;
};

// 1 on OK (the name at most 36 bytes), 0 on Cancel.
int DlgXrefTarget_Run(XrefDialogRec* rec, const XrefTargetSource& targets);
// `linked`: the documents linked after the current one. Without a linker
// the link button does nothing.
int DlgCrossRefGen_Run(XrefDialogRec* rec, const std::vector<std::string>& linked,
                       const XrefTargetSource& targets, const XrefLinker* linker = nullptr);

// The progress window of a generation, one at a time: made (owned by the
// active document window), shown a record, destroyed.
struct XrefProgressRecord {
    std::string pass;       // what the pass is
    std::int32_t doc = 0;   // the document's number in the chain, from 1
    std::int32_t docs = 0;  // the documents of the chain, 0 while unknown
    std::string path;       // the document's path
};
enum class XrefProgressOp { kCreate = 0, kDestroy = 1, kShow = 2 };
HWND DlgGenProgress_Control(XrefProgressOp op, const XrefProgressRecord* rec);
// Handles every waiting message (the progress window's keys first);
// answers whether the user cancelled.
bool DlgGenProgress_PumpMessages();
// The pass text: the first pass, then the passes that check again.
std::string DlgGenProgress_PassText(int pass);
