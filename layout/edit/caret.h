// The caret: the one insertion point of a document, its place on the page,
// scrolling it into view, moving it by lines and screens, and the saving
// and restoring of where editing happens (the body text or an inner text)
// around operations that switch between them.
//
// The model places the caret through its editing link (model/edit_link.h),
// Edit_InstallModelHooks routes to Caret_DoSetPos.
#pragma once

#include <cstdint>

#include "model/ctrl_handle.h"
#include "model/paragraph.h"

// While set, every caret move takes the character shape at its new place.
extern int g_caretShapeFollow;

// Moves the caret (the index clamped to the paragraph); records the
// previous place unless a scroll is pending, and asks the next scroll to
// follow. The caret is not scrolled into view here.
void Caret_DoSetPos(Paragraph* para, std::int32_t index);

// Computes the caret's place and, with `scroll`, moves the view's origin
// so that the caret line shows. Unless `force`, nothing happens while no
// scroll flag is pending. `clearFlags` clears the scroll flags afterwards.
enum class ScrollView : int { kNo = 0, kYes = 1 };
void Caret_ScrollCore(ScrollView scroll, int force, int clearFlags);
void Caret_DoScrollIntoView();
// Recomputes the caret geometry without scrolling.
void Caret_ScrollIntoViewEx(int force, int clearFlags);

// Sets g_caretShapeFollow; answers its previous value.
int Caret_SetShapeFollow(int on);
// The character shape the next typed character takes: that of the
// character before the caret (of the first one at index 0).
void Caret_ReadShapeAtPos();

// Vertical movement, directions as the design numbers them.
enum class LineDir : int { kUp = 1, kDown = 2 };
// The position `distance` units above or below the caret at the remembered
// x, never leaving the current text; with `oneLine` the next line. Answers
// the target's line index.
std::int32_t Caret_LineMovePos(std::int32_t distance, LineDir dir, TextPos* target, int oneLine);
// Moves the caret so; the key code tells a table cell which neighbour to
// go to when the caret cannot move inside it.
void Caret_MoveLines(std::int32_t distance, LineDir dir, int oneLine, int caretCmd);
// The target of the moves to the window's top or bottom line: the line
// nearest the window's top edge (kUp) or bottom edge (kDown) that shows
// whole, at the bottom starting no lower than `bottomGap` units above the
// edge; the index at the remembered x. Answers the target's line index.
std::int32_t Caret_WindowEdgeLine(LineDir edge, std::int32_t bottomGap, TextPos* target);
// Action 188: back to where the caret was before the latest moves.
void Caret_ActBackToPrev();

// The index at x in a line, a unit counting as hit over its whole width;
// x = -1 answers the line's width.
std::int32_t Layout_LineXOfOffset(Paragraph* para, std::int32_t line, std::int32_t x);

// Where editing happens: -1 the body text, 8 a table cell, 10 a drawing's
// text, otherwise the inner text's sub-edit type; with the owning control,
// the cell or shape, and the control's place in the body text.
struct EditLocation {
    std::int32_t kind = -1;
    CtrlHandle ctrl = 0;
    std::int32_t cell = -1;
    void* shape = nullptr;
    Paragraph* outerPara = nullptr;
    std::int32_t outerIndex = 0;
};
void Edit_CtxSave(EditLocation* loc);
void Edit_CtxRestore(EditLocation* loc);
int Edit_CtxIsCurrent(const EditLocation* loc);
// Orders two (location, paragraph, index): positive when A comes later.
std::int32_t Edit_CtxCompare(const EditLocation* locA, const Paragraph* paraA, std::int32_t indexA,
                             const EditLocation* locB, const Paragraph* paraB, std::int32_t indexB);

// The first and last paragraph of the current text.
Paragraph* Edit_TextFirst();
Paragraph* Edit_TextLast();

// Installs the editing code as the model's editing and surfaces
// (model/edit_link.h, model/surface_link.h). Start-up calls it once.
void Edit_InstallModelHooks();
