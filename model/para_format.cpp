// Paragraph-shape changes, columns and keep-together.
#include <algorithm>
#include <cstring>
#include <vector>

#include "model/attr_pool.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/format_ranges.h"
#include "model/layout_link.h"
#include "model/page_geometry.h"
#include "model/shape_format.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "platform/busy.h"
#include "platform/errors.h"

namespace {

// The sign bit of lineSpacing marks a fixed line height; the low 31 bits hold the spacing itself.
constexpr std::int32_t kFixedHeightBit = static_cast<std::int32_t>(0x80000000u);
constexpr long kParaBusyStep = 15;
// A paragraph must keep more than this between its margins, or ParaShape_ApplyChange leaves it as
// it is.
constexpr std::int32_t kMinTextWidth = 71;
constexpr std::int32_t kDefaultColumnGap = 355;
constexpr std::int32_t kMinColumnWidth = 360;
constexpr std::uint32_t kKeepBits = kKeepFirst | kKeepMember | kKeepLast;

// Pairs an index in the record's given bytes with its bit in borderBits, so each border flag can
// be compared and set by itself.
struct BorderGiven {
    int given;
    std::int32_t bit;
};
constexpr BorderGiven kBorderBits[] = {
    {kPgBorderJoin, 0x01}, {kPgBorderLeft, 0x10},   {kPgBorderRight, 0x20},
    {kPgBorderTop, 0x40},  {kPgBorderBottom, 0x80}, {kPgBorderIndent, 0x04},
};

// The paragraphs of the block (or the caret paragraph), first to last.
template <class Fn>
void forRangeParagraphs(Fn fn) {
    // The range is worked out anew on each call. The paragraphs form a ring, so the walk also
    // stops before it would return to the text's head; fn returning false ends it early.
    TextPos start, end;
    Paragraph* first = g_caret->para;
    Paragraph* last = g_caret->para;
    if (Doc_BlockRange(&start, &end)) {
        first = start.para;
        last = end.para;
    }
    for (Paragraph* p = first;; p = p->next) {
        if (!fn(p)) return;
        if (p == last || p->next == g_edit->textHead) return;
    }
}

// True when the keep-together run holding p began in an earlier paragraph.
bool isMiddleFirst(const Paragraph* p) {
    return (p->breakFlags & kKeepMember) && !(p->breakFlags & kKeepFirst);
}

// True when the run holding p goes on into a later paragraph.
bool isMiddleLast(const Paragraph* p) {
    return (p->breakFlags & kKeepMember) && !(p->breakFlags & kKeepLast);
}

// The paragraphs a paragraph-shape change works on, range by range: the
// block's, the cells', a drawing's texts', or the caret paragraph.
std::vector<FormatRange> paragraphRanges(const FormatTexts& texts) {
    if (texts.target != FormatTarget::kCaret) return texts.ranges;
    const TextPos caret{g_caret->para, g_caret->index};
    // The width 0 makes ParaShape_ApplyChange fall back to the current column width.
    return {{caret, caret, g_edit->textHead, 0}};
}

// Visits the range's paragraphs until fn returns false, stopping at the range's end or before the
// ring comes round to the range's own head.
template <class Fn>
void forParagraphsOf(const FormatRange& r, Fn fn) {
    for (Paragraph* p = r.start.para;; p = p->next) {
        if (!fn(p)) return;
        if (p == r.end.para || p->next == r.head) return;
    }
}

void rangeEnds(Paragraph** first, Paragraph** last) {
    TextPos start, end;
    *first = *last = g_caret->para;
    if (Doc_BlockRange(&start, &end)) {
        *first = start.para;
        *last = end.para;
    }
}

}  // namespace

void ParaShape_ToDialog(const ParaShape& shape, ParaShapeDlgData* rec) {
    *rec = ParaShapeDlgData{};
    for (int v = 0; v < 8; ++v) rec->values[v] = ParaShape_Value(shape, v);
    // The loop copied the spacing with its flag bit; here the two are parted. 0x80000190 becomes
    // 400 with fixedLineHeight 1.
    rec->values[3] = shape.lineSpacing & 0x7FFFFFFF;
    rec->fixedLineHeight = shape.lineSpacing < 0 ? 1 : 0;
    rec->tabs = *TabSet_Get(shape.tabSet);
    rec->shadePercent = shape.borderShade;
    rec->borderLine = shape.borderLine;
    rec->borderBits = static_cast<std::uint8_t>(shape.borderBits);
    std::fill(std::begin(rec->given), std::end(rec->given), std::uint8_t{1});
}

namespace {

// The paragraph shape with the given values of the record; with a
// reference only values the paragraph has not changed from it.
bool applyRecord(const ParaShapeDlgData& rec, const ParaShapeDlgData* reference, ParaShape* s) {
    for (int v = 0; v < 8; ++v) {
        if (!rec.given[kPgValue + v]) continue;
        std::int32_t value = rec.values[v];
        if (v == 3) value = (value & 0x7FFFFFFF) | (rec.fixedLineHeight ? kFixedHeightBit : 0);
        // Where the reference gives the value too, only a paragraph still equal to it is changed.
        // With reference 200 and new value 300, a paragraph at 200 gets 300 and one at 250 keeps
        // 250.
        if (reference && reference->given[kPgValue + v]) {
            std::int32_t mine = ParaShape_Value(*s, v);
            std::int32_t theirs = reference->values[v];
            // The fixed-height flag is left out of this comparison, so equal spacings match even
            // when one is fixed and the other is not.
            if (v == 3) {
                mine &= 0x7FFFFFFF;
                theirs &= 0x7FFFFFFF;
            }
            if (mine != theirs) continue;
        }
        ParaShape_Value(*s, v) = value;
    }
    // From here on the reference plays no part: tabs, shade and borders are set whenever they are
    // given.
    if (rec.given[kPgTabSet]) {
        const std::int32_t tabs = Pool_Intern(rec.tabs);
        // Some values of *s may have changed by now, so callers work on a copy and drop it on
        // false.
        if (tabs < 0) return false;
        s->tabSet = tabs;
    }
    if (rec.given[kPgShadePercent]) s->borderShade = rec.shadePercent;
    if (rec.given[kPgBorderLine]) s->borderLine = rec.borderLine;
    // Only the given bits are replaced. With 0x30 in the shape, 0x10 in the record and just the
    // right border given, bit 0x20 is cleared and 0x10 stays.
    for (const BorderGiven& b : kBorderBits)
        if (rec.given[b.given]) s->borderBits = (s->borderBits & ~b.bit) | (rec.borderBits & b.bit);
    return true;
}

}  // namespace

// Leaves base untouched and returns the pool's index for the changed shape, or -1 when the tabs
// could not be interned.
std::int32_t ParaShape_DialogIntern(const ParaShapeDlgData& rec, const ParaShape& base) {
    ParaShape s = base;
    if (!applyRecord(rec, nullptr, &s)) return -1;
    return Pool_Intern(s);
}

// Fills the record with one shape and then clears the given byte of each value that differs
// somewhere in the selection. Without a document the record is left alone.
void ParaShape_GetCommon(ParaShapeDlgData* rec, int caretOnly) {
    if (!g_curDoc) return;
    const ParaShape first = *Para_GetParaShape(g_caret->para);
    ParaShape_ToDialog(first, rec);
    if (caretOnly) return;
    const FormatTexts texts = Doc_FormatTexts();
    if (texts.target == FormatTarget::kCaret) return;
    // The first paragraph of the first range replaces the caret's shape as the base. If its left
    // margin is 200 and another's is 300, the record shows 200 but marks it as not given.
    const ParaShape base = *Para_GetParaShape(texts.ranges.front().start.para);
    ParaShape_ToDialog(base, rec);
    for (const FormatRange& r : texts.ranges)
        forParagraphsOf(r, [&](Paragraph* p) {
            const ParaShape& s = *Para_GetParaShape(p);
            for (int v = 0; v < 8; ++v)
                if (ParaShape_Value(s, v) != ParaShape_Value(base, v)) rec->given[kPgValue + v] = 0;
            if (!(*TabSet_Get(s.tabSet) == *TabSet_Get(base.tabSet))) rec->given[kPgTabSet] = 0;
            if (s.borderShade != base.borderShade) rec->given[kPgShadePercent] = 0;
            if (s.borderLine != base.borderLine) rec->given[kPgBorderLine] = 0;
            // The exclusive or leaves just the differing bits, so one differing border does not
            // hide the others.
            for (const BorderGiven& b : kBorderBits)
                if ((s.borderBits ^ base.borderBits) & b.bit) rec->given[b.given] = 0;
            return true;
        });
}

// Changes each paragraph through its own copy of the shape. One the new shape would not fit is
// passed over and the rest go on; a failure to store a shape, or a pending error, ends the work.
int ParaShape_ApplyChange(const ParaShapeDlgData* reference, const ParaShapeDlgData& rec) {
    if (!Doc_RequireCurrent()) return 0;
    const FormatTexts texts = Doc_FormatTexts();
    // Cells and drawing texts are laid out afterwards at their own widths.
    const bool reflowEach =
        texts.target == FormatTarget::kBlock || texts.target == FormatTarget::kCaret;
    const std::vector<FormatRange> ranges = paragraphRanges(texts);
    bool ok = true;
    L20_BusyBegin(1);
    for (const FormatRange& r : ranges) {
        const std::int32_t columnWidth = r.width > 0 ? r.width : g_pageGeom->columnWidth;
        forParagraphsOf(r, [&](Paragraph* p) {
            L20_BusyStep(kParaBusyStep);
            ParaShape s = *Para_GetParaShape(p);
            if (!applyRecord(rec, reference, &s)) return ok = false;
            // A hanging indent may not reach left of the column: margin 200 with indent -300 would
            // start at -100, so this paragraph keeps its shape.
            if (s.leftMargin + s.indent < 0) return ok = L20_GetError() == 0;
            // Only a positive indent takes room from the line. In a column of 1000, margins of 400
            // and 500 with indent 30 leave 70, which is too little, and the paragraph is skipped.
            const std::int32_t indent = std::max(s.indent, 0);
            if (columnWidth - s.rightMargin - s.leftMargin - indent > kMinTextWidth) {
                if (!Para_SetParaShape(p, s)) return ok = false;
                if (reflowEach) g_modelLayout->reflowPara(p, 0);
            }
            return ok = L20_GetError() == 0;
        });
        if (!ok) break;
    }
    // The closing steps run after a failure too, because paragraphs before it already have their
    // new shapes.
    L20_BusyEnd();
    Doc_FormatTextsDone(texts);
    g_modelLayout->markDirty(reflowEach ? ranges.front().start.para : g_caret->para, 0);
    Edit_SetModified();
    g_caret->deferred |= kUpdParaShape;
    return L20_GetError() == 0;
}

// The null reference applies each given value without regard to what a paragraph had before.
int ParaShape_ApplyToBlock(const ParaShapeDlgData& rec) {
    g_modelEditing->flushComposition();
    return ParaShape_ApplyChange(nullptr, rec);
}

int ParaShape_ApplyOne(std::int32_t align) {
    ParaShapeDlgData rec;
    rec.values[7] = align;
    rec.given[kPgValue + 7] = 1;
    return ParaShape_ApplyToBlock(rec);
}

int ParaShape_SetColumns(const ColumnsRec& rec) {
    if (!Doc_RequireCurrent()) return 0;
    Paragraph* head = g_edit->textHead;
    // Column settings are kept in the paragraph that starts the section, so the search goes back
    // from the caret to a section break or the text's head.
    Paragraph* section = g_caret->para;
    while (section != head && !(section->breakFlags & kBreakSection)) section = section->prev;
    ParaShape s = *Para_GetParaShape(section);
    if (rec.given[0]) s.columns = std::clamp(rec.count, 1, kMaxColumns);
    if (rec.given[1]) s.columnSeparator = rec.kind;
    if (rec.given[2]) s.columnGap = rec.gap;
    // Guards the division by columns - 1 below; a single column keeps its gap unadjusted.
    if (s.columns > 1) {
        if (s.columnGap == 0) s.columnGap = kDefaultColumnGap;
        const PageSetup& ps = g_docInfo->pageSetup;
        const std::int32_t textWidth =
            g_pageGeom->pageWidth - ps[kPsLeftMargin] - ps[kPsRightMargin] - ps[kPsGutter];
        // The widest gap that leaves each column 360. A text width of 9000 with 3 columns gives
        // (9000 - 1080) / 2 = 3960; a negative result ends as gap 0.
        const std::int32_t maxGap = (textWidth - s.columns * kMinColumnWidth) / (s.columns - 1);
        s.columnGap = std::max(0, std::min(s.columnGap, maxGap));
    }
    if (!Para_SetParaShape(section, s)) return 0;
    g_modelLayout->reset();
    // The layout is redone from the paragraph before the section; the head has none before it and
    // is marked itself.
    if (section != head)
        g_modelLayout->markDirty(section->prev, 0);
    else
        g_modelLayout->markDirty(section, 0);
    g_modelView->invalidate(kRedrawFromTop, head, 0);
    g_modelEditing->setCaret(g_caret->para, g_caret->index);
    Edit_SetModified();
    return 1;
}

// The height is the first line's. The width is the line's whole room when the paragraph has
// several lines, and otherwise depends on the text and the alignment.
void Para_FirstLineWidth(const Paragraph* para, std::int32_t* width, std::int32_t* height) {
    const LineRec* line = Para_GetLine(para, 0);
    *height = line->height;
    if (para->lineCount >= 2) {
        *width = line->rightLimit - line->leftLimit;
        return;
    }
    // Both from the column's left edge: where the text starts and ends.
    const std::int32_t startX = line->textLeft;
    const std::int32_t endX =
        g_modelLayout->xAtIndex(const_cast<Paragraph*>(para), para->length - 1);
    // With text from 100 to 700, right and centre give 600, the text alone; kAlignNone gives 0;
    // the others give 700, counted from the column's edge.
    switch (Para_GetParaShape(para)->align) {
        case kAlignRight:
        case kAlignCenter:
            *width = endX - startX;
            break;
        case kAlignNone:
            *width = 0;
            break;
        default:
            *width = endX;
            break;
    }
}

void Para_SetBreakProtect(WidowOrphan widowOrphan) {
    if (!Doc_RequireCurrent()) return;
    Paragraph* first = nullptr;
    Paragraph* last = nullptr;
    rangeEnds(&first, &last);
    if (widowOrphan == WidowOrphan::kYes) {
        forRangeParagraphs([](Paragraph* p) {
            p->breakFlags |= kKeepWidowOrphan;
            return true;
        });
    } else {
        // Both must be read before the loop, which makes each paragraph a plain member and would
        // make these tests true for any block.
        const bool extendBack = isMiddleFirst(first);
        const bool extendForward = isMiddleLast(last);
        forRangeParagraphs([](Paragraph* p) {
            p->breakFlags = (p->breakFlags & ~kKeepBits) | kKeepMember;
            return true;
        });
        // A run that reaches in from outside is extended, not started anew. With A to C kept
        // together and C and D selected, C gets no first mark, D gets the last mark, and the run
        // becomes A to D.
        if (!extendBack) first->breakFlags |= kKeepFirst;
        if (!extendForward) last->breakFlags |= kKeepLast;
    }
    g_modelLayout->markDirty(g_edit->textHead, 0);
    Edit_SetModified();
}

void Para_ClearBreakProtect(WidowOrphan widowOrphan) {
    if (!Doc_RequireCurrent()) return;
    Paragraph* first = nullptr;
    Paragraph* last = nullptr;
    rangeEnds(&first, &last);
    Paragraph* head = g_edit->textHead;
    if (widowOrphan == WidowOrphan::kYes) {
        forRangeParagraphs([](Paragraph* p) {
            p->breakFlags &= ~kKeepWidowOrphan;
            return true;
        });
    } else {
        // Read before the loop clears the marks they depend on.
        const bool firstInside = isMiddleFirst(first);
        const bool lastInside = isMiddleLast(last);
        forRangeParagraphs([](Paragraph* p) {
            p->breakFlags &= ~kKeepBits;
            return true;
        });
        // Clearing the middle of a run leaves two rests that need ends of their own. With B and C
        // cleared out of A to D, A gets the last mark and D the first. The head checks keep this
        // from marking round the ring.
        if (firstInside && first != head) first->prev->breakFlags |= kKeepLast;
        if (lastInside && last->next != head) last->next->breakFlags |= kKeepFirst;
    }
    g_modelLayout->markDirty(head, 0);
    Edit_SetModified();
}
