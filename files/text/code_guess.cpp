// Guessing a text file's code: UTF-16 and UTF-8 by their marks and their
// form, then tests that each two-byte code's pairs must pass on every line,
// and the share of kana where both KS and EUC-JP pass.
#include "files/text/code_guess.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "files/text/text_file.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kLineBytes = 1023;
constexpr std::size_t kReadBlockBytes = 65536;

// The file in blocks, with the line reading of the tests: a line keeps its
// line end, is at most 1023 bytes long, and may give its last byte back.
class LineSource {
  public:
    explicit LineSource(int fd) : fd_(fd), block_(kReadBlockBytes) {}

    // The next line into out; false at the end of the file.
    bool next(std::vector<std::uint8_t>& out) {
        out.clear();
        if (pushedBack_ >= 0) {
            out.push_back(static_cast<std::uint8_t>(pushedBack_));
            pushedBack_ = -1;
        }
        while (out.size() < kLineBytes) {
            if (at_ == size_ && !refill()) break;
            const std::uint8_t b = block_[at_++];
            out.push_back(b);
            if (b == '\n') break;
        }
        return !out.empty();
    }

    void pushBack(std::uint8_t b) { pushedBack_ = b; }

  private:
    bool refill() {
        const std::int64_t got = L20_FileRead(fd_, block_.data(), kReadBlockBytes);
        at_ = 0;
        size_ = got > 0 ? static_cast<std::size_t>(got) : 0;
        return size_ > 0;
    }

    int fd_;
    std::vector<std::uint8_t> block_;
    std::size_t at_ = 0;
    std::size_t size_ = 0;
    int pushedBack_ = -1;
};

// Walks the pairs of a line: a byte of 0x80 or more followed by a non-zero
// byte starts one. fn(first, second, isLastByte) answers false to fail.
template <class Fn>
bool eachPair(const std::vector<std::uint8_t>& line, Fn&& fn) {
    const std::size_t n = line.size();
    for (std::size_t i = 0; i + 1 < n;) {
        if (line[i] >= 0x80 && line[i + 1] != 0) {
            if (!fn(line[i], line[i + 1], i + 1 == n - 1)) return false;
            i += 2;
        } else {
            ++i;
        }
    }
    return true;
}

bool validJohabSyllable(unsigned v) {
    const unsigned initial = v >> 10 & 0x1F, medial = v >> 5 & 0x1F, final = v & 0x1F;
    const bool initialOk = initial >= 1 && initial <= 20;
    const bool medialOk = (medial >= 2 && medial <= 7) || (medial >= 10 && medial <= 15) ||
                          (medial >= 18 && medial <= 23) || (medial >= 26 && medial <= 29);
    const bool finalOk = (final >= 1 && final <= 17) || (final >= 19 && final <= 29);
    return initialOk && medialOk && finalOk;
}

bool johabPair(std::uint8_t a, std::uint8_t b) {
    const unsigned v = a << 8 | b;
    if (v >= 0x8441 && v <= 0xD3BD) return b >= 0x41 && b <= 0xFE && validJohabSyllable(v);
    if ((v >= 0xD480 && v < 0xD4FF) || (v >= 0xD830 && v < 0xD8FF) || (v >= 0xFEA1 && v < 0xFEFF))
        return true;
    const bool leadOk = a >= 0xD9 && a <= 0xF9 && a != 0xDF;
    return leadOk && ((b >= 0x21 && b <= 0x7E) || (b >= 0x91 && b <= 0xFE));
}

bool johabLine(const std::vector<std::uint8_t>& line) {
    return eachPair(line, [](std::uint8_t a, std::uint8_t b, bool) { return johabPair(a, b); });
}

// KS is read and written as CP949, its superset: the syllables KS lacks
// are pairs of its extension (leads 0x81-0xC6, trails of letters or
// 0x81-0xFE), and a file of ours may hold them. A pair of the ranges that
// CP949 leaves empty (rows 0xAD-0xAF, the user rows 0xC9 and 0xFE, the
// ends of the symbol rows) is no KS: Chinese GB text has its characters
// there.
bool ksPair(std::uint8_t a, std::uint8_t b) {
    const bool trailOk = (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || b >= 0x81;
    const bool inRange = (a >= 0xA1 && a <= 0xFE && b >= 0xA1 && b <= 0xFE) ||
                         (a >= 0x81 && a <= 0xC6 && trailOk && b != 0xFF);
    return inRange && Code_ByteFormUnicode(TextCode::Ks, unsigned{a} << 8 | b).has_value();
}

bool ksLine(const std::vector<std::uint8_t>& line) {
    bool leadAtEnd = false;
    const bool pairsFit = eachPair(line, [&](std::uint8_t a, std::uint8_t b, bool last) {
        if (b < 0x20 && last) {
            leadAtEnd = true;
            return false;
        }
        return ksPair(a, b);
    });
    return pairsFit || leadAtEnd;
}

bool controlsLine(const std::vector<std::uint8_t>& line) {
    for (std::uint8_t b : line)
        if (b < 0x20 && b != 9 && b != 10 && b != 12 && b != 13) return false;
    return true;
}

// What tells the two-byte codes apart where several pass every line: a
// Korean text is mostly Hangul syllables (KS leads 0xB0-0xC8) and puts a
// blank between its words, while Chinese in GB2312 lies half in the rows
// KS gives to Hanja and runs its words together; Big Five read as
// Shift-JIS is mostly half-width katakana, which Japanese text hardly
// uses. (Big Five fails the KS test soon: its trail bytes 0x40-0x7E.)
// The KS codes of syllables Korean writes in nearly every sentence (이, 의,
// 는, 을, 가, 다, 에, 하 ...), chosen among those whose GB characters
// Chinese hardly writes.
constexpr std::uint16_t kFrequentSyllables[] = {
    0xC0CC, 0xC0C7, 0xB4C2, 0xC0BB, 0xB0A1, 0xB4D9, 0xBFA1, 0xC7CF, 0xB0ED, 0xBCAD,
    0xC1F6, 0xB1E2, 0xB7CE, 0xBBE7, 0xC7D1, 0xB3AA, 0xC0DA, 0xB4EB, 0xB5B5, 0xBCF6,
    0xBEEE, 0xC0BA, 0xB5E9, 0xBDC3, 0xC7D8, 0xC0CE, 0xB0D4, 0xB8A6, 0xB6F3, 0xC0B8,
    0xBFE4, 0xC7DF, 0xB0CD, 0xB4CF, 0xB1D7, 0xB8E9, 0xC1A4};

struct PairTally {
    std::uint64_t ksPairs = 0;
    std::uint64_t ksFrequent = 0;   // pairs of kFrequentSyllables
    std::uint64_t ksHanjaRows = 0;  // leads 0xCA-0xFE: Hanja in KS, Hanzi in GB
    std::uint64_t ksSpaced = 0;     // pairs after blanks after a pair
    std::uint64_t sjisChars = 0;
    std::uint64_t sjisHalfKana = 0;
    std::uint64_t gbPairs = 0;
    std::uint64_t gbLowTrails = 0;  // trails below 0xA1: most Big Five, rare GBK
    // Korean spaces its words and writes its particles and endings in
    // nearly every sentence, where Chinese runs its words together and has
    // a good part of its characters in the rows KS gives to Hanja. A few
    // kanji alone tell nothing: they stay KS.
    bool koreanLook() const { return ksFrequent * 8 >= ksPairs || ksSpaced * 10 >= ksPairs; }
    bool chinese() const { return ksPairs >= 4 && ksHanjaRows * 5 >= ksPairs && !koreanLook(); }
    bool halfKanaText() const { return sjisChars > 0 && sjisHalfKana * 2 >= sjisChars; }
    // Big Five writes two characters in five with a trail below 0xA1,
    // GBK's everyday characters (GB2312) none.
    bool bigFiveText() const { return gbPairs > 0 && gbLowTrails * 5 >= gbPairs; }
};

void tallyKs(const std::vector<std::uint8_t>& line, PairTally& tally) {
    bool afterPair = false, blank = false;
    for (std::size_t i = 0; i < line.size();) {
        const std::uint8_t a = line[i];
        if (a < 0x80 || i + 1 == line.size()) {
            blank = afterPair && a == ' ';
            afterPair = blank;
            ++i;
            continue;
        }
        ++tally.ksPairs;
        if (a >= 0xCA) ++tally.ksHanjaRows;
        const unsigned pair = unsigned{a} << 8 | line[i + 1];
        if (std::find(std::begin(kFrequentSyllables), std::end(kFrequentSyllables), pair) !=
            std::end(kFrequentSyllables))
            ++tally.ksFrequent;
        if (blank) ++tally.ksSpaced;
        afterPair = true;
        blank = false;
        i += 2;
    }
}

bool shiftJisLine(const std::vector<std::uint8_t>& line, PairTally& tally) {
    return eachPair(line, [&](std::uint8_t a, std::uint8_t b, bool) {
        ++tally.sjisChars;
        if (a >= 0xA1 && a <= 0xDF) {  // half-width katakana
            ++tally.sjisHalfKana;
            return true;
        }
        const bool leadOk = (a >= 0x81 && a <= 0x9F) || (a >= 0xE0 && a <= 0xFC);
        return leadOk && b >= 0x40 && b <= 0xFC && b != 0x7F;
    });
}

// GBK (CP936), which the GB code reads: GB2312's rows 0xA1-0xF7 and the
// extension around them (leads 0x81-0xFE, trails 0x40-0x7E and
// 0x80-0xFE), the cells the code gives a character; its user areas (where
// KS has its kana and Big Five its punctuation) are none.
bool gbLine(const std::vector<std::uint8_t>& line, PairTally& tally) {
    return eachPair(line, [&](std::uint8_t a, std::uint8_t b, bool last) {
        if (b < 0x20 && last) return true;  // a lead byte before the line end
        ++tally.gbPairs;
        if (b < 0xA1) ++tally.gbLowTrails;
        const std::optional<char32_t> u = Code_ByteFormUnicode(TextCode::Gb, unsigned{a} << 8 | b);
        return u && (*u < 0xE000 || *u > 0xF8FF);
    });
}

// Big Five as Windows writes it (CP950): leads 0x81-0xFE, trails 0x40-0x7E
// and 0xA1-0xFE.
bool big5Line(const std::vector<std::uint8_t>& line) {
    return eachPair(line, [](std::uint8_t a, std::uint8_t b, bool last) {
        if (b < 0x20 && last) return true;
        return a <= 0xFE && ((b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE));
    });
}

// EUC-JP: pairs must be cells JIS X 0208 fills (its rows 9-15 and 85-94
// are empty, and several rows are short, where KS puts Hangul letters,
// kana and hanja), 0x8E a half-width katakana, 0x8F a JIS X 0212 triple.
// A character cut by the line's end passes; the next line starts with it.
struct JisRow {
    std::uint8_t lead;
    std::uint8_t ranges[6][2];
};
constexpr JisRow kJisShortRows[] = {
    {0xA2, {{0xA1, 0xAE}, {0xBA, 0xC1}, {0xCA, 0xD0}, {0xDC, 0xEA}, {0xF2, 0xF9}, {0xFE, 0xFE}}},
    {0xA3, {{0xB0, 0xB9}, {0xC1, 0xDA}, {0xE1, 0xFA}}},
    {0xA4, {{0xA1, 0xF3}}},
    {0xA5, {{0xA1, 0xF6}}},
    {0xA6, {{0xA1, 0xB8}, {0xC1, 0xD8}}},
    {0xA7, {{0xA1, 0xC1}, {0xD1, 0xF1}}},
    {0xA8, {{0xA1, 0xC0}}},
    {0xCF, {{0xA1, 0xD3}}},
    {0xF4, {{0xA1, 0xA6}}},
};

bool jisCellFilled(std::uint8_t a, std::uint8_t b) {
    if (b < 0xA1 || b > 0xFE) return false;
    if ((a >= 0xA9 && a <= 0xAF) || a >= 0xF5 || a < 0xA1) return false;
    for (const JisRow& row : kJisShortRows) {
        if (row.lead != a) continue;
        for (const auto& r : row.ranges)
            if (r[0] != 0 && b >= r[0] && b <= r[1]) return true;
        return false;
    }
    return true;
}

// Kana tell Japanese from Korean where both codes' tests pass: Japanese
// writes most of its words with hiragana (row 4) and katakana (row 5),
// while KS puts rarely written lone Hangul letters and Roman numerals
// there and Hangul syllables in rows that EUC-JP fills with kanji. Korean
// also puts a blank between words, which Japanese does not, so a line of
// lone letters among spaced Korean words stays Korean.
struct KanaTally {
    std::uint64_t pairs = 0;
    std::uint64_t kana = 0;
    std::uint64_t spaced = 0;  // pairs other than kana after blanks after a pair
    bool looksJapanese() const { return pairs > 0 && kana * 5 >= pairs && spaced * 10 < pairs; }
};

bool eucJpLine(const std::vector<std::uint8_t>& line, KanaTally& tally) {
    const std::size_t n = line.size();
    bool afterPair = false, blank = false;
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t a = line[i];
        if (a < 0x80) {
            blank = afterPair && a == ' ';
            afterPair = blank;
            ++i;
            continue;
        }
        const std::size_t need = a == 0x8F ? 3 : 2;
        if (i + need > n) return true;  // cut by the line's end
        const std::uint8_t b = line[i + 1];
        bool ok;
        if (a == 0x8E)
            ok = b >= 0xA1 && b <= 0xDF;
        else if (a == 0x8F)
            ok = b >= 0xA1 && b <= 0xFE && line[i + 2] >= 0xA1 && line[i + 2] <= 0xFE;
        else
            ok = jisCellFilled(a, b);
        if (!ok) return false;
        const bool kana = a == 0x8E || a == 0xA4 || a == 0xA5;
        ++tally.pairs;
        if (kana) ++tally.kana;
        if (blank && !kana) ++tally.spaced;
        afterPair = true;
        blank = false;
        i += need;
    }
    return true;
}

// Valid UTF-8 across block boundaries.
class Utf8Check {
  public:
    void feed(const std::uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n && valid_;) {
            // ASCII and whole sequences inside the block go at once; a
            // sequence cut by the block or a bad one takes the byte steps.
            if (need_ == 0) {
                if (p[i] < 0x80) {
                    ++i;
                    continue;
                }
                if (const std::size_t k = wholeSequence(p + i, n - i)) {
                    nonAscii_ = true;
                    i += k;
                    continue;
                }
            }
            step(p[i++]);
        }
    }
    // A character cut by the end of the file does not make it another code.
    bool validWithNonAscii() const { return valid_ && nonAscii_; }
    bool failed() const { return !valid_; }

  private:
    // The length of the valid sequence that starts at p, when all of it is
    // there; else 0.
    static std::size_t wholeSequence(const std::uint8_t* p, std::size_t n) {
        const std::uint8_t b = p[0];
        std::size_t need = 0;
        std::uint8_t lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return 0;
        }
        if (need > n || p[1] < lo || p[1] > hi) return 0;
        for (std::size_t k = 2; k < need; ++k)
            if (p[k] < 0x80 || p[k] > 0xBF) return 0;
        return need;
    }

    void step(std::uint8_t b) {
        if (need_ > 0) {
            const std::uint8_t lo = first_ ? lo_ : 0x80, hi = first_ ? hi_ : 0xBF;
            first_ = false;
            if (b < lo || b > hi) valid_ = false;
            --need_;
            return;
        }
        if (b < 0x80) return;
        nonAscii_ = true;
        first_ = true;
        lo_ = 0x80;
        hi_ = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need_ = 2;
            if (b == 0xE0) lo_ = 0xA0;
            if (b == 0xED) hi_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need_ = 3;
            if (b == 0xF0) lo_ = 0x90;
            if (b == 0xF4) hi_ = 0x8F;
        } else {
            valid_ = false;
        }
    }

    int need_ = 0;
    bool first_ = false;
    std::uint8_t lo_ = 0x80, hi_ = 0xBF;
    bool valid_ = true;
    bool nonAscii_ = false;
};

// Step 0, for this system: UTF-8 is its own code, and Korean text in it
// would pass the Shift-JIS or KS tests line by line and open as garbage.
bool isUtf8Text(int fd) {
    std::vector<std::uint8_t> block(kReadBlockBytes);
    Utf8Check check;
    bool first = true;
    for (;;) {
        const std::int64_t got = L20_FileRead(fd, block.data(), kReadBlockBytes);
        if (got <= 0) break;
        const auto n = static_cast<std::size_t>(got);
        if (first && n >= 3 && block[0] == 0xEF && block[1] == 0xBB && block[2] == 0xBF)
            return true;
        first = false;
        check.feed(block.data(), n);
        if (check.failed()) return false;
    }
    return check.validWithNonAscii();
}

// Whether a 16-bit unit is text as UTF-16 writes it: the controls of
// text, and characters of the blocks text is written in (scripts,
// punctuation, symbols, CJK, Hangul, the full-width forms), surrogates
// to be paired.
bool textUnit(unsigned u) {
    static constexpr std::pair<unsigned, unsigned> kBlocks[] = {
        {0x0020, 0x007E}, {0x00A0, 0x06FF}, {0x0E00, 0x0E7F}, {0x1100, 0x11FF}, {0x1E00, 0x1FFF},
        {0x2000, 0x27BF}, {0x2E80, 0x2FDF}, {0x3000, 0x9FFF}, {0xAC00, 0xD7A3}, {0xD800, 0xDFFF},
        {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF}};
    if (u == 9 || u == 10 || u == 12 || u == 13) return true;
    for (const auto& [from, to] : kBlocks)
        if (u >= from && u <= to) return true;
    return false;
}

// Whether a little-endian unit reads as this program's own 16-bit code:
// ASCII, a syllable, or another code that shows a character.
bool internalUnit(unsigned u) {
    return u < 0x80 || Code_IsSyllable(static_cast<HChar>(u)) ||
           Code_TryToUnicode(static_cast<HChar>(u)).has_value();
}

struct Utf16Guess {
    bool utf16 = false;
    // Also this program's own 16-bit code (little-endian too), whose
    // Korean lies at 0x8841-0xD3BD.
    bool alsoInternal = false;
};

// Units in a byte order: all text, surrogates paired.
bool allTextUnits(const std::vector<std::uint8_t>& all, bool bigEndian) {
    bool highPending = false;
    for (std::size_t i = 0; i + 1 < all.size(); i += 2) {
        const unsigned unit = bigEndian ? (all[i] << 8 | all[i + 1]) : (all[i + 1] << 8 | all[i]);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (low != highPending || !textUnit(unit)) return false;
        highPending = high;
    }
    return !highPending;
}

// UTF-16 without a mark: no byte code's text holds a NUL byte, while
// UTF-16 holds one in every ASCII character and in a line end. The byte
// order is the one whose line ends (0A 00 or 00 0A at a unit's start) the
// file holds, else the side most NULs fall on (three to one at least),
// else the one order whose units are all text. Every unit must be text
// as UTF-16 writes it. A little-endian file whose units all read as this
// program's own code too is said to be both.
Utf16Guess looksUtf16(int fd) {
    std::vector<std::uint8_t> block(kReadBlockBytes);
    std::uint64_t nulEven = 0, nulOdd = 0, bytes = 0;
    std::vector<std::uint8_t> all;
    for (;;) {
        const std::int64_t got = L20_FileRead(fd, block.data(), kReadBlockBytes);
        if (got <= 0) break;
        const std::uint8_t* start = block.data();
        const std::uint8_t* end = start + got;
        for (const void* z = std::memchr(start, 0, static_cast<std::size_t>(got)); z;) {
            const auto* nul = static_cast<const std::uint8_t*>(z);
            ++(((bytes + static_cast<std::uint64_t>(nul - start)) % 2 == 0) ? nulEven : nulOdd);
            z = std::memchr(nul + 1, 0, static_cast<std::size_t>(end - nul - 1));
        }
        bytes += static_cast<std::uint64_t>(got);
        if (all.size() < kReadBlockBytes)
            all.insert(all.end(), block.begin(), block.begin() + got);
    }
    if (bytes < 2 || bytes % 2 != 0 || nulEven + nulOdd == 0) return {};
    std::uint64_t endsLe = 0, endsBe = 0;
    for (std::size_t i = 0; i + 1 < all.size(); i += 2) {
        const bool lineEndLow = all[i] == 10 || all[i] == 13;
        const bool lineEndHigh = all[i + 1] == 10 || all[i + 1] == 13;
        if (lineEndLow && all[i + 1] == 0) ++endsLe;
        if (all[i] == 0 && lineEndHigh) ++endsBe;
    }
    bool bigEndian;
    if ((endsLe > 0) != (endsBe > 0)) {
        bigEndian = endsBe > 0;
    } else if (nulEven >= 3 * nulOdd || nulOdd >= 3 * nulEven) {
        // ASCII puts its NUL on one side; a letter such as 글 (U+AE00) may
        // put one on the other.
        bigEndian = nulEven > nulOdd;
    } else {
        const bool le = allTextUnits(all, false), be = allTextUnits(all, true);
        if (le == be) return {};
        bigEndian = be;
    }
    if (!allTextUnits(all, bigEndian)) return {};
    Utf16Guess guess{true, false};
    if (!bigEndian) {
        bool allInternal = true, beyondAscii = false;
        for (std::size_t i = 0; i + 1 < all.size() && allInternal; i += 2) {
            const unsigned unit = all[i + 1] << 8 | all[i];
            beyondAscii = beyondAscii || unit >= 0x80;
            allInternal = internalUnit(unit);
        }
        guess.alsoInternal = allInternal && beyondAscii;
    }
    return guess;
}

bool hasUnicodeMark(int fd) {
    std::uint8_t head[2] = {};
    const bool two = L20_FileRead(fd, head, 2) == 2;
    const unsigned v = head[0] | head[1] << 8;
    return two && (v == 0xFEFF || v == 0xFFFE);
}

TextCodeGuess eliminate(int fd) {
    enum Mark { kJohab, kKs, kControls, kShiftJis, kGb, kBig5, kEucJp, kMarks };
    std::array<bool, kMarks> alive;
    alive.fill(true);
    KanaTally kana;
    PairTally pairs;
    LineSource source(fd);
    std::vector<std::uint8_t> line;
    line.reserve(kLineBytes + 1);
    while (source.next(line)) {
        if (alive[kJohab]) alive[kJohab] = johabLine(line);
        if (alive[kKs]) alive[kKs] = ksLine(line);
        if (alive[kControls]) alive[kControls] = controlsLine(line);
        if (alive[kKs]) tallyKs(line, pairs);
        if (alive[kShiftJis]) alive[kShiftJis] = shiftJisLine(line, pairs);
        if (alive[kGb]) alive[kGb] = gbLine(line, pairs);
        if (alive[kBig5]) alive[kBig5] = big5Line(line);
        if (alive[kEucJp]) alive[kEucJp] = eucJpLine(line, kana);
        if (!alive[kJohab] && !alive[kKs] && !alive[kControls] && !alive[kShiftJis] &&
            !alive[kEucJp] && !alive[kGb] && !alive[kBig5])
            break;
        if (line.size() > 1 && TextFile_EndsInLeadByte(line.data(), line.size()))
            source.pushBack(line.back());
    }
    // Japanese text whose every pair is also Johab or KS is still Japanese.
    if (alive[kEucJp] && kana.looksJapanese()) return {kTextEucJp};
    if (alive[kJohab]) return {kTextJohab};
    // Where KS and GB both fit every pair, the text tells which it is; the
    // other stays possible.
    const bool anyPairs = pairs.gbPairs > 0;
    if (alive[kKs]) {
        if (!alive[kGb] || !anyPairs) return {kTextKs};
        // Clearly Chinese, or clearly Korean; else KS, and GB stays possible.
        if (pairs.chinese()) return {kTextGb, pairs.ksPairs < 8 ? kTextKs : -1};
        if (pairs.koreanLook()) return {kTextKs};
        return {kTextKs, kTextGb};
    }
    if (alive[kEucJp] && !alive[kShiftJis] && kana.pairs > 0) return {kTextEucJp};
    if (alive[kShiftJis] && !(alive[kBig5] && pairs.halfKanaText())) return {kTextShiftJis};
    // GBK's ranges hold Big Five's: trails below 0xA1 tell Big Five.
    if (alive[kGb] && alive[kBig5] && anyPairs)
        return pairs.bigFiveText() ? TextCodeGuess{kTextBig5, kTextGb}
                                   : TextCodeGuess{kTextGb, kTextBig5};
    if (alive[kGb]) return {kTextGb};
    if (alive[kBig5]) return {kTextBig5};
    if (alive[kShiftJis]) return {kTextShiftJis};
    if (alive[kControls]) return {kTextSystem};
    return {kTextInternal};
}

}  // namespace

int TextFile_EndsInLeadByte(const std::uint8_t* bytes, std::size_t length) {
    if (length == 0) return 0;
    std::size_t i = 0;
    while (i < length - 1) i += bytes[i] >= 0x80 ? 2 : 1;
    return i == length - 1 && bytes[i] >= 0x80 ? 1 : 0;
}

TextCodeGuess TextFile_GuessCodes(const std::string& path) {
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return {-1};
    TextCodeGuess answer;
    if (hasUnicodeMark(fd)) {
        answer = {kTextUnicode};
    } else {
        L20_FileSeek(fd, 0, kSeekSet);
        const Utf16Guess utf16 = looksUtf16(fd);
        L20_FileSeek(fd, 0, kSeekSet);
        if (utf16.utf16) {
            answer = {kTextUnicode, utf16.alsoInternal ? kTextInternal : -1};
        } else if (isUtf8Text(fd)) {
            answer = {kTextSystem};
        } else {
            L20_FileSeek(fd, 0, kSeekSet);
            answer = eliminate(fd);
        }
    }
    L20_FileClose(fd);
    return answer;
}

int TextFile_GuessCode(const std::string& path) {
    return TextFile_GuessCodes(path).code;
}
