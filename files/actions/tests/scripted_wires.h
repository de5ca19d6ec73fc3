// The file actions' neighbours as a test scripts them: each answer is a
// function the test may set, and without one the neighbour answers as
// the interface's default does. The windows behave as the program's do
// without a frame: activating makes the document current, destroying
// destroys it. Installed for the object's life.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "files/actions/dialogs_link.h"
#include "files/actions/shell_link.h"
#include "model/doc_windows.h"
#include "model/document.h"

namespace test {

class ScriptedFileWires final : public FileDialogs,
                                public RecentFiles,
                                public FileSettings,
                                public DocumentWindows {
  public:
    using RecentList = std::vector<std::pair<std::string, std::string>>;

    std::function<int(char* name, char* tag, int block)> onSaveAs;
    std::function<void(const std::string& path)> onAddFile;
    std::function<RecentList()> onFiles;
    std::function<void(int n)> onRemoveFile;
    std::function<void()> onEndApplication;
    std::function<bool(PasswordText&)> onCurrentPassword;
    std::function<bool(PasswordText&)> onNewPassword;
    bool confirmExit = false;
    int ascCodeType = -1;

    ScriptedFileWires() {
        g_fileDialogs.install(this);
        g_recentFiles.install(this);
        g_fileSettings.install(this);
        g_documentWindows.install(this);
    }
    ~ScriptedFileWires() override {
        g_fileDialogs.install(nullptr);
        g_recentFiles.install(nullptr);
        g_fileSettings.install(nullptr);
        g_documentWindows.install(nullptr);
    }
    ScriptedFileWires(const ScriptedFileWires&) = delete;
    ScriptedFileWires& operator=(const ScriptedFileWires&) = delete;

    int saveAs(char* name, char* tag, int block) override {
        return onSaveAs ? onSaveAs(name, tag, block) : 0;
    }
    bool currentPassword(PasswordText& password) override {
        return onCurrentPassword && onCurrentPassword(password);
    }
    bool newPassword(PasswordText& password) override {
        return onNewPassword && onNewPassword(password);
    }

    void addFile(const std::string& path, const char*) override {
        if (onAddFile) onAddFile(path);
    }
    RecentList files() override { return onFiles ? onFiles() : RecentList{}; }
    void removeFile(int n) override {
        if (onRemoveFile) onRemoveFile(n);
    }

    bool exitWithConfirm() override { return confirmExit; }
    int saveAscCodeType() override { return ascCodeType; }

    void activate(Document* doc) override { Doc_SetCurrent(doc); }
    void destroy(Document* doc) override {
        DocWin_ForgetDocument(doc);
        Doc_Destroy(doc);
    }
    void endApplication() override {
        if (onEndApplication) onEndApplication();
    }
};

}  // namespace test
