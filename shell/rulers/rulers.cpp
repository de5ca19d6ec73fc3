// The rulers' classes and pictures, what the model pushes into them, and
// the view toggles that show and hide them.
#include "shell/rulers/rulers.h"

#include <array>
#include <cstddef>
#include <span>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/option_dialogs.h"
#include "model/document.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/frame_settings.h"
#include "shell/rulers/ruler_internal.h"
#include "shell/shell_basics.h"

namespace {

constexpr int kFirstBitmap = RES_BITMAP(253);
constexpr int kLastBitmap = RES_BITMAP(275);
// The pictures the classes load, while they are registered.
std::array<UiImagePtr, kLastBitmap - kFirstBitmap + 1> g_images;
// Counts successful registrations still to be released. Zero means the pictures are not held, so
// the next registration loads them again.
int g_classUses = 0;

constexpr int kActToggleHRuler = 248;
constexpr int kActToggleVRuler = 400;
constexpr int kActRulerSetup = 401;

// The view's units to its pixels: 18000 units (ten inches) as its surface
// draws them.
constexpr std::int32_t kScaleBase = 18000;

// A class already registered counts as success, so each further document window can ask for the
// classes again.
bool registerOne(const char* name, WNDPROC proc) {
    WNDCLASS wc;
    if (GetClassInfo(nullptr, name, &wc)) return true;
    wc = WNDCLASS{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    // The vertical ruler keeps a pointer at byte 8 of these extra bytes, so on 64-bit the 16 bytes
    // are just enough.
    wc.cbWndExtra = 16;
    wc.background = kButtonFace;
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

// The current document's window, its rulers and its view's surface.
DocWndRec* currentWindow() {
    return g_curDoc ? DocWnd_Record(DocWnd_OfDocument(g_curDoc)) : nullptr;
}

// How far the view's client area lies from the ruler's, in pixels.
POINT viewOffset(HWND ruler, HWND view) {
    // Both client origins are taken to screen coordinates and subtracted. A view starting 20
    // pixels right of the ruler's left edge gives x = 20.
    POINT r{0, 0};
    POINT v{0, 0};
    ClientToScreen(ruler, &r);
    ClientToScreen(view, &v);
    return POINT{v.x - r.x, v.y - r.y};
}

void toggleView(std::uint32_t bit) {
    // The bit belongs to a global view setting, not to one document, so all windows are laid out
    // anew.
    g_dcView ^= bit;
    DocWnd_LayoutAll();
}

void toggleHRuler() {
    toggleView(kDcViewHRuler);
}
void toggleVRuler() {
    toggleView(kDcViewVRuler);
}

// The ruler set-up edits the position unit the rulers and the status line
// measure in, and whether the status line counts lines and columns.
void rulerSetup() {
    if (!g_curDoc) return;
    RulerRecord local;
    auto* param = static_cast<RulerRecord*>(Cmd_GetParam());
    // Without a caller's record the phases work on a local one, which lives only for this call.
    RulerRecord* rec = param ? param : &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        rec->unit = g_edit->positionUnit;
        rec->lineColumn = g_edit->showLineColumn;
    }
    // A cancelled dialog reports 0 and leaves before the perform phase, so no setting changes.
    if ((flags & kPhaseDialog) && DlgRuler_Run(rec) != 1) {
        Cmd_SetResult(0);
        return;
    }
    Cmd_SetResult(1);
    if (!(flags & kPhasePerform)) return;
    // Units outside 0 to 4 fall back to 0, and any non-zero lineColumn becomes 1, so the
    // comparison below works on normalized values.
    const std::int32_t unit = rec->unit >= 0 && rec->unit <= 4 ? rec->unit : 0;
    const std::int32_t lineColumn = rec->lineColumn != 0 ? 1 : 0;
    // Unchanged settings end here, which spares the status line and the rulers a needless refresh.
    if (unit == g_edit->positionUnit && lineColumn == g_edit->showLineColumn) return;
    g_edit->positionUnit = unit;
    g_edit->showLineColumn = lineColumn;
    g_screen->statusDirty = true;
    g_caret->deferred |= kUpdRulerPara | kUpdRulerPage;
}

}  // namespace

void Ruler_LoadImages() {
    for (int id = kFirstBitmap; id <= kLastBitmap; ++id) {
        const BitmapRes* bitmap = Res_FindBitmap(L20_CurrentResModule(), id);
        auto& slot = g_images[static_cast<std::size_t>(id - kFirstBitmap)];
        // A picture that is not found leaves its slot null, and Ruler_Image then answers null for
        // it.
        slot = bitmap ? Ui_ImageFromPng(std::as_bytes(std::span(bitmap->png))) : nullptr;
    }
}

// The pointer stays owned by g_images and must not be kept past the last Ruler_ReleaseClasses.
const UiImage* Ruler_Image(int bitmap) {
    if (bitmap < kFirstBitmap || bitmap > kLastBitmap) return nullptr;
    return g_images[static_cast<std::size_t>(bitmap - kFirstBitmap)].get();
}

bool Ruler_RegisterClasses() {
    if (g_classUses == 0) Ruler_LoadImages();
    if (!registerOne(kHRulerClass, &Ruler_HProc) || !registerOne(kVRulerClass, &Ruler_VProc))
        return false;
    // Counted only after both classes registered, so a failed call must not be paired with a
    // release.
    ++g_classUses;
    return true;
}

void Ruler_ReleaseClasses() {
    // A release without a matching registration does nothing, and only the one that brings the
    // count to zero goes on to free.
    if (g_classUses == 0 || --g_classUses > 0) return;
    UnregisterClass(kHRulerClass, nullptr);
    UnregisterClass(kVRulerClass, nullptr);
    for (auto& image : g_images) image.reset();
}

void Ruler_ShowParagraph(const RulerParaRec& rec) {
    DocWndRec* window = currentWindow();
    if (!window || !IsWindow(window->hRuler)) return;
    // The scale and offset go into a copy, as the caller's record is const.
    RulerParaRec shown = rec;
    if (auto* dc = static_cast<HDC>(g_screen->surface)) {
        shown.scaleNum = L20_DcLogToPixW(dc, kScaleBase);
        shown.scaleDen = kScaleBase;
    }
    if (shown.scaleNum > 0) {
        const POINT offset = viewOffset(window->hRuler, window->edit);
        // The offset is in pixels and paperLeft in units, so it is scaled back. With 1200 pixels
        // for 18000 units, 20 pixels add 20 * 18000 / 1200 = 300 units.
        shown.paperLeft += L20_MulDiv(offset.x, shown.scaleDen, shown.scaleNum);
    }
    Ruler_SetParagraph(window->hRuler, shown);
}

void Ruler_ShowPage(const RulerPageRec& rec) {
    DocWndRec* window = currentWindow();
    if (!window || !IsWindow(window->vRuler)) return;
    RulerPageRec shown = rec;
    if (auto* dc = static_cast<HDC>(g_screen->surface)) {
        shown.scaleNum = L20_DcLogToPixH(dc, kScaleBase);
        shown.scaleDen = kScaleBase;
    }
    // Without a surface the record's own scale is used. A scale of zero skips the shift, which
    // would otherwise divide by it.
    if (shown.scaleNum > 0) {
        const POINT offset = viewOffset(window->vRuler, window->edit);
        shown.pageTop += L20_MulDiv(offset.y, shown.scaleDen, shown.scaleNum);
    }
    Ruler_SetPage(window->vRuler, shown);
}

void Ruler_InstallActions() {
    Cmd_InstallHandler(kActToggleHRuler, &toggleHRuler);
    Cmd_InstallHandler(kActToggleVRuler, &toggleVRuler);
    // The size must match the type rulerSetup casts its parameter to.
    Cmd_InstallHandler(kActRulerSetup, &rulerSetup, sizeof(RulerRecord));
}

bool Ruler_ReadOnly() {
    // Either flag is enough. Without a document the answer is false, and g_edit and g_view are not
    // read.
    return g_curDoc &&
           ((g_edit->flags & kEditReadOnly) != 0 || (g_view->displayFlags & 0x01) != 0);
}

void Ruler_ToFrame(int command) {
    // Posted rather than sent, so the ruler's own message handling returns before the frame acts
    // on the command.
    PostMessage(MainWnd_Frame(), WM_COMMAND, static_cast<WPARAM>(command), 0);
}
