// The saved settings and the message boxes the table code asks for.
#include "shell/table_settings.h"

#include "dialogs/table_dialogs.h"
#include "model/document.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_install.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "shell/config.h"
#include "shell/message_loop.h"

namespace {

// Hands the shell's options to the table code. Each option is looked up when asked for, so a
// change in the configuration or in the view counts from the next question on. Only the default
// table size is kept here, and every change of it goes straight to the settings file.
class ShellTableSettings final : public TableSettings {
  public:
    bool vCenterInTable() override { return Config_Current().VCenterInTable != 0; }
    bool skipTables() override { return Config_Current().EtcSkipTbl != 0; }
    std::int32_t guideColour() override { return Config_Current().HiColor1; }
    bool showGuides() override { return App_ShowTableGuides(); }
    bool dragToCreateFrame() override { return Config_Current().DragToCreateFrame != 0; }
    std::int32_t frameObjectAnchor() override { return Config_Current().DefaultFrameObjectAnchor; }
    std::int32_t drawingObjectAnchor() override {
        return Config_Current().DefaultDrawingObjectAnchor;
    }
    bool inputWaiting() override { return App_IsInputPending() != 0; }
    // Works on the first call after forgetSize as a load, later from the two fields. A file with
    // TableRow=40 and no TableCol yields 5 and 5, and both keys are then written.
    void tableDefaultSize(std::int32_t* rows, std::int32_t* cols) override {
        if (!sizeRead_) {
            // Read once; a count out of range becomes 5, and the file gets
            // the counts used.
            rows_ = savedCount("TableRow");
            cols_ = savedCount("TableCol");
            sizeRead_ = true;
            writeSize();
        }
        *rows = rows_;
        *cols = cols_;
    }
    // Installing is start-up: the size comes from the settings file again.
    void forgetSize() { sizeRead_ = false; }
    // Marks the size as read, or the next tableDefaultSize would replace these counts with those
    // of the file.
    void setTableDefaultSize(std::int32_t rows, std::int32_t cols) override {
        rows_ = rows;
        cols_ = cols;
        sizeRead_ = true;
        writeSize();
    }
    void showRefusal(int titleId, int textId, int messageId) override {
        const ResModule* res = L20_CurrentResModule();
        std::string text = L20_LoadResString(res, textId);
        const std::string message = L20_LoadResString(res, messageId);
        // The line break goes in only between two non-empty texts, so a missing one leaves no
        // blank line.
        if (!message.empty()) text = text.empty() ? message : text + "\n" + message;
        const std::string title = L20_LoadResString(res, titleId);
        L20_MessageBox(GetActiveWindow(), text.c_str(), title.c_str(), MB_ICONINFORMATION, nullptr);
    }

  private:
    static std::int32_t savedCount(const char* key) {
        const int n = L20_GetIniInt(kTableDefaults, key, 5, kConfigFile);
        // 1 and 35 are both accepted; 0 and 36 fall back to 5, as a missing key does.
        return n >= 1 && n <= 35 ? n : 5;
    }
    void writeSize() const {
        L20_WriteIniInt(kTableDefaults, "TableRow", rows_, kConfigFile);
        L20_WriteIniInt(kTableDefaults, "TableCol", cols_, kConfigFile);
    }
    static constexpr const char* kTableDefaults = "Default";
    bool sizeRead_ = false;
    std::int32_t rows_ = 5, cols_ = 5;
};
// App_InstallTables passes on this object's address, so it has to live as long as the program.
ShellTableSettings g_settings;

}  // namespace

// The guide lines are an option of the view being drawn; the setting only
// gives new documents theirs.
bool App_ShowTableGuides() {
    // Without a current view the answer is no.
    return g_view && (g_view->options & kViewGuideLines) != 0;
}

// May run again: the size is then read afresh from the settings file at the next question.
void App_InstallTables() {
    g_settings.forgetSize();
    g_tableSettings.install(&g_settings);
    Tbl_Install();
    Dlg_InstallTableDialogs();
}
