#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelperEvent_TransitionEnded.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "tests/Support/CaptureLog.h"

namespace
{
constexpr TRANSITION_TYPE kLinear = static_cast<TRANSITION_TYPE>(0);

// Records every group end it hears, and can clear a group from inside the handler.
class CEndRecorder : public CObserver<CTransitionHelperEvent_TransitionEnded>
{
public:
    using CObserver::HandleEvent;
    void HandleEvent(CTransitionHelperEvent_TransitionEnded* event) override
    {
        ended.push_back(event->m_iGroup);
        if (clearOnEnd)
            event->m_pTransitionHelper->ClearGroup(event->m_iGroup);
    }

    std::vector<int> ended;
    bool clearOnEnd = false;
};

class TransitionHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { recorder.Subscribe(&events); }
    void TearDown() override { recorder.Unsubscribe(&events); }

    // One frame: the table first, then the sequencer.
    void Frame(float dt)
    {
        SGameTime time;
        time.fDeltaTime = dt;
        table.ProcessTransitions(dt);
        helper.Process(time);
    }

    void Frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            Frame(dt);
    }

    CTransitions table;
    CEventManager events;
    CTransitionHelper helper{&table, "Test", &events};
    CEndRecorder recorder;
};
} // namespace

TEST_F(TransitionHelperTest, PositionReachesItsEndAfterItsDurationAndTheGroupEndsOnce)
{
    CBasePositionableObject node;
    helper.AddPositionChange(1, &node, 1.0f, 0.0f, CVec2(0, 0), CVec2(100, 50), kLinear, true);
    helper.Start(1, 1.0f, false);
    EXPECT_FLOAT_EQ(node.GetXY().x, 0.0f);

    Frames(5, 0.1f);
    EXPECT_NEAR(node.GetXY().x, 50.0f, 0.01f);
    EXPECT_NEAR(node.GetXY().y, 25.0f, 0.01f);
    Frames(5, 0.1f);
    EXPECT_NEAR(node.GetXY().x, 100.0f, 0.01f);
    EXPECT_TRUE(recorder.ended.empty()); // the end is seen one frame later

    Frame(0.1f);
    EXPECT_EQ(recorder.ended, std::vector<int>{1});
    EXPECT_TRUE(helper.GetGroupJustEnded(1));
    EXPECT_FALSE(helper.GetGroupIsActive(1));

    Frames(5, 0.1f);
    EXPECT_EQ(recorder.ended.size(), 1u);
    EXPECT_FALSE(helper.GetGroupJustEnded(1));
    EXPECT_NEAR(node.GetXY().x, 100.0f, 0.01f);
    EXPECT_EQ(helper.GetGroupSize(1), 1);
}

TEST_F(TransitionHelperTest, DelayedCellsPlayInTurnAndTheEventFollowsTheLast)
{
    float a = 0, b = 0, c = 0;
    helper.AddFloatValueChange(2, &a, 0, 1, 0.5f, 0.0f, kLinear);
    helper.AddFloatValueChange(2, &b, 0, 1, 0.5f, 0.5f, kLinear);
    helper.AddFloatValueChange(2, &c, 0, 1, 0.5f, 1.0f, kLinear);
    helper.Start(2, 1.0f, false);

    Frames(5, 0.1f);
    EXPECT_NEAR(a, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    Frames(10, 0.1f);
    EXPECT_NEAR(c, 1.0f, 1e-4f);
    EXPECT_TRUE(recorder.ended.empty());
    Frame(0.1f);
    EXPECT_EQ(recorder.ended, std::vector<int>{2});
}

TEST_F(TransitionHelperTest, QuadAlphaAndColourFollowTheirTransitions)
{
    CColouredQuad quad(CVec2(0, 0), CVec2(10, 10));
    helper.AddQuadAlpha(3, &quad, 1.0f, 0.0f, 1.0f, 0.0f, kLinear);
    helper.Start(3, 1.0f, false);
    Frames(5, 0.1f);
    EXPECT_NEAR(quad.GetCornerAlpha(0), 127, 1);
    Frames(6, 0.1f);
    EXPECT_EQ(quad.GetCornerAlpha(0), 0);
    EXPECT_EQ(quad.GetCornerAlpha(3), 0);

    helper.AddQuadColourInterpolate(4, &quad, 1.0f, 0.0f, CRGBA(0, 0, 0, 255), CRGBA(200, 100, 50, 255), kLinear);
    helper.Start(4, 1.0f, false);
    EXPECT_EQ(quad.GetCornerColour(0).R(), 0);
    Frames(11, 0.1f);
    const CRGBA end = quad.GetCornerColour(2);
    EXPECT_NEAR(end.R(), 200, 1);
    EXPECT_NEAR(end.G(), 100, 1);
    EXPECT_NEAR(end.B(), 50, 1);
    EXPECT_EQ(end.A(), 255);
}

TEST_F(TransitionHelperTest, ScaleToASizeScalesBySizeOverTheSpritesOwnSize)
{
    SSpriteInfo frame;
    frame.fW = 40.0f;
    frame.fH = 20.0f;
    CSprite sprite(CVec2(0, 0), &frame, false);
    sprite.m_bVisible = false;
    ASSERT_EQ(sprite.GetSize(), CVec2(40.0f, 20.0f));

    helper.AddSpriteScaleToSize(5, &sprite, 1.0f, 0.0f, CVec2(20, 20), CVec2(80, 10));
    helper.Start(5, 1.0f, false);
    EXPECT_TRUE(sprite.m_bVisible);
    EXPECT_FLOAT_EQ(sprite.GetScale().x, 0.5f);
    EXPECT_FLOAT_EQ(sprite.GetScale().y, 1.0f);

    Frames(5, 0.1f);
    EXPECT_NEAR(sprite.GetScale().x, 1.25f, 1e-4f); // 50 wide
    EXPECT_NEAR(sprite.GetScale().y, 0.75f, 1e-4f); // 15 high
    Frames(6, 0.1f);
    EXPECT_NEAR(sprite.GetWH().x, 80.0f, 1e-3f);
    EXPECT_NEAR(sprite.GetWH().y, 10.0f, 1e-3f);
}

TEST_F(TransitionHelperTest, ScaleToASizeLeavesAnAxisWithoutSizeAlone)
{
    SSpriteInfo frame;
    frame.fW = 40.0f;
    CSprite sprite(CVec2(0, 0), &frame, false);
    CCaptureLog log;
    helper.AddSpriteScaleToSize(6, &sprite, 1.0f, 0.0f, CVec2(20, 20), CVec2(80, 80));
    helper.Start(6, 1.0f, false);
    Frames(11, 0.1f);
    EXPECT_NEAR(sprite.GetScale().x, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(sprite.GetScale().y, 1.0f);
    EXPECT_TRUE(std::isfinite(sprite.GetWH().y));
    EXPECT_TRUE(log.HasLineEndingWith("an empty axis keeps its scale"));
}

TEST_F(TransitionHelperTest, CountersWriteTheirText)
{
    CTextObject counter;
    CTextObject clock;
    helper.AddIntTextCounter(5, &counter, "%d pts", 0, 10, 1.0f, 0.0f);
    helper.AddTimeTextCounter(5, &clock, "%s:%s", 125, 0, 1.0f, 0.0f);
    helper.Start(5, 1.0f, false);
    Frame(0.0f);
    EXPECT_EQ(counter.GetText(), "0 pts");
    EXPECT_EQ(clock.GetText(), "02:05");
    Frames(5, 0.1f);
    EXPECT_EQ(counter.GetText(), "5 pts");
    Frames(6, 0.1f);
    EXPECT_EQ(counter.GetText(), "10 pts");
    EXPECT_EQ(clock.GetText(), "00:00");
}

TEST_F(TransitionHelperTest, RollInNeverSplitsAMultiByteCharacter)
{
    CTextObject text;
    const std::string word = "a\xC3\xA9"
                             "bcd"; // five characters, the second two bytes
    helper.AddTextRollIn(6, &text, word, 1.0f, 0.0f, true);
    helper.Start(6, 1.0f, false);
    EXPECT_EQ(text.GetText(), "");
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i)
    {
        Frame(0.1f);
        if (seen.empty() || seen.back() != text.GetText())
            seen.push_back(text.GetText());
    }
    const std::vector<std::string> expected = {"a", "a\xC3\xA9",
                                               "a\xC3\xA9"
                                               "b",
                                               "a\xC3\xA9"
                                               "bc",
                                               word};
    ASSERT_GE(seen.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(seen.end() - 5, seen.end()), expected);
}

TEST_F(TransitionHelperTest, LoopCountPlaysTheGroupThatManyTimes)
{
    helper.AddEmpty(7, 0.2f, 0.0f);
    helper.SetLoopCount(7, 3);
    helper.Start(7, 1.0f, false);
    Frames(30, 0.1f);
    EXPECT_EQ(recorder.ended, (std::vector<int>{7, 7, 7}));
    helper.Start(7, 1.0f, false);
    Frames(30, 0.1f);
    EXPECT_EQ(recorder.ended.size(), 4u);
}

TEST_F(TransitionHelperTest, StartAndDeleteRemovesTheGroupAfterItsEvent)
{
    float v = 0;
    helper.AddFloatValueChange(8, &v, 0, 1, 0.5f, 0.0f, kLinear);
    helper.StartAndDelete(8, 2.0f, false);
    Frames(9, 0.1f);
    EXPECT_LT(v, 1.0f); // the duration was doubled
    Frames(5, 0.1f);
    EXPECT_EQ(recorder.ended, std::vector<int>{8});
    EXPECT_EQ(helper.GetGroupSize(8), 0);
    EXPECT_EQ(table.GetNumTransitions(), 0);
}

TEST_F(TransitionHelperTest, AGroupClearedByItsObserverDoesNotSkipTheNextGroup)
{
    recorder.clearOnEnd = true;
    float a = 0, b = 0;
    helper.AddFloatValueChange(1, &a, 0, 1, 0.1f, 0.0f, kLinear);
    helper.AddFloatValueChange(2, &b, 0, 1, 0.1f, 0.0f, kLinear);
    helper.Start(1, 1.0f, false);
    helper.Start(2, 1.0f, false);
    Frames(3, 0.1f);
    EXPECT_EQ(recorder.ended, (std::vector<int>{1, 2}));
    EXPECT_TRUE(helper.GetAllGroupsInactive());
}

TEST_F(TransitionHelperTest, AnEmptyGroupStaysActiveAndUnknownGroupsAreIgnored)
{
    float v = 0;
    EXPECT_EQ(helper.AddFloatValueChange(-1, &v, 0, 1, 1, 0, kLinear), 0);
    EXPECT_EQ(helper.GetGroupIndexPosition(-1, true), -1);
    helper.Start(42, 1.0f, false);
    helper.ClearGroup(42);
    EXPECT_TRUE(helper.GetAllGroupsInactive());

    helper.GetGroupIndexPosition(9, true);
    helper.Start(9, 1.0f, false);
    Frames(10, 0.1f);
    EXPECT_TRUE(helper.GetGroupIsActive(9));
    EXPECT_TRUE(recorder.ended.empty());
}

TEST_F(TransitionHelperTest, RemoveCellsForObjectDropsOnlyItsCells)
{
    CBasePositionableObject a;
    CBasePositionableObject b;
    helper.AddPositionableSetVisible(1, &a, 0.0f);
    helper.AddPositionableSetInvisible(1, &b, 0.0f);
    helper.AddPositionableAngle(2, &a, 1.0f, 0.0f, 0, 90, kLinear);
    helper.Start(2, 1.0f, false);
    EXPECT_EQ(helper.RemoveCellsForObject(&a), 2);
    EXPECT_EQ(helper.GetGroupSize(1), 1);
    EXPECT_EQ(table.GetNumTransitions(), 0);
    helper.Start(1, 1.0f, false);
    Frames(2, 0.1f);
    EXPECT_FALSE(b.m_bVisible);
}

// A button derives from its button base before its sprite base, so the two are at different
// addresses; removal by the object must find the cells added through either.
TEST_F(TransitionHelperTest, RemoveCellsForObjectFindsCellsAddedThroughEveryBase)
{
    SSpriteInfo frame;
    frame.fW = 10.0f;
    frame.fH = 10.0f;
    CInput input;
    auto button = std::make_unique<CSpriteButton>(&input, "Play", CVec2(0, 0), &frame, false);
    ASSERT_NE(static_cast<const void*>(static_cast<CBaseButton*>(button.get())),
              static_cast<const void*>(static_cast<CSprite*>(button.get())));
    CBasePositionableObject other;
    helper.AddSpriteAlphaIn(1, button.get(), 1.0f, 0.0f, false, kLinear, true);
    helper.AddButtonDisable(1, button.get(), 0.5f);
    helper.AddPositionChange(1, button.get(), 1.0f, 0.0f, CVec2(0, 0), CVec2(5, 5), kLinear, true);
    helper.AddPositionableSetVisible(1, &other, 0.0f);
    helper.Start(1, 1.0f, false);

    EXPECT_EQ(helper.RemoveCellsForObject(button.get()), 3);
    EXPECT_EQ(helper.GetGroupSize(1), 1);
    button.reset();
    Frames(12, 0.1f); // nothing left points at the freed button
    EXPECT_TRUE(other.m_bVisible);
}

TEST_F(TransitionHelperTest, RemoveCellsForObjectFindsEveryCellOfACompoundSpriteAndATextObject)
{
    CInput input;
    CCompoundSprite compound(CVec2(0, 0), nullptr, nullptr);
    CCompoundSpriteButton compoundButton(&input, "Go", CVec2(0, 0), nullptr, false);
    CTextObject text;
    helper.AddSpriteAlphaIn(1, &compound, 1.0f, 0.0f, true, kLinear, true);
    helper.AddPositionableScale(1, &compound, 1.0f, 0.0f, CVec2(1, 1), CVec2(2, 2), kLinear, true);
    helper.AddSpriteAlphaOut(2, &compoundButton, 1.0f, 0.0f, false, kLinear, true);
    helper.AddButtonEnable(2, &compoundButton, 0.0f);
    helper.AddTextAlphaIn(3, &text, 1.0f, 0.0f, kLinear, true);
    helper.AddPositionChange(3, &text, 1.0f, 0.0f, CVec2(0, 0), CVec2(1, 1), kLinear, true);
    helper.AddSetText(3, &text, "done", 0.0f);
    helper.Start(1, 1.0f, false);
    helper.Start(2, 1.0f, false);

    EXPECT_EQ(helper.RemoveCellsForObject(&compound), 2) << "compound sprite";
    EXPECT_EQ(helper.GetGroupSize(1), 0);
    // Through a base pointer as well: the sprite base of the compound button.
    EXPECT_EQ(helper.RemoveCellsForObject(static_cast<CSprite*>(&compoundButton)), 2) << "compound button";
    EXPECT_EQ(helper.GetGroupSize(2), 0);
    EXPECT_EQ(helper.RemoveCellsForObject(static_cast<CBasePositionableObject*>(&text)), 3) << "text object";
    EXPECT_EQ(helper.GetGroupSize(3), 0);
    EXPECT_EQ(table.GetNumTransitions(), 0);
}

TEST_F(TransitionHelperTest, ACellGivenATargetOfAnotherKindWaitsAndSaysSo)
{
    CBasePositionableObject node;
    CCaptureLog log;
    helper.AddContent(1, {.content = CONTENT_TEXT_ALPHA, .target = &node, .end = 1, .duration = 0.2f});
    EXPECT_TRUE(log.HasLineEndingWith("it will wait instead."));
    helper.Start(1, 1.0f, false);
    Frames(4, 0.1f);
    EXPECT_EQ(recorder.ended, std::vector<int>{1});
}
