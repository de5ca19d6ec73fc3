// Writes the drawing templates, bullet pictures and line pictures the
// program ships, all drawn here, so that the gallery and the picture lists
// are not empty on a fresh machine; and the template fuzz target's seeds.
// The names the user reads come in Korean and in English, one folder a
// language; the pictures are shared.
// Usage: jw_make_draw_templates <data folder> [<seed folder>]
//   <data folder>/drawtpl/<ko|en>/*.dtm       one template file a category
//   <data folder>/jwdw/<ko|en>/JWDWBULL.INI   the bullet list
//   <data folder>/jwdw/<ko|en>/JWDWLINE.INI   the line list
//   <data folder>/jwdw/*.png                  the lists' pictures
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

// Red sits in the low byte: bgr(0x20, 0x50, 0xA0) gives 0xA05020. Nothing masks the parts, so each
// must stay within 0 to 255 or it spills into its neighbour.
constexpr std::int32_t bgr(int r, int g, int b) {
    return r | g << 8 | b << 16;
}

// Starts from the built-in defaults, so the fields not named here hold sensible values; callers
// that need an arrow head, a line style or rounded corners change the returned copy.
DrawAttrs attrs(std::int32_t line, std::int32_t thick, std::int32_t face) {
    DrawAttrs a = DrawObj_BuiltInDefaults();
    a.lineColor = line;
    a.lineThick = thick;
    a.faceColor = face;
    return a;
}

// A closed outline repeats its first point at the end, so the seven corners of an arrow are stored
// as eight points. The list must not be empty when closed is set, because front() is read.
DrawShape* polygon(std::vector<DrawPoint> points, const DrawAttrs& a, bool closed = true) {
    if (closed) points.push_back(points.front());
    return SamplePoly(kShapePoly, std::move(points), {}, closed, a);
}

// The root has to be in place before the bounds are computed, since they are taken from the tree's
// shapes; writePicture centres by them.
DrawTree* treeOf(DrawShape* root) {
    DrawTree* tree = DrawObj_NewTree();
    tree->root = root;
    DrawObj_ComputeTreeBounds(tree);
    return tree;
}

// A name in each language the program speaks.
struct Names {
    const char* ko;
    const char* en;
};

// The member pointer picks the language's text out of any Names value, as in
// c.description.*language.name. Another language needs a field in Names, a text in each table row
// and a row in kLanguages.
struct Language {
    const char* folder;
    const char* Names::*name;
};
// The folder names are used under both drawtpl and jwdw, and the fuzz seeds are copied from
// drawtpl/en, so that path has to change along with the "en" here.
constexpr Language kLanguages[] = {{"ko", &Names::ko}, {"en", &Names::en}};

// make builds a new tree on each call, and the caller frees it; main calls it once a language. The
// options go unchanged into the template entry.
struct Template {
    Names name;
    DrawTree* (*make)();
    std::uint32_t options;
};

// ---- Arrows (units of 1/1800 inch) ----

constexpr std::int32_t kBlue = bgr(0x20, 0x50, 0xA0);

// The shaft runs from y 500 to 1500 and the head from 0 to 2000, with the tip halfway at 1000. At
// 1800 units an inch the arrow is 3600 / 1800 = 2 inches long.
DrawTree* rightArrow() {
    return treeOf(polygon({{0, 500}, {2200, 500}, {2200, 0}, {3600, 1000}, {2200, 2000}, {2200, 1500},
                           {0, 1500}},
                          attrs(kBlue, 25, bgr(0x9C, 0xC3, 0xE6))));
}
// The right arrow mirrored: each x is 3600 less the other's, so 2200 becomes 1400 and the tip
// moves from 3600 to 0.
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
// A plain line with a head at both ends; it has no face, so only the line attributes matter.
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
    // Added with |= so that the other option bits of the defaults survive.
    a.etc |= kEtcRoundEdge;
    return treeOf(SampleShape(kShapeRect, {0, 0}, {5400, 3600}, a));
}
// The inner rectangle is 400 smaller each way and moved by 200, which leaves a gap of 200 on every
// side: 200 + 5000 + 200 = 5400 across and 200 + 3200 + 200 = 3600 down.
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
    // Both rectangles have the same size; the grey one is moved by 300 both ways, so it reaches
    // 300 past the white one at the right and at the bottom.
    return treeOf(SampleGroup(
        {SampleAt(SampleShape(kShapeRect, {0, 0}, {5000, 3200},
                              attrs(bgr(0x80, 0x80, 0x80), 10, bgr(0x80, 0x80, 0x80))),
                  300, 300),
         SampleShape(kShapeRect, {0, 0}, {5000, 3200}, attrs(0, 25, bgr(0xFF, 0xFF, 0xFF)))}));
}

// ---- Signs ----

DrawTree* star() {
    // Outer tips and inner corners alternate, ten points in all. The star is symmetric about x =
    // 1200, so the x values of mirrored corners add up to 2400, as 1480 and 920 do.
    return treeOf(polygon({{1200, 0}, {1480, 860}, {2400, 860}, {1660, 1400}, {1940, 2280},
                           {1200, 1740}, {460, 2280}, {740, 1400}, {0, 860}, {920, 860}},
                          attrs(bgr(0xB0, 0x80, 0x00), 20, bgr(0xFF, 0xD8, 0x30))));
}
DrawTree* checkMark() {
    // Left open: the first point is not repeated, so the mark stays two strokes and does not
    // become a triangle.
    return treeOf(polygon({{0, 1000}, {700, 1800}, {2200, 0}}, attrs(bgr(0x20, 0x90, 0x30), 120, kDrawNoColor),
                          false));
}
DrawTree* crossMark() {
    const DrawAttrs a = attrs(bgr(0xC0, 0x20, 0x20), 120, kDrawNoColor);
    return treeOf(SampleGroup({SampleShape(kShapeLine, {0, 0}, {1800, 1800}, a),
                               SampleShape(kShapeLine, {0, 1800}, {1800, 0}, a)}));
}
DrawTree* warning() {
    // The bar and the dot share the axis of the triangle's apex at x = 1300: 1180 + 240 / 2 and
    // 1170 + 260 / 2. The bar ends at 700 + 900 = 1600, so 180 remain before the dot at 1780.
    const DrawAttrs mark = attrs(0, 10, 0);
    return treeOf(SampleGroup(
        {polygon({{1300, 0}, {2600, 2300}, {0, 2300}}, attrs(0, 40, bgr(0xFF, 0xD0, 0x20))),
         SampleAt(SampleShape(kShapeRect, {0, 0}, {240, 900}, mark), 1180, 700),
         SampleAt(SampleShape(kShapeEllipse, {0, 0}, {260, 260}, mark), 1170, 1780)}));
}
// The bar is centred in the circle of 2400: 350 + 1700 / 2 and 990 + 420 / 2 both give 1200.
DrawTree* noEntry() {
    return treeOf(SampleGroup(
        {SampleShape(kShapeEllipse, {0, 0}, {2400, 2400}, attrs(bgr(0x90, 0, 0), 20, bgr(0xD0, 0x20, 0x20))),
         SampleAt(SampleShape(kShapeRect, {0, 0}, {1700, 420}, attrs(bgr(0xFF, 0xFF, 0xFF), 10,
                                                                     bgr(0xFF, 0xFF, 0xFF))),
                  350, 990)}));
}

// One category becomes one file in each language's folder, under the same file name; only the
// description and the entry names differ.
struct Category {
    const char* file;
    Names description;
    std::vector<Template> templates;
};

const std::vector<Category>& categories() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid across the language loop and the seed copying.
    static const std::vector<Category> all = {
        {"arrows.dtm",
         {"화살표", "Arrows"},
         {{{"오른쪽 화살표", "Right arrow"}, rightArrow, 0},
          {{"왼쪽 화살표", "Left arrow"}, leftArrow, 0},
          {{"위쪽 화살표", "Up arrow"}, upArrow, 0},
          {{"양쪽 화살표", "Double arrow"}, doubleArrow, kTplTakeLine},
          {{"굽은 화살표", "Bent arrow"}, bentArrow, kTplTakeLine}}},
        {"frames.dtm",
         {"테두리", "Frames"},
         {{{"둥근 테두리", "Rounded frame"}, roundedFrame, 0},
          {{"이중 테두리", "Double frame"}, doubleFrame, 0},
          {{"타원 테두리", "Oval frame"}, ovalFrame, 0},
          {{"그림자 상자", "Shadow box"}, shadowBox, kTplTakeFill}}},
        {"signs.dtm",
         {"기호", "Signs"},
         {{{"별", "Star"}, star, 0},
          {{"확인 표시", "Check mark"}, checkMark, 0},
          {{"가위표", "Cross"}, crossMark, 0},
          {{"경고", "Warning"}, warning, 0},
          {{"진입 금지", "No entry"}, noEntry, 0}}},
    };
    return all;
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose stands first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may fail only when they are flushed there.
    return std::fclose(f) == 0 && ok;
}

// A picture of a tree, w x h pixels on white, the tree centred.
bool writePicture(DrawTree* tree, int w, int h, int dpi, const std::string& path) {
    HDC dc = L20_DcCreateMem(w, h, dpi);
    if (!dc) return false;
    L20_DcBegin(dc);
    L20_DcFillRect(dc, {0, 0, w, h}, 0xFFFFFF);
    DrawObj_ComputeTreeBounds(tree);
    // Pixels to units of 1/1800 inch: at 96 dpi, 16 pixels are 300 units, 160 are 3000 and 12 are
    // 225.
    const int unitsW = w * 1800 / dpi, unitsH = h * 1800 / dpi;
    // Half the spare room, less the corner where the bounds begin. For bounds at 0 with a width of
    // 200 in a picture 300 units wide the origin is 50.
    L20_DcSetOrigin(dc, (unitsW - tree->bounds.w) / 2 - tree->bounds.x,
                    (unitsH - tree->bounds.h) / 2 - tree->bounds.y);
    // The tree is painted on the screen's surface, not on a context passed to the call, so the
    // surface is swapped for the memory context and put back before that context is destroyed.
    const auto saved = g_screen->surface;
    g_screen->surface = dc;
    g_edit->outputTarget = 0;
    DrawObj_DrawTree(tree, 0, 0, 0, 0, nullptr);
    g_screen->surface = saved;
    L20_DcEnd(dc);
    const int ok = L20_DcSavePng(dc, path);
    L20_DcDestroy(dc);
    // The tree is used up here, so writePictures has each picture's make function build a new one.
    DrawObj_FreeDrawing(tree);
    return ok != 0;
}

// The file is a bare name: writePictures puts the folder before it, while writeList stores it as
// it stands, so the same list must go to both.
struct Picture {
    const char* file;
    Names desc;
    DrawTree* (*make)();
};

// Bullets are drawn for a picture of 16 pixels, 300 units; their shapes measure 180 to 240 units,
// which leaves a margin on each side.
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
    // The points of star() divided by ten, so a change to one outline should be made in the other
    // as well.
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
    // 1900 units in a picture 3000 wide leave 550 free at each end.
    return treeOf(SampleShape(kShapeLine, {0, 0}, {1900, 0}, a));
}
DrawTree* plainLine() { return lineOf(0, 0, 20); }
DrawTree* thickLine() { return lineOf(0, bgr(0x20, 0x40, 0x90), 60); }
DrawTree* dashedLine() { return lineOf(1, 0, 20); }
DrawTree* dottedLine() { return lineOf(2, bgr(0x80, 0x20, 0x20), 20); }
DrawTree* doubleLine() {
    const DrawAttrs a = attrs(0, 15, kDrawNoColor);
    // The second line lies 80 units lower, about four pixels at 96 dpi, so the two remain apart in
    // a picture 12 pixels high.
    return treeOf(SampleGroup({SampleShape(kShapeLine, {0, 0}, {1900, 0}, a),
                               SampleAt(SampleShape(kShapeLine, {0, 0}, {1900, 0}, a), 0, 80)}));
}

bool writePictures(const std::string& folder, const std::vector<Picture>& pictures, int w, int h) {
    bool ok = true;
    // &= evaluates its right side every time, so one failed picture does not keep the rest from
    // being written.
    for (const Picture& p : pictures) ok &= writePicture(p.make(), w, h, 96, folder + p.file);
    return ok;
}

// The list of one language, naming the pictures of the folder above it.
bool writeList(const std::string& folder, const Language& language, const char* ini,
               const char* section, const char* countKey, const char* prefix,
               const std::vector<Picture>& pictures) {
    const std::string own = folder + language.folder + "/";
    std::filesystem::create_directories(own);
    const std::string iniPath = own + ini;
    // The old list goes first, as writing keys changes only those named; entries of a longer
    // earlier list would otherwise remain.
    std::filesystem::remove(iniPath);
    // The count is one more than the number of entries: five bullets write BulletItems as 6, with
    // entries numbered 1 to 5.
    bool ok = L20_WriteIniInt(section, countKey, static_cast<int>(pictures.size()) + 1, iniPath) != 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Numbering starts at 1, so the first bullet is written as Bullet1Path and Bullet1Desc.
        const std::string n = prefix + std::to_string(i + 1);
        ok &= L20_WriteIniString(section, (n + "Path").c_str(), pictures[i].file, iniPath) != 0;
        ok &= L20_WriteIniString(section, (n + "Desc").c_str(), pictures[i].desc.*language.name,
                                 iniPath) != 0;
    }
    return ok;
}

// The order is the numbering in the INI file: moving a row renumbers the entries after it in both
// languages.
const std::vector<Picture>& bullets() {
    static const std::vector<Picture> all = {
        {"bullet_dot.png", {"점", "Dot"}, dot},
        {"bullet_square.png", {"사각형", "Square"}, square},
        {"bullet_diamond.png", {"마름모", "Diamond"}, diamond},
        {"bullet_star.png", {"별", "Star"}, smallStar},
        {"bullet_pointer.png", {"가리킴표", "Pointer"}, pointer}};
    return all;
}

const std::vector<Picture>& lines() {
    static const std::vector<Picture> all = {{"line_plain.png", {"실선", "Plain"}, plainLine},
                                             {"line_thick.png", {"굵은 선", "Thick"}, thickLine},
                                             {"line_dashed.png", {"파선", "Dashed"}, dashedLine},
                                             {"line_dotted.png", {"점선", "Dotted"}, dottedLine},
                                             {"line_double.png", {"이중선", "Double"}, doubleLine}};
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <data folder> [<seed folder>]\n", argv[0]);
        return 2;
    }
    const std::string data = std::string(argv[1]) + "/";
    // The pool and the scrap are set up before the document is made, and the end of main takes
    // them down in the reverse order.
    Pool_Init();
    Scrap_Init("");
    DrawObj_InstallModelHooks();
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    // Counts failures without stopping, so one run reports as many as it can; any failure makes
    // the exit code 1, while wrong usage gives 2.
    int failed = 0;

    for (const Language& language : kLanguages) {
        const std::string folder = data + "drawtpl/" + language.folder + "/";
        std::filesystem::create_directories(folder);
        for (const Category& c : categories()) {
            DrawTplFile store;
            store.description = c.description.*language.name;
            for (const Template& t : c.templates) {
                DrawTree* tree = t.make();
                DrawTplEntry e;
                if (!DrawTpl_EntryFromTree(*tree, t.name.*language.name, t.options, &e)) {
                    std::fprintf(stderr, "could not write %s\n", t.name.en);
                    ++failed;
                }
                // The entry has been made from the tree by now, so the tree is freed before the
                // store is serialized.
                DrawObj_FreeDrawing(tree);
                store.entries.push_back(std::move(e));
            }
            if (!writeBytes(folder + c.file, DrawTpl_Serialize(store))) ++failed;
        }
    }

    const std::string jwdw = data + "jwdw/";
    std::filesystem::create_directories(jwdw);
    // The pictures hold no text, so they are written once, outside the language loop.
    if (!writePictures(jwdw, bullets(), 16, 16) || !writePictures(jwdw, lines(), 160, 12)) ++failed;
    for (const Language& language : kLanguages) {
        if (!writeList(jwdw, language, "JWDWBULL.INI", "Bullet Template", "BulletItems", "Bullet",
                       bullets()))
            ++failed;
        if (!writeList(jwdw, language, "JWDWLINE.INI", "Line Template", "LineItems", "Line",
                       lines()))
            ++failed;
    }

    // The fuzz seeds: the shipped files and a small one of every shape kind.
    if (argc == 3) {
        // This folder must exist already; unlike the data folders it is not created here.
        const std::string seeds = std::string(argv[2]) + "/";
        // Only the English files become seeds. Overwriting is asked for because copy_file would
        // otherwise fail on the files of an earlier run.
        for (const Category& c : categories())
            std::filesystem::copy_file(data + "drawtpl/en/" + c.file, seeds + "shipped_" + c.file,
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
