// Streams owned by their user: several read and written in turns, each
// with its own layers, beside the current streams, and none reaching
// another.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "platform/stream/byte_stream.h"
#include "platform/stream/stream_objects.h"
#include "platform/stream/tests/stream_fixture.h"

namespace {

using test::ByteVec;

constexpr std::size_t kOwnedPiece = 700;  // not a multiple of any buffer or chunk

const HChar kOwnedPassword[] = {'p', 'w', 0};

std::vector<std::byte> ownedBytes(const ByteVec& v) {
    std::vector<std::byte> out(v.size());
    std::memcpy(out.data(), v.data(), v.size());
    return out;
}

// Three outputs written a piece at a time in turns: a compressed and
// encrypted file, a compressed memory block, and the current stream with
// plain bytes. Each is read back in turns the same way.
TEST(StreamObjects, StreamsWrittenAndReadInTurnsKeepTheirOwnBytesAndLayers) {
    Stream_SetKeyCost(StreamKeyCost::Minimum);
    test::TestHome home;
    const std::string filePath = home.path("tmp/owned.bin");
    const std::string currentPath = home.path("tmp/current.bin");
    const std::array<ByteVec, 3> data = {test::wordyBytes(9000), test::patternBytes(7000, 1),
                                         test::patternBytes(5000, 2)};

    auto file = ByteOutput::createFile(filePath, 512);
    auto memory = ByteOutput::openMemory();
    ASSERT_TRUE(file && memory);
    ASSERT_GE(L20_StreamOpenWrite("", currentPath.c_str(), 512), 0);
    ASSERT_TRUE(file->setCompression(true));
    ASSERT_TRUE(file->setPassword(kOwnedPassword));
    ASSERT_TRUE(memory->setCompression(true));
    for (std::size_t at = 0; at < 9000; at += kOwnedPiece) {
        auto write = [&](ByteOutput* out, const ByteVec& bytes) {
            if (at >= bytes.size()) return;
            const std::size_t n = std::min(kOwnedPiece, bytes.size() - at);
            if (out)
                EXPECT_TRUE(out->write(bytes.data() + at, n));
            else
                EXPECT_EQ(L20_StreamWrite(bytes.data() + at, n), 1);
        };
        write(file.get(), data[0]);
        write(nullptr, data[2]);
        write(memory.get(), data[1]);
    }
    EXPECT_TRUE(file->isCompressing());
    EXPECT_FALSE(L20_StreamControl(kStreamOpIsCompressing));
    std::vector<std::byte> block;
    ASSERT_TRUE(memory->close(&block));
    ASSERT_TRUE(file->close());
    ASSERT_EQ(L20_StreamCloseRead(), 1);
    // The memory block is compressed: it is not the bytes written.
    ASSERT_LT(block.size(), data[1].size() + 100);

    auto fileIn = ByteInput::openFile(filePath);
    auto memoryIn = ByteInput::openMemory(block);
    ASSERT_TRUE(fileIn && memoryIn);
    ASSERT_GE(L20_StreamOpenRead("", currentPath.c_str(), 512), 0);
    ASSERT_TRUE(fileIn->setCompression(true));
    ASSERT_TRUE(fileIn->setPassword(kOwnedPassword, ByteInput::Encoding::kCurrent));
    ASSERT_TRUE(memoryIn->setCompression(true));
    std::array<ByteVec, 3> read;
    for (auto& r : read) r.resize(9000);
    for (std::size_t at = 0; at < 9000; at += kOwnedPiece) {
        auto take = [&](ByteInput* in, std::size_t which) {
            if (at >= data[which].size()) return;
            const std::size_t n = std::min(kOwnedPiece, data[which].size() - at);
            if (in)
                EXPECT_TRUE(in->read(read[which].data() + at, n));
            else
                EXPECT_EQ(L20_StreamRead(read[which].data() + at, n), 1);
        };
        take(memoryIn.get(), 1);
        take(nullptr, 2);
        take(fileIn.get(), 0);
    }
    EXPECT_TRUE(fileIn->endDecoding());
    EXPECT_EQ(L20_StreamCloseRead(), 1);
    for (std::size_t i = 0; i < 3; ++i) {
        read[i].resize(data[i].size());
        EXPECT_EQ(read[i], data[i]) << i;
    }
    EXPECT_TRUE(memoryIn->ok());
    EXPECT_TRUE(memoryIn->setCompression(false));
    EXPECT_TRUE(memoryIn->atEnd());
    EXPECT_EQ(L20_GetError(), 0u);
}

TEST(StreamObjects, ShortReadsAndMissingFilesFailAsTheCurrentStreamsDo) {
    test::TestHome home;
    EXPECT_EQ(ByteInput::openFile(home.path("tmp/none.bin")), nullptr);
    EXPECT_NE(L20_GetError(), 0u);
    L20_SetError(0);

    const ByteVec bytes = {1, 2, 3};
    const std::vector<std::byte> kept = ownedBytes(bytes);
    auto in = ByteInput::openMemory(kept);
    std::array<std::uint8_t, 5> out;
    out.fill(0xEE);
    EXPECT_FALSE(in->read(out.data(), out.size()));
    EXPECT_EQ(out, (std::array<std::uint8_t, 5>{1, 2, 3, 0, 0}));
    EXPECT_FALSE(in->ok());
    EXPECT_EQ(L20_GetError(), 0u);  // the reader of the format names the fault
    // Seeking to a plain position makes the input sound again.
    EXPECT_TRUE(in->seek(1, kStreamSeekStart));
    EXPECT_TRUE(in->ok());
    EXPECT_EQ(in->readSome(out.data(), out.size()), 2u);

    auto memory = ByteOutput::openMemory();
    ASSERT_TRUE(memory->write(bytes.data(), bytes.size()));
    memory->markTail();
    EXPECT_TRUE(memory->writeZeros(4));
    EXPECT_EQ(memory->tailCount(), 4u);
    std::vector<std::byte> block;
    ASSERT_TRUE(memory->close(&block));
    EXPECT_EQ(block.size(), 7u);
}

}  // namespace
