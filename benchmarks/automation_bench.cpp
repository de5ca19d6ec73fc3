// What a script's two heaviest automation calls cost, each against the
// work it cannot do without, measured in the same run:
// - GetDocumentInfo "detail" on a 500-page document shown in an edit
//   window, its layout marked out of date before each call, against a full
//   pagination of the same document alone (detail_over_paginate: what the
//   counting of characters, words and lines adds);
// - PutFieldText filling a form of 5,000 click-here fields (500 names, ten
//   fields each) in one call, against GetFieldList listing the same fields
//   (put_over_list: the writing against the walk that finds them).
// The functions run through the automation table with their command
// texts, as the server runs them. Numbers are meaningful in a release
// build only; the smoke run under the sanitizers uses a 20-page document
// and 200 fields and just keeps the benchmarks working.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "interop/automation/api_table.h"
#include "interop/automation/clients.h"
#include "interop/automation/command_text.h"
#include "layout/edit/caret.h"
#include "layout/text/pagination.h"
#include "model/document.h"
#include "model/marks/click_here.h"
#include "model/marks/field_names.h"
#include "model/marks/fields.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"

namespace {

// Runs one command text through its row of the table, as the server does
// for a client; answers the handler's answer.
int callFunction(ClientRec& client, std::string_view text) {
    ParsedCommand command;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (Dde_ParseCommand({bytes, text.size()}, command) != 0) std::abort();
    const ApiEntry* entry = Api_Find(command.name);
    if (!entry) std::abort();
    ApiCall call{client, command};
    const int answer = entry->handler(call);
    if (call.error != 0) std::abort();
    return answer;
}

void BM_GetDocumentInfoDetailOnFiveHundredPages(benchmark::State& state) {
    const std::int32_t pages = bench::smokeRun() ? 20 : 500;
    bench::LongDocumentWindow window("jw_automation_bench", u"automation ", pages);
    ClientRec client;
    double detail = 0, paginate = 0;
    for (auto _ : state) {
        LayoutText_MarkDirty(g_docInfo->body, 0);
        paginate = bench::timed([] { Layout_Paginate(-1, Interruptible::kNo); });
        LayoutText_MarkDirty(g_docInfo->body, 0);
        detail = bench::timed([&client] { callFunction(client, "FXGetDocumentInfo(,detail)"); });
        state.SetIterationTime(detail);
    }
    state.counters["pages"] = window.pages();
    state.counters["detail_over_paginate"] = paginate > 0 ? detail / paginate : 0;
}
BENCHMARK(BM_GetDocumentInfoDetailOnFiveHundredPages)->UseManualTime()->Unit(benchmark::kMillisecond);

// A form of `fields` click-here fields, ten to a name, one a paragraph.
std::string makeForm(std::int32_t fields) {
    constexpr std::int32_t kPerName = 10;
    std::string names;
    Paragraph* para = g_docInfo->body;
    for (std::int32_t n = 0; n < fields; ++n) {
        if (n > 0) {
            para = Para_InsertNewAfter(para, 1, 1, WithShapes::kNo);
            if (!para) std::abort();
        }
        Caret_DoSetPos(para, 0);
        if (Field_CreateClickHere(u"type here", u"help") != 1) std::abort();
        // Short names: the names of 500 fields fit in one command string.
        const std::string name = "f" + std::to_string(n / kPerName);
        if (Field_SetDictName(0, *Field_Object(Para_Text(para)), Code_Utf8ToHStr(name)) != 1) std::abort();
        if (n % kPerName == 0) names += (names.empty() ? "" : "\x02") + name;
    }
    return names;
}

void BM_PutFieldTextOnFiveThousandFields(benchmark::State& state) {
    const std::int32_t fields = bench::smokeRun() ? 200 : 5000;
    bench::LongDocumentWindow window("jw_automation_bench", u"form ", 1);
    const std::string names = makeForm(fields);
    std::string texts;
    for (std::size_t i = 0, n = 0; i <= names.size(); ++i)
        if (i == names.size() || names[i] == '\x02') texts += (n++ == 0 ? "" : "\x02") + std::string("value");
    ClientRec client;
    const std::string put = "FXPutFieldText(,\"" + names + "\",\"" + texts + "\")";
    double write = 0, list = 0;
    for (auto _ : state) {
        list = bench::timed([&client] { callFunction(client, "FXGetFieldList()"); });
        write = bench::timed([&client, &put] { callFunction(client, put); });
        state.SetIterationTime(write);
    }
    state.counters["fields"] = fields;
    state.counters["put_over_list"] = list > 0 ? write / list : 0;
    state.counters["us_per_field"] = write * 1e6 / fields;
}
BENCHMARK(BM_PutFieldTextOnFiveThousandFields)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runWithWindowLayer(argc, argv); }
