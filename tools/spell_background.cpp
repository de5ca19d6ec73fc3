/*
 * Sends unchecked paragraphs to the speller in idle passes and keeps its findings as an attribute
 * bit in the character shapes. The checked bit of each paragraph ties the parts together: checking
 * sets it, the state and reset functions clear it, and the idle walk passes over paragraphs that
 * carry it. The pop-up works through two globals: preparing it fills the kept word and the
 * suggestion slots, and the action handlers read them later, when the caret may already be in
 * another text. Tools_InstallSpellActions connects the handlers and the model's view of the mark,
 * so it has to run before either has an effect.
 */
#include "tools/spell_background.h"

#include <algorithm>
#include <array>

#include "commands/action_table.h"
#include "commands/edit_action_support.h"
#include "layout/edit/caret.h"
#include "layout/text/view_redraw.h"
#include "layout/text/view_state.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "model/shape_format.h"
#include "model/shell_link.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/tools_link.h"
#include "model/walker.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"
#include "platform/ui/window.h"
#include "tools/korean_english_switch.h"
#include "tools/spell_binding.h"
#include "tools/spell_callbacks.h"

namespace {

constexpr int kActSpellCheck = 255;
constexpr int kActAddWord = 546;
constexpr int kActCheckFromWord = 547;
// Suggestions take consecutive action numbers from here, one per slot: action 550 means slot 2.
constexpr int kActFirstSuggestion = 548;

// The word of the spelling pop-up, kept between the pop-up and its
// commands.
struct PopupWord {
    Paragraph* para = nullptr;
    // -1 means no word is kept; the handlers test this before they use the rest. The range is half
    // open, so `end` is one past the word.
    std::int32_t start = -1;
    std::int32_t end = -1;
    // The edited control's handle cast to a pointer; null stands for body text.
    void* box = nullptr;
    void* cell = nullptr;
    HString text;
};
PopupWord g_word;
std::array<HString, kSpellSuggestSlots> g_suggestions;

// One idle pass's walk.
struct Walk {
    // A limit of 0 means no limit, so a default Walk stops only for waiting input or at the end of
    // its run.
    std::int32_t checked = 0;
    std::int32_t checkLimit = 0;
    std::int32_t visited = 0;
    std::int32_t visitLimit = 0;
    int stopReason = 1;  // 1 the visit limit, 0 the check limit or waiting input
};

bool isChecked(const Paragraph* p) {
    return (p->checkBits & kParaChecked) != 0;
}

// Answers the index of a shape that differs only in the mark. The change is made on a copy and
// interned, because a pool entry can serve other text too. An unknown shape, one already in the
// wanted state or a failed intern gives back the old index, so callers can store the answer
// without a test.
std::int32_t withMark(std::int32_t shape, bool on) {
    const CharShape* s = CharShape_Get(shape);
    if (!s || ((s->attrs & kSpellMarkBit) != 0) == on) return shape;
    CharShape changed = *s;
    if (on)
        changed.attrs |= kSpellMarkBit;
    else
        changed.attrs &= ~kSpellMarkBit;
    const std::int32_t index = Pool_Intern(changed);
    return index < 0 ? shape : index;
}

// At least 1, so the loops that step by it move on whatever length a unit reports.
std::int32_t widthAt(const Paragraph* para, std::int32_t i) {
    return std::max(1, Ctrl_UnitLength(Para_Text(para)[i]));
}

// Answers 0 to stop the walk. Paragraphs already checked still count as visited. Input is looked
// at only after the paragraph is handled, so even a pass that is interrupted at once gets one
// paragraph further.
int checkStep(Walk& w, Paragraph* p) {
    if (!isChecked(p)) {
        Spell_BgCheckParagraph(p, 0, p->length);
        ++w.checked;
    }
    ++w.visited;
    // Tested before the check limit and the input, so reason 1 wins when several apply.
    // Spell_BgIdleCheck relies on this: after reason 1 it may search farther away, after reason 0
    // it gives up the pass.
    if (w.visitLimit && w.visited >= w.visitLimit) {
        w.stopReason = 1;
        return 0;
    }
    if ((w.checkLimit && w.checked >= w.checkLimit) || g_modelShell->isInputPending()) {
        w.stopReason = 0;
        return 0;
    }
    return 1;
}

// From `first` along the next links up to and including `last`; true when
// the walk reached `last`.
bool checkRun(Walk& w, Paragraph* first, Paragraph* last) {
    // `last` must be reachable from `first` by next links, as nothing else ends the loop but a
    // stop. A stop that falls on `last` itself still counts as reached.
    for (Paragraph* p = first;; p = p->next) {
        if (!checkStep(w, p)) return p == last;
        if (p == last) return true;
    }
}

// The head's prev link leads to the last paragraph; a head without one is its own last.
Paragraph* lastOf(Paragraph* head) {
    return head->prev ? head->prev : head;
}

// In a table every cell is walked, in the order of the table's array,
// with no limits; a walk that stops on input ends the pass.
void checkTable() {
    if (!Tbl_Box()) return;
    bool anyChecked = false;
    for (std::size_t i = 0; i < Tbl_Cells().size(); ++i) {
        TableCell& cell = Tbl_Cells()[i];
        if (!cell.inUse || !cell.text) continue;
        Walk w;
        const bool reached = checkRun(w, cell.text, lastOf(cell.text));
        anyChecked = anyChecked || w.checked > 0;
        // Fetched again by index instead of through `cell`: a reference taken before the check
        // would dangle if the array moved meanwhile.
        if (anyChecked) Tbl_Cells()[i].flags |= kCellChanged;
        if (!reached) break;
    }
    if (anyChecked) Tbl_RequestRedraw();
}

// Back to the kept word's text: its cell, or out of a box that is not
// being edited.
// A word of a table cell is gone back to even from the body: its
// paragraph may only change while its text is the one being edited.
// False when its table is gone.
bool returnToWord(const Document& doc) {
    // Casts as Spell_BgPreparePopup does, so the kept pointer and the current handle can be
    // compared.
    const auto boxOf = [](CtrlHandle ctrl) {
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(ctrl));
    };
    const bool inBox = doc.edit.textKind != kTextBody;
    if (!g_word.box) {
        if (inBox) Doc_LeaveCellOrShapeText();
        return true;
    }
    // The caret is in another text, so any open box is left before the word's table is entered. A
    // null cell means the word was in a box that is not a table, which cannot be entered again
    // from here.
    if (!inBox || g_word.box != boxOf(doc.edit.editCtrl)) {
        if (inBox) Doc_LeaveCellOrShapeText();
        const auto ctrl = static_cast<CtrlHandle>(reinterpret_cast<std::intptr_t>(g_word.box));
        if (!g_word.cell || !Tbl_Enter(ctrl, 0, 0, kKeyRight)) return false;
    }
    // Undoes the plus one of Spell_BgPreparePopup: a kept 1 is cell 0. Without a cell this gives
    // -1, which the next test keeps from being used.
    const auto index = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(g_word.cell)) - 1;
    if (g_word.cell && Tbl_Box() && index != Tbl_CurIndex()) Cell_Enter(index);
    return true;
}

void forgetWord() {
    g_word = PopupWord{};
}

void actAddWord() {
    if (!Cmd_Performs()) return;
    Document* doc = g_curDoc;
    if (g_word.start < 0 || !g_word.para || g_word.text.empty()) return;
    // Only the answer 0 takes the mark off, and only from this occurrence; with another answer the
    // word stays marked. The action reports success in both cases.
    if (Spell_AddWord(g_word.text, GetFocus()) == 0 && doc)
        Spell_BgSetMarkRange(*doc, g_word.para, g_word.start, g_word.end, 0);
    Cmd_SetResult(1);
}

void actCheckFromWord() {
    if (!Cmd_Performs()) return;
    const Document* doc = g_curDoc;
    if (doc && g_word.start >= 0 && g_word.para && returnToWord(*doc)) {
        // The paragraph may have become shorter since the pop-up, so the position is held at or
        // before its last unit. If the text could not be returned to, the caret stays and the
        // check starts from there.
        Caret_DoSetPos(g_word.para, std::min(g_word.start, g_word.para->length - 1));
    }
    Cmd_Execute(kActSpellCheck, 15, nullptr, 0);
    Spell_StartCheck();
    Cmd_SetResult(1);
}

void actUseSuggestion() {
    if (!Cmd_Performs()) return;
    Document* doc = g_curDoc;
    // The handler serves all suggestion actions; the action number picks the slot.
    const int n = Cmd_GetId() - kActFirstSuggestion;
    if (!doc || n < 0 || n >= kSpellSuggestSlots || g_word.start < 0 || !g_word.para) return;
    const HString text = g_suggestions[static_cast<std::size_t>(n)];
    if (text.empty()) return;
    if (!returnToWord(*doc)) {
        forgetWord();
        return;
    }
    Paragraph* para = g_word.para;
    const std::int32_t start = g_word.start;
    const std::int32_t end = std::min(g_word.end, para->length - 1);
    Caret_DoSetPos(para, start);
    // The mark comes off while the offsets still describe the old word; after the replacement they
    // may no longer fit.
    Spell_BgSetMarkRange(*doc, para, start, end, 0);
    if (Text_ReplaceRange(para, start, end, text.data(), static_cast<std::int32_t>(text.size()))) {
        // Behind the inserted text: a start of 4 and a suggestion of 3 units put the caret at 7.
        // The paragraph then loses its checked bit, so a later idle pass looks at the new wording.
        Caret_DoSetPos(para, start + static_cast<std::int32_t>(text.size()));
        Spell_BgParaState(*doc, para, 1);
        Cmd_SetResult(1);
    }
    // Forgotten even when the replacement failed, so the same offsets are not applied twice.
    forgetWord();
}

// What the model asks of the mark: typed characters do not inherit it,
// and the scrap and the writers see shapes without it.
class SpellModelTools final : public ModelTools {
  public:
    int spellMarkShapes() override { return 1; }
    std::int32_t shapeWithoutSpellMark(std::int32_t shape) override { return withMark(shape, false); }
    // The add-on answers where the replaced tail begins, while the model wants its length back
    // from the end: 8 units with offset 5 give 3. An offset outside the text is refused.
    int autoText(const HString& text, HString* replacement, std::int32_t* replaced) override {
        int offset = 0, length = 0;
        const int n = static_cast<int>(text.size());
        if (!Spell_IsOkAutoText(text.data(), n, replacement, &offset, &length)) return 0;
        if (offset < 0 || offset > n) return 0;
        *replaced = n - offset;
        return 1;
    }
    int autoChange(HStringView before, AutoChange* change) override {
        return Tools_KoreanEnglishChange(before, change);
    }
};

}  // namespace

bool Spell_BgIsMarked(const Paragraph* para, std::int32_t index) {
    const CharShape* s = Para_GetCharShape(para, index);
    return s && (s->attrs & kSpellMarkBit) != 0;
}

void Spell_BgCheckParagraph(Paragraph* para, std::int32_t from, std::int32_t to) {
    // Set before anything is sent, so a paragraph holding just its end unit also counts as done
    // and the idle walk does not come back to it. A partial range flags the whole paragraph too.
    para->checkBits |= kParaChecked | kParaRecheck;
    if (para->length <= 1) return;
    // The last unit is the paragraph's end and is not sent.
    to = std::min(to, para->length - 1);
    std::int32_t i = std::max(0, from);
    while (i < to) {
        // Up to the next character: blanks and controls by their width.
        while (i < to && Para_Text(para)[i] <= 0x20) i += widthAt(para, i);
        const std::int32_t start = i;
        // Blanks and tabs stay inside a run, so the add-on gets whole phrases; another control
        // ends it. A wide tab can carry `i` past `to`, hence the clipping in the call.
        while (i < to) {
            const HChar u = Para_Text(para)[i];
            if (u >= 0x20)
                ++i;
            else if (u == 9)
                i += widthAt(para, i);
            else
                break;
        }
        // The text block may move while the add-on marks words: it is
        // read afresh for every run.
        if (i > start) Spell_CheckRange(para, start, std::min(i, to));
    }
}

void Spell_BgSetMarkRange(Document& doc, Paragraph* para, std::int32_t start, std::int32_t end,
                          int mark) {
    if (!para || end < start) return;
    end = std::min(end, para->length - 1);
    const bool on = mark != 0;
    // Remapping shapes may flag the document as modified, but a mark is no edit by the user, so
    // the old state is put back below.
    const std::int32_t saved = doc.info.saved;
    bool changed = false;
    // Alternates between skipping units already right and remapping the rest. Setting the mark on
    // [0, 10) with units 3 to 5 already marked remaps [0, 3) and [6, 10).
    for (std::int32_t i = std::max(0, start); i < end;) {
        while (i < end && Spell_BgIsMarked(para, i) == on) i += widthAt(para, i);
        std::int32_t j = i;
        while (j < end && Spell_BgIsMarked(para, j) != on) j += widthAt(para, j);
        if (j > i) {
            CharShape_RemapPara(para, i, std::min(j, end),
                                [on](std::int32_t shape) { return withMark(shape, on); });
            changed = true;
        }
        i = j;
    }
    doc.info.saved = saved;
    if (changed) View_DoInvalidate(kRedrawPara, para, 0);
}

void Spell_BgParaState(Document& doc, Paragraph* para, int request) {
    if (request == 0) {
        Spell_BgResetAll(doc);
    } else if (para) {
        // Existing marks stay visible until the paragraph is checked again.
        para->checkBits = (para->checkBits & ~kParaChecked) | kParaRecheck;
    }
}

void Spell_BgResetAll(Document& doc) {
    if (!doc.info.body) return;
    Doc_ForEachParagraphDeep(doc.info.body, [](Paragraph* p) {
        // A paragraph never checked is due anyway and keeps its bits.
        if (p->checkBits & kParaChecked)
            p->checkBits = (p->checkBits & ~kParaChecked) | kParaRecheck;
        return 1;
    });
    // Asked for after the walk, so the idle work finds the bits already cleared.
    Edit_SetPendingWork(kWorkSpelling);
}

void Spell_BgClearAll(Document& doc) {
    if (!doc.info.body) return;
    Doc_ForEachParagraphDeep(doc.info.body, [&doc](Paragraph* p) {
        // Touches the marks alone. The checked bits stay, so it takes Spell_BgResetAll to make
        // these paragraphs due again.
        Spell_BgSetMarkRange(doc, p, 0, p->length, 0);
        return 1;
    });
}

int Spell_BgIdleCheck(const Document& doc, int focusOnly) {
    // Linking is tried again on each call until it works; the answer 1 tells the caller there is
    // nothing left for this pass.
    if (!Spell_IsLinked() && !Spell_Link()) return 1;
    Paragraph* head = doc.edit.textHead;
    Paragraph* caret = doc.caret.para;
    if (!head || !caret) return 1;
    const std::int32_t kind = doc.edit.textKind;
    Walk w;
    // Restricted to the focus: the whole text of the current cell or drawing without limits, but
    // in the body just the caret's paragraph.
    if (focusOnly || kind == kTextDrawing) {
        if (kind == kTextCell || kind == kTextDrawing)
            checkRun(w, head, lastOf(head));
        else if (!isChecked(caret))
            checkStep(w, caret);
        return 0;
    }
    if (kind == kTextCell) {
        checkTable();
        return 0;
    }
    // The region around the caret first: from up to 15 paragraphs before it.
    Paragraph* from = caret;
    // Stops early at the head: with paragraphs counted from 0, a caret in 20 starts the walk at 5,
    // a caret in 4 starts it at 0.
    for (int k = 0; k < kSpellBackScan && from != head; ++k) from = from->prev;
    w.visitLimit = kSpellVisitLimit;
    bool reached = checkRun(w, from, lastOf(head));
    // Everything near the caret was already checked and no input waits, so the pass may look
    // farther away. Now checks are limited instead of visits, which lets it run past long checked
    // stretches.
    if (w.checked == 0 && (reached || w.stopReason == 1)) {
        w = Walk{};
        w.checkLimit = kSpellCheckLimit;
        Paragraph* first = nullptr;
        // The list is a ring, so the head coming up as next marks the end of the text.
        for (Paragraph* p = caret; p->next != head;) {
            p = p->next;
            if (!isChecked(p)) {
                first = p;
                break;
            }
        }
        // Text after the caret goes first; the part from the head to the caret has its turn once
        // nothing unchecked is left behind it.
        reached = first ? checkRun(w, first, lastOf(head)) : checkRun(w, head, caret);
    }
    return reached ? 1 : 0;
}

void Spell_BgSetCurrentWord(Paragraph* para, void* box, void* cell, std::int32_t start,
                            std::int32_t end, const HString& text) {
    // The braces follow the field order of PopupWord, not the parameter order. Swapping `box` and
    // `cell` in the struct would still compile and mix them up.
    g_word = {para, start, end, box, cell, text};
}

void Spell_BgSetSuggestion(const HString& text, int n) {
    if (n < 0 || n >= kSpellSuggestSlots) return;
    g_suggestions[static_cast<std::size_t>(n)] = text;
}

HString Spell_BgSuggestion(int n) {
    return n >= 0 && n < kSpellSuggestSlots ? g_suggestions[static_cast<std::size_t>(n)] : HString();
}

// Answers 1 when the kept word consists of Korean, Hanja, Latin letters and blanks alone. A digit
// or an apostrophe makes it 0, and so does having no word.
int Spell_BgIsWordPlain() {
    if (g_word.start < 0 || g_word.text.empty()) return 0;
    for (const HChar u : g_word.text) {
        const bool korean = (u & 0x8000) != 0 && u != 0xFFFF;
        const bool hanja = u >= 0x4000 && u <= 0x7FFF;
        const bool latin = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!korean && !hanja && !latin && u != 0x20) return 0;
    }
    return 1;
}

int Spell_BgPreparePopup(const Document& doc, Paragraph* para, std::int32_t index) {
    if (!para || index < 0 || index >= para->length - 1 || !Spell_BgIsMarked(para, index)) return -1;
    // Grows the clicked unit both ways over marked units that are not controls: with units 5 to 8
    // marked, a click on 6 gives [5, 9).
    std::int32_t start = index, end = index + 1;
    while (start > 0 && !Ctrl_IsControl(Para_Text(para)[start - 1]) &&
           Spell_BgIsMarked(para, start - 1))
        --start;
    while (end < para->length - 1 && !Ctrl_IsControl(Para_Text(para)[end]) &&
           Spell_BgIsMarked(para, end))
        ++end;
    const bool inner = doc.edit.textKind != kTextBody;
    void* box =
        inner ? reinterpret_cast<void*>(static_cast<std::intptr_t>(doc.edit.editCtrl)) : nullptr;
    // The cell is kept by its place in the table (plus one: null is none),
    // which stays while the table's array moves.
    void* cell = doc.edit.textKind == kTextCell && Tbl_Box()
                     ? reinterpret_cast<void*>(static_cast<std::intptr_t>(Tbl_CurIndex() + 1))
                     : nullptr;
    Spell_BgSetCurrentWord(para, box, cell, start, end,
                           HString(Para_Text(para) + start, Para_Text(para) + end));
    // Emptied first, so a shorter answer leaves no suggestions of the previous word behind.
    for (HString& s : g_suggestions) s.clear();
    HString found[kSpellSuggestSlots];
    int count = 0;
    // The run the word stands in gives the add-on its context.
    std::int32_t runStart = start;
    while (runStart > 0 && !Ctrl_IsControl(Para_Text(para)[runStart - 1])) --runStart;
    // A failed request counts as no suggestions, because -1 is kept for "no marked word here"; the
    // word itself stays available to the other commands.
    if (Spell_GetSuggest(para, runStart, start, end - start, found, 0, &count) < 0) count = 0;
    for (int i = 0; i < count; ++i) Spell_BgSetSuggestion(found[i], i);
    return count;
}

void Tools_InstallSpellActions() {
    // Static, because the model keeps using the installed object after this function returns.
    static SpellModelTools tools;
    g_modelTools.install(&tools);
    Cmd_InstallHandler(kActAddWord, &actAddWord);
    Cmd_InstallHandler(kActCheckFromWord, &actCheckFromWord);
    for (int n = 0; n < kSpellSuggestSlots; ++n)
        Cmd_InstallHandler(kActFirstSuggestion + n, &actUseSuggestion);
}
