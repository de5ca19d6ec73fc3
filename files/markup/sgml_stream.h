// The parser's input, always held whole in memory: a file read at once or a
// copy of a memory block, with a position that never leaves 0..size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class SgmlStream {
  public:
    explicit SgmlStream(std::string bytes) : bytes_(std::move(bytes)) {}

    // The next byte (0-255), or -1 at the end.
    int getByte() { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1; }
    // Steps back one byte; -1 at position 0.
    int unget();
    std::size_t tell() const { return pos_; }
    // origin 0 from the start, 1 from the position, 2 back from the end.
    // -1 and the position unchanged when the result lies outside 0..size.
    int seek(std::int64_t offset, int origin);
    // Copies up to n bytes and advances; answers the bytes copied.
    std::size_t read(void* buffer, std::size_t n);

    std::size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }
    std::string takeBytes() { return std::move(bytes_); }

  private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// Null when the file cannot be read.
std::unique_ptr<SgmlStream> SgmlStream_OpenFile(const std::string& path);
std::unique_ptr<SgmlStream> SgmlStream_FromMemory(std::span<const std::uint8_t> bytes);
