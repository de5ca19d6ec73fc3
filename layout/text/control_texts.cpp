/*
 * Measures fields for layout and places a ruby field's annotation against its main text.
 * Field_RubySize gives the annotation's size to layout, height and metrics alike, so they agree.
 * Field_RubyFitLine takes the rise from Field_RubyLayout and compares it with the free height
 * above the line; its verdict stays in the field's state, and Field_RubyLayout refuses a field
 * marked as not fitting. The 85, 15 and 6 hundredths of the size must stay the same in rise,
 * height and metrics.
 */
#include "layout/text/control_texts.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "layout/text/char_advance.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/fields.h"
#include "model/paragraph.h"
#include "model/shapes.h"
#include "model/styles.h"
#include "model/text_edit.h"

namespace {

// A 0-ended text kept in a control's own units, between its first and
// last unit.
HString unitsText(const HChar* unit, std::int32_t from, std::int32_t to) {
    HString out;
    // `to` is exclusive, and a text that fills the whole range needs no closing 0.
    for (std::int32_t i = from; i < to && unit[i] != 0; ++i) out += unit[i];
    return out;
}

}  // namespace

std::int32_t Field_TextWidth(const FieldObj& field, const CharShape& shape) {
    // Both width flags apply before the kind is looked at, so even a paired field can take room
    // through them.
    if (field.flags & kFieldFixedWidth) return field.fixedWidth;
    if (field.flags & kFieldWidthPerChar) return field.charWidth * (shape.size / 2);
    // A paired field shows its text between its units, which take no room.
    const FieldKindInfo* info = Field_KindInfo(field.kind);
    if (!info || (info->flags & kFieldKindNotSearched)) return 0;
    return Layout_CtrlTextWidth(kCtrlField, shape, field.text);
}

HString Field_ShownText(const FieldObj& field) {
    const FieldKindInfo* info = Field_KindInfo(field.kind);
    if (!info || (info->flags & kFieldKindNotSearched)) return {};
    return field.text;
}

namespace {

constexpr std::uint16_t kRubyKeepsShape = 0x02;
constexpr std::uint16_t kRubyStyled = 0x04;
constexpr std::uint16_t kFixedHeight = 0x20;
constexpr std::uint16_t kHeightMultiple = 0x80;
constexpr std::int32_t kRatioFloor = 50;
constexpr std::int32_t kSpacingFloor = -50;
constexpr std::int32_t kLostBits = kAttrBold | kAttrUnderline | kAttrOutline | kAttrShadow;
// Run-time state of a ruby text.
constexpr std::int32_t kRubyDoesNotFit = 1;
constexpr std::int32_t kRubyDrawn = 2;

bool isRuby(const FieldObj& field) {
    const FieldKindInfo* info = Field_KindInfo(field.kind);
    return info && (info->flags & kFieldKindRuby);
}

const StyleEntry* rubyStyle(const FieldObj& field) {
    // An index outside the style table counts as no style, and the annotation then starts from the
    // main text's shape.
    if (!(field.flags & kRubyStyled) || field.style < 0 || field.style >= Style_Count())
        return nullptr;
    return Style_Get(field.style);
}

}  // namespace

std::int32_t Field_RubyTextWidth(const CharShape& shape, HStringView text) {
    std::int32_t width = 0;
    for (const HChar ch : text) {
        if (ch < 32) continue;
        const std::int32_t advance = Layout_CharAdvance(&ch, shape);
        width += advance + Layout_LetterSpacing(ch, advance, shape);
    }
    return width;
}

std::int32_t Field_RubySize(const FieldObj& field, std::int32_t baseSize) {
    const std::int32_t percent = field.percent == 0 ? 50 : field.percent;
    return std::abs(baseSize) * percent / 100;
}

bool Field_RubyLayout(const FieldObj& field, const CharShape& base, CharShape* annotation,
                      std::int32_t* rise, std::int32_t* shift) {
    if (!isRuby(field) || (field.state & kRubyDoesNotFit)) return false;
    const std::int32_t size = std::abs(base.size);
    const StyleEntry* style = rubyStyle(field);
    std::int32_t align = kAlignCenter;
    if (style) {
        *annotation = *CharShape_Get(style->charShape);
        align = ParaShape_Get(style->paraShape)->align;
    } else {
        *annotation = base;
        annotation->color = base.shadeColor;
    }
    annotation->size = Field_RubySize(field, size);
    // At size 1000 with an annotation of 500 the rise is 60 + 500 = 560 above, -850 below, and
    // (500 - 1000) / 2 = -250 otherwise, which centres the annotation on the main text's height.
    switch (field.position) {
        case kRubyAbove:
        case kRubyInGap:
            *rise = size * 6 / 100 + annotation->size;
            break;
        case kRubyBelow:
            *rise = -(size * 85 / 100);
            break;
        default:
            *rise = (annotation->size - size) / 2;
            break;
    }
    // This return leaves `shift` unwritten, so a caller must give it a value beforehand.
    if (field.flags & kRubyKeepsShape) return true;
    if (!style) {
        std::fill(std::begin(annotation->ratio), std::end(annotation->ratio), 100);
        std::fill(std::begin(annotation->spacing), std::end(annotation->spacing), 0);
        annotation->attrs &= ~kLostBits;
    }
    // An annotation wider than its main text is narrowed, then set closer.
    const std::int32_t mainWidth = Layout_CtrlTextWidth(kCtrlField, base, field.text);
    auto width = [&] { return Field_RubyTextWidth(*annotation, field.subText); };
    // Entry 0 alone is tested, but all entries are lowered, none below the floor. Text still too
    // wide at ratio 50 and spacing -50 keeps its excess and starts where the main text starts, as
    // spare is then 0.
    while (width() > mainWidth && annotation->ratio[0] > kRatioFloor)
        for (std::int32_t& r : annotation->ratio) r = std::max(r - 1, kRatioFloor);
    while (width() > mainWidth && annotation->spacing[0] > kSpacingFloor)
        for (std::int32_t& s : annotation->spacing) s = std::max(s - 1, kSpacingFloor);
    // Main width 1000 and annotation width 600 leave 400: centred text shifts by 200,
    // right-aligned by 400.
    const std::int32_t spare = std::max(mainWidth - width(), 0);
    *shift = align == kAlignRight ? spare : align == kAlignCenter ? spare / 2 : 0;
    return true;
}

namespace {

// The free height above a line: the gap under the line before it, and for
// a paragraph's first line the space above the paragraph.
std::int32_t gapAbove(Paragraph* para, std::int32_t line) {
    const ParaShape* ps = Para_GetParaShape(para);
    const auto gapUnder = [](Paragraph* p, std::int32_t n) {
        return std::max(Para_LineGap(Para_LineHeight(p, n), Para_GetParaShape(p)->lineSpacing), 0);
    };
    if (line > 0) return gapUnder(para, line - 1);
    std::int32_t room = ps->spaceBefore;
    Paragraph* before = para->prev;
    // Paragraphs form a ring, so the first one's prev is the last; the number test keeps that one
    // from counting as the paragraph above.
    if (before && before != para && before->number < para->number && before->lineCount > 0)
        room += gapUnder(before, before->lineCount - 1);
    return room;
}

}  // namespace

int Field_RubyFitLine(FieldObj& field, const CharShape& base, Paragraph* para, std::int32_t line,
                      int* needsRoom) {
    // The old mark must go first: Field_RubyLayout refuses a field that carries it, so a line that
    // has gained room would never show its annotation again.
    field.state &= ~(kRubyDoesNotFit | kRubyDrawn);
    if (needsRoom) *needsRoom = 0;
    CharShape annotation;
    std::int32_t rise = 0, shift = 0;
    if (!Field_RubyLayout(field, base, &annotation, &rise, &shift)) return 0;
    // Other positions do not depend on the gap, and without a valid line there is no gap to
    // measure, so the annotation counts as shown.
    if (field.position != kRubyInGap || !para || line < 0 || line >= para->lineCount) return 1;
    // In the gap the annotation takes its rise above the main text's top.
    if (rise <= gapAbove(para, line)) return 1;
    field.state |= kRubyDoesNotFit;
    return 0;
}

std::int32_t Field_Height(const FieldObj& field, const CharShape& shape) {
    const std::int32_t size = std::abs(shape.size);
    if (field.flags & kFixedHeight) return field.fixedHeight;
    if (field.flags & kHeightMultiple) return field.heightMul * size;
    if (!isRuby(field)) return shape.size;
    const std::int32_t annotation = Field_RubySize(field, size);
    if (field.position == kRubyBelow) return size + annotation;
    // 91 is 85 of ascent plus 6 of clearance: size 1000 with annotation 500 gives 1410, the ascent
    // Field_Metrics answers.
    if (field.position == kRubyAbove) return annotation + size * 91 / 100;
    return size;
}

int Field_Metrics(const FieldObj& field, const CharShape& shape, std::int32_t* ascent,
                  std::int32_t* descent) {
    if (field.flags & kFixedHeight) {
        *ascent = field.fixedHeight - field.fixedDescent;
        *descent = field.fixedDescent;
        return 1;
    }
    if (!isRuby(field) || field.subText.empty()) return 0;
    // The line makes room for the annotation where it stands.
    const std::int32_t size = std::abs(shape.size);
    // Size 1000 with annotation 500 gives ascent 850 + 60 + 500 = 1410 and descent 150 above, or
    // ascent 850 and descent 650 below.
    const std::int32_t annotation = Field_RubySize(field, size);
    if (field.position == kRubyAbove) {
        *ascent = size * 85 / 100 + size * 6 / 100 + annotation;
        *descent = size * 15 / 100;
        return 1;
    }
    if (field.position == kRubyBelow) {
        *ascent = size * 85 / 100;
        *descent = size * 15 / 100 + annotation;
        return 1;
    }
    return 0;
}

HString Merge_FieldName(const HChar* unit) {
    // Unit 0 is the control code, so the name is at most the ten units 1 to 10.
    return unitsText(unit, 1, 11);
}
