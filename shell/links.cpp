// The shell's side of the wires that the editing code and the command
// system declare: the idle work and the time of the latest input, the
// document windows that are minimised, the settings that keys read, and
// the names the menus show.
#include "shell/links.h"

#include "commands/shell_link.h"
#include "layout/edit/shell_link.h"
#include "layout/text/paint_colors.h"
#include "layout/text/shell_link.h"
#include "platform/ui/window.h"
#include "model/doc_windows.h"
#include "shell/config.h"
#include "shell/context_menus.h"
#include "shell/doc_window.h"
#include "shell/idle_work.h"
#include "shell/menus.h"
#include "shell/message_loop.h"
#include "shell/toolbars/toolbar_combos.h"

namespace {

class ShellForEditing final : public EditShell {
  public:
    void noteInput(int countRate) override { App_NoteInput(countRate); }
    void setIdleTimer(void* window, int focused) override {
        auto* hwnd = static_cast<HWND>(window);
        if (focused > 0) {
            App_StartIdleTimerFocused(hwnd);
            MainWnd_NotifyModeless();
        } else if (focused == 0) {
            App_StartIdleTimerUnfocused(hwnd);
        } else {
            App_StopIdleTimer(hwnd);
        }
    }
    void runIdleStages() override { App_IdleScheduler(); }
    void runIdleJob(Document* doc) override { App_RunDocIdleJob(doc); }
    std::string shownName(std::string_view codeName) override { return Menu_ShownName(codeName); }
    bool zoomStep(bool in) override {
        Toolbar_ZoomStep(in);
        return true;
    }
};

class ShellForCommands final : public CommandShell {
  public:
    int minimizedDocWindows() override { return g_docWinList.count - DocWnd_CountNotMinimized(); }
    bool insertModeLocked() override { return Config_Current().EtcInsModeLock != 0; }
    bool pageKeysSwapped() override { return Config_Current().EtcPageMoveKeyReplace != 0; }
};

// The desktop's colours, and the mark colours of "Current Config":
// "HiColor1" for the control marks, "HiColor2" for the second marks.
class ShellColours final : public ViewColours {
  public:
    COLORREF systemColour(SysColor which) override {
        return GetSysColor(static_cast<int>(which));
    }
    COLORREF markColour(MarkColor which) override {
        const EnvConfig& config = Config_Current();
        return Paint_ColorToRGB(which == MarkColor::Control ? config.HiColor1 : config.HiColor2);
    }
};

}  // namespace

void App_InstallLinks() {
    static ShellForEditing editing;
    static ShellForCommands commands;
    static ShellColours colours;
    g_editShell.install(&editing);
    g_commandShell.install(&commands);
    g_viewColours.install(&colours);
    Menu_InstallContextMenus();
}
