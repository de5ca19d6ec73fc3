// Drawings in document files: the drawing data block of a picture
// control of source 3, made and taken apart by the drawing code, with the
// shape texts and the hyperlink record in this format's own forms.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct NativeFile;

struct FloatObj;

// The block of a drawing; 0 with a pending error when a shape (or its
// text) cannot be written.
int Native_WriteDrawing(NativeFile& file, const FloatObj& obj, std::vector<std::uint8_t>* block);
// Reads a block into the control's drawing; 0 when it is damaged.
int Native_ReadDrawing(NativeFile& file, FloatObj* obj, std::span<const std::uint8_t> block);
