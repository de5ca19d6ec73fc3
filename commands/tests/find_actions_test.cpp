// Find, replace and go to through their actions, on a laid-out document
// with the synthetic metrics: the matching rules, the particle fix, the
// replace runs, the repeat keys, directions and regions, the reports, and
// going to pages and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/edit_actions.h"
#include "commands/find_dialogs_link.h"
#include "commands/tests/editing_fixture.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/column_geometry.h"
#include "layout/text/find.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/layout_link.h"
#include "model/subtext.h"
#include "platform/fonts/char_width.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"

namespace {

// A Korean syllable from its initial, medial and final fields.
constexpr HChar syl(int initial, int medial, int final) {
    // The top bit marks a syllable, and the three fields lie below it at five bits each. syl(11,
    // 3, 1) gives 0x8000 | 0x2C00 | 0x60 | 1 = 0xAC61.
    return static_cast<HChar>(0x8000 | initial << 10 | medial << 5 | final);
}
// The final field carries the distinction the particle tests need: 2 here is a closing consonant,
// while the 1 in kSa and kGwa means the syllable ends in its vowel.
constexpr HChar kChaek = syl(16, 4, 2);  // ends in a consonant
constexpr HChar kSa = syl(11, 3, 1);
constexpr HChar kGwa = syl(2, 14, 1);  // ends in a vowel
// In this pair and the next two, the first form follows a consonant and the second follows a
// vowel.
constexpr HChar kEul = 0xB769, kReul = 0x9F69;
constexpr HChar kEun = 0xB765, kNeun = 0x9365;
constexpr HChar kI = 0xB7A1, kGa = 0x8861;
// The order is the other way round here: kWa follows a vowel and kGwaParticle a consonant.
// kGwaParticle is the same unit as kGwa, 0x89C1, so the unit alone does not tell a particle from a
// syllable of a word.
constexpr HChar kWa = 0xB5C1, kGwaParticle = 0x89C1;
// 0x8881 and 0x88A1 are 0x20 apart, the same distance as an upper and a lower case letter. Folding
// that ignored the unit's range would make the two syllables equal.
constexpr HChar kGae = 0x8881, kGya = 0x88A1;  // differ only in bit 5
constexpr HChar kWideBlank = 0x3401;
// These are 0x20 apart as well, but bit 5 is already set in 0x34E1. Folding has to add 0x20, since
// setting the bit would change nothing.
constexpr HChar kWideUpperA = 0x34E1, kWideLowerA = 0x3501;

HString ascii(std::string_view s) {
    // A number in braces in the string stands for a control, which can take several units of the
    // paragraph. Positions expected by the tests count those units.
    return test::units(s);
}

class FindTest : public cmdtest::EditingTest {
  protected:
    // The base fixture comes first, as the commands and the document must be there. g_find is a
    // global that outlives a test, so it is reset and compiled again to drop the previous test's
    // pattern.
    void SetUp() override {
        cmdtest::EditingTest::SetUp();
        g_find = FindState{};
        Find_Compile(g_find);
        // Message boxes are answered here instead of being shown, and their texts are kept for the
        // tests. The hook captures this, so TearDown must remove it before the fixture goes away.
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes_.push_back(call.text);
            return 101;
        });
    }
    void TearDown() override {
        L20_SetMessageBoxHook({});
        // Tests install a dialogs object that is a local variable, so the pointer is dropped here,
        // before another test can reach it.
        g_findDialogs.install(nullptr);
        g_find = FindState{};
        Find_Compile(g_find);
        cmdtest::EditingTest::TearDown();
    }

    // One paragraph of these units, laid out, the caret at its start.
    Paragraph* textOf(const HString& units) {
        // A find leaves its match selected as a block, and a block bounds the next search.
        // Clearing it lets a test call this in a loop with independent cases.
        Block_ClearAll(0);
        Paragraph* head = setBody({""});
        // For empty input nothing is inserted and the paragraph stays as setBody made it.
        if (!units.empty()) {
            EXPECT_EQ(
                Para_InsertUnits(head, 0, units.data(), static_cast<std::int32_t>(units.size())),
                1);
        }
        layOut(head);
        return head;
    }
    Paragraph* paras(const std::vector<std::string>& texts) {
        Block_ClearAll(0);
        Paragraph* head = setBody(texts);
        layOut(head);
        return head;
    }
    static void layOut(Paragraph* head) {
        // Lines are broken before pages are made from them. The caret is placed last, on the
        // finished layout, and its place at the start is where the forward searches of most tests
        // begin.
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        Caret_DoSetPos(head, 0);
    }

    static void search(const HString& pattern, std::uint32_t flags = 0,
                       std::int32_t direction = kFindForward, const HString& replacement = {}) {
        // This only hands the parameters to action 101; the searching is done by a later run(104),
        // run(105) or run(106). The record is built fresh, so whatever is not passed in, such as
        // the occurrence or the replacement's shape, has its default value.
        FindState state;
        Find_SetField(state.pattern, pattern);
        Find_SetField(state.replacement, replacement);
        state.flags = flags;
        state.direction = direction;
        ASSERT_EQ(Cmd_Execute(101, kPhasePerform, &state, 0), 1);
    }
    static int run(int action) {
        // The value to test is the action's own result, such as the number of replacements, so it
        // is read from Cmd_GetLastResult and not from what Cmd_Execute returns.
        Cmd_Execute(action, kRunWithDialog, nullptr, 0);
        return Cmd_GetLastResult();
    }
    // The block as [start, end) of the caret paragraph, or {-1, -1}.
    static std::pair<std::int32_t, std::int32_t> selection() {
        // Only the indexes are returned, not the paragraphs, so the pair is meaningful just for a
        // block that begins and ends in one paragraph.
        TextPos s, e;
        if (!Block_HasTextBlock() || !Doc_BlockRange(&s, &e)) return {-1, -1};
        return {s.index, e.index};
    }
    static HString paraUnits(const Paragraph* p) {
        // The length counts the unit that ends the paragraph, and the -1 leaves it out. A
        // paragraph made from 100 units gives 100 units back.
        return HString(Para_Text(p), Para_Text(p) + p->length - 1);
    }

    std::vector<std::string> boxes_;
};

// ---- Matching -------------------------------------------------------------------------

struct MatchCase {
    const char* what;
    HString text;
    HString pattern;
    std::uint32_t flags;
    std::int32_t start;  // -1: not found
    // Counted in units of the text, so it can exceed the pattern's size: "hyphen" has 6 units but
    // its match is 9 long, because the soft hyphen passed over takes 3.
    std::int32_t length;
};

TEST_F(FindTest, MatchingRules) {
    // Several texts hold a near miss ahead of the true match, so a wrong rule shows up as a wrong
    // start. In "abc a?c" a wildcard would stop at 0 instead of 4. In "ca{9}t cat" the control
    // takes 4 units, which puts the second word at 2 + 4 + 1 + 1 = 8.
    const MatchCase cases[] = {
        {"? with the flag matches a Korean syllable", HString{'x', 'a', kGa, 'c'}, ascii("a?c"),
         kFindWildcard, 1, 3},
        {"? without the flag matches only itself", ascii("abc a?c"), ascii("a?c"), 0, 4, 3},
        {"case folds by default", ascii("A WORD"), ascii("word"), 0, 2, 4},
        {"case-sensitive does not fold", ascii("A WORD"), ascii("word"), kFindMatchCase, -1, 0},
        {"full-width Latin folds", HString{'x', kWideUpperA}, HString{kWideLowerA}, 0, 1, 1},
        {"two Korean syllables one bit apart differ", HString{kGya, kGae}, HString{kGae}, 0, 1, 1},
        {"the first unit alone does not match", HString{kGya}, HString{kGae}, 0, -1, 0},
        {"a soft hyphen inside the word is passed", ascii("hy{24}phen"), ascii("hyphen"), 0, 0, 9},
        {"whole word: not inside a longer word", ascii("concat cats"), ascii("cat"), kFindWholeWord,
         -1, 0},
        {"whole word: before a wide blank",
         HString{'c', 'a', 't', 's', ' ', 'c', 'a', 't', kWideBlank}, ascii("cat"), kFindWholeWord,
         5, 3},
        {"a match never runs over a control", ascii("ca{9}t cat"), ascii("cat"), 0, 8, 3},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        textOf(c.text);
        search(c.pattern, c.flags);
        const int found = run(104);
        if (c.start < 0) {
            EXPECT_EQ(found, 0);
            EXPECT_EQ(L20_GetError(), kErrNotFound);
        } else {
            EXPECT_EQ(found, 1);
            EXPECT_EQ(selection(), std::make_pair(c.start, c.start + c.length));
            // The caret goes to the start of the match, not to its end. A further find still moves
            // on from there, as the tests of directions show.
            EXPECT_EQ(g_caret->index, c.start);
        }
        // Without this a not-found error would stay set, and a later case expecting one could pass
        // on the old value.
        L20_SetError(0);
    }
}

TEST_F(FindTest, FoldingKeepsEverythingButLatinLetters) {
    const std::pair<HChar, HChar> cases[] = {
        {'Q', 'q'},
        {'q', 'q'},
        {'@', '@'},  // 0x40 and 0x60 are no pair
        {kWideUpperA, kWideLowerA},
        {kGae, kGae},
        {kGya, kGya},
    };
    for (const auto& [unit, folded] : cases)
        EXPECT_EQ(static_cast<int>(Find_FoldCase(unit)), static_cast<int>(folded));
}

// ---- The particle fix ---------------------------------------------------------------------

TEST_F(FindTest, WhichCharactersEndInAVowel) {
    // 1 means a vowel, 0 a consonant and -1 neither, which leaves a particle alone. Digits go by
    // their Korean names: i, sa, o and gu (2, 4, 5, 9) end in a vowel, the others in a consonant.
    const std::pair<HChar, int> cases[] = {
        {kSa, 1},     {kGwa, 1},    {kChaek, 0}, {'2', 1},         {'4', 1},    {'5', 1},
        {'9', 1},     {'0', 0},     {'1', 0},    {'3', 0},         {'6', 0},    {'7', 0},
        {'8', 0},     {0x34D2, 1},  {0x34D3, 0}, {0x36E8, 1},      {0x36E7, 0}, {0x374F, 0},
        {0x36EB, -1}, {0x374E, -1}, {'a', -1},   {kWideBlank, -1},
    };
    for (const auto& [unit, expected] : cases)
        EXPECT_EQ(Find_EndsInVowel(unit), expected) << std::hex << static_cast<int>(unit);
}

// The particle, where there is one to fix, stands directly after the pattern in the text. The
// expected units leave out the paragraph's end.
struct ParticleCase {
    const char* what;
    HString text;
    HString pattern;
    HString replacement;
    std::uint32_t flags;
    HString expected;
};

TEST_F(FindTest, ReplacingFixesTheFollowingParticle) {
    // Two syllables, the last ending in a vowel. The array has no closing 0, so the strings made
    // from it are given the length 2.
    const HChar apple[] = {kSa, kGwa};
    // In the first case kChaek is replaced by kSa, kGwa. The last new unit ends in a vowel, so the
    // kEul behind it turns into kReul. When another syllable follows, kEul may belong to a longer
    // word and stays. A replacement ending in "x" gives neither a vowel nor a consonant, so no
    // form can be chosen.
    const ParticleCase cases[] = {
        {"consonant to vowel: eul becomes reul", HString{kChaek, kEul, ' ', 'x'}, HString{kChaek},
         HString(apple, 2), kFindFixParticle, HString{kSa, kGwa, kReul, ' ', 'x'}},
        {"vowel to consonant: neun becomes eun", HString{kSa, kGwa, kNeun, ' '}, HString(apple, 2),
         HString{kChaek}, kFindFixParticle, HString{kChaek, kEun, ' '}},
        {"ga becomes i before a control", HString{kSa, kGa}, HString{kSa}, HString{kChaek},
         kFindFixParticle, HString{kChaek, kI}},
        {"gwa becomes wa", HString{kChaek, kGwaParticle, ' '}, HString{kChaek}, HString{kSa},
         kFindFixParticle, HString{kSa, kWa, ' '}},
        {"a digit ending in a vowel", HString{'3', kEul, ' '}, ascii("3"), ascii("2"),
         kFindFixParticle, HString{'2', kReul, ' '}},
        {"no fix when a syllable follows the particle", HString{kChaek, kEul, kSa}, HString{kChaek},
         HString(apple, 2), kFindFixParticle, HString{kSa, kGwa, kEul, kSa}},
        {"no fix without the flag", HString{kChaek, kEul, ' '}, HString{kChaek}, HString(apple, 2),
         0, HString{kSa, kGwa, kEul, ' '}},
        {"no fix after a Latin letter", HString{kChaek, kEul, ' '}, HString{kChaek}, ascii("x"),
         kFindFixParticle, HString{'x', kEul, ' '}},
    };
    for (const ParticleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Paragraph* p = textOf(c.text);
        search(c.pattern, c.flags, kFindForward, c.replacement);
        // The changed particle does not add to the count: one match gives 1.
        EXPECT_EQ(run(106), 1);
        EXPECT_EQ(paraUnits(p), c.expected);
    }
}

// ---- Replacing ------------------------------------------------------------------------------

TEST_F(FindTest, ReplaceAllChangesEachMatchPresentBeforeOnce) {
    // Replacements that contain the pattern show that new text is not searched again. With "a" to
    // "aa", the text "aaa" gives three replacements and six units, where a rescan would find
    // matches without end. An empty replacement deletes the match, so "cat cat" keeps just its
    // blank.
    const struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
        int count;
    } cases[] = {
        {"aa aa", "aa", "aaa", "aaa aaa", 2}, {"aaa", "a", "aa", "aaaaaa", 3},
        {"x-x", "x", "xx", "xx-xx", 2},       {"abab", "ab", "b", "bb", 2},
        {"cat cat", "cat", "", " ", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        boxes_.clear();
        Paragraph* p = paras({c.text});
        search(ascii(c.pattern), 0, kFindForward, ascii(c.replacement));
        EXPECT_EQ(run(106), c.count);
        EXPECT_EQ(test::textOf(p), c.expected);
        ASSERT_EQ(boxes_.size(), 1u);  // the count is reported
        // Only the number is looked for, so the wording of the report may change freely.
        EXPECT_NE(boxes_[0].find(std::to_string(c.count)), std::string::npos) << boxes_[0];
        EXPECT_EQ(L20_GetError(), 0u);
    }
}

TEST_F(FindTest, ReplaceAllCrossesParagraphsAndReportsNothingFound) {
    Paragraph* p = paras({"one x", "two x", "x three"});
    search(ascii("x"), 0, kFindForward, ascii("yy"));
    EXPECT_EQ(run(106), 3);
    EXPECT_EQ(test::textsOf(p), (std::vector<std::string>{"one yy", "two yy", "yy three"}));
    boxes_.clear();
    // No x is left after the first run. Zero replacements are reported through the error, with no
    // count box.
    EXPECT_EQ(run(106), 0);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(L20_GetError(), kErrNotFound);
}

TEST_F(FindTest, ReplaceOnceReplacesTheSelectedMatchThenSelectsTheNext) {
    Paragraph* p = paras({"x x x"});
    search(ascii("x"), 0, kFindForward, ascii("y"));
    EXPECT_EQ(run(105), 1);  // the first press finds
    EXPECT_EQ(test::textOf(p), "x x x");
    EXPECT_EQ(selection(), std::make_pair(0, 1));
    // The result 1 means that a match was found, as it did on the first press when nothing was
    // replaced. The selection [0, 1) left by that press is what gets replaced here.
    EXPECT_EQ(run(105), 1);  // the next replaces it and finds the next
    EXPECT_EQ(test::textOf(p), "y x x");
    EXPECT_EQ(selection(), std::make_pair(2, 3));
}

TEST_F(FindTest, RepeatAfterReplaceAllReplacesOnce) {
    Paragraph* p = paras({"x x x x"});
    // Matches stand at 0, 2, 4 and 6. Going forward from 4, replace all reaches the last two,
    // which leaves two for the repeat key to work on.
    Caret_DoSetPos(p, 4);
    search(ascii("x"), 0, kFindForward, ascii("y"));
    EXPECT_EQ(run(106), 2);
    EXPECT_EQ(test::textOf(p), "x x y y");
    Caret_DoSetPos(p, 0);
    // Action 107 repeats the kind of the last action, but a replace all comes back as a single
    // replace: like action 105, it selects a match first and replaces it on the next press.
    run(107);  // a single replace: it finds first
    EXPECT_EQ(test::textOf(p), "x x y y");
    EXPECT_EQ(selection(), std::make_pair(0, 1));
    run(107);
    EXPECT_EQ(test::textOf(p), "y x y y");
    EXPECT_EQ(selection(), std::make_pair(2, 3));
}

// ---- Directions, regions, occurrences and reports ----------------------------------------------

TEST_F(FindTest, DirectionsAndTheRepeatKeys) {
    Paragraph* p = paras({"ab ab ab"});
    // The matches are at 0, 3 and 6, so a forward search from 4 has just the one at 6 ahead of it.
    Caret_DoSetPos(p, 4);
    search(ascii("ab"));
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(g_caret->index, 6);
    EXPECT_EQ(run(191), 1);  // reversed: backward
    EXPECT_EQ(g_caret->index, 3);
    // After action 191 has turned the direction, action 107 goes on in the new one: from 3 back to
    // 0. The last command was a find, so here it repeats a find.
    EXPECT_EQ(run(107), 1);
    EXPECT_EQ(g_caret->index, 0);
    EXPECT_EQ(run(107), 0);
    EXPECT_EQ(L20_GetError(), kErrNotFound);
    L20_SetError(0);
    // The failed repeat left the caret at 0. Searching forward again gives 3, since the match the
    // caret already stands on is not found a second time.
    EXPECT_EQ(run(191), 1);  // reversed again: forward
    EXPECT_EQ(g_caret->index, 3);
    // The caret is at 3 now, yet the next find gives 0, because this direction begins at the top
    // of the text.
    search(ascii("ab"), 0, kFindWholeText);
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(g_caret->index, 0);
}

// Searching the whole text starts at its top and goes on from each match;
// the direction stays "the whole text" for the dialog.
TEST_F(FindTest, TheWholeTextDirectionIsKept) {
    Paragraph* p = paras({"ab ab ab"});
    Caret_DoSetPos(p, 4);
    search(ascii("ab"), 0, kFindWholeText);
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(g_caret->index, 0);
    EXPECT_EQ(g_find.direction, kFindWholeText);
    // The second find must not start at the top again, or it would stay on the match at 0 for
    // good.
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(g_caret->index, 3);
    FindState shown;
    // The defaults phase fills the record with the current parameters, which is what a dialog
    // would show on opening.
    ASSERT_EQ(Cmd_Execute(101, kPhaseDefaults, &shown, 0), 1);
    EXPECT_EQ(shown.direction, kFindWholeText);
}

// A search started with a block on selects its match where the user
// looks: the view is not asked to move it clear of the dialog.
TEST_F(FindTest, AMatchFoundInABlockAsksNoScroll) {
    Paragraph* p = paras({"ab ab ab ab"});
    search(ascii("ab"));
    // Cleared so that the check sees just the bits this find sets. Without a block, at least one
    // of the two must be asked for.
    g_view->scrollRequest = 0;
    EXPECT_EQ(run(104), 1);
    EXPECT_NE(g_view->scrollRequest & (kScrollAddOnCover | kScrollAvoidCover), 0u);
    Block_ClearAll(0);
    // The block covers [3, 8), which holds the matches at 3 and 6. The first one inside it is
    // expected, not the one at 0.
    Block_Begin(kBlockLinear, p, 3, 0);
    Block_Extend(p, 8, 0);
    g_find.flags |= kFindInBlock;  // as the dialog's action notes a block
    search(ascii("ab"));
    // search() passes flags of 0, so this holds only because action 101 keeps the block flag
    // already in g_find instead of taking it from the record.
    ASSERT_NE(g_find.flags & kFindInBlock, 0u);
    g_view->scrollRequest = 0;
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(g_caret->index, 3);
    EXPECT_EQ(g_view->scrollRequest & (kScrollAddOnCover | kScrollAvoidCover), 0u);
}

TEST_F(FindTest, TheOccurrenceCountsMatches) {
    Paragraph* p = paras({"ab ab ab"});
    FindState state;
    Find_SetField(state.pattern, ascii("ab"));
    // The count begins with the match at the caret: 0, 3, then 6 as the third. The record is
    // filled by hand because search() does not set an occurrence.
    state.occurrence = 3;
    ASSERT_EQ(Cmd_Execute(101, kPhasePerform, &state, 0), 1);
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(g_caret->para, p);
    EXPECT_EQ(g_caret->index, 6);
}

TEST_F(FindTest, ABlockBoundsTheSearch) {
    Paragraph* p = paras({"ab ab ab ab"});
    // Of the matches at 0, 3, 6 and 9, just the middle two lie within [3, 8). The block is made
    // before the parameters are set, and it is enough by itself to bound the replacing.
    Block_Begin(kBlockLinear, p, 3, 0);
    Block_Extend(p, 8, 0);
    search(ascii("ab"), 0, kFindForward, ascii("X"));
    EXPECT_EQ(run(106), 2);
    EXPECT_EQ(test::textOf(p), "ab X X ab");
}

TEST_F(FindTest, NotFoundSaysWhetherAnythingWasFound) {
    textOf(ascii("ab"));
    search(ascii("zz"));
    EXPECT_EQ(run(104), 0);
    // The text is copied now, because the error is cleared before the second search. Both cases
    // share one error code, and the texts alone tell "nothing at all" from "nothing further".
    const std::string none = L20_GetErrorStr();
    EXPECT_EQ(L20_GetError(), kErrNotFound);
    L20_SetError(0);
    search(ascii("ab"));
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(run(104), 0);
    EXPECT_EQ(L20_GetError(), kErrNotFound);
    EXPECT_NE(L20_GetErrorStr(), none);
    L20_SetError(0);
}

// Texts from dialogs, records and automation stop at their fields.
TEST_F(FindTest, TextsAreCutToTheirFields) {
    FindState state;
    // The whole array is filled so that no 0 ends the text. Reading it has to stop at the size of
    // the field.
    for (HChar& u : state.pattern) u = 'a';  // no ending 0
    for (HChar& u : state.replacement) u = 'b';
    Paragraph* p = textOf(HString(100, 'a'));
    ASSERT_EQ(Cmd_Execute(101, kPhasePerform, &state, 0), 1);
    // One unit of the field is kept for the ending 0, so the pattern is cut to kFindTextUnits - 1
    // units.
    EXPECT_EQ(Find_FieldLength(g_find.pattern), kFindTextUnits - 1);
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(selection(), std::make_pair(0, kFindTextUnits - 1));
    run(105);  // replaces, then finds no second match
    L20_SetError(0);
    const HString now = paraUnits(p);
    EXPECT_EQ(now.size(), 100u);
    EXPECT_EQ(now.find('b'), 0u);
    // The first "a" directly after kFindTextUnits - 1 units of "b" shows that the replacement was
    // cut to the same length as the pattern. The total therefore stays at 100.
    EXPECT_EQ(now.find('a'), static_cast<std::size_t>(kFindTextUnits - 1));

    HChar field[kFindTextUnits];
    const HString longer(200, 'q');
    Find_SetField(field, longer);
    EXPECT_EQ(Find_FieldLength(field), kFindTextUnits - 1);
    EXPECT_EQ(static_cast<int>(field[kFindTextUnits - 1]), 0);
}

TEST_F(FindTest, ParametersRoundTripThroughActionOne) {
    search(ascii("abc"), kFindWholeWord | kFindMatchCase, kFindBackward, ascii("d"));
    FindState out;
    ASSERT_EQ(Cmd_Execute(101, kPhaseDefaults, &out, 0), 1);
    EXPECT_EQ(Find_FieldLength(out.pattern), 3);
    // The other bits are masked out, so a flag that action 101 keeps by itself does not disturb
    // the comparison.
    EXPECT_EQ(out.flags & (kFindWholeWord | kFindMatchCase), kFindWholeWord | kFindMatchCase);
    EXPECT_EQ(out.direction, kFindBackward);
}

// ---- The dialogs' actions ----------------------------------------------------------------------

struct DialogsSeen final : FindDialogs {
    std::vector<std::string> opened;
    std::uint32_t flags = 0;
    // Plays the user's part in the go-to dialog: it may read and change the record, and returns 1
    // to accept or 2 to cancel.
    std::function<int(GotoRecord*)> goTo_;
    void openFind(FindState* s) override {
        opened.push_back("find");
        // The flags are copied while the dialog is being opened, so the test need not rely on the
        // state's lifetime. A later opening overwrites them.
        flags = s->flags;
    }
    void openReplace(FindState* s) override {
        opened.push_back("replace");
        flags = s->flags;
    }
    // With no answer set the dialog counts as cancelled.
    int goTo(GotoRecord* r) override { return goTo_ ? goTo_(r) : 2; }
};

TEST_F(FindTest, TheDialogActionsMarkWhetherABlockIsOn) {
    DialogsSeen dialogs;
    g_findDialogs.install(&dialogs);
    Paragraph* p = paras({"ab ab"});
    run(102);
    Block_Begin(kBlockLinear, p, 0, 0);
    Block_Extend(p, 2, 0);
    // The flags checked below are those of this second opening, made with the block on.
    run(103);
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"find", "replace"}));
    EXPECT_EQ(dialogs.flags & kFindInBlock, kFindInBlock);
}

// The replacement's shape goes on every replaced character, also where the
// paragraph gets its first shape array (its block moves).
TEST_F(FindTest, ReplaceAllGivesTheReplacementItsShape) {
    Paragraph* p = paras({"ab x ab"});
    FindState state;
    Find_SetField(state.pattern, ascii("ab"));
    Find_SetField(state.replacement, ascii("cde"));
    // The value is set together with its given mark, and the two go to action 101 as part of the
    // record.
    state.replaceShape.fields[kCdColour] = 4;
    state.replaceShape.given[kCdColour] = 1;
    ASSERT_EQ(Cmd_Execute(101, kPhasePerform, &state, 0), 1);
    EXPECT_EQ(run(106), 2);
    EXPECT_EQ(test::textOf(p), "cde x cde");
    // In "cde x cde" the replaced units are 0 to 2 and 6 to 8. The x at 4 must keep the colour it
    // had.
    for (int i : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(Para_GetCharShape(p, i)->color, 4) << i;
    EXPECT_EQ(Para_GetCharShape(p, 4)->color, 0);
}

// A longer replacement takes the shape of the first unit it replaced,
// in every one of its units.
TEST_F(FindTest, TheReplacementTakesTheShapeOfTheFirstReplacedUnit) {
    Paragraph* p = paras({"ab x"});
    // The shape is copied, changed and interned as a new one, so other characters using the
    // original are not touched. Only unit 0 becomes bold; the "b" at 1 stays plain, which shows
    // whose shape the replacement takes.
    CharShape bold = *Para_GetCharShape(p, 0);
    bold.attrs |= kAttrBold;
    ASSERT_EQ(Para_SetCharShapeAt(p, 0, Pool_Intern(bold)), 1);
    search(ascii("ab"), 0, kFindForward, ascii("cdef"));
    EXPECT_EQ(run(106), 1);
    EXPECT_EQ(test::textOf(p), "cdef x");
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Para_GetCharShape(p, i)->attrs & kAttrBold) << i;
    // The x has moved from 3 to 5, as the replacement is two units longer than the match.
    EXPECT_FALSE(Para_GetCharShape(p, 5)->attrs & kAttrBold);
}

// ---- Find and highlight --------------------------------------------------------------

TEST_F(FindTest, HighlightMarksEveryMatchAndKeepsTheSavedState) {
    Paragraph* p = paras({"ab x ab", "xab"});
    // The caret starts in the second paragraph, past matches in the first. Highlighting must still
    // mark those, and it leaves the caret at the top of the text.
    Caret_DoSetPos(p->next, 1);
    // Set beforehand, so the check below can show that marking does not turn the document into a
    // changed one.
    g_docInfo->saved = 1;
    auto shapeAt = [](const Paragraph* q, std::int32_t i) { return *Para_GetCharShape(q, i); };
    HighlightRecord r;
    ASSERT_EQ(Cmd_Execute(596, kPhaseDefaults, &r, 0), 1);
    EXPECT_EQ(r.defaultHighlight, 1);
    Find_SetField(r.text, ascii("ab"));
    ASSERT_EQ(Cmd_Execute(596, kPhasePerform, &r, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 3);
    EXPECT_EQ(r.count, 3);
    // The matches begin at 0 and 5 in the first paragraph and at 1 in the second. Index 6 and the
    // last index 2 are the closing units of their matches, so the marks must reach the end.
    const std::pair<Paragraph*, int> marked[] = {{p, 0}, {p, 6}, {p->next, 2}};
    for (const auto& [q, i] : marked) {
        EXPECT_EQ(shapeAt(q, i).color, 7) << i;
        EXPECT_EQ(shapeAt(q, i).shade, 100) << i;
    }
    EXPECT_EQ(shapeAt(p, 3).shade, 0);  // between the matches
    EXPECT_EQ(g_caret->para, p);
    EXPECT_EQ(g_caret->index, 0);
    EXPECT_EQ(g_docInfo->saved, 1);
    // Taken off again.
    r.remove = 1;
    // The same record is used again with its text kept, so the marks are taken off the same
    // matches and the shade and colour return to 0.
    ASSERT_EQ(Cmd_Execute(596, kPhasePerform, &r, 0), 1);
    EXPECT_EQ(shapeAt(p, 0).shade, 0);
    EXPECT_EQ(shapeAt(p->next, 2).color, 0);
    EXPECT_EQ(L20_GetError(), 0u);
}

// ---- Go to
// ----------------------------------------------------------------------------------------

TEST_F(FindTest, GoToPageAndLine) {
    // Each paragraph is a single line, so line n of the body is paragraph n - 1 counted from 0.
    // 400 of them are enough for more than three pages.
    std::vector<std::string> texts(400, "line");
    Paragraph* head = paras(texts);
    ASSERT_GT(Layout_PageCount(), 3);
    DialogsSeen dialogs;
    g_findDialogs.install(&dialogs);
    GotoRecord seen;
    dialogs.goTo_ = [&](GotoRecord* r) {
        // Copied before the answer is written in, to see the limits the action offered to the
        // dialog.
        seen = *r;
        r->kind = kGotoPage;
        r->page = 3;
        return 1;
    };
    EXPECT_EQ(run(108), 1);
    EXPECT_EQ(seen.firstPage, 1);
    EXPECT_EQ(seen.lastPage, Layout_PageCount());
    EXPECT_EQ(seen.lastLine, 400);
    // The dialog counts pages from 1 and the page records count from 0, so page 3 is record 2.
    EXPECT_EQ(g_caret->para, Page_GetRecord(2)->columns[0].firstPara);

    dialogs.goTo_ = [&](GotoRecord* r) {
        r->kind = kGotoLine;
        r->line = 123;
        return 1;
    };
    EXPECT_EQ(run(108), 1);
    EXPECT_EQ(g_caret->para, Para_Nth(head, 122));

    dialogs.goTo_ = [&](GotoRecord* r) {
        r->line = 999;  // beyond the last line: nothing happens
        return 1;
    };
    EXPECT_EQ(run(108), 0);
    EXPECT_EQ(g_caret->para, Para_Nth(head, 122));

    dialogs.goTo_ = [](GotoRecord* r) {
        r->kind = kGotoPage;
        r->page = 1;
        // The record names a valid page, but the answer 2 must outweigh it and leave the caret
        // alone.
        return 2;  // cancelled
    };
    run(108);
    EXPECT_EQ(g_caret->para, Para_Nth(head, 122));
}

// The go-to dialog counts the body's lines wherever the caret stands, so
// a line chosen from inside a note is the body's line, as a page is.
TEST_F(FindTest, GoToLineFromANoteGoesToTheBodysLine) {
    std::vector<std::string> texts(40, "line");
    Paragraph* head = paras(texts);
    HChar* unit = insertControl(head, 0, kCtrlFootnote);
    Paragraph* note = *Ctrl_OwnText(unit);
    // Laid out again because the inserted control has changed the text of the first paragraph.
    layOut(head);
    ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, Ctrl_HandleAt(unit), nullptr, 0), 1);
    // Makes sure the caret really is in the note; otherwise the rest would pass without testing
    // the way back to the body.
    ASSERT_EQ(Edit_TextFirst(), note);
    DialogsSeen dialogs;
    g_findDialogs.install(&dialogs);
    GotoRecord seen;
    dialogs.goTo_ = [&](GotoRecord* r) {
        seen = *r;
        r->kind = kGotoLine;
        r->line = 23;
        return 1;
    };
    EXPECT_EQ(run(108), 1);
    // 40 is the number of lines in the body, not in the note being edited.
    EXPECT_EQ(seen.lastLine, 40);
    EXPECT_TRUE(Doc_InBodyText());
    EXPECT_EQ(g_caret->para, Para_Nth(head, 22));

    // A line the body lacks leaves the caret where it was.
    ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, Ctrl_HandleAt(Para_Text(head)), nullptr, 0), 1);
    dialogs.goTo_ = [](GotoRecord* r) {
        r->kind = kGotoLine;
        r->line = 41;
        return 1;
    };
    EXPECT_EQ(run(108), 0);
    // Checked before returning to the body: a refused line must not have left the note on the way.
    EXPECT_EQ(Edit_TextFirst(), note);
    // The note is left again so that the test ends in the body text.
    Doc_EnsureBodyText();
}

TEST_F(FindTest, CaretGoesToAPageByIndex) {
    std::vector<std::string> texts(400, "line");
    paras(texts);
    const std::int32_t pages = Layout_PageCount();
    ASSERT_GT(pages, 2);
    // The index counts from 0 here, unlike the page number in the go-to dialog, so 1 is the second
    // page.
    EXPECT_EQ(Caret_GoToPage(1), 1);
    EXPECT_EQ(g_caret->para, Page_GetRecord(1)->columns[0].firstPara);
    // An index past the end is refused with 0 and the caret stays where it was. A negative one is
    // not refused: -3 goes to the first page and returns 1.
    EXPECT_EQ(Caret_GoToPage(pages + 5), 0);
    EXPECT_EQ(g_caret->para, Page_GetRecord(1)->columns[0].firstPara);
    EXPECT_EQ(Caret_GoToPage(-3), 1);
    EXPECT_EQ(g_caret->para, Page_GetRecord(0)->columns[0].firstPara);
}

}  // namespace
