// In the real window, against the services double: a signed-in player buys a tower tier on its
// card in the tower shop, and the profile alone pays for it: medallions are the profile's
// currency, so the double's bank never hears of the purchase.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Game/Data/BankData.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/TowerShopItem.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/SceneSearch.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"

namespace
{
class TowerShopBankWindowTest : public match_window::CServicesWindowFixture
{
protected:
    std::vector<std::string> ServicesArguments() const override { return ShippedSettingsArguments(); }
    // The tower shop over the menu, slid in, and its first card that offers a tier for
    // medallions with that card's buy button; null ones when either never came.
    void OpenTheShopAtItsFirstTier(CGameSystemPointers* pointers)
    {
        CQuibsBaseScreen* created = GetScreenForParadigm("TowersShopScreen", UIParadigm_Tablet, pointers);
        ASSERT_NE(created, nullptr);
        Menu()->Load(created, &shopData, -1.0f, 0);
        shop = dynamic_cast<CTowersShopScreen*>(created);
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(RunUntil([this] { return shop->GetShopState() == CTowersShopScreen::STATE_IDLE; }, 600))
            << "the shop never slid in";
        for (int i = 0; i < shop->GetTowerScroller()->GetItemCount() && buy == nullptr; ++i)
        {
            item = shop->GetTowerItem(i);
            buy = item != nullptr ? FindButtonUnder(item, "BuyLarge") : nullptr;
        }
        ASSERT_NE(buy, nullptr) << "no card offers a tier";
    }

    STowersShopScreenData shopData;
    CTowersShopScreen* shop = nullptr;
    CTowerShopItem* item = nullptr;
    CBaseButton* buy = nullptr;
};

} // namespace

TEST_F(TowerShopBankWindowTest, ATierBoughtBySignedInPlayerIsPaidOnceFromTheProfileAlone)
{
    const std::string player = SignInAndMakeWay();
    ASSERT_FALSE(player.empty());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    CBankData* bank = pointers->m_pBankData;
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(bank, nullptr);
    // The player's medallions, as the game grants them: in the profile only.
    constexpr uint64_t kMedallions = 100000;
    profile->BattleScore = 100000;
    profile->Medallions = kMedallions;

    // 1-2. The tower shop over the menu, at the first card that offers a tier for medallions.
    ASSERT_NO_FATAL_FAILURE(OpenTheShopAtItsFirstTier(pointers));
    const int before = shop->GetHighestUnlockedTier(item->m_pTowerInfo);
    const int tier = before + 1;
    const uint64_t cost = CTowersShopScreen::GetUpgradeMedallionCost(item->m_pTowerInfo, static_cast<unsigned>(tier));
    ASSERT_GT(cost, 0u) << "the tier is free: nothing would be paid";

    // 3. Bought: unlocked here and spent from the profile; nothing is asked of the bank.
    shop->HandleButton(buy);
    const int after = shop->GetHighestUnlockedTier(item->m_pTowerInfo);
    EXPECT_GE(after, tier);
    EXPECT_EQ(profile->Medallions, kMedallions - cost);
    EXPECT_TRUE(bank->GetUploadQueue().empty()) << "a shadow spend went to the bank";
    // 4. A second press while the card refreshes buys nothing more.
    shop->HandleButton(buy);
    EXPECT_EQ(shop->GetHighestUnlockedTier(item->m_pTowerInfo), after);
    EXPECT_EQ(profile->Medallions, kMedallions - cost);

    // 5. The one ledger is the profile's: the double's bank has no medallion change, and the
    // balance the overlay shows is the profile's.
    ASSERT_TRUE(RunUntil([this] { return item->m_eRefreshState == CTowerShopItem::REFRESH_IDLE; }, 600))
        << "the card never finished its refresh";
    RunForGameSeconds(0.5, 300);
    EXPECT_TRUE(bank->GetUploadQueue().empty());
    EXPECT_TRUE(MedallionChanges(LedgerOnTheDouble(player)).empty()) << LedgerOnTheDouble(player).dump();
    bool exists = true;
    bank->GetValueGetExists(player, "BR_OPEN", "medallions", exists);
    EXPECT_FALSE(exists) << "the bank keeps a copy of the medallions";
    EXPECT_EQ(profile->Medallions, kMedallions - cost);
    EXPECT_EQ(shop->GetHighestUnlockedTier(item->m_pTowerInfo), after);
    EXPECT_FALSE(Screenshot("tower_shop_bank_bought").empty());
}
