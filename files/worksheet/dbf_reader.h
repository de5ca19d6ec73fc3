// Data tables: dBASE files (".dbf") and the fixed-record ".B" tables. The
// header and the field table are read and checked; a record's fields are
// taken as text, each bounded by its field and the record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct DbfFieldInfo {
    std::string name;        // bytes of the file's code, without padding
    char type = 'C';         // 'C' text, 'N' integer, 'D' date, 'F' double, or another letter
    std::size_t length = 0;  // bytes in the record
    std::size_t offset = 0;  // from the record's start (after its status byte)
    std::size_t width = 0;   // shown width
    bool selected = true;
    // ".B" tables: display flags (1 thousands separators, 2 date, 4 show
    // zero values) and the decimal places of doubles.
    std::uint16_t flags = 0;
    int decimals = 0;
};

struct DbfTable {
    std::uint32_t records = 0;
    std::size_t headerLength = 0;
    std::size_t recordLength = 0;
    bool bFormat = false;  // a ".B" table rather than dBASE
    std::vector<DbfFieldInfo> fields;
};

inline constexpr std::uint32_t kErrDbfNotTable = 0x20000058;
inline constexpr std::uint32_t kErrDbfNoField = 0x2000005A;
inline constexpr std::uint32_t kErrDbfNoRecords = 0x2000005B;

// ".B" display flags.
inline constexpr std::uint16_t kBtbThousands = 1;
inline constexpr std::uint16_t kBtbDate = 2;
inline constexpr std::uint16_t kBtbShowZero = 4;

// Whether the first bytes carry a dBASE signature, or the ".B" one.
bool Dbf_IsDbaseSignature(std::span<const std::uint8_t> head);
bool Dbf_IsBSignature(std::span<const std::uint8_t> head);
// Reads the header and field table of a dBASE file: 0, or the pending
// error's code.
std::uint32_t Dbf_ReadHeader(std::span<const std::uint8_t> bytes, DbfTable* table);
// The same for a ".B" table.
std::uint32_t Dbf_ReadBHeader(std::span<const std::uint8_t> bytes, DbfTable* table);
// Either, by the signature.
std::uint32_t Dbf_ReadAnyHeader(std::span<const std::uint8_t> bytes, DbfTable* table);

// The bytes of record i (a record cut short by the file's end as far as it
// goes); empty past the records, past the file or at the end-of-data mark.
std::span<const std::uint8_t> Dbf_Record(std::span<const std::uint8_t> bytes,
                                         const DbfTable& table, std::uint32_t i);
// A field's text in the file's code: dBASE fields as their bytes (up to a
// zero byte), ".B" numbers and dates formatted to the field's width.
std::string Dbf_FieldText(std::span<const std::uint8_t> record, const DbfTable& table,
                          const DbfFieldInfo& field);

// Whether a record is marked deleted (a dBASE record whose status byte is
// "*"): dBASE's own tools leave such records out.
bool Dbf_IsDeleted(std::span<const std::uint8_t> record, const DbfTable& table);
// Whether record i is cut short by the file's end.
bool Dbf_RecordCutShort(std::span<const std::uint8_t> bytes, const DbfTable& table,
                        std::uint32_t i);
// Whether the bytes start as a table whose header claims more than the
// file holds (its fields or its records): a table cut short.
bool Dbf_HeaderCutShort(std::span<const std::uint8_t> bytes);

// The line of record i: the selected fields padded to their widths, joined
// by blanks while the line stays within 260 bytes, trailing blanks cut.
// False past the records' end (or at the end-of-data mark).
bool Dbf_RecordLine(std::span<const std::uint8_t> bytes, const DbfTable& table, std::uint32_t i,
                    std::string* line);
