// The document byte stream for the native format. Input is read whole into
// memory (documents are small next to memory) and served from there; output
// is buffered and written out, then synced, at close.
//
// Compression and the password encoding belong to the byte stream layer of
// platform/; until it is in the tree they answer "not available" with a
// pending error, and the writer saves plain bodies.
#include "files/native/byte_io.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

struct Input {
    std::vector<std::byte> owned;
    std::span<const std::byte> bytes;
    std::uint64_t pos = 0;
    bool ok = true;
    bool open = false;
};

struct Output {
    std::vector<std::byte> buffer;
    std::optional<std::string> path;  // none: a memory stream
    bool ok = true;
    bool open = false;
    std::uint64_t tailMark = 0;
    bool marked = false;
};

Input g_in;
Output g_out;

int notAvailable() {
    L20_SetErrorStr(kErrStreamLayer, "compression and passwords are not available");
    return 0;
}

}  // namespace

// --- Input ----------------------------------------------------------------------------------

int In_OpenFile(const std::string& path) {
    In_Close();
    std::string data;
    if (const int err = File_ReadAll(path, data)) {
        L20_SetErrorStr(Err_FromErrno(err), path);
        return 0;
    }
    g_in.owned.resize(data.size());
    std::memcpy(g_in.owned.data(), data.data(), data.size());
    g_in.bytes = g_in.owned;
    g_in.open = true;
    return 1;
}

int In_OpenMemory(std::span<const std::byte> bytes) {
    In_Close();
    g_in.bytes = bytes;
    g_in.open = true;
    return 1;
}

void In_Close() {
    g_in = Input{};
}
bool In_IsOpen() {
    return g_in.open;
}

int In_Bytes(void* dst, std::size_t n) {
    if (!g_in.ok || n > g_in.bytes.size() - g_in.pos) {
        g_in.ok = false;
        if (n) std::memset(dst, 0, n);
        return 0;
    }
    if (n) std::memcpy(dst, g_in.bytes.data() + g_in.pos, n);
    g_in.pos += n;
    return 1;
}

std::uint8_t In_U8() {
    std::uint8_t b[1];
    In_Bytes(b, 1);
    return b[0];
}

std::uint16_t In_U16() {
    std::uint8_t b[2];
    In_Bytes(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t In_U32() {
    std::uint8_t b[4];
    In_Bytes(b, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

int In_Skip(std::uint64_t n) {
    if (!g_in.ok || n > g_in.bytes.size() - g_in.pos) {
        g_in.ok = false;
        return 0;
    }
    g_in.pos += n;
    return 1;
}

int In_Seek(std::uint64_t pos) {
    if (pos > g_in.bytes.size()) {
        g_in.ok = false;
        return 0;
    }
    g_in.pos = pos;
    g_in.ok = true;
    return 1;
}

std::uint64_t In_Tell() {
    return g_in.pos;
}
std::uint64_t In_Length() {
    return g_in.bytes.size();
}
std::uint64_t In_Remaining() {
    return g_in.ok ? g_in.bytes.size() - g_in.pos : 0;
}
bool In_Ok() {
    return g_in.ok;
}
bool In_AtEnd() {
    return g_in.pos >= g_in.bytes.size();
}

int In_BodyStart() {
    return 1;
}
int In_ResetLayers() {
    return 1;
}
int In_Inflate(bool on) {
    return on ? notAvailable() : 1;
}
bool In_Inflating() {
    return false;
}
int In_SetPassword(std::u16string_view, PwdEncoding) {
    return notAvailable();
}
int In_TestPassword(std::u16string_view) {
    return notAvailable();
}

// --- Output ---------------------------------------------------------------------------------

int Out_OpenFile(const std::string& path) {
    g_out = Output{};
    g_out.path = path;
    g_out.open = true;
    return 1;
}

int Out_OpenMemory() {
    g_out = Output{};
    g_out.open = true;
    return 1;
}

namespace {

constexpr std::size_t kWritePiece = 4096;

int writeOut(const std::string& path, const std::vector<std::byte>& data) {
    const int fd = L20_FileCreate(path.c_str());
    if (fd < 0) return 0;
    bool ok = true;
    for (std::size_t at = 0; ok && at < data.size(); at += kWritePiece) {
        DocFile_WritePoint("file-write");
        const auto n = static_cast<std::int64_t>(std::min(kWritePiece, data.size() - at));
        ok = L20_FileWrite(fd, data.data() + at, n) == n;
    }
    DocFile_WritePoint("before-sync");
    ok = ok && L20_FileSync(fd) == 0;
    ok = L20_FileClose(fd) == 0 && ok;
    return ok ? 1 : 0;
}

}  // namespace

int Out_Close(std::vector<std::byte>* memOut) {
    if (!g_out.open) return 0;
    int ok = g_out.ok ? 1 : 0;
    if (g_out.path) {
        if (ok) ok = writeOut(*g_out.path, g_out.buffer);
    } else if (memOut) {
        *memOut = std::move(g_out.buffer);
    }
    g_out = Output{};
    return ok;
}

bool Out_IsOpen() {
    return g_out.open;
}

void Out_Bytes(const void* src, std::size_t n) {
    if (!g_out.open) {
        g_out.ok = false;
        return;
    }
    const auto* p = static_cast<const std::byte*>(src);
    g_out.buffer.insert(g_out.buffer.end(), p, p + n);
}

void Out_U8(std::uint8_t v) {
    Out_Bytes(&v, 1);
}

void Out_U16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    Out_Bytes(b, 2);
}

void Out_U32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 24)};
    Out_Bytes(b, 4);
}

void Out_Zeros(std::size_t n) {
    if (!g_out.open) {
        g_out.ok = false;
        return;
    }
    g_out.buffer.insert(g_out.buffer.end(), n, std::byte{0});
}

bool Out_Ok() {
    return g_out.open && g_out.ok;
}
std::uint64_t Out_Tell() {
    return g_out.buffer.size();
}

int Out_CanDeflate() {
    return 0;
}
int Out_Deflate(bool on) {
    return on ? notAvailable() : 1;
}
bool Out_Deflating() {
    return false;
}
int Out_SetPassword(std::u16string_view) {
    return notAvailable();
}

void Out_MarkTail() {
    g_out.tailMark = g_out.buffer.size();
    g_out.marked = true;
}

std::uint64_t Out_TailCount() {
    return g_out.marked ? g_out.buffer.size() - g_out.tailMark : 0;
}
