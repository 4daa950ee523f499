#pragma once

// The services double's bank behind the purse of paid matches, for tests that play both players of
// one match in one process: accounts with medallions, each player's purse calls under its own
// session, the bank balances and what a purse paid read back.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"

class CBaseFileIO;

namespace PurseDouble
{
constexpr const char* kPurseDoubleKey = "0123456789ABCDEF"; // the placeholder key both sides default to
// The application both sides run as, so the double's public files are where the client looks.
constexpr int kPurseDoubleAppID = 2;

// The bank's purse under one player's session: the client has one session, so each call signs
// in as its player first. Counts the calls still waiting for their answer.
class CSessionPurse : public ILobbyPurse
{
public:
    CSessionPurse(std::string session, int& inFlight) : m_session(std::move(session)), m_pInFlight(&inFlight) {}

    void Use() const
    {
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{m_session, 4102444800000ull}));
    }
    void Stake(const std::string& matchID, int32_t game, const std::string& room,
               std::function<void(bool)> done) override
    {
        Use();
        ++*m_pInFlight;
        m_bank.Stake(matchID, game, room,
                     [this, done](bool accepted)
                     {
                         --*m_pInFlight;
                         done(accepted);
                     });
    }
    void Settle(const std::string& matchID, int32_t game, const std::string& outcome,
                std::function<void(bool, bool, int64_t)> done) override
    {
        Use();
        ++*m_pInFlight;
        m_bank.Settle(matchID, game, outcome,
                      [this, done](bool answered, bool settled, int64_t paid)
                      {
                          --*m_pInFlight;
                          done(answered, settled, paid);
                      });
    }

private:
    std::string m_session;
    int* m_pInFlight;
    CBankLobbyPurse m_bank;
};

// Medallions put straight into a player's "BR_OPEN" wallet on the double, as a reward would.
inline void GrantDoubleMedallions(int port, const std::string& brapiID, int64_t amount)
{
    const nlohmann::json grant = {{"holder", brapiID},
                                  {"wallet", "BR_OPEN"},
                                  {"currency", "medallions"},
                                  {"amount", amount},
                                  {"reason", "test reward"}};
    httplib::Client client("127.0.0.1", port);
    auto result = client.Post("/_double/bank/grant", grant.dump(), "application/json");
    EXPECT_TRUE(result && result->status == 200);
}

// What the double's bank holds for the player, asked under the player's session; -1 when the
// bank could not say. `pump` runs the HTTP client's frames.
inline int64_t ReadBankMedallions(const std::string& session, const std::string& brapiID,
                                  const std::function<void()>& pump)
{
    BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
        BRAccessToken(BRMessageSession{session, 4102444800000ull}));
    int64_t balance = -1;
    bool done = false;
    BRMessageBankBalances message{brapiID, {"BR_OPEN"}};
    BRManager::GetManager()->GetModules()->Bank()->GetBalances(
        message,
        [&](const BRError* error, BRResponseBankBalances reply)
        {
            done = true;
            if (error || reply.wallets.wallets.count("BR_OPEN") == 0)
                return;
            const auto& currencies = reply.wallets.wallets.at("BR_OPEN").currencies;
            auto found = currencies.find("medallions");
            balance = found == currencies.end() ? 0 : found->second.get<int64_t>();
        });
    EXPECT_TRUE(StepUntil(pump, [&] { return done; }));
    return balance;
}

struct SPursePlayer
{
    std::string brapiID;
    std::string session;
};

class CBankPurseDouble : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        nlohmann::json blocks = ExtraSettings();
        blocks["Rooms"] = {{{"name", "Arena_Bronze"}, {"entryCost", 25}, {"payout", 45}}};
        std::ofstream((settings.Path() / "settings.json").string()) << nlohmann::json{{"settings", blocks}};
        ASSERT_TRUE(services.Start(std::string(), {"--server-settings", (settings.Path() / "settings.json").string(),
                                                   "--app-id", std::to_string(kPurseDoubleAppID)}));
        SBREndpointSettings endpoints;
        endpoints.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
        BREndpoints::SetSettings(endpoints);
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        BRManager::GetManager()->Initialise(kPurseDoubleAppID, 43, kPurseDoubleKey, BRCLUSTER_LIVE, ManagerFileIO(),
                                            nullptr, nullptr, "osx", {});
        NLeaderboard::ResetSubmissions();
        NLadder::SSettings::ResetToDefaults();
    }
    void TearDown() override
    {
        NLeaderboard::ResetSubmissions();
        NLadder::SSettings::ResetToDefaults();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    // Further blocks of the published settings.
    virtual nlohmann::json ExtraSettings() const { return nlohmann::json::object(); }
    // The file access the online services save their downloads through (boards' public files);
    // none unless a test reads such files.
    virtual CBaseFileIO* ManagerFileIO() const { return nullptr; }

    // Signed as the game signs; under a player's session when one is given.
    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& data,
                                        const std::string& session = "")
    {
        return PostSignedToDouble(services.HttpPort(), path, data, kPurseDoubleKey, "hand-" + std::to_string(++m_nonce),
                                  session);
    }

    // A signed-in account of the double whose bank holds the medallions given (none for 0).
    SPursePlayer MakePlayer(const std::string& name, int64_t medallions)
    {
        const std::string id = std::to_string(9650000 + ++m_players);
        nlohmann::json identity = {{"identifier", id}, {"confirmation", BRSignature::Generate("", "", id, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        EXPECT_EQ(Post("/user/create/steam", create).first, 200);
        const nlohmann::json login = Post("/user/login/steam", identity).second;
        SPursePlayer player{login["user"]["brapiID"].get<std::string>(),
                            login["session"]["sessionID"].get<std::string>()};
        if (medallions != 0)
            GrantDoubleMedallions(services.HttpPort(), player.brapiID, medallions);
        return player;
    }

    // A match of the match-maker made by the host and joined by the guest: the double takes stakes
    // only from a match's players.
    std::string MakeMatch(const SPursePlayer& host, const SPursePlayer* guest = nullptr)
    {
        const nlohmann::json created =
            Post("/matchmaking/create",
                 {{"bucket", "purse"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}}, host.session)
                .second;
        const std::string id = created.is_object() ? created.value("matchID", std::string()) : std::string();
        EXPECT_FALSE(id.empty()) << "the match-maker made no match";
        if (guest)
        {
            EXPECT_EQ(Post("/matchmaking/join", {{"matchID", id}}, guest->session).first, 200);
        }
        return id;
    }

    int64_t BankMedallions(const SPursePlayer& player)
    {
        return ReadBankMedallions(player.session, player.brapiID, [this] { http->Process(); });
    }

    // What the match's purse answers it paid the player for this word (game 0), once settled; -1
    // while it waits or when it refuses the word. The word a player already gave is answered as it
    // stands.
    int64_t PursePaid(const SPursePlayer& player, const std::string& matchID, const std::string& outcome)
    {
        auto [status, answer] =
            Post("/bank/match/settle", {{"matchID", matchID}, {"game", 0}, {"outcome", outcome}}, player.session);
        if (status != 200 || !answer.is_object() || !answer.contains("purse") ||
            !answer["purse"].value("settled", false))
            return -1;
        return answer["purse"].value("paid", int64_t{-1});
    }

    // Frames until every purse call, and every score sent beside them, has its answer.
    bool Settle()
    {
        BRModules* modules = BRManager::GetManager()->GetModules();
        return StepUntil([this] { http->Process(); },
                         [this, modules]
                         {
                             return inFlight == 0 && modules->Bank()->GetActiveRequestCount() == 0 &&
                                    modules->Leaderboard()->GetActiveRequestCount() == 0;
                         });
    }

    CTempDir data;
    CScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
    CTempDir settings;
    CManualClock clock{0.0, std::time(nullptr)};
    CScopedClock scopedClock{clock};
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;
    int inFlight = 0;

private:
    int m_nonce = 0;
    int m_players = 0;
};
} // namespace PurseDouble
