// Idioms: the idiom file and the glossary read and written, registering a
// block, expanding by key, and the list and edit dialogs.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/actions/file_actions.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/folders.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/message_box.h"
#include "tools/idioms.h"
#include "tools/tests/tools_fixture.h"
#include "tools/tests/ui_environment.h"
#include "tools/writing_tools.h"

namespace {

// Both actions go through Cmd_Execute. Expand does two jobs: with a block selected it registers
// the block as an idiom, and without one it replaces the key before the caret.
constexpr int kActIdiomList = 111;
constexpr int kActIdiomExpand = 112;

// A key is one or two units, and a zero second unit marks a one-character key. The length is
// worked out here, so no terminator is needed after two units.
std::string keyOf(const IdiomEntry& e) {
    return Code_HStrToUtf8(HString(e.key, e.key[1] ? 2 : e.key[0] ? 1 : 0));
}
// Stops at the first zero or at kIdiomPhraseUnits, so a phrase that fills its array is not read
// past the end.
std::string phraseOf(const IdiomEntry& e) {
    std::size_t n = 0;
    while (n < kIdiomPhraseUnits && e.phrase[n]) ++n;
    return Code_HStrToUtf8(HString(e.phrase, n));
}

class IdiomTest : public toolstest::ToolsTest {
  protected:
    // The idiom table outlives a single test. Forgetting it here makes the first Idiom_GetTable of
    // each test load from that test's own files.
    void SetUp() override {
        ToolsTest::SetUp();
        Tools_InstallIdiomActions();
        Idiom_Forget();
    }
    void TearDown() override {
        Idiom_Forget();
        ToolsTest::TearDown();
    }
    void selectText(std::int32_t from, std::int32_t to) {
        selectBlock(g_docInfo->body, from, g_docInfo->body, to);
    }
    // The two results differ: Cmd_Execute returning 1 means the action was run, while the last
    // result says whether it did its work, as with a key that matches no idiom and gives 0.
    int run(int action) {
        EXPECT_EQ(Cmd_Execute(action, kRunWithDialog, nullptr, 0), 1);
        return Cmd_GetLastResult();
    }
    // Used entries stand together at the front of the table, so the first empty key ends the list.
    std::vector<std::string> keys() {
        std::vector<std::string> out;
        const IdiomEntry* t = Idiom_GetTable();
        for (int i = 0; i < kIdiomCount && t[i].key[0]; ++i) out.push_back(keyOf(t[i]));
        return out;
    }
    // Replaces the whole body with the text and registers all of it. The selection is counted in
    // internal units, not UTF-8 bytes: a Hangul syllable followed by x is four bytes but two
    // units.
    void registerText(const std::string& utf8) {
        setText(utf8);
        selectText(0, static_cast<std::int32_t>(Code_Utf8ToHStr(utf8).size()));
        EXPECT_EQ(run(kActIdiomExpand), 1) << utf8;
    }

    test::TestHome home_;
};

TEST_F(IdiomTest, AnIdiomFileIsReadByItsRulesAndWrittenBack) {
    const std::string path = home_.path("mine.ido");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(path) << "[Idiom2B]\n"
                           "idiom0=A\\9Alpha\n"  // the INI form of a tab
                           "iflag00=0\n"
                           "idiom1=no tab here\n"
                           "idiom2=KEY\\9three\n"
                           "iflag02=2\n"
                           "idiom3=\\9no key\n"
                           "idiom4=가\\9가나다\n"
                           "idiom6=after the gap\\9x\n";
    std::vector<IdiomEntry> table(kIdiomCount);
    int read = -1;
    ASSERT_EQ(Idiom_ReadFile(table.data(), kIdiomCount, path, &read), 1);
    // Of idiom0 to idiom4, the line without a tab and the one without a key are skipped and the
    // rest close up: idiom2 lands in entry 1 and idiom4 in entry 2.
    ASSERT_EQ(read, 3);
    EXPECT_EQ(keyOf(table[0]), "A");
    EXPECT_EQ(phraseOf(table[0]), "Alpha");
    EXPECT_EQ(keyOf(table[1]), "KE");  // cut to two
    // The flag is matched by the number in the file, not by the place in the table: iflag02
    // belongs to idiom2, which is now entry 1.
    EXPECT_EQ(table[1].flags, kIdiomLong);
    EXPECT_EQ(keyOf(table[2]), "가");
    EXPECT_EQ(phraseOf(table[2]), "가나다");
    EXPECT_EQ(table[3].key[0], 0);  // reading stopped at the missing idiom5

    const std::string copy = home_.path("copy.ido");
    ASSERT_EQ(Idiom_WriteFile(table.data(), kIdiomCount, copy), 1);
    std::vector<IdiomEntry> again(kIdiomCount);
    ASSERT_EQ(Idiom_ReadFile(again.data(), kIdiomCount, copy, &read), 1);
    EXPECT_EQ(read, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(keyOf(again[i]), keyOf(table[i]));
        EXPECT_EQ(phraseOf(again[i]), phraseOf(table[i]));
        EXPECT_EQ(again[i].flags, table[i].flags);
    }
    EXPECT_EQ(Idiom_ReadFile(again.data(), kIdiomCount, home_.path("none.ido"), &read), 0);
}

TEST_F(IdiomTest, TheGlossaryGivesTheFirstDefaultsAndADamagedOneNone) {
    // The explicit length takes 24 characters of text and six control bytes, and leaves out the
    // literal's terminator.
    std::string bytes = std::string("JWD Glossary File V2.00 \x1A\x01\x02\x03\x04\x05", 30);
    for (int i = 0; i < kIdiomDefaults; ++i) {
        // The first 26 keys are single letters, and later ones add a 2 to stay distinct: i = 27
        // gives b and 2, the "b2" checked below.
        const char16_t key[3] = {static_cast<char16_t>('a' + i % 26), static_cast<char16_t>(i < 26 ? 0 : '2'), 0};
        std::u16string phrase = u"phrase ";
        phrase += static_cast<char16_t>('A' + i % 26);
        phrase.resize(50, 0);
        // A record is 3 key units and 50 phrase units, each written low byte first: 53 units, or
        // 106 bytes.
        for (char16_t u : std::u16string(key, 3) + phrase) {
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        }
    }
    const std::string gls = L20_GetDir(kDirProgram) + "JWD.GLS";
    std::ofstream(gls, std::ios::binary) << bytes;
    const auto k = keys();
    ASSERT_EQ(k.size(), 40u);
    EXPECT_EQ(k[0], "a");
    EXPECT_EQ(k[27], "b2");
    EXPECT_EQ(phraseOf(Idiom_GetTable()[1]), "phrase B");

    // Without this the table already loaded would be returned and the shortened file never read.
    Idiom_Forget();
    // The header and 39 records make 30 + 4134 = 4164 bytes. The whole file is refused; the 39
    // complete records are not used either.
    std::ofstream(gls, std::ios::binary) << bytes.substr(0, 30 + 106 * 39);  // one record short
    EXPECT_TRUE(keys().empty());
}

TEST_F(IdiomTest, RegisteringKeysByTheFirstCharactersAndDropsTheOldest) {
    registerText("ABC");
    registerText("AXY");
    // "ABC" took the key A, so "AXY" needs its first two characters. The newest entry stands
    // first.
    EXPECT_EQ(keys(), (std::vector<std::string>{"AX", "A"}));
    registerText("ABC");  // only moved to the front
    EXPECT_EQ(keys(), (std::vector<std::string>{"A", "AX"}));
    EXPECT_EQ(phraseOf(Idiom_GetTable()[0]), "ABC");

    // Each phrase starts with a different syllable, so each gets a one-character key. With A and
    // AX already there, these 78 fill the table to 80 and push AX to the end.
    for (int i = 0; i < kIdiomCount - 2; ++i)
        registerText(Code_HStrToUtf8(HString(1, Code_FromUnicode(U'\uAC00' + static_cast<char32_t>(i)))) + "x");
    ASSERT_EQ(keys().size(), 80u);
    EXPECT_EQ(keys().back(), "AX");
    registerText("Zed");
    EXPECT_EQ(keys().size(), 80u);
    EXPECT_EQ(keys().front(), "Z");
    EXPECT_EQ(keys().back(), "A");  // AX, the least recently used, is gone
    // The table is written at shutdown when it changed.
    Idiom_SaveAndFree();
    std::vector<IdiomEntry> saved(kIdiomCount);
    int read = 0;
    // The saved file keeps the table's order, so the most recently used idiom is again the first
    // one read.
    ASSERT_EQ(Idiom_ReadFile(saved.data(), kIdiomCount, L20_GetDir(kDirProgram) + "JWD.IDO", &read), 1);
    EXPECT_EQ(read, 80);
    EXPECT_EQ(keyOf(saved[0]), "Z");
}

TEST_F(IdiomTest, TheKeyBeforeTheCaretExpandsAlsoWithOneCharacterAfterIt) {
    registerText("Alpha");
    setText("xyz A");
    caretAt(5);
    EXPECT_EQ(run(kActIdiomExpand), 1);
    EXPECT_EQ(text(), "xyz Alpha");
    // The four units of "xyz " stay and the five of the phrase replace the key, which puts the
    // caret after them at 9.
    EXPECT_EQ(g_caret->index, 9);

    setText("A!");
    // The caret is behind the exclamation mark, which is no key, so the character before it is
    // tried. Only the A is replaced and the mark is kept.
    caretAt(2);
    EXPECT_EQ(run(kActIdiomExpand), 1);
    EXPECT_EQ(text(), "Alpha!");

    setText("Q");
    caretAt(1);
    EXPECT_EQ(run(kActIdiomExpand), 0);
    EXPECT_EQ(text(), "Q");

    IdiomEntry e;
    e.key[0] = 0x8861;
    // The file name is both key units as four hex digits each, so a one-character key ends in
    // 0000.
    EXPECT_EQ(Idiom_MakeFilePath(&e), L20_GetDir(kDirProgram) + "IDIOMS/88610000.JWD");
}

// A long idiom expands to its document; when the document cannot be read
// (deleted from the idiom folder), its phrase stands in for it and the key
// typed is not lost.
TEST_F(IdiomTest, ALongIdiomWhoseDocumentIsGoneExpandsToItsPhrase) {
    FileCmd_InstallHandlers();
    IdiomEntry* t = Idiom_GetTable();
    ASSERT_NE(t, nullptr);
    IdiomEntry e;
    e.key[0] = u'A';
    const HString phrase = Code_Utf8ToHStr("alpha");
    // No terminator is copied. The phrase ends properly because the rest of a new entry is zero.
    std::copy(phrase.begin(), phrase.end(), e.phrase);
    e.flags = kIdiomLong;
    // The entry is put straight into the table, since registering a block would also write the
    // document that has to be missing here.
    t[0] = e;
    const std::string document = Idiom_MakeFilePath(&t[0]);
    home_.write(document, "");  // the folder exists; the file goes below
    ASSERT_EQ(std::remove(document.c_str()), 0);

    setText("xyz A");
    caretAt(5);
    EXPECT_EQ(run(kActIdiomExpand), 1);
    EXPECT_EQ(text(), "xyz alpha");
    test::drainErrors();
}

// A long idiom whose document could not be written is kept as its phrase
// alone, not as a long idiom pointing at no document.
TEST_F(IdiomTest, ALongIdiomWhoseDocumentCannotBeWrittenKeepsItsPhrase) {
    FileCmd_InstallHandlers();
    // A file where the idiom folder would be: nothing can be saved in it.
    home_.write(L20_GetDir(kDirProgram) + "IDIOMS", "not a folder");
    // Longer than a phrase can hold, so registering it has to try for a long idiom with a document
    // of its own.
    const std::string text(120, 'w');
    registerText(text);
    test::drainErrors();
    const IdiomEntry* t = Idiom_GetTable();
    EXPECT_EQ(keyOf(t[0]), "w");
    EXPECT_EQ(t[0].flags, 0);
    // The phrase is cut one unit short of its array, which leaves room for the closing zero.
    EXPECT_EQ(phraseOf(t[0]), text.substr(0, kIdiomPhraseUnits - 1));
}

TEST_F(IdiomTest, TheListAddsEditsDeletesAndInsertsTheChosenPhrase) {
    registerText("one");
    registerText("two");
    setText("");
    std::vector<std::string> seen;
    // The hook serves both dialogs. Clicking add in the list opens the edit dialog, template 665,
    // so the hook is entered again inside that click and the list's steps go on once the edit is
    // closed.
    L20_SetDialogHook([&seen](DialogDriver& d) {
        if (d.templateId() == 665) {
            seen.push_back("edit " + d.text(1001));
            EXPECT_TRUE(d.type(1001, "th"));
            EXPECT_TRUE(d.type(1002, "three"));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        EXPECT_EQ(d.itemCount(1001), 2);
        EXPECT_EQ(d.itemText(1001, 0).substr(0, 6), "t\ttwo\t");
        // The rows run newest first, so row 1 is "one". Adding there gives t, th, o; deleting row
        // 0 leaves th, o, and row 0 is then the new phrase that OK inserts.
        EXPECT_TRUE(d.select(1001, 1));
        EXPECT_TRUE(d.click(10001));  // add before "one", from a copy of it
        EXPECT_EQ(d.itemCount(1001), 3);
        EXPECT_EQ(d.itemText(1001, 1).substr(0, 9), "th\tthree\t");
        EXPECT_TRUE(d.select(1001, 0));
        EXPECT_TRUE(d.click(10003));  // "two" goes
        EXPECT_EQ(d.itemCount(1001), 2);
        EXPECT_TRUE(d.select(1001, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(run(kActIdiomList), 1);
    EXPECT_EQ(seen, std::vector<std::string>{"edit o"});
    EXPECT_EQ(text(), "three");
    EXPECT_EQ(keys(), (std::vector<std::string>{"th", "o"}));
}

// A long idiom whose key is edited to the key of another long idiom keeps
// the edit dialog open: moving its document there would overwrite the
// other idiom's document.
TEST_F(IdiomTest, EditingALongIdiomsKeyNeverOverwritesAnotherIdiomsDocument) {
    IdiomEntry* t = Idiom_GetTable();
    ASSERT_NE(t, nullptr);
    const auto longIdiom = [](const char* key, const char* phrase) {
        IdiomEntry e;
        const HString k = Code_Utf8ToHStr(key), p = Code_Utf8ToHStr(phrase);
        std::copy(k.begin(), k.end(), e.key);
        std::copy(p.begin(), p.end(), e.phrase);
        e.flags = kIdiomLong;
        return e;
    };
    t[0] = longIdiom("A", "alpha");
    t[1] = longIdiom("B", "beta");
    t[2] = longIdiom("C", "gamma");
    // Each document's content names its idiom, so the checks at the end can tell whose document
    // lies under which path.
    for (int i = 0; i < 3; ++i)
        home_.write(Idiom_MakeFilePath(&t[i]), phraseOf(t[i]) + " document");
    bool stayedOpen = false;
    int edits = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == 665) {
            ++edits;
            // The edit dialog opens twice: the first time the key becomes B, which is taken, and
            // the second time D, which is free.
            EXPECT_TRUE(d.type(1001, edits == 1 ? "B" : "D"));
            EXPECT_TRUE(d.click(IDOK));
            if (edits == 1) {
                stayedOpen = d.isOpen();
                // A refused edit has to be cancelled, or the list dialog beneath it would not get
                // control back.
                if (stayedOpen) d.click(IDCANCEL);
            }
            return;
        }
        EXPECT_TRUE(d.select(1001, 0));
        EXPECT_TRUE(d.click(10002));  // A to B: refused
        EXPECT_TRUE(d.select(1001, 2));
        EXPECT_TRUE(d.click(10002));  // C to D: its document follows
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    run(kActIdiomList);
    // The hook refers to this test's local variables, so it is removed before they go out of
    // scope.
    L20_SetDialogHook({});
    EXPECT_TRUE(stayedOpen);
    // The list was left with Cancel, yet D is in the table: an accepted edit takes effect at once.
    EXPECT_EQ(keys(), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(test::TestHome::read(Idiom_MakeFilePath(&t[0])), "alpha document");
    EXPECT_EQ(test::TestHome::read(Idiom_MakeFilePath(&t[1])), "beta document");
    // The path is made from the entry's present key, D, so finding the gamma text there shows that
    // the document moved along with the key.
    EXPECT_EQ(test::TestHome::read(Idiom_MakeFilePath(&t[2])), "gamma document");
}

}  // namespace
