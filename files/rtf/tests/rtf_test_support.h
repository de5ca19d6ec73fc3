// Reading RTF from a string in tests.
#pragma once

#include <cstdint>
#include <string>

// Feeds a string to the reader byte by byte through a callback.
struct MemorySource {
    std::string data;
    std::size_t pos = 0;
    static bool next(void* context, std::uint8_t* byte) {
        auto* self = static_cast<MemorySource*>(context);
        // At the end, *byte stays unwritten and later calls fail too.
        if (self->pos >= self->data.size()) return false;
        *byte = static_cast<std::uint8_t>(self->data[self->pos++]);
        return true;
    }
};
