// A password's buffer keeps at most its 43 units and leaves nothing behind
// when it is cleared, replaced or destroyed.
#include "platform/password_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

// An empty range also counts as all zeros, so callers must pass the full size they mean to check.
bool allZero(const unsigned char* bytes, std::size_t size) {
    return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

TEST(PasswordTextTest, TakesTheTextUpToItsZeroAndAtMostFortyThreeUnits) {
    struct Case {
        HString given;
        HString kept;
    };
    // The third text is built with an explicit length of 5, so the zero really lies inside it and
    // only "ab" is kept. The fourth has 50 units, of which 43 stay.
    const Case cases[] = {
        {u"", u""},
        {u"secret", u"secret"},
        {HString(u"ab\0cd", 5), u"ab"},
        {HString(50, u'x'), HString(43, u'x')},
    };
    for (const Case& c : cases) {
        const PasswordText p(c.given);
        EXPECT_EQ(p.view(), c.kept);
        // The closing zero must be there even at the full 43 units.
        EXPECT_EQ(p.c_str()[p.size()], 0);
        EXPECT_EQ(p.empty(), c.kept.empty());
    }
}

TEST(PasswordTextTest, APartOfItsOwnTextCanBeTaken) {
    PasswordText p(u"secret");
    // The view points into the buffer being overwritten, so source and target overlap: from index
    // 2, "secret" becomes "cret".
    p.assign(p.view().substr(2));
    EXPECT_EQ(p.view(), u"cret");
    const PasswordText& same = p;
    p = same;
    EXPECT_EQ(p.view(), u"cret");
}

TEST(PasswordTextTest, ClearingReplacingAndDestroyingLeaveOnlyZeros) {
    // The storage outlives the object, so its bytes can still be read after the explicit
    // destructor call.
    alignas(PasswordText) unsigned char storage[sizeof(PasswordText)];
    auto* p = new (storage) PasswordText(u"a long enough secret");
    p->assign(u"short");
    // The bytes after the new, shorter text are zero again.
    EXPECT_TRUE(allZero(reinterpret_cast<const unsigned char*>(p->c_str() + 5),
                        (PasswordText::kMaxUnits + 1 - 5) * sizeof(HChar)));
    p->clear();
    EXPECT_TRUE(p->empty());
    // Filled again so that the zeros found below are the destructor's work, not clear()'s.
    p->assign(u"secret");
    p->~PasswordText();
    EXPECT_TRUE(allZero(storage, sizeof storage));
}

TEST(PasswordTextTest, WipingZeroesEveryByte) {
    unsigned char bytes[17];
    std::fill(std::begin(bytes), std::end(bytes), 0xA5);
    L20_WipeSecret(bytes, sizeof bytes);
    EXPECT_TRUE(allZero(bytes, sizeof bytes));
    L20_WipeSecret(nullptr, 4);  // nothing to wipe
}

}  // namespace
