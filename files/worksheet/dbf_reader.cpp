// The dBASE table reader.
#include "files/worksheet/dbf_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kMaxHeader = 4094;
constexpr std::size_t kMaxRecord = 4094;
constexpr std::size_t kMaxFields = 126;
constexpr std::size_t kLineLimit = 261;
constexpr std::size_t kDescriptor = 32;

std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::size_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::size_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

bool Dbf_IsDbaseSignature(std::span<const std::uint8_t> head) {
    return !head.empty() && (head[0] == 0x03 || head[0] == 0x83 || head[0] == 0xF5);
}

std::uint32_t Dbf_ReadHeader(std::span<const std::uint8_t> bytes, DbfTable* table) {
    *table = DbfTable{};
    if (bytes.size() < kDescriptor || !Dbf_IsDbaseSignature(bytes)) return kErrDbfNotTable;
    table->records = u32At(bytes, 4);
    table->headerLength = u16At(bytes, 8);
    table->recordLength = u16At(bytes, 10);
    if (table->records == 0) return kErrDbfNoRecords;
    if (table->headerLength > kMaxHeader || table->headerLength < kDescriptor ||
        table->recordLength == 0 || table->recordLength > kMaxRecord ||
        table->headerLength > bytes.size())
        return kErrDbfNotTable;
    const std::size_t count = (table->headerLength - kDescriptor) / kDescriptor;
    const bool wideText = table->headerLength % kDescriptor == 2;
    std::size_t offset = 1;
    for (std::size_t i = 0; i < count; ++i) {
        const auto d = bytes.subspan(kDescriptor * (i + 1), kDescriptor);
        // The descriptors end at a carriage return, before the header's end.
        if (d[0] == 0x0D) break;
        DbfFieldInfo f;
        const auto nameEnd = std::find(d.begin(), d.begin() + 11, std::uint8_t{0});
        f.name.assign(d.begin(), nameEnd);
        f.type = static_cast<char>(d[11]);
        f.length = f.type == 'C' && wideText ? u16At(d, 16) : d[16];
        f.offset = offset;
        offset += f.length;
        f.width = f.length >= 16 ? f.length : std::max(f.length, f.name.size());
        table->fields.push_back(std::move(f));
    }
    // Every field must lie inside the record.
    if (table->fields.empty() || table->fields.size() > kMaxFields || offset > table->recordLength)
        return kErrDbfNotTable;
    return 0;
}

bool Dbf_RecordLine(std::span<const std::uint8_t> bytes, const DbfTable& table, std::uint32_t i,
                    std::string* line) {
    line->clear();
    if (i >= table.records) return false;
    const std::size_t at = table.headerLength + static_cast<std::size_t>(i) * table.recordLength;
    if (at >= bytes.size() || bytes[at] == 0x1A) return false;
    // A record cut short by the file's end reads as blanks.
    std::string record(table.recordLength, ' ');
    const std::size_t have = std::min(table.recordLength, bytes.size() - at);
    std::memcpy(record.data(), bytes.data() + at, have);
    std::size_t total = 0;
    for (const DbfFieldInfo& f : table.fields) {
        if (!f.selected) continue;
        std::string value = record.substr(f.offset, f.length);
        std::replace(value.begin(), value.end(), '\0', ' ');
        value.resize(std::max(value.size(), f.width), ' ');
        total += value.size() + 1;
        if (total >= kLineLimit) break;
        *line += ' ';
        *line += value;
    }
    while (!line->empty() && line->back() == ' ') line->pop_back();
    return true;
}
