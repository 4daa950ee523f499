// The item scroller: layout along the step, bounds, drags and drag-offs, flings, settling, taps and
// double taps, shortcut keys, hover and drawing order, driven through the input store and a
// manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollSorter.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScrollerDelegate.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "tests/Framework/NewFramework/Graphics/Objects/NodeTestSupport.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// What a delegate heard, as "kind index".
class CRecordingScrollerDelegate : public CDynamicScrollerDelegate
{
public:
    void ScrollerCenterItemChanged(CDynamicScroller*, int item) override { Record("centre", item); }
    void ScrollerClickedItem(CDynamicScroller*, int item) override { Record("click", item); }
    void ScrollerDoubleTappedItem(CDynamicScroller*, int item) override { Record("double", item); }
    void ScrollerDraggedOffItem(CDynamicScroller*, int item) override { Record("dragoff", item); }
    void ScrollerFirstTouchItem(CDynamicScroller*, int item) override { Record("first", item); }
    void ScrollerKeyPressItem(CDynamicScroller*, int item) override { Record("key", item); }
    void ScrollerForceTouchItem(CDynamicScroller*, int item) override { Record("force", item); }

    // The events of one kind, in order.
    std::vector<int> Of(const std::string& kind) const
    {
        std::vector<int> items;
        for (const auto& [k, item] : events)
        {
            if (k == kind)
                items.push_back(item);
        }
        return items;
    }

    std::vector<std::pair<std::string, int>> events;

private:
    void Record(const std::string& kind, int item) { events.emplace_back(kind, item); }
};

// An item that notes when it is drawn and processed.
class CProbeItem : public CBaseScrollerItem
{
public:
    CProbeItem(std::vector<int>* drawn, int tag) : m_drawn(drawn), m_tag(tag) { SetWH(CVec2(40.0f, 40.0f)); }
    void Draw(bool drawChildren) override
    {
        if (m_drawn)
            m_drawn->push_back(m_tag);
        CBaseScrollerItem::Draw(drawChildren);
    }
    void Process(const SGameTime& /*time*/) override { ++processed; }

    int processed = 0;

private:
    std::vector<int>* m_drawn;
    int m_tag;
};

class CReversingSorter : public CBaseScrollSorter
{
public:
    void GetDrawOrder(const std::vector<CBaseScrollerItem*>& items, std::vector<unsigned>& order) override
    {
        CBaseScrollSorter::GetDrawOrder(items, order);
        std::reverse(order.begin(), order.end());
        order.push_back(99); // an index no item has
    }
};

// A horizontal scroller centred at (200, 100), 300 × 100 points, items every 50 points: with
// s = 0, item i stands at x = 200 + 50 i.
class DynamicScrollerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pointers.m_pInput = &input;
        pointers.m_pTransitions = &transitions;
        scroller = std::make_unique<CDynamicScroller>(&pointers, CVec2(200.0f, 100.0f), CVec2(300.0f, 100.0f));
        scroller->m_vStep = CVec2(50.0f, 0.0f);
        scroller->m_fStepLength = 50.0f;
        scroller->AddDelegate(&delegate);
    }
    void TearDown() override { scroller.reset(); }

    void AddItems(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* item = new CProbeItem(&drawn, i);
            items.push_back(item);
            scroller->AddItem(item);
        }
    }

    void Press(float x, float y, float pressure = 1.0f)
    {
        input.SetFirstTouch(0, x, y, &finger, POINTER_NONE, pressure);
    }
    void Move(float x, float y, float pressure = 1.0f)
    {
        input.SetContinuedTouch(0, x, y, &finger, POINTER_NONE, pressure);
    }
    void Release(float x, float y) { input.SetReleasedTouch(0, x, y, &finger, POINTER_NONE); }

    // One frame as the application runs it, then the clock moves on to the next frame.
    void Frame(float dt = 0.1f)
    {
        time.fDeltaTime = dt;
        time.dTotalTime += dt;
        transitions.ProcessTransitions(dt);
        scroller->Input(time);
        scroller->Process(time);
        input.EndOfFrame();
        clock.Advance(dt);
    }
    void Frames(int count, float dt = 0.1f)
    {
        for (int i = 0; i < count; ++i)
            Frame(dt);
    }

    // A tap at the point: press, one frame, release, one frame.
    void Tap(float x, float y)
    {
        Press(x, y);
        Frame(0.05f);
        Release(x, y);
        Frame(0.05f);
    }

    CManualClock clock{100.0};
    CScopedClock scopedClock{clock};
    CInput input;
    CTransitions transitions;
    IBasePointers pointers;
    std::unique_ptr<CDynamicScroller> scroller;
    CRecordingScrollerDelegate delegate;
    std::vector<CProbeItem*> items;
    std::vector<int> drawn;
    SGameTime time;
    int finger = 0;
};

TEST_F(DynamicScrollerTest, ItemsStandAtTheirSlotAlongTheStepAndTheNearestIsTheCentreItem)
{
    AddItems(5);
    EXPECT_EQ(delegate.Of("centre"), std::vector<int>{0}) << "the first layout reports item 0";
    scroller->SetIncrementalScroll(-2.3f);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(items[i]->GetX(), (i - 2.3f) * 50.0f) << i;
        EXPECT_FLOAT_EQ(items[i]->m_fOffsetInItems, i - 2.3f) << i;
        EXPECT_FLOAT_EQ(items[i]->m_fOffset, (i - 2.3f) * 50.0f) << i;
        EXPECT_EQ(items[i]->m_iIndex, i);
    }
    EXPECT_EQ(scroller->GetCurrentItem(), 2);
    EXPECT_EQ(scroller->GetPreviousCurrentItem(), 0);
    EXPECT_EQ(delegate.Of("centre"), (std::vector<int>{0, 2}));
    EXPECT_FLOAT_EQ(scroller->GetScrollOffset(), -2.3f * 50.0f);
    for (CProbeItem* item : items)
        EXPECT_EQ(item->processed, 1) << "an incremental scroll processes every item once";
}

TEST_F(DynamicScrollerTest, EqualDistancesMakeTheLowerIndexTheCentreItem)
{
    AddItems(3);
    scroller->SetIncrementalScroll(-2.0f);
    scroller->SetIncrementalScroll(-1.5f);
    EXPECT_EQ(scroller->GetCurrentItem(), 1);
}

TEST_F(DynamicScrollerTest, GetItemWrapsAroundBothEndsAndAnEmptyScrollerHasNone)
{
    EXPECT_EQ(scroller->GetItem(0), nullptr);
    EXPECT_EQ(scroller->HitTestItems(CVec2(200.0f, 100.0f)), -1);
    AddItems(5);
    EXPECT_EQ(scroller->GetItem(-1), items[4]);
    EXPECT_EQ(scroller->GetItem(5), items[0]);
    EXPECT_EQ(scroller->GetItem(-7), items[3]);
}

TEST_F(DynamicScrollerTest, InsertingRenumbersAndIndicesPastTheEndAppend)
{
    AddItems(2);
    auto* front = new CProbeItem(nullptr, 10);
    auto* back = new CProbeItem(nullptr, 11);
    scroller->AddItemIndex(front, 0);
    scroller->AddItemIndex(back, 42);
    scroller->AddItem(front); // already listed: ignored
    ASSERT_EQ(scroller->GetItemCount(), 4);
    EXPECT_EQ(scroller->GetItem(0), front);
    EXPECT_EQ(scroller->GetItem(3), back);
    EXPECT_EQ(items[0]->m_iIndex, 1);
    EXPECT_EQ(back->m_iIndex, 3);
    EXPECT_EQ(front->GetParent(), scroller.get());
    EXPECT_EQ(front->m_pScroller, scroller.get());
    EXPECT_FLOAT_EQ(back->GetX(), 150.0f);
}

TEST_F(DynamicScrollerTest, OwningAddsAnswerTheItemTheyListed)
{
    AddItems(1);
    CProbeItem* back = scroller->AddItem(std::make_unique<CProbeItem>(nullptr, 10));
    CProbeItem* front = scroller->AddItemIndex(std::make_unique<CProbeItem>(nullptr, 11), 0);
    ASSERT_EQ(scroller->GetItemCount(), 3);
    EXPECT_EQ(scroller->GetItem(0), front);
    EXPECT_EQ(scroller->GetItem(2), back);
    EXPECT_EQ(back->m_iIndex, 2);
    EXPECT_EQ(front->m_pScroller, scroller.get());
    EXPECT_TRUE(front->IsOwnedByParent());
    EXPECT_EQ(scroller->AddItem(std::unique_ptr<CProbeItem>()), nullptr);
    EXPECT_EQ(scroller->GetItemCount(), 3);
}

TEST_F(DynamicScrollerTest, RemovingKeepsTheNodeAttachedAndDeletingDestroysIt)
{
    AddItems(3);
    scroller->RemoveItem(7);
    scroller->RemoveItem(-1);
    EXPECT_EQ(scroller->GetItemCount(), 3);

    CProbeItem* removed = items[0];
    scroller->RemoveItem(removed);
    EXPECT_EQ(scroller->GetItemCount(), 2);
    EXPECT_EQ(removed->GetParent(), scroller.get()) << "still a child; the caller owns it";
    EXPECT_EQ(items[1]->m_iIndex, 0);
    EXPECT_FLOAT_EQ(items[1]->GetX(), 0.0f);

    scroller->DeleteItem(items[2]);
    EXPECT_EQ(scroller->GetItemCount(), 1);
    EXPECT_EQ(ChildrenOf(*scroller), (std::vector<const CBasePositionableObject*>{removed, items[1]}));
    delete removed;
}

TEST_F(DynamicScrollerTest, DeleteChildrenDeletesEveryChildOnceAndEmptiesTheList)
{
    AddItems(3);
    auto* label = new CBasePositionableObject();
    label->SetParent(scroller.get());
    items[1]->AddChild(new CBasePositionableObject());
    scroller->DeleteChildren();
    EXPECT_EQ(scroller->GetItemCount(), 0);
    EXPECT_TRUE(scroller->GetChildren().empty());
    EXPECT_EQ(scroller->GetCurrentItem(), -1);
    EXPECT_EQ(delegate.Of("centre").back(), -1);
}

struct SRestrictCase
{
    const char* name;
    eRestrictScrollMode mode;
    float startMargin;
    float request;
    float expected;
};

TEST_F(DynamicScrollerTest, RestrictModesClampTheScrollPosition)
{
    // Ten items; the view is 300 wide, so half of it is v = 150 / 50 = 3 items.
    const SRestrictCase cases[] = {
        {"mode 1 stops the first item at the centre", RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 2.0f, 0.0f},
        {"mode 1 stops the last item at the centre", RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, -20.0f, -9.0f},
        {"mode 1 inside is untouched", RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, -2.5f, -2.5f},
        {"mode 1 margin widens both ends", RESTRICT_SCROLL_ITEM_AT_CENTRE, 1.0f, -20.0f, -10.0f},
        {"mode 2 keeps the first item at the view's left edge", RESTRICT_SCROLL_WITHIN_VIEW, 0.0f, 0.0f, -3.0f},
        {"mode 2 keeps the last item at the view's right edge", RESTRICT_SCROLL_WITHIN_VIEW, 0.0f, -20.0f, -6.0f},
        {"mode 0 does not clamp", RESTRICT_SCROLL_NONE, 0.0f, 7.0f, 7.0f},
    };
    AddItems(10);
    for (const SRestrictCase& c : cases)
    {
        scroller->SetRestrictScrollMode(c.mode, c.startMargin, 0.0f);
        scroller->SetIncrementalScroll(c.request);
        EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), c.expected) << c.name;
        EXPECT_FLOAT_EQ(scroller->GetScrollOffset(), c.expected * 50.0f) << c.name;
    }
}

TEST_F(DynamicScrollerTest, WithinViewModeOnAShortListKeepsTheUpperBound)
{
    // Two items in a view three items wide each way: the range is empty and its upper end wins,
    // both for the clamp and for the settling that follows.
    AddItems(2);
    scroller->SetRestrictScrollMode(RESTRICT_SCROLL_WITHIN_VIEW, 0.0f, 0.5f);
    scroller->SetIncrementalScroll(-1.0f);
    EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), -3.0f);
    std::vector<float> positions;
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.05f);
        positions.push_back(scroller->GetScrollPosition());
    }
    EXPECT_EQ(positions, std::vector<float>(5, -3.0f));
}

TEST_F(DynamicScrollerTest, WithinViewModeSpringsBackFromTheOverscrollMargin)
{
    AddItems(10);
    scroller->SetRestrictScrollMode(RESTRICT_SCROLL_WITHIN_VIEW, 0.0f, 1.0f);
    scroller->SetScrollTransition(-3.0f, -1.0f, 0.5f, TRANSITION_LINEAR);
    Frames(2);
    EXPECT_TRUE(scroller->IsTransitionRunning());
    Frame();
    EXPECT_FALSE(scroller->IsTransitionRunning()) << "the clamp with the overscroll margin ends the glide";
    EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), -2.0f);
    Frames(40);
    EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), -3.0f) << "then it comes to rest on the bound";
}

TEST_F(DynamicScrollerTest, AGlidePastTheBoundEndsWhereTheClampStopsIt)
{
    AddItems(5);
    scroller->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 0.0f);
    scroller->SetScrollTransition(-3.0f, -8.0f, 0.5f, TRANSITION_LINEAR);
    Frame(0.0f);
    EXPECT_TRUE(scroller->IsTransitionRunning());
    Frames(6);
    EXPECT_FALSE(scroller->IsTransitionRunning());
    EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), -4.0f);
    EXPECT_TRUE(transitions.IsEnded(scroller->GetTransitionId()));
}

TEST_F(DynamicScrollerTest, HitTestsAreStrictlyInsideTheViewAndPickTheNearestVisibleSlot)
{
    AddItems(5);
    EXPECT_TRUE(scroller->HitTest(CVec2(51.0f, 100.0f)));
    EXPECT_FALSE(scroller->HitTest(CVec2(50.0f, 100.0f)));
    EXPECT_FALSE(scroller->HitTest(CVec2(200.0f, 150.0f)));
    EXPECT_EQ(scroller->HitTestItems(CVec2(260.0f, 100.0f)), 1);
    EXPECT_EQ(scroller->HitTestItems(CVec2(225.0f, 100.0f)), 0) << "a tie goes to the lower index";
    EXPECT_EQ(scroller->HitTestItems(CVec2(100.0f, 100.0f)), -1) << "left of item 0 nothing is near enough";
    EXPECT_EQ(scroller->HitTestItems(CVec2(400.0f, 100.0f)), -1) << "outside the view";
}

TEST_F(DynamicScrollerTest, SlotsOutsideTheViewAreNotInView)
{
    AddItems(6);
    // The view reaches 150 to each side: slot 3 spans 125 to 175, slot 4 starts at 175.
    EXPECT_TRUE(scroller->ItemInVisibleArea(3));
    EXPECT_FALSE(scroller->ItemInVisibleArea(4));
    EXPECT_FALSE(items[4]->m_bInView);
    EXPECT_FALSE(scroller->ItemInVisibleArea(-1));
    EXPECT_FALSE(scroller->ItemInVisibleArea(6));
}

TEST_F(DynamicScrollerTest, ADragMovesTheListWithTheFinger)
{
    AddItems(5);
    Press(200.0f, 100.0f);
    Frame();
    Move(185.0f, 100.0f); // past the threshold: the drag starts here
    Frame();
    EXPECT_TRUE(scroller->IsDragging());
    Move(85.0f, 100.0f);
    Frame();
    EXPECT_FLOAT_EQ(scroller->GetScrollOffset(), -100.0f);
    EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), -2.0f);
    EXPECT_EQ(scroller->GetCurrentItem(), 2);
    EXPECT_EQ(delegate.Of("first"), (std::vector<int>{0, 0})) << "reported until the touch drags";
}

TEST_F(DynamicScrollerTest, ADragAlongASlantedAxisCountsOnlyItsShareAlongTheAxis)
{
    scroller->m_vStep = CVec2(30.0f, 40.0f);
    AddItems(5);
    Press(200.0f, 100.0f);
    Frame();
    Move(212.0f, 116.0f);
    Frame();
    Move(212.0f - 30.0f, 116.0f - 40.0f); // one step back along the axis
    Frame();
    EXPECT_FLOAT_EQ(scroller->GetScrollOffset(), -50.0f);
}

struct SDragAngleCase
{
    float degrees;
    bool draggedOff;
};

TEST_F(DynamicScrollerTest, ADragSteeperThanTheToleranceBecomesADragOff)
{
    const SDragAngleCase cases[] = {{30.0f, true}, {10.0f, false}, {-30.0f, true}, {160.0f, false}, {90.0f, true}};
    AddItems(5);
    scroller->m_bDragOffDetection = true;
    scroller->m_fDragOffTolerance = 20.0f;
    for (const SDragAngleCase& c : cases)
    {
        delegate.events.clear();
        scroller->SetIncrementalScroll(0.0f);
        const float radians = c.degrees * 3.14159265f / 180.0f;
        Press(250.0f, 100.0f);
        Frame();
        Move(250.0f + 20.0f * std::cos(radians), 100.0f + 20.0f * std::sin(radians));
        Frame();
        EXPECT_EQ(scroller->IsDragging(), !c.draggedOff) << c.degrees;
        EXPECT_EQ(delegate.Of("dragoff"), c.draggedOff ? std::vector<int>{1} : std::vector<int>{}) << c.degrees;
        Release(250.0f, 100.0f);
        Frame();
        EXPECT_TRUE(delegate.Of("click").empty()) << c.degrees;
    }
}

struct STapMoveCase
{
    bool draggingEnabled;
    float moved;
    bool tap;
};

TEST_F(DynamicScrollerTest, OnlyATouchThatNeitherDraggedNorWentFarIsATap)
{
    const STapMoveCase cases[] = {
        {true, 5.0f, true}, {true, 15.0f, false}, {false, 15.0f, true}, {false, 25.0f, false}};
    AddItems(5);
    for (const STapMoveCase& c : cases)
    {
        delegate.events.clear();
        scroller->SetEnableDragging(c.draggingEnabled);
        scroller->SetIncrementalScroll(0.0f);
        Press(250.0f, 100.0f);
        Frame();
        Move(250.0f, 100.0f + c.moved);
        Frame();
        Release(250.0f, 100.0f + c.moved);
        Frame();
        EXPECT_EQ(delegate.Of("click"), c.tap ? std::vector<int>{1} : std::vector<int>{})
            << c.draggingEnabled << " " << c.moved;
    }
}

TEST_F(DynamicScrollerTest, ATapOnEmptySpaceReportsAClickOnNoItem)
{
    AddItems(2);
    Tap(330.0f, 100.0f);
    EXPECT_EQ(delegate.Of("click"), std::vector<int>{-1});
}

TEST_F(DynamicScrollerTest, ATouchThatBeginsOutsideTheViewIsIgnored)
{
    AddItems(5);
    Tap(200.0f, 160.0f);
    EXPECT_TRUE(delegate.Of("click").empty());
    EXPECT_TRUE(delegate.Of("first").empty());
}

TEST_F(DynamicScrollerTest, DisabledInputIgnoresTouchesAndHoldsBackDueTaps)
{
    AddItems(5);
    scroller->m_bDoubleTapDetection = true;
    Tap(250.0f, 100.0f);
    scroller->SetEnableInput(false);
    Frames(5);
    Tap(250.0f, 100.0f);
    EXPECT_TRUE(delegate.Of("click").empty());
}

TEST_F(DynamicScrollerTest, WithDoubleTapDetectionASingleTapWaitsForTheWindowAndForTheFinger)
{
    AddItems(5);
    scroller->m_bDoubleTapDetection = true;
    Tap(250.0f, 100.0f); // released at 0.05 s
    Frames(2);           // 0.1 s and 0.2 s
    EXPECT_TRUE(delegate.Of("click").empty()) << "still inside the window";
    Frame();
    EXPECT_EQ(delegate.Of("click"), std::vector<int>{1});
    Frames(3);
    EXPECT_EQ(delegate.Of("click"), std::vector<int>{1}) << "reported once";

    Tap(300.0f, 100.0f);
    Press(150.0f, 160.0f); // a finger down outside the list holds the report back
    Frames(5);
    EXPECT_EQ(delegate.Of("click"), std::vector<int>{1});
    Release(150.0f, 160.0f);
    Frame();
    EXPECT_EQ(delegate.Of("click"), (std::vector<int>{1, 2}));
}

TEST_F(DynamicScrollerTest, ASecondTapOnTheSameItemInsideTheWindowIsOneDoubleTapAndNoClick)
{
    AddItems(5);
    scroller->m_bDoubleTapDetection = true;
    Tap(250.0f, 100.0f);
    Tap(252.0f, 100.0f);
    Frames(5);
    EXPECT_EQ(delegate.Of("double"), std::vector<int>{1});
    EXPECT_TRUE(delegate.Of("click").empty());
}

TEST_F(DynamicScrollerTest, TapsOnDifferentItemsOrTooFarApartAreSeparateClicks)
{
    AddItems(5);
    scroller->m_bDoubleTapDetection = true;
    Tap(250.0f, 100.0f);
    Tap(300.0f, 100.0f);
    Frames(5);
    Tap(300.0f, 100.0f);
    Frames(5);
    EXPECT_TRUE(delegate.Of("double").empty());
    EXPECT_EQ(delegate.Of("click"), (std::vector<int>{1, 2, 2}));
}

TEST_F(DynamicScrollerTest, WithDoubleTapDetectionATapOnEmptySpaceReportsNothing)
{
    AddItems(2);
    scroller->m_bDoubleTapDetection = true;
    Tap(330.0f, 100.0f);
    Frames(5);
    EXPECT_TRUE(delegate.Of("click").empty());
    EXPECT_TRUE(delegate.Of("double").empty());
}

TEST_F(DynamicScrollerTest, AFastReleaseFlingsAtLeastOneItemAndLandsOnAWholeItem)
{
    scroller->m_vStep = CVec2(100.0f, 0.0f);
    scroller->m_fStepLength = 100.0f;
    AddItems(5);
    scroller->m_bMomentumEnabled = true;
    scroller->m_bSnapToItems = true;
    Press(200.0f, 100.0f);
    Frame();
    Move(185.0f, 100.0f);
    Frame();
    for (int i = 0; i < 3; ++i)
    {
        Move(165.0f - 20.0f * i, 100.0f); // 20 points a frame of 0.1 s: 300 points a second with the factor
        Frame();
    }
    ASSERT_FLOAT_EQ(scroller->GetScrollPosition(), -0.6f);
    Release(125.0f, 100.0f);
    Frame();
    EXPECT_TRUE(scroller->IsTransitionRunning());
    // 3 items a second travels a quarter of that, 0.75, raised to a whole item: −0.6 − 1 rounds
    // to −2, where 0.75 alone would have ended on −1.
    Frames(12);
    EXPECT_FALSE(scroller->IsTransitionRunning());
    Frames(20);
    EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), -2.0f);
    EXPECT_TRUE(delegate.Of("click").empty());
}

TEST_F(DynamicScrollerTest, ASlowReleaseDoesNotFlingAndSettlesOnTheNearestItem)
{
    AddItems(5);
    scroller->m_bMomentumEnabled = true;
    scroller->m_bSnapToItems = true;
    scroller->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 0.0f);
    Press(200.0f, 100.0f);
    Frame();
    Move(185.0f, 100.0f);
    Frame();
    // 13 points a frame of 0.1 s, times 1.5: 195 points a second, not above 200.
    for (int i = 1; i <= 2; ++i)
    {
        Move(185.0f - 13.0f * i, 100.0f);
        Frame();
    }
    Release(159.0f, 100.0f);
    Frame();
    EXPECT_FALSE(scroller->IsTransitionRunning());
    Frames(30);
    EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), -1.0f) << "from −0.52 to the nearest whole item";
}

TEST_F(DynamicScrollerTest, ASlowFrameSettlesNoFurtherThanTheNearestItemOrTheBound)
{
    // Frames of a loaded machine: each goes at most the whole way, never past the target.
    struct SCase
    {
        eRestrictScrollMode mode;
        bool snap;
        float from;
        float target;
    };
    const SCase cases[] = {
        {RESTRICT_SCROLL_ITEM_AT_CENTRE, true, -1.4f, -1.0f}, // between items, to the nearer
        {RESTRICT_SCROLL_ITEM_AT_CENTRE, true, -2.6f, -3.0f},
        {RESTRICT_SCROLL_WITHIN_VIEW, false, -2.0f, -3.0f}, // a glide into the margin, back to the bound
    };
    for (const float dt : {0.15f, 0.25f, 0.5f})
    {
        for (const SCase& row : cases)
        {
            SCOPED_TRACE(testing::Message() << "from " << row.from << ", frames of " << dt << " s");
            scroller = std::make_unique<CDynamicScroller>(&pointers, CVec2(200.0f, 100.0f), CVec2(300.0f, 100.0f));
            scroller->m_vStep = CVec2(50.0f, 0.0f);
            scroller->m_fStepLength = 50.0f;
            items.clear();
            AddItems(10);
            scroller->m_bSnapToItems = row.snap;
            scroller->SetRestrictScrollMode(row.mode, 0.0f, 1.0f);
            if (row.mode == RESTRICT_SCROLL_WITHIN_VIEW)
            {
                // Only a glide goes past the bound: the clamp stops it in the margin.
                scroller->SetScrollTransition(-3.0f, -1.0f, 0.5f, TRANSITION_LINEAR);
                Frames(3);
            }
            else
            {
                scroller->SetIncrementalScroll(row.from);
            }
            ASSERT_FLOAT_EQ(scroller->GetScrollPosition(), row.from);
            for (int i = 0; i < 4; ++i)
            {
                Frame(dt);
                const float at = scroller->GetScrollPosition();
                EXPECT_LE(std::fabs(at - row.target), std::fabs(row.from - row.target) + 1e-4f)
                    << "frame " << i << " swung wider, to " << at;
                EXPECT_GE((at - row.target) * (row.from - row.target), -1e-6f)
                    << "frame " << i << " went past the target, to " << at;
            }
            EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), row.target);
        }
    }
}

TEST_F(DynamicScrollerTest, SettlingPullsAListScrolledPastItsEndBack)
{
    AddItems(5);
    scroller->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 2.0f);
    Press(200.0f, 100.0f);
    Frame();
    Move(215.0f, 100.0f);
    Frame();
    Move(315.0f, 100.0f);
    Frame();
    EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), 2.0f) << "a drag may pass the bound by the margin";
    Release(315.0f, 100.0f);
    Frame();
    Frames(30);
    EXPECT_FLOAT_EQ(scroller->GetScrollPosition(), 0.0f);
}

TEST_F(DynamicScrollerTest, ATouchOnACoastingListStopsItOnlyWhenItDrags)
{
    AddItems(10);
    scroller->SetScrollTransition(0.0f, -6.0f, 1.0f, TRANSITION_LINEAR);
    Frame();
    Press(200.0f, 100.0f);
    Frame();
    EXPECT_TRUE(scroller->IsTransitionRunning());
    Move(220.0f, 100.0f);
    Frame();
    EXPECT_FALSE(scroller->IsTransitionRunning());
}

TEST_F(DynamicScrollerTest, ATouchTheInputStoreDroppedLeavesNoTapForTheNextTouch)
{
    AddItems(5);
    Press(250.0f, 100.0f);
    Frame();
    input.ResetInput();
    Frame();
    Tap(200.0f, 160.0f); // outside the view
    EXPECT_TRUE(delegate.Of("click").empty());
}

TEST_F(DynamicScrollerTest, AHeldFirmTouchIsAForceTouch)
{
    AddItems(5);
    scroller->m_bForceTouchEnabled = true;
    Press(250.0f, 100.0f, 5.0f);
    Frame(0.2f);
    Move(251.0f, 100.0f, 5.0f);
    Frame();
    EXPECT_EQ(delegate.Of("force"), std::vector<int>{1});
    Move(252.0f, 100.0f, 2.0f);
    Frame();
    EXPECT_EQ(delegate.Of("force"), std::vector<int>{1}) << "lighter than the pressure needed";
}

TEST_F(DynamicScrollerTest, AShortcutKeyReportsTheLastItemThatHasIt)
{
    AddItems(4);
    items[1]->m_cShortcutKey = 'q';
    items[1]->m_bHasShortcut = true;
    items[3]->m_cShortcutKey = 'q';
    items[3]->m_bHasShortcut = true;
    items[2]->m_cShortcutKey = 'w';
    items[0]->m_cShortcutKey = 'w'; // no shortcut switch: ignored
    input.KeyPressed(static_cast<unsigned>('Q'));
    Frame();
    input.KeyPressed(static_cast<unsigned>('w'));
    Frame();
    EXPECT_EQ(delegate.Of("key"), std::vector<int>{3});
}

TEST_F(DynamicScrollerTest, TheHoveredItemIsTheOneUnderTheMouseAndTakesTheHoverLook)
{
    AddItems(5);
    items[1]->m_bScaleOnHover = true;
    int mouse = 0;
    input.SetContinuedTouch(0, 255.0f, 100.0f, &mouse, POINTER_MOUSE, 0.0f);
    Frame();
    EXPECT_EQ(scroller->GetHoveredItem(), 1);
    EXPECT_FLOAT_EQ(items[1]->GetScale().x, 0.95f);
    input.SetContinuedTouch(0, 400.0f, 300.0f, &mouse, POINTER_MOUSE, 0.0f);
    Frame();
    EXPECT_EQ(scroller->GetHoveredItem(), -1);
    EXPECT_FLOAT_EQ(items[1]->GetScale().x, 1.0f);
}

TEST_F(DynamicScrollerTest, ItemsAreDrawnInTheSortersOrderAndNothingElseIs)
{
    AddItems(3);
    std::vector<int> other;
    auto* label = new CProbeItem(&other, 7);
    label->SetParent(scroller.get());
    scroller->Draw(true);
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2}));
    drawn.clear();
    scroller->SetScrollSorter(new CReversingSorter());
    scroller->Draw(true);
    EXPECT_EQ(drawn, (std::vector<int>{2, 1, 0}));
    drawn.clear();
    scroller->m_bVisible = false;
    scroller->Draw(true);
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(other.empty());
    delete label;
}

TEST_F(DynamicScrollerTest, ProcessingCanLeaveTheItemsAlone)
{
    AddItems(2);
    scroller->Process(time, false);
    EXPECT_EQ(items[0]->processed, 0);
    scroller->Process(time);
    EXPECT_EQ(items[0]->processed, 1);
}

TEST_F(DynamicScrollerTest, TheTransitionSlotIsFreedWithTheScroller)
{
    const int before = transitions.GetNumTransitions();
    scroller.reset();
    EXPECT_EQ(transitions.GetNumTransitions(), before - 1);
}
} // namespace
