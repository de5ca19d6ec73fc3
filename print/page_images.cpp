/*
 * Draws one page of the current document on a given context or into a picture file. The file path
 * paginates up to the page, describes the picture, starts a job, repaints the page for each band
 * and closes or aborts the job. Painting borrows the document's device, output mode and print
 * settings and puts them back afterwards. Two small classes lend this to other parts through
 * wires: one goes through a temporary file and returns its bytes, the other passes its area in the
 * document's screen state, which it fills before the call and clears after it.
 */
#include "print/page_images.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/native/print_link.h"
#include "layout/text/column_geometry.h"
#include "layout/text/page_paint.h"
#include "layout/text/pagination.h"
#include "model/document.h"
#include "model/page_geometry.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "objects/drawing/capture_link.h"
#include "objects/drawing/drawing_tools.h"
#include "platform/draw/print_output.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "print/job_state.h"

namespace {

constexpr std::int32_t kThumbnailPixels = 150;

// Left edge of the text, measured from the paper's edge. The gutter counts on odd page numbers; a
// page without a record gets the margin alone.
std::int32_t textLeft(const Document& doc, std::int32_t page) {
    const PageSetup& ps = doc.info.pageSetup;
    const PageRec* rec = Page_GetRecord(page);
    return ps[kPsLeftMargin] + (rec && rec->pageNumber % 2 != 0 ? ps[kPsGutter] : 0);
}

// The two wires below are entry points: the file writer and the capture
// tool ask for a picture of the current document.

// The first page, drawn small, for the open dialog's preview of a saved
// file: a 24-bit bitmap file's bytes.
class FirstPagePicture final : public PagePictures {
  public:
    std::vector<std::uint8_t> firstPage() override {
        if (!g_curDoc) return {};
        Document& doc = *g_curDoc;
        const std::string path = L20_GetDir(kDirTemp) + "jwdw-first-page.bmp";
        {
            ErrorScope scope;
            if (!Preview_RenderToFileSimple(doc, 0, 20, 70, path)) return {};
        }
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return bytes;
    }
};
FirstPagePicture g_firstPage;

// The capture tool's area, drawn by the page renderer: the screen carries
// the area (on the paper's coordinates) while the picture is made.
class AreaPicture final : public CaptureOutput {
  public:
    // The area arrives measured from the text's corner, so margin and top offset are added: left
    // 100 with a text edge at 3000 becomes 3100 on the paper. A resolution below 1 is raised to 1.
    int renderArea(std::int32_t page, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom, int resolution, const std::string& path) override {
        if (!g_curDoc) return 0;
        Document& doc = *g_curDoc;
        ScreenState& screen = doc.screen;
        const std::int32_t dx = textLeft(doc, page), dy = doc.pageGeom.topPlusHeader;
        screen.areaSelected = true;
        screen.areaLeft = left + dx;
        screen.areaTop = top + dy;
        screen.areaRight = right + dx;
        screen.areaBottom = bottom + dy;
        const int saved = Preview_RenderToFileSimple(doc, page, std::max(resolution, 1), 100, path);
        // Cleared after success and failure alike; a flag left set would cut the next page picture
        // down to this area.
        screen.areaSelected = false;
        return saved;
    }
};
AreaPicture g_areaPicture;

}  // namespace

int Print_RenderPageTo(Document& doc, HDC dc, std::int32_t x, std::int32_t y, std::int32_t page,
                       int interruptible) {
    if (!dc) return 0;
    // Cleared first, so that the answer at the end tells of this rendering and not of an earlier
    // one.
    Print_SetRenderInterrupted(0);
    void* previousDevice = doc.print.device;
    const std::int32_t previousMode = doc.edit.outputTarget;
    doc.print.device = dc;
    Print_SetOutputMode(doc, kModePreview);
    PrintSettingsRec* previous = Print_StateSettings();
    // Settings already in force are kept; the defaults step in when there are none, and the null
    // pointer is put back afterwards.
    if (!previous) Print_SetStateSettings(&Print_DefaultSettings());
    PagePos pos;
    pos.page = page;
    // The painter takes the text's left edge but the paper's top, so the margin is added to x and
    // not to y.
    const int stopped = Paint_Page(y, interruptible, pos, x + textLeft(doc, page));
    Print_SetStateSettings(previous);
    doc.print.device = previousDevice;
    Print_SetOutputMode(doc, previousMode);
    return stopped || Print_RenderInterrupted() ? 1 : 0;
}

OutputGridOff::OutputGridOff() {
    DrawGrid grid = DrawObj_CurrentGrid();
    shown_ = grid.show;
    if (!shown_) return;
    grid.show = false;
    DrawObj_SetGrid(grid);
}

// Reads the grid afresh instead of keeping a copy, so other grid settings changed in the meantime
// survive. A grid that was hidden at the start stays untouched.
OutputGridOff::~OutputGridOff() {
    if (!shown_) return;
    DrawGrid grid = DrawObj_CurrentGrid();
    grid.show = true;
    DrawObj_SetGrid(grid);
}

int Preview_RenderToFile(Document& doc, std::int32_t page, int resolution, int scale,
                         const std::string& file, int automation, std::string* outputName) {
    // Pagination must reach the page before the range check, because the page count is compared
    // with it.
    Layout_PaginateTo(page, Interruptible::kNo);
    if (page < 0 || page >= Layout_PageCount()) {
        L20_SetError(kErrDamagedData);
        return 0;
    }
    const PageSetup& ps = doc.info.pageSetup;
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    ImageRequest request;
    request.fileName = file;
    request.pageWidth = landscape ? ps[kPsLength] : ps[kPsWidth];
    request.pageHeight = landscape ? ps[kPsWidth] : ps[kPsLength];
    request.resolution = resolution;
    request.scale = scale;
    request.bitsPerPixel = 24;
    const ScreenState& screen = doc.screen;
    // An empty or reversed area is ignored and the whole page is drawn.
    if (screen.areaSelected && screen.areaRight > screen.areaLeft &&
        screen.areaBottom > screen.areaTop) {
        // The area alone, its corner at the picture's.
        request.area = true;
        request.areaRect = {screen.areaLeft, screen.areaTop, screen.areaRight - screen.areaLeft,
                            screen.areaBottom - screen.areaTop};
    }
    if (automation && resolution == 0) {
        // A thumbnail: the whole page within 150 x 150 pixels.
        const std::int32_t longer = std::max(request.pageWidth, request.pageHeight);
        // Rounded down, so the longer side stays within the limit: a longer side of 18000 gives
        // 150 * 1800 / 18000 = 15. The floors of 1 prevent a division by zero and a resolution of
        // 0.
        request.resolution = std::max(kThumbnailPixels * 1800 / std::max(longer, 1), 1);
        request.scale = 100;
        request.area = false;
    }
    HDC dc = L20_PrintCreateImages(request);
    if (!dc) return 0;
    const OutputGridOff gridOff;
    // A job that cannot start answers failure, not a missing picture.
    bool ok = L20_PrintStartDoc(dc) && L20_PrintBeginPage(dc);
    DcRect band;
    // The whole page is painted again for each band, without interruption.
    while (ok && L20_PrintNextBand(dc, &band)) {
        Print_RenderPageTo(doc, dc, 0, 0, page, 0);
        if (L20_PrintBandDone(dc)) break;
    }
    ok = ok && L20_PrintFinishPage(dc) && L20_PrintFinishDoc(dc);
    if (!ok) {
        L20_PrintAbort(dc);
        // The name must be fetched before the context is destroyed.
        if (outputName) *outputName = L20_PrintGetName(dc);
    }
    L20_PrintDestroy(dc);
    return ok ? 1 : 0;
}

int Preview_RenderToFileSimple(Document& doc, std::int32_t page, int resolution, int scale,
                               const std::string& file, std::string* outputName) {
    return Preview_RenderToFile(doc, page, resolution, scale, file, 0, outputName);
}

void Print_InstallPagePictures() {
    g_pagePictures.install(&g_firstPage);
    g_captureOutput.install(&g_areaPicture);
}
