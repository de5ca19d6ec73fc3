// The Hangul composer over libhangul, whose context is made with the first
// key: a keyboard chosen before that key is the one composed on, and a
// composer never typed into holds nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/hangul_composer.h"

namespace {

struct Typing {
    const char* keyboard;
    const char* keys;
    std::u32string syllable;
};

TEST(HangulComposer, AKeyboardChosenBeforeTheFirstKeyIsTheOneComposedOn) {
    for (const Typing& t : {Typing{"2", "gks", U"한"}, Typing{"3f", "mfs", U"한"}, Typing{"2", "rk", U"가"}}) {
        SCOPED_TRACE(std::string(t.keyboard) + " " + t.keys);
        HangulComposer composer;
        composer.selectKeyboard(t.keyboard);
        EXPECT_EQ(composer.keyboard(), t.keyboard);
        for (const char* k = t.keys; *k; ++k) EXPECT_TRUE(composer.process(*k).consumed) << *k;
        EXPECT_TRUE(composer.composing());
        EXPECT_EQ(composer.flush(), t.syllable);
        EXPECT_FALSE(composer.composing());
    }
}

TEST(HangulComposer, AComposerNeverTypedIntoHoldsNothing) {
    HangulComposer composer;
    EXPECT_FALSE(composer.composing());
    composer.reset();
    EXPECT_EQ(composer.flush(), U"");
    EXPECT_FALSE(composer.backspace().consumed);
    // A key that is no jamo is left alone and finishes nothing.
    const HangulComposer::Step step = composer.process('1');
    EXPECT_FALSE(step.consumed);
    EXPECT_TRUE(step.commit.empty());
}

}  // namespace
