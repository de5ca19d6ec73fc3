// Streams owned by their user, over the same stream objects the current
// streams are.
#include "platform/stream/stream_objects.h"

#include <cstring>

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/stream/streams.h"

// --- Input ----------------------------------------------------------------------------------

ByteInput::ByteInput(std::unique_ptr<InputStream> in) : in_(std::move(in)) {}
// Defined here because in_ points to a type the header only declares, and a unique_ptr needs the
// whole type to delete it. Destroying in_ closes the stream and its handle.
ByteInput::~ByteInput() = default;

std::unique_ptr<ByteInput> ByteInput::openFile(const std::string& path, int bufferSize) {
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return nullptr;
    auto source = std::make_unique<FileSource>(fd, Stream_BufferSize(bufferSize), path);
    // The source and the stream get the same handle; InputStream::close drops the source first and
    // then closes the handle.
    return std::unique_ptr<ByteInput>(
        new ByteInput(std::make_unique<InputStream>(std::move(source), fd, path)));
}

std::unique_ptr<ByteInput> ByteInput::openMemory(std::span<const std::byte> bytes) {
    auto source = std::make_unique<MemorySource>(
        Bytes{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return std::unique_ptr<ByteInput>(
        new ByteInput(std::make_unique<InputStream>(std::move(source), -1, std::string())));
}

int ByteInput::fd() const {
    return in_->fd();
}

bool ByteInput::read(void* buffer, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::size_t got = in_->read({out, n});
    if (got == n) return true;
    // With 6 bytes left and 10 asked for, 6 arrive, the last 4 are zeroed and the answer is false,
    // so a caller that ignores it does not work on old buffer contents.
    std::memset(out + got, 0, n - got);
    return false;
}

// A short count clears ok() here as it does in read, but the rest of the buffer is left untouched.
std::size_t ByteInput::readSome(void* buffer, std::size_t n) {
    return in_->read({static_cast<std::uint8_t*>(buffer), n});
}

bool ByteInput::skip(std::uint64_t n) {
    return in_->skip(n);
}
bool ByteInput::seek(std::int64_t position, int origin) {
    return in_->seek(position, origin);
}
bool ByteInput::ok() const {
    return in_->ok();
}
bool ByteInput::atEnd() {
    return in_->atEnd();
}
std::int64_t ByteInput::bound() const {
    return in_->bound();
}
bool ByteInput::resetLayers() {
    return in_->reset();
}
bool ByteInput::setCompression(bool on) {
    // Switching off passes over whatever is left of the segment, so that the next read starts
    // right behind it. With no layer on, it succeeds and does nothing.
    return on ? in_->compressOn() : in_->compressOff();
}
bool ByteInput::isDecompressing() const {
    return in_->isDecompressing();
}
bool ByteInput::setPassword(const HChar* password, Encoding encoding) {
    return in_->setPassword(password, encoding == Encoding::kCurrent ? PasswordVariant::Current
                                                                     : PasswordVariant::Earlier);
}
bool ByteInput::testPassword(const HChar* password) {
    // Any result but a match is false, a test that could not be carried out included.
    return in_->testPassword(password) == PasswordTest::Matches;
}
bool ByteInput::endDecoding() {
    return in_->endDecoding();
}
// The password and draining calls pass on the callback held at that moment, so set it before them.
void ByteInput::setProgress(StreamProgressFn progress) {
    in_->setProgress(progress);
}

// --- Output ---------------------------------------------------------------------------------

ByteOutput::ByteOutput(std::unique_ptr<OutputStream> out) : out_(std::move(out)) {}
ByteOutput::~ByteOutput() = default;

std::unique_ptr<ByteOutput> ByteOutput::createFile(const std::string& path, int bufferSize) {
    const int fd = L20_FileCreate(path.c_str());
    if (fd < 0) return nullptr;
    // The handle goes to the sink alone here; OutputStream closes it through FileSink::close.
    auto sink = std::make_unique<FileSink>(fd, Stream_BufferSize(bufferSize), path);
    return std::unique_ptr<ByteOutput>(
        new ByteOutput(std::make_unique<OutputStream>(std::move(sink), path)));
}

std::unique_ptr<ByteOutput> ByteOutput::openMemory() {
    return std::unique_ptr<ByteOutput>(
        new ByteOutput(std::make_unique<OutputStream>(std::make_unique<MemorySink>())));
}

bool ByteOutput::isMemory() const {
    return out_->isMemory();
}
bool ByteOutput::write(const void* buffer, std::size_t n) {
    // An empty write answers true without reaching the stream, even after an earlier failure; ok()
    // still tells of that failure.
    return n == 0 || out_->write({static_cast<const std::uint8_t*>(buffer), n});
}
bool ByteOutput::writeZeros(std::uint64_t n) {
    return out_->writeZeros(n);
}
bool ByteOutput::ok() const {
    return out_->ok();
}
bool ByteOutput::setCompression(bool on) {
    return on ? out_->compressOn() : out_->compressOff();
}
bool ByteOutput::isCompressing() const {
    return out_->isCompressing();
}
bool ByteOutput::setPassword(const HChar* password) {
    return out_->setPassword(password, PasswordVariant::Current);
}
void ByteOutput::setProgress(StreamProgressFn progress) {
    out_->setProgress(progress);
}
void ByteOutput::markTail() {
    out_->markTail();
}
std::uint64_t ByteOutput::tailCount() const {
    return out_->tailCount();
}

bool ByteOutput::close(std::vector<std::byte>* memOut) {
    if (!out_->isMemory()) return out_->close();
    void* block = nullptr;
    std::size_t size = 0;
    // The block is asked for even when memOut is null, and is then just freed. On failure memOut
    // keeps its old contents; on success assign replaces them with a copy, and the block goes back
    // through L20_MemFree. A second close answers false.
    if (!out_->close(&block, &size)) return false;
    if (memOut) {
        const auto* p = static_cast<const std::byte*>(block);
        memOut->assign(p, p + size);
    }
    L20_MemFree(block);
    return true;
}
