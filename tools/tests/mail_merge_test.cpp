// The mail merge: a letter's merge fields filled from a dBASE table of 100
// Korean names, a field document and the address book, written as a new
// document and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/native/tests/native_fixture.h"
#include "files/open_dispatch.h"
#include "files/text/tests/text_fixture.h"
#include "files/tools_link.h"
#include "files/worksheet/dbf_reader.h"
#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "layout/edit/caret.h"
#include "model/objects/number_controls.h"
#include "layout/text/tools_link.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/objects/small_controls.h"
#include "model/tools_link.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/resources/res_module.h"
#include "tools/mail_merge.h"
#include "tools/merge_data_file.h"

namespace {

// The 100 addresses of the letters: Korean names, streets and towns.
struct Address {
    std::string name, street, town, zip;
};
std::vector<Address> hundredAddresses() {
    const char* families[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
    const char* given[] = {"민준", "서연", "도윤", "하은", "지호", "수아", "예준", "지우", "시우", "하린"};
    const char* towns[] = {"서울", "부산", "대구", "인천", "광주"};
    std::vector<Address> out;
    for (int i = 0; i < 100; ++i)
        out.push_back({std::string(families[i / 10]) + given[i % 10],
                       "세종대로 " + std::to_string(i + 1) + "길", towns[i % 5],
                       std::to_string(10000 + i * 37)});
    return out;
}

class MailMergeTest : public test::TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        Tools_InstallMailMerge();
    }
    void TearDown() override {
        Merge_CloseSource(kMergeFromDataFile);
        g_modelTools.install(nullptr);
        g_layoutTools.install(nullptr);
        g_mergeDataFiles.install(nullptr);
        TextTest::TearDown();
    }

    // Names the merge field at `index` of the paragraph.
    static void nameField(Paragraph* p, std::int32_t index, const std::string& name) {
        CtrlRecord<kMergeUnits> record;
        ASSERT_EQ(Ctrl_MergeRecord(Code_Utf8ToHStr(name), &record), 1);
        ASSERT_EQ(Para_Text(p)[index], kCtrlMailMerge);
        std::copy(record.begin(), record.end(), Para_Text(p) + index);
    }

    // The letter: five merge fields, by name and one by number, over three
    // paragraphs, and a last paragraph without any.
    void writeLetter() {
        setBody({"To {22}", "{22} {22}, {22}", "Letter no.{22}", "With kind regards."});
        Paragraph* p = body();
        nameField(p, 3, "name");
        nameField(p->next, 0, "STREET");
        nameField(p->next, 13, "town");
        nameField(p->next, 27, "ZIP");
        nameField(p->next->next, 10, "5");
        Para_Renumber(body(), body());
    }

    std::string makeTable(const std::vector<Address>& addresses) {
        const std::string path = file("addresses.dbf");
        std::string script = "set -e\ndbfcreate '" + path +
                             "' -s NAME 12 -s STREET 30 -s TOWN 10 -s ZIP 6 -n NO 4 0\n";
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            const Address& a = addresses[i];
            script += "dbfadd '" + path + "' '" + a.name + "' '" + a.street + "' '" + a.town +
                      "' " + a.zip + " " + std::to_string(i + 1) + "\n";
        }
        // The table's text is in the system's code (KS), as dBASE keeps it.
        const std::string ks = inCode(script, kTextKs);
        EXPECT_FALSE(ks.empty());
        home_.write(file("make.sh"), ks);
        EXPECT_EQ(std::system(("sh '" + file("make.sh") + "'").c_str()), 0);
        return path;
    }

    static MergeRequest toFile(const std::string& table, const std::string& out) {
        MergeRequest r;
        r.outputKind = kMergeToFile;
        r.sourceKind = kMergeFromDataFile;
        std::snprintf(r.dataFile, sizeof r.dataFile, "%s", table.c_str());
        std::snprintf(r.outputPath, sizeof r.outputPath, "%s", out.c_str());
        r.codeConversion = 1;
        return r;
    }

    // The paragraphs of a document file, and their page-break flags.
    std::vector<std::string> readBack(const std::string& path, std::vector<bool>* breaks = nullptr) {
        freshDocument();
        EXPECT_EQ(DocFile_Open(path, "", nullptr, 0), 1) << L20_GetErrorStr();
        if (breaks) {
            const Paragraph* p = body();
            do {
                breaks->push_back((p->breakFlags & kBreakPage) != 0);
                p = p->next;
            } while (p != body());
        }
        return test::utf8Paragraphs(body());
    }
};

TEST_F(MailMergeTest, AHundredLettersFromADbaseTableOfKoreanNames) {
    const std::vector<Address> addresses = hundredAddresses();
    const std::string table = makeTable(addresses);
    writeLetter();
    Document* letter = g_curDoc;
    g_docInfo->saved = 1;
    const MergeRequest request = toFile(table, file("letters.jwd"));
    ASSERT_EQ(Merge_Run(*g_curDoc, request), 1) << L20_GetErrorStr();
    EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
    EXPECT_EQ(Merge_ActiveSource(), 0);
    // The letter itself keeps its fields and its unmodified state.
    EXPECT_EQ(g_docInfo->saved, 1);
    EXPECT_TRUE(body()->ctrlBits & (1u << kCtrlMailMerge));

    std::vector<bool> breaks;
    const std::vector<std::string> paras = readBack(file("letters.jwd"), &breaks);
    ASSERT_EQ(paras.size(), 400u);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        SCOPED_TRACE("letter " + std::to_string(i + 1));
        const Address& a = addresses[i];
        EXPECT_EQ(paras[4 * i], "To " + a.name);
        EXPECT_EQ(paras[4 * i + 1], a.street + " " + a.town + ", " + a.zip);
        // The number without the blanks that pad it in its field.
        EXPECT_EQ(paras[4 * i + 2], "Letter no." + std::to_string(i + 1));
        EXPECT_EQ(paras[4 * i + 3], "With kind regards.");
        // Each letter ends its page, and only there.
        EXPECT_FALSE(breaks[4 * i] || breaks[4 * i + 1] || breaks[4 * i + 2]);
        EXPECT_TRUE(breaks[4 * i + 3]);
    }
    // The letter's own last paragraph got no page break from the merge.
    Doc_SetCurrent(letter);
    EXPECT_FALSE(body()->prev->breakFlags & kBreakPage);
}

// Run from a footnote being edited, the merge leaves it for the body, the
// letter it merges, before it asks or merges anything.
TEST_F(MailMergeTest, TheMergeLeavesAnInnerTextForTheBody) {
    const std::vector<Address> addresses = hundredAddresses();
    const std::string table = makeTable({addresses[0], addresses[1]});
    writeLetter();
    // Actions run in a document's window; the editing actions leave the note.
    Cmd_InstallEditHandlers();
    int window = 0, edit = 0;
    DocWinRec rec;
    rec.docWindow = &window;
    rec.editWindow = &edit;
    rec.doc = g_curDoc;
    ASSERT_EQ(DocWin_Register(rec), 1);
    Paragraph* last = body()->prev;
    Caret_DoSetPos(last, last->length - 1);
    ASSERT_EQ(Ctrl_InsertNote(kNoteFootnote), 1);
    ASSERT_NE(g_edit->textKind, kTextBody);
    MergeRequest request = toFile(table, file("from-note.jwd"));
    ASSERT_EQ(Cmd_Execute(184, kPhasePerform, &request, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    EXPECT_EQ(g_edit->textKind, kTextBody);
    const std::vector<std::string> paras = readBack(file("from-note.jwd"));
    ASSERT_EQ(paras.size(), 8u);
    EXPECT_EQ(paras[0], "To " + addresses[0].name);
    EXPECT_EQ(paras[4], "To " + addresses[1].name);
}

// Values shorter, as long as and longer than the field's 12 units; each
// takes the field's character shape.
TEST_F(MailMergeTest, ValuesReplaceTheirFieldInTheFieldsShape) {
    const std::string path = file("t.dbf");
    ASSERT_EQ(std::system(("dbfcreate '" + path + "' -s A 20 && dbfadd '" + path +
                           "' ab && dbfadd '" + path + "' abcdefghijkl && dbfadd '" + path +
                           "' abcdefghijklmnopqrst")
                              .c_str()),
              0);
    setBody({"x{22}y"});
    nameField(body(), 1, "A");
    // The field in a shape of its own.
    ASSERT_EQ(Para_EnsureShapeArray(body()), 1);
    CharShape larger = *CharShape_Get(Para_CharShapeAt(body(), 0));
    larger.size *= 2;
    const std::int32_t other = Pool_Intern(larger);
    ASSERT_GE(other, 0);
    ASSERT_EQ(Para_SetCharShapeAt(body(), 1, other), 1);  // the whole field
    ASSERT_EQ(Merge_Run(*g_curDoc, toFile(path, file("out.jwd"))), 1) << L20_GetErrorStr();
    const std::vector<std::string> paras = readBack(file("out.jwd"));
    EXPECT_EQ(paras, (std::vector<std::string>{"xaby", "xabcdefghijkly", "xabcdefghijklmnopqrsty"}));
    Paragraph* longest = body()->prev;
    const std::int32_t x = Para_CharShapeAt(longest, 0);
    EXPECT_NE(Para_CharShapeAt(longest, 1), x);
    for (std::int32_t k = 1; k <= 20; ++k) EXPECT_EQ(Para_CharShapeAt(longest, k), Para_CharShapeAt(longest, 1));
    EXPECT_EQ(Para_CharShapeAt(longest, 21), x);
}

// Records a dBASE table marks deleted make no letter, wherever they
// stand (first, between, last), and the merge's count and its stepping to
// a record (the preview's pages) count only the others.
TEST_F(MailMergeTest, DeletedRecordsOfTheTableMakeNoLetter) {
    std::vector<Address> addresses = hundredAddresses();
    addresses.resize(6);
    const std::string path = makeTable(addresses);
    std::string bytes = home_.read(path);
    const std::size_t header =
        static_cast<std::uint8_t>(bytes[8]) | static_cast<std::uint8_t>(bytes[9]) << 8;
    const std::size_t length =
        static_cast<std::uint8_t>(bytes[10]) | static_cast<std::uint8_t>(bytes[11]) << 8;
    for (const std::size_t deleted : {0u, 2u, 3u, 5u}) {
        ASSERT_LT(header + deleted * length, bytes.size());
        bytes[header + deleted * length] = '*';
    }
    home_.write(path, bytes);
    writeLetter();
    ASSERT_EQ(Merge_Run(*g_curDoc, toFile(path, file("letters.jwd"))), 1) << L20_GetErrorStr();
    const std::vector<std::string> paras = readBack(file("letters.jwd"));
    ASSERT_EQ(paras.size(), 8u);
    EXPECT_EQ(paras[0], "To " + addresses[1].name);
    EXPECT_EQ(paras[4], "To " + addresses[4].name);

    ASSERT_EQ(Merge_OpenSource(kMergeFromDataFile, "", path, 1), 1) << L20_GetErrorStr();
    std::int32_t count = 0, index = -1;
    ASSERT_EQ(Merge_GetRecordRange(&count, &index), 1);
    EXPECT_EQ(count, 2);
    HString value;
    ASSERT_EQ(Merge_DataFileFieldByName(Code_Utf8ToHStr("NAME"), &value, 260), 1);
    EXPECT_EQ(Code_HStrToUtf8(value), addresses[1].name);
    ASSERT_EQ(Merge_SetRecord(1), 1);
    ASSERT_EQ(Merge_DataFileFieldByName(Code_Utf8ToHStr("NAME"), &value, 260), 1);
    EXPECT_EQ(Code_HStrToUtf8(value), addresses[4].name);
    EXPECT_EQ(Merge_SetRecord(2), 0);
    EXPECT_EQ(Merge_DataFileSetRecord(2), 0);
    Merge_CloseSource(kMergeFromDataFile);
}

// Errors: a table that is not there, a field it does not have.
TEST_F(MailMergeTest, AMissingTableOrFieldIsReported) {
    writeLetter();
    EXPECT_EQ(Merge_Run(*g_curDoc, toFile(file("none.dbf"), file("out.jwd"))), 0);
    EXPECT_EQ(L20_GetError(), kErrNoSuchFile);
    EXPECT_EQ(L20_GetErrorStr(), file("none.dbf"));
    L20_SetError(0);
    const std::string path = file("t.dbf");
    ASSERT_EQ(std::system(("dbfcreate '" + path + "' -s NAME 10 && dbfadd '" + path + "' Kim").c_str()), 0);
    EXPECT_EQ(Merge_Run(*g_curDoc, toFile(path, file("out.jwd"))), 1);
    EXPECT_EQ(L20_GetError(), kErrDbfNoField);
    EXPECT_EQ(Merge_ActiveSource(), 0);
    // A merge that fails on a field makes no document the program would
    // call damaged, and a file of that name stays as it was, whether the
    // field stood in the first paragraph or a later one.
    EXPECT_FALSE(std::filesystem::exists(file("out.jwd")));
    home_.write(file("kept.jwd"), "the user's own file");
    L20_SetError(0);
    EXPECT_EQ(Merge_Run(*g_curDoc, toFile(path, file("kept.jwd"))), 1);
    EXPECT_EQ(L20_GetError(), kErrDbfNoField);
    EXPECT_EQ(home_.read(file("kept.jwd")), "the user's own file");
    setBody({"{22} lives here"});
    nameField(body(), 0, "CITY");
    Para_Renumber(body(), body());
    L20_SetError(0);
    EXPECT_EQ(Merge_Run(*g_curDoc, toFile(path, file("new.jwd"))), 1);
    EXPECT_EQ(L20_GetError(), kErrDbfNoField);
    EXPECT_FALSE(std::filesystem::exists(file("new.jwd")));
    for (const auto& entry : std::filesystem::directory_iterator(file("")))
        EXPECT_EQ(entry.path().filename().string().find("$$$"), std::string::npos)
            << "left behind: " << entry.path();
    L20_SetError(0);
}

// A field document: its first paragraph says how many values a record
// has; a field named by a number takes that value, one named otherwise
// fails.
TEST_F(MailMergeTest, AFieldDocumentGivesItsParagraphsRecordByRecord) {
    // The field document, open in a window of its own.
    freshDocument();
    Document* values = g_curDoc;
    g_docInfo->path = file("values.jwd");
    setBody({"3", "Kim", "Seoul", "02", "Lee", "Busan", "051", "Park"});
    static int window = 0;
    DocWinRec rec;
    rec.docWindow = &window;
    rec.doc = values;
    ASSERT_EQ(DocWin_Register(rec), 1);
    Doc_SetCurrent(doc_);
    setBody({"{22} of {22}"});
    nameField(body(), 0, "1");
    nameField(body(), 16, "2abc");
    MergeRequest r;
    r.outputKind = kMergeToFile;
    r.sourceKind = kMergeFromDocument;
    // The window list's name: four characters of window number first.
    std::snprintf(r.fieldDocument, sizeof r.fieldDocument, "1 - %s", file("values.jwd").c_str());
    std::snprintf(r.outputPath, sizeof r.outputPath, "%s", file("out.jwd").c_str());
    ASSERT_EQ(Merge_Run(*g_curDoc, r), 1) << L20_GetErrorStr();
    EXPECT_EQ(L20_GetError(), 0u);
    // 7 values of 3 make 2 records; "Park" is never used.
    EXPECT_EQ(readBack(file("out.jwd")), (std::vector<std::string>{"Kim of Seoul", "Lee of Busan"}));

    Doc_SetCurrent(doc_);
    nameField(body(), 16, "abc");
    ASSERT_EQ(Merge_Run(*g_curDoc, r), 1);
    EXPECT_EQ(L20_GetError(), kErrMergeNoField);
    L20_SetError(0);
    // A document without a complete record.
    Doc_SetCurrent(values);
    setBody({"3", "Kim", "Seoul"});
    Doc_SetCurrent(doc_);
    EXPECT_EQ(Merge_Run(*g_curDoc, r), 0);
    EXPECT_EQ(L20_GetError(), kErrMergeNoRecords);
}

class AddressBookMergeTest : public MailMergeTest {
  protected:
    void SetUp() override {
        MailMergeTest::SetUp();
        Merge_SetAddressBookLibrary(test::pathFromEnv("JW_VADDR_LIBRARY"));
        // The column names are those of the interface's language.
        language_ = Res_GetLanguage();
        Res_SetLanguage(ResLanguage::English);
        log_ = file("vaddr.log");
        home_.setEnv("JW_VADDR_LOG", log_);
    }
    void TearDown() override {
        Merge_AddressBookExit();
        Merge_SetAddressBookLibrary("");
        Res_SetLanguage(language_);
        MailMergeTest::TearDown();
    }
    std::string log_;
    ResLanguage language_ = ResLanguage::Korean;
};

TEST_F(AddressBookMergeTest, TheAddressBooksColumnsFillFieldsOfTheirNames) {
    setBody({"{22}: {22} ({22})"});
    nameField(body(), 0, "Name");
    nameField(body(), 14, "Fax");
    nameField(body(), 28, "Company");
    MergeRequest r;
    r.outputKind = kMergeToFile;
    r.sourceKind = kMergeFromAddressBook;
    std::snprintf(r.outputPath, sizeof r.outputPath, "%s", file("out.jwd").c_str());
    home_.setEnv("JW_VADDR_MODE", "good");
    ASSERT_EQ(Merge_Run(*g_curDoc, r), 1) << L20_GetErrorStr();
    EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
    // "Company" is column 2, not 18: the second record has none there.
    EXPECT_EQ(readBack(file("out.jwd")),
              (std::vector<std::string>{"Kim Cheolsu: 02-123-4567 ()", "Lee Younghee: 031-765-4321 ()"}));
    // A block with a wrong tag, no records or none at all: no merge, and
    // nothing to tell.
    for (const char* mode : {"badtag", "empty", "null"}) {
        SCOPED_TRACE(mode);
        home_.setEnv("JW_VADDR_MODE", mode);
        EXPECT_EQ(Merge_Run(*g_curDoc, r), 0);
        EXPECT_EQ(L20_GetError(), 0u);
    }
    // The library is ended once, at shutdown.
    EXPECT_EQ(Merge_AddressBookExit(), 1);
    EXPECT_EQ(test::TestHome::read(log_), "exit\n");
    EXPECT_EQ(Merge_AddressBookExit(), 0);
}

TEST_F(AddressBookMergeTest, TheFaxAddressOfARecordIsThreeBoundedColumns) {
    home_.setEnv("JW_VADDR_MODE", "good");
    ASSERT_EQ(Merge_OpenSource(kMergeFromAddressBook, "", "", 0), 1);
    char fields[93];
    std::memset(fields, 1, sizeof fields);
    Merge_GetAddressFields(fields);
    EXPECT_STREQ(fields, "Kim Cheolsu");
    EXPECT_STREQ(fields + 21, "02-123-4567");
    EXPECT_STREQ(fields + 62, "Hanbit Co");
    ASSERT_EQ(Merge_NextRecord(kMergeFromAddressBook), 1);
    Merge_GetAddressFields(fields);
    // A column that fills its width is cut to the entry's room.
    EXPECT_EQ(std::string(fields + 62), std::string(30, 'X'));
    EXPECT_EQ(Merge_NextRecord(kMergeFromAddressBook), 0);
    Merge_CloseSource(kMergeFromAddressBook);
    // A library that is not there says so.
    Merge_AddressBookExit();
    Merge_SetAddressBookLibrary(file("missing.so"));
    EXPECT_EQ(Merge_OpenSource(kMergeFromAddressBook, "", "", 0), 0);
    EXPECT_EQ(L20_GetError(), kErrMessageText);
}

}  // namespace
