// The dictionary module of the UI library: the word dictionary (Korean
// words with their Hanja and meanings from libhangul's table, English
// words with their senses from the MyThes thesaurus), the character
// dictionary (each Hanja with its readings and its meaning from Unihan)
// and the thesaurus. Its entries are found by name, as a library's are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/hstring.h"
#include "platform/ui/types.h"

struct DicModule;

// The module; null when none of its data files can be read.
const DicModule* L20_GetDicModule();
// An entry by its name, null for a name it lacks: "SearchDic",
// "UIJajunDic", "LinkInitBaseStr", "LinkCloseBaseStr", "LinkHanBaseStr",
// "CreateHanThesaurusDlg", "GetHanThesaurusInsertBuf".
void* L20_DicEntry(const DicModule* module, std::string_view name);

// The entries' signatures. Texts are the program's 16-bit units, zero
// ended; a search string is bytes, a unit above 0xFF as its high byte then
// its low byte.
using DicSearchFn = int (*)(const char* text, int mode);
using DicJajunFn = int (*)(HWND owner, HChar* text, int count, int flags);
using DicLinkFn = int (*)(int (*)());
using DicLink2Fn = int (*)(int (*)(int, int));
using DicThesaurusFn = int (*)(HWND owner, int, int, HChar* text);
using DicInsertBufFn = int (*)(HChar* text);

// The entries' room for a text: 80 units and the ending zero.
inline constexpr int kDicTextUnits = 81;

// The lines the module would show, for tests: the senses of a word and
// the entries of a character.
std::vector<std::string> L20_DicWordEntries(HStringView word);
std::string L20_DicCharEntry(HChar hanja);
std::vector<std::string> L20_DicSynonyms(HStringView word);
