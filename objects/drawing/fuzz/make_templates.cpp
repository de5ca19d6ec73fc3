// Writes the drawing templates, bullet pictures and line pictures the
// program ships, all drawn here, so that the gallery and the picture lists
// are not empty on a fresh machine; and the template fuzz target's seeds.
// Usage: jw_make_draw_templates <data folder> [<seed folder>]
//   <data folder>/drawtpl/*.dtm       one template file a category
//   <data folder>/jwdw/JWDWBULL.INI   the bullet list, with its PNG pictures
//   <data folder>/jwdw/JWDWLINE.INI   the line list, with its PNG pictures
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "objects/drawing/draw_template_insert.h"
#include "objects/drawing/draw_templates.h"
#include "objects/drawing/drawing_install.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_style.h"
#include "objects/tests/drawing_samples.h"
#include "platform/draw/draw_context.h"
#include "platform/ini_access.h"

namespace {

using test::SampleAt;
using test::SampleGroup;
using test::SamplePoly;
using test::SampleShape;

constexpr std::int32_t bgr(int r, int g, int b) {
    return r | g << 8 | b << 16;
}

DrawAttrs attrs(std::int32_t line, std::int32_t thick, std::int32_t face) {
    DrawAttrs a = DrawObj_BuiltInDefaults();
    a.lineColor = line;
    a.lineThick = thick;
    a.faceColor = face;
    return a;
}

DrawShape* polygon(std::vector<DrawPoint> points, const DrawAttrs& a, bool closed = true) {
    if (closed) points.push_back(points.front());
    return SamplePoly(kShapePoly, std::move(points), {}, closed, a);
}

DrawTree* treeOf(DrawShape* root) {
    DrawTree* tree = DrawObj_NewTree();
    tree->root = root;
    DrawObj_ComputeTreeBounds(tree);
    return tree;
}

struct Template {
    const char* name;
    DrawTree* (*make)();
    std::uint32_t options;
};

// ---- Arrows (units of 1/1800 inch) ----

constexpr std::int32_t kBlue = bgr(0x20, 0x50, 0xA0);

DrawTree* rightArrow() {
    return treeOf(polygon({{0, 500}, {2200, 500}, {2200, 0}, {3600, 1000}, {2200, 2000}, {2200, 1500},
                           {0, 1500}},
                          attrs(kBlue, 25, bgr(0x9C, 0xC3, 0xE6))));
}
DrawTree* leftArrow() {
    return treeOf(polygon({{3600, 500}, {1400, 500}, {1400, 0}, {0, 1000}, {1400, 2000}, {1400, 1500},
                           {3600, 1500}},
                          attrs(kBlue, 25, bgr(0x9C, 0xC3, 0xE6))));
}
DrawTree* upArrow() {
    return treeOf(polygon({{500, 3600}, {500, 1400}, {0, 1400}, {1000, 0}, {2000, 1400}, {1500, 1400},
                           {1500, 3600}},
                          attrs(kBlue, 25, bgr(0xC5, 0xE0, 0xB4))));
}
DrawTree* doubleArrow() {
    DrawAttrs a = attrs(kBlue, 40, kDrawNoColor);
    a.startKind = 1;
    a.endKind = 1;
    return treeOf(SampleShape(kShapeLine, {0, 0}, {3600, 0}, a));
}
DrawTree* bentArrow() {
    DrawAttrs a = attrs(kBlue, 40, kDrawNoColor);
    a.endKind = 1;
    return treeOf(SampleShape(kShapeArc, {0, 2400}, {2400, 0}, a));
}

// ---- Frames ----

DrawTree* roundedFrame() {
    DrawAttrs a = attrs(bgr(0x40, 0x40, 0x40), 30, kDrawNoColor);
    a.etc |= kEtcRoundEdge;
    return treeOf(SampleShape(kShapeRect, {0, 0}, {5400, 3600}, a));
}
DrawTree* doubleFrame() {
    const DrawAttrs a = attrs(bgr(0x20, 0x20, 0x20), 20, kDrawNoColor);
    return treeOf(SampleGroup({SampleShape(kShapeRect, {0, 0}, {5400, 3600}, a),
                               SampleAt(SampleShape(kShapeRect, {0, 0}, {5000, 3200}, a), 200, 200)}));
}
DrawTree* ovalFrame() {
    return treeOf(SampleShape(kShapeEllipse, {0, 0}, {5400, 3600},
                              attrs(bgr(0x80, 0x30, 0x30), 30, kDrawNoColor)));
}
DrawTree* shadowBox() {
    return treeOf(SampleGroup(
        {SampleAt(SampleShape(kShapeRect, {0, 0}, {5000, 3200},
                              attrs(bgr(0x80, 0x80, 0x80), 10, bgr(0x80, 0x80, 0x80))),
                  300, 300),
         SampleShape(kShapeRect, {0, 0}, {5000, 3200}, attrs(0, 25, bgr(0xFF, 0xFF, 0xFF)))}));
}

// ---- Signs ----

DrawTree* star() {
    return treeOf(polygon({{1200, 0}, {1480, 860}, {2400, 860}, {1660, 1400}, {1940, 2280},
                           {1200, 1740}, {460, 2280}, {740, 1400}, {0, 860}, {920, 860}},
                          attrs(bgr(0xB0, 0x80, 0x00), 20, bgr(0xFF, 0xD8, 0x30))));
}
DrawTree* checkMark() {
    return treeOf(polygon({{0, 1000}, {700, 1800}, {2200, 0}}, attrs(bgr(0x20, 0x90, 0x30), 120, kDrawNoColor),
                          false));
}
DrawTree* crossMark() {
    const DrawAttrs a = attrs(bgr(0xC0, 0x20, 0x20), 120, kDrawNoColor);
    return treeOf(SampleGroup({SampleShape(kShapeLine, {0, 0}, {1800, 1800}, a),
                               SampleShape(kShapeLine, {0, 1800}, {1800, 0}, a)}));
}
DrawTree* warning() {
    const DrawAttrs mark = attrs(0, 10, 0);
    return treeOf(SampleGroup(
        {polygon({{1300, 0}, {2600, 2300}, {0, 2300}}, attrs(0, 40, bgr(0xFF, 0xD0, 0x20))),
         SampleAt(SampleShape(kShapeRect, {0, 0}, {240, 900}, mark), 1180, 700),
         SampleAt(SampleShape(kShapeEllipse, {0, 0}, {260, 260}, mark), 1170, 1780)}));
}
DrawTree* noEntry() {
    return treeOf(SampleGroup(
        {SampleShape(kShapeEllipse, {0, 0}, {2400, 2400}, attrs(bgr(0x90, 0, 0), 20, bgr(0xD0, 0x20, 0x20))),
         SampleAt(SampleShape(kShapeRect, {0, 0}, {1700, 420}, attrs(bgr(0xFF, 0xFF, 0xFF), 10,
                                                                     bgr(0xFF, 0xFF, 0xFF))),
                  350, 990)}));
}

struct Category {
    const char* file;
    const char* description;
    std::vector<Template> templates;
};

const std::vector<Category>& categories() {
    static const std::vector<Category> all = {
        {"arrows.dtm",
         "Arrows",
         {{"Right arrow", rightArrow, 0},
          {"Left arrow", leftArrow, 0},
          {"Up arrow", upArrow, 0},
          {"Double arrow", doubleArrow, kTplTakeLine},
          {"Bent arrow", bentArrow, kTplTakeLine}}},
        {"frames.dtm",
         "Frames",
         {{"Rounded frame", roundedFrame, 0},
          {"Double frame", doubleFrame, 0},
          {"Oval frame", ovalFrame, 0},
          {"Shadow box", shadowBox, kTplTakeFill}}},
        {"signs.dtm",
         "Signs",
         {{"Star", star, 0},
          {"Check mark", checkMark, 0},
          {"Cross", crossMark, 0},
          {"Warning", warning, 0},
          {"No entry", noEntry, 0}}},
    };
    return all;
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

// A picture of a tree, w x h pixels on white, the tree centred.
bool writePicture(DrawTree* tree, int w, int h, int dpi, const std::string& path) {
    HDC dc = L20_DcCreateMem(w, h, dpi);
    if (!dc) return false;
    L20_DcBegin(dc);
    L20_DcFillRect(dc, {0, 0, w, h}, 0xFFFFFF);
    DrawObj_ComputeTreeBounds(tree);
    const int unitsW = w * 1800 / dpi, unitsH = h * 1800 / dpi;
    L20_DcSetOrigin(dc, (unitsW - tree->bounds.w) / 2 - tree->bounds.x,
                    (unitsH - tree->bounds.h) / 2 - tree->bounds.y);
    const auto saved = g_screen->surface;
    g_screen->surface = dc;
    g_edit->outputTarget = 0;
    DrawObj_DrawTree(tree, 0, 0, 0, 0, nullptr);
    g_screen->surface = saved;
    L20_DcEnd(dc);
    const int ok = L20_DcSavePng(dc, path);
    L20_DcDestroy(dc);
    DrawObj_FreeDrawing(tree);
    return ok != 0;
}

struct Picture {
    const char* file;
    const char* desc;
    DrawTree* (*make)();
};

DrawTree* dot() {
    return treeOf(SampleShape(kShapeEllipse, {0, 0}, {200, 200}, attrs(0, 10, bgr(0x20, 0x40, 0x90))));
}
DrawTree* square() {
    return treeOf(SampleShape(kShapeRect, {0, 0}, {180, 180}, attrs(0, 10, bgr(0x30, 0x80, 0x30))));
}
DrawTree* diamond() {
    return treeOf(polygon({{110, 0}, {220, 110}, {110, 220}, {0, 110}}, attrs(0, 10, bgr(0xC0, 0x30, 0x30))));
}
DrawTree* smallStar() {
    return treeOf(polygon({{120, 0}, {148, 86}, {240, 86}, {166, 140}, {194, 228}, {120, 174}, {46, 228},
                           {74, 140}, {0, 86}, {92, 86}},
                          attrs(bgr(0xB0, 0x80, 0), 6, bgr(0xFF, 0xD8, 0x30))));
}
DrawTree* pointer() {
    return treeOf(polygon({{0, 0}, {220, 110}, {0, 220}}, attrs(0, 10, bgr(0x40, 0x40, 0x40))));
}

DrawTree* lineOf(int style, std::int32_t colour, std::int32_t thick) {
    DrawAttrs a = attrs(colour, thick, kDrawNoColor);
    a.lineStyle = style;
    return treeOf(SampleShape(kShapeLine, {0, 0}, {1900, 0}, a));
}
DrawTree* plainLine() { return lineOf(0, 0, 20); }
DrawTree* thickLine() { return lineOf(0, bgr(0x20, 0x40, 0x90), 60); }
DrawTree* dashedLine() { return lineOf(1, 0, 20); }
DrawTree* dottedLine() { return lineOf(2, bgr(0x80, 0x20, 0x20), 20); }
DrawTree* doubleLine() {
    const DrawAttrs a = attrs(0, 15, kDrawNoColor);
    return treeOf(SampleGroup({SampleShape(kShapeLine, {0, 0}, {1900, 0}, a),
                               SampleAt(SampleShape(kShapeLine, {0, 0}, {1900, 0}, a), 0, 80)}));
}

bool writeList(const std::string& folder, const char* ini, const char* section, const char* countKey,
               const char* prefix, const std::vector<Picture>& pictures, int w, int h) {
    const std::string iniPath = folder + ini;
    std::filesystem::remove(iniPath);
    bool ok = L20_WriteIniInt(section, countKey, static_cast<int>(pictures.size()) + 1, iniPath) != 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string n = prefix + std::to_string(i + 1);
        ok &= writePicture(pictures[i].make(), w, h, 96, folder + pictures[i].file);
        ok &= L20_WriteIniString(section, (n + "Path").c_str(), pictures[i].file, iniPath) != 0;
        ok &= L20_WriteIniString(section, (n + "Desc").c_str(), pictures[i].desc, iniPath) != 0;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <data folder> [<seed folder>]\n", argv[0]);
        return 2;
    }
    const std::string data = std::string(argv[1]) + "/";
    Pool_Init();
    Scrap_Init("");
    DrawObj_InstallModelHooks();
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    int failed = 0;

    std::filesystem::create_directories(data + "drawtpl");
    for (const Category& c : categories()) {
        DrawTplFile store;
        store.description = c.description;
        for (const Template& t : c.templates) {
            DrawTree* tree = t.make();
            DrawTplEntry e;
            if (!DrawTpl_EntryFromTree(*tree, t.name, t.options, &e)) {
                std::fprintf(stderr, "could not write %s\n", t.name);
                ++failed;
            }
            DrawObj_FreeDrawing(tree);
            store.entries.push_back(std::move(e));
        }
        if (!writeBytes(data + "drawtpl/" + c.file, DrawTpl_Serialize(store))) ++failed;
    }

    const std::string jwdw = data + "jwdw/";
    std::filesystem::create_directories(jwdw);
    if (!writeList(jwdw, "JWDWBULL.INI", "Bullet Template", "BulletItems", "Bullet",
                   {{"bullet_dot.png", "Dot", dot},
                    {"bullet_square.png", "Square", square},
                    {"bullet_diamond.png", "Diamond", diamond},
                    {"bullet_star.png", "Star", smallStar},
                    {"bullet_pointer.png", "Pointer", pointer}},
                   16, 16))
        ++failed;
    if (!writeList(jwdw, "JWDWLINE.INI", "Line Template", "LineItems", "Line",
                   {{"line_plain.png", "Plain", plainLine},
                    {"line_thick.png", "Thick", thickLine},
                    {"line_dashed.png", "Dashed", dashedLine},
                    {"line_dotted.png", "Dotted", dottedLine},
                    {"line_double.png", "Double", doubleLine}},
                   160, 12))
        ++failed;

    // The fuzz seeds: the shipped files and a small one of every shape kind.
    if (argc == 3) {
        const std::string seeds = std::string(argv[2]) + "/";
        for (const Category& c : categories())
            std::filesystem::copy_file(data + "drawtpl/" + c.file, seeds + "shipped_" + c.file,
                                       std::filesystem::copy_options::overwrite_existing);
        DrawTplFile store;
        store.description = "Every kind";
        DrawTree* tree = test::SampleDrawing();
        DrawTplEntry e;
        if (DrawTpl_EntryFromTree(*tree, "sample", kTplTakeLine | kTplTakeFill, &e))
            store.entries.push_back(std::move(e));
        else
            ++failed;
        DrawObj_FreeDrawing(tree);
        if (!writeBytes(seeds + "every_kind.dtm", DrawTpl_Serialize(store))) ++failed;
    }

    Doc_Destroy(doc);
    Scrap_Shutdown();
    Pool_Shutdown();
    return failed == 0 ? 0 : 1;
}
