// Drawings: a group of 500 shapes of every kind, one in five a freehand
// line of 1,024 points, drawn on a picture of a page, and hit-tested at a
// grid of points across it (the mouse over a drawing). Each reports its
// time per step; a redraw should stay well under a frame (16 ms) and a hit
// test under a millisecond. Numbers mean something in a release build only.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "objects/drawing/drawing_install.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/shape_procs.h"
#include "platform/draw/draw_context.h"

namespace {

constexpr int kShapes = 500;
constexpr int kFreehandPoints = 1024;

DrawShape* make(int type, std::int32_t w, std::int32_t h, const DrawAttrs& attrs) {
    DrawInsertParams p;
    p.type = type;
    p.attrs = attrs;
    p.first = {0, 0};
    p.second = {w, h};
    if (type == kShapeFreehand || type == kShapeCurve) {
        const int n = type == kShapeFreehand ? kFreehandPoints : 8;
        for (int i = 0; i < n; ++i)
            p.vertices.push_back(
                {i * w / n, static_cast<std::int32_t>(h / 2 + h / 2 * std::sin(i * 0.05))});
        p.kinds.assign(static_cast<std::size_t>(n), type == kShapeCurve ? 1 : 0);
    }
    return DrawObj_CreateShape(&p, {0, 0, w + 1, h + 1});
}

// One group of 500 shapes on a 25 x 20 grid of 400-unit cells.
class BigDrawing {
  public:
    BigDrawing() {
        Pool_Init();
        Scrap_Init("");
        doc_ = Doc_Create(nullptr, nullptr);
        Doc_SetCurrent(doc_);
        DrawObj_InstallModelHooks();
        DrawAttrs a = DrawObj_BuiltInDefaults();
        a.lineThick = 20;
        a.endKind = 1;
        const int kinds[] = {kShapeFreehand, kShapeLine,  kShapeRect, kShapeEllipse, kShapeArc,
                             kShapeFreehand, kShapeCurve, kShapeRect, kShapePoly,    kShapeEllipse};
        tree_ = DrawObj_NewTree();
        DrawShape* group = DrawObj_NewShape(kShapeGroup, 10000, 8000);
        DrawShape** tail = &group->child;
        for (int i = 0; i < kShapes; ++i) {
            int type = kinds[i % 10];
            if (type == kShapePoly) type = kShapeFreehand;
            a.tileKind = i % 7 == 0 ? kTileHatch | static_cast<std::uint32_t>(i % 6) : 0;
            a.gradient.style = i % 11 == 0 ? 1 : 0;
            DrawShape* s = make(type, 360, 360, a);
            s->posX = (i % 25) * 400;
            s->posY = (i / 25) * 400;
            *tail = s;
            tail = &s->next;
        }
        tree_->root = group;
        DrawObj_ComputeTreeBounds(tree_);
    }
    ~BigDrawing() {
        DrawObj_FreeDrawing(tree_);
        Doc_Destroy(doc_);
        Scrap_Shutdown();
        Pool_Shutdown();
    }
    DrawTree* tree() { return tree_; }

  private:
    Document* doc_ = nullptr;
    DrawTree* tree_ = nullptr;
};

void BM_DrawGroupOf500(benchmark::State& state) {
    BigDrawing drawing;
    // A page picture at 96 pixels per inch.
    HDC dc = L20_DcCreateMem(560, 450, 96);
    g_screen->surface = dc;
    g_edit->outputTarget = 0;
    for (auto _ : state) {
        L20_DcBegin(dc);
        benchmark::DoNotOptimize(DrawObj_DrawTree(drawing.tree(), 0, 0, 0, 0, nullptr));
        L20_DcEnd(dc);
    }
    g_screen->surface = nullptr;
    L20_DcDestroy(dc);
    state.counters["shapes"] = drawing.tree()->shapeCount;
}
BENCHMARK(BM_DrawGroupOf500)->Unit(benchmark::kMillisecond);

void BM_HitTestGroupOf500(benchmark::State& state) {
    BigDrawing drawing;
    std::int64_t hits = 0, tests = 0;
    for (auto _ : state) {
        for (std::int32_t y = 0; y < 8000; y += 397)
            for (std::int32_t x = 0; x < 10000; x += 397) {
                hits += DrawObj_HitTestShapes(drawing.tree()->root, x, y) != nullptr;
                ++tests;
            }
    }
    state.counters["hit share"] =
        tests ? static_cast<double>(hits) / static_cast<double>(tests) : 0;
    state.counters["seconds per test"] = benchmark::Counter(
        static_cast<double>(tests), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HitTestGroupOf500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
