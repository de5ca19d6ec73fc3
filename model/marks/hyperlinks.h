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
