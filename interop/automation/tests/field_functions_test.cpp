// Filling a form by name as a client does: the names listed plainly, with
// their numbers and with their counts; texts read and written by name and
// by "{{n}}" occurrence; renaming with its count checks; the name and
// state at the caret.
#include <string>
#include <vector>

#include "commands/edit_actions.h"
#include "interop/automation/tests/automation_fixture.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/marks/click_here.h"
#include "model/marks/field_names.h"
#include "model/marks/field_pairs.h"
#include "model/marks/fields.h"
#include "model/objects/float_obj.h"
#include "model/text_edit.h"

namespace {

using test::Bytes;
using test::ints;

HString units(std::string_view utf8) { return Code_Utf8ToHStr(utf8); }

class FieldFunctionsTest : public test::AutomationTest {
  protected:
    void SetUp() override {
        AutomationTest::SetUp();
        c_ = connect();
        key_ = std::to_string(addDocument(*Dde_FindClient(c_)));
    }

    // Click-here fields showing their guides, one a paragraph, named as
    // given.
    void form(const std::vector<std::string>& names) {
        std::vector<std::string> lines(names.size(), "");
        Paragraph* para = setBody(lines);
        for (const std::string& name : names) {
            Caret_DoSetPos(para, 0);
            ASSERT_EQ(Field_CreateClickHere(units("type here"), units("help")), 1);
            ASSERT_EQ(Field_SetDictName(0, *Field_Object(Para_Text(para)), units(name)), 1);
            para = para->next;
        }
    }

    // The strings of a list reply, after its error and count.
    static std::vector<std::string> listOf(const Bytes& reply) {
        std::vector<std::string> items;
        EXPECT_GE(reply.size(), 8u);
        if (reply.size() < 8) return items;
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), ints({0}));
        std::string item;
        for (auto it = reply.begin() + 8; it != reply.end(); ++it) {
            if (*it == 0) {
                items.push_back(item);
                item.clear();
            } else {
                item += static_cast<char>(*it);
            }
        }
        EXPECT_EQ(Bytes(reply.begin() + 4, reply.begin() + 8), ints({static_cast<std::int32_t>(items.size())}));
        return items;
    }

    static Bytes errorOf(const Bytes& reply) { return Bytes(reply.begin(), reply.begin() + 4); }

    // A text reply's text, after its error and without its terminator.
    static std::string textOf(const Bytes& reply) {
        EXPECT_GE(reply.size(), 5u);
        EXPECT_EQ(errorOf(reply), ints({0}));
        const std::string text(reply.begin() + 4, reply.end());
        return text.substr(0, text.find('\0'));
    }

    std::string fx(const std::string& function, const std::string& args) {
        return "FX" + function + "(" + key_ + (args.empty() ? "" : ", " + args) + ")";
    }

    Conversation c_ = 0;
    std::string key_;
};

TEST_F(FieldFunctionsTest, NamesAreListedPlainlyNumberedOrCounted) {
    form({"Name", "Name", "name", "도시"});
    using List = std::vector<std::string>;
    EXPECT_EQ(listOf(run(c_, fx("GetFieldList", ""))), (List{"Name", "Name", "name", "도시"}));
    EXPECT_EQ(listOf(run(c_, fx("GetFieldList", "count"))), (List{"Name{{3}}", "도시{{1}}"}));
    EXPECT_EQ(listOf(run(c_, fx("GetFieldList", "number"))),
              (List{"Name{{0}}", "Name{{1}}", "name{{2}}", "도시{{0}}"}));
    EXPECT_EQ(errorOf(run(c_, fx("GetFieldList", ", \"cell\""))), ints({kApiNoSuchField}));
    EXPECT_EQ(errorOf(run(c_, fx("GetFieldList", "5"))), ints({kApiBadArgument}));
    // "block": only the names inside the marked block, numbered as in the
    // whole text; none marked, none listed.
    EXPECT_EQ(errorOf(run(c_, fx("GetFieldList", ", \"block\""))), ints({kApiNoSuchField}));
    Paragraph* second = g_docInfo->body->next;
    Block_Begin(1, second, 0, 0);
    Block_Extend(second->next->next, 0, 0);
    EXPECT_EQ(listOf(run(c_, fx("GetFieldList", ", \"block\""))), (List{"Name", "name"}));
    EXPECT_EQ(listOf(run(c_, fx("GetFieldList", "number, \"block\""))),
              (List{"Name{{1}}", "name{{2}}"}));
    EXPECT_EQ(errorOf(run(c_, fx("GetFieldList", ", \"block cell\""))), ints({kApiNoSuchField}));
}

TEST_F(FieldFunctionsTest, TextsAreWrittenAndReadByNameAndOccurrence) {
    form({"city", "City", "zip"});
    // A bare name writes every field of the name; the suffix one only.
    ASSERT_EQ(run(c_, fx("PutFieldText", "\"city\x02zip\", \"서울\x02" "04524\"")), ints({0, 0}));
    ASSERT_EQ(run(c_, fx("PutFieldText", "\"city{{1}}\", \"부산\"")), ints({0, 0}));
    using List = std::vector<std::string>;
    EXPECT_EQ(listOf(run(c_, fx("GetFieldText", "\"CITY\x02" "city{{1}}\x02zip\x02none\""))),
              (List{"서울", "부산", "04524", ""}));
    struct Row {
        const char* name;
        const char* text;
    };
    // Braces that are no suffix stay part of the name.
    for (const Row row : {Row{"{{0}}", "fields"}, Row{"a{{x}}", "fields"}, Row{"a{{1}", "fields"}}) {
        EXPECT_EQ(errorOf(run(c_, fx("GetFieldText", std::string("\"") + row.name + "\""))), ints({kApiNoSuchField}))
            << row.name;
    }
    EXPECT_EQ(errorOf(run(c_, fx("PutFieldText", "\"city\""))), ints({kApiBadArgument}));
    EXPECT_EQ(errorOf(run(c_, fx("PutFieldText", "\"nothing\", \"x\""))), ints({kApiNoSuchField}));
}

TEST_F(FieldFunctionsTest, RenamingChecksItsCountsAndIsNotEchoedToTheClient) {
    form({"old", "old", "other"});
    ASSERT_EQ(run(c_, "CMSetServiceName(\"client\", \"events\")"), ints({0, 0}));
    EXPECT_EQ(run(c_, fx("RenameField", "\"old\x02other\", \"new\"")), ints({kApiNameMismatch, -1}));
    EXPECT_EQ(run(c_, fx("RenameField", "\"old\", \"new\", \"a\x02" "b\"")), ints({kApiNameMismatch, -1}));
    EXPECT_EQ(run(c_, fx("RenameField", "\"old\", 5")), ints({kApiBadArgument, -1}));
    bus_.sent.clear();
    EXPECT_EQ(run(c_, fx("RenameField", "\"old\", \"new\"")), ints({0, 0}));
    EXPECT_TRUE(bus_.sent.empty());
    EXPECT_EQ(listOf(run(c_, fx("GetFieldList", ""))), (std::vector<std::string>{"new", "new", "other"}));
    EXPECT_EQ(run(c_, fx("RenameField", "\"old\", \"new\"")), ints({kApiNoSuchField, -1}));
}

TEST_F(FieldFunctionsTest, TheNameAtTheCaret) {
    form({"city"});
    Caret_DoSetPos(g_docInfo->body, Ctrl_UnitLength(kCtrlField));
    EXPECT_EQ(run(c_, "CMCheckCurFieldState(" + key_ + ")"), ints({0, 18}));
    EXPECT_EQ(textOf(run(c_, fx("GetCurFieldName", ""))), "city");
    EXPECT_EQ(textOf(run(c_, fx("GetCurFieldName", "\"cell\""))), "");
    EXPECT_EQ(run(c_, fx("SetCurFieldName", "\"town\", \"the town\"")), ints({0, 0}));
    EXPECT_EQ(textOf(run(c_, fx("GetCurFieldName", "\"exceptcell\""))), "town");
    EXPECT_EQ(run(c_, fx("SetCellFieldName", "\"cell\"")), ints({kApiFieldNames, 0}));
    // Names are read only where they could be set: a read-only document
    // refuses both, a form refuses them outside its fields.
    g_curDoc->edit.flags |= kEditReadOnly;
    EXPECT_EQ(errorOf(run(c_, fx("GetCurFieldName", ""))), ints({kApiFieldNames}));
    EXPECT_EQ(errorOf(run(c_, fx("SetCurFieldName", "\"x\""))), ints({kApiFieldNames}));
    g_curDoc->edit.flags &= ~kEditReadOnly;
    g_curDoc->edit.flags |= kEditFieldProtect;
    EXPECT_EQ(textOf(run(c_, fx("GetCurFieldName", ""))), "town");
    Caret_DoSetPos(g_docInfo->body, g_docInfo->body->length - 1);
    EXPECT_EQ(errorOf(run(c_, fx("GetCurFieldName", ""))), ints({kApiFieldNames}));
    g_curDoc->edit.flags &= ~kEditFieldProtect;
    EXPECT_EQ(textOf(run(c_, fx("GetCurFieldName", ""))), "");
    EXPECT_EQ(run(c_, "CMCheckCurFieldState(" + key_ + ")"), ints({0, 0}));
}

// CreateField makes a click-here field at the caret and names it; a field
// the document refuses is a failure the client hears, not a success.
TEST_F(FieldFunctionsTest, CreateFieldSaysWhenNoFieldWasMade) {
    Cmd_InstallEditHandlers();
    setBody({"Dear "});
    Caret_DoSetPos(g_docInfo->body, 5);
    g_curDoc->edit.flags |= kEditReadOnly;
    EXPECT_EQ(run(c_, fx("CreateField", "\"customer\", \"help\", \"name\"")),
              ints({kApiFailed, -1}));
    g_curDoc->edit.flags &= ~kEditReadOnly;
    EXPECT_EQ(textOf(run(c_, fx("GetCurFieldName", ""))), "");
    test::drainErrors();

    Caret_DoSetPos(g_docInfo->body, 5);
    EXPECT_EQ(run(c_, fx("CreateField", "\"customer\", \"help\", \"name\"")), ints({0, 0}));
    EXPECT_EQ(textOf(run(c_, fx("GetCurFieldName", ""))), "customer");
    EXPECT_EQ(run(c_, fx("CreateField", "5")), ints({kApiBadArgument, -1}));
}

}  // namespace

namespace {

class MoveToFieldTest : public FieldFunctionsTest {};

// The caret goes to a field by name and occurrence: inside its codes or
// around them, at its start or end, with its text selected on request.
TEST_F(MoveToFieldTest, TheCaretGoesInsideOrAroundTheFieldNamed) {
    form({"a", "b", "a"});
    Paragraph* second = g_docInfo->body->next;
    Paragraph* third = second->next;
    const std::int32_t unit = Ctrl_UnitLength(kCtrlField);
    // The end code stands just before the paragraph's end.
    const std::int32_t endCode = second->length - 1 - unit;
    struct Case {
        const char* args;
        Paragraph* para;
        std::int32_t index;
    };
    for (const Case c : {Case{"\"B\"", second, unit}, Case{"\"b\", end", second, endCode},
                         Case{"\"b\", code", second, 0}, Case{"\"b\", code, end", second, endCode + unit},
                         Case{"\"a{{1}}\"", third, unit}}) {
        SCOPED_TRACE(c.args);
        Caret_DoSetPos(g_docInfo->body, 0);
        ASSERT_EQ(run(c_, fx("MoveToField", c.args)), ints({0, 0}));
        EXPECT_EQ(g_caret->para, c.para);
        EXPECT_EQ(g_caret->index, c.index);
        EXPECT_FALSE(Block_HasTextBlock());
    }
    ASSERT_EQ(run(c_, fx("MoveToField", "\"b\", select")), ints({0, 0}));
    ASSERT_TRUE(Block_HasTextBlock());
    EXPECT_EQ(g_block->start.para, second);
    EXPECT_EQ(g_block->start.index, unit);
    EXPECT_EQ(g_block->end.index, endCode);

    // Nothing of the name: the caret stays.
    Block_ClearAll(0);
    Caret_DoSetPos(third, 0);
    EXPECT_EQ(errorOf(run(c_, fx("MoveToField", "\"a{{2}}\""))), ints({kApiNoSuchField}));
    EXPECT_EQ(g_caret->para, third);
    EXPECT_EQ(g_caret->index, 0);
    EXPECT_EQ(errorOf(run(c_, fx("MoveToField", "5"))), ints({kApiBadArgument}));
    EXPECT_EQ(errorOf(run(c_, fx("MoveToField", "\"a\", \"end\""))), ints({kApiBadArgument}));
}

}  // namespace
