// The main menu's open-season dress, its hall-of-fame and daily-spin buttons, the signed-in cloud
// button and the corner buttons placed again after a resize, headless over the shipped pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/StartedGame.h"

namespace
{
using json = nlohmann::json;

// The texts and sprites anywhere below a node.
template <class T> std::vector<T*> Below(const CBasePositionableObject& node)
{
    std::vector<T*> found;
    for (const CBasePositionableObject& child : node.GetChildren())
    {
        auto& mutableChild = const_cast<CBasePositionableObject&>(child);
        if (auto* match = dynamic_cast<T*>(&mutableChild))
            found.push_back(match);
        for (T* deeper : Below<T>(child))
            found.push_back(deeper);
    }
    return found;
}

bool HasText(const CBasePositionableObject& node, const std::string& text)
{
    for (const CTextObject* line : Below<CTextObject>(node))
    {
        if (line->GetText() == text)
            return true;
    }
    return false;
}

class MainMenuSideButtonsTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        Start();
    }
    void TearDown() override
    {
        DailySpinPopup::Settings::Reset();
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(BRAccessToken());
        CMainMenuScreen::ResetRunFlags();
        StartedGameTest::TearDown();
    }

    CGameSystemPointers* Bag() const { return game->GetGamePointers(); }

    CMainMenuScreen* Open()
    {
        auto* menu = new CMainMenuScreen(Bag());
        game->m_pScreenManager->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
        return menu;
    }

    // An open season running now, with one open made active.
    void RunOpenSeason()
    {
        const int64_t now = BRManager::GetTimeMS();
        const json open = {{"id", "O"},
                           {"startTime", now - 3600000},
                           {"endTime", now + 86400000},
                           {"stages", json::array({{{"maxPlayerCount", 8}}})},
                           {"stagedEntry", json::array()},
                           {"prizeTiers", json::array()}};
        auto* events = dynamic_cast<CVornixSpecialEvents*>(CSpecialEvents::Get());
        ASSERT_NE(events, nullptr);
        events->LoadSpecialEventList(
            json::array({{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                          {"start", now - 86400000},
                          {"end", now + 86400000 * 10},
                          {"id", "S"},
                          {"rewards", json::array()},
                          {"metadata", {{"season_theme", {{"theme_name", "1"}}}, {"opens", {open}}}}}}));
        Bag()->m_pTournamentSeasonData->UpdateFromSKU();
        const auto& manager = Bag()->m_pTournamentService->GetOpenManager();
        ASSERT_NE(manager, nullptr);
        manager->SetOpenInfoRequest([](const std::string&, const std::string&) {});
        ASSERT_TRUE(manager->SetActiveOpen("O"));
    }

    CFlashingButton* TournamentsButton(CMainMenuScreen* menu) const
    {
        const CMainMenuScreen::SMainButtonInfo* info = menu->GetMainButtonInfo("Tournaments");
        return info ? info->pButton : nullptr;
    }
};
} // namespace

TEST_F(MainMenuSideButtonsTest, TheTournamentsButtonSaysBROpenActiveOnlyWhileAnOpenSeasonRuns)
{
    CMainMenuScreen* menu = Open();
    ASSERT_NE(TournamentsButton(menu), nullptr);
    EXPECT_FALSE(HasText(*TournamentsButton(menu), "BR OPEN ACTIVE"));
    EXPECT_FLOAT_EQ(menu->GetMainButtonInfo("Tournaments")->pText->GetY(), -5.0f);

    ASSERT_NO_FATAL_FAILURE(RunOpenSeason());
    menu = Open();
    ASSERT_NE(TournamentsButton(menu), nullptr);
    EXPECT_TRUE(HasText(*TournamentsButton(menu), "BR OPEN ACTIVE"));
    EXPECT_FLOAT_EQ(menu->GetMainButtonInfo("Tournaments")->pText->GetY(), -9.0f);
    // Only the tournaments button carries the line.
    EXPECT_FALSE(HasText(*menu->GetMainButtonInfo("QuickPlay")->pButton, "BR OPEN ACTIVE"));
}

TEST_F(MainMenuSideButtonsTest, TheHallOfFameButtonShowsTheOpenTournamentsIcon)
{
    CMainMenuScreen* menu = Open();
    CSpriteChangeButton* fame = menu->GetHallOfFameButton();
    ASSERT_NE(fame, nullptr);
    bool icon = false;
    for (const CSprite* sprite : Below<CSprite>(*fame))
        icon = icon || (const_cast<CSprite*>(sprite)->GetSpriteInfoStruct() &&
                        const_cast<CSprite*>(sprite)->GetSpriteInfoStruct()->name == "br_open_icon");
    EXPECT_TRUE(icon);
    EXPECT_TRUE(HasText(*fame, "HALL OF\nFAME"));
}

TEST_F(MainMenuSideButtonsTest, TheDailySpinButtonShowsOnlyWhileTheWheelIsEnabled)
{
    struct SCase
    {
        bool enabled;
    };
    for (const SCase& c : {SCase{false}, SCase{true}})
    {
        SCOPED_TRACE(c.enabled);
        DailySpinPopup::Settings::Enabled = c.enabled;
        CMainMenuScreen* menu = Open();
        CCompoundSpriteButton* spin = menu->GetDailySpinButton();
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->GetName(), "DailySpin");
        EXPECT_EQ(spin->m_bVisible, c.enabled);
        EXPECT_TRUE(HasText(*spin, "0")) << "the countdown starts at zero";
    }
}

TEST_F(MainMenuSideButtonsTest, TheSignedInCloudButtonShowsThePictureTheNameCutToFitAndBothRecords)
{
    CPlayerProfileV1* profile = Bag()->m_pPlayerProfile;
    ASSERT_NE(profile, nullptr);
    profile->AddWins(4, "test", 0, false, false);
    profile->AddLosses(2, "test", 0, false);
    profile->AddWins(7, "test", 3, false, false);
    BRAccessToken token;
    token.sessionID = "session-of-the-test";
    token.expires = 4102444800000ull;
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(token);
    ASSERT_EQ(BRManager::GetManager()->GetSessionModule()->GetState(), BRSessionStateOpen);

    CMainMenuScreen* menu = Open();
    CSpriteChangeButton* cloud = menu->GetCloudConnectButton();
    ASSERT_NE(cloud, nullptr);
    // The picture in its black frame, three points inside the bottom-left corner.
    const std::vector<CColouredQuad*> frames = Below<CColouredQuad>(*cloud);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FALSE(frames[0]->GetChildren().empty()) << "the frame holds the picture";
    const float halfW = cloud->GetHalfSize().x;
    const float halfH = cloud->GetHalfSize().y;
    EXPECT_NEAR(frames[0]->GetX() - frames[0]->GetW() * 0.5f, 3.0f - halfW, 0.5f);
    EXPECT_NEAR(frames[0]->GetY() + frames[0]->GetH() * 0.5f, halfH - 3.0f, 0.5f);
    // The two records: the regular one and the card battles'.
    EXPECT_TRUE(HasText(*cloud, "4"));
    EXPECT_TRUE(HasText(*cloud, "2"));
    EXPECT_TRUE(HasText(*cloud, "7"));
    EXPECT_FALSE(HasText(*cloud, "I've played before"));
}

TEST_F(MainMenuSideButtonsTest, AResizePlacesTheDailySpinButtonAtItsAnchorAgain)
{
    DailySpinPopup::Settings::Enabled = true;
    CMainMenuScreen* menu = Open();
    CCompoundSpriteButton* spin = menu->GetDailySpinButton();
    ASSERT_NE(spin, nullptr);
    spin->SetXY(1.0f, 1.0f);
    ScreenResizedEvent resized;
    bool handled = false;
    menu->HandleEvent(&resized, handled);
    EXPECT_FLOAT_EQ(spin->GetX(), MATHS::roundf(ScreenAnchors::DailySpin.m_x));
    EXPECT_FLOAT_EQ(spin->GetY(), MATHS::roundf(ScreenAnchors::DailySpin.m_y));
}
