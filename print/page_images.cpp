#include "print/page_images.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/native/print_link.h"
#include "layout/text/column_geometry.h"
#include "layout/text/page_paint.h"
#include "layout/text/pagination.h"
#include "model/document.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "platform/draw/print_output.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "print/print_commands.h"
#include "print/print_job.h"
#include "print/print_jobs.h"

namespace {

// The first page, drawn small, for the open dialog's preview of a saved
// file: a 24-bit bitmap file's bytes.
class FirstPagePicture final : public PagePictures {
  public:
    std::vector<std::uint8_t> firstPage() override {
        if (!g_curDoc) return {};
        const std::string path = L20_GetDir(kDirTemp) + "jwdw-first-page.bmp";
        {
            ErrorScope scope;
            if (!Preview_RenderToFile(0, 20, 70, path)) return {};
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

std::int32_t textLeft(std::int32_t page) {
    const PageSetup& ps = g_docInfo->pageSetup;
    const PageRec* rec = Page_GetRecord(page);
    return ps[kPsLeftMargin] + (rec && rec->pageNumber % 2 != 0 ? ps[kPsGutter] : 0);
}

}  // namespace

int Print_RenderPageTo(HDC dc, std::int32_t x, std::int32_t y, std::int32_t page,
                       int interruptible) {
    if (!g_curDoc || !dc) return 0;
    Print_SetRenderInterrupted(0);
    void* previousDevice = g_print->device;
    const std::int32_t previousMode = g_edit->outputTarget;
    g_print->device = dc;
    Print_SetOutputMode(kModePreview);
    PrintSettingsRec* previous = Print_StateSettings();
    if (!previous) Print_SetStateSettings(&Print_DefaultSettings());
    PagePos pos;
    pos.page = page;
    const int stopped = Paint_Page(y, interruptible, pos, x + textLeft(page));
    Print_SetStateSettings(previous);
    g_print->device = previousDevice;
    Print_SetOutputMode(previousMode);
    return stopped || Print_RenderInterrupted() ? 1 : 0;
}

int Preview_RenderToFile(std::int32_t page, int resolution, int scale, const std::string& file) {
    if (!g_curDoc) return 0;
    Layout_PaginateTo(page, Interruptible::kNo);
    if (page < 0 || page >= Layout_PageCount()) {
        L20_SetError(kErrDamagedData);
        return 0;
    }
    const PageSetup& ps = g_docInfo->pageSetup;
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    ImageRequest request;
    request.fileName = file;
    request.pageWidth = landscape ? ps[kPsLength] : ps[kPsWidth];
    request.pageHeight = landscape ? ps[kPsWidth] : ps[kPsLength];
    request.resolution = resolution;
    request.scale = scale;
    request.bitsPerPixel = 24;
    HDC dc = L20_PrintCreateImages(request);
    if (!dc) return 0;
    // A job that cannot start answers failure, not a missing picture.
    bool ok = L20_PrintStartDoc(dc) && L20_PrintBeginPage(dc);
    DcRect band;
    while (ok && L20_PrintNextBand(dc, &band)) {
        Print_RenderPageTo(dc, 0, 0, page, 0);
        if (L20_PrintBandDone(dc)) break;
    }
    ok = ok && L20_PrintFinishPage(dc) && L20_PrintFinishDoc(dc);
    if (!ok) L20_PrintAbort(dc);
    L20_PrintDestroy(dc);
    return ok ? 1 : 0;
}

void Print_InstallAll() {
    Print_Install();
    g_pagePictures.install(&g_firstPage);
}
