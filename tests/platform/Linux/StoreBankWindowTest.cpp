// In the real window, against the services double: a signed-in player buys energy for medallions
// in the store. Medallions are the profile's currency: the price leaves the profile once, and the
// double's bank, which keeps other currencies, is not asked to spend a second copy of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Data/BankData.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"

namespace
{
class StoreBankWindowTest : public match_window::CServicesWindowFixture
{
protected:
    std::vector<std::string> ServicesArguments() const override { return ShippedSettingsArguments(); }
};

// The shipped catalogue's energy bought with medallions: the store converts by this id.
constexpr char kConvertEnergy[] = "ConvertEnergy";
constexpr int64_t kEnergyPrice = 40;

} // namespace

TEST_F(StoreBankWindowTest, EnergyBoughtWithMedallionsIsPaidFromTheProfileAloneAndTheBankIsNotAskedToSpend)
{
    const std::string player = SignInAndMakeWay();
    ASSERT_FALSE(player.empty());

    constexpr int64_t kMedallions = 1000;
    ASSERT_NO_FATAL_FAILURE(GrantOnTheDouble(player, "BR_OPEN", "medallions", kMedallions));
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    CBankData* bank = pointers->m_pBankData;
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(bank, nullptr);
    profile->Medallions = kMedallions;
    profile->m_uEnergy = 0;

    CQuibsBaseScreen* created = GetScreenForParadigm("StoreScreen", UIParadigm_Tablet, pointers);
    ASSERT_NE(created, nullptr);
    SStoreScreenData data;
    Menu()->Load(created, &data, -1.0f, 0);
    auto* store = dynamic_cast<CStoreScreen*>(created);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_CATEGORIES; }, 600))
        << "the store never dropped in";

    store->Buy(kConvertEnergy, nullptr);
    EXPECT_EQ(profile->Medallions, static_cast<uint64_t>(kMedallions - kEnergyPrice));
    EXPECT_GT(profile->m_uEnergy, 0u) << "no energy for the medallions";

    // Whatever the bank had to upload has gone before its ledger is read.
    ASSERT_TRUE(RunUntilAnswered([bank] { return !bank->IsUploading() && bank->GetUploadQueue().empty(); }, 60))
        << "the bank's uploads never settled";
    RunForGameSeconds(0.5, 300);
    const nlohmann::json ledger = LedgerOnTheDouble(player);
    EXPECT_EQ(MedallionChanges(ledger), (std::vector<int64_t>{kMedallions})) << ledger.dump();
    ASSERT_FALSE(ledger.empty());
    EXPECT_EQ(ledger.back().value("balance", int64_t{-1}), kMedallions);
    EXPECT_EQ(profile->Medallions, static_cast<uint64_t>(kMedallions - kEnergyPrice));
}
