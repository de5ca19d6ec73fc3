#include "layout/text/line_break.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "layout/edit/caret.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/frame_stack.h"
#include "model/objects/float_obj.h"
#include "model/text_edit.h"
#include "platform/errors.h"

const HChar g_noLineEndChars[30] = {0x24,   0x28,   0x5B,   0x5C,   0x7B,   0x81,   0x83,   0xA3,
                                    0xA5,   0x3062, 0x3064, 0x3067, 0x309A, 0x30BB, 0x340E, 0x3410,
                                    0x3412, 0x3414, 0x3416, 0x3418, 0x341A, 0x341C, 0x342C, 0x342D,
                                    0x34C4, 0x34C8, 0x34FB, 0x34FC, 0x351B, 0};

const HChar g_noLineStartChars[92] = {
    0x21,   0x25,   0x29,          0x2C,   0x2E,   0x3A,   0x3B,   0x3F,   0x5D,   0x7D,   0x7E,
    0x82,   0x84,   0x85,          0xA2,   0x3063, 0x3068, 0x309C, 0x30BD, 0x1F01, 0x1F03, 0x1F05,
    0x1F07, 0x1F09, 0x1F23,        0x1F43, 0x1F45, 0x1F47, 0x1F4E, 0x1F61, 0x1F63, 0x1F65, 0x1F67,
    0x1F69, 0x1F83, 0x1FA3,        0x1FA5, 0x1FA7, 0x1FAE, 0x1FB5, 0x1FB6, 0x1FC0, 0x1FC1, 0x1FC2,
    0x1FC3, 0x1FC4, 0x1FC5,        0x1FC6, 0x1FCA, 0x1FCB, 0x1FCC, 0x1FCD, 0x3402, 0x3404, 0x3405,
    0x3406, 0x3407, 0x3409,        0x340A, 0x340B, 0x340D, 0x340F, 0x3411, 0x3413, 0x3415, 0x3417,
    0x3419, 0x341B, 0x341D,        0x3426, 0x3427, 0x3428, 0x3429, 0x342B, 0x3467, 0x3475, 0x3476,
    0x34C1, 0x34C5, 0x34C9,        0x34CC, 0x34CE, 0x34DA, 0x34DB, 0x34DF, 0x34FD, 0x34FE, 0x3500,
    0x351D, 0x351E, kCtrlFootnote, 0};

namespace {

// Room for the new line records, then, per unit of the word being placed,
// its x, the tallest unit of the line before it and the height flags.
constexpr std::int32_t kScratchLines = 768;
constexpr std::int32_t kScratchWordUnits = 4096;
constexpr std::size_t kBreakScratchBytes =
    kScratchLines * sizeof(LineRec) +
    kScratchWordUnits * (sizeof(std::int32_t) + sizeof(std::int32_t) + sizeof(std::uint8_t));

// Height flags of a line.
constexpr std::uint8_t kHasMetrics = 0x01;   // a field or an equation with its own metrics
constexpr std::uint8_t kGapFromFont = 0x02;  // an inline object keeps the line spacing

constexpr HChar kHyphenText[] = {u'-', 0};
constexpr std::int32_t kRunBlanksThatHang = 2;

std::int16_t clamp16(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -0x8000, 0x7FFF));
}

std::int32_t unitLength(HChar u) {
    return std::max(Ctrl_UnitLength(u), 1);
}

bool inList(const HChar* list, HChar code) {
    return L20_HStrChr(list, code) != 0;
}

// Letters that make words between blanks: Latin, Greek, Cyrillic and the
// other alphabets (the internal code keeps them at their Unicode values up
// to 0x1CFF, Hangul jamo aside), IPA and Latin ligatures.
bool isLatin(HChar u) {
    return (u >= 33 && u <= 0x1CFF && (u < 0x1100 || u > 0x11FF)) ||
           (u >= 0x3880 && u <= 0x397F) || (u >= 0x3EF0 && u <= 0x3EFF);
}

// A unit of a Latin run, as Layout_LatinRunStart steps over them.
bool latinRunUnit(HChar u) {
    return isLatin(u) || (u <= 32 && (g_breakClass[u] & kBreakLatinRun));
}

bool isKeepSpacingObject(const HChar* unit) {
    if (unit[0] != kCtrlBox && unit[0] != kCtrlImage) return false;
    const FloatObj* obj = Ctrl_Obj(unit);
    return obj && obj->anchor == kAnchorChar && obj->keepSpacing != 0;
}

// Fields, equations and the text of buttons have a baseline of their own.
bool hasOwnMetrics(const HChar* unit) {
    if (unit[0] == kCtrlField) return true;
    if (unit[0] != kCtrlBox) return false;
    const FloatObj* obj = Ctrl_Obj(unit);
    return obj && (obj->box.kind == kBoxEquation || obj->box.kind == kBoxButton ||
                   obj->box.kind == kBoxHyperText);
}

std::int32_t effectiveAlign(std::int32_t align) {
    return align >= kAlignNone && align <= kAlignDistributed ? align : kAlignLeft;
}

bool inBodyLayout() {
    return g_edit && g_edit->textKind == kTextBody && !g_edit->layoutFrozen;
}

std::int32_t columnWidth() {
    return g_pageGeom ? g_pageGeom->columnWidth : 0;
}

// The gap height of a line holding inline objects that keep the line
// spacing: those count with their font size.
std::int32_t gapHeightFromFont(const Paragraph* para, std::int32_t from, std::int32_t to) {
    const HChar* text = Para_Text(para);
    std::int32_t tallest = 0;
    for (std::int32_t i = from; i < to; i += unitLength(text[i])) {
        const CharShape& shape = *Para_GetCharShape(para, i);
        const std::int32_t h =
            isKeepSpacingObject(text + i) ? shape.size : Layout_CharHeight(text + i, shape);
        tallest = std::max(tallest, h);
    }
    return tallest;
}

// Breaks one paragraph into new line records.
class LineBreaker {
  public:
    LineBreaker(Paragraph* para, std::int32_t page, std::int32_t column, NoWrap noWrap,
                void* scratch)
        : para_(para),
          text_(Para_Text(para)),
          shape_(*Para_GetParaShape(para)),
          page_(page),
          column_(column),
          noWrap_(noWrap == NoWrap::kYes),
          align_(effectiveAlign(shape_.align)),
          colWidth_(columnWidth()),
          limits_(inBodyLayout()),
          uniformShape_(Para_Shapes(para) ? nullptr : CharShape_Get(para->charShape)) {
        auto* bytes = static_cast<std::byte*>(scratch);
        lines_ = reinterpret_cast<LineRec*>(bytes);
        bytes += kScratchLines * sizeof(LineRec);
        xs_ = reinterpret_cast<std::int32_t*>(bytes);
        bytes += kScratchWordUnits * sizeof(std::int32_t);
        tallestBefore_ = reinterpret_cast<std::int32_t*>(bytes);
        bytes += kScratchWordUnits * sizeof(std::int32_t);
        flagsBefore_ = reinterpret_cast<std::uint8_t*>(bytes);
    }

    // Breaks from `start` on, as line number `firstLine`; answers the number
    // of lines made.
    std::int32_t run(std::int32_t firstLine, std::int32_t start, std::int32_t* y) {
        std::int32_t count = 0;
        std::int32_t index = start;
        const std::int32_t room = std::min(kMaxLines - firstLine, kScratchLines);
        while (count < room) {
            LineRec& rec = lines_[count];
            const bool ended = breakLine(firstLine + count, index, rec, y);
            ++count;
            if (ended) break;
            index = next_;
        }
        return count;
    }

  private:
    const CharShape& shapeAt(std::int32_t i) const {
        return uniformShape_ ? *uniformShape_ : *Para_GetCharShape(para_, i);
    }

    bool blankAt(std::int32_t i) const { return Layout_IsBreakBlank(text_[i]); }

    // Lays out one line from `start`; true when the paragraph ended in it.
    bool breakLine(std::int32_t lineNo, std::int32_t start, LineRec& rec, std::int32_t* y) {
        beginLine(lineNo, start, rec, y);
        std::int32_t i = start;
        std::int32_t end = -1;
        bool paraEnded = false;
        while (end < 0) {
            if (!blankAt(i)) {
                i = placeWord(i, start, &end);
                continue;
            }
            i = placeBlanks(i, start, &end, &paraEnded);
        }
        if (pendingTab_) resolvePendingTab();
        next_ = end;
        finishLine(start, end, paraEnded, rec, y);
        return paraEnded;
    }

    void beginLine(std::int32_t lineNo, std::int32_t start, LineRec& rec, std::int32_t* y) {
        rec = LineRec{};
        rec.start = static_cast<std::uint16_t>(start);
        rec.leftLimit = 0;
        rec.rightLimit = clamp16(colWidth_ - 1);
        rec.height = clamp16(Layout_CharHeight(text_ + start, shapeAt(start)));
        rec.top = clamp16(*y);
        if (limits_) Layout_LineLimits(page_, column_, y, &rec, Layout_CharAdvanceAt(para_, start));
        rec.top = clamp16(*y);
        const LineWidth lw =
            Layout_LineWidth(shape_, lineNo, rec.leftLimit, rec.rightLimit, colWidth_);
        rec.textLeft = clamp16(lw.textLeft);
        indentLeft_ = lw.indentLeft;
        width_ = lw.width;
        x_ = content_ = blankWidths_ = 0;
        blanks_ = blanksAtBreak_ = 0;
        hasContent_ = false;
        tallest_ = 0;
        heightFlags_ = 0;
        pendingTab_ = nullptr;
        hyphenWidth_ = 0;
    }

    // Places the units of the word at i; sets *end when the line ends in it.
    std::int32_t placeWord(std::int32_t i, std::int32_t lineStart, std::int32_t* end) {
        const std::int32_t wordStart = i;
        const std::int32_t xAtWord = x_;
        const std::int32_t contentAtWord = content_;
        std::int32_t limit = width_;
        if (shape_.blankBorrow != 0) limit += blankWidths_ * shape_.blankBorrow / 100;
        hyphenWidth_ = 0;
        std::int32_t k = 0;
        std::int32_t units = 0;
        while (!blankAt(i)) {
            const HChar u = text_[i];
            const std::int32_t len = unitLength(u);
            const CharShape& shape = shapeAt(i);
            xs_[k] = x_;
            tallestBefore_[k] = tallest_;
            flagsBefore_[k] = heightFlags_;
            std::int32_t h = 0;
            if (Ctrl_IsControl(u) && hasOwnMetrics(text_ + i))
                heightFlags_ |= kHasMetrics;
            else
                h = Layout_CharHeight(text_ + i, shape);
            // The last period before the tab resolves is the one aligned.
            if (u == u'.' && pendingTab_) decimalX_ = x_;
            if (u == kCtrlHyphen) {
                text_[i + 1] = 0;
                hyphenWidth_ = Layout_TextWidth(kHyphenText, shape);
            }
            if (Ctrl_IsControl(u) && isKeepSpacingObject(text_ + i)) heightFlags_ |= kGapFromFont;
            const std::int32_t advance = Layout_CharAdvance(text_ + i, shape);
            const bool tooWide = !noWrap_ && x_ + advance + hyphenWidth_ > limit;
            const bool tooLong = units + len > kMaxWordUnits;
            if ((tooWide || tooLong) && (x_ > 0 || k > 0)) {
                *end = breakInWord(wordStart, i, k, xAtWord, contentAtWord, lineStart);
                return *end;
            }
            x_ += advance + Layout_LetterSpacing(u, advance, shape);
            content_ = x_;
            hasContent_ = true;
            tallest_ = std::max(tallest_, h);
            ++k;
            units += len;
            i += len;
        }
        return i;
    }

    // The word overflowed at `over` (its k-th unit): where the line ends.
    std::int32_t breakInWord(std::int32_t wordStart, std::int32_t over, std::int32_t k,
                             std::int32_t xAtWord, std::int32_t contentAtWord,
                             std::int32_t lineStart) {
        // A word that started the line cannot move down whole, but its
        // break still honours the prohibited characters and soft hyphens
        // as long as something of it stays.
        const bool startedLine = xAtWord <= 0 || wordStart <= lineStart;
        std::int32_t at = breakByAlignment(wordStart, over);
        if (startedLine && at <= wordStart) at = over;
        if (at <= wordStart) {
            // Nothing of the word stays: the line ends before it.
            content_ = contentAtWord;
            blanks_ = blanksAtBreak_;
            tallest_ = tallestBefore_[0];
            heightFlags_ = flagsBefore_[0];
            return wordStart;
        }
        // Units of the word before `at` stay; find the unit index of `at`.
        std::int32_t kb = 0;
        for (std::int32_t j = wordStart; j < at; j += unitLength(text_[j])) ++kb;
        kb = std::min(kb, k);
        content_ = kb < k ? xs_[kb] : x_;
        tallest_ = tallestBefore_[kb];
        heightFlags_ = flagsBefore_[kb];
        // The blanks before the word are inner blanks of this line now.
        blanksAtBreak_ = blanks_;
        return at;
    }

    std::int32_t breakByAlignment(std::int32_t wordStart, std::int32_t over) const {
        std::int32_t at = wordStart;
        switch (align_) {
            case kAlignNone:
            case kAlignChar:
                at = Layout_KinsokuBreak(text_, over);
                break;
            case kAlignJustified:
            case kAlignDistributed: {
                const HChar u = text_[over];
                at = over;
                if (isLatin(u) || (u <= 32 && (g_breakClass[u] & kBreakJoinsWord)))
                    at = Layout_LatinRunStart(text_, over);
                at = Layout_KinsokuBreak(text_, at);
                // Stepping back off a mark that may not start a line (a note
                // mark, a closing mark) must not cut the Latin word before
                // it: the word goes down whole with its mark.
                if (at > 0 && latinRunUnit(text_[Layout_PrevCharIndex(text_, at)]) &&
                    latinRunUnit(text_[at]))
                    at = Layout_LatinRunStart(text_, at);
                break;
            }
            default:
                break;
        }
        return std::max(at, wordStart);
    }

    // Places the blank run at i; sets *end when the line ends in it.
    std::int32_t placeBlanks(std::int32_t i, std::int32_t lineStart, std::int32_t* end,
                             bool* paraEnded) {
        blanksAtBreak_ = blanks_;
        std::int32_t runBlanks = 0;
        while (blankAt(i)) {
            const HChar u = text_[i];
            const CharShape& shape = shapeAt(i);
            if (u == kCtrlParaEnd) {
                tallest_ = std::max(tallest_, shape.size);
                if (pendingTab_) resolvePendingTab();
                *paraEnded = true;
                *end = i + 1;
                return *end;
            }
            std::int32_t advance = 0;
            bool countsAsContent = false;
            if (u == kCtrlTab) {
                if (pendingTab_) resolvePendingTab();
                advance = startTab(i);
                countsAsContent = true;
            } else {
                // Blanks carry letter spacing as drawing measures them.
                const std::int32_t bare = Layout_CharAdvance(text_ + i, shape);
                advance = bare + Layout_LetterSpacing(u, bare, shape);
                if (u == kCtrlKeepSpace2)
                    countsAsContent = true;
                else
                    ++runBlanks;
            }
            if (noWrap_ || x_ < width_) {
                x_ += advance;
                if (countsAsContent) {
                    content_ = x_;
                    hasContent_ = true;
                } else if (hasContent_) {
                    blankWidths_ += advance;
                    ++blanks_;
                }
            } else {
                const bool breaksBefore = countsAsContent || runBlanks > kRunBlanksThatHang;
                if (breaksBefore && i > lineStart) {
                    if (u == kCtrlTab) pendingTab_ = nullptr;
                    *end = i;
                    return i;
                }
                // A blank hangs in the margin without adding to the line.
            }
            // Only a blank that stays on this line makes it taller.
            tallest_ = std::max(tallest_, shape.size);
            i += unitLength(u);
        }
        return i;
    }

    // A new tab: left stops are resolved at once, others wait for their text.
    std::int32_t startTab(std::int32_t i) {
        HChar* unit = text_ + i;
        unit[1] = 0;
        unit[2] = 0;
        bool deferred = false;
        const std::int32_t w =
            Layout_ResolveTab(para_, x_, x_, x_, unit, indentLeft_, TabStops::kLeftOnly, &deferred);
        if (!deferred) return w;
        pendingTab_ = unit;
        tabStartX_ = x_;
        decimalX_ = x_;
        return 0;
    }

    void resolvePendingTab() {
        HChar* unit = pendingTab_;
        pendingTab_ = nullptr;
        std::int32_t w =
            Layout_ResolveTab(para_, tabStartX_, x_, decimalX_, unit, indentLeft_, TabStops::kAll);
        if (x_ + w >= width_) w = std::max(width_ - x_, 0);
        unit[1] = static_cast<HChar>(clamp16(w));
        x_ += w;
        content_ += w;
    }

    void finishLine(std::int32_t start, std::int32_t end, bool paraEnded, LineRec& rec,
                    std::int32_t* y) {
        storeTrailingHyphen(start, end);
        applyAlignment(rec, paraEnded, Layout_HoldsBoxPieces(text_, start, end));
        std::int32_t height = tallest_;
        if (heightFlags_ & kHasMetrics) {
            std::int32_t ascent = 0;
            Layout_RunMetrics(para_, start, end - start, &ascent, &height);
        }
        const std::int32_t gap =
            (heightFlags_ & kGapFromFont) ? gapHeightFromFont(para_, start, end) : height;
        rec.height = clamp16(height);
        rec.gapHeight = clamp16(gap);
        rec.extraPerChar = kExtraNotComputed;
        *y = Layout_AddHeight(*y, std::int64_t{Para_LineGap(gap, shape_.lineSpacing)} + height);
    }

    void storeTrailingHyphen(std::int32_t start, std::int32_t end) {
        if (content_ <= 0 || end - 3 < start || text_[end - 1] != kCtrlHyphen) return;
        HChar* unit = text_ + end - 3;
        if (unit[0] != kCtrlHyphen) return;
        const std::int32_t w = Layout_TextWidth(kHyphenText, shapeAt(end - 3));
        unit[1] = static_cast<HChar>(w);
        content_ += w;
    }

    // A line of a drawing (one holding box-drawing pieces) is not spread
    // to the column by the stretching alignments.
    void applyAlignment(LineRec& rec, bool lastLine, bool drawing) {
        const std::int32_t spare = width_ - content_;
        switch (drawing && align_ >= kAlignWord ? kAlignNone : align_) {
            case kAlignRight:
                if (spare > 0) rec.textLeft = clamp16(rec.textLeft + spare);
                break;
            case kAlignCenter:
                if (spare > 0) rec.textLeft = clamp16(rec.textLeft + spare / 2);
                break;
            case kAlignWord:
            case kAlignChar:
            case kAlignJustified:
                if (!lastLine && blanksAtBreak_ != 0)
                    rec.extraPerBlank = clamp16(spare / blanksAtBreak_);
                break;
            case kAlignDistributed:
                if (blanksAtBreak_ != 0) rec.extraPerBlank = clamp16(spare / blanksAtBreak_);
                break;
            default:
                break;
        }
        if (content_ > width_ && blanksAtBreak_ != 0)
            rec.extraPerBlank = clamp16(spare / blanksAtBreak_);
    }

    Paragraph* para_;
    HChar* text_;
    const ParaShape& shape_;
    std::int32_t page_;
    std::int32_t column_;
    bool noWrap_;
    std::int32_t align_;
    std::int32_t colWidth_;
    bool limits_;
    const CharShape* uniformShape_;

    LineRec* lines_ = nullptr;
    std::int32_t* xs_ = nullptr;
    std::int32_t* tallestBefore_ = nullptr;
    std::uint8_t* flagsBefore_ = nullptr;

    // The line being laid out.
    std::int32_t indentLeft_ = 0;
    std::int32_t width_ = 0;
    std::int32_t x_ = 0;
    std::int32_t content_ = 0;
    std::int32_t blankWidths_ = 0;
    std::int32_t blanks_ = 0;
    std::int32_t blanksAtBreak_ = 0;
    bool hasContent_ = false;
    std::int32_t tallest_ = 0;
    std::uint8_t heightFlags_ = 0;
    HChar* pendingTab_ = nullptr;
    std::int32_t tabStartX_ = 0;
    std::int32_t decimalX_ = 0;
    std::int32_t hyphenWidth_ = 0;
    std::int32_t next_ = 0;

  public:
    LineRec* lines() const { return lines_; }
};

bool geometryDiffers(const LineRec& a, const LineRec& b) {
    return a.height != b.height || a.gapHeight != b.gapHeight || a.leftLimit != b.leftLimit ||
           a.rightLimit != b.rightLimit;
}

// Justification extras are computed after storing, so they do not count.
bool recordsDiffer(LineRec a, LineRec b) {
    for (LineRec* r : {&a, &b}) {
        r->extraPerChar = 0;
        r->flags &= static_cast<std::uint16_t>(~kLineFitted);
    }
    return std::memcmp(&a, &b, sizeof(LineRec)) != 0;
}

void markLinesChanged() {
    if (g_edit) g_edit->linesChanged = 1;
}

// Replaces the records from `fromLine` on by `made` new ones; 0 when the
// block cannot take them.
int storeLines(Paragraph* para, std::int32_t fromLine, LineRec* made, std::int32_t count,
               bool* changed) {
    const std::int32_t total = fromLine + count;
    const std::int32_t oldCount = para->lineCount;
    const bool body = g_edit && g_edit->textKind == kTextBody;
    for (std::int32_t j = 0; j < count && fromLine + j < oldCount; ++j) {
        const LineRec& old = *Para_GetLine(para, fromLine + j);
        // Pagination owns the tops and page-start flags of body lines.
        if (body) {
            made[j].top = old.top;
            made[j].flags = static_cast<std::uint16_t>(old.flags & kLinePageStartMask);
        }
        if (geometryDiffers(old, made[j])) {
            markLinesChanged();
            *changed = true;
        }
    }
    if (total != oldCount) {
        markLinesChanged();
        *changed = true;
        if (!Para_Realloc(para, 0, total, WithShapes::kNo, CheckLimit::kNo)) return 0;
    } else if (!*changed && count > 0) {
        if (recordsDiffer(*Para_GetLine(para, total - 1), made[count - 1])) markLinesChanged();
    }
    para->lineCount = total;
    std::memcpy(Para_GetLine(para, fromLine), made,
                static_cast<std::size_t>(count) * sizeof(LineRec));
    return 1;
}

}  // namespace

LineWidth Layout_LineWidth(const ParaShape& shape, std::int32_t lineNo, std::int32_t leftLimit,
                           std::int32_t rightLimit, std::int32_t colWidth) {
    // Margins come from files: sum in 64 bits so that extreme ones give the narrowest line,
    // never an overflow.
    std::int64_t indentL = std::int64_t{shape.leftMargin} + (lineNo == 0 ? shape.indent : 0);
    if (leftLimit > 0) indentL = std::max<std::int64_t>(indentL - leftLimit, 0);
    std::int64_t indentR = shape.rightMargin;
    if (const std::int64_t gapR = std::int64_t{colWidth} - rightLimit - 1; gapR > 0)
        indentR = std::max<std::int64_t>(indentR - gapR, 0);
    const std::int64_t width = std::int64_t{rightLimit} - leftLimit - indentL - indentR + 1;
    // The floor keeps a narrowed line usable, but never makes it wider than
    // its column: an inner text (a narrow picture's caption, a thin cell) is
    // drawn within the column, and what lay beyond it was lost.
    const std::int32_t floor = colWidth > 0 ? std::min(colWidth, kMinLineWidth) : kMinLineWidth;
    if (width < floor) return {0, floor, leftLimit};
    const auto fit = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    };
    return {fit(indentL), fit(width), fit(leftLimit + indentL)};
}

std::int32_t Layout_AddHeight(std::int32_t y, std::int64_t amount) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{y} + amount, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
}

int Layout_BreakLines(Paragraph* para, std::int32_t fromLine, std::int32_t page,
                      std::int32_t column, std::int32_t* y, NoWrap noWrap) {
    if (!para || !g_curDoc) return 0;
    if (fromLine < 0 || fromLine >= std::max(para->lineCount, 1)) fromLine = 0;
    const std::int32_t start = para->lineCount > 0 ? Para_GetLine(para, fromLine)->start : 0;
    if (start >= para->length) return 0;
    ScratchBuffer scratch(kBreakScratchBytes);
    if (!scratch) return 0;
    LineBreaker breaker(para, page, column, noWrap, scratch.get());
    const std::int32_t count = breaker.run(fromLine, start, y);
    bool changed = false;
    if (!storeLines(para, fromLine, breaker.lines(), count, &changed)) return 0;
    for (std::int32_t n = 0; n < para->lineCount; ++n) Layout_JustifyLine(para, n, noWrap);
    if (g_caret && g_caret->para == para) Caret_DoSetPos(para, g_caret->index);
    return changed ? 1 : 0;
}

bool Layout_TabStopFits(const TabStop& stop, std::int32_t tabStartX, std::int32_t textEndX,
                        std::int32_t decimalX) {
    if (stop.pos <= tabStartX) return false;
    switch (stop.kind) {
        case kTabRight:
            return textEndX < stop.pos;
        case kTabCenter:
            return (tabStartX + textEndX) / 2 < stop.pos;
        case kTabDecimal:
            return decimalX < stop.pos;
        default:
            return true;
    }
}

std::int32_t Layout_ResolveTab(const Paragraph* para, std::int32_t tabStartX, std::int32_t textEndX,
                               std::int32_t decimalX, HChar* tabUnit, std::int32_t indent,
                               TabStops stops, bool* deferred) {
    if (deferred) *deferred = false;
    tabStartX += indent;
    textEndX += indent;
    decimalX += indent;
    if (decimalX == tabStartX && tabUnit[4] != u'.') decimalX = textEndX;
    const TabSet& tabs = *TabSet_Get(Para_GetParaShape(para)->tabSet);
    for (const TabStop& stop : tabs.stops) {
        if (stop.pos == 0 || !Layout_TabStopFits(stop, tabStartX, textEndX, decimalX)) continue;
        std::int32_t width = stop.pos - tabStartX;
        if (stop.kind != kTabLeft) {
            markLinesChanged();
            if (stops == TabStops::kLeftOnly) {
                if (deferred) *deferred = true;
                return 0;
            }
            if (stop.kind == kTabRight) width = stop.pos - textEndX;
            if (stop.kind == kTabCenter) width = stop.pos - (tabStartX + textEndX) / 2;
            if (stop.kind == kTabDecimal) width = stop.pos - decimalX;
        }
        tabUnit[1] = static_cast<HChar>(clamp16(width));
        tabUnit[2] = static_cast<HChar>(stop.leader);
        return width;
    }
    tabUnit[1] = 0;
    return 0;
}

std::int32_t Layout_KinsokuBreak(const HChar* text, std::int32_t breakIndex) {
    for (int step = 0; step < 2 && breakIndex > 0; ++step) {
        const std::int32_t before = Layout_PrevCharIndex(text, breakIndex);
        if (!inList(g_noLineEndChars, text[before]) &&
            !inList(g_noLineStartChars, text[breakIndex]))
            break;
        breakIndex = before;
    }
    return breakIndex;
}

std::int32_t Layout_LatinRunStart(const HChar* text, std::int32_t index) {
    while (index > 0) {
        const HChar before = text[index - 1];
        const bool latin =
            isLatin(before) || (before <= 32 && (g_breakClass[before] & kBreakLatinRun));
        if (!latin) break;
        index = Layout_PrevCharIndex(text, index);
    }
    return index;
}
