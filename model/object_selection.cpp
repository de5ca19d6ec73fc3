/*
 * Keeps the selection as an array of control handles in the block state, with its own count that
 * is refreshed after a successful append and zeroed on clearing. Handles become objects again only
 * when read, so an entry may yield null.
 */
#include "model/object_selection.h"

#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/page_background.h"

void Block_ObjDeselectAll() {
    if (!g_block) return;
    g_block->selectedCount = 0;
    if (PArr_IsValid(&g_block->selected)) PArr_SetCount(&g_block->selected, 0);
}

void Block_ObjSelect(FloatObj* obj) {
    if (!g_block || !obj) return;
    if (!PArr_IsValid(&g_block->selected) &&
        !PArr_Init(&g_block->selected, sizeof(CtrlHandle), -1, 0, true))
        return;
    // The page background is one global object, so a reserved handle stands for it and
    // Block_ObjOfHandle maps that back.
    const CtrlHandle h = obj == &g_bgPseudoObj ? kPageBgSelHandle : CtrlData_HandleOf(obj);
    if (PArr_Append(&g_block->selected, &h))
        g_block->selectedCount = PArr_Count(&g_block->selected);
}

FloatObj* Block_ObjFirstSelected() {
    if (!g_block || g_block->selectedCount <= 0 || !PArr_IsValid(&g_block->selected))
        return nullptr;
    return Block_ObjOfHandle(*PArr_At<CtrlHandle>(&g_block->selected, 0));
}

FloatObj* Block_ObjOfHandle(std::uint32_t handle) {
    if (handle == kPageBgSelHandle) return &g_bgPseudoObj;
    return CtrlData_Obj(handle);
}

FloatObj* Block_ObjOnlySelected() {
    return g_block && g_block->selectedCount == 1 ? Block_ObjFirstSelected() : nullptr;
}
