// The invitation listener: when it lets matchmaking announce an invitation, what it does with one
// its owner cannot take now, how an accepted invitation becomes a join, and the platform lobby
// requests it takes up.
#include "Game/Objects/Invites/InvitesListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Invites/InviteHandler.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/States/CheckForInvitesState.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/Objects/Matchmaking/FakeMatchMaker.h"
#include "tests/Support/EventCounter.h"

namespace
{
// A handler whose user search never answers, so it stays busy with what it was given.
class CParkedSearchHandler : public CInviteHandler
{
public:
    using CInviteHandler::CInviteHandler;
    std::vector<std::string> taken;

protected:
    void SearchUsers(BRMessageUserSearch& message, SearchCallback /*callback*/) override
    {
        taken.push_back(message.keys.empty() ? std::string() : message.keys.front());
    }
};

// An owner screen that answers as the test says and records what reaches it.
class CListeningOwner : public Invites::Listener
{
public:
    bool canHandle = true;
    bool toast = false;
    std::vector<std::string> joined;
    std::vector<std::string> accepted;
    std::vector<eInviteError> errors;
    std::vector<int> blueprintModes;
    CParkedSearchHandler* handler = nullptr;

    bool ShouldHandlePrivateMatchInvite() override { return canHandle; }
    bool ShouldShowToastNotification() override { return toast; }
    void HandlePrivateMatchJoined(const std::string& matchID, const CMatchmakingBlueprint& blueprint) override
    {
        joined.push_back(matchID);
        blueprintModes.push_back(blueprint.gameMode);
    }
    void HandlePrivateMatchAccepted(const CPrivateMatchInvite& invite, const CMatchmakingBlueprint& blueprint,
                                    const RoomInfo& /*room*/) override
    {
        accepted.push_back(invite.matchID);
        blueprintModes.push_back(blueprint.gameMode);
    }
    void HandlePrivateMatchAcceptedError(const CPrivateMatchInvite& /*invite*/, eInviteError error) override
    {
        errors.push_back(error);
    }

protected:
    std::unique_ptr<CInviteHandler> MakeInviteHandler(CGameSystemPointers* pointers) override
    {
        auto made = std::make_unique<CParkedSearchHandler>(pointers);
        handler = made.get();
        return made;
    }
};

// A platform interface with lobby requests queued by the test.
class CLobbyRequests : public CPrivateGameInterface
{
public:
    CLobbyRequests() : CPrivateGameInterface(PRIVATE_GAME_STEAM, "steam_") {}
    bool IsLoggedIn() const override { return loggedIn; }
    void Queue(int count)
    {
        for (int i = 0; i < count; ++i)
            m_requests.push_back(SPrivateGameReqData{"steam_" + std::to_string(i), "Ann", PRIVATE_GAME_STEAM, false});
    }
    bool loggedIn = true;
};

class InvitesListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCheckForInvitesState::ResetRemovedInvites();
        IBasePointers base;
        base.m_pPrivateGameManager = &platforms;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->Own(bag->m_OwnedEventManager, std::make_unique<CEventManager>()); // the bag owns it
        events = bag->m_pEventManager;
        profile.CanSave = false;
        bag->m_pPlayerProfile = &profile;
        rooms.RebuildCache(nlohmann::json::parse(R"([{"name": "Arena_Bronze", "gameMode": "Arena"}])"), true);
        bag->m_pRoomDataList = &rooms;
        matchmaking = std::make_unique<CMatchmakingManager>(&module, events, nullptr, &profile, nullptr);
        bag->m_pMatchmakingManager = matchmaking.get();
        counter.Subscribe(events);
        owner.ListenForInvites(bag.get());
    }
    void TearDown() override
    {
        owner.ListenForInvites(nullptr);
        counter.Subscribe(nullptr);
        // The bag deletes what it holds; these belong to the test.
        bag->m_pRoomDataList = nullptr;
        bag->m_pPlayerProfile = nullptr;
        bag->m_pMatchmakingManager = nullptr;
        bag->m_pPrivateGameManager = nullptr;
        matchmaking.reset();
        bag.reset();
        CCheckForInvitesState::ResetRemovedInvites();
    }

    CPrivateMatchInvite Invite(const std::string& matchID, uint32_t roomCRC)
    {
        CPrivateMatchInvite invite;
        invite.matchID = matchID;
        invite.roomCRC = roomCRC;
        invite.inviterIDs.BRID = "bob";
        invite.providerIDs = {"steam_2"};
        return invite;
    }
    // Matchmaking's poll finds one invitation to the match.
    void PollFinds(const std::string& matchID, uint32_t roomCRC)
    {
        owner.CheckForInvites("MainMenuScreen");
        matchmaking->Process(FrameOf(0.1f));
        const nlohmann::json metadata = {{"inviterIDs", {{"BRID", "bob"}}}, {"roomCRC", roomCRC}};
        module.AnswerLast(
            {{"invites",
              {{{"providerId", "steam_2"},
                {"invites", {{{"matchID", matchID}, {"metadata", metadata.dump()}, {"createdAt", 1}}}}}}}});
    }

    CEventManager* events = nullptr; // owned by the bag
    CPrivateGameManager platforms;
    CPlayerProfileV1 profile;
    CRoomDataList rooms;
    CFakeMatchMaker module;
    std::unique_ptr<CMatchmakingManager> matchmaking;
    std::unique_ptr<CGameSystemPointers> bag;
    CEventCounter<MatchmakingEvents::CNotifyInvitedPrivateGamesEvent> counter;
    CListeningOwner owner;
};
} // namespace

TEST_F(InvitesListenerTest, AnInvitationTheOwnerCannotTakeReachesNothingAndIsAnnouncedLater)
{
    owner.canHandle = false;
    MatchmakingEvents::CPrivateInviteReceivedEvent early(Invite("m-1", 0));
    events->SendEvent(early);
    ASSERT_NE(owner.handler, nullptr);
    EXPECT_TRUE(owner.handler->taken.empty()) << "the handler never saw it";
    EXPECT_FALSE(owner.handler->IsBlockingInvites());

    // Later the owner is free: the next announcement asked for brings it to the handler.
    owner.canHandle = true;
    owner.ReadyForInvites();
    EXPECT_EQ(counter.count, 1);
    MatchmakingEvents::CPrivateInviteReceivedEvent again(Invite("m-1", 0));
    events->SendEvent(again);
    EXPECT_EQ(owner.handler->taken, std::vector<std::string>{"steam_2"});
}

TEST_F(InvitesListenerTest, NoAnnouncementIsAskedForWhileTheHandlerIsBusy)
{
    MatchmakingEvents::CPrivateInviteReceivedEvent received(Invite("m-1", 0));
    events->SendEvent(received);
    ASSERT_TRUE(owner.handler->IsBlockingInvites());
    for (int i = 0; i < 5; ++i)
        owner.ReadyForInvites();
    EXPECT_EQ(counter.count, 0);
}

TEST_F(InvitesListenerTest, PollingStartsOnlyFromIdleAndAcceptingJoinsWithThePrivateBlueprint)
{
    const uint32_t crc = rooms.GetCRCForRoom(0, bag.get());
    PollFinds("m-7", crc);
    EXPECT_EQ(matchmaking->GetCurrentState(), MatchmakingState::eCheckForInvites);

    MatchmakingEvents::CPrivateInviteAcceptedEvent accepted(Invite("m-7", crc));
    events->SendEvent(accepted);
    EXPECT_EQ(owner.accepted, std::vector<std::string>{"m-7"});
    EXPECT_EQ(owner.blueprintModes, std::vector<int>{6});
    EXPECT_TRUE(owner.errors.empty());
    matchmaking->Process(FrameOf(0.1f));
    EXPECT_EQ(matchmaking->GetCurrentState(), MatchmakingState::eJoinMatch);

    // Joining: no poll is asked for now.
    owner.CheckForInvites("MainMenuScreen");
    EXPECT_EQ(matchmaking->GetBackgroundState(), MatchmakingState::eIdle);
}

TEST_F(InvitesListenerTest, AcceptanceErrorsReachTheOwner)
{
    // No poll runs: matchmaking refuses.
    MatchmakingEvents::CPrivateInviteAcceptedEvent refused(Invite("m-3", 0));
    events->SendEvent(refused);
    EXPECT_EQ(owner.errors, std::vector<Invites::Listener::eInviteError>{Invites::Listener::AcceptFailed});

    // An unknown room: matchmaking joins all the same, the owner hears there is no room.
    PollFinds("m-4", 999u);
    MatchmakingEvents::CPrivateInviteAcceptedEvent unknown(Invite("m-4", 999u));
    events->SendEvent(unknown);
    EXPECT_EQ(owner.errors.back(), Invites::Listener::NoRoomInfo);
    EXPECT_TRUE(owner.accepted.empty());
    matchmaking->Process(FrameOf(0.1f));
    EXPECT_EQ(matchmaking->GetCurrentState(), MatchmakingState::eJoinMatch);

    // An owner that cannot go on ignores an acceptance.
    owner.canHandle = false;
    const size_t before = owner.errors.size();
    MatchmakingEvents::CPrivateInviteAcceptedEvent ignored(Invite("m-5", 0));
    events->SendEvent(ignored);
    EXPECT_EQ(owner.errors.size(), before);
}

TEST_F(InvitesListenerTest, ADeclinedInvitationLeavesMatchmakingsPendingList)
{
    PollFinds("m-8", 0);
    owner.canHandle = false; // declining does not ask the owner
    MatchmakingEvents::CPrivateInviteDeclinedEvent declined(Invite("m-8", 0));
    events->SendEvent(declined);
    const auto& removed = CCheckForInvitesState::GetRemovedInvites();
    EXPECT_NE(std::find(removed.begin(), removed.end(), "m-8"), removed.end());
}

TEST_F(InvitesListenerTest, AMatchJoinedByCodeReachesTheOwnerWhateverItIsDoing)
{
    owner.canHandle = false;
    MatchmakingEvents::CPrivateMatchJoinedEvent joined("M0000000009");
    events->SendEvent(joined);
    EXPECT_EQ(owner.joined, std::vector<std::string>{"M0000000009"});
    EXPECT_EQ(owner.blueprintModes, std::vector<int>{6});
}

TEST_F(InvitesListenerTest, OneLobbyRequestPerSignedInPlatformIsTakenUpWhenTheOwnerAgrees)
{
    CLobbyRequests steam;
    platforms[PRIVATE_GAME_STEAM] = &steam;
    platforms[PRIVATE_GAME_FACEBOOK] = nullptr; // an empty entry is skipped
    steam.Queue(2);
    matchmaking->StopCheckingForInvites();
    owner.TriggerInviteCheck();
    EXPECT_EQ(steam.GetInviteRequestCount(), 1u) << "one per call";

    steam.loggedIn = false;
    owner.TriggerInviteCheck();
    EXPECT_EQ(steam.GetInviteRequestCount(), 1u) << "stays while the platform is signed out";

    steam.loggedIn = true;
    owner.canHandle = false;
    owner.TriggerInviteCheck();
    EXPECT_EQ(steam.GetInviteRequestCount(), 1u) << "stays while the owner is busy";

    // Whatever matchmaking is doing, the request is still taken up.
    owner.canHandle = true;
    PollFinds("m-2", 0);
    owner.CheckForInvites("MainMenuScreen");
    EXPECT_EQ(steam.GetInviteRequestCount(), 0u);
    platforms.clear();
}
