// While the program only looks whether input waits (the screen drawing and
// long work ask it to know when to stop), the work that other threads'
// handlers hand to the application's thread (the session bus: automation
// commands, a second start's command line) must wait for the next pump: it
// could close the very document being drawn.
#pragma once

// Holds such work for its lifetime; scopes nest.
class HeldWorkScope {
  public:
    HeldWorkScope();
    ~HeldWorkScope();
    HeldWorkScope(const HeldWorkScope&) = delete;
    HeldWorkScope& operator=(const HeldWorkScope&) = delete;
};

// True inside a HeldWorkScope.
bool Platform_IsWorkHeld();
