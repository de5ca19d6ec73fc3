// The model's calls into the caret, the block, the composition and the
// drawing surface of a document's window, routed to the editing code.
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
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
};

EditingForModel g_editingForModel;
SurfacesForModel g_surfacesForModel;

}  // namespace

void Edit_InstallModelHooks() {
    g_modelEditing.install(&g_editingForModel);
    g_modelSurfaces.install(&g_surfacesForModel);
}
