// The objects of a native document travel in one compound file after the
// body: a storage per object named as the object's picture control names
// it, and beside it a 128-byte ".INF" stream with the object's extent and
// aspect. Chart objects add their table's link and data streams.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The block's markers: the first is written, both are read.
inline constexpr std::uint32_t kOleBlockMarker = 0xF8995568;
inline constexpr std::uint32_t kOleBlockMarkerOld = 0xF8995567;
inline constexpr std::size_t kOleInfoBytes = 128;

// The compound file of the objects on the picture list of the save in
// progress (the list's object entries are cleared). Empty when none has
// a storage. 0 with a pending error, and nothing to write, on failure.
int Ole_BuildDocBlock(std::vector<std::uint8_t>* compoundFile);

// Reads a block's bytes (the marker, then the compound file) for the
// object controls on the picture list of the load in progress; each gets
// a record with its storage, or, when the file has no storage for it,
// becomes an empty picture frame (one message per load). 0 with a pending
// error when the block cannot be read at all (the controls are left as
// they are).
int Ole_LoadDocBlock(std::span<const std::uint8_t> block);
