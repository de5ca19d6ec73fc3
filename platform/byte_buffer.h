// Little-endian records in memory: fixed-size heads and length-prefixed
// control data are read whole from the stream and taken apart here, so
// that every field read is checked against the bytes that are really there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8() {
        std::uint8_t b = 0;
        take(&b, 1);
        return b;
    }
    std::uint16_t u16() {
        std::uint8_t b[2] = {};
        take(b, 2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint32_t u32() {
        std::uint8_t b[4] = {};
        take(b, 4);
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    void take(void* dst, std::size_t n) {
        if (n == 0) return;
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            std::memset(dst, 0, n);
            return;
        }
        std::memcpy(dst, bytes_.data() + pos_, n);
        pos_ += n;
    }
    // The next n bytes without copying them; empty (and the reader failed)
    // when fewer are left.
    std::span<const std::uint8_t> view(std::size_t n) {
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return {};
        }
        const auto v = bytes_.subspan(pos_, n);
        pos_ += n;
        return v;
    }
    // A text after its 32-bit length (which counts its ending zero), cut at
    // the first zero; a length past the end fails the reader.
    std::string lengthPrefixedText() {
        const std::uint32_t n = u32();
        if (!ok() || n > remaining()) {
            fail();
            return {};
        }
        const auto v = view(n);
        std::string s(reinterpret_cast<const char*>(v.data()), v.size());
        if (const std::size_t z = s.find('\0'); z != std::string::npos) s.resize(z);
        return s;
    }
    void fail() { ok_ = false; }
    void skip(std::size_t n) {
        if (!ok_ || n > bytes_.size() - pos_)
            ok_ = false;
        else
            pos_ += n;
    }
    void seek(std::size_t pos) {
        if (pos > bytes_.size())
            ok_ = false;
        else
            pos_ = pos;
    }
    std::size_t pos() const { return pos_; }
    std::size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
    bool ok() const { return ok_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
  public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint32_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void put(const void* src, std::size_t n) {
        if (n == 0) return;
        const auto* p = static_cast<const std::uint8_t*>(src);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    void put(std::span<const std::uint8_t> src) { put(src.data(), src.size()); }
    void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    // A text and its ending zero.
    void text(const std::string& s) {
        put(s.data(), s.size());
        u8(0);
    }
    // A text after its 32-bit length, which counts the ending zero (what
    // ByteReader::lengthPrefixedText reads).
    void lengthPrefixedText(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size() + 1));
        text(s);
    }
    // Overwrites bytes already written (fixed-size heads filled out of order).
    void patch16(std::size_t at, std::uint32_t v) {
        bytes_[at] = static_cast<std::uint8_t>(v);
        bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    // The bytes written, handed over; the writer is empty after.
    std::vector<std::uint8_t> release() { return std::exchange(bytes_, {}); }
    std::size_t size() const { return bytes_.size(); }

  private:
    std::vector<std::uint8_t> bytes_;
};
