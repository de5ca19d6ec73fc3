#include "objects/ole/ole1_stream.h"

#include <limits>

#include "objects/ole/ole_link_stream.h"
#include "platform/byte_buffer.h"
#include "platform/stream/compound_file.h"

namespace {

constexpr std::uint32_t kOle1Version = 0x00000501;
constexpr std::uint32_t kFormatLinked = 1;
constexpr std::uint32_t kFormatEmbedded = 2;
constexpr std::uint32_t kFormatPresentation = 5;
// A stream is at most what its RTF group could hold.
constexpr std::uint32_t kMaxText = 1 << 16;

bool readText(ByteReader& r, std::string* out) {
    const std::uint32_t n = r.u32();
    if (!r.ok() || n > r.remaining() || n > kMaxText) return false;
    const auto v = r.view(n);
    out->assign(reinterpret_cast<const char*>(v.data()), v.size());
    if (const std::size_t z = out->find('\0'); z != std::string::npos) out->resize(z);
    return true;
}

// The ProgID a storage's CompObj stream names (its third text).
std::string progIdOf(const StorageNode& storage) {
    const StorageNode* s = storage.child("\x01" "CompObj");
    if (!s || s->isStorage) return {};
    ByteReader r(s->data);
    r.skip(28);
    std::string user, progId;
    if (!readText(r, &user)) return {};
    const std::uint32_t marker = r.u32();
    if (marker == 0xFFFFFFFFu || marker == 0xFFFFFFFEu)
        r.u32();
    else
        r.skip(marker);
    if (!readText(r, &progId) || !r.ok()) return {};
    return progId;
}

// A stored extent's size (heights are stored negative); the one value
// without a positive counterpart counts as unknown.
std::int32_t magnitude(std::int32_t v) {
    if (v == std::numeric_limits<std::int32_t>::min()) return 0;
    return v < 0 ? -v : v;
}

// The picture after the object: a metafile (with the 8-byte head of its
// mapping mode and extent) or a bitmap.
void readPresentation(ByteReader& r, StorageNode* storage) {
    if (r.u32() != kOle1Version || r.u32() != kFormatPresentation) return;
    std::string kind;
    if (!readText(r, &kind)) return;
    const std::int32_t width = static_cast<std::int32_t>(r.u32());
    const std::int32_t height = static_cast<std::int32_t>(r.u32());
    const std::uint32_t size = r.u32();
    if (!r.ok() || size > r.remaining()) return;
    std::span<const std::uint8_t> data = r.view(size);
    OlePresentation pres;
    pres.width = magnitude(width);
    pres.height = magnitude(height);
    if (kind == "METAFILEPICT" && data.size() > 8) {
        pres.format = kCfMetafilePict;
        data = data.subspan(8);
    } else if (kind == "DIB") {
        pres.format = kCfDib;
    } else {
        return;
    }
    pres.data.assign(data.begin(), data.end());
    if (!storage->child("\x02" "OlePres000"))
        storage->put("\x02" "OlePres000", false).data = Ole_WritePresentation(pres);
}

// The cached metafile after the object, or the mark of none.
void putPresentation(const OleObj& record, ByteWriter& w) {
    OlePresentation pres;
    if (Ole_FindPresentation(record, &pres) && pres.format == kCfMetafilePict) {
        w.u32(kOle1Version);
        w.u32(kFormatPresentation);
        w.lengthPrefixedText("METAFILEPICT");
        w.u32(static_cast<std::uint32_t>(pres.width));
        w.u32(static_cast<std::uint32_t>(-pres.height));
        w.u32(static_cast<std::uint32_t>(pres.data.size() + 8));
        // The head of a metafile picture: anisotropic, at its extent.
        w.u16(8);
        w.u16(static_cast<std::uint32_t>(pres.width));
        w.u16(static_cast<std::uint32_t>(pres.height));
        w.u16(0);
        w.put(pres.data);
    } else {
        w.u32(kOle1Version);
        w.u32(0);
    }
}

}  // namespace

int Ole_StorageFromOle1(std::span<const std::uint8_t> stream, StorageNode* storage,
                        std::string* className) {
    ByteReader r(stream);
    const std::uint32_t version = r.u32();
    const std::uint32_t format = r.u32();
    std::string topic, item;
    if (!r.ok() || (version & 0xFFFF) != (kOle1Version & 0xFFFF) ||
        (format != kFormatEmbedded && format != kFormatLinked))
        return 0;
    if (!readText(r, className) || !readText(r, &topic) || !readText(r, &item)) return 0;
    // A link names its source and carries no native data of its own.
    std::vector<std::uint8_t> native;
    std::uint32_t updateOption = kLinkUpdateOnCall;
    if (format == kFormatEmbedded) {
        const std::uint32_t size = r.u32();
        if (!r.ok() || size > r.remaining()) return 0;
        const auto v = r.view(size);
        native.assign(v.begin(), v.end());
    } else {
        std::string network;
        if (!readText(r, &network)) return 0;
        r.u32();  // reserved
        updateOption = r.u32();
        if (!r.ok()) return 0;
    }
    *storage = StorageNode{};
    storage->isStorage = true;
    if (format == kFormatEmbedded && Cfb_HasSignature(native) && Cfb_Read(native, storage)) {
        // A newer object wrapped for the older form.
    } else {
        *storage = StorageNode{};
        storage->isStorage = true;
        storage->put("\x01" "CompObj", false).data = Ole_CompObjStream(ClassId{}, *className);
        if (format == kFormatEmbedded) {
            ByteWriter ole10;
            ole10.u32(static_cast<std::uint32_t>(native.size()));
            ole10.put(native);
            storage->put("\x01" "Ole10Native", false).data = ole10.release();
        } else {
            // The source's file (the topic) and the item in it, as a
            // container keeps a link.
            storage->put("\x01" "Ole10ItemName", false).data.assign(item.begin(), item.end());
            storage->put("\x01" "Ole", false).data = Ole_LinkStream(topic, item, updateOption);
        }
    }
    readPresentation(r, storage);
    return 1;
}

int Ole_Ole1FromStorage(const OleObj& record, std::vector<std::uint8_t>* stream) {
    stream->clear();
    const StorageNode& storage = record.storage;
    std::string className = progIdOf(storage);
    if (className.empty()) className = Ole_UserTypeOf(record);
    if (className.empty()) return 0;
    std::string source;
    std::uint32_t updateOption = kLinkUpdateOnCall;
    if (Ole_ReadLinkSource(storage, &source, &updateOption)) {
        // A link names its source's file and the item in it.
        const std::size_t bang = source.find('!');
        ByteWriter w;
        w.u32(kOle1Version);
        w.u32(kFormatLinked);
        w.lengthPrefixedText(className);
        w.lengthPrefixedText(source.substr(0, bang));
        w.lengthPrefixedText(bang == std::string::npos ? std::string() : source.substr(bang + 1));
        w.lengthPrefixedText("");  // no network name
        w.u32(0);
        w.u32(updateOption);
        putPresentation(record, w);
        *stream = w.release();
        return 1;
    }
    std::vector<std::uint8_t> native;
    const StorageNode* ole10 = storage.child("\x01" "Ole10Native");
    if (ole10 && !ole10->isStorage && ole10->data.size() >= 4) {
        ByteReader r(ole10->data);
        const std::uint32_t size = r.u32();
        const auto v = r.view(std::min<std::size_t>(size, r.remaining()));
        native.assign(v.begin(), v.end());
    } else {
        StorageNode root = storage;
        root.name = "Root Entry";
        if (!Cfb_Write(root, &native)) return 0;
    }
    ByteWriter w;
    w.u32(kOle1Version);
    w.u32(kFormatEmbedded);
    w.lengthPrefixedText(className);
    w.lengthPrefixedText("");
    w.lengthPrefixedText("");
    w.u32(static_cast<std::uint32_t>(native.size()));
    w.put(native);
    putPresentation(record, w);
    *stream = w.release();
    return 1;
}
