// The boosts of a match: the tower boost and its mega form's free upgrades, with the sacrifice
// question of a local one, and the quib boost with its mega form's spawn modifier.
#include "Game/Screens/Generic/Game/MatchBoosts.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/PowerStage.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr uint64_t kPowerType_QuibMegaBoost = 23;
// The quib mega boost's modifier lasts this long on the target side's waves.
constexpr float kQuibMegaBoostSeconds = 10.0f;
// The mega boost's generator over the Lehmer modulus.
constexpr uint64_t kMegaBoostMultiplier = 48271;
constexpr uint64_t kLehmerModulus = 2147483647;

bool IsSandbox(const CGameSystemPointers* pointers)
{
    return pointers != nullptr && pointers->m_pGameRules != nullptr &&
           pointers->m_pGameRules->GetInfo().SandboxGame == 1;
}
} // namespace

void CMatchBoosts::ActivateTowerBoost(uint32_t side, uint32_t seed, bool confirmed)
{
    CGameSystemPointers* pointers = m_Match.GetSidePointers(static_cast<int>(side));
    const SPowerInfo* power = pointers != nullptr && pointers->m_pGameProfile != nullptr
                                  ? pointers->m_pGameProfile->GetPowerInfoForCategory(ePowerCategory_Tower)
                                  : nullptr;
    if (!BR_ASSERT(power != nullptr, "No tower boost power set!"))
        return;
    ActivateTowerBoost(power, side, seed, confirmed);
}

void CMatchBoosts::ActivateTowerBoost(const SPowerInfo* power, uint32_t side, uint32_t seed, bool confirmed)
{
    if (!BR_ASSERT(power != nullptr, "No tower boost power set for sandbox!"))
        return;
    CGameSystemPointers* pointers = m_Match.GetSidePointers(static_cast<int>(side));
    if (pointers == nullptr)
    {
        LOG_ERROR("No side %u for a tower boost", side);
        return;
    }
    CEventManager* events = pointers->m_pEventManager;

    // The mega boost upgrades towers first; a remote side's is counted here.
    if (power->TypeName == kPowerType_TowerMegaBoost)
    {
        if (static_cast<int>(side) == m_Match.localSide)
        {
            // The local boost's seed is the frame's clock; it travels to the opponent with it.
            ActivateTowerMegaBoost(side, static_cast<uint32_t>(CApp::m_gameTime.tWallClock), false);
        }
        else
        {
            ActivateTowerMegaBoost(side, seed, confirmed);
            CEventManager::SendEvent(events, std::make_unique<CTowerBoostFiredEvent>());
        }
    }

    // The power's own tasks, unless the rules keep the boost to its upgrades.
    const bool ignoreDefault =
        pointers->m_pGameRules != nullptr && pointers->m_pGameRules->GetInfo().TowerBoostIgnoreDefaultBehaviour;
    if (ignoreDefault)
        return;
    m_Match.screen.FirePowerTasks(power->TypeName, IPowerStage::GetBoostPosition(side), static_cast<int>(side),
                                  static_cast<int>(side));
    CEventManager::SendEvent(events, std::make_unique<CTowerBoostFiredEvent>());
}

uint32_t CMatchBoosts::StartMegaBoostDraws(uint32_t seed)
{
    const uint32_t start = static_cast<uint32_t>(seed % kLehmerModulus);
    return start != 0 ? start : 1;
}

uint32_t CMatchBoosts::NextMegaBoostDraw(uint32_t& state)
{
    state = static_cast<uint32_t>(static_cast<uint64_t>(state) * kMegaBoostMultiplier % kLehmerModulus);
    return state;
}

int CMatchBoosts::GetTowerUpgradePathForTowerBoostActivation(uint32_t p0, uint32_t p1, int hint, int fallback)
{
    int path = hint;
    if (hint != 0 && hint != 1)
    {
        if (p0 == 4 || p1 == 4)
            path = p1 < p0 ? 1 : 0;
        else if (p0 == 3 && p1 == 2)
            path = 0;
        else if (p0 == 2 && p1 == 3)
            path = 1;
        else if (hint == -1 || p0 == p1)
            path = fallback;
        else if (hint == -2)
            path = p0 < p1 ? 1 : 0;
        else
            path = p0 >= p1 ? 1 : 0;
    }
    if (path != 0 && path != 1)
        return -1;
    // A path grows to tier 3 at most, and past tier 1 only while the other stays at 2 or below.
    const uint32_t tier = path == 0 ? p0 : p1;
    const uint32_t other = path == 0 ? p1 : p0;
    if (tier > 3 || (tier >= 2 && other > 2))
        return -1;
    return path;
}

std::vector<size_t> CMatchBoosts::PickMegaBoostTowers(uint32_t& state, const std::vector<bool>& upgradable, int limit)
{
    std::vector<size_t> candidates(upgradable.size());
    for (size_t index = 0; index < candidates.size(); ++index)
        candidates[index] = index;
    if (limit <= 0 || static_cast<size_t>(limit) >= candidates.size())
        return candidates;

    // Drawn from the boost's own sequence, never the process generator: the opponent's client
    // must pick the same towers.
    std::vector<size_t> chosen;
    while (chosen.size() < static_cast<size_t>(limit) && !candidates.empty())
    {
        const size_t at = NextMegaBoostDraw(state) % candidates.size();
        if (upgradable[candidates[at]])
            chosen.push_back(candidates[at]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return chosen;
}

void CMatchBoosts::ActivateTowerMegaBoost(uint32_t side, uint32_t seed, bool confirmed)
{
    CGameSystemPointers* pointers = m_Match.GetSidePointers(static_cast<int>(side));
    if (pointers == nullptr || pointers->m_pTowerManager == nullptr)
    {
        LOG_ERROR("No side %u for a tower mega boost", side);
        return;
    }
    const CGameRules* rules = m_Match.GetGameRules();
    const int hint = rules != nullptr ? rules->GetInfo().TowerBoostUpgradePath : -1;
    const int limit = rules != nullptr ? rules->GetInfo().TowerBoostUpgradeTowerCount : -1;

    // The candidates, in list order, and which of them may grow.
    const std::vector<CBaseTower*> candidates = pointers->m_pTowerManager->GetTowers();
    std::vector<bool> upgradable;
    upgradable.reserve(candidates.size());
    for (const CBaseTower* tower : candidates)
        upgradable.push_back(tower->m_bCanUpgradeInMenu &&
                             GetTowerUpgradePathForTowerBoostActivation(tower->m_UpgradeLevels[0],
                                                                        tower->m_UpgradeLevels[1], hint, 0) != -1);

    // The choice, from the boost's own sequence.
    uint32_t state = StartMegaBoostDraws(seed);
    std::vector<CBaseTower*> chosen;
    for (const size_t index : PickMegaBoostTowers(state, upgradable, limit))
        chosen.push_back(candidates[index]);

    // A local boost that would sacrifice around a tower asks first; the opponent hears of it only
    // once it is applied.
    const bool local = static_cast<int>(side) == m_Match.localSide;
    const bool asks = std::any_of(chosen.begin(), chosen.end(),
                                  [](const CBaseTower* tower)
                                  { return tower->m_bConfirmLevel4FirstUpgrade && tower->m_UpgradeLevels[0] == 3; });
    if (local && asks && !confirmed && !m_Match.IsSpectating())
    {
        m_PendingTowerBoost = SPendingTowerBoost{side, seed, state, std::move(chosen)};
        SConfirmationScreenData data(
            &m_Match.screen, nullptr, "Temple Sacrifice",
            "The Temple demands a heavy price. All nearby towers will be sacrificed, enhancing "
            "the Temple's already awesome power in different ways. Proceed at your own risk.");
        data.yesText = "DO IT!";
        data.noText = "CANCEL";
        data.buttonNameSuffix = "_TowerBoostConfirm";
        CQuibsBaseScreen* confirmation =
            GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_Match.pointers);
        CBaseScreen* parent = m_Match.screen.GetParent() != nullptr ? m_Match.screen.GetParent() : &m_Match.screen;
        if (confirmation != nullptr)
            parent->LoadWithData(confirmation, data, -20.0f, {});
        return;
    }
    UpgradeTowersFromBoostActivation(side, chosen, confirmed, seed, state, local);
}

void CMatchBoosts::UpgradeTowersFromBoostActivation(uint32_t side, const std::vector<CBaseTower*>& towers,
                                                    bool confirmed, uint32_t seed, uint32_t state, bool notify)
{
    CGameSystemPointers* pointers = m_Match.GetSidePointers(static_cast<int>(side));
    if (pointers == nullptr || pointers->m_pTowerManager == nullptr)
        return;
    const CGameRules* rules = m_Match.GetGameRules();
    const int hint = rules != nullptr ? rules->GetInfo().TowerBoostUpgradePath : -1;

    // The opponent hears of a local boost with its seed and the player's answer.
    if (notify && !m_Match.IsSpectating())
    {
        SOpponentActivatedTowerMegaBoost boost;
        boost.confirmed = confirmed;
        boost.seed = seed;
        SendNetworkEvent(boost, m_Match.GetNetworkQueue());
    }

    // Each chosen tower's path, from the same sequence as the choice.
    for (CBaseTower* tower : towers)
    {
        if (tower->m_bConfirmLevel4FirstUpgrade && tower->m_UpgradeLevels[0] == 3 && !confirmed)
            continue;
        const int fallback = static_cast<int>(NextMegaBoostDraw(state) % 2);
        if (!tower->m_bCanUpgradeInMenu || GetTowerUpgradePathForTowerBoostActivation(
                                               tower->m_UpgradeLevels[0], tower->m_UpgradeLevels[1], hint, 0) == -1)
            continue;
        const int path = GetTowerUpgradePathForTowerBoostActivation(tower->m_UpgradeLevels[0],
                                                                    tower->m_UpgradeLevels[1], hint, fallback);
        if (path != -1)
            pointers->m_pTowerManager->UpgradeTower(tower, static_cast<unsigned>(path), false, false, true);
    }
}

void CMatchBoosts::AnswerTowerBoostConfirmation(bool accept)
{
    if (!m_PendingTowerBoost)
        return;
    SPendingTowerBoost pending = std::move(*m_PendingTowerBoost);
    m_PendingTowerBoost.reset();
    // A tower sold or destroyed while the question was open is no longer there to boost.
    const CGameSystemPointers* side = m_Match.GetSidePointers(static_cast<int>(pending.side));
    if (side == nullptr || side->m_pTowerManager == nullptr)
        return;
    const std::vector<CBaseTower*>& standing = side->m_pTowerManager->GetTowers();
    std::erase_if(pending.towers, [&standing](const CBaseTower* tower)
                  { return std::find(standing.begin(), standing.end(), tower) == standing.end(); });
    UpgradeTowersFromBoostActivation(pending.side, pending.towers, accept, pending.seed, pending.state, true);
    if (!accept)
        return;
    // The boost's own power fires once the sacrifice is accepted.
    const SPowerInfo* power =
        side->m_pGameProfile != nullptr ? side->m_pGameProfile->GetPowerInfoForCategory(ePowerCategory_Tower) : nullptr;
    if (power != nullptr)
        m_Match.screen.FirePowerTasks(power->TypeName, IPowerStage::GetBoostPosition(pending.side),
                                      static_cast<int>(pending.side), static_cast<int>(pending.side));
}

void CMatchBoosts::ActivateQuibBoost(uint32_t side)
{
    CGameSystemPointers* pointers = m_Match.GetSidePointers(static_cast<int>(side));
    const SPowerInfo* power = pointers != nullptr && pointers->m_pGameProfile != nullptr
                                  ? pointers->m_pGameProfile->GetPowerInfoForCategory(ePowerCategory_Quib)
                                  : nullptr;
    if (!BR_ASSERT(power != nullptr, "No tower boost power set!"))
        return;
    ActivateQuibBoost(power, side);
}

void CMatchBoosts::ActivateQuibBoost(const SPowerInfo* power, uint32_t side)
{
    if (power == nullptr)
        return;
    CGameSystemPointers* firing = m_Match.GetSidePointers(static_cast<int>(side));
    if (firing == nullptr)
    {
        LOG_ERROR("No side %u for a quib boost", side);
        return;
    }

    // The boost lands on the opponent, or on the firing side itself in the sandbox.
    const bool sandbox = IsSandbox(firing);
    const int target = sandbox ? static_cast<int>(side) : IMatchSides::OtherSide(static_cast<int>(side));
    CGameSystemPointers* targetPointers = m_Match.GetSidePointers(target);

    // The mega boost upgrades what the target side spawns and is sent for a while.
    if (power->TypeName == kPowerType_QuibMegaBoost && targetPointers != nullptr)
    {
        SQuibSpawnModifier modifier;
        modifier.duration = kQuibMegaBoostSeconds;
        modifier.remainingTime = kQuibMegaBoostSeconds;
        modifier.upgradeCount = 1;
        modifier.id = -1;
        modifier.affects = SQuibSpawnModifier::kAffectsNatural | SQuibSpawnModifier::kAffectsSent;
        if (targetPointers->m_pQuibManager != nullptr)
            targetPointers->m_pQuibManager->AddQuibSpawnModifier(modifier);
        if (targetPointers->m_pRoundManager != nullptr)
            targetPointers->m_pRoundManager->ApplyModifierToWaves(modifier);
    }

    // The tasks act where the power says, counted from the boost's target.
    int taskTarget = target;
    if (power->TargetingSide == ePowerTargetingSide_Self)
        taskTarget = IMatchSides::OtherSide(target);
    else if (power->TargetingSide != ePowerTargetingSide_Opponent)
        BR_ASSERT(false, "INVALID TARGET SIDE");
    if (sandbox)
        taskTarget = static_cast<int>(side);

    // Fire, at the target side's edge.
    m_Match.screen.FirePowerTasks(power->TypeName, IPowerStage::GetBoostPosition(static_cast<uint32_t>(target)),
                                  static_cast<int>(side), taskTarget);

    // The target side counts it.
    CEventManager::SendEvent(targetPointers != nullptr ? targetPointers->m_pEventManager : nullptr,
                             std::make_unique<CQuibBoostFiredEvent>());
}
