// Signatures and the information block.
#include "files/native/info_block.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "files/native/byte_io.h"
#include "platform/charcode/convert.h"
#include "platform/files.h"

namespace {

// Slot order is the signature index. A style file sits six slots after the document of the same
// version (0 and 6, 1 and 7, 2 and 8), which DocFile_ReadHeaderAndInfo relies on. Each text must
// be exactly 24 characters, because that many are copied without a length check.
constexpr const char* kSigTexts[kSignatureCount] = {
    "JWD Document File V3.00 ", "JWD Document File V2.10 ", "JWD Document File V2.00 ",
    "JWD Document File V1.20 ", "JWD Document File V1.10 ", nullptr,
    "JWD Style File    V3.00 ", "JWD Style File    V2.10 ", "JWD Style File    V2.00 ",
    "JWD Glossary File V2.00 ", "JWD UserKBD Table V2.00 ", "JWD Quick Finder  V1.20 ",
};

using SigBytes = std::array<std::uint8_t, kSignatureBytes>;

// Fills all 30 bytes of each entry: 24 of text, 0x1A, then 1 to 5. The null slot gets 20 of text,
// 0x1A and 0 to 3, which is 25 bytes; its last five stay zero from the value-initialised array and
// still count in the comparison.
std::array<SigBytes, kSignatureCount> makeSignatures() {
    std::array<SigBytes, kSignatureCount> out{};
    for (int i = 0; i < kSignatureCount; ++i) {
        SigBytes& s = out[static_cast<std::size_t>(i)];
        if (kSigTexts[i]) {
            std::memcpy(s.data(), kSigTexts[i], 24);
            s[24] = 0x1A;
            for (int k = 0; k < 5; ++k)
                s[static_cast<std::size_t>(25 + k)] = static_cast<std::uint8_t>(k + 1);
        } else {
            // Another word processor's files, told apart only to be refused.
            std::memcpy(s.data(), "Q.R.Q.R. WP Ver 1.02", 20);
            s[20] = 0x1A;
            for (int k = 0; k < 4; ++k)
                s[static_cast<std::size_t>(21 + k)] = static_cast<std::uint8_t>(k);
        }
    }
    return out;
}

const std::array<SigBytes, kSignatureCount>& signatures() {
    // Built on the first call and kept until the program ends, so the pointers DocFile_Signature
    // hands out stay valid.
    static const auto table = makeSignatures();
    return table;
}

// Page set-up values 11-39 seen as the packed bytes of the block's memory
// form, offsets counted from the start of value 11.
constexpr int kPackedFirst = 11;
// The fields fill 116 bytes, exactly values 11 to 39: the name has 80 bytes (10-89), the comment
// 24 (90-113) and the password word 2. They ignore value boundaries; option A at 2-5 straddles
// values 11 and 12, hence the bytewise access.
constexpr int kOffFormat = 0, kOffOptionA = 2, kOffOptionB = 6, kOffName = 10, kOffComment = 90,
              kOffPwd = 114;

// Offset 90 gives value 11 + 22 = 33 and a shift of 16, so its third-lowest byte. Shifting makes
// the result independent of the machine's byte order.
std::uint8_t packedByte(const PageSetup& ps, int off) {
    const std::int32_t v = ps[kPackedFirst + off / 4];
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * (off % 4)));
}

void setPackedByte(PageSetup& ps, int off, std::uint8_t b) {
    auto v = static_cast<std::uint32_t>(ps[kPackedFirst + off / 4]);
    const int shift = 8 * (off % 4);
    // Only the addressed byte is replaced, since neighbouring fields can share a value: the format
    // word and the start of option A both live in value 11.
    v = (v & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(b) << shift);
    ps[kPackedFirst + off / 4] = static_cast<std::int32_t>(v);
}

std::uint16_t packedWord(const PageSetup& ps, int off) {
    return static_cast<std::uint16_t>(packedByte(ps, off) | (packedByte(ps, off + 1) << 8));
}

void setPackedWord(PageSetup& ps, int off, std::uint16_t w) {
    setPackedByte(ps, off, static_cast<std::uint8_t>(w));
    setPackedByte(ps, off + 1, static_cast<std::uint8_t>(w >> 8));
}

std::uint16_t getWord(const std::uint8_t* b, int off) {
    return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}

// Stores the low 16 bits, low byte first. Higher bits are lost: 65537 is written as 1, and -1
// comes back from getWord as 65535.
void putWord(std::uint8_t* b, int off, std::int32_t v) {
    b[off] = static_cast<std::uint8_t>(v);
    b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

// --- Packed values ----------------------------------------------------------------------------

std::uint16_t Info_FormatWord(const PageSetup& ps) {
    return packedWord(ps, kOffFormat);
}
void Info_SetFormatWord(PageSetup& ps, std::uint16_t w) {
    setPackedWord(ps, kOffFormat, w);
}
std::uint8_t Info_Option(const PageSetup& ps, int which) {
    return packedByte(ps, which == 0 ? kOffOptionA : kOffOptionB);
}
void Info_SetOption(PageSetup& ps, int which, std::uint8_t v) {
    const int off = which == 0 ? kOffOptionA : kOffOptionB;
    // An option takes four bytes in memory but carries one; the upper three are cleared so that
    // nothing stale remains in them.
    for (int k = 0; k < 4; ++k) setPackedByte(ps, off + k, k == 0 ? v : 0);
}
bool Info_ContinuesPageNumbers(const PageSetup& ps) {
    return (Info_Option(ps, 0) & 1) != 0;
}
bool Info_ContinuesFootnoteNumbers(const PageSetup& ps) {
    return (Info_Option(ps, 1) & 1) != 0;
}
// Replaces bit 0 of each option and keeps the other seven bits: an option of 6 becomes 7 when set
// and stays 6 when cleared.
void Info_SetContinues(PageSetup& ps, bool pages, bool footnotes) {
    Info_SetOption(ps, 0, static_cast<std::uint8_t>((Info_Option(ps, 0) & ~1u) | (pages ? 1 : 0)));
    Info_SetOption(ps, 1,
                   static_cast<std::uint8_t>((Info_Option(ps, 1) & ~1u) | (footnotes ? 1 : 0)));
}
void Info_ContinuationField(const PageSetup& ps, std::uint8_t out[40]) {
    for (int k = 0; k < 40; ++k) out[k] = packedByte(ps, kOffName + k);
}
void Info_SetContinuationField(PageSetup& ps, const std::uint8_t in[40]) {
    // The block stores 40 bytes of the name, memory has room for 80; the second half is zeroed so
    // no tail of a longer earlier name survives.
    for (int k = 0; k < 80; ++k) setPackedByte(ps, kOffName + k, k < 40 ? in[k] : 0);
}
std::string Info_ContinuationName(const PageSetup& ps) {
    std::string out;
    // Ends at the first zero byte or after 38 bytes, so a field without a zero still gives a
    // bounded name.
    for (int k = 0; k < 38; ++k) {
        const std::uint8_t b = packedByte(ps, kOffName + k);
        if (b == 0) break;
        out += static_cast<char>(b);
    }
    return out;
}
void Info_SetContinuationName(PageSetup& ps, const std::string& name) {
    std::uint8_t field[40] = {};
    // At most 39 bytes are copied, which leaves the last byte of the zeroed field as terminator.
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 39));
    Info_SetContinuationField(ps, field);
}
void Info_Comment(const PageSetup& ps, std::uint8_t out[24]) {
    for (int k = 0; k < 24; ++k) out[k] = packedByte(ps, kOffComment + k);
}
void Info_SetComment(PageSetup& ps, const std::uint8_t in[24]) {
    for (int k = 0; k < 24; ++k) setPackedByte(ps, kOffComment + k, in[k]);
}
// Shorter titles are padded with zeros. One that fills all 24 bytes has no terminating zero, so
// readers must bound their scan by the field size.
void Info_CommentOfTitle(HStringView title, std::uint8_t out[24]) {
    const std::string bytes = Code_HStrToBytesBounded(TextCode::Ks, title, 24);
    std::memset(out, 0, 24);
    std::memcpy(out, bytes.data(), std::min<std::size_t>(bytes.size(), 24));
}
void Info_SetCommentFromTitle(PageSetup& ps, HStringView title) {
    std::uint8_t field[24];
    Info_CommentOfTitle(title, field);
    Info_SetComment(ps, field);
}
std::uint16_t Info_PasswordWord(const PageSetup& ps) {
    return packedWord(ps, kOffPwd);
}
void Info_SetPasswordWord(PageSetup& ps, std::uint16_t w) {
    setPackedWord(ps, kOffPwd, w);
}

// --- Signatures -------------------------------------------------------------------------------

const std::uint8_t* DocFile_Signature(int index) {
    // The index is not checked here; callers must pass 0 to 11.
    return signatures()[static_cast<std::size_t>(index)].data();
}

int DocFile_SignatureMatches(const std::uint8_t* bytes, int index) {
    if (index < 0 || index >= kSignatureCount) return 0;
    return std::memcmp(bytes, DocFile_Signature(index), kSignatureBytes) == 0 ? 1 : 0;
}

int DocFile_IdentifySignature(const std::uint8_t* bytes, int* index) {
    for (int i = 0; i < kSignatureCount; ++i) {
        if (DocFile_SignatureMatches(bytes, i)) {
            // The caller may pass null when only the yes or no matters; without a match the index
            // is left untouched.
            if (index) *index = i;
            return 1;
        }
    }
    return 0;
}

int DocFile_WriteSignature(int handle, int index) {
    if (index < 0 || index >= kSignatureCount) return 0;
    return L20_FileWrite(handle, DocFile_Signature(index), kSignatureBytes) == kSignatureBytes;
}

int DocFile_CheckSignature(int handle, int index, int n, std::uint8_t* buffer) {
    std::uint8_t sig[kSignatureBytes];
    // The order matters: the n bytes are read only after the signature matched, and with n of 0 or
    // less the buffer is not used. A short read of either part counts as no match.
    const bool matched = L20_FileRead(handle, sig, kSignatureBytes) == kSignatureBytes &&
                         DocFile_SignatureMatches(sig, index) &&
                         (n <= 0 || L20_FileRead(handle, buffer, n) == n);
    // One is added so that a match of signature 0 differs from the failure answer 0.
    if (matched) return index + 1;
    L20_FileSeek(handle, 0, kSeekSet);
    return 0;
}

// --- Information block ----------------------------------------------------------------------

std::int32_t Paper_KindFromV20(std::int32_t kind) {
    if (kind > 7) return kind;
    return kind == 7 ? 0 : kind + 1;
}

std::int32_t Paper_KindToV20(std::int32_t kind) {
    if (kind > 7) return kind;
    return kind == 0 ? 7 : kind - 1;
}

void Info_Decode(const std::uint8_t* b, DocFileInfoRec* rec) {
    *rec = DocFileInfoRec{};
    PageSetup& ps = rec->setup;
    rec->caretPara = getWord(b, 0);
    rec->caretIndex = getWord(b, 2);
    ps[kPsPaperKind] = b[4];
    ps[kPsOrientation] = b[5];
    // Nine words cover bytes 6 to 23. Bytes 24 to 27 are not read, and Info_Encode leaves them
    // zero.
    for (int i = 0; i < 9; ++i) ps[kPsLength + i] = getWord(b, 6 + 2 * i);
    Info_SetFormatWord(ps, getWord(b, 28));
    Info_SetOption(ps, 0, b[30]);
    Info_SetOption(ps, 1, b[31]);
    Info_SetContinuationField(ps, b + 32);
    Info_SetComment(ps, b + 72);
    Info_SetPasswordWord(ps, getWord(b, 96));
    for (int i = 0; i < 6; ++i) ps[40 + i] = getWord(b, 98 + 2 * i);
    ps[46] = b[110];
    ps[47] = b[111];
    for (int i = 0; i < 5; ++i) ps[48 + i] = getWord(b, 112 + 2 * i);
    ps[53] = b[122];
    ps[54] = b[123];
    rec->compressed = b[124];
    rec->revision = b[125];
    rec->extraLength = getWord(b, 126);
}

void Info_Encode(const DocFileInfoRec& rec, std::uint8_t* b) {
    // Clearing first gives the bytes that no field covers, 24 to 27, a fixed value.
    std::memset(b, 0, kInfoBlockBytes);
    const PageSetup& ps = rec.setup;
    putWord(b, 0, rec.caretPara);
    putWord(b, 2, rec.caretIndex);
    // Byte fields keep only the low eight bits, so a value above 255 does not survive a round
    // trip.
    b[4] = static_cast<std::uint8_t>(ps[kPsPaperKind]);
    b[5] = static_cast<std::uint8_t>(ps[kPsOrientation]);
    for (int i = 0; i < 9; ++i) putWord(b, 6 + 2 * i, ps[kPsLength + i]);
    putWord(b, 28, Info_FormatWord(ps));
    b[30] = Info_Option(ps, 0);
    b[31] = Info_Option(ps, 1);
    Info_ContinuationField(ps, b + 32);
    Info_Comment(ps, b + 72);
    putWord(b, 96, Info_PasswordWord(ps));
    for (int i = 0; i < 6; ++i) putWord(b, 98 + 2 * i, ps[40 + i]);
    b[110] = static_cast<std::uint8_t>(ps[46]);
    b[111] = static_cast<std::uint8_t>(ps[47]);
    for (int i = 0; i < 5; ++i) putWord(b, 112 + 2 * i, ps[48 + i]);
    b[122] = static_cast<std::uint8_t>(ps[53]);
    b[123] = static_cast<std::uint8_t>(ps[54]);
    b[124] = static_cast<std::uint8_t>(rec.compressed);
    b[125] = static_cast<std::uint8_t>(rec.revision);
    putWord(b, 126, rec.extraLength);
}

int DocFile_ReadHeaderAndInfo(NativeFile& file, int first, int* index, DocFileInfoRec* rec) {
    std::uint8_t sig[kSignatureBytes];
    std::uint8_t block[kInfoBlockBytes];
    file.in.seek(0);
    if (file.in.bytes(sig, sizeof sig)) {
        // From 0 the candidates run 0, 6, 1, 7, 2, 8; a negative start counts as 0.
        for (int i = std::max(first, 0); i <= kSigDoc200; ++i) {
            for (const int candidate : {i, i + 6}) {
                if (!DocFile_SignatureMatches(sig, candidate)) continue;
                // A block cut short leaves the record and index untouched. No other signature can
                // equal these bytes, so the search runs out and the input is rewound.
                if (!file.in.bytes(block, sizeof block)) break;
                Info_Decode(block, rec);
                // Converted here and not in Info_Decode, which sees only the block and cannot know
                // the version.
                if (Form_OfSignature(candidate) == Form::k200)
                    rec->setup[kPsPaperKind] = Paper_KindFromV20(rec->setup[kPsPaperKind]);
                *index = candidate;
                return 1;
            }
        }
    }
    file.in.seek(0);
    return 0;
}

void DocFile_WriteHeaderAndInfo(NativeFile& file, int index, const DocFileInfoRec& rec) {
    // The conversion works on a copy, so the caller's record keeps the current paper numbering.
    DocFileInfoRec copy = rec;
    if (Form_OfSignature(index) == Form::k200)
        copy.setup[kPsPaperKind] = Paper_KindToV20(copy.setup[kPsPaperKind]);
    std::uint8_t block[kInfoBlockBytes];
    Info_Encode(copy, block);
    file.out.bytes(DocFile_Signature(index), kSignatureBytes);
    file.out.bytes(block, sizeof block);
}
