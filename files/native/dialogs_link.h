// What the native format asks of the dialogs (dialogs/): the password of
// a protected file. The program installs the dialogs' object at start-up;
// until then nobody can be asked.
#pragma once

#include <string>

#include "platform/password_text.h"
#include "platform/wiring.h"

// Questions to the user while a file is read or written.
class FileQuestions {
  public:
    virtual ~FileQuestions() = default;
    // The password of the protected file at `path`; false when the user
    // cancels (the default: nobody can be asked).
    virtual bool askPassword(const std::string& /*path*/, PasswordText& password) {
        password.clear();
        return false;
    }
    // May the existing file at `path` be replaced? The default is no.
    virtual bool askOverwrite(const std::string& /*path*/) { return false; }
};
extern Wire<FileQuestions> g_fileQuestions;
