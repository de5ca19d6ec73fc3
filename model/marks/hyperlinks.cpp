#include "model/marks/hyperlinks.h"

#include "model/controls.h"
#include "model/objects/float_obj.h"

namespace {

bool g_linkMode = true;

}  // namespace

bool Mark_HasHyperlink(const FloatObj& obj) {
    if (obj.code == kCtrlImage) return !obj.pic.link.empty();
    if (obj.code == kCtrlBox) return !obj.box.linkRecord.empty();
    return false;
}

bool Mark_HyperlinkMode() {
    return g_linkMode;
}

void Mark_SetHyperlinkMode(bool on) {
    g_linkMode = on;
}
