// Small utilities shared by tables, mail merge, block calculation, Hanja
// conversion and the bindings: a chain of named entries, thousands
// separators in number texts, the Korean initial-sound rule, and a
// circular doubly linked list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// --- Named entries ----------------------------------------------------------------

struct NamedEntry {
    NamedEntry* next = nullptr;
    char name[260] = {};
    char text1[56] = {};
    char text2[40] = {};
};

// n cleared entries in one block, or null.
NamedEntry* Util_NamedListNew(std::int32_t n);
// Frees one entry made by Util_NamedListAppend; answers null.
NamedEntry* Util_NamedListFreeEntry(NamedEntry* e);
// Copies the name and, when given, the two texts (cut to fit).
void Util_NamedListSet(NamedEntry* e, const char* name, const char* text1, const char* text2);
// "name\ttext1\ttext2".
std::string Util_NamedListFormat(const NamedEntry* e);
NamedEntry* Util_NamedListNext(const NamedEntry* e);
// The first entry whose name equals name, ASCII letter case ignored.
NamedEntry* Util_NamedListFind(NamedEntry* chain, const char* name);
// With a null chain, a new one-entry chain; when the first entry has no
// name yet, names it and answers it; otherwise links a new entry at the end
// and answers the entry before it. Null when memory runs out.
NamedEntry* Util_NamedListAppend(NamedEntry* chain, const char* name);
// Frees every entry of a chain made by Util_NamedListAppend; answers null.
NamedEntry* Util_NamedListFree(NamedEntry* chain);

// --- Numbers and syllables ------------------------------------------------------------

// Rewrites a decimal number text with "," between groups of three digits of
// the integer part; a leading minus and everything from the decimal point
// on are kept. Texts of 80 characters or more are left unchanged. Answers
// the new length.
std::int32_t Util_InsertThousandsSep(std::string& s);
// The Korean initial-sound rule applied in place to a syllable code (initial
// in bits 10-14, medial 5-9, final 0-4).
std::int32_t Util_KoreanInitialRule(std::uint16_t* code);

// --- Circular list ----------------------------------------------------------------------

struct CListNode {
    CListNode* next;
    CListNode* prev;
    void* data;
    std::intptr_t spare;
};

CListNode* CList_NewNode(void* data);
// Frees one node (its ring must not need it any more); answers its data.
void* CList_FreeNode(CListNode* node);
void* CList_Data(const CListNode* node);
void CList_SetData(CListNode* node, void* data);
// Exchanges the successors of p and q: joins two rings or splits one.
void CList_Splice(CListNode* p, CListNode* q);
void CList_Unlink(CListNode* node);
// Frees every node of the ring (not the data); answers null.
CListNode* CList_FreeAll(CListNode* node);
// fn on node, then each predecessor, until fn answers 0 or the walk is back.
int CList_ForEach(CListNode* node, const std::function<int(CListNode*, void*)>& fn, void* arg);
// fn on the successor of node, then onwards, node itself last.
int CList_ForEachBack(CListNode* node, const std::function<int(CListNode*, void*)>& fn, void* arg);
