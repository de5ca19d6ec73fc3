// The compound-file module's table (libjwcfb.so, over libgsf): what
// platform/stream/compound_file.cpp needs of the library.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/stream/compound_file.h"

struct CompoundFileModule {
    static constexpr const char* kModule = "jwcfb";
    static constexpr unsigned kVersion = 1;
    // The tree of the file's bytes under `root` (an empty storage); false
    // when the file is damaged.
    bool (*read)(std::span<const std::uint8_t> bytes, StorageNode* root);
    // The file's bytes of a checked tree; false when the library failed.
    bool (*write)(const StorageNode& root, std::vector<std::uint8_t>* out);
};
