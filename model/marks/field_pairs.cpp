/*
 * Begin and end marks are matched by counting depth while walking from a position, forward for an
 * end and backward for a begin. Paragraphs form a ring whose head is numbered 0, and both searches
 * stop there instead of going round. The range and block questions at the end build on the same
 * marks and on the paragraph numbers, which must be current.
 */
#include "model/marks/field_pairs.h"

#include <vector>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/text_edit.h"

namespace {

struct Mark {
    std::int32_t index;
    bool begin;
};

// The paired field marks of a paragraph in text order.
std::vector<Mark> marksOf(Paragraph* p) {
    std::vector<Mark> out;
    // The paragraph's control bits are asked first, so a paragraph without fields costs no scan of
    // its text.
    if (!(p->ctrlBits & Ctrl_Bit(kCtrlField))) return out;
    const HChar* text = Para_Text(p);
    // The walk steps over whole controls, so that a unit inside one is not taken for a field code.
    // A zero unit counts as one, which keeps the walk moving.
    for (std::int32_t i = 0; i < p->length && text[i] != kCtrlParaEnd;
         i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
        int kind = 0, begin = 0;
        if (Field_IsPaired(text + i, &kind, &begin)) out.push_back({i, begin != 0});
    }
    return out;
}

}  // namespace

bool Field_IsPairedKind(int kind) {
    return kind >= 2 && kind <= 5;
}

int Field_IsPaired(const HChar* unit, int* kind, int* begin) {
    if (unit[0] != kCtrlField) return 0;
    const FieldObj* f = Ctrl_DataAs<FieldObj>(unit);
    if (!f || !Field_IsPairedKind(f->kind)) return 0;
    if (kind) *kind = f->kind;
    if (begin) *begin = f->position == 1;
    return 1;
}

Paragraph* Text_HeadOf(Paragraph* para) {
    Paragraph* q = para;
    while (q->number != 0) {
        q = q->prev;
        // A ring without a paragraph numbered 0 ends the walk after one round, answering para
        // itself.
        if (q == para) break;
    }
    return q;
}

int Field_FindPairEnd(Paragraph* para, std::int32_t index, TextPos* out, std::int32_t paraLimit) {
    Paragraph* head = Text_HeadOf(para);
    int depth = 0;
    std::int32_t walked = 0;
    for (Paragraph* p = para;;) {
        for (const Mark& m : marksOf(p)) {
            if (p == para && m.index < index) continue;
            // Starting inside an outer pair that holds an inner one, the inner begin gives 1, the
            // inner end 0 and the outer end -1, which is the match.
            depth += m.begin ? 1 : -1;
            if (depth < 0) {
                *out = {p, m.index};
                return 1;
            }
        }
        p = p->next;
        // A paraLimit of 1 looks at the starting paragraph and one more; 0 stays in the first.
        if (p == head || (paraLimit >= 0 && ++walked > paraLimit)) return 0;
    }
}

// Walking back, the search stops at the ring's head (the first paragraph
// numbered 0) as it reaches it: finding the head first would walk back over
// the whole text before the caret at every key.
int Field_FindPairBegin(Paragraph* para, std::int32_t index, TextPos* out, std::int32_t paraLimit) {
    int depth = 0;
    std::int32_t walked = 0;
    for (Paragraph* p = para;;) {
        const std::vector<Mark> marks = marksOf(p);
        for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
            if (p == para && it->index >= index) continue;
            depth += it->begin ? -1 : 1;
            if (depth < 0) {
                *out = {p, it->index};
                return 1;
            }
        }
        if (p->number == 0 || p->prev == para || (paraLimit >= 0 && ++walked > paraLimit))
            return 0;
        p = p->prev;
    }
}

std::uint32_t Field_RangeMarks(Paragraph* para, std::int32_t index, std::int32_t n) {
    std::uint32_t bits = 0;
    const HChar* text = Para_Text(para);
    for (const Mark& m : marksOf(para)) {
        if (m.index < index || m.index >= index + n) continue;
        TextPos partner;
        const std::int32_t len = Ctrl_UnitLength(text[m.index]);
        if (m.begin) {
            // The search starts behind the begin's own units; otherwise it would count itself and
            // pass over its own end. With index 10 and n 5, an end at 15 or later lies outside.
            if (Field_FindPairEnd(para, m.index + len, &partner, -1) &&
                (partner.para != para ? partner.para->number > para->number
                                      : partner.index >= index + n))
                bits |= kFieldBeginOutside;
        } else if (Field_FindPairBegin(para, m.index, &partner, -1) &&
                   (partner.para != para ? partner.para->number < para->number
                                         : partner.index < index)) {
            bits |= kFieldEndOutside;
        }
    }
    return bits;
}

int Field_BlockHasClickHere() {
    TextPos start, end;
    if (!Doc_BlockRange(&start, &end)) return 0;
    constexpr int kClickHere = 4;
    for (Paragraph* p = start.para;; p = p->next) {
        if (p->ctrlBits & Ctrl_Bit(kCtrlField)) {
            const HChar* text = Para_Text(p);
            const std::int32_t from = p == start.para ? start.index : 0;
            const std::int32_t to = p == end.para ? end.index : p->length;
            for (std::int32_t i = from; i < to; i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
                int kind = 0;
                // Either mark of a pair counts, so a block holding just the end unit also answers
                // 1.
                if (Field_IsPaired(text + i, &kind, nullptr) && kind == kClickHere) return 1;
            }
        }
        if (p == end.para || p->next == start.para) return 0;
    }
}
