// What the records of boxes and pictures keep and convert.
#include "files/native/tests/native_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/native/native_errors.h"
#include "layout/text/char_advance.h"
#include "layout/text/float_placement.h"
#include "layout/text/pagination.h"
#include "objects/drawing/drawing_records.h"
#include "objects/drawing/picture_temp.h"
#include "objects/tests/drawing_samples.h"

namespace test {
namespace {

// A w x h device-independent bitmap file of black pixels.
std::vector<std::uint8_t> bitmapFile(std::uint32_t w, std::uint32_t h) {
    const std::uint32_t row = (w * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> b = {'B', 'M'};
    auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(54 + row * h, 4), put(0, 4), put(54, 4);
    put(40, 4), put(w, 4), put(h, 4), put(1, 2), put(24, 2);
    put(0, 4), put(row * h, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    b.resize(b.size() + row * h, 0);
    return b;
}

class ObjectsTestBase : public NativeTest {
  protected:
    FloatObj* reopenFirstObject(const char* tag) {
        const std::string path = file(std::string("o-") + tag + ".jwd");
        EXPECT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
        freshDocument();
        EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
        return Ctrl_Obj(Para_Text(body()));
    }
};

using ObjectsTest = ObjectsTestBase;

TEST_F(ObjectsTest, AHypertextButtonKeepsItsKindWhereTheFormCanHoldIt) {
    for (const char* tag : {"JWD", "JWD21"}) {
        freshDocument();
        setBody({"b"});
        FloatObj* button = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
        button->box.kind = kBoxHyperText;
        FloatObj* back = reopenFirstObject(tag);
        ASSERT_NE(back, nullptr) << tag;
        EXPECT_EQ(back->box.kind, std::string(tag) == "JWD" ? kBoxHyperText : kBoxButton) << tag;
    }
}

// A file keeps the offsets of an object anchored to the paper from the
// paper's edge; opened, the object stands that far from the edge, in the
// page view and in the normal view (which hides the margins on the screen
// only): left of the text by the left margin, above the body by the top
// margin and the header's room.
TEST_F(ObjectsTest, AnObjectAnchoredToThePaperOpensAsFarFromThePapersEdgeInEitherView) {
    setBody({"p"});
    PageSetup& ps = g_docInfo->pageSetup;
    ps[kPsLeftMargin] = 2000;
    ps[kPsTopMargin] = 1500;
    ps[kPsHeaderHeight] = 1000;
    FloatObj* box = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
    box->box.kind = kBoxTextBox;
    box->anchor = kAnchorPaper;
    box->flow = kFlowIgnore;
    box->xOffset = 5000;
    box->yOffset = 7000;
    box->geom.innerWidth = 1800;
    box->geom.innerHeight = 900;
    Ctrl_ObjUpdateOuterSize(box);
    FloatObj* back = reopenFirstObject("JWD");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->anchor, kAnchorPaper);
    EXPECT_EQ(back->xOffset, 5000);
    EXPECT_EQ(back->yOffset, 7000);
    for (const bool pageView : {false, true}) {
        SCOPED_TRACE(pageView ? "page view" : "normal view");
        g_view->pageView = pageView;
        breakLines();
        LayoutText_Reset();
        Layout_FlagToPlace(back);
        Layout_Paginate(-1, Interruptible::kNo);
        EXPECT_EQ(Layout_ObjPage(back), 0);
        EXPECT_EQ(back->x, 5000 - 2000);
        EXPECT_EQ(back->y, 7000 - 1500 - 1000);
    }
}

TEST_F(ObjectsTest, APictureKeepsItsLinkRecordAndFileName) {
    setBody({"p"});
    FloatObj* pic = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
    pic->pic.source = kPicLinked;
    pic->fileHead.assign(348, 0);
    std::memcpy(pic->fileHead.data() + 83, "photo.pcx", 9);
    pic->pic.link.assign(617, std::byte{0});
    const char* url = "http://example/";
    std::memcpy(pic->pic.link.data(), url, std::strlen(url));
    pic->pic.link[613] = std::byte{2};  // a web link
    pic->pic.data = {std::byte{9}, std::byte{8}};
    FloatObj* back = reopenFirstObject("JWD");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pic.link, pic->pic.link);
    EXPECT_EQ(back->pic.data, (std::vector<std::byte>{std::byte{9}, std::byte{8}}));
    EXPECT_STREQ(reinterpret_cast<const char*>(back->fileHead.data() + 83), "photo.pcx");
    // The 2.x forms keep the name in their shorter head and mark a PCX file.
    freshDocument();
    setBody({"p"});
    FloatObj* old = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
    old->fileHead.assign(348, 0);
    std::memcpy(old->fileHead.data() + 83, "photo.pcx", 9);
    back = reopenFirstObject("JWD21");
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(back->fileHead.data() + 83), "photo.pcx");
    EXPECT_EQ(back->flags & 0x08, 0x08u);
}

TEST_F(ObjectsTest, ASourceFieldKeepsAllItsBytesUnlessItHoldsAName) {
    struct Case {
        std::int32_t source;
        bool name;  // the field holds a zero-ended name
    };
    // An embedded picture's name is its temporary file's, which travels in
    // the trailer: embedded_pictures_test.cpp.
    for (const Case c :
         {Case{kPicLinked, true}, Case{kPicOle, true}, Case{kPicDrawing, false}, Case{7, false}}) {
        freshDocument();
        setBody({"p"});
        FloatObj* pic = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
        pic->pic.source = c.source;
        pic->fileHead.assign(348, 0);
        for (std::size_t i = 0; i < 256; ++i)
            pic->fileHead[83 + i] = static_cast<std::uint8_t>(0x41 + i % 26);
        const std::vector<std::uint8_t> field(pic->fileHead.begin() + 83,
                                              pic->fileHead.begin() + 339);
        FloatObj* back = reopenFirstObject("JWD");
        ASSERT_NE(back, nullptr) << c.source;
        ASSERT_EQ(back->fileHead.size(), 348u) << c.source;
        std::vector<std::uint8_t> expected = field;
        // A name too long for its field is cut there, so it always ends.
        if (c.name) expected.back() = 0;
        EXPECT_EQ(
            std::vector<std::uint8_t>(back->fileHead.begin() + 83, back->fileHead.begin() + 339),
            expected)
            << c.source;
    }
}

TEST_F(ObjectsTest, ALinkedPictureSizedFromItsFileTakesTheFilesSize) {
    const std::vector<std::uint8_t> bmp = bitmapFile(100, 50);  // beside the document
    struct Case {
        const char* what;
        std::string contents;  // of a.bmp; empty: no file
        std::int32_t width, height;
        std::uint32_t flagKept;
    };
    const Case cases[] = {
        {"a picture", std::string(bmp.begin(), bmp.end()), 1500, 750, 0},
        {"no picture", "not a picture", 0, 0, 0x20},
        {"no file", "", 0, 0, 0x20},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file("a.bmp"));
        if (!c.contents.empty()) home_.write(file("a.bmp"), c.contents);
        freshDocument();
        setBody({"p"});
        FloatObj* pic = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
        pic->flags = 0x20;
        pic->fileHead.assign(348, 0);
        std::memcpy(pic->fileHead.data() + 83, "a.bmp", 5);
        FloatObj* back = reopenFirstObject("JWD");
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_EQ(back->geom.innerWidth, c.width) << c.what;
        EXPECT_EQ(back->geom.innerHeight, c.height) << c.what;
        EXPECT_EQ(back->flags & 0x20, c.flagKept) << c.what;
        if (c.width) {
            EXPECT_EQ(back->geom.outerWidth, c.width) << c.what;
        }
        EXPECT_TRUE(drainErrors().empty()) << c.what;
    }
}

TEST_F(ObjectsTest, AMonochromePcxPictureIsMarkedInTheOldForms) {
    std::string header(128, '\0');
    header[0] = 0x0A, header[3] = 1, header[65] = 1;
    home_.write(file("mono.pcx"), header);
    header[3] = 8;
    home_.write(file("grey.pcx"), header);
    g_docInfo->path = file("old.jwd");       // the pictures are found beside it
    DocFile_SaveOptions().compress = false;  // the test reads the stored head
    struct Case {
        const char* name;
        std::uint32_t storedBit;
    };
    for (const Case c : {Case{"mono.pcx", 0x02}, Case{"grey.pcx", 0}, Case{"gone.pcx", 0}}) {
        setBody({"p"});
        FloatObj* pic = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
        pic->fileHead.assign(348, 0);
        std::memcpy(pic->fileHead.data() + 83, c.name, std::strlen(c.name));
        const std::string path = file("old.jwd");
        ASSERT_EQ(DocFile_SaveByTag(path, "JWD21", Overwrite::kNoQuestion, 0), 1);
        // The flags of the 124-byte head follow the control's units.
        const std::string bytes = TestHome::read(path);
        const std::size_t name = bytes.find(c.name);
        ASSERT_NE(name, std::string::npos) << c.name;
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[name - 74 + 14]) & 0x02, c.storedBit) << c.name;
    }
}

// A link to another document is kept relative to the document's folder,
// so that the two can move together.
TEST_F(ObjectsTest, ALinkToADocumentIsStoredRelativeToTheDocumentsFolder) {
    setBody({"p"});
    FloatObj* pic = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
    pic->pic.source = kPicLinked;
    pic->fileHead.assign(348, 0);
    pic->pic.link.assign(617, std::byte{0});
    const std::string target = file("notes/next.jwd");
    std::memcpy(pic->pic.link.data(), target.data(), target.size());
    DocFile_SaveOptions().compress = false;  // the test reads the stored path
    const std::string path = file("linking.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    EXPECT_NE(TestHome::read(path).find(std::string("notes/next.jwd\0", 15)), std::string::npos);
    EXPECT_EQ(TestHome::read(path).find(target), std::string::npos);

    // Moved with its folder, it links into its new place.
    const std::string moved = home_.path("moved/");
    std::filesystem::create_directories(moved);
    std::filesystem::copy_file(path, moved + "linking.jwd");
    freshDocument();
    ASSERT_EQ(DocFile_Open(moved + "linking.jwd", "JWD", nullptr, kLoadOpen), 1);
    FloatObj* back = Ctrl_Obj(Para_Text(body()));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(back->pic.link.data()),
                 (moved + "notes/next.jwd").c_str());
}

TEST_F(ObjectsTest, CellsOfOldFormsAreNumberedByPosition) {
    setBody({"t"});
    FloatObj* table = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
    const std::int32_t xs[] = {0, 900, 0, 900, 1800};
    const std::int32_t ys[] = {0, 0, 500, 500, 500};
    for (int k = 0; k < 5; ++k) {
        TableCell c;
        c.text = Para_NewEmpty();
        c.x = xs[k];
        c.y = ys[k];
        c.col = 9;  // not kept by the 2.x forms
        table->box.cells.push_back(c);
    }
    FloatObj* back = reopenFirstObject("JWD20");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->box.cells.size(), 5u);
    std::string numbered;
    for (const TableCell& c : back->box.cells)
        numbered += std::to_string(c.col) + std::to_string(c.row) + " ";
    EXPECT_EQ(numbered, "00 10 01 11 21 ");
}

}  // namespace
}  // namespace test

// --- Drawings ---------------------------------------------------------------------------------

namespace test {
namespace {

class DrawingsTest : public ObjectsTestBase {
  protected:
    void SetUp() override {
        ObjectsTestBase::SetUp();
        Layout_InitBreakClasses();
    }
};

std::vector<std::uint8_t> plainBlock(DrawTree* tree) {
    PlainTextForm form;
    std::vector<std::uint8_t> out;
    EXPECT_EQ(DrawObj_WriteTree(*tree, {}, form, &out), 1);
    return out;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DrawingsTest, EveryShapeKindComesBackFromEveryFormOfTheDocument) {
    for (const bool compress : {false, true}) {
        for (const char16_t* password : {u"", u"pw"}) {
            SCOPED_TRACE(std::to_string(compress) + (password[0] ? " with password" : ""));
            freshDocument();
            setBody({"d"});
            FloatObj* pic = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
            MakeDrawingControl(pic, SampleDrawing());
            pic->pic.drawing->zKey = kZKeyBehind | 0;
            DocFile_SaveOptions().compress = compress;
            g_docInfo->password.assign(password);
            if (password[0]) passwords_.give(password);
            FloatObj* back = reopenFirstObject("JWD");
            ASSERT_NE(back, nullptr);
            ASSERT_NE(back->pic.drawing, nullptr);
            EXPECT_EQ(back->pic.source, kPicDrawing);
            EXPECT_EQ(plainBlock(back->pic.drawing), plainBlock(pic->pic.drawing));
            // Opened, the drawings are numbered from 0 in their order; the
            // place behind the text stays.
            EXPECT_EQ(back->pic.drawing->zKey, kZKeyBehind | 0);
        }
    }
}

// The drawing's data block in a file: found by its header (24 and the
// key); its length stands in the picture's head just before it.
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (std::uint32_t{b[at + 1]} << 8) |
           (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24);
}

std::vector<std::uint8_t> drawingBlock(const std::vector<std::uint8_t>& file, std::uint32_t key) {
    const std::uint8_t header[] = {24,
                                   0,
                                   0,
                                   0,
                                   static_cast<std::uint8_t>(key),
                                   static_cast<std::uint8_t>(key >> 8),
                                   static_cast<std::uint8_t>(key >> 16),
                                   static_cast<std::uint8_t>(key >> 24)};
    const auto at = std::search(file.begin(), file.end(), std::begin(header), std::end(header));
    const auto start = static_cast<std::size_t>(at - file.begin());
    if (at == file.end() || start < 348) return {};
    const std::uint32_t length = u32At(file, start - 348);
    if (length > file.size() - start) return {};
    return {file.begin() + static_cast<std::ptrdiff_t>(start),
            file.begin() + static_cast<std::ptrdiff_t>(start + length)};
}

// Opening lays shape texts out again (the rescan breaks them at the
// control's width), so the first save's line records may differ; from the
// first reopening on, every save writes the same block.
TEST_F(DrawingsTest, ADrawingIsSavedAgainByteForByte) {
    setBody({"d"});
    DrawTree* tree = SampleDrawing();
    // A lone drawing behind the text keeps its key when opened: numbered
    // from 0, the place behind the text kept.
    tree->zKey = kZKeyBehind;
    MakeDrawingControl(Ctrl_Obj(insertControl(body(), 0, kCtrlImage)), tree);
    DocFile_SaveOptions().compress = false;
    std::vector<std::vector<std::uint8_t>> blocks;
    for (int round = 0; round < 3; ++round) {
        const std::string path = file("round" + std::to_string(round) + ".jwd");
        ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        blocks.push_back(drawingBlock(fileBytes(path), kZKeyBehind));
        freshDocument();
        ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    }
    ASSERT_GT(blocks[0].size(), 28u + 12 * 120);
    EXPECT_EQ(blocks[1], blocks[2]);
    // Up to the first shape text the first block is the same too.
    EXPECT_TRUE(std::equal(blocks[0].begin(), blocks[0].begin() + 456, blocks[1].begin()));
}

// Shapes filled with embedded pictures: their files travel in the
// document's trailing blocks and come back under new names of this run; a
// fill whose file was gone at saving loses its name, and only it.
TEST_F(DrawingsTest, EmbeddedPictureFillsTravelInTheDocument) {
    const std::string bytes[] = {"first fill's bytes", "second fill's bytes", "gone"};
    std::string names[3];
    std::vector<DrawShape*> boxes;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(
            Pic_BytesToTempFile(
                &names[i], TempExt::kFromSource, "fill.png",
                std::span(reinterpret_cast<const std::uint8_t*>(bytes[i].data()), bytes[i].size())),
            1);
        DrawAttrs a = DrawObj_BuiltInDefaults();
        a.tileKind = kTilePicture;
        a.fill.type = kFillEmbedded;
        std::copy(names[i].begin(), names[i].end(), a.fill.name.begin());
        boxes.push_back(SampleAt(SampleShape(kShapeRect, {0, 0}, {600, 400}, a), 700 * i, 0));
    }
    setBody({"d"});
    DrawTree* tree = DrawObj_NewTree();
    tree->root = SampleGroup(boxes);
    MakeDrawingControl(Ctrl_Obj(insertControl(body(), 0, kCtrlImage)), tree);
    Pic_DeleteTempFile(names[2]);
    const std::string path = file("fills.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    // One file was gone: the save says so, and that fill has no name now.
    EXPECT_EQ(L20_GetError(), kErrMessageText);
    L20_SetError(0);
    L20_ErrorDiscard();
    std::int32_t n = 0;
    DrawObj_CountFills(tree, &n);
    EXPECT_EQ(n, 2);
    for (int i = 0; i < 2; ++i) Pic_DeleteTempFile(names[i]);
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    // The lost fill's name still stood in the drawing: opening warns that
    // pictures came without their data.
    EXPECT_EQ(L20_GetError(), kErrPicturesNoData);
    L20_SetError(0);
    L20_ErrorDiscard();
    FloatObj* back = Ctrl_Obj(Para_Text(body()));
    ASSERT_NE(back, nullptr);
    DrawTree* read = DrawObj_TreeOf(back);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(DrawObj_CountFills(read, &n), 1);
    ASSERT_EQ(n, 2);
    for (std::int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const std::string name = DrawObj_FillName(read, i);
        EXPECT_TRUE(Pic_IsTempName(name)) << name;
        EXPECT_NE(name, names[i]);
        EXPECT_FALSE(DrawObj_IsFillUnrenewed(read, i));
        EXPECT_EQ(TestHome::read(Pic_TempPath(name)), bytes[i]);
    }
}

// Opened, the drawings are numbered 0, 1, 2 in their stacking order and
// the document's counter stands after them: a drawing made next goes in
// front of all three.
TEST_F(DrawingsTest, OpeningNumbersTheDrawingsInTheirOrderAndSetsTheCounterAfterThem) {
    setBody({"abc"});
    const std::uint32_t keys[3] = {9, kZKeyBehind | 5, 2};
    for (int i = 0; i < 3; ++i) {
        DrawTree* tree = SampleDrawing();
        tree->zKey = keys[i];
        FloatObj* obj = Ctrl_Obj(insertControl(body(), body()->length - 1, kCtrlImage));
        MakeDrawingControl(obj, tree);
        obj->anchor = kAnchorPara;  // stacked, not in the line
    }
    const std::string path = file("three.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    freshDocument();
    g_docExtra->zOrder = 0;
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    // The keys in text order.
    std::vector<std::uint32_t> back;
    const HChar* text = Para_Text(body());
    for (std::int32_t i = 0; i < body()->length - 1; i += Ctrl_UnitLength(text[i]))
        if (text[i] == kCtrlImage) back.push_back(Ctrl_Obj(text + i)->pic.drawing->zKey);
    // Behind the text first, then by key; the place behind the text kept.
    EXPECT_EQ(back, (std::vector<std::uint32_t>{2, kZKeyBehind | 0, 1}));
    EXPECT_EQ(g_docExtra->zOrder, 3);
}

TEST_F(DrawingsTest, ADamagedDrawingRecordRefusesTheDocument) {
    setBody({"d"});
    DrawTree* tree = SampleDrawing();
    tree->zKey = 0x5A5A17;
    MakeDrawingControl(Ctrl_Obj(insertControl(body(), 0, kCtrlImage)), tree);
    const std::string path = file("damaged.jwd");
    DocFile_SaveOptions().compress = false;
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    std::vector<std::uint8_t> bytes = fileBytes(path);
    // The block's header: 24, then the key.
    const std::uint8_t header[] = {24, 0, 0, 0, 0x17, 0x5A, 0x5A, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(header), std::end(header));
    ASSERT_NE(at, bytes.end());
    const std::size_t record = static_cast<std::size_t>(at - bytes.begin()) + 28;
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"a record below 88 bytes", record, 10},
        {"a record longer than the block", record + 3, 0x40},
        {"the group said to be a rectangle with children", record + 4, kShapeRect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> damaged = bytes;
        damaged[c.offset] = c.value;
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(damaged.data()),
                      static_cast<std::streamsize>(damaged.size()));
        }
        freshDocument();
        EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 0);
        EXPECT_EQ(L20_GetError(), kErrBadDocFile);
        L20_SetError(0);
        L20_ErrorDiscard();
    }
}

}  // namespace
}  // namespace test
