// Contents, lists and index on a laid-out document of 30 pages: the pages
// of headings (in the body and in table cells), of table and picture
// captions and of index marks come from where pagination put them; the
// index groups, merges and lists pages; the generated documents read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands/tests/editing_fixture.h"
#include "files/native/loader.h"
#include "files/native/native_state.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/outline_numbers.h"
#include "model/objects/float_obj.h"
#include "model/objects/small_controls.h"
#include "model/subtext.h"
#include "objects/object_record.h"
#include "objects/tables/table_install.h"
#include "objects/tables/tests/table_command_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tools/contents.h"

namespace {

// The tests name pages up to 30 through page(k), so lowering this would ask nth() for a paragraph
// past the last one.
constexpr int kPages = 30;

HString hs(const std::string& utf8) {
    return Code_Utf8ToHStr(utf8);
}

// A line as UTF-8, its tab control written "\t".
std::string shown(const HString& line) {
    HString out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == 9) {
            // A tab takes four units in the line: this step and the loop's own pass all four, or
            // the three after the first would show up as stray characters.
            out += u'\t';
            i += 3;
        } else {
            out += line[i];
        }
    }
    return Code_HStrToUtf8(out);
}

std::vector<std::string> shownLines(const std::vector<TocLine>& lines) {
    std::vector<std::string> out;
    for (const TocLine& l : lines) out.push_back(shown(l.text));
    return out;
}

// On the table commands' fixture: headings in table cells and tables' captions count too.
class ContentsTest : public tbltest::TableCommandTest {
  protected:

    // Page k (1..30) is paragraph k-1, ended by a page break.
    void thirtyPages() {
        std::vector<std::string> texts;
        for (int k = 1; k <= kPages; ++k) texts.push_back("page " + std::to_string(k));
        setBody(texts);
    }
    // Counts paragraphs, not laid-out pages. The two agree only while each page is one paragraph,
    // so a helper that splits or adds a paragraph shifts the pages behind it.
    Paragraph* page(int k) { return nth(k - 1); }

    // ASSERT_EQ needs a function returning void, and a failure leaves only this helper: the
    // calling test is marked failed but goes on.
    static void put(Paragraph* p, std::int32_t at, const HString& units) {
        ASSERT_EQ(Para_InsertUnits(p, at, units.data(), static_cast<std::int32_t>(units.size())), 1);
    }
    // Three units, the list number between two units of 25. The tests use 0 for headings, 1 for
    // tables and 2 for pictures.
    static HString mark(int list) { return HString{25, static_cast<HChar>(list), 25}; }
    static HString indexMark(const std::string& first, const std::string& second) {
        const auto r = Ctrl_IndexMarkRecord(hs(first), hs(second));
        return HString(r.begin(), r.end());
    }
    // A heading: a contents mark, an outline number of `level` and its title.
    void heading(int k, int level, const std::string& title) {
        Paragraph* p = page(k);
        // Removes length - 1 units, so the unit that ends the paragraph stays and the title can be
        // put in front of it.
        Para_FreeAndRemove(p, 0, p->length - 1, 0);
        put(p, 0, mark(0) + hs(title));
        OutlineRecord r{};
        // The code stands at both ends of the record, in its first and its last unit; the role,
        // format and level are filled in between them before it is inserted.
        r[0] = r[kOutlineUnits - 1] = kCtrlOutline;
        r[kOutlineRole] = kOutlineRoleNumber;
        Num_SetFormat(r.data(), kOutlineFormatDotted);
        Num_SetLevel(r.data(), level);
        // Position 3 is just behind the three units of mark(0), so the paragraph reads mark,
        // number, title, and the list is expected to show the number before the title.
        Caret_DoSetPos(p, 3);
        ASSERT_EQ(Num_InsertOutline(r), 1);
    }
    // An object at the start of page k, with a caption holding a mark.
    FloatObj* object(int k, int code, int list, const std::string& caption) {
        Caret_DoSetPos(page(k), 0);
        FloatObj* obj = nullptr;
        if (code == kCtrlBox) {
            // Made without splitting the page's paragraph.
            ObjDlgData r;
            Ctrl_ObjDialogInit(&r, kObjTable, 0);
            r.table.rows = r.table.cols = 2;
            Ctrl_ObjSizeTable(&r);
            // A split would add a paragraph to the body, and page(k), which counts paragraphs,
            // would then be one off for the pages behind this object.
            r.createMode = kCreateNothing | kCreateNoSplit;
            obj = Ctrl_ObjCreate(&r, kObjTable);
        } else {
            obj = Ctrl_InsertObjectAtCaret(kCtrlImage);
        }
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        // An object may come without a text of its own; the caption and its mark need a paragraph
        // to stand in.
        if (!obj->text) obj->text = Para_NewEmpty();
        put(obj->text, 0, mark(list) + hs(caption));
        return obj;
    }
    // Each page's paragraph ends with a page break.
    void layOut() {
        // The paragraphs form a ring, and the loop stops at the one whose next is the body again.
        // That last paragraph gets no break, so thirty paragraphs take 29 breaks and no empty page
        // follows.
        for (Paragraph* p = body(); p->next != body(); p = p->next) p->breakFlags |= kBreakPage;
        // Comes after the objects, marks and breaks are in place. A test calls layOut() before it
        // asks for a list, since the page numbers are taken from this layout.
        Ctrl_RescanAll();
        Layout_BreakText(body(), NoWrap::kNo);
    }
    std::string outlineText(int k) {
        const HChar* t = Para_Text(page(k));
        // Steps over whole controls, so that a unit inside one is not taken for the start of an
        // outline number. The max keeps the loop moving by at least one unit.
        for (std::int32_t i = 0; i < page(k)->length - 1; i += std::max(1, Ctrl_UnitLength(t[i])))
            if (t[i] == kCtrlOutline) return Code_HStrToUtf8(Num_OutlineText(t + i));
        // No number in the paragraph: the "?" lands in the expected text and makes the comparison
        // fail visibly.
        return "?";
    }
};

TEST_F(ContentsTest, TheListsGiveThePagesWherePaginationPutTheMarks) {
    thirtyPages();
    heading(1, 0, "Chapter A");
    heading(4, 1, "Section A.1");
    heading(9, 2, "Part A.1.1");
    heading(15, 0, "Chapter B");
    heading(22, 1, "Section B.1");
    heading(30, 2, "Part B.1.1");
    // These pages, the tables' and the pictures', are disjoint from each other and from the
    // heading pages, so a wrong page in a list can't be hidden by another entry.
    const int tablePages[] = {3, 7, 12, 18, 25};
    const int picturePages[] = {5, 10, 14, 20, 28};
    for (int i = 0; i < 5; ++i) {
        object(tablePages[i], kCtrlBox, 1, "Table " + std::to_string(i + 1));
        object(picturePages[i], kCtrlImage, 2, "Figure " + std::to_string(i + 1));
    }
    // A heading inside a table cell counts among the headings.
    FloatObj* withHeading = object(16, kCtrlBox, 1, "Table 6");
    ASSERT_NE(withHeading, nullptr);
    // Only a mark and a title are put in the cell, without an outline number, which is why its
    // line is expected as plain "In a cell" with page 16.
    put(withHeading->box.cells.front().text, 0, mark(0) + hs("In a cell"));
    // A body paragraph with a table mark is listed with the tables.
    layOut();

    // Builds the expected line: two spaces for each level, the number as the document shows it,
    // the title, a tab and the page. For line(9, 2, "Part A.1.1") that is four spaces, the number,
    // the title, "\t9".
    const auto line = [&](int k, int level, const std::string& title) {
        return std::string(static_cast<std::size_t>(2 * level), ' ') + outlineText(k) + title +
               "\t" + std::to_string(k);
    };
    EXPECT_EQ(shownLines(Toc_ContentsLines(*g_curDoc, kTocHeadings)),
              (std::vector<std::string>{line(1, 0, "Chapter A"), line(4, 1, "Section A.1"),
                                        line(9, 2, "Part A.1.1"), line(15, 0, "Chapter B"),
                                        "In a cell\t16", line(22, 1, "Section B.1"),
                                        line(30, 2, "Part B.1.1")}));
    // "Table 6" was made last but stands on page 16, so it is expected between pages 12 and 18:
    // the order is that of the document, not of creation or caption.
    EXPECT_EQ(shownLines(Toc_ContentsLines(*g_curDoc, kTocTables)),
              (std::vector<std::string>{"Table 1\t3", "Table 2\t7", "Table 3\t12", "Table 6\t16",
                                        "Table 4\t18", "Table 5\t25"}));
    EXPECT_EQ(shownLines(Toc_ContentsLines(*g_curDoc, kTocFigures)),
              (std::vector<std::string>{"Figure 1\t5", "Figure 2\t10", "Figure 3\t14",
                                        "Figure 4\t20", "Figure 5\t28"}));
    // Every listed line takes the right tab at the text width.
    for (const TocLine& l : Toc_ContentsLines(*g_curDoc, kTocTables)) EXPECT_TRUE(l.tabbed);
}

TEST_F(ContentsTest, TheIndexGroupsMergesAndListsPages) {
    thirtyPages();
    const struct {
        int page;
        const char* first;
        const char* second;
    } marks[] = {
        {9, "apple", ""},   {12, "apple", ""},  {2, "가방", ""},     {7, "까치", ""},
        {3, "사과", "빨강"}, {3, "사과", "빨강"}, {5, "사과", ""},     {20, "사과", "노랑"},
        {14, "나무", ""},   {30, "나무", ""},
    };
    // The marks go in out of page and word order, and one pair twice on page 3, so sorting and
    // merging both have work to do.
    for (const auto& m : marks) put(page(m.page), 0, indexMark(m.first, m.second));
    layOut();
    // Each group opens with an empty line, its letter and another empty line. The two marks of 빨강
    // on page 3 give one "3", and 사과 itself lists only page 5: pages 3 and 20 belong to its sub
    // entries, which follow it in their own order.
    EXPECT_EQ(shownLines(Toc_IndexLines(*g_curDoc)),
              (std::vector<std::string>{"", "(a)", "", "apple  9, 12", "", "(ㄱ)", "", "가방  2",
                                        "까치  7", "", "(ㄴ)", "", "나무  14, 30", "", "(ㅅ)", "",
                                        "사과  5", "  노랑  20", "  빨강  3"}));
}

TEST_F(ContentsTest, AMainEntryWithOnlySubEntriesStandsAlone) {
    thirtyPages();
    put(page(3), 0, indexMark("사과", "빨강"));
    layOut();
    // The main word has no page of its own, so its line ends with the word, without the two spaces
    // that come before a page list.
    EXPECT_EQ(shownLines(Toc_IndexLines(*g_curDoc)),
              (std::vector<std::string>{"", "(ㅅ)", "", "사과", "  빨강  3"}));
}

TEST_F(ContentsTest, APageListStopsAtFiftyPages) {
    std::vector<std::string> texts(60, "x");
    setBody(texts);
    // One mark on each of sixty pages, ten more than the list is expected to take.
    for (int k = 0; k < 60; ++k) put(nth(k), 0, indexMark("w", ""));
    layOut();
    const std::vector<std::string> lines = shownLines(Toc_IndexLines(*g_curDoc));
    // Empty line, letter, empty line and the entry: the pages beyond the fiftieth must not run on
    // into a fifth line.
    ASSERT_EQ(lines.size(), 4u);
    std::string expected = "w  ";
    for (int k = 1; k <= 50; ++k) expected += (k > 1 ? ", " : "") + std::to_string(k);
    EXPECT_EQ(lines[3], expected);
}

TEST(ContentsGroups, KoreanSyllablesGroupUnderTheirPlainInitial) {
    const struct {
        const char* word;
        const char* letter;
    } cases[] = {{"가", "ㄱ"}, {"까", "ㄱ"}, {"땅", "ㄷ"}, {"뼈", "ㅂ"}, {"쌀", "ㅅ"},
                 {"짜", "ㅈ"}, {"하", "ㅎ"}, {"B", "B"}};
    // A doubled initial falls under its plain one, as 까 under ㄱ, while a Latin letter is its own
    // group and keeps its case.
    for (const auto& c : cases)
        EXPECT_EQ(Code_HStrToUtf8(HString(1, Toc_GroupLetter(hs(c.word).front()))), c.letter)
            << c.word;
}

TEST_F(ContentsTest, GeneratedDocumentsReadBackAndNoMarksMakeNoIndex) {
    thirtyPages();
    heading(2, 0, "Only heading");
    layOut();
    const std::string folder = L20_GetDir(kDirTemp);
    IndexGenRecord rec;
    // Asks for tables and an index though the document has neither: the table list still gets its
    // headline, but no index file is written.
    rec.flags = kGenHeadings | kGenTables | kGenIndex;
    std::snprintf(rec.contentsPath, sizeof rec.contentsPath, "%scontents.jwd", folder.c_str());
    std::snprintf(rec.indexPath, sizeof rec.indexPath, "%sindex.jwd", folder.c_str());
    {
        ErrorScope absent;
        // An index left by an earlier run would make the check after Toc_Generate fail.
        L20_FileDelete(rec.indexPath);
    }
    ASSERT_EQ(Toc_Generate(*g_curDoc, rec), 1) << L20_GetErrorStr();
    EXPECT_EQ(L20_FileExists(rec.indexPath), 0);  // no index marks: no index
    // Read now, because setBody() below replaces the paragraphs the number stands in.
    const std::string number = outlineText(2);

    // Read back into an empty body, laid out afresh.
    setBody({""});
    Doc_Relayout();
    Layout_Paginate(-1, Interruptible::kNo);
    ASSERT_EQ(DocFile_Load(rec.contentsPath, kLoadInsert), 1) << L20_GetErrorStr();
    std::vector<std::string> texts;
    // The end test comes after the push, so the last paragraph of the ring is read too.
    for (Paragraph* p = body();; p = p->next) {
        texts.push_back(shown(HString(Para_Text(p), static_cast<std::size_t>(p->length - 1))));
        if (p->next == body()) break;
    }
    while (!texts.empty() && texts.back().empty()) texts.pop_back();
    EXPECT_EQ(texts, (std::vector<std::string>{"<제목차례>", number + "Only heading\t2", "",
                                               "<표차례>"}));
    L20_FileDelete(rec.contentsPath);
}

TEST_F(ContentsTest, ABrokenChainOfLinkedDocumentsWritesNothing) {
    heading(2, 0, "Only heading");
    layOut();
    IndexGenRecord rec;
    rec.flags = kGenHeadings;
    std::snprintf(rec.contentsPath, sizeof rec.contentsPath, "%sunchained.jwd",
                  L20_GetDir(kDirTemp).c_str());
    Info_SetContinuationName(g_docInfo->pageSetup, "no-such-document.jwd");
    EXPECT_EQ(Toc_Generate(*g_curDoc, rec), 0);
    EXPECT_EQ(L20_GetError(), 0x200000CAu);
    EXPECT_NE(L20_GetErrorStr().find("no-such-document.jwd"), std::string::npos);
    // Must be checked before the second run, which writes this very file.
    EXPECT_EQ(L20_FileExists(rec.contentsPath), 0);
    L20_SetError(0);
    L20_ErrorDiscard();
    // The same record succeeds once the name is empty, which shows that the missing linked
    // document alone stopped the first run.
    Info_SetContinuationName(g_docInfo->pageSetup, "");
    EXPECT_EQ(Toc_Generate(*g_curDoc, rec), 1) << L20_GetErrorStr();
    EXPECT_EQ(L20_FileExists(rec.contentsPath), 1);
    L20_FileDelete(rec.contentsPath);
}

}  // namespace
