// Fields: inline controls of code 5 holding a field object. Most kinds come
// as a begin and an end unit enclosing the text the field shows, which is
// made again from the field's value source when the document is rescanned
// or the field refreshed. Ruby text (kind 1) is one unit drawing its main
// text with an annotation. Click-here fields (kind 4) show a guide text
// until the user types into them.
#pragma once

#include <cstdint>
#include <functional>

#include "model/ctrl_data.h"
#include "model/paragraph.h"
#include "platform/hstring.h"

enum FieldKind : int {
    kFieldValue = 0,
    kFieldRuby = 1,
    kFieldFormula = 2,
    kFieldPairedValue = 3,
    kFieldClickHere = 4,
    kFieldManuscript = 5,
};
inline constexpr int kFieldKinds = 6;

// What a kind is.
inline constexpr std::uint32_t kFieldKindRuby = 0x01;
inline constexpr std::uint32_t kFieldKindNotSearched = 0x08;  // its text is not a word
inline constexpr std::uint32_t kFieldKindPaired = 0x20;

// Field object flags.
inline constexpr std::uint16_t kFieldFixedWidth = 0x10;
inline constexpr std::uint16_t kFieldWidthPerChar = 0x40;

// The events a rescan or a refresh passes (in the rescan's flags).
inline constexpr std::uint32_t kFieldEventDocValues = 0x400;
inline constexpr std::uint32_t kFieldEventRecalc = 0x800;
inline constexpr std::uint32_t kFieldEventFormulas = 0x1000;
inline constexpr std::uint32_t kFieldEventReportSame = 0x2000;
inline constexpr std::uint32_t kFieldEventShowSource = 0x4000;
inline constexpr std::uint32_t kFieldEventOverwrite = 0x8000;
inline constexpr std::uint32_t kFieldEventNoCompute = 0x10000;
inline constexpr std::uint32_t kFieldEvents = 0x1FC00;

// The value sources of kinds 0 and 3 (the sub-kind).
enum FieldSource : int { kSourceSummary = 0, kSourceUserInfo = 1, kSourceDate = 2 };

struct FieldKindInfo {
    std::uint32_t flags;
    std::uint32_t events;  // the events it answers
};
// Null for a kind out of range.
const FieldKindInfo* Field_KindInfo(int kind);

// --- A code-5 unit ---------------------------------------------------------------------

FieldObj* Field_Object(const HChar* unit);
// The kind (0 also when the unit has no object) and its sub-kind.
int Field_Kind(const HChar* unit, int* subKind);
// The main text as word search and measuring see it: null for kinds whose
// text lies between their units.
const HString* Field_SearchText(const HChar* unit);
int Field_IsBegin(const HChar* unit);
int Field_IsEnd(const HChar* unit);

// A new field object; the texts are copied.
FieldObj Field_Make(int kind, int subKind, HStringView name, HStringView text, HStringView subText,
                    const std::vector<std::byte>& data, std::uint16_t flags);

// A field copied to the scrap (toScrap 1) or back keeps its kind, texts,
// data and flags; the run-time state of layout starts afresh, and a
// click-here field's name joins the dictionary of the copy's document (a
// name it cannot take is dropped).
void Field_Copied(FieldObj& f, int toScrap);

// --- Evaluating and refreshing -----------------------------------------------------------

// Evaluates the field whose begin stands at (para, index) for the events:
// 1 its main text changed, 2 changed and the shown text is to be emptied,
// 0 nothing to do.
int Field_Evaluate(Paragraph* para, std::int32_t index, std::uint32_t events);
// Replaces what the paired field beginning at (para, index) shows by its
// main text (nothing with `empty`), keeping tracked positions where they
// were. 1 when replaced.
int Field_ReplaceDisplay(std::uint32_t events, Paragraph* para, std::int32_t index, int empty);
// Puts `text` (lines become paragraphs) in the place of what the paired
// field beginning at (para, index) shows, as a user's own text: a
// click-here field no longer shows its guide. 1 when written.
int Field_WriteShown(Paragraph* para, std::int32_t index, HStringView text);
// What the paired field beginning at (para, index) shows, paragraphs
// joined by line breaks.
HString Field_ShownText(Paragraph* para, std::int32_t index);
// The begin of the paired field at or around the caret, or null.
HChar* Field_AtCaret(TextPos* begin);
// The rescan's call for a code-5 unit: 1 when the field changed.
int Field_RefreshCallback(std::uint32_t events, Paragraph* para, std::int32_t index);
// Refreshes the field beginning at (para, index) as the user asked for it.
int Field_RefreshAt(Paragraph* para, std::int32_t index);
// Runs `answer` for every paired field of `kind` (-1 every kind) in the
// text from head: 1 shows its main text again, 2 empties what it shows,
// 0 leaves it. Answers the number of fields changed.
using FieldVisitor = std::function<int(Paragraph*, std::int32_t, FieldObj&)>;
int Field_ForEach(Paragraph* head, int kind, const FieldVisitor& answer);
// The table-formula computation: the formula in, the value out (1) or 0.
using FieldFormula = std::function<int(HStringView formula, HString* out)>;
void Field_SetFormulaCallback(FieldFormula formula);

// --- Value sources ------------------------------------------------------------------------

// The value of a source reference, cut to `max` units. 1/0.
int Field_SourceValue(int type, HStringView reference, HString* out, std::size_t max);
// The name a source shows when source names are shown.
int Field_SourceLabel(int type, HStringView reference, HString* out, std::size_t max);
// The company, division, position and user name joined by blanks, as far
// as they fit `max` units.
HString Field_UserInfoLine(std::size_t max);

// --- Inserting ----------------------------------------------------------------------------

// Inserts a begin and an end of a paired kind at the caret. With an
// initial text it is typed between them; flag 1 shows the field's value at
// once; flag 2 leaves the caret inside. 1/0.
inline constexpr int kPairRefresh = 1;
inline constexpr int kPairCaretInside = 2;
int Field_InsertPair(const FieldObj& begin, HStringView initialText, int flags);

// --- Ruby text ------------------------------------------------------------------------------

// Where the annotation stands against its main text.
enum RubyPosition : int { kRubyAbove = 0, kRubyBelow = 1, kRubyInGap = 4 };
// A ruby text: its main text and annotation, its position, and the style
// whose shapes the annotation takes. A style out of range takes the
// configured one, none when that is out of range too.
FieldObj Field_RubyNew(HStringView main, HStringView annotation, int position, int style);
// Inserts a ruby text at the caret and steps over it. 1/0.
int Field_RubyInsert(const FieldObj& ruby);
// The ruby text at the caret or just before it; null when there is none.
FieldObj* Field_RubyAtCaret();
