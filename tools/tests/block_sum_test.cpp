// Block sum and average: the numbers a text holds, exact decimal sums and
// averages checked against bc, the overflow past 40 integer digits, and
// the actions putting the result into the paste buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/scrap.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "tools/block_sum.h"
#include "tools/decimal_number.h"
#include "tools/tests/tools_fixture.h"

namespace {

constexpr int kSum = 186, kAverage = 407;

std::string compute(const std::string& text, int action) {
    std::string out;
    EXPECT_EQ(BlockCalc_ComputeText(Code_Utf8ToHStr(text), action, &out), 1) << text;
    return out;
}

TEST(BlockSum, ReadsTheNumbersOfAText) {
    const struct {
        const char* text;
        const char* sum;
        const char* average;
    } cases[] = {
        {"1,200 and 34.5", "1,234.5", "617.25"},  // separators because one number had them
        {"3-4", "-1", "-0.5"},
        {"(12) 5", "5", "5"},                     // numbers in parentheses do not count
        {"5(12)7", "12", "6"},
        {"1 2 2", "5", "1.6666"},                 // four places, truncated
        {"2 4", "6", "3"},
        {"0.25 0.75", "1.00", "0.5"},             // the inputs' fraction count stays
        {"", "0", "0"},
        {"no digits - here.", "0", "0"},
        {"a 1,200 b -3.5 c 10 d", "1,206.5", "402.1666"},
        {"-7.5 +2.5", "-5.0", "-2.5"},
        {"10 -10", "0", "0"},
        {"1.2.3", "4.2", "2.1"},                  // a second point ends the number
        {"가격 3,000원, 세금 300원", "3,300", "1,650"},
        {"Q1 120 45.5", "165.5", "82.75"},        // the digit of a word is no number
        {"COVID-19 cases: 4", "4", "4"},
        {"제2장 10 A3-B4", "10", "10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compute(c.text, kSum), c.sum) << c.text;
        EXPECT_EQ(compute(c.text, kAverage), c.average) << c.text;
    }
}

TEST(BlockSum, KeepsOnlyTheFirst38IntegerDigitsOfANumber) {
    const std::string digits40 = "1234567890123456789012345678901234567890";
    EXPECT_EQ(compute(digits40, kSum), digits40.substr(0, 38));
    EXPECT_EQ(compute("0." + digits40, kSum), "0." + digits40.substr(0, 38));
}

// What bc makes of an expression, with `scale` fraction digits.
std::string bc(const std::string& expression, int scale) {
    const std::string command =
        "echo 'scale=" + std::to_string(scale) + "; " + expression + "' | BC_LINE_LENGTH=0 bc";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    // bc writes ".5" and "-.5" for numbers below one.
    if (out.rfind(".", 0) == 0) out.insert(0, "0");
    if (out.rfind("-.", 0) == 0) out.insert(1, "0");
    return out;
}

std::string withoutTrailingZeros(std::string n) {
    if (n.find('.') == std::string::npos) return n;
    while (n.back() == '0') n.pop_back();
    if (n.back() == '.') n.pop_back();
    return n;
}

TEST(BlockSum, ThirtyDigitTotalsAgreeWithBc) {
    std::mt19937 random(47);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int round = 0; round < 5; ++round) {
        // Amounts of up to 28 integer digits and 2 decimals, some negative:
        // their total has 30 digits or so.
        std::string text, expression;
        for (int k = 0; k < 40; ++k) {
            std::string amount;
            const int length = 20 + k % 9;
            amount += static_cast<char>('1' + digit(random) % 9);
            for (int d = 1; d < length; ++d) amount += static_cast<char>('0' + digit(random));
            amount += "." + std::to_string(digit(random)) + std::to_string(digit(random));
            const bool negative = k % 7 == 3;
            text += (negative ? " -" : " ") + amount;
            expression += (negative ? "-" : "+") + amount;
        }
        const std::string sum = compute(text, kSum);
        EXPECT_GE(sum.size(), 30u);
        EXPECT_EQ(sum, bc("0" + expression, 2)) << text;
        // bc truncates its division as the average does; an exact one
        // stops at its last digit here, bc fills its four places.
        EXPECT_EQ(withoutTrailingZeros(compute(text, kAverage)),
                  withoutTrailingZeros(bc("(0" + expression + ")/40", 4)));
    }
}

TEST(BlockSum, ASumPastFortyIntegerDigitsIsReportedNotCut) {
    const std::string nines(38, '9');
    std::string text;
    for (int k = 0; k < 100; ++k) text += nines + " ";
    // A hundred of them still fit (40 digits) ...
    EXPECT_EQ(compute(text, kSum), bc(std::to_string(100) + "*" + nines, 0));
    // ... one more does not.
    text += nines;
    std::string out = "kept";
    EXPECT_EQ(BlockCalc_ComputeText(Code_Utf8ToHStr(text), kSum, &out), 0);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(L20_GetError(), kErrMessageText);
    EXPECT_NE(L20_GetErrorStr().find("40"), std::string::npos);
    L20_SetError(0);
}

class BlockSumActionTest : public toolstest::ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        Tools_InstallBlockSum();
    }
    static int run(int action) { return ToolsTest::run(action, kRunWithoutDialog); }
    static std::string scrapText() { return Code_HStrToUtf8(Scrap_Text()); }
};

TEST_F(BlockSumActionTest, TheResultGoesToThePasteBufferAndTheTextStays) {
    Paragraph* head = setBody({"a 1,200 b", "-3.5 c 10 d"});
    selectBlock(head, 2, head->next, 9);  // "1,200 b" to "-3.5 c 10"
    ASSERT_EQ(run(kSum), 1);
    EXPECT_EQ(scrapText(), "1,206.5");
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"a 1,200 b", "-3.5 c 10 d"}));
    ASSERT_EQ(run(kAverage), 1);
    EXPECT_EQ(scrapText(), "402.1666");

    // Part of a number counts as written: "1,20" is 120.
    selectBlock(head, 0, head, 6);
    ASSERT_EQ(run(kSum), 1);
    EXPECT_EQ(scrapText(), "120");
}

}  // namespace
