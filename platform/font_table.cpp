/*
 * Holds the face names of seven font groups, where a name's position in its group's table is its
 * face index, and beside them the names kept as missing, each with the family that draws it.
 * Keeping a missing name both remembers it and appends it to the table. Setting a table replaces
 * the appended names too, so L20_ReappendMissingFonts has to follow to give the kept ones a place
 * again. Every change to a table raises one generation counter shared by the groups.
 */
#include "platform/font_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int kGroups = 7;
std::array<std::vector<std::string>, kGroups> g_fontTables;
std::uint64_t g_generation = 0;

struct KeptFont {
    std::string name;
    std::string drawnAs;
};
std::array<std::vector<KeptFont>, kGroups> g_keptFonts;  // in the order they came

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded ('A', 65, becomes 'a', 97); other bytes, such as those of a
        // non-ASCII name, must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool validGroup(int group) { return group >= 0 && group < kGroups; }

// The pointer leads into the group's list and holds only until that list next changes.
const KeptFont* keptFont(int group, std::string_view name) {
    if (!validGroup(group)) return nullptr;
    for (const KeptFont& kept : g_keptFonts[static_cast<std::size_t>(group)])
        if (sameName(kept.name, name)) return &kept;
    return nullptr;
}

int append(int group, const std::string& name) {
    auto& faces = g_fontTables[static_cast<std::size_t>(group)];
    faces.push_back(name);
    ++g_generation;
    // The new face is the last one: after three faces (0 to 2) the answer is 3.
    return static_cast<int>(faces.size()) - 1;
}

}  // namespace

int L20_FindFont(std::string_view name, int group) {
    if (!validGroup(group)) return -1;
    const auto& faces = g_fontTables[static_cast<std::size_t>(group)];
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (sameName(faces[i], name)) return static_cast<int>(i);
    return -1;
}

void L20_SetFontTable(int group, std::vector<std::string> faces) {
    if (!validGroup(group)) return;
    // A kept name the new table has as a face of its own is missing no more.
    auto& kept = g_keptFonts[static_cast<std::size_t>(group)];
    // Has to run before the move below, which takes the names out of faces.
    std::erase_if(kept, [&](const KeptFont& font) {
        return std::any_of(faces.begin(), faces.end(),
                           [&](const std::string& face) { return sameName(face, font.name); });
    });
    g_fontTables[static_cast<std::size_t>(group)] = std::move(faces);
    ++g_generation;
}

std::uint64_t L20_FontTableGeneration() { return g_generation; }

const std::vector<std::string>& L20_FontTable(int group) {
    static const std::vector<std::string> none;
    return validGroup(group) ? g_fontTables[static_cast<std::size_t>(group)] : none;
}

int L20_KeepMissingFont(int group, std::string_view name, std::string_view drawnAs) {
    if (!validGroup(group) || name.empty()) return -1;
    // A name already in the table keeps its index, and drawnAs is ignored.
    if (const int face = L20_FindFont(name, group); face >= 0) return face;
    // Kept before, but the table has been set afresh since.
    if (!keptFont(group, name))
        g_keptFonts[static_cast<std::size_t>(group)].push_back(
            {std::string(name), std::string(drawnAs)});
    return append(group, std::string(name));
}

bool L20_IsMissingFont(int group, std::string_view name) {
    return keptFont(group, name) != nullptr;
}

std::size_t L20_MissingFontCount(int group) {
    return validGroup(group) ? g_keptFonts[static_cast<std::size_t>(group)].size() : 0;
}

// The view refers to the kept entry or to the caller's own text, so it must not outlive either.
std::string_view L20_DrawnFontName(int group, std::string_view name) {
    const KeptFont* kept = keptFont(group, name);
    return kept && !kept->drawnAs.empty() ? std::string_view(kept->drawnAs) : name;
}

// Run once, straight after the tables are set: a kept name already appended would be found in the
// table, taken for installed and dropped from the list.
void L20_ReappendMissingFonts() {
    for (int group = 0; group < kGroups; ++group) {
        auto& kept = g_keptFonts[static_cast<std::size_t>(group)];
        std::vector<KeptFont> still;
        for (KeptFont& font : kept) {
            // Installed since: the table has the face itself now.
            if (L20_FindFont(font.name, group) >= 0) continue;
            // The name is copied into the table before the next line moves the entry away.
            append(group, font.name);
            still.push_back(std::move(font));
        }
        kept = std::move(still);
    }
}

// Names already appended stay in the tables, so face indexes remain valid and the generation does
// not change.
void L20_ForgetMissingFonts() {
    for (auto& kept : g_keptFonts) kept.clear();
}
