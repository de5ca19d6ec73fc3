/*
 * Converts text and single characters between the internal code and two Korean byte codes, using
 * arrays filled from iconv. Construction fills the decoding array; the encoding array waits for
 * the first encode, or a byteForm call past ASCII, and a once_flag keeps threads from building it
 * twice. Zero in either array means no character: the whole-text methods then write a replacement
 * and add to the caller's count, while the single-character methods answer nullopt.
 */
#include "platform/charcode/korean_tables.h"

#include "platform/charcode/byte_codes.h"
#include "platform/charcode/iconv_session.h"

namespace {

// Bytes below 0x80 are ASCII in both codes. glibc reads Johab's 0x5C as the
// won sign, but writes the backslash as 0x5C, and paths go through set 0.
constexpr unsigned kFirstNonAscii = 0x80;

// Lead must be 0x80 or more, or the unsigned subtraction wraps out of the array. Bytes B0 A1 give
// 0x30 << 8 | 0xA1 = 0x30A1.
std::size_t PairIndex(unsigned lead, unsigned trail) {
    return (lead - 0x80) << 8 | trail;
}

}  // namespace

// Function-local statics build each table at the first request for its code, once even when
// threads race. Anything but Johab gets the KS table.
const KoreanCodeTable& KoreanCodeTable::Get(TextCode code) {
    if (code == TextCode::Johab) {
        static const KoreanCodeTable johab(TextCode::Johab);
        return johab;
    }
    static const KoreanCodeTable ks(TextCode::Ks);
    return ks;
}

KoreanCodeTable::KoreanCodeTable(TextCode code) : code_(code), pairToInternal_(0x8000, 0) {
    buildDecoding();
}

const std::vector<std::uint16_t>& KoreanCodeTable::encoding() const {
    std::call_once(encodingBuilt_, [this] { buildEncoding(); });
    return internalToBytes_;
}

void KoreanCodeTable::buildDecoding() {
    IconvDescriptor cd(kIconvUtf32, ByteCode_IconvName(code_));
    if (!cd.valid()) return;  // every non-ASCII byte then reads as a replacement
    for (unsigned lead = 0x81; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            if (!ByteCode_IsPair(code_, static_cast<unsigned char>(lead),
                                 static_cast<unsigned char>(trail)))
                continue;
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            auto u = cd.decodeOne(std::string_view(pair, 2));
            if (!u) continue;
            // Going through Unicode yields the canonical internal code; a pair without one keeps
            // its 0.
            if (auto ch = Code_TryFromUnicode(*u)) pairToInternal_[PairIndex(lead, trail)] = *ch;
        }
    }
}

void KoreanCodeTable::buildEncoding() const {
    internalToBytes_.assign(0x10000, 0);
    IconvDescriptor cd(ByteCode_IconvName(code_), kIconvUtf32);
    if (!cd.valid()) return;
    for (unsigned ch = kFirstNonAscii; ch <= 0xFFFF; ++ch) {
        auto u = Code_TryToUnicode(static_cast<HChar>(ch));
        if (!u) continue;
        auto bytes = cd.encodeOne(*u);
        if (!bytes || bytes->empty() || bytes->size() > 2) continue;
        unsigned form = 0;
        for (char b : *bytes) form = form << 8 | static_cast<unsigned char>(b);
        internalToBytes_[ch] = static_cast<std::uint16_t>(form);
    }
}

HString KoreanCodeTable::decode(std::string_view bytes, std::size_t& replaced) const {
    HString out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < kFirstNonAscii) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // A lead byte that makes no pair with the next is consumed alone, so B0 20 gives a
        // replacement and then the blank. A valid pair without a character consumes both bytes for
        // one replacement.
        const bool pair = i + 1 < bytes.size() &&
                          ByteCode_IsPair(code_, lead, static_cast<unsigned char>(bytes[i + 1]));
        const HChar ch =
            pair ? pairToInternal_[PairIndex(lead, static_cast<unsigned char>(bytes[i + 1]))] : 0;
        if (ch == 0) ++replaced;
        out.push_back(ch != 0 ? ch : kInternalReplacement);
        i += pair ? 2 : 1;
    }
    return out;
}

std::string KoreanCodeTable::encode(HStringView text, std::size_t& replaced) const {
    encoding();
    std::string out;
    out.reserve(text.size() * 2);
    for (HChar ch : text) {
        auto form = byteForm(ch);
        if (!form) {
            ++replaced;
            out.push_back(kByteReplacement);
        } else if (*form > 0xFF) {
            out.push_back(static_cast<char>(*form >> 8));
            out.push_back(static_cast<char>(*form & 0xFF));
        } else {
            out.push_back(static_cast<char>(*form));
        }
    }
    return out;
}

std::optional<unsigned> KoreanCodeTable::byteForm(HChar ch) const {
    if (ch < kFirstNonAscii) return ch;
    const std::vector<std::uint16_t>& table = encoding();
    if (table[ch] == 0) return std::nullopt;
    return table[ch];
}

std::optional<HChar> KoreanCodeTable::fromByteForm(unsigned form) const {
    if (form < kFirstNonAscii) return static_cast<HChar>(form);
    const unsigned lead = form >> 8;
    const unsigned trail = form & 0xFF;
    // The range tests come before the casts, which would drop high bits: 0x1B0A1 would otherwise
    // pass as the pair B0 A1 and index past the array. A lone 0xB0 has lead 0 and is refused.
    if (form > 0xFFFF || lead < 0x80 ||
        !ByteCode_IsPair(code_, static_cast<unsigned char>(lead),
                         static_cast<unsigned char>(trail)))
        return std::nullopt;
    const HChar ch = pairToInternal_[PairIndex(lead, trail)];
    if (ch == 0) return std::nullopt;
    return ch;
}
