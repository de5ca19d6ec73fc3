/*
 * On the first request a missing name is substituted, added to the table and its rule recorded;
 * later requests find the name there and read the rule back, so rules() must be written whenever a
 * name is added.
 */
#include "platform/fonts/missing_faces.h"

#include <array>
#include <map>
#include <string>

#include "platform/font_table.h"
#include "platform/fonts/fontconfig_util.h"

namespace {

// The rule each kept name's stand-in was found by, by group and lower-case
// name: a kept face found again reports as it did the first time.
using Rules = std::array<std::map<std::string, SubstituteRule>, kFontGroupCount>;

Rules& rules() {
    static Rules instance;
    return instance;
}

}  // namespace

FontSubstitute Font_KeepMissingFace(int group, std::string_view name) {
    if (!Font_IsValidGroup(group)) return {};
    if (const int face = L20_FindFont(name, group); face >= 0) {
        if (!L20_IsMissingFont(group, name)) return {face, SubstituteRule::InTable};
        const auto& known = rules()[static_cast<std::size_t>(group)];
        const auto it = known.find(fc::lowerAscii(name));
        return {face, it == known.end() ? SubstituteRule::GroupDefault : it->second};
    }
    const FontSubstitute found = Font_Substitute(group, name);
    // OtherName already points at the installed family, so no place is added for it.
    if (found.rule == SubstituteRule::OtherName || name.empty() || name.size() > kMaxFaceName ||
        L20_MissingFontCount(group) >= kMaxMissingFaces)
        return found;
    const int face = L20_KeepMissingFont(group, name, L20_GetFontName(found.face, group));
    if (face < 0) return found;
    rules()[static_cast<std::size_t>(group)][fc::lowerAscii(name)] = found.rule;
    return {face, found.rule};
}

bool Font_IsMissingFace(int face, int group) {
    const std::string_view name = L20_GetFontName(face, group);
    return !name.empty() && L20_IsMissingFont(group, name);
}
