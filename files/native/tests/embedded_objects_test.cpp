// Embedded objects in native documents: their storages travel in one
// compound file after the body, are held in memory while the document is
// open, and are written back exactly as they came. What another reader
// (olefile) lists of the compound file is the same after a round trip.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/native/tests/native_fixture.h"
#include "layout/edit/caret.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "objects/drawing/picture_data.h"
#include "objects/drawing/picture_install.h"
#include "objects/drawing/picture_tail.h"
#include "objects/ole/charts.h"
#include "objects/ole/ole_presentation.h"
#include "objects/ole/ole_storage_block.h"
#include "objects/ole/tests/ole_samples.h"
#include "platform/picture/picture.h"
#include "platform/resources/res_module.h"
#include "platform/stream/compound_file.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/window.h"

namespace test {
namespace {

constexpr std::uint8_t kMarkerNew[4] = {0x68, 0x55, 0x99, 0xF8};

class EmbeddedObjectsTest : public NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        Pic_Install();
        DocFile_SaveOptions().compress = false;
        DocFile_SaveOptions().previews = false;
    }

    std::string save(const std::string& leaf) {
        const std::string path = file(leaf);
        EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        return path;
    }

    void open(const std::string& path) {
        freshDocument();
        ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    }

    std::vector<FloatObj*> pictures() {
        std::vector<FloatObj*> found;
        for (Paragraph* p = body();;) {
            const HChar* text = Para_Text(p);
            for (std::int32_t i = 0; i < p->length; i += std::max(1, Ctrl_UnitLength(text[i])))
                if (text[i] == kCtrlImage && Ctrl_Obj(text + i)) found.push_back(Ctrl_Obj(text + i));
            p = p->next;
            if (p == body()) return found;
        }
    }

    // The document with a drawing object and a chart fed by table 7.
    void twoObjects() {
        setBody({"one two"});
        // Made in text order: the objects are renamed in that order when read.
        FloatObj* a = Ctrl_Obj(insertControl(body(), 1, kCtrlImage));
        makeSampleObject(a, classIdOf(0x40), "Sample Drawing", "Sample.Drawing.1");
        FloatObj* b = Ctrl_Obj(insertControl(body(), 7, kCtrlImage));
        OleObj& chart = makeSampleObject(b, kChartClassId, "VCI First Impression Chart", "VCFI.VCFI.1");
        ChartGrid grid;
        Chart_GridSetCell(&grid, 0, 0, " ");
        Chart_GridSetCell(&grid, 0, 1, "Sales");
        Chart_GridSetCell(&grid, 1, 0, "2024");
        Chart_GridSetCell(&grid, 1, 1, "42");
        ChartRange range{0, 1, 2, 2, 3};
        ASSERT_EQ(Chart_SetData(&chart, 7, &grid, range), 1);
    }

    // The compound file of a saved document's object block, and the block's
    // place in the file.
    static std::vector<std::uint8_t> blockOf(const std::string& bytes, std::size_t* at = nullptr) {
        const std::size_t marker = bytes.find(std::string(reinterpret_cast<const char*>(kMarkerNew), 4));
        if (marker == std::string::npos || marker < 8) return {};
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + marker - 4, 4);
        if (at) *at = marker - 8;
        if (length < 4 || marker + length > bytes.size()) return {};
        return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(marker) + 4,
                                         bytes.begin() + static_cast<std::ptrdiff_t>(marker + length));
    }

    // What olefile lists of a compound file.
    std::string listing(const std::vector<std::uint8_t>& compound, const std::string& leaf) {
        const std::string cfb = file(leaf);
        home_.write(cfb, std::string(compound.begin(), compound.end()));
        const std::string out = file(leaf + ".txt");
        const std::string command = std::string(JW_SYSTEM_PYTHON) + " " + JW_LIST_STORAGE + " '" +
                                    cfb + "' > '" + out + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << TestHome::read(out);
        return TestHome::read(out);
    }
};

TEST_F(EmbeddedObjectsTest, TwoObjectsRoundTripWhole) {
    twoObjects();
    const std::vector<std::uint8_t> first = blockOf(TestHome::read(save("two.jwd")));
    ASSERT_FALSE(first.empty());
    const std::string firstList = listing(first, "first.cfb");
    // Both objects, with their class ids, the ".INF" streams and the chart's
    // two streams, as another reader sees them.
    EXPECT_NE(firstList.find("storage #0.OOO clsid="), std::string::npos) << firstList;
    EXPECT_NE(firstList.find("storage #1.OOO clsid=5A721580-5AF0-11CE-8384-0020AF2337F2"),
              std::string::npos)
        << firstList;
    EXPECT_NE(firstList.find("stream #0.INF size=128"), std::string::npos) << firstList;
    EXPECT_NE(firstList.find("stream #1.OOO/ZURUduzu.Info size=128"), std::string::npos) << firstList;
    EXPECT_NE(firstList.find("stream #1.OOO/ZURUduzu.Data size=16"), std::string::npos) << firstList;
    EXPECT_NE(firstList.find("stream #0.OOO/CONTENTS size=5000"), std::string::npos) << firstList;

    open(file("two.jwd"));
    EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
    // Once shown, the document's links are looked at.
    EXPECT_NE(g_caret->deferred & kUpdOleLinks, 0u);
    const std::vector<FloatObj*> back = pictures();
    ASSERT_EQ(back.size(), 2u);
    for (FloatObj* pic : back) {
        ASSERT_EQ(pic->pic.source, kPicOle);
        const OleObj* r = Ole_RecordOf(pic);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Pic_SourceName(pic), r->storageName);
        EXPECT_EQ(r->extentCx, 2710);
        EXPECT_EQ(r->extentCy, 1355);
        // Each shows the picture its server cached.
        const std::string path = Ole_PicturePath(pic);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(TestHome::read(path).substr(0, 4), std::string("\x01\x00\x09\x00", 4));
    }
    const OleObj* chart = Ole_RecordOf(back[1]);
    EXPECT_EQ(Chart_IsChartObject(back[0]), 0);
    EXPECT_EQ(Chart_IsChartObject(back[1]), 1);
    EXPECT_EQ(chart->chartFlags, kChartHasData);
    EXPECT_EQ(chart->chartTable, 7);
    EXPECT_EQ(chart->chartDataLength, 16u);
    EXPECT_EQ(Chart_RangeFrom(chart->chartRange).lastRow, 3);

    const std::vector<std::uint8_t> second = blockOf(TestHome::read(save("again.jwd")));
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(listing(second, "second.cfb"), firstList);
}

// A chart the chart add-on made keeps its picture, its own stream and its
// tie to a table through a save and a reopening, and is drawn from the
// picture there; another reader finds the picture stream beside them.
TEST_F(EmbeddedObjectsTest, AChartOfTheChartAddOnTravelsWithItsPicture) {
    // The add-on paints with the program's application.
    ASSERT_TRUE(Ui_Init(0, nullptr));
    struct Shutdown {
        ~Shutdown() { Ui_Shutdown(); }
    } shutdown;
    ASSERT_NE(L20_LoadResModule(), nullptr);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.select(1001, 3));
        EXPECT_TRUE(d.click(IDOK));
    });
    setBody({"chart"});
    Caret_DoSetPos(body(), 2);
    const int made = Chart_InsertOrEdit();
    L20_SetDialogHook({});
    ASSERT_EQ(made, 1) << L20_GetErrorStr();
    ASSERT_EQ(pictures().size(), 1u);
    OleObj& chart = *Ole_RecordOf(pictures()[0]);
    ChartGrid grid;
    Chart_GridSetCell(&grid, 0, 0, " ");
    Chart_GridSetCell(&grid, 0, 1, "Sales");
    ASSERT_EQ(Chart_SetData(&chart, 3, &grid, ChartRange{}), 1);
    OlePresentation before;
    ASSERT_EQ(Ole_FindPresentation(chart, &before), 1);
    const std::vector<std::uint8_t> own = chart.storage.child("JwChart")->data;

    const std::vector<std::uint8_t> block = blockOf(TestHome::read(save("chart.jwd")));
    const std::string list = listing(block, "chart.cfb");
    EXPECT_NE(list.find("OlePres000"), std::string::npos) << list;
    open(file("chart.jwd"));
    ASSERT_EQ(pictures().size(), 1u);
    FloatObj* control = pictures()[0];
    const OleObj& again = *Ole_RecordOf(control);
    EXPECT_EQ(Chart_IsChartObject(control), 1);
    OlePresentation after;
    ASSERT_EQ(Ole_FindPresentation(again, &after), 1);
    EXPECT_EQ(after.format, kCfDib);
    EXPECT_EQ(after.data, before.data);
    ASSERT_NE(again.storage.child("JwChart"), nullptr);
    EXPECT_EQ(again.storage.child("JwChart")->data, own);
    EXPECT_EQ(again.chartTable, 3);
    EXPECT_EQ(again.chartFlags & kChartHasData, kChartHasData);
    // Drawn (and printed) from that picture.
    const std::string bmp = file("chart.bmp");
    ASSERT_EQ(Ole_DrawPicture(control, bmp), 1);
    PicBitmap drawn;
    ASSERT_EQ(L20_PicLoadBitmap(bmp, &drawn), 1);
    EXPECT_NE(std::count(drawn.argb.begin(), drawn.argb.end(), 0xFFFFFFFFu),
              static_cast<std::ptrdiff_t>(drawn.argb.size()));
}

TEST_F(EmbeddedObjectsTest, BothMarkersGiveTheSameObjects) {
    twoObjects();
    std::string bytes = TestHome::read(save("m.jwd"));
    std::size_t at = 0;
    ASSERT_FALSE(blockOf(bytes, &at).empty());
    bytes[at + 8] = 0x67;
    home_.write(file("old.jwd"), bytes);
    open(file("old.jwd"));
    const std::vector<FloatObj*> back = pictures();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NE(Ole_RecordOf(back[0]), nullptr);
    EXPECT_NE(Ole_RecordOf(back[1]), nullptr);
    EXPECT_EQ(Chart_IsChartObject(back[1]), 1);
}

TEST_F(EmbeddedObjectsTest, ADocumentWithoutObjectsHasNoBlock) {
    setBody({"plain"});
    FloatObj* pic = Ctrl_Obj(insertControl(body(), 2, kCtrlImage));
    pic->pic.source = kPicLinked;
    const std::string bytes = TestHome::read(save("none.jwd"));
    EXPECT_TRUE(blockOf(bytes).empty());
}

// A storage the control names but the block lacks: that control becomes an
// empty frame, the user hears of it once, and the other object loads.
TEST_F(EmbeddedObjectsTest, ObjectsWithoutStorageBecomeEmptyFramesWithOneMessage) {
    setBody({"abc"});
    for (int k = 0; k < 3; ++k) {
        FloatObj* pic = Ctrl_Obj(insertControl(body(), 1, kCtrlImage));
        makeSampleObject(pic, classIdOf(static_cast<std::uint8_t>(k)), "T", "T.1");
    }
    std::string bytes = TestHome::read(save("lost.jwd"));
    // Two records name storages that are not in the block.
    const std::vector<FloatObj*> made = pictures();
    for (int k = 0; k < 2; ++k) {
        const std::string name = Pic_SourceName(made[static_cast<std::size_t>(k)]);
        const std::size_t inBody = bytes.find(name);
        ASSERT_NE(inBody, std::string::npos);
        bytes[inBody] = 'X';
    }
    home_.write(file("lost.jwd"), bytes);
    open(file("lost.jwd"));
    std::uint32_t code = 0;
    std::string detail;
    int messages = 0;
    if (L20_GetError() != 0) ++messages;
    while (L20_ErrorNext(&code, &detail, true)) ++messages;
    EXPECT_EQ(messages, 1);
    L20_SetError(0);
    const std::vector<FloatObj*> back = pictures();
    ASSERT_EQ(back.size(), 3u);
    int empty = 0;
    for (FloatObj* pic : back) {
        if (pic->pic.source == kPicOle) {
            EXPECT_NE(Ole_RecordOf(pic), nullptr);
        } else {
            ++empty;
            EXPECT_EQ(pic->pic.source, kPicLinked);
            EXPECT_EQ(Pic_SourceName(pic), "");
        }
    }
    EXPECT_EQ(empty, 2);
}

// A block whose compound file is damaged, or that is too short to hold one,
// is kept as it came: the document opens, and saving writes the block back
// so that the objects are not lost.
TEST_F(EmbeddedObjectsTest, BlocksThatCannotBeReadAreWrittenBack) {
    twoObjects();
    const std::string good = TestHome::read(save("d.jwd"));
    std::size_t at = 0;
    const std::vector<std::uint8_t> cfb = blockOf(good, &at);
    ASSERT_FALSE(cfb.empty());
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string damaged = good;
    // The compound file's directory sector number points past its end.
    damaged[at + 12 + 48] = '\x7F';
    damaged[at + 12 + 49] = '\x7F';
    std::string unknownMarker = good;
    unknownMarker[at + 8] = 0x11;
    for (const Case& c : {Case{"damaged compound file", damaged}, Case{"unknown marker", unknownMarker}}) {
        SCOPED_TRACE(c.what);
        home_.write(file("bad.jwd"), c.bytes);
        open(file("bad.jwd"));
        L20_ErrorDiscard();
        L20_SetError(0);
        ASSERT_EQ(pictures().size(), 2u);
        const std::string again = TestHome::read(save("bad-again.jwd"));
        const std::size_t from = static_cast<std::size_t>(at) + 12;
        const std::string original = c.bytes.substr(from, cfb.size());
        EXPECT_NE(again.find(original), std::string::npos);
    }
}

TEST_F(EmbeddedObjectsTest, AMarkerOnlyBlockIsNotRead) {
    const std::vector<std::uint8_t> markerOnly = {0x68, 0x55, 0x99, 0xF8};
    EXPECT_EQ(Ole_LoadDocBlock(markerOnly), 0);
    EXPECT_EQ(Ole_LoadDocBlock({}), 0);
    EXPECT_EQ(L20_GetError(), 0u);
    // A marker of neither kind says so by its own error.
    std::vector<std::uint8_t> unknown(600, 0);
    unknown[0] = 0x66;
    EXPECT_EQ(Ole_LoadDocBlock(unknown), 0);
    EXPECT_EQ(L20_GetError(), 0x20000047u);
    L20_SetError(0);
}

// The ".INF" stream beside each storage gives the object's extent and
// aspect; without a whole one the control's frame gives the extent.
TEST_F(EmbeddedObjectsTest, TheInfoStreamOrTheFrameGivesTheExtent) {
    const auto info = [](std::int32_t cx, std::int32_t cy, std::int32_t aspect, std::size_t size) {
        std::vector<std::uint8_t> b;
        for (const std::int32_t v : {cx, cy, aspect}) test::put32(b, static_cast<std::uint32_t>(v));
        b.resize(size, 0);
        return b;
    };
    struct Case {
        const char* what;
        bool hasInfo;
        std::vector<std::uint8_t> bytes;
        std::int32_t cx, cy, aspect;
    };
    // The frame is 1500 x 750 units: 2710 x 1355 HIMETRIC at 271/150.
    const Case cases[] = {
        {"a whole stream", true, info(4000, 3000, 4, 128), 4000, 3000, 4},
        {"no stream", false, {}, 2710, 1355, 1},
        {"a stream cut short", true, info(4000, 3000, 4, 8), 2710, 1355, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StorageNode root;
        root.isStorage = true;
        StorageNode& sub = root.put("00000000.OOO", true);
        sub.classId = classIdOf(0x40);
        sub.put("CONTENTS", false).data = {1, 2, 3};
        if (c.hasInfo) root.put("00000000.INF", false).data = c.bytes;
        std::vector<std::uint8_t> block(std::begin(kMarkerNew), std::end(kMarkerNew));
        std::vector<std::uint8_t> cfb;
        ASSERT_EQ(Cfb_Write(root, &cfb), 1);
        block.insert(block.end(), cfb.begin(), cfb.end());

        Pic_ClearFileList();
        FloatObj control;
        control.code = kCtrlImage;
        control.pic.source = kPicOle;
        control.geom.innerWidth = 1500;
        control.geom.innerHeight = 750;
        Pic_SetSourceName(&control, "00000000.OOO");
        Pic_FileList().push_back(&control);
        ASSERT_EQ(Ole_LoadDocBlock(block), 1) << L20_GetErrorStr();
        const OleObj* r = Ole_RecordOf(&control);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->extentCx, c.cx);
        EXPECT_EQ(r->extentCy, c.cy);
        EXPECT_EQ(r->aspect, c.aspect);
        EXPECT_EQ(r->storage.child("CONTENTS")->data, (std::vector<std::uint8_t>{1, 2, 3}));
        Pic_FreeControlData(&control);
        Pic_ClearFileList();
    }
}

// A copied control has its own record: a new name, the same bytes, and
// changing one leaves the other as it was.
TEST_F(EmbeddedObjectsTest, ACopyOwnsItsStorage) {
    setBody({"ab"});
    FloatObj* pic = Ctrl_Obj(insertControl(body(), 1, kCtrlImage));
    OleObj& source = makeSampleObject(pic, classIdOf(9), "T", "T.1");
    FloatObj copy = *pic;
    // Until the copy step, the copy only names the source's record.
    EXPECT_EQ(Ole_RecordOf(&copy), nullptr);
    ASSERT_EQ(Pic_CopyControlData(&copy, &copy, PicCopy::kMemory), 1);
    EXPECT_EQ(Ole_RecordOf(pic), &source);
    const OleObj* mine = Ole_RecordOf(&copy);
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, &source);
    EXPECT_NE(mine->storageName, source.storageName);
    EXPECT_EQ(Pic_SourceName(&copy), mine->storageName);
    EXPECT_EQ(mine->storage.child("CONTENTS")->data, source.storage.child("CONTENTS")->data);
    source.storage.child("CONTENTS")->data[0] = 1;
    EXPECT_EQ(mine->storage.child("CONTENTS")->data[0], 0x5A);
    Pic_FreeControlData(&copy);
    EXPECT_EQ(Ole_RecordOf(&copy), nullptr);
}

// The fuzz target's seeds are blocks this writer made; they must stay
// readable. JW_WRITE_OBJECT_SEEDS=<folder> writes them anew.
TEST_F(EmbeddedObjectsTest, FuzzSeedsAreBlocksThatRead) {
    twoObjects();
    // The names the fuzz target's controls carry.
    const std::vector<FloatObj*> made = pictures();
    ASSERT_EQ(made.size(), 2u);
    for (std::size_t k = 0; k < made.size(); ++k) {
        const std::shared_ptr<OleObj> old = Ole_SharedRecordOf(made[k]);
        ASSERT_NE(old, nullptr);
        auto renamed = std::make_shared<OleObj>(*old);
        Ole_ReleaseObjectOf(made[k]);
        renamed->storageName = k == 0 ? "00000000.OOO" : "00000001.OOO";
        renamed->storage.name = renamed->storageName;
        Ole_AttachRecord(made[k], renamed);
    }
    std::vector<std::uint8_t> block = blockOf(TestHome::read(save("seed.jwd")));
    ASSERT_FALSE(block.empty());
    block.insert(block.begin(), std::begin(kMarkerNew), std::end(kMarkerNew));
    std::vector<std::uint8_t> old = block;
    old[0] = 0x67;
    // The first object again, its cached picture an enhanced metafile.
    {
        OleObj* first = Ole_RecordOf(made[0]);
        const std::string emf = TestHome::read(test::sourcePath("platform/picture/tests/fixtures/shapes.emf"));
        ASSERT_FALSE(emf.empty());
        OlePresentation pres;
        pres.format = kCfEnhMetafile;
        pres.width = 5000;
        pres.height = 2500;
        pres.data.assign(emf.begin(), emf.end());
        first->storage.put("\x02" "OlePres000", false).data = Ole_WritePresentation(pres);
    }
    std::vector<std::uint8_t> enhanced = blockOf(TestHome::read(save("seed-emf.jwd")));
    ASSERT_FALSE(enhanced.empty());
    enhanced.insert(enhanced.begin(), std::begin(kMarkerNew), std::end(kMarkerNew));
    if (const char* folder = std::getenv("JW_WRITE_OBJECT_SEEDS")) {
        home_.write(std::string(folder) + "/two-objects.bin", std::string(block.begin(), block.end()));
        home_.write(std::string(folder) + "/old-marker.bin", std::string(old.begin(), old.end()));
        home_.write(std::string(folder) + "/emf-object.bin", std::string(enhanced.begin(), enhanced.end()));
    }
    for (const char* seed : {"two-objects.bin", "old-marker.bin", "emf-object.bin"}) {
        SCOPED_TRACE(seed);
        const std::string bytes = TestHome::read(std::string(JW_OBJECT_SEEDS) + "/" + seed);
        ASSERT_FALSE(bytes.empty());
        Pic_ClearFileList();
        FloatObj controls[2];
        for (int k = 0; k < 2; ++k) {
            controls[k].code = kCtrlImage;
            controls[k].pic.source = kPicOle;
            Pic_SetSourceName(&controls[k], k == 0 ? "00000000.OOO" : "00000001.OOO");
            Pic_FileList().push_back(&controls[k]);
        }
        EXPECT_EQ(Ole_LoadDocBlock(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size())),
                  1);
        for (FloatObj& c : controls) {
            EXPECT_NE(Ole_RecordOf(&c), nullptr);
            // Each draws from its cached picture (the fuzz target measures it).
            const std::string picture = Ole_PicturePath(&c);
            EXPECT_FALSE(picture.empty());
            std::int32_t w = 0, h = 0;
            EXPECT_EQ(L20_PicMeasure(picture, &w, &h), 1) << L20_GetErrorStr();
            Pic_FreeControlData(&c);
        }
        Pic_ClearFileList();
    }
}

}  // namespace
}  // namespace test
