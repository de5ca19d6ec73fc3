// What the records of boxes and pictures keep and convert.
#include "files/native/tests/native_fixture.h"

#include <cstring>

namespace test {
namespace {

class ObjectsTest : public NativeTest {
  protected:
    FloatObj* reopenFirstObject(const char* tag) {
        const std::string path = file(std::string("o-") + tag + ".jwd");
        EXPECT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
        freshDocument();
        EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
        return Ctrl_Obj(Para_Text(body()));
    }
};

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
    for (const Case c : {Case{kPicLinked, true}, Case{kPicOle, true}, Case{kPicEmbedded, true},
                         Case{kPicDrawing, false}, Case{7, false}}) {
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
    setBody({"p"});
    FloatObj* pic = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
    pic->flags = 0x20;
    pic->fileHead.assign(348, 0);
    std::memcpy(pic->fileHead.data() + 83, "a.bmp", 5);
    NativeHooks hooks;
    hooks.pictureSize = [](const char* name, std::int32_t* w, std::int32_t* h) {
        if (std::string(name) != "a.bmp") return 0;
        *w = 100 * 15;
        *h = 50 * 15;
        return 1;
    };
    Native_InstallHooks(hooks);
    FloatObj* back = reopenFirstObject("JWD");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->geom.innerWidth, 1500);
    EXPECT_EQ(back->geom.innerHeight, 750);
    EXPECT_EQ(back->flags & 0x20, 0u);
    EXPECT_EQ(back->geom.outerWidth, 1500);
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
