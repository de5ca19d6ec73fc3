#include "platform/ini_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/ini_document.h"
#include "platform/trace.h"
#include "platform/utf8_cut.h"

namespace {

constexpr unsigned kPrivateFolderMode = 0700;
constexpr unsigned kNewFileMode = 0600;

bool isBareName(std::string_view file) {
    return file.find('/') == std::string_view::npos;
}

bool usableFileName(std::string_view file) {
    return !file.empty() && file != "." && file != "..";
}

// The entry of the folder that matches name without regard to case; an exact
// match first, else the first in byte order, so the choice does not depend on
// the order the folder lists them in.
std::optional<std::string> findNameInFolder(const std::string& dir, std::string_view name) {
    std::optional<std::string> best;
    std::error_code ec;
    // The exact name needs no look through the folder.
    if (std::filesystem::exists(dir + std::string(name), ec)) return std::string(name);
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string candidate = entry.path().filename().string();
        if (candidate == name) return candidate;
        if (Ini_SameName(candidate, name) && (!best || candidate < *best)) best = candidate;
    }
    return best;
}

void traceMalformed(const std::string& path, const IniDocument& doc) {
    for (const auto& bad : doc.malformed())
        L20_DebugTrace(path + ":" + std::to_string(bad.line) + ": line ignored (" +
                       std::string(bad.reason) + ")");
}

// Reads and parses a file; a missing file is an empty one. Answers 0 or the
// errno of a failed read.
int loadDocument(const std::string& path, std::string& bytes, IniDocument& doc) {
    bytes.clear();
    const int err = File_ReadAll(path, bytes);
    if (err != 0 && err != ENOENT) return err;
    doc = IniDocument::parse(bytes);
    traceMalformed(path, doc);
    return 0;
}

// Files edited while a batch is open: the document as edited, and the bytes
// it was loaded from, so that the file is written once, at the end, and only
// when the edits changed it.
struct PendingFile {
    std::string file;  // as the first edit named it, for the folder rule
    std::string loaded;
    IniDocument doc;
};

struct BatchState {
    std::recursive_mutex mutex;
    int depth = 0;
    std::map<std::string, PendingFile> pending;  // by resolved path
    int readScopes = 0;
    std::map<std::string, IniDocument> kept;  // read in a read scope, by resolved path
};

BatchState& batch() {
    static BatchState state;
    return state;
}

// A file as a read sees it. An unreadable file reads as empty, since
// reads answer defaults, but the trace says why.
IniDocument loadForRead(const std::string& path) {
    std::string bytes;
    IniDocument doc;
    if (const int err = loadDocument(path, bytes, doc); err != 0)
        L20_DebugTrace(path + ": cannot be read (errno " + std::to_string(err) + ")");
    return doc;
}

// Answers `ask` about the document a read sees: the batch's edits, the
// reading kept in a read scope, or the file.
template <class Ask>
auto askDocument(std::string_view file, Ask&& ask) {
    if (!usableFileName(file)) return ask(IniDocument{});
    const std::string path = Ini_ResolvePath(file);
    BatchState& b = batch();
    std::unique_lock lock(b.mutex);
    if (const auto it = b.pending.find(path); it != b.pending.end()) return ask(it->second.doc);
    if (b.readScopes > 0) {
        auto kept = b.kept.find(path);
        if (kept == b.kept.end()) kept = b.kept.emplace(path, loadForRead(path)).first;
        return ask(kept->second);
    }
    lock.unlock();
    return ask(loadForRead(path));
}

int failWrite(int err, std::string_view path) {
    L20_SetErrorStr(Err_FromErrno(err), path);
    return 0;
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Names that would read back as something else once written.
bool writableSection(std::string_view section) {
    return !hasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool writableKey(std::string_view key) {
    const auto first = key.find_first_not_of(" \t");
    return first != std::string_view::npos && !hasLineBreak(key) &&
           key.find('=') == std::string_view::npos && key[first] != '[' && key[first] != ';' &&
           key[first] != '#';
}

// Replaces the file with the document's bytes unless they are the ones it
// was loaded from.
int writeBack(std::string_view file, const std::string& path, const std::string& before,
              const IniDocument& doc) {
    const std::string after = doc.serialize();
    if (after == before) return 1;
    if (isBareName(file)) {
        if (const int err = File_MakeDirs(L20_GetConfigDir(), kPrivateFolderMode))
            return failWrite(err, L20_GetConfigDir());
    }
    if (const int err = File_ReplaceContents(path, after, kNewFileMode))
        return failWrite(err, path);
    return 1;
}

// Loads the file, applies the change and writes the file back when the
// change altered it; inside a batch the write waits for the batch's end. A
// file that could not be read is never replaced.
int editFile(std::string_view file, const std::function<void(IniDocument&)>& change) {
    if (!usableFileName(file)) return failWrite(EINVAL, file);
    const std::string path = Ini_ResolvePath(file);
    BatchState& b = batch();
    const std::lock_guard lock(b.mutex);
    b.kept.erase(path);
    if (b.depth > 0) {
        auto it = b.pending.find(path);
        if (it == b.pending.end()) {
            PendingFile entry{std::string(file), {}, {}};
            if (const int err = loadDocument(path, entry.loaded, entry.doc))
                return failWrite(err, path);
            it = b.pending.emplace(path, std::move(entry)).first;
        }
        change(it->second.doc);
        return 1;
    }
    std::string before;
    IniDocument doc;
    if (const int err = loadDocument(path, before, doc)) return failWrite(err, path);
    change(doc);
    return writeBack(file, path, before, doc);
}

// An optional sign and leading decimal digits; anything after them is
// ignored, and a text without digits is 0.
int parseIniInt(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    constexpr std::int64_t kCap = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min(kCap, magnitude * 10 + (text[i] - '0'));
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

IniBatch::IniBatch() {
    BatchState& b = batch();
    const std::lock_guard lock(b.mutex);
    ++b.depth;
}

IniBatch::~IniBatch() {
    finish();
}

int IniBatch::finish() {
    if (finished_) return 1;
    finished_ = true;
    BatchState& b = batch();
    const std::lock_guard lock(b.mutex);
    if (--b.depth > 0) return 1;
    std::map<std::string, PendingFile> pending;
    pending.swap(b.pending);
    int ok = 1;
    for (const auto& [path, entry] : pending)
        ok &= writeBack(entry.file, path, entry.loaded, entry.doc);
    return ok;
}

IniReadScope::IniReadScope() {
    BatchState& b = batch();
    const std::lock_guard lock(b.mutex);
    ++b.readScopes;
}

IniReadScope::~IniReadScope() {
    BatchState& b = batch();
    const std::lock_guard lock(b.mutex);
    if (--b.readScopes == 0) b.kept.clear();
}

std::string Ini_ResolvePath(std::string_view file) {
    if (!isBareName(file)) return std::string(file);
    const std::string dir = L20_GetConfigDir();
    return dir + findNameInFolder(dir, file).value_or(std::string(file));
}

int L20_GetIniInt(std::string_view section, std::string_view key, int defaultValue,
                  std::string_view file) {
    const auto value = askDocument(file, [&](const IniDocument& doc) { return doc.get(section, key); });
    if (!value || value->empty()) return defaultValue;
    return parseIniInt(*value);
}

std::string L20_GetIniString(std::string_view section, std::string_view key,
                             std::string_view defaultValue, std::string_view file) {
    return askDocument(file, [&](const IniDocument& doc) { return doc.get(section, key); })
        .value_or(std::string(defaultValue));
}

int L20_GetIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                     char* buffer, std::size_t size, std::string_view file) {
    const std::string value = L20_GetIniString(section, key, defaultValue, file);
    return static_cast<int>(Utf8_CopyCut(value, buffer, size));
}

std::vector<std::string> L20_GetIniKeys(std::string_view section, std::string_view file) {
    return askDocument(file, [&](const IniDocument& doc) { return doc.keys(section); });
}

int L20_WriteIniInt(std::string_view section, std::string_view key, int value,
                    std::string_view file) {
    const std::string text = std::to_string(value);
    return L20_WriteIniString(section, std::string(key).c_str(), text.c_str(), file);
}

int L20_WriteIniString(std::string_view section, const char* key, const char* value,
                       std::string_view file) {
    if (key == nullptr) return L20_DeleteIniSection(section, file);
    if (value == nullptr) return L20_DeleteIniKey(section, key, file);
    const std::string_view text(value);
    if (!writableSection(section) || !writableKey(key) || hasLineBreak(text))
        return failWrite(EINVAL, Ini_ResolvePath(file));
    return editFile(file, [&](IniDocument& doc) { doc.set(section, key, text); });
}

int L20_DeleteIniKey(std::string_view section, std::string_view key, std::string_view file) {
    return editFile(file, [&](IniDocument& doc) { doc.removeKey(section, key); });
}

int L20_DeleteIniSection(std::string_view section, std::string_view file) {
    return editFile(file, [&](IniDocument& doc) { doc.removeSection(section); });
}
