// The three global attribute pools. A record is stored once and shared by
// every document through its index; entry 0 of each pool is the default.
// Paragraph shapes are reference counted and their slots reused; character
// shapes and tab sets are only ever added.
#pragma once

#include <cstdint>

#include "model/shapes.h"

struct Paragraph;

extern CharShape g_defCharShape;
extern ParaShape g_defParaShape;
extern TabSet g_defTabSet;

enum class PoolKind { kCharShape = 0, kParaShape = 1, kTabSet = 2 };

// Start-up: default faces, default tab set, the pools with one page each.
// Without the pools the program cannot run (fatal exit).
void Pool_Init();
// Shutdown: frees the pools.
void Pool_Shutdown();

// The index of an equal record, its count raised, or of a new entry holding
// a copy; -1 when the pool cannot grow (pending error). A paragraph shape is
// first clamped in place: negative space after becomes 0, the column count
// is kept within 1..8.
std::int32_t Pool_Intern(const CharShape& record);
std::int32_t Pool_Intern(ParaShape& record);
std::int32_t Pool_Intern(const TabSet& record);

// The record of entry i. Records are shared: copy before changing. An index
// outside the pool answers the default (a caller fault, traced).
const CharShape* CharShape_Get(std::int32_t i);
const ParaShape* ParaShape_Get(std::int32_t i);
const TabSet* TabSet_Get(std::int32_t i);

const ParaShape* Para_GetParaShape(const Paragraph* para);
// The shape of the text unit at index.
const CharShape* Para_GetCharShape(const Paragraph* para, std::int32_t index);

void ParaShape_AddRef(std::int32_t i);
// Never below 0; a paragraph shape whose count reaches 0 frees its slot.
void ParaShape_Release(std::int32_t i);

// Gives the paragraph the interned record; on failure the paragraph keeps
// its old shape and reference and 0 is answered.
int Para_SetParaShape(Paragraph* para, ParaShape& record);
// Moves the paragraph's reference to entry i.
void Para_ShareParaShape(Paragraph* para, std::int32_t i);

// Pool state, for diagnostics and tests.
std::int32_t Pool_RefCount(PoolKind kind, std::int32_t i);
std::int32_t Pool_Capacity(PoolKind kind);

// Character shapes are stored as 16-bit indexes in paragraphs, which bounds
// their pool.
inline constexpr std::int32_t kMaxCharShapes = 0x10000;
