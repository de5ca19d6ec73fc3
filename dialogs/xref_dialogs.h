// The cross-reference dialogs: naming a target, and choosing the target of
// a reference among this document's and those of the documents linked
// after it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/mark_dialogs_link.h"
#include "model/marks/xrefs.h"

// The targets of the current document (file empty) or of a linked file;
// false when that file cannot be read.
using XrefTargetSource = std::function<bool(const std::string& file, std::vector<XrefTarget>* out)>;

// 1 on OK (the name at most 36 bytes), 0 on Cancel.
int DlgXrefTarget_Run(XrefDialogRec* rec, const XrefTargetSource& targets);
// `linked`: the documents linked after the current one.
int DlgCrossRefGen_Run(XrefDialogRec* rec, const std::vector<std::string>& linked,
                       const XrefTargetSource& targets);
