#include "platform/input/kana_korean.h"

#include <array>
#include <optional>

#include "platform/charcode/internal_code.h"

namespace {

// Initial consonants and vowels by their index in the Hangul syllables.
enum L : std::uint8_t { G = 0, N = 2, D = 3, R = 5, M = 6, B = 7, S = 9, SS = 10, O = 11, J = 12, P = 17, H = 18 };
enum V : std::uint8_t { A = 0, YA = 2, E = 5, OO = 8, WA = 9, YO = 12, U = 13, YU = 17, EU = 18, I = 20 };
constexpr int kFinalN = 4, kFinalS = 19, kFinalNg = 21;

struct Sound {
    std::uint8_t initial, vowel;
};
// Hiragana U+3041 to U+3096 (katakana U+30A1 to U+30F6 read the same);
// {0xFF, k}: small tsu (k 0) and n (k 1), which close the syllable
// before them.
constexpr Sound kSounds[] = {
    {O, A},   {O, A},   {O, I},   {O, I},   {O, U},   {O, U},   {O, E},   {O, E},   {O, OO},  {O, OO},
    {G, A},   {G, A},   {G, I},   {G, I},   {G, U},   {G, U},   {G, E},   {G, E},   {G, OO},  {G, OO},
    {S, A},   {J, A},   {S, I},   {J, I},   {S, EU},  {J, EU},  {S, E},   {J, E},   {S, OO},  {J, OO},
    {D, A},   {D, A},   {J, I},   {J, I},   {0xFF, 0}, {SS, EU}, {J, EU},  {D, E},   {D, E},   {D, OO},
    {D, OO},  {N, A},   {N, I},   {N, U},   {N, E},   {N, OO},  {H, A},   {B, A},   {P, A},   {H, I},
    {B, I},   {P, I},   {H, U},   {B, U},   {P, U},   {H, E},   {B, E},   {P, E},   {H, OO},  {B, OO},
    {P, OO},  {M, A},   {M, I},   {M, U},   {M, E},   {M, OO},  {O, YA},  {O, YA},  {O, YU},  {O, YU},
    {O, YO},  {O, YO},  {R, A},   {R, I},   {R, U},   {R, E},   {R, OO},  {O, WA},  {O, WA},  {O, I},
    {O, E},   {O, OO},  {0xFF, 1}, {B, U},  {G, A},   {G, E}};
static_assert(std::size(kSounds) == 0x3096 - 0x3041 + 1);

constexpr char32_t kSmallYa = 0x3083, kSmallYu = 0x3085, kSmallYo = 0x3087;

// The kana as a hiragana code point, or none.
std::optional<char32_t> hiragana(HChar c) {
    const auto u = Code_TryToUnicode(c);
    if (!u) return std::nullopt;
    if (*u >= 0x3041 && *u <= 0x3096) return *u;
    if (*u >= 0x30A1 && *u <= 0x30F6) return *u - 0x60;
    return std::nullopt;
}

const Sound& soundOf(char32_t h) {
    return kSounds[h - 0x3041];
}

bool closes(char32_t h, int which) {
    const Sound& s = soundOf(h);
    return s.initial == 0xFF && s.vowel == which;
}

HChar syllable(int initial, int vowel, int final) {
    const char32_t u = 0xAC00 + static_cast<char32_t>((initial * 21 + vowel) * 28 + final);
    return Code_TryFromUnicode(u).value_or(HChar{0});
}

}  // namespace

HChar L20_KanaToKorean(HStringView text, int* taken) {
    if (taken) *taken = 0;
    if (text.empty()) return 0;
    const auto first = hiragana(text[0]);
    if (!first) return 0;
    const auto at = [&text](std::size_t i) {
        return i < text.size() ? hiragana(text[i]) : std::nullopt;
    };
    const Sound& s = soundOf(*first);
    int used = 1;
    if (s.initial == 0xFF) {
        // Alone, a small tsu is read as tsu and n as 응.
        if (taken) *taken = 1;
        return s.vowel == 0 ? syllable(SS, EU, 0) : syllable(O, EU, kFinalNg);
    }
    int vowel = s.vowel;
    // A kana of the i row with a small ya, yu or yo: one syllable.
    if (const auto next = at(1); next && s.vowel == I && s.initial != O &&
                                 (*next == kSmallYa || *next == kSmallYu || *next == kSmallYo)) {
        // ㅈ already holds the y: じゃ and ちゃ are 자, しゃ is 샤.
        const bool palatal = s.initial == J;
        if (*next == kSmallYa) vowel = palatal ? A : YA;
        if (*next == kSmallYu) vowel = palatal ? U : YU;
        if (*next == kSmallYo) vowel = palatal ? OO : YO;
        used = 2;
    }
    int final = 0;
    if (const auto next = at(static_cast<std::size_t>(used))) {
        if (closes(*next, 0)) final = kFinalS;
        if (closes(*next, 1)) final = kFinalN;
        if (final != 0) ++used;
    }
    const HChar out = syllable(s.initial, vowel, final);
    if (out != 0 && taken) *taken = used;
    return out;
}
