// Lotus 1-2-3 worksheets read into cell texts: the three record families
// (release 1 and 2 files, their Korean variant, release 3 files), labels
// with their alignment prefixes and repeats, numbers in their formats.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

inline constexpr int kWksMaxColumns = 80;
inline constexpr int kWksMaxLabel = 1023;
inline constexpr std::uint16_t kWksMaxRecord = 2791;

enum WksAlign : int { kWksLeft = 0, kWksRight = 1, kWksCentre = 2, kWksDecimal = 3 };

struct WksCell {
    std::string text;  // bytes of the sheet's code
    int align = kWksLeft;
    int decimals = 0;
    bool label = false;
};

struct WksSheet {
    int family = -1;
    int columns = 0;   // highest column + 1
    int rows = 0;      // rows from the first row to the highest one
    int firstRow = 0;  // the row of the first cell in the file
    std::vector<int> widths;  // characters, per column (kWksMaxColumns)
    std::map<std::pair<int, int>, WksCell> cells;  // (row, column)
};

// One field of a row as the table takes it.
struct WksField {
    std::string text;
    int align = kWksLeft;
    std::int32_t indent = 0;  // 1/1800 inch, for the first tab stop
    int span = 1;             // columns a long label covers, its own included
};

// The family of a first record (type, its data), or -1.
int Wks_FamilyOf(std::uint16_t type, std::span<const std::uint8_t> data);
// Reads a whole worksheet; rows from firstRow up to `keepRows` of them are
// kept. False, with "not WKS file" or "empty Data", when it cannot be read.
bool Wks_Read(std::span<const std::uint8_t> bytes, WksSheet* sheet, std::string* message,
              int keepRows = 30);
// The fields of the sheet's row `row` (counted from its first row), for
// `columns` columns.
std::vector<WksField> Wks_RowFields(const WksSheet& sheet, int row, int columns);
// A number as a cell of the format shows it (the format byte, -1 general).
std::string Wks_NumberText(double value, int format, int family, bool whole, int* decimals,
                           int* align);
// The 80-bit extended value of release 3 files as a double.
double Wks_Extended(std::span<const std::uint8_t, 10> bytes);
