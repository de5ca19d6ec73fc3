/*
 * Keeps finished previews as files in one folder, with a text index that tells which document each
 * was made from. A single cache, g_cache, serves the whole process: opening it loads the index
 * into a list ordered from oldest to newest, and finding and adding work on that list through the
 * handle. Until it is opened, and again after it is closed, both of them answer 0. Dropping an
 * outdated entry during a lookup and adding a new one each write the whole index again.
 */
#include "files/preview/preview_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;

// Only the owner may enter the folder or read the index, which lists the paths of documents.
constexpr unsigned kFolderMode = 0700;
constexpr unsigned kIndexMode = 0600;

// What a document was when its preview was made.
struct Stamp {
    std::uintmax_t size = 0;
    // The raw tick count of the file clock. It serves only to tell whether two times are equal and
    // is no calendar time.
    std::int64_t time = 0;
    bool operator==(const Stamp&) const = default;
};

struct Entry {
    PreviewKind kind = PreviewKind::kText;
    Stamp stamp;
    std::string file;  // the name inside the cache folder
    std::string document;
};

struct Cache {
    std::string folder;
    std::string index;
    std::string heading;
    std::size_t maxEntries = 0;
    std::vector<Entry> entries;  // oldest first
    // Kept above the numbers of the files listed in the index, so that a new name rarely meets an
    // old one.
    int nextNumber = 1;
};

std::optional<Cache> g_cache;
// The one valid handle is 0, so callers must test for >= 0 and not for a nonzero value.
constexpr int kHandle = 0;

// The error_code overloads turn a missing or unreadable document into an empty result instead of
// an exception.
std::optional<Stamp> stampOf(const std::string& document) {
    std::error_code ec;
    const auto size = fs::file_size(document, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(document, ec);
    if (ec) return std::nullopt;
    return Stamp{size, static_cast<std::int64_t>(time.time_since_epoch().count())};
}

// Paths are kept one entry a line, tab-separated: a document whose path
// holds either cannot be cached.
bool storable(const std::string& path) {
    return path.find_first_of("\t\n\r") == std::string::npos;
}

// Takes a line such as "text, size, time, prv00012.2b, path" with tabs between the fields. A
// damaged line gives an empty result, and readIndex then skips just that line.
std::optional<Entry> parseLine(const std::string& line) {
    std::istringstream in(line);
    std::string kind, size, time, file, document;
    if (!std::getline(in, kind, '\t') || !std::getline(in, size, '\t') ||
        !std::getline(in, time, '\t') || !std::getline(in, file, '\t') ||
        !std::getline(in, document))
        return std::nullopt;
    // The name is later joined to the cache folder and may be deleted there, so it must be a plain
    // file name without a folder part.
    if ((kind != "image" && kind != "text") || file.empty() || document.empty() ||
        file.find('/') != std::string::npos || file.front() == '.')
        return std::nullopt;
    Entry e;
    e.kind = kind == "image" ? PreviewKind::kPicture : PreviewKind::kText;
    // stoull and stoll throw when a field holds no number or one that is too large.
    try {
        e.stamp.size = std::stoull(size);
        e.stamp.time = std::stoll(time);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    e.file = file;
    e.document = document;
    return e;
}

// Gives 0 for a name of another form, which leaves nextNumber as it was.
int numberOf(const std::string& file) {
    // "prv00012.bmp" gives 12.
    if (file.size() < 8 || file.compare(0, 3, "prv") != 0) return 0;
    int n = 0;
    for (std::size_t i = 3; i < 8; ++i) {
        if (file[i] < '0' || file[i] > '9') return 0;
        n = n * 10 + (file[i] - '0');
    }
    return n;
}

void readIndex(Cache& c) {
    std::string text;
    if (File_ReadAll(c.index, text) != 0) return;
    std::istringstream in(text);
    std::string line;
    // With another heading the list stays empty, and the next writeIndex replaces the old index.
    if (!std::getline(in, line) || line != c.heading) return;
    while (std::getline(in, line)) {
        std::optional<Entry> e = parseLine(line);
        if (!e || L20_FileExists((c.folder + e->file).c_str()) != 1) continue;
        // With prv00003 and prv00012 in the index, the next number becomes 13.
        c.nextNumber = std::max(c.nextNumber, numberOf(e->file) + 1);
        c.entries.push_back(std::move(*e));
    }
}

// Lines are written in list order, so the order of age survives a restart.
bool writeIndex(const Cache& c) {
    std::string text = c.heading + "\n";
    for (const Entry& e : c.entries)
        text += std::string(e.kind == PreviewKind::kPicture ? "image" : "text") + "\t" +
                std::to_string(e.stamp.size) + "\t" + std::to_string(e.stamp.time) + "\t" + e.file +
                "\t" + e.document + "\n";
    const int err = File_ReplaceContents(c.index, text, kIndexMode);
    if (err != 0) L20_SetErrorStr(Err_FromErrno(err), c.index);
    return err == 0;
}

std::vector<Entry>::iterator findEntry(Cache& c, const std::string& document, PreviewKind kind) {
    return std::find_if(c.entries.begin(), c.entries.end(),
                        [&](const Entry& e) { return e.kind == kind && e.document == document; });
}

// Deletes the preview and its entry but leaves the index on disk alone. The erase makes `at` and
// the iterators behind it invalid.
void dropEntry(Cache& c, std::vector<Entry>::iterator at) {
    L20_FileDelete((c.folder + at->file).c_str());
    c.entries.erase(at);
}

// A free name for a new cache file; empty when none can be found.
std::string nextName(Cache& c, PreviewKind kind) {
    constexpr int kNames = 100000;
    char name[32];
    for (int tries = 0; tries < kNames; ++tries) {
        std::snprintf(name, sizeof name, "prv%05d.%s", c.nextNumber % kNames,
                      kind == PreviewKind::kPicture ? "bmp" : "2b");
        // The number moves on even when a name is taken, so the loop tries each of the 100000
        // names once before it gives up. After 99999 the name wraps to prv00000, which keeps five
        // digits for numberOf.
        ++c.nextNumber;
        if (L20_FileExists((c.folder + name).c_str()) == 0) return name;
    }
    return {};
}

Cache* cacheOf(int handle) {
    return handle == kHandle && g_cache ? &*g_cache : nullptr;
}

}  // namespace

// The ending slash matters: file names are appended to this folder as they are.
std::string Dlg20_PreviewCacheFolder() {
    const int base = L20_IsSharedInstall() ? kDirTemp : kDirProgram;
    return L20_GetDir(base) + "Cache/";
}

int Dlg20_PreviewCacheOpen(const std::string& heading, const std::string& indexName,
                           int maxEntries) {
    // While the cache is open, the heading, index name and limit of a later call are ignored.
    if (g_cache) return kHandle;
    Cache c;
    c.folder = Dlg20_PreviewCacheFolder();
    if (const int err = File_MakeDirs(c.folder, kFolderMode); err != 0) {
        L20_SetErrorStr(Err_FromErrno(err), c.folder);
        return -1;
    }
    c.index = c.folder + indexName;
    c.heading = heading;
    // At least one entry must be allowed: with a limit of 0, the loop that makes room when adding
    // would try to drop from an empty list.
    c.maxEntries = static_cast<std::size_t>(std::max(maxEntries, 1));
    readIndex(c);
    // Set last, so a failure to make the folder leaves the cache closed and the next call tries
    // again.
    g_cache = std::move(c);
    return kHandle;
}

int Dlg20_PreviewCacheFind(int handle, const std::string& document, PreviewKind kind,
                           std::string* file) {
    Cache* c = cacheOf(handle);
    if (!c) return 0;
    const auto at = findEntry(*c, document, kind);
    if (at == c->entries.end()) return 0;
    const std::optional<Stamp> now = stampOf(document);
    // Size and time must both match. A document that can no longer be examined counts as changed.
    if (!now || !(*now == at->stamp) || L20_FileExists((c->folder + at->file).c_str()) != 1) {
        // Made from another state of the document: of no more use.
        dropEntry(*c, at);
        // A failed index write does not matter to the caller here, as the answer is a miss either
        // way.
        L20_ErrorPush();
        writeIndex(*c);
        L20_ErrorPop();
        return 0;
    }
    *file = c->folder + at->file;
    return 1;
}

int Dlg20_PreviewCacheAdd(int handle, const std::string& document, PreviewKind kind,
                          const std::string& file, std::string* cached) {
    Cache* c = cacheOf(handle);
    if (!c || !storable(document)) return 0;
    // Taken before anything is dropped, so a document that cannot be examined costs no existing
    // entry.
    const std::optional<Stamp> stamp = stampOf(document);
    if (!stamp) return 0;
    // The older preview of the same key goes first, so replacing it in a full cache pushes out no
    // other document. Otherwise 60 entries shrink to 59 before the new one is added.
    if (const auto old = findEntry(*c, document, kind); old != c->entries.end()) dropEntry(*c, old);
    while (c->entries.size() >= c->maxEntries) dropEntry(*c, c->entries.begin());
    const std::string name = nextName(*c, kind);
    if (name.empty() || L20_FileRename(file.c_str(), (c->folder + name).c_str()) != 0) return 0;
    // New entries go to the end, and a lookup does not move them, so the first to be dropped is
    // the one added earliest, however often it is used.
    c->entries.push_back({kind, *stamp, name, document});
    if (!writeIndex(*c)) {
        // Without its index line the file would be lost to the cache: it
        // goes back to where it came from.
        L20_FileRename((c->folder + name).c_str(), file.c_str());
        c->entries.pop_back();
        return 0;
    }
    *cached = c->folder + name;
    return 1;
}

void Dlg20_PreviewCacheClose() {
    g_cache.reset();
}
