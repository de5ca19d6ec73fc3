// The global font table: every face of the group tables once, the Korean
// table's first (its pinned faces lead), then the faces only other groups
// have. A record's group faces are worked out when first asked for, since
// finding a stand-in may ask fontconfig.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/font_table.h"
#include "platform/fonts/font_catalog.h"
#include "platform/fonts/font_substitution.h"

namespace {

struct CombinedEntry {
    std::string name;
    std::optional<std::array<std::int32_t, kFontGroupCount>> faces;
};

struct CombinedTable {
    std::uint64_t generation = ~std::uint64_t{0};
    std::vector<CombinedEntry> entries;
};

CombinedTable& table() {
    static CombinedTable instance;
    return instance;
}

std::string lowerAscii(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    return lowerAscii(a) == lowerAscii(b);
}

// The group order of the table: Korean first, so that its pinned faces
// come first; then the groups whose faces Korean faces may lack.
constexpr std::array<int, kFontGroupCount> kListOrder = {
    font_group::kKor,   font_group::kEng,     font_group::kHanja, font_group::kJapan,
    font_group::kEtc,   font_group::kSpecial, font_group::kUser};

const CombinedTable& current() {
    CombinedTable& t = table();
    if (t.generation == L20_FontTableGeneration()) return t;
    t.entries.clear();
    std::unordered_set<std::string> listed;
    for (const int group : kListOrder)
        for (const std::string& name : L20_FontTable(group))
            if (listed.insert(lowerAscii(name)).second) t.entries.push_back({name, std::nullopt});
    t.generation = L20_FontTableGeneration();
    return t;
}

// The position of a name among a group's pinned faces, if it is one.
std::optional<std::size_t> pinnedPosition(std::string_view name) {
    for (int group = 0; group < kFontGroupCount; ++group) {
        const auto pinned = Font_PinnedFaces(group);
        for (std::size_t i = 0; i < pinned.size(); ++i)
            if (sameName(pinned[i], name)) return i;
    }
    return std::nullopt;
}

// A pinned face stands for its look (serif, sans-serif, monospaced), so a
// group lacking it takes that group's pinned face of the same look.
std::int32_t faceIn(int group, std::string_view name) {
    if (const int face = L20_FindFont(name, group); face >= 0) return face;
    if (const auto position = pinnedPosition(name)) {
        const auto style = static_cast<FaceStyle>(std::min<std::size_t>(*position, 2));
        if (const int face = L20_FindFont(Font_PinnedFaceFor(group, style), group); face >= 0)
            return face;
    }
    return std::max(0, Font_Substitute(group, name).face);
}

}  // namespace

int Font_CombinedCount() {
    return static_cast<int>(current().entries.size());
}

std::string Font_CombinedName(std::int32_t faceNumber) {
    const auto& entries = current().entries;
    if (faceNumber < 0 || static_cast<std::size_t>(faceNumber) >= entries.size()) return {};
    return entries[static_cast<std::size_t>(faceNumber)].name;
}

std::int32_t Font_CombinedFind(std::string_view name) {
    const auto& entries = current().entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (sameName(entries[i].name, name)) return static_cast<std::int32_t>(i);
    return -1;
}

int Font_RecordFaces(std::int32_t faceNumber, std::int32_t faces[7]) {
    current();
    auto& entries = table().entries;
    if (faceNumber < 0 || static_cast<std::size_t>(faceNumber) >= entries.size()) return 0;
    CombinedEntry& entry = entries[static_cast<std::size_t>(faceNumber)];
    if (!entry.faces) {
        entry.faces.emplace();
        for (int group = 0; group < kFontGroupCount; ++group)
            (*entry.faces)[static_cast<std::size_t>(group)] = faceIn(group, entry.name);
    }
    std::copy(entry.faces->begin(), entry.faces->end(), faces);
    return 1;
}
