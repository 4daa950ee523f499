// The invite handler: which Steam identity an invitation is searched under, the sign-in and link
// questions (nothing is linked before the player says yes), the room and version checks, and how
// the invitation is finally shown or dropped.
#include "Game/Objects/Invites/InviteHandler.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Screens/Generic/Menu/Account/LinkAccountPopup.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// The handler with the services it asks stood in for by the test.
class CScriptedInviteHandler : public CInviteHandler
{
public:
    using CInviteHandler::CInviteHandler;

    std::vector<std::vector<std::string>> searches;
    SearchCallback pendingSearch;
    BRSessionState sessionState = BRSessionStateOpen;
    std::vector<std::string> providers;
    bool reachable = true;
    int sessionOpens = 0;
    std::vector<eBRLoginService> links;

protected:
    void SearchUsers(BRMessageUserSearch& message, SearchCallback callback) override
    {
        searches.push_back(message.keys);
        pendingSearch = std::move(callback);
    }
    BRSessionState GetSessionState() const override { return sessionState; }
    std::vector<std::string> GetAvailableProviders() const override { return providers; }
    bool IsNetworkReachable() const override { return reachable; }
    void OpenSession() override { ++sessionOpens; }
    void LinkService(eBRLoginService service) override { links.push_back(service); }
};

// Hears what the handler tells matchmaking and the menu.
class CInviteOutcomes : public CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>,
                        public CObserver<COpenMenuPopupEvent>
{
public:
    void Listen(CEventManager* events)
    {
        CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(events);
        CObserver<COpenMenuPopupEvent>::Subscribe(events);
    }
    void HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent* event) override
    {
        declined.push_back(event->m_Invite.matchID);
    }
    void HandleEvent(COpenMenuPopupEvent* event) override
    {
        queued.push_back(event->sScreenName);
        if (auto* data = dynamic_cast<SPrivateGameInviteReceivedData*>(event->pScreenData.get()))
        {
            queuedBars.push_back(data->notificationBar);
            queuedRooms.push_back(data->roomIndex);
        }
    }
    std::vector<std::string> declined;
    std::vector<std::string> queued;
    std::vector<bool> queuedBars;
    std::vector<uint32_t> queuedRooms;
};

class InviteHandlerTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        rooms.RebuildCache(nlohmann::json::parse(R"([
            {"name": "Arena_Bronze", "gameMode": "Arena", "entryCost": 25, "payout": 45},
            {"name": "Assault_Club", "gameMode": "Assault", "entryCost": 50, "roomTypes": ["Club"]}])"),
                           true);
        bag->m_pRoomDataList = &rooms;
        bag->m_pPlayerProfile = &profile;
        bag->m_pScreenManager = manager.get();
        outcomes.Listen(events);
        handler = std::make_unique<CScriptedInviteHandler>(bag.get());
    }
    void TearDown() override
    {
        handler.reset();
        outcomes.CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(nullptr);
        outcomes.CObserver<COpenMenuPopupEvent>::Subscribe(nullptr);
        manager.reset();
        bag->m_pRoomDataList = nullptr;
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }

    CPrivateMatchInvite Invite(const std::set<std::string>& providerIDs, const std::string& matchID = "M0000000001")
    {
        CPrivateMatchInvite invite;
        invite.matchID = matchID;
        invite.roomCRC = rooms.GetCRCForRoom(0, bag.get());
        invite.inviterIDs.BRID = "inviter-1";
        invite.inviterStats = SPlayerStats("inviter-1");
        invite.inviterStats.Name = "Cleo";
        invite.matchmakingVersion = LegacyNet::GetMatchmakingVersionString();
        invite.providerIDs = providerIDs;
        return invite;
    }
    // The user search answers: the key has an account, or not.
    void AnswerSearch(bool found)
    {
        ASSERT_TRUE(handler->pendingSearch);
        BRResponseUserSearch response;
        if (found)
            response.users[handler->searches.back().front()] = BRResponseUser();
        auto callback = std::move(handler->pendingSearch);
        handler->pendingSearch = nullptr;
        callback(nullptr, response);
    }
    std::string OpenText(const std::string& screen, bool title)
    {
        CBaseScreen* found = manager->GetScreenRecursive(screen);
        CTextObject* text = nullptr;
        if (auto* alert = dynamic_cast<CAlertScreen*>(found))
            text = title ? alert->GetTitleText() : alert->GetMessageText();
        else if (auto* link = dynamic_cast<CLinkAccountPopup*>(found))
            text = title ? link->GetTitleText() : link->GetMessageText();
        return text != nullptr ? text->GetText() : std::string();
    }
    void SendLogin(BRSessionState state)
    {
        LoginCompleted login(state, BRError());
        events->SendEvent(login);
    }

    CManualClock clock{1000.0};
    CScopedClock scopedClock{clock};
    CRoomDataList rooms;
    CInviteOutcomes outcomes;
    std::unique_ptr<CScriptedInviteHandler> handler;
};
} // namespace

TEST_F(InviteHandlerTest, TheFirstSteamIdInSortedOrderIsSearchedAsItStandsAndNoneIsDeclined)
{
    struct SCase
    {
        std::set<std::string> ids;
        std::string searched; // empty: declined without a search
    };
    const SCase cases[] = {
        {{"fb_1", "steam_2"}, "steam_2"},         {{"fb_1"}, ""}, {{}, ""}, {{"steam_9", "steam_10"}, "steam_10"},
        {{"gp_4", "old_steam_5"}, "old_steam_5"},
    };
    for (const SCase& row : cases)
    {
        handler->searches.clear();
        outcomes.declined.clear();
        handler->HandleInvite(Invite(row.ids), false);
        if (row.searched.empty())
        {
            EXPECT_TRUE(handler->searches.empty()) << row.ids.size();
            EXPECT_EQ(outcomes.declined.size(), 1u) << "dropped from matchmaking";
            EXPECT_FALSE(handler->IsBlockingInvites());
            continue;
        }
        ASSERT_EQ(handler->searches.size(), 1u) << row.searched;
        EXPECT_EQ(handler->searches[0], std::vector<std::string>{row.searched}) << "never prefixed again";
        EXPECT_TRUE(handler->IsBlockingInvites()) << "nothing else is announced while it waits";
        EXPECT_TRUE(outcomes.declined.empty());
    }
}

TEST_F(InviteHandlerTest, AProviderNameIsWhatComesBeforeTheFirstUnderscore)
{
    EXPECT_EQ(CInviteHandler::ProviderNameOfKey("steam_2"), "steam");
    EXPECT_EQ(CInviteHandler::ProviderNameOfKey("fb_1_2"), "fb");
    EXPECT_EQ(CInviteHandler::ProviderNameOfKey("service"), "service") << "no underscore: the whole id";
}

TEST_F(InviteHandlerTest, AFoundAccountShowsTheInvitationAsCardAndBarOnlyWhenAsked)
{
    for (const bool bar : {false, true})
    {
        outcomes.queued.clear();
        outcomes.queuedBars.clear();
        const int barsBefore = manager->GetChildCount("PrivateGameInviteReceivedScreen");
        handler->HandleInvite(Invite({"steam_2"}), bar);
        AnswerSearch(true);
        EXPECT_FALSE(handler->IsBlockingInvites());
        ASSERT_EQ(outcomes.queued, std::vector<std::string>{"PrivateGameInviteReceivedScreen"}) << bar;
        EXPECT_EQ(outcomes.queuedBars, std::vector<bool>{false}) << "the queued one is always the card";
        EXPECT_EQ(outcomes.queuedRooms, std::vector<uint32_t>(outcomes.queuedRooms.size(), 0u));
        EXPECT_EQ(manager->GetChildCount("PrivateGameInviteReceivedScreen") - barsBefore, bar ? 1 : 0);
        EXPECT_TRUE(outcomes.declined.empty());
    }
}

TEST_F(InviteHandlerTest, NoAccountWhileSignedInAsksToLinkSteamAndLinksOnlyAfterYes)
{
    handler->HandleInvite(Invite({"fb_1", "steam_2"}), false);
    AnswerSearch(false);
    EXPECT_EQ(OpenText("LinkAccountPopup", true), "Link your steam account");
    EXPECT_NE(OpenText("LinkAccountPopup", false).find("Cleo has invited you to a match!"), std::string::npos);
    EXPECT_TRUE(handler->IsBlockingInvites());
    EXPECT_TRUE(handler->links.empty()) << "nothing is linked before the player agrees";
    EXPECT_EQ(handler->GetServiceToLink(), BRLOGIN_STEAM);

    handler->HandleButtonName("LinkAccount_Accept");
    EXPECT_EQ(handler->links, std::vector<eBRLoginService>{BRLOGIN_STEAM});
}

TEST_F(InviteHandlerTest, TheLinkResultAcceptsOnlyWhenTheAccountNowListsSteam)
{
    struct SCase
    {
        std::vector<std::string> providers;
        bool accepted;
    };
    const SCase cases[] = {{{"fb", "steam"}, true}, {{"fb"}, false}, {{}, false}};
    for (const SCase& row : cases)
    {
        outcomes.queued.clear();
        outcomes.declined.clear();
        handler->providers = row.providers;
        handler->HandleInvite(Invite({"steam_2"}), false);
        AnswerSearch(false);
        handler->HandleButtonName("LinkAccount_Accept");
        SendLogin(BRSessionStateNoChange);
        EXPECT_EQ(outcomes.queued.size(), row.accepted ? 1u : 0u) << row.providers.size();
        EXPECT_EQ(outcomes.declined.size(), row.accepted ? 0u : 1u) << row.providers.size();
        EXPECT_FALSE(handler->IsBlockingInvites());
        EXPECT_EQ(handler->GetServiceToLink(), BRLOGIN_INVALID);
    }
}

TEST_F(InviteHandlerTest, DecliningTheLinkDropsTheInvitationWithoutLinking)
{
    handler->HandleInvite(Invite({"steam_2"}), false);
    AnswerSearch(false);
    handler->HandleButtonName("LinkAccount_Decline");
    EXPECT_EQ(outcomes.declined, std::vector<std::string>{"M0000000001"});
    EXPECT_TRUE(handler->links.empty());
    EXPECT_FALSE(handler->IsBlockingInvites());
}

TEST_F(InviteHandlerTest, NotSignedInAsksOnceToSignInAndTheInvitationComesBackAfterTheUpload)
{
    handler->sessionState = BRSessionStateClosed;
    handler->HandleInvite(Invite({"steam_2"}), false);
    AnswerSearch(false);
    EXPECT_EQ(manager->GetChildCount("SignInPopup"), 1);
    handler->HandleInvite(Invite({"steam_2"}), false);
    AnswerSearch(false);
    EXPECT_EQ(manager->GetChildCount("SignInPopup"), 1) << "a second prompt is never stacked";
    EXPECT_TRUE(handler->IsBlockingInvites());

    // Signing in closes the prompt; the upload after it frees the handler for the next announcement.
    SendLogin(BRSessionStateOpen);
    EXPECT_TRUE(handler->IsBlockingInvites());
    ProfileUploadCompleted upload("profile", true, BRError());
    events->SendEvent(upload);
    EXPECT_FALSE(handler->IsBlockingInvites());
    EXPECT_TRUE(outcomes.declined.empty()) << "still pending in matchmaking";
}

TEST_F(InviteHandlerTest, TheSignInPromptsBackDeclinesAndNoNetworkSaysSo)
{
    handler->sessionState = BRSessionStateClosed;
    handler->HandleInvite(Invite({"steam_2"}), false);
    AnswerSearch(false);
    handler->reachable = false;
    handler->HandleButtonName("CloudConnect");
    EXPECT_EQ(OpenText("AlertScreen", true), "NOT CONNECTED!");
    EXPECT_EQ(handler->sessionOpens, 0);
    EXPECT_TRUE(handler->IsBlockingInvites());
    handler->reachable = true;
    handler->HandleButtonName("CloudConnect");
    EXPECT_EQ(handler->sessionOpens, 1);
    EXPECT_EQ(manager->GetChildCount("BRLoginInputBlockingScreen"), 1);
    handler->HandleButtonName("SignIn_Back");
    EXPECT_EQ(outcomes.declined.size(), 1u);
    EXPECT_FALSE(handler->IsBlockingInvites());
}

TEST_F(InviteHandlerTest, ALoginWhileIdleChangesNothing)
{
    SendLogin(BRSessionStateNoChange);
    SendLogin(BRSessionStateOpen);
    EXPECT_FALSE(handler->IsBlockingInvites());
    EXPECT_TRUE(outcomes.declined.empty());
    EXPECT_TRUE(outcomes.queued.empty());
}

TEST_F(InviteHandlerTest, AFailedSearchDeclinesAndTellsThePlayer)
{
    handler->HandleInvite(Invite({"steam_2"}), true);
    ASSERT_TRUE(handler->pendingSearch);
    BRError error;
    handler->pendingSearch(&error, BRResponseUserSearch());
    EXPECT_EQ(outcomes.declined.size(), 1u);
    EXPECT_EQ(OpenText("AlertScreen", true), "Failed Private Match Invite!");
    EXPECT_NE(OpenText("AlertScreen", false).find("Cleo invited you to a private match"), std::string::npos);
    EXPECT_TRUE(outcomes.queued.empty());
}

TEST_F(InviteHandlerTest, AnUnknownRoomIsDeclined)
{
    CPrivateMatchInvite invite = Invite({"steam_2"});
    invite.roomCRC = 12345u;
    handler->HandleInvite(invite, false);
    AnswerSearch(true);
    EXPECT_EQ(outcomes.declined.size(), 1u);
    EXPECT_TRUE(outcomes.queued.empty());
}

TEST_F(InviteHandlerTest, MismatchedVersionsTenSecondsApartAreShownAndTheOnesBetweenDeclined)
{
    struct SCase
    {
        double at;
        bool shown;
    };
    const SCase cases[] = {{100.0, true}, {105.0, false}, {112.0, true}, {121.0, false}, {122.5, true}};
    for (const SCase& row : cases)
    {
        clock.SetMonotonicSeconds(row.at);
        outcomes.queued.clear();
        outcomes.declined.clear();
        CPrivateMatchInvite invite = Invite({"steam_2"});
        invite.matchmakingVersion = "0.0-other";
        handler->HandleInvite(invite, false);
        AnswerSearch(true);
        EXPECT_EQ(outcomes.queued.size(), row.shown ? 1u : 0u) << row.at;
        EXPECT_EQ(outcomes.declined.size(), row.shown ? 0u : 1u) << row.at;
    }
}

TEST_F(InviteHandlerTest, AnAnswerAfterTheHandlerIsGoneIsDropped)
{
    handler->HandleInvite(Invite({"steam_2"}), false);
    CInviteHandler::SearchCallback late = std::move(handler->pendingSearch);
    handler.reset();
    late(nullptr, BRResponseUserSearch());
    EXPECT_TRUE(outcomes.queued.empty());
    EXPECT_EQ(manager->GetChildCount("LinkAccountPopup"), 0);
}
