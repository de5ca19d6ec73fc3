// Drawing as a person draws, through the X server under openbox: the
// rectangle tool chosen (as the menu chooses it) and dragged on the page, resized by its
// handle, turned by its rotation mark, a polygon clicked point by point and
// closed at its start, both caught by a rubber band and grouped, an ellipse
// over them and the group brought forward above it, the property sheet's
// line and fill for the group, and a drawing template from the gallery in
// a frame dragged for it;
// saved, closed and opened again, the drawings are the same and look the
// same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "dialogs/colour_button.h"
#include "dialogs/draw_template_gallery.h"
#include "files/actions/file_actions.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/mouse.h"
#include "layout/text/page_paint.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/subtext.h"
#include "model/tests/model_fixture.h"
#include "model/view_link.h"
#include "objects/drawing/box_insert.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_tools.h"
#include "objects/drawing/picture_install.h"
#include "objects/tables/table_dialog_link.h"
#include "platform/draw/draw_context.h"
#include "platform/input/ime.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/tests/desktop.h"
#include "shell/table_settings.h"
#include "shell/tests/frame_fixture.h"
#include "shell/tests/window_driver.h"

namespace {

namespace fs = std::filesystem;

// The desktop comes up once for the program, in desktop_test.cpp.

class DesktopDrawingTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        App_InstallCommandHandlers();
        Pic_Install();
    }

    HWND openShown() {
        HWND window = open();
        return window && desktop::waitShown(window) ? window : nullptr;
    }

    // A point of page 0 (units from its text origin and body top) on the
    // screen.
    static POINT screenPoint(std::int32_t x, std::int32_t y) {
        std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
        View_PageOrigin(0, &paperX, &bodyY, &x0, &y0);
        auto* dc = static_cast<HDC>(g_screen->surface);
        POINT p{L20_DcLogToPixX(dc, x0 + x - g_view->scrollX),
                L20_DcLogToPixY(dc, bodyY + y - g_view->scrollY)};
        ClientToScreen(static_cast<HWND>(g_screen->window), &p);
        return p;
    }

    static std::vector<std::string> at(std::int32_t x, std::int32_t y) {
        const POINT p = screenPoint(x, y);
        return {"mousemove", std::to_string(p.x), std::to_string(p.y)};
    }

    static bool mouse(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        const bool ran = desktop::xdotool(a);
        desktop::runUntil([] { return false; }, 250);
        return ran;
    }

    // A press, two moves and a release from one page point to another.
    static bool drag(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     const std::vector<std::string>& held = {}) {
        std::vector<std::string> a = at(x1, y1);
        for (const std::string& k : held) a.insert(a.end(), {"keydown", k});
        const POINT mid = screenPoint((x1 + x2) / 2, (y1 + y2) / 2), to = screenPoint(x2, y2);
        a.insert(a.end(), {"mousedown", "1", "sleep", "0.2", "mousemove", std::to_string(mid.x),
                           std::to_string(mid.y), "sleep", "0.1", "mousemove", std::to_string(to.x),
                           std::to_string(to.y), "sleep", "0.1", "mouseup", "1"});
        for (const std::string& k : held) a.insert(a.end(), {"keyup", k});
        return mouse(a, {});
    }

    static bool click(std::int32_t x, std::int32_t y) {
        Mouse_ForgetClicks();
        return mouse(at(x, y), {"click", "1"});
    }

    // A drawing tool chosen as the Insert > Drawing menu chooses it.
    static bool tool(int action, int shape) {
        Cmd_Execute(action, kRunWithDialog, nullptr, shape);
        return action != 370 || DrawTool_Creates(g_drawTool);
    }

    static std::vector<FloatObj*> drawings() {
        std::vector<FloatObj*> out;
        for (FloatObj* obj = g_pageState->objects; obj; obj = obj->link2)
            if (obj->code == kCtrlImage && obj->pic.source == kPicDrawing) out.push_back(obj);
        return out;
    }

    static TrackFrame frameOf(FloatObj* obj) {
        TrackFrame f;
        EXPECT_TRUE(DrawObj_PageFrame(obj, &f));
        return f;
    }

    // What the drawings are, in text order: the root's type, its children
    // and the stacking key, and the frame.
    static std::vector<std::string> summary() {
        std::vector<std::string> out;
        for (FloatObj* obj : drawings()) {
            const DrawTree* t = DrawObj_TreeOf(obj);
            std::string s = "type " + std::to_string(t->root->type) + " shapes " +
                            std::to_string(t->shapeCount) + " key " + std::to_string(t->zKey) +
                            " line " + std::to_string(t->root->attrs.lineColor) + " fill " +
                            std::to_string(t->root->attrs.tileKind);
            const TrackFrame f = frameOf(obj);
            s += " at " + std::to_string(f.left) + "," + std::to_string(f.top) + " size " +
                 std::to_string(f.width()) + "x" + std::to_string(f.height());
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(DesktopDrawingTest, DrawnWithTheMouseSavedAndReopenedTheSame) {
    JW_REQUIRE_DESKTOP();
    const int imeMode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    const std::int32_t slack = 3 * Edit_PixelsToUnits(1);

    // The rectangle tool, dragged.
    ASSERT_TRUE(tool(370, kShapeRect));
    ASSERT_TRUE(drag(1000, 2000, 4000, 3500));
    ASSERT_TRUE(desktop::runUntil([] { return drawings().size() == 1; }, 10000));
    FloatObj* rect = drawings()[0];
    TrackFrame f = frameOf(rect);
    EXPECT_NEAR(f.width(), 3000, slack);
    EXPECT_NEAR(f.height(), 1500, slack);

    // Its bottom-right handle 1000 units right and 500 down.
    ASSERT_TRUE(drag(f.right, f.bottom, f.right + 1000, f.bottom + 500));
    ASSERT_TRUE(desktop::runUntil([&] { return frameOf(rect).width() > f.width() + 500; }, 10000));
    f = frameOf(rect);
    EXPECT_NEAR(f.width(), 4000, slack);
    EXPECT_NEAR(f.height(), 2000, slack);

    // A second click shows the rotation marks; the top-right one turned a
    // quarter clockwise about the middle, with Ctrl, turns the drawing.
    const DrawPoint mid{f.left + f.width() / 2, f.top + f.height() / 2};
    desktop::settle(600);
    ASSERT_TRUE(click(mid.x, mid.y));
    const std::int32_t out = 13 * Edit_PixelsToUnits(1);
    const DrawPoint corner{f.right + out, f.top - out};
    ASSERT_TRUE(
        drag(corner.x, corner.y, mid.x + (mid.y - corner.y), mid.y + (corner.x - mid.x), {"ctrl"}));
    ASSERT_TRUE(desktop::runUntil(
        [&] { return DrawObj_ShapeAngle(DrawObj_TreeOf(rect)->root, 1000) % 360 != 0; }, 10000));
    EXPECT_NEAR(DrawObj_ShapeAngle(DrawObj_TreeOf(rect)->root, 1000), 90, 15);

    // A polygon clicked point by point below it and closed at its start.
    ASSERT_TRUE(tool(370, kShapePoly));
    for (const DrawPoint p : {DrawPoint{1000, 7000}, {4000, 7000}, {2500, 9000}}) {
        desktop::settle(500);
        ASSERT_TRUE(click(p.x, p.y));
    }
    desktop::settle(500);
    ASSERT_TRUE(click(1010, 7010));
    ASSERT_TRUE(desktop::runUntil([] { return drawings().size() == 2; }, 10000));
    FloatObj* poly = drawings()[1] == rect ? drawings()[0] : drawings()[1];
    EXPECT_TRUE(DrawObj_TreeOf(poly)->root->attrs.etc & kEtcClosed);

    // A rubber band around both selects them; Ctrl+G groups them.
    ASSERT_TRUE(tool(371, 0));
    ASSERT_TRUE(drag(300, 300, 6500, 9600));
    ASSERT_TRUE(desktop::runUntil([] { return DrawObj_Selected().size() == 2; }, 10000));
    ASSERT_TRUE(desktop::type({"ctrl+g"}));
    ASSERT_TRUE(desktop::runUntil([] { return drawings().size() == 1; }, 10000));
    FloatObj* group = drawings()[0];
    EXPECT_EQ(DrawObj_TreeOf(group)->shapeCount, 2);

    // An ellipse over the group; the group, clicked, comes forward above it.
    ASSERT_TRUE(tool(370, kShapeEllipse));
    ASSERT_TRUE(drag(2000, 3000, 5000, 8000));
    ASSERT_TRUE(desktop::runUntil([] { return drawings().size() == 2; }, 10000));
    FloatObj* ellipse = drawings()[0] == group ? drawings()[1] : drawings()[0];
    ASSERT_LT(DrawObj_CompareZOrder(*group, *ellipse), 0);
    desktop::settle(600);
    ASSERT_TRUE(click(2500, 8900));  // the polygon's tip, below the ellipse
    ASSERT_TRUE(desktop::runUntil(
        [&] { return DrawObj_Selected() == std::vector<FloatObj*>{group}; }, 10000));
    ASSERT_TRUE(desktop::type({"shift+Up"}));
    ASSERT_TRUE(
        desktop::runUntil([&] { return DrawObj_CompareZOrder(*group, *ellipse) > 0; }, 10000));

    // The property sheet on the group: a blue line and a patterned fill
    // for both its shapes.
    L20_SetDialogHook([](DialogDriver& d) {
        // The line colour is a colour button: set as its picker sets it.
        ASSERT_NE(d.page(0).item(4002), nullptr);
        SendMessage(d.page(0).item(4002), kColourButtonSet, 0, 0xFF0000);  // blue
        ASSERT_TRUE(d.selectPage(1));
        EXPECT_TRUE(d.page(1).click(5014));  // the fourth pattern
        EXPECT_TRUE(d.click(IDOK));
    });
    Cmd_Execute(373, kRunWithDialog, nullptr, 0);
    L20_SetDialogHook({});
    int shapes = 0;
    DrawObj_Walk(DrawObj_TreeOf(group)->root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
        if (s->type == kShapeGroup) return true;
        ++shapes;
        EXPECT_EQ(s->attrs.lineColor, 0xFF0000u);
        EXPECT_EQ(s->attrs.tileKind & 0x1000000u, 0x1000000u);
        return true;
    });
    EXPECT_EQ(shapes, 2);

    // A template from the gallery, in a frame drawn beside the others: the
    // shipped arrows come first.
    desktop::settle(300);
    Block_ClearAll(0);
    ASSERT_NE(DlgDrawTpl_OpenGallery(), nullptr);
    // The gallery draws every template's preview before it maps, which a
    // loaded machine can stretch past the usual wait; and the window
    // manager may leave the focus where it was, so it is handed over.
    ASSERT_TRUE(desktop::runUntil(
        [] { return desktop::frameExtents(DlgDrawTpl_Gallery()).top > 0; }, 30000));
    ASSERT_TRUE(desktop::activate(DlgDrawTpl_Gallery()));
    ASSERT_TRUE(desktop::waitShown(DlgDrawTpl_Gallery()));
    {
        DialogDriver gallery(DlgDrawTpl_Gallery());
        ASSERT_GT(gallery.itemCount(1002), 0);
        ASSERT_TRUE(gallery.select(1002, 0));
        ASSERT_TRUE(gallery.click(IDOK));
    }
    // The keys and the mouse go back to the document once the gallery has gone.
    ASSERT_TRUE(desktop::runUntil([] { return DlgDrawTpl_Gallery() == nullptr; }, 10000));
    ASSERT_TRUE(desktop::activate(DocWnd_OfDocument(g_curDoc)));
    desktop::settle(500);
    ASSERT_EQ(drawings().size(), 2u) << "the template waits for its frame";
    ASSERT_TRUE(drag(7000, 1000, 9500, 2500));
    ASSERT_TRUE(desktop::runUntil([] { return drawings().size() == 3; }, 10000));

    // Saved, closed and opened again: the same drawings, looking the same.
    Block_ClearAll(0);
    DrawObj_SyncTrackers();
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    const std::vector<std::string> before = summary();
    const auto shown = shelltest::windowPicture();
    const fs::path path = fs::path(home_.path("home")) / "drawn.jwd";
    // Saved as Save As saves (the save dialog's keys have tests of their
    // own; posted keys raced the X server's here on a loaded machine).
    ASSERT_EQ(DocFile_SaveAs(path.string(), "JWD", 0), 1);
    shelltest::closeCurrent();
    ASSERT_TRUE(shelltest::openFile(path));
    ASSERT_TRUE(desktop::waitShown(DocWnd_OfDocument(g_curDoc)));
    EXPECT_EQ(summary(), before);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    EXPECT_TRUE(shelltest::windowPicture() == shown);
    L20_ImeSetMode(imeMode);
}

// A button made of marked text, as a person makes it: the words marked
// with Shift and the arrows, Insert > Button (with frames on, as the
// configuration has it), its height changed in its property sheet through
// Edit Control; saved, closed and opened again, it is the same and looks
// the same.
TEST_F(DesktopDrawingTest, AButtonMadeOfMarkedTextIsChangedInItsSheetAndKept) {
    JW_REQUIRE_DESKTOP();
    App_InstallTables();
    const int imeMode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    ASSERT_NE(openShown(), nullptr);
    ASSERT_TRUE(desktop::type({"P", "r", "e", "s", "s", "space", "h", "e", "r", "e"}));
    ASSERT_TRUE(desktop::type({"shift+Left", "shift+Left", "shift+Left", "shift+Left"}));
    ASSERT_TRUE(Block_HasTextBlock());
    ASSERT_EQ(Box_InsertByTool(kToolButton, ObjectMode::kOn), 1);
    desktop::runUntil([] { return false; }, 250);
    const auto button = [] {
        const HChar* t = Para_Text(g_docInfo->body);
        FloatObj* box = g_docInfo->body->length > 6 ? Ctrl_Obj(t + 6) : nullptr;
        return box && box->code == kCtrlBox && box->box.kind == kBoxButton ? box : nullptr;
    };
    FloatObj* box = button();
    ASSERT_NE(box, nullptr) << "the button stands where the words were";
    ASSERT_FALSE(box->box.cells.empty());
    EXPECT_EQ(test::textOf(box->box.cells[0].text), "here");
    EXPECT_EQ(g_docInfo->body->length - 1, 6 + Ctrl_UnitLength(kCtrlBox));

    // Edit Control before it opens its sheet; a new height goes in. (An
    // arrow key onto a box goes into its text.)
    EXPECT_EQ(g_caret->index, 6 + Ctrl_UnitLength(kCtrlBox)) << "the caret stands after it";
    ASSERT_TRUE(desktop::type({"Home", "Right", "Right", "Right", "Right", "Right", "Right"}));
    ASSERT_EQ(g_caret->index, 6);
    int asked = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++asked;
        EXPECT_EQ(d.templateId(), 700);
        EXPECT_TRUE(d.page(0).setSpin(1004, 1800));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+n", "ctrl+k"}));
    ASSERT_TRUE(desktop::runUntil([&] { return asked == 1; }, 5000));
    L20_SetDialogHook({});
    box = button();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geom.innerHeight, 1800);

    // Saved, closed and opened again.
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    const auto shown = shelltest::windowPicture();
    const fs::path path = fs::path(home_.path("home")) / "button.jwd";
    ASSERT_EQ(DocFile_SaveAs(path.string(), "JWD", 0), 1);
    shelltest::closeCurrent();
    ASSERT_TRUE(shelltest::openFile(path));
    ASSERT_TRUE(desktop::waitShown(DocWnd_OfDocument(g_curDoc)));
    box = button();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(test::textOf(box->box.cells[0].text), "here");
    EXPECT_EQ(box->geom.innerHeight, 1800);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    EXPECT_TRUE(shelltest::windowPicture() == shown);
    L20_ImeSetMode(imeMode);
}

// A table's caption, made by Caption Edit at the table, shows under it on
// the screen; saved, closed and opened again it shows the same.
TEST_F(DesktopDrawingTest, ATablesCaptionShowsAndIsKept) {
    JW_REQUIRE_DESKTOP();
    App_InstallTables();
    const int imeMode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    ASSERT_NE(openShown(), nullptr);
    TableSizeRecord size{3, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    desktop::runUntil([] { return false; }, 250);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    ASSERT_TRUE(desktop::type({"c", "e", "l", "l"}));
    ASSERT_EQ(Cmd_Execute(78, kPhasePerform, nullptr, 0), 1);  // back to the body
    ASSERT_TRUE(desktop::runUntil([] { return g_edit->textKind == kTextBody; }, 5000));
    const auto table = []() -> std::int32_t {
        const HChar* t = Para_Text(g_docInfo->body);
        for (std::int32_t i = 0; i < g_docInfo->body->length - 1; ++i)
            if (t[i] == kCtrlBox) return i;
        return -1;
    };
    const auto picture = [] {
        View_DoInvalidate(kRedrawFull, nullptr, 0);
        View_DoFlushRedraw(Interruptible::kNo);
        return shelltest::windowPicture();
    };
    ASSERT_GE(table(), 0);
    const std::size_t withoutCaption = shelltest::inkOf(picture());

    // Caption Edit at the table gives the caption its number; a word is
    // typed after it.
    Caret_DoSetPos(g_docInfo->body, table());
    ASSERT_TRUE(desktop::type({"ctrl+n", "ctrl+c"}));
    ASSERT_TRUE(desktop::runUntil([] { return g_edit->subEditType == kSubTableCaption; }, 5000));
    ASSERT_TRUE(desktop::type({"space", "S", "a", "l", "e", "s"}));
    ASSERT_EQ(Cmd_Execute(78, kPhasePerform, nullptr, 0), 1);
    ASSERT_TRUE(desktop::runUntil([] { return g_edit->textKind == kTextBody; }, 5000));
    FloatObj* box = Ctrl_Obj(Para_Text(g_docInfo->body) + table());
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->geom.textHeight, 0) << "the caption holds its text";
    const auto shown = picture();
    // The room kept for the caption is painted with its words.
    EXPECT_GT(shelltest::inkOf(shown), withoutCaption + 40);

    const fs::path path = fs::path(home_.path("home")) / "caption.jwd";
    ASSERT_EQ(DocFile_SaveAs(path.string(), "JWD", 0), 1);
    shelltest::closeCurrent();
    ASSERT_TRUE(shelltest::openFile(path));
    ASSERT_TRUE(desktop::waitShown(DocWnd_OfDocument(g_curDoc)));
    ASSERT_GE(table(), 0);
    EXPECT_TRUE(picture() == shown);
    L20_ImeSetMode(imeMode);
}

// The first Korean key typed in a new table's first cell composes its
// syllable there: what the typing drew is what the whole view draws, with
// nothing left over the body's first line.
TEST_F(DesktopDrawingTest, AKoreanKeyInANewTablesFirstCellDrawsInTheCell) {
    JW_REQUIRE_DESKTOP();
    App_InstallTables();
    const int imeMode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    ASSERT_NE(openShown(), nullptr);
    ASSERT_TRUE(desktop::type({"f", "i", "r", "s", "t", "Return"}));
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_TRUE(desktop::runUntil([] { return g_edit->textKind == kTextCell; }, 5000));
    L20_ImeSetMode(kImeModeKorean2);
    Paragraph* cell = g_caret->para;
    ASSERT_TRUE(desktop::type({"r"}));
    ASSERT_TRUE(desktop::runUntil([&] { return cell->length > 1 && Para_Text(cell)[0] >= 0x80; }, 5000));
    View_DoFlushRedraw(Interruptible::kNo);
    const auto typed = shelltest::windowPicture();
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    EXPECT_TRUE(shelltest::windowPicture() == typed);
    L20_ImeSetMode(imeMode);
}

// A click inside a line's rectangle but away from its stroke reaches the
// text under it; a click on the stroke takes the line.
TEST_F(DesktopDrawingTest, AClickBesideALinesStrokeReachesTheTextUnderIt) {
    JW_REQUIRE_DESKTOP();
    const int imeMode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    ASSERT_NE(openShown(), nullptr);
    for (int line = 0; line < 3; ++line) {
        ASSERT_TRUE(desktop::type({"w", "o", "r", "d", "s", "space", "w", "o", "r", "d", "s",
                                   "space", "w", "o", "r", "d", "s", "Return"}));
    }
    ASSERT_TRUE(tool(370, kShapeLine));
    ASSERT_TRUE(drag(300, 200, 6300, 3200));
    ASSERT_TRUE(desktop::runUntil([] { return drawings().size() == 1; }, 10000));
    FloatObj* line = drawings()[0];
    Block_ClearAll(0);
    desktop::settle(600);

    // Far above the stroke (at x 1500 it runs at y 800), over the words.
    const TextPos before{g_caret->para, g_caret->index};
    ASSERT_TRUE(click(1500, 350));
    ASSERT_TRUE(desktop::runUntil(
        [&] { return g_caret->para != before.para || g_caret->index != before.index; }, 5000))
        << "the caret stayed where typing left it";
    EXPECT_TRUE(DrawObj_Selected().empty()) << "the line took a click beside it";
    EXPECT_EQ(g_edit->textKind, kTextBody);

    // On the stroke, half way along it.
    desktop::settle(600);
    ASSERT_TRUE(click(3300, 1700));
    EXPECT_TRUE(desktop::runUntil(
        [&] { return DrawObj_Selected() == std::vector<FloatObj*>{line}; }, 5000));
    L20_ImeSetMode(imeMode);
}

}  // namespace
