// The popping group: staggered delays by mode, its state following its items, wrapping nodes in
// place, and removing them.
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

namespace
{
class ExplodedPoppingObjectTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CGlobalVariables::DestroyInstance();
        CGlobalRandom::Reset();
    }

    // One frame: the table, then the group and its items as scene nodes.
    void Step(CExplodedPoppingObject& group, float seconds)
    {
        transitions.ProcessTransitions(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        scene.Process_r(time);
        group.Process(time);
    }

    // A group of plain nodes under the scene, at the positions.
    std::unique_ptr<CExplodedPoppingObject> MakeGroup(CExplodedPoppingObject::ePoppingMode mode, float spread,
                                                      const std::vector<CVec2>& positions)
    {
        auto group = std::make_unique<CExplodedPoppingObject>(&transitions, mode, spread, POPPED_OUT, TRANSITION_LINEAR,
                                                              TRANSITION_LINEAR, 0.2f);
        for (const CVec2& at : positions)
        {
            auto* node = new CBasePositionableObject();
            node->SetXY(at);
            node->SetParent(&scene);
            group->AddItem(node);
        }
        return group;
    }

    static std::vector<float> Delays(const CExplodedPoppingObject& group)
    {
        std::vector<float> delays;
        for (const CPoppingObject* item : group.GetItems())
            delays.push_back(item->m_fDefaultDelay);
        return delays;
    }

    CTransitions transitions;
    CBasePositionableObject scene; // owns the wrapped nodes

public:
    ~ExplodedPoppingObjectTest() override { scene.DeleteChildren(); }
};
} // namespace

TEST_F(ExplodedPoppingObjectTest, InOrderItemsStartOneAfterAnotherAndTheGroupFollowsThem)
{
    auto group = MakeGroup(CExplodedPoppingObject::POP_IN_ORDER, 0.2f, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_FLOAT_EQ(group->GetScale().x, 1.0f);
    group->PopIn(0.0f);
    const std::vector<float> delays = Delays(*group);
    ASSERT_EQ(delays.size(), 4u);
    const float expected[] = {0.0f, 0.05f, 0.1f, 0.15f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(delays[i], expected[i], 1e-6f) << i;

    Step(*group, 0.1f);
    EXPECT_EQ(group->GetPoppingState(), POPPING_IN);
    EXPECT_NEAR(group->GetItems()[0]->GetScale().x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(group->GetItems()[3]->GetScale().x, 0.0f);
    EXPECT_FLOAT_EQ(group->GetScale().x, 1.0f) << "only the items pop";
    for (int i = 0; i < 5; ++i)
        Step(*group, 0.1f);
    EXPECT_EQ(group->GetPoppingState(), POPPED_IN);
    for (const CPoppingObject* item : group->GetItems())
        EXPECT_FLOAT_EQ(item->GetScale().x, 1.0f);

    group->PopOut(0.5f);
    EXPECT_NEAR(Delays(*group)[1], 0.55f, 1e-6f);
    Step(*group, 0.0f);
    EXPECT_EQ(group->GetPoppingState(), POPPING_OUT);
}

TEST_F(ExplodedPoppingObjectTest, ByDistanceNearerItemsStartFirstGoingInAndLastGoingOut)
{
    CGlobalVariables::Instance()->screenWidth = 300;
    CGlobalVariables::Instance()->screenHeight = 400; // a diagonal of 500
    auto group = MakeGroup(CExplodedPoppingObject::POP_BY_DISTANCE, 1.0f, {{0, 0}, {150, 200}, {900, 0}});
    group->PopIn(0.25f);
    std::vector<float> delays = Delays(*group);
    EXPECT_NEAR(delays[0], 0.25f, 1e-6f);
    EXPECT_NEAR(delays[1], 0.75f, 1e-6f);
    EXPECT_NEAR(delays[2], 1.25f, 1e-6f) << "a screen diagonal or more takes the whole spread";

    group->PopOut(0.0f);
    delays = Delays(*group);
    EXPECT_NEAR(delays[0], 1.0f, 1e-6f);
    EXPECT_NEAR(delays[1], 0.5f, 1e-6f);
    EXPECT_NEAR(delays[2], 0.0f, 1e-6f);
}

TEST_F(ExplodedPoppingObjectTest, RandomOrderShufflesTheListAndStaggersInTheNewOrder)
{
    CGlobalRandom::Seed(7);
    std::vector<CVec2> positions;
    for (int i = 0; i < 8; ++i)
        positions.push_back(CVec2(static_cast<float>(i), 0.0f));
    auto group = MakeGroup(CExplodedPoppingObject::POP_RANDOM, 0.8f, positions);
    const std::vector<CPoppingObject*> before = group->GetItems();
    group->PopIn(0.0f);
    const std::vector<CPoppingObject*> after = group->GetItems();
    EXPECT_NE(after, before);
    EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), before.begin()));
    const std::vector<float> delays = Delays(*group);
    for (size_t k = 0; k < delays.size(); ++k)
        EXPECT_NEAR(delays[k], 0.1f * static_cast<float>(k), 1e-6f) << k;
}

TEST_F(ExplodedPoppingObjectTest, EmptyGroupsAndLateItemsSettleWithoutAStagger)
{
    CExplodedPoppingObject empty(&transitions, CExplodedPoppingObject::POP_IN_ORDER, 1.0f, POPPED_OUT,
                                 TRANSITION_LINEAR, TRANSITION_LINEAR, 0.2f);
    empty.PopIn(0.0f);
    EXPECT_EQ(empty.GetPoppingState(), POPPING_IN);
    Step(empty, 0.0f);
    EXPECT_EQ(empty.GetPoppingState(), POPPED_IN);

    // Added while the group pops in: the item pops in at once.
    auto group = MakeGroup(CExplodedPoppingObject::POP_IN_ORDER, 1.0f, {{0, 0}});
    group->PopIn(0.0f);
    auto* late = new CBasePositionableObject();
    late->SetParent(&scene);
    group->AddItem(late);
    CPoppingObject* item = group->GetItems().back();
    EXPECT_EQ(item->GetPoppingState(), POPPING_IN);
    Step(*group, 0.1f);
    EXPECT_NEAR(item->GetScale().x, 0.5f, 1e-5f);

    // A group made popping out starts shown.
    CExplodedPoppingObject out(&transitions, CExplodedPoppingObject::POP_IN_ORDER, 1.0f, POPPING_OUT, TRANSITION_LINEAR,
                               TRANSITION_LINEAR, 0.2f);
    EXPECT_EQ(out.GetPoppingState(), POPPING_OUT);
    EXPECT_FLOAT_EQ(out.GetScale().x, 1.0f);
}

TEST_F(ExplodedPoppingObjectTest, NodesAreWrappedInPlaceAndDeletedOrForgottenThroughTheirWrapper)
{
    auto group = MakeGroup(CExplodedPoppingObject::POP_IN_ORDER, 0.0f, {});
    auto* node = new CBasePositionableObject();
    node->SetXY(10.0f, 20.0f);
    node->SetParent(&scene);
    group->AddItem(node);
    group->AddItem(nullptr);
    group->AddPoppingItem(nullptr);
    ASSERT_EQ(group->GetItems().size(), 1u);
    CPoppingObject* wrapper = group->GetItems()[0];
    EXPECT_EQ(node->GetParent(), wrapper);
    EXPECT_EQ(wrapper->GetParent(), &scene);
    EXPECT_FLOAT_EQ(wrapper->GetX(), 10.0f);
    EXPECT_FLOAT_EQ(wrapper->GetY(), 20.0f);
    EXPECT_FLOAT_EQ(node->GetX(), 0.0f);
    EXPECT_EQ(wrapper->GetPoppingState(), POPPED_OUT);

    // A node that no item wraps changes nothing.
    CBasePositionableObject stranger;
    group->DeleteItem(&stranger);
    group->RemoveItem(&stranger);
    EXPECT_EQ(group->GetItems().size(), 1u);

    // Forgotten: still in the scene.
    group->RemoveItem(node);
    EXPECT_TRUE(group->GetItems().empty());
    EXPECT_EQ(wrapper->GetParent(), &scene);
    group->AddPoppingItem(wrapper);

    // Deleted with its node.
    const int tweensBefore = transitions.GetNumTransitions();
    group->DeleteItem(node);
    EXPECT_TRUE(group->GetItems().empty());
    EXPECT_TRUE(scene.GetChildren().empty());
    EXPECT_EQ(transitions.GetNumTransitions(), tweensBefore - 1);
}
