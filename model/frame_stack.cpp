/*
 * Hands out temporary buffers from one preallocated block by moving a boundary through it, falling
 * back to the heap when a request does not fit. Both kinds are recorded on one request stack,
 * which is how a release finds the latest request and where its memory came from.
 */
#include "model/frame_stack.h"

#include <cstddef>

#include "model/shell_link.h"
#include "platform/errors.h"
#include "platform/memory.h"

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);

struct Request {
    void* address = nullptr;
    std::size_t blockBytes = 0;  // 0: the request came from the heap
};

std::byte* g_scratchBase = nullptr;
std::size_t g_scratchFree = 0;
int g_scratchDepth = 0;
Request g_scratchRequests[kScratchMaxDepth];

// With an alignment of 16, a request of 100 bytes takes 112, so the next one starts at offset 112.
std::size_t roundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

}  // namespace

void Util_ScratchInit() {
    Util_ScratchDone();
    g_scratchBase = static_cast<std::byte*>(L20_MemAlloc(kScratchBytes));
    if (!g_scratchBase) App_FatalExit("Out of Memory...");
    g_scratchFree = kScratchBytes;
}

void* Util_ScratchAlloc(std::size_t n) {
    if (g_scratchDepth >= kScratchMaxDepth || n == 0) return nullptr;
    Request& req = g_scratchRequests[g_scratchDepth];
    const std::size_t bytes = roundUp(n);
    // For a huge n the rounding wraps to a value below n; the comparison sends such a request to
    // the heap instead of handing out too little.
    if (g_scratchBase && bytes >= n && bytes <= g_scratchFree) {
        req.address = g_scratchBase + (kScratchBytes - g_scratchFree);
        req.blockBytes = bytes;
        g_scratchFree -= bytes;
    } else {
        req.address = L20_MemAlloc(n);
        if (!req.address) return nullptr;
        req.blockBytes = 0;
    }
    // Counted only after success, so a failed request leaves no record to release.
    ++g_scratchDepth;
    return req.address;
}

void Util_ScratchFree(void* p) {
    if (!p) return;
    if (g_scratchDepth == 0 || g_scratchRequests[g_scratchDepth - 1].address != p) {
        // Giving back anything but the latest request would corrupt the
        // requests still in use; refuse it visibly instead.
        L20_SetErrorText("Internal error: scratch memory released out of order.");
        return;
    }
    Request& req = g_scratchRequests[--g_scratchDepth];
    // Block requests end where the free part begins, so adding the size back is enough to reopen
    // the space.
    if (req.blockBytes != 0) g_scratchFree += req.blockBytes;
    else L20_MemFree(req.address);
    req = {};
}

void Util_ScratchDone() {
    while (g_scratchDepth > 0) {
        Request& req = g_scratchRequests[--g_scratchDepth];
        // Block requests need no release of their own, as they go with the block below.
        if (req.blockBytes == 0) L20_MemFree(req.address);
        req = {};
    }
    L20_MemFree(g_scratchBase);
    g_scratchBase = nullptr;
    g_scratchFree = 0;
}

std::size_t Util_ScratchFreeBytes() { return g_scratchFree; }

int Util_ScratchDepth() { return g_scratchDepth; }
