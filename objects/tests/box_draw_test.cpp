// Pictures drawn on a recording: where the picture and its caption go at
// each caption position, cropping by negative inner margins, placeholders
// and outlines, and the rectangles and edge offsets others ask for.
#include "objects/drawing/box_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"

#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/tests/model_fixture.h"
#include "objects/drawing/drawing_install.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/picture_clipboard.h"
#include "objects/drawing/picture_dialog_link.h"
#include "objects/drawing/picture_tail.h"
#include "objects/ole/ole_presentation.h"
#include "objects/ole/tests/ole_samples.h"
#include "objects/tests/drawing_samples.h"
#include "platform/draw/draw_context.h"
#include "platform/folders.h"
#include "platform/fonts/char_width.h"
#include "platform/picture/picture.h"

namespace {

constexpr std::int32_t kX = 1000, kY = 2000;

class BoxDrawTest : public test::ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        dc_ = L20_DcCreateRecording(2000, 2000, 96);
        g_screen->surface = dc_;
        picturePath_ = L20_GetDir(kDirTemp) + "box.png";
        PicBitmap b{4, 2, std::vector<std::uint32_t>(8, 0xFF2040C0u)};
        ASSERT_EQ(L20_PicWriteFile(picturePath_, b, "PNG", -1), 1);
        obj_ = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
        ASSERT_NE(obj_, nullptr);
        obj_->pic.source = kPicLinked;
        Pic_SetSourceName(obj_, picturePath_);
        ObjGeom& g = obj_->geom;
        g.outerLeft = g.outerRight = g.outerTop = g.outerBottom = 100;
        g.innerWidth = 3000;
        g.innerHeight = 2000;
        Ctrl_ObjUpdateOuterSize(obj_);
    }
    void TearDown() override {
        g_screen->surface = nullptr;
        L20_DcDestroy(dc_);
        ModelTest::TearDown();
    }

    std::vector<std::string> draw() {
        L20_DcClearLog(dc_);
        Box_Draw(obj_, 0, kX, kY, 0);
        return L20_DcLog(dc_);
    }
    static std::string find(const std::vector<std::string>& log, const std::string& start) {
        for (const std::string& line : log)
            if (line.rfind(start, 0) == 0) return line;
        return {};
    }

    HDC dc_ = nullptr;
    FloatObj* obj_ = nullptr;
    std::string picturePath_;
};

std::string at(const char* name, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    return std::string(name) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(w) + " " + std::to_string(h);
}

// The frame is (1100, 2100) to (4099, 4099); the caption 500 high, or
// 1000 wide beside the picture.
TEST_F(BoxDrawTest, CaptionsAtTheirNinePositions) {
    const struct {
        int pos;
        std::string picture, caption;
    } cases[] = {
        {0, at("DrawPicture", 1100, 2100, 3000, 2000), at("ClipPush", 1100, 4312, 3000, 500)},
        {1, at("DrawPicture", 1100, 2813, 3000, 2000), at("ClipPush", 1100, 2100, 3000, 500)},
        {2, at("DrawPicture", 1100, 2100, 3000, 2000), at("ClipPush", 1100, 4312, 3000, 500)},
        {3, at("DrawPicture", 1100, 2813, 3000, 2000), at("ClipPush", 1100, 2100, 3000, 500)},
        {4, at("DrawPicture", 2313, 2100, 3000, 2000), at("ClipPush", 1100, 3600, 1000, 500)},
        {5, at("DrawPicture", 2313, 2100, 3000, 2000), at("ClipPush", 1100, 2100, 1000, 500)},
        {6, at("DrawPicture", 1100, 2100, 3000, 2000), at("ClipPush", 4312, 3600, 1000, 500)},
        {7, at("DrawPicture", 1100, 2100, 3000, 2000), at("ClipPush", 4312, 2100, 1000, 500)},
        {8, at("DrawPicture", 1100, 2100, 3000, 2000), at("ClipPush", 1100, 2850, 3000, 500)},
    };
    fill(obj_->text, "Caption");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        obj_->captionPos = c.pos;
        ObjGeom& g = obj_->geom;
        g.textHeight = 500;
        g.captionHeight = c.pos < 4 ? 500 + kCaptionGap : 0;
        g.captionWidth = c.pos < 4 ? 0 : 1000 + kCaptionGap;
        Ctrl_ObjUpdateOuterSize(obj_);
        const std::vector<std::string> log = draw();
        EXPECT_EQ(find(log, "DrawPicture").rfind(c.picture, 0), 0u) << find(log, "DrawPicture");
        EXPECT_NE(std::find(log.begin(), log.end(), c.caption), log.end()) << c.caption;
    }
}

// One text drawn on the recording: "TextOut y x1,x2,... "text"".
struct DrawnText {
    std::int32_t y = 0;
    std::vector<std::int32_t> xs;
    std::string text;
};

DrawnText parseTextOut(const std::string& line) {
    DrawnText d;
    std::istringstream in(line.substr(line.find(' ') + 1));
    std::string xs;
    in >> d.y >> xs;
    std::istringstream list(xs);
    for (std::string x; std::getline(list, x, ',');) d.xs.push_back(std::stoi(x));
    const std::size_t open = line.find('"');
    d.text = line.substr(open + 1, line.rfind('"') - open - 1);
    return d;
}

// A caption below a picture narrower than two characters wraps after
// each character; every one of them is drawn, whole, inside the clips in
// force (the caption's and its line's). Laid out wider than the picture,
// the second character of each line fell outside and was lost.
TEST_F(BoxDrawTest, ANarrowPicturesCaptionKeepsEveryCharacter) {
    struct Metrics {
        MetricsSource previous = Font_GetMetricsSource();
        Metrics() { Font_SetMetricsSource(MetricsSource::Synthetic); }
        ~Metrics() { Font_SetMetricsSource(previous); }
    } metrics;
    fill(obj_->text, "Picture 1");
    obj_->captionPos = 2;
    const std::int32_t advance = Layout_CharAdvanceAt(obj_->text, 0);
    // Room for one character and not two, for two, for less than one.
    for (const std::int32_t width : {advance + advance / 2, 2 * advance + 50, advance - 20}) {
        SCOPED_TRACE(width);
        obj_->geom.innerWidth = width;
        Ctrl_ObjUpdateOuterSize(obj_);
        Layout_ReflowBoxText(obj_);
        ASSERT_GT(obj_->geom.textHeight, 0);
        std::vector<DcRect> clips;
        std::string shown;
        std::int32_t index = 0;
        for (const std::string& line : draw()) {
            if (line.rfind("ClipPush ", 0) == 0) {
                DcRect r;
                std::istringstream(line.substr(9)) >> r.x >> r.y >> r.w >> r.h;
                clips.push_back(r);
            } else if (line == "ClipPop" && !clips.empty()) {
                clips.pop_back();
            }
            if (line.rfind("TextOut ", 0) != 0) continue;
            const DrawnText d = parseTextOut(line);
            ASSERT_EQ(d.xs.size(), d.text.size()) << line;
            for (std::size_t i = 0; i < d.xs.size(); ++i) {
                if (d.text[i] == ' ') continue;  // a blank shows nothing to lose
                // Its place in the text: undrawn blanks lie between.
                const HChar* text = Para_Text(obj_->text);
                while (index < obj_->text->length && text[index] != static_cast<HChar>(d.text[i]))
                    ++index;
                ASSERT_LT(index, obj_->text->length) << line;
                // A character wider than the whole caption cannot be kept
                // whole; it keeps the caption's width.
                const std::int32_t right =
                    d.xs[i] + std::min(Layout_CharAdvanceAt(obj_->text, index++), width);
                for (const DcRect& c : clips) {
                    EXPECT_GE(d.xs[i], c.x) << line;
                    EXPECT_LE(right, c.x + c.w) << line;
                    EXPECT_LT(d.y, c.y + c.h) << line;
                }
            }
            shown += d.text;
        }
        // A blank at the end of a full line may hang undrawn in the margin.
        shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
        EXPECT_EQ(shown, "Picture1");
    }
}

// A negative inner margin crops: the picture moves out by it and the clip
// keeps it inside the frame.
TEST_F(BoxDrawTest, NegativeInnerMarginsCrop) {
    obj_->geom.innerLeft = -100;
    obj_->geom.innerTop = -40;
    Ctrl_ObjUpdateOuterSize(obj_);
    const std::vector<std::string> log = draw();
    EXPECT_EQ(find(log, "DrawPicture").rfind(at("DrawPicture", 1000, 2060, 3000, 2000), 0), 0u)
        << find(log, "DrawPicture");
    EXPECT_EQ(find(log, "ClipPush"), at("ClipPush", 1100, 2100, 2900, 1960));
}

// Hidden pictures are placeholders: an outline with both diagonals and no
// picture. A missing linked file is outlined, marked and not searched again.
TEST_F(BoxDrawTest, PlaceholdersAndMissingFilesAreOutlined) {
    g_view->options |= 0x04;
    std::vector<std::string> log = draw();
    EXPECT_EQ(find(log, "DrawPicture"), "");
    EXPECT_NE(find(log, "Rectangle"), "");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("Line ", 0) == 0; }),
              2);
    g_view->options &= ~0x04u;
    Pic_SetSourceName(obj_, L20_GetDir(kDirTemp) + "gone.png");
    log = draw();
    EXPECT_EQ(find(log, "DrawPicture"), "");
    EXPECT_NE(find(log, "Rectangle"), "");
    EXPECT_EQ(Pic_DirtyMark(obj_), 2);
    // The window's painting asks nobody and marks nothing: a file put back
    // is drawn at the next paint.
    EXPECT_FALSE(Pic_IsMissing(obj_));
    // Drawn elsewhere with nobody to ask, it is marked missing and not
    // looked for again.
    g_edit->outputTarget = 1;
    std::string path;
    EXPECT_EQ(Pic_ResolvePath(obj_, &path), 0);
    g_edit->outputTarget = 0;
    EXPECT_TRUE(Pic_IsMissing(obj_));
    EXPECT_EQ(Pic_ResolvePath(obj_, &path), 0);
}

// On paper a picture is drawn with its contents when the output's object
// bits ask for pictures, else as an empty crossed frame; the window's
// showing of control codes, which hides objects there, has no say on paper.
TEST_F(BoxDrawTest, OnPaperTheObjectBitsDecideAndTheWindowsCodesDoNot) {
    struct Case {
        std::uint32_t objectBits;
        std::uint32_t display;
        bool contents;
    };
    const Case cases[] = {{0x01, 0, true}, {0x00, 0, false}, {0x01, 0x04, true}};
    // Paper is the output's context.
    g_print->device = dc_;
    g_edit->outputTarget = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.objectBits << " " << c.display);
        g_print->settings = c.objectBits;
        g_view->displayFlags = c.display;
        const std::vector<std::string> log = draw();
        EXPECT_EQ(find(log, "DrawPicture").empty(), !c.contents);
        EXPECT_EQ(!find(log, "Rectangle").empty(), !c.contents) << "a placeholder is outlined";
    }
    g_edit->outputTarget = 0;
    g_print->device = nullptr;
    g_print->settings = 0;
    // The window with control codes shown draws no object.
    EXPECT_TRUE(draw().empty());
    g_view->displayFlags = 0;
}

// A missing linked file met while printing asks for its folder: a folder
// holding it is taken (and becomes the link when asked to), Cancel asks
// again next time, Skip marks the pictures of that path missing and Skip
// All every linked picture.
TEST_F(BoxDrawTest, AMissingLinkedFileAsksForItsFolder) {
    struct Asker final : PictureDialogs {
        int answer = 2;
        std::string folder;
        int changeLink = 0;
        std::vector<std::string> asked;
        int askFolder(const std::string& name, std::string* f, int* change) override {
            asked.push_back(name + " from " + *f);
            if (answer == 1) {
                *f = folder;
                *change = changeLink;
            }
            return answer;
        }
    } asker;
    PictureDialogs* before = g_pictureDialogs.object();
    g_pictureDialogs.install(&asker);
    FloatObj* other = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
    other->pic.source = kPicLinked;
    FloatObj* third = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
    third->pic.source = kPicLinked;
    Pic_SetSourceName(third, "/nowhere/else.png");
    const std::string gone = "/nowhere/box.png";
    for (FloatObj* o : {obj_, other}) Pic_SetSourceName(o, gone);
    g_edit->outputTarget = 1;
    std::string path;

    asker.answer = 2;
    EXPECT_EQ(Pic_ResolvePath(obj_, &path), 0);
    EXPECT_FALSE(Pic_IsMissing(obj_));
    asker.answer = 1;
    asker.folder = L20_GetDir(kDirTemp);
    EXPECT_EQ(Pic_ResolvePath(obj_, &path), 1);
    EXPECT_EQ(path, picturePath_);
    EXPECT_EQ(Pic_SourceName(obj_), gone);
    asker.changeLink = 1;
    EXPECT_EQ(Pic_ResolvePath(obj_, &path), 1);
    EXPECT_EQ(Pic_SourceName(obj_), picturePath_);
    // The next question starts in the folder chosen last.
    ASSERT_EQ(asker.asked.size(), 3u);
    EXPECT_EQ(asker.asked[2], "box.png from " + asker.folder);

    asker.answer = kAskSkip;
    Pic_SetSourceName(obj_, gone);
    EXPECT_EQ(Pic_ResolvePath(obj_, &path), 0);
    EXPECT_TRUE(Pic_IsMissing(obj_));
    EXPECT_TRUE(Pic_IsMissing(other));
    EXPECT_FALSE(Pic_IsMissing(third));
    asker.answer = kAskSkipAll;
    EXPECT_EQ(Pic_ResolvePath(third, &path), 0);
    EXPECT_TRUE(Pic_IsMissing(third));
    // Missing pictures are not asked for again.
    const std::size_t questions = asker.asked.size();
    EXPECT_EQ(Pic_ResolvePath(other, &path), 0);
    EXPECT_EQ(asker.asked.size(), questions);

    g_edit->outputTarget = 0;
    g_pictureDialogs.install(before);
}

// A floating object whose cached picture is not opaque (a metafile) has
// its place erased first, as a picture file does; one cached as a bitmap
// does not. While it is drawn the view's request is the whole view, and
// what was pending comes back after.
TEST_F(BoxDrawTest, AnObjectNotOpaqueIsErasedFirstAndTheViewAsksForItselfWhileDrawn) {
    // The object's record and its drawn picture go with the test.
    struct Records {
        ~Records() { Ole_ShutdownObjects(); }
    } records;
    OleObj& record = test::makeSampleObject(obj_, test::classIdOf(9), "Sample", "Sample.1");
    obj_->geom.innerWidth = 3000;
    obj_->geom.innerHeight = 2000;
    Ctrl_ObjUpdateOuterSize(obj_);
    const auto erased = [](const std::vector<std::string>& log) {
        const auto fill = std::find_if(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("FillRect", 0) == 0;
        });
        const auto picture = std::find_if(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("DrawPicture", 0) == 0;
        });
        EXPECT_NE(picture, log.end());
        return fill != log.end() && fill < picture;
    };
    obj_->anchor = kAnchorPara;
    EXPECT_TRUE(erased(draw()));
    // As a character it stands on its line, which was erased with it.
    obj_->anchor = kAnchorChar;
    EXPECT_FALSE(erased(draw()));
    // A bitmap covers its place.
    obj_->anchor = kAnchorPara;
    OlePresentation pres;
    pres.format = kCfDib;
    pres.width = 2710;
    pres.height = 1355;
    pres.data = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,    0,    4,    0,
                 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0x20, 0x40, 0xC0, 0};
    record.storage
        .put(
            "\x02"
            "OlePres000",
            false)
        .data = Ole_WritePresentation(pres);
    Ole_InvalidatePicture(&record);
    EXPECT_FALSE(erased(draw()));

    // The question a missing file asks while printing comes while the
    // object is drawn.
    struct Asker final : PictureDialogs {
        std::uint32_t request = 0;
        int askFolder(const std::string&, std::string*, int*) override {
            request = g_view->redraw;
            return 2;
        }
    } asker;
    PictureDialogs* before = g_pictureDialogs.object();
    g_pictureDialogs.install(&asker);
    FloatObj* linked = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
    linked->pic.source = kPicLinked;
    Pic_SetSourceName(linked, "/nowhere/gone.png");
    linked->geom = obj_->geom;
    g_print->device = dc_;
    g_print->settings = 0x01;
    g_edit->outputTarget = 1;
    g_view->redraw = kRedrawPara;
    Box_Draw(linked, 0, kX, kY, 0);
    EXPECT_EQ(asker.request, static_cast<std::uint32_t>(kRedrawView));
    EXPECT_EQ(g_view->redraw, static_cast<std::uint32_t>(kRedrawPara));
    g_edit->outputTarget = 0;
    g_print->device = nullptr;
    g_print->settings = 0;
    g_view->redraw = 0;
    g_pictureDialogs.install(before);
}

// A web address is never fetched; FIFOs and devices are not pictures.
// A drawing draws its shapes at the content origin; a picture file is
// not looked for.
TEST_F(BoxDrawTest, ADrawingDrawsItsShapes) {
    DrawObj_InstallModelHooks();
    Pic_SetSourceName(obj_, "");
    DrawAttrs a = DrawObj_BuiltInDefaults();
    a.faceColor = 0x2040C0;
    DrawTree* tree = DrawObj_NewTree();
    ASSERT_NE(tree, nullptr);
    tree->root = test::SampleShape(kShapeRect, {0, 0}, {1500, 1000}, a);
    test::MakeDrawingControl(obj_, tree);
    const std::vector<std::string> log = draw();
    std::string all;
    for (const std::string& line : log) all += line + "\n";
    EXPECT_EQ(find(log, "DrawPicture"), "") << all;
    // The rectangle, from the content origin (1100, 2100), in its fill.
    EXPECT_EQ(find(log, "Polygon"), "Polygon 1100,2100 2599,2100 2599,3099 1100,3099") << all;
    EXPECT_EQ(find(log, "SetFill"), "SetFill 0 " + std::to_string(0x2040C0) + " 0 0 0 0") << all;
}

TEST_F(BoxDrawTest, LinkedFilesAreRegularLocalFilesOnly) {
    EXPECT_EQ(Pic_FindLinkedFile("http://example.com/a.png"), "");
    EXPECT_EQ(Pic_FindLinkedFile("/dev/zero"), "");
    EXPECT_EQ(Pic_FindLinkedFile(picturePath_), picturePath_);
}

TEST_F(BoxDrawTest, RectanglesAndEdgeOffsets) {
    obj_->x = 500;
    obj_->y = 600;
    obj_->captionPos = 5;
    obj_->geom.captionWidth = 1213;
    obj_->geom.innerLeft = -100;
    obj_->geom.innerRight = 30;
    Ctrl_ObjUpdateOuterSize(obj_);
    DcRect r;
    Box_GetControlRect(obj_, &r, kRectContent);
    // Only the positive part of a margin moves the content in; a negative
    // one narrows it.
    EXPECT_EQ(r.x, 500 + 100 + 1213);
    EXPECT_EQ(r.w, 3000 - 100);
    Box_GetControlRect(obj_, &r, kRectOuter);
    EXPECT_EQ(r.w, obj_->geom.outerWidth);
    Box_GetControlRect(obj_, &r, kRectInside);
    EXPECT_EQ(r.x, 600);
    EXPECT_EQ(r.w, obj_->geom.outerWidth - 200);
    EXPECT_EQ(Box_EdgeOffset(obj_, 0), 100 - 100 + 1213);
    EXPECT_EQ(Box_EdgeOffset(obj_, 2), 30 + 100);
    EXPECT_EQ(Box_EdgeOffset(obj_, 4), -100 + 30 + 1213);
}

// A drawing's inside and painted rectangles are what its shapes cover,
// which a thick line or an arrowhead takes beyond its frame.
TEST_F(BoxDrawTest, ADrawingsRectanglesAreWhatItsShapesCover) {
    FloatObj drawing;
    drawing.code = kCtrlImage;
    drawing.pic.source = kPicDrawing;
    drawing.pic.drawing = DrawObj_NewTree();
    drawing.pic.drawing->bounds = {-50, -40, 1100, 1080};
    drawing.x = 500;
    drawing.y = 600;
    ObjGeom& g = drawing.geom;
    g.outerLeft = g.outerTop = 100;
    g.innerWidth = g.innerHeight = 1000;
    g.outerWidth = g.outerHeight = 1200;
    DcRect r;
    Box_GetControlRect(&drawing, &r, kRectInside);
    EXPECT_EQ(r.x, 550);
    EXPECT_EQ(r.y, 660);
    EXPECT_EQ(r.w, 1100);
    EXPECT_EQ(r.h, 1080);
    Box_GetControlRect(&drawing, &r, kRectPaint);
    EXPECT_LE(r.x, 550);
    EXPECT_LE(r.y, 600);
    EXPECT_GE(r.x + r.w, 500 + 1200);
    EXPECT_GE(r.y + r.h, 700 - 40 + 1080);
    DrawObj_FreeDrawing(drawing.pic.drawing);
    drawing.pic.drawing = nullptr;
}

// The clipboard's forms come from the picture's file; a picture known to
// be missing, or one that is no metafile, offers nothing of that form.
TEST_F(BoxDrawTest, ClipboardFormsComeFromThePicturesFile) {
    PicBitmap bitmap;
    ASSERT_EQ(Pic_ClipboardBitmap(obj_, &bitmap), 1);
    EXPECT_EQ(bitmap.width, 4);
    EXPECT_EQ(bitmap.argb.front() & 0xFFFFFFu, 0x2040C0u);
    PicMetafile metafile;
    EXPECT_EQ(Pic_ClipboardMetafile(obj_, &metafile), 0);
    Pic_SetMissing(obj_, true);
    EXPECT_EQ(Pic_ClipboardBitmap(obj_, &bitmap), 0);
    Pic_SetMissing(obj_, false);
}

}  // namespace
