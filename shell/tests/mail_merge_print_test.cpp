// Mail merge through the print path as a user prints: a letter with five
// merge fields and a dBASE table of 100 Korean names printed into a PDF
// file (100 letters, one a page, in the table's order, read back with
// pdftotext), and the same names onto a label document of 3 x 8 labels.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "files/tools_link.h"
#include "layout/tests/long_documents.h"
#include "layout/text/tools_link.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/objects/small_controls.h"
#include "model/text_edit.h"
#include "model/tools_link.h"
#include "platform/charcode/convert.h"
#include "platform/draw/fax_output.h"
#include "platform/draw/print_output.h"
#include "platform/folders.h"
#include "print/fax.h"
#include "print/labels/label_paper.h"
#include "print/labels/label_print.h"
#include "print/print_commands.h"
#include "print/print_job.h"
#include "print/preview/preview.h"
#include "print/preview/preview_internal.h"
#include "print/print_settings.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "shell/tests/command_output.h"
#include "shell/tests/program_frame_fixture.h"
#include "dialogs/merge_dialogs.h"
#include "tools/mail_merge.h"

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
    return test::commandOutput(command);
}

std::vector<std::string> koreanNames() {
    const char* families[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
    const char* given[] = {"민준", "서연", "도윤", "하은", "지호", "수아", "예준", "지우", "시우", "하린"};
    std::vector<std::string> out;
    for (int i = 0; i < 100; ++i) out.push_back(std::string(families[i / 10]) + given[i % 10]);
    return out;
}

class MailMergePrintTest : public ProgramFrameTest {
  protected:
    void installParts() override { Tools_InstallMailMerge(); }
    void SetUp() override {
        ProgramFrameTest::SetUp();
        dir_ = fs::path(home_.path("home"));
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    }
    void TearDown() override {
        L20_SetError(0);
        L20_ErrorDiscard();
        ProgramFrameTest::TearDown();
        g_layoutTools.install(nullptr);
        g_mergeDataFiles.install(nullptr);
    }

    // Paragraphs whose "{NAME}" marks become merge fields of that name.
    static void writeParagraphs(const std::vector<std::string>& paras) {
        Paragraph* p = g_docInfo->body;
        for (std::size_t k = 0; k < paras.size(); ++k) {
            if (k > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
            HString units;
            const std::regex field(R"(\{([^}]+)\})");
            std::string rest = paras[k];
            std::smatch m;
            while (std::regex_search(rest, m, field)) {
                units += Code_Utf8ToHStr(m.prefix().str());
                CtrlRecord<kMergeUnits> record;
                ASSERT_EQ(Ctrl_MergeRecord(Code_Utf8ToHStr(m[1].str()), &record), 1);
                units.append(record.begin(), record.end());
                rest = m.suffix().str();
            }
            units += Code_Utf8ToHStr(rest);
            ASSERT_EQ(Para_InsertUnits(p, 0, units.data(), static_cast<std::int32_t>(units.size())), 1);
            Para_UpdateCtrlBits(p);
        }
        Para_Renumber(g_docInfo->body, g_docInfo->body);
        LongDoc_LayOut();
    }

    // The table, its text in KS as dBASE keeps it.
    fs::path makeTable() {
        const fs::path table = dir_ / "people.dbf";
        std::string script = "set -e\ndbfcreate '" + table.string() +
                             "' -s NAME 12 -s TOWN 10 -s STREET 30 -s ZIP 6 -n NO 4 0\n";
        const char* towns[] = {"서울", "부산", "대구", "인천", "광주"};
        const std::vector<std::string> names = koreanNames();
        for (int i = 0; i < 100; ++i)
            script += "dbfadd '" + table.string() + "' " + names[static_cast<std::size_t>(i)] + " " +
                      towns[i % 5] + " '세종대로 " + std::to_string(i + 1) + "' " +
                      std::to_string(10000 + i) + " " + std::to_string(i + 1) + "\n";
        std::ofstream(dir_ / "make.sh") << script;
        const std::string make = "iconv -f UTF-8 -t CP949 '" + (dir_ / "make.sh").string() + "' > '" +
                                 (dir_ / "make-ks.sh").string() + "' && sh '" +
                                 (dir_ / "make-ks.sh").string() + "'";
        EXPECT_EQ(std::system(make.c_str()), 0);
        return table;
    }

    int mergeToPdf(const fs::path& table, const fs::path& pdf) {
        MergeRequest r;
        r.outputKind = kMergeToPrinter;
        r.sourceKind = kMergeFromDataFile;
        r.codeConversion = 1;
        std::snprintf(r.dataFile, sizeof r.dataFile, "%s", table.c_str());
        PrintSettingsRec settings = Print_InitialSettings();
        Cmd_Run(kActPrint, kPhaseDefaults, &settings);
        Print_SetText(settings.outputFile, pdf.string());
        return Merge_Run(*g_curDoc, r, &settings);
    }

    static int pdfPages(const fs::path& pdf) {
        const std::string info = run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }

    fs::path dir_;
};

TEST_F(MailMergePrintTest, AHundredLettersPrintOneAPageInTheTablesOrder) {
    writeParagraphs({"{NAME} 님께", "{ZIP} {TOWN} {STREET}", "편지 번호{5}", "안녕하십니까."});
    const fs::path pdf = dir_ / "letters.pdf";
    ASSERT_EQ(mergeToPdf(makeTable(), pdf), 1) << std::hex << L20_GetError();
    EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
    ASSERT_EQ(pdfPages(pdf), 100);
    const std::string text = run("pdftotext '" + pdf.string() + "' -");
    // Page by page (pdftotext ends each with a form feed).
    std::vector<std::string> pages;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\f', at);
        if (end == std::string::npos) break;
        pages.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(pages.size(), 100u);
    const std::vector<std::string> names = koreanNames();
    const char* towns[] = {"서울", "부산", "대구", "인천", "광주"};
    for (std::size_t i = 0; i < 100; ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_NE(pages[i].find(names[i] + " 님께"), std::string::npos) << pages[i];
        EXPECT_NE(pages[i].find(std::to_string(10000 + i) + " " + towns[i % 5] + " 세종대로 " +
                                std::to_string(i + 1)),
                  std::string::npos)
            << pages[i];
        EXPECT_NE(pages[i].find("편지 번호"), std::string::npos);
        EXPECT_NE(pages[i].find(std::to_string(i + 1)), std::string::npos);
    }
    // The letter shows its fields again after the merge.
    EXPECT_EQ(Merge_ActiveSource(), 0);
}

// The merge shown in the preview first: paging on past the letter's last
// page shows the next record's letter, from its first page; past the last
// record nothing moves.
TEST_F(MailMergePrintTest, ThePreviewPagesOnIntoTheNextRecords) {
    writeParagraphs({"{NAME} 님께", "안녕하십니까."});
    const fs::path table = makeTable();
    MergeRequest r;
    r.outputKind = kMergePreviewFirst;
    r.sourceKind = kMergeFromDataFile;
    r.codeConversion = 1;
    std::snprintf(r.dataFile, sizeof r.dataFile, "%s", table.c_str());
    PrintSettingsRec settings = Print_InitialSettings();
    int seen = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++seen;
        std::int32_t count = 0, index = -1;
        ASSERT_EQ(Merge_GetRecordRange(&count, &index), 1);
        EXPECT_EQ(count, 100);
        EXPECT_EQ(index, 0);
        for (int record = 1; record <= 2; ++record) {
            SendMessage(d.dialog(), WM_COMMAND, kPvLastPage, 0);
            SendMessage(d.dialog(), WM_COMMAND, kPvNextScreen, 0);
            ASSERT_EQ(Merge_GetRecordRange(&count, &index), 1);
            EXPECT_EQ(index, record);
            EXPECT_EQ(Preview_State().currentPage, 0);
        }
        d.click(kPvCloseButton);
    });
    EXPECT_EQ(Merge_Run(*g_curDoc, r, &settings), 1) << L20_GetErrorStr();
    L20_SetDialogHook({});
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Merge_ActiveSource(), 0);
}

TEST_F(MailMergePrintTest, AHundredNamesFillLabelsOfA3By8SheetInOrder) {
    LabelPaper paper;
    // The shipped company, named in the interface's language.
    ASSERT_FALSE(Label_Companies().empty());
    for (const LabelPaper& p : Label_ReadCompanyPapers(Label_Companies().front()))
        if (p.rows == 8 && p.columns == 3) paper = p;
    ASSERT_EQ(paper.rows, 8);
    ASSERT_EQ(Label_MakeDocument(g_curDoc, paper), 1);
    writeParagraphs({"{TOWN} {STREET}", "{NAME} 님"});
    const fs::path pdf = dir_ / "labels.pdf";
    ASSERT_EQ(mergeToPdf(makeTable(), pdf), 1) << std::hex << L20_GetError();
    EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
    // 100 labels: four full sheets and four labels on a fifth.
    EXPECT_EQ(pdfPages(pdf), 5);
    const std::string text = run("pdftotext -layout '" + pdf.string() + "' -");
    // Every name once, in the table's order label by label.
    const std::vector<std::string> names = koreanNames();
    std::size_t from = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t found = text.find(names[i] + " 님", from);
        ASSERT_NE(found, std::string::npos) << "label " << i + 1 << ": " << names[i];
        from = found + 1;
    }
}

}  // namespace

// --- Faxes -----------------------------------------------------------------------------------

namespace {

// A fax program that writes the arguments it gets, one a line, into
// `log` (by the name the program looks for).
void writeRecorder(const fs::path& program, const fs::path& log) {
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                           << log.string() << "'\necho done >> '" << log.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
}

// The lines of a file once it ends with "done" (the program runs on its
// own time); empty after a minute.
std::vector<std::string> waitForLines(const fs::path& log) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (!lines.empty() && lines.back() == "done") {
            lines.pop_back();
            return lines;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

class FaxTest : public MailMergePrintTest {
  protected:
    void SetUp() override {
        MailMergePrintTest::SetUp();
        programs_ = dir_ / "programs";
        fs::create_directories(programs_);
        log_ = dir_ / "fax.log";
        writeRecorder(programs_ / kFaxHelper, log_);
        writeRecorder(programs_ / kFaxProgram, log_);
        Fax_SetProgramFolder(programs_.string() + "/");
        home_.setEnv("LC_ALL", "en_US.UTF-8");
        writeParagraphs({"팩스로 보내는 편지", "둘째 줄"});
    }
    void TearDown() override {
        Fax_SetProgramFolder("");
        MailMergePrintTest::TearDown();
    }
    std::vector<std::string> faxOnce() {
        fs::remove(log_);
        EXPECT_EQ(Print_Cmd(*g_curDoc, kModeFax), 1)
            << std::hex << L20_GetError() << " " << L20_GetErrorStr();
        return waitForLines(log_);
    }
    fs::path programs_, log_;
};

TEST_F(FaxTest, PagesAreTiffClassFAndTheFaxProgramGetsTheirNames) {
    const std::string temp = L20_GetDir(kDirTemp);
    // Not a Korean system: the helper, with the page file's path.
    const std::vector<std::string> helper = faxOnce();
    ASSERT_EQ(helper, std::vector<std::string>{temp + "REVIZOV.FAX"});
    const std::string info = run("tiffinfo '" + helper[0] + "' 2>&1");
    EXPECT_NE(info.find("CCITT Group 3"), std::string::npos) << info;
    EXPECT_NE(info.find("Image Width: 1728"), std::string::npos) << info;
    EXPECT_NE(info.find("Resolution: 204, 196 pixels/inch"), std::string::npos) << info;
    EXPECT_NE(info.find("min-is-white"), std::string::npos) << info;

    // A Korean system with the fax program: "/SEND" and a page file of its
    // own number, the earlier ones skipped.
    home_.setEnv("LC_ALL", "ko_KR.UTF-8");
    ASSERT_EQ(Fax_ProgramMissing(), 0);
    const std::vector<std::string> first = faxOnce();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "/SEND");
    const std::regex name(R"(FAX(\d{5})\.WFX)");
    std::smatch m;
    const std::string firstName = fs::path(first[1]).filename().string();
    ASSERT_TRUE(std::regex_match(firstName, m, name)) << first[1];
    const int n = std::stoi(m[1].str());
    // Leftovers of the next two numbers in the folder.
    char taken[32];
    for (int k = 1; k <= 2; ++k) {
        std::snprintf(taken, sizeof taken, "FAX%05d.WFX", n + k);
        std::ofstream(temp + taken) << "earlier";
    }
    const std::vector<std::string> second = faxOnce();
    ASSERT_EQ(second.size(), 2u);
    std::snprintf(taken, sizeof taken, "FAX%05d.WFX", n + 3);
    EXPECT_EQ(second[1], temp + taken);
    EXPECT_NE(run("tiffinfo '" + second[1] + "' 2>&1").find("CCITT Group 3"), std::string::npos);

    // Without the fax program and the helper: a message, nothing sent.
    home_.setEnv("LC_ALL", "en_US.UTF-8");
    fs::remove(programs_ / kFaxHelper);
    EXPECT_EQ(Print_Cmd(*g_curDoc, kModeFax), 0);
    EXPECT_EQ(L20_GetError(), kErrMessageText);
}

// A failed job deletes its own page file, not those of earlier jobs.
TEST_F(FaxTest, AFailedJobDeletesOnlyItsOwnFiles) {
    home_.setEnv("LC_ALL", "ko_KR.UTF-8");
    const std::string temp = L20_GetDir(kDirTemp);
    const std::vector<std::string> earlier = faxOnce();
    ASSERT_EQ(earlier.size(), 2u);
    FaxRequest request;
    request.sheetWidth = 14880;
    request.sheetHeight = 21046;
    HDC dc = L20_PrintCreateFax(request);
    ASSERT_NE(dc, nullptr);
    ASSERT_EQ(Fax_Send(dc), 1);
    const std::string mine = Fax_LastPageFile();
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_NE(mine, earlier[1]);
    L20_PrintDestroy(dc);
    Fax_Finish(true);
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(earlier[1]));
}

// A merge from the address book faxes each record on its own: the fax
// program gets "/MERGE" and the address file lists every record's fax
// address and page file.
TEST_F(FaxTest, AMergeFaxesEveryRecordWithItsAddress) {
    home_.setEnv("LC_ALL", "ko_KR.UTF-8");
    Merge_SetAddressBookLibrary(test::pathFromEnv("JW_VADDR_LIBRARY"));
    home_.setEnv("JW_VADDR_MODE", "good");
    MergeRequest r;
    r.outputKind = kMergeToFax;
    r.sourceKind = kMergeFromAddressBook;
    fs::remove(log_);
    ASSERT_EQ(Merge_Run(*g_curDoc, r), 1) << std::hex << L20_GetError();
    const std::vector<std::string> args = waitForLines(log_);
    const std::string addresses = L20_GetDir(kDirTemp) + kFaxAddressFile;
    ASSERT_EQ(args, (std::vector<std::string>{"/MERGE", addresses}));
    const std::string bytes = test::TestHome::read(addresses);
    ASSERT_EQ(bytes.size(), kFaxAddressHeader + 2 * kFaxAddressEntry);
    EXPECT_EQ(std::string(bytes.c_str()), "QFAXMERGE V1.1");
    EXPECT_EQ(bytes[32], 2);
    const char* entry = bytes.data() + kFaxAddressHeader;
    EXPECT_STREQ(entry, "Kim Cheolsu");
    EXPECT_STREQ(entry + 21, "02-123-4567");
    EXPECT_STREQ(entry + 62, "Hanbit Co");
    const std::string page0 = entry + 93;
    const std::string page1 = entry + kFaxAddressEntry + 93;
    EXPECT_STREQ(entry + kFaxAddressEntry, "Lee Younghee");
    EXPECT_NE(page0, page1);
    for (const std::string& page : {page0, page1})
        EXPECT_NE(run("tiffinfo '" + L20_GetDir(kDirTemp) + page + "' 2>&1").find("CCITT Group 3"),
                  std::string::npos)
            << page;
    Merge_AddressBookExit();
    Merge_SetAddressBookLibrary("");
}

// The helper hands each page file to the configured command, with the
// merge entry's fax number and name where the command asks for them.
TEST_F(FaxTest, TheHelperHandsPagesToTheConfiguredCommand) {
    const fs::path recorder = dir_ / "sendfax";
    const fs::path log = dir_ / "sendfax.log";
    writeRecorder(recorder, log);
    home_.setEnv("JWDW_FAX_COMMAND", recorder.string() + " -n -d {number} {file} --to {name}");
    const std::string helper = test::pathFromEnv("JW_FAX_HELPER");
    // One page file, the helper's form and the fax program's.
    EXPECT_EQ(std::system(("'" + helper + "' '/tmp/a b.fax'").c_str()), 0);
    EXPECT_EQ(waitForLines(log), (std::vector<std::string>{"-n", "-d", "/tmp/a b.fax", "--to"}));
    fs::remove(log);
    EXPECT_EQ(std::system(("'" + helper + "' /SEND /tmp/x.fax").c_str()), 0);
    EXPECT_EQ(waitForLines(log), (std::vector<std::string>{"-n", "-d", "/tmp/x.fax", "--to"}));
    // A merge's address file: one command per entry.
    std::string file(kFaxAddressHeader + 2 * kFaxAddressEntry, '\0');
    std::memcpy(file.data(), "QFAXMERGE V1.1", 14);
    file[32] = 2;
    const auto entry = [&](int i, const char* name, const char* number, const char* page) {
        char* e = file.data() + kFaxAddressHeader + i * kFaxAddressEntry;
        std::memcpy(e, name, std::strlen(name));
        std::memcpy(e + 21, number, std::strlen(number));
        std::memcpy(e + 93, page, std::strlen(page));
    };
    entry(0, "Kim", "02-1", "FAX00001.WFX");
    entry(1, "Lee; rm -rf x", "031-2", "FAX00002.WFX");
    const fs::path addresses = dir_ / "AddrTemp.dat";
    std::ofstream(addresses, std::ios::binary) << file;
    fs::remove(log);
    EXPECT_EQ(std::system(("'" + helper + "' /MERGE '" + addresses.string() + "'").c_str()), 0);
    const std::vector<std::string> lines = waitForLines(log);
    // Two commands one after the other; a name is one argument, whatever
    // it holds.
    const std::string folder = dir_.string() + "/";
    EXPECT_EQ(lines, (std::vector<std::string>{"-n", "-d", "02-1", folder + "FAX00001.WFX", "--to",
                                               "Kim", "done", "-n", "-d", "031-2",
                                               folder + "FAX00002.WFX", "--to", "Lee; rm -rf x"}));
    // A page file outside the address file's folder is refused.
    entry(1, "Lee", "031-2", "../etc/pass");
    std::ofstream(addresses, std::ios::binary) << file;
    EXPECT_NE(std::system(("'" + helper + "' /MERGE '" + addresses.string() + "' 2>/dev/null").c_str()), 0);
}

}  // namespace
