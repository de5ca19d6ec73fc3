// dBASE tables (".dbf"): the header, the field table and the records, read
// whole and checked; each record becomes one line of its fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct DbfFieldInfo {
    std::string name;
    char type = 'C';
    std::size_t length = 0;  // bytes in the record
    std::size_t offset = 0;  // from the record's start (after its status byte)
    std::size_t width = 0;   // shown width
    bool selected = true;
};

struct DbfTable {
    std::uint32_t records = 0;
    std::size_t headerLength = 0;
    std::size_t recordLength = 0;
    std::vector<DbfFieldInfo> fields;
};

inline constexpr std::uint32_t kErrDbfNotTable = 0x20000058;
inline constexpr std::uint32_t kErrDbfNoRecords = 0x2000005B;

// Whether the first bytes carry a dBASE signature.
bool Dbf_IsDbaseSignature(std::span<const std::uint8_t> head);
// Reads the header and field table: 0, or the pending error's code.
std::uint32_t Dbf_ReadHeader(std::span<const std::uint8_t> bytes, DbfTable* table);
// The line of record i: the selected fields padded to their widths, joined
// by blanks while the line stays within 260 bytes, trailing blanks cut.
// False past the records' end (or at the end-of-data mark).
bool Dbf_RecordLine(std::span<const std::uint8_t> bytes, const DbfTable& table, std::uint32_t i,
                    std::string* line);
