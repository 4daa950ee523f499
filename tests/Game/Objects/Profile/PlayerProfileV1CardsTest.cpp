// Battle cards and decks in the profile: deck editing and limits, lock state, unlocking by wins and
// the repair of decks.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Events/CardUnlocked.h"
#include "Game/Factories/TowerFactory.h"
#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using tDeck = std::vector<std::string>;

// A starting card named s<n>.
nlohmann::json StartingCard(int n)
{
    return {{"Name", "s" + std::to_string(n)}, {"StartingCard", true}, {"UnlockMethod", "Unlocked"}};
}

// Fifteen starting cards s0 to s14, then the cards given.
nlohmann::json CardsWithFullDefaultDeck(const nlohmann::json& more)
{
    nlohmann::json cards = nlohmann::json::array();
    for (int i = 0; i < 15; ++i)
        cards.push_back(StartingCard(i));
    for (const auto& card : more)
        cards.push_back(card);
    return cards;
}

class PlayerProfileV1CardsTest : public ::testing::Test
{
protected:
    PlayerProfileV1CardsTest() { world.bag.Own(world.bag.m_OwnedTowerFactory, std::make_unique<CTowerFactory>()); }

    CPlayerProfileV1& Profile() { return world.Profile(); }

    // Loads the cards and builds the profile's decks again from them.
    void LoadCards(const nlohmann::json& cards)
    {
        world.LoadCards(cards);
        Profile().BattleCardDecksNew.clear();
        Profile().SetupDefaultDecks();
    }

    // A tower definition whose tiers cost the given battle score (tiers 1 and 2 share the first).
    void DefineTower(const std::string& name, const std::vector<uint32_t>& battleScores)
    {
        auto info = std::make_shared<STowerInfo>();
        for (uint32_t score : battleScores)
            info->upgradeGateways[0].emplace_back(score, 0);
        world.bag.m_pTowerFactory->GetFactoryData()->m_Cache[name + ".tower"] = info;
    }

    CProfileOperationsWorld world;
};

TEST_F(PlayerProfileV1CardsTest, AFreshRecordGetsThreeDecksAfterTheDefaultDeck)
{
    LoadCards(CardsWithFullDefaultDeck(nlohmann::json::array()));
    ASSERT_EQ(Profile().BattleCardDecksNew.size(), 3u);
    EXPECT_EQ(Profile().GetDeck(0), world.Cards().GetDefaultDeck());
    for (int deck : {1, 2})
    {
        EXPECT_EQ(Profile().GetDeck(deck), tDeck(15, "")) << deck;
        EXPECT_EQ(Profile().GetNumCardsInDeck(deck), 0) << deck;
    }
    EXPECT_EQ(Profile().GetNumCardsInDeck(0), 15);
}

TEST_F(PlayerProfileV1CardsTest, DefaultDecksWaitForTheCardList)
{
    CPlayerProfileV1 loose;
    EXPECT_TRUE(loose.BattleCardDecksNew.empty()) << "no pointer bag, no decks";

    world.LoadCards({StartingCard(0), StartingCard(1)});
    Profile().BattleCardDecksNew = {tDeck{"kept"}};
    Profile().SetupDefaultDecks();
    EXPECT_EQ(Profile().BattleCardDecksNew.size(), 1u) << "a profile with decks keeps them";
    Profile().BattleCardDecksNew.clear();
    Profile().SetupDefaultDecks();
    EXPECT_EQ(Profile().GetDeck(0), (tDeck{"s0", "s1"}));
    EXPECT_EQ(Profile().GetDeck(2), tDeck(2, "")) << "the other decks are as long as the first";
}

TEST_F(PlayerProfileV1CardsTest, DecksAreCappedAtFive)
{
    LoadCards(CardsWithFullDefaultDeck(nlohmann::json::array()));
    Profile().AddDeck();
    ASSERT_EQ(Profile().BattleCardDecksNew.size(), 4u);
    EXPECT_EQ(Profile().GetDeck(3), tDeck(15, ""));
    Profile().AddDeck();

    CCaptureLog log;
    Profile().AddDeck();
    EXPECT_EQ(Profile().BattleCardDecksNew.size(), 5u);
    EXPECT_TRUE(log.HasLineContaining("CPlayerProfileV1::AddDeck() - already have max decks"));
}

TEST_F(PlayerProfileV1CardsTest, BadDeckAndSlotIndicesAssertAndFallBack)
{
    LoadCards(CardsWithFullDefaultDeck(nlohmann::json::array()));
    CCaptureLog log;
    EXPECT_FALSE(Profile().AddCardToDeck(0, "s3", 15));
    EXPECT_TRUE(log.HasLineContaining("CPlayerProfileV1::AddCardToDeck() - _iPos out of bounds"));
    EXPECT_FALSE(Profile().AddCardToDeck(3, "s3", 0));
    EXPECT_TRUE(log.HasLineContaining("CPlayerProfileV1::AddCardToDeck() - _iDeck out of bounds"));
    EXPECT_FALSE(Profile().AddCardToDeck(-1, "s3", 0));
    EXPECT_EQ(Profile().GetDeck(9), world.Cards().GetDefaultDeck()) << "not an empty deck";
    EXPECT_TRUE(log.HasLineContaining("CPlayerProfileV1::GetDeck() - _iDeck out of bounds"));
    EXPECT_EQ(Profile().GetCard(0, -1), "");
    EXPECT_TRUE(log.HasLineContaining("CPlayerProfileV1::GetCard() - _iPos out of bounds"));
    EXPECT_EQ(Profile().GetCard(5, 0), "");
    EXPECT_FALSE(Profile().IsCardInDeck(7, "s1"));
    EXPECT_EQ(Profile().GetNumCardsInDeck(7), 0);
    EXPECT_TRUE(log.HasLineContaining("CPlayerProfileV1::GetNumCardsInDeck() - _iDeckID out of bounds"));

    const auto decks = Profile().BattleCardDecksNew;
    Profile().ClearDeck(3);
    Profile().ReplaceDeck(-2, tDeck{"x"});
    EXPECT_EQ(Profile().BattleCardDecksNew, decks);
    EXPECT_TRUE(log.HasLineContaining("CPlayerProfileV1::ClearDeck() - _iDeckID out of bounds"));
    EXPECT_TRUE(log.HasLineContaining("CPlayerProfileV1::ReplaceDeck() - _iDeckID out of bounds"));
}

TEST_F(PlayerProfileV1CardsTest, DeckEditingPutsCardsInSlots)
{
    LoadCards(CardsWithFullDefaultDeck(nlohmann::json::array()));
    EXPECT_TRUE(Profile().AddCardToDeck(1, "s4", 14));
    EXPECT_TRUE(Profile().AddCardToDeck(2, "s4", 0));
    EXPECT_EQ(Profile().GetCard(1, 14), "s4");
    EXPECT_TRUE(Profile().IsCardInDeck(1, "s4"));
    EXPECT_TRUE(Profile().IsCardInDeck(1, "")) << "an empty id matches an empty slot";
    EXPECT_FALSE(Profile().IsCardInDeck(0, ""));
    EXPECT_EQ(Profile().GetNumCardsInDeck(1), 1);

    Profile().ReplaceDeck(1, tDeck{"a", "", "b"});
    EXPECT_EQ(Profile().GetDeck(1), (tDeck{"a", "", "b"}));
    Profile().ClearDeck(1);
    EXPECT_EQ(Profile().GetDeck(1), tDeck(15, ""));
}

TEST_F(PlayerProfileV1CardsTest, RepairFillsDeckZeroAndEmptiesBadSlotsElsewhere)
{
    LoadCards(CardsWithFullDefaultDeck({{{"Name", "won"}, {"UnlockMethod", "Win"}, {"UnlockWin", {{"Count", 4}}}}}));
    tDeck zero = world.Cards().GetDefaultDeck();
    zero[4] = "won";     // locked
    zero[7] = "unknown"; // not a card
    zero.resize(12);     // three slots short
    Profile().ReplaceDeck(0, zero);
    Profile().ReplaceDeck(1, tDeck{"s1", "won", "unknown", "", "s2"});
    Profile().SetCurrentDeck(1);

    CCaptureLog log;
    Profile().FixInvalidDecks();

    const tDeck repaired = Profile().GetDeck(0);
    ASSERT_EQ(repaired.size(), 15u);
    EXPECT_EQ(Profile().GetNumCardsInDeck(0), 15);
    EXPECT_EQ(repaired[4], "s4") << "the first default card missing from the deck";
    EXPECT_EQ(repaired[7], "s7");
    EXPECT_EQ(repaired[12], "s12");
    EXPECT_EQ(Profile().GetDeck(1), (tDeck{"s1", "", "", "", "s2", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(Profile().GetCurrentDeck(), 0) << "a deck that is not full cannot be played";
    EXPECT_TRUE(log.HasLineContaining("could not find key unknown"));
}

TEST_F(PlayerProfileV1CardsTest, RepairKeepsAFullCurrentDeckAndResetsAnOutOfRangeOne)
{
    LoadCards(CardsWithFullDefaultDeck(nlohmann::json::array()));
    Profile().ReplaceDeck(2, world.Cards().GetDefaultDeck());
    Profile().SetCurrentDeck(2);
    Profile().FixInvalidDecks();
    EXPECT_EQ(Profile().GetCurrentDeck(), 2);

    Profile().SetCurrentDeck(7);
    CCaptureLog log;
    Profile().FixInvalidDecks();
    EXPECT_EQ(Profile().GetCurrentDeck(), 0);
}

TEST_F(PlayerProfileV1CardsTest, CardsUnlockByTheirMethod)
{
    LoadCards({
        {{"Name", "free"}, {"UnlockMethod", "Unlocked"}},
        {{"Name", "won"}, {"UnlockMethod", "Win"}, {"UnlockWin", {{"Count", 4}}}},
        {{"Name", "tack3"}, {"Tower", {{"Type", "TackTower"}, {"Upgrades", {1, 3}}}}},
        {{"Name", "tack2"}, {"Tower", {{"Type", "TackTower"}, {"Upgrades", {2, 0}}}}},
        {{"Name", "ice1"}, {"Tower", {{"Type", "IceTower"}, {"Upgrades", {1, 0}}}}},
    });
    CPlayerProfileV1& p = Profile();
    EXPECT_TRUE(p.IsCardUnlocked("free"));
    EXPECT_FALSE(p.IsCardUnlocked("won"));
    EXPECT_TRUE(p.IsCardUnlocked("tack2")) << "tack tower starts at tier 2";
    EXPECT_FALSE(p.IsCardUnlocked("tack3"));
    EXPECT_FALSE(p.IsCardUnlocked("ice1")) << "the tower is locked";
    EXPECT_EQ(p.GetNumUnlockedCards(), 2u);

    p.UnlockCard("won");
    p.UnlockCard("tack3"); // given: the state says unlocked, the unlock rule still wants the tier
    EXPECT_TRUE(p.IsCardUnlocked("won"));
    EXPECT_FALSE(p.IsCardUnlocked("tack3"));
    EXPECT_EQ(p.GetCardUnlockState("tack3"), eBattleCardLock_Unlocked);

    p.UnlockTowerUpgrade(4, 3);
    EXPECT_TRUE(p.IsCardUnlocked("tack3"));
    EXPECT_EQ(p.GetNumUnlockedCards(), 4u);
}

TEST_F(PlayerProfileV1CardsTest, ALockedTowerCardIsAffordableWhenTheBattleScoreCoversItsTier)
{
    LoadCards({{{"Name", "tack3"}, {"Tower", {{"Type", "TackTower"}, {"Upgrades", {3, 1}}}}},
               {{"Name", "ice0"}, {"Tower", {{"Type", "IceTower"}, {"Upgrades", {0, 0}}}}}});
    DefineTower("TackTower", {100, 0, 300, 500});
    DefineTower("IceTower", {40, 0, 70, 90});
    struct Case
    {
        const char* card;
        uint64_t battleScore;
        eBattleCardLockType state;
    } const cases[] = {
        {"tack3", 299, eBattleCardLock_Locked},
        {"tack3", 300, eBattleCardLock_Affordable},
        {"ice0", 39, eBattleCardLock_Locked},
        {"ice0", 40, eBattleCardLock_Affordable}, // tier 0 prices as tier 1
    };
    for (const Case& c : cases)
    {
        Profile().BattleScore = c.battleScore;
        EXPECT_EQ(Profile().GetCardUnlockState(c.card), c.state) << c.card << " at " << c.battleScore;
    }
}

TEST_F(PlayerProfileV1CardsTest, UnknownCardsAreLockedWithAnAssertion)
{
    LoadCards({{{"Name", "free"}, {"UnlockMethod", "Unlocked"}}});
    CCaptureLog log;
    EXPECT_FALSE(Profile().IsCardUnlocked("nope"));
    EXPECT_EQ(Profile().GetCardUnlockState("nope"), eBattleCardLock_Locked);
    EXPECT_TRUE(log.HasLineContaining("CPlayerProfileV1::IsCardUnlocked() - _sCard not valid card id"));
}

TEST_F(PlayerProfileV1CardsTest, UnlockingACardAlwaysAnnouncesIt)
{
    CProfileEventCounter<CCardUnlocked> unlocked(world.bag.m_pEventManager);
    Profile().UnlockCard("c1");
    Profile().UnlockCard("c1");
    EXPECT_EQ(Profile().UnlockedCards, tDeck{"c1"});
    EXPECT_EQ(unlocked.count, 2);
    ASSERT_TRUE(unlocked.last);
    EXPECT_EQ(unlocked.last->m_sCard, "c1");
}

TEST_F(PlayerProfileV1CardsTest, CardMarksAndChatPacks)
{
    CPlayerProfileV1& p = Profile();
    p.SetNewCard("c", true);
    p.SetNewCard("c", true);
    EXPECT_EQ(p.NewCards, tDeck{"c"});
    p.SetNewCard("c", false);
    EXPECT_FALSE(p.IsCardNew("c"));

    p.SetCardUnlockedPopupSeen("c");
    p.SetCardUnlockedPopupSeen("c");
    EXPECT_TRUE(p.IsCardUnlockedPopupSeen("c"));
    EXPECT_EQ(p.SeenUnlockPopupCards.size(), 2u);

    p.AddChatPack(2);
    p.AddChatPack(2);
    p.AddChatPack(0);
    EXPECT_EQ(p.ChatPacks, (std::vector<uint32_t>{0, 2}));
}

TEST_F(PlayerProfileV1CardsTest, ProgressAddsWithoutWrapping)
{
    CPlayerProfileV1& p = Profile();
    EXPECT_EQ(p.IncrementCardUnlockProgress("c", 0), 0u);
    EXPECT_EQ(p.CardUnlockProgressNew.count("c"), 1u) << "an entry of 0 is made";
    EXPECT_EQ(p.IncrementCardUnlockProgress("c", 3), 3u);
    p.CardUnlockProgressNew["c"] = 0xFFFFFFFFu;
    EXPECT_EQ(p.IncrementCardUnlockProgress("c", 2), 0xFFFFFFFFu);
    p.RemoveProgress("c");
    EXPECT_EQ(p.CardUnlockProgressNew.count("c"), 0u);

    CCaptureLog log;
    p.CardUnlockProgressNew["d"] = 4;
    p.ClearCardUnlockProgress();
    EXPECT_EQ(p.CardUnlockProgressNew.at("d"), 4u);
    EXPECT_TRUE(log.HasLineContaining("Tried to clear card progress in live"));
}

TEST_F(PlayerProfileV1CardsTest, ClubMembersGetAHeadStartOnCardsWonByWins)
{
    LoadCards({
        {{"Name", "six"}, {"Visible", true}, {"UnlockMethod", "Win"}, {"UnlockWin", {{"Count", 6}}}},
        {{"Name", "hidden"}, {"UnlockMethod", "Win"}, {"UnlockWin", {{"Count", 1}}}},
    });
    CProfileEventCounter<CCardUnlocked> unlocked(world.bag.m_pEventManager);
    CPlayerProfileV1& p = Profile();
    p.IncrementCardUnlockProgress("six", 3);
    p.IncrementCardUnlockProgress("hidden", 5);

    p.UpdateCardUnlockProgress();
    EXPECT_FALSE(p.IsCardUnlocked("six")) << "3 of 6 wins without the club";
    EXPECT_EQ(unlocked.count, 0);

    p.SetClubRoomMembership(true); // runs the update: 3 wins plus a bonus of 3
    EXPECT_TRUE(p.IsCardUnlocked("six"));
    EXPECT_TRUE(p.IsCardNew("six"));
    EXPECT_EQ(p.CardUnlockProgressNew.count("six"), 0u);
    EXPECT_EQ(unlocked.count, 1);
    EXPECT_FALSE(p.IsCardUnlocked("hidden")) << "cards not shown are not won";
}

TEST_F(PlayerProfileV1CardsTest, TheCardListFilesCardsAndRepairsDecksOfAnyLength)
{
    LoadCards({StartingCard(0),
               StartingCard(1),
               {{"Name", "w"}, {"UnlockMethod", "Win"}, {"UnlockWin", {{"Count", 7}, {"SpotlightCount", 2}}}}});
    const auto& won = world.Cards().GetCardsForUnlockMethod(BattleCardUnlockMethod::Win);
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(CBattleCardDataList::GetCardBonusWins(*won[0], false, true), 3);
    EXPECT_EQ(CBattleCardDataList::GetCardBonusWins(*won[0], true, true), 0);
    EXPECT_EQ(CBattleCardDataList::GetCardBonusWins(*won[0], false, false), 0);
    EXPECT_EQ(CBattleCardDataList::GetCardRequiredWins(*won[0], false), 7);
    EXPECT_EQ(CBattleCardDataList::GetCardRequiredWins(*won[0], true), 2);
    EXPECT_TRUE(world.Cards().GetCardsForUnlockMethod(BattleCardUnlockMethod::Tower).empty());

    // Every default card is already there: an invalid slot of deck 0 keeps its value.
    tDeck deck{"s0", "s1", "w"};
    world.Cards().FixInvalidDeck(Profile(), deck, 0);
    EXPECT_EQ(deck.size(), 15u);
    EXPECT_EQ(deck[2], "w");
    tDeck longDeck(20, "s0");
    world.Cards().FixInvalidDeck(Profile(), longDeck, 1);
    EXPECT_EQ(longDeck, tDeck(15, "s0"));
}
} // namespace
