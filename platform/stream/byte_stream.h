// The document byte stream: buffered little-endian reading and writing of
// files and memory blocks, with compression and the document password
// switchable in the middle of a stream.
//
// One input and one output stream are current at a time: reads go to the
// current input, writes to the current output. Streams nest: opening a
// stream while another of the same direction is open makes the new one
// current until it is closed (a drawing's data block is written into a
// memory stream while the document file is being written). Operations that
// apply to either direction (skip, compression, the password, the progress
// callback, L20_StreamOk) go to the stream opened most recently.
//
// Functions answer non-zero on success. Failures record a pending error,
// except running out of input: a read that finds too few bytes answers 0,
// leaves L20_StreamOk at 0 and records nothing, so that the file reader
// can report the file as damaged in its own words. Compressed or encoded
// data that is damaged or cut short records kErrDamagedData.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hstring.h"

// The buffer size the document reader and writer pass.
inline constexpr int kStreamDocumentBuffer = 0xC000;

// What L20_StreamReadShort answers when no byte is left.
inline constexpr int kStreamEndByte = 0x2020;

// Origins of L20_StreamSeek.
inline constexpr int kStreamSeekStart = 0;
inline constexpr int kStreamSeekRelative = 1;

// The record given to L20_StreamReadRecord and L20_StreamWriteRecord is in
// memory (the only place a record can be).
inline constexpr int kStreamRecordInMemory = -1;

// Operations of L20_StreamControl.
inline constexpr int kStreamOpOutputSound = 0;  // output: every write so far succeeded
inline constexpr int kStreamOpBodyStart = 1;    // input: the body starts here; layers off
inline constexpr int kStreamOpResetInput = 2;   // input: layers off, nothing drained
inline constexpr int kStreamOpCompressOn = 3;
inline constexpr int kStreamOpCompressOff = 4;
inline constexpr int kStreamOpMayCompress = 5;      // output: may it be compressed
inline constexpr int kStreamOpPassword = 6;         // the current password encoding
inline constexpr int kStreamOpEndDecoding = 7;      // input: end decoding; 1 when it was sound
inline constexpr int kStreamOpEarlierPassword = 8;  // the earlier password encoding
inline constexpr int kStreamOpTestPassword = 9;     // input: test without reading the body
inline constexpr int kStreamOpProgress = 10;        // install a progress callback
inline constexpr int kStreamOpMarkTail = 11;        // output: mark the start of the plain tail
inline constexpr int kStreamOpTailCount = 12;       // output: bytes written since the mark
inline constexpr int kStreamOpIsCompressing = 14;   // is the stream (de)compressing

// A progress callback: called with a step count during long operations of
// the stream (deriving a key, draining a layer); answers 0 when the user
// cancelled, which fails the operation. L20_BusyStep fits.
using StreamProgressFn = int (*)(long steps);

// Opens dir + path ("" or null dir: path is the whole path) as the current
// input stream with a buffer of bufferSize bytes (0: kStreamDocumentBuffer).
// Answers the file's handle, which also serves the L20_File calls, or -1.
// Nothing is read before the first stream read, which starts at the
// handle's position at that moment: a caller may read a header with
// L20_FileRead first.
int L20_StreamOpenRead(const char* dir, const char* path, int bufferSize);
// Creates (or empties) dir + path as the current output stream. Answers the
// handle or -1.
int L20_StreamOpenWrite(const char* dir, const char* path, int bufferSize);

// Opens size bytes at data as the current input stream. The bytes are not
// copied: they must stay in place until the stream is closed. Answers 1.
int L20_StreamOpenMemRead(const void* data, std::size_t size);
// Opens a growing memory block as the current output stream. Answers 1, or
// 0 when memory runs out.
int L20_StreamOpenMemWrite();
// Closes the current stream, which must be a memory output stream, and
// answers its block (from L20_MemAlloc; the caller frees it with
// L20_MemFree) and its size; null when any write failed, with nothing left
// to free.
void* L20_StreamCloseMemWrite(std::size_t* size);

// Closes the stream opened most recently, input or output. Closing an
// output ends its layers and flushes it; for a file it is synced to disk.
// Answers 1 when every byte reached its destination.
int L20_StreamCloseRead();

// Reads exactly n bytes. On too few, the missing bytes are zeros and the
// answer is 0.
int L20_StreamRead(void* buffer, std::size_t n);
int L20_StreamWrite(const void* buffer, std::size_t n);

// Up to n bytes, as many as are left; answers how many were read.
std::size_t L20_StreamReadSome(void* buffer, std::size_t n);

// One byte; kStreamEndByte when none is left.
int L20_StreamReadShort();
int L20_StreamWriteShort(int value);
// Unsigned 16 and 32 bits, little-endian; 0 when none is left.
std::uint16_t L20_StreamReadWord();
int L20_StreamWriteWord(std::uint16_t value);
std::uint32_t L20_StreamReadDword();
int L20_StreamWriteDword(std::uint32_t value);
// count little-endian values of elementSize bytes (1, 2 or 4).
int L20_StreamReadArray(void* buffer, int elementSize, std::size_t count);
int L20_StreamWriteArray(const void* buffer, int elementSize, std::size_t count);

// Input: passes over n bytes; output: writes n zero bytes.
int L20_StreamSkip(std::int64_t n);
// Moves the current input. From the start (kStreamSeekStart) only while no
// layer is on; relative moves forward always work, backward within what is
// still buffered (at least 16 bytes) or, without layers, anywhere.
int L20_StreamSeek(std::int64_t position, int origin);

// 1 while every read or write of the most recent stream since it was opened
// (or since its input was reset or moved) got all its bytes.
int L20_StreamOk();
// 1 when the current input has no byte left to read through its layers.
int L20_StreamEof();
// At least as many bytes as the current input can still give through its
// layers (compressed data counts at deflate's largest expansion); -1 when
// there is no input. A reader checks a length from the file against it
// before it allocates or loops.
std::int64_t Stream_InputBound();

// Copies raw bytes. Source: the file srcPath, else the open file srcHandle
// from its position, else (null and -1) the current input stream.
// Destination: the file dstPath (created; removed again on failure), else
// (null) the current output stream. length bytes, or -1 for all the source
// has. A source with fewer than length bytes fails with kErrDamagedData.
int L20_StreamCopy(const char* dstPath, const char* srcPath, int srcHandle, std::int64_t length);

// Converts one record between its file form (read or written) and its
// memory form, as two layout texts describe them: items of an optional
// count and a letter, `w` 16 bits, `c` one byte, `n` 32 bits, `x` a pad byte
// (file only), `.` nothing (memory only). File and memory items pair in
// order: numbers of either width convert to each other; a run of `c` of
// one length fills the first bytes of a memory run of another (the rest is
// zeroed on reading); `x` pairs with one or more `.`. The memory form is
// packed. A layout that does not pair is refused before anything moves.
int L20_StreamReadRecord(const char* memLayout, const char* fileLayout, int where, void* record);
int L20_StreamWriteRecord(const char* memLayout, const char* fileLayout, int where,
                          const void* record);
// The memory size of a layout, or -1 when the text is not a layout.
long Stream_RecordMemorySize(const char* memLayout);

// Switches the layers and asks about them (kStreamOp...). Answers non-zero
// on success, or the value asked for (12, 14, 5).
std::int64_t L20_StreamControl(int op);
std::int64_t L20_StreamControl(int op, std::nullptr_t);
// 6, 8 and 9: the password as a zero-ended 16-bit text.
std::int64_t L20_StreamControl(int op, const HChar* password);
// 10: the progress callback (null removes it).
std::int64_t L20_StreamControl(int op, StreamProgressFn progress);

// How much work deriving a key from a password takes. Files keep the cost
// they were written with; the reader accepts any cost up to the full one.
// Tests write with the minimum so that they run fast.
enum class StreamKeyCost { Full, Minimum };
void Stream_SetKeyCost(StreamKeyCost cost);

// Number of key buffers alive now (derived keys, encoder states); 0 once
// every password-encoded stream is closed or its decoding ended.
int Stream_LiveSecretCount();
