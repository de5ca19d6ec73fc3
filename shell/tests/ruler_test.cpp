// The rulers' arithmetic as tables: the tab table's operations, the
// scales' ticks and labels, what the mouse is over, and what ending a drag
// does to the paragraph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/rulers/ruler_geometry.h"
#include "shell/rulers/tab_table.h"

namespace {

// Fills entries from the front in the order given, without sorting, so callers list positions in
// ascending order. The list can hold at most kTabStops values; entries past it keep their default.
TabSet tabsAt(std::initializer_list<std::int32_t> positions) {
    TabSet tabs;
    int i = 0;
    for (std::int32_t p : positions) tabs.stops[i++] = TabStop{kTabLeft, 0, p};
    return tabs;
}

// Trailing zeros are stripped because position 0 marks an empty entry. A zero between two stops
// stays in the result, so a table left with a gap fails the comparison instead of passing as
// packed.
std::vector<std::int32_t> positions(const TabSet& tabs) {
    std::vector<std::int32_t> out;
    for (const TabStop& s : tabs.stops) out.push_back(s.pos);
    while (!out.empty() && out.back() == 0) out.pop_back();
    return out;
}

// Stops at 100, 200, up to 4000, one in every entry, so no empty entry is left for an insertion.
TabSet fullTable() {
    TabSet tabs;
    for (int i = 0; i < kTabStops; ++i) tabs.stops[i] = TabStop{kTabLeft, 0, (i + 1) * 100};
    return tabs;
}

TEST(TabTableTest, InsertKeepsOrderRefusesDuplicatesAndKeepsAFullTable) {
    struct Case {
        const char* what;
        TabSet before;
        std::int32_t position;
        // Index where the new stop landed, or one of the refusal codes. The codes are negative,
        // which is what the check on c.answer below relies on.
        int answer;
        std::vector<std::int32_t> after;
    };
    const std::vector<Case> cases = {
        {"into an empty table", tabsAt({}), 500, 0, {500}},
        {"between two", tabsAt({100, 900}), 500, 1, {100, 500, 900}},
        {"before all", tabsAt({100, 900}), 50, 0, {50, 100, 900}},
        {"after all", tabsAt({100, 900}), 1000, 2, {100, 900, 1000}},
        {"on a stop's place", tabsAt({100, 900}), 900, kTabExists, {100, 900}},
        {"at the text's edge (0 marks empty)", tabsAt({100}), 0, kTabExists, {100}},
    };
    for (const Case& c : cases) {
        TabSet tabs = c.before;
        // Inserted as a right stop with leader 1, while the stops already there are left stops
        // with leader 0. The checks after it can therefore tell the new entry from a neighbour
        // that was shifted.
        EXPECT_EQ(Tab_Insert(tabs, c.position, kTabRight, 1), c.answer) << c.what;
        EXPECT_EQ(positions(tabs), c.after) << c.what;
        if (c.answer >= 0) {
            EXPECT_EQ(tabs.stops[c.answer].kind, kTabRight) << c.what;
            EXPECT_EQ(tabs.stops[c.answer].leader, 1) << c.what;
        }
    }
    // Forty stops: a new one in the middle drops nothing, the rightmost
    // stop stays.
    TabSet full = fullTable();
    // 1550 falls between the stops at 1500 and 1600, so the refusal comes from the full table and
    // not from a duplicate.
    EXPECT_EQ(Tab_Insert(full, 1550, kTabLeft, 0), kTabFull);
    EXPECT_EQ(full, fullTable());
    EXPECT_EQ(Tab_Count(full), 40);
}

TEST(TabTableTest, RemoveMoveClearAndCount) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*op)(TabSet&);
        std::vector<std::int32_t> after;
    };
    // Each operation starts from 100, 500, 900. Tab_Move takes the new position first and the
    // entry's index second. Index 40 is one past the last entry and index 7 is empty; both must
    // leave the table alone. Clearing from 500 includes the stop at 500, while clearing from 501
    // spares it.
    const std::vector<Case> cases = {
        {"remove the middle", [](TabSet& t) { Tab_Remove(t, 1); }, {100, 900}},
        {"remove the last", [](TabSet& t) { Tab_Remove(t, 2); }, {100, 500}},
        {"remove beyond", [](TabSet& t) { Tab_Remove(t, 40); }, {100, 500, 900}},
        {"move past another", [](TabSet& t) { Tab_Move(t, 1000, 0); }, {500, 900, 1000}},
        {"move onto another merges", [](TabSet& t) { Tab_Move(t, 900, 0); }, {500, 900}},
        {"move an empty entry", [](TabSet& t) { Tab_Move(t, 50, 7); }, {100, 500, 900}},
        {"clear from a stop", [](TabSet& t) { Tab_ClearFrom(t, 500); }, {100}},
        {"clear from between", [](TabSet& t) { Tab_ClearFrom(t, 501); }, {100, 500}},
        {"clear all", [](TabSet& t) { Tab_ClearAll(t); }, {}},
    };
    for (const Case& c : cases) {
        TabSet tabs = tabsAt({100, 500, 900});
        c.op(tabs);
        EXPECT_EQ(positions(tabs), c.after) << c.what;
        EXPECT_EQ(Tab_Count(tabs), static_cast<int>(c.after.size())) << c.what;
    }
    // A moved stop keeps its kind and leader.
    TabSet tabs = tabsAt({100, 500});
    tabs.stops[0] = TabStop{kTabDecimal, 1, 100};
    // The answer is the stop's new index: going from 100 to 700 it passes the stop at 500, so
    // entry 0 becomes entry 1.
    EXPECT_EQ(Tab_Move(tabs, 700, 0), 1);
    EXPECT_EQ(tabs.stops[1], (TabStop{kTabDecimal, 1, 700}));
}

// The stops are scattered over entries 0, 3, 7 and 39 so that sorting must also close the gaps.
// The negative position comes after the positive ones, yet still counts as a stop: 100, 400, 900,
// -50 gives a count of 4.
TEST(TabTableTest, SortPutsStopsFirstByPositionAndNegativesLast) {
    TabSet tabs;
    tabs.stops[0] = TabStop{kTabLeft, 0, 900};
    tabs.stops[3] = TabStop{kTabRight, 0, -50};
    tabs.stops[7] = TabStop{kTabLeft, 0, 100};
    tabs.stops[39] = TabStop{kTabCenter, 1, 400};
    Tab_Sort(tabs);
    EXPECT_EQ(positions(tabs), (std::vector<std::int32_t>{100, 400, 900, -50}));
    EXPECT_EQ(tabs.stops[1].kind, kTabCenter);
    EXPECT_EQ(Tab_Count(tabs), 4);
}

TEST(RulerScaleTest, LabelsFollowTheUnit) {
    // At the default scale (120 px per inch): centimetres every 50 mm in
    // unit 0, inches in unit 1, step counts in units 2-4.
    const RulerScale scale;
    struct Case {
        int unit;
        std::vector<int> labels;  // the first four
        int labelSpacing;         // pixels between two labels
    };
    // In unit 0 labels 5 cm apart are 71 * 50 = 3550 units, about 237 px at 15 units a pixel. In
    // unit 1 an inch is 1800 units, hence 120 px.
    const std::vector<Case> cases = {
        {0, {0, 5, 10, 15}, scale.toPixels(71 * 50)},
        {1, {0, 1, 2, 3}, 120},
        {2, {0, 10, 20, 30}, 80},
        {3, {0, 10, 20, 30}, 100},
        {4, {0, 10, 20, 30}, 120},
    };
    for (const Case& c : cases) {
        // 18000 units are 1200 px here, long enough for four labels in each unit. The last
        // argument, -1, sets no pixel limit.
        const auto ticks = Ruler_Ticks(true, c.unit, scale, 0, 18000, -1);
        std::vector<int> labels;
        std::vector<int> at;
        // Ticks without a number carry a negative label and are passed over, so the spacing is
        // measured between labelled ticks.
        for (const RulerTick& t : ticks)
            if (t.label >= 0) {
                labels.push_back(t.label);
                at.push_back(t.at);
            }
        ASSERT_GE(labels.size(), 4u) << c.unit;
        labels.resize(4);
        EXPECT_EQ(labels, c.labels) << c.unit;
        // One pixel of slack, because tick places are whole pixels and a spacing such as 3550 / 15
        // is not.
        EXPECT_NEAR(at[1] - at[0], c.labelSpacing, 1) << c.unit;
    }
    // Unit 0 vertically labels every major tick (every centimetre).
    std::vector<int> vertical;
    for (const RulerTick& t : Ruler_Ticks(false, 0, scale, 0, 9000, -1))
        if (t.label >= 0) vertical.push_back(t.label);
    EXPECT_EQ(std::vector<int>(vertical.begin(), vertical.begin() + 3),
              (std::vector<int>{0, 1, 2}));
}

TEST(RulerScaleTest, TickLengthsShrinkWithTheScaleAndStopAtTheLimit) {
    // At 120 px per inch, unit 1: eighths of 15 px; halves 5 px, inches 8.
    const RulerScale scale;
    // 1800 units are one inch, 120 px, giving eight ticks at 0, 15, up to 105. The tick at 120
    // belongs to the next inch. Index 0 is the inch, index 4 the half at 60 px, index 1 a plain
    // eighth.
    const auto ticks = Ruler_Ticks(true, 1, scale, 0, 1800, -1);
    ASSERT_EQ(ticks.size(), 8u);
    EXPECT_EQ(ticks[0].length, 8);
    EXPECT_EQ(ticks[4].length, 5);
    EXPECT_EQ(ticks[1].length, 2);
    // A tenth of the scale: eighths of 1.5 px have no tick of their own.
    const RulerScale small{1, 150};
    for (const RulerTick& t : Ruler_Ticks(true, 1, small, 0, 1800, -1))
        EXPECT_NE(t.length, 2) << t.at;
    // Negative pixels are skipped, the limit stops the walk.
    const auto clipped = Ruler_Ticks(true, 1, scale, -900, 1800, 60);
    ASSERT_FALSE(clipped.empty());
    EXPECT_GE(clipped.front().at, 0);
    EXPECT_LT(clipped.back().at, 60);
}

// A paragraph laid on a 600-px ruler at the default scale (15 units a
// pixel): the margin at 1500 units (100 px), the text from there over
// 6000 units (400 px), left indent 300, first line +150, right indent 600,
// stops at 1500 (left) and 3000 (right).
RulerParaRec sampleParagraph() {
    // The fields use different origins: textLeft counts from the margin, leftIndent and the stops
    // from the text's left edge, firstLine from the left indent, and rightIndent inwards from the
    // text's right edge.
    RulerParaRec rec;
    rec.paperLeft = 0;
    rec.paperWidth = 9000;
    rec.leftMargin = 1500;
    rec.rightMargin = 1500;
    rec.textLeft = 0;
    rec.textWidth = 6000;
    rec.leftIndent = 300;
    rec.firstLine = 150;
    rec.rightIndent = 600;
    rec.tabs.stops[0] = TabStop{kTabLeft, 0, 1500};
    rec.tabs.stops[1] = TabStop{kTabRight, 0, 3000};
    return rec;
}

// The view keeps a pointer to the record's tab table, so the record must outlive the view; do not
// pass a temporary. The width of 600 px is the paper's 9000 units at 15 a pixel.
RulerView viewOf(const RulerParaRec& rec, bool corner = true) {
    RulerView v;
    v.marks = Ruler_ToAbsolute(rec);
    v.tabs = &rec.tabs;
    v.width = 600;
    v.corner = corner;
    return v;
}

TEST(RulerGeometryTest, MarkersStandAtTheirAbsolutePlacesAndGoBack) {
    const RulerParaRec rec = sampleParagraph();
    const RulerMarks m = Ruler_ToAbsolute(rec);
    EXPECT_EQ(m.margin, 1500);
    EXPECT_EQ(m.textLeft, 1500);
    EXPECT_EQ(m.textRight, 7500);
    // 1500 + 300 = 1800 for the left indent, then 1800 + 150 = 1950 for the first line, and 7500 -
    // 600 = 6900 for the right indent.
    EXPECT_EQ(m.leftIndent, 1800);
    EXPECT_EQ(m.firstLine, 1950);
    EXPECT_EQ(m.rightIndent, 6900);
    RulerParaRec back;
    Ruler_ToRelative(m, &back);
    EXPECT_EQ(back.leftIndent, 300);
    EXPECT_EQ(back.firstLine, 150);
    EXPECT_EQ(back.rightIndent, 600);
}

TEST(RulerGeometryTest, WhatTheMouseIsOver) {
    const RulerParaRec rec = sampleParagraph();
    const RulerView v = viewOf(rec);
    // Pixels: left indent 120, first line 130, right indent 460, stops at
    // 200 and 300.
    struct Case {
        int x, y;
        int part;
        // Index of the stop that was hit, or -1 when the part is not a stop.
        int tab;
        // True when the mouse is on the lower box of the left indent marker, whose drag takes the
        // first line along.
        bool moveBoth;
    };
    // The upper band (y 5) holds the first line marker and the stops, the lower band (y 12 and 15)
    // the indents. Markers are hit a few pixels off centre, as at 297 for the stop at 300. A free
    // place for a stop lies between the first line and the right indent, so 125 and 480 give
    // nothing.
    const std::vector<Case> cases = {
        {590, 10, kRulerKindBox, -1, false},  {10, 10, kRulerCorner, -1, false},
        {131, 5, kRulerFirstLine, -1, false}, {202, 5, kRulerTabStop, 0, false},
        {297, 5, kRulerTabStop, 1, false},    {250, 5, kRulerFreeTab, -1, false},
        {125, 5, kRulerNothing, -1, false},   {480, 5, kRulerNothing, -1, false},
        {118, 12, kRulerLeftIndent, -1, false}, {121, 15, kRulerLeftIndent, -1, true},
        {462, 12, kRulerRightIndent, -1, false}, {250, 12, kRulerNothing, -1, false},
    };
    for (const Case& c : cases) {
        const RulerHit hit = Ruler_HitTest(v, c.x, c.y);
        EXPECT_EQ(hit.part, c.part) << c.x << "," << c.y;
        EXPECT_EQ(hit.tab, c.tab) << c.x << "," << c.y;
        EXPECT_EQ(hit.moveBoth, c.moveBoth) << c.x << "," << c.y;
    }
    // Without the corner box its place is the ruler's.
    EXPECT_EQ(Ruler_HitTest(viewOf(rec, false), 10, 10).part, kRulerNothing);
}

TEST(RulerGeometryTest, EndingADrag) {
    const RulerParaRec rec = sampleParagraph();
    const RulerView v = viewOf(rec);
    struct Case {
        const char* what;
        // In order: the kind of drag, the index of the stop or -1, whether the first line moves
        // too, how far from the marker's centre it was grabbed, and the kind in the new-stop box.
        RulerDragState drag;
        int x, y;
        int kind;
        bool changed;
        std::int32_t left, first, right;  // relative, as the document keeps them
        std::vector<std::int32_t> tabs;
    };
    // Pixels become units times 15, less the text's edge at 1500. Left indent at 160: 2400 - 1500
    // = 900; the first line stood 450 from the edge, so alone it becomes 450 - 900 = -450. At 540
    // the indent is held at the text width, 6000, giving 450 - 6000 = -5550. Grabbed 3 px off
    // centre, 163 counts as 160. Right indent at 400: 7500 - 6000 = 1500.
    const std::vector<Case> cases = {
        {"left indent alone: the first line stays on the paper",
         {kDragLeftIndent, -1, false, 0, 0}, 160, 12, kDragLeftIndent, true, 900, -450, 600,
         {1500, 3000}},
        {"left indent with the first line", {kDragLeftIndent, -1, true, 0, 0}, 160, 15,
         kDragLeftIndent, true, 900, 150, 600, {1500, 3000}},
        {"left indent held off its centre", {kDragLeftIndent, -1, false, 3, 0}, 163, 12,
         kDragLeftIndent, true, 900, -450, 600, {1500, 3000}},
        {"left indent past the text's left edge", {kDragLeftIndent, -1, true, 0, 0}, 50, 12,
         kDragLeftIndent, true, 0, 150, 600, {1500, 3000}},
        {"left indent past the right edge stays in the band", {kDragLeftIndent, -1, false, 0, 0},
         540, 12, kDragLeftIndent, true, 6000, -5550, 600, {1500, 3000}},
        {"an indent let go above the ruler still counts", {kDragRightIndent, -1, false, 0, 0},
         400, -40, kDragRightIndent, true, 300, 150, 1500, {1500, 3000}},
        {"an indent let go beside the ruler changes nothing", {kDragRightIndent, -1, false, 0, 0},
         620, 12, kDragRightIndent, false, 300, 150, 600, {1500, 3000}},
        {"first line", {kDragFirstLine, -1, false, 0, 0}, 110, 5, kDragFirstLine, true, 300, -150,
         600, {1500, 3000}},
        {"a stop moved", {kDragTab, 0, false, 0, 0}, 400, 5, kDragTab, true, 300, 150, 600,
         {3000, 4500}},
        {"a stop dragged below the ruler is removed", {kDragTab, 1, false, 0, 0}, 300, 30,
         kDragTabRemoved, true, 300, 150, 600, {1500}},
        {"a new stop of the box's kind", {kDragNewTab, -1, false, 0, 6}, 250, 5, kDragNewTab, true,
         300, 150, 600, {1500, 2250, 3000}},
        {"a new stop let go off the ruler is dropped", {kDragNewTab, -1, false, 0, 1}, 250, 25,
         kDragNewTabDropped, false, 300, 150, 600, {1500, 3000}},
        {"a new stop on a stop's place", {kDragNewTab, -1, false, 0, 0}, 200, 5, kDragNewTab,
         false, 300, 150, 600, {1500, 3000}},
    };
    for (const Case& c : cases) {
        // The sample record is const and the outcome comes back in end.rec, so every case starts
        // from the same paragraph.
        const RulerDragEnd end = Ruler_EndDrag(rec, v, c.drag, c.x, c.y);
        EXPECT_EQ(end.kind, c.kind) << c.what;
        EXPECT_EQ(end.changed, c.changed) << c.what;
        EXPECT_EQ(end.rec.leftIndent, c.left) << c.what;
        EXPECT_EQ(end.rec.firstLine, c.first) << c.what;
        EXPECT_EQ(end.rec.rightIndent, c.right) << c.what;
        EXPECT_EQ(positions(end.rec.tabs), c.tabs) << c.what;
        // A stop refused as a duplicate must not be reported as a full table either.
        EXPECT_FALSE(end.tableFull) << c.what;
    }
    // The new stop takes the box's kind and leader (6: centre, dotted).
    const RulerDragEnd made = Ruler_EndDrag(rec, v, {kDragNewTab, -1, false, 0, 6}, 250, 5);
    // 250 px is 3750 units, less 1500 gives 2250, which sorts between 1500 and 3000 and so lands
    // at index 1.
    EXPECT_EQ(made.rec.tabs.stops[1], (TabStop{kTabCenter, 1, 2250}));
    // The changed flags are kept per field: adding a stop marks the tabs and leaves the left
    // indent unmarked.
    EXPECT_TRUE(made.rec.changed[kRulerChangedTabs]);
    EXPECT_FALSE(made.rec.changed[kRulerChangedLeft]);
    // A full table keeps its stops and says so.
    RulerParaRec full = rec;
    full.tabs = fullTable();
    const RulerDragEnd refused =
        Ruler_EndDrag(full, viewOf(full), {kDragNewTab, -1, false, 0, 0}, 103, 5);
    EXPECT_TRUE(refused.tableFull);
    EXPECT_FALSE(refused.changed);
    EXPECT_EQ(refused.rec.tabs, fullTable());
}

}  // namespace
