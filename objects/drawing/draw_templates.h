// Drawing templates: named drawings kept for reuse, grouped in categories
// of one template file each ("*.dtm"), with a small preview picture per
// template. Here: the template file byte by byte, the open store of one
// file with its editing operations, the category list and the list of
// templates used last, both kept in "JWDW.INI".
//
// Template file (little-endian): a 48-byte signature; a 376-byte header
// with the category description (zero-ended, at most 119 characters) and
// the entry count at header offset 120; then the entries, each u32 T (the
// bytes after it), the name, preview and drawing as length-prefixed
// chunks, and the option bits when T leaves room for them. Every length
// read is checked against the file: a damaged file is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kTplSignatureBytes = 48;
inline constexpr std::size_t kTplHeaderBytes = 376;
inline constexpr std::size_t kTplEntriesAt = kTplSignatureBytes + kTplHeaderBytes;
inline constexpr std::size_t kTplCountAt = 120;  // in the header
inline constexpr std::size_t kTplTextMax = 119;
inline constexpr int kTplRecentRows = 14;

// Option bits of an entry: the inserted drawing takes the current default
// line (1) or fill (2) attributes.
enum TplOption : std::uint32_t { kTplTakeLine = 1, kTplTakeFill = 2 };
// Parts of an entry.
enum TplPart : unsigned { kTplName = 1, kTplPreview = 2, kTplData = 4, kTplOptions = 8 };
inline constexpr unsigned kTplAllParts = 15;

struct DrawTplEntry {
    unsigned loaded = 0;
    std::int64_t offset = -1;  // in the file; -1 for an entry made here
    std::string name;
    std::vector<std::uint8_t> preview;
    std::vector<std::uint8_t> data;  // the drawing's block in the document file's form
    std::uint32_t options = 0;
};

struct DrawTplFile {
    bool modified = false;
    std::string path;
    std::string description;
    std::vector<std::uint8_t> bytes;  // the file as it was opened
    std::vector<DrawTplEntry> entries;
};

std::span<const std::uint8_t, kTplSignatureBytes> DrawTpl_Signature();

// A store of the file's bytes (path only names it); null with a pending
// error when they are not a template file or an entry does not fit.
std::unique_ptr<DrawTplFile> DrawTpl_Parse(std::span<const std::uint8_t> bytes,
                                           const std::string& path);
std::unique_ptr<DrawTplFile> DrawTpl_OpenFile(const std::string& path);
// Writes the store back when it was modified, through a file of the same
// name with the extension "$$$" renamed over the old one in one step, so
// that a crash leaves the old file or the new one, never neither. 1 when
// nothing had to be written or the write succeeded.
int DrawTpl_Close(std::unique_ptr<DrawTplFile> store);
int DrawTpl_CreateEmpty(const std::string& path, const std::string& description);
// The file's bytes for a store whose entries are all loaded.
std::vector<std::uint8_t> DrawTpl_Serialize(const DrawTplFile& store);
// The bytes of one entry (all parts loaded).
std::vector<std::uint8_t> DrawTpl_EntryBytes(const DrawTplEntry& entry);

int DrawTpl_Count(const DrawTplFile& store);
// The entry with those parts loaded; null outside 0..count - 1.
const DrawTplEntry* DrawTpl_LoadEntry(DrawTplFile& store, int i, unsigned parts);
std::string DrawTpl_EntryName(DrawTplFile& store, int i);

// Editing; each answers 1/0 and marks the store modified.
int DrawTpl_InsertEntry(DrawTplFile& store, int i, const DrawTplEntry& entry);
int DrawTpl_DeleteEntry(DrawTplFile& store, int i);
// Moves (or copies) entry i of source to position j of target; moving
// forward within one file lands one place earlier, after the removal.
int DrawTpl_MoveEntry(DrawTplFile& source, int i, DrawTplFile& target, int j, bool move);
int DrawTpl_SetName(DrawTplFile& store, int i, const std::string& name);
int DrawTpl_SetPreview(DrawTplFile& store, int i, std::vector<std::uint8_t> preview);
int DrawTpl_SetOptions(DrawTplFile& store, int i, std::uint32_t bits);
std::string DrawTpl_ReadDescription(const std::string& path);
// The first 23 characters of the description (file-type lists).
std::string DrawTpl_ShortDescription(const std::string& path);
// Replaces the description in the file's header, keeping its entries. The
// file is written anew beside the old one and renamed over it, so that a
// crash leaves the old category or the new one. 1/0.
int DrawTpl_SetDescription(const std::string& path, const std::string& text);
// Writes the source's entries into a new file of that description. 1/0.
int DrawTpl_CopyFile(const std::string& source, const std::string& target,
                     const std::string& description);

// ---- The list of templates used last -------------------------------------------------

struct DrawTplRecentRow {
    std::string path;
    int entry = 0;
    bool cached = false;  // a preview and name were taken from the file
    std::string name;
    std::vector<std::uint8_t> preview;
};
class DrawTplRecent {
  public:
    const std::vector<DrawTplRecentRow>& rows() const { return rows_; }
    // A listed template moves to the front with its caches; a new one
    // goes to the front and the fifteenth row drops off.
    void noteUse(const std::string& path, int entry);
    // A change of a file: kind 0 an entry inserted at index, 1 deleted,
    // 2 changed; index -1 removes every row of the file.
    void noteFileChange(const std::string& path, int index, int kind);
    // "Item0".."Item13" of the section, rows whose file is no template or
    // whose index is outside it left out.
    void load(std::string_view iniFile);
    int save(std::string_view iniFile) const;

    // Fills a row's caches from its file; false when the file or the entry
    // cannot be read.
    bool cache(std::size_t row);

  private:
    std::vector<DrawTplRecentRow> rows_;
};
DrawTplRecent& DrawTpl_Recent();

// The configuration file the lists live in.
inline constexpr const char* kTplIniFile = "JWDW.INI";
// The program's list, read from the configuration at first use.
int DrawTpl_RecentCount();
// 1 with the row's file and entry; 0 outside the list.
int DrawTpl_GetRecent(int i, std::string* path, int* entry);
// The name and preview of a template: a listed row's cache (filled on the
// first ask), else read from the file. Empty when it cannot be read.
std::string DrawTpl_RecentName(const std::string& path, int entry);
std::vector<std::uint8_t> DrawTpl_RecentPreview(const std::string& path, int entry);
void DrawTpl_NoteUse(const std::string& path, int entry);
// Writes the list back when it was read.
void DrawTpl_SaveRecent();
// Writes the recent list back and frees the lists and the pending
// template (at shutdown).
void DrawTpl_FreeAll();

// ---- Categories ----------------------------------------------------------------------

struct DrawTplCategory {
    std::string path;
    std::string description;
};
std::vector<DrawTplCategory> DrawTpl_LoadCategories(std::string_view iniFile);
// Rows 0..n-1 and one pair of empty values at n, which ends the list.
int DrawTpl_SaveCategories(const std::vector<DrawTplCategory>& list, std::string_view iniFile);

// The program's category list, read from the configuration at first use.
// A configuration that never held one starts with the template files the
// program ships (the "drawtpl/<language>" folder of its data, in the
// interface's language), so that the gallery is not empty on a fresh
// machine.
const std::vector<DrawTplCategory>& DrawTpl_Categories();
// The folder of the shipped template files of the interface's language.
std::string DrawTpl_ShippedFolder();
// A template path stored in the user's settings, as it stands today. The
// shipped files once lay in "drawtpl" itself: such a path that no longer
// names a file but whose file name is shipped in the interface's language
// gives that file; any other path is kept.
std::string DrawTpl_ResolveStoredPath(const std::string& path);
// Each change writes the whole list back. Adding without a description
// takes the file's own; setting a description rewrites the file's header
// first. 1/0.
int DrawTpl_AddCategory(int i, const std::string& path, const std::string& description = {});
int DrawTpl_SetCategory(int i, const std::string& path, const std::string& description);
// Removing may delete the file too; its rows leave the recent list.
int DrawTpl_RemoveCategory(int i, bool deleteFile);
// Forgets the lists read, so that the next use reads them again.
void DrawTpl_ForgetLists();
