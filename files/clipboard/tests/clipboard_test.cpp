// The clipboard on the window layer's in-process clipboard: what copy
// offers and how it renders, which format paste takes, the mark of the
// program's own copies, and text pasted as paragraphs.
#include <string>
#include <vector>

#include "files/clipboard/clipboard.h"
#include "files/text/tests/text_fixture.h"
#include "files/text/text_links.h"
#include "layout/edit/caret.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/objects/float_obj.h"
#include "model/scrap.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_temp.h"
#include "platform/files.h"
#include "platform/picture/picture.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/tests/clipboard_support.h"
#include "platform/ui/window.h"

namespace test {
namespace {

using Paras = std::vector<std::string>;

class ClipboardTest : public TextTest {
  protected:
    // The window layer's application lives for the suite; it must go
    // before the program's exit takes Qt's own objects.
    static void SetUpTestSuite() {
        static char name[] = "jw_files_tests";
        static char* argv[] = {name, nullptr};
        Ui_Init(1, argv);
    }
    static void TearDownTestSuite() { Ui_Shutdown(); }

    void SetUp() override {
        TextTest::SetUp();
        ASSERT_NE(Ui_PlatformName(), "");
        Clip_RegisterFormats();
        Clip_SetCopyCode(-1);
        Clip_SetPasteCode(-1);
        Clipboard_Empty();
    }
    void TearDown() override {
        Clipboard_Empty();
        g_textFileLink.install(nullptr);
        TextTest::TearDown();
    }

    // The scrap holds these paragraphs after its empty anchor.
    void setScrap(const Paras& paras) {
        CurrentDocScope scope(g_scrapDoc);
        Paragraph* head = g_scrapDoc->info.body;
        Para_FreeListTail(head, 1);
        Paragraph* last = head;
        for (const std::string& s : paras) {
            last = Para_InsertNewAfter(last, 1, 1, WithShapes::kNo);
            const HString u = Code_Utf8ToHStr(s);
            const auto n = static_cast<std::int32_t>(u.size());
            if (n > 0) {
                ASSERT_EQ(Para_InsertUnits(last, 0, u.data(), n), 1);
            }
        }
        Para_Renumber(head, head);
    }

    Paras scrapParas() {
        Paras out = utf8Paragraphs(g_scrapDoc->info.body);
        out.erase(out.begin());  // the anchor
        return out;
    }

    static std::string bytesOf(const std::vector<std::uint8_t>& v) {
        return std::string(v.begin(), v.end());
    }

    // An offer of formats whose renderer answers their names' bytes.
    static void offer(const std::vector<UINT>& formats) {
        Clipboard_Offer(formats, [](UINT f, bool) {
            std::string text = f == CF_UNICODETEXT ? std::string("u\0\0\0", 4) : "t";
            return std::vector<std::uint8_t>(text.begin(), text.end());
        });
    }
};

TEST_F(ClipboardTest, CopyOffersItsFormatsAndRendersThemOnRequest) {
    setScrap({"한글 text", "둘째"});
    Clip_PublishScrap();
    EXPECT_TRUE(Clipboard_HoldsOwnOffer());
    const std::vector<std::string> types = UiTest_ClipboardTypes();
    for (const char* mime : {"application/x-zam-jwd30-internal", "application/x-zam-2byte",
                             "application/x-zam-kssm", "text/plain;charset=utf-8", "text/plain"})
        EXPECT_NE(std::find(types.begin(), types.end(), mime), types.end()) << mime;
    EXPECT_NE(std::find(types.begin(), types.end(), "application/x-jwd-markup-language"),
              types.end());
    // RTF for other programs; the markup comes with its writer.
    EXPECT_NE(std::find(types.begin(), types.end(), "text/rtf"), types.end());
    const std::string rtf = UiTest_ReadClipboard("text/rtf");
    EXPECT_EQ(rtf.rfind("{\\rtf1 \\ansi \\kis94 \\deff0 \\deflang1042\n", 0), 0u) << rtf;
    // Korean as \u with its KS bytes for readers without \u.
    EXPECT_NE(rtf.find("\\u-10916\\'c7\\'d1"), std::string::npos) << rtf;
    // Other programs read UTF-8 with LF line ends; the scrap's paragraphs
    // are separated, not ended.
    EXPECT_EQ(UiTest_ReadClipboard("text/plain;charset=utf-8"), "한글 text\n둘째");
    // The program's own formats: CR LF and a zero of the unit's size.
    EXPECT_EQ(bytesOf(Clip_RenderFormat(CF_UNICODETEXT, false)),
              inCode("한글 text\r\n둘째", kTextUnicode) + std::string("\0\0", 2));
    const std::string johab = inCode("한글 text\r\n둘째", kTextJohab) + '\0';
    EXPECT_EQ(bytesOf(Clip_RenderFormat(g_clipFormats.zamKssm, false)), johab);
    const HString units = Code_Utf8ToHStr("한글 text\r\n둘째");
    EXPECT_EQ(bytesOf(Clip_RenderFormat(g_clipFormats.zam2Byte, false)),
              std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2) +
                  std::string("\0\0", 2));
    EXPECT_EQ(bytesOf(Clip_RenderFormat(CF_TEXT, false)), std::string("한글 text\r\n둘째") + '\0');
}

// A web page for programs that take HTML: the copied paragraphs in UTF-8
// with their bold, without the scrap's empty anchor and without a zero.
TEST_F(ClipboardTest, CopyOffersTheScrapAsAWebPage) {
    setScrap({"한글 <text>", "둘째"});
    {
        CurrentDocScope scope(g_scrapDoc);
        Paragraph* first = g_scrapDoc->info.body->next;
        CharShape cs = *CharShape_Get(Para_CharShapeAt(first, 0));
        cs.attrs = kAttrBold;
        const std::int32_t bold = Pool_Intern(cs);
        for (std::int32_t k = 0; k < 2; ++k) ASSERT_EQ(Para_SetCharShapeAt(first, k, bold), 1);
        Para_CollapseCharShapes(first);
    }
    Clip_PublishScrap();
    const std::vector<std::string> types = UiTest_ClipboardTypes();
    EXPECT_NE(std::find(types.begin(), types.end(), "text/html"), types.end());
    const std::string page = UiTest_ReadClipboard("text/html");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page;
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos) << page;
    const auto first = page.find("<body>\n<p");
    ASSERT_NE(first, std::string::npos) << page;
    const std::string body = page.substr(first + 7);
    EXPECT_EQ(body.find("<p></p>"), std::string::npos) << page;
    EXPECT_NE(body.find("<b>한글</b>"), std::string::npos) << page;
    EXPECT_NE(body.find(" &lt;text&gt;</"), std::string::npos) << page;
    EXPECT_LT(body.find("&gt;"), body.find("둘째")) << page;
    EXPECT_EQ(page.back(), '\n');
}

// The web-page copy keeps a note: its mark links to its text after the
// copied text.
TEST_F(ClipboardTest, TheWebPageCopyKeepsNotes) {
    setScrap({"A note here"});
    {
        CurrentDocScope scope(g_scrapDoc);
        HChar* note = insertControl(g_scrapDoc->info.body->next, 6, kCtrlFootnote);
        fill(Ctrl_DataAs<NoteBlock>(note)->text, "The note's own text");
    }
    Clip_PublishScrap();
    const std::string page = UiTest_ReadClipboard("text/html");
    const auto mark = page.find("<sup><a href=\"#fn1\" id=\"fnref1\">");
    const auto text = page.find("The note&#39;s own text");
    const auto ownText = text == std::string::npos ? page.find("The note's own text") : text;
    ASSERT_NE(mark, std::string::npos) << page;
    ASSERT_NE(ownText, std::string::npos) << page;
    EXPECT_LT(page.find("A note"), mark) << page;
    EXPECT_LT(mark, ownText) << page;
}

TEST_F(ClipboardTest, TheMarkHoldsTheCopyCode) {
    setScrap({"한글"});
    EXPECT_EQ(bytesOf(Clip_RenderFormat(g_clipFormats.internalMark, false)),
              std::string("한글") + '\0');
    Clip_SetCopyCode(kTextKs);
    EXPECT_EQ(bytesOf(Clip_RenderFormat(g_clipFormats.internalMark, false)),
              "\xC7\xD1\xB1\xDB" + std::string(1, '\0'));
    // Unicode is no byte code: the system's code stands in.
    Clip_SetCopyCode(kTextUnicode);
    EXPECT_EQ(bytesOf(Clip_RenderFormat(g_clipFormats.internalMark, false)),
              std::string("한글") + '\0');
}

TEST_F(ClipboardTest, AtExitALongScrapGivesAboutTenKilobytesAnd31RtfParagraphs) {
    Paras many(400, std::string(100, 'x'));
    setScrap(many);
    const auto paragraphEnds = [](const std::vector<std::uint8_t>& rtf) {
        const std::string text(rtf.begin(), rtf.end());
        std::size_t n = 0;
        for (auto at = text.find("\\par\n"); at != std::string::npos;
             at = text.find("\\par\n", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(paragraphEnds(Clip_RenderFormat(g_clipFormats.rtf, false)), 399u);
    EXPECT_EQ(paragraphEnds(Clip_RenderFormat(g_clipFormats.rtf, true)), 30u);
    const std::vector<std::uint8_t> all = Clip_RenderFormat(CF_TEXT, false);
    const std::vector<std::uint8_t> cut = Clip_RenderFormat(CF_TEXT, true);
    EXPECT_EQ(all.size(), 400u * 100 + 399 * 2 + 1);
    EXPECT_GT(cut.size(), 10240u);
    EXPECT_LT(cut.size(), 10240u + 200);
    EXPECT_EQ(cut.back(), 0);
    // Flushing leaves the rendered text behind for other programs.
    Clip_PublishScrap();
    Clip_FlushAtExit();
    EXPECT_FALSE(Clipboard_HoldsOwnOffer());
    // (from the Unicode text, two bytes a character: about half as long)
    std::string full(all.begin(), all.end() - 1);
    for (auto at = full.find("\r\n"); at != std::string::npos; at = full.find("\r\n", at))
        full.erase(at, 1);
    const std::string flushed = UiTest_ReadClipboard("text/plain;charset=utf-8");
    EXPECT_EQ(full.substr(0, flushed.size()), flushed);
    EXPECT_GT(flushed.size(), 5000u);
    EXPECT_LT(flushed.size(), 10240u);
}

TEST_F(ClipboardTest, ThePastePriorityList) {
    struct Row {
        const char* what;
        std::vector<UINT> offered;
        int pasteCode;
        UINT best;
    };
    const UINT two = g_clipFormats.zam2Byte, kssm = g_clipFormats.zamKssm;
    const Row rows[] = {
        {"the internal code before everything", {CF_UNICODETEXT, kssm, two}, kTextKs, two},
        {"Johab before foreign text", {CF_UNICODETEXT, kssm}, kTextKs, kssm},
        {"Unicode first when pasting Unicode", {CF_UNICODETEXT}, kTextUnicode, CF_UNICODETEXT},
        // Text of the system's code comes with every Unicode text here.
        {"the system's text otherwise", {CF_UNICODETEXT}, kTextKs, CF_TEXT},
        {"RTF before every text", {CF_TEXT, g_clipFormats.rtf, two}, kTextKs, g_clipFormats.rtf},
        {"RTF also when pasting Unicode",
         {CF_UNICODETEXT, g_clipFormats.rtf},
         kTextUnicode,
         g_clipFormats.rtf},
        {"the markup before all text",
         {CF_TEXT, two, g_clipFormats.rtf, g_clipFormats.markup},
         kTextKs,
         g_clipFormats.markup},
        {"the markup before Unicode text",
         {CF_UNICODETEXT, g_clipFormats.rtf, g_clipFormats.markup},
         kTextUnicode,
         g_clipFormats.markup},
        {"a web page before the internal code",
         {CF_TEXT, two, g_clipFormats.html},
         kTextKs,
         g_clipFormats.html},
        {"RTF before a web page",
         {CF_UNICODETEXT, g_clipFormats.html, g_clipFormats.rtf},
         kTextUnicode,
         g_clipFormats.rtf},
        {"a picture when there is no text", {CF_BITMAP}, kTextKs, CF_BITMAP},
        {"text before a picture", {CF_BITMAP, CF_TEXT}, kTextKs, CF_TEXT},
    };
    for (const Row& r : rows) {
        offer(r.offered);
        Clip_SetPasteCode(r.pasteCode);
        EXPECT_EQ(Clip_BestTextFormat(), r.best ? static_cast<int>(r.best) : -1) << r.what;
        EXPECT_EQ(Clip_CanPasteExternal(), r.best ? 1 : 0) << r.what;
    }
}

// Markup from the clipboard goes in at the caret with its shapes; the
// document keeps its page set-up and summary.
TEST_F(ClipboardTest, PastedMarkupKeepsTheTargetsPageSetupAndSummary) {
    setScrap({"copied"});
    const std::vector<std::uint8_t> rendered = Clip_RenderFormat(g_clipFormats.markup, false);
    const std::string markup = bytesOf(rendered);
    EXPECT_NE(markup.find("<TEXT>copied</TEXT>"), std::string::npos) << markup;
    setBody({"ab"});
    Caret_DoSetPos(body(), 1);
    g_docInfo->pageSetup[kPsTopMargin] = 1234;
    g_docInfo->summary[kSumTitle][0] = 'T';
    const std::string foreign =
        "<DOVIZ><HEAD><PAPERMARGIN TOP=99><SUMMATION><TITLE>other</TITLE></SUMMATION></HEAD>"
        "<BODY><P><TEXT><B>bold</B></TEXT></P></BODY></DOVIZ>";
    UiTest_SetForeignClipboard({{"application/x-jwd-markup-language", foreign + '\0'},
                                {"text/plain;charset=utf-8", "plain"}});
    EXPECT_EQ(Clip_BestTextFormat(), static_cast<int>(g_clipFormats.markup));
    TextPos start, end;
    EXPECT_EQ(Clip_Paste(-1, 0, 0, &start, &end), 1) << L20_GetErrorStr();
    EXPECT_EQ(utf8Paragraphs(body()), (Paras{"aboldb"}));
    EXPECT_EQ(Para_GetCharShape(body(), 1)->attrs & kAttrBold, kAttrBold);
    EXPECT_EQ(end.index, 5);
    EXPECT_EQ(g_docInfo->pageSetup[kPsTopMargin], 1234);
    EXPECT_EQ(g_docInfo->summary[kSumTitle][0], u'T');
    EXPECT_EQ(g_docInfo->summary[kSumTitle][1], 0);
}

TEST_F(ClipboardTest, TheProgramsOwnCopyIsPastedFromItsScrap) {
    setScrap({"mine"});
    Clip_PublishScrap();
    // Our mark: nothing from outside, the scrap is pasted.
    EXPECT_EQ(Clip_CanPasteExternal(), 0);
    // Another copy of the program left its mark and its text: the mark
    // hides nothing, the internal code is pasted.
    const HString units = Code_Utf8ToHStr("theirs");
    UiTest_SetForeignClipboard(
        {{"application/x-zam-jwd30-internal", "theirs"},
         {"application/x-zam-2byte",
          std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2)},
         {"text/plain;charset=utf-8", "theirs"}});
    EXPECT_EQ(Clip_CanPasteExternal(), 1);
    EXPECT_EQ(Clip_BestTextFormat(), static_cast<int>(g_clipFormats.zam2Byte));
    EXPECT_EQ(Clip_Paste(-1, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(scrapParas(), (Paras{"theirs"}));
}

TEST_F(ClipboardTest, RtfOfAnotherProgramPastesWithItsFormatting) {
    UiTest_SetForeignClipboard({{"text/rtf",
                                 "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold} "
                                 "{\\i \\u54620?\\u44544?}\\par second}"},
                                {"text/plain;charset=utf-8", "plain bold"}});
    ASSERT_EQ(Clip_BestTextFormat(), static_cast<int>(g_clipFormats.rtf));
    TextPos start, end;
    ASSERT_EQ(Clip_Paste(-1, 0, 0, &start, &end), 1);
    const Paras paras = utf8Paragraphs(g_docInfo->body);
    ASSERT_GE(paras.size(), 2u);
    EXPECT_EQ(paras[paras.size() - 2], "plain bold 한글");
    EXPECT_EQ(paras.back(), "second");
    Paragraph* first = g_docInfo->body->prev->prev;
    auto attrsAt = [&](std::int32_t i) { return CharShape_Get(Para_CharShapeAt(first, i))->attrs; };
    EXPECT_EQ(attrsAt(0) & (kAttrBold | kAttrItalic), 0);
    EXPECT_EQ(attrsAt(6) & (kAttrBold | kAttrItalic), kAttrBold);
    EXPECT_EQ(attrsAt(11) & (kAttrBold | kAttrItalic), kAttrItalic);
}

TEST_F(ClipboardTest, PastedTextBecomesOneParagraphPerLine) {
    struct Row {
        const char* what;
        std::string text;
        Paras paras;
    };
    const Row rows[] = {
        {"CR LF", "one\r\ntwo\r\nthree", {"one", "two", "three"}},
        // A line end at the end still ends its line.
        {"LF", "one\ntwo\n", {"one", "two", ""}},
        {"LF CR", "one\n\rtwo", {"one", "two"}},
        {"CR", "one\rtwo", {"one", "two"}},
        {"empty lines", "one\n\n\ntwo", {"one", "", "", "two"}},
        {"a zero ends the text", std::string("one\ntw\0o\nthree", 14), {"one", "tw"}},
        {"Korean", "한글\n둘째 줄", {"한글", "둘째 줄"}},
        {"a tab is a tab control", "a\tb", {"ab"}},
    };
    for (const Row& r : rows) {
        UiTest_SetForeignClipboard({{"text/plain;charset=utf-8", r.text}});
        if (r.text.find('\t') != std::string::npos) {
            Clip_Paste(-1, 0, 0, nullptr, nullptr);
            EXPECT_EQ(textOf(g_scrapDoc->info.body->next), "a{9}b");
        }
        Clip_SetPasteCode(-1);
        EXPECT_EQ(Clip_BestTextFormat(), static_cast<int>(CF_TEXT)) << r.what;
        EXPECT_EQ(Clip_Paste(-1, 0, 0, nullptr, nullptr), 0) << r.what;
        EXPECT_EQ(scrapParas(), r.paras) << r.what;
        Clip_SetPasteCode(kTextUnicode);
        EXPECT_EQ(Clip_BestTextFormat(), static_cast<int>(CF_UNICODETEXT)) << r.what;
        EXPECT_EQ(Clip_Paste(-1, 0, 0, nullptr, nullptr), 0) << r.what;
        EXPECT_EQ(scrapParas(), r.paras) << r.what;
    }
}

TEST_F(ClipboardTest, PastedTextTakesTheCaretsShapes) {
    setBody({"abc"});
    const std::int32_t shape = Pool_Intern(shapeWith(1, 1300, 2));
    Para_SetCharShapeAt(body(), 1, shape);
    Caret_DoSetPos(body(), 2);
    g_caret->charShape = shape;
    UiTest_SetForeignClipboard({{"text/plain;charset=utf-8", "xy"}});
    EXPECT_EQ(Clip_Paste(-1, 0, 0, nullptr, nullptr), 0);
    Paragraph* pasted = g_scrapDoc->info.body->next;
    EXPECT_EQ(Para_CharShapeAt(pasted, 0), shape);
    EXPECT_EQ(Para_CharShapeAt(pasted, 1), shape);
}

TEST_F(ClipboardTest, PasteThroughTheScrapPutsTheTextAtTheCaret) {
    setBody({"startend"});
    Caret_DoSetPos(body(), 5);
    UiTest_SetForeignClipboard({{"text/plain;charset=utf-8", "A\nB\n"}});
    TextPos start, end;
    ASSERT_EQ(Scrap_PasteCmd(0, &start, &end, 1), 1) << L20_GetErrorStr();
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"startA", "B", "end"}));
}

// Text of other programs keeps what Korean codes lack (bullets, dashes,
// simplified Chinese, half-width katakana, emoji); what the program still
// cannot keep is pasted as 〓 and the paste says how many.
TEST_F(ClipboardTest, PastedTextKeepsOtherScriptsAndCountsWhatItCannot) {
    const std::string kept = "• – — 中文简体 ｶﾀｶﾅ 😀 Ελληνικά";
    UiTest_SetForeignClipboard({{"text/plain;charset=utf-8", kept}});
    for (const int code : {-1, int{kTextUnicode}}) {
        SCOPED_TRACE(code);
        Clip_SetPasteCode(code);
        EXPECT_EQ(Clip_Paste(-1, 0, 0, nullptr, nullptr), 0);
        EXPECT_EQ(scrapParas(), Paras{kept});
        EXPECT_TRUE(drainErrors().empty());
    }
    UiTest_SetForeignClipboard({{"text/plain;charset=utf-8", "a\xF0\xA0\x80\x80" "b"}});
    Clip_SetPasteCode(-1);
    EXPECT_EQ(Clip_Paste(-1, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(scrapParas(), Paras{"a〓b"});
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].second.find("1 characters"), std::string::npos) << errors[0].second;
}

// Copied text carries what tables and equations show: a table's cells,
// a tab between them and a line end between rows; an equation's script.
TEST_F(ClipboardTest, CopiedTextCarriesTablesCellsAndEquationsScripts) {
    setScrap({"before  after"});
    CurrentDocScope scope(g_scrapDoc);
    Paragraph* p = g_scrapDoc->info.body->next;
    Caret_DoSetPos(p, 7);
    ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlBox), 1);
    FloatObj* table = Ctrl_Obj(Para_Text(p) + 7);
    ASSERT_NE(table, nullptr);
    table->box.kind = kBoxTable;
    for (int k = 0; k < 4; ++k) {
        TableCell c;
        c.text = Para_NewEmpty();
        fill(c.text, std::string(1, static_cast<char>('a' + k)));
        c.x = (k % 2) * 1000;
        c.y = (k / 2) * 500;
        c.width = 1000;
        c.height = 500;
        table->box.cells.push_back(c);
    }
    Caret_DoSetPos(p, 6);
    ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlBox), 1);
    FloatObj* eq = Ctrl_Obj(Para_Text(p) + 6);
    eq->box.kind = kBoxEquation;
    TableCell script;
    script.text = Para_NewEmpty();
    fill(script.text, "x^2");
    eq->box.cells.push_back(script);
    EXPECT_EQ(bytesOf(Clip_RenderFormat(CF_TEXT, false)),
              std::string("beforex^2 a\tb\r\nc\td after") + '\0');
}

// Copied text carries what a value field shows, in every text format.
TEST_F(ClipboardTest, CopiedTextCarriesWhatAValueFieldShows) {
    setScrap({"by  today"});
    {
        CurrentDocScope scope(g_scrapDoc);
        Paragraph* p = g_scrapDoc->info.body->next;
        Caret_DoSetPos(p, 3);
        ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlField), 1);
        FieldObj* field = Ctrl_DataAs<FieldObj>(Para_Text(p) + 3);
        ASSERT_NE(field, nullptr);
        field->kind = 0;
        field->text = Code_Utf8ToHStr("Kim");
    }
    EXPECT_EQ(bytesOf(Clip_RenderFormat(CF_TEXT, false)), std::string("by Kim today") + '\0');
    EXPECT_EQ(bytesOf(Clip_RenderFormat(CF_UNICODETEXT, false)),
              std::string("b\0y\0 \0K\0i\0m\0 \0t\0o\0d\0a\0y\0\0\0", 26));
}

// A web page on the clipboard pastes with its formatting, before the
// plain text beside it.
TEST_F(ClipboardTest, AWebPagePastesWithItsFormatting) {
    setBody({"text"});
    setScrap({"an older copy"});
    UiTest_SetForeignClipboard({{"text/html",
                                 "<p>new <b>bold</b> <span style=\"color:red\">red</span></p>"
                                 "<p><img src=\"beside.png\" alt=\"a picture\"></p>"},
                                {"text/plain;charset=utf-8", "plain"}});
    EXPECT_EQ(Clip_CanPasteExternal(), 1);
    EXPECT_EQ(Clip_BestTextFormat(), static_cast<int>(g_clipFormats.html));
    Caret_DoSetPos(body(), 4);
    EXPECT_EQ(Scrap_PasteCmd(0, nullptr, nullptr, 1), 1);
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"textnew bold red", "[a picture]"}));
    Paragraph* p = body();
    EXPECT_NE(CharShape_Get(Para_CharShapeAt(p, 8))->attrs & kAttrBold, 0);
    EXPECT_EQ(CharShape_Get(Para_CharShapeAt(p, 13))->color, 4);
    EXPECT_TRUE(drainErrors().empty());
}

// A picture another program copied (the desktop's bitmap, as PNG) goes in
// at the caret as an embedded picture of its natural size; bytes that are
// no picture paste nothing and leave the text as it was.
TEST_F(ClipboardTest, APicturePastesAsAnEmbeddedPicture) {
    Pic_InstallActions();
    // The picture goes in through the insert action, which wants a window.
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    struct CloseWindows {
        Document* back;
        ~CloseWindows() {
            while (g_docWinList.count > 0) Doc_Destroy(g_docWinList.recs[0].doc);
            Doc_SetCurrent(back);
        }
    } closeWindows{doc_};
    setBody({"ab"});
    PicBitmap red;
    red.width = 40;
    red.height = 30;
    red.argb.assign(40 * 30, 0xFFC83C3Cu);
    ASSERT_EQ(L20_PicWriteFile(file("copied.png"), red, "PNG", 90), 1);
    UiTest_SetForeignClipboard({{"image/png", slurp(file("copied.png"))}});
    EXPECT_EQ(Clip_CanPasteExternal(), 1);
    Caret_DoSetPos(body(), 1);
    EXPECT_EQ(Scrap_PasteCmd(0, nullptr, nullptr, 1), 1) << L20_GetErrorStr();
    const HChar* text = Para_Text(body());
    ASSERT_EQ(text[1], kCtrlImage) << textOf(body());
    const FloatObj* picture = Ctrl_Obj(text + 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pic.source, kPicEmbedded);
    EXPECT_EQ(picture->geom.innerWidth, 40 * 15);
    EXPECT_EQ(picture->geom.innerHeight, 30 * 15);
    // Its file is the document's own, not the paste's temporary file.
    EXPECT_EQ(L20_FileExists(Pic_EmbeddedPath(picture).c_str()), 1);
    drainErrors();

    setBody({"ab"});
    UiTest_SetForeignClipboard({{"image/png", std::string("\x89PNG", 4)}});
    Caret_DoSetPos(body(), 1);
    EXPECT_EQ(Scrap_PasteCmd(0, nullptr, nullptr, 1), 0);
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"ab"}));
    EXPECT_FALSE(drainErrors().empty());

    // Data of a kind paste takes not at all: nothing goes in, and the
    // message says what the clipboard holds.
    UiTest_SetForeignClipboard({{"application/x-other-sheet", "cells"}});
    EXPECT_EQ(Clip_CanPasteExternal(), 0);
    EXPECT_EQ(Scrap_PasteCmd(0, nullptr, nullptr, 1), 0);
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"ab"}));
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].second.find("application/x-other-sheet"), std::string::npos)
        << errors[0].second;
}

TEST_F(ClipboardTest, TheScrapAsATextBuffer) {
    setScrap({"한", "b"});
    std::string out;
    EXPECT_EQ(Clip_ScrapToTextBuffer(&out, kTextKs, 0), 5);
    EXPECT_EQ(out, "\xC7\xD1\r\nb");
    EXPECT_EQ(Clip_ScrapToTextBuffer(&out, kTextUnicode, 0), 8);
    setScrap({""});
    EXPECT_EQ(Clip_ScrapHasText(), 0);
    EXPECT_EQ(Clip_ScrapToTextBuffer(&out, kTextKs, 0), 0);
    ASSERT_EQ(Clip_TextToScrap("x\r\ny", kTextKs, -1), 1);
    EXPECT_EQ(scrapParas(), (Paras{"x", "y"}));
}

}  // namespace
}  // namespace test
