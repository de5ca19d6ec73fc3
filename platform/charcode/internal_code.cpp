#include "platform/charcode/internal_code.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

#include "platform/charcode/internal_code_table.inc"

// Johab's 5-bit vowel fields in the order of Unicode's syllable block, and
// the reverse; the initial and final fields are contiguous runs.
constexpr std::array<std::uint16_t, 21> kMedialField = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                                        18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
constexpr int kNoJamo = -1;
constexpr std::array<int, 32> kMedialIndex = [] {
    std::array<int, 32> index{};
    index.fill(kNoJamo);
    for (int i = 0; i < static_cast<int>(kMedialField.size()); ++i) index[kMedialField[i]] = i;
    return index;
}();
constexpr char32_t kFirstSyllable = 0xAC00;
constexpr char32_t kLastSyllable = 0xD7A3;
constexpr int kMedials = 21;
constexpr int kFinals = 28;

struct JohabFields {
    int initial;  // 0-18
    int medial;   // 0-20
    int final;    // 0-27, 0 = none
};

std::optional<JohabFields> SplitSyllable(HChar code) {
    if (code < 0x8000) return std::nullopt;
    const int initial = (code >> 10) & 31;
    const int medial = kMedialIndex[(code >> 5) & 31];
    const int final = code & 31;
    if (initial < 2 || initial > 20 || medial == kNoJamo) return std::nullopt;
    if (final < 1 || final == 18 || final > 29) return std::nullopt;
    return JohabFields{initial - 2, medial, final <= 17 ? final - 1 : final - 2};
}

HChar JoinSyllable(char32_t unicode) {
    const int index = static_cast<int>(unicode - kFirstSyllable);
    const int initial = index / (kMedials * kFinals);
    const int medial = index / kFinals % kMedials;
    const int final = index % kFinals;
    const int finalField = final <= 16 ? final + 1 : final + 2;
    return static_cast<HChar>(0x8000 | (initial + 2) << 10 | kMedialField[medial] << 5 |
                              finalField);
}

// The extension's windows, where code first + k shows Unicode unicode + k.
struct Window {
    HChar first;
    char32_t unicode;
    std::uint16_t count;
};
constexpr Window kWindows[] = {
    {0x0320, 0x0320, 0x19E0},   // combining marks, Greek, Cyrillic .. U+1CFF
    {0x2000, 0x2000, 0x0E80},   // punctuation .. supplemental punctuation
    {0x3880, 0x0220, 0x0100},   // Latin Extended-B's end, IPA, modifier letters
    {0x3980, 0x3000, 0x0400},   // CJK punctuation, kana, Bopomofo, enclosed
    {0x3D80, 0xFF00, 0x00F0},   // half-width and full-width forms
    {0x3E80, 0xFE00, 0x0070},   // variation selectors, vertical and small forms
    {0x3EF0, 0xFB00, 0x0010},   // Latin ligatures
    {0x3F00, 0x1F100, 0x0100},  // enclosed alphanumeric supplement
    {0x7800, 0x1F300, 0x0800},  // pictographs, emoticons, symbols
};
constexpr HChar kExtraHanjaFirst = 0x5318;
constexpr std::size_t kExtraHanjaCount = std::size(kExtraHanjaUnicode);
static_assert(kExtraHanjaFirst + kExtraHanjaCount <= 0x7800);

// Every window lies between these: Latin text and Korean syllables, most
// of what is laid out, need no search.
constexpr HChar kWindowsFirst = 0x0320;
constexpr HChar kWindowsEnd = 0x8000;
constexpr bool windowsInside() {
    for (const Window& w : kWindows)
        if (w.first < kWindowsFirst || w.first + w.count > kWindowsEnd) return false;
    return kExtraHanjaFirst >= kWindowsFirst && kExtraHanjaFirst + kExtraHanjaCount <= kWindowsEnd;
}
static_assert(windowsInside());

std::optional<char32_t> windowUnicode(HChar code) {
    if (code < kWindowsFirst || code >= kWindowsEnd) return std::nullopt;
    for (const Window& w : kWindows)
        if (code >= w.first && code - w.first < w.count)
            return w.unicode + static_cast<char32_t>(code - w.first);
    const std::size_t hanja = static_cast<std::size_t>(code) - kExtraHanjaFirst;
    if (code >= kExtraHanjaFirst && hanja < kExtraHanjaCount) return kExtraHanjaUnicode[hanja];
    return std::nullopt;
}

std::optional<HChar> windowCode(char32_t unicode) {
    for (const Window& w : kWindows)
        if (unicode >= w.unicode && unicode - w.unicode < w.count)
            return static_cast<HChar>(w.first + (unicode - w.unicode));
    if (unicode <= 0xFFFF) {
        const auto* end = std::end(kExtraHanjaUnicode);
        const auto* it = std::lower_bound(std::begin(kExtraHanjaUnicode), end, unicode);
        if (it != end && *it == unicode)
            return static_cast<HChar>(kExtraHanjaFirst + (it - std::begin(kExtraHanjaUnicode)));
    }
    return std::nullopt;
}

// Binary search of a generated table on its first column.
std::optional<std::uint16_t> Lookup(std::span<const CodePair> table, char32_t key) {
    if (key > 0xFFFF) return std::nullopt;
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const CodePair& p, char32_t k) { return p.from < k; });
    if (it == table.end() || it->from != key) return std::nullopt;
    return it->to;
}

}  // namespace

bool Code_IsSyllable(HChar code) {
    return SplitSyllable(code).has_value();
}

bool Code_IsExtension(HChar code) {
    return windowUnicode(code).has_value();
}

std::optional<char32_t> Code_TryToUnicode(HChar code) {
    if (auto f = SplitSyllable(code))
        return kFirstSyllable + (f->initial * kMedials + f->medial) * kFinals + f->final;
    if (auto u = Lookup(kInternalToUnicode, code)) return u;
    return windowUnicode(code);
}

// ASCII is its own code: the table's first 128 pairs say so.
constexpr bool asciiIsItself() {
    for (std::uint16_t c = 0; c < 0x80; ++c)
        if (kUnicodeToInternal[c].from != c || kUnicodeToInternal[c].to != c) return false;
    return true;
}
static_assert(asciiIsItself());

std::optional<HChar> Code_TryFromUnicode(char32_t unicode) {
    // Blanks, line ends and Latin letters come between every few syllables
    // of a text: no search of the table for them.
    if (unicode < 0x80) return static_cast<HChar>(unicode);
    if (unicode >= kFirstSyllable && unicode <= kLastSyllable) return JoinSyllable(unicode);
    // Surrogates and noncharacters are no characters to keep.
    if ((unicode >= 0xD800 && unicode <= 0xDFFF) || unicode > 0x10FFFF) return std::nullopt;
    if (auto code = Lookup(kUnicodeToInternal, unicode)) return code;
    return windowCode(unicode);
}

char32_t Code_ToUnicode(HChar code) {
    return Code_TryToUnicode(code).value_or(kUnicodeReplacement);
}

HChar Code_FromUnicode(char32_t unicode) {
    return Code_TryFromUnicode(unicode).value_or(kInternalReplacement);
}

int Code_ToUtf16(HChar code, char16_t out[2]) {
    const char32_t u = Code_ToUnicode(code);
    if (u <= 0xFFFF) {
        out[0] = static_cast<char16_t>(u);
        return 1;
    }
    out[0] = static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
    return 2;
}

int Code_ToUtf8(HChar code, std::uint8_t out[4]) {
    const char32_t u = Code_ToUnicode(code);
    if (u < 0x80) {
        out[0] = static_cast<std::uint8_t>(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = static_cast<std::uint8_t>(0xC0 | u >> 6);
        out[1] = static_cast<std::uint8_t>(0x80 | (u & 0x3F));
        return 2;
    }
    if (u < 0x10000) {
        out[0] = static_cast<std::uint8_t>(0xE0 | u >> 12);
        out[1] = static_cast<std::uint8_t>(0x80 | (u >> 6 & 0x3F));
        out[2] = static_cast<std::uint8_t>(0x80 | (u & 0x3F));
        return 3;
    }
    out[0] = static_cast<std::uint8_t>(0xF0 | u >> 18);
    out[1] = static_cast<std::uint8_t>(0x80 | (u >> 12 & 0x3F));
    out[2] = static_cast<std::uint8_t>(0x80 | (u >> 6 & 0x3F));
    out[3] = static_cast<std::uint8_t>(0x80 | (u & 0x3F));
    return 4;
}

std::span<const CodePair> Code_InternalToUnicodeTable() {
    return kInternalToUnicode;
}

std::span<const CodePair> Code_UnicodeToInternalTable() {
    return kUnicodeToInternal;
}
