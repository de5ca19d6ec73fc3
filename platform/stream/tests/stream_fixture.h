// Helpers for the stream tests: writing a stream to a file or to memory,
// reading it back, and files of given bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/stream/byte_stream.h"
#include "platform/tests/test_support.h"

namespace test {

enum class Medium { File, Memory };

inline const char* mediumName(Medium m) {
    return m == Medium::File ? "File" : "Memory";
}

using ByteVec = std::vector<std::uint8_t>;

inline ByteVec patternBytes(std::size_t n, std::uint32_t seed) {
    ByteVec out(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    return out;
}

// Text-like bytes that compress well.
inline ByteVec wordyBytes(std::size_t n) {
    const std::string words = "the document byte stream compresses text like this ";
    ByteVec out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(words[i % words.size()]);
    return out;
}

// One stream written and read back through a file or a memory block.
class StreamPlace {
  public:
    StreamPlace(Medium medium, const TestHome& home)
        : medium_(medium), path_(home.path("tmp/stream.bin")) {}

    const std::string& path() const { return path_; }

    // Writes with body; answers what closing answered.
    int write(const std::function<void()>& body, int bufferSize = 512) {
        if (medium_ == Medium::File) {
            if (L20_StreamOpenWrite("", path_.c_str(), bufferSize) < 0) return 0;
            body();
            return L20_StreamCloseRead();
        }
        L20_StreamOpenMemWrite();
        body();
        std::size_t size = 0;
        void* block = L20_StreamCloseMemWrite(&size);
        if (block == nullptr) return 0;
        const auto* bytes = static_cast<const std::uint8_t*>(block);
        memory_.assign(bytes, bytes + size);
        L20_MemFree(block);
        return 1;
    }

    ByteVec bytes() const {
        if (medium_ == Medium::Memory) return memory_;
        const std::string data = TestHome::read(path_);
        return ByteVec(data.begin(), data.end());
    }

    void setBytes(const ByteVec& bytes) {
        memory_ = bytes;
        if (medium_ == Medium::File)
            std::ofstream(path_, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
    }

    // Opens the stream for reading; answers the handle (memory: 1).
    int openRead(int bufferSize = 512) {
        if (medium_ == Medium::File) return L20_StreamOpenRead(nullptr, path_.c_str(), bufferSize);
        return L20_StreamOpenMemRead(memory_.data(), memory_.size());
    }

  private:
    Medium medium_;
    std::string path_;
    ByteVec memory_;
};

}  // namespace test
