// The stream calls: the open streams, reading and writing forms, records
// and the control operations.
#include "platform/stream/byte_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/stream/record_layout.h"
#include "platform/stream/streams.h"

namespace {

// Each open function sets exactly one of the two. Code that finds no `in` uses `out` without
// testing it, so an entry with both null would crash.
struct OpenStream {
    std::unique_ptr<InputStream> in;
    std::unique_ptr<OutputStream> out;
};

// Opened in order; the last of each direction is current.
std::vector<OpenStream> g_open;

void refuse() {
    L20_SetError(Err_FromErrno(EINVAL));
}

// A missing stream is recorded as EBADF here, while the plain Stream_CurrentInput lookup records
// nothing. Use the plain one where having no input is an ordinary answer.
InputStream* needInput() {
    InputStream* in = Stream_CurrentInput();
    if (in == nullptr) L20_SetError(Err_FromErrno(EBADF));
    return in;
}

OutputStream* needOutput() {
    OutputStream* out = Stream_CurrentOutput();
    if (out == nullptr) L20_SetError(Err_FromErrno(EBADF));
    return out;
}

// The pointer leads into the vector, so the next open or close makes it invalid.
OpenStream* needRecent() {
    if (g_open.empty()) {
        L20_SetError(Err_FromErrno(EBADF));
        return nullptr;
    }
    return &g_open.back();
}

// "a" and "b" give "a/b", and "a/" gives the same. An empty or null dir adds no slash, so path
// stays relative or absolute as given.
std::string joinPath(const char* dir, const char* path) {
    std::string full = dir != nullptr ? dir : "";
    if (!full.empty() && full.back() != '/') full += '/';
    return full + path;
}

// The buffer is defined whatever happens: with 3 of 8 bytes read, the last 5 become zero. Without
// an input stream all of it is zeroed and EBADF is recorded, whereas a short read adds no error
// here.
bool readExactly(void* buffer, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    InputStream* in = needInput();
    const std::size_t got = in != nullptr ? in->read({out, n}) : 0;
    if (got == n) return true;
    std::memset(out + got, 0, n - got);
    return false;
}

bool writeAll(const void* buffer, std::size_t n) {
    OutputStream* out = needOutput();
    return out != nullptr && out->write({static_cast<const std::uint8_t*>(buffer), n});
}

// The failure of a short read is dropped, so callers learn of it through L20_StreamOk. If a 16-bit
// value has just the byte 34 left, the answer is 0x0034.
template <typename T>
T readLittle() {
    std::array<std::uint8_t, sizeof(T)> bytes{};
    readExactly(bytes.data(), bytes.size());
    T v = 0;
    // The first byte is the lowest: 34 12 gives 0x34 | 0x12 << 8 = 0x1234. Widening to T before
    // the shift keeps a fourth byte of 0x80 or more out of the sign bit of an int.
    for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<T>(v | T{bytes[i]} << (8 * i));
    return v;
}

// Takes the value apart by shifts, so the bytes come out the same on a machine of either byte
// order. T must be unsigned, as it is in the calls below.
template <typename T>
int writeLittle(T v) {
    std::array<std::uint8_t, sizeof(T)> bytes{};
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return writeAll(bytes.data(), bytes.size()) ? 1 : 0;
}

// Swaps elements between little-endian and the machine's order in place.
void swapToLittle(std::uint8_t* data, int elementSize, std::size_t count) {
    // Reversing the bytes is its own inverse, so the same call serves both reading and writing.
    if constexpr (std::endian::native == std::endian::little) return;
    for (std::size_t i = 0; i < count; ++i)
        std::reverse(data + i * elementSize, data + (i + 1) * elementSize);
}

// The byte size of an array; refused when the element size is not one of
// ours, the product overflows or there is no buffer.
bool arrayBytes(const void* buffer, int elementSize, std::size_t count, std::size_t* bytes) {
    const bool sizeOk = elementSize == 1 || elementSize == 2 || elementSize == 4;
    // The size test comes first so that the division cannot meet zero. Dividing the limit avoids
    // forming a product that has already wrapped: 4-byte elements are refused above SIZE_MAX / 4.
    if (!sizeOk || count > SIZE_MAX / static_cast<std::size_t>(elementSize) ||
        (buffer == nullptr && count > 0)) {
        refuse();
        return false;
    }
    *bytes = count * static_cast<std::size_t>(elementSize);
    return true;
}

struct ControlArg {
    const HChar* password = nullptr;
    StreamProgressFn progress = nullptr;
};

// Goes to the stream on top of the list, not to the current input. With a memory output opened
// over a file being read, the password lands on the memory output while reads still come from the
// file.
std::int64_t setPassword(const ControlArg& arg, PasswordVariant variant) {
    OpenStream* recent = needRecent();
    if (recent == nullptr) return 0;
    if (recent->in) return recent->in->setPassword(arg.password, variant) ? 1 : 0;
    return recent->out->setPassword(arg.password, variant) ? 1 : 0;
}

std::int64_t switchCompression(bool on) {
    OpenStream* recent = needRecent();
    if (recent == nullptr) return 0;
    if (recent->in) return (on ? recent->in->compressOn() : recent->in->compressOff()) ? 1 : 0;
    return (on ? recent->out->compressOn() : recent->out->compressOff()) ? 1 : 0;
}

// Carries out the operation for all the L20_StreamControl overloads. An overload without a
// password or callback leaves that field null, and the operation receives the null as it is. An
// unknown number is refused with EINVAL.
std::int64_t control(int op, const ControlArg& arg) {
    switch (op) {
        // This flushes the output rather than just looking at its state, so asking can cause a
        // write.
        case kStreamOpOutputSound: {
            OutputStream* out = needOutput();
            return out != nullptr && out->flush() ? 1 : 0;
        }
        case kStreamOpBodyStart:
        case kStreamOpResetInput: {
            InputStream* in = needInput();
            return in != nullptr && in->reset() ? 1 : 0;
        }
        case kStreamOpCompressOn:
            return switchCompression(true);
        case kStreamOpCompressOff:
            return switchCompression(false);
        // A question rather than a use of the stream: without an output the answer is 0 and no
        // error is recorded.
        case kStreamOpMayCompress: {
            const OutputStream* out = Stream_CurrentOutput();
            return out != nullptr && out->ok() ? 1 : 0;
        }
        case kStreamOpPassword:
            return setPassword(arg, PasswordVariant::Current);
        case kStreamOpEarlierPassword:
            return setPassword(arg, PasswordVariant::Earlier);
        case kStreamOpEndDecoding: {
            InputStream* in = needInput();
            return in != nullptr && in->endDecoding() ? 1 : 0;
        }
        // Every outcome but a match gives 0, including having no input, which also records EBADF.
        case kStreamOpTestPassword: {
            InputStream* in = needInput();
            return in != nullptr && in->testPassword(arg.password) == PasswordTest::Matches ? 1 : 0;
        }
        case kStreamOpProgress: {
            OpenStream* recent = needRecent();
            if (recent == nullptr) return 0;
            if (recent->in)
                recent->in->setProgress(arg.progress);
            else
                recent->out->setProgress(arg.progress);
            return 1;
        }
        case kStreamOpMarkTail: {
            OutputStream* out = needOutput();
            if (out == nullptr) return 0;
            out->markTail();
            return 1;
        }
        // 0 can mean an empty tail or no output stream; just the second records EBADF.
        case kStreamOpTailCount: {
            const OutputStream* out = needOutput();
            return out != nullptr ? static_cast<std::int64_t>(out->tailCount()) : 0;
        }
        case kStreamOpIsCompressing: {
            const OpenStream* recent = needRecent();
            if (recent == nullptr) return 0;
            return recent->in ? recent->in->isDecompressing() : recent->out->isCompressing();
        }
        default:
            refuse();
            return 0;
    }
}

}  // namespace

// Zero and negative requests take the default before the cast, which would turn -1 into a huge
// number. Others are held between 512 bytes and 16 MiB: 100 becomes 512.
std::size_t Stream_BufferSize(int requested) {
    constexpr std::size_t kMinBuffer = 512;
    constexpr std::size_t kMaxBuffer = std::size_t{1} << 24;
    if (requested <= 0) return kStreamDocumentBuffer;
    return std::clamp(static_cast<std::size_t>(requested), kMinBuffer, kMaxBuffer);
}

// Searches from the newest entry back, so an input stays current while outputs are opened over it.
// The list owns the stream, and the pointer is good until that stream is closed, even if the list
// grows.
InputStream* Stream_CurrentInput() {
    for (auto it = g_open.rbegin(); it != g_open.rend(); ++it)
        if (it->in) return it->in.get();
    return nullptr;
}

OutputStream* Stream_CurrentOutput() {
    for (auto it = g_open.rbegin(); it != g_open.rend(); ++it)
        if (it->out) return it->out.get();
    return nullptr;
}

int L20_StreamOpenRead(const char* dir, const char* path, int bufferSize) {
    if (path == nullptr) {
        refuse();
        return -1;
    }
    std::string full = joinPath(dir, path);
    const int fd = L20_FileOpen(full.c_str(), kFileRead);
    // Nothing has been added to the list, so a caller must not close after -1: that would close
    // whichever stream was opened before.
    if (fd < 0) return -1;
    // The source gets its own copy of the path because the next statement moves `full` into the
    // stream.
    auto source = std::make_unique<FileSource>(fd, Stream_BufferSize(bufferSize), full);
    g_open.push_back(
        {std::make_unique<InputStream>(std::move(source), fd, std::move(full)), nullptr});
    return fd;
}

int L20_StreamOpenWrite(const char* dir, const char* path, int bufferSize) {
    if (path == nullptr) {
        refuse();
        return -1;
    }
    std::string full = joinPath(dir, path);
    const int fd = L20_FileCreate(full.c_str());
    if (fd < 0) return -1;
    auto sink = std::make_unique<FileSink>(fd, Stream_BufferSize(bufferSize), full);
    g_open.push_back({nullptr, std::make_unique<OutputStream>(std::move(sink), std::move(full))});
    return fd;
}

// Null with size 0 is accepted and gives an empty input. The stream has -1 for its handle, as no
// file stands behind it.
int L20_StreamOpenMemRead(const void* data, std::size_t size) {
    if (data == nullptr && size > 0) {
        refuse();
        return 0;
    }
    auto source =
        std::make_unique<MemorySource>(Bytes{static_cast<const std::uint8_t*>(data), size});
    g_open.push_back(
        {std::make_unique<InputStream>(std::move(source), -1, std::string()), nullptr});
    return 1;
}

int L20_StreamOpenMemWrite() {
    g_open.push_back({nullptr, std::make_unique<OutputStream>(std::make_unique<MemorySink>())});
    return 1;
}

// Just the newest stream is considered. A memory output with another stream opened over it is
// refused and stays open, so nested streams must be closed in reverse order.
void* L20_StreamCloseMemWrite(std::size_t* size) {
    if (size != nullptr) *size = 0;
    if (g_open.empty() || !g_open.back().out || !g_open.back().out->isMemory()) {
        refuse();
        return nullptr;
    }
    // The stream is taken out before its entry is removed, which would destroy it. It leaves the
    // list even when closing fails, so the close cannot be tried again.
    const std::unique_ptr<OutputStream> out = std::move(g_open.back().out);
    g_open.pop_back();
    void* block = nullptr;
    if (!out->close(&block, size)) {
        if (size != nullptr) *size = 0;
        return nullptr;
    }
    return block;
}

// Despite the name, an output on top is closed as well. The entry is gone before close() answers,
// so this result is the last chance to learn that bytes were lost.
int L20_StreamCloseRead() {
    OpenStream* recent = needRecent();
    if (recent == nullptr) return 0;
    OpenStream stream = std::move(*recent);
    g_open.pop_back();
    if (stream.in) return stream.in->close() ? 1 : 0;
    return stream.out->close() ? 1 : 0;
}

int L20_StreamRead(void* buffer, std::size_t n) {
    // Zero bytes succeed before the buffer and the stream are looked at, so even without an open
    // stream no error is recorded.
    if (n == 0) return 1;
    if (buffer == nullptr) {
        refuse();
        return 0;
    }
    return readExactly(buffer, n) ? 1 : 0;
}

int L20_StreamWrite(const void* buffer, std::size_t n) {
    if (n == 0) return 1;
    if (buffer == nullptr) {
        refuse();
        return 0;
    }
    return writeAll(buffer, n) ? 1 : 0;
}

// A null buffer answers 0 without an error, unlike L20_StreamRead; a missing input does record
// EBADF.
std::size_t L20_StreamReadSome(void* buffer, std::size_t n) {
    InputStream* in = needInput();
    if (in == nullptr || buffer == nullptr || n == 0) return 0;
    return in->read({static_cast<std::uint8_t*>(buffer), n});
}

// A real byte lies in 0 to 255, so it cannot be mistaken for kStreamEndByte.
int L20_StreamReadShort() {
    std::uint8_t byte = 0;
    return readExactly(&byte, 1) ? byte : kStreamEndByte;
}

// Keeps the low 8 bits: 0x1FF is written as FF.
int L20_StreamWriteShort(int value) {
    return writeLittle(static_cast<std::uint8_t>(value));
}

std::uint16_t L20_StreamReadWord() {
    return readLittle<std::uint16_t>();
}
int L20_StreamWriteWord(std::uint16_t value) {
    return writeLittle(value);
}
std::uint32_t L20_StreamReadDword() {
    return readLittle<std::uint32_t>();
}
int L20_StreamWriteDword(std::uint32_t value) {
    return writeLittle(value);
}

int L20_StreamReadArray(void* buffer, int elementSize, std::size_t count) {
    std::size_t bytes = 0;
    if (!arrayBytes(buffer, elementSize, count, &bytes)) return 0;
    if (bytes == 0) return 1;
    const bool full = readExactly(buffer, bytes);
    // Done even after a short read, so that the elements that did arrive have their right values;
    // the missing ones are zero in either order.
    swapToLittle(static_cast<std::uint8_t*>(buffer), elementSize, count);
    return full ? 1 : 0;
}

int L20_StreamWriteArray(const void* buffer, int elementSize, std::size_t count) {
    std::size_t bytes = 0;
    if (!arrayBytes(buffer, elementSize, count, &bytes)) return 0;
    if (bytes == 0) return 1;
    if constexpr (std::endian::native == std::endian::little)
        return writeAll(buffer, bytes) ? 1 : 0;
    // The caller's array is const, so the bytes are swapped in a copy.
    std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(buffer),
                                   static_cast<const std::uint8_t*>(buffer) + bytes);
    swapToLittle(copy.data(), elementSize, count);
    return writeAll(copy.data(), bytes) ? 1 : 0;
}

// Acts on the newest stream: with a memory output opened over a file input, a skip of 4 writes
// four zeros to the block and leaves the file where it was.
int L20_StreamSkip(std::int64_t n) {
    if (n < 0) {
        refuse();
        return 0;
    }
    OpenStream* recent = needRecent();
    if (recent == nullptr) return 0;
    const auto count = static_cast<std::uint64_t>(n);
    if (recent->in) return recent->in->skip(count) ? 1 : 0;
    return recent->out->writeZeros(count) ? 1 : 0;
}

int L20_StreamSeek(std::int64_t position, int origin) {
    InputStream* in = needInput();
    return in != nullptr && in->seek(position, origin) ? 1 : 0;
}

// Having no open stream answers 0 and records nothing, so 0 alone does not prove a failed read or
// write.
int L20_StreamOk() {
    if (g_open.empty()) return 0;
    const OpenStream& recent = g_open.back();
    return (recent.in ? recent.in->ok() : recent.out->ok()) ? 1 : 0;
}

int L20_StreamEof() {
    InputStream* in = Stream_CurrentInput();
    // Having no input counts as the end, so a loop that reads until the end stops.
    return in == nullptr || in->atEnd() ? 1 : 0;
}

std::int64_t Stream_InputBound() {
    const InputStream* in = Stream_CurrentInput();
    return in != nullptr ? in->bound() : -1;
}

// The layouts are paired before reading, so a refusal consumes no input. The size of `record`
// cannot be checked here: the caller must provide at least what Stream_RecordMemorySize gives for
// memLayout.
int L20_StreamReadRecord(const char* memLayout, const char* fileLayout, int where, void* record) {
    const auto plan = Record_Plan(memLayout, fileLayout);
    if (!plan || where != kStreamRecordInMemory || record == nullptr) {
        refuse();
        return 0;
    }
    std::vector<std::uint8_t> file(plan->fileSize);
    const bool full = readExactly(file.data(), file.size());
    // Runs after a short read too, so the record is filled from the bytes that came and zeros for
    // the rest.
    Record_FromFile(*plan, file.data(), static_cast<std::uint8_t*>(record));
    return full ? 1 : 0;
}

int L20_StreamWriteRecord(const char* memLayout, const char* fileLayout, int where,
                          const void* record) {
    const auto plan = Record_Plan(memLayout, fileLayout);
    if (!plan || where != kStreamRecordInMemory || record == nullptr) {
        refuse();
        return 0;
    }
    // Starts as zeros, so a file byte that the conversion does not set is written as 0.
    std::vector<std::uint8_t> file(plan->fileSize);
    Record_ToFile(*plan, static_cast<const std::uint8_t*>(record), file.data());
    return writeAll(file.data(), file.size()) ? 1 : 0;
}

long Stream_RecordMemorySize(const char* memLayout) {
    const auto size = Record_MemorySize(memLayout);
    return size ? static_cast<long>(*size) : -1;
}

std::int64_t L20_StreamControl(int op) {
    return control(op, {});
}
// A bare nullptr fits both pointer overloads below equally well; without this one such a call
// would not compile.
std::int64_t L20_StreamControl(int op, std::nullptr_t) {
    return control(op, {});
}
std::int64_t L20_StreamControl(int op, const HChar* password) {
    return control(op, {password, nullptr});
}
std::int64_t L20_StreamControl(int op, StreamProgressFn progress) {
    return control(op, {nullptr, progress});
}
