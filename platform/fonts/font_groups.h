// The seven font groups and the fixed table from internal code to group.
//
// A character shape keeps one face (and width ratio, letter spacing) per
// group; the group of a character chooses which of them applies.
#pragma once

#include <array>
#include <string_view>

#include "platform/hstring.h"

enum class FontGroup : int {
    Kor = 0,
    Eng = 1,
    Hanja = 2,
    Japan = 3,
    Etc = 4,
    Special = 5,
    User = 6
};

inline constexpr int kFontGroupCount = 7;

// The groups as the indexes that character shapes and tables use.
namespace font_group {
inline constexpr int kKor = static_cast<int>(FontGroup::Kor);
inline constexpr int kEng = static_cast<int>(FontGroup::Eng);
inline constexpr int kHanja = static_cast<int>(FontGroup::Hanja);
inline constexpr int kJapan = static_cast<int>(FontGroup::Japan);
inline constexpr int kEtc = static_cast<int>(FontGroup::Etc);
inline constexpr int kSpecial = static_cast<int>(FontGroup::Special);
inline constexpr int kUser = static_cast<int>(FontGroup::User);
}  // namespace font_group

// The markup names of the groups, in group order.
inline constexpr std::array<std::string_view, kFontGroupCount> kFontGroupNames = {
    "KOR", "ENG", "HANJA", "JAPAN", "ETC", "SPECIAL", "USER"};

inline bool Font_IsValidGroup(int group) {
    return group >= 0 && group < kFontGroupCount;
}

// The group (0..6) of an internal code:
//   KOR      Korean syllables and jamo (Johab codes from 0x8000) and KS row 4
//   ENG      ASCII, Latin-1, Latin Extended-A/B and Latin Extended Additional
//   HANJA    0x4000-0x7FFF
//   JAPAN    hiragana and katakana (0x1F00-0x1FBF)
//   ETC      the foreign letters of KS rows 5 and 12 (Roman numerals, Greek,
//            Cyrillic) and every code of no other group
//   SPECIAL  the KS symbol rows 1-3 and 6-9, the line-drawing set and the
//            extra box-drawing set
//   USER     no code; the group exists for stored shapes
// The characters of the code's extension (platform/charcode) take the group
// of their script: Latin, punctuation and currency ENG, other alphabets and
// pictographs ETC, kana JAPAN, ideographs HANJA, signs SPECIAL.
int L20_GetFontGroup(HChar code);

// True for a code that takes a full em in a CJK face: Korean, Hanja, kana,
// the KS rows and the box-drawing sets. The synthetic metrics and the
// measuring of characters that no installed face has use it.
bool Font_IsFullWidth(HChar code);
