// The data of inline controls in document files: extended controls (a
// length-prefixed record a reader may skip), and the classic records of
// boxes, pictures, lines, comments, headers and footers, and notes, with
// the paragraph rings they own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/hstring.h"

struct NativeFile;

inline constexpr int kObjectHeadBytes = 84;
inline constexpr int kPictureHead300Bytes = 348;
inline constexpr int kPictureHead2xBytes = 124;
inline constexpr int kCellRecordBytes = 27;
inline constexpr int kHyperlinkRecordBytes = 617;
inline constexpr int kBookmarkRecordBytes = 38;

// The record of an extended control (codes 1-6, 12, 27, 29).
int Ctrl_ExtendedBytes(NativeFile& file, const HChar* unit, std::vector<std::uint8_t>* out);
// Reads `length` bytes of an extended control's record and gives the
// control its block.
int Ctrl_ReadExtendedData(NativeFile& file, HChar* unit, std::uint32_t length);
// Boxes, pictures, lines and the inner-text controls.
int Ctrl_WriteClassicData(NativeFile& file, const HChar* unit);
int Ctrl_ReadClassicData(NativeFile& file, HChar* unit);

// The file side of the model's control copies: reads (read 1) a control's
// data from the current input into dst, or writes (read 0) src's data.
int Native_ControlData(NativeFile& file, const HChar* src, HChar* dst, int read, int code);

// One hyperlink record on the current stream (read 1 or write 0).
int DocFile_XferHyperlinkRecord(NativeFile& file, int read, std::vector<std::byte>* record);
// A link record as a file holds it and as objects keep it: a document path
// relative to the file's folder there and absolute here, an internet
// address one byte on there.
std::vector<std::byte> DocFile_LinkRecordFromFile(NativeFile& file,
                                                  std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> DocFile_LinkRecordForFile(NativeFile& file,
                                                    const std::vector<std::byte>& record);
std::int64_t DocFile_HyperlinkRecordsSize(std::int64_t n);
// One 38-byte bookmark record of the extra block.
int DocFile_BookmarkRecordSize();
