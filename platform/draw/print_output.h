// Print jobs on an output context: a printer (its queue on the print
// server), a PDF file, numbered page images, or a recording for tests. The
// print pipeline draws each sheet through the drawing interface of
// draw_context.h on the context these calls make, in layout units from the
// sheet's corner, at the scale the request asks for.
//
// A job: create, StartDoc, then for every sheet BeginPage, the bands
// (NextBand until it answers 0; BandDone answers 1 after the last band),
// FinishPage; then FinishDoc, or Abort; PrintDestroy releases it. Sheets go
// to a printer as one PDF, handed to the print server at FinishDoc, so an
// abandoned job never reaches the paper. A PDF file is written beside the
// file asked for and takes its place at FinishDoc: a job abandoned, failed
// or without sheets leaves a file already there as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/draw_context.h"

// What a printer or PDF job is made from.
struct PrinterRequest {
    std::string printer;     // the queue; empty: the default printer
    std::string outputFile;  // not empty: a PDF file instead of the printer
    std::string title;       // the job's name on the print server
    int copies = 1;          // copies the device makes of the whole job
    bool collate = false;
    std::int32_t sheetWidth = 0;  // units, after orientation
    std::int32_t sheetHeight = 0;
    int landscape = 0;
    int scaleAcross = 100;  // percent
    int scaleDown = 100;
    // A recording context (tests): nothing is printed, every call logged.
    bool recording = false;
    // Out: the printable area's offsets from the sheet's corner.
    std::int32_t offsetDown = 0;
    std::int32_t offsetAcross = 0;
};

// What a page-image job is made from: one picture file per sheet, the
// first named as given, the next with the number in its name counted up
// ("IMAGE001.BMP", "IMAGE002.BMP"; a name without digits gets "2", "3"
// before its extension). BMP, or the format the extension names (PNG,
// JPEG).
struct ImageRequest {
    std::string fileName;
    std::int32_t pageWidth = 0;  // units
    std::int32_t pageHeight = 0;
    int resolution = 200;  // pixels per inch
    int scale = 100;       // percent
    int bitsPerPixel = 8;  // 1, 8 or 24
    // A part of the page only: its rectangle in units (the output's size).
    bool area = false;
    DcRect areaRect;
};

// Null with a pending error when the context cannot be made (no such
// printer, a file that cannot be written, bad sizes).
HDC L20_PrintCreate(PrinterRequest* request);
HDC L20_PrintCreateImages(const ImageRequest& request);
// Ends whatever is open (an unfinished job is abandoned) and frees the
// context.
void L20_PrintDestroy(HDC dc);

int L20_PrintStartDoc(HDC dc);
// 0 when the sheet cannot be begun: the job was aborted or its printer is
// gone.
int L20_PrintBeginPage(HDC dc);
// The next band of the sheet in units (the whole sheet: one band); 0 when
// the sheet has no further band.
int L20_PrintNextBand(HDC dc, DcRect* band);
// 1 when the band just drawn was the sheet's last.
int L20_PrintBandDone(HDC dc);
int L20_PrintFinishPage(HDC dc);
// Completes the output: the PDF written, handed to the printer, the last
// picture saved. 0 with a pending error when that fails (the printer went
// away, the file could not be written).
int L20_PrintFinishDoc(HDC dc);
// Abandons the job: nothing reaches the printer or the file asked for;
// what was written so far is removed.
int L20_PrintAbort(HDC dc);
// 1 once the job was abandoned or its printer went away.
int L20_PrintIsAborted(HDC dc);
// What the output is called in messages: the printer's name or the file.
std::string L20_PrintGetName(HDC dc);
// Sheets finished so far.
int L20_PrintSheetCount(HDC dc);

// The print server's queues, sorted; empty when it has none or does not
// run.
std::vector<std::string> L20_PrinterNames();
// The default queue (the user's choice, $PRINTER or $LPDEST first);
// empty when there is none.
std::string L20_DefaultPrinter();
// The queue's default paper in units, portrait; -1 when the printer is
// unknown.
int L20_PrinterPaper(const std::string& printer, std::int32_t* width, std::int32_t* height);
// 1 when the printer makes copies itself.
int L20_PrinterTakesCopies(const std::string& printer);
