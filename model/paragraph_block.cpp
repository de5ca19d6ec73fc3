// Allocation and growth of a paragraph's block: text[capacity], then
// lines[lineCount] of ten units each, then optionally shapes[capacity].
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "model/tracked_positions.h"
#include "platform/errors.h"
#include "platform/memory.h"

namespace {

// Builds and resizes the heap block behind a paragraph, with text, line records and shapes found
// by offset from its start. Para_Alloc makes the node, has Para_Realloc give it a zeroed block,
// then fills in both through Para_InitDefault. Later growth also goes through Para_Realloc, which
// asks TextBlock_Units for the size first. Capacity decides where the line records start, so
// block, capacity and shapeOffset must change together. A resize may move the block, so pointers
// into it must be fetched again.
constexpr std::int32_t kNoDocumentRightLimit = 8749;

template <class T>
T* unitAt(HChar* block, std::int32_t unit) {
    return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(block) +
                                static_cast<std::size_t>(unit) * sizeof(HChar));
}

std::size_t unitBytes(std::int32_t units) {
    return static_cast<std::size_t>(units) * sizeof(HChar);
}

// Records start after the capacity, not the length, so the capacity passed must be the one this
// block was laid out with.
LineRec* linesOf(HChar* block, std::int32_t capacity) {
    return unitAt<LineRec>(block, capacity);
}

}  // namespace

HChar* Para_Text(const Paragraph* para) {
    return para->block;
}

std::uint16_t* Para_Shapes(const Paragraph* para) {
    if (para->shapeOffset == 0) return nullptr;
    return unitAt<std::uint16_t>(para->block, para->shapeOffset);
}

LineRec* Para_GetLine(const Paragraph* para, std::int32_t n) {
    if (n < 0 || n >= para->lineCount) n = 0;
    return linesOf(para->block, para->capacity) + n;
}

std::int32_t TextBlock_Units(std::int32_t capacity, std::int32_t lines, WithShapes shapes,
                             CheckLimit check) {
    // The sum is 64-bit so that large arguments cannot wrap before the limits are tested. Capacity
    // 100 with 3 lines takes 100 + 30 = 130 units, or 230 with shapes.
    const std::int64_t units = std::int64_t{capacity} + std::int64_t{kLineRecUnits} * lines +
                               (shapes == WithShapes::kYes ? capacity : 0);
    if (check == CheckLimit::kYes && units > kMaxBlockUnits) {
        L20_SetError(kErrBlockTooLarge);
        return -1;
    }
    // Unchecked growth (line records while breaking) still cannot pass what
    // the 16-bit line starts can address.
    if (units > 0xFFFF) {
        L20_SetError(kErrBlockTooLarge);
        return -1;
    }
    return static_cast<std::int32_t>(units);
}

namespace {

// A block without a shape array whose text room does not shrink only grows
// at its end, the line records moving up with the text's room: the
// allocator can often resize it where it stands. The result is the block
// the general path would make.
int resizeWithoutShapes(Paragraph* para, std::int32_t cap, std::int32_t ln, std::int32_t units) {
    auto* block = static_cast<HChar*>(L20_MemRealloc(para->block, unitBytes(units)));
    if (!block) {
        L20_SetError(kErrNoMemory);
        return 0;
    }
    const std::int32_t keptLines = std::min(para->lineCount, ln);
    LineRec* lines = linesOf(block, cap);
    // The records move before the text tail is cleared, because they may still lie inside it.
    // Growing from 20 to 25 units shifts them by 5 while one record is 10 long, so source and
    // target overlap and memmove is needed.
    std::memmove(lines, linesOf(block, para->capacity),
                 static_cast<std::size_t>(keptLines) * sizeof(LineRec));
    std::memset(block + para->length, 0, unitBytes(cap - para->length));
    std::memset(static_cast<void*>(lines + keptLines), 0,
                static_cast<std::size_t>(ln - keptLines) * sizeof(LineRec));
    if (para->lineCount > ln) para->lineCount = ln;
    para->block = block;
    para->capacity = cap;
    para->shapeOffset = 0;
    return 1;
}

}  // namespace

int Para_Realloc(Paragraph* para, std::int32_t capacity, std::int32_t lines, WithShapes shapes,
                 CheckLimit check) {
    const bool hadBlock = para->block != nullptr;
    // The text and line records must fit whatever the caller asks: never
    // less room than what the paragraph holds.
    std::int32_t cap = std::max(capacity == 0 ? para->length : capacity, para->length);
    cap = std::max(cap, 1);
    std::int32_t ln = std::max(lines == 0 ? para->lineCount : lines, 1);
    const bool withShapes = shapes == WithShapes::kYes || para->shapeOffset != 0;

    const std::int32_t units =
        TextBlock_Units(cap, ln, withShapes ? WithShapes::kYes : WithShapes::kNo, check);
    if (units < 0) return 0;
    // A smaller capacity cannot take the short way: shrinking in place could cut off records
    // before they are moved down.
    if (hadBlock && !withShapes && cap >= para->capacity)
        return resizeWithoutShapes(para, cap, ln, units);
    auto* block = static_cast<HChar*>(L20_MemAlloc(unitBytes(units)));
    if (!block) {
        L20_SetError(kErrNoMemory);
        return 0;
    }
    std::memset(block, 0, unitBytes(units));

    const std::int32_t shapeOffset = withShapes ? cap + kLineRecUnits * ln : 0;
    auto* newShapes = withShapes ? unitAt<std::uint16_t>(block, shapeOffset) : nullptr;
    if (hadBlock) {
        std::memcpy(block, para->block, unitBytes(para->length));
        const std::int32_t keptLines = std::min(para->lineCount, ln);
        std::memcpy(linesOf(block, cap), linesOf(para->block, para->capacity),
                    static_cast<std::size_t>(keptLines) * sizeof(LineRec));
        // lineCount is only lowered here. Extra records asked for are zeroed room, and the caller
        // raises the count when it uses them, as Para_InitDefault does.
        if (para->lineCount > ln) para->lineCount = ln;
    } else {
        block[cap - 1] = kCtrlParaEnd;
    }
    if (newShapes) {
        if (const std::uint16_t* old = Para_Shapes(para); old && hadBlock)
            std::memcpy(newShapes, old, unitBytes(para->length));
        else
            std::fill_n(newShapes, cap, static_cast<std::uint16_t>(para->charShape));
    }
    // The old block goes only now, since text, records and shapes were read from it. Each failure
    // returns earlier, with the paragraph's fields unchanged.
    L20_MemFree(para->block);
    para->block = block;
    para->capacity = cap;
    para->shapeOffset = shapeOffset;
    return 1;
}

int Para_Reserve(Paragraph* para, std::int32_t needed, std::int32_t extra) {
    // The extra is added only when the block must grow: capacity 20, needed 25 and extra 8 give
    // 33, while needed 18 changes nothing.
    if (para->capacity >= needed) return 1;
    return Para_Realloc(para, needed + extra, 0, WithShapes::kNo, CheckLimit::kYes);
}

// The new array starts out filled with charShape, so no unit changes its shape. With one line
// record the limit lets at most 15,355 units through, as 2 * 15,355 + 10 = 30,720.
int Para_EnsureShapeArray(Paragraph* para) {
    if (para->shapeOffset != 0) return 1;
    return Para_Realloc(para, 0, 0, WithShapes::kYes, CheckLimit::kYes);
}

int Para_OpenGap(Paragraph* para, std::int32_t index, std::int32_t n) {
    if (index < 0 || index >= para->length || n < 0) {
        L20_SetErrorText("Internal error: insertion outside the text.");
        return 0;
    }
    if (n == 0) return 1;
    if (!Para_Reserve(para, para->length + n, 0)) return 0;
    // With length 6, index 2 and n 3, four units move from 2 to 5, shapes 2 to 4 copy shape 1 and
    // the length becomes 9. The gap's text keeps stale units until the caller writes it.
    const std::int32_t tail = para->length - index;
    HChar* text = Para_Text(para);
    std::memmove(text + index + n, text + index, unitBytes(tail));
    if (std::uint16_t* shapes = Para_Shapes(para)) {
        std::memmove(shapes + index + n, shapes + index, unitBytes(tail));
        // At index 0 no unit comes before the gap, so the former first unit, now at n, lends its
        // shape.
        std::fill_n(shapes + index, n, shapes[index > 0 ? index - 1 : index + n]);
    }
    para->length += n;
    Track_Inserted(para, index, n);
    para->checkBits &= ~std::uint32_t{3};
    return 1;
}

// Meant for a paragraph that holds no paragraph-shape reference yet, since one is taken here and
// no earlier one released. The block must already have room for the given lines: only capacity is
// clamped to what it holds.
void Para_InitDefault(Paragraph* para, std::int32_t capacity, std::int32_t lines) {
    const NewParaDefaults defaults = Doc_NewParaDefaults();
    para->breakFlags = 0;
    para->style = 0;
    para->charShape = defaults.charShape;
    para->paraShape = defaults.paraShape;
    ParaShape_AddRef(para->paraShape);

    capacity = std::clamp(capacity, 1, para->capacity);
    lines = std::max(lines, 1);
    HChar* text = Para_Text(para);
    text[capacity - 1] = kCtrlParaEnd;
    // Every shape entry gets the uniform shape, so no unit is left with a
    // shape that was never given.
    if (std::uint16_t* shapes = Para_Shapes(para))
        std::fill_n(shapes, para->capacity, static_cast<std::uint16_t>(para->charShape));
    para->length = capacity;
    para->lineCount = lines;
    para->number = 0;
    para->ctrlBits = 0;

    const ParaShape* ps = ParaShape_Get(para->paraShape);
    LineRec& line = *Para_GetLine(para, 0);
    line = {};
    line.height = static_cast<std::int16_t>(CharShape_Get(para->charShape)->size);
    line.textLeft = static_cast<std::int16_t>(ps->leftMargin + ps->indent);
    line.rightLimit = static_cast<std::int16_t>(defaults.columnWidth ? *defaults.columnWidth - 1
                                                                     : kNoDocumentRightLimit);
    line.extraPerChar = kExtraNotComputed;
}

// The result is not in a ring: prev and next stay null until Para_MakeSingleList or Para_LinkAfter
// sets them.
Paragraph* Para_Alloc(std::int32_t capacity, std::int32_t lines, WithShapes shapes) {
    void* node = L20_MemAlloc(sizeof(Paragraph));
    if (!node) {
        L20_SetError(kErrNoMemory);
        return nullptr;
    }
    auto* para = new (node) Paragraph{};
    capacity = std::max(capacity, 1);
    lines = std::max(lines, 1);
    if (!Para_Realloc(para, capacity, lines, shapes, CheckLimit::kYes)) {
        para->~Paragraph();
        L20_MemFree(node);
        return nullptr;
    }
    Para_InitDefault(para, capacity, lines);
    return para;
}

Paragraph* Para_NewEmpty() {
    Paragraph* para = Para_Alloc(1, 1, WithShapes::kNo);
    if (para) Para_MakeSingleList(para);
    return para;
}
