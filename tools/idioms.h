// Idioms: phrases registered under a key of one or two characters and
// expanded in the text by the idiom key (action 112). The table holds 80,
// most recently used first, in "JWD.IDO" of the program's folder; a
// phrase longer than 100 characters, or formatted, is kept as a small
// document of its own (a long idiom) in the folder "IDIOMS".
#pragma once

#include <cstdint>
#include <string>

#include "platform/hstring.h"

struct Document;

struct Paragraph;

inline constexpr int kIdiomCount = 80;
inline constexpr int kIdiomDefaults = 40;
inline constexpr int kIdiomKeyUnits = 3;
inline constexpr int kIdiomPhraseUnits = 101;
inline constexpr std::int32_t kIdiomLong = 2;

struct IdiomEntry {
    HChar key[kIdiomKeyUnits] = {};        // 1 or 2 characters; empty: an empty entry
    HChar phrase[kIdiomPhraseUnits] = {};  // up to 100 characters
    std::int32_t slot = 0;                 // cleared when added through the dialog
    std::int32_t flags = 0;                // kIdiomLong: a document of its own
};
static_assert(sizeof(IdiomEntry) == 216);

// Loads the table once: "JWD.IDO", else the 40 defaults of the glossary
// "JWD.GLS", else empty. 1, or 0 when it cannot be had.
int Idiom_Load();
// The table (kIdiomCount entries), loaded first; null when it cannot be.
IdiomEntry* Idiom_GetTable();
// Writes the table to "JWD.IDO" when loaded.
void Idiom_Save();
void Idiom_SetModified();
bool Idiom_Modified();
// Registers the block of `doc` (the current document; null when none is
// open) as an idiom; 1, or 0 when nothing was added.
int Idiom_AddSelection(const Document* doc);
// Expands idiom n (0-39) at the caret of `doc` (the current document), or
// for -1 or n >= 40 the idiom whose key stands before the caret. 1 when
// one was expanded.
int Idiom_Expand(Document& doc, int n);
// The entry whose key ends at the caret (or one character before it):
// its index, the key's length and where the key starts. False for none.
bool Idiom_FindKeyBeforeCaret(const Paragraph* para, std::int32_t caret, int* entry, int* keyLength,
                              std::int32_t* keyStart);
// Entry `index` becomes the first; those before it move down one.
void Idiom_MoveToFront(int index);
// Reads an idiom file into the table (`count` entries): 0 when it cannot
// be read, else 1 with the entries filled in `*read`.
int Idiom_ReadFile(IdiomEntry* table, int count, const std::string& path, int* read);
int Idiom_WriteFile(const IdiomEntry* table, int count, const std::string& path);
// The folder of the long idioms, or the document of an entry.
std::string Idiom_MakeFilePath(const IdiomEntry* entry);
// Empties an entry (deleting a long idiom's document).
void Idiom_ClearEntry(IdiomEntry& entry);
// The shutdown step is Idiom_SaveAndFree (writing_tools.h).

// Tests: the table forgotten without saving.
void Idiom_Forget();

void Tools_InstallIdiomActions();
