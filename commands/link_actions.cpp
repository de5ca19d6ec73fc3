// The actions of hyperlinks: following the link of the object at the
// caret, coming back, the link mode, and opening a link's internet
// address on the desktop.
#include <vector>

#include <algorithm>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/marks/bookmarks.h"
#include "model/marks/hyperlinks.h"
#include "platform/ui/desktop_address.h"

namespace {

constexpr int kFollow = 390;
constexpr int kBack = 391;
constexpr int kToggleMode = 392;
constexpr int kOpenNew = 574;
constexpr int kOpenSame = 575;

// Where a followed link was left from, newest last (links within the
// document: the caret's paragraph number and index).
struct BackEntry {
    Document* doc = nullptr;
    std::int32_t para = 0;
    std::int32_t index = 0;
};
std::vector<BackEntry> g_back;

const FloatObj* objectAtCaret() {
    if (!g_caret || !g_caret->para || g_caret->index >= g_caret->para->length - 1) return nullptr;
    const HChar* unit = Para_Text(g_caret->para) + g_caret->index;
    if (unit[0] != kCtrlBox && unit[0] != kCtrlImage) return nullptr;
    return Ctrl_Obj(unit);
}

bool linkAtCaret(LinkRec* rec) {
    const FloatObj* obj = objectAtCaret();
    return obj && Mark_LinkOf(*obj, rec);
}

void actOpenAddress() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    LinkRec rec;
    if (!linkAtCaret(&rec) || rec.kind != kLinkAddress) return;
    Cmd_SetResult(Desk_OpenAddress(rec.path));
}

void actFollow() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    LinkRec rec;
    if (!linkAtCaret(&rec)) return;
    Mark_SetHyperlinkMode(true);
    if (rec.kind == kLinkAddress) {
        Cmd_SetResult(Desk_OpenAddress(rec.path));
        return;
    }
    if (!rec.path.empty()) {
        // Another document opens through the file actions, not here.
        return;
    }
    const MarkName name(rec.bookmark);
    if (rec.bookmark.empty() || Mark_IsEmptyName(name)) return;
    g_back.push_back({g_curDoc, g_caret->para->number, g_caret->index});
    if (!Mark_GotoName(name)) {
        // A bookmark that is gone leaves the history as it was.
        g_back.pop_back();
        return;
    }
    Cmd_SetResult(1);
}

void actBack() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    while (!g_back.empty() && g_back.back().doc != g_curDoc) g_back.pop_back();
    if (g_back.empty()) return;
    const BackEntry e = g_back.back();
    g_back.pop_back();
    Paragraph* p = Para_Nth(g_edit->textHead, e.para);
    if (!p) return;
    g_modelEditing->setCaret(p, std::min(e.index, p->length - 1));
    g_modelEditing->scrollCaretIntoView();
    Cmd_SetResult(1);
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
