// The wires through which the editing code reaches what stands above it.
#include "layout/edit/click_here_link.h"
#include "layout/edit/commands_link.h"
#include "layout/edit/mouse_link.h"
#include "layout/edit/object_track_link.h"
#include "layout/edit/shell_link.h"
#include "layout/edit/status_line.h"

// Defines one global wire per interface, each constructed with the interface's name as a string;
// callers use them like pointers, as the cursor code does with g_objectTracking->cursorAt when it
// asks for a tracked object's cursor.
Wire<EditCommands> g_editCommands("EditCommands");
Wire<EditShell> g_editShell("EditShell");
Wire<ViewScrollBars> g_viewScrollBars("ViewScrollBars");
Wire<StatusLineDisplay> g_statusLineDisplay("StatusLineDisplay");
Wire<MouseMenus> g_mouseMenus("MouseMenus");
Wire<ObjectTracking> g_objectTracking("ObjectTracking");
Wire<ClickHereFields> g_clickHereFields("ClickHereFields");
