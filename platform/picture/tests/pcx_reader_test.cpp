/*
 * The PCX decoder is checked against reference images stored as PPM files of the same name, then
 * against damaged copies of one good file. The parameterized test compares size and pixels, while
 * the damage table pairs each change with the error it must raise. Files of another kind and empty
 * input must be refused too.
 */
#include "platform/picture/pcx_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/tests/fixture_files.h"

namespace {

// A binary PPM (P6, maxval 255) as 0xFFRRGGBB words.
PicPixels readPpm(const std::vector<std::uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    std::istringstream in(text);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Takes the one whitespace byte after the maximum value; left in, it would shift every colour
    // sample by a byte.
    in.get();
    PicPixels px{w, h, {}};
    for (int i = 0; i < w * h; ++i) {
        const auto r = static_cast<std::uint8_t>(in.get());
        const auto g = static_cast<std::uint8_t>(in.get());
        const auto b = static_cast<std::uint8_t>(in.get());
        px.argb.push_back(0xFF000000u | (r << 16) | (g << 8) | b);
    }
    return px;
}

class PcxFixture : public ::testing::TestWithParam<const char*> {};

// Every kind of PCX the common writers make reads as netpbm reads it.
TEST_P(PcxFixture, DecodesAsPcxtoppmDoes) {
    const std::string name = GetParam();
    const std::vector<std::uint8_t> pcx = FixtureBytes(name + ".pcx");
    const PicPixels expected = readPpm(FixtureBytes(name + ".ppm"));
    // A missing or unreadable reference has width 0 and stops the test here.
    ASSERT_GT(expected.width, 0);
    PicPixels got;
    ASSERT_EQ(Pcx_Decode(pcx, 1 << 20, &got), 1);
    EXPECT_EQ(got.width, expected.width);
    EXPECT_EQ(got.height, expected.height);
    EXPECT_EQ(got.argb, expected.argb);
    int w = 0, h = 0;
    EXPECT_EQ(Pcx_ReadSize(pcx, &w, &h), 1);
    EXPECT_EQ(w, expected.width);
    EXPECT_EQ(h, expected.height);
}

INSTANTIATE_TEST_SUITE_P(Writers, PcxFixture,
                         ::testing::Values("mono", "ega4", "packed4", "pal8", "rgb24"));

// Low byte first, as PCX headers store numbers: 0xFFFE becomes FE, FF. Both bytes must already
// exist in the vector.
void setU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

struct HostileCase {
    const char* what;
    void (*spoil)(std::vector<std::uint8_t>&);
    std::uint32_t error;
};

const HostileCase kHostile[] = {
    {"cut after the header", [](auto& b) { b.resize(kPcxHeaderBytes + 3); }, kErrDamagedData},
    {"cut in the middle", [](auto& b) { b.resize(b.size() / 2); }, kErrDamagedData},
    {"65535 x 65535 pixels",
     [](auto& b) {
         // The edges are inclusive, so a right edge of 65534 counted from 0 means 65535 pixels.
         // The bytes per line are raised as well, so that the pixel limit refuses the file and not
         // the check for short lines.
         setU16(b, 8, 0xFFFE);
         setU16(b, 10, 0xFFFE);
         setU16(b, 66, 0xFFFF);
     },
     kErrNoMemory},
    {"lines shorter than their pixels", [](auto& b) { setU16(b, 66, 1); }, kErrDamagedData},
    {"twelve bits a pixel", [](auto& b) { b[3] = 12; }, kErrDamagedData},
    {"right edge left of the left edge", [](auto& b) { setU16(b, 4, 500); }, kErrDamagedData},
};

// Damaged headers and data are refused with an error, nothing allocated
// for the size a header claims.
TEST(PcxReader, RefusesDamagedFiles) {
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one case's damage out of the next.
        std::vector<std::uint8_t> b = FixtureBytes("rgb24.pcx");
        c.spoil(b);
        // Clears what an earlier case left, so the code read below comes from this decode.
        L20_SetError(0);
        L20_ErrorDiscard();
        PicPixels got;
        // The limit of 1 << 20 is 1048576 pixels, far below the roughly 4.29 billion of the
        // oversized case.
        EXPECT_EQ(Pcx_Decode(b, 1 << 20, &got), 0);
        EXPECT_EQ(L20_GetError(), c.error);
        EXPECT_TRUE(got.argb.empty());
    }
    L20_ErrorDiscard();
}

TEST(PcxReader, OtherFilesAreNoPcx) {
    const std::vector<std::uint8_t> wmf = FixtureBytes("shapes.wmf");
    EXPECT_EQ(Pcx_ReadSize(wmf, nullptr, nullptr), 0);
    EXPECT_EQ(Pcx_ReadSize({}, nullptr, nullptr), 0);
}

}  // namespace
