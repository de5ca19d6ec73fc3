// The horizontal ruler's window: its picture, the mouse over it (hints,
// the two boxes, drags of indents and tab stops) and its menu.
#include <algorithm>
#include <memory>

#include "layout/edit/status_line.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "shell/doc_window.h"
#include "shell/rulers/ruler_geometry.h"
#include "shell/rulers/ruler_internal.h"
#include "shell/rulers/rulers.h"
#include "shell/rulers/tab_table.h"

namespace {

constexpr int kTextTableFull = RES_TEXT(40330);
constexpr int kTextHintTab = RES_TEXT(5759);
constexpr int kTextHintFreeTab = RES_TEXT(5760);
constexpr int kTextHintLeft = RES_TEXT(5761);
constexpr int kTextHintRight = RES_TEXT(5762);
constexpr int kTextHintKindBox = RES_TEXT(5763);
constexpr int kTextHintCornerBody = RES_TEXT(5764);
constexpr int kTextHintCornerInner = RES_TEXT(5765);
constexpr int kTextHintFirst = RES_TEXT(5850);

// The state of one horizontal ruler (window long 8).
struct HRuler {
    // view.tabs points into this member, so an HRuler must stay where it was created; a copy would
    // still show the stops of the first one.
    RulerParaRec rec;  // relative values, as received or as last edited
    RulerView view;    // the markers' places, the scale, the width
    RulerDragState drag;
    int dragAt = 0;            // where the dragged marker shows, pixels
    bool dragHidden = false;   // a stop dragged off the ruler shows nowhere
    bool ending = false;       // the drag is being ended: its capture goes
    HWND focusBefore = nullptr;  // the window the keys go back to
    // What the model sent while a drag went on: shown once it ends.
    bool pendingShown = false;
    // Holds only the newest paragraph received; an earlier one that was waiting is overwritten.
    RulerParaRec pending;
    int newTabKind = 0;          // leader x 4 + kind of new tab stops
    int leaderSwitch = 0;        // 0 or 8
    std::int32_t menuAt = 0;     // units: where the menu was opened
};

// The window class has to reserve extra bytes for a pointer at this offset.
constexpr int kRecordLong = 8;

HRuler* rulerOf(HWND hwnd) {
    // Null before WM_CREATE has stored the record and after WM_NCDESTROY has cleared it, so
    // callers test the result.
    return reinterpret_cast<HRuler*>(GetWindowLongPtr(hwnd, kRecordLong));
}

void syncView(HRuler& r) {
    r.view.tabs = &r.rec.tabs;
    // A numerator or denominator that is zero or negative is replaced, by 1 or 15, so the scale is
    // positive even for a fresh record. This has to run again whenever rec is replaced.
    r.view.scale = RulerScale{r.rec.scaleNum > 0 ? r.rec.scaleNum : 1,
                              r.rec.scaleDen > 0 ? r.rec.scaleDen : 15};
}

bool cornerFromSibling(HWND hwnd) {
    HWND v = GetDlgItem(GetParent(hwnd), kIdVRuler);
    RECT rc{};
    // The corner box belongs beside a visible vertical ruler; one that is at most a pixel wide
    // counts as hidden.
    return v && GetClientRect(v, &rc) && rc.right > 1;
}

// ---- Painting ------------------------------------------------------------------------------

void sunkenBox(UiCanvas& c, const RECT& r) {
    // Dark lines at the top and left with light ones at the bottom and right make the box look
    // pressed in. Right and bottom are exclusive, hence the - 1.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    c.line(r.left, r.top, r.right, r.top, shadow);
    c.line(r.left, r.top, r.left, r.bottom, shadow);
    c.line(r.left, r.bottom - 1, r.right, r.bottom - 1, light);
    c.line(r.right - 1, r.top, r.right - 1, r.bottom, light);
}

// An image centred on x, its top at y.
void centred(UiCanvas& c, int bitmap, int x, int y) {
    const UiImage* image = Ruler_Image(bitmap);
    c.image(image, x - Ui_ImageSize(image).cx / 2, y);
}

void tabImage(UiCanvas& c, int combinedKind, bool marked, int x) {
    // Each set of images lies in a row by combined kind, 0 to 3 without a leader and 4 to 7 with
    // one; the mask keeps the number inside those eight.
    const int bitmap = (marked ? kBitmapTabMarked : kBitmapTab) + (combinedKind & 7);
    // A left stop starts at its place; the others stand centred on it.
    c.image(Ruler_Image(bitmap), combinedKind % 4 == 0 ? x : x - 3, 4);
}

int combined(const TabStop& stop) {
    // Any leader counts as 4 and the kind is held to 0 to 3, so a stop with leader 2 and kind 3
    // gives 7, the highest image.
    return (stop.leader != 0 ? 4 : 0) + std::clamp<std::int32_t>(stop.kind, 0, 3);
}

void paintTicksAndTabs(UiCanvas& c, const HRuler& r, int areaLeft, int areaRight) {
    const RulerMarks& m = r.view.marks;
    const RulerScale& s = r.view.scale;
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    const RECT area{areaLeft, 2, areaRight, 17};
    // Keeps labels and stops near the ends from running over the outline. It is lifted again at
    // the end, because the indent markers may reach beyond this area.
    c.clip(&area);
    // The margin's place less its width is where the paper begins, so the ticks cover the whole
    // paper and not only the text.
    const std::int32_t paperLeft = m.margin - r.rec.leftMargin;
    for (const RulerTick& t :
         Ruler_Ticks(true, r.rec.unit, s, paperLeft, paperLeft + r.rec.paperWidth, areaRight)) {
        // Ticks stand on y = 16 and grow upwards. A length of 0 or a negative label means that
        // this part is not drawn.
        if (t.length > 0) c.line(t.at, 16 - t.length, t.at, 16, ink);
        if (t.label >= 0) c.digits(t.at + 3, 7, std::to_string(t.label), ink);
    }
    // The stops in use stand at the front of the table, and the first position of 0 ends them.
    for (int i = 0; i < kTabStops && r.rec.tabs.stops[i].pos != 0; ++i) {
        const TabStop& stop = r.rec.tabs.stops[i];
        // Stops are stored relative to the left edge of the text, while the scale expects absolute
        // units.
        const std::int32_t at = m.textLeft + stop.pos;
        if (at <= m.textLeft || at >= m.textRight) continue;
        // The dragged stop is left out here; paintMarkers draws it, marked, at the mouse.
        if (r.drag.kind == kDragTab && r.drag.tab == i) continue;
        tabImage(c, combined(stop), false, s.toPixels(at));
    }
    c.clip(nullptr);
}

void paintMarkers(UiCanvas& c, const HRuler& r) {
    const RulerMarks& m = r.view.marks;
    const RulerScale& s = r.view.scale;
    const int left = s.toPixels(m.leftIndent);
    const int first = s.toPixels(m.firstLine);
    const int right = s.toPixels(m.rightIndent);
    const int kind = r.drag.kind;
    // A marker being dragged shows at its starting place and under the
    // mouse.
    centred(c, kind == kDragLeftIndent ? kBitmapStartPlace : kBitmapLeftIndent, left, 10);
    centred(c, kind == kDragRightIndent ? kBitmapStartPlace + 1 : kBitmapLeftIndent + 1, right, 10);
    const bool firstMoves = kind == kDragFirstLine || (kind == kDragLeftIndent && r.drag.moveBoth);
    centred(c, firstMoves ? kBitmapStartPlace + 2 : kBitmapLeftIndent + 2, first, 2);
    // Only the moving image is suppressed; the starting places above are still drawn.
    if (r.dragHidden) return;
    const int lo = s.toPixels(m.textLeft);
    // std::clamp needs its lower bound not to exceed the upper one, which a very narrow text area
    // could break.
    const int hi = std::max(lo, s.toPixels(m.textRight));
    switch (kind) {
        case kDragLeftIndent:
            centred(c, kBitmapLeftIndent, r.dragAt, 10);
            // The first-line marker keeps its distance from the left indent. With left at 100,
            // first at 120 and the mouse place at 130, it shows at 150, held between the edges of
            // the text.
            if (r.drag.moveBoth)
                centred(c, kBitmapLeftIndent + 2, std::clamp(first + r.dragAt - left, lo, hi), 2);
            break;
        case kDragRightIndent:
            centred(c, kBitmapLeftIndent + 1, r.dragAt, 10);
            break;
        case kDragFirstLine:
            centred(c, kBitmapLeftIndent + 2, r.dragAt, 2);
            break;
        case kDragTab:
            tabImage(c, combined(r.rec.tabs.stops[std::clamp(r.drag.tab, 0, kTabStops - 1)]), true,
                     r.dragAt);
            break;
        case kDragNewTab:
            tabImage(c, r.newTabKind, true, r.dragAt);
            break;
        default:
            break;
    }
}

// Draws the whole ruler at once, and is called directly after a change as well as for WM_PAINT.
// The order matters: the outline and text band lie under the ticks and markers, and the two end
// boxes come last to cover whatever reaches into them.
void paint(HWND hwnd, const HRuler& r) {
    const int w = r.view.width;
    UiCanvas c(hwnd);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    c.fill(RECT{0, 0, w, kRulerHeight + 1}, face);
    const int areaLeft = r.view.corner ? kRulerCornerWidth : 1;
    const int areaRight = w - 19;
    // The usable area, outlined, with a highlight line inside.
    c.line(areaLeft, 2, areaRight, 2, shadow);
    c.line(areaLeft, 2, areaLeft, 17, shadow);
    c.line(areaLeft, 16, areaRight, 16, shadow);
    c.line(areaRight - 1, 2, areaRight - 1, 17, shadow);
    c.line(areaLeft + 1, 3, areaRight - 1, 3, light);
    // The band of the text being edited.
    const RulerMarks& m = r.view.marks;
    // The text may extend beyond what the ruler shows, so the band is cut to the usable area and
    // skipped when nothing remains.
    const int bandLeft = std::max(r.view.scale.toPixels(m.textLeft), areaLeft);
    const int bandRight = std::min(r.view.scale.toPixels(m.textRight), areaRight);
    if (bandRight > bandLeft) {
        c.fill(RECT{bandLeft, 3, bandRight, 16}, GetSysColor(COLOR_WINDOW));
        c.line(bandLeft, 3, bandRight, 3, shadow);
        c.line(bandLeft, 15, bandRight, 15, shadow);
    }
    paintTicksAndTabs(c, r, areaLeft, areaRight);
    paintMarkers(c, r);
    // The kind of new tab stops, at the right end.
    c.fill(RECT{w - 18, 0, w + 1, kRulerHeight}, face);
    sunkenBox(c, RECT{w - 16, 2, w - 1, 17});
    centred(c, kBitmapTab + r.newTabKind, w - 9, 7);
    // The corner box: the page view in the body text, leaving another.
    if (r.view.corner) {
        c.fill(RECT{0, 0, kRulerCornerWidth, kRulerHeight}, face);
        sunkenBox(c, RECT{1, 2, 16, 17});
        // One bitmap holds both pictures, each 13 pixels wide with a pixel between them: 0 to 13
        // for the body text, 14 to 27 for another text. g_edit is read only when there is a
        // current document.
        const int from = g_curDoc && g_edit->textKind != kTextBody ? 14 : 0;
        const RECT part{from, 0, from + 13, 13};
        c.image(Ruler_Image(kBitmapCorner), 3, 4, &part);
    }
}

// ---- The guide line ---------------------------------------------------------------------------

void showGuide(HWND hwnd, const HRuler& r) {
    HWND top = GetAncestorTopLevel(hwnd);
    // With the stop off the ruler there is no place to point at, so an empty overlay takes the
    // line away.
    if (r.dragHidden) {
        Ui_SetOverlay(top, {});
        return;
    }
    // The overlay belongs to the top-level window, so the point goes through screen coordinates to
    // reach that window's own.
    POINT at{r.dragAt, kRulerHeight};
    ClientToScreen(hwnd, &at);
    ScreenToClient(top, &at);
    RECT client{};
    GetClientRect(top, &client);
    // Ends one font height and 6 pixels above the bottom: a client height of 600 and a font height
    // of 16 give 578.
    const int bottom = client.bottom - Ui_FontHeight() - 6;
    Ui_SetOverlay(top, {{UiOverlayShape::Kind::DottedLine, RECT{at.x, at.y, at.x, bottom}, ""}});
}

// ---- Dragging --------------------------------------------------------------------------------

int markerPixel(const HRuler& r, int part, int tab) {
    const RulerMarks& m = r.view.marks;
    const RulerScale& s = r.view.scale;
    switch (part) {
        case kRulerLeftIndent:
            return s.toPixels(m.leftIndent);
        case kRulerRightIndent:
            return s.toPixels(m.rightIndent);
        case kRulerFirstLine:
            return s.toPixels(m.firstLine);
        case kRulerTabStop:
            return s.toPixels(m.textLeft + r.rec.tabs.stops[tab].pos);
        default:
            return 0;
    }
}

void beginDrag(HWND hwnd, HRuler& r, const RulerHit& hit, int x) {
    // The part that was hit is used directly as the drag kind, so the kRuler numbers of the
    // draggable parts must equal the matching kDrag numbers.
    r.drag.kind = hit.part;
    r.drag.tab = hit.tab;
    r.drag.moveBoth = hit.moveBoth;
    r.drag.newTabKind = r.newTabKind;
    // Remembers how far from the marker the button went down, so the marker does not jump to the
    // mouse. A marker at 100 pressed at 103 gives 3. A new stop has no marker yet and starts with
    // 0.
    r.drag.grab = hit.part == kRulerFreeTab ? 0 : x - markerPixel(r, hit.part, hit.tab);
    // Needs the kind, the stop and the grab distance set above.
    r.dragAt = Ruler_DragPlace(r.view, r.drag, x);
    r.dragHidden = false;
    r.ending = false;
    paint(hwnd, r);
    // With the capture, moves and the button's release arrive even from outside the ruler; pulling
    // a stop off it depends on that.
    SetCapture(hwnd);
    // The keys come here while the drag lasts: Escape ends it.
    r.focusBefore = SetFocus(hwnd);
    showGuide(hwnd, r);
}

void show(HRuler& r, const RulerParaRec& rec) {
    r.rec = rec;
    // The stops are sorted before anything is drawn or hit, because their index in this table
    // identifies the stop being dragged.
    Tab_Sort(r.rec.tabs);
    syncView(r);
    r.view.marks = Ruler_ToAbsolute(r.rec);
}

// The drag is over: the capture, the guide line and the keys go back, and
// what the model sent meanwhile is shown.
void closeDrag(HWND hwnd, HRuler& r, bool giveKeysBack) {
    // ReleaseCapture and SetFocus below send WM_CAPTURECHANGED and WM_KILLFOCUS back to this
    // window before they return. The flag keeps those from cancelling a second time.
    r.ending = true;
    r.drag = RulerDragState{};
    r.dragHidden = false;
    if (r.pendingShown) {
        r.pendingShown = false;
        show(r, r.pending);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    Ui_SetOverlay(GetAncestorTopLevel(hwnd), {});
    HWND back = r.focusBefore;
    r.focusBefore = nullptr;
    // The keys go back only while this window still has them and the earlier window still exists;
    // a focus that has moved elsewhere is left there.
    if (giveKeysBack && IsWindow(back) && GetFocus() == hwnd) SetFocus(back);
    // Nothing is painted here, so the callers do that themselves.
    r.ending = false;
}

void cancelDrag(HWND hwnd, HRuler& r, bool giveKeysBack) {
    // Makes the call harmless without a drag. Cancelling sends nothing to the document.
    if (r.drag.kind == kDragNone) return;
    closeDrag(hwnd, r, giveKeysBack);
    paint(hwnd, r);
}

// The edited paragraph goes to the document of the ruler's window.
void sendParagraph(HWND hwnd, HRuler& r, const RulerParaRec& rec) {
    // The ruler shows the edit at once; if no document is found for the window, only the ruler
    // changes.
    show(r, rec);
    paint(hwnd, r);
    DocWndRec* window = DocWnd_Record(hwnd);
    Document* doc = window ? Doc_OfWindow(window->window) : nullptr;
    if (!doc) return;
    // The scope object has to live until Doc_ApplyRuler has returned.
    CurrentDocScope scope(doc);
    Doc_ApplyRuler(rec);
}

void endDrag(HWND hwnd, HRuler& r, int x, int y) {
    // Copied and evaluated before closeDrag, which clears the drag and may replace r.rec with a
    // waiting paragraph. The result thus rests on the places the drag started from.
    const RulerDragState drag = r.drag;
    const RulerDragEnd end = Ruler_EndDrag(r.rec, r.view, drag, x, y);
    closeDrag(hwnd, r, true);
    if (end.tableFull) {
        const std::string text = Model_Text(kTextTableFull, "");
        View_SetStatusMessage(text.c_str(), 0);
    }
    // An edit replaces whatever closeDrag has just shown. Without one, the ruler still needs
    // painting to remove the marker under the mouse.
    if (end.changed)
        sendParagraph(hwnd, r, end.rec);
    else
        paint(hwnd, r);
}

void onMouseMove(HWND hwnd, HRuler& r, WPARAM keys, int x, int y) {
    if (r.drag.kind == kDragNone) {
        // Hints are set only while the ruler's own top-level window is active.
        if (GetActiveWindow() == GetAncestorTopLevel(hwnd))
            Ui_SetToolTip(hwnd, Ruler_HoverText(hwnd, x, y));
        return;
    }
    // The button was let go where this window did not hear it.
    if (!(keys & MK_LBUTTON)) {
        cancelDrag(hwnd, r, true);
        return;
    }
    // Only tab stops can be pulled off the ruler; indents follow x and ignore the height of the
    // mouse.
    const bool stop = r.drag.kind == kDragTab || r.drag.kind == kDragNewTab;
    const bool off = stop && (y < 0 || y >= kRulerHeight);
    const int place = Ruler_DragPlace(r.view, r.drag, x);
    // Many moves end at the same place, and these need neither a new picture nor a new guide line.
    if (off == r.dragHidden && place == r.dragAt) return;
    r.dragHidden = off;
    r.dragAt = place;
    paint(hwnd, r);
    showGuide(hwnd, r);
}

void onLeftButton(HWND hwnd, HRuler& r, int x, int y) {
    if (r.drag.kind != kDragNone) return;
    const RulerHit hit = Ruler_HitTest(r.view, x, y);
    switch (hit.part) {
        case kRulerKindBox:
            if (Ruler_ReadOnly()) return;
            // Goes through the four kinds without a leader, then the four with one, and from 7
            // back to 0.
            r.newTabKind = (r.newTabKind + 1) % 8;
            paint(hwnd, r);
            return;
        case kRulerCorner:
            // This box also works in a read-only text, since it changes the view and not the
            // paragraph.
            Ruler_ToFrame(g_curDoc && g_edit->textKind == kTextBody ? kCmdPageView
                                                                    : kCmdLeaveInnerText);
            return;
        case kRulerLeftIndent:
        case kRulerRightIndent:
        case kRulerFirstLine:
        case kRulerTabStop:
        case kRulerFreeTab:
            if (!Ruler_ReadOnly()) beginDrag(hwnd, r, hit, x);
            return;
        default:
            return;
    }
}

// ---- The menu --------------------------------------------------------------------------------

void onCommand(HWND hwnd, HRuler& r, int id) {
    switch (id) {
        case kCmdTabLeft:
        case kCmdTabLeft + 1:
        case kCmdTabLeft + 2:
        case kCmdTabLeft + 3:
            // The four commands have consecutive ids, so the distance from the first is the kind.
            // The third one with the leader switched on gives 2 + 4 = 6.
            r.newTabKind = id - kCmdTabLeft + (r.leaderSwitch ? 4 : 0);
            break;
        case kCmdLeader:
            r.leaderSwitch = r.leaderSwitch ? 0 : 8;
            // The low two bits hold the kind and survive the switch: 2 becomes 6, and 6 becomes 2
            // again.
            r.newTabKind = (r.newTabKind & 3) | (r.leaderSwitch ? 4 : 0);
            break;
        case kCmdClearFromHere:
        case kCmdClearAll: {
            RulerParaRec rec = r.rec;
            // All marks are cleared and only the one for the tabs is set below, so the paragraph
            // goes out with nothing but its tab stops marked as changed.
            std::fill(std::begin(rec.changed), std::end(rec.changed), std::uint8_t{0});
            if (id == kCmdClearAll)
                Tab_ClearAll(rec.tabs);
            else
                Tab_ClearFrom(rec.tabs, r.menuAt - r.view.marks.textLeft);
            rec.changed[kRulerChangedTabs] = 1;
            // Ends any drag state before the table changes, since a stored stop index would no
            // longer fit it.
            r.drag = RulerDragState{};
            sendParagraph(hwnd, r, rec);
            return;
        }
        case kCmdHideRuler:
            Ruler_ToFrame(kCmdToggleHRuler);
            return;
        case kCmdOptions:
        case kCmdParagraph:
        case kCmdRulerSetup:
            Ruler_ToFrame(id);
            return;
        default:
            return;
    }
    // Reached only by the commands that change the kind of new stops; the others have returned.
    r.drag = RulerDragState{};
    paint(hwnd, r);
}

void showMenu(HWND hwnd, HRuler& r, int x, int y) {
    RECT client{};
    GetClientRect(hwnd, &client);
    if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) return;
    if (r.view.corner && x < kRulerCornerWidth) return;
    // Kept in units before the menu opens, because kCmdClearFromHere needs the place of the click
    // and not that of the menu item.
    r.menuAt = r.view.scale.toUnits(x);
    HMENU menu = L20_LoadMenu(L20_CurrentResModule(), RES_MENU(412));
    if (!menu) return;
    HMENU popup = GetSubMenu(menu, 0);
    CheckMenuItem(popup, kCmdLeader, MF_BYCOMMAND | (r.leaderSwitch ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(popup, static_cast<UINT>(kCmdTabLeft + r.newTabKind % 4),
                  MF_BYCOMMAND | MF_CHECKED);
    // Grays the run of ids from kCmdTabLeft to kCmdClearAll, so a command that edits stops must
    // have its id in that range.
    if (Ruler_ReadOnly())
        for (int id = kCmdTabLeft; id <= kCmdClearAll; ++id)
            EnableMenuItem(popup, static_cast<UINT>(id), MF_BYCOMMAND | MF_GRAYED);
    POINT at{x, y - 10};
    ClientToScreen(hwnd, &at);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND, so
    // onCommand is called by hand below. 0 means that nothing was chosen.
    const UINT chosen =
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    // Destroys the popup too, as it is a submenu of this menu.
    DestroyMenu(menu);
    if (chosen != 0) onCommand(hwnd, r, static_cast<int>(chosen));
}

void setWidth(HWND hwnd, HRuler& r, int width) {
    r.view.width = width;
    r.view.corner = cornerFromSibling(hwnd);
    // The places of a running drag belong to the old width, so it is given up without an edit.
    // Painting is left to the caller.
    if (r.drag.kind != kDragNone) closeDrag(hwnd, r, true);
}

}  // namespace

// The first switch holds the messages that must work without a record; those in the second need
// one. Messages that arrive before WM_CREATE or after WM_NCDESTROY go to DefWindowProc.
LRESULT Ruler_HProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HRuler* r = rulerOf(hwnd);
    switch (message) {
        case WM_CREATE: {
            auto* fresh = new HRuler;
            syncView(*fresh);
            SetWindowLongPtr(hwnd, kRecordLong, reinterpret_cast<LONG_PTR>(fresh));
            RECT rc{};
            GetClientRect(hwnd, &rc);
            setWidth(hwnd, *fresh, rc.right);
            return 0;
        }
        case WM_NCDESTROY:
            delete r;
            // Clearing the pointer makes later calls through rulerOf find null instead of the
            // deleted record.
            SetWindowLongPtr(hwnd, kRecordLong, 0);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased: paint fills the ruler itself, and erasing first
            // would only make it flicker.
            return 1;
        default:
            break;
    }
    if (!r) return DefWindowProc(hwnd, message, wParam, lParam);
    // Signed values, as a captured mouse can be left of or above the window. They mean a position
    // only for the mouse messages.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_SIZE:
            setWidth(hwnd, *r, LOWORD(static_cast<std::uint64_t>(lParam)));
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // This pair only marks the window as valid, without which WM_PAINT would keep coming;
            // the drawing is done by paint on its own canvas.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            paint(hwnd, *r);
            return 0;
        }
        case WM_LBUTTONDOWN:
        // Handled like a single press, so quick clicks on the kind box each move it on by one.
        case WM_LBUTTONDBLCLK:
            onLeftButton(hwnd, *r, x, y);
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(hwnd, *r, wParam, x, y);
            return 0;
        case WM_LBUTTONUP:
            if (r->drag.kind != kDragNone) endDrag(hwnd, *r, x, y);
            return 0;
        case WM_KEYDOWN:
            // Arrives here during a drag because beginDrag took the focus.
            if (wParam == VK_ESCAPE) cancelDrag(hwnd, *r, true);
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the mouse: the drag cannot see its end.
            if (!r->ending) cancelDrag(hwnd, *r, true);
            return 0;
        case WM_KILLFOCUS:
            if (!r->ending && r->drag.kind != kDragNone) {
                // The focus is already on its way to another window, so the remembered one is
                // forgotten and must not take it back.
                r->focusBefore = nullptr;
                cancelDrag(hwnd, *r, false);
            }
            return 0;
        case WM_RBUTTONDOWN:
            if (r->drag.kind == kDragNone) showMenu(hwnd, *r, x, y);
            return 0;
        case WM_COMMAND:
            onCommand(hwnd, *r, LOWORD(wParam));
            return 0;
        case kMsgReloadBitmaps:
            Ruler_LoadImages();
            paint(hwnd, *r);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void Ruler_SetParagraph(HWND ruler, const RulerParaRec& rec) {
    HRuler* r = IsWindow(ruler) ? rulerOf(ruler) : nullptr;
    if (!r) return;
    // A drag in progress keeps the places it started from.
    if (r->drag.kind != kDragNone) {
        r->pending = rec;
        r->pendingShown = true;
        return;
    }
    show(*r, rec);
    paint(ruler, *r);
}

void Ruler_SetCornerBox(HWND ruler, bool shown) {
    HRuler* r = IsWindow(ruler) ? rulerOf(ruler) : nullptr;
    // Does nothing when the box already has that state. A later change of width asks the vertical
    // ruler again and may override it.
    if (!r || r->view.corner == shown) return;
    r->view.corner = shown;
    paint(ruler, *r);
}

bool Ruler_Shown(HWND ruler, RulerShown* out) {
    HRuler* r = IsWindow(ruler) ? rulerOf(ruler) : nullptr;
    if (!r) return false;
    // During a drag this is the paragraph the drag started from, not one that is waiting. When the
    // function returns false, `out` is left as it was.
    out->rec = r->rec;
    out->newTabKind = r->newTabKind;
    out->dragKind = r->drag.kind;
    out->corner = r->view.corner;
    out->width = r->view.width;
    return true;
}

int Ruler_UnitsToPixels(HWND ruler, std::int32_t units) {
    HRuler* r = IsWindow(ruler) ? rulerOf(ruler) : nullptr;
    return r ? r->view.scale.toPixels(units) : 0;
}

std::string Ruler_HoverText(HWND ruler, int x, int y) {
    HRuler* r = IsWindow(ruler) ? rulerOf(ruler) : nullptr;
    if (!r) return {};
    int id = 0;
    // Uses the same hit test as a click, so the hint names the part that a press at this place
    // would act on.
    switch (Ruler_HitTest(r->view, x, y).part) {
        case kRulerLeftIndent:
            id = kTextHintLeft;
            break;
        case kRulerRightIndent:
            id = kTextHintRight;
            break;
        case kRulerFirstLine:
            id = kTextHintFirst;
            break;
        case kRulerTabStop:
            id = kTextHintTab;
            break;
        case kRulerFreeTab:
            id = kTextHintFreeTab;
            break;
        case kRulerKindBox:
            id = kTextHintKindBox;
            break;
        case kRulerCorner:
            id = g_curDoc && g_edit->textKind != kTextBody ? kTextHintCornerInner
                                                           : kTextHintCornerBody;
            break;
        default:
            return {};
    }
    return Model_Text(id, "");
}
