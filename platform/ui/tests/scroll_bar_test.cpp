// The document scroll bar: every action of the mouse becomes a request to
// the parent, the bar itself moves only when the program says, the
// dragged place is read while the parent handles it, and ranges beyond
// 32 bits keep their units. The page button tells its parent its id.
#include "platform/ui/scroll_bar.h"

#include <array>

#include "platform/ui/tests/scroll_bar_support.h"
#include "platform/ui/tests/toolbar_support.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using namespace uitest;

class ScrollBarTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(Ui_RegisterScrollClasses());
    }

    HWND makeBar(HWND parent, bool vertical, int w, int h) {
        return CreateWindowEx(0, kScrollBarClass, "",
                              WS_CHILD | WS_VISIBLE | (vertical ? kScrollBarVertical : 0), 0, 0, w,
                              h, parent, ChildIdMenu(0x69), nullptr, nullptr);
    }

    static void setBar(HWND bar, std::int64_t maximum, std::int64_t page, std::int64_t pos) {
        L20_SetScrollRange(bar, kScrollCtl, 0, maximum, TRUE);
        L20_SetScrollPage(bar, kScrollCtl, page, TRUE);
        L20_SetScrollPos(bar, kScrollCtl, pos, TRUE);
    }

    // The scroll requests the parent received: (code, bar position read
    // while it handled the request).
    std::vector<std::pair<WORD, std::int64_t>> requests;
    void recordRequests(HWND parent, UINT which) {
        handlers()[parent] = [this, which](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
            if (m == which)
                requests.emplace_back(LOWORD(w),
                                      L20_GetScrollPos(reinterpret_cast<HWND>(l), kScrollCtl));
            return false;
        };
    }
};

TEST_F(ScrollBarTest, ArrowsAndTroughBecomeRequestsAndMoveNothingByThemselves) {
    HWND top = makeTopLevel(300, 400);
    HWND bar = makeBar(top, true, 16, 300);
    ASSERT_NE(bar, nullptr);
    setBar(bar, 9999, 1000, 4000);
    recordRequests(top, WM_VSCROLL);
    struct Case {
        UiScrollPart part;
        WORD code;
    };
    const std::array<Case, 4> cases = {{{UiScrollPart::LineDown, SB_LINEDOWN},
                                         {UiScrollPart::LineUp, SB_LINEUP},
                                         {UiScrollPart::PageDown, SB_PAGEDOWN},
                                         {UiScrollPart::PageUp, SB_PAGEUP}}};
    for (const Case& c : cases) {
        requests.clear();
        ASSERT_TRUE(UiTest_ClickScrollBar(bar, c.part));
        drain();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].first, c.code);
        EXPECT_EQ(L20_GetScrollPos(bar, kScrollCtl), 4000) << "the program moves the bar";
    }
    // The request carries the bar and no position of its own.
    const auto got = received(top, WM_VSCROLL);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(reinterpret_cast<HWND>(got.back().lParam), bar);
    EXPECT_EQ(HIWORD(got.back().wParam), 0);
}

TEST_F(ScrollBarTest, ADraggedThumbReportsWhereItIsOnceForMovesThatWaited) {
    HWND top = makeTopLevel(400, 100);
    HWND bar = makeBar(top, false, 300, 16);
    setBar(bar, 99999, 10000, 0);
    recordRequests(top, WM_HSCROLL);
    ASSERT_TRUE(UiTest_DragThumb(bar, 0.5, 5));
    EXPECT_TRUE(Ui_ScrollBarDragging(bar));
    drain();
    // Five moves waited: one request, read at the thumb's last place.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, SB_THUMBTRACK);
    EXPECT_NEAR(static_cast<double>(requests[0].second), 45000.0, 1500.0);
    // The program has not moved the bar: it keeps its position once the
    // request is handled, and the thumb is let go at the dragged place.
    ASSERT_TRUE(UiTest_ReleaseThumb(bar));
    drain();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].first, SB_THUMBPOSITION);
    EXPECT_EQ(requests[1].second, requests[0].second);
    EXPECT_FALSE(Ui_ScrollBarDragging(bar));
    EXPECT_EQ(L20_GetScrollPos(bar, kScrollCtl), 0);
}

// A view that follows the thumb moves the bar while the thumb is held and
// ignores the release: the thumb let go stays where the view is.
TEST_F(ScrollBarTest, AThumbLetGoStandsWhereTheProgramMovedTheBarDuringTheDrag) {
    HWND top = makeTopLevel(300, 400);
    HWND bar = makeBar(top, true, 16, 300);
    setBar(bar, 99999, 10000, 0);
    handlers()[top] = [bar](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
        if (m == WM_VSCROLL && LOWORD(w) == SB_THUMBTRACK)
            L20_SetScrollPos(bar, kScrollCtl, L20_GetScrollPos(bar, kScrollCtl), TRUE);
        return false;
    };
    const RECT before = UiTest_ScrollBarPart(bar, UiScrollPart::Thumb);
    ASSERT_TRUE(UiTest_DragThumb(bar, 0.9, 4));
    drain();
    const RECT held = UiTest_ScrollBarPart(bar, UiScrollPart::Thumb);
    ASSERT_GT(held.top, before.top + 100);
    ASSERT_TRUE(UiTest_ReleaseThumb(bar));
    drain();
    const RECT after = UiTest_ScrollBarPart(bar, UiScrollPart::Thumb);
    EXPECT_NEAR(after.top, held.top, 3) << "the thumb went back to where the drag began";
    EXPECT_GT(L20_GetScrollPos(bar, kScrollCtl), 80000);
}

TEST_F(ScrollBarTest, RangesBeyondThirtyTwoBitsKeepTheirUnits) {
    HWND top = makeTopLevel(300, 400);
    HWND bar = makeBar(top, true, 16, 300);
    const std::int64_t maximum = std::int64_t{6} << 32;  // about 25.8 billion
    setBar(bar, maximum, 20000, 17'000'000'001);
    EXPECT_EQ(L20_GetScrollMax(bar, kScrollCtl), maximum);
    EXPECT_EQ(L20_GetScrollPage(bar, kScrollCtl), 20000);
    EXPECT_EQ(L20_GetScrollPos(bar, kScrollCtl), 17'000'000'001);
    recordRequests(top, WM_VSCROLL);
    ASSERT_TRUE(UiTest_DragThumb(bar, 1.0, 3));
    ASSERT_TRUE(UiTest_ReleaseThumb(bar));
    drain();
    ASSERT_FALSE(requests.empty());
    // The thumb at the end stands for the last page, whatever the scale.
    const std::int64_t last = maximum - 20000 + 1;
    EXPECT_NEAR(static_cast<double>(requests.back().second), static_cast<double>(last),
                static_cast<double>(maximum) / (1 << 29));
    EXPECT_LE(requests.back().second, last);
}

TEST_F(ScrollBarTest, TheWheelOverTheBarGoesToTheWindowThatTypes) {
    HWND top = makeTopLevel(300, 400);
    HWND edit = makeChild(top, 101, 0, 0, 200, 300);
    HWND bar = makeBar(top, true, 16, 300);
    SetFocus(edit);
    setBar(bar, 9999, 1000, 0);
    ASSERT_TRUE(UiTest_WheelOverScrollBar(bar, -1));
    drain();
    const auto wheel = received(edit, WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(static_cast<std::int16_t>(HIWORD(wheel[0].wParam)), -120);
    EXPECT_TRUE(received(top, WM_VSCROLL).empty());
}

TEST_F(ScrollBarTest, APageButtonTellsItsParentItsId) {
    HWND top = makeTopLevel(300, 400);
    HWND button = CreateWindowEx(0, kMarkButtonClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 16, 16, top,
                                 ChildIdMenu(113), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    Ui_MarkButtonSetNotify(button, 2034);
    ASSERT_TRUE(UiTest_ClickToolButton(button, 0));
    drain();
    const auto got = received(top, 2034);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].wParam, 0u);
    EXPECT_EQ(HIWORD(static_cast<std::uint64_t>(got[0].lParam)), 113);
}

}  // namespace
