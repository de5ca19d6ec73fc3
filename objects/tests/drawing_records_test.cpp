// The drawing data block: its bytes where they are fixed, round trips of
// every shape kind, and damaged blocks refused whole.
#include <gtest/gtest.h>

#include "objects/drawing/drawing_records.h"
#include "objects/tests/drawing_fixture.h"

namespace test {
namespace {

using DrawingRecordsTest = DrawingTest;

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    PlainTextForm::put32(b, v);
}

// A header without link and one record of a type with L bytes, the fixed
// fields zero but the flag word and size, followed by its chunks.
std::vector<std::uint8_t> oneRecord(std::uint16_t type, std::uint32_t length, std::uint32_t etc,
                                    std::int32_t w, std::int32_t h) {
    std::vector<std::uint8_t> b;
    for (const std::uint32_t v : {24u, 0u, 1u, 0u, 0u, 0u, 0u}) put32(b, v);
    put32(b, length);
    b.push_back(static_cast<std::uint8_t>(type));
    b.push_back(static_cast<std::uint8_t>(type >> 8));
    b.push_back(0);
    b.push_back(0);
    for (const std::int32_t v : {0, 0, w, h, 0, 0, 0, 0, 0, 0})
        put32(b, static_cast<std::uint32_t>(v));
    for (int i = 0; i < 10; ++i) put32(b, 0);
    put32(b, etc);
    b.resize(28 + 4 + length, 0);
    return b;
}

TEST_F(DrawingRecordsTest, ARectangleIsAHeaderOf24AndOneRecordOf120WithTwoEmptyChunks) {
    DrawShape* s = makeBox(kShapeRect, 1000, 500);
    s->attrs.gradient.fromColor = 0x123456;  // style 0: no block for it
    DrawTree* t = tree({s});
    t->zKey = 7;
    const auto b = write(t);
    ASSERT_EQ(b.size(), 28u + 4 + 120 + 8);
    EXPECT_EQ(u32At(b, 0), 24u);
    EXPECT_EQ(u32At(b, 4), 7u);
    EXPECT_EQ(u32At(b, 8), 1u);
    EXPECT_EQ(u32At(b, 28), 120u);
    EXPECT_EQ(b[32], kShapeRect);
    EXPECT_EQ(u32At(b, 28 + 4 + 120), 0u);
    EXPECT_EQ(u32At(b, 28 + 4 + 124), 0u);
    // The flag word says the rotation block is there and nothing else.
    EXPECT_EQ(u32At(b, 28 + 88), static_cast<std::uint32_t>(kEtcRotationBlock));
}

TEST_F(DrawingRecordsTest, OptionalBlocksGrowTheRecordAsTheFlagsSay) {
    DrawAttrs a = g_drawDefaults;
    a.gradient.style = 2;
    a.tileKind = kTilePicture;
    std::strcpy(a.fill.name.data(), "bird.png");
    a.etc = kEtcHasText;
    DrawShape* s = makeBox(kShapeRect, 1000, 500, a);
    fill(s->attrs.text, "hi");
    std::vector<std::uint8_t> text;
    form_.writeText(s->attrs.text, &text);
    const auto b = write(tree({s}));
    EXPECT_EQ(u32At(b, 28), 120u + 28 + 281 + 8 + text.size());
    EXPECT_EQ(u32At(b, 28 + 88),
              static_cast<std::uint32_t>(kEtcRotationBlock | kEtcGradientBlock | kEtcPictureBlock |
                                         kEtcEffectBlock | kEtcHasText));
}

TEST_F(DrawingRecordsTest, LinesCloseTheirDataWithOneEmptyChunkAndPolygonsWithNone) {
    const auto line = write(tree({make(kShapeLine, {0, 0}, {500, 500})}));
    ASSERT_EQ(line.size(), 28u + 124 + 8 + 4);
    EXPECT_EQ(u32At(line, 152), 4u);
    EXPECT_EQ(u32At(line, 160), 0u);
    const auto poly = write(tree({makePoly(kShapePoly, {{0, 0}, {10, 0}, {10, 10}}, {}, false)}));
    ASSERT_EQ(poly.size(), 28u + 124 + 8 + 4 + 24);
    EXPECT_EQ(u32At(poly, 152), 4u);
    EXPECT_EQ(u32At(poly, 156), 3u);
    EXPECT_EQ(u32At(poly, 160), 24u);
}

TEST_F(DrawingRecordsTest, AHyperlinkGoesIntoTheHeader) {
    std::vector<std::byte> link(kDrawLinkRecordBytes, std::byte{0});
    link[0] = std::byte{'x'};
    const auto b = write(tree({makeBox(kShapeRect, 100, 100)}), link);
    EXPECT_EQ(u32At(b, 0), 24u + 4 + 617);
    EXPECT_EQ(u32At(b, 28), 617u);
    std::vector<std::byte> back;
    DrawTree* t = DrawObj_ReadTree(b, form_, &back);
    ASSERT_NE(t, nullptr);
    trees_.push_back(t);
    EXPECT_EQ(back, link);
}

// Every kind with line styles, arrowheads, hatches, gradients, picture
// fills and text; written, read and written again to the same bytes.
TEST_F(DrawingRecordsTest, EveryShapeKindRoundTripsByteForByte) {
    DrawAttrs dashed = g_drawDefaults;
    dashed.lineStyle = 1;
    dashed.startKind = 2;
    dashed.endKind = 5;
    dashed.lineThick = 30;
    DrawAttrs hatched = g_drawDefaults;
    hatched.tileKind = kTileHatch | 4;
    hatched.tileColor = 0x0000FF;
    hatched.etc = kEtcRoundEdge | kEtcHasText | kEtcVertAlign;
    DrawAttrs gradient = g_drawDefaults;
    gradient.gradient = {0xFFFFFF, 0xFF0000, 4, 30, 20, 80, 40};
    DrawAttrs picture = g_drawDefaults;
    picture.tileKind = kTilePicture;
    std::strcpy(picture.fill.name.data(), "/pictures/fill.png");
    picture.fill.left = 10;
    picture.fill.brightness = -20;
    picture.fill.effect = 1;
    DrawAttrs pie = g_drawDefaults;
    pie.etc = kEtcPie;

    DrawShape* partial = makeBox(kShapeEllipse, 1200, 800, pie);
    partial->data.ctrl = {DrawPoint{600, 0}, DrawPoint{1199, 400}};
    DrawShape* turned = makeBox(kShapeRect, 800, 400, gradient);
    DrawObj_RotateTree(turned, 400, 200, 30, 0, 0);
    DrawShape* rect = makeBox(kShapeRect, 1000, 700, hatched);
    fill(rect->attrs.text, "text");
    DrawShape* box = makeBox(kShapeTextBox, 1500, 600);
    fill(box->data.boxText, "box");
    DrawTree* t = tree({group({
        make(kShapeLine, {900, 100}, {0, 600}, dashed),
        at(rect, 0, 800),
        at(makeBox(kShapeEllipse, 900, 600, picture), 1200, 0),
        at(make(kShapeArc, {0, 700}, {800, 0}, dashed), 2200, 0),
        at(makePoly(kShapePoly, {{0, 0}, {500, 800}, {1000, 0}, {0, 0}}, {}, true, hatched), 0,
           1600),
        at(box, 1200, 800),
        at(makePoly(kShapeCurve, {{0, 0}, {400, 600}, {800, 0}, {1200, 600}}, {1, 1, 1, 1}, false,
                    dashed),
           2200, 800),
        at(partial, 0, 2500),
        at(makePoly(kShapeCurve, {{0, 0}, {300, 300}, {600, 0}, {900, 300}}, {1, 0, 1, 0}, false),
           1300, 2500),
        at(makePoly(kShapeFreehand, {{0, 0}, {50, 80}, {120, 60}, {200, 200}}, {}, false, dashed),
           2300, 2500),
        at(turned, 3000, 0),
        at(group({makeBox(kShapeRect, 100, 100), at(makeBox(kShapeEllipse, 100, 100), 200, 0)}),
           3000, 2000),
    })});
    const auto first = write(t);
    DrawTree* back = read(first);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(write(back), first);
    // Types were settled: the tree read holds what was stored.
    std::vector<int> types;
    DrawObj_Walk(back->root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
        types.push_back(s->type);
        return true;
    });
    EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 9, 5, 6, 7, 8, 10, 5, 2, 2, 3, 0, 0}));
    const DrawShape* c = back->root->child;
    EXPECT_EQ(textOf(c->next->attrs.text), "text");
    EXPECT_EQ(c->data.dirBits, 1u);
    EXPECT_EQ(c->next->next->attrs.fill.brightness, -20);
    EXPECT_EQ(std::string(c->next->next->attrs.fill.name.data()), "/pictures/fill.png");
    // Freehand lines come back as straight polylines.
    const DrawShape* freehand = c->next->next->next->next->next->next->next->next->next;
    EXPECT_EQ(freehand->type, kShapePoly);
    EXPECT_EQ(freehand->data.kinds, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(DrawingRecordsTest, AShapeWhoseTextCannotBeWrittenFailsTheWrite) {
    DrawAttrs a = g_drawDefaults;
    a.etc = kEtcHasText;
    DrawShape* s = makeBox(kShapeRect, 1000, 500, a);
    fill(s->attrs.text, "keep me");
    DrawTree* t = tree({s});
    form_.failText = true;
    std::vector<std::uint8_t> out;
    EXPECT_EQ(DrawObj_WriteTree(*t, {}, form_, &out), 0);
    EXPECT_TRUE(out.empty());
    // The shape keeps its text and its flag.
    EXPECT_TRUE(s->attrs.etc & kEtcHasText);
    EXPECT_EQ(textOf(s->attrs.text), "keep me");
    // A text box's text likewise.
    DrawShape* box = makeBox(kShapeTextBox, 1000, 500);
    EXPECT_EQ(DrawObj_WriteTree(*tree({box}), {}, form_, &out), 0);
}

TEST_F(DrawingRecordsTest, ShortRecordsAndUnknownTypesAreReadAsThePartsSay) {
    // L = 100 with the rotation flag: no rotation block, the frame is reset.
    auto b = oneRecord(kShapeRect, 100, kEtcRotationBlock, 300, 200);
    put32(b, 0);
    put32(b, 0);
    DrawTree* t = read(b);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->root->attrs.par[2], (DrawPoint{299, 199}));
    // Type 12 is a rectangle whose chunks are skipped.
    auto u = oneRecord(12, 120, kEtcRotationBlock, 300, 200);
    put32(u, 3);
    u.insert(u.end(), {1, 2, 3});
    put32(u, 0);
    DrawTree* unknown = read(u);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->root->type, kShapeRect);
    // A record below 88 bytes is damaged.
    auto s = oneRecord(kShapeRect, 87, 0, 300, 200);
    put32(s, 0);
    put32(s, 0);
    EXPECT_EQ(read(s), nullptr);
}

// A file may flag a text on a shape whose kind keeps none (a line, a group, a
// text box, which keeps its own): the text read for it is freed with it.
TEST_F(DrawingRecordsTest, ATextFlaggedOnAShapeThatKeepsNoneIsFreedWithIt) {
    DrawAttrs a = g_drawDefaults;
    a.etc = kEtcHasText;
    DrawShape* s = makeBox(kShapeRect, 1000, 500, a);
    fill(s->attrs.text, "orphan");
    const auto rect = write(tree({s}));
    for (const std::uint8_t type :
         {std::uint8_t{kShapeLine}, std::uint8_t{kShapeGroup}, std::uint8_t{kShapeTextBox}}) {
        SCOPED_TRACE(int{type});
        auto b = rect;
        b[32] = type;
        // Read or refused, the text is not left behind (the leak check says).
        if (DrawTree* t = read(b)) {
            EXPECT_EQ(t->root->type, type);
        }
    }
}

TEST_F(DrawingRecordsTest, DamagedBlocksAreRefusedWhole) {
    DrawShape* box = makeBox(kShapeTextBox, 1000, 500);
    fill(box->data.boxText, "abc");
    const auto good = write(tree({group(
        {box, at(makePoly(kShapeMixed, {{0, 0}, {9, 9}, {20, 0}}, {1, 0, 0}, false), 0, 600)})}));
    // Every cut of the block is refused (the empty block reads as no drawing).
    for (std::size_t n = 1; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(read({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)}), nullptr);
    }
    EXPECT_EQ(L20_GetError(), 0u);
}

TEST_F(DrawingRecordsTest, VertexCountsThatOverflowOrOutrunTheirChunkAreRefused) {
    struct Case {
        const char* what;
        std::uint32_t count;
        std::uint32_t length;
    };
    const Case cases[] = {
        // 0x20000001 x 8 wraps to 8 in 32 bits.
        {"count x 8 wraps", 0x20000001u, 8},
        {"count x 9 of a mixed polygon wraps", 0x1C71C71Du, 5},
        {"chunk shorter than the vertices", 3, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::uint16_t type : {std::uint16_t{kShapePoly}, std::uint16_t{kShapeMixed}}) {
            auto b = oneRecord(type, 120, kEtcRotationBlock, 100, 100);
            put32(b, 4);
            put32(b, c.count);
            put32(b, c.length);
            b.resize(b.size() + c.length, 0);
            EXPECT_EQ(read(b), nullptr);
        }
    }
}

TEST_F(DrawingRecordsTest, NestingDeeperThanTheLimitIsRefused) {
    const auto nested = [&](int depth) {
        DrawShape* inner = makeBox(kShapeRect, 100, 100);
        for (int d = 1; d < depth; ++d) inner = group({inner});
        DrawTree* t = DrawObj_NewTree();
        t->root = inner;
        std::vector<std::uint8_t> out;
        EXPECT_EQ(DrawObj_WriteTree(*t, {}, form_, &out), 1);
        DrawObj_FreeDrawing(t);
        return out;
    };
    EXPECT_NE(read(nested(kMaxShapeDepth)), nullptr);
    EXPECT_EQ(read(nested(kMaxShapeDepth + 1)), nullptr);
}

TEST_F(DrawingRecordsTest, OnlyGroupsHoldShapes) {
    auto b = write(tree({group({makeBox(kShapeRect, 100, 100)})}));
    b[32] = kShapeRect;  // the group's type
    EXPECT_EQ(read(b), nullptr);
}

TEST_F(DrawingRecordsTest, EmbeddedFillNamesMustBeTheProgramsOwn) {
    struct Case {
        const char* name;
        bool kept;
    };
    const Case cases[] = {
        {"E$$0001F.png", true}, {"E$$00002", true},      {"../x", false},
        {"/etc/passwd", false}, {"E$$0001F.p/g", false}, {"E$$1.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawAttrs a = g_drawDefaults;
        a.tileKind = kTilePicture;
        a.fill.type = kFillEmbedded;
        std::strcpy(a.fill.name.data(), c.name);
        DrawTree* t = tree({makeBox(kShapeRect, 100, 100, a)});
        DrawTree* back = read(write(t));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(back->root->attrs.fill.name.data()), c.kept ? c.name : "");
        // Until the document's block renews it, the name names no file of ours.
        EXPECT_TRUE(DrawStyle_FillPath(back->root->attrs).empty());
        // Nothing is deleted for a name that is not this drawing's file.
        t->root->attrs.fill.name.fill(0);
    }
    EXPECT_EQ(L20_GetError(), 0u);
}

}  // namespace
}  // namespace test
