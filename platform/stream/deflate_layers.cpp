/*
 * Inflates and deflates one zlib segment between a stream's layers. A reader's peek pulls
 * compressed bytes up from the layer below, while a writer's bytes are deflated through a fixed
 * buffer and handed down at once. zlib's state is set up on first use in both directions. The
 * sink's finish must be called to write the segment's end, without which the source reports
 * damage.
 */
#include "platform/stream/deflate_layers.h"

#include <algorithm>
#include <climits>

#include "platform/errors.h"

namespace {

constexpr std::size_t kInflateChunk = 64 * 1024;
constexpr std::size_t kDeflateChunk = 64 * 1024;
// zlib counts in 32-bit units; larger writes are handed over in pieces.
constexpr std::size_t kMaxZlibPiece = std::size_t{1} << 30;

}  // namespace

InflateSource::InflateSource(ReadLayer* below, std::string path)
    : below_(below), path_(std::move(path)), out_(kInflateChunk) {}

InflateSource::~InflateSource() {
    if (initialised_) inflateEnd(&z_);
    out_.wipe();
}

void InflateSource::fail(std::uint32_t code) {
    failed_ = true;
    if (code != 0) L20_SetErrorStr(code, path_);
}

// An empty answer means the end or a failure; failed() tells which.
Bytes InflateSource::peek() {
    if (out_.empty() && !ended_ && !failed_) fill();
    return out_.ready();
}

void InflateSource::fill() {
    started_ = true;
    if (!initialised_) {
        if (inflateInit(&z_) != Z_OK) return fail(kErrNoMemory);
        initialised_ = true;
    }
    const std::span<std::uint8_t> room = out_.startFill();
    z_.next_out = room.data();
    z_.avail_out = static_cast<uInt>(room.size());
    // One call of inflate may take input and give no output yet, so the loop goes on until at
    // least one byte is produced, or the segment ends or fails.
    while (z_.avail_out == room.size() && !ended_ && !failed_) {
        const Bytes in = below_->peek();
        if (in.empty()) {
            // The layer below either failed (and said why) or ended before
            // the segment did: the data was cut short.
            fail(below_->failed() ? 0 : kErrDamagedData);
            break;
        }
        z_.next_in = const_cast<Bytef*>(in.data());
        z_.avail_in = static_cast<uInt>(std::min(in.size(), kMaxZlibPiece));
        const uInt before = z_.avail_in;
        const uInt roomBefore = z_.avail_out;
        const int result = inflate(&z_, Z_NO_FLUSH);
        // Only what zlib used is consumed, so the bytes after the segment's end stay below for
        // whoever reads next.
        below_->consume(before - z_.avail_in);
        if (result == Z_STREAM_END) {
            ended_ = true;
        } else if (result == Z_MEM_ERROR) {
            fail(kErrNoMemory);
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            fail(kErrDamagedData);
        } else if (before == z_.avail_in && roomBefore == z_.avail_out) {
            fail(kErrDamagedData);  // no progress with input and room: never loop
        }
    }
    out_.filled(room.size() - z_.avail_out);
}

// False with failed() still false means that the progress function stopped it.
bool InflateSource::drain(StreamProgressFn progress) {
    while (!ended_ && !failed_) {
        out_.consume(out_.ready().size());
        fill();
        if (progress != nullptr && progress(1) == 0) return false;
    }
    out_.clear();
    return !failed_;
}

DeflateSink::DeflateSink(WriteLayer* below) : below_(below), out_(kDeflateChunk) {}

DeflateSink::~DeflateSink() {
    if (initialised_) deflateEnd(&z_);
}

bool DeflateSink::initialise() {
    if (initialised_) return true;
    if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) {
        L20_SetError(kErrNoMemory);
        return false;
    }
    initialised_ = true;
    return true;
}

// Deflates what is in z_ and hands the output down, until the input is
// used up (or, when finishing, the segment's end is written).
bool DeflateSink::run(int flush) {
    for (;;) {
        z_.next_out = out_.data();
        z_.avail_out = static_cast<uInt>(out_.size());
        const int result = deflate(&z_, flush);
        if (result == Z_STREAM_ERROR) {
            L20_SetError(kErrNoMemory);
            return false;
        }
        const std::size_t produced = out_.size() - z_.avail_out;
        if (produced > 0 && !below_->write({out_.data(), produced})) return false;
        // A full output buffer may mean that zlib holds more, so input used up is not enough: the
        // loop runs again until some room is left over. That last call may produce nothing and
        // answer Z_BUF_ERROR, which is no failure here.
        if (flush == Z_FINISH ? result == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out > 0)
            return true;
    }
}

bool DeflateSink::write(Bytes data) {
    // Returns before zlib is set up, so an empty write does not count as a start.
    if (data.empty()) return true;
    if (finished_ || !initialise()) return false;
    started_ = true;
    while (!data.empty()) {
        const std::size_t n = std::min(data.size(), kMaxZlibPiece);
        z_.next_in = const_cast<Bytef*>(data.data());
        z_.avail_in = static_cast<uInt>(n);
        if (!run(Z_NO_FLUSH)) return false;
        data = data.subspan(n);
    }
    return true;
}

bool DeflateSink::finish() {
    if (finished_) return true;
    if (!initialise()) return false;
    finished_ = true;
    // All input was used up by the earlier writes; only what zlib still holds remains to be
    // flushed.
    z_.next_in = nullptr;
    z_.avail_in = 0;
    return run(Z_FINISH);
}
