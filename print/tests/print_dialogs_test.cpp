// The print dialog and the multi-document list driven through their
// controls as a user would.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/file_dialog_library.h"
#include "model/document.h"
#include "platform/draw/print_output.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/menus/menu.h"
#include "print/labels/label_dialogs.h"
#include "print/labels/label_paper.h"
#include "print/print_dialogs.h"

namespace {

using namespace dlgtest;

class PrintDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
    }
    void TearDown() override {
        L20_SetMessageBoxHook({});
        DialogTest::TearDown();
    }
};

TEST_F(PrintDialogsTest, EveryFieldOfTheRecordIsSetInTheDialog) {
    PrintSettingsRec rec = Print_InitialSettings();
    rec.sheetWidth = 14882;
    rec.sheetHeight = 21047;
    L20_SetDialogHook([](DialogDriver& d) {
        // The last printer is the PDF file; its name is asked for.
        const int printers = d.itemCount(1101);
        ASSERT_GE(printers, 1);
        EXPECT_EQ(d.itemText(1101, printers - 1), "PDF file");
        EXPECT_TRUE(d.select(1101, printers - 1));
        EXPECT_TRUE(d.enabled(1102));
        // OK without a file name stays in the dialog.
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.type(1102, "/tmp/out.pdf"));
        EXPECT_FALSE(d.enabled(1116)) << "page numbers belong to their radio";
        EXPECT_TRUE(d.click(1114));
        EXPECT_TRUE(d.enabled(1116));
        EXPECT_TRUE(d.setSpin(1116, 3));
        EXPECT_TRUE(d.setSpin(1117, 5));
        EXPECT_FALSE(d.enabled(1121)) << "collating needs copies";
        EXPECT_TRUE(d.setSpin(1120, 2));
        EXPECT_TRUE(d.enabled(1121));
        EXPECT_TRUE(d.setCheck(1121, 1));
        EXPECT_TRUE(d.type(1122, "0"));  // a scale of 0 comes back as 1
        EXPECT_TRUE(d.setSpin(1123, 70));
        EXPECT_TRUE(d.select(1124, 2));  // even pages
        EXPECT_TRUE(d.setCheck(1125, 1));
        EXPECT_TRUE(d.setCheck(1126, 1));
        EXPECT_TRUE(d.setCheck(1128, 1));
        EXPECT_TRUE(d.setSpin(1131, 4));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(Dlg20_PrintDialog(g_curDoc, &rec, "Print", 0x7F), 1);
    EXPECT_EQ(Print_Text(rec.outputFile), "/tmp/out.pdf");
    EXPECT_EQ(rec.rangeKind, kRangeNumbers);
    EXPECT_EQ(rec.rangeFrom, 3u);
    EXPECT_EQ(rec.rangeTo, 5u);
    EXPECT_EQ(rec.copies, 2);
    EXPECT_EQ(rec.collate, 1u);
    EXPECT_EQ(rec.scaleAcross, 1u);
    EXPECT_EQ(rec.scaleDown, 70u);
    EXPECT_EQ(rec.pageFilter, 2u);
    EXPECT_EQ(rec.options, static_cast<std::uint32_t>(kOptReverse | kOptMergePages));
    EXPECT_EQ(rec.cropMarks, 1);
    EXPECT_EQ(rec.pauseEvery, 4);
    EXPECT_EQ(rec.outputKind, static_cast<std::uint32_t>(kOutPrinter));

    // Cancel keeps what the dialog shows for the defaults, as its caller
    // saves the record either way; the answer is 0.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1114), 1);
        EXPECT_TRUE(d.click(1115));
        EXPECT_TRUE(d.select(1129, 2));  // page images
        EXPECT_TRUE(d.enabled(1130));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(Dlg20_PrintDialog(g_curDoc, &rec, "Print", 0x7F), 0);
    EXPECT_EQ(rec.rangeKind, kRangeThisDoc);
    EXPECT_EQ(rec.outputKind, static_cast<std::uint32_t>(kOutImages));
}

// The number of pages a sheet sets the scales that fit that many A4
// pages on an A4 sheet (two side by side on the turned sheet), and the
// scales shown give the number back.
TEST_F(PrintDialogsTest, PagesASheetSetTheScalesAndTheScalesShowThem) {
    PrintSettingsRec rec = Print_InitialSettings();
    rec.sheetWidth = 14882;
    rec.sheetHeight = 21047;
    Print_SetText(rec.outputFile, "/tmp/pages.pdf");
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_EQ(d.itemCount(1132), 5);
        EXPECT_EQ(d.itemText(1132, 1), "2");
        EXPECT_EQ(d.selection(1132), 0) << "one page a sheet";
        struct Choice {
            int entry, scale;
        };
        for (const Choice c : {Choice{1, 70}, Choice{2, 50}, Choice{3, 35}, Choice{4, 25}}) {
            EXPECT_TRUE(d.select(1132, c.entry));
            EXPECT_EQ(d.spinValue(1122), c.scale) << c.entry;
            EXPECT_EQ(d.spinValue(1123), c.scale) << c.entry;
            EXPECT_EQ(d.checkState(1126), 1);
            EXPECT_EQ(d.selection(1132), c.entry);
        }
        // Scales typed show the pages they fit; none offered shows none.
        EXPECT_TRUE(d.setSpin(1122, 50));
        EXPECT_TRUE(d.setSpin(1123, 50));
        EXPECT_EQ(d.selection(1132), 2);
        EXPECT_TRUE(d.setSpin(1123, 30));
        EXPECT_EQ(d.selection(1132), -1) << "two across and three down";
        EXPECT_TRUE(d.setCheck(1126, 0));
        EXPECT_EQ(d.selection(1132), 0);
        EXPECT_TRUE(d.select(1132, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(Dlg20_PrintDialog(g_curDoc, &rec, "Print", 0x7F), 1);
    EXPECT_EQ(rec.scaleAcross, 70u);
    EXPECT_EQ(rec.scaleDown, 70u);
    EXPECT_EQ(rec.options & kOptMergePages, static_cast<std::uint32_t>(kOptMergePages));
    // One page a sheet again: the actual size, the box cleared.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.selection(1132), 1);
        EXPECT_TRUE(d.select(1132, 0));
        EXPECT_EQ(d.spinValue(1122), 100);
        EXPECT_EQ(d.checkState(1126), 0);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(Dlg20_PrintDialog(g_curDoc, &rec, "Print", 0x7F), 1);
    EXPECT_EQ(rec.scaleAcross, 100u);
    EXPECT_EQ(rec.options & kOptMergePages, 0u);
}

// Giving up several pages a sheet, by the box or by the list, gives the
// page back the scales it had on a sheet of its own (the actual size when
// the record was saved with several pages a sheet), and the record the job
// prints from says so.
TEST_F(PrintDialogsTest, UntickingPagesASheetGivesTheScalesBack) {
    struct Case {
        const char* name;
        int savedScale;
        bool savedMerged;
        bool byList;  // back to one page a sheet by the list, else by the box
        int expected;
    };
    static const Case cases[] = {
        {"own scale, box", 90, false, false, 90},
        {"own scale, list", 90, false, true, 90},
        {"saved merged, box", 70, true, false, 100},
        {"saved merged, list", 70, true, true, 100},
    };
    static const Case* current = nullptr;
    for (const Case& c : cases) {
        current = &c;
        PrintSettingsRec rec = Print_InitialSettings();
        rec.sheetWidth = 14882;
        rec.sheetHeight = 21047;
        rec.scaleAcross = rec.scaleDown = static_cast<std::uint32_t>(c.savedScale);
        rec.options = c.savedMerged ? kOptMergePages : 0;
        Print_SetText(rec.outputFile, "/tmp/scales.pdf");
        L20_SetDialogHook([](DialogDriver& d) {
            const Case& c = *current;
            if (!c.savedMerged) {
                EXPECT_TRUE(d.select(1132, 1)) << c.name;
                EXPECT_EQ(d.spinValue(1122), 70) << c.name;
            }
            // Four pages a sheet on the way changes nothing of what is kept.
            EXPECT_TRUE(d.select(1132, 2)) << c.name;
            EXPECT_EQ(d.checkState(1126), 1) << c.name;
            if (c.byList)
                EXPECT_TRUE(d.select(1132, 0)) << c.name;
            else
                EXPECT_TRUE(d.setCheck(1126, 0)) << c.name;
            EXPECT_EQ(d.checkState(1126), 0) << c.name;
            EXPECT_EQ(d.spinValue(1122), c.expected) << c.name;
            EXPECT_EQ(d.spinValue(1123), c.expected) << c.name;
            EXPECT_EQ(d.selection(1132), 0) << c.name;
            EXPECT_TRUE(d.click(IDOK));
        });
        ASSERT_EQ(Dlg20_PrintDialog(g_curDoc, &rec, "Print", 0x7F), 1) << c.name;
        EXPECT_EQ(rec.options & kOptMergePages, 0u) << c.name;
        EXPECT_EQ(rec.scaleAcross, static_cast<std::uint32_t>(c.expected)) << c.name;
        EXPECT_EQ(rec.scaleDown, static_cast<std::uint32_t>(c.expected)) << c.name;
    }
    // A scale typed on a sheet of its own is the one kept when the box is
    // ticked by hand.
    PrintSettingsRec rec = Print_InitialSettings();
    rec.sheetWidth = 14882;
    rec.sheetHeight = 21047;
    Print_SetText(rec.outputFile, "/tmp/scales.pdf");
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.setSpin(1122, 80));
        EXPECT_TRUE(d.setSpin(1123, 85));
        EXPECT_TRUE(d.setCheck(1126, 1));
        EXPECT_TRUE(d.setSpin(1122, 50));
        EXPECT_TRUE(d.setSpin(1123, 50));
        EXPECT_EQ(d.selection(1132), 2);
        EXPECT_TRUE(d.setCheck(1126, 0));
        EXPECT_EQ(d.spinValue(1122), 80);
        EXPECT_EQ(d.spinValue(1123), 85);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(Dlg20_PrintDialog(g_curDoc, &rec, "Print", 0x7F), 1);
    EXPECT_EQ(rec.scaleAcross, 80u);
    EXPECT_EQ(rec.scaleDown, 85u);
}

MultiPrintRecord listOf(const std::vector<std::pair<std::string, int>>& entries) {
    MultiPrintRecord list;
    std::memset(&list, 0, sizeof list);
    for (const auto& [path, skip] : entries) {
        Print_SetText(list.entries[list.count].path, path);
        list.entries[list.count++].skip = skip;
    }
    return list;
}

TEST_F(PrintDialogsTest, TheDocumentListKeepsItsFilesAndTheirMarks) {
    // The first run: an empty list, only adding and the set-up usable.
    MultiPrintRecord empty = listOf({});
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1002), 0);
        EXPECT_TRUE(d.enabled(10001));
        EXPECT_TRUE(d.enabled(10005));
        EXPECT_FALSE(d.enabled(10002));
        EXPECT_FALSE(d.enabled(10003));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgMultiPrint_Run(g_curDoc, &empty), 0);

    MultiPrintRecord list = listOf({{"/docs/a.jwd", 0}, {"/docs/b.jwd", 1}, {"/docs/c.jwd", 0}});
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_EQ(d.itemCount(1002), 3);
        EXPECT_EQ(d.itemText(1002, 1), "/docs/b.jwd");
        // Unchecking a and removing the checked line (c) keeps a and b.
        EXPECT_TRUE(d.toggleItem(1002, 0));
        EXPECT_TRUE(d.click(10002));
        EXPECT_EQ(d.itemCount(1002), 2);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgMultiPrint_Run(g_curDoc, &list), 0);
    ASSERT_EQ(list.count, 2) << "Cancel keeps the changes";
    EXPECT_EQ(Print_Text(list.entries[0].path), "/docs/a.jwd");
    EXPECT_EQ(list.entries[0].skip, 1);
    EXPECT_EQ(list.entries[1].skip, 1);

    // Removing with nothing checked removes nothing; check all marks both.
    // With a PDF file chosen the list is confirmed.
    Print_SetText(Print_DefaultSettings().outputFile, "/tmp/list.pdf");
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1001), "/tmp/list.pdf");
        EXPECT_TRUE(d.click(10002));
        EXPECT_EQ(d.itemCount(1002), 2);
        EXPECT_TRUE(d.click(10003));
        EXPECT_FALSE(d.visible(10003));
        EXPECT_TRUE(d.visible(10004));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgMultiPrint_Run(g_curDoc, &list), 1);
    EXPECT_EQ(list.entries[0].skip, 0);
    EXPECT_EQ(list.entries[1].skip, 0);
    Print_SetText(Print_DefaultSettings().outputFile, "");

    // Without a printer the dialog says so and cannot be confirmed.
    if (!L20_DefaultPrinter().empty()) return;
    std::vector<std::string> boxes;
    L20_SetMessageBoxHook([&boxes](const MessageBoxCall& call) {
        boxes.push_back(call.text);
        return 101;
    });
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1001), "No default driver");
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgMultiPrint_Run(g_curDoc, &list), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes.front().find("No printer"), std::string::npos) << boxes.front();
}

// A right click on the list offers add, remove and whichever of check all
// and clear all is a button now; what is chosen is done.
TEST_F(PrintDialogsTest, TheDocumentListsContextMenuDoesWhatTheButtonsDo) {
    struct Offer {
        std::vector<std::string> texts;
        std::vector<bool> greyed;
    };
    std::vector<Offer> offers;
    UINT choice = 0;
    Ui_SetMenuTrackHook([&](HMENU menu) -> UINT {
        Offer offer;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const auto at = static_cast<UINT>(i);
            offer.texts.push_back(Ui_MenuItemText(menu, at, MF_BYPOSITION));
            offer.greyed.push_back((GetMenuState(menu, at, MF_BYPOSITION) & MF_GRAYED) != 0);
        }
        offers.push_back(offer);
        return choice;
    });
    MultiPrintRecord list = listOf({});
    L20_SetDialogHook([&choice](DialogDriver& d) {
        const auto rightClick = [&d] {
            SendMessage(d.dialog(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d.item(1002)), 0);
        };
        rightClick();  // empty: only adding is offered usable
        SendDlgItemMessage(d.dialog(), 1002, kListAddText, 0,
                           reinterpret_cast<LPARAM>("/docs/a.jwd"));
        SendDlgItemMessage(d.dialog(), 1002, kListAddText, 0,
                           reinterpret_cast<LPARAM>("/docs/b.jwd"));
        EXPECT_TRUE(d.toggleItem(1002, 1));
        choice = 10003;  // check all, from the menu
        rightClick();
        EXPECT_FALSE(d.visible(10003));
        EXPECT_TRUE(d.toggleItem(1002, 0));
        choice = 20003;  // remove the checked line (b)
        rightClick();
        EXPECT_EQ(d.itemCount(1002), 1);
        EXPECT_EQ(d.itemText(1002, 0), "/docs/a.jwd");
        choice = 0;
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgMultiPrint_Run(g_curDoc, &list), 0);
    Ui_SetMenuTrackHook(nullptr);
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0].greyed, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(offers[1].greyed, (std::vector<bool>{false, false, false}));
    ASSERT_EQ(offers[2].texts.size(), 3u);
    EXPECT_NE(offers[1].texts[2], offers[2].texts[2]) << "clear all takes check all's place";
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].skip, 1);
}

// Adding asks for documents only: the file dialog shows none of the open
// command's controls, and a "load into the current document" left on in
// the open dialog asks nothing. Several files of a folder are added at
// once, each checked.
TEST_F(PrintDialogsTest, AddingAsksForDocumentsOnlyAndTakesSeveral) {
    const std::string folder = home_.path("docs");
    std::filesystem::create_directories(folder);
    for (const char* name : {"a.jwd", "b.jwd"}) std::ofstream(folder + "/" + name) << "x";
    ASSERT_EQ(L20_WriteIniInt("Open", "LoadToCurDoc", 1, "JWDW.INI"), 1);
    int boxes = 0;
    L20_SetMessageBoxHook([&](const MessageBoxCall&) { return ++boxes, kMessageBoxFirst; });
    MultiPrintRecord list = listOf({});
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() != RES_DIALOG(551)) {
            for (const int id : {11001, 11005, kFdPrint}) EXPECT_FALSE(d.visible(id)) << id;
            EXPECT_EQ(
                SendMessage(d.dialog(), kFdFindPage, 0,
                            reinterpret_cast<LPARAM>(
                                L20_LoadResString(L20_CurrentResModule(), RES_TEXT(9830)).c_str())),
                -1)
                << "no recent page";
            EXPECT_TRUE(d.type(kFdFileName, folder));
            EXPECT_TRUE(d.click(IDOK));
            int at = -1;
            for (int i = 0; i < d.itemCount(kFdFileList) && at < 0; ++i)
                if (d.itemText(kFdFileList, i) == "a.jwd") at = i;
            ASSERT_GE(at, 0);
            EXPECT_TRUE(d.selectMany(kFdFileList, {at, at + 1}));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        EXPECT_TRUE(d.click(10001));
        EXPECT_EQ(d.itemCount(1002), 2);
        EXPECT_TRUE(d.enabled(10002));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgMultiPrint_Run(g_curDoc, &list), 0);
    EXPECT_EQ(boxes, 0);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(Print_Text(list.entries[0].path), folder + "/a.jwd");
    EXPECT_EQ(Print_Text(list.entries[1].path), folder + "/b.jwd");
    EXPECT_EQ(list.entries[0].skip, 0);
    EXPECT_EQ(list.entries[1].skip, 0);
}

// The list's lower part, the printer and its set-up, folds away with
// More and opens again; the state is kept for the next run.
TEST_F(PrintDialogsTest, MoreFoldsThePrinterAwayAndKeepsTheState) {
    MultiPrintRecord list = listOf({});
    L20_SetDialogHook([](DialogDriver& d) {
        const auto height = [&d] {
            RECT r{};
            GetWindowRect(d.dialog(), &r);
            return r.bottom - r.top;
        };
        EXPECT_EQ(Dlg_IsExpanded(d.dialog()), 1);  // open at first
        const auto open = height();
        EXPECT_TRUE(d.click(10000));
        EXPECT_EQ(Dlg_IsExpanded(d.dialog()), 0);
        EXPECT_LT(height(), open);
        RECT setup{}, client{};
        GetWindowRect(d.item(10005), &setup);
        GetClientRect(d.dialog(), &client);
        POINT top{setup.left, setup.top};
        ScreenToClient(d.dialog(), &top);
        EXPECT_GE(top.y, client.bottom) << "the set-up button is folded away";
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgMultiPrint_Run(g_curDoc, &list), 0);
    EXPECT_EQ(L20_GetIniInt("Dialog Extend", "MultiPrt", 1, "JWDW.INI"), 0);
}

// A new paper made in the select-paper dialog is added after every paper
// the company has, also when one of them cannot be read (and so is not
// listed): the papers after it stay as they were.
TEST_F(PrintDialogsTest, ANewPaperIsAddedAfterAnUnreadablePaperWithoutTakingAnothersPlace) {
    const char* own = kLabelUserCompany;
    const std::string values = "1000,1000,5000,2000,0,0,8,3,3,0,0,0,0";
    ASSERT_EQ(L20_WriteIniInt(own, "Count", 3, kLabelIni), 1);
    ASSERT_EQ(L20_WriteIniString(own, "NL0", "First", kLabelIni), 1);
    ASSERT_EQ(L20_WriteIniString(own, "VL0", values.c_str(), kLabelIni), 1);
    ASSERT_EQ(L20_WriteIniString(own, "NL1", "Broken", kLabelIni), 1);
    ASSERT_EQ(L20_WriteIniString(own, "NL2", "Third", kLabelIni), 1);
    ASSERT_EQ(L20_WriteIniString(own, "VL2", values.c_str(), kLabelIni), 1);
    Label_SetCurrentCompany(own);
    L20_SetDialogHook([](DialogDriver& d) {
        if (d.itemCount(3009) > 0) {
            // The edit-paper dialog: a name, and OK.
            EXPECT_TRUE(d.type(3000, "Fourth"));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        ASSERT_EQ(d.itemCount(2002), 2);
        EXPECT_TRUE(d.click(10001));
        EXPECT_EQ(d.itemCount(2002), 3);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    LabelPaper chosen;
    Label_SelectPaper(&chosen);
    std::vector<std::string> names;
    for (const LabelPaper& p : Label_ReadCompanyPapers(own)) names.emplace_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Third", "Fourth"}));
}

}  // namespace
