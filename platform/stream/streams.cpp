/*
 * Reads and writes bytes through a stack of up to three layers: a raw source or sink at the
 * bottom, a password layer above it and a deflate layer on top. Calls go to the topmost layer
 * present, which pulls from or pushes to the one below through a plain pointer. Layers are
 * therefore ended and dropped from the top down, and a deflate layer is pointed elsewhere before
 * the layer under it goes away. Both streams keep an ok_ flag: an input can regain it by a reset
 * or a seek in plain bytes, an output that has failed stays failed.
 */
#include "platform/stream/streams.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/errors.h"
#include "platform/files.h"

namespace {

// Shared by the whole process and read when an output stream sets a password, so a change affects
// later headers only. Reading takes no account of it.
StreamKeyCost g_keyCost = StreamKeyCost::Full;

// Records a call made in the wrong state. Its callers leave ok_ alone, because the bytes
// themselves are not at fault.
void refuse(const std::string& path) {
    L20_SetErrorStr(Err_FromErrno(EINVAL), path);
}

}  // namespace

StreamKeyCost Stream_KeyCost() {
    return g_keyCost;
}
void Stream_SetKeyCost(StreamKeyCost cost) {
    g_keyCost = cost;
}

InputStream::InputStream(std::unique_ptr<RawSource> raw, int fd, std::string path)
    : raw_(std::move(raw)), fd_(fd), path_(std::move(path)) {}

InputStream::~InputStream() {
    close();
}

ReadLayer& InputStream::top() {
    if (inflate_) return *inflate_;
    if (decode_) return *decode_;
    return *raw_;
}

std::size_t InputStream::read(std::span<std::uint8_t> out) {
    const std::size_t got = Layer_ReadInto(top(), out);
    if (got < out.size()) ok_ = false;
    return got;
}

bool InputStream::skip(std::uint64_t n) {
    ReadLayer& layer = top();
    while (n > 0) {
        const Bytes ready = layer.peek();
        if (ready.empty()) {
            ok_ = false;
            return false;
        }
        // The minimum is taken in 64 bits and never exceeds ready.size(), so the cast loses
        // nothing. Skipping 100 bytes with 60 ready takes 60, then peeks again for the other 40.
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(ready.size(), n));
        layer.consume(take);
        n -= take;
    }
    return true;
}

bool InputStream::seek(std::int64_t position, int origin) {
    if (origin == kStreamSeekStart && !decode_ && !inflate_) {
        if (!raw_->seek(position)) return false;
        ok_ = true;
        return true;
    }
    if (origin == kStreamSeekRelative) {
        if (position >= 0) return skip(static_cast<std::uint64_t>(position));
        // Stepping back works only within what the top layer still buffers: a position of -4 gives
        // back 4 bytes. It does not restore ok_, unlike an absolute seek.
        if (top().unconsume(static_cast<std::size_t>(-position))) return true;
    }
    // Positions inside compressed or encoded bytes have no meaning, and
    // what is no longer buffered cannot be given back.
    refuse(path_);
    return false;
}

std::int64_t InputStream::bound() const {
    // Deflate makes at most 1032 bytes of one; sealed chunks only shrink.
    constexpr std::int64_t kMaxExpansion = 1032;
    // This counts everything left in the raw source, plain bytes behind the segment included, so
    // the result is an upper limit and not a length.
    std::int64_t below = raw_->remaining();
    if (below < 0) return -1;
    if (decode_) below += static_cast<std::int64_t>(decode_->held());
    if (!inflate_) return below;
    const auto held = static_cast<std::int64_t>(inflate_->held());
    if (inflate_->ended() || inflate_->failed()) return held;
    // Compares by division because the product could overflow. With 10 bytes below and 5 held the
    // limit is 10 * 1032 + 5 = 10325.
    if (below > (INT64_MAX - held) / kMaxExpansion) return INT64_MAX;
    return below * kMaxExpansion + held;
}

bool InputStream::reset() {
    inflate_.reset();
    decode_.reset();
    ok_ = true;
    return raw_->resync();
}

bool InputStream::compressOn() {
    if (!inflate_)
        inflate_ = std::make_unique<InflateSource>(
            decode_ ? static_cast<ReadLayer*>(decode_.get()) : raw_.get(), path_);
    return true;
}

bool InputStream::compressOff() {
    if (!inflate_) return true;
    // Draining leaves the layer below at the first byte after the segment; dropping the layer
    // early would leave it somewhere inside.
    const bool sound = inflate_->ended() || inflate_->drain(progress_);
    inflate_.reset();
    if (!sound) ok_ = false;
    return sound;
}

// Mirrors the writer: a compressed segment that already holds bytes ends
// before the password header, and decompression goes on above the decoder.
bool InputStream::setPassword(const HChar* password, PasswordVariant variant) {
    if (decode_) {
        refuse(path_);
        return false;
    }
    if (inflate_ && inflate_->started()) {
        if (!inflate_->drain(progress_)) {
            ok_ = false;
            return false;
        }
        inflate_ = std::make_unique<InflateSource>(raw_.get(), path_);
    }
    decode_ = Password_StartDecoding(*raw_, request(password, variant));
    if (!decode_) {
        ok_ = false;
        return false;
    }
    // A decompressor that has not started, or the fresh one made above, now reads decoded bytes
    // instead of raw ones.
    if (inflate_) inflate_->setBelow(decode_.get());
    return true;
}

bool InputStream::endDecoding() {
    if (!decode_) return false;
    bool sound = true;
    if (inflate_ && !inflate_->ended()) sound = inflate_->drain(progress_);
    // The call stands before "&& sound" so that the encoded body is read to its end even when
    // decompression failed.
    sound = decode_->drainToEnd(progress_) && sound;
    // An ended or failed decompressor takes nothing more from below.
    if (inflate_) inflate_->setBelow(raw_.get());
    decode_.reset();
    if (!sound) ok_ = false;
    return sound;
}

// The header lies in the clear where the password was set; the test reads
// it and returns to where it was.
PasswordTest InputStream::testPassword(const HChar* password) {
    if (decode_ || inflate_) {
        refuse(path_);
        return PasswordTest::Failed;
    }
    const std::int64_t here = raw_->tell();
    if (here < 0) return PasswordTest::Failed;
    const PasswordTest result = Password_Test(*raw_, request(password, PasswordVariant::Current));
    // Goes back whatever the test said; if that fails, the result is given up, since the position
    // is no longer the caller's.
    if (!raw_->seek(here)) return PasswordTest::Failed;
    return result;
}

bool InputStream::close() {
    inflate_.reset();
    decode_.reset();
    raw_.reset();
    if (fd_ < 0) return true;
    const int fd = fd_;
    // Cleared before closing, so that the destructor's call after an explicit close does not close
    // the handle twice.
    fd_ = -1;
    return L20_FileClose(fd) == 0;
}

OutputStream::OutputStream(std::unique_ptr<FileSink> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)) {}

OutputStream::OutputStream(std::unique_ptr<MemorySink> memory) : memory_(std::move(memory)) {}

OutputStream::~OutputStream() {
    if (!closed_) close();
}

// Relies on each constructor setting exactly one of file_ and memory_.
RawSink& OutputStream::raw() {
    if (file_) return *file_;
    return *memory_;
}

WriteLayer& OutputStream::top() {
    if (deflate_) return *deflate_;
    if (encode_) return *encode_;
    return raw();
}

bool OutputStream::write(Bytes data) {
    // After a failure nothing more is written: the bytes would follow a gap.
    if (!ok_) return false;
    if (!top().write(data)) ok_ = false;
    return ok_;
}

bool OutputStream::writeZeros(std::uint64_t n) {
    static constexpr std::array<std::uint8_t, 4096> kZeros{};
    while (n > 0) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(n, kZeros.size()));
        if (!write({kZeros.data(), piece})) return false;
        n -= piece;
    }
    return true;
}

bool OutputStream::compressOn() {
    if (!deflate_)
        deflate_ = std::make_unique<DeflateSink>(encode_ ? encode_.get()
                                                         : static_cast<WriteLayer*>(&raw()));
    return ok_;
}

bool OutputStream::compressOff() {
    if (!deflate_) return ok_;
    // After a failure finish is not called, since it would write behind a gap.
    const bool sound = ok_ && deflate_->finish();
    deflate_.reset();
    if (!sound) ok_ = false;
    return sound;
}

// A compressed segment that already holds bytes ends before the header,
// in the clear; one not yet begun moves above the encoder.
bool OutputStream::setPassword(const HChar* password, PasswordVariant variant) {
    if (encode_) {
        refuse(path_);
        return false;
    }
    if (!ok_) return false;
    if (deflate_ && deflate_->started()) {
        if (!deflate_->finish()) {
            ok_ = false;
            return false;
        }
        deflate_ = std::make_unique<DeflateSink>(&raw());
    }
    encode_ =
        Password_StartEncoding(raw(), {password, variant, progress_, path_}, Stream_KeyCost());
    if (!encode_) {
        // A document that asked for protection is never written without it.
        ok_ = false;
        return false;
    }
    if (deflate_) deflate_->setBelow(encode_.get());
    return true;
}

// Flushes the raw sink only; the layers above are not ended or asked for bytes they still hold.
bool OutputStream::flush() {
    return raw().flush() && ok_;
}

void OutputStream::markTail() {
    // Counts at the raw sink, below the layers: with 500 bytes there at the mark and 620 now,
    // tailCount answers 120.
    mark_ = raw().written();
    marked_ = true;
}

std::uint64_t OutputStream::tailCount() const {
    if (!marked_) return 0;
    const RawSink& sink = file_ ? static_cast<const RawSink&>(*file_) : *memory_;
    return sink.written() - mark_;
}

bool OutputStream::endLayers() {
    // Deflate finishes first because its last bytes still have to pass through the encoder.
    if (ok_ && deflate_ && !deflate_->finish()) ok_ = false;
    if (ok_ && encode_ && !encode_->finish()) ok_ = false;
    deflate_.reset();
    encode_.reset();
    return ok_;
}

bool OutputStream::close(void** block, std::size_t* size) {
    if (closed_) return false;
    // Set before any work, so that neither a second call nor the destructor ends the layers again,
    // even if this close fails.
    closed_ = true;
    bool sound = endLayers();
    // The file is closed even when the layers failed, so the handle is not left open.
    if (file_) return file_->close() && sound;
    // Without a taker, or after a failure, the block is not released and stays with memory_.
    if (!sound || block == nullptr) return sound;
    *block = memory_->release(size);
    if (*block == nullptr) {
        L20_SetError(kErrNoMemory);
        return false;
    }
    return true;
}
