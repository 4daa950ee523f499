// In the real window, over the main menu: the war-chest reward popup shows the chest the clan won
// from the shipped tiers, opens it onto its prizes, and collects them once.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestRewardScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/SceneSearch.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
class ClanRewardWindowTest : public match_window::CMenuWindowFixture
{
};
} // namespace

TEST_F(ClanRewardWindowTest, TheWonChestOpensOntoItsPrizesAndIsCollectedOnce)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenuAndMakeWay());
    ASSERT_EQ(NGuild::SSettings::WarChestTiers.size(), 3u) << "the shipped settings' three chests";
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);

    // The golden chest with a hero bonus of x1.5.
    NGuild::SWarChestInfo chest;
    chest.sTier = NGuild::SSettings::WarChestTiers[2];
    chest.iHeroBonus = 15;
    CQuibsBaseScreen* created = GetScreenForParadigm("GuildWarChestRewardScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(created, nullptr);
    SGuildWarChestRewardScreenData data(chest);
    Menu()->Load(created, &data, -10.0f, 0);
    created->Show();
    auto* popup = dynamic_cast<CGuildWarChestRewardScreen*>(created);
    ASSERT_NE(popup, nullptr);
    RunForGameSeconds(1.5, 900);
    ASSERT_FALSE(Screenshot("clan_reward_chest").empty());
    // The words stand clear of the chest and of the button.
    ASSERT_NE(popup->GetWonText(), nullptr);
    ASSERT_NE(popup->GetChest(), nullptr);
    const match_window::SDrawnBox words = match_window::DrawnBox(*popup->GetWonText());
    const match_window::SDrawnBox chestBox = match_window::DrawnBox(*popup->GetChest());
    const match_window::SDrawnBox button =
        match_window::DrawnBox(*dynamic_cast<CBasePositionableObject*>(popup->GetOpenButton()));
    EXPECT_GT(chestBox.bottom - chestBox.top, 0.0f) << "the golden chest's art is drawn";
    EXPECT_LE(words.bottom, chestBox.top + 0.5f);
    EXPECT_TRUE(words.bottom <= button.top + 0.5f || words.top >= button.bottom - 0.5f);
    EXPECT_GT(words.top, 0.0f) << "inside the window";

    // Opened: medallions, energy and a symbol piece, each its own category.
    CBaseButton* open = FindButtonUnder(popup->GetRoot(), "Open");
    ASSERT_NE(open, nullptr);
    popup->HandleButton(open);
    EXPECT_EQ(popup->GetCategoryList()->GetItems().size(), 3u);
    RunForGameSeconds(2.5, 1500);
    ASSERT_FALSE(Screenshot("clan_reward_prizes").empty());

    const uint64_t medallions = profile->Medallions;
    CBaseButton* collect = FindButtonUnder(popup->GetRoot(), "Collect");
    ASSERT_NE(collect, nullptr);
    popup->HandleButton(collect);
    popup->HandleButton(collect);
    // 1000 and its bonus of 1500 (x1.5 of medallions only, the shipped hero prizes).
    EXPECT_EQ(profile->Medallions, medallions + 2500);
    EXPECT_TRUE(profile->IsGuildSymbolComponentUnlocked("colour_gold"));
}
