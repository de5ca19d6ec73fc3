/*
 * Vets the cells of a box read from a document before the table code works with them. Each cell is
 * first brought into range in place, and then all cells are tested for overlap on a grid made of
 * their own edges. The order matters: a cell without a size is given one by the repair, and the
 * overlap test works from those sizes.
 */
#include "objects/tables/table_check.h"

#include <algorithm>
#include <vector>

#include "objects/tables/table_cells.h"

namespace {

// A grid of more squares than this stands for no table a person made.
constexpr std::int64_t kMaxGridSquares = std::int64_t{1} << 24;

void repair(TableCell& c, const ObjGeom& g) {
    if (c.width <= 0) c.width = g.cellLeft + g.cellRight + kMinCellWidthExtra;
    if (c.height <= 0) c.height = g.cellTop + g.cellBottom + kEmptyCellTextHeight;
    if (c.vAlign < 0 || c.vAlign > 2) c.vAlign = 0;
    for (std::uint8_t& b : c.borders)
        if (b > kBorderDouble) b = kBorderThin;
    // 110 is the one value above 100 that is kept.
    if (c.shadePercent > 100 && c.shadePercent != 110) c.shadePercent = 0;
    c.cellFlags &= kCellDiagonalDown | kCellDiagonalUp | kCellNoWrap;
    c.neededHeight = std::max(c.neededHeight, 0);
    c.keptHeight = std::max(c.keptHeight, 0);
}

std::vector<std::int32_t> edges(const std::vector<TableCell>& cells, int axis) {
    std::vector<std::int32_t> out;
    for (const TableCell& c : cells) {
        out.push_back(Cell_Pos(c, axis));
        out.push_back(Cell_End(c, axis));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::size_t indexOf(const std::vector<std::int32_t>& v, std::int32_t at) {
    return static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), at) - v.begin());
}

// Each square between the cells' edges may be covered by one cell only.
bool overlapFree(const std::vector<TableCell>& cells) {
    const std::vector<std::int32_t> xs = edges(cells, 0), ys = edges(cells, 1);
    // Counted in 64 bits and tested before memory is claimed. Three cells side by side have 4 x
    // edges and 2 y edges, which makes 8.
    const std::int64_t squares = std::int64_t(xs.size()) * std::int64_t(ys.size());
    if (squares > kMaxGridSquares) return false;
    std::vector<bool> covered(static_cast<std::size_t>(squares), false);
    for (const TableCell& c : cells) {
        const std::size_t x0 = indexOf(xs, c.x), x1 = indexOf(xs, c.x + c.width);
        const std::size_t y0 = indexOf(ys, c.y), y1 = indexOf(ys, c.y + c.height);
        // The ends are exclusive, so cells that only share an edge do not collide.
        for (std::size_t j = y0; j < y1; ++j) {
            for (std::size_t i = x0; i < x1; ++i) {
                std::vector<bool>::reference square = covered[j * xs.size() + i];
                if (square) return false;
                square = true;
            }
        }
    }
    return true;
}

}  // namespace

int Tbl_CheckReadCells(FloatObj* box) {
    std::vector<TableCell>& cells = box->box.cells;
    // This refusal leaves the cells untouched; one for overlap comes after they were repaired.
    if (box->box.kind != kBoxTable && cells.size() > 1) return 0;
    for (TableCell& c : cells) {
        c.inUse = 1;
        repair(c, box->geom);
    }
    return overlapFree(cells) ? 1 : 0;
}
