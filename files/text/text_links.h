// What plain text and the clipboard ask of the layers above them: the
// text-code settings of "Current Config" and the text-code dialog. The
// shell installs the object at start-up; without it a file's code is
// guessed, the clipboard uses the system's code, and no dialog is shown.
#pragma once

#include <string>

#include "files/text/text_file.h"
#include "platform/wiring.h"

class TextFileLink {
  public:
    virtual ~TextFileLink() = default;
    // How the code of a text file being opened is chosen: 0 ask (the
    // guess is offered), 1 guess, 2 the fixed code below.
    virtual int loadMode() { return 1; }
    virtual int loadCode() { return kSystemTextCode; }
    // The text-code dialog for a file being opened, starting on *tag and
    // showing `note` (empty: none), which names another code the file may
    // be in; non-zero and the chosen tag on OK.
    virtual int askOpenCode(const std::string& path, std::string* tag, const std::string& note) {
        (void)path;
        (void)tag;
        (void)note;
        return 0;
    }
    // The codes of text copied to and pasted from the clipboard; -1 or 3
    // for the system's code.
    // A read of a file begins (on) and ends: while it runs, input the user
    // gives stops it.
    virtual void readRuns(bool on) { (void)on; }
    virtual int copyCode() { return kSystemTextCode; }
    virtual int pasteCode() { return kSystemTextCode; }
    // Web pages read: how the code of a page that declares none is taken
    // (0 detected, 1 the system's code, 2 the fixed code below: 1 KS, 2
    // the internal code, 5 JIS, 6 Shift-JIS, 8 GB, 9 Big Five), and whether
    // tables are read as tables (else as text).
    virtual int htmlLoadMode() { return 0; }
    virtual int htmlLoadCode() { return 1; }
    virtual int htmlTables() { return 1; }
    // Pages saved: whether drawings go beside the page as pictures of
    // themselves (else they are left out).
    virtual int htmlDrawings() { return 1; }
};

extern Wire<TextFileLink> g_textFileLink;
