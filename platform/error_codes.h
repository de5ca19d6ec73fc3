// Error codes shared by several subsystems: kErrBase plus a number. The
// full table of codes, texts and help topics belongs to the error display.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kErrBase = 0x20000000;

inline constexpr std::uint32_t kErrFileNotFound = 0x20000002;  // ENOENT
inline constexpr std::uint32_t kErrNoMemory = 0x20000032;
inline constexpr std::uint32_t kErrBlockTooLarge = 0x20000033;  // paragraph over its unit limit
inline constexpr std::uint32_t kErrNoSuchFile = 0x20000041;
inline constexpr std::uint32_t kErrDamagedData = 0x200000C1;  // compressed or encoded data damaged or cut short
inline constexpr std::uint32_t kErrCancelled = 0x200000C8;  // user cancelled a busy state
inline constexpr std::uint32_t kErrMessageText = 0x200000CA;  // the detail is the whole message
inline constexpr std::uint32_t kErrWrongPassword = 0x200000FA;  // a document password that does not fit
// An action whose part of the program is not built yet; the detail is the
// action's name.
inline constexpr std::uint32_t kErrFeatureUnavailable = 0x20000138;
