// String lists: ordered, growable lists of texts that the program keeps for
// recent files, template folders, field names and bookmarks. An item may
// hold several columns separated by tabs ("path\tdescription").
//
// The functions take the list by pointer and accept null, so that code which
// keeps an optional list needs no checks; an index outside the list is never
// an error, it reads as an empty text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class StrList {
  public:
    std::vector<std::string> items;
};

using StrListPtr = std::unique_ptr<StrList>;

StrListPtr L20_StrListNew();
// A copy of the list, or null for a null list.
StrListPtr L20_StrListDup(const StrList* list);
// Frees the list and leaves the pointer null.
void L20_StrListFree(StrListPtr& list);

int L20_StrListCount(const StrList* list);
// The item at index; "" outside the list. The text stays valid until the
// list changes.
const char* L20_StrListGet(const StrList* list, int index);
// Column `column` of the item (columns are separated by tabs); "" when the
// item or the column does not exist.
std::string_view L20_StrListGetColumn(const StrList* list, int index, int column);

// Appends an item; answers its index, or -1 (with kErrNoMemory recorded when
// memory ran out) when it could not be added.
int L20_StrListAdd(StrList* list, std::string_view text);
// Inserts an item before index (0 to count); answers index, or -1.
int L20_StrListInsert(StrList* list, int index, std::string_view text);
// Replaces an item; answers 1, or 0 when index is outside the list (or
// memory ran out, recorded as above).
int L20_StrListSet(StrList* list, int index, std::string_view text);
// Removes an item; answers 1, or 0 when index is outside the list.
int L20_StrListRemove(StrList* list, int index);
