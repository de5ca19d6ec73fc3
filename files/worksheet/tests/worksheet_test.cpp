// Worksheets and dBASE tables: sheets of the three families built here
// record by record, their cells' texts and formats, the table they open
// as (checked against wks2csv), damaged sheets, and dBASE files made with
// shapelib's dbfcreate and dbfadd, read back against dbfdump.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "files/text/tests/text_fixture.h"
#include "files/worksheet/dbf_reader.h"
#include "files/worksheet/wks_reader.h"
#include "files/worksheet/worksheet.h"
#include "layout/text/model_hooks.h"
#include "model/control_codes.h"

namespace test {
namespace {

// A worksheet made record by record.
class WksBuilder {
  public:
    // The opening record's version word tells the reader which family follows; the label test
    // checks that the same number comes back as sheet.family. Family 2 has 24 more bytes after the
    // word.
    explicit WksBuilder(int family) : family_(family) {
        if (family == 0) record(0, u16(0x0406));
        if (family == 1) record(0, u16(0x5120));
        if (family == 2) record(0, u16(0x1002) + std::string(24, '\0'));
    }

    WksBuilder& width(int col, int chars) {
        // Family 2 keeps the column in one byte after four zero bytes; the other two use a
        // different record type and a 16-bit column.
        if (family_ == 2)
            record(7, std::string(4, '\0') + byte(col) + byte(chars));
        else
            record(8, u16(col) + byte(chars));
        return *this;
    }
    // The first character of prefixed is the alignment or repeat sign, so the string must not be
    // empty. Families 0 and 2 end the text with a zero byte. Family 1 puts a length byte after the
    // sign instead: "^mid" is stored as "^", 3, "mid".
    WksBuilder& label(int row, int col, const std::string& prefixed) {
        if (family_ == 2) {
            record(22, u16(row) + byte(0) + byte(col) + prefixed + '\0');
        } else if (family_ == 1) {
            record(15, cell(0xFF, row, col) + prefixed.substr(0, 1) +
                           byte(static_cast<int>(prefixed.size() - 1)) + prefixed.substr(1));
        } else {
            record(15, cell(0xFF, row, col) + prefixed + '\0');
        }
        return *this;
    }
    // Family 2's record has no format byte, so the format argument has no effect there; its value
    // is written in the ten-byte form.
    WksBuilder& number(int row, int col, double v, int format = 0xFF) {
        if (family_ == 2) {
            record(23, u16(row) + byte(0) + byte(col) + extended(v));
        } else {
            std::string d(8, '\0');
            std::memcpy(d.data(), &v, 8);
            record(14, cell(format, row, col) + d);
        }
        return *this;
    }
    WksBuilder& integer(int row, int col, int v, int format = 0xFF) {
        record(13, cell(format, row, col) + u16(v));
        return *this;
    }
    WksBuilder& raw(int type, const std::string& data) {
        record(type, data);
        return *this;
    }
    // The closing record, type 1 with no data, is added to a copy, so a builder can go on taking
    // records after this call.
    std::string bytes() const { return out_ + u16(1) + u16(0); }

    // Ten bytes, lowest first: a 64-bit mantissa whose top bit is written out, then a 15-bit
    // exponent with the sign above it. Infinity and NaN both have all exponent bits set and differ
    // in the mantissa's second highest bit.
    static std::string extended(double v) {
        std::string b(10, '\0');
        if (std::isnan(v)) {
            b[7] = static_cast<char>(0xC0);
            b[8] = static_cast<char>(0xFF);
            b[9] = 0x7F;
            return b;
        }
        if (std::isinf(v)) {
            b[7] = static_cast<char>(0x80);
            b[8] = static_cast<char>(0xFF);
            b[9] = static_cast<char>(v < 0 ? 0xFF : 0x7F);
            return b;
        }
        // Zero has no leading one bit to scale by, so it is left as ten zero bytes.
        if (v == 0) return b;
        int exp = 0;
        const double m = std::frexp(std::fabs(v), &exp);  // [0.5, 1)
        // A double's 53 significant bits fit in 64, so nothing is rounded, and m below 1 keeps the
        // product inside the integer's range.
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
        for (int k = 0; k < 8; ++k) b[static_cast<std::size_t>(k)] = static_cast<char>(mantissa >> (8 * k));
        // frexp gives a fraction from 0.5, while the stored mantissa counts from 1, hence exp - 1.
        // For -2.5, m is 0.625 and exp 2: the mantissa's top byte is 0xA0, e is 16384 or 0x4000,
        // and the sign makes the last byte 0xC0.
        const int e = exp - 1 + 16383;
        b[8] = static_cast<char>(e & 0xFF);
        b[9] = static_cast<char>((e >> 8) | (v < 0 ? 0x80 : 0));
        return b;
    }

  private:
    // Low byte first; anything above 16 bits is dropped.
    static std::string u16(int v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    }
    static std::string byte(int v) { return std::string(1, static_cast<char>(v)); }
    // The column is stored before the row, the reverse of the order in which the builder's methods
    // take them.
    static std::string cell(int format, int row, int col) { return byte(format) + u16(col) + u16(row); }
    void record(int type, const std::string& data) {
        // Each record is its type, the size of its data and the data. The size has 16 bits, so
        // data must stay below 65536 bytes.
        out_ += u16(type) + u16(static_cast<int>(data.size())) + data;
    }

    int family_;
    std::string out_;
};

// The span only looks at the string, which must outlive it; a temporary passed straight into a
// call lasts until that statement ends.
std::span<const std::uint8_t> spanOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A command that fails gives an empty string even if it printed something, so callers test for
// emptiness to notice a tool that is absent or broken.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        if (pclose(p) != 0) out.clear();
    }
    return out;
}

// Answers the worksheet and dBASE dialogs as a user would.
class AnsweringDialogs final : public WorksheetDialogs {
  public:
    bool worksheetOpen(WorksheetRange* range) override {
        // Kept before the answer is decided, so a test can check what was offered even when it
        // cancels.
        seen = *range;
        if (!take) return false;
        // A count of 0 takes all that was offered.
        range->columns = columns ? columns : range->sheetColumns;
        range->rows = rows ? rows : range->sheetRows;
        range->codeSet = codeSet;
        return true;
    }
    bool dbfFields(DbfChoice* choice) override {
        fieldNames = choice->fieldNames;
        if (!take) return false;
        // An empty list leaves every field in, as the dBASE test below relies on.
        choice->selected = selected;
        choice->option = 0;
        return true;
    }
    WorksheetRange seen;
    bool take = true;
    int columns = 0, rows = 0, codeSet = 1;
    std::vector<std::string> fieldNames;
    std::vector<bool> selected;
};

// Gives each test a document to open files into, with dialogs_ answering in place of the user;
// tests set its members before opening.
class WorksheetTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        Layout_InstallModelHooks();
        g_worksheetDialogs.install(&dialogs_);
    }
    void TearDown() override {
        // The wire points at a member of this fixture, so it is cleared before the fixture goes
        // away.
        g_worksheetDialogs.install(nullptr);
        TextTest::TearDown();
    }

    // Opens the bytes as a worksheet; the table's rows of cell texts.
    std::vector<std::vector<std::string>> openSheet(const std::string& bytes) {
        home_.write(file("sheet.wk1"), bytes);
        freshDocument();
        // Cleared so that an error read afterwards belongs to this opening.
        L20_SetError(0);
        // A refusal, a cancel and a document without exactly one table all come back as no rows;
        // tests then look at the pending error to tell them apart.
        if (TextFile_InsertByTag(file("sheet.wk1"), "WKS", 0) != 1) return {};
        const auto tables = objects(kCtrlBox);
        if (tables.size() != 1) return {};
        std::vector<std::vector<std::string>> rows;
        for (const TableCell& c : tables[0]->box.cells) {
            // Rows and columns grow as cells turn up, so the cells may come in any order. A
            // position covered by a merged cell has no cell of its own and stays an empty string.
            if (rows.size() <= c.row) rows.resize(c.row + 1u);
            auto& row = rows[c.row];
            if (row.size() <= c.col) row.resize(c.col + 1u);
            row[c.col] = c.text ? utf8Of(c.text) : std::string();
        }
        return rows;
    }

    AnsweringDialogs dialogs_;
};

TEST_F(WorksheetTest, NumbersShowAsTheirFormatsSay) {
    struct Case {
        double value;
        int format;
        bool whole;
        const char* text;
        int align;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows show how the format byte divides: 0x02 gives two decimals, 0x41 separators with
    // one, 0x30 a percentage without any. The dates 0x72 to 0x74 count days, with 36526 as
    // 2000-01-01. 59 and 61 lie on either side of day 60, the 29 February 1900 that Lotus counts
    // although that year had none.
    const Case cases[] = {
        {0.25, 0x30, false, "25%", kWksRight},
        {1234567, 0x40, false, "1,234,567", kWksRight},
        {-1234567.5, 0x41, false, "-1,234,567.5", kWksDecimal},
        {1234.5, 0x02, false, "1234.50", kWksDecimal},
        {1.999, 0x02, false, "2.00", kWksDecimal},
        {3.25, 0xFF, false, "3.25", kWksDecimal},
        {3.0, 0x71, false, "3", kWksDecimal},
        {42, 0x02, true, "42.00", kWksDecimal},
        {42, 0xFF, true, "42", kWksDecimal},
        {36526, 0x72, false, "2000-01-01", kWksDecimal},
        {61, 0x72, false, "1900-03-01", kWksDecimal},
        {59, 0x72, false, "1900-02-28", kWksDecimal},
        {36526, 0x73, false, "01-01", kWksDecimal},
        {36526, 0x74, false, "2000-01", kWksDecimal},
        // Out of the calendar: the number itself, huge ones bounded.
        {-5, 0x72, false, "-5", kWksDecimal},
        {-1.5e183, 0x72, false, "-1.5e+183", kWksDecimal},
        // Far beyond any fixed field: the exponent form, not 300 digits.
        {1e300, 0x02, false, "1e+300", kWksRight},
        {-1e300, 0x71, false, "-1e+300", kWksDecimal},
        {nan, 0x02, false, "ERR", kWksRight},
        {HUGE_VAL, 0x30, false, "ERR", kWksRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        int decimals = -1, align = -1;
        EXPECT_EQ(Wks_NumberText(c.value, c.format, 0, c.whole, &decimals, &align), c.text);
        EXPECT_EQ(align, c.align);
    }
}

TEST_F(WorksheetTest, ExtendedValuesOfRelease3Files) {
    for (const double v : {1.0, -2.5, 1234567.125, 1e-300, 6.02e23}) {
        const std::string b = WksBuilder::extended(v);
        // Compared exactly, not nearly: each double fits the longer form without loss, so reading
        // it back must give the same value.
        EXPECT_EQ(Wks_Extended(std::span<const std::uint8_t, 10>(spanOf(b).first<10>())), v);
    }
    const std::string inf = WksBuilder::extended(-HUGE_VAL);
    EXPECT_EQ(Wks_Extended(spanOf(inf).first<10>()), -HUGE_VAL);
    const std::string nan = WksBuilder::extended(std::nan(""));
    // NaN is unequal even to itself, so it needs its own test.
    EXPECT_TRUE(std::isnan(Wks_Extended(spanOf(nan).first<10>())));
}

TEST_F(WorksheetTest, LabelsKeepTheirAlignmentRepeatsAndSpills) {
    // The same labels go through all three record layouts and must come out alike.
    for (int family : {0, 1, 2}) {
        SCOPED_TRACE(family);
        const std::string bytes = WksBuilder(family)
                                      .width(0, 9)
                                      .width(1, 4)
                                      .label(0, 0, "\\-")
                                      .label(0, 1, "\\ab")
                                      .label(1, 0, "\"   right")
                                      .label(1, 1, "^mid")
                                      .label(2, 0, "'  left kept")
                                      .label(3, 0, "'a label far longer than nine")
                                      .bytes();
        WksSheet sheet;
        std::string message;
        ASSERT_TRUE(Wks_Read(spanOf(bytes), &sheet, &message)) << message;
        EXPECT_EQ(sheet.family, family);
        EXPECT_EQ(sheet.columns, 2);
        EXPECT_EQ(sheet.rows, 4);
        const auto row0 = Wks_RowFields(sheet, 0, 2);
        EXPECT_EQ(row0[0].text, "---------");  // nine dashes for a width of 9
        // The pattern after the backslash is repeated to fill the column: "ab" twice for a width
        // of 4.
        EXPECT_EQ(row0[1].text, "abab");
        const auto row1 = Wks_RowFields(sheet, 1, 2);
        // The three blanks before the word are gone from the text, whereas the label with an
        // apostrophe further down keeps its leading blanks.
        EXPECT_EQ(row1[0].text, "right");
        EXPECT_EQ(row1[0].align, kWksRight);
        // Indents are counted at 125 units a character, the unit the merged cell's width uses in
        // the thirty by thirty test.
        EXPECT_EQ(row1[0].indent, 8 * 125);
        EXPECT_EQ(row1[1].align, kWksCentre);
        EXPECT_EQ(row1[1].indent, 2 * 125);
        EXPECT_EQ(Wks_RowFields(sheet, 2, 2)[0].text, "  left kept");
        // 29 characters over columns of 9 and 4 and the default 9 after.
        EXPECT_EQ(Wks_RowFields(sheet, 3, 2)[0].span, 4);
    }
}

TEST_F(WorksheetTest, DamagedSheetsAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The first record alone: two bytes each of type, length and version word. The damaged records
    // are put behind it, so that the sheet is refused for them and not for its start.
    const std::string head = WksBuilder(0).bytes().substr(0, 6);
    // The lengths are stored low byte first. E8 0A is 0x0AE8 or 2792, one over the limit, and 3000
    // bytes follow so that the length itself is at fault and not a missing end. 40 00 promises 64
    // bytes where 3 follow.
    const Case cases[] = {
        {"no first record", "\x00\x00", "not WKS file"},
        {"another version", std::string("\x00\x00\x02\x00\x99\x99", 6), "not WKS file"},
        {"a record over 2791 bytes", head + std::string("\x0F\x00\xE8\x0A", 4) + std::string(3000, 'x'),
         "not WKS file"},
        {"a record cut short", head + std::string("\x0F\x00\x40\x00", 4) + "abc", "not WKS file"},
        {"no cell", WksBuilder(0).width(0, 5).bytes(), "empty Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WksSheet sheet;
        std::string message;
        EXPECT_FALSE(Wks_Read(spanOf(c.bytes), &sheet, &message));
        EXPECT_EQ(message, c.message);
        // Opening it says so, and the document stays empty.
        EXPECT_TRUE(openSheet(c.bytes).empty());
        EXPECT_EQ(L20_GetError(), kErrMessageText);
        EXPECT_NE(L20_GetErrorStr().find(c.message), std::string::npos) << L20_GetErrorStr();
        // A refused sheet must leave the fresh document as it was, one empty paragraph.
        EXPECT_EQ(utf8Paragraphs(body()), (std::vector<std::string>{""}));
    }
    // The last refusal leaves its error pending; it was expected here and must not outlive the
    // test.
    L20_SetError(0);
}

TEST_F(WorksheetTest, ASheetOpensAsTheTableWks2csvShows) {
    // Text, doubles and an integer record are mixed, and in the last row the number comes before
    // the label to its left, so cells need not arrive in column order.
    const std::string bytes = WksBuilder(0)
                                  .width(0, 12)
                                  .label(0, 0, "'Name")
                                  .label(0, 1, "\"Value")
                                  .label(0, 2, "^Note")
                                  .label(1, 0, "'apple")
                                  .number(1, 1, 1234.5)
                                  .label(1, 2, "'ripe")
                                  .label(2, 0, "'pear")
                                  .integer(2, 1, 42)
                                  .number(3, 1, -0.125)
                                  .label(3, 0, "'plum")
                                  .bytes();
    const auto rows = openSheet(bytes);
    ASSERT_EQ(rows.size(), 4u) << L20_GetErrorStr();
    home_.write(file("peer.wk1"), bytes);
    // The tool's own messages are dropped; if it fails, run gives nothing and the next line stops
    // the test.
    const std::string csv = run("wks2csv '" + file("peer.wk1") + "' 2>/dev/null");
    ASSERT_FALSE(csv.empty()) << "wks2csv failed";
    // wks2csv's first line names the columns; then one quoted line a row.
    std::vector<std::vector<std::string>> peer;
    std::size_t at = csv.find('\n') + 1;
    while (at < csv.size()) {
        const std::size_t end = csv.find('\n', at);
        const std::string line = csv.substr(at, end - at);
        // A last line without a line break ends the loop by moving to the end of the output.
        at = end == std::string::npos ? csv.size() : end + 1;
        if (line.empty()) continue;
        std::vector<std::string> fields;
        // From an opening quote, the closing one is found and then skipped with the comma after
        // it: in "a","b" the first field closes at 2 and the next opens at 4. This works because
        // no text in this sheet holds a quote or a line break.
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t close = line.find('"', i + 1);
            fields.push_back(line.substr(i + 1, close - i - 1));
            i = close + 2;
        }
        peer.push_back(fields);
    }
    ASSERT_EQ(peer.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            // Checked before indexing, since the tool's row could be shorter than the table's.
            ASSERT_LT(c, peer[r].size());
            EXPECT_EQ(rows[r][c], peer[r][c]);
        }
    // The dialog was offered the whole sheet.
    EXPECT_EQ(dialogs_.seen.sheetColumns, 3);
    EXPECT_EQ(dialogs_.seen.sheetRows, 4);
}

TEST_F(WorksheetTest, TheTableTakesAtMostThirtyByThirtyAndMergesSpills) {
    WksBuilder wide(0);
    // Fifty columns and a label in row 45 pass the limit both ways, so both counts offered to the
    // dialog must come down to 30.
    for (int c = 0; c < 50; ++c) wide.label(0, c, "'c" + std::to_string(c));
    wide.label(45, 0, "'far");
    const auto rows = openSheet(wide.bytes());
    EXPECT_EQ(dialogs_.seen.sheetColumns, 30);
    EXPECT_EQ(dialogs_.seen.sheetRows, 30);
    // Rows without a label still get their place in the table: only row 0 has text among the
    // thirty kept.
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows[0].size(), 30u);
    // The columns kept are the first thirty, so the last one shows c29.
    EXPECT_EQ(rows[0][29], "c29");

    // A long label followed by empty cells becomes one cell.
    dialogs_.columns = 3;
    // At nine characters a column the long label would run into a third column, but "x" stands
    // there, so it spreads over two only. "short" fits its own column and merges with nothing,
    // which leaves row 1 with three cells, the last one empty.
    const auto merged = openSheet(WksBuilder(0)
                                      .label(0, 0, "'a label of twenty-two")
                                      .label(0, 2, "'x")
                                      .label(1, 0, "'short")
                                      .label(1, 1, "'y")
                                      .bytes());
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->box.cells.size(), 5u);  // row 0: two cells, row 1: three
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0][0], "a label of twenty-two");
    // The cell after the merged one keeps its sheet column 2; position 1 has no cell.
    EXPECT_EQ(merged[0][2], "x");
    const auto& cells = tables[0]->box.cells;
    const auto first = std::find_if(cells.begin(), cells.end(),
                                    [](const TableCell& c) { return c.row == 0 && c.col == 0; });
    ASSERT_NE(first, cells.end());
    // Two columns of the default nine characters at 125 units each, 2250 in all.
    EXPECT_EQ(first->width, 2 * 9 * 125);
    // Cancel leaves no table.
    dialogs_.take = false;
    // The bytes are a good sheet, so the empty result comes from the cancelled dialog and not from
    // a refusal.
    EXPECT_TRUE(openSheet(WksBuilder(0).label(0, 0, "'a").bytes()).empty());
    EXPECT_TRUE(objects(kCtrlBox).empty());
}

TEST_F(WorksheetTest, KoreanLabelsInEitherCode) {
    // The file is given the label in one of two codes, and the dialog's codeSet has to name the
    // one used: 1 for KS, 0 for Johab. The second sheet is of family 2, so that layout is tried
    // with Korean text as well.
    const std::string ks = inCode("'한글 표", kTextKs);
    const std::string johab = inCode("'한글 표", kTextJohab);
    ASSERT_FALSE(ks.empty());
    ASSERT_FALSE(johab.empty());
    dialogs_.codeSet = 1;
    EXPECT_EQ(openSheet(WksBuilder(0).label(0, 0, ks).bytes())[0][0], "한글 표");
    dialogs_.codeSet = 0;
    EXPECT_EQ(openSheet(WksBuilder(2).label(0, 0, johab).bytes())[0][0], "한글 표");
}

// dBASE files from shapelib's tools: each record one line, as dbfdump
// shows it (less the blank the line starts with).
TEST_F(WorksheetTest, DbaseRecordsOpenAsTheLinesDbfdumpShows) {
    const std::string path = file("table.dbf");
    // The name goes into the file as KS bytes; the dump is turned from CP949 into UTF-8 below, so
    // both sides are compared in the same form.
    const std::string ksName = inCode("김철수", kTextKs);
    ASSERT_FALSE(ksName.empty());
    const std::string make = "dbfcreate '" + path + "' -s NAME 12 -n QTY 5 0 -s CITY 20 && " +
                             "dbfadd '" + path + "' apple 12 Seoul && dbfadd '" + path +
                             "' 'pear tree' 7 Busan && dbfadd '" + path + "' '" + ksName +
                             "' 1234 '" + inCode("서울", kTextKs) + "'";
    // The commands are joined with &&, so one failing step makes the whole result non-zero.
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string dump = toUtf8(run("dbfdump '" + path + "'"), "CP949");
    ASSERT_FALSE(dump.empty());
    std::vector<std::string> expected;
    std::size_t at = dump.find('\n') + 1;  // the line of field names
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        std::string line = dump.substr(at, end - at);
        at = end == std::string::npos ? dump.size() : end + 1;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Dbf_RecordLine puts a blank before each field and cuts trailing ones; the expected lines
        // are brought to that shape.
        if (!line.empty()) expected.push_back(" " + line);
    }
    // Makes sure the dump was understood before it serves as the measure: one line for each of the
    // three dbfadd calls.
    ASSERT_EQ(expected.size(), 3u);

    freshDocument();
    dialogs_.selected = {};
    ASSERT_EQ(DocFile_Open(path, "", nullptr, 0), 1) << L20_GetErrorStr();
    EXPECT_EQ(dialogs_.fieldNames, (std::vector<std::string>{"NAME", "QTY", "CITY"}));
    std::vector<std::string> lines = utf8Paragraphs(body());
    EXPECT_EQ(lines, expected);

    // Only the fields chosen.
    freshDocument();
    // One entry for each field in file order, here CITY alone.
    dialogs_.selected = {false, false, true};
    L20_SetError(0);
    ASSERT_EQ(TextFile_InsertByTag(path, "DBF", 0), 1) << L20_GetErrorStr();
    lines = utf8Paragraphs(body());
    ASSERT_EQ(lines.size(), 3u);
    // The fields left out add neither their width nor their blank, so the line starts with a
    // single blank and the city.
    EXPECT_EQ(lines[0], " Seoul");
    EXPECT_EQ(lines[2], " 서울");
}

// Records marked deleted are left out, as dBASE shows the table; a table
// cut in a record gives the records up to the cut and says so; one cut in
// its header is refused, saying so; none says more than it met.
TEST_F(WorksheetTest, DeletedRecordsStayOutAndCutTablesSaySo) {
    const std::string path = file("deleted.dbf");
    const std::string make = "dbfcreate '" + path + "' -s NAME 12 -n QTY 5 0 && " + "dbfadd '" +
                             path + "' apple 12 && dbfadd '" + path + "' 'pear tree' 7 && " +
                             "dbfadd '" + path + "' '" + inCode("김철수", kTextKs) + "' 1234";
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::string bytes = slurp(path);
    DbfTable table;
    ASSERT_EQ(Dbf_ReadHeader(spanOf(bytes), &table), 0u);
    // Records follow the header without gaps, so header plus one record length is the status byte
    // of record 1, counted from 0.
    bytes[table.headerLength + table.recordLength] = '*';  // the second record
    home_.write(path, bytes);
    freshDocument();
    dialogs_.selected = {};
    ASSERT_EQ(TextFile_InsertByTag(path, "DBF", 0), 1) << L20_GetErrorStr();
    auto lines = utf8Paragraphs(body());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].find(" apple"), 0u);
    EXPECT_EQ(lines[1].find(" 김철수"), 0u);
    // Leaving out a deleted record is normal and must raise no notice.
    EXPECT_TRUE(drainErrors().empty());

    // Cut at 90 percent, inside the last record's name: the records before
    // it whole, the cut one as far as it goes, and a notice naming the file.
    const std::string cutPath = file("cut.dbf");
    // The third record starts two record lengths after the header. Four bytes of it are kept: the
    // status byte and three of the name.
    const std::size_t last = table.headerLength + 2 * table.recordLength;
    home_.write(cutPath, bytes.substr(0, last + 4));
    freshDocument();
    ASSERT_EQ(TextFile_InsertByTag(cutPath, "DBF", 0), 1) << L20_GetErrorStr();
    lines = utf8Paragraphs(body());
    // The deleted record is still left out, so two lines remain: the first record and the cut one.
    ASSERT_EQ(lines.size(), 2u);
    // Each Korean character takes two bytes in KS. Three bytes are one whole character and half of
    // the next, and the half must not show.
    EXPECT_EQ(lines[1], " " + std::string("김"));
    auto said = drainErrors();
    // Exactly one notice, however many records were read before the cut.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].second.find(cutPath), std::string::npos) << said[0].second;
    EXPECT_NE(said[0].second.find("cut short"), std::string::npos) << said[0].second;

    // Cut inside its field descriptors: refused, saying why.
    home_.write(cutPath, bytes.substr(0, 40));
    freshDocument();
    // Forty bytes hold the 32-byte header and only eight bytes of the first descriptor, so no
    // field can be read and nothing is opened.
    EXPECT_EQ(TextFile_InsertByTag(cutPath, "DBF", 0), 0);
    said = drainErrors();
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].second.find(cutPath), std::string::npos) << said[0].second;
    EXPECT_NE(said[0].second.find("cut short"), std::string::npos) << said[0].second;
    // Not a table at all.
    home_.write(cutPath, std::string(100, 'x'));
    // These bytes have no table signature, so the message must differ from that of a cut table.
    EXPECT_EQ(TextFile_InsertByTag(cutPath, "DBF", 0), 0);
    said = drainErrors();
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].second.find("no dBASE table"), std::string::npos) << said[0].second;
}

TEST_F(WorksheetTest, DamagedDbaseFilesAreRefused) {
    // The smallest table with a field, built by hand. The header length 65 is 32 for the header,
    // 32 for one descriptor and 1 for the carriage return; the record length 6 is the status byte
    // and five characters.
    std::string header(32, '\0');
    header[0] = 0x03;
    header[4] = 1;   // one record
    header[8] = 65;  // one field
    header[10] = 6;  // record length
    std::string field(32, '\0');
    std::memcpy(field.data(), "NAME", 4);
    field[11] = 'C';
    field[16] = 5;
    // The blank before "hello" is the record's status byte, which puts the whole file at 65 + 6 =
    // 71 bytes.
    const std::string good = header + field + "\x0D" + " hello";
    DbfTable table;
    ASSERT_EQ(Dbf_ReadHeader(spanOf(good), &table), 0u);
    std::string line;
    EXPECT_TRUE(Dbf_RecordLine(spanOf(good), table, 0, &line));
    // This leading blank is the one Dbf_RecordLine puts before a field, not the status byte.
    EXPECT_EQ(line, " hello");
    EXPECT_FALSE(Dbf_RecordLine(spanOf(good), table, 1, &line));

    struct Case {
        const char* what;
        std::string bytes;
        std::uint32_t error;
    };
    // Changes one byte in a fresh copy of the good file, so each case has a single fault.
    auto with = [&](std::size_t at, char v) {
        std::string b = good;
        b[at] = v;
        return b;
    };
    // Byte 48 is the field's length: 1 + 50 is more than the record's 6. Setting byte 9 to 0x40
    // makes the header length 0x4041, far beyond the 71 bytes there are. Forty bytes are fewer
    // than the 65 the header claims.
    const Case cases[] = {
        {"no signature", with(0, 0x30), kErrDbfNotTable},
        {"no records", with(4, 0), kErrDbfNoRecords},
        {"a field beyond the record", with(32 + 16, 50), kErrDbfNotTable},
        {"a header beyond the file", with(9, 0x40), kErrDbfNotTable},
        {"a record length of 0", with(10, 0), kErrDbfNotTable},
        {"cut inside the header", good.substr(0, 40), kErrDbfNotTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table can be used again for each case because the reader resets it first.
        EXPECT_EQ(Dbf_ReadHeader(spanOf(c.bytes), &table), c.error);
    }
    // A record cut short by the file's end reads as far as it goes.
    ASSERT_EQ(Dbf_ReadHeader(spanOf(good.substr(0, good.size() - 2)), &table), 0u);
    // The record still starts inside the 69 bytes left, at 65, so the header is accepted. Four
    // bytes of it remain, and without the status byte the field has "hel"; the padding to its
    // width of 5 is cut again at the line's end.
    EXPECT_TRUE(Dbf_RecordLine(spanOf(good.substr(0, good.size() - 2)), table, 0, &line));
    EXPECT_EQ(line, " hel");
}

}  // namespace
}  // namespace test
