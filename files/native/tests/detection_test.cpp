// Telling files apart by their first bytes.
#include "files/native/tests/native_fixture.h"

#include <cstring>

#include "files/native/info_block.h"
#include "platform/files.h"

namespace test {
namespace {

std::string withSignature(int index, std::size_t extra = kInfoBlockBytes) {
    std::string out(reinterpret_cast<const char*>(DocFile_Signature(index)), kSignatureBytes);
    out.append(extra, '\0');
    return out;
}

struct DetectCase {
    const char* name;
    std::string bytes;
    const char* leaf;
    const char* tag;
    FileKind kind;
};

TEST_F(NativeTest, DetectionTellsFilesApartByTheirFirstBytes) {
    std::string oneOff = withSignature(0);
    oneOff[27] = 9;  // a byte after the 0x1A
    const DetectCase cases[] = {
        {"document 3.00", withSignature(0), "a.jwd", "JWD", FileKind::kDocument},
        {"document 2.10", withSignature(1), "a.jwd", "JWD21", FileKind::kDocument},
        {"document 2.00", withSignature(2), "a.jwd", "JWD20", FileKind::kDocument},
        {"template", withSignature(0), "a.JWT", "JWD", FileKind::kTemplate},
        {"autosave copy", withSignature(0), "a-1.ASV", "JWD", FileKind::kAutosave},
        {"style file 3.00", withSignature(6), "a.sty", "STY30", FileKind::kStyleFile},
        {"style file 2.10", withSignature(7), "a.sty", "STY21", FileKind::kStyleFile},
        {"style file 2.00", withSignature(8), "a.sty", "STY20", FileKind::kStyleFile},
        {"version 1.20", withSignature(3), "a.jwd", "", FileKind::kOlderForm},
        {"version 1.10", withSignature(4), "a.jwd", "", FileKind::kOlderForm},
        {"the other word processor", withSignature(5), "a.qrq", "", FileKind::kOther},
        {"glossary", withSignature(9), "a.gls", "", FileKind::kOther},
        {"keyboard table", withSignature(10), "a.kbd", "", FileKind::kOther},
        {"quick finder", withSignature(11), "a.qf", "", FileKind::kOther},
        {"one byte off", oneOff, "a.jwd", "", FileKind::kOther},
        {"signature only", withSignature(0, 0), "a.jwd", "JWD", FileKind::kDocument},
        {"empty file", "", "a.jwd", "JWD", FileKind::kEmpty},
        {"rtf", "{\\rtf1 hello}", "a.rtf", "RTF", FileKind::kOther},
        {"rtf named as text", "{\\rtf1 hello}", "a.txt", "", FileKind::kOther},
        {"plain text", "hello", "a.txt", "", FileKind::kOther},
    };
    for (const DetectCase& c : cases) {
        const std::string path = file(c.leaf);
        home_.write(path, c.bytes);
        DetectResult r;
        ASSERT_EQ(DocFile_DetectType(path, "", &r), 1) << c.name;
        EXPECT_EQ(r.tag, c.tag) << c.name;
        EXPECT_EQ(r.kind, c.kind) << c.name;
    }
    DetectResult r;
    EXPECT_EQ(DocFile_DetectType(file("missing.jwd"), "", &r), 0);
    EXPECT_EQ(drainErrors().front().first, kErrNoSuchFile);
}

TEST_F(NativeTest, OpeningChecksTheAskedFormAgainstTheFile) {
    setBody({"styles only"});
    const std::string sty = file("a.sty");
    ASSERT_EQ(DocFile_SaveByTag(sty, "STY21", Overwrite::kNoQuestion, 0), 1);
    const std::string doc = file("a.jwd");
    ASSERT_EQ(DocFile_SaveByTag(doc, "JWD", Overwrite::kNoQuestion, 0), 1);
    home_.write(file("v12.jwd"), withSignature(3));
    home_.write(file("empty.jwd"), "");
    freshDocument();
    // A 2.10 style file opens when style files are asked for.
    EXPECT_EQ(DocFile_Open(sty, "STY", nullptr, kLoadStyles), 1);
    // A document is not a style file, and a style file not a document.
    EXPECT_EQ(DocFile_Open(doc, "STY", nullptr, kLoadStyles), 0);
    EXPECT_EQ(DocFile_Open(sty, "JWD", nullptr, kLoadOpen), 0);
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].first, kErrBadDocFile);
    // Older forms are refused with a clear error.
    EXPECT_EQ(DocFile_Open(file("v12.jwd"), "", nullptr, kLoadOpen), 0);
    EXPECT_EQ(drainErrors().front().first, kErrBadDocFile);
    // An empty file opens as an empty document, marked saved.
    g_docInfo->saved = 0;
    EXPECT_EQ(DocFile_Open(file("empty.jwd"), "JWD", nullptr, kLoadOpen), 1);
    EXPECT_EQ(textsOf(body()), std::vector<std::string>{""});
    EXPECT_EQ(g_docInfo->saved, 1);
}

// Files of no native form go to the text reader, RTF by its first bytes
// and its name to the RTF reader.
TEST_F(NativeTest, OtherFilesGoToTheTextReader) {
    home_.write(file("a.txt"), "{\\rtf1 not rtf by name}\nline two\n");
    home_.write(file("b.rtf"), "{\\rtf1 rtf}");
    freshDocument();
    std::string tag;
    // Without a tag the text's code is guessed; ASCII passes as Johab.
    EXPECT_EQ(DocFile_Open(file("a.txt"), "", &tag, kLoadOpen), 1) << L20_GetErrorStr();
    EXPECT_EQ(tag, "ASC/KSSM");
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"{\\rtf1 not rtf by name}", "line two"}));
    EXPECT_EQ(g_docInfo->saved, 1);
    DocFile_Open(file("b.rtf"), "", &tag, kLoadInsert);
    EXPECT_EQ(tag, "RTF");
    drainErrors();
    // Asked for as a native document, it is of no kind this program reads.
    EXPECT_EQ(DocFile_Open(file("a.txt"), "JWD", &tag, kLoadOpen), 0);
    const auto errors = drainErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().first, kErrMessageText);
    EXPECT_NE(errors.front().second.find("a.txt"), std::string::npos);
}

TEST_F(NativeTest, CheckingASignatureOnAnOpenFile) {
    const std::string path = file("sig.jwd");
    home_.write(path, withSignature(6) + "rest");
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    ASSERT_GE(fd, 0);
    std::uint8_t header[kInfoBlockBytes];
    // Another signature: nothing read, the file back at its start.
    EXPECT_EQ(DocFile_CheckSignature(fd, 0, kInfoBlockBytes, header), 0);
    EXPECT_EQ(L20_FileSeek(fd, 0, kSeekCur), 0);
    EXPECT_EQ(DocFile_CheckSignature(fd, 6, kInfoBlockBytes, header), 7);
    EXPECT_EQ(L20_FileSeek(fd, 0, kSeekCur), kSignatureBytes + kInfoBlockBytes);
    // Fewer bytes than asked for after a matching signature fail too.
    L20_FileSeek(fd, 0, kSeekSet);
    std::uint8_t more[kInfoBlockBytes + 8];
    EXPECT_EQ(DocFile_CheckSignature(fd, 6, sizeof more, more), 0);
    L20_FileClose(fd);
    const int out = L20_FileCreate(file("w.sty").c_str());
    ASSERT_GE(out, 0);
    EXPECT_EQ(DocFile_WriteSignature(out, 7), 1);
    L20_FileClose(out);
    int index = -1;
    EXPECT_EQ(
        DocFile_IdentifySignature(
            reinterpret_cast<const std::uint8_t*>(TestHome::read(file("w.sty")).data()), &index),
        1);
    EXPECT_EQ(index, 7);
}

}  // namespace
}  // namespace test
