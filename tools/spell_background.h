// The background spell check: while the user pauses, the paragraphs near
// the caret go to the speller add-on in small passes, which marks misspelt
// words in the character shape (bit 0x40000000 of the attributes). The
// mark is shown wavy and never leaves the program: every writer, the
// scrap and the clipboard drop it. A right click on a marked word offers
// the add-on's suggestions, adding the word to the user's dictionary and
// the full check from there (actions 546-557).
#pragma once

#include <cstdint>

#include "platform/hstring.h"

struct Document;
struct Paragraph;

inline constexpr std::int32_t kSpellMarkBit = 0x40000000;
// Paragraph check bits: 2 checked; 1 set with it and when asked again.
inline constexpr std::uint32_t kParaChecked = 2;
inline constexpr std::uint32_t kParaRecheck = 1;
// The limits of one idle pass.
inline constexpr std::int32_t kSpellVisitLimit = 30;
inline constexpr std::int32_t kSpellCheckLimit = 30;
inline constexpr std::int32_t kSpellBackScan = 15;

// Checks units [from, to) of a paragraph, run by run; flags it checked.
void Spell_BgCheckParagraph(Paragraph* para, std::int32_t from, std::int32_t to);
// Sets (mark 1) or clears (0) the misspelling mark over [start, end) of a
// paragraph of `doc`, changing only the stretches that differ; the
// document's modified state stays.
void Spell_BgSetMarkRange(Document& doc, Paragraph* para, std::int32_t start, std::int32_t end,
                          int mark);
bool Spell_BgIsMarked(const Paragraph* para, std::int32_t index);
// Request 0: every paragraph of the document is checked again; 1: this one.
void Spell_BgParaState(Document& doc, Paragraph* para, int request);
void Spell_BgResetAll(Document& doc);
// The check switched off: the document's marks are taken away (its
// paragraphs are looked at again once it is switched back on).
void Spell_BgClearAll(Document& doc);
// One idle pass over the text `doc` is editing; 1 when it ran to its end
// (or the speller cannot link).
int Spell_BgIdleCheck(const Document& doc, int focusOnly);

// The word of the spelling pop-up and its suggestions.
void Spell_BgSetCurrentWord(Paragraph* para, void* box, void* cell, std::int32_t start,
                            std::int32_t end, const HString& text);
void Spell_BgSetSuggestion(const HString& text, int n);
int Spell_BgIsWordPlain();
// Prepares the pop-up for a marked word at a position: keeps the word,
// asks the add-on for suggestions and answers how many there are; -1 when
// no marked word lies there.
int Spell_BgPreparePopup(const Document& doc, Paragraph* para, std::int32_t index);
HString Spell_BgSuggestion(int n);

// Installs actions 546-557 and the mark's handling in the model.
void Tools_InstallSpellActions();
