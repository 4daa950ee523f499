// The drag-off controller: which drags pull an item out of a list, judged by their angle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIListController_DragOff.h"
#include "Framework/NewFramework/Math/Types/Angles.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Framework/NewFramework/Graphics/Lists/ListTestSupport.h"

namespace
{
class CRecordingDragOffListener : public IUIListListener_DragOff
{
public:
    void UIListDraggedOffItem(CUIList* list, int item) override
    {
        lists.push_back(list);
        items.push_back(item);
    }

    std::vector<CUIList*> lists;
    std::vector<int> items;
};

// A drag of the length at the angle (degrees) from straight down the screen, towards the right.
CVec2 DragAt(float degrees, float length)
{
    const float radians = degrees * 3.14159265f / 180.0f;
    return CVec2(std::sin(radians), std::cos(radians)) * length;
}

// Three 100-point cells in a row centred at the origin (items at x -100, 0, 100), with a
// drag-off controller along the vertical that judges a drag after 10 points.
class UIListController_DragOffTest : public ::testing::Test
{
protected:
    UIListController_DragOffTest()
    {
        list.m_vCellSize = CVec2(100.0f, 100.0f);
        AddItems(list, 3);
    }

    std::shared_ptr<CUIListController_DragOff> AddDragOff(float maximumAngle)
    {
        auto dragOff =
            std::make_shared<CUIListController_DragOff>(&services.pointers, CVec2(0.0f, 1.0f), maximumAngle, 10.0f);
        dragOff->AddListener(&listener);
        list.AddController(dragOff);
        return dragOff;
    }

    // Presses at the start, then moves by the drag, one frame each.
    void Drag(CVec2 start, CVec2 drag)
    {
        services.Press(start);
        services.Frame(list);
        services.Move(start + drag);
        services.Frame(list);
    }
    void ReleaseAt(CVec2 p)
    {
        services.Release(p);
        services.Frame(list);
    }

    CListTestServices services;
    CUIList list{&services.pointers, CVec2(0.0f, 0.0f), CVec2(300.0f, 100.0f)};
    CRecordingDragOffListener listener;
};
} // namespace

TEST_F(UIListController_DragOffTest, DragCountsOnlyStrictlyWithinTheMaximumAngleEitherWay)
{
    struct SCase
    {
        float maximumAngle;
        float dragAngle; // from straight down; 180 is straight up
        bool draggedOff;
    };
    const SCase cases[] = {
        {30.0f, 0.0f, true},   {30.0f, 180.0f, true}, {30.0f, 29.0f, true},  {30.0f, 151.0f, true},
        {30.0f, 45.0f, false}, {30.0f, 90.0f, false}, {20.0f, 15.0f, true},  {20.0f, 25.0f, false},
        {20.0f, 160.5f, true}, {45.0f, 44.0f, true},  {45.0f, 46.0f, false}, {45.0f, 135.5f, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(StringHelper::Format("maximum %g, drag at %g", c.maximumAngle, c.dragAngle));
        CListTestServices services;
        CUIList list(&services.pointers, CVec2(0.0f, 0.0f), CVec2(300.0f, 100.0f));
        list.m_vCellSize = CVec2(100.0f, 100.0f);
        AddItems(list, 3);
        CRecordingDragOffListener listener;
        auto dragOff =
            std::make_shared<CUIListController_DragOff>(&services.pointers, CVec2(0.0f, 1.0f), c.maximumAngle, 10.0f);
        dragOff->AddListener(&listener);
        list.AddController(dragOff);

        services.Press(CVec2(0.0f, 0.0f));
        services.Frame(list);
        services.Move(DragAt(c.dragAngle, 20.0f));
        services.Frame(list);
        EXPECT_EQ(listener.items, c.draggedOff ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST_F(UIListController_DragOffTest, DragExactlyAtTheMaximumAngleIsRejected)
{
    const CVec2 drag = DragAt(30.0f, 20.0f);
    AddDragOff(GetAngleBetweenVectors(drag, CVec2(0.0f, 1.0f)));
    Drag(CVec2(0.0f, 0.0f), drag);
    EXPECT_TRUE(listener.items.empty());
}

TEST_F(UIListController_DragOffTest, DirectionIsJudgedOnlyBeyondTheDistance)
{
    AddDragOff(30.0f);
    Drag(CVec2(0.0f, 0.0f), CVec2(10.0f, 0.0f)); // sideways, but not yet far enough to judge
    services.Move(CVec2(0.0f, 10.0f));
    services.Frame(list);
    EXPECT_TRUE(listener.items.empty());
    services.Move(CVec2(0.0f, 11.0f));
    services.Frame(list);
    EXPECT_EQ(listener.items, std::vector<int>{1});
}

TEST_F(UIListController_DragOffTest, RejectedTouchCannotDragOffUntilReleased)
{
    AddDragOff(30.0f);
    Drag(CVec2(0.0f, 0.0f), DragAt(45.0f, 20.0f));
    services.Move(CVec2(0.0f, 60.0f)); // now straight down from the start
    services.Frame(list);
    EXPECT_TRUE(listener.items.empty());
    ReleaseAt(CVec2(0.0f, 60.0f));

    Drag(CVec2(0.0f, 0.0f), CVec2(0.0f, 60.0f));
    EXPECT_EQ(listener.items, std::vector<int>{1});
}

TEST_F(UIListController_DragOffTest, ReportsTheItemWhereTheTouchBeganOncePerTouch)
{
    AddDragOff(30.0f);
    Drag(CVec2(95.0f, 0.0f), CVec2(0.0f, -200.0f)); // straight up and out of the list
    services.Move(CVec2(-100.0f, 0.0f));            // over another item, still held
    services.Frame(list);
    EXPECT_EQ(listener.items, std::vector<int>{2});
    EXPECT_EQ(listener.lists, std::vector<CUIList*>{&list});

    ReleaseAt(CVec2(-100.0f, 0.0f));
    Drag(CVec2(-100.0f, 0.0f), CVec2(0.0f, 30.0f));
    EXPECT_EQ(listener.items, (std::vector<int>{2, 0}));
}

TEST_F(UIListController_DragOffTest, TouchBegunOutsideTheListNeverDragsOff)
{
    AddDragOff(30.0f);
    Drag(CVec2(0.0f, 80.0f), CVec2(0.0f, -70.0f));
    services.Move(CVec2(0.0f, 150.0f));
    services.Frame(list);
    EXPECT_TRUE(listener.items.empty());
}

TEST_F(UIListController_DragOffTest, DisabledControllerIgnoresDrags)
{
    auto dragOff = AddDragOff(30.0f);
    dragOff->SetEnabled(false);
    EXPECT_FALSE(dragOff->GetEnabled());
    Drag(CVec2(0.0f, 0.0f), CVec2(0.0f, 40.0f));
    EXPECT_TRUE(listener.items.empty());
}
