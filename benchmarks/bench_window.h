// What the benchmarks that drive the program's edit window on a long
// document share: the window layer brought up once, and the document's
// length.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "benchmarks/bench_timing.h"
#include "layout/edit/caret.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/tests/long_documents.h"
#include "layout/text/column_geometry.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/document.h"
#include "model/view_link.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_catalog.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "shell/idle_work.h"

namespace bench {

// A thousand pages; twenty in the smoke run.
inline std::int32_t longDocumentPages() {
    return smokeRun() ? 20 : 1000;
}

// The program's window layer, once: the offscreen platform unless the
// caller chose one. `program` names the process to the toolkit.
inline void ensureWindowLayer(const char* program) {
    static const bool ready = [program] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static char* argv[] = {const_cast<char*>(program), nullptr};
        if (!Ui_Init(1, argv) || !EditHost_RegisterClass()) std::abort();
        L20_FontInit();
        return true;
    }();
    (void)ready;
}

// An edit window showing a long document made of one word, driven by keys
// as a user drives it, its display work done as the idle passes do it.
class LongDocumentWindow {
  public:
    LongDocumentWindow(const char* program, std::u16string_view word,
                       std::int32_t pages = longDocumentPages()) {
        ensureWindowLayer(program);
        Font_SetMetricsSource(MetricsSource::Fonts);
        host_ = std::make_unique<EditWindowHost>(900, 700);
        if (!host_->ready()) std::abort();
        LongDoc_FillPages(pages, word);
    }
    LongDocumentWindow(const LongDocumentWindow&) = delete;
    LongDocumentWindow& operator=(const LongDocumentWindow&) = delete;

    std::int32_t pages() const { return Layout_PageCount(); }

    // The first paragraph that begins on the page.
    static Paragraph* paragraphOnPage(std::int32_t page) {
        Layout_PaginateTo(page + 1, Interruptible::kNo);
        const PageRec* rec = Page_GetRecord(page);
        if (!rec) std::abort();
        Paragraph* para = rec->columns[0].firstPara;
        return rec->columns[0].firstLine != 0 ? para->next : para;
    }

    // Puts the caret at the index of the paragraph and shows its page.
    void show(Paragraph* para, std::int32_t index) {
        Caret_DoSetPos(para, index);
        g_view->scrollRequest |= kScrollPageTop;
        View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        settle();
    }

    // Presses the key and brings the window's image up to date; answers
    // the seconds taken.
    double key(UINT vkey) {
        const auto start = std::chrono::steady_clock::now();
        host_->post(WM_KEYDOWN, vkey);
        host_->post(WM_KEYUP, vkey);
        EditWindowHost::pump();
        settle();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // The display work, one item at a time, as the idle passes run it.
    void settle() {
        Document* doc = host_->document();
        for (int guard = 0; guard < 100 && App_DocHasIdleWork(doc); ++guard) App_RunDocIdleJob(doc);
        EditWindowHost::pump();
    }

  private:
    std::unique_ptr<EditWindowHost> host_;
};

// The benchmarks' main: runs them, then takes the window layer down before
// the program's exit runs the toolkit's own static destructors.
inline int runWithWindowLayer(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Ui_Shutdown();
    return 0;
}

}  // namespace bench
