// Hypertext boxes: a one-cell box that carries a hyperlink to a document,
// a bookmark or an internet address. Made at the caret (InsertHyperText),
// its link edited (ObjImageEdit) and its layout and link changed in the
// property sheet (ModifyHyperText).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/hstring.h"
#include "platform/wiring.h"

struct FloatObj;

inline constexpr std::size_t kHyperTargetBytes = 256;
inline constexpr int kHyperBookmarkUnits = 16;

// The link as the hypertext dialog edits it (the action's record).
struct HyperTextRecord {
    std::int32_t look;                    // 1 a button, 0 underlined text (new boxes only)
    char target[kHyperTargetBytes];       // a document's path (empty: this one) or an address
    HChar bookmark[kHyperBookmarkUnits];  // zero-ended
    std::int32_t kind;                    // 0 a document or bookmark, 2 an address, < 0 none
};

// The box's link into the record (look left alone); false when the object
// is no hypertext box.
bool HyperText_Load(const FloatObj& box, HyperTextRecord* rec);
// The record's link into the box: its 617-byte link record, kept with the
// box. A kind below 0 clears the link.
void HyperText_Store(FloatObj* box, const HyperTextRecord& rec);
// The record in the form a link record takes in a box or picture.
std::vector<std::byte> HyperText_LinkBytes(const HyperTextRecord& rec);

// A raised button (1) or underlined link text (0) in the box's cell.
void HyperText_ApplyLook(FloatObj* box, int look);

// Makes the box at the caret with the record's link and look; the caret
// goes into its cell. Null on failure.
FloatObj* HyperText_InsertAtCaret(const HyperTextRecord& rec);

// What the hypertext box asks of the dialogs: 1 confirmed, 0 cancelled,
// -1 when no dialog is installed.
class HyperTextDialogs {
  public:
    virtual ~HyperTextDialogs() = default;
    // The link dialog; `hide` hides the look, which only a new box takes.
    virtual int link(HyperTextRecord* /*rec*/, int /*hide*/) { return -1; }
    // The property sheet of the box at the caret, which it changes on OK.
    virtual int properties(FloatObj* /*box*/) { return -1; }
};
extern Wire<HyperTextDialogs> g_hyperTextDialogs;

// The handlers of actions 388, 389 and 399.
void HyperText_InstallActions();
