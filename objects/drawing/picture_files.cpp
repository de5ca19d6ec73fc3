#include "objects/drawing/picture_files.h"

#include <array>
#include <cstdint>

#include "platform/errors.h"
#include "platform/files.h"

namespace {

constexpr std::int64_t kPcxHeaderBytes = 128;
constexpr std::size_t kBitsPerPixel = 3;
constexpr std::size_t kPlanes = 65;

}  // namespace

int Pic_IsPcxFile(const char* path) {
    // A question, not an operation: a file that cannot be read is no PCX.
    const ErrorScope quiet;
    const int fd = L20_FileOpen(path, kFileRead);
    if (fd < 0) return 0;
    std::array<std::uint8_t, kPcxHeaderBytes> head{};
    const std::int64_t got = L20_FileRead(fd, head.data(), kPcxHeaderBytes);
    L20_FileClose(fd);
    if (got != kPcxHeaderBytes) return 0;
    const bool pcx = head[0] == 0x0A || head[0] == 0xA0;
    return pcx && head[kBitsPerPixel] == 1 && head[kPlanes] == 1 ? 1 : 0;
}
