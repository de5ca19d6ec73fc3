// The shell's side of the automation: the document windows kept away from
// the user while a client holds the program busy, the wait cursor, and the
// application window, which decides whether a disconnect ends the program.
#include "interop/automation/shell_link.h"
#include "model/doc_windows.h"
#include "platform/errors.h"
#include "shell/command_line.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/hand_over.h"
#include "shell/idle_work.h"
#include "shell/menus.h"
#include "shell/shell_basics.h"
#include "shell/startup.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_hosts.h"

namespace {

// Keeps no state of its own: handles are turned into windows or records anew at each call. A
// handle whose window has gone must therefore be met by the null and IsWindow tests of the methods
// below, not by the caller.
class ShellForAutomation final : public AutomationShell {
  public:
    void beginModalRouting() override { DocWnd_BeginModalRouting(); }
    void endModalRouting() override { DocWnd_EndModalRouting(); }
    void enableDocWindow(WindowHandle docWindow, bool enable) override {
        const HWND window = Shell_Window(docWindow);
        if (window && IsWindow(window)) EnableWindow(window, enable ? TRUE : FALSE);
    }
    // The focus goes to the edit window when the record has one, otherwise to the document window
    // itself.
    void focusDocWindow(WindowHandle docWindow) override {
        const HWND window = Shell_Window(docWindow);
        if (!window || !IsWindow(window)) return;
        const DocWndRec* rec = DocWnd_Record(window);
        const HWND edit = rec && rec->edit ? rec->edit : window;
        if (GetFocus() != edit) SetFocus(edit);
    }
    // SetCursor acts at once but not for good: the next mouse move over a window sends
    // WM_SETCURSOR, whose handling may choose another shape.
    void setWaitCursor(bool on) override {
        SetCursor(LoadCursor(nullptr, on ? IDC_WAIT : IDC_ARROW));
    }
    bool appWindowExists() override {
        const HWND app = MainWnd_AppWindow();
        return app && IsWindow(app);
    }
    // The order matters: parsing replaces the process-wide options, which the opening of the
    // documents then reads. The answer is true when an error code is set afterwards, so true means
    // trouble, not success.
    bool openHeldCommandLine(const std::string& line) override {
        const std::vector<std::string> argv = Cmd_SplitLine(line, "jwdw");
        App_ParseCommandLine(argv);
        App_OpenCommandLineDocuments(argv);
        return L20_GetError() != 0;
    }
    // Hand-overs are refused first, so that no second start passes documents to a program about to
    // leave. PostQuitMessage returns at once; messages already queued are still handled before the
    // loop sees the quit.
    void endMessageLoop() override {
        App_RefuseHandOvers();
        PostQuitMessage(0);
    }
    HMENU frameMenu() override { return Menu_FrameMenu(); }
    // The frame and all document windows share one menu, so each bar is given the same handle. The
    // layout runs last, when every bar has its new menu.
    void redrawMenuBars() override {
        HMENU menu = Menu_FrameMenu();
        if (HWND control = MainWnd_MenuBarControl()) L20_SetMenuBarMenu(control, menu);
        for (int i = 0; i < g_docWinList.count; ++i)
            if (DocWndRec* rec = DocWnd_Record(Shell_Window(g_docWinList.recs[i].docWindow)))
                L20_SetMenuBarMenu(GetDlgItem(rec->menuBar, 1), menu);
        DocWnd_LayoutAll();
    }
    bool setClientBar(WindowHandle docWindow, const std::vector<ToolImage>& images,
                      const std::vector<ToolButton>& buttons, int width, int height) override {
        DocWndRec* rec = DocWnd_Record(Shell_Window(docWindow));
        return rec && Toolbar_SetDockedExternal(*rec, images, buttons, width, height);
    }
    // Does nothing when the window has no record or no client bar, since both cases leave the
    // control null.
    void enableClientButton(WindowHandle docWindow, int command, bool enable) override {
        const DocWndRec* rec = DocWnd_Record(Shell_Window(docWindow));
        if (HWND control = rec ? Toolbar_GetControl(rec->toolSet.externalBar) : nullptr)
            SendMessage(control, kTbEnableButton, static_cast<WPARAM>(command), enable ? 1 : 0);
    }
    // Bit 2 means hidden. With flags 5, hiding gives 7 and showing gives 5 again, the other bits
    // untouched. Only the flag changes here; no layout is done.
    void showClientBar(WindowHandle docWindow, bool show) override {
        if (DocWndRec* rec = DocWnd_Record(Shell_Window(docWindow)))
            rec->toolSet.flags = show ? rec->toolSet.flags & ~2 : rec->toolSet.flags | 2;
    }
    void setClientBarCaption(const std::string& caption) override { Toolbar_SetExternalCaption(caption); }
    void hideUnusedClientBar() override { Toolbar_HideUnusedExternal(); }
    bool setBarShown(WindowHandle docWindow, ClientBarKind bar, ClientBarAction action) override {
        return Toolbar_ClientSetShown(Shell_Window(docWindow), bar, action);
    }
    int barShownCode(WindowHandle docWindow, ClientBarKind bar) override {
        return Toolbar_ClientShownCode(Shell_Window(docWindow), bar);
    }
    void layoutDocWindows() override { DocWnd_LayoutAll(); }
};

}  // namespace

// The object is static so that its address stays valid after this function returns; a repeated
// call installs the same object.
void App_InstallAutomationLinks() {
    static ShellForAutomation automation;
    g_automationShell.install(&automation);
}
