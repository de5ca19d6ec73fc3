// The byte input and output of one native file, over streams of their own.
// The position is counted here while no layer is on, so that every length
// read from a file can be checked against what is left of it; once the
// body is compressed or encrypted, what is left is unknown and lengths are
// read piece by piece instead.
#include "files/native/byte_io.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/files.h"
#include "platform/stream/stream_objects.h"

namespace {

// Gives fixed-width little-endian reads and writes for one file or memory block, over a stream
// object that carries the compression and encryption. The input keeps its stream, length, counted
// position and layer flag together in one Source, and the length checks in readPieces, skip and
// seek rest on them. Pushing a memory block sets the current stream aside on a stack, and popping
// brings it back with its state. This constant is the answer for an unknown remainder: as the
// largest 64-bit value it lets any length pass a check against it.
constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

}  // namespace

// --- Input ----------------------------------------------------------------------------------

NativeInput::NativeInput() = default;
// Defined here because the header only declares ByteInput, and the unique_ptr in Source needs the
// complete type to destroy it.
NativeInput::~NativeInput() = default;
NativeInput::NativeInput(NativeInput&&) noexcept = default;
NativeInput& NativeInput::operator=(NativeInput&&) noexcept = default;

void NativeInput::advance(std::uint64_t n) {
    // The count stops at the length, so remaining() can subtract without wrapping below zero.
    if (!cur_.layered) cur_.pos = std::min(cur_.length, cur_.pos + n);
}

int NativeInput::openFile(const std::string& path) {
    close();
    auto stream = ByteInput::openFile(path, kStreamDocumentBuffer);
    if (!stream) return 0;
    const std::int64_t length = L20_FileLength(stream->fd());
    if (length < 0) return 0;
    cur_ = Source{std::move(stream), static_cast<std::uint64_t>(length), 0, false};
    return 1;
}

int NativeInput::openMemory(std::span<const std::byte> bytes) {
    close();
    cur_ = Source{ByteInput::openMemory(bytes), bytes.size(), 0, false};
    return 1;
}

int NativeInput::pushMemory(std::span<const std::byte> bytes) {
    // The whole Source moves, so the position and layer flag of the input underneath come back
    // unchanged at popMemory.
    under_.push_back(std::move(cur_));
    cur_ = Source{ByteInput::openMemory(bytes), bytes.size(), 0, false};
    return 1;
}

void NativeInput::popMemory() {
    if (under_.empty()) return;
    cur_ = std::move(under_.back());
    under_.pop_back();
}

void NativeInput::close() {
    // Closes the current source; sources set aside by pushMemory stay on the stack.
    cur_ = Source{};
}

bool NativeInput::isOpen() const {
    return cur_.stream != nullptr;
}

int NativeInput::bytes(void* dst, std::size_t n) {
    if (!isOpen()) {
        // The callers assemble numbers from uninitialised arrays, so a closed input must still
        // fill them.
        std::memset(dst, 0, n);
        return 0;
    }
    const bool ok = cur_.stream->read(dst, n);
    advance(n);
    return ok ? 1 : 0;
}

int NativeInput::readPieces(std::uint32_t n, std::vector<std::uint8_t>* out) {
    constexpr std::size_t kPiece = 0x10000;
    out->clear();
    // With no layer on, a length larger than the rest of the file is refused before any memory is
    // reserved.
    if (n > remaining()) return 0;
    while (out->size() < n) {
        const std::size_t at = out->size();
        // For n = 0x18000 the pieces are 0x10000 and 0x8000, so memory grows only as far as data
        // has really arrived.
        out->resize(at + std::min<std::size_t>(kPiece, n - at));
        if (!bytes(out->data() + at, out->size() - at)) return 0;
    }
    return 1;
}

std::uint8_t NativeInput::u8() {
    std::uint8_t b = 0;
    bytes(&b, 1);
    return b;
}

std::uint16_t NativeInput::u16() {
    std::uint8_t b[2];
    bytes(b, 2);
    // The low byte comes first: bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t NativeInput::u32() {
    std::uint8_t b[4];
    bytes(b, 4);
    // Each byte is widened before its shift, since shifting a promoted signed int by 24 could
    // reach the sign bit.
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

int NativeInput::skip(std::uint64_t n) {
    if (!isOpen()) return 0;
    // An input that is not ok has 0 remaining, so any nonzero skip on it ends here too. Under a
    // layer the remainder is kUnknown and the stream itself finds the end.
    if (n > remaining()) {
        // Past the end: the input is left not ok, as a short read leaves it.
        cur_.stream->skip(std::min<std::uint64_t>(n, cur_.length + 1));
        advance(n);
        return 0;
    }
    const bool ok = cur_.stream->skip(n);
    advance(n);
    return ok ? 1 : 0;
}

int NativeInput::seek(std::uint64_t pos) {
    // A position equal to the length is accepted and leaves nothing to read.
    if (!isOpen() || cur_.layered || pos > cur_.length) return 0;
    if (!cur_.stream->seek(static_cast<std::int64_t>(pos), kStreamSeekStart)) return 0;
    cur_.pos = pos;
    return 1;
}

int NativeInput::putBack(std::uint32_t n) {
    if (!isOpen() || !cur_.stream->seek(-static_cast<std::int64_t>(n), kStreamSeekRelative))
        return 0;
    // The count must follow the stream back, or the lengths checked next would be measured against
    // too small a remainder.
    if (!cur_.layered) cur_.pos -= std::min<std::uint64_t>(cur_.pos, n);
    return 1;
}

std::uint64_t NativeInput::length() const {
    return cur_.length;
}

std::uint64_t NativeInput::remaining() const {
    // Zero after a failure makes every later nonzero length fail its check.
    if (!ok()) return 0;
    return cur_.layered ? kUnknown : cur_.length - cur_.pos;
}

bool NativeInput::ok() const {
    return isOpen() && cur_.stream->ok();
}

bool NativeInput::atEnd() {
    return !isOpen() || cur_.stream->atEnd();
}

int NativeInput::bodyStart() {
    // Resets the stream's layers as resetLayers does, but leaves the layer flag and the counted
    // position alone.
    return isOpen() && cur_.stream->resetLayers() ? 1 : 0;
}

int NativeInput::resetLayers() {
    if (!isOpen()) return 0;
    const bool ok = cur_.stream->resetLayers();
    // The position was not counted under the layer, so it still holds the value from before it
    // until a seek sets it.
    cur_.layered = false;
    return ok ? 1 : 0;
}

int NativeInput::inflate(bool on) {
    if (!isOpen()) return 0;
    const bool ok = cur_.stream->setCompression(on);
    // Switching inflation off does not clear the flag: the position was not counted meanwhile, so
    // the remainder stays unknown until resetLayers.
    if (on) cur_.layered = true;
    return ok ? 1 : 0;
}

bool NativeInput::inflating() const {
    return isOpen() && cur_.stream->isDecompressing();
}

int NativeInput::setPassword(const PasswordText& password, PwdEncoding encoding) {
    if (!isOpen()) return 0;
    // Set before the attempt, so the remainder counts as unknown even when the password is
    // refused.
    cur_.layered = true;
    const auto which = encoding == PwdEncoding::kCurrent ? ByteInput::Encoding::kCurrent
                                                         : ByteInput::Encoding::kEarlier;
    return cur_.stream->setPassword(password.c_str(), which) ? 1 : 0;
}

int NativeInput::testPassword(const PasswordText& password) {
    return isOpen() && cur_.stream->testPassword(password.c_str()) ? 1 : 0;
}

int NativeInput::endDecoding() {
    return isOpen() && cur_.stream->endDecoding() ? 1 : 0;
}

// --- Output ---------------------------------------------------------------------------------

NativeOutput::NativeOutput() = default;
NativeOutput::~NativeOutput() = default;
NativeOutput::NativeOutput(NativeOutput&&) noexcept = default;
NativeOutput& NativeOutput::operator=(NativeOutput&&) noexcept = default;

int NativeOutput::openFile(const std::string& path) {
    cur_ = ByteOutput::createFile(path, kStreamDocumentBuffer);
    return cur_ ? 1 : 0;
}

int NativeOutput::openMemory() {
    cur_ = ByteOutput::openMemory();
    return 1;
}

int NativeOutput::pushMemory() {
    under_.push_back(std::move(cur_));
    cur_ = ByteOutput::openMemory();
    return 1;
}

int NativeOutput::popMemory(std::vector<std::byte>* memOut) {
    if (under_.empty()) return 0;
    // The output underneath is restored whether or not this close succeeds; its result is kept for
    // the caller.
    const int ok = close(memOut);
    cur_ = std::move(under_.back());
    under_.pop_back();
    return ok;
}

int NativeOutput::close(std::vector<std::byte>* memOut) {
    if (!cur_) return 0;
    // Moved out first, so the output counts as closed even when the stream's own close fails.
    const std::unique_ptr<ByteOutput> out = std::move(cur_);
    return out->close(memOut) ? 1 : 0;
}

bool NativeOutput::isOpen() const {
    return cur_ != nullptr;
}

void NativeOutput::bytes(const void* src, std::size_t n) {
    // Gives no result; writers test ok() after a run of writes, and it is false for a closed
    // output.
    if (cur_ && n) cur_->write(src, n);
}

void NativeOutput::u8(std::uint8_t v) {
    bytes(&v, 1);
}

void NativeOutput::u16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    bytes(b, 2);
}

void NativeOutput::u32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 24)};
    bytes(b, 4);
}

void NativeOutput::zeros(std::size_t n) {
    if (cur_ && n) cur_->writeZeros(n);
}

bool NativeOutput::ok() const {
    return cur_ && cur_->ok();
}

int NativeOutput::canDeflate() const {
    return ok() ? 1 : 0;
}

int NativeOutput::deflate(bool on) {
    return cur_ && cur_->setCompression(on) ? 1 : 0;
}

bool NativeOutput::deflating() const {
    return cur_ && cur_->isCompressing();
}

int NativeOutput::setPassword(const PasswordText& password) {
    return cur_ && cur_->setPassword(password.c_str()) ? 1 : 0;
}

void NativeOutput::markTail() {
    if (cur_) cur_->markTail();
}

std::uint64_t NativeOutput::tailCount() const {
    return cur_ ? cur_->tailCount() : 0;
}
