/*
 * Checks the readers of the resource sources against good fixtures, a table of malformed snippets,
 * and language pairs that agree or differ. The malformed cases and the language pairs go through
 * the parse helper, which picks a parser from the kind of file, so a BadSource serves both as a
 * fault case and as a plain carrier of contents. Faults are compared by their "file:line: " prefix
 * and a piece of the message, or as whole strings where the wording matters. The last test does
 * not exercise the readers as such: it reads data/resources and checks the menus found there.
 */
#include "platform/resources/tool/res_source.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "platform/tests/test_support.h"

namespace {

// Root of the fixture tree. Its good folder is used twice, by the test of whole sources and as the
// root of bitmap paths in parse, so moving a file there can break either.
const std::string kSourceFixtures = test::sourcePath("platform/resources/tests/fixtures");

TEST(ResSourceTest, ReadsGoodSourcesOfBothLanguages) {
    std::array<SourceTable, kResLanguageCount> tables;
    Diagnostics faults;
    // Stops the test here on failure, because the lookups below use at(), which throws for a
    // number that was not read. The message looks at faults[0] only when there is one.
    ASSERT_TRUE(ResSource_ReadAll(kSourceFixtures + "/good", tables, faults))
        << (faults.empty() ? "" : faults[0]);
    // The array is indexed by language: Korean at 0, English at 1. The places checked at the end
    // of this test rely on the same order.
    const ResTable& ko = tables[0].table;
    const ResTable& en = tables[1].table;

    // The expected UTF-8 bytes are spelled as escapes, so the comparison does not depend on the
    // encoding the compiler assumes for this file.
    EXPECT_EQ(ko.texts.at(1), "\xED\x95\x98\xEB\x82\x98");  // 하나
    EXPECT_EQ(en.texts.at(2), "two lines\nsecond line");

    // The whole tree is compared at once, so a wrong nesting, order or state fails as well as a
    // wrong text. Popups and separators have id 0, since their lines carry no number.
    const MenuRes expectedMenu{{MenuItem{
        MenuItem::Kind::Popup,
        0,
        "&File",
        0,
        {MenuItem{MenuItem::Kind::Command, 100, "&Open...", kMenuChecked, {}},
         MenuItem{MenuItem::Kind::Separator, 0, "", 0, {}},
         MenuItem{
             MenuItem::Kind::Popup,
             0,
             "&More",
             kMenuGrayed,
             {MenuItem{MenuItem::Kind::Command, 101, "E&xit", kMenuChecked | kMenuGrayed, {}}}}}}}};
    EXPECT_EQ(en.menus.at(10), expectedMenu);
    EXPECT_EQ(ko.menus.at(10).items[0].children[0].id, 100);

    const DialogTemplate& dialog = en.dialogs.at(20);
    EXPECT_EQ(dialog.caption, "Zoom \"ratio\"");
    EXPECT_EQ(dialog.width, 100);
    EXPECT_EQ(dialog.height, 50);
    EXPECT_EQ(dialog.fontPoints, 9);
    EXPECT_EQ(dialog.fontFace, "NanumGothic");
    EXPECT_EQ(dialog.style, 0x80u | 0x00C00000u);
    ASSERT_EQ(dialog.controls.size(), 3u);
    // Controls come out in the order of their lines. The id -1 of the static control is the one id
    // that several controls of a dialog may share.
    EXPECT_EQ(dialog.controls[0], (DialogControl{"button", 1, "OK", 10, 30, 40, 14, 0x10001, 0}));
    EXPECT_EQ(dialog.controls[1], (DialogControl{"static", -1, "&Name:", 5, 5, 40, 8, 0, 0}));
    EXPECT_EQ(dialog.controls[2],
              (DialogControl{"spin", 7, "", 50, 5, 45, 12, 0x10 | 0x00800000, 0x200}));

    const BitmapRes& bitmap = ko.bitmaps.at(30);
    EXPECT_EQ(bitmap.width, 3u);
    EXPECT_EQ(bitmap.height, 2u);
    // A PNG file starts with a byte that is not a letter, followed by the letters PNG, hence the
    // offset of 1.
    EXPECT_EQ(bitmap.png.substr(1, 3), "PNG");

    // Places count lines from 1, with blank and comment lines included, because they are shown to
    // whoever edits the file.
    EXPECT_EQ(tables[0].placesOf(ResKind::Text).at(2).line, 3);
    EXPECT_EQ(tables[1].placesOf(ResKind::Dialog).at(20).file,
              kSourceFixtures + "/good/en/dialogs.txt");
}

// A malformed source file and where its fault must be reported.
struct BadSource {
    const char* format;  // texts, menus, dialogs, bitmaps
    std::string contents;
    int line;
    std::string reason;  // part of the message
};

bool parse(const BadSource& c, SourceTable& out, Diagnostics& faults) {
    const std::string name = std::string(c.format) + ".txt";
    // Copied into a string so that the comparisons below look at the characters; comparing
    // c.format itself with a literal would compare pointers. A format other than the first three
    // falls through to the bitmap parser.
    const std::string format = c.format;
    if (format == "texts") return ResSource_ParseTexts(c.contents, name, out, faults);
    if (format == "menus") return ResSource_ParseMenus(c.contents, name, out, faults);
    if (format == "dialogs") return ResSource_ParseDialogs(c.contents, name, out, faults);
    return ResSource_ParseBitmaps(c.contents, name, kSourceFixtures + "/good", out, faults);
}

// A case holds one fault and the line its message must point at, which is not necessarily where
// reading stopped: a menu without an 'end' is noticed after its last line but reported on the line
// that opened it.
TEST(ResSourceTest, MalformedSourcesAreRejectedWithFileAndLine) {
    const std::string dialogHead = "dialog 1\n size 100 50\n";
    const BadSource cases[] = {
        // texts
        {"texts", "# ok\n12 no tab\n", 2, "tab"},
        {"texts", "12\n", 1, "tab"},
        {"texts", "1\ta\n\n x\tb\n", 3, "start with a number"},
        {"texts", "65536\tbig\n", 1, "out of range"},
        {"texts", "99999999999999999999\tbig\n", 1, "out of range"},
        {"texts", "7\tone\n8\ttwo\n7\tagain\n", 3, "already given on line 1"},
        {"texts", "7\tbad \\q escape\n", 1, "unknown escape"},
        {"texts", "7\tends with \\\n", 1, "ends the text"},
        {"texts", "1\tok\n7\t\xC0\x80\n", 2, "UTF-8"},
        // menus
        {"menus", "popup \"a\"\n", 1, "expected 'menu <number>'"},
        {"menus", "menu\n", 1, "expected 'menu <number>'"},
        {"menus", "menu 70000\nend\n", 1, "out of range"},
        {"menus", "menu 1\n popup \"&File\"\n  item 5 \"x\"\n", 2, "popup \"&File\" has no 'end'"},
        {"menus", "menu 1\n item 5 \"x\"\n", 1, "menu 1 has no 'end'"},
        {"menus", "menu 1\nmenu 2\n", 2, "inside menu 1"},
        {"menus", "menu 1\nend\nmenu 1\nend\n", 3, "menu 1 already given on line 1"},
        {"menus", "menu 1\n item 0 \"zero\"\nend\n", 2, "command id"},
        {"menus", "menu 1\n item 5\nend\n", 2, "missing the quoted text"},
        {"menus", "menu 1\n item 5 \"open\nend\n", 2, "not closed"},
        {"menus", "menu 1\n item 5 \"a\" bold\nend\n", 2, "unknown state 'bold'"},
        {"menus", "menu 1\n item 5 \"a\" checked checked\nend\n", 2, "given twice"},
        {"menus", "menu 1\n item 5 \"&Save &As\"\nend\n", 2, "more than one access key"},
        {"menus", "menu 1\n item 5 \"Save&\"\nend\n", 2, "'&' ends the text"},
        {"menus", "menu 1\n separator x\nend\n", 2, "nothing after it"},
        {"menus", "menu 1\n button 5 \"a\"\nend\n", 2, "unknown line 'button'"},
        {"menus", "menu 1\n \"text\"\nend\n", 2, "start with a keyword"},
        {"menus", "menu 1\n item 5 \"a\"x\nend\n", 2, "blank must follow"},
        {"menus",
         "menu 1\n popup \"1\"\n popup \"2\"\n popup \"3\"\n popup \"4\"\n popup \"5\"\n popup "
         "\"6\"\n popup \"7\"\n popup \"8\"\n",
         9, "nest deeper"},
        // dialogs
        {"dialogs", "dialog 1\n caption \"x\"\nend\n", 1, "dialog 1 has no size"},
        {"dialogs", "dialog 1\n size 100 50\n", 1, "dialog 1 has no 'end'"},
        {"dialogs", dialogHead + " size 10 10\nend\n", 3, "'size' given twice"},
        {"dialogs", "dialog 1\n size 0 50\nend\n", 2, "width '0' is not a number from 1"},
        {"dialogs", "dialog 1\n size 100\nend\n", 2, "missing height"},
        {"dialogs", "dialog 1\n size 100 50 7\nend\n", 2, "unexpected '7' after size"},
        {"dialogs", "dialog 1\n font 9\nend\n", 2, "missing the quoted text"},
        {"dialogs", "dialog 1\n style WS_PURPLE\nend\n", 2, "unknown style 'WS_PURPLE'"},
        {"dialogs", dialogHead + " control knob 1 \"a\" 0 0 10 10\nend\n", 3,
         "unknown control class 'knob'"},
        {"dialogs", dialogHead + " control button 1 \"a\" 0 0 10\nend\n", 3, "missing height"},
        {"dialogs", dialogHead + " control button -2 \"a\" 0 0 10 10\nend\n", 3, "control id"},
        {"dialogs", dialogHead + " control button 1 \"a\" 0 0 10 10 colour 5\nend\n", 3,
         "expected style or exstyle"},
        {"dialogs",
         dialogHead + " control button 4 \"a\" 0 0 10 10\n control edit 4 \"\" 0 20 10 10\nend\n",
         4, "control id 4 already used on line 3"},
        {"dialogs",
         dialogHead +
             " control static -1 \"a\" 0 0 10 10\n control static -1 \"b\" 95 0 10 10\nend\n",
         4, "reaches outside the dialog"},
        {"dialogs", dialogHead + " control button 1 \"&a&b\" 0 0 10 10\nend\n", 3,
         "more than one access key"},
        {"dialogs", dialogHead + " frame\nend\n", 3, "unknown line 'frame'"},
        // bitmaps
        {"bitmaps", "30\t/etc/passwd\n", 1, "relative"},
        {"bitmaps", "30\tpictures/../../secret.png\n", 1, "relative"},
        {"bitmaps", "30\tpictures\\dot.png\n", 1, "relative"},
        {"bitmaps", "30\tpictures/missing.png\n", 1, "cannot read"},
        {"bitmaps", "30\tko/texts.txt\n", 1, "is not a PNG file"},
        {"bitmaps", "30\tpictures/dot.png\n30\tpictures/dot.png\n", 2, "already given on line 1"},
    };
    for (const BadSource& c : cases) {
        // A fresh table per case: the numbers repeat between cases, and a shared table would
        // refuse them as already given.
        SourceTable out;
        Diagnostics faults;
        EXPECT_FALSE(parse(c, out, faults)) << c.contents;
        // A parser stops at its first fault, so exactly one message is expected. The check also
        // guards the reads of faults[0] below.
        ASSERT_EQ(faults.size(), 1u) << c.contents;
        const std::string where = std::string(c.format) + ".txt:" + std::to_string(c.line) + ": ";
        EXPECT_EQ(faults[0].rfind(where, 0), 0u) << faults[0];
        EXPECT_NE(faults[0].find(c.reason), std::string::npos) << faults[0];
    }
}

// One input mixes a byte order mark, both kinds of line end, blank lines, a comment and a last
// line without a line end. Leading zeros do not change a number: 00004 is text 4.
TEST(ResSourceTest, TextsKeepBlanksEscapesAndEmptyTexts) {
    SourceTable out;
    Diagnostics faults;
    ASSERT_TRUE(ResSource_ParseTexts(
        "\xEF\xBB\xBF# comment\r\n\r\n   \t\n1\tplain\r\n2\ttwo\\nlines\\tand a tab\\\\\n3\t\n"
        "00004\tleading zeros\n5\t  kept blanks  \n6\t# not a comment\n0\tzero",
        "texts.txt", out, faults));
    // In text 2 the source holds backslash escapes, which become a line break, a tab and one
    // backslash. A '#' after the tab belongs to the text, while one at the start of a line makes a
    // comment.
    const std::map<int, std::string> expected = {
        {0, "zero"},          {1, "plain"},           {2, "two\nlines\tand a tab\\"}, {3, ""},
        {4, "leading zeros"}, {5, "  kept blanks  "}, {6, "# not a comment"},
    };
    // Comparing the whole map also shows that the comment and the blank lines added no entries.
    EXPECT_EQ(out.table.texts, expected);
}

TEST(ResSourceTest, LanguagesMustAgree) {
    const auto read = [](const std::string& ko, const std::string& en, const std::string& format) {
        std::array<SourceTable, 2> tables;
        Diagnostics faults;
        // The format pointers borrow from the lambda's parameter, which outlives the loop. Line
        // and reason play no part here, as these sources must parse.
        const BadSource sources[] = {{format.c_str(), ko, 0, ""}, {format.c_str(), en, 0, ""}};
        for (int k = 0; k < 2; ++k) {
            Diagnostics parseFaults;
            // Parse faults go to a list of their own, so the result holds just the disagreements.
            // An ASSERT could not be used: it returns without a value, and this lambda returns
            // Diagnostics.
            EXPECT_TRUE(parse(sources[k], tables[k], parseFaults));
        }
        ResSource_CheckLanguagesAgree(tables[0], tables[1], faults);
        return faults;
    };
    EXPECT_EQ(read("1\ta\n2\tb\n", "1\tA\n2\tB\n", "texts"), Diagnostics{});
    EXPECT_EQ(read("1\ta\n2\tb\n", "1\tA\n3\tC\n", "texts"),
              (Diagnostics{"texts.txt:2: text 2 has no English version",
                           "texts.txt:2: text 3 has no Korean version"}));

    const std::string menu = "menu 4\n popup \"p\"\n  item 7 \"a\"\n  separator\n end\nend\n";
    EXPECT_EQ(read(menu, menu, "menus"), Diagnostics{});
    // The English menu differs twice, by the item's id and by the lacking separator, yet one fault
    // is expected for the menu: the first difference.
    const auto menuFault = read(menu, "menu 4\n popup \"p\"\n  item 8 \"a\"\n end\nend\n", "menus");
    ASSERT_EQ(menuFault.size(), 1u);
    EXPECT_EQ(menuFault[0],
              "menus.txt:1: menu 4 differs from the Korean one: it has item 8 where the other has "
              "item 7");
    // With no fault reported, at(0) throws and the test fails instead of reading past the end.
    EXPECT_NE(read(menu, "menu 4\n popup \"p\"\n  item 7 \"a\" checked\n  separator\n end\nend\n",
                   "menus")
                  .at(0)
                  .find("item 7 has other states"),
              std::string::npos);

    const std::string dialog = "dialog 9\n size 50 50\n control button 1 \"OK\" 0 0 10 10\nend\n";
    EXPECT_EQ(read(dialog, "dialog 9\n size 90 60\n control button 1 \"Fine\" 5 5 20 10\nend\n",
                   "dialogs"),
              Diagnostics{});  // texts, sizes and places may differ
    EXPECT_NE(
        read(dialog, "dialog 9\n size 50 50\n control edit 1 \"\" 0 0 10 10\nend\n", "dialogs")
            .at(0)
            .find("control 1 is edit 1 where the other has button 1"),
        std::string::npos);
}

TEST(ResSourceTest, MissingLanguageFolderIsAFault) {
    test::TestHome home;
    // Only the ko folder is created, so the fault must name the en folder. It has no line number,
    // as there is no file to point into.
    home.write(home.path("sources/ko/texts.txt"), "1\ta\n");
    std::array<SourceTable, 2> tables;
    Diagnostics faults;
    EXPECT_FALSE(ResSource_ReadAll(home.path("sources"), tables, faults));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], home.path("sources/en/") + ": no such folder");
}

// The access key of a menu text: the letter after a single `&`, upper case;
// 0 for none.
char accessKey(const std::string& text) {
    // The bound is written as i + 1 < size so that an empty text ends the loop at once; size - 1
    // would wrap round. It also leaves out a '&' that ends the text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // A doubled '&' stands for the character itself, so both are passed over: "A && &b" gives
        // B.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which bytes of UTF-8 text can have as plain char.
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// A right click's menu is answered with one key: two items of one menu
// sharing a key would take two presses and reach the wrong one first.
TEST(ResSourceTest, TheContextMenusGiveEachItemAKeyOfItsOwnInBothLanguages) {
    std::array<SourceTable, kResLanguageCount> tables;
    Diagnostics faults;
    ASSERT_TRUE(ResSource_ReadAll(test::sourcePath("data/resources"), tables, faults))
        << (faults.empty() ? "" : faults[0]);
    for (const SourceTable& table : tables)
        for (int number = 460; number <= 473; ++number) {
            const auto menu = table.table.menus.find(number);
            ASSERT_NE(menu, table.table.menus.end()) << number;
            for (const MenuItem& popup : menu->second.items) {
                // Starts empty for each popup, since the same key may serve in different menus.
                // Only the popup's direct children are compared, not those of popups nested in it.
                std::map<char, std::string> seen;
                for (const MenuItem& item : popup.children) {
                    const char key = accessKey(item.text);
                    if (key == 0) continue;
                    // A failed emplace leaves the first entry in place, so the message can name
                    // both items that share the key.
                    const auto [at, fresh] = seen.emplace(key, item.text);
                    EXPECT_TRUE(fresh) << "menu " << number << ": \"" << at->second << "\" and \""
                                       << item.text << "\"";
                }
            }
        }
}

}  // namespace
