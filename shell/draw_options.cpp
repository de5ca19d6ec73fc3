/*
 * Runs the drawing-options action in phases chosen by the command flags: the defaults phase fills
 * the record from the configuration, the dialog phase edits it, and the perform phase writes it
 * back.
 */
#include "shell/draw_options.h"

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/option_dialogs.h"
#include "shell/config.h"

namespace {

constexpr int kActDrawOptions = 393;

void actDrawOptions() {
    DrawOptRecord local;
    auto* param = static_cast<DrawOptRecord*>(Cmd_GetParam());
    // Without a caller's record the local one serves, so the phases of one call still share their
    // values.
    DrawOptRecord* rec = param ? param : &local;
    const int flags = Cmd_GetFlags();
    EnvConfig& config = Config_Current();
    if (flags & kPhaseDefaults) {
        *rec = DrawOptRecord{};
        rec->drawingAnchor = config.DefaultDrawingObjectAnchor;
        rec->dragToCreateFrame = config.DragToCreateFrame;
        rec->frameAnchor = config.DefaultFrameObjectAnchor;
    }
    if ((flags & kPhaseDialog) && DlgDrawOpt_Run(rec) != 1) {
        Cmd_SetResult(0);
        return;
    }
    Cmd_SetResult(1);
    if (!(flags & kPhasePerform)) return;
    // Anchors outside 1 to 3 become 3: 0 or 7 stores 3, 2 stays 2.
    auto anchor = [](std::int32_t a) { return a >= 1 && a <= 3 ? a : 3; };
    config.DefaultDrawingObjectAnchor = anchor(rec->drawingAnchor);
    config.DragToCreateFrame = rec->dragToCreateFrame != 0 ? 1 : 0;
    config.DefaultFrameObjectAnchor = anchor(rec->frameAnchor);
}

}  // namespace

void App_InstallDrawOptionsAction() {
    Cmd_InstallHandler(kActDrawOptions, &actDrawOptions, sizeof(DrawOptRecord));
}
