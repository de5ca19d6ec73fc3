// Saving to a web server by FTP, against pyftpdlib on the loopback
// address: the page, its picture and a further file arrive byte for byte
// in folders the upload makes, also on a server that words its replies
// its own way; a further file goes up with its own upload only; failures
// say which step failed; no password is written.
#include <gtest/gtest.h>

#include "files/html/html_export.h"
#include "interop/tests/interop_fixture.h"
#include "interop/web_upload.h"
#include "objects/drawing/picture_actions.h"
#include "platform/files.h"
#include "platform/ini_access.h"
#include "platform/program_start.h"
#include "platform/ui/dialogs/dialog_driver.h"

namespace {

const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                       "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
                       43);

std::string read(const std::string& path) {
    std::string bytes;
    File_ReadAll(path, bytes);
    return bytes;
}

class UploadTest : public test::InteropTest {
  protected:
    void SetUp() override {
        InteropTest::SetUp();
        Ftp_InstallActions();
        Ftp_ExtraFiles() = {};
    }
    void TearDown() override {
        Ftp_ExtraFiles() = {};
        server_.stop();
        InteropTest::TearDown();
    }
    // Starts the server on a fresh folder; answers "127.0.0.1:port".
    std::string startServer(bool oddReplies) {
        root_ = file(oddReplies ? "odd-root" : "root");
        std::filesystem::create_directories(root_);
        std::vector<std::string> args{test::sourceFile("interop/tests/ftp_server.py"), root_, "writer", "s3cret word"};
        if (oddReplies) args.push_back("odd");
        EXPECT_EQ(server_.start("/usr/bin/python3", args), 0);
        const std::string line = server_.readLine(60000);
        EXPECT_EQ(line.rfind("PORT ", 0), 0u) << line;
        return "127.0.0.1:" + (line.size() > 5 ? line.substr(5) : std::string("0"));
    }
    // A document with Korean text and a picture, saved as "my report.jwd".
    void makeDocument() {
        setBody({"안녕하세요, 서버에 올리는 문서입니다.", ""});
        const std::string gif = file("dot.gif");
        std::ofstream(gif, std::ios::binary) << kGif;
        ObjDlgData rec;
        Cmd_Execute(kActInsertPicture, kPhaseDefaults, &rec, 0);
        Obj_SetFieldText(rec.picture.path, gif);
        Cmd_Execute(kActInsertPicture, kPhasePerform, &rec, 0);
        ASSERT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
        g_docInfo->path = file("my report.jwd");
        g_docInfo->hasFile = true;
    }
    UploadJob job(const std::string& server, const std::string& password) {
        writeSettings(server);
        UploadJob j{};
        Cmd_Execute(kActUploadWeb, kPhaseDefaults, &j, 0);
        Params_SetText(j.password, password);
        return j;
    }
    static void writeSettings(const std::string& server) {
        L20_WriteIniString(kUploadSection, "Server", server.c_str(), "JWDW.INI");
        L20_WriteIniString(kUploadSection, "ID", "writer", "JWDW.INI");
        L20_WriteIniString(kUploadSection, "Directory", "new folder/sub", "JWDW.INI");
        L20_WriteIniInt(kUploadSection, "IsHomeDirec", 0, "JWDW.INI");
        L20_WriteIniInt(kUploadSection, "IsIndexHtml", 1, "JWDW.INI");
    }

    RunningProgram server_;
    std::string root_;
};

TEST(UploadNames, PageNamesAndPictureStems) {
    EXPECT_EQ(Ftp_RemotePageName("/home/me/my report.jwd"), "my_report.html");
    EXPECT_EQ(Ftp_RemotePageName(""), ".html");
    EXPECT_EQ(Ftp_HashName5(""), "RAAAA");
    EXPECT_EQ(Ftp_HashName5("index.html"), Ftp_HashName5("index.html"));
    EXPECT_NE(Ftp_HashName5("a.html"), Ftp_HashName5("b.html"));
    // Names whose hash leaves 32 signed bits still give letters only.
    for (const std::string& name : std::vector<std::string>{"index.html", "\xff\xfe\xfd\xfc\xfb\xfa.html", "보고서 최종본.html",
                                   std::string(300, '\xee'), "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}) {
        const std::string stem = Ftp_HashName5(name);
        ASSERT_EQ(stem.size(), 5u);
        for (const char c : stem) EXPECT_TRUE(c >= 'A' && c <= 'Z') << name << " -> " << stem;
    }
}

TEST_F(UploadTest, ThePageItsPictureAndAFurtherFileArriveInNewFolders) {
    for (const bool odd : {false, true}) {
        makeDocument();
        const std::string server = startServer(odd);
        const std::string notes = file("notes.txt");
        std::ofstream(notes, std::ios::binary) << "further file\r\n\x01\x02\xff";
        Ftp_ExtraFiles().listed = Ftp_ExtraFiles().checked = {notes};
        UploadJob j = job(server, "s3cret word");
        // Without the dialog the page keeps the document's name.
        EXPECT_STREQ(j.remoteName, "my_report.html");
        boxes_.clear();
        Cmd_Execute(kActUploadWeb, kPhasePerform, &j, 0);
        EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
        EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
        ASSERT_EQ(boxes_.size(), 1u);

        // The page as the export writes it, with the same picture names.
        const std::string ref = file(odd ? "ref-odd/" : "ref/");
        std::filesystem::create_directories(ref);
        ASSERT_EQ(Html_ExportDocument(ref + Ftp_HashName5("my_report.html") + ".htm", 1, 0), 1);
        const std::string folder = root_ + "/new folder/sub/";
        EXPECT_EQ(read(folder + "my_report.html"), read(ref + Ftp_HashName5("my_report.html") + ".htm"));
        EXPECT_EQ(read(folder + "notes.txt"), read(notes));
        int pictures = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name == "my_report.html" || name == "notes.txt") continue;
            ++pictures;
            EXPECT_EQ(read(entry.path().string()), read(ref + name)) << name;
        }
        EXPECT_EQ(pictures, 1);
        // No password in the settings file.
        EXPECT_EQ(L20_GetIniString(kUploadSection, "Password", "", "JWDW.INI"), "");
        EXPECT_EQ(read(Ini_ResolvePath("JWDW.INI")).find("s3cret"), std::string::npos);
        server_.stop();
    }
}

// Two uploads in a row, the first with a further file, the second without:
// the server holds the file once, from the first. The second's file list
// shows nothing, as nothing more is sent; Cancel forgets what was picked.
TEST_F(UploadTest, AFurtherFileGoesUpWithItsOwnUploadOnly) {
    makeDocument();
    const std::string server = startServer(false);
    const std::string notes = file("notes.txt");
    std::ofstream(notes, std::ios::binary) << "picked for the first upload";
    Ftp_ExtraFiles().listed = Ftp_ExtraFiles().checked = {notes};
    UploadJob first = job(server, "s3cret word");
    Cmd_Execute(kActUploadWeb, kPhasePerform, &first, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    EXPECT_EQ(read(root_ + "/new folder/sub/notes.txt"), read(notes));

    // The second, into another folder, through its dialogs.
    L20_WriteIniString(kUploadSection, "Directory", "second", "JWDW.INI");
    int listShown = -1;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == 656) {
            listShown = d.itemCount(1002);
            d.click(IDOK);
            return;
        }
        d.type(102, "s3cret word");
        d.click(10001);
        d.click(IDOK);
    });
    Cmd_Execute(kActUploadWeb, kRunWithDialog, nullptr, 0);
    L20_SetDialogHook({});
    EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    EXPECT_EQ(listShown, 0);
    // The dialog takes the index page the settings ask for.
    EXPECT_TRUE(std::filesystem::exists(root_ + "/second/index.html"));
    EXPECT_FALSE(std::filesystem::exists(root_ + "/second/notes.txt"));
    EXPECT_TRUE(Ftp_ExtraFiles().listed.empty() && Ftp_ExtraFiles().checked.empty());

    // Files picked and then cancelled are forgotten with the dialog.
    Ftp_ExtraFiles().listed = Ftp_ExtraFiles().checked = {notes};
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == 656) {
            listShown = d.itemCount(1002);
            d.click(IDCANCEL);
            return;
        }
        d.click(10001);
        d.click(IDCANCEL);
    });
    UploadJob cancelled{};
    Cmd_Execute(kActUploadWeb, kPhaseDefaults | kPhaseDialog, &cancelled, 0);
    L20_SetDialogHook({});
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(listShown, 0);
    EXPECT_TRUE(Ftp_ExtraFiles().listed.empty() && Ftp_ExtraFiles().checked.empty());
}

TEST_F(UploadTest, FailuresNameTheirStep) {
    makeDocument();
    const std::string server = startServer(false);
    UploadJob wrong = job(server, "not the password");
    Cmd_Execute(kActUploadWeb, kPhasePerform, &wrong, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(L20_GetError(), 0x20000104u) << L20_GetErrorStr();
    test::drainErrors();

    Ftp_ExtraFiles().checked = {file("gone.txt")};
    UploadJob missing = job(server, "s3cret word");
    Cmd_Execute(kActUploadWeb, kPhasePerform, &missing, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(L20_GetError(), 0x20000109u) << L20_GetErrorStr();
    test::drainErrors();

    // A server that cannot be reached is a failed login.
    server_.stop();
    UploadJob away = job(server, "s3cret word");
    Cmd_Execute(kActUploadWeb, kPhasePerform, &away, 0);
    EXPECT_EQ(L20_GetError(), 0x20000104u) << L20_GetErrorStr();
    test::drainErrors();
}

}  // namespace
