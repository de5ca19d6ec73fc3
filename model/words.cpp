#include "model/words.h"

#include <algorithm>

#include "model/document.h"
#include "model/paragraph.h"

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

HString Text_WordAt(const Paragraph* para, std::int32_t index, std::int32_t max) {
    if (!para || index < 0 || index >= para->length || max <= 1) return {};
    const HChar* text = Para_Text(para);
    // A word the index stands in counts as well as one that ends there.
    std::int32_t start = Text_WordBounds(text, index);
    if (start < 0) {
        if (Text_WordClass(text[index]) == kWordClassNone) return {};
        start = index;
    }
    const int wordClass = Text_WordClass(text[start]);
    const std::int32_t limit = std::min(max - 1, kMaxWord);
    HString word;
    for (std::int32_t i = start; i < para->length && static_cast<std::int32_t>(word.size()) < limit;
         ++i) {
        if (Text_WordClass(text[i]) != wordClass) break;
        word += text[i];
    }
    return word;
}

HString Text_WordAtCaret(std::int32_t max) {
    if (!g_curDoc || !g_caret->para) return {};
    return Text_WordAt(g_caret->para, g_caret->index, max);
}
