/*
 * Connects the formatting commands to the dialogs that serve them. The commands call an abstract
 * FormatDialogs object, and the implementation here forwards each question to the matching dialog
 * function, so they need not know the dialogs themselves. Dlg_InstallFormatDialogs has to run
 * before that object can be reached.
 */
#include "dialogs/format_dialogs.h"

#include "commands/format_dialogs_link.h"
#include "dialogs/border_dialog.h"
#include "dialogs/char_attr_dialog.h"
#include "dialogs/option_dialogs.h"
#include "dialogs/para_attr_dialog.h"
#include "dialogs/style_dialogs.h"
#include "dialogs/style_file_dialogs.h"

namespace {

class FormatQuestions final : public FormatDialogs {
  public:
    int askCharAttr(CharShapeDlgData* rec, int mode) override {
        const int answer = DlgCharAttr_Run(rec, mode);
        // The dialog's 0 is turned into the cancel answer of the FormatDialogs interface; other
        // answers pass through unchanged.
        return answer == 0 ? kFormatDlgCancel : answer;
    }
    int askParaAttr(ParaShapeDlgData* rec, const ParaDlgContext& context) override {
        const int answer = DlgParaAttr_Run(rec, context);
        return answer == 0 ? kFormatDlgCancel : answer;
    }
    int askParaBorder(ParaShapeDlgData* rec) override { return DlgBorder_Run(nullptr, rec); }
    void runStyleDialog() override { DlgStyle_Run(); }
    int askStyleGallery(char* path) override { return DlgStyleGallery_Run(path); }
    int askFormatCopy(std::int32_t* kind) override { return DlgFormatCopy_Run(kind); }
};

}  // namespace

void Dlg_InstallFormatDialogs() {
    // Static because the installed pointer is used long after this function returns.
    static FormatQuestions questions;
    g_formatDialogs.install(&questions);
}
