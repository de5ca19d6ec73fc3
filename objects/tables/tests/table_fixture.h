// A laid-out document whose body holds one table control, made current as
// the table code's current table. Cell texts are measured with the
// synthetic metrics: an ASCII character is 125 wide at the default size.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/text/tests/layout_fixture.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "objects/tables/table_cells.h"

namespace test {

class TableTest : public LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        resetModuleState();
    }

    void TearDown() override {
        Tbl_SetCurrent(nullptr);
        if (g_edit) g_edit->mode = 0;
        resetModuleState();
        LayoutTest::TearDown();
    }

    static void resetModuleState() {
        g_tblLayoutPass = 0;
        g_tblGeomChanged = false;
        g_tblFreedCount = 0;
        g_tblReserved = 0;
        g_tblClaimed = 0;
        g_tblResizeRows = false;
        g_tblMarkMoved = false;
        g_tblPenKind = kBorderThin;
        g_tblPenMode = g_tblEraserMode = 0;
    }

    // A table of these column widths and row heights, with cell margins of
    // `margin` on every side, made the current table with its first cell.
    FloatObj* makeTable(const std::vector<std::int32_t>& widths,
                        const std::vector<std::int32_t>& heights, std::int32_t margin = 0) {
        setBody({"x"});
        HChar* unit = insertControl(body(), 0, kCtrlBox);
        FloatObj* box = Ctrl_Obj(unit);
        EXPECT_NE(box, nullptr);
        box->geom.cellLeft = box->geom.cellRight = box->geom.cellTop = box->geom.cellBottom =
            margin;
        EXPECT_EQ(Tbl_CreateGrid(box, kBoxTable, static_cast<std::int32_t>(widths.size()),
                                 static_cast<std::int32_t>(heights.size()), widths.data(),
                                 heights.data()),
                  1);
        Tbl_SetCurrent(box);
        Tbl_SetCurrentIndex(0);
        for (TableCell& c : box->box.cells) Cell_ReflowText(&c);
        Tbl_Ctx().layoutDirty = false;
        for (TableCell& c : box->box.cells) c.recheckHeight = 0;
        return box;
    }

    static TableCell& cell(std::size_t i) { return Tbl_Cells()[i]; }
    static TableCell* at(std::int32_t x, std::int32_t y) {
        return Tbl_FindCell(x, y, 1, 1, true, nullptr, 0, 0);
    }

    // {x, y, width, height} of every cell in array order.
    static std::vector<std::vector<std::int32_t>> rects() {
        std::vector<std::vector<std::int32_t>> out;
        for (const TableCell& c : Tbl_Cells()) out.push_back({c.x, c.y, c.width, c.height});
        return out;
    }

    static void setText(TableCell& c, const std::string& ascii) {
        Para_FreeList(c.text, 0);
        c.text = Tbl_NewCellText();
        fill(c.text, ascii);
        Cell_ReflowText(&c);
    }

    static std::string cellText(const TableCell& c) {
        std::string out;
        for (const std::string& t : textsOf(c.text)) {
            if (!out.empty()) out += '/';
            out += t;
        }
        return out;
    }
};

}  // namespace test
