// Merging a letter with five merge fields and 10,000 records of a dBASE
// table into a new document, measured against opening the document it
// writes (a document of the same size), in one run. merge_over_open is
// the ratio. Numbers are meaningful in a release build only; the smoke
// run under the sanitizers uses fewer records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/bench_timing.h"
#include "files/open_dispatch.h"
#include "layout/edit/caret.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/objects/small_controls.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "platform/folders.h"
#include "platform/fonts/char_width.h"
#include "tools/mail_merge.h"

namespace {

using bench::timed;

// The variable only has to be set: getenv answers a non-null pointer even for an empty value, so
// an empty setting selects 200 records too.
std::int32_t records() {
    return std::getenv("JW_BENCH_SMOKE") ? 200 : 10000;
}

// A dBASE table: NAME 20, STREET 40, TOWN 12, ZIP 6, NO 6.
void writeTable(const std::string& path, std::int32_t count) {
    // The format string in the record loop repeats these widths, so a changed column has to be
    // changed in both places.
    const int widths[] = {20, 40, 12, 6, 6};
    const char* names[] = {"NAME", "STREET", "TOWN", "ZIP", "NO"};
    // The sum starts at 1 for the deletion mark that opens each dBASE record: 1 + 20 + 40 + 12 + 6
    // + 6 = 85 bytes.
    int recordLength = 1;
    for (const int w : widths) recordLength += w;
    // File header, five field descriptors and one terminator byte: 193 bytes, which is also the
    // offset of the first record.
    const int header = 32 + 32 * 5 + 1;
    std::string out(32, '\0');
    out[0] = 0x03;
    // dBASE stores numbers low byte first. The count is copied as the host holds it, so this line
    // relies on a little-endian machine; the two lengths below are split by hand and do not.
    std::memcpy(out.data() + 4, &count, 4);
    out[8] = static_cast<char>(header & 0xFF);
    out[9] = static_cast<char>(header >> 8);
    out[10] = static_cast<char>(recordLength & 0xFF);
    out[11] = static_cast<char>(recordLength >> 8);
    for (int f = 0; f < 5; ++f) {
        // The zero fill pads the name to its 11 bytes; the type follows at offset 11 and the width
        // at offset 16.
        std::string d(32, '\0');
        std::memcpy(d.data(), names[f], std::strlen(names[f]));
        d[11] = f == 4 ? 'N' : 'C';
        d[16] = static_cast<char>(widths[f]);
        out += d;
    }
    out += '\x0D';
    char record[128];
    for (std::int32_t i = 0; i < count; ++i) {
        // The leading space marks the record as not deleted. Precision cuts and width pads the
        // text columns, so a row is exactly 85 characters and fits the buffer with its closing
        // null. ZIP runs from 10000 to 99999, five digits and a space.
        std::snprintf(record, sizeof record, " %-20.20s%-40.40s%-12.12s%-6d%6d",
                      ("Name " + std::to_string(i)).c_str(),
                      ("Street " + std::to_string(i * 7)).c_str(), "Seoul", 10000 + i % 90000,
                      i + 1);
        out.append(record, static_cast<std::size_t>(recordLength));
    }
    out += '\x1A';
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the merge reads it.
    std::ofstream(path, std::ios::binary) << out;
}

// Turns the name into a merge control of kMergeUnits units and inserts it in front of the
// paragraph's last unit, so calls to putField and putText add up in reading order. The control
// bits are updated afterwards because the paragraph has gained a control.
void putField(Paragraph* p, const char* name) {
    CtrlRecord<kMergeUnits> record;
    HString units;
    for (const char* c = name; *c; ++c) units.push_back(static_cast<HChar>(*c));
    if (!Ctrl_MergeRecord(units, &record)) std::abort();
    if (!Para_InsertUnits(p, p->length - 1, record.data(), kMergeUnits)) std::abort();
    Para_UpdateCtrlBits(p);
}

void putText(Paragraph* p, const char* text) {
    HString units;
    for (const char* c = text; *c; ++c) units.push_back(static_cast<HChar>(*c));
    if (!Para_InsertUnits(p, p->length - 1, units.data(), static_cast<std::int32_t>(units.size())))
        std::abort();
}

// The letter: five fields over three paragraphs, then a closing one.
void writeLetter() {
    // The text goes into the current document, so the caller must have made the letter current
    // first.
    Paragraph* p = g_docInfo->body;
    putText(p, "To ");
    putField(p, "NAME");
    p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
    putField(p, "STREET");
    putText(p, ", ");
    putField(p, "TOWN");
    putText(p, " ");
    putField(p, "ZIP");
    p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
    putText(p, "Letter no. ");
    // This field is given as a number, not a name; the table's fifth column is NO.
    putField(p, "5");
    p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
    putText(p, "We write to tell you that your order has been sent today.");
    Para_Renumber(g_docInfo->body, g_docInfo->body);
}

void BM_MergeToNewDocumentAgainstOpening(benchmark::State& state) {
    Font_SetMetricsSource(MetricsSource::Synthetic);
    Pool_Init();
    Scrap_Init("");
    Layout_InstallModelHooks();
    Edit_InstallModelHooks();
    Files_InstallModelHooks();
    const std::string dir = L20_GetDir(kDirTemp);
    const std::string table = dir + "bench-merge.dbf", out = dir + "bench-merged.jwd";
    writeTable(table, records());
    double merge = 0, open = 0;
    for (auto _ : state) {
        Document* letter = Doc_Create(nullptr, nullptr);
        if (!letter) std::abort();
        Doc_SetCurrent(letter);
        writeLetter();
        MergeRequest r;
        r.outputKind = kMergeToFile;
        r.sourceKind = kMergeFromDataFile;
        std::snprintf(r.dataFile, sizeof r.dataFile, "%s", table.c_str());
        std::snprintf(r.outputPath, sizeof r.outputPath, "%s", out.c_str());
        // Only the merge itself is timed; creating, writing and destroying the letter stay
        // outside.
        merge = timed([&] {
            if (!Merge_Run(*g_curDoc, r)) std::abort();
        });
        Doc_Destroy(letter);
        Document* merged = Doc_Create(nullptr, nullptr);
        if (!merged) std::abort();
        // The merged file is opened into a fresh document, which must be current before the call.
        Doc_SetCurrent(merged);
        open = timed([&] {
            if (!DocFile_Open(out, "JWD", nullptr, 0)) std::abort();
        });
        Doc_Destroy(merged);
        state.SetIterationTime(merge + open);
    }
    state.counters["records"] = records();
    state.counters["merge_ms"] = merge * 1e3;
    state.counters["open_ms"] = open * 1e3;
    state.counters["merge_over_open"] = merge / open;
    // The size has to be read before the output file is removed below.
    state.counters["document_kb"] = static_cast<double>(std::filesystem::file_size(out)) / 1024;
    std::filesystem::remove(table);
    std::filesystem::remove(out);
    Scrap_Shutdown();
    Pool_Shutdown();
}
BENCHMARK(BM_MergeToNewDocumentAgainstOpening)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
