/*
 * Makes, names and deletes the temporary files of embedded pictures. Both makers build a name from
 * the counter and the source's extension, write the file under it and hand over to finish, which
 * may rename it after its contents and then advances the counter. Names become paths only through
 * Pic_TempPath, whose pattern check turns a foreign name into an empty path. A maker that fails
 * deletes what it wrote and leaves *dst as it was.
 */
#include "objects/drawing/picture_temp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "objects/drawing/picture_tail.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/picture/picture.h"

std::uint32_t g_tempCounter = 0;

namespace {

constexpr std::size_t kPrefixLength = 8;  // "E$$" and five digits
// Eight characters, the dot and six more make 15, which leaves one byte for the ending zero.
constexpr std::size_t kMaxExtLength = 6;  // without the dot, so a name fits its 16 bytes
constexpr std::size_t kCopyChunk = 64 * 1024;

bool validExt(const std::string& ext) {
    return !ext.empty() && ext.size() <= kMaxExtLength &&
           std::all_of(ext.begin(), ext.end(), [](unsigned char c) { return std::isalnum(c); });
}

// The extension of a source name with its dot; empty when it has none
// that a temporary name can carry.
std::string extensionOf(const std::string& name) {
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension.
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    const std::string ext = name.substr(dot + 1);
    return validExt(ext) ? "." + ext : std::string();
}

// The mask keeps the number at the five digits Pic_IsTempName expects: counter 26 with ".png"
// gives "E$$0001A.png".
std::string shortName(std::uint32_t counter, const std::string& dotExt) {
    char head[16];
    std::snprintf(head, sizeof head, "E$$%05X", counter & 0xFFFFF);
    return head + dotExt;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t n) {
    return L20_FileWrite(fd, data, static_cast<std::int64_t>(n)) == static_cast<std::int64_t>(n);
}

// The source is opened first, so one that cannot be opened creates no target. An empty source
// gives an empty file and success. After a failure part of the target may be there; the caller
// deletes it.
bool copyFile(const std::string& from, const std::string& to) {
    const int in = L20_PicOpenRegular(from);
    if (in < 0) return false;
    const int out = L20_FileCreate(to.c_str());
    bool ok = out >= 0;
    std::vector<std::uint8_t> buf(kCopyChunk);
    while (ok) {
        const std::int64_t got =
            L20_FileRead(in, buf.data(), static_cast<std::int64_t>(buf.size()));
        // A negative count is a failed read, while 0 is the normal end and leaves ok true.
        if (got < 0) ok = false;
        if (got <= 0) break;
        ok = writeAll(out, buf.data(), static_cast<std::size_t>(got));
    }
    L20_FileClose(in);
    if (out >= 0) L20_FileClose(out);
    return ok;
}

bool writeBytes(std::span<const std::uint8_t> bytes, const std::string& to) {
    const int out = L20_FileCreate(to.c_str());
    if (out < 0) return false;
    const bool ok = writeAll(out, bytes.data(), bytes.size());
    L20_FileClose(out);
    return ok;
}

void deleteQuietly(const std::string& path) {
    ErrorScope quiet;
    L20_FileDelete(path.c_str());
}

// The last step of a new temporary file: the name its contents ask for.
int finish(std::string* dst, TempExt ext, std::string name) {
    // The file must already be written and closed under this name, since its format is read from
    // the disk. If the format is not recognised, the name stays.
    const std::string path = Pic_TempPath(name);
    std::string format;
    const std::string dotExt = name.substr(kPrefixLength);
    if (ext == TempExt::kFromContents && L20_PicFormatName(path, &format)) {
        const std::string wanted = L20_PicFormatExtension(format);
        // Case does not count: "JPG" stays when "jpg" is wanted, but "E$$0001A.bmp" becomes
        // "E$$0001A.png" when "png" is.
        if (dotExt.empty() || !sameIgnoringCase(dotExt.substr(1), wanted)) {
            const std::string renamed = shortName(g_tempCounter, "." + wanted);
            const std::string to = Pic_TempPath(renamed);
            // A leftover file under the new name would otherwise stand in the way of the rename.
            deleteQuietly(to);
            if (L20_FileRename(path.c_str(), to.c_str()) != 0) {
                deleteQuietly(path);
                return 0;
            }
            name = renamed;
        }
    }
    *dst = name;
    // Advanced only now, because the renamed file must carry the same number as the first name,
    // and a failed attempt leaves its number for the next one.
    ++g_tempCounter;
    return 1;
}

}  // namespace

// Lower-case digits are refused: "E$$0001A.png" passes, "E$$0001a.png" does not. The extension may
// be absent, but a dot with nothing after it fails.
int Pic_IsTempName(const std::string& name) {
    if (name.size() < kPrefixLength || name.size() >= kPicTempNameBytes) return 0;
    if (name.compare(0, 3, "E$$") != 0) return 0;
    for (std::size_t i = 3; i < kPrefixLength; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return 0;
    }
    if (name.size() == kPrefixLength) return 1;
    return name[kPrefixLength] == '.' && validExt(name.substr(kPrefixLength + 1)) ? 1 : 0;
}

// Folder and name are joined as they are, so the folder has to come with its ending separator.
std::string Pic_TempPath(const std::string& name) {
    if (!Pic_IsTempName(name)) return {};
    const std::string dir = L20_GetDir(kDirTemp);
    return dir.empty() ? std::string() : dir + name;
}

std::string Pic_EmbeddedPath(const FloatObj* obj) {
    if (!Pic_IsPicture(obj) || obj->pic.source != kPicEmbedded) return {};
    return Pic_TempPath(Pic_SourceName(obj));
}

void Pic_DeleteTempFile(const std::string& name) {
    const std::string path = Pic_TempPath(name);
    if (!path.empty()) deleteQuietly(path);
}

int Pic_CopyToTempFile(std::string* dst, TempExt ext, const std::string& srcName,
                       const std::string& srcPath) {
    const std::string name = shortName(g_tempCounter, extensionOf(srcName));
    const std::string path = Pic_TempPath(name);
    if (path.empty()) {
        L20_SetErrorStr(kErrNoSuchFile, name);
        return 0;
    }
    if (!copyFile(srcPath, path)) {
        deleteQuietly(path);
        return 0;
    }
    return finish(dst, ext, name);
}

int Pic_BytesToTempFile(std::string* dst, TempExt ext, const std::string& srcName,
                        std::span<const std::uint8_t> bytes) {
    const std::string name = shortName(g_tempCounter, extensionOf(srcName));
    const std::string path = Pic_TempPath(name);
    if (path.empty() || !writeBytes(bytes, path)) {
        if (!path.empty()) deleteQuietly(path);
        // An error already set by the failed write says more, so the general one is used only when
        // none is pending.
        if (L20_GetError() == 0) L20_SetErrorStr(kErrNoSuchFile, name);
        return 0;
    }
    return finish(dst, ext, name);
}
