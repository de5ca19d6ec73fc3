// Records by layout text, copies between files and streams, and the
// plain-tail mark.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/stream/byte_stream.h"
#include "platform/stream/tests/stream_fixture.h"

namespace {

using test::ByteVec;

// The information block of a document: 128 bytes in the file, 240 packed
// in memory.
constexpr const char* kInfoFile = "2w2c9w4xw2c40c24cw6w2c5w4cw";
// Each item is an optional count and a letter, paired in order with the file layout. An n takes 4
// bytes in memory, a w 2 and a c 1. The two dots take the file's four pad bytes and use no room,
// so the sizes add up to 240.
constexpr const char* kInfoMemory = "2n2n9n..w2n80c24cw6n2n5n4nn";

// Copies the value out because a packed record can hold numbers at unaligned offsets, such as the
// ints from 54 on, where a plain pointer read would be undefined.
template <typename T>
T at(const std::array<std::uint8_t, 240>& record, std::size_t offset) {
    T v;
    std::memcpy(&v, record.data() + offset, sizeof v);
    return v;
}

TEST(StreamRecords, TheInformationBlockConvertsBothWays) {
    EXPECT_EQ(Stream_RecordMemorySize(kInfoMemory), 240);
    ByteVec file = test::patternBytes(128, 11);
    // Memory keeps no pad bytes, so they cannot survive the round trip. They must be zero here to
    // match what the writer puts there in the final comparison.
    std::fill(file.begin() + 24, file.begin() + 28, std::uint8_t{0});  // the pad bytes
    ASSERT_EQ(L20_StreamOpenMemRead(file.data(), file.size()), 1);
    std::array<std::uint8_t, 240> record{};
    // Starts from a non-zero fill, so the zeros expected later must have been written by the read.
    record.fill(0xCC);
    EXPECT_EQ(L20_StreamReadRecord(kInfoMemory, kInfoFile, kStreamRecordInMemory, record.data()),
              1);
    L20_StreamCloseRead();

    // u16 -> int, byte -> int, u16 -> u16, 40 bytes into an 80-byte field.
    EXPECT_EQ(at<std::int32_t>(record, 4), file[2] | file[3] << 8);
    // Three ints come before this one, so it sits at 12. In the file two words and one byte come
    // before it: 2 * 2 + 1 = 5.
    EXPECT_EQ(at<std::int32_t>(record, 12), file[5]);
    EXPECT_EQ(at<std::int32_t>(record, 48), file[22] | file[23] << 8);
    // The first field after the pad: memory goes straight on at 52, while the file has moved from
    // 24 to 28.
    EXPECT_EQ(at<std::uint16_t>(record, 52), file[28] | file[29] << 8);
    // The 40 bytes land at 62 and end at 102; the rest of the 80-byte field, up to 142, must be
    // cleared.
    EXPECT_EQ(std::memcmp(record.data() + 62, file.data() + 32, 40), 0);
    EXPECT_TRUE(
        std::all_of(record.begin() + 102, record.begin() + 142, [](auto b) { return b == 0; }));
    // The fields after the widened text have to line up again: 62 + 80 + 24 = 166 in memory, 32 +
    // 40 + 24 = 96 in the file.
    EXPECT_EQ(at<std::uint16_t>(record, 166), file[96] | file[97] << 8);
    EXPECT_EQ(at<std::int32_t>(record, 236), file[126] | file[127] << 8);

    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    // The same two layouts serve for writing, with the memory layout first in both directions.
    EXPECT_EQ(L20_StreamWriteRecord(kInfoMemory, kInfoFile, kStreamRecordInMemory, record.data()),
              1);
    std::size_t size = 0;
    void* block = L20_StreamCloseMemWrite(&size);
    ASSERT_EQ(size, 128u);
    EXPECT_EQ(std::memcmp(block, file.data(), 128), 0);
    L20_MemFree(block);
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST(StreamRecords, NumbersNarrowOnWritingAndTextsPad) {
    // Packed, so the text follows the number at offset 4 and the record is 7 bytes long, as "n3c"
    // describes.
    struct {
        std::int32_t wide = 0x12345678;
        char name[3] = {'a', 'b', 'c'};
    } __attribute__((packed)) record;
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    // The number keeps its low 16 bits, 0x5678, stored as 78 56. The three letters fill the start
    // of the five-byte field and two zeros follow.
    EXPECT_EQ(L20_StreamWriteRecord("n3c", "w5c", kStreamRecordInMemory, &record), 1);
    std::size_t size = 0;
    void* block = L20_StreamCloseMemWrite(&size);
    EXPECT_EQ(ByteVec(static_cast<std::uint8_t*>(block), static_cast<std::uint8_t*>(block) + size),
              (ByteVec{0x78, 0x56, 'a', 'b', 'c', 0, 0}));
    L20_MemFree(block);
}

TEST(StreamRecords, LayoutsThatDoNotPairAreRefusedBeforeAnythingMoves) {
    struct Case {
        const char* memory;
        const char* file;
    };
    // Both layouts are checked in full before the first byte moves, so even a pair that goes wrong
    // at its end must leave the input untouched.
    const Case cases[] = {
        {"2n", "w"},         // counts differ
        {"n", "x"},          // a pad byte needs a dot
        {".", "n"},          // a dot has nothing to take
        {"nn", "n"},         // memory left over
        {"n", "nn"},         // file left over
        {"2q", "2w"},        // no such letter
        {"0n", "0w"},        // a count of nothing
        {"n", "2"},          // a count without a letter
        {"x", "x"},          // pad bytes are the file's alone
        {"99999999c", "c"},  // beyond any record
    };
    const ByteVec bytes = test::patternBytes(64, 13);
    std::array<std::uint8_t, 64> record{};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.memory) + " / " + c.file);
        ASSERT_EQ(L20_StreamOpenMemRead(bytes.data(), bytes.size()), 1);
        EXPECT_EQ(L20_StreamReadRecord(c.memory, c.file, kStreamRecordInMemory, record.data()), 0);
        EXPECT_EQ(L20_StreamReadShort(), bytes[0]);  // nothing was taken
        L20_StreamCloseRead();
        // One refusal records exactly one error, so callers do not see the same failure twice.
        EXPECT_EQ(test::drainErrors().size(), 1u);
    }
    ASSERT_EQ(L20_StreamOpenMemRead(bytes.data(), bytes.size()), 1);
    // These layouts do pair; the missing kStreamRecordInMemory flag alone is the cause of the
    // refusal.
    EXPECT_EQ(L20_StreamReadRecord("n", "w", 0, record.data()), 0);  // not in memory
    L20_StreamCloseRead();
    EXPECT_EQ(test::drainErrors().size(), 1u);
    // The size query answers -1 for a layout it cannot read, since 0 or more would look like a
    // size.
    EXPECT_EQ(Stream_RecordMemorySize("2q"), -1);
}

// Each test gets a source file of 200000 patterned bytes. The home is declared first because both
// paths are made from it.
class StreamCopy : public ::testing::Test {
  protected:
    test::TestHome home;
    std::string source = home.path("tmp/source.bin");
    std::string target = home.path("tmp/target.bin");
    ByteVec data = test::patternBytes(200000, 12);

    void SetUp() override { home.write(source, std::string(data.begin(), data.end())); }
    ByteVec targetBytes() const {
        const std::string s = test::TestHome::read(target);
        return ByteVec(s.begin(), s.end());
    }
};

TEST_F(StreamCopy, FileToFileWholeAndFromAHandlesPosition) {
    // A named source goes with handle -1, and length -1 means everything up to the end.
    EXPECT_EQ(L20_StreamCopy(target.c_str(), source.c_str(), -1, -1), 1);
    EXPECT_TRUE(targetBytes() == data);
    const int handle = L20_FileOpen(source.c_str(), kFileRead);
    L20_FileSeek(handle, 1000, kSeekSet);
    // With no source name the handle is read from where it stands: 500 bytes from 1000 on, ending
    // before 1500.
    EXPECT_EQ(L20_StreamCopy(target.c_str(), nullptr, handle, 500), 1);
    EXPECT_EQ(targetBytes(), ByteVec(data.begin() + 1000, data.begin() + 1500));
    L20_FileClose(handle);
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST_F(StreamCopy, FileIntoTheOutputAndTheInputIntoAFile) {
    const std::string doc = home.path("tmp/doc.bin");
    ASSERT_GE(L20_StreamOpenWrite("", doc.c_str(), 0), 0);
    // The length goes in front, because the reader must know how many bytes of the stream belong
    // to the copy.
    L20_StreamWriteDword(static_cast<std::uint32_t>(data.size()));
    L20_StreamControl(kStreamOpCompressOn);
    // A null target means the open output stream, so the file's bytes pass through the compression
    // that is switched on.
    EXPECT_EQ(L20_StreamCopy(nullptr, source.c_str(), -1, -1), 1);
    L20_StreamControl(kStreamOpCompressOff);
    L20_StreamWriteWord(0xABCD);
    // This call closes an output stream as well, and its answer tells whether the writing
    // succeeded.
    ASSERT_EQ(L20_StreamCloseRead(), 1);

    ASSERT_GE(L20_StreamOpenRead("", doc.c_str(), 0), 0);
    const std::uint32_t length = L20_StreamReadDword();
    L20_StreamControl(kStreamOpCompressOn);
    // A null source with handle -1 means the open input. Taking exactly length bytes leaves it at
    // the end of the compressed part, so the plain word after it can be read.
    EXPECT_EQ(L20_StreamCopy(target.c_str(), nullptr, -1, length), 1);
    L20_StreamControl(kStreamOpCompressOff);
    EXPECT_EQ(L20_StreamReadWord(), 0xABCD);
    EXPECT_EQ(L20_StreamOk(), 1);
    L20_StreamCloseRead();
    EXPECT_TRUE(targetBytes() == data);
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST_F(StreamCopy, ASourceTooShortFailsAndLeavesNoTarget) {
    // Asks for 300000 bytes of a file that holds 200000.
    EXPECT_EQ(L20_StreamCopy(target.c_str(), source.c_str(), -1, 300000), 0);
    EXPECT_EQ(L20_FileExists(target.c_str()), 0);
    EXPECT_EQ(test::drainErrors().at(0).first, kErrDamagedData);
    // From a stream the shortage shows only while copying.
    ASSERT_EQ(L20_StreamOpenMemRead(data.data(), 70000), 1);
    EXPECT_EQ(L20_StreamCopy(target.c_str(), nullptr, -1, 100000), 0);
    L20_StreamCloseRead();
    // By now a part may have been copied, 70000 of the 100000 bytes at most, and the unfinished
    // target must not stay behind.
    EXPECT_EQ(L20_FileExists(target.c_str()), 0);
    EXPECT_EQ(test::drainErrors().at(0).first, kErrDamagedData);
    EXPECT_EQ(L20_StreamCopy(target.c_str(), home.path("tmp/none").c_str(), -1, -1), 0);
    // A source that does not exist has an error of its own, apart from one that is too short.
    EXPECT_EQ(test::drainErrors().at(0).first, kErrFileNotFound);
}

TEST(StreamTail, TheMarkCountsWhatFollowsIt) {
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    // Without a mark the count is 0 and no error is recorded, the same answer as right after
    // marking; the count alone does not show whether a mark was set.
    EXPECT_EQ(L20_StreamControl(kStreamOpTailCount), 0);  // no mark yet
    L20_StreamControl(kStreamOpCompressOn);
    const ByteVec body = test::wordyBytes(10000);
    L20_StreamWrite(body.data(), body.size());
    L20_StreamControl(kStreamOpCompressOff);
    // Compression is ended before the mark, so the bytes after it are stored as written and can be
    // counted one for one.
    EXPECT_EQ(L20_StreamControl(kStreamOpMarkTail), 1);
    EXPECT_EQ(L20_StreamControl(kStreamOpTailCount), 0);
    L20_StreamWriteDword(0x80000002u);
    L20_StreamWriteDword(3);
    L20_StreamWrite("abc", 3);
    // Two dwords and three letters: 4 + 4 + 3 = 11. The compressed body before the mark does not
    // count.
    EXPECT_EQ(L20_StreamControl(kStreamOpTailCount), 11);
    EXPECT_EQ(L20_StreamControl(kStreamOpOutputSound), 1);
    std::size_t size = 0;
    L20_MemFree(L20_StreamCloseMemWrite(&size));
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST(StreamControl, UnknownOperationsAndMissingStreamsAreRefused) {
    EXPECT_EQ(L20_StreamControl(13), 0);
    EXPECT_EQ(test::drainErrors().size(), 1u);
    // A known operation without an open stream gives the system's bad-descriptor error.
    EXPECT_EQ(L20_StreamControl(kStreamOpCompressOn), 0);
    EXPECT_EQ(test::drainErrors().at(0).first, Err_FromErrno(EBADF));
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    EXPECT_EQ(L20_StreamControl(99), 0);
    std::size_t size = 0;
    L20_MemFree(L20_StreamCloseMemWrite(&size));
    // The single error belongs to operation 99; closing the stream after the refusal adds none.
    EXPECT_EQ(test::drainErrors().size(), 1u);
}

}  // namespace
