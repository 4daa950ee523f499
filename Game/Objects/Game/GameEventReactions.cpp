#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"

#include <algorithm>
#include <cstdint>
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"

namespace
{
// The highest upgrade level a path can reach.
constexpr uint32_t kTopUpgradeLevel = 4;
} // namespace

void CGame::HandleEvent(CQuibPoppedEvent* event, bool& /*handled*/)
{
    if (m_bGameEnded || m_SimulationType != Local || event->m_pQuib == nullptr)
        return;
    // The player's lifetime statistics count the local player's pops.
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
        ++m_pGamePointers->m_pPlayerProfile->TotalQuibsPopped;
}

void CGame::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    if (m_bGameEnded || event->m_pQuib == nullptr)
        return;
    char source[32];
    std::snprintf(source, sizeof(source), "quib:%u", event->m_pQuib->GetType());
    ApplyPlayerDamage(static_cast<int>(event->m_pQuib->GetRBE()), source);
}

void CGame::HandleEvent(CRoundStartedEvent* /*event*/, bool& /*handled*/)
{
    // A round is running again.
    m_bRoundOver = false;

    // The profile's round follows the round manager's.
    CRoundManager* rounds = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoundManager : nullptr;
    CGameProfile* profile = GetGameProfile();
    if (rounds != nullptr && profile != nullptr)
        profile->m_CurrentRound = rounds->GetCurrentRound();

    // The grace period applies to each round, drain or not.
    if (m_pRules)
    {
        const SGameRulesInfo& rules = m_pRules->GetInfo();
        m_DrainTimer = static_cast<float>(rules.LoseLivesTimer + rules.LoseLivesGracePeriod);
    }
}

void CGame::HandleEvent(CRoundEndedEvent* event, bool& /*handled*/)
{
    // No second end before the next start.
    m_bRoundOver = true;

    // Nothing more once the match is decided.
    if (m_bGameEnded || !m_pRules || m_pGamePointers == nullptr)
        return;
    const SGameRulesInfo& rules = m_pRules->GetInfo();
    const int round = event->m_Round;
    CRoundManager* rounds = m_pGamePointers->m_pRoundManager;

    // A sandbox starts no round by itself.
    if (rules.SandboxGame == 1 && rounds != nullptr)
        rounds->SetRoundActive(false);

    // Towers with a lifespan.
    if (rules.TowerLifespan != -1)
        AgeTowers();

    // Towers consumed every N rounds. A rule of 0 would divide by zero: it consumes nothing.
    if (rules.ConsumeMostExpensiveTowerRounds != -1 && rules.ConsumeMostExpensiveTowerRounds != 0 &&
        round % rules.ConsumeMostExpensiveTowerRounds == 0)
    {
        m_bPaused = true;
        SendLostGame(CLostGameEvent::OutOfTowers);
    }

    // Towers that upgrade themselves.
    if (rules.TowersAutoUpgrade)
        AutoUpgradeTowers();

    // Experience for the towers.
    if (m_pGamePointers->m_pTowerManager != nullptr && rounds != nullptr)
        m_pGamePointers->m_pTowerManager->AddTowerXp(round, rounds->CalculateRBE());

    // The round's pay.
    CGameProfile* profile = GetGameProfile();
    if (rules.CanEarnMoney && profile != nullptr)
    {
        const auto pay = static_cast<int>(static_cast<float>(round) + 99.0f);
        profile->AddMoney(static_cast<double>(pay), MS_PerRound);
    }
}

void CGame::AgeTowers()
{
    CTowerManager* towers = m_pGamePointers->m_pTowerManager;
    if (towers == nullptr)
        return;
    const auto lifespan = static_cast<uint32_t>(m_pRules->GetInfo().TowerLifespan);
    const std::vector<CBaseTower*> snapshot = towers->GetTowers();
    for (CBaseTower* tower : snapshot)
    {
        ++tower->m_RoundsAlive;
        if (tower->m_RoundsAlive < lifespan)
            continue;
        AddTowerDeathSparkles(tower);
        // Its copy runs out by itself on the opponent's client.
        tower->m_bSendRemovalToOpponent = false;
        tower->m_bMarkedForRemoval = true;
    }
}

void CGame::AutoUpgradeTowers()
{
    CTowerManager* towers = m_pGamePointers->m_pTowerManager;
    if (towers == nullptr)
        return;
    const std::vector<CBaseTower*> snapshot = towers->GetTowers();
    for (CBaseTower* tower : snapshot)
    {
        if (tower->m_bIsAgent)
            continue;
        const uint32_t a = tower->m_UpgradeLevels[0];
        const uint32_t b = tower->m_UpgradeLevels[1];
        // Towards the higher path until one is at the top, then the lower one.
        unsigned int path = 0;
        if (a != kTopUpgradeLevel && b != kTopUpgradeLevel)
            path = b > a ? 1 : 0;
        else
            path = b < a ? 1 : 0;
        const uint32_t level = tower->m_UpgradeLevels[path];
        const uint32_t other = tower->m_UpgradeLevels[1 - path];
        if (level <= 3 && (level < 2 || other <= 2))
            towers->UpgradeTower(tower, path, false, true, true);
    }
}

void CGame::HandleEvent(CGiveMoneyEvent* event, bool& /*handled*/)
{
    CGameProfile* profile = GetGameProfile();
    if (m_bGameEnded || profile == nullptr)
        return;
    profile->AddMoney(static_cast<double>(event->m_Amount), MS_FarmCollectable);
}

void CGame::HandleEvent(CGiveLivesEvent* event, bool& /*handled*/)
{
    CGameProfile* profile = GetGameProfile();
    if (m_bGameEnded || m_SimulationType != Local || profile == nullptr || !m_pRules)
        return;
    // Summed wide: a gift near the top of the range must not overflow the lives.
    int64_t amount = event->m_Amount;
    const int64_t health = profile->m_Health;
    const int64_t limit = m_pRules->GetInfo().HealthLimit;
    // A capped gift stops at the limit; it never takes lives from a player already above it.
    if (event->m_bCapped && health + amount > limit)
        amount = std::max<int64_t>(0, limit - health);
    amount = std::clamp<int64_t>(health + amount, INT32_MIN, INT32_MAX) - health;
    profile->AddHealth(static_cast<int>(amount));
    SOpponentSyncRetrieved payload;
    payload.lives = profile->m_Health;
    Report(payload);
}

void CGame::HandleEvent(CTowerPurchaseAgentEvent* /*event*/, bool& /*handled*/) {}

void CGame::HandleEvent(CTowerSpawnedEvent* event, bool& /*handled*/)
{
    CBaseTower* tower = event->m_pTower;
    if (m_bGameEnded || m_SimulationType != Local || tower == nullptr)
        return;
    // Aircraft and towers that belong to another tower travel with their owner.
    if (tower->m_bIsAircraft || tower->m_pParentTower != nullptr)
        return;

    // One clock reading seeds the tower and its children alike.
    const uint32_t reading = ReadProcessClock();
    const uint32_t seed = SeedFromClock(reading);
    tower->m_RandomSeed = seed;
    for (CBaseTower* child : tower->m_ChildTowers)
        child->m_RandomSeed = seed;

    // The report carries the reading itself; the receiver reduces it the same way.
    SOpponentBuiltATower payload;
    payload.towerId = tower->m_Id;
    payload.towerType = tower->m_TowerType;
    const auto relative = RelativeToMapCentre(tower->GetXY().x, tower->GetXY().y);
    payload.x = relative.first;
    payload.y = relative.second;
    payload.seed = reading;
    payload.spend = tower->m_TotalSpend;
    for (const CBaseTower* child : tower->m_ChildTowers)
        payload.childTowerIds.push_back(child->m_Id);
    payload.path0Level = static_cast<uint8_t>(tower->m_UpgradeLevels[0]);
    payload.path1Level = static_cast<uint8_t>(tower->m_UpgradeLevels[1]);
    Report(payload);
}

void CGame::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (m_bGameEnded || m_SimulationType != Local || event->m_pTower == nullptr || !event->m_bSendRemovalToOpponent)
        return;
    SOpponentSoldATower payload;
    payload.towerId = event->m_pTower->m_Id;
    Report(payload);
}

void CGame::HandleEvent(CTowerUpgradedEvent* event, bool& /*handled*/)
{
    CBaseTower* tower = event->m_pTower;
    if (m_bGameEnded || m_SimulationType != Local || tower == nullptr || !event->m_bSendToOpponent)
        return;

    // The seed takes one step; the children follow.
    const uint32_t seed = AdvanceSeed(tower->m_RandomSeed);
    tower->m_RandomSeed = seed;
    for (CBaseTower* child : tower->m_ChildTowers)
        child->m_RandomSeed = seed;

    // Reported with the levels after the upgrade.
    SOpponentUpgradedATower payload;
    payload.towerId = tower->m_Id;
    payload.path0Level = static_cast<uint16_t>(tower->m_UpgradeLevels[0]);
    payload.path1Level = static_cast<uint16_t>(tower->m_UpgradeLevels[1]);
    payload.seed = seed;
    Report(payload);
}

void CGame::HandleEvent(CPowerPlayedEvent* event, bool& /*handled*/)
{
    if (m_bGameEnded || m_SimulationType != Local)
        return;
    SOpponentPlayedAPower payload;
    payload.powerType = event->m_PowerType;
    payload.seed = event->m_Seed;
    if (event->m_pTower != nullptr)
    {
        const auto relative = RelativeToMapCentre(event->m_pTower->GetXY().x, event->m_pTower->GetXY().y);
        payload.x = relative.first;
        payload.y = relative.second;
    }
    payload.targetSide = event->m_TargetSide;
    Report(payload);
}

void CGame::HandleEvent(CDisableUIFeatureEvent* event, bool& /*handled*/)
{
    CGameProfile* profile = GetGameProfile();
    if (profile == nullptr)
        return;
    const bool flags[] = {event->m_bAbilities, event->m_bPowers, event->m_bSellingTowers};
    for (int feature = GameUIFeature_Abilities; feature <= GameUIFeature_SellingTowers; ++feature)
    {
        if (flags[feature])
            ++profile->m_UIFeatureLocks[feature];
    }
}

void CGame::HandleEvent(CEnableUIFeatureEvent* event, bool& /*handled*/)
{
    CGameProfile* profile = GetGameProfile();
    if (profile == nullptr)
        return;
    const bool flags[] = {event->m_bAbilities, event->m_bPowers, event->m_bSellingTowers};
    for (int feature = GameUIFeature_Abilities; feature <= GameUIFeature_SellingTowers; ++feature)
    {
        if (flags[feature] && profile->m_UIFeatureLocks[feature] > 0)
            --profile->m_UIFeatureLocks[feature];
    }
}

void CGame::HandleEvent(CCollectedCollectablesEvent* event, bool& /*handled*/)
{
    m_CollectedCollectables.insert(m_CollectedCollectables.end(), event->m_Ids.begin(), event->m_Ids.end());
}
