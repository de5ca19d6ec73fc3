// RTF into documents: files written by AbiWord and pandoc open with their
// text, formatting, tables and pictures; rows make tables with their
// widths, merges and shading; pictures go to temporary files of our own;
// long paragraphs stay whole; bad input is refused with the reader's
// message; the page is taken from a file, not a paste.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/rtf/rtf.h"
#include "files/rtf/rtf_reader.h"
#include "files/text/tests/text_fixture.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/styles.h"
#include "objects/drawing/drawing_install.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/tables/table_cells.h"
#include "platform/errors.h"
#include "platform/tests/test_support.h"

namespace test {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(test::sourcePath("files/rtf/tests/fixtures/") + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class RtfImportTest : public TextTest {
  protected:
    // The shape of the first character of `text` in the body.
    const CharShape* shapeOf(const std::string& text) {
        const HString wanted = Code_Utf8ToHStr(text);
        Paragraph* head = body();
        Paragraph* p = head;
        do {
            const HString units(Para_Text(p), Para_Text(p) + p->length);
            const auto at = units.find(wanted);
            if (at != HString::npos)
                return CharShape_Get(Para_CharShapeAt(p, static_cast<std::int32_t>(at)));
            p = p->next;
        } while (p != head);
        ADD_FAILURE() << "no " << text;
        return nullptr;
    }

    int importMemory(const std::string& rtf, int keepPage) {
        CodeCursor c;
        CodeCursor_Open(&c, kCursorNoRenumber, body(), body());
        const int ok = Rtf_Import(&c, kRtfFromMemory, rtf.data(), rtf.size(), keepPage);
        CodeCursor_Close(&c);
        return ok;
    }
};

TEST_F(RtfImportTest, AnAbiWordFileOpensWithItsTextFormattingTableAndPicture) {
    const auto paras = open(fixture("abiword_korean.rtf"), "RTF");
    ASSERT_GE(paras.size(), 5u);
    EXPECT_EQ(paras[0], "한글 문서입니다. 굵은 글씨와 기울인 글씨가 있습니다.");
    EXPECT_EQ(paras[1], "큰 글씨 그리고 작은 글씨.");
    EXPECT_EQ(paras[2], "");  // the table's paragraph
    EXPECT_EQ(paras[3], "그림 앞 그림 뒤");
    EXPECT_EQ(paras[4], "끝 문단 English text.");
    const CharShape* plain = shapeOf("한글 문서");
    const CharShape* bold = shapeOf("굵은 글씨");
    const CharShape* italic = shapeOf("기울인 글씨");
    ASSERT_TRUE(plain && bold && italic);
    EXPECT_EQ(plain->attrs & (kAttrBold | kAttrItalic), 0);
    EXPECT_EQ(bold->attrs & (kAttrBold | kAttrItalic), kAttrBold);
    EXPECT_EQ(italic->attrs & (kAttrBold | kAttrItalic), kAttrItalic);
    EXPECT_EQ(plain->size, 300);  // 12 points
    EXPECT_EQ(shapeOf("큰 글씨")->size, 600);
    EXPECT_EQ(shapeOf("작은 글씨")->size, 225);

    // The table: the merged cell spans the first two columns of the row
    // below (AbiWord writes it as one wide cell).
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    const auto& cells = tables[0]->box.cells;
    ASSERT_EQ(cells.size(), 5u);
    const std::vector<std::string> texts = {"합친 칸", "셋", "가", "나", "다"};
    const std::int32_t u3032 = Rtf_TwipsToUnits(3032), u6029 = Rtf_TwipsToUnits(6029),
                       u9025 = Rtf_TwipsToUnits(9025);
    const std::vector<std::array<std::int32_t, 2>> spans = {
        {0, u6029}, {u6029, u9025}, {0, u3032}, {u3032, u6029}, {u6029, u9025}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(utf8Paragraphs(cells[i].text)[0], texts[i]) << i;
        EXPECT_EQ(cells[i].x, spans[i][0]) << i;
        EXPECT_EQ(cells[i].x + cells[i].width, spans[i][1]) << i;
        EXPECT_EQ(cells[i].borders[kSideTop], kBorderThin) << i;
    }
    EXPECT_EQ(cells[0].y, 0);
    EXPECT_GT(cells[2].y, 0);
    EXPECT_EQ(cells[2].y, cells[3].y);
    // As wide as the text, the table stays within the column (its right
    // side was cut off), where a narrower one keeps its margins.
    EXPECT_LE(tables[0]->geom.outerWidth, g_pageGeom->columnWidth);

    // The picture: its PNG in a temporary file of ours, at its goal size.
    const auto pictures = objects(kCtrlImage);
    ASSERT_EQ(pictures.size(), 1u);
    const std::string path = Pic_EmbeddedPath(pictures[0]);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(slurp(path).substr(0, 4), "\x89PNG");
    EXPECT_EQ(pictures[0]->geom.innerWidth, Rtf_TwipsToUnits(319 * 99 / 100));
    EXPECT_EQ(pictures[0]->geom.innerHeight, Rtf_TwipsToUnits(240));
}

TEST_F(RtfImportTest, APandocFileOpensWithItsTextTableAndPicture) {
    const auto paras = open(fixture("pandoc_korean.rtf"), "RTF");
    // The table's paragraph is empty; the empty paragraph pandoc writes
    // after a table goes with the table's end.
    EXPECT_EQ(paras, (std::vector<std::string>{
                         "시험", "", "한글 문서입니다. 굵은 글씨와 기울인 글씨가 있습니다.",
                         "큰 글씨 그리고 작은 글씨.", "", "그림 앞  그림 뒤",
                         "끝 문단 English text.", ""}));
    EXPECT_EQ(shapeOf("굵은")->attrs & kAttrBold, kAttrBold);
    EXPECT_EQ(shapeOf("기울인")->attrs & kAttrItalic, kAttrItalic);
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    const auto& cells = tables[0]->box.cells;
    ASSERT_EQ(cells.size(), 6u);
    const std::vector<std::string> texts = {"합친 칸", "", "셋", "가", "나", "다"};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(utf8Paragraphs(cells[i].text)[0], texts[i]) << i;
        EXPECT_EQ(cells[i].width, Rtf_TwipsToUnits(2880)) << i;
    }
    const auto pictures = objects(kCtrlImage);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(slurp(Pic_EmbeddedPath(pictures[0])).substr(0, 4), "\x89PNG");
}

TEST_F(RtfImportTest, RowsMakeOneTableWithTheirWidthsMergesAndShading) {
    freshDocument();
    Layout_InstallModelHooks();  // the real line breaking, which tables reflow through
    ASSERT_EQ(
        importMemory("{\\rtf1{\\colortbl;\\red128\\green128\\blue128;\\red255\\green0\\blue0;}"
                     "before\\par"
                     "\\trowd\\trleft0\\clcbpat1\\cellx1440\\clshdng2500\\cellx2880"
                     "\\clcbpat2\\cellx4320"
                     "\\pard\\intbl a\\cell b\\cell c\\cell\\row"
                     "\\trowd\\clmgf\\cellx1440\\clmrg\\cellx2880\\clvmgf\\cellx4320"
                     "\\pard\\intbl d\\cell\\cell e\\cell\\row"
                     "\\trowd\\cellx2880\\clvmrg\\cellx4320"
                     "\\pard\\intbl f\\cell\\cell\\row "
                     "after}",
                     1),
        1)
        << L20_GetErrorStr();
    EXPECT_EQ(utf8Paragraphs(body()), (std::vector<std::string>{"before", "", "after"}));
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    const auto& cells = tables[0]->box.cells;
    ASSERT_EQ(cells.size(), 6u);
    const std::int32_t column = Rtf_TwipsToUnits(1440);
    ASSERT_EQ(column, 1800);
    struct Want {
        const char* text;
        std::int32_t x, width, rowSpan;
        std::uint32_t shading;
    };
    const Want want[] = {{"a", 0, 1800, 1, 50}, {"b", 1800, 1800, 1, 25}, {"c", 3600, 1800, 1, 30},
                         {"d", 0, 3600, 1, 0},  {"e", 3600, 1800, 2, 0},  {"f", 0, 3600, 1, 0}};
    const std::int32_t rowHeight = cells[0].height;
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(utf8Paragraphs(cells[i].text)[0], want[i].text);
        EXPECT_EQ(cells[i].x, want[i].x);
        EXPECT_EQ(cells[i].width, want[i].width);
        EXPECT_EQ(cells[i].height, rowHeight * want[i].rowSpan);
        EXPECT_EQ(cells[i].shadePercent, want[i].shading);
    }
    EXPECT_EQ(cells[3].y, rowHeight);
    EXPECT_EQ(cells[5].y, 2 * rowHeight);
    EXPECT_GT(tables[0]->geom.outerWidth, 3 * column);
    // The table's line makes room for all its rows.
    Paragraph* holder = body()->next;
    ASSERT_GE(holder->lineCount, 1);
    EXPECT_GE(Para_GetLine(holder, 0)->height, tables[0]->geom.outerHeight);
}

TEST_F(RtfImportTest, ARowKeepsTwentyCells) {
    std::string row = "{\\rtf1\\trowd";
    for (int i = 1; i <= 25; ++i) row += "\\cellx" + std::to_string(i * 500);
    row += "\\pard\\intbl";
    for (int i = 1; i <= 25; ++i) row += " " + std::to_string(i) + "\\cell";
    row += "\\row}";
    freshDocument();
    ASSERT_EQ(importMemory(row, 1), 1) << L20_GetErrorStr();
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->box.cells.size(), 20u);
}

// The row's own borders (AbiWord writes them before every row) are not the
// cells': a \brdrs after \trbrdrt leaves the cells as their own words say,
// so no rule shows under the first cell alone.
TEST_F(RtfImportTest, ARowsBordersAreNotItsCellsSides) {
    freshDocument();
    ASSERT_EQ(importMemory("{\\rtf1{\\trowd\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
                           "\\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 "
                           "\\clbrdrt\\brdrnone \\clbrdrb\\brdrnone \\cellx1440"
                           "\\trbrdrb\\brdrs \\clbrdrt\\brdrs \\cellx2880\n}"
                           "\\pard\\intbl a\\cell b\\cell\\row}",
                           1),
              1)
        << L20_GetErrorStr();
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    const auto& cells = tables[0]->box.cells;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(utf8Paragraphs(cells[0].text)[0], "a");
    for (const int side : {kSideLeft, kSideRight, kSideTop, kSideBottom}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(cells[0].borders[side], kBorderNone);
        EXPECT_EQ(cells[1].borders[side], side == kSideTop ? kBorderThin : kBorderNone);
    }
}

TEST_F(RtfImportTest, PicturesOfEveryKindGoToFilesOfTheirOwn) {
    // A 1x1 bitmap without its file header, a PNG's first bytes, a
    // metafile, and an odd digit at the end that is dropped.
    const std::string dib =
        "28000000010000000100000001001800000000000400000000000000000000000000"
        "00000000000000ff0000";
    const std::string rtf =
        "{\\rtf1 a{\\pict\\dibitmap0\\picwgoal1440\\pichgoal720 " + dib +
        "}b{\\pict\\pngblip\\picwgoal720\\pichgoal720 89504e470d0a1a0a0}"
        "{\\pict\\wmetafile8\\picwgoal1440\\pichgoal1440 0100090000030c00}"
        "{\\*\\shppict{\\pict\\jpegblip ffd8ffe0}}{\\nonshppict{\\pict\\wmetafile8 01}}}";
    freshDocument();
    ASSERT_EQ(importMemory(rtf, 1), 1) << L20_GetErrorStr();
    const auto pictures = objects(kCtrlImage);
    ASSERT_EQ(pictures.size(), 4u);
    std::vector<std::string> names;
    for (FloatObj* o : pictures) names.push_back(Pic_SourceName(o));
    EXPECT_TRUE(Pic_IsTempName(names[0]) && Pic_IsTempName(names[3])) << names[0];
    EXPECT_NE(names[0], names[1]);
    const std::string bmp = slurp(Pic_EmbeddedPath(pictures[0]));
    ASSERT_GT(bmp.size(), 14u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bmp[10]), 14 + 40);  // bits after the headers
    EXPECT_EQ(pictures[0]->geom.innerWidth, 1800);
    EXPECT_EQ(pictures[0]->geom.innerHeight, 900);
    EXPECT_EQ(slurp(Pic_EmbeddedPath(pictures[1])), std::string("\x89PNG\r\n\x1a\n", 8));
    const std::string wmf = slurp(Pic_EmbeddedPath(pictures[2]));
    ASSERT_EQ(wmf.size(), 22u + 8u);
    EXPECT_EQ(wmf.substr(0, 4), "\xd7\xcd\xc6\x9a");
    EXPECT_EQ(slurp(Pic_EmbeddedPath(pictures[3])), "\xff\xd8\xff\xe0");
    EXPECT_EQ(utf8Paragraphs(body())[0], "ab");
}

TEST_F(RtfImportTest, BinaryPictureDataMayHoldAnyByte) {
    // A PNG's first bytes hold 0x1A and NULs, which end a text outside a
    // \bin block: inside one they are the picture's.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    freshDocument();
    ASSERT_EQ(importMemory("{\\rtf1 a{\\pict\\pngblip\\bin16 " + png + "}b}", 1), 1)
        << L20_GetErrorStr();
    EXPECT_EQ(utf8Paragraphs(body())[0], "ab");
    const auto pictures = objects(kCtrlImage);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(slurp(Pic_EmbeddedPath(pictures[0])), png);
}

TEST_F(RtfImportTest, AnObjectComesInAsItsResultPicture) {
    freshDocument();
    // The picture stands at the object's size: 2880 x 1440 twips at half.
    ASSERT_EQ(importMemory("{\\rtf1 a{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw2880"
                           "\\objh1440\\objscalex50\\objscaley50{\\*\\objdata 01050000}text"
                           "{\\result{\\pict\\pngblip\\picwgoal100\\pichgoal100 89504e47}}}"
                           "b{\\object{\\*\\objdata 00}}c}",
                           1),
              1)
        << L20_GetErrorStr();
    EXPECT_EQ(utf8Paragraphs(body())[0], "abc");
    const auto pictures = objects(kCtrlImage);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(slurp(Pic_EmbeddedPath(pictures[0])), "\x89PNG");
    EXPECT_EQ(pictures[0]->geom.innerWidth, 1800);
    EXPECT_EQ(pictures[0]->geom.innerHeight, 900);
}

TEST_F(RtfImportTest, ShapesBecomeDrawingsAndTheirResultsAreNotReadTwice) {
    DrawObj_InstallModelHooks();
    g_drawDefaults = DrawObj_BuiltInDefaults();
    const std::string ellipse =
        "{\\shp{\\*\\shpinst\\shpleft1440\\shptop720\\shpright4320\\shpbottom2160"
        "\\shpwr3\\shpfplwtxt1\\shpz4{\\sp{\\sn shapeType}{\\sv 3}}"
        "{\\sp{\\sn lineColor}{\\sv 255}}{\\sp{\\sn fillColor}{\\sv 65280}}"
        "{\\sp{\\sn lineWidth}{\\sv 25400}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 8950}}}"
        "{\\shptxt inside}}{\\shprslt{\\*\\do\\dobxcolumn\\dpellipse\\dpx0}}}";
    const std::string line =
        "{\\shp{\\*\\shpinst\\shpbypage\\shpleft0\\shptop0\\shpright1440"
        "\\shpbottom1440{\\sp{\\sn shapeType}{\\sv 20}}"
        "{\\sp{\\sn fLine}{\\sv 0}}}}";
    freshDocument();
    ASSERT_EQ(importMemory("{\\rtf1 a" + ellipse + "b" + line + "c}", 1), 1)
        << L20_GetErrorStr();
    EXPECT_EQ(utf8Paragraphs(body())[0], "abc");
    const auto drawings = objects(kCtrlImage);
    ASSERT_EQ(drawings.size(), 2u);
    FloatObj* e = drawings[0];
    ASSERT_EQ(e->pic.source, kPicDrawing);
    ASSERT_NE(e->pic.drawing, nullptr);
    const DrawShape* s = e->pic.drawing->root;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, kShapeEllipse);
    EXPECT_EQ(s->next, nullptr);
    EXPECT_EQ(s->attrs.lineColor, 255);
    EXPECT_EQ(s->attrs.faceColor, 65280);
    EXPECT_EQ(s->attrs.lineThick, Rtf_TwipsToUnits(40));
    // The box's edges both belong to it.
    EXPECT_NEAR(e->geom.innerWidth, Rtf_TwipsToUnits(2880), 2);
    EXPECT_NEAR(e->geom.innerHeight, Rtf_TwipsToUnits(1440), 2);
    EXPECT_EQ(e->anchor, kAnchorPara);
    EXPECT_EQ(e->xOffset, Rtf_TwipsToUnits(1440));
    EXPECT_EQ(e->flow, kFlowIgnore);
    EXPECT_NE(e->pic.drawing->zKey & kZKeyBehind, 0u);
    const DrawShape* l = drawings[1]->pic.drawing->root;
    EXPECT_EQ(l->type, kShapeLine);
    EXPECT_EQ(l->attrs.lineColor, kDrawNoColor);
    EXPECT_EQ(drawings[1]->anchor, kAnchorPaper);
}

// Shapes of a drawing in drawing order, children before their group, with
// their places in the drawing's content.
struct Placed {
    const DrawShape* shape;
    std::int32_t x, y;
};
std::vector<Placed> shapesOf(const FloatObj* o) {
    std::vector<Placed> out;
    DrawTree* tree = DrawObj_TreeOf(o);
    if (!tree) return out;
    DrawObj_Walk(tree->root, 0, 0, [&](DrawShape* s, std::int32_t x, std::int32_t y) {
        out.push_back({s, x, y});
        return true;
    });
    return out;
}

class RtfShapeImportTest : public RtfImportTest {
  protected:
    void SetUp() override {
        RtfImportTest::SetUp();
        DrawObj_InstallModelHooks();
        g_drawDefaults = DrawObj_BuiltInDefaults();
    }
    std::vector<FloatObj*> drawings(const std::string& body) {
        freshDocument();
        EXPECT_EQ(importMemory("{\\rtf1 " + body + "}", 1), 1) << L20_GetErrorStr();
        return objects(kCtrlImage);
    }
    static std::string prop(const std::string& name, const std::string& value) {
        return "{\\sp{\\sn " + name + "}{\\sv " + value + "}}";
    }
    static std::string rel(int l, int t, int r, int b) {
        return prop("relLeft", std::to_string(l)) + prop("relTop", std::to_string(t)) +
               prop("relRight", std::to_string(r)) + prop("relBottom", std::to_string(b));
    }
    static std::string groupRect(int l, int t, int r, int b) {
        return prop("groupLeft", std::to_string(l)) + prop("groupTop", std::to_string(t)) +
               prop("groupRight", std::to_string(r)) + prop("groupBottom", std::to_string(b));
    }
};

// Rounding of twips to units differs by a unit or two along a box.
constexpr std::int32_t kSlack = 3;

TEST_F(RtfShapeImportTest, AGroupOfShapesBecomesOneDrawingInItsGroupsCoordinates) {
    // The group's coordinates (0..2000 x 0..1000) fill its box of 2880 x
    // 1440 twips: an ellipse on the left half, a group of a rectangle
    // over a line on the top half of the right.
    const std::string inner =
        "{\\shpgrp{\\*\\shpinst" + rel(1000, 0, 2000, 500) + groupRect(0, 0, 100, 100) +
        "{\\shp{\\*\\shpinst" + rel(0, 0, 100, 50) + prop("shapeType", "1") +
        prop("fillColor", "255") + "}}{\\shp{\\*\\shpinst" + rel(0, 50, 100, 100) +
        prop("shapeType", "20") + prop("fRelFlipH", "1") + "}}}}";
    const std::string group = "{\\shpgrp{\\*\\shpinst\\shpleft1440\\shptop0\\shpright4320"
                              "\\shpbottom1440\\shpwr3" +
                              groupRect(0, 0, 2000, 1000) + "{\\shp{\\*\\shpinst" +
                              rel(0, 0, 1000, 1000) + prop("shapeType", "3") + "}}" + inner +
                              "}{\\shprslt{\\*\\do\\dprect\\dpxsize9\\dpysize9}}}";
    const auto d = drawings("a" + group + "b");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(utf8Paragraphs(body())[0], "ab");
    EXPECT_NEAR(d[0]->geom.innerWidth, 3600, kSlack);
    EXPECT_NEAR(d[0]->geom.innerHeight, 1800, kSlack);
    EXPECT_NEAR(d[0]->xOffset, 1800, kSlack);
    const auto shapes = shapesOf(d[0]);
    ASSERT_EQ(shapes.size(), 5u);
    struct Want {
        std::int32_t type, x, y, w, h;
    };
    const Want want[] = {{kShapeEllipse, 0, 0, 1800, 1800},
                         {kShapeRect, 1800, 0, 1800, 450},
                         {kShapeLine, 1800, 450, 1800, 450},
                         {kShapeGroup, 1800, 0, 1800, 900},
                         {kShapeGroup, 0, 0, 3600, 1800}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shapes[i].shape->type, want[i].type);
        EXPECT_NEAR(shapes[i].x, want[i].x, kSlack);
        EXPECT_NEAR(shapes[i].y, want[i].y, kSlack);
        EXPECT_NEAR(shapes[i].shape->width, want[i].w, kSlack);
        EXPECT_NEAR(shapes[i].shape->height, want[i].h, kSlack);
    }
    EXPECT_EQ(shapes[1].shape->attrs.faceColor, 255);
    EXPECT_EQ(shapes[2].shape->data.dirBits, 1u);  // the line runs from the right
    EXPECT_EQ(DrawObj_TreeOf(d[0])->shapeCount, 3);
}

TEST_F(RtfShapeImportTest, NestingAndCountsFromTheFileAreBounded) {
    // Groups nested 40 deep: the deepest ones are passed over, the text
    // after them is read, and the drawing holds a bounded tree.
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "{\\shpgrp{\\*\\shpinst" + (i ? rel(0, 0, 100, 100) : std::string()) +
                (i ? "" : "\\shpleft0\\shptop0\\shpright1440\\shpbottom1440") +
                groupRect(0, 0, 100, 100);
    deep += "{\\shp{\\*\\shpinst" + rel(0, 0, 100, 100) + "}}";
    for (int i = 0; i < 40; ++i) deep += "}}";
    const auto d = drawings(deep + "after");
    EXPECT_EQ(utf8Paragraphs(body())[0], "after");
    // Too deep for a shape at the bottom: no group is left without one.
    EXPECT_TRUE(d.empty());
    // Shapes past the count of one drawing are passed over.
    std::string many = "{\\shpgrp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1440\\shpbottom1440" +
                       groupRect(0, 0, 100, 100);
    for (int i = 0; i < kRtfMaxShapes + 10; ++i)
        many += "{\\shp{\\*\\shpinst" + rel(0, 0, 10, 10) + "}}";
    many += "}}";
    const auto m = drawings(many + "x");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(DrawObj_TreeOf(m[0])->shapeCount, kRtfMaxShapes - 1);
    EXPECT_EQ(utf8Paragraphs(body())[0], "x");
}

TEST_F(RtfShapeImportTest, FreeFormsBecomePolygonsAndCurvesInTheirGeometryBox) {
    const std::string box = "\\shpleft0\\shptop0\\shpright1440\\shpbottom720";
    struct Row {
        const char* what;
        std::string props;
        std::int32_t type;          // -1: no drawing
        std::size_t points;
        bool closed;
    };
    const Row rows[] = {
        // A triangle over the default box of 21600: corners at its ends.
        {"closed triangle",
         prop("shapeType", "0") + prop("pVerticies", "8;3;(0,0);(21600,0);(0,21600)") +
             prop("pSegmentInfo", "2;5;16384;2;24577;32768"),
         kShapePoly, 4, true},
        // Our own writer's form: the box in twips, every point a line.
        {"open polyline",
         prop("shapeType", "0") + prop("geoRight", "1440") + prop("geoBottom", "720") +
             prop("pVerticies", "8;3;(0,0);(1440,720);(720,0)"),
         kShapePoly, 3, false},
        // A move, a line and a cubic curve: the curve through its middle.
        {"line and curve",
         prop("shapeType", "0") +
             prop("pVerticies", "8;5;(0,0);(21600,0);(21600,10800);(0,10800);(0,21600)") +
             prop("pSegmentInfo", "2;4;16384;1;8193;32768"),
         kShapeMixed, 4, false},
        {"count beyond its points", prop("shapeType", "0") + prop("pVerticies", "8;4;(0,0);(1,1)"),
         -1, 0, false},
        {"count beyond the bounds",
         prop("shapeType", "0") + prop("pVerticies", "8;99999999;(0,0);(1,1)"), -1, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto d = drawings("{\\shp{\\*\\shpinst" + box + r.props + "}}z");
        EXPECT_EQ(utf8Paragraphs(body())[0], "z");
        if (r.type < 0) {
            EXPECT_TRUE(d.empty());
            continue;
        }
        ASSERT_EQ(d.size(), 1u);
        const DrawShape* s = DrawObj_TreeOf(d[0])->root;
        EXPECT_EQ(s->type, r.type);
        ASSERT_EQ(s->data.vertices.size(), r.points);
        EXPECT_EQ((s->attrs.etc & kEtcClosed) != 0, r.closed);
        // The points span the shape's box.
        std::int32_t maxX = 0, maxY = 0;
        for (const DrawPoint& p : s->data.vertices) {
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        EXPECT_NEAR(maxX, 1800, kSlack);
        EXPECT_NEAR(maxY, 900, kSlack);
    }
}

TEST_F(RtfShapeImportTest, APictureFillGoesToAFileOfOurOwn) {
    const std::string shape =
        "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1440\\shpbottom1440" +
        prop("shapeType", "1") + prop("fillType", "3") + prop("pictureGray", "1") +
        prop("fillBlip", "{\\pict\\pngblip\\picwgoal100\\pichgoal100 89504e470d0a1a0a}") +
        prop("fillBlipName", "C:\\\\elsewhere\\\\x.png") + "}}";
    const auto d = drawings(shape + shape);
    ASSERT_EQ(d.size(), 2u);
    std::vector<std::string> names;
    for (FloatObj* o : d) {
        const DrawShape* s = DrawObj_TreeOf(o)->root;
        EXPECT_NE(s->attrs.tileKind & kTilePicture, 0u);
        EXPECT_EQ(s->attrs.fill.type, kFillEmbedded);
        EXPECT_EQ(s->attrs.fill.effect, 1);
        EXPECT_NE(s->attrs.etc & kEtcAutoSizeBitmap, 0u);
        const std::string name = DrawObj_FillName(DrawObj_TreeOf(o), 0);
        EXPECT_TRUE(Pic_IsTempName(name)) << name;
        EXPECT_EQ(slurp(Pic_TempPath(name)), std::string("\x89PNG\r\n\x1a\n", 8));
        names.push_back(name);
    }
    EXPECT_NE(names[0], names[1]);
}

TEST_F(RtfShapeImportTest, OlderDrawingObjectsBecomeDrawings) {
    const std::string rect =
        "{\\*\\do\\dobxcolumn\\dobypara\\dodhgt8200\\dprect\\dproundr\\dpx1440\\dpy0"
        "\\dpxsize1440\\dpysize720\\dplinecor255\\dplinecog0\\dplinecob0\\dplinew30\\dplinedash"
        "\\dpfillfgcr0\\dpfillfgcg255\\dpfillfgcb0\\dpfillpat1{\\dptxbxtext not read}}";
    const std::string line =
        "{\\*\\do\\dobxpage\\dobypara\\dodhgt100\\dpline\\dpptx1440\\dppty0\\dpptx0\\dppty720"
        "\\dpx1701\\dpy0\\dpxsize1440\\dpysize720\\dpastartsol}";
    const std::string polygon =
        "{\\do\\dobxcolumn\\dobypara\\dppolygon\\dppolycount3\\dpptx0\\dppty0\\dpptx1440"
        "\\dppty0\\dpptx0\\dppty720\\dpx0\\dpy0\\dpxsize1440\\dpysize720\\dplinehollow"
        "\\dpfillfgcr255\\dpfillbgcr0\\dpfillbgcg0\\dpfillbgcb255\\dpfillpat8}";
    const std::string group =
        "{\\*\\do\\dobxcolumn\\dobypara\\dpgroup\\dpcount2\\dpellipse\\dpx0\\dpy0\\dpxsize720"
        "\\dpysize720\\dprect\\dpx720\\dpy720\\dpxsize720\\dpysize720\\dpendgroup\\dpx0\\dpy0"
        "\\dpxsize1440\\dpysize1440}";
    // In a skipped group (a header) a drawing object is not read.
    const auto d = drawings("a" + rect + line + polygon + group + "{\\header{\\*\\do\\dprect"
                            "\\dpxsize99\\dpysize99}}b");
    EXPECT_EQ(utf8Paragraphs(body())[0], "ab");
    ASSERT_EQ(d.size(), 4u);
    const DrawShape* r = DrawObj_TreeOf(d[0])->root;
    EXPECT_EQ(r->type, kShapeRect);
    EXPECT_NE(r->attrs.etc & kEtcRoundEdge, 0u);
    EXPECT_EQ(r->attrs.lineColor, 255);
    EXPECT_EQ(r->attrs.faceColor, 0x00FF00);
    EXPECT_EQ(r->attrs.lineStyle, 1);
    EXPECT_EQ(r->attrs.lineThick, Rtf_TwipsToUnits(30));
    EXPECT_EQ(d[0]->flow, kFlowIgnore);
    EXPECT_EQ(d[0]->anchor, kAnchorPara);
    EXPECT_EQ(d[0]->xOffset, 1800);
    EXPECT_EQ(DrawObj_TreeOf(d[0])->zKey & kZKeyBehind, 0u);
    // The line runs from its first point (top right) to its second; on
    // the page's left edge it stands at 0.
    const DrawShape* l = DrawObj_TreeOf(d[1])->root;
    EXPECT_EQ(l->type, kShapeLine);
    EXPECT_EQ(l->data.dirBits, 1u);
    EXPECT_EQ(l->attrs.startKind, 1);
    EXPECT_EQ(l->attrs.faceColor, kDrawNoColor);
    EXPECT_NEAR(d[1]->xOffset, 0, 1);
    EXPECT_NE(DrawObj_TreeOf(d[1])->zKey & kZKeyBehind, 0u);
    // A hollow polygon in a shade of half red over blue, closed.
    const DrawShape* p = DrawObj_TreeOf(d[2])->root;
    EXPECT_EQ(p->type, kShapePoly);
    EXPECT_EQ(p->attrs.lineColor, kDrawNoColor);
    EXPECT_EQ(p->attrs.faceColor, 0x80007F);
    ASSERT_EQ(p->data.vertices.size(), 4u);
    EXPECT_EQ(p->data.vertices.front(), p->data.vertices.back());
    EXPECT_NE(p->attrs.etc & kEtcClosed, 0u);
    // A group of an ellipse and a rectangle, without fill by default.
    const auto g = shapesOf(d[3]);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].shape->type, kShapeEllipse);
    EXPECT_EQ(g[1].shape->type, kShapeRect);
    EXPECT_EQ(g[2].shape->type, kShapeGroup);
    EXPECT_NEAR(g[1].x, 900, kSlack);
    EXPECT_NEAR(g[1].y, 900, kSlack);
    EXPECT_EQ(g[0].shape->attrs.faceColor, kDrawNoColor);
}

TEST_F(RtfShapeImportTest, ATurnedShapeStandsTurnedInItsBox) {
    // A box of 1440 x 720 turned by 90 degrees is stored with its sides
    // exchanged: it stands 720 wide and 1440 high, its frame turned.
    const auto d = drawings(
        "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright720\\shpbottom1440" +
        prop("shapeType", "1") + prop("rotation", std::to_string(90 * 65536)) + "}}");
    ASSERT_EQ(d.size(), 1u);
    const DrawShape* s = DrawObj_TreeOf(d[0])->root;
    EXPECT_NEAR(d[0]->geom.innerWidth, 900, kSlack);
    EXPECT_NEAR(d[0]->geom.innerHeight, 1800, kSlack);
    EXPECT_NEAR(DrawObj_ShapeAngle(s, 1000), 90, 1);
}

TEST_F(RtfShapeImportTest, ArrowheadsKeepTheirKindAndTheirLines) {
    // Our kinds are RTF's numbers; the chevrons come in as the open head.
    struct Row {
        int rtf, kind;
    };
    const Row rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 5}, {7, 5}, {9, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rtf);
        const std::string n = std::to_string(r.rtf);
        const auto d =
            drawings("{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1440\\shpbottom720" +
                     prop("shapeType", "20") + prop("lineStartArrowHead", n) +
                     prop("lineEndArrowHead", n) + "}}");
        ASSERT_EQ(d.size(), 1u);
        const DrawShape* s = DrawObj_TreeOf(d[0])->root;
        EXPECT_EQ(s->attrs.startKind, r.kind);
        EXPECT_EQ(s->attrs.endKind, r.kind);
    }
    // A hollow head of an older drawing object is the open one.
    const auto d = drawings(
        "{\\*\\do\\dobxcolumn\\dobypara\\dpline\\dpptx0\\dppty0\\dpptx1440"
        "\\dppty720\\dpx0\\dpy0\\dpxsize1440\\dpysize720\\dpastarthol"
        "\\dpaendsol}");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(DrawObj_TreeOf(d[0])->root->attrs.startKind, 5);
    EXPECT_EQ(DrawObj_TreeOf(d[0])->root->attrs.endKind, 1);
}

TEST_F(RtfShapeImportTest, AShapeReadInATableRowFollowsTheTable) {
    const std::string shape = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1440\\shpbottom720" +
                              prop("shapeType", "3") + "}}";
    freshDocument();
    ASSERT_EQ(importMemory("{\\rtf1 before\\par\\trowd\\cellx1440\\cellx2880\\pard\\intbl a" +
                               shape + "\\cell b\\cell\\row after}",
                           1),
              1)
        << L20_GetErrorStr();
    // Where each control stands: paragraph, then offset.
    const auto placeOf = [&](int code) {
        std::pair<int, int> at{-1, -1};
        int index = 0;
        Paragraph* p = body();
        do {
            const HChar* text = Para_Text(p);
            for (std::int32_t i = 0; i < p->length - 1 && at.first < 0;) {
                if (text[i] == code) at = {index, i};
                i += Ctrl_IsControl(text[i]) && text[i] != 0 ? Ctrl_UnitLength(text[i]) : 1;
            }
            ++index;
            p = p->next;
        } while (p != body() && at.first < 0);
        return at;
    };
    ASSERT_EQ(objects(kCtrlBox).size(), 1u);
    ASSERT_EQ(objects(kCtrlImage).size(), 1u);
    EXPECT_LT(placeOf(kCtrlBox), placeOf(kCtrlImage));
    // The cell keeps its own text only.
    const auto& cells = objects(kCtrlBox)[0]->box.cells;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(utf8Paragraphs(cells[0].text), std::vector<std::string>{"a"});
}

// The older 12-byte bitmap header gives its bits a pixel after 16-bit
// sizes and three bytes a colour: the bits start after its colours.
TEST_F(RtfImportTest, AnOlderBitmapHeadersBitsStartAfterItsColours) {
    struct Row {
        const char* dib;
        std::uint32_t offset;
    };
    const Row rows[] = {
        {"0c000000010001000100010000000000ffffff80000000", 14 + 12 + 2 * 3},
        {"0c000000010001000100040000000000", 14 + 12 + 16 * 3},
        {"0c0000000100010001001800ff000000", 14 + 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dib);
        freshDocument();
        ASSERT_EQ(importMemory(std::string("{\\rtf1{\\pict\\dibitmap0 ") + row.dib + "}}", 1), 1);
        const auto pictures = objects(kCtrlImage);
        ASSERT_EQ(pictures.size(), 1u);
        const std::string bmp = slurp(Pic_EmbeddedPath(pictures[0]));
        ASSERT_GE(bmp.size(), 14u);
        const std::uint32_t offset =
            static_cast<unsigned char>(bmp[10]) | static_cast<unsigned char>(bmp[11]) << 8;
        EXPECT_EQ(offset, row.offset);
    }
}

TEST_F(RtfImportTest, ABitmapHeaderCannotClaimMoreColoursThanThereAre) {
    // A 40-byte header of 8 bits a pixel claiming 0xFFFFFFFF colours: the
    // file header places the bits after 256 colours at most.
    const std::string dib =
        "2800000001000000010000000100080000000000040000000000000000000000"
        "ffffffff00000000";
    freshDocument();
    ASSERT_EQ(importMemory("{\\rtf1{\\pict\\dibitmap0 " + dib + "}}", 1), 1);
    const auto pictures = objects(kCtrlImage);
    ASSERT_EQ(pictures.size(), 1u);
    const std::string bmp = slurp(Pic_EmbeddedPath(pictures[0]));
    ASSERT_GE(bmp.size(), 14u);
    const std::uint32_t offset =
        static_cast<unsigned char>(bmp[10]) | static_cast<unsigned char>(bmp[11]) << 8 |
        static_cast<unsigned char>(bmp[12]) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[13])) << 24;
    EXPECT_EQ(offset, 14u + 40u + 256u * 4u);
}

TEST_F(RtfImportTest, ALongParagraphInOneShapeKeepsItsWholeText) {
    const std::string text(5000, 'a');
    const auto paras = open("{\\rtf1 " + text + "\\par b}", "RTF");
    ASSERT_GE(paras.size(), 2u);
    EXPECT_EQ(paras[0], text);
    EXPECT_EQ(paras[1], "b");
}

// A file longer than the blocks it is read in loses no byte at their
// edges.
TEST_F(RtfImportTest, AFileLongerThanItsReadBlocksIsReadWhole) {
    std::vector<std::string> expected;
    std::string rtf = "{\\rtf1 ";
    for (int p = 0; p < 30; ++p) {
        std::string text;
        for (int i = 0; i < 1500; ++i) text += static_cast<char>('a' + (p + i) % 26);
        expected.push_back(text);
        rtf += text + "\\par ";
    }
    const auto paras = open(rtf + "}", "RTF");
    ASSERT_GE(paras.size(), expected.size());
    for (std::size_t p = 0; p < expected.size(); ++p) EXPECT_EQ(paras[p], expected[p]) << p;
}

TEST_F(RtfImportTest, BadInputIsRefusedWithTheReadersMessage) {
    struct Row {
        const char* what;
        std::string rtf;
        const char* message;
    };
    const Row rows[] = {
        {"no brace", "hello",
         "malformed rtf file - does not begin with '{'. Last token read was [h]"},
        {"deep nesting", std::string(1000, '{') + std::string(1000, '}'),
         "groups nested too deeply"},
        {"a bin of 4 GB", "{\\rtf1{\\pict\\bin4294967296 x}}", "binary data longer than allowed"},
    };
    for (const Row& r : rows) {
        freshDocument();
        L20_SetError(0);
        EXPECT_EQ(importMemory(r.rtf, 1), 0) << r.what;
        EXPECT_EQ(L20_GetError(), 0x20000065u) << r.what;
        EXPECT_NE(L20_GetErrorStr().find(r.message), std::string::npos)
            << r.what << ": " << L20_GetErrorStr();
        L20_SetError(0);
    }
}

// Sizes past RTF's own limit (1638 points) are taken at that limit: a
// damaged file's size overflowed every height it was added to.
TEST_F(RtfImportTest, ACharacterSizeIsKeptWithinRtfsLimit) {
    ASSERT_EQ(importMemory("{\\rtf1\\fs99999999999 x\\par\\fs24 y\\par}", 1),
              1);
    const CharShape* x = shapeOf("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->size, 32767 * 25 / 2);
    EXPECT_EQ(shapeOf("y")->size, 300);
}

// The damaged files kept from fuzzing import to an end or an error: the
// sanitizer stops the test at any overflow on the way.
TEST_F(RtfImportTest, DamagedFilesImportToAnEndOrAnError) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             test::sourcePath("files/rtf/tests/regressions"))) {
        if (entry.path().extension() != ".rtf") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        freshDocument();
        const int ok = importMemory(all.str(), 1);
        EXPECT_TRUE(ok == 0 || ok == 1);
        EXPECT_FALSE(ok == 0 && L20_GetErrorStr().empty());
        L20_SetError(0);
        ++files;
    }
    EXPECT_GE(files, 9);
}

// A paragraph's units as UTF-8, tabs as "\t", other controls left out.
std::string withTabs(const Paragraph* p) {
    HString units;
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1;) {
        const HChar u = text[i];
        if (Ctrl_IsControl(u)) {
            if (u == kCtrlTab) units.push_back(u'\t');
            i += u == 0 ? 1 : Ctrl_UnitLength(u);
            continue;
        }
        units.push_back(u);
        ++i;
    }
    return Code_HStrToUtf8(units);
}

// Every paragraph of a ring from its head, as withTabs gives it.
std::vector<std::string> withTabsFrom(const Paragraph* head) {
    std::vector<std::string> out;
    const Paragraph* p = head;
    do {
        out.push_back(withTabs(p));
        p = p->next;
    } while (p != head);
    return out;
}

// The notes of the body, in text order: their kind and paragraphs.
std::vector<std::pair<std::int32_t, std::vector<std::string>>> notesOf(Paragraph* head) {
    std::vector<std::pair<std::int32_t, std::vector<std::string>>> out;
    Paragraph* p = head;
    do {
        HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1;) {
            if (text[i] == kCtrlFootnote)
                if (const auto* note = Ctrl_DataAs<NoteBlock>(text + i))
                    out.emplace_back(note->kind, utf8Paragraphs(note->text));
            i += Ctrl_IsControl(text[i]) && text[i] != 0 ? Ctrl_UnitLength(text[i]) : 1;
        }
        p = p->next;
    } while (p != head);
    return out;
}

// Files of pandoc and AbiWord with a footnote, list items, signs and
// characters KS lacks: the note becomes a footnote of the document at its
// mark, with its text (not inlined, not lost); the items keep their
// bullets and numbers; no character becomes 〓.
TEST_F(RtfImportTest, NotesListsAndSignsOfOtherProgramsAreKept) {
    struct File {
        const char* name;
        const char* signs;  // as the program that wrote the file reads it
    };
    for (const File& f : {File{"pandoc_notes.rtf", "Symbols • – — “quoted” 😀 中文简体 ｶﾀｶﾅ."},
                          File{"abiword_notes.rtf", "Symbols • – — “quoted”😀  中文简体 ｶﾀｶﾅ."}}) {
        SCOPED_TRACE(f.name);
        const auto paras = open(fixture(f.name), "RTF");
        ASSERT_GE(paras.size(), 3u);
        EXPECT_EQ(drainErrors().size(), 0u);
        // Quotation marks come back as KS's, the same characters.
        EXPECT_EQ(paras[0], f.signs);
        EXPECT_EQ(paras[1], "A note here and on.");
        const auto notes = notesOf(body());
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].first, kNoteFootnote);
        EXPECT_EQ(notes[0].second, std::vector<std::string>{"The note’s text."});
    }
    // pandoc writes its bullets as \bullet and its numbers as text.
    open(fixture("pandoc_notes.rtf"), "RTF");
    std::vector<std::string> items;
    for (Paragraph* p = body()->next->next; p != body(); p = p->next) items.push_back(withTabs(p));
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 4),
              (std::vector<std::string>{"•\tfirst item", "•\tsecond item", "1.\tone", "2.\ttwo"}));
    drainErrors();
}

// AbiWord's lists: bullets in the list text, numbers only in the list's
// numbering ({\*\pn ...}, \ls); its colour table has no automatic entry.
TEST_F(RtfImportTest, AbiWordListsKeepTheirMarksAndColoursTheirColour) {
    open(fixture("abiword_lists.rtf"), "RTF");
    const std::vector<std::string> paras = withTabsFrom(body());
    ASSERT_GE(paras.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(paras.begin(), paras.begin() + 6),
              (std::vector<std::string>{"Before", "•\tapple", "•\tbanana", "1.\tone", "2.\ttwo",
                                        "Red and blue."}));
    // The program's text colours: 4 red, 1 blue (red is not magenta).
    EXPECT_EQ(shapeOf("Red")->color, 4);
    EXPECT_EQ(shapeOf("blue")->color, 1);
    EXPECT_EQ(shapeOf("and")->color, 0);
    drainErrors();
}

// Numbering of every kind, and list text that carries its own mark.
TEST_F(RtfImportTest, ListNumberingMakesTheMarkWhereTheListTextHasNone) {
    const std::string rtf =
        "{\\rtf1\\ansi "
        "{\\listtext \\tab}{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart3{\\pntxta )}}\\ls5 a\\par "
        "{\\listtext \\tab}{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart3{\\pntxta )}}\\ls5 b\\par "
        "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}c\\par "
        "{\\*\\pn\\pnlvlbody\\pnganada\\pnstart1{\\pntxta .}}\\ls7 d\\par "
        "{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart27}\\ls8 e\\par "
        "plain}";
    freshDocument();
    ASSERT_EQ(importMemory(rtf, 1), 1) << L20_GetErrorStr();
    const std::vector<std::string> paras = withTabsFrom(body());
    EXPECT_EQ(paras, (std::vector<std::string>{"III)\ta", "IV)\tb", "·\tc", "가.\td", "aa\te",
                                               "plain"}));
}

// Colours take the nearest of the program's eight text colours, through
// the whole table.
TEST_F(RtfImportTest, ColoursAreTheirOwnAndTheWholeTableCounts) {
    std::string table = "{\\colortbl;";
    for (int i = 0; i < 17; ++i) table += "\\red0\\green0\\blue0;";
    table += "\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red128\\green0\\blue128;}";
    freshDocument();
    ASSERT_EQ(importMemory("{\\rtf1" + table + "{\\cf18 R}{\\cf19 G}{\\cf20 M}}", 1), 1);
    EXPECT_EQ(shapeOf("R")->color, 4);
    EXPECT_EQ(shapeOf("G")->color, 2);
    EXPECT_EQ(shapeOf("M")->color, 5);
}

// A file cut in the middle of a picture keeps the text before it, says so
// with the file's name, and leaves the picture out.
TEST_F(RtfImportTest, ACutFileKeepsWhatCameBeforeTheCut) {
    std::string rtf = fixture("pandoc_korean.rtf");
    const auto pict = rtf.find("\\pict");
    ASSERT_NE(pict, std::string::npos);
    rtf.resize(pict + 60);
    home_.write(file("cut.rtf"), rtf);
    freshDocument();
    EXPECT_EQ(TextFile_InsertByTag(file("cut.rtf"), "RTF", 0), 1);
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].second.find(file("cut.rtf")), std::string::npos) << errors[0].second;
    EXPECT_NE(errors[0].second.find("cut short"), std::string::npos) << errors[0].second;
    const auto paras = utf8Paragraphs(body());
    EXPECT_NE(std::find(paras.begin(), paras.end(),
                        "한글 문서입니다. 굵은 글씨와 기울인 글씨가 있습니다."),
              paras.end());
    EXPECT_TRUE(objects(kCtrlImage).empty());
}

TEST_F(RtfImportTest, AFileSetsThePageAndAPasteKeepsIt) {
    const std::string rtf = "{\\rtf1\\paperw11906\\paperh16838\\margl720\\margr720 x}";
    freshDocument();
    const PageSetup before = g_docInfo->pageSetup;
    ASSERT_EQ(importMemory(rtf, 1), 1);
    EXPECT_EQ(g_docInfo->pageSetup, before);
    ASSERT_EQ(importMemory(rtf, 0), 1);
    EXPECT_EQ(g_docInfo->pageSetup[kPsWidth], 14883);
    EXPECT_EQ(g_docInfo->pageSetup[kPsLength], 21048);
    EXPECT_EQ(g_docInfo->pageSetup[kPsLeftMargin], 900);
    EXPECT_EQ(g_docInfo->pageSetup[kPsRightMargin], 875);
}

TEST_F(RtfImportTest, AnEndOfFileByteEndsTheText) {
    freshDocument();
    ASSERT_EQ(importMemory(std::string("{\\rtf1 ab\x1A"
                                       "cd}"),
                           1),
              1);
    EXPECT_EQ(utf8Paragraphs(body())[0], "ab");
}

// A paragraph near the paragraph limit, in one shape, opens as the first
// paragraph: it joins the empty paragraph it is read after.
TEST_F(RtfImportTest, AParagraphNearTheLimitOpensAsTheFirstParagraph) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += static_cast<char>('a' + i % 26);
    const auto paras = open("{\\rtf1 " + text + "\\par b}", "RTF");
    ASSERT_GE(paras.size(), 2u);
    EXPECT_EQ(paras[0].size(), text.size());
    EXPECT_TRUE(paras[0] == text);
    EXPECT_EQ(paras[1], "b");
}

// \pard takes a paragraph back to the normal style; without it the style
// goes on to the next paragraph, as RTF's paragraph words do.
TEST_F(RtfImportTest, AParagraphResetTakesTheNormalStyle) {
    struct Row {
        const char* body;
        std::vector<std::string> styles;
    };
    const Row rows[] = {
        {"\\pard\\s1 Head\\par\\pard Body\\par\\pard\\plain More}", {"Heading", "", ""}},
        {"\\pard\\s1 Head\\par Still\\par\\pard\\s1 Again}", {"Heading", "Heading", "Heading"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        const auto paras =
            open(std::string("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}}") + row.body,
                 "RTF");
        ASSERT_GE(paras.size(), row.styles.size());
        Paragraph* p = body();
        for (std::size_t i = 0; i < row.styles.size(); ++i, p = p->next) {
            if (row.styles[i].empty())
                EXPECT_EQ(p->style, 0) << i;
            else
                EXPECT_STREQ(Style_Name(p->style), row.styles[i].c_str()) << i;
        }
    }
}

// A page break before a paragraph (\pagebb, as headings carry it) is a
// break after the paragraph before it, none before the first, and nothing
// in a style's definition: never an empty paragraph of its own.
TEST_F(RtfImportTest, APageBreakBeforeAParagraphBreaksAfterTheOneBefore) {
    struct Row {
        const char* rtf;
        std::vector<std::string> paras;
        std::vector<bool> breakAfter;
    };
    const Row rows[] = {
        {"{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\pagebb\\sb240 Heading 1;}}\\s1 one\\par two}",
         {"one", "two"},
         {false, false}},
        {"{\\rtf1 one\\par\\pard\\pagebb two\\par three}",
         {"one", "two", "three"},
         {true, false, false}},
        {"{\\rtf1\\pard\\pagebb one\\par two}", {"one", "two"}, {false, false}},
        {"{\\rtf1 one\\pagebb two\\par three}", {"one", "two", "three"}, {true, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rtf);
        const auto paras = open(row.rtf, "RTF");
        ASSERT_GE(paras.size(), row.paras.size());
        Paragraph* p = body();
        for (std::size_t i = 0; i < row.paras.size(); ++i, p = p->next) {
            EXPECT_EQ(paras[i], row.paras[i]) << i;
            EXPECT_EQ((p->breakFlags & kBreakPage) != 0, row.breakAfter[i]) << i;
        }
    }
}

// A style sheet longer than the document's style table (other programs
// list a hundred styles) costs the styles beyond it, not the text: their
// paragraphs take the normal style and the error waits once the text is
// in.
TEST_F(RtfImportTest, StylesBeyondTheDocumentsRoomCostTheirStyleNotTheText) {
    std::string rtf = "{\\rtf1{\\stylesheet{\\s0 Normal;}";
    for (int i = 1; i <= 70; ++i)
        rtf += "{\\s" + std::to_string(i) + " Style " + std::to_string(i) + ";}";
    rtf += "}\\s2 one\\par\\s69 two}";
    home_.write(file("in.txt"), rtf);
    freshDocument();
    EXPECT_EQ(TextFile_InsertByTag(file("in.txt"), "RTF", 0), 1);
    EXPECT_EQ(L20_GetError(), kErrTooManyStyles);
    L20_SetError(0);
    const auto paras = utf8Paragraphs(body());
    ASSERT_GE(paras.size(), 2u);
    EXPECT_EQ(paras[0], "one");
    EXPECT_EQ(paras[1], "two");
    EXPECT_EQ(std::string(g_curDoc->styles.entries[body()->style].name), "Style 2");
    EXPECT_EQ(body()->next->style, 0);
}

// A table's paragraph takes no margins, indent or space from the text
// before it, and the alignment its rows ask (\trql, \trqr, \trqc); the
// text around it keeps its own.
TEST_F(RtfImportTest, ATablesParagraphStandsAtTheColumnAsItsRowsAsk) {
    struct Row {
        const char* word;
        std::int32_t align;
    };
    for (const Row& row : {Row{"", kAlignLeft}, Row{"\\trql", kAlignLeft},
                           Row{"\\trqr", kAlignRight}, Row{"\\trqc", kAlignCenter}}) {
        SCOPED_TRACE(row.word);
        const auto paras = open(std::string("{\\rtf1\\pard\\fi720\\li1440\\sb240\\qj text\\par"
                                            "\\trowd") +
                                    row.word +
                                    "\\cellx1440\\cellx2880 a\\cell b\\cell\\row after\\par}",
                                "RTF");
        ASSERT_GE(paras.size(), 3u);
        ASSERT_EQ(paras[2], "after");
        ASSERT_EQ(objects(kCtrlBox).size(), 1u);
        const ParaShape* text = ParaShape_Get(body()->paraShape);
        const ParaShape* table = ParaShape_Get(body()->next->paraShape);
        const ParaShape* after = ParaShape_Get(body()->next->next->paraShape);
        EXPECT_EQ(text->leftMargin, 1800);
        EXPECT_EQ(text->indent, 900);
        EXPECT_EQ(table->leftMargin, 0);
        EXPECT_EQ(table->indent, 0);
        EXPECT_EQ(table->spaceBefore, 0);
        EXPECT_EQ(table->align, row.align);
        EXPECT_EQ(after->leftMargin, 1800);
        EXPECT_EQ(after->align, kAlignJustified);
    }
}

}  // namespace
}  // namespace test
