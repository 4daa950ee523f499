// test-labels: threads
// The daily prize wheel against the local services double, which publishes the pack's own
// settings: SPIN! asks the services, which draw the prize; the popup adds their prize to the
// profile and starts the wait from their time; a spin the services refuse grants nothing, however
// the profile's clock was set; a player not signed in is asked to sign in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Objects/Profile/ProfileServicesWorld.h"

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
    bool SpinAndWait(DailySpinPopup* wheel)
    {
        wheel->Spin();
        return online.RunUntil([wheel] { return !wheel->IsSpinning(); });
    }

    CProfileServicesWorld online;
    std::unique_ptr<CScreenManager> screens;
    CQuibsBaseScreen* menu = nullptr; // owned by the screen manager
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
    EXPECT_EQ(Line(wheel).rfind("You won ", 0), 0u) << Line(wheel);
    EXPECT_GT(Profile()->LastDailySpin, 0u) << "the services' time of the spin starts the wait";
    EXPECT_FALSE(Profile()->HasSpin());

    // A profile whose clock says the spin is due again: the services know better.
    Profile()->LastDailySpin = 0;
    const uint64_t afterMedallions = Profile()->Medallions;
    const uint64_t afterEnergy = Profile()->m_uEnergy;
    ASSERT_TRUE(SpinAndWait(wheel));
    EXPECT_EQ(Line(wheel), "Your next spin is not ready yet.");
    EXPECT_EQ(Profile()->Medallions, afterMedallions);
    EXPECT_EQ(Profile()->m_uEnergy, afterEnergy);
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
