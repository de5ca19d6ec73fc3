/*
 * Answers the command system's questions on copying and pasting by running the matching dialog,
 * and passes on what was chosen only after OK.
 */
#include "dialogs/scrap_dialogs.h"

#include "commands/dialogs_link.h"
#include "commands/edit_actions.h"
#include "dialogs/table_dialogs.h"
#include "dialogs/text_code_dialogs.h"
#include "files/clipboard/clipboard.h"

namespace {

class ScrapQuestions final : public ScrapDialogs {
  public:
    // The chosen code also goes to the clipboard; a cancelled dialog leaves the clipboard's code
    // alone.
    int askCopyCode(std::int32_t* code) override {
        if (!DlgPasteCode_Run(nullptr, code)) return 0;
        Clip_SetCopyCode(*code);
        return 1;
    }
    int askPasteCode(std::int32_t* code) override {
        if (!DlgPasteCode_Run(nullptr, code)) return 0;
        Clip_SetPasteCode(*code);
        return 1;
    }
    int askBlockKind(std::int32_t* column) override { return DlgPasteType_Run(nullptr, column); }
    // The paste record keeps the mode and the side the dialog asks for.
    int askCellPaste(PasteParams* rec) override {
        // A local record starts from the current mode and side, so Cancel leaves the paste record
        // unchanged.
        BlockDirRecord dir{0, rec->cellPaste[0], rec->cellPaste[1]};
        if (DlgTableBlockDir_Run(&dir) != 1) return 0;
        rec->cellPaste[0] = dir.mode;
        rec->cellPaste[1] = dir.side;
        return 1;
    }
};

}  // namespace

void Dlg_InstallScrapDialogs() {
    static ScrapQuestions questions;
    g_scrapDialogs.install(&questions);
}
