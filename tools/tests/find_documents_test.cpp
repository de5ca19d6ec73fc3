// Finding documents: folder walks by name, text and summary, the index
// built and refreshed from folders and the saved-documents list, the kept
// result list, and a tree of a thousand documents checked against find
// and grep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "files/native/writer.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/message_box.h"
#include "tools/find_documents.h"
#include "tools/quick_find_lists.h"
#include "tools/writing_tools.h"

namespace {

namespace fs = std::filesystem;

class FindDocumentsTest : public test::ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The closing slash matters: file names are joined straight to root_, and found() cuts off
        // exactly root_.size() characters.
        root_ = home_.path("docs/");
        fs::create_directories(root_);
        // A query carries a bare pointer to this array and no size, so the array has its full
        // capacity from the start and must not be resized while a query is in use.
        results_.assign(kFindResultCapacity, NamedEntry{});
        Tools_InstallQuickFindLists();
    }
    void TearDown() override {
        // Pairs with Tools_InstallQuickFindLists() in SetUp. The base class is torn down last, the
        // reverse of the order in which things were set up.
        QuickFind_ForgetLists();
        test::drainErrors();
        ModelTest::TearDown();
    }

    // A native document of these paragraphs (UTF-8), with a title.
    void writeNative(const std::string& relative, const std::vector<std::string>& paras,
                     const std::string& title = "") {
        // Makes one empty paragraph for each text first, so the loop below fills them by following
        // next and never has to add one.
        setBody(std::vector<std::string>(paras.size(), ""));
        Paragraph* p = g_docInfo->body;
        for (const std::string& text : paras) {
            const HString units = Code_Utf8ToHStr(text);
            ASSERT_EQ(Para_InsertUnits(p, 0, units.data(), static_cast<std::int32_t>(units.size())), 1);
            p = p->next;
        }
        const HString t = Code_Utf8ToHStr(title);
        // Cleared first, because the title is copied without an end of its own: "Minutes" written
        // over "Annual Report" would otherwise read "MinutesReport".
        std::fill(std::begin(g_docInfo->summary[kSumTitle]), std::end(g_docInfo->summary[kSumTitle]), 0);
        // A longer title is cut so that the last unit stays 0.
        std::copy_n(t.begin(), std::min<std::size_t>(t.size(), kSummaryUnits - 1), g_docInfo->summary[kSumTitle]);
        fs::create_directories(fs::path(root_ + relative).parent_path());
        ASSERT_EQ(DocFile_SaveByTag(root_ + relative, "JWD", Overwrite::kNoQuestion, 0), 1) << relative;
        // The tests later compare L20_GetError() with the error of a search, so nothing from
        // saving may be left over.
        test::drainErrors();
    }
    void writeFile(const std::string& relative, const std::string& contents) {
        home_.write(root_ + relative, contents);
    }

    QuickFindQuery query(std::uint32_t kind, const std::string& text, std::uint32_t scope,
                         bool allFiles = false) {
        QuickFindQuery q;
        q.kind = kind;
        q.scope = scope;
        q.allFiles = allFiles ? 1 : 0;
        const HString t = Code_Utf8ToHStr(text);
        std::copy_n(t.begin(), std::min<std::size_t>(t.size(), kFindQueryUnits - 1), q.query);
        std::strncpy(q.folder, root_.c_str(), sizeof q.folder - 1);
        // The index lies beside docs/, not in it, so a walk of the tree doesn't meet it among the
        // documents.
        const std::string index = home_.path("JWD.JQF");
        std::strncpy(q.indexPath, index.c_str(), sizeof q.indexPath - 1);
        // Queries made by one test share this array: a later search overwrites the entries an
        // earlier query still points to.
        q.results = results_.data();
        return q;
    }

    // The paths a search finds, relative to the tree.
    std::set<std::string> found(QuickFindQuery q) {
        // q is a copy, so its count does not reach the caller. Tests that check the count or the
        // error of an empty search call QuickFind_RunSearch themselves.
        EXPECT_EQ(QuickFind_RunSearch(q), 1);
        std::set<std::string> out;
        for (int i = 0; i < q.count; ++i) {
            const std::string path = q.results[i].name;
            // Tests for the prefix, since the cut below drops root_.size() characters whatever
            // they are.
            EXPECT_EQ(path.rfind(root_, 0), 0u) << path;
            out.insert(path.substr(root_.size()));
        }
        // The set swallows a repeated path, so a file listed twice leaves it smaller than the
        // count.
        EXPECT_EQ(out.size(), static_cast<std::size_t>(q.count)) << "a file listed twice";
        return out;
    }

    test::TestHome home_;
    std::string root_;
    std::vector<NamedEntry> results_;
};

TEST_F(FindDocumentsTest, NameSearchTakesTheNameWithAnyExtensionInTheScopeAsked) {
    for (const char* f : {"report.txt", "REPORT.JWD", "report", "reports.txt", "sub/report.doc",
                          "sub/deeper/report.rtf", "other.txt"})
        writeFile(f, "x");
    // Without an extension in the query any extension matches, or none, and case is ignored.
    // "reports.txt" has a longer name, and the files under sub/ are outside the folder scope.
    EXPECT_EQ(found(query(kFindDocName, "report", kFindScopeFolder)),
              (std::set<std::string>{"report.txt", "REPORT.JWD", "report"}));
    // With an extension given, sub/report.doc no longer matches, although its name does.
    EXPECT_EQ(found(query(kFindDocName, "report.rtf", kFindScopeTree)),
              std::set<std::string>{"sub/deeper/report.rtf"});
    EXPECT_EQ(found(query(kFindDocName, "rep*.t?t", kFindScopeTree)),
              (std::set<std::string>{"report.txt", "reports.txt"}));
    QuickFindQuery none = query(kFindDocName, "missing", kFindScopeTree);
    // Finding nothing is still a completed search: it returns 1 with a count of 0, and only the
    // error tells what happened.
    EXPECT_EQ(QuickFind_RunSearch(none), 1);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(L20_GetError(), kErrNoNameMatches);
}

TEST_F(FindDocumentsTest, ALinkCycleAndLinkedFoldersDoNotHoldTheWalk) {
    writeFile("a/report.txt", "x");
    writeFile("a/b/report.txt", "x");
    fs::create_directory_symlink(root_ + "a", root_ + "a/b/up");  // a cycle
    fs::create_directory_symlink(root_ + "a/b", root_ + "side");   // a second way in
    fs::create_symlink(root_ + "a/report.txt", root_ + "a/b/linked.txt");
    // Following the folder links would add paths such as side/report.txt or a/b/up/report.txt. A
    // link to a file is different: it is listed under its own name.
    EXPECT_EQ(found(query(kFindDocName, "*.txt", kFindScopeTree)),
              (std::set<std::string>{"a/report.txt", "a/b/report.txt", "a/b/linked.txt"}));
}

TEST_F(FindDocumentsTest, TextSearchReadsDocumentsAndOtherFilesOnlyWhenAsked) {
    writeNative("one.jwd", {"The Budget of the school", "학교에서 공부"});
    writeNative("two.jwd", {"budgetary matters"});
    writeFile("three.txt", "budget in plain text\n");
    writeFile("four.rtf", "{\\rtf1\\ansi {\\b Budget} report\\par}");
    // The word comes only after more bytes than the cap allows, so the file has to stay out even
    // when all files are asked for.
    writeFile("huge.txt", std::string(kFindDocMaxBytes + 1, 'a') + " budget");
    // The length is given because the text starts with a zero byte, at which a plain literal would
    // end: 3 bytes, the 6 of "budget" and 2 more make 11.
    writeFile("binary.bin", std::string("\0\1\2budget\3\4", 11));  // no text code

    // The document forms only.
    EXPECT_EQ(found(query(kFindDocText, "budget", kFindScopeFolder)),
              (std::set<std::string>{"one.jwd", "two.jwd"}));
    QuickFindQuery whole = query(kFindDocText, "budget", kFindScopeFolder);
    whole.wholeWord = 1;
    // "budgetary" holds "budget" only as a part, so asking for whole words drops two.jwd.
    EXPECT_EQ(found(whole), std::set<std::string>{"one.jwd"});
    EXPECT_EQ(found(query(kFindDocText, "학교", kFindScopeFolder)), std::set<std::string>{"one.jwd"});
    // Every file, through the program's own readers; never above the cap.
    EXPECT_EQ(found(query(kFindDocText, "budget", kFindScopeFolder, true)),
              (std::set<std::string>{"one.jwd", "two.jwd", "three.txt", "four.rtf"}));
    QuickFindQuery none = query(kFindDocText, "nowhere", kFindScopeFolder);
    EXPECT_EQ(QuickFind_RunSearch(none), 1);
    EXPECT_EQ(L20_GetError(), kErrNoDocumentHasText);
}

TEST_F(FindDocumentsTest, SummarySearchLooksAtTheTitles) {
    writeNative("a.jwd", {"text"}, "Annual Report");
    // Has the words in its body and not in its title, so a search that read the text would wrongly
    // list it.
    writeNative("b.jwd", {"annual report"}, "Minutes");
    EXPECT_EQ(found(query(kFindDocSummary, "annual", kFindScopeFolder)), std::set<std::string>{"a.jwd"});
    QuickFindQuery none = query(kFindDocSummary, "budget", kFindScopeFolder);
    EXPECT_EQ(QuickFind_RunSearch(none), 1);
    EXPECT_EQ(L20_GetError(), kErrNoSummaryMatches);
}

TEST_F(FindDocumentsTest, ResultListIsKeptAndADamagedOneIsDeleted) {
    writeFile("report.txt", "x");
    writeFile("report.rtf", "x");
    QuickFindQuery q = query(kFindDocName, "report", kFindScopeFolder);
    ASSERT_EQ(QuickFind_RunSearch(q), 1);
    // Set only after the search, so that the list saved below carries a flag that isn't 0 and the
    // load can be seen to bring it back.
    q.wholeWord = 1;
    ASSERT_EQ(QuickFind_SaveResults(q), 1);
    // An array apart from results_, so the loaded entries can't simply be those the search left
    // there.
    std::vector<NamedEntry> again(kFindResultCapacity);
    QuickFindQuery loaded;
    loaded.results = again.data();
    ASSERT_EQ(QuickFind_LoadResults(loaded), 1);
    ASSERT_EQ(loaded.count, 2);
    EXPECT_EQ(loaded.wholeWord, 1u);
    EXPECT_EQ(Code_HStrToUtf8(HString(loaded.query)), "report");
    EXPECT_STREQ(loaded.results[0].name, q.results[0].name);
    EXPECT_STREQ(loaded.results[1].text2, q.results[1].text2);
    // The file has a fixed size, 72108 bytes here: 200 entries of 360 bytes are written although
    // only two are in use.
    EXPECT_EQ(fs::file_size(QuickFind_ResultsPath()), 4 + 4 + 100 + 200u * 360);

    // A count of 201, or a whole-word flag of 2: deleted, the list empty.
    for (const auto& [at, value] : {std::pair{0, 201}, std::pair{4, 2}}) {
        std::string bytes = test::TestHome::read(QuickFind_ResultsPath());
        // Changes a single byte. The count starts at byte 0 and was 2, so its low byte becomes
        // 201, one more than the list holds; the flag starts at byte 4.
        bytes[static_cast<std::size_t>(at)] = static_cast<char>(value);
        home_.write(QuickFind_ResultsPath(), bytes);
        EXPECT_EQ(QuickFind_LoadResults(loaded), 0);
        EXPECT_EQ(loaded.count, 0);
        EXPECT_FALSE(fs::exists(QuickFind_ResultsPath()));
        // The load has just deleted the file, so it is saved again for the next case to damage.
        ASSERT_EQ(QuickFind_SaveResults(q), 1);
    }
}

TEST_F(FindDocumentsTest, IndexBuiltFromAFolderAndRefreshedFromTheSavedList) {
    writeNative("a.jwd", {"학교에서 공부한다"});
    writeNative("sub/b.jwd", {"도서관에 간다"});
    QuickFindQuery build = query(kFindDocIndexWord, "", kFindScopeTree);
    ASSERT_EQ(QuickFind_BuildIndex(build), 1);
    EXPECT_EQ(build.count, 2);
    // The document has only 학교에서, so the index must find the word without its particle, and the
    // next search must find it with the particle on.
    EXPECT_EQ(found(query(kFindDocIndexWord, "학교", kFindScopeTree)), std::set<std::string>{"a.jwd"});
    EXPECT_EQ(found(query(kFindDocIndexWord, "학교에서", kFindScopeTree)), std::set<std::string>{"a.jwd"});
    // 서관 starts inside 도서관에, which only the search for parts of words may find.
    EXPECT_EQ(found(query(kFindDocIndexPart, "서관", kFindScopeTree)), std::set<std::string>{"sub/b.jwd"});

    // Unchanged documents leave the index as it was.
    const std::string index = home_.path("JWD.JQF");
    const std::string before = test::TestHome::read(index);
    ASSERT_EQ(QuickFind_BuildIndex(build), 1);
    // Compared byte by byte, so even a rebuild that only wrote the same entries in another order
    // would show.
    EXPECT_EQ(test::TestHome::read(index), before);

    // A document saved while the list is kept is indexed by the refresh;
    // a document that is gone leaves the index.
    QuickFind_CheckLists();
    writeNative("sub/c.jwd", {"새 문서에 학교"});
    fs::remove(root_ + "a.jwd");
    const std::string list = QuickFind_ListPath(kQuickFindListName);
    // Only the save after QuickFind_CheckLists() is in the list; a.jwd and sub/b.jwd were saved
    // before it.
    ASSERT_EQ(QuickFind_ReadList(list), std::vector<std::string>{root_ + "sub/c.jwd"});
    QuickFindQuery refresh = query(kFindDocIndexWord, "", kFindScopeTree);
    ASSERT_EQ(QuickFind_RefreshIndex(refresh), 1);
    // The refresh uses the list up, so the same documents aren't taken in again next time.
    EXPECT_FALSE(fs::exists(list));
    // a.jwd held 학교 as well; its absence shows that the refresh also dropped the deleted document.
    EXPECT_EQ(found(query(kFindDocIndexWord, "학교", kFindScopeTree)), std::set<std::string>{"sub/c.jwd"});
}

// Quick find, as the user runs it: an index made of a folder of plain text
// files says that no document went in and why; the list of the last search
// goes with the old index instead of standing under the new one until
// Search is pressed. Made with all files, the index says how many went in.
TEST_F(FindDocumentsTest, AMadeIndexSaysWhatWentInAndDropsTheOldList) {
    L20_LoadResModule();
    // The messages are compared with English text below, so the language must not depend on the
    // machine.
    Res_SetLanguage(ResLanguage::English);
    Tools_InstallFindDocuments();
    for (const char* name : {"one.txt", "two.txt", "three.txt"})
        writeFile(name, "plain words in a file\n");
    // The list an earlier search left.
    QuickFindQuery earlier = query(kFindDocIndexWord, "old", kFindScopeTree);
    earlier.count = 1;
    // The entry is filled in by hand and no search is run; gone.jwd need not exist, because only
    // the number of lines listed is checked.
    Util_NamedListSet(&earlier.results[0], (root_ + "gone.jwd").c_str(), "old", "26/12/17 10:00");
    ASSERT_EQ(QuickFind_SaveResults(earlier), 1);

    std::vector<std::string> said;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        said.push_back(call.text);
        return kMessageBoxFirst;
    });
    // The hook is called for each dialog shown, and both dialogs come back after a step. The
    // counters tell the first showing, which is worked, from the later one, which is cancelled so
    // that the command ends.
    int quickShown = 0, indexShown = 0;
    std::vector<int> listed;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == 503) {
            // Taken at each showing before anything is clicked: the first value is the old list,
            // the second what stands there once the index is made.
            listed.push_back(d.itemCount(2004));
            d.click(++quickShown == 1 ? 10017 : IDCANCEL);
            return;
        }
        if (++indexShown > 1) {
            d.click(IDCANCEL);
            return;
        }
        d.click(10002);
        d.type(1023, root_);
        d.click(IDOK);
    });
    Cmd_Execute(365, kRunWithDialog, nullptr, 0);
    // The hooks hold references to locals of this test, so they are taken off before those locals
    // go.
    L20_SetDialogHook({});
    L20_SetMessageBoxHook({});
    ASSERT_EQ(said.size(), 1u);
    // The folder holds only .txt files and the dialog run did not ask for all files, so nothing
    // could go in.
    EXPECT_NE(said[0].find("no document went in"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("All files"), std::string::npos) << said[0];
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], 1) << "the earlier list, before the index is made";
    EXPECT_EQ(listed[1], 0) << "no list of the old index under the new one";

    // With all files the three texts go in, and the user hears how many.
    QuickFindQuery all = query(kFindDocIndexWord, "", kFindScopeTree, true);
    // The same three files as before; only the all-files setting differs, and it alone takes the
    // count from 0 to 3.
    ASSERT_EQ(QuickFind_BuildIndex(all), 1);
    EXPECT_EQ(all.count, 3);
    EXPECT_EQ(QuickFind_IndexMadeText(all.count, 3),
              "The word index is made: 3 documents went in.");
    EXPECT_NE(QuickFind_IndexMadeText(0, 2).find("none of the 2 files"), std::string::npos);
}

TEST_F(FindDocumentsTest, ADamagedIndexIsDeletedByTheSearch) {
    writeFile("x", "");
    home_.write(home_.path("JWD.JQF"), std::string(4000, 'z'));
    QuickFindQuery q = query(kFindDocIndexWord, "word", kFindScopeFolder);
    EXPECT_EQ(QuickFind_RunSearch(q), 0);
    EXPECT_FALSE(fs::exists(home_.path("JWD.JQF")));
    // Clears the error of the damaged index, so that the check at the end sees only the error of
    // the missing one.
    test::drainErrors();
    QuickFindQuery missing = query(kFindDocIndexWord, "word", kFindScopeFolder);
    EXPECT_EQ(QuickFind_RunSearch(missing), 0);
    EXPECT_EQ(L20_GetError(), kErrIndexOpen);
}

// --- A tree of a thousand documents against find and grep ------------------------------------

// The files find and grep name for a fixed string, relative to the tree;
// the texts of native documents are grepped in their copies under .truth/.
std::set<std::string> bruteForce(const std::string& root, const std::string& word) {
    // find does not follow links by itself, so the cycle adds nothing here. Native documents
    // aren't among the names asked for; their .txt copies under .truth/ stand in for them.
    const std::string command = "cd '" + root + "' && find . -type f \\( -name '*.txt' -o -name '*.rtf' \\) -print0 | xargs -0 grep -l -i -F -e '" + word + "' 2>/dev/null";
    std::set<std::string> out;
    FILE* pipe = popen(command.c_str(), "r");
    // A pipe that can't be opened gives an empty set, which the test's loop over words refuses.
    if (!pipe) return out;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string path(line);
        path.erase(path.find_last_not_of('\n') + 1);
        if (path.rfind("./", 0) == 0) path = path.substr(2);
        const std::string truth = ".truth/";
        // Turns a copy's path back into its document's: ".truth/f0/g0/doc0.jwd.txt" has 25
        // characters, and less 7 in front and 4 for ".txt" the 14 of "f0/g0/doc0.jwd" remain.
        if (path.rfind(truth, 0) == 0) path = path.substr(truth.size(), path.size() - truth.size() - 4);
        out.insert(path);
    }
    pclose(pipe);
    return out;
}

TEST_F(FindDocumentsTest, AThousandDocumentsFoundAsFindAndGrepFindThem) {
    // Twenty Korean stems (none inside another) with particles, and
    // twenty Latin words: each word is in about a hundred documents, so
    // that a whole word of the index and grep's plain match agree and no
    // result list fills up.
    const std::vector<std::string> stems = {"학교", "도서관", "시장", "바다", "하늘", "나무", "강물",
                                            "구름", "자동차", "기차", "공원", "병원", "우체국", "식당",
                                            "극장", "운동장", "정원", "사무실", "교실", "호수"};
    const std::vector<std::string> particles = {"에서", "가", "이", "을", "를", "에", "와", "과",
                                                "으로", "는", "은", "도", "만", "까지", "부터", ""};
    const std::vector<std::string> latin = {
        "budget", "garden", "window", "river",  "castle", "pencil",  "rocket", "silver", "forest", "bridge",
        "candle", "dragon", "empire", "falcon", "glacier", "harbor", "island", "jungle", "kettle", "lantern"};
    // Wraps around the list, so the multiples of i below can grow freely. For i = 1 the file is
    // f1/g1/doc1.txt with "river, empire." and "병원가 정원을.".
    auto pick = [](const std::vector<std::string>& from, int n) { return from[static_cast<std::size_t>(n) % from.size()]; };
    for (int i = 0; i < 1000; ++i) {
        const std::string folder = "f" + std::to_string(i % 7) + "/g" + std::to_string(i % 3) + "/";
        const std::string text = pick(latin, i * 3) + ", " + pick(latin, i * 7 + 5) + ".";
        const std::string hangul = pick(stems, i * 11) + pick(particles, i) + " " +
                                   pick(stems, i * 13 + 3) + pick(particles, i + 2) + ".";
        const std::string name = folder + "doc" + std::to_string(i);
        switch (i % 3) {
            case 0:
                writeNative(name + ".jwd", {text, hangul});
                // Must hold the same words as the native document above, since this copy is what
                // grep reads in its place.
                writeFile(".truth/" + name + ".jwd.txt", text + "\n" + hangul + "\n");
                break;
            case 1:
                writeFile(name + ".txt", text + "\n" + hangul + "\n");
                break;
            default:
                // These files get the Latin words only, so a Korean word can be found in the
                // native and the .txt documents alone.
                writeFile(name + ".rtf", "{\\rtf1\\ansi " + text + "\\par}");
                break;
        }
    }
    // A cycle in the tree must not hold the walk.
    fs::create_directory_symlink(root_ + "f1", root_ + "f1/g0/loop");

    QuickFindQuery build = query(kFindDocIndexWord, "", kFindScopeTree, true);
    ASSERT_EQ(QuickFind_BuildIndex(build), 1);
    // Exactly the 334 native, 333 .txt and 333 .rtf documents: neither the copies under .truth/
    // nor files met again through the link may be counted.
    EXPECT_EQ(build.count, 1000);

    for (const std::string word : {"학교", "도서관", "교실", "호수", "budget", "glacier"}) {
        const std::set<std::string> expected = bruteForce(root_, word);
        ASSERT_FALSE(expected.empty()) << word;
        // A full result list would cut the search short and make the two sets differ for no fault
        // of the index.
        ASSERT_LT(expected.size(), 200u) << word << ": more than one result list holds";
        EXPECT_EQ(found(query(kFindDocIndexWord, word, kFindScopeTree)), expected) << word;
        // The particle is taken off the query too: "budget에서" stands in no document, yet has to
        // find what "budget" finds.
        EXPECT_EQ(found(query(kFindDocIndexWord, word + "에서", kFindScopeTree)), expected) << word;
    }
    EXPECT_EQ(found(query(kFindDocIndexPart, "서관", kFindScopeTree)), bruteForce(root_, "서관"));
    EXPECT_EQ(found(query(kFindDocText, "river", kFindScopeTree, true)), bruteForce(root_, "river"));
    // 교 lies in both 학교 and 교실, so documents of either stem count, and one holding both counts
    // once. Only the numbers are compared here.
    EXPECT_EQ(found(query(kFindDocIndexPart, "교", kFindScopeTree)).size(), bruteForce(root_, "교").size());
}

}  // namespace
