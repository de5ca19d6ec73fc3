// An edit window with drawings to make and press: the drawing tools and
// handles driven through the window's message queue, page points in
// pixels, and the drawings of the document.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "commands/dispatcher.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/mouse.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/text/page_paint.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/drawing_tools.h"
#include "objects/tables/table_install.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/fonts/char_width.h"
#include "platform/ui/window.h"

namespace {

// Gives each test an edit window of 800 by 600 with twelve lines of text, and turns page positions
// into posted mouse messages, so that drawings are made through the window's own queue. Clicks and
// drags pump the queue after each message and then settle, which brings layout, picture and
// handles up to date before a test reads a frame. Shapes are drawn by arming a tool with a
// command, dragging, and looking for the drawing with the newest stacking key. The tool, the grid
// and the drawing defaults are globals, so they are set afresh before each test.
inline std::vector<FloatObj*> drawings() {
    std::vector<FloatObj*> out;
    for (FloatObj* obj = g_pageState->objects; obj; obj = obj->link2)
        if (obj->code == kCtrlImage && obj->pic.source == kPicDrawing) out.push_back(obj);
    return out;
}

inline int shapeCount(const std::vector<FloatObj*>& objs) {
    int n = 0;
    for (FloatObj* obj : objs) n += DrawObj_TreeOf(obj)->shapeCount;
    return n;
}

class DrawingWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Synthetic widths keep line breaks, and so positions, independent of the fonts installed.
        // TearDown switches back to real fonts.
        Font_SetMetricsSource(MetricsSource::Synthetic);
        host_ = std::make_unique<EditWindowHost>(800, 600);
        ASSERT_TRUE(host_->ready());
        Tbl_Install();
        DrawObj_InstallTools();
        g_drawDefaults = DrawObj_BuiltInDefaults();
        g_drawTool = DrawToolState{};
        DrawObj_SetGrid(DrawGrid{});
        for (int i = 0; i < 12; ++i) {
            Text_InsertString(Code_Utf8ToHStr("a line of text to stand beside drawings"), 0);
            host_->post(WM_KEYDOWN, VK_RETURN);
            host_->post(WM_KEYUP, VK_RETURN);
            EditWindowHost::pump();
        }
        settle();
        // The click history is global too. A press from an earlier test could otherwise pair with
        // this test's first one as a double click.
        Mouse_ForgetClicks();
    }
    void TearDown() override {
        // A drag mode left running and a caret inside an object's text are ended while the window
        // still exists, before the host is destroyed.
        Mouse_EndMode();
        Doc_EnsureBodyText();
        host_.reset();
        Tbl_Uninstall();
        g_drawTool = DrawToolState{};
        L20_SetError(0);
        L20_ErrorDiscard();
        Font_SetMetricsSource(MetricsSource::Fonts);
    }

    static void settle() {
        // The order matters: queued messages change the document, the idle refresh lays it out,
        // the redraw shows it, and the handles are then placed on the new frames.
        EditWindowHost::pump();
        Doc_IdleRefresh();
        View_DoFlushRedraw(Interruptible::kNo);
        DrawObj_SyncTrackers();
    }

    // A point of page 0 (units from its text origin and body top) in pixels.
    static POINT pagePx(std::int32_t x, std::int32_t y) {
        std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
        View_PageOrigin(0, &paperX, &bodyY, &x0, &y0);
        // Document units less the scroll position are what the device context turns into pixels,
        // so the point stays right in a scrolled window. The result is a whole pixel, which is why
        // tests allow a slack.
        auto* dc = static_cast<HDC>(g_screen->surface);
        return {L20_DcLogToPixX(dc, x0 + x - g_view->scrollX),
                L20_DcLogToPixY(dc, bodyY + y - g_view->scrollY)};
    }
    static std::int32_t unitsPerPixel() { return Edit_PixelsToUnits(1); }

    void mouse(UINT message, POINT p, WPARAM keys = 0) {
        PostMessage(host_->window(), message, keys, MAKELPARAM(p.x, p.y));
        EditWindowHost::pump();
    }
    void click(POINT p, WPARAM keys = 0) {
        mouse(WM_LBUTTONDOWN, p, keys | MK_LBUTTON);
        mouse(WM_LBUTTONUP, p, keys);
        settle();
    }
    void drag(POINT from, POINT to, WPARAM keys = 0) {
        mouse(WM_LBUTTONDOWN, from, keys | MK_LBUTTON);
        // A stop halfway makes the drag pass through a moving state, as a hand's would, instead of
        // jumping from press to release.
        mouse(WM_MOUSEMOVE, {(from.x + to.x) / 2, (from.y + to.y) / 2}, keys | MK_LBUTTON);
        mouse(WM_MOUSEMOVE, to, keys | MK_LBUTTON);
        mouse(WM_LBUTTONUP, to, keys);
        settle();
    }

    // A shape drawn with a tool from one page point to another.
    FloatObj* drawShape(int type, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2) {
        Cmd_Execute(370, kPhasePerform, nullptr, type);
        const std::size_t before = drawings().size();
        drag(pagePx(x1, y1), pagePx(x2, y2));
        const std::vector<FloatObj*> all = drawings();
        // Null covers a drag that made nothing as well as one that made more than one object, so
        // callers check it first.
        if (all.size() != before + 1) return nullptr;
        // The document's counter holds the next stacking key, so the drawing just made has the
        // counter less one. Its place in the page list is not relied on.
        for (FloatObj* obj : all)
            if (DrawObj_TreeOf(obj)->zKey == static_cast<std::uint32_t>(g_docExtra->zOrder - 1))
                return obj;
        return nullptr;
    }

    static TrackFrame frameOf(FloatObj* obj) {
        TrackFrame f;
        EXPECT_TRUE(DrawObj_PageFrame(obj, &f));
        return f;
    }

    std::unique_ptr<EditWindowHost> host_;
};

}  // namespace
