/*
 * Checks how the attribute pool shares, counts, reuses and grows its entries for character shapes,
 * paragraph shapes and tab sets. Each test starts from a fresh Pool_Init, which is why it can
 * expect exact indexes: entry 0 holds the default and the k-th new shape gets index k. The last
 * test runs a seeded random sequence against ScanModel, a plain linear scan, and demands the same
 * index from both.
 */
#include "model/attr_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/paragraph.h"
#include "platform/errors.h"
#include "platform/memory.h"

namespace {

// Tests here provoke errors on purpose, so TearDown also clears the error state to keep it from
// reaching the next test.
class AttrPoolTest : public ::testing::Test {
  protected:
    void SetUp() override { Pool_Init(); }
    void TearDown() override {
        Pool_Shutdown();
        L20_SetError(0);
        L20_ErrorDiscard();
    }
};

CharShape sizedShape(std::int32_t size) {
    CharShape s = g_defCharShape;
    s.size = size;
    return s;
}

// One column is already within the clamping range, so interning leaves the record as built, and it
// differs from entry 0, whose column count is 0.
ParaShape indented(std::int32_t margin) {
    ParaShape s = g_defParaShape;
    s.columns = 1;
    s.leftMargin = margin;
    return s;
}

TEST_F(AttrPoolTest, DefaultsLiveInEntryZero) {
    // Read first so the test depends only on the increase by one, not on the count that Pool_Init
    // leaves.
    const std::int32_t before = Pool_RefCount(PoolKind::kCharShape, 0);
    EXPECT_EQ(Pool_Intern(g_defCharShape), 0);
    EXPECT_EQ(Pool_RefCount(PoolKind::kCharShape, 0), before + 1);
    EXPECT_EQ(Pool_Intern(g_defTabSet), 0);
    EXPECT_EQ(CharShape_Get(0)->size, 250);
    EXPECT_EQ(ParaShape_Get(0)->lineSpacing, 160);
    EXPECT_EQ(ParaShape_Get(0)->align, kAlignJustified);
    const TabSet* tabs = TabSet_Get(0);
    EXPECT_EQ(tabs->stops[0].pos, 0);
    EXPECT_EQ(tabs->stops[1].pos, 1000);
    // Stops lie 1000 apart, so stop 31 is at 31 * 1000; stop 32 is unset.
    EXPECT_EQ(tabs->stops[31].pos, 31000);
    EXPECT_EQ(tabs->stops[32].pos, 0);
}

TEST_F(AttrPoolTest, ParagraphShapesAreClampedInPlace) {
    struct Row {
        std::int32_t columns, spaceAfter, wantColumns, wantSpaceAfter;
    };
    // Columns are held to 1..8 and spaceAfter to 0 or more: 12 becomes 8, -3 becomes 1 with -5
    // becoming 0, and 4 with 30 passes unchanged.
    for (Row r : {Row{12, 0, 8, 0}, Row{0, 0, 1, 0}, Row{-3, -5, 1, 0}, Row{4, 30, 4, 30}}) {
        ParaShape s = g_defParaShape;
        s.columns = r.columns;
        s.spaceAfter = r.spaceAfter;
        const std::int32_t i = Pool_Intern(s);
        ASSERT_GE(i, 0);
        EXPECT_EQ(s.columns, r.wantColumns);
        EXPECT_EQ(s.spaceAfter, r.wantSpaceAfter);
        EXPECT_EQ(ParaShape_Get(i)->columns, r.wantColumns);
    }
    // Entry 0 keeps its unclamped column count of 0, so the interned default
    // is a different entry.
    ParaShape def = g_defParaShape;
    EXPECT_NE(Pool_Intern(def), 0);
}

TEST_F(AttrPoolTest, EqualRecordsShareAnEntry) {
    const std::int32_t a = Pool_Intern(sizedShape(300));
    const std::int32_t b = Pool_Intern(sizedShape(300));
    EXPECT_EQ(a, b);
    // Sharing still counts each intern as one reference, and each needs its own release.
    EXPECT_EQ(Pool_RefCount(PoolKind::kCharShape, a), 2);
    TabSet tabs = g_defTabSet;
    tabs.stops[0] = {kTabDecimal, '.', 500};
    EXPECT_EQ(Pool_Intern(tabs), Pool_Intern(tabs));
}

TEST_F(AttrPoolTest, FreedParagraphShapeSlotIsReusedLowestFirst) {
    ParaShape a = indented(100), b = indented(200), c = indented(300);
    const std::int32_t ia = Pool_Intern(a);
    const std::int32_t ib = Pool_Intern(b);
    EXPECT_EQ(ib, ia + 1);
    ParaShape_Release(ia);
    ParaShape_Release(ia);  // never below 0
    EXPECT_EQ(Pool_RefCount(PoolKind::kParaShape, ia), 0);
    // The freed slot lies below the unused ones, so the new shape lands there and not at ib + 1.
    EXPECT_EQ(Pool_Intern(c), ia);
    EXPECT_EQ(ParaShape_Get(ia)->leftMargin, 300);
}

TEST_F(AttrPoolTest, FortyFirstCharacterShapeOpensASecondPage) {
    std::vector<const CharShape*> records;
    // The default takes entry 0, so 39 further shapes fill the first page of 40; the next one gets
    // index 40 and doubles the capacity.
    for (int k = 1; k < 40; ++k) {
        ASSERT_EQ(Pool_Intern(sizedShape(1000 + k)), k);
        records.push_back(CharShape_Get(k));
    }
    EXPECT_EQ(Pool_Capacity(PoolKind::kCharShape), 40);
    EXPECT_EQ(Pool_Intern(sizedShape(5000)), 40);
    EXPECT_EQ(Pool_Capacity(PoolKind::kCharShape), 80);
    for (int k = 1; k < 40; ++k) {
        EXPECT_EQ(CharShape_Get(k), records[k - 1]);  // records never move
        EXPECT_EQ(CharShape_Get(k)->size, 1000 + k);
    }
}

TEST_F(AttrPoolTest, GrowthFailureAnswersMinusOneAndKeepsParagraphShape) {
    // Nine shapes and the default fill the first ten slots, so the next new shape cannot be stored
    // without an allocation.
    for (int k = 1; k < 10; ++k) {
        ParaShape s = indented(k);
        ASSERT_EQ(Pool_Intern(s), k);
    }
    // Made before the failure scope opens, since the paragraph itself needs memory.
    Paragraph* para = Para_NewEmpty();
    ASSERT_NE(para, nullptr);
    const std::int32_t old = para->paraShape;
    const std::int32_t oldRefs = Pool_RefCount(PoolKind::kParaShape, old);
    {
        MemFailureScope failNow(0);
        ParaShape fresh = indented(999);
        EXPECT_EQ(Para_SetParaShape(para, fresh), 0);
    }
    EXPECT_EQ(L20_GetError(), kErrNoMemory);
    EXPECT_EQ(para->paraShape, old);
    // An unchanged count shows that the old shape is not released when the new one cannot be
    // interned.
    EXPECT_EQ(Pool_RefCount(PoolKind::kParaShape, old), oldRefs);
    Para_FreeList(para, 0);
}

TEST_F(AttrPoolTest, CharacterShapePoolStopsAtSixteenBitIndexes) {
    for (std::int32_t k = 1; k < kMaxCharShapes; ++k)
        ASSERT_EQ(Pool_Intern(sizedShape(k + 10000)), k);
    EXPECT_EQ(Pool_Intern(sizedShape(1)), -1);
    EXPECT_NE(L20_GetError(), 0u);
    // Size 10005 was interned at k = 5, so it is found again without needing a free slot.
    EXPECT_EQ(Pool_Intern(sizedShape(10005)), 5);  // existing shapes still intern
}

TEST_F(AttrPoolTest, OutOfRangeIndexAnswersTheDefault) {
    EXPECT_EQ(CharShape_Get(-1), CharShape_Get(0));
    EXPECT_EQ(ParaShape_Get(1 << 20), ParaShape_Get(0));
    ParaShape_Release(-7);
    ParaShape_AddRef(1 << 20);
    EXPECT_EQ(Pool_RefCount(PoolKind::kParaShape, 1 << 20), 0);
}

// The pool must answer exactly as a scan of every slot in index order that
// compares entry 0 always and other entries only while referenced, taking
// the lowest free slot, growing by a page. This model does just that.
struct ScanModel {
    struct Slot {
        std::int32_t refs = 0;
        ParaShape rec;
    };
    std::vector<Slot> slots;
    explicit ScanModel(const ParaShape& def) : slots(10) { slots[0].rec = def; }
    // Takes the record by value, so its clamping does not reach the caller and the pool later
    // receives the same unclamped input.
    std::int32_t intern(ParaShape rec) {
        rec.columns = std::clamp(rec.columns, 1, 8);
        rec.spaceAfter = std::max(rec.spaceAfter, 0);
        std::int32_t firstFree = -1;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // Slot 0 matches even with no references; any other slot counts as empty at zero,
            // though its old record is still there.
            if ((i == 0 || slots[i].refs != 0) && slots[i].rec == rec) {
                ++slots[i].refs;
                return static_cast<std::int32_t>(i);
            }
            if (i > 0 && slots[i].refs == 0 && firstFree < 0)
                firstFree = static_cast<std::int32_t>(i);
        }
        // With all ten slots taken, the new record gets index 10 and the model grows to 20.
        if (firstFree < 0) {
            firstFree = static_cast<std::int32_t>(slots.size());
            slots.resize(slots.size() + 10);
        }
        slots[firstFree] = {1, rec};
        return firstFree;
    }
};

TEST_F(AttrPoolTest, IndexAnswersAsTheLinearScanWould) {
    ScanModel model(*ParaShape_Get(0));
    // A fixed seed makes every run identical, so a failing step number can be reproduced.
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper bits because the low bits of such a generator repeat after short cycles.
        return (seed >> 16) % n;
    };
    std::vector<std::int32_t> held;
    for (int step = 0; step < 4000; ++step) {
        const unsigned op = next(10);
        // Out of ten, five draws intern, four release and one adds a reference; with nothing held
        // it interns whatever was drawn.
        if (op < 5 || held.empty()) {
            // Only 40 margins exist, so equal records come up often and sharing is exercised as
            // well as growth.
            ParaShape rec = indented(static_cast<std::int32_t>(next(40)));
            if (next(8) == 0) rec = *ParaShape_Get(0);  // the default itself
            const std::int32_t want = model.intern(rec);
            const std::int32_t got = Pool_Intern(rec);
            ASSERT_EQ(got, want) << "step " << step;
            held.push_back(got);
        } else if (op < 9) {
            const std::size_t k = next(static_cast<unsigned>(held.size()));
            const std::int32_t i = held[k];
            // The list has one item per reference, so an index may occur several times and only
            // one occurrence goes.
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
            ParaShape_Release(i);
            if (model.slots[i].refs > 0) --model.slots[i].refs;
        } else {
            // Reviving an unreferenced slot, which callers should not do but
            // which must not upset the order of equal entries.
            const std::int32_t i =
                static_cast<std::int32_t>(next(static_cast<unsigned>(model.slots.size())));
            ParaShape_AddRef(i);
            ++model.slots[i].refs;
            // The added reference is listed like an interned one, so a later release can take it
            // back.
            held.push_back(i);
        }
    }
}

}  // namespace
