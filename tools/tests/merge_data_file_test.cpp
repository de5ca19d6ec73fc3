// The mail merge's data-file reader: dBASE tables made by shapelib's tools
// read field by field against dbfdump, ".B" tables with their formatted
// numbers and dates, and damaged headers refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "files/text/tests/text_fixture.h"
#include "files/worksheet/dbf_reader.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/tests/test_support.h"
#include "tools/merge_data_file.h"

namespace {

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

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// `dbfdump -m -r`: for every record its fields' raw values by name.
std::vector<std::map<std::string, std::string>> dumpRecords(const std::string& dump) {
    std::vector<std::map<std::string, std::string>> out;
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(at, end - at);
        at = end + 1;
        if (line.rfind("Record:", 0) == 0) {
            out.emplace_back();
        } else if (const std::size_t colon = line.find(": "); colon != std::string::npos &&
                                                               !out.empty()) {
            out.back()[line.substr(0, colon)] = line.substr(colon + 2);
        }
    }
    return out;
}

std::string valueOf(std::int32_t field) {
    HString units;
    EXPECT_EQ(Merge_DataFileFieldByNumber(field, &units, 260), 1);
    return Code_HStrToUtf8(units);
}

std::string valueNamed(const std::string& name) {
    HString units;
    if (!Merge_DataFileFieldByName(Code_Utf8ToHStr(name), &units, 260)) return "<no field>";
    return Code_HStrToUtf8(units);
}

// A dBASE header with one descriptor per {name, type, length}.
struct DbaseField {
    std::string name;
    char type;
    int length;
};
std::string dbaseTable(const std::vector<DbaseField>& fields, const std::vector<std::string>& records) {
    int recordLength = 1;
    for (const DbaseField& f : fields) recordLength += f.length;
    const int header = 32 + 32 * static_cast<int>(fields.size()) + 1;
    std::string out(32, '\0');
    out[0] = 0x03;
    out[4] = static_cast<char>(records.size());
    out[8] = static_cast<char>(header & 0xFF);
    out[9] = static_cast<char>(header >> 8);
    out[10] = static_cast<char>(recordLength & 0xFF);
    out[11] = static_cast<char>(recordLength >> 8);
    for (const DbaseField& f : fields) {
        std::string d(32, '\0');
        std::memcpy(d.data(), f.name.data(), std::min<std::size_t>(f.name.size(), 11));
        d[11] = f.type;
        d[16] = static_cast<char>(f.length);
        out += d;
    }
    out += '\x0D';
    for (const std::string& r : records) out += " " + r;
    return out + '\x1A';
}

class MergeDataFileTest : public test::TextTest {
  protected:
    void TearDown() override {
        Merge_DataFileClose();
        TextTest::TearDown();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        home_.write(file(name), bytes);
        return file(name);
    }
};

// Every field of every record, by number and by name, as dbfdump shows it
// raw (dbfdump moves numbers to the left: compared without blanks).
TEST_F(MergeDataFileTest, DbaseFieldsReadAsDbfdumpShowsThem) {
    const std::string path = file("people.dbf");
    const std::string make =
        "dbfcreate '" + path + "' -s NAME 12 -n QTY 5 0 -n PRICE 9 2 -s CITY 10 -s BORN 8 -s OK 1" +
        " && dbfadd '" + path + "' apple 12 3.5 Seoul 19990315 T" + " && dbfadd '" + path + "' '" +
        inCode("김철수", kTextKs) + "' -40 1234.25 '" + inCode("서울 강남", kTextKs) +
        "' 20240101 F" + " && dbfadd '" + path + "' '' '' '' '' '' ''";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // BORN and OK become a date and a logical field: the merge takes every
    // type's bytes as they stand.
    std::string bytes = test::TestHome::read(path);
    ASSERT_GT(bytes.size(), 32u * 7);
    bytes[32 * 5 + 11] = 'D';
    bytes[32 * 6 + 11] = 'L';
    bytes[32 * 3 + 11] = 'F';
    home_.write(path, bytes);
    const auto dump = dumpRecords(toUtf8(run("dbfdump -m -r '" + path + "'"), "CP949"));
    ASSERT_EQ(dump.size(), 3u);

    ASSERT_EQ(Merge_DataFileOpen(2, path, 1), 1) << L20_GetErrorStr();
    ASSERT_EQ(Merge_DataFileRecordCount(), 3);
    const char* names[] = {"NAME", "QTY", "PRICE", "CITY", "BORN", "OK"};
    for (std::size_t r = 0; r < dump.size(); ++r) {
        SCOPED_TRACE("record " + std::to_string(r));
        if (r > 0) {
            ASSERT_EQ(Merge_DataFileNextRecord(), 0);
        }
        for (std::int32_t f = 0; f < 6; ++f) {
            SCOPED_TRACE(names[f]);
            ASSERT_TRUE(dump[r].count(names[f]));
            EXPECT_EQ(trimmed(valueOf(f)), trimmed(dump[r].at(names[f])));
        }
    }
    // Names without regard to the case of their letters.
    Merge_DataFileRecordCount();
    EXPECT_EQ(valueNamed("name"), "apple");
    EXPECT_EQ(valueNamed("City"), "Seoul");
    // Numbers lose the blanks that right-align them in their fields (a
    // letter takes "12", not "   12"); blanks after a value are cut.
    EXPECT_EQ(valueNamed("QTY"), "12");
    EXPECT_EQ(valueNamed("PRICE"), "3.50");
    EXPECT_EQ(Merge_DataFileNextRecord(), 0);
    EXPECT_EQ(valueNamed("CITY"), "서울 강남");
    // Past the last record, and a name no field has.
    EXPECT_EQ(Merge_DataFileNextRecord(), 0);
    EXPECT_EQ(Merge_DataFileNextRecord(), 2);
    L20_SetError(0);
    EXPECT_EQ(valueNamed("ZIP"), "<no field>");
    EXPECT_EQ(L20_GetError(), kErrDbfNoField);
    // A field number past the fields gives an empty value.
    EXPECT_EQ(valueOf(99), "");
}

TEST_F(MergeDataFileTest, CodeConversionChoosesTheCodeOfDbaseText) {
    const std::string ks = inCode("홍길동", kTextKs);
    const std::string johab = inCode("홍길동", kTextJohab);
    ASSERT_EQ(ks.size(), 6u);
    ASSERT_EQ(johab.size(), 6u);
    const std::string path = write("t.dbf", dbaseTable({{"NAME", 'C', 6}}, {johab}));
    ASSERT_EQ(Merge_DataFileOpen(2, path, 0), 1);
    Merge_DataFileRecordCount();
    EXPECT_EQ(valueOf(0), "홍길동");
    write("t.dbf", dbaseTable({{"NAME", 'C', 6}}, {ks}));
    ASSERT_EQ(Merge_DataFileOpen(2, path, 1), 1);
    Merge_DataFileRecordCount();
    EXPECT_EQ(valueOf(0), "홍길동");
    // A capacity that would split a character keeps the whole ones only.
    HString units;
    Merge_DataFileFieldByNumber(0, &units, 4);
    EXPECT_EQ(Code_HStrToUtf8(units), "홍");
}

// Names that fill all 11 bytes have no zero byte: the type letter after
// them is no part of the name.
TEST_F(MergeDataFileTest, FullLengthNamesStopAtTheirSlot) {
    const std::string path =
        write("n.dbf", dbaseTable({{"ADDRESSLINE", 'C', 5}, {"ZIP", 'N', 3}}, {"road 123"}));
    ASSERT_EQ(Merge_DataFileOpen(2, path, 1), 1);
    Merge_DataFileRecordCount();
    EXPECT_EQ(valueNamed("addressline"), "road");
    EXPECT_EQ(valueNamed("zip"), "123");
}

// The ".B" table: text, integers with separators and zero shown, doubles
// with two decimals and separators, dates.
TEST_F(MergeDataFileTest, BTablesFormatTheirNumbersAndDates) {
    const std::string path = test::sourcePath("files/worksheet/tests/tables/prices.b");
    ASSERT_EQ(Merge_DataFileOpen(2, path, 0), 1) << L20_GetErrorStr();
    ASSERT_EQ(Merge_DataFileRecordCount(), 2);
    EXPECT_EQ(valueNamed("NAME"), "apple");
    EXPECT_EQ(valueNamed("AMOUNT"), "1,234,567");
    EXPECT_EQ(valueNamed("PRICE"), "9,876.50");  // without the blanks that align it
    EXPECT_EQ(valueNamed("BORN"), "99.03.15");
    ASSERT_EQ(Merge_DataFileNextRecord(), 0);
    EXPECT_EQ(valueNamed("NAME"), "pear");
    EXPECT_EQ(valueNamed("AMOUNT"), "0");  // zero shown
    EXPECT_EQ(valueNamed("PRICE"), "");    // zero not shown: blanks, cut
    EXPECT_EQ(valueNamed("BORN"), "20.24.0101");
    EXPECT_EQ(Merge_DataFileNextRecord(), 2);

    // Read as lines (the import): each field padded to its width.
    const std::string bytes = test::TestHome::read(path);
    const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    DbfTable table;
    ASSERT_EQ(Dbf_ReadAnyHeader(span, &table), 0u);
    std::string line;
    ASSERT_TRUE(Dbf_RecordLine(span, table, 0, &line));
    EXPECT_EQ(line, " apple      1,234,567    9,876.50 99.03.15");
}

TEST_F(MergeDataFileTest, DamagedHeadersAreRefusedAndLeaveNothingOpen) {
    const std::string good = dbaseTable({{"NAME", 'C', 5}, {"QTY", 'N', 3}}, {"apple 12", "pear   7"});
    const std::string bGood = test::TestHome::read(
        test::sourcePath("files/worksheet/tests/tables/prices.b"));
    auto with = [](std::string b, std::size_t at, char v) {
        b[at] = v;
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::uint32_t error;
    };
    const Case cases[] = {
        {"no signature", with(good, 0, 0x30), kErrDbfNotTable},
        {"no records", with(good, 4, 0), kErrDbfNoRecords},
        {"a record length of 0", with(with(good, 10, 0), 11, 0), kErrDbfNotTable},
        {"a field past the record", with(good, 32 + 32 + 16, 9), kErrDbfNotTable},
        {"a header past the file", with(good, 9, 0x08), kErrDbfNotTable},
        {"a record count past the file", with(good, 4, 9), kErrDbfNotTable},
        {"cut inside the descriptors", good.substr(0, 50), kErrDbfNotTable},
        {".B: no records", with(bGood, 4, 0), kErrDbfNoRecords},
        {".B: no fields", with(bGood, 8, 0), kErrDbfNotTable},
        {".B: 127 fields", with(bGood, 8, 127), kErrDbfNotTable},
        {".B: fields past the header", with(bGood, 12, 64), kErrDbfNotTable},
        {".B: a header over 4094 bytes", with(bGood, 13, 0x10), kErrDbfNotTable},
        {".B: a field past the record", with(bGood, 32 + 20, 30), kErrDbfNotTable},
        {".B: a text width past the record", with(bGood, 32 + 18, 60), kErrDbfNotTable},
        {".B: a record count past the file", with(bGood, 4, 5), kErrDbfNotTable},
    };
    // A good table open before stays closed after a refused one.
    const std::string okPath = write("good.dbf", good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Merge_DataFileOpen(2, okPath, 1), 1);
        const std::string path = write("bad.dbf", c.bytes);
        L20_SetError(0);
        EXPECT_EQ(Merge_DataFileOpen(2, path, 1), 0);
        EXPECT_EQ(L20_GetError(), c.error);
        EXPECT_EQ(Merge_DataFileIsOpen(), 0);
    }
    L20_SetError(0);
    EXPECT_EQ(Merge_DataFileOpen(2, file("missing.dbf"), 1), 0);
    EXPECT_EQ(L20_GetError(), kErrNoSuchFile);
}

TEST_F(MergeDataFileTest, TablesAreKnownBySignatureAndExtension) {
    const std::uint8_t dbase[] = {0x03, 0, 0, 0};
    const std::uint8_t dbase4[] = {0xF5, 0, 0, 0};
    const std::uint8_t b[] = {0x1A, 0x01, 0xC8, 0x00};
    const std::uint8_t text[] = {'a', 'b', 'c', 'd'};
    struct Case {
        std::span<const std::uint8_t> head;
        const char* name;
        int supported;
    };
    const Case cases[] = {
        {dbase, "list.dbf", 1},  {dbase4, "LIST.DBF", 1}, {dbase, "list.txt", 0},
        {b, "list.b", 1},        {b, "dir.b/list", 0},    {b, "list.dbf", 0},
        {text, "list.dbf", 0},   {text, "list.b", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Merge_DataFileIsSupported(c.head, c.name), c.supported);
    }
}

}  // namespace
