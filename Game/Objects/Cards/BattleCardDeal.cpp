#include "Game/Objects/Cards/BattleCardDeal.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"

namespace battle_cards
{
std::vector<const SBattleCardInfo*> resolve_deck(CBattleCardDataList& cards, const std::vector<std::string>& names)
{
    std::vector<const SBattleCardInfo*> deck;
    for (const std::string& name : names)
    {
        if (name.empty())
            continue;
        const SBattleCardInfo* card = cards.IsCacheBuilt() ? cards.GetInfo(name, false) : nullptr;
        if (card == nullptr)
        {
            LOG_ERROR("Battle card %s of the deck is not in the card list; left out", name.c_str());
            continue;
        }
        deck.push_back(card);
    }
    return deck;
}

void deal_match_hand(CGameProfile& profile, const CGameRules& rules, CBattleCardDataList& cards,
                     const std::vector<const SBattleCardInfo*>& deck, uint32_t matchSeed, uint32_t side)
{
    profile.m_Deck = deck;
    profile.m_DiscardPile.clear();
    profile.m_HandLocked.fill(false);
    profile.m_pForcedCard = nullptr;
    profile.SeedShuffle(matchSeed, side);
    if (!rules.GetInfo().ForceStartingHand)
    {
        profile.DrawHandFromDeck({}, nullptr, rules.GetInfo().ShuffleDeckBeforeDraw);
        return;
    }

    // A fixed start: the first five in order, a fixed next card. The deck stays whole: with the
    // next card fixed nothing is drawn from it, and the tutorial looks its cards up there.
    std::vector<const SBattleCardInfo*> hand(deck.begin(), deck.begin() + std::min<size_t>(deck.size(), 5));
    const SBattleCardInfo* forced = nullptr;
    if (rules.GetInfo().LoadTutorialScreens && cards.IsCacheBuilt())
        forced = cards.GetInfo(kTutorialCardName, true);
    else if (deck.size() > 5)
        forced = deck[5];
    profile.DrawHandFromDeck(hand, forced, false);
}

uint32_t match_card_seed(const std::string& matchId)
{
    uint32_t hash = 2166136261u;
    for (const char c : matchId)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash == 0 ? 1u : hash;
}
void deal_match_hands(const SMatchDealing& match)
{
    const CGameRules* rules = match.rules;
    CGameSystemPointers* bag = match.bag;
    if (match.packet == nullptr || rules == nullptr || !rules->GetInfo().UseCards || bag == nullptr)
        return;
    CBattleCardDataList* cards = bag->m_pBattleCardDataList;
    if (cards == nullptr || !cards->IsCacheBuilt())
    {
        LOG_ERROR("GameScreen: a card match without the card list deals no cards");
        return;
    }
    const SGameScreenPacket& packet = *match.packet;
    const uint32_t seed = match_card_seed(packet.matchData.matchId);
    for (int side = 0; side < 2; ++side)
    {
        CGame* game = match.sides[static_cast<size_t>(side)];
        CGameProfile* profile = game != nullptr ? game->GetGameProfile() : nullptr;
        if (profile == nullptr)
            continue;
        std::vector<std::string> names;
        for (const int32_t number : packet.players[static_cast<size_t>(side)].cards)
            names.push_back(std::to_string(number));
        const CPlayerProfileV1* player = bag->m_pPlayerProfile;
        if (names.empty() && side == match.localSide && player != nullptr && !rules->GetInfo().UseDefaultDeck)
            names = player->GetDeck(player->GetCurrentDeck());
        if (resolve_deck(*cards, names).size() < 6)
            names = cards->GetDefaultDeck();
        deal_match_hand(*profile, *rules, *cards, resolve_deck(*cards, names), seed, static_cast<uint32_t>(side));
    }
}
} // namespace battle_cards
