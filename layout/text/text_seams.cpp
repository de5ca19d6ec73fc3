/*
 * Forwards layout's calls about tables, equations and drawings to one installed set of hooks, and
 * answers its field and mail-merge questions with plain functions. Each hook is tested for
 * emptiness before it is called, so layout can run before Layout_InstallTextHooks; an empty hook
 * yields 0, false or no action.
 */
#include "layout/text/text_seams.h"

#include <string>
#include <utility>

#include "layout/text/char_advance.h"
#include "model/ctrl_data.h"

namespace {

TextLayoutHooks g_hooks;

// A 0-ended text kept in a control's own units, between its first and
// last unit.
HString unitsText(const HChar* unit, std::int32_t from, std::int32_t to) {
    HString out;
    for (std::int32_t i = from; i < to && unit[i] != 0; ++i) out += unit[i];
    return out;
}

}  // namespace

// Replaces the whole set: a hook left empty in the new set falls back to its default result even
// if an earlier set had filled it.
void Layout_InstallTextHooks(TextLayoutHooks hooks) {
    g_hooks = std::move(hooks);
}

std::int32_t Field_TextWidth(const FieldObj& field, const CharShape& shape) {
    return Layout_CtrlTextWidth(5, shape, field.text);
}

std::int32_t Field_Height(const FieldObj&, const CharShape& shape) {
    return shape.size;
}

int Field_Metrics(const FieldObj&, const CharShape&, std::int32_t*, std::int32_t*) {
    return 0;
}

HString Merge_FieldName(const HChar* unit) {
    // Reads units 1 to 10, skipping unit 0, so a name that fills all ten needs no 0 after it.
    return unitsText(unit, 1, 11);
}

HString Merge_FieldValue(const HChar*) {
    return {};
}

int Eqn_Metrics(const FloatObj& obj, std::int32_t* ascent, std::int32_t* descent) {
    return g_hooks.eqnMetrics ? g_hooks.eqnMetrics(obj, ascent, descent) : 0;
}

void Tbl_UpdateCellHeight() {
    if (g_hooks.updateCellHeight) g_hooks.updateCellHeight();
}

bool Tbl_CellFitsText(const TableCell& cell) {
    return g_hooks.cellFitsText ? g_hooks.cellFitsText(cell) : false;
}

int DrawObj_GetLayer(const FloatObj& obj) {
    return g_hooks.drawLayer ? g_hooks.drawLayer(obj) : 0;
}

int DrawObj_CompareZOrder(const FloatObj& a, const FloatObj& b) {
    return g_hooks.compareZOrder ? g_hooks.compareZOrder(a, b) : 0;
}
