// Object records: names from the run's counter, the unit conversion at the
// program's fixed ratio, the type names a storage gives, and the cached
// picture an object is drawn from.
#include <gtest/gtest.h>

#include <cstdio>

#include "objects/ole/ole_insert.h"
#include "objects/ole/ole_link_stream.h"
#include "objects/ole/ole_object.h"
#include "objects/ole/ole_presentation.h"
#include "objects/ole/tests/ole_samples.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/tests/test_support.h"
#include "platform/ui/window.h"

namespace test {
namespace {

// Pictures with text are drawn by the window layer.
class UiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static char name[] = "jw_ole_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
    }
    void TearDown() override { Ui_Shutdown(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

TEST(OleObject, NamesAreTheCounterInEightUpperCaseHexDigits) {
    const std::uint32_t next = Ole_PeekObjectCounter();
    const std::shared_ptr<OleObj> a = Ole_NewObjectRecord(nullptr);
    const std::shared_ptr<OleObj> b = Ole_NewObjectRecord(nullptr);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08X.OOO", next);
    EXPECT_EQ(a->storageName, expected);
    std::snprintf(expected, sizeof expected, "%08X.OOO", next + 1);
    EXPECT_EQ(b->storageName, expected);
    EXPECT_EQ(Ole_PeekObjectCounter(), next + 2);
}

TEST(OleObject, UnitsConvertAtTheFixedRatioAndTruncate) {
    struct Case {
        std::int32_t himetric, units;
    };
    for (const Case c : {Case{271, 150}, Case{1000, 553}, Case{5000, 2767}, Case{-271, -150}, Case{0, 0}}) {
        std::int32_t cx = 0, cy = 0;
        Ole_HimetricToUnits(c.himetric, c.himetric, &cx, &cy);
        EXPECT_EQ(cx, c.units) << c.himetric;
        EXPECT_EQ(cy, c.units) << c.himetric;
    }
    std::int32_t hx = 0, hy = 0;
    Ole_UnitsToHimetric(1000, 0, &hx, &hy);
    EXPECT_EQ(hx, 1806);
    EXPECT_EQ(hy, 0);
}

TEST(OleObject, AZeroExtentCountsAsFiveThousand) {
    FloatObj pic;
    pic.code = 11;
    OleObj& r = makeSampleObject(&pic, classIdOf(1), "T", "T.1");
    r.extentCx = 0;
    r.extentCy = 2710;
    std::int32_t w = 0, h = 0;
    Ole_ObjectExtent(&pic, &w, &h);
    EXPECT_EQ(w, 2767);
    EXPECT_EQ(h, 1500);
    Ole_ReleaseObjectOf(&pic);
}

// A link is told by the flags of the "\1Ole" stream its container wrote.
TEST(OleObject, ALinkIsToldByItsOleStream) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> stream;  // empty: none
        int linked;
    };
    const Case cases[] = {
        {"no stream", {}, 0},
        {"embedded", {1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"linked", {1, 0, 0, 2, 1, 0, 0, 0, 1, 0, 0, 0}, 1},
        {"cut short", {1, 0, 0, 2, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FloatObj pic;
        pic.code = 11;
        OleObj& r = makeSampleObject(&pic, classIdOf(2), "Sheet", "Sheet.1");
        if (!c.stream.empty()) r.storage.put("\x01" "Ole", false).data = c.stream;
        EXPECT_EQ(Ole_IsLinkedObject(&pic), c.linked);
        Ole_ReleaseObjectOf(&pic);
    }
    // The stream a link from the older form gets: the file moniker's
    // Unicode tail is read past, so the item after it is the item.
    StorageNode storage;
    storage.isStorage = true;
    storage.put("\x01" "Ole", false).data =
        Ole_LinkStream("C:\\data\\sales.xls", "R1C1:R4C2", kLinkUpdateAlways);
    std::string source;
    std::uint32_t option = 0;
    ASSERT_EQ(Ole_ReadLinkSource(storage, &source, &option), 1);
    EXPECT_EQ(source, "C:\\data\\sales.xls!R1C1:R4C2");
    EXPECT_EQ(option, kLinkUpdateAlways);
    storage.put("\x01" "Ole", false).data = Ole_LinkStream("D:\\plan.doc", "", kLinkUpdateOnCall);
    ASSERT_EQ(Ole_ReadLinkSource(storage, &source, &option), 1);
    EXPECT_EQ(source, "D:\\plan.doc");
    EXPECT_EQ(option, kLinkUpdateOnCall);
}

TEST(OleObject, TypeNamesComeFromTheStorage) {
    FloatObj pic;
    pic.code = 11;
    OleObj& r = makeSampleObject(&pic, classIdOf(1), "ZAM VORDAN", "Vordan.Drawing");
    EXPECT_EQ(Ole_UserTypeOf(r), "ZAM VORDAN");
    EXPECT_EQ(Ole_IsVordanObject(&pic), 1);
    char progId[40];
    ASSERT_EQ(Ole_GetProgIdText(&pic, progId), 1);
    EXPECT_STREQ(progId, "Vordan.Drawing");
    // A damaged CompObj stream names nothing.
    r.storage.child("\x01" "CompObj")->data.resize(30);
    EXPECT_EQ(Ole_UserTypeOf(r), "");
    EXPECT_EQ(Ole_GetProgIdText(&pic, progId), 0);
    Ole_ReleaseObjectOf(&pic);
}

// The object's own aspect first, then a metafile before a bitmap; streams
// cut short are passed over.
TEST(OlePresentation, TheBestCachedPictureIsChosen) {
    OleObj r;
    r.storage.isStorage = true;
    OlePresentation dib;
    dib.format = kCfDib;
    // A 1 x 1 DIB of 24 bits: the header and one padded row.
    dib.data = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    dib.data.resize(40, 0);
    dib.data.insert(dib.data.end(), {0, 0, 255, 0});
    OlePresentation icon;
    icon.format = kCfMetafilePict;
    icon.aspect = kAspectIcon;
    icon.data = sampleMetafile();
    r.storage.put("\x02OlePres000", false).data = Ole_WritePresentation(icon);
    r.storage.put("\x02OlePres001", false).data = Ole_WritePresentation(dib);
    std::vector<std::uint8_t> cut = Ole_WritePresentation(icon);
    cut.resize(cut.size() - 5);
    r.storage.put("\x02OlePres002", false).data = cut;
    OlePresentation found;
    ASSERT_EQ(Ole_FindPresentation(r, &found), 1);
    EXPECT_EQ(found.format, kCfDib);
    // As a file: a bitmap file whose pixels start after the header.
    std::vector<std::uint8_t> bytes;
    std::string extension;
    ASSERT_EQ(Ole_PresentationFile(found, &bytes, &extension), 1);
    EXPECT_EQ(extension, "bmp");
    ASSERT_EQ(bytes.size(), 14u + 44u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[10], 54);
    // Shown as an icon, the icon's metafile is the picture.
    r.aspect = kAspectIcon;
    ASSERT_EQ(Ole_FindPresentation(r, &found), 1);
    EXPECT_EQ(found.format, kCfMetafilePict);
}

TEST(OlePresentation, PicturesThatCannotBeFilesAreRefused) {
    struct Case {
        const char* what;
        std::uint32_t format;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {"a metafile without its head", kCfMetafilePict, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a DIB whose header is longer than it", kCfDib, {200, 0, 0, 0, 1, 2}},
        {"an enhanced metafile without its signature", kCfEnhMetafile, std::vector<std::uint8_t>(60, 1)},
        {"a bitmap handle", 2, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        OlePresentation p;
        p.format = c.format;
        p.data = c.data;
        std::vector<std::uint8_t> bytes;
        std::string extension;
        EXPECT_EQ(Ole_PresentationFile(p, &bytes, &extension), 0) << c.what;
    }
}

// Contexts come in pairs: an eleventh one, or a pop of none, is a fault of
// the program, which ends with the text that says which.
TEST(OleObjectDeathTest, TheErrorContextStackHoldsTenAndNeverUnderflows) {
    EXPECT_DEATH(
        {
            for (int i = 0; i < 11; ++i) Ole_PushErrorContext(5994);
        },
        "Internal error: OLE error context stack full");
    EXPECT_DEATH(Ole_PopErrorContext(), "Internal error: OLE error context stack underflow");
    // Ten are allowed (the process would end here otherwise).
    for (int i = 0; i < 10; ++i) Ole_PushErrorContext(5994);
    for (int i = 0; i < 10; ++i) Ole_PopErrorContext();
}

// A file inserted as an object is packaged: its bytes behind the label
// and paths, the packager's type, and a picture showing its name.
TEST(OlePackage, AFileIsPackagedWhole) {
    TestHome home;
    const std::string path = home.path("report 1.txt");
    const std::string bytes("quarterly\0figures", 17);
    home.write(path, bytes);
    const std::shared_ptr<OleObj> r = Ole_PackageFile(path);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Ole_UserTypeOf(*r), "Package");
    const StorageNode* native = r->storage.child("\x01Ole10Native");
    ASSERT_NE(native, nullptr);
    const std::string stream(native->data.begin(), native->data.end());
    EXPECT_NE(stream.find("report 1.txt"), std::string::npos);
    EXPECT_EQ(stream.substr(stream.size() - bytes.size()), bytes);
    OlePresentation pres;
    ASSERT_EQ(Ole_FindPresentation(*r, &pres), 1);
    EXPECT_EQ(pres.format, kCfMetafilePict);
    std::vector<std::uint8_t> file;
    std::string extension;
    ASSERT_EQ(Ole_PresentationFile(pres, &file, &extension), 1);
    // The picture shows the name in letters a reader can see: dark pixels
    // inside the frame on a good part of its rows, not a dot.
    const std::string picturePath = home.path("label" + extension);
    home.write(picturePath, std::string(file.begin(), file.end()));
    PicBitmap bitmap;
    ASSERT_EQ(L20_PicLoadBitmap(picturePath, &bitmap), 1);
    ASSERT_GT(bitmap.width, 20);
    ASSERT_GT(bitmap.height, 10);
    int rowsWithInk = 0;
    for (int y = 2; y < bitmap.height - 2; ++y) {
        bool ink = false;
        for (int x = 2; x < bitmap.width - 2; ++x)
            ink = ink || (bitmap.argb[static_cast<std::size_t>(y * bitmap.width + x)] & 0xFF) <
                             0x80;
        rowsWithInk += ink ? 1 : 0;
    }
    EXPECT_GE(rowsWithInk, bitmap.height / 5) << bitmap.width << " x " << bitmap.height;
    // A file that is not there is an error.
    ErrorScope scope;
    EXPECT_EQ(Ole_PackageFile(home.path("missing.txt")), nullptr);
    EXPECT_NE(L20_GetError(), 0u);
}

}  // namespace
}  // namespace test
