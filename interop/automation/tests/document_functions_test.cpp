// The automation functions of documents and views as a client calls them:
// saving with options that hold for that save alone, titles and file names
// in the client's encoding, the modified state, the zoom words, the
// display toggles and running an action by its number.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "files/text/text_file.h"
#include "interop/automation/clients.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "interop/automation/tests/automation_fixture.h"
#include "layout/edit/caret.h"
#include "model/page_background.h"
#include "platform/picture/picture.h"

namespace {

using test::Bytes;
using test::ints;

class DocumentFunctionsTest : public test::AutomationTest {
  protected:
    void SetUp() override {
        AutomationTest::SetUp();
        Cmd_InstallEditHandlers();
        c_ = connect();
        key_ = std::to_string(addDocument(*Dde_FindClient(c_)));
    }

    // The reply's text after its error: the bytes up to the end.
    static std::string textOf(const Bytes& reply) {
        EXPECT_GE(reply.size(), 4u);
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), ints({0}));
        return std::string(reply.begin() + 4, reply.end());
    }

    Conversation c_ = 0;
    std::string key_;
};

TEST_F(DocumentFunctionsTest, SaveOptionsAndPasswordHoldForThatSaveAlone) {
    std::vector<std::string> lines(200, "the same line again and again");
    setBody(lines);
    const std::string plain = file("plain.jwd"), packed = file("packed.jwd"), locked = file("locked.jwd");
    EXPECT_EQ(run(c_, "FXSaveDocument(" + key_ + ", , \"" + plain + "\", \"COMPOFF prevoff\")"), ints({0, 0}));
    // The first word of a pair wins.
    EXPECT_EQ(run(c_, "FXSaveDocument(" + key_ + ", , \"" + packed + "\", \"compon compoff\")"), ints({0, 0}));
    EXPECT_GT(std::filesystem::file_size(plain), std::filesystem::file_size(packed));
    EXPECT_TRUE(DocFile_SaveOptions().compress);
    EXPECT_TRUE(DocFile_SaveOptions().previews);

    EXPECT_EQ(run(c_, "FXSaveDocument(" + key_ + ", , \"" + locked + "\", , \"right\")"), ints({0, 0}));
    EXPECT_TRUE(g_docInfo->password.empty());
    freshDocument();
    passwords_.give(u"wrong");
    EXPECT_EQ(DocFile_Open(locked, "JWD", nullptr, kLoadOpen), 0);
    passwords_.give(u"right");
    EXPECT_EQ(DocFile_Open(locked, "JWD", nullptr, kLoadOpen), 1);
    EXPECT_EQ(passwords_.asked, 2);
    test::drainErrors();

    EXPECT_EQ(run(c_, "FXSaveDocument(" + key_ + ", , \"" + plain + "\", 3)"), ints({-7, -1}));
}

// A web page is saved by the format word a script writes for it, "HTML"
// as "HTM", in any case, with its code or without; a format of no kind
// still fails.
TEST_F(DocumentFunctionsTest, AWebPageIsSavedByTheWordsAScriptWritesForIt) {
    setBody({"a page"});
    struct Case {
        const char* format;
        const char* charset;  // of the page written, or "" for none
    };
    for (const Case c : {Case{"HTM", "euc-kr"}, Case{"HTML", "euc-kr"}, Case{"html", "euc-kr"},
                         Case{"Htm", "euc-kr"}, Case{"HTML/SJIS", "shift_jis"},
                         Case{"html/gb", "gbk"}, Case{"HTMLX", ""}, Case{"XHTML", ""}}) {
        SCOPED_TRACE(c.format);
        const std::string path = file("page.htm");
        std::filesystem::remove(path);
        const Bytes reply =
            run(c_, "FXSaveDocument(" + key_ + ", \"" + c.format + "\", \"" + path + "\")");
        test::drainErrors();
        if (*c.charset == 0) {
            EXPECT_EQ(reply, ints({kApiFailed, -1}));
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        EXPECT_EQ(reply, ints({0, 0}));
        std::ifstream in(path);
        const std::string page((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page;
        EXPECT_NE(page.find(std::string("charset=\"") + c.charset + "\""), std::string::npos)
            << page;
        EXPECT_NE(page.find("a page"), std::string::npos) << page;
    }
}

// A file opened without a format is read as the kind it is; only a text
// file (or one the client names as text) gets a guessed text code.
TEST_F(DocumentFunctionsTest, AnOpenWithoutAFormatTakesTheKindOfTheFile) {
    const std::string rtf = file("letter.rtf"), text = file("letter.txt");
    std::ofstream(rtf) << "{\\rtf1\\ansi Dear reader\\par}";
    std::ofstream(text) << "\xED\x95\x9C\xEA\xB8\x80 text\n";
    EXPECT_EQ(Dde_OpenFormatTag("", rtf), "RTF");
    EXPECT_EQ(Dde_OpenFormatTag("", text), TextFile_OpenTagWithoutAsking(text));
    EXPECT_EQ(Dde_OpenFormatTag("ASC", rtf), TextFile_OpenTagWithoutAsking(rtf));
    EXPECT_EQ(Dde_OpenFormatTag("JWD", text), "JWD");
}

// InitDocument gives a client the document the program was started with
// for it. A program not started for the client (it ran already, another
// client started it, or it is ending) has none and says so: 0 is no key,
// and a script that took it for one failed at every later command.
TEST_F(DocumentFunctionsTest, InitDocumentWithoutADocumentForTheClientIsAnError) {
    for (const int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        g_automation.startMode = mode;
        EXPECT_EQ(run(c_, "FXInitDocument()"), ints({kApiNoSuchDocument, -1}));
        EXPECT_EQ(run(c_, "FXInitDocument(clear)"), ints({kApiNoSuchDocument, -1}));
    }
    g_automation.startMode = 0;
}

TEST_F(DocumentFunctionsTest, TitlesAndFileNamesComeInTheClientsEncoding) {
    const std::string title = "보고서 1";
    ASSERT_EQ(run(c_, "FXSetCaption(" + key_ + ", \"" + title + "\")"), ints({0, 0}));
    EXPECT_EQ(textOf(run(c_, "FXGetCaption(" + key_ + ")")), title + '\0');
    EXPECT_EQ(textOf(run(c_, "CMGetCaption(" + key_ + ")")), Code_HStrToBytes(TextCode::Johab, Code_Utf8ToHStr(title)) + '\0');
    // A "2B" command: the prefix, then 16-bit units; so is its answer.
    const auto units = [](std::string_view utf8) {
        std::string out;
        for (const HChar u : Code_Utf8ToHStr(utf8)) out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        return out;
    };
    const std::string wide = "2B" + units("GetCaption(" + key_ + ")") + std::string(2, '\0');
    EXPECT_EQ(textOf(run(c_, wide)), units(title) + std::string(2, '\0'));
    EXPECT_EQ(run(c_, "FXSetCaption(" + key_ + ", 5)"), ints({-7, -1}));

    const std::string path = file("한글 이름.jwd");
    ASSERT_EQ(run(c_, "FXSaveDocument(" + key_ + ", , \"" + path + "\")"), ints({0, 0}));
    EXPECT_EQ(textOf(run(c_, "FXGetFilename(" + key_ + ")")), path + '\0');
}

TEST_F(DocumentFunctionsTest, TheModifiedStateHasThreeValues) {
    struct Row {
        std::string set;
        Bytes setReply;
        std::int32_t check;
    };
    const Row rows[] = {
        {"0", ints({0, 0}), 0}, {"", ints({0, 0}), 1}, {"1", ints({0, 0}), 1},
        {"7", ints({0, 0}), 2}, {"0", ints({0, 0}), 0}, {"word", ints({-7, 0}), 0},
    };
    for (const Row& row : rows) {
        const std::string args = row.set.empty() ? key_ : key_ + ", " + row.set;
        EXPECT_EQ(run(c_, "CMSetModified(" + args + ")"), row.setReply) << row.set;
        EXPECT_EQ(run(c_, "CMCheckModified(" + key_ + ")"), ints({0, row.check})) << row.set;
    }
}

TEST_F(DocumentFunctionsTest, ZoomWordsAndTheirLimits) {
    struct Row {
        std::string args;
        std::int32_t word;
    };
    const Row rows[] = {
        {"user, 300", 0x20000 | 250},
        {"user, 5", 0x20000 | 10},
        {"user, \"x\"", 0x20000 | 100},
        {", 75", 0x20000 | 75},
        {"width, 40", 0},
        {"page, 40", 0x10000},
        {"user, 120, page", static_cast<std::int32_t>(0x80000000u | 0x20000 | 120)},
        {"user, 120, normal", 0x20000 | 120},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(run(c_, "CMSetDocumentViewRatio(" + key_ + ", " + row.args + ")"), ints({0, 0})) << row.args;
        EXPECT_EQ(run(c_, "CMGetDocumentViewRatio(" + key_ + ")"), ints({0, row.word})) << row.args;
    }
}

int g_toggles = 0;
void countToggle() {
    ++g_toggles;
    g_view->markDisplay = g_view->markDisplay ? 0 : 1;
}

TEST_F(DocumentFunctionsTest, DisplayTogglesRunOnlyWhenTheStateDiffers) {
    const ActionHandler kept = Cmd_InstallHandler(act::SetScreenShowPara, &countToggle);
    g_toggles = 0;
    EXPECT_EQ(run(c_, "CMSetEnvironment(" + key_ + ", paramark, 1)"), ints({0, 0}));
    EXPECT_EQ(run(c_, "CMSetEnvironment(" + key_ + ", paramark, 5)"), ints({0, 0}));
    EXPECT_EQ(g_toggles, 1);
    EXPECT_EQ(run(c_, "CMGetEnvironment(" + key_ + ", paramark)"), ints({0, 1}));
    EXPECT_EQ(run(c_, "CMSetEnvironment(" + key_ + ", paramark, 0)"), ints({0, 0}));
    EXPECT_EQ(g_toggles, 2);
    EXPECT_EQ(run(c_, "CMGetEnvironment(" + key_ + ", paramark)"), ints({0, 0}));
    EXPECT_EQ(run(c_, "CMSetEnvironment(" + key_ + ", paramark, on)"), ints({-7, 0}));
    EXPECT_EQ(run(c_, "CMGetEnvironment(" + key_ + ", nothing)"), ints({0, 0}));
    EXPECT_EQ(g_toggles, 2);
    Cmd_InstallHandler(act::SetScreenShowPara, kept);
}

TEST_F(DocumentFunctionsTest, ActionsRunByNumberArePostedAndChecked) {
    EXPECT_EQ(run(c_, "CMGetVersion"), ints({0, 0x03650202}));
    EXPECT_EQ(run(c_, "CMRunJWDCommand(" + key_ + ", 606)"), ints({-7, -1}));
    EXPECT_EQ(run(c_, "CMRunJWDCommand(" + key_ + ", -1)"), ints({-7, -1}));
    EXPECT_EQ(run(c_, "CMRunJWDCommand(" + key_ + ")"), ints({-4, -1}));
    EXPECT_EQ(run(c_, "CMRunJWDCommand(" + key_ + ", \"62\")"), ints({-4, -1}));
    EXPECT_FALSE(Cmd_HasPosted());
    EXPECT_EQ(run(c_, "CMRunJWDCommand(" + key_ + ", 62)"), ints({0, 0}));
    int action = 0, flags = 0, extra = 0;
    void* param = nullptr;
    ASSERT_TRUE(Cmd_TakePosted(1, &action, &flags, &param, &extra));
    EXPECT_EQ(action, 62);
    EXPECT_EQ(flags, kRunWithDialog);
}

// A background picture or a page image that could not be made answers an
// error, so that a script does not go on as if it had been.
TEST_F(DocumentFunctionsTest, ABackgroundOrPageImageNotMadeIsAnError) {
    setBody({"A page of text."});
    const std::string picture = file("paper.png");
    PicBitmap b;
    b.width = b.height = 8;
    b.argb.assign(64, 0xFFC0C0FF);
    ASSERT_EQ(L20_PicWriteFile(picture, b, "PNG", 100), 1);

    EXPECT_EQ(run(c_, "FXSetBackgroundPic(" + key_ + ", \"" + file("none.png") + "\", \"embed\")"),
              ints({kApiBadArgument, -1}));
    EXPECT_FALSE(PageBg_Current().hasPicture());
    EXPECT_EQ(
        run(c_, "FXSetBackgroundPic(" + key_ + ", \"" + picture + "\", \"embed\", \"watermark\")"),
        ints({0, 0}));
    EXPECT_TRUE(PageBg_Current().hasPicture());
    EXPECT_EQ(PageBg_Current().brightness, 70);
    test::drainErrors();

    const std::string image = file("page.png");
    EXPECT_EQ(run(c_, "FXCreatePageImage(" + key_ + ", \"" + image + "\", 0, 20, 50)"),
              ints({0, 0}));
    EXPECT_TRUE(std::filesystem::exists(image));
    EXPECT_EQ(run(c_, "FXCreatePageImage(" + key_ + ", \"" + file("no/such/folder/page.png") +
                          "\", 0, 20, 50)"),
              ints({kApiFailed, -1}));
    EXPECT_EQ(run(c_, "FXCreatePageImage(" + key_ + ", 3)"), ints({kApiBadArgument, -1}));
}

}  // namespace

namespace {

std::vector<std::int32_t> intsOf(const Bytes& reply) {
    std::vector<std::int32_t> values;
    for (std::size_t at = 0; at + 4 <= reply.size(); at += 4)
        values.push_back(static_cast<std::int32_t>(reply[at] | reply[at + 1] << 8 | reply[at + 2] << 16 |
                                                   static_cast<std::uint32_t>(reply[at + 3]) << 24));
    return values;
}

TEST_F(DocumentFunctionsTest, DocumentInfoTellsTheCaretsPlaceAndWithDetailTheCounts) {
    Paragraph* head = setBody({"one two", "three four five", "six"});
    Caret_DoSetPos(head->next, 6);
    std::vector<std::int32_t> info = intsOf(run(c_, "CMGetDocumentInfo(" + key_ + ")"));
    ASSERT_EQ(info.size(), 15u);
    EXPECT_EQ(info[0], 0);  // the error
    EXPECT_EQ(std::vector<std::int32_t>(info.begin() + 1, info.begin() + 8),
              (std::vector<std::int32_t>{1, 6, 15, 3, 1, 6, 3}));
    EXPECT_EQ(std::vector<std::int32_t>(info.begin() + 9, info.end()), std::vector<std::int32_t>(6, 0));
    info = intsOf(run(c_, "CMGetDocumentInfo(" + key_ + ", detail)"));
    ASSERT_EQ(info.size(), 15u);
    EXPECT_EQ(info[10], 6);  // words
    EXPECT_GE(info[12], 1);  // pages
}

}  // namespace

namespace {

TEST_F(DocumentFunctionsTest, ANewDocumentWithoutAFileOpensInAWindowOfItsOwn) {
    setBody({"the user's text"});
    const int windows = g_docWinList.count;
    const Bytes reply = run(c_, "FXOpenDocument(\"편지\", , , \"clientedit askclose\", \"Back\")");
    ASSERT_EQ(Bytes(reply.begin(), reply.begin() + 4), ints({0}));
    EXPECT_EQ(g_docWinList.count, windows + 1);
    EXPECT_EQ(g_docInfo->title, "편지");
    EXPECT_EQ(Bytes(reply.begin() + 4, reply.end()), ints({std::stoi(key_) + 1}));
}

}  // namespace

namespace {

// A client-edited document (OpenDocument with "clientedit") is the
// client's to save: in mode 1 closing it asks the user nothing, in mode 2
// ("askclose") it asks whether to tell the client.
TEST_F(DocumentFunctionsTest, AClientEditedDocumentAsksAsItsModeSays) {
    int slot = -1;
    ClientRec* client = Dde_FindClientOfCurrentDoc(&slot);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(client->slots[slot].key, std::stoi(key_));
    setBody({"changed by the user"});
    for (const auto& [mode, asks] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, true}}) {
        SCOPED_TRACE(mode);
        client->slots[slot].clientEditMode = mode;
        g_docInfo->saved = 0;
        boxes_.clear();
        EXPECT_EQ(FileCmd_QuerySave(nullptr), 1);  // the fixture's boxes answer "no"
        EXPECT_EQ(!boxes_.empty(), asks);
    }
}

}  // namespace
