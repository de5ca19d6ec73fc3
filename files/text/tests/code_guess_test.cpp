// Guessing the code of a text file, for files of every code, and opening
// without a tag through the guess.
#include "files/text/code_guess.h"
#include "files/text/tests/text_fixture.h"
#include "files/text/text_links.h"

namespace test {
namespace {

class CodeGuessTest : public TextTest {
  protected:
    int guess(const std::string& bytes) {
        home_.write(file("guess.txt"), bytes);
        return TextFile_GuessCode(file("guess.txt"));
    }
};

TEST_F(CodeGuessTest, EveryCodesFiles) {
    struct Row {
        const char* what;
        std::string bytes;
        int code;
    };
    const std::string korean = "한글 문서입니다.\r\n둘째 줄\r\n";
    const std::string japanese = "日本語のテキスト\r\nカタカナ\r\n";
    const Row rows[] = {
        // UTF-8 is this system's code: recognised before any other test.
        {"UTF-8 Korean", korean, kTextSystem},
        {"UTF-8 Japanese", japanese, kTextSystem},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBF"
         "abc\n",
         kTextSystem},
        {"UTF-8 cut in its last character", korean + "\xED\x95", kTextSystem},
        {"UTF-16 with its mark", "\xFF\xFE" + inCode(korean, kTextUnicode), kTextUnicode},
        {"UTF-16 big-endian with its mark",
         "\xFE\xFF" + iconvProgram(korean, "UTF-8", "UTF-16BE", file("be")), kTextUnicode},
        {"a mark and anything", "\xFF\xFE\x01\x02\x03", kTextUnicode},
        {"KS with a pair outside Johab's ranges", inCode(korean, kTextKs), kTextKs},
        {"CP949's extension", inCode("똠방각하 똠\n", kTextKs), kTextKs},
        {"Johab", inCode(korean, kTextJohab), kTextJohab},
        {"Shift-JIS", inCode(japanese, kTextShiftJis), kTextShiftJis},
        // UTF-16 without its mark: the NUL bytes of its ASCII tell it, and
        // on which side of the units they fall its byte order.
        {"UTF-16 big-endian without a mark", iconvProgram(korean, "UTF-8", "UTF-16BE", file("be")),
         kTextUnicode},
        {"UTF-16 little-endian without a mark", inCode(korean, kTextUnicode), kTextUnicode},
        // Without blanks its NULs are few: its line end tells it, and Hanja
        // beyond U+8000 are text as well.
        {"UTF-16 syllables alone", inCode("가나다라마바사\n", kTextUnicode), kTextUnicode},
        {"UTF-16 Hanja", inCode("大韓民國 憲法\n", kTextUnicode), kTextUnicode},
        {"UTF-16 big-endian syllables",
         iconvProgram("가나다라마바사\n", "UTF-8", "UTF-16BE", file("be")), kTextUnicode},
        // GB2312's pairs pass as KS too, but Chinese spreads over the rows
        // KS gives to Hanja; Big Five passes as Shift-JIS, but as half-width
        // katakana, which Japanese hardly writes.
        {"GB", inCode("中文文本\n", kTextGb), kTextGb},
        {"GB2312 made by iconv",
         iconvProgram("中文简体，这是一个句子。\n", "UTF-8", "GB2312", file("gb")), kTextGb},
        {"Big Five made by iconv",
         iconvProgram("中文繁體字測試，這是一個句子。\r\n第二行文字\r\n", "UTF-8", "BIG5",
                      file("b5")),
         kTextBig5},
        {"Korean with Hanja stays KS", inCode("大韓民國의 憲法은 國民이 定한다.\n", kTextKs),
         kTextKs},
        // GBK prose: a pair KS leaves empty (row 0xC9: 生), or the rows KS
        // gives to Hanja without Korean's blanks and endings; GBK's own
        // characters fit no other code.
        {"GBK prose",
         inCode("我们的生活很美好。今天天气不错，我们去公园散步吧。\n他说这是一个很好的例子。\n",
                kTextGb),
         kTextGb},
        {"GBK prose in KS's cells", inCode("中华人民共和国是世界上人口最多的国家之一。\n", kTextGb),
         kTextGb},
        {"GBK's own characters", inCode("喆犇骉羴猋麤\n", kTextGb), kTextGb},
        {"Korean without blanks stays KS", inCode("사과를\n먹었다\n포도는\n", kTextKs), kTextKs},
        {"EUC-JP", inCode(japanese, kTextEucJp), kTextEucJp},
        {"ASCII with CR LF", "plain text\r\nsecond line\r\n", kTextJohab},
        {"ASCII with ESC", "escape \x1B[1m here\n", kTextJohab},
        {"an empty file", "", kTextJohab},
        {"one byte", "\xFF", kTextJohab},
        // Bytes above 0x7F that fit no code, and controls: the 2-byte code.
        {"binary", std::string("\x00\x01\x80\x02\xFF\x00\x9F", 7), kTextInternal},
        {"text with a stray byte and a form feed",
         "a \x80\x0C"
         "b\n",
         kTextSystem},
    };
    for (const Row& r : rows) EXPECT_EQ(guess(r.bytes), r.code) << r.what;
    EXPECT_EQ(TextFile_GuessCode(file("missing.txt")), -1);
    drainErrors();
}

// KS and EUC-JP share their byte ranges: EUC-JP is taken where its empty
// cells are missed and kana make a good part of the text, KS otherwise.
TEST_F(CodeGuessTest, EucJpIsToldFromKsByItsCellsAndItsKana) {
    struct Row {
        const char* what;
        std::string utf8;
        int code;  // the file's code, made with iconv
        int answer;
    };
    const std::string prose =
        "吾輩は猫である。名前はまだ無い。\nどこで生れたかとんと見当がつかぬ。\n"
        "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。\n";
    const Row rows[] = {
        {"Japanese prose", prose, kTextEucJp, kTextEucJp},
        {"katakana alone", "コンピューター\nソフトウェア\n", kTextEucJp, kTextEucJp},
        {"half-width katakana", "ｶﾀｶﾅ ﾃｷｽﾄ\n", kTextEucJp, kTextEucJp},
        {"a JIS X 0212 character among kana", "ひらがなと丂です\n", kTextEucJp, kTextEucJp},
        {"kana in a long ASCII text",
         std::string(300, 'a') + "\nこれは日本語です。\n" + std::string(300, 'b') + "\n",
         kTextEucJp, kTextEucJp},
        // Kanji alone are cells of both codes: nothing tells them apart.
        {"kanji alone", "日本語\n", kTextEucJp, kTextKs},
        {"Korean", "한글 문서입니다. 둘째 줄\n", kTextKs, kTextKs},
        {"Korean with hanja", "大韓民國 한국어 문장\n", kTextKs, kTextKs},
        // Lone Hangul letters sit in the hiragana row; the blanks between
        // Korean words keep a chat line Korean.
        {"Korean chat letters", "ㅋㅋㅋ 진짜 ㅎㅎ 웃겨 ㅠㅠ\n", kTextKs, kTextKs},
        // Cells EUC-JP leaves empty: old Hangul letters past the kana,
        // KS's own kana rows, hanja past JIS's last row.
        {"old Hangul letters", "ㆄㆎ\n", kTextKs, kTextKs},
        {"Japanese written in KS", "日本語のテキスト\n", kTextKs, kTextKs},
        {"late hanja", "한글 椒\n", kTextKs, kTextKs},
        // Shift-JIS and UTF-8 are found as before.
        {"Shift-JIS prose", prose, kTextShiftJis, kTextShiftJis},
        {"UTF-8 prose", prose, kTextSystem, kTextSystem},
    };
    for (const Row& r : rows) {
        const std::string bytes = inCode(r.utf8, r.code);
        ASSERT_FALSE(bytes.empty()) << r.what;
        EXPECT_EQ(guess(bytes), r.answer) << r.what;
    }
}

TEST_F(CodeGuessTest, ALineCutBetweenTheBytesOfACharacterIsTestedWhole) {
    // Lines are read 1023 bytes at a time: the 512th pair sits across the
    // cut, and its first byte goes on with the next piece.
    std::string ks;
    while (ks.size() < 1500) ks += "\xC7\xD1";  // 한: KS, no Johab
    EXPECT_EQ(guess(ks + "\r\n"), kTextKs);
    std::string johab;
    while (johab.size() < 1500) johab += "\xB0\xA1";  // 가 in both
    EXPECT_EQ(guess(johab + "\r\n"), kTextJohab);
    // The cut falls in the 511th hiragana: its first byte goes on.
    std::string euc = "a";
    while (euc.size() < 1500) euc += "\xA4\xCE";  // の
    EXPECT_EQ(guess(euc + "\n"), kTextEucJp);
}

TEST_F(CodeGuessTest, TheLastByteOfARunIsALeadWhenNothingFinishesIt) {
    struct Row {
        std::string bytes;
        int answer;
    };
    const Row rows[] = {
        {"ab", 0},   {"a\xB0", 1}, {"\xB0\xA1", 0},  {"\xB0\xA1\xB0", 1},
        {"\xB0", 1}, {"", 0},      {"a\xB0\xA1", 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TextFile_EndsInLeadByte(reinterpret_cast<const std::uint8_t*>(r.bytes.data()),
                                          r.bytes.size()),
                  r.answer)
            << r.bytes.size();
}

// The common files open right without a code chosen.
TEST_F(CodeGuessTest, OpeningWithoutATagTakesTheGuess) {
    struct Row {
        std::string bytes;
        const char* tag;
        std::vector<std::string> paras;
    };
    const std::string text = "한글 똠방각하\n둘째\n";
    const std::vector<std::string> paras = {"한글 똠방각하", "둘째"};
    const Row rows[] = {
        {text, "ASC/ENG", paras},
        {inCode(text, kTextKs), "ASC/KS", paras},
        {"\xFF\xFE" + inCode(text, kTextUnicode), "ASC/UCS", paras},
        {inCode("ひらがなとカタカナ\n漢字\n", kTextEucJp),
         "ASC/EUCJP",
         {"ひらがなとカタカナ", "漢字"}},
    };
    for (const Row& r : rows) {
        home_.write(file("open.txt"), r.bytes);
        freshDocument();
        std::string tag;
        ASSERT_EQ(DocFile_Open(file("open.txt"), "", &tag, kLoadOpen), 1) << L20_GetErrorStr();
        EXPECT_EQ(tag, r.tag);
        EXPECT_EQ(utf8Paragraphs(body()), r.paras);
    }
}

// What "Current Config" says: ask with the guess, guess, or a fixed code.
TEST_F(CodeGuessTest, TheLoadModeDecidesWhoChoosesTheCode) {
    struct Link final : TextFileLink {
        int mode = 0;
        int fixed = 1;
        std::string offered;
        std::string answer;
        int loadMode() override { return mode; }
        int loadCode() override { return fixed; }
        int askOpenCode(const std::string&, std::string* tag, const std::string&) override {
            offered = *tag;
            if (answer.empty()) return 0;
            *tag = answer;
            return 1;
        }
    } link;
    g_textFileLink.install(&link);
    home_.write(file("k.txt"), inCode("한국\n", kTextKs));
    std::string tag;
    // Asking offers the guess; the user's answer is read.
    link.answer = "ASC/KSSM";
    ASSERT_EQ(TextFile_ChooseOpenTag(file("k.txt"), &tag), 1);
    EXPECT_EQ(link.offered, "ASC/KS");
    EXPECT_EQ(tag, "ASC/KSSM");
    // A refusal fails the open.
    link.answer.clear();
    EXPECT_EQ(TextFile_ChooseOpenTag(file("k.txt"), &tag), 0);
    // Guessing asks nobody; a fixed code needs no file.
    link.mode = 1;
    link.offered = "none";
    ASSERT_EQ(TextFile_ChooseOpenTag(file("k.txt"), &tag), 1);
    EXPECT_EQ(tag, "ASC/KS");
    EXPECT_EQ(link.offered, "none");
    link.mode = 2;
    link.fixed = 6;
    ASSERT_EQ(TextFile_ChooseOpenTag(file("none.txt"), &tag), 1);
    EXPECT_EQ(tag, "ASC/SJIS");
    link.fixed = 3;
    ASSERT_EQ(TextFile_ChooseOpenTag(file("none.txt"), &tag), 1);
    EXPECT_EQ(tag, "ASC/ENG");
    // A guess with no tag of its own (binary) asks even when guessing.
    link.mode = 1;
    link.answer = "ASC/KS";
    home_.write(file("b.bin"), std::string("\x00\x80\x01\xFF", 4));
    ASSERT_EQ(TextFile_ChooseOpenTag(file("b.bin"), &tag), 1);
    EXPECT_EQ(link.offered, "");
    g_textFileLink.install(nullptr);
}

// Where two codes fit every test and only the text's look tells them
// apart, the guess names the other: the dialog says so, and a guess that
// asks nobody tells it once the file is read.
TEST_F(CodeGuessTest, WhereTwoCodesFitTheOtherIsSaid) {
    struct Row {
        const char* what;
        std::string bytes;
        int code, other;
    };
    const Row rows[] = {
        {"short Chinese in KS's cells", inCode("中文文本\n", kTextGb), kTextGb, kTextKs},
        {"Hangul without blanks or endings", inCode("봄꽃향내\n풍경소리\n", kTextKs), kTextKs,
         kTextGb},
        {"Korean prose", inCode("한글 문서입니다.\n둘째 줄\n", kTextKs), kTextKs, -1},
        {"Big Five", iconvProgram("中文繁體字測試，這是一個句子。\n", "UTF-8", "BIG5", file("b5")),
         kTextBig5, -1},
        {"this program's own 16-bit code", std::string("\x61\x88\x20\x00\x61\x90\x0A\x00", 8),
         kTextUnicode, kTextInternal},
        {"ASCII", "plain words\n", kTextJohab, -1},
    };
    for (const Row& r : rows) {
        home_.write(file("two.txt"), r.bytes);
        const TextCodeGuess g = TextFile_GuessCodes(file("two.txt"));
        EXPECT_EQ(g.code, r.code) << r.what;
        EXPECT_EQ(g.other, r.other) << r.what;
    }
    struct Link final : TextFileLink {
        int mode = 0;
        std::string note;
        int loadMode() override { return mode; }
        int askOpenCode(const std::string&, std::string*, const std::string& n) override {
            note = n;
            return 1;
        }
    } link;
    g_textFileLink.install(&link);
    home_.write(file("gb.txt"), rows[0].bytes);
    std::string tag;
    ASSERT_EQ(TextFile_ChooseOpenTag(file("gb.txt"), &tag), 1);
    EXPECT_NE(link.note.find(TextFile_CodeDisplayName(kTextKs)), std::string::npos) << link.note;
    EXPECT_TRUE(drainErrors().empty());
    link.mode = 1;
    ASSERT_EQ(TextFile_ChooseOpenTag(file("gb.txt"), &tag), 1);
    EXPECT_EQ(tag, "ASC/GB");
    const auto said = drainErrors();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].second.find(file("gb.txt")), std::string::npos) << said[0].second;
    EXPECT_NE(said[0].second.find(TextFile_CodeDisplayName(kTextKs)), std::string::npos)
        << said[0].second;
    home_.write(file("ko.txt"), rows[2].bytes);
    ASSERT_EQ(TextFile_ChooseOpenTag(file("ko.txt"), &tag), 1);
    EXPECT_TRUE(drainErrors().empty());
    g_textFileLink.install(nullptr);
}

}  // namespace
}  // namespace test
