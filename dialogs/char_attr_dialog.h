// The character dialog: face (for all font groups or for one), size, width
// ratio, letter spacing, the text and shade colours, shade, the attribute
// boxes, superscript and subscript, with a sample of the shape. Every field
// carries a given flag, so that a block of mixed shapes, a style or a
// format to find can leave it unset.
#pragma once

#include <string>
#include <vector>

#include "model/shape_format.h"
#include "platform/ui/window.h"

// Modes: 0 the caret's characters or a style, 1 a block (the second pass
// offered) or a replacement's format, 2 the second pass or a format to
// find (values left unset match anything).
inline constexpr int kCharAttrForCaret = 0;
inline constexpr int kCharAttrForReplace = 1;
inline constexpr int kCharAttrForFind = 2;

// Runs the dialog on a copy of `record` and writes it back unless
// cancelled: 1 OK, 2 Cancel, 50 a second pass asked for; 0 when it could
// not be shown.
int DlgCharAttr_Run(CharShapeDlgData* record, int mode);

// Paints the sample of the record's shape (over the caret's shape): the
// WM_PAINT of a sample window of this dialog's or the style dialog's.
void DlgCharAttr_DrawSample(HWND window, const CharShapeDlgData& record);

// One entry of the size list: its label and its size in points.
struct CharSizeEntry {
    std::string label;
    double points = 0;
};
// The size list a resource text gives: lines of a label and, after a
// comma, a number of points (0 when missing); labels keep 19 characters.
// Empty for an empty text.
std::vector<CharSizeEntry> DlgCharAttr_ParseSizes(const std::string& text);
// The 42 sizes offered when the resource gives none.
std::vector<CharSizeEntry> DlgCharAttr_DefaultSizes();
// A size as the user types it, in points, read with a '.' whatever the
// locale; false when the text is no number.
bool DlgCharAttr_ReadPoints(const std::string& text, double* points);
// Points to a shape's size: 25 units a point, cut, and kept within 25..3175.
std::int32_t DlgCharAttr_SizeOfPoints(double points);
// A size that is no whole number of points as the box shows it ("10.5"),
// with a '.' whatever the locale.
std::string DlgCharAttr_SizeText(std::int32_t size);
