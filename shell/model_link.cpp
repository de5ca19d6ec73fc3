// The shell as the model's shell (model/shell_link.h): document windows and
// their titles, the view split, the Window menu's list, the model's
// questions in the question box, whether input waits, and the fatal error.
#include <algorithm>

#include "model/shell_link.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "shell/doc_window.h"
#include "shell/fatal_exit.h"
#include "shell/frame_settings.h"
#include "shell/menus.h"
#include "shell/message_loop.h"
#include "shell/startup.h"

namespace {

class ShellForModel final : public ModelShell {
  public:
    void showFatalError(std::string_view message) override { App_ReportFatal(message); }
    int isInputPending() override { return App_IsInputPending(); }
    ViewDefaults viewDefaults() override { return MainWnd_NewDocumentView(); }
    void* createDocWindow(const std::string& title) override { return DocWnd_CreateWindow(title); }
    void setDocWindowTitle(void* window, const std::string& title) override {
        DocWnd_SetCaption(static_cast<HWND>(window), title);
    }
    void setViewSplit(int split) override { DocWnd_ApplyViewSplit(split); }
    void windowListChanged(int op, void* window) override {
        Menu_WindowListUpdate(op, static_cast<HWND>(window));
    }
    // The model's yes-or-no questions (deleting a control, resetting a
    // paragraph to its style) in the window layer's question box.
    int askQuestion(const std::string& text, const std::string& caption, int buttons,
                    int firstButton) override {
        MessageBoxRequest request;
        request.buttonCount = std::clamp(buttons, 1, 2);
        request.pairFlag = request.buttonCount == 2 ? 1 : 0;
        const int labels[2] = {firstButton, RES_TEXT(5946)};
        for (int i = 0; i < request.buttonCount; ++i)
            L20_LoadResString(L20_CurrentResModule(), labels[i], request.buttons[i],
                              sizeof request.buttons[i]);
        const int answer = L20_MessageBox(GetActiveWindow(), text.c_str(), caption.c_str(),
                                          MB_ICONQUESTION, &request);
        return answer == 0 ? kMessageBoxFirst + request.buttonCount - 1 : answer;
    }
};

ShellForModel g_shellForModel;

}  // namespace

void App_InstallModelShell() {
    g_modelShell.install(&g_shellForModel);
}
