// The worksheet fuzz target: every input is read as a Lotus worksheet and,
// when it reads, each kept row is laid out into the fields a table takes.
// A hostile sheet must end in "not a worksheet" or in cells, never a
// crash, a hang, a leak or a sanitizer report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/worksheet/wks_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WksSheet sheet;
    std::string message;
    if (!Wks_Read(std::span<const std::uint8_t>(data, size), &sheet, &message, 30)) return 0;
    // The opener takes at most 30 × 30; a wider request is the spill-over
    // case, which must hold too.
    const int columns = std::min(sheet.columns, kWksMaxColumns);
    for (int row = 0; row < std::min(sheet.rows, 30); ++row) (void)Wks_RowFields(sheet, row, columns);
    return 0;
}
