/*
 * Routes the document model's calls to the subsystems above it through four file-level groups of
 * optional hooks, and supplies a default for each hook that is empty. A call normally tests its
 * hook first and, if one is installed, leaves all the work and the result to it. App_FatalExit and
 * Edit_SetModified differ: they do a part of their own whether or not a hook exists. Defaults that
 * keep state write to the shared screen, page, view, caret and block records, and do nothing when
 * the record's global pointer is null. Hooks can be replaced at run time, so the same call may
 * switch from default to hook between two uses.
 */
#include "model/seams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/model_errors.h"
#include "model/paragraph.h"
#include "platform/errors.h"

namespace {

ModelHooks g_hooks;
LayoutHooks g_layout;
ObjectHooks g_objects;
ServiceHooks g_services;
// Grows only while no setModified hook is installed, so it counts default runs and not every edit.
long g_modifiedCount = 0;
// Lives as long as the process and is not lowered when a document closes, so a number handed out
// once does not come round again.
int g_untitledCounter = 0;

// Calls the installed hook, or the stand-in when there is none.
template <class Hook, class StandIn, class... Args>
auto callOr(const Hook& hook, StandIn standIn, Args&&... args) {
    if (hook) return hook(std::forward<Args>(args)...);
    return standIn(std::forward<Args>(args)...);
}

void noFileOpen() {
    L20_SetErrorText("No document file is open for reading or writing.");
}

// The ranges include both ends: 0x3013 and 0x305F count, 0x3060 does not. The codes are HChar
// values, so do not compare them with Unicode tables.
bool isBoxDrawing(HChar ch) {
    return (ch >= 0x3013 && ch <= 0x305F) || (ch >= 0x35E1 && ch <= 0x3614) ||
           (ch >= 0x37D5 && ch <= 0x37F8);
}

}  // namespace

void Model_InstallHooks(ModelHooks hooks) {
    g_hooks = std::move(hooks);
}
void Model_InstallLayoutHooks(LayoutHooks hooks) {
    g_layout = std::move(hooks);
}
void Model_InstallObjectHooks(ObjectHooks hooks) {
    g_objects = std::move(hooks);
}
void Model_InstallServiceHooks(ServiceHooks hooks) {
    g_services = std::move(hooks);
}

// Model_SetHook writes through this reference, so it must refer to the live group and not to a
// copy. The general template has no body; a new hook group needs its own specialisation here as
// well as its declaration in the header.
template <>
ModelHooks& Model_HookGroup<ModelHooks>() {
    return g_hooks;
}
template <>
LayoutHooks& Model_HookGroup<LayoutHooks>() {
    return g_layout;
}
template <>
ObjectHooks& Model_HookGroup<ObjectHooks>() {
    return g_objects;
}
template <>
ServiceHooks& Model_HookGroup<ServiceHooks>() {
    return g_services;
}

// --- Shell and UI library -------------------------------------------------------

void App_FatalExit(std::string_view message) {
    // The function is declared noreturn, so a hook that does return must not end it: control then
    // falls through to the message on standard error and the exit below.
    if (g_hooks.fatalExit) g_hooks.fatalExit(message);
    // A string_view need not end in a zero byte, so the length is passed as the precision, which
    // %.*s expects as an int.
    std::fprintf(stderr, "ErrorExit from JWDW.EXE: %.*s\n", static_cast<int>(message.size()),
                 message.data());
    std::exit(EXIT_FAILURE);
}

int Model_IsInputPending() {
    return callOr(g_hooks.isInputPending, [] { return 0; });
}

ViewDefaults Config_ViewDefaults() {
    return callOr(g_hooks.viewDefaults, [] { return ViewDefaults{}; });
}

void* Dc_Create(void* window, std::int32_t* width, std::int32_t* height) {
    return callOr(
        g_hooks.dcCreate,
        [](void*, std::int32_t* w, std::int32_t* h) -> void* {
            *w = *h = 0;
            return nullptr;
        },
        window, width, height);
}

void Dc_Destroy(void* surface) {
    if (g_hooks.dcDestroy && surface) g_hooks.dcDestroy(surface);
}

std::int32_t Dc_WinToLogW(std::int32_t w) {
    return callOr(
        g_hooks.dcWinToLogW, [](std::int32_t v) { return v; }, w);
}

std::int32_t Dc_WinToLogH(std::int32_t h) {
    return callOr(
        g_hooks.dcWinToLogH, [](std::int32_t v) { return v; }, h);
}

void Dc_SetScale(void* surface, std::int32_t scale) {
    if (g_hooks.dcSetScale) g_hooks.dcSetScale(surface, scale);
}

void* DocWnd_Create(const std::string& title) {
    return callOr(
        g_hooks.docWndCreate, [](const std::string&) -> void* { return nullptr; }, title);
}

void DocWnd_SetTitle(void* window, const std::string& title) {
    if (g_hooks.docWndSetTitle) g_hooks.docWndSetTitle(window, title);
}

void DocWnd_SetViewSplit(int split) {
    if (g_hooks.docWndSetViewSplit) g_hooks.docWndSetViewSplit(split);
}

void Menu_UpdateWindowList(int op, void* window) {
    if (g_hooks.menuUpdateWindowList) g_hooks.menuUpdateWindowList(op, window);
}

void ScrollBar_RequestUpdate(std::uint32_t bits, int count) {
    // Returning the void call leaves the function at once, so a request handled by the hook is not
    // also recorded in the screen record.
    if (g_hooks.scrollBarRequestUpdate) return g_hooks.scrollBarRequestUpdate(bits, count);
    if (!g_screen) return;
    g_screen->scrollBarRequest |= bits;
    // The bits merge but the counter rises by one per request, whatever the size of count: calls
    // with counts 3, 0 and 5 add 2.
    if (count != 0) ++g_screen->scrollBarRequestCount;
}

void Ruler_SetParagraph(const RulerParaRec& rec) {
    if (g_hooks.rulerSetParagraph) g_hooks.rulerSetParagraph(rec);
}

void Ruler_SetPage(const RulerPageRec& rec) {
    if (g_hooks.rulerSetPage) g_hooks.rulerSetPage(rec);
}

void Toolbar_ShowCharAttr(const CharShapeDlgData& rec) {
    if (g_hooks.toolbarShowCharAttr) g_hooks.toolbarShowCharAttr(rec);
}

void Toolbar_ShowCharFlags(std::uint32_t bits) {
    if (g_hooks.toolbarShowCharFlags) g_hooks.toolbarShowCharFlags(bits);
}

void Toolbar_ShowParaAttr(const ParaShapeDlgData& rec) {
    if (g_hooks.toolbarShowParaAttr) g_hooks.toolbarShowParaAttr(rec);
}

void Toolbar_RefreshStyleList() {
    if (g_hooks.toolbarRefreshStyleList) g_hooks.toolbarRefreshStyleList();
}

void Toolbar_ShowStyle(const char* name) {
    if (g_hooks.toolbarShowStyle) g_hooks.toolbarShowStyle(name);
}

void Toolbar_ShowColumnCount(std::int32_t count, std::int32_t kind, std::int32_t gap) {
    if (g_hooks.toolbarShowColumnCount) g_hooks.toolbarShowColumnCount(count, kind, gap);
}

void Toolbar_ShowZoom(std::int32_t mode, std::int32_t percent) {
    if (g_hooks.toolbarShowZoom) g_hooks.toolbarShowZoom(mode, percent);
}

void Toolbar_SetFontTable() {
    if (g_hooks.toolbarSetFontTable) g_hooks.toolbarSetFontTable();
}

int L20_MessageBox(const std::string& text, const std::string& caption, int buttons) {
    return callOr(
        g_hooks.messageBox, [](const std::string&, const std::string&, int) { return 101; }, text,
        caption, buttons);
}

int Font_RecordFaces(std::int32_t faceNumber, std::int32_t faces[7]) {
    return callOr(
        g_hooks.fontRecordFaces, [](std::int32_t, std::int32_t*) { return 0; }, faceNumber, faces);
}

void DlgUtil_ShowObjToolbar() {
    if (g_hooks.showObjToolbar) g_hooks.showObjToolbar();
}

void DlgUtil_RestoreObjToolbar() {
    if (g_hooks.restoreObjToolbar) g_hooks.restoreObjToolbar();
}

std::int32_t Ime_GetMode() {
    return callOr(g_hooks.imeGetMode, [] { return 0; });
}

void Ime_SetMode(std::int32_t mode) {
    if (g_hooks.imeSetMode) g_hooks.imeSetMode(mode);
}

// --- Layout, view, caret and selection -------------------------------------------

void Edit_SetModified() {
    // Done before the hook is called, so a display hook that reads the saved flag already finds it
    // cleared.
    if (g_docInfo) g_docInfo->saved = 0;
    if (g_layout.setModified)
        g_layout.setModified();
    else
        ++g_modifiedCount;
}

long Model_StandInModifiedCount() {
    return g_modifiedCount;
}

void Layout_ReflowPara(Paragraph* para, std::int32_t fromLine) {
    if (g_layout.reflowPara) return g_layout.reflowPara(para, fromLine);
    // Until lines are broken, a paragraph is one line from its start.
    para->lineCount = 1;
    Para_GetLine(para, 0)->start = 0;
    Edit_SetModified();
}

std::int32_t Layout_ReflowParaList(Paragraph* head, std::int32_t width, int noWrap) {
    if (g_layout.reflowParaList) return g_layout.reflowParaList(head, width, noWrap);
    // The loop below reads the head before it tests for the end, so an empty list has to leave
    // here.
    if (!head) return 0;
    Paragraph* p = head;
    // Paragraphs form a ring, so the walk ends on coming back to the head and not at a null link.
    // Testing at the bottom lets a ring of one paragraph be handled once. Unlike
    // Layout_ReflowPara, this does not mark the document modified.
    do {
        p->lineCount = 1;
        Para_GetLine(p, 0)->start = 0;
        p = p->next;
    } while (p != head);
    return 0;
}

void Layout_MarkDirty(Paragraph* para, std::int32_t line) {
    if (g_layout.markDirty) return g_layout.markDirty(para, line);
    if (!g_pageState) return;
    PagePos& dirty = g_pageState->firstDirty;
    // Order is judged by paragraph number. With paragraph 5 held, a call for 3 replaces it and a
    // call for 8 does not. A null paragraph cannot displace a position already held, but
    // repagination is still requested.
    if (!dirty.para || (para && para->number < dirty.para->number)) dirty = {para, line, 0, 0};
    g_pageState->repaginate = 1;
}

void Layout_Reset() {
    if (g_layout.reset) return g_layout.reset();
    if (!g_pageState) return;
    g_pageState->pagesLaidOut = 0;
    g_pageState->lastPage = 0;
    g_pageState->repaginate = 1;
    // With no paragraph held, the next Layout_MarkDirty takes whatever position it is given. It
    // also drops a pointer to a paragraph that may since have been freed.
    g_pageState->firstDirty = {};
}

void Layout_PaginateText() {
    if (g_layout.paginateText) g_layout.paginateText();
}

void Layout_SetSingleColumn(std::int32_t width) {
    if (g_layout.setSingleColumn) return g_layout.setSingleColumn(width);
    if (!g_pageGeom) return;
    g_pageGeom->columnWidth = width;
    // A single column has no gap, so the distance from one column to the next equals its width.
    // Layout_ComputeColumns keeps the same relation.
    g_pageGeom->columnPitch = width;
    g_pageGeom->columnCount = 1;
    g_pageGeom->columnGap = 0;
}

void Layout_LocateCaret() {
    if (g_layout.locateCaret) g_layout.locateCaret();
}

std::int32_t Layout_BodyHeight(std::int32_t paperHeight) {
    if (g_layout.bodyHeight) return g_layout.bodyHeight(paperHeight);
    if (!g_pageGeom) return 0;
    const PageGeom& g = *g_pageGeom;
    // For a paper height of 1000, margins of 100 and 100, and header and footer of 50 each, the
    // result is 700. Nothing stops it going negative when the margins exceed the paper.
    return paperHeight - g.topMargin - g.bottomMargin - g.headerHeight - g.footerHeight;
}

void Layout_ComputeColumns(std::int32_t textWidth) {
    if (g_layout.computeColumns) return g_layout.computeColumns(textWidth);
    if (!g_pageGeom) return;
    g_pageGeom->columnCount = 1;
    g_pageGeom->columnWidth = textWidth;
    g_pageGeom->columnPitch = textWidth;
    g_pageGeom->columnGap = 0;
}

// The text is a ring, so the paragraph before the head is the last one. The outputs are left
// untouched for a page other than 0 or when there is no text, so read them only after a result of
// 1.
int Layout_PageColumn(std::int32_t page, std::int32_t column, Paragraph** first, Paragraph** last) {
    if (g_layout.pageColumn) return g_layout.pageColumn(page, column, first, last);
    if (page != 0 || !g_edit || !g_edit->textHead) return 0;
    *first = g_edit->textHead;
    *last = g_edit->textHead->prev;
    return column == 0 ? 1 : 0;
}

std::int32_t Layout_LineColumn(Paragraph* para, std::int32_t line) {
    return callOr(
        g_layout.lineColumn, [](Paragraph*, std::int32_t) { return 0; }, para, line);
}

namespace {

// The index must name the first unit of a character or control, which is why the loops that use
// this step by Ctrl_UnitLength. At size 1000 a tab is 2000 wide, a letter below 0x80 is 500 and a
// Korean syllable 1000.
std::int32_t standInWidth(Paragraph* para, std::int32_t index) {
    const HChar ch = Para_Text(para)[index];
    const std::int32_t size = Para_GetCharShape(para, index)->size;
    // Tested before the control check, so that a tab keeps its width even if Ctrl_IsControl counts
    // it as a control.
    if (ch == 9) return size * 2;
    if (Ctrl_IsControl(ch)) return 0;
    return ch < 0x80 ? size / 2 : size;
}

}  // namespace

std::int32_t Layout_CharWidth(Paragraph* para, std::int32_t index) {
    return callOr(g_layout.charWidth, standInWidth, para, index);
}

std::int32_t Layout_IndexAtX(Paragraph* para, std::int32_t line, std::int32_t x,
                             std::int32_t* lineEndX) {
    if (g_layout.indexAtX) return g_layout.indexAtX(para, line, x, lineEndX);
    const HChar* text = Para_Text(para);
    std::int32_t at = 0;
    std::int32_t i = Para_GetLine(para, line)->start;
    // Stopping at length - 1 leaves out the paragraph's last unit, so an x far to the right yields
    // that unit's index. Stepping by unit length keeps the scan from landing inside a control that
    // spans several units.
    for (; i < para->length - 1; i += Ctrl_UnitLength(text[i])) {
        const std::int32_t w = standInWidth(para, i);
        // Comparing with the middle of the character picks the nearer edge. With characters 500
        // wide, x = 700 passes the first (250) and stops at the second (750), giving index 1; x =
        // 800 passes both and gives index 2.
        if (at + w / 2 > x) break;
        at += w;
    }
    // Callers that do not need the end pass null. Otherwise the scan carries on from the index
    // found, adding the remaining widths to the x already reached.
    if (lineEndX) {
        std::int32_t end = at;
        for (std::int32_t j = i; j < para->length - 1; j += Ctrl_UnitLength(text[j]))
            end += standInWidth(para, j);
        *lineEndX = end;
    }
    return i;
}

std::int32_t Layout_XAtIndex(Paragraph* para, std::int32_t index) {
    if (g_layout.xAtIndex) return g_layout.xAtIndex(para, index);
    const HChar* text = Para_Text(para);
    std::int32_t x = 0;
    // The sum starts at the beginning of the paragraph, not of a line. An index past the end is
    // treated as the last unit, and an index of 0 or less gives 0.
    for (std::int32_t i = 0; i < index && i < para->length - 1; i += Ctrl_UnitLength(text[i]))
        x += standInWidth(para, i);
    return x;
}

int Layout_IsAnchorChar(HChar ch) {
    return callOr(
        g_layout.isAnchorChar, [](HChar c) { return isBoxDrawing(c) ? 1 : 0; }, ch);
}

void View_Invalidate(std::uint32_t bits, Paragraph* para, std::int32_t line) {
    if (g_layout.invalidate) return g_layout.invalidate(bits, para, line);
    if (!g_view) return;
    g_view->redraw |= bits;
    // The first position stays until View_FlushRedraw clears it; later requests add only their
    // bits. A null paragraph leaves the position open for the next request.
    if (!g_view->firstDirty.para) g_view->firstDirty = {para, line, 0, 0};
}

void View_UpdateMetrics() {
    if (g_layout.updateMetrics) g_layout.updateMetrics();
}

void View_ScrollTo(std::int32_t x, std::int32_t y, int force) {
    if (g_layout.scrollTo) return g_layout.scrollTo(x, y, force);
    if (!g_view) return;
    g_view->scrollX = x;
    g_view->scrollY = y;
}

void View_SetObjDirty(FloatObj* obj, std::uint32_t bits) {
    if (g_layout.setObjDirty) g_layout.setObjDirty(obj, bits);
}

void View_FlushRedraw(Interruptible interruptible) {
    if (g_layout.flushRedraw) return g_layout.flushRedraw(interruptible);
    if (g_view) {
        g_view->redraw = 0;
        // Cleared together with the bits, so that the next View_Invalidate can record a fresh
        // position.
        g_view->firstDirty = {};
    }
}

void Caret_SetPos(Paragraph* para, std::int32_t index) {
    if (g_layout.setCaret) return g_layout.setCaret(para, index);
    if (!g_caret || !para) return;
    // The paragraph needs a length of at least 1, because std::clamp requires its upper bound not
    // to be below the lower. With length 6, an index of 9 becomes 5 and -2 becomes 0.
    index = std::clamp(index, 0, para->length - 1);
    g_caret->para = para;
    g_caret->index = index;
    std::int32_t line = 0;
    for (std::int32_t n = 1; n < para->lineCount; ++n)
        if (Para_GetLine(para, n)->start <= index) line = n;
    g_caret->line = line;
    g_caret->lineStart = Para_GetLine(para, line)->start;
    // The position record repeats the paragraph and line held above, so the two must change
    // together. Its other fields are left as they were.
    g_caret->pos.para = para;
    g_caret->pos.line = line;
}

void Caret_ScrollIntoView() {
    if (g_layout.scrollCaretIntoView) g_layout.scrollCaretIntoView();
}

void Caret_CommitCharShape() {
    if (g_layout.commitCharShape) return g_layout.commitCharShape();
    // A shape index of 0 or more is already in the pool; a negative one means the caret's shape is
    // still pending.
    if (!g_caret || g_caret->charShape >= 0) return;
    const std::int32_t i = Pool_Intern(g_caret->pendingShape);
    // A negative result from the pool leaves the shape pending, so a later call can try again.
    if (i >= 0) g_caret->charShape = i;
}

void Block_ObjDeselectAll() {
    if (g_layout.deselectObjects) return g_layout.deselectObjects();
    if (!g_block) return;
    // Reset even when the array was not initialised yet. Emptying the array, and not releasing it,
    // lets Block_ObjSelect append to it again.
    g_block->selectedCount = 0;
    if (PArr_IsValid(&g_block->selected)) PArr_SetCount(&g_block->selected, 0);
}

void Block_ObjSelect(FloatObj* obj) {
    if (g_layout.selectObject) return g_layout.selectObject(obj);
    if (!g_block || !obj) return;
    // The array is set up on the first selection. If that fails, the function returns with the
    // selection unchanged.
    if (!PArr_IsValid(&g_block->selected) &&
        !PArr_Init(&g_block->selected, sizeof(CtrlHandle), -1, 0, true))
        return;
    const CtrlHandle h = CtrlData_HandleOf(obj);
    if (PArr_Append(&g_block->selected, &h))
        g_block->selectedCount = PArr_Count(&g_block->selected);
}

void Block_End() {
    if (g_layout.endBlock) return g_layout.endBlock();
    if (g_block) g_block->mode = kBlockNone;
}

int Edit_SpellMarkShapes() {
    return callOr(g_layout.spellMarkShapes, [] { return 0; });
}

std::int32_t Edit_ShapeWithoutSpellMark(std::int32_t shape) {
    return callOr(
        g_layout.shapeWithoutSpellMark, [](std::int32_t s) { return s; }, shape);
}

void DrawBar_ShowMode() {
    if (g_layout.drawBarShowMode) g_layout.drawBarShowMode();
}

void Edit_FlushComposition() {
    if (g_layout.flushComposition) g_layout.flushComposition();
}

void Overlay_ShowAll() {
    if (g_layout.showOverlays) g_layout.showOverlays();
}

void View_Release(Document* doc) {
    if (g_layout.releaseView) g_layout.releaseView(doc);
}

void Handles_Paint() {
    if (g_layout.paintHandles) g_layout.paintHandles();
}

void Cmd_CancelTableModes() {
    if (g_layout.cancelTableModes) g_layout.cancelTableModes();
}

void Cmd_RunUndeleteShow(std::int32_t kind) {
    if (g_layout.runUndeleteShow) g_layout.runUndeleteShow(kind);
}

// --- Tables, equations, pictures and drawings ---------------------------------------

void Tbl_MakeCurrent(FloatObj* box) {
    if (g_objects.tblMakeCurrent) g_objects.tblMakeCurrent(box);
}

void Tbl_FitToWidth(FloatObj* box, std::int32_t width) {
    if (g_objects.tblFitToWidth) g_objects.tblFitToWidth(box, width);
}

void Tbl_Relayout(FloatObj* box) {
    if (g_objects.tblRelayout) g_objects.tblRelayout(box);
}

void Tbl_LeaveCell(FloatObj* box) {
    if (g_objects.tblLeaveCell) g_objects.tblLeaveCell(box);
}

int Pic_CopyData(const FloatObj* src, FloatObj* dst) {
    return callOr(
        g_objects.picCopyData, [](const FloatObj*, FloatObj*) { return 1; }, src, dst);
}

void Pic_FreeData(FloatObj* obj) {
    if (g_objects.picFreeData) g_objects.picFreeData(obj);
}

void Pic_DeleteTempFiles(Document* doc) {
    if (g_objects.picDeleteTempFiles) g_objects.picDeleteTempFiles(doc);
}

// A null result means that no copy was made. The source tree is const and stays with the caller.
DrawTree* DrawObj_CopyTree(const DrawTree* tree) {
    if (g_objects.drawCopyTree) return g_objects.drawCopyTree(tree);
    Model_ErrInternal("a drawing was copied before drawings exist");
    return nullptr;
}

void DrawObj_FreeTree(DrawTree* tree) {
    if (g_objects.drawFreeTree && tree) g_objects.drawFreeTree(tree);
}

std::vector<Paragraph**> DrawObj_ShapeTexts(FloatObj* obj) {
    if (g_objects.drawShapeTexts) return g_objects.drawShapeTexts(obj);
    return {};
}

void DrawObj_ComputeBounds(FloatObj* obj) {
    if (g_objects.drawComputeBounds) g_objects.drawComputeBounds(obj);
}

std::int32_t DrawObj_ShapeTextWidth(FloatObj* obj, void* shape) {
    if (g_objects.drawShapeTextWidth) return g_objects.drawShapeTextWidth(obj, shape);
    return obj ? obj->geom.innerWidth : 0;
}

Paragraph** DrawObj_ShapeTextHead(FloatObj* obj, void* shape) {
    if (g_objects.drawShapeTextHead) return g_objects.drawShapeTextHead(obj, shape);
    return obj ? &obj->text : nullptr;
}

void Eqn_Typeset(FloatObj* obj) {
    if (g_objects.eqnTypeset) g_objects.eqnTypeset(obj);
}

std::int32_t DrawTool_CreateKind() {
    return callOr(g_objects.drawToolCreateKind, [] { return 0; });
}

// --- Files, clipboard, printing, interoperation, writing tools -----------------------

std::string DocFile_UntitledName() {
    if (g_services.untitledName) return g_services.untitledName();
    // The increment comes first, so the names run noname1, noname2 and so on. Uniqueness rests on
    // the counter alone; open documents are not consulted.
    return "noname" + std::to_string(++g_untitledCounter);
}

int DocFile_Open(const std::string& path, const char* tag, int options, int mode) {
    if (g_services.docFileOpen) return g_services.docFileOpen(path, tag, options, mode);
    // The path goes into the error along with its code, so the message can name the file that was
    // asked for.
    L20_SetErrorStr(kErrNoSuchFile, path);
    return 0;
}

int DocFile_CloseCleanup() {
    return callOr(g_services.docFileCloseCleanup, [] { return 1; });
}

void DocFile_DeleteBlockStash() {
    if (g_services.deleteBlockStash) g_services.deleteBlockStash();
}

int DocFile_ReadPara(Paragraph* last) {
    if (g_services.readPara) return g_services.readPara(last);
    noFileOpen();
    return 0;
}

int DocFile_WritePara(Paragraph* para, std::int32_t number) {
    if (g_services.writePara) return g_services.writePara(para, number);
    noFileOpen();
    return 0;
}

void DocFile_WriteEndRecord(int flag) {
    if (g_services.writeEndRecord) g_services.writeEndRecord(flag);
}

int DocFile_ControlData(const HChar* src, HChar* dst, int read, int code) {
    if (g_services.controlData) return g_services.controlData(src, dst, read, code);
    noFileOpen();
    return 0;
}

void Clip_Publish() {
    if (g_services.clipPublish) g_services.clipPublish();
}

int Clip_CanPaste() {
    return callOr(g_services.clipCanPaste, [] { return 0; });
}

int Clip_Paste(int format, int index, int flags) {
    return callOr(
        g_services.clipPaste, [](int, int, int) { return 0; }, format, index, flags);
}

int Ole_PasteSpecialDialog() {
    return callOr(g_services.olePasteSpecialDialog, [] { return 0; });
}

int Slide_ResetSettings(Document* doc) {
    return callOr(
        g_services.slideReset, [](Document*) { return 1; }, doc);
}

int Dde_IsClientDocument() {
    return callOr(g_services.ddeIsClient, [] { return 0; });
}

void Dde_NotifyFieldEvent(int value) {
    if (g_services.ddeFieldEvent) g_services.ddeFieldEvent(value);
}

void Dde_NotifyBlockEvent(int value) {
    if (g_services.ddeBlockEvent) g_services.ddeBlockEvent(value);
}

void Ole_ReleaseViewObject() {
    if (g_services.oleReleaseViewObject) g_services.oleReleaseViewObject();
}

void Ole_UpdateLinks() {
    if (g_services.oleUpdateLinks) g_services.oleUpdateLinks();
}

void Ole_RelayoutObjects() {
    if (g_services.oleRelayoutObjects) g_services.oleRelayoutObjects();
}

void Chart_UpdateAll(std::int32_t tableId) {
    if (g_services.chartUpdateAll) g_services.chartUpdateAll(tableId);
}

int Merge_IsActive() {
    return callOr(g_services.mergeIsActive, [] { return 0; });
}

int Merge_FillParagraph(Paragraph* para) {
    return callOr(
        g_services.mergeFillParagraph, [](Paragraph*) { return 0; }, para);
}

int Spell_AutoText(const HString& text, HString* replacement, std::int32_t* replaced) {
    return callOr(
        g_services.spellAutoText, [](const HString&, HString*, std::int32_t*) { return 0; }, text,
        replacement, replaced);
}

int Spell_AutoChange(const HString& typed, HString* replacement) {
    return callOr(
        g_services.spellAutoChange, [](const HString&, HString*) { return 0; }, typed, replacement);
}

// --- Later Parts of the model ------------------------------------------------------

void Mark_Unregister(const BookmarkData*) {}
void Mark_RegisterCopy(BookmarkData*) {}
void Mark_RegisterRing(Paragraph*, Paragraph*, int) {}
void Mark_ReinsertHalves(Paragraph*, std::int32_t) {}
int Mark_DeleteLoneAtCaret(Paragraph*, std::int32_t, std::int32_t) {
    return 0;
}
void Xref_UnregisterTarget(const XrefData*) {}
int Num_RecomputeOutline(HChar*, std::int32_t*) {
    return 0;
}
int Field_Refresh(Paragraph*, std::int32_t, std::uint32_t) {
    return 0;
}
void Field_CompleteCopy(FieldObj*) {}
HString Field_UserInfoLine() {
    return {};
}
void Field_HideMarks() {}
// The output pointer is not written, so it may be read only after a non-zero result.
int Ctrl_NearestShapes(int, Paragraph**) {
    return 0;
}
