// Fields: what a paired field shows and where positions go when it is
// refreshed, pair matching, value sources (and the files they may read),
// click-here guides, the field-name dictionary and its file block.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/marks/click_here.h"
#include "model/marks/field_names.h"
#include "model/marks/field_pairs.h"
#include "model/marks/fields.h"
#include "model/objects/float_obj.h"
#include "model/scrap.h"
#include "model/tests/model_fixture.h"
#include "model/text_edit.h"
#include "model/tracked_positions.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"

namespace {

using test::textOf;
using test::units;

constexpr std::int32_t kLen = Ctrl_UnitLength(kCtrlField);

std::string utf8(HStringView s) {
    return Code_HStrToUtf8(s);
}

class FieldsTest : public test::ModelTest {
  protected:
    // A paired field of `kind` around nothing at (para, at); its begin.
    FieldObj* pairAt(Paragraph* para, std::int32_t at, int kind, int subKind = 0,
                     const char* subText = "") {
        g_modelEditing->setCaret(para, at);
        FieldObj f = Field_Make(kind, subKind, {}, {}, units(subText), {}, 0);
        EXPECT_EQ(Field_InsertPair(f, {}, 0), 1);
        return Field_Object(Para_Text(para) + at);
    }

    // The text between the begin at (para, at) and its end.
    static std::string shown(Paragraph* para, std::int32_t at) {
        TextPos end;
        if (!Field_FindPairEnd(para, at + kLen, &end, -1)) return "<no end>";
        HString out;
        Text_RangeToUnits(para, at + kLen, end.para, end.index, &out);
        return utf8(out);
    }

    static void setTitle(const char* title) {
        const HString t = units(title);
        std::fill(std::begin(g_docInfo->summary[0]), std::end(g_docInfo->summary[0]), HChar{0});
        std::copy(t.begin(), t.end(), g_docInfo->summary[0]);
    }

    test::TestHome home_;
};

// ---- Pairs ---------------------------------------------------------------------------

TEST_F(FieldsTest, AnEndMatchesTheNearestOpenBeginAcrossParagraphs) {
    Paragraph* head = setBody({"ab", "cd"});
    pairAt(head, 1, kFieldClickHere);  // a{b}{e}b
    // An inner pair inside the outer one.
    pairAt(head, 1 + kLen, kFieldPairedValue);
    EXPECT_EQ(textOf(head), "a{5}{5}{5}{5}b");
    TextPos end;
    ASSERT_EQ(Field_FindPairEnd(head, 1 + kLen, &end, -1), 1);
    EXPECT_EQ(end.index, 1 + 3 * kLen);  // the inner pair is skipped
    TextPos begin;
    ASSERT_EQ(Field_FindPairBegin(head, 1 + 3 * kLen, &begin, -1), 1);
    EXPECT_EQ(begin.index, 1);
    // None around text outside every pair.
    EXPECT_EQ(Field_FindPairEnd(head->next, 0, &end, -1), 0);
    EXPECT_EQ(Field_IsBegin(Para_Text(head) + 1), 1);
    EXPECT_EQ(Field_IsEnd(Para_Text(head) + 1 + 3 * kLen), 1);
}

// ---- Display and tracked positions ------------------------------------------------------

TEST_F(FieldsTest, ARefreshShowsTheValueAndKeepsPositionsByTheirPlace) {
    Paragraph* head = setBody({"ab"});
    pairAt(head, 1, kFieldPairedValue, kSourceSummary, "title");
    setTitle("Annual report   ");
    // The caret after the field, a tracked position before it.
    const std::int32_t endAt = 1 + kLen;
    g_modelEditing->setCaret(head, endAt + kLen + 1);  // on the 'b' + 1
    Paragraph* para = head;
    std::int32_t before = 1;
    const int slot = Text_TrackPos(&para, &before);
    ASSERT_NE(slot, 0);

    ASSERT_EQ(Field_RefreshAt(head, 1), 1);
    EXPECT_EQ(shown(head, 1), "Annual report");  // cut blanks trimmed
    EXPECT_EQ(Field_Object(Para_Text(head) + 1)->text, units("Annual report"));
    EXPECT_EQ(g_caret->index, endAt + 13 + kLen + 1);  // kept its distance from the end
    EXPECT_EQ(before, 1);                              // before the field: untouched

    // A position inside keeps its offset, cut to the new text.
    g_modelEditing->setCaret(head, endAt + 10);
    setTitle("Memo");
    ASSERT_EQ(Field_RefreshAt(head, 1), 1);
    EXPECT_EQ(shown(head, 1), "Memo");
    EXPECT_EQ(g_caret->index, endAt + 4);
    Text_UntrackPos(slot);
}

TEST_F(FieldsTest, TextTheUserTypedOverAValueStaysUnlessOverwriteIsAsked) {
    Paragraph* head = setBody({"ab"});
    pairAt(head, 1, kFieldPairedValue, kSourceSummary, "title");
    setTitle("Plan");
    ASSERT_EQ(Field_RefreshAt(head, 1), 1);
    // The user types into the shown value.
    g_modelEditing->setCaret(head, 1 + kLen + 4);
    ASSERT_EQ(Text_InsertString(units("!"), 0), 1);
    setTitle("Budget");
    EXPECT_EQ(Field_RefreshCallback(kFieldEventRecalc, head, 1), 0);
    EXPECT_EQ(shown(head, 1), "Plan!");
    EXPECT_EQ(Field_RefreshCallback(kFieldEventRecalc | kFieldEventOverwrite, head, 1), 1);
    EXPECT_EQ(shown(head, 1), "Budget");
    // The rescan passes its events to the fields.
    setTitle("Final");
    Ctrl_Rescan(head, kFieldEventRecalc, kRescanKindReflow, 0, nullptr);
    EXPECT_EQ(shown(head, 1), "Final");
}

TEST_F(FieldsTest, AValueSpreadOverLinesBecomesParagraphsAndTheEndFollows) {
    Paragraph* head = setBody({"ab", "z"});
    FieldObj* f = pairAt(head, 1, kFieldClickHere);
    f->text = units("one\r\ntwo");
    ClickHere_SetGuideBit(*f, true);
    ASSERT_EQ(Field_RefreshAt(head, 1), 1);
    EXPECT_EQ(textOf(head), "a{5}one");
    EXPECT_EQ(textOf(head->next), "two{5}b");
    EXPECT_EQ(textOf(head->next->next), "z");
    // And back to one line.
    f = Field_Object(Para_Text(head) + 1);
    f->text = units("x");
    ASSERT_EQ(Field_RefreshAt(head, 1), 1);
    EXPECT_EQ(textOf(head), "a{5}x{5}b");
    EXPECT_EQ(textOf(head->next), "z");
}

// ---- Value sources ------------------------------------------------------------------------

TEST_F(FieldsTest, SummaryItemsAndDollarKeywords) {
    setBody({""});
    const HString keywords = units("plan $owner \"Kim Lee\" $dept sales");
    std::copy(keywords.begin(), keywords.end(), g_docInfo->summary[4]);
    HString out;
    const struct {
        const char* reference;
        const char* value;
    } cases[] = {{"$owner", "Kim Lee"},
                 {"$dept", "sales"},
                 {"$none", ""},
                 {"keywords", "plan $owner \"Kim Lee\" $dept sales"},
                 {"nothing", ""}};
    for (const auto& c : cases) {
        ASSERT_EQ(Field_SourceValue(kSourceSummary, units(c.reference), &out, 256), 1);
        EXPECT_EQ(utf8(out), c.value) << c.reference;
    }
    // Cut to the room given, then trimmed.
    setTitle("ab cd");
    ASSERT_EQ(Field_SourceValue(kSourceSummary, units("title"), &out, 3), 1);
    EXPECT_EQ(utf8(out), "ab");
}

TEST_F(FieldsTest, AConfigurationSourceReadsOnlyTheProgramsOwnFiles) {
    setBody({""});
    ASSERT_EQ(L20_WriteIniString("User Information 97", "UserKey1", "own value", "JWDW.INI"), 1);
    ASSERT_EQ(L20_WriteIniString("Other", "UserKey2", "other section", "JWDW.INI"), 1);
    ASSERT_EQ(L20_WriteIniString("User Information 97", "Company", "Hanbit", "JWDW.INI"), 1);
    // A file the document names elsewhere holds what it must never see.
    const std::string outside = home_.path("secret.ini");
    std::ofstream(outside) << "[User Information 97]\nUserKey1=secret\n";
    const struct {
        std::string reference;
        const char* value;
    } cases[] = {
        {"UserKey1", "own value"},
        {"[Other]UserKey2", "other section"},
        {"jwdw.ini[User Information 97]UserKey1;more", "own value"},
        {"Company", "Hanbit"},
        {outside + "[User Information 97]UserKey1", ""},
        {"../home/secret.ini[User Information 97]UserKey1", ""},
        {"secret.ini[User Information 97]UserKey1", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        HString out = units("stale");
        ASSERT_EQ(Field_SourceValue(kSourceUserInfo, Code_Utf8ToHStr(c.reference), &out, 256), 1);
        EXPECT_EQ(utf8(out), c.value) << c.reference;
    }
}

TEST_F(FieldsTest, TheUserInfoLineDropsPartsUntilItFits) {
    setBody({""});
    for (const auto& [key, value] : {std::pair{"Company", "Hanbit"},
                                     {"Division", "Sales"},
                                     {"Position", "Lead"},
                                     {"User", "Kim"}})
        ASSERT_EQ(L20_WriteIniString("User Information 97", key, value, "JWDW.INI"), 1);
    EXPECT_EQ(utf8(Field_UserInfoLine(55)), "Hanbit Sales Lead Kim");
    EXPECT_EQ(utf8(Field_UserInfoLine(16)), "Hanbit Sales Kim");
    EXPECT_EQ(utf8(Field_UserInfoLine(10)), "Hanbit Kim");
    EXPECT_EQ(utf8(Field_UserInfoLine(5)), "Kim");
}

// ---- Click-here fields -------------------------------------------------------------------

TEST_F(FieldsTest, AGuideShowsUntilTypingAndReturnsWhenTheFieldIsLeftEmpty) {
    Paragraph* head = setBody({"ab"});
    g_modelEditing->setCaret(head, 1);
    ASSERT_EQ(Field_CreateClickHere(units("Name"), units("Your name")), 1);
    EXPECT_EQ(shown(head, 1), "Name");
    EXPECT_EQ(g_caret->index, 1 + kLen);  // inside, before the guide
    FieldObj* f = Field_Object(Para_Text(head) + 1);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(ClickHere_ShowsGuide(*f));
    EXPECT_EQ(Field_IsBeingEdited(head, 1 + kLen), 1);
    // The guide is drawn in its own colour, italic.
    const CharShape* guide = Para_GetCharShape(head, 1 + kLen);
    EXPECT_EQ(guide->color, 4);
    EXPECT_NE(guide->attrs & kAttrItalic, 0);
    EXPECT_EQ(Para_GetCharShape(head, 1)->attrs & kAttrItalic, 0);
    EXPECT_EQ(utf8(Field_HelpAtCaret()), "Your name");

    // Typing: the guide goes first, the field keeps only what is typed.
    g_docInfo->saved = 1;
    ASSERT_EQ(Field_LeaveClickHere(), 1);
    EXPECT_EQ(g_docInfo->saved, 1);
    EXPECT_EQ(shown(head, 1), "");
    EXPECT_EQ(Field_IsEmptyClickHereAt(head, 1 + kLen), 1);
    ASSERT_EQ(Text_InsertString(units("K"), 0), 1);
    EXPECT_EQ(shown(head, 1), "K");
    EXPECT_EQ(Field_LeaveClickHere(), 0);  // nothing more to remove

    // Emptied and left: the guide comes back.
    ASSERT_EQ(Para_FreeAndRemove(head, 1 + kLen, 2 + kLen, 0), 1);
    g_modelEditing->setCaret(head, 1 + kLen);
    Field_SaveCaret();
    g_modelEditing->setCaret(head, 0);
    EXPECT_EQ(Field_OnCaretMove(0), 1);
    EXPECT_EQ(shown(head, 1), "Name");
    EXPECT_TRUE(ClickHere_ShowsGuide(*Field_Object(Para_Text(head) + 1)));
    EXPECT_EQ(textOf(head), "a{5}Name{5}b");

    // Filled and left: it keeps its text.
    g_modelEditing->setCaret(head, 1 + kLen);
    ASSERT_EQ(Field_LeaveClickHere(), 1);
    ASSERT_EQ(Text_InsertString(units("Lee"), 0), 1);
    // Three letters after the begin unit are not read as a field unit.
    EXPECT_EQ(Field_IsEmptyClickHereAt(head, 1 + kLen + 3), 0);
    Field_SaveCaret();
    g_modelEditing->setCaret(head, 0);
    EXPECT_EQ(Field_OnCaretMove(0), 0);
    EXPECT_EQ(shown(head, 1), "Lee");
    EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
}

TEST_F(FieldsTest, GuidesAreNotPrintedAndComeBackAfterwards) {
    Paragraph* head = setBody({"ab"});
    g_modelEditing->setCaret(head, 1);
    ASSERT_EQ(Field_CreateClickHere(units("Date"), {}), 1);
    Field_ClearEditFlags();
    EXPECT_EQ(shown(head, 1), "");
    EXPECT_TRUE(ClickHere_ShowsGuide(*Field_Object(Para_Text(head) + 1)));
    Field_RestoreGuides();
    EXPECT_EQ(shown(head, 1), "Date");
}

// ---- Names -------------------------------------------------------------------------------

TEST_F(FieldsTest, TheDictionaryReusesTheLowestFreedIdentifier) {
    setBody({""});
    EXPECT_EQ(Field_DictAdd(0, units("a")), 1);
    EXPECT_EQ(Field_DictAdd(0, units("b")), 2);
    EXPECT_EQ(Field_DictAdd(0, units("c")), 3);
    Field_DictRelease(0, 2);
    EXPECT_EQ(Field_DictGet(0, 2), nullptr);
    EXPECT_EQ(Field_DictAdd(0, units("d")), 2);
    EXPECT_EQ(utf8(*Field_DictGet(0, 2)), "d");
    EXPECT_EQ(Field_DictGet(0, 0), nullptr);
    EXPECT_EQ(Field_DictGet(0, 9), nullptr);
    EXPECT_EQ(Field_DictAdd(0, {}), 0);
    // The scrap keeps a dictionary of its own.
    EXPECT_EQ(Field_DictAdd(1, units("s")), 1);
    EXPECT_EQ(utf8(*Field_DictGet(0, 1)), "a");
}

// The names a dictionary holds, in identifier order (empty for a free place).
std::vector<std::string> dictionaryOf(const std::vector<HString>& names) {
    std::vector<std::string> out;
    for (const HString& n : names) out.push_back(utf8(n));
    return out;
}

TEST_F(FieldsTest, CopiesTakeTheirNamesIntoTheirOwnDocumentsDictionary) {
    Paragraph* head = setBody({"ab"});
    g_modelEditing->setCaret(head, 1);
    ASSERT_EQ(Field_CreateClickHere(units("guide"), {}), 1);
    FieldObj* field = Field_Object(Para_Text(head) + 1);
    ASSERT_EQ(Field_SetDictName(0, *field, units("city")), 1);
    FloatObj* table = Ctrl_Obj(insertControl(head, 0, kCtrlBox));
    table->box.kind = kBoxTable;
    TableCell cell;
    cell.text = Para_NewEmpty();
    table->box.cells.push_back(cell);
    ASSERT_EQ(Field_SetCellName(0, table->box.cells[0], units("total")), 1);
    ASSERT_EQ(dictionaryOf(g_docExtra->fieldNames), (std::vector<std::string>{"city", "total"}));

    // Copied to the scrap: the scrap's dictionary names the copies.
    selectBlock(head, 0, head, head->length - 1);
    ASSERT_EQ(Scrap_CutCopyBlock(kScrapCopy | kScrapEmptyFirst, 0), 1);
    std::vector<std::string> scrapNames = dictionaryOf(g_scrapDoc->extra.fieldNames);
    std::sort(scrapNames.begin(), scrapNames.end());
    EXPECT_EQ(scrapNames, (std::vector<std::string>{"city", "total"}));

    // Pasted back: the copies have names of their own beside the originals'.
    g_block->mode = kBlockNone;
    g_modelEditing->setCaret(head, head->length - 1);
    ASSERT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 1);
    std::vector<std::string> names = dictionaryOf(g_docExtra->fieldNames);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"city", "city", "total", "total"}));

    // Freeing the originals gives their names back; the copies keep theirs.
    const std::uint16_t cellId = table->box.cells[0].nameId;
    const std::uint16_t fieldId = ClickHere_NameId(*field);
    selectBlock(head, 0, head, 4 + 1 + 2 * kLen + 5);
    ASSERT_EQ(Scrap_CutCopyBlock(kScrapDelete, 0), 1);
    EXPECT_EQ(Field_DictGet(0, cellId), nullptr);
    EXPECT_EQ(Field_DictGet(0, fieldId), nullptr);
    const HChar* text = Para_Text(head);
    std::vector<std::string> left;
    for (std::int32_t i = 0; i < head->length - 1; i += Ctrl_UnitLength(text[i])) {
        if (text[i] == kCtrlBox) left.push_back(utf8(Field_CellName(0, Ctrl_Obj(text + i)->box.cells[0])));
        if (Field_IsBegin(text + i)) left.push_back(utf8(Field_DictName(0, *Field_Object(text + i))));
    }
    EXPECT_EQ(left, (std::vector<std::string>{"total", "city"}));
}

std::vector<std::uint8_t> record(std::uint16_t id, const std::string& name) {
    std::vector<std::uint8_t> out = {
        static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
        static_cast<std::uint8_t>(name.size()), static_cast<std::uint8_t>(name.size() >> 8)};
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

TEST_F(FieldsTest, TheNameBlockNamesTheListedFieldsAndAnswersOneWhenComplete) {
    setBody({""});
    FieldObj first, second, unnamed;
    for (FieldObj* f : {&first, &second, &unnamed}) {
        f->kind = kFieldClickHere;
        f->position = 1;
    }
    ClickHere_SetNameId(first, 7);
    ClickHere_SetNameId(second, 9);
    ClickHere_SetNameId(unnamed, 4);
    FieldNameList list;
    for (FieldObj* f : {&first, &second, &unnamed}) list.add(f);
    std::vector<std::uint8_t> block = record(9, "city");
    const std::vector<std::uint8_t> more = record(7, "name");
    block.insert(block.end(), more.begin(), more.end());
    block.insert(block.end(), {0, 0});
    EXPECT_EQ(list.read(block), 1);
    list.clearIds();
    EXPECT_EQ(utf8(Field_DictName(0, first)), "name");
    EXPECT_EQ(utf8(Field_DictName(0, second)), "city");
    EXPECT_EQ(ClickHere_NameId(unnamed), 0);

    // Written back: a record per named field and the closing zero.
    FieldNameList out;
    out.add(&first);
    out.add(&second);
    out.add(&first);  // listed once
    std::vector<std::uint8_t> expected = record(ClickHere_NameId(first), "name");
    const std::vector<std::uint8_t> secondRecord = record(ClickHere_NameId(second), "city");
    expected.insert(expected.end(), secondRecord.begin(), secondRecord.end());
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(out.block(), expected);
    EXPECT_TRUE(FieldNameList{}.block().empty());
}

// A name longer than a record holds is written cut at a whole character,
// never through the two bytes of a Korean one.
TEST_F(FieldsTest, ALongNameIsWrittenInWholeCharacters) {
    setBody({""});
    HString name = u"a";
    const HString syllable = Code_Utf8ToHStr("가");
    for (int i = 0; i < 1023; ++i) name += syllable;
    FieldObj field;
    field.kind = kFieldClickHere;
    field.position = 1;
    ASSERT_EQ(Field_SetDictName(0, field, name), 1);
    FieldNameList out;
    out.add(&field);
    const std::vector<std::uint8_t> block = out.block();
    ASSERT_GE(block.size(), 6u);
    const std::size_t length = block[2] | (block[3] << 8);
    EXPECT_EQ(length, 1u + 2 * 1022);
    FieldNameList in;
    FieldObj read;
    read.kind = kFieldClickHere;
    read.position = 1;
    ClickHere_SetNameId(read, ClickHere_NameId(field));
    in.add(&read);
    ASSERT_EQ(in.read(block), 1);
    EXPECT_EQ(Field_DictName(0, read), name.substr(0, 1023));
}

TEST_F(FieldsTest, ADamagedNameBlockIsRefused) {
    setBody({""});
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {},                            // no closing zero
        {1, 0},                        // a record cut short
        {1, 0, 0, 0, 0, 0},            // an empty name
        {1, 0, 9, 0, 'a', 'b', 0, 0},  // longer than the block
        {1, 0, 0xFF, 0x07, 'a'},       // longer than a name may be
    };
    for (const auto& bytes : damaged) {
        FieldNameList list;
        EXPECT_EQ(list.read(bytes), 0) << bytes.size();
    }
}

}  // namespace
