#include "dialogs/object_dialogs.h"

#include "dialogs/picture_file_dialog.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_dialog_link.h"

namespace {

class ObjectDialogs final : public PictureDialogs {
  public:
    int insertPicture(PictureRecord* record) override {
        return DlgObjProp_RunForPicture(record, 1);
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

void Dlg_InstallObjectDialogs() {
    g_pictureDialogs.install(&g_objectDialogs);
}
