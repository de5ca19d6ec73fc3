// Rings of paragraphs: linking, unlinking, numbering and release. A text is
// known by its head; walking next from the head until it comes back visits
// the text in order.
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/paragraph.h"
#include "model/styles.h"
#include "model/tracked_positions.h"
#include "platform/busy.h"
#include "platform/memory.h"

namespace {

constexpr std::uint32_t kKeepBits = kKeepFirst | kKeepMember | kKeepLast;
constexpr std::uint32_t kCarriedBreaks = kBreakColumn | kBreakPage | kKeepWidowOrphan;
constexpr long kRenumberStep = 100;
constexpr long kFreeStep = 20;

bool isKeepFirst(const Paragraph* p) {
    return (p->breakFlags & kKeepFirst) != 0;
}
bool isKeepLast(const Paragraph* p) {
    return (p->breakFlags & kKeepLast) != 0;
}
bool isKeepMember(const Paragraph* p) {
    return (p->breakFlags & kKeepBits) != 0;
}

void freeNode(Paragraph* para) {
    Track_Freed(para);
    L20_MemFree(para->block);
    para->~Paragraph();
    L20_MemFree(para);
}

}  // namespace

void Para_MakeSingleList(Paragraph* p) {
    p->prev = p->next = p;
    p->number = 0;
    p->breakFlags = 0;
}

void Para_LinkAfter(Paragraph* p, Paragraph* q) {
    q->prev = p;
    q->next = p->next;
    p->next->prev = q;
    p->next = q;
}

Paragraph* Para_NewAfter(Paragraph* p, std::int32_t capacity, std::int32_t lines,
                         WithShapes shapes) {
    Paragraph* q = Para_Alloc(capacity, lines, shapes);
    if (q) Para_LinkAfter(p, q);
    return q;
}

Paragraph* Para_InsertNewAfter(Paragraph* p, std::int32_t capacity, std::int32_t lines,
                               WithShapes shapes) {
    Paragraph* q = Para_NewAfter(p, capacity, lines, shapes);
    if (!q) return nullptr;
    Para_CopyShapes(p, q);
    // The breaks belong to the end of the text that carries them, which is
    // now the new paragraph.
    if (isKeepMember(p) && !isKeepLast(p)) q->breakFlags |= kKeepMember;
    q->breakFlags |= p->breakFlags & kCarriedBreaks;
    p->breakFlags &= ~(kBreakColumn | kBreakPage);
    return q;
}

Paragraph* Para_SpliceLists(Paragraph* p, Paragraph* q) {
    Paragraph* lastP = p->prev;
    Paragraph* lastQ = q->prev;
    lastP->next = q;
    q->prev = lastP;
    lastQ->next = p;
    p->prev = lastQ;
    return p;
}

void Para_Unlink(Paragraph* head, Paragraph* p) {
    if (p == head) return;
    // A keep-together run keeps its first and last marks on a neighbour,
    // never on the head of the text.
    if (isKeepFirst(p) && !isKeepLast(p) && p->next != head)
        p->next->breakFlags |= kKeepFirst | kKeepMember;
    if (isKeepLast(p) && !isKeepFirst(p) && p->prev != head)
        p->prev->breakFlags |= kKeepMember | kKeepLast;
    Track_Unlinked(p, head);
    p->prev->next = p->next;
    p->next->prev = p->prev;
    Para_MakeSingleList(p);
}

void Para_UnlinkFree(Paragraph* head, Paragraph* p, int mode) {
    if (p == head) return;
    Para_Unlink(head, p);
    Para_FreeContents(p, mode);
}

void Para_Renumber(Paragraph* head, Paragraph* from) {
    head->number = 0;
    L20_BusyBegin(1);
    std::int32_t n = from->number;
    long counted = 0;
    for (Paragraph* p = from->next; p != head && p != from; p = p->next) {
        p->number = ++n;
        if (++counted % kRenumberStep == 0) L20_BusyStep(kRenumberStep);
    }
    L20_BusyEnd();
}

Paragraph* Para_Nth(Paragraph* p, std::int32_t n) {
    Paragraph* q = p;
    for (; n > 0 && q->next != p; --n) q = q->next;
    return q;
}

void Para_FreeContents(Paragraph* para, int mode) {
    ParaShape_Release(para->paraShape);
    if (mode == 1) Style_ReleaseUse(para->style);
    // The whole text, the paragraph end included: a paragraph being freed
    // frees every control it holds, even one a damaged file ran past the end.
    if (para->ctrlBits != 0) Para_FreeControls(para, 0, para->length, mode);
    freeNode(para);
}

void Para_FreeListTail(Paragraph* head, int mode) {
    L20_BusyBegin(1);
    while (head->next != head) {
        Paragraph* p = head->next;
        head->next = p->next;
        p->next->prev = head;
        Para_FreeContents(p, mode);
        L20_BusyStep(kFreeStep);
    }
    L20_BusyEnd();
}

void Para_FreeList(Paragraph* head, int mode) {
    if (!head) return;
    Para_FreeListTail(head, mode);
    Para_FreeContents(head, mode);
}
