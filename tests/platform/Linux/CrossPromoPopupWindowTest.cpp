// In the real window against the local services double, which publishes the maker's other game:
// once the game has downloaded the promotion, the idle menu shows the cross promotion to a player
// with battles behind them, its picture drawn on the backing and its texts inside it; BACK closes
// it and the menu does not show it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/CrossPromoPopup.h"
#include "Game/Screens/PopupScreenBase.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"

namespace
{
class CrossPromoPopupWindowTest : public match_window::CServicesWindowFixture
{
protected:
    std::vector<std::string> ServicesArguments() const override { return ShippedSettingsArguments(); }
    CCrossPromoPopup* Popup()
    {
        return dynamic_cast<CCrossPromoPopup*>(Screens()->GetScreenRecursive("CrossPromoPopUp"));
    }
};

// Whether a pixel is of the promoted game's sky (light blue) or hills (green).
bool IsLandscape(unsigned char r, unsigned char g, unsigned char b)
{
    const bool sky = r < 110 && g > 130 && b > 190;
    const bool hill = g > 130 && r < 120 && b < 120;
    return sky || hill;
}
} // namespace

TEST_F(CrossPromoPopupWindowTest, TheIdleMenuShowsTheServicesPromotionWithItsPictureOnce)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    // Signed in, the menu is started afresh on the account's own profile.
    ASSERT_TRUE(SignInToTheIdleMenu());
    ASSERT_TRUE(RunUntilAnswered(
        []
        {
            BRCrossPromo* promotions = BRManager::GetManager()->GetCrossPromo();
            return promotions != nullptr && promotions->GetPromotionWithTag("landscape") != nullptr &&
                   BRManager::IsServerTimeAvailable();
        },
        60))
        << "the promotion never came from the double";
    EXPECT_EQ(Popup(), nullptr) << "shown to a new player";

    // A player with battles behind them, who has seen the starter pack's offer.
    CPlayerProfileV1* profile = Menu()->GetGamePointers()->m_pPlayerProfile;
    profile->SetOfferSeen_Initial(C_AdHandler::kStarterPackProductId, true);
    profile->SetTimeLimitItemFirstSeen(C_AdHandler::kStarterPackProductId, BRManager::GetTimeMS() / 1000);
    profile->BattleScore = C_AdHandler::kOfferBattleScore;
    ASSERT_TRUE(RunUntil([this] { return Popup() != nullptr && Popup()->GetSubState() == SUBSTATE_SHOWN; }, 900))
        << "menu state " << static_cast<int>(Menu()->GetState()) << ", popups open " << Menu()->GetPopupsOpen()
        << ", tree " << Screens()->GetScreenListDisplayString(nullptr, "");
    RunForGameSeconds(0.5, 300);
    EXPECT_EQ(profile->NCrossPromo, 1);
    CCrossPromoPopup* popup = Popup();
    ASSERT_NE(popup, nullptr) << "it closed by itself";
    EXPECT_EQ(popup->GetTargetURL().rfind(services.BaseUrl() + "/public/", 0), 0u) << popup->GetTargetURL();

    // The picture fills most of its frame on the backing: 240 × 150 points about the backing's
    // centre, 20 above it.
    const std::vector<unsigned char> frame = Screenshot("cross_promo_popup");
    const CVec2 centre = popup->GetBacking()->GetXYConcat() + CVec2(0.0f, -20.0f * 1.05f);
    const int landscape = match_window::CountPixels(frame, centre.x - 110.0f, centre.y - 65.0f, centre.x + 110.0f,
                                                    centre.y + 65.0f, IsLandscape);
    EXPECT_GT(landscape, match_window::PixelsForArea(frame, 220.0 * 130.0 * 0.8)) << "the picture was not drawn";

    // The invitation inside the backing, below the picture.
    const CTextObject* text = popup->GetText();
    ASSERT_NE(text, nullptr);
    const CVec2 at = text->GetXYConcat();
    const float backingHalfW = popup->GetBacking()->GetW() * 0.5f * 1.05f;
    const float textHalfW = text->GetW() * 0.5f * text->GetScaleConcat().x;
    EXPECT_LE(textHalfW, backingHalfW) << "the invitation is wider than the backing";
    EXPECT_GT(at.y - text->GetH() * 0.5f * text->GetScaleConcat().y, centre.y + 60.0f)
        << "the invitation runs into the picture";

    // BACK closes it; the menu keeps it back for a day.
    const auto* back = dynamic_cast<const CBasePositionableObject*>(popup->GetBackButton());
    ASSERT_NE(back, nullptr);
    ClickAt(*back);
    ASSERT_TRUE(RunUntil([this] { return Popup() == nullptr; }, 600));
    RunForGameSeconds(1.0, 600);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(profile->NCrossPromo, 1);
    EXPECT_EQ(Menu()->GetState(), CMainMenuScreen::eMM_Idle);
}
