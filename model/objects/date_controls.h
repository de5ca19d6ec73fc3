// Date controls at the caret: a date-format control (code 7) sets the form
// the date codes (code 8) and typed dates after it take.
#pragma once

#include <array>
#include <cstdint>

#include "model/controls.h"
#include "platform/hstring.h"

using DateCodeRecord = std::array<HChar, kDateCodeUnits>;

// The form of the nearest date-format control before the caret (empty
// when there is none) with the date now. 1 when a control was found.
int Ctrl_PrevDateFormat(DateCodeRecord& record);
// Types today's date at the caret in that form.
int Ctrl_InsertDateText();
// Inserts a date code holding the record's form and date (insert 1), or
// writes them into the one at the caret (insert 0).
int Ctrl_SetDateCode(int insert, const DateCodeRecord& record);
// Inserts a date-format control holding the record's form.
int Ctrl_InsertDateFormat(const DateCodeRecord& record);
// Every date code of the current text takes the date now; the text is laid
// out and drawn again.
void Ctrl_UpdateDateCodes();

// The record of the date dialog: a date-format control's units, what is
// inserted with it and whether the user may choose that.
enum DateInsertKind : std::int32_t { kDateInsertNothing = 0, kDateInsertCode = 1, kDateInsertText = 2 };
struct DateFormatRecord {
    std::array<HChar, kDateFormUnits> form{};  // code 7, the form (40 units), code 7
    std::int32_t insertKind = kDateInsertCode;
    std::int32_t insertChoice = 1;
};
