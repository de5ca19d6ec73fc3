/*
 * Adds one row per line kind, with names read from consecutive text resources, so that row k
 * stands for kind k and a selected row is the value itself.
 */
#include "dialogs/line_type_list.h"

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {
constexpr int kFirstLineKindName = RES_TEXT(5194);
}  // namespace

void DlgUtil_FillLineTypeList(HWND dialog, int listId, int lineType) {
    for (int k = 0; k < kDlgLineKinds; ++k)
        dlg::addItem(dialog, listId,
                     L20_LoadResString(L20_CurrentResModule(), kFirstLineKindName + k));
    dlg::select(dialog, listId, lineType >= 0 && lineType < kDlgLineKinds ? lineType : 0);
}
