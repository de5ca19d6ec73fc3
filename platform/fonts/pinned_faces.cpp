#include "platform/fonts/pinned_faces.h"

#include <algorithm>
#include <array>

namespace {

using namespace std::string_view_literals;

using namespace font_group;

// The faces the program installs (packages.txt) and lists first. Korean
// text, the KS symbols, the KS foreign letters and the user group default
// to the Korean faces; Latin to the Latin faces; Hanja to the Korean forms
// of the CJK faces and kana to their Japanese forms.
constexpr std::array kKoreanPinned = {"NanumMyeongjo"sv, "NanumGothic"sv};
constexpr std::array kLatinPinned = {"DejaVu Serif"sv, "DejaVu Sans"sv, "DejaVu Sans Mono"sv};
constexpr std::array kHanjaPinned = {"Noto Serif CJK KR"sv, "Noto Sans CJK KR"sv};
constexpr std::array kJapanPinned = {"Noto Serif CJK JP"sv, "Noto Sans CJK JP"sv};

std::span<const std::string_view> pinnedOf(int group) {
    switch (group) {
        case kEng:
            return kLatinPinned;
        case kHanja:
            return kHanjaPinned;
        case kJapan:
            return kJapanPinned;
        default:
            return kKoreanPinned;
    }
}

}  // namespace

std::span<const std::string_view> Font_PinnedFaces(int group) {
    if (!Font_IsValidGroup(group)) return {};
    return pinnedOf(group);
}

std::string_view Font_PinnedFaceFor(int group, FaceStyle style) {
    auto pinned = Font_PinnedFaces(group);
    if (pinned.empty()) return {};
    auto index = std::min(static_cast<std::size_t>(style), pinned.size() - 1);
    // Groups with two pinned faces stand in for monospaced faces with the
    // sans-serif one.
    return pinned[index];
}
