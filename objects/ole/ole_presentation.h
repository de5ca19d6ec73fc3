// Drawing an object from the picture its server cached in its storage (a
// metafile, an enhanced metafile or a device-independent bitmap), through
// the picture service, as a temporary file of this run's private folder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "objects/ole/ole_object.h"

// Clipboard formats of cached pictures.
inline constexpr std::uint32_t kCfMetafilePict = 3;
inline constexpr std::uint32_t kCfDib = 8;
inline constexpr std::uint32_t kCfEnhMetafile = 14;

struct OlePresentation {
    std::uint32_t format = 0;
    std::int32_t aspect = kAspectContent;
    std::int32_t width = 0, height = 0;  // HIMETRIC
    std::vector<std::uint8_t> data;
};

// Reads one presentation stream ("\2OlePres000" and on). 1/0.
int Ole_ReadPresentation(std::span<const std::uint8_t> stream, OlePresentation* out);
// Writes one (no target device).
std::vector<std::uint8_t> Ole_WritePresentation(const OlePresentation& pres);
// The best cached picture of the object for its aspect: a metafile first,
// then an enhanced metafile, then a bitmap. 1/0.
int Ole_FindPresentation(const OleObj& record, OlePresentation* out);
// The cached picture as the bytes of a picture file (a metafile, an
// enhanced metafile, or a bitmap file made from the DIB) with its file
// extension. 1/0.
int Ole_PresentationFile(const OlePresentation& pres, std::vector<std::uint8_t>* bytes,
                         std::string* extension);
// The path of the file the control's object is drawn from, made on first
// use; empty when the object caches no picture that can be drawn.
std::string Ole_PicturePath(FloatObj* control);
// Writes the object as a bitmap file (BMP) for the HTML export: its cached
// picture drawn on white at 120 pixels an inch over the control's frame
// (frame width / 15 by frame height / 15 pixels). 1/0; 0 also for an
// object that caches no picture.
int Ole_DrawPicture(FloatObj* control, const std::string& path);
// Drops the object's drawn picture, so that the next drawing takes it
// from the storage again.
void Ole_InvalidatePicture(OleObj* record);
