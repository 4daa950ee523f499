// The lobby's accounts with the profile: the entry (ticket, fee, or refused), the quit cost held
// back, energy spent in the lobby, refunds paid once, and the payout of a forfeit.
#include <gtest/gtest.h>

#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
TEST(LobbyChargesTest, TheHeldQuitCostCoversWhatTheProfileLacksAndComesBackLessWhatWasSpent)
{
    CLobbyScreenWorld lobby;
    lobby.profile.m_uEnergy = 3;
    lobby.Open(lobby.Record());
    lobby.Rules().CostToQuit = 5;
    ASSERT_TRUE(lobby.screen.ChargeEntry());
    EXPECT_EQ(lobby.screen.GetHeldEntryEnergy(), 3);
    EXPECT_EQ(lobby.profile.m_uEnergy, 0u);
    EXPECT_EQ(lobby.screen.GetCurrentEnergy(), 3); // the lobby still shows the player's 3

    ASSERT_TRUE(lobby.screen.SpendEnergy(2, "Skip Map", false));
    EXPECT_EQ(lobby.profile.m_uEnergy, 0u);
    EXPECT_EQ(lobby.screen.GetEnergyOverdraw(), 2);
    EXPECT_EQ(lobby.screen.GetCurrentEnergy(), 1);

    // More than the lobby shows is refused and changes nothing.
    {
        CCaptureLog log;
        EXPECT_FALSE(lobby.screen.SpendEnergy(2, "Skip Map", false));
        EXPECT_TRUE(log.HasLineContaining("tried to spend 2 energy, only had 1"));
    }
    EXPECT_EQ(lobby.screen.GetEnergyOverdraw(), 2);

    // The match starts: 3 held less 2 spent comes back, once.
    EXPECT_TRUE(lobby.screen.RefundEntryEnergy(true));
    EXPECT_EQ(lobby.profile.m_uEnergy, 1u);
    EXPECT_FALSE(lobby.screen.RefundEntryEnergy(true));
    EXPECT_EQ(lobby.profile.m_uEnergy, 1u);
}

TEST(LobbyChargesTest, TheEntryIsPaidWithATicketTheFeeOrNothingAndReportedSo)
{
    const struct
    {
        const char* name;
        uint32_t tickets;
        bool tournament;
        bool watchedAd;
        const char* method;
        uint64_t medallionsLeft;
        uint32_t ticketsLeft;
    } rows[] = {
        {"a ticket, whatever the fee", 2, false, false, "ticket", 50, 1},
        {"the fee in medallions", 0, false, false, "medallions", 20, 0},
        {"an entry paid with an advertisement", 0, false, true, "ad", 20, 0},
        {"a tournament lobby", 0, true, false, "tournament", 20, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CLobbyScreenWorld lobby(30, 55);
        lobby.profile.Medallions = 50;
        if (row.tickets != 0)
            lobby.profile.AddArenaTickets("Arena_Bronze", row.tickets);
        SLobbyScreenData* record = lobby.Record();
        record->watchedAd = row.watchedAd;
        if (row.tournament)
            record->tournament.id = "cup-1";
        lobby.Open(record);
        ASSERT_TRUE(lobby.screen.ChargeEntry());
        EXPECT_EQ(lobby.profile.Medallions, row.medallionsLeft);
        EXPECT_EQ(lobby.profile.GetArenaTicketCount("Arena_Bronze"), row.ticketsLeft);
        EXPECT_EQ(lobby.Lobby().usedEntryTicket, row.tickets != 0);
        EXPECT_TRUE(lobby.Lobby().entryCharged);
        // The opponent's card shows the opponent having paid too.
        EXPECT_EQ(lobby.Lobby().players[1].stats.MedallionsCurrent, 70u);
        ASSERT_EQ(lobby.analytics.Count("enterLobby"), 1u);
        const auto pairs = lobby.analytics.PairsOf("enterLobby")[0];
        EXPECT_EQ(pairs.at("entry_method"), row.method);
        EXPECT_EQ(pairs.at("tournament"), row.tournament ? "1" : "0");
        EXPECT_EQ(pairs.at("medallion_cost"), "30");
        EXPECT_EQ(pairs.at("league"), "Arena_Bronze");
        EXPECT_EQ(pairs.at("game_mode"), "Arena");
    }
}

TEST(LobbyChargesTest, AFeeThePlayerCannotPayIsRefusedAndNothingIsCharged)
{
    CLobbyScreenWorld lobby(30, 55);
    lobby.profile.Medallions = 29;
    lobby.profile.m_uEnergy = 10;
    const uint64_t losses = lobby.profile.GetLosses(2);
    lobby.Open(lobby.Record());
    {
        CCaptureLog log;
        EXPECT_FALSE(lobby.screen.ChargeEntry());
        EXPECT_TRUE(log.HasLineContaining("costs 30 medallions, the player has 29"));
    }
    EXPECT_EQ(lobby.profile.Medallions, 29u);
    EXPECT_EQ(lobby.profile.m_uEnergy, 10u);
    EXPECT_EQ(lobby.profile.GetLosses(2), losses);
    EXPECT_FALSE(lobby.Lobby().entryCharged);
    EXPECT_EQ(lobby.analytics.Count("enterLobby"), 0u);
}

TEST(LobbyChargesTest, ALobbyWhoseFeeCannotBePaidLeavesFromTheWaitingStep)
{
    CLobbyScreenWorld lobby(30, 55);
    lobby.profile.Medallions = 5;
    lobby.Open(lobby.Record());
    lobby.Lobby().opponentLobbyLoaded = true;
    for (int i = 0; i < 40 && lobby.screen.GetModule(); ++i)
        lobby.Frame(0.1f);
    EXPECT_EQ(lobby.screen.GetLastMessageTitle(), "NOT ENOUGH MEDALLIONS!");
    EXPECT_EQ(lobby.profile.Medallions, 5u);
    EXPECT_FALSE(lobby.Lobby().entryCharged);
    EXPECT_FALSE(lobby.screen.HasGameStarted());
}

TEST(LobbyChargesTest, ARefundablePurchaseIsRefundedOnce)
{
    CLobbyScreenWorld lobby;
    lobby.profile.m_uEnergy = 10;
    lobby.Open(lobby.Record());
    lobby.Rules().CostToQuit = 0;
    ASSERT_TRUE(lobby.screen.ChargeEntry());
    ASSERT_TRUE(lobby.screen.SpendEnergy(2, "Spy", true));
    ASSERT_TRUE(lobby.screen.SpendEnergy(1, "Lottery", false));
    EXPECT_EQ(lobby.profile.m_uEnergy, 7u);
    lobby.screen.RefundEnergy("Spy");
    lobby.screen.RefundEnergy("Spy");
    EXPECT_EQ(lobby.profile.m_uEnergy, 9u); // the lottery's spend was not refundable
}

TEST(LobbyChargesTest, QuittingKeepsThePenaltiesAndShowsTheOpponentWinningThePot)
{
    CLobbyScreenWorld lobby(30, 55);
    lobby.profile.Medallions = 50;
    lobby.profile.m_uEnergy = 10;
    lobby.Open(lobby.Record());
    const uint64_t losses = lobby.profile.GetLosses(2);
    ASSERT_TRUE(lobby.screen.ChargeEntry());
    lobby.screen.AwardPayout(false);
    EXPECT_EQ(lobby.profile.m_uEnergy, 8u);
    EXPECT_EQ(lobby.profile.GetLosses(2), losses + 1);
    EXPECT_EQ(lobby.profile.Medallions, 20u);
    EXPECT_EQ(lobby.Lobby().players[1].stats.MedallionsCurrent, 100u - 30u + 55u);
}

TEST(LobbyChargesTest, AForfeitPaysThePotAndOnlyTheLobbysFirstGameCountsForTheBoards)
{
    for (bool rematch : {false, true})
    {
        SCOPED_TRACE(rematch ? "a rematch" : "the first game");
        CLobbyScreenWorld lobby(30, 55);
        lobby.profile.Medallions = 50;
        lobby.profile.m_uEnergy = 10;
        lobby.Open(lobby.Record());
        if (rematch)
            lobby.Lobby().gamesPlayedInLobby = 1;
        const uint64_t losses = lobby.profile.GetLosses(2);
        const uint64_t wins = lobby.profile.GetWins(2);
        const uint64_t winnings = lobby.profile.MedallionWinsTotal;
        ASSERT_TRUE(lobby.screen.ChargeEntry());
        ASSERT_TRUE(lobby.screen.SpendEnergy(3, "Skip Map", false));
        lobby.screen.AwardPayout(true);
        EXPECT_EQ(lobby.profile.Medallions, 20u + 55u);
        EXPECT_EQ(lobby.profile.m_uEnergy, 10u); // quit cost and the lobby's spends are back
        EXPECT_EQ(lobby.profile.GetLosses(2), losses);
        EXPECT_EQ(lobby.profile.GetWins(2), wins + 1);
        EXPECT_EQ(lobby.screen.WasLastPayoutRewarded(), !rematch);
        EXPECT_EQ(lobby.profile.MedallionWinsTotal, winnings + (rematch ? 0u : 55u));
        EXPECT_EQ(lobby.analytics.Count("earnedPowerXP") != 0, !rematch);
    }
}
} // namespace
