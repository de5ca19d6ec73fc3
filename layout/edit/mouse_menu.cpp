// The context menu of a right click: which of the menu sets fits where
// the click landed and what is selected.
#include "layout/edit/block.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/mouse_link.h"
#include "layout/edit/mouse_modes.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/paged_array.h"
#include "model/view_link.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/window.h"

namespace {

// The menu sets.
enum MenuSet : int {
    kMenuText = 0,
    kMenuTextBlock = 1,
    kMenuCell = 2,
    kMenuCellMarking = 3,
    kMenuCellBlock = 4,
    kMenuBoxText = 5,
    kMenuBoxMarking = 6,
    kMenuBoxBlock = 7,
    kMenuObject = 8,
    kMenuChart = 9,
    kMenuDrawing = 10,
    kMenuHyperText = 11,
    kMenuMargin = 12,
};

int objectSet(const FloatObj* obj) {
    if (obj->code == kCtrlImage && obj->pic.source == kPicDrawing) return kMenuDrawing;
    if (obj->code == kCtrlBox && obj->box.kind == kBoxHyperText) return kMenuHyperText;
    return kMenuObject;
}

constexpr std::int32_t kAttrMisspelt = 0x40000000;

// The character under a click in the text being edited, when the
// background check marked it misspelt and nothing is selected.
TextPos misspeltAt(const HitInfo& hit, int set) {
    if (set != kMenuText && set != kMenuCell && set != kMenuBoxText) return {};
    if (!Hit_IsText(&hit) || !Hit_IsInCurrentText(&hit, false, TextTest::kRequire)) return {};
    const TextPos at = hit.pos2.para ? hit.pos2 : hit.pos;
    if (!at.para || at.index < 0 || at.index >= at.para->length - 1) return {};
    const CharShape* shape = Para_GetCharShape(at.para, at.index);
    return shape && (shape->attrs & kAttrMisspelt) ? at : TextPos{};
}

}  // namespace

int Mouse_ContextMenuSet(const HitInfo& hit) {
    if (const FloatObj* obj = Block_ObjFirstSelected()) return objectSet(obj);
    const bool textBlock = Block_HasTextBlock() != 0;
    int set = textBlock ? kMenuTextBlock : kMenuText;
    if (g_edit->textKind == kTextCell) {
        const FloatObj* box = CtrlData_Obj(g_edit->editCtrl);
        const std::int32_t boxKind = box && box->code == kCtrlBox ? box->box.kind : kBoxTable;
        if (boxKind == kBoxTable) {
            if (Block_HasCellBlock())
                set = kMenuCellBlock;
            else if (textBlock)
                set = kMenuTextBlock;
            else
                set = g_edit->mode == 2 ? kMenuCellMarking : kMenuCell;
        } else if (boxKind == kBoxTextBox || boxKind == kBoxButton) {
            set = textBlock ? kMenuBoxBlock : (g_edit->mode == 2 ? kMenuBoxMarking : kMenuBoxText);
        }
    }
    if ((hit.kind == kHitMargin || hit.kind == kHitOutside) && set != kMenuCellBlock)
        set = kMenuMargin;
    return set;
}

void Mouse_ContextMenu(const HitInfo& hit, MouseEvent* ev) {
    const bool isObject = hit.kind >= kHitPicture && hit.kind <= kHitBox && hit.object;
    if (!((g_edit->flags & kEditReadOnly) && (g_edit->flags & kEditFieldProtect)) && isObject &&
        CtrlData_Obj(g_edit->editCtrl) != hit.object) {
        MouseEvent click = *ev;
        click.type = kMouseLeftDown;
        click.clicks = 0;
        Mouse_ObjectClick(hit, &click);
    }
    const int set = Mouse_ContextMenuSet(hit);
    // The menu stands where the button went down: under the pointer for a
    // click, at the caret when the keyboard sent the press there.
    auto* dc = static_cast<HDC>(g_screen->surface);
    POINT p{dc ? L20_DcLogToPixX(dc, ev->x) : 0, dc ? L20_DcLogToPixY(dc, ev->y) : 0};
    if (auto* window = static_cast<HWND>(g_screen->window))
        ClientToScreen(window, &p);
    else
        GetCursorPos(&p);
    if (const TextPos word = misspeltAt(hit, set); word.para)
        g_mouseMenus->trackSpellingMenu(word.para, word.index, p.x, p.y);
    else
        g_mouseMenus->trackContextMenu(set, p.x, p.y);
    // The cursor was left to the menu while it was up.
    g_screen->mouseCursorDirty = true;
    View_DoFlushRedraw(Interruptible::kNo);
}
