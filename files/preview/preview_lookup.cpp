#include "files/preview/preview_lookup.h"

#include <filesystem>

#include "files/native/info_block.h"
#include "files/native/native_state.h"
#include "files/native/print_link.h"
#include "files/native/trailer.h"
#include "files/open_dispatch.h"
#include "model/doc_windows.h"
#include "platform/charcode/convert.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr int kProtectedText = RES_TEXT(6144);
constexpr int kOlderFormText = RES_TEXT(6145);
constexpr int kNoPreviewText = RES_TEXT(9829);
constexpr std::uint32_t kErrNoPreview = 0x2000001C;
constexpr int kLastDocSignature = 2;
constexpr int kFirstStyleSignature = 6;
constexpr std::size_t kHeaderBytes = kSignatureBytes + kInfoBlockBytes;

std::uint32_t tailId(PreviewKind kind) {
    return kind == PreviewKind::kPicture ? kTailPicture : kTailText;
}

// The tail's and the writer's form of the text: 16-bit units, low byte
// first, ended by a zero unit; CR LF between paragraphs. The text shows
// paragraphs on lines of their own.
std::string textOfUnits(const std::string& bytes) {
    HString units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const HChar u = static_cast<HChar>(static_cast<std::uint8_t>(bytes[i]) |
                                           (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        if (u == 0) break;
        if (u != 13) units.push_back(u);
    }
    while (!units.empty() && units.back() == '\n') units.pop_back();
    return Code_HStrToUtf8(HStringView(units.data(), units.size()));
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int err = File_ReplaceContents(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0600);
    if (err != 0) L20_SetErrorStr(Err_FromErrno(err), path);
    return err == 0;
}

int cacheHandle() {
    L20_ErrorPush();
    const int handle =
        Dlg20_PreviewCacheOpen(kPreviewCacheHeading, kPreviewCacheIndex, kPreviewCacheEntries);
    L20_ErrorPop();
    return handle;
}

// Step 2: the block the writer put into the file's plain tail.
bool fromTail(const std::string& path, PreviewKind kind, std::string* file) {
    std::vector<std::uint8_t> bytes;
    L20_ErrorPush();
    const bool found = DocFile_ReadPreview(path, tailId(kind), &bytes) != 0;
    L20_ErrorPop();
    if (!found) return false;
    *file = L20_GetDir(kDirTemp) + (kind == PreviewKind::kPicture ? "prvimage.bmp" : "prvtext.2b");
    return writeFile(*file, bytes);
}

// Only a readable document of the current forms without a password is
// loaded for its preview; the others say why they have none.
bool renderable(const std::string& path) {
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return false;
    std::uint8_t header[kHeaderBytes] = {};
    const bool whole = L20_FileRead(fd, header, kHeaderBytes) == kHeaderBytes;
    L20_FileClose(fd);
    int signature = -1;
    if (!whole || !DocFile_IdentifySignature(header, &signature)) {
        L20_SetErrorResText(kOlderFormText);
        return false;
    }
    if (signature >= kFirstStyleSignature) return false;
    if (signature > kLastDocSignature) {
        L20_SetErrorResText(kOlderFormText);
        return false;
    }
    DocFileInfoRec info;
    Info_Decode(header + kSignatureBytes, &info);
    if (Info_PasswordWord(info.setup) != 0) {
        L20_SetErrorResText(kProtectedText);
        return false;
    }
    return true;
}

struct Rendered {
    std::string picture, text;  // files in the cache folder, empty when none
    bool loaded = false;        // the document was read
};

// Step 4: the document loaded into a temporary document (its first lines,
// errors dropped), its first page drawn small and its text written out.
Rendered render(const std::string& path) {
    Rendered out;
    if (!renderable(path) || !Doc_PushTemp()) return out;
    std::vector<std::uint8_t> picture, text;
    if (DocFile_Open(path, "JWD", nullptr, kLoadOpen | kLoadPreview | kLoadDropErrors)) {
        out.loaded = true;
        picture = g_pagePictures->firstPage();
        text = DocFile_PreviewText();
    }
    Doc_PopTemp();
    const std::string folder = Dlg20_PreviewCacheFolder();
    if (!picture.empty() && File_MakeDirs(folder, 0700) == 0 &&
        writeFile(folder + "prvim001.bmp", picture))
        out.picture = folder + "prvim001.bmp";
    if (!text.empty() && File_MakeDirs(folder, 0700) == 0 && writeFile(folder + "prvtext.2b", text))
        out.text = folder + "prvtext.2b";
    return out;
}

// The document last rendered, as it was then, and the kinds the render
// made nothing of: a lookup of such a kind answers at once rather than
// loading the document again.
struct LastRender {
    std::string key;
    bool noPicture = false;
    bool noText = false;
};
LastRender g_lastRender;

std::string renderKey(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    return path + '\n' + std::to_string(size) + '\n' +
           std::to_string(time.time_since_epoch().count());
}

// A failed lookup's error gets the text the dialog shows in place of the
// preview.
void explainFailure() {
    if (L20_GetError() == kErrNoPreview) {
        L20_SetError(0);
        L20_SetErrorResText(kNoPreviewText);
    } else if (L20_GetError() == 0) {
        L20_SetErrorResText(kNoPreviewText);
    }
}

PreviewSource fetch(const std::string& path, PreviewKind kind, std::string* bytes) {
    std::string file;
    const PreviewSource source = DocFile_PreviewLookup(path, kind, &file);
    if (source == PreviewSource::kNone) {
        explainFailure();
        return source;
    }
    const int err = File_ReadAll(file, *bytes);
    if (source == PreviewSource::kTemporary) L20_FileDelete(file.c_str());
    if (err != 0) {
        L20_SetErrorStr(Err_FromErrno(err), file);
        return PreviewSource::kNone;
    }
    return source;
}

}  // namespace

PreviewSource DocFile_PreviewLookup(const std::string& path, PreviewKind kind, std::string* file) {
    const int cache = cacheHandle();
    if (cache >= 0 && Dlg20_PreviewCacheFind(cache, path, kind, file))
        return PreviewSource::kCached;
    if (fromTail(path, kind, file)) return PreviewSource::kTemporary;
    if (L20_FileExists(path.c_str()) != 1) {
        L20_SetErrorStr(kErrNoSuchFile, path);
        return PreviewSource::kNone;
    }
    const std::string key = renderKey(path);
    if (!key.empty() && key == g_lastRender.key &&
        (kind == PreviewKind::kPicture ? g_lastRender.noPicture : g_lastRender.noText))
        return PreviewSource::kNone;
    const Rendered made = render(path);
    if (made.loaded) g_lastRender = {key, made.picture.empty(), made.text.empty()};
    const std::string& asked = kind == PreviewKind::kPicture ? made.picture : made.text;
    const std::string& other = kind == PreviewKind::kPicture ? made.text : made.picture;
    const PreviewKind otherKind =
        kind == PreviewKind::kPicture ? PreviewKind::kText : PreviewKind::kPicture;
    std::string cached;
    L20_ErrorPush();
    if (!other.empty() && !Dlg20_PreviewCacheAdd(cache, path, otherKind, other, &cached))
        L20_FileDelete(other.c_str());
    const bool kept = !asked.empty() && Dlg20_PreviewCacheAdd(cache, path, kind, asked, &cached);
    L20_ErrorPop();
    if (asked.empty()) return PreviewSource::kNone;
    *file = kept ? cached : asked;
    return kept ? PreviewSource::kCached : PreviewSource::kTemporary;
}

int DocFile_FetchPreviewText(const std::string& path, std::string* text) {
    text->clear();
    std::string bytes;
    if (fetch(path, PreviewKind::kText, &bytes) == PreviewSource::kNone) return 0;
    *text = textOfUnits(bytes);
    return 1;
}

int DocFile_FetchPreviewPicture(const std::string& path, std::vector<std::uint8_t>* picture) {
    picture->clear();
    std::string bytes;
    if (fetch(path, PreviewKind::kPicture, &bytes) == PreviewSource::kNone) return 0;
    picture->assign(bytes.begin(), bytes.end());
    return 1;
}
