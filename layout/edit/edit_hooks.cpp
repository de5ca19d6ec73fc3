// The model's calls into the caret, the block, the composition and the
// drawing surface of a document's window, routed to the editing code.
#include <algorithm>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/surface_link.h"
#include "platform/draw/draw_context.h"
#include "platform/input/ime.h"
#include "platform/ui/window.h"

namespace {

class EditingForModel final : public ModelEditing {
  public:
    void setCaret(Paragraph* para, std::int32_t index) override { Caret_DoSetPos(para, index); }
    void scrollCaretIntoView() override { Caret_DoScrollIntoView(); }
    void endBlock() override { Block_End(0); }
    void flushComposition() override { Ime_FlushComposition(0); }
    std::int32_t inputMode() override { return L20_ImeGetMode(); }
    void setInputMode(std::int32_t mode) override {
        if (mode == L20_ImeGetMode()) return;
        Ime_FlushComposition(0);
        L20_ImeSetMode(mode == 0 ? L20_ImeDefaultMode(2, kImeModeEnglish) : mode);
        if (g_curDoc && g_screen->window)
            L20_ImeSetModeForWnd(static_cast<HWND>(g_screen->window), L20_ImeGetMode(), 1);
        View_MarkStatusDirty();
    }
};

class SurfacesForModel final : public ModelSurfaces {
  public:
    // A window's drawing surface and its client size in layout units.
    void* create(void* window, std::int32_t* width, std::int32_t* height) override {
        auto* hwnd = static_cast<HWND>(window);
        HDC dc = L20_DcCreate(hwnd, 0);
        RECT rc{};
        GetClientRect(hwnd, &rc);
        *width = dc ? L20_DcPixToLogW(dc, rc.right - rc.left) : 0;
        *height = dc ? L20_DcPixToLogH(dc, rc.bottom - rc.top) : 0;
        return dc;
    }
    void destroy(void* surface) override {
        if (surface) L20_DcDestroy(static_cast<HDC>(surface));
    }
    // An extent of the current view in 1/120 inch as it would be at 100 %
    // (what the zoom that fits the page divides).
    std::int32_t toLogicalWidth(std::int32_t w) override { return at100(w); }
    std::int32_t toLogicalHeight(std::int32_t h) override { return at100(h); }
    // The zoom draws the view larger or smaller: the window then holds
    // another length of the document.
    void setScale(void* surface, std::int32_t scale) override {
        auto* dc = static_cast<HDC>(surface);
        if (!dc || scale <= 0) return;
        L20_DcSetScale(dc, scale, kScaleOne, scale, kScaleOne);
        int widthPx = 0, heightPx = 0;
        L20_DcGetPixelSize(dc, &widthPx, &heightPx);
        if (g_curDoc && g_screen->surface == surface)
            Doc_OnResize(L20_DcPixToLogW(dc, widthPx), L20_DcPixToLogH(dc, heightPx));
    }

  private:
    static constexpr int kScaleOne = 10000;
    // Units of the view at its zoom, back at 100 %, in 1/120 inch.
    static std::int32_t at100(std::int32_t extent) {
        const std::int32_t scale = g_curDoc ? std::max<std::int32_t>(g_view->scale, 1) : kScaleOne;
        return static_cast<std::int32_t>(std::int64_t{extent} * scale / kScaleOne / 15);
    }
};

EditingForModel g_editingForModel;
SurfacesForModel g_surfacesForModel;

}  // namespace

void Edit_InstallModelHooks() {
    g_modelEditing.install(&g_editingForModel);
    g_modelSurfaces.install(&g_surfacesForModel);
}
