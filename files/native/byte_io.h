// Field-by-field access to the bytes of one native file, little-endian:
// an input and an output, each over a stream of its own made for the one
// load or save (or drawing's data block) that owns it. Every reader and
// writer of the native format goes through these objects, so the stream
// layer underneath is reached from one place.
//
// Reads never fail loudly: a read past the end, or a failing layer, makes
// the input "not ok", and every later read answers zeros. Callers test
// ok() after a run of reads and raise the format's own error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/password_text.h"

class ByteInput;
class ByteOutput;

enum class PwdEncoding { kCurrent, kEarlier };

class NativeInput {
  public:
    NativeInput();
    ~NativeInput();
    NativeInput(NativeInput&&) noexcept;
    NativeInput& operator=(NativeInput&&) noexcept;

    // 1, or 0 with the pending error of the failed open.
    int openFile(const std::string& path);
    // Reads from bytes the caller keeps alive until close.
    int openMemory(std::span<const std::byte> bytes);
    void close();
    bool isOpen() const;

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    // 1 when all n bytes arrived.
    int bytes(void* dst, std::size_t n);
    // n bytes read in pieces: inside a compressed body what is left is
    // unknown, and a damaged length must fail at the end of the data instead
    // of reserving memory for it. 1 when all arrived.
    int readPieces(std::uint32_t n, std::vector<std::uint8_t>* out);
    int skip(std::uint64_t n);
    // Absolute positions count from the first byte of the file; only while
    // no layer is on.
    int seek(std::uint64_t pos);
    // Puts back the last n bytes read (n of at most 16).
    int putBack(std::uint32_t n);
    std::uint64_t length() const;
    // What is left to read before the end of the file; the largest value
    // when a layer is on and it cannot be known.
    std::uint64_t remaining() const;
    bool ok() const;
    bool atEnd();

    // Layers: from the body start on, reads may be inflated and decrypted.
    // 1, or 0 with a pending error when the layer cannot be had.
    int bodyStart();
    int resetLayers();
    int inflate(bool on);
    bool inflating() const;
    // The body's password (current or earlier encoding); 1 when accepted.
    int setPassword(const PasswordText& password, PwdEncoding encoding);
    // Tests the password against the body without reading it.
    int testPassword(const PasswordText& password);
    // Ends the decoding of a trial read; 1 when every piece was authentic.
    int endDecoding();

    // Reads from bytes while the input underneath stays open (a drawing's
    // shape texts are read from its data block); popMemory closes them and
    // the input underneath is read again.
    int pushMemory(std::span<const std::byte> bytes);
    void popMemory();

  private:
    struct Source {
        std::unique_ptr<ByteInput> stream;
        std::uint64_t length = 0;
        std::uint64_t pos = 0;  // while no layer is on
        bool layered = false;
    };
    void advance(std::uint64_t n);
    Source cur_;
    std::vector<Source> under_;
};

class NativeOutput {
  public:
    NativeOutput();
    ~NativeOutput();
    NativeOutput(NativeOutput&&) noexcept;
    NativeOutput& operator=(NativeOutput&&) noexcept;

    int openFile(const std::string& path);
    int openMemory();
    // 1 when every byte reached the file (synced to disk) or the memory
    // buffer; the memory stream's bytes go to memOut.
    int close(std::vector<std::byte>* memOut = nullptr);
    bool isOpen() const;
    // A memory output opened while the output underneath stays open (a
    // drawing's data block is made whole before the document writes it);
    // popMemory closes it (its bytes to memOut, 1 when all were written)
    // and the output underneath is written again.
    int pushMemory();
    int popMemory(std::vector<std::byte>* memOut);

    void u8(std::uint8_t v);
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void bytes(const void* src, std::size_t n);
    void zeros(std::size_t n);
    bool ok() const;

    // 1 when the output may be compressed.
    int canDeflate() const;
    int deflate(bool on);
    bool deflating() const;
    int setPassword(const PasswordText& password);
    // Marks the start of the plain tail; the count is the bytes written since.
    void markTail();
    std::uint64_t tailCount() const;

  private:
    std::unique_ptr<ByteOutput> cur_;
    std::vector<std::unique_ptr<ByteOutput>> under_;
};
