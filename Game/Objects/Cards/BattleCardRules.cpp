#include "Game/Objects/Cards/BattleCardRules.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace battle_cards
{
bool is_quib_card_round_locked(const CGameRules& rules, const CRoundManager& own, const CGameProfile& ownProfile,
                               unsigned unlockRound)
{
    const uint32_t round = SQuibSetInfo::CalculateUnlockRound(
        rules, static_cast<unsigned>(ownProfile.m_QuibRoundReducers.size()), unlockRound);
    return static_cast<int64_t>(own.GetCurrentRound()) < static_cast<int64_t>(round);
}

bool can_use_quib_card(const SBattleCardInfo& card, const CRoundManager& own, const CRoundManager& opponent,
                       const CGameProfile& ownProfile, const CGameRules& rules)
{
    const SBattleCardQuibSection* quib = card.GetQuibSection();
    if (quib == nullptr)
        return false;
    if (is_quib_card_round_locked(rules, own, ownProfile, static_cast<unsigned>(std::max(0, quib->m_iUnlockRound))))
        return false;
    if (opponent.IsQuibSendQueueFull())
        return false;
    return ownProfile.m_Money >= static_cast<double>(quib->m_iCost);
}

double tower_card_price(const SBattleCardInfo& card, const CGameProfile& ownProfile, const CGameRules& rules,
                        const CRoundManager& own, const STowerInfo& tower)
{
    const SBattleCardTowerSection* section = card.GetTowerSection();
    const unsigned base = section != nullptr ? static_cast<unsigned>(std::max(0, section->m_iCost)) : 0u;
    double price = base;
    if (tower.prototype != nullptr)
        price = rules.CalculateTowerBuyPrice(tower.prototype.get(), base, own.GetCurrentRound());
    // Single precision, as the multipliers are: 0.5 and 1.2 make a 1000 price exactly 600.
    float multiplier = 1.0f;
    for (const float factor : ownProfile.m_UITowerCostMultipliers)
        multiplier *= factor;
    return static_cast<double>(static_cast<float>(price) * multiplier);
}

bool can_use_tower_card(const SBattleCardInfo& card, const CGameProfile& ownProfile, const CPlayerProfileV1& player,
                        const CGameRules& rules, const CRoundManager& own, const STowerInfo& tower)
{
    const SBattleCardTowerSection* section = card.GetTowerSection();
    if (section == nullptr)
        return false;
    // A one-use tower of the type pays for it.
    if (ownProfile.GetInventoryTowerCount(section->m_uType) != 0 ||
        player.GetInventoryTowerCount(section->m_uType) != 0)
        return true;
    return ownProfile.m_Money >= tower_card_price(card, ownProfile, rules, own, tower);
}

bool can_use_power_card(const SBattleCardInfo& card, const CGameProfile& ownProfile, const CPlayerProfileV1& /*player*/,
                        const CGameRules& /*rules*/, const CRoundManager& /*own*/)
{
    const SBattleCardSection* power = card.GetPowerSection();
    return power != nullptr && ownProfile.m_Money >= static_cast<double>(power->m_iCost);
}

bool can_use_card(const CRoundManager& own, const CRoundManager& opponent, const CGameProfile& ownProfile,
                  const CPlayerProfileV1& player, const CGameRules& rules, int placementType,
                  const SBattleCardInfo& card, const STowerInfo* tower)
{
    switch (placementType)
    {
    case BattleCardPlacementType::Tower:
        if (tower == nullptr)
        {
            BR_ASSERT(false, "Bad tower info");
            return false;
        }
        return can_use_tower_card(card, ownProfile, player, rules, own, *tower);
    case BattleCardPlacementType::Quib:
        return can_use_quib_card(card, own, opponent, ownProfile, rules);
    case BattleCardPlacementType::Power:
        return can_use_power_card(card, ownProfile, player, rules, own);
    default:
        return false;
    }
}

SBattleCardTransition start_battle_card_transition(const CVec2& start, float startAngle)
{
    return {start, startAngle, 0.0f};
}

void update_battle_card_transition(const CVec2& target, CBasePositionableObject& node,
                                   SBattleCardTransition& transition, float dt)
{
    transition.elapsed += dt;
    const float t = std::clamp(transition.elapsed / kTransitionSeconds, 0.0f, 1.0f);
    const float e = t * (2.0f - t);
    node.SetAngle(transition.startAngle + (0.0f - transition.startAngle) * e);
    node.SetXY(transition.start + (target - transition.start) * e);
}
} // namespace battle_cards

namespace battle_cards
{
const SBattleCardInfo* check_opponent_quib_card(CBattleCardDataList& cards, const std::string& name,
                                                const CGameRules* senderRules, const CRoundManager* senderRounds,
                                                const CGameProfile* senderProfile,
                                                const std::vector<int32_t>& senderDeck, std::string& why)
{
    if (name.empty() || !cards.IsCacheBuilt())
    {
        why = "no such card";
        return nullptr;
    }
    const SBattleCardInfo* card = cards.GetInfo(name, false);
    if (card == nullptr)
    {
        why = "no such card";
        return nullptr;
    }
    const SBattleCardQuibSection* quib = card->GetQuibSection();
    if (quib == nullptr || !card->m_Send.has_value())
    {
        why = "the card sends no quibs";
        return nullptr;
    }
    if (senderRules != nullptr && !senderRules->GetInfo().UseCards)
    {
        why = "the match plays no cards";
        return nullptr;
    }
    if (senderRules != nullptr && senderRounds != nullptr && senderProfile != nullptr &&
        is_quib_card_round_locked(*senderRules, *senderRounds, *senderProfile,
                                  static_cast<unsigned>(std::max(0, quib->m_iUnlockRound))))
    {
        why = "the card's round has not come";
        return nullptr;
    }
    if (!senderDeck.empty())
    {
        const int64_t number = CBattleCardDataList::CardNumberOf(name);
        if (std::find(senderDeck.begin(), senderDeck.end(), number) == senderDeck.end())
        {
            why = "the card is not in the sender's deck";
            return nullptr;
        }
    }
    return card;
}
} // namespace battle_cards
