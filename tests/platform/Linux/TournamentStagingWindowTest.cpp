// In the real window: the tournament screen opened from the main menu on a tournament that has
// not started shows its staging page (panel, roster, code) with the START button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/platform/Linux/TournamentWindowFixture.h"

namespace
{
using tournament_window::CTournamentWindowFixture;

class TournamentStagingWindowTest : public CTournamentWindowFixture
{
protected:
    // Opens the tournament screen from the menu on the record, whose read is answered at once,
    // with the players' names the statistics answer; null (with a failure) when its staging page
    // never comes in.
    CTournamentScreen* OpenOnRecord(const Tournament::STournamentData& record,
                                    std::function<std::string(const std::string&)> nameOf)
    {
        CEventManager* events = Menu()->m_pEventManager;
        Tournament::ScreenRequests().getData =
            [events, record](CEventManager*, eREACH_Availability, Tournament::STournamentData)
        {
            events->SendEvent(std::make_unique<Tournament::UpdateTournamentResultEvent>(
                true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, record));
            return true;
        };
        Tournament::ScreenRequests().requestStats = [events, nameOf](CGameSystemPointers*, const std::string& id)
        {
            SPlayerStats stats(id);
            stats.Name = nameOf(id);
            events->SendEvent(std::make_unique<CPlayerStatsReceivedEvent>(true, "", stats, ""));
        };
        m_data.publicData.id = record.id;
        m_data.publicData.creator = record.creator;
        m_data.publicData.tournamentVersion = Tournament::Settings::GetTournamentVersion();
        m_data.publicData.matchmakingVersion = LegacyNet::GetMatchmakingVersionString();
        m_data.returnScreen = "MainMenuScreen";
        CQuibsBaseScreen* screen =
            GetScreenForParadigm("TournamentScreen", UIParadigm_Tablet, Menu()->GetGamePointers());
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr)
            return nullptr;
        Menu()->Load(screen, &m_data, -1.0f, 0);
        auto* tournament = dynamic_cast<CTournamentScreen*>(screen);
        const bool shown = RunUntil(
            [&]
            {
                CTournamentScreen_StagingArea* page = Page(tournament);
                return page != nullptr && page->ReadyForInput();
            },
            900);
        EXPECT_TRUE(shown) << "the staging page never came in";
        return shown ? tournament : nullptr;
    }
    // A private tournament of the creator's, not started, that the creator plays in.
    static Tournament::STournamentData PrivateRecord(const std::string& id, const std::string& creator,
                                                     std::vector<std::string> players, int32_t maxPlayers,
                                                     std::vector<std::string> maps)
    {
        Tournament::STournamentData record(id);
        record.creator = creator;
        record.rules.creatorIsPlayer = true;
        record.rules.maxPlayers = maxPlayers;
        record.rules.minPlayers = 2;
        record.rules.initialLives = 100;
        record.rules.roundLimit = 30;
        record.rules.maps = std::move(maps);
        record.players = std::move(players);
        return record;
    }
    static CTournamentScreen_StagingArea* Page(CTournamentScreen* tournament)
    {
        return tournament != nullptr ? dynamic_cast<CTournamentScreen_StagingArea*>(tournament->GetCurrentSubScreen())
                                     : nullptr;
    }

private:
    STournamentScreenData m_data{nullptr};
};
} // namespace

TEST_F(TournamentStagingWindowTest, TheStagingPageOfAPrivateTournamentShowsItsRosterAndStart)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());

    // The tournament's read is answered at once with a record of the player's own.
    const std::string me = LocalPlayer();
    Tournament::STournamentData record = PrivateRecord("K7Q2M", me, {me, "p2", "p3"}, 8, {"park", "Harbour", "Meadow"});
    record.rules.restrictedTowerMask = (uint64_t{1} << 3) | (uint64_t{1} << 5);
    CTournamentScreen* tournament = OpenOnRecord(record,
                                                 [](const std::string& id)
                                                 {
                                                     return id == "p2"   ? std::string("Bob")
                                                            : id == "p3" ? std::string("Cleo the Magnificent Tactician")
                                                                         : std::string("Ann");
                                                 });
    ASSERT_NE(tournament, nullptr);
    CTournamentScreen_StagingArea* page = Page(tournament);
    EXPECT_EQ(page->GetCountText()->GetText(), "3/8 PLAYERS WAITING...");
    EXPECT_EQ(tournament->GetForwardLabel()->GetText(), "START");

    std::vector<unsigned char> frame;
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_staging", frame, 0.5));
    // The panel's paper (the lobby's "notes_mid") lies between the rules and the roster.
    const float centreX = static_cast<float>(CGlobalVariables::Instance()->screenWidth) * 0.5f;
    const float top = page->GetPanel()->GetY() - 117.0f;
    EXPECT_GT(
        match_window::ShareNear(frame, centreX + 2.0f, centreX + 30.0f, top + 40.0f, top + 70.0f, {{0xf8, 0xf2, 0xde}}),
        0.5)
        << "the staging panel is not drawn at " << centreX << ", " << top;
}

// A creator alone in a private tournament, with a code as long as the services make them: the code
// and its copy button stay on the panel, and MAKE PUBLIC and QUIT on their buttons' art.
TEST_F(TournamentStagingWindowTest, ALoneCreatorsPageKeepsTheServicesCodeAndItsCaptionsOnTheirArt)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());

    const std::string me = LocalPlayer();
    const Tournament::STournamentData record =
        PrivateRecord("Tb469e35e21d82deed6c17348", me, {me}, 4, {"Meadow", "Harbour"});
    CTournamentScreen* tournament = OpenOnRecord(record, [](const std::string&) { return std::string("Ann"); });
    ASSERT_NE(tournament, nullptr);
    auto page = [tournament] { return Page(tournament); };
    ASSERT_EQ(tournament->GetForwardLabel()->GetText(), "QUIT");
    ASSERT_NE(page()->GetCopyButton(), nullptr);

    std::vector<unsigned char> frame;
    ASSERT_NO_FATAL_FAILURE(Shoot("tournament_staging_alone", frame, 0.5));
    using match_window::DrawnBox;
    const match_window::SDrawnBox panel = DrawnBox(*page()->GetPanel());
    const match_window::SDrawnBox code = DrawnBox(*page()->GetCodeText());
    const match_window::SDrawnBox copy = DrawnBox(*page()->GetCopyButton());
    EXPECT_EQ(page()->GetCodeText()->GetText(), record.id);
    EXPECT_GE(code.left, panel.left) << "the code starts off the panel";
    EXPECT_LE(copy.right, panel.right) << "the code and its copy button run past the panel, to " << copy.right;
    EXPECT_GE(copy.left, code.right) << "the copy button covers the code";
    EXPECT_LE(code.bottom, panel.bottom);

    struct SCaption
    {
        const char* name;
        CBasePositionableObject* button;
        CTextObject* caption;
    };
    CSpriteChangeButton* makePublic = page()->GetMakePublicButton();
    ASSERT_NE(makePublic, nullptr);
    const SCaption captions[] = {
        {"MAKE PUBLIC", makePublic, makePublic->GetDescendantByType<CTextObject>()},
        {"QUIT", tournament->GetForwardButton(), tournament->GetForwardLabel()},
    };
    for (const SCaption& row : captions)
    {
        ASSERT_NE(row.caption, nullptr) << row.name;
        EXPECT_EQ(row.caption->GetText(), row.name);
        const match_window::SDrawnBox button = DrawnBox(*row.button);
        const match_window::SDrawnBox text = DrawnBox(*row.caption);
        EXPECT_GE(text.left, button.left) << row.name << " starts before its button, at " << text.left;
        EXPECT_LE(text.right, button.right) << row.name << " runs past its button, to " << text.right;
        EXPECT_GT(text.right - text.left, 0.0f) << row.name << " is drawn at no size";
    }
}
