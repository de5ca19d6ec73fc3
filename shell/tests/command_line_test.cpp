/*
 * Checks the way of a command line from its arguments to options, document names and the lines
 * handed over to a receiving side. Argument lists get a program name in front, so document indices
 * count from 1 and 0 means that there is no document. Two tables drive the parsing of switches and
 * the joining of lines; the join cases are also split again and compared with what went in. The
 * remaining tests cover quotes, file lookup, the length bound and refused characters.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/test_support.h"

namespace {

using Args = std::vector<std::string>;

// Takes its list by value because it changes it; the caller's list stays as it was.
Args withProgram(Args args) {
    args.insert(args.begin(), "jwdw");
    return args;
}

// The table fills these fields by position, so a field added or moved in the middle would shift
// the values of the rows that list their flags.
struct SwitchCase {
    Args args;
    // Index into the list with the program name in front: {"/b", "x.jwd"} has its document at 2.
    int documentIndex;
    // The switches that are expected on; everything else stays as built in.
    bool printAndQuit = false, printToNamed = false, noNewDocument = false, templateStart = false;
    bool showStartDialog = true, automationLaunch = false, libraryOption = false;
    std::string macroFile = {};  // non-empty: /M with that file
    std::string styleFile = "DEFAULT.STY";
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTest, ParsesSwitchesAndFindsTheDocumentArgument) {
    const SwitchCase& c = GetParam();
    const Args argv = withProgram(c.args);
    // The built-in style name given here has to equal SwitchCase's default styleFile, which rows
    // without /s rely on.
    const CmdLineOptions o = Cmd_ParseArguments(argv, "DEFAULT.STY");
    EXPECT_EQ(o.documentIndex, c.documentIndex);
    EXPECT_EQ(o.printAndQuit, c.printAndQuit);
    EXPECT_EQ(o.printToNamed, c.printToNamed);
    EXPECT_EQ(o.noNewDocument, c.noNewDocument);
    EXPECT_EQ(o.templateStart, c.templateStart);
    EXPECT_EQ(o.showStartDialog, c.showStartDialog);
    EXPECT_EQ(o.automationLaunch, c.automationLaunch);
    EXPECT_EQ(o.libraryOption, c.libraryOption);
    // Not a column of its own: a row expects a macro to play exactly when it names a macro file.
    EXPECT_EQ(o.playMacro, !c.macroFile.empty());
    EXPECT_EQ(o.macroFile, c.macroFile);
    EXPECT_EQ(o.styleFile, c.styleFile);
}

// Rows leave out trailing fields that keep their defaults. The last two rows belong together: a
// slash inside quotes leaves /M a switch, while /Mdir/run.mac without quotes reads as an absolute
// path and so becomes document 1.
INSTANTIATE_TEST_SUITE_P(
    Table, SwitchTest,
    ::testing::Values(
        SwitchCase{{}, 0}, SwitchCase{{"a.jwd", "b.jwd"}, 1},  // only the first document counts
        SwitchCase{{"/q"}, 0, false, false, false, false, /*showStartDialog=*/false},
        SwitchCase{{"/b", "x.jwd"}, 2, /*printAndQuit=*/true},
        SwitchCase{{"/P", "x.jwd", "lp", "drv", "port"}, 2, false, /*printToNamed=*/true},
        SwitchCase{{"/o", "/n", "/N"}, 0, false, false, /*noNewDocument=*/true},
        SwitchCase{{"/t", "/Z"},
                   0,
                   false,
                   false,
                   false,
                   /*templateStart=*/true,
                   true,
                   false,
                   /*libraryOption=*/true},
        SwitchCase{{"/DDE"}, 0, false, false, false, false, true, /*automationLaunch=*/true},
        SwitchCase{{"/dde"}, 0},  // only the upper-case spelling counts
        SwitchCase{{"/Dde"}, 0},
        SwitchCase{{"/DDEX"}, 0, false, false, false, false, true, /*automationLaunch=*/true},
        SwitchCase{{"/", "/x", "/9"}, 0},  // unknown letters are ignored
        SwitchCase{
            {"/mrun.mac", "doc"}, 2, false, false, false, false, true, false, false, "run.mac"},
        SwitchCase{
            {"/M\"my run.mac\""}, 0, false, false, false, false, true, false, false, "my run.mac"},
        SwitchCase{
            {"/smine.sty"}, 0, false, false, false, false, true, false, false, "", "mine.sty"},
        SwitchCase{
            {"/S\"x y.sty"}, 0, false, false, false, false, true, false, false, "", "x y.sty"},
        SwitchCase{{"-b", "/b"}, 1, /*printAndQuit=*/true},  // only '/' makes a switch
        // Absolute paths are documents, not switches.
        SwitchCase{{"/tmp/a.jwd", "/b"}, 1, /*printAndQuit=*/true}, SwitchCase{{"/media/x.jwd"}, 1},
        SwitchCase{{"/M\"dir/run.mac\""},
                   0,
                   false,
                   false,
                   false,
                   false,
                   true,
                   false,
                   false,
                   "dir/run.mac"},
        SwitchCase{{"/Mdir/run.mac"}, 1}));

// The opening quote decides: a text that does not begin with one keeps its closing quote too. A
// lone quote counts as an opening one and leaves nothing.
TEST(CommandLineTest, UnquoteDropsOnlyTheOuterQuotes) {
    EXPECT_EQ(App_Unquote("\"a b\""), "a b");
    EXPECT_EQ(App_Unquote("\"a b"), "a b");
    EXPECT_EQ(App_Unquote("a\"b\""), "a\"b\"");
    EXPECT_EQ(App_Unquote("\"a\"b\""), "a\"b");
    EXPECT_EQ(App_Unquote("\""), "");
    EXPECT_EQ(App_Unquote(""), "");
}

TEST(CommandLineTest, PrintNeedsADocumentWithoutPatternAndAPrintSwitch) {
    // The same list goes to both calls, since the parsed document index is only meaningful for the
    // list it came from.
    const auto printIs = [](Args args) {
        const Args argv = withProgram(std::move(args));
        return App_IsCommandLinePrint(Cmd_ParseArguments(argv, ""), argv);
    };
    EXPECT_TRUE(printIs({"/b", "x.jwd"}));
    EXPECT_TRUE(printIs({"x.jwd", "/p"}));
    EXPECT_FALSE(printIs({"/b", "*.jwd"}));
    EXPECT_FALSE(printIs({"/b", "x?.jwd"}));
    EXPECT_FALSE(printIs({"/b"}));
    EXPECT_FALSE(printIs({"x.jwd"}));
}

// The name without extension stays when no .jwd file stands beside it, whether it exists itself
// ("plain") or not ("nothing"). A dot in a folder's name is no extension.
TEST(CommandLineTest, DocumentNamesGainTheirExtensionOnlyWhenThatFileExists) {
    test::TestHome home;
    const std::string dir = home.home();
    home.write(dir + "report.jwd", "");
    home.write(dir + "plain", "");
    EXPECT_EQ(Cmd_ResolveDocumentName(dir + "report"), dir + "report.jwd");
    EXPECT_EQ(Cmd_ResolveDocumentName("\"" + dir + "report\""), dir + "report.jwd");
    EXPECT_EQ(Cmd_ResolveDocumentName(dir + "plain"), dir + "plain");
    EXPECT_EQ(Cmd_ResolveDocumentName(dir + "nothing"), dir + "nothing");
    EXPECT_EQ(Cmd_ResolveDocumentName(dir + "notes.txt"), dir + "notes.txt");
    EXPECT_FALSE(Cmd_HasExtension("dir.d/report"));
    EXPECT_TRUE(Cmd_HasExtension("dir/report.d"));
}

// The default is asked for twice around the creation of the user's file, so the answer has to
// follow the disk and cannot be remembered from the first call.
TEST(CommandLineTest, TheDefaultStyleFileIsTheUsersOwnWhenItExists) {
    test::TestHome home;
    EXPECT_EQ(App_DefaultStyleFile(), "JWD.STY");
    home.write(home.home(".local/share/jwdw/JWDW.STY"), "");
    EXPECT_EQ(App_DefaultStyleFile(), "JWDW.STY");
    const Args argv = {"/opt/jwdw/bin/jwdw", "/s\"other.sty\""};
    // Fills the state that App_CmdLine and App_ProgramFolder report, so it comes before both. The
    // folder is the program's path up to and including its last slash.
    App_ParseCommandLine(argv);
    EXPECT_EQ(App_CmdLine().styleFile, "other.sty");
    EXPECT_EQ(App_ProgramFolder(), "/opt/jwdw/bin/");
}

// The document text takes the place of the document argument in args when the line is joined; it
// is empty in rows that have none.
struct JoinCase {
    Args args;
    std::string document;  // the prepared document argument
    std::string joined;
};

class JoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, JoinsAndSplitsBackToTheSameArguments) {
    const JoinCase& c = GetParam();
    const Args argv = withProgram(c.args);
    const int doc = Cmd_FindDocumentArgument(argv);
    const JoinedLine line = Cmd_JoinHandOverLine(argv, doc, c.document);
    // Stops the case here, because a failed join has no text to compare or split.
    ASSERT_FALSE(line.failure);
    EXPECT_EQ(line.text, c.joined);

    // The receiving side sees the same switches and, unquoted, the document.
    const Args back = Cmd_SplitLine(line.text, "jwdw");
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(back.size(), argv.size());
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (static_cast<int>(i) == doc) {
            EXPECT_EQ(App_Unquote(back[i]), c.document);
        } else if (argv[i][0] != '/') {
            // Switches are left out of this comparison because joining may add quotes inside them:
            // /Mmy macro.mac comes back as /M"my macro.mac".
            EXPECT_EQ(App_Unquote(back[i]), argv[i]);
        }
    }
    EXPECT_EQ(Cmd_FindDocumentArgument(back), doc);
}

// Each argument is followed by a blank, the last one too. The document is quoted in every row,
// other arguments only when they hold a blank, as "HP Laser" does beside drv and lpt; in a switch
// the quotes start after its letter.
INSTANTIATE_TEST_SUITE_P(
    Table, JoinTest,
    ::testing::Values(
        JoinCase{{}, "", ""}, JoinCase{{"/r"}, "", "/r "},
        JoinCase{{"a.jwd"}, "/home/u/a.jwd", "\"/home/u/a.jwd\" "},
        JoinCase{{"/b", "my file"}, "/home/u/my file.jwd", "/b \"/home/u/my file.jwd\" "},
        JoinCase{{"/Mmy macro.mac", "x"}, "/x", "/M\"my macro.mac\" \"/x\" "},
        JoinCase{{"/p", "d", "HP Laser", "drv", "lpt"}, "/d", "/p \"/d\" \"HP Laser\" drv lpt "},
        JoinCase{{"\xEB\xB3\xB4\xEA\xB3\xA0\xEC\x84\x9C"},
                 "/\xEB\xB3\xB4.jwd",
                 "\"/\xEB\xB3\xB4.jwd\" "}));

// Every document of a command line travels, each in a line of its own
// that fits the bound, with the switches; the printer texts of /P are no
// documents, and a macro plays once, after the last.
TEST(HandOverLineTest, EachDocumentTravelsInALineOfItsOwn) {
    // Puts a folder in front, so the expected lines show that documents went through the
    // preparation and switches and printer texts did not.
    const auto prepare = [](const std::string& d) { return "/home/u/" + d; };
    const auto texts = [&](const Args& args) {
        std::vector<std::string> out;
        for (const JoinedLine& line : Cmd_HandOverLines(withProgram(args), prepare)) {
            EXPECT_FALSE(line.failure);
            out.push_back(line.text);
        }
        return out;
    };
    // The switch at index 2 is passed over, which leaves 1, 3 and 4.
    EXPECT_EQ(Cmd_DocumentArguments(withProgram({"a", "/b", "b", "c"})),
              (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Cmd_DocumentArguments(withProgram({"/p", "d", "lp", "drv", "port"})),
              std::vector<int>{2});
    // A command line without documents still yields one line, even an empty one.
    EXPECT_EQ(texts({}), Args{""});
    EXPECT_EQ(texts({"/r"}), Args{"/r "});
    // The switch keeps its place among the arguments: it follows a.jwd, but precedes the two
    // documents that came after it.
    EXPECT_EQ(texts({"a.jwd", "/b", "b.jwd", "c.jwd"}),
              (Args{"\"/home/u/a.jwd\" /b ", "/b \"/home/u/b.jwd\" ", "/b \"/home/u/c.jwd\" "}));
    EXPECT_EQ(texts({"/Mrun.mac", "a", "b"}), (Args{"\"/home/u/a\" ", "/Mrun.mac \"/home/u/b\" "}));
    EXPECT_EQ(texts({"/p", "d", "lp", "drv", "port"}), Args{"/p \"/home/u/d\" lp drv port "});
    // Eight long paths, too long for one line together, each fit one.
    Args many;
    // Each path takes 8 + 60 characters, 2 quotes and a blank, 71 in all; the eight together would
    // need 568, far over the bound of 255.
    for (int i = 0; i < 8; ++i) many.push_back(std::string(60, static_cast<char>('a' + i)));
    EXPECT_EQ(texts(many).size(), 8u);
}

TEST(HandOverLineTest, TheBoundIsCountedInCharacters) {
    const std::string name(251, 'a');  // 251 + 2 quotes + 1 blank: 254
    // The "x" only marks where the document stands; the third argument of the join supplies its
    // text.
    const Args argv = {"jwdw", "x"};
    EXPECT_FALSE(Cmd_JoinHandOverLine(argv, 1, name).failure);
    EXPECT_FALSE(Cmd_JoinHandOverLine(argv, 1, name + "b").failure);  // exactly 255
    // Two characters more than name make 256, the first length refused.
    const JoinedLine tooLong = Cmd_JoinHandOverLine(argv, 1, name + "bc");
    EXPECT_EQ(tooLong.failure, JoinFailure::TooLong);
    EXPECT_TRUE(tooLong.text.empty());

    // 84 Korean syllables are 252 bytes each way but only 87 characters.
    std::string korean;
    for (int i = 0; i < 84; ++i) korean += "\xED\x95\x9C";
    // Doubled, the name has 168 syllables: 504 bytes, but 171 characters with quotes and blank. A
    // bound counted in bytes would refuse it.
    EXPECT_FALSE(Cmd_JoinHandOverLine(argv, 1, korean + korean).failure);
}

TEST(HandOverLineTest, ArgumentsThatCannotTravelAreRefused) {
    // The third text is built with its length, 5, because a plain literal would end at the zero
    // byte and lose the character under test.
    const std::string bads[] = {"a\"b", "line\nbreak", std::string("nul\0x", 5), "tab\x1b"};
    for (const std::string& bad : bads) {
        const Args asDocument = {"jwdw", "x"};
        EXPECT_EQ(Cmd_JoinHandOverLine(asDocument, 1, bad).failure, JoinFailure::Unrepresentable)
            << bad;
        // Index 0 says that there is no document, so the same text is now tested as part of a
        // switch.
        const Args asSwitch = {"jwdw", "/M" + bad};
        EXPECT_EQ(Cmd_JoinHandOverLine(asSwitch, 0, "").failure, JoinFailure::Unrepresentable);
    }
}

// Blanks and tabs separate arguments except inside quotes. Text right after a closing quote stays
// in the same argument, and a quote left open runs to the end of the line.
TEST(HandOverLineTest, SplittingKeepsQuotesAndSkipsRunsOfBlanks) {
    EXPECT_EQ(Cmd_SplitLine("  /b   \"a b\"\t c ", "p"), (Args{"p", "/b", "\"a b\"", "c"}));
    EXPECT_EQ(Cmd_SplitLine("/M\"x y\"z", "p"), (Args{"p", "/M\"x y\"z"}));
    EXPECT_EQ(Cmd_SplitLine("\"open", "p"), (Args{"p", "\"open"}));
    EXPECT_EQ(Cmd_SplitLine("", "p"), (Args{"p"}));
}

// The receiving side's switches: /b gives print mode 1, and /P after it raises that to 2. A text
// without a slash and an unknown letter leave all the fields at their defaults.
TEST(HandOverLineTest, ForwardedSwitchesKnowTheirOwnLetters) {
    const Args argv = {"p", "/b", "/T", "/Mrun me.mac", "/r", "/q", "/z", "doc"};
    const ForwardedSwitches s = MainWnd_ParseForwardedSwitches(argv);
    EXPECT_EQ(s.printMode, 1);
    EXPECT_TRUE(s.templateStart);
    EXPECT_TRUE(s.playMacro);
    EXPECT_EQ(s.macroPath, "run me.mac");
    EXPECT_TRUE(s.pickList);
    EXPECT_EQ(MainWnd_ParseForwardedSwitches(Args{"p", "/b", "/P"}).printMode, 2);
    const ForwardedSwitches none = MainWnd_ParseForwardedSwitches(Args{"p", "b", "/x"});
    EXPECT_EQ(none.printMode, 0);
    EXPECT_FALSE(none.templateStart || none.playMacro || none.pickList);
}

}  // namespace
