// The reader's meaning of words: group states, line spacing, sizes,
// colours, fonts choosing the text code, styles, tab stops, two-byte and
// Unicode characters.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/rtf/rtf_reader.h"
#include "files/rtf/rtf_state.h"
#include "files/rtf/rtf_tokenizer.h"
#include "files/rtf/tests/rtf_test_support.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/internal_code.h"
#include "platform/tests/test_support.h"

namespace {

HChar internalOf(char32_t unicode) {
    return Code_FromUnicode(unicode);
}

// Records what the reader hands on.
class Recorder : public RtfImportHooks {
  public:
    struct Char {
        HChar code;
        CharShape shape;
    };
    RtfReaderState* reader = nullptr;  // the import being read
    std::vector<Char> chars;
    std::vector<ParaShape> paraShapes;
    std::vector<TabSet> tabSets;
    std::vector<std::string> styles;
    std::vector<std::int32_t> selected;
    std::vector<int> marks;
    std::vector<RtfPage> pages;

    void insertChar(HChar c) override { chars.push_back({c, RtfR_CurCharShape(*reader)}); }
    void setParaShape(const ParaShape& p, const TabSet& t) override {
        paraShapes.push_back(p);
        tabSets.push_back(t);
    }
    void selectStyle(std::int32_t s) override { selected.push_back(s); }
    void setPage(const RtfPage& p) override { pages.push_back(p); }
    int findFace(int group, bool, const std::string& name) override {
        return name == "Batang" ? 40 + group : -1;
    }
    HChar convertChar(int code, unsigned twoBytes) override {
        return Code_MBToChar16(static_cast<int>(twoBytes), code);
    }
    std::int32_t findStyle(const std::string& name, const CharShape&, const ParaShape&) override {
        styles.push_back(name);
        return static_cast<std::int32_t>(styles.size());
    }
    void markParagraph(int flag) override { marks.push_back(flag); }

    HString text() const {
        HString out;
        for (const Char& c : chars) out.push_back(c.code);
        return out;
    }
};

class Reader : public ::testing::Test {
  protected:
    // Each read has a reader of its own, as each import does.
    int read(const std::string& text) {
        reader_ = std::make_unique<RtfReaderState>();
        rec.reader = reader_.get();
        if (!RtfR_Begin(rr(), &rec)) return -1;
        MemorySource source{text};
        const int ok = RtfR_Run(rr(), &MemorySource::next, &source);
        return ok;
    }
    void TearDown() override {
        if (reader_) RtfR_End(rr());
    }
    RtfReaderState& rr() { return *reader_; }
    Recorder rec;

  private:
    std::unique_ptr<RtfReaderState> reader_;
};

HString ascii(const char* s) {
    HString out;
    while (*s) out.push_back(static_cast<HChar>(*s++));
    return out;
}

TEST_F(Reader, TheTenthNestedGroupReusesTheNinthState) {
    // Nine levels of bold, then a tenth that starts from the base again.
    std::string text = "{\\rtf1";
    for (int i = 0; i < 8; ++i) text += "{";
    text += "\\b{a}b}";
    for (int i = 0; i < 7; ++i) text += "}";
    text += "c}";
    ASSERT_EQ(read(text), 1);
    ASSERT_EQ(rec.chars.size(), 3u);
    EXPECT_FALSE(rec.chars[0].shape.attrs & kAttrBold);  // the reused state started from the base
    EXPECT_FALSE(rec.chars[2].shape.attrs & kAttrBold);
}

TEST_F(Reader, LineSpacingCases) {
    struct Case {
        const char* words;
        std::int32_t spacing;
    };
    const Case cases[] = {
        {"\\sl200", 120},
        {"\\sl240", static_cast<std::int32_t>(0x80000000u | 300)},
        {"\\sl-240", static_cast<std::int32_t>(0x80000000u | 300)},
        {"\\sl0", 120},
        {"\\sl1000", 120},
        // A multiple of the single line, which is 120 percent.
        {"\\sl240\\slmult1", 120},
        {"\\sl400\\slmult1", 200},
        {"\\sl480\\slmult0", static_cast<std::int32_t>(0x80000000u | 600)},
        {"\\sl-480\\slmult1", static_cast<std::int32_t>(0x80000000u | 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        rec = Recorder{};
        ASSERT_EQ(read(std::string("{\\rtf1\\fs24 ") + c.words + " x}"), 1);
        ASSERT_FALSE(rec.paraShapes.empty());
        EXPECT_EQ(rec.paraShapes.back().lineSpacing, c.spacing);
        RtfR_End(rr());
    }
}

TEST_F(Reader, SizesColoursAndToggles) {
    ASSERT_EQ(read("{\\rtf1{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
                   "\\red0\\green0\\blue120;\\red1\\green1\\blue1;\\red2\\green2\\blue2;"
                   "\\red3\\green3\\blue3;\\red4\\green4\\blue4;\\red5\\green5\\blue5;"
                   "\\red6\\green6\\blue6;\\red7\\green7\\blue7;\\red8\\green8\\blue8;"
                   "\\red9\\green9\\blue9;\\red10\\green10\\blue10;\\red11\\green11\\blue11;"
                   "\\red12\\green12\\blue12;\\red255\\green255\\blue0;}"
                   "\\fs21\\b\\i a\\b0\\cf2 b\\cf16\\ul c\\ulnone\\up d\\dn e}"),
              1);
    ASSERT_EQ(rec.chars.size(), 5u);
    EXPECT_EQ(rec.chars[0].shape.size, 262);
    EXPECT_EQ(rec.chars[0].shape.attrs, kAttrBold | kAttrItalic);
    EXPECT_EQ(rec.chars[1].shape.attrs, kAttrItalic);
    EXPECT_EQ(rec.chars[1].shape.color, 4);  // the program's red, not its magenta
    EXPECT_EQ(rec.chars[2].shape.color, 6);  // colour 16 counts too: yellow
    EXPECT_EQ(rec.chars[2].shape.attrs, kAttrItalic | kAttrUnderline);
    EXPECT_EQ(rec.chars[3].shape.attrs, kAttrItalic | kAttrSuperscript);
    EXPECT_EQ(rec.chars[4].shape.attrs, kAttrItalic | kAttrSubscript);
}

TEST_F(Reader, HugeParametersStayInRange) {
    ASSERT_EQ(read("{\\rtf1\\fs99999999999\\li99999999999\\sl-99999999999 x\\par}"), 1);
    ASSERT_FALSE(rec.chars.empty());
    EXPECT_GT(rec.chars[0].shape.size, 0);
    ASSERT_FALSE(rec.paraShapes.empty());
    EXPECT_GT(rec.paraShapes[0].leftMargin, 0);
}

TEST_F(Reader, TheFontTableChoosesTheTextCode) {
    ASSERT_EQ(read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset129 Batang;}"
                   "{\\f1\\fcharset129 A;}{\\f2\\fcharset129 B;}{\\f3\\fcharset128 C;}"
                   "{\\f4\\fcharset128 D;}{\\f5\\fswiss\\fcharset0 Arial;}}"
                   "\\f0 \\'c7\\'d1\\f5 \\'e9}"),
              1);
    EXPECT_EQ(RtfR_TextCode(rr()), -1);  // \f5 reads byte by byte
    EXPECT_FALSE(RtfR_SingleByte(rr()));
    ASSERT_EQ(rec.chars.size(), 2u);
    EXPECT_EQ(rec.chars[0].code, internalOf(U'\uD55C'));  // KS C7D1
    EXPECT_EQ(rec.chars[0].shape.face[kGroupKor], 40);    // all faces from Batang
    EXPECT_EQ(rec.chars[1].code, 0xE9);
    EXPECT_EQ(rec.chars[1].shape.face[kGroupKor], 40);  // only the English face changed
}

// What one document sets (its character set, the text code its fonts
// chose) ends with its import: the next document reads from the defaults.
TEST_F(Reader, NothingOfOneImportReachesTheNext) {
    // A document cut before its last brace still reads two-byte text.
    read("{\\rtf1\\mac\\deflang1042 \\'b0\\'a1");
    EXPECT_NE(RtfR_TextCode(rr()), -1);
    RtfR_End(rr());
    rec = Recorder{};
    ASSERT_EQ(read("{\\rtf1 \\'a5}"), 1);
    EXPECT_EQ(RtfR_TextCode(rr()), -1);
    EXPECT_FALSE(RtfR_SingleByte(rr()));
    ASSERT_EQ(rec.chars.size(), 1u);
    EXPECT_EQ(rec.chars[0].code, 0xA5);  // not the Mac character set's bullet
}

// Two threads that take turns: only the one whose turn it is runs, and it
// gives the turn away each time it asks for a byte.
class Turns {
  public:
    void take(int who) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return turn_ == who || done_[1 - who]; });
    }
    void give(int who) {
        {
            std::lock_guard lock(mutex_);
            turn_ = 1 - who;
        }
        changed_.notify_all();
    }
    void finish(int who) {
        {
            std::lock_guard lock(mutex_);
            done_[who] = true;
            turn_ = 1 - who;
        }
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int turn_ = 0;
    bool done_[2] = {false, false};
};

struct TurnSource {
    Turns* turns = nullptr;  // none: read alone
    int who = 0;
    MemorySource bytes;
    static bool next(void* context, std::uint8_t* byte) {
        auto* self = static_cast<TurnSource*>(context);
        if (self->turns) {
            self->turns->give(self->who);
            self->turns->take(self->who);
        }
        return MemorySource::next(&self->bytes, byte);
    }
};

// One import of a text: what the hooks got and how the reader ended.
struct ReadResult {
    int ok = -1;
    Recorder rec;
    int textCode = 0;
};

void readWithOwnReader(TurnSource& source, ReadResult& out) {
    if (source.turns) source.turns->take(source.who);
    RtfReaderState rr;
    out.rec.reader = &rr;
    if (RtfR_Begin(rr, &out.rec)) {
        out.ok = RtfR_Run(rr, &TurnSource::next, &source);
        out.textCode = RtfR_TextCode(rr);
        RtfR_End(rr);
    }
    if (source.turns) source.turns->finish(source.who);
}

// Two imports side by side, fed a byte at a time in turns, read as each
// reads alone: neither's character set, text code, group states, style
// sheet or table reaches the other.
TEST(RtfReaders, TwoImportsSideBySideReadAsEachAlone) {
    const std::string texts[2] = {
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\stylesheet{\\s1\\b First;}}"
        "\\deftab720\\b\\fs40 one \\'a5{\\i two}\\par\\pard\\qc\\sl480\\slmult1\\tx1440 three"
        "\\trowd\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row}",
        "{\\rtf1\\mac\\deflang1042{\\stylesheet{\\s1\\i Second;}}\\fs18 \\'a5 \\'b0\\'a1"
        "{\\ul four\\par}\\s1\\li720 five \\u54620?\\'a5}"};
    ReadResult alone[2];
    for (int i = 0; i < 2; ++i) {
        TurnSource source{nullptr, i, MemorySource{texts[i]}};
        readWithOwnReader(source, alone[i]);
        ASSERT_EQ(alone[i].ok, 1) << i;
    }
    // What the two set differently, so that a shared state would show.
    ASSERT_EQ(alone[0].rec.chars.at(4).code, 0xA5);  // the ANSI yen sign
    ASSERT_NE(alone[1].rec.chars.at(0).code, 0xA5);  // the Mac bullet
    ASSERT_NE(alone[0].textCode, alone[1].textCode);

    Turns turns;
    ReadResult side[2];
    TurnSource sources[2] = {{&turns, 0, MemorySource{texts[0]}},
                             {&turns, 1, MemorySource{texts[1]}}};
    std::thread second(readWithOwnReader, std::ref(sources[1]), std::ref(side[1]));
    readWithOwnReader(sources[0], side[0]);
    second.join();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(side[i].ok, 1);
        EXPECT_EQ(side[i].textCode, alone[i].textCode);
        ASSERT_EQ(side[i].rec.chars.size(), alone[i].rec.chars.size());
        for (std::size_t c = 0; c < alone[i].rec.chars.size(); ++c) {
            EXPECT_EQ(side[i].rec.chars[c].code, alone[i].rec.chars[c].code) << c;
            EXPECT_TRUE(side[i].rec.chars[c].shape == alone[i].rec.chars[c].shape) << c;
        }
        EXPECT_EQ(side[i].rec.paraShapes, alone[i].rec.paraShapes);
        EXPECT_EQ(side[i].rec.tabSets, alone[i].rec.tabSets);
        EXPECT_EQ(side[i].rec.styles, alone[i].rec.styles);
        EXPECT_EQ(side[i].rec.selected, alone[i].rec.selected);
    }
}

TEST_F(Reader, FontTablesWithoutBracesAndBadOnes) {
    EXPECT_EQ(read("{\\rtf1{\\fonttbl\\f0\\fnil Courier;\\f1\\froman Times;}x}"), 1);
    RtfR_End(rr());
    EXPECT_EQ(read("{\\rtf1{\\fonttbl\\b xyz}x}"), 0);
    EXPECT_EQ(rr().error, kRtfErrFontForm);
    RtfR_End(rr());
    EXPECT_EQ(read("{\\rtf1{\\fonttbl{\\f0 ;}}x}"), 0);
    EXPECT_EQ(rr().error, kRtfErrFontName);
}

TEST_F(Reader, TwoByteTextAndItsLoneLeadByte) {
    ASSERT_EQ(read("{\\rtf1\\deflang1042 \\'b0\\'a1\\'b0 x}"), 1);
    ASSERT_EQ(rec.chars.size(), 4u);
    EXPECT_EQ(rec.chars[0].code, internalOf(U'\uAC00'));  // 가
    EXPECT_EQ(rec.chars[2].code, ' ');                    // the trail is a blank: the lead alone
    EXPECT_EQ(rec.chars[3].code, 'x');
}

TEST_F(Reader, UnicodeWordsAndTheirFallbacks) {
    ASSERT_EQ(
        read("{\\rtf1\\uc1\\u54620?\\u-12124?{\\uc2\\u44032\\'b0\\'a1}\\u44033 ?x\\uc0\\u65 B}"),
        1);
    const HString expected = {internalOf(U'\uD55C'),
                              internalOf(U'\uD0A4'),
                              internalOf(U'\uAC00'),
                              internalOf(U'\uAC01'),
                              'x',
                              'A',
                              'B'};
    EXPECT_EQ(rec.text(), expected);
}

TEST_F(Reader, StylesAndTheNormalStyle) {
    ASSERT_EQ(read("{\\rtf1{\\stylesheet{\\fs32\\qc Normal;}{\\s1\\b\\fs20 Heading;}}"
                   "\\pard\\plain x\\par\\s1 y\\s7 z}"),
              1);
    ASSERT_EQ(rec.styles.size(), 2u);
    EXPECT_EQ(rec.styles[1], "Heading");
    ASSERT_GE(rec.chars.size(), 1u);
    EXPECT_EQ(rec.chars[0].shape.size, 400);  // the normal style's size became the default
    EXPECT_FALSE(rec.chars[0].shape.attrs & kAttrBold);
    ASSERT_FALSE(rec.paraShapes.empty());
    EXPECT_EQ(rec.paraShapes[0].align, kAlignCenter);
    // \s1 is the second style read; \s7 is beyond the sheet and selects 0.
    EXPECT_EQ(rec.selected, (std::vector<std::int32_t>{2, 0}));
}

// \s n names the style numbered n, wherever the sheet lists it and
// whatever numbers it leaves out.
TEST_F(Reader, AStyleIsFoundByItsNumber) {
    ASSERT_EQ(read("{\\rtf1{\\stylesheet{Normal;}{\\s5 Quote;}{\\s2 Heading;}}"
                   "\\pard\\s2 x\\par\\pard\\s5 y\\par\\pard\\s3 z}"),
              1);
    ASSERT_EQ(rec.styles.size(), 3u);
    // The hook answers 1, 2, 3 for Normal, Quote and Heading; each \pard
    // after a styled paragraph goes back to the normal style first.
    EXPECT_EQ(rec.selected, (std::vector<std::int32_t>{3, 0, 2, 0, 0}));
}

TEST_F(Reader, TabStopsTakeThePendingKind) {
    ASSERT_EQ(read("{\\rtf1\\tqr\\tx1000\\tx2000 x}"), 1);
    ASSERT_FALSE(rec.tabSets.empty());
    const TabSet& tabs = rec.tabSets.back();
    // Set among the default stops every 1000 units.
    EXPECT_EQ(tabs.stops[1].pos, 1000);
    EXPECT_EQ(tabs.stops[1].kind, kTabLeft);
    EXPECT_EQ(tabs.stops[2].pos, 1250);
    EXPECT_EQ(tabs.stops[2].kind, kTabRight);
    EXPECT_EQ(tabs.stops[3].pos, 2000);
    EXPECT_EQ(tabs.stops[4].pos, 2500);
    EXPECT_EQ(tabs.stops[4].kind, kTabRight);
}

TEST_F(Reader, SpecialCharactersAndSkippedDestinations) {
    ASSERT_EQ(read("{\\rtf1{\\header head}{\\info{\\title t}}a\\~b\\_c\\tab d\\page e\\line f}"),
              1);
    EXPECT_EQ(rec.text(), ascii("a b-c\td\re\rf"));
    EXPECT_EQ(rec.marks, std::vector<int>{2});
}

TEST_F(Reader, DocumentWordsGiveThePage) {
    ASSERT_EQ(read("{\\rtf1\\paperw16838\\paperh11906\\margl1440\\margr1440\\margt1000\\margb1000"
                   "\\sectd\\headery500\\footery700 x}"),
              1);
    ASSERT_EQ(rec.pages.size(), 1u);
    const RtfPage& page = rec.pages[0];
    EXPECT_TRUE(page.landscape);  // wider than long: exchanged
    EXPECT_EQ(page.width, 14883);
    EXPECT_EQ(page.length, 21048);
    EXPECT_EQ(page.left, 1800);
    EXPECT_EQ(page.right, 1775);
    EXPECT_EQ(page.top, 1250 - 625);
    EXPECT_EQ(page.bottom, 1250 - 875);
}

TEST_F(Reader, FieldsKeepTheirResult) {
    ASSERT_EQ(read("{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt{\\ul link}}}b}"), 1);
    EXPECT_EQ(rec.text(), ascii("alinkb"));
    // The result is text as any other: its characters beyond ASCII (as our
    // writer and pandoc give them), its look, and all of it however long.
    rec = Recorder{};
    RtfR_End(rr());
    const std::string longer(400, 'x');
    ASSERT_EQ(read("{\\rtf1\\uc1 a{\\field{\\*\\fldinst {HYPERLINK \"x\"}}{\\fldrslt {\\b "
                   "\\u54856?\\u54168?}" +
                   longer + "}}b}"),
              1);
    HString want = ascii("a");
    want += internalOf(U'\uD648');
    want += internalOf(U'\uD398');
    want += ascii(longer.c_str());
    want += ascii("b");
    EXPECT_EQ(rec.text(), want);
    ASSERT_EQ(rec.chars.size(), want.size());
    EXPECT_TRUE(rec.chars[1].shape.attrs & kAttrBold);
    EXPECT_FALSE(rec.chars[3].shape.attrs & kAttrBold);  // the bold group ended
    EXPECT_FALSE(rec.chars.back().shape.attrs & kAttrBold);
}

TEST_F(Reader, TablesWithoutTableSupportKeepTheirCellsApart) {
    ASSERT_EQ(read("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row c}"), 1);
    EXPECT_EQ(rec.text(), ascii("a\tb\t\rc"));
}

TEST_F(Reader, FixturesAndRegressionFilesReadToAnEndOrAnError) {
    int files = 0;
    for (const char* folder : {"/fixtures", "/regressions"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(test::sourcePath("files/rtf/tests") + folder)) {
            if (entry.path().extension() != ".rtf") continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream all;
            all << in.rdbuf();
            rec = Recorder{};
            const int ok = read(all.str());
            EXPECT_TRUE(ok == 1 || (rr().error >= 100 && rr().error <= 130));
            // Files of other programs read whole.
            if (std::string_view(folder) == "/fixtures") {
                EXPECT_EQ(ok, 1);
            }
            RtfR_End(rr());
            ++files;
        }
    }
    EXPECT_GE(files, 7);
}

}  // namespace
