#include "platform/font_table.h"

#include <array>
#include <utility>

namespace {

constexpr int kGroups = 7;
std::array<std::vector<std::string>, kGroups> g_fontTables;
std::uint64_t g_generation = 0;

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool validGroup(int group) { return group >= 0 && group < kGroups; }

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
    g_fontTables[static_cast<std::size_t>(group)] = std::move(faces);
    ++g_generation;
}

std::uint64_t L20_FontTableGeneration() { return g_generation; }

const std::vector<std::string>& L20_FontTable(int group) {
    static const std::vector<std::string> none;
    return validGroup(group) ? g_fontTables[static_cast<std::size_t>(group)] : none;
}
