/*
 * Keeps two maps in step, number to counted text and text to number, so that adding an equal text
 * finds its number and raises the count. A new text takes the lowest free number. Both entries go
 * when the last use is deleted, which frees the number.
 */
#include "platform/instance/atom_table.h"

#include <algorithm>
#include <map>

namespace {

constexpr unsigned kFirstAtom = 0xC000;
constexpr unsigned kLastAtom = 0xFFFF;

struct Entry {
    std::string text;
    int uses = 0;
};

std::map<Atom, Entry>& table() {
    static std::map<Atom, Entry> atoms;
    return atoms;
}

std::map<std::string, Atom, std::less<>>& byText() {
    static std::map<std::string, Atom, std::less<>> index;
    return index;
}

// No number below this one is free.
unsigned g_lowestFree = kFirstAtom;

// The lowest number not in use, or 0.
Atom freeNumber() {
    // The mark is wider than Atom because a full table leaves it at 0x10000, where a 16-bit value
    // would wrap to 0.
    while (g_lowestFree <= kLastAtom && table().count(static_cast<Atom>(g_lowestFree)) != 0)
        ++g_lowestFree;
    return g_lowestFree <= kLastAtom ? static_cast<Atom>(g_lowestFree) : 0;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a three-byte syllable counts once.
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

bool L20_AtomTextFits(std::string_view text) {
    return characterCount(text) <= kAtomMaxChars;
}

Atom L20_GlobalAddAtom(std::string_view text) {
    if (text.empty() || !L20_AtomTextFits(text)) return 0;
    if (const auto it = byText().find(text); it != byText().end()) {
        ++table()[it->second].uses;
        return it->second;
    }
    const Atom atom = freeNumber();
    if (atom == 0) return 0;
    table()[atom] = Entry{std::string(text), 1};
    byText().emplace(std::string(text), atom);
    return atom;
}

std::optional<std::string> L20_GlobalGetAtomName(Atom atom) {
    const auto it = table().find(atom);
    if (it == table().end()) return std::nullopt;
    return it->second.text;
}

void L20_GlobalDeleteAtom(Atom atom) {
    const auto it = table().find(atom);
    if (it == table().end() || --it->second.uses > 0) return;
    // The index goes first: its key is read from the entry that the next line destroys.
    byText().erase(it->second.text);
    table().erase(it);
    g_lowestFree = std::min<unsigned>(g_lowestFree, atom);
}
