// The document's statistics: counted over the body text, all of it laid
// out first so that the page count is whole, and shown in dialog 538.
#include "dialogs/statistics_dialog.h"

#include <algorithm>
#include <string>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "layout/text/pagination.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "model/words.h"
#include "platform/resources/res_ids.h"

namespace {

constexpr int kTemplate = RES_DIALOG(538);
constexpr int kFirstValue = 1001;  // the eight values in the record's order
constexpr int kActStatistics = 90;
constexpr int kWordClassKorean = 0, kWordClassHanja = 2;

bool isBlank(HChar unit) {
    return unit == ' ';
}

LRESULT proc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        const auto* rec = reinterpret_cast<const StatisticsRecord*>(l);
        const std::int32_t values[] = {rec->pages,      rec->paragraphs, rec->lines,  rec->words,
                                       rec->characters, rec->blanks,     rec->korean, rec->hanja};
        for (int i = 0; i < 8; ++i)
            SetDlgItemText(d, kFirstValue + i, std::to_string(values[i]).c_str());
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "FILE_STATISTICS_HELP", 0);
}

void actStatistics() {
    if (!g_curDoc) return;
    StatisticsRecord local;
    auto* rec = static_cast<StatisticsRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        if (g_edit->textKind == kTextBody) Layout_Paginate(-1, Interruptible::kNo);
        *rec = Stats_Count(g_docInfo->body);
        rec->pages = Layout_PageCount();
    }
    if (flags & kPhaseDialog) Dlg_RunModal(kTemplate, nullptr, &proc, rec);
    // Nothing to perform: the statistics are only shown.
    Cmd_SetResult(1);
}

}  // namespace

StatisticsRecord Stats_Count(Paragraph* head) {
    StatisticsRecord rec;
    if (!head) return rec;
    Paragraph* p = head;
    do {
        ++rec.paragraphs;
        rec.lines += p->lineCount;
        const HChar* text = Para_Text(p);
        bool inWord = false;
        for (std::int32_t i = 0; i < p->length;) {
            const HChar unit = text[i];
            if (Ctrl_IsControl(unit)) {
                inWord = false;
                i += std::max<std::int32_t>(Ctrl_UnitLength(unit), 1);
                continue;
            }
            ++rec.characters;
            if (isBlank(unit)) {
                ++rec.blanks;
                inWord = false;
            } else {
                if (!inWord) ++rec.words;
                inWord = true;
                const int cls = Text_WordClass(unit);
                rec.korean += cls == kWordClassKorean;
                rec.hanja += cls == kWordClassHanja;
            }
            ++i;
        }
        p = p->next;
    } while (p && p != head);
    return rec;
}

void Dlg_InstallStatistics() {
    Cmd_InstallHandler(kActStatistics, &actStatistics, sizeof(StatisticsRecord));
}
