#include "tools/korean_english_switch.h"

#include "platform/input/ime.h"
#include "platform/ui/window.h"
#include "tools/spell_binding.h"

namespace {

// The add-on judges words both ways only when its language state says so.
constexpr int kBothLanguages = 31;

// A letter, a digit or any character beyond the marks: the recorded keys
// are not the whole word when one stands before them.
bool continuesWord(HChar u) {
    const bool asciiAlnum =
        (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    return asciiAlnum || u >= 0x100;
}

// The other side of the pair: English for a word typed on a Korean
// keyboard, the pair's Korean keyboard for a word typed in English.
int otherSide(int mode) {
    if (mode != kImeModeEnglish) return L20_ImeFileNameMode();
    const int korean = L20_VarImeModeTable()[1];
    return korean != kImeModeEnglish && L20_ImeIsKnownMode(korean) ? korean : kImeModeKorean2;
}

}  // namespace

int Tools_KoreanEnglishChange(HStringView before, AutoChange* change) {
    if (!change || !L20_GetToggle1677() || !Spell_GetAutoTextFlag(2)) return 0;
    ImeWordRecord word;
    if (!L20_ImeOp506(&word)) return 0;
    // The record must be the word that ends at the caret, from its start:
    // a word the caret was moved into, or one changed since, stays.
    const std::size_t n = word.typed.size();
    if (n == 0 || n > before.size() || before.substr(before.size() - n) != word.typed) return 0;
    if (before.size() > n && continuesWord(before[before.size() - n - 1])) return 0;
    int language = 0, alternative = 0;
    const int both = Spell_SetKELang(&language, &alternative) && language == kBothLanguages;
    int count = 0, length = 0;
    const auto typedUnits = static_cast<int>(n);
    const auto otherUnits = static_cast<int>(word.other.size());
    if (!Spell_IsOkChangeText(word.typed.data(), typedUnits, &count, word.other.data(), otherUnits,
                              &length, word.mode, both ? 1 : 0))
        return 0;
    // The add-on's counts are checked before they are used.
    if (count < 1 || count > typedUnits || length < 1 || length > otherUnits) return 0;
    change->replaced = count;
    change->replacement = word.other.substr(word.other.size() - static_cast<std::size_t>(length));
    change->inputMode = otherSide(word.mode);
    // Asked once: a word taken back by Undo is not changed again.
    L20_ImeForgetWord();
    if (Spell_GetAutoTextFlag(1)) MessageBeep(0);
    return 1;
}
