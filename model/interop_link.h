// What the model tells and asks the interoperation layer: the system
// clipboard, embedded objects and the automation client of a document.
// The interoperation layer implements it and installs it; until it exists
// the scrap is the only clipboard and no document has a client.
#pragma once

#include "platform/wiring.h"

inline constexpr int kFieldEventInserted = 0;
inline constexpr int kFieldEventDeleted = 1;
inline constexpr int kFieldEventRenamed = 2;

class ModelInterop {
  public:
    virtual ~ModelInterop() = default;

    // The scrap's content is offered on the system clipboard.
    virtual void publishScrap() {}
    // 1 when the system clipboard holds something to paste.
    virtual int clipboardCanPaste() { return 0; }
    // 1, with a message saying what it holds, when the system clipboard
    // holds another program's data of no kind that can be pasted.
    virtual int clipboardRefusesPaste() { return 0; }
    // Pastes the system clipboard (format, index, flags); 0 when nothing
    // was pasted and the scrap is to be pasted instead.
    virtual int pasteClipboard(int /*format*/, int /*index*/, int /*flags*/) { return 0; }
    // The paste-special dialog: 0 when cancelled, else 1 with the format
    // chosen (as pasteClipboard takes it) and whether as an icon.
    virtual int pasteSpecialDialog(int* /*format*/, int* /*asIcon*/) { return 0; }
    // Embedded objects: the one shown in place lets go of the view, links
    // are brought up to date, objects are laid out again.
    virtual void releaseViewObject() {}
    virtual void updateLinks() {}
    virtual void relayoutObjects() {}
    // 1 when the current document belongs to an automation client.
    virtual int isClientDocument() { return 0; }
    // The client hears of a field inserted (0), its text deleted (1) or
    // renamed (2), and of a block pasted (0), deleted (1) or cut (2).
    virtual void notifyFieldEvent(int /*value*/) {}
    virtual void notifyBlockEvent(int /*value*/) {}
};

extern Wire<ModelInterop> g_modelInterop;
