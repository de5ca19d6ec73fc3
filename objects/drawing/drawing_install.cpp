/*
 * Installs the model's drawing hooks by forwarding to the shared model link.
 */
#include "objects/drawing/drawing_install.h"

#include "objects/model_link.h"

void DrawObj_InstallModelHooks() {
    Obj_InstallModelLink();
}
