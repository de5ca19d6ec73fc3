// Objects in the older stream form other formats carry (RTF's \objdata):
// a head naming the class, the object's native data, then its picture.
// An object read from such a stream gets a storage as the newer form keeps
// it; writing turns a storage back into a stream.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "objects/ole/ole_object.h"
#include "objects/ole/ole_presentation.h"

// Reads a stream into a storage: native data that is itself a compound
// file is the object's storage; other native data goes into an
// "\1Ole10Native" stream beside a CompObj stream naming the class. The
// stream's picture, when it has a metafile or bitmap, becomes the cached
// picture. 1/0 (a stream cut short or of another kind).
int Ole_StorageFromOle1(std::span<const std::uint8_t> stream, StorageNode* storage,
                        std::string* className);
// Writes an object's storage as a stream, with its cached metafile as the
// stream's picture. 1/0.
int Ole_Ole1FromStorage(const OleObj& record, std::vector<std::uint8_t>* stream);
