/*
 * Moves editing between a document's body and its inner texts. Doc_SubEditSwitch saves the text
 * being left through Doc_SubEditPush, points the shared state (g_edit, g_caret, g_curObj,
 * g_pageState, g_pageGeom) at the inner text and lays it out to its own width; Doc_SubEditLeave
 * undoes one such level. The saved states work as a stack: g_subDoc->body is the bottom, the chain
 * holds deeper levels with the innermost last, and a non-null g_subDoc->bodyHead means an inner
 * text is open. The Pop functions and Doc_ResumeInnerContext step out and back without unstacking,
 * parking the inner state in g_savedCtx.
 */
#include "model/subtext.h"
#include "model/bars_link.h"

#include <algorithm>
#include <new>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/model_errors.h"
#include "model/object_link.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/page_geometry.h"
#include "model/text_internal.h"
#include "model/view_link.h"
#include "platform/errors.h"
#include "platform/memory.h"

// Indexed by SubEditType, so the order must follow that enum. Doc_SubEditPush checks the type
// against kSubDrawingText, the last index, before it reads here.
const char* const g_subEditHelpKeys[11] = {
    "HEADER_EDIT_HELP", "FOOTER_EDIT_HELP", "FOOTNOTE_EDIT", "ENDNOTE_EDIT",
    "FIGURE_CAP_EDIT",  "TABLE_CAP_EDIT",   "EQU_CAP_EDIT",  "COMMENT_EDIT",
    "CHAR_BOX_EDIT",    "EQU_EDIT",         "CHAR_BOX_EDIT",
};

namespace {

constexpr std::int32_t kInnerMargin = 213;
constexpr std::int32_t kInnerScreenLeft = 360;
constexpr std::int32_t kMinInnerWidth = 360;
constexpr std::int32_t kInnerRecordsPerPage = 4;

// These two types are edited in place on the enclosing text's pages. The answer decides which text
// the view shows, which page array is recorded and how much is redrawn on leaving.
bool isCellOrDrawing(std::int32_t type) {
    return type == kSubCell || type == kSubDrawingText;
}

bool isCaption(std::int32_t type) {
    return type == kSubFigureCaption || type == kSubTableCaption || type == kSubEquationCaption;
}

// Gives back either a complete record or null with kErrNoMemory set. The object is built by
// placement new in L20_MemAlloc memory, so it must go through freeContext and never through
// delete.
EditContext* newContext() {
    void* mem = L20_MemAlloc(sizeof(EditContext));
    if (!mem) {
        L20_SetError(kErrNoMemory);
        return nullptr;
    }
    auto* ctx = new (mem) EditContext{};
    if (!PArr_Init(&ctx->pages, kPageRecordBytes, kInnerRecordsPerPage, 1, true)) {
        ctx->~EditContext();
        L20_MemFree(mem);
        L20_SetError(kErrNoMemory);
        return nullptr;
    }
    return ctx;
}

// Releases the page array first, because its descriptor lives inside the record. The record must
// already be out of the chain, or the chain itself be on its way out.
void freeContext(EditContext* ctx) {
    PArr_Free(&ctx->pages);
    ctx->~EditContext();
    L20_MemFree(ctx);
}

EditContext* lastInChain() {
    EditContext* c = g_subDoc->chain;
    while (c && c->next) c = c->next;
    return c;
}

// Walks with the address of the pointer rather than the record, so clearing it works for the chain
// head and for a next field alike. With A -> B, link ends at A's next, B is returned and A becomes
// the last. An empty chain gives null. The caller then owns the record.
EditContext* unlinkLast() {
    EditContext** link = &g_subDoc->chain;
    while (*link && (*link)->next) link = &(*link)->next;
    EditContext* last = *link;
    *link = nullptr;
    return last;
}

// The width the inner text is laid out to, by type.
std::int32_t innerWidth(std::int32_t type, CtrlData* data, void* shape) {
    const std::int32_t column = g_pageGeom->columnWidth;
    FloatObj* obj = data ? std::get_if<FloatObj>(data) : nullptr;
    switch (type) {
        case kSubHeader:
        case kSubFooter: {
            const PageSetup& ps = g_docInfo->pageSetup;
            // A side effect beyond the width: headers and footers also take their page height from
            // the page setup. showOnItsOwn builds on that height, so innerWidth has to run before
            // it.
            g_pageGeom->pageHeight = type == kSubHeader ? ps[kPsHeaderHeight] : ps[kPsFooterHeight];
            return column;
        }
        case kSubFootnote:
        case kSubEndnote:
            // A note without a positive width of its own falls back to the column width.
            if (auto* note = data ? std::get_if<NoteBlock>(data) : nullptr; note && note->width > 0)
                return note->width;
            return column;
        case kSubFigureCaption:
        case kSubTableCaption:
        case kSubEquationCaption:
            if (!obj) return column;
            // Positions from 4 up use the caption's own width less the gap; lower ones use the
            // object's outer width less its horizontal margins.
            return obj->captionPos >= 4 ? obj->geom.captionWidth - kCaptionGap
                                        : obj->geom.outerWidth - Ctrl_ObjHorzMargins(obj);
        case kSubEquation:
            // Doc_SubEditSwitch reads this flag after the call to decide whether the tool window
            // needs an update.
            g_edit->equation = true;
            return column;
        case kSubDrawingText:
            return g_modelObjects->shapeTextWidth(obj, shape);
        default:
            return column;
    }
}

// Types other than cells and drawing texts show their text on its own.
void showOnItsOwn(std::int32_t width) {
    // Overwrites the current geometry freely: the enclosing text's values were copied by
    // Doc_SaveContext and come back on leaving.
    PageGeom& g = *g_pageGeom;
    g.topMargin = kInnerMargin;
    g.bottomMargin = kInnerMargin;
    g.headerHeight = g.footerHeight = 0;
    g.topPlusHeader = kInnerMargin;
    // Makes room for both margins so that the text keeps its full height: 1000 becomes 1426, and
    // taking off 213 above and below leaves 1000 again. The screen page height below uses the
    // enlarged value, so this must come first.
    g.pageHeight += 2 * kInnerMargin;
    g.screenLeft = kInnerScreenLeft;
    g.screenRight = width + kInnerScreenLeft;
    g.screenPageHeight = g.pageHeight + 2 * g.screenTop;
    g_modelView->updateMetrics();
    // The text gets pages of its own, laid out from its first paragraph.
    g_modelLayout->reset();
    g_view->shownText = g_edit->textHead;
    g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
    g_modelView->scrollTo(0, 0, 1);
    ScrollBar_RequestUpdate(1, 0);
}

// Finds the first paragraph of the inner text and makes it current with the caret at its start.
// Each branch checks before it writes, so false means that nothing was changed here; the caller
// still has to undo its push.
bool selectInnerText(std::int32_t type, CtrlHandle objHandle, CtrlData* data, void* shape) {
    FloatObj* obj = data ? std::get_if<FloatObj>(data) : nullptr;
    Paragraph* head = nullptr;
    if (type == kSubCell || type == kSubEquation) {
        if (!obj || obj->box.cells.empty() || !obj->box.cells[0].text) return false;
        head = obj->box.cells[0].text;
        g_curObj->obj = objHandle;
        // Entry is by the first cell, whichever type of box it is; an object without cells or with
        // no text in cell 0 is refused above.
        g_curObj->cell = 0;
        g_edit->textKind = type == kSubCell ? kTextCell : kTextInner;
    } else if (type == kSubDrawingText) {
        Paragraph** ring = obj ? g_modelObjects->shapeTextHead(obj, shape) : nullptr;
        if (!ring || !*ring) return false;
        head = *ring;
        g_curObj->obj = objHandle;
        g_curObj->shape = shape;
        g_curObj->textWidth = obj->geom.innerWidth;
        g_curObj->textHeight = obj->geom.innerHeight;
        g_edit->textKind = kTextDrawing;
        // The drawing is marked as the edited object, not selected: the
        // editing keys act on its text, never on the drawing itself.
    } else {
        Paragraph** ring = CtrlData_OwnText(data);
        if (!ring || !*ring) return false;
        head = *ring;
        g_edit->textKind = kTextInner;
    }
    g_edit->textHead = head;
    // Texts in cells and drawings leave shownText on the enclosing text, which stays on view
    // around them.
    if (type == kSubEquation || !isCellOrDrawing(type)) g_view->shownText = head;
    g_modelEditing->setCaret(head, 0);
    return true;
}

}  // namespace

void Doc_SetTextKind(std::int32_t kind) {
    if (g_edit) g_edit->textKind = kind;
}

int Doc_InBodyText() {
    return g_edit && g_edit->textKind == kTextBody;
}
int Doc_InInnerText() {
    return g_edit && g_edit->textKind != kTextBody;
}
int Doc_TextKindNonZero() {
    return g_edit && g_edit->textKind != 0;
}
// The first level is counted by bodyHead and each further one by a chain record: a cell edited
// inside a footnote gives 1 + 1 = 2.
int Doc_SubEditDepth() {
    if (!g_subDoc || !g_subDoc->bodyHead) return 0;
    int depth = 1;
    for (EditContext* c = g_subDoc->chain; c; c = c->next) ++depth;
    return depth;
}

const char* Doc_EditStackTop() {
    if (!g_edit || g_edit->helpKeyCount == 0) return "";
    return g_edit->helpKeys[g_edit->helpKeyCount - 1];
}

// Stores the pointer, not a copy, so the key has to outlive its entry; Doc_SubEditPush passes
// string literals.
void Doc_EditStackPush(const char* key) {
    if (!g_edit || g_edit->helpKeyCount >= kHelpKeyStackDepth) return;
    g_edit->helpKeys[g_edit->helpKeyCount++] = key;
}

const char* Doc_EditStackPop() {
    if (!g_edit || g_edit->helpKeyCount == 0) return "";
    return g_edit->helpKeys[--g_edit->helpKeyCount];
}

// Copies the live state by value into ctx and changes nothing live. A type of -1 means the state
// is only refreshed or parked, so enteredType stays as it was recorded at entry.
void Doc_SaveContext(TextContext* ctx, std::int32_t type) {
    ctx->caretPos = g_caret->pos;
    ctx->caretPara = g_caret->para;
    ctx->caretLineStart = g_caret->lineStart;
    ctx->caretIndex = g_caret->index;
    ctx->caretCharShape = g_caret->charShape;
    ctx->caretPendingShape = g_caret->pendingShape;
    ctx->pageState = *g_pageState;
    ctx->textKind = g_edit->textKind;
    ctx->blockKind = g_edit->blockKind;
    ctx->textHead = g_edit->textHead;
    ctx->shownText = g_view->shownText;
    ctx->pages = g_pageState->pages;
    ctx->curObj = *g_curObj;
    ctx->pageGeom = *g_pageGeom;
    ctx->editCtrl = g_edit->editCtrl;
    ctx->subEditType = g_edit->subEditType;
    ctx->pageOverride = g_subDoc->pageOverride;
    ctx->viewOption = g_view->options;
    ctx->columnPitch = g_pageGeom->columnPitch;
    if (type != -1) {
        ctx->enteredType = type;
        // A text with pages of its own is about to be entered, so the record keeps the pages of
        // the text being left. Doc_LoadContext later installs them as the override that
        // Doc_CurPageArray prefers; Doc_LoadBodyContext clears it again for the body.
        if (!isCellOrDrawing(type)) ctx->pageOverride = g_pageState->pages;
    }
}

// Restores the caret field by field and leaves g_caret->deferred alone, so updates requested
// before the switch survive it. The record is only read, which lets popToEnclosing load it while
// it stays in the chain.
void Doc_LoadContext(const TextContext& ctx) {
    g_caret->pos = ctx.caretPos;
    g_caret->para = ctx.caretPara;
    g_caret->lineStart = ctx.caretLineStart;
    g_caret->index = ctx.caretIndex;
    g_caret->charShape = ctx.caretCharShape;
    g_caret->pendingShape = ctx.caretPendingShape;
    *g_pageState = ctx.pageState;
    g_edit->textKind = ctx.textKind;
    g_edit->blockKind = ctx.blockKind;
    g_edit->textHead = ctx.textHead;
    g_view->shownText = ctx.shownText;
    g_pageState->pages = ctx.pages;
    *g_curObj = ctx.curObj;
    *g_pageGeom = ctx.pageGeom;
    g_edit->editCtrl = ctx.editCtrl;
    g_edit->subEditType = ctx.subEditType;
    g_subDoc->pageOverride = ctx.pageOverride;
}

void Doc_SaveBodyContext(std::int32_t type) {
    Doc_SaveContext(&g_subDoc->body, type);
    g_subDoc->bodyHead = g_edit->textHead;
    g_subDoc->subEditKind = type;
}

// Leaves bodyHead set; Doc_SubEditLeave clears it afterwards to mark that no inner text is open.
void Doc_LoadBodyContext() {
    Doc_LoadContext(g_subDoc->body);
    g_subDoc->pageOverride = nullptr;
    g_edit->textKind = kTextBody;
}

int Doc_SubEditPush(std::int32_t type) {
    if (!Doc_RequireCurrent()) return 0;
    const char* key = type >= 0 && type <= kSubDrawingText ? g_subEditHelpKeys[type] : "";
    // Leaving the body needs no allocation: its state has a fixed place in g_subDoc, and the inner
    // text borrows the document's second page array.
    if (!g_subDoc->bodyHead) {
        Doc_SaveBodyContext(type);
        // The pages of the inner text entered last may name paragraphs that
        // went with their object since.
        PagedArray* inner = &g_docInfo->pageArrays[1];
        PArr_SetCount(inner, 0);
        g_pageState->pages = inner;
    } else {
        // Allocated before anything is saved, so a failure leaves the current text untouched.
        EditContext* ctx = newContext();
        if (!ctx) return 0;
        Doc_SaveContext(&ctx->ctx, type);
        // The record holds the saved state of the text being left but the page array of the text
        // being entered. The state must therefore be saved before this line replaces the pages
        // pointer.
        g_pageState->pages = &ctx->pages;
        if (EditContext* last = lastInChain())
            last->next = ctx;
        else
            g_subDoc->chain = ctx;
    }
    Doc_EditStackPush(key);
    return 1;
}

int Doc_SubEditSwitch(std::int32_t type, CtrlHandle obj, void* shape, int noLocate) {
    if (!Doc_RequireCurrent()) return 0;
    CtrlData* data = obj ? CtrlData_GetAny(obj) : nullptr;
    if (!data) {
        // Keeps a more specific error that the lookup may have set already.
        if (L20_GetError() == 0) Model_ErrBadControl();
        return 0;
    }
    Block_ObjDeselectAll();
    // Noted before the switch so that a cell or drawing, whose surroundings stay on screen, can
    // ask for the same redraw again below. Other types are redrawn in full.
    const std::uint32_t pendingRedraw = g_view->redraw;
    const PagePos pendingDirty = g_view->firstDirty;
    // Has to precede the push, which copies the caret and page state; a later call would not reach
    // the saved copy.
    if (!noLocate) g_modelLayout->locateCaret();
    if (!Doc_SubEditPush(type)) return 0;
    // Written only after the push, since the push saves the enclosing text's values of these same
    // fields.
    g_edit->editCtrl = obj;
    g_edit->subEditType = type;
    g_edit->equation = false;
    if (!selectInnerText(type, obj, data, shape)) {
        // Nothing to enter: come back to where we were.
        Doc_SubEditLeave(0);
        Model_ErrBadControl();
        return 0;
    }
    // Runs after selectInnerText has confirmed the object. A column of 200, for instance, is
    // raised to 360.
    const std::int32_t width = std::max(innerWidth(type, data, shape), kMinInnerWidth);
    g_modelLayout->setSingleColumn(width);
    if (!isCellOrDrawing(type)) {
        showOnItsOwn(width);
    } else if (pendingRedraw) {
        g_modelView->invalidate(pendingRedraw, pendingDirty.para, pendingDirty.line);
    }
    g_caret->deferred |= kUpdAllCaret;
    // An equation opens its preview pane.
    if (g_edit->equation) g_caret->deferred |= kUpdToolWindow;
    return 1;
}

void Doc_SubEditLeave(std::uint32_t flags) {
    if (!g_curDoc || !g_subDoc->bodyHead) return;
    // Taken first and put back at the very end, so that leaving an inner text does not by itself
    // alter the saved mark.
    const std::int32_t saved = g_docInfo->saved;
    // Type, object and anchor are read now because loading the outer context replaces editCtrl and
    // subEditType.
    const std::int32_t type = g_edit->subEditType;
    // What the inner text still has to show (a syllable the leave finished)
    // is drawn while its own place is current: after the switch the pending
    // lines would be drawn at the outer text's origin.
    if (g_view->redraw) g_modelView->flushRedraw(Interruptible::kNo);
    g_modelView->hideFieldMarks();
    Block_ObjDeselectAll();
    FloatObj* obj = CtrlData_Obj(g_edit->editCtrl);  // null for notes and comments
    const std::int32_t anchor = obj ? obj->anchor : kAnchorChar;
    switch (type) {
        case kSubFigureCaption:
        case kSubTableCaption:
        case kSubEquationCaption:
            // A caption that changed its height changes its object's line.
            if (obj && Ctrl_ObjUpdateTextHeight(obj)) g_edit->changes |= kChangedLines;
            break;
        case kSubEquation:
            if (obj) g_modelObjects->typesetEquation(obj);
            // The preview pane closes with the equation. The pane typeset the
            // box already, so its new size is no change here: the line that
            // holds it is laid out again all the same.
            g_edit->equation = false;
            g_caret->deferred |= kUpdToolWindow;
            g_edit->changes |= kChangedLines;
            [[fallthrough]];
        default:
            // The object is brought up to date while its inner text is still current; its outer
            // size is computed last, after the text has been paginated.
            if (obj && (type == kSubCell || type == kSubEquation)) {
                g_modelObjects->leaveCell(obj);
                g_modelLayout->paginateText();
                Ctrl_ObjUpdateOuterSize(obj);
            }
            break;
    }
    g_edit->layoutFrozen = 0;
    // Collected and cleared before the switch, then applied once the outer text is current,
    // because the dirty marks below belong to the outer text's paragraphs.
    const std::uint32_t changes = g_edit->changes;
    g_edit->changes = 0;

    Doc_EditStackPop();
    if (EditContext* last = unlinkLast()) {
        // Load before free: until the load, g_pageState->pages points at the array inside this
        // record.
        Doc_LoadContext(last->ctx);
        freeContext(last);
    } else {
        Doc_LoadBodyContext();
        g_subDoc->bodyHead = nullptr;
        g_subDoc->subEditKind = -1;
        Doc_UpdatePageGeom();
    }
    Block_ObjDeselectAll();
    if (g_caret->para) g_modelEditing->setCaret(g_caret->para, g_caret->index);

    if (changes & kChangedTextHead) g_modelLayout->markDirty(g_edit->textHead, 0);
    if (changes & kChangedLines) g_modelLayout->markDirty(g_caret->para, 0);
    if (changes & kChangedControls) Ctrl_RescanAll();
    if ((flags || changes) && g_caret->para) {
        g_modelLayout->reflowPara(g_caret->para, 0);
        // The paragraph before is reflowed too, except at the text head, which has none before it.
        if (g_caret->para != g_edit->textHead) g_modelLayout->reflowPara(g_caret->para->prev, 0);
    }
    if (isCellOrDrawing(type)) {
        // One line is enough only for an object anchored to a character or paragraph with no
        // redraw from the top pending; any other anchor asks for a full redraw.
        const bool line =
            !(g_view->redraw & kRedrawFromTop) && (anchor == kAnchorChar || anchor == kAnchorPara);
        g_modelView->invalidate(line ? kRedrawLine : kRedrawFull, g_caret->para, g_caret->line);
        if (obj) g_modelView->objectChanged(obj, 1);
    } else {
        ScrollBar_RequestUpdate(1, 0);
        g_modelView->updateMetrics();
        g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
        g_modelView->scrollTo(0, 0, 1);
    }
    // If the enclosing text is itself a cell or drawing, the g_curObj just restored describes it
    // and must stay.
    if (g_edit->textKind != kTextCell && g_edit->textKind != kTextDrawing) *g_curObj = {};
    g_docInfo->saved = saved;
}

// Leaves one level and puts the caret at the control that was edited. The handle is read first
// because leaving overwrites editCtrl.
void Doc_SubEditLeaveSelect(std::uint32_t flags) {
    const CtrlHandle edited = g_edit ? g_edit->editCtrl : 0;
    Doc_SubEditLeave(flags);
    if (!edited || !g_caret->para) return;
    const HChar* at = Para_Text(g_caret->para) + g_caret->index;
    // The caret may already stand on the control. The size test comes before Ctrl_HandleAt, so a
    // handle is read only from a control that carries data.
    if (Ctrl_IsControl(*at) && Ctrl_DataSize(*at) > 0 && Ctrl_HandleAt(at) == edited) return;
    CtrlData* data = CtrlData_GetAny(edited);
    if (!data) return;
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    // The search identifies the object by the address of whichever alternative the variant holds.
    const void* block = std::visit([](auto& v) -> const void* { return &v; }, *data);
    if (Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInnerTextBlocks, block, &para, &index))
        g_modelEditing->setCaret(para, index);
}

int Doc_LeaveInnerText() {
    if (!g_curDoc || !g_subDoc->bodyHead) return 0;
    Doc_SubEditLeave(0);
    return 1;
}

// Ends because each leave drops one chain record and the last clears bodyHead: two records take
// three passes.
void Doc_EnsureBodyText() {
    while (g_curDoc && g_subDoc->bodyHead) Doc_SubEditLeave(0);
}

int Doc_LeaveCellOrShapeText() {
    if (!g_curDoc || (g_edit->textKind != kTextCell && g_edit->textKind != kTextDrawing)) return 0;
    Doc_SubEditLeave(0);
    return 1;
}

namespace {

// Makes the enclosing text current while its record stays stacked and bodyHead stays set. There is
// one parking place, so a second step out before Doc_ResumeInnerContext would overwrite the parked
// inner state.
void popToEnclosing() {
    Doc_SaveContext(&g_savedCtx->ctx, -1);
    if (EditContext* last = lastInChain()) {
        Doc_LoadContext(last->ctx);
    } else {
        Doc_LoadContext(g_subDoc->body);
        g_edit->textKind = kTextBody;
    }
    g_edit->layoutFrozen = 0;
    g_modelEditing->scrollCaretIntoView();
    g_modelLayout->locateCaret();
    *g_curObj = {};
}

}  // namespace

int Doc_PopCellContext() {
    if (!g_curDoc || (g_edit->textKind != kTextCell && g_edit->textKind != kTextDrawing)) return 0;
    popToEnclosing();
    return 1;
}

int Doc_PopCaptionContext() {
    if (!g_curDoc || !g_subDoc->bodyHead || !isCaption(g_edit->subEditType)) return 0;
    popToEnclosing();
    return 1;
}

// Expects an earlier Pop call, whose parked state it loads. The enclosing text's state is first
// written back to its record, so that a caret move made meanwhile is kept for the real leave;
// loading first would lose it.
void Doc_ResumeInnerContext() {
    if (!g_curDoc) return;
    if (EditContext* last = lastInChain())
        Doc_SaveContext(&last->ctx, -1);
    else
        Doc_SaveContext(&g_subDoc->body, -1);
    Doc_LoadContext(g_savedCtx->ctx);
    g_modelLayout->setSingleColumn(g_pageGeom->columnWidth);
    g_modelEditing->scrollCaretIntoView();
}

// Replaces the first paragraph both in the owner of the text and in g_edit->textHead, which must
// agree. An equation has the kind kTextInner, so it is recognised by its sub-edit type and stored
// in its cell.
void Doc_SetTextHead(Paragraph* para) {
    if (!g_curDoc) return;
    FloatObj* obj = g_edit->textKind == kTextCell || g_edit->subEditType == kSubEquation
                        ? CtrlData_Obj(g_curObj->obj)
                        : nullptr;
    if (obj && g_curObj->cell >= 0 &&
        g_curObj->cell < static_cast<std::int32_t>(obj->box.cells.size())) {
        obj->box.cells[static_cast<std::size_t>(g_curObj->cell)].text = para;
    } else if (g_edit->textKind == kTextDrawing) {
        if (Paragraph** ring =
                g_modelObjects->shapeTextHead(CtrlData_Obj(g_curObj->obj), g_curObj->shape))
            *ring = para;
    } else if (g_edit->textKind == kTextBody) {
        g_view->shownText = para;
        g_docInfo->body = para;
    } else if (CtrlData* data = CtrlData_GetAny(g_edit->editCtrl)) {
        if (Paragraph** ring = CtrlData_OwnText(data)) *ring = para;
    }
    g_edit->textHead = para;
}

void Doc_HideEditToolWindow() {
    if (g_edit && g_edit->equation && g_screen->toolSurface) return;
    g_modelBars->restoreObjectToolbar();
}

PagedArray* Doc_CurPageArray() {
    if (!g_curDoc) return nullptr;
    return g_subDoc->pageOverride ? g_subDoc->pageOverride : g_pageState->pages;
}

// Cells and drawings sit on the enclosing text's pages, and the last chain record, or the body
// record if the chain is empty, describes that enclosing text.
PagedArray* Doc_OuterPageArray() {
    if (!g_curDoc) return nullptr;
    if (g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing) {
        if (EditContext* last = lastInChain()) return last->ctx.pages;
        return g_subDoc->body.pages;
    }
    return g_pageState->pages;
}

// The result may point into a saved record, so it must not be kept past the leave that frees or
// reuses the record.
const PageState* Doc_OuterPageState() {
    if (!g_curDoc) return nullptr;
    if (g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing) {
        if (EditContext* last = lastInChain()) return &last->ctx.pageState;
        return &g_subDoc->body.pageState;
    }
    return g_pageState;
}

// Works on the given document instead of the current one and restores nothing; the next pointer is
// read before its record is freed.
void Doc_FreeContextChain(Document* doc) {
    EditContext* c = doc->subDoc.chain;
    while (c) {
        EditContext* next = c->next;
        freeContext(c);
        c = next;
    }
    doc->subDoc.chain = nullptr;
}
