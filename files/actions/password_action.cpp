// The document's password (action 91): a new one replaces it after the
// current one, when there is one, was given. The file is protected with
// it from the next save.
#include <algorithm>

#include "files/actions/action_record.h"
#include "files/actions/dialogs_link.h"
#include "files/actions/file_actions.h"
#include "files/native/native_errors.h"
#include "platform/errors.h"

namespace {

void wipe(PasswordParams* p) {
    L20_WipeSecret(p, sizeof *p);
}

// The current password, when the document has one, must be given first.
bool currentPasswordGiven() {
    if (g_docInfo->password.empty()) return true;
    PasswordText given;
    if (!g_fileDialogs->currentPassword(given)) return false;
    if (given == g_docInfo->password) return true;
    L20_SetError(kErrWrongPassword2x);
    return false;
}

bool askNewPassword(PasswordParams* p) {
    PasswordText fresh;
    if (!g_fileDialogs->newPassword(fresh)) return false;
    wipe(p);
    std::copy_n(fresh.c_str(), fresh.size(), p->text);
    return true;
}

PasswordText recordText(const PasswordParams& p) {
    const HChar* end = std::find(std::begin(p.text), std::end(p.text), HChar{0});
    return PasswordText(HStringView(p.text, static_cast<std::size_t>(end - p.text)));
}

}  // namespace

void FileCmd_ChangePassword() {
    auto* p = FileAction_Record<PasswordParams>(NeedsDocument::kYes);
    if (!p) return;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) wipe(p);
    if ((flags & kPhaseDialog) && !(currentPasswordGiven() && askNewPassword(p))) {
        wipe(p);
        Cmd_SetResult(0);
        return;
    }
    if (!(flags & kPhasePerform)) {
        // Asked, not stored: the caller performs with the record later.
        Cmd_SetResult((flags & kPhaseDialog) ? 1 : 0);
        return;
    }
    g_docInfo->password = recordText(*p);
    wipe(p);
    g_docInfo->saved = 0;
    Cmd_SetResult(1);
}
