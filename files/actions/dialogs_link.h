// What the file actions ask of the dialogs (dialogs/) in their dialog
// phase. The program installs the dialogs' object at start-up; until then
// nothing is asked and every answer is Cancel.
#pragma once

#include <string>

#include "files/actions/file_params.h"
#include "platform/password_text.h"
#include "platform/wiring.h"

// The gallery's answer that asks for a plain new document.
inline constexpr int kGalleryPlainNew = 84;

// The dialogs the actions run in their dialog phase. Answers of 0 and
// false are the user's Cancel.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // 1 OK, 8 find documents, 128 print the selection, 51 open directly.
    virtual int open(FileOpenParams* /*params*/, const std::string& /*title*/, int /*insert*/) {
        return 0;
    }
    // Non-zero on OK: the name (260 bytes) and the format tag (20 bytes).
    virtual int saveAs(char* /*name*/, char* /*tag*/, int /*block*/) { return 0; }
    // 0 cancelled, 1 the pick's template; kGalleryPlainNew asks for a
    // plain new document.
    virtual int templateGallery(TemplatePick* /*pick*/) { return 0; }
    // The style file to load (260 bytes).
    virtual int styleFileToLoad(char* /*path*/) { return 0; }
    // The style file to save to and its description.
    virtual int styleFileToSave(StyleSaveParams* /*params*/) { return 0; }
    // The document's current password, asked before it is changed.
    virtual bool currentPassword(PasswordText& /*password*/) { return false; }
    // A new password, typed twice; empty takes the protection away.
    virtual bool newPassword(PasswordText& /*password*/) { return false; }
};
extern Wire<FileDialogs> g_fileDialogs;
