// The data-table fuzz target (dBASE and ".B" tables): every input is
// read as a table, its header and field table checked, then its records
// turned into lines, first with every field and then with every other
// one (the lines format every field the merge takes). A hostile table must end in
// its error or in lines, never a crash, a hang, a leak or a sanitizer
// report.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/worksheet/dbf_reader.h"

namespace {

void readLines(std::span<const std::uint8_t> bytes, const DbfTable& table) {
    std::string line;
    // As the opener does: until the reader says the records are over.
    for (std::uint32_t i = 0; Dbf_RecordLine(bytes, table, i, &line); ++i) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    DbfTable table;
    if (Dbf_ReadAnyHeader(bytes, &table) != 0) return 0;
    readLines(bytes, table);
    for (std::size_t i = 0; i < table.fields.size(); i += 2) table.fields[i].selected = false;
    readLines(bytes, table);
    return 0;
}
