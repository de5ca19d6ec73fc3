// The byte stream drawing records are written to and read from: a growing
// memory block, or bytes already read whole from a document file. Reads
// never run past the end: one failed read fails every later one, and a
// reader checks ok() once after a run of reads (the byte buffer's
// reader and writer do the work). Private data travels in chunks: u32 length, bytes.
//
// Shape texts are stored in the document file's paragraph-list form, and
// a drawing's hyperlink record in the file's link form; both belong to the
// file format, which lends them through DrawFileForm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_buffer.h"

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
    explicit DrawStream(DrawFileForm* form) : form_(form), writing_(true), in_({}) {}
    // A stream reading the bytes, which must outlive it.
    DrawStream(std::span<const std::uint8_t> bytes, DrawFileForm* form) : form_(form), in_(bytes) {}

    DrawFileForm* form() const { return form_; }
    bool writing() const { return writing_; }

    // --- Writing ---
    void u8(std::uint8_t v) { out_.u8(v); }
    void u16(std::uint32_t v) { out_.u16(v); }
    void u32(std::uint32_t v) { out_.u32(v); }
    void i32(std::int32_t v) { out_.u32(static_cast<std::uint32_t>(v)); }
    void put(const void* src, std::size_t n) { out_.put(src, n); }
    // One chunk: its length, then its bytes.
    void chunk(std::span<const std::uint8_t> bytes) {
        u32(static_cast<std::uint32_t>(bytes.size()));
        put(bytes.data(), bytes.size());
    }
    std::vector<std::uint8_t>& bytes() { return out_.bytes(); }

    // --- Reading ---
    std::uint8_t getU8() { return in_.u8(); }
    std::uint16_t getU16() { return in_.u16(); }
    std::uint32_t getU32() { return in_.u32(); }
    std::int32_t getI32() { return static_cast<std::int32_t>(in_.u32()); }
    void take(void* dst, std::size_t n) { in_.take(dst, n); }
    void skip(std::uint64_t n) { in_.skip(static_cast<std::size_t>(n)); }
    std::span<const std::uint8_t> view(std::uint64_t n) {
        return in_.view(static_cast<std::size_t>(n));
    }
    std::uint64_t remaining() const { return in_.remaining(); }
    bool ok() const { return in_.ok(); }
    void fail() { in_.fail(); }

    // Reads a chunk's length and checks it against what is left: 0 with
    // the stream failed when the chunk cannot be there.
    std::uint32_t chunkLength() {
        const std::uint32_t n = getU32();
        if (n > in_.remaining()) {
            in_.fail();
            return 0;
        }
        return n;
    }
    void skipChunk() { skip(chunkLength()); }

  private:
    DrawFileForm* form_ = nullptr;
    bool writing_ = false;
    ByteWriter out_;
    ByteReader in_;
};
