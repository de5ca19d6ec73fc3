/*
 * Turns drawing trees into template bytes and back, makes their small previews, and puts a
 * template's drawing into the document. One pending template (path, entry, cached tree and
 * options) is shared by the functions here: DrawTpl_SetPendingInsert chooses it,
 * DrawTpl_PendingSize reads its tree in advance, and DrawTpl_Insert takes that tree or reads the
 * entry itself, applies the default line and fill if the options ask, and places the control.
 * DrawTpl_FreeAll drops the pending state at the end. The last part looks up bullet and line
 * pictures in INI lists and shares nothing with the pending template.
 */
#include "objects/drawing/draw_template_insert.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/drawing/drawing_records.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/drawing_tools.h"
#include "objects/drawing/picture_tail.h"
#include "platform/byte_buffer.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/picture/picture.h"
#include "platform/resources/res_module.h"

namespace {

// Shape texts travel as their characters: u32 paragraph count, then per
// paragraph u32 unit count and the 16-bit units. Controls inside a shape's
// text stay behind; their data belongs to the document.
class TemplateForm final : public DrawFileForm {
  public:
    // Refuses a null list, and otherwise writes one entry for each paragraph, empty ones too, so
    // that the paragraph count survives the round trip through readText. The texts are gathered
    // first because their count has to stand in front of them.
    bool writeText(Paragraph* list, std::vector<std::uint8_t>* out) override {
        if (!list) return false;
        ByteWriter w;
        std::vector<HString> texts;
        Paragraph* p = list;
        do {
            HString t;
            const HChar* units = Para_Text(p);
            // The bound i + 1 < length leaves out the paragraph's last unit. A paragraph of length
            // 6 therefore gives at most 5 units.
            for (std::int32_t i = 0; i + 1 < p->length;) {
                const HChar u = units[i];
                if (u < 32) {
                    // A control code takes several units, and all of them are stepped over, or its
                    // inner units would be read as characters. The minimum of 1 keeps the loop
                    // moving should the length come back as 0.
                    i += std::max<std::int32_t>(Ctrl_UnitLength(u), 1);
                    continue;
                }
                t += u;
                ++i;
            }
            texts.push_back(std::move(t));
            p = p->next;
        } while (p != list && p);
        w.u32(static_cast<std::uint32_t>(texts.size()));
        for (const HString& t : texts) {
            w.u32(static_cast<std::uint32_t>(t.size()));
            for (const HChar u : t) w.u16(u);
        }
        *out = std::move(w.bytes());
        return true;
    }
    // Rebuilds the paragraphs from the form writeText produces. The caller owns the list returned;
    // null means damaged bytes or a paragraph that could not be made, and whatever was built by
    // then is freed.
    Paragraph* readText(std::span<const std::uint8_t> bytes) override {
        ByteReader r(bytes);
        const std::uint32_t count = r.u32();
        // Every paragraph takes 4 bytes at least.
        if (!r.ok() || count == 0 || count > r.remaining() / 4) return nullptr;
        Paragraph* head = nullptr;
        Paragraph* last = nullptr;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t n = r.u32();
            // The count is checked against the bytes left, 2 for each unit, before the loop runs,
            // so a damaged count cannot start a huge read. With 10 bytes left, n may be 5 at most.
            if (!r.ok() || n > r.remaining() / 2) {
                Para_FreeList(head, 0);
                return nullptr;
            }
            HString t;
            for (std::uint32_t k = 0; k < n; ++k) {
                const HChar u = r.u16();
                if (u >= 32) t += u;  // no control codes without their data
            }
            // The first paragraph starts the list and each later one is linked behind the last,
            // which keeps the stored order.
            Paragraph* p = head ? Para_InsertNewAfter(last, 1, 1, WithShapes::kNo) : Para_NewEmpty();
            if (!p || (!t.empty() && !Para_InsertUnits(p, 0, t.data(),
                                                       static_cast<std::int32_t>(t.size())))) {
                // While head is null the new paragraph belongs to no list and is freed by itself.
                // A later one is already linked in behind head and goes with that list.
                if (p && !head) Para_FreeList(p, 0);
                Para_FreeList(head, 0);
                return nullptr;
            }
            if (!head) head = p;
            last = p;
        }
        return head;
    }
    // The link record is stored byte for byte, with no field converted, so its layout in memory is
    // also its layout in the data.
    bool writeLink(const std::vector<std::byte>& record, std::vector<std::uint8_t>* out) override {
        const auto* b = reinterpret_cast<const std::uint8_t*>(record.data());
        out->assign(b, b + record.size());
        return true;
    }
    bool readLink(std::span<const std::uint8_t> bytes, std::vector<std::byte>* record) override {
        // Being a raw copy, the record is accepted at its exact size and no other; a shorter or
        // longer one is turned down before record is touched.
        if (bytes.size() != kDrawLinkRecordBytes) return false;
        const auto* b = reinterpret_cast<const std::byte*>(bytes.data());
        record->assign(b, b + bytes.size());
        return true;
    }
};

// The template chosen for the next insertion. An empty path or a negative entry means none is
// chosen. The tree, when not null, belongs to this struct and matches path and entry, and options
// are the bits read along with it.
struct Pending {
    std::string path;
    int entry = -1;
    DrawTree* tree = nullptr;  // read on the first ask for its size
    std::uint32_t options = 0;
};
Pending& pending() {
    static Pending p;
    return p;
}

// Frees the cached tree and clears the pointer, so it can be called again at no cost. The path and
// entry stay as they are.
void freePendingTree() {
    if (pending().tree) DrawObj_FreeDrawing(pending().tree);
    pending().tree = nullptr;
}

// Reads the drawing and the option bits of a template's entry.
DrawTree* readTemplate(const std::string& path, int entry, std::uint32_t* options) {
    // The store is held to the end of the function because e is a plain pointer obtained from it
    // and e->data is still read below.
    std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(path);
    if (!store) return nullptr;
    const DrawTplEntry* e = DrawTpl_LoadEntry(*store, entry, kTplData | kTplOptions);
    if (!e) {
        // An error already set by the loader says more than this general one, so it is kept.
        if (L20_GetError() == 0) L20_SetErrorStr(kErrDamagedData, path);
        return nullptr;
    }
    *options = e->options;
    DrawTree* tree = DrawTpl_TreeFromData(e->data);
    if (!tree && L20_GetError() == 0) L20_SetErrorStr(kErrDamagedData, path);
    return tree;
}

// The size of the drawing's content: its top-level frames from the origin
// (line ends and arrowheads reach past it, as in any drawing).
void contentSize(const DrawTree& tree, std::int32_t* w, std::int32_t* h) {
    *w = *h = 0;
    // Both sides start at 0, so a frame ending left of or above the origin adds nothing. Frames at
    // posX 100 with width 300 and at posX 250 with width 200 give max(400, 450) = 450.
    for (const DrawShape* s = tree.root; s; s = s->next) {
        *w = std::max(*w, s->posX + s->width);
        *h = std::max(*h, s->posY + s->height);
    }
}

// Calls f on the leaves only: a shape with children is passed over and its children are visited
// instead, at any depth. Since f is a plain function pointer, the lambdas given to it cannot
// capture anything.
void forEachShape(DrawShape* s, void (*f)(DrawShape*)) {
    for (; s; s = s->next) {
        if (s->child) forEachShape(s->child, f);
        else f(s);
    }
}

// The current default line and fill, as the template's option bits ask.
void takeDefaults(DrawTree* tree, std::uint32_t options) {
    // The two option bits are independent, and without them the drawing keeps the colours stored
    // in the template. The change is made to the tree in memory, before it becomes a control.
    if (options & kTplTakeLine)
        forEachShape(tree->root, [](DrawShape* s) {
            s->attrs.lineColor = g_drawDefaults.lineColor;
            s->attrs.lineThick = g_drawDefaults.lineThick;
        });
    if (options & kTplTakeFill)
        forEachShape(tree->root, [](DrawShape* s) {
            s->attrs.faceColor = g_drawDefaults.faceColor;
            s->attrs.tileKind = g_drawDefaults.tileKind;
            s->attrs.tileColor = g_drawDefaults.tileColor;
            s->attrs.gradient = g_drawDefaults.gradient;
        });
}

// A drawing control for the tree at the text position, offset (x, y) from
// it; the tree is the control's from then on. Null (the tree freed) when
// the control cannot be made.
FloatObj* insertTree(DrawTree* tree, Paragraph* para, std::int32_t index, std::int32_t anchor,
                     std::int32_t x, std::int32_t y) {
    std::int32_t w = 0, h = 0;
    contentSize(*tree, &w, &h);
    return DrawObj_PlaceDrawing(tree, para, index, anchor, {x, y, w, h});
}

// Handles the insert action in its phases: the defaults phase fills the record, and only the
// perform phase inserts. With no record passed, a local one stands in, so the code below need not
// test for null.
void actInsert() {
    static DrawTplInsertParams last;
    auto* rec = static_cast<DrawTplInsertParams*>(Cmd_GetParam());
    DrawTplInsertParams local;
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        *rec = DrawTplInsertParams{};
        std::string path;
        int entry = 0;
        // A path that would fill the whole field or overflow it is not copied. The record then
        // keeps its default path, and DrawTpl_Insert falls back to the pending template when that
        // path is empty.
        if (DrawTpl_GetPendingInsert(&path, &entry) && path.size() < sizeof rec->path) {
            std::memcpy(rec->path, path.data(), path.size());
            rec->entry = entry;
        }
        rec->anchor = g_curDoc && Doc_InBodyText() ? DrawObj_ConfiguredAnchor() : 0;
        // The template keeps its own size when inserted by the action; a frame drawn with the
        // mouse is what asks for another size.
        rec->keepSize = 1;
    }
    last = *rec;
    // Without the perform phase, filling the record is all there was to do, and that counts as
    // success.
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    Cmd_SetResult(DrawTpl_Insert(*rec) ? 1 : 0);
}

}  // namespace

// Writes the tree with an empty link record; shape texts go through TemplateForm, which drops
// their control codes.
int DrawTpl_DataFromTree(DrawTree& tree, std::vector<std::uint8_t>* out) {
    TemplateForm form;
    return DrawObj_WriteTree(tree, {}, form, out);
}

// Returns a tree the caller has to free, or null with an error set. Any link record found in the
// data is read and then dropped.
DrawTree* DrawTpl_TreeFromData(std::span<const std::uint8_t> bytes) {
    TemplateForm form;
    std::vector<std::byte> link;
    DrawTree* tree = DrawObj_ReadTree(bytes, form, &link);
    // A tree without a single shape counts as damaged, so callers can rely on tree->root not being
    // null.
    if (!tree || !tree->root) {
        if (tree) DrawObj_FreeDrawing(tree);
        if (L20_GetError() == 0) L20_SetError(kErrDamagedData);
        return nullptr;
    }
    return tree;
}

// ---- Previews -------------------------------------------------------------------------

namespace {

constexpr int kInfoBytes = 40;
constexpr int kColours = 256;

// A 6 x 6 x 6 colour cube, then a ramp of 40 greys.
std::uint32_t paletteColour(int i) {
    if (i < 216) {
        const int r = i / 36, g = (i / 6) % 6, b = i % 6;
        return static_cast<std::uint32_t>(r * 51) << 16 | static_cast<std::uint32_t>(g * 51) << 8 |
               static_cast<std::uint32_t>(b * 51);
    }
    const auto v = static_cast<std::uint32_t>((i - 216) * 255 / 39);
    return v << 16 | v << 8 | v;
}

// The inverse of paletteColour, by rounding; alpha is ignored. Both must change together, because
// the index means nothing without that palette.
std::uint8_t paletteIndex(std::uint32_t argb) {
    const int r = static_cast<int>((argb >> 16) & 0xFF), g = static_cast<int>((argb >> 8) & 0xFF),
              b = static_cast<int>(argb & 0xFF);
    // Equal parts go to the finer grey ramp: 128 gives (128 * 39 + 127) / 255 = 20, so index 236.
    // White gives step 39, index 255.
    if (r == g && g == b) return static_cast<std::uint8_t>(216 + (g * 39 + 127) / 255);
    // Rounds to the nearest cube step: 127 gives 152 / 51 = 2 and 128 gives 153 / 51 = 3. The
    // largest value, 255, gives 5, so the index stays below 216.
    const auto q = [](int v) { return (v + 25) / 51; };
    return static_cast<std::uint8_t>(q(r) * 36 + q(g) * 6 + q(b));
}

}  // namespace

// Builds a Windows device-independent bitmap: a 40-byte header, 256 colours, then one byte per
// pixel. The pixels are expected row by row from the top, kTplPreviewSide across.
std::vector<std::uint8_t> DrawTpl_PreviewFromPixels(std::span<const std::uint32_t> pixels) {
    constexpr int side = kTplPreviewSide;
    ByteWriter w;
    w.u32(kInfoBytes);
    w.u32(side);
    w.u32(side);  // bottom-up
    w.u16(1);
    w.u16(8);
    w.u32(0);
    w.u32(side * side);
    w.u32(0);
    w.u32(0);
    w.u32(kColours);
    w.u32(0);
    for (int i = 0; i < kColours; ++i) {
        const std::uint32_t c = paletteColour(i);
        // Palette entries are stored blue, green, red and a zero byte.
        w.u8(c & 0xFF);
        w.u8((c >> 8) & 0xFF);
        w.u8((c >> 16) & 0xFF);
        w.u8(0);
    }
    // Rows go out from the last to the first, as the positive height in the header demands. No
    // padding is written after a row, so the side must remain a multiple of 4 for the row
    // alignment that DrawTpl_PreviewPixels expects.
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * side + x);
            // Pixels missing at the end of a short span come out white.
            w.u8(at < pixels.size() ? paletteIndex(pixels[at]) : paletteIndex(0xFFFFFFFF));
        }
    return std::move(w.bytes());
}

// Reads an uncompressed 8-bit bitmap of up to 256 by 256 into opaque pixels, top row first.
// Anything else gives an empty vector, with width and height left at 0.
std::vector<std::uint32_t> DrawTpl_PreviewPixels(std::span<const std::uint8_t> dib, int* width,
                                                 int* height) {
    *width = *height = 0;
    ByteReader r(dib);
    const std::uint32_t infoSize = r.u32();
    const auto w = static_cast<std::int32_t>(r.u32());
    const auto h = static_cast<std::int32_t>(r.u32());
    const std::uint16_t planes = r.u16();
    const std::uint16_t bits = r.u16();
    const std::uint32_t compression = r.u32();
    // Passes over the image size and the two resolutions, 4 bytes each, to reach the number of
    // colours.
    r.skip(12);
    std::uint32_t colours = r.u32();
    if (!r.ok() || infoSize < kInfoBytes || infoSize > dib.size() || planes != 1 || bits != 8 ||
        compression != 0 || w < 1 || w > 256 || h == 0 || h < -256 || h > 256)
        return {};
    // In this format a count of 0 stands for the full palette.
    if (colours == 0) colours = kColours;
    if (colours > kColours) return {};
    // A negative height marks rows stored from the top down; the sign is tested again when the
    // source row is picked.
    const int rows = h < 0 ? -h : h;
    // Stored rows are padded to 4 bytes: a width of 33 takes 36.
    const std::size_t stride = (static_cast<std::size_t>(w) + 3) & ~std::size_t{3};
    const std::size_t tableAt = infoSize, pixelsAt = tableAt + std::size_t{colours} * 4;
    // The first test keeps the subtraction in the second from wrapping below zero. Dividing by the
    // stride then counts the whole rows present, so every read in the loop stays inside dib.
    if (dib.size() < pixelsAt || (dib.size() - pixelsAt) / stride < static_cast<std::size_t>(rows))
        return {};
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        const int srcRow = h < 0 ? y : rows - 1 - y;
        const std::uint8_t* row = dib.data() + pixelsAt + stride * static_cast<std::size_t>(srcRow);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t i = row[x];
            std::uint32_t c = 0xFFFFFF;
            // A pixel may name a colour past a short palette; it stays white rather than reading
            // pixel bytes as a colour.
            if (i < colours) {
                const std::uint8_t* q = dib.data() + tableAt + std::size_t{i} * 4;
                c = static_cast<std::uint32_t>(q[2]) << 16 | static_cast<std::uint32_t>(q[1]) << 8 |
                    q[0];
            }
            out[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | c;
        }
    }
    *width = w;
    *height = rows;
    return out;
}

// Draws the tree as large as fits a white square and centres it there. A drawing with no extent,
// or one that fails to render, gives a plain white preview instead of an error. The tree's bounds
// are recomputed on the way.
std::vector<std::uint8_t> DrawTpl_MakePreview(DrawTree& tree) {
    constexpr int side = kTplPreviewSide;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(side * side), 0xFFFFFFFF);
    DrawObj_ComputeTreeBounds(&tree);
    const std::int32_t larger = std::max(tree.bounds.w, tree.bounds.h);
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    // One unit is 1/1800 inch: the dots per inch that make the larger side
    // 32 pixels (less one, the drawing's last pixel).
    const int dpi = larger > 0 ? std::max<int>(1, static_cast<int>(std::int64_t{side - 1} * 1800 /
                                                                    larger))
                               : 0;
    ErrorScope quiet;
    // With a side of 32 and a larger extent of 3600 units, dpi is 31 * 1800 / 3600 = 15, and 2
    // inches become about 30 pixels.
    if (dpi > 0 && DrawObj_RenderToBitmap(&tree, &px, &w, &h, dpi) && w > 0 && h > 0) {
        // A very large drawing is held at 1 dpi and may come out bigger than the square. The
        // offsets then stop at 0 and the loops cut off what does not fit.
        const int ox = std::max(0, (side - w) / 2), oy = std::max(0, (side - h) / 2);
        for (int y = 0; y < std::min(h, side); ++y)
            for (int x = 0; x < std::min(w, side); ++x) {
                // The surface starts white: its pixels are the picture.
                canvas[static_cast<std::size_t>((oy + y) * side + ox + x)] =
                    0xFF000000u | px[static_cast<std::size_t>(y * w + x)];
            }
    }
    return DrawTpl_PreviewFromPixels(canvas);
}

std::vector<std::uint8_t> DrawTpl_IconPreview(const std::string& path) {
    constexpr int side = kTplPreviewSide;
    PicBitmap icon;
    {
        ErrorScope quiet;
        if (!L20_PicLoadBitmap(path, &icon) || icon.width <= 0 || icon.height <= 0) return {};
    }
    // Fitted by its larger side and centred, each pixel taken from the
    // icon's nearest one and laid over white by its alpha.
    const int larger = std::max(icon.width, icon.height);
    // With a side of 32, an icon of 64 by 16 becomes 32 by 8 and starts 12 rows down. The minimum
    // of 1 keeps a very thin icon visible and the divisions by w and h below valid.
    const int w = std::max(1, icon.width * side / larger),
              h = std::max(1, icon.height * side / larger);
    const int ox = (side - w) / 2, oy = (side - h) / 2;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(side * side), 0xFFFFFFFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = icon.argb[static_cast<std::size_t>(
                y * icon.height / h * icon.width + x * icon.width / w)];
            const std::uint32_t a = p >> 24;
            std::uint32_t out = 0xFF000000u;
            for (int shift : {0, 8, 16}) {
                const std::uint32_t c = (p >> shift) & 0xFF;
                // Mixes each colour part with white: a black part at alpha 128 gives 255 * 127 /
                // 255 = 127. The formula expects parts not yet multiplied by alpha.
                out |= ((c * a + 255 * (255 - a)) / 255) << shift;
            }
            canvas[static_cast<std::size_t>((oy + y) * side + ox + x)] = out;
        }
    return DrawTpl_PreviewFromPixels(canvas);
}

// Builds the entry in a local and moves it to out at the end, so out is untouched when the tree
// cannot be written. Option bits other than the two known here are dropped.
int DrawTpl_EntryFromTree(DrawTree& tree, const std::string& name, std::uint32_t options,
                          DrawTplEntry* out) {
    DrawTplEntry e;
    if (!DrawTpl_DataFromTree(tree, &e.data)) return 0;
    e.preview = DrawTpl_MakePreview(tree);
    e.name = name.substr(0, kTplTextMax);
    e.options = options & (kTplTakeLine | kTplTakeFill);
    e.loaded = kTplAllParts;
    *out = std::move(e);
    return 1;
}

// ---- Inserting ------------------------------------------------------------------------

void DrawTpl_SetPendingInsert(const std::string& path, int entry) {
    // The cached tree belongs to the old path and entry, so it goes before they change; otherwise
    // the next insertion would place the wrong drawing.
    freePendingTree();
    pending().path = path;
    pending().entry = entry;
    pending().options = 0;
}

// Returns 0 and leaves both outputs alone when no template is chosen.
int DrawTpl_GetPendingInsert(std::string* path, int* entry) {
    if (pending().path.empty() || pending().entry < 0) return 0;
    *path = pending().path;
    *entry = pending().entry;
    return 1;
}

// The tree read for the size stays cached, so DrawTpl_Insert need not read the file again. A
// failed read caches nothing, and the next call tries once more.
int DrawTpl_PendingSize(std::int32_t* width, std::int32_t* height) {
    Pending& p = pending();
    if (p.path.empty()) return 0;
    if (!p.tree) p.tree = readTemplate(p.path, p.entry, &p.options);
    if (!p.tree) return 0;
    contentSize(*p.tree, width, height);
    return 1;
}

// Inserts at the caret, or at a page point when params.pagePoint is set. An empty path means the
// pending template, which stays chosen afterwards and can be inserted again. Null is returned when
// nothing was placed.
FloatObj* DrawTpl_Insert(const DrawTplInsertParams& params) {
    if (!g_curDoc || !Doc_InBodyText()) {
        L20_SetErrorStr(kErrFeatureUnavailable, "drawing templates outside the body text");
        return nullptr;
    }
    // The length is bounded by the field, which may be full with no terminating zero.
    const std::size_t n = strnlen(params.path, sizeof params.path);
    std::string path(params.path, n);
    int entry = params.entry;
    Pending& p = pending();
    if (path.empty()) {
        if (p.path.empty()) {
            L20_SetErrorStr(kErrFileNotFound, "");
            return nullptr;
        }
        path = p.path;
        entry = p.entry;
    }
    DrawTree* tree = nullptr;
    std::uint32_t options = 0;
    // The cached tree is handed over and the pointer cleared, since the control will own it. The
    // next insertion reads a new tree, so no two controls share one.
    if (p.tree && path == p.path && entry == p.entry) {
        tree = p.tree;
        options = p.options;
        p.tree = nullptr;
    } else {
        tree = readTemplate(path, entry, &options);
    }
    if (!tree) return nullptr;
    takeDefaults(tree, options);

    Paragraph* para = g_caret->para;
    std::int32_t index = g_caret->index;
    std::int32_t x = 0, y = 0;
    if (params.pagePoint) {
        if (!Ctrl_PosFromPagePoint(params.page, params.x, params.y, &para, &index)) {
            // No control has taken the tree yet, so it is freed here. After insertTree this is no
            // longer needed, because that call frees the tree itself when it fails.
            DrawObj_FreeDrawing(tree);
            L20_SetErrorStr(kErrFeatureUnavailable, "no such page");
            return nullptr;
        }
        x = params.x;
        y = params.y;
    }
    FloatObj* obj = insertTree(tree, para, index, params.anchor ? params.anchor : kAnchorPara, x, y);
    if (!obj) return nullptr;
    if (!params.keepSize && params.width > 0 && params.height > 0) {
        // The wanted size includes the margins, so they come off first: a width of 2000 with
        // margins of 100 in all leaves 1900 for the drawing. If nothing is left, the drawing keeps
        // its own size.
        const std::int32_t w = params.width - Ctrl_ObjHorzMargins(obj);
        const std::int32_t h = params.height - Ctrl_ObjVertMargins(obj);
        if (w > 0 && h > 0) DrawObj_ResizeTree(obj, w, h, ResizeNotify::kNo, 0);
        Ctrl_ObjUpdateOuterSize(obj);
    }
    LayoutText_ReflowPara(para, 0);
    LayoutText_MarkDirty(para, 0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    // Reached only after a successful insertion, so failed attempts are not noted as uses.
    DrawTpl_NoteUse(path, entry);
    return obj;
}

void DrawTpl_InstallActions() {
    Cmd_InstallHandler(act::DrawTemplateInsert, &actInsert, sizeof(DrawTplInsertParams));
}

void DrawTpl_FreeAll() {
    // The recent list is saved before DrawTpl_ForgetLists runs, and the tree is freed before the
    // struct is reset, as the assignment alone would lose the pointer.
    DrawTpl_SaveRecent();
    freePendingTree();
    pending() = Pending{};
    DrawTpl_ForgetLists();
}

// ---- Bullet and line pictures ---------------------------------------------------------

namespace {

// Names one INI list: its file, its section, the key holding the count and the prefix of its item
// keys.
struct PictureList {
    const char* file;
    const char* section;
    const char* countKey;
    const char* prefix;
};
constexpr PictureList kBullets{"JWDWBULL.INI", "Bullet Template", "BulletItems", "Bullet"};
constexpr PictureList kLines{"JWDWLINE.INI", "Line Template", "LineItems", "Line"};

// The pictures of both lists, shared by the languages.
std::string listFolder() {
    // The folder name is joined on directly, so the data folder has to end with a slash.
    return L20_GetDir(kDirData) + "jwdw/";
}

// The list of the interface's language, whose descriptions the user reads;
// else one list for all (an installation that ships no language lists).
std::string listFile(const PictureList& l) {
    const std::string own = listFolder() + Res_LanguageFolder() + "/" + l.file;
    return L20_FileExists(own.c_str()) ? own : listFolder() + l.file;
}

int itemCount(const PictureList& l) {
    // The stored number is one more than the items: 21 means 20 pictures, indexes 0 to 19. A
    // missing key gives -1, and the range checks in itemPath and itemDesc then turn down every
    // index.
    return L20_GetIniInt(l.section, l.countKey, 0, listFile(l)) - 1;
}

std::string itemKey(const PictureList& l, int i, const char* what) {
    // Indexes count from 0 but keys from 1: the first bullet's path is under Bullet1Path.
    return std::string(l.prefix) + std::to_string(i + 1) + what;
}

int itemPath(const PictureList& l, int i, std::string* path) {
    if (i < 0 || i >= itemCount(l)) return 0;
    const std::string stored = L20_GetIniString(l.section, itemKey(l, i, "Path"), "", listFile(l));
    if (stored.empty()) return 0;
    // A stored path is used as it stands if it has a slash and the file exists. A bare name goes
    // to the fallback below, so it is not looked for in the current folder.
    if (stored.find('/') != std::string::npos && L20_FileExists(stored.c_str())) {
        *path = stored;
        return 1;
    }
    // A path of another machine: its name in the program's own folder.
    const std::size_t cut = stored.find_last_of("/\\");
    *path = listFolder() + (cut == std::string::npos ? stored : stored.substr(cut + 1));
    return 1;
}

std::string itemDesc(const PictureList& l, int i) {
    // An index out of range gives an empty text, the same as an item with no description.
    if (i < 0 || i >= itemCount(l)) return {};
    return L20_GetIniString(l.section, itemKey(l, i, "Desc"), "", listFile(l));
}

}  // namespace

int DrawTpl_BulletCount() { return itemCount(kBullets); }
int DrawTpl_LineCount() { return itemCount(kLines); }
int DrawTpl_BulletPath(int i, std::string* path) { return itemPath(kBullets, i, path); }
int DrawTpl_LinePath(int i, std::string* path) { return itemPath(kLines, i, path); }
std::string DrawTpl_BulletDesc(int i) { return itemDesc(kBullets, i); }
std::string DrawTpl_LineDesc(int i) { return itemDesc(kLines, i); }
