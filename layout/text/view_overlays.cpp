/*
 * Keeps a view's marks in a circular, doubly linked ring and switches them on and off through
 * their callbacks. g_view->overlays points to the oldest entry; showing walks forward from it and
 * hiding walks backward to it. Drawing and erasing go through setShown, which skips the callback
 * when the state already matches, because a second XOR drawing would undo the first.
 */
#include "layout/text/view_overlays.h"

#include <new>

#include "layout/text/objects_link.h"
#include "layout/edit/caret_display.h"
#include "model/document.h"
#include "platform/error_codes.h"
#include "platform/errors.h"

namespace {

// Draws or erases the mark when its state changes; frozen overlays stay
// hidden.
void setShown(Overlay* o, bool shown) {
    if (o->state == kOverlayFrozen) return;
    const int want = shown ? kOverlayShown : kOverlayHidden;
    if (o->state == want) return;
    // Stored before the call, so the callback finds the new state in the overlay.
    o->state = want;
    if (o->callback) o->callback(want, o);
}

void unlink(Overlay*& ring, Overlay* o) {
    // A sole entry points to itself, so removing it leaves the ring empty.
    if (o->next == o) {
        ring = nullptr;
    } else {
        o->prev->next = o->next;
        o->next->prev = o->prev;
        if (ring == o) ring = o->next;
    }
    o->next = o->prev = nullptr;
}

}  // namespace

Overlay* View_OverlayAdd(OverlayCallback callback, std::size_t dataSize) {
    if (!g_view) return nullptr;
    auto* o = new (std::nothrow) Overlay;
    if (!o) return nullptr;
    try {
        o->data.assign(dataSize, std::byte{0});
    } catch (const std::bad_alloc&) {
        // The data buffer can fail after the overlay was allocated; freeing it here lets both
        // failures end in null with nothing linked.
        delete o;
        return nullptr;
    }
    o->callback = callback;
    Overlay*& ring = g_view->overlays;
    if (!ring) {
        o->next = o->prev = o;
        ring = o;
    } else {
        // Before the ring's entry: at its end.
        o->next = ring;
        o->prev = ring->prev;
        ring->prev->next = o;
        ring->prev = o;
    }
    g_caret->deferred |= kUpdOverlays;
    return o;
}

void View_OverlayDestroy(Overlay* overlay) {
    if (!overlay) return;
    if (overlay->callback) overlay->callback(kOverlayDestroyed, overlay);
    delete overlay;
}

void View_OverlayRemove(Overlay* overlay) {
    if (!overlay || !g_view) return;
    // Unlinked before the callbacks run, so the ring no longer holds the overlay while it is
    // erased and destroyed.
    unlink(g_view->overlays, overlay);
    setShown(overlay, false);
    View_OverlayDestroy(overlay);
}

void View_OverlayDestroyAll() {
    if (g_view) View_OverlayDestroyRing(g_view->overlays);
}

void View_OverlayDestroyRing(Overlay*& ring) {
    // unlink moves ring on to the next entry and sets it to null after the last one, which ends
    // the loop.
    while (Overlay* o = ring) {
        unlink(ring, o);
        View_OverlayDestroy(o);
    }
}

std::byte* View_OverlayData(Overlay* overlay) {
    return overlay ? overlay->data.data() : nullptr;
}

void View_OverlayShowAll() {
    if (!g_view) return;
    Caret_Hide();
    Overlay* first = g_view->overlays;
    if (!first) return;
    Overlay* o = first;
    do {
        // Read before the callback runs, so the walk does not depend on the links of o afterwards.
        Overlay* next = o->next;
        setShown(o, true);
        o = next;
    } while (o != first);
}

void View_OverlayHideAll() {
    if (!g_view) return;
    g_layoutObjects->eraseTableGuides();
    Caret_Hide();
    Overlay* first = g_view->overlays;
    if (!first) return;
    // The entry before the oldest is the newest. The end test comes after setShown, so the oldest
    // is hidden too, as the last one.
    Overlay* o = first->prev;
    for (;;) {
        Overlay* prev = o->prev;
        setShown(o, false);
        if (o == first) break;
        o = prev;
    }
}

void View_OverlaySetState(Overlay* overlay, int state) {
    if (!overlay) return;
    switch (state) {
        case kOverlayHidden:
        case kOverlayShown:
            setShown(overlay, state == kOverlayShown);
            break;
        case kOverlayFrozen:
            // Hidden first, because setShown ignores an overlay that is already frozen.
            setShown(overlay, false);
            overlay->state = kOverlayFrozen;
            break;
        case kOverlayThaw:
            if (overlay->state == kOverlayFrozen) overlay->state = kOverlayHidden;
            break;
        case kOverlayThawShow:
            // Set to hidden first, or setShown would ignore the frozen overlay and leave it
            // undrawn.
            if (overlay->state == kOverlayFrozen) overlay->state = kOverlayHidden;
            setShown(overlay, true);
            break;
        default:
            break;
    }
}
