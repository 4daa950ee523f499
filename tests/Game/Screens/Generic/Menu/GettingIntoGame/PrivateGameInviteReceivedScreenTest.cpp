// The received-invite screen: its texts by room, the bar's timeout, and what Accept checks before
// the invitation is taken up (version, club, medallions).
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Game/Events/MoveToMainMenuEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
// Hears the answers the screen gives.
class CInviteAnswers : public CObserver<MatchmakingEvents::CPrivateInviteAcceptedEvent>,
                       public CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>,
                       public CObserver<CMoveToMainMenuEvent>
{
public:
    void Listen(CEventManager* events)
    {
        CObserver<MatchmakingEvents::CPrivateInviteAcceptedEvent>::Subscribe(events);
        CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(events);
        CObserver<CMoveToMainMenuEvent>::Subscribe(events);
    }
    void Stop()
    {
        CObserver<MatchmakingEvents::CPrivateInviteAcceptedEvent>::Subscribe(nullptr);
        CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(nullptr);
        CObserver<CMoveToMainMenuEvent>::Subscribe(nullptr);
    }
    void HandleEvent(MatchmakingEvents::CPrivateInviteAcceptedEvent* event) override
    {
        answers.push_back("accepted " + event->m_Invite.matchID);
    }
    void HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent* event) override
    {
        answers.push_back("declined " + event->m_Invite.matchID);
    }
    void HandleEvent(CMoveToMainMenuEvent* event) override { answers.push_back("menu " + event->m_Destination); }
    std::vector<std::string> answers;
};

class PrivateGameInviteReceivedScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        rooms.RebuildCache(nlohmann::json::parse(R"([
            {"name": "Arena_Bronze", "gameMode": "Arena", "entryCost": 25, "payout": 45},
            {"name": "Assault_Club", "gameMode": "Assault", "entryCost": 50, "roomTypes": ["Club"]},
            {"name": "Defense_Free", "gameMode": "Defense"}])"),
                           true);
        bag->m_pRoomDataList = &rooms;
        bag->m_pPlayerProfile = &profile;
        bag->m_pScreenManager = manager.get();
        profile.CanSave = false;
        answers.Listen(events);
    }
    void TearDown() override
    {
        answers.Stop();
        manager.reset();
        bag->m_pRoomDataList = nullptr;
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }

    CPrivateGameInviteReceivedScreen* OpenInvite(uint32_t roomIndex, bool bar, bool sameVersion = true)
    {
        SPrivateGameInviteReceivedData data;
        data.invite.matchID = "M0000000001";
        data.invite.inviterIDs.BRID = "bob";
        data.invite.inviterStats = SPlayerStats("bob");
        data.invite.inviterStats.Name = "Bob";
        data.invite.matchmakingVersion = sameVersion ? LegacyNet::GetMatchmakingVersionString() : "0.0-old";
        data.matchID = data.invite.matchID;
        data.roomIndex = roomIndex;
        data.notificationBar = bar;
        auto* screen = Open<CPrivateGameInviteReceivedScreen>("PrivateGameInviteReceivedScreen", &data);
        for (int i = 0; i < 10 && screen->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(screen, 0.1f);
        return screen;
    }
    std::string AlertTitle()
    {
        auto* alert = dynamic_cast<CAlertScreen*>(manager->GetScreenRecursive("AlertScreen"));
        return alert != nullptr && alert->GetTitleText() != nullptr ? alert->GetTitleText()->GetText() : std::string();
    }

    CRoomDataList rooms;
    CInviteAnswers answers;
};

RoomInfo RoomOf(int32_t mode, std::set<std::string> types)
{
    RoomInfo room;
    room.gameMode = mode;
    room.roomTypes = std::move(types);
    return room;
}
} // namespace

TEST(PrivateGameInviteReceivedTextsTest, TheLineAndTitleFollowTheRoomsModeAndKind)
{
    struct SCase
    {
        RoomInfo room;
        const char* line;
        const char* title;
    };
    const SCase cases[] = {
        {RoomOf(2, {"Default"}), "Has invited you to an", "BATTLE ARENA GAME!"},
        {RoomOf(0, {"Default"}), "Has invited you to an", "ASSAULT GAME!"},
        {RoomOf(1, {"Default"}), "Has invited you to a", "DEFENSE GAME!"},
        {RoomOf(2, {"Club"}), "Has invited you to a", "CLUB BATTLE ARENA GAME!"},
        {RoomOf(0, {"Club"}), "Has invited you to a", "CLUB ASSAULT GAME!"},
        {RoomOf(0, {"Club", "Custom"}), "Has invited you to a", "CUSTOM CLUB ASSAULT GAME!"},
        {RoomOf(0, {"Custom"}), "Has invited you to an", "ASSAULT GAME!"},
    };
    for (const SCase& row : cases)
    {
        EXPECT_EQ(CPrivateGameInviteReceivedScreen::BuildInviteLine(row.room, false), row.line) << row.title;
        EXPECT_EQ(CPrivateGameInviteReceivedScreen::BuildTitle(row.room), row.title);
        EXPECT_EQ(CPrivateGameInviteReceivedScreen::BuildInviteLine(row.room, true), "Has invited you to a game")
            << "the bar never says an";
    }
}

TEST_F(PrivateGameInviteReceivedScreenTest, TheCardShowsTheInviterAndTheRoomsTitle)
{
    rooms.GetInfo(0)->roomTypes = {"Club"};
    auto* card = OpenInvite(0, false);
    EXPECT_EQ(card->GetTitleText(), "CLUB BATTLE ARENA GAME!");
    EXPECT_EQ(card->GetInviteLineText(), "Has invited you to a");
    EXPECT_EQ(card->GetInviterName(), "Bob");
    EXPECT_TRUE(card->AreStatsShown());
    EXPECT_NE(card->GetAcceptButton(), nullptr);
}

TEST_F(PrivateGameInviteReceivedScreenTest, AnUntouchedBarClosesAfterJustOverFiveSecondsAndACardNever)
{
    auto* bar = OpenInvite(0, true);
    ASSERT_EQ(bar->GetSubState(), SUBSTATE_SHOWN);
    EXPECT_EQ(bar->GetAcceptButton(), nullptr) << "the bar has no Accept";
    // Up to 4.9 seconds shown, then a little past five.
    while (bar->GetTimeShown() < 4.8f)
        Frame(bar, 0.1f);
    Frame(bar, 4.9f - bar->GetTimeShown());
    EXPECT_EQ(bar->GetSubState(), SUBSTATE_SHOWN) << "five seconds are not over yet";
    Frame(bar, 0.2f);
    EXPECT_EQ(bar->GetSubState(), SUBSTATE_HIDING);
    EXPECT_TRUE(answers.answers.empty()) << "timing out neither accepts nor declines";

    auto* card = OpenInvite(2, false);
    for (int i = 0; i < 100; ++i)
        Frame(card, 0.1f);
    EXPECT_EQ(card->GetSubState(), SUBSTATE_SHOWN);
}

TEST_F(PrivateGameInviteReceivedScreenTest, AcceptWithAnotherVersionExplainsAndDeclinesWhateverTheRoom)
{
    for (uint32_t room : {0u, 1u})
    {
        answers.answers.clear();
        auto* card = OpenInvite(room, false, false);
        EXPECT_FALSE(card->VersionsMatch());
        card->ActOnButton("Accept");
        EXPECT_EQ(AlertTitle(), "VERSION MISMATCH!") << room;
        EXPECT_EQ(answers.answers, std::vector<std::string>{"declined M0000000001"}) << room;
    }
}

TEST_F(PrivateGameInviteReceivedScreenTest, AcceptChecksTheClubAndTheMedallions)
{
    struct SCase
    {
        uint32_t room;
        uint64_t medallions;
        int freeEntries;
        const char* answer; // empty: the invitation stays open
        const char* child;  // the popup opened over the screen, if any
    };
    const SCase cases[] = {
        {0, 100, 0, "accepted M0000000001", ""}, {0, 10, 0, "", "MedallionBuyPopup"}, {1, 0, 0, "", "ClubJoinPopup"},
        {1, 0, 1, "accepted M0000000001", ""}, // a free entry pays, whatever the cost
        {2, 0, 0, "accepted M0000000001", ""},
    };
    for (const SCase& row : cases)
    {
        answers.answers.clear();
        profile.Medallions = row.medallions;
        profile.FreeClubRoomEntries = row.freeEntries;
        auto* card = OpenInvite(row.room, false);
        card->ActOnButton("Accept");
        const std::vector<std::string> expected =
            *row.answer ? std::vector<std::string>{row.answer} : std::vector<std::string>{};
        EXPECT_EQ(answers.answers, expected) << row.room << " " << row.medallions;
        if (*row.child)
        {
            EXPECT_EQ(card->GetChildCount(row.child), 1) << row.child;
            EXPECT_FALSE(card->HandleBackButton()) << "the back key belongs to the popup on top";
            EXPECT_TRUE(answers.answers.empty());
        }
    }
}

TEST_F(PrivateGameInviteReceivedScreenTest, ReturnAcceptsLikeTheButtonAndAnswersOnlyOnce)
{
    profile.Medallions = 100;
    auto* card = OpenInvite(0, false);
    Press(SPECIAL_KEY_RETURN);
    Frame(card, 0.0f);
    for (int i = 0; i < 20; ++i)
        Frame(card, 0.1f);
    EXPECT_EQ(answers.answers, std::vector<std::string>{"accepted M0000000001"});
    card->ActOnButton("Decline");
    EXPECT_EQ(answers.answers.size(), 1u) << "one answer per invitation";
}

TEST_F(PrivateGameInviteReceivedScreenTest, BackDeclinesAndHomeGoesToTheMenu)
{
    auto* card = OpenInvite(2, false);
    EXPECT_TRUE(card->HandleBackButton());
    EXPECT_EQ(answers.answers, std::vector<std::string>{"declined M0000000001"});

    answers.answers.clear();
    auto* bar = OpenInvite(2, true);
    bar->ActOnButton("Home");
    EXPECT_EQ(answers.answers, std::vector<std::string>{"menu MainMenuScreen"});
    EXPECT_EQ(bar->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(PrivateGameInviteReceivedScreenTest, OnlyTheInvitersStatisticsChangeTheName)
{
    auto* card = OpenInvite(2, false);
    SPlayerStats other("someone-else");
    other.Name = "Eve";
    CPlayerStatsReceivedEvent foreign(true, "", other, "MainMenuScreen");
    events->SendEvent(foreign);
    EXPECT_EQ(card->GetInviterName(), "Bob");
    SPlayerStats inviter("bob");
    inviter.Name = "Bobby";
    CPlayerStatsReceivedEvent own(true, "", inviter, "MainMenuScreen");
    events->SendEvent(own);
    EXPECT_EQ(card->GetInviterName(), "Bobby");
}
