// How the sort compares: characters by the Korean rules (syllables by the
// order of their jamo) or Hanja by a character code, texts character by
// character with ignorable characters passed over, words from their ends,
// and numbers as exact decimals.
#include <algorithm>
#include <cstring>
#include <vector>

#include "model/control_codes.h"
#include "model/utilities.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/internal_code.h"
#include "platform/input/hanja_table.h"
#include "tools/decimal_number.h"
#include "tools/sort.h"

namespace {

// The order of the consonants, initial and final alike, by the index the
// decomposition gives (0 for none, then ㄱ ㄲ ... ㅎ for initials and
// ㄱ ㄲ ㄳ ... ㅎ for finals; the table goes on for old consonants).
constexpr std::uint8_t kConsonantOrder[136] = {
    0,   1,   2,   4,   6,   13,  15,  16,  18,  20,  21,  27,  30,  34,  39,  40,  41,
    43,  53,  58,  59,  72,  80,  94,  111, 113, 118, 123, 124, 125, 128, 54,  56,  65,
    73,  75,  78,  83,  133, 70,  93,  108, 38,  3,   5,   7,   8,   9,   10,  11,  12,
    14,  17,  19,  22,  23,  24,  25,  26,  28,  29,  31,  32,  33,  35,  36,  37,  42,
    44,  45,  46,  47,  48,  49,  50,  51,  52,  55,  57,  60,  61,  62,  63,  64,  66,
    67,  68,  69,  71,  74,  76,  77,  79,  81,  82,  84,  85,  86,  87,  88,  89,  90,
    91,  92,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 109, 110,
    112, 114, 115, 116, 117, 119, 120, 121, 122, 126, 127, 129, 130, 131, 132, 134, 0};
// The vowels the same way: 0 for none, then ㅏ ㅐ ... ㅣ.
constexpr std::uint8_t kVowelOrder[68] = {
    0,  1,  4,  5,  8,  9,  13, 14, 17, 18, 19, 20, 26, 27, 33, 36, 38, 41, 42, 50, 53, 55, 32,
    46, 49, 62, 65, 2,  3,  6,  7,  10, 11, 12, 15, 16, 21, 22, 23, 24, 25, 28, 29, 30, 31, 34,
    35, 37, 39, 40, 43, 44, 45, 47, 48, 51, 52, 54, 56, 57, 58, 59, 60, 61, 63, 64, 66, 0};

// The decomposition: a Johab field to its index (-1: no jamo there).
int initialIndex(int field) {
    // The filler field 1 stands for a missing initial and gives index 0, whose order value 0 ranks
    // below the first consonant. Fields 2..20 are the nineteen initials, so field 7 (ㄹ) gives
    // index 6; other fields are refused.
    if (field == 1) return 0;
    return field >= 2 && field <= 20 ? field - 1 : -1;
}
int medialIndex(int field) {
    // The vowel fields lie in four runs with gaps between them, and each subtraction closes the
    // gap before its run: 7 gives 5 and 10 gives 6, 15 gives 11 and 18 gives 12, and 29 gives 21.
    // A field in a gap, such as 8, falls through to -1.
    if (field == 2) return 0;
    if (field >= 3 && field <= 7) return field - 2;
    if (field >= 10 && field <= 15) return field - 4;
    if (field >= 18 && field <= 23) return field - 6;
    if (field >= 26 && field <= 29) return field - 8;
    return -1;
}
int finalIndex(int field) {
    // Field 18 is a hole in the finals, so the second run subtracts one more: 17 gives 16 and 19
    // gives 17.
    if (field == 1) return 0;
    if (field >= 2 && field <= 17) return field - 1;
    if (field >= 19 && field <= 29) return field - 2;
    return -1;
}

bool isSyllable(HChar c) {
    // Only the top bit is tested. A code may pass here and still hold a field with no jamo, which
    // Sort_JamoOrder then refuses.
    return (c & 0x8000) != 0;
}
bool isHanja(HChar c) {
    return c >= 0x4000 && c <= 0x7FFF;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}
int compareCodes(HChar a, HChar b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// A SortCompareRule receives just two characters, so the character code reaches the code rules
// through this shared variable. Sorts that use different codes therefore must not overlap.
std::int32_t g_code = kSortCodeInternal;

int compareKorean(HChar a, HChar b, bool fromFinal) {
    int ia = 0, ma = 0, fa = 0, ib = 0, mb = 0, fb = 0;
    // If either code cannot be split into jamo, the raw codes decide. That ranks codes below
    // 0x4000 first, then Hanja, then codes with the top bit set.
    if (!isSyllable(a) || !isSyllable(b) || !Sort_JamoOrder(a, &ia, &ma, &fa) ||
        !Sort_JamoOrder(b, &ib, &mb, &fb))
        return compareCodes(a, b);
    // The first differing part decides, and the row chosen sets which part is looked at first. For
    // 간 and 나 the initials order as 1 and 4, so 간 comes first; from the final it is 6 against 0,
    // and 나 comes first.
    const int order[2][3] = {{ia - ib, ma - mb, fa - fb}, {fa - fb, ma - mb, ia - ib}};
    for (int d : order[fromFinal ? 1 : 0])
        if (d != 0) return sign(d);
    return compareCodes(a, b);
}

std::uint16_t codeValue(HChar c) {
    if (g_code == kSortCodeInternal) return c;
    return static_cast<std::uint16_t>(Code_Char16ToMB(c, g_code) & 0xFFFF);
}

int compareByCode(HChar a, HChar b, bool fromFinal) {
    // The character code is consulted only when both sides are Hanja. A mixed pair goes to the
    // Korean rules, which settle it by raw code.
    if (a < 0x4000 || b < 0x4000 || isSyllable(a) || isSyllable(b))
        return compareKorean(a, b, fromFinal);
    const std::uint16_t ca = codeValue(a), cb = codeValue(b);
    // Characters the code lacks share its replacement: their own codes
    // keep them apart.
    return ca != cb ? compareCodes(ca, cb) : compareCodes(a, b);
}

// Letters compare without their case and width.
HChar sortWeight(HChar c) {
    // Syllables and controls must keep their own codes: the first are ordered by jamo fields, the
    // second are no letters.
    if (isSyllable(c) || Ctrl_IsControl(c)) return c;
    char32_t u = Code_ToUnicode(c);
    // Full-width forms move onto ASCII, then capitals onto small letters: U+FF21 becomes 0x41 and
    // then 0x61, the same weight as a plain 'a'. If the result is not ASCII the original code is
    // returned, so Unicode values never mix with internal codes.
    if (u >= 0xFF01 && u <= 0xFF5E) u -= 0xFEE0;
    if (u >= 'A' && u <= 'Z') u += 'a' - 'A';
    return u < 0x80 ? static_cast<HChar>(u) : c;
}

std::int32_t unitLength(HChar c) {
    // The lower bound of 1 keeps the loops that step by this length moving.
    return std::max<std::int32_t>(1, Ctrl_UnitLength(c));
}

// The list ends at its first 0 or at its full size, so a completely filled list needs no
// terminator. A 0 passed as c never matches.
bool inList(const HChar (&list)[kSortListUnits], HChar c) {
    for (HChar l : list) {
        if (l == 0) return false;
        if (l == c) return true;
    }
    return false;
}

// A key's text read unit by unit; past its length it reads 0.
class KeyCursor {
  public:
    // An unused key gets equal position and limit and reads as empty from the start. Otherwise the
    // limit is clipped to the paragraph: a table row key asks for 200 units, but in a paragraph of
    // 12 units it stops at 12.
    explicit KeyCursor(const SortKeyText& t)
        : text_(t.text),
          at_(t.start < 0 || !t.text ? 0 : t.start),
          limit_(t.start < 0 || !t.text || t.length <= 0
                     ? at_
                     : std::min<std::int32_t>(t.end, t.start + t.length)),
          start_(at_) {}
    HChar current() const { return at_ < limit_ ? text_[at_] : HChar{0}; }
    HChar next() const {
        const std::int32_t n = at_ + unitLength(current());
        return n < limit_ ? text_[n] : HChar{0};
    }
    // Clamping to the limit means that a control longer than the rest of the key leaves the cursor
    // at its end, where it reads 0.
    void step(std::int32_t n) { at_ = std::min(at_ + n, limit_); }
    bool atStart() const { return at_ == start_; }

  private:
    const HChar* text_;
    std::int32_t at_;
    std::int32_t limit_;
    std::int32_t start_;
};

// Classifies characters for both text comparisons. It keeps a reference to the options, so it must
// not outlive them.
class TextRules {
  public:
    TextRules(const SortOptions& o, std::int32_t separatorFlags)
        : o_(o), separators_(separatorFlags) {}

    bool terminator(HChar c) const {
        // The 0 that KeyCursor gives past the limit ends a text whatever the flags say; the loops
        // over a key depend on this to stop.
        if (c == 0 || c == kCtrlParaEnd) return true;
        if ((separators_ & kSortSepTab) && c == '\t') return true;
        if ((separators_ & kSortSepBlank) && c == ' ') return true;
        if ((separators_ & kSortSepControls) && Ctrl_IsControl(c)) return true;
        return (separators_ & kSortSepList) && inList(o_.separators, c);
    }
    bool ignorable(HChar c) const {
        // Ending a text takes precedence over being ignored. With several paragraph keys the tab
        // is a separator, so it still ends the key when tabs are also set to be ignored.
        if (terminator(c)) return false;
        const std::int32_t f = o_.ignoreFlags;
        if ((f & kSortIgnoreTab) && c == '\t') return true;
        if ((f & kSortIgnoreBlank) && c == ' ') return true;
        if ((f & kSortIgnoreCodes30And31) && (c == 30 || c == 31)) return true;
        if ((f & kSortIgnoreHyphens) && (c == '-' || c == 24)) return true;
        // The user's list has no say over blanks and lower codes; those are ignored only through
        // their own flags above.
        return (f & kSortIgnoreList) && c > ' ' && inList(o_.ignore, c);
    }
    void skipIgnorable(KeyCursor& k) const {
        while (ignorable(k.current())) k.step(unitLength(k.current()));
    }

  private:
    const SortOptions& o_;
    std::int32_t separators_;
};

// A Hanja's reading for comparing; the rules of a word's first sound
// apply when asked (plain readings for words read from their ends).
HChar readingOf(HChar c, bool rules, bool first, HChar next, HChar before) {
    // A Hanja with no reading keeps its own code, which the Korean rule ranks below the syllables.
    HChar r = L20_HanjaReading(c);
    if (!r) return c;
    if (!rules) return r;
    // The first-sound rule rewrites the reading in place. The other branch changes only the
    // initial field, from 7 (ㄹ) to 13 (ㅇ): 0x9D69 becomes 0xB569, with medial and final untouched.
    // The final fields it tests in the character before are 1 for none and 5 for ㄴ.
    if (first) {
        // These three stand alone before a blank or the end: no change.
        const bool alone = (c == 0x4303 || c == 0x4507 || c == 0x4511) && next <= ' ';
        if (!alone) {
            std::uint16_t code = r;
            Util_KoreanInitialRule(&code);
            r = code;
        }
    } else if ((r == 0x9D69 || r == 0x9F49) && isSyllable(before) &&
               ((before & 0x1F) == 1 || (before & 0x1F) == 5)) {
        // 렬 and 률 after a vowel or ㄴ are read 열 and 율.
        r = static_cast<HChar>((r & ~0x4800) | 0x3400);
    }
    return r;
}

HChar mapped(HChar c, bool rules, bool first, HChar next, HChar before) {
    return isHanja(c) ? readingOf(c, rules, first, next, before) : sortWeight(c);
}

// Walks both texts in step until one ends or a pair differs under the rule. Pairs that differ in
// code but map to the same value count as equal, such as 'A' and 'a' or a Hanja and the syllable
// of its reading, so the result can be 0 for texts that are not identical.
int compareForward(const SortCompareSet& set, SortCompareRule rule, const SortKeyText& a,
                   const SortKeyText& b) {
    const TextRules rules(set.options, set.separatorFlags);
    const bool byReading = (set.options.orderFlags & kSortByReading) != 0;
    KeyCursor ka(a), kb(b);
    HChar beforeA = 0, beforeB = 0;  // the characters before, Hanja by reading
    for (;;) {
        // Each side skips by itself, so the cursors may stand at different offsets: with hyphens
        // ignored, "a-b" and "ab" compare equal.
        rules.skipIgnorable(ka);
        rules.skipIgnorable(kb);
        HChar x = ka.current(), y = kb.current();
        const bool endA = rules.terminator(x), endB = rules.terminator(y);
        if (endA || endB) {
            // A text that ends first ranks first, whatever ended it.
            if (endA) x = 0;
            if (endB) y = 0;
            if (x == '\t') x = ' ';
            if (y == '\t') y = ' ';
            return compareCodes(x, y);
        }
        // Identical characters tie without being mapped, so a difference in their neighbours
        // cannot separate them.
        if (x != y) {
            HChar mx = x, my = y;
            if (byReading) {
                // The start of the key alone is not enough to spot a first character, since
                // skipped characters move the cursor on. The empty character before covers that
                // case.
                mx = mapped(x, true, ka.atStart() || beforeA == 0, ka.next(), beforeA);
                my = mapped(y, true, kb.atStart() || beforeB == 0, kb.next(), beforeB);
            }
            if (mx != my)
                if (const int r = rule(mx, my)) return r;
        }
        // The reading is remembered rather than the Hanja because readingOf looks at the final
        // field of the character before, and only a syllable code has one.
        beforeA = isHanja(x) ? L20_HanjaReading(x) : x;
        beforeB = isHanja(y) ? L20_HanjaReading(y) : y;
        const std::int32_t n = unitLength(x);
        ka.step(n);
        kb.step(n);
    }
}

// A word from the key start up to the first terminator, tab or control,
// its ignorable characters left out.
std::vector<HChar> wordOf(const TextRules& rules, const SortKeyText& t) {
    std::vector<HChar> word;
    KeyCursor k(t);
    // Testing for a control before the step matters: the step is a single unit and would otherwise
    // land inside a longer control.
    for (HChar c = k.current(); !rules.terminator(c) && !Ctrl_IsControl(c); c = k.current()) {
        if (!rules.ignorable(c)) word.push_back(c);
        k.step(1);
    }
    return word;
}

// Collects both words first, because ignorable characters and the word's end can only be found by
// reading forward, then compares them from the last character back.
int compareFromEnd(const SortCompareSet& set, SortCompareRule rule, const SortKeyText& a,
                   const SortKeyText& b) {
    const TextRules rules(set.options, set.separatorFlags);
    const bool byReading = (set.options.orderFlags & kSortByReading) != 0;
    const std::vector<HChar> wa = wordOf(rules, a), wb = wordOf(rules, b);
    auto ia = wa.rbegin(), ib = wb.rbegin();
    for (; ia != wa.rend() && ib != wb.rend(); ++ia, ++ib) {
        if (*ia == *ib) continue;
        const HChar mx = byReading ? mapped(*ia, false, false, 0, 0) : *ia;
        const HChar my = byReading ? mapped(*ib, false, false, 0, 0) : *ib;
        if (mx != my)
            if (const int r = rule(mx, my)) return r;
    }
    // The word that is the other's ending ranks first.
    if (ia == wa.rend() && ib == wb.rend()) return 0;
    return ia == wa.rend() ? -1 : 1;
}

DecimalNumber readNumber(const SortKeyText& t) {
    DecimalNumber n;
    // An unused or empty key returns the number just as constructed, with nothing read into it.
    if (!t.text || t.start < 0 || t.length <= 0) return n;
    std::int32_t pos = t.start;
    const std::int32_t end = std::min<std::int32_t>(t.end, t.start + t.length);
    Dec_Read(t.text, end, &pos, t.length, &n);
    return n;
}

}  // namespace

// The three results are written only when all fields are valid. For 가, 0x8861, the fields are 2, 3
// and 1, the indexes 1, 1 and 0, and the order values 1, 1 and 0. Values are comparable only
// between like parts, as initials and finals share one table under different numbering.
bool Sort_JamoOrder(HChar c, int* initial, int* medial, int* final) {
    if (!isSyllable(c)) return false;
    const int i = initialIndex((c >> 10) & 0x1F), m = medialIndex((c >> 5) & 0x1F),
              f = finalIndex(c & 0x1F);
    if (i < 0 || m < 0 || f < 0) return false;
    *initial = kConsonantOrder[i];
    *medial = kVowelOrder[m];
    *final = kConsonantOrder[f];
    return true;
}

int Sort_CompareKorean(HChar a, HChar b) {
    return compareKorean(a, b, false);
}
int Sort_CompareKoreanReverse(HChar a, HChar b) {
    return compareKorean(a, b, true);
}
int Sort_CompareHanjaByCode(HChar a, HChar b) {
    return compareByCode(a, b, false);
}
int Sort_CompareHanjaByCodeReverse(HChar a, HChar b) {
    return compareByCode(a, b, true);
}
void Sort_SetCode(std::int32_t code) {
    g_code = code;
}

// The set refers to the caller's options instead of copying them, so they must live as long as the
// set does.
SortCompareSet::SortCompareSet(const SortOptions& o, std::int32_t code)
    : options(o), separatorFlags(o.separatorFlags) {
    // The reversed jamo order needs every bit of kSortFromEnd, while Sort_CompareTexts chooses the
    // walk from the word's end by bit 0x2.
    const bool fromEnd = (o.orderFlags & kSortFromEnd) == kSortFromEnd;
    SortCompareRule r = nullptr;
    if (o.orderFlags & kSortHanjaByCode) {
        r = fromEnd ? &Sort_CompareHanjaByCodeReverse : &Sort_CompareHanjaByCode;
        Sort_SetCode(code);
    } else {
        r = fromEnd ? &Sort_CompareKoreanReverse : &Sort_CompareKorean;
    }
    for (int k = 0; k < kSortKeys; ++k) {
        rule[k] = r;
        // A direction of 0 would turn each comparison into a tie, so it counts as ascending.
        direction[k] = o.direction[k] == 0 ? 1 : o.direction[k];
    }
}

int SortCompareSet::compareKey(int key, const SortKeyText& a, const SortKeyText& b) const {
    return direction[key] * Sort_CompareTexts(*this, key, a, b);
}

int Sort_CompareTexts(const SortCompareSet& set, int key, const SortKeyText& a,
                      const SortKeyText& b) {
    // A number key ignores the text rules and order flags altogether, so keys of both types can be
    // mixed in one sort.
    if (set.options.keyType[key] == kSortKeyNumber) return Sort_CompareNumbers(a, b);
    if (set.options.orderFlags & 0x2) return compareFromEnd(set, set.rule[key], a, b);
    return compareForward(set, set.rule[key], a, b);
}

int Sort_CompareNumbers(const SortKeyText& a, const SortKeyText& b) {
    const DecimalNumber x = readNumber(a), y = readNumber(b);
    // A zero written with a minus sign counts as plain zero; otherwise it would rank before 0.
    const bool negX = x.negative() && !x.isZero(), negY = y.negative() && !y.isZero();
    if (negX != negY) return negX ? -1 : 1;
    // Comparing bytes gives numeric order only while the digits sit at fixed places, the most
    // significant first. The fraction matters only when the integer parts are equal.
    int r = std::memcmp(x.integer, y.integer, sizeof x.integer);
    if (r == 0) r = std::memcmp(x.fraction, y.fraction, sizeof x.fraction);
    // Between two negatives the larger magnitude is the smaller number: for -5 and -3 the
    // magnitudes give 1, which is turned into -1. The sign call is needed because memcmp may
    // return any non-zero value.
    return negX ? -sign(r) : sign(r);
}
