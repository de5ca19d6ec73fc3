/*
 * Checks how spin boxes turn whole-number values into shown text, read typed text back and step,
 * mostly by running tables of rows through the functions of spin_units.h. Lengths are stored as
 * 1800ths of an inch whatever unit shows them, while percentages and plain numbers are stored as
 * they are. The unit therefore matters in both directions: it scales the value and decides which
 * typed suffixes are taken. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/spin_units.h"

namespace {

struct FormatCase {
    int value;
    int unit;
    const char* shown;
};

// 1800 units are an inch, 25.4 mm or 72 points; a character is 10 points.
TEST(SpinUnits, ShowsValuesInEachUnit) {
    // Text is rounded to the nearest shown digit and drops trailing zeros: 100 units are 100 *
    // 25.4 / 1800 = 1.41 mm, shown "1.4", and -360 are -5.08 mm, shown "-5.1". Centimetres keep a
    // second decimal, as 2.54 shows.
    const FormatCase cases[] = {
        {1800, kUnitInch, "1"},    {1800, kUnitMm, "25.4"},  {1800, kUnitPoint, "72"},
        {1800, kUnitCm, "2.54"},   {1800, kUnitChar, "7.2"}, {900, kUnitInch, "0.5"},
        {100, kUnitMm, "1.4"},     {-360, kUnitMm, "-5.1"},  {80, kUnitPercent, "80"},
        {-100, kUnitNone, "-100"}, {0, kUnitMm, "0"},        {1, kUnitInch, "0"},
        {31905, kUnitMm, "450.2"}, {25, kUnitPoint, "1"},    {12, kUnitPoint, "0.5"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(Spin_FormatNumber(c.value, c.unit), c.shown) << c.value << " in unit " << c.unit;
}

// `unit` is what the spin shows before the typing. An empty `value` means the text must be
// refused, and `unitAfter` is then not compared.
struct ParseCase {
    const char* typed;
    int unit;
    std::optional<int> value;
    int unitAfter;
};

TEST(SpinUnits, ReadsTypedValuesAndUnitSwitches) {
    // Results are rounded to whole units: -5 mm is -5 * 1800 / 25.4 = -354.3, stored as -354. The
    // low end is -32767, not -32768, so the limits are symmetric.
    const ParseCase cases[] = {
        {"25.4", kUnitMm, 1800, kUnitMm},
        {" 1 in", kUnitMm, 1800, kUnitInch},  // another length unit by its suffix
        {"1\"", kUnitMm, 1800, kUnitInch},
        {"72pt", kUnitInch, 1800, kUnitPoint},
        {"72 PTS", kUnitInch, 1800, kUnitPoint},
        {"2.54cm", kUnitMm, 1800, kUnitCm},
        {"2ch", kUnitMm, 500, kUnitChar},
        {"-5", kUnitMm, -354, kUnitMm},
        {"+.5", kUnitInch, 900, kUnitInch},
        {"150", kUnitPercent, 150, kUnitPercent},
        {"150%", kUnitPercent, 150, kUnitPercent},
        {"12", kUnitNone, 12, kUnitNone},
        {"12mm", kUnitPercent, std::nullopt, 0},  // a percentage takes no length
        {"12%", kUnitMm, std::nullopt, 0},        // nor a length a percentage
        {"12mm", kUnitNone, std::nullopt, 0},
        {"", kUnitMm, std::nullopt, 0},
        {"abc", kUnitMm, std::nullopt, 0},
        {"1.2.3", kUnitMm, std::nullopt, 0},
        {"12 furlongs", kUnitMm, std::nullopt, 0},
        {"-", kUnitMm, std::nullopt, 0},
        // Beyond the 16-bit values spins carry: their end, which the
        // spin's range brings within it.
        {"500mm", kUnitMm, 32767, kUnitMm},
        {"-500mm", kUnitMm, -32767, kUnitMm},
        {"99999999999999999999", kUnitNone, 32767, kUnitNone},
    };
    for (const ParseCase& c : cases) {
        const std::optional<SpinTyped> typed = Spin_ParseTyped(c.typed, c.unit);
        // ASSERT, not EXPECT: it leaves the test on a mismatch, so below the next line both
        // optionals are known to hold a value and can be dereferenced.
        ASSERT_EQ(typed.has_value(), c.value.has_value()) << '"' << c.typed << '"';
        if (!typed) continue;
        EXPECT_EQ(typed->value, *c.value) << '"' << c.typed << '"';
        EXPECT_EQ(typed->unit, c.unitAfter) << '"' << c.typed << '"';
    }
}

TEST(SpinUnits, ASpinOfferingThePercentageSwitchesBetweenItAndLengths) {
    const ParseCase cases[] = {
        {"12pt", kUnitPercent, 300, kUnitPoint},
        {"200%", kUnitMm, 200, kUnitPercent},
        {"200", kUnitPercent, 200, kUnitPercent},
        {"12", kUnitNone, 12, kUnitNone},
        {"12%", kUnitNone, std::nullopt, 0},  // a plain number stays plain
    };
    for (const ParseCase& c : cases) {
        // The third argument is what lets a percentage and a length replace each other; the test
        // above leaves it out and expects "12mm" in a percentage spin to be refused.
        const std::optional<SpinTyped> typed = Spin_ParseTyped(c.typed, c.unit, true);
        ASSERT_EQ(typed.has_value(), c.value.has_value()) << '"' << c.typed << '"';
        if (!typed) continue;
        EXPECT_EQ(typed->value, *c.value) << '"' << c.typed << '"';
        EXPECT_EQ(typed->unit, c.unitAfter) << '"' << c.typed << '"';
    }
}

// `steps` is signed, negative for down, and `after` is the stored value expected once the range is
// applied.
struct StepCase {
    int value;
    int unit;
    int steps;
    int min;
    int max;
    int after;
};

TEST(SpinUnits, StepsToTheNextShownStepWithinTheRange) {
    // Steps land on multiples of the unit's step, a tenth for inches (180 units) and 1 for the
    // others here. 71 units are really 1.002 mm, so stepping down from the exact value would stop
    // at 1 mm, which is 71 again; going by the shown 1 mm reaches 0.
    const StepCase cases[] = {
        {100, kUnitMm, 1, 0, 7100, 142},  // 1.4 mm up to 2 mm
        {100, kUnitMm, -1, 0, 7100, 71},  // down to 1 mm
        {71, kUnitMm, -1, 0, 7100, 0},    // shown as 1 mm: down to 0
        {1800, kUnitInch, 1, 0, 27000, 1980},
        {1800, kUnitInch, -2, 0, 27000, 1440},
        {100, kUnitPercent, 5, 10, 250, 105},
        {248, kUnitPercent, 5, 10, 250, 250},  // clamped at the top
        {12, kUnitPercent, -5, 10, 250, 10},   // and at the bottom
        {-100, kUnitNone, -1, -100, 100, -100},
        {5, kUnitNone, 3, 1, 35, 8},
        {0, kUnitPoint, 1, 0, 1420, 25},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(Spin_Step(c.value, c.unit, c.steps, c.min, c.max), c.after)
            << c.value << " unit " << c.unit << " steps " << c.steps;
}

TEST(SpinUnits, ClampsAndFormatsForLists) {
    EXPECT_EQ(Spin_Clamp(5, 10, 250), 10);
    EXPECT_EQ(Spin_Clamp(300, 10, 250), 250);
    EXPECT_EQ(Spin_Clamp(300, 250, 10), 250);  // a range given upside down
    // Starts at a value neither call reports, so the first check proves that success writes 0.
    int error = -1;
    EXPECT_EQ(L20_FormatUnitValue(1800, kUnitMm, &error), "25.4");
    EXPECT_EQ(error, 0);
    // 9 stands for an unknown unit: the answer is empty text and the error flag.
    EXPECT_EQ(L20_FormatUnitValue(1800, 9, &error), "");
    EXPECT_EQ(error, 1);
    EXPECT_EQ(Spin_UnitSuffix(kUnitPoint), "pts");
    EXPECT_EQ(Spin_UnitSuffix(kUnitNone), "");
}

}  // namespace
