// Documents opened from disk, ours and other programs', as the window
// shows them: the picture after opening and the idle work must be the one
// the same document gives when every line and page is laid out afresh, on
// the first page, in the middle and on the last page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/file_dialog_library.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_params.h"
#include "files/open_dispatch.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/edit_window.h"
#include "layout/tests/long_documents.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "model/tests/model_links.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/font_table.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_catalog.h"
#include "platform/input/ime.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/idle_work.h"
#include "shell/recent_lists.h"
#include "shell/startup.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/tests/shell_test_support.h"
#include "shell/tests/window_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace shelltest;

const fs::path kForeign = fs::path(test::sourcePath("files/native/tests/foreign"));

class ReopenTest : public ProgramFrameTest {
  protected:
    // A copy of a document of another program in the test's home, so that
    // its lock file is made there.
    fs::path foreign(const char* name) const {
        const fs::path copy = fs::path(home_.path("home")) / name;
        fs::copy_file(kForeign / name, copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    // Moves the caret to a paragraph and lets the window follow it.
    static void showParagraph(Paragraph* para) {
        Caret_DoSetPos(para, 0);
        Caret_ScrollIntoViewEx(1, 0);
        idleUntilQuiet();
    }

    // Opens the file afresh for each of the first, a middle and the last
    // paragraph, and compares the window there with a layout from nothing.
    void expectShownAsLaidOutAfresh(const fs::path& path) {
        for (int place = 0; place < 3; ++place) {
            ASSERT_TRUE(openFile(path)) << path;
            const std::size_t count = paragraphCount();
            const std::size_t n = place == 0 ? 0 : place == 1 ? count / 2 : count - 1;
            showParagraph(paragraphAt(n));
            const auto shown = windowPicture();
            EXPECT_GT(inkOf(shown), 0u) << "nothing drawn at paragraph " << n;
            EXPECT_TRUE(shown == pictureLaidOutAfresh()) << "paragraph " << n << " of " << count;
            closeCurrent();
        }
    }
};

TEST_F(ReopenTest, DocumentsOfAnotherProgramShowEveryParagraph) {
    std::vector<std::string> expected;
    {
        std::ifstream text(kForeign / "four-paragraphs.txt");
        for (std::string line; std::getline(text, line);) expected.push_back(line);
    }
    for (const char* name :
         {"four-paragraphs-3.00.jwd", "four-paragraphs-2.10.jwd", "four-paragraphs-2.00.jwd"}) {
        SCOPED_TRACE(name);
        const fs::path path = foreign(name);
        ASSERT_TRUE(openFile(path));
        // Their faces, all 명조, are a kind the program has.
        EXPECT_EQ(boxes_, std::vector<std::string>{});
        EXPECT_EQ(bodyLines().size(), expected.size());
        EXPECT_EQ(bodyLines().front(), expected.front());
        EXPECT_EQ(bodyLines().back(), expected.back());
        closeCurrent();
        expectShownAsLaidOutAfresh(path);
    }
}

TEST_F(ReopenTest, ALongDocumentShowsEveryPageAsLaidOut) {
    const fs::path path = fs::path(home_.path("home")) / "long.jwd";
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    LongDoc_FillPages(12, u"Latin");
    const std::int32_t pages = Layout_PageCount();
    ASSERT_GE(pages, 10);
    ASSERT_EQ(DocFile_SaveAs(path.string(), "JWD", 0), 1);
    closeCurrent();

    expectShownAsLaidOutAfresh(path);

    // The end of the document is on its last page, and drawn there.
    ASSERT_TRUE(openFile(path));
    press(VK_NEXT, kCtrl);
    EXPECT_EQ(g_caret->para, g_docInfo->body->prev);
    EXPECT_EQ(Layout_PageCount(), pages);
    EXPECT_GT(inkOf(windowPicture()), 0u);
    EXPECT_TRUE(windowPicture() == pictureLaidOutAfresh());
}

// Line records stored in a file were made with the widths of the faces on
// the machine that wrote it; here the text is measured with ours.
TEST_F(ReopenTest, LinesStoredWithOtherWidthsAreBrokenAgain) {
    const fs::path path = fs::path(home_.path("home")) / "other-widths.jwd";
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    Font_SetMetricsSource(MetricsSource::Synthetic);
    LongDoc_FillPages(3, u"Latin");
    ASSERT_EQ(DocFile_SaveAs(path.string(), "JWD", 0), 1);
    closeCurrent();
    Font_SetMetricsSource(MetricsSource::Fonts);
    expectShownAsLaidOutAfresh(path);
}

TEST_F(ReopenTest, TypedSavedQuitAndReopenedTheWindowLooksTheSame) {
    const fs::path path = fs::path(home_.path("home")) / "three.jwd";
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    L20_ImeSetMode(kImeModeEnglish);
    typeLetters("abc");
    press(VK_RETURN);
    typeLetters("def");
    press(VK_RETURN);
    typeLetters("ghi");
    press(VK_HOME, kCtrl);  // the reopened document starts at the top too
    const auto typed = windowPicture();
    ASSERT_EQ(bodyLines(), (std::vector<std::string>{"abc", "def", "ghi"}));

    ASSERT_EQ(saveAs(path), "");
    press(VK_A + ('x' - 'a'), kAlt);
    EXPECT_EQ(g_docWinList.count, 0);
    closeFrame();

    startFrame();
    ASSERT_TRUE(openFile(path));
    EXPECT_EQ(bodyLines(), (std::vector<std::string>{"abc", "def", "ghi"}));
    showParagraph(g_docInfo->body);
    EXPECT_TRUE(windowPicture() == typed);
}

// A document open read-only says so in its title, and typing there says
// why nothing changes instead of ignoring the keys.
TEST_F(ReopenTest, TypingInAReadOnlyDocumentSaysWhyNothingChanges) {
    const fs::path path = foreign("four-paragraphs-3.00.jwd");
    FileOpenParams open{};
    Cmd_Run(kActFileOpen, kPhaseDefaults, &open);
    Params_SetText(open.fileName, path.string());
    open.openWord = kOpenReadOnly;
    Cmd_Run(kActFileOpen, kPhasePerform, &open);
    idleUntilQuiet();
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    ASSERT_TRUE(g_edit->flags & kEditReadOnly);
    const std::string shown = Ui_WindowText(DocWnd_OfDocument(g_curDoc));
    EXPECT_NE(shown.find("read only"), std::string::npos) << shown;
    const std::vector<std::string> before = bodyLines();
    boxes_.clear();
    L20_ImeSetMode(kImeModeEnglish);
    typeLetters("x");
    EXPECT_EQ(bodyLines(), before);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_NE(boxes_.front().find("reading only"), std::string::npos) << boxes_.front();
    // Tab is typing too; its action is refused as read-only.
    boxes_.clear();
    press(VK_TAB);
    EXPECT_EQ(bodyLines(), before);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_NE(boxes_.front().find("open read-only"), std::string::npos) << boxes_.front();
}

}  // namespace
