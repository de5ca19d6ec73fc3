/*
 * Moves bytes between files or memory and the layers above them. Readers alternate peek() and
 * consume(): a file source refills its buffer only once it is used up, so its descriptor runs
 * ahead of the reader by the bytes still held, and positions are worked out from both. Sinks
 * gather what write() receives; a file sink passes it on when its buffer fills or on flush() and
 * close(), while a memory sink grows one block until release() gives it away.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/stream/stream_layers.h"

// Loops because one peek() may offer less than is wanted. A short count means the end or a failure
// alike; the caller asks the layer's failed() to tell them apart.
std::size_t Layer_ReadInto(ReadLayer& layer, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const Bytes ready = layer.peek();
        if (ready.empty()) break;
        const std::size_t n = std::min(ready.size(), out.size() - done);
        std::memcpy(out.data() + done, ready.data(), n);
        layer.consume(n);
        done += n;
    }
    return done;
}

// Call only when all ready bytes are consumed, since those between pos_ and end_ are dropped. With
// pos_ 20 and floor_ 16, the 4 taken bytes move to offsets 12 to 15, floor_ becomes 12 and new
// bytes start at 16, so unconsume(4) still works after the refill.
std::span<std::uint8_t> ProducedBytes::startFill() {
    const std::size_t keep = std::min(kPutBackBytes, pos_ - floor_);
    std::memmove(buf_.data() + kPutBackBytes - keep, buf_.data() + pos_ - keep, keep);
    floor_ = kPutBackBytes - keep;
    pos_ = end_ = kPutBackBytes;
    return {buf_.data() + kPutBackBytes, buf_.size() - kPutBackBytes};
}

void ProducedBytes::wipe() {
    Secret_Wipe(buf_.data(), buf_.size());
    clear();
}

FileSource::FileSource(int fd, std::size_t bufferSize, std::string path)
    : fd_(fd), path_(std::move(path)), buf_(bufferSize) {}

Bytes FileSource::peek() {
    // The end and a failure both stick: later calls answer empty without reading again until
    // seek() clears them, or resync() in the case of the end.
    if (pos_ < end_ || atEnd_ || failed_) return {buf_.data() + pos_, end_ - pos_};
    const std::int64_t got = L20_FileRead(fd_, buf_.data(), static_cast<std::int64_t>(buf_.size()));
    pos_ = 0;
    end_ = 0;
    if (got < 0) {
        failed_ = true;
        return {};
    }
    end_ = static_cast<std::size_t>(got);
    if (got == 0) atEnd_ = true;
    return {buf_.data(), end_};
}

bool FileSource::unconsume(std::size_t n) {
    if (n <= pos_) {
        pos_ -= n;
        return true;
    }
    // The bytes went with an earlier refill, so they are read from the file again. With the
    // descriptor at 8192 and 4094 bytes held, tell() gives 4098, and giving back 4 seeks to 4094.
    const std::int64_t here = tell();
    return here >= static_cast<std::int64_t>(n) && seek(here - static_cast<std::int64_t>(n));
}

std::int64_t FileSource::tell() const {
    const std::int64_t filePos = L20_FileSeek(fd_, 0, kSeekCur);
    if (filePos < 0) return -1;
    return filePos - static_cast<std::int64_t>(end_ - pos_);
}

std::int64_t FileSource::remaining() const {
    const std::int64_t here = tell();
    const std::int64_t size = here < 0 ? -1 : L20_FileLength(fd_);
    return size < 0 ? -1 : std::max<std::int64_t>(0, size - here);
}

bool FileSource::seek(std::int64_t position) {
    pos_ = end_ = 0;
    atEnd_ = false;
    if (position < 0) {
        L20_SetErrorStr(Err_FromErrno(EINVAL), path_);
        return false;
    }
    if (L20_FileSeek(fd_, position, kSeekSet) < 0) {
        failed_ = true;
        return false;
    }
    failed_ = false;
    return true;
}

bool FileSource::resync() {
    // With nothing held the descriptor already stands at the stream's position; forgetting the end
    // lets the next peek() try the file again.
    if (pos_ == end_) {
        pos_ = end_ = 0;
        atEnd_ = false;
        return !failed_;
    }
    const std::int64_t here = tell();
    return here >= 0 && seek(here);
}

bool MemorySource::unconsume(std::size_t n) {
    if (n > pos_) return false;
    pos_ -= n;
    return true;
}

bool MemorySource::seek(std::int64_t position) {
    if (position < 0 || static_cast<std::uint64_t>(position) > data_.size()) {
        L20_SetError(Err_FromErrno(EINVAL));
        return false;
    }
    pos_ = static_cast<std::size_t>(position);
    return true;
}

FileSink::FileSink(int fd, std::size_t bufferSize, std::string path)
    : fd_(fd), path_(std::move(path)), buf_(bufferSize) {}

bool FileSink::write(Bytes data) {
    written_ += data.size();
    while (!data.empty()) {
        if (used_ == buf_.size() && !flush()) return false;
        const std::size_t n = std::min(data.size(), buf_.size() - used_);
        std::memcpy(buf_.data() + used_, data.data(), n);
        used_ += n;
        data = data.subspan(n);
    }
    return true;
}

bool FileSink::flush() {
    if (used_ == 0) return true;
    const std::int64_t put = L20_FileWrite(fd_, buf_.data(), static_cast<std::int64_t>(used_));
    // Emptied even when the write failed, so that batch is not written a second time.
    used_ = 0;
    return put >= 0;
}

bool FileSink::close() {
    bool sound = flush();
    // The callers rename the file over a document next: its bytes must be
    // on the disk before that, or a power cut could leave an empty file.
    if (sound && fsync(fd_) != 0) {
        L20_SetErrorStr(Err_FromErrno(errno), path_);
        sound = false;
    }
    // The descriptor is closed even after a failed flush or sync, and the earlier failure still
    // decides the answer.
    if (L20_FileClose(fd_) != 0) sound = false;
    fd_ = -1;
    return sound;
}

MemorySink::~MemorySink() {
    L20_MemFree(block_);
}

bool MemorySink::write(Bytes data) {
    if (data.empty()) return true;
    if (data.size() > capacity_ - size_) {
        // Doubling keeps repeated small writes cheap; a large write gets its exact size. With 4000
        // of 4096 bytes used, 200 more grow the block to 8192, but 5000 more grow it to 9000.
        std::size_t wanted = std::max<std::size_t>(capacity_ * 2, 4096);
        if (wanted - size_ < data.size()) wanted = size_ + data.size();
        if (wanted < size_) {  // the sum wrapped around
            L20_SetError(kErrNoMemory);
            return false;
        }
        void* grown = L20_MemRealloc(block_, wanted);
        if (grown == nullptr) {
            // The old block stays in block_, so what was written before is still owned and freed
            // later.
            L20_SetError(kErrNoMemory);
            return false;
        }
        block_ = static_cast<std::uint8_t*>(grown);
        capacity_ = wanted;
    }
    std::memcpy(block_ + size_, data.data(), data.size());
    size_ += data.size();
    written_ += data.size();
    return true;
}

void* MemorySink::release(std::size_t* size) {
    if (size != nullptr) *size = size_;
    void* block = block_;
    if (block == nullptr) block = L20_MemAlloc(1);  // an empty stream still gives a block
    block_ = nullptr;
    size_ = capacity_ = 0;
    return block;
}
