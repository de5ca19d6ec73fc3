#include "model/marks/hyperlinks.h"

#include <vector>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/objects/float_obj.h"

namespace {

bool g_linkMode = true;

}  // namespace

bool Mark_HasHyperlink(const FloatObj& obj) {
    if (obj.code == kCtrlImage) return !obj.pic.link.empty();
    if (obj.code == kCtrlBox) return !obj.box.linkRecord.empty();
    return false;
}

bool Mark_HyperlinkMode() {
    return g_linkMode;
}

void Mark_SetHyperlinkMode(bool on) {
    g_linkMode = on;
}

namespace {

constexpr std::size_t kPathBytes = 256;
constexpr std::size_t kBookmarkAt = 256;
constexpr std::size_t kBookmarkUnits = 16;
constexpr std::size_t kPresentAt = 612;
constexpr std::size_t kKindAt = 613;

}  // namespace

LinkRec Mark_LinkFromBytes(std::span<const std::byte> bytes) {
    LinkRec rec;
    if (bytes.size() != kLinkRecordBytes) return rec;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t n = 0;
    while (n < kPathBytes - 1 && b[n] != 0) ++n;
    rec.path.assign(reinterpret_cast<const char*>(b), n);
    for (std::size_t i = 0; i < kBookmarkUnits - 1; ++i) {
        const auto u =
            static_cast<HChar>(b[kBookmarkAt + 2 * i] | (b[kBookmarkAt + 2 * i + 1] << 8));
        if (u == 0) break;
        rec.bookmark += u;
    }
    rec.present = b[kPresentAt] != 0;
    rec.kind = b[kKindAt];
    return rec;
}

bool Mark_LinkOf(const FloatObj& obj, LinkRec* out) {
    if (!Mark_HasHyperlink(obj)) return false;
    const std::vector<std::byte>& bytes =
        obj.code == kCtrlImage ? obj.pic.link : obj.box.linkRecord;
    *out = Mark_LinkFromBytes(bytes);
    return !out->path.empty() || !out->bookmark.empty() || out->present;
}
