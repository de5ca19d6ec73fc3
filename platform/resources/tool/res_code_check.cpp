/*
 * Finds the resource numbers that C++ code names through the RES_ macros and reports those a
 * language lacks. One step lists the files, one appends the uses found in a file's contents to a
 * list, and the last looks the uses up in both language tables. Faults are gathered instead of
 * ending the work, so one run can report many. The search reads text line by line and does not
 * parse C++, so a macro call inside a comment counts as a use too.
 */
#include "platform/resources/tool/res_code_check.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "platform/resources/tool/res_source_lex.h"

namespace {

constexpr std::array<std::pair<std::string_view, ResKind>, 4> kMacros = {{
    {"RES_TEXT", ResKind::Text},
    {"RES_MENU", ResKind::Menu},
    {"RES_BITMAP", ResKind::Bitmap},
    {"RES_DIALOG", ResKind::Dialog},
}};

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Blanks may stand before and after the '#', as the preprocessor allows.
bool isMacroDefinition(std::string_view line) {
    line = trim(line);
    if (!line.starts_with('#')) return false;
    return trim(line.substr(1)).starts_with("define");
}

// The uses of one macro name on one line.
void findOnLine(std::string_view line, std::string_view macro, ResKind kind,
                ressrc::LineReader& reader, std::vector<ResUse>& uses) {
    for (std::size_t at = line.find(macro); at != std::string_view::npos;
         at = line.find(macro, at + 1)) {
        // Part of a longer name: in MY_RES_TEXT(5) the match follows an underscore and is skipped.
        if (at > 0 && isIdentifierChar(line[at - 1])) continue;
        std::size_t open = at + macro.size();
        while (open < line.size() && (line[open] == ' ' || line[open] == '\t')) ++open;
        // A longer name, or the bare name in prose: the preprocessor would not
        // expand it either.
        if (open == line.size() || line[open] != '(') continue;
        // The argument must close on the same line. Without a ')' the rest of the line is taken,
        // so a call broken after its '(' has an empty argument and is refused below.
        const auto close = line.find(')', open);
        const std::string_view argument =
            trim(line.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
        // Admits digits alone, so a constant's name, a sign or a hexadecimal number is a fault.
        const bool decimal =
            !argument.empty() && argument.find_first_not_of("0123456789") == std::string_view::npos;
        const auto number = decimal ? ressrc::ParseNumber(argument, 0, kMaxResId) : std::nullopt;
        if (!number) {
            reader.fail(std::string(macro) + "(" + std::string(argument) +
                        "): the number must be written as a decimal number from 0 to " +
                        std::to_string(kMaxResId));
            continue;
        }
        uses.push_back({kind, static_cast<int>(*number), reader.place()});
    }
}

bool isCppFile(const std::filesystem::path& path) {
    const auto extension = path.extension();
    return extension == ".cpp" || extension == ".h" || extension == ".inc";
}

}  // namespace

void ResCheck_FindUses(std::string_view contents, const std::string& name,
                       std::vector<ResUse>& uses, Diagnostics& faults) {
    ressrc::LineReader reader(contents, name, faults);
    std::string_view line;
    while (reader.next(line)) {
        // Quick way past lines that cannot match: the four macro names begin with this prefix.
        if (line.find("RES_") == std::string_view::npos || isMacroDefinition(line)) continue;
        for (const auto& [macro, kind] : kMacros) findOnLine(line, macro, kind, reader, uses);
    }
}

std::vector<std::string> ResCheck_ListSources(const std::string& root,
                                              const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        std::error_code ec;
        const fs::path base = fs::path(root) / folder;
        if (!fs::is_directory(base, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(base, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && it->path().filename() == "tests") {
                // Keeps the iterator from descending into the folder; the continue alone would
                // skip just the folder's own entry.
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec) && isCppFile(it->path()))
                files.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    // Directory iteration has no set order, so sorting is what keeps the list, and the faults that
    // follow from it, stable.
    std::sort(files.begin(), files.end());
    return files;
}

bool ResCheck_CheckUses(const std::vector<ResUse>& uses, const SourceTable& korean,
                        const SourceTable& english, Diagnostics& faults) {
    // The list may already hold faults of earlier steps; only those added here decide the answer.
    const std::size_t before = faults.size();
    for (const ResUse& use : uses) {
        std::vector<std::string_view> missing;
        if (!korean.placesOf(use.kind).contains(use.number))
            missing.push_back(ResSource_LanguageName(ResLanguage::Korean));
        if (!english.placesOf(use.kind).contains(use.number))
            missing.push_back(ResSource_LanguageName(ResLanguage::English));
        if (missing.empty()) continue;
        // At most two names are in the list, Korean first.
        std::string languages(missing[0]);
        if (missing.size() > 1) languages += " and " + std::string(missing[1]);
        faults.push_back(use.place.file + ":" + std::to_string(use.place.line) + ": " +
                         std::string(ResSource_KindName(use.kind)) + " " +
                         std::to_string(use.number) + " is used here but missing in " + languages);
    }
    return faults.size() == before;
}
