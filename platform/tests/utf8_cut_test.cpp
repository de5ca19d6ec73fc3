/*
 * Checks how UTF-8 text is shortened to a number of bytes without splitting a character, how the
 * shortened text is copied into a buffer, and how malformed text is found. Cutting and copying
 * accept invalid bytes, while the validity check reports where the first bad sequence begins.
 */
#include "platform/utf8_cut.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct CutCase {
    std::string text;
    std::size_t max;
    std::size_t expected;
};

TEST(Utf8Cut, NeverSplitsAWellFormedCharacter) {
    const std::string han = "\xED\x95\x9C";        // 한, three bytes
    const std::string emoji = "\xF0\x9F\x98\x80";  // four bytes
    // With "a" and a three-byte character, limits 2 and 3 would end inside the character, so the
    // cut falls back to 1; limit 4 takes it whole.
    const CutCase cases[] = {
        {"abc", 5, 3},
        {"abc", 2, 2},
        {"a" + han, 1, 1},
        {"a" + han, 2, 1},
        {"a" + han, 3, 1},
        {"a" + han, 4, 4},
        {"\xC3\xA9", 1, 0},  // é
        {"x" + emoji, 4, 1},
        {"x" + emoji + "y", 5, 5},
        {han + han, 5, 3},
        // Invalid bytes count as single units: they never pull the cut back.
        {"a\x80\x80\x80\x80", 3, 3},
        {"\xFF\xFE\xFD", 2, 2},
        {"ab\xE0\xA0", 3, 3},  // a sequence the text itself leaves unfinished
        {"a\xC0\x80z", 2, 2},  // overlong form
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8_CutLength(c.text, c.max), c.expected) << c.text << " max " << c.max;
}

TEST(Utf8Cut, CopyEndsWithZeroAndLeavesBufferAloneWhenItHasNoRoom) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // Size 4 leaves three bytes for text, one too few for "a" and the whole character, so only "a"
    // is copied. The literal is split because "b" would otherwise be read as another digit of the
    // hex escape.
    EXPECT_EQ(Utf8_CopyCut("a\xED\x95\x9C"
                           "b",
                           buffer, 4),
              1u);
    EXPECT_STREQ(buffer, "a");
    EXPECT_EQ(Utf8_CopyCut("abc", buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "abc");

    // With size 0 not even the closing zero may be written, so the filler must survive.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(Utf8_CopyCut("abc", buffer, 0), 0u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(Utf8_CopyCut("abc", nullptr, 10), 0u);
}

TEST(Utf8Cut, ValidityFollowsTheStandardLimits) {
    struct Case {
        std::string text;
        bool valid;
        std::size_t badAt;
    };
    const Case cases[] = {
        {"plain \xED\x95\x9C\xEA\xB8\x80 \xF0\x9F\x98\x80", true, 0},
        {"a\xC0\x80", false, 1},         // overlong NUL
        {"\xE0\x80\x80", false, 0},      // overlong three-byte form
        {"ab\xED\xA0\x80", false, 2},    // surrogate
        {"\xF4\x90\x80\x80", false, 0},  // above U+10FFFF
        {"abc\xE2\x82", false, 3},       // cut short
        {"\x80", false, 0},              // lone continuation byte
    };
    for (const auto& c : cases) {
        // 99 is no expected offset, so a call that fails to set it on invalid text is noticed. For
        // valid text the offset is not compared.
        std::size_t badAt = 99;
        EXPECT_EQ(Utf8_IsValid(c.text, &badAt), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(badAt, c.badAt) << c.text;
        }
    }
}

}  // namespace
