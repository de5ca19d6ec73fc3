// The container's start and end, the verbs of objects and their menu.
#include "interop/ole_container.h"

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "interop/ole/ole_clipboard.h"
#include "interop/ole/ole_links.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/object_selection.h"
#include "objects/ole/ole_insert.h"
#include "objects/ole/ole_object.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/menus/menu.h"

namespace {

constexpr int kTextObjectMenu = RES_TEXT(5923);
constexpr int kActObjectVerb = 344;
constexpr int kActInvokeChart = 482;
// Menu ids run from here by verb index; with at most 20 verbs they are 11100 to 11119.
constexpr UINT kFirstVerbId = 11100;
constexpr int kMaxVerbs = 20;
constexpr int kEditMenu = 1;

// True while the last item of the edit menu is the popup added by Menu_FillObjectVerbs; it guards
// against deleting an item that belongs to the menu itself.
bool g_verbMenuPresent = false;

HMENU frameMenu() {
    return static_cast<HMENU>(g_docWinList.menu);
}

// Keeps what stands before the first parenthesis, including a blank: "Edit (E)" becomes "Edit ".
// Text without one is returned whole.
std::string cutAtParenthesis(std::string text) {
    if (const std::size_t at = text.find('('); at != std::string::npos) text.resize(at);
    return text;
}

void actObjectVerb() {
    if (Cmd_GetFlags() & kPhasePerform) {
        FloatObj* control = Block_ObjFirstSelected();
        std::vector<std::string> verbs;
        const int index = static_cast<int>(Cmd_GetExtra());
        // The verb index travels as the action's extra value and must lie below the verb count. As
        // Ole_GetVerbNames returns 0, the test fails for every index and the action ends with
        // result 1.
        if (control && Ole_RecordOf(control) && index >= 0 &&
            index < Ole_GetVerbNames(control, &verbs)) {
            Cmd_SetResult(Ole_RunVerb(control, index));
            return;
        }
    }
    Cmd_SetResult(1);
}

// The known servers' insert commands (272, 402-404).
void actInsertServerObject() {
    if (Cmd_GetFlags() & kPhasePerform) {
        // One handler serves all the server actions, so the running action's number selects the
        // server.
        for (int i = 0; i < kKnownServers; ++i)
            if (Ole_KnownServer(i).action == Cmd_GetId()) {
                Cmd_SetResult(Ole_InsertServerObject(i));
                return;
            }
    }
    Cmd_SetResult(1);
}

void actInvokeChart() {
    if (Cmd_GetFlags() & kPhasePerform) {
        Cmd_SetResult(Chart_InsertOrEdit());
        return;
    }
    Cmd_SetResult(1);
}

}  // namespace

void Ole_Shutdown() {
    Ole_ShutdownObjects();
}

void Ole_FlushClipboard() {
    Ole_FlushObjectOffer();
}

int Ole_GetVerbNames(const FloatObj*, std::vector<std::string>* verbs) {
    // The verbs an object offers are its server's registration; no server
    // is registered on this system.
    verbs->clear();
    return 0;
}

int Ole_VerbMenuText(std::string* title, std::vector<std::string>* verbs) {
    // Loaded each time: the interface language may have changed since.
    const std::string menuText = L20_LoadResString(L20_CurrentResModule(), kTextObjectMenu);
    verbs->clear();
    *title = menuText;
    FloatObj* control = Block_ObjFirstSelected();
    if (!control || !Ole_RecordOf(control)) return 0;
    // Caps the list so that the menu ids stay within their range: 25 verbs would become 20, and
    // the names are cut to match.
    const int count = std::min(Ole_GetVerbNames(control, verbs), kMaxVerbs);
    verbs->resize(static_cast<std::size_t>(count));
    if (count == 0) return 0;
    const std::string type = Ole_UserTypeOf(*Ole_RecordOf(control));
    // Charts open through the chart command, not through their verbs.
    if (type.rfind("VCI First Impression Chart", 0) == 0) {
        verbs->clear();
        return 0;
    }
    *title = type + " " + menuText;
    return count;
}

void Menu_FillObjectVerbs() {
    HMENU frame = frameMenu();
    if (!frame) return;
    std::string title;
    std::vector<std::string> verbs;
    const int count = Ole_VerbMenuText(&title, &verbs);
    // The earlier popup goes first, so repeated filling leaves one popup instead of stacking them.
    Menu_RemoveObjectVerbs();
    HMENU edit = GetSubMenu(frame, kEditMenu);
    if (!edit) return;
    HMENU popup = CreatePopupMenu();
    // Without verbs the popup is still added, greyed and empty, under the plain title. Once
    // attached it belongs to the edit menu and is destroyed with its item.
    AppendMenu(edit, MF_POPUP | (count ? MF_ENABLED : MF_GRAYED), reinterpret_cast<UINT_PTR>(popup),
               title.c_str());
    for (int i = 0; i < count; ++i)
        AppendMenu(popup, 0, kFirstVerbId + static_cast<UINT>(i),
                   cutAtParenthesis(verbs[static_cast<std::size_t>(i)]).c_str());
    g_verbMenuPresent = true;
}

void Menu_RemoveObjectVerbs() {
    HMENU frame = frameMenu();
    if (!g_verbMenuPresent || !frame) return;
    if (HMENU edit = GetSubMenu(frame, kEditMenu)) {
        // Deletes by position, so the popup has to be the last item still; whatever is appended to
        // the edit menu after it would be removed in its place.
        const int last = GetMenuItemCount(edit) - 1;
        if (last >= 0) DeleteMenu(edit, static_cast<UINT>(last), MF_BYPOSITION);
    }
    g_verbMenuPresent = false;
}

void Ole_InstallContainer() {
    Cmd_InstallHandler(kActObjectVerb, &actObjectVerb);
    Cmd_InstallHandler(kActInvokeChart, &actInvokeChart);
    // The action numbers come from the server table, so a server added there gets its handler
    // without a change here.
    for (int i = 0; i < kKnownServers; ++i)
        Cmd_InstallHandler(Ole_KnownServer(i).action, &actInsertServerObject);
    Ole_InstallLinks();
    Ole_InstallClipboard();
}
