/*
 * Checks counting, the length limit and exhaustion of the atom table through its public functions.
 * The table lasts as long as the process, so each test deletes what it added; the last one needs
 * every number free at its start.
 */
#include "platform/instance/atom_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AtomTableTest, EqualTextsShareACountedNumber) {
    const Atom a = L20_GlobalAddAtom("/b \"/home/u/a.jwd\" ");
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(L20_GlobalAddAtom("/b \"/home/u/a.jwd\" "), a);
    // File names differ by case on this system: so do their numbers.
    const Atom b = L20_GlobalAddAtom("/B \"/home/u/A.jwd\" ");
    EXPECT_NE(b, a);
    L20_GlobalDeleteAtom(a);
    EXPECT_EQ(L20_GlobalGetAtomName(a), "/b \"/home/u/a.jwd\" ");
    L20_GlobalDeleteAtom(a);
    EXPECT_EQ(L20_GlobalGetAtomName(a), std::nullopt);
    L20_GlobalDeleteAtom(a);  // once too often: nothing happens
    EXPECT_EQ(L20_GlobalGetAtomName(b), "/B \"/home/u/A.jwd\" ");
    L20_GlobalDeleteAtom(b);
    EXPECT_EQ(L20_GlobalGetAtomName(0), std::nullopt);
}

TEST(AtomTableTest, TextsAreBoundedInCharacters) {
    EXPECT_EQ(L20_GlobalAddAtom(""), 0);
    EXPECT_EQ(L20_GlobalAddAtom(std::string(256, 'x')), 0);
    const Atom longest = L20_GlobalAddAtom(std::string(255, 'x'));
    EXPECT_NE(longest, 0);
    L20_GlobalDeleteAtom(longest);
    std::string korean;  // 255 syllables, 765 bytes
    // Each round adds one three-byte character, so the text fits at 255 characters although its
    // bytes far exceed that number.
    for (int i = 0; i < 255; ++i) korean += "\xEA\xB0\x80";
    EXPECT_TRUE(L20_AtomTextFits(korean));
    EXPECT_FALSE(L20_AtomTextFits(korean + "a"));
}

TEST(AtomTableTest, AFullTableAnswersZeroAndRecoversWhenFreed) {
    std::vector<Atom> taken;
    // 0x4000 different texts use up exactly 0xC000 to 0xFFFF.
    for (int i = 0; i < 0x4000; ++i) taken.push_back(L20_GlobalAddAtom(std::to_string(i)));
    EXPECT_EQ(std::count(taken.begin(), taken.end(), Atom{0}), 0);
    EXPECT_EQ(L20_GlobalAddAtom("one more"), 0);
    L20_GlobalDeleteAtom(taken[5]);
    // The number just freed is the only one left, so the new text must get it.
    EXPECT_EQ(L20_GlobalAddAtom("one more"), taken[5]);
    // taken[5] now stands for "one more", so this loop removes that too.
    for (const Atom a : taken) L20_GlobalDeleteAtom(a);
}

}  // namespace
