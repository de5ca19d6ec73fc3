// Selecting, moving, finding and replacing as a client does; the find
// functions leave the user's find settings byte for byte as they were.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "interop/automation/tests/automation_fixture.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/find.h"
#include "layout/text/page_paint.h"
#include "layout/text/pagination.h"

namespace {

using test::Bytes;
using test::ints;

// Gives each test a connected client with one document of its own, whose key fx puts into every
// call. Tests check the reply first, then the caret, the body or g_find, which the commands work
// on directly.
class SelectionFunctionsTest : public test::AutomationTest {
  protected:
    void SetUp() override {
        AutomationTest::SetUp();
        Cmd_InstallEditHandlers();
        c_ = connect();
        key_ = std::to_string(addDocument(*Dde_FindClient(c_)));
    }

    Bytes fx(const std::string& function, const std::string& args) {
        return run(c_, "FX" + function + "(" + key_ + (args.empty() ? "" : ", " + args) + ")");
    }

    // The user's own search, as the find dialog left it.
    static FindState usersSearch() {
        // Starts from zeros so that fields not set below have known values. The search is for a
        // control, while the tests look for text, so a find function that left its own settings
        // behind would show.
        FindState state{};
        Find_SetField(state.pattern, u"user's word");
        Find_SetField(state.replacement, u"user's replacement");
        state.kind = kFindControl;
        state.ctrlCode = 9;
        state.flags = kFindMatchCase | kFindFixParticle;
        state.direction = kFindBackward;
        state.occurrence = 3;
        return state;
    }

    // Compares the whole object rather than field by field, so a field added to FindState later is
    // covered without a change here.
    static bool sameBytes(const FindState& a, const FindState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    Conversation c_ = 0;
    std::string key_;
};

TEST_F(SelectionFunctionsTest, FindingLeavesTheUsersSettingsAsTheyWere) {
    setBody({"one apple, two apples", "three pears"});
    Find_Compile(usersSearch());
    // Taken after Find_Compile, so the copy also holds whatever compiling the search changed in
    // g_find.
    const FindState before = g_find;
    // The value after the error is 1 for found and 0 for not found, which is no error; a refused
    // call answers -7 with -1.
    EXPECT_EQ(fx("FindText", "\"apple\""), ints({0, 1}));
    EXPECT_TRUE(sameBytes(g_find, before));
    EXPECT_EQ(fx("FindText", "\"plum\", \"whole_word\""), ints({0, 0}));
    EXPECT_TRUE(sameBytes(g_find, before));
    // Two replacements, because without "whole_word" the "apple" in "apples" counts as well; its
    // "s" stays behind.
    EXPECT_EQ(fx("FindReplaceText", "\"apple\", \"사과\""), ints({0, 2}));
    EXPECT_TRUE(sameBytes(g_find, before));
    EXPECT_EQ(fx("FindReplaceText", "\"plum\", \"x\""), ints({0, 0}));
    EXPECT_TRUE(sameBytes(g_find, before));
    EXPECT_EQ(fx("FindText", "5"), ints({-7, -1}));
    EXPECT_EQ(fx("FindReplaceText", "\"a\", \"b\", 3"), ints({-7, -1}));
    EXPECT_TRUE(sameBytes(g_find, before));
    const Paragraph* first = g_docInfo->body;
    EXPECT_EQ(Code_HStrToUtf8(HStringView(Para_Text(first), first->length - 1)), "one 사과, two 사과s");
}

TEST_F(SelectionFunctionsTest, ALongFindTextSearchesForItsFirst79Characters) {
    const std::string first79(79, 'x');
    setBody({first79 + "y"});
    Caret_DoSetPos(g_docInfo->body, 0);
    // The text sent has 82 characters and the body has a "y" after its 79 x's, so it can be found
    // only if the search drops the "zzz".
    EXPECT_EQ(fx("FindText", "\"" + first79 + "zzz\""), ints({0, 1}));
}

TEST_F(SelectionFunctionsTest, RangesAreSelectedAndTheCaretMoved) {
    Paragraph* head = setBody({"first line", "second line"});
    // From paragraph 0, index 6, just past "first ", to paragraph 1, index 6, just past "second".
    EXPECT_EQ(fx("SelectText", "range, 0, 6, 1, 6"), ints({0, 0}));
    const Bytes text = fx("GetText", "selection");
    const std::string selected(text.begin() + 4, text.end());
    EXPECT_EQ(selected.substr(0, 4), "line");
    EXPECT_NE(selected.find("second"), std::string::npos);
    EXPECT_EQ(selected.find("first"), std::string::npos);
    EXPECT_EQ(fx("SelectText", "range, 0, 6"), ints({-7, 0}));
    EXPECT_EQ(fx("SelectText", "everything"), ints({-7, 0}));
    EXPECT_EQ(fx("UnselectText", ""), ints({0, 0}));

    struct Row {
        std::string args;
        Paragraph* para;
        std::int32_t index;
        Bytes reply;
    };
    // The rows run in order and each starts where the one before left the caret. The last two
    // expect no move, so they rest on "main, 1" having put it at the start of the second
    // paragraph.
    const Row rows[] = {
        {"somewhere, 1, 3", head->next, 3, ints({0, 0})},
        {"topoffile", head, 0, ints({0, 0})},
        {"endofpara", head, 10, ints({0, 0})},
        {"main, 1", head->next, 0, ints({0, 0})},
        {"leftofcell", head->next, 0, ints({0, 0})},  // no table: nothing moves
        {"main, \"1\"", head->next, 0, ints({-7, 0})},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(fx("MovePos", row.args), row.reply) << row.args;
        EXPECT_EQ(g_caret->para, row.para) << row.args;
        EXPECT_EQ(g_caret->index, row.index) << row.args;
    }
}

// "word" reads the word at the caret; in an empty paragraph it reads
// nothing.
TEST_F(SelectionFunctionsTest, GetTextReadsTheWordAtTheCaret) {
    setBody({"alpha beta  gamma", ""});
    // Index 7 is the "e" of "beta", inside the word, so its start has to be looked for backward.
    Caret_DoSetPos(g_docInfo->body, 7);
    const Bytes word = fx("GetText", "word");
    EXPECT_EQ(std::string(word.begin() + 4, word.end()).substr(0, 4), "beta");
    // Reading a word must not leave the user with a selection.
    EXPECT_FALSE(Block_HasTextBlock());
    Caret_DoSetPos(g_docInfo->body->next, 0);
    const Bytes none = fx("GetText", "word");
    EXPECT_EQ(std::string(none.begin() + 4, none.end()), std::string(2, '\0'));
}

// A web page's link stands in its line as a hypertext button: the text of
// a range, of the selection and of the whole line holds the link's words
// in their place, in the client's code as in the program's; a link of
// many words alone in its paragraph comes whole.
TEST_F(SelectionFunctionsTest, GetTextReadsTheWordsOfALink) {
    std::string longWords;
    // Words 0 to 9 take 6 characters each and 10 to 39 take 7, which with "end" makes 273; a reply
    // cut short would lack the "end".
    for (int i = 0; i < 40; ++i) longWords += "word" + std::to_string(i) + " ";
    longWords += "end";
    const std::string page = dir_ + "link.html";
    {
        // The inner block closes the stream, so the page is fully written before DocFile_Open
        // reads it.
        std::ofstream out(page);
        out << "<html><body><p>Read <a href=\"http://example.org/\">the guide</a> "
               "today.</p><p><a href=\"http://example.org/2\">"
            << longWords << "</a></p></body></html>";
    }
    ASSERT_EQ(DocFile_Open(page, "", nullptr, 0), 1) << L20_GetErrorStr();
    const Paragraph* first = g_docInfo->body;
    // In a ring of one paragraph next is the paragraph itself; the cases below need a second one.
    ASSERT_NE(first->next, first);
    bool hasButton = false;
    for (std::int32_t i = 0; i < first->length; ++i)
        if (Para_Text(first)[i] == kCtrlBox) hasButton = true;
    // Without the button the words would be plain text, and the cases below would prove nothing
    // about links.
    ASSERT_TRUE(hasButton) << "the link is a hypertext button";
    const std::string end = std::to_string(first->length - 1);
    const std::string secondEnd = std::to_string(first->next->length - 1);
    struct Case {
        std::string call;
        std::string want;
    };
    const Case cases[] = {
        {"FXGetText(" + key_ + ", range, 0, 0, 0, " + end + ")", "Read the guide today."},
        {"CMGetText(" + key_ + ", range, 0, 0, 0, " + end + ")", "Read the guide today."},
        {"FXGetText(" + key_ + ", range, 1, 0, 1, " + secondEnd + ")", longWords},
        {"FXGetText(" + key_ + ", range, 0, 0, 1, " + secondEnd + ")",
         "Read the guide today.\r\n" + longWords},
    };
    for (const Case& c : cases) {
        const Bytes reply = run(c_, c.call);
        ASSERT_GT(reply.size(), 4u) << c.call;
        const std::string text(reply.begin() + 4, reply.end());
        // Compares up to the first zero only, as the reply may carry a terminator after the words.
        EXPECT_EQ(text.substr(0, text.find('\0')), c.want) << c.call;
    }
    ASSERT_EQ(fx("SelectText", "range, 0, 0, 0, " + end), ints({0, 0}));
    const Bytes selected = fx("GetText", "selection");
    const std::string text(selected.begin() + 4, selected.end());
    EXPECT_EQ(text.substr(0, text.find('\0')), "Read the guide today.");
}

// "scrpos" clicks the text at a point of the view (x high, y low).
TEST_F(SelectionFunctionsTest, MovePosToAPointOfTheViewClicksTheTextThere) {
    Paragraph* head = setBody({"first line", "second line"});
    // The page's origin is asked for below, so the pages must be laid out first, without
    // interruption.
    Layout_Paginate(-1, Interruptible::kNo);
    std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
    View_PageOrigin(0, &paperX, &bodyY, &x0, &y0);
    // Starts in the other paragraph, so that a click that did nothing would be noticed.
    Caret_DoSetPos(head->next, 6);
    // Five units in from the top left corner of the text. With x0 = 10 and bodyY = 20 this is 15 *
    // 65536 + 25 = 983065; the low half must stay below 65536 or it would spill into x.
    const std::int32_t point = (x0 + 5) * 65536 + bodyY + 5;
    EXPECT_EQ(fx("MovePos", "scrpos, " + std::to_string(point)), ints({0, 0}));
    EXPECT_EQ(g_caret->para, head);
    EXPECT_EQ(g_caret->index, 0);
    EXPECT_EQ(fx("MovePos", "scrpos, \"here\""), ints({-7, 0}));
}

}  // namespace

namespace {

TEST_F(SelectionFunctionsTest, FindAndMarkMarksEachTextAndAnswersForTheLast) {
    setBody({"red apple, green pear"});
    Find_Compile(usersSearch());
    const FindState before = g_find;
    // \x02 parts the texts. A hex escape takes in every hex digit that follows, so a text
    // beginning with a to f or a digit would need the literal split after it.
    EXPECT_EQ(fx("FindTextEx", "\"apple\x02pear\""), ints({0, 1}));
    // "pear" is found but "plum" is not, and the answer is that of the last text: 0.
    EXPECT_EQ(fx("FindTextEx", "\"pear\x02plum\", , , red, white"), ints({0, 0}));
    EXPECT_TRUE(sameBytes(g_find, before));
    EXPECT_EQ(fx("FindTextEx", "5"), ints({-7, -1}));
    // Both texts of the first call are marked: their characters took a
    // shape of their own.
    const Paragraph* para = g_docInfo->body;
    // Index 4 is the "a" of "apple" and 17 the "p" of "pear"; index 0, in "red", is never marked
    // and serves as the measure.
    EXPECT_NE(Para_CharShapeAt(para, 4), Para_CharShapeAt(para, 0));
    EXPECT_NE(Para_CharShapeAt(para, 17), Para_CharShapeAt(para, 0));
}

}  // namespace

namespace {

// Paste with nothing to paste says so; with a copy it puts the copy in.
TEST_F(SelectionFunctionsTest, PasteWithNothingToPasteIsAnError) {
    setBody({"alpha beta"});
    EXPECT_EQ(fx("Paste", ""), ints({kApiFailed, 0}));
    EXPECT_EQ(fx("SelectText", "range, 0, 0, 0, 5"), ints({0, 0}));
    EXPECT_EQ(fx("CopySelection", ""), ints({0, 0}));
    // Moves the caret to the end, so the copied "alpha" lands after "beta" with no space between.
    EXPECT_EQ(fx("MovePos", "bottomoffile"), ints({0, 0}));
    EXPECT_EQ(fx("Paste", ""), ints({0, 0}));
    const Paragraph* p = g_docInfo->body;
    EXPECT_EQ(std::u16string(Para_Text(p), static_cast<std::size_t>(p->length - 1)),
              u"alpha betaalpha");
}

}  // namespace
