// What drawing asks of the shell above it: the desktop's colours and the
// colours configured for the marks. The shell installs its object at
// start-up; without one the page is drawn in the usual desktop colours.
#pragma once

#include "platform/draw/draw_context.h"
#include "platform/wiring.h"

// The desktop's colours the view paints with.
enum class SysColor : int { Window = 5, WindowText = 8, PageGap = 16 };
// The configured mark colours: control marks, and the second mark colour
// (widow and orphan marks, page frames and page-boundary lines).
enum class MarkColor : int { Control = 0, Second = 1 };

class ViewColours {
  public:
    virtual ~ViewColours() = default;
    virtual COLORREF systemColour(SysColor which) {
        switch (which) {
            case SysColor::Window:
                return 0xFFFFFF;
            case SysColor::WindowText:
                return 0x000000;
            case SysColor::PageGap:
                return 0x808080;
        }
        return 0;
    }
    virtual COLORREF markColour(MarkColor which) {
        return which == MarkColor::Control ? 0xFF0000 : 0x0000FF;
    }
};
extern Wire<ViewColours> g_viewColours;
