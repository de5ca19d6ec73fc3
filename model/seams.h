// Calls the model makes into parts of the program that stand above it or
// are not built yet. Every such call goes through this file, so the next
// developer finds them in one place.
//
// Upward calls (layout, view and caret; tables, pictures and drawings; the
// file formats; the shell, dialogs, printing, interoperation and the
// writing tools) are hooks that those subsystems install at start-up:
// one hook at a time with Model_SetHook, which keeps the hooks other
// subsystems installed, or a whole group with its Model_Install...
// function. Until a hook is installed its stand-in below runs: the least
// behaviour that keeps the model's own work right, described beside each
// line.
//
// Calls into later Parts of the model itself (bookmarks, cross references,
// outline numbers, fields, click-here fields, extension blocks and inner
// texts of controls) are plain functions at the end of this file, defined
// in seams.cpp; the Part that builds one deletes its stand-in there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/hstring.h"

struct Paragraph;
struct FloatObj;
struct TableCell;
struct DrawTree;
struct Document;
struct BookmarkData;
struct XrefData;
struct FieldObj;
struct CharShapeDlgData;
struct ParaShapeDlgData;
struct PageSetup;

// ============================================================================
// The shell, the window layer and the UI library (hooks of ModelHooks).
// ============================================================================

// The view settings of a new document taken from the saved configuration.
struct ViewDefaults {
    std::uint32_t displayFlags = 0;
    std::uint32_t viewOptions = 0;
    std::uint32_t editOptions = 0;
    std::int32_t margins[4] = {};
    std::int32_t viewDefaults[6] = {};
};

// What the ruler shows of a paragraph and of a page.
struct RulerParaRec {
    std::int32_t textX = 0, textWidth = 0;
    std::int32_t leftMargin = 0, rightMargin = 0, indent = 0;
    std::int32_t tabSet = 0;
    std::int32_t pageLeft = 0, pageRight = 0;
};
struct RulerPageRec {
    std::int32_t pageHeight = 0, topMargin = 0, bottomMargin = 0, headerHeight = 0,
                 footerHeight = 0;
};

//   App_FatalExit        the fatal message box, then the end. Stand-in: the
//                        message on standard error, then the process ends.
[[noreturn]] void App_FatalExit(std::string_view message);
//   Model_IsInputPending  1 while user input waits: the shell's
//                        App_IsInputPending, through the isInputPending
//                        hook. Stand-in: 0.
int Model_IsInputPending();
//   Config_ViewDefaults  view settings of new documents from "Current
//                        Config". Stand-in: all zero.
ViewDefaults Config_ViewDefaults();
//   Dc_Create / Dc_Destroy  a window's drawing surface and its size.
//                        Stand-in: no surface, size 0 x 0.
void* Dc_Create(void* window, std::int32_t* width, std::int32_t* height);
void Dc_Destroy(void* surface);
//   Dc_WinToLog          window extents in logical units. Stand-in: as given.
std::int32_t Dc_WinToLogW(std::int32_t w);
std::int32_t Dc_WinToLogH(std::int32_t h);
//   Dc_SetScale          the surface's zoom in 1/10000. Stand-in: nothing.
void Dc_SetScale(void* surface, std::int32_t scale);
//   DocWnd_Create        a document window with its edit window and
//                        document. Stand-in: no window (the model makes a
//                        document without one).
void* DocWnd_Create(const std::string& title);
//   DocWnd_SetTitle      caption and Window-menu item. Stand-in: nothing.
void DocWnd_SetTitle(void* window, const std::string& title);
//   DocWnd_SetViewSplit  splits or joins the active view. Stand-in: nothing.
void DocWnd_SetViewSplit(int split);
//   Menu_UpdateWindowList  adds a window to the Window menu. Stand-in: nothing.
void Menu_UpdateWindowList(int op, void* window);
//   ScrollBar_RequestUpdate  scroll bars redrawn at idle. Stand-in: the bits
//                        are ORed into the screen's request and a non-zero
//                        count is counted, for the idle work to find.
void ScrollBar_RequestUpdate(std::uint32_t bits, int count);
//   Ruler_SetParagraph, Ruler_SetPage  what the rulers show. Stand-in: nothing.
void Ruler_SetParagraph(const RulerParaRec& rec);
void Ruler_SetPage(const RulerPageRec& rec);
//   Toolbar_*            what the formatting bar shows. Stand-ins: nothing.
void Toolbar_ShowCharAttr(const CharShapeDlgData& rec);
void Toolbar_ShowCharFlags(std::uint32_t bits);
void Toolbar_ShowParaAttr(const ParaShapeDlgData& rec);
void Toolbar_RefreshStyleList();
void Toolbar_ShowStyle(const char* name);
void Toolbar_ShowColumnCount(std::int32_t count, std::int32_t kind, std::int32_t gap);
void Toolbar_ShowZoom(std::int32_t mode, std::int32_t percent);
void Toolbar_SetFontTable();
//   L20_MessageBox       a question with up to three buttons; 101, 102 or
//                        103. Stand-in: 101, the first button, as if the
//                        user agreed.
int L20_MessageBox(const std::string& text, const std::string& caption, int buttons);
//   Font_RecordFaces     the face of each group for an entry of the
//                        library's global font table. Stand-in: 0 (none).
int Font_RecordFaces(std::int32_t faceNumber, std::int32_t faces[7]);
//   DlgUtil_ShowObjToolbar / RestoreObjToolbar  Stand-ins: nothing.
void DlgUtil_ShowObjToolbar();
void DlgUtil_RestoreObjToolbar();
//   Ime_GetMode / Ime_SetMode / Ime_SetDefaultLayout  the input mode while
//                        the object tool is shown. Stand-ins: mode 0, nothing.
std::int32_t Ime_GetMode();
void Ime_SetMode(std::int32_t mode);

struct ModelHooks {
    std::function<void(std::string_view message)> fatalExit;
    std::function<int()> isInputPending;
    std::function<ViewDefaults()> viewDefaults;
    std::function<void*(void* window, std::int32_t* w, std::int32_t* h)> dcCreate;
    std::function<void(void* surface)> dcDestroy;
    std::function<std::int32_t(std::int32_t)> dcWinToLogW;
    std::function<std::int32_t(std::int32_t)> dcWinToLogH;
    std::function<void(void* surface, std::int32_t scale)> dcSetScale;
    std::function<void*(const std::string& title)> docWndCreate;
    std::function<void(void* window, const std::string& title)> docWndSetTitle;
    std::function<void(int split)> docWndSetViewSplit;
    std::function<void(int op, void* window)> menuUpdateWindowList;
    std::function<void(std::uint32_t bits, int count)> scrollBarRequestUpdate;
    std::function<void(const RulerParaRec&)> rulerSetParagraph;
    std::function<void(const RulerPageRec&)> rulerSetPage;
    std::function<void(const CharShapeDlgData&)> toolbarShowCharAttr;
    std::function<void(std::uint32_t)> toolbarShowCharFlags;
    std::function<void(const ParaShapeDlgData&)> toolbarShowParaAttr;
    std::function<void()> toolbarRefreshStyleList;
    std::function<void(const char*)> toolbarShowStyle;
    std::function<void(std::int32_t, std::int32_t, std::int32_t)> toolbarShowColumnCount;
    std::function<void(std::int32_t, std::int32_t)> toolbarShowZoom;
    std::function<void()> toolbarSetFontTable;
    std::function<int(const std::string&, const std::string&, int)> messageBox;
    std::function<int(std::int32_t, std::int32_t*)> fontRecordFaces;
    std::function<void()> showObjToolbar;
    std::function<void()> restoreObjToolbar;
    std::function<std::int32_t()> imeGetMode;
    std::function<void(std::int32_t)> imeSetMode;
};
// Replaces the whole group.
void Model_InstallHooks(ModelHooks hooks);

// ============================================================================
// Layout, view, caret and selection (hooks of LayoutHooks).
//
// Text layout (layout/text, Layout_InstallModelHooks) installs reflowPara,
// reflowParaList, markDirty, reset, paginateText, setSingleColumn,
// bodyHeight, computeColumns, pageColumn, lineColumn, isAnchorChar and
// charWidth; the view (layout/text, View_InstallModelHooks) installs
// invalidate, updateMetrics, scrollTo, flushRedraw, setObjDirty,
// showOverlays, releaseView and setModified. The stand-ins below stay for the model's
// own tests.
// ============================================================================

//   Edit_SetModified     marks the current document modified and shows it.
//                        The model clears the saved flag itself; stand-in
//                        for the display: counted.
void Edit_SetModified();
//   Layout_ReflowPara    breaks a paragraph again from a line after an edit.
//                        Stand-in: the paragraph is one line.
void Layout_ReflowPara(Paragraph* para, std::int32_t fromLine);
//   Layout_ReflowParaList  breaks a whole ring to a width; the pitch that was
//                        in force. Stand-in: every paragraph one line; 0.
std::int32_t Layout_ReflowParaList(Paragraph* head, std::int32_t width, int noWrap);
//   Layout_MarkDirty     pagination dirty from a line. Stand-in: the
//                        earliest dirty position is kept in the page state.
void Layout_MarkDirty(Paragraph* para, std::int32_t line);
//   Layout_Reset         pagination starts again. Stand-in: no pages laid out.
void Layout_Reset();
//   Layout_PaginateText  paginates the current inner text. Stand-in: nothing.
void Layout_PaginateText();
//   Layout_SetSingleColumn  one column of a width. Stand-in: the page
//                        geometry's column values.
void Layout_SetSingleColumn(std::int32_t width);
//   Layout_LocateCaret   locates the caret and loads its page's columns.
//                        Stand-in: nothing.
void Layout_LocateCaret();
//   Layout_BodyHeight    the height of the body area of a page. Stand-in:
//                        paper height less the four vertical margins.
std::int32_t Layout_BodyHeight(std::int32_t paperHeight);
//   Layout_ComputeColumns  the column values of the page geometry for a
//                        text width. Stand-in: one column of that width.
void Layout_ComputeColumns(std::int32_t textWidth);
//   Layout_PageColumnStart  the first paragraph of a page's column, and the
//                        paragraph that ends its last column; 0 when the
//                        page does not exist. Stand-in: page 0 is the whole
//                        current text, one column.
int Layout_PageColumn(std::int32_t page, std::int32_t column, Paragraph** first, Paragraph** last);
//   Layout_LineColumn    the column a laid-out line was placed in.
//                        Stand-in: 0.
std::int32_t Layout_LineColumn(Paragraph* para, std::int32_t line);
//   Layout_IndexAtX / Layout_XAtIndex  a line position and its x. Stand-in:
//                        characters below 0x80 half their size wide, others
//                        their size, controls (but tabs) nothing.
std::int32_t Layout_IndexAtX(Paragraph* para, std::int32_t line, std::int32_t x,
                             std::int32_t* lineEndX);
std::int32_t Layout_XAtIndex(Paragraph* para, std::int32_t index);
//   Layout_CharClass     1 for an anchor character (box drawing). Stand-in:
//                        the line-drawing and box-drawing code ranges.
int Layout_IsAnchorChar(HChar ch);
//   Layout_CharWidth     a unit's advance. Stand-in: as Layout_XAtIndex.
std::int32_t Layout_CharWidth(Paragraph* para, std::int32_t index);
//   View_Invalidate      queues a redraw request. Stand-in: the bits are
//                        kept in the view's request word.
void View_Invalidate(std::uint32_t bits, Paragraph* para, std::int32_t line);
//   View_UpdateMetrics, View_ScrollTo, View_SetObjDirty  Stand-ins: the
//                        scroll origin is kept; nothing else.
void View_UpdateMetrics();
void View_ScrollTo(std::int32_t x, std::int32_t y, int force);
void View_SetObjDirty(FloatObj* obj, std::uint32_t bits);
//   View_FlushRedraw     draws the pending redraw request; an interruptible
//                        flush stops when input waits. Stand-in: the
//                        request is cleared.
enum class Interruptible : int { kNo = 0, kYes = 1 };
void View_FlushRedraw(Interruptible interruptible);
//   Caret_SetPos         places the caret. Stand-in: the caret's paragraph,
//                        index (clamped) and line are set.
void Caret_SetPos(Paragraph* para, std::int32_t index);
//   Caret_ScrollIntoView, Caret_Hide, Caret_Show  Stand-ins: nothing.
void Caret_ScrollIntoView();
//   Caret_CommitCharShape  interns the caret's pending shape. Stand-in:
//                        interned here.
void Caret_CommitCharShape();
//   Block_ObjDeselectAll  clears the object selection. Stand-in: the
//                        selected-control array is emptied.
void Block_ObjDeselectAll();
//   Block_ObjSelect      selects an object. Stand-in: appended to the array.
void Block_ObjSelect(FloatObj* obj);
//   Block_End            ends the block display. Stand-in: no block.
void Block_End();
//   Edit_SpellMarkShapes / Edit_ShapeWithoutSpellMark  misspelt words marked
//                        through character shapes, and a shape without that
//                        mark. Stand-ins: not marked; the shape itself.
int Edit_SpellMarkShapes();
std::int32_t Edit_ShapeWithoutSpellMark(std::int32_t shape);
//   DrawBar_ShowMode     tells the drawing bar the current drawing mode.
//                        Stand-in: nothing.
void DrawBar_ShowMode();
//   Edit_FlushComposition  finishes the Korean syllable being composed.
//                        Stand-in: nothing.
void Edit_FlushComposition();
//   Overlay_ShowAll / HideAll, Handles_Paint  Stand-ins: nothing.
void Overlay_ShowAll();
//   View_Release         a destroyed document's view lets go of what it
//                        holds (its overlays). Stand-in: nothing.
void View_Release(Document* doc);
void Handles_Paint();
//   Cmd_CancelTableModes  leaves the table drawing modes. Stand-in: nothing.
void Cmd_CancelTableModes();
//   Cmd_RunUndeleteShow  action 98 shown over a slot installed as the
//                        scrap. Stand-in: nothing.
void Cmd_RunUndeleteShow(std::int32_t kind);

struct LayoutHooks {
    std::function<void()> setModified;
    std::function<void(Paragraph*, std::int32_t)> reflowPara;
    std::function<std::int32_t(Paragraph*, std::int32_t, int)> reflowParaList;
    std::function<void(Paragraph*, std::int32_t)> markDirty;
    std::function<void()> reset;
    std::function<void()> paginateText;
    std::function<void(std::int32_t)> setSingleColumn;
    std::function<void()> locateCaret;
    std::function<std::int32_t(std::int32_t)> bodyHeight;
    std::function<void(std::int32_t)> computeColumns;
    std::function<int(std::int32_t, std::int32_t, Paragraph**, Paragraph**)> pageColumn;
    std::function<std::int32_t(Paragraph*, std::int32_t)> lineColumn;
    std::function<std::int32_t(Paragraph*, std::int32_t, std::int32_t, std::int32_t*)> indexAtX;
    std::function<std::int32_t(Paragraph*, std::int32_t)> xAtIndex;
    std::function<int(HChar)> isAnchorChar;
    std::function<std::int32_t(Paragraph*, std::int32_t)> charWidth;
    std::function<void(std::uint32_t, Paragraph*, std::int32_t)> invalidate;
    std::function<void()> updateMetrics;
    std::function<void(std::int32_t, std::int32_t, int)> scrollTo;
    std::function<void(FloatObj*, std::uint32_t)> setObjDirty;
    std::function<void(Interruptible)> flushRedraw;
    std::function<void(Paragraph*, std::int32_t)> setCaret;
    std::function<void()> scrollCaretIntoView;
    std::function<void()> commitCharShape;
    std::function<void()> deselectObjects;
    std::function<void(FloatObj*)> selectObject;
    std::function<void()> endBlock;
    std::function<int()> spellMarkShapes;
    std::function<std::int32_t(std::int32_t)> shapeWithoutSpellMark;
    std::function<void()> drawBarShowMode;
    std::function<void()> flushComposition;
    std::function<void()> showOverlays;
    std::function<void(Document*)> releaseView;
    std::function<void()> paintHandles;
    std::function<void()> cancelTableModes;
    std::function<void(std::int32_t)> runUndeleteShow;
};
void Model_InstallLayoutHooks(LayoutHooks hooks);
// Times Edit_SetModified ran without a display hook.
long Model_StandInModifiedCount();

// ============================================================================
// Tables, equations, pictures and drawings (hooks of ObjectHooks).
// ============================================================================

//   Tbl_MakeCurrent      the table context follows a box. Stand-in: nothing.
void Tbl_MakeCurrent(FloatObj* box);
//   Tbl_FitToWidth       the TableFitWidth action (phases 1 and 4) on a
//                        table; 0 when no width. Stand-in: nothing.
void Tbl_FitToWidth(FloatObj* box, std::int32_t width);
//   Tbl_Relayout         lays a table out again. Stand-in: nothing.
void Tbl_Relayout(FloatObj* box);
//   Tbl_LeaveCell        ends cell-block marking, runs pending formulas and
//                        charts, flushes table layout. Stand-in: nothing.
void Tbl_LeaveCell(FloatObj* box);
//   Pic_CopyData / Pic_FreeData  a picture's own data. Stand-in: the tail's
//                        values are copied with the record; nothing to free.
int Pic_CopyData(const FloatObj* src, FloatObj* dst);
void Pic_FreeData(FloatObj* obj);
//   Pic_DeleteTempFiles  temporary files of embedded pictures of a
//                        document. Stand-in: nothing.
void Pic_DeleteTempFiles(Document* doc);
//   DrawObj_CopyTree / FreeTree  a drawing's shape tree. Stand-in: a drawing
//                        cannot exist before the drawing code, so copies fail.
DrawTree* DrawObj_CopyTree(const DrawTree* tree);
void DrawObj_FreeTree(DrawTree* tree);
//   DrawObj_ShapeTexts   the text rings of a drawing's shapes with text.
//                        Stand-in: none.
std::vector<Paragraph**> DrawObj_ShapeTexts(FloatObj* obj);
//   DrawObj_ComputeBounds  Stand-in: nothing.
void DrawObj_ComputeBounds(FloatObj* obj);
//   DrawObj_ShapeTextWidth, DrawObj_ShapeTextHead  shape messages 26 and 27.
//                        Stand-ins: the object's inner width; the object's text.
std::int32_t DrawObj_ShapeTextWidth(FloatObj* obj, void* shape);
Paragraph** DrawObj_ShapeTextHead(FloatObj* obj, void* shape);
//   Eqn_Typeset          formats an equation from its script. Stand-in: nothing.
void Eqn_Typeset(FloatObj* obj);
//   DrawTool_CreateKind  the object kind the drawing tool creates by
//                        dragging. Stand-in: 0.
std::int32_t DrawTool_CreateKind();

struct ObjectHooks {
    std::function<void(FloatObj*)> tblMakeCurrent;
    std::function<void(FloatObj*, std::int32_t)> tblFitToWidth;
    std::function<void(FloatObj*)> tblRelayout;
    std::function<void(FloatObj*)> tblLeaveCell;
    std::function<int(const FloatObj*, FloatObj*)> picCopyData;
    std::function<void(FloatObj*)> picFreeData;
    std::function<void(Document*)> picDeleteTempFiles;
    std::function<DrawTree*(const DrawTree*)> drawCopyTree;
    std::function<void(DrawTree*)> drawFreeTree;
    std::function<std::vector<Paragraph**>(FloatObj*)> drawShapeTexts;
    std::function<void(FloatObj*)> drawComputeBounds;
    std::function<std::int32_t(FloatObj*, void*)> drawShapeTextWidth;
    std::function<Paragraph**(FloatObj*, void*)> drawShapeTextHead;
    std::function<void(FloatObj*)> eqnTypeset;
    std::function<std::int32_t()> drawToolCreateKind;
};
void Model_InstallObjectHooks(ObjectHooks hooks);

// ============================================================================
// Document files, the clipboard, printing, interoperation and the writing
// tools (hooks of ServiceHooks).
// ============================================================================

//   DocFile_UntitledName  the first untitled name no window uses. Stand-in:
//                        "noname" and a number not used by an open document.
std::string DocFile_UntitledName();
//   DocFile_Open         opens a file of a format into the current document.
//                        Stand-in: 0 with error 0x20000041 (no reader yet).
int DocFile_Open(const std::string& path, const char* tag, int options, int mode);
//   DocFile_CloseCleanup  closing work of the current document. Stand-in: 1.
int DocFile_CloseCleanup();
//   DocFile_DeleteBlockStash  Stand-in: nothing.
void DocFile_DeleteBlockStash();
// files/ installs the file hooks below (Files_InstallModelHooks).
//   DocFile_ReadPara / WritePara / WriteEndRecord / ControlData  paragraphs
//                        and control data through the open document file.
//                        Stand-in: 0 with an error (no file is open).
int DocFile_ReadPara(Paragraph* last);
int DocFile_WritePara(Paragraph* para, std::int32_t number);
void DocFile_WriteEndRecord(int flag);
int DocFile_ControlData(const HChar* src, HChar* dst, int read, int code);
//   Clip_Publish, Clip_CanPaste, Clip_Paste  the system clipboard.
//                        Stand-ins: nothing; 0; 0 (paste the scrap).
void Clip_Publish();
int Clip_CanPaste();
int Clip_Paste(int format, int index, int flags);
//   Ole_PasteSpecialDialog  Stand-in: 0 (cancelled).
int Ole_PasteSpecialDialog();
//   Slide_ResetSettings  Stand-in: 1.
int Slide_ResetSettings(Document* doc);
//   Dde_IsClientDocument, Dde_NotifyFieldEvent, Dde_NotifyBlockEvent
//                        Stand-ins: 0; nothing; nothing.
int Dde_IsClientDocument();
void Dde_NotifyFieldEvent(int value);
void Dde_NotifyBlockEvent(int value);
//   Ole_ReleaseViewObject, Ole_UpdateLinks, Ole_RelayoutObjects,
//   Chart_UpdateAll      Stand-ins: nothing.
void Ole_ReleaseViewObject();
void Ole_UpdateLinks();
void Ole_RelayoutObjects();
void Chart_UpdateAll(std::int32_t tableId);
//   Merge_IsActive / Merge_FillParagraph  mail merge. Stand-in: inactive.
int Merge_IsActive();
int Merge_FillParagraph(Paragraph* para);
//   Spell_AutoText / Spell_AutoChange  the auto-text add-on's proposals:
//                        the replacement and how many units before the
//                        caret it replaces; 0 when none. Stand-in: 0 (the
//                        add-on is missing).
int Spell_AutoText(const HString& text, HString* replacement, std::int32_t* replaced);
int Spell_AutoChange(const HString& typed, HString* replacement);

struct ServiceHooks {
    std::function<std::string()> untitledName;
    std::function<int(const std::string&, const char*, int, int)> docFileOpen;
    std::function<int()> docFileCloseCleanup;
    std::function<void()> deleteBlockStash;
    std::function<int(Paragraph*)> readPara;
    std::function<int(Paragraph*, std::int32_t)> writePara;
    std::function<void(int)> writeEndRecord;
    std::function<int(const HChar*, HChar*, int, int)> controlData;
    std::function<void()> clipPublish;
    std::function<int()> clipCanPaste;
    std::function<int(int, int, int)> clipPaste;
    std::function<int()> olePasteSpecialDialog;
    std::function<int(Document*)> slideReset;
    std::function<int()> ddeIsClient;
    std::function<void(int)> ddeFieldEvent;
    std::function<void(int)> ddeBlockEvent;
    std::function<void()> oleReleaseViewObject;
    std::function<void()> oleUpdateLinks;
    std::function<void()> oleRelayoutObjects;
    std::function<void(std::int32_t)> chartUpdateAll;
    std::function<int()> mergeIsActive;
    std::function<int(Paragraph*)> mergeFillParagraph;
    std::function<int(const HString&, HString*, std::int32_t*)> spellAutoText;
    std::function<int(const HString&, HString*)> spellAutoChange;
};
void Model_InstallServiceHooks(ServiceHooks hooks);

// The installed hooks of each group.
template <class Group>
Group& Model_HookGroup();
template <>
ModelHooks& Model_HookGroup<ModelHooks>();
template <>
LayoutHooks& Model_HookGroup<LayoutHooks>();
template <>
ObjectHooks& Model_HookGroup<ObjectHooks>();
template <>
ServiceHooks& Model_HookGroup<ServiceHooks>();

// Installs one hook and keeps every other one, so that each subsystem can
// install its own hooks of a group without wiping another's:
//   Model_SetHook(&ModelHooks::fatalExit, reportFatal);
template <class Group, class Fn>
void Model_SetHook(Fn Group::*hook, std::type_identity_t<Fn> fn) {
    Model_HookGroup<Group>().*hook = std::move(fn);
}

// ============================================================================
// Later Parts of the model: plain stand-ins in seams.cpp.
// ============================================================================

// Bookmarks.
//   Mark_Unregister      a freed bookmark leaves the current document's
//                        list. Stand-in: no list yet, nothing.
void Mark_Unregister(const BookmarkData* mark);
//   Mark_RegisterCopy    a copied bookmark joins the current document's
//                        list. Stand-in: nothing.
void Mark_RegisterCopy(BookmarkData* mark);
//   Mark_RegisterRing    the bookmarks of a pasted or copied ring join the
//                        list of the current (or the scrap) document.
//                        Stand-in: nothing.
void Mark_RegisterRing(Paragraph* first, Paragraph* last, int forScrap);
//   Mark_ReinsertHalves  after a deletion, block bookmark halves left
//                        without their partner. Stand-in: nothing.
void Mark_ReinsertHalves(Paragraph* para, std::int32_t index);
//   Mark_DeleteLoneAtCaret  a lone bookmark deleted at the caret leaves the
//                        list instead of the undelete ring; 1 when it was
//                        one. Stand-in: 0.
int Mark_DeleteLoneAtCaret(Paragraph* para, std::int32_t index, std::int32_t n);
// Cross references.
//   Xref_UnregisterTarget  a freed target leaves the document's targets.
//                        Stand-in: nothing.
void Xref_UnregisterTarget(const XrefData* target);
// Outline numbers.
//   Num_RecomputeOutline  an outline number from the running level
//                        counters; 1 when its text changed. Stand-in: 0.
int Num_RecomputeOutline(HChar* unit, std::int32_t* levelCounters);
// Fields.
//   Field_Refresh        the field refresh of the rescan; 1 when the
//                        paragraph changed. Stand-in: 0.
int Field_Refresh(Paragraph* para, std::int32_t index, std::uint32_t flags);
//   Field_CompleteCopy   completes a copied field block. Stand-in: the
//                        block's texts were copied with it; nothing more.
void Field_CompleteCopy(FieldObj* copy);
//   Field_UserInfoLine   the user information line for the summary's
//                        author. Stand-in: empty.
HString Field_UserInfoLine();
// Click-here fields.
//   Field_HideMarks      Stand-in: nothing.
void Field_HideMarks();
//   Field_BlockHasClickHere  1 when the block holds a click-here field.
//                        Stand-in: decided from the fields' kinds.
int Field_BlockHasClickHere();
// Inner texts of controls.
//   Ctrl_NearestShapes   the shapes of the nearest control of the same kind
//                        before the caret; 0 when none. Stand-in: 0.
int Ctrl_NearestShapes(int code, Paragraph** shapesFrom);
