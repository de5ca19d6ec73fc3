/*
 * Turns the current document's background record into a typed value and back, and from that value
 * works out which file the picture is drawn from and which pages show it. Changes go by whole
 * value: PageBg_Current gives a copy, the caller alters it, and PageBg_SetCurrent writes every
 * field again. The record lives in g_docExtra; while that is null, reads give an empty background
 * and writes do nothing.
 */
#include "model/page_background.h"

#include <algorithm>
#include <cstring>

#include "model/document.h"
#include "model/objects/float_obj.h"
#include "platform/folders.h"

namespace {

// The bytes are joined low byte first, whatever the machine's own order or the field's alignment.
// Bytes 00 00 00 10 give 0x10000000, which is kBgNoColour.
std::int32_t readI32(const std::byte* rec, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::to_integer<std::uint32_t>(rec[at + i]);
    return static_cast<std::int32_t>(v);
}

void writeI32(std::byte* rec, std::size_t at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) rec[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}

bool allZero(const std::byte* rec) {
    return std::all_of(rec, rec + kPageBgBytes, [](std::byte b) { return b == std::byte{0}; });
}

}  // namespace

PageBackground PageBg_Read(const std::byte* rec) {
    PageBackground bg;
    // This has to come before the fields are read: a colour word of 0 lacks the kBgNoColour bit
    // and would count as black, while the default value returned here has no colour.
    if (allZero(rec)) return bg;
    bg.brightness = readI32(rec, kBgOffBrightness);
    bg.contrast = readI32(rec, kBgOffContrast);
    bg.effect = readI32(rec, kBgOffEffect);
    bg.kept = readI32(rec, kBgOffKept);
    // The name field is not always terminated: it ends at its last byte.
    const char* name = reinterpret_cast<const char*>(rec + kBgOffPath);
    bg.path.assign(name, strnlen(name, kPageBgPathBytes));
    bg.storage = readI32(rec, kBgOffStorage);
    bg.colour = readI32(rec, kBgOffColour);
    bg.placement = readI32(rec, kBgOffPlacement);
    bg.pages = readI32(rec, kBgOffPages);
    bg.x = readI32(rec, kBgOffPlace);
    bg.y = readI32(rec, kBgOffPlace + 4);
    bg.w = readI32(rec, kBgOffPlace + 8);
    bg.h = readI32(rec, kBgOffPlace + 12);
    bg.rest = readI32(rec, kBgOffRest);
    return bg;
}

void PageBg_Write(const PageBackground& bg, std::byte* rec) {
    std::memset(rec, 0, kPageBgBytes);
    writeI32(rec, kBgOffBrightness, bg.brightness);
    writeI32(rec, kBgOffContrast, bg.contrast);
    writeI32(rec, kBgOffEffect, bg.effect);
    writeI32(rec, kBgOffKept, bg.kept);
    // At most 259 bytes are copied, so the last byte of the 260-byte field keeps the zero from the
    // memset and ends the name. A longer path is cut.
    std::memcpy(rec + kBgOffPath, bg.path.data(), std::min(bg.path.size(), kPageBgPathBytes - 1));
    writeI32(rec, kBgOffStorage, bg.storage);
    writeI32(rec, kBgOffColour, bg.colour);
    writeI32(rec, kBgOffPlacement, bg.placement);
    writeI32(rec, kBgOffPages, bg.pages);
    writeI32(rec, kBgOffPlace, bg.x);
    writeI32(rec, kBgOffPlace + 4, bg.y);
    writeI32(rec, kBgOffPlace + 8, bg.w);
    writeI32(rec, kBgOffPlace + 12, bg.h);
    // PageBg_Read does not load this word into the value; it matters only to the all-zero test.
    writeI32(rec, kBgOffInUse, 1);
    writeI32(rec, kBgOffRest, bg.rest);
}

PageBackground PageBg_Current() {
    if (!g_docExtra) return {};
    return PageBg_Read(g_docExtra->block316);
}

void PageBg_SetCurrent(const PageBackground& bg) {
    if (g_docExtra) PageBg_Write(bg, g_docExtra->block316);
}

bool PageBg_Any() {
    if (!g_docExtra) return false;
    const PageBackground bg = PageBg_Current();
    return bg.hasColour() || bg.hasPicture();
}

FloatObj g_bgPseudoObj;

void PageBg_RemovePicture() {
    PageBackground bg = PageBg_Current();
    if (!bg.hasPicture()) return;
    bg.path.clear();
    bg.kept = 0;
    bg.storage = 0;
    bg.x = bg.y = bg.w = bg.h = 0;
    // Placement, pages and the look values were not reset above, so a colour that stays keeps its
    // choice of pages. Without a colour the whole record goes back to zeros.
    if (bg.hasColour())
        PageBg_SetCurrent(bg);
    else
        PageBg_Clear();  // nothing left: the record a new document has
}

void PageBg_Clear() {
    if (g_docExtra) std::memset(g_docExtra->block316, 0, sizeof g_docExtra->block316);
}

std::string PageBg_PictureFile(const PageBackground& bg) {
    if (bg.path.empty()) return {};
    const bool plainName = bg.path.find('/') == std::string::npos;
    // A kept copy is only ever a plain name in our own folder; a linked
    // picture only ever a full path, never one relative to wherever the
    // program happens to run.
    if (bg.storage == kBgStorageKept && plainName) {
        // Both names hold no slash and so pass as plain names, but they stand for directories.
        if (bg.path == "." || bg.path == "..") return {};
        // The name is appended as it is, so the folder string must already end in its separator.
        const std::string dir = L20_GetDir(kDirTemp);
        return dir.empty() ? std::string{} : dir + bg.path;
    }
    return bg.path.front() == '/' ? bg.path : std::string{};
}

bool PageBg_CoversPage(const PageBackground& bg, std::int32_t pageNumber) {
    switch (bg.pages) {
        case kBgFirstPageOnly:
            return pageNumber == 1;
        case kBgAllButFirst:
            return pageNumber != 1;
        case kBgEvenPages:
            return pageNumber % 2 == 0;
        case kBgOddPages:
            // Compared with 0 and not with 1, because the remainder of a negative odd number is
            // -1.
            return pageNumber % 2 != 0;
        // Takes kBgAllPages and also a value outside the enum, so an unknown choice shows the
        // background everywhere.
        default:
            return true;
    }
}
