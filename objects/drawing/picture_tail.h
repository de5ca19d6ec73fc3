// The picture tail of an image control's FloatObj. Its values live in the
// record's head (FloatObj::fileHead, the 348-byte form the native file
// keeps), so that what the program changes is what a save writes; the
// kind's extra block is FloatObj::pic.data.
#pragma once

#include <cstdint>
#include <string>

#include "model/objects/float_obj.h"

inline constexpr std::size_t kPicHeadBytes = 348;
inline constexpr std::size_t kPicSourceFieldBytes = 256;
// The short name of an embedded picture's temporary file fills at most
// this much of the source field, with its ending zero.
inline constexpr std::size_t kPicTempNameBytes = 16;

// Picture bits of FloatObj::flags.
inline constexpr std::uint32_t kPicBorder = 0x01;
inline constexpr std::uint32_t kPicInvertedBit = 0x02;  // handed inverted to drawing
inline constexpr std::uint32_t kPicPcxPending = 0x08;   // ".PCX" name not yet checked
inline constexpr std::uint32_t kPicNotMeasured = 0x20;  // natural size not measured yet

// The head, made full-sized when it is shorter.
std::uint8_t* Pic_Head(FloatObj* obj);

std::int32_t Pic_ParamA(const FloatObj* obj);
std::int32_t Pic_ParamB(const FloatObj* obj);
void Pic_SetParams(FloatObj* obj, std::int32_t a, std::int32_t b);
std::int32_t Pic_NaturalW(const FloatObj* obj);
std::int32_t Pic_NaturalH(const FloatObj* obj);
void Pic_SetNatural(FloatObj* obj, std::int32_t w, std::int32_t h);

// The source field as a zero-ended text: the linked path (source 0) or the
// temporary file's short name (source 2).
std::string Pic_SourceName(const FloatObj* obj);
// Stores a name; 0 (and nothing changed) when it does not fit the field.
int Pic_SetSourceName(FloatObj* obj, const std::string& name);

int Pic_Brightness(const FloatObj* obj);
int Pic_Contrast(const FloatObj* obj);
int Pic_Effect(const FloatObj* obj);
int Pic_FixedSize(const FloatObj* obj);
void Pic_SetFixedSize(FloatObj* obj, int mode);
void Pic_SetLook(FloatObj* obj, int brightness, int contrast, int effect);

// The runtime "missing" mark of a linked picture: its file is known to be
// gone, so it is neither searched for nor asked for again. A copy starts
// without it; freeing the picture forgets it.
bool Pic_IsMissing(const FloatObj* obj);
void Pic_SetMissing(const FloatObj* obj, bool missing);
// The redraw mark the last drawing left: 0 drawn, 1 interrupted, 2 its
// file missing.
int Pic_DirtyMark(const FloatObj* obj);
void Pic_SetDirtyMark(const FloatObj* obj, int mark);
// Forgets every runtime mark of a picture that is being freed.
void Pic_ForgetMarks(const FloatObj* obj);
// A linked picture at a web address of this document was found missing:
// such pictures are no longer asked for.
bool Pic_WebPicturesMissing(const void* document);
void Pic_SetWebPicturesMissing(const void* document);

// 1 for an image control (code 11).
inline bool Pic_IsPicture(const FloatObj* obj) {
    return obj && obj->code == 11;
}
