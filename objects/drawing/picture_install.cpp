/*
 * Installs the model's copy-and-free hooks alone, or those first and then the layout link, the
 * picture actions and the drawing tools.
 */
#include "objects/drawing/picture_install.h"

#include "objects/drawing/drawing_tools.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_data.h"
#include "objects/layout_link.h"
#include "objects/model_link.h"

void Pic_InstallModelHooks() {
    Obj_InstallModelLink();
}

void Pic_Install() {
    Pic_InstallModelHooks();
    Obj_InstallLayoutLink();
    Pic_InstallActions();
    DrawObj_InstallTools();
}
