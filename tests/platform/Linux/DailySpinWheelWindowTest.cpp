// In the real window against the local services double: the daily prize wheel, opened by the
// menu's button for a signed-in player, turns while the services draw the prize, comes to rest with
// a sector of the prize's kind under its pointer, announces the prize, and flies the prize's icons
// to their counter on the balance bar, which then shows the new balance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/CollectResourceAnimation.h"
#include "Game/Objects/UserInterface/CollectResourceContainer.h"
#include "Game/Objects/UserInterface/PrizeWheel.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Game/Screens/PopupScreenBase.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"

namespace
{
class DailySpinWheelWindowTest : public match_window::CServicesWindowFixture
{
protected:
    std::vector<std::string> ServicesArguments() const override { return ShippedSettingsArguments(); }
    DailySpinPopup* Popup() { return dynamic_cast<DailySpinPopup*>(Screens()->GetScreenRecursive("DailySpinPopup")); }
};
} // namespace

TEST_F(DailySpinWheelWindowTest, TheWheelTurnsRestsOnThePrizesKindAndThePrizeFliesToItsCounter)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    ASSERT_TRUE(SignInToTheIdleMenu());
    ASSERT_TRUE(DailySpinPopup::Settings::Enabled) << "the shipped settings turn the wheel on";
    CPlayerProfileV1* profile = Menu()->GetGamePointers()->m_pPlayerProfile;
    ASSERT_TRUE(profile->HasSpin());

    Menu()->HandleButton("DailySpin", "");
    ASSERT_TRUE(RunUntil([this] { return Popup() != nullptr && Popup()->GetSubState() == SUBSTATE_SHOWN; }, 600));
    RunForGameSeconds(0.5, 300);
    DailySpinPopup* popup = Popup();
    ASSERT_NE(popup, nullptr) << "it closed by itself: " << Screens()->GetScreenListDisplayString(nullptr, "");
    CPrizeWheel* wheel = popup->GetWheel();
    ASSERT_NE(wheel, nullptr);
    Screenshot("daily_spin_ready");

    // SPIN!: it turns while the services answer, and keeps turning while it slows down.
    const uint64_t medallions = profile->Medallions;
    const uint64_t energy = profile->m_uEnergy;
    popup->Spin();
    RunFrames(3);
    const float first = wheel->GetAngle();
    RunFrames(3);
    EXPECT_TRUE(wheel->IsTurning());
    EXPECT_NE(wheel->GetAngle(), first) << "the wheel does not turn";
    ASSERT_TRUE(RunUntilAnswered([popup] { return !popup->IsSpinning(); }, 30)) << "no answer to the spin";
    Screenshot("daily_spin_turning");

    // At rest on the prize's kind, the prize announced and on its way.
    ASSERT_TRUE(RunUntil([wheel] { return !wheel->IsTurning(); }, 2000));
    RunFrames(2);
    const bool wonEnergy = profile->m_uEnergy > energy;
    ASSERT_TRUE(wonEnergy || profile->Medallions > medallions) << "the prize was not added";
    EXPECT_EQ(CPrizeWheel::PrizeOf(CPrizeWheel::SectorUnderPointer(wheel->GetAngle())),
              wonEnergy ? CPrizeWheel::EPrize::Energy : CPrizeWheel::EPrize::Medallions);
    const std::string line = popup->GetMessageText()->GetText();
    EXPECT_NE(line.find(wonEnergy ? "ENERGY" : "MEDALLIONS"), std::string::npos) << line;
    ASSERT_TRUE(popup->GetPrizeFlight()->IsPlaying()) << "no icon flies";
    RunForGameSeconds(0.9, 600);
    Screenshot("daily_spin_prize_flying");
    RunForGameSeconds(0.35, 600);
    Screenshot("daily_spin_prize_landing");

    // The icons land on the counter of the prize's kind, and leave.
    const int counter =
        wonEnergy ? CPlayerStatsOverlayScreen::COUNTER_ENERGY : CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS;
    const CVec2 target = CPlayerStatsOverlayScreen::CounterCentre(counter);
    bool landed = false;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            for (const CCollectResourceAnimation* item : popup->GetPrizeFlight()->GetAnimations())
            {
                const CVec2 at = item->GetXYConcat();
                landed = landed || (std::fabs(at.x - target.x) < 2.0f && std::fabs(at.y - target.y) < 2.0f);
            }
            return !popup->GetPrizeFlight()->IsPlaying();
        },
        2000));
    EXPECT_TRUE(landed) << "no icon reached the counter";
    auto* overlay = Screens()->GetScreenRecursive<CPlayerStatsOverlayScreen>("PlayerStatsOverlayScreen");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(wonEnergy ? overlay->GetShownEnergy() : overlay->GetShownMedallions(),
              wonEnergy ? profile->m_uEnergy : profile->Medallions);
}
