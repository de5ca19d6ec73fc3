// Making, copying and freeing shape trees, and the walks over them.
#include "objects/drawing/drawing_model.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/picture_temp.h"
#include "objects/drawing/shape_procs.h"

namespace {

// The array's size bounds the read, so a name without a closing zero stays within it.
std::string fillName(const DrawAttrs& a) {
    return std::string(a.fill.name.data(), strnlen(a.fill.name.data(), a.fill.name.size()));
}

bool isEmbeddedFill(const DrawAttrs& a) {
    return a.fill.type == kFillEmbedded && a.fill.name[0] != 0;
}

// An embedded fill whose temporary file belongs to this shape.
bool ownsFillFile(const DrawAttrs& a) {
    return isEmbeddedFill(a) && !a.fill.unrenewed;
}

// Setting a name also marks it renewed, so an embedded fill named here owns that file from then
// on. At most 260 of the 261 bytes are copied and the rest stay zero: a name of 300 characters
// keeps its first 260.
void setFillName(DrawAttrs& a, const std::string& name) {
    a.fill.unrenewed = false;
    a.fill.name.fill(0);
    std::copy_n(name.begin(), std::min(name.size(), a.fill.name.size() - 1), a.fill.name.begin());
}

}  // namespace

DrawShape* DrawObj_NewShape(std::int32_t type, std::int32_t w, std::int32_t h) {
    auto* shape = new (std::nothrow) DrawShape{};
    if (!shape) return nullptr;
    shape->type = type;
    DrawObj_ResetFrame(shape, w, h);
    // Set after DrawObj_ResetFrame, which keeps whatever centre the shape has. Halves are cut to
    // whole units: a frame 101 wide gets x 50.
    shape->attrs.centre = {w / 2, h / 2};
    return shape;
}

DrawTree* DrawObj_NewTree() {
    return new (std::nothrow) DrawTree{};
}

void DrawObj_FreeShapes(DrawShape* shape, int flag, FillFiles files) {
    // The loop takes siblings and recursion only children, so the stack grows with nesting, not
    // with list length. The next pointer must be read before the shape is deleted.
    while (shape) {
        DrawShape* next = shape->next;
        DrawObj_FreeShapes(shape->child, flag, files);
        Shape_Send(shape, ShapeMsg_FreeData, nullptr, flag);
        // A file can flag a text on a kind whose procedure keeps none.
        if (shape->attrs.text) Para_FreeList(shape->attrs.text, flag);
        if (files == FillFiles::kDelete && ownsFillFile(shape->attrs))
            Pic_DeleteTempFile(fillName(shape->attrs));
        delete shape;
        shape = next;
    }
}

void DrawObj_FreeDrawing(DrawTree* tree) {
    if (!tree) return;
    DrawObj_FreeShapes(tree->root, 0);
    delete tree;
}

namespace {

// Copies one sibling level and recurses for children. Success leaves through the return after the
// last sibling; each break falls through to the cleanup, which frees the copies made so far. A
// null from a deeper level breaks the level above too, so one failure undoes the whole copy.
DrawShape* copyList(const DrawShape* shape, int flag, int depth) {
    // The top level is depth 1, so 32 levels are copied and a shape on level 33 makes the copy
    // fail.
    if (depth > kMaxShapeDepth) return nullptr;
    DrawShape* head = nullptr;
    DrawShape** tail = &head;
    for (const DrawShape* s = shape; s; s = s->next) {
        auto* copy = new (std::nothrow) DrawShape{};
        if (!copy) break;
        // The procedure duplicates what its data points to; until then the
        // copy owns nothing.
        copy->type = s->type;
        copy->posX = s->posX;
        copy->posY = s->posY;
        copy->absX = s->absX;
        copy->absY = s->absY;
        copy->width = s->width;
        copy->height = s->height;
        copy->occupied = s->occupied;
        copy->attrs = s->attrs;
        copy->attrs.text = nullptr;
        copy->data.dirBits = s->data.dirBits;
        copy->data.ctrl = s->data.ctrl;
        // The attributes brought the source's fill name along. It is emptied before anything can
        // fail, because freeing an unfinished copy would otherwise delete the source's temporary
        // file.
        setFillName(copy->attrs, "");
        *tail = copy;
        tail = &copy->next;
        // The copy is already linked into the list, so the cleanup reaches it if this or a later
        // step fails.
        if (!Shape_Send(copy, ShapeMsg_CopyData, const_cast<DrawShape*>(s), flag)) break;
        if (ownsFillFile(s->attrs)) {
            std::string name;
            const std::string source = fillName(s->attrs);
            if (!Pic_CopyToTempFile(&name, TempExt::kFromSource, source, Pic_TempPath(source)))
                break;
            setFillName(copy->attrs, name);
        }
        if (s->child && !(copy->child = copyList(s->child, flag, depth + 1))) break;
        if (!s->next) return head;
    }
    DrawObj_FreeShapes(head, flag);
    return nullptr;
}

}  // namespace

DrawShape* DrawObj_CopyShapes(const DrawShape* shape, int flag) {
    return shape ? copyList(shape, flag, 1) : nullptr;
}

DrawTree* DrawObj_CopyDrawing(const DrawTree* tree) {
    if (!tree) return nullptr;
    DrawTree* copy = DrawObj_NewTree();
    if (!copy) return nullptr;
    *copy = *tree;
    copy->root = nullptr;
    // A null list also copies to null, so the root is tested first to tell an empty drawing from a
    // failed copy.
    if (tree->root && !(copy->root = DrawObj_CopyShapes(tree->root, 0))) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// --- Walks -------------------------------------------------------------------

void DrawObj_SetAbsolute(DrawShape* shape, std::int32_t x, std::int32_t y) {
    // Each sibling starts from the same parent origin and passes its own absolute origin down. A
    // group at 100 with a child at relative 20 puts the child at 120.
    for (DrawShape* s = shape; s; s = s->next) {
        s->absX = x + s->posX;
        s->absY = y + s->posY;
        DrawObj_SetAbsolute(s->child, s->absX, s->absY);
    }
}

void DrawObj_SetRelative(DrawShape* shape, std::int32_t x, std::int32_t y) {
    for (DrawShape* s = shape; s; s = s->next) {
        // The inverse of DrawObj_SetAbsolute, so the absolute origins must already be right. A
        // child at 120 in a group at 100 gets 20.
        s->posX = s->absX - x;
        s->posY = s->absY - y;
        DrawObj_SetRelative(s->child, s->absX, s->absY);
    }
}

void DrawObj_ComputeTreeBounds(DrawTree* tree) {
    DrawRect bounds{};
    std::int32_t count = 0;
    // The walk below places rectangles by absX and absY, so these must be current first.
    DrawObj_SetAbsolute(tree->root, 0, 0);
    DrawObj_Walk(tree->root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
        if (s->type == kShapeGroup) {
            s->occupied.w = s->width;
            s->occupied.h = s->height;
            s->occupied.x = s->occupied.y;
            return true;
        }
        ++count;
        DrawRect r{};
        // The answer is relative to the shape's own origin, and the union shifts it: with absX 100
        // and r.x -5 the rectangle starts at 95.
        Shape_Send(s, ShapeMsg_Occupied, &r);
        s->occupied = r;
        bounds = DrawGeom_Union(bounds, {s->absX + r.x, s->absY + r.y, r.w, r.h});
        return true;
    });
    tree->bounds = bounds;
    tree->shapeCount = count;
}

DrawTree* DrawObj_TreeOf(const FloatObj* obj) {
    if (!obj || obj->pic.source != kPicDrawing) return nullptr;
    return obj->pic.drawing;
}

void DrawObj_ComputeControlBounds(FloatObj* obj) {
    if (DrawTree* tree = DrawObj_TreeOf(obj)) DrawObj_ComputeTreeBounds(tree);
}

int DrawObj_TreeDepth(const DrawShape* shape) {
    int depth = 0;
    for (const DrawShape* s = shape; s; s = s->next)
        depth = std::max(depth, 1 + DrawObj_TreeDepth(s->child));
    return depth;
}

// --- Texts and fills ---------------------------------------------------------

int DrawObj_TreeHasText(const DrawShape* shape) {
    for (const DrawShape* s = shape; s; s = s->next) {
        // A text box counts even while its text is null, unlike in DrawObj_TextsOf, which needs a
        // list to hand out.
        if (s->type == kShapeTextBox || (s->attrs.etc & kEtcHasText)) return 1;
        if (DrawObj_TreeHasText(s->child)) return 1;
    }
    return 0;
}

int DrawObj_ControlHasText(const FloatObj* obj) {
    const DrawTree* tree = DrawObj_TreeOf(obj);
    return tree ? DrawObj_TreeHasText(tree->root) : 0;
}

int DrawObj_HasPictureFill(const FloatObj* obj) {
    const DrawTree* tree = DrawObj_TreeOf(obj);
    if (!tree || !tree->root) return 0;
    const DrawShape* s = tree->root;
    return !s->child && (s->attrs.tileKind & kTilePicture) && s->attrs.fill.name[0] != 0 ? 1 : 0;
}

DrawShape* DrawObj_NextShapeWithText(const DrawTree* tree, const DrawShape* after) {
    DrawShape* found = nullptr;
    // With no starting shape the search is open at once; otherwise it opens when `after` has been
    // visited. That check follows the text test, so `after` itself is never the answer, and a
    // shape outside the tree gives null.
    bool passed = after == nullptr;
    DrawObj_Walk(tree->root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
        DrawRect area{};
        if (passed && Shape_Send(s, ShapeMsg_TextArea, &area)) {
            found = s;
            return false;
        }
        if (s == after) passed = true;
        return true;
    });
    return found;
}

std::vector<Paragraph**> DrawObj_TextsOf(DrawTree* tree) {
    // Holds the addresses of the shapes' own text pointers, so assigning through one changes the
    // shape. They are valid only while the shapes live.
    std::vector<Paragraph**> texts;
    if (!tree) return texts;
    DrawObj_Walk(tree->root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
        if (s->type == kShapeTextBox && s->data.boxText)
            texts.push_back(&s->data.boxText);
        else if ((s->attrs.etc & kEtcHasText) && s->attrs.text)
            texts.push_back(&s->attrs.text);
        return true;
    });
    return texts;
}

namespace {

// Embedded fills in tree order, children first.
std::vector<DrawShape*> embeddedFills(const DrawTree* tree) {
    std::vector<DrawShape*> fills;
    if (!tree) return fills;
    DrawObj_Walk(tree->root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
        // Positions in this list are the fill indices used below. A fill whose name is emptied
        // drops out and later ones move down: empty fill 0 of three, and the old fill 1 answers to
        // index 0.
        if (isEmbeddedFill(s->attrs)) fills.push_back(s);
        return true;
    });
    return fills;
}

}  // namespace

int DrawObj_CountFills(const DrawTree* tree, std::int32_t* n) {
    const auto fills = embeddedFills(tree);
    if (n) *n = static_cast<std::int32_t>(fills.size());
    return fills.empty() ? 0 : 1;
}

std::string DrawObj_FillName(const DrawTree* tree, std::int32_t i) {
    const auto fills = embeddedFills(tree);
    if (i < 0 || static_cast<std::size_t>(i) >= fills.size()) return {};
    return fillName(fills[static_cast<std::size_t>(i)]->attrs);
}

int DrawObj_SetFillName(DrawTree* tree, std::int32_t i, const std::string& name) {
    const auto fills = embeddedFills(tree);
    if (i < 0 || static_cast<std::size_t>(i) >= fills.size()) return 0;
    setFillName(fills[static_cast<std::size_t>(i)]->attrs, name);
    return 1;
}

void DrawObj_MarkFillsMissing(DrawTree* tree) {
    if (!tree) return;
    DrawObj_Walk(tree->root, 0, 0, [](DrawShape* s, std::int32_t, std::int32_t) {
        s->attrs.fillMissing = 1;
        return true;
    });
}

bool DrawObj_IsFillUnrenewed(const DrawTree* tree, std::int32_t i) {
    const auto fills = embeddedFills(tree);
    if (i < 0 || static_cast<std::size_t>(i) >= fills.size()) return false;
    return fills[static_cast<std::size_t>(i)]->attrs.fill.unrenewed;
}

// Fills sharing a name are found one after another, as DrawObj_SetFillName clears the flag of the
// one it renews.
std::int32_t DrawObj_FindUnrenewedFill(const DrawTree* tree, const std::string& name) {
    const auto fills = embeddedFills(tree);
    for (std::size_t i = 0; i < fills.size(); ++i)
        if (fills[i]->attrs.fill.unrenewed && fillName(fills[i]->attrs) == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

int DrawObj_ClearUnrenewedFills(DrawTree* tree) {
    if (!tree) return 0;
    int cleared = 0;
    DrawObj_Walk(tree->root, 0, 0, [&cleared](DrawShape* s, std::int32_t, std::int32_t) {
        if (s->attrs.fill.unrenewed) {
            // This clears the flag as well, so a second call answers 0. No file is deleted, since
            // none belongs to an unrenewed name.
            setFillName(s->attrs, "");
            ++cleared;
        }
        return true;
    });
    return cleared;
}

int DrawObj_IsTreeExportable(const DrawShape* shape) {
    for (const DrawShape* s = shape; s; s = s->next) {
        if (Shape_Send(const_cast<DrawShape*>(s), ShapeMsg_NotExportable)) return 0;
        // An empty list passes at the top level, but a group without children does not.
        if (s->type == kShapeGroup && !s->child) return 0;
        if (s->child && !DrawObj_IsTreeExportable(s->child)) return 0;
    }
    return 1;
}
