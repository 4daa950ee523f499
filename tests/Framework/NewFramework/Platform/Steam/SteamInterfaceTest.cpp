#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreDelegate.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "tests/Framework/NewFramework/Graphics/Render/RenderTestSupport.h"
#include "tests/Framework/NewFramework/Platform/Steam/FakeSteamLayer.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Writes down what the Steam interface told it.
class CRecordingSteamDelegate : public CAchievementScoreDelegate
{
public:
    explicit CRecordingSteamDelegate(std::vector<std::string>* log, std::string name) : m_log(log), m_name(name) {}
    void PlayerAuthenticated() override { m_log->push_back(m_name + ":ok"); }
    void PlayerAuthenticationFailed(int code) override { m_log->push_back(m_name + ":failed" + std::to_string(code)); }
    void FinishedDownloadingScores(std::vector<SScoreInfo> scores) override
    {
        downloads.push_back(scores);
        m_log->push_back(m_name + ":scores" + std::to_string(scores.size()));
    }
    std::vector<std::vector<SScoreInfo>> downloads;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// A delegate that removes another one when it hears the authentication.
class CRemovingSteamDelegate : public CAchievementScoreDelegate
{
public:
    CSteamInterface* steam = nullptr;
    CAchievementScoreDelegate* victim = nullptr;
    void PlayerAuthenticationFailed(int /*code*/) override { steam->RemoveDelegate(victim); }
};

class CNoDecodeLoader : public CTextureLoader
{
public:
    CNoDecodeLoader() : CTextureLoader(nullptr) {}
    CTexture* AddTextureToLoad(CTexture* texture) override { return texture; }
    CTexture* BlockingAddTexture(CTexture* texture) override { return texture; }
};

class SteamInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetRenderSingletons(); }
    void TearDown() override { ResetRenderSingletons(); }

    // An interface signed in with statistics received.
    void SignIn()
    {
        steam.Init();
        steam.Tick(0.016f);
        UserStatsReceived_t received;
        received.m_nGameID = fake.appId & 0xFFFFFF;
        received.m_eResult = 1;
        fake.Deliver(received);
    }

    CFakeSteamLayer fake;
    CSteamInterface steam;
    std::vector<std::string> log;
};
} // namespace

TEST_F(SteamInterfaceTest, AuthenticationTellsEveryDelegateInOrder)
{
    struct SCase
    {
        bool initAnswer;
        bool loggedOn;
        const char* expected;
    };
    const SCase cases[] = {
        {true, true, "a:ok b:ok "},
        {true, false, "a:failed-1 b:failed-1 "},
        {false, true, "a:failed-1 b:failed-1 "},
    };
    for (const SCase& c : cases)
    {
        CFakeSteamLayer layer;
        layer.initAnswer = c.initAnswer;
        layer.loggedOn = c.loggedOn;
        CSteamInterface service;
        std::vector<std::string> heard;
        CRecordingSteamDelegate a(&heard, "a"), b(&heard, "b");
        service.AddDelegate(&a);
        service.AddDelegate(&b);
        service.AddDelegate(&a);
        service.AuthenticateUser(false);
        std::string joined;
        for (const std::string& line : heard)
            joined += line + " ";
        EXPECT_EQ(joined, c.expected) << c.initAnswer << c.loggedOn;
    }
}

TEST_F(SteamInterfaceTest, ADelegateRemovedDuringTheNotificationIsNotTold)
{
    fake.initAnswer = false;
    CRemovingSteamDelegate remover;
    CRecordingSteamDelegate victim(&log, "victim");
    remover.steam = &steam;
    remover.victim = &victim;
    steam.AddDelegate(&remover);
    steam.AddDelegate(&victim);
    steam.AuthenticateUser(false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(steam.GetDelegates().size(), 1u);
}

TEST_F(SteamInterfaceTest, WithoutTheClientEverythingAnswersEmpty)
{
    fake.present = false;
    fake.initAnswer = false;
    steam.Init();
    EXPECT_FALSE(steam.GetUserAuthenticated());
    EXPECT_EQ(steam.GetLocalPlayerInfo().accountNumber, "");
    EXPECT_TRUE(steam.GetFriends().empty());
    steam.DownloadLeaderboardData("board", 1, 10, false);
    EXPECT_TRUE(steam.GetLeaderboardQueue().empty());
    EXPECT_EQ(CSteamInterface::USER_GetUserDataFolder(), "");
}

TEST_F(SteamInterfaceTest, TheLocalPlayerIsTheLowHalfOfTheSteamIdAndThePersonaName)
{
    SignIn();
    EXPECT_EQ(steam.GetLocalPlayerInfo().accountNumber, "77");
    EXPECT_EQ(steam.GetLocalPlayerInfo().personaName, "Ann");
    EXPECT_EQ(steam.GetLocalPlayerId(), "77");
    EXPECT_EQ(steam.GetPrivateGameID(), "steam_77");
    EXPECT_EQ(steam.GetPublicPlayerName(), "Ann");
}

TEST_F(SteamInterfaceTest, AFailedStatisticsRequestIsLoggedAndAskedAgain)
{
    steam.Init();
    steam.Tick(0.016f);
    CCaptureLog capture;
    UserStatsReceived_t failed;
    failed.m_nGameID = fake.appId;
    failed.m_eResult = 2;
    fake.Deliver(failed);
    EXPECT_TRUE(capture.HasLineContaining("Request Stats Failed, 2"));
    fake.calls.clear();
    steam.Tick(0.016f);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"RequestCurrentStats"});
}

TEST_F(SteamInterfaceTest, AchievementsWriteOnlyWhatTheirValuesAsk)
{
    struct SCase
    {
        int32_t progress;
        float percent;
        bool statExists;
        std::vector<std::pair<std::string, int32_t>> stats;
        std::vector<std::string> achievements;
    };
    const SCase cases[] = {
        {3, 50.0f, true, {{"WinTen_stat", 3}}, {}},
        {3, 50.0f, false, {}, {}},
        {-1, 100.0f, true, {}, {"WinTen"}},
        {10, 100.0f, true, {{"WinTen_stat", 10}}, {"WinTen"}},
    };
    for (const SCase& c : cases)
    {
        CFakeSteamLayer layer;
        if (c.statExists)
            layer.stats["WinTen_stat"] = 0;
        CSteamInterface service;
        service.Init();
        service.Tick(0.0f);
        UserStatsReceived_t received;
        received.m_nGameID = layer.appId;
        received.m_eResult = 1;
        layer.Deliver(received);
        service.SubmitAchievement(SAchievementInfo{"WinTen", c.percent, c.progress});
        EXPECT_EQ(layer.statsSet, c.stats) << c.progress << " " << c.percent;
        EXPECT_EQ(layer.achievementsSet, c.achievements) << c.progress << " " << c.percent;
        layer.calls.clear();
        service.Tick(0.0f);
        const bool stored = !layer.calls.empty() && layer.calls[0] == "StoreStats";
        EXPECT_EQ(stored, !c.stats.empty() || !c.achievements.empty());
    }
}

TEST_F(SteamInterfaceTest, AchievementsBeforeTheStatisticsArriveAreDropped)
{
    fake.stats["WinTen_stat"] = 0;
    steam.Init();
    steam.SubmitAchievement(SAchievementInfo{"WinTen", 100.0f, 3});
    EXPECT_TRUE(fake.statsSet.empty());
    EXPECT_TRUE(fake.achievementsSet.empty());
}

TEST_F(SteamInterfaceTest, TwoDownloadsQueuedInOneFrameAreServedNewestFirstOneAtATime)
{
    SignIn();
    CRecordingSteamDelegate delegate(&log, "d");
    steam.AddDelegate(&delegate);
    fake.leaderboardNames = {{5, "older"}, {6, "newer"}};
    steam.DownloadLeaderboardData("older", 1, 10, false);
    steam.DownloadLeaderboardData("newer", 1, 5, true);

    steam.Tick(0.016f);
    ASSERT_EQ(fake.findCalls, std::vector<std::string>{"newer"});
    steam.Tick(0.016f);
    EXPECT_EQ(fake.findCalls.size(), 1u) << "the second waits for the first";

    LeaderboardFindResult_t found;
    found.m_hSteamLeaderboard = 6;
    found.m_bLeaderboardFound = 1;
    fake.Complete(fake.lastCall, found);
    EXPECT_EQ(fake.calls.back(), "Download:6:2:1:5");

    fake.entries[900] = {LeaderboardEntry_t{SteamIDFromAccount(77), 3, 1200, 0}};
    LeaderboardScoresDownloaded_t downloaded;
    downloaded.m_hSteamLeaderboard = 6;
    downloaded.m_hSteamLeaderboardEntries = 900;
    downloaded.m_cEntryCount = 1;
    fake.Complete(fake.lastCall, downloaded);
    ASSERT_EQ(delegate.downloads.size(), 1u);
    ASSERT_EQ(delegate.downloads[0].size(), 1u);
    EXPECT_EQ(delegate.downloads[0][0].leaderboardName, "newer");
    EXPECT_EQ(delegate.downloads[0][0].score, 1200);
    EXPECT_EQ(delegate.downloads[0][0].globalRank, 3);
    EXPECT_EQ(delegate.downloads[0][0].playerId, "77");
    EXPECT_EQ(steam.GetLocalPlayerScore().score, 1200);

    steam.Tick(0.016f);
    EXPECT_EQ(fake.findCalls, (std::vector<std::string>{"newer", "older"}));
}

TEST_F(SteamInterfaceTest, AFoundLeaderboardIsCachedAndAskedForNoMore)
{
    SignIn();
    fake.leaderboardNames = {{5, "board"}};
    steam.SubmitScore(SScoreRecord{"board", 40, "", 0});
    steam.Tick(0.016f);
    LeaderboardFindResult_t found;
    found.m_hSteamLeaderboard = 5;
    found.m_bLeaderboardFound = 1;
    fake.Complete(fake.lastCall, found);
    EXPECT_EQ(fake.calls.back(), "Upload:5:1:40");
    fake.Complete(fake.lastCall, LeaderboardScoreUploaded_t{});
    EXPECT_TRUE(steam.GetLeaderboardQueue().empty());

    steam.DownloadLeaderboardData("board", 1, 3, false);
    steam.Tick(0.016f);
    EXPECT_EQ(fake.findCalls.size(), 1u);
    EXPECT_EQ(fake.calls.back(), "Download:5:0:1:3");
}

TEST_F(SteamInterfaceTest, AFailedLookupEndsTheRequestWithAnEmptyList)
{
    struct SCase
    {
        const char* foundName;
        uint8_t found;
        bool ioFailure;
        bool issueCalls;
    };
    const SCase cases[] = {
        {"Board", 1, false, true}, // differs by case
        {"board", 0, false, true},
        {"board", 1, true, true},
        {"board", 1, false, false}, // the look-up cannot be issued
    };
    for (const SCase& c : cases)
    {
        CFakeSteamLayer layer;
        layer.leaderboardNames = {{5, c.foundName}};
        layer.issueCalls = c.issueCalls;
        CSteamInterface service;
        service.Init();
        service.Tick(0.0f);
        UserStatsReceived_t received;
        received.m_nGameID = layer.appId;
        received.m_eResult = 1;
        layer.Deliver(received);
        std::vector<std::string> heard;
        CRecordingSteamDelegate delegate(&heard, "d");
        service.AddDelegate(&delegate);
        service.DownloadLeaderboardData("board", 1, 10, false);
        service.DownloadLeaderboardData("board", 1, 10, false);
        service.Tick(0.0f);
        if (c.issueCalls)
        {
            LeaderboardFindResult_t found;
            found.m_hSteamLeaderboard = 5;
            found.m_bLeaderboardFound = c.found;
            layer.Complete(layer.lastCall, found, c.ioFailure);
        }
        ASSERT_EQ(delegate.downloads.size(), 1u) << c.foundName << int(c.found) << c.ioFailure << c.issueCalls;
        EXPECT_TRUE(delegate.downloads[0].empty());
        EXPECT_EQ(service.GetLeaderboardQueue().size(), 1u);
        // The queue moves on.
        service.Tick(0.0f);
        EXPECT_EQ(layer.findCalls.size(), 2u);
    }
}

TEST_F(SteamInterfaceTest, FriendsAreFoundOnlyByAPlainDecimalAccountId)
{
    fake.friends = {{12, "Bob", 0}, {34, "Cat", 0}};
    SignIn();
    struct SCase
    {
        const char* id;
        const char* name;
    };
    const SCase cases[] = {
        {"34", "Cat"}, {"12", "Bob"}, {"x12", ""}, {"12x", ""}, {"", ""}, {"0", ""}, {"4294967308", ""}, {"-12", ""},
    };
    for (const SCase& c : cases)
    {
        const SPlayerInfo info = steam.GetFriendInfoFor(c.id);
        EXPECT_EQ(info.personaName, c.name) << c.id;
        EXPECT_EQ(info.flag, std::string(c.name) != "") << c.id;
    }
    const std::vector<SPlayerInfo> all = steam.GetFriends();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].accountNumber, "34");
    EXPECT_EQ(all[1].secondText, "Cat");
}

TEST_F(SteamInterfaceTest, AnAvatarIsNullWhileLoadingThenReusesItsTextureAndSpriteInformation)
{
    fake.friends = {{12, "Bob", -1}};
    SignIn();
    CNoDecodeLoader loader;
    CTextureManager textures(&loader, nullptr);

    EXPECT_EQ(steam.GetAvatarSprite("12", 92, nullptr, &textures), nullptr);
    EXPECT_EQ(textures.GetTextureHandlePtr("steam_avatar_12_large"), nullptr);

    fake.friends[0].avatar = 9;
    fake.images[9] = std::vector<uint8_t>(184 * 184 * 4, 0x7F);
    std::unique_ptr<CSprite> first(steam.GetAvatarSprite("12", 92, nullptr, &textures));
    ASSERT_NE(first, nullptr);
    CTexture* texture = textures.GetTextureHandlePtr("steam_avatar_12_large");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->m_pPixelData, nullptr);
    EXPECT_EQ(texture->m_pPixelData[0], 0x7F);

    std::unique_ptr<CSprite> second(steam.GetAvatarSprite("12", 92, nullptr, &textures));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(textures.GetTextureHandlePtr("steam_avatar_12_large"), texture);
    EXPECT_EQ(first->GetSpriteInfoStruct(), second->GetSpriteInfoStruct());
    EXPECT_EQ(first->GetSpriteInfoStruct()->pTexture, texture);
}

TEST_F(SteamInterfaceTest, AnAvatarOfAnotherSizeOrABadIdMakesNoTexture)
{
    fake.friends = {{12, "Bob", 9}};
    fake.images[9] = std::vector<uint8_t>(184 * 184 * 4, 1);
    fake.imageSide = 4096; // would overflow the buffer made for the avatar
    SignIn();
    CNoDecodeLoader loader;
    CTextureManager textures(&loader, nullptr);
    EXPECT_EQ(steam.GetAvatarSprite("12", 92, nullptr, &textures), nullptr);
    fake.imageSide = 184;
    EXPECT_EQ(steam.GetAvatarSprite("1x2", 92, nullptr, &textures), nullptr);
    EXPECT_EQ(textures.GetTextureHandlePtr("steam_avatar_12_large"), nullptr);
}

// --- Lobbies ---

TEST_F(SteamInterfaceTest, InvitingListedPlayersInvitesEachIntoTheNewLobbyAndAnswersTheTaggedIds)
{
    SignIn();
    std::vector<std::vector<std::string>> answers;
    steam.SendSocialGameInvite("", {"steam_12", "steam_34"},
                               [&answers](const std::vector<std::string>& ids) { answers.push_back(ids); });
    EXPECT_EQ(fake.calls.back(), "CreateLobby:0:2");
    EXPECT_TRUE(answers.empty());
    LobbyCreated_t created;
    created.m_eResult = 1;
    created.m_ulSteamIDLobby = 555;
    fake.Deliver(created);
    ASSERT_EQ(fake.invites.size(), 2u);
    EXPECT_EQ(fake.invites[0], std::make_pair(CSteamID(555), CSteamID(0x110000100000000ull + 12)));
    EXPECT_EQ(fake.invites[1], std::make_pair(CSteamID(555), CSteamID(0x110000100000000ull + 34)));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (std::vector<std::string>{"steam_12", "steam_34"}));
    EXPECT_EQ(steam.GetCurrentLobby(), 555u);
}

TEST_F(SteamInterfaceTest, TheInvitationDialogAnswersTheFirstEntrantOnly)
{
    SignIn();
    std::vector<std::vector<std::string>> answers;
    steam.ShowInviteInterface(
        "", [&answers](const std::vector<std::string>& ids) { answers.push_back(ids); }, 0);
    LobbyCreated_t created;
    created.m_eResult = 1;
    created.m_ulSteamIDLobby = 555;
    fake.Deliver(created);
    EXPECT_EQ(fake.calls.back(), "InviteDialog:555");
    EXPECT_TRUE(answers.empty());

    LobbyChatUpdate_t entered;
    entered.m_ulSteamIDLobby = 555;
    entered.m_rgfChatMemberStateChange = 1;
    entered.m_ulSteamIDUserChanged = SteamIDFromAccount(77); // the local user
    fake.Deliver(entered);
    EXPECT_TRUE(answers.empty());
    entered.m_ulSteamIDUserChanged = SteamIDFromAccount(12);
    fake.Deliver(entered);
    entered.m_ulSteamIDUserChanged = SteamIDFromAccount(34);
    fake.Deliver(entered);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::vector<std::string>{"steam_12"});
}

TEST_F(SteamInterfaceTest, InvitationsAnswerEmptyWhenSignedOutOrTheLobbyFails)
{
    std::vector<std::vector<std::string>> answers;
    auto record = [&answers](const std::vector<std::string>& ids) { answers.push_back(ids); };
    fake.loggedOn = false;
    steam.SendSocialGameInvite("", {"steam_12"}, record);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].empty());

    fake.loggedOn = true;
    SignIn();
    steam.SendSocialGameInvite("", {"steam_12"}, record);
    LobbyCreated_t failed;
    failed.m_eResult = 2;
    fake.Deliver(failed);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].empty());
}

TEST_F(SteamInterfaceTest, ANewInvitationLeavesTheCurrentLobbyAndDisconnectDropsTheCallback)
{
    SignIn();
    int answers = 0;
    steam.ShowInviteInterface(
        "", [&answers](const std::vector<std::string>&) { ++answers; }, 0);
    LobbyCreated_t created;
    created.m_eResult = 1;
    created.m_ulSteamIDLobby = 555;
    fake.Deliver(created);
    steam.Disconnect();
    EXPECT_EQ(fake.calls.back(), "LeaveLobby:555");
    EXPECT_EQ(steam.GetCurrentLobby(), 0u);
    LobbyChatUpdate_t entered;
    entered.m_ulSteamIDLobby = 555;
    entered.m_rgfChatMemberStateChange = 1;
    entered.m_ulSteamIDUserChanged = SteamIDFromAccount(12);
    fake.Deliver(entered);
    EXPECT_EQ(answers, 0);
    fake.calls.clear();
    steam.Disconnect();
    EXPECT_TRUE(fake.calls.empty()) << "no lobby to leave";
}

TEST_F(SteamInterfaceTest, EnteringAStartupLobbyOfThreeQueuesTwoRequestsOldestFirst)
{
    fake.friends = {{12, "Bob", 0}};
    SignIn();
    fake.lobbyMembers[900] = {SteamIDFromAccount(12), SteamIDFromAccount(77), SteamIDFromAccount(34)};
    steam.JoinLobbyAtStartup(900);
    EXPECT_EQ(fake.calls.back(), "JoinLobby:900");
    LobbyEnter_t entered;
    entered.m_ulSteamIDLobby = 900;
    fake.Deliver(entered);
    ASSERT_EQ(steam.GetInviteRequestCount(), 2u);
    const SPrivateGameReqData first = steam.PopInviteRequestData();
    const SPrivateGameReqData second = steam.PopInviteRequestData();
    EXPECT_EQ(first.playerId, "steam_12");
    EXPECT_EQ(first.playerName, "Bob");
    EXPECT_TRUE(first.joinedAtStartup);
    EXPECT_EQ(first.interfaceType, PRIVATE_GAME_STEAM);
    EXPECT_EQ(second.playerId, "steam_34");
    EXPECT_FALSE(second.joinedAtStartup);
    EXPECT_FALSE(steam.HasInviteRequests());
}

TEST_F(SteamInterfaceTest, ALobbyNotBeingJoinedOrAloneQueuesNothing)
{
    SignIn();
    fake.lobbyMembers[900] = {SteamIDFromAccount(77)};
    fake.lobbyMembers[901] = {SteamIDFromAccount(77), SteamIDFromAccount(12)};
    LobbyEnter_t entered;
    entered.m_ulSteamIDLobby = 901;
    fake.Deliver(entered);
    EXPECT_FALSE(steam.HasInviteRequests());

    GameLobbyJoinRequested_t request;
    request.m_steamIDLobby = 900;
    fake.Deliver(request);
    EXPECT_EQ(fake.calls.back(), "JoinLobby:900");
    entered.m_ulSteamIDLobby = 900;
    fake.Deliver(entered);
    EXPECT_EQ(fake.calls.back(), "LeaveLobby:900");
    EXPECT_FALSE(steam.HasInviteRequests());
}

TEST_F(SteamInterfaceTest, OnlyIdsWithTheSteamTagAreValid)
{
    struct SCase
    {
        const char* id;
        bool valid;
    };
    const SCase cases[] = {{"fb_1", false}, {"steam_", true}, {"steam_12", true}, {"steam", false}, {"", false}};
    for (const SCase& c : cases)
        EXPECT_EQ(steam.IsPlayerIDValid(c.id), c.valid) << c.id;
}

TEST_F(SteamInterfaceTest, ARegistrationDroppedDuringADeliveryIsNotCalled)
{
    int droppedCalls = 0;
    std::unique_ptr<SteamCallbackFunctor<LobbyKicked_t>> dropped;
    SteamCallbackFunctor<LobbyKicked_t> dropper([&dropped](const LobbyKicked_t&) { dropped.reset(); });
    dropped = std::make_unique<SteamCallbackFunctor<LobbyKicked_t>>([&droppedCalls](const LobbyKicked_t&)
                                                                    { ++droppedCalls; });
    fake.Deliver(LobbyKicked_t{});
    EXPECT_EQ(droppedCalls, 0);
    EXPECT_EQ(dropped, nullptr);
}

TEST_F(SteamInterfaceTest, ACallResultReachesOnlyItsCallOnceAndHandleZeroRegistersNothing)
{
    SteamAsyncTaskFunctor<LeaderboardFindResult_t> result;
    std::vector<SteamLeaderboard_t> heard;
    result.Set(41, [&heard](const LeaderboardFindResult_t& p, bool) { heard.push_back(p.m_hSteamLeaderboard); });
    LeaderboardFindResult_t payload;
    payload.m_hSteamLeaderboard = 8;
    fake.Complete(40, payload);
    EXPECT_TRUE(heard.empty()) << "another call's result";
    fake.Complete(41, payload);
    fake.Complete(41, payload);
    EXPECT_EQ(heard, std::vector<SteamLeaderboard_t>{8});
    EXPECT_FALSE(result.IsActive());

    result.Set(0, [&heard](const LeaderboardFindResult_t&, bool) { heard.push_back(0); });
    EXPECT_FALSE(result.IsActive());
    fake.Complete(0, payload);
    EXPECT_EQ(heard.size(), 1u);

    // Binding a new call drops the pending one.
    result.Set(42, [&heard](const LeaderboardFindResult_t&, bool) { heard.push_back(42); });
    result.Set(43, [&heard](const LeaderboardFindResult_t&, bool) { heard.push_back(43); });
    fake.Complete(42, payload);
    fake.Complete(43, payload);
    EXPECT_EQ(heard, (std::vector<SteamLeaderboard_t>{8, 43}));
}

// --- The production layer ---

TEST(SteamProductionLayerTest, WithoutTheLocalAccountNoClientAnswers)
{
    SetSteamLocalAccount(false);
    CSteamInterface steam;
    std::vector<std::string> heard;
    CRecordingSteamDelegate delegate(&heard, "d");
    steam.AddDelegate(&delegate);
    steam.AuthenticateUser(false);
    EXPECT_EQ(heard, std::vector<std::string>{"d:failed-1"});
    EXPECT_FALSE(CSteamInterface::IsSteamRunning());
    EXPECT_EQ(SteamLayer().User(), nullptr);
    EXPECT_EQ(SteamLayer().HTMLSurface(), nullptr);
}

TEST(SteamProductionLayerTest, TheLocalAccountSignsInAndItsLeaderboardRequestsEndInsteadOfWaiting)
{
    SetSteamLocalAccount(true);
    {
        CSteamInterface steam;
        std::vector<std::string> heard;
        CRecordingSteamDelegate delegate(&heard, "d");
        steam.AddDelegate(&delegate);
        steam.AuthenticateUser(false);
        EXPECT_EQ(heard, std::vector<std::string>{"d:ok"});
        EXPECT_FALSE(CSteamInterface::IsSteamRunning()) << "storage stays in the user's own folders";
        EXPECT_EQ(steam.GetLocalPlayerId(), std::to_string(CSteamInterface::LocalAccountNumber(CCore::GetVendorId())));
        EXPECT_EQ(SteamLayer().Matchmaking(), nullptr);

        steam.DownloadLeaderboardData("board", 1, 10, false);
        steam.SubmitScore(SScoreRecord{"board", 5, "", 0});
        for (int frame = 0; frame < 3; ++frame)
            steam.Tick(0.016f);
        EXPECT_TRUE(steam.GetLeaderboardQueue().empty());
        ASSERT_EQ(delegate.downloads.size(), 1u);
        EXPECT_TRUE(delegate.downloads[0].empty());

        // Invitations need lobbies, which the local account has not.
        std::vector<std::vector<std::string>> answers;
        steam.SendSocialGameInvite("", {"steam_12"},
                                   [&answers](const std::vector<std::string>& ids) { answers.push_back(ids); });
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0].empty());
    }
    SetSteamLocalAccount(false);
}

// The local account has no overlay: an order started for it is put to the player through the
// game's question, and the answer arrives as the overlay's would, for that order alone.
TEST(SteamProductionLayerTest, TheLocalAccountsOrdersAreApprovedOrDeclinedByTheGamesQuestion)
{
    std::vector<std::string> asked;
    std::function<void(bool)> pendingAnswer;
    SetSteamLocalPurchaseQuestion(
        [&](const std::string& itemId, const std::string& description, std::function<void(bool)> answer)
        {
            asked.push_back(itemId + "|" + description);
            pendingAnswer = std::move(answer);
        });
    std::vector<std::string> heard;
    SteamCallbackFunctor<MicroTxnAuthorizationResponse_t> authorisations(
        [&heard](const MicroTxnAuthorizationResponse_t& response)
        { heard.push_back(std::to_string(response.m_ulOrderID) + (response.m_bAuthorized ? ":yes" : ":no")); });

    // Without the local account the (absent) client asks nothing.
    SetSteamLocalAccount(false);
    SteamLayer().MicroTxnStarted(41, "kesh_gems", "A bag of gems");
    EXPECT_TRUE(asked.empty());

    SetSteamLocalAccount(true);
    struct SCase
    {
        uint64_t order;
        bool buy;
        const char* answer;
    };
    const SCase cases[] = {{42, true, "42:yes"}, {18446744073709551557ull, false, "18446744073709551557:no"}};
    for (const SCase& c : cases)
    {
        heard.clear();
        asked.clear();
        SteamLayer().MicroTxnStarted(c.order, "kesh_gems", "A bag of gems");
        ASSERT_EQ(asked, std::vector<std::string>{"kesh_gems|A bag of gems"});
        EXPECT_TRUE(heard.empty()) << "answered before the player";
        pendingAnswer(c.buy);
        EXPECT_EQ(heard, std::vector<std::string>{c.answer});
    }

    // With no one to ask, the order is declined at once.
    SetSteamLocalPurchaseQuestion(nullptr);
    heard.clear();
    std::vector<std::string> logged;
    {
        CCaptureLog log;
        SteamLayer().MicroTxnStarted(43, "kesh_gems", "A bag of gems");
        logged = log.lines;
    }
    EXPECT_EQ(heard, std::vector<std::string>{"43:no"});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("order 43: it is declined"), std::string::npos) << logged[0];
    SetSteamLocalAccount(false);
}
