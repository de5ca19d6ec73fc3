// Creating, initialising, making current and destroying documents.
#include "model/document.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/edit_link.h"
#include "model/file_link.h"
#include "model/interop_link.h"
#include "model/layout_link.h"
#include "model/marks/text_marks.h"
#include "model/model_errors.h"
#include "model/object_link.h"
#include "model/object_selection.h"
#include "model/print_link.h"
#include "model/scrap.h"
#include "model/shell_link.h"
#include "model/styles.h"
#include "model/subtext.h"
#include "model/surface_link.h"
#include "model/view_link.h"
#include "platform/errors.h"
#include "platform/memory.h"

// Makes, switches and destroys documents. A document is one allocation, and these globals point at
// its parts: switching copies fifteen pointers and no contents, so edits made through them land in
// the document itself. Doc_Create allocates and then hands over to Doc_Init, which also resets an
// existing document to an empty one. Both Doc_Init and Doc_Destroy work inside a CurrentDocScope,
// because many of the calls they make take no document and act on the current one. Destruction
// first releases texts, surfaces and styles, then Doc_FreeParts removes the document from the
// places that remember it before its memory goes.
Document* g_curDoc = nullptr;
DocInfo* g_docInfo = nullptr;
PageState* g_pageState = nullptr;
Caret* g_caret = nullptr;
ViewState* g_view = nullptr;
ScreenState* g_screen = nullptr;
EditState* g_edit = nullptr;
StyleTable* g_styles = nullptr;
BlockState* g_block = nullptr;
IdleState* g_idle = nullptr;
PageGeom* g_pageGeom = nullptr;
CurObjState* g_curObj = nullptr;
PrintState* g_print = nullptr;
DocExtra* g_docExtra = nullptr;
SubDocState* g_subDoc = nullptr;
EditContext* g_savedCtx = nullptr;

namespace {

// Stands in when a document is current but its page geometry has no column width yet; see
// Doc_NewParaDefaults.
constexpr std::int32_t kNoDocumentColumnWidth = 8750;
constexpr std::int32_t kBodyRecordsPerPage = 20;
constexpr std::int32_t kInnerRecordsPerPage = 4;
constexpr std::int32_t kBookmarksPerPage = 8;
constexpr std::int32_t kXrefTargetBytes = 43;

// Raised in Doc_Alloc and lowered in Doc_FreeParts, so a document whose creation fails halfway is
// counted out again too.
int g_liveDocs = 0;

// Leaves g_curDoc alone; the callers set it themselves. A value-initialised DocParts{} holds only
// nulls, which is how the globals are cleared.
void copyPartsToGlobals(const DocParts& p) {
    g_docInfo = p.info;
    g_pageState = p.pageState;
    g_caret = p.caret;
    g_view = p.view;
    g_screen = p.screen;
    g_edit = p.edit;
    g_styles = p.styles;
    g_block = p.block;
    g_idle = p.idle;
    g_pageGeom = p.pageGeom;
    g_curObj = p.curObj;
    g_print = p.print;
    g_docExtra = p.extra;
    g_subDoc = p.subDoc;
    g_savedCtx = p.savedCtx;
}

// A destroyed document must not stay behind in the current-document
// pointers: nothing is current afterwards.
void forgetIfCurrent(Document* doc) {
    if (g_curDoc == doc) g_curDoc = nullptr;
    // The part pointers are tested on their own, by the address of the info part, so they are
    // cleared even when g_curDoc names something else.
    if (g_docInfo == &doc->info) copyPartsToGlobals(DocParts{});
}

// The innermost open CurrentDocScope; each keeps the one around it.
CurrentDocScope* g_innermostScope = nullptr;

// A document's fresh bookmark and cross-reference target lists.
struct FreshMarkLists {
    PagedArray bookmarks;
    PagedArray xrefTargets;

    bool make() {
        return PArr_Init(&bookmarks, sizeof(MarkEntry), kBookmarksPerPage, 0, true) &&
               PArr_Init(&xrefTargets, kXrefTargetBytes, -1, 0, true);
    }
};

void freeMarkLists(Document* doc) {
    PArr_Free(&doc->extra.bookmarks);
    PArr_Free(&doc->extra.xrefTargets);
    doc->extra.linkHistory.clear();
}

// Rings whose style indexes refer to the scrap document's table count out
// of its use counts when freed.
int freeModeFor(const Document* doc) {
    return doc == g_scrapDoc ? 1 : 0;
}

// Undelete rings are freed with mode 1 whatever the document, unlike the body, whose mode
// freeModeFor chooses. Each slot is emptied afterwards, so no freed ring can be reached through
// it.
void freeUndeleteRings(Document* doc) {
    for (UndeleteSlot& slot : doc->extra.undelete) {
        Para_FreeList(slot.ring, 1);
        slot = {};
    }
    doc->extra.undeleteCount = 0;
}

void freeFieldNames(Document* doc) {
    Para_FreeList(doc->extra.fieldNameRing, 0);
    doc->extra.fieldNameRing = nullptr;
    doc->extra.fieldNames.clear();
}

// A new document's view: that of the document it is made from, or the one
// kept in the saved configuration. Page view, zoom and the status units
// come along with the options, so that a new window looks like the one
// the user was in.
void applyViewSettings(Document* doc, const Document* templ) {
    // With neither a template nor this early return, the settings come from the shell's saved
    // configuration further down.
    if (templ == doc) return;  // re-initialised from itself: keeps its settings
    if (templ) {
        doc->view.displayFlags = templ->view.displayFlags;
        doc->view.markDisplay = templ->view.markDisplay;
        doc->view.options = templ->view.options;
        doc->view.pageView = templ->view.pageView;
        doc->view.zoom = templ->view.zoom;
        doc->edit.options = templ->edit.options;
        doc->edit.positionUnit = templ->edit.positionUnit;
        doc->edit.showLineColumn = templ->edit.showLineColumn;
        std::copy(std::begin(templ->screen.margins), std::end(templ->screen.margins),
                  doc->screen.margins);
        std::copy(std::begin(templ->extra.viewDefaults), std::end(templ->extra.viewDefaults),
                  doc->extra.viewDefaults);
        return;
    }
    const ViewDefaults d = g_modelShell->viewDefaults();
    doc->view.displayFlags = d.displayFlags;
    doc->view.markDisplay = d.markDisplay;
    doc->view.options = d.viewOptions;
    doc->view.pageView = d.pageView;
    doc->view.zoom = ZoomRec{d.zoomMode, d.zoomPercent, {d.zoomColumns, d.zoomRows}};
    doc->edit.options = d.editOptions;
    doc->edit.positionUnit = d.positionUnit;
    doc->edit.showLineColumn = d.showLineColumn;
    std::copy(std::begin(d.margins), std::end(d.margins), doc->screen.margins);
    std::copy(std::begin(d.viewDefaults), std::end(d.viewDefaults), doc->extra.viewDefaults);
}

void fillSummary(Document* doc) {
    // Clearing all texts first matters twice: title and subject start empty, and since at most 55
    // of a slot's 56 units are copied, the last one stays the ending zero.
    std::memset(doc->info.summary, 0, sizeof doc->info.summary);
    HChar dateUnits[48] = {};
    HChar text[kSummaryUnits * 2] = {};
    // The buffer is twice a summary slot, so a long date text is cut by the copy below and not
    // while it is being built. The dateUnits result is not used here.
    Ctrl_DateText(dateUnits, text, kSummaryUnits * 2);
    L20_HStrNCpy(doc->info.summary[kSumDate], text, kSummaryUnits - 1);
    const HString author = Field_AuthorLine();
    L20_HStrNCpy(doc->info.summary[kSumAuthor], author.c_str(), kSummaryUnits - 1);
}

// The four rings a (re-)initialised document starts with.
struct FreshRings {
    Paragraph* body = nullptr;
    Paragraph* undelete[kUndeleteSlots] = {};

    bool make() {
        body = Para_NewEmpty();
        for (Paragraph*& r : undelete) r = body ? Para_NewEmpty() : nullptr;
        return body && undelete[kUndeleteSlots - 1];
    }
    // Only for rings not yet installed. After installFreshText the document owns them, and freeing
    // them here would leave it with dangling pointers.
    void free() {
        Para_FreeList(body, 0);
        for (Paragraph* r : undelete) Para_FreeList(r, 1);
    }
};

// Takes over the rings without freeing what the document held, so the old body and undelete rings
// must be gone already. Every pointer to the text set here (body, textHead, shownText, the block
// ends) has to move together, as the old ones name freed paragraphs.
void installFreshText(Document* doc, const FreshRings& rings) {
    doc->info.body = rings.body;
    for (int i = 0; i < kUndeleteSlots; ++i) doc->extra.undelete[i] = {rings.undelete[i], 0};
    doc->extra.undeleteCount = 0;
    doc->edit.textHead = rings.body;
    doc->edit.textKind = kTextBody;
    doc->edit.blockKind = 0;
    doc->edit.helpKeyCount = 0;
    doc->edit.subEditType = -1;
    doc->edit.editCtrl = 0;
    doc->view.shownText = rings.body;
    // A redraw still pending for the old text must not name its paragraphs.
    doc->view.firstDirty = {};
    doc->view.rangeStart = {};
    doc->view.rangeEnd = {};
    doc->block.mode = kBlockNone;
    doc->block.start = doc->block.end = {rings.body, 0};
}

// Reads info.body, so it must run after installFreshText. The previous position is set equal to
// the new one, so that neither keeps a paragraph of the old text.
void placeCaretAtStart(Document* doc) {
    Caret& c = doc->caret;
    c.para = doc->info.body;
    c.index = 0;
    c.line = 0;
    c.lineStart = 0;
    c.pos = {doc->info.body, 0, 0, 0};
    c.prev = c.pos;
    c.undeleteNew = true;
    c.undeleteBackward = false;
    doc->view.scrollX = doc->view.scrollY = 0;
}

}  // namespace

// --- Making documents current ----------------------------------------------------

Document* Doc_SetCurrent(Document* doc) {
    // Nothing needs saving for the document being left, since its parts were edited in place. Null
    // clears every part pointer along with g_curDoc.
    Document* prev = g_curDoc;
    g_curDoc = doc;
    copyPartsToGlobals(doc ? doc->parts : DocParts{});
    return prev;
}

// The scopes form a stack through outer_, which forget walks. They must therefore end in the
// reverse order of their opening, as local objects do.
CurrentDocScope::CurrentDocScope(Document* doc)
    : doc_(doc), prev_(Doc_SetCurrent(doc)), outer_(g_innermostScope) {
    g_innermostScope = this;
}

CurrentDocScope::~CurrentDocScope() {
    g_innermostScope = outer_;
    // If code inside a scope for A made B current, g_curDoc is B and not A, so B stays. If A
    // itself was destroyed inside, forget set doc_ to null and g_curDoc was cleared as well; the
    // two nulls match and the previous document returns.
    if (g_curDoc == doc_) Doc_SetCurrent(prev_);
}

void CurrentDocScope::forget(const Document* doc) {
    // The whole stack is searched without stopping at a match, because nested scopes can hold the
    // same document several times, as their own or as the one to return to.
    for (CurrentDocScope* s = g_innermostScope; s; s = s->outer_) {
        if (s->prev_ == doc) s->prev_ = nullptr;
        if (s->doc_ == doc) s->doc_ = nullptr;
    }
}

void Edit_SetModified() {
    // Without a current document there is nothing to mark, and the view is not told.
    if (!g_docInfo) return;
    // A changed cell may change what the table's formulas and the charts
    // fed by the table show.
    if (g_edit && g_edit->textKind == kTextCell) g_edit->pendingWork |= kWorkFormulas | kWorkCharts;
    // The view sees the flag as it was, to tell the status line when it
    // changes.
    g_modelView->documentModified();
    g_docInfo->saved = 0;
}

int Doc_RequireCurrent() {
    if (g_curDoc) return 1;
    Model_ErrNoDocument();
    return 0;
}

NewParaDefaults Doc_NewParaDefaults() {
    NewParaDefaults d;
    const StyleEntry* style0 = nullptr;
    // g_styles may be read only after the g_curDoc test, as both are null together. A current
    // document that has no styles yet falls through to the default styles, and with none of those
    // either the shapes stay 0.
    if (g_curDoc && g_styles->count > 0)
        style0 = &g_styles->entries[0];
    else if (g_defStyleCount > 0)
        style0 = &g_defStyles[0];
    if (style0) {
        d.paraShape = style0->paraShape;
        d.charShape = style0->charShape;
    }
    // A current document with columnWidth 0 gives 8750 and one with 6000 gives 6000; with no
    // document the value stays unset, which callers can tell from a width.
    if (g_curDoc)
        d.columnWidth =
            g_pageGeom->columnWidth > 0 ? g_pageGeom->columnWidth : kNoDocumentColumnWidth;
    return d;
}

// --- Allocation and release ------------------------------------------------------------

Document* Doc_Alloc() {
    void* mem = L20_MemAlloc(sizeof(Document));
    if (!mem) {
        L20_SetError(kErrNoMemory);
        return nullptr;
    }
    // The memory is raw, so placement new runs the constructors of the strings, vectors and other
    // members. Doc_FreeParts pairs it with an explicit destructor call before L20_MemFree.
    auto* doc = new (mem) Document{};
    // The initialisers are positional and must follow the member order of DocParts. They point
    // into this same allocation, so a Document must not be copied or moved: the copy's parts would
    // still name the original.
    doc->parts = {&doc->info,   &doc->pageState, &doc->caret, &doc->view,   &doc->screen,
                  &doc->edit,   &doc->styles,    &doc->block, &doc->idle,   &doc->pageGeom,
                  &doc->curObj, &doc->print,     &doc->extra, &doc->subDoc, &doc->savedCtx};
    ++g_liveDocs;
    return doc;
}

// Expects the texts, surfaces, page arrays and styles to be released already, by
// releaseEverything; it frees the context chain and mark lists itself. The window list, the scopes
// and the view are told while the document still exists, and the destructor and the memory come
// last.
void Doc_FreeParts(Document* doc) {
    if (!doc) return;
    Doc_FreeContextChain(doc);
    freeMarkLists(doc);
    forgetIfCurrent(doc);
    CurrentDocScope::forget(doc);
    DocWin_ForgetDocument(doc);
    if (g_scrapDoc == doc) g_scrapDoc = nullptr;
    g_modelView->releaseDocument(doc);
    doc->~Document();
    L20_MemFree(doc);
    --g_liveDocs;
}

int Doc_LiveCount() {
    return g_liveDocs;
}

namespace {

// Also runs on a document whose creation failed, when much of it may still be unset.
void releaseEverything(Document* doc) {
    g_modelSurfaces->destroy(doc->screen.surface);
    g_modelSurfaces->destroy(doc->screen.toolSurface);
    doc->screen.surface = doc->screen.toolSurface = nullptr;
    PArr_Free(&doc->info.pageArrays[0]);
    PArr_Free(&doc->info.pageArrays[1]);
    PArr_Free(&doc->block.selected);
    // freeModeFor compares with g_scrapDoc, so this must happen before Doc_FreeParts clears that
    // pointer.
    Para_FreeList(doc->info.body, freeModeFor(doc));
    doc->info.body = nullptr;
    doc->info.keptBlock.clear();
    freeUndeleteRings(doc);
    freeFieldNames(doc);
    Style_ReleaseTable(&doc->styles);
}

}  // namespace

Document* Doc_Create(WindowHandle window, const Document* templ) {
    Document* doc = Doc_Alloc();
    if (!doc) return nullptr;
    // Without a window the document gets no drawing surface, and its screen size stays 0.
    if (window) {
        doc->screen.surface =
            g_modelSurfaces->create(window, &doc->screen.width, &doc->screen.height);
        doc->screen.window = window;
    }
    if (!PArr_Init(&doc->info.pageArrays[0], kPageRecordBytes, kBodyRecordsPerPage, 1, true) ||
        !PArr_Init(&doc->info.pageArrays[1], kPageRecordBytes, kInnerRecordsPerPage, 1, true)) {
        L20_SetError(kErrNoMemory);
        releaseEverything(doc);
        Doc_FreeParts(doc);
        return nullptr;
    }
    // Array 0 holds the body's page records and array 1 those of the first inner level; a new
    // document starts in its body.
    doc->pageState.pages = &doc->info.pageArrays[0];
    if (!Doc_Init(doc, templ)) {
        releaseEverything(doc);
        Doc_FreeParts(doc);
        return nullptr;
    }
    return doc;
}

int Doc_Init(Document* doc, const Document* templ) {
    if (!doc) return 0;
    // Must come before the scope below: it concerns the document that was current until now, and
    // afterwards the globals name the new one.
    if (g_curDoc && g_screen->window) g_modelObjects->cancelTableModes();
    CurrentDocScope scope(doc);
    // A document fresh from Doc_Alloc has no body yet, so the body tells the two uses of this
    // function apart.
    const bool reinit = doc->info.body != nullptr;
    if (reinit) {
        // Leaves any inner text first, since the saved contexts of a cell or note refer to the
        // text about to be freed.
        Doc_EnsureBodyText();
        g_modelInterop->releaseViewObject();
        Block_ObjDeselectAll();
    }
    g_modelView->hideFieldMarks();

    // Whatever may fail comes before anything of the document changes: a
    // failed re-initialisation leaves the document as it was, and a
    // document being made is freed whole by Doc_Create.
    FreshRings rings;
    if (!rings.make()) {
        rings.free();
        return 0;
    }
    FreshMarkLists marks;
    // The slides are reset only once both lists exist, as || stops at the first failure; running
    // out of memory for the lists leaves them untouched.
    if (!marks.make() || !g_modelPrint->resetSlides(doc)) {
        L20_SetError(kErrNoMemory);
        rings.free();
        return 0;
    }

    if (reinit) Style_ReleaseTable(&doc->styles);
    Style_CopyDefaults();
    g_modelObjects->deletePictureTempFiles(doc);
    // Until installFreshText runs, info.body and the caret still name freed paragraphs, so nothing
    // that reads the text may be put in between.
    Para_FreeList(doc->info.body, freeModeFor(doc));
    freeUndeleteRings(doc);
    installFreshText(doc, rings);

    applyViewSettings(doc, templ);
    placeCaretAtStart(doc);
    doc->info.saved = 1;
    // Takes no document and so reaches this one through the scope.
    Doc_SetPageSetup(g_defPageSetup);
    fillSummary(doc);
    std::memset(doc->extra.block316, 0, sizeof doc->extra.block316);
    doc->info.path = g_modelFiles->untitledName();
    doc->info.hasFile = false;
    doc->info.customTitle = false;
    doc->info.keptBlock.clear();
    doc->info.password.clear();
    doc->info.backupExt.clear();

    // The old lists are freed before the exchange, so the ready-made ones move in without another
    // allocation that could fail at this point.
    freeMarkLists(doc);
    PArr_Exchange(&doc->extra.bookmarks, &marks.bookmarks);
    PArr_Exchange(&doc->extra.xrefTargets, &marks.xrefTargets);
    PArr_Free(&doc->block.selected);
    doc->block.selectedCount = 0;
    g_modelFiles->deleteBlockStash();
    freeFieldNames(doc);

    // Needs the styles copied above: the caret takes its character shape from style 0, but its
    // paragraph shape from the new body paragraph.
    doc->caret.charShape = doc->styles.entries[0].charShape;
    doc->caret.pendingShape = *CharShape_Get(doc->caret.charShape);
    doc->caret.paraShape = doc->info.body->paraShape;
    g_modelLayout->reset();
    doc->pageState.objects = nullptr;
    doc->pageState.endnotes = nullptr;
    doc->pageState.footnotes = nullptr;
    g_modelView->updateMetrics();
    g_modelEditing->setCaret(doc->info.body, 0);
    g_modelView->invalidate(kRedrawFull, doc->info.body, 0);
    ScrollBar_RequestUpdate(1, 0);
    // The zoom it took is applied to its window once that shows: a kept
    // zoom other than 100 % was shown in the box and drawn at 100 %.
    doc->caret.deferred |= kUpdAllCaret | kUpdZoom;
    doc->info.windowIndex = -1;
    // Set once more after the page setup, caret and view calls, so that the new document counts as
    // unchanged even if one of them marked it modified.
    doc->info.saved = 1;
    return 1;
}

int Doc_Destroy(Document* doc) {
    if (!doc) return 0;
    {
        // The inner block ends this scope before Doc_FreeParts, so the previous document is
        // current again by the time the memory goes. If the destroyed document was itself the
        // current one, Doc_FreeParts clears the globals.
        CurrentDocScope scope(doc);
        Doc_EnsureBodyText();
        Block_ObjDeselectAll();
        g_modelInterop->releaseViewObject();
        g_modelFiles->deleteBlockStash();
        g_modelObjects->deletePictureTempFiles(doc);
        // The slide show's background picture copy goes with its document.
        g_modelPrint->resetSlides(doc);
        releaseEverything(doc);
    }
    Doc_FreeParts(doc);
    return 1;
}
