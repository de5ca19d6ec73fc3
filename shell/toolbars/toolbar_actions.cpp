// The actions that show and hide the bars, and the one that customises them.
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "model/doc_windows.h"
#include "shell/frame.h"
#include "shell/frame_settings.h"
#include "shell/shell_basics.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_customize.h"
#include "shell/toolbars/toolbar_hosts.h"
#include "shell/toolbars/toolbar_internal.h"

namespace {

constexpr int kActStandard = 249;
constexpr int kActFormatting = 250;
constexpr int kActDrawing = 386;
constexpr int kActInternet = 545;
constexpr int kActTable = 593;
constexpr int kActEquation = 582;
constexpr int kActCustomize = 435;
constexpr std::uint32_t kDcViewFormatting = 0x2000;

struct Toggle {
    int action;
    Bar bar;
    UINT menuItem;
};
constexpr Toggle kToggles[] = {
    {kActStandard, Bar::Standard, 17150}, {kActFormatting, Bar::Formatting, 17170},
    {kActDrawing, Bar::Drawing, 17160},   {kActInternet, Bar::Internet, 17180},
    {kActTable, Bar::Table, 17182},       {kActEquation, Bar::Equation, 17181},
};

// One handler serves the six bars in kToggles, telling them apart by the id of the running
// command. An id outside the table sets no result.
void toggle() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    const int action = Cmd_GetId();
    for (const Toggle& t : kToggles) {
        if (t.action != action) continue;
        // A bar that refuses to toggle ends here, before the view flag, the menu mark and the
        // customise buttons are touched.
        if (!Toolbar_ToggleBar(t.bar)) {
            Cmd_SetResult(0);
            return;
        }
        // The bit is flipped, not derived from the bar's state, so this must run once per
        // successful toggle.
        if (action == kActFormatting) g_dcView ^= kDcViewFormatting;
        // The state is read after the toggle, so the mark follows the new state: checked when the
        // hidden bit is clear.
        MainWnd_CheckMenuItem((Toolbar_State(t.bar).state & kBarHidden) == 0, t.menuItem);
        Toolbar_SyncCheckButtons();
        Cmd_SetResult(1);
        return;
    }
}

void customize() {
    if (!(Cmd_GetFlags() & kPhaseDialog)) return;
    // The owner is the first window of the activation list, or null when no document window is
    // open.
    HWND owner = g_docWinList.count > 0 ? Shell_Window(g_docWinList.recs[0].docWindow) : nullptr;
    Cmd_SetResult(Toolbar_RunCustomizeDialog(owner) >= 0 ? 1 : 0);
}

}  // namespace

void Toolbar_InstallActions() {
    for (const Toggle& t : kToggles) Cmd_InstallHandler(t.action, &toggle);
    Cmd_InstallHandler(kActCustomize, &customize);
}
