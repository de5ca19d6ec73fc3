// Lotus worksheets, which open as a table. Not built yet: worksheet_stubs.cpp.
#pragma once

#include <string>

// 1 when the file starts with the records of a worksheet.
int Wks_IsWorksheet(const std::string& path);
