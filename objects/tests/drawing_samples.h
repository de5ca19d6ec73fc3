// Drawings for tests, the picture test and the loader's seed corpus: one
// drawing with a shape of every kind, line styles, arrowheads, hatches,
// gradients and text; and a file form that keeps shape texts as plain
// units. Needs a current document (shape texts are paragraph rings).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/text_edit.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_stream.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/shape_procs.h"

namespace test {

// Shape texts as u32 paragraph count, then per paragraph u32 units and the
// ASCII units; links as their bytes.
class PlainTextForm : public DrawFileForm {
  public:
    // Walks the ring once from list and gathers the texts before writing anything, because the
    // paragraph count has to come first. The loop tests at its end since the ring has no null to
    // stop at, and a ring of one paragraph is its own next. A refusal leaves out untouched;
    // otherwise the bytes are appended. Units from 0x80 up become '?', so only ASCII text survives
    // a round trip.
    bool writeText(Paragraph* list, std::vector<std::uint8_t>* out) override {
        if (failText || !list) return false;
        std::vector<std::string> texts;
        Paragraph* p = list;
        do {
            std::string t;
            const HChar* units = Para_Text(p);
            // Stops one short of length: a paragraph of length 3 gives two units. readText puts
            // them back in front of what a new paragraph already holds.
            for (std::int32_t i = 0; i + 1 < p->length; ++i)
                t += units[i] < 0x80 ? static_cast<char>(units[i]) : '?';
            texts.push_back(t);
            p = p->next;
        } while (p != list);
        // One paragraph "hi" takes 10 bytes: count 1, size 2, then the two letters.
        put32(*out, static_cast<std::uint32_t>(texts.size()));
        for (const std::string& t : texts) {
            put32(*out, static_cast<std::uint32_t>(t.size()));
            out->insert(out->end(), t.begin(), t.end());
        }
        return true;
    }
    // Rebuilds the ring that writeText stored and answers its head, which the caller then owns.
    // Any short or refused input gives null with the paragraphs made so far freed. Bytes left over
    // after the last paragraph are not checked.
    Paragraph* readText(std::span<const std::uint8_t> bytes) override {
        std::size_t at = 0;
        const auto get32 = [&](std::uint32_t* v) {
            // Compared as what is left, not as at + 4: at never passes the size, so the
            // subtraction cannot wrap.
            if (bytes.size() - at < 4) return false;
            *v = static_cast<std::uint32_t>(bytes[at]) | (std::uint32_t{bytes[at + 1]} << 8) |
                 (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
            at += 4;
            return true;
        };
        std::uint32_t count = 0;
        // A ring needs at least one paragraph, and the cap of 100 stops a damaged count before any
        // paragraph is made. writeText has no such cap, so a longer text would not read back.
        if (!get32(&count) || count == 0 || count > 100) return nullptr;
        Paragraph* head = nullptr;
        Paragraph* last = nullptr;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t n = 0;
            if (!get32(&n) || bytes.size() - at < n) {
                Para_FreeList(head, 0);
                return nullptr;
            }
            // The first paragraph starts the ring and each later one goes in after last, which
            // keeps the stored order.
            Paragraph* p =
                head ? Para_InsertNewAfter(last, 1, 1, WithShapes::kNo) : Para_NewEmpty();
            if (!head) head = p;
            last = p;
            HString u;
            for (std::uint32_t k = 0; k < n; ++k) u += static_cast<HChar>(bytes[at + k]);
            // p is already in the ring here, so freeing from head takes it along.
            if (!Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size()))) {
                Para_FreeList(head, 0);
                return nullptr;
            }
            at += n;
        }
        return head;
    }
    // Replaces what out held, where writeText appends.
    bool writeLink(const std::vector<std::byte>& record, std::vector<std::uint8_t>* out) override {
        out->resize(record.size());
        std::memcpy(out->data(), record.data(), record.size());
        return true;
    }
    bool readLink(std::span<const std::uint8_t> bytes, std::vector<std::byte>* record) override {
        record->resize(bytes.size());
        std::memcpy(record->data(), bytes.data(), bytes.size());
        return true;
    }
    // Set by a test to make writeText refuse, so that the failing path of a write can be checked.
    bool failText = false;

    // Low byte first, as readText puts it together: 0x0102 gives 02 01 00 00.
    static void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

inline void putText(Paragraph* p, const char* ascii) {
    HString u;
    for (const char* c = ascii; *c; ++c) u += static_cast<HChar>(*c);
    // The samples are small; a refusal is a broken test setup.
    if (!Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size()))) std::abort();
}

// A shape made from insertion points as the tools make it, its frame at
// the origin.
inline DrawShape* SampleShape(int type, DrawPoint first, DrawPoint second, const DrawAttrs& attrs) {
    DrawInsertParams p;
    p.type = type;
    p.attrs = attrs;
    p.first = first;
    p.second = second;
    ShapeCreateArgs c{&p, {}};
    // The type's own handler works out the frame from the two points; only its width and height
    // are used below, so this must come before the shape is created.
    Shape_SendType(type, ShapeMsg_InsertBounds, &c);
    return DrawObj_CreateShape(&p, {0, 0, c.origin.w, c.origin.h});
}

// The vertices must not be empty, as the first one starts the bounds. They are handed over
// unshifted, together with their bounding frame.
inline DrawShape* SamplePoly(int type, std::vector<DrawPoint> vertices,
                             std::vector<std::uint8_t> kinds, bool closed, const DrawAttrs& attrs) {
    DrawInsertParams p;
    p.type = type;
    p.attrs = attrs;
    std::int32_t x0 = vertices[0].x, y0 = vertices[0].y, x1 = x0, y1 = y0;
    for (const DrawPoint& v : vertices) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    // Moved only after the loop above has read them.
    p.vertices = std::move(vertices);
    p.kinds = std::move(kinds);
    p.closed = closed;
    // Both edges count, hence the + 1: x from 0 to 1600 is a width of 1601.
    return DrawObj_CreateShape(&p, {x0, y0, x1 - x0 + 1, y1 - y0 + 1});
}

inline DrawShape* SampleAt(DrawShape* s, std::int32_t x, std::int32_t y) {
    s->posX = x;
    s->posY = y;
    return s;
}

// Chains the children through their next pointers in the order given, so a shape can be in one
// group only. The size is measured from the group's origin, not from the leftmost child: a child
// at 200 with width 100 makes the group 300 wide.
inline DrawShape* SampleGroup(std::vector<DrawShape*> children) {
    DrawShape* g = DrawObj_NewShape(kShapeGroup, 0, 0);
    DrawShape** tail = &g->child;
    std::int32_t w = 0, h = 0;
    for (DrawShape* s : children) {
        *tail = s;
        tail = &s->next;
        w = std::max(w, s->posX + s->width);
        h = std::max(h, s->posY + s->height);
    }
    // The group was made 0 by 0; its frame can be set only now that every child has been measured.
    DrawObj_ResetFrame(g, w, h);
    g->attrs.centre = {w / 2, h / 2};
    return g;
}

// Every kind, 4 x 3 inches: lines dashed and dotted with arrowheads,
// hatched, gradient and plain fills, a rectangle and a text box with text.
inline DrawTree* SampleDrawing() {
    // Built-in values rather than g_drawDefaults, which other tests change; the committed picture
    // must not depend on them.
    const DrawAttrs base = DrawObj_BuiltInDefaults();
    DrawAttrs dashed = base;
    dashed.lineStyle = 1;
    dashed.lineColor = 0xC00000;
    dashed.lineThick = 25;
    dashed.startKind = 1;
    dashed.endKind = 5;
    DrawAttrs dotted = dashed;
    dotted.lineStyle = 2;
    dotted.startKind = 3;
    dotted.endKind = 2;
    dotted.lineColor = 0x008000;
    DrawAttrs hatched = base;
    hatched.faceColor = 0xFFFFFF;
    hatched.tileKind = kTileHatch | 5;
    hatched.tileColor = 0x0000C0;
    // The text flag goes in before the shapes are created, since the rectangle's attrs.text is
    // filled right after.
    hatched.etc = kEtcRoundEdge | kEtcHasText | kEtcVertAlign;
    DrawAttrs gradient = base;
    gradient.gradient = {0xFFFFFF, 0xC04000, 1, 0, 50, 50, 50};
    DrawAttrs pie = base;
    pie.etc = kEtcPie;
    pie.faceColor = 0x80C0FF;
    DrawAttrs none = base;
    none.faceColor = kDrawNoColor;
    DrawAttrs half = base;
    half.faceColor = 0xE0E0E0;
    half.etc = kEtcHalfCircle;

    DrawShape* rect = SampleShape(kShapeRect, {0, 0}, {1600, 900}, hatched);
    putText(rect->attrs.text, "Rect");
    DrawShape* box = SampleShape(kShapeTextBox, {0, 0}, {1600, 700}, base);
    putText(box->data.boxText, "Text box");
    DrawShape* partial = SampleShape(kShapeEllipse, {0, 0}, {1200, 900}, pie);
    // The middle of the top edge and the middle of the right edge of the 1200 by 900 frame.
    partial->data.ctrl = {DrawPoint{600, 0}, DrawPoint{1199, 450}};
    DrawShape* turned = SampleShape(kShapeRect, {0, 0}, {900, 450}, gradient);
    // Turned about its middle, and before SampleGroup, which takes each child's size as it is at
    // that moment.
    DrawObj_RotateTree(turned, 450, 225, 30, 0, 0);
    turned->posX = turned->posY = 0;

    DrawTree* tree = DrawObj_NewTree();
    // Positions and order show in the committed picture, so a change here needs a new one. The arc
    // at 5500, about 1200 wide, ends near 6700 and still fits the 7200 units of the picture test
    // after its offset of 200.
    tree->root = SampleGroup({
        SampleShape(kShapeLine, {1500, 0}, {0, 800}, dashed),
        SampleAt(rect, 1800, 0),
        SampleAt(SampleShape(kShapeEllipse, {0, 0}, {1500, 900}, gradient), 3700, 0),
        SampleAt(SampleShape(kShapeArc, {0, 900}, {1200, 0}, dotted), 5500, 0),
        SampleAt(
            SamplePoly(kShapePoly, {{0, 900}, {800, 0}, {1600, 900}, {0, 900}}, {}, true, hatched),
            0, 1200),
        SampleAt(box, 1800, 1200),
        SampleAt(SamplePoly(kShapeCurve, {{0, 0}, {500, 900}, {1000, 0}, {1500, 900}}, {1, 1, 1, 1},
                            false, dotted),
                 3700, 1200),
        SampleAt(partial, 5500, 1200),
        SampleAt(SamplePoly(kShapeMixed, {{0, 0}, {400, 700}, {800, 0}, {1200, 700}}, {1, 0, 1, 0},
                            false, none),
                 0, 2700),
        SampleAt(SamplePoly(kShapeFreehand,
                            {{0, 300}, {100, 150}, {250, 100}, {400, 250}, {550, 50}, {700, 300}},
                            {}, false, dashed),
                 1800, 2700),
        SampleAt(turned, 3000, 2700),
        SampleAt(SampleShape(kShapeRect, {0, 0}, {1200, 500}, half), 5500, 2700),
    });
    // Needs the finished root; the bitmap test derives its expected size from these bounds.
    DrawObj_ComputeTreeBounds(tree);
    return tree;
}

// Lays the shape texts out as the program keeps them (layout must be
// started: its break classes filled).
inline void LayOutShapeTexts(DrawTree* tree) {
    DrawObj_Walk(tree->root, 0, 0, [](DrawShape* s, std::int32_t, std::int32_t) {
        // Groups get the message too, and returning true carries the walk on to the next shape.
        Shape_Send(s, ShapeMsg_TextChanged);
        return true;
    });
}

// Makes a picture control of a document a drawing.
inline void MakeDrawingControl(FloatObj* obj, DrawTree* tree) {
    // The control keeps the pointer itself, and a drawing it held before is not freed here. A tree
    // without a root gives an inner size of 0 by 0.
    obj->pic.source = kPicDrawing;
    obj->pic.drawing = tree;
    obj->geom.innerWidth = tree->root ? tree->root->width : 0;
    obj->geom.innerHeight = tree->root ? tree->root->height : 0;
    // Comes last so that it works from the new inner size.
    Ctrl_ObjUpdateOuterSize(obj);
}

}  // namespace test
