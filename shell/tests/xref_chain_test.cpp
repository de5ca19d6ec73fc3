// Cross references across linked documents, generated as the user asks
// for it: the current document and the one linked after it are evaluated
// pass after pass, the linked one is saved only when the user allows it,
// and a chain that comes back to one of its documents is refused with the
// error that names it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/bookmark_dialogs.h"
#include "files/actions/file_actions.h"
#include "files/native/native_state.h"
#include "layout/edit/caret.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"
#include "model/marks/xrefs.h"
#include "model/page_setup.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/input/ime.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/tests/window_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace shelltest;

constexpr int kGenerate = 398;

// The texts the references of the current body show, in order.
std::vector<std::string> referenceTexts() {
    std::vector<std::string> out;
    Paragraph* head = g_docInfo->body;
    Paragraph* p = head;
    do {
        HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1; i += Ctrl_UnitLength(text[i])) {
            if (text[i] != kCtrlReference) continue;
            const auto* x = Ctrl_DataAs<XrefData>(text + i);
            if (x && x->role == 1) out.push_back(Code_HStrToUtf8(x->text));
        }
        p = p->next;
    } while (p != head);
    return out;
}

class XrefChainTest : public ProgramFrameTest {
  protected:
    void installParts() override {
        Dlg_InstallMarkDialogs();
    }

    // A document of one paragraph: a word, a target named `target` after
    // it, and a reference to `reference` showing its page; linked to
    // `next` (a name beside it) when given.
    void makeDocument(const fs::path& path, const char* target, const char* reference,
                      const std::string& next) {
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
        L20_ImeSetMode(kImeModeEnglish);
        typeLetters("word");
        ASSERT_EQ(Xref_Insert(0, target, kXrefPage), 1);
        typeLetters("see");
        ASSERT_EQ(Xref_Insert(1, reference, kXrefPage), 1);
        if (!next.empty()) Info_SetContinuationName(g_docInfo->pageSetup, next);
        ASSERT_EQ(DocFile_SaveAs(path.string(), "JWD", 0), 1);
        closeCurrent();
    }

    int generate() {
        Cmd_Execute(kGenerate, kRunWithDialog, nullptr, 0);
        const int result = Cmd_GetLastResult();
        App_DoGlobalWork();
        return result;
    }

    std::vector<std::string> referencesOf(const fs::path& path) {
        if (!openFile(path)) return {"not opened"};
        std::vector<std::string> out = referenceTexts();
        closeCurrent();
        return out;
    }

    fs::path folder() const { return fs::path(home_.path("home")); }
};

TEST_F(XrefChainTest, TheLinkedDocumentIsSavedOnlyWhenTheUserAllows) {
    const fs::path a = folder() / "a.jwd", b = folder() / "b.jwd";
    makeDocument(a, "ta", "tb", "b.jwd");
    makeDocument(b, "tb", "ta", "");

    ASSERT_TRUE(openFile(a));
    std::vector<std::string> questions;
    bool allow = false;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        boxes_.push_back(call.text);
        if (call.text.find("Save it?") == std::string::npos) return 101;
        questions.push_back(call.text);
        return allow ? 101 : 102;
    });
    // Refused: the generation stops and the linked document stays as it was.
    EXPECT_EQ(generate(), 0);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("b.jwd"), std::string::npos);
    closeCurrent();
    EXPECT_EQ(referencesOf(b), std::vector<std::string>{"?"});

    // Allowed: asked once for the whole generation, every reference shows
    // its target's page (a new document's pages go on from the one linked
    // before it), the current document's own save is the user's.
    ASSERT_TRUE(openFile(a));
    allow = true;
    questions.clear();
    boxes_.clear();
    EXPECT_EQ(generate(), 1);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(referenceTexts(), std::vector<std::string>{"2"});
    EXPECT_EQ(g_docInfo->saved, 0);
    // The last box says the references are up to date.
    ASSERT_FALSE(boxes_.empty());
    EXPECT_NE(boxes_.back().find("up to date"), std::string::npos);
    closeCurrent();
    EXPECT_EQ(referencesOf(b), std::vector<std::string>{"1"});
}

// Three documents linked a -> b -> c. The second goes on with the page and
// footnote numbers of the first; the third keeps its own first page.
TEST_F(XrefChainTest, PagesAndFootnotesOfLinkedDocumentsAreNumberedOnFromTheOneBefore) {
    const fs::path a = folder() / "a.jwd", b = folder() / "b.jwd", c = folder() / "c.jwd";
    const auto footnote = [] {
        press(VK_A + ('n' - 'a'), kCtrl);
        press(VK_A + ('n' - 'a'), kCtrl);
        typeLetters("note");
        press(VK_ESCAPE, kShift);
    };
    // A new paragraph on a page of its own.
    const auto pageBreak = [] {
        press(VK_RETURN);
        g_caret->para->prev->breakFlags |= kBreakPage;
    };
    // a: a footnote on its first page; on its second, references to a
    // page and a footnote of b and to a page of c.
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    L20_ImeSetMode(kImeModeEnglish);
    typeLetters("first");
    footnote();
    pageBreak();
    typeLetters("see");
    ASSERT_EQ(Xref_Insert(1, "tb", kXrefPage), 1);
    ASSERT_EQ(Xref_Insert(1, "nb", kXrefFootnote), 1);
    ASSERT_EQ(Xref_Insert(1, "tc", kXrefPage), 1);
    Info_SetContinuationName(g_docInfo->pageSetup, "b.jwd");
    ASSERT_EQ(DocFile_SaveAs(a.string(), "JWD", 0), 1);
    closeCurrent();
    // b: a target on a footnote of its first page and one on its second
    // page.
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    L20_ImeSetMode(kImeModeEnglish);
    typeLetters("second");
    ASSERT_EQ(Xref_Insert(0, "nb", kXrefFootnote), 1);
    footnote();
    pageBreak();
    typeLetters("more");
    ASSERT_EQ(Xref_Insert(0, "tb", kXrefPage), 1);
    Info_SetContinues(g_docInfo->pageSetup, true, true);
    Info_SetContinuationName(g_docInfo->pageSetup, "c.jwd");
    ASSERT_EQ(DocFile_SaveAs(b.string(), "JWD", 0), 1);
    closeCurrent();
    // c: its own first page is 7; it refers back to b.
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    L20_ImeSetMode(kImeModeEnglish);
    typeLetters("third");
    ASSERT_EQ(Xref_Insert(0, "tc", kXrefPage), 1);
    ASSERT_EQ(Xref_Insert(1, "tb", kXrefPage), 1);
    Info_SetContinues(g_docInfo->pageSetup, false, false);
    g_docInfo->pageSetup[kPsPageStart] = 7;
    ASSERT_EQ(DocFile_SaveAs(c.string(), "JWD", 0), 1);
    closeCurrent();

    ASSERT_TRUE(openFile(a));
    std::vector<std::string> questions;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        boxes_.push_back(call.text);
        if (call.text.find("Save it?") != std::string::npos) questions.push_back(call.text);
        return 101;
    });
    EXPECT_EQ(generate(), 1);
    // b's second page is the fourth of the chain, its footnote the second.
    EXPECT_EQ(referenceTexts(), (std::vector<std::string>{"4", "2", "7"}));
    // Both linked documents changed (b took new first numbers, c's
    // reference a new text) and each was asked about once.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[0].find("b.jwd"), std::string::npos);
    EXPECT_NE(questions[1].find("c.jwd"), std::string::npos);
    closeCurrent();

    ASSERT_TRUE(openFile(b));
    EXPECT_EQ(g_docInfo->pageSetup[kPsPageStart], 3);
    EXPECT_EQ(g_docInfo->pageSetup[kPsFootnoteStart], 2);
    closeCurrent();
    ASSERT_TRUE(openFile(c));
    EXPECT_EQ(g_docInfo->pageSetup[kPsPageStart], 7);
    EXPECT_EQ(referenceTexts(), std::vector<std::string>{"4"});
    closeCurrent();

    // Generated again, nothing has changed and nobody is asked.
    ASSERT_TRUE(openFile(a));
    questions.clear();
    EXPECT_EQ(generate(), 1);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(referenceTexts(), (std::vector<std::string>{"4", "2", "7"}));
}

TEST_F(XrefChainTest, AChainThatComesBackToADocumentIsRefused) {
    const fs::path a = folder() / "a.jwd", b = folder() / "b.jwd";
    makeDocument(a, "ta", "tb", "b.jwd");
    // The way back to the first document is spelled another way.
    makeDocument(b, "tb", "ta", "./a.jwd");
    ASSERT_TRUE(openFile(a));
    boxes_.clear();
    EXPECT_EQ(generate(), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("comes back"), std::string::npos);
    EXPECT_NE(boxes_[0].find(a.string()), std::string::npos);
    // Nothing was evaluated.
    EXPECT_EQ(referenceTexts(), std::vector<std::string>{"?"});
    closeCurrent();
    EXPECT_EQ(referencesOf(b), std::vector<std::string>{"?"});
}

}  // namespace
