#include "Game/Screens/Generic/Menu/Lobby/RandomBattleDeck.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerFactory.h"

namespace
{
// Cards per cost band: 2001 and up, 1001 to 2000, 0 to 1000, negative or no tower.
constexpr std::array<int, 4> kBandQuotas = {3, 3, 4, 1};
constexpr int kFreePicks = 4;
} // namespace

int CRandomBattleDeck::CostBand(const SCandidate& card)
{
    if (!card.hasTower || card.cost < 0)
        return 3;
    if (card.cost >= 2001)
        return 0;
    if (card.cost >= 1001)
        return 1;
    return 2;
}

std::vector<std::string> CRandomBattleDeck::Generate(std::vector<SCandidate> candidates, const Draw& draw)
{
    // 1. The shuffle: each position swaps with one at or before it.
    for (size_t i = candidates.size(); i > 1; --i)
    {
        const size_t j = draw ? draw(static_cast<uint32_t>(i)) % i : 0;
        std::swap(candidates[i - 1], candidates[j]);
    }

    // 2.-4. Take cards in shuffled order while their band, or the free picks, have room; the walk
    // ends with the list, so a short list gives a short deck.
    std::array<int, 4> quotas = kBandQuotas;
    int freePicks = kFreePicks;
    std::vector<std::string> deck;
    for (const SCandidate& card : candidates)
    {
        if (deck.size() == kDeckSize)
            break;
        if (!card.visible || std::find(deck.begin(), deck.end(), card.name) != deck.end())
            continue;
        int& quota = quotas[static_cast<size_t>(CostBand(card))];
        if (quota > 0)
            --quota;
        else if (freePicks > 0)
            --freePicks;
        else
            continue;
        deck.push_back(card.name);
    }
    return deck;
}

std::vector<std::string> CRandomBattleDeck::Generate(const CBattleCardDataList& cards, CTowerFactory* towers)
{
    std::vector<SCandidate> candidates;
    for (size_t i = 0; i < cards.GetCount(); ++i)
    {
        const SBattleCardInfo* card = const_cast<CBattleCardDataList&>(cards).GetInfo(static_cast<unsigned>(i));
        if (card == nullptr)
            continue;
        SCandidate candidate;
        candidate.name = card->m_sName;
        candidate.visible = cards.IsCardVisible(card);
        const SBattleCardTowerSection* tower = card->GetTowerSection();
        candidate.hasTower = tower != nullptr;
        if (tower != nullptr && towers != nullptr)
        {
            const STowerInfo* info =
                towers->GetInfo(towers->FlagToString(CTowerFactory::eCategory_TowerType, tower->m_uType));
            candidate.cost = info != nullptr ? static_cast<int64_t>(info->baseCost) : 0;
        }
        candidates.push_back(std::move(candidate));
    }
    return Generate(std::move(candidates),
                    [](uint32_t bound) { return static_cast<uint32_t>(CGlobalRandom::Rand()) % std::max(1u, bound); });
}

std::string CRandomBattleDeck::IncompleteDeckMessage(int deckIndex)
{
    return StringHelper::Format("You must have 15 cards in your deck.\n\nAdd more cards or press Ready to use your "
                                "most recent valid deck (Deck %i).",
                                deckIndex + 1);
}

int CRandomBattleDeck::CountdownSeconds(float remaining)
{
    if (!(remaining > 0.0f))
        return 0;
    return static_cast<int>(std::ceil(remaining));
}
