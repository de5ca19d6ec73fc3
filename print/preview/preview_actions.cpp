// The preview's key actions: in preview mode the editor's key table maps
// its keys to these, and each hands its command to the open preview, or
// to the manuscript view, which shares the preview's command numbers.
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "model/action_phase.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/window.h"
#include "print/manuscript/manuscript_view.h"
#include "print/preview/preview.h"
#include "print/preview/preview_internal.h"

namespace {

bool performing() {
    return (Cmd_GetFlags() & kPhasePerform) != 0 && Preview_IsOpen();
}

template <int kCommand>
void sendCommand() {
    if (performing())
        Preview_Command(kCommand);
    else if (Cmd_GetFlags() & kPhasePerform)
        Wgj_ViewCommand(kCommand);
    Cmd_SetResult(1);
}

// The view shows whole pages (a grid, or one page at 100 %).
bool wholePages() {
    const PreviewState& s = Preview_State();
    return s.multiPage || s.zoom <= kPreviewZoomMin || s.paperView;
}

void scrollFrame(UINT message, WORD code) {
    const PreviewState& s = Preview_State();
    SendMessage(s.frame, message, code,
                reinterpret_cast<LPARAM>(message == WM_VSCROLL ? s.vScroll : s.hScroll));
}

void actUp() {
    if (performing()) {
        if (Preview_State().multiPage)
            Preview_Command(kPvRowUp);
        else
            scrollFrame(WM_VSCROLL, SB_LINEUP);
    }
    Cmd_SetResult(1);
}

void actDown() {
    if (performing()) {
        if (Preview_State().multiPage)
            Preview_Command(kPvRowDown);
        else
            scrollFrame(WM_VSCROLL, SB_LINEDOWN);
    }
    Cmd_SetResult(1);
}

void actLeft() {
    if (performing()) {
        if (wholePages())
            Preview_Command(kPvPrevPage);
        else
            scrollFrame(WM_HSCROLL, SB_LINEUP);
    }
    Cmd_SetResult(1);
}

void actRight() {
    if (performing()) {
        if (wholePages())
            Preview_Command(kPvNextPage);
        else
            scrollFrame(WM_HSCROLL, SB_LINEDOWN);
    }
    Cmd_SetResult(1);
}

}  // namespace

void Preview_InstallActions() {
    Cmd_InstallHandler(486, &sendCommand<kPvPaper>);
    Cmd_InstallHandler(487, &sendCommand<kPvGuides>);
    Cmd_InstallHandler(488, &actUp);
    Cmd_InstallHandler(489, &actDown);
    Cmd_InstallHandler(490, &sendCommand<kPvFirstPage>);
    Cmd_InstallHandler(491, &sendCommand<kPvPrevScreen>);
    Cmd_InstallHandler(492, &sendCommand<kPvLastPage>);
    Cmd_InstallHandler(493, &sendCommand<kPvNextScreen>);
    Cmd_InstallHandler(494, &actLeft);
    Cmd_InstallHandler(495, &actRight);
    Cmd_InstallHandler(496, &sendCommand<kPvClose>);
    Cmd_InstallHandler(497, &sendCommand<kPvMultiPageKey>);
    Cmd_InstallHandler(498, &sendCommand<kPvGoToPage>);
    Cmd_InstallHandler(499, &sendCommand<kPvZoomIn>);
    Cmd_InstallHandler(500, &sendCommand<kPvZoomOut>);
    Cmd_InstallHandler(583, &sendCommand<kPvFacing>);
}
