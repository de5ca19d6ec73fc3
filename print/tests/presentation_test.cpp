// The slide-show settings: the record's bytes, trailing block 4 saved and
// read back with and without its picture, the hostile lengths and names a
// file may carry, the picture's file gone at save, and the shortened texts
// of the set-up's helpers.
#include "files/native/tests/native_fixture.h"

#include <algorithm>
#include <filesystem>

#include "model/document.h"
#include "objects/drawing/picture_temp.h"
#include "platform/byte_buffer.h"
#include "platform/error_codes.h"
#include "print/slides/presentation.h"
#include "print/slides/slide_text.h"

namespace test {
namespace {

// Does no bounds check of its own: four bytes must follow `at`, which slideBlockAt ensures by
// stopping eight bytes before the end.
std::uint32_t dwordAt(const std::string& s, std::size_t at) {
    ByteReader r(std::span(reinterpret_cast<const std::uint8_t*>(s.data()) + at, 4));
    return r.u32();
}

// Where block 4 starts in a saved file (its id), found by its length word:
// the record's first word after it is the preset.
std::size_t slideBlockAt(const std::string& bytes, std::uint32_t length) {
    // Tries every byte offset, since blocks need not be aligned, and takes the first place where
    // the two words match. The answer is the offset of the id, so the block's contents start 8
    // bytes later.
    for (std::size_t at = 0; at + 8 <= bytes.size(); ++at)
        if (dwordAt(bytes, at) == 4 && dwordAt(bytes, at + 4) == length) return at;
    return std::string::npos;
}

class PresentationTest : public NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        Slide_InstallRecordHooks();
        // Uncompressed, so that the blocks can be found and changed.
        DocFile_SaveOptions().compress = false;
        DocFile_SaveOptions().previews = false;
        ASSERT_EQ(Slide_ResetSettings(g_curDoc), 1);
    }
    void TearDown() override {
        // Both hooks come out again, so that tests outside this class do not run with the slide
        // settings attached.
        g_slideSettings.install(nullptr);
        g_modelPrint.install(nullptr);
        NativeTest::TearDown();
    }
    std::string save(const std::string& leaf) {
        const std::string path = file(leaf);
        EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        return TestHome::read(path);
    }
    void open(const std::string& leaf) {
        // A fresh document first, so that whatever a test reads afterwards came from the file and
        // not from the settings it had just saved.
        freshDocument();
        ASSERT_EQ(DocFile_Open(file(leaf), "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    }
    // A background picture kept with the document: a temporary file.
    PresentationRec withPicture(const std::string& bytes, const std::string& leaf = "sky.png") {
        std::string made;
        EXPECT_EQ(Pic_BytesToTempFile(&made, TempExt::kFromSource, leaf,
                                      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                bytes.size())),
                  1);
        // The pen values 142 and 2 and dark text differ from the defaults 71, 4 and 1, so a test
        // can tell a record that was read back from one that was merely reset. The picture's bytes
        // need not be a real image.
        PresentationRec rec = Slide_RecordFromRow(3, 142, 2, 0);
        rec.backgroundPreset = kOwnBackground;
        rec.fill.tileKind = kTilePicture;
        rec.fill.fill.type = kFillEmbedded;
        Slide_SetPictureName(&rec, made);
        return rec;
    }
};

TEST_F(PresentationTest, TheRecordsBytesLieWhereTheFileHasThem) {
    const PresentationRec def = Slide_DefaultRecord();
    std::array<std::uint8_t, kPresentationBytes> bytes{};
    Slide_ToBytes(def, bytes);
    const std::string s(bytes.begin(), bytes.end());
    // Four 4-byte words come first, so the fill starts at 16. The later offsets follow from that:
    // 32 is the fill's +16, the gradient at 92 its +76 and the name at 136 its +120.
    EXPECT_EQ(dwordAt(s, 0), 0u) << "preset";
    EXPECT_EQ(dwordAt(s, 4), 71u) << "pen width";
    EXPECT_EQ(dwordAt(s, 8), 4u) << "pen colour";
    EXPECT_EQ(dwordAt(s, 12), 1u) << "light text";
    EXPECT_EQ(dwordAt(s, 32), 0xFFFFFFFFu) << "fill +16";
    EXPECT_EQ(dwordAt(s, 36), 0x00FF0000u) << "fill colour";
    // The gradient at 92: start, end, kind and four shape values.
    const std::uint32_t gradient[] = {0x00FF0000u, 0, 1, 0, 50, 0, 100};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(dwordAt(s, 92 + 4 * i), gradient[i]) << i;
    // The picture's name at 136 and its storage byte at 397.
    PresentationRec pic = def;
    pic.fill.fill.type = kFillEmbedded;
    Slide_SetPictureName(&pic, "E$$00001.png");
    Slide_ToBytes(pic, bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 136), "E$$00001.png");
    // Byte 397 is the last of the 398 that go into a file, so the storage kind is saved although
    // the rest of the record in memory is not.
    EXPECT_EQ(bytes[397], kFillEmbedded);
    const PresentationRec back = Slide_FromBytes(bytes);
    EXPECT_EQ(Slide_PictureName(back), "E$$00001.png");
    EXPECT_EQ(back.fill.gradient.steps, 100);
    EXPECT_EQ(back.penWidth, 71);
}

TEST_F(PresentationTest, SettingsWithoutAPictureTravelInA398ByteBlock) {
    setBody({"slides"});
    Slide_Set(*g_curDoc, Slide_RecordFromRow(12, 142, 2, 0));
    const std::string bytes = save("plain.jwd");
    // Exactly the record's stored bytes: without a picture there is not even a zero length word
    // after them, which would make it 402.
    EXPECT_NE(slideBlockAt(bytes, 398), std::string::npos);
    open("plain.jwd");
    const PresentationRec rec = Slide_Get(*g_curDoc);
    EXPECT_EQ(rec.backgroundPreset, 12);
    EXPECT_EQ(rec.penWidth, 142);
    EXPECT_EQ(rec.penColour, 2);
    EXPECT_EQ(rec.lightText, 0);
    EXPECT_EQ(rec.fill.gradient.fromColor, 0xF87C00);
    EXPECT_EQ(rec.fill.gradient.toColor, 0xFFFFFF);
}

TEST_F(PresentationTest, AKeptPictureTravelsInsideTheBlockAndComesBackAsANewFile) {
    setBody({"slides"});
    const std::string picture = "PICTURE-BYTES-0123456789";
    const PresentationRec rec = withPicture(picture);
    Slide_Set(*g_curDoc, rec);
    const std::string oldName = Slide_PictureName(rec);
    const std::string bytes = save("pic.jwd");
    // 398 record bytes, the picture's length, its bytes.
    const std::size_t at = slideBlockAt(bytes, 402 + static_cast<std::uint32_t>(picture.size()));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(dwordAt(bytes, at + 8 + 398), picture.size());
    EXPECT_EQ(bytes.substr(at + 8 + 402, picture.size()), picture);
    open("pic.jwd");
    const PresentationRec back = Slide_Get(*g_curDoc);
    ASSERT_TRUE(Slide_HasEmbeddedPicture(back));
    // The saved name is not used again as it stands. Each document deletes its own copy on reset,
    // so a shared file would vanish under the other one.
    EXPECT_NE(Slide_PictureName(back), oldName) << "a file of its own";
    EXPECT_EQ(TestHome::read(Pic_TempPath(Slide_PictureName(back))), picture);
    EXPECT_EQ(back.penWidth, 142);
    // The document's reset (as its closing) deletes its copy.
    const std::string copy = Pic_TempPath(Slide_PictureName(back));
    ASSERT_EQ(Slide_ResetSettings(g_curDoc), 1);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(Slide_Get(*g_curDoc).backgroundPreset, 0);
}

TEST_F(PresentationTest, APictureLengthPastTheBlockIsRefusedAndTheBlocksAfterItStillRead) {
    setBody({"slides"});
    const std::string picture = "PICTURE";
    Slide_Set(*g_curDoc, withPicture(picture));
    // A page background after block 4 shows that the reading goes on in step.
    g_docExtra->block316[0] = std::byte{9};
    std::string bytes = save("hostile.jwd");
    const std::size_t at = slideBlockAt(bytes, 402 + static_cast<std::uint32_t>(picture.size()));
    ASSERT_NE(at, std::string::npos);
    // The block is 409 bytes long. Added to 402 in 32 bits, the first length wraps round to 386
    // and would seem to fit; the second, 8 for 7 bytes, is too long by just one. The block's own
    // length word stays correct, so the next block can still be found.
    for (const std::uint32_t m : {0xFFFFFFF0u, static_cast<std::uint32_t>(picture.size() + 1)}) {
        ByteWriter w;
        w.u32(m);
        bytes.replace(at + 8 + 398, 4, reinterpret_cast<const char*>(w.bytes().data()), 4);
        home_.write(file("hostile.jwd"), bytes);
        open("hostile.jwd");
        const PresentationRec back = Slide_Get(*g_curDoc);
        EXPECT_FALSE(Slide_HasEmbeddedPicture(back)) << m;
        EXPECT_EQ(back.penWidth, 142) << "the settings themselves are kept";
        EXPECT_EQ(g_docExtra->block316[0], std::byte{9}) << "the next block read in step";
    }
}

TEST_F(PresentationTest, AShortBlockLoadsTheBytesPresentAndLeavesTheRestZero) {
    // Eight bytes only. The default pen colour is 4 and light text is 1, so the zeros expected
    // below show that absent fields are not filled from the defaults, nor the fill from row 7.
    ByteWriter w;
    w.u32(7);    // preset
    w.u32(200);  // pen width; nothing more
    ASSERT_EQ(Slide_ReadSettings(*g_curDoc, w.bytes()), 1);
    const PresentationRec rec = Slide_Get(*g_curDoc);
    EXPECT_EQ(rec.backgroundPreset, 7);
    EXPECT_EQ(rec.penWidth, 200);
    EXPECT_EQ(rec.penColour, 0);
    EXPECT_EQ(rec.lightText, 0);
    EXPECT_EQ(rec.fill.faceColor, 0);
}

TEST_F(PresentationTest, AStoredNamesExtensionNeverLeavesTheTemporaryFolder) {
    // Path steps, a separator inside the extension, shell characters and a backslash: none of them
    // may reach the name of the file made on reading.
    for (const std::string stored : {"x.p/../../evil", "pic.png;rm -rf", "../../x", "a.b\\c"}) {
        PresentationRec rec = Slide_DefaultRecord();
        rec.fill.tileKind = kTilePicture;
        rec.fill.fill.type = kFillEmbedded;
        Slide_SetPictureName(&rec, stored);
        std::array<std::uint8_t, kPresentationBytes> bytes{};
        Slide_ToBytes(rec, bytes);
        std::vector<std::uint8_t> block(bytes.begin(), bytes.begin() + kPresentationStoredBytes);
        ByteWriter w;
        w.u32(3);
        w.put("abc", 3);
        block.insert(block.end(), w.bytes().begin(), w.bytes().end());
        ASSERT_EQ(Slide_ReadSettings(*g_curDoc, block), 1) << stored;
        const std::string name = Slide_PictureName(Slide_Get(*g_curDoc));
        EXPECT_EQ(Pic_IsTempName(name), 1) << stored << " -> " << name;
        // Letters, digits, the dot and the dollar sign are what a name such as E$$00001.png needs.
        // The cast matters because std::isalnum is undefined for negative values.
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '$';
        })) << name;
        EXPECT_EQ(TestHome::read(Pic_TempPath(name)), "abc");
    }
}

TEST_F(PresentationTest, APictureWhoseFileIsGoneIsLeftOutAndTheSaveWarns) {
    setBody({"slides"});
    PresentationRec rec = withPicture("GONE");
    // The record still names the file, so the loss comes to light only when the save tries to read
    // it. The save must still succeed, with the warning left in the error state.
    std::filesystem::remove(Pic_TempPath(Slide_PictureName(rec)));
    Slide_Set(*g_curDoc, rec);
    L20_SetError(0);
    const std::string bytes = save("gone.jwd");
    EXPECT_NE(slideBlockAt(bytes, 398), std::string::npos) << "the block without its picture";
    EXPECT_EQ(L20_GetError(), kErrMessageText) << "the save says a picture was lost";
    // Cleared so that the warning from the save is not carried into the opening.
    L20_SetError(0);
    open("gone.jwd");
    const PresentationRec back = Slide_Get(*g_curDoc);
    EXPECT_FALSE(Slide_HasEmbeddedPicture(back));
    EXPECT_EQ(back.penColour, 2);
}

TEST(SlideTextTest, LongTextsAreShortenedInTheirMiddle) {
    struct Case {
        std::string text;
        int n;
        std::string expected;
    };
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    // The head is (n + 1) / 2 - 2 and the tail n - head - 3: for 5 that is 1 and 1, for 4 it is 0
    // and 1. With 7, the ten Korean syllables keep two at each end.
    const Case cases[] = {
        // 30 characters in 20: 8, "...", the last 9.
        {thirty, 20, "abcdefgh...vwxyz0123"},
        {thirty, 30, thirty},
        {thirty, 5, "a...3"},
        {thirty, 4, "...3"},
        {thirty, 3, "..."},
        {thirty, 2, ".."},
        {thirty, 0, ""},
        {thirty, -4, ""},
        // Characters, not bytes: Korean text is cut between syllables.
        {"가나다라마바사아자차", 7, "가나...자차"},
        {"", 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Slide_EllipsizeText(c.text, c.n), c.expected) << c.text << " " << c.n;
}

TEST(SlideRowsTest, EachRowBringsItsGradientAndLightTextDefault) {
    EXPECT_EQ(g_builtInBackgrounds[0].lightText, 1);
    EXPECT_EQ(g_builtInBackgrounds[12].lightText, 0);
    // Light text is passed in as 1 here and does not come from the row; only the gradient does.
    const PresentationRec rec = Slide_RecordFromRow(17, 71, 4, 1);
    EXPECT_EQ(rec.backgroundPreset, 17);
    EXPECT_EQ(rec.fill.gradient.style, 4);
    EXPECT_EQ(rec.fill.gradient.fromColor, 0x00FFFF);
    EXPECT_EQ(rec.fill.faceColor, 0) << "the fill is cleared";
}

}  // namespace
}  // namespace test
