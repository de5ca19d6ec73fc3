// Hyperlinks carried by objects: a picture keeps its link record with its
// data, a hypertext button in its box. While the link mode is on, clicking
// or pressing Enter on a linked object follows its link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/hstring.h"

struct FloatObj;
struct LinkBackEntry;

// The object carries a hyperlink record.
bool Mark_HasHyperlink(const FloatObj& obj);

// The link mode: on at start; following a link turns it on again.
bool Mark_HyperlinkMode();
void Mark_SetHyperlinkMode(bool on);

// A link record as objects keep it and files hold it (617 bytes): the
// target document's path or an internet address, a bookmark name, the
// link-present byte and the kind.
inline constexpr std::size_t kLinkRecordBytes = 617;
inline constexpr std::uint8_t kLinkAddress = 2;

struct LinkRec {
    std::string path;  // at most 255 bytes
    HString bookmark;  // at most 15 units
    bool present = false;
    std::uint8_t kind = 0;
};

// The record of the bytes an object keeps; bytes of another size give an
// empty record. Texts are cut at their zero and at their fields' ends.
LinkRec Mark_LinkFromBytes(std::span<const std::byte> bytes);
// The object's link (a picture's, or a hypertext button's); false when it
// has none.
bool Mark_LinkOf(const FloatObj& obj, LinkRec* out);

// The file a document link names: its path made absolute against the
// current document's folder, or else its file name alone in that folder
// when only that exists. False (nothing found) for an address or a link
// without a path.
bool Mark_LinkResolve(const LinkRec& rec, std::string* path);

// Follows the object's link to a document or a bookmark: another document
// is opened in this window after the offer to save the current one, and a
// bookmark is jumped to. Where the caret was is kept for Back. Non-zero
// when the link was followed; a missing target file leaves the pending
// error 0x20000041 with the path. An internet address is not followed
// here (0): the caller hands it to the desktop.
int Mark_HyperlinkFollow(const FloatObj& obj);

// Back to where the newest link was followed from, reopening that
// document when it is another one (after the offer to save this one).
// 1 when the caret went back.
int Mark_CmdLinkBack();

// The back history of the current document (newest last).
int Mark_LinkBackPush();
bool Mark_LinkBackPop(LinkBackEntry* out);
