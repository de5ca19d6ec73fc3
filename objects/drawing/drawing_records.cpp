/*
 * Turns a tree of drawing shapes into the flat byte block kept in a document, and builds the tree
 * again from such a block. Writing goes depth first: a shape's record, its procedure's private
 * chunks, its children, then its next sibling. Reading takes the same path, so a change to one
 * side needs its twin on the other. The shape procedures reach the stream through Shape_Stream(),
 * which StreamScope sets for the length of one block. A failed read drops the whole tree, and a
 * failed write leaves the caller's buffer as it was.
 */
#include "objects/drawing/drawing_records.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "model/objects/float_obj.h"
#include "objects/drawing/picture_temp.h"
#include "objects/drawing/shape_internal.h"
#include "objects/drawing/shape_procs.h"

int Shape_WriteChunk(std::span<const std::uint8_t> bytes) {
    DrawStream* out = Shape_Stream();
    if (!out || !out->writing()) return 0;
    out->chunk(bytes);
    return 1;
}

// need is a minimum, not the exact size: with need 8 and a chunk of 12 bytes, all 12 are consumed
// and the first 8 copied. A shorter chunk also fails the stream, so readShapes notices it even if
// the procedure ignores this answer.
bool Shape_ReadChunk(std::size_t need, std::vector<std::uint8_t>* out) {
    DrawStream* in = Shape_Stream();
    if (!in) return false;
    const std::uint32_t n = in->chunkLength();
    if (!in->ok() || n < need) {
        in->fail();
        return false;
    }
    const auto bytes = in->view(n);
    out->assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(need));
    return in->ok();
}

// --- Writing -------------------------------------------------------------------------

namespace {

// Bits that settleFlags clears and works out afresh, so that a flag left from an earlier load
// cannot announce a block the record will not hold.
constexpr std::uint32_t kBlockBits = kEtcGradientBlock | kEtcPictureBlock | kEtcHasText | 0xF00000u;
constexpr std::uint32_t kGradientBytes = 28;
// Four 32-bit margins and the type byte take 17 bytes, which leaves 261 for the name array; its
// size must stay in step with this number.
constexpr std::uint32_t kPictureBytes = 278;
constexpr std::uint32_t kEffectBytes = 3;
constexpr std::uint16_t kLinkNext = 1;
constexpr std::uint16_t kLinkChild = 2;

struct RecordText {
    Paragraph* list = nullptr;
    std::vector<std::uint8_t> bytes;
};

// Settles the flag word of a record; 0 when the shape's text cannot be
// serialised (the save fails rather than losing it).
int settleFlags(DrawShape* s, DrawFileForm& form, RecordText* text) {
    const std::uint32_t old = s->attrs.etc;
    std::uint32_t etc = (old & ~kBlockBits) | kEtcRotationBlock;
    if (s->attrs.gradient.style != 0) etc |= kEtcGradientBlock;
    if (s->attrs.fill.name[0] != 0) etc |= kEtcPictureBlock | kEtcEffectBlock;
    if ((old & kEtcHasText) && s->attrs.text) {
        text->list = s->attrs.text;
        if (!form.writeText(text->list, &text->bytes)) return 0;
        etc |= kEtcHasText;
    }
    // The settled flags go into the shape before the message, so the procedure sees them, and
    // writeHeader writes the attributes as they stand after it.
    s->attrs.etc = etc;
    Shape_Send(s, ShapeMsg_BeforeSave);
    return 1;
}

// Eleven 32-bit fields make 44 bytes; with the type, the links and the ten position values (2 + 2
// + 40) they fill the 88 bytes of kShapeRecordMinBytes. The centre and the three points of par add
// 32, which gives kShapeRecordBaseBytes, 120.
void writeAttrs(DrawStream& out, const DrawAttrs& a) {
    for (const std::int32_t v : {a.lineStyle, a.endKind, a.startKind, a.lineColor, a.lineThick,
                                 a.faceColor, static_cast<std::int32_t>(a.tileKind), a.tileColor,
                                 a.hMargin, a.vMargin, static_cast<std::int32_t>(a.etc)})
        out.i32(v);
    out.i32(a.centre.x);
    out.i32(a.centre.y);
    for (const DrawPoint& p : a.par) {
        out.i32(p.x);
        out.i32(p.y);
    }
}

// The blocks carry no tags: readHeader finds them by this order, the bits in etc and the byte
// counts above, so none of the three can change alone.
void writeBlocks(DrawStream& out, const DrawAttrs& a, const RecordText& text) {
    if (a.etc & kEtcGradientBlock) {
        const DrawGradient& g = a.gradient;
        for (const std::int32_t v :
             {g.fromColor, g.toColor, g.style, g.angle, g.centreX, g.centreY, g.steps})
            out.i32(v);
    }
    if (a.etc & kEtcPictureBlock) {
        const DrawPictureFill& f = a.fill;
        for (const std::int32_t v : {f.left, f.top, f.right, f.bottom}) out.i32(v);
        out.put(f.name.data(), f.name.size());
        out.u8(f.type);
    }
    if (a.etc & kEtcEffectBlock) {
        out.u8(static_cast<std::uint8_t>(a.fill.brightness));
        out.u8(static_cast<std::uint8_t>(a.fill.contrast));
        out.u8(a.fill.effect);
    }
    if (a.etc & kEtcHasText) {
        out.u32(0);
        out.chunk(text.bytes);
    }
}

int writeHeader(DrawStream& out, DrawShape* s) {
    RecordText text;
    if (!settleFlags(s, *out.form(), &text)) return 0;
    const DrawAttrs& a = s->attrs;
    // The length leaves out its own four bytes. A shape with a gradient and 40 bytes of text, but
    // no picture fill or effect, gets 120 + 28 + 8 + 40 = 196, the 8 being two chunk lengths.
    // Summing in 64 bits lets the check below see an overflow.
    std::uint64_t length = kShapeRecordBaseBytes;
    if (a.etc & kEtcGradientBlock) length += kGradientBytes;
    if (a.etc & kEtcPictureBlock) length += kPictureBytes;
    if (a.etc & kEtcEffectBlock) length += kEffectBytes;
    if (a.etc & kEtcHasText) length += 8 + text.bytes.size();
    if (length > UINT32_MAX) return 0;
    out.u32(static_cast<std::uint32_t>(length));
    out.u16(static_cast<std::uint32_t>(s->type));
    out.u16((s->next ? kLinkNext : 0u) | (s->child ? kLinkChild : 0u));
    for (const std::int32_t v : {s->posX, s->posY, s->width, s->height, s->absX, s->absY,
                                 s->occupied.x, s->occupied.y, s->occupied.w, s->occupied.h})
        out.i32(v);
    writeAttrs(out, a);
    writeBlocks(out, a, text);
    return 1;
}

int writeShapes(DrawStream& out, DrawShape* shape) {
    for (DrawShape* s = shape; s; s = s->next) {
        if (!writeHeader(out, s)) return 0;
        // The answer tells what is left to close here: one empty chunk, two, or nothing.
        // skipChunks has to pass over the same number when reading.
        switch (Shape_Send(s, ShapeMsg_WriteData)) {
            case kChunksClose:
                out.u32(0);
                break;
            case kChunksNone:
                out.u32(0);
                out.u32(0);
                break;
            case kChunksFailed:
                return 0;
            default:
                break;
        }
        if (s->child && !writeShapes(out, s->child)) return 0;
    }
    return 1;
}

// Keeps the current stream for the procedures while a block is written
// or read, and puts the previous one back.
class StreamScope {
  public:
    // The stream is a local of the function that opens the scope, so the old pointer must be back
    // before that local dies; declaring the scope after the stream ensures this order.
    explicit StreamScope(DrawStream* s) : saved_(Shape_Stream()) { Shape_SetStream(s); }
    ~StreamScope() { Shape_SetStream(saved_); }
    StreamScope(const StreamScope&) = delete;
    StreamScope& operator=(const StreamScope&) = delete;

  private:
    DrawStream* saved_;
};

}  // namespace

int DrawObj_WriteTree(DrawTree& tree, const std::vector<std::byte>& link, DrawFileForm& form,
                      std::vector<std::uint8_t>* out) {
    DrawStream stream(&form);
    StreamScope scope(&stream);
    const bool withLink = !link.empty();
    // Without a link the header is 24 bytes: key, count and four bounds values. A link adds a
    // length word and its record, 24 + 4 + 617 = 645.
    stream.u32(withLink ? kDrawHeaderBytes + 4 + kDrawLinkRecordBytes : kDrawHeaderBytes);
    stream.u32(tree.zKey);
    stream.u32(static_cast<std::uint32_t>(tree.shapeCount));
    for (const std::int32_t v : {tree.bounds.x, tree.bounds.y, tree.bounds.w, tree.bounds.h})
        stream.i32(v);
    if (withLink) {
        std::vector<std::uint8_t> record;
        if (!form.writeLink(link, &record) || record.size() != kDrawLinkRecordBytes) return 0;
        stream.u32(kDrawLinkRecordBytes);
        stream.put(record.data(), record.size());
    }
    if (!writeShapes(stream, tree.root)) return 0;
    *out = std::move(stream.bytes());
    return 1;
}

int DrawObj_WriteControlData(const FloatObj& obj, DrawFileForm& form,
                             std::vector<std::uint8_t>* out) {
    // A drawing control without shapes keeps an empty drawing.
    DrawTree empty;
    DrawTree* tree = DrawObj_TreeOf(&obj);
    return DrawObj_WriteTree(tree ? *tree : empty, obj.pic.link, form, out);
}

// --- Reading -------------------------------------------------------------------------

namespace {

void readAttrs(DrawStream& in, DrawAttrs& a) {
    // The order is that of writeAttrs. The null slots 6 and 10 stand for tileKind and etc, which
    // are unsigned and are assigned apart.
    std::int32_t* fields[] = {&a.lineStyle, &a.endKind,   &a.startKind, &a.lineColor,
                              &a.lineThick, &a.faceColor, nullptr,      &a.tileColor,
                              &a.hMargin,   &a.vMargin,   nullptr};
    for (int i = 0; i < 11; ++i) {
        const std::uint32_t v = in.getU32();
        if (i == 6)
            a.tileKind = v;
        else if (i == 10)
            a.etc = v;
        else
            *fields[i] = static_cast<std::int32_t>(v);
    }
}

bool readTextBlock(DrawStream& in, DrawShape* s, std::uint64_t* consumed) {
    // The first chunk is skipped whatever it holds. An empty one and 40 bytes of text add 48 to
    // *consumed, length words included.
    const std::uint32_t first = in.chunkLength();
    in.skip(first);
    const std::uint32_t n = in.chunkLength();
    const auto bytes = in.view(n);
    if (!in.ok()) return false;
    s->attrs.text = in.form()->readText(bytes);
    *consumed += 8 + std::uint64_t{first} + n;
    return s->attrs.text != nullptr;
}

// The record's fixed part and its optional blocks.
bool readHeader(DrawStream& in, DrawShape* s, std::uint16_t* links) {
    const std::uint32_t length = in.getU32();
    if (!in.ok() || length < kShapeRecordMinBytes) return false;
    s->type = in.getU16();
    *links = in.getU16();
    for (std::int32_t* v : {&s->posX, &s->posY, &s->width, &s->height, &s->absX, &s->absY,
                            &s->occupied.x, &s->occupied.y, &s->occupied.w, &s->occupied.h})
        *v = in.getI32();
    s->attrs = DrawAttrs{};
    readAttrs(in, s->attrs);
    DrawAttrs& a = s->attrs;
    // b counts the bytes of the record used so far, and an optional block before the text is read
    // when its flag is set and the length has room for it. With length 148 and the rotation and
    // gradient bits, b goes from 120 to 148; an 88-byte record has room for neither.
    std::uint64_t b = kShapeRecordMinBytes;
    if (length >= kShapeRecordBaseBytes && (a.etc & kEtcRotationBlock)) {
        a.centre = {in.getI32(), in.getI32()};
        for (DrawPoint& p : a.par) p = {in.getI32(), in.getI32()};
        b = kShapeRecordBaseBytes;
    } else {
        DrawObj_ResetFrame(s, s->width, s->height);
    }
    if (length >= b + kGradientBytes && (a.etc & kEtcGradientBlock)) {
        DrawGradient& g = a.gradient;
        for (std::int32_t* v :
             {&g.fromColor, &g.toColor, &g.style, &g.angle, &g.centreX, &g.centreY, &g.steps})
            *v = in.getI32();
        b += kGradientBytes;
    }
    if (length >= b + kPictureBytes && (a.etc & kEtcPictureBlock)) {
        DrawPictureFill& f = a.fill;
        for (std::int32_t* v : {&f.left, &f.top, &f.right, &f.bottom}) *v = in.getI32();
        in.take(f.name.data(), f.name.size());
        f.name.back() = 0;
        f.type = in.getU8();
        b += kPictureBytes;
    }
    if (length >= b + kEffectBytes && (a.etc & kEtcEffectBlock)) {
        a.fill.brightness = static_cast<std::int8_t>(in.getU8());
        a.fill.contrast = static_cast<std::int8_t>(in.getU8());
        a.fill.effect = in.getU8();
        b += kEffectBytes;
    }
    if ((a.etc & kEtcHasText) && !readTextBlock(in, s, &b)) return false;
    // Skipping the rest lets a record with extra bytes at its end be read. The subtraction is
    // unsigned and would wrap to a huge count without the test.
    if (b < length) in.skip(length - b);
    // A temporary file's name is joined to the temporary folder: only the
    // program's own names may go there.
    const std::string_view name(a.fill.name.data(),
                                strnlen(a.fill.name.data(), a.fill.name.size()));
    if (a.fill.type == kFillEmbedded && !name.empty()) {
        // An accepted name is marked unrenewed, and DrawStyle_FillPath gives no path while that
        // mark is set. Another name is wiped, which leaves the fill without a picture.
        if (Pic_IsTempName(std::string(name)))
            a.fill.unrenewed = true;
        else
            a.fill.name.fill(0);
    }
    return in.ok();
}

void skipChunks(DrawStream& in, int result) {
    if (result == kChunksClose) in.skipChunk();
    if (result == kChunksNone) {
        in.skipChunk();
        in.skipChunk();
    }
}

DrawShape* readShapes(DrawStream& in, int depth) {
    // The top level is depth 1. The limit keeps a deeply nested file from using up the call stack,
    // and the null answer makes the caller give up its own list too.
    if (depth > kMaxShapeDepth) return nullptr;
    DrawShape* head = nullptr;
    DrawShape** tail = &head;
    for (;;) {
        auto* s = new (std::nothrow) DrawShape{};
        if (!s) break;
        *tail = s;
        // The shape joins the list before it is filled in, so the cleanup after the loop also
        // reaches one that failed halfway.
        tail = &s->next;
        std::uint16_t links = 0;
        if (!readHeader(in, s, &links)) break;
        if (s->type >= kShapeTypes) {
            // An unknown type becomes a rectangle and its two private chunks are passed over. If
            // it has children the read still fails below, as it is not a group.
            s->type = kShapeRect;
            skipChunks(in, kChunksNone);
        } else {
            const int result = Shape_Send(s, ShapeMsg_ReadData);
            if (result == kChunksFailed) break;
            skipChunks(in, result);
        }
        if (!in.ok()) break;
        if (links & kLinkChild) {
            // Only groups hold shapes; a file that says otherwise is damaged.
            if (s->type != kShapeGroup || !(s->child = readShapes(in, depth + 1))) break;
        }
        if (!(links & kLinkNext)) return head;
    }
    // The names a damaged record holds are not this drawing's files.
    DrawObj_FreeShapes(head, 0, FillFiles::kKeep);
    return nullptr;
}

}  // namespace

// The caller owns the tree it gets. On a null answer *link may already have been filled and should
// be ignored.
DrawTree* DrawObj_ReadTree(std::span<const std::uint8_t> bytes, DrawFileForm& form,
                           std::vector<std::byte>* link) {
    DrawStream in(bytes, &form);
    StreamScope scope(&in);
    const std::uint32_t headerBytes = in.getU32();
    if (!in.ok() || headerBytes < kDrawHeaderBytes) return nullptr;
    DrawTree* tree = DrawObj_NewTree();
    if (!tree) return nullptr;
    tree->zKey = in.getU32();
    tree->shapeCount = in.getI32();
    for (std::int32_t* v : {&tree->bounds.x, &tree->bounds.y, &tree->bounds.w, &tree->bounds.h})
        *v = in.getI32();
    // For a header of 645 bytes left is 621, just the link's 4 + 617. If the length word is not
    // 617, the other bytes are skipped as unknown, and so is the tail of a longer header.
    std::uint64_t left = headerBytes - kDrawHeaderBytes;
    if (left >= 4 + kDrawLinkRecordBytes) {
        if (in.getU32() == kDrawLinkRecordBytes) {
            const auto record = in.view(kDrawLinkRecordBytes);
            if (!in.ok() || !form.readLink(record, link)) {
                delete tree;
                return nullptr;
            }
            left -= 4 + kDrawLinkRecordBytes;
        } else {
            left -= 4;
        }
    }
    in.skip(left);
    const bool withShapes = in.ok() && in.remaining() > 0;
    if (withShapes) tree->root = readShapes(in, 1);
    // A header that counts shapes without any record after it was cut short.
    if (!in.ok() || (withShapes && !tree->root) || (!withShapes && tree->shapeCount != 0)) {
        DrawObj_FreeShapes(tree->root, 0, FillFiles::kKeep);
        delete tree;
        return nullptr;
    }
    return tree;
}

int DrawObj_ReadControlData(FloatObj* obj, std::span<const std::uint8_t> bytes,
                            DrawFileForm& form) {
    if (!obj || obj->pic.drawing) return 0;
    // A local link keeps the control unchanged if the block turns out to be damaged.
    std::vector<std::byte> link;
    DrawTree* tree = DrawObj_ReadTree(bytes, form, &link);
    if (!tree) return 0;
    obj->pic.drawing = tree;
    if (!link.empty()) obj->pic.link = std::move(link);
    return 1;
}
