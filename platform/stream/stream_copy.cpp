// L20_StreamCopy: raw bytes between files and the current streams.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/stream/byte_stream.h"
#include "platform/stream/streams.h"

namespace {

constexpr std::size_t kCopyPiece = 64 * 1024;

// Reads from the first source given: a path, then a handle, then the current input stream. Only a
// file opened here by path is closed again; a caller's handle stays open.
class CopySource {
  public:
    // Answers false (with a pending error) when the source cannot be had.
    bool open(const char* path, int handle) {
        if (path != nullptr) {
            name_ = path;
            fd_ = L20_FileOpen(path, kFileRead);
            owned_ = fd_ >= 0;
            return fd_ >= 0;
        }
        if (handle >= 0) {
            fd_ = handle;
            return true;
        }
        stream_ = Stream_CurrentInput();
        if (stream_ == nullptr)
            L20_SetError(Err_FromErrno(EBADF));
        else
            name_ = stream_->path();
        return stream_ != nullptr;
    }

    ~CopySource() {
        if (owned_) L20_FileClose(fd_);
    }

    const std::string& name() const { return name_; }

    // A file that is too short is refused before anything is written.
    bool holds(std::int64_t length) const {
        // A negative length means up to the end, and a stream's length is not checked ahead, so a
        // short stream shows only during the copy.
        if (stream_ != nullptr || length < 0) return true;
        const std::int64_t size = L20_FileLength(fd_);
        const std::int64_t here = L20_FileSeek(fd_, 0, kSeekCur);
        return size >= 0 && here >= 0 && size - here >= length;
    }

    // Answers the bytes read, 0 at the end, -1 on failure.
    std::int64_t read(std::uint8_t* out, std::size_t n) {
        if (stream_ == nullptr) return L20_FileRead(fd_, out, static_cast<std::int64_t>(n));
        const std::size_t got = Layer_ReadInto(stream_->top(), {out, n});
        // Bytes that arrived before a failure are delivered first; the failure is reported by the
        // next call, which gets none.
        if (got == 0 && stream_->top().failed()) return -1;
        return static_cast<std::int64_t>(got);
    }

  private:
    std::string name_;
    int fd_ = -1;
    bool owned_ = false;
    InputStream* stream_ = nullptr;
};

// Writes to a newly created file or to the current output stream. After a successful open,
// finish() must run, as there is no destructor to close the file.
class CopyDestination {
  public:
    bool open(const char* path) {
        if (path == nullptr) {
            stream_ = Stream_CurrentOutput();
            if (stream_ == nullptr) L20_SetError(Err_FromErrno(EBADF));
            return stream_ != nullptr;
        }
        path_ = path;
        fd_ = L20_FileCreate(path);
        return fd_ >= 0;
    }

    bool write(const std::uint8_t* data, std::size_t n) {
        if (stream_ != nullptr) return stream_->write({data, n});
        return L20_FileWrite(fd_, data, static_cast<std::int64_t>(n)) >= 0;
    }

    // Closes a destination file; a failed copy leaves no part of one.
    bool finish(bool sound) {
        if (fd_ < 0) return sound;
        // The close comes first in the expression so that it also happens after a failed copy; a
        // failing close makes the copy fail too.
        sound = L20_FileClose(fd_) == 0 && sound;
        fd_ = -1;
        if (!sound) {
            ErrorScope scope;  // the copy's own error is the one to report
            L20_FileDelete(path_.c_str());
        }
        return sound;
    }

  private:
    std::string path_;
    int fd_ = -1;
    OutputStream* stream_ = nullptr;
};

}  // namespace

// Answers 1 on success and 0 on failure. A length of -1 copies to the end, and a null dstPath
// writes to the current output. The source is opened and measured before the destination is
// created, so a refused source leaves an existing destination file alone.
int L20_StreamCopy(const char* dstPath, const char* srcPath, int srcHandle, std::int64_t length) {
    if (length < -1) {
        L20_SetError(Err_FromErrno(EINVAL));
        return 0;
    }
    CopySource source;
    if (!source.open(srcPath, srcHandle)) return 0;
    if (!source.holds(length)) {
        // An error already pending is kept; otherwise the source was simply too short.
        if (L20_GetError() == 0) L20_SetErrorStr(kErrDamagedData, source.name());
        return 0;
    }
    CopyDestination destination;
    if (!destination.open(dstPath)) return 0;

    std::vector<std::uint8_t> piece(kCopyPiece);
    std::int64_t left = length;
    bool sound = true;
    // A length of 150000 is asked for as 65536, 65536 and 18928 bytes; short reads just add
    // rounds. With length 0 nothing is read, but a destination file is still created.
    while (sound && left != 0) {
        const std::size_t want =
            left < 0 ? piece.size()
                     : static_cast<std::size_t>(std::min<std::int64_t>(left, kCopyPiece));
        const std::int64_t got = source.read(piece.data(), want);
        if (got <= 0) {
            // Running out of bytes is success only for an open-ended copy; with a set length it
            // means the source was cut short.
            sound = got == 0 && left < 0;
            if (got == 0 && left > 0) L20_SetErrorStr(kErrDamagedData, source.name());
            break;
        }
        sound = destination.write(piece.data(), static_cast<std::size_t>(got));
        // An open-ended copy keeps left at -1, so only the end of the source or a failure stops
        // it.
        if (left > 0) left -= got;
    }
    return destination.finish(sound) ? 1 : 0;
}
