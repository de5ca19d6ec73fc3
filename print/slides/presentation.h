// A document's slide-show settings: the background, the pen and whether
// text in the automatic colour shows white. The document keeps them as a
// 408-byte record (DocExtra::presentation, followed there by the fill
// dialog's word); PresentationRec is that record's typed view, read and
// written field by field. Its first 398 bytes travel in the native file as
// trailing block 4, followed by the background picture's bytes when the
// picture is kept with the document.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "objects/drawing/drawing_model.h"

struct Document;

inline constexpr std::size_t kPresentationBytes = 408;
// The part of the record a file holds.
inline constexpr std::size_t kPresentationStoredBytes = 398;
inline constexpr std::size_t kPresentationFillOffset = 16;

// Background presets: 0..20 the built-in gradients, -1 the user's own.
inline constexpr std::int32_t kOwnBackground = -1;
inline constexpr int kBuiltInBackgrounds = 21;

inline constexpr std::int32_t kDefaultPenWidth = 71;  // 1/1800 inch: a 3-pixel pen
inline constexpr std::int32_t kDefaultPenColour = 4;

struct PresentationRec {
    std::int32_t backgroundPreset = 0;
    std::int32_t penWidth = kDefaultPenWidth;
    std::int32_t penColour = kDefaultPenColour;  // text colour index 0..7
    std::int32_t lightText = 1;  // text in the automatic colour shows white
    // The fill page's record of the object property sheet: a colour, a
    // hatch, a gradient or a picture, as drawings fill their shapes.
    DrawAttrs fill;
};

// The record a new document starts with: the first built-in gradient.
PresentationRec Slide_DefaultRecord();

// The typed view of the bytes and back. Bytes past the stored part hold
// the fill's look (brightness, contrast, effect), which files do not keep.
PresentationRec Slide_FromBytes(std::span<const std::uint8_t, kPresentationBytes> bytes);
void Slide_ToBytes(const PresentationRec& rec, std::span<std::uint8_t, kPresentationBytes> bytes);

// A document's record, and giving it one.
PresentationRec Slide_Get(const Document& doc);
void Slide_Set(Document& doc, const PresentationRec& rec);

// The background is a picture kept with the document: its file lives in
// the temporary folder under the record's name.
bool Slide_HasEmbeddedPicture(const PresentationRec& rec);
std::string Slide_PictureName(const PresentationRec& rec);
void Slide_SetPictureName(PresentationRec* rec, const std::string& name);

// The 21 built-in backgrounds.
struct BuiltInBackground {
    std::int32_t lightText;
    DrawGradient gradient;
};
extern const std::array<BuiltInBackground, kBuiltInBackgrounds> g_builtInBackgrounds;
// A record of row `row` with the given pen and text values: the fill
// cleared, the row's gradient in it.
PresentationRec Slide_RecordFromRow(int row, std::int32_t penWidth, std::int32_t penColour,
                                    std::int32_t lightText);

// Deletes the temporary copy of the document's background picture and
// gives it the default record; 1.
int Slide_ResetSettings(Document* doc);

// Trailing block 4 of the document, without its id and length:
// the record's stored bytes, then the picture's length and bytes when it
// is kept with the document. A picture whose file is gone is left out
// (the record then names no picture) and counted among the pictures the
// save could not keep. 1, or 0 when the picture's file cannot be read.
int Slide_WriteSettings(Document& doc, std::vector<std::uint8_t>* block);
// Reads block 4 into the document: a picture travelling with it
// becomes a new temporary file. 1, or 0 (with the pending error) when the
// block is damaged: a picture length past the block's end is refused.
int Slide_ReadSettings(Document& doc, std::span<const std::uint8_t> block);

// Installs what the document model and the native format ask of the slide
// settings (a new document's record, block 4).
void Slide_InstallRecordHooks();
