// The byte stream drawing records are written to and read from: a growing
// memory block, or bytes already read whole from a document file. Reads
// never run past the end: one failed read fails every later one, and a
// reader checks ok() once after a run of reads (as files/native's
// ByteReader does). Private data travels in chunks: u32 length, bytes.
//
// Shape texts are stored in the document file's paragraph-list form, and
// a drawing's hyperlink record in the file's link form; both belong to the
// file format, which lends them through DrawFileForm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct Paragraph;

class DrawFileForm {
  public:
    virtual ~DrawFileForm() = default;
    // A paragraph list in the file's form; false when it cannot be written.
    virtual bool writeText(Paragraph* list, std::vector<std::uint8_t>* out) = 0;
    // A list read from the bytes, or null when they hold none.
    virtual Paragraph* readText(std::span<const std::uint8_t> bytes) = 0;
    // The 617-byte hyperlink record in the file's form, and back.
    virtual bool writeLink(const std::vector<std::byte>& record,
                           std::vector<std::uint8_t>* out) = 0;
    virtual bool readLink(std::span<const std::uint8_t> bytes, std::vector<std::byte>* record) = 0;
};

class DrawStream {
  public:
    // A stream to write into.
    explicit DrawStream(DrawFileForm* form) : form_(form), writing_(true) {}
    // A stream reading the bytes, which must outlive it.
    DrawStream(std::span<const std::uint8_t> bytes, DrawFileForm* form) : form_(form), in_(bytes) {}

    DrawFileForm* form() const { return form_; }
    bool writing() const { return writing_; }

    // --- Writing ---
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint32_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void put(const void* src, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(src);
        out_.insert(out_.end(), p, p + n);
    }
    // One chunk: its length, then its bytes.
    void chunk(std::span<const std::uint8_t> bytes) {
        u32(static_cast<std::uint32_t>(bytes.size()));
        put(bytes.data(), bytes.size());
    }
    std::vector<std::uint8_t>& bytes() { return out_; }

    // --- Reading ---
    std::uint8_t getU8() {
        std::uint8_t b = 0;
        take(&b, 1);
        return b;
    }
    std::uint16_t getU16() {
        std::uint8_t b[2] = {};
        take(b, 2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint32_t getU32() {
        std::uint8_t b[4] = {};
        take(b, 4);
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::int32_t getI32() { return static_cast<std::int32_t>(getU32()); }
    void take(void* dst, std::size_t n);
    void skip(std::uint64_t n);
    // The next n bytes without copying them; empty (and the stream failed)
    // when fewer are left.
    std::span<const std::uint8_t> view(std::uint64_t n);
    std::uint64_t remaining() const { return ok_ ? in_.size() - pos_ : 0; }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

    // Reads a chunk's length and checks it against what is left: 0 with
    // the stream failed when the chunk cannot be there.
    std::uint32_t chunkLength();
    void skipChunk() { skip(chunkLength()); }

  private:
    DrawFileForm* form_ = nullptr;
    bool writing_ = false;
    std::vector<std::uint8_t> out_;
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};
