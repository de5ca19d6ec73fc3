/*
 * Checks which temp file names are accepted and what copying into and deleting from the temp
 * folder do with them. A name must fit one pattern before it yields a path or deletes a file, so
 * names leading out of the folder are tried on both. A copy gets its name from the global counter
 * and an extension, so the copying test sets the counter before it relies on a name.
 */
#include "objects/drawing/picture_temp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/errors.h"
#include "platform/folders.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The pattern is a capital E, $$, exactly five upper-case hex digits and an optional extension. An
// empty extension, one with a space and the seven letters of .toolong are refused.
TEST(PictureTempNames, OnlyTheProgramsOwnPattern) {
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {"E$$00000.png", true},   {"E$$FFFFF", true},
        {"E$$1A2B3.jpeg", true},  {"", false},
        {"../x", false},          {"/etc/passwd", false},
        {"E$$0000a.png", false},  {"E$$000001.png", false},
        {"E$$0000.png", false},   {"E$$00001.png/..", false},
        {"E$$00001./png", false}, {"E$$00001.toolong", false},
        {"E$$00001.", false},     {"E$$00001.p g", false},
        {"e$$00001.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pic_IsTempName(c.name), c.ours ? 1 : 0);
        EXPECT_EQ(Pic_TempPath(c.name).empty(), !c.ours);
    }
    EXPECT_EQ(Pic_TempPath("E$$00007.gif"), L20_GetDir(kDirTemp) + "E$$00007.gif");
}

TEST(PictureTempNames, DeletingANameOutsideThePatternDeletesNothing) {
    const std::filesystem::path temp = L20_GetDir(kDirTemp);
    // The folder path ends in a separator, so the first parent_path() only strips that and the
    // second goes up: for /a/temp/ the file is /a/keep.png, just where ../keep.png leads.
    const std::string victim = temp.parent_path().parent_path().string() + "/keep.png";
    writeFile(victim, "x");
    Pic_DeleteTempFile("../keep.png");
    Pic_DeleteTempFile(victim);
    EXPECT_TRUE(std::filesystem::exists(victim));
    std::filesystem::remove(victim);
}

// A GIF of one red pixel.
std::string gifBytes() {
    // The length is passed because the data holds zero bytes; built from the pointer alone, the
    // string would end at the first.
    return std::string(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
        ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
        35);
}

// The fourth file of a run copied from a .bmp is E$$00003.bmp; asked for
// its contents' extension, a GIF becomes E$$00003.gif. Each new file
// advances the counter; a failed copy does not.
TEST(PictureTempFiles, NamesFollowTheCounterAndTheContents) {
    const std::string dir = L20_GetDir(kDirTemp);
    const std::string source = dir + "source.bmp";
    writeFile(source, gifBytes());
    g_tempCounter = 3;
    std::string name;
    ASSERT_EQ(Pic_CopyToTempFile(&name, TempExt::kFromSource, "C:\\art\\old.bmp", source), 1);
    EXPECT_EQ(name, "E$$00003.bmp");
    EXPECT_EQ(readFile(Pic_TempPath(name)), gifBytes());
    // Back to 3, so that only the extension can differ from the first name.
    g_tempCounter = 3;
    ASSERT_EQ(Pic_CopyToTempFile(&name, TempExt::kFromContents, "old.bmp", source), 1);
    EXPECT_EQ(name, "E$$00003.gif");
    EXPECT_FALSE(std::filesystem::exists(dir + "E$$00003.bmp.gif"));
    EXPECT_EQ(g_tempCounter, 4u);
    L20_SetError(0);
    EXPECT_EQ(Pic_CopyToTempFile(&name, TempExt::kFromSource, "a.bmp", dir + "gone.bmp"), 0);
    EXPECT_NE(L20_GetError(), 0u);
    L20_ErrorDiscard();
    EXPECT_EQ(g_tempCounter, 4u);
    // A name's odd extension is left off rather than carried into a path.
    ASSERT_EQ(Pic_CopyToTempFile(&name, TempExt::kFromSource, "x.p/../q", source), 1);
    // The extension comes from the name passed in, not from the file copied: source.bmp adds no
    // .bmp here.
    EXPECT_EQ(name, "E$$00004");
}

}  // namespace
