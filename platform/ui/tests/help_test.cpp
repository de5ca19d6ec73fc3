// Help by topic key: pages in the interface language, the other language
// as a fallback, a no-help page for missing or unsafe keys, closing.
#include <QTextBrowser>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ui/help.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using namespace uitest;
namespace fs = std::filesystem;

// Gives the tests a data directory of their own and points JWDW_DATA_DIR at it, so which pages
// exist in which language is decided here alone. The variable, the message box hook and the help
// viewer outlast a single test, so TearDown has to put each of them back.
class HelpTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        root_ = fs::temp_directory_path() / ("jwdw-help-" + std::to_string(::getpid()));
        write("help/en/TOOL_BOX_EDIT_HELP.html", "<html><body>Editing the toolbar</body></html>");
        write("help/ko/TOOL_BOX_EDIT_HELP.html", "<html><body>도구 상자 고치기</body></html>");
        write("help/ko/ONLY_KOREAN.html", "<html><body>한국어 쪽</body></html>");
        write("help/en/context_156.html", "<html><body>File not found</body></html>");
        write("help/en/index.html", "<html><body>Contents</body></html>");
        // Lies in the data directory but outside help/. Its word "outside" must not appear for any
        // key, however the key is spelled.
        write("secret.html", "<html><body>outside</body></html>");
        // Copied into a string before setenv, because the pointer from getenv may not survive a
        // change of the variable.
        const char* old = std::getenv("JWDW_DATA_DIR");
        oldData_ = old ? old : "";
        ::setenv("JWDW_DATA_DIR", root_.c_str(), 1);
        Ui_SetInterfaceLanguage("en");
        // Counts boxes instead of showing them and answers 101, the first button. The hook holds
        // this fixture's address, so it must be removed before the fixture goes away.
        L20_SetMessageBoxHook([this](const MessageBoxCall&) {
            ++boxes_;
            return 101;
        });
    }
    void TearDown() override {
        // The viewer is closed while its page files and the data directory still exist; only then
        // are they taken away.
        L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_QUIT, nullptr);
        L20_SetMessageBoxHook(nullptr);
        ::setenv("JWDW_DATA_DIR", oldData_.c_str(), 1);
        fs::remove_all(root_);
        UiTest::TearDown();
    }
    // Makes the missing parent directories first, since a stream does not create them. The
    // temporary stream is closed at the end of the statement, so the page is on disk when write
    // returns.
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }
    // Plain text of the page in the viewer. Without a viewer or browser it is empty, so a check
    // that text is absent passes on its own and needs a check for present text beside it.
    static QString shownText() {
        HostWidget* widget = Ui_Widget(Ui_HelpViewerWindow());
        if (!widget) return {};
        auto* browser = widget->findChild<QTextBrowser*>();
        return browser ? browser->toPlainText() : QString();
    }
    fs::path root_;
    std::string oldData_;
    int boxes_ = 0;
};

TEST_F(HelpTest, TopicKeyShowsItsPageInTheInterfaceLanguage) {
    EXPECT_EQ(L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_KEY, "TOOL_BOX_EDIT_HELP"), 1);
    ASSERT_NE(Ui_HelpViewerWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Ui_HelpViewerWindow()));
    EXPECT_EQ(fs::path(Ui_HelpViewerPage()), root_ / "help/en/TOOL_BOX_EDIT_HELP.html");
    EXPECT_TRUE(shownText().contains("Editing the toolbar"));

    // The language counts when a topic is asked for: the same key now leads to the page under
    // help/ko.
    Ui_SetInterfaceLanguage("ko");
    L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_KEY, "TOOL_BOX_EDIT_HELP");
    EXPECT_TRUE(shownText().contains(QString::fromUtf8("도구 상자 고치기")));
    EXPECT_EQ(FindWindow("UiHelpViewer", nullptr), Ui_HelpViewerWindow());  // one viewer
}

TEST_F(HelpTest, AMissingLanguageFallsBackToTheOther) {
    // The interface is English and only help/ko has this page, so finding it proves the fallback.
    L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_KEY, "ONLY_KOREAN");
    EXPECT_EQ(fs::path(Ui_HelpViewerPage()), root_ / "help/ko/ONLY_KOREAN.html");
}

TEST_F(HelpTest, MissingOrUnsafeTopicsShowTheNoHelpPage) {
    // A topic with no page, a key climbing out of its directory, a key with slashes, an empty key
    // and a key with a space. "a b" has to stay last, because the check after the loop looks for
    // it in the page then shown.
    for (const char* key : {"NO_SUCH_TOPIC", "../secret", "help/en/index", "", "a b"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_KEY, key), 1);
        // The call still reports 1, but the page path is empty, since the no-help text does not
        // come from a page file.
        EXPECT_EQ(Ui_HelpViewerPage(), "");
        EXPECT_TRUE(shownText().contains("There is no help for this topic."));
        EXPECT_FALSE(shownText().contains("outside"));
    }
    EXPECT_TRUE(shownText().contains("a b"));  // the topic asked for is named
    Ui_SetInterfaceLanguage("ko");
    // A null key takes the same way as a missing topic, here with the Korean wording.
    L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_KEY, nullptr);
    EXPECT_TRUE(shownText().contains(QString::fromUtf8("이 항목에 대한 도움말이 없습니다.")));
    EXPECT_EQ(boxes_, 0);  // never an error box
}

TEST_F(HelpTest, ContextNumbersContentsAndClosing) {
    // A context number is looked up as a page name: 156 leads to context_156.html.
    EXPECT_EQ(L20_WinHelpContext(nullptr, "JWDW97.ZHP", HELP_CONTEXT, 156), 1);
    EXPECT_EQ(fs::path(Ui_HelpViewerPage()), root_ / "help/en/context_156.html");
    // Context 0, and below it a context command with null data, both lead to the contents page.
    L20_WinHelpContext(nullptr, "JWDW97.ZHP", HELP_CONTEXT, 0);
    EXPECT_EQ(fs::path(Ui_HelpViewerPage()), root_ / "help/en/index.html");
    L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_CONTEXT, nullptr);
    EXPECT_EQ(fs::path(Ui_HelpViewerPage()), root_ / "help/en/index.html");
    // A command the viewer does not handle is answered with 0, where the handled ones give 1.
    EXPECT_EQ(L20_WinHelp(nullptr, "JWDW97.ZHP", 0x0FF, "x"), 0);

    EXPECT_EQ(L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_QUIT, nullptr), 1);
    EXPECT_EQ(Ui_HelpViewerWindow(), nullptr);
    EXPECT_EQ(Ui_HelpViewerPage(), "");
    EXPECT_EQ(L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_QUIT, nullptr), 1);  // nothing to close
}

TEST_F(HelpTest, TheProgramsOwnContentsPageExists) {
    ::setenv("JWDW_DATA_DIR", oldData_.c_str(), 1);
    for (const char* language : {"en", "ko"}) {
        Ui_SetInterfaceLanguage(language);
        L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_CONTEXT, nullptr);
        // Only the tail of the path is compared, as the directory before it differs between
        // machines. The language is part of the tail, so a fallback from "ko" to the English page
        // fails here.
        EXPECT_NE(Ui_HelpViewerPage().find(std::string("help/") + language + "/index.html"),
                  std::string::npos);
    }
}

}  // namespace
