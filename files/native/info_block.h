// Signatures and the information block of native files.
#pragma once

#include <cstdint>

#include "files/native/native_state.h"

inline constexpr int kSignatureBytes = 30;
inline constexpr int kSignatureCount = 12;
inline constexpr int kInfoBlockBytes = 128;
inline constexpr int kSummaryBytes = 1008;
// The first byte after signature and information block.
inline constexpr std::uint64_t kAfterInfoBlock = kSignatureBytes + kInfoBlockBytes;

// The 30 bytes of signature `index` (0..11).
const std::uint8_t* DocFile_Signature(int index);
// 1 and the index of the first signature equal to all 30 bytes, else 0.
int DocFile_IdentifySignature(const std::uint8_t* bytes, int* index);
int DocFile_SignatureMatches(const std::uint8_t* bytes, int index);
// 1 when all 30 bytes were written to the file.
int DocFile_WriteSignature(int handle, int index);
// Reads 30 bytes of an open file and compares them with signature `index`;
// on a match reads n more bytes into buffer and answers index + 1; else
// seeks the file back to 0 and answers 0.
int DocFile_CheckSignature(int handle, int index, int n, std::uint8_t* buffer);

// Version-2.00 paper kinds are numbered differently.
std::int32_t Paper_KindFromV20(std::int32_t kind);
std::int32_t Paper_KindToV20(std::int32_t kind);

// Reads signature and information block from the current input: tries the
// document signatures from `first` to 2, each also as a style file; 1 with
// the index and the record on a match, else 0 (the input back at 0).
int DocFile_ReadHeaderAndInfo(NativeFile& file, int first, int* index, DocFileInfoRec* rec);
// Writes signature `index` and the block (2.00 paper kinds converted).
void DocFile_WriteHeaderAndInfo(NativeFile& file, int index, const DocFileInfoRec& rec);
// The block's 128 bytes from and into the record.
void Info_Decode(const std::uint8_t* bytes, DocFileInfoRec* rec);
void Info_Encode(const DocFileInfoRec& rec, std::uint8_t* bytes);
