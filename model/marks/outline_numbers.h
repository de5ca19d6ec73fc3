// Outline numbers: the 32 units of a code-28 control, either a numbering
// style definition or a number whose counters the rescan carries through
// the text in document order, and the texts they show.
#pragma once

#include <array>
#include <cstdint>

#include "platform/hstring.h"

struct Paragraph;

// Units of the record.
inline constexpr int kOutlineUnits = 32;
inline constexpr int kOutlineRole = 1;      // 0 a style definition, 1 a number
inline constexpr int kOutlineFormat = 2;    // low byte format, high byte level
inline constexpr int kOutlineCounters = 3;  // 7 counters, levels 0-6
inline constexpr int kOutlineStyles = 10;   // 7 number styles of the user format
inline constexpr int kOutlineDecos = 17;    // 7 pairs of prefix and suffix
inline constexpr int kOutlineLevels = 7;

inline constexpr int kOutlineRoleStyle = 0;
inline constexpr int kOutlineRoleNumber = 1;

// Formats (the low byte of unit 2).
inline constexpr int kOutlineFormatUser = 0;
inline constexpr int kOutlineFormatUser2 = 128;
inline constexpr int kOutlineFormatDotted = 1;  // 1.2.3.
inline constexpr int kOutlineFormatJoined = 2;  // 1.2.3
inline constexpr int kOutlineFormatBulletFirst = 129;
inline constexpr int kOutlineFormatUserBullets = 133;
inline constexpr int kOutlineFormatNone = 255;

// A number style that writes nothing.
inline constexpr HChar kOutlineStyleNone = 128;

// The longest number text, without its zero.
inline constexpr int kOutlineTextMax = 40;

using OutlineRecord = std::array<HChar, kOutlineUnits>;

// Reading and writing a record's fields.
OutlineRecord Num_Record(const HChar* unit);
int Num_Level(const HChar* record);
int Num_Format(const HChar* record);
void Num_SetLevel(HChar* record, int level);
void Num_SetFormat(HChar* record, int format);

// The text of a number (empty for a style definition).
HString Num_OutlineText(const HChar* record);
// The same into out (at most max units with the zero); answers the length.
int Num_OutlineText(const HChar* record, HChar* out, int max);

// The text of counter value `counter` (the first number is 1) of `level`
// in the record's format.
HString Num_FormatLevel(const HChar* record, int level, int counter);
// The sample row of formats 1-5 (shown in the numbering dialog) or the
// bullet row of formats 129-133; empty for the other formats.
HStringView Num_BulletSet(int format);

// The numbering state the rescan carries through a text, fresh at its head.
// Until a style definition is met, the first number defines the style.
struct NumState {
    OutlineRecord record{};
    bool defined = false;
};
NumState Num_FreshState();
// One code-28 control, met in text order: 1 when its record changed (its
// text must be measured again).
int Num_Advance(NumState& state, HChar* unit);

// --- Commands on the current text -------------------------------------------------

// The record a new number starts from: the nearest outline control before
// the caret, else the user's style from the configuration. 1 when a
// control was found.
int Num_OutlineAtCaret(OutlineRecord& out);
// Inserts a control holding the record at the caret; 1 on success.
int Num_InsertOutline(const OutlineRecord& record);
// With a record: inserts it as a style definition at the caret, the caret
// behind it. Without: the next number after the one before the caret (or
// the user's style), the caret behind it, the paragraph in the outline
// style of its level.
int Num_ApplyUserStyle(const OutlineRecord* record);
// The style definition at `index` of the paragraph takes the record (its
// role kept) and every number after it follows; 0 when the unit there is
// no longer a definition.
int Num_SetDefinitionAt(Paragraph* para, std::int32_t index, const OutlineRecord& record);
// Moves the numbers of the caret's paragraph (or of every paragraph of the
// block) one level deeper (+1) or shallower (-1).
int Num_ChangeLevel(int delta);
