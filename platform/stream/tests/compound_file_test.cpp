// Compound files kept whole in memory: what is written reads back as the
// same tree (names, class ids, stream bytes, nesting), and damaged files
// are refused with an error instead of a partial tree.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/stream/compound_file.h"

namespace {

StorageNode stream(const std::string& name, std::vector<std::uint8_t> data) {
    StorageNode s;
    s.name = name;
    s.data = std::move(data);
    return s;
}

StorageNode sampleTree() {
    StorageNode root;
    root.isStorage = true;
    root.classId[0] = 0x11;
    StorageNode& object = root.put("00000000.OOO", true);
    for (int i = 0; i < 16; ++i) object.classId[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 1);
    object.children.push_back(stream("\x01Ole", {1, 0, 0, 2, 0, 0, 0, 0}));
    // Larger than the format's small-stream cut-off (4096 bytes).
    std::vector<std::uint8_t> big(70000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 31);
    object.children.push_back(stream("\x02OlePres000", big));
    object.children.push_back(stream("Empty", {}));
    StorageNode& inner = object.put("Inner", true);
    inner.children.push_back(stream("Deep", {9, 8, 7}));
    root.children.push_back(stream("00000000.INF", std::vector<std::uint8_t>(128, 0)));
    return root;
}

void expectSame(const StorageNode& a, const StorageNode& b) {
    EXPECT_EQ(a.isStorage, b.isStorage) << a.name;
    EXPECT_EQ(a.data, b.data) << a.name;
    if (a.isStorage) {
        EXPECT_EQ(a.classId, b.classId) << a.name;
    }
    ASSERT_EQ(a.children.size(), b.children.size()) << a.name;
    for (const StorageNode& c : a.children) {
        const StorageNode* other = b.child(c.name);
        ASSERT_NE(other, nullptr) << c.name;
        expectSame(c, *other);
    }
}

TEST(CompoundFile, WrittenTreeReadsBackWhole) {
    const StorageNode tree = sampleTree();
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(Cfb_Write(tree, &bytes), 1);
    EXPECT_TRUE(Cfb_HasSignature(bytes));
    StorageNode back;
    ASSERT_EQ(Cfb_Read(bytes, &back), 1);
    expectSame(tree, back);
    // And once more: writing what was read gives the same tree again.
    std::vector<std::uint8_t> again;
    ASSERT_EQ(Cfb_Write(back, &again), 1);
    StorageNode third;
    ASSERT_EQ(Cfb_Read(again, &third), 1);
    expectSame(tree, third);
}

TEST(CompoundFile, DamagedFilesAreRefused) {
    std::vector<std::uint8_t> good;
    ASSERT_EQ(Cfb_Write(sampleTree(), &good), 1);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + 600);
    std::vector<std::uint8_t> noSignature = good;
    noSignature[0] = 0;
    std::vector<std::uint8_t> badHeader = good;
    // The sector shift: a size the format does not have.
    badHeader[30] = 40;
    const Case cases[] = {
        {"empty", {}},
        {"cut after the header", cut},
        {"no signature", noSignature},
        {"impossible sector size", badHeader},
    };
    for (const Case& c : cases) {
        ErrorScope scope;
        StorageNode root;
        root.children.push_back(stream("left over", {1}));
        EXPECT_EQ(Cfb_Read(c.bytes, &root), 0) << c.what;
        EXPECT_NE(L20_GetError(), 0u) << c.what;
        EXPECT_TRUE(root.children.empty()) << c.what;
    }
}

// A damaged root entry with sibling links (which only entries inside a
// storage have) reads as the sound file it came from: the entries those
// links name stay in their places in the tree, and nothing is lost or leaked.
TEST(CompoundFile, RootEntrySiblingsAreIgnored) {
    const StorageNode tree = sampleTree();
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(Cfb_Write(tree, &bytes), 1);
    const auto le = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | bytes.at(at + static_cast<std::size_t>(i));
        return v;
    };
    const std::size_t root = (le(0x30, 4) + 1) << le(0x1E, 2);
    ASSERT_EQ(le(root + 0x44, 4), 0xFFFFFFFFu);
    // Entries 1 and 2 are also in the tree below the root.
    for (const auto& [left, right] :
         {std::pair{1u, 0xFFFFFFFFu}, std::pair{0xFFFFFFFFu, 1u}, std::pair{2u, 1u}}) {
        std::vector<std::uint8_t> damaged = bytes;
        for (int i = 0; i < 4; ++i) {
            const auto at = static_cast<std::size_t>(i);
            damaged.at(root + 0x44 + at) = static_cast<std::uint8_t>(left >> (8 * i));
            damaged.at(root + 0x48 + at) = static_cast<std::uint8_t>(right >> (8 * i));
        }
        StorageNode back;
        ASSERT_EQ(Cfb_Read(damaged, &back), 1) << left << " " << right;
        expectSame(tree, back);
    }
}

TEST(CompoundFile, NamesTheFormatCannotHoldAreNotWritten) {
    for (const char* name : {"", "a/b", "this name is far too long for the format to hold"}) {
        ErrorScope scope;
        StorageNode root;
        root.isStorage = true;
        root.children.push_back(stream(name, {1}));
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(Cfb_Write(root, &bytes), 0) << name;
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(CompoundFile, PutReplacesAChildOfTheOtherKind) {
    StorageNode root;
    root.isStorage = true;
    root.children.push_back(stream("X", {1, 2}));
    StorageNode& s = root.put("X", true);
    EXPECT_TRUE(s.isStorage);
    EXPECT_TRUE(s.data.empty());
    EXPECT_EQ(root.children.size(), 1u);
    EXPECT_TRUE(root.remove("X"));
    EXPECT_FALSE(root.remove("X"));
}

}  // namespace
