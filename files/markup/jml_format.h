// The markup document format's tables and value encodings, shared by the
// reader and the writer: code sets, entities and escapes, enumerations,
// colours, character sizes, control-code names, the defaults the writer
// leaves out, and numbers read as the format reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/hstring.h"

// The code set of a DOVIZ text: the number handed to the code library and
// the name the document element declares.
struct JmlCodeSet {
    int number = 1;
    const char* name = "KS";
};

// The CODE attribute read: a missing or unknown value is KS; case does not count.
JmlCodeSet Jml_CodeSetOfName(std::string_view name);
// The writer's code set from the setting DovizConvCodeType: 0 Johab, 2
// Shift-JIS, 3 GB, 4 Big Five, anything else KS.
JmlCodeSet Jml_WriterCodeSet(int convCodeType);

// --- Numbers ----------------------------------------------------------------------------

// Decimal as C's atol reads it (leading blanks and a sign, up to the first
// non-digit, no digits give 0), modulo 2^32 so that the unsigned form of a
// negative value reads back as that value.
std::int32_t Jml_Number(std::string_view text);

// --- Enumerations -----------------------------------------------------------------------

// A name of the table (without case) or else the decimal value.
std::int32_t Jml_AlignValue(std::string_view text);
std::int32_t Jml_AnchorValue(std::string_view text);
std::int32_t Jml_FlowValue(std::string_view text);
std::int32_t Jml_BoxKindValue(std::string_view text);  // unknown names give 0
std::int32_t Jml_MarkKind(std::string_view text);
// Paper kinds are read by name only; nothing for an unknown name.
std::optional<std::int32_t> Jml_PaperValue(std::string_view text);
// The control code of a CTRLCODE ID: a name, or the decimal code.
std::int32_t Jml_CtrlCodeId(std::string_view text);
// Attribute bits from names separated by commas ("B,U"); a value without
// any known name is a decimal bit set.
std::int32_t Jml_AttrBits(std::string_view text);
// Sizes of CHAR and FI: H1..H7 names, any other H... is 250, else a number.
std::int32_t Jml_SizeValue(std::string_view text);
// A palette index from a name, H and a name, a number, or H_ and a name or
// six hexadecimal digits (optionally after '#') mapped to the nearest entry.
std::int32_t Jml_ColourIndex(std::string_view text);

const char* Jml_AlignName(std::int32_t v);  // null outside the table
const char* Jml_AnchorName(std::int32_t v);
const char* Jml_FlowName(std::int32_t v);
const char* Jml_BoxKindName(std::int32_t v);
const char* Jml_MarkName(std::int32_t v);
const char* Jml_PaperName(std::int32_t v);
const char* Jml_ColourName(std::int32_t v);
const char* Jml_CtrlCodeName(int code);  // null where the table has "*"
const char* Jml_AttrName(int bit);       // I, B, U, O, S, SUP, SUB, R
inline constexpr int kJmlAttrElements = 8;

// The seven language groups: element prefixes (KOR...) and FONTID attributes.
const char* Jml_GroupName(int group);

// Drawing shapes: the element of a shape kind (null for kinds not
// written), and the kind an element makes (-1 for other elements; the
// curve's element makes a curve, which its point kinds may mix).
const char* Jml_ShapeElementName(int kind);
int Jml_ShapeKindOfElement(std::string_view name);

// --- Defaults the writer leaves out -----------------------------------------------------

inline constexpr std::int32_t kJmlPaperA4 = 3;
inline constexpr std::int32_t kJmlDefaultMargins[7] = {1417, 1063, 2126, 2126, 1063, 1063, 0};
inline constexpr const char* kJmlMarginNames[7] = {"TOP",    "BOTTOM", "LEFT",  "RIGHT",
                                                   "HEADER", "FOOTER", "GUTTER"};
inline constexpr std::int32_t kJmlBoxMargin = 35;
inline constexpr std::int32_t kJmlPictureOuterMargin = 213;
inline constexpr std::int32_t kJmlDefaultSize = 250;
inline constexpr std::int32_t kJmlDefaultTableWidth = 9500;
// An index mark's two texts: 60 units each, from its second unit on.
inline constexpr int kIndexTextUnits = 60;

// The drawing attributes that each stand for one flag of a shape's word
// (rounded corners, pie, half circle, picture sized to the shape,
// vertical alignment of the text), written as 1 when the flag is set.
struct JmlFlagName {
    const char* name;
    std::uint32_t bit;
};
std::span<const JmlFlagName> Jml_DrawFlagNames();

// --- Text ---------------------------------------------------------------------------------

// The document type line the writers put first. Its public identifier
// says what the format's character numbers are: "&#n;" is the internal
// code n, not Unicode (a number beyond 16 bits, and "&#xhhhh;", are
// Unicode).
inline constexpr std::string_view kJmlDocTypeLine =
    "<!DOCTYPE DOVIZ PUBLIC \"-//JWDW//DTD DOVIZ 1.1, character numbers of the internal "
    "16-bit code//KO\" []>\n";

// Character data of a code set to 16-bit text: entities, one-byte control
// bytes as blanks, JIS two-byte runs between their shifts; "&#n;" is the
// internal code n, a larger number or "&#xhhhh;" a Unicode character (〓
// when the internal code lacks it).
HString Jml_DecodeText(std::string_view bytes, int codeSet);
// One character as the writer writes it: the escapes, its bytes in the code
// set when it has a form there, else "&#n;" with its internal code.
// Characters below 32 give nothing.
void Jml_EncodeChar(HChar ch, int codeSet, std::string& out);
std::string Jml_EncodeText(HStringView text, int codeSet);
