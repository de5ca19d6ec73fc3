// Streams owned by their user: each is made for one use (a load, a save, a
// drawing's data block) and passed to whoever reads or writes it, apart
// from the current streams the L20_Stream calls reach. They have the same
// layers and follow the same rules as those (byte_stream.h): a short read
// zero-fills and clears ok() without recording an error; damaged layers
// record kErrDamagedData.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/hstring.h"
#include "platform/stream/byte_stream.h"

class InputStream;
class OutputStream;

class ByteInput {
  public:
    // Null with a pending error when the file cannot be opened. bufferSize
    // 0 is kStreamDocumentBuffer.
    static std::unique_ptr<ByteInput> openFile(const std::string& path, int bufferSize = 0);
    // The bytes are not copied: they stay in place while the stream lives.
    static std::unique_ptr<ByteInput> openMemory(std::span<const std::byte> bytes);
    ~ByteInput();
    ByteInput(const ByteInput&) = delete;
    ByteInput& operator=(const ByteInput&) = delete;

    // The file's handle (for L20_FileLength); -1 for memory.
    int fd() const;
    // Exactly n bytes; on too few the rest is zeros and the answer false.
    bool read(void* buffer, std::size_t n);
    // Up to n bytes, as many as are left.
    std::size_t readSome(void* buffer, std::size_t n);
    bool skip(std::uint64_t n);
    // As L20_StreamSeek (kStreamSeekStart or kStreamSeekRelative).
    bool seek(std::int64_t position, int origin);
    bool ok() const;
    bool atEnd();
    // At least as many bytes as the layers can still give; -1 unknown.
    std::int64_t bound() const;

    // Layers off without draining (the body starts here, or the input is
    // read again from a plain position).
    bool resetLayers();
    bool setCompression(bool on);
    bool isDecompressing() const;
    enum class Encoding { kCurrent, kEarlier };
    bool setPassword(const HChar* password, Encoding encoding);
    // Checks a password against the header alone; the position stays.
    bool testPassword(const HChar* password);
    // Reads the encoded body to its end; true when every piece was sound.
    bool endDecoding();
    void setProgress(StreamProgressFn progress);

  private:
    explicit ByteInput(std::unique_ptr<InputStream> in);
    std::unique_ptr<InputStream> in_;
};

class ByteOutput {
  public:
    // Creates (or empties) the file; null with a pending error.
    static std::unique_ptr<ByteOutput> createFile(const std::string& path, int bufferSize = 0);
    static std::unique_ptr<ByteOutput> openMemory();
    // A stream dropped unclosed is closed (its layers ended, the file
    // synced) without telling how that went.
    ~ByteOutput();
    ByteOutput(const ByteOutput&) = delete;
    ByteOutput& operator=(const ByteOutput&) = delete;

    bool isMemory() const;
    // After a failed write nothing more is written.
    bool write(const void* buffer, std::size_t n);
    bool writeZeros(std::uint64_t n);
    bool ok() const;

    bool setCompression(bool on);
    bool isCompressing() const;
    bool setPassword(const HChar* password);
    void setProgress(StreamProgressFn progress);
    // Marks the start of the plain tail; tailCount is what was written since.
    void markTail();
    std::uint64_t tailCount() const;

    // Ends the layers and closes: true when every byte reached the file
    // (synced to disk) or the memory block, whose bytes then go to memOut.
    bool close(std::vector<std::byte>* memOut = nullptr);

  private:
    explicit ByteOutput(std::unique_ptr<OutputStream> out);
    std::unique_ptr<OutputStream> out_;
};
