// Trees in dialogs (template class "tree", window class "TreeView"):
// folders and links in a hierarchy. Items are numbered from 0 in the order
// they were inserted; the list messages kListCount, kListGetSel (the
// selected item or -1) and kListGetText (item, CtlTextOut*) answer for
// them too, so a DialogDriver selects and double-clicks them by number.
// The user choosing an item notifies LBN_SELCHANGE, a double click
// LBN_DBLCLK; the program's messages notify nothing.
#pragma once

#include <cstdint>

#include "platform/ui/dialogs/dialog_messages.h"

inline constexpr UINT kTreeInsert = 2250;     // (0, const TreeItemRecord*); answer the item or -1
inline constexpr UINT kTreeReset = 2251;      // remove all items
inline constexpr UINT kTreeSelect = 2252;     // (item, 0); answer the item or -1
inline constexpr UINT kTreeGetData = 2253;    // (item, 0); the item's data, -1 for no such item
inline constexpr UINT kTreeExpand = 2254;     // (item, 1 open or 0 closed)
inline constexpr UINT kTreeGetParent = 2255;  // (item, 0); answer the parent or -1 at the top

// 2250: one item. `after` is an item of the same parent, or kTreeLast /
// kTreeFirst.
inline constexpr int kTreeLast = -1;
inline constexpr int kTreeFirst = -2;
struct TreeItemRecord {
    enum Picture : std::int32_t { None = 0, Folder = 1, Link = 2 };
    int parent = -1;  // -1: at the top
    int after = kTreeLast;
    const char* text = nullptr;  // UTF-8
    Picture picture = None;
    LPARAM data = 0;
};
