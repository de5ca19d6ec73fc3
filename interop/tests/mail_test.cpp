// Mailing the document: the mail program gets the subject as one value
// whatever the document's text holds, the attachment is the saved file,
// and an untitled document goes out as a temporary copy.
#include "interop/mail.h"

#include <cstdlib>

#include "commands/edit_actions.h"
#include "interop/tests/interop_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/folders.h"

namespace {

// Puts a recorder script named xdg-email at the front of PATH, so that a mail action run by a test
// starts the script instead of a real mail program. A test sets the document's state, executes the
// action and compares the arguments the script wrote down.
class MailTest : public test::InteropTest {
  protected:
    void SetUp() override {
        InteropTest::SetUp();
        Cmd_InstallEditHandlers();
        Mail_InstallActions();
        // The desktop's mail program is the recorder.
        std::filesystem::create_directories(file("bin"));
        mailer_ = recorder("bin/xdg-email");
        const char* path = std::getenv("PATH");
        // PATH belongs to the whole process and would outlast this test, so its old value is kept
        // for TearDown. An unset PATH is kept as an empty string.
        keptPath_ = path ? path : "";
        // The recorder's folder comes first, to be found before an installed xdg-email. The old
        // folders stay behind it because the script itself needs mv.
        setenv("PATH", (file("bin") + ":" + keptPath_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", keptPath_.c_str(), 1);
        InteropTest::TearDown();
    }
    // Writes the title straight into the summary field, leaving the saved flag alone. The field is
    // zeroed first, so that a short title leaves no tail of a longer one. The copy checks no
    // length: the title must fit the field.
    static void setTitle(const std::string& utf8) {
        const HString title = Code_Utf8ToHStr(utf8);
        std::fill(std::begin(g_docInfo->summary[kSumTitle]), std::end(g_docInfo->summary[kSumTitle]), 0);
        std::copy(title.begin(), title.end(), g_docInfo->summary[kSumTitle]);
    }
    // A saved, unchanged document.
    std::string savedDocument() {
        // The document's fields are set by hand after the save, so that the mail action meets a
        // titled, unchanged document and can attach this very file.
        const std::string path = file("report.jwd");
        EXPECT_EQ(DocFile_SaveAs(path, "JWD", 0), 1);
        g_docInfo->path = path;
        g_docInfo->hasFile = true;
        g_docInfo->saved = 1;
        return path;
    }
    // Takes the recorded arguments and removes the file, so that the next call in the same test
    // waits for a new one instead of reading the old. If nothing arrives, the wait ends after 60
    // seconds with an empty list.
    std::vector<std::string> mailed() {
        auto args = recorded(mailer_);
        std::filesystem::remove(mailer_ + ".out");
        return args;
    }

    std::string mailer_;
    std::string keptPath_;
};

TEST_F(MailTest, HostileSubjectsReachTheMailProgramAsOneValue) {
    setBody({"body text"});
    const std::string path = savedDocument();
    const struct {
        std::string title;
        std::string subject;
    } cases[] = {
        {"\"; rm -rf ~; echo \"", "\"; rm -rf ~; echo \""},
        {"$(id)", "$(id)"},
        {"`id`", "`id`"},
        {"-x", "-x"},
        {"--attach /etc/passwd", "--attach /etc/passwd"},
        {"first\nsecond\r\tthird", "firstsecondthird"},
        {"보고서 제목", "보고서 제목"},
    };
    // The title changes from case to case but the document still counts as saved, so the
    // attachment stays the same file. Control characters drop out without a space in their place:
    // "first\nsecond" gives "firstsecond".
    for (const auto& c : cases) {
        setTitle(c.title);
        Cmd_Execute(kActSendMail, kRunWithoutDialog, nullptr, 0);
        EXPECT_EQ(Cmd_GetLastResult(), 1);
        // The whole list is compared: a subject split at a space or read as an option would change
        // the number or order of the entries.
        EXPECT_EQ(mailed(), (std::vector<std::string>{"--utf8", "--subject", c.subject, "--attach", path}))
            << c.subject;
    }
}

TEST_F(MailTest, AnUntitledDocumentIsMailedAsATemporaryCopyAndStaysModified) {
    setBody({"unsaved text"});
    g_docInfo->hasFile = false;
    Cmd_Execute(kActSendMail, kRunWithoutDialog, nullptr, 0);
    const std::string temp = L20_GetDir(kDirTemp) + "VMailTmp.jwd";
    EXPECT_EQ(mailed(), (std::vector<std::string>{"--utf8", "--subject", "unsaved text", "--attach", temp}));
    EXPECT_TRUE(std::filesystem::exists(temp));
    // Writing the temporary copy must not count as saving: the document stays modified and
    // untitled.
    EXPECT_EQ(g_docInfo->saved, 0);
    EXPECT_FALSE(g_docInfo->hasFile);
}

TEST_F(MailTest, AFailedSaveMailsNothing) {
    setBody({"text"});
    // The folder does not exist, so the save that a changed document needs before mailing cannot
    // succeed.
    g_docInfo->path = file("no such folder/x.jwd");
    g_docInfo->hasFile = true;
    g_docInfo->saved = 0;
    Cmd_Execute(kActSendMail, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_NE(L20_GetError(), 0u);
    test::drainErrors();
    // Looks for the file directly, as mailed() would wait its full 60 seconds for arguments that
    // must not come.
    EXPECT_FALSE(std::filesystem::exists(mailer_ + ".out"));
}

TEST_F(MailTest, SimpleMapiAttachesTheFileOrACopyUnderTheDocumentsName) {
    setBody({"mapi text"});
    const std::string path = savedDocument();
    Cmd_Execute(kActSendMailMapi, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(mailed(), (std::vector<std::string>{"--utf8", "--attach", path}));

    // Changed: a copy goes, under the file's name; the document keeps its
    // file and stays changed.
    g_docInfo->saved = 0;
    Cmd_Execute(kActSendMailMapi, kRunWithoutDialog, nullptr, 0);
    const std::string copy = L20_GetDir(kDirTemp) + "MAPIMail/report.jwd";
    EXPECT_EQ(mailed(), (std::vector<std::string>{"--utf8", "--attach", copy}));
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(g_docInfo->saved, 0);
    EXPECT_EQ(g_docInfo->path, path);

    // The path still names report.jwd, yet the copy is called MAPIMail.jwd: hasFile decides
    // whether the document has a name, not the path.
    g_docInfo->hasFile = false;
    Cmd_Execute(kActSendMailMapi, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(mailed(), (std::vector<std::string>{"--utf8", "--attach", L20_GetDir(kDirTemp) + "MAPIMail/MAPIMail.jwd"}));
    EXPECT_FALSE(g_docInfo->hasFile);

    // Without a mail program nothing is reported, and nothing counts as sent.
    std::filesystem::remove(mailer_);
    // PATH now holds just the emptied folder, so an xdg-email installed on the machine cannot be
    // found either. TearDown puts the old value back.
    setenv("PATH", file("bin").c_str(), 1);
    Cmd_Execute(kActSendMailMapi, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(L20_GetError(), 0u);
}

TEST_F(MailTest, TheSubjectComesFromTheFirstParagraphWithText) {
    // Empty and blank paragraphs are passed over and leading spaces go, but the two spaces inside
    // the text stay.
    setBody({"", "   ", "   Quarterly  report", "later"});
    EXPECT_EQ(Mail_Subject(*g_curDoc), u"Quarterly  report");
    setBody({std::string(100, 'x')});
    // A long paragraph is cut: of 100 characters 79 remain.
    EXPECT_EQ(Mail_Subject(*g_curDoc), std::u16string(79, u'x'));
    setTitle("보고서");
    EXPECT_EQ(Code_HStrToUtf8(Mail_Subject(*g_curDoc)), "보고서");
    setTitle("The title");
    EXPECT_EQ(Mail_Subject(*g_curDoc), u"The title");

    // The text variant opens a message with the subject alone.
    setBody({"text for the clipboard"});
    // An empty title clears the field, so the subject comes from the body again.
    setTitle("");
    Cmd_Execute(kActSendMail2, kRunWithoutDialog, nullptr, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    EXPECT_EQ(mailed(), (std::vector<std::string>{"--utf8", "--subject", "text for the clipboard"}));
}

TEST(MailSubject, CleaningAndArguments) {
    // The literals are split because a hex escape takes in the hex digits after it: "\x01b" would
    // be one character, not two.
    EXPECT_EQ(Mail_CleanSubject("a\x01" "b\x7f" "c\n"), "abc");
    EXPECT_EQ(Mail_CleanSubject("trailing   "), "trailing");
    EXPECT_EQ(Mail_Arguments("", ""), (std::vector<std::string>{"--utf8"}));
    EXPECT_STREQ(Api_SummaryItemKey(1), "title");
    EXPECT_STREQ(Api_SummaryItemKey(0), "");
    EXPECT_EQ(Api_SummaryItemKey(7), nullptr);
}

}  // namespace
