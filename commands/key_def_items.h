// The actions a user may bind keys to in the key-definition dialog, by
// category in the dialog's order, with the rules for their bindings: which
// other bindings a new one conflicts with, at most eight bindings an
// action, and where the bindings come from (the active or the built-in
// table).
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "commands/key_maps.h"

// Item flags.
inline constexpr std::uint8_t kKeyDefFirstStrokeConflicts = 0x02;  // the first stroke alone conflicts
inline constexpr std::uint8_t kKeyDefSameCategoryOnly = 0x04;  // conflicts only within the category
inline constexpr std::uint8_t kKeyDefNoConflictCheck = 0x08;   // left out of conflict checks
inline constexpr std::uint8_t kKeyDefPlainFirstStroke = 0x10;  // hot-key mode bit 1
inline constexpr std::uint8_t kKeyDefOneStroke = 0x20;         // hot-key mode bit 0
// Second flag byte: never written into a user map.
inline constexpr std::uint8_t kKeyDefKeptOut = 0x80;

struct KeyDefItem {
    std::uint32_t action;
    std::uint8_t category;  // 0: not offered in the dialog
    std::uint8_t flags;
    std::uint8_t flags2;
    std::uint32_t nameText;  // the display name's resource text (0 for category 0)
    std::uint32_t menuId;    // the menu command that shows the action, 0 none
};

// The 457 definable actions in the dialog's order.
std::span<const KeyDefItem> KeyDef_Items();

// The categories in the dialog's order and their names' resource texts.
struct KeyDefCategory {
    std::uint8_t category;
    std::uint32_t nameText;
};
std::span<const KeyDefCategory> KeyDef_Categories();
// The name text of a category, 0 for one the dialog does not offer.
std::uint32_t KeyDef_CategoryText(std::uint8_t category);

// The hot-key control's mode for an item: bit 0 one stroke only, bit 1 a
// first stroke without Ctrl or Alt accepted.
int KeyDef_HotKeyMode(const KeyDefItem& item);

using KeyPair = std::pair<std::uint32_t, std::uint32_t>;
inline constexpr std::size_t kKeyDefMaxKeys = 8;

// The bindings of every item while the dialog runs, index for index with
// KeyDef_Items().
using KeyDefBindingLists = std::vector<std::vector<KeyPair>>;

// Fills every item's list from a table's rows, in table order.
void KeyDef_CollectFrom(std::span<const KeyBinding> table, bool builtIn,
                        KeyDefBindingLists* lists);
// Fills every item's list from the active table (`fromUser`) or the
// built-in one, in table order. 1 done.
int Key_CollectBindings(bool fromUser, KeyDefBindingLists* lists);

// The item that a new binding of item `chosen` would clash with: `chosen`
// itself when it already holds the pair, another item (not left out of
// conflict checks and, when either asks for it, of the same category)
// holding the same first key whose second key is the same or does not
// matter (the pair has no second key, or the other item conflicts on its
// first stroke alone); -1 when none.
int KeyMap_FindConflict(const KeyDefBindingLists& lists, std::size_t chosen, KeyPair pair);

// Appends a binding: false when the item holds eight already. From the
// built-in table (`builtInSource`) a two-stroke binding of two Ctrl-only
// strokes is appended a second time without the second stroke's Ctrl, as
// the built-in table lets that stroke be typed either way.
bool KeyMap_AddItemKey(std::vector<KeyPair>* keys, KeyPair pair, bool builtInSource);
// Removes the binding at `index`; false when there is none.
bool KeyMap_RemoveItemKey(std::vector<KeyPair>* keys, std::size_t index);

// The bindings the user map is built from (items kept out of user maps
// are marked so).
std::vector<KeyDefBindings> KeyDef_ForTable(const KeyDefBindingLists& lists);
