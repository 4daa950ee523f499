// The list scroller: drags, flings, the wheel, the resting range, snapping and programmed glides,
// driven by scripted touches at 60 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Framework/NewFramework/Graphics/Lists/ListTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Lines = std::vector<std::string>;
using Scroller = CUIListController_Scroller;

std::string Describe(CVec2 v)
{
    return StringHelper::Format("%g,%g", v.x, v.y);
}

class CRecordingScrollListener : public IUIListListener_Scroller
{
public:
    void UIListDragStarted(CUIList*, CVec2 delta, CVec2 scroll) override { Note("DragStarted", delta, scroll); }
    void UIListDragStayed(CUIList*, CVec2 delta, CVec2 scroll) override { Note("DragStayed", delta, scroll); }
    void UIListDragEnded(CUIList*, CVec2 delta, CVec2 scroll) override { Note("DragEnded", delta, scroll); }
    void UIListMomentumStarted(CUIList*, CVec2 velocity, CVec2 scroll) override
    {
        Note("MomentumStarted", velocity, scroll);
        momentumStarts.push_back(velocity);
    }
    void UIListMomentumEnded(CUIList*, CVec2 scroll) override
    {
        lines.push_back("MomentumEnded " + Describe(scroll));
        momentumEnds.push_back(scroll);
    }
    void UIListScrollChanged(CUIList*, CVec2 scroll) override { lines.push_back("ScrollChanged " + Describe(scroll)); }

    // Lines that start with the text.
    Lines Only(const std::string& prefix) const
    {
        Lines found;
        for (const std::string& line : lines)
        {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    Lines lines;
    std::vector<CVec2> momentumStarts;
    std::vector<CVec2> momentumEnds;

private:
    void Note(const char* what, CVec2 a, CVec2 b)
    {
        lines.push_back(StringHelper::Format("%s %s %s", what, Describe(a).c_str(), Describe(b).c_str()));
    }
};

// A vertical list 200 × 300 hanging from its top edge at the origin, one column of cells
// 200 wide: with ten cells of 100 its contents run 1000 down, from y 0.
class UIListController_ScrollerTest : public ::testing::Test
{
protected:
    UIListController_ScrollerTest()
    {
        list.SetAlignmentY(SPRITE_ALIGNMENT_TOP);
        list.m_iMaxColumns = 1;
    }

    // Fills the list and adds a vertical scroller to it.
    std::shared_ptr<Scroller> Build(int items, float cellHeight, Scroller::eRestrictScrollMode mode,
                                    CVec2 margin = CVec2(), CVec2 overscroll = CVec2(0.0f, 50.0f))
    {
        list.m_vCellSize = CVec2(200.0f, cellHeight);
        AddItems(list, items);
        auto scroller = std::make_shared<Scroller>(&services.pointers, false, true);
        scroller->SetRestrictScrollMode(mode, margin, overscroll);
        scroller->m_vDragAxis = CVec2(0.0f, 1.0f);
        scroller->AddListener(&listener);
        list.AddController(scroller);
        return scroller;
    }

    void Frame() { services.Frame(list); }
    void Frames(int count) { services.Frames(list, count); }
    // Each point one frame after the other, the first one pressed.
    void Touch(const std::vector<CVec2>& points)
    {
        services.Press(points.front());
        Frame();
        for (size_t i = 1; i < points.size(); ++i)
        {
            services.Move(points[i]);
            Frame();
        }
    }
    void ReleaseAt(CVec2 p)
    {
        services.Release(p);
        Frame();
    }
    // Frames run until the scroll has stayed put for a second; answers how many frames the last
    // change came after.
    int FramesUntilStill(const Scroller& scroller, int limit = 600)
    {
        int lastChange = 0;
        CVec2 previous = scroller.GetScroll();
        for (int frame = 1; frame <= limit && frame - lastChange < 60; ++frame)
        {
            Frame();
            if (scroller.GetScroll() != previous)
                lastChange = frame;
            previous = scroller.GetScroll();
        }
        return lastChange;
    }

    CListTestServices services;
    CUIList list{&services.pointers, CVec2(0.0f, 0.0f), CVec2(200.0f, 300.0f)};
    CRecordingScrollListener listener;
};
} // namespace

// --- Dragging and the resting range ---

TEST_F(UIListController_ScrollerTest, DraggedListStaysInTheElasticRangeAndEasesBackInAGlide)
{
    struct SCase
    {
        float drag;
        float held;
        float rest;
    };
    // Contents of 1000 in a view of 300 rest anywhere in [-700, 0]; a drag may pass by 50.
    const SCase cases[] = {
        {200.0f, 50.0f, 0.0f},
        {-1200.0f, -750.0f, -700.0f},
        {-300.0f, -300.0f, -300.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.drag);
        CListTestServices services;
        CUIList list(&services.pointers, CVec2(0.0f, 0.0f), CVec2(200.0f, 300.0f));
        list.SetAlignmentY(SPRITE_ALIGNMENT_TOP);
        list.m_iMaxColumns = 1;
        list.m_vCellSize = CVec2(200.0f, 100.0f);
        AddItems(list, 10);
        auto scroller = std::make_shared<Scroller>(&services.pointers, false, true);
        scroller->SetRestrictScrollMode(Scroller::RESTRICT_SCROLL_VIEW, CVec2(), CVec2(0.0f, 50.0f));
        list.AddController(scroller);

        // Recognised 20 points down; the scroll follows from there.
        services.Press(CVec2(0.0f, 150.0f));
        services.Frame(list);
        services.Move(CVec2(0.0f, 170.0f));
        services.Frame(list);
        services.Move(CVec2(0.0f, 170.0f + c.drag));
        services.Frame(list);
        EXPECT_FLOAT_EQ(scroller->GetScroll().y, c.held);

        services.Release(CVec2(0.0f, 170.0f + c.drag));
        services.Frame(list);
        int lastChange = 0;
        for (int frame = 1; frame <= 60; ++frame)
        {
            const float before = scroller->GetScroll().y;
            services.Frame(list);
            if (scroller->GetScroll().y != before)
                lastChange = frame;
        }
        EXPECT_EQ(scroller->GetScroll().y, c.rest);
        if (c.held != c.rest)
        {
            // 0.4 s is 24 frames; the table's own steps may add one.
            EXPECT_GE(lastChange, 23);
            EXPECT_LE(lastChange, 25);
        }
        else
        {
            EXPECT_EQ(lastChange, 0);
        }
        EXPECT_FLOAT_EQ(list.GetItem(0)->GetY(), 50.0f + c.rest) << "items move with the scroll";
        EXPECT_FLOAT_EQ(list.GetItem(9)->GetY(), 950.0f + c.rest);
    }
}

TEST_F(UIListController_ScrollerTest, DragStartsOnlyBeyondTheThresholdAndReportsItsSteps)
{
    Build(10, 100.0f, Scroller::RESTRICT_SCROLL_VIEW);
    Touch({{0, 150}, {0, 140}});
    EXPECT_TRUE(listener.lines.empty()) << "10 points is not yet a drag";

    services.Move(CVec2(0.0f, 139.0f));
    Frame();
    EXPECT_EQ(listener.lines, (Lines{"DragStarted 0,-11 0,0", "DragStayed 0,0 0,0"}));
    listener.lines.clear();

    services.Move(CVec2(0.0f, 99.0f));
    Frame();
    EXPECT_EQ(listener.lines, (Lines{"ScrollChanged 0,-40", "DragStayed 0,-40 0,-40"}));
    listener.lines.clear();

    ReleaseAt(CVec2(0.0f, 90.0f));
    EXPECT_EQ(listener.lines, (Lines{"DragEnded 0,-40 0,-40"})) << "the last sample, not the release point";
}

TEST_F(UIListController_ScrollerTest, DragAgainstTheAxisIsRejectedUntilTheTouchEnds)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_VIEW);
    scroller->m_fMaxDragAngle = 45.0f;
    Touch({{0, 150}, {20, 145}, {20, 50}});
    EXPECT_TRUE(listener.lines.empty());
    EXPECT_EQ(scroller->GetScroll().y, 0.0f);
    ReleaseAt(CVec2(20.0f, 50.0f));

    Touch({{0, 150}, {0, 100}, {0, 50}});
    EXPECT_EQ(scroller->GetScroll().y, -50.0f);
}

TEST_F(UIListController_ScrollerTest, ReleasedBetweenCellsGlidesOntoTheNearest)
{
    auto scroller = Build(20, 80.0f, Scroller::RESTRICT_SCROLL_VIEW);
    scroller->m_bSnapToCells = true;
    Touch({{0, 250}, {0, 230}, {0, 100}});
    EXPECT_EQ(scroller->GetScroll().y, -130.0f);
    ReleaseAt(CVec2(0.0f, 100.0f));
    const int lastChange = FramesUntilStill(*scroller);
    EXPECT_EQ(scroller->GetScroll().y, -160.0f);
    EXPECT_LE(lastChange, 25);
}

// --- Flings and the wheel ---

TEST_F(UIListController_ScrollerTest, FlingGlidesUntilDecelerationStopsIt)
{
    auto scroller = Build(200, 100.0f, Scroller::RESTRICT_SCROLL_NONE);
    scroller->m_bMomentumEnabled = true;
    // 30 points a frame is 1800 points a second.
    Touch({{0, 290}, {0, 260}, {0, 230}, {0, 200}, {0, 170}});
    services.Release(CVec2(0.0f, 170.0f));
    Frame();
    ASSERT_EQ(listener.momentumStarts.size(), 1u);
    EXPECT_NEAR(listener.momentumStarts[0].y, -1800.0f, 0.5f);
    const float released = -90.0f;

    int frames = 1;
    while (listener.momentumEnds.empty() && frames < 300)
    {
        Frame();
        ++frames;
    }
    ASSERT_EQ(listener.momentumEnds.size(), 1u);
    // At 1500 points/s² the glide lasts 1.2 s and covers about 1080 points.
    EXPECT_NEAR(frames * CListTestServices::kFrameSeconds, 1.2f, 0.05f);
    EXPECT_NEAR(released - listener.momentumEnds[0].y, 1080.0f, 25.0f);
    EXPECT_EQ(FramesUntilStill(*scroller), 0) << "nothing moves once the glide ended";
}

TEST_F(UIListController_ScrollerTest, FlingSpeedIsCappedAndSlowReleasesDoNotGlide)
{
    struct SCase
    {
        float step; // points a frame
        bool glides;
        float speed;
    };
    const SCase cases[] = {
        {-60.0f, true, -2000.0f}, // 3600 points/s, cut to the maximum
        {-1.0f, false, 0.0f},     // 60 points/s, below the fling minimum
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.step);
        CListTestServices services;
        CUIList list(&services.pointers, CVec2(0.0f, 0.0f), CVec2(200.0f, 300.0f));
        list.m_vCellSize = CVec2(200.0f, 100.0f);
        list.m_iMaxColumns = 1;
        AddItems(list, 10);
        auto scroller = std::make_shared<Scroller>(&services.pointers, false, true);
        scroller->m_bMomentumEnabled = true;
        CRecordingScrollListener listener;
        scroller->AddListener(&listener);
        list.AddController(scroller);

        services.Press(CVec2(0.0f, 100.0f));
        services.Frame(list);
        CVec2 point(0.0f, 80.0f);
        for (int i = 0; i < 4; ++i)
        {
            services.Move(point);
            services.Frame(list);
            point.y += c.step;
        }
        services.Release(point);
        services.Frame(list);
        if (c.glides)
        {
            ASSERT_EQ(listener.momentumStarts.size(), 1u);
            EXPECT_NEAR(listener.momentumStarts[0].y, c.speed, 0.5f);
        }
        else
        {
            EXPECT_TRUE(listener.momentumStarts.empty());
        }
    }
}

TEST_F(UIListController_ScrollerTest, WheelPushesTheVelocityAndBrakesAgainstIt)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_NONE);
    scroller->m_bMomentumEnabled = true;
    scroller->m_fWheelFactor = 5.0f;
    list.SetDeceleration(0.0f); // keep the velocity as the wheel left it
    services.Hover(CVec2(0.0f, 150.0f));

    services.Wheel(1.0f);
    Frame();
    EXPECT_FLOAT_EQ(scroller->GetVelocity().y, 10.0f);
    EXPECT_EQ(listener.Only("MomentumStarted"), Lines{"MomentumStarted 0,10 0,0"});

    services.Wheel(9.0f);
    Frame();
    EXPECT_FLOAT_EQ(scroller->GetVelocity().y, 100.0f);
    services.Wheel(-1.0f);
    Frame();
    EXPECT_FLOAT_EQ(scroller->GetVelocity().y, 45.0f);
    EXPECT_EQ(listener.Only("MomentumStarted").size(), 1u) << "told only when the glide starts";
    EXPECT_GT(scroller->GetScroll().y, 0.0f);
}

TEST_F(UIListController_ScrollerTest, WheelIsIgnoredOffTheListOrWithoutMomentum)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_NONE);
    scroller->m_fWheelFactor = 5.0f;
    services.Hover(CVec2(0.0f, 150.0f));
    services.Wheel(3.0f);
    Frame();
    EXPECT_EQ(scroller->GetVelocity().y, 0.0f);

    scroller->m_bMomentumEnabled = true;
    services.Hover(CVec2(0.0f, 400.0f));
    services.Wheel(3.0f);
    Frame();
    EXPECT_EQ(scroller->GetVelocity().y, 0.0f);
    EXPECT_TRUE(listener.lines.empty());
}

TEST_F(UIListController_ScrollerTest, FlingPastTheEndIsStoppedThereAndEasedBack)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_VIEW);
    scroller->m_bMomentumEnabled = true;
    // 900 points/s towards the top; a drag that reached the end would have lost its speed.
    Touch({{0, 150}, {0, 170}, {0, 185}, {0, 200}});
    ReleaseAt(CVec2(0.0f, 200.0f));
    ASSERT_EQ(listener.momentumStarts.size(), 1u);
    FramesUntilStill(*scroller);
    ASSERT_EQ(listener.momentumEnds.size(), 1u);
    EXPECT_GT(listener.momentumEnds[0].y, 0.0f) << "the glide ended past the top";
    EXPECT_LE(listener.momentumEnds[0].y, 50.0f);
    EXPECT_EQ(scroller->GetScroll().y, 0.0f);
}

// --- Programmed scrolling ---

TEST_F(UIListController_ScrollerTest, BumpAtTheEndMovesOutHalfTheOverscrollAndSpringsBack)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_VIEW);
    scroller->SetAutoScrollTarget(CVec2(0.0f, 500.0f), true, -1.0f);
    float furthest = 0.0f;
    int lastChange = 0;
    for (int frame = 1; frame <= 60; ++frame)
    {
        const float before = scroller->GetScroll().y;
        Frame();
        furthest = std::max(furthest, scroller->GetScroll().y);
        if (scroller->GetScroll().y != before)
            lastChange = frame;
    }
    EXPECT_NEAR(furthest, 25.0f, 2.0f);
    EXPECT_GE(lastChange, 11); // half the glide duration is 12 frames
    EXPECT_LE(lastChange, 14);
    EXPECT_EQ(scroller->GetScroll().y, 0.0f);

    // The glide after a bump still runs.
    scroller->SetAutoScrollTarget(CVec2(0.0f, -300.0f), false, -1.0f);
    EXPECT_LE(FramesUntilStill(*scroller), 25);
    EXPECT_EQ(scroller->GetScroll().y, -300.0f);
}

TEST_F(UIListController_ScrollerTest, TargetBeyondTheEndWithoutBumpLeavesARestingList)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_VIEW);
    scroller->SetAutoScrollTarget(CVec2(0.0f, 500.0f), false, -1.0f);
    Frames(30);
    EXPECT_EQ(scroller->GetScroll().y, 0.0f);
    EXPECT_TRUE(listener.lines.empty());
}

TEST_F(UIListController_ScrollerTest, AutoScrollTargetGlidesToItsRestingPlaceOverTheDuration)
{
    struct SCase
    {
        float duration;
        int frames;
    };
    const SCase cases[] = {{-1.0f, 24}, {1.0f, 60}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.duration);
        CListTestServices services;
        CUIList list(&services.pointers, CVec2(0.0f, 0.0f), CVec2(200.0f, 300.0f));
        list.SetAlignmentY(SPRITE_ALIGNMENT_TOP);
        list.m_iMaxColumns = 1;
        list.m_vCellSize = CVec2(200.0f, 100.0f);
        AddItems(list, 10);
        auto scroller = std::make_shared<Scroller>(&services.pointers, false, true);
        scroller->SetRestrictScrollMode(Scroller::RESTRICT_SCROLL_VIEW, CVec2(), CVec2());
        list.AddController(scroller);

        scroller->SetAutoScrollTarget(CVec2(0.0f, -5000.0f), false, c.duration);
        int lastChange = 0;
        for (int frame = 1; frame <= 120; ++frame)
        {
            const float before = scroller->GetScroll().y;
            services.Frame(list);
            if (scroller->GetScroll().y != before)
                lastChange = frame;
        }
        EXPECT_EQ(scroller->GetScroll().y, -700.0f);
        EXPECT_GE(lastChange, c.frames - 1);
        EXPECT_LE(lastChange, c.frames + 1);
    }
}

TEST_F(UIListController_ScrollerTest, GlideOfNoLengthArrivesAfterAnEarlierGlide)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_VIEW);
    scroller->SetAutoScrollTarget(CVec2(0.0f, -300.0f), false, -1.0f);
    FramesUntilStill(*scroller);
    ASSERT_EQ(scroller->GetScroll().y, -300.0f);

    scroller->SetAutoScrollTarget(CVec2(0.0f, -600.0f), false, 0.0f);
    Frames(3);
    EXPECT_EQ(scroller->GetScroll().y, -600.0f);
}

TEST_F(UIListController_ScrollerTest, TouchHaltsMomentumAndAbandonsAGlideEvenWhileDragIsSuspended)
{
    auto scroller = Build(200, 100.0f, Scroller::RESTRICT_SCROLL_NONE);
    scroller->m_bMomentumEnabled = true;
    Touch({{0, 290}, {0, 260}, {0, 230}});
    ReleaseAt(CVec2(0.0f, 230.0f));
    Frames(5);
    ASSERT_TRUE(listener.momentumEnds.empty());

    scroller->m_bDragSuspended = true;
    services.Press(CVec2(0.0f, 150.0f));
    Frame();
    EXPECT_EQ(listener.momentumEnds.size(), 1u);
    const CVec2 held = scroller->GetScroll();
    services.Move(CVec2(0.0f, 50.0f));
    Frames(5);
    EXPECT_EQ(Describe(scroller->GetScroll()), Describe(held)) << "a suspended drag does not scroll";

    scroller->m_bDragSuspended = false;
    services.Release(CVec2(0.0f, 50.0f));
    Frame();
    scroller->SetAutoScrollTarget(CVec2(0.0f, -2000.0f), false, -1.0f);
    Frames(5);
    scroller->m_bDragSuspended = true;
    services.Press(CVec2(0.0f, 150.0f));
    Frame();
    const CVec2 stopped = scroller->GetScroll();
    Frames(30);
    EXPECT_EQ(Describe(scroller->GetScroll()), Describe(stopped)) << "the glide was abandoned";
    EXPECT_NE(stopped.y, -2000.0f);
}

TEST_F(UIListController_ScrollerTest, EmptyListForcesTheScrollToZero)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_NONE);
    scroller->SetScroll(CVec2(0.0f, -200.0f));
    Frame();
    EXPECT_EQ(scroller->GetScroll().y, -200.0f);
    list.DeleteItems(false);
    Frame();
    EXPECT_EQ(Describe(scroller->GetScroll()), "0,0");
    EXPECT_EQ(listener.Only("ScrollChanged"), Lines{"ScrollChanged 0,0"});
}

// --- Ranges and conversions ---

TEST_F(UIListController_ScrollerTest, RestrictedScrollByModeStrictnessAndSnapping)
{
    struct SCase
    {
        const char* name;
        Scroller::eRestrictScrollMode mode;
        SPRITE_ALIGNMENT alignY;
        int items;
        bool snap;
        bool strict;
        CVec2 scroll;
        CVec2 restricted;
    };
    // Cells of 200 × 100 in a view of 200 × 300, margin 5, overscroll 50.
    const SCase cases[] = {
        {"none", Scroller::RESTRICT_SCROLL_NONE, SPRITE_ALIGNMENT_TOP, 10, false, true, {0, 12345}, {0, 12345}},
        {"contents, strict",
         Scroller::RESTRICT_SCROLL_CONTENTS,
         SPRITE_ALIGNMENT_CENTRE,
         10,
         false,
         true,
         {0, 800},
         {0, 505}},
        {"contents, elastic",
         Scroller::RESTRICT_SCROLL_CONTENTS,
         SPRITE_ALIGNMENT_CENTRE,
         10,
         false,
         false,
         {0, -800},
         {0, -555}},
        {"view, top", Scroller::RESTRICT_SCROLL_VIEW, SPRITE_ALIGNMENT_TOP, 10, false, true, {0, -800}, {0, -705}},
        {"view, short list rests centred give or take the margin",
         Scroller::RESTRICT_SCROLL_VIEW,
         SPRITE_ALIGNMENT_TOP,
         2,
         false,
         true,
         {0, -37},
         {0, 45}},
        {"view, snapping turns the range inside out",
         Scroller::RESTRICT_SCROLL_VIEW,
         SPRITE_ALIGNMENT_TOP,
         2,
         true,
         true,
         {0, -37},
         {0, -37}},
        {"margin", Scroller::RESTRICT_SCROLL_MARGIN, SPRITE_ALIGNMENT_TOP, 10, false, true, {0, 8}, {0, 5}},
        {"margin, elastic",
         Scroller::RESTRICT_SCROLL_MARGIN,
         SPRITE_ALIGNMENT_TOP,
         10,
         false,
         false,
         {0, -80},
         {0, -55}},
        {"the fixed axis keeps its value",
         Scroller::RESTRICT_SCROLL_MARGIN,
         SPRITE_ALIGNMENT_TOP,
         10,
         false,
         true,
         {999, 0},
         {999, 0}},
        {"an empty list", Scroller::RESTRICT_SCROLL_NONE, SPRITE_ALIGNMENT_TOP, 0, false, true, {30, 40}, {0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CListTestServices services;
        CUIList list(&services.pointers, CVec2(0.0f, 0.0f), CVec2(200.0f, 300.0f));
        list.SetAlignmentY(c.alignY);
        list.m_iMaxColumns = 1;
        list.m_vCellSize = CVec2(200.0f, 100.0f);
        AddItems(list, c.items);
        Scroller scroller(&services.pointers, false, true);
        scroller.SetRestrictScrollMode(c.mode, CVec2(5.0f, 5.0f), CVec2(50.0f, 50.0f));
        scroller.m_bSnapToCells = c.snap;
        EXPECT_EQ(Describe(scroller.GetRestrictedScroll(c.strict, c.scroll, list.GetWH(), list.GetContentsWH(), &list)),
                  Describe(c.restricted));
    }
}

TEST_F(UIListController_ScrollerTest, ScrollRestrictionsApplyTheStrictOrElasticRange)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_VIEW);
    scroller->SetScroll(CVec2(0.0f, 300.0f));
    scroller->ApplyScrollRestrictions(&list, false);
    EXPECT_EQ(scroller->GetScroll().y, 50.0f);
    scroller->ApplyScrollRestrictions(&list, true);
    EXPECT_EQ(scroller->GetScroll().y, 0.0f);
    scroller->ApplyScrollRestrictions(nullptr, true);
    EXPECT_EQ(scroller->GetScroll().y, 0.0f);
}

TEST_F(UIListController_ScrollerTest, ScrollLimitMeasuresTheRangeAgainstTheView)
{
    struct SCase
    {
        Scroller::eRestrictScrollMode mode;
        float nearEnd;
        float farEnd;
    };
    // Contents 1000 in a view of 300, top-aligned, margin 10.
    const SCase cases[] = {
        {Scroller::RESTRICT_SCROLL_VIEW, -340.0f, -360.0f},
        {Scroller::RESTRICT_SCROLL_CONTENTS, -190.0f, -510.0f},
        {Scroller::RESTRICT_SCROLL_MARGIN, 10.0f, -10.0f},
        {Scroller::RESTRICT_SCROLL_NONE, 0.0f, 0.0f},
    };
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_NONE);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        scroller->SetRestrictScrollMode(c.mode, CVec2(0.0f, 10.0f), CVec2(0.0f, 50.0f));
        EXPECT_EQ(scroller->GetScrollLimit(false).y, c.nearEnd);
        EXPECT_EQ(scroller->GetScrollLimit(true).y, c.farEnd);
    }

    Scroller unattached(&services.pointers, false, true);
    EXPECT_EQ(Describe(unattached.GetScrollLimit(true)), "0,0");
}

TEST_F(UIListController_ScrollerTest, RestingOffsetOfAnItemAddsItsHome)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_VIEW);
    EXPECT_EQ(Describe(scroller->GetRestingScroll(CVec2(0.0f, 100.0f), &list)), "0,0");
    EXPECT_EQ(Describe(scroller->GetRestingOffsetForItem(3, CVec2(0.0f, -5000.0f), &list)), "0,-350");
    EXPECT_EQ(Describe(scroller->GetRestingOffsetForItem(10, CVec2(0.0f, -5000.0f), &list)), "0,0");
    EXPECT_EQ(Describe(scroller->GetRestingOffsetForItem(0, CVec2(), nullptr)), "0,0");
}

TEST_F(UIListController_ScrollerTest, ScrollInCellsAndACellOfNoSize)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_VIEW);
    scroller->SetIncrementalScroll(CVec2(3.0f, -1.5f), &list);
    EXPECT_EQ(Describe(scroller->GetScroll()), "0,-150") << "only the scrolling axis";
    EXPECT_EQ(Describe(scroller->GetIncrementalScroll(&list)), "0,-1.5");
    EXPECT_EQ(Describe(scroller->GetIncrementalScroll(nullptr)), "0,0");

    list.m_vCellSize = CVec2(0.0f, 0.0f);
    CCaptureLog capture;
    EXPECT_EQ(Describe(scroller->GetIncrementalScroll(&list)), "0,0");
    EXPECT_FALSE(capture.lines.empty());
}

TEST_F(UIListController_ScrollerTest, ItemsSitAtHomePlusScrollWhileEnabled)
{
    auto scroller = Build(10, 100.0f, Scroller::RESTRICT_SCROLL_VIEW);
    scroller->SetScroll(CVec2(40.0f, -120.0f));
    list.UpdateLayout();
    EXPECT_EQ(Describe(list.GetItem(0)->GetXY()), "0,-70");
    EXPECT_EQ(Describe(list.GetItem(0)->GetHomePosition()), "0,50");

    scroller->SetEnabled(false);
    EXPECT_FALSE(scroller->GetEnabled());
    list.UpdateLayout();
    EXPECT_EQ(Describe(list.GetItem(0)->GetXY()), "0,50");
    Frames(3);
    EXPECT_EQ(scroller->GetScroll().y, -120.0f) << "a disabled scroller neither restricts nor settles";
}

TEST_F(UIListController_ScrollerTest, DestroyedScrollerFreesItsGlideTransition)
{
    const int before = services.transitions.GetNumTransitions();
    {
        Scroller scroller(&services.pointers, true, false);
        EXPECT_EQ(services.transitions.GetNumTransitions(), before + 1);
    }
    EXPECT_EQ(services.transitions.GetNumTransitions(), before);
}
