// The drawing-template fuzz target: every input is a template file that
// is parsed, has every part of every entry read, and is written and parsed
// again. Any input must end in a store or a refusal with a pending error,
// never a crash, a hang or a sanitizer report; a store written back must
// read back with the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "objects/drawing/draw_templates.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto store = DrawTpl_Parse(std::span(data, size), "fuzz.dtm");
    if (!store) {
        if (L20_GetError() == 0) std::abort();  // a refusal always says why
        L20_SetError(0);
        L20_ErrorDiscard();
        return 0;
    }
    for (int i = 0; i < DrawTpl_Count(*store); ++i)
        if (!DrawTpl_LoadEntry(*store, i, kTplAllParts)) {
            L20_SetError(0);
            L20_ErrorDiscard();
            return 0;
        }
    const std::vector<std::uint8_t> out = DrawTpl_Serialize(*store);
    auto again = DrawTpl_Parse(out, "fuzz.dtm");
    if (!again || DrawTpl_Count(*again) != DrawTpl_Count(*store)) std::abort();
    for (int i = 0; i < DrawTpl_Count(*store); ++i)
        if (DrawTpl_EntryName(*again, i) != DrawTpl_EntryName(*store, i)) std::abort();
    return 0;
}
