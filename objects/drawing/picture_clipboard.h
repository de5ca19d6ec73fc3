// The picture forms the clipboard offers for the scrap's picture: a
// bitmap and a metafile picture, made from the picture's file (a linked
// picture's file unless it is known to be missing, an embedded picture's
// temporary file); other pictures offer nothing.
#pragma once

#include "platform/picture/picture.h"

struct FloatObj;

// 1 with the bitmap; 0 (with a pending error when the file cannot be
// read) when the picture offers none.
int Pic_ClipboardBitmap(const FloatObj* obj, PicBitmap* out);
// 1 with the metafile-picture description; 0 when the picture offers
// none (a picture that is no metafile offers none).
int Pic_ClipboardMetafile(const FloatObj* obj, PicMetafile* out);
// Measures a picture file for the screen: 1 with its natural size; errors
// raised inside are dropped on success and kept on failure.
int Pic_LoadForView(const std::string& path, std::int32_t* width, std::int32_t* height);
