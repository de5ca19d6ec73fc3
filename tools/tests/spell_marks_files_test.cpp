// The misspelling mark never leaves the program: a document with marked
// words saved in each form and opened again, and a marked word copied
// and pasted, carry no mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "files/native/tests/native_fixture.h"
#include "tools/tests/add_on_fixture.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/scrap.h"
#include "tools/add_ons.h"

namespace test {
namespace {

// Checks that misspelling marks stay out of saved files and pasted text. Both tests start from
// markedBody, which gives one word a mark and a bold shape together. One test sends that body
// through a save and a reopen for each file form, the other through a block copy and paste. Bold
// acts as the control: where it survives, the character shape did travel and only the mark was
// dropped.
class SpellMarkFilesTest : public AddOnTest<NativeTest> {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        registerDocWindow();
        Cmd_InstallEditHandlers();
        Tools_InstallAddOnActions();
    }

    // A body whose misspelt word is marked, in bold so that the shape
    // has something of its own to keep.
    Paragraph* markedBody() {
        Paragraph* head = setBody({"a teh cat", "fine"});
        // Works on a copy of the shape, so only the remapped units become bold.
        CharShape bold = *CharShape_Get(Para_CharShapeAt(head, 0));
        bold.attrs |= kAttrBold;
        EXPECT_EQ(CharShape_RemapPara(head, 2, 5, [&](std::int32_t) { return Pool_Intern(bold); }), 1);
        // The end is exclusive: 2 to 5 covers "teh" at indexes 2, 3 and 4.
        Spell_BgSetMarkRange(*g_curDoc, head, 2, 5, 1);
        EXPECT_TRUE(Spell_BgIsMarked(head, 3));
        return head;
    }

    static int markedUnits() {
        int n = 0;
        Paragraph* head = g_docInfo->body;
        Paragraph* p = head;
        // The paragraphs form a ring, so the walk ends on meeting the head again; length - 1
        // leaves out the paragraph's end unit.
        do {
            for (std::int32_t i = 0; i < p->length - 1; ++i) n += Spell_BgIsMarked(p, i) ? 1 : 0;
            p = p->next;
        } while (p != head);
        return n;
    }
};

TEST_F(SpellMarkFilesTest, NoFormKeepsTheMark) {
    const struct {
        const char* tag;
        const char* name;
        bool keepsBold;
    } forms[] = {{"JWD", "m.jwd", true},
                 {"RTF", "m.rtf", true},
                 {"JML/KSSM", "m.jml", true},
                 {"ASC/KSSM", "m.txt", false}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.tag);
        // Held so that the next form starts from the same document again after the reopened one
        // has been current.
        Document* keep = g_curDoc;
        markedBody();
        ASSERT_EQ(DocFile_SaveByTag(file(f.name), f.tag, Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        freshDocument();
        std::string tag;
        ASSERT_EQ(DocFile_Open(file(f.name), "", &tag, kLoadOpen), 1) << L20_GetErrorStr();
        EXPECT_EQ(textsOf(body()).front(), "a teh cat");
        EXPECT_EQ(markedUnits(), 0);
        // The ASC/KSSM row expects no bold, so there only the text and the missing marks are
        // checked.
        if (f.keepsBold) {
            EXPECT_TRUE(Para_GetCharShape(body(), 3)->attrs & kAttrBold);
        }
        Doc_SetCurrent(keep);
    }
}

TEST_F(SpellMarkFilesTest, ACopiedWordIsPastedWithoutItsMark) {
    Paragraph* head = markedBody();
    selectBlock(head, 2, head, 5);
    ASSERT_EQ(Scrap_CutCopyBlock(kScrapCopy | kScrapEmptyFirst, 0), 1);
    Block_End(0);
    // Index 4 is just after "fine", so the pasted units land at 4 to 6.
    Caret_DoSetPos(head->next, 4);
    ASSERT_EQ(Scrap_PasteAtCaret(0, nullptr, nullptr), 1);
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"a teh cat", "fineteh"}));
    for (std::int32_t i = 4; i < 7; ++i) EXPECT_FALSE(Spell_BgIsMarked(head->next, i)) << i;
    EXPECT_TRUE(Para_GetCharShape(head->next, 5)->attrs & kAttrBold);
    // The source keeps its own mark.
    EXPECT_TRUE(Spell_BgIsMarked(head, 3));
}

}  // namespace
}  // namespace test
