// Texts by number, as the hand-over passes its command line in a message:
// the sender adds the text and posts the number, the receiver fetches the
// text and deletes the number. Numbers run from 0xC000; equal texts share a
// number and are counted, so each add needs its own delete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using Atom = std::uint16_t;

// The longest text a number can stand for, in characters.
inline constexpr std::size_t kAtomMaxChars = 255;

// Whether a text is short enough to stand for a number.
bool L20_AtomTextFits(std::string_view text);

// The text's number, or 0 when the text is empty, longer than
// kAtomMaxChars characters, or every number is in use.
Atom L20_GlobalAddAtom(std::string_view text);
// The text of a number in use; nothing for 0 or a number not in use.
std::optional<std::string> L20_GlobalGetAtomName(Atom atom);
// Drops one use of a number; the number is free again after its last.
void L20_GlobalDeleteAtom(Atom atom);
