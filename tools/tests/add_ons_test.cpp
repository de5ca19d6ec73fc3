// The translator add-on with a test translator of ours (it reverses the
// words of each sentence) in both of its ways of working, the translator
// dialog, the sound theme with a recording player, and the dictionaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "layout/text/tools_link.h"
#include "files/tools_link.h"
#include "model/tools_link.h"
#include "tools/mail_merge.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/tests/model_fixture.h"
#include "model/tests/model_links.h"
#include "tools/tests/ui_environment.h"
#include "tools/tests/add_on_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/busy.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/message_box.h"
#include "tools/add_ons.h"
#include "platform/input/dictionary_module.h"
#include "tools/dictionary.h"
#include "tools/translator.h"

namespace {

constexpr int kActTranslate = 526;


// Gives each test a document registered in a window and the edit and add-on actions installed. The
// translator is picked through ini keys, so a test first calls configure, then setTexts, and then
// runs the translation on the current document.
class TranslatorTest : public test::AddOnTest<test::ModelTest> {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Comes after the base's set-up because the registration hands on the fixture's doc_.
        registerDocWindow();
        Cmd_InstallEditHandlers();
        Tools_InstallAddOnActions();
        Sound_UseLibraryForTests("libjwsound.so");
        // The status keys are heard only where a test asks for them.
        L20_WriteIniString(kSoundIniSection, "Enable", "FALSE", kSoundIniFile);
    }
    void TearDown() override {
        Trans_Shutdown(1);
        // The hooks set by the tests capture locals of the test body by reference. Those are gone
        // by now, so empty hooks must replace them before anything else can open a dialog or a
        // message box.
        L20_SetDialogHook({});
        L20_SetMessageBoxHook({});
        ModelTest::TearDown();
    }

    // Chooses a translator section naming a library (and entry points).
    static void configure(const std::string& section, const std::string& dll) {
        // One key holds the name of the chosen section, and that section names the library. The
        // value may go on with entry names after commas, as in
        // "libjwtrans-reverse.so,XTrans_InitFile".
        L20_WriteIniString(kTransIniSection, "LXTranslator", section.c_str(), kTransIniFile);
        L20_WriteIniString(section, "DllName", dll.c_str(), kTransIniFile);
    }

    std::vector<std::string> texts() {
        std::vector<std::string> out;
        Paragraph* head = body();
        Paragraph* p = head;
        // The ring is walked with the test at the end, since the head is both the first paragraph
        // and the sign to stop. Each text leaves out the paragraph's closing unit.
        do {
            out.push_back(Code_HStrToUtf8(HStringView(Para_Text(p), static_cast<std::size_t>(p->length - 1))));
            p = p->next;
        } while (p != head);
        return out;
    }

    // Sets only the end and the mode; the start keeps the defaults of a new record. The last index
    // is the number of text units in the last paragraph, 9 for "six seven".
    static TranslateRecord wholeText(std::int32_t lastPara, std::int32_t lastIndex, int mode) {
        TranslateRecord r;
        r.endPara = lastPara;
        r.endIndex = lastIndex;
        r.mode = mode;
        return r;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it covers the
    // fixture's own ini writes as well as those of the test.
    test::TestHome home_;
};

TEST(TranslatorConfig, TheChosenSectionGivesTheLibraryAndItsEntryNames) {
    test::TestHome home;
    TranslatorConfig c;
    EXPECT_EQ(Trans_ReadConfig(&c), 0);  // nothing chosen
    // The names after the library go by position: init, uninit, data. In the second row the third
    // item is blank, so uninit keeps its default while data becomes "Mine", and the blanks around
    // the names are dropped.
    const struct {
        const char* dll;
        int answer;
        const char* library;
        const char* init;
        const char* data;
    } cases[] = {
        {"libjwtrans-reverse.so", 1, "libjwtrans-reverse.so", "XTrans_Init", "XTrans_Data"},
        {"libjwtrans-reverse.so, XTrans_InitFile, , Mine", 1, "libjwtrans-reverse.so",
         "XTrans_InitFile", "Mine"},
        {"", 0, "", "", ""},
        // Only a plain name of the add-on folder: never a path elsewhere.
        {"/tmp/libjwtrans-reverse.so", 0, "", "", ""},
        {"../addons/libjwtrans-reverse.so", 0, "", "", ""},
    };
    L20_WriteIniString(kTransIniSection, "LXTranslator", "Reverse", kTransIniFile);
    for (const auto& k : cases) {
        L20_WriteIniString("Reverse", "DllName", k.dll, kTransIniFile);
        // Each row starts from an empty config, so that a name left over from the row before
        // cannot satisfy a check.
        c = {};
        EXPECT_EQ(Trans_ReadConfig(&c), k.answer) << k.dll;
        if (k.answer != 1) continue;
        EXPECT_EQ(c.library, k.library) << k.dll;
        EXPECT_EQ(c.initName, k.init) << k.dll;
        EXPECT_EQ(c.uninitName, "XTrans_Uninit") << k.dll;
        EXPECT_EQ(c.dataName, k.data) << k.dll;
        // The section has no MenuString, so its own name serves as the menu text.
        EXPECT_EQ(c.menuText, "Reverse") << k.dll;
    }
}

TEST_F(TranslatorTest, SentencesEndAfterTheirMarkWithTheBlanksAfterItLeftOut) {
    Paragraph* p = setTexts({"It costs 3.5 won. Good day!  Why? end"});
    std::vector<std::string> got;
    // Each pair is a half-open range of units in the paragraph, so b - a is the sentence's length.
    for (const auto& [a, b] : Trans_Sentences(p, 0, p->length - 1))
        got.push_back(Code_HStrToUtf8(HStringView(Para_Text(p) + a, static_cast<std::size_t>(b - a))));
    // A full stop ends a sentence even inside a number, which splits "3.5" in two. The two blanks
    // after "Good day!" belong to no sentence, and "end" counts as one without any mark.
    EXPECT_EQ(got, (std::vector<std::string>{"It costs 3.", "5 won.", "Good day!", "Why?", "end"}));
}

TEST_F(TranslatorTest, EachTranslationFollowsItsSourceParagraph) {
    configure("Reverse", "libjwtrans-reverse.so");
    setTexts({"one two three. four five!", "six seven"});
    TranslateRecord r = wholeText(1, 9, 1);
    EXPECT_EQ(Trans_TranslateSelection(*g_curDoc, &r), 1);
    // Mode 1 puts each result behind its own source. Words are reversed within a sentence and the
    // mark stays last; the blank between two sentences is not carried over, hence "one.five".
    EXPECT_EQ(texts(), (std::vector<std::string>{"one two three. four five!", "three two one.five four!",
                                                 "six seven", "seven six"}));
    // The order counts here. Converting appears once although the run has three sentences.
    EXPECT_EQ(Trans_StatusKeysForTests(),
              (std::vector<std::string>{"UT_Translate_Start", "UT_Translate_Inited",
                                        "UT_Translate_Converting", "UT_Translate_ResultInsert",
                                        "UT_Translate_End"}));
}

// What the busy state tells the status bar's panel while a translation
// runs; it stops the work at the sentence `stopAt` (0: never).
class ProgressRecorder final : public BusyDisplay {
  public:
    void begin(int kind) override { kinds.push_back(kind); }
    void end() override { ++ended; }
    // The comparison is >= so that the answer stays yes for later sentences too, once the stop has
    // been reached.
    bool cancelled(long units) override { return stopAt != 0 && units >= stopAt; }
    void progress(long long done, long long total) override { shown.emplace_back(done, total); }
    std::vector<int> kinds;
    int ended = 0;
    long stopAt = 0;
    std::vector<std::pair<long long, long long>> shown;
};

TEST_F(TranslatorTest, TheBusyPanelFollowsTheSentencesAndTheStatusBarSaysWhatIsDone) {
    configure("Reverse", "libjwtrans-reverse.so");
    setTexts({"one two. three four!", "five six"});
    ProgressRecorder panel;
    test::Installed<BusyDisplay> use(g_busyDisplay, &panel);
    TranslateRecord r = wholeText(1, 8, 1);
    EXPECT_EQ(Trans_TranslateSelection(*g_curDoc, &r), 1);
    // The whole run is one busy state, begun once with kind 2 and ended once, not one for each
    // paragraph.
    EXPECT_EQ(panel.kinds, std::vector<int>{2});
    EXPECT_EQ(panel.ended, 1);
    // 20 units in the first paragraph, 8 in the second: each sentence
    // moves the gauge on to where it ends.
    using Shown = std::vector<std::pair<long long, long long>>;
    // "one two." ends at unit 8. The second sentence ends at 20, with the blank before it counted
    // in, and the second paragraph adds its 8 to reach 28.
    EXPECT_EQ(panel.shown, (Shown{{8, 28}, {20, 28}, {28, 28}}));
    const ResModule* res = L20_CurrentResModule();
    EXPECT_EQ(Code_HStrToUtf8(g_edit->statusMessage), L20_LoadResString(res, RES_TEXT(9525)));
    // Two empty strings would also have passed the comparison above; this rules that out.
    EXPECT_FALSE(g_edit->statusMessage.empty());

    // Stopped from the panel at the second sentence: what was translated
    // before goes in, the rest does not, and the status bar says it stopped.
    setTexts({"one two. three four!", "five six"});
    // Assigning to the same object clears its records while the pointer installed above stays
    // good. That is why `ended` is 1 again below and not 2.
    panel = ProgressRecorder{};
    panel.stopAt = 2;
    r = wholeText(1, 8, 1);
    EXPECT_EQ(Trans_TranslateSelection(*g_curDoc, &r), 1);
    // The stop falls inside the first paragraph, so its translation holds only the first sentence,
    // and the second paragraph gets none.
    EXPECT_EQ(texts(), (std::vector<std::string>{"one two. three four!", "two one.", "five six"}));
    EXPECT_EQ(Trans_StatusKeysForTests().back(), "UT_Translate_End");
    EXPECT_EQ(Code_HStrToUtf8(g_edit->statusMessage), L20_LoadResString(res, RES_TEXT(9524)));
    EXPECT_EQ(panel.ended, 1);
}

TEST_F(TranslatorTest, AfterTheRangeTwoParagraphsBecomeTwoNewParagraphs) {
    configure("Reverse", "libjwtrans-reverse.so");
    setTexts({"a b", "c d"});
    TranslateRecord r = wholeText(1, 3, 2);
    Trans_TranslateSelection(*g_curDoc, &r);
    // Mode 2 keeps the sources together and adds the results behind the whole range, in the order
    // of their sources.
    EXPECT_EQ(texts(), (std::vector<std::string>{"a b", "c d", "b a", "d c"}));
}

TEST_F(TranslatorTest, TheFileModeTranslatesTheWholeTextAtOnce) {
    configure("Reverse", "libjwtrans-reverse.so,XTrans_InitFile");
    setTexts({"a b c", "d e"});
    // The mode is 1, as in the test where each translation follows its source, yet in the file
    // mode the results come after the whole text.
    TranslateRecord r = wholeText(1, 3, 1);
    Trans_TranslateSelection(*g_curDoc, &r);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a b c", "d e", "c b a", "e d"}));
    // The temporary files are gone.
    EXPECT_FALSE(std::filesystem::exists(L20_GetDir(kDirTemp) + "$TRANSRC.TMP"));
    EXPECT_FALSE(std::filesystem::exists(L20_GetDir(kDirTemp) + "$TRANRES.TMP"));
}

TEST_F(TranslatorTest, ResultFilePiecesEndAtZeroEofOrCarriageReturn) {
    // The length is given because the bytes contain a zero: 5 + 4 + 6 + 5 + 4 = 24. Without it the
    // string would end after "three". The pair \r\n makes one break and no empty piece.
    const std::string bytes("one\r\ntwo\x1a" "three\0four\rfive", 24);
    std::vector<std::string> got;
    for (const HString& piece : Trans_ResultPieces(bytes, false, 0)) got.push_back(Code_HStrToUtf8(piece));
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three", "four", "five"}));
    const std::u16string wide = u"ab\r\ncd";
    // The same splitting on two-byte units: six units are handed over as twelve bytes, and the
    // flag `true` has them read as wide text.
    const std::string wideBytes(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    got.clear();
    for (const HString& piece : Trans_ResultPieces(wideBytes, true, 0)) got.push_back(Code_HStrToUtf8(piece));
    EXPECT_EQ(got, (std::vector<std::string>{"ab", "cd"}));
}

TEST_F(TranslatorTest, ChangingTheTranslatorUnloadsTheFirstOne) {
    configure("Reverse", "libjwtrans-reverse.so");
    setTexts({"x y"});
    TranslateRecord r = wholeText(0, 3, 1);
    Trans_TranslateSelection(*g_curDoc, &r);
    // The library file stays the same; another section and another init name are enough to count
    // as a change.
    configure("ReverseFiles", "libjwtrans-reverse.so,XTrans_InitFile");
    r = wholeText(0, 3, 1);
    Trans_TranslateSelection(*g_curDoc, &r);
    const std::vector<std::string>& keys = Trans_StatusKeysForTests();
    // An assertion that ends the test, since indexing a shorter list would read past its end.
    ASSERT_GE(keys.size(), 3u);
    // The list holds the second run only; in the first run Inited would stand at this place. The
    // old translator is released before the new one is started.
    EXPECT_EQ(keys[1], "UT_Translate_Uninit");
    EXPECT_EQ(keys[2], "UT_Translate_Inited");
}

TEST_F(TranslatorTest, AMissingTranslatorInsertsNothingAndTheActionSaysSo) {
    configure("Gone", "libjwtrans-absent.so");
    setTexts({"x y"});
    TranslateRecord r = wholeText(0, 3, 1);
    // The answer is 1 even though the library is absent, so only the unchanged text shows that
    // nothing was inserted.
    EXPECT_EQ(Trans_TranslateSelection(*g_curDoc, &r), 1);
    EXPECT_EQ(texts(), std::vector<std::string>{"x y"});
    // With no translator chosen the action tells the user.
    L20_WriteIniString(kTransIniSection, "LXTranslator", "", kTransIniFile);
    std::string shown;
    // The hook takes the place of the user: it keeps the text shown and answers, so that the
    // action does not wait at an open box.
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        shown = call.text;
        return 101;
    });
    Cmd_Execute(kActTranslate, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(shown, L20_LoadResString(L20_CurrentResModule(), RES_TEXT(9500)));
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(texts(), std::vector<std::string>{"x y"});
}

TEST_F(TranslatorTest, TheDialogChoosesTheTranslatorPlaceAndMarking) {
    L20_WriteIniString(kTransIniSection, "LXTranslators", "First,Second", kTransIniFile);
    L20_WriteIniString(kTransIniSection, "LXTranslator", "Second", kTransIniFile);
    L20_WriteIniString("First", "MenuString", "The first", kTransIniFile);
    L20_WriteIniString("Second", "DllName", "libjwtrans-reverse.so", kTransIniFile);
    TranslateRecord r;
    std::vector<std::string> items;
    // Differs from the expected 1, so the check below fails if the hook never ran.
    int selected = -2;
    L20_SetDialogHook([&](DialogDriver& d) {
        // The state on opening is read before anything is clicked; afterwards these values would
        // be those chosen by the test.
        for (int i = 0; i < d.itemCount(1005); ++i) items.push_back(d.itemText(1005, i));
        selected = d.selection(1005);
        EXPECT_EQ(d.checkState(1002), 1);
        EXPECT_EQ(d.checkState(1007), 1);  // the first opening marks with colour 0
        EXPECT_EQ(d.selection(1009), 0);
        EXPECT_FALSE(d.enabled(1010));
        // Choosing 1004, where 1002 was checked on opening, gives mode 2 below. Item 0 is the
        // first translator, and the click on 1 accepts the dialog.
        d.click(1004);
        d.select(1005, 0);
        d.click(1);
    });
    ASSERT_EQ(DlgTranslator_Run(&r), 1);
    // "First" shows its MenuString, while "Second" has none and shows its section name.
    EXPECT_EQ(items, (std::vector<std::string>{"The first", "Second"}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.marking, 2);
    EXPECT_EQ(r.colour, 0);
    // Accepting the dialog also stores the choice: the key held "Second" when it opened.
    EXPECT_EQ(L20_GetIniString(kTransIniSection, "LXTranslator", "", kTransIniFile), "First");
}

// ---- Sounds --------------------------------------------------------------------------------

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override { Sound_UseLibraryForTests("libjwsound.so"); }
    // One of the tests switches to an absent library. Naming the usual one again keeps that choice
    // from reaching the tests that follow.
    void TearDown() override { Sound_UseLibraryForTests("libjwsound.so"); }

    // A theme whose player records what it plays.
    std::string recordingTheme() {
        const std::string theme = home_.path("theme/Test.thm");
        // The theme chooses the recording player and gives each key its wave. A bare name is
        // looked for beside the theme file, so start.wav becomes theme/start.wav, while /s/end.wav
        // stays as written.
        home_.write(theme, "[Player]\nBackend=record\nRecordFile=" + record() +
                               "\n[Keys]\nJWDW97_START=start.wav\nJWDW97_END=/s/end.wav\n"
                               "UT_Translate_End=done.wav\n");
        L20_WriteIniString(kSoundIniSection, "Theme", theme.c_str(), kSoundIniFile);
        return theme;
    }
    std::string record() const { return home_.path("played.txt"); }

    test::TestHome home_;
};

TEST_F(SoundTest, EventKeysReachThePlayerInUpperCaseWithTheirFiles) {
    recordingTheme();
    L20_WriteIniString(kSoundIniSection, "Enable", "true", kSoundIniFile);  // lower case counts
    EXPECT_EQ(Sound_PlayWaveKey("JWDW97_START"), 1);
    // Keys are found whatever their case: this one matches UT_Translate_End in the theme and is
    // recorded in upper case.
    EXPECT_EQ(Sound_PlayWaveKey("ut_translate_end"), 1);
    EXPECT_EQ(Sound_PlayWaveKey("NO_SUCH_KEY"), 0);
    EXPECT_EQ(Sound_PlayWaveKey("jwdw97_end"), 1);
    // Four calls leave three lines, because the unknown key never reached the player.
    EXPECT_EQ(test::TestHome::read(record()), "JWDW97_START\t" + home_.path("theme/start.wav") +
                                                  "\nUT_TRANSLATE_END\t" + home_.path("theme/done.wav") +
                                                  "\nJWDW97_END\t/s/end.wav\n");
}

TEST_F(SoundTest, ADisabledThemeOrAMissingAddOnPlaysNothing) {
    // The two causes are tried apart: first the theme is off with the add-on present, then the
    // theme is on with the add-on absent, so each 0 has a single reason.
    recordingTheme();
    L20_WriteIniString(kSoundIniSection, "Enable", "FALSE", kSoundIniFile);
    EXPECT_EQ(Sound_PlayWaveKey("JWDW97_START"), 0);
    Sound_UseLibraryForTests("libjwsound-absent.so");
    L20_WriteIniString(kSoundIniSection, "Enable", "TRUE", kSoundIniFile);
    EXPECT_EQ(Sound_PlayWaveKey("JWDW97_START"), 0);
    EXPECT_EQ(Sound_IsAvailable(), 0);
    // No record file exists, so neither attempt reached the player.
    EXPECT_FALSE(std::filesystem::exists(record()));
}

TEST_F(SoundTest, WithoutAThemeTheInstalledOneIsTakenAndWrittenBack) {
    // No theme key has been written here, so the loader has to fall back on the theme in the data
    // folder. Both the theme and its folder are then expected in the ini file.
    EXPECT_EQ(Sound_LoadConfig(), 1);
    const std::string theme = L20_GetIniString(kSoundIniSection, "Theme", "", kSoundIniFile);
    EXPECT_EQ(theme, L20_GetDir(kDirData) + "jwdw/Tonewave/Default.thm");
    EXPECT_TRUE(std::filesystem::exists(theme));
    EXPECT_EQ(L20_GetIniString(kSoundIniSection, "Path", "", kSoundIniFile),
              L20_GetDir(kDirData) + "jwdw/Tonewave/");
}

TEST_F(TranslatorTest, TheTranslationsStatusKeysAreHeardThroughTheTheme) {
    const std::string theme = home_.path("t.thm");
    const std::string played = home_.path("played.txt");
    home_.write(theme, "[Player]\nBackend=record\nRecordFile=" + played +
                           "\n[Keys]\nUT_Translate_Start=a.wav\nUT_Translate_End=b.wav\n");
    L20_WriteIniString(kSoundIniSection, "Theme", theme.c_str(), kSoundIniFile);
    // Undoes the FALSE written by SetUp, which keeps the other translator tests silent.
    L20_WriteIniString(kSoundIniSection, "Enable", "TRUE", kSoundIniFile);
    Sound_UseLibraryForTests("libjwsound.so");
    configure("Reverse", "libjwtrans-reverse.so");
    setTexts({"x y"});
    TranslateRecord r = wholeText(0, 3, 1);
    Trans_TranslateSelection(*g_curDoc, &r);
    // The theme has waves for two of the run's keys. The ones between them, such as Inited and
    // Converting, have none and leave no line.
    EXPECT_EQ(test::TestHome::read(played),
              "UT_TRANSLATE_START\t" + home_.path("a.wav") + "\nUT_TRANSLATE_END\t" + home_.path("b.wav") + "\n");
}

// Status keys given with the sound flag reach the theme's player: shown
// and heard (flag 4), or heard only, the shown message kept (flags 12, as
// printing announces itself); a plain message plays nothing.
class StatusSoundTest : public TranslatorTest {
  protected:
    void SetUp() override {
        TranslatorTest::SetUp();
        Tools_InstallMailMerge();
    }
    void TearDown() override {
        // The three links are global and would outlast this fixture, so they are taken out before
        // the base is torn down.
        g_modelTools.install(nullptr);
        g_layoutTools.install(nullptr);
        g_mergeDataFiles.install(nullptr);
        TranslatorTest::TearDown();
    }
};

TEST_F(StatusSoundTest, StatusKeysWithTheSoundFlagArePlayedByTheTheme) {
    const std::string theme = home_.path("s.thm");
    const std::string played = home_.path("played.txt");
    home_.write(theme, "[Player]\nBackend=record\nRecordFile=" + played +
                           "\n[Keys]\nPR_Printing_End=end.wav\nUPLOADHTML_START=up.wav\n");
    L20_WriteIniString(kSoundIniSection, "Theme", theme.c_str(), kSoundIniFile);
    L20_WriteIniString(kSoundIniSection, "Enable", "TRUE", kSoundIniFile);
    Sound_UseLibraryForTests("libjwsound.so");
    const auto message = [] { return Code_HStrToUtf8(g_edit->statusMessage); };

    View_SetStatusMessage("UPLOADHTML_START", kStatusSound);
    EXPECT_EQ(message(), "UPLOADHTML_START");
    // This text also serves the next step: a key that is only heard has to leave it standing.
    View_SetStatusMessage("shown only", 0);
    EXPECT_EQ(message(), "shown only");
    View_SetStatusMessage("PR_Printing_End", kStatusSound | kStatusSoundOnly);
    EXPECT_EQ(message(), "shown only");
    // Two lines for three messages, since the plain one was not played. The keys are in upper case
    // here, though the status bar shows them as they were given.
    EXPECT_EQ(test::TestHome::read(played), "UPLOADHTML_START\t" + home_.path("up.wav") +
                                                "\nPR_PRINTING_END\t" + home_.path("end.wav") + "\n");
}

// ---- Dictionaries --------------------------------------------------------------------------

HString units(const std::string& utf8) {
    return Code_Utf8ToHStr(utf8);
}

TEST(Dictionaries, WordsCharactersAndSynonymsComeFromTheInstalledData) {
    const std::vector<std::string> school = L20_DicWordEntries(units("학교"));
    // Only the beginning of a line is compared, because an entry may go on with more text after
    // the word, and the list may hold other words of the same sound.
    EXPECT_NE(std::find_if(school.begin(), school.end(),
                           [](const std::string& l) { return l.starts_with("學校"); }),
              school.end());
    // A character is looked up by a single unit, hence the [0]; words and synonyms take the whole
    // text.
    const std::string learn = L20_DicCharEntry(units("學")[0]);
    EXPECT_TRUE(learn.starts_with("學  학")) << learn;
    EXPECT_NE(learn.find("learning"), std::string::npos) << learn;
    // The capital letter is on purpose: the word has to be found in spite of it.
    const std::vector<std::string> happy = L20_DicSynonyms(units("Happy"));
    EXPECT_NE(std::find(happy.begin(), happy.end(), "glad"), happy.end());
    EXPECT_TRUE(L20_DicSynonyms(units("qzxjw")).empty());
    EXPECT_FALSE(L20_DicWordEntries(units("happy")).empty());
}

class DictionaryTest : public TranslatorTest {
  protected:
    // Answers the list dialog with its first line; keeps what it showed.
    void chooseFirst() {
        // Control 1000 shows the word looked up and 1001 the list of answers. Both are copied
        // before the click on 1 closes the dialog.
        L20_SetDialogHook([&](DialogDriver& d) {
            headline_ = d.text(1000);
            // The hook may run for several dialogs in one test; clearing keeps only the lines of
            // the latest.
            lines_.clear();
            for (int i = 0; i < d.itemCount(1001); ++i) lines_.push_back(d.itemText(1001, i));
            d.select(1001, 0);
            d.click(1);
        });
    }
    std::string headline_;
    std::vector<std::string> lines_;
};

TEST_F(DictionaryTest, TheThesaurusInsertsTheChosenWordAtTheCaret) {
    Paragraph* head = setTexts({"happy "});
    // Index 5 lies between "happy" and the blank, so the word to look up is the one that ends at
    // the caret.
    Caret_DoSetPos(head, 5);
    chooseFirst();
    Cmd_Execute(419, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(headline_, "happy");
    ASSERT_FALSE(lines_.empty());
    // The chosen word is added at the caret and does not replace "happy"; the blank moves behind
    // it.
    EXPECT_EQ(texts(), std::vector<std::string>{"happy" + lines_[0] + " "});
}

TEST_F(DictionaryTest, TheCharacterDictionaryInsertsTheChosenHanja) {
    Paragraph* head = setTexts({"學校 "});
    // Each of the two characters is one unit, so index 2 is right behind the word.
    Caret_DoSetPos(head, 2);
    chooseFirst();
    Cmd_Execute(418, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(headline_, "學校");
    // One line for each character of the word. The first is chosen, so 學 is inserted behind 學校.
    EXPECT_EQ(lines_.size(), 2u);
    EXPECT_EQ(texts(), std::vector<std::string>{"學校學 "});
    // A read-only document shows the dictionary and keeps its text.
    g_edit->flags |= kEditReadOnly;
    // Set beforehand so that the check below can show that the read-only run left the flag alone.
    g_docInfo->saved = 1;
    // Emptied so that a headline found afterwards must come from the second opening and not from
    // the first.
    headline_.clear();
    Cmd_Execute(418, kRunWithoutDialog, nullptr, 0);
    // Taken off again before setTexts, which has to write to the document.
    g_edit->flags &= ~kEditReadOnly;
    EXPECT_FALSE(headline_.empty()) << "the dictionary was shown";
    EXPECT_EQ(texts(), std::vector<std::string>{"學校學 "});
    EXPECT_EQ(g_docInfo->saved, 1);
    // Clears the error state, so that nothing recorded in the read-only run carries over into the
    // steps below.
    L20_SetError(0);
    // At a word without Hanja the action cannot run.
    head = setTexts({"school"});
    Caret_DoSetPos(head, 3);
    EXPECT_EQ(Cmd_IsEnabled(418), 0);
}

TEST_F(DictionaryTest, ASearchSendsOnlyTheKoreanPartAndOtherModesAnswerMinusOne) {
    chooseFirst();
    HString text = units("學校학교");
    // Filling up to 81 units with zeros closes the text behind its four units and gives the
    // request a buffer larger than the text.
    text.resize(81, 0);
    // The count of 4 covers both words, yet only the last two units reach the dialog: the Hanja in
    // front are left out of the search.
    EXPECT_EQ(App_DictionaryRequest(text.data(), 4, 16), 1);
    EXPECT_EQ(headline_, "학교");
    EXPECT_EQ(App_DictionaryRequest(text.data(), 4, 7), -1);
    // Neither the search nor the refused mode may leave a dictionary window behind.
    EXPECT_EQ(App_FindDictionaryWindow(), nullptr);
}


}  // namespace
