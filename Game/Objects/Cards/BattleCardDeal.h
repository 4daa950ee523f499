#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBattleCardDataList;
class CGame;
class CGameProfile;
class CGameRules;
class CGameSystemPointers;
struct SBattleCardInfo;
struct SGameScreenPacket;

namespace battle_cards
{
// The name of the card the card-battle tutorial always shows as the next card.
constexpr const char* kTutorialCardName = "9";

// The cards of a deck that the list knows, in deck order; unknown names are logged and left out.
std::vector<const SBattleCardInfo*> resolve_deck(CBattleCardDataList& cards, const std::vector<std::string>& names);

// Deals a side's starting hand from its deck under the match's rules: the deck becomes the draw
// pile (shuffled from the side's own sequence unless the rules say not to), five cards go into the
// hand and the next card is chosen. With "ForceStartingHand" the hand is the deck's first five in
// order and the next card stays fixed: the tutorial card in a tutorial match, else the sixth.
// Both clients deal a side alike: the shuffle is seeded from the match seed and the side.
void deal_match_hand(CGameProfile& profile, const CGameRules& rules, CBattleCardDataList& cards,
                     const std::vector<const SBattleCardInfo*>& deck, uint32_t matchSeed, uint32_t side);

// A match seed both clients compute alike from the match's id.
uint32_t match_card_seed(const std::string& matchId);
// A card match deals both sides' hands before the HUD shows them: each side's deck from the
// packet's card numbers, else the local player's current deck (or the default deck, as the rules
// say), else the default deck. Nothing outside a card match or without the card list.
struct SMatchDealing
{
    const SGameScreenPacket* packet = nullptr;
    const CGameRules* rules = nullptr;
    CGameSystemPointers* bag = nullptr; // the card list and the local player
    std::array<CGame*, 2> sides{};
    int localSide = 0;
};
void deal_match_hands(const SMatchDealing& match);
} // namespace battle_cards
