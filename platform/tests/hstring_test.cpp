/*
 * Checks the helpers for zero-terminated 16-bit strings and the 32-bit multiply-then-divide,
 * mostly at their edges.
 */
#include "platform/hstring.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(HString, LengthCopyAndCompare) {
    const HChar text[] = u"abc";
    HChar buf[8];
    EXPECT_EQ(L20_HStrLen(text), 3u);
    EXPECT_EQ(L20_HStrLen(u""), 0u);
    // The nested call relies on the copy returning its destination.
    EXPECT_EQ(L20_HStrCmp(L20_HStrCpy(buf, text), text), 0);
    EXPECT_LT(L20_HStrCmp(u"ab", u"abc"), 0);
    EXPECT_GT(L20_HStrCmp(u"abd", u"abc"), 0);
    // Units compare unsigned: Korean syllables (0x8000 up) sort after ASCII.
    const HChar korean[] = {0xB765, 0};
    EXPECT_GT(L20_HStrCmp(korean, u"z"), 0);
}

TEST(HString, BoundedCopyAlwaysTerminates) {
    HChar buf[8];
    L20_HMemSet(buf, u'#', 8);
    // A count of 3 copies three units and puts the terminator in buf[3], so the buffer needs room
    // for one unit more than the count.
    L20_HStrNCpy(buf, u"abcdef", 3);
    EXPECT_EQ(HStringView(buf), u"abc");
    L20_HMemSet(buf, u'#', 8);
    L20_HStrNCpy(buf, u"ab", 5);
    EXPECT_EQ(HStringView(buf), u"ab");
    EXPECT_EQ(buf[3], u'#');  // nothing written past the terminator
}

TEST(HString, MemSetAndCharInList) {
    HChar buf[4] = {1, 1, 1, 1};
    L20_HMemSet(buf, 13, 3);
    EXPECT_EQ(buf[2], 13);
    EXPECT_EQ(buf[3], 1);
    EXPECT_NE(L20_HStrChr(u"([{", u'['), 0);
    EXPECT_EQ(L20_HStrChr(u"([{", u')'), 0);
    EXPECT_EQ(L20_HStrChr(u"", u'a'), 0);
}

TEST(MulDiv, UsesA64BitIntermediateAndTruncates) {
    struct Row {
        std::int32_t a, b, c, want;
    };
    // 250*85/100 is 212.5 and gives 212, while -7/2 gives -3, so rounding goes toward zero. A
    // divisor of zero answers 0, and results outside 32 bits are held at INT_MAX or INT_MIN.
    for (Row r : {Row{250, 85, 100, 212}, Row{-7, 1, 2, -3}, Row{2000000000, 3, 4, 1500000000},
                  Row{70000, 70000, 70000, 70000}, Row{5, 5, 0, 0},
                  Row{INT_MAX, INT_MAX, 1, INT_MAX}, Row{INT_MIN, 2, 1, INT_MIN}})
        EXPECT_EQ(L20_MulDiv(r.a, r.b, r.c), r.want) << r.a << "*" << r.b << "/" << r.c;
}

}  // namespace
