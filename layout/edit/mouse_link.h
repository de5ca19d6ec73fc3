// What the mouse modes ask of the shell above them: the context menu of a
// right click. The shell installs its object at start-up.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

struct Paragraph;

class MouseMenus {
  public:
    virtual ~MouseMenus() = default;
    // Shows the context menu of a set (0..13) at a point of the screen in
    // pixels and runs the command chosen.
    virtual void trackContextMenu(int /*set*/, int /*screenX*/, int /*screenY*/) {}
    // A right click on a word marked misspelt: the spelling menu (set 13)
    // with the suggestions for the word at that character.
    virtual void trackSpellingMenu(Paragraph* /*para*/, std::int32_t /*index*/, int /*screenX*/,
                                   int /*screenY*/) {}
};
extern Wire<MouseMenus> g_mouseMenus;
