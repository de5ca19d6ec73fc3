// One open document: its texts, styles, view, caret, block, pagination and
// editing state, kept as fifteen parts in one allocation. Nearly all code
// works on the current document through the fifteen part pointers below;
// making a document current copies its part pointers into them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ctrl_handle.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "model/paged_array.h"
#include "model/paragraph.h"
#include "model/shapes.h"
#include "platform/password_text.h"

struct FloatObj;
struct NoteBlock;
struct EditContext;
struct Document;

// Windows and drawing surfaces belong to the layers above; the model only
// keeps their handles.
using WindowHandle = void*;
using SurfaceHandle = void*;

inline constexpr int kSummaryTexts = 9;
inline constexpr int kSummaryUnits = 56;
enum SummaryText : int { kSumTitle, kSumSubject, kSumAuthor, kSumDate };

inline constexpr std::int32_t kPageRecordBytes = static_cast<std::int32_t>(sizeof(PageRec));

// Text kinds of the current text.
enum TextKind : std::int32_t {
    kTextInner = 0,  // header, footer, note, caption, comment, equation
    kTextCell = 1,
    kTextDrawing = 2,
    kTextBody = 3,
};

// --- The document ------------------------------------------------------------

struct DocInfo {
    std::string path;                                  // the file, or the untitled name
    HChar summary[kSummaryTexts][kSummaryUnits] = {};  // title, subject, author, date...
    PageSetup pageSetup;
    std::int32_t saved = 1;  // 1 unchanged since loaded or saved, 0 modified, 2 autosaved
    Paragraph* body = nullptr;
    PagedArray pageArrays[2];          // page records of the body and of the first inner level
    std::vector<std::byte> keptBlock;  // unknown records of the loaded file's extra block
    std::string tempFileName;          // the file keeping its unknown trailing blocks
    PasswordText password;             // protects the file; empty: none
    std::string backupExt;             // a backup extension of its own, when it has one
    std::int32_t lockHandle = -1;      // the file lock held while it is open; -1 none
    std::int32_t windowIndex = -1;
    std::string title;
    bool customTitle = false;
    bool hasFile = false;
    bool titleSet = false;
};

// --- Pagination --------------------------------------------------------------

struct PageState {
    FloatObj* objects = nullptr;  // objects of the text in text order (link2)
    NoteBlock* endnotes = nullptr;
    NoteBlock* footnotes = nullptr;
    std::int32_t pagesLaidOut = 0;
    std::int32_t lastPage = 0;
    std::int32_t counters[8] = {};
    std::int32_t repaginate = 0;
    std::int32_t footnoteCount = 0;
    // The dirty position (paragraph and line), or while resumeValid is set
    // the point where the interrupted pass goes on (paragraph, line, page).
    PagePos firstDirty;
    std::int32_t resumeValid = 0;
    std::int32_t endnotePage = 0;  // where the endnotes start
    std::int32_t endnoteColumn = 0;
    std::int32_t columnCount = 1;  // columns on the page being laid out
    PagedArray* pages = nullptr;   // the page-record array in use
};

// --- The caret ---------------------------------------------------------------

// Deferred update bits of the caret, worked off at idle.
enum CaretUpdate : std::uint32_t {
    kUpdCharShape = 0x01,
    kUpdParaShape = 0x02,
    kUpdColumns = 0x04,
    kUpdRulerPara = 0x08,
    kUpdRulerPage = 0x10,
    kUpdStyle = 0x20,
    kUpdToolWindow = 0x40,
    kUpdHandles = 0x80,
    kUpdStyleList = 0x100,
    kUpdZoom = 0x200,
    kUpdOleLinks = 0x400,
    kUpdDrawBar = 0x800,
    kUpdOverlays = 0x1000,
    kUpdOleLayout = 0x2000,
    kUpdAllCaret = 0x3F,
};

struct Caret {
    PagePos prev;
    PagePos pos;
    Paragraph* para = nullptr;
    std::int32_t lineStart = 0;
    std::int32_t index = 0;
    std::int32_t line = 0;
    std::int32_t charShape = 0;  // -1: the pending shape below
    CharShape pendingShape;
    std::int32_t paraShape = 0;  // the paragraph shape last shown
    std::uint32_t deferred = 0;
    bool undeleteNew = true;        // the next deletion starts a new undelete slot
    bool undeleteBackward = false;  // deletions run backwards
    // Where the caret was before the latest moves (kept while a scroll is
    // pending), what the moves report, and the x kept across vertical moves.
    std::int32_t prevIndex = 0;
    std::int32_t moveSuppress = 0;  // while non-zero moves are not reported
    std::uint32_t moved = 0;        // bit 0: the caret changed position
    std::int32_t rememberX = 0;     // x within the column
    std::int32_t lastShownColumn = 0;
    std::int32_t lastShownPage = 0;
    std::int32_t lastShownCharShape = -2;
    std::int32_t lastShownStyle = -1;
    bool undeleteShown = false;  // an undelete candidate stands at the caret
};

// --- The view ----------------------------------------------------------------

// Redraw request bits.
enum RedrawBits : std::uint32_t {
    kRedrawLine = 0x01,       // the dirty line
    kRedrawPara = 0x02,       // the dirty paragraph from the dirty line
    kRedrawRange = 0x04,      // a line range, drawn partially in its end lines
    kRedrawInnerPara = 0x08,  // the edited cell or box text, paragraph mode
    kRedrawInnerLine = 0x10,  // the edited cell or box text, line mode
    kRedrawEnclosing = 0x20,  // the enclosing view while an inner text is edited
    kRedrawObjects = 0x40,    // from the dirty position to the end
    kRedrawToEnd = 0x40,
    kRedrawView = 0x80,  // the whole enclosing view (kept as kRedrawFromTop)
    kRedrawEnclosingView = 0x80,
    kRedrawFromTop = 0x100,
    kRedrawFull = 0x120,
};

struct ZoomRec {
    std::int32_t mode = 3;  // 1 fit width, 2 fit page, others by percent
    std::int32_t percent = 100;
    std::int32_t extra[2] = {};
};

struct Overlay;  // an XOR mark of the view (layout/text/view_overlays.h)

// A position of a line range request: paragraph, index and its line.
struct LinePos {
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    std::int32_t line = 0;
};

struct ViewState {
    Paragraph* shownText = nullptr;
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;
    std::uint32_t redraw = 0;
    std::uint32_t scrollRequest = 0;
    PagePos firstDirty;
    Overlay* overlays = nullptr;  // the ring, entered at its first item
    std::int32_t freeze = 0;
    // The pending redraw request beyond its word and dirty position.
    LinePos rangeStart;
    LinePos rangeEnd;
    std::int32_t echo = 0;  // the range is a typing echo
    std::uint32_t lastRequest = 0;
    Paragraph* requestText = nullptr;
    std::int32_t markDisplay = 0;   // 0 none; any: paragraph marks; bit 2 also names and blanks
    std::int32_t lastGapPage = -1;  // highest page whose gap and frame are on the window
    std::int32_t innerWidth = 0;    // the edited box or cell at the last drawing
    std::int32_t innerHeight = 0;
    // The block extent of the paragraph being drawn.
    std::int32_t blockInPara = 0;
    std::int32_t blockFrom = 0;
    std::int32_t blockTo = 0;
    std::uint32_t displayFlags = 0;  // control marks 0x04, read-only 0x01...
    std::uint32_t options = 0;       // input option 0x01, virtual lines 0x02, pictures hidden 0x04
    bool pageView = false;
    bool redrawNeeded = false;
    bool fullRedrawPending = false;  // owed from painting while printing
    bool fastTyping = false;         // quick keys in a row: deferrable work waits
    ZoomRec zoom;
    std::int32_t scale = 10000;  // drawing scale in 1/10000
    // The caret's place in document coordinates, written when it is
    // scrolled into view: its line's top and the caret's bottom, its x in
    // the document, in its line and as shown (beyond a line's end while a
    // column block is marked), and the document x kept across vertical moves.
    std::int32_t caretY = 0;
    std::int32_t caretBottom = 0;
    std::int32_t caretX = 0;
    std::int32_t caretXInLine = 0;
    std::int32_t caretDisplayX = 0;
    std::int32_t rememberDocX = 0;
    std::int32_t caretHeight = 0;  // the caret line's height
};

// The scroll flags word (ViewState::scrollRequest): what the next scroll
// of the caret into view must do.
enum ScrollFlag : std::uint32_t {
    kScrollCaretMoved = 0x01,
    kScrollKeepX = 0x02,
    kScrollKeepRow = 0x04,
    kScrollPageTop = 0x08,
    kScrollForce = 0x10,
    kScrollCentre = 0x20,
    kScrollAvoidCover = 0x40,
    kScrollNoMargin = 0x80,
    kScrollKeepOrigin = 0x100,
    kScrollAddOnCover = 0x200,
};

inline constexpr std::uint32_t kDisplayControlMarks = 0x04;
inline constexpr std::uint32_t kViewInputOption = 0x01;
inline constexpr std::uint32_t kViewGuideLines = 0x02;

// --- The screen --------------------------------------------------------------

struct ScreenState {
    std::int32_t width = 0;
    std::int32_t height = 0;
    SurfaceHandle surface = nullptr;
    WindowHandle window = nullptr;
    bool repaint = false;
    // The visible extent (client size + scroll origin) and the drawing
    // resolutions of the surface.
    std::int32_t visibleRight = 0;
    std::int32_t visibleBottom = 0;
    std::int32_t resolution[4] = {75, 75, 120, 120};
    std::int32_t margins[4] = {};  // view margins left, right, top, bottom
    SurfaceHandle toolSurface = nullptr;
    std::int32_t toolWidth = 0;
    std::int32_t toolHeight = 0;
    bool toolWindowFlag = false;
    std::int32_t savedInputMode = -1;
    bool visible = true;
    // The idle work's requests and the edit window's state.
    bool inputFlag = false;  // the edit window has the keyboard focus
    std::int32_t typingCount = 0;
    std::uint32_t scrollBarRequest = 0;  // update request bits; non-zero: an update is pending
    std::int32_t scrollBarRequestCount = 0;
    // The view's two scroll bars (vertical 0, horizontal 1), once the edit
    // window attached them: what each shows, in units. 64-bit, as a long
    // document's height in units may pass 32 bits.
    bool scrollingActive = false;
    struct ScrollBarValues {
        std::int64_t maximum = 0;
        std::int64_t position = 0;
        std::int64_t page = 0;
        WindowHandle window = nullptr;
    };
    ScrollBarValues bars[2];
    std::int32_t wheelRest = 0;  // turns of a fine wheel short of a notch
    bool statusDirty = false;
    bool mouseCursorDirty = false;
    std::uint16_t autoScrollMode = 0;  // kAutoScrollActive while the middle-button scroll runs
    bool timer30Running = false;
    // An area of a page (page units from the paper's corner) that page
    // rendering shows alone, its corner at the output's origin: the
    // capture tool's bitmap.
    bool areaSelected = false;
    std::int32_t areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
};

// The auto-scroll mode word: its sign bit while active, the directions in
// its second byte, the cursor index in its low byte.
inline constexpr std::uint16_t kAutoScrollActive = 0x8000;

// --- Editing -----------------------------------------------------------------

enum EditFlag : std::uint32_t {
    kEditReadOnly = 0x01,
    kEditFieldProtect = 0x08,
    kEditTemplate = 0x40,
};
enum EditOption : std::uint32_t { kOptionAnchorMode = 0x02 };
// Work the idle scheduler runs once input has paused (EditState::pendingWork).
enum PendingWork : std::uint32_t {
    kWorkFormulas = 0x1,
    kWorkCharts = 0x2,
    kWorkSpelling = 0x80000000u,
};
// What an inner text's editing changed, for the leave step.
enum EditChange : std::uint32_t {
    kChangedTextHead = 0x01,
    kChangedLines = 0x02,
    kChangedControls = 0x04,
};

inline constexpr int kHelpKeyStackDepth = 9;

// Line drawing's pen and style, kept by each document: entering the mode
// in one document leaves the pen and style of another as they were.
struct LineDrawState {
    // 2 draws, 1 erases, 0 lifts the pen; 0 until the mode is first entered.
    std::int32_t penMode = 0;
    std::int32_t style = 0;    // 0-14
    HChar userChar = 0x3013 + 9;  // the piece of style 7
    bool skip = false;            // the next move only moves the caret
};

struct EditState {
    // The pen word first, as the enabling of the pen actions reads it.
    LineDrawState lineDraw;
    std::uint32_t flags = 0;
    std::uint32_t options = 0;
    std::int32_t textKind = kTextBody;
    Paragraph* textHead = nullptr;
    CtrlHandle editCtrl = 0;  // the control whose text is edited
    std::int32_t subEditType = -1;
    std::int32_t blockKind = 0;
    std::int32_t layoutFrozen = 0;
    std::int32_t noLayout = 0;  // layout is off: edits leave pagination as it is
    const char* helpKeys[kHelpKeyStackDepth] = {};
    std::int32_t helpKeyCount = 0;
    std::uint32_t pendingWork = 0;  // PendingWork bits
    std::int32_t mode = 0;          // 0 normal, 1 line drawing, 2 cell block, 3 preview
    std::int32_t previewState = 0;  // idle display work waits unless 0 or 1
    bool idleJobRunning = false;    // one item of idle display work is running
    bool equation = false;
    bool fieldMarksRequest = false;  // a click-here field wants its marks drawn
    std::uint32_t changes = 0;
    std::int32_t linesChanged = 0;  // set by line breaking, cleared by its readers
    std::int32_t reflowed = 0;      // a paragraph was broken again since the last idle pass
    std::int32_t outputTarget = 0;
    // Typing: 1 insert, any other value overwrites; with bit 1 (2 and 3)
    // the overwrite checks character classes first.
    std::int32_t typingMode = 1;
    std::int32_t layoutChanged = 0;  // the last insertion could not keep the line layout
    // The status line: a message (sticky state 0 none, 1 set, 2 shown once),
    // the position unit (0 mm, 1 inches, 2-4 lines and columns at 15, 12
    // and 10 characters per inch) and the line-and-column switch.
    HString statusMessage;
    std::int32_t stickyState = 0;
    std::int32_t positionUnit = 0;
    std::int32_t showLineColumn = 0;
};

// --- Styles ------------------------------------------------------------------

inline constexpr int kStyleSlots = 64;
// A style's name in memory: UTF-8 of a name whose stored form (Johab, 19
// bytes and an ending zero in files) it came from or fits; Korean takes
// three bytes here where it takes two there.
inline constexpr int kStyleNameBytes = 32;
inline constexpr int kStoredStyleNameBytes = 20;

struct StyleEntry {
    char name[kStyleNameBytes] = {};
    std::int32_t paraShape = 0;  // one reference held
    std::int32_t charShape = 0;
};

struct StyleTable {
    StyleEntry entries[kStyleSlots];
    std::int32_t count = 0;
};

// --- The block ---------------------------------------------------------------

enum BlockMode : std::int32_t { kBlockNone = 0, kBlockLinear = 1, kBlockColumn = 2 };

// Block mode bits above the kind.
enum BlockModeBit : std::int32_t {
    kBlockKindMask = 0x7F,
    kBlockCaretVisible = 0x80,  // the caret stays shown while the block exists
    kBlockUndelete = 0x100,     // an undelete candidate shown as a block
};

struct BlockState {
    TextPos start;
    TextPos end;
    std::int32_t mode = kBlockNone;  // low 7 bits the kind, then BlockModeBit
    PagedArray selected;             // CtrlHandle of the selected controls
    std::int32_t selectedCount = 0;
    std::int32_t startX = 0;  // column block edges
    std::int32_t endX = 0;
    TextPos anchor;     // where marking began
    TextPos extend;     // the end that moves
    TextPos unitStart;  // the word, line or paragraph a multiple click chose
    TextPos unitEnd;
    std::int32_t repaint = 0;       // set by every caret move
    std::int32_t cellFlags = 0;     // non-zero while a cell block exists
    std::int32_t mouseUnit = 0;     // 0 character, 1 word, 2 line, 3 paragraph, 4 whole text
    Paragraph* textHead = nullptr;  // the text the block lives in
};

// --- Idle work ---------------------------------------------------------------

// Clock values are the millisecond tick, which wraps: only differences count.
struct IdleState {
    std::uint32_t stageBits = 0;        // idle stages run since the latest input
    std::uint32_t timedBackupBase = 0;  // 0: not yet set
    std::uint32_t spellCheckBase = 0;
    std::int32_t caretHideCount = 0;   // the caret's freeze counter
    bool blockCursorShown = false;     // the caret is shown
    bool blockCursorInverted = false;  // its rectangle is inverted on the surface
    std::int32_t caretRect[4] = {};    // what was inverted: x, y, width, height (document)
    // A composition of the system input method shown in the text.
    bool imeComposing = false;
    std::int32_t imeCompStart = 0;
    std::int32_t imeCompLength = 0;
    std::int32_t imeCompShape = 0;
};

// --- Page geometry -----------------------------------------------------------

struct PageGeom {
    std::int32_t pageHeight = 0;  // in normal view the body height
    std::int32_t topMargin = 0;
    std::int32_t bottomMargin = 0;
    std::int32_t headerHeight = 0;
    std::int32_t footerHeight = 0;
    std::int32_t pageWidth = 0;
    std::int32_t topPlusHeader = 0;
    std::int32_t columnWidth = 0;
    std::int32_t columnGap = 0;
    std::int32_t columnPitch = 0;
    std::int32_t columnKind = 0;
    std::int32_t columnCount = 1;
    std::int32_t screenLeft = 0;
    std::int32_t screenRight = 0;
    std::int32_t screenTop = 0;
    std::int32_t screenPageHeight = 0;
};

// --- Tables ------------------------------------------------------------------

// The table whose cells are current, as the table code keeps it: which box,
// whether its rows wait for a layout, and the cell-block range.
struct TableContext {
    FloatObj* box = nullptr;
    bool layoutDirty = false;
    bool blockIsRect = false;  // the block's range is covered exactly by its cells
    std::int32_t blockLeft = 0, blockTop = 0, blockRight = 0, blockBottom = 0;  // inclusive
    std::int32_t blockAnchor = -1, blockCurrent = -1;  // cells of the cell block, by index
    std::int32_t marginH = 0;                          // left plus right cell margins
    std::int32_t marginV = 0;                          // top plus bottom cell margins
};

struct CurObjState {
    CtrlHandle obj = 0;
    std::int32_t textWidth = 0;
    std::int32_t textHeight = 0;
    std::int32_t cell = -1;  // current cell of the box
    std::int32_t margins[4] = {};
    void* shape = nullptr;  // current drawing shape, owned by the drawing
    TableContext table;
};

// --- Printing ----------------------------------------------------------------

struct PrintState {
    void* device = nullptr;
    std::uint32_t settings = 0;  // bit 1 pictures, bit 2 drawings
    std::int32_t rect[4] = {};
};

// --- Undelete ----------------------------------------------------------------

inline constexpr int kUndeleteSlots = 3;

struct UndeleteSlot {
    Paragraph* ring = nullptr;  // empty head, then the saved pieces
    std::int32_t kind = 0;
};

// Where a followed hyperlink was left from: the document's path, the
// caret paragraph's place in its text and the caret's index.
struct LinkBackEntry {
    std::string path;
    std::int32_t para = 0;
    std::int32_t index = 0;
};

struct DocExtra {
    UndeleteSlot undelete[kUndeleteSlots];
    std::int32_t undeleteCount = 0;
    std::int32_t zOrder = 0;
    PagedArray bookmarks;
    PagedArray xrefTargets;
    std::vector<LinkBackEntry> linkHistory;  // newest last
    std::int32_t viewDefaults[6] = {};
    std::byte block316[316] = {};
    // The slide-show settings (print/slides/presentation.h reads them) and
    // the word of the fill dialog's state after them, not kept in files.
    std::array<std::uint8_t, 408> presentation{};
    std::int32_t presentationWord = 0;
    Paragraph* fieldNameRing = nullptr;
    std::vector<HString> fieldNames;
};

// --- The text being edited --------------------------------------------------

// The state of one text being edited, saved by value while an inner text is
// current.
struct TextContext {
    PagePos caretPos;
    Paragraph* caretPara = nullptr;
    std::int32_t caretLineStart = 0;
    std::int32_t caretIndex = 0;
    // The caret's shape goes with its place: a text stepped out of for a
    // while and back into types in its own shape again.
    std::int32_t caretCharShape = 0;
    CharShape caretPendingShape;
    PageState pageState;
    std::int32_t textKind = kTextBody;
    std::int32_t blockKind = 0;
    Paragraph* textHead = nullptr;
    Paragraph* shownText = nullptr;
    PagedArray* pages = nullptr;
    CurObjState curObj;
    PageGeom pageGeom;
    CtrlHandle editCtrl = 0;
    std::int32_t subEditType = -1;
    PagedArray* pageOverride = nullptr;
    std::int32_t enteredType = -1;
    std::uint32_t viewOption = 0;
    std::int32_t columnPitch = 0;
};

struct EditContext {
    TextContext ctx;
    EditContext* next = nullptr;
    PagedArray pages;  // page records of the text this context switched to
};

struct SubDocState {
    TextContext body;               // the body, saved when the first inner text is entered
    Paragraph* bodyHead = nullptr;  // set while an inner text is current
    EditContext* chain = nullptr;   // deeper levels, oldest first
    std::int32_t subEditKind = -1;
    PagedArray* pageOverride = nullptr;
};

// --- The document ------------------------------------------------------------

struct DocParts {
    DocInfo* info;
    PageState* pageState;
    Caret* caret;
    ViewState* view;
    ScreenState* screen;
    EditState* edit;
    StyleTable* styles;
    BlockState* block;
    IdleState* idle;
    PageGeom* pageGeom;
    CurObjState* curObj;
    PrintState* print;
    DocExtra* extra;
    SubDocState* subDoc;
    EditContext* savedCtx;
};

struct Document {
    DocParts parts{};
    DocInfo info;
    PageState pageState;
    Caret caret;
    ViewState view;
    ScreenState screen;
    EditState edit;
    StyleTable styles;
    BlockState block;
    IdleState idle;
    PageGeom pageGeom;
    CurObjState curObj;
    PrintState print;
    DocExtra extra;
    SubDocState subDoc;
    EditContext savedCtx;
};

// The current document and its parts, in part order. When nothing is
// current all of them are null; a destroyed document is never left in them.
extern Document* g_curDoc;
extern DocInfo* g_docInfo;
extern PageState* g_pageState;
extern Caret* g_caret;
extern ViewState* g_view;
extern ScreenState* g_screen;
extern EditState* g_edit;
extern StyleTable* g_styles;
extern BlockState* g_block;
extern IdleState* g_idle;
extern PageGeom* g_pageGeom;
extern CurObjState* g_curObj;
extern PrintState* g_print;
extern DocExtra* g_docExtra;
extern SubDocState* g_subDoc;
extern EditContext* g_savedCtx;

// One allocation of the parts, cleared, with the part table filled in.
Document* Doc_Alloc();
// A new empty untitled document, its view settings from `templ` when given.
// On failure everything made is freed, the previous current document is
// current again, and null is answered with the pending error.
Document* Doc_Create(WindowHandle window, const Document* templ);
// (Re-)initialises a document as a new empty untitled one.
[[nodiscard]] int Doc_Init(Document* doc, const Document* templ);
// 0 for null. When the destroyed document was current, nothing is current
// afterwards; when it was the scrap document, there is no scrap document.
int Doc_Destroy(Document* doc);
// Makes doc current and answers the previous current document. Null makes
// nothing current: every part pointer is null.
Document* Doc_SetCurrent(Document* doc);
void Doc_FreeParts(Document* doc);

// Makes a document current for a scope. On leaving, the previous document
// is current again, unless the scope's document is no longer the current
// one (what ran inside made another one current on purpose); a document
// destroyed meanwhile is never made current again (nothing is then).
class CurrentDocScope {
  public:
    explicit CurrentDocScope(Document* doc);
    ~CurrentDocScope();
    CurrentDocScope(const CurrentDocScope&) = delete;
    CurrentDocScope& operator=(const CurrentDocScope&) = delete;

    // A document is being destroyed: the open scopes forget it.
    static void forget(const Document* doc);

  private:
    Document* doc_;
    Document* prev_;
    CurrentDocScope* outer_;  // the scope open when this one opened
};

// What a new paragraph starts with: style 0 of the current document (else
// of the default styles) and the current column width.
struct NewParaDefaults {
    std::int32_t paraShape = 0;
    std::int32_t charShape = 0;
    std::optional<std::int32_t> columnWidth;  // none: no document is current
};
NewParaDefaults Doc_NewParaDefaults();

// Answers 1 when a document is current, else records an error and answers 0.
int Doc_RequireCurrent();
// Marks the current document modified (its saved flag cleared) and tells
// the view.
void Edit_SetModified();
// Number of documents alive, for leak checks.
int Doc_LiveCount();
