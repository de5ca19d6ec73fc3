// The calendar (template 721): the month's name and year between buttons
// that step a year or a month, a grid of seven columns with the weekdays'
// names above the days, Today, and the chosen day. In the grid the arrow
// keys step a day or a week, Page Up and Page Down a month (with Ctrl a
// year), Home and End go to the month's first and last day; a click
// chooses a day, a double click chooses it and closes, the wheel steps a
// month.
#include "dialogs/calendar_dialog.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "layout/edit/edit_window.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/objects/date_controls.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"

namespace {

constexpr int kTemplate = RES_DIALOG(721);
constexpr int kPrevYear = 1001;
constexpr int kPrevMonth = 1002;
constexpr int kHeading = 1003;
constexpr int kNextMonth = 1004;
constexpr int kNextYear = 1005;
constexpr int kGridFrame = 1006;
constexpr int kToday = 1007;
constexpr int kGridId = 1010;
constexpr int kHeadingForm = RES_TEXT(7200);  // "{month} {year}"
constexpr int kFirstMonthName = RES_TEXT(7201);
constexpr int kWeekdayNames = RES_TEXT(7213);  // seven names, blank-separated
constexpr int kActInsertCalendarDate = 510;
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
constexpr int kColumns = 7;
// A month of 31 days that starts on Saturday fills cells 6 to 36, six weeks, so with the row of
// names seven rows are enough.
constexpr int kRows = 7;  // the weekdays' names, then up to six weeks
constexpr const char* kGridClass = "CalendarGrid";
// The longest date typed, as for a date typed as text.
constexpr std::size_t kLongestText = 260;

constexpr COLORREF kPaper = 0xFFFFFF;
constexpr COLORREF kInk = 0x000000;
constexpr COLORREF kSundayInk = 0x0000C0;
constexpr COLORREF kSaturdayInk = 0xC00000;
constexpr COLORREF kChosenFill = 0xFFE0C0;
constexpr COLORREF kNamesFill = 0xE8E8E8;

// State of the open calendar. The chosen day also fixes the month shown, so there is no separate
// page to keep in step; show() changes it and keeps it a valid date.
struct CalendarState {
    CalendarDate date;
    CalendarDate today;
    HWND dialog = nullptr;
    HWND grid = nullptr;
};
CalendarState g_cal;

std::chrono::year_month_day ymd(const CalendarDate& d) {
    return std::chrono::year{d.year} / std::chrono::month{static_cast<unsigned>(d.month)} /
           std::chrono::day{static_cast<unsigned>(d.day)};
}

// Brings any date into the range shown. A year out of range gives the first or last day of all, so
// year 10000 becomes 31 December 9999. The month is limited before the day because the day's limit
// depends on it: 31 February 2023 becomes the 28th.
CalendarDate clamped(CalendarDate d) {
    if (d.year < kFirstYear) return CalendarDate{kFirstYear, 1, 1};
    if (d.year > kLastYear) return CalendarDate{kLastYear, 12, 31};
    d.month = std::clamp(d.month, 1, 12);
    d.day = std::clamp(d.day, 1, Calendar_DaysInMonth(d.year, d.month));
    return d;
}

CalendarDate todayDate() {
    const DateParts now = Num_LocalTime();
    return clamped(CalendarDate{now.year, now.month, now.day});
}

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

std::string heading(const CalendarDate& d) {
    std::string text = resText(kHeadingForm);
    // Replaces a mark by name wherever it stands, so a translated text can put the year before the
    // month. A mark that is missing is passed over.
    const auto put = [&text](const std::string& token, const std::string& value) {
        if (const auto at = text.find(token); at != std::string::npos)
            text.replace(at, token.size(), value);
    };
    // The twelve month names must have consecutive ids: March is the first id plus 2.
    put("{month}", resText(kFirstMonthName + d.month - 1));
    put("{year}", std::to_string(d.year));
    return text;
}

// The column of the shown month's first day (0 Sunday).
int firstColumn() {
    return Calendar_Weekday(CalendarDate{g_cal.date.year, g_cal.date.month, 1});
}

// The way to change the chosen day once the dialog is open: it limits the date, rewrites the
// heading and repaints the grid. The dialog handle must already be set, while the grid may be
// missing.
void show(const CalendarDate& d) {
    g_cal.date = clamped(d);
    SetDlgItemText(g_cal.dialog, kHeading, heading(g_cal.date).c_str());
    if (g_cal.grid) InvalidateRect(g_cal.grid, nullptr, FALSE);
}

void drawText(HDC dc, const HString& text, std::int32_t left, std::int32_t top, std::int32_t w,
              std::int32_t h) {
    DcFontSet fonts;
    // For a cell 30 high the font size is 15 and a digit advances 15 * 66 / 100 = 9, so "12" is 18
    // wide and starts 11 from the left of a cell 40 wide.
    fonts.size = h / 2;
    L20_DcSetFonts(dc, fonts);
    // Near enough to centre a short text: Latin letters and digits take
    // about two thirds of an em, Korean a whole one.
    std::vector<std::int32_t> advances(text.size());
    std::int32_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        advances[i] = fonts.size * (text[i] < 0x80 ? 66 : 100) / 100;
        width += advances[i];
    }
    std::vector<std::int32_t> xs(text.size());
    std::int32_t x = left + (w - width) / 2;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = x;
        x += advances[i];
    }
    // Each character gets its own position, so the text takes up the estimated width whatever the
    // font's real advances are. The vertical position lies two thirds down the cell.
    L20_DcTextOut(dc, top + h * 2 / 3, text, xs);
}

COLORREF inkOf(int column) {
    return column == 0 ? kSundayInk : column == 6 ? kSaturdayInk : kInk;
}

// Paints the names' row and then the days of the month shown. In each cell the order is fill,
// frame, number, so that the chosen day's colour covers neither today's frame nor the digits.
void paintGrid(HWND hwnd) {
    dlg::paintCellGrid(hwnd, kColumns, kRows, kPaper, [](const dlg::GridPaint& g) {
        const HDC dc = g.dc;
        const int px = g.px;
        const std::int32_t cellW = g.cellW, cellH = g.cellH;
        L20_DcFillRect(dc, DcRect{0, 0, g.width, cellH}, kNamesFill);
        std::string names = resText(kWeekdayNames);
        for (int col = 0; col < kColumns; ++col) {
            const auto blank = names.find(' ');
            L20_DcSetTextColor(dc, inkOf(col));
            drawText(dc, Code_Utf8ToHStr(names.substr(0, blank)), col * cellW, 0, cellW, cellH);
            // Each pass cuts one name off the front. If the text has fewer than seven names, the
            // remaining columns stay empty.
            names = blank == std::string::npos ? std::string() : names.substr(blank + 1);
        }
        const int first = firstColumn();
        const int days = Calendar_DaysInMonth(g_cal.date.year, g_cal.date.month);
        for (int day = 1; day <= days; ++day) {
            // Cells count from the first week's Sunday. In a month that starts on Wednesday, first
            // is 3 and day 12 is cell 14, which is column 0 of row 1 + 2 = 3.
            const int cell = first + day - 1;
            const int col = cell % kColumns;
            const DcRect box{col * cellW, (1 + cell / kColumns) * cellH, cellW, cellH};
            if (day == g_cal.date.day) L20_DcFillRect(dc, box, kChosenFill);
            const bool today = g_cal.today.year == g_cal.date.year &&
                               g_cal.today.month == g_cal.date.month && g_cal.today.day == day;
            if (today) {
                // Today is framed.
                L20_DcSetPen(dc, DcPenStyle::Solid, 0, kInk);
                // The frame lies one pixel inside the cell, so neighbouring cells do not paint
                // over it.
                const std::int32_t l = box.x + px, t = box.y + px;
                const std::int32_t r = box.x + box.w - 2 * px, b = box.y + box.h - 2 * px;
                L20_DcLine(dc, l, t, r, t);
                L20_DcLine(dc, r, t, r, b);
                L20_DcLine(dc, r, b, l, b);
                L20_DcLine(dc, l, b, l, t);
            }
            L20_DcSetTextColor(dc, inkOf(col));
            drawText(dc, Code_Utf8ToHStr(std::to_string(day)), box.x, box.y, box.w, box.h);
        }
    });
}

// The day of the shown month under a point of the grid, or 0.
int dayAt(HWND hwnd, int x, int y) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // At least 1, so that a window narrower than its columns does not cause a division by zero.
    const int col = x / std::max(1, static_cast<int>(client.right / kColumns));
    const int row = y / std::max(1, static_cast<int>(client.bottom / kRows));
    // Row 0 holds the weekdays' names and is no day. The strip left over by the rounded cell size
    // counts as column or row 7 and is refused too.
    if (col < 0 || col >= kColumns || row < 1 || row >= kRows) return 0;
    // The reverse of the painting: row 3, column 0 with the month starting in column 3 gives 2 * 7
    // + 0 - 3 + 1 = 12. Blank cells before the first day come out as 0 or less.
    const int day = (row - 1) * kColumns + col - firstColumn() + 1;
    return day >= 1 && day <= Calendar_DaysInMonth(g_cal.date.year, g_cal.date.month) ? day : 0;
}

// Returns whether the key was one of the grid's, so that gridProc can leave the others to the
// default procedure. Steps may cross into another month, which show() then displays.
bool keyStep(WPARAM key) {
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const CalendarDate d = g_cal.date;
    switch (key) {
        case VK_LEFT: show(Calendar_AddDays(d, -1)); return true;
        case VK_RIGHT: show(Calendar_AddDays(d, 1)); return true;
        case VK_UP: show(Calendar_AddDays(d, -7)); return true;
        case VK_DOWN: show(Calendar_AddDays(d, 7)); return true;
        case VK_PRIOR: show(Calendar_AddMonths(d, ctrl ? -12 : -1)); return true;
        case VK_NEXT: show(Calendar_AddMonths(d, ctrl ? 12 : 1)); return true;
        case VK_HOME: show(CalendarDate{d.year, d.month, 1}); return true;
        case VK_END: show(CalendarDate{d.year, d.month, Calendar_DaysInMonth(d.year, d.month)}); return true;
        default: return false;
    }
}

LRESULT gridProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_PAINT:
            paintGrid(hwnd);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(hwnd);
            // The coordinates are signed 16-bit halves; without the cast a negative one would read
            // as a large positive number.
            const int day = dayAt(hwnd, static_cast<std::int16_t>(LOWORD(l)),
                                  static_cast<std::int16_t>(HIWORD(l)));
            if (day == 0) return 0;
            show(CalendarDate{g_cal.date.year, g_cal.date.month, day});
            // The day is chosen before OK is sent, because OK returns g_cal.date. A double click
            // outside the days has already returned and closes nothing.
            if (m == WM_LBUTTONDBLCLK) SendMessage(g_cal.dialog, WM_COMMAND, IDOK, 0);
            return 0;
        }
        case WM_MOUSEWHEEL:
            // Turning the wheel forward goes back a month. Only the sign counts, so each message
            // is one month however large its turn.
            show(Calendar_AddMonths(g_cal.date, static_cast<std::int16_t>(HIWORD(w)) > 0 ? -1 : 1));
            return 0;
        case WM_KEYDOWN:
            if (keyStep(w)) return 0;
            break;
        case WM_GETDLGCODE:
            // Without this the dialog manager would use the arrow keys to move between controls
            // and keyStep would not see them.
            return DLGC_WANTARROWS;
        default:
            break;
    }
    return DefWindowProc(hwnd, m, w, l);
}

HWND makeGrid(HWND d) {
    WNDCLASS wc;
    // Windows sends WM_LBUTTONDBLCLK only to classes with this style.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = gridProc;
    wc.lpszClassName = kGridClass;
    RegisterClass(&wc);
    // The tab stop lets the keyboard come back to the grid after the buttons.
    return dlg::windowOverFrame(d, kGridFrame, kGridClass, kGridId, WS_TABSTOP);
}

LRESULT calendarProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        g_cal = CalendarState{};
        // The handle and the grid come before show(), which writes the heading into the dialog and
        // repaints the grid.
        g_cal.dialog = d;
        g_cal.today = todayDate();
        g_cal.grid = makeGrid(d);
        show(*reinterpret_cast<const CalendarDate*>(l));
        if (g_cal.grid) SetFocus(g_cal.grid);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    switch (id) {
        // A year is stepped as 12 months, so 29 February 2024 becomes 28 February 2023.
        case kPrevYear: show(Calendar_AddMonths(g_cal.date, -12)); return 1;
        case kPrevMonth: show(Calendar_AddMonths(g_cal.date, -1)); return 1;
        case kNextMonth: show(Calendar_AddMonths(g_cal.date, 1)); return 1;
        case kNextYear: show(Calendar_AddMonths(g_cal.date, 12)); return 1;
        case kToday: show(g_cal.today); return 1;
        case IDOK:
            *reinterpret_cast<CalendarDate*>(GetWindowLongPtr(d, GWLP_USERDATA)) = g_cal.date;
            L20_EndDialog(d, 1);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "calendar_help", 0);
    }
}

// The chosen date in the form of the date format before the caret (the
// default form without one). A form that shows the date of each day it is
// read ("~~") still shows the chosen date here.
HString chosenDateText(const CalendarDate& date) {
    DateCodeRecord record;
    Ctrl_PrevDateFormat(record);
    HString form;
    // The form ends at the first zero or after kDateFormatUnits - 1 units, so a field filled
    // without a terminator does not run on into what follows.
    for (int i = kDateFormat; i < kDateFormat + kDateFormatUnits - 1 && record[i] != 0; ++i)
        form.push_back(record[i]);
    if (form.empty()) form = Num_DefaultDateFormat();
    if (form.size() >= 2 && form[0] == '~' && form[1] == '~') form.erase(0, 2);
    // The time of day comes from the clock and the date from the choice. The weekday has to be
    // worked out again, or the text would name today's.
    DateParts parts = Num_LocalTime();
    parts.year = date.year;
    parts.month = date.month;
    parts.day = date.day;
    parts.weekday = Calendar_Weekday(date);
    HString text = Num_FormatDate(form, parts);
    if (text.size() > kLongestText) text.resize(kLongestText);
    return text;
}

// Action 510: the date typed at the caret as the input library's result.
void actInsertCalendarDate() {
    // Set first, so that each early return, Cancel included, leaves 0 as the result.
    Cmd_SetResult(0);
    if (!g_curDoc || !g_screen->window) return;
    CalendarDate date = todayDate();
    if (Dlg20_ChooseDate(&date) != 1) return;
    const HString text = chosenDateText(date);
    if (text.empty()) return;
    // SendMessage returns only after the window has handled the message, so the pointer into the
    // local text stays good for as long as it is needed.
    Cmd_SetResult(static_cast<int>(SendMessage(static_cast<HWND>(g_screen->window), kMsgEditImeLib,
                                               kImeLibInsertResult,
                                               reinterpret_cast<LPARAM>(text.c_str()))));
}

}  // namespace

// Takes the month's last day from the calendar library, leap years included: February has 29 days
// in 2024 and 28 in 1900. The month must be 1 to 12.
int Calendar_DaysInMonth(int year, int month) {
    const auto last = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                      std::chrono::last;
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

int Calendar_Weekday(const CalendarDate& date) {
    // The encoding runs from 0 for Sunday to 6 for Saturday, which is also the grid's column
    // order.
    return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{ymd(date)}}.c_encoding());
}

// Goes through a plain count of days, so months and leap years need no care here. The date is
// limited before, to be a real one, and after, so that a day past 31 December 9999 stays there.
CalendarDate Calendar_AddDays(CalendarDate date, int days) {
    const std::chrono::year_month_day moved{std::chrono::sys_days{ymd(clamped(date))} +
                                            std::chrono::days{days}};
    return clamped(CalendarDate{static_cast<int>(moved.year()),
                                static_cast<int>(static_cast<unsigned>(moved.month())),
                                static_cast<int>(static_cast<unsigned>(moved.day()))});
}

CalendarDate Calendar_AddMonths(CalendarDate date, int months) {
    // Counts months from year 0, which makes the carry plain division: January 2023 less 1 is
    // 24275, or year 2022 and month 11 + 1 = 12. One month after 31 January 2023 the day is cut to
    // the 28th.
    const int index = date.year * 12 + (date.month - 1) + months;
    date.year = index / 12;
    date.month = index % 12 + 1;
    return clamped(date);
}

int Dlg20_ChooseDate(CalendarDate* date) {
    if (!date) return 0;
    // The dialog works on a limited copy, so the caller's date is untouched unless OK is chosen.
    CalendarDate chosen = clamped(*date);
    if (Dlg_RunModal(kTemplate, nullptr, &calendarProc, &chosen) != 1) return 0;
    *date = chosen;
    return 1;
}

void Dlg_InstallCalendar() {
    Cmd_InstallHandler(kActInsertCalendarDate, &actInsertCalendarDate);
}
