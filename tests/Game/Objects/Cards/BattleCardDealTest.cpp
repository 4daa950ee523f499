// A card match's deal (the hand from the deck, alike on both clients, the tutorial's fixed start)
// and the check of a card the opponent says it sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Cards/BattleCardDeal.h"
#include "Game/Objects/Cards/BattleCardRules.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class BattleCardDealTest : public ::testing::Test
{
protected:
    BattleCardDealTest()
    {
        world.bag.m_pQuibFactory = &quibs;
        nlohmann::json cards = nlohmann::json::array();
        for (int n = 0; n <= 15; ++n)
            cards.push_back({{"Name", std::to_string(n)},
                             {"StartingCard", true},
                             {"Quib", {{"Type", "Red"}, {"NumQuibs", 3}, {"UnlockRound", n == 7 ? 10 : 0}}}});
        cards.push_back({{"Name", "40"}, {"Tower", {{"Type", "TackTower"}}}});
        world.LoadCards(cards);
        rules.GetInfo().QuibUnlockRoundOffset = 0;
        rules.GetInfo().QuibUnlockRoundMultiplier = 1.0f;
    }
    ~BattleCardDealTest() override { world.bag.m_pQuibFactory = nullptr; }

    std::vector<const SBattleCardInfo*> Deck()
    {
        return battle_cards::resolve_deck(world.Cards(), world.Cards().GetDefaultDeck());
    }
    static std::vector<std::string> Names(const CGameProfile& profile)
    {
        std::vector<std::string> names;
        for (const SBattleCardInfo* card : profile.m_Hand)
            names.push_back(card != nullptr ? card->m_sName : "-");
        names.push_back(profile.m_pNextCard != nullptr ? profile.m_pNextCard->m_sName : "-");
        return names;
    }

    CQuibFactory quibs;
    CProfileOperationsWorld world;
    CGameRules rules;
};
} // namespace

TEST_F(BattleCardDealTest, BothClientsDealASideAlikeAndTheSidesDiffer)
{
    CGameProfile here;
    CGameProfile there;
    CGameProfile other;
    const uint32_t seed = battle_cards::match_card_seed("match-17");
    EXPECT_EQ(seed, battle_cards::match_card_seed("match-17"));
    battle_cards::deal_match_hand(here, rules, world.Cards(), Deck(), seed, 0);
    battle_cards::deal_match_hand(there, rules, world.Cards(), Deck(), seed, 0);
    battle_cards::deal_match_hand(other, rules, world.Cards(), Deck(), seed, 1);
    EXPECT_EQ(Names(here), Names(there));
    EXPECT_NE(Names(here), Names(other));
    for (const std::string& name : Names(here))
        EXPECT_NE(name, "-");
    EXPECT_EQ(here.m_Deck.size(), 15u - 6u) << "five in the hand and the next card came off the pile";
}

TEST_F(BattleCardDealTest, AFixedStartTakesTheDeckInOrderAndKeepsTheNextCard)
{
    rules.GetInfo().ForceStartingHand = true;
    CGameProfile profile;
    battle_cards::deal_match_hand(profile, rules, world.Cards(), Deck(), 5, 0);
    EXPECT_EQ(Names(profile), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));

    // The tutorial always shows its own card next, use after use.
    rules.GetInfo().LoadTutorialScreens = true;
    battle_cards::deal_match_hand(profile, rules, world.Cards(), Deck(), 5, 0);
    EXPECT_EQ(Names(profile), (std::vector<std::string>{"0", "1", "2", "3", "4", "9"}));
    profile.ReplaceHandCard(2);
    EXPECT_EQ(Names(profile), (std::vector<std::string>{"0", "1", "9", "3", "4", "9"}));
}

TEST_F(BattleCardDealTest, DeckNamesTheListLacksAreLeftOut)
{
    CCaptureLog log;
    const auto deck = battle_cards::resolve_deck(world.Cards(), {"1", "", "99", "2"});
    ASSERT_EQ(deck.size(), 2u);
    EXPECT_EQ(deck[0]->m_sName, "1");
    EXPECT_EQ(deck[1]->m_sName, "2");
    EXPECT_TRUE(log.HasLineContaining("Battle card 99 of the deck is not in the card list"));
}

TEST_F(BattleCardDealTest, AnOpponentsCardIsCheckedBeforeItActs)
{
    CRoundManager rounds;
    CGameProfile profile;
    rules.GetInfo().UseCards = true;
    rounds.m_CurrentRound = 5;
    struct SCase
    {
        const char* name;
        std::vector<int32_t> deck;
        bool accepted;
        const char* why;
    };
    const SCase cases[] = {
        {"3", {}, true, ""},
        {"3", {1, 2, 3}, true, ""},
        {"3", {1, 2}, false, "the card is not in the sender's deck"},
        {"7", {}, false, "the card's round has not come"},
        {"40", {}, false, "the card sends no quibs"},
        {"77", {}, false, "no such card"},
        {"", {}, false, "no such card"},
        {"99999999999999999999", {}, false, "no such card"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::string why;
        const SBattleCardInfo* card =
            battle_cards::check_opponent_quib_card(world.Cards(), row.name, &rules, &rounds, &profile, row.deck, why);
        EXPECT_EQ(card != nullptr, row.accepted);
        if (!row.accepted)
        {
            EXPECT_EQ(why, row.why);
        }
    }
    rules.GetInfo().UseCards = false;
    std::string why;
    EXPECT_EQ(battle_cards::check_opponent_quib_card(world.Cards(), "3", &rules, &rounds, &profile, {}, why), nullptr);
}
