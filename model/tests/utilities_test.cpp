/*
 * Pins down the exact results of the digit grouping, the Korean initial-sound rule on a packed
 * syllable code, the chains of named entries and the circular lists. The tests share no state with
 * one another. Inside the chain and list tests, though, later steps work on the links left by
 * earlier ones, so moving a line there changes the expected values below it.
 */
#include "model/utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hstring.h"
#include "platform/memory.h"

namespace {

TEST(Utilities, ThousandsSeparators) {
    struct Row {
        const char* in;
        const char* out;
    };
    // Only the digits left of the point are grouped and a minus sign is not counted as a digit, so
    // "-123" gains no comma. The answer is the length of the new string, 5 for "1,000".
    for (Row r : {Row{"1234567.891", "1,234,567.891"}, Row{"-123", "-123"}, Row{"-1234", "-1,234"},
                  Row{"999", "999"}, Row{"1000", "1,000"}, Row{"0.12345", "0.12345"},
                  Row{"123456", "123,456"}, Row{"", ""}}) {
        std::string s = r.in;
        EXPECT_EQ(Util_InsertThousandsSep(s), static_cast<std::int32_t>(std::string(r.out).size()));
        EXPECT_EQ(s, r.out);
    }
    // Eighty digits come back ungrouped and uncut.
    std::string tooLong(80, '1');
    Util_InsertThousandsSep(tooLong);
    EXPECT_EQ(tooLong, std::string(80, '1'));
}

// Sets the top bit and packs three five-bit fields below it: (2, 3, 1) gives 0x8000 + 0x0800 +
// 0x0060 + 1 = 0x8861. A part above 31 would spill into its neighbour.
std::uint16_t syllable(int initial, int medial, int final) {
    return static_cast<std::uint16_t>(0x8000 | initial << 10 | medial << 5 | final);
}

TEST(Utilities, KoreanInitialSoundRule) {
    constexpr int kFillFinal = 1;
    struct Row {
        const char* what;
        int initial, medial;
        int wantInitial;
        std::int32_t wantAnswer;
    };
    // The answer does not tell whether the code changed: 녀 changes and answers 0, 려 changes and
    // answers 8, 노 stays and answers 2.
    for (Row r : {Row{"녀 becomes 여", 4, 11, 13, 0}, Row{"라 becomes 나", 7, 3, 4, 0},
                  Row{"리 becomes 이", 7, 29, 13, 26}, Row{"노 stays", 4, 13, 4, 2},
                  Row{"려 becomes 여", 7, 11, 13, 8}}) {
        std::uint16_t code = syllable(r.initial, r.medial, kFillFinal);
        EXPECT_EQ(Util_KoreanInitialRule(&code), r.wantAnswer) << r.what;
        EXPECT_EQ((code >> 10) & 0x1F, r.wantInitial) << r.what;
        EXPECT_EQ((code >> 5) & 0x1F, r.medial) << r.what;
        EXPECT_EQ(code & 0x1F, kFillFinal) << r.what;
    }
    std::uint16_t ga = syllable(2, 3, kFillFinal);  // 가
    const std::uint16_t before = ga;
    // For this unchanged syllable the answer is the initial still in its bit position, 2 << 10 =
    // 0x0800.
    EXPECT_EQ(Util_KoreanInitialRule(&ga), before & 0x7C00);
    EXPECT_EQ(ga, before);
}

TEST(Utilities, NamedEntryChains) {
    NamedEntry* chain = Util_NamedListAppend(nullptr, "First");
    ASSERT_NE(chain, nullptr);
    EXPECT_STREQ(chain->name, "First");
    // Appending to a chain answers the entry the new one was hung on, not the new one, which is
    // then reached through Util_NamedListNext.
    EXPECT_EQ(Util_NamedListAppend(chain, "Second"), chain);
    NamedEntry* second = Util_NamedListNext(chain);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Util_NamedListAppend(chain, "Third"), second);
    EXPECT_EQ(Util_NamedListFind(chain, "THIRD"), Util_NamedListNext(second));
    EXPECT_EQ(Util_NamedListFind(chain, "Fourth"), nullptr);
    Util_NamedListSet(second, "Second", "one", "two");
    EXPECT_EQ(Util_NamedListFormat(second), "Second\tone\ttwo");
    // A null value leaves the stored one as it was, while the name is replaced.
    Util_NamedListSet(second, "Again", nullptr, nullptr);
    EXPECT_EQ(Util_NamedListFormat(second), "Again\tone\ttwo");
    EXPECT_EQ(Util_NamedListFree(chain), nullptr);

    NamedEntry* block = Util_NamedListNew(3);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[2].name[0], 0);
    EXPECT_EQ(Util_NamedListAppend(block, "Named"), block);  // the first entry had no name
    Util_NamedListFreeEntry(block);
    {
        MemFailureScope fail(0);
        EXPECT_EQ(Util_NamedListAppend(nullptr, "x"), nullptr);
        EXPECT_EQ(Util_NamedListNew(2), nullptr);
    }
}

std::vector<int> walk(CListNode* node, bool back) {
    std::vector<int> out;
    auto fn = [&](CListNode* n, void*) {
        out.push_back(*static_cast<int*>(CList_Data(n)));
        return 1;
    };
    // The forward walk starts with the given node; the backward walk starts with the one behind it
    // and ends on the given node.
    if (back)
        CList_ForEachBack(node, fn, nullptr);
    else
        CList_ForEach(node, fn, nullptr);
    return out;
}

TEST(Utilities, CircularListsSpliceAndWalk) {
    int values[4] = {1, 2, 3, 4};
    CListNode* a = CList_NewNode(&values[0]);
    CListNode* b = CList_NewNode(&values[1]);
    CListNode* c = CList_NewNode(&values[2]);
    CListNode* d = CList_NewNode(&values[3]);
    CList_Splice(a, b);  // a b
    CList_Splice(c, d);  // c d
    CList_Splice(a, c);  // one ring: a d c b
    EXPECT_EQ(walk(a, true), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(walk(a, false), (std::vector<int>{1, 2, 3, 4}));
    CList_Splice(a, c);  // the same splice again splits the two rings
    EXPECT_EQ(walk(a, true), (std::vector<int>{2, 1}));
    EXPECT_EQ(walk(c, true), (std::vector<int>{4, 3}));
    CList_Splice(a, c);
    // An unlinked node is left as a ring of one, so it can still be walked and must be freed
    // separately.
    CList_Unlink(d);
    EXPECT_EQ(walk(a, true), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(walk(d, true), std::vector<int>{4});
    // A function answering 0 stops the walk.
    int calls = 0;
    CList_ForEachBack(
        a,
        [&](CListNode*, void*) {
            ++calls;
            return 0;
        },
        nullptr);
    EXPECT_EQ(calls, 1);
    // Freeing a node hands back its data pointer; the integers themselves live in the local array.
    EXPECT_EQ(CList_FreeNode(d), &values[3]);
    EXPECT_EQ(CList_FreeAll(a), nullptr);
}

}  // namespace
