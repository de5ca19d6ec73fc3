// The internet bar's smaller commands: the web-page styles made once and
// applied, a bookmark's address opened as a document, and the information
// links.
#include "interop/internet_commands.h"

#include <fstream>

#include "commands/addons_link.h"
#include "commands/edit_action_support.h"
#include "interop/automation.h"
#include "interop/bookmarks.h"
#include "interop/tests/interop_fixture.h"
#include "interop/web_download.h"
#include "interop/web_pages.h"
#include "layout/edit/caret.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/styles.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/font_table.h"
#include "platform/ini_access.h"
#include "platform/ui/desktop_address.h"

namespace {

// The unit in a paragraph's text that begins a picture control.
constexpr HChar kPictureUnit = 11;

class InternetCommandsTest : public test::InteropTest {
  protected:
    // Keeps the font tables of all groups, since a test may replace them and they are shared by
    // the whole program.
    void SetUp() override {
        InteropTest::SetUp();
        Inet_InstallActions();
        for (int g = 0; g < kFontGroups; ++g) keptFonts_[g] = L20_FontTable(g);
    }
    // Undoes the global state a test may have left: fonts, chooser, an unused offered address and
    // the open hook. The chooser and hook can be lambdas that refer to a test's locals, so they
    // must not outlive it.
    void TearDown() override {
        for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, keptFonts_[g]);
        Inet_SetBookmarkChooser(&Inet_RunBookmarkDialog);
        Inet_TakeOfferedAddress();
        Desk_SetOpenHook({});
        InteropTest::TearDown();
    }
    // The body's paragraphs: their text, a picture as '#'.
    static std::vector<std::string> paragraphs() {
        std::vector<std::string> out;
        // The paragraphs may form a ring, so the walk ends on returning to the first one as well
        // as on null.
        const Paragraph* p = g_docInfo->body;
        do {
            std::u16string text;
            const HChar* units = Para_Text(p);
            for (std::int32_t i = 0; i < p->length;) {
                if (units[i] == kPictureUnit) {
                    text += u'#';
                    // A control takes several units. Stepping over all of them keeps its inner
                    // units from being read as characters.
                    i += Ctrl_UnitLength(kPictureUnit);
                } else {
                    // Units below 32 are control codes, such as a paragraph's end, and are left
                    // out.
                    if (units[i] >= 32) text += units[i];
                    ++i;
                }
            }
            out.push_back(Code_HStrToUtf8(text));
            p = p->next;
        } while (p && p != g_docInfo->body);
        return out;
    }
    static std::string pendingMessage() {
        // The text is fetched before the errors are drained, which would discard it.
        const std::string text = L20_GetErrorStr();
        test::drainErrors();
        return text;
    }

    std::vector<std::string> keptFonts_[kFontGroups];
};

TEST_F(InternetCommandsTest, AWebStyleIsMadeOnceWithItsShapesAndApplied) {
    // "Other" takes place 0, so a face found by name gives 1 or 2 and cannot be confused with a
    // default of 0.
    L20_SetFontTable(kGroupKor, {"Other", "NanumMyeongjo", "NanumGothic"});
    L20_SetFontTable(kGroupEng, {"Other", "DejaVu Serif", "DejaVu Sans Mono"});
    setBody({"heading text", "code text"});
    const std::int32_t stylesBefore = Style_Count();

    // Numbers outside 1..20, and the defaults phase, change nothing and
    // answer the number.
    for (std::int32_t n : {0, 21, -3}) {
        // The number is passed by pointer and the result comes back through Cmd_GetLastResult,
        // which for a refused number is that number itself.
        Cmd_Execute(kActApplyHtmlStyle, kPhaseDialog | kPhasePerform, &n, 0);
        EXPECT_EQ(Cmd_GetLastResult(), n);
    }
    std::int32_t three = 3;
    Cmd_Execute(kActApplyHtmlStyle, kPhaseDefaults, &three, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 3);
    EXPECT_EQ(Style_Count(), stylesBefore);

    Cmd_Execute(kActApplyHtmlStyle, kPhaseDialog | kPhasePerform, &three, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    const std::int32_t heading = Style_FindByName("Heading 3");
    ASSERT_GE(heading, 0);
    // Making the style is not enough; the caret's paragraph must have received it.
    EXPECT_EQ(g_caret->para->style, heading);
    CharShape c;
    ParaShape p;
    ASSERT_TRUE(Style_CharShapeOf(&c, heading));
    ASSERT_TRUE(Style_ParaShapeOf(&p, heading));
    EXPECT_EQ(c.size, 300);
    EXPECT_EQ(c.attrs & 0xFF, 0x82);
    // Place 1 in both tables: NanumMyeongjo for the Korean group and DejaVu Serif for the English
    // one.
    EXPECT_EQ(c.face[kGroupKor], 1);
    EXPECT_EQ(c.face[kGroupEng], 1);
    EXPECT_EQ(p.spaceAfter, 125);
    EXPECT_EQ(p.lineSpacing, 130);
    EXPECT_EQ(p.align, kAlignLeft);
    EXPECT_EQ(p.leftMargin, 0);

    // Again: applied, not made twice.
    Cmd_Execute(kActApplyHtmlStyle, kPhaseDialog | kPhasePerform, &three, 0);
    // One more than at the start, after two runs: the second found "Heading 3" by its name.
    EXPECT_EQ(Style_Count(), stylesBefore + 1);

    // Code takes the fixed-pitch faces; a list its indent.
    Caret_DoSetPos(g_docInfo->body->next, 0);
    std::int32_t code = 17;
    Cmd_Execute(kActApplyHtmlStyle, kPhaseDialog | kPhasePerform, &code, 0);
    const std::int32_t codeStyle = Style_FindByName("Code");
    ASSERT_GE(codeStyle, 0);
    ASSERT_TRUE(Style_CharShapeOf(&c, codeStyle));
    // Place 2 in both tables: NanumGothic and DejaVu Sans Mono.
    EXPECT_EQ(c.face[kGroupKor], 2);
    EXPECT_EQ(c.face[kGroupEng], 2);
    EXPECT_EQ(c.attrs & 0xFF, 0x80);
    std::int32_t list3 = 12;
    Cmd_Execute(kActApplyHtmlStyle, kPhaseDialog | kPhasePerform, &list3, 0);
    ASSERT_TRUE(Style_ParaShapeOf(&p, Style_FindByName("List 3")));
    EXPECT_EQ(p.leftMargin, 1875);
}

TEST_F(InternetCommandsTest, TheOfferedAddressOpensAsADocumentElseTheChooserIsAsked) {
    const std::string page = file("page.html");
    std::ofstream(page) << "<html><head><meta charset=\"utf-8\"></head><body><p>북마크 문서</p></body></html>\n";
    int asked = 0;
    // A chooser that counts its calls and answers 0, as a cancelled dialog does. It also keeps the
    // real dialog from opening.
    Inet_SetBookmarkChooser([&](std::string*) {
        ++asked;
        return 0;
    });
    const int windows = g_docWinList.count;
    // Nothing has been offered, so the chooser is asked; as it gives no address either, the
    // command fails with a message and opens no window.
    Cmd_Execute(kActBrowserBookmarkOpen, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pendingMessage(), L20_LoadResString(L20_CurrentResModule(), kInetMsgNoAddress));
    EXPECT_EQ(g_docWinList.count, windows);

    Inet_OfferAddress("file://" + page);
    Cmd_Execute(kActBrowserBookmarkOpen, kRunWithoutDialog, nullptr, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    // Still 1: an offered address is used without asking.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(g_docWinList.count, windows + 1);
    // The new document has become the current one, which is where paragraphs() reads.
    EXPECT_EQ(paragraphs().front(), "북마크 문서");
    // The base address is kept as the plain path, without the file scheme.
    EXPECT_EQ(Inet_GetBaseUrl(*g_docInfo), page);

    // The chooser's address serves as well; the offer was used up.
    Inet_SetBookmarkChooser([&](std::string* address) {
        ++asked;
        *address = "file://" + page;
        return 1;
    });
    Cmd_Execute(kActBrowserBookmarkOpen, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    // The chooser is asked again, which shows that the earlier offer served only once.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(g_docWinList.count, windows + 2);
}

TEST_F(InternetCommandsTest, InformationLinksOpenTheirAddressesInTheBrowser) {
    std::vector<std::string> opened;
    // Takes the place of the browser: the address is recorded, and true reports it as opened.
    Desk_SetOpenHook([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    ASSERT_EQ(L20_WriteIniString("InternetInfo", "Link0", "https://example.org/news", "JWDW.INI"), 1);
    ASSERT_EQ(L20_WriteIniString("InternetInfo", "Link9", "https://example.org/support", "JWDW.INI"), 1);
    Cmd_Execute(kActInternetInfoFirst, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    // The action's distance from kActInternetInfoFirst is the number in the key, so + 9 reads
    // Link9.
    Cmd_Execute(kActInternetInfoFirst + 9, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/news", "https://example.org/support"}));
    // A link without an address says so and opens nothing.
    Cmd_Execute(kActInternetInfoFirst + 4, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(pendingMessage(), L20_LoadResString(L20_CurrentResModule(), kInetMsgNoAddress));
    EXPECT_EQ(opened.size(), 2u);
    // The links are numbered 0 to 9; a number past the end gives an empty address.
    EXPECT_EQ(Inet_InfoLinkAddress(10), "");
}

// A link of a web page opened as a document holds the address as the page
// gave it: a relative one goes to the browser made whole against the
// page's own address, by the Enter key and by the open-address command
// alike; an absolute one goes as it is.
TEST_F(InternetCommandsTest, ARelativeLinkAddressOpensAgainstThePagesAddress) {
    std::vector<std::string> opened;
    Desk_SetOpenHook([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    // The fixture installs only the internet actions. The link commands need these handlers too,
    // and the hyperlink mode switched on.
    Automation_InstallWires();
    Cmd_InstallLinkHandlers();
    Mark_SetHyperlinkMode(true);
    const struct {
        const char* address;
        const char* opened;
    } cases[] = {{"next.html", "http://example.org/a/next.html"},
                 {"/top.html", "http://example.org/top.html"},
                 {"https://other.example/x", "https://other.example/x"}};
    for (const auto& c : cases) {
        // Each case starts from a fresh body, so the box of the previous one is gone.
        setBody({"at link here"});
        Inet_SetBaseUrl(*g_docInfo, "http://example.org/a/page.html");
        // Offset 2 is just after "at", and the caret is later set to the same place, directly
        // before the box.
        FloatObj* box = Ctrl_Obj(insertControl(body(), 2, kCtrlBox));
        box->box.kind = kBoxHyperText;
        // Zero-filled first, because the copy below leaves out the terminator; the zero after the
        // address ends it.
        box->box.linkRecord.assign(kLinkRecordBytes, std::byte{0});
        std::memcpy(box->box.linkRecord.data(), c.address, std::strlen(c.address));
        box->box.linkRecord[613] = std::byte{kLinkAddress};
        Caret_DoSetPos(body(), 2);
        opened.clear();
        for (const int action : {390, 575}) {
            Cmd_Execute(action, kRunWithoutDialog, nullptr, 0);
            EXPECT_EQ(Cmd_GetLastResult(), 1) << c.address << " " << action;
            // The command may have moved the caret, and the second action must start at the link
            // again.
            Caret_DoSetPos(body(), 2);
        }
        // One address from each of the two actions. "next.html" replaces the page's last part,
        // "/top.html" its whole path, and an absolute address is left as it is.
        EXPECT_EQ(opened, (std::vector<std::string>{c.opened, c.opened})) << c.address;
    }
    // This hook is global and the fixture's TearDown does not reset it, so the test takes it out
    // itself.
    g_commandInterop.install(nullptr);
}

}  // namespace
