// Inserting units, characters, runs and strings.
#include <algorithm>
#include <cstring>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/model_errors.h"
#include "model/shape_format.h"
#include "model/text_edit.h"
#include "model/text_internal.h"
#include "model/tracked_positions.h"
#include "platform/errors.h"

namespace {

constexpr HChar kBlank = 32;
constexpr HChar kTab = 9;

// Units that may go into a text as they are: whole controls without data
// blocks, and no paragraph end.
bool plainUnits(const HChar* units, std::int32_t n) {
    // The walk goes one unit at a time over characters and zeros but a whole control at a time
    // otherwise, so units inside a control are not judged on their own.
    for (std::int32_t i = 0; i < n;) {
        const HChar u = units[i];
        if (!Ctrl_IsControl(u) || u == 0) {
            ++i;
            continue;
        }
        const std::int32_t len = Ctrl_UnitLength(u);
        // A whole control ends with the code it began with, as a tab does in 9, 0, 0, 9. The
        // length test comes before the closing unit is read, so a control cut off by the end of
        // the run is refused without reading past it.
        if (u == kCtrlParaEnd || Ctrl_DataSize(u) != 0 || i + len > n || units[i + len - 1] != u)
            return false;
        i += len;
    }
    return true;
}

// Collects a bit for each kind of control present, for the paragraph's ctrlBits. Para_IsUnitStart
// takes ctrlBits of 0 to mean that every unit stands alone, so a missed bit would let positions
// inside a control pass.
std::uint32_t controlBitsOf(const HChar* units, std::int32_t n) {
    std::uint32_t bits = 0;
    for (std::int32_t i = 0; i < n; i += units[i] == 0 ? 1 : Ctrl_UnitLength(units[i]))
        if (Ctrl_IsControl(units[i]) && units[i] != 0) bits |= Ctrl_Bit(units[i]);
    return bits;
}

// Gives the units [at, at + n) the shapes: `shapes` per unit (controls take
// the shape of their first unit) or one `shape` for all.
int setRunShapes(Paragraph* para, std::int32_t at, std::int32_t n, std::int32_t shape,
                 const std::uint16_t* shapes) {
    // Without a shape array the whole paragraph has charShape, so a run in that same shape needs
    // no array.
    if (!shapes && !Para_Shapes(para) && shape == para->charShape) return 1;
    if (!Para_EnsureShapeArray(para)) return 0;
    std::uint16_t* dst = Para_Shapes(para) + at;
    const HChar* text = Para_Text(para) + at;
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t len = std::min(Ctrl_UnitLength(text[i]), n - i);
        const auto s = static_cast<std::uint16_t>(shapes ? shapes[i] : shape);
        std::fill_n(dst + i, len, s);
        i += text[i] == 0 ? 1 : len;
    }
    return 1;
}

// A shape held by the caret itself (0 or more) wins over the shape of the text it stands at.
std::int32_t caretShape() {
    Caret_CommitCharShape();
    if (g_caret->charShape >= 0) return g_caret->charShape;
    return Para_CharShapeAt(g_caret->para, g_caret->index);
}

}  // namespace

// Moves the tail right and fills the gap with blanks, which stay if the caller writes nothing over
// them. Shapes, tracked positions and line starts must move along with the units, or they would
// refer to the wrong text.
int Para_OpenGap(Paragraph* para, std::int32_t line, std::int32_t index, std::int32_t n) {
    if (n <= 0) return 1;
    // A gap inside a control would tear its units apart. An index equal to length is let through
    // separately because Para_IsUnitStart accepts only positions below length.
    if (!Para_IsUnitStart(para, index) && index != para->length) {
        Model_ErrBadPosition();
        return 0;
    }
    if (!Para_Reserve(para, para->length + n, 0)) return 0;
    HChar* text = Para_Text(para);
    const std::int32_t tail = para->length - index;
    std::memmove(text + index + n, text + index, static_cast<std::size_t>(tail) * sizeof(HChar));
    std::fill_n(text + index, n, kBlank);
    if (std::uint16_t* shapes = Para_Shapes(para)) {
        std::memmove(shapes + index + n, shapes + index,
                     static_cast<std::size_t>(tail) * sizeof(std::uint16_t));
        // The gap takes the shape of the unit before it, or at index 0 that of the old first unit,
        // now at n. Shapes 3, 3, 5 with two units opened at 2 become 3, 3, 3, 3, 5.
        const std::uint16_t before = index > 0 ? shapes[index - 1] : shapes[index + n];
        std::fill_n(shapes + index, n, before);
    }
    para->length += n;
    Track_Inserted(para, index, n);
    Text_ShiftLineStarts(para, line, index, n);
    para->checkBits &= ~std::uint32_t{3};
    if (g_caret && g_caret->para) g_caret->para->checkBits &= ~std::uint32_t{3};
    // The length already counts the gap, so the index test holds when the gap ends right before
    // the paragraph's last unit.
    if (g_docInfo && (g_docInfo->pageSetup[kPsOptions] & kPsRestartAtEmptyColumnStart) && g_caret &&
        para == g_caret->para && index + n == para->length - 1 &&
        (Para_GetLine(para, 0)->flags & kLineStartsColumn))
        g_modelLayout->markDirty(para, 0);
    Edit_SetModified();
    return 1;
}

int Para_InsertUnits(Paragraph* para, std::int32_t index, const HChar* units, std::int32_t n) {
    if (index < 0 || index > para->length || n < 0) {
        Model_ErrBadPosition();
        return 0;
    }
    // Checked before the gap opens, so a refused run leaves the paragraph unchanged.
    if (units && !plainUnits(units, n)) {
        Model_ErrInternal("controls with data or a paragraph end were inserted as plain units");
        return 0;
    }
    if (!Para_OpenGap(para, -1, index, n)) return 0;
    // Null units are allowed and leave the blanks of the gap in place.
    if (units) {
        std::memcpy(Para_Text(para) + index, units, static_cast<std::size_t>(n) * sizeof(HChar));
        para->ctrlBits |= controlBitsOf(units, n);
    }
    return 1;
}

int Para_InsertChar(Paragraph* para, std::int32_t index, HChar ch) {
    if (index < 0 || index > para->length) {
        Model_ErrBadPosition();
        return 0;
    }
    if (index == para->length) {
        if (ch != kCtrlParaEnd) {
            Model_ErrBadPosition();
            return 0;
        }
        // A paragraph that already has its end is left as it is, and the call still succeeds.
        if (para->length > 0 && Para_Text(para)[para->length - 1] == kCtrlParaEnd) return 1;
        if (!Para_Reserve(para, para->length + 1, 0)) return 0;
        Para_Text(para)[para->length] = kCtrlParaEnd;
        if (std::uint16_t* shapes = Para_Shapes(para))
            shapes[para->length] = para->length > 0 ? shapes[para->length - 1]
                                                    : static_cast<std::uint16_t>(para->charShape);
        ++para->length;
        return 1;
    }
    if (Ctrl_IsControl(ch) && ch != kTab) {
        Model_ErrInternal("a control was inserted as a character");
        return 0;
    }
    // Read before the insertion, since afterwards index holds the new unit. The character takes
    // the shape of the one it pushes right, replacing the shape Para_OpenGap gave the gap.
    const std::int32_t shape = Para_CharShapeAt(para, index);
    const HChar tab[4] = {kTab, 0, 0, kTab};
    const std::int32_t n = ch == kTab ? 4 : 1;
    if (!Para_InsertUnits(para, index, ch == kTab ? tab : &ch, n)) return 0;
    return setRunShapes(para, index, n, shape, nullptr);
}

int Text_InsertRun(const TextRun& run) {
    Paragraph* para = run.para;
    std::int32_t index = run.index;
    if (!para || index < 0) {
        if (!Doc_RequireCurrent()) return 0;
        if (!para) para = g_caret->para;
        if (index < 0) index = g_caret->index;
    }
    // Text goes in before the paragraph's last unit at the latest: with length 6, index 9 becomes
    // 5.
    index = std::clamp(index, 0, para->length - 1);
    std::int32_t count = run.count;
    // A count below 1 means that a 0 unit ends the run. Null units then give a count of 0, which
    // succeeds without a change.
    if (count < 1) {
        count = 0;
        while (run.units && run.units[count] != 0) ++count;
    }
    if (count == 0) return 1;
    std::int32_t shape = run.shape;
    if (shape < 0) shape = Para_CharShapeAt(para, index > 0 ? index - 1 : index);
    if (!Para_InsertUnits(para, index, run.units, count)) return 0;
    if (!setRunShapes(para, index, count, shape, run.shapes)) {
        // The units are already in the text when the shapes fail, so they are taken out again.
        Para_RemoveUnits(para, index, count, AnchorMode::kOff);
        return 0;
    }
    g_modelLayout->reflowPara(para, Text_LineOfIndex(para, index));
    return 1;
}

namespace {

int insertAtCaret(HStringView text, const std::uint16_t* shapes, std::int32_t replaceCount) {
    if (text.empty() || !Doc_RequireCurrent()) return 0;
    if (g_edit->flags & kEditReadOnly) {
        Model_ErrReadOnly();
        return 0;
    }
    Paragraph* para = g_caret->para;
    std::int32_t shape;
    if (replaceCount <= 0) {
        shape = caretShape();
    } else {
        // The new text takes the shape of the last character it replaces. With the caret at 4, a
        // count of 3 and length 20, that is index 6; the lower bound keeps it from falling before
        // the caret.
        const std::int32_t last = std::min(g_caret->index + replaceCount, para->length - 1) - 1;
        shape = Para_CharShapeAt(para, std::max(last, g_caret->index));
        const int saved = g_deleteToUndelete;
        g_deleteToUndelete = 1;
        const int ok =
            Text_Delete(para, g_caret->index, replaceCount, AnchorMode::kOff, Confirm::kYes, 0);
        // Restored before the result is looked at, so a failed deletion does not leave the setting
        // changed.
        g_deleteToUndelete = saved;
        if (!ok) return 0;
    }
    TextRun run;
    run.para = para;
    run.index = g_caret->index;
    run.units = text.data();
    run.count = static_cast<std::int32_t>(text.size());
    run.shape = shape;
    run.shapes = shapes;
    if (!Text_InsertRun(run)) return 0;
    g_modelEditing->setCaret(para, run.index + run.count);
    return 1;
}

}  // namespace

int Text_InsertString(HStringView text, std::int32_t replaceCount) {
    return insertAtCaret(text, nullptr, replaceCount);
}

int Text_OverwriteString(HStringView text, const std::uint16_t* shapes, std::int32_t replaceCount) {
    return insertAtCaret(text, shapes, replaceCount);
}

int Text_PrepareTyping(std::int32_t n, int insert) {
    if (!Doc_RequireCurrent()) return 0;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    const std::int32_t anchor = Text_AnchorAfter(para, at);
    if (anchor < 0) {
        if (insert && !Para_OpenGap(para, -1, at, n)) return 0;
        g_modelLayout->markDirty(para, 0);
        return 1;
    }
    if (!insert) return 1;
    HChar* text = Para_Text(para);
    // The room comes from n blanks right before the anchor. With the caret at 2, the anchor at 10
    // and n of 2, units 8 and 9 must be blank; units 2 to 7 then move to 4 to 9. Without such
    // blanks nothing changes and 0 is returned.
    if (anchor - at < n) return 0;
    for (std::int32_t i = anchor - n; i < anchor; ++i)
        if (text[i] != kBlank) return 0;
    // The text between the caret and the blanks moves right; the blanks
    // come to the caret and the anchor keeps its index.
    std::memmove(text + at + n, text + at,
                 static_cast<std::size_t>(anchor - n - at) * sizeof(HChar));
    std::fill_n(text + at, n, kBlank);
    // For what is kept, n blanks came in at the caret and n went before
    // the anchor.
    Track_Inserted(para, at, n);
    // After the insertion just reported, the blanks that were at anchor - n stand at anchor, so
    // the removal is reported there. The two calls must keep this order.
    Track_Removed(para, anchor, n);
    if (std::uint16_t* shapes = Para_Shapes(para)) {
        const std::uint16_t s = shapes[at];
        std::memmove(shapes + at + n, shapes + at,
                     static_cast<std::size_t>(anchor - n - at) * sizeof(std::uint16_t));
        std::fill_n(shapes + at, n, s);
    }
    g_modelLayout->markDirty(para, 0);
    Edit_SetModified();
    return 1;
}
