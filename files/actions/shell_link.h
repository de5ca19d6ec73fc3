// What the file actions ask of the shell (shell/): the recent files, the
// settings of "Current Config", the frame and the document windows. The
// program installs the shell's objects at start-up; until then nothing is
// listed, every setting is off and no window is touched.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/wiring.h"

struct Document;

// The recent files and templates; the File menu follows the files' list.
class RecentFiles {
  public:
    virtual ~RecentFiles() = default;
    virtual void addFile(const std::string& /*path*/, const char* /*description*/) {}
    virtual void addTemplate(const std::string& /*path*/, const char* /*description*/) {}
    // {path, description}, newest first.
    virtual std::vector<std::pair<std::string, std::string>> files() { return {}; }
    virtual void removeFile(int /*n*/) {}
};
extern Wire<RecentFiles> g_recentFiles;

// The settings of "Current Config" the actions read.
class FileSettings {
  public:
    virtual ~FileSettings() = default;
    // Quitting asks first even when nothing changed.
    virtual bool exitWithConfirm() { return false; }
    // The extra format of a save copy for e-mail; empty for none.
    virtual std::string emailSaveId() { return {}; }
    // The code set a text save offers first; -1 none.
    virtual int saveAscCodeType() { return -1; }
    // The code set of markup written without one named (a save as "JML",
    // the clipboard): 0 Johab, 2 Shift-JIS, 3 GB, 4 Big Five, else KS.
    virtual int markupCodeType() { return 1; }
};
extern Wire<FileSettings> g_fileSettings;

// The frame and the document windows.
class DocumentWindows {
  public:
    virtual ~DocumentWindows() = default;
    // Brings the document's window to the front and makes it current.
    virtual void activate(Document* /*doc*/) {}
    // Closes the document's window with the document (or the document
    // alone when it has no window).
    virtual void destroy(Document* /*doc*/) {}
    // The current document's window laid out again after its document was
    // re-initialised: restored from its icon, retitled.
    virtual void relayoutCurrent() {}
    // The frame ends any tracking before a close.
    virtual void endTracking() {}
    virtual void saveFrameSettings() {}
    virtual void saveToolbarLayouts() {}
    // The application window goes and the message loop ends.
    virtual void endApplication() {}
};
extern Wire<DocumentWindows> g_documentWindows;
