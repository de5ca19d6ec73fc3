// Showing the errors that wait: the pending one with the warning icon, then
// the queued ones in order with the stop icon, one box each.
#include <cstdio>
#include <string>

#include "layout/edit/error_table.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

constexpr int kResPendingTitle = RES_TEXT(5885);
constexpr int kResQueuedTitle = RES_TEXT(5886);
constexpr int kResButtonText = RES_TEXT(5943);
constexpr const char* kHelpFile = "JWDW97.ZHP";

// A box runs its own message loop, in which the idle work may ask again.
bool g_showingErrors = false;

class ShowingGuard {
  public:
    ShowingGuard() { g_showingErrors = true; }
    ~ShowingGuard() { g_showingErrors = false; }
    ShowingGuard(const ShowingGuard&) = delete;
    ShowingGuard& operator=(const ShowingGuard&) = delete;
};

void showError(std::uint32_t code, const std::string& detail, int titleId, UINT icon) {
    int helpId = 0;
    const std::string text = View_FormatErrorText(code, detail, &helpId);
    MessageBoxRequest request;
    request.buttonCount = 1;
    // An empty label shows the window layer's own "OK".
    L20_LoadResString(L20_CurrentResModule(), kResButtonText, request.buttons[0],
                      sizeof request.buttons[0]);
    if (helpId != 0) {
        request.helpRoutine = &L20_WinHelpContext;
        request.helpFile = kHelpFile;
        request.helpCommand = HELP_CONTEXT;
        request.helpContext = helpId;
    }
    std::string title = L20_LoadResString(L20_CurrentResModule(), titleId);
    if (title.empty()) title = titleId == kResPendingTitle ? "Warning" : "Error";
    if (Ui_PlatformName().empty()) {  // no display: the message still reaches someone
        std::fprintf(stderr, "jwdw: %s: %s\n", title.c_str(), text.c_str());
        return;
    }
    L20_MessageBox(nullptr, text.c_str(), title.c_str(), icon, &request);
}

}  // namespace

void View_ShowPendingErrors() {
    if (g_showingErrors) return;
    ShowingGuard guard;
    if (const std::uint32_t code = L20_GetError(); code != 0)
        showError(code, L20_GetErrorStr(), kResPendingTitle, MB_ICONWARNING);
    std::uint32_t code = 0;
    std::string detail;
    while (L20_ErrorNext(&code, &detail, true))
        showError(code, detail, kResQueuedTitle, MB_ICONSTOP);
    L20_SetError(0);
}
