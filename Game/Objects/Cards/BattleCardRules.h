#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;
class CGameProfile;
class CGameRules;
class CPlayerProfileV1;
class CRoundManager;
struct SBattleCardInfo;
struct STowerInfo;

// Where a dragged card would act if dropped now.
namespace BattleCardPlacementType
{
enum Enum : int
{
    None = -1,   // outside the play area, over the hand or over the trash
    Tower = 0,   // the own half: place the card's tower
    Quib = 1,    // the opponent's half: send the card's quibs
    Power = 2,   // the half the card's power targets
    Refused = 3, // a power card over the half its power does not target
};
} // namespace BattleCardPlacementType

// The picked-up card flying to the pointer (the placement screen's CardTransition).
struct SBattleCardTransition
{
    CVec2 start;
    float startAngle = 0.0f; // degrees
    float elapsed = 0.0f;    // seconds
};

// Whether a battle card may be played at this moment of the match, section by section. The rules
// only read the match state. Main thread.
namespace battle_cards
{
// The card flies to the pointer in this long.
constexpr float kTransitionSeconds = 0.2f;

// The quib section may not be played before its unlock round, which the rules' offset and
// multiplier and the side's round-reducing towers move.
bool is_quib_card_round_locked(const CGameRules& rules, const CRoundManager& own, const CGameProfile& ownProfile,
                               unsigned unlockRound);
bool can_use_quib_card(const SBattleCardInfo& card, const CRoundManager& own, const CRoundManager& opponent,
                       const CGameProfile& ownProfile, const CGameRules& rules);
bool can_use_tower_card(const SBattleCardInfo& card, const CGameProfile& ownProfile, const CPlayerProfileV1& player,
                        const CGameRules& rules, const CRoundManager& own, const STowerInfo& tower);
bool can_use_power_card(const SBattleCardInfo& card, const CGameProfile& ownProfile, const CPlayerProfileV1& player,
                        const CGameRules& rules, const CRoundManager& own);
// By placement type; the tower definition is that of the card's tower section (asserted when a
// tower placement is asked without one). Types 3 and -1 are never playable.
bool can_use_card(const CRoundManager& own, const CRoundManager& opponent, const CGameProfile& ownProfile,
                  const CPlayerProfileV1& player, const CGameRules& rules, int placementType,
                  const SBattleCardInfo& card, const STowerInfo* tower);
// The tower price the card's cost comes to: the rules' price from the section's cost as base,
// times every UI tower-cost multiplier of the side.
double tower_card_price(const SBattleCardInfo& card, const CGameProfile& ownProfile, const CGameRules& rules,
                        const CRoundManager& own, const STowerInfo& tower);

SBattleCardTransition start_battle_card_transition(const CVec2& start, float startAngle);
// Eases the node from the start to the (moving) target, upright at the end, over 0.2 s.
void update_battle_card_transition(const CVec2& target, CBasePositionableObject& node,
                                   SBattleCardTransition& transition, float dt);
} // namespace battle_cards

class CBattleCardDataList;
namespace battle_cards
{
// Whether a quib card the opponent says it played may take effect here: the list must know it,
// it must send quibs, its round must have come on the sender's side and, when the sender's deck is
// known, it must stand in it. The card, or null with the reason in `why`.
const SBattleCardInfo* check_opponent_quib_card(CBattleCardDataList& cards, const std::string& name,
                                                const CGameRules* senderRules, const CRoundManager* senderRounds,
                                                const CGameProfile* senderProfile,
                                                const std::vector<int32_t>& senderDeck, std::string& why);
} // namespace battle_cards
