// Damaged, cut and hostile files are refused with a clear error, and the
// document they were to go into stays as it was.
#include "files/native/tests/native_fixture.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "files/native/native_errors.h"
#include "files/open_dispatch.h"
#include "files/text/tests/text_fixture.h"
#include "files/worksheet/worksheet.h"
#include "layout/edit/caret.h"
#include "model/ctrl_data.h"
#include "platform/byte_buffer.h"
#include "platform/tests/test_support.h"

namespace test {
namespace {

class DamagedTest : public NativeTest {
  protected:
    // A small 3.00 document without compression: its layout is known.
    std::string saveSmall() {
        DocFile_SaveOptions().compress = false;
        setBody({"ab"});
        const std::string path = file("small.jwd");
        EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
        return TestHome::read(path);
    }

    std::string saveRich() {
        RichDocument build(*this, Form::k300);
        const std::string path = file("rich.jwd");
        EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
        return TestHome::read(path);
    }

    // Loads bytes into a document holding "keep me" with the caret inside;
    // answers the load's result and checks that a refused file changed
    // nothing and said why.
    int loadInto(const std::string& bytes, int kind, const std::string& what) {
        freshDocument();
        setBody({"keep me", "second"});
        Caret_DoSetPos(body(), 4);
        const std::string before = describeDocument();
        const std::string path = file("bad.jwd");
        home_.write(path, bytes);
        const int ok = DocFile_Open(path, "JWD", nullptr, kind);
        const auto errors = drainErrors();
        if (!ok) {
            EXPECT_FALSE(errors.empty()) << what;
            if (!errors.empty()) {
                EXPECT_TRUE(errors.front().first == kErrBadDocFile ||
                            errors.front().first == kErrBlockTooLarge ||
                            errors.front().first == kErrDamagedData)
                    << what << std::hex << " " << errors.front().first;
                EXPECT_EQ(errors.front().second.find(path) != std::string::npos ||
                              errors.front().second.find("bad.jwd") != std::string::npos,
                          true)
                    << what;
            }
            EXPECT_EQ(firstDifference(describeDocument(), before), "") << what;
        }
        return ok;
    }
};

void putWord(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

void putDword(std::string& s, std::size_t at, std::uint32_t v) {
    putWord(s, at, static_cast<std::uint16_t>(v & 0xFFFF));
    putWord(s, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Offsets in the small document: header and summary, seven face lists of
// one name, one style, then the paragraph.
constexpr std::size_t kFonts = 1166;
constexpr std::size_t kStyles = kFonts + 7 * 42;
constexpr std::size_t kPara = kStyles + 2 + 20 + 31 + 187;
constexpr std::size_t kText = kPara + 12 + 31 + 187 + 14;
constexpr std::size_t kTrailer = kText + 6 + 43;

TEST_F(DamagedTest, HostileRecordsAreRefused) {
    const std::string good = saveSmall();
    ASSERT_GT(good.size(), kTrailer + 8);
    ASSERT_EQ(static_cast<unsigned char>(good[kText]), 'a');
    ASSERT_EQ(loadInto(good, kLoadOpen, "the file as saved"), 1);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"1024 face names", [](std::string& s) { putWord(s, kFonts, 1024); }},
        {"face names past the end", [](std::string& s) { putWord(s, kFonts, 1000); }},
        {"no style", [](std::string& s) { putWord(s, kStyles, 0); }},
        {"65 styles", [](std::string& s) { putWord(s, kStyles, 65); }},
        {"a paragraph longer than a block", [](std::string& s) { putWord(s, kPara + 1, 0xFFFF); }},
        {"a paragraph longer than the file", [](std::string& s) { putWord(s, kPara + 1, 3000); }},
        {"a box bit without a box", [](std::string& s) { s[kPara + 8] |= 0x04; }},
        {"no paragraph end", [](std::string& s) { putWord(s, kText + 4, 'c'); }},
        {"an end inside the text", [](std::string& s) { putWord(s, kText, 13); }},
        {"a control running past the end", [](std::string& s) { putWord(s, kText + 2, 10); }},
        {"a line starting past the text",
         [](std::string& s) {
             putWord(s, kPara + 3, 2);
             s.insert(kText, "\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14);
         }},
        {"a trailing block of an unknown range",
         [](std::string& s) { putDword(s, kTrailer, 0x300); }},
        {"a trailing block longer than the file",
         [](std::string& s) { putDword(s, kTrailer + 4, 0x7FFFFFFF); }},
        {"an extra block longer than the file",
         [](std::string& s) { putWord(s, 30 + 126, 0xFFFF); }},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        c.damage(bad);
        EXPECT_EQ(loadInto(bad, kLoadOpen, c.what), 0) << c.what;
        EXPECT_EQ(loadInto(bad, kLoadInsert, c.what), 0) << c.what;
    }
}

TEST_F(DamagedTest, EveryCutIsRefusedOrReadsWhatIsThere) {
    const std::string good = saveRich();
    ByteReader end(
        std::span(reinterpret_cast<const std::uint8_t*>(good.data()) + good.size() - 4, 4));
    const std::size_t tailStart = good.size() - 12 - end.u32();
    // Only a file cut where its plain tail begins, or between the tail's
    // blocks, still holds the whole document.
    std::set<std::size_t> whole;
    for (std::size_t at = tailStart; at <= good.size() - 12;) {
        whole.insert(at);
        ByteReader block(std::span(reinterpret_cast<const std::uint8_t*>(good.data()) + at + 4, 4));
        at += 8 + block.u32();
    }
    for (std::size_t n = 1; n < good.size(); n += 7) {
        const std::string what = "cut at " + std::to_string(n);
        const int ok = loadInto(good.substr(0, n), kLoadOpen, what);
        EXPECT_EQ(ok, whole.contains(n) ? 1 : 0)
            << what << " tail at " << tailStart << " of " << good.size();
    }
}

TEST_F(DamagedTest, ChangedBytesNeverCrashAndFailCleanly) {
    const std::string good = saveRich();
    for (std::size_t i = kFonts; i < good.size(); i += 3) {
        for (const unsigned char v : {0x00, 0xFF, 0x0A}) {
            std::string bad = good;
            bad[i] = static_cast<char>(v);
            loadInto(bad, kLoadOpen, "byte " + std::to_string(i) + " = " + std::to_string(v));
        }
    }
}

// Another program's damaged document: a control runs past its
// paragraph's end. It is refused as a damaged file (not as an editing
// fault), in every kind of load, and nothing of it stays allocated.
TEST_F(DamagedTest, AControlPastItsParagraphEndIsDamageAndLeavesNothing) {
    const std::string path =
        test::sourcePath("files/native/tests/regressions/control-past-paragraph-end.jwd");
    passwords_.give(u"pw");
    for (const int kind : {kLoadOpen, kLoadInsert}) {
        SCOPED_TRACE(kind);
        freshDocument();
        setBody({"keep me"});
        const std::string before = describeDocument();
        const std::int32_t live = CtrlData_LiveCount();
        EXPECT_EQ(DocFile_Load(path, kind), 0);
        const auto errors = drainErrors();
        ASSERT_FALSE(errors.empty());
        EXPECT_TRUE(errors.front().first == kErrBadDocFile ||
                    errors.front().first == kErrDamagedData)
            << std::hex << errors.front().first << " " << errors.front().second;
        EXPECT_NE(errors.front().second.find("control-past-paragraph-end.jwd"), std::string::npos)
            << errors.front().second;
        EXPECT_EQ(CtrlData_LiveCount(), live);
        EXPECT_EQ(firstDifference(describeDocument(), before), "");
    }
}

TEST_F(DamagedTest, AnUnknownSignatureIsRefusedWithAnError) {
    const std::string good = saveSmall();
    std::string bad = good;
    bad[3] = 'X';
    freshDocument();
    const std::string path = file("nosig.jwd");
    home_.write(path, bad);
    EXPECT_EQ(DocFile_Load(path, kLoadOpen), 0);
    EXPECT_EQ(drainErrors().front().first, kErrBadDocFile);
}

// Files of other formats cut short or damaged: each opens with what could
// be read and a notice naming it, or is refused with a message naming it;
// none opens as an empty document with success.
class DamagedForeignTest : public TextTest {
  protected:
    // A dBASE table's field dialog that takes every field.
    struct EveryField final : WorksheetDialogs {
        bool dbfFields(DbfChoice*) override { return true; }
    } everyField_;
    void SetUp() override {
        TextTest::SetUp();
        g_worksheetDialogs.install(&everyField_);
    }
    void TearDown() override {
        g_worksheetDialogs.install(nullptr);
        TextTest::TearDown();
    }

    enum class Outcome { kWhole, kNotice, kRefused };
    struct Row {
        const char* name;
        std::string bytes;
        Outcome outcome;
        const char* text;    // a paragraph the document must hold after the open
        const char* reason;  // words the message must hold
    };

    void check(const Row& r) {
        SCOPED_TRACE(r.name);
        freshDocument();
        setBody({"keep me"});
        const std::string before = describeDocument();
        const std::string path = file(r.name);
        home_.write(path, r.bytes);
        const int ok = DocFile_Open(path, "", nullptr, kLoadOpen);
        const auto errors = drainErrors();
        std::string said;
        for (const auto& e : errors) said += e.second + "\n";
        if (r.outcome == Outcome::kRefused) {
            EXPECT_EQ(ok, 0) << said;
            EXPECT_EQ(firstDifference(describeDocument(), before), "");
        } else {
            EXPECT_EQ(ok, 1) << said;
            // The text read joins the document's own paragraph.
            const auto paras = utf8Paragraphs(body());
            EXPECT_TRUE(std::any_of(paras.begin(), paras.end(), [&](const std::string& p) {
                return p.find(r.text) != std::string::npos;
            })) << testing::PrintToString(paras);
        }
        if (r.outcome == Outcome::kWhole) {
            EXPECT_TRUE(errors.empty()) << said;
            return;
        }
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(said.find(r.name), std::string::npos) << said;
        EXPECT_NE(said.find(r.reason), std::string::npos) << said;
    }
};

TEST_F(DamagedForeignTest, ACutFileGivesWhatItHoldsWithANoticeOrIsRefusedByName) {
    const std::string letter =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Times New Roman;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}\\pard First paragraph\\par Second {\\b bold";
    const Row rows[] = {
        {"header20.rtf", letter.substr(0, 20), Outcome::kRefused, "", "cut short"},
        {"header40.rtf", letter.substr(0, 40), Outcome::kRefused, "", "cut short"},
        {"header70.rtf", letter.substr(0, 70), Outcome::kRefused, "", "cut short"},
        {"header90.rtf", letter.substr(0, 90), Outcome::kRefused, "", "cut short"},
        {"open.rtf", letter, Outcome::kNotice, "Second bold", "cut short"},
        {"deep.rtf", "{\\rtf1 " + std::string(100000, '{') + "x", Outcome::kRefused, "",
         "nested too deeply"},
    };
    for (const Row& r : rows) check(r);
}

// The markup of a letter of five paragraphs cut at 90 percent, in its
// head, and just before its last end tag; a web page in UTF-16 with its
// byte-order mark, and one cut in its middle.
TEST_F(DamagedForeignTest, CutMarkupAndWebPagesGiveWhatTheyHold) {
    std::string letter =
        "<!DOCTYPE DOVIZ SYSTEM []>\n<DOVIZ VER=\"DOVIZ1.1\" CODE=KS>\n<HEAD>\n<SUMMATION>\n"
        "<TITLE>Five</TITLE>\n</SUMMATION>\n</HEAD>\n<BODY>\n";
    for (const char* words : {"one", "two", "three", "four", "five"})
        letter += std::string("<P>\n<TEXT>paragraph ") + words + "</TEXT>\n</P>\n";
    letter +=
        "<P>\n<TEXT>the sixth and last paragraph of the letter</TEXT>\n</P>\n</BODY>\n</DOVIZ>\n";
    // UTF-16 named ".txt": it is known as a page by its start.
    const std::string utf16 = "\xFF\xFE" + [] {
        std::string out;
        for (const char c : std::string("<html><body><p>sixteen bits</p></body></html>")) {
            out += c;
            out += '\0';
        }
        return out;
    }();
    const std::string page =
        "<html><body><p>first words</p><p>second words and more</p></body></html>";
    std::string header(32, '\0');
    header[0] = 0x03;
    header[4] = 2;   // two records
    header[8] = 65;  // one field
    header[10] = 6;  // record length
    std::string field(32, '\0');
    field.replace(0, 4, "NAME");
    field[11] = 'C';
    field[16] = 5;
    const std::string table = header + field + "\x0D" + " apple pear ";
    const Row rows[] = {
        {"cut.jml", letter.substr(0, letter.size() * 9 / 10), Outcome::kNotice, "paragraph five",
         "cut short"},
        {"head.jml", letter.substr(0, 80), Outcome::kRefused, "", "cut short"},
        {"end.jml", letter.substr(0, letter.size() - 4), Outcome::kNotice,
         "the sixth and last paragraph of the letter", "cut short"},
        {"utf16.html", utf16, Outcome::kWhole, "sixteen bits", ""},
        {"utf16.txt", utf16, Outcome::kWhole, "sixteen bits", ""},
        {"cut.html", page.substr(0, 42), Outcome::kWhole, "first words", ""},
        // A dBASE table of two records cut in its second, and in its header.
        {"cut.dbf", table.substr(0, table.size() - 3), Outcome::kNotice, " apple", "cut short"},
        {"head.dbf", table.substr(0, 40), Outcome::kRefused, "", "cut short"},
        // An end tag that closes nothing open is refused with its line.
        {"tags.jml",
         "<!DOCTYPE DOVIZ SYSTEM []>\n<DOVIZ>\n<BODY>\n<P><TEXT>x</P>\n</TEXT></BODY>\n</DOVIZ>\n",
         Outcome::kRefused, "", "line 5"},
    };
    for (const Row& r : rows) check(r);
}

}  // namespace
}  // namespace test
