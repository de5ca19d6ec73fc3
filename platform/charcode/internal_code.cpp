#include "platform/charcode/internal_code.h"

#include <algorithm>
#include <array>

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

std::optional<char32_t> Code_TryToUnicode(HChar code) {
    if (auto f = SplitSyllable(code))
        return kFirstSyllable + (f->initial * kMedials + f->medial) * kFinals + f->final;
    return Lookup(kInternalToUnicode, code);
}

std::optional<HChar> Code_TryFromUnicode(char32_t unicode) {
    if (unicode >= kFirstSyllable && unicode <= kLastSyllable) return JoinSyllable(unicode);
    return Lookup(kUnicodeToInternal, unicode);
}

char32_t Code_ToUnicode(HChar code) {
    return Code_TryToUnicode(code).value_or(kUnicodeReplacement);
}

HChar Code_FromUnicode(char32_t unicode) {
    return Code_TryFromUnicode(unicode).value_or(kInternalReplacement);
}

std::span<const CodePair> Code_InternalToUnicodeTable() {
    return kInternalToUnicode;
}

std::span<const CodePair> Code_UnicodeToInternalTable() {
    return kUnicodeToInternal;
}
