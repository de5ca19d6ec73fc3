// The fax page files' module (libjwtiff.so, over libtiff): what
// platform/draw/fax_pages.cpp needs of the library, loaded with the first
// fax, not at every start.
#pragma once

#include <cstdint>

struct TiffModule {
    static constexpr const char* kModule = "jwtiff";
    static constexpr unsigned kVersion = 1;
    // A new file at `path` (one of that name is replaced); null when it
    // cannot be written.
    void* (*open)(const char* path);
    // Appends page number `page` of `rows` rows, each kFaxWidthPx pixels
    // packed eight to a byte, the first pixel in the top bit, 1 for black;
    // false when writing failed.
    bool (*addPage)(void* file, const std::uint8_t* bits, int rows, int page);
    void (*close)(void* file);
};
