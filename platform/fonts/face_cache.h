// Installed faces opened for measuring, and the choice of the face that
// shows a character. The drawing contexts use the same choice, so that a
// character is drawn with the face whose advance layout used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/hstring.h"

// Attribute bits of a character shape that choose a face or a size.
inline constexpr int kFontAttrItalic = 0x01;
inline constexpr int kFontAttrBold = 0x02;
inline constexpr int kFontAttrSuperscript = 0x20;
inline constexpr int kFontAttrSubscript = 0x40;

// One family in one style, opened through fontconfig and FreeType.
struct FaceVariant {
    int id = 0;
    std::string family;  // the family asked for
    bool bold = false;   // the style asked for; the file may lack it
    bool italic = false;
    bool installed = false;  // fontconfig found the family
    std::string file;        // the file and face number fontconfig chose
    int faceIndex = 0;
    int unitsPerEm = 0;
};

// Where a character's glyph comes from. face is null when no installed face
// has the character: it is then measured by the synthetic rule and drawn
// as nothing.
struct GlyphSource {
    const FaceVariant* face = nullptr;
    char32_t unicode = 0;
    int designAdvance = 0;  // in the face's design units
    // The code has no character: `unicode` is the sign drawn in its place,
    // and its advance stays the synthetic one.
    bool standIn = false;
};

// The variant of a family and style, opened on first use; never null.
const FaceVariant& Font_Variant(std::string_view family, bool bold, bool italic);

// The design advance of a character in a variant; -1 when the variant is
// not installed or has no glyph for it.
int Font_DesignAdvance(const FaceVariant& variant, char32_t unicode);

// The face that shows `code` under the face index of its group
// (L20_GetFontGroup) and the shape's attributes: the chosen face when it has
// the glyph, else the group's pinned faces, else every pinned face of the
// program, in that order. Answers from a table after the first call.
GlyphSource Font_ResolveGlyph(HChar code, int face, int attrs);

// What measuring needs of Font_ResolveGlyph's answer: the same face,
// advance and stand-in mark, without the character drawn.
struct GlyphAdvance {
    const FaceVariant* face = nullptr;
    int designAdvance = 0;
    bool standIn = false;
};
GlyphAdvance Font_ResolveAdvance(HChar code, int face, int attrs);

// The size a glyph is set at: superscript and subscript take two thirds.
int Font_GlyphSize(int size, int attrs);

// Closes every face and forgets every measured advance.
void Font_DropFaceCache();
