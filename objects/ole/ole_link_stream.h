// A linked object's "\1Ole" stream: whether the storage is a link, the
// source its absolute moniker names (a file, or a file and an item within
// it, "path!item"), and how it is brought up to date; and the stream made
// for a link read from the older object form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/stream/compound_file.h"

// How a link is brought up to date: with its source, or when asked.
inline constexpr std::uint32_t kLinkUpdateAlways = 1;
inline constexpr std::uint32_t kLinkUpdateOnCall = 3;

// 1 when the storage's "\1Ole" stream says it holds a link; the source
// (from the absolute moniker, else the relative one) into *source and the
// update option into *updateOption when given.
int Ole_ReadLinkSource(const StorageNode& storage, std::string* source,
                       std::uint32_t* updateOption = nullptr);
// The "\1Ole" stream of a link to a file (and an item within it, when
// `item` is not empty), as a container writes it.
std::vector<std::uint8_t> Ole_LinkStream(const std::string& path, const std::string& item,
                                         std::uint32_t updateOption);
