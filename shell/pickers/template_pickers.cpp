// The template pickers: a grid of the recent drawing templates (with an
// extra cell that opens the gallery), of the bullet pictures and of the
// line pictures, with the hot item's name in a strip below the grid. The
// bullet and line images are read once per interface language and kept.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "objects/drawing/draw_template_insert.h"
#include "objects/drawing/draw_templates.h"
#include "platform/draw/draw_context.h"
#include "platform/files.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/key_grab.h"
#include "platform/ui/keys.h"
#include "platform/utf8_cut.h"
#include "shell/pickers/pickers.h"
#include "shell/toolbars.h"

namespace {

// Height in pixels of the name strip. The window size, the strip's frame and the caption's text
// box are all worked out from it, so the three stay in step.
constexpr int kCaptionStrip = 20;
constexpr int kExtraCaption = RES_TEXT(6209);
// A limit in bytes, not characters; in UTF-8 a letter outside ASCII takes two or more of them.
constexpr std::size_t kExtraCaptionBytes = 50;

// The grid and picture size of one family, in pixels. Painting, hit testing and the window size
// all derive from these numbers, so a change here moves them together.
struct FamilyInfo {
    TemplateFamily family;
    const char* className;
    int columns, rows;
    int imageWidth, imageHeight;
};
// Found by the family field, so the order of the rows is free. The class names must differ,
// because each is registered separately when first opened.
constexpr FamilyInfo kFamilies[] = {
    {TemplateFamily::Drawing, "PopupSelectDrawTemplate", 5, 3, kTplPreviewSide, kTplPreviewSide},
    {TemplateFamily::Bullet, "PopupSelectBulletTemplate", 5, 3, kTplPreviewSide, kTplPreviewSide},
    {TemplateFamily::Line, "PopupSelectLineTemplate", 2, 8, 5 * kTplPreviewSide, kTplPreviewSide},
};

// Returns a reference into the constant table, valid for the whole run; a family without a row
// gets the drawing templates' layout.
const FamilyInfo& infoOf(TemplateFamily family) {
    for (const FamilyInfo& f : kFamilies)
        if (f.family == family) return f;
    return kFamilies[0];
}

// Lets unique_ptr own an image, so clearing or replacing a list also frees its pictures.
struct ImageFree {
    void operator()(DcImage* image) const { L20_DcImageFree(image); }
};
using Image = std::unique_ptr<DcImage, ImageFree>;

// Can be moved but not copied, since it owns its image.
struct Item {
    std::string name;
    Image image;  // null: drawn as an empty cell
};
using ImageList = std::vector<Item>;

// Kept between openings while the interface language stays (the
// descriptions are in it; empty: not read); the drawing templates' list is
// made afresh.
ImageList g_bullets, g_lines;
// Each is set after its list is read, so a list that came out empty still counts as read and is
// not tried again until the language changes or the lists are freed.
std::string g_bulletsLanguage, g_linesLanguage;

// Null when the file cannot be read; the caller keeps the item, so its name still shows over an
// empty cell.
Image imageOfFile(const std::string& path) {
    std::string bytes;
    if (File_ReadAll(path, bytes) != 0) return nullptr;
    return Image(L20_DcImageFromBytes(std::as_bytes(std::span(bytes.data(), bytes.size()))));
}

// A stored preview is a device-independent bitmap: behind a file header it
// reads as any BMP file.
Image imageOfPreview(const std::vector<std::uint8_t>& dib) {
    // A BITMAPINFOHEADER is 40 bytes; anything shorter is refused, which also keeps the fixed
    // offsets read below within the data.
    if (dib.size() < 40) return nullptr;
    // The BMP file header is 14 bytes; its reserved fields stay zero.
    std::vector<std::uint8_t> file(14, 0);
    // Writes little-endian whatever the machine's byte order: 54 becomes 36 00 00 00 in hex.
    const auto put32 = [&file](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(14 + dib.size()));
    // The bitmap's first field is its own header size. The top byte is widened to unsigned before
    // the shift so that it cannot run into a sign bit.
    const std::uint32_t header = dib[0] | dib[1] << 8 | dib[2] << 16 | static_cast<std::uint32_t>(dib[3]) << 24;
    const std::uint32_t bits = dib.size() > 15 ? static_cast<std::uint32_t>(dib[14] | dib[15] << 8) : 0;
    // Up to 8 bits per pixel a full palette of four-byte entries lies before the pixels. With a
    // 40-byte header, 8 bits give 1024 palette bytes and a pixel offset of 14 + 40 + 1024 = 1078;
    // 24 bits give no palette and 54.
    const std::uint32_t colours = bits <= 8 ? (1u << bits) * 4 : 0;
    put32(10, 14 + header + colours);
    file.insert(file.end(), dib.begin(), dib.end());
    return Image(L20_DcImageFromBytes(std::as_bytes(std::span(file.data(), file.size()))));
}

// The bullet or line pictures. The list's count names its last item (the
// items run from 0 to it), so every index is checked against the list.
ImageList readPictures(int (*count)(), int (*path)(int, std::string*), std::string (*desc)(int)) {
    ImageList list;
    const int last = count();
    for (int i = 0; i <= last; ++i) {
        std::string file;
        // An index without a path adds no item, whereas a path whose file cannot be read adds one
        // with a null image.
        if (!path(i, &file)) continue;
        list.push_back({desc(i), imageOfFile(file)});
    }
    return list;
}

// Here the count is a true count, so the loop stops before it, unlike the one in readPictures.
ImageList readRecent() {
    ImageList list;
    const int count = DrawTpl_RecentCount();
    for (int i = 0; i < count; ++i) {
        std::string path;
        int entry = 0;
        if (!DrawTpl_GetRecent(i, &path, &entry)) continue;
        list.push_back({DrawTpl_RecentName(path, entry), imageOfPreview(DrawTpl_RecentPreview(path, entry))});
    }
    return list;
}

// State of one open picker. WM_CREATE allocates it, open() fills it in once the window exists, and
// WM_NCDESTROY deletes it.
struct TemplatePicker {
    TemplateFamily family = TemplateFamily::Drawing;
    HWND parent = nullptr;
    HWND owner = nullptr;
    int id = 0;
    int hot = -1;
    bool pressed = false;  // a press inside came; only then a release chooses
    ImageList recent;      // the drawing templates' own list
    std::string extraCaption;
    // Bullet and line pickers only borrow the shared lists, so clearing those empties the grid of
    // a picker that is still open.
    const ImageList& items() const {
        return family == TemplateFamily::Bullet ? g_bullets : family == TemplateFamily::Line ? g_lines : recent;
    }
    // The cells that hold something: the drawing picker's extra item last.
    int cells() const {
        // With no recent templates the drawing picker still has one cell, the gallery's.
        return static_cast<int>(items().size()) + (family == TemplateFamily::Drawing ? 1 : 0);
    }
};

// Null when the window holds no record, as after WM_NCDESTROY has cleared the slot, so callers
// test the result.
TemplatePicker* pickerOf(HWND hwnd) {
    return reinterpret_cast<TemplatePicker*>(GetWindowLongPtr(hwnd, 0));
}

// Two pixels on every side of the picture leave room for the hot cell's double frame.
SIZE cellSize(const FamilyInfo& f) {
    return {f.imageWidth + 4, f.imageHeight + 4};
}

// Cells run row by row: in five columns item 7 is column 2 of row 1. The offset of 3 passes the
// window's frame, one pixel of face and the grid's frame.
RECT cellRect(const FamilyInfo& f, int i) {
    const SIZE cell = cellSize(f);
    const int x = 3 + (i % f.columns) * cell.cx, y = 3 + (i / f.columns) * cell.cy;
    return {x, y, x + cell.cx, y + cell.cy};
}

// Takes pixels and converts them to the context's logical units. It borrows the context, so it
// must not outlive the BeginPaint and EndPaint pair.
struct Painter {
    HDC dc;
    // DcRect takes a width and height, not the right and bottom edges.
    DcRect rect(const RECT& r) const {
        return {L20_DcPixToLogW(dc, r.left), L20_DcPixToLogH(dc, r.top), L20_DcPixToLogW(dc, r.right - r.left),
                L20_DcPixToLogH(dc, r.bottom - r.top)};
    }
    void fill(const RECT& r, COLORREF c) const { L20_DcFillRect(dc, rect(r), c); }
    void line(int x1, int y1, int x2, int y2, COLORREF c) const {
        L20_DcSetPen(dc, DcPenStyle::Solid, 0, c);
        L20_DcLine(dc, L20_DcPixToLogW(dc, x1), L20_DcPixToLogH(dc, y1), L20_DcPixToLogW(dc, x2),
                   L20_DcPixToLogH(dc, y2));
    }
    // Light above and left looks raised; callers swap the colours for a sunken frame. The lines
    // lie at right - 1 and bottom - 1 because a RECT excludes its far edges.
    void frame(const RECT& r, COLORREF light, COLORREF dark) const {
        line(r.left, r.top, r.right - 1, r.top, light);
        line(r.left, r.top, r.left, r.bottom - 1, light);
        line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, dark);
        line(r.right - 1, r.top, r.right - 1, r.bottom, dark);
    }
};

// The extra cell of the drawing templates: a sheet with a folded corner,
// the gallery's sign.
void paintExtra(const Painter& p, const RECT& r) {
    const RECT sheet{r.left + 8, r.top + 5, r.right - 8, r.bottom - 5};
    p.fill(sheet, 0xFFFFFF);
    p.frame(sheet, 0x404040, 0x404040);
    p.line(sheet.right - 8, sheet.top, sheet.right - 1, sheet.top + 7, 0x404040);
    for (int y = sheet.top + 8; y < sheet.bottom - 4; y += 5) p.line(sheet.left + 4, y, sheet.right - 5, y, 0x808080);
}

void paint(HWND hwnd) {
    TemplatePicker* pk = pickerOf(hwnd);
    PAINTSTRUCT ps;
    // Called even without a picker record: the BeginPaint and EndPaint pair validates the window,
    // and without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    std::string caption;
    if (dc && pk) {
        const FamilyInfo& f = infoOf(pk->family);
        const Painter p{dc};
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        // The whole client area is filled because WM_ERASEBKGND erases nothing; this is also what
        // removes the previous hot cell.
        p.fill(client, face);
        p.frame(client, light, shadow);
        const SIZE cell = cellSize(f);
        const RECT grid{2, 2, 4 + f.columns * cell.cx, 4 + f.rows * cell.cy};
        p.fill(grid, 0xFFFFFF);
        p.frame(grid, shadow, light);
        // Sits below the grid and ends two pixels above the window's bottom: it reaches rows *
        // cell height + 25, the window + 27.
        const RECT strip{2, f.rows * cell.cy + 5, client.right - 2, f.rows * cell.cy + 5 + kCaptionStrip};
        p.frame(strip, shadow, light);
        const int cells = pk->cells();
        const int items = static_cast<int>(pk->items().size());
        // Items beyond the grid's capacity are not drawn, and the hit test cannot reach them
        // either.
        for (int i = 0; i < std::min(cells, f.columns * f.rows); ++i) {
            const RECT r = cellRect(f, i);
            // Drawn before the picture, which is inset by two pixels and so leaves both rings of
            // the raised frame visible.
            if (i == pk->hot) {
                p.fill(r, face);
                p.frame(r, light, 0x000000);
                p.frame({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, face, shadow);
            }
            const RECT image{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            if (i < items) {
                if (const DcImage* picture = pk->items()[static_cast<std::size_t>(i)].image.get())
                    L20_DcDrawImage(dc, picture, p.rect(image));
            } else {
                paintExtra(p, image);
            }
        }
        // With nothing hot the caption stays empty.
        if (pk->hot >= 0 && pk->hot < items)
            caption = pk->items()[static_cast<std::size_t>(pk->hot)].name;
        else if (pk->hot >= 0 && pk->hot < cells)
            caption = pk->extraCaption;
    }
    EndPaint(hwnd, &ps);
    // The caption is drawn on the window after EndPaint, not through the paint context. Its box
    // runs from one pixel below the strip's top to one above its bottom, which keeps the frame
    // intact.
    if (pk) {
        const FamilyInfo& f = infoOf(pk->family);
        const int top = f.rows * cellSize(f).cy + 6;
        Ui_DrawTextBoxes(hwnd, {{RECT{4, top, client.right - 4, top + kCaptionStrip - 2}, caption, false, false}});
    }
}

// Needed because the capture also delivers clicks outside the window, with coordinates that may be
// negative or past the client area.
bool inside(HWND hwnd, POINT p) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
}

void release(HWND hwnd, TemplatePicker& pk, POINT p) {
    // The capture sends that click's release here though its press went to the button; ignoring it
    // keeps the picker open.
    if (!pk.pressed) return;  // the click that opened the picker
    const int hit = Picker_TemplateHit(pk.family, p.x, p.y);
    const int items = static_cast<int>(pk.items().size());
    if (inside(hwnd, p) && hit >= 0 && hit < pk.cells()) {
        // The drawing picker's extra item is index -1: open the gallery.
        const int index = hit < items ? hit : -1;
        Picker_Notify(pk.owner, hwnd, pk.id, kPickerChosen, index, 0);
    }
    // A release on an empty cell or a frame closes too, just without a choice. Posting lets this
    // handler finish before the window and its record are destroyed.
    PostMessage(hwnd, WM_CLOSE, 0, 0);
}

LRESULT templateProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    TemplatePicker* pk = pickerOf(hwnd);
    switch (m) {
        case WM_CREATE:
            // Must happen during creation, since open() fetches the record as soon as
            // CreateWindowEx returns.
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new TemplatePicker));
            return 0;
        case WM_NCDESTROY:
            if (GetCapture() == hwnd) ReleaseCapture();
            if (Ui_KeyGrab() == hwnd) Ui_SetKeyGrab(nullptr);
            // Every way of closing ends here, so the parent is told after a choice, Escape or an
            // outside click alike. It has to precede the delete, which takes the parent handle
            // with it.
            if (pk && IsWindow(pk->parent)) SendMessage(pk->parent, kMsgToolbarNotify, 0, kToolbarDropDownClosed);
            delete pk;
            SetWindowLongPtr(hwnd, 0, 0);
            return 0;
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEMOVE: {
            if (!pk) return 0;
            const int hit = Picker_TemplateHit(pk->family, GET_X_LPARAM(l), GET_Y_LPARAM(l));
            // A cell past the last filled one counts as none: with four recent templates the
            // drawing picker has five cells, so pointing at cell 7 gives -1.
            const int hot = hit < pk->cells() ? hit : -1;
            // Repaints only when the hot cell changes, not on every mouse move.
            if (hot != pk->hot) {
                pk->hot = hot;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (!pk) return 0;
            if (!inside(hwnd, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}))
                PostMessage(hwnd, WM_CLOSE, 0, 0);
            else
                pk->pressed = true;
            return 0;
        case WM_LBUTTONUP:
            if (pk) release(hwnd, *pk, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
            return 0;
        case WM_KEYDOWN:
            if (w == VK_ESCAPE) PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_CAPTURECHANGED:
            // lParam names the window gaining the capture, null for none. Without the capture
            // outside clicks would no longer arrive, so the picker closes.
            if (reinterpret_cast<HWND>(l) != hwnd) PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, m, w, l);
    }
}

HWND open(TemplateFamily family, HWND parent, HWND owner, int x, int y, int commandId) {
    const FamilyInfo& f = infoOf(family);
    WNDCLASS existing;
    // The class is registered on the family's first opening and found by name afterwards, since
    // registering a name twice fails.
    if (!GetClassInfo(nullptr, f.className, &existing)) {
        WNDCLASS wc;
        wc.lpfnWndProc = templateProc;
        // Room for the TemplatePicker pointer in slot 0.
        wc.cbWndExtra = sizeof(void*);
        wc.cursor = IDC_ARROW;
        wc.lpszClassName = f.className;
        if (!RegisterClass(&wc)) return nullptr;
    }
    // The lists are compared with the language at each opening, so after a language change a
    // family is reread only when its own picker next opens.
    const std::string language = Res_LanguageFolder();
    if (family == TemplateFamily::Bullet && g_bulletsLanguage != language) {
        g_bullets = readPictures(&DrawTpl_BulletCount, &DrawTpl_BulletPath, &DrawTpl_BulletDesc);
        g_bulletsLanguage = language;
    }
    if (family == TemplateFamily::Line && g_linesLanguage != language) {
        g_lines = readPictures(&DrawTpl_LineCount, &DrawTpl_LinePath, &DrawTpl_LineDesc);
        g_linesLanguage = language;
    }
    const SIZE size = Picker_TemplateWindowSize(family);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const RECT place = Picker_PlaceUnderButton(x, y, size, Ui_WorkAreaAt(parent), screen);
    // The picker never takes activation, so the keyboard focus stays where it was.
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, f.className, "", WS_POPUP,
                               place.left, place.top, size.cx, size.cy, parent, nullptr, nullptr, nullptr);
    TemplatePicker* pk = hwnd ? pickerOf(hwnd) : nullptr;
    if (!pk) return nullptr;
    // The record still holds its defaults here; it must be complete before the window is shown and
    // can paint or take the mouse.
    pk->family = family;
    pk->parent = parent;
    pk->owner = owner;
    pk->id = commandId;
    if (family == TemplateFamily::Drawing) {
        pk->recent = readRecent();
        const std::string caption = L20_LoadResString(L20_CurrentResModule(), kExtraCaption);
        pk->extraCaption = caption.substr(0, Utf8_CutLength(caption, kExtraCaptionBytes));
    }
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // Brings clicks anywhere in the program's windows here, so one outside can close the picker. A
    // picker that held the capture before loses it and closes itself.
    SetCapture(hwnd);
    Ui_SetKeyGrab(hwnd);  // Escape closes it
    return hwnd;
}

}  // namespace

// For a preview side S the drawing picker is 5(S + 4) + 6 = 5S + 26 wide and 3(S + 4) + 27 = 3S +
// 39 high.
SIZE Picker_TemplateWindowSize(TemplateFamily family) {
    const FamilyInfo& f = infoOf(family);
    const SIZE cell = cellSize(f);
    return {cell.cx * f.columns + 6, cell.cy * f.rows + 7 + kCaptionStrip};
}

int Picker_TemplateHit(TemplateFamily family, int x, int y) {
    const FamilyInfo& f = infoOf(family);
    const SIZE cell = cellSize(f);
    // Tested before dividing, because integer division rounds toward zero and would put a point
    // just left of or above the grid in the first column or row.
    if (x < 4 || y < 4) return -1;
    const int column = (x - 4) / cell.cx, row = (y - 4) / cell.cy;
    if (column >= f.columns || row >= f.rows) return -1;
    // Any cell of the grid can be returned, filled or not; callers compare it with cells().
    return row * f.columns + column;
}

int Picker_TemplateItemCount(HWND picker) {
    const TemplatePicker* pk = IsWindow(picker) ? pickerOf(picker) : nullptr;
    return pk ? pk->cells() : -1;
}

std::string Picker_TemplateItemName(HWND picker, int i) {
    const TemplatePicker* pk = IsWindow(picker) ? pickerOf(picker) : nullptr;
    // The gallery cell's index equals the list size, so it yields an empty name although the strip
    // shows a caption for it.
    if (!pk || i < 0 || static_cast<std::size_t>(i) >= pk->items().size()) return {};
    return pk->items()[static_cast<std::size_t>(i)].name;
}

HWND Picker_CreateDrawTemplatePopup(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(TemplateFamily::Drawing, parent, owner, x, y, commandId);
}
HWND Picker_CreateBulletTemplatePopup(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(TemplateFamily::Bullet, parent, owner, x, y, commandId);
}
HWND Picker_CreateLineTemplatePopup(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(TemplateFamily::Line, parent, owner, x, y, commandId);
}

// The languages must be cleared with the lists: if one still matched, the next opening would skip
// reading and show an empty grid.
void Picker_FreeTemplateImageLists() {
    g_bullets.clear();
    g_lines.clear();
    g_bulletsLanguage.clear();
    g_linesLanguage.clear();
}
