// Compression of a stream with zlib's deflate, in the zlib format so that
// its checksum catches damage. Private to the stream library.
//
// Each switch-on starts one compressed segment, each switch-off ends it;
// the segment carries its own end, so the reader knows exactly where plain
// bytes (or the next segment) begin.
#pragma once

#include <zlib.h>

#include <string>
#include <vector>

#include "platform/stream/byte_stream.h"
#include "platform/stream/stream_layers.h"

class InflateSource final : public ReadLayer {
  public:
    InflateSource(ReadLayer* below, std::string path);
    ~InflateSource() override;
    InflateSource(const InflateSource&) = delete;
    InflateSource& operator=(const InflateSource&) = delete;

    Bytes peek() override;
    void consume(std::size_t n) override { out_.consume(n); }
    bool unconsume(std::size_t n) override { return out_.unconsume(n); }
    bool failed() const override { return failed_; }
    std::size_t held() const override { return out_.ready().size(); }

    // Whether a reader asked for bytes since the segment began.
    bool started() const { return started_; }
    // Whether the segment's end was read.
    bool ended() const { return ended_; }
    // Reads on to the segment's end, dropping what the reader left.
    bool drain(StreamProgressFn progress);
    void setBelow(ReadLayer* below) { below_ = below; }
    // Overwrites decompressed bytes still held.
    void wipe() { out_.wipe(); }

  private:
    void fill();
    void fail(std::uint32_t code);

    ReadLayer* below_;
    std::string path_;
    z_stream z_{};
    bool initialised_ = false;
    bool started_ = false;
    bool ended_ = false;
    bool failed_ = false;
    ProducedBytes out_;
};

class DeflateSink final : public WriteLayer {
  public:
    explicit DeflateSink(WriteLayer* below);
    ~DeflateSink() override;
    DeflateSink(const DeflateSink&) = delete;
    DeflateSink& operator=(const DeflateSink&) = delete;

    bool write(Bytes data) override;
    // Ends the segment; even an empty one is written, so that the reader,
    // which always reads a segment to its end, finds one.
    bool finish() override;

    // Whether any byte was written since the segment began.
    bool started() const { return started_; }
    void setBelow(WriteLayer* below) { below_ = below; }

  private:
    bool initialise();
    bool run(int flush);

    WriteLayer* below_;
    z_stream z_{};
    bool initialised_ = false;
    bool started_ = false;
    bool finished_ = false;
    std::vector<std::uint8_t> out_;
};
