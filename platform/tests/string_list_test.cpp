/*
 * Checks the list of strings through its free functions: adding, inserting, replacing, removing,
 * copying and splitting an item into columns. Indexes count from zero, and one outside the list is
 * answered with an empty text, 0 or -1 instead of a failure. The same holds for reading from or
 * adding to a null list.
 */
#include "platform/string_list.h"

#include <gtest/gtest.h>

namespace {

TEST(StrList, ItemsKeepTheirOrderAndOutsideIndexesReadEmpty) {
    StrListPtr list = L20_StrListNew();
    EXPECT_EQ(L20_StrListAdd(list.get(), "first"), 0);
    EXPECT_EQ(L20_StrListAdd(list.get(), ""), 1);
    EXPECT_EQ(L20_StrListAdd(list.get(), "third"), 2);
    EXPECT_EQ(L20_StrListCount(list.get()), 3);
    EXPECT_STREQ(L20_StrListGet(list.get(), 0), "first");
    EXPECT_STREQ(L20_StrListGet(list.get(), 2), "third");
    for (int outside : {-1, 3, 1000}) EXPECT_STREQ(L20_StrListGet(list.get(), outside), "");

    // Freeing also sets the caller's pointer to null, so the calls below pass a null list.
    L20_StrListFree(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(L20_StrListCount(list.get()), 0);
    EXPECT_STREQ(L20_StrListGet(list.get(), 0), "");
    EXPECT_EQ(L20_StrListAdd(list.get(), "x"), -1);
}

TEST(StrList, InsertSetRemoveAndCopy) {
    StrListPtr list = L20_StrListNew();
    L20_StrListAdd(list.get(), "b");
    EXPECT_EQ(L20_StrListInsert(list.get(), 0, "a"), 0);
    // An index equal to the count appends: 2 with two items is accepted, while 4 with three items
    // is refused and changes nothing.
    EXPECT_EQ(L20_StrListInsert(list.get(), 2, "c"), 2);
    EXPECT_EQ(L20_StrListInsert(list.get(), 4, "past the end"), -1);
    EXPECT_EQ(list->items, (std::vector<std::string>{"a", "b", "c"}));

    // Copied before the changes below, so the copy must still hold all three items at the end.
    StrListPtr copy = L20_StrListDup(list.get());
    // Set and remove answer 1 when they changed an item and 0 when the index is outside.
    EXPECT_EQ(L20_StrListSet(list.get(), 1, "B"), 1);
    EXPECT_EQ(L20_StrListRemove(list.get(), 0), 1);
    EXPECT_EQ(L20_StrListRemove(list.get(), 5), 0);
    EXPECT_EQ(L20_StrListSet(list.get(), -1, "x"), 0);
    EXPECT_EQ(list->items, (std::vector<std::string>{"B", "c"}));
    EXPECT_EQ(copy->items, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(L20_StrListDup(nullptr), nullptr);
}

TEST(StrList, ColumnsAreTheTabSeparatedParts) {
    StrListPtr list = L20_StrListNew();
    L20_StrListAdd(list.get(), "/docs/a.jwd\tReport\textra");
    L20_StrListAdd(list.get(), "/docs/b.jwd");
    L20_StrListAdd(list.get(), "\tonly description");
    struct Case {
        int index, column;
        std::string_view expected;
    };
    // A leading tab makes column 0 empty and moves the text to column 1, as in item 2. A column or
    // item that does not exist reads as empty too.
    const Case cases[] = {
        {0, 0, "/docs/a.jwd"}, {0, 1, "Report"}, {0, 2, "extra"}, {0, 3, ""},
        {1, 0, "/docs/b.jwd"}, {1, 1, ""},       {2, 0, ""},      {2, 1, "only description"},
        {0, -1, ""},           {7, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(L20_StrListGetColumn(list.get(), c.index, c.column), c.expected)
            << c.index << "," << c.column;
}

}  // namespace
