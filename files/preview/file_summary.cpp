/*
 * Gets the summary texts and the short comment of a native file from fixed places in its first
 * 1166 bytes, without loading the document. DocFile_ReadSummary is the base: the description line,
 * the summary record and the in-place write go through it for a file on disk, and the signature it
 * finds decides which layout applies. An open document is served from its own memory instead, both
 * when the record is filled and when the dialog stores an edit. The dialog runs in that order:
 * fill the record, let the action edit it, then store it in the document or write it to the file.
 */
#include "files/preview/file_summary.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "commands/dispatcher.h"
#include "files/actions/file_locks.h"
#include "files/actions/file_params.h"
#include "files/native/info_block.h"
#include "model/doc_windows.h"
#include "objects/drawing/draw_templates.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

constexpr std::uint64_t kCommentOffset = 102;
constexpr std::uint64_t kOldCommentOffset = 97;  // version 1.20
// The summary runs to the end of the header: 9 texts of 56 two-byte units are 1008 bytes, and 158
// + 1008 = 1166, which is kHeaderBytes.
constexpr std::uint64_t kSummaryOffset = 158;
constexpr int kOldSignature = 3;
// A file identified with a higher signature than this counts as having no summary.
constexpr int kLastNativeSignature = 8;
constexpr std::size_t kSummaryTextBytes = kSummaryUnits * 2;
constexpr std::size_t kCommentCut = 23;

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The extension in capitals with its dot. A dot that belongs to a folder name does not count, so
// "/a.b/file" gives an empty string.
std::string extensionOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return upper(path.substr(dot));
}

// A short read is a failure, so a file of fewer than 1166 bytes never yields a summary.
bool readAt(int fd, std::uint64_t offset, void* buffer, std::size_t n) {
    return L20_FileSeek(fd, static_cast<std::int64_t>(offset), 0) >= 0 &&
           L20_FileRead(fd, buffer, static_cast<std::int64_t>(n)) == static_cast<std::int64_t>(n);
}

bool writeAt(int fd, std::uint64_t offset, const void* buffer, std::size_t n) {
    return L20_FileSeek(fd, static_cast<std::int64_t>(offset), 0) >= 0 &&
           L20_FileWrite(fd, buffer, static_cast<std::int64_t>(n)) == static_cast<std::int64_t>(n);
}

void decodeSummary(const std::uint8_t* bytes, FileSummary* out) {
    for (int t = 0; t < kSummaryTexts; ++t) {
        for (int u = 0; u < kSummaryUnits; ++u) {
            // Units are put together low byte first, whatever the machine's own order: the bytes
            // 41 AC give 0xAC41.
            const std::uint8_t* at = bytes + t * kSummaryTextBytes + u * 2;
            out->texts[t][u] = static_cast<HChar>(at[0] | (at[1] << 8));
        }
        // A text that fills its whole field has no ending zero in the file. It loses its last unit
        // here, because the later length counts rely on that zero.
        out->texts[t][kSummaryUnits - 1] = 0;
    }
}

// The reverse of decodeSummary. `bytes` must have room for kSummaryBytes, as the full block is
// filled however short the texts are.
void encodeSummary(const HChar (&texts)[kSummaryTexts][kSummaryUnits], std::uint8_t* bytes) {
    std::memset(bytes, 0, kSummaryBytes);
    for (int t = 0; t < kSummaryTexts; ++t)
        for (int u = 0; u < kSummaryUnits; ++u) {
            bytes[t * kSummaryTextBytes + u * 2] = static_cast<std::uint8_t>(texts[t][u] & 0xFF);
            bytes[t * kSummaryTextBytes + u * 2 + 1] = static_cast<std::uint8_t>(texts[t][u] >> 8);
        }
}

// The comment as text: cut at 23 bytes, at 22 when byte 22 starts a
// two-byte character.
std::string commentText(const std::uint8_t (&comment)[kCommentBytes]) {
    // The field may be full with no ending zero, so the length is bounded by its size.
    std::size_t n = strnlen(reinterpret_cast<const char*>(comment), kCommentBytes);
    n = std::min(n, kCommentCut);
    if (n == kCommentCut && comment[kCommentCut - 1] >= 0x80) --n;
    const HString h =
        Code_BytesToHStr(TextCode::Ks, std::string_view(reinterpret_cast<const char*>(comment), n));
    return Code_HStrToUtf8(HStringView(h.data(), h.size()));
}

// Unlike commentText this takes the whole field, up to 24 bytes, and stays in 16-bit units, since
// the result goes into a record's title.
HString commentHText(const std::uint8_t (&comment)[kCommentBytes]) {
    std::size_t n = strnlen(reinterpret_cast<const char*>(comment), kCommentBytes);
    return Code_BytesToHStr(TextCode::Ks,
                            std::string_view(reinterpret_cast<const char*>(comment), n));
}

// The title as the comment, as the summary action keeps it: the byte code,
// 24 bytes at most, zero-filled.
void commentOfTitle(const FileSummaryRecord& rec, std::uint8_t (&comment)[kCommentBytes]) {
    const HChar* title = rec.texts[kSumTitle];
    Info_CommentOfTitle(HStringView(title, L20_HStrLen(title)), comment);
}

std::string hText(const HChar* text) {
    return Code_HStrToUtf8(HStringView(text, L20_HStrLen(text)));
}

}  // namespace

// The result is reset first, so after a failure the texts are empty and the signature is -1.
int DocFile_ReadSummary(const std::string& path, FileSummary* out) {
    *out = FileSummary{};
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return 0;
    std::uint8_t head[kHeaderBytes];
    const bool read = readAt(fd, 0, head, sizeof head);
    L20_FileClose(fd);
    int sig = -1;
    if (!read || !DocFile_IdentifySignature(head, &sig) || sig > kLastNativeSignature) return 0;
    out->signature = sig;
    // Only the comment is copied for this form. The texts stay empty, which makes
    // DocFile_GetSummary use the comment as the title.
    if (sig == kOldSignature) {
        std::memcpy(out->comment, head + kOldCommentOffset, kCommentBytes);
        return 1;
    }
    std::memcpy(out->comment, head + kCommentOffset, kCommentBytes);
    decodeSummary(head + kSummaryOffset, out);
    return 1;
}

int DocFile_Describe(const std::string& path, std::string* text) {
    text->clear();
    // A file with another extension is turned away by its name alone and is not opened.
    static const char* const kNative[] = {".JWD", ".JWT", ".FRM", ".ASV", ".STY"};
    const std::string ext = extensionOf(path);
    // A drawing template file is described by its category.
    if (ext == ".DTM") {
        L20_ErrorPush();
        *text = DrawTpl_ShortDescription(path);
        L20_ErrorPop();
        return text->empty() ? 0 : 1;
    }
    if (std::find(std::begin(kNative), std::end(kNative), ext) == std::end(kNative)) return 0;
    FileSummary s;
    // An error raised while reading stays between the push and the pop; the caller learns of the
    // failure only from the 0.
    L20_ErrorPush();
    const int ok = DocFile_ReadSummary(path, &s);
    L20_ErrorPop();
    if (!ok) return 0;
    // A native file with neither title nor comment still answers 1 with an empty text, while a
    // template without a description answers 0.
    if (s.signature != kOldSignature && s.texts[kSumTitle][0] != 0)
        *text = hText(s.texts[kSumTitle]);
    else
        *text = commentText(s.comment);
    return 1;
}

std::string DocFile_SummaryTitleText(const std::string& path) {
    std::string text;
    return DocFile_Describe(path, &text) ? text : std::string();
}

int DocFile_GetSummary(const std::string& path, FileSummaryRecord* out) {
    // Clearing the whole record also supplies the zero that ends the path copied in below.
    std::memset(out, 0, sizeof *out);
    FileSummary s;
    // An open document goes before its file, so summary changes not yet saved are seen.
    if (const Document* doc = Doc_FindByFile(path)) {
        std::memcpy(s.texts, doc->info.summary, sizeof s.texts);
        Info_Comment(doc->info.pageSetup, s.comment);
    } else if (!DocFile_ReadSummary(path, &s)) {
        return 0;
    }
    std::memcpy(out->texts, s.texts, sizeof out->texts);
    // A title that starts with a control character counts as empty, just like one that starts with
    // zero.
    if (out->texts[kSumTitle][0] < 32 && s.comment[0] != 0) {
        const HString title = commentHText(s.comment);
        // At most 24 units are taken, so the text and its ending zero fit in the 56 units of the
        // title.
        const std::size_t n = std::min<std::size_t>(title.size(), kCommentBytes);
        std::copy_n(title.begin(), n, out->texts[kSumTitle]);
        out->texts[kSumTitle][n] = 0;
    }
    // A path longer than 315 bytes is cut to leave room for the ending zero.
    const std::size_t n = std::min(path.size(), sizeof out->path - 1);
    std::memcpy(out->path, path.data(), n);
    return 1;
}

int DocFile_WriteSummaryInPlace(const std::string& path, const FileSummaryRecord& rec) {
    FileSummary s;
    // Reading first shows that this is a native file and gives the signature that selects the
    // offsets below.
    if (!DocFile_ReadSummary(path, &s)) return 0;
    const int probe = FileLock_Probe(path);
    // kLockNone alone does not stop the write; together with a pending error it does.
    if (probe == kLockNone && L20_GetError() != 0) return 0;
    std::uint8_t comment[kCommentBytes];
    commentOfTitle(rec, comment);
    int ok = 0;
    const int fd = L20_FileOpen(path.c_str(), kFileReadWrite);
    if (fd >= 0) {
        std::uint8_t summary[kSummaryBytes];
        encodeSummary(rec.texts, summary);
        // Version 1.20 has room only for the comment, so of the edited texts just the start of the
        // title is kept, as 24 bytes at offset 97.
        if (s.signature == kOldSignature)
            ok = writeAt(fd, kOldCommentOffset, comment, kCommentBytes);
        else
            ok = writeAt(fd, kCommentOffset, comment, kCommentBytes) &&
                 writeAt(fd, kSummaryOffset, summary, sizeof summary);
        // The file is closed before the probe is released, so the writing is over while the lock
        // is still held.
        L20_FileClose(fd);
    }
    FileLock_ReleaseProbe(probe);
    return ok ? 1 : 0;
}

int DocFile_SummaryDialog(const std::string& path) {
    FileSummaryRecord rec;
    if (!DocFile_GetSummary(path, &rec)) return 0;
    // The summary of a document open read-only is only shown, whichever
    // document is the current one.
    Document* open = Doc_FindByFile(path);
    const bool readOnly = open && (open->edit.flags & kEditReadOnly) != 0;
    rec.readOnly = readOnly ? 1 : 0;
    Cmd_Execute(kActDocSummary, kPhaseDialog, &rec, 0);
    // For a read-only document the answer is 0 even when the dialog was accepted, and nothing is
    // stored.
    if (Cmd_GetLastResult() != 1 || readOnly) return 0;
    if (Document* doc = open) {
        // g_docInfo follows the current document, so the scope has to be set up before the lines
        // that store through it.
        CurrentDocScope scope(doc);
        std::memcpy(g_docInfo->summary, rec.texts, sizeof rec.texts);
        std::uint8_t comment[kCommentBytes];
        commentOfTitle(rec, comment);
        Info_SetComment(g_docInfo->pageSetup, comment);
        // The edit now lives only in memory: the file keeps its old summary until the document is
        // saved.
        g_docInfo->saved = 0;
        return 1;
    }
    return DocFile_WriteSummaryInPlace(path, rec);
}
