// What the caret-movement, editing and input-mode handlers share: the
// caret steps over whole controls, outside text of records, and the
// installers of each group.
#pragma once

#include <cstdint>

#include "commands/dispatcher.h"
#include "model/action_phase.h"
#include "model/paragraph.h"
#include "platform/hstring.h"

inline bool Cmd_Performs() {
    return (Cmd_GetFlags() & kPhasePerform) != 0;
}

TextPos Cmd_CaretPos();
HChar Cmd_UnitAt(const TextPos& p);
bool Cmd_AtParaEnd(const TextPos& p);
// One character or control left or right, crossing paragraphs but never
// leaving the current text; false when there was nowhere to go.
bool Cmd_StepLeft(TextPos* p);
bool Cmd_StepRight(TextPos* p);
// One unit right inside the paragraph, never past its end.
void Cmd_StepRightInPara(TextPos* p);
// The caret primitives of the design.
void Cmd_CaretLeftStep();
void Cmd_CaretRightStep();
void Cmd_CaretLineUp();
void Cmd_CaretLineDown();
// Outside text of a record (RecordEncoding, length -1 up to a 0) as
// internal text; 0 with a pending error for a length out of range.
int Cmd_TextOfRecord(const void* data, std::int32_t encoding, std::int32_t length, HString* out);

void Cmd_InstallCaretHandlers();
void Cmd_InstallEditingHandlers();
void Cmd_InstallScrapHandlers();
void Cmd_InstallFormatStepHandlers();
void Cmd_InstallPositionHandlers();
void Cmd_InstallInputModeHandlers();
void Cmd_InstallMarkHandlers();
// Bookmarks (387, 439-446).
void Cmd_InstallBookmarkHandlers();
// Cross references (394, 396-398).
void Cmd_InstallXrefHandlers();
// Hyperlinks (390-392, 574, 575).
void Cmd_InstallLinkHandlers();
// Find, replace and go to (101-108, 191, 596).
void Cmd_InstallFindHandlers();
// Click-here fields for the editing code, and the field actions.
void Cmd_InstallFieldHandlers();
// Edit Control on a field unit: a ruby text in the ruby dialog (replaced by
// the new ruby text when confirmed), a formula in its formula dialog (431),
// a paired value or click-here field in the field dialog (433); other
// kinds have nothing to edit (0).
int Field_EditAtCaret(HChar* unit);
// After an action that tracked the caret: a field the caret left gets its
// guide back, the marks follow the caret and the status line shows the
// help of the field it is in (`cleanup` only hides the marks).
void Cmd_ClickHereCaretMoved(int cleanup);
// Whether a field command may run at the caret.
bool Cmd_CanEditClickHere();
// The small controls and the texts controls own (115, 146, 153-156, 166,
// 177-179, 181, 183, 253, 254, 287-292, 301, 303).
void Cmd_InstallControlHandlers();
// The page border and background (122, 523).
void Cmd_InstallPageBackgroundHandlers();
// Character, paragraph, border and style dialogs, format copy and the
// small formatting actions (117, 118, 121, 141, 157-160, 197, 285, 480,
// 481, 527, 561).
void Cmd_InstallFormatHandlers();
