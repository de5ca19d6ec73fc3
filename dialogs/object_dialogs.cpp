#include "dialogs/object_dialogs.h"

#include "dialogs/folder_dialog.h"
#include "dialogs/picture_file_dialog.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_dialog_link.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr int kPicPathTitle = RES_TEXT(5755);

class ObjectDialogs final : public PictureDialogs {
  public:
    int insertPicture(PictureRecord* record) override {
        return DlgObjProp_RunForPicture(record, 1);
    }
    int askFolder(const std::string& fileName, std::string* folder, int* changeLink) override {
        return DlgPic_AskPath(fileName, folder, changeLink);
    }
};
ObjectDialogs g_objectDialogs;

}  // namespace

int DlgObjProp_RunForPicture(PictureRecord* record, int insert) {
    // A new picture asks for its file; changing one is the property
    // sheet's, which is not built yet.
    if (!insert) return 2;
    return DlgUtil_AskPictureFile(nullptr, record->path, nullptr, &record->kind, 1) ? 1 : 2;
}

int DlgPic_AskPath(const std::string& fileName, std::string* folder, int* changeLink) {
    const std::string title = L20_LoadResString(L20_CurrentResModule(), kPicPathTitle);
    const int answer = Dlg20_BrowseDir(title, fileName, folder, "PIC_PATH_HELP", changeLink);
    return answer == 0 ? -1 : answer;
}

void Dlg_InstallObjectDialogs() {
    g_pictureDialogs.install(&g_objectDialogs);
}
