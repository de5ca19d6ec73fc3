// Printing a label document: how many labels, from which label of the
// first sheet, crop marks; the pages placed label by label on the paper.
#pragma once

#include <cstdint>

#include "print/labels/label_paper.h"

struct Document;
struct PrintSettingsRec;

// Kept for the program's run.
struct LabelPrintParams {
    std::int32_t count = 1;      // labels to print, 1..10000
    std::int32_t first = 0;      // first label of the first sheet, 0-based
    std::int32_t cropMarks = 0;
    std::int32_t perSheet = 0;   // rows x columns of the paper
};
LabelPrintParams& Label_PrintParams();

inline constexpr std::int32_t kLabelMaxCount = 10000;

// The sheets `count` labels take from label `first` of the first sheet.
std::int32_t Label_SheetsFor(std::int32_t count, std::int32_t first, std::int32_t perSheet);
// The labels `sheets` sheets hold from label `first` on.
std::int32_t Label_CountForSheets(std::int32_t sheets, std::int32_t first, std::int32_t perSheet);

// The print action's defaults for a label document: a new paper's labels
// per sheet become the count to print. False for other documents.
bool Label_PrintDefaults(Document* doc, LabelDocLayout* layout);
// The label print dialog (template 679) for the label document `doc`: 1
// print, 0 cancelled.
int Label_PrintDialog(const Document* doc, LabelPrintParams* params);
// The settings of a label job: the paper as the sheet, one copy, 100 %,
// several pages a sheet, every page.
void Label_SetRecordForLabels(PrintSettingsRec* rec, const LabelDocLayout& layout,
                              std::int32_t cropMarks);
// Prints the label document (the current one) with the parameters (mode
// as Print_ToDevice). 1 when the job went through.
int Label_PrintDocument(Document& doc, int mode, PrintSettingsRec* rec,
                        const LabelDocLayout& layout);
