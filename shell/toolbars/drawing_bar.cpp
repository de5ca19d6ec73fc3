/*
 * Maps each button id of the drawing bar to a program action and runs it through the command
 * dispatcher. One table of ids serves the lookup, the query and the command functions, and an id
 * outside it is answered without running anything. Picker choices go through the attributes action
 * twice: its defaults phase fills a record, then its perform phase applies the record with just
 * the picked fields marked. Queries use the defaults phase alone, so they read attributes through
 * the same record that a choice writes.
 */
#include "shell/toolbars/drawing_bar.h"

#include <algorithm>
#include <string>

#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/typing.h"
#include "model/action_phase.h"
#include "objects/drawing/draw_template_insert.h"
#include "objects/drawing/draw_templates.h"
#include "objects/drawing/drawing_attrs.h"
#include "shell/pickers/pickers.h"

namespace {

constexpr int kActDrawTool = 370;
constexpr int kActAttributes = 373;
constexpr int kActTemplateGallery = 472;
constexpr int kActInsertTemplate = 479;
constexpr int kSelectToolShape = 0xFFFD;

// The shape reaches the action only for the drawing tool rows and button 20210; in the other rows
// it is 0 and is not passed on.
struct DrawButton {
    int id;
    int action;
    int shape;  // the drawing tools' shape number
};
// Ids must stay unique, since the lookup stops at the first match. Several rows share the
// attributes action, so code that has to tell the pickers apart switches on the id, not on the
// action.
constexpr DrawButton kButtons[] = {
    {20201, kActDrawTool, 1},  {20202, kActDrawTool, 2},  {20203, kActDrawTool, 3},
    {20204, kActDrawTool, 4},  {20205, kActDrawTool, 5},  {20206, kActDrawTool, 7},
    {20207, kActDrawTool, 11}, {20208, kActDrawTool, 6},  {20209, kActTemplateGallery, 0},
    {20210, 371, kSelectToolShape}, {20211, 380, 0},      {20212, 381, 0},
    {20213, kActAttributes, 0}, {20214, kActAttributes, 0}, {20215, kActAttributes, 0},
    {20216, kActAttributes, 0}, {20217, 374, 0},          {20218, 375, 0},
    {20219, 378, 0},           {20220, 379, 0},           {20221, 383, 0},
    {20222, 384, 0},           {20223, 385, 0},           {20224, 382, 0},
    {20225, kActAttributes, 0},
};

const DrawButton* buttonOf(int id) {
    const auto* row = std::find_if(std::begin(kButtons), std::end(kButtons),
                                   [id](const DrawButton& b) { return b.id == id; });
    return row == std::end(kButtons) ? nullptr : row;
}

// The line picker's twelve items: five widths, three styles, four pairs
// of arrowheads (start, end).
constexpr std::int32_t kLineWidths[] = {8, 25, 75, 150, 250};
// Listed in the picker's item order, not by value: item 6 gives style 2 and item 7 gives style 1.
constexpr std::int32_t kLineStyles[] = {0, 2, 1};
constexpr std::int32_t kArrows[][2] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
constexpr int kPatterns = 7;

bool set(const DrawAttrDlg& rec, DrawAttrField field) {
    return rec.state[static_cast<std::size_t>(field)] != kAttrMixed;
}

void mark(DrawAttrDlg& rec, DrawAttrField field) {
    rec.state[static_cast<std::size_t>(field)] = kAttrShared;
}

// The picker's choice as a change of the named fields alone; false for a
// value the picker does not offer.
bool pickedAttributes(int id, int value, DrawAttrDlg& rec) {
    DrawAttrs& a = rec.attrs;
    switch (id) {
        case 20213:
            a.lineColor = value;
            mark(rec, kFieldLineColor);
            return true;
        case 20214:
            a.faceColor = value;
            mark(rec, kFieldFaceColor);
            return true;
        case 20215:
            // The item number selects both the field and the entry: item 2 sets width 75, item 6
            // sets style 2, and item 8 sets the arrow pair 1, 0. Changing the length of a table
            // means moving these bounds too.
            if (value >= 0 && value < 5) {
                a.lineThick = kLineWidths[value];
                mark(rec, kFieldLineThick);
            } else if (value >= 5 && value < 8) {
                a.lineStyle = kLineStyles[value - 5];
                mark(rec, kFieldLineStyle);
            } else if (value >= 8 && value < 12) {
                a.startKind = kArrows[value - 8][0];
                a.endKind = kArrows[value - 8][1];
                mark(rec, kFieldStartKind);
                mark(rec, kFieldEndKind);
            } else {
                return false;
            }
            return true;
        case 20216:
            if (value < 0 || value >= kPatterns) return false;
            // Item 0 clears the pattern, and items 1 to 6 become hatch kinds 0 to 5. The query
            // adds the 1 back, so item 3 is stored as hatch 2 and reported as 3.
            a.tileKind = value == 0 ? 0 : kTileHatch | static_cast<std::uint32_t>(value - 1);
            mark(rec, kFieldFillKind);
            return true;
        default:
            return false;
    }
}

void applyPicked(int id, const PickerNotify& note) {
    // The colour picker sends a colour, the line and pattern pickers an item.
    const int value = id == 20213 || id == 20214 ? note.value : note.index;
    DrawAttrDlg rec;
    if (!Cmd_Execute(kActAttributes, kPhaseDefaults, &rec, 0)) return;
    // The defaults phase has filled in the states of the current attributes. They are all reset to
    // mixed here, so that only the fields marked afterwards count as changed; this must come
    // before the pick is written.
    std::fill(rec.state.begin(), rec.state.end(), std::uint8_t{kAttrMixed});
    if (!pickedAttributes(id, value, rec)) return;
    Cmd_Execute(kActAttributes, kPhasePerform, &rec, 0);
}

// A recent template chosen from the picker goes in at once; its extra item
// opens the gallery.
void insertTemplate(const PickerNotify* note) {
    std::string path;
    int entry = 0;
    // A chosen item that is not a recent template falls through to the gallery below. A plain
    // click, which has no record, gets there too, while a notification with another code does
    // nothing.
    if (note && note->code == kPickerChosen && note->index >= 0 && DrawTpl_GetRecent(note->index, &path, &entry)) {
        Block_ClearAll(0);
        DrawTplInsertParams params;
        path.copy(params.path, sizeof params.path - 1);
        params.entry = entry;
        Cmd_Execute(kActInsertTemplate, kPhasePerform, &params, 0);
        return;
    }
    if (!note || note->code == kPickerChosen) Cmd_Execute(kActTemplateGallery, kRunWithDialog, nullptr, 0);
}

}  // namespace

int Toolbar_DrawingActionOf(int id) {
    const DrawButton* b = buttonOf(id);
    return b ? b->action : -1;
}

LRESULT Toolbar_OnDrawingQuery(int id, LPARAM data) {
    const DrawButton* b = buttonOf(id);
    if (!b) return 0;
    // The question sits in bits 16 to 31, so data of 0x50000 asks question 5, the fill pattern.
    const int what = static_cast<int>((data >> 16) & 0xFFFF);
    // Answered before the attributes are fetched, so it does not depend on the defaults phase
    // succeeding.
    if (what == 1) return Cmd_IsEnabled(b->action) ? 1 : 0;
    if (what < 2 || what > 5) return 0;
    if (what == 4) return -1;
    DrawAttrDlg rec;
    if (!Cmd_Execute(kActAttributes, kPhaseDefaults, &rec, 0)) return -1;
    const DrawAttrs& a = rec.attrs;
    switch (what) {
        case 2:
            return set(rec, kFieldLineColor) ? a.lineColor : -1;
        case 3:
            return set(rec, kFieldFaceColor) ? a.faceColor : -1;
        default:
            if (!set(rec, kFieldFillKind)) return -1;
            // A fill of another kind than hatch answers 0, the same as no pattern.
            if ((a.tileKind & ~kTileHatchKindMask) == kTileHatch)
                return 1 + static_cast<LRESULT>(a.tileKind & kTileHatchKindMask);
            return 0;
    }
}

LRESULT Toolbar_OnDrawingCommand(int id, LPARAM lParam) {
    const DrawButton* b = buttonOf(id);
    if (!b) return 0;
    // Runs for every known id, even when the picker's notification then changes nothing.
    Ime_FlushComposition(1);
    const PickerNotify* note = Picker_NotifyOf(lParam);
    switch (id) {
        case 20213:
        case 20214:
        case 20215:
        case 20216:
            if (note && note->code == kPickerChosen) applyPicked(id, *note);
            return 0;
        case 20209:
            insertTemplate(note);
            return 0;
        default:
            break;
    }
    // Button 20210 has an action of its own but takes a shape as the drawing tools do, hence the
    // separate test. The remaining buttons, 20225 with the attributes action among them, run with
    // their dialog.
    if (b->action == kActDrawTool || id == 20210)
        return Cmd_Execute(b->action, kPhasePerform | kPhaseAllocate, nullptr, b->shape);
    return Cmd_Execute(b->action, kRunWithDialog, nullptr, 0);
}
