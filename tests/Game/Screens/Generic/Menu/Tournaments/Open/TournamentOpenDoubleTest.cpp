// test-labels: threads
// The open's staging page against the services double on 127.0.0.1: a player enters an open from
// the page, pays the price once at the bank and is listed; a join the double refuses is refunded
// once, on the double and in the game's balance.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenFixture.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
constexpr const char* kOpenDoubleKey = "0123456789ABCDEF"; // the placeholder key both sides default to
constexpr int64_t kOpenHourMs = 3600000;

struct SOpenPlayer
{
    std::string id;
    std::string session;
};

class TournamentOpenDoubleTest : public TournamentOpenScreenFixture
{
protected:
    void SetUp() override
    {
        TournamentOpenScreenFixture::SetUp();
        clock.SetCalendarTime(std::time(nullptr));
        BRSignature::ResetNonceCounterForTests();
        // One season: "Wide" takes everybody at 3 tokens, "Narrow" lets one of its four places go.
        const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 1000;
        auto open = [now](const char* id, int places, int percent)
        {
            return nlohmann::json{{"id", id},
                                  {"startTime", now - kOpenHourMs},
                                  {"endTime", now + 24 * kOpenHourMs},
                                  {"stages",
                                   {{{"maxPlayerCount", places}, {"optional", {{"startTime", now + 2 * kOpenHourMs}}}},
                                    {{"maxPlayerCount", 2}}}},
                                  {"stagedEntry",
                                   {{{"startTime", now - kOpenHourMs},
                                     {"endTime", now + kOpenHourMs},
                                     {"percent", percent},
                                     {"cost", 3}}}},
                                  {"prizeTiers", nlohmann::json::array()}};
        };
        seasonEvents = nlohmann::json::array({{{"id", "S"},
                                               {"type", "keshb_brseason"},
                                               {"start", now - 24 * kOpenHourMs},
                                               {"end", now + 24 * kOpenHourMs},
                                               {"rewards", nlohmann::json::array()},
                                               {"metadata",
                                                {{"season_theme", {{"theme_name", "1"}, {"display_name", "One"}}},
                                                 {"opens", {open("Wide", 8, 100), open("Narrow", 2, 25)}}}}}});
        const std::string path = (dataFolder.Path() / "settings.json").string();
        std::ofstream(path) << nlohmann::json{{"settings", nlohmann::json::object()}, {"events", seasonEvents}}.dump();
        ASSERT_TRUE(services.Start(std::string(), {"--server-settings", path, "--app-id", "2", "--sku-id", "43"}));
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
        BREndpoints::SetSettings(settings);
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        BRManager::GetManager()->Initialise(2, 43, kOpenDoubleKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx",
                                            {});
        BRManager::GetManager()->StoreServerTime(now);
        // The live bank and join.
        CTournamentOpenSubScreen_StagingArea::ResetRequests();
    }
    void TearDown() override
    {
        signIn.reset();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        TournamentOpenScreenFixture::TearDown();
    }

    SOpenPlayer MakePlayer(const std::string& name)
    {
        const std::string id = std::to_string(9770000 + ++m_players);
        nlohmann::json identity = {{"identifier", id}, {"confirmation", BRSignature::Generate("", "", id, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        EXPECT_EQ(Post("/user/create/steam", create).first, 200);
        const nlohmann::json login = Post("/user/login/steam", identity).second;
        if (!login.is_object())
            return {};
        return {login["user"]["brapiID"].get<std::string>(), login["session"]["sessionID"].get<std::string>()};
    }
    void PlayAs(const SOpenPlayer& player) { signIn.emplace(player.session, player.id); }
    // The player signed in: cleared in TearDown, before the services session goes.
    std::optional<CScopedSignIn> signIn;
    void Grant(const SOpenPlayer& player, int64_t amount)
    {
        const nlohmann::json grant = {{"holder", player.id},
                                      {"wallet", "BR_OPEN"},
                                      {"currency", "Tokens"},
                                      {"amount", amount},
                                      {"reason", "test reward"}};
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/bank/grant", grant.dump(), "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }
    int64_t DoubleTokens(const SOpenPlayer& player)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Get(("/_double/bank/ledger?holder=" + player.id).c_str());
        if (!result || result->status != 200)
            return -1;
        int64_t balance = 0;
        for (const nlohmann::json& entry : nlohmann::json::parse(result->body))
        {
            if (entry.value("wallet", "") == "BR_OPEN" && entry.value("currency", "") == "Tokens")
                balance = entry.value("balance", int64_t{0});
        }
        return balance;
    }
    template <class F> bool Until(F done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            http->Process();
            events->ProcessQueue();
            Tick(0.05f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& data)
    {
        return PostSignedToDouble(services.HttpPort(), path, data, kOpenDoubleKey, "open-" + std::to_string(++m_nonce));
    }
    // The client's schedule from the same events the double publishes, the manager on the open.
    void Follow(const std::string& openId)
    {
        specialEvents.LoadSpecialEventList(seasonEvents);
        schedule.UpdateFromSKU();
        openManager = std::make_shared<TournamentSeason::CTournamentOpenManager>(bag.get());
        ASSERT_TRUE(openManager->SetActiveOpen(openId));
    }
    // The page open and ready on the open's state as the double reports it.
    CTournamentOpenSubScreen_StagingArea* OpenPage(CTournamentOpenScreen*& screen)
    {
        screen = OpenOpenScreen();
        openManager->Poll();
        auto page = [&] { return dynamic_cast<CTournamentOpenSubScreen_StagingArea*>(screen->GetCurrentPage()); };
        if (!Until([&] { return page() != nullptr && page()->ReadyForInput(); }))
            return nullptr;
        return page();
    }
    void Enter(CTournamentOpenSubScreen_StagingArea* page)
    {
        CBaseButton yes(nullptr, "ConfirmYes_Entry", false);
        page->HandleButton(&yes);
    }

    nlohmann::json seasonEvents;
    CTempDir dataFolder;
    CScopedEnv dataHome{"XDG_DATA_HOME", dataFolder.Path().c_str()};
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;

private:
    int m_nonce = 0;
    int m_players = 0;
};

TEST_F(TournamentOpenDoubleTest, APlayerEntersAnOpenPaysOnceAndIsListedOnTheStagingPage)
{
    const SOpenPlayer ann = MakePlayer("Ann");
    ASSERT_FALSE(ann.id.empty());
    Grant(ann, 12);
    PlayAs(ann);
    SetTokens(12);
    Follow("Wide");
    CTournamentOpenScreen* screen = nullptr;
    CTournamentOpenSubScreen_StagingArea* page = OpenPage(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPlayersText()->GetText(), "0/16 PLAYERS WAITING...");
    EXPECT_EQ(screen->GetForwardLabel()->GetText(), "JOIN");
    Enter(page);
    ASSERT_TRUE(Until([&] { return !page->IsEntryInFlight(); }));
    EXPECT_EQ(AlertTitle(), Text(322));
    EXPECT_EQ(screen->GetForwardLabel()->GetText(), "QUIT");
    EXPECT_EQ(Tokens(), 9);
    EXPECT_EQ(DoubleTokens(ann), 9) << "the price was taken once";
    // The double lists her.
    openManager->Poll();
    ASSERT_TRUE(Until([&] { return page->GetPlayersText()->GetText() == "1/16 PLAYERS WAITING..."; }));
}

TEST_F(TournamentOpenDoubleTest, TheStagingPageCountsThePlacesTheDoubleSeats)
{
    // Wide's stages are two heats of eight whose winners meet in the final: sixteen places.
    const SOpenPlayer ann = MakePlayer("Ann");
    ASSERT_FALSE(ann.id.empty());
    PlayAs(ann);
    Follow("Wide");
    CTournamentOpenScreen* screen = nullptr;
    CTournamentOpenSubScreen_StagingArea* page = OpenPage(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPlayersText()->GetText(), "0/16 PLAYERS WAITING...");
    const Tournament::SOpenData& reported = openManager->GetOpenState();
    EXPECT_EQ(reported.maximumPlayers, 16u) << "the double lets in as many as the page counts";
    ASSERT_EQ(reported.stages.size(), 2u);
    EXPECT_EQ(reported.stages[0].tournaments.size(), 2u);
    EXPECT_EQ(reported.stages[1].tournaments.size(), 1u);
}

TEST_F(TournamentOpenDoubleTest, AJoinTheDoubleRefusesIsRefundedOnce)
{
    // Bob takes the one place the band lets go.
    const SOpenPlayer bob = MakePlayer("Bob");
    const SOpenPlayer cat = MakePlayer("Cat");
    ASSERT_FALSE(cat.id.empty());
    Grant(bob, 5);
    Grant(cat, 5);
    PlayAs(bob);
    CTournamentEventRecorder<Tournament::JoinOpenResultEvent> joined(*events);
    Tournament::SOpenData request;
    request.openId = "Narrow";
    request.seasonId = "S";
    Tournament::JoinOpen(events, request, 2, 50, 0);
    ASSERT_TRUE(Until([&] { return !joined.seen.empty(); }));
    ASSERT_TRUE(joined.seen[0].success);

    // Cat's page was opened before Bob was listed, so it still offers JOIN.
    PlayAs(cat);
    SetTokens(5);
    Follow("Narrow");
    Tournament::SOpenData stale;
    stale.openId = "Narrow";
    stale.seasonId = "S";
    stale.maximumPlayers = 4;
    Report(stale);
    CTournamentOpenScreen* screen = OpenOpenScreen();
    auto page = [&] { return dynamic_cast<CTournamentOpenSubScreen_StagingArea*>(screen->GetCurrentPage()); };
    ASSERT_TRUE(Until([&] { return page() != nullptr && page()->ReadyForInput(); }));
    Enter(page());
    ASSERT_TRUE(Until([&] { return !page()->IsEntryInFlight(); }));
    EXPECT_EQ(AlertTitle(), Text(324));
    EXPECT_EQ(Tokens(), 5) << "the manager gave the price back once";
    EXPECT_EQ(DoubleTokens(cat), 5) << "the double gave its pay-in back";
    EXPECT_EQ(screen->GetForwardLabel()->GetText(), "JOIN");
}
TEST_F(TournamentOpenDoubleTest, APayInTheBankRefusesGrantsNothing)
{
    // The game's balance says 12 tokens; the bank, which holds them, has none for Dan.
    const SOpenPlayer dan = MakePlayer("Dan");
    ASSERT_FALSE(dan.id.empty());
    PlayAs(dan);
    SetTokens(12);
    Follow("Wide");
    CTournamentOpenScreen* screen = nullptr;
    CTournamentOpenSubScreen_StagingArea* page = OpenPage(screen);
    ASSERT_NE(page, nullptr);
    Enter(page);
    ASSERT_TRUE(Until([&] { return !page->IsEntryInFlight(); }));

    // No place, no tokens taken or made, and JOIN is offered again.
    EXPECT_EQ(AlertTitle(), Text(324));
    EXPECT_EQ(screen->GetForwardLabel()->GetText(), "JOIN");
    EXPECT_EQ(DoubleTokens(dan), 0);
    EXPECT_EQ(page->GetPlayersText()->GetText(), "0/16 PLAYERS WAITING...") << "a refused pay-in is no entry";
}
} // namespace
