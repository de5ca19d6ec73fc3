// Fields by their properties and by their names: the field at the caret
// read and written back, and the named click-here fields and table cells
// other programs list, read, fill and rename.
#include "model/marks/named_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/marks/click_here.h"
#include "model/marks/field_names.h"
#include "model/marks/field_pairs.h"
#include "model/marks/fields.h"
#include "model/objects/float_obj.h"
#include "model/tests/model_fixture.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/tests/test_support.h"

namespace {

using test::textOf;
using test::units;

constexpr std::int32_t kFieldLen = Ctrl_UnitLength(kCtrlField);

std::string fieldUtf8(HStringView s) {
    return Code_HStrToUtf8(s);
}

class NamedFieldsTest : public test::ModelTest {
  protected:
    // A click-here field showing `guide` at (para, at), named `name`.
    void clickHere(Paragraph* para, std::int32_t at, const char* guide, const char* name) {
        g_modelEditing->setCaret(para, at);
        ASSERT_EQ(Field_CreateClickHere(units(guide), units("help")), 1);
        FieldObj* f = Field_Object(Para_Text(para) + at);
        ASSERT_NE(f, nullptr);
        if (*name) {
            ASSERT_EQ(Field_SetDictName(0, *f, units(name)), 1);
        }
    }

    // A one-cell table at (para, at) whose cell holds `text`, named `name`.
    TableCell& namedCell(Paragraph* para, std::int32_t at, const char* text, const char* name) {
        FloatObj* table = Ctrl_Obj(insertControl(para, at, kCtrlBox));
        table->box.kind = kBoxTable;
        TableCell cell;
        cell.text = Para_NewEmpty();
        table->box.cells.push_back(cell);
        TableCell& c = table->box.cells.back();
        EXPECT_EQ(Para_InsertUnits(c.text, 0, units(text).data(),
                                   static_cast<std::int32_t>(units(text).size())),
                  1);
        EXPECT_EQ(Field_SetCellName(0, c, units(name)), 1);
        return c;
    }

    static std::string shown(Paragraph* para, std::int32_t at) {
        return fieldUtf8(Field_ShownText(para, at));
    }

    static NamedRequest request(const char* name, std::int32_t occurrence = -1) {
        NamedRequest r;
        r.name = units(name);
        r.occurrence = occurrence;
        return r;
    }

    test::TestHome home_;
};

TEST_F(NamedFieldsTest, APairedFieldsPropertiesGoIntoTheRecordAndBack) {
    Paragraph* head = setBody({"ab"});
    g_modelEditing->setCaret(head, 1);
    FieldObj value = Field_Make(kFieldPairedValue, kSourceSummary, units("who"), units("old"),
                                units("title"), {}, 0);
    ASSERT_EQ(Field_InsertPair(value, {}, 0), 1);
    g_modelEditing->setCaret(head, 1 + kFieldLen);  // inside the field
    std::fill(std::begin(g_docInfo->summary[0]), std::end(g_docInfo->summary[0]), HChar{0});
    const HString title = units("Report");
    std::copy(title.begin(), title.end(), g_docInfo->summary[0]);

    FieldProps props;
    ASSERT_EQ(Field_GetProps(&props), 1);
    EXPECT_EQ(props.kind, kFieldPairedValue);
    EXPECT_EQ(fieldUtf8(props.name), "who");
    EXPECT_EQ(fieldUtf8(props.subText), "title");
    EXPECT_EQ(fieldUtf8(props.text), "old");

    // Written back with a refresh: the field shows its source's value.
    props.name = units("what");
    ASSERT_EQ(Field_SetProps(props, 1), 1);
    const FieldObj* f = Field_Object(Para_Text(head) + 1);
    EXPECT_EQ(fieldUtf8(f->name), "what");
    EXPECT_EQ(shown(head, 1), "Report");

    // A record of another kind finds no field of its kind: nothing changes.
    props.kind = kFieldClickHere;
    props.name = units("x");
    EXPECT_EQ(Field_SetProps(props, 1), 0);
    EXPECT_EQ(fieldUtf8(Field_Object(Para_Text(head) + 1)->name), "what");

    // A read-only document keeps its fields as they are.
    props.kind = kFieldPairedValue;
    props.name = units("other");
    g_edit->flags |= kEditReadOnly;
    EXPECT_EQ(Field_SetProps(props, 1), 0);
    g_edit->flags &= ~kEditReadOnly;
    EXPECT_EQ(fieldUtf8(Field_Object(Para_Text(head) + 1)->name), "what");

    // The caret on the begin itself, or outside any field.
    g_modelEditing->setCaret(head, 1);
    EXPECT_EQ(Field_GetProps(&props), 1);
    g_modelEditing->setCaret(head, 0);
    EXPECT_EQ(Field_GetProps(&props), 0);
}

TEST_F(NamedFieldsTest, AClickHereFieldsNewGuideShowsOnlyWhileItHasNoTextOfItsOwn) {
    Paragraph* head = setBody({"ab"});
    clickHere(head, 1, "Name", "who");
    FieldProps props;
    ASSERT_EQ(Field_GetProps(&props), 1);
    EXPECT_EQ(fieldUtf8(props.name), "who");  // from the dictionary
    EXPECT_EQ(fieldUtf8(props.subText), "help");
    props.text = units("Your name");
    ASSERT_EQ(Field_SetProps(props, 1), 1);
    EXPECT_EQ(shown(head, 1), "Your name");

    // Filled in by the user: a new guide waits until the field is emptied.
    ASSERT_EQ(Field_LeaveClickHere(), 1);
    ASSERT_EQ(Text_InsertString(units("Kim"), 0), 1);
    props.text = units("Family name");
    ASSERT_EQ(Field_SetProps(props, 1), 1);
    EXPECT_EQ(shown(head, 1), "Kim");
    EXPECT_EQ(fieldUtf8(Field_Object(Para_Text(head) + 1)->text), "Family name");
}

TEST_F(NamedFieldsTest, ACollectionListsFieldsAndCellsWithTheirTypes) {
    Paragraph* head = setBody({"ab", "cd"});
    clickHere(head, 1, "Name", "who");
    clickHere(head->next, 1, "City", "");  // unnamed: not listed
    namedCell(head->next, 0, "10", "total");
    clickHere(head->next, 1 + Ctrl_UnitLength(kCtrlBox), "Zip", "zip");
    // The caret inside the last field.
    NamedCall call;
    call.op = NamedOp::kCollect;
    call.options = kNamedMarkCurrent;
    EXPECT_EQ(Field_NamedOp(head, call), 3);
    std::vector<std::string> names;
    for (const HString& n : call.names) names.push_back(fieldUtf8(n));
    EXPECT_EQ(names, (std::vector<std::string>{"who", "total", "zip"}));
    EXPECT_EQ(call.types, (std::vector<std::uint8_t>{0, 4, 2}));

    // Without options no types.
    call.options = 0;
    EXPECT_EQ(Field_NamedOp(head, call), 3);
    EXPECT_TRUE(call.types.empty());
}

TEST_F(NamedFieldsTest, ReadingTheSecondOccurrenceTakesOnlyTheSecondField) {
    Paragraph* head = setBody({"ab", "cd"});
    clickHere(head, 1, "first", "name");
    clickHere(head->next, 1, "second", "NAME");
    namedCell(head->next, 0, "cell text", "sum");
    NamedCall call;
    call.op = NamedOp::kRead;
    call.requests = {request("Name", 1), request("sum"), request("none")};
    EXPECT_EQ(Field_NamedOp(head, call), 2);
    EXPECT_EQ(fieldUtf8(call.requests[0].text), "second");
    EXPECT_TRUE(call.requests[0].found);
    EXPECT_EQ(fieldUtf8(call.requests[1].text), "cell text");
    EXPECT_FALSE(call.requests[2].found);

    // The first occurrence, counted afresh in a new call.
    call.requests = {request("name", 0)};
    EXPECT_EQ(Field_NamedOp(head, call), 1);
    EXPECT_EQ(fieldUtf8(call.requests[0].text), "first");
}

TEST_F(NamedFieldsTest, WritingFillsEveryMatchAndTheGuideNoLongerShows) {
    Paragraph* head = setBody({"ab"});
    clickHere(head, 1, "Name", "who");
    const std::int32_t second = 1 + 2 * kFieldLen + 4;  // after "a{Name}"
    clickHere(head, second, "Name", "who");
    g_modelEditing->setCaret(head, 0);
    NamedCall call;
    call.op = NamedOp::kWrite;
    NamedRequest r = request("who");
    r.text = units("Lee\rPark");
    call.requests = {r};
    EXPECT_EQ(Field_NamedOp(head, call), 2);
    // Lines become paragraphs; both fields hold the text as the user's own.
    EXPECT_EQ(textOf(head), "a{5}Lee");
    EXPECT_EQ(textOf(head->next), "Park{5}{5}Lee");
    EXPECT_EQ(textOf(head->next->next), "Park{5}b");
    const FieldObj* f = Field_Object(Para_Text(head) + 1);
    EXPECT_FALSE(ClickHere_ShowsGuide(*f));
    EXPECT_EQ(g_caret->para, head);
    EXPECT_EQ(g_caret->index, 0);
}

TEST_F(NamedFieldsTest, RenamingGivesNewNamesGuidesAndHelpsAndNamesTheCell) {
    Paragraph* head = setBody({"ab"});
    clickHere(head, 1, "Name", "who");
    TableCell& cell = namedCell(head, 0, "7", "n");
    NamedCall call;
    call.op = NamedOp::kRename;
    NamedRequest field = request("who");
    field.newName = units("person");
    field.withGuide = true;
    field.guide = units("Person");
    NamedRequest c = request("n");
    c.newName = units("count");
    call.requests = {field, c};
    EXPECT_EQ(Field_NamedOp(head, call), 2);
    const std::int32_t at = Ctrl_UnitLength(kCtrlBox) + 1;
    EXPECT_EQ(fieldUtf8(Field_DictName(0, *Field_Object(Para_Text(head) + at))), "person");
    EXPECT_EQ(shown(head, at), "Person");  // the guide showed: the new one does
    EXPECT_EQ(fieldUtf8(Field_Object(Para_Text(head) + at)->subText), "help");  // no help given
    EXPECT_EQ(fieldUtf8(Field_CellName(0, cell)), "count");

    // Naming the current cell needs the caret in that cell.
    call.op = NamedOp::kNameCell;
    call.requests = {request("cellname")};
    EXPECT_EQ(Field_NamedOp(head, call), 0);
    EXPECT_EQ(fieldUtf8(Field_CellName(0, cell)), "count");
}

TEST_F(NamedFieldsTest, TheFieldOrCellAtTheCaretIsNamedThroughItsRecord) {
    Paragraph* head = setBody({"ab"});
    clickHere(head, 1, "Name", "who");
    HString name;
    ASSERT_EQ(Field_NameHere(&name), 1);
    EXPECT_EQ(fieldUtf8(name), "who");
    ASSERT_EQ(Field_RenameHere(units("person")), 1);
    EXPECT_EQ(fieldUtf8(Field_DictName(0, *Field_Object(Para_Text(head) + 1))), "person");
    // Outside every field and cell there is nothing to name.
    g_modelEditing->setCaret(head, 0);
    EXPECT_EQ(Field_NameHere(&name), 0);
    EXPECT_EQ(Field_RenameHere(units("x")), 0);
}

}  // namespace
