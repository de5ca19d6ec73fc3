// Character shapes per unit, and shapes copied between paragraphs.
#include <algorithm>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "platform/errors.h"

// Reads and writes the shape of single units and hands one paragraph's shapes to another. Without
// an array, charShape answers for every index. The first differing shape set makes
// Para_SetCharShapeAt create the array, and Para_CollapseCharShapes gives it up when the
// characters agree again.
std::int32_t Para_CharShapeAt(const Paragraph* para, std::int32_t index) {
    const std::uint16_t* shapes = Para_Shapes(para);
    if (!shapes || index < 0 || index >= para->length) return para->charShape;
    return shapes[index];
}

int Para_SetCharShapeAt(Paragraph* para, std::int32_t index, std::int32_t shape) {
    if (index < 0 || index >= para->length || shape < 0 || shape >= kMaxCharShapes) {
        L20_SetErrorText("Internal error: character shape set outside the text.");
        return 0;
    }
    if (!Para_Shapes(para) && shape == para->charShape) return 1;
    if (!Para_EnsureShapeArray(para)) return 0;
    const HChar* text = Para_Text(para);
    // A control takes the shape on all its units, clipped at the paragraph's length, so index must
    // be its first unit.
    const std::int32_t units = Ctrl_IsControl(text[index])
                                   ? std::min(Ctrl_UnitLength(text[index]), para->length - index)
                                   : 1;
    std::fill_n(Para_Shapes(para) + index, units, static_cast<std::uint16_t>(shape));
    Edit_SetModified();
    return 1;
}

void Para_CollapseCharShapes(Paragraph* para) {
    const std::uint16_t* shapes = Para_Shapes(para);
    if (!shapes) return;
    const HChar* text = Para_Text(para);
    for (std::int32_t i = 0; i < para->length; i += Ctrl_UnitLength(text[i]))
        if (shapes[i] != shapes[0]) return;
    para->charShape = shapes[0];
    // The array's units stay in the block, unused, until the next Para_Realloc lays it out again.
    para->shapeOffset = 0;
}

// A shape array in dst is left as it is and still overrides the copied charShape.
void Para_CopyShapeRefs(const Paragraph* src, Paragraph* dst) {
    if (dst->paraShape != src->paraShape) Para_ShareParaShape(dst, src->paraShape);
    dst->charShape = src->charShape;
}

void Para_CopyShapes(const Paragraph* src, Paragraph* dst) {
    Para_CopyShapeRefs(src, dst);
    dst->style = src->style;
}
