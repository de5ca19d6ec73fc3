// The document byte stream for the native format, over the UI library's
// stream. The position is counted here while no layer is on, so that every
// length read from a file can be checked against what is left of it; once
// the body is compressed or encrypted, what is left is unknown and lengths
// are read piece by piece instead.
#include "files/native/byte_io.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "files/native/native_state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/stream/byte_stream.h"

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

struct Input {
    bool open = false;
    int handle = -1;  // -1 for a memory stream
    std::uint64_t length = 0;
    std::uint64_t pos = 0;  // while no layer is on
    bool layered = false;
};

struct Output {
    bool open = false;
    bool memory = false;
};

Input g_in;
Output g_out;
std::vector<Input> g_inUnder;
std::vector<Output> g_outUnder;

void advance(std::uint64_t n) {
    if (!g_in.layered) g_in.pos = std::min(g_in.length, g_in.pos + n);
}

}  // namespace

// --- Input ----------------------------------------------------------------------------------

int In_OpenFile(const std::string& path) {
    In_Close();
    const int handle = L20_StreamOpenRead("", path.c_str(), kStreamDocumentBuffer);
    if (handle < 0) return 0;
    const std::int64_t length = L20_FileLength(handle);
    if (length < 0) {
        L20_StreamCloseRead();
        return 0;
    }
    g_in = Input{true, handle, static_cast<std::uint64_t>(length), 0, false};
    return 1;
}

int In_OpenMemory(std::span<const std::byte> bytes) {
    In_Close();
    L20_StreamOpenMemRead(bytes.data(), bytes.size());
    g_in = Input{true, -1, bytes.size(), 0, false};
    return 1;
}

int In_PushMemory(std::span<const std::byte> bytes) {
    g_inUnder.push_back(g_in);
    L20_StreamOpenMemRead(bytes.data(), bytes.size());
    g_in = Input{true, -1, bytes.size(), 0, false};
    return 1;
}

void In_PopMemory() {
    if (g_inUnder.empty()) return;
    L20_StreamCloseRead();
    g_in = g_inUnder.back();
    g_inUnder.pop_back();
}

void In_Close() {
    if (!g_in.open) return;
    L20_StreamCloseRead();
    g_in = Input{};
}

bool In_IsOpen() {
    return g_in.open;
}

int In_Bytes(void* dst, std::size_t n) {
    if (!g_in.open) {
        std::memset(dst, 0, n);
        return 0;
    }
    const int ok = L20_StreamRead(dst, n);
    advance(n);
    return ok;
}

int In_ReadPieces(std::uint32_t n, std::vector<std::uint8_t>* out) {
    constexpr std::size_t kPiece = 0x10000;
    out->clear();
    if (n > In_Remaining()) return 0;
    while (out->size() < n) {
        const std::size_t at = out->size();
        out->resize(at + std::min<std::size_t>(kPiece, n - at));
        if (!In_Bytes(out->data() + at, out->size() - at)) return 0;
    }
    return 1;
}

std::uint8_t In_U8() {
    std::uint8_t b = 0;
    In_Bytes(&b, 1);
    return b;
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
    if (!g_in.open) return 0;
    if (n > In_Remaining()) {
        // Past the end: the stream is left not ok, as a short read leaves it.
        L20_StreamSkip(static_cast<std::int64_t>(std::min<std::uint64_t>(n, g_in.length + 1)));
        advance(n);
        return 0;
    }
    const int ok = L20_StreamSkip(static_cast<std::int64_t>(n));
    advance(n);
    return ok;
}

int In_Seek(std::uint64_t pos) {
    if (!g_in.open || g_in.layered || pos > g_in.length) return 0;
    if (!L20_StreamSeek(static_cast<std::int64_t>(pos), kStreamSeekStart)) return 0;
    g_in.pos = pos;
    return 1;
}

int In_PutBack(std::uint32_t n) {
    if (!g_in.open || !L20_StreamSeek(-static_cast<std::int64_t>(n), kStreamSeekRelative)) return 0;
    if (!g_in.layered) g_in.pos -= std::min<std::uint64_t>(g_in.pos, n);
    return 1;
}

std::uint64_t In_Length() {
    return g_in.length;
}

std::uint64_t In_Remaining() {
    if (!g_in.open || !L20_StreamOk()) return 0;
    return g_in.layered ? kUnknown : g_in.length - g_in.pos;
}

bool In_Ok() {
    return g_in.open && L20_StreamOk() != 0;
}
bool In_AtEnd() {
    return !g_in.open || L20_StreamEof() != 0;
}

int In_BodyStart() {
    return g_in.open && L20_StreamControl(kStreamOpBodyStart) ? 1 : 0;
}

int In_ResetLayers() {
    if (!g_in.open) return 0;
    const int ok = L20_StreamControl(kStreamOpResetInput) ? 1 : 0;
    g_in.layered = false;
    return ok;
}

int In_Inflate(bool on) {
    if (!g_in.open) return 0;
    const int ok = L20_StreamControl(on ? kStreamOpCompressOn : kStreamOpCompressOff) ? 1 : 0;
    if (on) g_in.layered = true;
    return ok;
}

bool In_Inflating() {
    return g_in.open && L20_StreamControl(kStreamOpIsCompressing) != 0;
}

int In_SetPassword(const PasswordText& password, PwdEncoding encoding) {
    if (!g_in.open) return 0;
    g_in.layered = true;
    const int op = encoding == PwdEncoding::kCurrent ? kStreamOpPassword : kStreamOpEarlierPassword;
    return L20_StreamControl(op, password.c_str()) ? 1 : 0;
}

int In_TestPassword(const PasswordText& password) {
    if (!g_in.open) return 0;
    return L20_StreamControl(kStreamOpTestPassword, password.c_str()) ? 1 : 0;
}

int In_EndDecoding() {
    return g_in.open && L20_StreamControl(kStreamOpEndDecoding) ? 1 : 0;
}

// --- Output ---------------------------------------------------------------------------------

int Out_OpenFile(const std::string& path) {
    if (L20_StreamOpenWrite("", path.c_str(), kStreamDocumentBuffer) < 0) return 0;
    g_out = Output{true, false};
    return 1;
}

int Out_OpenMemory() {
    if (!L20_StreamOpenMemWrite()) return 0;
    g_out = Output{true, true};
    return 1;
}

int Out_PushMemory() {
    if (!L20_StreamOpenMemWrite()) return 0;
    g_outUnder.push_back(g_out);
    g_out = Output{true, true};
    return 1;
}

int Out_PopMemory(std::vector<std::byte>* memOut) {
    if (g_outUnder.empty()) return 0;
    const int ok = Out_Close(memOut);
    g_out = g_outUnder.back();
    g_outUnder.pop_back();
    return ok;
}

int Out_Close(std::vector<std::byte>* memOut) {
    if (!g_out.open) return 0;
    const bool memory = g_out.memory;
    g_out = Output{};
    if (!memory) return L20_StreamCloseRead();
    std::size_t size = 0;
    void* block = L20_StreamCloseMemWrite(&size);
    if (!block) return 0;
    if (memOut) {
        const auto* p = static_cast<const std::byte*>(block);
        memOut->assign(p, p + size);
    }
    L20_MemFree(block);
    return 1;
}

bool Out_IsOpen() {
    return g_out.open;
}

void Out_Bytes(const void* src, std::size_t n) {
    if (g_out.open && n) L20_StreamWrite(src, n);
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
    if (g_out.open && n) L20_StreamSkip(static_cast<std::int64_t>(n));
}

bool Out_Ok() {
    return g_out.open && L20_StreamOk() != 0;
}

int Out_CanDeflate() {
    return g_out.open && L20_StreamControl(kStreamOpMayCompress) ? 1 : 0;
}

int Out_Deflate(bool on) {
    return g_out.open && L20_StreamControl(on ? kStreamOpCompressOn : kStreamOpCompressOff) ? 1 : 0;
}

bool Out_Deflating() {
    return g_out.open && L20_StreamControl(kStreamOpIsCompressing) != 0;
}

int Out_SetPassword(const PasswordText& password) {
    return g_out.open && L20_StreamControl(kStreamOpPassword, password.c_str()) ? 1 : 0;
}

void Out_MarkTail() {
    if (g_out.open) L20_StreamControl(kStreamOpMarkTail);
}

std::uint64_t Out_TailCount() {
    return g_out.open ? static_cast<std::uint64_t>(L20_StreamControl(kStreamOpTailCount)) : 0;
}
