// Pending errors of the native format, its loader and its writer.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kErrPaperKind = 0x20000039;  // invalid paper kind, defaults taken
inline constexpr std::uint32_t kErrWrongPassword2x = 0x20000040;
inline constexpr std::uint32_t kErrBadDocFile = 0x20000047;      // damaged or unreadable document
inline constexpr std::uint32_t kErrStreamLayer = 0x200000C1;     // the stream could not decode
inline constexpr std::uint32_t kErrMissingFonts = 0x200000E1;    // warning: faces substituted
inline constexpr std::uint32_t kErrPicturesNoData = 0x200000E2;  // warning
inline constexpr std::uint32_t kErrNewerRevision = 0x200000E5;   // warning
inline constexpr std::uint32_t kErrNotWritable = 0x2000000D;
