// The overlays of a view: marks drawn in XOR over the text (object
// trackers, the drop marker, table border guides, click-here field marks)
// that are hidden before every repaint and shown after it. They live in a
// ring in the order they were added; they are shown in that order and
// hidden in reverse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// States asked of an overlay's callback, and the states it can be in.
enum OverlayState : int {
    kOverlayHidden = 0,
    kOverlayShown = 1,
    kOverlayFrozen = 2,     // hidden and kept hidden
    kOverlayThaw = 3,       // unfreezes, stays hidden
    kOverlayThawShow = 4,   // unfreezes and shows
    kOverlayDestroyed = 5,  // the callback frees what it owns
};

struct Overlay;
// Draws (1) or erases (0) the mark, or frees its resources (5). Drawing
// and erasing are the same XOR figure.
using OverlayCallback = void (*)(int state, Overlay* overlay);

struct Overlay {
    OverlayCallback callback = nullptr;
    std::vector<std::byte> data;  // zeroed, the size the owner asked for
    int state = kOverlayHidden;
    Overlay* next = nullptr;
    Overlay* prev = nullptr;
};

// A new overlay at the ring's end, hidden; null when memory is short.
Overlay* View_OverlayAdd(OverlayCallback callback, std::size_t dataSize);
// Unlinks, hides and destroys an overlay.
void View_OverlayRemove(Overlay* overlay);
// Calls the callback with 5 and frees the overlay (it must be unlinked).
void View_OverlayDestroy(Overlay* overlay);
// Destroys every overlay without hiding it and empties the ring.
void View_OverlayDestroyAll();
// The same for a document's view, current or not (the document goes).
void View_OverlayDestroyRing(Overlay*& ring);
std::byte* View_OverlayData(Overlay* overlay);
void View_OverlayShowAll();
void View_OverlayHideAll();
void View_OverlaySetState(Overlay* overlay, int state);
