// Fields as commands and other programs meet them: the properties of the
// field at the caret (its name, source or help, and text) read and written
// back; the names of the click-here field or table cell the caret is in;
// and the named fields and cells other programs list, read, fill and
// rename by name.
#pragma once

#include <cstdint>
#include <vector>

#include "model/paragraph.h"
#include "platform/hstring.h"

// The properties a field dialog edits: for a click-here field the sub
// text is its help and the text its guide; for a value field the sub text
// is its source and the text the value it shows.
struct FieldProps {
    int kind = 0;
    int subKind = 0;
    HString name;
    HString subText;
    HString text;
};

// The properties of the paired field at or around the caret. 1/0.
// Whether two field or cell names are the same, ASCII letters in either case.
bool Field_SameName(HStringView a, HStringView b);

int Field_GetProps(FieldProps* props);
// Gives the field at the caret the name, sub text and text, when its kind
// and sub-kind are still those of `props`; with `refresh` it shows its new
// text (a click-here field not showing its guide only when it is empty).
// 0 when there is no such field or its new name finds no room.
int Field_SetProps(const FieldProps& props, int refresh);

// The name of the click-here field the caret is in, else of the table cell
// it edits; 1 when there is one of them to name.
int Field_NameHere(HString* name);
// Where the caret stands for naming, with the name there (empty: none).
enum class NamePlace : int { kNone = 0, kField = 1, kCell = 2 };
NamePlace Field_NamePlaceHere(HString* name);
// Names that field or cell (an empty name takes its name away). 0 when
// there is none or the dictionary cannot take the name (the old one kept).
int Field_RenameHere(HStringView name);

// --- Named fields for other programs -------------------------------------------------------

enum class NamedOp : int {
    kCollect = 0,   // list every name
    kRead = 1,      // copy the texts of the fields asked for
    kWrite = 2,     // fill them
    kRename = 3,    // give them new names (and guides and helps)
    kNameCell = 4,  // name the cell being edited
    kLocate = 5,    // find where the first request's field or cell stands
};

// Where a located field or cell stands: a field from its begin code to its
// end code, in the body or in a cell of the table at (boxPara, boxIndex)
// of the body; a cell by its index in that table.
struct NamedPlace {
    bool found = false;
    bool isCell = false;
    Paragraph* boxPara = nullptr;  // null: the field is in the body itself
    std::int32_t boxIndex = 0;
    std::int32_t cellIndex = -1;
    TextPos begin, end;
};

// One name asked for: which of its fields (0 the first, -1 every one),
// the text read or written, the new name, guide and help of a rename.
struct NamedRequest {
    HString name;
    std::int32_t occurrence = -1;
    bool found = false;
    HString text;
    HString newName;
    bool withGuide = false, withHelp = false;
    HString guide, help;
    std::int32_t seen = 0;  // matches met so far in this call
};

// Option bits of a collection: each name is followed by a type byte (a
// click-here field 0, a cell 4; with kNamedMarkCurrent the one the caret
// is in 2 or 6).
inline constexpr std::uint32_t kNamedMarkCurrent = 0x100;
inline constexpr std::uint32_t kNamedWithTypes = 0x200;

struct NamedCall {
    NamedOp op = NamedOp::kCollect;
    std::uint32_t options = 0;
    std::vector<NamedRequest> requests;
    // A collection's answer.
    std::vector<HString> names;
    std::vector<std::uint8_t> types;
    // With kNamedWithTypes, where each name stands in the walked text: the
    // field's start, or for a name inside a box (a cell's, or a field in
    // a cell) the box's control.
    std::vector<TextPos> places;
    // A location's answer.
    NamedPlace place;
};

// Runs the call over every named click-here field and table cell of the
// text from `head` (the fields inside the cells too). Answers the number of
// fields and cells it read, wrote or renamed (collected, for kCollect).
int Field_NamedOp(Paragraph* head, NamedCall& call);
// The next request from `from` on whose name (case aside) and occurrence
// this match answers; each match of a name is counted once. -1 none.
int Field_FindNameFrom(NamedCall& call, std::size_t from, HStringView name);
