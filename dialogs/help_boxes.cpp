// Message boxes with one button and a Help button, from texts by number.
#include "dialogs/help_boxes.h"

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/help.h"

namespace {

constexpr int kDefaultCaption = RES_TEXT(5878);
constexpr int kButtonText = RES_TEXT(5943);

}  // namespace

// Both strings are loaded into locals that outlive the box call, which receives only their
// character pointers.
int Util_MessageBoxHelp(int textId, int captionId, unsigned style, int helpContext) {
    const ResModule* res = L20_CurrentResModule();
    const std::string text = L20_LoadResString(res, textId);
    // Caption id 0 selects the default caption.
    const std::string caption = L20_LoadResString(res, captionId != 0 ? captionId : kDefaultCaption);
    MessageBoxRequest request;
    request.buttonCount = 1;
    // The label is copied into the request's own fixed buffer, with the buffer's size as the
    // limit.
    L20_LoadResString(res, kButtonText, request.buttons[0], sizeof request.buttons[0]);
    // Routine, file, command and context together describe the help call for the box's Help
    // button.
    request.helpRoutine = &L20_WinHelpContext;
    request.helpFile = kDlgHelpFile;
    request.helpCommand = HELP_CONTEXT;
    request.helpContext = helpContext;
    return L20_MessageBox(nullptr, text.c_str(), caption.c_str(), style, &request);
}
