// The binding of the speller and quick-correct add-on (libjwspell.so in
// the program's add-on folder). It is loaded on first use through two
// handles (the quick-correct group and the speller group), each export is
// looked up once and kept, and every wrapper answers a fixed value when
// the add-on or the export is missing, so that the features depending on
// it simply do nothing. Texts cross as UTF-16, unit for unit with the
// paragraph (see platform/addons/speller_abi.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/addons/speller_abi.h"
#include "platform/hstring.h"

struct Paragraph;

// ---- Quick-correct group ----------------------------------------------------

int Spell_LoadAutoTextLib();
int Spell_AutoTextUI(void* window);
// Whether the add-on has a window for its quick-correct list.
bool Spell_HasAutoTextUI();
// Text from the start of the word before the caret, `length` units up to
// the caret. Non-zero: replace `*outLength` units from start + `*offset`
// by `*out`.
int Spell_IsOkAutoText(const HChar* text, int length, HString* out, int* offset, int* outLength);
int Spell_IsOkChangeText(const HChar* text, int length, int* count, const HChar* imeBuffer,
                         int imeCount, int* outLength, int imeState, int flag);
int Spell_PrepareAutoText();
int Spell_GetAutoTextFlag(int flag);
void Spell_SetAutoTextFlag(int flag, int state);
int Spell_SetKELang(int* mode, int* alternative);
void Spell_UnloadAutoText();

// ---- Speller group -----------------------------------------------------------

int Spell_LoadLib();
int Spell_Link();
bool Spell_IsLinked();
// The speller's modeless dialog for the active document window; null when
// the add-on has none.
void* Spell_CreateDialog();
int Spell_DeleteUserEntryInHanja(int entry);
int Spell_TwoToThree(int a, int b, int c);
int Spell_ThreeToTwo(int a, int b, int c);
int Spell_GetMatchCount();
int Spell_GetMatchInfo();
int Spell_GetMatchStr();
int Spell_PtrSearch(int a, int b, int c);
int Spell_SearchDicWithPosFour(int a, int b, int c, int d);
int Spell_InitBaseStr();
int Spell_CloseBaseStr();
int Spell_HanBaseStr(int a, int b);
int Spell_Init();
// Checks units [from, to) of a paragraph; the add-on marks misspelt words
// through callback slot 19. -1 when it cannot.
int Spell_CheckRange(Paragraph* para, std::int32_t from, std::int32_t to);
// Up to ten suggestions for the word [wordStart, wordStart + wordLength),
// with the paragraph from `from` as context; -1 when the speller cannot.
int Spell_GetSuggest(Paragraph* para, std::int32_t from, std::int32_t wordStart,
                     std::int32_t wordLength, HString suggestions[kSpellSuggestSlots], int flag,
                     int* count);
void Spell_Close();
int Spell_AddWord(const HString& word, void* focus);
int Spell_SkipAll(int n);
int Spell_StartCheck();

// The program's windows for the add-on's dialog (spell_dialog_host.cpp),
// and the message an edit window's focus sends that dialog.
const SpellHostUi& Spell_HostUi();
inline constexpr unsigned kMsgSpellerNotice = 2364;

// Keeps the program's callback table (and links at once with `link`).
int Spell_SetCallbacks(const SpellCallbackTable& table, int link);
// The program's own table (spell_callbacks.cpp).
SpellCallbackTable App_SpellCallbacks();

// The checking copy of units [from, to): control codes become as many
// blanks as they take units, every other unit its Unicode character (one
// unit; U+FFFD for one that needs two), so offsets stay equal.
std::u16string Spell_CheckingCopy(const Paragraph* para, std::int32_t from, std::int32_t to);
// A text from the add-on in the program's code.
HString Spell_FromAddOn(const char16_t* text);
std::u16string Spell_ToAddOn(HStringView text);

// Waits until our add-on's dictionaries are loaded (they load beside the
// program at the first check, which marks nothing until then); 0 without
// the add-on. For tests and measurements.
int Spell_WaitReady();

// Tests load a variant of the add-on by its file name in the add-on
// folder, and forget everything loaded.
void Spell_UseLibraryForTests(const std::string& fileName);
