// Writes internal_code_table.inc: every internal character code that the
// program can show, with its Unicode value, and the reverse map from Unicode
// to the one canonical internal code; then the list of the extra Hanja that
// the code's extension carries. Korean syllables, and the extension's
// ranges that follow Unicode, are left out: the library computes them. Everything is read from glibc's iconv tables, so the
// table changes only when this program does.
//
//   gen_code_table --out FILE [--compare COMMITTED]
//
// With --compare the program also fails unless FILE equals COMMITTED byte
// for byte; the test suite runs it that way.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---------------------------------------------------------------- iconv

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The whole input as output bytes, or nothing when any of it fails.
    std::optional<std::string> run(std::string_view in) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(64, '\0');
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - dstLeft);
        return out;
    }

  private:
    iconv_t cd_;
};

// One byte code read to and written from single Unicode characters.
class ByteCode {
  public:
    explicit ByteCode(const char* name) : decoder_("UTF-32LE", name), encoder_(name, "UTF-32LE") {}

    std::optional<char32_t> decode(std::string_view bytes) {
        auto out = decoder_.run(bytes);
        if (!out || out->size() != 4) return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(out->data());
        return static_cast<char32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
    }

    // The bytes as one number, lead byte high.
    std::optional<unsigned> encode(char32_t u) {
        const char in[4] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8 & 0xFF),
                            static_cast<char>(u >> 16 & 0xFF), static_cast<char>(u >> 24)};
        auto out = encoder_.run(std::string_view(in, 4));
        if (!out || out->empty() || out->size() > 2) return std::nullopt;
        unsigned v = 0;
        for (char c : *out) v = v << 8 | static_cast<unsigned char>(c);
        return v;
    }

  private:
    Converter decoder_;
    Converter encoder_;
};

std::string Pair(int lead, int trail) {
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

// ---------------------------------------------------------------- the table

// Which internal code stands for a Unicode character that several show:
// the Johab jamo code first (the text then survives Johab, KS and Unicode
// alike), then the KS position, then the lowest code.
enum class Rank { JohabJamo = 0, Ks = 1, Other = 2 };

struct Entry {
    std::uint16_t code;
    char32_t unicode;
    Rank rank;
};

class Table {
  public:
    void add(unsigned code, char32_t unicode, Rank rank) {
        if (code > 0xFFFF || unicode > 0xFFFF)
            throw std::runtime_error("code outside 16 bits: " + Hex(code) + " " + Hex(unicode));
        if (unicode >= 0xAC00 && unicode <= 0xD7A3)
            throw std::runtime_error("a syllable would be tabled at " + Hex(code));
        auto [it, inserted] =
            byCode_.emplace(code, Entry{static_cast<std::uint16_t>(code), unicode, rank});
        if (!inserted && it->second.unicode != unicode)
            throw std::runtime_error("two characters at internal code " + Hex(code));
    }

    const std::map<unsigned, Entry>& byCode() const { return byCode_; }

    std::map<char32_t, unsigned> canonical() const {
        std::map<char32_t, const Entry*> best;
        for (const auto& [code, e] : byCode_) {
            auto [it, inserted] = best.emplace(e.unicode, &e);
            if (!inserted && e.rank < it->second->rank) it->second = &e;
        }
        std::map<char32_t, unsigned> out;
        for (const auto& [u, e] : best) out.emplace(u, e->code);
        return out;
    }

    static std::string Hex(unsigned v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04X", v);
        return buf;
    }

  private:
    std::map<unsigned, Entry> byCode_;  // ordered, so the output is sorted
};

// ---------------------------------------------------------------- ranges

void AddLatin(Table& t) {
    for (unsigned c = 0; c < 0x80; ++c) t.add(c, c, Rank::Other);
    for (unsigned c = 0xA0; c < 0x220; ++c) t.add(c, c, Rank::Other);
    // Latin Extended Additional, where the case-pair runs 544-793 fall.
    for (unsigned k = 0; k <= 0xF9; ++k) t.add(0x220 + k, 0x1E00 + k, Rank::Other);
    // The program's own quotation marks, which smart quotes type: opening
    // and closing double, then single. Read back, Unicode's quotes become
    // the KS ones.
    t.add(0x81, 0x201C, Rank::Other);
    t.add(0x82, 0x201D, Rank::Other);
    t.add(0x83, 0x2018, Rank::Other);
    t.add(0x84, 0x2019, Rank::Other);
}

bool InJohabThreeFieldArea(unsigned v) {
    return v >= 0x8441 && v <= 0xD3FF;
}

unsigned KsSymbolCode(int row, int col) {
    return 0x3400 + (row - 1) * 0x60 + col;
}

// KS rows 1-12. Kana (rows 10 and 11) have their own blocks; the jamo of
// row 4 that Johab writes as three-field codes are kept as those codes.
void AddKsSymbols(Table& t, ByteCode& ks, ByteCode& johab) {
    for (int row = 1; row <= 12; ++row) {
        for (int col = 1; col <= 94; ++col) {
            auto u = ks.decode(Pair(0xA0 + row, 0xA0 + col));
            if (!u) continue;
            if (row == 10) {
                t.add(0x1F00 + col, *u, Rank::Ks);
            } else if (row == 11) {
                t.add(0x1F60 + col, *u, Rank::Ks);
            } else if (auto j = johab.encode(*u); row == 4 && j && InJohabThreeFieldArea(*j)) {
                t.add(*j, *u, Rank::JohabJamo);
            } else {
                t.add(KsSymbolCode(row, col), *u, Rank::Ks);
            }
        }
    }
    // The hiragana block mirrors the katakana block, whose last three
    // letters KS has no hiragana for; the kana shift still makes them.
    for (unsigned k = 0; k < 3; ++k) t.add(0x1F54 + k, 0x3094 + k, Rank::Other);
    // The second full-width blank, just before the full-width ASCII row.
    t.add(0x34C0, 0x3000, Rank::Other);
}

void AddHanja(Table& t, ByteCode& ks) {
    unsigned count = 0;
    for (int lead = 0xCA; lead <= 0xFD; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            auto u = ks.decode(Pair(lead, trail));
            if (!u)
                throw std::runtime_error("KS Hanja missing at " + Table::Hex(lead << 8 | trail));
            t.add(0x4000 + (lead - 0xCA) * 94 + (trail - 0xA1), *u, Rank::Ks);
            ++count;
        }
    }
    if (count != 4888) throw std::runtime_error("expected 4,888 Hanja");
}

// Three-field codes that are not syllables but that Johab can show (the
// jamo written alone).
void AddJohabJamo(Table& t, ByteCode& johab) {
    for (unsigned v = 0x8441; v <= 0xD3FF; ++v) {
        auto u = johab.decode(Pair(v >> 8, v & 0xFF));
        if (u && (*u < 0xAC00 || *u > 0xD7A3)) t.add(v, *u, Rank::JohabJamo);
    }
}

// Unicode's box-drawing characters by the weight of each arm, in the order
// left, right, up, down: '.' none, 'l' light, 'h' heavy, 'd' double.
struct BoxChar {
    char32_t unicode;
    std::string_view arms;
};
constexpr BoxChar kBoxChars[] = {
    {0x2500, "ll.."}, {0x2501, "hh.."}, {0x2502, "..ll"}, {0x2503, "..hh"}, {0x250C, ".l.l"},
    {0x250D, ".h.l"}, {0x250E, ".l.h"}, {0x250F, ".h.h"}, {0x2510, "l..l"}, {0x2511, "h..l"},
    {0x2512, "l..h"}, {0x2513, "h..h"}, {0x2514, ".ll."}, {0x2515, ".hl."}, {0x2516, ".lh."},
    {0x2517, ".hh."}, {0x2518, "l.l."}, {0x2519, "h.l."}, {0x251A, "l.h."}, {0x251B, "h.h."},
    {0x251C, ".lll"}, {0x251D, ".hll"}, {0x251E, ".lhl"}, {0x251F, ".llh"}, {0x2520, ".lhh"},
    {0x2521, ".hhl"}, {0x2522, ".hlh"}, {0x2523, ".hhh"}, {0x2524, "l.ll"}, {0x2525, "h.ll"},
    {0x2526, "l.hl"}, {0x2527, "l.lh"}, {0x2528, "l.hh"}, {0x2529, "h.hl"}, {0x252A, "h.lh"},
    {0x252B, "h.hh"}, {0x252C, "ll.l"}, {0x252D, "hl.l"}, {0x252E, "lh.l"}, {0x252F, "hh.l"},
    {0x2530, "ll.h"}, {0x2531, "hl.h"}, {0x2532, "lh.h"}, {0x2533, "hh.h"}, {0x2534, "lll."},
    {0x2535, "hll."}, {0x2536, "lhl."}, {0x2537, "hhl."}, {0x2538, "llh."}, {0x2539, "hlh."},
    {0x253A, "lhh."}, {0x253B, "hhh."}, {0x253C, "llll"}, {0x253D, "hlll"}, {0x253E, "lhll"},
    {0x253F, "hhll"}, {0x2540, "llhl"}, {0x2541, "lllh"}, {0x2542, "llhh"}, {0x2543, "hlhl"},
    {0x2544, "lhhl"}, {0x2545, "hllh"}, {0x2546, "lhlh"}, {0x2547, "hhhl"}, {0x2548, "hhlh"},
    {0x2549, "hlhh"}, {0x254A, "lhhh"}, {0x254B, "hhhh"}, {0x2550, "dd.."}, {0x2551, "..dd"},
    {0x2552, ".d.l"}, {0x2553, ".l.d"}, {0x2554, ".d.d"}, {0x2555, "d..l"}, {0x2556, "l..d"},
    {0x2557, "d..d"}, {0x2558, ".dl."}, {0x2559, ".ld."}, {0x255A, ".dd."}, {0x255B, "d.l."},
    {0x255C, "l.d."}, {0x255D, "d.d."}, {0x255E, ".dll"}, {0x255F, ".ldd"}, {0x2560, ".ddd"},
    {0x2561, "d.ll"}, {0x2562, "l.dd"}, {0x2563, "d.dd"}, {0x2564, "dd.l"}, {0x2565, "ll.d"},
    {0x2566, "dd.d"}, {0x2567, "ddl."}, {0x2568, "lld."}, {0x2569, "ddd."}, {0x256A, "ddll"},
    {0x256B, "lldd"}, {0x256C, "dddd"},
};

const BoxChar* FindBoxChar(std::string_view arms) {
    for (const auto& b : kBoxChars)
        if (b.arms == arms) return &b;
    return nullptr;
}

const BoxChar* FindBoxChar(char32_t u) {
    for (const auto& b : kBoxChars)
        if (b.unicode == u) return &b;
    return nullptr;
}

// The line-drawing set: 7 styles of 11 pieces. A piece's mask has bit 1
// left, 2 right, 4 up, 8 down; each style gives the weight of the
// horizontal and of the vertical arms.
void AddLineDrawingSet(Table& t) {
    constexpr std::array<int, 11> kPieceMask = {10, 11, 9, 14, 15, 13, 6, 7, 5, 3, 12};
    constexpr std::array<std::pair<char, char>, 7> kStyleWeights = {
        {{'l', 'l'}, {'h', 'h'}, {'d', 'd'}, {'h', 'l'}, {'l', 'h'}, {'d', 'l'}, {'l', 'd'}}};
    for (unsigned style = 0; style < kStyleWeights.size(); ++style) {
        auto [horizontal, vertical] = kStyleWeights[style];
        for (unsigned k = 0; k < kPieceMask.size(); ++k) {
            const int mask = kPieceMask[k];
            const std::string arms = {mask & 1 ? horizontal : '.', mask & 2 ? horizontal : '.',
                                      mask & 4 ? vertical : '.', mask & 8 ? vertical : '.'};
            const BoxChar* b = FindBoxChar(arms);
            if (!b) throw std::runtime_error("no box-drawing character with arms " + arms);
            t.add(0x3013 + style * 11 + k, b->unicode, Rank::Other);
        }
    }
}

// The mark characters line drawing puts among the pieces of the line set
// (0x3000 + index, index 1-4): the arrows right, left, up and down, the
// same as the marks it puts among wide characters, KS A1E5 + index (read
// back, Unicode's arrows become those KS codes).
void AddLineDrawingMarks(Table& t, ByteCode& ks) {
    for (unsigned index = 1; index <= 4; ++index) {
        const int trail = 0xE5 + static_cast<int>(index);
        auto u = ks.decode(Pair(0xA1, trail));
        if (!u) throw std::runtime_error("KS lacks the arrow at A1" + Table::Hex(0xE5 + index));
        t.add(0x3000 + index, *u, Rank::Other);
    }
}

// The extra box-drawing set: the IBM PC's bytes 0xB5-0xD8 at 0x3720 + byte,
// keeping only the double-line pieces (the others are in KS row 6).
void AddExtraBoxSet(Table& t) {
    ByteCode pc("IBM437");
    for (int byte = 0xB5; byte <= 0xD8; ++byte) {
        auto u = pc.decode(std::string(1, static_cast<char>(byte)));
        if (!u) throw std::runtime_error("IBM437 lacks byte " + Table::Hex(byte));
        const BoxChar* b = FindBoxChar(*u);
        if (b && b->arms.find('d') != std::string_view::npos) t.add(0x3720 + byte, *u, Rank::Other);
    }
}

// The ideographs of the neighbours' codes that KS lacks: all of GB2312's
// and JIS X 0208's, and the first level of Big Five (its frequent
// characters), in Unicode order. The internal code carries them after the
// KS Hanja (see internal_code.h); their order is fixed once written, since
// documents store the codes.
constexpr unsigned kExtraHanjaFirst = 0x5318;
constexpr unsigned kExtraHanjaEnd = 0x7800;

bool IsIdeograph(char32_t u) {
    return (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) ||
           (u >= 0xF900 && u <= 0xFAFF);
}

std::vector<char32_t> ExtraHanja(const Table& t) {
    const std::map<char32_t, unsigned> held = t.canonical();
    std::map<char32_t, bool> found;
    auto collect = [&](const char* name, int leadFirst, int leadLast, int trailFirst, int trailLast) {
        ByteCode code(name);
        for (int lead = leadFirst; lead <= leadLast; ++lead)
            for (int trail = trailFirst; trail <= trailLast; ++trail)
                if (auto u = code.decode(Pair(lead, trail)); u && IsIdeograph(*u) && !held.count(*u))
                    found[*u] = true;
    };
    collect("EUC-CN", 0xB0, 0xF7, 0xA1, 0xFE);  // GB2312's two levels of Hanzi
    collect("EUC-JP", 0xB0, 0xF4, 0xA1, 0xFE);  // JIS X 0208's two levels of kanji
    collect("BIG5", 0xA4, 0xC6, 0x40, 0x7E);    // Big Five's first level
    collect("BIG5", 0xA4, 0xC6, 0xA1, 0xFE);
    std::vector<char32_t> out;
    for (const auto& [u, yes] : found) out.push_back(u);
    if (out.size() > kExtraHanjaEnd - kExtraHanjaFirst)
        throw std::runtime_error("the extra Hanja do not fit their range");
    return out;
}

// ---------------------------------------------------------------- output

std::string Render(const Table& t, const std::vector<char32_t>& extraHanja) {
    std::ostringstream out;
    out << "// Generated by gen_code_table from glibc's iconv tables: do not edit.\n"
           "// Rebuild it with the regen_code_table target.\n"
           "// clang-format off\n\n"
           "// {internal code, Unicode}, sorted by internal code. Korean syllables are\n"
           "// computed and not listed.\n"
           "inline constexpr CodePair kInternalToUnicode[] = {\n";
    auto writeRows = [&out](const auto& pairs) {
        int column = 0;
        for (const auto& [a, b] : pairs) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s{0x%04X, 0x%04X},", column == 0 ? "    " : " ",
                          static_cast<unsigned>(a), static_cast<unsigned>(b));
            out << buf;
            if (++column == 5) {
                out << '\n';
                column = 0;
            }
        }
        if (column != 0) out << '\n';
    };
    std::vector<std::pair<unsigned, unsigned>> forward;
    for (const auto& [code, e] : t.byCode()) forward.emplace_back(code, e.unicode);
    writeRows(forward);
    out << "};\n\n"
           "// {Unicode, canonical internal code}, sorted by Unicode.\n"
           "inline constexpr CodePair kUnicodeToInternal[] = {\n";
    writeRows(t.canonical());
    out << "};\n\n"
           "// The extra Hanja: internal code kExtraHanjaFirst + i is the i-th\n"
           "// Unicode character here, sorted.\n"
           "inline constexpr std::uint16_t kExtraHanjaUnicode[] = {\n";
    int column = 0;
    for (const char32_t u : extraHanja) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s0x%04X,", column == 0 ? "    " : " ",
                      static_cast<unsigned>(u));
        out << buf;
        if (++column == 12) {
            out << '\n';
            column = 0;
        }
    }
    if (column != 0) out << '\n';
    out << "};\n\n// clang-format on\n";
    return out.str();
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Run(const std::string& outPath, const std::string& comparePath) {
    ByteCode ks("CP949");
    ByteCode johab("JOHAB");
    Table table;
    AddLatin(table);
    AddKsSymbols(table, ks, johab);
    AddHanja(table, ks);
    AddJohabJamo(table, johab);
    AddLineDrawingSet(table);
    AddLineDrawingMarks(table, ks);
    AddExtraBoxSet(table);
    const std::string text = Render(table, ExtraHanja(table));

    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "gen_code_table: cannot write %s\n", outPath.c_str());
        return 1;
    }
    if (!comparePath.empty()) {
        auto committed = ReadFile(comparePath);
        if (!committed || *committed != text) {
            std::fprintf(stderr,
                         "gen_code_table: %s differs from the generated %s; rebuild it with the "
                         "regen_code_table target\n",
                         comparePath.c_str(), outPath.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outPath;
    std::string comparePath;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        if (flag == "--out")
            outPath = argv[i + 1];
        else if (flag == "--compare")
            comparePath = argv[i + 1];
    }
    if (outPath.empty()) {
        std::fprintf(stderr, "usage: gen_code_table --out FILE [--compare COMMITTED]\n");
        return 2;
    }
    try {
        return Run(outPath, comparePath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_code_table: %s\n", e.what());
        return 1;
    }
}
