// The services the speller add-on reads and changes the document through:
// the caret, the block, replacing a word, the misspelling marks and the
// dictionary. Paragraph numbers count from 0 in the current text.
#include <algorithm>

#include "commands/edit_action_support.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/view_redraw.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/ctrl_handle.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/words.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"
#include "tools/spell_background.h"
#include "tools/spell_binding.h"
#include "tools/spell_callbacks.h"

namespace {

// Keeps the window given to cbSetDialogWnd for cbGetDialogWnd to hand back. Nothing in the
// program's half uses or owns it.
void* g_spellWindow = nullptr;
// The unit index at which cbTextFromCaret last stopped, and where cbSkipControls begins. It is
// kept without its paragraph, so it has meaning only while the caret is still in the paragraph the
// text was copied from.
std::int32_t g_scanPos = 0;

Paragraph* head(const Document& doc) {
    return doc.edit.textHead;
}

// Counts the steps from the head of the current text, so the head is 0 and the third paragraph is
// 2. A paragraph outside this text also answers 0, so callers cannot tell it from the head.
std::int32_t numberOf(const Document& doc, const Paragraph* para) {
    Paragraph* h = head(doc);
    if (!h || !para) return 0;
    std::int32_t n = 0;
    for (const Paragraph* p = h; p != para; p = p->next) {
        ++n;
        // The paragraphs form a ring with no null at its end. Without this test the search for a
        // paragraph of another text would go round for ever.
        if (p->next == h) return 0;
    }
    return n;
}

Paragraph* paraOf(const Document& doc, std::int32_t number) {
    Paragraph* h = head(doc);
    return h ? Para_Nth(h, std::max(0, number)) : nullptr;
}

// The unit at length - 1 closes the paragraph and is the last place for the caret: with length 6,
// index 9 becomes 5 and -1 becomes 0. The inner max keeps the upper bound from falling below the
// lower one, which std::clamp does not allow.
std::int32_t clampIndex(const Paragraph* para, std::int32_t index) {
    return std::clamp(index, 0, std::max(0, para->length - 1));
}

// The add-on calls back into the current document: each service takes it
// once and works on it.

int cbBlockQuery(SpellBlockQuery* q) {
    Document* doc = g_curDoc;
    if (!q || !doc) return 0;
    switch (q->request) {
        case 0: {
            TextPos start, end;
            if (!Doc_BlockRange(&start, &end)) return 0;
            q->startPara = numberOf(*doc, start.para);
            q->startIndex = start.index;
            q->endPara = numberOf(*doc, end.para);
            q->endIndex = end.index;
            // The query has a side effect: the caret goes to the block's start, and services that
            // work from the caret go on from there.
            Caret_DoSetPos(start.para, start.index);
            return 1;
        }
        case 1:
            // The kind is filled in whatever the answer is; only the answer tells whether there is
            // a text block.
            q->blockMode = doc->edit.blockKind;
            return Block_HasTextBlock() ? 1 : 0;
        case 2:
            q->caretPara = numberOf(*doc, doc->caret.para);
            q->caretIndex = doc->caret.index;
            return 1;
        default:
            return 0;
    }
}

// Indexes are clamped into their own paragraphs. The caret finishes at the second position, so a
// range given backwards leaves it at the earlier end.
void cbSelectRange(int paraA, int indexA, int paraB, int indexB) {
    const Document* doc = g_curDoc;
    if (!doc) return;
    Paragraph* a = paraOf(*doc, paraA);
    Paragraph* b = paraOf(*doc, paraB);
    Block_Begin(1, a, clampIndex(a, indexA), kBlockKeepCaret);
    Block_Extend(b, clampIndex(b, indexB), kBlockKeepCaret);
    Caret_DoSetPos(b, clampIndex(b, indexB));
}

void cbClearBlock() {
    if (g_curDoc) Block_End(kBlockKeepCaret);
}

void cbMoveCaret(int para, int index) {
    const Document* doc = g_curDoc;
    if (!doc) return;
    Paragraph* p = paraOf(*doc, para);
    Caret_DoSetPos(p, clampIndex(p, index));
}

int cbNextParagraph() {
    const Document* doc = g_curDoc;
    // The last paragraph points back to the head, so a next paragraph equal to the head means the
    // text ends here and the caret stays.
    if (!doc || doc->caret.para->next == head(*doc)) return 0;
    Caret_DoSetPos(doc->caret.para->next, 0);
    return 1;
}

int cbReplaceWord(const char16_t* text) {
    Document* doc = g_curDoc;
    // An empty replacement is refused here, so this slot cannot be used to delete a word.
    if (!doc || !text || !*text) return 0;
    return App_ReplaceWord(*doc, Spell_FromAddOn(text));
}

void cbUpdateView() {
    const Document* doc = g_curDoc;
    if (!doc) return;
    // One pass of deferred work may leave or raise another caret update, hence the loop; the limit
    // of 30 passes ends it even when an update stays pending.
    for (int i = 0; i < 30 && (doc->caret.deferred & kUpdAllCaret); ++i) Doc_ProcessDeferred();
    Caret_ScrollIntoViewEx(0, 0);
    View_DoFlushRedraw(Interruptible::kNo);
}

int cbCaretParaId() {
    const Document* doc = g_curDoc;
    return doc ? numberOf(*doc, doc->caret.para) : 0;
}

int cbCaretOffset() {
    const Document* doc = g_curDoc;
    return doc ? doc->caret.index : 0;
}

int cbParaLastIndex() {
    const Document* doc = g_curDoc;
    return doc ? doc->caret.para->length - 1 : 0;
}

void cbWordStart() {
    const Document* doc = g_curDoc;
    if (!doc) return;
    Paragraph* para = doc->caret.para;
    const std::int32_t start = Text_WordBounds(Para_Text(para), doc->caret.index);
    if (start >= 0 && start != doc->caret.index) Caret_DoSetPos(para, start);
}

void cbListStart() {
    const Document* doc = g_curDoc;
    if (!doc) return;
    // The head is read only after an inner text has been left. Taken earlier, it would be the head
    // of the inner text and not of the one returned to.
    if (doc->edit.textKind != kTextBody) Doc_SubEditLeave(0);
    Caret_DoSetPos(head(*doc), 0);
}

// Copies from the caret to the first control code, to the first blank when `wordFlag` is set, or
// to the paragraph's end. The answer is the index where the copy stopped, not a length: from caret
// 4 before "word next", with the flag and room enough, it is 8. The caret does not move.
int cbTextFromCaret(char16_t* buffer, int capacity, int wordFlag) {
    const Document* doc = g_curDoc;
    if (!doc || !buffer || capacity <= 0) return 0;
    const Paragraph* p = doc->caret.para;
    const HChar* text = Para_Text(p);
    std::int32_t i = doc->caret.index;
    // Sixteen units of the buffer are held back: a capacity of 80 takes at most 64 units of text,
    // and one of 16 or less gives an empty copy.
    const std::int32_t limit = i + std::max(0, capacity - 16);
    while (i < p->length - 1 && i < limit && !Ctrl_IsControl(text[i]) &&
           !(wordFlag && text[i] == 32))
        ++i;
    const std::u16string copy = Spell_CheckingCopy(p, doc->caret.index, i);
    const std::size_t n = std::min<std::size_t>(copy.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(copy.begin(), n, buffer);
    buffer[n] = 0;
    g_scanPos = i;
    return i;
}

int cbSkipControls(int enter, char16_t* code) {
    Document* doc = g_curDoc;
    if (!doc) return 0;
    // Starts at 0, so the add-on reads 0 when the walk passed no control at all.
    HChar unit = 0;
    const int answer =
        App_StepOverControls(*doc, clampIndex(doc->caret.para, g_scanPos), enter, 0, &unit);
    if (code) *code = unit;
    return answer;
}

// Request 0 counts the body's paragraphs. Any other request gives the caret's paragraph: counted
// from 0 in the body, but in an inner text the stored number of the paragraph where the body keeps
// its caret.
int cbParaNumber(int which) {
    const Document* doc = g_curDoc;
    if (!doc) return 0;
    if (which == 0) {
        const Paragraph* body = doc->info.body;
        // The count starts at 1 for the head, and the loop adds one for each further paragraph, so
        // a body of three gives 3.
        std::int32_t n = 1;
        for (const Paragraph* p = body; p->next != body; p = p->next) ++n;
        return n;
    }
    if (doc->edit.textKind == kTextBody) return numberOf(*doc, doc->caret.para);
    const Paragraph* holder = doc->subDoc.body.caretPara;
    return holder ? holder->number : 0;
}

void* cbGetDialogWnd() {
    return g_spellWindow;
}

void cbSetDialogWnd(void* window) {
    g_spellWindow = window;
}

// The symbol picker of the add-on's edit fields: the add-on has none.
void cbPickSymbol() {}

int cbDictionaryRequest(char16_t* text, int count, int mode) {
    return App_DictionaryRequestUtf16(text, count, mode);
}

// The add-on names a paragraph by its number in the current text or by
// the paragraph itself.
Paragraph* paraArg(const Document& doc, void* para, bool byNumber) {
    // The number travels in the pointer's own bits: a pointer value of 3 names paragraph 3 and is
    // not dereferenced.
    return byNumber ? paraOf(doc, static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(para)))
                    : static_cast<Paragraph*>(para);
}

void cbSetMarkRange(void* para, int start, int end, int mark, int byNumber) {
    Document* doc = g_curDoc;
    if (!doc) return;
    Spell_BgSetMarkRange(*doc, paraArg(*doc, para, byNumber != 0), start, end, mark);
}

void cbParaState(void* para, int request) {
    Document* doc = g_curDoc;
    if (!doc) return;
    // Request 2 carries a paragraph number in place of a pointer and is passed on as state 1.
    // Other requests carry the paragraph itself and go through unchanged.
    if (request == 2)
        Spell_BgParaState(*doc, paraArg(*doc, para, true), 1);
    else
        Spell_BgParaState(*doc, paraArg(*doc, para, false), request);
}

// Enters a table or a text box at a control (not an equation): its first
// cell becomes the current text.
bool enterBox(Paragraph* para, std::int32_t index) {
    HChar* unit = Para_Text(para) + index;
    if (*unit != kCtrlBox) return false;
    const FloatObj* box = Ctrl_Obj(unit);
    // An equation or a box without cells has no text to enter; false makes the walk step over it
    // like any other control.
    if (!box || box->box.kind == kBoxEquation || box->box.cells.empty()) return false;
    const CtrlHandle handle = Ctrl_HandleAt(unit);
    Caret_DoSetPos(para, index);
    return Tbl_Enter(handle, 0, 0, 0) != 0;
}

}  // namespace

// Without a block the range is empty and the text is inserted at the caret. The caret ends behind
// the new text: a three-unit word put over units 4 to 9 leaves it at 7.
int App_ReplaceWord(Document& doc, const HString& text) {
    if (text.empty()) return 0;
    Paragraph* para = doc.caret.para;
    std::int32_t start = doc.caret.index, end = doc.caret.index;
    if (Block_HasTextBlock()) {
        TextPos from, to;
        if (!Doc_BlockRange(&from, &to)) return 0;
        // A block over several paragraphs is refused before anything is changed, with the block
        // still set.
        if (from.para != to.para) return 0;
        para = from.para;
        start = from.index;
        end = to.index;
        Block_End(kBlockKeepCaret);
    }
    // The mark is cleared while start and end still describe the old word; the new text may have
    // another length.
    Spell_BgSetMarkRange(doc, para, start, end, 0);
    if (!Text_ReplaceRange(para, start, end, text.data(), static_cast<std::int32_t>(text.size())))
        return 0;
    // The bit of value 2 goes off and the bit of value 1 goes on, which asks for the new check;
    // the other bits stay as they are.
    para->checkBits = (para->checkBits & ~2u) | 1u;
    Caret_DoSetPos(para, start + static_cast<std::int32_t>(text.size()));
    return 1;
}

// With `enter` there are two more answers: 4 when the caret went into a box or on to another cell,
// and 5 when it left an inner text.
int App_StepOverControls(Document& doc, std::int32_t scan, int enter, int force, HChar* code) {
    Paragraph* para = doc.caret.para;
    std::int32_t i = clampIndex(para, scan);
    bool passed = false;
    while (i < para->length - 1) {
        const HChar u = Para_Text(para)[i];
        if (!Ctrl_IsControl(u)) {
            Caret_DoSetPos(para, i);
            return passed ? 3 : 1;
        }
        // Stored before entering is tried, so the caller also learns the control on answer 4.
        if (code) *code = u;
        if (enter && enterBox(para, i)) return 4;
        // A control code may take several units. The minimum of 1 keeps the walk moving whatever
        // length is reported.
        i += std::max(1, Ctrl_UnitLength(u));
        passed = true;
    }
    if (para->next != head(doc)) {
        Caret_DoSetPos(para->next, 0);
        return 2;
    }
    if (!enter || doc.edit.textKind == kTextBody) return 0;
    // The end of an inner text: a table goes on in its next cell in use;
    // after the last the walk steps out past the table.
    if (doc.edit.textKind == kTextCell && Tbl_Box() && Tbl_Box()->box.kind == kBoxTable &&
        Cell_GotoNext(force != 0))
        return 4;
    Doc_SubEditLeaveSelect(0);
    Cmd_CaretRightStep();
    return 5;
}

SpellCallbackTable App_SpellCallbacks() {
    // The braces zero the whole table, so a slot not assigned below is null and not an arbitrary
    // address.
    SpellCallbackTable t{};
    t.blockQuery = cbBlockQuery;
    t.selectRange = cbSelectRange;
    t.clearBlock = cbClearBlock;
    t.moveCaret = cbMoveCaret;
    t.nextParagraph = cbNextParagraph;
    t.replaceWord = cbReplaceWord;
    t.updateView = cbUpdateView;
    t.caretParaId = cbCaretParaId;
    t.caretOffset = cbCaretOffset;
    t.paraLastIndex = cbParaLastIndex;
    t.wordStart = cbWordStart;
    t.listStart = cbListStart;
    t.textFromCaret = cbTextFromCaret;
    t.skipControls = cbSkipControls;
    t.paraNumber = cbParaNumber;
    t.getDialogWnd = cbGetDialogWnd;
    t.setDialogWnd = cbSetDialogWnd;
    t.pickSymbol = cbPickSymbol;
    t.dictionaryRequest = cbDictionaryRequest;
    t.setMarkRange = cbSetMarkRange;
    t.paraState = cbParaState;
    return t;
}
