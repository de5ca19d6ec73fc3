/*
 * Reads just enough of a native document to tell what follows it in a chain and which marks it
 * holds, without touching the current document. DocFile_ReadMarkInfo checks the signature, decodes
 * the information block, reads the extra block where the form has one, closes the file and then
 * walks the records in memory. Both public functions turn the stored continuation name into a path
 * through resolve.
 */
#include "files/native/mark_files.h"

#include <filesystem>

#include "files/native/info_block.h"
#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"
#include "model/marks/xrefs.h"
#include "platform/byte_buffer.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kHeadBytes = kSignatureBytes + kInfoBlockBytes;

bool readAt(int fd, std::vector<std::uint8_t>* out, std::size_t n) {
    out->resize(n);
    return L20_FileRead(fd, out->data(), static_cast<std::int64_t>(n)) ==
           static_cast<std::int64_t>(n);
}

// The linked name is kept relative to the document that names it.
std::string resolve(const std::string& from, const std::string& name) {
    if (name.empty()) return {};
    const std::filesystem::path p(name);
    if (p.is_absolute()) return name;
    // A relative name is taken from the folder of the naming document: "b.x" named by "books/a.x"
    // becomes "books/b.x".
    return (std::filesystem::path(from).parent_path() / p).string();
}

}  // namespace

int DocFile_ReadMarkInfo(const std::string& path, DocMarkInfo* out) {
    *out = DocMarkInfo{};
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return 0;
    std::vector<std::uint8_t> head;
    int index = -1;
    bool ok = readAt(fd, &head, kHeadBytes) && DocFile_IdentifySignature(head.data(), &index) &&
              index >= 0;
    DocFileInfoRec info;
    if (ok) Info_Decode(head.data() + kSignatureBytes, &info);
    // Only the 3.00 form has an extra block.
    std::vector<std::uint8_t> extra;
    // The seek passes over the summary, which is not needed here; a block shorter than its stated
    // length fails the whole read.
    if (ok && Form_OfSignature(index) == Form::k300 && info.extraLength > 0)
        ok = L20_FileSeek(fd, static_cast<std::int64_t>(kHeadBytes) + kSummaryBytes, kSeekSet) >=
                 0 &&
             readAt(fd, &extra, static_cast<std::size_t>(info.extraLength));
    L20_FileClose(fd);
    if (!ok) {
        L20_SetErrorStr(kErrBadDocFile, path);
        return 0;
    }
    ByteReader r(extra);
    // A record is a 16-bit id, a 16-bit length and that many bytes. An unknown id is passed over,
    // and a repeated id leaves the last data.
    while (r.remaining() >= 4) {
        const std::uint16_t id = r.u16();
        const std::uint16_t n = r.u16();
        if (n > r.remaining()) break;  // a cut record: what came before stands
        std::vector<std::uint8_t> data(n);
        r.take(data.data(), n);
        if (id == kMarkExtraId) out->bookmarks = std::move(data);
        if (id == kXrefExtraId) out->targets = std::move(data);
    }
    out->next = resolve(path, Info_ContinuationName(info.setup));
    return 1;
}

std::string DocFile_CurrentNextDocument() {
    if (!g_docInfo) return {};
    return resolve(g_docInfo->path, Info_ContinuationName(g_docInfo->pageSetup));
}
