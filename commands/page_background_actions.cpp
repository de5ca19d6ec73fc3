// Actions 122 (page border and background) and 523 (background picture):
// fill the record from the document, let the dialog edit it, and make it
// the document's.
#include <algorithm>
#include <cstring>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "commands/page_background_link.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/model_errors.h"
#include "model/page_setup.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/picture/picture.h"

namespace {

constexpr int kBorderBackAction = 122;
constexpr int kBackgroundAction = 523;
// The largest picture kept with a document: its file form counts it in 32
// bits, and no page background comes near this.
constexpr std::int64_t kMostKeptBytes = 256LL * 1024 * 1024;

// Copies a picture file into the temporary folder, where the document
// keeps its pictures while it is open, and names the copy in bg.path.
int keepPicture(PageBackground* bg, const std::string& source) {
    const int in = L20_PicOpenRegular(source);
    if (in < 0) return 0;
    const std::int64_t size = L20_FileLength(in);
    if (size < 0 || size > kMostKeptBytes) {
        L20_FileClose(in);
        if (size >= 0) L20_SetErrorStr(kErrBlockTooLarge, source);
        return 0;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::int64_t got = L20_FileRead(in, bytes.data(), size);
    L20_FileClose(in);
    if (got != size) {
        if (got >= 0) L20_SetErrorStr(kErrDamagedData, source);
        return 0;
    }
    const std::string dir = L20_GetDir(kDirTemp);
    if (dir.empty()) return 0;
    std::string made;
    const int out = L20_FileCreateUnique(dir + "bkg", &made);
    if (out < 0) return 0;
    const bool written = L20_FileWrite(out, bytes.data(), size) == size;
    L20_FileClose(out);
    if (!written) {
        L20_FileDelete(made.c_str());
        return 0;
    }
    bg->path = made.substr(made.rfind('/') + 1);
    bg->storage = kBgStorageKept;
    return 1;
}

// The text area's place on the paper.
void textArea(std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* h) {
    const PageSetup& ps = g_docInfo->pageSetup;
    const bool landscape = ps[kPsOrientation] & kPsLandscape;
    const std::int32_t paperW = landscape ? ps[kPsLength] : ps[kPsWidth];
    const std::int32_t paperH = landscape ? ps[kPsWidth] : ps[kPsLength];
    *x = ps[kPsLeftMargin] + ps[kPsGutter];
    *y = ps[kPsTopMargin] + ps[kPsHeaderHeight];
    *w = std::max(paperW - *x - ps[kPsRightMargin], 0);
    *h = std::max(paperH - *y - ps[kPsFooterHeight] - ps[kPsBottomMargin], 0);
}

// A picture at a position gets its natural size, centred on the text area.
void centre(PageBackground* bg) {
    std::int32_t nw = 0, nh = 0;
    L20_ErrorPush();
    const bool measured = L20_PicMeasure(PageBg_PictureFile(*bg), &nw, &nh) && nw > 0 && nh > 0;
    L20_ErrorPop();
    if (!measured) return;
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    textArea(&x, &y, &w, &h);
    bg->w = nw;
    bg->h = nh;
    bg->x = x + (w - nw) / 2;
    bg->y = y + (h - nh) / 2;
}

bool isNewFileToKeep(const PageBackground& bg) {
    return bg.storage == kBgStorageKept && bg.path.find('/') != std::string::npos;
}

void redraw() {
    if (g_edit && g_edit->textHead) View_DoInvalidate(kRedrawFull, g_edit->textHead, 0);
}

void actBorderBackground() {
    if (!g_curDoc) return;
    PageBorderBackRecord local;
    auto* rec = static_cast<PageBorderBackRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) Cmd_PageBorderBackDefaults(rec);
    if ((flags & kPhaseDialog) && !g_pageBackgroundDialogs->askBorderBackground(rec)) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    if (!Cmd_ApplyPageBackground(PageBg_Read(rec->background))) return;
    PageExtraRec extra;
    Doc_GetPageExtra(&extra);
    const std::int32_t limits[4] = {extra.left, extra.right, extra.top, extra.bottom};
    // A gap never reaches past its side's margin: the border stays on the paper.
    for (int i = 0; i < 4; ++i) extra.border[i] = std::clamp(rec->gaps[i], 0, limits[i]);
    extra.border[4] = std::max(rec->lineType, 0);
    Doc_SetPageExtra(extra);
    redraw();
    Cmd_SetResult(1);
}

void actBackgroundPicture() {
    if (!g_curDoc) return;
    // Unlike the border and background sheet, this command stays enabled on
    // a read-only document: it says so, before any dialog, and changes
    // nothing.
    if ((Cmd_GetFlags() & (kPhaseDialog | kPhasePerform)) && (g_edit->flags & kEditReadOnly)) {
        Model_ErrReadOnly();
        return;
    }
    std::byte local[kPageBgBytes] = {};
    auto* rec = static_cast<std::byte*>(Cmd_GetParam());
    if (!rec) rec = local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) PageBg_Write(PageBg_Current(), rec);
    if ((flags & kPhaseDialog) && !g_pageBackgroundDialogs->askBackgroundPicture(rec)) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    Cmd_SetResult(Cmd_ApplyPageBackground(PageBg_Read(rec)));
}

}  // namespace

void Cmd_PageBorderBackDefaults(PageBorderBackRecord* rec) {
    PageExtraRec extra;
    Doc_GetPageExtra(&extra);
    for (int i = 0; i < 4; ++i) rec->gaps[i] = extra.border[i];
    rec->lineType = extra.border[4];
    rec->paperWidth = extra.width;
    rec->paperHeight = extra.length;
    rec->margins[0] = extra.left;
    rec->margins[1] = extra.right;
    rec->margins[2] = extra.top;
    rec->margins[3] = extra.bottom;
    PageBg_Write(PageBg_Current(), rec->background);
}

int Cmd_ApplyPageBackground(PageBackground bg) {
    if (!g_curDoc) return 0;
    if (g_edit->flags & kEditReadOnly) {
        Model_ErrReadOnly();
        return 0;
    }
    const PageBackground before = PageBg_Current();
    if (!bg.hasPicture()) bg.storage = 0;
    if (isNewFileToKeep(bg) && !keepPicture(&bg, bg.path)) return 0;
    const bool pictureChanged = bg.path != before.path || bg.storage != before.storage;
    if (bg.hasPicture() && bg.placement == kBgAtPosition &&
        (pictureChanged || before.placement != kBgAtPosition || bg.w <= 0 || bg.h <= 0))
        centre(&bg);
    // A copy the document kept and no longer uses goes.
    if (pictureChanged && before.storage == kBgStorageKept) {
        const std::string old = PageBg_PictureFile(before);
        L20_ErrorPush();
        if (!old.empty()) L20_FileDelete(old.c_str());
        L20_ErrorPop();
    }
    PageBg_SetCurrent(bg);
    Edit_SetModified();
    redraw();
    return 1;
}

void Cmd_InstallPageBackgroundHandlers() {
    Cmd_InstallHandler(kBorderBackAction, &actBorderBackground, sizeof(PageBorderBackRecord));
    Cmd_InstallHandler(kBackgroundAction, &actBackgroundPicture, kPageBgBytes);
}
