// Printing as a user prints, through the print action of the running
// program: a Korean document into a PDF file and onto a real print queue
// (a queue that writes PDF files), read back with the PDF tools; a range
// printed twice, two pages a sheet with crop marks; a chain of two linked
// documents numbering on; page images; printers that are missing or go
// away during the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/actions/file_actions.h"
#include "files/actions/interop_link.h"
#include "files/native/native_state.h"
#include "layout/edit/caret.h"
#include "layout/tests/long_documents.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/doc_windows.h"
#include "model/marks/click_here.h"
#include "model/marks/fields.h"
#include "model/page_setup.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "print/linked_chain.h"
#include "print/page_images.h"
#include "print/print_commands.h"
#include "print/print_job.h"
#include "print/print_jobs.h"
#include "print/slides/slide_show.h"
#include "shell/config.h"
#include "shell/file_types.h"
#include "shell/tests/command_output.h"
#include "shell/tests/program_frame_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
    return test::commandOutput(command);
}

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

int pdfPages(const fs::path& pdf) {
    const std::string info = run("pdfinfo " + quoted(pdf) + " 2>/dev/null");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string pdfText(const fs::path& pdf, int page = 0) {
    std::string range =
        page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return run("pdftotext" + range + " " + quoted(pdf) + " - 2>/dev/null");
}

// The words of a paragraph's text, as the PDF's text gives them back.
std::string firstWords(Paragraph* p, std::size_t units) {
    const HString text(Para_Text(p), Para_Text(p) + std::min<std::size_t>(units, p->length - 1));
    return Code_HStrToUtf8(text);
}

class PrintOutputTest : public ProgramFrameTest {
  protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        dir_ = fs::path(home_.path("home"));
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    }
    void TearDown() override {
        Print_SetSheetHook({});
        L20_SetError(0);
        L20_ErrorDiscard();
        ProgramFrameTest::TearDown();
    }

    // The page numbers shown "- n -" at the top of every page, then the
    // Korean text.
    static void fillNumberedPages(std::int32_t pages) {
        LongDoc_FillPages(pages, u"Latin");
        const HChar position[] = {20, 2, 3, 20};
        ASSERT_EQ(Para_InsertUnits(g_docInfo->body, 0, position, 4), 1);
        LongDoc_LayOut();
    }

    PrintSettingsRec settings() {
        PrintSettingsRec rec = Print_InitialSettings();
        Cmd_Run(kActPrint, kPhaseDefaults, &rec);
        return rec;
    }
    int print(PrintSettingsRec& rec) {
        Cmd_Run(kActPrint, kPhasePerform, &rec);
        const int result = Cmd_GetLastResult();
        if (!result)
            std::fprintf(stderr, "print: error %08X %s\n", L20_GetError(),
                         L20_GetErrorStr().c_str());
        return result;
    }
    PrintSettingsRec toFile(const fs::path& pdf) {
        PrintSettingsRec rec = settings();
        Print_SetText(rec.outputFile, pdf.string());
        return rec;
    }

    fs::path dir_;
};

TEST_F(PrintOutputTest, AKoreanDocumentPrintsToAPdfFileAsTheWindowShowsIt) {
    fillNumberedPages(12);
    const std::int32_t pages = Layout_PageCount();
    const fs::path pdf = dir_ / "printed.pdf";
    PrintSettingsRec rec = toFile(pdf);
    ASSERT_EQ(print(rec), 1);
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_EQ(pdfPages(pdf), pages);
    EXPECT_NE(run("pdfinfo " + quoted(pdf)).find("595"), std::string::npos);  // A4 points
    // The text comes back in order, Korean included.
    const std::string first = pdfText(pdf, 1);
    EXPECT_NE(first.find("- 1 -"), std::string::npos);
    const std::string words = firstWords(g_docInfo->body->next, 4);
    EXPECT_NE(first.find(words), std::string::npos) << words;
    EXPECT_NE(pdfText(pdf, pages).find("- " + std::to_string(pages) + " -"), std::string::npos);

    // Page 1 as the PDF tools draw it, against the page painted here.
    const fs::path ppm = dir_ / "page";
    run("pdftoppm -r 72 -f 1 -l 1 -png " + quoted(pdf) + " " + quoted(ppm));
    const fs::path printedPng = dir_ / "page-01.png";
    ASSERT_TRUE(fs::exists(printedPng));
    const fs::path ownPng = dir_ / "own.png";
    ASSERT_EQ(Preview_RenderToFile(*g_curDoc, 0, 72, 100, ownPng.string(), 0), 1);
    std::vector<std::uint32_t> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    ASSERT_EQ(Dc_ReadPictureFile(printedPng.string(), &a, &aw, &ah), 1);
    ASSERT_EQ(Dc_ReadPictureFile(ownPng.string(), &b, &bw, &bh), 1);
    ASSERT_NEAR(aw, bw, 1);
    ASSERT_NEAR(ah, bh, 1);
    const auto grey = [](std::uint32_t p) {
        return static_cast<int>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3);
    };
    // A pixel of ours differs when nothing within a pixel of it in the
    // printed page comes near its shade (antialiasing moves edges).
    const int w = std::min(aw, bw), h = std::min(ah, bh);
    std::size_t ink = 0, differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int own = grey(b[static_cast<std::size_t>(y * bw + x)]);
            if (own < 128) ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int px = std::clamp(x + dx, 0, aw - 1),
                              py = std::clamp(y + dy, 0, ah - 1);
                    near = std::abs(grey(a[static_cast<std::size_t>(py * aw + px)]) - own) <= 96;
                }
            if (!near) ++differ;
        }
    EXPECT_GT(ink, 1000u);
    // Antialiasing differs at the glyphs' edges only.
    EXPECT_LT(differ, ink / 20) << differ << " of " << ink;
}

TEST_F(PrintOutputTest, ARangeTwiceCollatedTwoUpWithCropMarks) {
    fillNumberedPages(8);
    const fs::path pdf = dir_ / "range.pdf";
    PrintSettingsRec rec = toFile(pdf);
    rec.rangeKind = kRangeNumbers;
    rec.rangeFrom = 3;
    rec.rangeTo = 5;
    rec.copies = 2;
    rec.collate = 1;
    rec.options = kOptMergePages;
    rec.scaleAcross = rec.scaleDown = 70;
    rec.autoOrientation = 1;
    rec.cropMarks = 1;
    ASSERT_EQ(print(rec), 1);
    // Pages 3-4 side by side, then 5; and again.
    ASSERT_EQ(pdfPages(pdf), 4);
    const std::vector<std::vector<std::string>> expected = {
        {"- 3 -", "- 4 -"}, {"- 5 -"}, {"- 3 -", "- 4 -"}, {"- 5 -"}};
    for (int sheet = 1; sheet <= 4; ++sheet) {
        const std::string text = pdfText(pdf, sheet);
        for (const std::string& number : expected[static_cast<std::size_t>(sheet - 1)])
            EXPECT_NE(text.find(number), std::string::npos) << "sheet " << sheet << ": " << number;
        EXPECT_EQ(text.find("- 2 -"), std::string::npos) << sheet;
        EXPECT_EQ(text.find("- 6 -"), std::string::npos) << sheet;
    }
    // The sheet is turned for two pages side by side.
    EXPECT_NE(run("pdfinfo " + quoted(pdf)).find("842 x 595"), std::string::npos);
}

TEST_F(PrintOutputTest, AChainOfLinkedDocumentsNumbersItsPagesOn) {
    const fs::path first = dir_ / "first.jwd", second = dir_ / "second.jwd";
    // The second document goes on from the document before it.
    fillNumberedPages(2);
    Info_SetContinues(g_docInfo->pageSetup, true, true);
    ASSERT_EQ(DocFile_SaveAs(second.string(), "JWD", 0), 1);
    const std::int32_t secondPages = Layout_PageCount();
    // Its window stays: closing the last one would end the program.
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    fillNumberedPages(3);
    const std::int32_t firstPages = Layout_PageCount();
    Info_SetContinuationName(g_docInfo->pageSetup, second.filename().string());
    ASSERT_EQ(DocFile_SaveAs(first.string(), "JWD", 0), 1);
    // The window's document is that file now, as after a save under its name.
    g_docInfo->path = first.string();
    g_docInfo->hasFile = true;
    const std::string firstPath = g_docInfo->path;
    // Printing the first prints both.
    const fs::path pdf = dir_ / "chain.pdf";
    PrintSettingsRec rec = toFile(pdf);
    ASSERT_EQ(print(rec), 1);
    ASSERT_EQ(pdfPages(pdf), firstPages + secondPages);
    const std::string next = "- " + std::to_string(firstPages + 1) + " -";
    EXPECT_NE(pdfText(pdf, firstPages + 1).find(next), std::string::npos) << next;
    // The first document is still the current one, and the second keeps
    // its new first page number in its file.
    EXPECT_EQ(g_docInfo->path, firstPath);
    std::ifstream in(second, std::ios::binary);
    std::vector<char> bytes(132);
    in.read(bytes.data(), 132);
    EXPECT_EQ(static_cast<unsigned char>(bytes[128]) | static_cast<unsigned char>(bytes[129]) << 8,
              firstPages + 1);
    // Pages of this document only: the chain is not followed.
    const fs::path alone = dir_ / "alone.pdf";
    PrintSettingsRec own = toFile(alone);
    own.rangeKind = kRangeThisDoc;
    ASSERT_EQ(print(own), 1);
    EXPECT_EQ(pdfPages(alone), firstPages);
}

TEST_F(PrintOutputTest, AChainNeverWritesIntoAFileOfAnotherKind) {
    const fs::path text = dir_ / "notes.txt";
    {
        std::ofstream out(text, std::ios::binary);
        out << std::string(200, 'x');
    }
    LongDoc_FillPages(1, u"Latin");
    Info_SetContinuationName(g_docInfo->pageSetup, text.string());
    const fs::path pdf = dir_ / "alone.pdf";
    PrintSettingsRec rec = toFile(pdf);
    // Refused before any output: the file is not a document.
    EXPECT_EQ(print(rec), 0);
    EXPECT_FALSE(fs::exists(pdf));
    std::ifstream in(text, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(after, std::string(200, 'x'));
}

// Printing all of a chain checks every link first: a chain that is broken
// anywhere prints nothing and names the document that broke it, while the
// document's own pages still print alone.
TEST_F(PrintOutputTest, ABrokenChainIsReportedBeforeAnythingIsPrinted) {
    const fs::path notes = dir_ / "notes.txt";
    {
        std::ofstream out(notes, std::ios::binary);
        out << std::string(300, 'x');
    }
    // Saves a one-page document that links to `next` (none when empty).
    auto save = [&](const fs::path& path, const std::string& next, const char16_t* password) {
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
        LongDoc_FillPages(1, u"Latin");
        Info_SetContinuationName(g_docInfo->pageSetup, next);
        if (password) g_docInfo->password.assign(password);
        ASSERT_EQ(DocFile_SaveAs(path.string(), "JWD", 0), 1);
    };
    save(dir_ / "sound-end.jwd", "", nullptr);
    save(dir_ / "to-missing.jwd", "gone.jwd", nullptr);
    save(dir_ / "to-notes.jwd", notes.string(), nullptr);
    save(dir_ / "locked.jwd", "", u"secret");
    save(dir_ / "loop-a.jwd", "loop-b.jwd", nullptr);
    save(dir_ / "loop-b.jwd", "loop-a.jwd", nullptr);
    struct Case {
        std::string link;      // the printed document's link
        std::string offender;  // what the message names
        bool quietAccepts;     // a slide show still runs
    };
    const Case cases[] = {
        {"gone.jwd", "gone.jwd", false},
        {notes.string(), notes.string(), false},
        // A link further down the chain breaks it just the same.
        {"to-missing.jwd", "gone.jwd", false},
        {"to-notes.jwd", notes.string(), false},
        {"locked.jwd", (dir_ / "locked.jwd").string(), false},
        // Back to a document already met: named as its link is written.
        {"loop-a.jwd", "loop-a.jwd", true},
    };
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    LongDoc_FillPages(2, u"Latin");
    g_docInfo->path = (dir_ / "start.jwd").string();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        L20_SetError(0);
        L20_ErrorDiscard();
        Info_SetContinuationName(g_docInfo->pageSetup, c.link);
        const fs::path pdf = dir_ / ("broken" + std::to_string(++n) + ".pdf");
        PrintSettingsRec rec = toFile(pdf);
        EXPECT_EQ(print(rec), 0);
        EXPECT_EQ(L20_GetError(), 0x200000CAu);
        EXPECT_NE(L20_GetErrorStr().find(c.offender), std::string::npos) << L20_GetErrorStr();
        EXPECT_FALSE(fs::exists(pdf));
        L20_SetError(0);
        L20_ErrorDiscard();
        EXPECT_EQ(Merge_CheckDocFileName(*g_curDoc, c.link, true), c.quietAccepts ? 1 : 0);
        L20_SetError(0);
        L20_ErrorDiscard();
        // This document's pages alone do not follow the chain.
        PrintSettingsRec own = toFile(pdf);
        own.rangeKind = kRangeThisDoc;
        EXPECT_EQ(print(own), 1);
        EXPECT_GT(pdfPages(pdf), 0);
    }
    // A sound chain, the link found beside the document that names it.
    Info_SetContinuationName(g_docInfo->pageSetup, "sound-end.jwd");
    L20_SetError(0);
    EXPECT_EQ(Merge_CheckDocFileName(*g_curDoc, "sound-end.jwd", false), 1);
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_EQ(Merge_CheckDocFileName(*g_curDoc, "", false), 1);
}

// Printed without the check before it (the document list, a client's
// print), a chain that comes back on itself prints each of its documents
// once; the preview's paging on stops where it would come back.
TEST_F(PrintOutputTest, AChainThatComesBackOnItselfPrintsEachDocumentOnce) {
    const fs::path a = dir_ / "loop-a.jwd", b = dir_ / "loop-b.jwd";
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    fillNumberedPages(2);
    const std::int32_t bPages = Layout_PageCount();
    Info_SetContinuationName(g_docInfo->pageSetup, "loop-a.jwd");
    ASSERT_EQ(DocFile_SaveAs(b.string(), "JWD", 0), 1);
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    fillNumberedPages(3);
    const std::int32_t aPages = Layout_PageCount();
    // The way back is written another way: it names the same file.
    Info_SetContinuationName(g_docInfo->pageSetup, "./loop-b.jwd");
    ASSERT_EQ(DocFile_SaveAs(a.string(), "JWD", 0), 1);
    g_docInfo->path = a.string();
    g_docInfo->hasFile = true;
    const fs::path pdf = dir_ / "loop.pdf";
    PrintSettingsRec rec = toFile(pdf);
    ASSERT_EQ(Print_Run(*g_curDoc, kModePrinter, &rec), 1);
    EXPECT_EQ(pdfPages(pdf), aPages + bPages);
    EXPECT_EQ(g_docInfo->path, a.string());

    const int depth = Doc_TempDepth();
    const Document* next = Print_OpenLinkedNext(*g_curDoc, {a.string()});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, g_curDoc) << "the linked document is made current";
    EXPECT_EQ(fs::path(g_docInfo->path).filename(), b.filename());
    EXPECT_EQ(Print_OpenLinkedNext(*g_curDoc, {a.string(), g_docInfo->path}), nullptr);
    EXPECT_EQ(Doc_TempDepth(), depth + 1);
    while (Doc_TempDepth() > depth) Doc_PopTemp();
    EXPECT_EQ(g_docInfo->path, a.string());
}

// The slide show pages on into the linked document and stops at its last
// slide where the chain would come back to the first: paging on reads no
// document it showed again.
TEST_F(PrintOutputTest, TheSlideShowOfAChainThatComesBackOnItselfEndsAtItsLastNewDocument) {
    const fs::path a = dir_ / "show-a.jwd", b = dir_ / "show-b.jwd";
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    fillNumberedPages(2);
    const std::int32_t bPages = Layout_PageCount();
    Info_SetContinuationName(g_docInfo->pageSetup, "show-a.jwd");
    ASSERT_EQ(DocFile_SaveAs(b.string(), "JWD", 0), 1);
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    fillNumberedPages(3);
    const std::int32_t aPages = Layout_PageCount();
    Info_SetContinuationName(g_docInfo->pageSetup, "show-b.jwd");
    ASSERT_EQ(DocFile_SaveAs(a.string(), "JWD", 0), 1);
    g_docInfo->path = a.string();
    g_docInfo->hasFile = true;
    Caret_DoSetPos(g_docInfo->body, 0);
    const int depth = Doc_TempDepth();
    std::vector<std::string> shown;
    int depthAtEnd = -1;
    L20_SetDialogHook([&](DialogDriver&) {
        HWND window = Slide_ShowWindow();
        ASSERT_NE(window, nullptr);
        for (int i = 0; i < aPages + bPages + 3; ++i) {
            SendMessage(window, WM_KEYDOWN, VK_NEXT, 0);
            shown.push_back(fs::path(g_docInfo->path).filename().string() + ":" +
                            std::to_string(Slide_CurrentSlide()));
        }
        depthAtEnd = Doc_TempDepth();
        SendMessage(window, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    Cmd_Run(195, kPhasePerform);
    L20_SetDialogHook({});
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(aPages + bPages + 3));
    const std::string lastOfB = "show-b.jwd:" + std::to_string(bPages - 1);
    EXPECT_EQ(shown[static_cast<std::size_t>(aPages - 1)], "show-b.jwd:0");
    EXPECT_EQ(shown.back(), lastOfB) << "paging on went back to the first document";
    EXPECT_EQ(depthAtEnd, depth + 1) << "documents read in again and again";
    EXPECT_EQ(g_docInfo->path, a.string());
    EXPECT_EQ(Doc_TempDepth(), depth);
}

TEST_F(PrintOutputTest, PageImagesAreWrittenOneFileAPage) {
    LongDoc_FillPages(3, u"Latin");
    const std::int32_t pages = Layout_PageCount();
    PrintSettingsRec rec = settings();
    rec.outputKind = kOutImages;
    Print_SetText(rec.imageFile, (dir_ / "IMAGE001.BMP").string());
    rec.imageResolutionAcross = rec.imageResolutionDown = 50;
    ASSERT_EQ(print(rec), 1);
    for (int i = 1; i <= pages; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMAGE%03d.BMP", i);
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    }
    EXPECT_FALSE(fs::exists(dir_ / ("IMAGE00" + std::to_string(pages + 1) + ".BMP")));
    // A folder that cannot take the files fails, and says so.
    Print_SetText(rec.imageFile, "/nonexistent-folder-for-tests/IMAGE001.BMP");
    L20_SetError(0);
    EXPECT_EQ(print(rec), 0);
    EXPECT_NE(L20_GetError(), 0u);
}

fs::path testPrinter() {
    return test::testPrinterFolder();
}

fs::path waitForJobPdf(const fs::path& folder, const std::string& title) {
    return test::waitForQueuePdf(folder, title);
}

// A click-here guide of long lines broken by line ends, the caret inside
// it: printing leaves the guide out (its paragraphs join while the pages
// are made) and puts it back after, every page drawn from the text as it
// stands.
TEST_F(PrintOutputTest, AGuideOfSeveralWrappedLinesIsLeftOutOfThePrintAndComesBack) {
    fillNumberedPages(3);
    Caret_DoSetPos(g_docInfo->body->next, 0);
    ASSERT_EQ(Field_InsertPair(Field_Make(kFieldClickHere, 0, {}, {}, {}, {}, 0), {}, 0), 1);
    Paragraph* at = g_docInfo->body->next;
    FieldObj* field = Field_Object(Para_Text(at));
    ASSERT_NE(field, nullptr);
    std::string guide;
    for (int line = 0; line < 30; ++line) {
        for (int word = 0; word < 40; ++word) guide += "guide" + std::to_string(line) + " ";
        guide += "\r\n";
    }
    field->text = Code_Utf8ToHStr(guide);
    ClickHere_SetGuideBit(*field, true);
    ASSERT_EQ(Field_RefreshAt(at, 0), 1);
    LongDoc_LayOut();
    // The caret in the guide's twentieth line, the view showing it.
    Paragraph* inGuide = Para_Nth(at, 20);
    Caret_DoSetPos(inGuide, 5);
    Caret_DoScrollIntoView();
    View_DoFlushRedraw(Interruptible::kNo);
    const std::int32_t editing = Layout_PageCount();

    const fs::path pdf = dir_ / "guide.pdf";
    PrintSettingsRec rec = toFile(pdf);
    ASSERT_EQ(print(rec), 1);
    EXPECT_EQ(pdfText(pdf).find("guide3"), std::string::npos) << "the guide is not printed";
    EXPECT_GT(pdfPages(pdf), 0);
    // Back in the window, the guide shows and the pages are made again.
    View_DoFlushRedraw(Interruptible::kNo);
    Layout_Paginate(-1, Interruptible::kNo);
    EXPECT_EQ(Layout_PageCount(), editing);
    EXPECT_NE(Code_HStrToUtf8(Field_ShownText(at, 0)).find("guide29"), std::string::npos);
}

TEST_F(PrintOutputTest, ADocumentPrintsOnAPrintQueue) {
    const fs::path folder = testPrinter();
    if (folder.empty()) GTEST_SKIP() << "no print server here (start it as root)";
    fillNumberedPages(4);
    const std::int32_t pages = Layout_PageCount();
    const std::string title = "queue-test-" + std::to_string(::getpid());
    Doc_SetTitleText(title);
    PrintSettingsRec rec = settings();
    Print_SetText(rec.printer, "JwdwTestPDF");
    Print_SetText(rec.outputFile, "");
    ASSERT_EQ(print(rec), 1);
    EXPECT_EQ(L20_GetError(), 0u);
    const fs::path pdf = waitForJobPdf(folder, title);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pdfPages(pdf), pages);
    // The queue's own PDF writer keeps the pages, not the text's codes.
    EXPECT_NE(run("pdfinfo " + quoted(pdf)).find("595 x 842"), std::string::npos);
    fs::remove(pdf);
}

TEST_F(PrintOutputTest, AMissingOrVanishingPrinterEndsTheJobWithAMessage) {
    LongDoc_FillPages(3, u"Latin");
    PrintSettingsRec rec = settings();
    Print_SetText(rec.printer, "JwdwNoSuchPrinter");
    Print_SetText(rec.outputFile, "");
    EXPECT_EQ(print(rec), 0);
    EXPECT_NE(L20_GetError(), 0u);
    EXPECT_FALSE(Print_IsPrinting());
    L20_SetError(0);
    L20_ErrorDiscard();
    // A PDF file still prints.
    const fs::path pdf = dir_ / "still.pdf";
    PrintSettingsRec file = toFile(pdf);
    EXPECT_EQ(print(file), 1);
    EXPECT_GT(pdfPages(pdf), 0);

    if (testPrinter().empty()) return;
    // A queue taken away after the first sheet: the job ends, no hang.
    ASSERT_EQ(std::system("lpadmin -p JwdwGone -E -v cups-pdf:/jwdwtest -P "
                          "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null"),
              0);
    Print_SetSheetHook([](int sheets) {
        if (sheets == 1) std::system("lpadmin -x JwdwGone");
    });
    PrintSettingsRec gone = settings();
    Print_SetText(gone.printer, "JwdwGone");
    Print_SetText(gone.outputFile, "");
    L20_SetError(0);
    EXPECT_EQ(print(gone), 0);
    EXPECT_NE(L20_GetError(), 0u);
    EXPECT_FALSE(Print_IsPrinting());
}

// The desktop entry's Print action, and the /p switch, run the program
// itself: it prints the file on the default (or the named) printer without
// a dialog and quits.
TEST_F(PrintOutputTest, TheDesktopEntrysPrintActionAndTheSwitchesPrint) {
    const fs::path folder = testPrinter();
    if (folder.empty()) GTEST_SKIP() << "no print server here (start it as root)";
    fillNumberedPages(2);
    const std::int32_t pages = Layout_PageCount();
    const fs::path doc = dir_ / ("desktop-" + std::to_string(::getpid()) + ".jwd");
    ASSERT_EQ(DocFile_SaveAs(doc.string(), "JWD", 0), 1);
    App_RegisterFileTypes(test::pathFromEnv("JW_PROGRAM"));
    // A user who has started the program before: no first-start notice.
    L20_WriteIniInt("User Information String 97", "FirstStart", 1, kConfigFile);
    std::ifstream entry(App_DesktopEntryPath());
    std::string line, exec;
    bool inPrint = false;
    while (std::getline(entry, line)) {
        if (line.rfind("[", 0) == 0) inPrint = line == "[Desktop Action Print]";
        if (inPrint && line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    }
    ASSERT_NE(exec.find(" /b %f"), std::string::npos) << exec;
    exec.replace(exec.find("%f"), 2, quoted(doc));
    // Its own session bus: the program is the only one of its name there.
    const std::string env =
        "env PRINTER=JwdwTestPDF QT_QPA_PLATFORM=offscreen dbus-run-session -- ";
    ASSERT_EQ(std::system((env + exec + " >/dev/null 2>&1").c_str()), 0) << exec;
    const fs::path pdf = waitForJobPdf(folder, doc.stem().string());
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pdfPages(pdf), pages);
    fs::remove(pdf);
    // /p names the printer, its driver and its port.
    const std::string named = env + "'" + test::pathFromEnv("JW_PROGRAM") + "' /p " + quoted(doc) +
                              " JwdwTestPDF cups-pdf.ppd cups-pdf:/ >/dev/null 2>&1";
    ASSERT_EQ(std::system(named.c_str()), 0);
    const fs::path again = waitForJobPdf(folder, doc.stem().string());
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(pdfPages(again), pages);
    fs::remove(again);
}

}  // namespace

namespace {

// Dark pixels of a page image inside a box (pixels).
int darkIn(const std::vector<std::uint32_t>& px, int width, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < y1; ++y)
        for (int x = std::max(x0, 0); x < x1 && x < width; ++x) {
            const std::uint32_t p = px[static_cast<std::size_t>(y * width + x)];
            if (((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 < 128) ++n;
        }
    return n;
}

// Two pages a sheet and crop marks chosen in the print dialog, as a user
// chooses them: both pages side by side on a turned sheet, the corners
// where they meet marked above and below, into a PDF file and onto the
// queue.
TEST_F(PrintOutputTest, PagesASheetAndCropMarksChosenInTheDialogPrint) {
    fillNumberedPages(4);
    const std::int32_t pages = Layout_PageCount();
    ASSERT_GE(pages, 3);
    const fs::path pdf = dir_ / "two-up.pdf";
    std::string printer;  // empty: the PDF file
    L20_SetDialogHook([&](DialogDriver& d) {
        const int entries = d.itemCount(1101);
        int entry = entries - 1;
        for (int i = 0; i < entries; ++i)
            if (!printer.empty() && d.itemText(1101, i) == printer) entry = i;
        EXPECT_TRUE(d.select(1101, entry));
        if (printer.empty()) {
            EXPECT_TRUE(d.type(1102, pdf.string()));
        }
        EXPECT_TRUE(d.select(1132, 1));  // two pages a sheet
        EXPECT_TRUE(d.setCheck(1128, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    const auto printThroughDialog = [this] {
        PrintSettingsRec rec = settings();
        Cmd_Run(kActPrint, kPhaseDialog | kPhasePerform, &rec);
        return Cmd_GetLastResult();
    };
    ASSERT_EQ(printThroughDialog(), 1) << std::hex << L20_GetError();
    ASSERT_EQ(pdfPages(pdf), (pages + 1) / 2);
    EXPECT_NE(run("pdfinfo " + quoted(pdf)).find("842 x 595"), std::string::npos);
    const std::string first = pdfText(pdf, 1);
    EXPECT_NE(first.find("- 1 -"), std::string::npos) << first;
    EXPECT_NE(first.find("- 2 -"), std::string::npos) << first;
    // The marks at 70 %: where the pages meet (417 points across) a stroke
    // down from the sheet's top, and strokes along the pages' foot (589
    // points down), in the margins the pages leave white.
    run("pdftoppm -r 72 -f 1 -l 1 -png " + quoted(pdf) + " " + quoted(dir_ / "two-up"));
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_EQ(Dc_ReadPictureFile((dir_ / "two-up-1.png").string(), &px, &w, &h), 1);
    ASSERT_EQ(w, 842);
    EXPECT_GE(darkIn(px, w, 414, 0, 420, 14), 8) << "the mark between the pages' tops";
    EXPECT_GE(darkIn(px, w, 400, 586, 434, 592), 10) << "the mark at their feet";
    EXPECT_GE(darkIn(px, w, 0, 586, 16, 592), 8) << "the mark at the first page's foot";

    // The same on the print queue.
    const fs::path folder = testPrinter();
    if (folder.empty()) GTEST_SKIP() << "no print server here (start it as root)";
    const std::string title = "two-up-" + std::to_string(::getpid());
    Doc_SetTitleText(title);
    printer = "JwdwTestPDF";
    ASSERT_EQ(printThroughDialog(), 1) << std::hex << L20_GetError();
    const fs::path queued = waitForJobPdf(folder, title);
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(pdfPages(queued), (pages + 1) / 2);
    // The queue lays the turned sheet on its A4 paper as it feeds it.
    const std::string info = run("pdfinfo " + quoted(queued) + " 2>/dev/null");
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    fs::remove(queued);
}

// A document with nothing in it has one empty page: it prints one empty
// sheet, alone or two a sheet.
TEST_F(PrintOutputTest, AnEmptyDocumentPrintsItsOneEmptyPage) {
    ASSERT_EQ(Layout_PageCount(), 1);
    for (const std::uint32_t options : {0u, static_cast<std::uint32_t>(kOptMergePages)}) {
        SCOPED_TRACE(options);
        const fs::path pdf = dir_ / ("empty-" + std::to_string(options) + ".pdf");
        PrintSettingsRec rec = toFile(pdf);
        rec.options = options;
        rec.scaleAcross = rec.scaleDown = options ? 70 : 100;
        rec.cropMarks = 1;
        ASSERT_EQ(print(rec), 1);
        EXPECT_EQ(pdfPages(pdf), 1);
    }
}

// The printer chosen in the print dialog is kept in the configuration: a
// new run's print dialog comes back on it (here the only queue, and no
// default one).
TEST_F(PrintOutputTest, ThePrinterChosenLastComesBackInTheNextRun) {
    if (testPrinter().empty()) GTEST_SKIP() << "no print server here (start it as root)";
    L20_SetDialogHook([](DialogDriver& d) {
        for (int i = 0; i < d.itemCount(1101); ++i)
            if (d.itemText(1101, i) == "JwdwTestPDF") {
                EXPECT_TRUE(d.select(1101, i));
            }
        EXPECT_TRUE(d.click(IDCANCEL));  // the choice is kept all the same
    });
    PrintSettingsRec rec = settings();
    Cmd_Run(kActPrint, kPhaseDialog, &rec);
    // The next run: the configuration read back from its file, the
    // program-wide defaults as a start makes them.
    ASSERT_EQ(Config_SaveCurrent(), 1);
    Config_Current() = EnvConfig{};
    Print_DefaultSettings() = Print_InitialSettings();
    Config_LoadCurrent();
    EXPECT_EQ(Config_Current().EtcPrintQueue, "JwdwTestPDF");
    std::string shown;
    L20_SetDialogHook([&shown](DialogDriver& d) {
        shown = d.itemText(1101, d.selection(1101));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    PrintSettingsRec again = settings();
    Cmd_Run(kActPrint, kPhaseDialog, &again);
    EXPECT_EQ(shown, "JwdwTestPDF");
}

// A client that asked for the print dialog hears when its print has run,
// and also when the user cancelled the dialog: it waits for that word.
TEST_F(PrintOutputTest, TheClientsPrintDialogTellsItWhetherPrintedOrCancelled) {
    struct Client final : AutomationClient {
        void printDone() override { ++done; }
        int done = 0;
    } client;
    AutomationClient* const before = g_automationClient.object();
    g_automationClient.install(&client);
    const fs::path pdf = dir_ / "client.pdf";
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        client.done = 0;
        L20_SetDialogHook([&](DialogDriver& d) {
            EXPECT_TRUE(d.select(1101, d.itemCount(1101) - 1));
            EXPECT_TRUE(d.type(1102, pdf.string()));
            EXPECT_TRUE(d.click(button));
        });
        PrintSettingsRec rec = settings();
        Cmd_Execute(kActPrint, kPhaseDialog | kPhasePerform, &rec, 1);
        EXPECT_EQ(Cmd_GetLastResult(), button == IDOK ? 1 : 0);
        EXPECT_EQ(client.done, 1);
        EXPECT_EQ(fs::exists(pdf), button == IDOK);
    }
    L20_SetDialogHook({});
    g_automationClient.install(before);
}

}  // namespace
