// A print job on a device: the output context of each pass, how copies
// are made, the sheet orientation, the chain of linked documents, and the
// page loop that lays a document's pages out on sheets.
//
// Each function takes the document it works on; it is the current one
// (pagination and the page painter below work on the current document),
// and a linked document read in for its turn is made current and handed
// on in its place.
//
// Entry points for the page views and jobs built on this loop (preview,
// labels, manuscript paper, mail merge): Print_ToDevice runs a whole job
// from a settings record; Print_Document prints a document on the output
// context in force; Print_InitJobState and the sheet layout
// (sheet_layout.h) lay sheets out; Print_DrawPageAt draws one page into a
// cell or tile of the sheet being printed; Print_PollAbort is the abort
// test every loop asks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/types.h"
#include "print/job_state.h"
#include "print/print_settings.h"
#include "print/sheet_layout.h"

struct Document;

// Runs the whole job of a filled record on the printer (2), fax (3) or
// image files (4). 1 when every pass went through; 0 with the pending
// error (printing failed, naming the output) otherwise.
int Print_ToDevice(Document& doc, int mode, PrintSettingsRec* settings);
// True while a job prints on a device: idle work, timers and menus wait.
bool Print_IsPrinting();
// Readies the document (the current one) for being printed or shown, and
// undoes it.
void Print_Prepare(Document& doc, ChainMode mode, PrintSettingsRec* rec);
void Print_Finish(Document& doc, ChainMode mode, PrintSettingsRec* rec);
// One pass's output context, made the document's. 1/0.
int Print_CreateOutput(Document& doc, int mode, PrintSettingsRec* settings);
void Print_ReleaseOutput(Document& doc, bool failed);
// `doc` and the documents of its chain in turn. 1 when everything went
// through.
int Print_RunChain(Document& doc, ChainMode chainMode);
// The linked document of `doc` read into a document of its own
// (Doc_PushTemp), made current and laid out, its page and footnote numbers
// going on from doc's when it says so; the caller pops it. Answers that
// document; null when `doc` links to none, links back to itself or to one
// of `shownBefore` (a chain that comes back on itself ends there), or it
// could not be opened (`doc` stays current).
Document* Print_OpenLinkedNext(const Document& doc,
                               const std::vector<std::string>& shownBefore = {});
// 1 when the job on `doc` is to stop: the device aborted, or Cancel was
// pressed.
int Print_PollAbort(Document& doc);
// 1 when the other sheet orientation fits the document's pages better.
int Print_ShouldRotateFor(const Document& doc, const PrintSettingsRec& settings);

// The page loop (the document on the output context in force).
// 1 printed, 0 cancelled or failed.
int Print_Document(Document& doc);
void Print_InitJobState(const Document& doc, std::uint32_t options);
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
int Print_DrawPageAt(Document& doc, std::int32_t page, std::int32_t tileColumn,
                     std::int32_t tileRow, std::int32_t cellColumn, std::int32_t cellRow);
// The band being drawn, in unscaled page units, and whether a rectangle
// meets it.
void Print_SetBandRect(Document& doc, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h);
int Print_RectInBand(const Document& doc, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h);
// The page painter reports each line it draws.
void Print_ProgressStep(const Document& doc, std::int32_t x, std::int32_t y);
// The printed number of a page index; -1 when it is not laid out.
std::int32_t Print_PageNumberOf(std::int32_t page);

// The normal page filter of the settings in force, for a document whose
// caret stands on page index `caretPage`.
std::int32_t Print_PageFilter(std::int32_t page, std::int32_t caretPage);
