// The quick-find word index: words and particles, the file's blocks and
// entries, searching, and a damaged or full index refused without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/tests/test_support.h"
#include "tools/quick_find_index.h"

namespace {

HString h(const std::string& utf8) {
    return Code_Utf8ToHStr(utf8);
}
std::string u(const HString& text) {
    return Code_HStrToUtf8(text);
}

// The words a text is indexed under, after the particle is cut.
std::vector<std::string> words(const std::string& utf8) {
    std::vector<std::string> out;
    for (const HString& w : QuickFind_Words(h(utf8))) out.push_back(u(w));
    return out;
}

TEST(QuickFindWords, ParticleTablesAreInCodeOrderForTheBinarySearch) {
    // The sizes go by the length of the endings: 32 of one character, 143 of two and 342 of three.
    // An ending added to a table or taken from it needs its count changed here too.
    const std::size_t sizes[] = {32, 143, 342};
    for (int length = 1; length <= 3; ++length) {
        const auto& table = QuickFind_ParticleTable(length);
        EXPECT_EQ(table.size(), sizes[length - 1]) << length;
        // A binary search over a table out of order would miss endings without failing, so the
        // order is checked for itself here.
        EXPECT_TRUE(std::is_sorted(table.begin(), table.end())) << length;
        for (const HString& ending : table) {
            ASSERT_EQ(ending.size(), static_cast<std::size_t>(length));
            for (const HChar c : ending) EXPECT_EQ(QuickFind_CharClass(c), WordClass::kKorean);
        }
    }
}

TEST(QuickFindWords, StripParticleCutsTheLongestEndingOfALongerWord) {
    struct Case {
        const char* word;
        const char* after;
        int cut;
    } cases[] = {
        {"학교에서", "학교", 1},      // two characters
        {"사람들에게서", "사람들", 1},  // three before two
        {"선생님께서는", "선생님", 1},
        {"나는", "나", 1},            // one character
        {"학교", "학교", 0},
        {"는", "는", 0},              // never the whole word
        {"에서", "에", 1},            // not longer than 에서, so only 서 goes
        {"HELLO", "HELLO", 0},
    };
    for (const Case& c : cases) {
        // The word is cut in place and the return value tells whether anything went, so both are
        // checked. One call cuts one ending: 선생님께서는 loses 께서는 in one piece, not 는 first.
        HString w = h(c.word);
        EXPECT_EQ(QuickFind_StripParticle(w), c.cut) << c.word;
        EXPECT_EQ(u(w), c.after) << c.word;
    }
}

TEST(QuickFindWords, RunsOfOneClassAtMost32Characters) {
    // A change of class ends a word even without a blank between. Here that leaves 학 and A, and
    // words of one character are not kept.
    EXPECT_EQ(words("학a"), std::vector<std::string>{});  // two one-character words
    // Digits make no word, so 2024 is missing from the result. The x after them starts a run of
    // its own and is dropped for being one character long.
    EXPECT_EQ(words("Hello, 세계 2024x"), (std::vector<std::string>{"HELLO", "세계"}));
    EXPECT_EQ(words("漢字abc한국"), (std::vector<std::string>{"漢字", "ABC", "한국"}));
    // Of the 40 letters the first 32 make the word. The other 8 are passed over and do not come
    // back as a second word, which would be QQQQQQQQ.
    const std::string forty(40, 'q');
    EXPECT_EQ(words(forty + " end"), (std::vector<std::string>{std::string(32, 'Q'), "END"}));
}

TEST(QuickFindWords, ControlsEndAWordAndTheirUnitsAreSteppedOver) {
    // A control's inner units may hold any code; they are never text.
    HString text = test::units("ab{5}cd");
    // Unit 2 holds the control's code, after a and b, so units 3 and 4 lie inside the control.
    // Were they read as text, XY would appear as a word between AB and CD.
    text[3] = 'X';
    text[4] = 'Y';
    std::vector<std::string> got;
    for (const HString& w : QuickFind_Words(text)) got.push_back(u(w));
    EXPECT_EQ(got, (std::vector<std::string>{"AB", "CD"}));
}

TEST(QuickFindWords, QueryTakesItsFirstRunUpperCasedAndCut) {
    // Leading blanks are skipped and the hyphen ends the run, so the rest of the query plays no
    // part in the search.
    EXPECT_EQ(u(QuickFind_NormaliseQuery(h("  word-processor"))), "WORD");
    EXPECT_EQ(u(QuickFind_NormaliseQuery(h("학교abc"))), "학교");
    // Neither punctuation nor digits can start a query, so nothing is left and the result is
    // empty.
    EXPECT_EQ(QuickFind_NormaliseQuery(h("!? 12")), HString());
    EXPECT_EQ(QuickFind_NormaliseQuery(HString(40, u'z')).size(), 32u);
}

// --- The index file --------------------------------------------------------------------------

class QuickFindIndexTest : public test::ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        path_ = home_.path("JWD.JQF");
        ASSERT_EQ(index_.create(path_), 1);
    }
    void TearDown() override {
        index_.close();
        // The error queue is emptied so that errors a test provoked do not reach the next one.
        test::drainErrors();
        ModelTest::TearDown();
    }

    // Paths of the files a search finds.
    std::set<std::string> find(const std::string& query, bool part, QuickFindSearch search = {}) {
        // The search comes in by value because its query and callback are replaced here. A caller
        // sets just the other fields, such as the date range.
        std::set<std::string> found;
        search.query = h(query);
        search.add = [&](int, const QuickFindFile& f) {
            found.insert(f.path);
            return true;
        };
        const int ok = part ? index_.searchPart(search) : index_.searchExact(search);
        EXPECT_EQ(ok, 1) << query;
        // The return value alone does not prove a clean search, so the error state is checked as
        // well.
        EXPECT_EQ(L20_GetError(), 0u) << query;
        return found;
    }

    int addFile(const std::string& path, const std::vector<std::string>& paras,
                std::uint16_t date = 100) {
        // The document's body is replaced on each call, and the index reads its words from that
        // body. The path is just a name here: no file is written under it.
        setParagraphs(paras);
        return index_.addFile(path, date, 0, g_docInfo->body);
    }

    // The body as paragraphs of UTF-8 text.
    void setParagraphs(const std::vector<std::string>& paras) {
        // A body needs at least one paragraph, so an empty list still makes one, without text.
        setBody(std::vector<std::string>(std::max<std::size_t>(1, paras.size()), ""));
        Paragraph* p = g_docInfo->body;
        for (const std::string& text : paras) {
            const HString units = h(text);
            // An ASSERT leaves just this function, and it can be used here because the function
            // returns nothing. The caller goes on after a failure.
            ASSERT_EQ(Para_InsertUnits(p, 0, units.data(), static_cast<std::int32_t>(units.size())), 1);
            p = p->next;
        }
    }

    // Counts and bucket heads are read anew from the file, so what a test checks afterwards was
    // really stored and not just held in memory.
    void reopen() {
        index_.close();
        ASSERT_EQ(index_.open(path_), 1);
        ASSERT_EQ(index_.readHeader(), 1);
    }

    std::vector<std::uint8_t> bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void writeBytes(const std::vector<std::uint8_t>& b) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Numbers in the file are 16 bits with the low byte first: 511 is stored as FF 01.
    static void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    static unsigned get16(const std::vector<std::uint8_t>& b, std::size_t at) {
        return b[at] | (b[at + 1] << 8);
    }
    // The head block of a word's bucket.
    unsigned headOf(const std::vector<std::uint8_t>& b, const std::string& word) const {
        // The header starts at byte 32: the block count at 0, the statistic at 2, the file count
        // at 6, and from 8 on one 16-bit block number for each hash value. Hash 10, for example,
        // has its head at byte 32 + 8 + 20 = 60.
        return get16(b, 32 + 8 + 2 * static_cast<std::size_t>(QuickFind_Hash(h(word))));
    }

    test::TestHome home_;
    std::string path_;
    QuickFindIndex index_;
};

TEST_F(QuickFindIndexTest, IndexedDocumentsAreFoundByWordAfterReopening) {
    // 학교에서 here and 학교가 in the next file both lose their particle and are stored as 학교, which is
    // why one query finds the two files.
    ASSERT_EQ(addFile("/d/a.jwd", {"학교에서 공부한다", "Hello world"}), 1);
    ASSERT_EQ(addFile("/d/b.jwd", {"학교가 멀다. 漢字"}), 1);
    ASSERT_EQ(addFile("/d/c.jwd", {"nothing here"}), 1);
    ASSERT_EQ(index_.writeHeader(), 1);
    reopen();
    EXPECT_EQ(index_.fileCount(), 3);

    EXPECT_EQ(find("학교", false), (std::set<std::string>{"/d/a.jwd", "/d/b.jwd"}));
    // Stored as 학교: found in the second round, with the particle cut.
    EXPECT_EQ(find("학교에서", false), (std::set<std::string>{"/d/a.jwd", "/d/b.jwd"}));
    EXPECT_EQ(find("hello", false), std::set<std::string>{"/d/a.jwd"});
    EXPECT_EQ(find("漢字", false), std::set<std::string>{"/d/b.jwd"});
    // An exact search matches whole words, so HELL does not find HELLO. The partial search below
    // finds ELL inside it.
    EXPECT_EQ(find("hell", false), std::set<std::string>{});
    EXPECT_EQ(find("ELL", true), std::set<std::string>{"/d/a.jwd"});
    EXPECT_EQ(find("교", true), (std::set<std::string>{"/d/a.jwd", "/d/b.jwd"}));
    EXPECT_EQ(find("THING", true), std::set<std::string>{"/d/c.jwd"});
}

TEST_F(QuickFindIndexTest, FortyCharacterWordIsStoredAsItsFirst32) {
    // The stored word is the 30 x's and then ab. Queries of 32, 33 and 40 characters all find it
    // because a query is cut to the same 32.
    const std::string forty = std::string(30, 'x') + "abcdefghij";
    ASSERT_EQ(addFile("/d/long.jwd", {forty}), 1);
    EXPECT_EQ(find(forty.substr(0, 32), false), std::set<std::string>{"/d/long.jwd"});
    EXPECT_EQ(find(forty, false), std::set<std::string>{"/d/long.jwd"});
    EXPECT_EQ(find(forty.substr(0, 33), false), std::set<std::string>{"/d/long.jwd"});
    EXPECT_EQ(find("abc", true), std::set<std::string>{});  // its c is the 33rd
    // These four characters end exactly on the last stored one, so a partial match has to reach
    // the very end of the word.
    EXPECT_EQ(find("xxab", true), std::set<std::string>{"/d/long.jwd"});
}

TEST_F(QuickFindIndexTest, DateFilterAndFullResultList) {
    ASSERT_EQ(addFile("/d/old.jwd", {"report"}, 50), 1);
    ASSERT_EQ(addFile("/d/new.jwd", {"report"}, 300), 1);
    QuickFindSearch range;
    range.dateFilter = true;
    // The date 50 falls below the range and 300 equals its upper end, which still belongs to it.
    range.from = 100;
    range.to = 300;
    EXPECT_EQ(find("report", false, range), std::set<std::string>{"/d/new.jwd"});

    // A full list ends the search with 0 and no error.
    int taken = 0;
    QuickFindSearch full;
    full.query = h("report");
    // The callback answers false on its first call, since 1 < 1 does not hold. Two files contain
    // the word, so a count of 1 shows that the search stopped at once.
    full.add = [&](int, const QuickFindFile&) { return ++taken < 1; };
    EXPECT_EQ(index_.searchExact(full), 0);
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_EQ(taken, 1);
}

TEST_F(QuickFindIndexTest, RemovedFileLeavesSlotsThatTheNextFileReuses) {
    ASSERT_EQ(addFile("/d/1.jwd", {"alpha"}), 1);
    ASSERT_EQ(addFile("/d/2.jwd", {"alpha"}), 1);
    const auto before = bytes();
    const unsigned block = headOf(before, "ALPHA");
    // The header takes the first 1024 bytes, so block n starts at (n + 1) * 1024. A block opens
    // with the next block's number and its count of used units, and its first entry follows at
    // byte 4.
    const std::size_t at = (block + 1) * 1024;
    // A list's length counts its own unit: 1 + 2 file numbers = 3.
    ASSERT_EQ(get16(before, at + 4), 3u);  // list of two files

    // The postings go before the file's entry. Postings left behind would name number 1, and the
    // next file to take that number would be found under words it does not contain.
    ASSERT_EQ(index_.removeFilePostings(1), 1);
    ASSERT_EQ(index_.deleteFileEntry(1), 1);
    EXPECT_EQ(find("alpha", false), std::set<std::string>{"/d/2.jwd"});
    const std::int32_t blocks = index_.blocks();
    ASSERT_EQ(addFile("/d/3.jwd", {"alpha"}), 1);  // takes file number 1 again
    const auto after = bytes();
    // An appended file number would have made the block longer. The same used count and the same
    // list length show that the freed slot was filled.
    EXPECT_EQ(get16(after, at + 2), get16(before, at + 2));  // used units unchanged
    EXPECT_EQ(get16(after, at + 4), 3u);
    EXPECT_EQ(index_.blocks(), blocks);
    EXPECT_EQ(find("alpha", false), (std::set<std::string>{"/d/2.jwd", "/d/3.jwd"}));
}

TEST_F(QuickFindIndexTest, IsFileCurrentComparesTheTimeAndDropsAStaleFile) {
    ASSERT_EQ(addFile("/d/a.jwd", {"stale words"}, 100), 1);
    EXPECT_EQ(index_.isFileCurrent("/d/a.jwd", 100, 0), 1);
    EXPECT_EQ(index_.isFileCurrent("/d/A.jwd", 100, 0), 0);  // case matters
    // A different time answers 0 and also removes the file from the index. The word is then no
    // longer found, and even the old time no longer matches.
    EXPECT_EQ(index_.isFileCurrent("/d/a.jwd", 101, 0), 0);
    EXPECT_EQ(find("stale", false), std::set<std::string>{});
    EXPECT_EQ(index_.isFileCurrent("/d/a.jwd", 100, 0), 0);
}

TEST_F(QuickFindIndexTest, PathsLongerThanTheEntryAreKeptWhole) {
    // The folder has 11 + 120 + 1 = 132 characters and is shared by all the paths below. Cut to a
    // shorter length they would be one and the same.
    const std::string folder = "/home/user/" + std::string(120, 'd') + "/";
    const std::string a = folder + "first report.jwd";
    const std::string b = folder + "second report.jwd";
    ASSERT_EQ(addFile(a, {"budget"}), 1);
    ASSERT_EQ(addFile(b, {"budget"}), 1);
    reopen();
    EXPECT_EQ(find("budget", false), (std::set<std::string>{a, b}));
    EXPECT_EQ(index_.isFileCurrent(b, 100, 0), 1);
    EXPECT_EQ(index_.isFileCurrent(folder + "third.jwd", 100, 0), 0);
}

TEST_F(QuickFindIndexTest, AWordInMoreFilesThanOneEntryHoldsKeepsThemAll) {
    // One entry holds about 500 files; the rest go on in a second entry.
    setParagraphs({"common"});
    // The 600 files share one body, so it is built once and the index is called directly. Numbers
    // are given out from 1 in order, which lets the callback work out the path from the number.
    for (int file = 1; file <= 600; ++file)
        ASSERT_EQ(index_.addFile("/f" + std::to_string(file), 1, 0, g_docInfo->body), 1) << file;
    reopen();
    std::vector<int> seen(601, 0);
    QuickFindSearch s;
    s.query = h("common");
    s.add = [&](int file, const QuickFindFile& f) {
        EXPECT_EQ(f.path, "/f" + std::to_string(file));
        ++seen[static_cast<std::size_t>(file)];
        return true;
    };
    EXPECT_EQ(index_.searchExact(s), 1);
    // Counting the ones also catches a file reported twice, as its counter would stand at 2.
    // Counter 0 is left out because file numbers start at 1.
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), 600);
    // A file already listed is not listed twice.
    const std::uint32_t statistic = index_.statistic();
    const std::int32_t blocks = index_.blocks();
    // The mark is cleared first so that the check at the end speaks of the two calls below alone.
    // Files 550 and 1 are too far apart to share an entry, so both entries have to be looked
    // through before a number is added.
    index_.clearChanged();
    ASSERT_EQ(index_.addPosting(h("COMMON"), 550), 1);
    ASSERT_EQ(index_.addPosting(h("COMMON"), 1), 1);
    EXPECT_EQ(index_.statistic(), statistic);
    EXPECT_EQ(index_.blocks(), blocks);
    EXPECT_FALSE(index_.changed());
}

TEST_F(QuickFindIndexTest, CancelTakesThePartlyIndexedFileOut) {
    std::vector<std::string> paras(25, "cancel me");
    // The callback refuses from 20 paragraphs on, and the document has 25, so indexing stops with
    // words of this file already stored.
    index_.setProgress({[](std::int32_t paragraphs) { return paragraphs < 20; }, {}, {}});
    EXPECT_EQ(addFile("/d/cancelled.jwd", paras), 0);
    EXPECT_TRUE(index_.cancelled());
    // A cancel returns 0 as a failure does, but sets no error. The cancelled state is what tells
    // the two apart.
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_EQ(index_.fileCount(), 0);
    EXPECT_EQ(find("cancel", false), std::set<std::string>{});
    reopen();
    EXPECT_EQ(index_.fileCount(), 0);
}

// --- Damaged and full -------------------------------------------------------------------------

TEST_F(QuickFindIndexTest, DamagedIndexIsRefusedNeverWalkedForEver) {
    ASSERT_EQ(addFile("/d/a.jwd", {"alpha beta"}), 1);
    index_.close();
    const auto good = bytes();
    const unsigned block = headOf(good, "ALPHA");
    const std::size_t at = (block + 1) * 1024;
    // Damage to the header must be caught as the header is read. Damage inside ALPHA's block
    // passes that step and must be caught by the walk. The limits are overstepped by one where
    // they are known: 6061 files, 10001 blocks, 511 used units. The word length counts its own
    // unit like the list length, so 41 stands for 40 characters.
    struct Damage {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> apply;
        bool headerRefused;
    } damages[] = {
        {"signature", [](auto& b) { b[3] = 'X'; }, true},
        {"file count 6061", [](auto& b) { put16(b, 32 + 6, 6061); }, true},
        {"10001 blocks", [](auto& b) { put16(b, 32, 10001); }, true},
        {"statistic", [](auto& b) { b[32 + 2] = 0x41; b[32 + 3] = 0x42; b[32 + 4] = 0x0F; }, true},
        {"cut short", [](auto& b) { b.resize(1000); }, true},
        {"list length 0", [&](auto& b) { put16(b, at + 4, 0); }, false},
        {"word of 40", [&](auto& b) { put16(b, at + 4 + 2 * get16(b, at + 4), 41); }, false},
        {"used above 510", [&](auto& b) { put16(b, at + 2, 511); }, false},
        {"chain into itself", [&](auto& b) { put16(b, at, block); }, false},
        {"head past the blocks", [&](auto& b) { put16(b, 32 + 8 + 2 * QuickFind_Hash(h("ALPHA")), 9000); },
         false},
        {"file number 7000", [&](auto& b) { put16(b, at + 6, 7000); }, false},
    };
    for (const Damage& d : damages) {
        // Each case starts from the undamaged bytes, so one kind of damage cannot hide another.
        auto b = good;
        d.apply(b);
        writeBytes(b);
        // Opening succeeds even for a damaged file. The contents are judged when the header is
        // read.
        ASSERT_EQ(index_.open(path_), 1) << d.what;
        const int header = index_.readHeader();
        if (d.headerRefused) {
            EXPECT_EQ(header, 0) << d.what;
            EXPECT_EQ(L20_GetError(), kErrIndexDamaged) << d.what;
        } else {
            ASSERT_EQ(header, 1) << d.what;
            QuickFindSearch s;
            s.query = h("alpha");
            s.add = [](int, const QuickFindFile&) { return true; };
            EXPECT_EQ(index_.searchExact(s), 0) << d.what;
            EXPECT_EQ(L20_GetError(), kErrIndexDamaged) << d.what;
            // Without this the error left by the search would satisfy the check after addPosting.
            test::drainErrors();
            EXPECT_EQ(index_.addPosting(h("ALPHA"), 2), 0) << d.what;
            EXPECT_EQ(L20_GetError(), kErrIndexDamaged) << d.what;
        }
        test::drainErrors();
        index_.close();
    }
}

TEST_F(QuickFindIndexTest, AShortLastWordOfAFullBlockIsComparedInsideTheBlock) {
    ASSERT_EQ(addFile("/d/a.jwd", {"alpha"}), 1);
    index_.close();
    auto b = bytes();
    const std::size_t at = (headOf(b, "ALPHA") + 1) * 1024;
    // ALPHA's entry, a filler of 495 list units, then a one-letter word
    // whose record ends on the block's last unit.
    std::vector<unsigned> units = {0, 510, 2, 1, 6, 'A', 'L', 'P', 'H', 'A', 495};
    // The 494 zeros and the length unit before them make up the 495. With the 11 units so far and
    // the 7 added below, the block comes to 512 units, or 1024 bytes.
    units.resize(units.size() + 494, 0);
    for (unsigned u : {3u, unsigned{'Z'}, unsigned{'Z'}, 2u, 1u, 2u, unsigned{'Q'}})
        units.push_back(u);
    ASSERT_EQ(units.size(), 512u);
    for (std::size_t i = 0; i < units.size(); ++i) put16(b, at + 2 * i, units[i]);
    writeBytes(b);
    reopen();
    // The walk passes the short word on its way: its six units would lie
    // past the block.
    EXPECT_EQ(index_.addPosting(h("ALPHA"), 2), 1);
    EXPECT_EQ(L20_GetError(), 0u);
}

TEST_F(QuickFindIndexTest, NoBlockPastTheBoundAndTheIndexStaysValid) {
    ASSERT_EQ(addFile("/d/a.jwd", {"alpha"}), 1);
    index_.close();
    auto b = bytes();
    // The bytes are patched by hand because filling 10000 blocks with real words would take long.
    // The file is then stretched to the header and 10000 blocks, so that its size agrees with the
    // count.
    put16(b, 32, 10000);  // as if every block were taken
    b.resize(10001 * 1024, 0);
    writeBytes(b);
    ASSERT_EQ(index_.open(path_), 1);
    ASSERT_EQ(index_.readHeader(), 1);
    // A word of an empty bucket needs a new block.
    EXPECT_EQ(index_.addPosting(h("ZEBRA"), 1), 0);
    EXPECT_EQ(L20_GetError(), kErrIndexFull);
    test::drainErrors();
    EXPECT_EQ(index_.blocks(), 10000);
    // A new document is refused whole; the index keeps what it had.
    setParagraphs({"zebra crossing"});
    EXPECT_EQ(index_.addFile("/d/b.jwd", 1, 0, g_docInfo->body), 0);
    EXPECT_EQ(L20_GetError(), kErrIndexFull);
    test::drainErrors();
    // The header must still be writable after the refusals, and the index read back must hold the
    // same block count and the old words, with nothing of the refused document.
    EXPECT_EQ(index_.writeHeader(), 1);
    reopen();
    EXPECT_EQ(index_.blocks(), 10000);
    EXPECT_EQ(find("alpha", false), std::set<std::string>{"/d/a.jwd"});
    EXPECT_EQ(find("zebra", false), std::set<std::string>{});
}

}  // namespace
