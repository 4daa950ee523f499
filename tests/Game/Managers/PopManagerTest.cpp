#include "Game/Managers/PopManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"

namespace
{
class PopManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGlobalRandom::Seed(7);
        resources.WriteSheet("Low", "InGame", 128, 32,
                             R"(<Cell name="pop" x="0" y="0" w="24" h="20"/>)"
                             R"(<Cell name="bounty_white" x="24" y="0" w="14" h="14"/>)"
                             R"(<Cell name="bounty_white_2" x="38" y="0" w="14" h="14"/>)"
                             R"(<Cell name="bounty_white_3" x="52" y="0" w="14" h="14"/>)"
                             R"(<Cell name="bounty_white_4" x="66" y="0" w="14" h="14"/>)");
        ASSERT_TRUE(textures.LoadTextureXMLFile(resources.WriteSheetList({"InGame"}), false));
        pops = std::make_unique<CPopManager>(&textures, 40);
    }
    void TearDown() override
    {
        pops.reset();
        CRenderManager::DestroySingleton();
        CGlobalRandom::Reset();
    }

    int ActiveSlots() const
    {
        int count = 0;
        for (const CPopManager::SPopSlot& slot : pops->GetSlots())
            count += slot.active ? 1 : 0;
        return count;
    }
    void Step(float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        pops->Process(time);
    }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    std::unique_ptr<CPopManager> pops;
};
} // namespace

TEST_F(PopManagerTest, PopsBeyondThePoolBeforeADrawAreDropped)
{
    for (int i = 0; i < 41; ++i)
        pops->CreatePop(CVec2(static_cast<float>(i), 10.0f));
    EXPECT_EQ(ActiveSlots(), 40);
    EXPECT_EQ(pops->FindEmptySlot(), nullptr);
    EXPECT_EQ(pops->GetSlots().back().pop->GetXY(), CVec2(39.0f, 10.0f)) << "the 41st pop took no slot";
}

TEST_F(PopManagerTest, WithoutBountiesASlotIsFreeAgainAfterTheDrawThatShowedIt)
{
    pops->CreatePop(CVec2(5.0f, 6.0f));
    const CPopManager::SPopSlot& slot = pops->GetSlots().front();
    EXPECT_TRUE(slot.active);
    EXPECT_TRUE(slot.pop->m_bVisible);
    EXPECT_FLOAT_EQ(slot.timer, CPopManager::kPopTime);
    EXPECT_FALSE(slot.bounty->m_bVisible);
    const float angle = slot.pop->GetAngle();
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 360.0f);
    EXPECT_EQ(angle, std::floor(angle)) << "a whole number of degrees";

    pops->Draw();
    EXPECT_FALSE(slot.active);
    EXPECT_FALSE(slot.pop->m_bVisible);
    EXPECT_EQ(pops->FindEmptySlot(), &slot);
}

TEST_F(PopManagerTest, BountyIconRisesAboveThePopAndFadesOutOverItsTime)
{
    pops->SetBountyAmount(2);
    pops->CreatePop(CVec2(100.0f, 50.0f));
    const CPopManager::SPopSlot& slot = pops->GetSlots().front();
    ASSERT_NE(slot.bounty->GetSpriteInfoStruct(), nullptr);
    EXPECT_EQ(slot.bounty->GetSpriteInfoStruct()->name, "bounty_white_2");
    EXPECT_TRUE(slot.bounty->m_bVisible);
    const float popHeight = slot.pop->GetH();
    EXPECT_GT(popHeight, 0.0f);
    EXPECT_EQ(slot.bounty->GetXY(), CVec2(100.0f, 50.0f - (popHeight + 2.0f)));

    // The draw hides the pop; the icon stays until its time runs out.
    pops->Draw();
    EXPECT_FALSE(slot.pop->m_bVisible);
    EXPECT_TRUE(slot.active);

    const struct
    {
        float step;
        float timerAfter;
    } steps[] = {{0.1f, 0.3f}, {0.1f, 0.2f}, {0.1f, 0.1f}};
    for (const auto& s : steps)
    {
        Step(s.step);
        const float t = slot.timer / CPopManager::kBountyTime;
        EXPECT_NEAR(slot.timer, s.timerAfter, 1e-5f);
        EXPECT_NEAR(slot.bounty->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT), 1.0f - t * t, 0.01f);
        EXPECT_TRUE(slot.active);
    }
    Step(0.11f);
    EXPECT_FALSE(slot.active) << "gone after 0.4 s";
}

TEST_F(PopManagerTest, APopTakesTheLowestFreeSlotWhateverFreedIt)
{
    // The first slot's icon runs out while the second's still rises.
    pops->SetBountyAmount(1);
    pops->CreatePop(CVec2(1.0f, 1.0f));
    Step(0.2f);
    pops->CreatePop(CVec2(2.0f, 2.0f));
    Step(0.25f);
    const std::vector<CPopManager::SPopSlot>& slots = pops->GetSlots();
    ASSERT_FALSE(slots[0].active);
    ASSERT_TRUE(slots[1].active);

    pops->CreatePop(CVec2(3.0f, 3.0f));
    EXPECT_EQ(slots[0].pop->GetXY(), CVec2(3.0f, 3.0f)) << "the freed first slot, not the one after the busy second";
    EXPECT_FALSE(slots[2].active);

    // Every slot busy, then a reset: the search starts again from the first.
    while (pops->FindEmptySlot() != nullptr)
        pops->CreatePop(CVec2(4.0f, 4.0f));
    pops->Reset();
    EXPECT_EQ(pops->FindEmptySlot(), &slots.front());

    // Without bounties a draw frees every slot it showed.
    pops->SetBountyAmount(0);
    pops->CreatePop(CVec2(5.0f, 5.0f));
    pops->CreatePop(CVec2(6.0f, 6.0f));
    pops->Draw();
    EXPECT_EQ(pops->FindEmptySlot(), &slots.front());
}

TEST_F(PopManagerTest, BountyAmountIsCappedAndChangedByDeltas)
{
    pops->ChangeBountyAmount(3);
    pops->ChangeBountyAmount(3);
    EXPECT_EQ(pops->GetBountyAmount(), 4u);
    EXPECT_EQ(pops->GetCurrentBountyFrame()->name, "bounty_white_4");
    pops->ChangeBountyAmount(-3);
    EXPECT_EQ(pops->GetBountyAmount(), 1u);
    EXPECT_EQ(pops->GetCurrentBountyFrame()->name, "bounty_white");
    pops->ChangeBountyAmount(-5);
    EXPECT_EQ(pops->GetBountyAmount(), 0u) << "never below 0";
    EXPECT_EQ(pops->GetCurrentBountyFrame()->name, "bounty_white") << "0 keeps the last frame";
    pops->SetBountyAmount(9);
    EXPECT_EQ(pops->GetBountyAmount(), 4u);
}

TEST_F(PopManagerTest, SwitchingBountiesOffHidesTheIconsAndTheNextDrawFreesTheSlots)
{
    pops->SetBountyAmount(1);
    pops->CreatePop(CVec2(1.0f, 1.0f));
    pops->CreatePop(CVec2(2.0f, 2.0f));
    pops->Draw();
    EXPECT_EQ(ActiveSlots(), 2);

    pops->SetBountyAmount(0);
    EXPECT_FALSE(pops->AreBountiesShown());
    for (const CPopManager::SPopSlot& slot : pops->GetSlots())
        EXPECT_FALSE(slot.bounty->m_bVisible);
    pops->Draw();
    EXPECT_EQ(ActiveSlots(), 0);
}

TEST_F(PopManagerTest, ResetMarksEverySlotInactive)
{
    pops->SetBountyAmount(1);
    pops->CreatePop(CVec2(1.0f, 1.0f));
    pops->Reset();
    EXPECT_EQ(ActiveSlots(), 0);
}

TEST(PopManagerWithoutTextures, WorksWithNoFrames)
{
    CPopManager pops(nullptr, 2);
    pops.SetBountyAmount(2);
    pops.CreatePop(CVec2(0.0f, 0.0f));
    EXPECT_EQ(pops.GetCurrentBountyFrame(), nullptr);
    EXPECT_NE(pops.FindEmptySlot(), nullptr);
}
