// The lobby's player card: its record line and the marks the lobby's steps show on it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Game/Objects/UserInterface/PlayerCard.h"

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/ProfileSkinDataList.h"
#include "Game/Application/GameSystemPointers.h"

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

TEST(PlayerCardTest, ThePanelIsTheProfileSkinsLayoutWhenTheSkinIsKnownElseTheSidesColour)
{
    CProfileSkinDataList skins;
    skins.RebuildCache({{{"ID", "GildedCard"}, {"DisplayIcon", "gold_player_profile_panel.json"}},
                        {{"ID", "Blank"}, {"DisplayName", "no panel named"}}},
                       true);
    CGameSystemPointers pointers{IBasePointers()};
    pointers.m_pProfileSkins = &skins;
    const struct
    {
        const char* what;
        CGameSystemPointers* pointers;
        const char* skin;
        bool blue;
        const char* panel;
    } rows[] = {
        {"a known skin", &pointers, "GildedCard", true, "gold_player_profile_panel.json"},
        {"the opponent's known skin", &pointers, "GildedCard", false, "gold_player_profile_panel.json"},
        {"no skin", &pointers, "", true, "blue_player_profile_panel.json"},
        {"an unknown skin", &pointers, "NoSuchSkin", false, "red_player_profile_panel.json"},
        {"a skin naming no panel", &pointers, "Blank", true, "blue_player_profile_panel.json"},
        {"no skin list", nullptr, "GildedCard", false, "red_player_profile_panel.json"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CPlayerCard::PanelLayoutName(row.pointers, row.skin, row.blue), row.panel) << row.what;

    // The card takes the skin's panel, and another one on a refresh.
    SPlayerCardLook look;
    look.pointers = &pointers;
    look.profileSkin = "GildedCard";
    CPlayerCard card(look);
    EXPECT_EQ(card.GetPanelLayout(), "gold_player_profile_panel.json");
    card.Refresh(nullptr, look.stats, "", "", 0);
    EXPECT_EQ(card.GetPanelLayout(), "blue_player_profile_panel.json");
    EXPECT_NE(card.GetPanel(), nullptr);
    card.DeleteChildren();
}

TEST(PlayerCardTest, AShareWonHasOneIconAndWinsAndLossesEachHaveTheirs)
{
    SPlayerStats stats("someone");
    stats.Wins = 12;
    stats.Losses = 3;
    for (const bool percentage : {true, false})
    {
        SCOPED_TRACE(percentage);
        SPlayerCardLook look;
        look.stats = stats;
        look.winPercentage = percentage;
        CPlayerCard card(look);
        ASSERT_NE(card.GetWinsIcon(), nullptr);
        EXPECT_TRUE(card.GetWinsIcon()->m_bVisible);
        EXPECT_EQ(card.GetLossesIcon()->m_bVisible, !percentage);
        EXPECT_EQ(card.GetLossesTextObject()->m_bVisible, !percentage);
        EXPECT_EQ(card.GetRecordTextObject()->GetText(), percentage ? "80%" : "12");
        if (!percentage)
        {
            EXPECT_EQ(card.GetLossesTextObject()->GetText(), "3");
            // Icon, number, icon, number, towards the card's outer end.
            EXPECT_LT(card.GetWinsIcon()->GetX(), card.GetRecordTextObject()->GetX());
            EXPECT_LT(card.GetRecordTextObject()->GetX(), card.GetLossesIcon()->GetX());
            EXPECT_LT(card.GetLossesIcon()->GetX(), card.GetLossesTextObject()->GetX());
        }
        EXPECT_EQ(card.GetRecordText(), percentage ? "80%" : "12 3");
        card.DeleteChildren();
    }
}
