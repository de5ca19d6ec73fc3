#include "platform/input/jamo_code.h"

#include <hangul.h>

#include <optional>

#include "platform/charcode/internal_code.h"

namespace {

constexpr char32_t kInitialFirst = 0x1100;  // ㄱ
constexpr char32_t kInitialLast = 0x1112;   // ㅎ
constexpr char32_t kInitialFiller = 0x115F;
constexpr char32_t kMedialFiller = 0x1160;
constexpr char32_t kMedialFirst = 0x1161;  // ㅏ
constexpr char32_t kMedialLast = 0x1175;   // ㅣ
constexpr char32_t kFinalFirst = 0x11A8;   // ㄱ
constexpr char32_t kFinalLast = 0x11C2;    // ㅎ
constexpr char32_t kFirstSyllable = 0xAC00;
constexpr int kMedials = 21;
constexpr int kFinals = 28;

// Johab's fill values of the initial and medial fields (bits 10-14, 5-9).
constexpr HChar kInitialFieldMask = 31 << 10;
constexpr HChar kInitialFill = 1 << 10;
constexpr HChar kMedialFieldMask = 31 << 5;
constexpr HChar kMedialFill = 2 << 5;

bool isInitial(char32_t c) {
    return (c >= kInitialFirst && c <= kInitialLast) || c == kInitialFiller;
}
bool isMedial(char32_t c) {
    return (c >= kMedialFirst && c <= kMedialLast) || c == kMedialFiller;
}
bool isFinal(char32_t c) {
    return c >= kFinalFirst && c <= kFinalLast;
}
bool isConjoining(char32_t c) {
    return isInitial(c) || isMedial(c) || isFinal(c);
}

// The three parts of a run of conjoining jamo, or nothing when the run is
// not one modern syllable (old jamo, or parts out of order).
struct Parts {
    std::optional<int> initial;  // 0-18
    std::optional<int> medial;   // 0-20
    int final = 0;               // 0 none, 1-27
};

std::optional<Parts> splitRun(std::u32string_view run) {
    Parts parts;
    std::size_t at = 0;
    if (at < run.size() && isInitial(run[at])) {
        if (run[at] != kInitialFiller) parts.initial = static_cast<int>(run[at] - kInitialFirst);
        ++at;
    }
    if (at < run.size() && isMedial(run[at])) {
        if (run[at] != kMedialFiller) parts.medial = static_cast<int>(run[at] - kMedialFirst);
        ++at;
    }
    if (at < run.size() && isFinal(run[at])) {
        parts.final = static_cast<int>(run[at] - kFinalFirst) + 1;
        ++at;
    }
    if (at != run.size() || (!parts.initial && !parts.medial && parts.final == 0))
        return std::nullopt;
    return parts;
}

// The one real jamo of a run that has a single one beside its fillers.
std::optional<char32_t> loneJamo(std::u32string_view run) {
    std::optional<char32_t> found;
    for (const char32_t c : run) {
        if (c == kInitialFiller || c == kMedialFiller) continue;
        if (found) return std::nullopt;
        found = c;
    }
    return found;
}

}  // namespace

std::vector<std::u32string> Jamo_Segments(std::u32string_view text) {
    std::vector<std::u32string> segments;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at + 1;
        if (isConjoining(text[at])) {
            // A syllable: initials, then medials, then finals, each optional.
            int stage = isInitial(text[at]) ? 0 : isMedial(text[at]) ? 1 : 2;
            while (end < text.size() && isConjoining(text[end])) {
                const int next = isInitial(text[end]) ? 0 : isMedial(text[end]) ? 1 : 2;
                if (next < stage || (next == 0 && stage == 0)) break;
                stage = next;
                ++end;
            }
        }
        segments.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return segments;
}

HChar Jamo_ToInternal(std::u32string_view segment) {
    if (segment.size() == 1 && !isConjoining(segment[0])) return Code_FromUnicode(segment[0]);
    const auto parts = splitRun(segment);
    if (!parts) return kInternalReplacement;
    if (const auto lone = loneJamo(segment)) {
        // One jamo alone is the character of its compatibility jamo, whose
        // code the code table knows (a final-only consonant such as ㄳ is
        // written in the final field, any other consonant as an initial).
        return Code_FromUnicode(hangul_jamo_to_cjamo(*lone));
    }
    // Build the syllable with stand-ins for the missing parts, then put the
    // fill codes into their fields.
    const int initial = parts->initial.value_or(0);
    const int medial = parts->medial.value_or(0);
    const char32_t syllable =
        kFirstSyllable +
        static_cast<char32_t>((initial * kMedials + medial) * kFinals + parts->final);
    HChar code = Code_FromUnicode(syllable);
    if (!parts->initial) code = static_cast<HChar>((code & ~kInitialFieldMask) | kInitialFill);
    if (!parts->medial) code = static_cast<HChar>((code & ~kMedialFieldMask) | kMedialFill);
    return code;
}
