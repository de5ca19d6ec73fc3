// Where the UI library's dialogs meet parts built later. Each entry says
// what stands in until then.
#pragma once

// Context menus of lists (2144, the notification 8, L20_AttachCtlImages):
// the menus come with the frame's menu layer. Stand-in: 2144 answers a
// null menu and no list opens a context menu.

// Bitmaps adapted to the system colours (L20_MapBitmapColors): image
// buttons (2071) show the resource PNG as it is.

// The hot-key control of the key-map dialog: the command system's key
// codes. Stand-in: the template class "hotkey" makes an edit.

// Input modes of edits (2233): the program's own input automaton does not
// run in dialog fields; the system input method serves them. The message
// is accepted and changes nothing.

// Owner-drawn controls (WM_DRAWITEM, the character dialog's sample): a
// BS_OWNERDRAW button is a plain push button until the drawing layer's
// contexts reach controls.
