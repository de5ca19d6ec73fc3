// Document passwords: asking, the wrong password, the earlier encoding and
// protected files opened without a question.
#include "files/native/tests/native_fixture.h"

#include "files/native/info_block.h"
#include "files/native/passwords.h"

namespace test {
namespace {

class PasswordTest : public NativeTest {
  protected:
    // Saves "secret text" protected by "right" in the form of tag.
    std::string saveProtected(const char* tag) {
        setBody({"secret text", "more"});
        g_docInfo->password = u"right";
        const std::string path = file(std::string(tag) + ".jwd");
        EXPECT_EQ(DocFile_SaveByTag(path, tag, Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
        return path;
    }

    void answer(const char16_t* password, bool given = true) {
        NativeHooks hooks;
        hooks.askPassword = [this, password, given](const std::string&, HString* out) {
            ++asked_;
            *out = password;
            return given;
        };
        Native_InstallHooks(hooks);
    }

    int asked_ = 0;
};

TEST_F(PasswordTest, AWrongPasswordIsRefusedBeforeAnyTextIsRead) {
    struct Case {
        const char* tag;
        std::uint32_t error;
    };
    for (const Case c : {Case{"JWD", kErrWrongPassword}, Case{"JWD21", kErrWrongPassword2x},
                         Case{"JWD20", kErrWrongPassword2x}}) {
        const std::string path = saveProtected(c.tag);
        freshDocument();
        answer(u"wrong");
        EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 0) << c.tag;
        const auto errors = drainErrors();
        ASSERT_FALSE(errors.empty()) << c.tag;
        EXPECT_EQ(errors.front().first, c.error) << c.tag;
        EXPECT_EQ(textsOf(body()), std::vector<std::string>{""}) << c.tag;
        answer(u"right");
        EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << c.tag;
        EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"secret text", "more"})) << c.tag;
        EXPECT_EQ(g_docInfo->password, u"right") << c.tag;
    }
}

TEST_F(PasswordTest, CancellingTheQuestionStopsWithoutAnError) {
    const std::string path = saveProtected("JWD");
    freshDocument();
    answer(u"", false);
    EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 0);
    EXPECT_TRUE(drainErrors().empty());
    EXPECT_EQ(asked_, 1);
}

TEST_F(PasswordTest, APresetPasswordOpensWithoutAQuestion) {
    const std::string path = saveProtected("JWD");
    freshDocument();
    answer(u"wrong");
    DocFile_SetPresetPassword(u"right");
    EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen | kLoadPresetPwd), 1);
    EXPECT_EQ(asked_, 0);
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
    EXPECT_EQ(asked_, 1);
}

TEST_F(PasswordTest, AChangedEncryptedBodyIsRefused) {
    std::string bytes = TestHome::read(saveProtected("JWD"));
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
    g_docInfo->password = u"";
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
    g_file.silent = true;
    EXPECT_EQ(DocFile_Load(path, kLoadOpen), 1);
    g_file.silent = false;
    EXPECT_EQ(asked_, 0);
    EXPECT_EQ(textsOf(body()), std::vector<std::string>{""});
}

TEST(PasswordHash, ScramblingIsUndoneAndTheHashNeverZero) {
    for (const char16_t* p : {u"a", u"right", u"\u3131\u3132long password of many units"}) {
        const std::uint16_t h = Pwd_Hash(p);
        EXPECT_NE(h, 0);
        for (HChar u : {HChar{0}, HChar{13}, HChar{'A'}, HChar{0xB765}, HChar{0xFFFF}})
            EXPECT_EQ(Pwd_UnscrambleUnit(Pwd_ScrambleUnit(u)), u);
    }
    EXPECT_EQ(Pwd_Hash(u""), 0);
    EXPECT_NE(Pwd_Hash(u"right"), Pwd_Hash(u"wrong"));
}

}  // namespace
}  // namespace test
