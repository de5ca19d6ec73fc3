// Document passwords: asking, the wrong password, the earlier encoding and
// protected files opened without a question.
#include "files/native/tests/native_fixture.h"

#include "files/native/info_block.h"
#include "files/native/passwords.h"

namespace test {
namespace {

// Saves documents under a known password, starts a fresh document and loads the file back, then
// looks at the result, the errors, the body text and the number of questions asked. A save takes
// the password from g_docInfo, while a load takes it from a prepared answer or a preset, so either
// must be in place before the open call. The last two tests need no document: they run the hash
// and the unit scrambling directly, one for being reversible, the other for giving fixed values.
class PasswordTest : public NativeTest {
  protected:
    // Saves "secret text" protected by "right" in the form of tag.
    std::string saveProtected(const char* tag) {
        setBody({"secret text", "more"});
        g_docInfo->password.assign(u"right");
        // The tag is part of the name, so the forms saved within one test do not overwrite each
        // other.
        const std::string path = file(std::string(tag) + ".jwd");
        EXPECT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
        return path;
    }

    void answer(const char16_t* password) { passwords_.give(password); }
};

TEST_F(PasswordTest, AWrongPasswordIsRefusedBeforeAnyTextIsRead) {
    struct Case {
        const char* tag;
        std::uint32_t error;
    };
    // The two 2.x forms share an error code of their own, apart from that of the current form.
    for (const Case c : {Case{"JWD", kErrWrongPassword}, Case{"JWD21", kErrWrongPassword2x},
                         Case{"JWD20", kErrWrongPassword2x}}) {
        const std::string path = saveProtected(c.tag);
        freshDocument();
        answer(u"wrong");
        EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 0) << c.tag;
        const auto errors = drainErrors();
        ASSERT_FALSE(errors.empty()) << c.tag;
        EXPECT_EQ(errors.front(), (Error{c.error, ""})) << c.tag;
        EXPECT_EQ(textsOf(body()), std::vector<std::string>{""}) << c.tag;
        // The refused load must leave the document usable: the second try goes into the same one,
        // without a fresh document between.
        answer(u"right");
        EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << c.tag;
        EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"secret text", "more"})) << c.tag;
        // The password stays with the opened document, in the field a later save reads.
        EXPECT_EQ(g_docInfo->password.view(), u"right") << c.tag;
    }
}

TEST_F(PasswordTest, CancellingTheQuestionStopsWithoutAnError) {
    const std::string path = saveProtected("JWD");
    freshDocument();
    passwords_.cancel();
    EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 0);
    // The result is 0 as for a failure, so the empty error list is what tells a cancelled load
    // from a refused one.
    EXPECT_TRUE(drainErrors().empty());
    EXPECT_EQ(passwords_.asked, 1);
}

TEST_F(PasswordTest, APresetPasswordOpensWithoutAQuestion) {
    const std::string path = saveProtected("JWD");
    freshDocument();
    // A wrong answer lies ready, so a load that asked in spite of the preset would be noticed.
    answer(u"wrong");
    DocFile_SetPresetPassword(u"right");
    EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen | kLoadPresetPwd), 1);
    EXPECT_EQ(passwords_.asked, 0);
    // The preset is set by a free function and not on the document, so it is cleared here and not
    // left for later loads.
    DocFile_SetPresetPassword(u"");
}

TEST_F(PasswordTest, AnotherPasswordWordTriesTheEarlierEncodingFirst) {
    std::string bytes = TestHome::read(saveProtected("JWD"));
    bytes[30 + 96] = 7;  // any word but 2 marks the earlier encoding
    const std::string path = file("earlier.jwd");
    home_.write(path, bytes);
    freshDocument();
    answer(u"right");
    // The earlier encoding does not fit this body; the current one does.
    EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"secret text", "more"}));
    // Both encodings are tried with the one answer; falling back must not ask again.
    EXPECT_EQ(passwords_.asked, 1);
}

TEST_F(PasswordTest, AChangedEncryptedBodyIsRefused) {
    std::string bytes = TestHome::read(saveProtected("JWD"));
    // One flipped bit is enough. The password given is the right one, so the refusal comes from
    // the changed body.
    bytes[bytes.size() - 40] ^= 0x01;
    const std::string path = file("changed.jwd");
    home_.write(path, bytes);
    freshDocument();
    answer(u"right");
    EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 0);
    EXPECT_FALSE(drainErrors().empty());
    EXPECT_EQ(textsOf(body()), std::vector<std::string>{""});
}

TEST_F(PasswordTest, AnEmptyPasswordSavesWithoutProtection) {
    setBody({"open text"});
    g_docInfo->password.clear();
    const std::string path = file("open.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    const std::string bytes = TestHome::read(path);
    EXPECT_EQ(bytes[30 + 96], 0);
    EXPECT_EQ(bytes[30 + 97], 0);
    std::vector<std::uint8_t> text;
    EXPECT_EQ(DocFile_ReadPreview(path, 0x80000002u, &text), 1);
}

TEST_F(PasswordTest, ASilentLoadOfAProtectedFileReadsNothing) {
    const std::string path = saveProtected("JWD");
    freshDocument();
    answer(u"right");
    // The result is 1 although nothing is read, so callers cannot take it as a sign that the text
    // came in.
    EXPECT_EQ(DocFile_Load(path, kLoadOpen, LoadOptions{.silent = true}), 1);
    EXPECT_EQ(passwords_.asked, 0);
    EXPECT_EQ(textsOf(body()), std::vector<std::string>{""});
    // The option belongs to that load: the next one asks and reads.
    freshDocument();
    EXPECT_EQ(DocFile_Load(path, kLoadOpen), 1);
    EXPECT_EQ(passwords_.asked, 1);
    EXPECT_NE(textsOf(body()), std::vector<std::string>{""});
}

// Worked through for "AB": 0x41 XOR 0 is 0x41, stored as 0x4730; 0x42 XOR 1 is 0x43, stored as
// 0x4532; 0x0D XOR 2 is 0x0F, stored as 0x097E. With the low byte first this gives 30 47 32 45 7E
// 09.
TEST_F(PasswordTest, The2xFormsStoreEachUnitScrambledAfterItsPosition) {
    // "AB" and the closing 13 under the password "a": each unit XOR its
    // position, then scrambled, little-endian.
    const std::string stored("\x30\x47\x32\x45\x7E\x09", 6);
    // Compressed, the file would not show the scrambled bytes as they stand, and the search below
    // would miss them.
    DocFile_SaveOptions().compress = false;
    for (const char* tag : {"JWD21", "JWD20"}) {
        setBody({"AB"});
        g_docInfo->password.assign(u"a");
        const std::string path = file(std::string(tag) + "-a.jwd");
        ASSERT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1) << tag;
        EXPECT_NE(TestHome::read(path).find(stored), std::string::npos) << tag;
        freshDocument();
        answer(u"a");
        ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << tag;
        EXPECT_EQ(textsOf(body()), std::vector<std::string>{"AB"}) << tag;
    }
}

TEST(PasswordHash, ScramblingIsUndoneForEveryUnitAndTheHashNeverZero) {
    for (const char16_t* p : {u"a", u"right", u"\u3131\u3132long password of many units"}) {
        const std::uint16_t h = Pwd_Hash(p);
        EXPECT_NE(h, 0);
        const std::uint16_t key = Pwd_ScrambleKey(p);
        int wrong = 0;
        // The counter is wider than a unit because a 16-bit one would wrap after 0xFFFF and the
        // loop would not end. Mismatches are counted, so a broken key gives one failure and not
        // thousands.
        for (std::uint32_t u = 0; u <= 0xFFFF; ++u)
            if (Pwd_UnscrambleUnit(Pwd_ScrambleUnit(static_cast<HChar>(u), key), key) != u) ++wrong;
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(Pwd_Hash(u""), 0);
    EXPECT_NE(Pwd_Hash(u"right"), Pwd_Hash(u"wrong"));
}

// The scrambled units are what the 2.x files hold, so they are pinned: the
// key is the password's rotate-and-XOR hash from 0 ("a" gives 0x0061), and
// each unit runs four rounds on its two bytes.
TEST(PasswordHash, ScrambledUnitsAreTheStoredOnes) {
    struct Row {
        const char16_t* password;
        HChar unit;
        HChar stored;
    };
    const Row rows[] = {
        {u"a", 0x0041, 0x4730},     {u"a", 0x000D, 0x0B7C},     {u"a", 0xB765, 0x63A3},
        {u"a", 0x0000, 0x0671},     {u"pw", 0x0041, 0x46A8},    {u"pw", 0xB765, 0x623B},
        {u"right", 0x0041, 0x13BC}, {u"right", 0x000D, 0x5FF0}, {u"right", 0xB765, 0x372F},
    };
    for (const Row& r : rows) {
        const std::uint16_t key = Pwd_ScrambleKey(r.password);
        // Both directions are compared with fixed values: if the two functions changed together,
        // the round trip above would still pass, but existing files would no longer read.
        EXPECT_EQ(Pwd_ScrambleUnit(r.unit, key), r.stored) << std::hex << int{r.unit};
        EXPECT_EQ(Pwd_UnscrambleUnit(r.stored, key), r.unit) << std::hex << int{r.unit};
    }
}

}  // namespace
}  // namespace test
