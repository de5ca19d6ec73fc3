// Insertion into and extraction from paragraphs through the text cursor.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "files/text/code_cursor.h"
#include "files/text/code_types.h"
#include "files/text/cursor_internal.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/marks/fields.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "platform/busy.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/internal_code.h"
#include "platform/errors.h"

namespace {

constexpr HChar kTab = 9;
constexpr HChar kEsc = 27;
constexpr HChar kBlank = 32;
constexpr std::int32_t kBusyStep = 5;
constexpr std::uint8_t kJisToTwoByte[] = {27, '$', 'B'};
constexpr std::uint8_t kJisToOneByte[] = {27, '(', 'B'};

bool isSeparator(const CodeCursor* c, std::uint32_t value) {
    for (int i = 0; i < kSeparatorUnits && c->separators[i] != 0; ++i)
        if (c->separators[i] == value) return true;
    return false;
}

// The largest separator: a value above it ends nothing, which spares most
// characters the look through the list.
std::uint32_t largestSeparator(const CodeCursor* c) {
    std::uint32_t largest = 0;
    for (int i = 0; i < kSeparatorUnits && c->separators[i] != 0; ++i)
        largest = std::max<std::uint32_t>(largest, c->separators[i]);
    return largest;
}

// The input as bytes: limit bytes, or up to the zero of the unit's size.
std::span<const std::uint8_t> inputBytes(const void* text, std::int32_t limit, int unitBytes) {
    const auto* p = static_cast<const std::uint8_t*>(text);
    if (!p || limit == 0) return {};
    if (limit > 0) return {p, static_cast<std::size_t>(limit)};
    std::size_t n = 0;
    if (unitBytes == 2)
        while (p[n] != 0 || p[n + 1] != 0) n += 2;
    else
        n = std::strlen(reinterpret_cast<const char*>(p));
    return {p, n};
}

struct WalkResult {
    std::size_t used = 0;  // bytes before the separator or zero that ended the text
    std::int32_t units = 0;
    std::int32_t replaced = 0;
    std::int32_t unheld = 0;
    bool tabs = false;
};

enum class Pass { kCount, kWrite };

// Counting may skip the values of characters past ASCII when no separator
// is one of them.
bool countsWithoutValues(const CodeCursor* c) {
    for (int i = 0; i < kSeparatorUnits && c->separators[i] != 0; ++i)
        if (c->separators[i] > 0x7F) return false;
    return true;
}

// Decodes the text by the cursor's rules, handing each unit it yields to
// put. Counting and inserting both run this, so that they agree unit for
// unit.
template <class Put>
WalkResult walkText(const CodeCursor* c, std::span<const std::uint8_t> bytes, JisShift& shift,
                    Pass pass, Put&& put) {
    WalkResult r;
    auto emit = [&](HChar unit) {
        put(r.units, unit);
        ++r.units;
    };
    const bool shapeOnly = pass == Pass::kCount && countsWithoutValues(c);
    const std::uint32_t largest = largestSeparator(c);
    while (r.used < bytes.size()) {
        const auto rest = bytes.subspan(r.used);
        const DecodedValue v = shapeOnly ? Cursor_DecodeShape(c->code, rest, shift)
                                         : Cursor_DecodeOne(c->code, rest, shift);
        if (v.value == 0 || (v.value <= largest && isSeparator(c, v.value))) break;
        r.used += v.used;
        if (v.bad) ++r.replaced;
        if (v.unheld) ++r.unheld;
        if (v.value == kDecodedNothing) continue;
        if (v.value > 31) {
            emit(static_cast<HChar>(v.value));
        } else if (v.value == kTab && (c->flags & kConvTabs)) {
            for (HChar u : {kTab, HChar{0}, HChar{0}, kTab}) emit(u);
            r.tabs = true;
        } else if ((c->flags & (kConvControlsToBlanks | kConvControlsToBlanks2)) &&
                   v.value != kEsc) {
            emit(kBlank);
        }
    }
    return r;
}

// The decoded units of one insertion. A line of a file fits the room on
// the stack: no allocation then comes between the paragraph's block and
// its growth, which lets the allocator grow the block where it stands.
class HeldUnits {
  public:
    void push(HChar unit) {
        if (count_ < held_.size()) {
            held_[count_++] = unit;
            return;
        }
        if (spill_.empty()) spill_.assign(held_.begin(), held_.end());
        spill_.push_back(unit);
        ++count_;
    }
    std::size_t size() const { return count_; }
    const HChar* data() const { return spill_.empty() ? held_.data() : spill_.data(); }

  private:
    std::array<HChar, 2048> held_;
    std::vector<HChar> spill_;
    std::size_t count_ = 0;
};

bool onScrap(const CodeCursor* c) {
    return c->doc && c->doc == g_scrapDoc;
}

// Step 8: the inserted units (and the end code when it was replaced) take
// the cursor's shape.
void shapeInserted(CodeCursor* c, std::int32_t start, std::int32_t count, bool endReplaced) {
    Paragraph* p = c->para;
    const std::int32_t last = endReplaced ? start + count : start + count - 1;
    if (!Para_Shapes(p) && p->charShape == c->charShape) return;
    if (!Para_Shapes(p) && start == 0 && last >= p->length - 1) {
        p->charShape = c->charShape;
        return;
    }
    for (std::int32_t k = start; k <= last; ++k)
        if (!Para_SetCharShapeAt(p, k, c->charShape)) break;
    Para_CollapseCharShapes(p);
}

}  // namespace

std::int32_t Cursor_CountUnits(const CodeCursor* c, const void* text, std::int32_t limit) {
    JisShift shift = c->shift;
    const auto bytes = inputBytes(text, limit, Cursor_UnitBytes(c->code));
    return walkText(c, bytes, shift, Pass::kCount, [](std::int32_t, HChar) {}).units;
}

std::int32_t CodeCursor_Insert(CodeCursor* c, const void* text, std::int32_t limit,
                               std::int32_t start, std::int32_t end) {
    if (!L20_BusyStep(kBusyStep)) return -1;
    const auto bytes = inputBytes(text, limit, Cursor_UnitBytes(c->code));
    CursorDocScope scope(c);
    // The text is decoded once, into units held here until the paragraph
    // has room for them.
    JisShift shift = c->shift;
    HeldUnits units;
    const WalkResult decoded = walkText(c, bytes, shift, Pass::kWrite,
                                        [&units](std::int32_t, HChar unit) { units.push(unit); });
    const auto count = static_cast<std::int32_t>(units.size());
    const std::int32_t from = Cursor_ResolvePos(c, start);
    const std::int32_t to = std::max(from, Cursor_ResolvePos(c, end));
    Paragraph* p = c->para;
    const bool endReplaced = to == p->length - 1;
    if (to > from &&
        !Text_Delete(p, from, to - from, AnchorMode::kOff, Confirm::kNo, onScrap(c) ? 1 : 0))
        return -1;
    if (count == 0) {
        // Bytes that made no unit (dropped controls) are still used up, so
        // that a caller stepping through a text goes on past them.
        c->shift = shift;
        c->pos = from;
        return static_cast<std::int32_t>(decoded.used);
    }
    if (!Para_OpenGap(p, -1, from, count)) return -1;
    c->shift = shift;
    std::copy_n(units.data(), count, Para_Text(p) + from);
    if (decoded.tabs) p->ctrlBits |= Ctrl_Bit(kTab);
    c->replaced += decoded.replaced;
    c->unheld += decoded.unheld;
    shapeInserted(c, from, count, endReplaced);
    c->pos = from + count;
    if (!(c->options & kCursorNoReflow)) LayoutText_ReflowPara(p, Layout_LineOfIndex(p, from));
    c->line = Layout_LineOfIndex(p, c->pos);
    return static_cast<std::int32_t>(decoded.used);
}

std::int32_t CodeCursor_InsertInNewParagraph(CodeCursor* c, const void* text, std::int32_t limit) {
    if (!L20_BusyStep(kBusyStep)) return -1;
    const auto bytes = inputBytes(text, limit, Cursor_UnitBytes(c->code));
    CursorDocScope scope(c);
    JisShift shift = c->shift;
    HeldUnits units;
    const WalkResult decoded = walkText(c, bytes, shift, Pass::kWrite,
                                        [&units](std::int32_t, HChar unit) { units.push(unit); });
    const auto count = static_cast<std::int32_t>(units.size());
    // The new paragraph holds count units before its end, its block made
    // at that size: no growth follows.
    Paragraph* p = Para_InsertNewAfter(c->para, count + 1, 1, WithShapes::kNo);
    if (!p) return -1;
    p->charShape = c->charShape;
    Para_ShareParaShape(p, c->paraShape);
    std::copy_n(units.data(), count, Para_Text(p));
    if (decoded.tabs) p->ctrlBits |= Ctrl_Bit(kTab);
    c->shift = shift;
    c->replaced += decoded.replaced;
    c->unheld += decoded.unheld;
    c->para = p;
    c->pos = count;
    if (!(c->options & kCursorNoRenumber)) Para_Renumber(c->head, c->head);
    if (count > 0 && !(c->options & kCursorNoReflow)) LayoutText_ReflowPara(p, 0);
    c->line = Layout_LineOfIndex(p, c->pos);
    return static_cast<std::int32_t>(decoded.used);
}

// ---- Extraction ---------------------------------------------------------------------------

namespace {

// Where extracted bytes go: a fixed span, a JIS shift that is closed at the
// end, and the count of characters the code could not hold.
class ExtractSink {
  public:
    ExtractSink(CodeCursor* c, std::uint8_t* out, std::int32_t size)
        : c_(c), out_(out), size_(static_cast<std::size_t>(std::max(size, 0))) {}

    bool roomForMore() const { return free() >= 3; }
    // Room for n characters of any form (at most four bytes each).
    bool fits(std::size_t n) const { return free() >= n * 4 + 8; }

    // Writes one character; false when it does not fit (nothing written).
    bool character(HChar ch) {
        std::uint8_t bytes[8];
        std::size_t n = 0;
        bool pair = false;
        switch (c_->code) {
            case kCursorInternal:
                n = putUnit(bytes, ch);
                break;
            case kCursorUnicode:
                n = putUtf16(bytes, ch);
                break;
            case kCursorSystem:
                n = putUtf8(bytes, ch);
                break;
            default:
                n = putByteForm(bytes, ch, &pair);
                break;
        }
        return put(bytes, n, pair);
    }

    // A tab or a kept blank: a 16-bit unit for codes 1 and 10, else a byte.
    bool control(HChar unit) {
        std::uint8_t bytes[2];
        const std::size_t n =
            Cursor_UnitBytes(c_->code) == 2 ? putUnit(bytes, unit) : (bytes[0] = unit, 1);
        return put(bytes, n, false);
    }

    std::size_t finish() {
        if (twoByte_) {
            std::memcpy(out_ + used_, kJisToOneByte, sizeof kJisToOneByte);
            used_ += sizeof kJisToOneByte;
            twoByte_ = false;
        }
        return used_;
    }

  private:
    std::size_t free() const {
        const std::size_t reserve = twoByte_ ? sizeof kJisToOneByte : 0;
        return size_ > used_ + reserve ? size_ - used_ - reserve : 0;
    }

    static std::size_t putUnit(std::uint8_t* b, char16_t u) {
        b[0] = static_cast<std::uint8_t>(u & 0xFF);
        b[1] = static_cast<std::uint8_t>(u >> 8);
        return 2;
    }

    // One unit, or a surrogate pair for a pictograph beyond the 16-bit plane.
    static std::size_t putUtf16(std::uint8_t* b, HChar ch) {
        if (ch <= kBlank) return putUnit(b, ch);
        char16_t units[2];
        const int n = Code_ToUtf16(ch, units);
        std::size_t used = putUnit(b, units[0]);
        if (n == 2) used += putUnit(b + 2, units[1]);
        return used;
    }

    std::size_t putUtf8(std::uint8_t* b, HChar ch) {
        bool lacking = false;
        const int n = Util_CharToUtf8(ch, b, &lacking);
        if (lacking) ++c_->missing;
        return static_cast<std::size_t>(n);
    }

    std::size_t putByteForm(std::uint8_t* b, HChar ch, bool* pair) {
        bool missing = false;
        const std::uint32_t form =
            Util_CharFromInternal(ch, CursorCode_ToCodeType(c_->code), &missing);
        if (missing) ++c_->missing;
        *pair = form > 0xFF;
        if (!*pair) {
            b[0] = static_cast<std::uint8_t>(form);
            return 1;
        }
        b[0] = static_cast<std::uint8_t>(form >> 8);
        b[1] = static_cast<std::uint8_t>(form & 0xFF);
        return 2;
    }

    // JIS pairs go between the escapes of the two-byte set, and room to
    // close that set always stays.
    bool put(const std::uint8_t* bytes, std::size_t n, bool pair) {
        const bool nextTwoByte = c_->code == kCursorJis && pair;
        const std::size_t escape = nextTwoByte != twoByte_ ? sizeof kJisToTwoByte : 0;
        const std::size_t closing = nextTwoByte ? sizeof kJisToOneByte : 0;
        if (used_ + escape + n + closing > size_) return false;
        if (escape) {
            std::memcpy(out_ + used_, nextTwoByte ? kJisToTwoByte : kJisToOneByte, escape);
            used_ += escape;
            twoByte_ = nextTwoByte;
        }
        std::memcpy(out_ + used_, bytes, n);
        used_ += n;
        return true;
    }

    CodeCursor* c_;
    std::uint8_t* out_;
    std::size_t size_;
    std::size_t used_ = 0;
    bool twoByte_ = false;
};

// What a field shows as its own text: a value field's value, a ruby
// field's main text; nothing for the paired kinds, whose text stands
// between their units.
const HString* fieldShownText(const HChar* unit) {
    return Field_SearchText(unit);
}

// Writes the unit at k (a character or a whole control); answers the
// units it took, 0 when it did not fit.
// The text a table or an equation leaves as: cells in their order, a tab
// between the cells of a row and a line end between rows (the form other
// programs paste as a table), paragraphs of a cell joined by blanks; an
// equation's script. Units below 32 are tabs and line ends.
HString objectText(const HChar* unit) {
    ErrorScope quiet;  // a box without a live block is only skipped
    const FloatObj* obj = Ctrl_Obj(unit);
    if (!obj) return {};
    auto ringText = [](Paragraph* ring, HString& out) {
        for (Paragraph* p = ring; p;) {
            const HChar* t = Para_Text(p);
            for (std::int32_t i = 0; i < p->length - 1;) {
                if (!Ctrl_IsControl(t[i])) out.push_back(t[i]);
                i += Ctrl_IsControl(t[i]) && t[i] != 0 ? Ctrl_UnitLength(t[i]) : 1;
            }
            p = p->next;
            if (p == ring) break;
            out.push_back(kBlank);
        }
    };
    HString out;
    if (obj->box.kind == kBoxEquation) {
        if (!obj->box.cells.empty()) ringText(obj->box.cells[0].text, out);
        return out;
    }
    if (obj->box.kind != kBoxTable) return {};
    std::int32_t rowTop = -1;
    for (const TableCell& cell : obj->box.cells) {
        if (!cell.text || !cell.inUse) continue;
        if (rowTop >= 0) {
            if (cell.y != rowTop) {
                out.push_back(13);
                out.push_back(10);
            } else {
                out.push_back(kTab);
            }
        }
        rowTop = cell.y;
        ringText(cell.text, out);
    }
    return out;
}

std::int32_t extractOne(const CodeCursor* c, ExtractSink& sink, const HChar* text, std::int32_t k) {
    const HChar u = text[k];
    if (!Ctrl_IsControl(u)) return sink.character(u) ? 1 : 0;
    const std::int32_t len = std::max(1, Ctrl_UnitLength(u));
    if (u == kCtrlBox && (c->flags & kConvObjectTexts)) {
        const HString inner = objectText(text + k);
        // Whole or not at all: the reader of the chunk comes back for it.
        if (!sink.fits(inner.size())) return 0;
        for (const HChar ch : inner)
            if (!(ch < 32 ? sink.control(ch) : sink.character(ch))) return 0;
        return len;
    }
    if (u == kTab && (c->flags & kConvTabs)) return sink.control(kTab) ? len : 0;
    if ((u == 30 || u == 31) && (c->flags & kConvKeptBlanks)) return sink.control(kBlank) ? len : 0;
    if (u == 5) {
        ErrorScope quiet;  // a field without a live block is only skipped
        if (const HString* main = fieldShownText(text + k)) {
            for (HChar ch : *main)
                if (ch >= 32 && !sink.character(ch)) return 0;
        }
    }
    return len;
}

}  // namespace

std::int32_t CodeCursor_Extract(CodeCursor* c, void* out, std::int32_t size, std::int32_t start,
                                std::int32_t end) {
    L20_BusyStep(kBusyStep);
    std::int32_t k = Cursor_ResolvePos(c, start);
    const std::int32_t to = Cursor_ResolvePos(c, end);
    const HChar* text = Para_Text(c->para);
    ExtractSink sink(c, static_cast<std::uint8_t*>(out), size);
    while (k < to && sink.roomForMore()) {
        const std::int32_t took = extractOne(c, sink, text, k);
        if (took == 0) break;
        k += took;
    }
    const std::size_t written = sink.finish();
    c->pos = std::min(k, c->para->length - 1);
    c->line = Layout_LineOfIndex(c->para, c->pos);
    return static_cast<std::int32_t>(written);
}
