/*
 * Reads template files into stores, edits and writes them back, and keeps the recent-template and
 * category lists. Parsing copies the whole file into the store and notes each entry's offset and
 * name; other parts are read from that copy when asked for. Edits touch the store in memory, and
 * DrawTpl_Close, the step that saves them, loads what is still unread, writes a temporary file and
 * renames it over the old one. Changes to entries are also reported to the shared recent list,
 * whose rows name a template by path and entry number. Both lists are read from the INI file on
 * first use and kept until DrawTpl_ForgetLists.
 */
#include "objects/drawing/draw_templates.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/byte_buffer.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/resources/res_module.h"

namespace {

constexpr std::uint8_t kSignature[kTplSignatureBytes] = {
    'J',  'W',  'D',  ' ',  'D',  'r',  'a', 'w', 'i', 'n', 'g', ' ', 'T', 'e', 'm', 'p',
    'l',  'a',  't',  'e',  ' ',  'F',  'i', 'l', 'e', ' ', 'V', '1', '.', '0', '0', ' ',
    0x1A, 0x01, 0x02, 0x03, 0x04, 0x05, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0};

constexpr const char* kRecentSection = "Recently Used Drawing Templates";
constexpr const char* kCategorySection = "Drawing Template Files 97";
// Three chunk lengths and the entry's own length field.
constexpr std::uint32_t kEntryFixedBytes = 16;

// Records the damaged-data error for the path and returns false, so that a bool function can
// return the call itself; functions that return a pointer call it and then return null.
bool damaged(const std::string& path) {
    L20_SetErrorStr(kErrDamagedData, path);
    return false;
}

// A text chunk: up to its first zero, or all of it when a file left the
// zero out; never longer than the store keeps.
std::string textOf(std::span<const std::uint8_t> bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    std::string s(bytes.begin(), end);
    if (s.size() > kTplTextMax) s.resize(kTplTextMax);
    return s;
}

// Reads an entry's parts at its offset; the entry's length bounds every
// chunk, and the file bounds the entry.
bool readEntry(std::span<const std::uint8_t> file, DrawTplEntry* e, unsigned parts) {
    // An entry put in by DrawTpl_InsertEntry has offset -1 because it has no bytes in the file; it
    // is refused here, and its parts must already be marked as loaded.
    if (e->offset < 0 || static_cast<std::uint64_t>(e->offset) > file.size()) return false;
    ByteReader whole(file);
    whole.seek(static_cast<std::size_t>(e->offset));
    const std::uint32_t total = whole.u32();
    const std::span<const std::uint8_t> body = whole.view(total);
    if (!whole.ok()) return false;
    // This reader sees the entry's own bytes and nothing after them, so a chunk length that runs
    // past the entry fails even when the file goes on.
    ByteReader r(body);
    const std::uint32_t nameLen = r.u32();
    const auto name = r.view(nameLen);
    const std::uint32_t previewLen = r.u32();
    const auto preview = r.view(previewLen);
    const std::uint32_t dataLen = r.u32();
    const auto data = r.view(dataLen);
    // Nothing has been stored in the entry up to here, so an entry that fails keeps the parts and
    // flags it had.
    if (!r.ok()) return false;
    std::uint32_t options = 0;
    // The option bits are there only when the entry leaves room for them.
    if (r.remaining() >= 4) options = r.u32();
    // Parts that were not asked for stay as they are. Callers pass the missing ones, which keeps a
    // changed name or preview from being overwritten by the file's old one.
    if (parts & kTplName) e->name = textOf(name);
    if (parts & kTplPreview) e->preview.assign(preview.begin(), preview.end());
    if (parts & kTplData) e->data.assign(data.begin(), data.end());
    if (parts & kTplOptions) e->options = options;
    e->loaded |= parts & kTplAllParts;
    return true;
}

// Appends the lowest byte first, whatever the machine's byte order: 276 (0x114) becomes 14 01 00
// 00.
void putU32(std::vector<std::uint8_t>* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The signature followed by a zero-filled header block, so a short description is followed by
// zeros. The count is written lowest byte first at kTplCountAt, where DrawTpl_Parse reads it.
std::vector<std::uint8_t> headerBytes(const std::string& description, std::uint32_t count) {
    std::vector<std::uint8_t> out(kSignature, kSignature + kTplSignatureBytes);
    std::vector<std::uint8_t> header(kTplHeaderBytes, 0);
    const std::size_t n = std::min(description.size(), kTplTextMax);
    std::memcpy(header.data(), description.data(), n);
    for (int i = 0; i < 4; ++i)
        header[kTplCountAt + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(count >> (8 * i));
    out.insert(out.end(), header.begin(), header.end());
    return out;
}

// Reads the parts still missing from each entry. DrawTpl_Serialize writes the entries' fields and
// not the kept file bytes, so a part left unread would be written as empty. Stops at the first
// entry that cannot be read, with the error set.
bool loadAll(DrawTplFile& store) {
    for (DrawTplEntry& e : store.entries)
        if ((e.loaded & kTplAllParts) != kTplAllParts &&
            !readEntry(store.bytes, &e, kTplAllParts & ~e.loaded))
            return damaged(store.path);
    return true;
}

bool validIndex(const DrawTplFile& store, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < store.entries.size();
}

// The temporary file a store is written to: the same name with "$$$".
std::string tempPathOf(const std::string& path) {
    // The extension counts only when its dot comes after the last slash: "a/b.dtm" gives
    // "a/b.$$$", while "a.b/c" gives "a.b/c.$$$". The temporary file lies in the same folder as
    // the target, so the rename does not have to cross file systems.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? path.substr(0, dot) : path) + ".$$$";
}

// Returns 1 when every byte was written, synced and the file closed without error. The sync comes
// before the callers' rename, so the new name is not given to contents that are still on their way
// to the disk. The file is closed even when the write failed.
int writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int h = L20_FileCreate(path.c_str());
    if (h < 0) return 0;
    const bool ok = L20_FileWrite(h, bytes.data(), static_cast<std::int64_t>(bytes.size())) ==
                        static_cast<std::int64_t>(bytes.size()) &&
                    L20_FileSync(h) == 0;
    const bool closed = L20_FileClose(h) == 0;
    return ok && closed ? 1 : 0;
}

// Compares paths without regard to letter case, byte by byte. The sizes are compared first because
// std::equal takes no end for the second text, and the cast is needed because std::tolower is
// undefined for negative char values.
bool samePath(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::span<const std::uint8_t, kTplSignatureBytes> DrawTpl_Signature() {
    return std::span<const std::uint8_t, kTplSignatureBytes>(kSignature);
}

// Builds a store from a file's bytes, or returns null with the damaged-data error. The store owns
// a copy of the bytes that edits leave alone, so the offsets of the remaining entries hold after
// others are inserted or deleted.
std::unique_ptr<DrawTplFile> DrawTpl_Parse(std::span<const std::uint8_t> bytes,
                                           const std::string& path) {
    if (bytes.size() < kTplEntriesAt ||
        !std::equal(kSignature, kSignature + kTplSignatureBytes, bytes.begin())) {
        damaged(path);
        return nullptr;
    }
    auto store = std::make_unique<DrawTplFile>();
    store->path = path;
    store->bytes.assign(bytes.begin(), bytes.end());
    const auto header = std::span(store->bytes).subspan(kTplSignatureBytes, kTplHeaderBytes);
    // The description ends at its zero, or where the count begins.
    store->description = textOf(header.first(kTplCountAt));
    ByteReader count(header.subspan(kTplCountAt, 4));
    const std::uint32_t n = count.u32();
    // An entry takes 16 bytes at least: a count the file cannot hold is
    // refused before anything is made for it.
    if (n > (bytes.size() - kTplEntriesAt) / kEntryFixedBytes) {
        damaged(path);
        return nullptr;
    }
    ByteReader walk(store->bytes);
    walk.seek(kTplEntriesAt);
    store->entries.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        DrawTplEntry e;
        e.offset = static_cast<std::int64_t>(walk.pos());
        const std::uint32_t total = walk.u32();
        walk.skip(total);
        // The stored length leaves out its own four bytes, so the least valid value is 16 - 4 =
        // 12: three chunk lengths with empty chunks. The name is read at once; preview, data and
        // options wait for DrawTpl_LoadEntry.
        if (!walk.ok() || total < kEntryFixedBytes - 4 || !readEntry(store->bytes, &e, kTplName)) {
            damaged(path);
            return nullptr;
        }
        store->entries.push_back(std::move(e));
    }
    return store;
}

std::unique_ptr<DrawTplFile> DrawTpl_OpenFile(const std::string& path) {
    std::string bytes;
    if (const int err = File_ReadAll(path, bytes); err != 0) {
        L20_SetErrorStr(kErrFileNotFound, path);
        return nullptr;
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return DrawTpl_Parse(std::span(p, bytes.size()), path);
}

std::vector<std::uint8_t> DrawTpl_EntryBytes(const DrawTplEntry& e) {
    std::vector<std::uint8_t> out;
    const std::string name = e.name.substr(0, kTplTextMax);
    // The closing zero counts as part of the name chunk, so an empty name has length 1.
    const auto nameLen = static_cast<std::uint32_t>(name.size() + 1);
    // The total leaves out its own field, so here the 16 stands for the three chunk lengths and
    // the option bits. An entry named "Box" without preview or data has a total of 4 + 0 + 0 + 16
    // = 20 and takes 24 bytes in the file.
    const auto total =
        static_cast<std::uint32_t>(nameLen + e.preview.size() + e.data.size() + kEntryFixedBytes);
    putU32(&out, total);
    putU32(&out, nameLen);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    putU32(&out, static_cast<std::uint32_t>(e.preview.size()));
    out.insert(out.end(), e.preview.begin(), e.preview.end());
    putU32(&out, static_cast<std::uint32_t>(e.data.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
    putU32(&out, e.options);
    return out;
}

// Writes the entries in their present order from their fields. All parts must be loaded first, as
// DrawTpl_Close sees to through loadAll.
std::vector<std::uint8_t> DrawTpl_Serialize(const DrawTplFile& store) {
    std::vector<std::uint8_t> out =
        headerBytes(store.description, static_cast<std::uint32_t>(store.entries.size()));
    for (const DrawTplEntry& e : store.entries) {
        const std::vector<std::uint8_t> b = DrawTpl_EntryBytes(e);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// Takes the store over, so it is gone afterwards even when saving fails. Returns 1 without writing
// for null or an unmodified store. On failure the temporary file is deleted and the old file is
// still in place.
int DrawTpl_Close(std::unique_ptr<DrawTplFile> store) {
    if (!store || !store->modified) return 1;
    if (!loadAll(*store)) return 0;
    const std::string temp = tempPathOf(store->path);
    if (!writeFile(temp, DrawTpl_Serialize(*store))) {
        ErrorScope keepFirst;
        L20_FileDelete(temp.c_str());
        return 0;
    }
    // Renamed over the old file in one step: there is always one of them.
    if (L20_FileRename(temp.c_str(), store->path.c_str()) != 0) {
        ErrorScope keepFirst;
        L20_FileDelete(temp.c_str());
        return 0;
    }
    return 1;
}

int DrawTpl_CreateEmpty(const std::string& path, const std::string& description) {
    // A file replaced by an empty one is replaced in one step too.
    const std::string temp = tempPathOf(path);
    if (!writeFile(temp, headerBytes(description, 0)) ||
        L20_FileRename(temp.c_str(), path.c_str()) != 0) {
        ErrorScope keepFirst;
        L20_FileDelete(temp.c_str());
        return 0;
    }
    // The file now has no entries, so index -1 drops all its rows from the recent list. This is
    // done after the rename, so a failed creation leaves the rows as they were.
    DrawTpl_Recent().noteFileChange(path, -1, 1);
    return 1;
}

int DrawTpl_Count(const DrawTplFile& store) {
    return static_cast<int>(store.entries.size());
}

// Returns the entry with at least the asked parts loaded. The pointer goes into the store's vector
// and is no longer valid once an entry is inserted or deleted. A bad index gives null without
// setting an error here; unreadable parts give null with the damaged-data error.
const DrawTplEntry* DrawTpl_LoadEntry(DrawTplFile& store, int i, unsigned parts) {
    if (!validIndex(store, i)) return nullptr;
    DrawTplEntry& e = store.entries[static_cast<std::size_t>(i)];
    const unsigned missing = parts & kTplAllParts & ~e.loaded;
    if (missing && !readEntry(store.bytes, &e, missing)) {
        damaged(store.path);
        return nullptr;
    }
    return &e;
}

std::string DrawTpl_EntryName(DrawTplFile& store, int i) {
    const DrawTplEntry* e = DrawTpl_LoadEntry(store, i, kTplName);
    return e ? e->name : std::string();
}

// Inserts a copy before entry i; i equal to the count appends. The entry passed in must hold all
// its parts, because the copy is marked as fully loaded and nothing is fetched for it later.
int DrawTpl_InsertEntry(DrawTplFile& store, int i, const DrawTplEntry& entry) {
    if (i < 0 || static_cast<std::size_t>(i) > store.entries.size()) return 0;
    DrawTplEntry copy = entry;
    copy.offset = -1;
    copy.loaded = kTplAllParts;
    if (copy.name.size() > kTplTextMax) copy.name.resize(kTplTextMax);
    store.entries.insert(store.entries.begin() + i, std::move(copy));
    store.modified = true;
    DrawTpl_Recent().noteFileChange(store.path, i, 0);
    return 1;
}

// Removes the entry from the list but leaves its bytes in the store's copy of the file, where the
// offsets of the others still point.
int DrawTpl_DeleteEntry(DrawTplFile& store, int i) {
    if (!validIndex(store, i)) return 0;
    store.entries.erase(store.entries.begin() + i);
    store.modified = true;
    DrawTpl_Recent().noteFileChange(store.path, i, 1);
    return 1;
}

int DrawTpl_MoveEntry(DrawTplFile& source, int i, DrawTplFile& target, int j, bool move) {
    const DrawTplEntry* e = DrawTpl_LoadEntry(source, i, kTplAllParts);
    if (!e) return 0;
    // A copy by value is needed: the pointer goes into the source's vector, which the erase or
    // insert below changes.
    const DrawTplEntry copy = *e;
    // Within one file the source goes first when it lies before the target.
    if (move && &source == &target && j > i) --j;
    if (move && &source == &target) {
        if (!DrawTpl_DeleteEntry(source, i)) return 0;
        return DrawTpl_InsertEntry(target, j, copy);
    }
    // Between two stores the insert comes first, so when the target refuses it the source keeps
    // its entry.
    if (!DrawTpl_InsertEntry(target, j, copy)) return 0;
    return move ? DrawTpl_DeleteEntry(source, i) : 1;
}

int DrawTpl_SetName(DrawTplFile& store, int i, const std::string& name) {
    // All parts are loaded before the change, so that loadAll has nothing left to read for this
    // entry when the store is closed.
    if (!DrawTpl_LoadEntry(store, i, kTplAllParts)) return 0;
    store.entries[static_cast<std::size_t>(i)].name = name.substr(0, kTplTextMax);
    store.modified = true;
    DrawTpl_Recent().noteFileChange(store.path, i, 2);
    return 1;
}

int DrawTpl_SetPreview(DrawTplFile& store, int i, std::vector<std::uint8_t> preview) {
    // Without this load the preview could still count as missing, and closing the store would read
    // the file's old preview over the new one.
    if (!DrawTpl_LoadEntry(store, i, kTplAllParts)) return 0;
    store.entries[static_cast<std::size_t>(i)].preview = std::move(preview);
    store.modified = true;
    DrawTpl_Recent().noteFileChange(store.path, i, 2);
    return 1;
}

// The recent list is not told, because its rows cache the name and the preview but not the option
// bits.
int DrawTpl_SetOptions(DrawTplFile& store, int i, std::uint32_t bits) {
    if (!DrawTpl_LoadEntry(store, i, kTplAllParts)) return 0;
    store.entries[static_cast<std::size_t>(i)].options = bits;
    store.modified = true;
    return 1;
}

// Parses the whole file, so one with a damaged entry gives an empty text even when its header can
// be read.
std::string DrawTpl_ReadDescription(const std::string& path) {
    const std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(path);
    return store ? store->description : std::string();
}

// ---- Recent templates ----------------------------------------------------------------

DrawTplRecent& DrawTpl_Recent() {
    static DrawTplRecent recent;
    return recent;
}

// Puts the template at the front. A listed one is rotated there with its cached name and preview,
// the others keeping their order: using C in A B C gives C A B.
void DrawTplRecent::noteUse(const std::string& path, int entry) {
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const DrawTplRecentRow& r) {
        return r.entry == entry && samePath(r.path, path);
    });
    if (it != rows_.end()) {
        std::rotate(rows_.begin(), it, it + 1);
        return;
    }
    // The oldest rows are cut off before the insert, so the list holds at most kTplRecentRows rows
    // after it.
    if (rows_.size() >= static_cast<std::size_t>(kTplRecentRows))
        rows_.resize(static_cast<std::size_t>(kTplRecentRows) - 1);
    DrawTplRecentRow row;
    row.path = path;
    row.entry = entry;
    rows_.insert(rows_.begin(), std::move(row));
}

// Keeps the rows pointing at the same entries after a file changes. Kind 0 is an insert at index,
// 1 a delete, 2 a change of name or preview; index -1 drops every row of the file. With rows for
// entries 2 and 5, a delete at 2 drops the first and turns the second into 4, while an insert at 2
// makes them 3 and 6.
void DrawTplRecent::noteFileChange(const std::string& path, int index, int kind) {
    std::vector<DrawTplRecentRow> kept;
    for (DrawTplRecentRow& r : rows_) {
        if (!samePath(r.path, path)) {
            kept.push_back(std::move(r));
            continue;
        }
        if (index == -1) continue;
        if (kind == 0 && r.entry >= index) ++r.entry;
        if (kind == 1) {
            if (r.entry == index) continue;
            if (r.entry > index) --r.entry;
        }
        if (kind == 2 && r.entry == index) {
            // The row stays, but cache() will read the name and preview from the file again.
            r.cached = false;
            r.name.clear();
        }
        kept.push_back(std::move(r));
    }
    rows_ = std::move(kept);
}

// Replaces the rows with those of the INI file, each stored as "path,entry". The first empty item
// ends the list; an item without a comma is passed over. Each file is opened to check its entry,
// so loading costs a full parse per row.
void DrawTplRecent::load(std::string_view iniFile) {
    rows_.clear();
    for (int i = 0; i < kTplRecentRows; ++i) {
        const std::string value =
            L20_GetIniString(kRecentSection, "Item" + std::to_string(i), "", iniFile);
        if (value.empty()) break;
        const std::size_t comma = value.find(',');
        if (comma == std::string::npos) continue;
        DrawTplRecentRow row;
        row.path = DrawTpl_ResolveStoredPath(value.substr(0, comma));
        row.entry = std::atoi(value.c_str() + comma + 1);
        // Rows whose file is no template, or whose entry it lacks, go.
        ErrorScope quiet;
        const std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(row.path);
        if (!store || row.entry < 0 || row.entry >= DrawTpl_Count(*store)) continue;
        rows_.push_back(std::move(row));
    }
}

int DrawTplRecent::save(std::string_view iniFile) const {
    int ok = 1;
    for (int i = 0; i < kTplRecentRows; ++i) {
        const std::string key = "Item" + std::to_string(i);
        // Items past the end of the list are written empty. A shorter list thus clears the old
        // items, and load() stops at the first of them.
        const std::string value = static_cast<std::size_t>(i) < rows_.size()
                                      ? rows_[static_cast<std::size_t>(i)].path + "," +
                                            std::to_string(rows_[static_cast<std::size_t>(i)].entry)
                                      : std::string();
        ok &= L20_WriteIniString(kRecentSection, key.c_str(), value.c_str(), iniFile);
    }
    return ok;
}

// ---- Categories ----------------------------------------------------------------------

std::vector<DrawTplCategory> DrawTpl_LoadCategories(std::string_view iniFile) {
    // Reads "Path0", "Path1" and so on up to the first empty path, so the numbering must have no
    // gaps; a category after a gap would not be found.
    std::vector<DrawTplCategory> out;
    for (int i = 0;; ++i) {
        const std::string n = std::to_string(i);
        DrawTplCategory c;
        c.path = L20_GetIniString(kCategorySection, "Path" + n, "", iniFile);
        if (c.path.empty()) break;
        c.path = DrawTpl_ResolveStoredPath(c.path);
        c.description = L20_GetIniString(kCategorySection, "Description" + n, "", iniFile);
        if (c.description.size() > 120) c.description.resize(120);
        out.push_back(std::move(c));
    }
    return out;
}

int DrawTpl_SaveCategories(const std::vector<DrawTplCategory>& list, std::string_view iniFile) {
    int ok = 1;
    // Runs one step past the end to write an empty pair that closes the list: after going from
    // four categories to three, "Path3" is empty and reading stops there. An empty list still
    // writes "Path0", which DrawTpl_Categories takes as the user's own list.
    for (std::size_t i = 0; i <= list.size(); ++i) {
        const std::string n = std::to_string(i);
        const bool row = i < list.size();
        ok &= L20_WriteIniString(kCategorySection, ("Path" + n).c_str(),
                                 row ? list[i].path.c_str() : "", iniFile);
        ok &= L20_WriteIniString(kCategorySection, ("Description" + n).c_str(),
                                 row ? list[i].description.c_str() : "", iniFile);
    }
    return ok;
}

// ---- Files as a whole ----------------------------------------------------------------

std::string DrawTpl_ShortDescription(const std::string& path) {
    std::string d = DrawTpl_ReadDescription(path);
    if (d.size() > 23) d.resize(23);
    return d;
}

int DrawTpl_SetDescription(const std::string& path, const std::string& text) {
    std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(path);
    if (!store) return 0;
    store->description = text.substr(0, kTplTextMax);
    // The whole file goes through the temporary file: a header written in
    // place would leave a half-written category after a crash.
    store->modified = true;
    return DrawTpl_Close(std::move(store));
}

int DrawTpl_CopyFile(const std::string& source, const std::string& target,
                     const std::string& description) {
    std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(source);
    // Everything is loaded while the store still has the source's path, so damage is reported for
    // the source and not for the target.
    if (!store || !loadAll(*store)) return 0;
    // From here the store belongs to the target: DrawTpl_Close takes both the temporary name and
    // the final name from this path, and the source file is not written.
    store->path = target;
    store->description = description.substr(0, kTplTextMax);
    store->modified = true;
    DrawTpl_Recent().noteFileChange(target, -1, 1);
    return DrawTpl_Close(std::move(store));
}

// ---- The program's lists -------------------------------------------------------------

namespace {

// What has been read from the INI file so far. The recent rows themselves live in
// DrawTpl_Recent(), so the flag and those rows must be reset together, as DrawTpl_ForgetLists
// does.
struct Lists {
    bool recentLoaded = false;
    // The interface language the category list was read in (empty: not
    // read): the shipped categories are named in it, so a change of
    // language reads the list again.
    std::string categoriesLanguage;
    std::vector<DrawTplCategory> categories;
};
Lists& lists() {
    static Lists l;
    return l;
}

// Must run before the rows are used: load() clears them, so rows noted earlier would be lost.
void ensureRecent() {
    if (lists().recentLoaded) return;
    lists().recentLoaded = true;
    DrawTpl_Recent().load(kTplIniFile);
}

}  // namespace

// Fills a row's name and preview from its file, once until noteFileChange marks the row as
// changed. A row that cannot be read stays uncached and is tried again on the next call.
bool DrawTplRecent::cache(std::size_t row) {
    if (row >= rows_.size()) return false;
    DrawTplRecentRow& r = rows_[row];
    if (r.cached) return true;
    ErrorScope quiet;
    std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(r.path);
    const DrawTplEntry* e = store ? DrawTpl_LoadEntry(*store, r.entry, kTplName | kTplPreview)
                                  : nullptr;
    if (!e) return false;
    r.name = e->name;
    r.preview = e->preview;
    r.cached = true;
    return true;
}

int DrawTpl_RecentCount() {
    ensureRecent();
    return static_cast<int>(DrawTpl_Recent().rows().size());
}

// Returns 0 for an index outside the list and then leaves both outputs untouched.
int DrawTpl_GetRecent(int i, std::string* path, int* entry) {
    ensureRecent();
    const auto& rows = DrawTpl_Recent().rows();
    if (i < 0 || static_cast<std::size_t>(i) >= rows.size()) return 0;
    *path = rows[static_cast<std::size_t>(i)].path;
    *entry = rows[static_cast<std::size_t>(i)].entry;
    return 1;
}

namespace {

// The listed row of a template, or -1.
int recentRow(const std::string& path, int entry) {
    ensureRecent();
    const auto& rows = DrawTpl_Recent().rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].entry == entry && samePath(rows[i].path, path)) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Takes the name from the cached row when the template is listed and can be read, else opens the
// file directly. The result is empty when that fails too.
std::string DrawTpl_RecentName(const std::string& path, int entry) {
    const int row = recentRow(path, entry);
    if (row >= 0 && DrawTpl_Recent().cache(static_cast<std::size_t>(row)))
        return DrawTpl_Recent().rows()[static_cast<std::size_t>(row)].name;
    ErrorScope quiet;
    std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(path);
    return store ? DrawTpl_EntryName(*store, entry) : std::string();
}

std::vector<std::uint8_t> DrawTpl_RecentPreview(const std::string& path, int entry) {
    const int row = recentRow(path, entry);
    if (row >= 0 && DrawTpl_Recent().cache(static_cast<std::size_t>(row)))
        return DrawTpl_Recent().rows()[static_cast<std::size_t>(row)].preview;
    ErrorScope quiet;
    std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(path);
    const DrawTplEntry* e = store ? DrawTpl_LoadEntry(*store, entry, kTplPreview) : nullptr;
    return e ? e->preview : std::vector<std::uint8_t>();
}

void DrawTpl_NoteUse(const std::string& path, int entry) {
    ensureRecent();
    DrawTpl_Recent().noteUse(path, entry);
}

std::string DrawTpl_ShippedFolder() {
    return L20_GetDir(kDirData) + "drawtpl/" + Res_LanguageFolder() + "/";
}

// Redirects a stored path whose file is gone to the shipped file of the same name. This applies to
// files directly in a folder called "drawtpl": ".../drawtpl/a.dtm" becomes "a.dtm" in the
// interface language's folder. When that is absent too, the path comes back unchanged.
std::string DrawTpl_ResolveStoredPath(const std::string& path) {
    if (L20_FileExists(path.c_str())) return path;
    const std::filesystem::path old(path);
    if (old.parent_path().filename() != "drawtpl") return path;
    const std::string shipped = DrawTpl_ShippedFolder() + old.filename().string();
    return L20_FileExists(shipped.c_str()) ? shipped : path;
}

// Returns the list kept in Lists, so DrawTpl_AddCategory, DrawTpl_SetCategory and
// DrawTpl_RemoveCategory change what the caller's reference shows. When the INI file has no
// category keys, the list is made from the ".dtm" files of the shipped folder.
const std::vector<DrawTplCategory>& DrawTpl_Categories() {
    Lists& l = lists();
    const std::string language = Res_LanguageFolder();
    if (l.categoriesLanguage == language) return l.categories;
    l.categoriesLanguage = language;
    l.categories = DrawTpl_LoadCategories(kTplIniFile);
    // "Path0" written, even empty, means the user keeps a list of their own.
    const std::vector<std::string> keys = L20_GetIniKeys(kCategorySection, kTplIniFile);
    if (!l.categories.empty() || !keys.empty()) return l.categories;
    std::error_code ec;
    std::vector<std::string> shipped;
    // The error code makes a folder that cannot be opened count as empty instead of throwing.
    // Directory order is unspecified, hence the sort below.
    for (const auto& f : std::filesystem::directory_iterator(DrawTpl_ShippedFolder(), ec))
        if (f.path().extension() == ".dtm") shipped.push_back(f.path().string());
    std::sort(shipped.begin(), shipped.end());
    ErrorScope quiet;
    for (const std::string& path : shipped) {
        std::string d = DrawTpl_ReadDescription(path);
        // A file that cannot be parsed has an empty description as well, so it is left out here
        // too.
        if (!d.empty()) l.categories.push_back({path, std::move(d)});
    }
    return l.categories;
}

int DrawTpl_AddCategory(int i, const std::string& path, const std::string& description) {
    // Fills the list before it is changed. Saving then writes all of it, so the first change to a
    // shipped list stores that list as the user's own.
    DrawTpl_Categories();
    std::vector<DrawTplCategory>& list = lists().categories;
    if (i < 0 || static_cast<std::size_t>(i) > list.size() || path.empty()) return 0;
    DrawTplCategory c{path, description.empty() ? DrawTpl_ReadDescription(path) : description};
    if (c.description.size() > 120) c.description.resize(120);
    list.insert(list.begin() + i, std::move(c));
    return DrawTpl_SaveCategories(list, kTplIniFile);
}

int DrawTpl_SetCategory(int i, const std::string& path, const std::string& description) {
    DrawTpl_Categories();
    std::vector<DrawTplCategory>& list = lists().categories;
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return 0;
    DrawTplCategory& c = list[static_cast<std::size_t>(i)];
    if (!path.empty()) c.path = path;
    if (!description.empty()) {
        // The description is kept in the template file as well as in the INI file; the template
        // file is written first, and when that fails the INI file is left alone.
        if (!DrawTpl_SetDescription(c.path, description)) return 0;
        c.description = description.substr(0, 120);
    } else {
        c.description = DrawTpl_ReadDescription(c.path);
    }
    return DrawTpl_SaveCategories(list, kTplIniFile);
}

int DrawTpl_RemoveCategory(int i, bool deleteFile) {
    DrawTpl_Categories();
    std::vector<DrawTplCategory>& list = lists().categories;
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return 0;
    // Copied because the erase below destroys the row, while the path is still needed to delete
    // the file and drop its recent rows.
    const std::string path = list[static_cast<std::size_t>(i)].path;
    list.erase(list.begin() + i);
    if (deleteFile) {
        ErrorScope quiet;
        L20_FileDelete(path.c_str());
        ensureRecent();
        DrawTpl_Recent().noteFileChange(path, -1, 1);
    }
    return DrawTpl_SaveCategories(list, kTplIniFile);
}

// Makes the next use read both lists from the INI file again. Recent rows not yet saved are lost,
// so DrawTpl_SaveRecent has to come first when they matter.
void DrawTpl_ForgetLists() {
    lists() = Lists{};
    DrawTpl_Recent() = DrawTplRecent{};
}

void DrawTpl_SaveRecent() {
    // A list that was not loaded must not be saved: save() would write its missing rows as empty
    // items over the stored ones.
    if (lists().recentLoaded) DrawTpl_Recent().save(kTplIniFile);
}
