// A print job on a device: the output context of each pass, how copies
// are made, the sheet orientation, the chain of linked documents, and the
// page loop that lays the current document's pages out on sheets.
//
// Entry points for the page views and jobs built on this loop (preview,
// labels, manuscript paper, mail merge): Print_ToDevice runs a whole job
// from a settings record; Print_Document prints the current document on
// the output context in force; Print_InitJobState and the sheet layout
// (sheet_layout.h) lay sheets out; Print_DrawPageAt draws one page into a
// cell or tile of the sheet being printed; Print_PollAbort is the abort
// test every loop asks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/types.h"
#include "print/print_settings.h"
#include "print/sheet_layout.h"

// Runs the whole job of a filled record on the printer (2), fax (3) or
// image files (4). 1 when every pass went through; 0 with the pending
// error (printing failed, naming the output) otherwise.
int Print_ToDevice(int mode, PrintSettingsRec* settings);
// One pass's output context, made current. 1/0.
int Print_CreateOutput(int mode, PrintSettingsRec* settings);
void Print_ReleaseOutput(bool failed);
// Points the document's drawing at the output context (1-4) or back at
// its window (0), and recomputes the page geometry.
void Print_SetOutputMode(int mode);
// The documents of the chain in turn. 1 when everything went through.
int Print_RunChain(ChainMode chainMode);
// The current document's linked document read into a document of its own
// (Doc_PushTemp), made current and laid out, its page and footnote numbers
// going on from the current one's when it says so; the caller pops it. 1,
// or 0 when the document links to none, links back to itself or to one of
// `shownBefore` (a chain that comes back on itself ends there), or it
// could not be opened (the one before stays current).
int Print_OpenLinkedNext(const std::vector<std::string>& shownBefore = {});
// 1 when the job is to stop: the device aborted, or Cancel was pressed.
int Print_PollAbort();
// 1 when the other sheet orientation fits the pages better.
int Print_ShouldRotateFor(const PrintSettingsRec& settings);

// The page loop (the current document on the output context in force).
// 1 printed, 0 cancelled or failed.
int Print_Document();
void Print_InitJobState(std::uint32_t options);
PrintJobState& Print_JobState();
// Pages that are not the document's own (manuscript sheets): while a
// source is in use the loop prints its pages, numbered from 1, each drawn
// by `draw` with its corner at (x, y).
struct PrintPageSource {
    std::int32_t count = 0;
    std::int32_t width = 0, height = 0;
    // The page holding the caret, for the ranges that start or end there.
    std::int32_t caretPage = 0;
    std::function<void(HDC dc, std::int32_t x, std::int32_t y, std::int32_t page)> draw;
};
void Print_UsePageSource(const PrintPageSource* source);
// The label grid the pages of a label document go into (with the options'
// merge bit); null for none.
void Print_UseLabelLayout(const LabelLayout* label);
// Draws page `page` at the tile or cell of the sheet; 0 means stop.
int Print_DrawPageAt(std::int32_t page, std::int32_t tileColumn, std::int32_t tileRow,
                     std::int32_t cellColumn, std::int32_t cellRow);
// The band being drawn, in unscaled page units, and whether a rectangle
// meets it.
void Print_SetBandRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
int Print_RectInBand(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
// The page painter reports each line it draws.
void Print_ProgressStep(std::int32_t x, std::int32_t y);
// The printed number of a page index; -1 when it is not laid out.
std::int32_t Print_PageNumberOf(std::int32_t page);

// The normal page filter of the settings in force.
std::int32_t Print_PageFilter(std::int32_t page);

// The output context of the job (null when none runs), and the settings
// in force.
HDC Print_OutputContext();
PrintSettingsRec* Print_SettingsInForce();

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
// Tests: called after every sheet with the count so far.
void Print_SetSheetHook(std::function<void(int)> hook);
void Print_RunSheetHook(int sheets);
PrintRecording* Print_Recording();
