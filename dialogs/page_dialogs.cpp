/*
 * Connects the page commands to the four page dialogs through a stateless adapter that forwards
 * each record to its Run function and returns the answer unchanged.
 */
#include "dialogs/page_dialogs.h"

namespace {

class PageQuestions final : public PageDialogs {
  public:
    int askPageSetup(PageSetupRec* rec) override { return DlgPageLayout_Run(rec); }
    int askColumns(ColumnSetupRecord* rec) override { return DlgColumns_Run(rec); }
    int askFootnoteOptions(FootnoteOptionsRecord* rec) override { return DlgFootnoteOpt_Run(rec); }
    int askZoom(ZoomRec* rec) override { return DlgZoom_Run(rec); }
};

}  // namespace

void Dlg_InstallPageDialogs() {
    static PageQuestions questions;
    g_pageDialogs.install(&questions);
}
