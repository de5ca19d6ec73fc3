// Drawing with the mouse in an edit window: shapes made by dragging with
// a tool, moved, resized and turned by their handles, polygons made click
// by click, the rubber band, and the commands that stack and group the
// selected drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/object_track_link.h"
#include "layout/edit/status_line.h"
#include "layout/edit/tests/edit_host_environment.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/text/line_paint.h"
#include "layout/text/object_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/objects/inner_texts.h"
#include "model/page_background.h"
#include "model/page_geometry.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "objects/drawing/arrange_dialog_link.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/box_insert.h"
#include "objects/drawing/capture_link.h"
#include "objects/drawing/draw_template_insert.h"
#include "objects/drawing/drawing_attrs.h"
#include "objects/drawing/drawing_commands.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/drawing_text_edit.h"
#include "objects/drawing/drawing_tools.h"
#include "objects/drawing/drawing_track.h"
#include "objects/drawing/grid_dialog_link.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_dialog_link.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/shape_procs.h"
#include "objects/object_record.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_install.h"
#include "objects/tables/table_pen.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/fonts/char_width.h"
#include "platform/memory.h"
#include "platform/picture/picture.h"
#include "platform/tests/test_support.h"
#include "platform/ui/window.h"
#include "objects/tests/drawing_window_fixture.h"

namespace {

const bool kEnvironment = test::AddEditHostEnvironment("jw_drawing_window_tests");


TEST_F(DrawingWindowTest, ARectangleDraggedWithTheToolIsMadeThereAndSelected) {
    FloatObj* rect = drawShape(kShapeRect, 1000, 1000, 4000, 3000);
    ASSERT_NE(rect, nullptr);
    // Start and end of the drag are each rounded to a pixel, so an edge or a size may be off by up
    // to about two pixels in units.
    const std::int32_t slack = 2 * unitsPerPixel();
    const TrackFrame f = frameOf(rect);
    EXPECT_NEAR(f.left, 1000, slack);
    EXPECT_NEAR(f.top, 1000, slack);
    EXPECT_NEAR(f.width(), 3000, slack);
    EXPECT_NEAR(f.height(), 2000, slack);
    EXPECT_EQ(DrawObj_TreeOf(rect)->root->type, kShapeRect);
    // The new drawing is the whole selection, which later tests rely on: they resize or turn what
    // drawShape returned without selecting it.
    EXPECT_EQ(DrawObj_Selected(), std::vector<FloatObj*>{rect});
    EXPECT_EQ(g_drawTool.mode, kToolOff) << "a one-shot tool turns off";
    EXPECT_FALSE(Mouse_ModeActive());
    // Layer 1 is where a new drawing starts. Sending it behind the text turns this into -1, as the
    // stacking tests show.
    EXPECT_EQ(DrawObj_GetLayer(*rect), 1);
}

// The line between two columns under a drawing wider than its column:
// one the text flows over leaves it standing, where its short caption
// crosses it too (the caption is drawn over what lies under it, as in the
// preview and on paper, not on a cleared band); one that keeps its room
// stands over it, and the line is left out over its whole height, caption
// and all, and stands above and below it.
TEST_F(DrawingWindowTest, TheColumnLineUnderADrawingAndItsCaption) {
    ColumnsRec columns;
    columns.count = 2;
    columns.kind = 1;  // a thin line between the columns
    columns.gap = 1134;
    // The three flags go with the three values set above, so that the change carries the count,
    // the kind and the gap.
    columns.given[0] = columns.given[1] = columns.given[2] = 1;
    Caret_DoSetPos(g_docInfo->body, 0);
    ASSERT_EQ(ParaShape_SetColumns(columns), 1);
    settle();
    ASSERT_EQ(g_pageGeom->columnCount, 2);
    // The line between the columns stands in the middle of the gap: the first column's width plus
    // half the gap.
    const std::int32_t lineX = g_pageGeom->columnWidth + g_pageGeom->columnGap / 2;
    // The right edge is put 2000 past the line, so the drawing crosses it whatever the page's
    // column width is. The two checks on rect->x below make sure of it.
    FloatObj* rect = drawShape(kShapeRect, 1000, 3000, lineX + 2000, 4500);
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(Ctrl_EditCaptionAtCaret(), 1);
    ASSERT_EQ(Text_InsertString(Code_Utf8ToHStr("x"), 0), 1);
    Doc_EnsureBodyText();
    settle();
    ASSERT_GT(rect->geom.captionHeight, 0) << "the drawing has a caption";
    ASSERT_LT(rect->x, lineX);
    ASSERT_GT(rect->x + rect->geom.outerWidth, lineX) << "the drawing crosses the line";

    struct Case {
        std::int32_t flow;
        bool lineOverCaption;
    };
    // The same drawing takes both flows in turn, so the pictures differ by the flow alone.
    for (const Case c : {Case{kFlowIgnore, true}, Case{kFlowBeside, false}}) {
        SCOPED_TRACE(c.flow);
        const int kind = Ctrl_ObjKindOf(rect);
        ObjDlgData rec;
        // The record is loaded from the object first and just the flow is changed, so that
        // modifying writes back the object's other values as they were.
        ASSERT_EQ(Ctrl_ObjLoadFrom(rect, &rec, kind), 1);
        rec.flow = c.flow;
        Ctrl_ObjModify(rect, &rec, kind);
        settle();
        ASSERT_EQ(rect->flow, c.flow);
        View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        View_DoFlushRedraw(Interruptible::kNo);
        // The caret is hidden before the pixels are read, as it is dark too and might stand in a
        // column that is examined.
        Caret_Hide();
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        L20_DcReadPixels(static_cast<HDC>(g_screen->surface), &pixels, &width, &height);
        ASSERT_GT(width, 0);
        // Looks at the pixel and its neighbours on both sides, since rounding may put a thin line
        // one pixel off. Points outside the window count as not dark, which also keeps the index
        // within the array.
        const auto darkNear = [&](POINT p) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = p.x + dx;
                if (x < 0 || x >= width || p.y < 0 || p.y >= height) continue;
                const std::uint32_t px = pixels[static_cast<std::size_t>(p.y * width + x)];
                if (((px >> 16) & 0xFF) < 100 && ((px >> 8) & 0xFF) < 100 && (px & 0xFF) < 100)
                    return true;
            }
            return false;
        };
        // Checked for both flows: the line must exist 300 units above and below the object, or its
        // absence in between would prove nothing.
        EXPECT_TRUE(darkNear(pagePx(lineX, rect->y - 300))) << "the line stands above";
        EXPECT_TRUE(darkNear(pagePx(lineX, rect->y + rect->geom.outerHeight + 300)))
            << "the line stands below";
        int captionRows = 0, lineRows = 0;
        const int top = pagePx(0, rect->y).y;
        const int bottom = pagePx(0, rect->y + rect->geom.outerHeight).y;
        const int lineColumn = pagePx(lineX, 0).x;
        for (int py = top; py < bottom; ++py) {
            const std::int32_t y = (py - top) * unitsPerPixel();
            // A row counts when both its own height and that of the next pixel lie in the caption.
            // Rows at the caption's edges, which rounding could place on either side, are left
            // out.
            if (!Box_CaptionHolds(rect, lineX - rect->x, y) ||
                !Box_CaptionHolds(rect, lineX - rect->x, y + unitsPerPixel()))
                continue;
            ++captionRows;
            if (darkNear({lineColumn, py})) ++lineRows;
        }
        // Without a few rows the comparison that follows would pass with 0 equal to 0.
        ASSERT_GT(captionRows, 3);
        // All or nothing: with the flow that ignores the drawing each caption row shows the line,
        // with the other none does.
        EXPECT_EQ(lineRows, c.lineOverCaption ? captionRows : 0)
            << (c.lineOverCaption ? "the caption wiped the column line"
                                  : "the line runs on over the drawing");
    }
}

// Esc puts an armed drawing tool down, as it ends every selection.
TEST_F(DrawingWindowTest, CancelPutsTheArmedToolDown) {
    // The second value carries an extra bit above the shape type. Both forms arm a tool that
    // creates shapes, and both have to be ended.
    for (const std::int32_t extra :
         {std::int32_t{kShapeRect}, std::int32_t{0x10000 | kShapeEllipse}}) {
        Cmd_Execute(370, kPhasePerform, nullptr, extra);
        ASSERT_TRUE(DrawTool_Creates(g_drawTool)) << extra;
        Cmd_Execute(244, kRunWithDialog, nullptr, 0);
        EXPECT_EQ(g_drawTool.mode, kToolOff) << extra;
    }
    // The selection tool is armed by a command of its own and reports itself as a marquee, not as
    // a creating tool, so it is tried separately.
    Cmd_Execute(371, kPhasePerform, nullptr, 0);
    ASSERT_TRUE(DrawTool_Marquee(g_drawTool));
    Cmd_Execute(244, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(g_drawTool.mode, kToolOff);
}

// A drawing dragged past the paper's right edge stops there: it never goes
// where no page shows or prints it.
TEST_F(DrawingWindowTest, ADrawingDraggedOffThePaperStopsAtItsEdge) {
    FloatObj* rect = drawShape(kShapeRect, 1000, 1000, 3000, 2000);
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(rect->anchor, kAnchorPaper);
    const TrackFrame start = frameOf(rect);
    // The drag asks for 20000 units to the right, far more than the paper has, and so forces the
    // limit.
    drag(pagePx(2000, 1500), pagePx(2000 + 20000, 1500));
    const TrackFrame f = frameOf(rect);
    const PaperOrigin origin = PageSetup_TextOrigin(g_docInfo->pageSetup);
    const std::int32_t slack = 2 * unitsPerPixel();
    const PageSetup& ps = g_docInfo->pageSetup;
    // In landscape the paper's length lies across, so it serves as the width. Frames are counted
    // from the text origin, not from the paper's edge, hence the origin is taken off.
    const std::int32_t paperRight =
        ((ps[kPsOrientation] & kPsLandscape) ? ps[kPsLength] : ps[kPsWidth]) - origin.x;
    EXPECT_LE(f.right, paperRight + slack);
    EXPECT_GT(f.right, paperRight - slack) << "it went as far as the paper lets it";
    // The size is compared exactly: a move pushes the whole frame back from the edge and must not
    // cut its right side.
    EXPECT_EQ(f.width(), start.width());
    EXPECT_EQ(f.height(), start.height());
}

// A shape drawn past the paper's right edge ends at that edge.
TEST_F(DrawingWindowTest, AShapeDrawnPastThePaperEndsAtItsEdge) {
    FloatObj* rect = drawShape(kShapeRect, 8000, 1000, 8000 + 20000, 2000);
    ASSERT_NE(rect, nullptr);
    const TrackFrame f = frameOf(rect);
    const PageSetup& ps = g_docInfo->pageSetup;
    const std::int32_t paperRight =
        ((ps[kPsOrientation] & kPsLandscape) ? ps[kPsLength] : ps[kPsWidth]) -
        PageSetup_TextOrigin(ps).x;
    const std::int32_t slack = 2 * unitsPerPixel();
    // Unlike a move, a shape being drawn keeps the edge where the drag began and loses the part
    // beyond the paper.
    EXPECT_NEAR(f.left, 8000, slack);
    EXPECT_LE(f.right, paperRight + slack);
    EXPECT_GT(f.right, paperRight - slack);
}

// A drawing dragged by its body with Ctrl stays; its copy lands where it
// was dropped, selected, with a drawing of its own.
TEST_F(DrawingWindowTest, CtrlDragCopiesTheDrawing) {
    FloatObj* rect = drawShape(kShapeRect, 1000, 1000, 3000, 2000);
    ASSERT_NE(rect, nullptr);
    const TrackFrame start = frameOf(rect);
    // The grab is in the body, away from the handles, and Ctrl is held through press, moves and
    // release.
    drag(pagePx(2000, 1500), pagePx(2000 + 3000, 1500 + 1000), MK_CONTROL);
    const std::vector<FloatObj*> all = drawings();
    ASSERT_EQ(all.size(), 2u);
    // The list gives no promise about which of the two comes first, so the copy is the one that is
    // not the source.
    FloatObj* copy = all[0] == rect ? all[1] : all[0];
    EXPECT_EQ(frameOf(rect).left, start.left);
    EXPECT_EQ(frameOf(rect).top, start.top);
    const std::int32_t slack = 2 * unitsPerPixel();
    const TrackFrame f = frameOf(copy);
    EXPECT_NEAR(f.left, start.left + 3000, slack);
    EXPECT_NEAR(f.top, start.top + 1000, slack);
    EXPECT_EQ(f.width(), start.width());
    // Each object needs a tree of its own. Sharing one would make a change to the copy show in the
    // source.
    EXPECT_NE(DrawObj_TreeOf(copy), DrawObj_TreeOf(rect));
    EXPECT_EQ(DrawObj_Selected(), std::vector<FloatObj*>{copy});
}

TEST_F(DrawingWindowTest, ADragTooSmallMakesNothing) {
    Cmd_Execute(370, kPhasePerform, nullptr, kShapeRect);
    // 60 units on each axis is below the size from which a drag counts as a shape. The tool gives
    // no object and nothing gets selected.
    drag(pagePx(1000, 1000), pagePx(1060, 1060));
    EXPECT_TRUE(drawings().empty());
    EXPECT_TRUE(DrawObj_Selected().empty());
}

TEST_F(DrawingWindowTest, HandlesResizeAndTheBodyMoves) {
    FloatObj* rect = drawShape(kShapeRect, 1000, 1000, 4000, 3000);
    ASSERT_NE(rect, nullptr);
    const TrackFrame start = frameOf(rect);
    const std::int32_t slack = 2 * unitsPerPixel();
    // The bottom-right handle 1000 units right and 500 down.
    drag(pagePx(start.right, start.bottom), pagePx(start.right + 1000, start.bottom + 500));
    TrackFrame f = frameOf(rect);
    EXPECT_NEAR(f.width(), start.width() + 1000, slack);
    EXPECT_NEAR(f.height(), start.height() + 500, slack);
    // Compared exactly, without slack: a handle drag must not touch the sides it does not own, not
    // even by a rounding.
    EXPECT_EQ(f.left, start.left) << "the opposite corner stays";
    EXPECT_EQ(f.top, start.top);
    // The body moves it.
    const TrackFrame sized = f;
    // The grab lies 500 units inside the frame, clear of the corner handle. The travel is 1000
    // across and 2000 down.
    drag(pagePx(sized.left + 500, sized.top + 500), pagePx(sized.left + 1500, sized.top + 2500));
    f = frameOf(rect);
    EXPECT_NEAR(f.left, sized.left + 1000, slack);
    EXPECT_NEAR(f.top, sized.top + 2000, slack);
    EXPECT_EQ(f.width(), sized.width());
    // The saved flag drops to 0 when the document changes, so moving and sizing count as edits.
    EXPECT_EQ(g_docInfo->saved, 0);
}

TEST_F(DrawingWindowTest, TheGridPutsTheMovedEdgeOnItsLines) {
    FloatObj* rect = drawShape(kShapeRect, 1030, 1030, 4000, 3000);
    ASSERT_NE(rect, nullptr);
    DrawGrid g = DrawObj_CurrentGrid();
    g.snapMode = 2;
    g.spacingX = g.spacingY = 500;
    DrawObj_SetGrid(g);
    // Read back after it is set, because the checks below measure from the origin of the grid in
    // force.
    g = DrawObj_CurrentGrid();
    const TrackFrame start = frameOf(rect);
    // The grab is at an uneven place in the body and the travel is about 1223 by 1167, neither a
    // multiple of 500. Edges on the grid can then come from the snapping alone.
    drag(pagePx(start.left + 777, start.top + 333), pagePx(start.left + 2000, start.top + 1500));
    const TrackFrame f = frameOf(rect);
    // The grid runs from the paper's edge.
    EXPECT_EQ((f.left - g.originX) % 500, 0) << f.left;
    // No slack here: the edge is snapped in units after the mouse's pixel is converted, so the
    // remainder must be exactly 0.
    EXPECT_EQ((f.top - g.originY) % 500, 0) << f.top;
}

TEST_F(DrawingWindowTest, ASecondClickTurnsTheHandlesIntoRotationAndACornerTurnsTheDrawing) {
    FloatObj* rect = drawShape(kShapeRect, 2000, 2000, 5000, 3000);
    ASSERT_NE(rect, nullptr);
    const TrackFrame start = frameOf(rect);
    const DrawPoint mid{start.left + start.width() / 2, start.top + start.height() / 2};
    // Drawing the shape left it selected, so this one click is the second and swaps the sizing
    // handles for the turning marks.
    click(pagePx(mid.x, mid.y));
    // The top-right rotation mark, dragged a quarter turn clockwise about
    // the middle, with Ctrl: whole steps of 15 degrees.
    const std::int32_t out = 13 * unitsPerPixel();
    const DrawPoint corner{start.right + out, start.top - out};
    // With y downward, a clockwise quarter turn takes an offset (dx, dy) to (-dy, dx). Leaving
    // aside the mark's distance from the corner: the middle is (3500, 2500), the corner (5000,
    // 2000) has the offset (1500, -500), which becomes (500, 1500), so the drop is at (4000,
    // 4000).
    const DrawPoint turned{mid.x + (mid.y - corner.y), mid.y + (corner.x - mid.x)};
    drag(pagePx(corner.x, corner.y), pagePx(turned.x, turned.y), MK_CONTROL);
    DrawShape* s = DrawObj_TreeOf(rect)->root;
    EXPECT_EQ(DrawObj_ShapeAngle(s, 1000) % 15, 0);
    // A whole step is allowed either way. The pixel points may miss the exact quarter turn by a
    // little, and Ctrl cuts to a step instead of rounding to the nearest.
    EXPECT_NEAR(DrawObj_ShapeAngle(s, 1000), 90, 15);
    const TrackFrame f = frameOf(rect);
    // The frame's width and height change with the turn, so the middle is what can be compared.
    EXPECT_NEAR(f.left + f.width() / 2, mid.x, 4 * unitsPerPixel()) << "the middle stays";
    EXPECT_NEAR(f.top + f.height() / 2, mid.y, 4 * unitsPerPixel());
}

TEST_F(DrawingWindowTest, APolygonIsMadeClickByClickAndClosedAtItsStart) {
    Cmd_Execute(370, kPhasePerform, nullptr, kShapePoly);
    mouse(WM_LBUTTONDOWN, pagePx(1000, 1000), MK_LBUTTON);
    mouse(WM_LBUTTONUP, pagePx(1000, 1000));
    // Clicks follow each other quickly here. Forgetting them keeps two presses from being taken
    // together as a double click.
    Mouse_ForgetClicks();
    mouse(WM_MOUSEMOVE, pagePx(3000, 1000));
    click(pagePx(3000, 1000));
    Mouse_ForgetClicks();
    mouse(WM_MOUSEMOVE, pagePx(2000, 2500));
    click(pagePx(2000, 2500));
    Mouse_ForgetClicks();
    // (1010, 1010) is 10 units from the start, near enough to count as the start itself and so to
    // close the outline.
    click(pagePx(1010, 1010));
    const std::vector<FloatObj*> all = drawings();
    ASSERT_EQ(all.size(), 1u);
    DrawShape* s = DrawObj_TreeOf(all[0])->root;
    EXPECT_EQ(s->type, kShapePoly);
    // Three corners were clicked. A closed outline stores its first point again at the end, which
    // makes four.
    EXPECT_EQ(s->data.vertices.size(), 4u);
    EXPECT_TRUE(s->attrs.etc & kEtcClosed);
    EXPECT_FALSE(Mouse_ModeActive());
    // The clicking mode must hand the mouse back. If its handler stayed in place, the next click
    // would still go to the polygon.
    EXPECT_EQ(Mouse_CurrentHandler(), &Mouse_DefaultHandler);
}

// Backspace while a polygon is clicked takes its last point back and
// types nothing; the polygon goes on from the point before.
TEST_F(DrawingWindowTest, BackspaceTakesAPolygonsLastPointBack) {
    Cmd_Execute(370, kPhasePerform, nullptr, kShapePoly);
    mouse(WM_LBUTTONDOWN, pagePx(1000, 1000), MK_LBUTTON);
    mouse(WM_LBUTTONUP, pagePx(1000, 1000));
    Mouse_ForgetClicks();
    mouse(WM_MOUSEMOVE, pagePx(3000, 1000));
    click(pagePx(3000, 1000));
    Mouse_ForgetClicks();
    mouse(WM_MOUSEMOVE, pagePx(3000, 3000));
    // This is the point to be taken back. Its y of 3000 lies below that of the others, so it can
    // be recognised by height later.
    click(pagePx(3000, 3000));
    Mouse_ForgetClicks();
    // The key goes through the window's queue while the polygon is still being made, so it reaches
    // the mode that holds the mouse.
    host_->post(WM_KEYDOWN, VK_BACK);
    host_->post(WM_KEYUP, VK_BACK);
    settle();
    mouse(WM_MOUSEMOVE, pagePx(2000, 2500));
    click(pagePx(2000, 2500));
    Mouse_ForgetClicks();
    click(pagePx(1010, 1010));
    const std::vector<FloatObj*> all = drawings();
    ASSERT_EQ(all.size(), 1u);
    const TrackFrame f = frameOf(all[0]);
    const DrawShape* s = DrawObj_TreeOf(all[0])->root;
    // Clicked were four corners, one was taken back, and closing repeats the first: 3 + 1 = 4.
    ASSERT_EQ(s->data.vertices.size(), 4u);
    // A vertex counts from its shape and the shape from the drawing's frame, so the page height is
    // the sum of the three. The limit 2800 lies between the lowest corner kept, at 2500, and the
    // one removed, at 3000.
    for (const DrawPoint& v : s->data.vertices)
        EXPECT_LT(f.top + s->posY + v.y, 2800) << "the point taken back";
    EXPECT_FALSE(Mouse_ModeActive());
}

// A curve clicked point by point is curved from its first point on: each
// segment's kind is its start vertex's, and the curve is stored as one.
TEST_F(DrawingWindowTest, ACurveIsCurvedFromItsFirstPoint) {
    Cmd_Execute(370, kPhasePerform, nullptr, kShapeCurve);
    mouse(WM_LBUTTONDOWN, pagePx(1000, 1000), MK_LBUTTON);
    mouse(WM_LBUTTONUP, pagePx(1000, 1000));
    Mouse_ForgetClicks();
    // The points go down and up in turn, so no three of them lie on one line and the segments have
    // something to bend.
    for (const POINT p : {pagePx(3000, 2000), pagePx(5000, 1000), pagePx(7000, 2000)}) {
        mouse(WM_MOUSEMOVE, p);
        click(p);
        Mouse_ForgetClicks();
    }
    // Two more clicks on the last point, with no forgetting in between, end the open curve. They
    // add no vertices: four were clicked and four are stored.
    click(pagePx(7000, 2000));
    click(pagePx(7000, 2000));
    const std::vector<FloatObj*> all = drawings();
    ASSERT_EQ(all.size(), 1u);
    DrawShape* s = DrawObj_TreeOf(all[0])->root;
    ASSERT_EQ(s->data.vertices.size(), 4u);
    ASSERT_EQ(s->data.kinds.size(), 4u);
    // The loop stops before the last entry, because no segment starts at the last vertex of an
    // open curve and its kind draws nothing.
    for (std::size_t i = 0; i + 1 < s->data.kinds.size(); ++i)
        EXPECT_NE(s->data.kinds[i], 0) << "segment " << i;
    // The first segment bends away from the straight line between its ends.
    const auto outline = DrawGeom_PolyOutline(s->data.vertices, s->data.kinds, false);
    // Four vertices joined by straight lines give four outline points. More than that shows that
    // segments were broken up into a curve.
    EXPECT_GT(outline.size(), 4u);
    // The stored type is read after the message sent before saving, the point at which the shape
    // has to be a curve for the file.
    Shape_Send(s, ShapeMsg_BeforeSave);
    EXPECT_EQ(s->type, kShapeCurve);
}

TEST_F(DrawingWindowTest, TheRubberBandSelectsTheDrawingsWhollyInsideIt) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 2000, 2000);
    FloatObj* b = drawShape(kShapeEllipse, 2500, 1000, 3500, 2000);
    FloatObj* c = drawShape(kShapeRect, 3000, 2500, 5000, 3500);
    ASSERT_TRUE(a && b && c);
    Cmd_Execute(371, kPhasePerform, nullptr, 0);
    // The band covers (800, 800) to (4000, 3000). The first two shapes fit in it, while the third
    // begins inside at (3000, 2500) but reaches (5000, 3500).
    drag(pagePx(800, 800), pagePx(4000, 3000));
    std::vector<FloatObj*> sel = DrawObj_Selected();
    // Both lists are sorted by pointer, since the order in which the band collects its drawings is
    // not what is tested.
    std::sort(sel.begin(), sel.end());
    std::vector<FloatObj*> expected = {a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sel, expected) << "the third only touches the band";
}

// With the selection tool on, a click on a drawing picks it as it does
// without the tool, Delete takes it away, and the band still starts on
// free ground.
TEST_F(DrawingWindowTest, TheSelectionToolPicksTheDrawingClickedAndDeleteRemovesIt) {
    FloatObj* rect = drawShape(kShapeRect, 1000, 1000, 2000, 2000);
    FloatObj* ellipse = drawShape(kShapeEllipse, 2500, 1000, 3500, 2000);
    ASSERT_TRUE(rect && ellipse);
    Cmd_Execute(371, kPhasePerform, nullptr, 0);
    ASSERT_TRUE(DrawTool_Marquee(g_drawTool));
    // A press on a drawing picks it, and the next click on the ellipse replaces that choice
    // instead of adding to it.
    click(pagePx(1500, 1500));
    EXPECT_EQ(DrawObj_Selected(), std::vector<FloatObj*>{rect});
    click(pagePx(3000, 1500));
    EXPECT_EQ(DrawObj_Selected(), std::vector<FloatObj*>{ellipse});
    EXPECT_TRUE(DrawTool_Marquee(g_drawTool)) << "the tool stays on";
    // Delete is sent while the tool is still on, so the key has to act on the selected drawing and
    // not on the text.
    host_->post(WM_KEYDOWN, VK_DELETE);
    host_->post(WM_KEYUP, VK_DELETE);
    settle();
    EXPECT_EQ(drawings(), std::vector<FloatObj*>{rect});
    // The drag begins at (800, 800), outside the remaining rectangle, so it opens a band.
    // Beginning inside would move the rectangle.
    drag(pagePx(800, 800), pagePx(2200, 2200));
    EXPECT_EQ(DrawObj_Selected(), std::vector<FloatObj*>{rect});
}

TEST_F(DrawingWindowTest, BringingForwardPassesTheNextOverlappingDrawing) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 3000, 3000);
    FloatObj* b = drawShape(kShapeRect, 1500, 1500, 3500, 3500);
    FloatObj* c = drawShape(kShapeRect, 2000, 2000, 4000, 4000);
    ASSERT_TRUE(a && b && c);
    // Drawing the third shape left it selected. The commands act on the selection, so it is
    // cleared before the lowest drawing is picked.
    Block_ClearAll(0);
    Block_ObjSelect(a);
    EXPECT_TRUE(DrawObj_IsCommandEnabled(376));
    // One step forward trades places with the next overlapping drawing: a goes from 0 to 1, b
    // drops to 0, and c stays at 2. The keys remain 0 to 2 without gaps.
    Cmd_Execute(376, kPhasePerform, nullptr, 0);
    EXPECT_EQ(DrawObj_TreeOf(b)->zKey, 0u);
    EXPECT_EQ(DrawObj_TreeOf(a)->zKey, 1u);
    EXPECT_EQ(DrawObj_TreeOf(c)->zKey, 2u);
    // This command goes all the way to the front: a takes 2, the highest key.
    Cmd_Execute(374, kPhasePerform, nullptr, 0);
    EXPECT_EQ(DrawObj_TreeOf(a)->zKey, 2u);
    // Behind the text is a layer of its own. The same command is disabled afterwards, and its
    // counterpart 378 becomes available.
    Cmd_Execute(379, kPhasePerform, nullptr, 0);
    EXPECT_EQ(DrawObj_GetLayer(*a), -1);
    settle();
    // The page lists follow: a lies behind the text now.
    EXPECT_FALSE(DrawObj_IsCommandEnabled(379));
    EXPECT_TRUE(DrawObj_IsCommandEnabled(378));
}

// The arrange command asks the dialog for the selection's count, then
// aligns by both words and spaces the objects; a cancelled dialog moves
// nothing.
TEST_F(DrawingWindowTest, ArrangeAlignsAndSpacesWhatTheDialogChose) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 2000, 1600);
    FloatObj* b = drawShape(kShapeRect, 2600, 1400, 3200, 2400);
    FloatObj* c = drawShape(kShapeRect, 5000, 1200, 6000, 1800);
    ASSERT_TRUE(a && b && c);
    Block_ClearAll(0);
    for (FloatObj* o : {a, b, c}) Block_ObjSelect(o);
    ASSERT_TRUE(DrawObj_IsCommandEnabled(524));

    struct Chooser final : ArrangeDialog {
        ArrangeRecord choice;
        int answer = 1;
        int seen = -1;
        int arrange(ArrangeRecord* record, int selected) override {
            seen = selected;
            *record = choice;
            return answer;
        }
    } chooser;
    chooser.answer = 0;
    chooser.choice = {8, 1, 0x40};
    g_arrangeDialog.install(&chooser);
    // All three frames are kept: the outer two are expected to hold their places across, and the
    // middle one to move.
    const TrackFrame before = frameOf(b), beforeA = frameOf(a), beforeC = frameOf(c);
    // The tops must differ beforehand. Otherwise aligning them would change nothing and the
    // cancelled dialog could not be told from an applied one.
    ASSERT_LT(beforeA.top, before.top);
    Cmd_Execute(524, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(chooser.seen, 3);
    EXPECT_EQ(frameOf(b), before) << "cancelled";

    chooser.answer = 1;
    chooser.choice = {8, 0, 0x40};  // top edges, then equal gaps across
    Cmd_Execute(524, kRunWithDialog, nullptr, 0);
    settle();
    g_arrangeDialog.install(nullptr);
    const TrackFrame fa = frameOf(a), fb = frameOf(b), fc = frameOf(c);
    EXPECT_EQ(fb.top, fa.top);
    EXPECT_EQ(fc.top, fa.top);
    EXPECT_EQ(fa.left, beforeA.left) << "the first stays";
    EXPECT_EQ(fc.left, beforeC.left) << "the last stays";
    EXPECT_NE(fb.left, before.left);
    // By the drawn numbers, the room between 2000 and 5000 less the middle shape's 600 leaves
    // 2400, which is 1200 on each side. The middle one then starts near 3200 instead of 2600.
    EXPECT_EQ(fb.left - fa.right, fc.left - fb.right) << "equal gaps";
}

// A drawing copied and pasted stacks above its source; anchored to the
// page it steps aside from its source, and from the copy, each time.
TEST_F(DrawingWindowTest, APastedDrawingStacksAboveAndBesideItsSource) {
    FloatObj* rect = drawShape(kShapeRect, 1000, 1000, 3000, 2000);
    ASSERT_NE(rect, nullptr);
    // The anchor and both offsets are written straight into the object. The layout run that
    // follows turns them into a place on the page.
    rect->anchor = kAnchorPage;
    rect->xOffset = 1000;
    rect->yOffset = 1500;
    const auto layOut = [] {
        // The layout is thrown away and paginated to the end without interruption, so that the
        // frames and page lists read next are complete.
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        settle();
    };
    layOut();
    const auto key = [](FloatObj* o) { return DrawObj_TreeOf(o)->zKey; };
    std::vector<FloatObj*> seen{rect};
    // The original is copied in both rounds, not the copy, so the second paste has two earlier
    // drawings at its heels and must step past both.
    for (std::int32_t step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        Block_ClearAll(0);
        Block_ObjSelect(rect);
        ASSERT_EQ(Scrap_CutCopyBlock(kScrapCopy | kScrapEmptyFirst, 0), 1);
        Block_ClearAll(0);
        Caret_DoSetPos(g_docInfo->body, 0);
        ASSERT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 1);
        layOut();
        FloatObj* copy = nullptr;
        // The new drawing is the one not met before. Keeping the list of those seen works whatever
        // order the page list has.
        for (FloatObj* o : drawings())
            if (std::find(seen.begin(), seen.end(), o) == seen.end()) copy = o;
        ASSERT_NE(copy, nullptr);
        EXPECT_GT(key(copy), key(rect));
        // Each paste steps 355 units on from the last: the first copy lies at 1355 and 1855, the
        // second at 1710 and 2210.
        EXPECT_EQ(copy->xOffset, 1000 + 355 * step);
        EXPECT_EQ(copy->yOffset, 1500 + 355 * step);
        seen.push_back(copy);
    }
    // A drawing made afterwards lies above the pasted ones.
    FloatObj* later = drawShape(kShapeEllipse, 5000, 5000, 6000, 6000);
    ASSERT_NE(later, nullptr);
    // The pasted drawings took keys of their own, so the counter for new drawings must have moved
    // beyond them.
    for (FloatObj* o : seen) EXPECT_GT(key(later), key(o));
}

// Alt+click on stacked drawings takes the upper one first, then the lower.
TEST_F(DrawingWindowTest, AltClicksStepFromTheUpperDrawingToTheLower) {
    FloatObj* lower = drawShape(kShapeRect, 1000, 1000, 3000, 3000);
    FloatObj* upper = drawShape(kShapeRect, 2000, 2000, 4000, 4000);
    ASSERT_TRUE(lower && upper);
    Block_ClearAll(0);
    settle();
    // Alt goes down as a system key and stays down over both clicks, which makes them Alt+clicks.
    host_->post(WM_SYSKEYDOWN, VK_MENU);
    EditWindowHost::pump();
    // (2500, 2500) lies in both rectangles: the lower ends at 3000 and the upper begins at 2000.
    click(pagePx(2500, 2500));
    EXPECT_EQ(Block_ObjOnlySelected(), upper);
    // The second click is to step down to the next drawing, so it must not be joined with the
    // first into a double click.
    Mouse_ForgetClicks();
    click(pagePx(2500, 2500));
    EXPECT_EQ(Block_ObjOnlySelected(), lower);
    // Alt is released through the queue, so that the key does not stay down for what follows.
    host_->post(WM_SYSKEYUP, VK_MENU);
    EditWindowHost::pump();
}

// A click inside a line's rectangle but away from its stroke reaches the
// text under it; on the stroke it takes the line.
TEST_F(DrawingWindowTest, AClickBesideALinesStrokeReachesTheText) {
    FloatObj* line = drawShape(kShapeLine, 500, 300, 6500, 3300);
    ASSERT_NE(line, nullptr);
    Block_ClearAll(0);
    // The paragraph list is a ring, so the one before the first is the last. The caret starts
    // there, far from the place clicked, and a click that reaches the text has to move it.
    Caret_DoSetPos(g_docInfo->body->prev, 0);
    settle();
    Mouse_ForgetClicks();
    click(pagePx(1500, 350));  // the stroke runs at y 800 there
    EXPECT_EQ(g_block->selectedCount, 0);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_NE(g_caret->para, g_docInfo->body->prev) << "the caret stayed where it was";
    Mouse_ForgetClicks();
    // The line falls 3000 over 6000 across, so at x 3500 it stands at 300 + 1500 = 1800, right
    // under the click.
    click(pagePx(3500, 1800));
    EXPECT_EQ(Block_ObjOnlySelected(), line);
    // Asked for, the hit names where the line's control stands.
    HitInfo hit;
    std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
    View_PageOrigin(0, &paperX, &bodyY, &x0, &y0);
    // The hit test takes document coordinates, so the page's origin is added to the point that the
    // click above used.
    ASSERT_EQ(Hit_Test(&hit, x0 + 3500, bodyY + 1800, kHitResolveAnchor, 0), 1);
    EXPECT_EQ(hit.object, line);
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    // The place of the control is looked up on its own, searching the body, and compared with what
    // the hit test reported.
    ASSERT_NE(Ctrl_ObjFindAnchor(kFindInBody, line, &para, &index), 0);
    EXPECT_EQ(hit.location.outerPara, para);
    EXPECT_EQ(hit.location.outerIndex, index);
}

TEST_F(DrawingWindowTest, GroupingMakesOneDrawingAndUngroupingGivesThemBack) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 2000, 2000);
    FloatObj* b = drawShape(kShapeEllipse, 2500, 1500, 3500, 2500);
    ASSERT_TRUE(a && b);
    Block_ClearAll(0);
    Block_ObjSelect(a);
    Block_ObjSelect(b);
    // With two drawings selected grouping is offered, and ungrouping is not, since neither is a
    // group.
    EXPECT_TRUE(DrawObj_IsCommandEnabled(380));
    EXPECT_FALSE(DrawObj_IsCommandEnabled(381));
    Cmd_Execute(380, kPhasePerform, nullptr, 0);
    settle();
    std::vector<FloatObj*> all = drawings();
    ASSERT_EQ(all.size(), 1u);
    // The number of drawings falls to one but the number of shapes stays two: grouping moves
    // shapes into one tree and drops none.
    EXPECT_EQ(shapeCount(all), 2);
    const TrackFrame g = frameOf(all[0]);
    // The group's frame spans its members, from the rectangle's left at 1000 to the ellipse's
    // right at 3500.
    EXPECT_NEAR(g.left, 1000, 2 * unitsPerPixel());
    EXPECT_NEAR(g.right, 3500, 2 * unitsPerPixel());
    EXPECT_EQ(DrawObj_Selected(), all);
    EXPECT_TRUE(DrawObj_IsCommandEnabled(381));
    Cmd_Execute(381, kPhasePerform, nullptr, 0);
    settle();
    all = drawings();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(shapeCount(all), 2);
    // Both drawings are selected after ungrouping, so that they could be grouped again at once.
    EXPECT_EQ(DrawObj_Selected().size(), 2u);
    std::vector<std::int32_t> lefts;
    // The drawings may come back in either order, so their left edges are sorted before they are
    // compared.
    for (FloatObj* obj : all) lefts.push_back(frameOf(obj).left);
    std::sort(lefts.begin(), lefts.end());
    EXPECT_NEAR(lefts[0], 1000, 2 * unitsPerPixel());
    EXPECT_NEAR(lefts[1], 2500, 2 * unitsPerPixel());
}

// Every drawn shape of a drawing lies within the drawing's content (the
// frame its handles stand on), a pixel or two of rounding aside.
void expectShapesInsideContent(FloatObj* obj) {
    const std::int32_t w = obj->geom.innerWidth, h = obj->geom.innerHeight, slack = 40;
    // The walk passes each shape's position within the drawing, and the box of its four corners is
    // added to that, so turned shapes are measured by where they really reach. Groups are passed
    // over as they draw nothing themselves. Returning true keeps the walk going.
    DrawObj_Walk(DrawObj_TreeOf(obj)->root, 0, 0, [&](DrawShape* s, std::int32_t x, std::int32_t y) {
        if (s->type == kShapeGroup) return true;
        const DrawRect b = DrawGeom_Bounds4(s->attrs.par);
        EXPECT_GE(x + b.x, -slack) << "shape type " << s->type;
        EXPECT_GE(y + b.y, -slack) << "shape type " << s->type;
        EXPECT_LE(x + b.x + b.w, w + slack) << "shape type " << s->type;
        EXPECT_LE(y + b.y + b.h, h + slack) << "shape type " << s->type;
        return true;
    });
}

TEST_F(DrawingWindowTest, AGroupClickedTogetherAndTurnedKeepsItsShapesOnItsHandles) {
    FloatObj* a = drawShape(kShapeRect, 1000, 3000, 4000, 4000);
    FloatObj* b = drawShape(kShapeEllipse, 4500, 3500, 6000, 5500);
    // The line is never selected. It is a bystander that must not be drawn into the group.
    FloatObj* c = drawShape(kShapeLine, 1000, 7000, 3000, 7500);
    ASSERT_TRUE(a && b && c);
    // A click on the rectangle, a Shift+click on the ellipse.
    Mouse_ForgetClicks();
    click(pagePx(2500, 3500));
    Mouse_ForgetClicks();
    // Shift adds the ellipse to the selection. A plain click would replace the rectangle.
    click(pagePx(5250, 4500), MK_SHIFT);
    Mouse_ForgetClicks();
    ASSERT_EQ(DrawObj_Selected().size(), 2u);
    ASSERT_TRUE(DrawObj_IsCommandEnabled(380));
    Cmd_Execute(380, kRunWithDialog, nullptr, 0);
    settle();
    // Three drawings were made and two of them became one, which leaves the group and the line.
    ASSERT_EQ(drawings().size(), 2u) << "the rectangle and the ellipse make one drawing";
    const std::vector<FloatObj*> sel = DrawObj_Selected();
    ASSERT_EQ(sel.size(), 1u);
    FloatObj* group = sel[0];
    EXPECT_EQ(shapeCount({group}), 2);
    EXPECT_TRUE(DrawObj_IsCommandEnabled(381));
    const TrackFrame before = frameOf(group);
    // This command gives a quarter turn. By the drawn numbers, the group of 5000 by 2500 about
    // (3500, 4250) becomes 2500 by 5000 about the same middle.
    Cmd_Execute(383, kRunWithDialog, nullptr, 0);
    settle();
    const TrackFrame after = frameOf(group);
    const std::int32_t slack = 3 * unitsPerPixel();
    EXPECT_NEAR(after.width(), before.height(), slack);
    EXPECT_NEAR(after.height(), before.width(), slack);
    EXPECT_NEAR(after.left + after.width() / 2, before.left + before.width() / 2, slack);
    EXPECT_NEAR(after.top + after.height() / 2, before.top + before.height() / 2, slack);
    expectShapesInsideContent(group);
    // Ungrouped again, each shape stands where the group showed it.
    Cmd_Execute(381, kRunWithDialog, nullptr, 0);
    settle();
    EXPECT_EQ(drawings().size(), 3u);
    // The shapes must lie within the group's turned frame, not the one from before the turn:
    // ungrouping has to carry the turn over into each shape's own place.
    for (FloatObj* obj : drawings()) {
        const TrackFrame f = frameOf(obj);
        if (obj == c) continue;
        EXPECT_GE(f.left, after.left - slack);
        EXPECT_LE(f.right, after.right + slack);
        EXPECT_GE(f.top, after.top - slack);
        EXPECT_LE(f.bottom, after.bottom + slack);
    }
}

TEST_F(DrawingWindowTest, AShapeWithTextTurnsAsOneWithout) {
    for (const int type : {kShapeRect, kShapeEllipse}) {
        FloatObj* obj = drawShape(type, 1000, 3000, 4000, 4000);
        ASSERT_NE(obj, nullptr);
        ASSERT_TRUE(DrawObj_IsCommandEnabled(579));
        // Adding text puts the caret into the shape and lets go of the drawing. The text is
        // therefore left and the drawing selected again before it is turned.
        Cmd_Execute(579, kRunWithDialog, nullptr, 0);
        Doc_EnsureBodyText();
        Block_ClearAll(0);
        Block_ObjSelect(obj);
        settle();
        const TrackFrame before = frameOf(obj);
        Cmd_Execute(383, kRunWithDialog, nullptr, 0);
        settle();
        const TrackFrame after = frameOf(obj);
        // The 3000 by 1000 frame has to become 1000 by 3000, with the text list in the shape
        // making no difference.
        EXPECT_NEAR(after.width(), before.height(), 3 * unitsPerPixel()) << "type " << type;
        EXPECT_NEAR(after.height(), before.width(), 3 * unitsPerPixel()) << "type " << type;
        expectShapesInsideContent(obj);
        // The selection is cleared so that the next round's shape is the only one the commands act
        // on.
        Block_ClearAll(0);
    }
}

TEST_F(DrawingWindowTest, GroupingThatRunsOutOfMemoryLosesNoDrawing) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 2000, 2000);
    FloatObj* b = drawShape(kShapeEllipse, 2500, 1500, 3500, 2500);
    ASSERT_TRUE(a && b);
    bool grouped = false;
    // Each round lets one more allocation succeed before the failure, so memory runs out at a
    // later step of the grouping each time. The loop ends with the first round that gets through,
    // and 200 bounds it.
    for (long k = 0; k < 200 && !grouped; ++k) {
        Block_ClearAll(0);
        // A failed grouping may leave another selection behind, so each round selects the
        // document's drawings anew.
        for (FloatObj* obj : drawings()) Block_ObjSelect(obj);
        int result = 0;
        {
            // The scope ends right after the call, so that the failure hits the grouping and not
            // the refresh or the checks.
            MemFailureScope fail(k);
            result = DrawObj_Group();
        }
        // The error left by the failed round is cleared before the window settles and before the
        // next round begins.
        L20_SetError(0);
        L20_ErrorDiscard();
        settle();
        const std::vector<FloatObj*> all = drawings();
        // Two shapes in total is the rule for success and failure alike. The drawings differ: one
        // after success, and still two after a failure, so no half-made group remains.
        ASSERT_EQ(shapeCount(all), 2) << "after " << k << " allocations";
        if (result) {
            EXPECT_EQ(all.size(), 1u);
            grouped = true;
        } else {
            EXPECT_EQ(all.size(), 2u) << "after " << k << " allocations";
        }
    }
    EXPECT_TRUE(grouped);
}

TEST_F(DrawingWindowTest, DrawingsOnDifferentPagesAreNotGrouped) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 2000, 2000);
    ASSERT_NE(a, nullptr);
    FloatObj* b = drawShape(kShapeRect, 2500, 1000, 3500, 2000);
    ASSERT_NE(b, nullptr);
    // The page is changed in the object alone. Nothing settles between this and the call, as a new
    // layout would work the page out again.
    b->page = a->page + 1;
    Block_ClearAll(0);
    Block_ObjSelect(a);
    Block_ObjSelect(b);
    EXPECT_EQ(DrawObj_Group(), 0);
    EXPECT_EQ(drawings().size(), 2u);
    // The refusal leaves a message text as its error, so the user is told the reason and not
    // merely left with two drawings.
    EXPECT_EQ(L20_GetError(), kErrMessageText) << "the refusal says why";
    EXPECT_FALSE(L20_GetErrorStr().empty());
}

TEST_F(DrawingWindowTest, GroupingWhileATextBoxIsTypedInGroupsTheSelection) {
    FloatObj* a = drawShape(kShapeRect, 1000, 3000, 3000, 4000);
    FloatObj* b = drawShape(kShapeEllipse, 3500, 3000, 5000, 4500);
    FloatObj* box = drawShape(kShapeTextBox, 1000, 6000, 3000, 7000);
    ASSERT_TRUE(a && b && box);
    // A new text box takes the caret at once, so the clicks below happen while typing is directed
    // into a drawing.
    ASSERT_EQ(g_edit->textKind, kTextDrawing) << "a new text box is typed into";
    Mouse_ForgetClicks();
    click(pagePx(2000, 3500));
    Mouse_ForgetClicks();
    // The first click had to leave the text and select the rectangle. This one adds the ellipse,
    // and the text box must not come along.
    click(pagePx(4250, 3750), MK_SHIFT);
    Mouse_ForgetClicks();
    ASSERT_EQ(DrawObj_Selected().size(), 2u);
    Cmd_Execute(380, kRunWithDialog, nullptr, 0);
    settle();
    EXPECT_EQ(L20_GetError(), 0u);
    // Three drawings become two: the group and the text box, which stays on its own.
    EXPECT_EQ(drawings().size(), 2u) << "the rectangle and the ellipse make one drawing";
    ASSERT_EQ(DrawObj_Selected().size(), 1u);
    EXPECT_EQ(shapeCount(DrawObj_Selected()), 2);
    EXPECT_TRUE(DrawObj_IsCommandEnabled(381));
}

TEST_F(DrawingWindowTest, OnlyAGroupOfShapesHasSomethingToUngroup) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 2000, 2000);
    FloatObj* b = drawShape(kShapeEllipse, 2500, 1500, 3500, 2500);
    ASSERT_TRUE(a && b);
    Block_ClearAll(0);
    EXPECT_FALSE(DrawObj_SingleSelectionIsShape()) << "nothing selected";
    Block_ObjSelect(a);
    EXPECT_TRUE(DrawObj_SingleSelectionIsShape()) << "one plain rectangle";
    Block_ObjSelect(b);
    EXPECT_FALSE(DrawObj_SingleSelectionIsShape()) << "two selected";
    // Grouped, the selection is one drawing again, but of two shapes. So the question is about the
    // tree as well as the number selected.
    ASSERT_EQ(DrawObj_Group(), 1);
    settle();
    ASSERT_EQ(DrawObj_Selected().size(), 1u);
    EXPECT_FALSE(DrawObj_SingleSelectionIsShape()) << "one drawing of two shapes";
}

// A template file of the drawing's tree, one entry.
std::string templateOf(const test::TestHome& home, FloatObj* obj, std::uint32_t options) {
    DrawTplFile store;
    store.description = "Mine";
    DrawTplEntry e;
    // A tree that cannot be turned into an entry gives an empty path and writes no file. Callers
    // check for that before they use it.
    if (!DrawTpl_EntryFromTree(*DrawObj_TreeOf(obj), "shape", options, &e)) return {};
    store.entries.push_back(e);
    const std::vector<std::uint8_t> b = DrawTpl_Serialize(store);
    const std::string path = home.path("mine.dtm");
    home.write(path, std::string(b.begin(), b.end()));
    return path;
}

FloatObj* newest() {
    // Returns the drawing whose key is one below the document's counter, and null when no drawing
    // has it, for instance in a document without drawings.
    FloatObj* found = nullptr;
    for (FloatObj* obj : drawings())
        if (DrawObj_TreeOf(obj)->zKey == static_cast<std::uint32_t>(g_docExtra->zOrder - 1))
            found = obj;
    return found;
}

TEST_F(DrawingWindowTest, AChosenTemplateIsInsertedAtTheCaretAndNotedAsRecent) {
    test::TestHome home;
    // The lists of templates and of recent ones are held in memory across tests, so they are
    // dropped for the recent entry checked below to be this test's own.
    DrawTpl_ForgetLists();
    FloatObj* ellipse = drawShape(kShapeEllipse, 1000, 1000, 4000, 2500);
    ASSERT_NE(ellipse, nullptr);
    const std::string path = templateOf(home, ellipse, 0);
    ASSERT_FALSE(path.empty());
    const std::int32_t w = ellipse->geom.innerWidth, h = ellipse->geom.innerHeight;
    Block_ClearAll(128);

    // The choice is made first and the command then inserts it. In between the size can be asked
    // for, before there is any object.
    DrawTpl_SetPendingInsert(path, 0);
    std::int32_t pw = 0, ph = 0;
    ASSERT_EQ(DrawTpl_PendingSize(&pw, &ph), 1);
    EXPECT_NEAR(pw, w, 2);
    EXPECT_NEAR(ph, h, 2);
    const std::size_t before = drawings().size();
    // The command runs without its dialog and so takes the pending template. The drawing count
    // tells whether it made exactly one.
    ASSERT_EQ(Cmd_Execute(479, kRunWithoutDialog, nullptr, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    settle();
    ASSERT_EQ(drawings().size(), before + 1);
    FloatObj* made = newest();
    ASSERT_NE(made, nullptr);
    // The original ellipse is still in the document, so the newest drawing must be a different
    // object.
    ASSERT_NE(made, ellipse);
    EXPECT_EQ(DrawObj_TreeOf(made)->root->type, kShapeEllipse);
    EXPECT_NEAR(made->geom.innerWidth, w, 2);
    EXPECT_NEAR(made->geom.innerHeight, h, 2);
    EXPECT_EQ(g_docInfo->saved, 0);
    std::string recent;
    int entry = -1;
    ASSERT_EQ(DrawTpl_GetRecent(0, &recent, &entry), 1);
    EXPECT_EQ(recent, path);
    EXPECT_EQ(entry, 0);

    // Scaled to a size asked for, at a point of the page.
    DrawTplInsertParams p;
    // The path goes into a fixed array, and the size given to snprintf keeps a long one from
    // running over its end.
    std::snprintf(p.path, sizeof p.path, "%s", path.c_str());
    p.pagePoint = 1;
    p.page = 0;
    p.x = 2000;
    p.y = 6000;
    // With keepSize off the width and height below count. Doubling the width alone also shows that
    // the template's proportions are not forced.
    p.keepSize = 0;
    p.width = 2 * w;
    p.height = h;
    FloatObj* scaled = DrawTpl_Insert(p);
    ASSERT_NE(scaled, nullptr);
    settle();
    // The size asked for holds the margins.
    EXPECT_NEAR(scaled->geom.innerWidth + Ctrl_ObjHorzMargins(scaled), 2 * w, 4);
    EXPECT_NEAR(scaled->geom.innerHeight + Ctrl_ObjVertMargins(scaled), h, 4);
    TrackFrame f;
    ASSERT_TRUE(DrawObj_PageFrame(scaled, &f));
    EXPECT_NEAR(f.left, 2000, 2 * unitsPerPixel());
    DrawTpl_FreeAll();
}

TEST_F(DrawingWindowTest, ATemplateTakesTheCurrentLineAndFillWhenItsOptionsSaySo) {
    test::TestHome home;
    DrawTpl_ForgetLists();
    FloatObj* rect = drawShape(kShapeRect, 1000, 1000, 3000, 2000);
    ASSERT_NE(rect, nullptr);
    // A copy, not a reference, so that the later comparison is with the attributes as they were
    // when the template was made.
    const DrawAttrs original = DrawObj_TreeOf(rect)->root->attrs;
    const std::string path = templateOf(home, rect, kTplTakeLine);
    // Flipping bits of the original colour gives a value sure to differ from it, so an equal
    // result cannot come about by chance.
    g_drawDefaults.lineColor = original.lineColor ^ 0x00FF00;
    g_drawDefaults.lineThick = original.lineThick + 50;
    g_drawDefaults.faceColor = original.faceColor ^ 0x0000FF;
    DrawTpl_SetPendingInsert(path, 0);
    ASSERT_EQ(Cmd_Execute(479, kRunWithoutDialog, nullptr, 0), 1);
    FloatObj* made = newest();
    ASSERT_NE(made, nullptr);
    const DrawAttrs& a = DrawObj_TreeOf(made)->root->attrs;
    EXPECT_EQ(a.lineColor, g_drawDefaults.lineColor);
    EXPECT_EQ(a.lineThick, g_drawDefaults.lineThick);
    // The option asked for the line alone. The fill default was changed as well, and the new
    // drawing must ignore it.
    EXPECT_EQ(a.faceColor, original.faceColor) << "the fill stays the template's";
    EXPECT_EQ(DrawObj_TreeOf(rect)->root->attrs.lineColor, original.lineColor);
    DrawTpl_FreeAll();
}

TEST_F(DrawingWindowTest, ADamagedTemplateInsertsNothingAndSaysWhy) {
    test::TestHome home;
    DrawTpl_ForgetLists();
    DrawTplFile store;
    DrawTplEntry e;
    e.loaded = kTplAllParts;
    e.name = "broken";
    // The entry claims to have all its parts, but its data is 40 equal bytes that do not make up a
    // drawing, so the error appears when the tree is read.
    e.data = std::vector<std::uint8_t>(40, 0xEE);
    store.entries.push_back(e);
    const std::vector<std::uint8_t> b = DrawTpl_Serialize(store);
    const std::string path = home.path("broken.dtm");
    home.write(path, std::string(b.begin(), b.end()));
    const std::size_t before = drawings().size();
    // Entry 0 is the damaged one. Entry 1 does not exist, as the file holds a single entry. Both
    // must fail with an error and leave the drawings as they were.
    for (const int entry : {0, 1}) {
        SCOPED_TRACE(entry);
        // The error is cleared in each round, so that the check after the command sees the error
        // of this entry and not the last one's.
        L20_SetError(0);
        L20_ErrorDiscard();
        DrawTpl_SetPendingInsert(path, entry);
        Cmd_Execute(479, kRunWithoutDialog, nullptr, 0);
        EXPECT_EQ(Cmd_GetLastResult(), 0);
        EXPECT_NE(L20_GetError(), 0u);
        EXPECT_EQ(drawings().size(), before);
    }
    // A template that could not be inserted is not noted as recent.
    EXPECT_EQ(DrawTpl_RecentCount(), 0);
    DrawTpl_FreeAll();
}

// The attribute dialog as the tests stand in for it: it sees what action
// 373 collected and answers with its own changes.
class FakeAttrDialogs final : public DrawAttrDialogs {
  public:
    std::function<int(DrawAttrDlg*, std::int32_t, int)> edit;
    std::vector<FloatObj*> opened;
    int editAttributes(DrawAttrDlg* rec, std::int32_t caps, int mixed) override {
        // Without a function set by the test the dialog counts as cancelled, so a test that does
        // not expect it changes nothing.
        return edit ? edit(rec, caps, mixed) : 0;
    }
    int editDrawing(FloatObj* obj) override {
        opened.push_back(obj);
        return 0;
    }
    // A box's sheet: the test's change of its placement, applied.
    std::function<void(DrawPlacement*)> placeBox;
    int editBox(FloatObj* obj) override {
        opened.push_back(obj);
        if (!placeBox) return 0;
        // The placement is copied, changed by the test and set as a whole, the way a confirmed
        // sheet would do it. Without a change function the sheet is just noted as opened and
        // cancelled.
        DrawPlacement p = DrawObj_GetPlacement(obj);
        placeBox(&p);
        DrawObj_SetPlacement(obj, p);
        return 1;
    }
};

class DrawingAttributesTest : public DrawingWindowTest {
  protected:
    void SetUp() override {
        DrawingWindowTest::SetUp();
        g_drawAttrDialogs.install(&fake_);
    }
    void TearDown() override {
        g_drawAttrDialogs.install(nullptr);
        DrawingWindowTest::TearDown();
    }
    static const DrawAttrs& attrsOf(FloatObj* obj) { return DrawObj_TreeOf(obj)->root->attrs; }
    FakeAttrDialogs fake_;
};

// Two shapes that disagree on the line colour: the dialog sees the colour
// as mixed and the fill as shared; a new fill reaches both, each keeps its
// own line colour, and new shapes start with the new fill.
TEST_F(DrawingAttributesTest, ANewFillReachesEveryShapeAndMixedValuesStay) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 2000, 2000);
    FloatObj* b = drawShape(kShapeEllipse, 2500, 1000, 3500, 2000);
    ASSERT_TRUE(a && b);
    // The colours are written straight into the shapes, so the disagreement does not depend on how
    // the defaults behave.
    DrawObj_TreeOf(a)->root->attrs.lineColor = 0x0000FF;
    DrawObj_TreeOf(b)->root->attrs.lineColor = 0x00FF00;
    Block_ClearAll(0);
    Block_ObjSelect(a);
    Block_ObjSelect(b);
    // Marked as saved, so that the 0 found at the end can come from the command alone.
    g_docInfo->saved = 1;
    int asked = 0;
    fake_.edit = [&](DrawAttrDlg* rec, std::int32_t caps, int mixed) {
        ++asked;
        EXPECT_EQ(mixed, 1);
        // With drawings selected the dialog is told what they can take. The value -1 is kept for
        // editing the defaults, as a test below shows.
        EXPECT_NE(caps, -1);
        EXPECT_EQ(rec->state[kFieldLineColor], kAttrMixed);
        EXPECT_EQ(rec->state[kFieldFaceColor], kAttrShared);
        EXPECT_EQ(rec->state[kFieldLineThick], kAttrShared);
        rec->attrs.faceColor = 0x00FFFF;
        rec->attrs.lineThick = 120;
        rec->attrs.lineColor = 0xFFFFFF;  // not applied: its state says mixed
        return 1;
    };
    ASSERT_TRUE(Cmd_Execute(373, kRunWithDialog, nullptr, 0));
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(attrsOf(a).faceColor, 0x00FFFF);
    EXPECT_EQ(attrsOf(b).faceColor, 0x00FFFF);
    EXPECT_EQ(attrsOf(a).lineThick, 120);
    // Each shape keeps its own colour although the dialog wrote white into the record: a mixed
    // field is skipped unless its state is changed as well.
    EXPECT_EQ(attrsOf(a).lineColor, 0x0000FF);
    EXPECT_EQ(attrsOf(b).lineColor, 0x00FF00);
    EXPECT_EQ(g_drawDefaults.faceColor, 0x00FFFF);
    EXPECT_EQ(g_docInfo->saved, 0);
}

// A cancelled dialog changes neither the shapes nor the document.
TEST_F(DrawingAttributesTest, ACancelledDialogChangesNothing) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 2000, 2000);
    ASSERT_NE(a, nullptr);
    const DrawAttrs before = attrsOf(a);
    const std::int32_t defaultFill = g_drawDefaults.faceColor;
    g_docInfo->saved = 1;
    // The record is changed and then 0 is returned, so the test shows that a cancelled dialog's
    // edits are thrown away, in the shape and in the defaults.
    fake_.edit = [](DrawAttrDlg* rec, std::int32_t, int mixed) {
        EXPECT_EQ(mixed, 0);
        rec->attrs.faceColor = 0x123456;
        return 0;
    };
    Cmd_Execute(373, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(attrsOf(a).faceColor, before.faceColor);
    EXPECT_EQ(g_drawDefaults.faceColor, defaultFill);
    EXPECT_EQ(g_docInfo->saved, 1);
}

// With nothing selected the dialog edits the defaults of new shapes only,
// and a picture fill never becomes a default.
TEST_F(DrawingAttributesTest, WithNothingSelectedOnlyTheDefaultsChange) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 2000, 2000);
    ASSERT_NE(a, nullptr);
    Block_ClearAll(0);
    const std::int32_t shapeFill = attrsOf(a).faceColor;
    fake_.edit = [](DrawAttrDlg* rec, std::int32_t caps, int) {
        EXPECT_EQ(caps, -1);
        rec->attrs.faceColor = 0x00FF00;
        // A tile kind marked as a picture and a file name are both given. Afterwards the bit must
        // be gone and the name empty, while the plain colour given with them is kept.
        rec->attrs.tileKind |= kTilePicture;
        std::strcpy(rec->attrs.fill.name.data(), "fill.png");
        return 1;
    };
    Cmd_Execute(373, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(g_drawDefaults.faceColor, 0x00FF00);
    EXPECT_EQ(g_drawDefaults.tileKind & kTilePicture, 0u);
    EXPECT_EQ(g_drawDefaults.fill.name[0], 0);
    EXPECT_EQ(attrsOf(a).faceColor, shapeFill);
}

// Only the fields whose state says so, and whose value differs, change; the
// mask names them.
TEST(DrawAttrRecord, ApplyingChangesOnlyTheFieldsToApply) {
    DrawAttrs shape = DrawObj_BuiltInDefaults();
    DrawAttrDlg rec;
    // Unseen marks fields no shape has reported yet. The first shape merged fills them as shared,
    // and later ones are compared with that.
    rec.state.fill(kAttrUnseen);
    DrawAttr_Merge(&rec, shape);
    EXPECT_EQ(rec.state[kFieldLineColor], kAttrShared);
    DrawAttrs other = shape;
    other.lineThick = 300;
    other.etc |= kEtcRoundEdge;
    DrawAttr_Merge(&rec, other);
    // The thickness differs between the two shapes and turns mixed. The rounded edge is a bit of
    // etc and shows up in the corner field.
    EXPECT_EQ(rec.state[kFieldLineThick], kAttrMixed);
    EXPECT_EQ(rec.state[kFieldCorner], kAttrMixed);
    EXPECT_EQ(rec.state[kFieldFaceColor], kAttrShared);
    EXPECT_TRUE(DrawAttr_IsMixed(rec));

    rec.attrs.faceColor = 0x0000FF;
    rec.attrs.gradient.style = 3;
    // This field is mixed, so the 5 is not applied and the shape keeps its 300.
    rec.attrs.lineThick = 5;
    const std::uint32_t mask = DrawAttr_ApplyTo(&other, rec);
    // Three fields were changed in the record and two appear in the mask: fill colour and gradient
    // style. A field is named when it was really written, not when it was merely allowed.
    EXPECT_EQ(mask, static_cast<std::uint32_t>(kMaskFaceColor) | (1u << kFieldGradStyle));
    EXPECT_EQ(other.faceColor, 0x0000FF);
    EXPECT_EQ(other.gradient.style, 3);
    EXPECT_EQ(other.lineThick, 300);
    EXPECT_TRUE(other.etc & kEtcRoundEdge);
    EXPECT_EQ(DrawAttr_ApplyTo(&other, rec), 0u) << "a second time nothing differs";
}

// A double click on a drawing opens its property sheet.
TEST_F(DrawingAttributesTest, ADoubleClickOnADrawingOpensItsSheet) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 3000, 3000);
    ASSERT_NE(a, nullptr);
    Mouse_ForgetClicks();
    // Off the middle, where the turning handle of a selected drawing lies.
    const POINT p = pagePx(1500, 1500);
    // This is the order Windows sends for a double click: press, release, the double-click message
    // in place of the second press, and release.
    mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    mouse(WM_LBUTTONUP, p);
    mouse(WM_LBUTTONDBLCLK, p, MK_LBUTTON);
    mouse(WM_LBUTTONUP, p);
    settle();
    EXPECT_EQ(fake_.opened, std::vector<FloatObj*>{a});
}

// The sheet's placement reaches the drawing: a new size resizes its shapes,
// and the new flow and margins are the object's.
TEST_F(DrawingAttributesTest, APlacementResizesTheDrawingWithItsShapes) {
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 3000, 2000);
    ASSERT_NE(a, nullptr);
    DrawPlacement p = DrawObj_GetPlacement(a);
    EXPECT_TRUE(p.placed);
    // Setting back what was just read reports 0, so confirming an unchanged sheet counts as no
    // change.
    EXPECT_EQ(DrawObj_SetPlacement(a, p), 0) << "nothing changed";
    p.width = 4000;
    p.height = 1000;
    p.flow = kFlowBeside;
    // The first of the outer margins is the left one, which is read back as outerLeft.
    p.outer[0] = 300;
    g_docInfo->saved = 1;
    EXPECT_EQ(DrawObj_SetPlacement(a, p), 1);
    settle();
    // The shapes are scaled in ten-thousandths: a unit or two goes.
    EXPECT_NEAR(a->geom.innerWidth, 4000, 5);
    EXPECT_NEAR(a->geom.innerHeight, 1000, 5);
    // The shape inside is checked as well as the object: scaling the frame alone would leave a
    // 2000 wide shape in a 4000 wide drawing.
    EXPECT_NEAR(DrawObj_TreeOf(a)->root->width, 4000, 5);
    EXPECT_EQ(a->flow, kFlowBeside);
    EXPECT_EQ(a->geom.outerLeft, 300);
    EXPECT_EQ(g_docInfo->saved, 0);
}

}  // namespace

// The anchors the settings give new frames and new drawings, for as long
// as it lives; the settings before come back after.
class AnchorSettings final : public TableSettings {
  public:
    AnchorSettings(std::int32_t frame, std::int32_t drawing)
        : frame_(frame), drawing_(drawing), previous_(g_tableSettings.object()) {
        // The settings in force were already noted by the initialiser above, before this object
        // takes their place. In the other order it would note itself.
        g_tableSettings.install(this);
    }
    ~AnchorSettings() override { g_tableSettings.install(previous_); }
    // A copy would put the earlier settings back when it is destroyed, while the first object
    // still counts on being installed. Copying is therefore ruled out.
    AnchorSettings(const AnchorSettings&) = delete;
    AnchorSettings& operator=(const AnchorSettings&) = delete;
    std::int32_t frameObjectAnchor() override { return frame_; }
    std::int32_t drawingObjectAnchor() override { return drawing_; }

  private:
    std::int32_t frame_;
    std::int32_t drawing_;
    TableSettings* previous_;
};

// ---- Point editing, the point commands, and the keys on selected objects ----------------

class DrawingPointsTest : public DrawingWindowTest {
  protected:
    // A closed triangle, clicked point by point; selected.
    FloatObj* triangle() {
        // The drawings present beforehand are noted, so that the new one can be told from them at
        // the end. Null means that no drawing was made.
        const std::vector<FloatObj*> before = drawings();
        Cmd_Execute(370, kPhasePerform, nullptr, kShapePoly);
        for (const DrawPoint p : {DrawPoint{1000, 1000}, {3000, 1000}, {2000, 2500}}) {
            mouse(WM_MOUSEMOVE, pagePx(p.x, p.y));
            click(pagePx(p.x, p.y));
            Mouse_ForgetClicks();
        }
        // A click 10 units from the first corner closes the outline, so the drawing has four
        // vertices, the last equal to the first.
        click(pagePx(1010, 1010));
        Mouse_ForgetClicks();
        for (FloatObj* obj : drawings())
            if (std::find(before.begin(), before.end(), obj) == before.end()) return obj;
        return nullptr;
    }
    // The vertices on the page.
    static std::vector<DrawPoint> pagePoints(FloatObj* obj) {
        // Vertices are kept relative to the shape, and the shape relative to the frame. Adding all
        // three gives places that can be compared even when an edit moves the frame's corner.
        const TrackFrame f = frameOf(obj);
        const DrawShape* s = DrawObj_TreeOf(obj)->root;
        std::vector<DrawPoint> out;
        for (const DrawPoint& v : s->data.vertices)
            out.push_back({f.left + s->posX + v.x, f.top + s->posY + v.y});
        return out;
    }
    void key(UINT vkey, bool shift = false) {
        // Shift is held around the key and released after it, and the window settles last, so a
        // key never leaves Shift down for the next one.
        if (shift) host_->post(WM_KEYDOWN, VK_SHIFT);
        host_->post(WM_KEYDOWN, vkey);
        host_->post(WM_KEYUP, vkey);
        if (shift) host_->post(WM_KEYUP, VK_SHIFT);
        settle();
    }
};

TEST_F(DrawingPointsTest, PointEditingDragsInsertsAndDeletesVertices) {
    FloatObj* rect = drawShape(kShapeRect, 4000, 4000, 6000, 5000);
    ASSERT_NE(rect, nullptr);
    EXPECT_FALSE(DrawObj_IsCommandEnabled(382)) << "a rectangle has no points to edit";
    // The rectangle is let go before the polygon is clicked, so that the first click does not meet
    // its handles.
    Block_ClearAll(0);
    FloatObj* tri = triangle();
    ASSERT_NE(tri, nullptr);
    Block_ClearAll(0);
    Block_ObjSelect(tri);
    settle();
    ASSERT_TRUE(DrawObj_IsCommandEnabled(382));
    Cmd_Execute(382, kPhasePerform, nullptr, 0);
    const std::int32_t slack = 3 * unitsPerPixel();
    std::vector<DrawPoint> p = pagePoints(tri);
    ASSERT_EQ(p.size(), 4u);

    // The second vertex dragged 500 right and 500 down; the others stay.
    drag(pagePx(p[1].x, p[1].y), pagePx(p[1].x + 500, p[1].y + 500));
    std::vector<DrawPoint> q = pagePoints(tri);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_NEAR(q[1].x, p[1].x + 500, slack);
    EXPECT_NEAR(q[1].y, p[1].y + 500, slack);
    for (const std::size_t i : {0u, 2u, 3u}) {
        EXPECT_NEAR(q[i].x, p[i].x, slack) << i;
        EXPECT_NEAR(q[i].y, p[i].y, slack) << i;
    }
    // Compared exactly: in a closed outline the first and last entries are one point and have to
    // move together.
    EXPECT_EQ(q.front(), q.back()) << "the outline stays closed";

    // A press on the middle of the first segment puts a vertex there,
    // dragged up; Ctrl+click takes it away again.
    const DrawPoint mid{(q[0].x + q[1].x) / 2, (q[0].y + q[1].y) / 2};
    // By the clicked numbers the first segment runs from (1000, 1000) to (3500, 1500), so its
    // middle is (2250, 1250). Pulled to 650 it passes the top of the frame, which has to grow
    // without moving the other points on the page.
    drag(pagePx(mid.x, mid.y), pagePx(mid.x, mid.y - 600));
    std::vector<DrawPoint> r = pagePoints(tri);
    // The press on the segment adds a vertex: four entries become five, and the new one stands at
    // index 1, after the segment's start.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_NEAR(r[1].x, mid.x, slack);
    EXPECT_NEAR(r[1].y, mid.y - 600, slack);
    EXPECT_NEAR(r[0].x, q[0].x, slack) << "the frame grew upward, the old points stayed";
    EXPECT_NEAR(r[0].y, q[0].y, slack);
    // Ctrl+click on the new vertex deletes it, and the outline is back to its four entries with
    // the old second corner in place.
    click(pagePx(r[1].x, r[1].y), MK_CONTROL);
    r = pagePoints(tri);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NEAR(r[1].x, q[1].x, slack);
    EXPECT_NEAR(r[1].y, q[1].y, slack);

    // A closed triangle still loses a corner; the line that is left keeps
    // its last two.
    click(pagePx(r[2].x, r[2].y), MK_CONTROL);
    r = pagePoints(tri);
    // Three entries are two different corners and the repeated first one, the least a closed
    // outline may have. The next Ctrl+click is therefore refused and the count stays.
    ASSERT_EQ(r.size(), 3u);
    click(pagePx(r[1].x, r[1].y), MK_CONTROL);
    EXPECT_EQ(pagePoints(tri).size(), 3u);
    const TrackFrame f = frameOf(tri);
    EXPECT_EQ(f.width(), DrawObj_TreeOf(tri)->root->width) << "the control follows the points";
    EXPECT_EQ(g_docInfo->saved, 0);
}

TEST_F(DrawingPointsTest, OpeningAClosedPolygonLeavesItsEndsApart) {
    FloatObj* tri = triangle();
    ASSERT_NE(tri, nullptr);
    ASSERT_TRUE(DrawObj_IsCommandEnabled(558));
    // The polygon is still selected from being made, so the command acts on it without another
    // selection.
    Cmd_Execute(558, kPhasePerform, nullptr, 0);
    const DrawShape* s = DrawObj_TreeOf(tri)->root;
    EXPECT_FALSE(s->attrs.etc & kEtcClosed);
    // An open outline may not keep the repeated point. If it stayed, the ends would still meet and
    // the shape would look closed.
    EXPECT_NE(s->data.vertices.front(), s->data.vertices.back());
    // The frame is fitted to the points again, as it is after point editing.
    EXPECT_EQ(frameOf(tri).width(), s->width);
    EXPECT_FALSE(DrawObj_IsCommandEnabled(558)) << "an open outline has nothing to open";
}

// A drawing whose size is fixed keeps its frame: its points are not
// edited, it is not opened and its turn is not cancelled.
TEST_F(DrawingPointsTest, ADrawingOfFixedSizeKeepsItsFrame) {
    FloatObj* tri = triangle();
    ASSERT_NE(tri, nullptr);
    // Both commands are available first, so that their loss below comes from the fixed size and
    // from nothing else.
    ASSERT_TRUE(DrawObj_IsCommandEnabled(382));
    ASSERT_TRUE(DrawObj_IsCommandEnabled(558));
    Pic_SetFixedSize(tri, 1);
    EXPECT_FALSE(DrawObj_IsCommandEnabled(382));
    EXPECT_FALSE(DrawObj_IsCommandEnabled(558));
    Block_ClearAll(0);
    FloatObj* rect = drawShape(kShapeRect, 2000, 4000, 5000, 5000);
    ASSERT_NE(rect, nullptr);
    // Cancelling a turn is offered when there is one, so the rectangle is turned by 30 degrees
    // before its size is fixed.
    ASSERT_TRUE(DrawObj_CommitRotation(rect, 30));
    settle();
    ASSERT_TRUE(DrawObj_IsCommandEnabled(539));
    Pic_SetFixedSize(rect, 1);
    EXPECT_FALSE(DrawObj_IsCommandEnabled(539));
    EXPECT_FALSE(DrawObj_IsCommandEnabled(579)) << "no text grows it";
    // Its handles do not resize it.
    Pic_SetFixedSize(rect, 0);
    Block_ClearAll(0);
    FloatObj* box = drawShape(kShapeRect, 6000, 1000, 8000, 2000);
    ASSERT_NE(box, nullptr);
    Pic_SetFixedSize(box, 1);
    // The size was fixed while the drawing was selected. Selecting it again gives it the handles
    // that belong to a fixed drawing.
    Block_ClearAll(0);
    Block_ObjSelect(box);
    settle();
    const TrackFrame before = frameOf(box);
    // This is the same corner drag that resizes an ordinary rectangle in another test. Here width
    // and height must not change at all.
    drag(pagePx(before.right, before.bottom), pagePx(before.right + 1000, before.bottom + 500));
    EXPECT_EQ(frameOf(box).width(), before.width());
    EXPECT_EQ(frameOf(box).height(), before.height());
}

TEST_F(DrawingPointsTest, CancellingARotationLevelsTheDrawingAboutItsMiddle) {
    FloatObj* rect = drawShape(kShapeRect, 2000, 2000, 5000, 3000);
    ASSERT_NE(rect, nullptr);
    const TrackFrame before = frameOf(rect);
    EXPECT_FALSE(DrawObj_IsCommandEnabled(539)) << "nothing to cancel yet";
    ASSERT_TRUE(DrawObj_CommitRotation(rect, 30));
    settle();
    ASSERT_TRUE(DrawObj_IsCommandEnabled(539));
    Cmd_Execute(539, kPhasePerform, nullptr, 0);
    settle();
    const DrawShape* s = DrawObj_TreeOf(rect)->root;
    // Taken modulo 360, as a level drawing may carry either 0 or a full turn.
    EXPECT_EQ(DrawObj_ShapeAngle(s, 1000) % 360, 0);
    const TrackFrame after = frameOf(rect);
    // Turning there and back rounds the corners each time, so a few units may be lost. The middle
    // is compared too, because it is the point the turn runs about.
    EXPECT_NEAR(after.width(), before.width(), 4);
    EXPECT_NEAR(after.height(), before.height(), 4);
    EXPECT_NEAR(after.left + after.width() / 2, before.left + before.width() / 2, 4);
    EXPECT_NEAR(after.top + after.height() / 2, before.top + before.height() / 2, 4);
    EXPECT_FALSE(DrawObj_IsCommandEnabled(539));
}

TEST_F(DrawingPointsTest, TabCyclesTheFloatingObjectsAndArrowsNudgeTheSelection) {
    // Anchored to their paragraphs, the drawings keep to the text area.
    const AnchorSettings settings(kAnchorPaper, kAnchorPara);
    FloatObj* a = drawShape(kShapeRect, 1000, 1000, 2000, 1500);
    FloatObj* b = drawShape(kShapeRect, 1000, 3000, 2000, 3500);
    FloatObj* c = drawShape(kShapeRect, 1000, 5000, 2000, 5500);
    ASSERT_TRUE(a && b && c);
    std::vector<FloatObj*> order;
    // Tab follows the page's own list of objects, so the expected order is read from that list and
    // not assumed from the order of drawing.
    for (FloatObj* obj = g_pageState->objects; obj; obj = obj->link2) order.push_back(obj);
    ASSERT_EQ(order.size(), 3u);
    Block_ClearAll(0);
    // Starting from the last entry tests the wrap at once: the next one is the first.
    Block_ObjSelect(order[2]);
    settle();
    key(VK_TAB);
    EXPECT_EQ(DrawObj_Selected(), std::vector<FloatObj*>{order[0]}) << "past the last: the first";
    key(VK_TAB);
    EXPECT_EQ(DrawObj_Selected(), std::vector<FloatObj*>{order[1]});
    // Back twice from the second entry: once to the first, and once more round to the last.
    key(VK_TAB, true);
    key(VK_TAB, true);
    EXPECT_EQ(DrawObj_Selected(), std::vector<FloatObj*>{order[2]}) << "before the first: the last";

    const TrackFrame fa = frameOf(a);
    Block_ClearAll(0);
    Block_ObjSelect(a);
    Block_ObjSelect(b);
    settle();
    key(VK_RIGHT);
    key(VK_DOWN);
    // One arrow key moves the selection by 15 units, and both keys were sent, so each axis changes
    // by 15.
    EXPECT_EQ(frameOf(a).left, fa.left + 15);
    EXPECT_EQ(frameOf(a).top, fa.top + 15);
    EXPECT_EQ(DrawObj_Selected().size(), 2u) << "the keys leave the selection alone";

    // One pushed to the top of the text area stays there; the other moves.
    const TrackFrame fb = frameOf(b);
    // Moving up by all but 5 units leaves the first drawing 5 below the top of the text. Both
    // drawings can take that move, hence the 2 returned.
    const std::int32_t up = frameOf(a).top - 5;
    ASSERT_EQ(DrawObj_NudgeSelection(0, -up), 2);
    const TrackFrame top = frameOf(a);
    // Another 15 up would put the first at -10, outside the text area. It stays, and the second
    // still moves: each object is tested by itself.
    key(VK_UP);
    EXPECT_EQ(frameOf(a).top, top.top) << "it would leave the text area";
    EXPECT_EQ(frameOf(b).top, fb.top - up - 15);
}

// The page background's picture, placed at a position, is selected by a
// click and then moved, sized, nudged and cut like an object; each change
// goes into the document's background settings.
TEST_F(DrawingPointsTest, ThePageBackgroundPictureIsMovedSizedNudgedAndCut) {
    const test::TestHome home;
    PicBitmap bitmap;
    bitmap.width = bitmap.height = 40;
    bitmap.argb.assign(40 * 40, 0xFF00FF00u);
    const std::string file = home.path("tmp") + "/bg.png";
    ASSERT_EQ(L20_PicWriteFile(file, bitmap, "PNG", 100), 1);
    PageBackground bg;
    bg.colour = 0x0000FF;
    bg.path = file;
    bg.placement = kBgAtPosition;
    bg.w = bg.h = 1000;
    // The settings go in twice. With this first set the paint code can be asked where the picture
    // falls, and that tells where the paper's corner lies.
    PageBg_SetCurrent(bg);
    // The paper's corner in page units: the picture goes to page (3000, 7000),
    // below the text.
    std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
    View_PageOrigin(0, &paperX, &bodyY, &x0, &y0);
    const DcRect paper = Paint_BackgroundPictureRect(0);
    // The page's origin is taken off, so the corner is in the units pagePx works with. The wanted
    // place less the corner gives the offset the settings store.
    const std::int32_t cornerX = paper.x - x0, cornerY = paper.y - bodyY;
    bg.x = 3000 - cornerX;
    bg.y = 7000 - cornerY;
    PageBg_SetCurrent(bg);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    settle();

    click(pagePx(3500, 7500));
    ASSERT_EQ(Block_ObjOnlySelected(), &g_bgPseudoObj);
    TrackFrame f = frameOf(&g_bgPseudoObj);
    EXPECT_EQ(f.left, 3000);
    EXPECT_EQ(f.top, 7000);
    EXPECT_EQ(f.width(), 1000);

    // Moved by a drag: the point is a whole pixel, the move lands within one.
    Mouse_ForgetClicks();
    drag(pagePx(3500, 7500), pagePx(4500, 8000));
    const std::int32_t px = unitsPerPixel();
    EXPECT_NEAR(PageBg_Current().x - bg.x, 1000, px);
    EXPECT_NEAR(PageBg_Current().y - bg.y, 500, px);
    EXPECT_EQ(PageBg_Current().w, 1000);
    EXPECT_EQ(Block_ObjOnlySelected(), &g_bgPseudoObj);

    // Sized by its corner handle, keeping its proportions as a picture does.
    f = frameOf(&g_bgPseudoObj);
    Mouse_ForgetClicks();
    drag(pagePx(f.right, f.bottom), pagePx(f.right + 500, f.bottom + 500));
    EXPECT_NEAR(PageBg_Current().w, 1500, 2 * px);
    // Width and height are equal exactly: the corner drag keeps the proportions of the square
    // picture however the pixels fall.
    EXPECT_EQ(PageBg_Current().w, PageBg_Current().h);
    EXPECT_EQ(frameOf(&g_bgPseudoObj).left, f.left);

    // Nudged by the arrow keys.
    const std::int32_t before = PageBg_Current().x;
    key(VK_RIGHT);
    // A nudge is the same 15 units as for drawings and needs no slack, as no mouse point is
    // involved.
    EXPECT_EQ(PageBg_Current().x, before + 15);

    // Cut: the picture leaves the pages, the colour stays.
    ASSERT_EQ(Scrap_CutCopyBlock(kScrapCut | kScrapEmptyFirst, 0), 1);
    EXPECT_FALSE(PageBg_Current().hasPicture());
    EXPECT_EQ(PageBg_Current().colour, 0x0000FF);
    EXPECT_EQ(Block_ObjFirstSelected(), nullptr);
    // The background is document state outside the object lists, so the test takes its colour away
    // itself.
    PageBg_Clear();
}

// The text of a shape as UTF-8, without its paragraph end.
std::string shapeText(const DrawShape* s) {
    // A shape that has never been given text has no list at all, and counts as empty. Otherwise
    // the length includes the paragraph end, which is why one unit is left off.
    if (!s->attrs.text) return {};
    return Code_HStrToUtf8(
        HStringView(Para_Text(s->attrs.text), static_cast<std::size_t>(s->attrs.text->length - 1)));
}

// Near-black pixels of the window in a rectangle (the letters, not the red
// edit frame or the blue grid).
int darkPixels(POINT from, POINT to) {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    // A failed read gives -1, which is lower than any count and makes comparisons for more ink
    // fail.
    if (!L20_DcReadPixels(static_cast<HDC>(g_screen->surface), &px, &w, &h)) return -1;
    int dark = 0;
    // The rectangle is cut to the window on all four sides, so a point off the screen cannot index
    // outside the pixels.
    for (int y = std::max<int>(from.y, 0); y < std::min<int>(to.y, h); ++y)
        for (int x = std::max<int>(from.x, 0); x < std::min<int>(to.x, w); ++x) {
            const std::uint32_t c = px[static_cast<std::size_t>(y * w + x)];
            if (((c >> 16) & 0xFF) < 90 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90) ++dark;
        }
    return dark;
}

TEST_F(DrawingPointsTest, AddedTextIsTypedIntoAndTheDrawingStays) {
    FloatObj* rect = drawShape(kShapeRect, 2000, 2000, 5000, 3500);
    ASSERT_NE(rect, nullptr);
    ASSERT_TRUE(DrawObj_IsCommandEnabled(579));
    Cmd_Execute(579, kPhasePerform, nullptr, 0);
    settle();
    DrawShape* s = DrawObj_TreeOf(rect)->root;
    EXPECT_TRUE(s->attrs.etc & kEtcHasText);
    ASSERT_EQ(g_edit->textKind, kTextDrawing);
    // Had the drawing stayed selected, the letters typed and above all Backspace below would act
    // on the object instead of its text.
    EXPECT_TRUE(DrawObj_Selected().empty()) << "the keys act on the text, not the drawing";
    // Ink is counted before typing as well, since the area may already hold dark pixels. Just the
    // increase is put down to the letters.
    const int inkBefore = darkPixels(pagePx(2100, 2100), pagePx(4900, 3400));
    for (char c : std::string("abc")) key(VK_A + (c - 'a'));
    // Three letters are typed and one is taken back, which leaves "ab" and shows that Backspace
    // edits the text and does not delete the drawing.
    key(VK_BACK);
    EXPECT_GT(darkPixels(pagePx(2100, 2100), pagePx(4900, 3400)), inkBefore + 20)
        << "the letters show in the shape";
    EXPECT_EQ(shapeText(s), "ab");
    ASSERT_EQ(drawings().size(), 1u) << "typing kept the drawing";
    EXPECT_EQ(drawings()[0], rect);
    // The caret stands in the shape's text area on the window.
    const DcRect r = View_ObjectRect(rect);
    // The caret must lie inside the drawing's rectangle on the window. A caret still counted from
    // the body text would fall outside or at its edge.
    EXPECT_GT(g_view->caretX, r.x);
    EXPECT_LT(g_view->caretX, r.x + r.w);
    EXPECT_GE(g_view->caretY, r.y);
    EXPECT_LT(g_view->caretY, r.y + r.h);
    EXPECT_FALSE(DrawObj_IsCommandEnabled(579)) << "it has its text";

    Doc_EnsureBodyText();
    settle();
    EXPECT_EQ(g_edit->textKind, kTextBody);
    // Leaving the text must keep it: the letters are read once more after the caret is back in the
    // body.
    EXPECT_EQ(shapeText(s), "ab");
}

TEST_F(DrawingPointsTest, AClickInTheTextOfTheSelectedDrawingPlacesTheCaretThere) {
    FloatObj* rect = drawShape(kShapeRect, 2000, 2000, 5000, 3500);
    ASSERT_NE(rect, nullptr);
    Cmd_Execute(579, kPhasePerform, nullptr, 0);
    settle();
    for (char c : std::string("xy")) key(VK_A + (c - 'a'));
    // The text is left and the selection cleared, so the two clicks below start from a drawing
    // that is neither typed into nor selected.
    Doc_EnsureBodyText();
    Block_ClearAll(0);
    settle();
    DrawShape* s = DrawObj_TreeOf(rect)->root;
    ASSERT_EQ(shapeText(s), "xy");

    // The first click selects the drawing; the second enters its text.
    const POINT inside = pagePx(3500, 2750);
    click(inside);
    // Forgetting the first click matters here: joined as a double click, the pair would open the
    // property sheet instead of entering the text.
    Mouse_ForgetClicks();
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(DrawObj_Selected(), std::vector<FloatObj*>{rect});
    click(inside);
    Mouse_ForgetClicks();
    ASSERT_EQ(g_edit->textKind, kTextDrawing);
    // The caret is in the shape's own paragraph list, so typing now extends "xy" and not the body.
    EXPECT_EQ(g_caret->para, s->attrs.text);
    // Far right of the short line: the caret goes to its end.
    EXPECT_EQ(g_caret->index, 2);
    key(VK_A + ('z' - 'a'));
    EXPECT_EQ(shapeText(s), "xyz");
    // A click on the text before the first letter puts the caret there.
    std::int32_t ox = 0, oy = 0;
    // The origin of the text being edited is in document units, which is why the scroll position
    // is taken off before the conversion to pixels.
    ASSERT_TRUE(DrawText_Origin(&ox, &oy));
    auto* dc = static_cast<HDC>(g_screen->surface);
    click({L20_DcLogToPixX(dc, ox + 1 - g_view->scrollX),
           L20_DcLogToPixY(dc, oy + 20 - g_view->scrollY)});
    Mouse_ForgetClicks();
    ASSERT_EQ(g_edit->textKind, kTextDrawing);
    // One unit right of the origin is still before the middle of the first letter, so the caret
    // goes in front of it.
    EXPECT_EQ(g_caret->index, 0);
    // A click on the page outside the drawing goes back to the body.
    click(pagePx(200, 6000));
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(drawings().size(), 1u);
}

// Modify Table opens the sheet of the table at the caret (here the one
// selected); a new size scales its cells, new inner margins are the cells'.
TEST_F(DrawingAttributesTest, ModifyTableResizesTheTableWithItsCells) {
    const TableSizeRecord size{2, 2};
    // The size travels with the tool as raw bytes and its length. The table itself is made when
    // the frame is dragged.
    ASSERT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolTable, &size, sizeof size), 1);
    drag(pagePx(1000, 1500), pagePx(5000, 3500));
    FloatObj* table = nullptr;
    for (FloatObj* obj = g_pageState->objects; obj; obj = obj->link2)
        if (obj->code == kCtrlBox) table = obj;
    ASSERT_NE(table, nullptr);
    // The size as made is noted, since the drag's pixels decide it and the doubling below has to
    // be measured from there.
    const std::int32_t w = table->geom.innerWidth, h = table->geom.innerHeight;
    Block_ClearAll(0);
    EXPECT_EQ(Cmd_Execute(267, kRunWithDialog, nullptr, 0), 0) << "not a text box";
    Block_ObjSelect(table);
    fake_.placeBox = [&](DrawPlacement* p) {
        // The width is doubled and the height left alone, so a change in the other direction would
        // show.
        p->width = w * 2;
        p->inner[0] = 100;
    };
    ASSERT_EQ(Cmd_Execute(266, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(fake_.opened, std::vector<FloatObj*>{table});
    EXPECT_EQ(table->geom.innerWidth, 2 * w);
    EXPECT_EQ(table->geom.innerHeight, h);
    EXPECT_EQ(table->geom.cellLeft, 100);
    ASSERT_EQ(table->box.cells.size(), 4u);
    // Cell 1 is the right-hand cell of the first row. It must begin where cell 0 ends, and
    // together they fill the new width to within a unit of rounding.
    EXPECT_EQ(table->box.cells[1].x, table->box.cells[0].width) << "the columns follow";
    EXPECT_NEAR(table->box.cells[1].x + table->box.cells[1].width, 2 * w, 1);
}

// ---- Frame tools -----------------------------------------------------------------------

class FrameToolTest : public DrawingPointsTest {
  protected:
    // The floating objects of the body text, in text order.
    static std::vector<FloatObj*> objects() {
        std::vector<FloatObj*> out;
        // The paragraph list is a ring, so the walk stops when the next one is the first again.
        // Within a paragraph it steps by each control's full length, because a control takes up
        // several units and its inner ones must not be read as characters. The paragraph end is
        // left out.
        for (Paragraph* p = g_docInfo->body; p; p = p->next == g_docInfo->body ? nullptr : p->next)
            for (std::int32_t i = 0; i < p->length - 1; i += Ctrl_UnitLength(Para_Text(p)[i])) {
                const HChar u = Para_Text(p)[i];
                if (u == kCtrlBox || u == kCtrlImage || u == kCtrlLine)
                    if (FloatObj* obj = Ctrl_Obj(Para_Text(p) + i)) out.push_back(obj);
            }
        return out;
    }
};

TEST_F(FrameToolTest, ATableFrameMakesTheAskedTableFillingTheFrame) {
    // Rows come first: two rows of three columns make the six cells expected below.
    const TableSizeRecord size{2, 3};
    ASSERT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolTable, &size, sizeof size), 1);
    // The cursor names the tool before anything is pressed, so it has to follow the armed tool and
    // not an object under the mouse.
    EXPECT_EQ(DrawObj_CursorAt(0, 0, 0), kTrackCursorTableFrame);
    drag(pagePx(1000, 1500), pagePx(7000, 3500));
    const std::vector<FloatObj*> made = objects();
    ASSERT_EQ(made.size(), 1u);
    FloatObj* box = made[0];
    EXPECT_EQ(box->code, kCtrlBox);
    EXPECT_EQ(box->box.kind, kBoxTable);
    EXPECT_EQ(box->anchor, kAnchorPaper) << "as the settings say by default";
    EXPECT_EQ(box->box.cells.size(), 6u) << "two rows of three";
    const std::int32_t slack = 2 * unitsPerPixel();
    EXPECT_NEAR(box->geom.innerWidth, 6000, slack);
    EXPECT_NEAR(box->geom.innerHeight, 2000, slack);
    EXPECT_FALSE(DrawTool_Creates(g_drawTool)) << "the tool makes one object";
    // Typing goes into its first cell.
    ASSERT_EQ(g_edit->textKind, kTextCell);
    StatusInfo status;
    View_BuildStatus(&status);
    // The status line names the kind of box and the cell the caret is in, A1 being the first.
    EXPECT_STREQ(status.area, "Table A1");
    key(VK_A + ('o' - 'a'));
    key(VK_A + ('k' - 'a'));
    Paragraph* cell = box->box.cells[0].text;
    ASSERT_NE(cell, nullptr);
    // Two units are read from the start of the cell's text, which leaves out its paragraph end.
    EXPECT_EQ(Code_HStrToUtf8(HStringView(Para_Text(cell), 2)), "ok");
    // Left, its content stands where the frame was drawn.
    key(VK_ESCAPE, true);
    // Shift+Esc leaves the cell. The frame is measured after that, with the caret back in the
    // body.
    ASSERT_EQ(g_edit->textKind, kTextBody);
    TrackFrame f;
    ASSERT_TRUE(DrawObj_PageFrame(box, &f));
    EXPECT_NEAR(f.left, 1000, slack);
    EXPECT_NEAR(f.top, 1500, slack);
}

TEST_F(FrameToolTest, AButtonFrameIsNamedAButtonWhileTypedInto) {
    ASSERT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolKind | kToolButton, nullptr, 0), 1);
    drag(pagePx(2000, 2000), pagePx(4000, 2600));
    const std::vector<FloatObj*> made = objects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->box.kind, kBoxButton);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    StatusInfo status;
    View_BuildStatus(&status);
    // A button is a box with a cell like a table or text box, so the name has to come from the
    // box's kind.
    EXPECT_STREQ(status.area, "Button");
}

// A selected text box is resized by its handles; its text flows in the
// new width. A table's handles only move it.
TEST_F(FrameToolTest, ATextBoxIsResizedByItsHandles) {
    ASSERT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolKind | kToolTextBox, nullptr, 0), 1);
    drag(pagePx(2000, 2000), pagePx(5000, 3000));
    const std::vector<FloatObj*> made = objects();
    ASSERT_EQ(made.size(), 1u);
    FloatObj* box = made[0];
    // Making the box put the caret into its cell. It has to be left and the box selected as an
    // object before it has handles to drag.
    Doc_EnsureBodyText();
    Block_ClearAll(0);
    Block_ObjSelect(box);
    settle();
    const TrackFrame start = frameOf(box);
    // The inner size is what the text flows in, so it is noted beside the frame and compared after
    // the drag.
    const std::int32_t width = box->geom.innerWidth, height = box->geom.innerHeight;
    drag(pagePx(start.right, start.bottom), pagePx(start.right + 1000, start.bottom + 500));
    const std::int32_t slack = 2 * unitsPerPixel();
    EXPECT_NEAR(box->geom.innerWidth, width + 1000, slack);
    EXPECT_NEAR(box->geom.innerHeight, height + 500, slack);
    // The one cell has to take the new width exactly. Otherwise the frame would grow while the
    // text kept its old lines.
    EXPECT_EQ(box->box.cells[0].width, box->geom.innerWidth);
    EXPECT_NEAR(frameOf(box).left, start.left, slack) << "the other corner stays";
}

TEST_F(FrameToolTest, ATextBoxFrameIsTypedIntoAtOnce) {
    ASSERT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolKind | kToolTextBox, nullptr, 0), 1);
    drag(pagePx(2000, 2000), pagePx(5000, 3000));
    const std::vector<FloatObj*> made = objects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->box.kind, kBoxTextBox);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    StatusInfo status;
    View_BuildStatus(&status);
    EXPECT_STREQ(status.area, "Text box") << "the status line names the box the caret is in";
    // The letters go straight in after the drag, with no click between, so the new box must hold
    // the caret by itself.
    key(VK_A + ('o' - 'a'));
    key(VK_A + ('k' - 'a'));
    Paragraph* cell = made[0]->box.cells[0].text;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(Code_HStrToUtf8(HStringView(Para_Text(cell), 2)), "ok");

    // The box's margin is not its text: a selection dragged or a Shift+click
    // there does not reach into the body (where typing over the block
    // would copy the body without end).
    HitInfo margin;
    margin.kind = kHitTextBox;
    margin.object = made[0];
    // No part, no cell and a position in the body: this is what a point on the box's margin looks
    // like, although the object is the very box being typed into.
    margin.part = kPartNone;
    margin.pos = {g_docInfo->body, 0};
    EXPECT_FALSE(Hit_IsInCurrentText(&margin, true));
    // With the cell and a position in its text filled in, the same hit counts as inside the
    // current text.
    margin.cell = &made[0]->box.cells[0];
    margin.cellIndex = 0;
    margin.pos = {cell, 0};
    EXPECT_TRUE(Hit_IsInCurrentText(&margin, true));
}

TEST_F(FrameToolTest, ALineFrameRunsTheWayItWasDragged) {
    ASSERT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolKind | kToolLine, nullptr, 0), 1);
    // Dragged up and to the left: the line goes from bottom-right to top-left.
    drag(pagePx(5000, 4000), pagePx(2000, 2500));
    const std::vector<FloatObj*> made = objects();
    ASSERT_EQ(made.size(), 1u);
    const FloatObj* line = made[0];
    ASSERT_EQ(line->code, kCtrlLine);
    const std::int32_t slack = 3 * unitsPerPixel();
    // A line keeps its start in captionPos and number and its end in x2 and y2. From (5000, 4000)
    // to (2000, 2500) the differences are 3000 and 1500, both positive. Swapped ends would make
    // them negative.
    EXPECT_NEAR(line->captionPos - line->x2, 3000, slack);
    EXPECT_NEAR(line->number - line->y2, 1500, slack);
}

TEST_F(FrameToolTest, ATooSmallFrameMakesNothingAndClearsTheSelection) {
    FloatObj* rect = drawShape(kShapeRect, 2000, 2000, 5000, 3500);
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(DrawObj_Selected().size(), 1u);
    ASSERT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolKind | kToolTextBox, nullptr, 0), 1);
    // 70 units each way are too few for a frame. The drag then counts as a press on empty page,
    // which lets the rectangle go but does not delete it.
    drag(pagePx(6000, 5000), pagePx(6070, 5070));
    EXPECT_EQ(objects().size(), 1u) << "only the rectangle";
    EXPECT_TRUE(DrawObj_Selected().empty());
}

TEST_F(FrameToolTest, WithoutFramesTheTextBoxAndTheLineGoInAtTheCaret) {
    // With frames off the tool makes its object at once, at the caret, and no drag follows.
    ASSERT_EQ(Box_InsertByTool(kToolTextBox, ObjectMode::kOff), 1);
    std::vector<FloatObj*> made = objects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->box.kind, kBoxTextBox);
    // Put in at the caret, the box stands in the line like a character, whereas a dragged frame
    // takes its anchor from the settings.
    EXPECT_EQ(made[0]->anchor, kAnchorChar);
    EXPECT_GE(made[0]->geom.innerWidth, 1800);
    EXPECT_EQ(g_edit->textKind, kTextCell) << "its text is typed at once";
    // The caret is in the box's cell now. It goes back to the body first, so that the line is
    // inserted there.
    Doc_EnsureBodyText();
    settle();

    ASSERT_EQ(Box_InsertByTool(kToolLine, ObjectMode::kOff), 1);
    made = objects();
    ASSERT_EQ(made.size(), 2u);
    // Both objects are in the list by now, so the line is found by its code and not by its place.
    const auto line = std::find_if(made.begin(), made.end(),
                                   [](const FloatObj* o) { return o->code == kCtrlLine; });
    ASSERT_NE(line, made.end());
    EXPECT_EQ((*line)->anchor, kAnchorPara);
    // Equal start and end heights make the line level. It runs from the column's first unit to its
    // last, hence a length of the width less 1.
    EXPECT_EQ((*line)->number, (*line)->y2) << "level";
    EXPECT_EQ((*line)->x2 - (*line)->captionPos, g_pageGeom->columnWidth - 1)
        << "across the column";
}

TEST_F(FrameToolTest, ATemplateFrameKeepsTheTemplatesShapeUnlessShiftIsHeld) {
    test::TestHome home;
    DrawTpl_ForgetLists();
    // A 2:1 ellipse made into a template, then deleted from the page.
    FloatObj* ellipse = drawShape(kShapeEllipse, 1000, 1000, 5000, 3000);
    ASSERT_NE(ellipse, nullptr);
    const std::string path = templateOf(home, ellipse, 0);
    ASSERT_FALSE(path.empty());
    Block_ClearAll(128);
    const std::size_t before = drawings().size();

    DrawTpl_SetPendingInsert(path, 0);
    ASSERT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolTemplate, nullptr, 0), 1);
    // The drag is 2000 by 4000. In a 2:1 shape a width of 2000 asks for a height of 1000, and a
    // height of 4000 for a width of 8000. The larger one wins, so the result is about 8000 by
    // 4000.
    drag(pagePx(500, 5000), pagePx(2500, 9000));
    ASSERT_EQ(drawings().size(), before + 1);
    FloatObj* kept = newest();
    ASSERT_NE(kept, nullptr);
    const std::int32_t slack = 4 * unitsPerPixel();
    // The frame grows to the template's 2:1 shape along the longer drag.
    EXPECT_NEAR(kept->geom.innerHeight, 4000, slack);
    EXPECT_NEAR(kept->geom.innerWidth, 2 * kept->geom.innerHeight, 2 * slack);

    DrawTpl_SetPendingInsert(path, 0);
    ASSERT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolTemplate, nullptr, 0), 1);
    drag(pagePx(6000, 5000), pagePx(8000, 9000), MK_SHIFT);
    ASSERT_EQ(drawings().size(), before + 2);
    FloatObj* free = newest();
    // With Shift the dragged 2000 by 4000 is taken as it is, although the template is wider than
    // tall.
    EXPECT_NEAR(free->geom.innerWidth, 2000, slack);
    EXPECT_NEAR(free->geom.innerHeight, 4000, slack) << "Shift frees the shape";
}

TEST_F(FrameToolTest, TheTablePenOutsideATableDrawsANewOnesFrame) {
    ASSERT_EQ(Cmd_Execute(537, kRunWithDialog, nullptr, 0), 1);
    // The pen must be reported as in hand before the drag, since the same drag without it would
    // not make a table.
    ASSERT_EQ(Tbl_DrawTool(), 1);
    drag(pagePx(1000, 1500), pagePx(4000, 3000));
    const std::vector<FloatObj*> made = objects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->box.kind, kBoxTable);
    EXPECT_EQ(made[0]->box.cells.size(), 1u) << "one cell, to be split with the pen";
    // Unlike the other frame tools, which make one object and turn off, the pen remains for
    // drawing the table's inner lines.
    EXPECT_EQ(Tbl_DrawTool(), 1) << "the pen stays in hand";
    EXPECT_EQ(g_edit->textKind, kTextBody) << "and the caret outside the table";
    // Choosing a drawing tool puts the pen away.
    Cmd_Execute(370, kPhasePerform, nullptr, kShapeRect);
    // Two tools may not claim the mouse at the same time, so arming a shape ends the pen.
    EXPECT_EQ(Tbl_DrawTool(), 0);
}

class FrameAnchorTest : public FrameToolTest {
  protected:
    // The page view or the normal view, switched as the view menu does.
    void showPages(bool on) {
        // The flag alone is not enough. Page geometry, rulers and layout are brought up to date
        // and the window is redrawn in full, so that frames read after settling belong to the new
        // view.
        g_view->pageView = on;
        Doc_UpdatePageGeom();
        g_caret->deferred |= kUpdZoom;
        Doc_RefreshRulers();
        LayoutText_MarkDirty(g_docInfo->body, 0);
        View_DoInvalidate(kRedrawFull, g_edit->textHead, 0);
        settle();
    }
    // The object the drawing made, beside those there before.
    static FloatObj* madeSince(const std::vector<FloatObj*>& before) {
        // The object is found by comparison with the list from before the drawing. Null means that
        // the drag made nothing.
        for (FloatObj* obj : objects())
            if (std::ranges::count(before, obj) == 0) return obj;
        return nullptr;
    }
    // Lines typed at the top of the text, above everything drawn (the
    // object let go first, so that typing does not replace it).
    void typeLinesAtTheTop(int n) {
        Doc_EnsureBodyText();
        Block_ClearAll(0);
        // The handles are taken away along with the selection, so that none is left on the window
        // when its picture is compared later.
        DrawObj_SyncTrackers();
        Caret_DoSetPos(g_docInfo->body, 0);
        for (int i = 0; i < n; ++i) key(VK_RETURN);
    }
    void removeLinesAtTheTop(int n) {
        // Deleting at the very start undoes typeLinesAtTheTop: the same number of paragraph ends
        // goes, and the text stands where it stood.
        Caret_DoSetPos(g_docInfo->body, 0);
        for (int i = 0; i < n; ++i) key(VK_DELETE);
    }
    // The object selected and deleted, leaving its place to the next one.
    void deleteObject(FloatObj* obj) {
        Doc_EnsureBodyText();
        Block_ClearAll(0);
        Block_ObjSelect(obj);
        key(VK_DELETE);
        // The object must really be gone from the text. A leftover would get in the way of the
        // next round's drag at the same place.
        ASSERT_EQ(std::ranges::count(objects(), obj), 0);
    }
    // The window's picture without the caret.
    static std::vector<std::uint32_t> shownPixels() {
        // The caret is drawn on the same surface. Hidden, it cannot make two otherwise equal
        // pictures differ.
        Caret_Hide();
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        L20_DcReadPixels(static_cast<HDC>(g_screen->surface), &pixels, &w, &h);
        return pixels;
    }
    // Whether the window shows what drawing it again from nothing shows.
    static bool drawnAsAtOnce() {
        // The picture on the window is kept, the window is painted over and drawn in full, and the
        // two are compared pixel by pixel. A difference means that a partial redraw left something
        // stale. The window is freshly drawn afterwards, so the next check starts from a correct
        // picture.
        const std::vector<std::uint32_t> shown = shownPixels();
        Paint_PageBackgroundFill(g_view->scrollX, g_view->scrollY, g_screen->width,
                                 g_screen->height, 0);
        View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        View_DoFlushRedraw(Interruptible::kNo);
        const std::vector<std::uint32_t> again = shownPixels();
        // Two failed reads would also be equal, both empty, so an empty picture counts as a
        // failure.
        return !shown.empty() && shown == again;
    }
};

// An object made in a drawn frame, or a shape drawn with a tool, stands
// where it was drawn, whatever the settings anchor it to and whichever view
// shows the page: the offsets taken from the frame are the ones layout
// reads back. Lines typed above then move it only when it is anchored to
// its paragraph.
TEST_F(FrameAnchorTest, WhatIsDrawnStandsWhereItWasDrawnWithEveryAnchorInEitherView) {
    enum class Tool { kTablePen, kTextBox, kLine, kRectangle };
    struct Row {
        const char* what;
        Tool tool;
        std::int32_t setting;
        std::int32_t anchor;
        bool pageView;
    };
    // The setting numbers stand for 1 paragraph, 2 page and 3 paper. The rows with 0 and 7 lie
    // outside that range and must come out as the paper.
    const Row rows[] = {
        {"pen table, paper, normal view", Tool::kTablePen, 3, kAnchorPaper, false},
        {"pen table, paper, page view", Tool::kTablePen, 3, kAnchorPaper, true},
        {"pen table, page, normal view", Tool::kTablePen, 2, kAnchorPage, false},
        {"pen table, page, page view", Tool::kTablePen, 2, kAnchorPage, true},
        {"pen table, paragraph, normal view", Tool::kTablePen, 1, kAnchorPara, false},
        {"pen table, paragraph, page view", Tool::kTablePen, 1, kAnchorPara, true},
        {"out of range counts as the paper", Tool::kTablePen, 0, kAnchorPaper, false},
        {"text box, paper", Tool::kTextBox, 7, kAnchorPaper, false},
        {"line, paper", Tool::kLine, 3, kAnchorPaper, false},
        {"line, paragraph", Tool::kLine, 1, kAnchorPara, true},
        {"drawn rectangle, paper, normal view", Tool::kRectangle, 3, kAnchorPaper, false},
        {"drawn rectangle, page, page view", Tool::kRectangle, 2, kAnchorPage, true},
        {"drawn rectangle, paragraph", Tool::kRectangle, 1, kAnchorPara, false},
    };
    const std::int32_t slack = 2 * unitsPerPixel();
    const std::int32_t left = 1200, top = 2500;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        showPages(row.pageView);
        const std::vector<FloatObj*> before = objects();
        {
            // The settings apply while the object is being made and are put back at the end of
            // this block. The anchor has to be stored in the object, since what follows is laid
            // out without them.
            const AnchorSettings settings(row.setting, row.setting);
            const int kind = row.tool == Tool::kLine ? kToolLine : kToolTextBox;
            if (row.tool == Tool::kTablePen)
                ASSERT_EQ(Cmd_Execute(537, kRunWithDialog, nullptr, 0), 1);
            else if (row.tool == Tool::kRectangle)
                Cmd_Execute(370, kPhasePerform, nullptr, kShapeRect);
            else
                ASSERT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolKind | kind, nullptr, 0), 1);
            drag(pagePx(left, top), pagePx(left + 2400, top + 900));
            // The pen stays in hand after its drag and would take the mouse in the next round, so
            // it is put away here.
            Cmd_CancelTableDrawModes();
        }
        FloatObj* obj = madeSince(before);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->anchor, row.anchor);
        Doc_EnsureBodyText();
        settle();
        // The frame is measured with the caret in the body again, since making a table or text box
        // may move the caret into its cell.
        const TrackFrame drawn = frameOf(obj);
        EXPECT_NEAR(drawn.left, left, slack) << "it stands where it was drawn";
        EXPECT_NEAR(drawn.top, top, slack);

        typeLinesAtTheTop(3);
        const TrackFrame after = frameOf(obj);
        EXPECT_TRUE(drawnAsAtOnce()) << "the window shows it where it now stands";
        // Lines typed above push things down and never sideways, so the left edge must be the same
        // whatever the anchor.
        EXPECT_EQ(after.left, drawn.left);
        if (row.anchor == kAnchorPara)
            EXPECT_GT(after.top, drawn.top + slack) << "down with its paragraph";
        else
            EXPECT_EQ(after.top, drawn.top) << "it stays on its page";
        removeLinesAtTheTop(3);
        // With the lines gone again the top is back exactly. A shift that remained would mean that
        // the offsets had been changed by the layout.
        EXPECT_EQ(frameOf(obj).top, drawn.top);
        // Each round deletes its object, so the next one draws on a free place and finds a single
        // new object.
        deleteObject(obj);
    }
}

// A drawing the text flows over, in front of the text or behind it, stays
// on the window while the lines under it are typed in and moved: clearing
// those lines wiped the part of it they crossed.
TEST_F(FrameAnchorTest, ADrawingOverTheTextStaysWhileTheLinesUnderItChange) {
    FloatObj* rect = drawShape(kShapeRect, 500, 300, 4000, 2500);
    ASSERT_NE(rect, nullptr);
    // The flow is the one the text ignores. With another the lines would go round the drawing, and
    // none would lie under it.
    ASSERT_EQ(rect->flow, kFlowIgnore);
    // The same drawing serves both rounds: first in front, then sent behind the text by command
    // 379.
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "behind the text" : "in front of the text");
        if (behind) {
            Block_ClearAll(0);
            Block_ObjSelect(rect);
            Cmd_Execute(379, kPhasePerform, nullptr, 0);
            ASSERT_EQ(DrawObj_GetLayer(*rect), -1);
        }
        Doc_EnsureBodyText();
        Block_ClearAll(0);
        settle();
        // The picture must be right before anything is typed. Otherwise a fault from the set-up
        // would be blamed on the edit.
        ASSERT_TRUE(drawnAsAtOnce());
        // A letter typed in the second line, under the drawing.
        Caret_DoSetPos(g_docInfo->body->next, 2);
        // A letter inside a line redraws that line alone, while the new paragraph below moves all
        // that follows. The two redraw different amounts and are checked one by one.
        key(VK_A + ('x' - 'a'));
        EXPECT_TRUE(drawnAsAtOnce()) << "a letter typed under it";
        typeLinesAtTheTop(1);
        EXPECT_TRUE(drawnAsAtOnce()) << "the lines under it moved down";
        // The added line is removed, so that the second round has the same lines under the
        // drawing.
        removeLinesAtTheTop(1);
    }
}

// A table anchored to a paragraph that moves down is drawn again where it
// now stands: redrawing only the lines from the edit on left its old
// picture half over the text (its top border gone, a line shown twice) and
// its new place empty.
TEST_F(FrameAnchorTest, ATableMovedByTypingAboveItIsDrawnAgainWhole) {
    // These settings last for the whole test, so the table made by the pen is anchored to its
    // paragraph and has to move with it.
    const AnchorSettings settings(kAnchorPara, kAnchorPara);
    const std::vector<FloatObj*> before = objects();
    ASSERT_EQ(Cmd_Execute(537, kRunWithDialog, nullptr, 0), 1);
    drag(pagePx(1500, 2500), pagePx(6000, 4000));
    Cmd_CancelTableDrawModes();
    FloatObj* table = madeSince(before);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->anchor, kAnchorPara);
    Doc_EnsureBodyText();
    settle();
    const TrackFrame drawn = frameOf(table);
    ASSERT_TRUE(drawnAsAtOnce());
    typeLinesAtTheTop(1);
    // The table must have moved. Had it stayed, the comparison of pictures below would not touch
    // the case at all.
    ASSERT_GT(frameOf(table).top, drawn.top) << "the table went down a line";
    EXPECT_TRUE(drawnAsAtOnce());
}

TEST_F(FrameToolTest, ATextBoxShapeIsTypedIntoAtOnce) {
    FloatObj* box = drawShape(kShapeTextBox, 2000, 2000, 5000, 3500);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(g_edit->textKind, kTextDrawing);
    key(VK_A + ('h' - 'a'));
    key(VK_A + ('i' - 'a'));
    EXPECT_EQ(drawings().size(), 1u);
    // A text box shape keeps its text in boxText, whereas a rectangle or ellipse given text keeps
    // it with its attributes.
    Paragraph* text = DrawObj_TreeOf(box)->root->data.boxText;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Code_HStrToUtf8(HStringView(Para_Text(text), 2)), "hi");
}

// ---- Cropping ----------------------------------------------------------------------------

class CropTest : public FrameToolTest {
  protected:
    // A picture file of four by two pixels, framed at (1000, 1000) to
    // (4000, 3000) with its shape freed, and selected.
    FloatObj* picture() {
        const std::string path = L20_GetDir(kDirTemp) + "crop.png";
        // Four by two pixels need eight values, all of one colour.
        PicBitmap b{4, 2, std::vector<std::uint32_t>(8, 0xFF2040C0u)};
        EXPECT_EQ(L20_PicWriteFile(path, b, "PNG", -1), 1);
        ObjDlgData rec;
        Obj_SetFieldText(rec.picture.path, path);
        EXPECT_EQ(DrawObj_SelectTool(kToolOnce, kFrameToolPicture, &rec, sizeof rec), 1);
        // Shift frees the frame from the picture's own proportions: the file is 2:1 and the frame
        // is dragged 3:2.
        drag(pagePx(1000, 1000), pagePx(4000, 3000), MK_SHIFT);
        const std::vector<FloatObj*> made = objects();
        // Null when the drag made nothing, or made something other than one picture. The tests
        // assert on it before they use the picture.
        if (made.size() != 1 || made[0]->code != kCtrlImage) return nullptr;
        Block_ClearAll(0);
        Block_ObjSelect(made[0]);
        settle();
        return made[0];
    }
    // The right edge's handle dragged sideways by dx, with the mouse keys.
    void dragRightHandle(FloatObj* obj, std::int32_t dx, WPARAM keys) {
        const TrackFrame f = frameOf(obj);
        // Halfway down the edge stands the handle that moves this side alone, so a drag there
        // changes the width and no heights.
        const std::int32_t mid = (f.top + f.bottom) / 2;
        drag(pagePx(f.right, mid), pagePx(f.right + dx, mid), keys);
    }
    void dragLeftHandle(FloatObj* obj, std::int32_t dx, WPARAM keys) {
        const TrackFrame f = frameOf(obj);
        const std::int32_t mid = (f.top + f.bottom) / 2;
        drag(pagePx(f.left, mid), pagePx(f.left + dx, mid), keys);
    }
    // The left edge of the picture as drawn, cropped parts included.
    static std::int32_t imageLeft(const FloatObj* obj) {
        TrackFrame f;
        EXPECT_TRUE(DrawObj_PageFrame(obj, &f));
        // A negative inner margin is the amount cut away on that side. With the frame's left at
        // 1500 and a margin of -500, the whole picture would begin at 1000. A positive margin
        // hides nothing and counts as 0.
        return f.left - std::max(0, -obj->geom.innerLeft);
    }
};

TEST_F(CropTest, ShiftOnAPictureHandleCropsAndThePictureStaysWhereItWas) {
    FloatObj* pic = picture();
    ASSERT_NE(pic, nullptr);
    const TrackFrame start = frameOf(pic);
    const std::int32_t slack = 2 * unitsPerPixel();
    ASSERT_NEAR(start.width(), 3000, slack);
    // The inner width is that of the whole picture, hidden parts included. Cropping must leave it
    // alone, and resizing must change it.
    const std::int32_t width = pic->geom.innerWidth;
    const std::int32_t left = imageLeft(pic);

    // The handle shows the crop cursor while Shift is down, and only then.
    const POINT right = pagePx(start.right, (start.top + start.bottom) / 2);
    auto* dc = static_cast<HDC>(g_screen->surface);
    // The pixel is turned back into units, with the scroll added, so that the cursor is asked for
    // exactly the point a mouse at that pixel would give.
    const std::int32_t hx = L20_DcPixToLogX(dc, right.x) + g_view->scrollX;
    const std::int32_t hy = L20_DcPixToLogY(dc, right.y) + g_view->scrollY;
    EXPECT_EQ(DrawObj_CursorAt(hx, hy, kMouseShift), kTrackCursorCrop);
    EXPECT_NE(DrawObj_CursorAt(hx, hy, 0), kTrackCursorCrop);

    dragRightHandle(pic, -1000, MK_SHIFT);
    TrackFrame f = frameOf(pic);
    EXPECT_NEAR(f.width(), start.width() - 1000, slack) << "less of the picture shows";
    EXPECT_EQ(f.left, start.left);
    EXPECT_EQ(pic->geom.innerWidth, width) << "the picture keeps its size";
    // The 1000 units taken off the right show up as a negative right margin, while the inner width
    // stays as it was.
    EXPECT_NEAR(pic->geom.innerRight, -1000, slack);

    dragLeftHandle(pic, 500, MK_SHIFT);
    f = frameOf(pic);
    EXPECT_NEAR(f.left, start.left + 500, slack);
    EXPECT_NEAR(pic->geom.innerLeft, -500, slack);
    EXPECT_EQ(pic->geom.innerWidth, width);
    // The frame's left moved by 500 and the margin went to -500, so the two cancel out and the
    // picture's own edge is where it was.
    EXPECT_NEAR(imageLeft(pic), left, slack) << "the picture does not move under its crop";

    // Resized without Shift, the crop scales with the frame.
    const TrackFrame cropped = frameOf(pic);
    const std::int32_t cropLeft = pic->geom.innerLeft, cropRight = pic->geom.innerRight;
    // The visible part is about 1500 wide and grows by half to 2250. The crops go from -500 and
    // -1000 to -750 and -1500 and the picture from 3000 to 4500, and 4500 - 750 - 1500 is again
    // 2250.
    dragRightHandle(pic, cropped.width() / 2, 0);
    f = frameOf(pic);
    ASSERT_NEAR(f.width(), cropped.width() * 3 / 2, slack);
    EXPECT_NEAR(pic->geom.innerLeft, cropLeft * 3 / 2, 2 * slack);
    EXPECT_NEAR(pic->geom.innerRight, cropRight * 3 / 2, 2 * slack);
    EXPECT_NEAR(pic->geom.innerWidth, width * 3 / 2, 3 * slack);
}

// Insert > Picture with frames on: the file is asked first, then the
// picture goes where its frame is dragged.
TEST_F(CropTest, AnInsertedPictureIsAskedForThenPlacedInItsFrame) {
    struct Asker final : PictureDialogs {
        std::string path;
        int insertPicture(ObjDlgData* rec) override {
            Obj_SetFieldText(rec->picture.path, path);
            rec->picture.source = kPicEmbedded;  // as the dialog offers it
            return 1;
        }
    } asker;
    asker.path = L20_GetDir(kDirTemp) + "framed.png";
    PicBitmap b{4, 2, std::vector<std::uint32_t>(8, 0xFF2040C0u)};
    ASSERT_EQ(L20_PicWriteFile(asker.path, b, "PNG", -1), 1);
    Pic_InstallActions();
    PictureDialogs* before = g_pictureDialogs.object();
    g_pictureDialogs.install(&asker);
    const int armed = Box_InsertByTool(kToolPicture, ObjectMode::kOn);
    g_pictureDialogs.install(before);
    ASSERT_EQ(armed, 1);
    // Asking for the file has armed the picture tool and made no object yet. That happens with the
    // drag below.
    EXPECT_EQ(g_drawTool.shapeType, kFrameToolPicture);
    drag(pagePx(1000, 1000), pagePx(5000, 3000));
    const std::vector<FloatObj*> made = objects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->code, kCtrlImage);
    EXPECT_EQ(Pic_SourceName(made[0]).empty(), false);
}

TEST_F(CropTest, AltOnADrawingHandleCropsItsPictureFill) {
    FloatObj* rect = drawShape(kShapeRect, 1000, 1000, 4000, 3000);
    ASSERT_NE(rect, nullptr);
    // A reference to the live attributes, not a copy, so the checks after each drag see the crop
    // that the drag stored.
    DrawAttrs& a = DrawObj_TreeOf(rect)->root->attrs;
    const std::int32_t slack = 2 * unitsPerPixel();
    const TrackFrame start = frameOf(rect);

    // Without a picture fill Alt is no crop: the shape just resizes.
    EXPECT_EQ(DrawObj_CropFor(rect, kMouseAlt), TrackCrop::kNone);
    a.tileKind |= kTilePicture;
    // A name is enough to count as a picture fill here: the crop is plain numbers, and the file
    // itself need not exist.
    std::snprintf(a.fill.name.data(), a.fill.name.size(), "%s", "fill.png");
    EXPECT_EQ(DrawObj_CropFor(rect, kMouseAlt), TrackCrop::kFill);
    EXPECT_EQ(DrawObj_CropFor(rect, kMouseAlt | kMouseShift), TrackCrop::kNone) << "Alt alone";

    // Alt is pressed through the queue and held over the whole drag, as it is a key and not one of
    // the mouse message's flags.
    host_->post(WM_SYSKEYDOWN, VK_MENU);
    dragRightHandle(rect, -1000, 0);
    host_->post(WM_SYSKEYUP, VK_MENU);
    settle();
    TrackFrame f = frameOf(rect);
    EXPECT_NEAR(f.width(), start.width() - 1000, slack);
    // The right margin takes the 1000 units the shape lost, so the rest of the fill keeps its
    // scale.
    EXPECT_NEAR(a.fill.right, -1000, slack) << "the fill's picture is cut, not squeezed";
    EXPECT_EQ(a.fill.left, 0);

    // A plain resize scales the fill's crop with the shape.
    const std::int32_t cut = a.fill.right;
    const TrackFrame cropped = frameOf(rect);
    // The shape is dragged out by its own width and so doubles, from about 2000 to 4000. The cut
    // has to double with it, from -1000 to -2000, for the same part of the picture to show.
    dragRightHandle(rect, cropped.width(), 0);
    f = frameOf(rect);
    ASSERT_NEAR(f.width(), 2 * cropped.width(), slack);
    EXPECT_NEAR(a.fill.right, 2 * cut, 2 * slack);
}

// ---- The grid ----------------------------------------------------------------------------

TEST_F(DrawingPointsTest, TheGridShowsItsDotsFromThePaperEdgeAndTheSetUpKeepsItForNewDocuments) {
    auto* dc = static_cast<HDC>(g_screen->surface);
    // Reads the window anew each time, since the grid is switched on and off in between. A point
    // outside gives white with all bits set, which cannot be taken for a dot.
    const auto pixelAt = [dc](POINT p) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        L20_DcReadPixels(dc, &pixels, &w, &h);
        return p.x >= 0 && p.y >= 0 && p.x < w && p.y < h
                   ? pixels[static_cast<std::size_t>(p.y * w + p.x)]
                   : 0xFFFFFFFFu;
    };
    constexpr std::uint32_t kDot = 0x000080;  // the grid's dark blue
    // A record given by the caller: no dialog, the document and the
    // defaults take it.
    GridRecord rec;
    rec.mode = 2;
    rec.spacingX = rec.spacingY = 900;
    rec.show = 0;
    // Both the document's grid and the defaults for new documents take the record, and each is
    // checked below by its own function.
    ASSERT_EQ(Cmd_Execute(471, kPhasePerform, &rec, 0), 1);
    EXPECT_EQ(DrawObj_GridDefaults()[kGridSpacingX], 900);
    EXPECT_EQ(DrawObj_GridDefaults()[kGridMode], 2);
    DrawGrid g = DrawObj_CurrentGrid();
    // A dot of the grid two steps inside the text area.
    const std::int32_t x = g.originX + 900 * ((-g.originX) / 900 + 2);
    // The origin is the paper's edge, so it is negative in page units. If it were -2000, 2000 /
    // 900 gives 2, and two more steps make 4: -2000 + 3600 = 1600. The result lies between 900 and
    // 1800, clear of the text area's edge.
    const std::int32_t y = g.originY + 900 * ((-g.originY) / 900 + 2);
    settle();
    EXPECT_NE(pixelAt(pagePx(x, y)), kDot) << "not shown yet";
    // This command switches the dots on, and off again when it is run a second time below.
    ASSERT_EQ(Cmd_Execute(470, kPhasePerform, nullptr, 0), 1);
    settle();
    EXPECT_TRUE(DrawObj_CurrentGrid().show);
    EXPECT_EQ(pixelAt(pagePx(x, y)), kDot);
    // Half a step on in both directions there must be nothing, or an area filled with the dot's
    // colour would pass as a grid.
    EXPECT_NE(pixelAt(pagePx(x + 450, y + 450)), kDot) << "nothing between the dots";
    ASSERT_EQ(Cmd_Execute(470, kPhasePerform, nullptr, 0), 1);
    settle();
    EXPECT_NE(pixelAt(pagePx(x, y)), kDot) << "hidden again";
}

// ---- Screen capture ----------------------------------------------------------------------

class FileForCapture final : public CaptureDialog {
  public:
    explicit FileForCapture(std::string path) : path_(std::move(path)) {}
    int askBitmapFile(std::string* path) override {
        ++asked;
        // The name offered is kept before it is overwritten with the test's own path, so that the
        // test can check the proposal as well.
        proposed = *path;
        *path = path_;
        return 1;
    }
    int asked = 0;
    std::string proposed;

  private:
    std::string path_;
};

TEST_F(DrawingPointsTest, TheCaptureToolSavesTheDraggedAreaAsABitmap) {
    FloatObj* rect = drawShape(kShapeRect, 1000, 1000, 3000, 2000);
    ASSERT_NE(rect, nullptr);
    const std::string path = ::testing::TempDir() + "capture.bmp";
    // A file left from an earlier run could otherwise pass for this capture.
    std::remove(path.c_str());
    FileForCapture file(path);
    g_captureDialog.install(&file);
    Cmd_Execute(372, kPhasePerform, nullptr, 0);
    ASSERT_TRUE(DrawTool_Capture(g_drawTool));
    // Too small a drag saves nothing and ends the tool.
    drag(pagePx(500, 500), pagePx(540, 540));
    // The size is judged before the dialog, so a drag of 40 units never asks for a file name. The
    // tool is off afterwards and has to be armed again.
    EXPECT_EQ(file.asked, 0);
    EXPECT_FALSE(DrawTool_Capture(g_drawTool));

    Cmd_Execute(372, kPhasePerform, nullptr, 0);
    drag(pagePx(500, 500), pagePx(3500, 2500));
    g_captureDialog.install(nullptr);
    EXPECT_EQ(file.asked, 1);
    EXPECT_EQ(file.proposed, "noname01.bmp");
    EXPECT_FALSE(DrawTool_Capture(g_drawTool)) << "the tool turns off after one capture";
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_EQ(Dc_ReadPictureFile(path, &pixels, &w, &h), 1);
    auto* dc = static_cast<HDC>(g_screen->surface);
    // The area is 3000 by 2000 units and the bitmap has as many pixels as the window shows for it.
    // Each end may be rounded, hence the 2.
    EXPECT_NEAR(w, L20_DcLogToPixW(dc, 3000), 2);
    EXPECT_NEAR(h, L20_DcLogToPixH(dc, 2000), 2);
    // The rectangle's yellow fills the middle of its part of the picture.
    const int mx = L20_DcLogToPixW(dc, 2000 - 500), my = L20_DcLogToPixH(dc, 1500 - 500);
    // The rectangle's middle is at (2000, 1500) on the page and the capture begins at (500, 500),
    // so it is looked for at (1500, 1000) in units. The mask compares red and green and leaves
    // blue aside.
    EXPECT_EQ(pixels[static_cast<std::size_t>(my * w + mx)] & 0xFFFF00u, 0xFFFF00u);
    EXPECT_EQ(pixels[0], 0xFFFFFFu) << "paper in the corner";
    std::remove(path.c_str());
}
