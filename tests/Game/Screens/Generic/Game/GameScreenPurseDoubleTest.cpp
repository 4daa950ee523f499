// test-labels: threads
// A paid match played to its end against the services double: each side's in-game screen reports
// its result to the purse its lobby staked in, and every profile ends where the purse's answers put
// it (the double's bank keeps no medallions), whichever side reports first, when the opponent never
// paid in, and when a report must be retried.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Match/MatchPurseReport.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/BankPurseDouble.h"

namespace
{
using PurseDouble::CSessionPurse;
using PurseDouble::SPursePlayer;

// Fails the first reports it is given as an unreachable bank would, then passes them on.
class CFlakyPurse : public ILobbyPurse
{
public:
    CFlakyPurse(ILobbyPurse& bank, int failures) : m_bank(bank), m_failures(failures) {}
    void Stake(const std::string& matchID, int32_t game, const std::string& room,
               std::function<void(bool)> done) override
    {
        m_bank.Stake(matchID, game, room, std::move(done));
    }
    void Settle(const std::string& matchID, int32_t game, const std::string& outcome,
                std::function<void(bool, bool, int64_t)> done) override
    {
        if (m_failures > 0)
        {
            --m_failures;
            done(false, false, 0);
            return;
        }
        m_bank.Settle(matchID, game, outcome, std::move(done));
    }

private:
    ILobbyPurse& m_bank;
    int m_failures;
};

class GameScreenPurseDoubleTest : public PurseDouble::CBankPurseDouble
{
protected:
    void SetUp() override
    {
        PurseDouble::CBankPurseDouble::SetUp();
        CGameScreen::ResetGameIdCounter();
        // The double's room: 25 in, 45 to the winner.
        rooms.RebuildCache(nlohmann::json::array({{{"name", "Arena_Bronze"},
                                                   {"gameMode", "Assault"},
                                                   {"entryCost", 25},
                                                   {"payout", 45},
                                                   {"enabled", true},
                                                   {"hidden", false},
                                                   {"RuleSet", "Default"},
                                                   {"ImageIndex", 1}}})
                               .get<JSONArray>(),
                           true);
        world.bag.m_pRoomDataList = &rooms;
        for (CPlayerProfileV1* profile : {&hostProfile, &guestProfile})
        {
            profile->CanSave = false;
            profile->SetGameSystemPointers(&world.bag);
        }
    }
    void TearDown() override
    {
        delete world.screen;
        world.screen = nullptr;
        world.bag.m_pRoomDataList = nullptr;
        world.bag.m_pPlayerProfile = &world.profile;
        PurseDouble::CBankPurseDouble::TearDown();
    }

    // The lobby's part: the fee leaves the profile and is staked in the match's purse, game 0.
    void Stake(CPlayerProfileV1& profile, ILobbyPurse& purse, const std::string& matchID)
    {
        bool accepted = false;
        purse.Stake(matchID, 0, "Arena_Bronze", [&](bool ok) { accepted = ok; });
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(accepted);
        profile.SpendMedallions(25, "Arena Entry : Arena_Bronze");
    }

    // One side of the match, played by the given profile until its result; rewards beyond the
    // room's pot are zero so that only the purse moves medallions.
    CGameScreen* Play(CPlayerProfileV1& profile, ILobbyPurse& purse, const std::string& matchID, int side, bool win)
    {
        world.bag.m_pPlayerProfile = &profile;
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket(side);
        packet.privateMatch = false;
        packet.roomName = "Arena_Bronze";
        packet.matchData.matchId = matchID;
        packet.purseGame = 0;
        CGameScreen* screen = world.Open(packet);
        if (screen == nullptr)
            return nullptr;
        screen->SetPurseForTests(&purse);
        SGameRulesInfo& info = world.bag.m_pGameRules->GetInfo();
        info.WinMedallions = 0;
        info.WinMedallionsMod = 1.0f;
        info.WinStreakMedallionsMod = 1.0f;
        info.WinMedallionsNoLivesLost = 0;
        info.LossMedallions = 0;
        if (win)
            CEventManager::SendEvent(&world.events, std::make_unique<CWonGameEvent>(0, 0, CWonGameEvent::OpponentLost));
        else
            CEventManager::SendEvent(&world.events,
                                     std::make_unique<CLostGameEvent>(CLostGameEvent::OutOfLives, std::string()));
        return screen;
    }

    CRoomDataList rooms;
    CGameScreenWorld world;
    CPlayerProfileV1 hostProfile;
    CPlayerProfileV1 guestProfile;
};

TEST_F(GameScreenPurseDoubleTest, BothSidesOfAPlayedPaidMatchEndWhereThePursesAnswersPutThem)
{
    // Both start with 100 in the profile and none in the bank; the host wins.
    const struct
    {
        const char* name;
        bool guestStakes;
        bool winnerReportsFirst;
        int64_t hostEnd;
        int64_t guestEnd;
    } rows[] = {
        {"the loser reports first", true, false, 120, 75},
        {"the winner reports first and waits for the loser's word", true, true, 120, 75},
        // The pot the win credited becomes the host's own stake back.
        {"the opponent never paid in", false, true, 100, 100},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const SPursePlayer hostAccount = MakePlayer("Host", 0);
        const SPursePlayer guestAccount = MakePlayer("Guest", 0);
        CSessionPurse hostPurse(hostAccount.session, inFlight);
        CSessionPurse guestPurse(guestAccount.session, inFlight);
        hostProfile.Medallions = 100;
        guestProfile.Medallions = 100;
        const std::string matchID = MakeMatch(hostAccount, &guestAccount);
        Stake(hostProfile, hostPurse, matchID);
        if (row.guestStakes)
            Stake(guestProfile, guestPurse, matchID);

        const auto host = [&]
        {
            ASSERT_NE(Play(hostProfile, hostPurse, matchID, 0, true), nullptr);
            ASSERT_TRUE(Settle());
            ASSERT_NE(world.screen->GetPurseReport(), nullptr);
            EXPECT_TRUE(world.screen->GetPurseReport()->IsAnswered());
        };
        const auto guest = [&]
        {
            if (!row.guestStakes)
                return; // a player who never paid in has no purse to report to
            ASSERT_NE(Play(guestProfile, guestPurse, matchID, 1, false), nullptr);
            ASSERT_TRUE(Settle());
            EXPECT_TRUE(world.screen->GetPurseReport()->IsAnswered());
        };
        if (row.winnerReportsFirst)
        {
            host();
            guest();
        }
        else
        {
            guest();
            host();
        }

        EXPECT_EQ(static_cast<int64_t>(hostProfile.Medallions), row.hostEnd);
        EXPECT_EQ(static_cast<int64_t>(guestProfile.Medallions), row.guestEnd);
        // The purse's record: each staker's profile is its start, less the fee, plus what it paid.
        EXPECT_EQ(100 - 25 + PursePaid(hostAccount, matchID, "won"), row.hostEnd);
        if (row.guestStakes)
        {
            EXPECT_EQ(100 - 25 + PursePaid(guestAccount, matchID, "lost"), row.guestEnd);
        }
        else
        {
            EXPECT_EQ(PursePaid(guestAccount, matchID, "lost"), -1) << "the guest never staked";
        }
        EXPECT_EQ(BankMedallions(hostAccount), 0) << "the purse pays no bank medallions";
        EXPECT_EQ(BankMedallions(guestAccount), 0);
    }
}

TEST_F(GameScreenPurseDoubleTest, AReportTheBankDidNotTakeIsSentAgainAndPaysOnce)
{
    const SPursePlayer hostAccount = MakePlayer("Host", 0);
    const SPursePlayer guestAccount = MakePlayer("Guest", 0);
    CSessionPurse hostBank(hostAccount.session, inFlight);
    CSessionPurse guestBank(guestAccount.session, inFlight);
    CFlakyPurse guestPurse(guestBank, 2);
    hostProfile.Medallions = 100;
    guestProfile.Medallions = 100;
    const std::string matchID = MakeMatch(hostAccount, &guestAccount);
    Stake(hostProfile, hostBank, matchID);
    Stake(guestProfile, guestBank, matchID);

    // The loser's word fails twice; frames of the match bring the next attempts.
    CGameScreen* screen = Play(guestProfile, guestPurse, matchID, 1, false);
    ASSERT_NE(screen, nullptr);
    const CMatchPurseReport* report = screen->GetPurseReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetAttempts(), 1);
    EXPECT_FALSE(report->IsAnswered());
    world.Frames(1, CMatchPurseReport::kRetrySeconds * 0.5f);
    EXPECT_EQ(report->GetAttempts(), 1) << "no attempt before the timer runs out";
    for (int frame = 0; frame < 8 && !report->IsAnswered(); ++frame)
    {
        world.Frames(1, CMatchPurseReport::kRetrySeconds * 0.5f);
        ASSERT_TRUE(Settle());
    }
    EXPECT_TRUE(report->IsAnswered());
    EXPECT_EQ(report->GetAttempts(), 3);
    EXPECT_EQ(PursePaid(hostAccount, matchID, "won"), 45) << "the loser's word paid the winner";

    // The winner's own report, and more frames of the loser's screen, pay nothing more.
    world.Frames(4, CMatchPurseReport::kRetrySeconds);
    ASSERT_TRUE(Settle());
    ASSERT_NE(Play(hostProfile, hostBank, matchID, 0, true), nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(static_cast<int64_t>(hostProfile.Medallions), 120);
    EXPECT_EQ(PursePaid(hostAccount, matchID, "won"), 45);
    EXPECT_EQ(static_cast<int64_t>(guestProfile.Medallions), 75);
    EXPECT_EQ(PursePaid(guestAccount, matchID, "lost"), 0);
}
} // namespace
