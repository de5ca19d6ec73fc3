/*
 * Keeps the open windows and their documents in a list, the last registered or activated one
 * first, and brings rulers, bars and zoom in line with the current document. Work is asked for by
 * setting bits in the caret's deferred word; Doc_ProcessDeferred takes them up when no input is
 * waiting, one kind per call, and ends with the rulers and the caret's state. A zoom change
 * travels the same way and in turn raises the ruler bits. Much of the code reads the current
 * document through globals, so Doc_SetCurrent must come first. Temporary documents live on a small
 * stack beside the list.
 */
#include "model/doc_windows.h"

#include <algorithm>
#include <cctype>

#include "model/attr_pool.h"
#include "model/bars_link.h"
#include "model/edit_link.h"
#include "model/file_link.h"
#include "model/interop_link.h"
#include "model/layout_link.h"
#include "model/model_errors.h"
#include "model/model_texts.h"
#include "model/page_geometry.h"
#include "model/scrap.h"
#include "model/shell_link.h"
#include "model/styles.h"
#include "model/subtext.h"
#include "model/surface_link.h"
#include "model/view_link.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"

// Entries 0 to count - 1 are in use without gaps, and entry 0 is the front window. Slots given up
// are reset, so no stale document pointer stays behind the end.
DocWinList g_docWinList;

namespace {

constexpr int kReadOnlyTitleText = RES_TEXT(6008);
constexpr int kTemplateTitleText = RES_TEXT(6009);
// In hundredths of a percent, like every zoom value computed here: 1000 is 10 percent and 10000 is
// full size.
constexpr std::int32_t kMinZoom = 1000;
constexpr std::int32_t kMinWindowExtent = 32;
constexpr std::int32_t kPageViewExtra = 284;

// One level of the temporary stack: the document itself and the one that was current before it.
// previous turns null if that document is forgotten in the meantime.
struct TempDoc {
    Document* doc = nullptr;
    Document* previous = nullptr;
};
TempDoc g_tempDocs[kMaxTempDocs];
int g_tempCount = 0;

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, and a plain char may be negative, hence
               // the cast. The sizes are compared first, so the second string can't be overrun.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The pointer names a slot, not a window: registering, activating or unregistering shifts the
// records, so it must not be kept across those calls.
DocWinRec* recOfDoc(const Document* doc) {
    for (int i = 0; i < g_docWinList.count; ++i)
        if (g_docWinList.recs[i].doc == doc) return &g_docWinList.recs[i];
    return nullptr;
}

std::string summaryTitle() {
    return Model_FromH(HStringView(g_docInfo->summary[kSumTitle]));
}

// "docs/letter.txt" gives "letter.txt"; a path without a slash comes back whole, and one ending in
// a slash gives an empty name.
std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The paragraph at the caret as the horizontal ruler shows it. The text's
// band is the caret's column in the body, else where the caret's line
// starts (its cell, box or drawing text); the paper's left edge lies the
// left margin before the text's.
void sendParagraphToRuler() {
    const ParaShape* ps = Doc_CaretParaShape();
    const PageGeom& g = *g_pageGeom;
    const PageSetup& setup = g_docInfo->pageSetup;
    RulerParaRec rec;
    const std::int32_t margin = g.screenLeft;
    rec.paperLeft = margin - setup[kPsLeftMargin] - g_view->scrollX;
    rec.paperWidth = g.pageWidth;
    rec.leftMargin = setup[kPsLeftMargin];
    rec.rightMargin = setup[kPsRightMargin];
    rec.leftIndent = ps->leftMargin;
    rec.rightIndent = ps->rightMargin;
    rec.firstLine = ps->indent;
    // If the tab set can't be found, the record keeps the tabs it was created with.
    if (const TabSet* tabs = TabSet_Get(ps->tabSet)) rec.tabs = *tabs;
    const bool boxText = g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing;
    // Measured from the left margin. In the body, column 2 at a pitch of 500 starts at 1000;
    // elsewhere the caret's distance into its line is taken off its position, which leaves the
    // start of the line.
    rec.textLeft = g_edit->textKind == kTextBody
                       ? g_caret->pos.column * g.columnPitch
                       : g_view->caretX - g_view->caretDisplayX - margin;
    // An object's own width counts for cell and drawing text, and there only if it is above zero;
    // otherwise the column's width is used.
    rec.textWidth = boxText && g_curObj->textWidth > 0 ? g_curObj->textWidth : g.columnWidth;
    rec.unit = g_edit->positionUnit;
    g_modelBars->showRulerParagraph(rec);
}

// The page the vertical ruler measures: the caret's while any of its
// paper shows in the window; once it is scrolled out of sight, the page
// in the middle of the window, so that the ruler never stands empty beside
// the pages being read. Only the horizontal ruler edits, and it keeps the
// caret's paragraph.
std::int32_t pageForRuler() {
    const PageGeom& g = *g_pageGeom;
    // Used as a divisor below, so it must not be zero before a page has been measured.
    const std::int32_t pitch = std::max(g.screenPageHeight, 1);
    const std::int32_t caretPage = g_caret->pos.page;
    const std::int32_t top = caretPage * pitch + g.screenTop;
    const std::int32_t viewTop = g_view->scrollY;
    const std::int32_t viewBottom = viewTop + g_screen->height;
    // Paper that merely touches the window's edge counts as out of sight. With pitch 1000, top
    // offset 20 and page height 900, caret page 2 covers 2020 to 2920; a window 600 high scrolled
    // to 5000 misses it, and its middle at 5300 gives page 5.
    if (g_screen->height <= 0 || (top < viewBottom && top + g.pageHeight > viewTop))
        return caretPage;
    // Not limited to the pages laid out so far: the view draws a page
    // coming into sight before the background pagination counts it.
    return std::max((viewTop + g_screen->height / 2) / pitch, 0);
}

// The page as the vertical ruler shows it.
void sendPageToRuler() {
    const PageGeom& g = *g_pageGeom;
    RulerPageRec rec;
    const std::int32_t page = pageForRuler();
    rec.pageTop = page * g.screenPageHeight + g.screenTop - g_view->scrollY;
    rec.pageLength = g.pageHeight;
    rec.topMargin = g.topMargin;
    rec.headerHeight = g.headerHeight;
    rec.bottomMargin = g.bottomMargin;
    rec.footerHeight = g.footerHeight;
    rec.textHeight = g.pageHeight - g.topMargin - g.bottomMargin - g.headerHeight - g.footerHeight;
    // The offset is worked out from the caret's position, so it makes sense only on the caret's
    // page. When the page in the middle of the window stands in, the ruler shows the plain body
    // text.
    if ((g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing) &&
        page == g_caret->pos.page) {
        const std::int32_t textTop = rec.pageTop + g.topPlusHeader;
        // Going back from the caret by its line's top reaches the start of the object's text;
        // taking off the scroll position and the body's top makes it relative to the body text.
        rec.textOffset = g_view->caretY - Para_GetLine(g_caret->para, g_caret->line)->top -
                         g_view->scrollY - textTop;
        if (g_curObj->textHeight > 0) rec.textHeight = g_curObj->textHeight;
    }
    rec.unit = g_edit->positionUnit;
    g_modelBars->showRulerPage(rec);
}

// Shows what the deferred bits ask for and leaves them set; Doc_ProcessDeferred clears them
// afterwards. One bit can serve several displays: a column change refreshes both rulers as well as
// the column count.
void showCaretState() {
    const std::uint32_t bits = g_caret->deferred;
    if (bits & (kUpdParaShape | kUpdColumns | kUpdRulerPara)) sendParagraphToRuler();
    if (bits & (kUpdColumns | kUpdRulerPage)) sendPageToRuler();
    if (bits & kUpdColumns) {
        g_modelBars->showColumnCount(std::max(g_pageGeom->columnCount, 1), g_pageGeom->columnKind,
                                     g_pageGeom->columnGap);
        // What the caret's next move is compared with: unchanged, the
        // move back to page 1 or column 1 asked for nothing.
        g_caret->lastShownColumn = g_caret->pos.column;
        g_caret->lastShownPage = g_caret->pos.page;
    }
    if (bits & kUpdCharShape) CharShape_ShowState();
    if (bits & kUpdParaShape) {
        ParaShapeDlgData rec;
        ParaShape_ToDialog(*Doc_CaretParaShape(), &rec);
        if (g_block->mode & 0x7F) rec.given[kPgValue + 7] = 0;  // alignment of a block is mixed
        g_modelBars->showParaShape(rec);
        g_caret->paraShape = g_caret->para ? g_caret->para->paraShape : 0;
    }
    if ((bits & kUpdStyle) && g_caret->para)
        g_modelBars->showStyle(Style_Name(g_caret->para->style));
}

}  // namespace

// --- The window list ------------------------------------------------------------------

int DocWin_Register(const DocWinRec& rec) {
    // Refusing a full list here also guarantees that the shift below has a free slot at the end.
    if (g_docWinList.count >= kMaxDocWindows) {
        L20_SetError(kErrTooManyWindows);
        return 0;
    }
    // Frees slot 0 by moving the records one place up, from the back, because source and target
    // overlap. With A and B in the list, a new C leaves C, A, B.
    std::move_backward(g_docWinList.recs, g_docWinList.recs + g_docWinList.count,
                       g_docWinList.recs + g_docWinList.count + 1);
    g_docWinList.recs[0] = rec;
    ++g_docWinList.count;
    return 1;
}

void DocWin_Unregister(WindowHandle docWindow) {
    auto* end = g_docWinList.recs + g_docWinList.count;
    auto* it = std::find_if(g_docWinList.recs, end,
                            [&](const DocWinRec& r) { return r.docWindow == docWindow; });
    if (it == end) return;
    // Closes the gap so that the used entries stay contiguous and in order, after which the last
    // slot is a leftover and is reset. The document itself is not destroyed.
    std::move(it + 1, end, it);
    --g_docWinList.count;
    g_docWinList.recs[g_docWinList.count] = {};
}

// Brings the record to the front and keeps the order of the others: activating C in A, B, C gives
// C, A, B. An unknown handle changes nothing, and the current document is not switched here.
void DocWin_Activate(WindowHandle docWindow) {
    auto* end = g_docWinList.recs + g_docWinList.count;
    auto* it = std::find_if(g_docWinList.recs, end,
                            [&](const DocWinRec& r) { return r.docWindow == docWindow; });
    if (it != end) std::rotate(g_docWinList.recs, it, it + 1);
}

// Runs from the back so that closing a gap doesn't move records still to be checked. Temporary
// levels that would have returned to this document get null, so Doc_PopTemp does not make it
// current again.
void DocWin_ForgetDocument(const Document* doc) {
    for (int i = g_docWinList.count - 1; i >= 0; --i)
        if (g_docWinList.recs[i].doc == doc) {
            std::move(g_docWinList.recs + i + 1, g_docWinList.recs + g_docWinList.count,
                      g_docWinList.recs + i);
            --g_docWinList.count;
            g_docWinList.recs[g_docWinList.count] = {};
        }
    for (int i = 0; i < g_tempCount; ++i)
        if (g_tempDocs[i].previous == doc) g_tempDocs[i].previous = nullptr;
}

Document* Doc_OfWindow(WindowHandle docWindow) {
    for (int i = 0; i < g_docWinList.count; ++i)
        if (g_docWinList.recs[i].docWindow == docWindow) return g_docWinList.recs[i].doc;
    return nullptr;
}

// The result is what Doc_SetCurrent returns, which Doc_PushTemp keeps as the document to go back
// to, not the document found. Null is also the answer for an unknown window.
Document* Doc_MakeWindowCurrent(WindowHandle docWindow) {
    Document* doc = Doc_OfWindow(docWindow);
    return doc ? Doc_SetCurrent(doc) : nullptr;
}

Document* Doc_FirstWindowCurrent() {
    if (g_docWinList.count == 0) return nullptr;
    return Doc_SetCurrent(g_docWinList.recs[0].doc);
}

// The search starts at the front, so if two windows hold the same file, the more recently
// activated one is found.
Document* Doc_FindByFile(const std::string& path) {
    for (int i = 0; i < g_docWinList.count; ++i) {
        Document* doc = g_docWinList.recs[i].doc;
        if (doc && sameIgnoringCase(doc->info.path, path)) return doc;
    }
    return nullptr;
}

Document* Doc_MakeFileCurrent(const std::string& path) {
    Document* doc = Doc_FindByFile(path);
    return doc ? Doc_SetCurrent(doc) : nullptr;
}

// --- Size, re-initialisation and idle refresh --------------------------------------------

void Doc_OnResize(std::int32_t width, std::int32_t height) {
    if (!g_curDoc) return;
    // A window without area is recorded as 0 by 0 and asks for no further work; pageForRuler then
    // stays with the caret's page.
    if (width <= 0 || height <= 0) {
        g_screen->width = g_screen->height = 0;
        return;
    }
    g_screen->width = width;
    g_screen->height = height;
    // The rulers measure from the view's edges, which move as a ruler is
    // hidden or shown, and a taller window may bring the caret's page
    // back beside the vertical one.
    g_caret->deferred |= kUpdRulerPara | kUpdRulerPage;
    g_modelView->updateMetrics();
    ScrollBar_RequestUpdate(1, 0);
}

int Doc_Reinit() {
    if (!Doc_RequireCurrent()) return 0;
    // The cleanup can refuse, and then the function stops before anything has been released.
    if (!g_modelFiles->closeCleanup()) return 0;
    g_modelInterop->releaseViewObject();
    g_modelFiles->deleteBlockStash();
    return Doc_Init(g_curDoc, g_curDoc);
}

int Doc_ReinitAndRetitle() {
    if (!Doc_Reinit()) return 0;
    // Passing 0 marks the document as having no file, although its path stays in the title.
    Doc_SetTitle(g_docInfo->path, 0);
    return 1;
}

void Doc_IdleRefresh() {
    if (!g_curDoc) return;
    // Zoom has to be settled first, because scrolling and drawing depend on the scale it sets.
    if (g_caret->deferred & kUpdZoom) Doc_RefreshRulers();
    g_modelEditing->scrollCaretIntoView();
    g_modelView->flushRedraw(Interruptible::kYes);
    g_modelView->showOverlays();
}

// --- Titles and windows ----------------------------------------------------------------------

void Doc_SetTitle(const std::string& path, int hasFile) {
    if (!g_curDoc) return;
    // path may be this very string, as in Doc_ReinitAndRetitle; assigning it to itself leaves it
    // intact.
    g_docInfo->path = path;
    g_docInfo->hasFile = hasFile != 0;
    // The window's own title says what its text cannot show: that the
    // document is read-only, or a template.
    std::string marks;
    if (g_edit->flags & kEditReadOnly) marks += Model_Text(kReadOnlyTitleText, " [read only]");
    if (g_edit->flags & kEditTemplate) marks += Model_Text(kTemplateTitleText, " [template]");
    // The document keeps the full path and the window gets the short form. A read-only
    // "docs/letter.txt" with the summary title Plan becomes "docs/letter.txt [read only] - Plan"
    // and "letter.txt [read only] - Plan".
    std::string title = path + marks;
    std::string shortTitle = fileNameOf(path) + marks;
    if (const std::string summary = summaryTitle(); !summary.empty()) {
        title += " - " + summary;
        shortTitle += " - " + summary;
    }
    g_docInfo->title = title;
    g_docInfo->customTitle = false;
    g_docInfo->titleSet = true;
    if (DocWinRec* rec = recOfDoc(g_curDoc))
        g_modelShell->setDocWindowTitle(rec->docWindow, shortTitle);
}

// Replaces the title alone; path and hasFile stay as they are. The next Doc_SetTitle overwrites
// the text and clears customTitle.
void Doc_SetTitleText(const std::string& text) {
    if (!g_curDoc) return;
    g_docInfo->title = text;
    g_docInfo->customTitle = true;
    if (DocWinRec* rec = recOfDoc(g_curDoc)) g_modelShell->setDocWindowTitle(rec->docWindow, text);
}

int Doc_IsEmptyUntitled() {
    if (!g_curDoc || g_curDoc == g_scrapDoc || g_docInfo->hasFile || g_docInfo->saved != 1 ||
        g_edit->mode != 0)
        return 0;
    const Paragraph* body = g_docInfo->body;
    // The body is a ring of paragraphs: one that is its own neighbour and has length 1 holds
    // nothing but its end mark.
    if (body->next != body || body->length != 1) return 0;
    return g_modelInterop->isClientDocument() ? 0 : 1;
}

// Returns 1 for a new document, 0 if reuse is wanted and the current one is still empty and
// untitled, and -1 on failure.
int Doc_NewWindow(const char* name, int reuse) {
    if (reuse && Doc_IsEmptyUntitled()) return 0;
    if (g_docWinList.count >= kMaxDocWindows) {
        L20_SetError(kErrTooManyWindows);
        return -1;
    }
    const std::string title = name ? name : g_modelFiles->untitledName();
    void* window = g_modelShell->createDocWindow(title);
    // The shell is expected to have registered the new window by now, so its document is found
    // through the list. A null window is not looked up, since documents without a window are
    // registered under a null handle and one of them would match.
    Document* doc = window ? Doc_OfWindow(window) : nullptr;
    if (!window) {
        // Without a window layer the document lives without a window.
        doc = Doc_Create(nullptr, g_curDoc);
        if (!doc) return -1;
        if (!DocWin_Register({nullptr, nullptr, nullptr, doc})) {
            Doc_Destroy(doc);
            return -1;
        }
    }
    if (!doc) return -1;
    // Must precede the title, which Doc_SetTitle writes to the current document.
    Doc_SetCurrent(doc);
    g_modelShell->windowListChanged(0, window);
    Doc_SetTitle(title, name ? 1 : 0);
    g_modelBars->refreshStyleList();
    return 1;
}

// --- Ruler, deferred updates and zoom ------------------------------------------------------

void Doc_ApplyRuler(const RulerParaRec& rec) {
    if (!g_curDoc) return;
    // Set even when nothing was changed, so that the ruler is shown again from the paragraph's
    // real values.
    g_caret->deferred |= kUpdRulerPara;
    const auto* flag = rec.changed;
    if (!(flag[kRulerChangedLeft] || flag[kRulerChangedRight] || flag[kRulerChangedFirst] ||
          flag[kRulerChangedTabs]))
        return;
    ParaShapeDlgData change;
    // The values go over whether changed or not; the given marks tell which of them the ruler
    // really altered.
    change.values[0] = rec.leftIndent;
    change.values[1] = rec.rightIndent;
    change.values[2] = rec.firstLine;
    change.given[kPgValue + 0] = flag[kRulerChangedLeft];
    change.given[kPgValue + 1] = flag[kRulerChangedRight];
    change.given[kPgValue + 2] = flag[kRulerChangedFirst];
    change.tabs = rec.tabs;
    change.given[kPgTabSet] = flag[kRulerChangedTabs];
    ParaShape_ApplyToBlock(change);
}

// Zero bits cancel all pending requests. Otherwise the bits pile up, and a count other than zero
// adds one, however large it is.
void ScrollBar_RequestUpdate(std::uint32_t bits, int count) {
    if (!g_screen) return;
    if (bits == 0) {
        g_screen->scrollBarRequest = 0;
        g_screen->scrollBarRequestCount = 0;
        return;
    }
    g_screen->scrollBarRequest |= bits;
    if (count != 0) ++g_screen->scrollBarRequestCount;
}

// Returns the bits passed in, not the accumulated word; without a caret they are dropped.
std::uint32_t Doc_AddCaretFlags(std::uint32_t bits) {
    if (g_caret) g_caret->deferred |= bits;
    return bits;
}

namespace {

// A zoom that makes the text narrower leaves no room to scroll right: the
// origin a wider view was scrolled to would push the centred page aside.
void keepOriginWithinText() {
    // Text ending at 1199 in a window 800 wide gives 1199 + 1 - 800 = 400, so an origin at 600
    // goes back to 400. Text narrower than the window gives 0.
    const std::int32_t farthest = std::max(Doc_TextRight() + 1 - g_screen->width, 0);
    if (g_view->scrollX > farthest) g_modelView->scrollTo(farthest, g_view->scrollY, 0);
}

}  // namespace

// The order of the tests is the priority. Each step clears its own bits and returns, leaving the
// rest for later calls, so that waiting input can get in between.
void Doc_ProcessDeferred() {
    if (!g_curDoc || g_modelShell->isInputPending()) return;
    std::uint32_t& bits = g_caret->deferred;
    if (bits & kUpdToolWindow) {
        const bool equation = g_edit->equation;
        // Acts only if the surface's presence differs from what the edited text needs, so a
        // repeated request neither builds nor destroys it twice.
        if (equation != (g_screen->toolSurface != nullptr)) Doc_ShowToolSurface(equation);
        bits &= ~kUpdToolWindow;
        return;
    }
    if (bits & kUpdZoom) {
        // While the screen is hidden the zoom bit stays set, and the return below holds back every
        // later step too, until there is a size to work with.
        if (g_screen->visible) {
            Doc_ApplyZoom(g_view->zoom);
            g_modelBars->showZoom(g_view->zoom.mode, g_view->zoom.percent);
            Doc_CenterPageView();
            keepOriginWithinText();
            bits &= ~kUpdZoom;
        }
        return;
    }
    if (bits & kUpdStyleList) {
        g_modelBars->refreshStyleList();
        if (g_caret->para) g_modelBars->showStyle(Style_Name(g_caret->para->style));
        // Showing the style is part of refreshing the list, so a pending style update is done as
        // well.
        bits &= ~(kUpdStyleList | kUpdStyle);
        return;
    }
    if (bits & kUpdOleLinks) {
        g_modelInterop->updateLinks();
        bits &= ~kUpdOleLinks;
        return;
    }
    if (bits & kUpdDrawBar) {
        g_modelBars->showDrawMode();
        bits &= ~kUpdDrawBar;
        return;
    }
    if (bits & kUpdHandles) {
        g_modelView->paintHandles();
        bits &= ~kUpdHandles;
        return;
    }
    if (bits & kUpdOverlays) {
        g_modelView->showOverlays();
        bits &= ~kUpdOverlays;
        return;
    }
    if (bits & kUpdOleLayout) {
        g_modelInterop->relayoutObjects();
        bits &= ~kUpdOleLayout;
        return;
    }
    // Rulers and bars read the caret's position, so it has to be found before they are shown. The
    // whole word is then cleared, including bits raised during these two calls.
    g_modelLayout->locateCaret();
    showCaretState();
    bits = 0;
}

void Doc_RefreshRulers() {
    // Does nothing unless a zoom is pending. Unlike the zoom step in Doc_ProcessDeferred, it
    // neither waits for a visible screen nor centres the page.
    if (!g_curDoc || !(g_caret->deferred & kUpdZoom)) return;
    Doc_ApplyZoom(g_view->zoom);
    // The zoom box follows here too: this takes the update away from the
    // display work that would otherwise show it.
    g_modelBars->showZoom(g_view->zoom.mode, g_view->zoom.percent);
    g_caret->deferred &= ~kUpdZoom;
}

void Doc_SetViewMargins(const std::int32_t margins[4]) {
    if (!g_curDoc) return;
    g_modelEditing->flushComposition();
    std::copy(margins, margins + 4, g_screen->margins);
    g_caret->deferred |= kUpdZoom;
}

// Returns hundredths of a percent and writes the whole percent back to rec. In mode 1, a logical
// width of 800 becomes 800 * 1800 / 120 = 12000; against a content width of 16000 that gives 7500,
// or 75 percent. Mode 2 also fits the height and takes the smaller: 600 high becomes 9000, and a
// page of 20000 gives 4500.
std::int32_t Doc_ComputeZoom(ZoomRec& rec) {
    if (!g_curDoc) return 10000;
    const std::int64_t w =
        std::int64_t{g_modelSurfaces->toLogicalWidth(g_screen->width)} * 1800 / 120;
    const std::int64_t h =
        std::int64_t{g_modelSurfaces->toLogicalHeight(g_screen->height)} * 1800 / 120;
    const PageGeom& g = *g_pageGeom;
    // Outside the page view this comes to left plus right edge, that is, the text with the left
    // margin's width on both sides.
    const std::int64_t content =
        g_view->pageView ? g.screenRight + kPageViewExtra
                         : 2 * std::int64_t{g.screenLeft} + g.screenRight - g.screenLeft;
    std::int64_t zoom = std::int64_t{rec.percent} * 100;
    if ((rec.mode == 1 || rec.mode == 2) && content > 0) {
        zoom = w * 10000 / content;
        if (rec.mode == 2 && g.screenPageHeight > 0)
            zoom = std::min(zoom, h * 10000 / g.screenPageHeight);
    }
    // Limits the zoom to 10 through 10000 percent. The stored percent loses its fraction while the
    // result keeps it: 7567 is returned, 75 is stored.
    const auto result =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(zoom, kMinZoom, 1000000));
    rec.percent = result / 100;
    return result;
}

void Doc_ApplyZoom(ZoomRec& rec) {
    if (!g_curDoc) return;
    // A window this small would yield a meaningless fit, so the old scale stays.
    if (g_modelSurfaces->toLogicalWidth(g_screen->width) < kMinWindowExtent ||
        g_modelSurfaces->toLogicalHeight(g_screen->height) < kMinWindowExtent)
        return;
    if ((rec.mode == 1 || rec.mode == 2) && g_edit->textKind == kTextInner) return;
    const std::int32_t zoom = Doc_ComputeZoom(rec);
    // The surface and the view hold the same scale and must change together, before the metrics
    // are computed anew.
    g_modelSurfaces->setScale(g_screen->surface, zoom);
    g_view->scale = zoom;
    // The rulers measure in the view's pixels.
    g_caret->deferred |= kUpdRulerPara | kUpdRulerPage;
    g_modelView->updateMetrics();
    ScrollBar_RequestUpdate(1, 0);
    if (g_block->selectedCount > 0)
        g_modelView->scrollTo(0, 0, 1);
    else
        g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
}

// --- The object tool's drawing surface --------------------------------------------------------

void Doc_ShowToolSurface(int on) {
    if (!g_curDoc) return;
    DocWinRec* rec = recOfDoc(g_curDoc);
    if (on) {
        // Opening twice must not go further: a second surface would replace the first, and the
        // saved input mode would be overwritten with the 0 set below.
        if (g_screen->toolSurface) return;
        g_modelShell->setViewSplit(1);
        g_screen->toolSurface = g_modelSurfaces->create(
            rec ? rec->splitWindow : nullptr, &g_screen->toolWidth, &g_screen->toolHeight);
        // A script is written in English: the pane opens in the default
        // layout and gives the mode back when it closes.
        g_screen->savedInputMode = g_modelEditing->inputMode();
        g_modelEditing->setInputMode(0);
        // The object toolbar comes with every edited equation, not only
        // with the input option: its palettes are how symbols are chosen.
        if (!g_screen->toolWindowFlag) g_modelBars->showObjectToolbar();
        return;
    }
    g_modelSurfaces->destroy(g_screen->toolSurface);
    g_screen->toolSurface = nullptr;
    g_modelShell->setViewSplit(0);
    g_modelBars->restoreObjectToolbar();
    // With the surface gone it is no longer in use, so that the next
    // equation shows its toolbar again.
    g_screen->toolWindowFlag = false;
    // A negative value means that no mode was saved; it is put back so that a second close leaves
    // the input mode alone.
    if (g_screen->savedInputMode >= 0) g_modelEditing->setInputMode(g_screen->savedInputMode);
    g_screen->savedInputMode = -1;
}

// Creates no surface despite its name: it restores the toolbar and reports whether an equation is
// being edited with its surface open.
int Doc_EnsureToolSurface() {
    if (!g_curDoc) return 0;
    g_modelBars->restoreObjectToolbar();
    return g_edit->equation && g_screen->toolSurface ? 1 : 0;
}

// While set, the flag keeps Doc_ShowToolSurface from bringing up the object toolbar; closing the
// surface clears it.
void Doc_SetToolSurfaceFlag(int value) {
    if (g_screen) g_screen->toolWindowFlag = value != 0;
}

int Doc_ToolSurfaceFlag() {
    return g_screen && g_screen->toolWindowFlag ? 1 : 0;
}

// --- Temporary documents ---------------------------------------------------------------------

int Doc_PushTemp() {
    if (g_tempCount >= kMaxTempDocs) return 0;
    Document* doc = Doc_Create(nullptr, g_curDoc);
    if (!doc) return 0;
    // Doc_SetCurrent gives back the document it replaces, which is kept here for Doc_PopTemp.
    g_tempDocs[g_tempCount++] = {doc, Doc_SetCurrent(doc)};
    return 1;
}

// Levels must be closed in reverse order of opening. The earlier document becomes current before
// the temporary one is destroyed, so the globals aren't left on a dead document.
void Doc_PopTemp() {
    if (g_tempCount == 0) return;
    const TempDoc top = g_tempDocs[--g_tempCount];
    g_tempDocs[g_tempCount] = {};
    Doc_SetCurrent(top.previous);
    Doc_Destroy(top.doc);
}

int Doc_TempDepth() {
    return g_tempCount;
}

Document* Doc_TempTop() {
    return g_tempCount > 0 ? g_tempDocs[g_tempCount - 1].doc : nullptr;
}

// Reaches the documents in the window list; those on the temporary stack are not registered there
// and keep their state.
void Doc_MarkAllForRedraw() {
    for (int i = 0; i < g_docWinList.count; ++i)
        if (Document* doc = g_docWinList.recs[i].doc) doc->view.redrawNeeded = true;
}

const ParaShape* Doc_CaretParaShape() {
    // Without a document or a caret paragraph, shape 0 stands in, so callers can use the result
    // without checking for a missing paragraph.
    if (!g_curDoc || !g_caret->para) return ParaShape_Get(0);
    if ((g_block->mode & 0x7F) && g_block->end.para && g_caret->para == g_block->end.para &&
        g_caret->index == g_block->end.index)
        return Para_GetParaShape(g_block->end.para);
    return Para_GetParaShape(g_caret->para);
}
