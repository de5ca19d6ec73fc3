// Generating cross references: every reference shows the values of its
// target, which layout moves as references change their width, so the
// documents of the chain are evaluated pass after pass until nothing
// changes, at most 100 passes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/hstring.h"

struct Paragraph;

inline constexpr int kXrefMaxPasses = 100;
inline constexpr std::uint32_t kErrXrefUnsettled = 0x200000fc;
inline constexpr std::uint32_t kErrXrefCancelled = 0x200000fb;

// Change bits of an evaluation.
inline constexpr std::uint32_t kXrefRelayout = 0x1;  // lay the whole document out again
inline constexpr std::uint32_t kXrefReflow = 0x2;    // break every paragraph again
inline constexpr std::uint32_t kXrefChanged = 0x4;   // a value changed

// The documents a generation walks, the current one first. The program's
// chain lays documents out and saves them; tests give their own.
class XrefChain {
  public:
    virtual ~XrefChain() = default;
    virtual int count() { return 1; }
    // Makes document i current and laid out; false stops the generation.
    virtual bool enter(int i) { return i == 0; }
    // Back to the first document after a pass.
    virtual void leave() {}
    // Redoes layout as the bits ask.
    virtual void relayout(std::uint32_t /*bits*/) {}
    // The document entered last took new first page or footnote numbers
    // from the one before it: it has changed like one whose references
    // changed.
    virtual bool renumbered() { return false; }
    // Document i (never the first, which the user saves) changed in a
    // pass: false stops the generation.
    virtual bool saveChanged(int /*i*/) { return true; }
    // Shows where the generation is; true when the user cancelled.
    virtual bool progress(int /*pass*/, int /*doc*/, int /*docs*/) { return false; }
    // The page number of a position of the current document's body.
    virtual std::int32_t pageOf(Paragraph* para, std::int32_t index);
};

// The values a target names: page, footnote, endnote, picture, table and
// equation numbers (-1 where it has none) and an outline number's text.
struct XrefValues {
    std::int32_t numbers[6] = {-1, -1, -1, -1, -1, -1};
    HString outline;
    bool operator==(const XrefValues&) const = default;
};

// What a reference of `what` shows for the values of its target's name:
// every occurrence, joined by ", "; "?" without any.
HString Xref_ReferenceText(const std::vector<XrefValues>& values, int what);

// Runs the passes over the chain. 1 when the references settled; 0 with
// the pending error (cancelled, a document that could not be entered or
// saved, or kErrXrefUnsettled after the last pass).
int Xref_Generate(XrefChain& chain, int* unresolved = nullptr);

// The chain of linked documents after `first`: each document's next one
// (`nextOf`, empty at the end) until the chain ends. A document met twice
// (compared by canonical path) stops the walk with the error naming it.
// 1/0.
int Xref_LinkedFiles(const std::string& first,
                     const std::function<std::string(const std::string&)>& nextOf,
                     std::vector<std::string>* out);
