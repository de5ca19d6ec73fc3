// Pictures: a \pict group read into an RtfPicture (its words, then its data
// as hexadecimal text or a \bin block) and handed to the import whole.
// Input that ends inside the group is a picture cut short: left out, and
// the reader notes it.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "files/rtf/rtf_state.h"

namespace {

constexpr std::size_t kBmpFileHeader = 14;

int hexDigit(int ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

void pictureWord(RtfPicture& pic, const RtfToken& t) {
    const std::int32_t p = t.param == kRtfNoParam ? 0 : t.param;
    switch (t.minor) {
        case 0:
            pic.kind = RtfPictKind::kMacPict;
            pic.kindParam = p;
            break;
        case 1:
            pic.kind = RtfPictKind::kWmf;
            pic.kindParam = p;
            break;
        case 2:
            pic.kind = RtfPictKind::kBitmap;
            pic.kindParam = p;
            break;
        case 3:
            pic.picW = p;
            break;
        case 4:
            pic.picH = p;
            break;
        case 5:
            pic.goalW = p;
            break;
        case 6:
            pic.goalH = p;
            break;
        case 7:
            pic.scaleX = p;
            break;
        case 8:
            pic.scaleY = p;
            break;
        case 9:
            pic.scaleX = pic.scaleY = 0;
            break;
        case 10:
            pic.cropT = p;
            break;
        case 11:
            pic.cropB = p;
            break;
        case 12:
            pic.cropL = p;
            break;
        case 13:
            pic.cropR = p;
            break;
        case 14:
            pic.bitsPerPixel = p;
            break;
        case 15:
            pic.planes = p;
            break;
        case 16:
            pic.widthBytes = p;
            break;
        case 20:
            pic.kind = RtfPictKind::kDib;
            break;
        default:
            break;
    }
}

// The picture formats of today's writers are words the keyword table does
// not know; their names are in the token's text.
void unknownWord(RtfPicture& pic, std::string_view word) {
    if (word == "\\pngblip")
        pic.kind = RtfPictKind::kPng;
    else if (word == "\\jpegblip")
        pic.kind = RtfPictKind::kJpeg;
    else if (word == "\\emfblip")
        pic.kind = RtfPictKind::kEmf;
}

void appendBinary(RtfReader& rr, void* context, const std::uint8_t* bytes, std::size_t size) {
    auto* pic = static_cast<RtfPicture*>(context);
    if (pic->data.size() + size > static_cast<std::size_t>(kRtfMaxBinary)) {
        Rtf_SetError(rr, kRtfErrBinaryLength);
        return;
    }
    pic->data.insert(pic->data.end(), bytes, bytes + size);
}

void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get32(const std::vector<std::uint8_t>& d, std::size_t at) {
    if (at + 4 > d.size()) return 0;
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
           static_cast<std::uint32_t>(d[at + 2]) << 16 |
           static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// A device-independent bitmap becomes a bitmap file: the file header names
// where the bits start, after the info header and its colour table. The
// header's sizes come from the file, so they are bounded here.
void addBitmapFileHeader(RtfPicture& pic) {
    const std::uint32_t headerSize = get32(pic.data, 0);
    // The bits a pixel: after 16-bit sizes in the older 12-byte header,
    // after 32-bit ones in the others.
    const std::size_t bitsAt = headerSize == 12 ? 10 : 14;
    const std::uint32_t bits =
        pic.data.size() >= bitsAt + 2 ? (pic.data[bitsAt] | pic.data[bitsAt + 1] << 8) : 0;
    std::uint32_t colours = 0;
    if (headerSize == 40 && get32(pic.data, 32) != 0)
        colours = std::min<std::uint32_t>(get32(pic.data, 32), 256);
    else if (bits == 1 || bits == 4 || bits == 8)
        colours = 1u << bits;
    const std::uint32_t paletteBytes = colours * (headerSize == 40 ? 4 : 3);
    std::uint8_t head[kBmpFileHeader] = {'B', 'M'};
    put32(head + 10, static_cast<std::uint32_t>(std::min<std::uint64_t>(
                         std::uint64_t{kBmpFileHeader} + headerSize + paletteBytes, UINT32_MAX)));
    pic.data.insert(pic.data.begin(), head, head + kBmpFileHeader);
    pic.kind = RtfPictKind::kBitmap;
}

}  // namespace

int RtfR_ReadPicture(RtfReaderState& rr, RtfPicture& pic) {
    pic = RtfPicture{};
    rr.binarySink = &appendBinary;
    rr.binaryContext = &pic;
    int high = -1;
    bool ended = false;
    while (!rr.error) {
        const int cls = Rtf_NextToken(rr);
        const RtfToken& t = rr.token;
        if (cls == kRtfEof) break;
        if (t.isGroup(kRtfEndGroup)) {
            Rtf_UngetToken(rr);
            ended = true;
            break;
        }
        if (t.isGroup(kRtfBeginGroup)) {
            if (!Rtf_SkipOpenRawGroup(rr)) break;  // {\*\blipuid ...} and its kin
        } else if (cls == kRtfControl && t.major == kRtfPictAttr) {
            pictureWord(pic, t);
        } else if (cls == kRtfUnknown) {
            unknownWord(pic, std::string_view(t.text, static_cast<std::size_t>(t.textLength)));
        } else if (cls == kRtfText) {
            const int v = hexDigit(t.major);
            if (v < 0) continue;
            if (high < 0) {
                high = v;
                continue;
            }
            if (pic.data.size() >= static_cast<std::size_t>(kRtfMaxBinary)) {
                Rtf_SetError(rr, kRtfErrBinaryLength);
                break;
            }
            pic.data.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    rr.binarySink = nullptr;
    rr.binaryContext = nullptr;
    if (rr.error) return 0;
    if (!ended) {
        rr.cutShort = true;
        return 0;
    }
    // An odd digit at the end is dropped.
    if (pic.kind == RtfPictKind::kDib && !pic.data.empty()) addBitmapFileHeader(pic);
    return 1;
}

void RtfR_PictureDestination(RtfReaderState& rr) {
    RtfPicture pic;
    if (!RtfR_ReadPicture(rr, pic)) return;
    rr.hooks->flush();
    if (!rr.hooks->insertPicture(pic)) Rtf_SetError(rr, kRtfErrPicture);
}

// An embedded object: its class and its object stream are kept with its
// result picture, so that the object itself comes in, not only its
// picture; an object without a stream comes in as its picture.
void RtfR_ObjectDestination(RtfReaderState& rr) {
    int depth = 1;
    RtfObject object;
    RtfPicture result;
    // The group whose text is collected: \objclass or \objdata.
    int collecting = 0, collectDepth = 0, high = -1;
    while (!rr.error) {
        // Braces one by one: \objclass and \objdata stand in ignorable
        // groups, which the reader would pass over whole.
        const int cls = Rtf_GetToken(rr, 1);
        const RtfToken& t = rr.token;
        if (cls == kRtfEof) return;
        if (t.isGroup(kRtfBeginGroup)) {
            ++depth;
        } else if (t.isGroup(kRtfEndGroup)) {
            if (collecting && depth == collectDepth) collecting = 0;
            if (--depth == 0) {
                Rtf_UngetToken(rr);
                break;
            }
        } else if (cls == kRtfControl && t.major == kRtfObjAttr) {
            if (t.minor == 4 || t.minor == 14) {
                collecting = t.minor;
                collectDepth = depth;
                high = -1;
            }
            if (t.minor == 2) object.linked = true;  // \objlink
            if (t.param == kRtfNoParam) continue;
            if (t.minor == 8) object.width = t.param;
            if (t.minor == 7) object.height = t.param;
            if (t.minor == 12) object.scaleX = t.param;
            if (t.minor == 13) object.scaleY = t.param;
        } else if (cls == kRtfText && collecting == 4) {
            if (object.className.size() < 256) object.className.push_back(static_cast<char>(t.major));
        } else if (cls == kRtfText && collecting == 14) {
            const int v = hexDigit(t.major);
            if (v < 0) continue;
            if (high < 0) {
                high = v;
                continue;
            }
            if (object.data.size() >= static_cast<std::size_t>(kRtfMaxBinary)) {
                Rtf_SetError(rr, kRtfErrBinaryLength);
                return;
            }
            object.data.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        } else if (t.isWord(kRtfDestination, rtf_minor::kPict)) {
            if (!RtfR_ReadPicture(rr, result)) return;
        }
    }
    if (rr.error) return;
    if (object.width > 0 && object.height > 0) {
        result.goalW = object.width;
        result.goalH = object.height;
        result.scaleX = object.scaleX > 0 ? object.scaleX : 100;
        result.scaleY = object.scaleY > 0 ? object.scaleY : 100;
    }
    rr.hooks->flush();
    const int taken = object.data.empty() ? rr.hooks->insertPicture(result)
                                          : rr.hooks->insertObject(result, object);
    if (!taken) Rtf_SetError(rr, kRtfErrPicture);
}
