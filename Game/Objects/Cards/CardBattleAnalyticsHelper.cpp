#include "Game/Objects/Cards/CardBattleAnalyticsHelper.h"

#include <cmath>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Game/Factories/BattleCardDataList.h"

namespace
{
// Where the card events go.
constexpr unsigned int kAnalyticsDestination = 2;

void Send(const REZodedudadData& data, AnalyticsEventGroups::Group group)
{
    REZodedudad::Instance()->SendDataEvent(data, true, group, kAnalyticsDestination);
}
} // namespace

namespace CardBattleAnalyticsHelper
{
const char* UsageName(int usage)
{
    switch (usage)
    {
    case CardUsage_Tower:
        return "tower";
    case CardUsage_Quib:
        return "quib";
    case CardUsage_Trash:
        return "trash";
    default:
        return "Unknown";
    }
}

void UsedCard(const std::string& cardName, CardUsage usage, const std::string& ruleSet, int round, double gameTime)
{
    // Whole seconds, cut towards zero; a clock that is not a number reports 0.
    const long long seconds =
        std::isfinite(gameTime) && std::fabs(gameTime) < 9.0e15 ? static_cast<long long>(gameTime) : 0;
    REZodedudadData data("usedBattleCard");
    data.AddPair("card_id", cardName)
        .AddPair("usage", UsageName(usage))
        .AddPair("ruleset", ruleSet)
        .AddPair("round", round)
        .AddPair("game_time", seconds);
    Send(data, AnalyticsEventGroups::Gameplay);
}

void DeckChanged(const std::vector<std::string>& deck, int deckIndex)
{
    if (deck.empty())
        return;
    const std::string bits = GetBitfieldFromDeck(deck);
    if (bits.empty())
        return;
    REZodedudadData data("cardDeckChanged");
    data.AddPair("deck_slot", deckIndex).AddPair("deck", bits);
    Send(data, AnalyticsEventGroups::Global);
}

void DeckInvalid(const std::vector<std::string>& before, const std::vector<std::string>& after, int deckIndex)
{
    REZodedudadData data("cardDeckInvalid");
    data.AddPair("deck_slot", deckIndex)
        .AddPair("deck_invalid", GetBitfieldFromDeck(before))
        .AddPair("deck_invalid_size", static_cast<unsigned long>(before.size()))
        .AddPair("deck_fixed", GetBitfieldFromDeck(after))
        .AddPair("deck_fixed_size", static_cast<unsigned long>(after.size()));
    Send(data, AnalyticsEventGroups::Global);
}

std::string GetBitfieldFromDeck(const std::vector<std::string>& deck)
{
    std::string bits;
    for (const std::string& name : deck)
    {
        if (name.empty())
            continue;
        const int64_t number = CBattleCardDataList::CardNumberOf(name);
        if (number < 0 || number > CBattleCardDataList::c_uHighestCardNumber)
            continue;
        if (bits.size() <= static_cast<size_t>(number))
            bits.resize(static_cast<size_t>(number) + 1, '0');
        bits[number] = '1';
    }
    return bits;
}
} // namespace CardBattleAnalyticsHelper
