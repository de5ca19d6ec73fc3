// Document windows take a client's drop while the program runs for
// automation: a text in the format "CF_JDDE_NEED_REPLY" dropped on a
// document tells its client where (event 11); the text itself only marks
// the drop as meant for the client.
#include <string>

#include "interop/automation.h"
#include "interop/automation/clients.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/trace.h"
#include "platform/ui/text_drop.h"

namespace {

constexpr const char* kDropFormat = "CF_JDDE_NEED_REPLY";

void onDrop(HWND window, const std::string& text, POINT screen) { Drop_HandleText(window, text, screen); }

}  // namespace

void Drop_CreateForWindow(void* docWindow) {
    if (Dde_StartMode() == 0 || !docWindow) return;
    Ui_AcceptTextDrops(static_cast<HWND>(docWindow), kDropFormat, &onDrop);
}

void Drop_DestroyForWindow(void* docWindow) {
    if (docWindow) Ui_StopTextDrops(static_cast<HWND>(docWindow));
}

void Drop_HandleText(void* docWindow, const std::string& text, POINT screen) {
    L20_DebugTrace(" DEBUG TRACE : DropTarget_Drop( begin ) ");
    Document* doc = Doc_OfWindow(docWindow);
    if (!text.empty() && doc) {
        Document* previous = Doc_SetCurrent(doc);
        Dde_NotifyPoint(screen.x, screen.y);
        if (previous && previous != doc) Doc_SetCurrent(previous);
    }
    L20_DebugTrace(" DEBUG TRACE : DropTarget_Drop( end ) ");
}
