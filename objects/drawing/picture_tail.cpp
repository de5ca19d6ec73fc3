/*
 * Keeps a picture's values at fixed byte offsets in the control's record head, and its runtime
 * marks in tables beside it. Readers take a byte beyond the end of a short head as 0 and leave the
 * head as it is; writers go through Pic_Head, which first grows it to full size. The marks are
 * keyed by the object's address, so Pic_ForgetMarks has to run before that address can serve
 * another control.
 */
#include "objects/drawing/picture_tail.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

// Byte offsets into the head. The two-byte values start at odd offsets, so they are put together
// from single bytes instead of being read through a wider pointer.
constexpr std::size_t kParamA = 75, kParamB = 77, kNaturalW = 79, kNaturalH = 81;
constexpr std::size_t kSourceField = 83;
constexpr std::size_t kBrightness = 339, kContrast = 340, kEffect = 341, kFixedSize = 342;

std::uint8_t byteAt(const FloatObj* obj, std::size_t at) {
    return at < obj->fileHead.size() ? obj->fileHead[at] : 0;
}

std::uint16_t u16At(const FloatObj* obj, std::size_t at) {
    return static_cast<std::uint16_t>(byteAt(obj, at) | (byteAt(obj, at + 1) << 8));
}

// Stores the low byte first, as u16At reads it. A value of -2 becomes FE FF, and Pic_ParamA gives
// -2 back.
void putU16(FloatObj* obj, std::size_t at, std::int32_t v) {
    std::uint8_t* h = Pic_Head(obj);
    h[at] = static_cast<std::uint8_t>(v);
    h[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The marks are kept by object; the record itself has no room for them,
// and a file never holds them.
std::unordered_set<const FloatObj*> g_missing;
std::unordered_set<const void*> g_webMissing;
std::unordered_map<const FloatObj*, int> g_dirty;

}  // namespace

bool Pic_IsMissing(const FloatObj* obj) {
    return g_missing.count(obj) != 0;
}

void Pic_SetMissing(const FloatObj* obj, bool missing) {
    if (missing)
        g_missing.insert(obj);
    else
        g_missing.erase(obj);
}

int Pic_DirtyMark(const FloatObj* obj) {
    const auto it = g_dirty.find(obj);
    return it == g_dirty.end() ? 0 : it->second;
}

// Mark 0 removes the entry, so the table holds only pictures with something to redo, and an absent
// one reads as 0.
void Pic_SetDirtyMark(const FloatObj* obj, int mark) {
    if (mark)
        g_dirty[obj] = mark;
    else
        g_dirty.erase(obj);
}

void Pic_ForgetMarks(const FloatObj* obj) {
    g_missing.erase(obj);
    g_dirty.erase(obj);
}

bool Pic_WebPicturesMissing(const void* document) {
    return g_webMissing.count(document) != 0;
}

void Pic_SetWebPicturesMissing(const void* document) {
    g_webMissing.insert(document);
}

std::uint8_t* Pic_Head(FloatObj* obj) {
    if (obj->fileHead.size() < kPicHeadBytes) obj->fileHead.resize(kPicHeadBytes, 0);
    return obj->fileHead.data();
}

std::int32_t Pic_ParamA(const FloatObj* obj) {
    return static_cast<std::int16_t>(u16At(obj, kParamA));
}
std::int32_t Pic_ParamB(const FloatObj* obj) {
    return static_cast<std::int16_t>(u16At(obj, kParamB));
}
void Pic_SetParams(FloatObj* obj, std::int32_t a, std::int32_t b) {
    putU16(obj, kParamA, a);
    putU16(obj, kParamB, b);
}

std::int32_t Pic_NaturalW(const FloatObj* obj) {
    return u16At(obj, kNaturalW);
}
std::int32_t Pic_NaturalH(const FloatObj* obj) {
    return u16At(obj, kNaturalH);
}
void Pic_SetNatural(FloatObj* obj, std::int32_t w, std::int32_t h) {
    // The file keeps 16 bits; a larger size is kept at the largest.
    putU16(obj, kNaturalW, std::clamp(w, 0, 0xFFFF));
    putU16(obj, kNaturalH, std::clamp(h, 0, 0xFFFF));
}

// The head must reach byte 339 (83 + 256) for a name to be read. A field without a zero byte gives
// all 256 characters and no more.
std::string Pic_SourceName(const FloatObj* obj) {
    if (obj->fileHead.size() < kSourceField + kPicSourceFieldBytes) return {};
    const char* field = reinterpret_cast<const char*>(obj->fileHead.data() + kSourceField);
    return std::string(field, strnlen(field, kPicSourceFieldBytes));
}

int Pic_SetSourceName(FloatObj* obj, const std::string& name) {
    if (name.size() >= kPicSourceFieldBytes || name.find('\0') != std::string::npos) return 0;
    std::uint8_t* field = Pic_Head(obj) + kSourceField;
    // The whole field is cleared first, so nothing of a longer old name stays behind the new one.
    std::fill_n(field, kPicSourceFieldBytes, 0);
    std::copy(name.begin(), name.end(), field);
    return 1;
}

int Pic_Brightness(const FloatObj* obj) {
    return static_cast<std::int8_t>(byteAt(obj, kBrightness));
}
int Pic_Contrast(const FloatObj* obj) {
    return static_cast<std::int8_t>(byteAt(obj, kContrast));
}
int Pic_Effect(const FloatObj* obj) {
    return byteAt(obj, kEffect);
}
int Pic_FixedSize(const FloatObj* obj) {
    return byteAt(obj, kFixedSize);
}
void Pic_SetFixedSize(FloatObj* obj, int mode) {
    Pic_Head(obj)[kFixedSize] = static_cast<std::uint8_t>(mode);
}
void Pic_SetLook(FloatObj* obj, int brightness, int contrast, int effect) {
    std::uint8_t* h = Pic_Head(obj);
    // The clamp comes before the narrowing to a signed byte: 200 is kept as 100, where a bare cast
    // would turn it into -56.
    h[kBrightness] =
        static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(brightness, -100, 100)));
    h[kContrast] =
        static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(contrast, -100, 100)));
    h[kEffect] = static_cast<std::uint8_t>(std::clamp(effect, 0, 2));
}
