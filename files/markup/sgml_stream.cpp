/*
 * Moves a read position through a byte string held whole in memory. Both factories end in the same
 * constructor, so input from a file and from a memory block is read by the same code.
 */
#include "files/markup/sgml_stream.h"

#include <cstring>

#include "platform/files.h"

int SgmlStream::unget() {
    if (pos_ == 0) return -1;
    --pos_;
    return 0;
}

int SgmlStream::seek(std::int64_t offset, int origin) {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    std::int64_t target = offset;
    if (origin == 1) target = static_cast<std::int64_t>(pos_) + offset;
    // Origin 2 counts backwards: with 10 bytes, offset 3 gives position 7, and a negative offset
    // lands past the end and is refused below.
    if (origin == 2) target = size - offset;
    if (target < 0 || target > size) return -1;
    pos_ = static_cast<std::size_t>(target);
    return 0;
}

std::size_t SgmlStream::read(void* buffer, std::size_t n) {
    const std::size_t count = std::min(n, bytes_.size() - pos_);
    if (count) std::memcpy(buffer, bytes_.data() + pos_, count);
    pos_ += count;
    return count;
}

std::unique_ptr<SgmlStream> SgmlStream_OpenFile(const std::string& path) {
    std::string bytes;
    if (File_ReadAll(path, bytes) != 0) return nullptr;
    return std::make_unique<SgmlStream>(std::move(bytes));
}

std::unique_ptr<SgmlStream> SgmlStream_FromMemory(std::span<const std::uint8_t> bytes) {
    return std::make_unique<SgmlStream>(
        std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
