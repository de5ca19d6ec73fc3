// What the open dispatcher asks of the writing tools (tools/): whether a
// file is a data table of the mail merge.
#pragma once

#include <string>

#include "platform/wiring.h"

// The mail merge's data files (tools/), which open as tables.
class MergeDataFiles {
  public:
    virtual ~MergeDataFiles() = default;
    // Whether the file is a data table the merge reads; the default knows none.
    virtual bool isDataFile(const std::string& /*path*/) { return false; }
};
extern Wire<MergeDataFiles> g_mergeDataFiles;
