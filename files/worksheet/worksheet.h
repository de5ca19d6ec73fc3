// Lotus worksheets, which open as a table, and dBASE tables, which open as
// text: one line per record.
#pragma once

#include <string>
#include <vector>

#include "platform/wiring.h"

struct Paragraph;

// 1 when the file starts with the first record of a worksheet.
int Wks_IsWorksheet(const std::string& path);
// 1 when the file is named ".dbf" and starts with a dBASE signature.
int Dbf_IsDbase(const std::string& path);
// A worksheet opened as a table at the caret, after the range dialog; a
// dBASE table as text after `start` (the empty paragraph that receives
// it), after the field dialog when the code is -1 (else 0 Johab, 1 KS).
// 1 when no error is pending.
int Wks_ImportAsTable(const std::string& path, int code, Paragraph* start);
struct TextReadReport;
// What the read met (a last record cut short) goes to report.
int Dbf_ImportAsText(const std::string& path, int code, Paragraph* start, TextReadReport& report);

// What the worksheet dialog edits: the sheet's size (at most 30 each way),
// how much of it to take, and the code of its text (0 Johab, 1 KS).
struct WorksheetRange {
    std::string fileName;
    int sheetColumns = 0;
    int sheetRows = 0;
    int columns = 0;
    int rows = 0;
    int codeSet = 1;
};

// What the dBASE field dialog edits: the fields to read (none chosen reads
// them all) and the option (0 text in KS, 1 in Johab).
struct DbfChoice {
    std::string fileName;
    std::vector<std::string> fieldNames;
    std::vector<bool> selected;
    int option = 0;
};

// The two dialogs, from dialogs/; until installed every answer is Cancel.
class WorksheetDialogs {
  public:
    virtual ~WorksheetDialogs() = default;
    virtual bool worksheetOpen(WorksheetRange* /*range*/) { return false; }
    virtual bool dbfFields(DbfChoice* /*choice*/) { return false; }
};
extern Wire<WorksheetDialogs> g_worksheetDialogs;
