/*
 * Lays the document out on the selected manuscript paper and gives the print job a page source
 * whose draw callback paints one sheet per call. The callback reads the laid-out sheets, so the
 * layout has to stand until Print_ToDevice returns and is freed only after that. The result is 0
 * without settings or when the layout fails, otherwise it is that of Print_ToDevice.
 */
#include "print/manuscript/manuscript_print.h"

#include "model/document.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "print/manuscript/manuscript_layout.h"
#include "print/manuscript/sheet_drawing.h"
#include "print/print_job.h"
#include "print/print_settings.h"

int Wgj_PrintSheets(Document& doc, int mode, PrintSettingsRec* settings) {
    if (!settings) return 0;
    Wgj_SelectPaper();
    if (!Wgj_LayoutPages(doc)) {
        L20_SetError(kErrNoMemory);
        return 0;
    }
    std::int32_t width = 0, height = 0;
    Wgj_PaperExtent(&width, &height);
    PrintPageSource source;
    source.count = static_cast<std::int32_t>(Wgj_Sheets().size());
    source.width = width;
    source.height = height;
    source.caretPage = Wgj_SheetHolding(doc, doc.caret.para, doc.caret.index);
    source.draw = [&doc, width, height](HDC dc, std::int32_t x, std::int32_t y, std::int32_t page) {
        Wgj_DrawSheet(doc, dc, x, y, width, height, page);
    };
    // One sheet of manuscript paper a page, as the paper lies.
    PrintSettingsRec job = *settings;
    job.options &= ~static_cast<std::uint32_t>(kOptMergePages | kOptSplitPage);
    job.sheetWidth = width;
    job.sheetHeight = height;
    job.landscape = Wgj_Format().landscape ? 1 : 0;
    job.scaleAcross = job.scaleDown = 100;
    // The source is a local variable, so it has to be withdrawn again before this function
    // returns.
    Print_UsePageSource(&source);
    const int done = Print_ToDevice(doc, mode, &job);
    Print_UsePageSource(nullptr);
    Wgj_FreeAll(&doc);
    return done;
}
