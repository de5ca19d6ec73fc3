// The markup reader: a DOVIZ text into the current document at its caret.
// The text is parsed whole first (a parse error changes nothing), then the
// head's fonts and styles are taken, and the paragraphs are built beside the
// caret's paragraph and joined in only once they are all read, so that a
// failure leaves the document as it was but for the styles already added.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Whether the head's page set-up and summary replace the document's: a file
// opened as a new document takes them, a paste keeps the target's.
enum class JmlHead { kApply, kKeepTarget };

struct JmlReadRequest {
    std::string path;                       // a file, or empty for bytes
    std::span<const std::uint8_t> bytes{};  // may hold bytes after the document element
    JmlHead head = JmlHead::kApply;
};

// 1, or 0 with a pending error.
int Jml_ReadDocument(const JmlReadRequest& request);

// Whether a file's first bytes look like markup: the document type line or
// the document element, after blanks.
bool Jml_IsMarkup(std::span<const std::uint8_t> start);

// Bounds on values read from a file: spans, point counts, widths and sizes
// beyond these are clamped, so that no file makes the reader allocate or
// loop by a number it chose.
inline constexpr std::int32_t kJmlMaxCells = 4096;
inline constexpr std::int32_t kJmlMaxSpan = 256;
inline constexpr std::int32_t kJmlMaxLength = 1000000;  // lengths and positions, units
inline constexpr std::int32_t kJmlMaxCharSize = 12700;  // 508 points
inline constexpr std::int64_t kJmlMaxDumpBytes = 256LL << 20;
inline constexpr std::int32_t kJmlMaxShapes = 10000;  // in one drawing
inline constexpr std::int32_t kJmlMaxPoints = 65536;  // in one shape
