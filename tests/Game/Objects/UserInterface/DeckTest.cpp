// The deck scroller: arrow buttons and arrow keys page one item at a time, the glide, the arrows'
// looks by input device and position, and the arrows' placement on resize.
#include "Game/Objects/UserInterface/Deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScrollerDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/DrawnFrame.h"
#include "tests/Support/ScopedClock.h"

namespace
{
class CClickRecorder : public CDynamicScrollerDelegate
{
public:
    void ScrollerClickedItem(CDynamicScroller*, int item) override { clicks.push_back(item); }
    std::vector<int> clicks;
};

// A deck centred at (240, 160), 300 × 200, on a 480-point layout, with cards every 100 points.
// The arrows (20 × 40 cells, stretched to 60 tall) stand 30 points inside the layout's edges:
// the previous one at x = 30, the next one at x = 450, both at y = 160.
class DeckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGlobalVariables::Instance()->screenWidth = 480;
        resources.WriteSheet("Low", "shared_sheet", 32, 64,
                             R"(<Cell name="scroll_arrow_shared" x="0" y="0" w="20" h="40"/>)");
        ASSERT_TRUE(textures.LoadTextureXMLFile(resources.WriteSheetList({"shared_sheet"}), false));
        pointers.m_pInput = &input;
        pointers.m_pTransitions = &transitions;
        pointers.m_pEventManager = &events;
        pointers.m_pTextureManager = &textures;
    }
    void TearDown() override
    {
        deck.reset();
        CGlobalVariables::DestroyInstance();
    }

    void MakeDeck(int cards)
    {
        deck = std::make_unique<CDeck>(&pointers, CVec2(240.0f, 160.0f), CVec2(300.0f, 200.0f));
        deck->m_vStep = CVec2(100.0f, 0.0f);
        deck->m_fStepLength = 100.0f;
        deck->m_bSnapToItems = true;
        deck->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 0.0f);
        for (int i = 0; i < cards; ++i)
        {
            auto* card = new CBaseScrollerItem();
            card->SetWH(CVec2(80.0f, 120.0f));
            deck->AddItem(card);
        }
        deck->AddDelegate(&recorder);
    }

    // The mouse becomes the primary input, resting at the point.
    void Hover(float x, float y) { input.SetContinuedTouch(0, x, y, &mouse, POINTER_MOUSE, 0.0f); }

    void Frame(float dt = 0.05f)
    {
        time.fDeltaTime = dt;
        time.dTotalTime += dt;
        transitions.ProcessTransitions(dt);
        deck->Input(time);
        deck->Process(time);
        input.EndOfFrame();
        clock.Advance(dt);
    }

    // A mouse click: the press lands in one frame and is held in the next, where the arrow acts.
    // No time passes.
    void Click(float x, float y)
    {
        input.SetFirstTouch(0, x, y, &mouse, POINTER_MOUSE, 0.0f);
        Frame(0.0f);
        Frame(0.0f);
        input.SetReleasedTouch(0, x, y, &mouse, POINTER_MOUSE);
        Frame(0.0f);
    }

    // Frames of 0.05 s until the glide ends and the list settles.
    void Settle() { Frames(100); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    static unsigned AlphaOf(CSpriteButton* arrow) { return arrow->GetCornerColour(SPRITE_CORNER_ALL).A(); }

    CManualClock clock{100.0};
    CScopedClock scopedClock{clock};
    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    CInput input;
    CTransitions transitions;
    CEventManager events;
    IBasePointers pointers;
    std::unique_ptr<CDeck> deck;
    CClickRecorder recorder;
    SGameTime time;
    int mouse = 0;
};

TEST_F(DeckTest, TheArrowsAreMirroredStretchedChildrenAtTheLayoutsEdges)
{
    MakeDeck(3);
    CSpriteButton* previous = deck->GetPreviousArrow();
    CSpriteButton* next = deck->GetNextArrow();
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(previous->GetName(), "PrevCard");
    EXPECT_EQ(next->GetName(), "NextCard");
    EXPECT_EQ(previous->GetParent(), deck.get());
    EXPECT_EQ(next->GetParent(), deck.get());
    EXPECT_FLOAT_EQ(previous->GetX(), -210.0f);
    EXPECT_FLOAT_EQ(next->GetX(), 210.0f);
    EXPECT_EQ(previous->GetScale(), CVec2(1.0f, 1.5f));
    EXPECT_EQ(next->GetScale(), CVec2(-1.0f, 1.5f));
    EXPECT_EQ(AlphaOf(previous), 220u);
    EXPECT_EQ(AlphaOf(next), 220u);
}

// A hidden deck (a store page off screen) draws nothing, its arrows included, so no pointer finds
// them where the page is parked.
TEST_F(DeckTest, TheArrowsAreDrawnOnlyWhileTheDeckIsShown)
{
    MakeDeck(3);
    Hover(300.0f, 300.0f);
    Frame();
    CDrawnFrame drawn;
    auto drawsArrows = [&]
    {
        drawn.Clear();
        deck->Draw(true);
        int arrows = 0;
        for (const SDrawnObject& object : drawn.Objects())
            for (CBasePositionableObject* node = object.node; node != nullptr; node = node->GetParent())
                if (node == deck->GetPreviousArrow() || node == deck->GetNextArrow())
                {
                    ++arrows;
                    break;
                }
        return arrows;
    };
    EXPECT_EQ(drawsArrows(), 2);
    deck->m_bVisible = false;
    EXPECT_EQ(drawsArrows(), 0);
}

struct SClickGapCase
{
    float gap;
    int expected;
};

TEST_F(DeckTest, ClicksOnTheNextArrowCloserThanTheRepeatIntervalCountOnce)
{
    const SClickGapCase cases[] = {{0.1f, 1}, {0.2f, 2}};
    for (const SClickGapCase& c : cases)
    {
        MakeDeck(5);
        Hover(300.0f, 300.0f);
        Frame();
        Click(450.0f, 160.0f);
        EXPECT_TRUE(deck->IsAutoScrolling()) << c.gap;
        for (float waited = 0.0f; waited < c.gap - 0.001f; waited += 0.05f)
            Frame();
        Click(450.0f, 160.0f);
        Settle();
        EXPECT_EQ(deck->GetCurrentItem(), c.expected) << c.gap;
        EXPECT_FLOAT_EQ(deck->GetScrollPosition(), static_cast<float>(-c.expected)) << c.gap;
        EXPECT_FALSE(deck->IsAutoScrolling()) << c.gap;
        EXPECT_TRUE(recorder.clicks.empty()) << "arrow presses never reach the list";
    }
}

TEST_F(DeckTest, APressDuringAGlideExtendsItsTarget)
{
    MakeDeck(5);
    Hover(300.0f, 300.0f);
    Frame();
    Click(450.0f, 160.0f);
    clock.Advance(0.2); // a hitch: time passes but no frame runs, so the glide has not moved
    ASSERT_TRUE(deck->IsAutoScrolling());
    Click(450.0f, 160.0f);
    EXPECT_EQ(deck->GetTargetItem(), 2);
    Settle();
    EXPECT_EQ(deck->GetCurrentItem(), 2);
}

TEST_F(DeckTest, TheNextArrowDimsAtTheLastItemAndLightsOneItemBack)
{
    MakeDeck(5);
    Hover(300.0f, 300.0f);
    deck->SetIncrementalScroll(-4.0f);
    Frame();
    CSpriteButton* next = deck->GetNextArrow();
    CSpriteButton* previous = deck->GetPreviousArrow();
    EXPECT_TRUE(next->IsDisabled());
    EXPECT_EQ(AlphaOf(next), 100u);
    EXPECT_FALSE(previous->IsDisabled());
    EXPECT_EQ(AlphaOf(previous), 220u);
    EXPECT_TRUE(next->m_bVisible) << "dimmed, not hidden";

    Click(450.0f, 160.0f);
    EXPECT_FALSE(deck->IsAutoScrolling()) << "a disabled arrow does nothing";

    deck->SetIncrementalScroll(-3.0f);
    Frame();
    EXPECT_FALSE(next->IsDisabled());
    EXPECT_EQ(AlphaOf(next), 220u);
}

TEST_F(DeckTest, AnArrowOverTheListKeepsItsPressFromTheList)
{
    // A deck as wide as the layout: the next arrow lies over card 2.
    deck = std::make_unique<CDeck>(&pointers, CVec2(240.0f, 160.0f), CVec2(480.0f, 200.0f));
    deck->m_vStep = CVec2(100.0f, 0.0f);
    deck->m_fStepLength = 100.0f;
    for (int i = 0; i < 4; ++i)
    {
        auto* card = new CBaseScrollerItem();
        card->SetWH(CVec2(80.0f, 120.0f));
        deck->AddItem(card);
    }
    deck->AddDelegate(&recorder);
    Hover(300.0f, 300.0f);
    Frame();
    Click(450.0f, 160.0f);
    Frames(10);
    EXPECT_EQ(deck->GetTargetItem(), 1);
    EXPECT_TRUE(recorder.clicks.empty());
}

TEST_F(DeckTest, ThePreviousArrowPagesBack)
{
    MakeDeck(5);
    Hover(300.0f, 300.0f);
    deck->SetIncrementalScroll(-3.0f);
    Frame();
    Click(30.0f, 160.0f);
    Settle();
    EXPECT_EQ(deck->GetCurrentItem(), 2);
}

TEST_F(DeckTest, WithoutAMouseTheArrowsAreHiddenAndTheArrowKeysStillPage)
{
    MakeDeck(5);
    int finger = 0;
    input.SetFirstTouch(0, 300.0f, 300.0f, &finger, POINTER_NONE, 1.0f);
    input.SetReleasedTouch(0, 300.0f, 300.0f, &finger, POINTER_NONE);
    Frame();
    deck->SetIncrementalScroll(-2.0f);
    Frame();
    for (CSpriteButton* arrow : {deck->GetPreviousArrow(), deck->GetNextArrow()})
    {
        EXPECT_FALSE(arrow->m_bVisible);
        EXPECT_TRUE(arrow->IsDisabled());
        EXPECT_EQ(AlphaOf(arrow), 100u);
    }

    input.KeyPressed(SPECIAL_KEY_RIGHT);
    Frame();
    input.KeyReleased(SPECIAL_KEY_RIGHT);
    Settle();
    EXPECT_EQ(deck->GetCurrentItem(), 3);

    input.KeyPressed(SPECIAL_KEY_LEFT);
    Frame();
    input.KeyReleased(SPECIAL_KEY_LEFT);
    Settle();
    EXPECT_EQ(deck->GetCurrentItem(), 2);
}

TEST_F(DeckTest, AHeldArrowKeyStepsOnceEveryRepeatInterval)
{
    MakeDeck(8);
    // The key repeats every frame of 1/16 s; presses count at 0, 3/16 and 6/16 s.
    for (int i = 0; i < 7; ++i)
    {
        input.KeyPressed(SPECIAL_KEY_RIGHT);
        Frame(0.0625f);
    }
    input.KeyReleased(SPECIAL_KEY_RIGHT);
    EXPECT_EQ(deck->GetTargetItem(), 3);
    Settle();
    EXPECT_EQ(deck->GetCurrentItem(), 3);
}

TEST_F(DeckTest, DraggingDuringAGlideStopsItAndTheListSnapsItself)
{
    // Frames without time keep the glide where it is until the drag has begun.
    MakeDeck(5);
    input.KeyPressed(SPECIAL_KEY_RIGHT);
    Frame(0.0f);
    input.KeyReleased(SPECIAL_KEY_RIGHT);
    ASSERT_TRUE(deck->IsAutoScrolling());

    int finger = 0;
    input.SetFirstTouch(0, 240.0f, 160.0f, &finger, POINTER_NONE, 1.0f);
    Frame(0.0f);
    ASSERT_TRUE(deck->IsAutoScrolling()) << "a touch alone does not stop the glide";
    input.SetContinuedTouch(0, 260.0f, 160.0f, &finger, POINTER_NONE, 1.0f);
    Frame(0.0f);
    EXPECT_TRUE(deck->IsDragging());
    EXPECT_FALSE(deck->IsAutoScrolling());
    input.SetContinuedTouch(0, 200.0f, 160.0f, &finger, POINTER_NONE, 1.0f);
    Frame();
    input.SetReleasedTouch(0, 200.0f, 160.0f, &finger, POINTER_NONE);
    Frame();
    const float released = deck->GetScrollPosition();
    EXPECT_NE(released, std::round(released));
    Settle();
    EXPECT_FALSE(deck->IsAutoScrolling());
    EXPECT_FLOAT_EQ(deck->GetScrollPosition(), std::round(released));
}

TEST_F(DeckTest, ATouchOnACoastingListStopsItAndSelectsNothing)
{
    MakeDeck(8);
    Hover(300.0f, 300.0f);
    deck->SetScrollTransition(0.0f, -5.0f, 1.0f, TRANSITION_LINEAR);
    Frame();
    ASSERT_TRUE(deck->IsTransitionRunning());

    input.SetFirstTouch(0, 240.0f, 160.0f, &mouse, POINTER_MOUSE, 0.0f);
    Frame();
    EXPECT_FALSE(deck->IsTransitionRunning());
    input.SetReleasedTouch(0, 240.0f, 160.0f, &mouse, POINTER_MOUSE);
    Frame();
    Settle();
    EXPECT_TRUE(recorder.clicks.empty());
}

TEST_F(DeckTest, ATapOnAStillListSelectsTheCard)
{
    MakeDeck(3);
    Hover(300.0f, 300.0f);
    Frame();
    input.SetFirstTouch(0, 340.0f, 160.0f, &mouse, POINTER_MOUSE, 0.0f);
    Frame();
    input.SetReleasedTouch(0, 340.0f, 160.0f, &mouse, POINTER_MOUSE);
    Frame();
    EXPECT_EQ(recorder.clicks, std::vector<int>{1});
}

TEST_F(DeckTest, AResizePlacesTheArrowsByTheExactHalfOfTheNewWidth)
{
    CGlobalVariables::Instance()->screenWidth = 481;
    MakeDeck(3);
    EXPECT_FLOAT_EQ(deck->GetPreviousArrow()->GetX(), -210.0f);
    EXPECT_FLOAT_EQ(deck->GetNextArrow()->GetX(), 210.0f) << "the constructor halves as an integer";
    events.SendEvent(std::make_unique<ScreenResizedEvent>());
    EXPECT_FLOAT_EQ(deck->GetPreviousArrow()->GetX(), -210.0f) << "-210.5 rounds up";
    EXPECT_FLOAT_EQ(deck->GetNextArrow()->GetX(), 211.0f);

    CGlobalVariables::Instance()->screenWidth = 640;
    events.SendEvent(std::make_unique<ScreenResizedEvent>());
    EXPECT_FLOAT_EQ(deck->GetPreviousArrow()->GetX(), -290.0f);
    EXPECT_FLOAT_EQ(deck->GetNextArrow()->GetX(), 290.0f);
}

// The arrows stand 30 points inside the layout width's edges, which a window wider than the design
// area widens; a window narrower than the layout width keeps them inside its own edges.
TEST_F(DeckTest, TheArrowsFollowTheWindowsWidthBeyondTheDesignWidth)
{
    const struct
    {
        int window;    // the window's width in points; 0 before the window is known
        float next;    // from the constructor
        float resized; // after a resize to the same window
    } rows[] = {
        {0, 210.0f, 210.0f},   // the design width, 480
        {480, 210.0f, 210.0f}, // a window as wide as the design area
        {853, 396.0f, 397.0f}, // a 16:9 window over the 480 × 320 design area
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.window);
        CGlobalVariables::Instance()->fullWidth = row.window;
        MakeDeck(3);
        EXPECT_FLOAT_EQ(deck->GetNextArrow()->GetX(), row.next);
        EXPECT_FLOAT_EQ(deck->GetPreviousArrow()->GetX(), -row.next);
        events.SendEvent(std::make_unique<ScreenResizedEvent>());
        EXPECT_FLOAT_EQ(deck->GetNextArrow()->GetX(), row.resized);
        deck.reset();
    }
}

// Cards 170 wide, 200 apart, arrows 20 wide: an arrow on a card moves into the gap before it.
TEST(DeckArrowPlacementTest, AnArrowOnACardMovesIntoTheGapTowardsTheFocus)
{
    const struct
    {
        const char* name;
        float x;
        float itemHalf;
        float step;
        float expected;
    } rows[] = {
        {"4:3 window: on the first neighbour", 226.0f, 85.0f, 200.0f, 100.0f},
        {"16:9 window: on the second neighbour's edge", 311.0f, 85.0f, 200.0f, 300.0f},
        {"already in a gap", 100.0f, 85.0f, 200.0f, 100.0f},
        {"clear beyond the last gap's edge", 296.0f, 85.0f, 200.0f, 296.0f},
        {"on the focused card: no gap towards it", 50.0f, 85.0f, 200.0f, 50.0f},
        {"gaps narrower than the arrow", 226.0f, 93.0f, 200.0f, 226.0f},
        {"no step", 226.0f, 85.0f, 0.0f, 226.0f},
        {"no item width", 226.0f, 0.0f, 200.0f, 226.0f},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(CDeck::ArrowClearOfItems(row.x, 10.0f, row.itemHalf, row.step), row.expected) << row.name;
}

TEST_F(DeckTest, ADeckKeepingItsArrowsBetweenItemsPlacesBothInTheGaps)
{
    // The 480 design width puts the arrows at ±210, on the neighbours of 80-wide cards 100 apart.
    MakeDeck(3);
    ASSERT_FLOAT_EQ(deck->GetNextArrow()->GetX(), 210.0f);
    const float arrowHalf = deck->GetNextArrow()->GetW() * 0.5f; // 0 without a sheet
    deck->KeepArrowsBetweenItems(80.0f);
    const float expected = CDeck::ArrowClearOfItems(210.0f, arrowHalf, 40.0f, 100.0f);
    EXPECT_NE(expected, 210.0f) << "the gap of 20 holds the arrow";
    EXPECT_FLOAT_EQ(deck->GetNextArrow()->GetX(), expected);
    EXPECT_FLOAT_EQ(deck->GetPreviousArrow()->GetX(), -expected);
    // A resize keeps them there; switching it off puts them back.
    events.SendEvent(std::make_unique<ScreenResizedEvent>());
    EXPECT_FLOAT_EQ(deck->GetNextArrow()->GetX(), expected);
    deck->KeepArrowsBetweenItems(0.0f);
    EXPECT_FLOAT_EQ(deck->GetNextArrow()->GetX(), 210.0f);
}

TEST_F(DeckTest, AnEmptyDeckLogsNothingToScrollOnceAndStops)
{
    MakeDeck(0);
    CCaptureLog log;
    input.KeyPressed(SPECIAL_KEY_RIGHT);
    Frame();
    EXPECT_EQ(deck->GetTargetItem(), -1);
    Frame();
    Frame();
    int logged = 0;
    for (const std::string& line : log.lines)
        logged += line.find("Nothing to scroll") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1);
    EXPECT_FALSE(deck->IsAutoScrolling());
}

TEST_F(DeckTest, CardsTakenAwayDuringAGlideEndItOnTheLastCard)
{
    MakeDeck(5);
    deck->SetIncrementalScroll(-3.0f);
    input.KeyPressed(SPECIAL_KEY_RIGHT);
    Frame();
    input.KeyReleased(SPECIAL_KEY_RIGHT);
    ASSERT_EQ(deck->GetTargetItem(), 4);
    deck->DeleteItem(4);
    deck->DeleteItem(3);
    Settle();
    EXPECT_FALSE(deck->IsAutoScrolling());
    EXPECT_EQ(deck->GetCurrentItem(), 2);
}

TEST_F(DeckTest, DeletingTheChildrenTakesTheArrowsAndLeavesTheDeckWorking)
{
    MakeDeck(3);
    Hover(300.0f, 300.0f);
    deck->DeleteChildren();
    EXPECT_EQ(deck->GetPreviousArrow(), nullptr);
    EXPECT_EQ(deck->GetNextArrow(), nullptr);
    EXPECT_TRUE(deck->GetChildren().empty());
    input.KeyPressed(SPECIAL_KEY_RIGHT);
    Frame();
    deck->Draw(true);
    EXPECT_EQ(deck->GetItemCount(), 0);
}
} // namespace
