// Manuscript paper and labels printed as a user prints them, through the
// print actions of the running program into PDF files read back with
// pdftotext -bbox: every character of a Korean essay inside its cell of
// the 200-cell sheet; an address typed into a label document of 3 x 8
// labels inside each label of the sheet.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "files/actions/file_actions.h"
#include "files/native/native_state.h"
#include "layout/edit/caret.h"
#include "layout/tests/long_documents.h"
#include "layout/text/pagination.h"
#include "model/doc_windows.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "dialogs/file_dialog_library.h"
#include "print/labels/easy_labels.h"
#include "print/labels/label_paper.h"
#include "print/labels/label_print.h"
#include "commands/shortcut_keys.h"
#include "platform/draw/print_output.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/window.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "print/manuscript/manuscript_layout.h"
#include "print/manuscript/manuscript_view.h"
#include "print/manuscript/sheet_drawing.h"
#include "print/manuscript/title_block.h"
#include "print/print_job.h"
#include "print/print_jobs.h"
#include "print/print_settings.h"
#include "shell/file_types.h"
#include "shell/tests/command_output.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/tests/window_driver.h"

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
    return test::commandOutput(command);
}

// A word of pdftotext -bbox, its box in layout units (1/1800 inch).
struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
    int page;
};

std::vector<Word> pdfWords(const fs::path& pdf) {
    const std::string html = run("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
    std::vector<Word> words;
    int page = 0;
    const std::regex wordRe(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::size_t at = 0;
    while (at < html.size()) {
        const std::size_t nextPage = html.find("<page ", at);
        const std::size_t nextWord = html.find("<word ", at);
        if (nextWord == std::string::npos) break;
        if (nextPage != std::string::npos && nextPage < nextWord) {
            ++page;
            at = nextPage + 1;
            continue;
        }
        const std::size_t end = html.find("</word>", nextWord);
        std::smatch m;
        const std::string one = html.substr(nextWord, end + 7 - nextWord);
        if (std::regex_match(one, m, wordRe)) {
            constexpr double kUnitsPerPoint = 25.0;
            words.push_back({m[5].str(), std::stod(m[1].str()) * kUnitsPerPoint,
                             std::stod(m[2].str()) * kUnitsPerPoint,
                             std::stod(m[3].str()) * kUnitsPerPoint,
                             std::stod(m[4].str()) * kUnitsPerPoint, page});
        }
        at = end + 7;
    }
    return words;
}

class ManuscriptLabelsPrintTest : public ProgramFrameTest {
  protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        dir_ = fs::path(home_.path("home"));
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    }
    void TearDown() override {
        Print_ManuscriptMode() = false;
        // The settings a label print leaves (its output file, its range of
        // sheets) are the program's for the rest of its run: the next
        // test's prints start from the first ones again.
        Print_DefaultSettings() = Print_InitialSettings();
        Label_PrintParams() = LabelPrintParams{};
        Wgj_Reset();
        L20_SetError(0);
        L20_ErrorDiscard();
        ProgramFrameTest::TearDown();
    }

    static void writeParagraphs(const std::vector<const char*>& paras) {
        Paragraph* p = g_docInfo->body;
        for (std::size_t k = 0; k < paras.size(); ++k) {
            if (k > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
            HString u;
            for (const HChar c : Code_Utf8ToHStr(paras[k]))
                u += c == '<' ? HChar{129} : c == '>' ? HChar{130} : c;
            ASSERT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
        }
        Para_Renumber(g_docInfo->body, g_docInfo->body);
        LongDoc_LayOut();
    }

    int printTo(const fs::path& pdf) {
        PrintSettingsRec rec = Print_InitialSettings();
        Cmd_Run(kActPrint, kPhaseDefaults, &rec);
        Print_SetText(rec.outputFile, pdf.string());
        Cmd_Run(kActPrint, kPhasePerform, &rec);
        return Cmd_GetLastResult();
    }

    fs::path dir_;
};

TEST_F(ManuscriptLabelsPrintTest, AnEssayPrintsOnManuscriptPaperOneCharacterACell) {
    writeParagraphs({"봄날의 산책", "아침 일찍 집을 나서면 공기가 맑다. 나는 매일 1,000걸음을 걷는다.",
                     "할머니께서는 <천천히 걸어도 멀리 간다>고 말씀하셨다.",
                     "English words sit two letters to a cell."});
    ParaShape centred = *Para_GetParaShape(g_docInfo->body);
    centred.align = kAlignCenter;
    ASSERT_EQ(Para_SetParaShape(g_docInfo->body, centred), 1);
    const fs::path pdf = dir_ / "essay.pdf";
    Print_ManuscriptMode() = true;
    ASSERT_EQ(printTo(pdf), 1) << std::hex << L20_GetError();
    Print_ManuscriptMode() = false;
    // B5 lying: 257 x 182 mm.
    EXPECT_NE(run("pdfinfo '" + pdf.string() + "'").find("729 x 516"), std::string::npos)
        << run("pdfinfo '" + pdf.string() + "'");

    // The 200-cell grid on B5 lying, moved one cell right: cells of 701
    // units from x = (18213 - 20 x 701) / 2 + 701, rows 1001 apart from y =
    // (12898 - 10310) / 2 + 300.
    constexpr double kCell = 701, kPitch = 1001;
    constexpr double kLeft = (18213 - 20 * 701) / 2 + 701, kTop = (12898 - 10310) / 2 + 300;
    const std::vector<Word> words = pdfWords(pdf);
    int syllables = 0;
    bool titleSeen = false;
    for (const Word& w : words) {
        const HString u = Code_Utf8ToHStr(w.text);
        if (u.size() != 1 || u[0] < 0x8000) continue;  // single Korean syllables
        ++syllables;
        const double cx = (w.xMin + w.xMax) / 2, cy = (w.yMin + w.yMax) / 2;
        const int column = static_cast<int>(std::floor((cx - kLeft) / kCell));
        const int row = static_cast<int>(std::floor((cy - kTop) / kPitch));
        ASSERT_GE(column, 0) << w.text;
        ASSERT_LT(column, 20) << w.text;
        ASSERT_GE(row, 0) << w.text;
        ASSERT_LT(row, 10) << w.text;
        // Inside its cell, across and down.
        EXPECT_GE(w.xMin, kLeft + column * kCell - 25) << w.text;
        EXPECT_LE(w.xMax, kLeft + (column + 1) * kCell + 25) << w.text;
        EXPECT_LE(cy, kTop + row * kPitch + kCell) << w.text;
        if (w.text == "봄" && !titleSeen) {
            titleSeen = true;
            // The centred title: 7 cells used, 6 empty before.
            EXPECT_EQ(row, 0);
            EXPECT_EQ(column, 6 + 1);
        }
    }
    EXPECT_GT(syllables, 40);
    EXPECT_TRUE(titleSeen);

    // On the print server's queue that writes PDF files: one sheet, on
    // the B5 paper the job asks for (the queue's own paper is A4; its
    // driver turns the lying sheet upright and rounds B5 to whole points).
    const fs::path folder = test::testPrinterFolder();
    if (folder.empty()) GTEST_SKIP() << "no print server here (start it as root)";
    const std::string title = "manuscript-test-" + std::to_string(::getpid());
    Doc_SetTitleText(title);
    PrintSettingsRec rec = Print_InitialSettings();
    Print_ManuscriptMode() = true;
    Cmd_Run(kActPrint, kPhaseDefaults, &rec);
    Print_SetText(rec.printer, "JwdwTestPDF");
    Print_SetText(rec.outputFile, "");
    Cmd_Run(kActPrint, kPhasePerform, &rec);
    Print_ManuscriptMode() = false;
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    const fs::path queued = test::waitForQueuePdf(folder, title);
    ASSERT_FALSE(queued.empty());
    const std::string info = run("pdfinfo '" + queued.string() + "'");
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("518 x 727"), std::string::npos) << info;
    fs::remove(queued);
}

TEST_F(ManuscriptLabelsPrintTest, AnAddressFillsEveryLabelOfA3By8Sheet) {
    // A label document of the shipped 3 x 8 paper, an address typed in.
    LabelPaper paper;
    // The shipped company, named in the interface's language.
    ASSERT_FALSE(Label_Companies().empty());
    for (const LabelPaper& p : Label_ReadCompanyPapers(Label_Companies().front()))
        if (p.rows == 8 && p.columns == 3) paper = p;
    ASSERT_EQ(paper.rows, 8);
    ASSERT_EQ(Label_MakeDocument(g_curDoc, paper), 1);
    writeParagraphs({"서울시 종로구 세종대로 1", "홍길동 님"});
    // Every label of the sheet: 24 labels from the first.
    Label_PrintParams() = LabelPrintParams{24, 0, 0, 24};
    const fs::path pdf = dir_ / "labels.pdf";
    ASSERT_EQ(printTo(pdf), 1) << std::hex << L20_GetError();
    EXPECT_NE(run("pdfinfo '" + pdf.string() + "'").find("595 x 842"), std::string::npos);
    EXPECT_EQ(run("pdfinfo '" + pdf.string() + "'").find("Pages:           2"), std::string::npos);

    // Each name lies inside a label: 3 across from 514 units, 4500 wide and
    // 177 apart; 8 down from 914, 2402 high.
    std::vector<int> labelsHit(24, 0);
    for (const Word& w : pdfWords(pdf)) {
        if (w.text != "홍길동") continue;
        const int column = static_cast<int>((w.xMin - paper.left) / (paper.width + paper.gapAcross));
        const int row = static_cast<int>((w.yMin - paper.top) / (paper.height + paper.gapDown));
        ASSERT_GE(column, 0);
        ASSERT_LT(column, 3);
        ASSERT_GE(row, 0);
        ASSERT_LT(row, 8);
        const double left = paper.left + column * (paper.width + paper.gapAcross);
        const double top = paper.top + row * (paper.height + paper.gapDown);
        EXPECT_GE(w.xMin, left + paper.innerMargin - 25);
        EXPECT_LE(w.xMax, left + paper.width);
        EXPECT_GE(w.yMin, top);
        EXPECT_LE(w.yMax, top + paper.height);
        ++labelsHit[static_cast<std::size_t>(row * 3 + column)];
    }
    EXPECT_EQ(labelsHit, std::vector<int>(24, 1));

    // On the print server's queue that writes PDF files: one A4 sheet.
    const fs::path folder = test::testPrinterFolder();
    if (folder.empty()) GTEST_SKIP() << "no print server here (start it as root)";
    const std::string title = "labels-test-" + std::to_string(::getpid());
    Doc_SetTitleText(title);
    PrintSettingsRec rec = Print_InitialSettings();
    Cmd_Run(kActPrint, kPhaseDefaults, &rec);
    Print_SetText(rec.printer, "JwdwTestPDF");
    Print_SetText(rec.outputFile, "");
    Cmd_Run(kActPrint, kPhasePerform, &rec);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    const fs::path queued = test::waitForQueuePdf(folder, title);
    ASSERT_FALSE(queued.empty());
    const std::string info = run("pdfinfo '" + queued.string() + "'");
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842"), std::string::npos) << info;
    fs::remove(queued);
}

// "Start at label" counts the labels of the sheet from 1, as a user does:
// label 3 of a 2 x 7 sheet is the first of its second row, and the sheets
// the labels take are counted from there.
TEST_F(ManuscriptLabelsPrintTest, StartAtLabelCountsFromOne) {
    LabelPaper paper;
    ASSERT_FALSE(Label_Companies().empty());
    for (const LabelPaper& p : Label_ReadCompanyPapers(Label_Companies().front()))
        if (p.rows == 7 && p.columns == 2) paper = p;
    ASSERT_EQ(paper.rows, 7);
    ASSERT_EQ(Label_MakeDocument(g_curDoc, paper), 1);
    writeParagraphs({"홍길동 님"});
    Label_PrintParams() = LabelPrintParams{};
    const fs::path pdf = dir_ / "from-three.pdf";
    Print_SetText(Print_DefaultSettings().outputFile, pdf.string());
    struct Shown {
        int first = -1, range[2] = {-1, -1}, sheetsAtLast = -1, sheetsAtThree = -1;
    } shown;
    L20_SetDialogHook([&shown](DialogDriver& d) {
        shown.first = d.spinValue(3003);
        EXPECT_TRUE(d.setSpin(3001, 2));
        // The last label of the sheet: the second label goes on a new sheet.
        EXPECT_TRUE(d.setSpin(3003, 14));
        shown.sheetsAtLast = d.spinValue(3002);
        EXPECT_TRUE(d.setSpin(3003, 3));
        shown.sheetsAtThree = d.spinValue(3002);
        // No label 0 and none past the sheet.
        EXPECT_TRUE(d.type(3003, "0"));
        shown.range[0] = d.spinValue(3003);
        EXPECT_TRUE(d.type(3003, "99"));
        shown.range[1] = d.spinValue(3003);
        EXPECT_TRUE(d.setSpin(3003, 3));
        EXPECT_TRUE(d.click(IDOK));
    });
    PrintSettingsRec rec = Print_InitialSettings();
    Cmd_Run(kActPrint, kPhaseDefaults | kPhaseDialog | kPhasePerform, &rec);
    ASSERT_EQ(Cmd_GetLastResult(), 1) << std::hex << L20_GetError();
    EXPECT_EQ(shown.first, 1) << "the first label is label 1";
    EXPECT_EQ(shown.sheetsAtLast, 2);
    EXPECT_EQ(shown.sheetsAtThree, 1);
    EXPECT_EQ(shown.range[0], 1);
    EXPECT_EQ(shown.range[1], 14);
    EXPECT_EQ(Label_PrintParams().first, 2);
    // On paper: the two names are in labels 3 and 4, the second row.
    std::vector<int> labelsHit(14, 0);
    for (const Word& w : pdfWords(pdf)) {
        if (w.text != "홍길동") continue;
        const int column =
            static_cast<int>((w.xMin - paper.left) / (paper.width + paper.gapAcross));
        const int row = static_cast<int>((w.yMin - paper.top) / (paper.height + paper.gapDown));
        ASSERT_GE(column, 0);
        ASSERT_LT(column, 2);
        ASSERT_GE(row, 0);
        ASSERT_LT(row, 7);
        ++labelsHit[static_cast<std::size_t>(row * 2 + column)];
    }
    std::vector<int> expected(14, 0);
    expected[2] = expected[3] = 1;
    EXPECT_EQ(labelsHit, expected);
}

// A label document printed as a user prints it, without a default
// printer: the print action's label dialog names no printer in the
// interface's language, its Setup chooses the queue, and Print prints
// there; five labels on the first sheet of 2 x 7.
TEST_F(ManuscriptLabelsPrintTest, ALabelDocumentPrintsOnThePrinterItsSetUpChose) {
    LabelPaper paper;
    ASSERT_FALSE(Label_Companies().empty());
    for (const LabelPaper& p : Label_ReadCompanyPapers(Label_Companies().front()))
        if (p.rows == 7 && p.columns == 2) paper = p;
    ASSERT_EQ(paper.rows, 7);
    ASSERT_EQ(Label_MakeDocument(g_curDoc, paper), 1);
    writeParagraphs({"서울시 종로구 세종대로 1", "홍길동 님"});
    // No printer chosen yet, and none is the default.
    PrintSettingsRec none = Print_InitialSettings();
    Print_WriteSettingsStore(&none);
    Print_DefaultSettings() = Print_InitialSettings();
    const bool noDefault = L20_DefaultPrinter().empty();

    // The title in the interface's language, in either language.
    for (const ResLanguage language : {ResLanguage::Korean, ResLanguage::English}) {
        Res_SetLanguage(language);
        std::string title;
        L20_SetDialogHook([&title](DialogDriver& d) {
            title = Ui_WindowText(d.dialog());
            EXPECT_TRUE(d.click(IDCANCEL));
        });
        PrintSettingsRec rec = Print_InitialSettings();
        Cmd_Run(kActPrint, kPhaseDefaults | kPhaseDialog, &rec);
        const std::string noPrinter =
            L20_LoadResString(L20_CurrentResModule(), RES_TEXT(40433));
        if (noDefault) {
            EXPECT_EQ(title.substr(title.size() - noPrinter.size()), noPrinter) << title;
        }
        if (language == ResLanguage::Korean) {
            EXPECT_EQ(title.find("No default driver"), std::string::npos) << title;
        }
    }
    Res_SetLanguage(ResLanguage::Korean);

    const fs::path folder = test::testPrinterFolder();
    if (folder.empty()) GTEST_SKIP() << "no print server here (start it as root)";
    const std::string title = "label-setup-" + std::to_string(::getpid());
    Doc_SetTitleText(title);
    std::string titleAfterSetup;
    L20_SetDialogHook([&titleAfterSetup](DialogDriver& d) {
        if (d.templateId() == 1004) {  // the printer set-up
            for (int i = 0; i < d.itemCount(1101); ++i)
                if (d.itemText(1101, i) == "JwdwTestPDF") {
                    EXPECT_TRUE(d.select(1101, i));
                }
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        EXPECT_TRUE(d.setSpin(3001, 5));
        EXPECT_TRUE(d.click(10006));
        titleAfterSetup = Ui_WindowText(d.dialog());
        EXPECT_TRUE(d.click(IDOK));
    });
    PrintSettingsRec rec = Print_InitialSettings();
    Cmd_Run(kActPrint, kPhaseDefaults | kPhaseDialog | kPhasePerform, &rec);
    EXPECT_EQ(Cmd_GetLastResult(), 1) << std::hex << L20_GetError() << " " << L20_GetErrorStr();
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    EXPECT_NE(titleAfterSetup.find("JwdwTestPDF"), std::string::npos) << titleAfterSetup;
    const fs::path queued = test::waitForQueuePdf(folder, title);
    ASSERT_FALSE(queued.empty());
    const std::string info = run("pdfinfo '" + queued.string() + "'");
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842"), std::string::npos) << info;
    fs::remove(queued);
}

// The view's buttons tell what they do and the key that does it; the page
// window's menu zooms and closes; keys of the preview mode reach the view.
TEST_F(ManuscriptLabelsPrintTest, TheViewsTipsMenuAndKeys) {
    writeParagraphs({"봄날의 산책", "아침 일찍 집을 나서면 공기가 맑다."});
    const auto text = [](int id) { return L20_LoadResString(L20_CurrentResModule(), id); };
    const auto withKey = [&](int textId, int action) {
        std::string key;
        return Key_ActionKeyText(action, &key) && !key.empty() ? text(textId) + "\t" + key
                                                               : text(textId);
    };
    Wgj_ViewOptions().zoom = 100;
    std::vector<std::vector<UINT>> menus;
    std::string printItem;
    Ui_SetMenuTrackHook([&](HMENU popup) -> UINT {
        std::vector<UINT> ids;
        for (int k = 0; k < GetMenuItemCount(popup); ++k) ids.push_back(GetMenuItemID(popup, k));
        menus.push_back(ids);
        printItem = Ui_MenuItemText(popup, 10060, MF_BYCOMMAND);
        // The zoom in force is checked in the zoom steps.
        HMENU zoom = GetSubMenu(popup, 0);
        const UINT step = static_cast<UINT>((Wgj_ViewOptions().zoom - 100) / 50);
        EXPECT_TRUE(zoom && (GetMenuState(zoom, step, MF_BYPOSITION) & MF_CHECKED) != 0);
        return menus.size() == 1 ? 4003 : 4032;  // 200 %, then close
    });
    int zoomAfterMenu = 0, zoomAfterKey = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        // No tips for a window in the background: the user is on the view.
        EXPECT_EQ(d.tooltip(151), "");
        SetActiveWindow(d.dialog());
        for (int k = 0; k < 200 && GetActiveWindow() != d.dialog(); ++k) shelltest::pumpMessages();
        ASSERT_EQ(GetActiveWindow(), d.dialog());
        const struct {
            int control, text, action;
        } tips[] = {{151, 5510, 93},  {152, 5511, 251}, {156, 5515, 499}, {157, 5516, 500},
                    {159, 5518, 490}, {160, 5519, 492}, {161, 5520, 498}, {163, 5522, 496},
                    {302, 5524, 211}};
        for (const auto& t : tips) EXPECT_EQ(d.tooltip(t.control), withKey(t.text, t.action)) << t.control;
        EXPECT_FALSE(d.tooltip(185).empty());  // the label position's, by its state
        EXPECT_EQ(d.tooltip(171), "");         // the status line has none
        HWND page = d.item(173);
        ASSERT_NE(page, nullptr);
        SendMessage(page, WM_RBUTTONDOWN, 0, MAKELPARAM(20, 20));
        zoomAfterMenu = Wgj_ViewOptions().zoom;
        // The keypad's minus is the preview's zoom-out key.
        SendMessage(page, WM_KEYDOWN, VK_SUBTRACT, 0);
        zoomAfterKey = Wgj_ViewOptions().zoom;
        SendMessage(page, WM_RBUTTONDOWN, 0, MAKELPARAM(20, 20));
    });
    EXPECT_EQ(Wgj_ViewRun(*g_curDoc), 0);
    L20_SetDialogHook({});
    Ui_SetMenuTrackHook({});
    ASSERT_EQ(menus.size(), 2u);
    for (const UINT id : {4031u, 4032u, 10060u, 10080u})
        EXPECT_NE(std::find(menus[0].begin(), menus[0].end(), id), menus[0].end()) << id;
    std::string printKey;
    if (Key_ActionKeyText(93, &printKey) && !printKey.empty()) {
        EXPECT_NE(printItem.find("\t" + printKey), std::string::npos) << printItem;
    }
    EXPECT_EQ(zoomAfterMenu, 200);
    EXPECT_EQ(zoomAfterKey, 150);
    // Closing gave the editing mode back.
    EXPECT_NE(g_edit->mode, 3);
    Wgj_ViewOptions().zoom = 100;
}

// The easy labels' buttons and the logo's places tell what they are; the
// logo's Browse button fills the file field with the picture chosen.
TEST_F(ManuscriptLabelsPrintTest, LabelDialogsTipsAndTheLogosBrowseButton) {
    const auto text = [](int id) { return L20_LoadResString(L20_CurrentResModule(), id); };
    const auto activate = [](DialogDriver& d) {
        SetActiveWindow(d.dialog());
        for (int k = 0; k < 200 && GetActiveWindow() != d.dialog(); ++k) shelltest::pumpMessages();
        return GetActiveWindow() == d.dialog();
    };
    int easySeen = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++easySeen;
        ASSERT_TRUE(activate(d));
        const std::pair<int, int> tips[] = {{1005, 6468}, {1006, 6469}, {1007, 6470}, {1010, 9957},
                                            {1011, 9958}, {1012, 9959}, {1013, 6471}, {1015, 6473}};
        for (const auto& [control, id] : tips) EXPECT_EQ(d.tooltip(control), text(id)) << control;
        EXPECT_EQ(d.tooltip(1001), "");  // the text field has none
        d.click(IDCANCEL);
    });
    EasyLabelState state;
    EXPECT_EQ(Label_EasyDialog(&state), 1);
    EXPECT_EQ(easySeen, 1);

    const std::string picture = (dir_ / "logo.png").string();
    std::ofstream(picture) << "png";  // the chooser takes files that are there
    std::string fieldAfterBrowse;
    bool chooserSeen = false;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() != 685) {  // the picture chooser
            chooserSeen = true;
            EXPECT_TRUE(d.type(kFdFileName, picture));
            d.click(IDOK);
            return;
        }
        ASSERT_TRUE(activate(d));
        EXPECT_EQ(d.tooltip(303), text(6427));
        EXPECT_EQ(d.tooltip(307), text(6431));
        EXPECT_EQ(d.tooltip(311), text(6435));
        EXPECT_TRUE(d.click(302));
        fieldAfterBrowse = d.text(301);
        d.click(IDCANCEL);
    });
    LabelLogo logo;
    EXPECT_EQ(Label_LogoDialog(&logo, nullptr), 1);
    L20_SetDialogHook({});
    EXPECT_TRUE(chooserSeen);
    EXPECT_EQ(fieldAfterBrowse, picture);
    EXPECT_TRUE(logo.file.empty());  // cancelled: the logo is as it was
}

// The question that makes a label document of the current one has a
// Cancel, last, which Escape and the close box choose too: the document
// stays as it was. Its first answer makes the label document.
TEST_F(ManuscriptLabelsPrintTest, TheLabelDocumentQuestionHasACancel) {
    const auto text = [](int id) { return L20_LoadResString(L20_CurrentResModule(), id); };
    L20_SetDialogHook([](DialogDriver& d) { d.click(IDOK); });  // the label paper offered first
    std::vector<MessageBoxCall> asked;
    int answer = 0;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        asked.push_back(call);
        return answer == 0 ? kMessageBoxFirst + static_cast<int>(call.buttons.size()) - 1 : answer;
    });
    Cmd_Execute(519, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{text(6453), text(6454), text(5942)}));
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(Label_GetCurrentLayout(g_curDoc, nullptr), 0);
    EXPECT_EQ(g_docWinList.count, 1);

    answer = kMessageBoxFirst;  // the current document
    Cmd_Execute(519, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(Label_GetCurrentLayout(g_curDoc, nullptr), 1);
    EXPECT_EQ(g_docWinList.count, 1);
    L20_SetDialogHook({});
    L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
        boxes_.push_back(call.text);
        return kMessageBoxFirst;
    });
}

// A label document asked for in a new document when no window can be
// opened any more is not made: the document in front stays as it was,
// its page not turned into a label.
TEST_F(ManuscriptLabelsPrintTest, NoLabelDocumentWhenItsNewDocumentCannotOpen) {
    while (g_docWinList.count < kMaxDocWindows) ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    Document* const front = g_curDoc;
    const PageSetup before = g_docInfo->pageSetup;
    L20_SetDialogHook([](DialogDriver& d) { d.click(IDOK); });  // the label paper offered first
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst + 1; });  // a new document
    Cmd_Execute(519, kRunWithDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(g_docWinList.count, kMaxDocWindows);
    ASSERT_EQ(g_curDoc, front);
    EXPECT_EQ(Label_GetCurrentLayout(g_curDoc, nullptr), 0);
    EXPECT_TRUE(g_docInfo->pageSetup == before) << "the page became a label";
    L20_SetDialogHook({});
    L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
        boxes_.push_back(call.text);
        return kMessageBoxFirst;
    });
}

TEST_F(ManuscriptLabelsPrintTest, TheTitleBlockOpensTheDocumentAligned) {
    struct Case {
        WgjTitleTexts texts;
        std::vector<std::pair<std::string, std::int32_t>> paras;  // text and alignment, then the body
    } cases[] = {
        // A title and a name: the centred title, an empty paragraph, the
        // name to the right, an empty paragraph.
        {{"", "봄날", "", "", "김하늘"},
         {{"봄날", kAlignCenter}, {"", -1}, {"김하늘", kAlignRight}, {"", -1}, {"본문", -1}}},
        // Nothing at all: one empty paragraph.
        {{"", "", "", "", ""}, {{"", -1}, {"본문", -1}}},
        {{"<수필>", "제목", "부제", "", ""},
         {{"<수필>", kAlignLeft}, {"제목", kAlignCenter}, {"부제", kAlignRight}, {"", -1}, {"본문", -1}}},
    };
    for (const Case& c : cases) {
        // Each case in a document of its own with one body paragraph.
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
        writeParagraphs({"본문"});
        ASSERT_EQ(Wgj_InsertTitle(*g_curDoc, c.texts), 1);
        const Paragraph* p = g_docInfo->body;
        for (const auto& [text, align] : c.paras) {
            const HString u(Para_Text(p), Para_Text(p) + p->length - 1);
            EXPECT_EQ(Code_HStrToUtf8(u), text);
            if (align >= 0) {
                EXPECT_EQ(Para_GetParaShape(p)->align, align) << text;
            }
            p = p->next;
        }
        EXPECT_EQ(p, g_docInfo->body) << "no paragraph more";
    }
    // The genre as inserted.
    EXPECT_EQ(Wgj_WrapGenre(" 수필 ", "(없음)"), "<수필>");
    EXPECT_EQ(Wgj_WrapGenre("<시", "(없음)"), "<시>");
    EXPECT_EQ(Wgj_WrapGenre("(없음)", "(없음)"), "");
}

}  // namespace
