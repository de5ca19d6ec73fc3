// The merge's data-file reader over the table reader of files/.
#include "tools/merge_data_file.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "files/tools_link.h"
#include "files/worksheet/dbf_reader.h"
#include "platform/charcode/code_library.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

constexpr int kCodeJohab = 0;
constexpr int kCodeKs = 1;
constexpr std::size_t kMaxNameUnits = 20;
// Tables are read whole; a merge list beyond this is no address list.
constexpr std::size_t kMaxFileBytes = 256u << 20;

struct OpenTable {
    bool open = false;
    std::string bytes;
    DbfTable table;
    int codeSet = kCodeJohab;
    std::uint32_t current = 0;
    std::uint32_t next = 0;
    std::span<const std::uint8_t> record;
};

OpenTable g_table;

std::span<const std::uint8_t> spanOf(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::string upperExtension(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext;
}

// Bytes of the table's code to 16-bit text.
HString unitsOf(const std::string& bytes, int codeSet) {
    std::vector<HChar> out(bytes.size() + 1);
    const int n = Code_MBToHStr(codeSet, bytes.data(), out,
                                static_cast<int>(bytes.size()));
    return HString(out.data(), static_cast<std::size_t>(std::max(n, 0)));
}

// At most `keep` bytes, never ending in the lead byte of a two-byte
// character, trailing blanks cut.
std::string boundedValue(std::string text, std::size_t keep) {
    if (text.size() > keep) text.resize(keep);
    std::size_t i = 0;
    while (i < text.size()) i += static_cast<std::uint8_t>(text[i]) >= 0x80 ? 2 : 1;
    if (i > text.size()) text.pop_back();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The merge's installed answer to the open dispatcher.
class MergeTables final : public MergeDataFiles {
  public:
    bool isDataFile(const std::string& path) override {
        const int fd = L20_FileOpen(path.c_str(), kFileRead);
        if (fd < 0) return false;
        std::uint8_t bytes[4] = {};
        const std::int64_t got = L20_FileRead(fd, bytes, sizeof bytes);
        L20_FileClose(fd);
        return got > 0 &&
               Merge_DataFileIsSupported({bytes, static_cast<std::size_t>(got)}, path) != 0;
    }
};

MergeTables g_tables;

}  // namespace

void Tools_InstallMergeDataFiles() {
    g_mergeDataFiles.install(&g_tables);
}

int Merge_DataFileIsDbase(std::span<const std::uint8_t> head) {
    return Dbf_IsDbaseSignature(head) ? 1 : 0;
}

int Merge_DataFileIsBFormat(std::span<const std::uint8_t> head) {
    return Dbf_IsBSignature(head) ? 1 : 0;
}

int Merge_DataFileIsSupported(std::span<const std::uint8_t> head, const std::string& name) {
    const std::string ext = upperExtension(name);
    if (Merge_DataFileIsDbase(head)) return ext == ".DBF" ? 1 : 0;
    if (Merge_DataFileIsBFormat(head)) return ext == ".B" ? 1 : 0;
    return 0;
}

int Merge_DataFileOpen(int /*mode*/, const std::string& path, int codeConversion) {
    Merge_DataFileClose();
    OpenTable t;
    L20_SetError(0);
    if (const int failure = File_ReadAll(path, t.bytes); failure != 0) {
        L20_SetErrorStr(failure == ENOENT ? kErrNoSuchFile : Err_FromErrno(failure), path);
        return 0;
    }
    if (t.bytes.size() > kMaxFileBytes) {
        L20_SetErrorStr(kErrDbfNotTable, path);
        return 0;
    }
    if (const std::uint32_t failure = Dbf_ReadAnyHeader(spanOf(t.bytes), &t.table)) {
        L20_SetErrorStr(failure, path);
        return 0;
    }
    t.codeSet = t.table.bFormat || codeConversion ? kCodeKs : kCodeJohab;
    t.open = true;
    g_table = std::move(t);
    return 1;
}

int Merge_DataFileIsOpen() {
    return g_table.open ? 1 : 0;
}

int Merge_DataFileClose() {
    g_table = OpenTable{};
    return 1;
}

namespace {

// Whether record i is one the merge leaves out: marked deleted.
bool deletedAt(const OpenTable& t, std::uint32_t i) {
    return Dbf_IsDeleted(Dbf_Record(spanOf(t.bytes), t.table, i), t.table);
}

// The file's place of the merge's record `index`, counting only the
// records not deleted; the record count when there is none.
std::uint32_t placeOf(const OpenTable& t, std::uint32_t index) {
    for (std::uint32_t i = 0; i < t.table.records; ++i)
        if (!deletedAt(t, i) && index-- == 0) return i;
    return t.table.records;
}

}  // namespace

int Merge_DataFileNextRecord() {
    OpenTable& t = g_table;
    if (!t.open) return 2;
    // Records marked deleted are passed over, as the table's import
    // leaves them out.
    std::uint32_t i = t.next;
    while (i < t.table.records && deletedAt(t, i)) ++i;
    if (i >= t.table.records) {
        // Past the end the next index keeps counting, as stepping asks.
        t.next = std::max(t.next, std::min(i, t.table.records));
        if (t.next < t.table.records + 1) ++t.next;
        t.record = {};
        return 2;
    }
    t.current = i;
    t.next = i + 1;
    t.record = Dbf_Record(spanOf(t.bytes), t.table, i);
    if (t.record.empty()) return 2;
    return L20_GetError() != 0 ? 1 : 0;
}

int Merge_DataFileSetRecord(std::int32_t index) {
    if (!g_table.open || index < 0) return 0;
    g_table.next = placeOf(g_table, static_cast<std::uint32_t>(index));
    return Merge_DataFileNextRecord() == 0 ? 1 : 0;
}

std::int32_t Merge_DataFileRecordCount() {
    if (!g_table.open) return 0;
    const OpenTable& t = g_table;
    std::uint32_t live = 0;
    for (std::uint32_t i = 0; i < t.table.records; ++i)
        if (!deletedAt(t, i)) ++live;
    g_table.next = 0;
    Merge_DataFileNextRecord();
    return static_cast<std::int32_t>(std::min<std::uint32_t>(live, INT32_MAX));
}

int Merge_DataFileFieldByNumber(std::int32_t index, HString* out, std::size_t capacity) {
    out->clear();
    const OpenTable& t = g_table;
    if (!t.open || index < 0 || static_cast<std::size_t>(index) >= t.table.fields.size() ||
        t.record.empty() || capacity == 0)
        return 1;
    const DbfFieldInfo& f = t.table.fields[static_cast<std::size_t>(index)];
    std::string value = boundedValue(Dbf_FieldText(t.record, t.table, f), capacity - 1);
    // A number stands right-aligned in its field: a letter takes the number,
    // not the blanks that pad it ("Amount: 89896", not "Amount:    89896").
    if (f.type == 'N' || f.type == 'F') {
        const std::size_t first = value.find_first_not_of(' ');
        value.erase(0, first == std::string::npos ? value.size() : first);
    }
    *out = unitsOf(value, t.codeSet);
    return 1;
}

int Merge_DataFileFieldByName(HStringView name, HString* out, std::size_t capacity) {
    out->clear();
    HString key(name.substr(0, kMaxNameUnits));
    for (HChar& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<HChar>(c - 'a' + 'A');
    const OpenTable& t = g_table;
    for (std::size_t i = 0; t.open && i < t.table.fields.size(); ++i)
        if (unitsOf(t.table.fields[i].name, t.codeSet) == key)
            return Merge_DataFileFieldByNumber(static_cast<std::int32_t>(i), out, capacity);
    L20_SetError(kErrDbfNoField);
    return 0;
}
