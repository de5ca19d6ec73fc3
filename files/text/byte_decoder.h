// How the text cursor reads one value from byte text in each cursor code.
// Private to files/text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Cursor codes: how bytes make characters.
enum CursorCode : int {
    kCursorInternal = 1,  // 16-bit units of the internal code, little-endian
    kCursorKs = 2,        // KS X 1001 (CP949)
    kCursorJohab = 3,
    kCursorSystem = 4,  // the system's code: UTF-8
    kCursorShiftJis = 6,
    kCursorGb = 7,
    kCursorBig5 = 8,
    kCursorJis = 9,       // ISO-2022-JP, with its shift state
    kCursorUnicode = 10,  // UTF-16, little-endian
    kCursorEucJp = 11,    // EUC-JP, as Unix systems write Japanese
};

// The ISO-2022-JP shift state: one value for every cursor, which the text
// reader puts back to one-byte at the start of each file.
enum class JisShift : std::uint8_t { kOneByte, kTwoByte };

// The value of bytes that make no unit (an ISO-2022-JP escape).
inline constexpr std::uint32_t kDecodedNothing = 0xFFFFFFFF;

struct DecodedValue {
    // 0 ends the text; below 32 a control character; else an internal
    // character.
    std::uint32_t value = 0;
    // Bytes the value took (at least 1 while bytes remain).
    std::size_t used = 0;
    // The bytes end inside this character: more text would have finished
    // it. The value then stands for the cut bytes (the replacement mark).
    bool cut = false;
    // The value is the replacement mark for bytes that are no character of
    // the code (or a character the internal code lacks).
    bool bad = false;
    // Of bad values: the bytes were a character of the code, one that the
    // internal code lacks.
    bool unheld = false;
};

// Reads the value at the start of bytes (which must not be empty).
DecodedValue Cursor_DecodeOne(int cursorCode, std::span<const std::uint8_t> bytes, JisShift& shift);

// As Cursor_DecodeOne, for counting units: a UTF-8 character past ASCII
// gets a stand-in value above 0x7F instead of its own (it makes one unit
// either way), and its bad flag says nothing about the internal code
// lacking it. Bad bytes and other codes decode as Cursor_DecodeOne does.
DecodedValue Cursor_DecodeShape(int cursorCode, std::span<const std::uint8_t> bytes,
                                JisShift& shift);

// The length of the longest start of bytes that ends between characters,
// so that a reader can keep the rest for the next block of its file. The
// shift state is not changed.
std::size_t Cursor_CompleteLength(int cursorCode, std::span<const std::uint8_t> bytes,
                                  JisShift shift);

// Bytes of 16-bit units for codes 1 and 10, else 1.
inline constexpr int Cursor_UnitBytes(int cursorCode) {
    return cursorCode == kCursorInternal || cursorCode == kCursorUnicode ? 2 : 1;
}
