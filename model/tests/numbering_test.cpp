// Outline numbers, date texts and the 16-bit texts of the configuration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/marks/config_texts.h"
#include "model/marks/date_texts.h"
#include "model/marks/outline_numbers.h"
#include "model/model_texts.h"
#include "model/objects/date_controls.h"
#include "model/objects/number_controls.h"
#include "model/page_setup.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"

namespace {

using test::ModelTest;

std::string utf8(HStringView text) {
    return Code_HStrToUtf8(text);
}
HString h(std::string_view utf8Text) {
    return Code_Utf8ToHStr(utf8Text);
}

OutlineRecord numberRecord(int format, int level, std::vector<int> counters,
                           std::vector<HChar> styles = {}, std::vector<HChar> decos = {}) {
    OutlineRecord r{};
    r[0] = r[kOutlineUnits - 1] = 28;
    r[kOutlineRole] = kOutlineRoleNumber;
    Num_SetFormat(r.data(), format);
    Num_SetLevel(r.data(), level);
    for (std::size_t i = 0; i < counters.size(); ++i)
        r[kOutlineCounters + i] = static_cast<HChar>(counters[i]);
    for (std::size_t i = 0; i < styles.size(); ++i) r[kOutlineStyles + i] = styles[i];
    for (std::size_t i = 0; i < decos.size(); ++i) r[kOutlineDecos + i] = decos[i];
    return r;
}

TEST(OutlineText, EachFormatWritesItsNumber) {
    struct Case {
        int format, level;
        std::vector<int> counters;
        std::string text;
    } cases[] = {
        {1, 0, {1}, "1."},
        {1, 2, {1, 2, 3}, "1.2.3."},
        {1, 2, {0, 0, 4}, "1.1.4."},  // every level at least 1
        {2, 0, {1}, "1."},
        {2, 2, {1, 2, 3}, "1.2.3"},
        {3, 0, {4}, "IV."},
        {3, 2, {1, 1, 7}, "7."},
        {3, 3, {1, 1, 1, 2}, "나)"},
        {3, 4, {1, 1, 1, 1, 3}, "(3)"},
        {4, 1, {1, 3}, "C."},
        {4, 3, {1, 1, 1, 2}, "b)"},
        {5, 2, {1, 1, 12}, "(12)"},
        {5, 6, {1, 1, 1, 1, 1, 1, 27}, "a."},  // 26 letters, then round again
        {40, 0, {9}, "IX."},                   // other formats number as format 3
        {3, 0, {1994}, "MCMXCIV."},
        {255, 0, {1}, ""},
    };
    for (const Case& c : cases) {
        const OutlineRecord r = numberRecord(c.format, c.level, c.counters);
        EXPECT_EQ(utf8(Num_OutlineText(r.data())), c.text)
            << "format " << c.format << " level " << c.level;
    }
}

TEST(OutlineText, UserStylesWithPrefixAndSuffix) {
    struct Case {
        HChar style;
        int counter;
        std::string text;
    } cases[] = {
        {0, 12, "12"}, {1, 9, "IX"},    {2, 14, "xiv"},  {3, 28, "B"},      {4, 1, "a"},
        {5, 1, "가"},  {5, 14, "하"},   {5, 15, "거"},   {5, 29, "고"},     {6, 1, "ㄱ"},
        {6, 14, "ㅎ"}, {6, 15, "ㅏ"},   {6, 24, "ㅣ"},   {6, 26, "ㄱ"},     {7, 1, "일"},
        {7, 10, "십"}, {7, 11, "십일"}, {7, 20, "이십"}, {7, 99, "구십구"}, {7, 100, ""},
        {128, 5, ""},  {'*', 3, "*"},
    };
    for (const Case& c : cases) {
        const OutlineRecord r = numberRecord(0, 0, {c.counter}, {c.style});
        EXPECT_EQ(utf8(Num_OutlineText(r.data())), c.text)
            << "style " << int(c.style) << " n " << c.counter;
    }
    // Prefix and suffix of the level; style 12 writes every level.
    const OutlineRecord r = numberRecord(128, 1, {2, 3}, {0, 12}, {0, 0, '[', ']'});
    EXPECT_EQ(utf8(Num_OutlineText(r.data())), "[2.3]");
    // The eighth row of syllables still gives syllables, never a bare code.
    const OutlineRecord late = numberRecord(0, 0, {90}, {5});
    const HString text = Num_OutlineText(late.data());
    ASSERT_EQ(text.size(), 1u);
    EXPECT_TRUE(Code_IsSyllable(text[0]));
}

TEST(OutlineText, BulletsAndSamples) {
    EXPECT_EQ(Num_OutlineText(numberRecord(129, 0, {1}).data()), HString(1, HChar{0x2219}));
    EXPECT_EQ(Num_OutlineText(numberRecord(132, 6, {1}).data()), HString(1, HChar{0x2043}));
    EXPECT_EQ(utf8(Num_OutlineText(numberRecord(133, 2, {1}).data())), "자");
    EXPECT_EQ(Num_OutlineText(numberRecord(133, 5, {1}).data()), HString());
    EXPECT_EQ(utf8(Num_BulletSet(1)), "1. 1.1. 1.1.1.");
    EXPECT_EQ(utf8(Num_BulletSet(5)), "1.  가.  (1)");
    EXPECT_EQ(Num_BulletSet(130).size(), 7u);
    EXPECT_TRUE(Num_BulletSet(6).empty());
    // A style definition shows nothing.
    OutlineRecord definition = numberRecord(1, 0, {3});
    definition[kOutlineRole] = kOutlineRoleStyle;
    EXPECT_TRUE(Num_OutlineText(definition.data()).empty());
}

// Every bullet of the four rows is a character of Unicode, which the
// numbering dialog, the screen and the other formats can show.
TEST(OutlineText, EveryBulletIsAShowableCharacter) {
    for (int format = 129; format <= 132; ++format) {
        const HStringView row = Num_BulletSet(format);
        ASSERT_EQ(row.size(), 7u) << format;
        for (std::size_t level = 0; level < row.size(); ++level)
            EXPECT_TRUE(Code_TryToUnicode(row[level]).has_value())
                << format << " level " << level << " code " << static_cast<int>(row[level]);
    }
    EXPECT_EQ(utf8(Num_BulletSet(129)), "∙∘▪▫■□⁃");
}

TEST(OutlineNumbering, TheStateCarriesCountersThroughTheText) {
    OutlineRecord definition = numberRecord(1, 0, {});
    definition[kOutlineRole] = kOutlineRoleStyle;
    std::vector<OutlineRecord> controls = {definition};
    for (int level : {0, 1, 1, 0, 2, 2, 0}) controls.push_back(numberRecord(3, level, {}));

    NumState state = Num_FreshState();
    std::vector<std::string> texts;
    for (OutlineRecord& c : controls) {
        Num_Advance(state, c.data());
        texts.push_back(utf8(Num_OutlineText(c.data())));
    }
    // The definition's format holds for the numbers after it.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"", "1.", "1.1.", "1.2.", "2.", "2.1.1.", "2.1.2.", "3."}));

    // A second pass finds nothing to change.
    state = Num_FreshState();
    for (OutlineRecord& c : controls) EXPECT_EQ(Num_Advance(state, c.data()), 0);

    // A first number with no definition before it keeps its own format.
    OutlineRecord alone = numberRecord(4, 1, {7, 7});
    OutlineRecord next = numberRecord(1, 1, {});
    state = Num_FreshState();
    Num_Advance(state, alone.data());
    Num_Advance(state, next.data());
    EXPECT_EQ(utf8(Num_OutlineText(alone.data())), "A.");
    EXPECT_EQ(utf8(Num_OutlineText(next.data())), "B.");
    // Counted as a fresh state counts it: a first number deeper down stands
    // under a first item of level 0, and the next level-0 number is the
    // second.
    std::vector<OutlineRecord> undefined = {numberRecord(1, 1, {}), numberRecord(1, 1, {}),
                                            numberRecord(1, 0, {})};
    state = Num_FreshState();
    texts.clear();
    for (OutlineRecord& c : undefined) {
        Num_Advance(state, c.data());
        texts.push_back(utf8(Num_OutlineText(c.data())));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1.1.", "1.2.", "2."}));

    // A number right after a definition of another level starts a new
    // first-level item.
    OutlineRecord deep = numberRecord(1, 2, {});
    state = Num_FreshState();
    Num_Advance(state, definition.data());
    EXPECT_EQ(Num_Advance(state, deep.data()), 1);
    EXPECT_EQ(utf8(Num_OutlineText(deep.data())), "1.1.1.");
}

class OutlineCommandsTest : public ModelTest {
  protected:
    test::TestHome home_;

    std::vector<std::string> numberTexts() {
        std::vector<std::string> out;
        Paragraph* p = body();
        do {
            const HChar* text = Para_Text(p);
            for (std::int32_t i = 0; i < p->length; i += Ctrl_UnitLength(text[i]))
                if (text[i] == kCtrlOutline) out.push_back(utf8(Num_OutlineText(text + i)));
            p = p->next;
        } while (p != body());
        return out;
    }
};

TEST_F(OutlineCommandsTest, ApplyingNumbersAndChangingLevels) {
    Paragraph* first = setBody({"a", "b", "c"});
    Paragraph* second = first->next;
    Paragraph* third = second->next;

    g_modelEditing->setCaret(first, 0);
    ASSERT_EQ(Num_ApplyUserStyle(nullptr), 1);
    // The caret stands behind the new number.
    EXPECT_EQ(g_caret->para, first);
    EXPECT_EQ(g_caret->index, kOutlineUnits);
    g_modelEditing->setCaret(second, 0);
    ASSERT_EQ(Num_ApplyUserStyle(nullptr), 1);
    g_modelEditing->setCaret(third, 0);
    ASSERT_EQ(Num_ApplyUserStyle(nullptr), 1);
    EXPECT_EQ(numberTexts(), (std::vector<std::string>{"1.", "2.", "3."}));
    EXPECT_EQ(g_docInfo->saved, 0);

    g_modelEditing->setCaret(second, second->length - 1);
    ASSERT_EQ(Num_ChangeLevel(+1), 1);
    EXPECT_EQ(numberTexts(), (std::vector<std::string>{"1.", "1.1.", "2."}));
    // The paragraph takes the outline style of its level.
    EXPECT_EQ(std::string(Style_Name(second->style)), "Outline 2");

    // Level 0 cannot go shallower: nothing changes.
    g_modelEditing->setCaret(first, first->length - 1);
    ASSERT_EQ(Num_ChangeLevel(-1), 1);
    EXPECT_EQ(numberTexts(), (std::vector<std::string>{"1.", "1.1.", "2."}));

    // A block moves every number in it.
    g_block->start = {first, 0};
    g_block->end = {third, 1};
    g_block->mode = kBlockLinear;
    ASSERT_EQ(Num_ChangeLevel(+1), 1);
    g_block->mode = kBlockNone;
    EXPECT_EQ(numberTexts(), (std::vector<std::string>{"1.1.", "1.1.1.", "1.2."}));

    // A block marked upwards moves its own numbers only, not those of the
    // rest of the text round to its start.
    g_block->start = {third, 1};
    g_block->end = {second, 0};
    g_block->mode = kBlockLinear;
    ASSERT_EQ(Num_ChangeLevel(-1), 1);
    g_block->mode = kBlockNone;
    EXPECT_EQ(numberTexts(), (std::vector<std::string>{"1.1.", "1.2.", "2."}));
}

TEST_F(OutlineCommandsTest, TheUserStyleComesFromTheConfiguration) {
    // Korean syllables at level 0, with a closing parenthesis.
    const HChar styles[7] = {5, 0, 0, 0, 0, 0, 0};
    const HChar decos[14] = {0, ')'};
    ASSERT_EQ(Util_IniWriteHStrN("User Outline Style", "Char", styles, 7, "JWDW.INI"), 1);
    ASSERT_EQ(Util_IniWriteHStrN("User Outline Style", "Deco", decos, 14, "JWDW.INI"), 1);
    OutlineRecord start;
    EXPECT_EQ(Num_OutlineAtCaret(start), 0);
    EXPECT_EQ(start[kOutlineStyles], 5);
    EXPECT_EQ(start[kOutlineDecos + 1], ')');

    OutlineRecord definition = start;
    Num_SetFormat(definition.data(), kOutlineFormatUser);
    Paragraph* first = setBody({"a", "b"});
    g_modelEditing->setCaret(first, 0);
    ASSERT_EQ(Num_ApplyUserStyle(&definition), 1);
    // A definition leaves the caret behind it: a heading typed there and
    // numbered follows it and takes its style.
    EXPECT_EQ(g_caret->index, kOutlineUnits);
    ASSERT_EQ(Text_InsertString(u"A", 0), 1);
    g_modelEditing->setCaret(first, first->length - 1);
    ASSERT_EQ(Num_ApplyUserStyle(nullptr), 1);
    g_modelEditing->setCaret(first->next, 0);
    ASSERT_EQ(Num_ApplyUserStyle(nullptr), 1);
    EXPECT_EQ(numberTexts(), (std::vector<std::string>{"", "가)", "나)"}));
    // The definition, then the number, then the heading.
    EXPECT_EQ(test::textOf(first), "{28}{28}Aa");
}

TEST_F(OutlineCommandsTest, DatesTypedAndKeptAsControls) {
    DateParts now{2026, 12, 2, 15, 13, 5};
    Num_SetClock([&now] { return now; });
    Paragraph* para = setBody({"ab"});
    g_modelEditing->setCaret(para, 1);

    // A date-format control sets the form of what follows it.
    DateCodeRecord form;
    ASSERT_EQ(Ctrl_PrevDateFormat(form), 0);
    const HString tokens = h("1-02-03");
    std::copy(tokens.begin(), tokens.end(), form.begin() + kDateFormat);
    ASSERT_EQ(Ctrl_InsertDateFormat(form), 1);
    ASSERT_EQ(Ctrl_InsertDateText(), 1);
    EXPECT_EQ(test::textOf(para), "a{7}2026-12-15b");

    DateCodeRecord record;
    ASSERT_EQ(Ctrl_PrevDateFormat(record), 1);
    EXPECT_EQ(record[kDateYear], 2026);
    ASSERT_EQ(Ctrl_SetDateCode(1, record), 1);
    EXPECT_EQ(test::textOf(para), "a{7}2026-12-15{8}b");
    const HChar* code = Para_Text(para) + 1 + kDateFormUnits + 10;
    ASSERT_EQ(code[0], kCtrlDateCode);
    EXPECT_EQ(utf8(Num_DateCodeText(code)), "2026-12-15");

    // Updating takes the date now; typed dates stay as they were.
    now = {2027, 3, 1, 1, 8, 0};
    Ctrl_UpdateDateCodes();
    EXPECT_EQ(utf8(Num_DateCodeText(code)), "2027-03-01");
    EXPECT_EQ(test::textOf(para), "a{7}2026-12-15{8}b");
    Num_SetClock({});
}

// --- Dates ----------------------------------------------------------------------

class DateTextTest : public ::testing::Test {
  protected:
    void TearDown() override { Num_SetClock({}); }
    // Tuesday 15 December 2026, 13:05.
    DateParts date_{2026, 12, 2, 15, 13, 5};

    std::string format(std::string_view tokens) { return utf8(Num_FormatDate(h(tokens), date_)); }
};

TEST_F(DateTextTest, Tokens) {
    struct Case {
        const char* tokens;
        const char* text;
    } cases[] = {
        {"1. 2. 3.", "2026. 12. 15."},
        {"!/02/03", "26/12/15"},
        {"1-02-03 $:05", "2026-12-15 13:05"},
        {"4:% &", "1:5 p.m."},
        {"* 3, 1", "December 15, 2026"},
        {"@ ^ _ +", "Dec. Tue. Tuesday P.M."},
        {"\\1\\2 is 1", "12 is 2026"},
        {"3 (6) 7", "15 (화) 오후"},
        {"~6 ~7", "火 午後"},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.tokens), c.text) << c.tokens;
}

TEST_F(DateTextTest, OrdinalsAndHours) {
    const std::pair<int, const char*> days[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
        {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}};
    for (auto [day, text] : days) {
        date_.day = day;
        EXPECT_EQ(format("#"), text);
    }
    const std::pair<int, const char*> hours[] = {
        {0, "0 a.m."}, {11, "11 a.m."}, {12, "12 p.m."}, {13, "1 p.m."}};
    for (auto [hour, text] : hours) {
        date_.hour = hour;
        EXPECT_EQ(format("4 &"), text);
    }
}

TEST_F(DateTextTest, EraYears) {
    EXPECT_EQ(format("~!"), "令和8");
    EXPECT_EQ(format("~1"), "民國115");
    date_ = {1990, 3, 6, 1, 0, 0};
    EXPECT_EQ(format("~!"), "平成2");
}

TEST_F(DateTextTest, DateCodesTakeTheClockAndTheDefaultFormat) {
    test::TestHome home;
    Num_SetClock([] { return DateParts{2027, 1, 5, 1, 9, 30}; });
    HChar record[48] = {};
    record[0] = record[47] = 8;
    // A live date takes the time now into the record.
    const HString live = h("~~1.02.03 $:%");
    std::copy(live.begin(), live.end(), record + 1);
    EXPECT_EQ(utf8(Num_FormatDateCode(record)), "2027.01.01 9:30");
    EXPECT_EQ(record[kDateYear], 2027);
    EXPECT_EQ(record[kDateMinute], 30);

    // An empty format takes the user's last one and keeps it.
    ASSERT_EQ(Util_IniWriteHStr("User Date Style", "LastDateForm", h("3/2/1"), "JWDW.INI"), 1);
    HChar plain[48] = {};
    plain[0] = plain[47] = 8;
    Num_StoreDate(plain, {2020, 2, 6, 29, 0, 0});
    EXPECT_EQ(utf8(Num_DateCodeText(plain)), "29/2/2020");
    EXPECT_EQ(plain[1], 0);  // measuring leaves the record alone
    EXPECT_EQ(utf8(Num_FormatDateCode(plain)), "29/2/2020");
    EXPECT_EQ(plain[1], '3');

    // Without one, the country's: Korean by default.
    ASSERT_EQ(L20_DeleteIniKey("User Date Style", "LastDateForm", "JWDW.INI"), 1);
    EXPECT_FALSE(Num_DefaultDateFormat().empty());

    // A format fills at most 39 units of the record.
    HChar full[48] = {};
    for (int i = 1; i <= 40; ++i) full[i] = 'x';
    EXPECT_EQ(Num_FormatDateCode(full).size(), 39u);
}

// --- Configuration texts ------------------------------------------------------------

TEST(ConfigText, EscapesReadAndWritten) {
    struct Case {
        const char* value;
        std::vector<HChar> units;
    } cases[] = {
        {"\\65\\66", {65, 66}}, {"\\x41z", {65, 'z'}},      {"a\\", {'a', '\\'}},
        {"\\q", {'\\', 'q'}},   {"\\0\\44032", {0, 44032}},
    };
    for (const Case& c : cases) {
        HChar out[8] = {};
        const std::size_t n = Util_DecodeConfigText(c.value, out);
        EXPECT_EQ(std::vector<HChar>(out, out + n), c.units) << c.value;
    }
    // Characters typed into the UTF-8 file are read as themselves.
    HChar korean[4] = {};
    ASSERT_EQ(Util_DecodeConfigText("가\\65", korean), 2u);
    EXPECT_EQ(utf8(HStringView(korean, 1)), "가");
    // The output never runs past its room.
    HChar two[2] = {};
    EXPECT_EQ(Util_DecodeConfigText("\\1\\2\\3", two), 2u);

    EXPECT_EQ(Util_EncodeConfigText(h("A가")), "\\65\\" + std::to_string(h("가")[0]));
    // A long text stops before the limit of the line.
    const std::string longText = Util_EncodeConfigText(HString(1000, u'A'));
    EXPECT_LT(longText.size(), kConfigTextBytes);
    EXPECT_EQ(longText.size() % 3, 0u);

    char hex[9];
    const std::uint16_t values[2] = {0x12, 0xBEEF};
    EXPECT_EQ(Util_HexFormat16(values, hex, sizeof hex), 1);
    EXPECT_STREQ(hex, "0012beef");
    EXPECT_EQ(Util_HexFormat16(values, hex, 8), 0);
}

TEST(ConfigText, RoundTripThroughTheFile) {
    test::TestHome home;
    const HString text = h("한글 text");
    ASSERT_EQ(Util_IniWriteHStr("S", "K", text, "JWDW.INI"), 1);
    HChar out[32];
    EXPECT_EQ(Util_IniReadHStr("S", "K", u"", out, 32, "JWDW.INI"), static_cast<int>(text.size()));
    EXPECT_EQ(HString(out), text);
    // Cut to the caller's room, and the fallback for a missing key.
    EXPECT_EQ(Util_IniReadHStr("S", "K", u"", out, 3, "JWDW.INI"), 2);
    EXPECT_EQ(Util_IniReadHStr("S", "none", u"dflt", out, 32, "JWDW.INI"), 4);
    EXPECT_EQ(HString(out), u"dflt");

    const HChar values[3] = {0, 7, 0};
    ASSERT_EQ(Util_IniWriteHStrN("S", "A", values, 3, "JWDW.INI"), 1);
    HChar read[4] = {9, 9, 9, 9};
    EXPECT_EQ(Util_IniReadHArray("S", "A", {}, read, "JWDW.INI"), 3);
    EXPECT_EQ(std::vector<HChar>(read, read + 4), (std::vector<HChar>{0, 7, 0, 9}));
    const HChar fallback[2] = {5, 6};
    EXPECT_EQ(Util_IniReadHArray("S", "missing", fallback, read, "JWDW.INI"), 0);
    EXPECT_EQ(read[0], 5);
    EXPECT_EQ(read[1], 6);
}

TEST_F(OutlineCommandsTest, NumbersAndNotesInsertedAtTheCaret) {
    Paragraph* para = setBody({"ab"});
    g_modelEditing->setCaret(para, 1);
    // A page number: kind 0, the caret behind it; kinds beyond the six
    // the dialog offers are refused.
    ASSERT_EQ(Ctrl_InsertNumber(kNumberPage), 1);
    EXPECT_EQ(test::textOf(para), "a{18}b");
    EXPECT_EQ(Para_Text(para)[1], kCtrlAutoNum);
    EXPECT_EQ(Para_Text(para)[2], kNumberPage);
    EXPECT_EQ(g_caret->index, 1 + Ctrl_UnitLength(kCtrlAutoNum));
    EXPECT_EQ(Ctrl_InsertNumber(6), 0);
    EXPECT_EQ(Ctrl_InsertNumber(-1), 0);
    EXPECT_EQ(test::textOf(para), "a{18}b");

    // A footnote: its text is entered at once and begins with its number,
    // the page set-up's suffix and a space; leaving it, the caret stands
    // behind the note.
    g_docInfo->pageSetup[kPsFootnoteSuffix] = ')';
    const std::int32_t at = g_caret->index;
    ASSERT_EQ(Ctrl_InsertNote(kNoteFootnote), 1);
    ASSERT_EQ(Doc_SubEditDepth(), 1);
    EXPECT_EQ(g_edit->subEditType, kSubFootnote);
    EXPECT_EQ(test::textOf(g_edit->textHead), "{18}) ");
    const HChar* number = Para_Text(g_edit->textHead);
    EXPECT_EQ(number[1], kNumberFootnote);
    EXPECT_EQ(number[2], 1);
    ASSERT_EQ(Text_InsertString(h("see"), 0), 1);
    Doc_SubEditLeave(0);
    EXPECT_EQ(Doc_SubEditDepth(), 0);
    EXPECT_EQ(test::textOf(para), "a{18}{17}b");
    EXPECT_EQ(g_caret->index, at + Ctrl_UnitLength(kCtrlFootnote));
    const auto* note = Ctrl_DataAs<NoteBlock>(Para_Text(para) + at);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->kind, kNoteFootnote);
    EXPECT_EQ(note->number, 1);
    EXPECT_EQ(test::textOf(note->text), "{18}) see");

    // A second note before it takes number 1, and the first becomes 2.
    g_modelEditing->setCaret(para, 0);
    ASSERT_EQ(Ctrl_InsertNote(kNoteFootnote), 1);
    Doc_SubEditLeave(0);
    EXPECT_EQ(note->number, 2);
    EXPECT_EQ(Ctrl_InsertNote(7), 0);
}

}  // namespace
