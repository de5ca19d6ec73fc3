// The parameter record the dispatcher hands a file action.
#pragma once

#include "commands/dispatcher.h"
#include "model/document.h"

enum class NeedsDocument { kNo, kYes };

// The action's record, or null after answering 0 when there is none (or,
// when it needs one, no current document: that records its pending error).
template <class Record>
Record* FileAction_Record(NeedsDocument needs = NeedsDocument::kNo) {
    auto* record = static_cast<Record*>(Cmd_GetParam());
    if (!record || (needs == NeedsDocument::kYes && !Doc_RequireCurrent())) {
        Cmd_SetResult(0);
        return nullptr;
    }
    return record;
}
