// The click controller: touches, hovers and clicks on list items from scripted touches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIListController_Click.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "tests/Framework/NewFramework/Graphics/Lists/ListTestSupport.h"

namespace
{
using Lines = std::vector<std::string>;

class CRecordingClickListener : public IUIListListener_Click
{
public:
    CRecordingClickListener(std::string prefix, Lines* lines) : m_prefix(std::move(prefix)), m_lines(lines) {}

    void UIListTouchDown(CUIList*, int item) override { Note("TouchDown", item); }
    void UIListTouch(CUIList*, int item) override { Note("Touch", item); }
    void UIListTouchUp(CUIList*, int item) override { Note("TouchUp", item); }
    void UIListClick(CUIList*, int item) override { Note("Click", item); }
    void UIListClickCanceled(CUIList*, int item) override { Note("ClickCanceled", item); }
    void UIListHover(CUIList*, int item) override { Note("Hover", item); }
    void UIListLostFocus(CUIList*) override { m_lines->push_back(m_prefix + "LostFocus"); }

private:
    void Note(const char* what, int item) { m_lines->push_back(m_prefix + StringHelper::Format("%s %d", what, item)); }

    std::string m_prefix;
    Lines* m_lines;
};

// Three 100-point cells in a row, centred at the origin: items at x -100, 0 and 100; the list
// reaches 150 sideways and 50 up and down.
class UIListController_ClickTest : public ::testing::Test
{
protected:
    UIListController_ClickTest()
    {
        list.m_vCellSize = CVec2(100.0f, 100.0f);
        AddItems(list, 3);
    }

    std::shared_ptr<CUIListController_Click> AddClick(bool cancelOnDrag, float cancelDistance)
    {
        auto click = std::make_shared<CUIListController_Click>(&services.pointers, cancelOnDrag, cancelDistance);
        click->AddListener(&listener);
        list.AddController(click);
        return click;
    }

    // Lines of the frame just run, then forgotten.
    Lines Frame()
    {
        services.Frame(list);
        Lines frame;
        frame.swap(lines);
        return frame;
    }

    CListTestServices services;
    CUIList list{&services.pointers, CVec2(0.0f, 0.0f), CVec2(300.0f, 100.0f)};
    Lines lines;
    CRecordingClickListener listener{"", &lines};
};
} // namespace

TEST_F(UIListController_ClickTest, TapOnAnItemReportsDownTouchUpAndClick)
{
    AddClick(true, 10.0f);
    services.Press(CVec2(95.0f, 10.0f));
    EXPECT_EQ(Frame(), (Lines{"TouchDown 2", "Touch 2"}));
    services.Move(CVec2(96.0f, 10.0f));
    EXPECT_EQ(Frame(), (Lines{"Touch 2"}));
    services.Release(CVec2(96.0f, 10.0f));
    EXPECT_EQ(Frame(), (Lines{"TouchUp 2", "Click 2"}));
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(UIListController_ClickTest, WanderingBeyondTheCancelDistanceCancelsTheClick)
{
    struct SCase
    {
        bool cancelOnDrag;
        float wander;
        bool clicks;
    };
    const SCase cases[] = {
        {true, 11.0f, false},
        {true, 10.0f, true}, // only beyond the distance
        {false, 11.0f, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(StringHelper::Format("cancel on drag %d, wander %g", c.cancelOnDrag, c.wander));
        CListTestServices services;
        CUIList list(&services.pointers, CVec2(0.0f, 0.0f), CVec2(300.0f, 100.0f));
        list.m_vCellSize = CVec2(100.0f, 100.0f);
        AddItems(list, 3);
        Lines lines;
        CRecordingClickListener listener("", &lines);
        auto click = std::make_shared<CUIListController_Click>(&services.pointers, c.cancelOnDrag, 10.0f);
        click->AddListener(&listener);
        list.AddController(click);

        services.Press(CVec2(0.0f, 0.0f));
        services.Frame(list);
        services.Move(CVec2(c.wander, 0.0f));
        services.Frame(list);
        services.Move(CVec2(0.0f, 0.0f));
        services.Frame(list);
        lines.clear();
        services.Release(CVec2(0.0f, 0.0f));
        services.Frame(list);
        EXPECT_EQ(lines, c.clicks ? (Lines{"TouchUp 1", "Click 1"}) : (Lines{"TouchUp 1"}));
    }
}

TEST_F(UIListController_ClickTest, CancelIsReportedOnceWithTheItemUnderTheFinger)
{
    AddClick(true, 10.0f);
    services.Press(CVec2(0.0f, 0.0f));
    Frame();
    services.Move(CVec2(80.0f, 0.0f));
    EXPECT_EQ(Frame(), (Lines{"ClickCanceled 2", "Touch 2"}));
    services.Move(CVec2(120.0f, 0.0f));
    EXPECT_EQ(Frame(), (Lines{"Touch 2"}));
}

TEST_F(UIListController_ClickTest, TouchBegunOutsideGivesTouchUpButNoClick)
{
    AddClick(true, 10.0f);
    services.Press(CVec2(0.0f, 80.0f));
    EXPECT_EQ(Frame(), Lines{});
    services.Move(CVec2(0.0f, 0.0f));
    EXPECT_EQ(Frame(), (Lines{"Touch 1"}));
    services.Release(CVec2(0.0f, 0.0f));
    EXPECT_EQ(Frame(), (Lines{"TouchUp 1"}));
}

TEST_F(UIListController_ClickTest, LeavingTheListLosesFocusEveryFrameAndReleasingOutsideSaysNothing)
{
    AddClick(false, 10.0f);
    services.Press(CVec2(0.0f, 0.0f));
    Frame();
    services.Move(CVec2(0.0f, 80.0f));
    EXPECT_EQ(Frame(), (Lines{"LostFocus"}));
    EXPECT_EQ(Frame(), (Lines{"LostFocus"}));
    services.Release(CVec2(0.0f, 80.0f));
    EXPECT_EQ(Frame(), Lines{});

    // The flags were cleared: a touch that begins outside does not click.
    services.Press(CVec2(0.0f, 80.0f));
    Frame();
    services.Release(CVec2(0.0f, 0.0f));
    EXPECT_EQ(Frame(), (Lines{"TouchUp 1"}));
}

TEST_F(UIListController_ClickTest, PointerOverNoItemReportsMinusOne)
{
    AddClick(true, 10.0f);
    list.SetW(500.0f); // the list now reaches past its contents
    services.Press(CVec2(220.0f, 0.0f));
    EXPECT_EQ(Frame(), (Lines{"TouchDown -1", "Touch -1"}));
    services.Release(CVec2(220.0f, 0.0f));
    EXPECT_EQ(Frame(), (Lines{"TouchUp -1", "Click -1"}));
}

TEST_F(UIListController_ClickTest, HoveringMouseReportsTheItemOnlyInsideTheList)
{
    AddClick(true, 10.0f);
    services.Hover(CVec2(100.0f, 0.0f));
    EXPECT_EQ(Frame(), (Lines{"Hover 2"}));
    services.Hover(CVec2(-100.0f, 0.0f));
    EXPECT_EQ(Frame(), (Lines{"Hover 0"}));
    services.Hover(CVec2(-100.0f, 60.0f));
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(UIListController_ClickTest, ListenersAreToldInTheOrderTheyWereAdded)
{
    auto click = AddClick(true, 10.0f);
    CRecordingClickListener second("second ", &lines);
    click->AddListener(&second);
    services.Press(CVec2(0.0f, 0.0f));
    EXPECT_EQ(Frame(), (Lines{"TouchDown 1", "second TouchDown 1", "Touch 1", "second Touch 1"}));
}

TEST_F(UIListController_ClickTest, DisabledControllerOrListHearsNothing)
{
    auto click = AddClick(true, 10.0f);
    click->SetEnabled(false);
    EXPECT_FALSE(click->GetEnabled());
    services.Press(CVec2(0.0f, 0.0f));
    EXPECT_EQ(Frame(), Lines{});
    services.Release(CVec2(0.0f, 0.0f));
    EXPECT_EQ(Frame(), Lines{});

    click->SetEnabled(true);
    list.m_bEnabled = false;
    services.Press(CVec2(0.0f, 0.0f));
    EXPECT_EQ(Frame(), Lines{});
}

// A touch whose end the list never heard (a screen in front took the input until the touch was
// over) leaves nothing behind: after a drag off an item the next tap clicks, and after a press
// the next touch begun outside does not.
TEST_F(UIListController_ClickTest, ATouchWhoseEndTheListMissedLeavesTheNextTouchItsOwn)
{
    struct SCase
    {
        const char* name;
        CVec2 missedMove; // where the missed touch on item 0 goes before its unheard release
        CVec2 nextStart;  // where the next touch begins, and ends, on item 1 within the cancel distance
        CVec2 nextRelease;
        Lines nextEnd; // what its end reports
    };
    const SCase cases[] = {
        {"a tap after a drag", CVec2(-60.0f, 0.0f), CVec2(0.0f, 0.0f), CVec2(0.0f, 0.0f),
         Lines{"TouchUp 1", "Click 1"}},
        {"a touch begun outside after a press", CVec2(-100.0f, 0.0f), CVec2(0.0f, 56.0f), CVec2(0.0f, 48.0f),
         Lines{"TouchUp 1"}},
    };
    AddClick(true, 10.0f);
    for (const SCase& next : cases)
    {
        SCOPED_TRACE(next.name);
        services.Press(CVec2(-100.0f, 0.0f));
        Frame();
        services.Move(next.missedMove);
        Frame();
        services.Release(CVec2(200.0f, 0.0f));
        services.input.EndOfFrame();
        services.clock.Advance(CListTestServices::kFrameSeconds);

        services.Press(next.nextStart);
        Frame();
        services.Move(next.nextRelease);
        Frame();
        services.Release(next.nextRelease);
        EXPECT_EQ(Frame(), next.nextEnd);
    }
}
