#include "objects/tables/hypertext_box.h"

#include <algorithm>
#include <cstring>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/hyperlinks.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/shapes.h"
#include "model/subtext.h"
#include "model/view_link.h"
#include "objects/object_record.h"
#include "objects/tables/table_actions.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_pen.h"
#include "platform/errors.h"

Wire<HyperTextDialogs> g_hyperTextDialogs("HyperTextDialogs");

namespace {

constexpr int kActInsert = 388;
constexpr int kActModify = 389;
constexpr int kActEditLink = 399;

constexpr std::size_t kBookmarkAt = 256;
constexpr std::size_t kKindAt = 613;

// The looks: a raised button (light shade, lit top and left borders,
// shadowed bottom and right) or text underlined in the link colour.
constexpr std::int32_t kButtonShadeColour = 6;
constexpr std::uint32_t kButtonShadePercent = 10;
constexpr std::uint8_t kLitBorder = 1, kShadowBorder = 2;
constexpr std::int32_t kLinkColour = 2;
constexpr std::int32_t kUnderline = 0x4;


bool isHyperText(const FloatObj* obj) {
    return obj && obj->code == kCtrlBox && obj->box.kind == kBoxHyperText;
}

HyperTextRecord* record() {
    return static_cast<HyperTextRecord*>(Cmd_GetParam());
}

// A new link: to this document, in the underlined-text look.
void defaults(HyperTextRecord* rec) {
    std::memset(rec, 0, sizeof *rec);
}

// 1 go on, 0 stop; a dialog missing is said as "not available yet".
bool asked(int answer) {
    if (answer < 0) L20_SetError(kErrFeatureUnavailable);
    return answer == 1;
}

void actInsert() {
    HyperTextRecord local;
    defaults(&local);
    HyperTextRecord* rec = record() ? record() : &local;
    const int flags = Cmd_GetFlags();
    if (flags & (kPhaseDialog | kPhasePerform)) Cmd_CancelTableDrawModes();
    if (flags & kPhaseDefaults) defaults(rec);
    if ((flags & kPhaseDialog) && !asked(g_hyperTextDialogs->link(rec, 0))) {
        Cmd_SetResult(0);
        return;
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    if (!Doc_RequireCurrent()) return;
    if (!HyperText_InsertAtCaret(*rec)) return;
    Cmd_SetResult(1);
}

FloatObj* hyperTextAtCaret() {
    if (!g_curDoc) return nullptr;
    std::int32_t kind = -1;
    FloatObj* obj = Ctrl_ObjAtCaret(&kind);
    return isHyperText(obj) ? obj : nullptr;
}

// The link of the box at the caret (or being typed in) in the dialog.
void actEditLink() {
    if (!(Cmd_GetFlags() & kPhaseDialog)) return;
    FloatObj* box = hyperTextAtCaret();
    if (!box) return;
    HyperTextRecord rec;
    defaults(&rec);
    HyperText_Load(*box, &rec);
    if (!asked(g_hyperTextDialogs->link(&rec, 1))) return;
    // Looked up again: the dialog may have let the document change.
    box = hyperTextAtCaret();
    if (!box) return;
    HyperText_Store(box, rec);
    Edit_SetModified();
    Cmd_SetResult(1);
}

void actModify() {
    if (!(Cmd_GetFlags() & kPhaseDialog)) return;
    Cmd_CancelTableDrawModes();
    std::int32_t kind = -1;
    FloatObj* box = g_curDoc ? Ctrl_ObjAtCaret(&kind) : nullptr;
    if (!isHyperText(box)) {
        // Another kind of object stops the action as a cancelled dialog
        // would; none at all is a failure.
        Cmd_SetResult(box ? 2 : 0);
        return;
    }
    // With several objects selected the caret's one is not the one meant.
    if (Block_ObjFirstSelected() && !Block_ObjOnlySelected()) return;
    Cmd_SetResult(asked(g_hyperTextDialogs->properties(box)) ? 1 : 0);
}

}  // namespace

// The cell's paragraph: centred, in the default shape with the look's
// colours.
void HyperText_ApplyLook(FloatObj* box, int look) {
    if (!box || box->box.cells.empty()) return;
    TableCell& cell = box->box.cells.front();
    if (look == 1) {
        cell.shadeColour = kButtonShadeColour;
        cell.shadePercent = kButtonShadePercent;
        cell.borders[0] = cell.borders[2] = kLitBorder;    // left, top
        cell.borders[1] = cell.borders[3] = kShadowBorder;  // right, bottom
    } else {
        std::fill(std::begin(cell.borders), std::end(cell.borders), std::uint8_t{0});
    }
    CharShape cs = *CharShape_Get(0);
    if (look == 1) {
        cs.shadeColor = cs.color = 0;
    } else {
        cs.shadeColor = cs.color = kLinkColour;
        cs.attrs |= kUnderline;
    }
    const std::int32_t shape = Pool_Intern(cs);
    ParaShape ps = *ParaShape_Get(0);
    ps.align = kAlignCenter;
    Paragraph* p = cell.text;
    if (!p) return;
    do {
        Para_SetParaShape(p, ps);
        if (shape >= 0) {
            // Text that came in with shapes of its own (a marked block)
            // takes the look too.
            if (Para_Shapes(p)) {
                const HChar* text = Para_Text(p);
                for (std::int32_t i = 0; i < p->length; i += std::max(1, Ctrl_UnitLength(text[i])))
                    static_cast<void>(Para_SetCharShapeAt(p, i, shape));
                Para_CollapseCharShapes(p);
            }
            p->charShape = shape;
        }
        p = p->next;
    } while (p != cell.text);
}

std::vector<std::byte> HyperText_LinkBytes(const HyperTextRecord& rec) {
    std::vector<std::byte> bytes(kLinkRecordBytes, std::byte{0});
    if (rec.kind < 0) return bytes;
    const std::size_t n = strnlen(rec.target, sizeof rec.target - 1);
    std::memcpy(bytes.data(), rec.target, n);
    for (int i = 0; i < kHyperBookmarkUnits - 1 && rec.bookmark[i]; ++i) {
        bytes[kBookmarkAt + 2 * i] = static_cast<std::byte>(rec.bookmark[i] & 0xFF);
        bytes[kBookmarkAt + 2 * i + 1] = static_cast<std::byte>(rec.bookmark[i] >> 8);
    }
    bytes[kKindAt] = static_cast<std::byte>(rec.kind == kLinkAddress ? kLinkAddress : 0);
    return bytes;
}

bool HyperText_Load(const FloatObj& box, HyperTextRecord* rec) {
    if (!isHyperText(&box)) return false;
    std::memset(rec->target, 0, sizeof rec->target);
    std::memset(rec->bookmark, 0, sizeof rec->bookmark);
    rec->kind = -1;
    LinkRec link;
    if (!Mark_LinkOf(box, &link)) return true;
    std::memcpy(rec->target, link.path.data(), std::min(link.path.size(), sizeof rec->target - 1));
    std::copy_n(link.bookmark.begin(),
                std::min<std::size_t>(link.bookmark.size(), kHyperBookmarkUnits - 1), rec->bookmark);
    rec->kind = link.kind == kLinkAddress ? kLinkAddress : 0;
    return true;
}

void HyperText_Store(FloatObj* box, const HyperTextRecord& rec) {
    if (!isHyperText(box)) return;
    if (rec.kind < 0) {
        box->box.linkRecord.clear();
        box->flags &= ~kObjHasLinkRecord;
        return;
    }
    box->box.linkRecord = HyperText_LinkBytes(rec);
    box->flags |= kObjHasLinkRecord;
}

FloatObj* HyperText_InsertAtCaret(const HyperTextRecord& rec) {
    if (!g_curDoc || !g_caret->para) return nullptr;
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjHyperText, 1);
    r.button.look = rec.look;
    ObjLinkRec& l = r.button.link;
    Obj_SetFieldText(l.path, Obj_FieldText(rec.target));
    std::copy_n(rec.bookmark, std::min(kHyperBookmarkUnits, kObjBookmarkUnits), l.bookmark);
    l.kind = rec.kind < 0 ? -1 : rec.kind == kLinkAddress ? kLinkAddress : 0;
    // The caret goes into the box to type the text the link shows.
    r.createMode = kCreateEnterText;
    return Ctrl_ObjCreate(&r, kObjHyperText);
}

void HyperText_InstallActions() {
    Cmd_InstallHandler(kActInsert, &actInsert, sizeof(HyperTextRecord));
    Cmd_InstallHandler(kActModify, &actModify);
    Cmd_InstallHandler(kActEditLink, &actEditLink);
}
