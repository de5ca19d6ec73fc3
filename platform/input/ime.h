// The Korean input automaton of the UI library. The edit window hands it
// every key-down (L20_ImeProcessKey); it answers either a character with a
// composition kind, or a key code for the shortcut lookup
// (platform/input/key_codes.h). One key may give several results: the
// caller asks again while `more` is set.
//
// A syllable being composed stands in the text at the caret: it is
// inserted with kImeCompose, rewritten with kImeRecompose while jamo are
// added or taken back, and replaced by the finished syllable with
// kImeFinish. Korean characters are internal codes (Johab); a syllable
// still missing its initial or medial keeps the Johab fill code there.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/hstring.h"
#include "platform/ui/types.h"

// Composition kinds of a result.
enum ImeKind : int {
    kImeInsert = 0,     // insert the character and advance
    kImeReplace = 1,    // replace the character at the caret and advance
    kImeCompose = 2,    // insert a composing character; the caret stays on it
    kImeRecompose = 3,  // replace the composing character; the caret stays
    kImeFinish = 5,     // replace the composing character by the finished one and advance
    kImeKeyCode = 6,    // no character: code is a key code for the shortcut lookup
};

// Input modes. Korean modes compose syllables on their keyboard; the
// English mode types the characters of the keys.
inline constexpr int kImeModeKorean2 = 30;    // two-set (dubeolsik)
inline constexpr int kImeModeKorean3 = 31;    // three-set final (sebeolsik final)
inline constexpr int kImeModeKorean390 = 32;  // three-set 390
inline constexpr int kImeModeEnglish = 50;
// The system input method (IBus, Fcitx...) composes: the automaton types
// the keys' own characters, and a window the mode is applied to takes the
// system input method's compositions (L20_ImeSetModeForWnd).
inline constexpr int kImeModeSystem = 130;

// Feeds one key message (the virtual key and the key data of
// platform/ui/keys.h, with the modifiers of platform/input/key_state.h)
// to the automaton in the given mode. Writes the kind, the code (a
// character, a key code, or 0 for nothing) and whether another result of
// the same key follows; answers how far the caret advances (1 after kinds
// 0, 1 and 5, else 0).
//
// - A typed character composes in a Korean mode and is inserted as it is
//   otherwise; a key that is no jamo finishes the syllable first.
// - Backspace while composing takes the last jamo back (kImeRecompose);
//   when none is left the composing character must go: the answer is the
//   Del key code (0x153), which deletes the character at the caret.
// - Any other key finishes the syllable, then answers its key code. Shift,
//   Ctrl, Alt and the lock keys alone answer kImeKeyCode with code 0, which
//   the caller ignores.
// - A key release answers kImeInsert with code 0, except the release of a
//   Shift key pressed and released with nothing between, which is a stroke
//   of its own: 0x3AA for the left Shift, 0x3B6 for the right one.
int L20_ImeProcessKey(std::uint32_t vkey, std::int64_t keyData, int mode, int* kind, int* code,
                      int* more);

// The current input mode; kImeModeKorean2 at start.
int L20_ImeGetMode();
// Sets the current mode. A Korean mode also becomes the Korean side of the
// toggle pair (bytes 0/1 of the mode table). An unknown mode answers 0
// with pending error text 40001 and changes nothing.
int L20_ImeSetMode(int mode);
// Whether a mode is one L20_ImeSetMode accepts.
bool L20_ImeIsKnownMode(int mode);
// The mode used where composition may not take place: `fallback` when it
// is a known mode in which nothing composes, else the English mode. `script`
// names the script the caller asks for (2, Latin, is the only one).
int L20_ImeDefaultMode(int script, int fallback);

// The mode table: bytes 0/1 the pair toggled by the Korean/English key
// (English, then the chosen Korean keyboard), bytes 2/3 a second pair
// (English, three-set), bytes 4-9 the modes of the input-mode menu ids
// 12200-12205 (0 where there is none).
std::span<std::uint8_t, 10> L20_VarImeModeTable();
// The mode a file-name field of a dialog starts in: the English side of
// the Korean/English pair, as names of files are typed in Latin letters.
int L20_ImeFileNameMode();
// Switches within a pair of the table (0: bytes 0/1, 1: bytes 2/3): to the
// second mode when the current one is the first, else to the first.
// Answers the new mode.
int L20_ImeToggleMode(int pair);

// The character being composed, or 0 when nothing is.
int L20_ImeTakePending();
// Ends the composition and answers the finished character for what
// L20_ImeTakePending answered (0 for 0); the caller replaces the composing
// character with it.
int L20_ImeFinish(int pending);
// Ends the composition without output and drops results still waiting.
void L20_ImeCancel();

// Arms the automaton for a window that takes the focus: ends any
// composition, and remembers the routine to call when a composition starts
// (just before the kImeCompose result is handed out, so that the caller's
// caret is where the syllable goes). The window is not used beyond that.
using ImeStartCallback = void (*)();
void L20_ImeBegin(const void* window, ImeStartCallback onCompositionStart);

// The name of a mode as the status line and the chooser show it (UTF-8).
std::string L20_ImeModeName(int mode);
// Applies a mode to a window: with the system mode the window takes the
// system input method's compositions, otherwise plain keys for the
// automaton. `active` tells whether it is the active window.
void L20_ImeSetModeForWnd(HWND window, int mode, int active);
// Whether the system input method composes now (the current mode is
// kImeModeSystem).
int L20_ImeSystemActive();
// The country of the language the system input method types, as its
// telephone code (82 Korea, 81 Japan, 86 China, 886 Taiwan, 852 Hong Kong,
// 1 the United States and Canada); 0 when the system names no language or
// another country.
int L20_GetInputCountry();

// The choosers and the keyboard pad, modal dialogs owned by `owner`.
// L20_ImeChooseMode offers the modes, the current one chosen, with the
// caption of an input-method or a keyboard-layout choice; it answers the
// mode chosen, 0 when cancelled.
enum class ImeChoice { kInputMethod, kKeyboardLayout };
int L20_ImeChooseMode(HWND owner, int current, ImeChoice choice);
// The pad: a text typed into it (with any input method) and confirmed;
// 1 with the text, 0 when cancelled.
int L20_ImeKeyboardPad(HWND owner, HString* text);

// Dialog fields type in the current input mode: a Korean keyboard
// composes there too, and the Korean/English key and a tapped Shift switch
// the mode (the desktop's input method serves them in the system mode).
// `onChange` hears of a switch made in a field (old mode, new mode).
using FieldModeChanged = void (*)(int oldMode, int newMode);
void L20_ImeServeDialogFields(FieldModeChanged onChange);

// Whether the first stroke of a two-stroke shortcut is pending; kept here
// for the shortcut lookup and the edit window.
int L20_KeyPrefixPending();
void L20_SetKeyPrefixPending(int pending);

// Smart quotes, the input code's option that the configuration hands over
// ("EtcSmartQuot"; on at start): while on, the quote keys type the
// program's own opening quotes, kDoubleQuoteOpen for " and
// kSingleQuoteOpen for ', which typing turns into their closing partners
// where a quote is open; while off they type the ASCII quotes.
inline constexpr int kDoubleQuoteOpen = 129;  // 130 closes it
inline constexpr int kSingleQuoteOpen = 131;  // 132 closes it
void L20_ImeSetSmartQuotes(int on);
int L20_ImeSmartQuotes();

// Tells the input code that the editing position moved under it (op 0:
// the caret was put elsewhere; op 1: text was deleted): results of a key
// still waiting belong to the old place and are dropped, and a Shift key
// held since before is no longer a stroke of its own when released.
void L20_ImeEditPositionMoved(int op);
// The library's view of Shift, Ctrl and Alt after an action or the release
// of one of them: a Shift key pressed before is no stroke of its own.
void L20_ImeModifierKey(int released);
// The input method's record of the word being typed (the buffer the
// automatic Korean/English switch asks for): the letter keys typed since
// the word began, the mode they were typed in, the word they typed, and
// the word the same keys type on the other side of the Korean/English
// pair (the keys' own letters for a Korean mode; composed on the pair's
// Korean keyboard for the English mode). A key that is no letter ends the
// word: the record stays readable until the next letter begins another
// (as does a letter typed in another mode) or the caret is put elsewhere.
// Backspace while composing takes the last key back.
struct ImeWordRecord {
    std::string keys;
    int mode = 0;
    HString typed;
    HString other;
};
inline constexpr std::size_t kImeWordKeysMax = 255;
// 1 with the record of the last word typed; 0 when there is none.
int L20_ImeOp506(ImeWordRecord* record);
// Forgets the word recorded (its text was changed).
void L20_ImeForgetWord();
// The automatic Korean/English switch (menu check 15019, action 578): while
// on, a word typed on the wrong side of the pair is retyped on the other
// side as it ends, and the mode follows. Off at start.
int L20_GetToggle1677();
void L20_SetToggle1677(int on);

// Offers a key result to a special input mode (70-74): 1 when the mode took
// it. The automaton has no special modes (L20_ImeSetMode refuses them), so
// no result belongs to one.
int L20_ImeShowStatus(int mode, int kind, int code, int advance, int vkey, void* data);
