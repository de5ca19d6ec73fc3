// The key-map fuzz target: every input is a key-map file. It must be read
// or refused, never crash; a map that is read, written again, reads back
// with the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "commands/key_maps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<KeyBinding> rows;
    if (!KeyMap_ParseFile(std::span(data, size), "", &rows)) {
        if (!rows.empty()) std::abort();  // a refusal leaves no rows
        return 0;
    }
    std::vector<KeyBinding> again;
    if (!KeyMap_ParseFile(KeyMap_FileBytes("fuzz", rows), "fuzz", &again)) std::abort();
    if (again.size() != rows.size()) std::abort();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (again[i].first != rows[i].first || again[i].second != rows[i].second ||
            again[i].action != rows[i].action)
            std::abort();
    return 0;
}
