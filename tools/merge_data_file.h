// The mail merge's data files: dBASE and ".B" tables, one open at a time,
// read record after record for the merge fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/hstring.h"

// Installs the answer to the open dispatcher's question whether a file is
// a data table (".B" tables open as lines of text).
void Tools_InstallMergeDataFiles();

// Whether the first bytes and the name make a data table the merge reads:
// a dBASE signature with a name ending in ".DBF", or the ".B" signature
// with a name ending in ".B" (extensions compared without case).
int Merge_DataFileIsSupported(std::span<const std::uint8_t> head, const std::string& name);
int Merge_DataFileIsDbase(std::span<const std::uint8_t> head);
int Merge_DataFileIsBFormat(std::span<const std::uint8_t> head);

// Opens the table and reads its header and field table, replacing the one
// open before. codeConversion non-zero: dBASE text is in the system's
// code (KS); ".B" text always is. 1, or 0 with the pending error and
// nothing left open.
int Merge_DataFileOpen(int mode, const std::string& path, int codeConversion);
// Makes the next record current: 0 done, 2 end of data, 1 an error waits.
int Merge_DataFileNextRecord();
int Merge_DataFileClose();
int Merge_DataFileIsOpen();

// Makes record `index` current: 1, or 0 when it is no record.
int Merge_DataFileSetRecord(std::int32_t index);
// The number of records; the first record becomes current.
std::int32_t Merge_DataFileRecordCount();
// The value of field `index` (0-based) in the current record as 16-bit
// text of at most capacity - 1 bytes of the file, trailing blanks cut; an
// index past the fields gives an empty text. 1.
int Merge_DataFileFieldByNumber(std::int32_t index, HString* out, std::size_t capacity);
// The same by field name (ASCII letters compared without case); 0 with
// the pending error 0x2000005a when no field has the name.
int Merge_DataFileFieldByName(HStringView name, HString* out, std::size_t capacity);
