// Tables in native documents: every field of every cell comes back, and
// damaged cell records are refused with a message or put right.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "files/native/tests/native_fixture.h"
#include "objects/tables/table_cells.h"

namespace test {
namespace {

// Builds a 2 by 2 table, saves it and opens it again, first with the file untouched and then with
// bytes of its cell records changed. The table carries a marker in its first cell, and the saved
// bytes are searched for that marker to find where the records start. Changed bytes go back to
// disk and are loaded into a fresh document. The load must then bring back the same cells, fail
// with a message, or replace the bad values.
constexpr std::uint16_t kMarker = 0x5A5A;  // the kept height of the first cell
constexpr std::size_t kCellBytes = 27;
// Distance from the start of a record to the kept height: a marker found at byte 114 means that
// the record starts at 100.
constexpr std::size_t kKeptOffset = 14;

class TablesFileTest : public NativeTest {
  protected:
    // A 2 x 2 table with a text in each cell and varied attributes.
    FloatObj* tableDocument() {
        setBody({"t"});
        FloatObj* box = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
        box->geom.cellLeft = box->geom.cellRight = box->geom.cellTop = box->geom.cellBottom = 35;
        const std::int32_t widths[] = {1500, 2500}, heights[] = {600, 900};
        EXPECT_EQ(Tbl_CreateGrid(box, kBoxTable, 2, 2, widths, heights), 1);
        const char* texts[] = {"one", "two", "three", "four"};
        for (std::size_t i = 0; i < 4; ++i) fill(box->box.cells[i].text, texts[i]);
        TableCell& c = box->box.cells[3];
        c.shadeColour = 5;
        c.shadePercent = 110;
        c.vAlign = 2;
        c.borders[0] = kBorderDouble;
        c.borders[3] = kBorderThick;
        c.cellFlags = kCellDiagonalUp | kCellNoWrap;
        c.skip = 1;
        // Both bytes of the marker are 0x5A, so the search for it does not depend on byte order.
        box->box.cells[0].keptHeight = kMarker;
        return box;
    }

    // Saved uncompressed, so that the cell records can be found and damaged.
    std::vector<char> saved(const std::string& name) {
        DocFile_SaveOptions().compress = false;
        DocFile_SaveOptions().previews = false;
        const std::string path = file(name);
        EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Where the first cell record starts.
    static std::size_t firstCell(const std::vector<char>& bytes) {
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
            if (static_cast<std::uint8_t>(bytes[i]) == 0x5A &&
                static_cast<std::uint8_t>(bytes[i + 1]) == 0x5A)
                return i - kKeptOffset;
        ADD_FAILURE() << "no cell record";
        return bytes.size();
    }

    // Stores the value low byte first, the order of the file: 60000 is 0xEA60 and goes in as 60
    // EA.
    static void put16(std::vector<char>& b, std::size_t at, std::uint16_t v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
    }

    // Writes the bytes as a file; with JW_TABLE_FILES set also there.
    std::string write(const std::string& name, const std::vector<char>& bytes) {
        const std::string path = file(name);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
        if (const char* dir = std::getenv("JW_TABLE_FILES"))
            std::ofstream(std::string(dir) + "/" + name, std::ios::binary)
                .write(bytes.data(), static_cast<long>(bytes.size()));
        return path;
    }

    // Returns the loader's result, 1 for a loaded file and 0 for a refused one. The fresh document
    // keeps a table from an earlier step from being taken for the loaded one.
    int open(const std::string& path) {
        freshDocument();
        return DocFile_Open(path, "JWD", nullptr, kLoadOpen);
    }

    // Relies on the table being the first thing in the body, where tableDocument inserts it ahead
    // of the t.
    FloatObj* loadedTable() { return Ctrl_Obj(Para_Text(body())); }
};

TEST_F(TablesFileTest, EveryCellComesBackWithEveryField) {
    FloatObj* made = tableDocument();
    const std::vector<TableCell> before = made->box.cells;
    // The copied cells still point to their paragraphs, so the texts are taken as strings before
    // open starts another document.
    std::vector<std::string> texts;
    for (const TableCell& c : before) texts.push_back(textOf(c.text));
    write("table.jwd", saved("table.jwd"));
    ASSERT_EQ(open(file("table.jwd")), 1) << L20_GetErrorStr();
    FloatObj* back = loadedTable();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->box.cells.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const TableCell &a = before[i], &b = back->box.cells[i];
        EXPECT_EQ(textOf(b.text), texts[i]) << i;
        EXPECT_EQ(std::vector<std::int32_t>({b.x, b.y, b.width, b.height, b.keptHeight, b.vAlign,
                                             b.shadeColour, b.col, b.row}),
                  std::vector<std::int32_t>({a.x, a.y, a.width, a.height, a.keptHeight, a.vAlign,
                                             a.shadeColour, a.col, a.row}))
            << i;
        EXPECT_EQ(std::vector<std::uint8_t>(std::begin(b.borders), std::end(b.borders)),
                  std::vector<std::uint8_t>(std::begin(a.borders), std::end(a.borders)));
        EXPECT_EQ(b.shadePercent, a.shadePercent);
        EXPECT_EQ(b.cellFlags, a.cellFlags);
        EXPECT_EQ(b.skip, a.skip);
    }
}

TEST_F(TablesFileTest, DamagedCellRecordsAreRefusedOrPutRight) {
    tableDocument();
    const std::vector<char> good = saved("good.jwd");
    const std::size_t cell0 = firstCell(good);
    // Both records that the cases change must lie inside the buffer, 54 bytes from the first one's
    // start. This also stops the test when no marker was found.
    ASSERT_LT(cell0 + 2 * kCellBytes, good.size());
    const std::size_t cell1 = cell0 + kCellBytes;
    struct Case {
        const char* name;
        std::function<void(std::vector<char>&)> damage;
        bool loads;
    };
    const Case cases[] = {
        // The second cell laid over the first.
        {"table-overlap.jwd", [&](std::vector<char>& b) { put16(b, cell1 + 4, 0); }, false},
        // More cells than the file holds.
        {"table-count.jwd", [&](std::vector<char>& b) { put16(b, cell0 - 4, 60000); }, false},
        // A text box with two cells.
        {"table-textbox.jwd", [&](std::vector<char>& b) { put16(b, cell0 - 6, kBoxTextBox); },
         false},
        // A cell without width or height, an alignment, a border kind and
        // a shade out of range: put right.
        {"table-zero-size.jwd",
         [&](std::vector<char>& b) {
             put16(b, cell0 + 8, 0);
             put16(b, cell0 + 10, 0);
             // Bytes 19, 20 and 24 hold the alignment, the first border and the shade. A shade of
             // 110 comes back unchanged in the test above, while 200 is expected to become 0.
             b[cell0 + 19] = 9;
             b[cell0 + 20] = 7;
             b[cell0 + 24] = static_cast<char>(200);
         },
         true},
    };
    for (const Case& c : cases) {
        // Damage is done to a new copy, so one case never carries over into the next.
        std::vector<char> bytes = good;
        c.damage(bytes);
        const std::string path = write(c.name, bytes);
        const int loaded = open(path);
        EXPECT_EQ(loaded, c.loads ? 1 : 0) << c.name << " " << L20_GetErrorStr();
        // A refusal has to leave a message behind, and there is no loaded table to look at
        // afterwards.
        if (!c.loads) {
            EXPECT_FALSE(drainErrors().empty()) << c.name;
            continue;
        }
        FloatObj* back = loadedTable();
        ASSERT_NE(back, nullptr) << c.name;
        const TableCell& first = back->box.cells[0];
        EXPECT_GT(first.width, 0);
        EXPECT_GT(first.height, 0);
        EXPECT_EQ(first.vAlign, 0);
        EXPECT_EQ(first.borders[0], kBorderThin);
        EXPECT_EQ(first.shadePercent, 0u);
    }
}

}  // namespace
}  // namespace test
