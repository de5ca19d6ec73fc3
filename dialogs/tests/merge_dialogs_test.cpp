// The mail-merge dialog: which source and output controls are offered,
// the fax output only with the address book, and what OK writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/file_dialog_library.h"
#include "dialogs/merge_dialogs.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

using namespace dlgtest;

constexpr int kFromDocument = 101, kFromDataFile = 102, kFromAddressBook = 110;
constexpr int kDocuments = 103, kDataPath = 104, kDataKind = 106;
constexpr int kToPrinter = 107, kToFile = 109, kToFax = 123;
constexpr int kOutputPath = 120, kPrinterSetup = 10001;

class MergeDialogTest : public DialogTest {};

TEST_F(MergeDialogTest, TheSourceDecidesWhatIsOfferedAndOkWritesTheChoice) {
    const char names[2][kMergePath] = {"/home/me/values.jwd", "/home/me/other.jwd"};
    MergeRequest r;
    r.sourceKind = kMergeFromAddressBook;
    r.outputKind = kMergeToFax;
    r.windowCount = 2;
    r.windowNames = names;
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_EQ(d.templateId(), 526);
        // Expanded: the printer set-up button shows.
        EXPECT_TRUE(d.click(10000));
        // The address book: fax offered, the other sources' controls off.
        EXPECT_EQ(d.checkState(kToFax), 1);
        EXPECT_TRUE(d.visible(kToFax));
        EXPECT_FALSE(d.enabled(kDocuments));
        EXPECT_FALSE(d.enabled(kDataPath));
        EXPECT_EQ(d.itemText(kDocuments, 0), "values.jwd");
        // A data table: no fax; the printer takes its place.
        EXPECT_TRUE(d.click(kFromDataFile));
        EXPECT_FALSE(d.visible(kToFax));
        EXPECT_EQ(d.checkState(kToPrinter), 1);
        EXPECT_TRUE(d.enabled(kDataPath));
        EXPECT_FALSE(d.enabled(kDocuments));
        EXPECT_TRUE(d.enabled(kPrinterSetup));
        EXPECT_FALSE(d.enabled(kOutputPath));
        // Into a new document, named without an extension.
        EXPECT_TRUE(d.click(kToFile));
        EXPECT_TRUE(d.enabled(kOutputPath));
        EXPECT_FALSE(d.enabled(kPrinterSetup));
        EXPECT_TRUE(d.type(kDataPath, "/data/people.dbf"));
        EXPECT_TRUE(d.select(kDataKind, 0));
        EXPECT_TRUE(d.type(kOutputPath, "/out/letters"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgMergeGen_Run(&r, true), 1);
    EXPECT_EQ(r.sourceKind, kMergeFromDataFile);
    EXPECT_EQ(r.outputKind, kMergeToFile);
    EXPECT_STREQ(r.dataFile, "/data/people.dbf");
    EXPECT_STREQ(r.outputPath, "/out/letters.jwd");
    EXPECT_EQ(r.codeConversion, 0);

    // An open document as the source: its name is what OK keeps.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.click(kFromDocument));
        EXPECT_TRUE(d.enabled(kDocuments));
        EXPECT_FALSE(d.enabled(kDataPath));
        EXPECT_TRUE(d.select(kDocuments, 1));
        EXPECT_TRUE(d.click(kToPrinter));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgMergeGen_Run(&r, true), 1);
    EXPECT_EQ(r.sourceKind, kMergeFromDocument);
    EXPECT_STREQ(r.fieldDocument, "/home/me/other.jwd");
}

TEST_F(MergeDialogTest, EmptyPathsAreRefusedAndLoneDocumentsLeaveNoDocumentSource) {
    MergeRequest r;
    r.sourceKind = kMergeFromDataFile;
    r.outputKind = kMergeToPrinter;
    int boxes = 0;
    L20_SetMessageBoxHook([&](const MessageBoxCall& box) {
        ++boxes;
        EXPECT_EQ(box.buttons.size(), 1u);
        EXPECT_TRUE(box.hasHelp) << "the refusal offers help, as the program's boxes do";
        return 101;
    });
    L20_SetDialogHook([](DialogDriver& d) {
        // No other document open: that source cannot be chosen.
        EXPECT_FALSE(d.enabled(kFromDocument));
        // No data file: OK asks for it and the dialog stays.
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.visible(kDataPath));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgMergeGen_Run(&r, false), 0);
    EXPECT_EQ(boxes, 1);
    // Without a fax program the address book offers no fax.
    r.sourceKind = kMergeFromAddressBook;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_FALSE(d.visible(kToFax));
        EXPECT_TRUE(d.click(kFromAddressBook));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgMergeGen_Run(&r, false), 1);
    EXPECT_EQ(r.sourceKind, kMergeFromAddressBook);
}

// The browse buttons ask for the data file and the output file in the
// interface language: the chooser's title and the kind it lists.
TEST_F(MergeDialogTest, TheFileChoosersSpeakTheInterfacesLanguage) {
    MergeRequest r;
    r.sourceKind = kMergeFromDataFile;
    r.outputKind = kMergeToFile;
    std::vector<std::string> seen;
    L20_SetDialogHook([&seen](DialogDriver& d) {
        if (d.templateId() == 1000) {  // the open or save dialog
            seen.push_back(Ui_WindowText(d.dialog()) + " | " + d.itemText(kFdKinds, 0) + " | " +
                           d.text(kFdFileName));
            EXPECT_TRUE(d.click(IDCANCEL));
            return;
        }
        EXPECT_TRUE(d.click(105));  // the data file's browse button
        EXPECT_TRUE(d.click(121));  // the output file's
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgMergeGen_Run(&r, false), 0);
    // An output file not named yet is offered as noname01.jwd.
    const std::vector<std::string> expected = {"자료 파일 | 자료 표 | ",
                                               "병합 결과 파일 | Jwdw 문서 | noname01.jwd"};
    EXPECT_EQ(seen, expected);
}

}  // namespace
