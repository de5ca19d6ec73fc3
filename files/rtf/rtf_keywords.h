// The RTF keyword table: every control word the reader knows, by major
// group and minor number, found through a hash of its name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Major groups of the keyword table.
enum RtfMajor : std::int32_t {
    kRtfVersion = 0,
    kRtfDefFont = 1,
    kRtfCharSet = 2,
    kRtfDestination = 3,
    kRtfFontFamily = 4,
    kRtfColorName = 5,
    kRtfSpecialChar = 6,
    kRtfStyleAttr = 7,
    kRtfDocAttr = 8,
    kRtfSectAttr = 9,
    kRtfTblAttr = 10,
    kRtfParAttr = 11,
    kRtfCharAttr = 12,
    kRtfPictAttr = 13,
    kRtfSize = 14,
    kRtfFieldAttr = 15,
    kRtfTocAttr = 16,
    kRtfPosAttr = 17,
    kRtfParNumber = 18,
    kRtfObjAttr = 19,
    kRtfShapeAttr = 20,
    kRtfShapeProp = 22,
    kRtfDrawKind = 23,
    kRtfDrawAttr = 24,
    // \u and \uc: Unicode characters with a fallback, as RTF writers of
    // today send Korean.
    kRtfUnicode = 25,
};

// Minors the reader acts on by name.
namespace rtf_minor {
// Destinations.
inline constexpr int kPict = 0, kFootnote = 2, kHeader = 3, kFooterF = 10, kFtnSep = 11, kFtnCn = 13, kInfo = 14,
                     kStyleSheet = 15, kFontTbl = 16, kColorTbl = 17, kField = 18, kFldInst = 19,
                     kFldRslt = 20, kRxe = 25, kTitle = 29, kDocComm = 36, kPnSecLvl = 37,
                     kPnTxtB = 39, kObject = 40, kDo = 41, kShp = 42, kShpGrp = 43, kShpInst = 44,
                     kShpRslt = 45, kShpTxt = 46, kIgnorable = 47;
inline constexpr int kDestinations = 48;
// Special characters.
inline constexpr int kPage = 9, kLine = 10, kPar = 11, kSect = 12, kTab = 13, kCell = 14, kRow = 15;
inline constexpr int kColumn = 22;
inline constexpr int kNbSpace = 6, kNbHyphen = 8;
inline constexpr int kBullet = 39, kEnDash = 40, kEmDash = 41, kLQuote = 42, kRQuote = 43,
                     kLDblQuote = 44, kRDblQuote = 45, kEnSpace = 46, kEmSpace = 47, kQmSpace = 48;
// Picture words.
inline constexpr int kBin = 17;
// Unicode words.
inline constexpr int kUnicodeChar = 0, kUnicodeSkip = 1;
}  // namespace rtf_minor

struct RtfKeyword {
    std::int32_t major;
    std::int32_t minor;
    const char* name;
    std::uint32_t hash;  // filled by Rtf_InitKeywords
};

// The bucket count of the hash.
inline constexpr std::uint32_t kRtfHashBuckets = 673;

// The hash of a name: a shift-and-xor over its bytes folded to 16 bits,
// modulo the bucket count.
std::uint32_t Rtf_Hash(std::string_view name);
// Fills the hashes, sorts the table and builds the bucket index; a second
// call does nothing.
void Rtf_InitKeywords();
// The row of a keyword, or null. With `upcase` the name is compared in
// capitals (the shape properties are stored so).
const RtfKeyword* Rtf_Lookup(std::string_view name, bool upcase);
// The rows of the table, in hash order once indexed.
std::span<const RtfKeyword> Rtf_Keywords();
