#include "objects/drawing/box_insert.h"

#include "commands/dispatcher.h"
#include "model/action_phase.h"
#include "model/subtext.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/drawing/picture_actions.h"
#include "objects/tables/table_dialog_link.h"

namespace {

constexpr int kActInsertTable = 260;

// The action that makes each kind at the caret; -1 for none.
int actionOf(int kind) {
    switch (kind) {
        case kToolTable:
            return kActInsertTable;
        case kToolTextBox:
            return 261;
        case kToolButton:
            return 262;
        case kToolPicture:
            return kActInsertPicture;
        case kToolLine:
            return 265;
        default:
            return -1;
    }
}

// 1 when the action ran and did not answer cancelled (2) or failure (0).
int run(int action, int flags, void* record) {
    if (!Cmd_Execute(action, flags, record, 0)) return 0;
    return Cmd_GetLastResult() == 1 ? 1 : 0;
}

// A table or picture asks its settings first; the frame then drawn
// receives them. Without a frame tool the object is made at the caret
// with those settings, so that what the user chose is not lost.
template <class Record>
int askThenFrame(int action, std::int32_t toolType) {
    Record record{};
    if (!run(action, kPhaseDefaults | kPhaseDialog, &record)) return 0;
    if (DrawObj_SelectTool(1, toolType, &record, sizeof record)) return 1;
    return run(action, kPhasePerform, &record);
}

}  // namespace

int Box_InsertByTool(int kind, ObjectMode mode) {
    const int action = actionOf(kind);
    if (action < 0) return 0;
    DrawObj_FinishTracking();
    // Only the body, a table cell or a drawing's text take framed objects.
    const bool framed = mode == ObjectMode::kOn && Doc_TextKindNonZero();
    if (framed) {
        if (kind == kToolTable) return askThenFrame<TableSizeRecord>(action, kFrameToolTable);
        if (kind == kToolPicture) return askThenFrame<PictureRecord>(action, kFrameToolPicture);
        if (DrawObj_SelectTool(1, kind | kFrameToolKind, nullptr, 0)) return 1;
    }
    return run(action, kRunWithDialog, nullptr);
}
