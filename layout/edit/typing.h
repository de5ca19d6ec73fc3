// Typing and Korean composition: each key-down of the edit window goes
// through the input automaton (platform/input/ime.h), which answers a
// character with a composition kind or a key code. Characters are written
// at the caret (inserted, or over the character there in overwrite mode);
// a syllable still being composed stands in the text at the caret and is
// rewritten in place. Key codes go to the shortcut keys. Before any
// command the composition is completed (flushed) or dropped (cancelled).
#pragma once

#include <cstdint>

#include "model/paragraph.h"

// The key loop: 1 when the key was used, 0 to let the window's default
// processing have it.
int Edit_TranslateKey(std::uint32_t vkey, std::int64_t keyData);
// Writes one character of a composition kind (ImeKind) at the caret and
// moves the caret by `advance` for the kinds that advance. 0 when refused.
int Edit_InsertChar(int code, int kind, int advance);
// 1 when typing may go on; deletes a selected block first.
int Edit_PrepareTyping();
// Deletes the block typing replaces, keeping it for undelete. 1 when done
// or nothing to do, 0 when refused.
int Block_DeleteForTyping();
// 1 when composition may take place now: the window has the focus, no
// first stroke of a two-stroke shortcut waits, no undelete candidate,
// normal editing, no cell block, no selected object, no mouse mode.
int Ime_IsKoreanMode();
// Completes (flush) or drops (cancel) the syllable being composed, then
// arms the automaton again.
void Ime_FlushComposition(int endTracking);
void Ime_CancelComposition(int endMouse);
// The automaton's composition-start callback, and where it recorded.
void Ime_RecordCompStart();
void Ime_GetCompStart(Paragraph** para, std::int32_t* index);
// The one-shot answer for the input library: whether the last key left a
// two-stroke prefix waiting. Cleared by reading.
int Ime_TakeFlag();
// Deletes the paragraph end at the caret, joining the next paragraph; 0 on
// the last paragraph of the text.
int Edit_JoinNextPara();
// 2 for a wide character (glyph width 200 or more in the reference
// table), else 1.
int Edit_CellWidthClassOf(int code);
// Redraws the text from the caret to caret + kind at once.
void Edit_RedrawCaretLine(int kind);
