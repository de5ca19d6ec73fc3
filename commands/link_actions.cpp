// The actions of hyperlinks: following the link of the object at the
// caret, coming back, the link mode, and opening a link's internet
// address on the desktop.
#include "commands/action_table.h"
#include "commands/addons_link.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/marks/bookmarks.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/float_obj.h"
#include "model/subtext.h"
#include "platform/ui/desktop_address.h"

namespace {

constexpr int kFollow = 390;
constexpr int kBack = 391;
constexpr int kToggleMode = 392;
constexpr int kOpenNew = 574;
constexpr int kOpenSame = 575;

// The selected object, the box or picture at the caret, or the one whose
// text is being edited.
const FloatObj* objectAtCaret() {
    std::int32_t kind = -1;
    const FloatObj* obj = Ctrl_ObjAtCaret(&kind);
    return obj && (obj->code == kCtrlBox || obj->code == kCtrlImage) ? obj : nullptr;
}

bool linkAtCaret(LinkRec* rec) {
    const FloatObj* obj = objectAtCaret();
    return obj && Mark_LinkOf(*obj, rec);
}

void actOpenAddress() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    LinkRec rec;
    if (!linkAtCaret(&rec) || rec.kind != kLinkAddress) return;
    Cmd_SetResult(Desk_OpenAddress(g_commandInterop->linkAddress(rec.path)));
}

// Enter on a link, or the menu: the object at the caret, or the box or
// picture whose text is being edited.
void actFollow() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    const FloatObj* obj = objectAtCaret();
    LinkRec rec;
    if (!obj || !Mark_LinkOf(*obj, &rec)) return;
    if (rec.kind == kLinkAddress) {
        Doc_LeaveCellOrShapeText();
        Cmd_SetResult(Desk_OpenAddress(g_commandInterop->linkAddress(rec.path)));
        return;
    }
    Cmd_SetResult(Mark_HyperlinkFollow(*obj) ? 1 : 0);
}

void actBack() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    Cmd_SetResult(Mark_CmdLinkBack());
}

void actToggleMode() {
    if (!Cmd_Performs()) return;
    Mark_SetHyperlinkMode(!Mark_HyperlinkMode());
    Cmd_SetResult(Mark_HyperlinkMode() ? 1 : 0);
}

}  // namespace

void Cmd_InstallLinkHandlers() {
    Cmd_InstallHandler(kFollow, &actFollow);
    Cmd_InstallHandler(kBack, &actBack);
    Cmd_InstallHandler(kToggleMode, &actToggleMode);
    Cmd_InstallHandler(kOpenNew, &actOpenAddress);
    Cmd_InstallHandler(kOpenSame, &actOpenAddress);
}
