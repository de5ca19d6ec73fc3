/*
 * Keeps texts in a vector and answers requests by index. Reading, replacing and removing first ask
 * inList, so a null list or an index outside it gives an empty text or a failure answer. Insertion
 * has its own check because the position just past the end is valid there. Adding and replacing
 * turn an exhausted memory into a recorded error.
 */
#include "platform/string_list.h"

#include <new>

#include "platform/errors.h"

namespace {

bool inList(const StrList* list, int index) {
    return list != nullptr && index >= 0 && static_cast<std::size_t>(index) < list->items.size();
}

// Does no checking; callers validate the index first.
auto at(StrList& list, int index) {
    return list.items.begin() + static_cast<std::ptrdiff_t>(index);
}

}  // namespace

StrListPtr L20_StrListNew() {
    return std::make_unique<StrList>();
}

StrListPtr L20_StrListDup(const StrList* list) {
    if (list == nullptr) return nullptr;
    return std::make_unique<StrList>(*list);
}

void L20_StrListFree(StrListPtr& list) {
    list.reset();
}

int L20_StrListCount(const StrList* list) {
    return list ? static_cast<int>(list->items.size()) : 0;
}

const char* L20_StrListGet(const StrList* list, int index) {
    if (!inList(list, index)) return "";
    return list->items[static_cast<std::size_t>(index)].c_str();
}

// The view points into the item itself, so it lasts only until the list changes. For "a\tb",
// column 1 drops "a\t" and gives "b"; column 2 finds no further tab and gives "".
std::string_view L20_StrListGetColumn(const StrList* list, int index, int column) {
    std::string_view rest = L20_StrListGet(list, index);
    for (int i = 0; i < column; ++i) {
        const auto tab = rest.find('\t');
        if (tab == std::string_view::npos) return {};
        rest.remove_prefix(tab + 1);
    }
    // In the last column find answers npos, and substr then takes all that is left.
    return column < 0 ? std::string_view() : rest.substr(0, rest.find('\t'));
}

int L20_StrListAdd(StrList* list, std::string_view text) {
    // A null list counts 0 and is then refused by the insertion.
    return L20_StrListInsert(list, L20_StrListCount(list), text);
}

int L20_StrListInsert(StrList* list, int index, std::string_view text) {
    if (list == nullptr || index < 0 || index > L20_StrListCount(list)) return -1;
    try {
        list->items.insert(at(*list, index), std::string(text));
    } catch (const std::bad_alloc&) {
        L20_SetError(kErrNoMemory);
        return -1;
    }
    return index;
}

int L20_StrListSet(StrList* list, int index, std::string_view text) {
    if (!inList(list, index)) return 0;
    try {
        list->items[static_cast<std::size_t>(index)] = text;
    } catch (const std::bad_alloc&) {
        L20_SetError(kErrNoMemory);
        return 0;
    }
    return 1;
}

int L20_StrListRemove(StrList* list, int index) {
    if (!inList(list, index)) return 0;
    list->items.erase(at(*list, index));
    return 1;
}
