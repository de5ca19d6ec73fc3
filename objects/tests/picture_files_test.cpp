// A monochrome PCX picture is told by its header alone.
#include "objects/drawing/picture_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/tests/test_support.h"

namespace {

// Only bytes 0, 3 and 65 are set, so the full-length cases differ from the first one in a single
// field each. The 128 bytes have no picture data behind them.
std::vector<std::uint8_t> pcxHeader(std::uint8_t maker, std::uint8_t bits, std::uint8_t planes) {
    std::vector<std::uint8_t> b(128, 0);
    b[0] = maker;
    b[3] = bits;
    b[65] = planes;
    return b;
}

// 0x0A and 0xA0 both pass as the first byte; 0x42 does not. The cut file is all 0x0A, so its first
// byte passes, but it ends after 60 bytes, before the planes byte at 65.
TEST(PictureFilesTest, OnlyAOneBitOnePlanePcxHeaderIsAMonochromePcx) {
    test::TestHome home;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int expected;
    };
    const Case cases[] = {
        {"monochrome", pcxHeader(0x0A, 1, 1), 1},
        {"other maker byte", pcxHeader(0xA0, 1, 1), 1},
        {"eight bits", pcxHeader(0x0A, 8, 1), 0},
        {"four planes", pcxHeader(0x0A, 1, 4), 0},
        {"no pcx", pcxHeader(0x42, 1, 1), 0},
        {"cut header", std::vector<std::uint8_t>(60, 0x0A), 0},
    };
    for (const Case& c : cases) {
        const std::string path = home.path(std::string(c.what) + ".pcx");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(Pic_IsPcxFile(path.c_str()), c.expected) << c.what;
    }
    // A missing file answers 0 like a file of another kind, and none of the calls above may leave
    // an error set.
    EXPECT_EQ(Pic_IsPcxFile(home.path("missing.pcx").c_str()), 0);
    EXPECT_EQ(L20_GetError(), 0u);
}

}  // namespace
