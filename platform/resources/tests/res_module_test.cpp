/*
 * Checks the loaded resource module: loading and refusing bundles, lookups by language with the
 * fallback to the other one, bounded copies, error texts, the choice of language and access keys.
 * Some tests read the bundle the build made; the others write a small one into a test folder and
 * point JWDW_RES_FILE at it before loading. The module and the chosen language are state of the
 * whole program, so the fixture resets both around each test. Failures are read from the pending
 * errors, which test::drainErrors collects.
 */
#include "platform/resources/res_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/tests/test_support.h"

namespace {

using test::TestHome;

class ResModuleTest : public ::testing::Test {
  protected:
    // A module left loaded would be answered again by the next load, whatever file the test has
    // set up, so it is freed first. The tests then start in Korean unless they choose otherwise.
    void SetUp() override {
        L20_FreeResModule();
        Res_SetLanguage(ResLanguage::Korean);
    }
    void TearDown() override {
        L20_FreeResModule();
        Res_SetLanguage(ResLanguage::Korean);
    }

    // Points the program at a bundle file of its own holding `bytes`.
    std::string useBundleBytes(std::string_view bytes) {
        // Has to run before L20_LoadResModule, which looks at the path only when no module is
        // loaded. The path is returned because error messages begin with it.
        const std::string path = home_.path("jwdw.res");
        home_.write(path, bytes);
        home_.setEnv("JWDW_RES_FILE", path);
        return path;
    }
    std::string useBundle(const ResBundle& bundle) { return useBundleBytes(Bundle_Encode(bundle)); }

    TestHome home_;
};

TEST_F(ResModuleTest, ShippedBundleHasBothLanguages) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr) << L20_GetErrorStr();
    EXPECT_EQ(L20_LoadResModule(), module);  // loaded once
    EXPECT_EQ(L20_CurrentResModule(), module);
    for (const ResLanguage language : {ResLanguage::Korean, ResLanguage::English}) {
        // Only the chosen language changes here, not the module: a lookup asks for the language at
        // the time of the call, so one loaded module serves both.
        Res_SetLanguage(language);
        EXPECT_EQ(L20_LoadResString(module, 5972), "NanumMyeongjo");
        EXPECT_EQ(L20_LoadResString(module, 5983), "NanumGothic");
    }
    Res_SetLanguage(ResLanguage::English);
    EXPECT_EQ(L20_LoadResString(module, 9459), "&Minimize All");
    Res_SetLanguage(ResLanguage::Korean);
    EXPECT_EQ(L20_LoadResString(module, 9459),
              "\xEB\xAA\xA8\xEB\x91\x90 \xEC\xB5\x9C\xEC\x86\x8C"
              "\xED\x99\x94(&M)");  // 모두 최소화(&M)
    L20_FreeResModule();
    EXPECT_EQ(L20_CurrentResModule(), nullptr);
}

TEST_F(ResModuleTest, ShippedMenusKeepTheSubmenuPlaces) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr) << L20_GetErrorStr();
    // The window list follows two places after item 17050 of the Window menu,
    // the recent files follow item 10105 of the File menu.
    struct Case {
        // The menu's number, how many popups it has, and the places of its Window and Insert
        // popups counted from 0. Code that reaches a popup by its place breaks when one is added
        // or moved, and this table has to change with it.
        int menu;
        std::size_t popups;
        std::size_t window;
        std::size_t insert;
    };
    for (const Case c : {Case{415, 9, 7, 5}, Case{442, 7, 5, 4}}) {
        const MenuRes* menu = Res_FindMenu(module, c.menu);
        ASSERT_NE(menu, nullptr) << c.menu;
        ASSERT_EQ(menu->items.size(), c.popups) << c.menu;
        const auto& window = menu->items[c.window].children;
        // Stops the test before size() - 2 below, which for a shorter list would wrap round to a
        // huge index.
        ASSERT_GE(window.size(), 2u);
        EXPECT_EQ(window[window.size() - 2].id, 17050) << c.menu;
        EXPECT_EQ(window.back().kind, MenuItem::Kind::Separator) << c.menu;
        EXPECT_EQ(menu->items[0].children.back().id, 10105) << c.menu;
        const auto& insert = menu->items[c.insert].children;
        EXPECT_TRUE(std::any_of(insert.begin(), insert.end(), [](const MenuItem& item) {
            return item.id == 3079;
        })) << c.menu;  // Insert Object
    }
}

TEST_F(ResModuleTest, ReadsADialogTemplate) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr) << L20_GetErrorStr();
    // The module was loaded in Korean, so the lookup below is what first needs an English record.
    Res_SetLanguage(ResLanguage::English);
    const DialogTemplate* zoom = Res_FindDialog(module, 544);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->caption, "Zoom");
    EXPECT_EQ(zoom->fontFace, "NanumGothic");
    EXPECT_GT(zoom->width, 0);
    std::vector<int> ids;
    for (const DialogControl& c : zoom->controls) ids.push_back(c.id);
    for (const int id : {1, 2, 3, 1000, 1001, 1002, 1008, 1009, 1012})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    const auto spin = std::find_if(zoom->controls.begin(), zoom->controls.end(),
                                   [](const DialogControl& c) { return c.id == 1012; });
    EXPECT_EQ(spin->className, "spin");
    const auto ok = std::find_if(zoom->controls.begin(), zoom->controls.end(),
                                 [](const DialogControl& c) { return c.id == 1; });
    // The low four bits of a button's style hold its type, and 1 is the default push button; the
    // remaining bits are masked off because they may differ.
    EXPECT_EQ(ok->style & 0xF, 1u);  // the default button

    const BitmapRes* frame = Res_FindBitmap(module, 207);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 55u);
    EXPECT_EQ(frame->height, 55u);
    // Neither language has dialog 1, so the fallback finds nothing either.
    EXPECT_EQ(Res_FindDialog(module, 1), nullptr);
    EXPECT_EQ(Res_FindDialog(nullptr, 544), nullptr);
}

// The controls a user clicks or types into (buttons, check boxes, radio
// buttons, edits) never cover one another in a shipped dialog of either
// language: a check box laid over an edit or a button cannot be reached
// whole. Controls on exactly the same place are alternatives shown one at
// a time (Check All / Clear All), and the file dialog keeps one place for
// the check box of each mode.
TEST_F(ResModuleTest, ShippedDialogsKeepTheirControlsApart) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr) << L20_GetErrorStr();
    constexpr int kFileDialog = 1000;
    const std::vector<int> fileDialogModeControls = {1047, 11001, 11007, 12000};
    // Group boxes are left out because they are drawn around other controls and so overlap them by
    // design. The type is compared after masking, since 7 is a value of the low four bits and not
    // a set of flags.
    const auto reached = [](const DialogControl& c) {
        constexpr std::uint32_t kGroupBox = 7;
        if (c.className == "edit") return true;
        return c.className == "button" && (c.style & 0xF) != kGroupBox;
    };
    // The comparisons are strict, so controls that only touch do not overlap: one at x 0 with
    // width 10 and one at x 10 fail the test 10 < 0 + 10. The 16-bit fields are added as int, so
    // the sums cannot overflow.
    const auto overlap = [](const DialogControl& a, const DialogControl& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    const auto samePlace = [](const DialogControl& a, const DialogControl& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    // The numbers are looked at only in the file dialog; the same id in another dialog gets no
    // exception. The loop below asks this of both controls, so a mode control covering an ordinary
    // one is still reported.
    const auto modeControl = [&](int dialog, const DialogControl& c) {
        return dialog == kFileDialog && std::find(fileDialogModeControls.begin(), fileDialogModeControls.end(),
                                                  c.id) != fileDialogModeControls.end();
    };
    int dialogsSeen = 0;
    // bundle() reads the languages not read yet, so both are walked and not just the chosen one.
    for (const ResTable& table : module->bundle().languages) {
        for (const auto& [id, dialog] : table.dialogs) {
            ++dialogsSeen;
            const std::vector<DialogControl>& cs = dialog.controls;
            for (std::size_t i = 0; i < cs.size(); ++i) {
                // Starting behind i looks at each pair once and never compares a control with
                // itself.
                for (std::size_t j = i + 1; j < cs.size(); ++j) {
                    const DialogControl& a = cs[i];
                    const DialogControl& b = cs[j];
                    if (!reached(a) || !reached(b) || !overlap(a, b) || samePlace(a, b)) continue;
                    if (modeControl(id, a) && modeControl(id, b)) continue;
                    // Does not end the test, so one run lists all the overlaps.
                    ADD_FAILURE() << "dialog " << id << " (" << dialog.caption << "): control " << a.id
                                  << " \"" << a.text << "\" covers control " << b.id << " \"" << b.text << "\"";
                }
            }
        }
    }
    // Without this the test would pass on an empty bundle, having compared nothing. The count adds
    // up both languages, so a dialog present in both counts twice.
    EXPECT_GT(dialogsSeen, 100);
}

TEST_F(ResModuleTest, LookupsFollowTheLanguageAndFallBackToTheOther) {
    ResBundle bundle;
    // Text 1 is in both languages and shows that the chosen one wins; 2 and 3 are each in one only
    // and show the fallback in both directions; 4 is in neither and gives an empty text.
    bundle[ResLanguage::Korean].texts = {{1, "ko one"}, {2, "ko only"}};
    bundle[ResLanguage::English].texts = {{1, "en one"}, {3, "en only"}};
    bundle[ResLanguage::English].menus[7].items = {
        MenuItem{MenuItem::Kind::Command, 5, "x", 0, {}}};
    useBundle(bundle);
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr) << L20_GetErrorStr();
    struct Case {
        ResLanguage language;
        int id;
        std::string expected;
    };
    const Case cases[] = {
        {ResLanguage::Korean, 1, "ko one"},  {ResLanguage::English, 1, "en one"},
        {ResLanguage::Korean, 3, "en only"}, {ResLanguage::English, 2, "ko only"},
        {ResLanguage::Korean, 4, ""},
    };
    for (const Case& c : cases) {
        Res_SetLanguage(c.language);
        EXPECT_EQ(L20_LoadResString(module, c.id), c.expected) << c.id;
    }
    Res_SetLanguage(ResLanguage::Korean);
    // The menu is only in the English table, so menus have to fall back in the same way as texts.
    ASSERT_NE(Res_FindMenu(module, 7), nullptr);
    EXPECT_EQ(Res_FindMenu(module, 7)->items[0].id, 5);
}

TEST_F(ResModuleTest, BadBundlesAreRefusedWithAClearError) {
    ResBundle bundle;
    bundle[ResLanguage::Korean].texts = {{1, "one"}};
    const std::string good = Bundle_Encode(bundle);
    std::string newer = good;
    // The version lies in the header, which the checksum does not cover, so the file is intact
    // apart from its version and must not be called damaged.
    newer[8] = 7;
    struct Case {
        std::string name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"not a bundle", "just some text\n", "not a resource bundle of this program"},
        {"another version", newer, "a resource bundle of another version (format version 7"},
        {"truncated", good.substr(0, good.size() - 4), "the resource bundle is damaged"},
        {"empty", "", "not a resource bundle"},
    };
    for (const Case& c : cases) {
        L20_FreeResModule();
        const std::string path = useBundleBytes(c.bytes);
        EXPECT_EQ(L20_LoadResModule(), nullptr) << c.name;
        EXPECT_EQ(L20_CurrentResModule(), nullptr) << c.name;
        // Drained in every round, so that the single error expected is the one of this case and
        // none is left over for the next.
        const auto errors = test::drainErrors();
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0].first, kErrMessageText) << c.name;
        // Compares only the start of the message: rfind with position 0 answers 0 just when the
        // text begins with the path and the expected words. What follows them may change freely.
        EXPECT_EQ(errors[0].second.rfind(path + ": " + c.message, 0), 0u) << errors[0].second;
    }
}

// The start reads the records of the interface's language only; the other
// language is read when a lookup first reaches it. A fault in the other
// language's records behind a good checksum (a bundle compiler's fault: a
// file damaged later fails the checksum) leaves the start working and that
// language empty, and refuses the bundle to a start in that language.
TEST_F(ResModuleTest, OnlyTheInterfacesLanguageIsReadAtTheStart) {
    ResBundle bundle;
    bundle[ResLanguage::Korean].texts = {{1, "ko one"}};
    bundle[ResLanguage::English].texts = {{1, "en one"}, {2, "en only"}};
    std::string bytes = Bundle_Encode(bundle);
    // The English texts' section: directory entry (English, Text) at 20 +
    // 12 * 4, its offset 4 bytes in. Its second record "en only" starts
    // after the count, the first entry (number, size, 6 bytes) and the
    // second entry's number and size.
    const auto u32At = [&bytes](std::size_t at) {
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k)
            v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
        return v;
    };
    const std::size_t englishTexts = u32At(20 + 12 * 4 + 4);
    // In all 4 + 12 + 6 = 22 bytes into the section, on the first letter of "en only". The length
    // stays the same, so the checksum is the one header field that has to be written again.
    bytes[englishTexts + 4 + (6 + 6) + 6] = '\xC0';  // no UTF-8 any more
    const std::uint32_t crc = Bundle_Crc32(std::string_view(bytes).substr(20));
    for (int k = 0; k < 4; ++k)
        bytes[16 + static_cast<std::size_t>(k)] = static_cast<char>(crc >> (8 * k));
    useBundleBytes(bytes);

    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr) << L20_GetErrorStr();
    // The load has to stay silent about the English fault, since nothing has asked for that
    // language yet.
    EXPECT_TRUE(test::drainErrors().empty());
    EXPECT_EQ(L20_LoadResString(module, 1), "ko one");
    EXPECT_TRUE(module->languageStatus(ResLanguage::Korean));
    // A number only English has reaches the damaged language: nothing.
    EXPECT_EQ(L20_LoadResString(module, 2), "");
    EXPECT_EQ(module->languageStatus(ResLanguage::English).fault, BundleFault::Damaged);
    // One bad record empties the whole language: text 1 is intact in the file, yet it is not
    // offered either.
    EXPECT_TRUE(module->table(ResLanguage::English).texts.empty());

    // Needed before the second start: the loaded module would otherwise be answered again,
    // whatever the language, and the bundle would not be judged anew.
    L20_FreeResModule();
    Res_SetLanguage(ResLanguage::English);
    EXPECT_EQ(L20_LoadResModule(), nullptr);
    const auto errors = test::drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    // The number in the message is that of the altered record, so the fault can be traced to its
    // source.
    EXPECT_NE(errors[0].second.find("the resource bundle is damaged (record 2"), std::string::npos)
        << errors[0].second;
}

TEST_F(ResModuleTest, MissingBundleIsReportedWithItsPath) {
    // The folder is not created, so opening the file fails. The error is of another kind than for
    // a bad bundle, and its text is the path alone.
    const std::string path = home_.path("nowhere/jwdw.res");
    home_.setEnv("JWDW_RES_FILE", path);
    EXPECT_EQ(L20_LoadResModule(), nullptr);
    EXPECT_EQ(test::drainErrors(), (std::vector<test::Error>{{kErrFileNotFound, path}}));
}

TEST_F(ResModuleTest, BoundedCopyCutsAtACharacterBoundary) {
    ResBundle bundle;
    bundle[ResLanguage::Korean].texts = {{10, "ab\xED\x95\x9C"}};
    useBundle(bundle);
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr);
    char buffer[8];
    struct Case {
        std::size_t size;
        int length;
        std::string text;
    };
    // The text takes 5 bytes, two letters and one character of three. Size 6 just fits it with the
    // ending zero. Size 5 leaves room for 4 bytes, which would split the last character, so the
    // copy stops after "ab"; size 1 has room for the zero only.
    const Case cases[] = {
        {8, 5, "ab\xED\x95\x9C"}, {6, 5, "ab\xED\x95\x9C"}, {5, 2, "ab"}, {3, 2, "ab"}, {1, 0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(L20_LoadResString(module, 10, buffer, c.size), c.length) << c.size;
        EXPECT_EQ(std::string(buffer), c.text) << c.size;
    }
    // Puts something into the buffer first, so that the check shows the unknown number really
    // clears it and does not leave the old text standing.
    buffer[0] = 'x';
    EXPECT_EQ(L20_LoadResString(module, 11, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(L20_LoadResString(nullptr, 10, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ResModuleTest, ErrorFromATextNumber) {
    ResBundle bundle;
    // The text is given in English only while the language is Korean, so the error text has to
    // come through the fallback as well.
    bundle[ResLanguage::English].texts = {{9820, "The fax program is missing."}};
    useBundle(bundle);
    ASSERT_NE(L20_LoadResModule(), nullptr);
    L20_SetErrorResText(9820);
    L20_SetErrorResText(1);  // no such text: the number still shows
    EXPECT_EQ(test::drainErrors(),
              (std::vector<test::Error>{{kErrMessageText, "The fax program is missing."},
                                        {kErrMessageText, "[text 1]"}}));
}

TEST_F(ResModuleTest, LanguageFromTheSettingOrTheLocale) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        ResLanguage expected;
    };
    // The first variable that is set and not empty decides alone: with LC_ALL at "C" the two
    // Korean values after it are not looked at. With none set the answer is English.
    const Case cases[] = {
        {nullptr, nullptr, "ko_KR.UTF-8", ResLanguage::Korean},
        {nullptr, nullptr, "en_US.UTF-8", ResLanguage::English},
        {nullptr, nullptr, nullptr, ResLanguage::English},
        {nullptr, "ko_KR.UTF-8", "en_US.UTF-8", ResLanguage::Korean},
        {"C", "ko_KR.UTF-8", "ko_KR.UTF-8", ResLanguage::English},
        {"", "", "ko", ResLanguage::Korean},  // empty values do not count
    };
    // Keeps a variable that is not set (null) apart from one set to an empty text; the table has
    // cases of both.
    const auto value = [](const char* v) {
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    for (const Case& c : cases) {
        home_.setEnv("LC_ALL", value(c.lcAll));
        home_.setEnv("LC_MESSAGES", value(c.lcMessages));
        home_.setEnv("LANG", value(c.lang));
        EXPECT_EQ(Res_LanguageFromLocale(), c.expected) << (c.lang ? c.lang : "-");
        // 2 is neither of the two known settings, so it has to give the same answer as the locale.
        EXPECT_EQ(Res_LanguageFromSetting(2), c.expected);
    }
    EXPECT_EQ(Res_LanguageFromSetting(1), ResLanguage::Korean);
    // The last case left the locale Korean, so this also shows that a saved setting wins over the
    // locale.
    EXPECT_EQ(Res_LanguageFromSetting(0), ResLanguage::English);
}

TEST(ResAccessKeyTest, AccessKeys) {
    struct Case {
        std::string text;
        char32_t key;
        int marks;
        bool endsWithMark;
    };
    // In "&&&Save" the first two signs are a plain ampersand and the third marks S. In "two &keys
    // &here" both marks are counted but only the first gives the key, raised from k to K. The
    // Korean character is put together from its bytes ED 95 9C: 0xD, then 0x15 and 0x1C shifted in
    // six bits at a time, giving 0xD55C. A mark at the very end counts as a mark but leaves the
    // key at 0.
    const Case cases[] = {
        {"&File", 'F', 1, false},
        {"E&xit", 'X', 1, false},
        {"\xED\x8C\x8C\xEC\x9D\xBC(&f)", 'F', 1, false},  // 파일(&f)
        {"&\xED\x95\x9C", 0xD55C, 1, false},              // &한
        {"Fish && Chips", 0, 0, false},
        {"&&&Save", 'S', 1, false},
        {"plain", 0, 0, false},
        {"two &keys &here", 'K', 2, false},
        {"dangling&", 0, 1, true},
    };
    for (const Case& c : cases) {
        const AccessKeyScan scan = Res_ScanAccessKeys(c.text);
        EXPECT_EQ(scan.key, c.key) << c.text;
        EXPECT_EQ(scan.marks, c.marks) << c.text;
        EXPECT_EQ(scan.endsWithMark, c.endsWithMark) << c.text;
        EXPECT_EQ(Res_AccessKey(c.text), c.key) << c.text;
    }
}

}  // namespace
