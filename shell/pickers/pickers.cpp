/*
 * Draws and runs the small pop-up choosers for colours, lines, patterns, gradations and table
 * sizes. All their window classes share pickerProc, and a Picker record kept in the window's extra
 * bytes holds the state. open() makes a bar's picker, gives it its owner and captures the mouse;
 * hit tests turn the mouse position into an item, choose() notifies the owner and posts WM_CLOSE,
 * and the end of the window tells the parent. makeInDialog makes a child window that stays open
 * and reports to the dialog instead. Notifications travel in one shared record, which holds good
 * only until the next one.
 */
#include "shell/pickers/pickers.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/colour_button.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/trace.h"
#include "platform/ui/key_grab.h"
#include "platform/ui/keys.h"
#include "print/preview/grid_chooser.h"
#include "shell/pickers/internet_menus.h"

namespace {

// A new kind needs a row in kKinds and a case in hitOf, itemRect and itemCount; infoOf and
// kindOfClass take the first row, the colour picker, for one they cannot find.
enum class Kind { Colour, LineType, Pattern, Gradation, FontColour, TableLineType, TableSize };

struct KindInfo {
    Kind kind;
    const char* className;
    // open() adds the border to this, so the colour picker's 170 by 154 becomes a window of 172 by
    // 156; inside a dialog there is no border and the size is used as it is.
    SIZE size;  // the client area (the table size picker sizes itself)
};

// The class name is what ties a window to its kind: kindOfClass reads it back while the window is
// being created. The sizes must agree with itemRect; for colours, 16 cells of 10 pixels and a
// margin of 5 on both sides make 170.
constexpr KindInfo kKinds[] = {
    {Kind::Colour, "PopupSelectColor", {170, 154}},
    {Kind::LineType, "PopupSelectLineType", {133, 212}},
    {Kind::Pattern, "PopupSelectPatternType", {71, 178}},
    {Kind::Gradation, "PopupSelectGradationType", {152, 32}},
    {Kind::FontColour, "FontColorSelect", {80, 40}},
    {Kind::TableLineType, "TableLineTyleSelect", {98, 80}},
    {Kind::TableSize, "TBLCellSelect", {0, 0}},
};

// The table size grid.
constexpr int kPitch = 17;
constexpr int kCaption = 15;
// The mouse chooses below the caption's top 11 pixels and up to eight
// squares beyond the right and bottom edges, where the grid grows.
constexpr int kTrackTop = 11;
constexpr int kGrowReach = 8 * kPitch;
constexpr int kDefaultMaxColumns = 35;
constexpr int kDefaultMaxRows = 35;
constexpr int kStartColumns = 5;
constexpr int kStartRows = 4;
constexpr int kFrame = 1;  // the pickers' border, each side
constexpr int kNothingChosenText = RES_TEXT(5942);

// Allocated in WM_CREATE, owned by the window and deleted in WM_NCDESTROY.
struct Picker {
    Kind kind = Kind::Colour;
    HWND parent = nullptr;  // told when the picker closes (the bar)
    HWND owner = nullptr;   // receives the choice
    int id = 0;
    int current = -1;  // the item (colour: cell) marked as chosen
    int hot = -1;      // the item under the mouse
    // What kPickerGetValue answers for a colour picker while no cell is hot; it may be a colour
    // that the palette does not hold.
    COLORREF colour = kMixedColour;
    COLORREF given = kMixedColour;  // the colour a dialog set
    bool pressed = false;  // a press inside came; only then a release chooses
    // Inside a dialog's host control: the picker stays open and tells the
    // dialog of each choice.
    bool inDialog = false;
    // The table size grid.
    int columns = 0, rows = 0;
    // The size of the grid drawn. selectSize only enlarges it; placeTableSize cuts it down where
    // the screen ends.
    int shownColumns = kStartColumns, shownRows = kStartRows;
    int maxColumns = kDefaultMaxColumns, maxRows = kDefaultMaxRows;
};

// Shared by all pickers and overwritten by each notification or query. Picker_NotifyOf recognises
// it by its address.
PickerNotify g_note;

const KindInfo& infoOf(Kind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

// Null before WM_CREATE has stored the record and after WM_NCDESTROY has cleared it.
Picker* pickerOf(HWND hwnd) {
    return reinterpret_cast<Picker*>(GetWindowLongPtr(hwnd, 0));
}

// ---- Hit tests ------------------------------------------------------------------------------

int hitOf(const Picker& p, int x, int y) {
    switch (p.kind) {
        case Kind::Colour:
            return Picker_ColorHit(x, y);
        case Kind::LineType:
            return Picker_LineTypeHit(x, y);
        case Kind::Pattern:
            return Picker_PatternHit(x, y);
        case Kind::Gradation:
            return Picker_GradationHit(x, y);
        case Kind::FontColour:
            return Picker_FontColorHit(x, y);
        case Kind::TableLineType:
            return Picker_TableLineTypeHit(x, y);
        // The grid has no numbered items; tableSizeAt works out its columns and rows.
        case Kind::TableSize:
            return -1;
    }
    return -1;
}

// An item's frame in client pixels.
RECT itemRect(Kind kind, int i) {
    switch (kind) {
        case Kind::Colour: {
            // Cell 18 is column 2 of row 1, so its corner is at (25, 14). Picker_ColorHit reverses
            // this sum, and the two must change together.
            const int x = 5 + (i % 16) * 10, y = 5 + (i / 16) * 9;
            return {x, y, x + 10, y + 9};
        }
        case Kind::LineType: {
            // The twelve lines stand in three groups with gaps of 6 pixels: item 4 starts at 68,
            // item 5 at 90 and item 8 at 144. Picker_LineTypeHit relies on the same starts.
            const int extra = i >= 8 ? 12 : i >= 5 ? 6 : 0;
            const int y = 16 * i + 4 + extra;
            return {4, y, 128, y + 16};
        }
        case Kind::Pattern:
            return {4, 24 * i + 4, 66, 24 * i + 28};
        case Kind::Gradation:
            return {30 * i + 1, 1, 30 * i + 31, 31};
        case Kind::FontColour: {
            const int row = i / 4, column = i % 4;
            // Each frame is 20 by 19 pixels on a pitch of 19 by 18, so neighbours share one pixel
            // line.
            return {4 + 19 * column, 4 + 18 * row, 24 + 19 * column, 23 + 18 * row};
        }
        case Kind::TableLineType:
            return {0, 16 * i, 98, 16 * i + 16};
        case Kind::TableSize:
            break;
    }
    return {};
}

// Also the bound for a mark: setInDialog and kPickerSetValue accept an item only below this count.
// The table size grid has 0, so no item of it can be marked.
int itemCount(Kind kind) {
    switch (kind) {
        case Kind::Colour:
            return 256;
        case Kind::LineType:
            return 12;
        case Kind::Pattern:
            return 7;
        case Kind::Gradation:
            return kGradationItems;
        case Kind::FontColour:
            return 8;
        case Kind::TableLineType:
            return 5;
        case Kind::TableSize:
            return 0;
    }
    return 0;
}

// ---- Painting ---------------------------------------------------------------------------------

struct Painter {
    HDC dc;
    // Callers give client pixels, while the drawing calls take the context's logical units. The
    // same conversion serves for positions and for lengths.
    std::int32_t u(int px) const { return L20_DcPixToLogW(dc, px); }
    std::int32_t v(int px) const { return L20_DcPixToLogH(dc, px); }
    void fill(const RECT& r, COLORREF c) const {
        L20_DcFillRect(dc, {u(r.left), v(r.top), u(r.right - r.left), v(r.bottom - r.top)}, c);
    }
    void line(int x1, int y1, int x2, int y2, COLORREF c) const {
        L20_DcSetPen(dc, DcPenStyle::Solid, 0, c);
        L20_DcLine(dc, u(x1), v(y1), u(x2), v(y2));
    }
    // A 3-D frame: light on the top and left, dark on the bottom and right.
    void frame3d(const RECT& r, COLORREF light, COLORREF dark) const {
        // A rectangle's right and bottom lie just outside it, hence the - 1 for the dark edges.
        line(r.left, r.top, r.right - 1, r.top, light);
        line(r.left, r.top, r.left, r.bottom - 1, light);
        line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, dark);
        line(r.right - 1, r.top, r.right - 1, r.bottom, dark);
    }
    void outline(const RECT& r, COLORREF c) const { frame3d(r, c, c); }
};

// A COLORREF keeps blue in its high byte and red in its low byte, so this is blue and 0x0000FF,
// used to cross out "no colour", is red.
constexpr COLORREF kBlue = 0xFF0000;

// The gradation picker's items: no gradient, then the four gradient shapes
// (the item is the gradient's style), each from blue in its top-left
// corner to white.
DcFill gradationFace(int item) {
    DcFill f;
    if (item == 0) {
        f.kind = DcFillKind::Solid;
        f.color = 0xFFE0C0;
        return f;
    }
    f.kind = DcFillKind::Gradient;
    f.color = kBlue;
    f.gradientTo = 0xFFFFFF;
    // The item number is cast straight to the shape, so the order of DcGradient decides what items
    // 1 and up look like.
    f.gradientShape = static_cast<DcGradient>(item);
    f.gradientAngle = 45;
    f.gradientCentreX = f.gradientCentreY = 0;
    return f;
}
// The colour in an item's top-left corner: the plain colour or the
// gradient's start.
bool gradationCornerIsBlue(int item) {
    return gradationFace(item).color == kBlue;
}

// `kind` is the item's number in the line pickers. The table line picker has five items and so
// reaches only kinds 0 to 4; the thicker lines belong to the other one.
void paintLineSample(const Painter& p, const RECT& r, int kind) {
    const int y = (r.top + r.bottom) / 2;
    const COLORREF ink = 0x000000;
    switch (kind) {
        case 0:  // none: a thin grey guide
            p.line(r.left + 6, y, r.right - 6, y, 0xC0C0C0);
            break;
        case 1:
            p.line(r.left + 6, y, r.right - 6, y, ink);
            break;
        case 2:  // dashes
            // Four pixels of dash and two of gap; the minimum keeps the last dash from running
            // past the right margin.
            for (int x = r.left + 6; x < r.right - 6; x += 6) p.line(x, y, std::min(x + 4, r.right - 6), y, ink);
            break;
        case 3:  // dots
            for (int x = r.left + 6; x < r.right - 6; x += 3) p.line(x, y, x + 1, y, ink);
            break;
        case 4:  // double
            p.line(r.left + 6, y - 2, r.right - 6, y - 2, ink);
            p.line(r.left + 6, y + 1, r.right - 6, y + 1, ink);
            break;
        default: {
            // Thicker lines, one more pixel each.
            const int thickness = kind - 4;
            // The rows are centred on y: kind 8 has a thickness of 4 and covers y - 2 to y + 1.
            for (int t = 0; t < thickness; ++t)
                p.line(r.left + 6, y - thickness / 2 + t, r.right - 6, y - thickness / 2 + t, ink);
            break;
        }
    }
}

// Paints in layers: background, items, chosen mark, hot mark. The marks come last because they lie
// over the items, and the enlarged hot colour covers neighbouring cells too.
void paintItems(const Picker& pk, const Painter& p, const RECT& client) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    p.fill(client, face);
    switch (pk.kind) {
        case Kind::Colour:
            p.fill({0, 0, 170, 154}, 0xC6C6C6);
            p.frame3d({4, 4, 166, 150}, 0x808080, 0xFFFFFF);
            for (int i = 0; i < 256; ++i) {
                const RECT r = itemRect(pk.kind, i);
                if (i == 0) {
                    // No colour: white crossed out.
                    p.fill(r, 0xFFFFFF);
                    p.line(r.left, r.bottom - 1, r.right - 1, r.top, 0x0000FF);
                } else {
                    p.fill(r, kPickerColors[static_cast<std::size_t>(i)]);
                }
            }
            break;
        case Kind::LineType:
        case Kind::TableLineType:
            for (int i = 0; i < itemCount(pk.kind); ++i)
                paintLineSample(p, itemRect(pk.kind, i), pk.kind == Kind::LineType ? i : i);
            break;
        case Kind::Pattern:
            for (int i = 0; i < 7; ++i) {
                RECT r = itemRect(pk.kind, i);
                r = {r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
                const DcRect d{p.u(r.left), p.v(r.top), p.u(r.right - r.left), p.v(r.bottom - r.top)};
                L20_DcFillRect(p.dc, d, 0xFFFFFF);
                // Item 0 stays blank as "no pattern", so the hatches are one behind the items:
                // item 1 is hatch 0.
                if (i > 0) L20_DcHatchRect(p.dc, d, static_cast<DcHatch>(i - 1), 0x000000);
                p.outline(r, 0x000000);
            }
            break;
        case Kind::Gradation:
            for (int i = 0; i < kGradationItems; ++i) {
                const RECT r = itemRect(pk.kind, i);
                const DcRect d{p.u(r.left), p.v(r.top), p.u(r.right - r.left), p.v(r.bottom - r.top)};
                // Without a pen the rectangle gets no outline of its own; the gradation's mark is
                // the frame drawn further down.
                L20_DcSetPen(p.dc, DcPenStyle::Null, 0, 0);
                L20_DcSetFill(p.dc, gradationFace(i));
                L20_DcRectangle(p.dc, d);
            }
            break;
        case Kind::FontColour:
            p.frame3d({2, 2, client.right - 2, client.bottom - 2}, shadow, light);
            for (int i = 0; i < 8; ++i) {
                const RECT r = itemRect(pk.kind, i);
                const int column = i % 4, row = i / 4;
                p.frame3d({7 + 19 * column, 7 + 18 * row, 21 + 19 * column, 20 + 18 * row}, shadow, light);
                p.fill({8 + 19 * column, 8 + 18 * row, 19 + 19 * column, 18 + 18 * row},
                       kFontColors[static_cast<std::size_t>(i)].colour);
                (void)r;
            }
            break;
        case Kind::TableSize:
            break;
    }
    if (pk.kind == Kind::Gradation) {
        // The chosen one in a 2-pixel frame, black where its corner is blue.
        if (pk.current >= 0 && pk.current < kGradationItems) {
            const RECT r = itemRect(pk.kind, pk.current);
            const COLORREF ink = gradationCornerIsBlue(pk.current) ? 0x000000 : kBlue;
            p.outline(r, ink);
            p.outline({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, ink);
        }
        // Leaves before the general marks, so a gradation under the mouse is not highlighted.
        return;
    }
    // The chosen item and the hot one, drawn inside the window.
    if (pk.current >= 0 && pk.current < itemCount(pk.kind) && pk.current != pk.hot) {
        RECT r = itemRect(pk.kind, pk.current);
        p.frame3d(r, 0x000000, 0x000000);
    }
    if (pk.hot >= 0 && pk.hot < itemCount(pk.kind)) {
        RECT r = itemRect(pk.kind, pk.hot);
        if (pk.kind == Kind::Colour) {
            // The hot colour, enlarged.
            r = {r.left + 1 - 4, r.top + 1 - 4, r.left + 1 + 14, r.top + 1 + 13};
            r.left = std::max<LONG>(r.left, 1);
            r.top = std::max<LONG>(r.top, 1);
            // Measured anew from the corner, so the clamping cannot change the 18 by 17 size. Cell
            // 17 at (15, 14) is enlarged to (12, 11) - (30, 28); the last cell, at (155, 140),
            // ends at (170, 154), exactly the edge of the client area.
            r.right = r.left + 18;
            r.bottom = r.top + 17;
            p.fill(r, 0xC0C0C0);
            const RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            if (pk.hot == 0) {
                p.fill(inner, 0xFFFFFF);
                p.line(inner.left, inner.bottom - 1, inner.right - 1, inner.top, 0x0000FF);
            } else {
                p.fill(inner, kPickerColors[static_cast<std::size_t>(pk.hot)]);
            }
            p.frame3d(r, 0xFFFFFF, 0x000000);
        } else {
            p.frame3d(r, light, 0x000000);
        }
    }
}

void paintTableSize(HWND hwnd, const Picker& pk, const Painter& p, const RECT& client) {
    p.fill(client, GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    for (int j = 0; j < pk.shownRows; ++j)
        for (int i = 0; i < pk.shownColumns; ++i) {
            // The choice is a block from the top left: with 3 columns and 2 rows chosen, six
            // squares are dark.
            const bool chosen = i < pk.columns && j < pk.rows;
            // Boxes of 15 pixels on a pitch of 17, below the caption: the first is (1, 16) - (16,
            // 31).
            const RECT r{kPitch * i + 1, kPitch * j + 16, kPitch * i + 16, kPitch * j + 31};
            p.fill(r, chosen ? 0x804000 : 0xFFFFFF);
            p.outline(r, shadow);
        }
    (void)hwnd;
}

// BeginPaint and EndPaint run even without a record, since otherwise the area would stay invalid
// and WM_PAINT would come again and again.
void paint(HWND hwnd) {
    Picker* pk = pickerOf(hwnd);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    if (dc && pk) {
        const Painter p{dc};
        if (pk->kind == Kind::TableSize)
            paintTableSize(hwnd, *pk, p, client);
        else
            paintItems(*pk, p, client);
    }
    EndPaint(hwnd, &ps);
    if (pk && pk->kind == Kind::TableSize) {
        // Rows come first: three rows of five columns read "3 x 5". The caption is drawn after
        // EndPaint because Ui_DrawTextBoxes works on the window and not on the paint context.
        const std::string caption =
            pk->columns > 0 && pk->rows > 0
                ? std::to_string(pk->rows) + " x " + std::to_string(pk->columns)
                : L20_LoadResString(L20_CurrentResModule(), kNothingChosenText);
        Ui_DrawTextBoxes(hwnd, {{RECT{0, 0, client.right, kCaption}, caption, false, false}});
    }
}

// ---- Choosing and closing -----------------------------------------------------------------

void notify(Picker& pk, HWND hwnd, int code, int index, int value) {
    Picker_Notify(pk.owner, hwnd, pk.id, code, index, value);
}

// Posted, so the record outlives the function that asked for the close. The check is needed
// because the owner may have destroyed the picker while it was being notified.
void closePicker(HWND hwnd) {
    if (IsWindow(hwnd)) PostMessage(hwnd, WM_CLOSE, 0, 0);
}

// `item` must be valid for a colour picker, since it indexes the palette unchecked. After the
// notification only the window handle is used: the owner's handler may have ended the picker and
// with it the record.
void choose(HWND hwnd, Picker& pk, int item) {
    switch (pk.kind) {
        case Kind::Colour:
            notify(pk, hwnd, kPickerChosen, item, static_cast<int>(kPickerColors[static_cast<std::size_t>(item)]));
            break;
        case Kind::FontColour:
            notify(pk, hwnd, kPickerFontColour, item, 0);
            break;
        case Kind::TableSize:
            // The grid has no item number to give; the size travels in the value, packed by
            // Picker_TableSizeValue.
            notify(pk, hwnd, kPickerChosen, 0, Picker_TableSizeValue(pk.rows, pk.columns));
            break;
        case Kind::TableLineType:
            notify(pk, hwnd, kPickerChosen, item, 0);
            break;
        default:
            notify(pk, hwnd, kPickerChosen, item, item);
            break;
    }
    closePicker(hwnd);
}

// The picker asks its owner what is chosen now (-717).
int askCurrent(HWND hwnd, Picker& pk, int preset) {
    // With no owner to ask, the preset itself is the answer.
    if (!IsWindow(pk.owner)) return preset;
    g_note = PickerNotify{};
    g_note.window = hwnd;
    g_note.id = pk.id;
    g_note.code = kPickerQuery;
    g_note.value = preset;
    // The owner answers, or writes the answer into the record.
    const LRESULT answer =
        SendMessage(pk.owner, WM_NOTIFY, static_cast<WPARAM>(pk.id), reinterpret_cast<LPARAM>(&g_note));
    // A changed record wins over the message's result. An owner that leaves the record alone is
    // taken at its return value, even when that is 0.
    return g_note.value != preset ? g_note.value : static_cast<int>(answer);
}

// ---- The table size grid --------------------------------------------------------------------

void placeTableSize(HWND hwnd, Picker& pk) {
    // Keeps the window's top left corner and fits the size to the shown grid, cutting columns and
    // rows that would pass the right or bottom edge of the work area.
    RECT r{};
    GetWindowRect(hwnd, &r);
    SIZE size = Picker_TableSizeWindowSize(pk.shownColumns, pk.shownRows);
    const RECT work = Ui_WorkAreaAt(hwnd);
    // At the work area's edge the grid stops growing, in whole squares.
    if (r.left + size.cx > work.right) {
        // With 200 pixels to the right edge, (200 - 2) / 17 leaves 11 columns, a window 189 wide.
        // At least one column stays, even where none fits.
        const int fit = std::max<int>((work.right - r.left - 2 * kFrame) / kPitch, 1);
        pk.shownColumns = std::min(pk.shownColumns, fit);
        size = Picker_TableSizeWindowSize(pk.shownColumns, pk.shownRows);
    }
    if (r.top + size.cy > work.bottom) {
        const int fit = std::max<int>((work.bottom - r.top - kCaption - 2 * kFrame) / kPitch, 1);
        pk.shownRows = std::min(pk.shownRows, fit);
        size = Picker_TableSizeWindowSize(pk.shownColumns, pk.shownRows);
    }
    MoveWindow(hwnd, r.left, r.top, size.cx, size.cy, TRUE);
}

void selectSize(HWND hwnd, Picker& pk, int columns, int rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // A size beyond the maximum is refused as a whole and the old choice stays; it is not cut to
    // the maximum.
    if (columns > pk.maxColumns || rows > pk.maxRows) return;
    // The mouse reports many positions within one square; the same size again needs no repaint.
    if (columns == pk.columns && rows == pk.rows) return;
    pk.columns = columns;
    pk.rows = rows;
    if (columns > pk.shownColumns || rows > pk.shownRows) {
        // The shown grid grows and does not shrink when the choice becomes smaller again, so the
        // window keeps still as the mouse goes back.
        pk.shownColumns = std::max(pk.shownColumns, columns);
        pk.shownRows = std::max(pk.shownRows, rows);
        placeTableSize(hwnd, pk);
        // A grid kept inside the screen holds no more than it shows.
        pk.columns = std::min(pk.columns, pk.shownColumns);
        pk.rows = std::min(pk.rows, pk.shownRows);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void tableSizeAt(HWND hwnd, Picker& pk, POINT client) {
    // Picker_TableSizeCell takes screen positions, so the client position and the client area's
    // origin are both given in screen coordinates.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    POINT screen{client.x + origin.x, client.y + origin.y};
    const POINT cell = Picker_TableSizeCell(screen, origin);
    selectSize(hwnd, pk, cell.x, cell.y);
}

void tableSizeKey(HWND hwnd, Picker& pk, WPARAM key) {
    // The keys start from one square when nothing is chosen yet: the first Right gives two columns
    // and one row. Home, End, Page Up and Page Down move diagonally, changing columns and rows
    // together.
    const int c = std::max(pk.columns, 1), r = std::max(pk.rows, 1);
    switch (key) {
        case VK_LEFT:
            selectSize(hwnd, pk, c - 1, r);
            break;
        case VK_RIGHT:
            selectSize(hwnd, pk, c + 1, r);
            break;
        case VK_UP:
            selectSize(hwnd, pk, c, r - 1);
            break;
        case VK_DOWN:
            selectSize(hwnd, pk, c, r + 1);
            break;
        case VK_HOME:
            selectSize(hwnd, pk, c - 1, r - 1);
            break;
        case VK_END:
            selectSize(hwnd, pk, c - 1, r + 1);
            break;
        case VK_PRIOR:
            selectSize(hwnd, pk, c + 1, r - 1);
            break;
        case VK_NEXT:
            selectSize(hwnd, pk, c + 1, r + 1);
            break;
        case VK_RETURN:
            // A single row or column is no table of the grid's making.
            if (pk.columns > 1 && pk.rows > 1) {
                choose(hwnd, pk, 0);
                return;
            }
            closePicker(hwnd);
            return;
        case VK_ESCAPE:
            closePicker(hwnd);
            return;
        default:
            return;
    }
    // After a key that moves the choice, a mouse release counts as an answer, just as after a
    // press. Keys not handled here return earlier and leave this alone.
    pk.pressed = true;
}

// ---- The window procedure -------------------------------------------------------------------

Kind kindOfClass(HWND hwnd) {
    // The kind is not passed at creation, so it is read from the class name, which must match a
    // row of kKinds exactly.
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    for (const KindInfo& k : kKinds)
        if (std::string_view(name) == k.className) return k.kind;
    return Kind::Colour;
}

// While the mouse is captured, positions may be negative or beyond the client area, so all four
// edges are tested.
bool inside(HWND hwnd, POINT p) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
}

// ---- Inside a dialog -----------------------------------------------------------------------

// Tells the dialog (the host's parent) of a choice, by the host's id.
void tellDialog(HWND hwnd, WORD code, LPARAM value) {
    // The picker is a child of the host control and the host a child of the dialog, so two steps
    // up are needed. The dialog sees the host's id, as though the host had sent the command;
    // lParam carries the value and not a window handle.
    HWND host = GetParent(hwnd);
    HWND dialog = host ? GetParent(host) : nullptr;
    if (!dialog) return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(host)), code), value);
}

// The cell under the mark wins; without one the stored colour answers, so a colour missing from
// the palette comes back unchanged.
COLORREF hotColour(const Picker& pk) {
    return pk.hot >= 0 ? kPickerColors[static_cast<std::size_t>(pk.hot)] : pk.colour;
}

// While the left button is held the mark follows the mouse; only the
// release tells the dialog.
void dialogTrack(HWND hwnd, Picker& pk, POINT p) {
    const int hit = hitOf(pk, p.x, p.y);
    // Dragging off the items keeps the last mark.
    if (hit < 0) return;
    if (pk.kind == Kind::Colour) {
        // Both are set because hotColour reads `hot` and the other paths read `current`.
        pk.hot = pk.current = hit;
        pk.colour = kPickerColors[static_cast<std::size_t>(hit)];
    } else {
        pk.current = hit;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void dialogRelease(HWND hwnd, Picker& pk, POINT p) {
    if (!pk.pressed) return;
    pk.pressed = false;
    // Releasing the capture brings WM_CAPTURECHANGED, which in a dialog merely clears `pressed`
    // again.
    if (GetCapture() == hwnd) ReleaseCapture();
    dialogTrack(hwnd, pk, p);
    // A colour is told even when the button comes up outside, with the last cell dragged over. The
    // other kinds tell the dialog only of a release inside.
    if (pk.kind == Kind::Colour)
        tellDialog(hwnd, kPickerInDialogColour, static_cast<LPARAM>(hotColour(pk)));
    else if (inside(hwnd, p))
        tellDialog(hwnd, kPickerInDialogChanged, 0);
}

// What a dialog sets with 1124: a colour, a pattern from the fill value
// (a pattern flag and its index), a gradation item.
void setInDialog(Picker& pk, LPARAM l) {
    switch (pk.kind) {
        case Kind::Colour: {
            const auto value = static_cast<COLORREF>(l);
            pk.colour = pk.given = value;
            const auto at = std::find(kPickerColors.begin(), kPickerColors.end(), value);
            // A colour not in the palette marks nothing, and with `hot` at -1 hotColour then
            // answers `colour`, the value just set. For a colour held twice the first cell is
            // marked.
            pk.hot = pk.current = at == kPickerColors.end() ? -1 : static_cast<int>(at - kPickerColors.begin());
            return;
        }
        case Kind::Pattern:
            pk.current = Picker_PatternItemOfFill(static_cast<std::int32_t>(l));
            return;
        default: {
            const auto item = static_cast<int>(l);
            pk.current = item >= 0 && item < itemCount(pk.kind) ? item : -1;
            return;
        }
    }
}

void onMouseMove(HWND hwnd, Picker& pk, POINT p) {
    if (pk.inDialog) {
        // Without a held button a dialog's picker ignores the mouse; there is no hover highlight.
        if (pk.pressed) dialogTrack(hwnd, pk, p);
        return;
    }
    if (pk.kind == Kind::TableSize) {
        RECT client{};
        GetClientRect(hwnd, &client);
        // Beyond the right and bottom edges the grid grows; farther away,
        // or over the caption, nothing is chosen and the caption says that
        // a release there cancels.
        if (p.y >= kTrackTop && p.x >= 0 && p.x < client.right + kGrowReach &&
            p.y < client.bottom + kGrowReach) {
            tableSizeAt(hwnd, pk, p);
            // Moving over the grid counts as a press, so a drag begun on the bar's button can end
            // in a choice with a single release.
            pk.pressed = true;
        } else if (pk.columns != 0 || pk.rows != 0) {
            // Clearing the size makes a release here close the picker without a choice, as
            // onButtonUp needs both counts above 0.
            pk.columns = pk.rows = 0;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return;
    }
    const int hit = hitOf(pk, p.x, p.y);
    // Repaints only when the item under the mouse changes, not on every movement.
    if (hit == pk.hot) return;
    pk.hot = hit;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void onButtonDown(HWND hwnd, Picker& pk, POINT p) {
    if (pk.inDialog) {
        pk.pressed = true;
        // With the capture the drag and its release still arrive when the mouse leaves the small
        // child window.
        SetCapture(hwnd);
        dialogTrack(hwnd, pk, p);
        return;
    }
    if (!inside(hwnd, p)) {
        // The capture brings clicks from elsewhere here too; one outside the picker dismisses it.
        closePicker(hwnd);
        return;
    }
    pk.pressed = true;
    if (pk.kind == Kind::TableSize) {
        pk.shownColumns = std::max(kStartColumns, pk.shownColumns);
        tableSizeAt(hwnd, pk, p);
    } else {
        pk.hot = hitOf(pk, p.x, p.y);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void onButtonUp(HWND hwnd, Picker& pk, POINT p) {
    if (pk.inDialog) {
        dialogRelease(hwnd, pk, p);
        return;
    }
    // The click that opened the picker is not a choice.
    if (!pk.pressed) return;
    if (pk.kind == Kind::TableSize) {
        // Tracking reaches beyond the edges, but a release must fall inside: past a grid that
        // could grow no further, it closes the picker without a choice.
        if (inside(hwnd, p) && pk.columns > 0 && pk.rows > 0)
            choose(hwnd, pk, 0);
        else
            closePicker(hwnd);
        return;
    }
    // The release point decides, not the item pressed: a press on one item and a release on
    // another chooses the second.
    const int hit = hitOf(pk, p.x, p.y);
    if (hit >= 0)
        choose(hwnd, pk, hit);
    else
        closePicker(hwnd);
}

// Messages may arrive before WM_CREATE has stored the record or after WM_NCDESTROY has cleared it,
// so the cases that use it test `pk` first.
LRESULT pickerProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    Picker* pk = pickerOf(hwnd);
    switch (m) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(l);
            auto made = std::make_unique<Picker>();
            made->kind = kindOfClass(hwnd);
            made->parent = GetParent(hwnd);
            if (made->kind == Kind::TableSize && create && create->lpCreateParams) {
                // The opener's limits: {maximum columns, rows, shown columns, rows}.
                const auto* limits = static_cast<const TableSizeLimits*>(create->lpCreateParams);
                // The maxima are raised to at least 1 first, since std::clamp below needs an upper
                // bound not under its lower one. The limits are copied here and not kept, so the
                // opener's structure need only last for the creation.
                made->maxColumns = std::max(limits->maxColumns, 1);
                made->maxRows = std::max(limits->maxRows, 1);
                made->shownColumns = std::clamp(limits->shownColumns, 1, made->maxColumns);
                made->shownRows = std::clamp(limits->shownRows, 1, made->maxRows);
            }
            // From here the window owns the record, until WM_NCDESTROY deletes it.
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(made.release()));
            return 0;
        }
        case WM_NCDESTROY:
            // Comes before the record is deleted, because giving up the capture sends
            // WM_CAPTURECHANGED, whose handler reads the record.
            if (GetCapture() == hwnd) ReleaseCapture();
            // The grab is given back only if it is still this window's; a picker opened in the
            // meantime keeps its own.
            if (Ui_KeyGrab() == hwnd) Ui_SetKeyGrab(nullptr);
            if (pk && !pk->inDialog && IsWindow(pk->parent))
                SendMessage(pk->parent, kMsgToolbarNotify, 0, kToolbarDropDownClosed);
            delete pk;
            SetWindowLongPtr(hwnd, 0, 0);
            return 0;
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            // paint() fills the whole client area, so erasing it first would only flicker.
            return 1;
        case kPickerSetOwner:
            if (pk) {
                pk->id = static_cast<int>(w);
                pk->owner = reinterpret_cast<HWND>(l);
            }
            return 0;
        case kPickerSetValue:
            if (!pk) return 0;
            if (pk->inDialog) {
                setInDialog(*pk, l);
                InvalidateRect(hwnd, nullptr, FALSE);
                return 0;
            }
            if (pk->kind == Kind::Colour) {
                const int preset = pk->id == 20213 ? 0x20000 : 0x30000;
                // A nonzero `w` asks the owner, otherwise `l` is the value itself. The query uses
                // the id and the owner, so kPickerSetOwner must come first.
                const auto value = static_cast<COLORREF>(w != 0 ? askCurrent(hwnd, *pk, preset) : l);
                pk->colour = value;
                const auto at = std::find(kPickerColors.begin(), kPickerColors.end(), value);
                // The mixed colour marks nothing; neither does a colour outside the palette,
                // though it is still kept in `colour`.
                pk->current = value == kMixedColour || at == kPickerColors.end()
                                  ? -1
                                  : static_cast<int>(at - kPickerColors.begin());
            } else {
                // The owner is asked what the line or the fill is now.
                const int preset = pk->kind == Kind::Pattern ? 0x50000 : 0x40000;
                const int value = w != 0 ? askCurrent(hwnd, *pk, preset) : static_cast<int>(l);
                // Only an item of the picker is marked; -1 and any other
                // answer mark nothing.
                pk->current = value >= 0 && value < itemCount(pk->kind) ? value : -1;
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case kPickerGetValue:
            if (!pk) return 0;
            // A colour picker answers with a colour, the others with the number of the marked
            // item, or -1 for none.
            if (pk->kind == Kind::Colour) return static_cast<LRESULT>(hotColour(*pk));
            return pk->current;
        case kPickerForget:
            if (pk) pk->current = -1;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case kPickerClearHot:
            if (pk) {
                pk->hot = -1;
                // Needed besides clearing `hot`, since kPickerGetValue falls back on this colour
                // and would otherwise report the old one.
                pk->colour = kNoColour;
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_MOUSEMOVE:
            if (pk) onMouseMove(hwnd, *pk, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
            return 0;
        case WM_RBUTTONDOWN:
            // A dialog's picker answers the left button only.
            if (pk && pk->inDialog) return 0;
            // In a pop-up a right press marks an item or dismisses like a left one, but only the
            // left button's release chooses.
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (pk) onButtonDown(hwnd, *pk, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
            return 0;
        case WM_LBUTTONUP:
            if (pk) onButtonUp(hwnd, *pk, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
            return 0;
        case WM_KEYDOWN:
            if (!pk) return 0;
            if (pk->kind == Kind::TableSize)
                tableSizeKey(hwnd, *pk, w);
            else if (w == VK_ESCAPE && !pk->inDialog)
                closePicker(hwnd);
            return 0;
        // `l` is the window that gains the capture. A pop-up cannot notice clicks elsewhere
        // without the capture, so it closes when another window takes it.
        case WM_CAPTURECHANGED:
            // Another window took the mouse: the picker is done (a
            // dialog's stays, the drag ends).
            if (pk && pk->inDialog)
                pk->pressed = false;
            else if (reinterpret_cast<HWND>(l) != hwnd)
                closePicker(hwnd);
            return 0;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, m, w, l);
    }
}

bool registerClass(const char* name) {
    WNDCLASS existing;
    if (GetClassInfo(nullptr, name, &existing)) {
        // The name alone is not enough: the class counts as ours only when its window procedure is
        // pickerProc.
        if (existing.lpfnWndProc == pickerProc) return true;
        // The print preview's stand-in for the table size grid gives way
        // to the program's own.
        UnregisterClass(name, nullptr);
    }
    WNDCLASS wc;
    wc.lpfnWndProc = pickerProc;
    // Room for the one pointer that pickerOf reads at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.cursor = IDC_ARROW;
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

HWND open(Kind kind, HWND parent, HWND owner, int x, int y, int commandId) {
    const KindInfo& info = infoOf(kind);
    if (!registerClass(info.className)) return nullptr;
    // The grid starts with 5 columns and 4 rows: 5 * 17 + 2 = 87 wide and 4 * 17 + 15 + 2 = 85
    // high.
    SIZE size = kind == Kind::TableSize ? Picker_TableSizeWindowSize(kStartColumns, kStartRows)
                                        : SIZE{info.size.cx + 2 * kFrame, info.size.cy + 2 * kFrame};
    const RECT work = Ui_WorkAreaAt(parent);
    RECT place{};
    if (kind == Kind::TableSize || kind == Kind::FontColour || kind == Kind::TableLineType) {
        POINT cursor{x, y};
        // The cursor matters only when the picker would pass the bottom of the work area; if its
        // position cannot be read, the requested point stands in.
        GetCursorPos(&cursor);
        // Both forms come to the opening width plus one: the grid is 87 wide and steps 88 to the
        // left of the cursor.
        const int step = kind == Kind::TableSize ? 86 + 2 * kFrame : size.cx + 1;
        place = Picker_PlaceInWorkArea(x, y, size, work, cursor, step);
    } else {
        RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        place = Picker_PlaceUnderButton(x, y, size, work, screen);
    }
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, info.className, "",
                               WS_POPUP | WS_BORDER, place.left, place.top, size.cx, size.cy,
                               parent, nullptr, nullptr, nullptr);
    if (!hwnd) return nullptr;
    if (Picker* pk = pickerOf(hwnd)) pk->parent = parent;
    // Before kPickerSetValue, because that message may at once query the owner under this command
    // id.
    SendMessage(hwnd, kPickerSetOwner, static_cast<WPARAM>(commandId), reinterpret_cast<LPARAM>(owner));
    if (kind == Kind::Colour || kind == Kind::Pattern || kind == Kind::LineType)
        SendMessage(hwnd, kPickerSetValue, static_cast<WPARAM>(commandId), 0);
    // Shown only once the mark is set, and without activation, so the window being worked in stays
    // active.
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // Brings clicks outside the picker to onButtonDown, which closes it.
    SetCapture(hwnd);
    // A bar's picker takes the keys too (the table size grid answers the
    // arrows and Enter, every one Escape); a dialog's colour button opens
    // one with no command, whose keys stay the dialog's.
    if (commandId != 0) Ui_SetKeyGrab(hwnd);
    return hwnd;
}

// A drop-down button's picker: the bar's host hears the choice and sends
// it to the frame as the button's command.
template <Kind K>
HWND dropDown(HWND toolbar, int x, int y, const ToolButton& button) {
    return open(K, toolbar, GetParent(toolbar), x, y, button.id);
}

// The picker of a class inside a dialog's host control, at its top-left
// corner, sized to its face.
HWND makeInDialog(HWND host, const char* className) {
    const KindInfo* info = nullptr;
    for (const KindInfo& k : kKinds)
        if (std::string_view(className) == k.className) info = &k;
    // Only these serve inside dialogs.
    if (!info || (info->kind != Kind::Colour && info->kind != Kind::Pattern && info->kind != Kind::Gradation))
        return nullptr;
    if (!registerClass(info->className)) return nullptr;
    // A child without a border, so the client area is exactly the size in kKinds and the hit tests
    // hold unchanged.
    HWND hwnd = CreateWindowEx(0, info->className, "", WS_CHILD | WS_VISIBLE, 0, 0, info->size.cx,
                               info->size.cy, host, ChildIdMenu(0), nullptr, nullptr);
    if (!hwnd) return nullptr;
    if (Picker* pk = pickerOf(hwnd)) {
        // Set after creation, as WM_CREATE cannot tell the two uses apart. From here on the picker
        // stays open after a choice and does not send the closing message to its parent.
        pk->inDialog = true;
        pk->parent = host;
        pk->current = pk->hot = -1;
    }
    return hwnd;
}

}  // namespace

// ---- Tables -----------------------------------------------------------------------------------

const std::array<COLORREF, 256> kPickerColors = [] {
    // Cell 0 is "no colour", 1 to 15 are plain colours, 16 to 31 greys and 32 to 255 the ramps.
    // The order matters: the index is the cell's place in the picker and the number sent to the
    // owner.
    std::array<COLORREF, 256> c{};
    constexpr COLORREF kFirstRow[16] = {
        kNoColour, 0x0000FFFF, 0x00FF00FF, 0x000000FF, 0x00FFFF00, 0x0000FF00, 0x00FF0000, 0x00C0C0C0,
        0x00808080, 0x00008080, 0x00800080, 0x00000080, 0x00808000, 0x00008000, 0x00800000, 0x00000000};
    for (int i = 0; i < 16; ++i) c[static_cast<std::size_t>(i)] = kFirstRow[i];
    // White, then greys down to 0x010101.
    for (int i = 0; i < 16; ++i) {
        // Steps of 17: 255, 238 and so on down to 17. The last would be 0, but black already
        // stands in cell 15, so it becomes 1.
        const auto g = static_cast<COLORREF>(i == 15 ? 1 : 255 - i * 17);
        c[static_cast<std::size_t>(16 + i)] = g | g << 8 | g << 16;
    }
    // Ramps from pale to dark of fourteen hues (red, green, blue as RGB).
    struct Hue {
        int r, g, b;
    };
    constexpr Hue kHues[14] = {{255, 0, 0},   {255, 128, 0},  {255, 255, 0}, {160, 255, 0},
                               {0, 200, 0},   {0, 200, 130},  {0, 255, 255}, {80, 170, 255},
                               {0, 0, 255},   {140, 0, 255},  {255, 0, 255}, {160, 0, 160},
                               {150, 90, 40}, {120, 110, 160}};
    for (int h = 0; h < 14; ++h)
        for (int i = 0; i < 16; ++i) {
            // The first half blends from white into the hue, the second
            // darkens it.
            auto channel = [i](int v) {
                // For a channel of 0 the steps run from 224 down to 0, so step 7 is the hue
                // itself. For 255 they stay at 255, then fall from 226 at step 8 to 28 at step 15,
                // short of black.
                if (i < 8) return 255 - (255 - v) * (i + 1) / 8;
                return v * (16 - i) / 9;
            };
            const COLORREF rgb = static_cast<COLORREF>(channel(kHues[h].r)) |
                                 static_cast<COLORREF>(channel(kHues[h].g)) << 8 |
                                 static_cast<COLORREF>(channel(kHues[h].b)) << 16;
            // Each hue fills one row of the picker; the last, 13, ends at 32 + 13 * 16 + 15 = 255,
            // the end of the array.
            c[static_cast<std::size_t>(32 + h * 16 + i)] = rgb;
        }
    return c;
}();

// In picker order, two rows of four. The owner is sent only the index, so the order is part of
// what the notification means.
const std::array<FontColor, 8> kFontColors = {{
    {0x000000, "Black"},
    {0xFF0000, "Blue"},
    {0x008000, "Green"},
    {0xFFFF00, "Turquoise"},
    {0x0000FF, "Red"},
    {0xFF00FF, "Pink"},
    {0x00FFFF, "Yellow"},
    {0xFFFFFF, "White"},
}};

// Sent, not posted: the owner has dealt with the record when this returns. A handler that sets off
// another notification overwrites the record, so it should first read what it needs. Without a
// living owner nothing is sent and the answer is 0.
LRESULT Picker_Notify(HWND owner, HWND picker, int commandId, int code, int index, int value) {
    if (!IsWindow(owner)) return 0;
    g_note = PickerNotify{};
    g_note.window = picker;
    g_note.id = commandId;
    g_note.code = code;
    g_note.index = index;
    g_note.value = value;
    return SendMessage(owner, WM_NOTIFY, static_cast<WPARAM>(commandId), reinterpret_cast<LPARAM>(&g_note));
}

// Compares addresses and does not read through lParam, so a WM_NOTIFY from any other sender just
// gives null.
const PickerNotify* Picker_NotifyOf(LPARAM lParam) {
    return lParam == reinterpret_cast<LPARAM>(&g_note) ? &g_note : nullptr;
}

// ---- Geometry ---------------------------------------------------------------------------------

int Picker_ColorHit(int x, int y) {
    // The margin is tested first because integer division rounds towards zero: x = 4 would give (4
    // - 5) / 10 = 0 and pass for column 0. The point (37, 20) is column 3 of row 1, cell 19.
    if (x <= 4 || y <= 4) return -1;
    const int column = (x - 5) / 10, row = (y - 5) / 9;
    if (column >= 16 || row >= 16) return -1;
    return row * 16 + column;
}

int Picker_LineTypeHit(int x, int y) {
    if (x < 4 || x > 129) return -1;
    // The minimum is for y = 84, the first pixel of the gap, where 80 / 16 would give item 5.
    if (y >= 4 && y <= 84) return std::min((y - 4) / 16, 4);
    // Items 5-7 and 8-11 sit lower by the gaps between the groups.
    if (y >= 85 && y <= 137) return std::clamp(5 + (y - 90) / 16, 5, 7);
    // The gap above a group counts as its first item: y from 138 to 143 still gives 8, and 207
    // gives 11.
    if (y >= 138 && y <= 207) return std::clamp(8 + (y - 144) / 16, 8, 11);
    return -1;
}

int Picker_PatternHit(int x, int y) {
    if (x < 4 || x > 67 || y < 4 || y > 174) return -1;
    // Seven items of 24 pixels end at y = 171; the last pixels up to 174 also count as item 6.
    return std::min((y - 4) / 24, 6);
}

int Picker_GradationHit(int x, int y) {
    if (x <= 0 || y <= 0 || y > 31) return -1;
    // Items are 30 pixels wide from x = 1 on: x = 30 is still item 0 and x = 31 is item 1.
    const int item = (x - 1) / 30;
    return item < kGradationItems ? item : -1;
}

int Picker_PatternItemOfFill(std::int32_t fill) {
    if (!(fill & kFillPatternFlag)) return 0;
    // Item 0 is "no pattern", so pattern 2 is item 3; indices above 5 all mark the last item.
    return std::min((fill & 0xFFFFFF) + 1, 6);
}

int Picker_FontColorHit(int x, int y) {
    if (x < 4 || y < 4) return -1;
    // The point (45, 30) is column 2 of row 1, item 6. On the pixel line shared by two frames the
    // later item wins.
    const int column = (x - 4) / 19, row = (y - 4) / 18;
    if (column > 3 || row > 1) return -1;
    return row * 4 + column;
}

int Picker_TableLineTypeHit(int x, int y) {
    if (x < 0 || x >= 98 || y < 0 || y >= 80) return -1;
    return y / 16;
}

RECT Picker_PlaceUnderButton(int x, int y, SIZE size, const RECT& work, const RECT& screen) {
    // Too low for the screen, it opens above the point instead: at y = 1000 with a height of 156
    // on a screen ending at 1080, it moves up by 182 to 818.
    if (y + size.cy > screen.bottom) y -= size.cy + 26;
    // std::clamp needs its upper bound not below the lower one, so the inner maximum covers a
    // picker wider than the work area, which then starts at the left edge.
    x = std::clamp<int>(x, work.left, std::max<int>(work.right - size.cx, work.left));
    return {x, y, x + size.cx, y + size.cy};
}

RECT Picker_PlaceInWorkArea(int x, int y, SIZE size, const RECT& work, POINT cursor, int leftStep) {
    x = std::clamp<int>(x, work.left, std::max<int>(work.right - size.cx, work.left));
    y = std::max<int>(y, work.top);
    if (y + size.cy > work.bottom) {
        // Near the bottom it opens at the cursor, standing on the bottom.
        y = std::max<int>(work.bottom - size.cy, work.top);
        x = cursor.x + 1;
        // No room to the right of the cursor, so it opens to the left; the left edge of the work
        // area has the last word.
        if (x + size.cx > work.right) x = cursor.x - leftStep;
        x = std::max<int>(x, work.left);
    }
    return {x, y, x + size.cx, y + size.cy};
}

SIZE Picker_TableSizeWindowSize(int columns, int rows) {
    if (columns <= 0 || rows <= 0) return {0, 0};
    return {kPitch * columns + 2 * kFrame, kPitch * rows + kCaption + 2 * kFrame};
}

POINT Picker_TableSizeCell(POINT screen, POINT origin) {
    // The client point (40, 50) gives 40 / 17 + 1 = 3 columns and (50 - 15) / 17 + 1 = 3 rows.
    // Points on the caption or left of the grid count as the first square.
    return {std::max<LONG>((screen.x - origin.x) / kPitch + 1, 1),
            std::max<LONG>((screen.y - origin.y - kCaption) / kPitch + 1, 1)};
}

int Picker_TableSizeValue(int rows, int columns) {
    // Three rows of five columns make 0x30005. The columns must fit in 16 bits, or they would run
    // into the rows.
    return rows << 16 | columns;
}

bool Picker_TableSizeState(HWND picker, int* columns, int* rows, int* shownColumns, int* shownRows) {
    // On false the four results are left untouched, so the caller must not read them then.
    const Picker* pk = IsWindow(picker) ? pickerOf(picker) : nullptr;
    if (!pk || pk->kind != Kind::TableSize) return false;
    *columns = pk->columns;
    *rows = pk->rows;
    *shownColumns = pk->shownColumns;
    *shownRows = pk->shownRows;
    return true;
}

// ---- Opening ------------------------------------------------------------------------------------

HWND Picker_CreateColorPopup(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(Kind::Colour, parent, owner, x, y, commandId);
}
HWND Picker_CreateLineTypePopup(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(Kind::LineType, parent, owner, x, y, commandId);
}
HWND Picker_CreatePatternPopup(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(Kind::Pattern, parent, owner, x, y, commandId);
}
HWND Picker_CreateFontColorPopup(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(Kind::FontColour, parent, owner, x, y, commandId);
}
HWND Picker_CreateTableLineType(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(Kind::TableLineType, parent, owner, x, y, commandId);
}
HWND Picker_CreateTableSize(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(Kind::TableSize, parent, owner, x, y, commandId);
}

int Picker_RegisterPopupClasses() {
    // Stops at the first class that fails, before the dialogs' opener and maker are installed.
    for (const KindInfo& k : kKinds)
        if (!registerClass(k.className)) return 0;
    // The dialogs' colour buttons open this colour picker.
    Picker_SetColourPopupOpener(
        [](HWND owner, int x, int y) { return Picker_CreateColorPopup(owner, owner, x, y, 0); });
    // Lets dialogs make pickers by class name without calling this code directly.
    Picker_SetInDialogMaker(&makeInDialog);
    return 1;
}

// The pickers of other files, opened the same way.
template <HWND (*Create)(HWND, HWND, int, int, int)>
HWND dropDownOf(HWND toolbar, int x, int y, const ToolButton& button) {
    // The creating function is a template argument, so each picker yields a plain function that
    // Picker_DropDownFor can hand out.
    return Create(toolbar, GetParent(toolbar), x, y, button.id);
}

// Answers with the function and opens nothing yet; null means that the command has no picker here.
// Commands sharing a picker stay distinct, because the button's own id is passed on when it opens.
ToolDropDown Picker_DropDownFor(int commandId) {
    switch (commandId) {
        case 20213:
        case 20214:
            return &dropDown<Kind::Colour>;
        case 20215:
            return &dropDown<Kind::LineType>;
        case 20216:
            return &dropDown<Kind::Pattern>;
        case 20209:
            return &dropDownOf<&Picker_CreateDrawTemplatePopup>;
        case 20370:
            return &dropDownOf<&Picker_CreateBulletTemplatePopup>;
        case 20371:
            return &dropDownOf<&Picker_CreateLineTemplatePopup>;
        case 20372:
            return &dropDownOf<&Picker_CreateHtmlStyleMenu>;
        case 10093:
            return &dropDownOf<&Picker_CreateBookmarkMenu>;
        case 16124:
            return &dropDown<Kind::TableLineType>;
        case 20460:
        case 20335:
        case 20336:
            return &dropDown<Kind::FontColour>;
        case 20105:
            return &dropDown<Kind::TableSize>;
        default:
            return nullptr;
    }
}
