// Drawing with the mouse: a selection of 10 shapes dragged (each mouse
// move computes every tracked frame and erases and redraws every outline
// in XOR, which should stay well within a frame of 16 ms), and the
// object under the mouse found front to back through 500 drawings in
// their stacking order (well under a millisecond). Numbers mean
// something in a release build only. Also the drawing grid's dots over a
// full page, from the kept pattern and made afresh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/scrap.h"
#include "objects/drawing/drawing_install.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/drawing_track.h"
#include "objects/drawing/shape_procs.h"
#include "platform/draw/draw_context.h"

namespace {

DrawShape* makeShape(int type, std::int32_t w, std::int32_t h) {
    DrawInsertParams p;
    p.type = type;
    p.attrs = DrawObj_BuiltInDefaults();
    p.first = {0, 0};
    p.second = {w, h};
    return DrawObj_CreateShape(&p, {0, 0, w + 1, h + 1});
}

class Session {
  public:
    Session() {
        Pool_Init();
        Scrap_Init("");
        doc_ = Doc_Create(nullptr, nullptr);
        Doc_SetCurrent(doc_);
        DrawObj_InstallModelHooks();
    }
    ~Session() {
        for (FloatObj* o : objs_) {
            DrawObj_FreeDrawing(o->pic.drawing);
            delete o;
        }
        Doc_Destroy(doc_);
        Scrap_Shutdown();
        Pool_Shutdown();
    }
    // Drawings on a page, each its frame, in stacking order (the last in front).
    void makeDrawings(int n) {
        const int kinds[] = {kShapeRect, kShapeEllipse, kShapeLine, kShapeArc};
        for (int i = 0; i < n; ++i) {
            auto* o = new FloatObj;
            o->code = kCtrlImage;
            o->anchor = kAnchorPara;
            o->pic.source = kPicDrawing;
            o->pic.drawing = DrawObj_NewTree();
            o->pic.drawing->root = makeShape(kinds[i % 4], 600, 400);
            o->pic.drawing->zKey = static_cast<std::uint32_t>((i * 7919) % n);
            DrawObj_ComputeTreeBounds(o->pic.drawing);
            o->x = (i % 20) * 450;
            o->y = (i / 20) * 500;
            o->geom.innerWidth = 600;
            o->geom.innerHeight = 400;
            objs_.push_back(o);
        }
        std::stable_sort(objs_.begin(), objs_.end(), [](const FloatObj* a, const FloatObj* b) {
            return DrawObj_CompareZOrder(*a, *b) < 0;
        });
    }
    const std::vector<FloatObj*>& objects() const { return objs_; }

  private:
    Document* doc_ = nullptr;
    std::vector<FloatObj*> objs_;
};

std::vector<DcPoint> outline(const TrackFrame& f) {
    return {{f.left, f.top},
            {f.right, f.top},
            {f.right, f.bottom},
            {f.left, f.bottom},
            {f.left, f.top}};
}

void BM_DragTenShapes(benchmark::State& state) {
    Session session;
    HDC dc = L20_DcCreateMem(1100, 800, 96);
    std::vector<TrackFrame> starts, current;
    for (int i = 0; i < 10; ++i) {
        TrackFrame f;
        f.left = 500 + (i % 5) * 1800;
        f.top = 500 + (i / 5) * 2500;
        f.right = f.left + 1500;
        f.bottom = f.top + 2000;
        starts.push_back(f);
    }
    current = starts;
    L20_DcBegin(dc);
    L20_DcSetDrawMode(dc, static_cast<int>(DcDrawMode::Xor));
    L20_DcSetPen(dc, DcPenStyle::Dot, 1, 0);
    std::int32_t step = 0;
    for (auto _ : state) {
        step = (step + 37) % 3000;
        const DrawPoint mouse{step, step / 2};
        for (std::size_t i = 0; i < starts.size(); ++i) {
            L20_DcPolyline(dc, outline(current[i]));  // erase
            current[i] = DrawTrack_ResizeRect(-1, 0, {0, 0}, mouse, 10000, starts[i], nullptr);
            L20_DcPolyline(dc, outline(current[i]));  // draw
        }
    }
    L20_DcEnd(dc);
    L20_DcDestroy(dc);
    state.counters["moves per second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DragTenShapes)->Unit(benchmark::kMicrosecond);

void BM_HitTestFrontToBackThrough500(benchmark::State& state) {
    Session session;
    session.makeDrawings(500);
    const std::vector<FloatObj*>& objs = session.objects();
    std::int64_t hits = 0, tests = 0;
    for (auto _ : state) {
        for (std::int32_t y = 0; y < 12500; y += 311)
            for (std::int32_t x = 0; x < 9000; x += 311) {
                // The front-most first: the first whose shape is hit wins.
                for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
                    const FloatObj* o = *it;
                    if (x < o->x || y < o->y || x >= o->x + o->geom.innerWidth ||
                        y >= o->y + o->geom.innerHeight)
                        continue;
                    if (DrawObj_HitTestShapes(o->pic.drawing->root, x - o->x, y - o->y)) {
                        ++hits;
                        break;
                    }
                }
                ++tests;
            }
    }
    state.counters["hit share"] =
        tests ? static_cast<double>(hits) / static_cast<double>(tests) : 0;
    state.counters["seconds per test"] = benchmark::Counter(
        static_cast<double>(tests), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HitTestFrontToBackThrough500)->Unit(benchmark::kMillisecond);

// The grid's dots over a whole A4 page at 100 % (spacing 71 units, the
// finest, about 62,000 dots): drawn again from the kept pattern, as every
// repaint of the page does, and made afresh each time (the area moves by a
// unit) for the ratio.
void gridDots(benchmark::State& state, bool fresh) {
    HDC dc = L20_DcCreateMem(800, 1130, 96);
    constexpr std::int32_t kA4Width = 14880, kA4Height = 21046;
    std::int32_t shift = 0;
    for (auto _ : state) {
        if (fresh) shift = (shift + 1) % 50;
        L20_DcDotGrid(dc, {shift, 0, kA4Width, kA4Height}, 71, 71, 0x800000);
    }
    L20_DcDestroy(dc);
    state.counters["pages per second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GridDotsFromTheKeptPattern(benchmark::State& state) {
    gridDots(state, false);
}
BENCHMARK(BM_GridDotsFromTheKeptPattern)->Unit(benchmark::kMillisecond);

void BM_GridDotsMadeAfresh(benchmark::State& state) {
    gridDots(state, true);
}
BENCHMARK(BM_GridDotsMadeAfresh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
