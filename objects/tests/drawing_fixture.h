// Drawings to test with: a document on a recording surface (the paint
// fixture of layout), shapes of every kind built as the tools would, and
// a file form that keeps shape texts as plain units.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "layout/text/tests/paint_fixture.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/drawing_install.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_records.h"
#include "objects/drawing/drawing_stream.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/shape_procs.h"
#include "objects/tests/drawing_samples.h"

namespace test {

inline std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at)) | (std::uint32_t{b.at(at + 1)} << 8) |
           (std::uint32_t{b.at(at + 2)} << 16) | (std::uint32_t{b.at(at + 3)} << 24);
}

class DrawingTest : public PaintTest {
  protected:
    void SetUp() override {
        PaintTest::SetUp();
        DrawObj_InstallModelHooks();
        g_drawDefaults = DrawObj_BuiltInDefaults();
    }
    void TearDown() override {
        for (DrawTree* t : trees_) DrawObj_FreeDrawing(t);
        trees_.clear();
        PaintTest::TearDown();
    }

    // A shape of a type made from insertion points as the tools make it,
    // with its frame at the origin.
    DrawShape* make(int type, DrawPoint first, DrawPoint second, DrawAttrs attrs = g_drawDefaults) {
        DrawShape* s = SampleShape(type, first, second, attrs);
        EXPECT_NE(s, nullptr);
        return s;
    }
    DrawShape* makeBox(int type, std::int32_t w, std::int32_t h, DrawAttrs attrs = g_drawDefaults) {
        return make(type, {0, 0}, {w, h}, attrs);
    }
    DrawShape* makePoly(int type, std::vector<DrawPoint> vertices, std::vector<std::uint8_t> kinds,
                        bool closed, DrawAttrs attrs = g_drawDefaults) {
        DrawShape* s = SamplePoly(type, std::move(vertices), std::move(kinds), closed, attrs);
        EXPECT_NE(s, nullptr);
        return s;
    }

    // A tree owned by the test.
    DrawTree* tree(std::vector<DrawShape*> top) {
        DrawTree* t = DrawObj_NewTree();
        DrawShape** tail = &t->root;
        for (DrawShape* s : top) {
            *tail = s;
            tail = &s->next;
        }
        DrawObj_ComputeTreeBounds(t);
        trees_.push_back(t);
        return t;
    }
    static DrawShape* group(std::vector<DrawShape*> children) {
        return SampleGroup(std::move(children));
    }
    static DrawShape* at(DrawShape* s, std::int32_t x, std::int32_t y) {
        return SampleAt(s, x, y);
    }

    std::vector<std::uint8_t> write(DrawTree* t, const std::vector<std::byte>& link = {}) {
        std::vector<std::uint8_t> out;
        EXPECT_EQ(DrawObj_WriteTree(*t, link, form_, &out), 1);
        return out;
    }
    DrawTree* read(const std::vector<std::uint8_t>& bytes) {
        std::vector<std::byte> link;
        DrawTree* t = DrawObj_ReadTree(bytes, form_, &link);
        if (t) trees_.push_back(t);
        return t;
    }

    PlainTextForm form_;
    std::vector<DrawTree*> trees_;
};

}  // namespace test
