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

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

void putText(std::vector<std::uint8_t>& b, const std::string& s) {
    put32(b, static_cast<std::uint32_t>(s.size() + 1));
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

bool readText(ByteReader& r, std::string* out) {
    const std::uint32_t n = r.u32();
    if (!r.ok() || n > r.remaining() || n > kMaxText) return false;
    const auto v = r.view(n);
    out->assign(reinterpret_cast<const char*>(v.data()), v.size());
    if (const std::size_t z = out->find('\0'); z != std::string::npos) out->resize(z);
    return true;
}

std::vector<std::uint8_t> compObj(const std::string& className) {
    std::vector<std::uint8_t> b;
    put32(b, 0xFFFE0001u);
    put32(b, 0x00000A03u);
    put32(b, 0xFFFFFFFFu);
    b.resize(28, 0);
    putText(b, className);
    put32(b, 0);
    putText(b, className);
    return b;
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
void putPresentation(const OleObj& record, std::vector<std::uint8_t>* stream) {
    OlePresentation pres;
    if (Ole_FindPresentation(record, &pres) && pres.format == kCfMetafilePict) {
        put32(*stream, kOle1Version);
        put32(*stream, kFormatPresentation);
        putText(*stream, "METAFILEPICT");
        put32(*stream, static_cast<std::uint32_t>(pres.width));
        put32(*stream, static_cast<std::uint32_t>(-pres.height));
        put32(*stream, static_cast<std::uint32_t>(pres.data.size() + 8));
        // The head of a metafile picture: anisotropic, at its extent.
        std::vector<std::uint8_t> head;
        head.push_back(8);
        head.push_back(0);
        head.push_back(static_cast<std::uint8_t>(pres.width));
        head.push_back(static_cast<std::uint8_t>(pres.width >> 8));
        head.push_back(static_cast<std::uint8_t>(pres.height));
        head.push_back(static_cast<std::uint8_t>(pres.height >> 8));
        head.push_back(0);
        head.push_back(0);
        stream->insert(stream->end(), head.begin(), head.end());
        stream->insert(stream->end(), pres.data.begin(), pres.data.end());
    } else {
        put32(*stream, kOle1Version);
        put32(*stream, 0);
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
        storage->put("\x01" "CompObj", false).data = compObj(*className);
        std::vector<std::uint8_t> ole10;
        put32(ole10, static_cast<std::uint32_t>(native.size()));
        ole10.insert(ole10.end(), native.begin(), native.end());
        if (format == kFormatEmbedded) {
            storage->put("\x01" "Ole10Native", false).data = std::move(ole10);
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
        put32(*stream, kOle1Version);
        put32(*stream, kFormatLinked);
        putText(*stream, className);
        putText(*stream, source.substr(0, bang));
        putText(*stream, bang == std::string::npos ? std::string() : source.substr(bang + 1));
        putText(*stream, "");  // no network name
        put32(*stream, 0);
        put32(*stream, updateOption);
        putPresentation(record, stream);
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
    put32(*stream, kOle1Version);
    put32(*stream, kFormatEmbedded);
    putText(*stream, className);
    putText(*stream, "");
    putText(*stream, "");
    put32(*stream, static_cast<std::uint32_t>(native.size()));
    stream->insert(stream->end(), native.begin(), native.end());
    putPresentation(record, stream);
    return 1;
}
