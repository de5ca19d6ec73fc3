// The preview's key actions: in preview mode the editor's key table maps
// its keys to these, and each hands its command to the open preview, or
// to the manuscript view, which shares the preview's command numbers.
#include "commands/action_ids.h"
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
    Cmd_InstallHandler(act::PreviewKeyComma, &sendCommand<kPvPaper>);
    Cmd_InstallHandler(act::PreviewKeyPeriod, &sendCommand<kPvGuides>);
    Cmd_InstallHandler(act::PreviewUp, &actUp);
    Cmd_InstallHandler(act::PreviewDown, &actDown);
    Cmd_InstallHandler(act::PreviewFirstPage, &sendCommand<kPvFirstPage>);
    Cmd_InstallHandler(act::PreviewPageUp, &sendCommand<kPvPrevScreen>);
    Cmd_InstallHandler(act::PreviewLastPage, &sendCommand<kPvLastPage>);
    Cmd_InstallHandler(act::PreviewPageDown, &sendCommand<kPvNextScreen>);
    Cmd_InstallHandler(act::PreviewLeft, &actLeft);
    Cmd_InstallHandler(act::PreviewRight, &actRight);
    Cmd_InstallHandler(act::PreviewClose, &sendCommand<kPvClose>);
    Cmd_InstallHandler(act::PreviewKeyTab, &sendCommand<kPvMultiPageKey>);
    Cmd_InstallHandler(act::PreviewKeyCtrlEnter, &sendCommand<kPvGoToPage>);
    Cmd_InstallHandler(act::PreviewKeyPlus, &sendCommand<kPvZoomIn>);
    Cmd_InstallHandler(act::PreviewKeyMinus, &sendCommand<kPvZoomOut>);
    Cmd_InstallHandler(act::PreviewKeyCtrlTab, &sendCommand<kPvFacing>);
}
