#include "platform/charcode/iconv_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace {

TEST(IconvSession, MissingConverterIsReportedOnce) {
    ErrorScope scope;
    EXPECT_EQ(Iconv_Cached("NO-SUCH-CODE", "UTF-8"), nullptr);
    EXPECT_EQ(L20_GetError(), kErrMessageText);
    EXPECT_NE(L20_GetErrorStr().find("NO-SUCH-CODE"), std::string::npos);
    std::uint32_t code = 0;
    std::string detail;
    EXPECT_EQ(Iconv_Cached("NO-SUCH-CODE", "UTF-8"), nullptr);
    EXPECT_FALSE(L20_ErrorNext(&code, &detail, false));  // nothing queued behind it
}

// Feeds one character to an encoder without closing its shift state.
std::string Step(IconvDescriptor& cd, char32_t u) {
    const char* in = reinterpret_cast<const char*>(&u);
    std::size_t inLeft = sizeof u;
    char buf[16];
    char* out = buf;
    std::size_t outLeft = sizeof buf;
    EXPECT_EQ(cd.step(&in, &inLeft, &out, &outLeft), 0);
    return std::string(buf, out);
}

TEST(IconvSession, CachedDescriptorStartsInItsInitialState) {
    IconvDescriptor* cd = Iconv_Cached("ISO-2022-JP", kIconvUtf32);
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(Step(*cd, U'\u3042'), "\x1B$B$\"");  // left in the two-byte set
    IconvDescriptor* again = Iconv_Cached("ISO-2022-JP", kIconvUtf32);
    EXPECT_EQ(again, cd);
    EXPECT_EQ(Step(*again, U'z'), "z");  // no escape back: it starts afresh
}

}  // namespace
