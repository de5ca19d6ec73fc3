// The RTF writer: the header's first words, escapes, paragraph words only
// where the format changes, no paragraph end after the last paragraph,
// line breaking, Korean for every kind of reader, and the round trip
// through our own reader, AbiWord and pandoc.
#include <cstdio>
#include <string>
#include <vector>

#include "files/rtf/rtf.h"
#include "files/text/tests/text_fixture.h"
#include "model/attr_pool.h"
#include "platform/charcode/byte_codes.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/errors.h"

namespace test {
namespace {

class RtfWriterTest : public TextTest {
  protected:
    std::string written() {
        const std::string path = file("out.rtf");
        EXPECT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1) << L20_GetErrorStr();
        return slurp(path);
    }

    // Gives units from..to of a paragraph a shape with these attributes
    // and size.
    static void shape(Paragraph* p, std::int32_t from, std::int32_t to, std::int32_t attrs,
                      std::int32_t size) {
        CharShape cs = *CharShape_Get(Para_CharShapeAt(p, from));
        cs.attrs = attrs;
        cs.size = size;
        const std::int32_t index = Pool_Intern(cs);
        for (std::int32_t k = from; k < to; ++k) ASSERT_EQ(Para_SetCharShapeAt(p, k, index), 1);
        Para_CollapseCharShapes(p);
    }

    static std::string run(const std::string& command) {
        std::string result;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) result.append(buffer, n);
            if (pclose(p) != 0) result = "failed: " + result;
        }
        return result;
    }

    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(RtfWriterTest, TheHeaderEscapesAndParagraphEnds) {
    setUtf8Body({"a {brace} and \\", "second", "third"});
    const std::string rtf = written();
    EXPECT_EQ(rtf.rfind("{\\rtf1 \\ansi \\kis94 \\deff0 \\deflang1042\n{\\fonttbl\n", 0), 0u)
        << rtf;
    EXPECT_NE(rtf.find("a \\{brace\\} and \\\\"), std::string::npos) << rtf;
    // The same shape throughout: \pard for the first and the last only.
    EXPECT_EQ(count(rtf, "\\pard "), 2u) << rtf;
    EXPECT_EQ(count(rtf, "\\par\n"), 2u) << rtf;
    EXPECT_NE(rtf.find("third}\n"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.substr(rtf.size() - 2), "}\n");
}

TEST_F(RtfWriterTest, ALongLineBreaksBeforeColumn128) {
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    setUtf8Body({words});
    const std::string rtf = written();
    std::size_t start = 0;
    while (start < rtf.size()) {
        const std::size_t end = rtf.find('\n', start);
        const std::size_t length = (end == std::string::npos ? rtf.size() : end) - start;
        EXPECT_LE(length, 128u) << rtf.substr(start, length);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

TEST_F(RtfWriterTest, KoreanIsWrittenForReadersOfEveryKind) {
    // A character of the internal code that KS cannot hold: written as \u
    // with "?", never lost.
    HChar noKs = 0;
    for (const CodePair& pair : Code_InternalToUnicodeTable())
        if (pair.to > 0x7F && !ByteCode_CharForm(TextCode::Ks, pair.from)) {
            noKs = pair.from;
            break;
        }
    ASSERT_NE(noKs, 0);
    const std::string other = Code_HStrToUtf8(HString(1, noKs));
    // 한 is KS C7D1.
    setUtf8Body({"한글 " + other, "둘째 한"});
    const std::string rtf = written();
    EXPECT_NE(rtf.find("\\uc2\\u-10916\\'c7\\'d1"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\uc1\\u" +
                       std::to_string(static_cast<std::int16_t>(*Code_TryToUnicode(noKs))) + "?"),
              std::string::npos)
        << rtf;
    const auto paras = open(rtf, "RTF");
    ASSERT_EQ(paras.size(), 2u);
    EXPECT_EQ(paras[0], "한글 " + other) << rtf;
    EXPECT_EQ(paras[1], "둘째 한") << rtf;
}

TEST_F(RtfWriterTest, FormattingSurvivesOurOwnReader) {
    setUtf8Body({"보통 굵게 기울여 크게", "둘째 문단 {괄호}"});
    Paragraph* p = body();
    shape(p, 3, 5, kAttrBold, 250);
    shape(p, 6, 9, kAttrItalic, 250);
    shape(p, 10, 12, 0, 500);
    const std::string rtf = written();
    const auto paras = open(rtf, "RTF");
    ASSERT_EQ(paras.size(), 2u) << rtf;
    EXPECT_EQ(paras[0], "보통 굵게 기울여 크게");
    EXPECT_EQ(paras[1], "둘째 문단 {괄호}");
    p = body();
    auto at = [&](std::int32_t i) { return *CharShape_Get(Para_CharShapeAt(p, i)); };
    EXPECT_EQ(at(0).attrs & (kAttrBold | kAttrItalic), 0);
    EXPECT_EQ(at(3).attrs & (kAttrBold | kAttrItalic), kAttrBold);
    EXPECT_EQ(at(6).attrs & (kAttrBold | kAttrItalic), kAttrItalic);
    EXPECT_EQ(at(10).size, 500);
    EXPECT_EQ(at(0).size, 250);
}

TEST_F(RtfWriterTest, AbiWordAndPandocReadWhatWeWrite) {
    setUtf8Body({"한글 문서입니다. English too.", "둘째 문단 {괄호} 끝"});
    shape(body(), 0, 2, kAttrBold, 250);
    const std::string path = file("shared.rtf");
    ASSERT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1);
    const std::string expected = "한글 문서입니다. English too.\n둘째 문단 {괄호} 끝";
    const std::string home = file("abihome");
    const std::string abi = run("mkdir -p '" + home + "' && HOME='" + home +
                                "' abiword --to=txt --to-name=fd://1 '" + path + "' 2>/dev/null");
    EXPECT_EQ(abi.substr(0, expected.size()), expected) << abi;
    const std::string pandoc = run("pandoc -f rtf -t markdown --wrap=none '" + path + "'");
    EXPECT_EQ(pandoc.substr(0, pandoc.find_last_not_of('\n') + 1),
              "**한글** 문서입니다. English too.\n\n둘째 문단 {괄호} 끝")
        << pandoc;
}

}  // namespace
}  // namespace test
