// Transition handler: per-transform queues of animations on one node, and swapping the node.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHandler.h"
#include "tests/Framework/NewFramework/Graphics/Objects/NodeTestSupport.h"

namespace
{
using Transform = CTransitionHandler::Transform;

// A node that notes its destruction by name.
class CTracedNode : public CBasePositionableObject
{
public:
    CTracedNode(std::set<std::string>* deleted, std::string name) : m_pDeleted(deleted), m_sName(std::move(name)) {}
    ~CTracedNode() override { m_pDeleted->insert(m_sName); }

private:
    std::set<std::string>* m_pDeleted;
    std::string m_sName;
};

class TransitionHandlerTest : public ::testing::Test
{
protected:
    // One frame: the table first, then the handler, as a screen runs them.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            table.ProcessTransitions(kDt);
            handler.ProcessAnimations();
        }
    }
    // Frames until every queue is empty, at most the given count.
    int FramesUntilIdle(int limit)
    {
        int frames = 0;
        while (handler.IsAnimating() && frames < limit)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    static constexpr float kDt = 0.25f;
    CTransitions table;
    CTransitionHandler handler{&table};
    CBasePositionableObject item;
};
} // namespace

TEST_F(TransitionHandlerTest, AnAnimationRunsFromTheItemsValueToItsTargetAndFreesItsTransition)
{
    item.SetXY(10.0f, 20.0f);
    handler.SetItem(&item);
    handler.AddAnimation(Transform::Position, CVec2(50.0f, 60.0f), 1.0f, TRANSITION_LINEAR, nullptr, false);
    EXPECT_TRUE(handler.IsAnimating(Transform::Position));
    EXPECT_FALSE(handler.IsAnimating(Transform::Scale));
    EXPECT_EQ(table.GetNumTransitions(), 1);

    // The first frame starts it; each further quarter second moves a quarter of the way.
    Frames(1);
    EXPECT_EQ(item.GetXY(), CVec2(10.0f, 20.0f));
    Frames(2);
    EXPECT_EQ(item.GetXY(), CVec2(30.0f, 40.0f));
    Frames(2);
    EXPECT_EQ(item.GetXY(), CVec2(50.0f, 60.0f));
    EXPECT_EQ(FramesUntilIdle(10), 1);
    EXPECT_EQ(item.GetXY(), CVec2(50.0f, 60.0f));
    EXPECT_EQ(table.GetNumTransitions(), 0);
}

TEST_F(TransitionHandlerTest, AQueuedScaleStartsFromTheScaleTheOneBeforeLeft)
{
    handler.SetItem(&item);
    handler.AddAnimation(Transform::Scale, CVec2(2.0f, 2.0f), 1.0f, TRANSITION_LINEAR, nullptr, false);
    handler.AddAnimation(Transform::Scale, CVec2(3.0f, 4.0f), 1.0f, TRANSITION_LINEAR, nullptr, false);

    // The first runs for 1 s and is held one step before it ends; the second then begins.
    Frames(6);
    EXPECT_EQ(item.GetScale(), CVec2(2.0f, 2.0f));
    EXPECT_EQ(handler.GetAnimations(Transform::Scale).size(), 1u);
    Frames(3);
    // Half way from (2, 2), not from the (1, 1) it had when queued.
    EXPECT_EQ(handler.GetAnimations(Transform::Scale).front().from, CVec2(2.0f, 2.0f));
    EXPECT_EQ(item.GetScale(), CVec2(2.5f, 3.0f));
    FramesUntilIdle(20);
    EXPECT_EQ(item.GetScale(), CVec2(3.0f, 4.0f));
}

TEST_F(TransitionHandlerTest, RelativeTargetsAddToTheStartAndAnglesUseX)
{
    item.SetXY(5.0f, 5.0f);
    item.SetAngle(30.0f);
    handler.SetItem(&item);
    CTransitionHandler::SAnimation move;
    move.transform = Transform::Position;
    move.transition = table.CreateTransition(0.0f, 1.0f, 1.0f, TRANSITION_LINEAR, 0, true);
    move.target = CVec2(10.0f, -5.0f);
    move.relative = true;
    handler.AddAnimation(move);
    handler.AddAnimation(Transform::Angle, CVec2(90.0f, 999.0f), 1.0f, TRANSITION_LINEAR, nullptr, false);

    // The two queues run side by side.
    Frames(3);
    EXPECT_EQ(item.GetXY(), CVec2(10.0f, 2.5f));
    EXPECT_FLOAT_EQ(item.GetAngle(), 60.0f);
    EXPECT_EQ(handler.GetTransformValue(Transform::Angle), CVec2(60.0f, 60.0f));
    FramesUntilIdle(20);
    EXPECT_EQ(item.GetXY(), CVec2(15.0f, 0.0f));
    EXPECT_FLOAT_EQ(item.GetAngle(), 90.0f);
}

TEST_F(TransitionHandlerTest, ARepeatingDelayGoesBehindTheQueueAndCyclesForEver)
{
    handler.SetItem(&item);
    handler.AddDelay(Transform::Position, 0.5f, nullptr, true);
    handler.AddAnimation(Transform::Position, CVec2(100.0f, 0.0f), 0.5f, TRANSITION_LINEAR, nullptr, false);

    // The delay holds the move for its length (three steps to end, one more to be seen ended).
    Frames(4);
    EXPECT_EQ(item.GetXY(), CVec2(0.0f, 0.0f));
    ASSERT_EQ(handler.GetAnimations(Transform::Position).size(), 2u);
    EXPECT_FALSE(handler.GetAnimations(Transform::Position).front().noValue);
    EXPECT_TRUE(handler.GetAnimations(Transform::Position).back().repeat);

    Frames(40);
    EXPECT_EQ(item.GetXY(), CVec2(100.0f, 0.0f));
    ASSERT_EQ(handler.GetAnimations(Transform::Position).size(), 1u);
    EXPECT_TRUE(handler.IsAnimating());
    EXPECT_EQ(table.GetNumTransitions(), 1);

    // A move queued now waits for the delay's current turn, then runs.
    handler.AddAnimation(Transform::Position, CVec2(0.0f, 100.0f), 0.5f, TRANSITION_LINEAR, nullptr, false);
    Frames(12);
    EXPECT_EQ(item.GetXY(), CVec2(0.0f, 100.0f));
    EXPECT_EQ(handler.GetAnimations(Transform::Position).size(), 1u);
}

TEST_F(TransitionHandlerTest, ASwapPutsTheNewNodeInTheOldOnesPlaceAndKeepsTheOldOneHidden)
{
    CBasePositionableObject parent;
    auto* card = new CBasePositionableObject();
    card->SetParent(&parent);
    card->SetXY(10.0f, 20.0f);
    card->SetAngle(45.0f);
    auto* face = new CBasePositionableObject();
    face->m_bVisible = false;
    handler.SetItem(card);
    handler.AddAnimation(Transform::Scale, CVec2(2.0f, 3.0f), 0.5f, TRANSITION_LINEAR, face, false);
    handler.AddDelay(Transform::Position, 1.5f, nullptr, false);
    handler.AddAnimation(Transform::Position, CVec2(50.0f, 0.0f), 0.5f, TRANSITION_LINEAR, nullptr, false);
    EXPECT_TRUE(handler.IsSwapping());

    FramesUntilIdle(40);
    EXPECT_FALSE(handler.IsSwapping());
    EXPECT_EQ(handler.GetItem(), face);
    EXPECT_TRUE(face->m_bVisible);
    EXPECT_EQ(face->GetParent(), &parent);
    EXPECT_EQ(face->GetScale(), CVec2(2.0f, 3.0f));
    EXPECT_FLOAT_EQ(face->GetAngle(), 45.0f);
    // The move that began after the swap drove the new node.
    EXPECT_EQ(face->GetXY(), CVec2(50.0f, 0.0f));
    EXPECT_FALSE(card->m_bVisible);
    EXPECT_EQ(card->GetXY(), CVec2(10.0f, 20.0f));
    EXPECT_EQ(ChildrenOf(parent), (std::vector<const CBasePositionableObject*>{card, face}));
    parent.DeleteChildren();
}

TEST_F(TransitionHandlerTest, SwappingWithDeleteOnSwapDeletesTheOldItemAndItsChildren)
{
    std::set<std::string> deleted;
    CBasePositionableObject parent;
    auto* card = new CTracedNode(&deleted, "card");
    card->SetParent(&parent);
    (new CTracedNode(&deleted, "card's child"))->SetParent(card);
    auto* face = new CTracedNode(&deleted, "face");
    handler.SetItem(card);
    handler.SetDeleteOnSwap(true);
    handler.AddSwap(Transform::Angle, face);

    FramesUntilIdle(10);
    EXPECT_EQ(deleted, (std::set<std::string>{"card", "card's child"}));
    EXPECT_EQ(handler.GetItem(), face);
    EXPECT_EQ(ChildrenOf(parent), (std::vector<const CBasePositionableObject*>{face}));
    parent.DeleteChildren();
}

TEST_F(TransitionHandlerTest, SwappingToTheSameItemDoesNothingAndToNullLeavesNothingToAnimate)
{
    item.SetXY(3.0f, 4.0f);
    handler.SetItem(&item);
    handler.SwapItem(&item);
    EXPECT_TRUE(item.m_bVisible);
    EXPECT_EQ(handler.GetItem(), &item);

    handler.AddAnimation(Transform::Position, CVec2(50.0f, 60.0f), 0.5f, TRANSITION_LINEAR, nullptr, false);
    handler.SwapItem(nullptr);
    EXPECT_FALSE(item.m_bVisible);
    EXPECT_EQ(handler.GetItem(), nullptr);
    EXPECT_EQ(handler.GetTransformValue(Transform::Position), CVec2(0.0f, 0.0f));

    Frames(10);
    // Nothing began: the animation waits, paused, with the item untouched.
    ASSERT_EQ(handler.GetAnimations(Transform::Position).size(), 1u);
    EXPECT_TRUE(table.IsPaused(handler.GetAnimations(Transform::Position).front().transition));
    EXPECT_EQ(item.GetXY(), CVec2(3.0f, 4.0f));
}

TEST_F(TransitionHandlerTest, ClearingDeletesTransitionsAndQueuedSwapNodesOnceButNeverTheItem)
{
    std::set<std::string> deleted;
    CBasePositionableObject parent;
    auto* card = new CTracedNode(&deleted, "card");
    card->SetParent(&parent);
    auto* face = new CTracedNode(&deleted, "face");
    auto* back = new CTracedNode(&deleted, "back");
    handler.SetItem(card);
    handler.SetDeleteOnSwap(true);
    handler.AddSwap(Transform::Scale, face);
    handler.AddSwap(Transform::Angle, face);
    handler.AddDelay(Transform::Position, 1.0f, back, false);
    handler.AddSwap(Transform::Position, card);
    EXPECT_EQ(table.GetNumTransitions(), 4);

    handler.ClearAnimations(Transform::Scale);
    EXPECT_EQ(deleted, (std::set<std::string>{"face"}));
    EXPECT_FALSE(handler.IsAnimating(Transform::Scale));
    // The angle queue no longer names the deleted node.
    ASSERT_EQ(handler.GetAnimations(Transform::Angle).size(), 1u);
    EXPECT_EQ(handler.GetAnimations(Transform::Angle).front().swapNode, nullptr);

    handler.ClearAnimations();
    EXPECT_EQ(deleted, (std::set<std::string>{"face", "back"}));
    EXPECT_FALSE(handler.IsAnimating());
    EXPECT_EQ(table.GetNumTransitions(), 0);
    EXPECT_EQ(handler.GetItem(), card);
    parent.DeleteChildren();
}

TEST_F(TransitionHandlerTest, ClearingWithoutDeleteOnSwapLeavesTheSwapNodes)
{
    CBasePositionableObject face;
    handler.SetItem(&item);
    handler.AddSwap(Transform::Scale, &face);
    handler.ClearAnimations();
    EXPECT_FALSE(handler.IsAnimating());
    EXPECT_EQ(table.GetNumTransitions(), 0);
}

TEST_F(TransitionHandlerTest, SwapSwapItemRedirectsEverySwapAndDeletesEachReplacedNodeOnce)
{
    std::set<std::string> deleted;
    auto* face = new CTracedNode(&deleted, "face");
    auto* other = new CTracedNode(&deleted, "other");
    auto* replacement = new CTracedNode(&deleted, "replacement");
    handler.SetItem(new CTracedNode(&deleted, "card"));
    handler.SetDeleteOnSwap(true);
    handler.AddSwap(Transform::Scale, face);
    handler.AddDelay(Transform::Position, 0.5f, nullptr, false);
    handler.AddSwap(Transform::Position, face);
    handler.AddSwap(Transform::Angle, other);

    handler.SwapSwapItem(replacement);
    EXPECT_EQ(deleted, (std::set<std::string>{"face", "other"}));
    EXPECT_EQ(handler.GetAnimations(Transform::Scale).front().swapNode, replacement);
    EXPECT_EQ(handler.GetAnimations(Transform::Position).front().swapNode, nullptr);
    EXPECT_EQ(handler.GetAnimations(Transform::Position).back().swapNode, replacement);
    EXPECT_EQ(handler.GetAnimations(Transform::Angle).front().swapNode, replacement);

    FramesUntilIdle(20);
    EXPECT_EQ(handler.GetItem(), replacement);
    EXPECT_EQ(deleted, (std::set<std::string>{"face", "other", "card"}));
    delete replacement;
}

TEST_F(TransitionHandlerTest, TheDestructorFreesTheTransitionsAndLeavesTheItem)
{
    {
        CTransitionHandler scoped(&table);
        scoped.SetItem(&item);
        scoped.AddAnimation(Transform::Scale, CVec2(2.0f, 2.0f), 1.0f, TRANSITION_LINEAR, nullptr, true);
        scoped.AddDelay(Transform::Angle, 1.0f, nullptr, false);
        EXPECT_EQ(table.GetNumTransitions(), 2);
    }
    EXPECT_EQ(table.GetNumTransitions(), 0);
    EXPECT_TRUE(item.m_bVisible);
}
