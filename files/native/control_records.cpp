// Control data records.
#include "files/native/control_records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "files/native/body_records.h"
#include "files/native/byte_io.h"
#include "files/native/drawing_data.h"
#include "files/native/file_names.h"
#include "files/native/native_state.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/marks/bookmarks.h"
#include "model/marks/xrefs.h"
#include "objects/drawing/picture_data.h"
#include "objects/drawing/picture_files.h"
#include "objects/tables/table_check.h"
#include "platform/byte_buffer.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

// Moves the data of controls between the model's blocks and a native file, with Native_ControlData
// as the common entry. Extended controls are built or parsed in memory as one record with its
// length in front; the classic ones (boxes, lines, images, inner texts) are a fixed head followed
// by paragraph rings, straight from the file's streams. Reading attaches a new block to the
// control's unit first and then fills it, so the block's type picks the reader. The file's form
// and trailer values decide which head layout is used and which fields count, and linked buttons
// and tables are listed in the file object on the way.
constexpr std::int32_t kDefaultCaptionGap = 213;
// Two single bytes, four 16-bit values, 4 zero bytes, six 16-bit values, 4 zero bytes and four
// 32-bit lengths: 2 + 8 + 4 + 12 + 4 + 16 = 46.
constexpr int kFieldHeadBytes = 46;
constexpr int kXrefRecordBytes = 46;
constexpr int kBookmarkDataBytes = 34;
// While set on a linked picture, readPicture300 takes the inner size from the picture file, and
// clears the flag once it has it.
constexpr std::uint16_t kObjSizeFromFile = 0x20;
// Set by readPicture2x for a name ending in .PCX and taken out again by writePicture2x.
constexpr std::uint16_t kObjPcxName = 0x08;

bool v300(NativeFile& file) {
    return file.form == Form::k300;
}

void putHString(ByteWriter& w, const HString& s) {
    for (const HChar u : s) w.u16(u);
}

HString takeHString(ByteReader& r, std::size_t units) {
    HString s;
    // Tested before the loop, so a count larger than the data gives an empty string instead of a
    // long run of reads past the end.
    if (units * 2 > r.remaining()) {
        r.skip(units * 2);
        return s;
    }
    for (std::size_t i = 0; i < units; ++i) s += static_cast<HChar>(r.u16());
    return s;
}

CtrlHandle attach(HChar* unit, int code) {
    const CtrlHandle h = CtrlData_New(code);
    // The unit gets a handle only when a block was made; callers treat a null handle as failure.
    if (h) Ctrl_SetHandleAt(unit, h);
    return h;
}

// --- Extended controls ------------------------------------------------------------------------

// A field's text keeps its terminator in the file; an empty one has no
// bytes at all.
std::uint32_t storedTextBytes(const HString& s) {
    // Two units take (2 + 1) * 2 = 6 bytes. This must agree with what putStoredText writes,
    // because readField checks the sum of the lengths.
    return s.empty() ? 0 : static_cast<std::uint32_t>((s.size() + 1) * 2);
}

void putStoredText(ByteWriter& w, const HString& s) {
    if (s.empty()) return;
    putHString(w, s);
    w.u16(0);
}

// Up to the first zero unit of `bytes` bytes (an even count).
HString takeStoredText(ByteReader& r, std::uint32_t bytes) {
    HString s;
    bool ended = false;
    for (std::uint32_t i = 0; i < bytes / 2 && r.ok(); ++i) {
        const HChar u = r.u16();
        // Reading goes on after the zero unit, so that all of this part's bytes are consumed and
        // the next part starts at its own place.
        if (u == 0) ended = true;
        if (!ended) s += u;
    }
    return s;
}

void fieldBytes(const FieldObj& f, ByteWriter& w) {
    w.u8(f.kind);
    w.u8(f.subKind);
    w.u16(f.flags);
    w.u16(static_cast<std::uint16_t>(f.style));
    w.u16(f.position);
    w.u16(f.percent);
    w.zeros(4);
    for (const std::uint16_t v :
         {f.charWidth, f.heightMul, f.align, f.fixedDescent, f.fixedWidth, f.fixedHeight})
        w.u16(v);
    w.zeros(4);
    // The four lengths stand together before the parts, which lets the reader check their sum
    // before it takes any of them.
    w.u32(storedTextBytes(f.name));
    w.u32(storedTextBytes(f.text));
    w.u32(storedTextBytes(f.subText));
    w.u32(static_cast<std::uint32_t>(f.data.size()));
    putStoredText(w, f.name);
    putStoredText(w, f.text);
    putStoredText(w, f.subText);
    w.put(f.data.data(), f.data.size());
}

bool readField(NativeFile& file, ByteReader& r, FieldObj* f, std::uint32_t length) {
    f->size = 86;
    f->kind = r.u8();
    f->subKind = r.u8();
    f->flags = r.u16();
    f->style = r.s16();
    f->position = r.u16();
    f->percent = r.u16();
    r.skip(4);
    for (std::uint16_t* v : {&f->charWidth, &f->heightMul, &f->align, &f->fixedDescent,
                             &f->fixedWidth, &f->fixedHeight})
        *v = r.u16();
    r.skip(4);
    std::uint32_t parts[4];
    for (std::uint32_t& n : parts) n = r.u32();
    // The length test must come before the subtraction below, which would wrap to a huge unsigned
    // value for a record shorter than its head.
    if (!r.ok() || length < kFieldHeadBytes) return false;
    // The four parts fill the record exactly; texts are whole units.
    std::uint64_t total = 0;
    // Summed in 64 bits: two lengths of 0x80000000 would add up to 0 in 32 bits and could slip
    // through the comparison.
    for (const std::uint32_t n : parts) total += n;
    if (total != length - kFieldHeadBytes || parts[0] % 2 || parts[1] % 2 || parts[2] % 2)
        return false;
    f->name = takeStoredText(r, parts[0]);
    f->text = takeStoredText(r, parts[1]);
    f->subText = takeStoredText(r, parts[2]);
    // The sum check has already held this size within the record's length.
    f->data.resize(parts[3]);
    r.take(f->data.data(), parts[3]);
    if (!r.ok()) return false;
    // The name is registered after the last check, so a damaged field does not enter the list.
    file.fieldNames.add(f);
    return true;
}

void xrefBytes(const XrefData& x, ByteWriter& w) {
    w.u8(x.role);
    w.put(x.name, sizeof x.name);
    w.u16(static_cast<std::uint16_t>(x.what));
    w.u16(static_cast<std::uint32_t>(x.text.size() * 2));
    // The last four bytes of the fixed part are zeros; readXref skips the same number.
    w.zeros(kXrefRecordBytes - 42);
    putHString(w, x.text);
}

bool readXref(ByteReader& r, XrefData* x) {
    x->role = r.u8();
    r.take(x->name, sizeof x->name);
    // Ends the name whatever the file held in its last byte, since it is used as a zero-ended
    // text.
    x->name[sizeof x->name - 1] = 0;
    x->what = r.s16();
    const std::uint16_t textBytes = r.u16();
    r.skip(kXrefRecordBytes - 42);
    x->textSize = static_cast<std::int16_t>(textBytes);
    // The stored size is in bytes: 6 gives three units.
    x->text = takeHString(r, textBytes / 2u);
    return r.ok();
}

}  // namespace

int Ctrl_ExtendedBytes(NativeFile& file, const HChar* unit, std::vector<std::uint8_t>* out) {
    ByteWriter w;
    CtrlData* data = Ctrl_Data(unit);
    if (!data) {
        // A control without its block keeps no data in the file either.
        out->clear();
        // A missing block is a success with no bytes, unless the lookup left an error pending.
        return L20_GetError() == 0 ? 1 : 0;
    }
    if (const auto* opaque = std::get_if<OpaqueBlock>(data)) {
        w.put(opaque->data.data(), opaque->data.size());
    } else if (auto* field = std::get_if<FieldObj>(data)) {
        fieldBytes(*field, w);
        // Writing registers field names as reading does in readField, so the file's list follows
        // the fields in the order they pass.
        file.fieldNames.add(field);
    } else if (const auto* mark = std::get_if<BookmarkData>(data)) {
        for (const HChar u : mark->name) w.u16(u);
        w.u16(mark->kind);
    } else if (const auto* xref = std::get_if<XrefData>(data)) {
        xrefBytes(*xref, w);
    }
    *out = std::move(w.bytes());
    return 1;
}

int Ctrl_ReadExtendedData(NativeFile& file, HChar* unit, std::uint32_t length) {
    const int code = unit[0];
    std::vector<std::uint8_t> bytes;
    // The record is taken whole before it is parsed, so the parsers below work inside its bytes
    // and cannot run into the next record.
    if (!file.in.readPieces(length, &bytes)) return DocFile_Damaged(file);
    // The three kinds named here go on even with no bytes, and their own length checks then report
    // the file as damaged.
    if (length == 0 && code != kCtrlBookmark && code != kCtrlReference && code != kCtrlField) {
        // An opaque block that was empty stays without a block.
        return 1;
    }
    // The block hangs on the unit from here on, also when parsing fails afterwards.
    const CtrlHandle h = attach(unit, code);
    if (!h) return 0;
    ByteReader r(bytes);
    CtrlData* data = CtrlData_Get(h, code);
    bool ok = true;
    if (auto* opaque = std::get_if<OpaqueBlock>(data)) {
        opaque->data.assign(reinterpret_cast<const std::byte*>(bytes.data()),
                            reinterpret_cast<const std::byte*>(bytes.data()) + bytes.size());
    } else if (auto* field = std::get_if<FieldObj>(data)) {
        ok = readField(file, r, field, length);
    } else if (auto* mark = std::get_if<BookmarkData>(data)) {
        for (HChar& u : mark->name) u = r.u16();
        mark->kind = r.u16();
        // A longer record is accepted and its extra bytes are ignored; a shorter one is damaged.
        ok = r.ok() && length >= kBookmarkDataBytes;
        // The document's list is rebuilt from the controls as they arrive.
        if (ok) Mark_AddToList(mark);
    } else if (auto* xref = std::get_if<XrefData>(data)) {
        ok = readXref(r, xref) && length >= kXrefRecordBytes;
        // Role 0 is entered as a target under its name; other roles stay in their own block.
        if (ok && xref->role == 0) Xref_AddTarget(xref->name, xref->what);
    }
    return ok ? 1 : DocFile_Damaged(file);
}

// --- Object heads -----------------------------------------------------------------------------

namespace {

// Starts a head from the bytes kept at load, so values the model has no field for are written
// back. Kept bytes beyond the size are cut, and missing ones are zero.
std::vector<std::uint8_t> headImage(const FloatObj& obj, std::size_t size) {
    std::vector<std::uint8_t> head(size, 0);
    std::copy_n(obj.fileHead.begin(), std::min(obj.fileHead.size(), size), head.begin());
    return head;
}

// Stores the low 16 bits, low byte first: -1 becomes FF FF, which reads back as -1 only through a
// signed cast.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The order of the list is the order in the file, and setGeomValue must use the same one. The
// index runs from 0 to 18.
std::int32_t geomValue(const ObjGeom& g, int i) {
    const std::int32_t values[19] = {g.outerLeft,  g.outerRight,  g.outerTop,     g.outerBottom,
                                     g.innerLeft,  g.innerRight,  g.innerTop,     g.innerBottom,
                                     g.cellLeft,   g.cellRight,   g.cellTop,      g.cellBottom,
                                     g.innerWidth, g.innerHeight, g.captionWidth, g.captionHeight,
                                     g.textHeight, g.outerWidth,  g.outerHeight};
    return values[i];
}

void setGeomValue(ObjGeom& g, int i, std::int32_t v) {
    std::int32_t* values[19] = {&g.outerLeft,  &g.outerRight,  &g.outerTop,     &g.outerBottom,
                                &g.innerLeft,  &g.innerRight,  &g.innerTop,     &g.innerBottom,
                                &g.cellLeft,   &g.cellRight,   &g.cellTop,      &g.cellBottom,
                                &g.innerWidth, &g.innerHeight, &g.captionWidth, &g.captionHeight,
                                &g.textHeight, &g.outerWidth,  &g.outerHeight};
    *values[i] = v;
}

// The common part of every object head (bytes 8-69 less the kind's own).
void putCommon(const FloatObj& obj, std::vector<std::uint8_t>& b) {
    b[8] = static_cast<std::uint8_t>(obj.anchor);
    b[9] = static_cast<std::uint8_t>(obj.flow);
    put16(b, 10, obj.xOffset);
    put16(b, 12, obj.yOffset);
    put16(b, 14, static_cast<std::int32_t>(obj.flags));
    put16(b, 16, obj.code);
    // The nineteen values fill bytes 18 to 55, the last one at 18 + 2 * 18 = 54. Bytes 56 to 61
    // are left as the caller has them.
    for (int i = 0; i < 19; ++i)
        put16(b, static_cast<std::size_t>(18 + 2 * i), geomValue(obj.geom, i));
    put16(b, 62, obj.x);
    put16(b, 64, obj.y);
    put16(b, 66, obj.anchorPage);
    put16(b, 68, obj.page);
}

void getCommon(const std::vector<std::uint8_t>& b, FloatObj* obj) {
    // Values beyond the last known one are brought down to it, so later code meets only known
    // anchors and flows.
    obj->anchor = std::min<std::uint8_t>(b[8], kAnchorPaper);
    obj->flow = std::min<std::uint8_t>(b[9], kFlowBeside);
    obj->xOffset = static_cast<std::int16_t>(get16(b, 10));
    obj->yOffset = static_cast<std::int16_t>(get16(b, 12));
    obj->flags = get16(b, 14);
    for (int i = 0; i < 19; ++i) {
        const std::uint16_t v = get16(b, static_cast<std::size_t>(18 + 2 * i));
        // The first twelve values are margins and may be negative; the other seven are sizes. FE
        // FF is thus -2 as a margin and 65534 as a width.
        setGeomValue(obj->geom, i, i < 12 ? static_cast<std::int16_t>(v) : v);
    }
    obj->x = get16(b, 62);
    obj->y = get16(b, 64);
    // Placement is layout's: the object is placed again after loading.
    obj->anchorPage = -1;
    obj->page = -1;
}

bool readHead(NativeFile& file, std::size_t size, std::vector<std::uint8_t>* head) {
    // Zeroed beforehand, so the head has its full size and defined contents whatever the read
    // delivers.
    head->assign(size, 0);
    return file.in.bytes(head->data(), size) == 1;
}

// --- Cells ------------------------------------------------------------------------------------

void writeCell(NativeFile& file, const TableCell& c) {
    // Without full, fixed values stand in for the position, span and file byte. They keep the
    // record at the same size in every form.
    const bool full = file.trailer || v300(file);
    file.out.u8(full ? c.col : 0);
    file.out.u8(full ? c.row : 0);
    file.out.u16(static_cast<std::uint16_t>(c.shadeColour));
    for (const std::int32_t v : {c.x, c.y, c.width, c.height, c.neededHeight, c.keptHeight})
        file.out.u16(static_cast<std::uint16_t>(v));
    file.out.u16(full ? c.importSpan : 0);
    file.out.u8(full ? c.fileByte : 1);
    file.out.u8(static_cast<std::uint8_t>(c.vAlign));
    for (const std::uint8_t b : c.borders) file.out.u8(b);
    file.out.u8(static_cast<std::uint8_t>(c.shadePercent));
    file.out.u8(static_cast<std::uint8_t>(c.cellFlags));
    file.out.u8(static_cast<std::uint8_t>(c.skip));
}

// The running column and row for cells whose position is not stored; readBox starts one for each
// box.
struct CellCounters {
    std::uint8_t col = 0, row = 0;
};

void readCell(NativeFile& file, TableCell* c, CellCounters& counters) {
    const bool full = file.trailer != 0;
    const std::uint8_t col = file.in.u8(), row = file.in.u8();
    const std::uint16_t shade = file.in.u16();
    // Colours run from 0 to 7, and anything above becomes 0.
    c->shadeColour = shade > 7 ? 0 : shade;
    for (std::int32_t* v : {&c->x, &c->y, &c->width, &c->height, &c->neededHeight, &c->keptHeight})
        *v = file.in.u16();
    const std::uint16_t span = file.in.u16();
    const std::uint8_t fileByte = file.in.u8();
    // Both values are read in every case to keep the place in the record, and dropped when the
    // file has no trailer.
    c->importSpan = full ? span : 0;
    c->fileByte = full ? fileByte : 0;
    c->vAlign = file.in.u8();
    for (std::uint8_t& b : c->borders) b = file.in.u8();
    c->shadePercent = file.in.u8();
    c->cellFlags = file.in.u8();
    c->skip = file.in.u8();
    c->inUse = 1;
    // A stored 0, 0 is not taken as it stands: it goes through the numbering below like a cell of
    // an older file.
    if (full && (col || row)) {
        c->col = col;
        c->row = row;
        return;
    }
    // Older files number their cells by position.
    if (c->x == 0 && c->y == 0) {
        // Cells at (0,0), (100,0), (0,50) and (100,50) get column and row 0,0, then 1,0, then 0,1,
        // then 1,1. This relies on the cells being stored row by row.
        counters = CellCounters{};
    } else if (c->x != 0) {
        ++counters.col;
    } else {
        counters.col = 0;
        ++counters.row;
    }
    c->col = counters.col;
    c->row = counters.row;
}

// --- Boxes and lines --------------------------------------------------------------------------

int writeBox(NativeFile& file, const FloatObj& obj) {
    std::vector<std::uint8_t> b = headImage(obj, kObjectHeadBytes);
    // These bytes are cleared rather than carried over from the kept head.
    std::fill_n(b.begin(), 8, 0);
    putCommon(obj, b);
    // Outside the 3.00 form bytes 56 to 60 are cleared; byte 61 gets the lock on the next line, so
    // the order does not matter for it.
    if (!v300(file)) std::fill_n(b.begin() + 56, 5, 0);
    b[61] = obj.box.lock;
    put16(b, 70, obj.captionPos);
    put16(b, 76, obj.box.tableId);
    // The 2.x forms know no hypertext buttons.
    put16(b, 78, obj.box.kind == kBoxHyperText && !v300(file) ? kBoxButton : obj.box.kind);
    // A button's link follows in the trailing blocks; the flag says it has one.
    const bool linked = v300(file) && obj.box.kind == kBoxHyperText && !obj.box.linkRecord.empty();
    // Replaces the flags putCommon stored. The bit is derived from whether a link record is really
    // there, so an old flag cannot announce a link that is missing.
    put16(b, 14, static_cast<std::int32_t>(linked ? obj.flags | kObjHasLinkRecord
                                                   : obj.flags & ~kObjHasLinkRecord));
    // Listed before the texts are written, so a box comes ahead of boxes nested in its cells.
    // readBox lists in the same order.
    if (linked) file.linkButtons.push_back(const_cast<FloatObj*>(&obj));
    if (v300(file) && obj.box.kind == kBoxTable) file.tables.push_back(const_cast<FloatObj*>(&obj));
    put16(b, 80, static_cast<std::int32_t>(obj.box.cells.size()));
    file.out.bytes(b.data(), b.size());
    // All cell records go out before the first cell text, because the reader needs the whole table
    // to check it before it reads any ring.
    for (const TableCell& cell : obj.box.cells) writeCell(file, cell);
    for (const TableCell& cell : obj.box.cells)
        if (!DocFile_WriteRing(file, cell.text)) return 0;
    return DocFile_WriteRing(file, obj.text);
}

int readBox(NativeFile& file, FloatObj* obj) {
    std::vector<std::uint8_t> b;
    if (!readHead(file, kObjectHeadBytes, &b)) return DocFile_Damaged(file);
    getCommon(b, obj);
    const std::uint16_t kind = get16(b, 78);
    // The kind decides how the rest is treated, so an unknown one is refused instead of being
    // brought into range.
    if (kind > kBoxHyperText) return DocFile_Damaged(file);
    obj->box.kind = kind;
    obj->captionPos = std::min<std::uint16_t>(get16(b, 70), 8);
    obj->box.tableId = get16(b, 76);
    // The link comes with the trailing blocks; until then the button has none.
    obj->box.linkRecord.clear();
    // Without a trailer there are no trailing blocks to bring the link, so the flag is dropped
    // instead of listing the button.
    if (obj->flags & kObjHasLinkRecord) {
        if (file.trailer)
            file.linkButtons.push_back(obj);
        else
            obj->flags &= ~kObjHasLinkRecord;
    }
    if (kind == kBoxTable && file.trailer) file.tables.push_back(obj);
    // Files without a trailer get the default caption gap at byte 56 and zeros in the other bytes
    // listed here, whatever they stored.
    if (file.trailer) {
        obj->box.lock = b[61];
    } else {
        obj->box.lock = 0;
        std::fill(b.begin() + 56, b.begin() + 62, 0);
        put16(b, 56, kDefaultCaptionGap);
        put16(b, 74, 0);
    }
    // Kept after the corrections above, since headImage starts from these bytes at the next save.
    obj->fileHead = b;
    const std::uint16_t cells = get16(b, 80);
    // Refuses a cell count the rest of the file cannot hold. Under a layer the remainder is
    // unknown, and the 16-bit count itself limits the resize to 65535 cells.
    if (static_cast<std::uint64_t>(cells) * kCellRecordBytes > file.in.remaining())
        return DocFile_Damaged(file);
    obj->box.cells.resize(cells);
    CellCounters counters;
    for (TableCell& cell : obj->box.cells) {
        // Set for every cell before any ring is read, so a later failure leaves null in the cells
        // that got no text.
        cell.text = nullptr;
        readCell(file, &cell, counters);
    }
    // The table must be consistent before its texts are read, as one ring is expected for each
    // cell.
    if (!file.in.ok() || !Tbl_CheckReadCells(obj)) return DocFile_Damaged(file);
    for (TableCell& cell : obj->box.cells)
        if (!(cell.text = DocFile_ReadRing(file))) return 0;
    // The box's own text follows the texts of its cells, as writeBox puts it.
    return (obj->text = DocFile_ReadRing(file)) != nullptr;
}

int writeLine(NativeFile& file, const FloatObj& obj) {
    std::vector<std::uint8_t> b = headImage(obj, kObjectHeadBytes);
    std::fill_n(b.begin(), 8, 0);
    putCommon(obj, b);
    const std::int32_t values[6] = {obj.captionPos, obj.number,    obj.x2,
                                    obj.y2,         obj.lineWidth, obj.keepSpacing};
    // The six values fill bytes 70 to 81, and the colour follows at 82. No paragraph ring comes
    // after a line's head.
    for (int i = 0; i < 6; ++i) put16(b, static_cast<std::size_t>(70 + 2 * i), values[i]);
    b[82] = static_cast<std::uint8_t>(obj.line.colour);
    file.out.bytes(b.data(), b.size());
    return file.out.ok() ? 1 : 0;
}

int readLine(NativeFile& file, FloatObj* obj) {
    std::vector<std::uint8_t> b;
    if (!readHead(file, kObjectHeadBytes, &b)) return DocFile_Damaged(file);
    getCommon(b, obj);
    std::int32_t* values[6] = {&obj->captionPos, &obj->number,    &obj->x2,
                               &obj->y2,         &obj->lineWidth, &obj->keepSpacing};
    // All six are read as signed, so FF FF gives -1.
    for (int i = 0; i < 6; ++i)
        *values[i] = static_cast<std::int16_t>(get16(b, static_cast<std::size_t>(70 + 2 * i)));
    obj->line.colour = b[82] > 7 ? 0 : b[82];
    obj->fileHead = b;
    // Runs on the object after the raw head is kept. The next save lays the object's values over
    // those bytes.
    Ctrl_ObjNormalizeLine(obj);
    return 1;
}

// --- Pictures ---------------------------------------------------------------------------------

// Offsets of the 3.00 head, which is the form pictures keep in memory.
constexpr std::size_t kPicSource = 74, kPicValues = 75, kPicName = 83, kPicNameBytes = 256;
// The 124-byte head of the 2.x forms.
constexpr std::size_t kOldPicName = 74, kOldPicNameBytes = 42, kOldPicValues = 116;

std::string fieldText(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at),
                       strnlen(reinterpret_cast<const char*>(b.data() + at), kPicNameBytes));
}

bool hasPcxName(const std::uint8_t* name, std::size_t max) {
    const std::size_t n = strnlen(reinterpret_cast<const char*>(name), max);
    // A bare extension does not count: ".PCX" has length 4 and is refused, while "a.pcx" has 5 and
    // passes, as case is ignored.
    if (n <= 4) return false;
    std::string ext(reinterpret_cast<const char*>(name) + n - 4, 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return ext == ".PCX";
}

// A drawing's head gives the length of its data block, which carries its
// hyperlink itself.
int writeDrawing300(NativeFile& file, const FloatObj& obj, std::vector<std::uint8_t>& b) {
    std::vector<std::uint8_t> block;
    // The block is made in full before anything is written, because its length belongs in the
    // first four bytes of the head.
    if (!Native_WriteDrawing(file, obj, &block)) return 0;
    // The trailer writes the files of embedded picture fills.
    Pic_CopyControlData(&obj, nullptr, PicCopy::kWrite);
    const auto length = static_cast<std::uint32_t>(block.size());
    // Low byte first: a length of 0x1234 is stored as 34 12 00 00.
    for (int k = 0; k < 4; ++k)
        b[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (8 * k));
    file.out.bytes(b.data(), b.size());
    file.out.bytes(block.data(), block.size());
    return DocFile_WriteRing(file, obj.text);
}

int writePicture300(NativeFile& file, const FloatObj& obj) {
    std::vector<std::uint8_t> b = headImage(obj, kPictureHead300Bytes);
    std::fill_n(b.begin(), 8, 0);
    putCommon(obj, b);
    put16(b, 70, obj.captionPos);
    b[kPicSource] = static_cast<std::uint8_t>(obj.pic.source);
    // The head is passed on with its length bytes still zero; the drawing writer fills them in.
    if (obj.pic.source == kPicDrawing) return writeDrawing300(file, obj, b);
    const bool linked = !obj.pic.link.empty();
    // The length covers all that stands between the head and the text: the optional link with its
    // 4-byte marker, then the picture's data.
    const std::uint32_t length = static_cast<std::uint32_t>(obj.pic.data.size()) +
                                 (linked ? 4u + kHyperlinkRecordBytes : 0u);
    for (int k = 0; k < 4; ++k)
        b[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (8 * k));
    file.out.bytes(b.data(), b.size());
    // The trailer writes the file of an embedded picture.
    Pic_CopyControlData(&obj, nullptr, PicCopy::kWrite);
    if (linked) {
        // The record's own size serves as the marker by which readPicture300 tells a link from
        // picture data.
        file.out.u32(kHyperlinkRecordBytes);
        // A copy, because the transfer function takes a record it may change and the object here
        // is const.
        std::vector<std::byte> link = obj.pic.link;
        if (!DocFile_XferHyperlinkRecord(file, 0, &link)) return 0;
    }
    file.out.bytes(obj.pic.data.data(), obj.pic.data.size());
    return DocFile_WriteRing(file, obj.text);
}

// The stored name is looked for beside the document, as a linked picture is.
bool isMonochromePcx(const std::vector<std::uint8_t>& oldHead) {
    const std::string name(
        reinterpret_cast<const char*>(oldHead.data() + kOldPicName),
        strnlen(reinterpret_cast<const char*>(oldHead.data() + kOldPicName), kOldPicNameBytes));
    std::string path;
    // A file that cannot be found answers false, so the flag byte in the head is then left as it
    // is.
    return DocFile_FindFile(name, &path, "") && Pic_IsPcxFile(path.c_str());
}

int writePicture2x(NativeFile& file, const FloatObj& obj) {
    const std::vector<std::uint8_t> image = headImage(obj, kPictureHead300Bytes);
    // Built from zeros and not from the kept head, because that has the 3.00 layout with the name
    // and values at other offsets.
    std::vector<std::uint8_t> b(kPictureHead2xBytes, 0);
    putCommon(obj, b);
    put16(b, 14, static_cast<std::int32_t>(obj.flags & ~static_cast<std::uint32_t>(kObjPcxName)));
    put16(b, 70, obj.captionPos);
    std::copy_n(image.begin() + 72, 2, b.begin() + 72);
    // Only a linked picture has its name carried over; for other sources the name field stays
    // zero.
    if (obj.pic.source == kPicLinked) {
        // Copies 41 of the 42 bytes; the last one stays zero and ends a name that was cut.
        std::copy_n(image.begin() + kPicName, kOldPicNameBytes - 1, b.begin() + kOldPicName);
        // For a .PCX name whose file is found and accepted, one bit in the low byte of the flags
        // is turned over.
        if (hasPcxName(b.data() + kOldPicName, kOldPicNameBytes) && isMonochromePcx(b))
            b[14] ^= 0x02;
    }
    // The eight bytes move from 75 to 116 and end exactly at the 124 bytes of the old head.
    std::copy_n(image.begin() + kPicValues, 8, b.begin() + kOldPicValues);
    file.out.bytes(b.data(), b.size());
    // The 2.10 form has 32 more bytes between head and text, which readPicture2x skips.
    if (file.form == Form::k210) file.out.zeros(32);
    return DocFile_WriteRing(file, obj.text);
}

int readPicture300(NativeFile& file, FloatObj* obj) {
    std::vector<std::uint8_t> b;
    if (!readHead(file, kPictureHead300Bytes, &b)) return DocFile_Damaged(file);
    getCommon(b, obj);
    obj->captionPos = std::min<std::uint16_t>(get16(b, 70), 8);
    obj->pic.source = b[kPicSource];
    // Without a trailer these bytes are cleared before the head is kept, so they do not come back
    // at a later save.
    if (file.trailer < 1) {
        b[61] = 0;
        std::fill_n(b.begin() + 343, 5, 0);
    }
    std::uint32_t length =
        static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    // The length has just been taken out. It is worked out anew at each save, so the kept head
    // does not hold it.
    std::fill_n(b.begin(), 8, 0);
    // Names are used as zero-ended texts; the other kinds' bytes are raw.
    if (obj->pic.source <= kPicEmbedded) b[kPicName + kPicNameBytes - 1] = 0;
    obj->fileHead = b;
    // Under a layer this check lets everything through, and readPieces then fails at the true end
    // of the data.
    if (length > file.in.remaining()) return DocFile_Damaged(file);
    if (obj->pic.source == kPicDrawing) {
        std::vector<std::uint8_t> block;
        if (!file.in.readPieces(length, &block) || !Native_ReadDrawing(file, obj, block))
            return DocFile_Damaged(file);
        // Its embedded picture fills wait for their files from the trailer.
        Pic_CopyControlData(obj, obj, PicCopy::kRead);
        return (obj->text = DocFile_ReadRing(file)) != nullptr;
    }
    // An embedded picture waits for its file from the trailer.
    Pic_CopyControlData(obj, obj, PicCopy::kRead);
    // A link is possible only when the length has room for both the marker and the record. With
    // exactly that length the picture data is empty.
    if (length >= 4u + kHyperlinkRecordBytes) {
        const std::uint32_t marker = file.in.u32();
        if (marker == kHyperlinkRecordBytes) {
            if (!DocFile_XferHyperlinkRecord(file, 1, &obj->pic.link)) return DocFile_Damaged(file);
            // What remains is the size of the picture data alone, which the read below depends on.
            length -= 4u + kHyperlinkRecordBytes;
        } else {
            // The four bytes were the start of the picture data and have to be read again with it.
            file.in.putBack(4);
        }
    }
    std::vector<std::uint8_t> data;
    if (!file.in.readPieces(length, &data)) return DocFile_Damaged(file);
    obj->pic.data.assign(reinterpret_cast<const std::byte*>(data.data()),
                         reinterpret_cast<const std::byte*>(data.data()) + data.size());
    if (obj->pic.source == kPicLinked && (obj->flags & kObjSizeFromFile)) {
        std::int32_t w = 0, h = 0;
        // When the size cannot be had, the stored size is used and the flag stays set.
        if (DocFile_GetPictureSize(fieldText(b, kPicName), &w, &h)) {
            obj->geom.innerWidth = w;
            obj->geom.innerHeight = h;
            obj->flags &= ~static_cast<std::uint32_t>(kObjSizeFromFile);
            // The outer size depends on the inner one just changed, and the page layout is marked
            // to be done again.
            Ctrl_ObjUpdateOuterSize(obj);
            file.relayout = true;
        }
    }
    return (obj->text = DocFile_ReadRing(file)) != nullptr;
}

int readPicture2x(NativeFile& file, FloatObj* obj) {
    std::vector<std::uint8_t> old;
    if (!readHead(file, kPictureHead2xBytes, &old)) return DocFile_Damaged(file);
    if (file.form == Form::k210 && !file.in.skip(32)) return DocFile_Damaged(file);
    getCommon(old, obj);
    obj->captionPos = std::min<std::uint16_t>(get16(old, 70), 8);
    // The old head has no source byte that is read here; every 2.x picture is taken as linked to a
    // file by its name.
    obj->pic.source = kPicLinked;
    // The old head is rebuilt in the 3.00 layout, so the rest of the program and both picture
    // writers meet a single form of kept head.
    std::vector<std::uint8_t> b(kPictureHead300Bytes, 0);
    put16(b, 56, kDefaultCaptionGap);
    std::copy_n(old.begin() + 72, 2, b.begin() + 72);
    std::copy_n(old.begin() + kOldPicName, kOldPicNameBytes, b.begin() + kPicName);
    // The old field may be filled to its last byte, and the name must end inside it.
    b[kPicName + kOldPicNameBytes - 1] = 0;
    std::copy_n(old.begin() + kOldPicValues, 8, b.begin() + kPicValues);
    if (hasPcxName(b.data() + kPicName, kOldPicNameBytes)) obj->flags |= kObjPcxName;
    obj->fileHead = b;
    return (obj->text = DocFile_ReadRing(file)) != nullptr;
}

// --- Inner-text controls ------------------------------------------------------------------------

int writeInner(NativeFile& file, const HChar* unit, CtrlData& data) {
    Paragraph* ring = nullptr;
    if (auto* c = std::get_if<CommentBlock>(&data)) {
        for (const std::int32_t v : c->values) file.out.u16(static_cast<std::uint16_t>(v));
        ring = c->text;
    } else if (auto* hf = std::get_if<HeadFootBlock>(&data)) {
        // The first 8 bytes are zeros, and readInner skips them without looking.
        file.out.zeros(8);
        file.out.u8(static_cast<std::uint8_t>(hf->kind));
        file.out.u8(static_cast<std::uint8_t>(hf->scope));
        ring = hf->text;
    } else if (auto* n = std::get_if<NoteBlock>(&data)) {
        file.out.zeros(8);
        file.out.u16(static_cast<std::uint16_t>(n->number));
        file.out.u16(static_cast<std::uint16_t>(n->kind));
        file.out.u16(static_cast<std::uint16_t>(n->width));
        ring = n->text;
    }
    (void)unit;
    return DocFile_WriteRing(file, ring);
}

int readInner(NativeFile& file, CtrlData& data) {
    Paragraph** ring = nullptr;
    if (auto* c = std::get_if<CommentBlock>(&data)) {
        std::int32_t values[4];
        for (std::int32_t& v : values) v = file.in.u16();
        // The four values are consumed in every form to reach the text, but kept only for a 3.00
        // file whose trailer is at least 2.
        if (v300(file) && file.trailer >= 2) std::copy_n(values, 4, c->values);
        ring = &c->text;
    } else if (auto* hf = std::get_if<HeadFootBlock>(&data)) {
        file.in.skip(8);
        hf->kind = file.in.u8();
        hf->scope = file.in.u8();
        ring = &hf->text;
    } else if (auto* n = std::get_if<NoteBlock>(&data)) {
        file.in.skip(8);
        n->number = file.in.u16();
        // Any nonzero value counts as an endnote, so the kind is one of the two known ones.
        n->kind = file.in.u16() ? kNoteEndnote : kNoteFootnote;
        n->width = file.in.u16();
        ring = &n->text;
    }
    // The fixed fields are tested before the ring is read, so a short read is not followed by an
    // attempt at the text.
    if (!ring || !file.in.ok()) return DocFile_Damaged(file);
    return (*ring = DocFile_ReadRing(file)) != nullptr;
}

}  // namespace

int Ctrl_WriteClassicData(NativeFile& file, const HChar* unit) {
    const int code = unit[0];
    CtrlData* data = Ctrl_Data(unit);
    // A classic control must have its block, unlike an extended one, which may be written with no
    // data.
    if (!data) return 0;
    if (auto* obj = std::get_if<FloatObj>(data)) {
        switch (code) {
            case kCtrlBox:
                return writeBox(file, *obj);
            case kCtrlLine:
                return writeLine(file, *obj);
            case kCtrlImage:
                return v300(file) ? writePicture300(file, *obj) : writePicture2x(file, *obj);
            default:
                return 0;
        }
    }
    return writeInner(file, unit, *data);
}

int Ctrl_ReadClassicData(NativeFile& file, HChar* unit) {
    const int code = unit[0];
    const CtrlHandle h = attach(unit, code);
    if (!h) return 0;
    CtrlData* data = CtrlData_Get(h, code);
    if (auto* obj = std::get_if<FloatObj>(data)) {
        // The code comes from the control's unit; the copy stored in the head is not read back by
        // getCommon.
        obj->code = static_cast<std::uint16_t>(code);
        switch (code) {
            case kCtrlBox:
                return readBox(file, obj);
            case kCtrlLine:
                return readLine(file, obj);
            case kCtrlImage:
                return v300(file) ? readPicture300(file, obj) : readPicture2x(file, obj);
            default:
                return DocFile_Damaged(file);
        }
    }
    return readInner(file, *data);
}

int Native_ControlData(NativeFile& file, const HChar* src, HChar* dst, int read, int code) {
    if (Ctrl_DataSize(code) == 0) return 0;
    if (read) {
        if (!file.in.isOpen()) return DocFile_Damaged(file);
        // Set before either reader is called, because both take the control's code from the first
        // unit.
        dst[0] = static_cast<HChar>(code);
        if (!Ctrl_IsExtended(static_cast<HChar>(code))) return Ctrl_ReadClassicData(file, dst);
        return Ctrl_ReadExtendedData(file, dst, file.in.u32());
    }
    if (!file.out.isOpen()) return 0;
    if (!Ctrl_IsExtended(static_cast<HChar>(code))) return Ctrl_WriteClassicData(file, src);
    std::vector<std::uint8_t> bytes;
    // The bytes are collected first, since their count has to be written in front of them.
    if (!Ctrl_ExtendedBytes(file, src, &bytes)) return 0;
    file.out.u32(static_cast<std::uint32_t>(bytes.size()));
    file.out.bytes(bytes.data(), bytes.size());
    return file.out.ok() ? 1 : 0;
}

// --- Hyperlink and bookmark records ------------------------------------------------------------

namespace {

constexpr std::size_t kLinkKind = 613;
// The mark begins right behind the 256 bytes of the path field.
constexpr std::size_t kLinkMarkField = 256;
constexpr int kWebLink = 2;
constexpr char kHtmlMark[] = "[HTML]";
constexpr std::size_t kLinkPathBytes = 256;

using PathConversion = std::string (*)(const std::string&, const std::string&);

// A document link's path, rewritten against the folder of the file read
// or written; a result that does not fit the field stays as it was.
void convertLinkPath(NativeFile& file, std::vector<std::uint8_t>& b, PathConversion convert) {
    const std::string folder = Path_Folder(file.path);
    const char* field = reinterpret_cast<const char*>(b.data());
    const std::string converted =
        convert(std::string(field, strnlen(field, kLinkPathBytes)), folder);
    // A result of exactly 256 bytes is refused too, as the field needs a closing zero.
    if (converted.size() >= kLinkPathBytes) return;
    // The whole field is cleared, so no tail of a longer old path stays behind the new one.
    std::fill_n(b.begin(), kLinkPathBytes, 0);
    std::copy(converted.begin(), converted.end(), b.begin());
}

}  // namespace

std::vector<std::byte> DocFile_LinkRecordFromFile(NativeFile& file,
                                                  std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> b(bytes.begin(), bytes.end());
    // A short record is filled up with zeros and a long one is cut, so the fixed offsets below are
    // inside the buffer.
    b.resize(kHyperlinkRecordBytes, 0);
    if (b[kLinkKind] == kWebLink) {
        // Undoes the shift made for the file: 0, 'a', 'b' becomes 'a', 'b'. The byte freed at the
        // end is set to zero.
        std::memmove(b.data(), b.data() + 1, 255);
        b[255] = 0;
        // The mark has 6 characters of 2 bytes each, so 12 bytes are cleared.
        std::fill_n(b.begin() + kLinkMarkField, 2 * (sizeof kHtmlMark - 1), 0);
    } else if (b[0]) {
        convertLinkPath(file, b, &File_PathAbsolute);
    }
    std::vector<std::byte> record(b.size());
    std::memcpy(record.data(), b.data(), b.size());
    return record;
}

std::vector<std::uint8_t> DocFile_LinkRecordForFile(NativeFile& file,
                                                    const std::vector<std::byte>& record) {
    std::vector<std::uint8_t> b(kHyperlinkRecordBytes, 0);
    if (!record.empty()) std::memcpy(b.data(), record.data(), std::min(record.size(), b.size()));
    // A web link with an empty address fails both tests and is written unchanged, without the
    // mark.
    if (b[kLinkKind] == kWebLink && b[0]) {
        // Web addresses move one byte on and carry a mark that older
        // readers take for a bookmark name.
        std::memmove(b.data() + 1, b.data(), 255);
        // The zero in front makes the path field read as empty for code that takes it as a
        // zero-ended text.
        b[0] = 0;
        for (std::size_t i = 0; i + 1 < sizeof kHtmlMark; ++i) {
            // Each character takes two bytes, low byte first, with a zero as its high byte.
            b[kLinkMarkField + 2 * i] = static_cast<std::uint8_t>(kHtmlMark[i]);
            b[kLinkMarkField + 2 * i + 1] = 0;
        }
    } else if (b[0]) {
        convertLinkPath(file, b, &File_PathRelative);
    }
    return b;
}

int DocFile_XferHyperlinkRecord(NativeFile& file, int read, std::vector<std::byte>* record) {
    std::vector<std::uint8_t> b(kHyperlinkRecordBytes, 0);
    if (read) {
        // The caller's record is replaced only after all bytes have arrived. No error is raised
        // here; readPicture300 reports the damage.
        if (!file.in.bytes(b.data(), b.size())) return 0;
        *record = DocFile_LinkRecordFromFile(file, b);
        return 1;
    }
    // The conversion works on a copy, so the record in memory keeps its absolute path and
    // unshifted address.
    b = DocFile_LinkRecordForFile(file, *record);
    file.out.bytes(b.data(), b.size());
    return file.out.ok() ? 1 : 0;
}

std::int64_t DocFile_HyperlinkRecordsSize(std::int64_t n) {
    return n * kHyperlinkRecordBytes;
}
int DocFile_BookmarkRecordSize() {
    return kBookmarkRecordBytes;
}
