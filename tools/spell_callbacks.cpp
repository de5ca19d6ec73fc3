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

void* g_spellWindow = nullptr;
std::int32_t g_scanPos = 0;

Paragraph* head() {
    return g_edit ? g_edit->textHead : nullptr;
}

std::int32_t numberOf(const Paragraph* para) {
    Paragraph* h = head();
    if (!h || !para) return 0;
    std::int32_t n = 0;
    for (const Paragraph* p = h; p != para; p = p->next) {
        ++n;
        if (p->next == h) return 0;
    }
    return n;
}

Paragraph* paraOf(std::int32_t number) {
    Paragraph* h = head();
    return h ? Para_Nth(h, std::max(0, number)) : nullptr;
}

std::int32_t clampIndex(const Paragraph* para, std::int32_t index) {
    return std::clamp(index, 0, std::max(0, para->length - 1));
}

int cbBlockQuery(SpellBlockQuery* q) {
    if (!q || !g_curDoc) return 0;
    switch (q->request) {
        case 0: {
            TextPos start, end;
            if (!Doc_BlockRange(&start, &end)) return 0;
            q->startPara = numberOf(start.para);
            q->startIndex = start.index;
            q->endPara = numberOf(end.para);
            q->endIndex = end.index;
            Caret_DoSetPos(start.para, start.index);
            return 1;
        }
        case 1:
            q->blockMode = g_edit->blockKind;
            return Block_HasTextBlock() ? 1 : 0;
        case 2:
            q->caretPara = numberOf(g_caret->para);
            q->caretIndex = g_caret->index;
            return 1;
        default:
            return 0;
    }
}

void cbSelectRange(int paraA, int indexA, int paraB, int indexB) {
    if (!g_curDoc) return;
    Paragraph* a = paraOf(paraA);
    Paragraph* b = paraOf(paraB);
    Block_Begin(1, a, clampIndex(a, indexA), kBlockKeepCaret);
    Block_Extend(b, clampIndex(b, indexB), kBlockKeepCaret);
    Caret_DoSetPos(b, clampIndex(b, indexB));
}

void cbClearBlock() {
    if (g_curDoc) Block_End(kBlockKeepCaret);
}

void cbMoveCaret(int para, int index) {
    if (!g_curDoc) return;
    Paragraph* p = paraOf(para);
    Caret_DoSetPos(p, clampIndex(p, index));
}

int cbNextParagraph() {
    if (!g_curDoc || g_caret->para->next == head()) return 0;
    Caret_DoSetPos(g_caret->para->next, 0);
    return 1;
}

int cbReplaceWord(const char16_t* text) {
    if (!g_curDoc || !text || !*text) return 0;
    return App_ReplaceWord(Spell_FromAddOn(text));
}

void cbUpdateView() {
    if (!g_curDoc) return;
    for (int i = 0; i < 30 && (g_caret->deferred & kUpdAllCaret); ++i) Doc_ProcessDeferred();
    Caret_ScrollIntoViewEx(0, 0);
    View_DoFlushRedraw(Interruptible::kNo);
}

int cbCaretParaId() {
    return g_curDoc ? numberOf(g_caret->para) : 0;
}

int cbCaretOffset() {
    return g_curDoc ? g_caret->index : 0;
}

int cbParaLastIndex() {
    return g_curDoc ? g_caret->para->length - 1 : 0;
}

void cbWordStart() {
    if (!g_curDoc) return;
    const std::int32_t start = Text_WordBounds(Para_Text(g_caret->para), g_caret->index);
    if (start >= 0 && start != g_caret->index) Caret_DoSetPos(g_caret->para, start);
}

void cbListStart() {
    if (!g_curDoc) return;
    if (g_edit->textKind != kTextBody) Doc_SubEditLeave(0);
    Caret_DoSetPos(head(), 0);
}

int cbTextFromCaret(char16_t* buffer, int capacity, int wordFlag) {
    if (!g_curDoc || !buffer || capacity <= 0) return 0;
    const Paragraph* p = g_caret->para;
    const HChar* text = Para_Text(p);
    std::int32_t i = g_caret->index;
    const std::int32_t limit = i + std::max(0, capacity - 16);
    while (i < p->length - 1 && i < limit && !Ctrl_IsControl(text[i]) &&
           !(wordFlag && text[i] == 32))
        ++i;
    const std::u16string copy = Spell_CheckingCopy(p, g_caret->index, i);
    const std::size_t n = std::min<std::size_t>(copy.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(copy.begin(), n, buffer);
    buffer[n] = 0;
    g_scanPos = i;
    return i;
}

int cbSkipControls(int enter, char16_t* code) {
    if (!g_curDoc) return 0;
    HChar unit = 0;
    const int answer = App_StepOverControls(clampIndex(g_caret->para, g_scanPos), enter, 0, &unit);
    if (code) *code = unit;
    return answer;
}

int cbParaNumber(int which) {
    if (!g_curDoc) return 0;
    if (which == 0) {
        std::int32_t n = 1;
        for (const Paragraph* p = g_docInfo->body; p->next != g_docInfo->body; p = p->next) ++n;
        return n;
    }
    if (g_edit->textKind == kTextBody) return numberOf(g_caret->para);
    const Paragraph* holder = g_subDoc ? g_subDoc->body.caretPara : nullptr;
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

void cbSetMarkRange(void* para, int start, int end, int mark, int byNumber) {
    Spell_BgSetMarkRange(byNumber ? paraOf(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(para)))
                                  : static_cast<Paragraph*>(para),
                         start, end, mark);
}

void cbParaState(void* para, int request) {
    if (request == 2)
        Spell_BgParaState(paraOf(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(para))), 1);
    else
        Spell_BgParaState(static_cast<Paragraph*>(para), request);
}

// Enters a table or a text box at a control (not an equation): its first
// cell becomes the current text.
bool enterBox(Paragraph* para, std::int32_t index) {
    HChar* unit = Para_Text(para) + index;
    if (*unit != kCtrlBox) return false;
    const FloatObj* box = Ctrl_Obj(unit);
    if (!box || box->box.kind == kBoxEquation || box->box.cells.empty()) return false;
    const CtrlHandle handle = Ctrl_HandleAt(unit);
    Caret_DoSetPos(para, index);
    return Tbl_Enter(handle, 0, 0, 0) != 0;
}

}  // namespace

int App_ReplaceWord(const HString& text) {
    if (!g_curDoc || text.empty()) return 0;
    Paragraph* para = g_caret->para;
    std::int32_t start = g_caret->index, end = g_caret->index;
    if (Block_HasTextBlock()) {
        TextPos from, to;
        if (!Doc_BlockRange(&from, &to)) return 0;
        if (from.para != to.para) return 0;
        para = from.para;
        start = from.index;
        end = to.index;
        Block_End(kBlockKeepCaret);
    }
    Spell_BgSetMarkRange(para, start, end, 0);
    if (!Text_ReplaceRange(para, start, end, text.data(), static_cast<std::int32_t>(text.size())))
        return 0;
    para->checkBits = (para->checkBits & ~2u) | 1u;
    Caret_DoSetPos(para, start + static_cast<std::int32_t>(text.size()));
    return 1;
}

int App_StepOverControls(std::int32_t scan, int enter, int force, HChar* code) {
    Paragraph* para = g_caret->para;
    std::int32_t i = clampIndex(para, scan);
    bool passed = false;
    while (i < para->length - 1) {
        const HChar u = Para_Text(para)[i];
        if (!Ctrl_IsControl(u)) {
            Caret_DoSetPos(para, i);
            return passed ? 3 : 1;
        }
        if (code) *code = u;
        if (enter && enterBox(para, i)) return 4;
        i += std::max(1, Ctrl_UnitLength(u));
        passed = true;
    }
    if (para->next != head()) {
        Caret_DoSetPos(para->next, 0);
        return 2;
    }
    if (!enter || g_edit->textKind == kTextBody) return 0;
    // The end of an inner text: a table goes on in its next cell in use;
    // after the last the walk steps out past the table.
    if (g_edit->textKind == kTextCell && Tbl_Box() && Tbl_Box()->box.kind == kBoxTable &&
        Cell_GotoNext(force != 0))
        return 4;
    Doc_SubEditLeaveSelect(0);
    Cmd_CaretRightStep();
    return 5;
}

SpellCallbackTable App_SpellCallbacks() {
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
