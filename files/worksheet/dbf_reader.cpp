// The data-table reader: dBASE files and ".B" tables.
#include "files/worksheet/dbf_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Both readers refuse a table past these limits before they read a field descriptor.
constexpr std::size_t kMaxHeader = 4094;
constexpr std::size_t kMaxRecord = 4094;
// A header of 4094 bytes has room for (4094 - 32) / 32 = 126 whole descriptors after its first 32
// bytes, so the two limits agree.
constexpr std::size_t kMaxFields = 126;
constexpr std::size_t kLineLimit = 261;
constexpr std::size_t kDescriptor = 32;
constexpr std::size_t kBNameBytes = 16;
constexpr std::size_t kDbaseNameBytes = 11;

// Nothing is bounds-checked here: callers first make sure that at + 3 lies inside b. Each byte is
// widened before its shift, so a high byte of 0x80 or more never lands in the sign bit of an int.
std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::size_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::size_t>(b[at] | b[at + 1] << 8);
}

// A name of at most `limit` bytes, ending at its first zero byte: names
// that fill their whole slot have none.
std::string boundedName(std::span<const std::uint8_t> d, std::size_t limit) {
    // The limit must not exceed d's size; both callers pass a 32-byte descriptor. With no zero
    // found, the search stops at the limit and the whole slot is the name.
    const auto end = std::find(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(limit),
                               std::uint8_t{0});
    return std::string(d.begin(), end);
}

// Every counted record must start inside the file (the last one may be
// cut short): a count beyond that is no table of this file.
bool recordsFit(std::size_t fileSize, const DbfTable& t) {
    // The count must not be 0, or records - 1 wraps round; callers rule that out first. The sum is
    // made in 64 bits. With a header of 65, records of 6 bytes and a count of 3, the last one
    // starts at 65 + 2 * 6 = 77, so the file needs at least 78 bytes.
    const std::uint64_t lastStart =
        t.headerLength + std::uint64_t{t.records - 1} * std::uint64_t{t.recordLength};
    return lastStart < fileSize;
}

// The field's bytes as far as the record holds them.
std::span<const std::uint8_t> fieldBytes(std::span<const std::uint8_t> record,
                                         const DbfFieldInfo& f) {
    // A record cut short may end before the field starts, and subspan must not be given an offset
    // past the end.
    if (f.offset >= record.size()) return {};
    return record.subspan(f.offset, std::min(f.length, record.size() - f.offset));
}

// Numbers right-aligned in `width` characters; the formats are fixed,
// only their values come from the file.
std::string printedInt(int width, std::int32_t v) {
    char buffer[32];
    // snprintf returns the length the text needed, so the string built below is bounded by the
    // buffer as well.
    const int n = std::snprintf(buffer, sizeof buffer, "%*d", std::min(width, 20), v);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)))
                 : std::string();
}

std::string printedFixed(int width, int decimals, double v) {
    // The largest double has 309 digits before its point.
    char buffer[400];
    // Decimals come from four bits, at most 15: sign, 309 digits, point and 15 decimals make 326
    // characters, which the buffer holds.
    const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", std::min(width, 20), decimals, v);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)))
                 : std::string();
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A ',' before every group of three digits of the integer part, counted
// from its right end, only between two digits.
std::string withThousands(std::string s) {
    const std::size_t dot = s.find('.');
    const std::size_t end = dot == std::string::npos ? s.size() : dot;
    // Working from the right keeps the positions still to visit unchanged by an insert: "1234567"
    // becomes "1234,567", then "1,234,567". The digit test keeps a comma from following a minus
    // sign or padding, so "-123" stays as it is.
    for (std::size_t at = end; at > 3;) {
        at -= 3;
        if (isDigit(s[at - 1]) && isDigit(s[at])) s.insert(at, 1, ',');
    }
    return s;
}

// Numbers right-aligned in d characters: separators make the text longer,
// and then its last d characters are shown.
std::string fitNumber(std::string s, const DbfFieldInfo& f, std::size_t d) {
    if (f.flags & kBtbThousands) {
        s = withThousands(std::move(s));
        if (s.size() > d) s.erase(0, s.size() - d);
    }
    return s;
}

std::string bNumberText(std::span<const std::uint8_t> raw, const DbfFieldInfo& f) {
    // Number and date fields are 4 or 8 bytes long, so the copy fits; bytes missing from a record
    // cut short stay zero.
    std::uint8_t bytes[8] = {};
    std::copy(raw.begin(), raw.end(), bytes);
    const std::size_t d = f.width > 19 ? 20 : f.width;
    const int dw = static_cast<int>(d);
    const bool showZero = (f.flags & kBtbShowZero) != 0;
    if (f.type == 'F') {
        std::uint64_t bits = 0;
        std::memcpy(&bits, bytes, sizeof bits);
        // The mask drops the sign bit, so negative zero is left blank too.
        if ((bits & 0x7FFF'FFFF'FFFF'FFFFull) == 0 && !showZero) return std::string(d, ' ');
        double v = 0;
        std::memcpy(&v, bytes, sizeof v);
        return fitNumber(printedFixed(dw, f.decimals, v), f, d);
    }
    std::int32_t v = 0;
    std::memcpy(&v, bytes, sizeof v);
    if (f.type == 'D') {
        // Six right-aligned characters take two points, the right one first so that position 2
        // still holds: 991231 becomes "9912.31", then "99.12.31", the 8 characters the header
        // reader sets as width.
        std::string s = printedInt(6, v);
        s.insert(4, 1, '.');
        s.insert(2, 1, '.');
        return s;
    }
    if (v == 0 && !showZero) return std::string(d, ' ');
    return fitNumber(printedInt(dw, v), f, d);
}

}  // namespace

bool Dbf_IsDbaseSignature(std::span<const std::uint8_t> head) {
    return !head.empty() && (head[0] == 0x03 || head[0] == 0x83 || head[0] == 0xF5);
}

bool Dbf_IsBSignature(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && head[0] == 0x1A && head[2] == 0xC8 && head[3] == 0x00;
}

std::uint32_t Dbf_ReadHeader(std::span<const std::uint8_t> bytes, DbfTable* table) {
    *table = DbfTable{};
    // The table is filled step by step, so after an error it may hold part of a header; use it
    // only when the result is 0.
    if (bytes.size() < kDescriptor || !Dbf_IsDbaseSignature(bytes)) return kErrDbfNotTable;
    table->records = u32At(bytes, 4);
    table->headerLength = u16At(bytes, 8);
    table->recordLength = u16At(bytes, 10);
    // This has to come before recordsFit, which subtracts one from the count.
    if (table->records == 0) return kErrDbfNoRecords;
    if (table->headerLength > kMaxHeader || table->headerLength < kDescriptor ||
        table->recordLength == 0 || table->recordLength > kMaxRecord ||
        table->headerLength > bytes.size() || !recordsFit(bytes.size(), *table))
        return kErrDbfNotTable;
    const std::size_t count = (table->headerLength - kDescriptor) / kDescriptor;
    // A header length that leaves 2 over marks 16-bit text lengths: 66 bytes do, while 65 take the
    // length from byte 16 alone.
    const bool wideText = table->headerLength % kDescriptor == 2;
    // Byte 0 of a record is its status byte, so the first field starts at 1.
    std::size_t offset = 1;
    for (std::size_t i = 0; i < count; ++i) {
        const auto d = bytes.subspan(kDescriptor * (i + 1), kDescriptor);
        // The descriptors end at a carriage return, before the header's end.
        if (d[0] == 0x0D) break;
        DbfFieldInfo f;
        f.name = boundedName(d, kDbaseNameBytes);
        f.type = static_cast<char>(d[11]);
        f.length = f.type == 'C' && wideText ? u16At(d, 16) : d[16];
        f.offset = offset;
        offset += f.length;
        // Below 16 bytes a field is widened to its name: 2 bytes named CITY show 4 wide. Longer
        // ones already exceed the 11 bytes a name can have.
        f.width = f.length >= 16 ? f.length : std::max(f.length, f.name.size());
        table->fields.push_back(std::move(f));
    }
    // Every field must lie inside the record.
    if (table->fields.empty() || table->fields.size() > kMaxFields || offset > table->recordLength)
        return kErrDbfNotTable;
    return 0;
}

std::uint32_t Dbf_ReadBHeader(std::span<const std::uint8_t> bytes, DbfTable* table) {
    *table = DbfTable{};
    if (bytes.size() < kDescriptor || !Dbf_IsBSignature(bytes)) return kErrDbfNotTable;
    table->bFormat = true;
    table->records = u32At(bytes, 4);
    const std::size_t count = u16At(bytes, 8);
    // The stored length leaves out the leading status byte; the field offsets below get the same 1
    // added.
    table->recordLength = u16At(bytes, 10) + 1;
    const std::uint32_t header = u32At(bytes, 12);
    if (table->records == 0) return kErrDbfNoRecords;
    // The last test keeps all count descriptors inside the header, and so inside the file, before
    // the loop slices them.
    if (header > kMaxHeader || count < 1 || count > kMaxFields ||
        table->recordLength > kMaxRecord || header > bytes.size() ||
        kDescriptor * (count + 1) > header)
        return kErrDbfNotTable;
    table->headerLength = header;
    if (!recordsFit(bytes.size(), *table)) return kErrDbfNotTable;
    for (std::size_t i = 0; i < count; ++i) {
        const auto d = bytes.subspan(kDescriptor * (i + 1), kDescriptor);
        DbfFieldInfo f;
        f.name = boundedName(d, kBNameBytes);
        const std::uint8_t storage = d[16];
        const std::size_t w = u16At(d, 18);
        const std::uint16_t flags = static_cast<std::uint16_t>(u16At(d, 22));
        // The low four bits are display flags and bits 8 to 11 the decimals: 0x0205 gives
        // thousands with zeros shown, and 2 decimals.
        f.flags = flags & 0x0F;
        f.decimals = (flags >> 8) & 0x0F;
        f.offset = u16At(d, 20) + 1;
        // Leaves room for the separators: 7 digits take 7 + 6 / 3 = 9 characters, as in
        // "1,234,567". The test for w > 0 keeps w - 1 from wrapping.
        const std::size_t numberWidth = f.flags & kBtbThousands && w > 0 ? w + (w - 1) / 3 : w;
        if (storage == 4 && (f.flags & kBtbDate)) {
            f.type = 'D';
            f.length = 4;
            f.width = 8;
        } else if (storage == 4 || storage == 8) {
            f.type = storage == 4 ? 'N' : 'F';
            f.length = storage;
            f.width = numberWidth;
        } else {
            f.type = 'C';
            f.length = w;
            f.width = w;
        }
        f.width = std::max(f.width, f.name.size());
        if (f.offset + f.length > table->recordLength) return kErrDbfNotTable;
        table->fields.push_back(std::move(f));
    }
    return 0;
}

std::uint32_t Dbf_ReadAnyHeader(std::span<const std::uint8_t> bytes, DbfTable* table) {
    return Dbf_IsBSignature(bytes) ? Dbf_ReadBHeader(bytes, table) : Dbf_ReadHeader(bytes, table);
}

std::span<const std::uint8_t> Dbf_Record(std::span<const std::uint8_t> bytes,
                                         const DbfTable& table, std::uint32_t i) {
    if (i >= table.records) return {};
    const std::uint64_t at =
        table.headerLength + std::uint64_t{i} * std::uint64_t{table.recordLength};
    // The mark is looked for where the status byte stands, once the position is known to lie in
    // the file.
    if (at >= bytes.size() || bytes[at] == 0x1A) return {};
    const std::size_t start = static_cast<std::size_t>(at);
    return bytes.subspan(start, std::min(table.recordLength, bytes.size() - start));
}

bool Dbf_IsDeleted(std::span<const std::uint8_t> record, const DbfTable& table) {
    return !table.bFormat && !record.empty() && record[0] == '*';
}

bool Dbf_RecordCutShort(std::span<const std::uint8_t> bytes, const DbfTable& table,
                        std::uint32_t i) {
    const auto record = Dbf_Record(bytes, table, i);
    return !record.empty() && record.size() < table.recordLength;
}

bool Dbf_HeaderCutShort(std::span<const std::uint8_t> bytes) {
    const bool bTable = Dbf_IsBSignature(bytes);
    // The lengths are read afresh because the header readers refuse such a file without telling a
    // cut table from a foreign one.
    if (!bTable && !Dbf_IsDbaseSignature(bytes)) return false;
    if (bytes.size() < kDescriptor) return true;
    const std::uint32_t records = u32At(bytes, 4);
    const std::size_t header = bTable ? u32At(bytes, 12) : u16At(bytes, 8);
    const std::size_t length = bTable ? u16At(bytes, 10) + 1 : u16At(bytes, 10);
    // Only a header length the readers would accept counts as cut; a larger one is no table.
    if (header > bytes.size()) return header <= kMaxHeader;
    DbfTable t;
    t.records = records;
    t.headerLength = header;
    t.recordLength = length;
    return records > 0 && length > 0 && !recordsFit(bytes.size(), t);
}

std::string Dbf_FieldText(std::span<const std::uint8_t> record, const DbfTable& table,
                          const DbfFieldInfo& field) {
    const auto raw = fieldBytes(record, field);
    if (table.bFormat && field.type != 'C') return bNumberText(raw, field);
    std::string text(raw.begin(), raw.end());
    // Zero bytes turn into blanks instead of ending the text, so it keeps the field's length.
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

bool Dbf_RecordLine(std::span<const std::uint8_t> bytes, const DbfTable& table, std::uint32_t i,
                    std::string* line) {
    line->clear();
    const auto record = Dbf_Record(bytes, table, i);
    if (record.empty()) return false;
    std::size_t total = 0;
    for (const DbfFieldInfo& f : table.fields) {
        if (!f.selected) continue;
        std::string value = Dbf_FieldText(record, table, f);
        value.resize(std::max(value.size(), f.width), ' ');
        total += value.size() + 1;
        // The sum counts each field's leading blank. A field that would bring it to 261 is dropped
        // whole with those after it: three fields of 100 give 101, 202, 303, and the third stays
        // out.
        if (total >= kLineLimit) break;
        *line += ' ';
        *line += value;
    }
    while (!line->empty() && line->back() == ' ') line->pop_back();
    // A record of blanks gives an empty line but still true, so a caller looping until false goes
    // on to the next record.
    return true;
}
