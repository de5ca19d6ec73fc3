// Web pages and downloads against a server of the test's own on the
// loopback address: pages arrive byte for byte, the server's refusals and
// redirects to local files are errors, stalls and endless bodies end, and
// a page opens as a document with its pictures and base address.
#include <gtest/gtest.h>

#include <string>

#include "interop/tests/interop_fixture.h"
#include "interop/web_download.h"
#include "interop/web_pages.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/marks/hyperlinks.h"
#include "model/paragraph.h"
#include "model/walker.h"
#include "platform/charcode/convert.h"
#include "platform/files.h"
#include "platform/program_start.h"
#include "platform/web_transfer.h"

namespace {

// A 1 x 1 GIF picture.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                       "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
                       43);

// The picture's address is relative on purpose, so it can be fetched only by resolving it against
// the page's own address. The Korean text and the table give the conversion something beyond ASCII
// to carry over.
const char kPage[] =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>시험 문서</title></head>\n"
    "<body><p>안녕하세요, 웹 문서입니다.</p>\n"
    "<table><tr><td>가</td><td>나</td></tr><tr><td>다</td><td>라</td></tr></table>\n"
    "<p><img src=\"pics/dot.gif\" width=\"20\" height=\"20\"></p>\n"
    "</body></html>\n";

class WebServer {
  public:
    explicit WebServer(const std::string& root) {
        EXPECT_EQ(server_.start("/usr/bin/python3", {test::sourceFile("interop/tests/web_server.py"), root}), 0);
        const std::string line = server_.readLine(60000);
        // rfind with start 0 is a test for a beginning. A constructor cannot use the ASSERT
        // macros, so a wrong line is recorded as a failure and construction goes on, with base_
        // empty when no port follows.
        EXPECT_EQ(line.rfind("PORT ", 0), 0u) << line;
        if (line.size() > 5) base_ = "http://127.0.0.1:" + line.substr(5);
    }
    // `path` has to begin with "/", because the base ends right after the port.
    std::string url(const std::string& path) const { return base_ + path; }

  private:
    RunningProgram server_;
    std::string base_;
};

// Gives a test its own site folder holding one page and one picture, and a server running over it.
class WebTest : public test::InteropTest {
  protected:
    void SetUp() override {
        InteropTest::SetUp();
        Inet_InstallActions();
        // file() belongs to the base fixture, so its SetUp has to run first. The site is written
        // before the server starts, so the port is not known to a test before there is something
        // to fetch.
        root_ = file("site");
        std::filesystem::create_directories(root_ + "/pics");
        write(root_ + "/page.html", kPage);
        write(root_ + "/pics/dot.gif", kGif);
        server_ = std::make_unique<WebServer>(root_);
    }
    void TearDown() override {
        // The server goes before the base fixture's teardown, the reverse of the order in SetUp.
        server_.reset();
        InteropTest::TearDown();
    }
    static void write(const std::string& path, const std::string& bytes) {
        // Binary mode keeps line ends and zero bytes as given, which the byte for byte comparisons
        // rely on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& path) {
        std::string bytes;
        File_ReadAll(path, bytes);
        return bytes;
    }
    // Runs one transfer to its end without a callback, so nothing can cancel it. The message is
    // copied out because the transfer object dies with this call.
    WebError fetch(const std::string& path, const std::string& to, const WebLimits& limits = {},
                   std::string* message = nullptr) {
        auto t = Web_StartDownload(server_->url(path), to, limits);
        const WebError e = Web_Run(*t, {});
        if (message) *message = t->message();
        return e;
    }

    // The served folder. Tests also add files of their own here after the server has started.
    std::string root_;
    std::unique_ptr<WebServer> server_;
};

TEST(WebAddresses, SchemesNormalisingAndKeys) {
    // The cases pair what a user may type with what Inet_NormalizeUrl makes of it.
    // "ftp.example.com/pub" gains the scheme its first letters suggest and, as "pub" has no dot, a
    // closing slash. "search" has no dot either, but the query behind it keeps the slash away.
    const struct {
        std::string in, normal;
    } cases[] = {
        {"www.example.com", "http://www.example.com/"},
        {"ftp.example.com/pub", "ftp://ftp.example.com/pub/"},
        {"FTP.example.com/a.txt", "ftp://FTP.example.com/a.txt"},
        {"http://host/dir/page.html", "http://host/dir/page.html"},
        {"http://host/dir/", "http://host/dir/"},
        {"https://host", "https://host/"},
        {"http://host/search?q=x", "http://host/search?q=x"},
        {"file:///home/me/page.htm", "/home/me/page.htm"},
        {"FILE:///tmp/a b.html", "/tmp/a b.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(Inet_NormalizeUrl(c.in), c.normal) << c.in;
    EXPECT_TRUE(Inet_IsRelative("pics/a.gif"));
    // The "://" stands after 21 characters, beyond the 15 that are looked at, so the text counts
    // as relative.
    EXPECT_TRUE(Inet_IsRelative("a-very-long-name-here://x"));
    EXPECT_FALSE(Inet_IsRelative("http://h/"));
    EXPECT_EQ(Inet_UrlPathKey("http://host:8080/pics/a.gif#top"), "/pics/a.gif");
    // From "/dir/", ".." climbs to the root. A reference beginning with "//" brings its own host
    // and takes just the scheme from the base.
    EXPECT_EQ(Inet_CombineUrl("http://h/dir/page.html", "../pics/a.gif"), "http://h/pics/a.gif");
    EXPECT_EQ(Inet_CombineUrl("http://h/dir/page.html", "//other/x.png"), "http://other/x.png");
}

TEST_F(WebTest, DownloadsArriveByteForByteAndFailuresSaySo) {
    // One target serves the whole test, so a failed fetch meets the file an earlier one left
    // behind.
    const std::string to = file("got.gif");
    EXPECT_EQ(fetch("/pics/dot.gif", to), WebError::kNone);
    EXPECT_EQ(read(to), kGif);
    // A redirect within the web is followed.
    EXPECT_EQ(fetch("/redirect-page", to), WebError::kNone);
    EXPECT_EQ(read(to), kPage);

    std::string message;
    EXPECT_EQ(fetch("/broken", to, {}, &message), WebError::kServer);
    EXPECT_NE(message.find("503 Server Taking A Nap"), std::string::npos) << message;
    // The page fetched just before stood under this name, so a failed transfer also takes away an
    // older file there.
    EXPECT_FALSE(std::filesystem::exists(to));
    EXPECT_EQ(fetch("/missing.html", to), WebError::kServer);

    // A redirect to a local file is never followed.
    EXPECT_EQ(fetch("/redirect-file", to), WebError::kBadAddress);
    EXPECT_FALSE(std::filesystem::exists(to));

    WebLimits small;
    // 1 << 20 is 1,048,576 bytes, a limit that a body without an end is sure to reach.
    small.maxBytes = 1 << 20;
    EXPECT_EQ(fetch("/endless", to, small), WebError::kTooLarge);
    EXPECT_FALSE(std::filesystem::exists(to));
    WebLimits impatient;
    impatient.stallSeconds = 1;
    EXPECT_EQ(fetch("/stall", to, impatient), WebError::kTimeout);

    // A refused address still yields a transfer object. The refusal comes out as the result of
    // Web_Run, so the pointer can be used without a check.
    for (const char* address : {"file:///etc/passwd", "gopher://h/", "not an address", "dict://h/"}) {
        auto t = Web_StartDownload(address, to);
        EXPECT_EQ(Web_Run(*t, {}), WebError::kBadAddress) << address;
    }
}

TEST_F(WebTest, CancelStopsALongDownload) {
    const std::string to = file("slow");
    auto t = Web_StartDownload(server_->url("/slow"), to);
    // The callback answers true to go on. It turns false once the first bytes are in, so the
    // cancel falls in the middle of the body and a partly written file has to go.
    const WebError e = Web_Run(*t, [&] { return t->bytesDone() == 0; });
    EXPECT_EQ(e, WebError::kCancelled);
    EXPECT_FALSE(std::filesystem::exists(to));

    // Through the program's download: the cancel becomes its message.
    EXPECT_EQ(Inet_Download(server_->url("/broken"), to), 0);
    // "/broken" fails with the server's own status, and Inet_Download hands that on as a message
    // text, where the 503 can still be read.
    EXPECT_EQ(L20_GetError(), kErrMessageText);
    EXPECT_NE(L20_GetErrorStr().find("503"), std::string::npos) << L20_GetErrorStr();
    test::drainErrors();
}

TEST_F(WebTest, APageOpensAsADocumentWithItsPictureAndBaseAddress) {
    const int windows = g_docWinList.count;
    UrlRequest r{};
    // The defaults phase fills the whole request from the kept one. The test then sets the fields
    // it depends on, so the kept values cannot sway it.
    Cmd_Execute(kActInternetOpen, kPhaseDefaults, &r, 0);
    Params_SetText(r.url, server_->url("/page.html"));
    r.loadPictures = 1;
    r.mode = kUrlAsDocument;
    Cmd_Execute(kActInternetOpen, kPhasePerform, &r, 0);
    // The checks below read the current document. Had the open failed, that would still be the
    // earlier one, so the test stops here.
    ASSERT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
    ASSERT_EQ(g_docWinList.count, windows + 1);
    EXPECT_EQ(Inet_GetBaseUrl(*g_docInfo), server_->url("/page.html"));

    // The text, and the picture as a control of the body.
    std::u16string text;
    bool picture = false;
    // The loop ends at a null link or on coming back to the first paragraph, so it copes with a
    // list that closes into a ring.
    const Paragraph* p = g_docInfo->body;
    do {
        const HChar* units = Para_Text(p);
        for (std::int32_t i = 0; i < p->length; ++i) {
            if (units[i] == 11) picture = true;
            // Units below 32 are control codes and are left out of the text, which is then
            // searched for the sentence and not compared whole.
            if (units[i] >= 32) text += units[i];
        }
        p = p->next;
    } while (p && p != g_docInfo->body);
    EXPECT_NE(text.find(Code_Utf8ToHStr("안녕하세요, 웹 문서입니다.")), std::u16string::npos);
    EXPECT_TRUE(picture);
    // The temporary files are gone.
    for (const auto& entry : std::filesystem::directory_iterator(L20_GetDir(kDirTemp)))
        EXPECT_EQ(entry.path().filename().string().rfind("$jwddown", 0), std::string::npos) << entry.path();

    // A relative address resolves against the base address.
    Params_SetText(r.url, "pics/dot.gif");
    // The opened page is now the current document, so "pics/dot.gif" resolves to "/pics/dot.gif"
    // on the server and opens as a picture in a second new window.
    Cmd_Execute(kActInternetOpen, kPhasePerform, &r, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    EXPECT_EQ(g_docWinList.count, windows + 2);
}

// A picture address opens as a document only where it can: with every
// window taken, or with bytes that are no picture, the open fails with its
// error instead of answering success, and the downloaded file goes.
TEST_F(WebTest, APictureThatCannotBeOpenedFailsWithItsError) {
    // The extension alone sends this file down the picture route, and the failure then comes from
    // putting the picture in.
    write(root_ + "/pics/not.gif", "no picture at all");
    UrlRequest r{};
    Cmd_Execute(kActInternetOpen, kPhaseDefaults, &r, 0);
    r.mode = kUrlAsDocument;
    const int windows = g_docWinList.count;
    Params_SetText(r.url, server_->url("/pics/not.gif"));
    Cmd_Execute(kActInternetOpen, kPhasePerform, &r, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_NE(L20_GetError(), 0u);
    // The window is made before the picture is put in, so it stays open after the failure.
    EXPECT_EQ(g_docWinList.count, windows + 1);

    while (g_docWinList.count < kMaxDocWindows) ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    // Clears what the first open left pending, so the error read below belongs to the second.
    L20_SetError(0);
    Params_SetText(r.url, server_->url("/pics/dot.gif"));
    Cmd_Execute(kActInternetOpen, kPhasePerform, &r, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(L20_GetError(), kErrTooManyWindows);
    for (const auto& entry : std::filesystem::directory_iterator(L20_GetDir(kDirTemp)))
        EXPECT_EQ(entry.path().filename().string().rfind("$jwddown", 0), std::string::npos) << entry.path();
}

// A page's links come in as hyperlink boxes; with "absolute links" their
// relative addresses are made whole against the page's, else kept.
TEST_F(WebTest, APagesRelativeLinksAreMadeAbsoluteOnRequest) {
    // Two links are relative and one is absolute. The one inside the table is found only by a walk
    // that descends into cells.
    write(root_ + "/links.html",
          "<html><body><p><a href=\"pics/dot.gif\">dot</a> <a href=\"http://example.com/x\">far</a>"
          "</p><table><tr><td><a href=\"../up.html\">up</a></td></tr></table></body></html>");
    // Collects the link addresses of whichever document is current when it is called, in the order
    // of the text.
    const auto addresses = [] {
        std::vector<std::string> out;
        int result = 0;
        Doc_WalkTextRange(
            [&](int code, HChar* unit, Paragraph*, std::int32_t) {
                LinkRec link;
                if (FloatObj* box = code == kCtrlBox ? Ctrl_Obj(unit) : nullptr;
                    box && Mark_LinkOf(*box, &link))
                    out.push_back(link.path);
                return kWalkContinue | kWalkDescend;
            },
            &result, nullptr);
        return out;
    };
    for (const int absolute : {0, 1}) {
        SCOPED_TRACE(absolute);
        UrlRequest r{};
        Cmd_Execute(kActInternetOpen, kPhaseDefaults, &r, 0);
        Params_SetText(r.url, server_->url("/links.html"));
        r.absoluteLinks = absolute;
        r.mode = kUrlAsDocument;
        Cmd_Execute(kActInternetOpen, kPhasePerform, &r, 0);
        ASSERT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
        // links.html lies in the site's root, so "../up.html" has nowhere to climb and becomes
        // "/up.html".
        const std::vector<std::string> want =
            absolute
                ? std::vector<std::string>{server_->url("/pics/dot.gif"), "http://example.com/x",
                                           server_->url("/up.html")}
                : std::vector<std::string>{"pics/dot.gif", "http://example.com/x", "../up.html"};
        EXPECT_EQ(addresses(), want);
    }
}

TEST_F(WebTest, TheBaseAddressLivesBesideTheSummaryText) {
    const std::u16string comment = u"my notes";
    // No terminator is copied, so the text ends properly only because the units behind it are
    // zero.
    std::copy(comment.begin(), comment.end(), g_docInfo->summary[6]);
    Inet_SetBaseUrl(*g_docInfo, "http://h/a/page.html");
    EXPECT_EQ(Inet_GetBaseUrl(*g_docInfo), "http://h/a/page.html");
    Inet_SetBaseUrl(*g_docInfo, "http://h/b/");
    // Reading takes the first entry it meets, so a second one appended behind the old would show
    // up here as the old address.
    EXPECT_EQ(Inet_GetBaseUrl(*g_docInfo), "http://h/b/");
    EXPECT_EQ(std::u16string(g_docInfo->summary[6]).substr(0, comment.size()), comment);
    // Too long for its 167 bytes: the old one stays.
    Inet_SetBaseUrl(*g_docInfo, "http://h/" + std::string(200, 'x'));
    EXPECT_EQ(Inet_GetBaseUrl(*g_docInfo), "http://h/b/");
}

}  // namespace
