// Drawing commands in a random order, as a person tries them: shapes drawn
// with the tools, clicked and Shift+clicked, caught by the rubber band,
// grouped, ungrouped, turned and mirrored, deleted, cut, copied, pasted,
// and the undo shown, kept or dropped. After every step each shape made so
// far is in the document, in the undo list or in the paste buffer, unless
// the step itself let the oldest undo slot or the old paste buffer go.
// The seed and the count are fixed, so a failure repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/edit/block.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/object_selection.h"
#include "model/scrap.h"
#include "objects/drawing/drawing_commands.h"
#include "objects/tests/drawing_window_fixture.h"

namespace {

// Where a shape can be: the document, one of the three undo slots, the
// paste buffer.
enum Place : unsigned { kInDocument = 1, kInSlot0 = 2, kInSlot1 = 4, kInSlot2 = 8, kInScrap = 16 };

// Each shape carries its own line colour, which copies keep.
using Places = std::map<std::int32_t, unsigned>;

void tagsOfShapes(const DrawShape* s, unsigned place, Places* out) {
    for (; s; s = s->next) {
        if (s->type != kShapeGroup) (*out)[s->attrs.lineColor] |= place;
        tagsOfShapes(s->child, place, out);
    }
}

void tagsOfRing(Paragraph* head, unsigned place, Places* out) {
    if (!head) return;
    Paragraph* p = head;
    do {
        const HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length;) {
            const HChar unit = text[i];
            if (unit == kCtrlImage)
                if (const FloatObj* obj = Ctrl_Obj(text + i);
                    obj && obj->pic.source == kPicDrawing && obj->pic.drawing)
                    tagsOfShapes(obj->pic.drawing->root, place, out);
            i += unit < 32 ? std::max<std::int32_t>(Ctrl_UnitLength(unit), 1) : 1;
        }
        p = p->next;
    } while (p != head);
}

Places where() {
    Places out;
    tagsOfRing(g_docInfo->body, kInDocument, &out);
    const unsigned slots[] = {kInSlot0, kInSlot1, kInSlot2};
    for (int i = 0; i < 3; ++i) tagsOfRing(g_docExtra->undelete[i].ring, slots[i], &out);
    if (g_scrapDoc) tagsOfRing(g_scrapDoc->info.body, kInScrap, &out);
    return out;
}

class DrawingStepsTest : public DrawingWindowTest {
  protected:
    void key(UINT vkey, UINT modifier = 0) {
        if (modifier) host_->post(WM_KEYDOWN, modifier);
        host_->post(WM_KEYDOWN, vkey);
        host_->post(WM_KEYUP, vkey);
        if (modifier) host_->post(WM_KEYUP, modifier);
        settle();
    }

    FloatObj* anyDrawing(std::mt19937& random) {
        const std::vector<FloatObj*> all = drawings();
        if (all.empty()) return nullptr;
        return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
    }

    // The middle of a drawing's frame; false for one on no page.
    static bool middleOf(FloatObj* obj, POINT* at) {
        TrackFrame f;
        if (!DrawObj_PageFrame(obj, &f)) return false;
        *at = pagePx(f.left + f.width() / 2, f.top + f.height() / 2);
        return true;
    }

    // One step; answers its name and what it may let go.
    std::string step(std::mt19937& random, unsigned* mayDrop) {
        std::uniform_int_distribution<int> pick(0, 99);
        std::uniform_int_distribution<std::int32_t> px(300, 6000), py(300, 5500);
        const int roll = pick(random);
        *mayDrop = 0;
        if (roll < 16) {
            static constexpr int kTypes[] = {kShapeRect, kShapeEllipse, kShapeLine, kShapeTextBox};
            const int type = kTypes[std::uniform_int_distribution<int>(0, 3)(random)];
            const std::int32_t x = px(random), y = py(random);
            g_drawDefaults.lineColor = ++tag_;
            Cmd_Execute(370, kRunWithDialog, nullptr, type);
            drag(pagePx(x, y), pagePx(x + 1500, y + 1000));
            // A text box is typed into at once; Esc leaves it.
            if (type == kShapeTextBox) key(VK_ESCAPE);
            return "draw " + std::to_string(type);
        }
        if (roll < 32) {
            FloatObj* obj = anyDrawing(random);
            POINT at{};
            if (!obj || !middleOf(obj, &at)) return "nothing to click";
            const bool shift = pick(random) < 50;
            Mouse_ForgetClicks();
            click(at, shift ? MK_SHIFT : 0);
            Mouse_ForgetClicks();
            return shift ? "shift+click" : "click";
        }
        if (roll < 36) {
            Cmd_Execute(371, kRunWithDialog, nullptr, 0);
            drag(pagePx(100, 100), pagePx(7600, 7000));
            return "rubber band";
        }
        if (roll < 40) {
            Mouse_ForgetClicks();
            click(pagePx(px(random), 6900));
            Mouse_ForgetClicks();
            return "click in the text";
        }
        if (roll < 44) {
            FloatObj* obj = anyDrawing(random);
            POINT at{};
            if (!obj || !middleOf(obj, &at)) return "nothing to move";
            Mouse_ForgetClicks();
            const int dx = std::uniform_int_distribution<int>(-60, 60)(random);
            const int dy = std::uniform_int_distribution<int>(-60, 60)(random);
            drag(at, {at.x + dx, at.y + dy});
            Mouse_ForgetClicks();
            return "move";
        }
        if (roll < 47) {
            *mayDrop = kInSlot2;
            key('A');
            key(VK_RETURN);
            return "type a letter and Enter";
        }
        if (roll < 62) {
            static constexpr int kCommands[] = {380, 381, 383, 384, 385, 374, 375, 371};
            const int action = kCommands[std::uniform_int_distribution<int>(0, 7)(random)];
            Cmd_Execute(action, kRunWithDialog, nullptr, 0);
            settle();
            return "action " + std::to_string(action);
        }
        if (roll < 72) {
            *mayDrop = kInSlot2;
            key(VK_DELETE);
            return "Delete";
        }
        if (roll < 80) {
            key('Z', VK_CONTROL);
            const int after = pick(random);
            if (after < 40) key(VK_RETURN);
            if (after >= 40 && after < 70) key(VK_ESCAPE);
            return after < 40 ? "Ctrl+Z, Enter" : after < 70 ? "Ctrl+Z, Esc" : "Ctrl+Z";
        }
        if (roll < 86) {
            *mayDrop = kInScrap | kInSlot2;
            key('X', VK_CONTROL);
            return "Ctrl+X";
        }
        if (roll < 90) {
            *mayDrop = kInScrap | kInSlot2;
            key('C', VK_CONTROL);
            return "Ctrl+C";
        }
        if (roll < 96) {
            *mayDrop = kInSlot2;
            key('V', VK_CONTROL);
            return "Ctrl+V";
        }
        key(VK_ESCAPE);
        return "Esc";
    }

    std::int32_t tag_ = 0x100;
};

TEST_F(DrawingStepsTest, NoShapeIsLostByAnyStep) {
    std::mt19937 random(20250613);
    std::vector<std::string> done;
    Places before = where();
    for (int i = 0; i < 1500; ++i) {
        unsigned mayDrop = 0;
        done.push_back(step(random, &mayDrop));
        const Places after = where();
        for (const auto& [tag, places] : before) {
            if (after.count(tag)) continue;
            // A shape may go with the oldest undo slot or the old paste
            // buffer, when that was all that held it.
            if ((places & ~mayDrop) == 0) continue;
            std::ostringstream steps;
            for (std::size_t k = done.size() > 12 ? done.size() - 12 : 0; k < done.size(); ++k)
                steps << "\n  " << done[k];
            FAIL() << "shape " << tag << " (places " << places << ") lost at step " << i << ":"
                   << steps.str();
        }
        before = after;
    }
}

}  // namespace
