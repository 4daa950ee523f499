// test-labels: threads
// The daily prize wheel against the local services double, which publishes the pack's own
// settings: SPIN! asks the services, which draw the prize; the popup adds their prize to the
// profile and starts the wait from their time; a spin the services refuse grants nothing, however
// the profile's clock was set; the balances on show and the saved profile hold the prize; a prize
// of a kind the game cannot add is refused and not announced; a player not signed in is asked to
// sign in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageBank.h"
#include "Game/Objects/UserInterface/PrizeWheel.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Objects/Profile/ProfileServicesWorld.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/LoopbackHttpServer.h"

namespace
{
class DailySpinPopupDoubleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(online.Start({"--server-settings", std::string(KESH5_RESOURCE_DIR) +
                                                           "/Assets/JSON/ServerSettings/DefaultSettings.json"}));
        Profile()->Validate();
        // As the pack's settings set the wheel.
        DailySpinPopup::Settings::Enabled = true;
        DailySpinPopup::Settings::SpinResetDuration = 86400000;
        screens = std::make_unique<CScreenManager>(online.bag.get());
        menu = new CQuibsBaseScreen("Menu", online.bag.get());
        screens->Load(menu, nullptr, 0, 0);
        // The balances over the menu, as the main menu shows them.
        overlay = new CPlayerStatsOverlayScreen(online.bag.get());
        menu->Load(overlay, nullptr, -5, 0);
    }
    void TearDown() override
    {
        screens.reset();
        DailySpinPopup::Settings::Reset();
    }

    CPlayerProfileV1* Profile() { return online.Profile(); }
    DailySpinPopup* OpenTheWheel()
    {
        auto* wheel =
            dynamic_cast<DailySpinPopup*>(GetScreenForParadigm("DailySpinPopup", UIParadigm_Tablet, online.bag.get()));
        if (wheel)
            menu->Load(wheel, nullptr, -4, 0);
        return wheel;
    }
    static std::string Line(DailySpinPopup* wheel)
    {
        return wheel->GetMessageText() ? wheel->GetMessageText()->GetText() : std::string();
    }
    // The popup's frames until its wheel has come to rest.
    bool RestTheWheel(DailySpinPopup* wheel)
    {
        SGameTime time;
        time.fDeltaTime = 0.05f;
        return StepUntil(
            [this, wheel, &time]
            {
                online.Frame();
                wheel->Process(time);
            },
            [wheel] { return !wheel->GetWheel()->IsTurning(); });
    }
    bool SpinAndWait(DailySpinPopup* wheel)
    {
        wheel->Spin();
        return online.RunUntil([wheel] { return !wheel->IsSpinning(); });
    }

    CProfileServicesWorld online;
    std::unique_ptr<CScreenManager> screens;
    CQuibsBaseScreen* menu = nullptr;             // owned by the screen manager
    CPlayerStatsOverlayScreen* overlay = nullptr; // owned by the menu
};
} // namespace

TEST_F(DailySpinPopupDoubleTest, TheServicesPrizeIsAddedOnceAndARefusedSpinGrantsNothing)
{
    ASSERT_TRUE(online.SignIn());
    if (!BRManager::IsServerTimeAvailable())
        BRManager::GetManager()->StoreServerTime(BRManager::GetTimeMS());
    const uint64_t medallions = Profile()->Medallions;
    const uint64_t energy = Profile()->m_uEnergy;
    DailySpinPopup* wheel = OpenTheWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(Line(wheel), "Your daily spin is ready!");

    ASSERT_TRUE(SpinAndWait(wheel));
    const uint64_t wonMedallions = Profile()->Medallions - medallions;
    const uint64_t wonEnergy = Profile()->m_uEnergy - energy;
    // One of the pack's prizes, of one kind only.
    const bool medallionPrize = wonMedallions == 25 || wonMedallions == 50 || wonMedallions == 150;
    const bool energyPrize = wonEnergy == 5 || wonEnergy == 15;
    EXPECT_TRUE((medallionPrize && wonEnergy == 0) || (energyPrize && wonMedallions == 0))
        << wonMedallions << " medallions, " << wonEnergy << " energy";
    // The words wait for the wheel to come to rest on the prize.
    EXPECT_EQ(Line(wheel), "Spinning...");
    ASSERT_TRUE(RestTheWheel(wheel));
    EXPECT_EQ(Line(wheel), medallionPrize ? "You won " + std::to_string(wonMedallions) + " MEDALLIONS!"
                                          : "You won " + std::to_string(wonEnergy) + " ENERGY!");
    EXPECT_GT(Profile()->LastDailySpin, 0u) << "the services' time of the spin starts the wait";
    EXPECT_FALSE(Profile()->HasSpin());
    // The balances on show are the profile's, prize included.
    EXPECT_EQ(overlay->GetShownMedallions(), Profile()->Medallions);
    EXPECT_EQ(overlay->GetShownEnergy(), Profile()->m_uEnergy);
    // And so is the profile read again from its file.
    {
        auto saved = online.world.MakeProfile();
        ASSERT_TRUE(saved->Load(online.world.m_pFileIO.get(), true));
        EXPECT_EQ(saved->Medallions, Profile()->Medallions);
        EXPECT_EQ(saved->m_uEnergy, Profile()->m_uEnergy);
        EXPECT_EQ(saved->LastDailySpin, Profile()->LastDailySpin);
    }
    // And so is the account's cloud copy at the services.
    ASSERT_TRUE(online.RunUntil([] { return CProfileServicesWorld::Client()->GetRunningTransferCount() == 0; }));
    const nlohmann::json cloud =
        nlohmann::json::parse(LocalDataFormatText(online.ServerCopy("Profile.save")), nullptr, false);
    ASSERT_TRUE(cloud.is_object()) << "the spin's save did not reach the services";
    EXPECT_EQ(cloud["Levels"].value("Medallions", int64_t{-1}), static_cast<int64_t>(Profile()->Medallions));

    // A profile whose clock says the spin is due again: the services know better.
    Profile()->LastDailySpin = 0;
    const uint64_t afterMedallions = Profile()->Medallions;
    const uint64_t afterEnergy = Profile()->m_uEnergy;
    ASSERT_TRUE(SpinAndWait(wheel));
    EXPECT_EQ(Line(wheel), "Your next spin is not ready yet.");
    EXPECT_EQ(Profile()->Medallions, afterMedallions);
    EXPECT_EQ(Profile()->m_uEnergy, afterEnergy);
    EXPECT_EQ(overlay->GetShownMedallions(), afterMedallions);
    EXPECT_EQ(overlay->GetShownEnergy(), afterEnergy);
}

TEST_F(DailySpinPopupDoubleTest, APrizeTheGameCannotAddIsRefusedWithAReasonAndNotAnnounced)
{
    struct SCase
    {
        const char* type;
        int64_t quantity;
    };
    const std::vector<SCase> cases = {{"Spins", 1}, {"", 50}, {"medallions", 50}, {"Medallions", 0}, {"Energy", -5}};
    DailySpinPopup* wheel = OpenTheWheel();
    ASSERT_NE(wheel, nullptr);
    for (const SCase& each : cases)
    {
        SCOPED_TRACE(std::string(each.type) + " " + std::to_string(each.quantity));
        const uint64_t medallions = Profile()->Medallions;
        const uint64_t energy = Profile()->m_uEnergy;
        BRResponseBankDailySpinPrize prize;
        prize.prize = "odd_prize";
        prize.type = each.type;
        prize.quantity = each.quantity;
        prize.spunMs = 1700000000000;
        CCaptureLog log;
        wheel->SpinAnswered(prize, nullptr);
        EXPECT_TRUE(log.HasLineContaining("the prize 'odd_prize' was refused")) << "no reason was logged";
        EXPECT_EQ(Line(wheel), "This prize could not be added.");
        EXPECT_EQ(Profile()->Medallions, medallions);
        EXPECT_EQ(Profile()->m_uEnergy, energy);
        // The services spent the period's spin all the same.
        EXPECT_EQ(Profile()->LastDailySpin, 1700000000000u);
    }
}

TEST_F(DailySpinPopupDoubleTest, APlayerNotSignedInIsAskedToSignInAndGetsNothing)
{
    BRManager::GetManager()->StoreServerTime(BRManager::GetTimeMS());
    const uint64_t medallions = Profile()->Medallions;
    DailySpinPopup* wheel = OpenTheWheel();
    ASSERT_NE(wheel, nullptr);
    wheel->Spin();
    EXPECT_FALSE(wheel->IsSpinning());
    EXPECT_EQ(Line(wheel), "Sign in to spin the wheel.");
    EXPECT_EQ(Profile()->Medallions, medallions);
    EXPECT_EQ(Profile()->LastDailySpin, 0u);
}
