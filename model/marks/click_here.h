// Click-here fields: paired fields of kind 4 showing a guide text until the
// user types into them, with a help text for the status line and a name
// other programs find them by. The field's data holds the guide-showing
// bit and the name's identifier in the document's field-name dictionary.
#pragma once

#include <cstdint>

#include "model/ctrl_data.h"
#include "model/paragraph.h"
#include "platform/hstring.h"

inline constexpr std::size_t kClickHereDataBytes = 32;

bool ClickHere_ShowsGuide(const FieldObj& f);
void ClickHere_SetGuideBit(FieldObj& f, bool on);
std::uint16_t ClickHere_NameId(const FieldObj& f);
void ClickHere_SetNameId(FieldObj& f, std::uint16_t id);

// 1 when the unit at (para, index) is a click-here field unit.
int Field_IsClickHere(Paragraph* para, std::int32_t index);
// 1 when index lies just after a click-here begin followed at once by its end.
int Field_IsEmptyClickHereAt(Paragraph* para, std::int32_t index);
// The begin of the click-here field around (para, index), looked for at
// most paraLimit paragraphs each way (-1 no limit); 1 when found.
int Field_ClickHereAround(Paragraph* para, std::int32_t index, std::int32_t paraLimit,
                          TextPos* begin);
// The begin of the click-here field around the caret, or null.
HChar* Field_ClickHereAtCaret(TextPos* begin);

// Inserts a click-here field showing `guide` and leaves the caret inside.
int Field_CreateClickHere(HStringView guide, HStringView help);
// Removes the guide of the field around the caret when it shows one, the
// caret just inside the field; 1 when it did.
int Field_LeaveClickHere();
// A deletion of `count` units at the caret that cuts a field showing its
// guide deletes the guide instead, the caret inside the emptied field, and
// tells the automation clients; 1 when it did (0: delete as usual).
int Field_DeleteRange(std::int32_t count, int typing);
// 1 when the field around (para, index) shows its guide.
int Field_IsBeingEdited(Paragraph* para, std::int32_t index);
// Remembers the caret before an action; afterwards a field the caret left
// empty shows its guide again. 1 when a guide came back.
void Field_SaveCaret();
int Field_OnCaretMove(int cleanup);
// Guides are not printed: every field showing its guide shows nothing,
// then (after printing) its guide again.
void Field_ClearEditFlags();
void Field_RestoreGuides();
// The help text of the field around the caret, when it is to be shown.
HString Field_HelpAtCaret();
