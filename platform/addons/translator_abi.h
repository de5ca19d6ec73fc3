// The binary interface between the program and a translator add-on: the
// exchange record handed to the add-on's init, uninit and data entries.
// The record is versioned and its addresses are full pointers: an add-on
// checks `version` and `size` before it reads further.
#pragma once

#include <cstdint>

extern "C" {

inline constexpr std::uint32_t kTransExchangeVersion = 2;

// Flags set by the add-on's init.
inline constexpr std::uint32_t kTransFileMode = 0x8000;   // whole text through two files
inline constexpr std::uint32_t kTransWideText = 0x0004;   // texts are UTF-16 (kind 4)
inline constexpr std::uint32_t kTransCodeSet0 = 0x0001;   // else bytes of code set 0 (kind 1)
                                                          // or of code set 1 (kind 2)
inline constexpr std::uint32_t kTransDefaultCapacity = 32768;

struct TransExchange {
    std::uint32_t version;         // kTransExchangeVersion
    std::uint32_t size;            // sizeof(TransExchange)
    std::uint32_t flags;           // set by init
    std::uint32_t capacity;        // result capacity in bytes; 0 after init: 32768
    std::uint64_t own;             // the add-on's own use
    const void* text;              // sentence mode: the zero-terminated text to translate
    std::uint32_t textKind;        // 1, 2 or 4
    std::uint32_t reserved;
    void* result;                  // the result buffer: resultCapacity + 2 bytes
    std::uint32_t resultCapacity;  // bytes
    std::uint32_t resultKind;      // 4 UTF-16 units, 1 bytes of code set 0, other code set 1
    std::uint32_t trailingCode;    // a control code the add-on took off the result's end
    std::uint32_t reserved2;
    const char* sourcePath;        // file mode: the text to translate
    const char* resultPath;        // file mode: where the add-on writes the translation
};

using TransEntryFn = int (*)(TransExchange* exchange);
}
