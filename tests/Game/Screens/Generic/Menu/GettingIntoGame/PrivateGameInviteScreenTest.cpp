// The friend challenge screen over the shipped layouts, with the session, the friend services, the
// platform's private-game interface and the clan service stood in for: which rows it lists and how
// they fade, the connect pages, the source toggle and what a challenge sends.
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteScreen.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Profile/Friends/BRFriendList.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/FriendUIListItem.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Tasks/TaskBase.h"
#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
float AlphaOf(CTextObject* text)
{
    return static_cast<float>(text->GetColourTop().A()) / 255.0f;
}
float AlphaOf(CSprite* sprite)
{
    return sprite->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT);
}

// A friend service whose friends and sign-in the test writes.
class CChallengeFriendService : public IFriendService
{
public:
    explicit CChallengeFriendService(std::string prefix) : m_sPrefix(std::move(prefix)) {}
    bool IsUserAuthenticated() const override { return signedIn; }
    void AuthenticateUser() override { ++authentications; }
    std::string GetUserIdentifier() const override { return "token"; }
    bool CanInviteFriends() const override { return true; }
    void InviteFriends(const std::string& text) override { invitations.push_back(text); }
    void RefreshFriendInfo() const override {}
    bool IsFriendDataReady() const override { return true; }
    std::vector<std::string> Friends() const override
    {
        std::vector<std::string> ids;
        for (const auto& [id, name] : friends)
            ids.push_back(id);
        return ids;
    }
    BRFriendInfo GetFriendInfo(const std::string& id) const override
    {
        BRFriendInfo info;
        info.service = m_sPrefix;
        info.providerIds[m_sPrefix] = m_sPrefix + "_" + id;
        for (const auto& [known, name] : friends)
            if (known == id)
                info.name = name;
        return info;
    }

    bool signedIn = true;
    int authentications = 0;
    std::vector<std::string> invitations;
    std::vector<std::pair<std::string, std::string>> friends; // id, name

private:
    std::string m_sPrefix;
};

// The friend list with the session's linked providers written by the test.
class CChallengeFriendList : public BRFriendList
{
public:
    std::vector<std::string> providers;

protected:
    BRSessionState GetSessionState() const override { return BRSessionStateOpen; }
    std::vector<std::string> GetSignedInProviders() const override { return providers; }
    void LinkService(eBRLoginService /*service*/) override {}
    void SearchKeys(const std::vector<std::string>& /*keys*/) override {}
};

// A platform's private-game interface that keeps the invitations it is asked to send.
class CChallengePlatform : public CPrivateGameInterface
{
public:
    explicit CChallengePlatform(int32_t type) : CPrivateGameInterface(type, "") {}
    void SendSocialGameInvite(const std::string& text, const std::vector<std::string>& ids,
                              PrivateGameInviteCallback callback) override
    {
        sent.push_back({text, ids});
        answer = std::move(callback);
    }
    bool IsLoggedIn() const override { return loggedIn; }
    std::string GetPrivateGameID() const override { return "fb_me"; }

    bool loggedIn = true;
    std::vector<std::pair<std::string, std::vector<std::string>>> sent;
    PrivateGameInviteCallback answer;
};

// A task that is done when the test says so, writing the clan-membership answer.
class CScriptedStatusTask : public TaskBase
{
public:
    void Start() override { ++starts; }
    bool Update() override
    {
        if (done)
            CPrivateGameInviteScreen::s_PlayerGuildStatusResult.inGuild = inClan;
        return done;
    }
    bool done = false;
    bool inClan = false;
    int starts = 0;
};

// A clan fetch answered at once with the test's members.
class CScriptedClanFetch : public NGuild::CFetchBasicGuildInfoTask
{
public:
    explicit CScriptedClanFetch(CGameSystemPointers* pointers) : NGuild::CFetchBasicGuildInfoTask(pointers, "clan-1") {}
    void Start() override {}
    bool Update() override { return true; }
};

// The screen with the outside world stood in for.
class CScriptedInviteScreen : public CPrivateGameInviteScreen
{
public:
    using CPrivateGameInviteScreen::CPrivateGameInviteScreen;

    BRSessionState state = BRSessionStateOpen;
    std::string userID = "me";
    std::string clanID;
    std::vector<std::shared_ptr<CChallengeFriendService>> services; // "fb" then "steam" when present
    std::vector<std::string> linked = {"fb", "steam"};
    std::shared_ptr<CScriptedStatusTask> statusTask = std::make_shared<CScriptedStatusTask>();
    int statusTasksMade = 0;
    std::vector<std::pair<std::string, std::string>> clanMates; // account id, name
    std::vector<BRMessageUserSearch> searches;
    SearchCallback searchAnswer;

protected:
    BRSessionState GetSessionState() const override { return state; }
    std::string GetSignedInUserID() const override { return userID; }
    bool IsInternetReachable() const override { return true; }
    void OpenSession(CBaseButton* /*button*/) override {}
    void SearchUsers(BRMessageUserSearch& message, SearchCallback callback) override
    {
        searches.push_back(message);
        searchAnswer = std::move(callback);
    }
    std::unique_ptr<BRFriendList> CreateFriendList() override
    {
        auto list = std::make_unique<CChallengeFriendList>();
        list->providers = linked;
        for (const auto& service : services)
        {
            const bool facebook = service->GetFriendInfo("x").service == "fb";
            list->AddService(facebook ? BRLOGIN_FACEBOOK : BRLOGIN_STEAM, service, facebook ? "fb" : "steam",
                             facebook ? "Facebook" : "Steam");
        }
        return list;
    }
    std::shared_ptr<TaskBase> CreateGuildStatusTask(const std::string& /*userID*/) override
    {
        ++statusTasksMade;
        return statusTask;
    }
    std::shared_ptr<NGuild::CFetchBasicGuildInfoTask> CreateGuildInfoTask(const std::string& /*guildID*/) override
    {
        auto fetch = std::make_shared<CScriptedClanFetch>(GetGamePointers());
        fetch->m_Guild.sGuildID = "clan-1";
        for (const auto& [id, name] : clanMates)
        {
            NGuild::SMemberInfo member;
            member.sMemberID = id;
            member.sStats = SPlayerStats(id);
            member.sStats.Name = name;
            fetch->m_Guild.mMembers[id] = member;
        }
        return fetch;
    }
    SPlayerStats GetLocalPlayerStats() const override
    {
        SPlayerStats stats(userID);
        stats.GuildID = clanID;
        return stats;
    }
};

class PrivateGameInviteScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        for (const char* font : {"vudadure_30_black_stroke", "vudadure_44"})
            fonts->AddFont(SLocalisedFontInfo(font, font, 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
        REZodedudad::DestroyInstance();
        REZodedudad::Instance()->Add(&analytics, "recorder", CVersion(1, 0, 0), true);
        bag->m_pMassUserLookup = &lookup;
        bag->m_pPrivateGameManager = &platforms;
        bag->m_pScreenManager = manager.get();
        CPrivateGameInviteScreen::ResetFacebookFriendLimitSent();
        match.matchId = "M-1";
        facebook = std::make_shared<CChallengeFriendService>("fb");
        steam = std::make_shared<CChallengeFriendService>("steam");
    }
    void TearDown() override
    {
        manager.reset();
        bag->m_pMassUserLookup = nullptr;
        bag->m_pPrivateGameManager = nullptr;
        CPrivateGameInviteScreen::ResetFacebookFriendLimitSent();
        CPrivateGameInviteScreen::s_PlayerGuildStatusResult = {};
        PopupFixture::TearDown();
    }

    // The online accounts the friends' platform ids lead to: key, account id, name, providers.
    void Accounts(const std::vector<std::tuple<std::string, std::string, std::string, std::vector<std::string>>>& found)
    {
        BRResponseUserSearch response;
        for (const auto& [key, account, name, providers] : found)
        {
            BRResponseUser& user = response.users[key];
            user.brapiID = account;
            user.displayName = name;
            user.providersAvailable = providers;
        }
        lookup.SearchForIdsFromProivderIDsResponse(nullptr, response);
    }

    // Opens the screen configured by the test and runs it until it settles.
    CScriptedInviteScreen* OpenScreen(const std::function<void(CScriptedInviteScreen&)>& configure = nullptr)
    {
        auto* screen = new CScriptedInviteScreen(bag.get());
        screen->services = {facebook, steam};
        if (configure)
            configure(*screen);
        SPrivateGameInviteScreenData data;
        data.matchData = match;
        menu->Load(screen, &data, -10, 0);
        screen->Show();
        Settle(screen);
        return screen;
    }
    void Settle(CPrivateGameInviteScreen* screen)
    {
        for (int i = 0; i < 40; ++i)
            Frame(screen, 0.05f);
    }
    // Unloads the screen and runs the screen tree until it is gone.
    void CloseOut(CPrivateGameInviteScreen* screen)
    {
        if (screen->GetState() != SCREEN_UNLOAD_REQUESTED)
            menu->Unload(screen);
        FinishAssetLoads(screen);
        SGameTime time;
        time.fDeltaTime = 0.016f;
        for (int i = 0; i < 4 && menu->GetScreenRecursive("PrivateGameInviteScreen"); ++i)
            manager->Tick(time);
        ASSERT_EQ(menu->GetScreenRecursive("PrivateGameInviteScreen"), nullptr);
    }
    CFriendUIListItem* RowNamed(CPrivateGameInviteScreen* screen, const std::string& name)
    {
        for (CFriendUIListItem* row : screen->GetRows())
            if (row->GetStats().Name == name)
                return row;
        return nullptr;
    }
    static std::vector<std::string> Names(const std::vector<CFriendUIListItem*>& rows)
    {
        std::vector<std::string> names;
        for (const CFriendUIListItem* row : rows)
            names.push_back(row->GetStats().Name);
        return names;
    }

    CAnalyticsRecorder analytics;
    BRMassUserLookup lookup;
    CPrivateGameManager platforms;
    SMatchData match;
    std::shared_ptr<CChallengeFriendService> facebook;
    std::shared_ptr<CChallengeFriendService> steam;
};
} // namespace

TEST(FriendUIListItemFadeTest, RowsFadeWithinTenPointsOfEitherEdge)
{
    struct SCase
    {
        float y;
        float alpha;
    };
    const float height = 192.0f;
    const SCase cases[] = {{-10.0f, 0.0f},  {-5.0f, 0.25f}, {0.0f, 0.5f},   {5.0f, 0.75f},
                           {10.0f, 1.0f},   {100.0f, 1.0f}, {182.0f, 1.0f}, {192.0f, 0.5f},
                           {197.0f, 0.25f}, {202.0f, 0.0f}, {400.0f, 0.0f}};
    for (const SCase& row : cases)
        EXPECT_FLOAT_EQ(CFriendUIListItem::FadeAlpha(row.y, height), row.alpha) << row.y;
}

TEST_F(PrivateGameInviteScreenTest, NoFriendsShowsTheEmptyTextAndTheListStillComesIn)
{
    CScriptedInviteScreen* screen = OpenScreen();
    EXPECT_EQ(screen->GetSubState(), CPrivateGameInviteScreen::eFriendList);
    EXPECT_TRUE(screen->GetRows().empty());
    EXPECT_EQ(screen->GetListMessages(),
              std::vector<std::string>{"No friends found.\nInvite some or connect another service!"});
}

TEST_F(PrivateGameInviteScreenTest, FriendsWithAnAccountComeFirstAndThePlayersOwnAccountIsNeverListed)
{
    steam->friends = {{"1", "Ann"}, {"2", "Bo"}, {"3", "Me on Steam"}, {"4", "Cy"}};
    facebook->friends = {{"9", "Di"}};
    Accounts({{"steam_1", "acc-1", "Annie", {"steam"}},
              {"steam_3", "me", "Myself", {"steam"}},
              {"fb_9", "acc-9", "Diana", {"fb"}}});
    CScriptedInviteScreen* screen = OpenScreen();
    ASSERT_EQ(screen->GetSubState(), CPrivateGameInviteScreen::eFriendList);
    const std::vector<CFriendUIListItem*> rows = screen->GetRows();
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Diana", "Annie", "Bo", "Cy"})) << "in the friend list's order";
    EXPECT_EQ(screen->GetRowsByAccountID().count("me"), 0u);
    EXPECT_EQ(screen->GetRowsByAccountID().size(), 2u) << "friends without an account have no entry";
    EXPECT_EQ(screen->GetRowsByProviderID().count("steam_2"), 1u);
    EXPECT_EQ(screen->GetRowsByProviderID().count("steam_3"), 0u);
    EXPECT_TRUE(screen->GetListMessages().empty());
    // Even indices carry the stripe.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->GetParts().statsButton->m_bVisible, i % 2 == 0) << i;
}

TEST_F(PrivateGameInviteScreenTest, ARowOnTheListsTopEdgeIsHalfFadedAndCannotBePressed)
{
    steam->friends = {{"1", "Ann"}};
    CScriptedInviteScreen* screen = OpenScreen();
    ASSERT_EQ(screen->GetRows().size(), 1u);
    CFriendUIListItem* row = screen->GetRows()[0];
    ASSERT_TRUE(row->IsSelectable()) << "inside the list";

    row->SetY(row->GetY() - row->GetYInList());
    ASSERT_FLOAT_EQ(row->GetYInList(), 0.0f);
    row->Process(SGameTime());
    EXPECT_FALSE(row->IsSelectable());
    EXPECT_NEAR(AlphaOf(row->GetParts().name), 0.5f, 0.01f);

    row->SetY(row->GetY() + 10.0f);
    row->Process(SGameTime());
    EXPECT_TRUE(row->IsSelectable());
    EXPECT_NEAR(AlphaOf(row->GetParts().name), 1.0f, 0.01f);

    // Not selectable: "Challenge" sends nothing.
    CChallengePlatform platform(PRIVATE_GAME_STEAM);
    platforms[PRIVATE_GAME_STEAM] = &platform;
    row->SetY(row->GetY() - 10.0f);
    row->Process(SGameTime());
    screen->HandleButton(row->GetParts().challengeButton);
    EXPECT_TRUE(platform.sent.empty());
    platforms.clear();
}

TEST_F(PrivateGameInviteScreenTest, TheFacebookFriendLimitIsReportedOncePerRun)
{
    facebook->friends = {{"7", "Ed"}, {"8", "Flo"}};
    CScriptedInviteScreen* first = OpenScreen();
    ASSERT_EQ(first->GetSubState(), CPrivateGameInviteScreen::eFriendList);
    ASSERT_EQ(analytics.Named("facebookFriendLimit").size(), 1u);
    EXPECT_EQ(analytics.Named("facebookFriendLimit")[0].pairs.at("numFacebookFriends"), "2");
    EXPECT_EQ(analytics.Named("facebookFriendLimit")[0].pairs.at("maxFacebookFriends"), "1000");
    CloseOut(first);

    CScriptedInviteScreen* again = OpenScreen();
    ASSERT_EQ(again->GetSubState(), CPrivateGameInviteScreen::eFriendList);
    EXPECT_EQ(analytics.Named("facebookFriendLimit").size(), 1u) << "the screen opened again";
}

TEST_F(PrivateGameInviteScreenTest, WithoutFacebookSignedInNoFriendLimitIsReported)
{
    facebook->signedIn = false;
    steam->friends = {{"1", "Ann"}};
    OpenScreen();
    EXPECT_TRUE(analytics.Named("facebookFriendLimit").empty());
}

TEST_F(PrivateGameInviteScreenTest, AChallengeGoesThroughTheRowsPlatformOnceUntilItAnswers)
{
    CChallengePlatform steamPlatform(PRIVATE_GAME_STEAM);
    CChallengePlatform facebookPlatform(PRIVATE_GAME_FACEBOOK);
    platforms[PRIVATE_GAME_STEAM] = &steamPlatform;
    platforms[PRIVATE_GAME_FACEBOOK] = &facebookPlatform;
    steam->friends = {{"1", "Ann"}};
    facebook->friends = {{"5", "Ann Fb"}};
    Accounts({{"steam_1", "acc-1", "Annie", {"steam", "fb"}}, {"fb_5", "acc-1", "Annie", {"steam", "fb"}}});
    CScriptedInviteScreen* screen = OpenScreen();
    CFriendUIListItem* row = RowNamed(screen, "Annie");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetServiceKey(), "steam") << "the Steam record keeps the row";

    screen->HandleButton(row->GetParts().challengeButton);
    ASSERT_EQ(steamPlatform.sent.size(), 1u);
    EXPECT_EQ(steamPlatform.sent[0].first, "Play Kesh Vornix with me!");
    EXPECT_EQ(steamPlatform.sent[0].second, std::vector<std::string>{"steam_1"}) << "only the row's own platform";
    EXPECT_TRUE(facebookPlatform.sent.empty());
    EXPECT_EQ(screen->GetInvitedProviderIDs(), (std::vector<std::string>{"fb_5", "steam_1"}));
    EXPECT_TRUE(screen->IsPlatformInvitationInProgress());

    screen->HandleButton(row->GetParts().challengeButton);
    EXPECT_EQ(steamPlatform.sent.size(), 1u) << "a second press before the answer does nothing";
    EXPECT_EQ(screen->GetSubState(), CPrivateGameInviteScreen::eFriendList);

    steamPlatform.answer({"steam_1"});
    ASSERT_EQ(analytics.Named("sentPrivateGameInvite").size(), 1u);
    EXPECT_EQ(analytics.Named("sentPrivateGameInvite")[0].pairs.at("service"), "steam");
    EXPECT_FALSE(screen->IsPlatformInvitationInProgress());
    EXPECT_TRUE(screen->IsClosing());
    EXPECT_EQ(screen->GetSubState(), CPrivateGameInviteScreen::eTransOut);
    platforms.clear();
}

TEST_F(PrivateGameInviteScreenTest, ThePlatformsAnswerNamesTheServiceOrAnError)
{
    struct SCase
    {
        std::vector<std::string> ids;
        const char* service;
    };
    const SCase cases[] = {{{"steam_1"}, "steam"}, {{"gamecenter"}, "gamecenter"}, {{}, "error"}, {{"_7"}, "error"}};
    for (const SCase& row : cases)
    {
        CChallengePlatform platform(PRIVATE_GAME_STEAM);
        platforms[PRIVATE_GAME_STEAM] = &platform;
        steam->friends = {{"1", "Ann"}};
        CScriptedInviteScreen* screen = OpenScreen();
        ASSERT_EQ(screen->GetRows().size(), 1u);
        screen->HandleButton(screen->GetRows()[0]->GetParts().challengeButton);
        ASSERT_EQ(platform.sent.size(), 1u);
        analytics.events.clear();
        platform.answer(row.ids);
        ASSERT_EQ(analytics.Named("sentPrivateGameInvite").size(), 1u) << row.service;
        EXPECT_EQ(analytics.Named("sentPrivateGameInvite")[0].pairs.at("service"), row.service);
        EXPECT_TRUE(screen->IsClosing()) << row.service;
        CloseOut(screen);
        platforms.clear();
    }
}

TEST_F(PrivateGameInviteScreenTest, WithoutALoggedInPlatformAChallengeSendsNothingAndTheScreenStays)
{
    CChallengePlatform platform(PRIVATE_GAME_STEAM);
    platform.loggedIn = false;
    platforms[PRIVATE_GAME_STEAM] = &platform;
    steam->friends = {{"1", "Ann"}};
    CScriptedInviteScreen* screen = OpenScreen();
    ASSERT_EQ(screen->GetRows().size(), 1u);
    screen->HandleButton(screen->GetRows()[0]->GetParts().challengeButton);
    EXPECT_TRUE(platform.sent.empty());
    EXPECT_FALSE(screen->IsPlatformInvitationInProgress());
    EXPECT_FALSE(screen->IsClosing());
    platforms.clear();
}

TEST_F(PrivateGameInviteScreenTest, NotSignedInOnlyTheConnectPageShowsAndTheAccountTextFadesIn)
{
    CScriptedInviteScreen* screen = OpenScreen([](CScriptedInviteScreen& s) { s.state = BRSessionStateClosed; });
    ASSERT_EQ(screen->GetSubState(), CPrivateGameInviteScreen::eLogin);
    ASSERT_EQ(screen->GetPages().size(), 3u);
    EXPECT_FALSE(screen->GetPages()[0]->m_bVisible);
    EXPECT_FALSE(screen->GetPages()[1]->m_bVisible);
    EXPECT_TRUE(screen->GetPages()[2]->m_bVisible);
    ASSERT_NE(screen->GetPageButton(2), nullptr);
    EXPECT_EQ(screen->GetPageButton(2)->GetName(), "ConnectToBR");
    EXPECT_FALSE(screen->GetPageButton(2)->IsDisabled());
    ASSERT_NE(screen->GetPageButton(0), nullptr);
    EXPECT_TRUE(screen->GetPageButton(0)->IsDisabled());
    EXPECT_TRUE(screen->GetPageButton(1)->IsDisabled());
    EXPECT_NEAR(AlphaOf(screen->GetAccountText()), 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(screen->GetPages()[2]->GetX(), 0.0f) << "slid in";
}

TEST_F(PrivateGameInviteScreenTest, SignedInWithoutAUsableServiceShowsTheServicePagesOnly)
{
    CScriptedInviteScreen* screen = OpenScreen([](CScriptedInviteScreen& s) { s.linked.clear(); });
    ASSERT_EQ(screen->GetSubState(), CPrivateGameInviteScreen::eLogin);
    EXPECT_TRUE(screen->GetPages()[0]->m_bVisible);
    EXPECT_TRUE(screen->GetPages()[1]->m_bVisible);
    EXPECT_FALSE(screen->GetPages()[2]->m_bVisible);
    EXPECT_TRUE(screen->GetPageButton(2)->IsDisabled());
    EXPECT_NEAR(AlphaOf(screen->GetAccountText()), 0.0f, 0.01f);
}

TEST_F(PrivateGameInviteScreenTest, APlayerWithoutAClanIDNeverSeesTheToggle)
{
    CScriptedInviteScreen* screen = OpenScreen();
    EXPECT_EQ(screen->statusTasksMade, 0) << "no membership check";
    EXPECT_FALSE(screen->GetToggleButton()->m_bVisible);
    EXPECT_TRUE(screen->GetToggleButton()->IsDisabled());
    EXPECT_EQ(screen->GetToggleText()->GetText(), "");
    screen->HandleButton(screen->GetToggleButton());
    EXPECT_FALSE(screen->IsClanSource());
}

TEST_F(PrivateGameInviteScreenTest, AClanMemberSeesTheToggleFadeInOnceTheClanServiceConfirms)
{
    CScriptedInviteScreen* screen = OpenScreen([](CScriptedInviteScreen& s) { s.clanID = "clan-1"; });
    EXPECT_EQ(screen->statusTasksMade, 1);
    EXPECT_EQ(screen->statusTask->starts, 1);
    EXPECT_FALSE(screen->GetToggleButton()->m_bVisible) << "not yet answered";
    screen->statusTask->done = true;
    screen->statusTask->inClan = true;
    Frame(screen, 0.1f);
    EXPECT_TRUE(screen->GetToggleButton()->m_bVisible);
    EXPECT_FALSE(screen->GetToggleButton()->IsDisabled());
    EXPECT_FALSE(screen->IsGuildStatusCheckRunning());
    Frame(screen, 0.1f);
    EXPECT_LT(AlphaOf(screen->GetToggleButton()), 1.0f);
    Frame(screen, 0.2f);
    EXPECT_NEAR(AlphaOf(screen->GetToggleButton()), 1.0f, 0.01f);
    EXPECT_NEAR(AlphaOf(screen->GetToggleText()), 1.0f, 0.01f);
}

TEST_F(PrivateGameInviteScreenTest, ChallengingAClanMateInvitesThatAccountAndClosesAtOnce)
{
    CScriptedInviteScreen* screen = OpenScreen(
        [](CScriptedInviteScreen& s)
        {
            s.clanID = "clan-1";
            s.clanMates = {{"me", "Me"}, {"mate-1", "Mate"}};
            s.statusTask->done = true;
            s.statusTask->inClan = true;
        });
    ASSERT_FALSE(screen->GetToggleButton()->IsDisabled());
    screen->HandleButton(screen->GetToggleButton());
    ASSERT_TRUE(screen->IsClanSource());
    Settle(screen);
    ASSERT_EQ(screen->GetSubState(), CPrivateGameInviteScreen::eFriendList);
    EXPECT_EQ(Names(screen->GetRows()), std::vector<std::string>{"Mate"}) << "the player is not listed";
    EXPECT_TRUE(screen->GetRowsByAccountID().empty()) << "clan rows are in neither table";

    screen->HandleButton(screen->GetRows()[0]->GetParts().challengeButton);
    ASSERT_EQ(analytics.Named("sentPrivateGameInvite").size(), 1u);
    EXPECT_EQ(analytics.Named("sentPrivateGameInvite")[0].pairs.at("service"), "clan");
    EXPECT_EQ(screen->GetSubState(), CPrivateGameInviteScreen::eTransOut);
    EXPECT_TRUE(screen->IsClosing());
}

TEST_F(PrivateGameInviteScreenTest, AStatisticsAnswerReachesOnlyRowsWithAnAccount)
{
    steam->friends = {{"1", "Ann"}, {"2", "Bo"}};
    Accounts({{"steam_1", "acc-1", "Annie", {"steam"}}});
    CScriptedInviteScreen* screen = OpenScreen();
    CFriendUIListItem* annie = RowNamed(screen, "Annie");
    CFriendUIListItem* bo = RowNamed(screen, "Bo");
    ASSERT_NE(annie, nullptr);
    ASSERT_NE(bo, nullptr);
    EXPECT_TRUE(annie->HasRequestedStats());
    EXPECT_TRUE(annie->GetParts().statsButton->IsDisabled());

    SPlayerStats downloaded("acc-1");
    downloaded.Name = "Annie";
    downloaded.CountryCode = "US";
    CPlayerStatsReceivedEvent answer(true, "", downloaded, "");
    events->SendEvent(answer);
    EXPECT_FALSE(annie->GetParts().statsButton->IsDisabled());
    EXPECT_TRUE(annie->GetParts().flag->m_bVisible);
    EXPECT_EQ(annie->GetStats().STID, "steam_1") << "the row keeps its platform ids";

    SPlayerStats stranger(std::string{});
    stranger.Name = "Bo";
    CPlayerStatsReceivedEvent other(true, "", stranger, "");
    events->SendEvent(other);
    EXPECT_TRUE(bo->GetParts().statsButton->IsDisabled());
}

TEST_F(PrivateGameInviteScreenTest, TheFacebookAccountCheckReportsOnlyAnotherAccount)
{
    CScriptedInviteScreen* screen = OpenScreen();
    struct SCase
    {
        bool found;
        const char* account;
        bool reported;
    };
    const SCase cases[] = {{true, "me", false}, {true, "someone", true}, {false, "", true}};
    for (const SCase& row : cases)
    {
        analytics.events.clear();
        BRResponseUser user;
        user.brapiID = row.account;
        CFoundUser event(user, row.found);
        events->SendEvent(event);
        ASSERT_EQ(analytics.Named("facebookZelkMismatch").size(), row.reported ? 1u : 0u) << row.account;
        if (row.reported)
        {
            EXPECT_EQ(analytics.Named("facebookZelkMismatch")[0].pairs.at("linked_brapi_id"), row.account);
            EXPECT_EQ(analytics.Named("facebookZelkMismatch")[0].pairs.at("local_brapi_id"), "me");
        }
    }
    (void)screen;
}

TEST_F(PrivateGameInviteScreenTest, BackLeavesFromAnIdleStateAndTheScreenUnloadsItself)
{
    CScriptedInviteScreen* screen = OpenScreen();
    ASSERT_EQ(screen->GetSubState(), CPrivateGameInviteScreen::eFriendList);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_TRUE(screen->IsClosing());
    EXPECT_FALSE(screen->HandleBackButton()) << "no longer idle";
    Settle(screen);
    EXPECT_EQ(screen->GetSubState(), CPrivateGameInviteScreen::eClosed);
    EXPECT_EQ(screen->GetState(), SCREEN_UNLOAD_REQUESTED);
    CloseOut(screen);
}

// "ADD FRIENDS" and "CONNECT" stand left of their service buttons' centres; in our wider font they
// must still end inside the buttons.
TEST_F(PrivateGameInviteScreenTest, EachServiceButtonsLabelEndsInsideItsButton)
{
    CPrivateGameInviteScreen* screen = OpenScreen();
    int measured = 0;
    for (const char* service : {"fb", "steam"})
    {
        CTextObject* label = screen->GetServiceButtonText(service);
        if (label == nullptr)
            continue;
        ASSERT_NE(label->GetParent(), nullptr) << service;
        label->RefreshVertices();
        const float half = label->GetW() * 0.5f;
        const float edge = label->GetParent()->GetHalfSize().x;
        EXPECT_GT(half, 0.0f) << service << ": " << label->GetText() << " has no width";
        EXPECT_LE(std::abs(label->GetX()) + half, edge) << service << ": " << label->GetText() << " spills out";
        ++measured;
    }
    EXPECT_GT(measured, 0) << "no service button was built";
}
