// Plain-text files: reading every code with every line end, rejoining
// wrapped lines, what is no text, and writing every code in both layouts.
#include <string>
#include <vector>

#include "files/text/tests/text_fixture.h"
#include "layout/edit/caret.h"
#include "layout/text/char_advance.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/tests/model_links.h"
#include "platform/busy.h"

namespace test {
namespace {

using Paras = std::vector<std::string>;

class TextFileTest : public TextTest {};

std::string joined(const Paras& lines, const std::string& end) {
    std::string out;
    for (const std::string& l : lines) out += l + end;
    return out;
}

TEST_F(TextFileTest, EveryCodeReadsWithEveryLineEnd) {
    struct Row {
        int code;
        Paras lines;
    };
    const Row rows[] = {
        {kTextKs, {"한글 똠방각하", "漢字 and ASCII", "", "끝"}},
        {kTextJohab, {"조합형 한글", "둘째 줄"}},
        {kTextSystem, {"유니코드 UTF-8", "日本語", "끝"}},
        {kTextUnicode, {"유니코드 UTF-16", "カタカナ"}},
        {kTextShiftJis, {"日本語のテキスト", "二行目"}},
        {kTextJis, {"日本語のテキスト", "二行目"}},
        {kTextGb, {"中文 文本", "第二"}},
        {kTextBig5, {"中文 漢字", "第二"}},
        {kTextEucJp, {"日本語のテキスト", "二行目"}},
    };
    for (const Row& r : rows) {
        for (const char* end : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(std::string(iconvName(r.code)) + (end[0] == '\n' ? " LF"
                                                           : end[1]       ? " CRLF"
                                                                          : " CR"));
            const std::string bytes = inCode(joined(r.lines, end), r.code);
            ASSERT_FALSE(bytes.empty());
            const std::string tag = "ASC/" + TextFile_CodeName(r.code);
            // A final line end adds no empty paragraph; every empty line does.
            EXPECT_EQ(open(bytes, tag), r.lines);
            EXPECT_EQ(report().replaced, 0);
        }
    }
}

TEST_F(TextFileTest, ByteOrderMarksAreNoText) {
    const std::string text = "표 하나\n둘\n";
    const std::string le = inCode(text, kTextUnicode);
    const std::string be =
        toUtf8(text, "UTF-8").empty() ? "" : iconvProgram(text, "UTF-8", "UTF-16BE", file("be"));
    const Paras lines{"표 하나", "둘"};
    EXPECT_EQ(open("\xFF\xFE" + le, "ASC/UCS"), lines);
    EXPECT_EQ(open("\xFE\xFF" + be, "ASC/UCS"), lines);
    EXPECT_EQ(open(le, "ASC/UCS"), lines);
    // Without a mark the order shows in Latin text.
    EXPECT_EQ(
        open(iconvProgram("plain\nbig-endian\n", "UTF-8", "UTF-16BE", file("be2")), "ASC/UCS"),
        (Paras{"plain", "big-endian"}));
    EXPECT_EQ(open("\xEF\xBB\xBF" + text, "ASC/ENG"), lines);
    EXPECT_EQ(open("\xEF\xBB\xBF" + text, "ENG/"), lines);
}

// The line buffer holds 1 KB: characters of two and three bytes fall across
// its end at every offset, and long lines stay whole.
TEST_F(TextFileTest, CharactersAcrossTheLineBufferStayWhole) {
    for (int code : {kTextKs, kTextSystem, kTextUnicode, kTextShiftJis, kTextJis, kTextBig5}) {
        for (int lead = 0; lead < 3; ++lead) {
            SCOPED_TRACE(std::string(iconvName(code)) + " offset " + std::to_string(lead));
            std::string line(static_cast<std::size_t>(lead), 'x');
            const char* piece = code == kTextKs ? "한글" : code == kTextBig5 ? "中文" : "日本";
            while (line.size() < 3000) line += piece;
            const std::string bytes = inCode(line + "\nnext\n", code);
            EXPECT_EQ(open(bytes, "ASC/" + TextFile_CodeName(code)), (Paras{line, "next"}));
            EXPECT_EQ(report().replaced, 0);
        }
    }
}

TEST_F(TextFileTest, RejoiningWrappedLines) {
    const std::string sixty(60, 'w');
    struct Row {
        const char* what;
        std::string text;
        Paras paras;
    };
    const Row rows[] = {
        {"long lines of letters join",
         sixty + "\r\n" + sixty + "\r\n" + sixty + "\r\n",
         {sixty + " " + sixty + " " + sixty}},
        {"a period ends the paragraph", sixty + ".\r\n" + sixty + "\r\n", {sixty + ".", sixty}},
        {"a short line with a comma joins",
         "twenty characters,\r\nnext\r\n",
         {"twenty characters, next"}},
        {"short lines stay", "short\nlines\n", {"short", "lines"}},
        {"lines ending in LF join too", sixty + "\n" + sixty + "\n", {sixty + " " + sixty}},
        {"a blank at the end is kept once", sixty + " \n" + "x\n", {sixty + " x"}},
        {"digits are no letters", std::string(60, '7') + "\n1\n", {std::string(60, '7'), "1"}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(open(r.text, "TYP/KS"), r.paras) << r.what;
        // One paragraph per line in the other layout.
        EXPECT_EQ(open(r.text, "ASC/KS").size(),
                  static_cast<std::size_t>(std::count(r.text.begin(), r.text.end(), '\n')))
            << r.what;
    }
}

TEST_F(TextFileTest, AnEmptyFileLeavesOneEmptyParagraph) {
    EXPECT_EQ(open("", "ASC/KS"), (Paras{""}));
    EXPECT_EQ(open("", "ASC/UCS"), (Paras{""}));
}

TEST_F(TextFileTest, WhatIsNoTextIsLeftOutAndSaid) {
    struct Row {
        const char* what;
        std::string bytes;
        const char* tag;
        Paras paras;
        std::int64_t notText;
    };
    const Row rows[] = {
        {"NUL bytes", std::string("ab\0cd\0\n", 7), "ASC/ENG", {"abcd"}, 2},
        {"invalid UTF-8", "ok \xFF\xFE bad\n", "ASC/ENG", {"ok \xE3\x80\x93\xE3\x80\x93 bad"}, 2},
        {"a UTF-16 file of odd length", std::string("A\0B\0C", 5), "ASC/UCS", {"AB"}, 1},
        // (ESC is kept for JIS, and left out as a control character after)
        {"binary bytes",
         std::string("\x01\x02\x7F\x10text\x1B\x04", 10),
         "ASC/KS",
         {"\x7Ftext"},
         4},
        {"form feeds and end marks are no loss",
         "a\x0C"
         "b\x1A",
         "ASC/KS",
         {"ab"},
         0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(open(r.bytes, r.tag), r.paras) << r.what;
        const TextReadReport& rep = report();
        EXPECT_EQ(rep.dropped + rep.replaced, r.notText) << r.what;
        const auto errors = drainErrors();
        if (r.notText > 0) {
            ASSERT_EQ(errors.size(), 1u) << r.what;
            EXPECT_NE(errors[0].second.find(std::to_string(r.notText)), std::string::npos)
                << errors[0].second;
        } else {
            EXPECT_TRUE(errors.empty()) << r.what;
        }
    }
}

// A line longer than a paragraph takes goes on in new paragraphs, in both
// layouts and in byte and 16-bit codes, and the open says so: the whole
// text is there, no paragraph passes the limit, and the next line keeps
// its own paragraph.
TEST_F(TextFileTest, ALineLongerThanAParagraphIsSplitAndTheOpenSaysSo) {
    struct Row {
        const char* name;
        std::string line;
        const char* tag;
        int code;
    };
    // About 1.8 M characters, as a text of one paragraph a user may open.
    const std::string sentence = "한국어 문서를 위한 text. ";
    std::string huge, korean;
    while (huge.size() < 3'000'000) huge += sentence;
    while (korean.size() < 40'000) korean += sentence;
    const Row rows[] = {
        {"20,000 letters, KS", std::string(20000, 'z'), "ASC/KS", kTextKs},
        {"1.8 M characters, UTF-8", huge, "ASC/ENG", kTextSystem},
        {"rejoined lines", korean, "TYP/ENG", kTextSystem},
        {"UTF-16", korean, "ASC/UCS", kTextUnicode},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        L20_SetError(0);
        L20_ErrorDiscard();
        const Paras paras = open(inCode(r.line + "\nafter\n", r.code), r.tag);
        ASSERT_GE(paras.size(), 3u);
        std::string whole;
        Paragraph* p = body();
        for (std::size_t i = 0; i + 1 < paras.size(); ++i, p = p->next) {
            whole += paras[i];
            EXPECT_LE(p->length, kTextLongLineUnits + 1);
        }
        EXPECT_EQ(whole, r.line);
        EXPECT_EQ(paras.back(), "after");
        EXPECT_EQ(report().linesSplit, 1);
        // The only message is the one that says the line was split.
        std::vector<std::string> messages;
        if (L20_GetError() != 0) messages.push_back(L20_GetErrorStr());
        std::uint32_t code = 0;
        std::string detail;
        while (L20_ErrorNext(&code, &detail, true)) messages.push_back(detail);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("1 lines too long for one paragraph"), std::string::npos)
            << messages[0];
        L20_SetError(0);
    }
}

TEST_F(TextFileTest, InsertingAtTheCaretSplitsItsParagraph) {
    setBody({"startend", "last"});
    Caret_DoSetPos(body(), 5);
    home_.write(file("in.txt"), "one\ntwo\n");
    ASSERT_EQ(TextFile_InsertByTag(file("in.txt"), "ASC/KS", 1), 1);
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"startone", "two", "end", "last"}));
}

TEST_F(TextFileTest, ACancelledReadLeavesTheDocumentAsItWas) {
    setBody({"keep this", "and this"});
    Caret_DoSetPos(body(), 4);
    std::string big;
    for (int i = 0; i < 2000; ++i) big += "line " + std::to_string(i) + "\n";
    home_.write(file("big.txt"), big);
    // The user cancels at the fiftieth step.
    class CancelLate final : public BusyDisplay {
      public:
        bool cancelled(long) override { return ++steps >= 50; }
        int steps = 0;
    } display;
    {
        test::Installed<BusyDisplay> cancelling(g_busyDisplay, &display);
        L20_BusyBegin(2);
        EXPECT_EQ(TextFile_InsertByTag(file("big.txt"), "ASC/KS", 1), 0);
        L20_BusyEnd();
    }
    EXPECT_EQ(L20_GetError(), kErrCancelled);
    drainErrors();
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"keep this", "and this"}));
}

TEST_F(TextFileTest, CodeNames) {
    const std::tuple<const char*, int, int> rows[] = {
        {"KSSM", 2, 0},
        {"KS", 2, 1},
        {"2B", 1, 2},
        {"ENG", 2, 3},
        {"UCS", 2, 4},
        {"JIS", 2, 5},
        {"SJIS", 2, 6},
        {"GB", 2, 8},
        {"BF", 2, 9},
        {"EUCJP", 2, 10},
        // The system's code is UTF-8 whatever the country.
        {"SYS", 2, 3},
        // Unknown names give the caller's default; names match exactly.
        {"ks", 2, 2},
        {"", 1, 1},
        {"XYZ", 3, 3},
    };
    for (const auto& [name, fallback, code] : rows)
        EXPECT_EQ(TextFile_CodeFromName(name, fallback), code) << name;
}

// Writing: what the reader took in comes out in every code, as iconv
// reads it back.
TEST_F(TextFileTest, EveryCodeWritesWhatIconvReadsBack) {
    const Paras lines{"한글 漢字", "", "\tindented 끝"};
    struct Row {
        int code;
        Paras lines;
    };
    const Row rows[] = {
        {kTextKs, lines},
        {kTextJohab, lines},
        {kTextSystem, lines},
        {kTextUnicode, lines},
        {kTextShiftJis, {"日本語", "", "\tカタカナ"}},
        {kTextJis, {"日本語 abc 語", "x"}},
        {kTextGb, {"中文", "\t日本"}},
        {kTextBig5, {"中文", "\t漢字"}},
        {kTextEucJp, {"日本語", "\tカタカナ"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(iconvName(r.code));
        const std::string tag = "TYP/" + TextFile_CodeName(r.code);
        home_.write(file("src.txt"), joined(r.lines, "\n"));
        freshDocument();
        ASSERT_EQ(TextFile_InsertByTag(file("src.txt"), "ASC/ENG", 0), 1);
        ASSERT_EQ(DocFile_SaveByTag(file("out.txt"), tag, Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        std::string bytes = slurp(file("out.txt"));
        if (r.code == kTextUnicode) {
            ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
            bytes = bytes.substr(2);
        }
        // Each paragraph is one line, ended with CR LF.
        EXPECT_EQ(toUtf8(bytes, iconvName(r.code)), joined(r.lines, "\r\n"));
        EXPECT_EQ(L20_GetError(), 0u);
        // No character went missing: the save says nothing.
        EXPECT_TRUE(drainErrors().empty());
    }
}

TEST_F(TextFileTest, CharactersACodeCannotHoldAreReplacedAndTheSaveSaysSo) {
    setUtf8Body({"한글 and 日本"});
    EXPECT_EQ(TextFile_SaveByTag(file("out.txt"), "TYP/GB"), 1);
    EXPECT_EQ(slurp(file("out.txt")), "?? and \xC8\xD5\xB1\xBE\r\n");
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].second.find("2 "), std::string::npos) << errors[0].second;
}

TEST_F(TextFileTest, TheSystemsCodeKeepsWhatUnicodeLacksAsEscapes) {
    setBody({""});
    const HChar units[] = {'a', 0x0085, 'b'};  // 0x0085 shows no Unicode character
    ASSERT_EQ(Para_InsertUnits(body(), 0, units, 3), 1);
    EXPECT_EQ(TextFile_SaveByTag(file("out.txt"), "TYP/ENG"), 1);
    EXPECT_EQ(slurp(file("out.txt")), "a\\x00\\x85b\r\n");
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second.rfind("1 characters", 0), 0u) << errors[0].second;
}

TEST_F(TextFileTest, TheLaidOutWriterIndentsAndTurnsTabsIntoBlanks) {
    setBody({"indented", "a{9}b"});
    // The lines as layout breaks them, the first one moved to an indent.
    breakLines();
    Para_GetLine(body(), 0)->textLeft = 375;
    EXPECT_EQ(TextFile_SaveByTag(file("out.txt"), "ASC/KS"), 1);
    // The tab is one blank, and blanks of 125 units each make up the rest
    // of its width.
    const std::int32_t extra = Layout_CharAdvanceAt(body()->next, 1) - 125;
    const std::string blanks(static_cast<std::size_t>(1 + (extra >= 125 ? (extra + 62) / 125 : 0)),
                             ' ');
    EXPECT_GT(blanks.size(), 1u);
    EXPECT_EQ(slurp(file("out.txt")), "   indented\r\na" + blanks + "b\r\n");
}

TEST_F(TextFileTest, ABlockSavesOnlyItsText) {
    setBody({"one two", "three"});
    g_block->start = {body(), 4};
    g_block->end = {body()->next, 2};
    g_block->mode = kBlockLinear;
    EXPECT_EQ(TextFile_SaveByTag(file("out.txt"), "TYP/KS"), 1);
    g_block->mode = kBlockNone;
    EXPECT_EQ(slurp(file("out.txt")), "two\r\nth");
}

// Characters KS lacks come in as themselves from every code that has
// them (simplified Hanzi, half-width katakana, dashes, bullets, emoji);
// what the internal code still lacks is shown as 〓 and counted as
// characters, apart from bytes that are no text.
TEST_F(TextFileTest, CharactersOfOtherCodesAreKeptAndTheRestCountedAsCharacters) {
    struct Row {
        const char* what;
        std::string utf8;
        int code;
    };
    const Row rows[] = {
        {"GB's simplified Hanzi", "中文简体", kTextGb},
        {"Shift-JIS half-width katakana and kokuji", "ｶﾀｶﾅ 込む", kTextShiftJis},
        {"EUC-JP half-width katakana", "ｶﾅ 辻", kTextEucJp},
        {"Big Five's Hanzi", "繁體 台灣", kTextBig5},
        {"UTF-8 signs and emoji", "• – — € ά і 😀", kTextSystem},
        {"UTF-16 emoji and dashes", "😀 – •", kTextUnicode},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string bytes = r.code == kTextSystem ? r.utf8 : inCode(r.utf8, r.code);
        EXPECT_EQ(open(bytes, "ASC/" + TextFile_CodeName(r.code)), Paras{r.utf8});
        EXPECT_TRUE(drainErrors().empty());
    }
    // An ideograph of another plane and a bad byte: one character, one byte.
    EXPECT_EQ(open("a\xF0\xA0\x80\x80" "b \xFF", "ASC/ENG"), Paras{"a〓b 〓"});
    EXPECT_EQ(report().unheld, 1);
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].second.find("1 bytes"), std::string::npos) << errors[0].second;
    EXPECT_NE(errors[1].second.find("1 characters"), std::string::npos) << errors[1].second;
    EXPECT_NE(errors[1].second.find(file("in.txt")), std::string::npos) << errors[1].second;
}

// The plain text keeps what controls show: a caption's number, a date.
TEST_F(TextFileTest, ACaptionsNumberIsWrittenWithItsText) {
    setUtf8Body({"Picture "});
    Caret_DoSetPos(body(), 8);
    ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlAutoNum), 1);
    HChar* unit = Para_Text(body()) + 8;
    unit[1] = 3;  // a figure's number
    unit[2] = 3;
    EXPECT_EQ(TextFile_SaveByTag(file("out.txt"), "TYP/KS"), 1);
    EXPECT_EQ(slurp(file("out.txt")), "Picture 3\r\n");
    drainErrors();
}

// A value field (a summary text, the user's name, a date) stands in the
// text as what it shows, in both writers, as a ruby field stands as its
// main text; a paired field's text lies between its units already.
TEST_F(TextFileTest, AValueFieldIsWrittenAsTheTextItShows) {
    for (const char* tag : {"TYP/KS", "ASC/KS"}) {
        SCOPED_TRACE(tag);
        setUtf8Body({"by  today"});
        Caret_DoSetPos(body(), 3);
        ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlField), 1);
        FieldObj* field = Ctrl_DataAs<FieldObj>(Para_Text(body()) + 3);
        ASSERT_NE(field, nullptr);
        field->kind = 0;
        field->text = Code_Utf8ToHStr("Kim");
        breakLines();
        EXPECT_EQ(TextFile_SaveByTag(file("out.txt"), tag), 1);
        EXPECT_EQ(slurp(file("out.txt")), "by Kim today\r\n");
    }
    drainErrors();
}

// The blanks kept with their words separate them in the text as any blank
// does, in both writers.
TEST_F(TextFileTest, BlanksKeptWithTheirWordsAreBlanks) {
    for (const char* tag : {"TYP/KS", "ASC/KS"}) {
        for (const HChar blank : {HChar{kCtrlKeepSpace1}, HChar{kCtrlKeepSpace2}}) {
            SCOPED_TRACE(std::string(tag) + " " + std::to_string(blank));
            setUtf8Body({"ab"});
            Caret_DoSetPos(body(), 1);
            ASSERT_EQ(Ctrl_InsertAtCaret(blank), 1);
            breakLines();
            EXPECT_EQ(TextFile_SaveByTag(file("out.txt"), tag), 1);
            EXPECT_EQ(slurp(file("out.txt")), "a b\r\n");
        }
    }
    drainErrors();
}

TEST_F(TextFileTest, AnUnknownKindIsRefusedWithAWord) {
    setBody({"x"});
    EXPECT_EQ(TextFile_SaveByTag(file("out.txt"), "XYZ/KS"), 0);
    EXPECT_EQ(L20_GetError(), kErrBadDocFile);
    drainErrors();
    home_.write(file("in.txt"), "x");
    EXPECT_EQ(TextFile_InsertByTag(file("in.txt"), "XYZ", 1), 0);
    EXPECT_NE(L20_GetError(), 0u);
    drainErrors();
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"x"}));
}

}  // namespace
}  // namespace test
