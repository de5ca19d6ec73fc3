// The calendar: the month arithmetic it moves by, and the dialog driven by
// its keys, buttons and mouse, answering the chosen day or nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/calendar_dialog.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/keys.h"

namespace {

using namespace dlgtest;

constexpr int kPrevYear = 1001;
constexpr int kPrevMonth = 1002;
constexpr int kHeading = 1003;
constexpr int kNextMonth = 1004;
constexpr int kNextYear = 1005;
constexpr int kToday = 1007;
constexpr int kGrid = 1010;

std::string str(const CalendarDate& d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

TEST(CalendarDatesTest, MonthLengthsWeekdaysAndSteps) {
    EXPECT_EQ(Calendar_DaysInMonth(2024, 2), 29);
    EXPECT_EQ(Calendar_DaysInMonth(2100, 2), 28);  // a century is no leap year
    EXPECT_EQ(Calendar_DaysInMonth(2000, 2), 29);  // unless it divides by 400
    EXPECT_EQ(Calendar_DaysInMonth(2026, 4), 30);
    EXPECT_EQ(Calendar_Weekday({2026, 12, 17}), 4);  // a Thursday
    EXPECT_EQ(Calendar_Weekday({2000, 1, 1}), 6);    // a Saturday

    struct Step {
        CalendarDate from;
        int days, months;
        CalendarDate want;
    };
    const std::vector<Step> steps = {
        {{2026, 12, 31}, 1, 0, {2027, 1, 1}},
        {{2024, 3, 1}, -1, 0, {2024, 2, 29}},
        {{2024, 3, 31}, 0, -1, {2024, 2, 29}},  // the month's last day when shorter
        {{2023, 1, 31}, 0, 1, {2023, 2, 28}},
        {{2026, 11, 15}, 0, 14, {2028, 1, 15}},
        {{2026, 1, 15}, 0, -13, {2024, 12, 15}},
        {{9999, 12, 30}, 7, 0, {9999, 12, 31}},  // the calendar's ends hold
        {{1, 1, 2}, 0, -1, {1, 1, 1}},
    };
    for (const Step& s : steps) {
        const CalendarDate got = s.months != 0 ? Calendar_AddMonths(s.from, s.months)
                                               : Calendar_AddDays(s.from, s.days);
        EXPECT_EQ(str(got), str(s.want)) << str(s.from) << " " << s.days << " " << s.months;
    }
}

class CalendarDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        Num_SetClock([] { return DateParts{2026, 12, 4, 17, 9, 30}; });
    }
    void TearDown() override {
        Num_SetClock({});
        Res_SetLanguage(ResLanguage::Korean);
        DialogTest::TearDown();
    }
};

// Each row: keys pressed in the grid (or buttons clicked, as negative ids)
// from a start date, then OK.
TEST_F(CalendarDialogTest, KeysAndButtonsMoveTheChosenDay) {
    struct Case {
        const char* what;
        CalendarDate start;
        std::vector<int> inputs;
        CalendarDate want;
        const char* heading;
    };
    const std::vector<Case> cases = {
        {"a day and a week on", {2026, 12, 17}, {VK_RIGHT, VK_DOWN}, {2026, 12, 25}, "December 2026"},
        {"a week into the next year", {2026, 12, 28}, {VK_DOWN}, {2027, 1, 4}, "January 2027"},
        {"back over a month's start", {2026, 3, 1}, {VK_LEFT, VK_UP}, {2026, 2, 21}, "February 2026"},
        {"page up to a shorter month", {2024, 3, 31}, {VK_PRIOR}, {2024, 2, 29}, "February 2024"},
        {"page down, then the month's end", {2026, 1, 10}, {VK_NEXT, VK_END}, {2026, 2, 28}, "February 2026"},
        {"the month's first day", {2026, 7, 19}, {VK_HOME}, {2026, 7, 1}, "July 2026"},
        {"the year and month buttons", {2026, 5, 31},
         {-kNextYear, -kNextMonth, -kPrevMonth, -kPrevMonth}, {2027, 4, 30}, "April 2027"},
        {"a year back", {2024, 2, 29}, {-kPrevYear}, {2023, 2, 28}, "February 2023"},
        {"today", {1999, 1, 1}, {-kToday}, {2026, 12, 17}, "December 2026"},
    };
    for (const Case& c : cases) {
        CalendarDate date = c.start;
        L20_SetDialogHook([&c](DialogDriver& d) {
            for (int input : c.inputs)
                EXPECT_TRUE(input < 0 ? d.click(-input) : d.pressKey(kGrid, input)) << c.what;
            EXPECT_EQ(d.text(kHeading), c.heading) << c.what;
            EXPECT_TRUE(d.click(IDOK));
        });
        ASSERT_EQ(Dlg20_ChooseDate(&date), 1) << c.what;
        EXPECT_EQ(str(date), str(c.want)) << c.what;
    }
}

// The centre of the grid cell of `day` in December 2026, whose first day is
// a Tuesday: seven columns, the weekdays' names in the first of seven rows.
LPARAM cellOfDecember2026(HWND grid, int day) {
    RECT client{};
    GetClientRect(grid, &client);
    const int cell = 2 + day - 1;
    const int w = client.right / 7, h = client.bottom / 7;
    return MAKELPARAM((cell % 7) * w + w / 2, (1 + cell / 7) * h + h / 2);
}

TEST_F(CalendarDialogTest, AClickChoosesADayAndADoubleClickClosesWithIt) {
    CalendarDate date{2026, 12, 17};
    L20_SetDialogHook([](DialogDriver& d) {
        const HWND grid = d.item(kGrid);
        ASSERT_NE(grid, nullptr);
        // The weekdays' row and the cells before the 1st choose nothing.
        SendMessage(grid, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
        SendMessage(grid, WM_LBUTTONDOWN, 0, cellOfDecember2026(grid, -1));
        SendMessage(grid, WM_LBUTTONDOWN, 0, cellOfDecember2026(grid, 10));
        // The keys go on from the clicked day.
        EXPECT_TRUE(d.pressKey(kGrid, VK_RIGHT));
        // The double click closes the dialog by itself.
        SendMessage(grid, WM_LBUTTONDBLCLK, 0, cellOfDecember2026(grid, 30));
        EXPECT_FALSE(d.isOpen());
    });
    ASSERT_EQ(Dlg20_ChooseDate(&date), 1);
    EXPECT_EQ(str(date), "2026-12-30");

    L20_SetDialogHook([](DialogDriver& d) {
        const HWND grid = d.item(kGrid);
        SendMessage(grid, WM_LBUTTONDOWN, 0, cellOfDecember2026(grid, 10));
        EXPECT_TRUE(d.pressKey(kGrid, VK_RIGHT));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(Dlg20_ChooseDate(&date), 1);
    EXPECT_EQ(str(date), "2026-12-11");
}

TEST_F(CalendarDialogTest, CancelKeepsTheDateAndTheKoreanHeadingPutsTheYearFirst) {
    Res_SetLanguage(ResLanguage::Korean);
    CalendarDate date{2026, 3, 5};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(kHeading), "2026년 3월");
        EXPECT_TRUE(d.pressKey(kGrid, VK_NEXT));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(Dlg20_ChooseDate(&date), 0);
    EXPECT_EQ(str(date), "2026-3-5");
}

}  // namespace
