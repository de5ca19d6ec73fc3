#include "platform/fonts/font_groups.h"

namespace {

using namespace font_group;

// KS X 1001 symbol rows sit at 0x3400 + (row - 1) * 0x60.
constexpr HChar kKsRowBase = 0x3400;
constexpr HChar kKsRowSpan = 0x60;
constexpr HChar kKsRowsEnd = 0x3880;

int ksRow(HChar code) {
    return (code - kKsRowBase) / kKsRowSpan + 1;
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

}  // namespace

int L20_GetFontGroup(HChar code) {
    if (code >= 0x8000) return kKor;
    if (code >= 0x4000) return kHanja;
    if (code >= kKsRowBase && code < kKsRowsEnd) return groupOfKsRow(code);
    if (code >= 0x3013 && code <= 0x305F) return kSpecial;
    if (code >= 0x1F00 && code <= 0x1FBF) return kJapan;
    if (code < 0x0080 || (code >= 0x00A0 && code <= 0x0319)) return kEng;
    return kEtc;
}

bool Font_IsFullWidth(HChar code) {
    return code >= 0x4000 || (code >= kKsRowBase && code < kKsRowsEnd) ||
           (code >= 0x3013 && code <= 0x305F) || (code >= 0x1F00 && code <= 0x1FBF);
}
