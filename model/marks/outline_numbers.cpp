#include "model/marks/outline_numbers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/marks/config_texts.h"
#include "model/model_texts.h"
#include "model/paragraph.h"
#include "model/styles.h"
#include "model/text_edit.h"

namespace {

// Korean syllables and letters in the internal code's three fields.
constexpr HChar johab(int initial, int medial, int final) {
    return static_cast<HChar>(0x8000 | (initial << 10) | (medial << 5) | final);
}
constexpr int kFillInitial = 1;
constexpr int kFillMedial = 2;
constexpr int kNoFinal = 1;
// The fourteen basic consonants, as initials: g n d r m b s ng j ch k t p h.
constexpr int kConsonants[14] = {2, 4, 5, 7, 8, 9, 11, 13, 14, 16, 17, 18, 19, 20};
// The vowels of the rows after the first of syllable lists (a, eo, o, u,
// eu, i). The seventh row's code is no vowel: it takes ae, the next vowel
// of the alphabet's order, so items 85-98 are still syllables.
constexpr int kSyllableVowels[7] = {3, 7, 13, 20, 27, 29, 4};
// The vowels of letter lists; the eleventh likewise takes ae.
constexpr int kLetterVowels[11] = {3, 5, 7, 11, 13, 19, 20, 26, 27, 29, 4};

// The built-in styles of formats 3-5, a byte per level.
constexpr std::uint8_t kBuiltinStyles[3][kOutlineLevels] = {
    {0x01, 0x10, 0x20, 0x90, 0xE0, 0xD0, 0x82},
    {0x01, 0x04, 0x20, 0x88, 0xE0, 0xC8, 0x82},
    {0x20, 0x10, 0xE0, 0xD0, 0xA0, 0x90, 0x08},
};

// Bullet rows of formats 129-132.
// The first row's third and fourth bullets were symbols of the original
// program's own fonts, which no character code holds; the small black and
// white squares stand in for them, between the circles and the squares.
constexpr HChar kBulletRows[4][kOutlineLevels] = {
    {0x2219, 0x2218, 0x25AA, 0x25AB, 0x3441, 0x3440, 0x2043},
    {0x2219, 0x2218, 0x3441, 0x3440, 0x3443, 0x3442, 0x2043},
    {0x343F, 0x343E, 0x3441, 0x3440, 0x343C, 0x343B, 0x2043},
    {0x2219, 0x343C, 0x2218, 0x343B, 0x3441, 0x3440, 0x2043},
};

void appendAscii(HString& out, std::string_view text) {
    for (char c : text) out.push_back(static_cast<HChar>(static_cast<unsigned char>(c)));
}

HString roman(int value, bool upper) {
    static constexpr struct {
        int value;
        const char* upper;
        const char* lower;
    } kDigits[] = {{1000, "M", "m"}, {900, "CM", "cm"}, {500, "D", "d"}, {400, "CD", "cd"},
                   {100, "C", "c"},  {90, "XC", "xc"},  {50, "L", "l"},  {40, "XL", "xl"},
                   {10, "X", "x"},   {9, "IX", "ix"},   {5, "V", "v"},   {4, "IV", "iv"},
                   {1, "I", "i"}};
    HString out;
    for (const auto& d : kDigits)
        while (value >= d.value && out.size() < kOutlineTextMax) {
            appendAscii(out, upper ? d.upper : d.lower);
            value -= d.value;
        }
    return out;
}

HChar koreanSyllable(int n) {
    return johab(kConsonants[n % 14], kSyllableVowels[(n / 14) % 7], kNoFinal);
}

HChar koreanLetter(int n) {
    const int k = n % 25;
    if (k < 14) return johab(kConsonants[k], kFillMedial, kNoFinal);
    return johab(kFillInitial, kLetterVowels[k - 14], kNoFinal);
}

// One to ninety-nine in Korean numeral syllables.
HString koreanNumeral(int value) {
    if (value < 1 || value > 99) return {};
    static const HString digits = Model_ToH("일이삼사오육칠팔구");
    static const HString ten = Model_ToH("십");
    HString out;
    const int tens = value / 10;
    const int units = value % 10;
    if (tens > 0) {
        if (tens > 1) out.push_back(digits[static_cast<std::size_t>(tens - 1)]);
        out += ten;
    }
    if (units > 0) out.push_back(digits[static_cast<std::size_t>(units - 1)]);
    return out;
}

int counterAt(const HChar* record, int level) {
    return record[kOutlineCounters + level];
}

// "1.2.3." up to `level`, every counter at least 1; the last point only
// when asked.
HString dottedLevels(const HChar* record, int level, int counter, bool lastPoint) {
    HString out;
    for (int i = 0; i <= level; ++i) {
        const int c = i == level ? counter : counterAt(record, i);
        appendAscii(out, std::to_string(std::max(c, 1)));
        if (i < level || lastPoint) out.push_back('.');
    }
    return out;
}

// A number in one of the user format's styles; n is the counter less one.
HString userStyle(const HChar* record, int level, int counter, HChar style) {
    const int n = std::max(counter - 1, 0);
    HString out;
    switch (style) {
        case 0:
            appendAscii(out, std::to_string(counter));
            break;
        case 1:
            out = roman(n + 1, true);
            break;
        case 2:
            out = roman(n + 1, false);
            break;
        case 3:
            out.push_back(static_cast<HChar>('A' + n % 26));
            break;
        case 4:
            out.push_back(static_cast<HChar>('a' + n % 26));
            break;
        case 5:
            out.push_back(koreanSyllable(n));
            break;
        case 6:
            out.push_back(koreanLetter(n));
            break;
        case 7:
            out = koreanNumeral(n + 1);
            break;
        case 8:
            out.push_back(static_cast<HChar>(0x36E7 + n % 15));
            break;
        case 9:
            out.push_back(static_cast<HChar>(0x36CD + n % 26));
            break;
        case 10:
            out.push_back(static_cast<HChar>(0x36BF + n % 14));
            break;
        case 11:
            out.push_back(static_cast<HChar>(0x36B1 + n % 14));
            break;
        case 12:
            out = dottedLevels(record, level, counter, false);
            break;
        case kOutlineStyleNone:
            break;
        default:
            out.push_back(style);
            break;
    }
    return out;
}

// A number in a built-in style byte; n is the counter, at least 1.
HString builtinStyle(std::uint8_t bits, int counter) {
    const int n = std::max(counter, 1);
    HString out;
    if (bits & 0x40) out.push_back('(');
    if (bits & 0x20)
        appendAscii(out, std::to_string(n));
    else if (bits & 0x03)
        out += roman(n, (bits & 0x01) != 0);
    else if (bits & 0x04)
        out.push_back(static_cast<HChar>('A' + (n - 1) % 26));
    else if (bits & 0x08)
        out.push_back(static_cast<HChar>('a' + (n - 1) % 26));
    else if (bits & 0x10)
        out.push_back(koreanSyllable(n - 1));
    out.push_back((bits & 0x80) ? ')' : '.');
    return out;
}

int builtinRow(int format) {
    if (format == 4) return 1;
    if (format == 5) return 2;
    return 0;
}

const HString& userBulletRow() {
    static const HString row = [] {
        HString r = Model_ToH("사용자정의");
        r.resize(kOutlineLevels, 0);
        return r;
    }();
    return row;
}

bool isOutlineNumber(const HChar* unit) {
    return unit[0] == kCtrlOutline && unit[kOutlineRole] == kOutlineRoleNumber;
}

void sealRecord(HChar* record) {
    record[0] = kCtrlOutline;
    record[kOutlineUnits - 1] = kCtrlOutline;
}

OutlineRecord startRecord() {
    OutlineRecord r{};
    sealRecord(r.data());
    Num_SetFormat(r.data(), kOutlineFormatDotted);
    std::fill_n(r.begin() + kOutlineStyles, kOutlineLevels, kOutlineStyleNone);
    return r;
}

// After the numbers of a paragraph changed: lay it out again, renumber
// every control, and give it the outline style of its level.
void afterNumberChange(Paragraph* para, int level) {
    Ctrl_RescanAll();
    g_modelLayout->reflowPara(para, 0);
    Style_ApplyBuiltin(-1, 1, level);
}

// The deepest-last number in [from, to) of a paragraph whose level can move
// by delta; -1 when there is none.
std::int32_t movableNumberBefore(Paragraph* para, std::int32_t to, int delta) {
    const HChar* text = Para_Text(para);
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < std::min(to, para->length);) {
        if (isOutlineNumber(text + i)) {
            const int level = Num_Level(text + i) + delta;
            if (level >= 0 && level < kOutlineLevels) found = i;
        }
        i += Ctrl_UnitLength(text[i]);
    }
    return found;
}

}  // namespace

OutlineRecord Num_Record(const HChar* unit) {
    OutlineRecord r{};
    std::copy_n(unit, kOutlineUnits, r.begin());
    return r;
}

int Num_Level(const HChar* record) {
    return std::min(record[kOutlineFormat] >> 8, kOutlineLevels - 1);
}
int Num_Format(const HChar* record) {
    return record[kOutlineFormat] & 0xFF;
}

void Num_SetLevel(HChar* record, int level) {
    level = std::clamp(level, 0, kOutlineLevels - 1);
    record[kOutlineFormat] = static_cast<HChar>((record[kOutlineFormat] & 0xFF) | (level << 8));
}

void Num_SetFormat(HChar* record, int format) {
    record[kOutlineFormat] =
        static_cast<HChar>((record[kOutlineFormat] & 0xFF00) | (format & 0xFF));
}

HString Num_FormatLevel(const HChar* record, int level, int counter) {
    level = std::clamp(level, 0, kOutlineLevels - 1);
    const int format = Num_Format(record);
    HString out;
    if (format == kOutlineFormatUser || format == kOutlineFormatUser2) {
        const HChar prefix = record[kOutlineDecos + 2 * level];
        const HChar suffix = record[kOutlineDecos + 2 * level + 1];
        if (prefix) out.push_back(prefix);
        out += userStyle(record, level, counter, record[kOutlineStyles + level]);
        if (suffix) out.push_back(suffix);
    } else if (format == kOutlineFormatDotted || format == kOutlineFormatJoined) {
        out = dottedLevels(record, level, counter, format == kOutlineFormatDotted || level == 0);
    } else if (format >= kOutlineFormatBulletFirst && format < kOutlineFormatUserBullets) {
        out.push_back(kBulletRows[format - kOutlineFormatBulletFirst][level]);
    } else if (format == kOutlineFormatUserBullets) {
        if (const HChar c = userBulletRow()[static_cast<std::size_t>(level)]) out.push_back(c);
    } else if (format != kOutlineFormatNone) {
        out = builtinStyle(kBuiltinStyles[builtinRow(format)][level], counter);
    }
    if (out.size() > kOutlineTextMax) out.resize(kOutlineTextMax);
    return out;
}

HString Num_OutlineText(const HChar* record) {
    if (!record || record[kOutlineRole] != kOutlineRoleNumber) return {};
    const int level = Num_Level(record);
    return Num_FormatLevel(record, level, counterAt(record, level));
}

int Num_OutlineText(const HChar* record, HChar* out, int max) {
    if (!out || max <= 0) return 0;
    const HString text = Num_OutlineText(record);
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(max - 1));
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
    return static_cast<int>(n);
}

HStringView Num_BulletSet(int format) {
    static const HString samples[5] = {
        Model_ToH("1. 1.1. 1.1.1."), Model_ToH("1. 1.1 1.1.1"), Model_ToH("I.  가.  1."),
        Model_ToH("I.  A.  1."),     Model_ToH("1.  가.  (1)"),
    };
    if (format >= kOutlineFormatDotted && format <= 5) return samples[format - 1];
    if (format >= kOutlineFormatBulletFirst && format < kOutlineFormatUserBullets)
        return HStringView(kBulletRows[format - kOutlineFormatBulletFirst], kOutlineLevels);
    if (format == kOutlineFormatUserBullets) return userBulletRow();
    return {};
}

NumState Num_FreshState() {
    return NumState{startRecord(), false};
}

int Num_Advance(NumState& state, HChar* unit) {
    HChar* s = state.record.data();
    if (!state.defined && unit[kOutlineRole] == kOutlineRoleNumber) {
        // A number with no definition before it keeps its own format and
        // styles, as if it were defined by them, and counts from one. The
        // definition stands at level 0, as a fresh state does: a first
        // number deeper down is counted under a first number of level 0.
        std::copy_n(unit, kOutlineUnits, s);
        s[kOutlineRole] = kOutlineRoleStyle;
        Num_SetLevel(s, 0);
        std::fill_n(s + kOutlineCounters, kOutlineLevels, HChar{0});
    }
    state.defined = true;
    if (unit[kOutlineRole] != kOutlineRoleNumber) {
        std::copy_n(unit, kOutlineUnits, s);
    } else {
        const int level = Num_Level(unit);
        if (s[kOutlineRole] == kOutlineRoleNumber) {
            if (level != Num_Level(s)) {
                Num_SetLevel(s, level);
                std::fill(s + kOutlineCounters + level + 1, s + kOutlineCounters + kOutlineLevels,
                          HChar{0});
            }
        } else {
            s[kOutlineRole] = kOutlineRoleNumber;
            if (level != Num_Level(s)) {
                ++s[kOutlineCounters];
                Num_SetLevel(s, level);
                std::fill(s + kOutlineCounters + 1, s + kOutlineCounters + kOutlineLevels,
                          HChar{0});
            }
        }
        ++s[kOutlineCounters + level];
    }
    sealRecord(s);
    if (std::equal(s, s + kOutlineUnits, unit)) return 0;
    std::copy_n(s, kOutlineUnits, unit);
    return 1;
}

int Num_OutlineAtCaret(OutlineRecord& out) {
    out = startRecord();
    TextPos at;
    if (Ctrl_FindPrevOfCode(kCtrlOutline, &at)) {
        out = Num_Record(Para_Text(at.para) + at.index);
        sealRecord(out.data());
        return 1;
    }
    Util_IniReadHArray("User Outline Style", "Char", {},
                       std::span(out).subspan(kOutlineStyles, kOutlineLevels), "JWDW.INI");
    Util_IniReadHArray("User Outline Style", "Deco", {},
                       std::span(out).subspan(kOutlineDecos, 2 * kOutlineLevels), "JWDW.INI");
    return 0;
}

int Num_InsertOutline(const OutlineRecord& record) {
    if (!g_curDoc || !g_caret->para) return 0;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (!Ctrl_InsertAtCaret(kCtrlOutline)) return 0;
    HChar* unit = Para_Text(para) + at;
    std::copy_n(record.begin(), kOutlineUnits, unit);
    sealRecord(unit);
    Para_UpdateCtrlBits(para);
    return 1;
}

namespace {

// Where a new number of a paragraph goes: its start, after the style
// definitions that lead it.
std::int32_t numberPlace(const Paragraph* para) {
    const HChar* text = Para_Text(para);
    std::int32_t i = 0;
    while (i + kOutlineUnits < para->length && text[i] == kCtrlOutline &&
           text[i + kOutlineRole] == kOutlineRoleStyle)
        i += kOutlineUnits;
    return i;
}

}  // namespace

int Num_ApplyUserStyle(const OutlineRecord* given) {
    if (!g_curDoc || !g_caret->para) return 0;
    OutlineRecord record;
    if (given) {
        record = *given;
        record[kOutlineRole] = kOutlineRoleStyle;
    } else {
        Num_OutlineAtCaret(record);
        const int level = Num_Level(record.data());
        if (record[kOutlineRole] == kOutlineRoleNumber)
            ++record[kOutlineCounters + level];
        else
            record[kOutlineRole] = kOutlineRoleNumber;
        if (record[kOutlineCounters + level] == 0) record[kOutlineCounters + level] = 1;
    }
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    const bool number = record[kOutlineRole] == kOutlineRoleNumber;
    // A number stands at the start of its paragraph wherever the caret is
    // (after a style definition there, which numbers it), and the caret
    // stays on its character.
    const std::int32_t place = number ? numberPlace(para) : at;
    g_modelEditing->setCaret(para, place);
    if (!Num_InsertOutline(record)) {
        g_modelEditing->setCaret(para, at);
        return 0;
    }
    // The caret goes on behind what was put in: what is typed next, and a
    // number applied next, follow a definition and take its style.
    g_modelEditing->setCaret(para, !number || at >= place ? at + kOutlineUnits : at);
    if (number) {
        afterNumberChange(para, Num_Level(record.data()));
    } else {
        Ctrl_RescanAll();
        g_modelLayout->reflowPara(para, 0);
    }
    Edit_SetModified();
    return 1;
}

int Num_SetDefinitionAt(Paragraph* para, std::int32_t index, const OutlineRecord& record) {
    if (!para || index < 0 || index + kOutlineUnits > para->length) return 0;
    HChar* unit = Para_Text(para) + index;
    if (unit[0] != kCtrlOutline || unit[kOutlineRole] != kOutlineRoleStyle) return 0;
    std::copy_n(record.begin(), kOutlineUnits, unit);
    unit[kOutlineRole] = kOutlineRoleStyle;
    sealRecord(unit);
    Ctrl_RescanAll();
    g_modelLayout->reflowPara(para, 0);
    Edit_SetModified();
    return 1;
}

int Num_ChangeLevel(int delta) {
    if (!g_curDoc || !g_caret->para) return 0;
    TextPos start, end;
    if (!Doc_BlockRange(&start, &end)) {
        Paragraph* para = g_caret->para;
        const std::int32_t i = movableNumberBefore(para, g_caret->index, delta);
        if (i < 0) return 1;
        HChar* unit = Para_Text(para) + i;
        const int level = Num_Level(unit) + delta;
        Num_SetLevel(unit, level);
        g_modelEditing->setCaret(para, i + kOutlineUnits);
        afterNumberChange(para, level);
        Edit_SetModified();
        return 1;
    }
    // The block's paragraphs in text order, however it was marked.
    Paragraph* last = end.para;
    for (Paragraph* para = start.para;; para = para->next) {
        HChar* text = Para_Text(para);
        for (std::int32_t i = 0; i < para->length; i += Ctrl_UnitLength(text[i])) {
            if (!isOutlineNumber(text + i)) continue;
            const int level = Num_Level(text + i) + delta;
            if (level < 0 || level >= kOutlineLevels) continue;
            Num_SetLevel(text + i, level);
            g_modelEditing->setCaret(para, i + kOutlineUnits);
            Style_ApplyBuiltin(-1, 1, level);
        }
        if (para == last || para->next == g_edit->textHead) break;
    }
    Ctrl_RescanAll();
    g_modelLayout->reflowPara(g_block->end.para, 0);
    g_modelEditing->setCaret(g_block->end.para, g_block->end.index);
    Edit_SetModified();
    return 1;
}
