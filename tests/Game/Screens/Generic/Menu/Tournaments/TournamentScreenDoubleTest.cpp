// test-labels: threads
// The tournament screen against the services double on 127.0.0.1: a private tournament made by
// one player and joined by another, opened by its creator, shows both on its staging page.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Game/Data/TrackList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/UserInterface/RadioButtons.h"
#include "Game/Objects/UserInterface/StatefulButton.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSetupRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/TourPlayerListItem.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
constexpr const char* kScreenDoubleKey = "0123456789ABCDEF"; // the placeholder key both sides default to

struct SDoublePlayer
{
    std::string id;
    std::string session;
};

class TournamentScreenDoubleTest : public TournamentScreenFixture
{
protected:
    void SetUp() override
    {
        TournamentScreenFixture::SetUp();
        clock.SetCalendarTime(std::time(nullptr));
        BRSignature::ResetNonceCounterForTests();
        ASSERT_TRUE(services.Start(std::string(), {"--test-controls"}));
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
        BREndpoints::SetSettings(settings);
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        BRManager::GetManager()->Initialise(2, 43, kScreenDoubleKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx",
                                            {});
        BRManager::GetManager()->StoreServerTime(static_cast<int64_t>(std::time(nullptr)) * 1000);
        // The tournaments core's own requests; the statistics stay the test's.
        auto stats = Tournament::ScreenRequests().requestStats;
        Tournament::ResetScreenRequests();
        Tournament::ScreenRequests().requestStats = stats;
    }
    void TearDown() override
    {
        signIn.reset();
        bag->m_pTrackList = nullptr;
        bag->m_pRoomDataList = nullptr;
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        TournamentScreenFixture::TearDown();
    }

    SDoublePlayer MakePlayer(const std::string& name)
    {
        const std::string id = std::to_string(9660000 + ++m_players);
        nlohmann::json identity = {{"identifier", id}, {"confirmation", BRSignature::Generate("", "", id, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        EXPECT_EQ(Post("/user/create/steam", create).first, 200);
        const nlohmann::json login = Post("/user/login/steam", identity).second;
        if (!login.is_object())
            return {};
        return {login["user"]["brapiID"].get<std::string>(), login["session"]["sessionID"].get<std::string>()};
    }
    void PlayAs(const SDoublePlayer& player) { signIn.emplace(player.session, player.id); }
    // The player signed in: cleared in TearDown, before the services session goes.
    std::optional<CScopedSignIn> signIn;
    // Answers on the network and frames of the screen tree until the condition holds (at most 20 s).
    template <class F> bool Until(F done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            http->Process();
            AnswerStats();
            Tick(0.05f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& data)
    {
        return PostSignedToDouble(services.HttpPort(), path, data, kScreenDoubleKey,
                                  "screen-" + std::to_string(++m_nonce));
    }

    CTrackList tracks;
    CRoomDataList rooms;
    CTempDir dataFolder;
    CScopedEnv dataHome{"XDG_DATA_HOME", dataFolder.Path().c_str()};
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;

private:
    int m_nonce = 0;
    int m_players = 0;
};

TEST_F(TournamentScreenDoubleTest, ACreatedPrivateTournamentsStagingPageShowsBothJoinedPlayers)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    ASSERT_FALSE(ann.id.empty());
    ASSERT_FALSE(bob.id.empty());

    // Ann makes a private tournament she plays in; Bob joins it by its code.
    PlayAs(ann);
    Tournament::STournamentRules rules;
    rules.creatorIsPlayer = true;
    rules.maxPlayers = 4;
    rules.minPlayers = 2;
    rules.mapsPerGame = 1;
    rules.initialLives = 100;
    rules.roundLimit = 30;
    rules.maps = {"park", "park"};
    Tournament::STournamentPublicData summary = Summary(std::string(), ann.id);
    summary.creatorName = "Ann";
    summary.createdAt = static_cast<uint64_t>(BRManager::GetTimeMS());
    summary.maxPlayerCount = 4;
    CTournamentEventRecorder<Tournament::CreateTournamentResultEvent> created(*events);
    ASSERT_TRUE(Tournament::CreateTournament(events, REACH_REACHABLE, rules, Tournament::STournamentState(), summary));
    ASSERT_TRUE(Until([&] { return !created.seen.empty(); }));
    ASSERT_TRUE(created.seen[0].success) << created.seen[0].errorText;
    const std::string id = created.seen[0].tournament.id;
    ASSERT_FALSE(id.empty());

    PlayAs(bob);
    CTournamentEventRecorder<Tournament::UpdateTournamentResultEvent> read(*events);
    ASSERT_TRUE(Tournament::GetTournamentData(events, REACH_REACHABLE, Tournament::STournamentData(id)));
    ASSERT_TRUE(Until([&] { return !read.seen.empty(); }));
    CTournamentEventRecorder<Tournament::JoinTournamentResultEvent> joined(*events);
    ASSERT_TRUE(Tournament::JoinTournament(events, REACH_REACHABLE, read.seen[0].tournament));
    ASSERT_TRUE(Until([&] { return !joined.seen.empty(); }));
    ASSERT_TRUE(joined.seen[0].success);

    // Ann opens it.
    PlayAs(ann);
    summary.id = id;
    CTournamentScreen* screen = OpenScreen(summary);
    auto page = [&] { return dynamic_cast<CTournamentScreen_StagingArea*>(screen->GetCurrentSubScreen()); };
    ASSERT_TRUE(Until([&] { return page() != nullptr && page()->ReadyForInput(); }));
    EXPECT_EQ(page()->GetCountText()->GetText(), "2/4 PLAYERS WAITING...");
    std::vector<std::string> shown;
    for (CUIListItem* item : page()->GetPlayerList()->GetItems())
    {
        auto* slot = dynamic_cast<CTourPlayerListItem*>(item);
        if (slot != nullptr && !slot->m_bSpare && !slot->GetStats().BRID.empty())
            shown.push_back(slot->GetStats().BRID);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{ann.id, bob.id}));
    EXPECT_EQ(screen->GetForwardLabel()->GetText(), "START") << "Ann's, private, with a second player";
    EXPECT_EQ(screen->GetTagline()->GetText(), "Private Tournament");
}

TEST_F(TournamentScreenDoubleTest, ATournamentMadeInTheWizardIsFoundByItsCodeFromASecondClient)
{
    const SDoublePlayer ann = MakePlayer("Ann");
    const SDoublePlayer bob = MakePlayer("Bob");
    ASSERT_FALSE(ann.id.empty());
    ASSERT_FALSE(bob.id.empty());
    Tournament::Settings::bEnabled = true;
    Tournament::Settings::bCreationEnabled = true;
    // The shipped tracks and the tournament room give the wizard its maps.
    ASSERT_TRUE(tracks.ParseTracklistFile(files.get()));
    bag->m_pTrackList = &tracks;
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Current_Tournament", "gameMode": "Assault", "RuleSet": "Default", "enabled": true}])")
                           .get<JSONArray>(),
                       true);
    bag->m_pRoomDataList = &rooms;

    // Ann walks the wizard: four players, then the maps, then the towers, then CREATE.
    PlayAs(ann);
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    auto wizardPage = [&](int32_t stage)
    {
        auto* page = dynamic_cast<CTournamentScreen_BaseSetup*>(screen->GetCurrentSubScreen());
        return page != nullptr && page->GetStage() == stage && page->ReadyForInput() ? page : nullptr;
    };
    ASSERT_TRUE(Until([&] { return wizardPage(Tournament::Setup_Settings) != nullptr; }));
    CTournamentScreen_BaseSetup* page = wizardPage(Tournament::Setup_Settings);
    for (CStatefulButton* option : page->GetPlayersGroup()->GetOptions())
    {
        if (option->GetName() == "4")
        {
            SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
            page->GetPlayersGroup()->ButtonPressed(option, click);
        }
    }
    page->HandleNext();
    ASSERT_TRUE(Until([&] { return wizardPage(Tournament::Setup_MapSelect) != nullptr; }));
    EXPECT_EQ(wizardPage(Tournament::Setup_MapSelect)->GetRules().maps.size(), 2u);
    wizardPage(Tournament::Setup_MapSelect)->HandleNext();
    ASSERT_TRUE(Until([&] { return wizardPage(Tournament::Setup_RestrictTowers) != nullptr; }));
    wizardPage(Tournament::Setup_RestrictTowers)->HandleNext();
    ASSERT_TRUE(Until([&] { return dynamic_cast<CTournamentScreen_StagingArea*>(screen->GetCurrentSubScreen()); }));
    const std::string code = screen->GetTournament().id;
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(screen->GetTournament().rules.maxPlayers, 4);

    // Bob's client finds it by its code.
    PlayAs(bob);
    CTournamentSearch search;
    bool answered = false;
    std::shared_ptr<Tournament::STournamentPublicData> found;
    search.SearchTournamentByID(
        code,
        [&](std::shared_ptr<Tournament::STournamentPublicData> summary)
        {
            answered = true;
            found = std::move(summary);
        },
        "code");
    ASSERT_TRUE(Until([&] { return answered; }));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, code);
    EXPECT_EQ(found->creator, ann.id);
    EXPECT_EQ(found->maxPlayerCount, 4);
    EXPECT_FALSE(found->isPublic);
}
} // namespace
