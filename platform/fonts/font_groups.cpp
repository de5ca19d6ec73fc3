#include "platform/fonts/font_groups.h"

#include "platform/charcode/internal_code.h"

namespace {

using namespace font_group;

// KS X 1001 symbol rows sit at 0x3400 + (row - 1) * 0x60.
constexpr HChar kKsRowBase = 0x3400;
constexpr HChar kKsRowSpan = 0x60;
constexpr HChar kKsRowsEnd = 0x3880;

int ksRow(HChar code) {
    return (code - kKsRowBase) / kKsRowSpan + 1;
}

// The program's line-drawing signs: the marks 0x3001-0x3004 and the line
// set 0x3013-0x305F. The marks take the face and width of the pieces they
// stand among.
bool isLineDrawingSign(HChar code) {
    return code >= 0x3001 && code <= 0x305F;
}

bool isExtraBoxSet(HChar code) {
    return code >= 0x37D5 && code <= 0x37F8;
}

int groupOfKsRow(HChar code) {
    if (isExtraBoxSet(code)) return kSpecial;
    switch (ksRow(code)) {
        case 4:
            return kKor;  // Hangul jamo the Johab codes do not hold (old jamo)
        case 5:
        case 12:
            return kEtc;  // Roman numerals, Greek, Cyrillic
        case 10:
        case 11:
            return kEtc;  // kana live at 0x1F00; nothing else is assigned here
        default:
            return kSpecial;
    }
}

// The extension of the internal code holds characters by their Unicode
// value: their group is their script's, as the layout above gives it to
// its own characters of that kind.
int groupOfUnicode(char32_t u) {
    if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F) ||
        (u >= 0xFFA0 && u <= 0xFFDC))
        return kKor;
    if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) ||
        (u >= 0xFF61 && u <= 0xFF9F))
        return kJapan;
    if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF)) return kHanja;
    if (u <= 0x036F || (u >= 0x2000 && u <= 0x20CF) || (u >= 0x2C60 && u <= 0x2C7F) ||
        (u >= 0x2E00 && u <= 0x2E7F) || (u >= 0xFB00 && u <= 0xFB0F))
        return kEng;
    if ((u >= 0x0370 && u < 0x2000) || u >= 0x1F000) return kEtc;
    return kSpecial;
}

bool wideUnicode(char32_t u) {
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0x9FFF) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
           (u >= 0xFF01 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6) || u >= 0x1F300;
}

}  // namespace

int L20_GetFontGroup(HChar code) {
    // Korean syllables, asked for most, lie above every extension code.
    if (code >= 0x8000) return kKor;
    if (Code_IsExtension(code)) return groupOfUnicode(Code_ToUnicode(code));
    if (code >= 0x4000) return kHanja;
    if (code >= kKsRowBase && code < kKsRowsEnd) return groupOfKsRow(code);
    if (isLineDrawingSign(code)) return kSpecial;
    if (code >= 0x1F00 && code <= 0x1FBF) return kJapan;
    if (code < 0x0080 || (code >= 0x00A0 && code <= 0x0319)) return kEng;
    return kEtc;
}

bool Font_IsFullWidth(HChar code) {
    if (code >= 0x8000) return true;  // Korean syllables, above every extension code
    if (Code_IsExtension(code)) return wideUnicode(Code_ToUnicode(code));
    return code >= 0x4000 || (code >= kKsRowBase && code < kKsRowsEnd) || isLineDrawingSign(code) ||
           (code >= 0x1F00 && code <= 0x1FBF);
}
