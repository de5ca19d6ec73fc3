// Lotus worksheets, which open as a table, and dBASE tables, which open as
// text. Not built yet: worksheet_stubs.cpp.
#pragma once

#include <string>

struct Paragraph;

// 1 when the file starts with the records of a worksheet.
int Wks_IsWorksheet(const std::string& path);
// A worksheet opened as a table, a dBASE table as text, after `start` (a
// code of -1: the one the table names). 1 when no error is pending.
int Wks_ImportAsTable(const std::string& path, int code, Paragraph* start);
int Dbf_ImportAsText(const std::string& path, int code, Paragraph* start);
