#include "objects/ole/ole_link_stream.h"

#include <array>

#include "platform/byte_buffer.h"

namespace {

constexpr std::uint32_t kOleStreamVersion = 0x02000001;
constexpr std::uint32_t kOleStreamLinked = 0x1;
// Composites nest; deeper ones are not links a container writes.
constexpr int kMaxMonikerDepth = 4;
constexpr std::uint32_t kMaxComposite = 8;

using Guid = std::array<std::uint8_t, 16>;
// {00000303-0000-0000-C000-000000000046}, {00000304-...}, {00000309-...}.
constexpr Guid kFileMoniker = {0x03, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
constexpr Guid kItemMoniker = {0x04, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
constexpr Guid kCompositeMoniker = {0x09, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
// A file moniker's path may be followed by its Unicode form.
constexpr std::uint16_t kEndServer = 0xFFFF, kFileMonikerVersion = 0xDEAD;

Guid guidOf(ByteReader& r) {
    Guid g{};
    r.take(g.data(), g.size());
    return g;
}

// A file moniker's path, past the Unicode part that may follow it (so
// that a composite's next moniker starts where it should).
std::string fileMonikerText(ByteReader& r) {
    r.u16();  // anti count
    std::string path = r.lengthPrefixedText();
    if (r.remaining() >= 4) {
        ByteReader peek = r;
        if (peek.u16() == kEndServer && peek.u16() == kFileMonikerVersion) {
            r.skip(4 + 16);
            const std::uint32_t unicodeBytes = r.u32();
            if (r.ok() && unicodeBytes <= r.remaining())
                r.skip(unicodeBytes);
            else
                r.fail();
        }
    }
    return path;
}

// One moniker: a file's path or an item's name; composites part by part.
std::string monikerText(ByteReader& r, int depth) {
    const Guid kind = guidOf(r);
    if (!r.ok() || depth > kMaxMonikerDepth) return {};
    if (kind == kFileMoniker) return fileMonikerText(r);
    if (kind == kItemMoniker) {
        r.lengthPrefixedText();  // the delimiter
        return "!" + r.lengthPrefixedText();
    }
    if (kind == kCompositeMoniker) {
        const std::uint32_t count = r.u32();
        std::string text;
        for (std::uint32_t i = 0; i < count && i < kMaxComposite && r.ok(); ++i)
            text += monikerText(r, depth + 1);
        return r.ok() ? text : std::string();
    }
    return {};
}

void putFileMoniker(ByteWriter& w, const std::string& path) {
    w.put(kFileMoniker);
    w.u16(0);  // anti count
    w.lengthPrefixedText(path);
    w.u16(kEndServer);
    w.u16(kFileMonikerVersion);
    w.zeros(16);
    w.u32(0);  // no Unicode form: the path is plain ANSI
}

}  // namespace

int Ole_ReadLinkSource(const StorageNode& storage, std::string* source,
                       std::uint32_t* updateOption) {
    if (source) source->clear();
    const StorageNode* s = storage.child("\x01" "Ole");
    if (!s || s->isStorage) return 0;
    ByteReader r(s->data);
    r.u32();  // version
    const std::uint32_t flags = r.u32();
    if (!r.ok() || !(flags & kOleStreamLinked)) return 0;
    const std::uint32_t option = r.u32();
    if (updateOption) *updateOption = option;
    r.u32();
    const std::uint32_t reserved = r.u32();
    r.skip(reserved);
    // The relative moniker, then the absolute one, each after its size.
    for (int k = 0; k < 2 && r.ok() && source; ++k) {
        const std::uint32_t size = r.u32();
        if (!r.ok() || size > r.remaining()) break;
        ByteReader moniker(r.view(size));
        if (size == 0) continue;
        const std::string text = monikerText(moniker, 0);
        // The absolute path wins over a relative one.
        if (!text.empty() && (k == 1 || source->empty())) *source = text;
    }
    return 1;
}

std::vector<std::uint8_t> Ole_LinkStream(const std::string& path, const std::string& item,
                                         std::uint32_t updateOption) {
    ByteWriter moniker;
    if (item.empty()) {
        putFileMoniker(moniker, path);
    } else {
        moniker.put(kCompositeMoniker);
        moniker.u32(2);
        putFileMoniker(moniker, path);
        moniker.put(kItemMoniker);
        moniker.lengthPrefixedText("!");
        moniker.lengthPrefixedText(item);
    }
    ByteWriter w;
    w.u32(kOleStreamVersion);
    w.u32(kOleStreamLinked);
    w.u32(updateOption);
    w.u32(0);  // reserved
    w.u32(0);  // no reserved moniker
    w.u32(0);  // no relative moniker
    w.u32(static_cast<std::uint32_t>(moniker.size()));
    w.put(moniker.bytes());
    w.u32(0xFFFFFFFFu);  // the class id that follows is not known
    w.zeros(16);
    w.u32(0);  // an empty display name
    w.u32(0);
    w.zeros(3 * 8);  // the three update times, unknown
    return w.release();
}
