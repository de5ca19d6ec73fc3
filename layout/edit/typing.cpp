#include "layout/edit/typing.h"

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/click_here_link.h"
#include "layout/edit/commands_link.h"
#include "layout/edit/mouse.h"
#include "layout/edit/status_line.h"
#include "layout/text/box_glyphs.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/marks/field_pairs.h"
#include "model/model_errors.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "model/text_edit.h"
#include "model/tools_link.h"
#include "model/view_link.h"
#include "platform/errors.h"
#include "platform/input/ime.h"
#include "platform/input/key_codes.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace {

Paragraph* g_imeCompPara = nullptr;
std::int32_t g_imeCompStart = 0;
int g_imeKeyPending = 0;
bool g_flushing = false;
bool g_cancelling = false;

constexpr std::uint32_t kKeyF1Alias = 827;
constexpr std::uint32_t kKeyF1 = 315;
// The context menu at the caret, which Shift+F10 also runs.
constexpr int kActContextMenu = 57;

class Guard {
  public:
    explicit Guard(bool& flag) : flag_(flag) { flag_ = true; }
    ~Guard() { flag_ = false; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    bool& flag_;
};

bool readOnly() {
    return (g_edit->flags & kEditReadOnly) != 0;
}

bool isInsertKind(int kind) {
    return kind == kImeInsert || kind == kImeCompose;
}

bool isAsciiPunctuation(int code) {
    return (code >= 32 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96) ||
           (code >= 123 && code <= 127);
}

// A blank, an ASCII mark or one of the program's quotes.
bool endsWord(int code) {
    return isAsciiPunctuation(code) || (code >= kDoubleQuoteOpen && code <= kSingleQuoteOpen + 1);
}

// The quote the typed one becomes: the closing partner after an opening
// quote that is still open in the paragraph.
HChar pairQuote(HChar code) {
    const HChar* text = Para_Text(g_caret->para);
    std::int32_t i = g_caret->index;
    while (i > 0) {
        i = Layout_PrevCharIndex(text, i);
        if (text[i] == code) return static_cast<HChar>(code + 1);
        if (text[i] == code + 1) return code;
    }
    return code;
}

// Only the program's own quotes pair up (the input code types them while
// smart quotes are on); the plain ASCII ones stay as typed, so a document
// holds what the keys gave.
HChar smartQuote(HChar code) {
    if (!L20_ImeSmartQuotes()) return code;
    if (code != kSingleQuoteOpen && code != kDoubleQuoteOpen) return code;
    return pairQuote(code);
}

// Box-drawing pieces have a character class; careful overwriting keeps
// them from being written over by anything else.
bool classed(HChar code) {
    return Box_CharLineMask(code) != 0;
}

// Careful overwriting (typing modes 2 and 3): a line drawing's piece takes
// only another piece, and the typing-room routine gets its say (in mode 3
// it opens blanks for the code, so typing inserts). 0 refuses.
int carefulRoom(HChar code, HChar old) {
    if (classed(old) && !classed(code)) return 0;
    const int insertBit = g_edit->typingMode & 1;
    if (insertBit || Edit_CellWidthClassOf(old) == Edit_CellWidthClassOf(code))
        return Text_PrepareTyping(Edit_CellWidthClassOf(code), insertBit);
    return 1;
}

// Makes room for `code` over the character at the caret in overwrite mode.
// 0 refuses.
int overwriteRoom(HChar code, int* layoutChanged) {
    Paragraph* para = g_caret->para;
    const std::int32_t index = g_caret->index;
    const bool careful = (g_edit->typingMode & 2) != 0;
    if (careful && !carefulRoom(code, Para_Text(para)[index])) return 0;
    // The typing-room routine may have moved the text.
    HChar* text = Para_Text(para);
    const HChar old = text[index];
    const int oldClass = Edit_CellWidthClassOf(old);
    const int newClass = Edit_CellWidthClassOf(code);
    if (oldClass == newClass) return 1;
    *layoutChanged = 1;
    if (newClass == 2) {  // wide over narrow: the next unit gives its room
        const HChar next = text[index + 1];
        if (next == kCtrlParaEnd) return 1;
        if (next < 32 || (careful && classed(next))) return 0;
        if (Edit_CellWidthClassOf(next) == 2) {
            text[index + 1] = ' ';
            return 1;
        }
        return Para_RemoveUnits(para, index + 1, 1, AnchorMode::kOff);
    }
    // Narrow over wide: the wide one's other half stays as a blank.
    text[index] = ' ';
    return Para_OpenGap(para, g_caret->line, index, 1);
}

void echo(Paragraph* para, std::int32_t index) {
    View_InvalidateRange(para, index, para, index + 1, 1);
    View_DoFlushRedraw(Interruptible::kNo);
}

// Lays the paragraph out again and draws what changed: only the typed
// character when the lines stayed as they were.
void relayout(Paragraph* para, std::int32_t index, int layoutChanged) {
    const std::int32_t line = g_caret->line;
    const std::int32_t lineCount = para->lineCount;
    const std::int32_t nextStart = line + 1 < lineCount ? Para_GetLine(para, line + 1)->start : -1;
    RedrawSave saved;
    const bool canSave = View_SaveRedrawState(&saved) != 0;
    g_edit->linesChanged = 0;
    LayoutText_ReflowPara(para, line);
    const bool sameLines =
        g_edit->linesChanged == 0 && para->lineCount == lineCount &&
        (line + 1 >= lineCount || Para_GetLine(para, line + 1)->start == nextStart);
    if (!layoutChanged && canSave && sameLines && index >= para->length - 3) {
        View_RestoreRedrawState(saved);
        echo(para, index);
        return;
    }
    g_edit->layoutChanged = 1;
}

}  // namespace

int Ime_IsKoreanMode() {
    if (!g_curDoc) return 0;
    return g_screen->inputFlag && L20_KeyPrefixPending() == 0 &&
           !(g_block->mode & kBlockUndelete) && g_edit->mode == 0 && g_block->cellFlags == 0 &&
           (g_block->selectedCount == 0 || g_edit->textKind == kTextDrawing) && !Mouse_ModeActive();
}

int Edit_TranslateKey(std::uint32_t vkey, std::int64_t keyData) {
    int more = 1;
    while (more) {
        const int korean = Ime_IsKoreanMode();
        const int mode = korean ? L20_ImeGetMode() : L20_ImeDefaultMode(2, kImeModeEnglish);
        int kind = kImeInsert, code = 0;
        more = 0;
        const int advance = L20_ImeProcessKey(vkey, keyData, mode, &kind, &code, &more);
        if (korean && kind != kImeKeyCode) {
            if (code == 0) break;
            Caret_Hide();
            if (!Edit_PrepareTyping()) return 0;
            Edit_InsertChar(code, kind, advance);
            // A typed character ran no action: Alt released after it must
            // not open the menu bar.
            g_editCommands->setLastAction(0);
            if (!more) {
                View_MarkStatusDirty();
                return 1;
            }
            continue;
        }
        if (code == 0) break;
        // A command key that ended a syllable (Alt+K while composing) is a
        // key of its own: the syllable it finished must not keep the menu
        // bar from opening.
        g_editCommands->setLastAction(-1);
        std::uint32_t key = static_cast<std::uint32_t>(code);
        if (key == kKeyF1Alias) key = kKeyF1;
        if (key < 0x100) g_imeKeyPending = L20_KeyPrefixPending();
        if (g_editCommands->dispatchKey(key) == 0) {
            L20_SetKeyPrefixPending(0);
            g_imeKeyPending = 0;
            // The menu key, unless a key map gave it an action, opens the
            // context menu at the caret.
            if (vkey == VK_APPS) {
                g_editCommands->runAction(kActContextMenu);
                return 1;
            }
            return 0;
        }
        if (!more) return 1;
    }
    return 0;
}

int Edit_InsertChar(int code, int kind, int advance) {
    if (!g_curDoc || !g_caret->para) return 0;
    if (readOnly() || code < 32) {
        Ime_CancelComposition(0);
        // A key that changes nothing says why, rather than seem lost.
        if (readOnly() && code >= 32) Model_ErrReadOnly();
        return 0;
    }
    // A blank or a mark ends a word: a word typed on the wrong side of the
    // Korean/English pair is typed again on the other side, and the
    // quick-correct add-on may put its correction in place, before the
    // blank goes in after it.
    if (kind == kImeInsert && endsWord(code)) Text_AutoChangeCheck();
    if (kind == kImeInsert && code == ' ') Text_AutoTextCheck();
    HChar unit = static_cast<HChar>(code);
    if (kind == kImeInsert) unit = smartQuote(unit);
    Paragraph* para = g_caret->para;
    const std::int32_t index = g_caret->index;
    const HChar old = Para_Text(para)[index];
    int layoutChanged = (g_edit->typingMode & 2) != 0;
    const int follow = Caret_SetShapeFollow(0);
    struct Restore {
        int follow;
        ~Restore() { Caret_SetShapeFollow(follow); }
    } restore{follow};

    // A syllable is replaced where it is being composed; where the caret
    // stands on a control or the paragraph's end instead (it was moved
    // under the composition), the syllable goes in before it.
    const bool replacesControl = !isInsertKind(kind) && old < 32;
    if (replacesControl) kind = kind == kImeRecompose ? kImeCompose : kImeInsert;
    std::int32_t shape = -1;
    if (isInsertKind(kind)) {
        shape = Caret_CommitCharShape();
        if (unit == 9 || isAsciiPunctuation(unit))
            shape = g_modelTools->shapeWithoutSpellMark(shape);
        // A character of another shape needs the paragraph's shape array:
        // made first, so that a paragraph too long for it refuses the key
        // rather than take the character in the wrong shape.
        const bool needsShapes = shape != para->charShape && !Para_Shapes(para);
        const bool insert = g_edit->typingMode == 1 || old < 32;
        const int ok = (!needsShapes || Para_EnsureShapeArray(para)) &&
                       (insert ? Para_OpenGap(para, g_caret->line, index, 1)
                               : overwriteRoom(unit, &layoutChanged));
        if (!ok) {
            Ime_CancelComposition(0);
            return 0;
        }
    }
    Para_Text(para)[index] = unit;
    para->checkBits &= ~3u;
    if (isInsertKind(kind)) Para_SetCharShapeAt(para, index, shape);
    Edit_SetModified();
    relayout(para, index, layoutChanged);
    if (kind == kImeInsert || kind == kImeReplace || kind == kImeFinish)
        Caret_DoSetPos(para, index + advance);
    g_edit->layoutChanged = 1;
    return 1;
}

int Edit_PrepareTyping() {
    if (readOnly()) return 1;
    if (g_clickHereFields->leave()) return 1;
    if (!Block_HasTextBlock() && g_block->selectedCount == 0) return 1;
    if (Block_DeleteForTyping()) return 1;
    Ime_CancelComposition(0);
    return 0;
}

int Block_DeleteForTyping() {
    if (!g_curDoc) return 0;
    if (!Block_HasTextBlock() && g_block->selectedCount == 0) return 1;
    if ((g_edit->flags & kEditFieldProtect) && Field_BlockHasClickHere()) {
        L20_SetError(kErrFieldProtected);
        return 0;
    }
    return Scrap_DeleteBlockSaved();
}

void Ime_FlushComposition(int endTracking) {
    if (g_flushing || !g_curDoc) return;
    Guard guard(g_flushing);
    if (g_screen->inputFlag) L20_SetKeyPrefixPending(0);
    if (Ime_IsKoreanMode()) {
        if (g_idle->imeComposing) {
            if (auto* hwnd = static_cast<HWND>(g_screen->window))
                Ui_ImeFlush(hwnd, ImeFlush::Commit);
        } else if (const int pending = L20_ImeTakePending()) {
            Caret_Hide();
            Edit_InsertChar(L20_ImeFinish(pending), kImeFinish, 1);
        }
    }
    if (endTracking) Mouse_EndMode();
    L20_ImeBegin(g_screen->window, &Ime_RecordCompStart);
}

// As flushing, but what is being composed is dropped, not written: the
// automaton's syllable is finished and thrown away, the system input
// method's preedit cancelled.
void Ime_CancelComposition(int endMouse) {
    if (g_cancelling || !g_curDoc) return;
    Guard guard(g_cancelling);
    if (g_screen->inputFlag) L20_SetKeyPrefixPending(0);
    if (Ime_IsKoreanMode()) {
        if (g_idle->imeComposing) {
            if (auto* hwnd = static_cast<HWND>(g_screen->window))
                Ui_ImeFlush(hwnd, ImeFlush::Cancel);
        } else if (const int pending = L20_ImeTakePending()) {
            L20_ImeFinish(pending);
        }
    }
    if (endMouse) Mouse_EndMode();
    if (g_screen->inputFlag) L20_ImeBegin(g_screen->window, &Ime_RecordCompStart);
}

void Ime_RecordCompStart() {
    if (!g_curDoc) return;
    g_imeCompPara = g_caret->para;
    g_imeCompStart = g_caret->index;
}

void Ime_GetCompStart(Paragraph** para, std::int32_t* index) {
    *para = g_imeCompPara;
    *index = g_imeCompStart;
}

int Ime_TakeFlag() {
    const int flag = g_imeKeyPending;
    g_imeKeyPending = 0;
    return flag;
}

int Edit_JoinNextPara() {
    Paragraph* para = g_caret->para;
    if (para == Edit_TextLast()) return 0;
    if (readOnly()) return 0;
    Doc_UndeleteSave(para, para->length - 1, 1, 0);
    const int saved = g_deleteToUndelete;
    g_deleteToUndelete = 0;
    const std::int32_t index = g_caret->index;
    const int ok = Para_MergeWithNext(Edit_TextFirst(), para, 0);
    g_deleteToUndelete = saved;
    if (!ok) return 0;
    Para_Renumber(Edit_TextFirst(), para);
    LayoutText_MarkDirty(para, 0);
    LayoutText_ReflowPara(para, g_caret->line);
    View_DoInvalidate(kRedrawToEnd, para, 0);
    Edit_SetModified();
    Caret_DoSetPos(para, index);
    return 1;
}

int Edit_CellWidthClassOf(int code) {
    return code > 32 && Layout_CellWidthClass(static_cast<HChar>(code)) == 2 ? 2 : 1;
}

void Edit_RedrawCaretLine(int kind) {
    View_InvalidateRange(g_caret->para, g_caret->index, g_caret->para, g_caret->index + kind, 0);
    View_DoFlushRedraw(Interruptible::kNo);
}
