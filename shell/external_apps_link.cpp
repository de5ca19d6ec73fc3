// The shell's side of the external applications: the frame's menu bar, the
// menu mode and the standard toolbar's buttons.
#include "interop/external_apps.h"
#include "shell/config.h"
#include "shell/menus.h"
#include "shell/links.h"
#include "shell/toolbars.h"

namespace {

class ShellForExternalApps final : public ExternalAppsShell {
  public:
    HMENU frameMenu() override { return Menu_FrameMenu(); }
    int menuMode() override { return Config_Current().MenuMode == 1 ? 1 : 0; }
    int addUserButton(int id, const std::string& iconFile, bool shown) override {
        return Toolbar_AddExternalAppButton(id, iconFile, shown);
    }
    int userButtonShown(int id) override { return Toolbar_UserButtonShown(id); }
    int removeUserButton(int id) override { return Toolbar_RemoveUserButton(id); }
};

}  // namespace

void App_InstallExternalAppsLink() {
    static ShellForExternalApps link;
    g_externalAppsShell.install(&link);
}
