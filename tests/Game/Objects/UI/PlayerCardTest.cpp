// The lobby's player card: its record line and the marks the lobby's steps show on it.
#include <gtest/gtest.h>

#include "Game/Objects/UI/PlayerCard.h"

TEST(PlayerCardTest, TheRecordIsTheShareWonOrTheWinsAndLossesOfTheMode)
{
    const struct
    {
        const char* what;
        unsigned long long wins, losses, cardWins, cardLosses;
        uint32_t mode;
        bool percentage;
        const char* record;
    } rows[] = {
        {"three of four won", 3, 1, 0, 0, 2, true, "75%"},
        {"rounded down", 2, 1, 0, 0, 2, true, "66%"},
        {"no games yet", 0, 0, 0, 0, 2, true, "0%"},
        {"wins and losses", 3, 1, 0, 0, 2, false, "3 1"},
        {"card battles count their own", 3, 1, 7, 2, CPlayerCard::kCardBattleMode, false, "7 2"},
        {"card battles' share", 3, 1, 1, 3, CPlayerCard::kCardBattleMode, true, "25%"},
    };
    for (const auto& row : rows)
    {
        SPlayerStats stats("someone");
        stats.Wins = row.wins;
        stats.Losses = row.losses;
        stats.WinsCard = row.cardWins;
        stats.LossesCard = row.cardLosses;
        EXPECT_EQ(CPlayerCard::FormatRecord(stats, row.mode, row.percentage), row.record) << row.what;
    }
}

TEST(PlayerCardTest, ReadyAwaitingAndSkipMarksShowAndHide)
{
    SPlayerCardLook look;
    look.stats.Name = "Ana";
    CPlayerCard card(look);
    EXPECT_EQ(card.GetName(), "Ana");
    EXPECT_FALSE(card.IsReadyShown());
    EXPECT_FALSE(card.IsAwaitingShown());
    EXPECT_FALSE(card.IsSkipShown());

    card.ShowAwaitingPlayerJoin(true);
    EXPECT_TRUE(card.IsAwaitingShown());
    card.SetReady(true);
    EXPECT_TRUE(card.IsReadyShown());
    EXPECT_FALSE(card.IsAwaitingShown()) << "a ready player is no longer awaited";
    card.HideReadyState();
    EXPECT_FALSE(card.IsReadyShown());
    card.ShowSkip(true);
    EXPECT_TRUE(card.IsSkipShown());
    card.DeleteChildren();
}

TEST(PlayerCardTest, TheKeyAnimationShowsTheKeysAsTheLobbyPlaysAndHidesIt)
{
    SPlayerCardLook look;
    CPlayerCard card(look);
    EXPECT_FALSE(card.IsKeyAnimationShown());
    const struct
    {
        int32_t keys;
        bool shown;
        const char* text;
    } rows[] = {
        {3, true, "+3 KEYS"},
        {1, true, "+1 KEY"},
        {0, false, nullptr},
        {-2, false, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.keys);
        card.PlayKeyAnimation(row.keys);
        EXPECT_EQ(card.IsKeyAnimationShown(), row.shown);
        EXPECT_EQ(card.GetKeyCount(), row.shown ? row.keys : 0);
        if (row.text != nullptr)
        {
            EXPECT_EQ(card.GetKeyText(), row.text);
        }
    }
    card.PlayKeyAnimation(5);
    card.HideKeyAnimation();
    EXPECT_FALSE(card.IsKeyAnimationShown());
    card.DeleteChildren();
}

TEST(PlayerCardTest, RefreshShowsTheNewRecordSkinAndClan)
{
    SPlayerCardLook look;
    look.stats.Name = "Waiting";
    look.winPercentage = true;
    CPlayerCard card(look);
    card.ShowAwaitingPlayerJoin(true);

    SPlayerStats opponent("rival-id");
    opponent.Name = "Rival";
    opponent.WinsCard = 1;
    opponent.LossesCard = 1;
    card.Refresh(nullptr, opponent, "gold_skin", "clan-7", CPlayerCard::kCardBattleMode);
    EXPECT_EQ(card.GetName(), "Rival");
    EXPECT_EQ(card.GetRecordText(), "50%");
    EXPECT_EQ(card.GetProfileSkin(), "gold_skin");
    EXPECT_EQ(card.GetClanId(), "clan-7");
    EXPECT_TRUE(card.IsAwaitingShown()) << "the lobby hides the mark itself";
    card.DeleteChildren();
}
