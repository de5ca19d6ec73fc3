// What the actions of bookmarks and cross references ask of the dialogs
// above the command system. The dialogs install their object at start-up;
// until then every dialog answers as if cancelled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/marks/xref_generate.h"
#include "platform/wiring.h"

// The record of the cross-reference dialogs: a target's name (at most 36
// bytes) and, for a reference, the value it shows of its target.
struct XrefDialogRec {
    std::string name;
    std::int16_t what = 0;
};

class MarkDialogs {
  public:
    virtual ~MarkDialogs() = default;
    // The bookmark dialog opened on bookmark `startIndex` (-1: to add one):
    // the index of the bookmark to go to, or -1.
    virtual int bookmark(std::int32_t /*startIndex*/) { return -1; }
    // Naming a target, and choosing the target of a reference (from this
    // document or one linked after it): 1 on OK, 0 on Cancel.
    virtual int xrefTarget(XrefDialogRec& /*rec*/) { return 0; }
    virtual int xrefReference(XrefDialogRec& /*rec*/) { return 0; }
    // Where generating cross references is (pass 1 on); true when the user
    // cancelled. Called with pass 0 once it ended.
    virtual bool xrefProgress(int /*pass*/, int /*doc*/, int /*docs*/) { return false; }
    // The documents a generation walks: the current one and those linked
    // after it, with the progress window. Null when there is none to give
    // (the current document alone is walked) or when the chain cannot be
    // made (the error pending).
    virtual std::unique_ptr<XrefChain> xrefChain() { return nullptr; }
    // Generation settled: the user is told, with the number of references
    // that still show "?" (a missing target, or one without that number).
    virtual void xrefsGenerated(int /*unresolved*/) {}
};
extern Wire<MarkDialogs> g_markDialogs;
