// The actions of cross references: naming a target, inserting and editing
// a reference, and generating every reference's text.
#include <algorithm>
#include <cstring>
#include <memory>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "commands/mark_dialogs_link.h"
#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/xref_generate.h"
#include "model/marks/xrefs.h"
#include "model/subtext.h"
#include "model/view_link.h"
#include "platform/errors.h"

namespace {

constexpr int kInsertTarget = 394;
constexpr int kInsertReference = 396;
constexpr int kEditReference = 397;
constexpr int kGenerate = 398;

void actInsertTarget() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    XrefDialogRec rec{Xref_SuggestName(), Xref_WhatAtCaret()};
    if (g_markDialogs->xrefTarget(rec) != 1) return;
    Cmd_SetResult(Xref_Insert(0, rec.name, Xref_WhatAtCaret()));
}

void actInsertReference() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    XrefDialogRec rec;
    if (g_markDialogs->xrefReference(rec) != 1) return;
    Cmd_SetResult(Xref_Insert(1, rec.name, rec.what));
}

void actEditReference() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    XrefData* x = Xref_AtCaret();
    if (!x) return;
    XrefDialogRec rec{std::string(x->name, strnlen(x->name, sizeof x->name)), x->what};
    const int answer =
        x->role == 0 ? g_markDialogs->xrefTarget(rec) : g_markDialogs->xrefReference(rec);
    if (answer != 1 || !(x = Xref_AtCaret())) return;
    if (x->role == 0) {
        Xref_RemoveTarget(std::string_view(x->name, strnlen(x->name, sizeof x->name)));
        rec.what = Xref_WhatAtCaret();
    }
    std::fill(std::begin(x->name), std::end(x->name), '\0');
    rec.name.copy(x->name, kXrefNameMax);
    x->what = rec.what;
    if (x->role == 0) Xref_AddTarget(rec.name, rec.what);
    LayoutText_ReflowPara(g_caret->para, 0);
    Edit_SetModified();
    Cmd_SetResult(1);
}

// The current document: laid out again as the passes ask, the dialogs
// telling where the passes are.
class CurrentDocument final : public XrefChain {
  public:
    bool enter(int i) override {
        if (i != 0) return false;
        Layout_Paginate(-1, Interruptible::kNo);
        return true;
    }
    void relayout(std::uint32_t) override {
        Doc_Relayout();
        Layout_Paginate(-1, Interruptible::kNo);
    }
    bool progress(int pass, int doc, int docs) override {
        return g_markDialogs->xrefProgress(pass, doc, docs);
    }
};

void actGenerate() {
    if (!Cmd_Performs() || !Doc_RequireCurrent()) return;
    // The passes walk and lay out the body; the caret comes back to a body
    // paragraph by its number.
    Doc_EnsureBodyText();
    Paragraph* caretPara = g_caret->para;
    const std::int32_t caretNumber = caretPara ? caretPara->number : 0;
    const std::int32_t caretIndex = g_caret->index;
    std::unique_ptr<XrefChain> chain = g_markDialogs->xrefChain();
    if (!chain && L20_GetError() != 0) {
        Cmd_SetResult(0);
        return;
    }
    if (!chain) chain = std::make_unique<CurrentDocument>();
    int unresolved = 0;
    const int settled = Xref_Generate(*chain, &unresolved);
    // Linked documents are closed and the progress window goes.
    chain.reset();
    g_markDialogs->xrefProgress(0, 0, 0);
    // The caret goes back to the paragraph of its number.
    if (g_docInfo->body) {
        Paragraph* p = Para_Nth(g_docInfo->body, caretNumber);
        if (p) Caret_DoSetPos(p, std::min(caretIndex, p->length - 1));
    }
    View_DoInvalidate(kRedrawFull, g_edit->textHead, 0);
    if (settled) g_markDialogs->xrefsGenerated(unresolved);
    Cmd_SetResult(settled);
}

}  // namespace

void Cmd_InstallXrefHandlers() {
    Cmd_InstallHandler(kInsertTarget, &actInsertTarget);
    Cmd_InstallHandler(kInsertReference, &actInsertReference);
    Cmd_InstallHandler(kEditReference, &actEditReference);
    Cmd_InstallHandler(kGenerate, &actGenerate);
}
