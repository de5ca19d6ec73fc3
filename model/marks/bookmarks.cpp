/*
 * Keeps a document's list of bookmark names in step with the bookmark controls in its text. A
 * control carries a name and a kind; a list entry repeats them and, for a block, adds a handle to
 * the start control, so the name is what ties list and text together. Inserting puts the entry in
 * first, then the controls, then breaks the lines again and sets the caret. Deleting text takes
 * two calls, before and after, with file-level variables holding the halves or the pending other
 * end in between. The last part turns the list into file records and back.
 */
#include "model/marks/bookmarks.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_handle.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/marks/date_texts.h"
#include "model/marks/outline_numbers.h"
#include "model/marks/text_marks.h"
#include "model/marks/xrefs.h"
#include "model/paged_array.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "model/walker.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr HChar kFill = '*';
// The lowest fill: below it a unique name would hold blanks or control
// codes.
constexpr HChar kFillFloor = '!';
// A name of 13 units can still grow to 14; names of 14 or 15 units have characters replaced
// instead.
constexpr int kAppendUpTo = 13;
// The room one bookmark control takes in the text. Positions behind an inserted or removed control
// move by this much.
constexpr std::int32_t kBookmarkUnits = 4;
constexpr std::uint32_t kRecordsMax = 0xFFFF;

// Stops at the first zero or after 15 units, so a name without a closing zero is not read past its
// field.
std::size_t nameLength(const HChar* units) {
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(kMarkNameMax) && units[n] != 0) ++n;
    return n;
}

MarkName nameOf(const BookmarkData& mark) {
    return MarkName(mark.name);
}

// Copies the zero filling too, so nothing of a longer old name stays behind a shorter new one.
void setName(BookmarkData& mark, const MarkName& name) {
    std::copy(std::begin(name.units), std::end(name.units), mark.name);
}

// The mode is compared without its bit 0x80, so a linear block counts whether that bit is set or
// not.
bool linearBlock() {
    return g_block && (g_block->mode & 0x7F) == kBlockLinear;
}

// Positions in different paragraphs are ordered by paragraph number, so both must belong to text
// that is numbered in one sequence.
bool before(const TextPos& a, const TextPos& b) {
    if (a.para == b.para) return a.index < b.index;
    return a.para->number < b.para->number;
}

// A bookmark control of the current text with that name (and kind, when
// kind >= 0), from `from` on.
bool findControl(const MarkName& name, int kind, TextPos from, TextPos* out) {
    if (!g_edit || !g_edit->textHead) return false;
    Paragraph* head = g_edit->textHead;
    Paragraph* p = from.para ? from.para : head;
    std::int32_t i = from.para ? from.index : 0;
    do {
        // Paragraphs whose control bits show no bookmark are skipped unread, so the bits must be
        // kept current whenever controls come or go.
        if (p->ctrlBits & Ctrl_Bit(kCtrlBookmark)) {
            const HChar* text = Para_Text(p);
            // The paragraph's last unit is left out here and in the other scans: no control begins
            // there.
            while (i < p->length - 1) {
                const HChar u = text[i];
                if (u == kCtrlBookmark) {
                    const auto* mark = Ctrl_DataAs<BookmarkData>(text + i);
                    if (mark && nameOf(*mark) == name && (kind < 0 || mark->kind == kind)) {
                        *out = {p, i};
                        return true;
                    }
                }
                // A control is stepped over whole, so that its inner units are not taken for
                // characters or controls. A zero unit counts as one, which keeps the scan moving.
                i += Ctrl_IsControl(u) && u != 0 ? Ctrl_UnitLength(u) : 1;
            }
        }
        p = p->next;
        // Only the first paragraph is entered at `from`; the search ends at the ring's head and
        // does not wrap round to the text before `from`.
        i = 0;
    } while (p != head);
    return false;
}

BookmarkData* dataAt(const TextPos& at) {
    return Ctrl_DataAs<BookmarkData>(Para_Text(at.para) + at.index);
}

// Puts one bookmark control at `at`; the caret is left behind it.
bool insertControl(const TextPos& at, const MarkName& name, MarkKind kind) {
    g_modelEditing->setCaret(at.para, at.index);
    g_caret->para = at.para;
    g_caret->index = at.index;
    if (!Ctrl_InsertAtCaret(kCtrlBookmark)) return false;
    // The control went in at the caret, so it now begins at `at` itself. Its name and kind are
    // written directly; the caller looks after the list entry.
    BookmarkData* mark = dataAt(at);
    if (!mark) return false;
    setName(*mark, name);
    mark->kind = kind;
    return true;
}

// The paragraph is broken again from its first line before the caret is set, so the caret is
// placed on the new lines.
void afterChange(Paragraph* para, std::int32_t caretIndex) {
    g_modelLayout->reflowPara(para, 0);
    g_modelEditing->setCaret(para, caretIndex);
    Edit_SetModified();
}

bool appendEntry(const MarkName& name, std::uint16_t kind, CtrlHandle start) {
    PagedArray* list = Mark_List();
    if (!list) return false;
    MarkEntry e;
    std::copy(std::begin(name.units), std::end(name.units), e.name);
    e.kind = kind;
    e.startCtrl = start;
    return PArr_Append(list, &e) != 0;
}

void removeEntry(std::int32_t index) {
    if (PagedArray* list = Mark_List(); list && index >= 0 && index < list->count)
        PArr_Delete(list, index, 1);
}

// The name and kind of a bookmark end deleted alone, whose other end goes
// after it.
struct LoneEnd {
    bool pending = false;
    MarkName name;
    std::uint16_t kind = 0;
};
// Filled by Mark_DeleteLone and used up by deleteOtherEnd, which Mark_RestoreHalves calls once the
// text is gone.
LoneEnd g_loneEnd;

void deleteOtherEnd() {
    if (!g_loneEnd.pending) return;
    // Cleared before the search, so a request that finds nothing or fails cannot act on a later
    // deletion.
    g_loneEnd.pending = false;
    const int other = g_loneEnd.kind == kMarkBlockStart ? kMarkBlockEnd : kMarkBlockStart;
    TextPos at;
    if (!findControl(g_loneEnd.name, other, {}, &at)) return;
    if (Ctrl_DeleteAt(at.para, at.index, 0, AnchorMode::kOff))
        g_modelLayout->reflowPara(at.para, 0);
}

// Halves of block bookmarks taken out of text that left the document
// while their other halves stayed: they go back where the text was.
struct Half {
    MarkName name;
    std::uint16_t kind;
};
constexpr std::size_t kHalvesMax = 1024;
// Ends and starts are kept apart because they go back in that order, whatever their order in the
// text was.
std::vector<Half> g_loneEnds, g_loneStarts;

// The position holds only until units before it in the same paragraph are added or removed.
struct MarkAt {
    TextPos at;
    Half half;
};

// The bookmark controls of [start, end) of the current text, in text order.
std::vector<MarkAt> marksIn(TextPos start, TextPos end) {
    std::vector<MarkAt> out;
    for (Paragraph* p = start.para;; p = p->next) {
        if (p->ctrlBits & Ctrl_Bit(kCtrlBookmark)) {
            const HChar* text = Para_Text(p);
            // The range stops short of end.index in the last paragraph. `start` must not lie after
            // `end`; if end's paragraph is not met, the walk stops at the end of the ring.
            const std::int32_t to = p == end.para ? end.index : p->length - 1;
            for (std::int32_t i = p == start.para ? start.index : 0; i < to;) {
                const HChar u = text[i];
                if (u == kCtrlBookmark)
                    if (const auto* mark = Ctrl_DataAs<BookmarkData>(text + i))
                        out.push_back({{p, i}, {nameOf(*mark), mark->kind}});
                i += Ctrl_IsControl(u) && u != 0 ? Ctrl_UnitLength(u) : 1;
            }
        }
        if (p == end.para || p->next == g_edit->textHead) break;
    }
    return out;
}

}  // namespace

// --- Text leaving the document -----------------------------------------------------------

int Mark_ExtractHalves(TextPos start, TextPos end) {
    // Emptied before any early return, so halves from an earlier extraction cannot turn up in this
    // one's place.
    g_loneEnds.clear();
    g_loneStarts.clear();
    if (!g_edit || !g_edit->textHead || !start.para || !end.para) return 0;
    const std::vector<MarkAt> marks = marksIn(start, end);
    if (marks.empty()) return 0;
    // Ends pair with starts met before them; what is left over is lone.
    std::vector<const MarkAt*> starts, lone;
    for (const MarkAt& m : marks) {
        if (m.half.kind == kMarkBlockStart) {
            starts.push_back(&m);
        } else if (m.half.kind == kMarkBlockEnd) {
            // With start A, end B, end A in the range, A's two controls pair and leave together,
            // while B's end is lone because its start lies before the range.
            auto partner = std::find_if(starts.begin(), starts.end(), [&](const MarkAt* s) {
                return s->half.name == m.half.name;
            });
            if (partner != starts.end())
                starts.erase(partner);
            else if (g_loneEnds.size() < kHalvesMax)
                lone.push_back(&m), g_loneEnds.push_back(m.half);
        }
    }
    for (const MarkAt* s : starts) {
        if (g_loneStarts.size() >= kHalvesMax) break;
        lone.push_back(s);
        g_loneStarts.push_back(s->half);
    }
    // The other marks leave with the text, and their names the list; the
    // lone halves stay listed, their names still naming a bookmark.
    for (const MarkAt& m : marks)
        if (std::find(lone.begin(), lone.end(), &m) == lone.end()) Mark_RemoveByName(m.half.name);
    // Taken out from the last, so that the positions before stay good.
    std::sort(lone.begin(), lone.end(), [](const MarkAt* a, const MarkAt* b) {
        return before(b->at, a->at);
    });
    // Counts only units taken from end's paragraph, since those alone shift the caller's end
    // index: two halves there answer 8, halves in earlier paragraphs add nothing.
    std::int32_t removed = 0;
    for (const MarkAt* m : lone) {
        if (!Para_FreeAndRemove(m->at.para, m->at.index, m->at.index + kBookmarkUnits, 1)) continue;
        if (m->at.para == end.para) removed += kBookmarkUnits;
    }
    return removed;
}

int Mark_ReinsertHalves(Paragraph* para, std::int32_t index) {
    if (g_loneEnds.empty() && g_loneStarts.empty()) return 0;
    // The halves are moved out before anything is inserted, so they go back once and a second call
    // answers 0. Ends before starts keeps neighbouring blocks apart: at index 10, A's end goes to
    // 10, B's start to 14, and the caret ends at 18.
    std::vector<Half> halves = std::move(g_loneEnds);
    halves.insert(halves.end(), g_loneStarts.begin(), g_loneStarts.end());
    g_loneEnds.clear();
    g_loneStarts.clear();
    TextPos at{para, index};
    for (const Half& h : halves) {
        if (!insertControl(at, h.name, static_cast<MarkKind>(h.kind))) break;
        // A start that came back is the one its entry knows.
        if (h.kind == kMarkBlockStart)
            if (std::int32_t i = 0; MarkEntry* e = Mark_Find(h.name, &i))
                e->startCtrl = Ctrl_HandleAt(Para_Text(at.para) + at.index);
        at.index += kBookmarkUnits;
    }
    afterChange(para, at.index);
    return 1;
}

// --- Names ------------------------------------------------------------------------------------

MarkName::MarkName(HStringView text) {
    // The units start as zeros and at most 15 are filled, so the last one stays zero and closes
    // the name.
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kMarkNameMax), units);
}

MarkName::MarkName(const HChar* zeroEnded) {
    std::copy_n(zeroEnded, nameLength(zeroEnded), units);
}

HString MarkName::text() const {
    return HString(units, nameLength(units));
}

// Compares up to the first zero, unit by unit; whatever lies behind it does not count.
bool MarkName::operator==(const MarkName& other) const {
    return text() == other.text();
}

MarkName Mark_PredefinedName(int n) {
    static constexpr HChar kOrdinals[4] = {0xC0F5, 0x9681, 0xAD41, 0x9141};
    // The four names differ only in their second unit. A number outside 1 to 4 is clamped, so 0
    // gives the first name and 9 the fourth; callers that must refuse such numbers check them
    // beforehand.
    const HChar units[] = {
        0x005B, kOrdinals[std::clamp(n, 1, 4) - 1], 0xA4E5, 0xBC81, 0x0020, 0xB6E1, 0xC3A1, 0x005D};
    return MarkName(HStringView(units, std::size(units)));
}

MarkName Mark_DocStartName() {
    static constexpr HChar units[] = {0x005B, 0xA285, 0xACE1, 0xB781,
                                      0x0020, 0xC0E1, 0xB771, 0x005D};
    return MarkName(HStringView(units, std::size(units)));
}

bool Mark_IsEmptyName(const MarkName& name) {
    // The document start's name counts as empty because it stands for a place without a control or
    // an entry of its own.
    return name.text().empty() || name == Mark_DocStartName();
}

int Mark_UniqueName(MarkName* name) {
    HChar fill = kFill;
    // Each round changes the name, and the fill only steps down: the
    // search ends, at the floor at the latest.
    while (Mark_Find(*name)) {
        HChar* u = name->units;
        const auto len = static_cast<int>(nameLength(u));
        if (len <= kAppendUpTo) {
            u[len] = fill;
            continue;
        }
        // Fills grow from the right: a taken ABCDEFGHIJKLMN becomes ABCDEFGHIJKLM*, then
        // ABCDEFGHIJKL**.
        int i = len - 1;
        while (i > 0 && u[i] == fill) --i;
        u[i] = fill;
        // With i at 0 the whole name is fill. If that is taken too, the fill steps from '*' to ')'
        // and replacing starts over at the last character.
        if (i > 0 || !Mark_Find(*name)) continue;
        if (fill <= kFillFloor) {
            L20_SetErrorResText(RES_TEXT(5776));
            return 0;
        }
        --fill;
    }
    return 1;
}

// --- The list ---------------------------------------------------------------------------------

PagedArray* Mark_List() {
    if (!g_docExtra) return nullptr;
    PagedArray* list = &g_docExtra->bookmarks;
    return PArr_IsValid(list) ? list : nullptr;
}

std::int32_t Mark_Count() {
    const PagedArray* list = Mark_List();
    return list ? list->count : 0;
}

// The pointer leads into the list itself, so copy the entry before any call that may delete or add
// entries.
MarkEntry* Mark_Entry(std::int32_t index) {
    const PagedArray* list = Mark_List();
    if (!list || index < 0 || index >= list->count) return nullptr;
    return PArr_At<MarkEntry>(list, index);
}

// Searches from the front and answers the first match. `index` is left alone when there is none,
// which is why callers set it to -1 beforehand.
MarkEntry* Mark_Find(const MarkName& name, std::int32_t* index) {
    const std::int32_t n = Mark_Count();
    for (std::int32_t i = 0; i < n; ++i) {
        MarkEntry* e = Mark_Entry(i);
        if (MarkName(e->name) == name) {
            if (index) *index = i;
            return e;
        }
    }
    return nullptr;
}

int Mark_AddToList(BookmarkData* mark) {
    if (!mark || !Mark_List()) return 0;
    // Names read from files are cut to what a name may hold.
    std::fill(mark->name + kMarkNameMax, mark->name + kBookmarkNameUnits, HChar{0});
    // An unknown kind is treated as a plain position.
    if (mark->kind > kMarkBlockEnd) mark->kind = kMarkPosition;
    MarkName name = nameOf(*mark);
    // A start joins under its name even when that is taken; the clash is settled when its end
    // arrives. Pasting a copy of block A gives a second entry A, then the end counts two matches
    // and renames the newer entry and both controls to A*.
    if (mark->kind == kMarkBlockStart) {
        if (Mark_Count() >= kMarkListMax) return 0;
        return appendEntry(name, kMarkBlockStart, CtrlData_HandleOf(mark)) ? 1 : 0;
    }
    std::int32_t matches = 0;
    std::int32_t newest = -1;
    for (std::int32_t i = 0; i < Mark_Count(); ++i)
        if (MarkName(Mark_Entry(i)->name) == name) {
            ++matches;
            newest = i;
        }
    // One match is the end's own start, so nothing clashes; an end without an entry is also
    // accepted as it is.
    if (mark->kind == kMarkBlockEnd && matches <= 1) return 1;
    if (matches > 0 && !Mark_UniqueName(&name)) return 0;
    setName(*mark, name);
    if (mark->kind == kMarkBlockEnd) {
        // Start, entry and end keep one name.
        MarkEntry* e = Mark_Entry(newest);
        std::copy(std::begin(name.units), std::end(name.units), e->name);
        // The start is reached by its handle because a search by name could find the older block's
        // start instead.
        if (auto* start = CtrlData_As<BookmarkData>(e->startCtrl, kCtrlBookmark))
            setName(*start, name);
        return 1;
    }
    if (Mark_Count() >= kMarkListMax) return 0;
    return appendEntry(name, kMarkPosition, 0) ? 1 : 0;
}

// An absent name changes nothing, so this may be called again after a freed control has already
// removed its entry.
void Mark_RemoveByName(const MarkName& name) {
    std::int32_t index = -1;
    if (Mark_Find(name, &index)) removeEntry(index);
}

std::int32_t Mark_IndexAtCaret() {
    // Answers only for a caret in front of the control, on its first unit; the paragraph's last
    // unit is no such place.
    if (!g_caret || !g_caret->para || g_caret->index >= g_caret->para->length - 1) return -1;
    const HChar* unit = Para_Text(g_caret->para) + g_caret->index;
    if (unit[0] != kCtrlBookmark) return -1;
    const auto* mark = Ctrl_DataAs<BookmarkData>(unit);
    std::int32_t index = -1;
    if (mark) Mark_Find(nameOf(*mark), &index);
    return index;
}

// --- Inserting, jumping, deleting, renaming -------------------------------------------------

int Mark_InsertNamed(const MarkName& name, bool block) {
    if (!Doc_RequireCurrent() || !Mark_List()) return 0;
    if (Mark_Find(name) || Mark_Count() >= kMarkListMax) return 0;
    // Without a linear block the request falls back to a position bookmark at the caret.
    block = block && linearBlock();
    // The entry comes before the controls, so a list that cannot take it leaves the text
    // untouched. Its start handle stays 0 until the start control exists.
    if (!appendEntry(name, block ? kMarkBlockStart : kMarkPosition, 0)) return 0;
    const std::int32_t entry = Mark_Count() - 1;
    TextPos caret{g_caret->para, g_caret->index};
    bool ok;
    if (block) {
        TextPos start = g_block->start, end = g_block->end;
        // The block's ends may be in either order. For a block from 10 to 20 the end control goes
        // in at 20, then the start at 10, which moves the end to 24; the caret finishes at 14.
        if (before(end, start)) std::swap(start, end);
        // The end first: putting the start in front would move it.
        ok = insertControl(end, name, kMarkBlockEnd) && insertControl(start, name, kMarkBlockStart);
        if (ok) Mark_Entry(entry)->startCtrl = Ctrl_HandleAt(Para_Text(start.para) + start.index);
        g_block->mode = kBlockNone;
        g_modelEditing->endBlock();
        caret = start;
    } else {
        ok = insertControl(caret, name, kMarkPosition);
    }
    if (!ok) {
        if (Mark_Find(name, nullptr)) Mark_RemoveByName(name);
        return 0;
    }
    afterChange(caret.para, caret.index + kBookmarkUnits);
    return 1;
}

int Mark_InsertPredefined(int n) {
    // Checked here because Mark_PredefinedName would turn a 7 into a 4 and move the wrong
    // bookmark.
    if (n < 1 || n > 4 || !Doc_RequireCurrent()) return 0;
    const MarkName name = Mark_PredefinedName(n);
    // The old one must go first, since Mark_InsertNamed refuses a name that is taken.
    if (Mark_Find(name)) Mark_Delete(name, -1);
    return Mark_InsertNamed(name, true);
}

int Mark_GotoName(const MarkName& name) {
    if (!Doc_RequireCurrent()) return 0;
    TextPos at;
    // Both the entry and its control are needed; either one missing counts as no such bookmark.
    if (!Mark_Find(name) || !findControl(name, -1, {}, &at)) {
        L20_SetError(kErrNoSuchBookmark);
        return 0;
    }
    const bool blockStart = dataAt(at)->kind == kMarkBlockStart;
    if (g_block->mode != kBlockNone) {
        g_block->mode = kBlockNone;
        g_modelEditing->endBlock();
    }
    const TextPos after{at.para, at.index + kBookmarkUnits};
    TextPos end;
    g_modelEditing->setCaret(after.para, after.index);
    // The end is looked for behind the start, and the block covers just the text between the
    // controls: a start at 10 and an end at 24 give 14 to 24. Without an end the caret simply
    // stays behind the start.
    if (blockStart && findControl(name, kMarkBlockEnd, after, &end)) {
        g_block->start = after;
        g_block->end = end;
        g_block->anchor = after;
        g_block->extend = end;
        g_block->mode = kBlockLinear;
        g_block->textHead = g_edit->textHead;
        g_modelEditing->setCaret(end.para, end.index);
    }
    g_modelEditing->scrollCaretIntoView();
    g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
    return 1;
}

int Mark_GotoPredefined(int n) {
    if (n < 1 || n > 4) return 0;
    return Mark_GotoName(Mark_PredefinedName(n));
}

int Mark_Delete(const MarkName& name, int kind) {
    if (!Doc_RequireCurrent()) return 0;
    TextPos at;
    if (!findControl(name, -1, {}, &at)) return 0;
    // The first control found decides. An end found first still means a block, and kMarkBlockStart
    // stands for both halves from here on.
    if (kind < 0) kind = dataAt(at)->kind == kMarkPosition ? kMarkPosition : kMarkBlockStart;
    bool any = false;
    // Each deletion frees its control, which takes the entry with it.
    static constexpr int kPosition[] = {kMarkPosition};
    // The end first, so that the start still names the block while it goes.
    static constexpr int kBlock[] = {kMarkBlockEnd, kMarkBlockStart};
    const std::span<const int> kinds =
        kind == kMarkPosition ? std::span<const int>(kPosition) : std::span<const int>(kBlock);
    for (const int k : kinds) {
        // A missing half is passed over, so a block with one control left can still be deleted.
        if (!findControl(name, k, {}, &at)) continue;
        if (!Ctrl_DeleteAt(at.para, at.index, 0, AnchorMode::kOff)) return 0;
        g_modelLayout->reflowPara(at.para, 0);
        any = true;
    }
    // Also clears an entry for which the loop found no control to delete.
    Mark_RemoveByName(name);
    if (any) Edit_SetModified();
    return any ? 1 : 0;
}

int Mark_Rename(std::int32_t index, const MarkName& name) {
    MarkEntry* e = Mark_Entry(index);
    // The entry's own present name counts as taken, so renaming it to itself answers 0.
    if (!e || Mark_Find(name)) return 0;
    // Copied before the entry changes, because the controls can only be found by the old name.
    const MarkName old(e->name);
    TextPos at;
    for (const int k : {kMarkPosition, kMarkBlockStart, kMarkBlockEnd})
        if (findControl(old, k, {}, &at)) setName(*dataAt(at), name);
    std::copy(std::begin(name.units), std::end(name.units), e->name);
    if (g_curDoc) Edit_SetModified();
    return 1;
}

void Mark_StripCode(Paragraph* head) {
    // The paragraphs first: a walk must not see its units change under it.
    std::vector<Paragraph*> holders;
    Doc_ForEachParagraphDeep(head, [&](Paragraph* p) {
        if (p->ctrlBits & Ctrl_Bit(kCtrlBookmark)) holders.push_back(p);
        return 1;
    });
    for (Paragraph* p : holders) {
        const HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1;) {
            // After a removal the next unit has moved to i, so the index stays; stepping on would
            // miss a bookmark directly behind.
            if (text[i] == kCtrlBookmark && Para_FreeAndRemove(p, i, i + kBookmarkUnits, 1))
                continue;
            i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]);
        }
        // The searches rely on these bits to skip paragraphs, so they are worked out again from
        // what is left.
        Para_UpdateCtrlBits(p);
    }
}

HString Mark_RangeText(const Paragraph* para, std::int32_t from, std::int32_t stop,
                       std::size_t maxUnits) {
    HString text;
    const HChar* units = Para_Text(para);
    // The limits are brought inside the paragraph, without its last unit; an empty or reversed
    // range gives an empty text.
    stop = std::min(stop, para->length - 1);
    for (std::int32_t i = std::max(from, 0); i < stop && text.size() < maxUnits;) {
        const HChar u = units[i];
        if (!Ctrl_IsControl(u)) {
            text += u;
            ++i;
            continue;
        }
        if (u == kCtrlDateCode) text += Num_DateCodeText(units + i);
        if (u == kCtrlOutline) text += Num_OutlineText(units + i);
        i += u == 0 ? 1 : Ctrl_UnitLength(u);
    }
    // A date or outline text is added whole and may overshoot: 10 units plus a text of 12 make 22,
    // cut to 15 for a limit of 15.
    if (text.size() > maxUnits) text.resize(maxUnits);
    return text;
}

MarkName Mark_SuggestName() {
    HString text;
    if (g_caret && g_caret->para) {
        TextPos from{g_caret->para, g_caret->index};
        std::int32_t stop = from.para->length - 1;
        if (linearBlock()) {
            TextPos start = g_block->start, end = g_block->end;
            if (before(end, start)) std::swap(start, end);
            from = start;
            // A block over several paragraphs offers only the rest of its first one.
            stop = start.para == end.para ? end.index : start.para->length - 1;
        } else if (from.index >= stop) {
            // At the paragraph's end nothing follows the caret, so the text is taken from the
            // start of its line.
            from.index = g_caret->lineStart;
        }
        text = Mark_RangeText(from.para, from.index, stop, kMarkNameMax);
    }
    MarkName name(text);
    if (!Mark_UniqueName(&name)) return {};
    return name;
}

int Mark_DialogOp(MarkOp op, std::int32_t index, MarkName* name, int* block) {
    switch (op) {
        case MarkOp::kCount:
            return Mark_Count();
        case MarkOp::kName: {
            if (index < 0) {
                *name = Mark_SuggestName();
                if (block) *block = 0;
                return 1;
            }
            const MarkEntry* e = Mark_Entry(index);
            if (!e) return 0;
            *name = MarkName(e->name);
            if (block) *block = e->kind == kMarkBlockStart ? 1 : 0;
            return 1;
        }
        case MarkOp::kInsert:
            // Nothing is inserted in this case; the changed name goes back to the dialog, and a
            // further call is needed to insert it.
            if (Mark_Find(*name)) {
                Mark_UniqueName(name);
                return -1;
            }
            return Mark_InsertNamed(*name, true);
        case MarkOp::kDelete: {
            const MarkEntry* e = Mark_Entry(index);
            if (!e) return 0;
            // A copy, because the deletion takes the entry out of the list while its name is still
            // needed.
            const MarkEntry copy = *e;
            Mark_Delete(MarkName(copy.name), copy.kind == kMarkBlockStart ? kMarkBlockStart : 0);
            // A control gone by other means leaves no entry behind.
            Mark_RemoveByName(MarkName(copy.name));
            // Judged by the pending error and not by Mark_Delete's answer, so an entry whose
            // control was already gone also counts as deleted.
            return L20_GetError() == 0 ? 1 : 0;
        }
        case MarkOp::kRename:
            if (Mark_Find(*name)) return -1;
            return Mark_Rename(index, *name);
    }
    return 0;
}

// --- The file's extra block -------------------------------------------------------------------

namespace {

// Writes one record of 38 bytes, low byte first: 16 name units (32 bytes, the last unit zero), the
// kind at bytes 32 and 33, then four zeros. Mark_EntriesFromRecords reads by the same offsets.
void putRecord(std::vector<std::uint8_t>& out, const HChar* name, std::uint16_t kind) {
    for (int i = 0; i < kBookmarkNameUnits; ++i) {
        const HChar u = i < kMarkNameMax ? name[i] : HChar{0};
        out.push_back(static_cast<std::uint8_t>(u));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    out.push_back(static_cast<std::uint8_t>(kind));
    out.push_back(static_cast<std::uint8_t>(kind >> 8));
    out.insert(out.end(), 4, 0);
}

}  // namespace

std::vector<std::uint8_t> Mark_ExtraRecord(Paragraph* first, Paragraph* last) {
    std::vector<std::uint8_t> out(4, 0);
    std::int32_t count = 0;
    // The count is the limit met first: 1024 records of 38 bytes make 38912, well inside the
    // 16-bit length.
    const auto full = [&] {
        return count >= kMarkListMax || out.size() + kMarkRecordBytes > kRecordsMax;
    };
    if (first) {
        const WalkRange range{first, 0, last, -1};
        Doc_WalkTextRange(
            [&](int code, HChar* unit, Paragraph*, std::int32_t) {
                if (code == kCtrlBookmark && !full())
                    if (const auto* mark = Ctrl_DataAs<BookmarkData>(unit);
                        mark && mark->kind != kMarkBlockEnd) {
                        putRecord(out, mark->name, mark->kind);
                        ++count;
                    }
                // The walk goes into nested texts as well, and runs on when the record is full
                // without adding more. Block ends are left out above, so a block gives one record.
                return kWalkContinue | kWalkDescend;
            },
            nullptr, &range);
    } else {
        for (std::int32_t i = 0; i < Mark_Count() && !full(); ++i, ++count)
            putRecord(out, Mark_Entry(i)->name, Mark_Entry(i)->kind);
    }
    if (count == 0) return {};
    // The length leaves out the 4-byte head: 300 records give 11400, or 0x2C88, stored as 0x88
    // then 0x2C.
    const auto length = static_cast<std::uint16_t>(out.size() - 4);
    out[0] = kMarkExtraId;
    out[2] = static_cast<std::uint8_t>(length);
    out[3] = static_cast<std::uint8_t>(length >> 8);
    return out;
}

std::vector<MarkEntry> Mark_EntriesFromRecords(const std::vector<std::uint8_t>& data) {
    std::vector<MarkEntry> out;
    // A cut-off record at the end is ignored: 100 bytes give two records and leave 24 unread.
    for (std::size_t at = 0; at + kMarkRecordBytes <= data.size() &&
                             out.size() < static_cast<std::size_t>(kMarkListMax);
         at += kMarkRecordBytes) {
        MarkEntry e;
        for (int i = 0; i < kMarkNameMax; ++i)
            e.name[i] = static_cast<HChar>(data[at + 2 * i] | (data[at + 2 * i + 1] << 8));
        // Only a block start is kept as such; other values become a position.
        e.kind = static_cast<std::uint16_t>(data[at + 32] | (data[at + 33] << 8)) == kMarkBlockStart
                     ? kMarkBlockStart
                     : kMarkPosition;
        out.push_back(e);
    }
    return out;
}

// --- The model's control machinery ----------------------------------------------------------

void Mark_ControlFreed(const BookmarkData* mark) {
    // For a block, whichever control is freed first removes the entry, and the other then finds
    // none.
    Mark_RemoveByName(nameOf(*mark));
}

void Mark_ControlCopied(BookmarkData* mark) {
    // The control is writable because joining the list may rename it.
    Mark_AddToList(mark);
}

void Mark_RestoreHalves(Paragraph* para, std::int32_t index) {
    // Kept halves go back first; only when there were none is the other end of a singly deleted
    // bookmark removed.
    if (!Mark_ReinsertHalves(para, index)) deleteOtherEnd();
}

int Mark_DeleteLone(Paragraph* para, std::int32_t index, std::int32_t n) {
    // Only a deletion of exactly one control's length counts as a bookmark deleted alone.
    if (n != kBookmarkUnits) return 0;
    const BookmarkData* mark = dataAt({para, index});
    if (!mark) return 0;
    // The name is copied now, while the control still exists. A position has no other end, so it
    // leaves nothing pending.
    if (mark->kind != kMarkPosition) g_loneEnd = {true, nameOf(*mark), mark->kind};
    return 1;
}
