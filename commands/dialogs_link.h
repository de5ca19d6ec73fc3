// The questions the command system asks through the dialogs above it:
// those of copying and pasting, and those of dates. Each answers 1 when
// confirmed and 0 when cancelled. The dialogs install their objects at
// start-up.
#pragma once

#include <cstdint>

#include "platform/hstring.h"
#include "platform/wiring.h"

struct DateFormatRecord;
struct PasteParams;

class ScrapDialogs {
  public:
    virtual ~ScrapDialogs() = default;
    // The character code of a copy and of a paste: the code chosen is the
    // clipboard's from then on.
    virtual int askCopyCode(std::int32_t* /*code*/) { return 0; }
    virtual int askPasteCode(std::int32_t* /*code*/) { return 0; }
    // Paste as a linear (0) or a column (1) block.
    virtual int askBlockKind(std::int32_t* /*column*/) { return 0; }
    // How pasted cells are laid into a table.
    virtual int askCellPaste(PasteParams* /*rec*/) { return 0; }
};
extern Wire<ScrapDialogs> g_scrapDialogs;

// The date dialogs: the form a date-format control holds and what is
// inserted with it; whether the document's file name (0) or its full path
// (1) is inserted. Each answers 1 when confirmed and 0 when cancelled.
class DateDialogs {
  public:
    virtual ~DateDialogs() = default;
    virtual int askDateForm(DateFormatRecord* /*record*/) { return 0; }
    virtual int askFileNameChoice(std::int32_t* /*choice*/) { return 0; }
};
extern Wire<DateDialogs> g_dateDialogs;

// The outline numbering style dialog, on the 32 units of an outline
// record: 1 confirmed (the record edited), 0 cancelled.
class OutlineDialogs {
  public:
    virtual ~OutlineDialogs() = default;
    virtual int askOutlineStyle(HChar* /*record*/) { return 0; }
};
extern Wire<OutlineDialogs> g_outlineDialogs;

// The insert-number dialog: which running number goes in (0 the page's,
// 1-5 a note's, figure's, table's or equation's): 1 confirmed, 0 cancelled.
class NumberDialogs {
  public:
    virtual ~NumberDialogs() = default;
    virtual int askNumberKind(std::int32_t* /*kind*/) { return 0; }
};
extern Wire<NumberDialogs> g_numberDialogs;

// The record of the field actions: the kind, its sub-kind, the name, the
// sub text (a click-here field's help) and the main text (its guide).
inline constexpr std::size_t kFieldRecordUnits = 256;
struct FieldRecord {
    std::int32_t kind = 0;
    std::int32_t subKind = 0;
    HChar name[kFieldRecordUnits] = {};
    HChar subText[kFieldRecordUnits] = {};
    HChar text[kFieldRecordUnits] = {};
};

// The record of a ruby text: its main text, its annotation, where the
// annotation stands (0 above, 1 below) and the style it takes (-1 none).
inline constexpr std::size_t kRubyRecordUnits = 260;
struct RubyRecord {
    HChar main[kRubyRecordUnits] = {};
    HChar annotation[kRubyRecordUnits] = {};
    std::int32_t position = 0;
    std::int32_t style = -1;
};

// The dialogs of new fields: 1 confirmed, 0 cancelled, -1 no dialog (the
// record's defaults are used).
class FieldDialogs {
  public:
    virtual ~FieldDialogs() = default;
    virtual int askClickHere(FieldRecord* /*record*/) { return -1; }
    // A new field of any kind the field information sheet offers: the
    // record's kind 4 a click-here field, 3 a value field (sub-kind the
    // source, subText its key or date form). -2 when there is no sheet.
    virtual int askFieldInfo(FieldRecord* /*record*/) { return -2; }
    virtual int askRuby(RubyRecord* /*record*/) { return -1; }
    // The properties of an existing field: action 431 the click-here
    // properties, 433 the field dialog.
    virtual int askFieldProps(FieldRecord* /*record*/, int /*action*/) { return -1; }
    // The name of the field or cell at the caret, in `units` units.
    virtual int askFieldName(HChar* /*name*/, std::size_t /*units*/) { return -1; }
};

// The record of action 592: the name of the field or table cell at the
// caret.
inline constexpr std::size_t kFieldNameRecordUnits = 1024;
extern Wire<FieldDialogs> g_fieldDialogs;
