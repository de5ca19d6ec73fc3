// Entering the texts that controls own: headers and footers, notes,
// captions and hidden comments. A new note or caption starts with its
// prefix and running number typed in for the user.
#pragma once

#include <cstdint>

#include "model/ctrl_handle.h"
#include "model/paragraph.h"

// What entering does besides switching to the text.
enum EnterFlags : int {
    kEnterOnly = 0,
    kEnterNew = 1,            // a new note or caption: its style, prefix and number
    kEnterKeepStyle = 0x100,  // the text already took its style from an earlier one
};

// The help key of a sub-edit type; empty for types without one.
const char* Ctrl_SubEditHelpKey(std::int32_t type);

// Enters the text of the control `ctrl` as sub-edit `type` (a drawing's
// shape for drawing texts); a table caption of an equation box becomes an
// equation caption. With kEnterNew the text gets the built-in style of its
// type and, for notes and the captions of pictures, tables and equations,
// its prefix and running number. 0 when the text cannot be entered.
int Doc_SubEditEnter(CtrlHandle ctrl, void* shape, std::int32_t type, int flags, int keepPos);

// Header and footer kinds and the pages they stand on.
enum HeadFootKind : std::int32_t { kHeadFootHeader = 0, kHeadFootFooter = 1 };
enum HeadFootScope : std::int32_t { kPagesAll = 0, kPagesEven = 1, kPagesOdd = 2 };

// Inserts a header or footer at the caret (insert 1) or takes the one at
// the caret (insert 0), sets its kind and pages, and enters its text.
int Ctrl_InsertHeaderFooter(std::int32_t kind, std::int32_t scope, int insert);
// The same for a hidden comment.
int Ctrl_InsertHiddenComment(int insert);
// Enters the caption of the box or picture at the caret, making it when
// the object has none; a caption made here starts with its prefix and
// number.
int Ctrl_EditCaptionAtCaret();

// 1 when the control at `index` of `para` (the outer text) is a one-cell
// equation box, a note or a hidden comment whose text is exactly `inner`,
// alone and empty: leaving such a text may drop the control.
int Ctrl_HasEmptyInnerText(std::int32_t index, const Paragraph* para, const Paragraph* inner);
