// What the edit window tells the shell above it: when input came, its
// idle timer, and one item of a document's display work. The shell
// installs its object at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wiring.h"

struct Document;

class EditShell {
  public:
    virtual ~EditShell() = default;
    // Input came now; 1 counts it for the typing rate.
    virtual void noteInput(int /*countRate*/) {}
    // Timer 30 of an edit window: the focused (1) or unfocused (0) rate, or
    // stopped (-1).
    virtual void setIdleTimer(void* /*window*/, int /*focused*/) {}
    // Timer 30 fired: the idle stages run.
    virtual void runIdleStages() {}
    // One item of the document's display work (message 1135).
    virtual void runIdleJob(Document* /*doc*/) {}
    // The name the user knows an action or a part by, as the menus show it
    // in the interface language; empty when no menu shows it.
    virtual std::string shownName(std::string_view /*codeName*/) { return {}; }
    // A notch of the wheel with Ctrl: the view zooms by a step (in or out);
    // false when the shell leaves it to the zoom actions.
    virtual bool zoomStep(bool /*in*/) { return false; }
};
extern Wire<EditShell> g_editShell;

// The document window's scroll bars, which the shell keeps.
class ViewScrollBars {
  public:
    virtual ~ViewScrollBars() = default;
    // The new edit window's document takes its window's two bars.
    virtual void attach(void* /*editWindow*/) {}
    // A scroll request of the vertical (0) or horizontal (1) bar, with its
    // amount in units (0: the request's default).
    virtual void request(int /*bar*/, int /*request*/, std::int64_t /*amount*/) {}
};
extern Wire<ViewScrollBars> g_viewScrollBars;
