// Date texts: the format of 16-bit tokens that date codes (code 8) and
// date formats (code 7) keep, expanded with a stored or the current date.
#pragma once

#include <functional>

#include "platform/hstring.h"

// The parts of a date the tokens use.
struct DateParts {
    int year = 0;
    int month = 1;    // 1-12
    int weekday = 0;  // 0 Sunday
    int day = 1;
    int hour = 0;  // 0-23
    int minute = 0;
};

// The local date and time now; tests install a clock of their own (an empty
// function brings the system's back).
DateParts Num_LocalTime();
void Num_SetClock(std::function<DateParts()> clock);

// Stores a date into units 41-46 of a date code.
void Num_StoreDate(HChar* record, const DateParts& date);

// Expands the format of a date code (48 units). An empty format is first
// replaced by the default one, written into the record; a format starting
// "~~" takes the current time into the record. At most max units with the
// zero go to out; answers the length.
int Num_FormatDateCode(HChar* record, HChar* out, int max);
HString Num_FormatDateCode(HChar* record);
// The text a date code shows, from a copy of its record (layout and the
// text writers measure and draw without changing the document).
HString Num_DateCodeText(const HChar* record);
// The format itself applied to a date, for the date dialogs' previews.
HString Num_FormatDate(HStringView format, const DateParts& date);

// The user's last date format, else the one of the system's country
// (at most 40 units).
HString Num_DefaultDateFormat();

// Token '8': the current document's folder (the working folder when it has
// no file); '9': its file name with extension.
HString Num_DocPathPart(HChar token);
