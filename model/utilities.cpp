/*
 * Provides separate helpers that share no state. The named entries form a singly linked chain in
 * L20_MemAlloc2 memory: appending starts the chain, fills a nameless first entry or adds one at
 * the tail, and lookups run from the head. The CList functions work on rings in which a lone node
 * points to itself, so no link is null; splicing and unlinking keep that rule, and the node data
 * stays the caller's to free.
 */
#include "model/utilities.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "platform/memory.h"
#include "platform/utf8_cut.h"

namespace {

constexpr std::size_t kNumberBuffer = 80;

// The casts keep bytes above 127 from reaching tolower as negative values. The last test holds
// only when both texts end together, so "ab" does not equal "abc".
bool equalIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

NamedEntry* newEntry() {
    void* mem = L20_MemAlloc2(sizeof(NamedEntry));
    return mem ? new (mem) NamedEntry{} : nullptr;
}

}  // namespace

NamedEntry* Util_NamedListNew(std::int32_t n) {
    if (n <= 0) return nullptr;
    void* mem = L20_MemAlloc2(sizeof(NamedEntry) * static_cast<std::size_t>(n));
    if (!mem) return nullptr;
    auto* entries = static_cast<NamedEntry*>(mem);
    for (std::int32_t i = 0; i < n; ++i) new (entries + i) NamedEntry{};
    return entries;
}

NamedEntry* Util_NamedListFreeEntry(NamedEntry* e) {
    if (e) L20_MemFree2(e);
    return nullptr;
}

// A null name clears the name, while a null text leaves the old one in place.
void Util_NamedListSet(NamedEntry* e, const char* name, const char* text1, const char* text2) {
    if (!e) return;
    Utf8_CopyCut(name ? name : "", e->name, sizeof e->name);
    if (text1) Utf8_CopyCut(text1, e->text1, sizeof e->text1);
    if (text2) Utf8_CopyCut(text2, e->text2, sizeof e->text2);
}

std::string Util_NamedListFormat(const NamedEntry* e) {
    return std::string(e->name) + "\t" + e->text1 + "\t" + e->text2;
}

NamedEntry* Util_NamedListNext(const NamedEntry* e) {
    return e ? e->next : nullptr;
}

NamedEntry* Util_NamedListFind(NamedEntry* chain, const char* name) {
    for (NamedEntry* e = chain; e; e = e->next)
        if (equalIgnoringCase(e->name, name)) return e;
    return nullptr;
}

NamedEntry* Util_NamedListAppend(NamedEntry* chain, const char* name) {
    if (!chain) {
        NamedEntry* e = newEntry();
        if (e) Util_NamedListSet(e, name, nullptr, nullptr);
        return e;
    }
    // An entry with an empty name counts as unused, so appending to such a chain allocates
    // nothing.
    if (chain->name[0] == 0) {
        Util_NamedListSet(chain, name, nullptr, nullptr);
        return chain;
    }
    NamedEntry* last = chain;
    while (last->next) last = last->next;
    NamedEntry* e = newEntry();
    if (!e) return nullptr;
    Util_NamedListSet(e, name, nullptr, nullptr);
    last->next = e;
    return last;
}

NamedEntry* Util_NamedListFree(NamedEntry* chain) {
    while (chain) {
        NamedEntry* next = chain->next;
        L20_MemFree2(chain);
        chain = next;
    }
    return nullptr;
}

std::int32_t Util_InsertThousandsSep(std::string& s) {
    if (s.size() >= kNumberBuffer) return static_cast<std::int32_t>(s.size());
    const std::size_t sign = !s.empty() && s[0] == '-' ? 1 : 0;
    std::size_t end = s.find('.');
    if (end == std::string::npos) end = s.size();
    std::string digits = s.substr(sign, end - sign);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts from the right: in 1234567 a comma goes before the digits at i = 1 and i = 4,
        // where 6 and 3 digits remain, giving 1,234,567. The i > 0 test keeps 123 from starting
        // with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    s = s.substr(0, sign) + grouped + s.substr(end);
    return static_cast<std::int32_t>(s.size());
}

std::int32_t Util_KoreanInitialRule(std::uint16_t* code) {
    const int initial = (*code >> 10) & 0x1F;
    const int medial = (*code >> 5) & 0x1F;
    // Replaces bits 10 to 14 alone, so the medial, the final and the top bit survive. An initial
    // of 7 with medial 3 becomes 4, and with medial 5 becomes 13.
    auto setInitial = [&](int value) {
        *code = static_cast<std::uint16_t>((*code & ~0x7C00) | (value << 10));
    };
    if (initial == 4) {
        if (medial == 11 || medial == 19 || medial == 26 || medial == 29) setInitial(13);
        return medial - 11;
    }
    if (initial == 7) {
        if (medial == 3 || medial == 4 || medial == 13 || medial == 18 || medial == 20 ||
            medial == 27)
            setInitial(4);
        else if (medial == 5 || medial == 11 || medial == 12 || medial == 19 || medial == 26 ||
                 medial == 29)
            setInitial(13);
        return medial - 3;
    }
    return *code & 0x7C00;
}

CListNode* CList_NewNode(void* data) {
    auto* node = new (std::nothrow) CListNode{nullptr, nullptr, data, 0};
    if (node) node->next = node->prev = node;
    return node;
}

void* CList_FreeNode(CListNode* node) {
    if (!node) return nullptr;
    void* data = node->data;
    delete node;
    return data;
}

void* CList_Data(const CListNode* node) {
    return node ? node->data : nullptr;
}

void CList_SetData(CListNode* node, void* data) {
    if (node) node->data = data;
}

// Both successors are read before a link changes. The rings p-a and q-b become the one ring
// p-b-q-a; splicing p and q again parts them.
void CList_Splice(CListNode* p, CListNode* q) {
    CListNode* pn = p->next;
    CListNode* qn = q->next;
    p->next = qn;
    qn->prev = p;
    q->next = pn;
    pn->prev = q;
}

void CList_Unlink(CListNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node->prev = node;
}

CListNode* CList_FreeAll(CListNode* node) {
    if (!node) return nullptr;
    // The given node is freed last, since the loop needs it as its end mark.
    CListNode* p = node->next;
    while (p != node) {
        CListNode* next = p->next;
        delete p;
        p = next;
    }
    delete node;
    return nullptr;
}

int CList_ForEach(CListNode* node, const std::function<int(CListNode*, void*)>& fn, void* arg) {
    if (!node) return 0;
    int answer = 0;
    CListNode* p = node;
    do {
        // Read before the call, so fn may unlink p. The starting node must stay in the ring,
        // though: the walk knows its end by coming back to it.
        CListNode* prev = p->prev;
        answer = fn(p, arg);
        if (answer == 0) return 0;
        p = prev;
    } while (p != node);
    return answer;
}

int CList_ForEachBack(CListNode* node, const std::function<int(CListNode*, void*)>& fn, void* arg) {
    if (!node) return 0;
    int answer = 0;
    CListNode* p = node->next;
    for (;;) {
        // The starting node comes last here, so fn may unlink even that one.
        CListNode* next = p->next;
        answer = fn(p, arg);
        if (answer == 0 || p == node) return answer;
        p = next;
    }
}
