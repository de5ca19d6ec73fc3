// The saved settings and the message boxes the table code asks for.
#include "shell/table_settings.h"

#include "dialogs/table_dialogs.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_install.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "shell/config.h"
#include "shell/message_loop.h"

namespace {

class ShellTableSettings final : public TableSettings {
  public:
    bool vCenterInTable() override { return Config_Current().VCenterInTable != 0; }
    bool skipTables() override { return Config_Current().EtcSkipTbl != 0; }
    std::int32_t guideColour() override { return Config_Current().HiColor1; }
    bool showGuides() override { return Config_Current().EtcShowTblGridLine != 0; }
    bool inputWaiting() override { return App_IsInputPending() != 0; }
    void showRefusal(int titleId, int textId, int messageId) override {
        const ResModule* res = L20_CurrentResModule();
        std::string text = L20_LoadResString(res, textId);
        const std::string message = L20_LoadResString(res, messageId);
        if (!message.empty()) text = text.empty() ? message : text + "\n" + message;
        const std::string title = L20_LoadResString(res, titleId);
        L20_MessageBox(GetActiveWindow(), text.c_str(), title.c_str(), MB_ICONINFORMATION, nullptr);
    }
};
ShellTableSettings g_settings;

}  // namespace

void App_InstallTables() {
    g_tableSettings.install(&g_settings);
    Tbl_Install();
    Dlg_InstallTableDialogs();
}
