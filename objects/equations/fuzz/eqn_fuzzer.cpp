// The equation fuzz target: every input is a script (as UTF-8, and as raw
// 16-bit units) that is parsed, laid out and drawn into a recording. Any
// script must end in a tree or an error number, never a crash, a hang or
// a sanitizer report.
#include <cstddef>
#include <cstdint>

#include "objects/equations/eqn_format.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/fonts/char_width.h"

namespace {

void formatAndDraw(HStringView script, HDC dc) {
    static EqnPool pool;
    if (Eqn_ParseScript(&pool, script) != 0) return;
    CharShape base;
    base.size = 250;
    EqnExtent extent;
    Eqn_Layout(&pool, base, &extent);
    L20_DcClearLog(dc);
    Eqn_Draw(dc, pool, base, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Font_SetMetricsSource(MetricsSource::Synthetic);
        return true;
    }();
    (void)ready;
    static HDC dc = L20_DcCreateRecording(2000, 2000, 96);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    formatAndDraw(Code_Utf8ToHStr(bytes), dc);
    HString units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<HChar>(data[i] | (data[i + 1] << 8)));
    formatAndDraw(units, dc);
    L20_ErrorDiscard();
    L20_SetError(0);
    return 0;
}
