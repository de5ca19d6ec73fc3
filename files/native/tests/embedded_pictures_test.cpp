// Embedded pictures: their files travel in the document's trailing blocks
// and live in this run's temporary folder while the document is open.
#include <cstring>

#include "files/native/tests/native_fixture.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "objects/drawing/picture_data.h"
#include "objects/drawing/picture_install.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "platform/error_codes.h"

namespace test {
namespace {

const std::string kPictureBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture";

class EmbeddedPicturesTest : public NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        Pic_Install();
        DocFile_SaveOptions().compress = false;
        temp_ = L20_GetDir(kDirTemp);
    }

    FloatObj* embeddedPicture(Paragraph* para, std::int32_t at, const std::string& bytes) {
        FloatObj* pic = Ctrl_Obj(insertControl(para, at, kCtrlImage));
        pic->pic.source = kPicEmbedded;
        std::string name;
        EXPECT_EQ(Pic_BytesToTempFile(
                      &name, TempExt::kFromSource, "photo.png",
                      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
                  1);
        Pic_SetSourceName(pic, name);
        return pic;
    }

    std::string save(const std::string& leaf) {
        const std::string path = file(leaf);
        EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        return path;
    }

    FloatObj* firstPicture() {
        for (Paragraph* p = body();;) {
            const HChar* text = Para_Text(p);
            for (std::int32_t i = 0; i < p->length; ++i)
                if (text[i] == kCtrlImage) return Ctrl_Obj(text + i);
            p = p->next;
            if (p == body()) return nullptr;
        }
    }

    std::string temp_;
};

// Saved, the original file deleted, opened again: the picture has a new
// temporary file of its own with the same bytes.
TEST_F(EmbeddedPicturesTest, TheFileTravelsInTheDocument) {
    setBody({"before after"});
    FloatObj* pic = embeddedPicture(body(), 6, kPictureBytes);
    const std::string oldName = Pic_SourceName(pic);
    ASSERT_TRUE(Pic_IsTempName(oldName));
    const std::string path = save("e.jwd");
    Pic_DeleteTempFile(oldName);
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    EXPECT_EQ(L20_GetError(), 0u);
    FloatObj* back = firstPicture();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pic.source, kPicEmbedded);
    const std::string newName = Pic_SourceName(back);
    EXPECT_TRUE(Pic_IsTempName(newName)) << newName;
    EXPECT_NE(newName, oldName);
    EXPECT_EQ(TestHome::read(Pic_TempPath(newName)), kPictureBytes);
    // Freeing the picture deletes its file.
    const std::string made = Pic_TempPath(newName);
    Doc_Destroy(g_curDoc);
    extraDocs_.pop_back();
    EXPECT_FALSE(std::filesystem::exists(made));
}

// A copy has a file of its own, so deleting one leaves the other whole.
TEST_F(EmbeddedPicturesTest, ACopyHasItsOwnFile) {
    setBody({"ab"});
    FloatObj* pic = embeddedPicture(body(), 1, kPictureBytes);
    FloatObj copy = *pic;
    ASSERT_EQ(Pic_CopyControlData(pic, &copy, PicCopy::kMemory), 1);
    EXPECT_NE(Pic_SourceName(&copy), Pic_SourceName(pic));
    EXPECT_EQ(TestHome::read(Pic_EmbeddedPath(&copy)), kPictureBytes);
    Pic_FreeControlData(&copy);
    EXPECT_EQ(Pic_SourceName(&copy), "");
    EXPECT_EQ(TestHome::read(Pic_EmbeddedPath(pic)), kPictureBytes);
}

// A temporary file deleted behind the program's back costs only its
// picture: the rest is saved and the user told how many were lost.
TEST_F(EmbeddedPicturesTest, AMissingFileAtSavingLosesOnlyItsPicture) {
    setBody({"xy"});
    FloatObj* pic = embeddedPicture(body(), 1, kPictureBytes);
    Pic_DeleteTempFile(Pic_SourceName(pic));
    L20_ErrorDiscard();
    const std::string path = file("m.jwd");
    EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    EXPECT_EQ(Pic_SourceName(pic), "");
    EXPECT_EQ(L20_GetError(), kErrMessageText);
    EXPECT_NE(L20_GetErrorStr().find('1'), std::string::npos) << L20_GetErrorStr();
    L20_ErrorDiscard();
    EXPECT_TRUE(std::filesystem::exists(path));
}

// Names a document gives its pictures are never used as paths: a hostile
// name in the record and in the block makes a file of our own pattern and
// touches nothing outside the temporary folder.
TEST_F(EmbeddedPicturesTest, HostileNamesTouchNothingOutsideTheTemporaryFolder) {
    const std::string victim =
        std::filesystem::path(temp_).parent_path().parent_path().string() + "/victim.ab";
    home_.write(victim, "keep me");
    for (const std::string hostile : {"../victim.ab", "/tmp/abc.png", "E$$0000Z.png"}) {
        SCOPED_TRACE(hostile);
        setBody({"ab"});
        FloatObj* pic = embeddedPicture(body(), 1, kPictureBytes);
        const std::string name = Pic_SourceName(pic);
        ASSERT_EQ(name.size(), hostile.size());
        std::string bytes = TestHome::read(save("h.jwd"));
        // The name stands in the record and in the block.
        for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name))
            bytes.replace(at, name.size(), hostile);
        home_.write(file("h.jwd"), bytes);
        freshDocument();
        ASSERT_EQ(DocFile_Open(file("h.jwd"), "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
        FloatObj* back = firstPicture();
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(Pic_IsTempName(Pic_SourceName(back))) << Pic_SourceName(back);
        EXPECT_EQ(TestHome::read(Pic_EmbeddedPath(back)), kPictureBytes);
        Pic_FreeControlData(back);
        EXPECT_EQ(TestHome::read(victim), "keep me");
    }
}

// A record naming a file that no block brings keeps no name: freeing it
// later must not delete another picture's file of that name.
TEST_F(EmbeddedPicturesTest, ANameNoBlockRenewedIsForgotten) {
    setBody({"ab"});
    FloatObj* pic = embeddedPicture(body(), 1, kPictureBytes);
    const std::string other = Pic_SourceName(pic);
    std::string bytes = TestHome::read(save("n.jwd"));
    // Remove the block: its kind 1 becomes an unknown kind 0x40 the loader
    // keeps aside, the record still names the file.
    const std::size_t block = bytes.rfind(other);
    ASSERT_NE(block, std::string::npos);
    bytes[block - 8] = 0x40;
    home_.write(file("n.jwd"), bytes);
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("n.jwd"), "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    EXPECT_EQ(L20_GetError(), kErrPicturesNoData);
    L20_ErrorDiscard();
    FloatObj* back = firstPicture();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Pic_SourceName(back), "");
    Doc_Destroy(g_curDoc);
    extraDocs_.pop_back();
    EXPECT_TRUE(std::filesystem::exists(Pic_TempPath(other)));
}

// A block shorter than its head is damage; a block no picture waits for
// is kept and written back.
TEST_F(EmbeddedPicturesTest, ShortAndUnclaimedBlocks) {
    std::vector<std::uint8_t> shortBlock(31, 0);
    EXPECT_EQ(Pic_ReadEmbeddedFile(shortBlock, nullptr), 0);
    L20_ErrorDiscard();
    std::vector<std::uint8_t> unclaimed(40, 0);
    std::memcpy(unclaimed.data(), "E$$00042.png", 12);
    bool matched = true;
    EXPECT_EQ(Pic_ReadEmbeddedFile(unclaimed, &matched), 1);
    EXPECT_FALSE(matched);
}

}  // namespace
}  // namespace test
