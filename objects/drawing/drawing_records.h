// The drawing data block that a document file carries for a drawing
// control: a header (key, count, bounds, an optional hyperlink record)
// and one record per shape in tree order, each followed by its
// procedure's private data in chunks, its children and its next sibling.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_stream.h"

struct FloatObj;

inline constexpr std::uint32_t kDrawHeaderBytes = 24;
inline constexpr std::uint32_t kDrawLinkRecordBytes = 617;
inline constexpr std::uint32_t kShapeRecordMinBytes = 88;
inline constexpr std::uint32_t kShapeRecordBaseBytes = 120;

// The block of a drawing control; 0 (out untouched) when a record cannot
// be written, a shape's text included: a save must not lose it quietly.
int DrawObj_WriteControlData(const FloatObj& obj, DrawFileForm& form,
                             std::vector<std::uint8_t>* out);
// Reads a block into the control's drawing (replacing none: the control
// must have no drawing yet). 0 when the block is damaged: nothing read is
// kept. The hyperlink record goes to the picture's link.
int DrawObj_ReadControlData(FloatObj* obj, std::span<const std::uint8_t> bytes, DrawFileForm& form);

// The same for a tree and its link alone (drawing templates, tests).
int DrawObj_WriteTree(DrawTree& tree, const std::vector<std::byte>& link, DrawFileForm& form,
                      std::vector<std::uint8_t>* out);
DrawTree* DrawObj_ReadTree(std::span<const std::uint8_t> bytes, DrawFileForm& form,
                           std::vector<std::byte>* link);
