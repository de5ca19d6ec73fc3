// A mail merge's records as the print job steps them.
#pragma once

#include <cstdint>
#include <functional>

// The records of a mail merge, stepped by the job: the document is
// printed once for the current record and again after every `advance`
// that gives another one; a label job gives each label the next record.
// Every band of a sheet draws the same cells, so a band after the first
// sets the sheet's first record again. `advance` and `set` lay the
// document out for the record they make current.
struct PrintRecords {
    std::function<int()> advance;  // 1 when another record became current
    std::function<int(std::int32_t* count, std::int32_t* index)> range;
    std::function<int(std::int32_t index)> set;
    // The fax address of the current record (93 bytes), for faxes.
    std::function<void(char (&)[93])> addressFields;
};
void Print_UseRecords(const PrintRecords* records);
const PrintRecords* Print_Records();
