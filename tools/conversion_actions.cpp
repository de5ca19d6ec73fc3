// The conversion commands: letter case, width and kana of the block, and
// Hanja or kana into their Korean reading. Each dialog action fills its
// record (phase 1), asks (phase 2) and converts (phase 4); the keyed forms
// convert at once with a fixed choice. The conversions themselves are the
// writing tools' (writing_tools.h).
#include "tools/conversion_actions.h"

#include <cstdint>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/conversion_dialogs.h"
#include "dialogs/option_dialogs.h"
#include "model/action_phase.h"
#include "tools/writing_tools.h"

namespace {

constexpr int kActConvertCase = 116;
constexpr int kActConvertWidth = 412;
constexpr int kActConvertKana = 413;
constexpr int kActHanjaToReading = 273;
constexpr int kActCaseFixed[] = {278, 279, 280, 281, 501, 502};  // case kinds 0-5
constexpr int kActToFullWidth = 503, kActToHalfWidth = 504;
constexpr int kActKanaFixed[] = {505, 506};  // directions 0 and 1
constexpr std::int32_t kEveryClass = 255;

// The records, as the action table sizes them: {kind, range}, {direction,
// classes} and {direction or bits}.
struct CaseRecord {
    std::int32_t kind = 0;
    std::int32_t range = kEveryClass;
};
struct KanaRecord {
    std::int32_t direction = 0;
};
struct ReadingRecord {
    std::int32_t bits = 1;
};
static_assert(sizeof(CaseRecord) == 8 && sizeof(WidthConvRecord) == 8);
static_assert(sizeof(KanaRecord) == 4 && sizeof(ReadingRecord) == 4);

// The last choice of the Hanja-to-reading dialog, offered again.
std::int32_t g_lastReadingBits = 1;

// The action's record, or `local` when it was run without one.
template <class Record>
Record* recordOr(Record* local) {
    auto* rec = static_cast<Record*>(Cmd_GetParam());
    return rec ? rec : local;
}

// Phase 2 answered: false (result 0) when the dialog was cancelled.
bool asked(bool ok) {
    if (!ok) Cmd_SetResult(0);
    return ok;
}

void actConvertCase() {
    Document* doc = Conv_WritableDocument();
    if (!doc) return;
    CaseRecord local;
    CaseRecord* rec = recordOr(&local);
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) *rec = CaseRecord{};
    if ((flags & kPhaseDialog) && !asked(DlgConvertCase_Run(&rec->kind) == 1)) return;
    if (flags & kPhasePerform) Conv_CaseSelection(*doc, rec->kind);
    Cmd_SetResult(1);
}

void actConvertWidth() {
    Document* doc = Conv_WritableDocument();
    if (!doc) return;
    WidthConvRecord local;
    WidthConvRecord* rec = recordOr(&local);
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) *rec = WidthConvRecord{1, kEveryClass};
    if ((flags & kPhaseDialog) && !asked(DlgWidthConv_Run(rec) == 1)) return;
    if (flags & kPhasePerform) Conv_WidthSelection(*doc, rec->direction, rec->classes);
    Cmd_SetResult(1);
}

void actConvertKana() {
    Document* doc = Conv_WritableDocument();
    if (!doc) return;
    KanaRecord local;
    KanaRecord* rec = recordOr(&local);
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) *rec = KanaRecord{};
    if ((flags & kPhaseDialog) && !asked(DlgKanaConv_Run(&rec->direction) == 1)) return;
    if (flags & kPhasePerform) Conv_KanaSelection(*doc, rec->direction);
    Cmd_SetResult(1);
}

void actHanjaToReading() {
    Document* doc = Conv_WritableDocument();
    if (!doc) return;
    ReadingRecord local;
    ReadingRecord* rec = recordOr(&local);
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) rec->bits = g_lastReadingBits;
    if ((flags & kPhaseDialog) && !asked(DlgHanjaConv_Run(&rec->bits) == 1)) return;
    if (flags & kPhasePerform) {
        g_lastReadingBits = rec->bits;
        Conv_HanjaKanaSelection(*doc, rec->bits);
    }
    Cmd_SetResult(1);
}

int fixedIndex(const int* actions, int count) {
    for (int i = 0; i < count; ++i)
        if (actions[i] == Cmd_GetId()) return i;
    return 0;
}

void actCaseFixed() {
    Document* doc = Conv_WritableDocument();
    if (!doc) return;
    Conv_CaseSelection(*doc, fixedIndex(kActCaseFixed, 6));
    Cmd_SetResult(1);
}

void actWidthFixed() {
    Document* doc = Conv_WritableDocument();
    if (!doc) return;
    Conv_WidthSelection(*doc, Cmd_GetId() == kActToFullWidth ? 1 : 0, kEveryClass);
    Cmd_SetResult(1);
}

void actKanaFixed() {
    Document* doc = Conv_WritableDocument();
    if (!doc) return;
    Conv_KanaSelection(*doc, fixedIndex(kActKanaFixed, 2));
    Cmd_SetResult(1);
}

}  // namespace

void Tools_InstallConversionActions() {
    Cmd_InstallHandler(kActConvertCase, &actConvertCase, sizeof(CaseRecord));
    Cmd_InstallHandler(kActConvertWidth, &actConvertWidth, sizeof(WidthConvRecord));
    Cmd_InstallHandler(kActConvertKana, &actConvertKana, sizeof(KanaRecord));
    Cmd_InstallHandler(kActHanjaToReading, &actHanjaToReading, sizeof(ReadingRecord));
    for (int action : kActCaseFixed) Cmd_InstallHandler(action, &actCaseFixed);
    Cmd_InstallHandler(kActToFullWidth, &actWidthFixed);
    Cmd_InstallHandler(kActToHalfWidth, &actWidthFixed);
    for (int action : kActKanaFixed) Cmd_InstallHandler(action, &actKanaFixed);
}
