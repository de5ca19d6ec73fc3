// The three pooled shape records: character shapes, paragraph shapes and
// tab sets. Paragraphs hold indexes into the pools, never the records.
#pragma once

#include <cstdint>

#include "platform/fonts/font_groups.h"

// Font groups, in the order the character shape keeps its per-group values.
enum : int {
    kGroupKor = font_group::kKor,
    kGroupEng = font_group::kEng,
    kGroupHanja = font_group::kHanja,
    kGroupJapan = font_group::kJapan,
    kGroupEtc = font_group::kEtc,
    kGroupSpecial = font_group::kSpecial,
    kGroupUser = font_group::kUser,
    kFontGroups = kFontGroupCount
};

// Attribute bits of CharShape::attrs.
enum CharAttr : std::int32_t {
    kAttrItalic = 0x01,
    kAttrBold = 0x02,
    kAttrUnderline = 0x04,
    kAttrOutline = 0x08,
    kAttrShadow = 0x10,
    kAttrSuperscript = 0x20,
    kAttrSubscript = 0x40,
    kAttrReverse = 0x80,
};

// 27 values; the styles code addresses them by number (CharShape_Value).
struct CharShape {
    std::int32_t size = 250;  // 1/1800 inch; 250 is 10 points
    std::int32_t face[kFontGroups] = {};
    std::int32_t ratio[kFontGroups] = {100, 100, 100, 100, 100, 100, 100};  // percent
    std::int32_t spacing[kFontGroups] = {};                                 // percent
    std::int32_t shadeColor = 0;
    std::int32_t color = 0;
    std::int32_t shade = 0;
    std::int32_t attrs = 0;
    std::int32_t reserved = 0;  // kept unchanged by every edit

    bool operator==(const CharShape&) const = default;
};
inline constexpr int kCharShapeValues = 27;
std::int32_t& CharShape_Value(CharShape& shape, int i);
std::int32_t CharShape_Value(const CharShape& shape, int i);

enum ParaAlign : std::int32_t {
    kAlignNone,
    kAlignLeft,
    kAlignRight,
    kAlignCenter,
    kAlignWord,
    kAlignChar,
    kAlignJustified,
    kAlignDistributed,
};

// 16 values and one 16-bit value; addressed by number through ParaShape_Value.
struct ParaShape {
    std::int32_t leftMargin = 0;
    std::int32_t rightMargin = 0;
    std::int32_t indent = 0;         // first line
    std::int32_t lineSpacing = 160;  // percent; with the top bit set a fixed height
    std::int32_t spaceBefore = 0;
    std::int32_t spaceAfter = 0;
    std::int32_t blankBorrow = 0;  // percent of a line's blanks it may overflow by
    std::int32_t align = kAlignJustified;
    std::int32_t tabSet = 0;
    std::int32_t columns = 0;  // 1..8 once interned
    std::int32_t columnSeparator = 0;
    std::int32_t columnGap = 0;
    std::int32_t borderShade = 0;
    std::int32_t borderLine = 0;
    std::int32_t borderBits = 0;
    std::int32_t reserved = 0;    // kept unchanged by every edit
    std::int16_t reserved16 = 0;  // kept unchanged by every edit

    bool operator==(const ParaShape&) const = default;
};
inline constexpr int kParaShapeValues = 16;  // the 32-bit ones
std::int32_t& ParaShape_Value(ParaShape& shape, int i);
std::int32_t ParaShape_Value(const ParaShape& shape, int i);

enum TabKind : std::int32_t { kTabLeft, kTabRight, kTabCenter, kTabDecimal };

struct TabStop {
    std::int32_t kind = kTabLeft;
    std::int16_t leader = 0;
    std::int32_t pos = 0;  // 0: the stop is unused

    bool operator==(const TabStop&) const = default;
};

inline constexpr int kTabStops = 40;
struct TabSet {
    TabStop stops[kTabStops] = {};

    bool operator==(const TabSet&) const = default;
};
