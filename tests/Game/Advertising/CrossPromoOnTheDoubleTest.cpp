// test-labels: threads
// The cross promotion against the local services double, which publishes the maker's other game:
// the game fetches the promotions once its server settings are in, and the scheduler shows the
// "landscape" promotion to a player with battles behind them at most once a day, and never within
// a day of the starter pack's offer.
#include <gtest/gtest.h>

#include <string>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/CrossPromoPopup.h"
#include "Game/Screens/PopupScreenBase.h"
#include "tests/Game/GameOnTheDouble.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/services/ServicesDouble.h"

namespace
{
class CrossPromoOnTheDoubleTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        ASSERT_TRUE(PointTheGameAtTheDouble(
            services, {"--server-settings",
                       std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json"}));
    }
    void TearDown() override
    {
        StartedGameTest::TearDown();
        ReleaseTheDouble(services);
    }
    static const BRCrossPromo::SPromotion* Landscape()
    {
        const BRCrossPromo* promotions = BRManager::GetManager()->GetCrossPromo();
        return promotions != nullptr ? promotions->GetPromotionWithTag("landscape") : nullptr;
    }
    CCrossPromoPopup* Popup() const
    {
        return dynamic_cast<CCrossPromoPopup*>(game->m_pScreenManager->GetScreenRecursive("CrossPromoPopUp"));
    }

    CServicesDouble services;
};
} // namespace

TEST_F(CrossPromoOnTheDoubleTest, TheServicesPromotionIsShownToASeasonedPlayerAtMostOnceADay)
{
    Start();
    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); }, [] { return Landscape() != nullptr; }))
        << "the promotion never came from the double";
    ASSERT_TRUE(BRManager::IsServerTimeAvailable());
    EXPECT_EQ(Landscape()->textureName, std::string(BRCrossPromo::kDownloadedTexturePrefix) + "landscape_TABLET");
    EXPECT_EQ(Landscape()->link.rfind(services.BaseUrl() + "/public/", 0), 0u) << Landscape()->link;

    CPlayerProfileV1& profile = *game->GetGamePointers()->m_pPlayerProfile;
    C_AdHandler& ads = *game->GetGamePointers()->m_pAdHandler;
    const uint64_t now = static_cast<uint64_t>(BRManager::GetTimeMS());
    constexpr uint64_t kDay = C_AdHandler::kCrossPromoIntervalMs;
    // The starter pack's offer seen today, so that the menu does not make it meanwhile.
    profile.SetOfferSeen_Initial(C_AdHandler::kStarterPackProductId, true);
    profile.SetTimeLimitItemFirstSeen(C_AdHandler::kStarterPackProductId, static_cast<int64_t>(now / 1000));
    const struct
    {
        const char* name;
        uint64_t battleScore;
        uint64_t lastShown; // TNCrossPromo
        bool shown;
    } rows[] = {
        {"a new player", C_AdHandler::kOfferBattleScore - 1, 11, false},
        {"shown an hour ago", C_AdHandler::kOfferBattleScore, now - kDay / 24, false},
        {"the clock before the last showing", C_AdHandler::kOfferBattleScore, now + kDay, false},
        {"never shown", C_AdHandler::kOfferBattleScore, 11, true},
        {"shown a day ago", C_AdHandler::kOfferBattleScore, now - kDay, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Popup(), nullptr);
        profile.BattleScore = row.battleScore;
        profile.TNCrossPromo = row.lastShown;
        const int32_t count = profile.NCrossPromo;
        EXPECT_EQ(ads.ShowCrossPromoPrompt(), row.shown);
        ASSERT_EQ(Popup() != nullptr, row.shown);
        if (!row.shown)
        {
            EXPECT_EQ(profile.TNCrossPromo, row.lastShown);
            continue;
        }
        EXPECT_EQ(profile.NCrossPromo, count + 1);
        EXPECT_GE(profile.TNCrossPromo, now);
        EXPECT_EQ(Popup()->GetTargetURL(), Landscape()->link);
        // Not again at once.
        EXPECT_FALSE(ads.ShowCrossPromoPrompt());
        // Closed by the player once it is in.
        const auto step = [this]
        {
            FinishAssetLoads(*game);
            Frame(0.05f);
        };
        ASSERT_TRUE(StepUntil(step, [this] { return Popup()->GetSubState() == SUBSTATE_SHOWN; }));
        Popup()->HandleBackButton();
        ASSERT_TRUE(StepUntil(step, [this] { return Popup() == nullptr; }));
    }

    // The starter pack's offer puts it off for a day.
    profile.TNCrossPromo = 11;
    profile.SetOfferSeen_Initial(C_AdHandler::kStarterPackProductId, false);
    profile.SetTimeLimitItemFirstSeen(C_AdHandler::kStarterPackProductId, 0);
    profile.SetFeaturePurchased(C_AdHandler::kStarterPackProductId, false);
    ASSERT_TRUE(ads.ShowMenuPrompt());
    EXPECT_TRUE(profile.IsOfferSeen_Initial(C_AdHandler::kStarterPackProductId));
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_FALSE(ads.ShowCrossPromoPrompt());
}
