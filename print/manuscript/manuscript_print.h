// Manuscript sheets on the print path: each sheet is a page of the job,
// on a sheet of the manuscript paper.
#pragma once

struct Document;
struct PrintSettingsRec;

// Lays the document (the current one) out on manuscript paper and prints
// its sheets with the settings (mode as Print_ToDevice). 1 when the job
// went through.
int Wgj_PrintSheets(Document& doc, int mode, PrintSettingsRec* settings);
