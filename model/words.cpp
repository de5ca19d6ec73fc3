#include "model/words.h"

#include <algorithm>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/fields.h"
#include "model/paragraph.h"
#include "model/text_edit.h"

namespace {

constexpr std::int32_t kMaxBackwards = 40;
constexpr std::int32_t kMaxWord = 80;

bool inRange(HChar unit, HChar first, HChar last) {
    return unit >= first && unit <= last;
}

}  // namespace

int Text_WordClass(HChar unit) {
    if (unit & 0x8000) return 0;
    if (inRange(unit, 0x4000, 0x7FFF)) return 2;
    if (inRange(unit, 0x1F01, 0x1F56)) return 3;
    if (inRange(unit, 0x1F61, 0x1FB6)) return 5;
    if (inRange(unit, u'A', u'Z') || inRange(unit, u'a', u'z') || inRange(unit, 0x3501, 0x351A) ||
        inRange(unit, 0x34E1, 0x34FA))
        return 1;
    return kWordClassNone;
}

std::int32_t Text_WordBounds(const HChar* text, std::int32_t index) {
    if (!text || index <= 0) return -1;
    const int wordClass = Text_WordClass(text[index - 1]);
    if (wordClass == kWordClassNone) return -1;
    std::int32_t start = index - 1;
    while (start > 0 && index - start < kMaxBackwards &&
           Text_WordClass(text[start - 1]) == wordClass)
        --start;
    return start;
}

namespace {

// What the unit at i gives a word: its class and its text, and how many
// units it takes. A value field or a ruby text counts as the text it shows,
// its first character deciding its class; any other control is in no word.
struct Piece {
    int wordClass = kWordClassNone;
    HStringView text;
    std::int32_t units = 1;
};

Piece pieceAt(const HChar* text, std::int32_t i) {
    const HChar unit = text[i];
    if (!Ctrl_IsControl(unit) || unit == 0) return {Text_WordClass(unit), {text + i, 1}, 1};
    const std::int32_t units = Ctrl_UnitLength(unit);
    const HString* shown = unit == kCtrlField ? Field_SearchText(text + i) : nullptr;
    if (!shown || shown->empty()) return {kWordClassNone, {}, units};
    return {Text_WordClass((*shown)[0]), *shown, units};
}

// The start of the word that ends at index, fields counted; -1 for none.
std::int32_t wordStart(const Paragraph* para, std::int32_t index) {
    const HChar* text = Para_Text(para);
    int wordClass = kWordClassNone;
    std::int32_t start = index;
    while (start > 0 && index - start < kMaxBackwards) {
        // The unit before: a control is met at its last unit.
        std::int32_t at = start - 1;
        if (text[at] == kCtrlField) at = start - Ctrl_UnitLength(kCtrlField);
        if (at < 0 || !Para_IsUnitStart(para, at)) break;
        const Piece piece = pieceAt(text, at);
        if (piece.wordClass == kWordClassNone ||
            (wordClass != kWordClassNone && piece.wordClass != wordClass))
            break;
        wordClass = piece.wordClass;
        start = at;
    }
    return start < index ? start : -1;
}

}  // namespace

HString Text_WordAt(const Paragraph* para, std::int32_t index, std::int32_t max) {
    if (!para || index < 0 || index >= para->length || max <= 1) return {};
    const HChar* text = Para_Text(para);
    // A word the index stands in counts as well as one that ends there.
    std::int32_t start = wordStart(para, index);
    if (start < 0) {
        if (pieceAt(text, index).wordClass == kWordClassNone) return {};
        start = index;
    }
    const int wordClass = pieceAt(text, start).wordClass;
    const auto limit = static_cast<std::size_t>(std::min(max - 1, kMaxWord));
    HString word;
    for (std::int32_t i = start; i < para->length && word.size() < limit;) {
        const Piece piece = pieceAt(text, i);
        if (piece.wordClass != wordClass) break;
        word += piece.text;
        i += piece.units;
    }
    if (word.size() > limit) word.resize(limit);
    return word;
}

HString Text_WordAtCaret(std::int32_t max) {
    if (!g_curDoc || !g_caret->para) return {};
    return Text_WordAt(g_caret->para, g_caret->index, max);
}
