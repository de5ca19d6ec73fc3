// Printing the 1,000-page Korean document into a PDF file, measured
// against AbiWord converting the same text to PDF, in one run (the aim:
// five times faster). The counter abiword_over_print is the ratio;
// peak_rss_mb is the process's peak memory after printing and
// print_rss_growth_mb how much printing added to it. Numbers are
// meaningful in a release build only; the smoke run under the sanitizers
// prints twenty pages.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "model/document.h"
#include "platform/charcode/convert.h"
#include "platform/folders.h"
#include "platform/process_memory.h"
#include "print/print_commands.h"
#include "print/print_job.h"

namespace {

using bench::timed;

double peakRssMb() {
    return static_cast<double>(Mem_PeakResidentBytes()) / (1 << 20);
}

// The document's text, a paragraph a line, as AbiWord reads it.
void writeText(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    Paragraph* head = g_docInfo->body;
    Paragraph* p = head;
    do {
        const HString text(Para_Text(p), Para_Text(p) + std::max(p->length - 1, 0));
        out << Code_HStrToUtf8(text) << '\n';
        p = p->next;
    } while (p != head);
}

void BM_PrintToPdfAgainstAbiWord(benchmark::State& state) {
    bench::LongDocumentWindow window("jw_print_bench", u"Latin");
    const std::string dir = L20_GetDir(kDirTemp);
    const std::string text = dir + "bench-print.txt";
    const std::string pdf = dir + "bench-print.pdf";
    const std::string abiPdf = dir + "bench-abiword.pdf";
    writeText(text);
    const std::string command =
        "HOME='" + dir + "' abiword --to=pdf -o '" + abiPdf + "' '" + text + "' >/dev/null 2>&1";
    const double before = peakRssMb();
    double abiword = 0, printed = 0;
    for (auto _ : state) {
        abiword = timed([&] {
            if (std::system(command.c_str()) != 0) std::abort();
        });
        printed = timed([&] {
            PrintSettingsRec rec = Print_InitialSettings();
            Print_LoadSettings(g_curDoc, &rec);
            Print_SetText(rec.outputFile, pdf);
            if (Print_Run(*g_curDoc, kModePrinter, &rec) != 1) std::abort();
        });
        state.SetIterationTime(printed);
    }
    state.counters["pages"] = window.pages();
    state.counters["abiword_ms"] = abiword * 1e3;
    state.counters["print_ms"] = printed * 1e3;
    state.counters["abiword_over_print"] = abiword / printed;
    state.counters["pdf_mb"] = static_cast<double>(std::filesystem::file_size(pdf)) / (1 << 20);
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["print_rss_growth_mb"] = peakRssMb() - before;
    for (const std::string& f : {text, pdf, abiPdf}) std::filesystem::remove(f);
}
BENCHMARK(BM_PrintToPdfAgainstAbiWord)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindowLayer(argc, argv);
}
