// Writes the radical file HJBUSU.DAT from Unicode's radical data: the 214
// radicals' characters (CJKRadicals.txt) and each ideograph's radical and
// remaining strokes (Unihan's kRSUnicode lines, read from standard input),
// for the Hanja the internal code holds.
//
// Usage: make_radical_file CJKRadicals.txt OUT.DAT < Unihan_IRGSources.txt
//
// Layout (little-endian): the radical count G (16-bit), G radical codes,
// then for each radical its group count n (byte) and its block's offset
// (16-bit); the header fills 1280 bytes. A block holds the n remaining
// stroke counts (bytes), then per group its character count m (byte) and
// the characters' offset (16-bit); the m 16-bit codes follow the block.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/charcode/internal_code.h"

namespace {

constexpr int kRadicals = 214;
constexpr std::size_t kHeaderBytes = 1280;
constexpr std::size_t kBlockBytes = 1024;
constexpr std::size_t kMaxGroupChars = 255;

int fail(const std::string& why) {
    std::fprintf(stderr, "make_radical_file: %s\n", why.c_str());
    return 1;
}

// "39; 2F26; 5B50": radical 39 is U+5B50. The simplified forms ("90'")
// name no radical of their own.
bool readRadicals(const char* path, std::vector<char32_t>& radicals) {
    std::ifstream in(path);
    if (!in) return false;
    radicals.assign(kRadicals, 0);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        unsigned number = 0, kangxi = 0, unified = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%u; %x; %x%n", &number, &kangxi, &unified, &used) != 3)
            continue;
        if (number < 1 || number > kRadicals) continue;
        radicals[number - 1] = unified;
    }
    for (char32_t r : radicals)
        if (r == 0) return false;
    return true;
}

struct RadicalStroke {
    int radical = 0;  // 1..214
    int strokes = 0;  // remaining strokes, 0 and up
};

// "U+5B78<TAB>kRSUnicode<TAB>39.13 ...": the first value is the one
// dictionaries file the character under. Apostrophes mark a simplified
// radical's form; a negative count (a radical drawn shorter) counts as 0.
std::map<char32_t, RadicalStroke> readRadicalStrokes(std::istream& in) {
    std::map<char32_t, RadicalStroke> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("U+", 0) != 0) continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || line.compare(tab + 1, 11, "kRSUnicode\t") != 0) continue;
        const char32_t u = static_cast<char32_t>(std::stoul(line.substr(2, tab - 2), nullptr, 16));
        const char* value = line.c_str() + tab + 12;
        int radical = 0, strokes = 0;
        char* end = nullptr;
        radical = static_cast<int>(std::strtol(value, &end, 10));
        while (*end == '\'') ++end;
        if (*end != '.') continue;
        strokes = static_cast<int>(std::strtol(end + 1, nullptr, 10));
        if (radical < 1 || radical > kRadicals) continue;
        out[u] = RadicalStroke{radical, strokes < 0 ? 0 : strokes};
    }
    return out;
}

bool isCompatibilityIdeograph(char32_t u) {
    return u >= 0xF900 && u <= 0xFAFF;
}

void put16(std::vector<std::uint8_t>& out, std::size_t at, unsigned value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: make_radical_file CJKRadicals.txt OUT.DAT < Unihan");
    std::vector<char32_t> radicalChars;
    if (!readRadicals(argv[1], radicalChars)) return fail(std::string("cannot read ") + argv[1]);
    const auto strokes = readRadicalStrokes(std::cin);
    if (strokes.empty()) return fail("no kRSUnicode lines on standard input");

    // groups[radical][strokes] = the internal codes, in code order: KS
    // Hanja by their reading, then the others in Unicode order. KS's second
    // codes of one character (Unicode's compatibility ideographs) would
    // show the same picture twice and are left out.
    std::vector<std::map<int, std::vector<HChar>>> groups(kRadicals);
    std::size_t placed = 0;
    for (unsigned code = 0x4000; code <= 0x7FFF; ++code) {
        const HChar h = static_cast<HChar>(code);
        const auto u = Code_TryToUnicode(h);
        if (!u || isCompatibilityIdeograph(*u)) continue;
        const auto canonical = Code_TryFromUnicode(*u);
        if (!canonical || *canonical != h) continue;
        const auto rs = strokes.find(*u);
        if (rs == strokes.end()) continue;
        groups[static_cast<std::size_t>(rs->second.radical - 1)][rs->second.strokes].push_back(h);
        ++placed;
    }
    if (placed == 0) return fail("the internal code holds no Hanja with radical data");

    std::vector<std::uint8_t> out(kHeaderBytes, 0);
    put16(out, 0, kRadicals);
    for (int r = 0; r < kRadicals; ++r) {
        // A radical the internal code lacks shows as the replacement mark.
        const auto code = Code_TryFromUnicode(radicalChars[static_cast<std::size_t>(r)]);
        put16(out, 2 + 2 * static_cast<std::size_t>(r), code ? *code : kInternalReplacement);
    }
    const std::size_t table = 2 + 2 * kRadicals;
    for (int r = 0; r < kRadicals; ++r) {
        const auto& byStrokes = groups[static_cast<std::size_t>(r)];
        const std::size_t n = byStrokes.size();
        const std::size_t entry = table + 3 * static_cast<std::size_t>(r);
        if (n == 0) continue;
        if (n > 255 || 4 * n > kBlockBytes) return fail("too many stroke groups");
        const std::size_t block = out.size();
        out[entry] = static_cast<std::uint8_t>(n);
        put16(out, entry + 1, static_cast<unsigned>(block));
        out.resize(block + 4 * n, 0);
        std::size_t t = 0;
        for (const auto& [count, codes] : byStrokes) {
            if (count > 255) return fail("a stroke count beyond a byte");
            if (codes.size() > kMaxGroupChars)
                return fail("radical " + std::to_string(r + 1) + " has more than 255 characters of " +
                            std::to_string(count) + " strokes");
            out[block + t] = static_cast<std::uint8_t>(count);
            const std::size_t chars = out.size();
            out[block + n + 3 * t] = static_cast<std::uint8_t>(codes.size());
            put16(out, block + n + 3 * t + 1, static_cast<unsigned>(chars));
            for (HChar c : codes) {
                out.push_back(static_cast<std::uint8_t>(c & 0xFF));
                out.push_back(static_cast<std::uint8_t>(c >> 8));
            }
            ++t;
        }
        if (out.size() > 0xFFFF) return fail("the file outgrows its 16-bit offsets");
    }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
