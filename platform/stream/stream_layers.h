// The layers a byte stream is built from. Private to the stream library.
//
// Reading: a raw source (file or memory) at the bottom, optionally the
// password decoder on it and the decompressor on top. Each layer offers the
// bytes it has ready and is told how many the layer above took, so that no
// layer takes a byte beyond what it needs: when a layer is switched off,
// the layer below continues exactly where it ended.
//
// Writing: the mirror image, each layer handing its output down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using Bytes = std::span<const std::uint8_t>;

// Zeroes memory in a way the compiler cannot leave out, for buffers that
// held a secret or a protected document's text.
void Secret_Wipe(void* data, std::size_t size);

class ReadLayer {
  public:
    virtual ~ReadLayer() = default;
    // The bytes ready now, filled when none were; empty at the end of the
    // layer's data or after a failure (failed() tells which).
    virtual Bytes peek() = 0;
    // Takes n of the bytes peek() offered.
    virtual void consume(std::size_t n) = 0;
    // Gives back n bytes taken before, when they are still held; false when
    // they are not.
    virtual bool unconsume(std::size_t n) = 0;
    virtual bool failed() const = 0;
    // Bytes ready now, without filling.
    virtual std::size_t held() const = 0;
};

class WriteLayer {
  public:
    virtual ~WriteLayer() = default;
    // Takes all bytes or fails (the failure is recorded as a pending error).
    virtual bool write(Bytes data) = 0;
    // Ends the layer's data and hands everything down.
    virtual bool finish() = 0;
};

// Bytes that a layer keeps before what it fills anew, so that a reader can
// put back a few bytes (a double word) even across a refill.
inline constexpr std::size_t kPutBackBytes = 16;

// A buffer of produced bytes with put-back room, shared by the layers that
// make their bytes (decompressed or decoded) rather than pass them through.
class ProducedBytes {
  public:
    explicit ProducedBytes(std::size_t capacity) : buf_(kPutBackBytes + capacity) {}

    Bytes ready() const { return {buf_.data() + pos_, end_ - pos_}; }
    bool empty() const { return pos_ == end_; }
    void consume(std::size_t n) { pos_ += n; }
    bool unconsume(std::size_t n) {
        if (n > pos_ - floor_) return false;
        pos_ -= n;
        return true;
    }
    // Starts a refill: keeps the last bytes taken as put-back room and
    // answers where the new bytes go.
    std::span<std::uint8_t> startFill();
    void filled(std::size_t n) { end_ += n; }
    void clear() { pos_ = end_ = floor_ = kPutBackBytes; }
    // Overwrites the contents (decoded text of a document).
    void wipe();

  private:
    std::vector<std::uint8_t> buf_;
    std::size_t pos_ = kPutBackBytes;
    std::size_t end_ = kPutBackBytes;
    std::size_t floor_ = kPutBackBytes;  // put-back stops here
};

// Reads n bytes (fewer at the end or on failure) from a layer; answers how
// many arrived.
std::size_t Layer_ReadInto(ReadLayer& layer, std::span<std::uint8_t> out);

// The bottom of an input: a file or a memory block, with positions.
class RawSource : public ReadLayer {
  public:
    // The position of the next byte to read; -1 on failure.
    virtual std::int64_t tell() const = 0;
    // Moves to a position, dropping what is buffered.
    virtual bool seek(std::int64_t position) = 0;
    // Bytes left to read; -1 when it cannot be told.
    virtual std::int64_t remaining() const = 0;
    // Makes the position of the file handle the stream's own again, so that
    // plain file reads continue where the stream stands.
    virtual bool resync() { return true; }
};

// The bytes of an open file, read through a buffer.
class FileSource final : public RawSource {
  public:
    FileSource(int fd, std::size_t bufferSize, std::string path);
    Bytes peek() override;
    void consume(std::size_t n) override { pos_ += n; }
    bool unconsume(std::size_t n) override;
    bool failed() const override { return failed_; }
    std::size_t held() const override { return end_ - pos_; }
    std::int64_t remaining() const override;
    std::int64_t tell() const override;
    bool seek(std::int64_t position) override;
    bool resync() override;

  private:
    int fd_;
    std::string path_;
    std::vector<std::uint8_t> buf_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

// Bytes of a memory block the caller keeps.
class MemorySource final : public RawSource {
  public:
    explicit MemorySource(Bytes data) : data_(data) {}
    Bytes peek() override { return data_.subspan(pos_); }
    void consume(std::size_t n) override { pos_ += n; }
    bool unconsume(std::size_t n) override;
    bool failed() const override { return false; }
    std::size_t held() const override { return data_.size() - pos_; }
    std::int64_t remaining() const override { return static_cast<std::int64_t>(held()); }
    std::int64_t tell() const override { return static_cast<std::int64_t>(pos_); }
    bool seek(std::int64_t position) override;

  private:
    Bytes data_;
    std::size_t pos_ = 0;
};

// Counts what passes to the bottom of an output, for the plain-tail mark.
class RawSink : public WriteLayer {
  public:
    std::uint64_t written() const { return written_; }
    // Hands buffered bytes to their destination.
    virtual bool flush() = 0;

  protected:
    std::uint64_t written_ = 0;
};

class FileSink final : public RawSink {
  public:
    FileSink(int fd, std::size_t bufferSize, std::string path);
    bool write(Bytes data) override;
    bool finish() override { return flush(); }
    bool flush() override;
    // Flushes, syncs to disk and closes the file; answers 1 when all held.
    bool close();

  private:
    int fd_;
    std::string path_;
    std::vector<std::uint8_t> buf_;
    std::size_t used_ = 0;
};

class MemorySink final : public RawSink {
  public:
    MemorySink() = default;
    ~MemorySink() override;
    MemorySink(const MemorySink&) = delete;
    MemorySink& operator=(const MemorySink&) = delete;

    bool write(Bytes data) override;
    bool finish() override { return true; }
    bool flush() override { return true; }
    // Gives up the block (from L20_MemAlloc) to the caller.
    void* release(std::size_t* size);

  private:
    std::uint8_t* block_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
