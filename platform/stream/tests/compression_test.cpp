// Compression switched on and off in the middle of a stream, both ways;
// damaged and cut compressed data is an error, never garbage or a hang.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/stream/byte_stream.h"
#include "platform/stream/tests/stream_fixture.h"

namespace {

using test::ByteVec;
using test::Medium;

void writeBytes(const ByteVec& bytes) {
    L20_StreamWrite(bytes.data(), bytes.size());
}

class Compression : public ::testing::TestWithParam<Medium> {
  protected:
    // Writes the segments and reads up to the first compressed one.
    void openFirstSegment();
    // The bytes of a stream that is one compressed segment of data.
    ByteVec writeOneSegment(const ByteVec& data) {
        EXPECT_EQ(place.write([&] {
            L20_StreamControl(kStreamOpCompressOn);
            writeBytes(data);
            L20_StreamControl(kStreamOpCompressOff);
        }),
                  1);
        return place.bytes();
    }

    test::TestHome home;
    test::StreamPlace place{GetParam(), home};
};

INSTANTIATE_TEST_SUITE_P(Media, Compression, ::testing::Values(Medium::File, Medium::Memory),
                         [](const auto& param) { return test::mediumName(param.param); });

void expectBytes(const ByteVec& expected) {
    ByteVec got(expected.size());
    EXPECT_EQ(L20_StreamRead(got.data(), got.size()), 1);
    EXPECT_TRUE(got == expected);
}

// plain, compressed, plain, compressed (empty), compressed, plain
const ByteVec kHead = test::patternBytes(158, 1);
const ByteVec kFirst = test::wordyBytes(200000);
const ByteVec kMiddle = test::patternBytes(1000, 2);
const ByteVec kSecond = test::patternBytes(70000, 3);
const ByteVec kTail = test::patternBytes(12, 4);

void writeSegments() {
    writeBytes(kHead);
    L20_StreamControl(kStreamOpCompressOn);
    EXPECT_EQ(L20_StreamControl(kStreamOpIsCompressing), 1);
    writeBytes(kFirst);
    L20_StreamControl(kStreamOpCompressOff);
    EXPECT_EQ(L20_StreamControl(kStreamOpIsCompressing), 0);
    writeBytes(kMiddle);
    L20_StreamControl(kStreamOpCompressOn);
    L20_StreamControl(kStreamOpCompressOff);
    L20_StreamControl(kStreamOpCompressOn);
    writeBytes(kSecond);
    L20_StreamWriteDword(0xCAFEF00D);
    L20_StreamControl(kStreamOpCompressOff);
    writeBytes(kTail);
}

void Compression::openFirstSegment() {
    ASSERT_EQ(place.write(writeSegments), 1);
    ASSERT_GE(place.openRead(), 0);
    L20_StreamSkip(static_cast<std::int64_t>(kHead.size()));
    L20_StreamControl(kStreamOpCompressOn);
}

TEST_P(Compression, SegmentsSwitchedOnAndOffReadBackExactly) {
    for (int buffer : {512, kStreamDocumentBuffer}) {
        SCOPED_TRACE(buffer);
        ASSERT_EQ(place.write(writeSegments, buffer), 1);
        const std::size_t plainSize =
            kHead.size() + kFirst.size() + kMiddle.size() + kSecond.size() + 4 + kTail.size();
        EXPECT_LT(place.bytes().size(), plainSize - kFirst.size() + kFirst.size() / 20);

        ASSERT_GE(place.openRead(buffer), 0);
        expectBytes(kHead);
        EXPECT_EQ(L20_StreamControl(kStreamOpBodyStart), 1);
        EXPECT_EQ(L20_StreamControl(kStreamOpCompressOn), 1);
        EXPECT_EQ(L20_StreamControl(kStreamOpIsCompressing), 1);
        expectBytes(kFirst);
        EXPECT_EQ(L20_StreamControl(kStreamOpCompressOff), 1);
        expectBytes(kMiddle);
        EXPECT_EQ(L20_StreamControl(kStreamOpCompressOn), 1);
        EXPECT_EQ(L20_StreamControl(kStreamOpCompressOff), 1);
        EXPECT_EQ(L20_StreamControl(kStreamOpCompressOn), 1);
        expectBytes(kSecond);
        EXPECT_EQ(L20_StreamReadDword(), 0xCAFEF00Du);
        // Within a segment a double word can be put back.
        EXPECT_EQ(L20_StreamSeek(-4, kStreamSeekRelative), 1);
        EXPECT_EQ(L20_StreamReadDword(), 0xCAFEF00Du);
        // The segment ends here: reading on is a short read, not an error.
        EXPECT_EQ(L20_StreamEof(), 1);
        EXPECT_EQ(L20_StreamReadShort(), kStreamEndByte);
        EXPECT_EQ(L20_StreamControl(kStreamOpCompressOff), 1);
        expectBytes(kTail);
        EXPECT_EQ(L20_StreamEof(), 1);
        EXPECT_EQ(L20_StreamCloseRead(), 1);
        EXPECT_TRUE(test::drainErrors().empty());
    }
}

TEST_P(Compression, SwitchingOffEarlyDropsTheRestOfTheSegment) {
    openFirstSegment();
    EXPECT_EQ(L20_StreamReadShort(), kFirst[0]);
    EXPECT_EQ(L20_StreamControl(kStreamOpCompressOff), 1);
    expectBytes(kMiddle);
    // A segment never read at all is passed over whole as well.
    L20_StreamControl(kStreamOpCompressOn);
    L20_StreamControl(kStreamOpCompressOff);
    L20_StreamControl(kStreamOpCompressOn);
    EXPECT_EQ(L20_StreamControl(kStreamOpCompressOff), 1);
    expectBytes(kTail);
    EXPECT_EQ(L20_StreamOk(), 1);
    L20_StreamCloseRead();
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST_P(Compression, PositionsInsideASegmentAreRefused) {
    openFirstSegment();
    EXPECT_EQ(L20_StreamSeek(0, kStreamSeekStart), 0);
    EXPECT_EQ(L20_StreamSkip(100000), 1);  // forward moves are reads
    EXPECT_EQ(L20_StreamReadShort(), kFirst[100000]);
    EXPECT_EQ(L20_StreamSeek(-70000, kStreamSeekRelative), 0);  // no longer buffered
    EXPECT_EQ(test::drainErrors().size(), 1u);
    // Resetting drops the layer and positions work again.
    EXPECT_EQ(L20_StreamControl(kStreamOpResetInput), 1);
    EXPECT_EQ(L20_StreamSeek(0, kStreamSeekStart), 1);
    expectBytes(kHead);
    L20_StreamCloseRead();
}

// Reads a whole one-segment stream; answers the bytes read before it stopped.
ByteVec readSegment(std::size_t wanted) {
    L20_StreamControl(kStreamOpCompressOn);
    ByteVec got;
    for (int byte; got.size() < wanted && (byte = L20_StreamReadShort()) != kStreamEndByte;)
        got.push_back(static_cast<std::uint8_t>(byte));
    L20_StreamControl(kStreamOpCompressOff);
    return got;
}

TEST_P(Compression, CutCompressedDataIsAnErrorAtEveryLength) {
    const ByteVec data = test::wordyBytes(3000);
    const ByteVec whole = writeOneSegment(data);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        place.setBytes(ByteVec(whole.begin(), whole.begin() + static_cast<long>(cut)));
        ASSERT_GE(place.openRead(), 0);
        const ByteVec got = readSegment(data.size() + 1);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
        EXPECT_EQ(L20_StreamOk(), 0);
        L20_StreamCloseRead();
        const auto errors = test::drainErrors();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].first, kErrDamagedData);
    }
}

// The bits after the last block's end are padding: a change there leaves
// the data as it was. Any other change is an error.
TEST_P(Compression, EveryChangedByteOfASegmentIsAnErrorOrChangesNothing) {
    const ByteVec data = test::wordyBytes(2000);
    const ByteVec whole = writeOneSegment(data);
    int unnoticed = 0;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE(at);
        ByteVec changed = whole;
        changed[at] ^= 0x10;
        place.setBytes(changed);
        ASSERT_GE(place.openRead(), 0);
        const ByteVec got = readSegment(data.size() + 1);
        L20_StreamCloseRead();
        const auto errors = test::drainErrors();
        if (errors.empty()) {
            EXPECT_TRUE(got == data) << "a change went unnoticed";
            ++unnoticed;
        } else {
            EXPECT_EQ(errors[0].first, kErrDamagedData);
        }
    }
    EXPECT_LE(unnoticed, 1);  // only the last block's final byte has padding
}

TEST(CompressionHostile, RandomBytesAsASegmentEndInAnErrorOrAnEnd) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const ByteVec junk = test::patternBytes(seed * 7 % 600, seed);
        ASSERT_EQ(L20_StreamOpenMemRead(junk.data(), junk.size()), 1);
        readSegment(1u << 20);
        L20_StreamCloseRead();
        test::drainErrors();
    }
}

TEST(CompressionOutput, TheOutputMayBeCompressedWhileSound) {
    EXPECT_EQ(L20_StreamControl(kStreamOpMayCompress), 0);  // nothing open
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    EXPECT_EQ(L20_StreamControl(kStreamOpMayCompress), 1);
    std::size_t size = 0;
    L20_MemFree(L20_StreamCloseMemWrite(&size));
    EXPECT_TRUE(test::drainErrors().empty());
}

}  // namespace
