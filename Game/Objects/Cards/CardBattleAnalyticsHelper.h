#pragma once

#include <string>
#include <vector>

// The analytics events of battle cards: a card played or trashed in a match, a deck the player
// changed, a deck repaired because it held cards that cannot stand in it. Main thread.
namespace CardBattleAnalyticsHelper
{
enum CardUsage : int
{
    CardUsage_Tower = 0,
    CardUsage_Quib = 1,
    CardUsage_Trash = 2,
};

// "tower", "quib", "trash"; "Unknown" for any other value.
const char* UsageName(int usage);

// "usedBattleCard": the card, how it was used, the rule set, the round and the whole seconds of
// match time.
void UsedCard(const std::string& cardName, CardUsage usage, const std::string& ruleSet, int round, double gameTime);
// "cardDeckChanged" for a deck whose bit field is not empty; nothing otherwise.
void DeckChanged(const std::vector<std::string>& deck, int deckIndex);
// "cardDeckInvalid": the deck before and after its repair.
void DeckInvalid(const std::vector<std::string>& before, const std::vector<std::string>& after, int deckIndex);
// A '0'/'1' text with a '1' at the number of every card in the deck (a name's leading decimal
// number, 0 without one), as long as the highest such position plus one. Numbers above the
// highest card number set nothing: names come from profiles and peers.
std::string GetBitfieldFromDeck(const std::vector<std::string>& deck);
} // namespace CardBattleAnalyticsHelper
