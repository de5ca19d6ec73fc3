// Saving and loading a document that carries 50 embedded objects of 1 MB
// each, measured against the same document without them plus copying the
// objects' 50 MB through a file, in one run. objects_over_baseline is the
// ratio; a figure near 1 means the objects cost what their bytes cost.
// Numbers are meaningful in a release build only; the smoke run under the
// sanitizers uses 5 objects of 100 KB.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/bench_timing.h"
#include "files/native/trailer.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "layout/edit/caret.h"
#include "objects/drawing/picture_install.h"
#include "objects/drawing/picture_tail.h"
#include "objects/ole/ole_object.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/fonts/char_width.h"

namespace {

using bench::timed;

// Multiplied by objectBytes this gives the volume copied for the baseline: 50 * 1,048,576 =
// 52,428,800 bytes, or 5 * 102,400 = 512,000 in the smoke run.
int objectCount() {
    return bench::smokeRun() ? 5 : 50;
}

std::size_t objectBytes() {
    return bench::smokeRun() ? 100 * 1024 : 1024 * 1024;
}

Document* buildDocument() {
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) std::abort();
    Doc_SetCurrent(doc);
    HChar text[200];
    for (int i = 0; i < 200; ++i) text[i] = static_cast<HChar>(i % 9 == 8 ? ' ' : 0x8861 + (i % 20) * 0x20);
    Paragraph* p = g_docInfo->body;
    // A hundred paragraphs are more than the 50 objects need, so addObjects can give each object a
    // paragraph of its own without running past the end.
    for (int n = 0; n < 100; ++n) {
        if (n > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
        if (!p || !Para_InsertUnits(p, 0, text, 200)) std::abort();
    }
    Para_Renumber(g_docInfo->body, g_docInfo->body);
    return doc;
}

// Objects at the start of the first paragraphs, each with a stream of
// bytes that do not compress away.
void addObjects() {
    Paragraph* p = g_docInfo->body;
    // The fixed seed makes the data the same in each run. It is not reset between objects, so
    // their streams continue one sequence instead of repeating each other.
    std::uint32_t seed = 12345;
    for (int k = 0; k < objectCount(); ++k, p = p->next) {
        // The control goes in at the caret, here the very start of the paragraph; that is why its
        // object can be looked up at the first unit of the text below.
        Caret_DoSetPos(p, 0);
        if (!Ctrl_InsertAtCaret(kCtrlImage)) std::abort();
        FloatObj* obj = Ctrl_Obj(Para_Text(p));
        obj->pic.source = kPicOle;
        OleObj& r = *Ole_NewObjectRecord(obj);
        std::vector<std::uint8_t>& data = r.storage.put("CONTENTS", false).data;
        data.resize(objectBytes());
        for (std::uint8_t& b : data) {
            // A linear congruential step that wraps at 32 bits. The byte is taken from bits 16 to
            // 23 because the low bits of such a generator repeat after short periods. From 12345
            // the first step gives 3554416254, and the byte 0xDC.
            seed = seed * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(seed >> 16);
        }
        r.extentCx = 2000;
        r.extentCy = 1000;
    }
}

// Saves whichever document is current, so the caller must not have switched documents since
// building it.
void saveAs(const std::string& path) {
    if (!DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0)) std::abort();
}

void load(const std::string& path) {
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) std::abort();
    Doc_SetCurrent(doc);
    if (!DocFile_Open(path, "JWD", nullptr, 0)) std::abort();
    Doc_Destroy(doc);
}

// Times a plain save, a save with objects, both loads and a raw file copy, then sets the object
// times against the rest. Setup comes first: the pool, the scrap, the hooks and the picture
// support have to be in place before a document with objects is built.
void BM_ObjectsAgainstTheirBytes(benchmark::State& state) {
    Font_SetMetricsSource(MetricsSource::Synthetic);
    Pool_Init();
    Scrap_Init("");
    Layout_InstallModelHooks();
    Files_InstallModelHooks();
    Pic_Install();
    // With compression and previews off, the saves can be compared with a plain copy of the bytes.
    DocFile_SaveOptions().compress = false;
    DocFile_SaveOptions().previews = false;
    const std::string dir = L20_GetDir(kDirTemp);
    const std::string plain = dir + "bench-plain.jwd", objects = dir + "bench-objects.jwd";
    const std::string copy = dir + "bench-copy.bin";
    double save = 0, loadPlain = 0, saveObjects = 0, loadObjects = 0, copying = 0;
    for (auto _ : state) {
        Document* doc = buildDocument();
        // The plain save has to come before addObjects, which changes this same document in place.
        save = timed([&] { saveAs(plain); });
        addObjects();
        saveObjects = timed([&] { saveAs(objects); });
        Doc_Destroy(doc);
        loadPlain = timed([&] { load(plain); });
        loadObjects = timed([&] { load(objects); });
        // The buffer is filled before the clock starts, so only writing and reading back are
        // counted.
        const std::string bytes(objectBytes() * static_cast<std::size_t>(objectCount()), 'x');
        copying = timed([&] {
            std::string back;
            // Both calls answer nonzero on failure, and the file is read back only if the write
            // succeeded.
            if (File_ReplaceContents(copy, bytes, 0600) || File_ReadAll(copy, back)) std::abort();
        });
        state.SetIterationTime(saveObjects + loadObjects);
    }
    const double baseline = save + loadPlain + copying;
    state.counters["objects_over_baseline"] = (saveObjects + loadObjects) / baseline;
    // The copy covers one write and one read, so half of it is charged to each direction. With a
    // plain save of 10 ms and a copy of 60 ms the divisor is 40 ms, and a save of 44 ms with
    // objects gives 1.1.
    state.counters["save_objects_over_plain_and_copy"] = saveObjects / (save + copying / 2);
    state.counters["load_objects_over_plain_and_copy"] = loadObjects / (loadPlain + copying / 2);
    state.counters["objects_mb"] = static_cast<double>(std::filesystem::file_size(objects)) / (1 << 20);
    std::filesystem::remove(plain);
    std::filesystem::remove(objects);
    std::filesystem::remove(copy);
    Scrap_Shutdown();
    Pool_Shutdown();
}
BENCHMARK(BM_ObjectsAgainstTheirBytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
