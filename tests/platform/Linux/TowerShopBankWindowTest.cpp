// In the real window, against the services double: a signed-in player buys a tower tier on its
// card in the tower shop, and the double's bank pays for it once from the player's medallions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Game/Data/BankData.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/TowerShopItem.h"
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

TEST_F(TowerShopBankWindowTest, ATierBoughtBySignedInPlayerIsUnlockedOnceAndPaidOnceAtTheBank)
{
    const std::string player = SignInAndMakeWay();
    ASSERT_FALSE(player.empty());

    // The player's medallions, the same in the profile and at the bank.
    constexpr int64_t kMedallions = 100000;
    ASSERT_NO_FATAL_FAILURE(GrantOnTheDouble(player, "BR_OPEN", "medallions", kMedallions));
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    CBankData* bank = pointers->m_pBankData;
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(bank, nullptr);
    profile->BattleScore = 100000;
    profile->Medallions = kMedallions;
    ASSERT_EQ(bank->GetLocalUserID(), player) << "the bank keeps the player's wallets under another id";

    // 1-2. The tower shop over the menu, at the first card that offers a tier for medallions.
    ASSERT_NO_FATAL_FAILURE(OpenTheShopAtItsFirstTier(pointers));
    const int before = shop->GetHighestUnlockedTier(item->m_pTowerInfo);
    const int tier = before + 1;
    const uint64_t cost = CTowersShopScreen::GetUpgradeMedallionCost(item->m_pTowerInfo, static_cast<unsigned>(tier));
    ASSERT_GT(cost, 0u) << "the tier is free: nothing would reach the bank";

    // 3. Bought: unlocked here, spent from the profile, and the bank's spend on its way.
    shop->HandleButton(buy);
    const int after = shop->GetHighestUnlockedTier(item->m_pTowerInfo);
    EXPECT_GE(after, tier);
    EXPECT_EQ(profile->Medallions, static_cast<uint64_t>(kMedallions) - cost);
    // 4. A second press while the card refreshes buys nothing more.
    shop->HandleButton(buy);
    EXPECT_EQ(shop->GetHighestUnlockedTier(item->m_pTowerInfo), after);
    EXPECT_EQ(profile->Medallions, static_cast<uint64_t>(kMedallions) - cost);

    // 5. The double's bank took the price once.
    ASSERT_TRUE(RunUntil([bank] { return !bank->IsUploading() && bank->GetUploadQueue().empty(); }, 1800))
        << "the spend never reached the bank";
    ASSERT_TRUE(RunUntil([this] { return item->m_eRefreshState == CTowerShopItem::REFRESH_IDLE; }, 600))
        << "the card never finished its refresh";
    RunFrames(30);
    const nlohmann::json ledger = LedgerOnTheDouble(player);
    EXPECT_EQ(MedallionChanges(ledger), (std::vector<int64_t>{kMedallions, -static_cast<int64_t>(cost)}))
        << ledger.dump();
    ASSERT_FALSE(ledger.empty());
    EXPECT_EQ(ledger.back().value("balance", int64_t{-1}), kMedallions - static_cast<int64_t>(cost));
    EXPECT_EQ(shop->GetHighestUnlockedTier(item->m_pTowerInfo), after);
    EXPECT_FALSE(Screenshot("tower_shop_bank_bought").empty());
}

TEST_F(TowerShopBankWindowTest, ATierTheBankCannotPayForIsTakenBackOnlyAtTheBank)
{
    const std::string player = SignInAndMakeWay();
    ASSERT_FALSE(player.empty());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    CBankData* bank = pointers->m_pBankData;
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(bank, nullptr);
    // Medallions in the profile only: the bank holds none for the player.
    profile->BattleScore = 100000;
    profile->Medallions = 100000;

    ASSERT_NO_FATAL_FAILURE(OpenTheShopAtItsFirstTier(pointers));
    const int before = shop->GetHighestUnlockedTier(item->m_pTowerInfo);

    CCaptureLog log;
    shop->HandleButton(buy);
    ASSERT_FALSE(bank->GetUploadQueue().empty()) << "the spend was never asked of the bank";
    ASSERT_TRUE(RunUntil([bank] { return !bank->IsUploading() && bank->GetUploadQueue().empty(); }, 1800))
        << "the spend never came back from the bank";
    EXPECT_TRUE(log.HasLineContaining("ERR_BANK_INSUFFICIENT_FUNDS"));
    // The bank refused: its balance here is as before, nothing was taken there, and the player
    // keeps the tier the profile paid for.
    EXPECT_EQ(bank->GetValue("BR_OPEN", "medallions"), 0);
    EXPECT_TRUE(MedallionChanges(LedgerOnTheDouble(player)).empty());
    EXPECT_GT(shop->GetHighestUnlockedTier(item->m_pTowerInfo), before);
}
