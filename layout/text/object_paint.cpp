/*
 * Draws a page's floating objects in layers around its text, and objects anchored as characters
 * together with their line. Each page record holds two chains, behind and in front, and the layer
 * functions walk them, skipping character-anchored objects, which reach Paint_InlineObject from
 * their line instead. Object positions are relative to the page: View_ObjectRect turns them into
 * window rectangles for clearing, clipping and overlap tests, while drawObject takes the page
 * point itself.
 */
#include "layout/text/object_paint.h"

#include <algorithm>

#include "layout/text/line_paint.h"
#include "layout/text/objects_link.h"
#include "layout/text/float_placement.h"
#include "layout/text/page_paint.h"
#include "layout/text/drawn_pages.h"
#include "layout/text/view_geometry.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"

namespace {

// Rectangles that only share an edge do not overlap.
bool overlaps(const DcRect& a, const DcRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The page-relative rectangle an object takes.
DcRect pageRect(const FloatObj* obj) {
    return {obj->x, obj->y, obj->geom.outerWidth, obj->geom.outerHeight};
}

}  // namespace

DcRect View_ObjectRect(const FloatObj* obj) {
    std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
    // An object waiting to be placed again keeps its last page.
    View_PageOrigin(std::max(Layout_ObjPage(obj), 0), &paperX, &bodyY, &x0, &y0);
    const DcRect r = pageRect(obj);
    return {x0 + r.x, bodyY + r.y, r.w, r.h};
}

void View_ObjectToScreen(const FloatObj* obj, std::int32_t* x, std::int32_t* y) {
    const DcRect r = View_ObjectRect(obj);
    *x = r.x;
    *y = r.y;
}

void Paint_PageObjects(std::int32_t page, unsigned which, int draw, int clear) {
    const PageRec* rec = Paint_Pages().pageRecord(page);
    HDC dc = Paint_Surface();
    if (!rec || !dc) return;
    // One call walks one chain: with kObjectsBehind set the front objects are not visited,
    // whatever other flags are given.
    FloatObj* first = (which & kObjectsBehind) ? rec->objectsBehind : rec->objectsFront;
    for (FloatObj* obj = first; obj; obj = obj->link3) {
        if (obj->anchor == kAnchorChar) continue;  // drawn with its line
        const bool over = obj->flow == kFlowIgnore;
        if (!(which & kObjectsBehind)) {
            // kObjectsKeepRoom leaves out objects the text flows over, and kObjectsTextOver alone
            // leaves out the others. With both set, the first rule decides.
            if ((which & kObjectsKeepRoom) && over) continue;
            if ((which & kObjectsTextOver) && !(which & kObjectsKeepRoom) && !over) continue;
        }
        const DcRect r = View_ObjectRect(obj);
        if (which & kObjectsClipOnly) {
            L20_DcClipExclude(dc, r);
            continue;
        }
        // Without draw only paragraph-anchored objects with a change bit in moved go on, so a
        // partial redraw leaves the rest untouched.
        if (!draw && !(obj->anchor == kAnchorPara && obj->moved)) continue;
        if (clear && !over) Paint_PageBackgroundFill(r.x, r.y, r.w, r.h, 0);
        g_layoutObjects->drawObject(obj, {obj->x, obj->y});
    }
}

bool Paint_BehindObjectAt(std::int32_t page, const DcRect& rect) {
    const PageRec* rec = Paint_Pages().pageRecord(page);
    if (!rec) return false;
    for (FloatObj* obj = rec->objectsBehind; obj; obj = obj->link3)
        if (obj->anchor != kAnchorChar && overlaps(View_ObjectRect(obj), rect)) return true;
    return false;
}

bool Paint_FrontObjectAt(std::int32_t page, const DcRect& rect) {
    const PageRec* rec = Paint_Pages().pageRecord(page);
    if (!rec) return false;
    // Objects that keep their room are clipped out of the lines' clearing;
    // only those the text flows over are wiped by it.
    for (FloatObj* obj = rec->objectsFront; obj; obj = obj->link3)
        if (obj->anchor != kAnchorChar && obj->flow == kFlowIgnore &&
            overlaps(View_ObjectRect(obj), rect))
            return true;
    return false;
}

void Paint_InlineObject(const HChar* unit, std::int32_t x, std::int32_t baseline,
                        std::int32_t bottom) {
    FloatObj* obj = Ctrl_Obj(unit);
    // The page origins are needed to turn window positions into page positions, so nothing is
    // drawn outside page painting.
    if (!obj || !g_paintPage.valid) return;
    if (obj->anchor != kAnchorChar) {
        // A line anchored to the paper is drawn at once; other objects
        // with their page's layers.
        if (obj->code == kCtrlLine && obj->anchor == kAnchorPaper)
            g_layoutObjects->drawObject(obj, {obj->x, obj->y});
        return;
    }
    // The page point of the object from its place in the line.
    std::int32_t px = x - g_paintPage.x0;
    std::int32_t py = 0;
    if (obj->code == kCtrlLine) {
        px += obj->xOffset;
        // The object's last row lands on the line's bottom. With bottom 499, height 100 and body
        // top 50 the page point is 350, which covers rows 400 to 499 of the window.
        py = bottom + 1 - obj->geom.outerHeight - g_paintPage.bodyY + obj->yOffset;
    } else {
        std::int32_t ascent = 0, descent = 0;
        // Only boxes are asked for a baseline of their own. Anything else, or a box that answers
        // 0, stands with 85 percent of its height above the baseline: 170 of 200.
        if (obj->code != kCtrlBox || !g_layoutObjects->inlineMetrics(*obj, &ascent, &descent))
            ascent = obj->geom.outerHeight * 85 / 100;
        py = baseline - ascent - g_paintPage.bodyY;
        // An object too tall for its line is held at the body top: baseline 150, body top 100 and
        // ascent 80 give -30, drawn at 0. Lines with their baseline at or above the body top keep
        // the negative value.
        if (py < 0 && baseline > g_paintPage.bodyY) py = 0;
    }
    g_layoutObjects->drawObject(obj, {px, py});
}
