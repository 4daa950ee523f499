// The friend list over the scripted Steam client and a second, scripted friend service: which
// services take part, the lookup cycle, the merge of accounts into friends, and the link of a
// service signed in to from here.
#include "Game/Objects/Profile/Friends/BRFriendList.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "tests/Framework/NewFramework/Platform/Steam/FakeSteamLayer.h"
#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"

namespace
{
// The friend list with the session and the shared lookup stood in for.
class CScriptedFriendList : public BRFriendList
{
public:
    BRSessionState state = BRSessionStateOpen;
    std::vector<std::string> providers;
    std::vector<std::vector<std::string>> searched;
    std::vector<eBRLoginService> links;

protected:
    BRSessionState GetSessionState() const override { return state; }
    std::vector<std::string> GetSignedInProviders() const override { return providers; }
    void LinkService(eBRLoginService service) override { links.push_back(service); }
    void SearchKeys(const std::vector<std::string>& keys) override { searched.push_back(keys); }
};

// A social service whose friends the test writes.
class CScriptedFriendService : public IFriendService
{
public:
    bool signedIn = true;
    bool ready = true;
    std::vector<std::pair<std::string, std::string>> friends; // id, name
    mutable int refreshes = 0;

    bool IsUserAuthenticated() const override { return signedIn; }
    void AuthenticateUser() override {}
    std::string GetUserIdentifier() const override { return "token"; }
    bool CanInviteFriends() const override { return true; }
    void InviteFriends(const std::string& /*text*/) override {}
    void RefreshFriendInfo() const override { ++refreshes; }
    bool IsFriendDataReady() const override { return ready; }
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
        info.service = "fb";
        info.providerIds["fb"] = "fb_" + id;
        for (const auto& [known, name] : friends)
            if (known == id)
                info.name = name;
        return info;
    }
};

class BRFriendListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.bag.m_pAchievementInterface = &steam;
        world.bag.m_pMassUserLookup = &lookup;
        world.Profile().CanSave = false;
        fake.initialised = true;
        fake.friends = {{1, "Ann", 0}, {2, "Bo", 0}, {3, "Cy", 0}};
    }
    void TearDown() override
    {
        world.bag.m_pAchievementInterface = nullptr;
        world.bag.m_pMassUserLookup = nullptr;
    }

    std::unique_ptr<CScriptedFriendList> MakeList(std::vector<std::string> providers = {"steam"})
    {
        auto list = std::make_unique<CScriptedFriendList>();
        list->providers = std::move(providers);
        list->Initialise(&world.bag);
        list->m_bPeriodicRefresh = false;
        return list;
    }
    // The lookup answers: each key → (account id, display name, providers of the account).
    void Answer(const std::vector<std::tuple<std::string, std::string, std::string, std::vector<std::string>>>& found)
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
    void Frame(BRFriendList& list)
    {
        SGameTime time;
        time.fDeltaTime = 0.1f;
        list.Process(time);
    }
    static std::vector<std::string> Names(const std::vector<BRFriendInfo>& records)
    {
        std::vector<std::string> names;
        for (const BRFriendInfo& record : records)
            names.push_back(record.name);
        return names;
    }

    CProfileOperationsWorld world;
    CFakeSteamLayer fake;
    CSteamInterface steam;
    BRMassUserLookup lookup;
};
} // namespace

TEST_F(BRFriendListTest, WhichServicesTakePartAndWhenTheLogInButtonShows)
{
    struct SCase
    {
        bool signedInToSteam;
        bool linked;
        bool tried;
        bool active;
        bool logInButton;
    };
    const SCase cases[] = {
        {false, false, false, false, true}, {false, true, true, false, true}, {true, false, false, false, true},
        {true, false, true, true, false},   {true, true, false, true, false},
    };
    for (const SCase& row : cases)
    {
        fake.initialised = row.signedInToSteam;
        world.Profile().ProviderLinkTries.clear();
        if (row.tried)
            world.Profile().ProviderLinkTries.push_back(BRLOGIN_STEAM);
        auto list = MakeList(row.linked ? std::vector<std::string>{"steam"} : std::vector<std::string>{});
        ASSERT_EQ(list->GetServices().size(), 1u) << "Steam alone on this platform";
        EXPECT_EQ(list->HasAnyConnectedServices(), row.active) << row.signedInToSteam << row.linked << row.tried;
        EXPECT_EQ(list->ShouldShowServiceLogInButton(BRLOGIN_STEAM), row.logInButton)
            << row.signedInToSteam << row.linked << row.tried;
        EXPECT_FALSE(list->IsServiceConnectedLocally(BRLOGIN_FACEBOOK)) << "not registered";
    }
}

TEST_F(BRFriendListTest, WithoutSteamTheCycleEndsAtOnceWithNoFriends)
{
    fake.initialised = false;
    auto list = MakeList();
    list->StartLookup();
    EXPECT_FALSE(list->HasFinishedSearch());
    Frame(*list);
    EXPECT_TRUE(list->HasFinishedSearch());
    EXPECT_TRUE(list->Friends().empty());
    EXPECT_TRUE(list->ZelkFriends().empty());
    EXPECT_TRUE(list->searched.empty());
}

TEST_F(BRFriendListTest, SteamFriendsAreSplitByWhetherTheyHaveAnAccount)
{
    auto list = MakeList();
    list->StartLookup();
    Frame(*list);
    ASSERT_EQ(list->searched.size(), 1u);
    EXPECT_EQ(list->searched[0], (std::vector<std::string>{"steam_1", "steam_2", "steam_3"}));
    EXPECT_TRUE(list->m_bFriendsAdded);
    EXPECT_TRUE(list->HasFinishedSearch()) << "the lookup has nothing outstanding";
    Answer({{"steam_1", "acc-1", "Annie", {"steam"}}, {"steam_3", "acc-3", "Cyrus", {"steam", "fb"}}});
    list->StartLookup();
    Frame(*list);
    Frame(*list);
    ASSERT_TRUE(list->HasFinishedSearch());
    EXPECT_EQ(Names(list->ZelkFriends()), (std::vector<std::string>{"Annie", "Cyrus"}));
    EXPECT_EQ(Names(list->Friends()), std::vector<std::string>{"Bo"});
    EXPECT_EQ(list->ZelkFriends()[0].accountId, "acc-1");
    EXPECT_EQ(list->ZelkFriends()[0].service, "steam");
}

TEST_F(BRFriendListTest, OneAccountFoundOnBothServicesShowsOnceUnderItsFacebookRecord)
{
    auto social = std::make_shared<CScriptedFriendService>();
    social->friends = {{"9", "Ann Fb"}};
    world.Profile().ProviderLinkTries = {BRLOGIN_FACEBOOK};
    auto list = MakeList();
    list->AddService(BRLOGIN_FACEBOOK, social, "fb", "Facebook");
    list->StartLookup();
    Frame(*list);
    EXPECT_EQ(list->m_iFacebookFriendCount, 1);
    Answer({{"steam_1", "acc-1", "Annie", {"fb", "steam"}}, {"fb_9", "acc-1", "Annie", {"fb", "steam"}}});
    list->StartLookup();
    Frame(*list);
    Frame(*list);
    const std::vector<BRFriendInfo> found = list->ZelkFriends();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].providerIds.at("fb"), "fb_9");
    EXPECT_EQ(found[0].providerIds.at("steam"), "steam_1");
    EXPECT_EQ(found[0].accountId, "acc-1");
    EXPECT_EQ(Names(list->Friends()), (std::vector<std::string>{"Bo", "Cy"}));
}

TEST_F(BRFriendListTest, AccountsFoundForAnotherOwnersFriendsAreLeftOut)
{
    auto list = MakeList();
    Answer({{"steam_77", "acc-77", "Stranger", {"steam"}}});
    list->StartLookup();
    Frame(*list);
    Frame(*list);
    EXPECT_TRUE(list->ZelkFriends().empty());
    EXPECT_EQ(list->Friends().size(), 3u);
}

TEST_F(BRFriendListTest, AFriendKnownFromAnEarlierCycleIsNotAddedAgain)
{
    auto list = MakeList();
    list->StartLookup();
    Frame(*list);
    list->m_bFriendsAdded = false;
    list->StartLookup();
    Frame(*list);
    EXPECT_FALSE(list->m_bFriendsAdded);
    fake.friends.push_back({4, "Di", 0});
    list->StartLookup();
    Frame(*list);
    EXPECT_TRUE(list->m_bFriendsAdded);
}

TEST_F(BRFriendListTest, CallsBeforeSetUpChangeNothing)
{
    CScriptedFriendList list;
    list.StartLookup();
    list.LookupUsersForService(BRLOGIN_STEAM);
    Frame(list);
    EXPECT_FALSE(list.HasFinishedSearch());
    EXPECT_TRUE(list.searched.empty());
}

TEST_F(BRFriendListTest, SigningInToSteamHereLinksItAndAFailedLinkIsReportedOnce)
{
    auto list = MakeList({});
    ASSERT_FALSE(list->HasAnyConnectedServices()) << "signed in to Steam, never linked";
    CServiceAuthenticateUserResult signedIn(0, BRLOGIN_STEAM);
    world.bag.m_pEventManager->SendEvent(signedIn);
    EXPECT_EQ(list->links, std::vector<eBRLoginService>{BRLOGIN_STEAM});
    EXPECT_EQ(list->m_ePendingLinkService, BRLOGIN_STEAM);

    LoginCompleted linked(BRSessionStateNoChange, BRError());
    world.bag.m_pEventManager->SendEvent(linked);
    EXPECT_EQ(world.analytics.Named("linkSocialAccountError").size(), 1u);
    EXPECT_EQ(world.analytics.Named("linkSocialAccountError")[0].pairs.at("state"), "open");
    EXPECT_EQ(world.analytics.Named("linkSocialAccountError")[0].pairs.at("accountService"), "steam");
    EXPECT_TRUE(world.Profile().HasTriedToLinkService(BRLOGIN_STEAM));
    EXPECT_TRUE(list->HasAnyConnectedServices()) << "a tried link makes the service take part";
    EXPECT_EQ(list->m_ePendingLinkService, BRLOGIN_INVALID);

    LoginCompleted later(BRSessionStateNoChange, BRError());
    world.bag.m_pEventManager->SendEvent(later);
    EXPECT_EQ(world.analytics.Named("linkSocialAccountError").size(), 1u) << "only a link this list started";
}
