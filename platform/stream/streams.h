// One open input or output stream with its layers. Private to the stream
// library; byte_stream.cpp keeps the open ones and routes the calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/stream/byte_stream.h"
#include "platform/stream/deflate_layers.h"
#include "platform/stream/password_layer.h"
#include "platform/stream/stream_layers.h"

class InputStream {
  public:
    // file: an open handle that the stream closes; fd -1 for memory.
    InputStream(std::unique_ptr<RawSource> raw, int fd, std::string path);
    ~InputStream();
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    ReadLayer& top();
    bool ok() const { return ok_; }
    void markShort() { ok_ = false; }

    // Reads up to out.size() bytes; answers how many arrived.
    std::size_t read(std::span<std::uint8_t> out);
    bool skip(std::uint64_t n);
    bool seek(std::int64_t position, int origin);
    bool atEnd() { return top().peek().empty(); }
    // At least as many bytes as the layers can still give; -1 unknown.
    std::int64_t bound() const;

    // Layers off without draining; the handle's position becomes the
    // stream's own.
    bool reset();
    bool compressOn();
    bool compressOff();
    bool isDecompressing() const { return inflate_ != nullptr; }
    bool setPassword(const HChar* password, PasswordVariant variant);
    bool endDecoding();
    PasswordTest testPassword(const HChar* password);
    void setProgress(StreamProgressFn progress) { progress_ = progress; }
    bool close();

  private:
    PasswordRequest request(const HChar* password, PasswordVariant variant) const {
        return {password, variant, progress_, path_};
    }

    std::unique_ptr<RawSource> raw_;
    std::unique_ptr<DecodingSource> decode_;
    std::unique_ptr<InflateSource> inflate_;
    int fd_;
    std::string path_;
    StreamProgressFn progress_ = nullptr;
    bool ok_ = true;
};

class OutputStream {
  public:
    OutputStream(std::unique_ptr<FileSink> file, std::string path);
    explicit OutputStream(std::unique_ptr<MemorySink> memory);
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    bool isMemory() const { return memory_ != nullptr; }
    bool ok() const { return ok_; }
    bool write(Bytes data);
    bool writeZeros(std::uint64_t n);

    bool compressOn();
    bool compressOff();
    bool isCompressing() const { return deflate_ != nullptr; }
    bool setPassword(const HChar* password, PasswordVariant variant);
    void setProgress(StreamProgressFn progress) { progress_ = progress; }
    bool flush();
    void markTail();
    std::uint64_t tailCount() const;

    // Ends the layers and closes; for memory, the block goes to *block.
    bool close(void** block = nullptr, std::size_t* size = nullptr);

  private:
    RawSink& raw();
    WriteLayer& top();
    bool endLayers();

    std::unique_ptr<FileSink> file_;
    std::unique_ptr<MemorySink> memory_;
    std::unique_ptr<WriteLayer> encode_;
    std::unique_ptr<DeflateSink> deflate_;
    std::string path_;
    StreamProgressFn progress_ = nullptr;
    std::uint64_t mark_ = 0;
    bool marked_ = false;
    bool ok_ = true;
    bool closed_ = false;
};

// Whose cost new password headers get (tests lower it).
StreamKeyCost Stream_KeyCost();

// The buffer size of a request (0: kStreamDocumentBuffer), within limits.
std::size_t Stream_BufferSize(int requested);

// The current streams (null when none is open), for the calls outside
// byte_stream.cpp.
InputStream* Stream_CurrentInput();
OutputStream* Stream_CurrentOutput();
