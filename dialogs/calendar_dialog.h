// The calendar: a month at a time, a day chosen by the keys or the mouse.
// Action 510 (Input > Calendar) types the chosen date at the caret in the
// date form in force there.
#pragma once

#include "model/marks/date_texts.h"

// A day of the calendar (years 1 to 9999).
struct CalendarDate {
    int year = 2000;
    int month = 1;  // 1-12
    int day = 1;    // 1 to the month's length
};

// The days of `month` of `year` (Gregorian), and the weekday of a date.
int Calendar_DaysInMonth(int year, int month);
int Calendar_Weekday(const CalendarDate& date);
// `date` moved by `days` days or `months` months (the day kept, or the
// month's last when it has fewer), within the years the calendar shows.
CalendarDate Calendar_AddDays(CalendarDate date, int days);
CalendarDate Calendar_AddMonths(CalendarDate date, int months);

// The date picker on `*date` (a date out of range opens on its nearest
// day): 1 with the chosen date, 0 when cancelled.
int Dlg20_ChooseDate(CalendarDate* date);

void Dlg_InstallCalendar();
