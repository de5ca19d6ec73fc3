/*
 * Reads, builds and writes small controls whose values stand in the text itself, and finds or
 * lists controls by code. Such a record has its code at both ends and the values between. The
 * builders fill one, Ctrl_PutRecord checks it and writes it at the caret, and Ctrl_AfterEdit then
 * renews the layout and places the caret; Ctrl_GetRecord copies one back out. Scans advance by
 * Ctrl_UnitLength, so that a value inside a control is not mistaken for a code. The edits and the
 * backward search work from g_caret and the current text in g_edit.
 */
#include "model/objects/small_controls.h"

#include <algorithm>
#include <new>
#include <variant>

#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/model_errors.h"
#include "model/objects/float_obj.h"
#include "model/view_link.h"
#include "model/words.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"

namespace {

// The word an index mark starts with is at most this long.
constexpr std::int32_t kIndexWordUnits = 80;
// How many paragraphs before the caret's own Ctrl_FindPrev tries, walking backwards, before it
// scans from the head.
constexpr int kNearParagraphs = 6;

// The minimum of two units keeps the opening and closing code apart.
bool sealed(const HChar* record, std::int32_t units, int code) {
    return units >= 2 && record[0] == code && record[units - 1] == code;
}

bool keyMatches(int key, HChar unit) {
    if (!Ctrl_IsControl(unit) || unit == 0) return false;
    if (key == kAnyEditableCtrl) return (kEditableCtrlBits & Ctrl_Bit(unit)) != 0;
    return unit == key;
}

// The mask must accept the same codes as keyMatches, or lastMatch would skip paragraphs that hold
// a match.
std::uint32_t keyBits(int key) {
    return key == kAnyEditableCtrl ? kEditableCtrlBits : Ctrl_Bit(key);
}

// The last match among the first `end` units of a paragraph, or -1.
std::int32_t lastMatch(const Paragraph* p, int key, std::int32_t end, const CtrlFilter& filter) {
    // Spares the scan when the paragraph's bits show no such control, so ctrlBits has to be
    // current.
    if (!(p->ctrlBits & keyBits(key))) return -1;
    const HChar* text = Para_Text(p);
    // Scans forwards and keeps the latest hit, because a control's length is known only from its
    // first unit. A zero unit counts as one step, and the paragraph end is left out.
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < std::min(end, p->length - 1);
         i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]))
        if (keyMatches(key, text[i]) && (!filter || filter(text + i))) found = i;
    return found;
}

// Cuts to the room a key has in the record, then at the first zero, which is also where
// Ctrl_IndexMarkKey stops reading.
HString cleanKey(HStringView key) {
    HString out(key.substr(0, kIndexKeyUnits));
    const auto end = std::find(out.begin(), out.end(), HChar{0});
    out.erase(end, out.end());
    // A tab or another control code in a key would end up in the index.
    for (HChar& c : out)
        if (c < 32) c = u' ';
    return out;
}

// Declared ahead because the three functions call each other: a paragraph leads to its controls,
// these to their inner rings, and those to paragraphs again, to any depth.
void collectFrom(CtrlPosNode** list, std::int32_t* count, int code, Paragraph* para,
                 std::int32_t from, std::int32_t to);

void collectRing(CtrlPosNode** list, std::int32_t* count, int code, Paragraph* head) {
    if (!head) return;
    Paragraph* p = head;
    // The head is handled before the test, so a ring of one paragraph is still visited once.
    do {
        collectFrom(list, count, code, p, 0, p->length);
        p = p->next;
    } while (p && p != head);
}

// The texts inside the control at `unit`: a box's cells, an object's
// caption, the text of a note, a header or footer, or a comment.
void collectInside(CtrlPosNode** list, std::int32_t* count, int code, const HChar* unit) {
    CtrlData* data = Ctrl_Data(unit);
    if (!data) return;
    if (auto* obj = std::get_if<FloatObj>(data)) {
        // A box gives its cells first and then its caption; pictures and lines have only the one
        // text.
        if (obj->code == kCtrlBox)
            for (TableCell& cell : obj->box.cells) collectRing(list, count, code, cell.text);
        if (obj->code == kCtrlBox || obj->code == kCtrlImage || obj->code == kCtrlLine)
            collectRing(list, count, code, obj->text);
        return;
    }
    if (Paragraph** own = CtrlData_OwnText(data)) collectRing(list, count, code, *own);
}

// Takes controls that start in [from, to), with the bounds trimmed to the paragraph without its
// end. The nodes point into the text, so they hold only until that text changes.
void collectFrom(CtrlPosNode** list, std::int32_t* count, int code, Paragraph* para,
                 std::int32_t from, std::int32_t to) {
    const HChar* text = Para_Text(para);
    const std::int32_t end = std::min(to, para->length - 1);
    for (std::int32_t i = std::max(from, 0); i < end;
         i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
        const HChar u = text[i];
        if (!Ctrl_IsControl(u) || u == 0) continue;
        if (u == code) {
            // The new node becomes the head, so the list runs from the last control found to the
            // first. When memory runs out the old list and count stay as they were, and the scan
            // goes on.
            if (CtrlPosNode* grown = Ctrl_PosListAdd(*list, text + i)) {
                *list = grown;
                ++*count;
            }
        }
        // Also reached for a control that just matched, so a note within a note is listed after
        // its owner is.
        if (Ctrl_DataSize(u) > 0 &&
            (u == kCtrlBox || u == kCtrlImage || u == kCtrlLine || u == kCtrlHiddenComment ||
             u == kCtrlHeadFoot || u == kCtrlFootnote))
            collectInside(list, count, code, text + i);
    }
}

}  // namespace

// `index` must be a control's first unit: a value unit below 32 inside a control would pass for a
// code. The paragraph end is never returned, and *code is 0 whenever the result is null.
HChar* Ctrl_AtPos(int* code, Paragraph* para, std::int32_t index) {
    if (code) *code = 0;
    if (!para || index < 0 || index >= para->length - 1) return nullptr;
    HChar* unit = Para_Text(para) + index;
    if (!Ctrl_IsControl(*unit) || *unit == 0 || *unit == kCtrlParaEnd) return nullptr;
    if (code) *code = *unit;
    return unit;
}

HChar* Ctrl_AtCaret(int* code) {
    if (!g_curDoc || !g_caret->para) {
        if (code) *code = 0;
        return nullptr;
    }
    return Ctrl_AtPos(code, g_caret->para, g_caret->index);
}

// Expects the caret before the control just written, since the step to the right is measured from
// the unit there.
void Ctrl_AfterEdit(int stepRight, int code) {
    Paragraph* para = g_caret->para;
    if (!para) return;
    g_modelLayout->markDirty(para, 0);
    g_modelLayout->reflowPara(para, 0);
    const std::int32_t at = g_caret->index;
    if (stepRight && at < para->length - 1)
        g_modelEditing->setCaret(para, at + Ctrl_UnitLength(Para_Text(para)[at]));
    else
        g_modelEditing->setCaret(para, at);
    // Relies on the codes from kCtrlNewNum to kCtrlPageNumCtrl being consecutive.
    if (code >= kCtrlNewNum && code <= kCtrlPageNumCtrl) {
        // Pagination reads these: every page after them may change.
        g_modelLayout->markDirty(g_edit->textHead, 0);
        g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
    }
    Edit_SetModified();
}

int Ctrl_PutRecord(int insert, const HChar* record, std::int32_t units) {
    if (!record || units < 2 || !Ctrl_IsControl(record[0])) {
        Model_ErrBadControl();
        return 0;
    }
    // Only codes without a data block are accepted, at exactly their own length and closed by the
    // same code. This is settled before the text is touched, so a bad record changes nothing.
    const int code = record[0];
    if (Ctrl_DataSize(code) != 0 || Ctrl_UnitLength(record[0]) != units ||
        !sealed(record, units, code)) {
        Model_ErrBadControl();
        return 0;
    }
    if (!Doc_RequireCurrent()) return 0;
    // A read-only document keeps its controls, rewritten from a dialog or
    // a script as much as typed.
    if (g_edit->flags & kEditReadOnly) {
        Model_ErrReadOnly();
        return 0;
    }
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (insert) {
        if (!Ctrl_InsertAtCaret(code)) return 0;
    } else {
        // Rewriting needs a control of the same code at the caret; one kind cannot replace
        // another, whose length may differ.
        int here = 0;
        if (!Ctrl_AtCaret(&here) || here != code) {
            Model_ErrBadControl();
            return 0;
        }
    }
    HChar* unit = Para_Text(para) + at;
    // Only the values are copied, as the codes at both ends already stand in the text. A four-unit
    // record copies units 1 and 2.
    std::copy(record + 1, record + units - 1, unit + 1);
    // lastMatch skips paragraphs by these bits.
    Para_UpdateCtrlBits(para);
    // New numbers and date forms change the numbers and dates after them.
    if (code == kCtrlNewNum || code == kCtrlDateForm) Ctrl_RescanAll();
    // Puts the caret before the control, where Ctrl_AfterEdit expects it; it then steps over an
    // inserted control but stays before a rewritten one.
    g_modelEditing->setCaret(para, at);
    Ctrl_AfterEdit(insert, code);
    return 1;
}

// `record` needs room for `units` units. It is left untouched when 0 is returned.
int Ctrl_GetRecord(int code, HChar* record, std::int32_t units) {
    int here = 0;
    const HChar* unit = Ctrl_AtCaret(&here);
    if (!unit || here != code || Ctrl_UnitLength(unit[0]) != units) return 0;
    std::copy(unit, unit + units, record);
    return 1;
}

// Each value gets a single 16-bit unit, so `start` has to lie in 0-65535 to be kept whole.
CtrlRecord<kNewNumUnits> Ctrl_NewNumRecord(std::int32_t kind, std::int32_t start) {
    auto r = Ctrl_EmptyRecord<kNewNumUnits>(kCtrlNewNum);
    r[1] = static_cast<HChar>(kind);
    r[2] = static_cast<HChar>(start);
    return r;
}

CtrlRecord<kPageNumUnits> Ctrl_PageNumCtrlRecord(std::int32_t kind, std::int32_t value) {
    auto r = Ctrl_EmptyRecord<kPageNumUnits>(kCtrlPageNumCtrl);
    r[1] = static_cast<HChar>(kind);
    r[2] = static_cast<HChar>(value);
    return r;
}

CtrlRecord<kPageNumUnits> Ctrl_PageNumPosRecord(std::int32_t position, std::int32_t format,
                                                std::int32_t dash) {
    auto r = Ctrl_EmptyRecord<kPageNumUnits>(kCtrlPageNumPos);
    r[1] = static_cast<HChar>(std::clamp(position, 0, kPageNumPositions));
    // Position and format are clamped rather than refused. The dash is folded into the format unit
    // by adding 3: format 0 is stored as 0 without a dash and as 3 with one.
    r[2] = static_cast<HChar>((dash ? 3 : 0) + std::clamp(format, 0, kPageNumFormats - 1));
    return r;
}

// The limit counts encoded bytes, not characters, so a name whose characters take two bytes each
// may be only half as long.
bool Ctrl_MergeNameValid(HStringView name) {
    if (name.empty() || name == u"0") return false;
    // A character the code has no bytes for could not be kept.
    CodeStats stats;
    const std::string bytes = Code_HStrToBytes(TextCode::Ks, name, &stats);
    if (stats.replaced > 0 || bytes.size() > static_cast<std::size_t>(kMergeNameBytes))
        return false;
    // Refuses blanks and control codes. The cast matters where char is signed: byte 0xB0 would
    // otherwise compare as -80 and fail.
    return std::ranges::all_of(bytes, [](char b) { return static_cast<unsigned char>(b) > 32; });
}

// A refused name leaves *out as it was.
int Ctrl_MergeRecord(HStringView name, CtrlRecord<kMergeUnits>* out) {
    if (!Ctrl_MergeNameValid(name)) {
        L20_SetError(kErrBadMergeName);
        return 0;
    }
    *out = Ctrl_EmptyRecord<kMergeUnits>(kCtrlMailMerge);
    Ctrl_PutMergeName(out->data(), name);
    return 1;
}

void Ctrl_PutMergeName(HChar* record, HStringView name) {
    const std::string bytes = Code_HStrToBytesBounded(TextCode::Ks, name, kMergeNameBytes);
    // The bytes are OR-ed in below, so the old name must be cleared first; the zeros left over end
    // a shorter name.
    std::fill_n(record + 1, kMergeNameUnits, HChar{0});
    // Two bytes share a unit, the first in the low half: "AB" (0x41, 0x42) is stored as 0x4241.
    for (std::size_t b = 0; b < bytes.size(); ++b)
        record[1 + b / 2] |=
            static_cast<HChar>(static_cast<unsigned char>(bytes[b]) << (8 * (b % 2)));
}

// Unpacks in the order Ctrl_PutMergeName packs. A name that fills the field has no zero after it,
// so the byte limit ends the loop.
HString Ctrl_MergeName(const HChar* record) {
    std::string bytes;
    for (int b = 0; b < kMergeNameBytes; ++b) {
        const auto byte = static_cast<char>((record[1 + b / 2] >> (8 * (b % 2))) & 0xFF);
        if (byte == 0) break;
        bytes += byte;
    }
    return Code_BytesToHStr(TextCode::Ks, bytes);
}

// Skipped control codes use up no place, while a zero or a full record ends the copying. *out is
// overwritten even when no character is left and 0 is returned.
int Ctrl_ComposeRecord(HStringView chars, CtrlRecord<kComposeUnits>* out) {
    *out = Ctrl_EmptyRecord<kComposeUnits>(kCtrlCompose);
    int n = 0;
    for (const HChar c : chars) {
        if (c == 0 || n == kComposeChars) break;
        // Only characters overlap; a control code has no glyph to draw.
        if (Ctrl_IsControl(c)) continue;
        (*out)[static_cast<std::size_t>(1 + n++)] = c;
    }
    return n > 0 ? 1 : 0;
}

int Ctrl_InsertTocMark(std::int32_t level) {
    if (level < 0 || level > 2) return 0;
    auto r = Ctrl_EmptyRecord<kTocMarkUnits>(kCtrlTocMark);
    r[1] = static_cast<HChar>(level);
    return Ctrl_PutRecord(1, r.data(), kTocMarkUnits);
}

// The second key always starts kIndexKeyUnits after the first, however short that is. cleanKey's
// cut keeps the first from running into it.
CtrlRecord<kIndexMarkUnits> Ctrl_IndexMarkRecord(HStringView first, HStringView second) {
    auto r = Ctrl_EmptyRecord<kIndexMarkUnits>(kCtrlIndex);
    std::ranges::copy(cleanKey(first), r.begin() + 1);
    std::ranges::copy(cleanKey(second), r.begin() + 1 + kIndexKeyUnits);
    return r;
}

// Any `which` but 0 means the second key. A key of full length has no closing zero, so the count
// has to stop the loop.
HString Ctrl_IndexMarkKey(const HChar* record, int which) {
    const HChar* from = record + 1 + (which == 0 ? 0 : kIndexKeyUnits);
    HString out;
    for (int i = 0; i < kIndexKeyUnits && from[i] != 0; ++i) out += from[i];
    return out;
}

// 1 means *out holds the mark at the caret, 0 that it holds a new record proposed from the word
// there, with an empty second key.
int Ctrl_IndexMarkLoad(CtrlRecord<kIndexMarkUnits>* out) {
    if (Ctrl_GetRecord(kCtrlIndex, out->data(), kIndexMarkUnits)) return 1;
    HString word = g_curDoc && g_caret->para ? Text_WordAtCaret(kIndexWordUnits + 1) : HString();
    *out = Ctrl_IndexMarkRecord(word, HStringView());
    return 0;
}

int Ctrl_FindPrev(int key, TextPos* out, int* outCode, const CtrlFilter& filter) {
    if (!g_curDoc || !g_caret->para) return 0;
    if (key != kAnyEditableCtrl && (key <= 0 || key >= 32)) return 0;
    Paragraph* head = g_edit->textHead;
    Paragraph* p = g_caret->para;
    // In the caret's paragraph only units before the caret count, so a control right at the caret
    // is not found.
    std::int32_t end = g_caret->index;
    auto found = [&](Paragraph* q, std::int32_t i) {
        *out = {q, i};
        if (outCode) *outCode = Para_Text(q)[i];
        return 1;
    };
    // Tries the caret's paragraph and up to six before it, nearest first, and gives up once the
    // head of the text has been searched.
    for (int n = 0; n <= kNearParagraphs; ++n) {
        if (const std::int32_t i = lastMatch(p, key, end, filter); i >= 0) return found(p, i);
        if (p == head) return 0;
        p = p->prev;
        end = p->length;
    }
    TextPos last;
    // Beyond that the text is walked from its head to the caret, each later match replacing the
    // earlier one, so the one left is the nearest before the caret.
    for (Paragraph* q = head;; q = q->next) {
        const bool caretPara = q == g_caret->para;
        const std::int32_t i = lastMatch(q, key, caretPara ? g_caret->index : q->length, filter);
        if (i >= 0) last = {q, i};
        if (caretPara || q->next == head) break;
    }
    if (!last.para) return 0;
    return found(last.para, last.index);
}

// Returns the new head. On null the old list is intact and still the caller's, so the result must
// be checked before it replaces the list pointer.
CtrlPosNode* Ctrl_PosListAdd(CtrlPosNode* list, const HChar* unit) {
    auto* node = new (std::nothrow) CtrlPosNode{unit, nullptr, list};
    if (!node) {
        L20_SetError(kErrNoMemory);
        return nullptr;
    }
    if (list) list->prev = node;
    return node;
}

// Must be given the head, as nodes before the one passed would not be freed. The text units they
// point to are not touched.
void Ctrl_PosListFree(CtrlPosNode* list) {
    while (list) {
        CtrlPosNode* next = list->next;
        delete list;
        list = next;
    }
}

// Adds to whatever *list holds, so it must be null or a valid list; the count covers only the
// nodes added by this call.
std::int32_t Ctrl_CollectCode(CtrlPosNode** list, int code, Paragraph* first,
                              std::int32_t firstIndex, Paragraph* last, std::int32_t lastIndex) {
    if (!list || !first || !last || code <= 0 || code >= 32) return 0;
    std::int32_t count = 0;
    for (Paragraph* p = first;; p = p->next) {
        // When first and last are the same paragraph both bounds apply: 5 and 9 take controls
        // starting at units 5 to 8. Paragraphs between the two are searched whole.
        const std::int32_t from = p == first ? firstIndex : 0;
        const std::int32_t to = p == last ? lastIndex : p->length;
        collectFrom(list, &count, code, p, from, to);
        // The test for `first` ends the walk after one round when `last` is not in the same ring.
        if (p == last || !p->next || p->next == first) break;
    }
    return count;
}
