// Every reading and writing form through file and memory streams, at the
// edges of small buffers; skip, seek, end of input, nesting, records and
// copies.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/stream/byte_stream.h"
#include "platform/stream/tests/stream_fixture.h"

namespace {

using test::ByteVec;
using test::Medium;

// Each TEST_P here runs twice, once with the bytes in a file and once with them in a memory block,
// so an expectation must hold for both. A check that needs a real handle or path goes in a plain
// TEST further down.
class StreamForms : public ::testing::TestWithParam<Medium> {
  protected:
    test::TestHome home;
    // Declared after home because its initializer reads home, and members are initialized in
    // declaration order.
    test::StreamPlace place{GetParam(), home};
};

INSTANTIATE_TEST_SUITE_P(Media, StreamForms, ::testing::Values(Medium::File, Medium::Memory),
                         [](const auto& param) { return test::mediumName(param.param); });

// Writes each form after `lead` bytes, so that with a 512-byte buffer every
// form crosses a buffer edge for some lead.
void writeAllForms(std::size_t lead) {
    // Seeds 1 and 2 are repeated in readAllForms, which rebuilds the expected bytes from them.
    // Change a seed, a size or the order here and the reader must change too.
    const ByteVec leadBytes = test::patternBytes(lead, 1);
    L20_StreamWrite(leadBytes.data(), leadBytes.size());
    L20_StreamWriteShort(0x1AB);  // only the low byte is written
    L20_StreamWriteWord(0xBEEF);
    L20_StreamWriteDword(0xDEADBEEF);
    std::array<std::uint16_t, 300> words{};
    // Up to i = 255 both bytes of a unit are equal (255 gives 0xFFFF); from 256 on the product
    // wraps to 16 bits, so 256 gives 0x0100 and the bytes differ.
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint16_t>(i * 257);
    L20_StreamWriteArray(words.data(), 2, words.size());
    std::array<std::uint32_t, 3> dwords = {1, 0x80000000u, 0x01020304};
    L20_StreamWriteArray(dwords.data(), 4, dwords.size());
    // On an output, skipping writes zero bytes; readAllForms expects seven of them.
    L20_StreamSkip(7);
    const ByteVec block = test::patternBytes(1000, 2);
    L20_StreamWrite(block.data(), block.size());
}

// The bytes carry no tags or lengths, so the reads must repeat the order and widths of
// writeAllForms exactly.
void readAllForms(std::size_t lead) {
    ByteVec leadBytes(lead);
    EXPECT_EQ(L20_StreamRead(leadBytes.data(), lead), 1);
    EXPECT_EQ(leadBytes, test::patternBytes(lead, 1));
    EXPECT_EQ(L20_StreamReadShort(), 0xAB);
    EXPECT_EQ(L20_StreamReadWord(), 0xBEEF);
    EXPECT_EQ(L20_StreamReadDword(), 0xDEADBEEFu);
    std::array<std::uint16_t, 300> words{};
    EXPECT_EQ(L20_StreamReadArray(words.data(), 2, words.size()), 1);
    for (std::size_t i = 0; i < words.size(); ++i)
        ASSERT_EQ(words[i], static_cast<std::uint16_t>(i * 257));
    std::array<std::uint32_t, 3> dwords{};
    EXPECT_EQ(L20_StreamReadArray(dwords.data(), 4, dwords.size()), 1);
    EXPECT_EQ(dwords, (std::array<std::uint32_t, 3>{1, 0x80000000u, 0x01020304}));
    std::array<std::uint8_t, 7> zeros{};
    // Filled with ones first, so that the zeros checked below can only have come from the stream.
    zeros.fill(0xFF);
    EXPECT_EQ(L20_StreamRead(zeros.data(), zeros.size()), 1);
    EXPECT_EQ(zeros, (std::array<std::uint8_t, 7>{}));
    ByteVec block(1000);
    EXPECT_EQ(L20_StreamRead(block.data(), block.size()), 1);
    EXPECT_EQ(block, test::patternBytes(1000, 2));
    EXPECT_EQ(L20_StreamOk(), 1);
    // End of input together with StreamOk still 1 means that the reads used up exactly what was
    // written, without a short read.
    EXPECT_EQ(L20_StreamEof(), 1);
}

TEST_P(StreamForms, EveryFormRoundTripsAcrossBufferEdges) {
    // The word starts at lead + 1 and the double word at lead + 3. With a 512-byte buffer, lead
    // 510 puts the word on bytes 511 and 512, and leads 506 to 508 split the double word in three
    // different places.
    for (std::size_t lead : {0, 1, 2, 3, 505, 506, 507, 508, 509, 510, 511, 512, 513}) {
        SCOPED_TRACE(lead);
        ASSERT_EQ(place.write([&] { writeAllForms(lead); }), 1);
        // One term for each form in writing order: 300 units of 2 bytes make 600 and 3 double
        // words make 12. Neither medium may add a header or padding.
        EXPECT_EQ(place.bytes().size(), lead + 1 + 2 + 4 + 600 + 12 + 7 + 1000);
        ASSERT_GE(place.openRead(), 0);
        readAllForms(lead);
        EXPECT_EQ(L20_StreamCloseRead(), 1);
        // Drained inside the loop, so that a recorded error is reported under the lead that caused
        // it.
        EXPECT_TRUE(test::drainErrors().empty());
    }
}

TEST_P(StreamForms, NumbersAreLittleEndianInTheBytes) {
    ASSERT_EQ(place.write([] {
        L20_StreamWriteWord(0x1234);
        L20_StreamWriteDword(0x89ABCDEF);
        // Array elements must follow the same byte order as single numbers: 0xB765 is stored as 65
        // B7.
        const std::uint16_t unit = 0xB765;
        L20_StreamWriteArray(&unit, 2, 1);
    }),
              1);
    EXPECT_EQ(place.bytes(), (ByteVec{0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x65, 0xB7}));
}

TEST_P(StreamForms, RunningOutOfInputIsAShortReadWithoutAnError) {
    place.setBytes({1, 2, 3});
    ASSERT_GE(place.openRead(), 0);
    std::array<std::uint8_t, 6> buffer{};
    // The filler shows that a short read clears the part it could not fill: three bytes arrive and
    // the other three turn from 0xEE to 0.
    buffer.fill(0xEE);
    EXPECT_EQ(L20_StreamRead(buffer.data(), buffer.size()), 0);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 6>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(L20_StreamOk(), 0);
    // Only the single-byte read has an answer of its own for the end. The wider reads answer 0,
    // which could also be stored data, so a caller has to ask L20_StreamOk.
    EXPECT_EQ(L20_StreamReadShort(), kStreamEndByte);
    EXPECT_EQ(L20_StreamReadWord(), 0);
    EXPECT_EQ(L20_StreamReadDword(), 0u);
    EXPECT_EQ(L20_StreamEof(), 1);
    EXPECT_TRUE(test::drainErrors().empty());
    L20_StreamCloseRead();
}

// Reading in blocks across the buffer's edges: each block is the next
// bytes, the last one is short and says how short, and nothing is left.
TEST_P(StreamForms, SomeBytesAtATimeUpToTheEnd) {
    const test::ByteVec bytes = test::wordyBytes(1300);
    place.setBytes(bytes);
    // The buffer is much smaller than the 500-byte block, so one call has to refill it several
    // times. Full blocks give 500, 500 and 300 bytes, and the 0 after them ends the loop.
    ASSERT_GE(place.openRead(64), 0);
    test::ByteVec read;
    std::array<std::uint8_t, 500> block{};
    for (std::size_t got; (got = L20_StreamReadSome(block.data(), block.size())) > 0;)
        read.insert(read.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(L20_StreamReadSome(block.data(), block.size()), 0u);
    EXPECT_EQ(L20_StreamReadShort(), kStreamEndByte);
    EXPECT_TRUE(test::drainErrors().empty());
    L20_StreamCloseRead();
}

TEST_P(StreamForms, SkipOnInputPassesOverAndFailsPastTheEnd) {
    place.setBytes(test::patternBytes(2000, 3));
    ASSERT_GE(place.openRead(), 0);
    EXPECT_EQ(L20_StreamSkip(1500), 1);
    EXPECT_EQ(L20_StreamReadShort(), test::patternBytes(2000, 3)[1500]);
    // The byte read above left the position at 1501, so 499 more lands exactly on the end at 2000.
    // That still succeeds; one byte further fails and clears StreamOk.
    EXPECT_EQ(L20_StreamSkip(499), 1);
    EXPECT_EQ(L20_StreamOk(), 1);
    EXPECT_EQ(L20_StreamSkip(1), 0);
    EXPECT_EQ(L20_StreamOk(), 0);
    EXPECT_EQ(L20_StreamSkip(-1), 0);
    EXPECT_EQ(test::drainErrors().size(), 1u);  // the negative count
    L20_StreamCloseRead();
}

TEST_P(StreamForms, SeekFromTheStartAndPutBackADword) {
    const ByteVec data = test::patternBytes(3000, 4);
    place.setBytes(data);
    ASSERT_GE(place.openRead(), 0);
    // Builds the expected number from the raw bytes, lowest first, so that the check does not
    // depend on the stream's own decoding.
    auto dwordAt = [&](std::size_t at) {
        return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 |
               std::uint32_t{data[at + 2]} << 16 | std::uint32_t{data[at + 3]} << 24;
    };
    EXPECT_EQ(L20_StreamSeek(158, kStreamSeekStart), 1);
    EXPECT_EQ(L20_StreamReadDword(), dwordAt(158));
    // A double word that straddles a buffer edge, put back.
    ASSERT_EQ(L20_StreamSeek(0, kStreamSeekStart), 1);
    // Bytes 510 to 513 lie on both sides of the 512-byte edge, so going back 4 has to reach data
    // from before the last refill.
    ASSERT_EQ(L20_StreamSkip(510), 1);
    EXPECT_EQ(L20_StreamReadDword(), dwordAt(510));
    EXPECT_EQ(L20_StreamSeek(-4, kStreamSeekRelative), 1);
    EXPECT_EQ(L20_StreamReadDword(), dwordAt(510));
    // The second read of the double word ended at 514, and 100 more gives 614.
    EXPECT_EQ(L20_StreamSeek(100, kStreamSeekRelative), 1);
    EXPECT_EQ(L20_StreamReadShort(), data[614]);
    // A short read is forgotten once the stream is moved back.
    EXPECT_EQ(L20_StreamSeek(2999, kStreamSeekStart), 1);
    // Only byte 2999 is left of the 3000. It becomes the low byte, the high byte is 0, and the
    // stream counts as short.
    EXPECT_EQ(L20_StreamReadWord(), data[2999]);
    EXPECT_EQ(L20_StreamOk(), 0);
    EXPECT_EQ(L20_StreamSeek(0, kStreamSeekStart), 1);
    EXPECT_EQ(L20_StreamOk(), 1);
    EXPECT_EQ(L20_StreamSeek(-1, kStreamSeekRelative), 0);  // before the start
    EXPECT_EQ(L20_StreamSeek(0, 2), 0);                     // no such origin
    EXPECT_EQ(test::drainErrors().size(), 1u);
    L20_StreamCloseRead();
}

TEST_P(StreamForms, TheInputBoundTellsWhatALengthMayNotExceed) {
    EXPECT_EQ(Stream_InputBound(), -1);  // no input
    const ByteVec text = test::wordyBytes(100000);
    // Three stretches: 10 plain bytes, 100000 compressed ones and a plain double word. The reader
    // must switch compression on and off at the same places.
    ASSERT_EQ(place.write([&] {
        L20_StreamWrite(text.data(), 10);
        L20_StreamControl(kStreamOpCompressOn);
        L20_StreamWrite(text.data(), text.size());
        L20_StreamControl(kStreamOpCompressOff);
        L20_StreamWriteDword(7);
    }),
              1);
    const auto size = static_cast<std::int64_t>(place.bytes().size());
    ASSERT_GE(place.openRead(), 0);
    // In a plain stretch the bound is exact: the stored bytes not yet read.
    EXPECT_EQ(Stream_InputBound(), size);
    L20_StreamSkip(10);
    EXPECT_EQ(Stream_InputBound(), size - 10);
    L20_StreamControl(kStreamOpCompressOn);
    L20_StreamSkip(50000);
    // Compressed: at least what is left of the text, far below a hostile
    // length of gigabytes.
    EXPECT_GE(Stream_InputBound(), 50000);
    EXPECT_LT(Stream_InputBound(), std::int64_t{1} << 30);
    L20_StreamControl(kStreamOpCompressOff);
    // Only half of the compressed text was read, yet switching off passes over the rest of it,
    // which leaves the 4 bytes of the final double word.
    EXPECT_EQ(Stream_InputBound(), 4);
    L20_StreamCloseRead();
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST(StreamFile, PlainFileReadsBeforeTheFirstStreamReadAndAfterAReset) {
    test::TestHome home;
    const std::string path = home.path("tmp/header.bin");
    const ByteVec data = test::patternBytes(5000, 5);
    home.write(path, std::string(data.begin(), data.end()));
    const int handle = L20_StreamOpenRead(nullptr, path.c_str(), kStreamDocumentBuffer);
    ASSERT_GE(handle, 0);
    std::array<std::uint8_t, 30> signature{};
    // The stream has not buffered anything yet, so a direct read moves the handle and the stream
    // goes on from there, at byte 30.
    ASSERT_EQ(L20_FileRead(handle, signature.data(), 30), 30);
    EXPECT_EQ(L20_StreamReadShort(), data[30]);
    EXPECT_EQ(L20_StreamSkip(100), 1);
    // Resetting hands the buffered bytes back to the handle.
    EXPECT_EQ(L20_StreamControl(kStreamOpResetInput), 1);
    std::uint8_t next = 0;
    ASSERT_EQ(L20_FileRead(handle, &next, 1), 1);
    EXPECT_EQ(next, data[131]);
    EXPECT_EQ(L20_StreamReadShort(), data[132]);
    EXPECT_EQ(L20_StreamCloseRead(), 1);
}

TEST(StreamFile, OpeningJoinsTheFolderAndReportsAMissingFile) {
    test::TestHome home;
    home.write(home.path("tmp/in/doc.jwd"), "abc");
    EXPECT_GE(L20_StreamOpenRead(home.path("tmp/in").c_str(), "doc.jwd", 0), 0);
    EXPECT_EQ(L20_StreamReadShort(), 'a');
    L20_StreamCloseRead();
    // The folder ends in a slash here and did not above; both must join with a single slash, as
    // the recorded path shows.
    EXPECT_EQ(L20_StreamOpenRead(home.path("tmp/in/").c_str(), "none.jwd", 0), -1);
    const auto errors = test::drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, kErrFileNotFound);
    EXPECT_EQ(errors[0].second, home.path("tmp/in/none.jwd"));
}

TEST(StreamFile, AFailedWriteFailsTheCloseAndStopsLaterWrites) {
    test::TestHome home;
    // /dev/full takes the open but refuses every byte.
    ASSERT_GE(L20_StreamOpenWrite("", "/dev/full", 512), 0);
    // More than the 512-byte buffer holds, so the device has to refuse during this call and not
    // only at the close.
    const ByteVec data = test::patternBytes(2000, 6);
    EXPECT_EQ(L20_StreamWrite(data.data(), data.size()), 0);
    EXPECT_EQ(L20_StreamOk(), 0);
    // Two bytes would fit in the buffer, but a stream that has failed takes nothing more, so the
    // output cannot continue after a gap.
    EXPECT_EQ(L20_StreamWriteWord(1), 0);
    EXPECT_EQ(L20_StreamCloseRead(), 0);
    const auto errors = test::drainErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].first, Err_FromErrno(ENOSPC));
}

TEST(StreamNesting, AMemoryStreamInsideAFileStreamTakesTheWritesUntilClosed) {
    test::TestHome home;
    const std::string path = home.path("tmp/outer.bin");
    ASSERT_GE(L20_StreamOpenWrite("", path.c_str(), 0), 0);
    L20_StreamWriteWord(0x1111);
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    L20_StreamWriteDword(0x22222222);
    // Only a memory stream on top can be closed as one.
    std::size_t size = 0;
    void* block = L20_StreamCloseMemWrite(&size);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(block, "\x22\x22\x22\x22", 4), 0);
    L20_MemFree(block);
    // The file stream is on top now. The refused call answers null, sets the size to 0 and records
    // one error, but leaves the file open for the write below.
    EXPECT_EQ(L20_StreamCloseMemWrite(&size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(test::drainErrors().size(), 1u);
    L20_StreamWriteWord(0x3333);
    // L20_StreamCloseRead closes a file output as well as an input. The file then holds the two
    // outer words only.
    EXPECT_EQ(L20_StreamCloseRead(), 1);
    EXPECT_EQ(home.read(path), std::string("\x11\x11\x33\x33", 4));
}

TEST(StreamNesting, AMemoryInputInsideAFileInputAndWritesWhileReading) {
    test::TestHome home;
    const std::string path = home.path("tmp/outer.bin");
    home.write(path, "ABCD");
    ASSERT_GE(L20_StreamOpenRead("", path.c_str(), 0), 0);
    EXPECT_EQ(L20_StreamReadShort(), 'A');
    const std::uint8_t inner[] = {'x', 'y'};
    ASSERT_EQ(L20_StreamOpenMemRead(inner, sizeof inner), 1);
    EXPECT_EQ(L20_StreamReadWord(), 'x' | 'y' << 8);
    EXPECT_EQ(L20_StreamEof(), 1);
    // An output opened now leaves the reads with the memory input.
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    L20_StreamWriteShort('w');
    // The memory input is used up, so the end byte is the right answer. An 'A' or 'B' would mean
    // that the read had fallen through to the file below it.
    EXPECT_EQ(L20_StreamReadShort(), kStreamEndByte);
    std::size_t size = 0;
    L20_MemFree(L20_StreamCloseMemWrite(&size));
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(L20_StreamCloseRead(), 1);  // the memory input
    // The outer input kept its place while it was covered: 'A' was read before, so 'B' is next.
    EXPECT_EQ(L20_StreamReadShort(), 'B');
    EXPECT_EQ(L20_StreamCloseRead(), 1);
    EXPECT_EQ(L20_StreamCloseRead(), 0);  // nothing is open
    EXPECT_EQ(L20_StreamReadShort(), kStreamEndByte);
    EXPECT_EQ(L20_StreamWriteShort(1), 0);
    EXPECT_FALSE(test::drainErrors().empty());
}

TEST(StreamMemory, AFailedGrowthFailsTheStreamAndFreesTheBlock) {
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    const ByteVec data = test::patternBytes(10000, 7);
    {
        // The braces end the simulated shortage before the next write, so that write fails because
        // of the state of the stream and not for lack of memory.
        MemFailureScope failure(0);
        EXPECT_EQ(L20_StreamWrite(data.data(), data.size()), 0);
    }
    EXPECT_EQ(L20_StreamWrite(data.data(), 1), 0);  // nothing after a gap
    // Starts at 99 so that the 0 below must have been set by the failed close.
    std::size_t size = 99;
    EXPECT_EQ(L20_StreamCloseMemWrite(&size), nullptr);
    EXPECT_EQ(size, 0u);
    const auto errors = test::drainErrors();
    // Two failed writes and a failed close leave a single entry, for the cause.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, kErrNoMemory);
}

TEST(StreamArrays, SizesOutsideTheFormsAreRefusedBeforeAnythingMoves) {
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    std::uint16_t unit = 1;
    EXPECT_EQ(L20_StreamWriteArray(&unit, 3, 1), 0);
    // Four times SIZE_MAX / 2 does not fit in a size_t. The product has to be checked before it is
    // used as a byte count, and the read of SIZE_MAX units below tests the same.
    EXPECT_EQ(L20_StreamWriteArray(&unit, 4, SIZE_MAX / 2), 0);
    std::size_t size = 0;
    L20_MemFree(L20_StreamCloseMemWrite(&size));
    EXPECT_EQ(size, 0u);
    const std::uint8_t bytes[4] = {};
    ASSERT_EQ(L20_StreamOpenMemRead(bytes, sizeof bytes), 1);
    EXPECT_EQ(L20_StreamReadArray(&unit, 2, SIZE_MAX), 0);
    EXPECT_EQ(L20_StreamOk(), 1);  // refused, not read
    L20_StreamCloseRead();
    EXPECT_EQ(test::drainErrors().size(), 1u);  // the same refusal, recorded once each time
}

}  // namespace
