// Field-by-field access to the document byte stream: one current input and
// one current output, little-endian. Every reader and writer of the native
// format goes through these calls, so the stream layer underneath is
// reached from one place.
//
// Reads never fail loudly: a read past the end, or a failing layer, makes
// the stream "not ok", and every later read answers zeros. Callers test
// In_Ok() after a run of reads and raise the format's own error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/password_text.h"

// --- Input ----------------------------------------------------------------------------------

// 1, or 0 with the pending error of the failed open.
int In_OpenFile(const std::string& path);
// Reads from bytes the caller keeps alive until In_Close (controls kept as
// memory streams, previews, the fuzz target).
int In_OpenMemory(std::span<const std::byte> bytes);
void In_Close();
bool In_IsOpen();

std::uint8_t In_U8();
std::uint16_t In_U16();
std::uint32_t In_U32();
// 1 when all n bytes arrived.
int In_Bytes(void* dst, std::size_t n);
// n bytes read in pieces: inside a compressed body what is left is unknown,
// and a damaged length must fail at the end of the data instead of
// reserving memory for it. 1 when all arrived.
int In_ReadPieces(std::uint32_t n, std::vector<std::uint8_t>* out);
int In_Skip(std::uint64_t n);
// Absolute positions count from the first byte of the file; only while no
// layer is on.
int In_Seek(std::uint64_t pos);
// Puts back the last n bytes read (n of at most 16).
int In_PutBack(std::uint32_t n);
std::uint64_t In_Length();
// What is left to read before the end of the file; the largest value when
// a layer is on and it cannot be known.
std::uint64_t In_Remaining();
bool In_Ok();
bool In_AtEnd();

// Layers of the input: from the body start on, reads may be inflated and
// decrypted. 1, or 0 with a pending error when the layer cannot be had.
int In_BodyStart();
int In_ResetLayers();
int In_Inflate(bool on);
bool In_Inflating();
// The body's password (current or earlier encoding); 1 when accepted.
enum class PwdEncoding { kCurrent, kEarlier };
int In_SetPassword(const PasswordText& password, PwdEncoding encoding);
// Tests the password against the body without reading it.
int In_TestPassword(const PasswordText& password);
// Ends the decoding of a trial read; 1 when every piece was authentic.
int In_EndDecoding();

// Reads from bytes while another input stays open underneath (a drawing's
// shape texts are read from its data block); In_PopMemory closes them and
// makes the input underneath current again.
int In_PushMemory(std::span<const std::byte> bytes);
void In_PopMemory();

// --- Output ---------------------------------------------------------------------------------

int Out_OpenFile(const std::string& path);
int Out_OpenMemory();
// 1 when every byte reached the file (synced to disk) or the memory buffer;
// the memory stream's bytes go to memOut.
int Out_Close(std::vector<std::byte>* memOut = nullptr);
bool Out_IsOpen();
// A memory output opened while another output stays open underneath (a
// drawing's data block is made whole before the document writes it);
// Out_PopMemory closes it (its bytes to memOut, 1 when all were written)
// and makes the output underneath current again.
int Out_PushMemory();
int Out_PopMemory(std::vector<std::byte>* memOut);

void Out_U8(std::uint8_t v);
void Out_U16(std::uint16_t v);
void Out_U32(std::uint32_t v);
void Out_Bytes(const void* src, std::size_t n);
void Out_Zeros(std::size_t n);
bool Out_Ok();

// 1 when the output may be compressed.
int Out_CanDeflate();
int Out_Deflate(bool on);
bool Out_Deflating();
int Out_SetPassword(const PasswordText& password);
// Marks the start of the plain tail; the count is the bytes written since.
void Out_MarkTail();
std::uint64_t Out_TailCount();
