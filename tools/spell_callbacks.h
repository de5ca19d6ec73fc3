// The caret services behind the speller add-on's callback table.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

struct Document;

// Replaces the block (one paragraph only) or the empty range at the caret of `doc`
// by a text, clearing the misspelling mark there and marking the paragraph
// for a new check; 0 when nothing was replaced.
int App_ReplaceWord(Document& doc, const HString& text);

// Walks the caret paragraph from a scan position past control codes: 1 at
// a character, 3 at a character after controls, 2 at the next paragraph's
// start, 0 at the end of the current text. The last control passed goes
// to *code.
int App_StepOverControls(Document& doc, std::int32_t scan, int enter, int force, HChar* code);

// Slot 18: dictionary and thesaurus requests with a UTF-16 text buffer
// (dictionary.cpp).
int App_DictionaryRequestUtf16(char16_t* text, int count, int mode);
