// Face names in files: stored in the format's byte code (Johab), UTF-8 in
// memory; faces the program lacks keep their names, are drawn with a
// stand-in, and are reported unless a face of their kind stands in.
#include "files/native/tests/native_fixture.h"

#include <array>
#include <fstream>
#include <iterator>

#include "files/native/body_records.h"
#include "files/native/info_block.h"
#include "files/native/loader.h"

#include "model/model_texts.h"
#include "model/shape_format.h"
#include "platform/charcode/convert.h"
#include "platform/font_table.h"
#include "platform/fonts/font_catalog.h"
#include "platform/fonts/missing_faces.h"
#include "platform/fonts/tests/font_test_support.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"

namespace test {
namespace {

// 명조, 필기 and 필기체 as the files store them.
const std::string kMyeongjoStored("\xA1\x77\xB9\xA1", 4);
const std::string kHandStored("\xCF\xA9\x8B\xA1", 4);
const std::string kHandFaceStored("\xCF\xA9\x8B\xA1\xC1\x41", 6);

// The face lists of a file's body, read as a load reads them.
std::array<std::vector<FileFont>, kFontGroups> faceListsOf(const std::string& bytes) {
    NativeFile file;
    const std::vector<std::byte> kept(
        reinterpret_cast<const std::byte*>(bytes.data()),
        reinterpret_cast<const std::byte*>(bytes.data()) + bytes.size());
    EXPECT_EQ(file.in.openMemory(kept), 1);
    EXPECT_EQ(DocFile_ReadHeaderSetup(file, kLoadStyles), 1);
    EXPECT_EQ(file.in.seek(kAfterInfoBlock + kSummaryBytes +
                           static_cast<std::uint64_t>(file.info.extraLength)),
              1);
    EXPECT_EQ(file.in.bodyStart(), 1);
    if (file.form != Form::k200 && (file.info.compressed & 1)) EXPECT_EQ(file.in.inflate(true), 1);
    EXPECT_EQ(DocFile_ReadFontLists(file), 1);
    return file.fonts;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The 40-byte name field as a list stores it.
std::string field(const std::string& stored) {
    std::string out = stored;
    out.resize(40, '\0');
    return out;
}

class FontsTest : public NativeTest {
  protected:
    // The 2.00 form names the faces of its last two groups by text 5983;
    // the tables here have it, so that only the faces a test means to miss
    // are missing.
    void SetUp() override {
        NativeTest::SetUp();
        DocFile_SaveOptions().compress = false;  // the tests look for the stored names
        ASSERT_NE(L20_LoadResModule(), nullptr);
        for (int g = kGroupSpecial; g < kFontGroups; ++g)
            L20_SetFontTable(g, {"F" + std::to_string(g) + "A", Model_Text(RES_TEXT(5983), "")});
    }
    void TearDown() override {
        L20_FreeResModule();
        NativeTest::TearDown();
    }

    // Saves the body in the form of tag and reopens it as a new document;
    // answers the errors the open left.
    std::vector<std::pair<std::uint32_t, std::string>> reopen(const char* tag, std::string* bytes) {
        const std::string path = file(std::string("fonts-") + tag + ".jwd");
        EXPECT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
        if (bytes) *bytes = TestHome::read(path);
        freshDocument();
        EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
        return drainErrors();
    }

    // A 2.00 file whose first group lists the given second name.
    std::string twoHundredFileWithSecondName(const std::string& second) {
        L20_SetFontTable(kGroupKor, {"F0A", "F0B"});
        setBody({"x"});
        Paragraph* p = body();
        EXPECT_EQ(Para_EnsureShapeArray(p), 1);
        CharShape cs = *Para_GetCharShape(p, 0);
        cs.face[kGroupKor] = 1;
        Para_SetCharShapeAt(p, 0, Pool_Intern(cs));
        const std::string path = file("second.jwd");
        EXPECT_EQ(DocFile_SaveByTag(path, "JWD20", Overwrite::kNoQuestion, 0), 1);
        std::string bytes = TestHome::read(path);
        const std::size_t at = bytes.find(field("F0B"));
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) bytes.replace(at, 40, field(second));
        return bytes;
    }

    void useFaces(const std::array<std::int32_t, kFontGroups>& faces) {
        Paragraph* p = body();
        CharShape cs = *Para_GetCharShape(p, 0);
        for (int g = 0; g < kFontGroups; ++g) cs.face[g] = faces[static_cast<std::size_t>(g)];
        p->charShape = Pool_Intern(cs);
    }
};

TEST_F(FontsTest, MissingFacesAreReportedOnceAGroupAndSubstituted) {
    setBody({"x"});
    useFaces({2, 1, 0, 0, 0, 0, 0});
    const std::string path = file("f.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    // The reading program knows other faces of the first two groups.
    L20_SetFontTable(kGroupKor, {"Other0", "F0C"});
    L20_SetFontTable(kGroupEng, {"Other1"});
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1);
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, kErrMissingFonts);
    // The styles' faces are listed too; the first missing face of each
    // group is named, the found one is not.
    EXPECT_NE(errors[0].second.find("F0A"), std::string::npos) << errors[0].second;
    EXPECT_NE(errors[0].second.find("F1A"), std::string::npos) << errors[0].second;
    EXPECT_EQ(errors[0].second.find("F1B"), std::string::npos) << errors[0].second;
    EXPECT_EQ(errors[0].second.find("F0C"), std::string::npos) << errors[0].second;
    // Found by name in its new place; the others keep their names.
    EXPECT_EQ(Para_GetCharShape(body(), 0)->face[kGroupKor], 1);
    const std::int32_t eng = Para_GetCharShape(body(), 0)->face[kGroupEng];
    EXPECT_EQ(L20_GetFontName(eng, kGroupEng), "F1B");
    EXPECT_TRUE(Font_IsMissingFace(eng, kGroupEng));
}

TEST_F(FontsTest, FaceNamesAreStoredInJohabAndReadBackAsTheSameFaces) {
    // Eleven syllables: 33 bytes in UTF-8, 22 as stored.
    const std::string longName = "가나다라마바사아자차카";
    L20_SetFontTable(kGroupKor, {"F0A", "명조"});
    L20_SetFontTable(kGroupHanja, {longName, "F2B"});
    const std::string longStored = Code_HStrToBytes(TextCode::Johab, Code_Utf8ToHStr(longName));
    ASSERT_EQ(longStored.size(), 22u);
    for (const char* tag : {"JWD", "JWD21", "JWD20"}) {
        freshDocument();
        setBody({"x"});
        useFaces({1, 0, 0, 0, 0, 0, 0});
        std::string bytes;
        const auto errors = reopen(tag, &bytes);
        EXPECT_TRUE(errors.empty()) << tag << " " << (errors.empty() ? "" : errors[0].second);
        EXPECT_NE(bytes.find(field(kMyeongjoStored)), std::string::npos) << tag;
        EXPECT_NE(bytes.find(field(longStored)), std::string::npos) << tag;
        EXPECT_EQ(bytes.find("명조"), std::string::npos) << tag;
        EXPECT_EQ(Para_GetCharShape(body(), 0)->face[kGroupKor], 1) << tag;
        EXPECT_EQ(Para_GetCharShape(body(), 0)->face[kGroupHanja], 0) << tag;
        const auto fonts = faceListsOf(bytes);
        ASSERT_EQ(fonts[kGroupKor].size(), 2u) << tag;
        EXPECT_EQ(fonts[kGroupKor][1].name, "명조") << tag;
        EXPECT_EQ(fonts[kGroupHanja][0].name, longName) << tag;
    }
}

TEST_F(FontsTest, AFaceTheProgramLacksIsReportedByItsName) {
    // Another writer's file names a face this machine does not have.
    const std::string name = "없는 글꼴";
    L20_SetFontTable(kGroupKor, {"F0A", "F0B"});
    setBody({"x"});
    useFaces({1, 0, 0, 0, 0, 0, 0});
    const std::string path = file("unknown.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    std::string bytes = TestHome::read(path);
    const std::size_t at = bytes.find(field("F0B"));
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 40, field(Code_HStrToBytes(TextCode::Johab, Code_Utf8ToHStr(name))));
    home_.write(path, bytes);
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1);
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, kErrMissingFonts);
    EXPECT_NE(errors[0].second.find(name), std::string::npos) << errors[0].second;
    // Drawn with the group's first face, but keeping its name.
    const std::int32_t face = Para_GetCharShape(body(), 0)->face[kGroupKor];
    EXPECT_EQ(L20_GetFontName(face, kGroupKor), name);
    EXPECT_EQ(L20_DrawnFontName(kGroupKor, name), "F0A");
    // The shapes' font tables are read again: they show the faces there
    // are now, not those of start-up, the kept name among them.
    ASSERT_EQ(g_fontTables.groups[kGroupKor].count, 3);
    EXPECT_STREQ(g_fontTables.groups[kGroupKor].names[2].data(), name.c_str());
    L20_SetFontTable(kGroupKor, {"F0A", "F0B", "F0C"});
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1);
    EXPECT_EQ(drainErrors().size(), 1u);
    ASSERT_EQ(g_fontTables.groups[kGroupKor].count, 4);
    EXPECT_STREQ(g_fontTables.groups[kGroupKor].names[2].data(), "F0C");
}

TEST_F(FontsTest, AFaceTheProgramLacksIsSavedAgainUnderItsOwnName) {
    const std::string name = "없는 글꼴";
    const std::string stored = Code_HStrToBytes(TextCode::Johab, Code_Utf8ToHStr(name));
    L20_SetFontTable(kGroupKor, {"F0A", "F0B"});
    setBody({"x"});
    useFaces({1, 0, 0, 0, 0, 0, 0});
    const std::string path = file("kept.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    std::string bytes = TestHome::read(path);
    const std::size_t at = bytes.find(field("F0B"));
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 40, field(stored));
    home_.write(path, bytes);
    for (const char* tag : {"JWD", "JWD21", "JWD20"}) {
        freshDocument();
        ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << tag;
        drainErrors();
        // Saved and opened again, in every form: still its name, still
        // reported as missing, never its stand-in's name.
        std::string saved;
        const auto errors = reopen(tag, &saved);
        EXPECT_NE(saved.find(field(stored)), std::string::npos) << tag;
        ASSERT_EQ(errors.size(), 1u) << tag;
        EXPECT_NE(errors[0].second.find(name), std::string::npos) << tag;
        const std::int32_t face = Para_GetCharShape(body(), 0)->face[kGroupKor];
        EXPECT_EQ(L20_GetFontName(face, kGroupKor), name) << tag;
    }
}

TEST_F(FontsTest, TheTwoHundredFormStoresTheHandFaceWithItsTypefaceSyllable) {
    L20_SetFontTable(kGroupEng, {"F1A", "필기"});
    struct Case {
        const char* tag;
        std::string stored;
    };
    for (const Case& c :
         {Case{"JWD20", kHandFaceStored}, Case{"JWD21", kHandStored}, Case{"JWD", kHandStored}}) {
        freshDocument();
        setBody({"x"});
        // Both faces used, so that the hand face is the group's second name.
        Paragraph* p = body();
        ASSERT_EQ(Para_EnsureShapeArray(p), 1);
        CharShape cs = *Para_GetCharShape(p, 0);
        cs.face[kGroupEng] = 1;
        Para_SetCharShapeAt(p, 0, Pool_Intern(cs));
        std::string bytes;
        const auto errors = reopen(c.tag, &bytes);
        EXPECT_TRUE(errors.empty()) << c.tag;
        EXPECT_NE(bytes.find(field(c.stored)), std::string::npos) << c.tag;
        // Read back, the second name loses the syllable again.
        EXPECT_EQ(Para_GetCharShape(body(), 0)->face[kGroupEng], 1) << c.tag;
    }
}

TEST_F(FontsTest, TheTwoHundredFormCutsEachGroupsSecondNameToFourBytesUnlessItIsAFace) {
    ASSERT_NE(L20_LoadResModule(), nullptr);
    const std::string kept = Model_Text(RES_TEXT(6002), "");
    ASSERT_GT(kept.size(), 4u);
    struct Case {
        std::string stored;
        std::string face;  // the table entry it names
    };
    const Case cases[] = {
        {"Face", "Face"},
        {"Face0B", "Face"},
        // A whole name the program has is kept: our own files store them.
        {"FaceWhole", "FaceWhole"},
        // Cut between characters: 필기 of 필기체.
        {kHandFaceStored, "필기"},
        // Never into a two-byte character.
        {"F" + kHandStored, "F필"},
        // Text 6002 is kept whole.
        {kept, kept},
    };
    for (const Case& c : cases) {
        const std::string path = file("cut.jwd");
        home_.write(path, twoHundredFileWithSecondName(c.stored));
        L20_SetFontTable(kGroupKor,
                         {"F0A", "Face", "FaceWhole", "필기", "F필", kept, kept.substr(0, 4)});
        freshDocument();
        ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << c.face;
        EXPECT_TRUE(drainErrors().empty()) << c.face;
        const std::int32_t face = Para_GetCharShape(body(), 0)->face[kGroupKor];
        EXPECT_EQ(L20_FontTable(kGroupKor).at(static_cast<std::size_t>(face)), c.face);
    }
    L20_FreeResModule();
}

// --- Documents of another writer ------------------------------------------------------------

// The fixtures of tests/foreign name every face 명조; the program's
// own font tables and font service read them.
class OtherWriterTest : public NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        ASSERT_EQ(L20_FontInit(), 1);
    }
    void TearDown() override {
        L20_FontShutdown();
        L20_FreeResModule();
        NativeTest::TearDown();
    }

    static std::vector<std::string> expectedTexts() {
        std::ifstream in(test::sourcePath("files/native/tests/foreign/four-paragraphs.txt"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // A paragraph's characters in UTF-8, a tab control as a tab.
    static std::string utf8Of(const Paragraph* p) {
        HString text;
        const HChar* units = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1;) {
            const HChar u = units[i];
            if (Ctrl_IsControl(u)) {
                if (u == kCtrlTab) text += HChar{'\t'};
                i += std::max(1, Ctrl_UnitLength(u));
            } else {
                text += u;
                ++i;
            }
        }
        return Code_HStrToUtf8(text);
    }
};

TEST_F(OtherWriterTest, FaceNamesAreReadRightAndStandInsOfTheirKindWarnNothing) {
    for (const char* form : {"3.00", "2.10", "2.00"}) {
        const std::string path =
            test::sourcePath("files/native/tests/foreign/four-paragraphs-") + form + ".jwd";
        freshDocument();
        ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1)
            << form << " " << L20_GetErrorStr();
        const auto errors = drainErrors();
        EXPECT_TRUE(errors.empty()) << form << " " << (errors.empty() ? "" : errors[0].second);
        const int stored = std::string(form) == "2.00" ? 5 : kFontGroups;
        const auto fonts = faceListsOf(bytesOf(path));
        for (int g = 0; g < stored; ++g) {
            ASSERT_FALSE(fonts[static_cast<std::size_t>(g)].empty()) << form << g;
            EXPECT_EQ(fonts[static_cast<std::size_t>(g)].front().name, "명조")
                << form << " group " << g;
        }
        // Every paragraph keeps the file's face name, drawn with each
        // group's pinned serif face.
        std::vector<std::string> texts, otherFaces;
        Paragraph* p = body();
        do {
            texts.push_back(utf8Of(p));
            for (std::int32_t i = 0; i < p->length; ++i) {
                const CharShape* cs = Para_GetCharShape(p, i);
                for (int g = 0; g < stored; ++g)
                    if (L20_GetFontName(cs->face[g], g) != "명조" ||
                        L20_DrawnFontName(g, "명조") != Font_PinnedFaceFor(g, FaceStyle::Serif))
                        otherFaces.push_back(std::string(form) + " group " + std::to_string(g));
            }
            p = p->next;
        } while (p != body());
        EXPECT_TRUE(otherFaces.empty()) << (otherFaces.empty() ? "" : otherFaces.front());
        EXPECT_EQ(texts, expectedTexts()) << form;
    }
}

}  // namespace
}  // namespace test
