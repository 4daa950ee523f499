// The dealt battle-card deck: distinct visible cards within the cost bands, short when the cards
// run out, and the deck step's texts.
#include "Game/Screens/Generic/Menu/Lobby/RandomBattleDeck.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>

namespace
{
std::vector<CRandomBattleDeck::SCandidate> Candidates(int perBand, bool visible = true)
{
    std::vector<CRandomBattleDeck::SCandidate> cards;
    const std::array<int64_t, 4> costs = {2500, 1500, 500, -1};
    for (int band = 0; band < 4; ++band)
    {
        for (int i = 0; i < perBand; ++i)
            cards.push_back({"card" + std::to_string(band) + "_" + std::to_string(i), visible, band != 3,
                             costs[static_cast<size_t>(band)]});
    }
    return cards;
}

CRandomBattleDeck::Draw Seeded(uint32_t seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](uint32_t bound) { return static_cast<uint32_t>((*engine)() % bound); };
}
} // namespace

TEST(RandomBattleDeckTest, FifteenDistinctCardsWithinTheCostQuotas)
{
    std::map<std::string, int> bandOf;
    for (const auto& card : Candidates(10))
        bandOf[card.name] = CRandomBattleDeck::CostBand(card);
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        const std::vector<std::string> deck = CRandomBattleDeck::Generate(Candidates(10), Seeded(seed));
        ASSERT_EQ(deck.size(), CRandomBattleDeck::kDeckSize) << "seed " << seed;
        EXPECT_EQ(std::set<std::string>(deck.begin(), deck.end()).size(), deck.size()) << "seed " << seed;
        std::array<int, 4> perBand{};
        for (const std::string& name : deck)
            ++perBand[static_cast<size_t>(bandOf[name])];
        // Each band's quota plus the four free picks at most.
        EXPECT_LE(perBand[0], 7) << "seed " << seed;
        EXPECT_LE(perBand[1], 7) << "seed " << seed;
        EXPECT_LE(perBand[2], 8) << "seed " << seed;
        EXPECT_LE(perBand[3], 5) << "seed " << seed;
        EXPECT_TRUE(CRandomBattleDeck::IsComplete(deck));
    }
}

TEST(RandomBattleDeckTest, TooFewVisibleCardsGiveAShortIncompleteDeck)
{
    std::vector<CRandomBattleDeck::SCandidate> cards = Candidates(1);
    for (auto hidden : Candidates(5, false))
        cards.push_back(hidden);
    const std::vector<std::string> deck = CRandomBattleDeck::Generate(cards, Seeded(3));
    EXPECT_EQ(deck.size(), 4u) << "only the visible cards are dealt";
    EXPECT_FALSE(CRandomBattleDeck::IsComplete(deck));
    EXPECT_TRUE(CRandomBattleDeck::Generate({}, Seeded(3)).empty());
}

TEST(RandomBattleDeckTest, CostBandsFollowTheTowersCost)
{
    struct SCase
    {
        bool hasTower;
        int64_t cost;
        int band;
    };
    const SCase cases[] = {{true, 2001, 0}, {true, 2000, 1}, {true, 1001, 1}, {true, 1000, 2},
                           {true, 0, 2},    {true, -5, 3},   {false, 400, 3}};
    for (const SCase& row : cases)
        EXPECT_EQ(CRandomBattleDeck::CostBand({"c", true, row.hasTower, row.cost}), row.band) << row.cost;
}

TEST(RandomBattleDeckTest, TheDeckStepsTextsCountFromOneAndRoundUp)
{
    EXPECT_NE(CRandomBattleDeck::IncompleteDeckMessage(0).find("(Deck 1)."), std::string::npos);
    EXPECT_NE(CRandomBattleDeck::IncompleteDeckMessage(2).find("(Deck 3)."), std::string::npos);
    EXPECT_EQ(CRandomBattleDeck::CountdownSeconds(4.2f), 5);
    EXPECT_EQ(CRandomBattleDeck::CountdownSeconds(5.0f), 5);
    EXPECT_EQ(CRandomBattleDeck::CountdownSeconds(0.01f), 1);
    EXPECT_EQ(CRandomBattleDeck::CountdownSeconds(-1.0f), 0);
}
