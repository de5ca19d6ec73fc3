// Calls that text layout makes into parts of the program not built yet.
// Every such call goes through this file, so the next developer finds them
// in one place.
//
// Parts that stand above layout (tables, equations, drawings) install
// hooks at start-up with Layout_InstallTextHooks; until then the stand-in
// beside each line runs. Parts of the model not built yet (fields, date and
// outline texts, mail merge) are plain functions defined in text_seams.cpp;
// the Part that builds one deletes its stand-in there.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/hstring.h"

struct CharShape;
struct FieldObj;
struct FloatObj;
struct TableCell;

// --- The model's fields, dates, outline numbers and mail merge ---------------

//   Field_TextWidth      the width of a field's own text. Stand-in: the width
//                        of the text the field block keeps.
std::int32_t Field_TextWidth(const FieldObj& field, const CharShape& shape);
//   Field_Height         the height a field gives its line. Stand-in: the
//                        shape's size.
std::int32_t Field_Height(const FieldObj& field, const CharShape& shape);
//   Field_Metrics        ascent and descent of a field that has its own; 0
//                        when it has none. Stand-in: 0 (none has).
int Field_Metrics(const FieldObj& field, const CharShape& shape, std::int32_t* ascent,
                  std::int32_t* descent);
//   Merge_FieldName, Merge_FieldValue  the field name of a mail-merge field
//                        (code 22) and its value while a merge runs.
//                        Stand-ins: the units the control keeps, up to a 0;
//                        an empty value.
HString Merge_FieldName(const HChar* unit);
HString Merge_FieldValue(const HChar* unit);

// --- Tables, equations and drawings (hooks) ------------------------------------

//   Eqn_Metrics          ascent and descent of an equation box; 0 when the
//                        equation has not been typeset. Stand-in: 0.
int Eqn_Metrics(const FloatObj& obj, std::int32_t* ascent, std::int32_t* descent);
//   Tbl_UpdateCellHeight  the current cell's height after its text changed.
//                        Stand-in: nothing.
void Tbl_UpdateCellHeight();
//   Tbl_CellFitsText     whether a cell's fit-text option is on (its text
//                        does not wrap). Stand-in: off.
bool Tbl_CellFitsText(const TableCell& cell);
//   DrawObj_GetLayer     -1 behind the text, 0 and 1 in front. Stand-in: 0.
int DrawObj_GetLayer(const FloatObj& obj);
//   DrawObj_CompareZOrder  below, equal or above 0 as a lies under b.
//                        Stand-in: 0 (text order kept).
int DrawObj_CompareZOrder(const FloatObj& a, const FloatObj& b);

struct TextLayoutHooks {
    std::function<int(const FloatObj&, std::int32_t*, std::int32_t*)> eqnMetrics;
    std::function<void()> updateCellHeight;
    std::function<bool(const TableCell&)> cellFitsText;
    std::function<int(const FloatObj&)> drawLayer;
    std::function<int(const FloatObj&, const FloatObj&)> compareZOrder;
};
void Layout_InstallTextHooks(TextLayoutHooks hooks);
