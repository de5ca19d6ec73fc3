// Conversions of the block's characters in place: letter case, full and
// half width, the two kana blocks, and Hanja, kana and special codes into
// Korean. Every conversion but the kana transliteration keeps the length
// of the text, so a unit is rewritten where it stands.
#include "tools/character_conversions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/block_range.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "model/text_edit.h"
#include "model/utilities.h"
#include "model/words.h"
#include "platform/charcode/internal_code.h"
#include "platform/input/hanja_table.h"
#include "platform/input/kana_korean.h"
#include "tools/writing_tools.h"

namespace {

// Rewrites the characters of the marked block where they stand. The block is first cut into one
// span per paragraph. The case, width and kana block conversions then give rewriteBlock a map from
// one unit to its replacement, while the conversion into Korean walks the spans itself, since a
// kana syllable can take several units and shorten the text. Case mapping tries ASCII, the
// full-width letters and the pair table before it goes through Unicode. A paragraph that was
// rewritten is reflowed and the document marked as modified; layout is then marked dirty from the
// block's first paragraph.
constexpr HChar kFullBlank = 13504;
constexpr HChar kFullWon = 13564;  // never converted
// The full-width codes follow ASCII's order from the blank on: 'A' lies 33 places after it in
// both, 65 - 32 and 13537 - 13504. Upper and lower case are therefore 32 apart here too.
constexpr HChar kFullUpperA = 13537, kFullUpperZ = 13562;
constexpr HChar kFullLowerA = 13569, kFullLowerZ = 13594;
constexpr HChar kKanaFirst = 0x1F01, kKanaLast = 0x1F56;
constexpr HChar kKana2First = 0x1F61, kKana2Last = 0x1FB6;
// The distance between the same kana in the two blocks: 0x1F01 + 96 = 0x1F61.
constexpr HChar kKanaShift = 96;
constexpr HChar kSpecialFirst = 0x1D00, kSpecialLast = 0x1EFF;

// ---- The pair table of the Latin letters 256-793 ---------------------------------------------

struct Run {
    // Both ends are upper-case codes and belong to the run, so {401, 401} is the single pair 401
    // and 402.
    HChar first, last;
};
// Upper-case codes, every second code of each run; the lower case is the
// next code.
constexpr Run kPairRuns[] = {{256, 310}, {313, 327}, {330, 374}, {377, 381}, {391, 393},
                             {401, 401}, {408, 408}, {416, 420}, {423, 423}, {431, 431},
                             {435, 437}, {461, 475}, {478, 494}, {500, 500}, {506, 510},
                             {544, 692}, {704, 792}};

// Spreads the runs into single codes, once, on first use. The result is searched by bisection, so
// kPairRuns must stay in ascending order without overlaps.
const std::vector<HChar>& upperColumn() {
    static const std::vector<HChar> column = [] {
        std::vector<HChar> out;
        for (const Run& r : kPairRuns)
            for (int c = r.first; c <= r.last; c += 2) out.push_back(static_cast<HChar>(c));
        return out;
    }();
    return column;
}

bool inUpperColumn(HChar c) {
    return std::ranges::binary_search(upperColumn(), c);
}
// A lower-case code is known by its left neighbour: 257 is one because 256 is in the column. 312
// is in neither case, since one run ends at 310 and the next starts at 313.
bool inLowerColumn(HChar c) {
    return c > 0 && std::ranges::binary_search(upperColumn(), static_cast<HChar>(c - 1));
}

// Latin letters the table's codes do not hold: Latin-1's below 256, and
// those the internal code keeps at their KS places (Æ, Ł, Œ...). Their
// case goes by their Unicode values: Latin-1's pairs lie 32 apart (ÿ pairs
// with Ÿ), Latin Extended's by the pair table, whose codes are their
// Unicode values.
char32_t latinCase(char32_t u, bool upper) {
    // 0xF7 and 0xD7 are the division and multiplication signs, which sit among the letters and
    // have no case. 0xDF (ß) lies outside both ranges and stays as it is.
    if (upper) {
        if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return u - 0x20;
        if (u == 0xFF) return 0x178;
    } else {
        if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return u + 0x20;
        if (u == 0x178) return 0xFF;
    }
    if (u >= 256 && u <= 0x21F) {
        const auto code = static_cast<HChar>(u);
        if (upper && inLowerColumn(code)) return u - 1;
        if (!upper && inUpperColumn(code)) return u + 1;
    }
    return u;
}
// The way round through Unicode. A letter whose other case has no internal code comes back
// unchanged, so callers can read "same as c" as "no other case".
HChar otherLatinCase(HChar c, bool upper) {
    if (c < 0x80) return c;
    const auto u = Code_TryToUnicode(c);
    if (!u || *u < 0xC0 || *u > 0x21F) return c;
    const char32_t mapped = latinCase(*u, upper);
    if (mapped == *u) return c;
    return Code_TryFromUnicode(mapped).value_or(c);
}

// The last test calls a letter upper case when lowering it would change it; a letter without a
// counterpart is thus neither upper nor lower, and isLetter denies it.
bool isUpper(HChar c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= kFullUpperA && c <= kFullUpperZ) return true;
    if (c >= 256 && c <= 793 && inUpperColumn(c)) return true;
    return otherLatinCase(c, false) != c;
}
bool isLower(HChar c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= kFullLowerA && c <= kFullLowerZ) return true;
    if (c >= 256 && c <= 793 && inLowerColumn(c)) return true;
    return otherLatinCase(c, true) != c;
}
bool isLetter(HChar c) {
    return isUpper(c) || isLower(c);
}

// Code ranges that need no table or Unicode lookup come first. What is not a lower-case letter
// passes through unchanged, so callers need not test before.
HChar toUpper(HChar c) {
    if (c >= 'a' && c <= 'z') return static_cast<HChar>(c - 32);
    if (c >= kFullLowerA && c <= kFullLowerZ) return static_cast<HChar>(c - 32);
    if (c >= 256 && c <= 793 && inLowerColumn(c)) return static_cast<HChar>(c - 1);
    return otherLatinCase(c, true);
}
HChar toLower(HChar c) {
    if (c >= 'A' && c <= 'Z') return static_cast<HChar>(c + 32);
    if (c >= kFullUpperA && c <= kFullUpperZ) return static_cast<HChar>(c + 32);
    if (c >= 256 && c <= 793 && inUpperColumn(c)) return static_cast<HChar>(c + 1);
    return otherLatinCase(c, false);
}

// ---- Walking the block -------------------------------------------------------------------

// Each paragraph's part of the block, [from, to), in order.
struct Span {
    // The paragraph is held by pointer and the range by value: an edit that shortens the text does
    // not correct `to`, the walker has to.
    Paragraph* para;
    std::int32_t from, to;
};

// The unit at length - 1 ends the paragraph and is never part of a span. Paragraphs in which
// nothing is marked get no span, so the result is empty without a block.
std::vector<Span> blockSpans(const Document& doc) {
    std::vector<Span> out;
    TextPos start, end;
    if (!Block_Range(doc.block, &start, &end) || !start.para) return out;
    for (Paragraph* p = start.para; p; p = p->next) {
        const std::int32_t from = p == start.para ? start.index : 0;
        const std::int32_t to = p == end.para ? end.index : p->length - 1;
        if (to > from) out.push_back({p, from, std::min(to, p->length - 1)});
        if (p == end.para) break;
    }
    return out;
}

// To be called once a paragraph's units have been rewritten, as the reflow works on the new text.
void changed(Paragraph* para) {
    para->checkBits &= ~3u;
    LayoutText_ReflowPara(para, 0);
    Edit_SetModified();
}

// Rewrites each unit of the block through `map` (units of controls are
// stepped over whole); `map` sees the paragraph's text and the index.
template <class Map>
void rewriteBlock(const Document& doc, Map map) {
    const std::vector<Span> spans = blockSpans(doc);
    for (const Span& s : spans) {
        HChar* text = Para_Text(s.para);
        bool any = false;
        // The step is measured after the unit was replaced, so `map` must return a unit as long as
        // the old one and never the start of a control. It also finds the units to its left
        // already converted.
        for (std::int32_t i = s.from; i < s.to; i += Ctrl_UnitLength(text[i])) {
            if (Ctrl_IsControl(text[i])) continue;
            const HChar to = map(text, i, s);
            if (to != text[i]) {
                text[i] = to;
                any = true;
            }
        }
        if (any) changed(s.para);
    }
    if (!spans.empty()) LayoutText_MarkDirty(spans.front().para, 0);
}

bool isBlank(HChar c) {
    return c == 9 || c == 32 || c == kFullBlank;
}
// The three large codes are the full-width forms: 13504 plus the distance of '!', '.' and '?' from
// the blank, 1, 14 and 31.
bool endsSentence(HChar c) {
    return c == '!' || c == '.' || c == '?' || c == 13505 || c == 13518 || c == 13535;
}

// ---- Width ------------------------------------------------------------------------------

std::optional<HChar> fullWidthOf(HChar c) {
    // Goes through Unicode, where the forms lie at a fixed distance: 'A', 0x41, becomes 0x41 -
    // 0x21 + 0xFF01 = 0xFF21. The blank and the won sign lie outside that row and are mapped
    // singly. Empty when there is no such form or no internal code for it.
    const auto u = Code_TryToUnicode(c);
    if (!u) return std::nullopt;
    char32_t f = *u;
    if (*u == U' ') f = U'\u3000';
    else if (*u >= 0x21 && *u <= 0x7E) f = *u - 0x21 + 0xFF01;
    else if (*u == U'\u20A9') f = U'\uFFE6';
    else return std::nullopt;
    return Code_TryFromUnicode(f);
}

std::optional<HChar> halfWidthOf(HChar c) {
    // Refused before the lookup, so that this code stays whatever its Unicode value is.
    if (c == kFullWon) return std::nullopt;
    const auto u = Code_TryToUnicode(c);
    if (!u) return std::nullopt;
    char32_t h = *u;
    if (*u == U'\u3000') h = U' ';
    else if (*u >= 0xFF01 && *u <= 0xFF5E) h = *u - 0xFF01 + 0x21;
    else return std::nullopt;
    return Code_TryFromUnicode(h);
}

// The ideographic space, which the internal code keeps among the symbols,
// is the full-width blank.
constexpr HChar kIdeographicSpace = 13313;

// A first sieve by code alone; a unit that passes may still have no other form. 13504 to 13598 are
// 95 codes, as many as 32 to 126.
bool widthCandidate(HChar c) {
    return (c >= 32 && c <= 126) || c == 128 || c == 13324 || c == 13478 || c == kIdeographicSpace ||
           (c >= 13504 && c <= 13598 && c != kFullWon);
}

// ---- Hanja, kana and special codes into Korean ------------------------------------------------

// Codes 0x1D00-0x1E0D and their syllables (0: none); the rows not listed
// have none.
struct SpecialRow {
    // The range includes both ends and all its codes share one syllable: 0x1D02 gives 0x8861.
    HChar first, last, syllable;
};
constexpr SpecialRow kSpecialRows[] = {
    {0x1D00, 0x1D00, 0x8841}, {0x1D01, 0x1D04, 0x8861}, {0x1D05, 0x1D07, 0x88E1},
    {0x1E0C, 0x1E0C, 0x8BA1}};

// Tells only that the code lies in the Hanja range; a reading for it may still be missing.
bool isHanja(HChar c) {
    return c >= 0x4000 && c <= 0x7FFF;
}
// Hanja followed by no word character keep their own reading at a word's
// start.
constexpr HChar kInitialRuleExceptions[] = {0x4303, 0x4507, 0x4511};

// The comparison with 32 drops the blank and the codes below it, and 13313 is the ideographic
// space, so only visible characters are asked for their word class.
bool wordCharacter(HChar c) {
    return c > 32 && c != 13313 && Text_WordClass(c) != kWordClassNone;
}

}  // namespace

HChar Hanja_ConvJamoCode(HChar code) {
    for (const SpecialRow& r : kSpecialRows)
        if (code >= r.first && code <= r.last) return r.syllable;
    return 0;
}

void Hanja_ConvFixCode(HChar* reading, std::int32_t position, HChar previous, HChar source,
                       HChar next) {
    if (!reading || *reading == 0) return;
    if (position > 0) {
        // 렬 and 률 after a syllable without a final or with ㄴ are read
        // 열 and 율.
        const bool rieul = *reading == 0x9D69 || *reading == 0x9F49;  // 렬, 률
        // A syllable keeps its final in the low five bits; 1 means none and 5 is ㄴ. `previous` has
        // to be the reading already corrected, not the Hanja.
        const int final = previous & 0x1F;
        // Exchanges the initial in bits 10 to 14 and leaves vowel and final alone: 0x9D69 becomes
        // 0xB569, its initial going from 7 (ㄹ) to 13 (ㅇ).
        if (rieul && (final == 1 || final == 5))
            *reading = static_cast<HChar>((*reading & ~0x4800) | 0x3400);
        return;
    }
    if (std::ranges::find(kInitialRuleExceptions, source) != std::end(kInitialRuleExceptions) &&
        !wordCharacter(next))
        return;
    std::uint16_t code = *reading;
    Util_KoreanInitialRule(&code);
    *reading = code;
}

// Converts in place from left to right, so `previous` is a finished reading while text[i + 1] is
// still the source. That unit is read even for the last Hanja, so text[to] must be readable; in a
// paragraph the end mark serves.
std::int32_t Conv_HanjaRun(HChar* text, std::int32_t from, std::int32_t to) {
    std::int32_t done = 0;
    HChar previous = 0;
    for (std::int32_t i = from; i < to && isHanja(text[i]); ++i) {
        HChar reading = L20_HanjaReading(text[i]);
        if (reading == 0) break;
        Hanja_ConvFixCode(&reading, i - from, previous, text[i], text[i + 1]);
        text[i] = reading;
        previous = reading;
        ++done;
    }
    return done;
}

// `to` shrinks with every syllable that took more than one unit, and the caller must go on with
// the value returned. The text is fetched anew for each use, not kept across the removal of units.
std::int32_t Conv_KanaRun(BlockState* block, Paragraph* para, std::int32_t from, std::int32_t to,
                          std::int32_t flags) {
    std::int32_t i = from;
    while (i < to) {
        const HChar c = Para_Text(para)[i];
        const bool wanted = ((flags & 2) && c >= kKanaFirst && c <= kKanaLast) ||
                            ((flags & 4) && c >= kKana2First && c <= kKana2Last);
        int taken = 0;
        const HChar k = wanted ? L20_KanaToKorean(HStringView(Para_Text(para) + i,
                                                              static_cast<std::size_t>(to - i)),
                                                  &taken)
                               : HChar{0};
        if (k == 0 || taken < 1) {
            i += Ctrl_UnitLength(c);
            continue;
        }
        // With two units taken at 5, the syllable goes to 5 and unit 6 is removed. A block end at
        // 7 moves to 6, and one at 6 stays there, since it may not fall before the syllable's end.
        Para_Text(para)[i] = k;
        if (taken > 1) {
            Para_RemoveUnits(para, i + 1, taken - 1, AnchorMode::kOff);
            to -= taken - 1;
            // The block's ends after the kana move back with the text.
            if (block)
                for (TextPos* end : {&block->start, &block->end})
                    if (end->para == para && end->index > i)
                        end->index = std::max(i + 1, end->index - (taken - 1));
        }
        ++i;
    }
    return to;
}

Document* Conv_WritableDocument() {
    Document* doc = g_curDoc;
    return doc && !(doc->edit.flags & kEditReadOnly) ? doc : nullptr;
}

// 0 raises, 1 lowers and 2 swaps the case, 3 capitalises words, 4 capitalises sentences and leaves
// the other letters, 5 also lowers those. Other kinds do nothing.
void Conv_CaseSelection(const Document& doc, std::int32_t kind) {
    if (kind < 0 || kind > 5) return;
    // Types 4 and 5: where a sentence starts (each paragraph's part of the
    // block, and blanks after an end of sentence).
    enum class At { kStart, kAfterEnd, kInside } at = At::kStart;
    Paragraph* lastPara = nullptr;
    // `at` and `lastPara` are captured by reference and carry over from unit to unit, which works
    // because rewriteBlock goes strictly from left to right.
    rewriteBlock(doc, [&](const HChar* text, std::int32_t i, const Span& s) -> HChar {
        const HChar c = text[i];
        if (s.para != lastPara) {
            lastPara = s.para;
            at = At::kStart;
        }
        switch (kind) {
            case 0:
                return toUpper(c);
            case 1:
                return toLower(c);
            case 2:
                return isUpper(c) ? toLower(c) : toUpper(c);
            case 3: {
                if (!isLetter(c)) return c;
                // The unit before may have been rewritten already, but a letter stays a letter in
                // either case. The block's first unit in a paragraph counts as a word's start,
                // even in the middle of a word.
                const HChar before = i > s.from ? text[i - 1] : HChar{' '};
                return isLetter(before) ? toLower(c) : toUpper(c);
            }
            default:
                if (isLetter(c)) {
                    const bool first = at == At::kStart;
                    at = At::kInside;
                    if (first) return toUpper(c);
                    return kind == 5 ? toLower(c) : c;
                }
                // A sentence end needs a blank after it before the next letter is raised: "a.b c.
                // d" becomes "A.b c. D". Any other character ends the wait, so "3 cats" stays as
                // it is.
                if (endsSentence(c))
                    at = At::kAfterEnd;
                else if (isBlank(c))
                    at = at == At::kInside ? At::kInside : At::kStart;
                else
                    at = At::kInside;
                return c;
        }
    });
}

void Conv_WidthSelection(const Document& doc, std::int32_t direction, std::int32_t classes) {
    rewriteBlock(doc, [&](const HChar* text, std::int32_t i, const Span&) -> HChar {
        const HChar c = text[i];
        // A full-width form kept among KS's symbols (～) goes back as well.
        if (!widthCandidate(c) && !(direction == 0 && halfWidthOf(c))) return c;
        // The class is judged by the half-width form, so a full-width '7' counts as a digit. In
        // `classes` 1 stands for digits, 2 for letters and 4 for the rest.
        const std::optional<HChar> half = direction == 1 ? std::optional<HChar>(c) : halfWidthOf(c);
        if (!half) return c;
        const bool digit = *half >= '0' && *half <= '9';
        const bool letter = (*half >= 'A' && *half <= 'Z') || (*half >= 'a' && *half <= 'z');
        const int wanted = digit ? 1 : letter ? 2 : 4;
        if (!(classes & wanted)) return c;
        // Codes above 126 have nothing to widen and stay, as does a character without a full-width
        // form.
        if (direction == 1) return c <= 126 ? fullWidthOf(c).value_or(c) : c;
        return *half;
    });
}

void Conv_KanaSelection(const Document& doc, std::int32_t direction) {
    rewriteBlock(doc, [&](const HChar* text, std::int32_t i, const Span&) -> HChar {
        const HChar c = text[i];
        if (direction == 0 && c >= kKanaFirst && c <= kKanaLast)
            return static_cast<HChar>(c + kKanaShift);
        // The range ends at 0x1FB3, so the last three codes of the second block are left alone.
        if (direction == 1 && c >= kKana2First && c <= 0x1FB3)
            return static_cast<HChar>(c - kKanaShift);
        return c;
    });
}

void Conv_HanjaKanaSelection(Document& doc, std::int32_t flags) {
    // The flags: 1 Hanja, 2 and 4 the two kana blocks, 8 the special codes. None at all means
    // Hanja.
    if (flags == 0) flags = 1;
    const std::vector<Span> spans = blockSpans(doc);
    TextPos last{};
    for (const Span& s : spans) {
        HChar* text = Para_Text(s.para);
        bool any = false;
        std::int32_t to = s.to;
        std::int32_t i = s.from;
        for (; i < to;) {
            const HChar c = text[i];
            if ((flags & 1) && isHanja(c)) {
                const std::int32_t n = Conv_HanjaRun(text, i, to);
                any |= n > 0;
                // A run that stops at a Hanja without a reading comes back here with n = 0, and
                // the rest of it is skipped. Otherwise the Hanja behind would start a new run and
                // be read by the rule for a run's start.
                i += std::max(n, 1);
                while (i < to && isHanja(text[i]) && n == 0) ++i;
                continue;
            }
            if (((flags & 2) && c >= kKanaFirst && c <= kKanaLast) ||
                ((flags & 4) && c >= kKana2First && c <= kKana2Last)) {
                // The run takes in both kana blocks, whichever was asked for; Conv_KanaRun picks
                // by the flags.
                std::int32_t end = i + 1;
                while (end < to && text[end] >= kKanaFirst && text[end] <= kKana2Last) ++end;
                const std::int32_t after = Conv_KanaRun(&doc.block, s.para, i, end, flags);
                // The span was measured before the removal, so its end is moved by the units that
                // went. Spans of other paragraphs are not affected.
                to -= end - after;
                text = Para_Text(s.para);
                any |= after != i;
                i = after;
                continue;
            }
            if ((flags & 8) && c >= kSpecialFirst && c <= kSpecialLast) {
                // The range tested is wider than the table, so codes without a syllable stay.
                if (const HChar k = Hanja_ConvJamoCode(c)) {
                    text[i] = k;
                    any = true;
                }
            }
            i += Ctrl_UnitLength(c);
        }
        if (any) changed(s.para);
        // Kept with the corrected end, so that the caret lands behind the converted text.
        last = {s.para, to};
    }
    if (spans.empty()) return;
    LayoutText_MarkDirty(spans.front().para, 0);
    Caret_DoSetPos(last.para, last.index);
}
