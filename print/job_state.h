// What a job in force keeps beside the document it prints: the settings in
// force, how many times each page is output in a row, whether an
// interruptible rendering saw waiting input, the output a document draws
// on, and the recording tests put in place of a device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/types.h"
#include "print/print_settings.h"

struct Document;

// The settings the job in force reads, and how many times each page is
// output in a row.
PrintSettingsRec* Print_StateSettings();
void Print_SetStateSettings(PrintSettingsRec* rec);
std::int32_t& Print_StateCopiesPerPage();
// Whether an interruptible page rendering saw waiting input.
int Print_RenderInterrupted();
void Print_SetRenderInterrupted(int seen);

// Points the document's drawing at the output context (1-4) or back at
// its window (0), and recomputes the page geometry (of the current
// document, which `doc` is).
void Print_SetOutputMode(Document& doc, int mode);
// The output context of the document's job (null when none runs).
HDC Print_OutputContext(const Document& doc);

// Tests: jobs go to a recording context instead of a device; each pass's
// log is kept. `takesCopies` answers whether the device makes copies;
// after `cancelAfterSheets` sheets (0 never) the job is cancelled as by
// the progress window's button.
struct PrintRecording {
    bool takesCopies = false;
    int cancelAfterSheets = 0;
    std::vector<std::vector<std::string>> passes;
};
void Print_UseRecording(PrintRecording* recording);
PrintRecording* Print_Recording();
// Tests: called after every sheet with the count so far.
void Print_SetSheetHook(std::function<void(int)> hook);
void Print_RunSheetHook(int sheets);
