// The model's calls into the caret, the block, the composition and the
// drawing surface of a document's window, routed to the editing code.
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/typing.h"
#include "model/seams.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/window.h"

namespace {

// A window's drawing surface and its client size in layout units.
void* createSurface(void* window, std::int32_t* width, std::int32_t* height) {
    auto* hwnd = static_cast<HWND>(window);
    HDC dc = L20_DcCreate(hwnd, 0);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    *width = dc ? L20_DcPixToLogW(dc, rc.right - rc.left) : 0;
    *height = dc ? L20_DcPixToLogH(dc, rc.bottom - rc.top) : 0;
    return dc;
}

}  // namespace

void Edit_InstallModelHooks() {
    Model_SetHook(&LayoutHooks::setCaret, Caret_DoSetPos);
    Model_SetHook(&LayoutHooks::scrollCaretIntoView, Caret_DoScrollIntoView);
    Model_SetHook(&LayoutHooks::commitCharShape, [] { Caret_DoCommitCharShape(); });
    Model_SetHook(&LayoutHooks::endBlock, [] { Block_End(0); });
    Model_SetHook(&LayoutHooks::flushComposition, [] { Ime_FlushComposition(0); });
    Model_SetHook(&ModelHooks::dcCreate, createSurface);
    Model_SetHook(&ModelHooks::dcDestroy,
                  [](void* surface) { L20_DcDestroy(static_cast<HDC>(surface)); });
}
