#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBattleCardDataList;
class CTowerFactory;

// The deck of battle cards the card-battle lobby deals when a player has none of their own: 15
// distinct visible cards spread over the tower costs.
class CRandomBattleDeck
{
public:
    static constexpr size_t kDeckSize = 15;

    // What the deal looks at of one card definition.
    struct SCandidate
    {
        std::string name;
        bool visible = false;
        bool hasTower = false;
        int64_t cost = 0; // of the card's tower
    };
    // Draws a whole number from 0 to below the bound (the C library's rand modulo the bound).
    using Draw = std::function<uint32_t(uint32_t bound)>;

    // Shuffles the candidates and takes cards in shuffled order while their cost band has room,
    // else while free picks are left. With too few visible cards the deck comes out short.
    static std::vector<std::string> Generate(std::vector<SCandidate> candidates, const Draw& draw);
    // The same over the game's card definitions and tower costs.
    static std::vector<std::string> Generate(const CBattleCardDataList& cards, CTowerFactory* towers);
    // A deck the match can be played with.
    static bool IsComplete(const std::vector<std::string>& deck) { return deck.size() == kDeckSize; }
    // The cost band of a card: 0 for 2001 and up, 1 for 1001 to 2000, 2 for 0 to 1000, 3 for a
    // negative cost or no tower.
    static int CostBand(const SCandidate& card);
    // The alert of a Ready press with a deck that is not complete; deckIndex counts from 0.
    static std::string IncompleteDeckMessage(int deckIndex);
    // The whole seconds the deck view shows for the loadout's remaining time.
    static int CountdownSeconds(float remaining);
};
