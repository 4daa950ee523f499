// The reward icon that pops in: invisible until started, a hold then an overshooting grow, and
// one burst with the win sound at the end when it has a particle cell.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Objects/UserInterface/WinRewardItem.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class WinRewardItemTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        // The global effects with the win sound among them.
        sfxFolder.WriteFile("Assets/JSON/Audio/global.json",
                            R"({"SFX": [["TAP", 0.0, ["tap.wav"]], ["GAME_WIN", 0.0, ["win.wav"]]]})");
        C_GameSFXManager::Instance()->PreLoadAll(SFX_FILE_GLOBAL, true);
        sounds.played.clear();
    }

    CWinRewardItem* Make(SSpriteInfo* particle, const std::string& caption = "+500 XP")
    {
        auto* icon = new CSprite(CVec2(), textures->GetSpriteInfoPtr("shared_sheet", "medal_icon"), false);
        item = std::make_unique<CWinRewardItem>(&transitions, icon, fonts->GetFont("vudadure_24"), caption, particle);
        return item.get();
    }
    void Step(float seconds)
    {
        transitions.ProcessTransitions(seconds);
        SGameTime time;
        time.fDeltaTime = seconds;
        item->Process(time);
    }

    std::unique_ptr<CWinRewardItem> item;
};

TEST_F(WinRewardItemTest, TheWinSoundIsTheThirteenthEffect)
{
    EXPECT_EQ(SFX_GAME_WIN, 13);
    EXPECT_EQ(C_GameSFXManager::GetSFXID("GAME_WIN"), 13);
}

TEST_F(WinRewardItemTest, WithoutStartTheItemStaysInvisibleAndUnfinished)
{
    auto* reward = Make(textures->GetSpriteInfoPtr("shared_sheet", "medal_icon"));
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_FLOAT_EQ(reward->GetIcon()->GetScale().x, 0.0f);
    EXPECT_FLOAT_EQ(reward->GetCaption()->GetScale().x, 0.0f);
    EXPECT_FALSE(reward->HasFinished());
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(WinRewardItemTest, StartedItPopsInThenBurstsOnceWithTheWinSound)
{
    auto* reward = Make(textures->GetSpriteInfoPtr("shared_sheet", "medal_icon"));
    reward->Start();
    Step(0.2f);
    EXPECT_FLOAT_EQ(reward->GetIcon()->GetScale().x, 0.0f) << "still holding";
    EXPECT_FALSE(reward->HasFinished());
    for (int i = 0; i < 4; ++i)
        Step(0.1f);
    EXPECT_TRUE(reward->HasFinished());
    EXPECT_FLOAT_EQ(reward->GetIcon()->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(reward->GetCaption()->GetScale().y, 1.0f);
    ASSERT_NE(reward->GetEmitter(), nullptr);
    EXPECT_EQ(reward->GetEmitter()->GetParticles().size(), static_cast<size_t>(CWinRewardItem::kBurstSize));
    EXPECT_EQ(sounds.played.size(), 1u);
    // Nothing more bursts or sounds afterwards.
    for (int i = 0; i < 5; ++i)
        Step(0.1f);
    EXPECT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(reward->GetEmitter()->GetParticles().size(), static_cast<size_t>(CWinRewardItem::kBurstSize));
}

TEST_F(WinRewardItemTest, WithoutAParticleCellItStillPopsInButNeitherBurstsNorSounds)
{
    auto* reward = Make(nullptr);
    reward->Start();
    for (int i = 0; i < 8; ++i)
        Step(0.1f);
    EXPECT_TRUE(reward->HasFinished());
    EXPECT_FLOAT_EQ(reward->GetIcon()->GetScale().x, 1.0f);
    EXPECT_EQ(reward->GetEmitter(), nullptr);
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(WinRewardItemTest, ACaptionWithAPercentSignIsShownUnchanged)
{
    auto* reward = Make(nullptr, "+50% XP");
    EXPECT_EQ(reward->GetCaption()->GetText(), "+50% XP");
    EXPECT_FLOAT_EQ(reward->GetCaption()->GetY(), 40.0f);
}
} // namespace
