// The bonus-tower lottery of the tower-select step: the fourth slot spins through the candidates
// once the chosen slots are complete; the player pays to stop it, and may pay again to re-roll.
#include <algorithm>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Lobby/LoadoutRandomiser.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"

namespace
{
constexpr int kStopTicks = 5;
const char* const kLotteryModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
} // namespace

bool CLobbyModule_TowerSelect::AreChosenSlotsComplete(bool earlyWhenNothingOwned) const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    for (int slot = 0; slot < LobbyTowers::kChosenSlots; ++slot)
    {
        if (!m_SlotFixed[static_cast<size_t>(slot)] && lobby.GetPlayerTower(lobby.LocalPlayerIndex(), slot) == 0)
            return false;
        if (earlyWhenNothingOwned && m_OwnedCandidates.empty())
            return true;
    }
    return true;
}

bool CLobbyModule_TowerSelect::CanReadyUp() const
{
    return CLobbyModule_Loadout::CanReadyUp() && AreChosenSlotsComplete(true);
}

bool CLobbyModule_TowerSelect::HasRollsLeft() const
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    return !rules || rules->MaxLotteryRolls == -1 || m_sData.pLobbyData->lotteryRolls < rules->MaxLotteryRolls;
}

bool CLobbyModule_TowerSelect::CanStartLottery() const
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    if (!rules || rules->ShouldForceSameLastTower || !rules->CanRollLottery || !HasRollsLeft())
        return false;
    if (lobby.GetPlayerReady(lobby.LocalPlayerIndex()) && rules->CostToRollLottery != 0)
        return false;
    if (m_fLotteryTimer >= 0.0f || m_iLotteryTicks >= 0 || m_Candidates.empty())
        return false;
    return AreChosenSlotsComplete(true);
}

bool CLobbyModule_TowerSelect::CanStopLottery() const
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    if (!rules || !rules->CanRollLottery || !HasRollsLeft())
        return false;
    if (lobby.GetPlayerReady(lobby.LocalPlayerIndex()) && rules->CostToRollLottery != 0)
        return false;
    if (m_fLotteryTimer < 0.0f || m_iLotteryTicks >= 0 || m_Candidates.empty())
        return false;
    return AreChosenSlotsComplete(m_sData.pRoom && m_sData.pRoom->IsCustomRoom());
}

void CLobbyModule_TowerSelect::StartLottery()
{
    m_bBonusEnabled = CanStartLottery();
    m_iLotteryTicks = -1;
    m_fLotteryTimer = kSpinStepSeconds;
    RandomiseLotteryTower(false);
}

void CLobbyModule_TowerSelect::StopLottery()
{
    // 1. The stop's five ticks.
    m_iLotteryTicks = kStopTicks;
    m_bBonusEnabled = false;

    // 2. The first tower of the stop.
    const uint64_t forced = m_sData.pLobbyRules ? m_sData.pLobbyRules->ForcedLastTower : 0;
    if (forced != 0)
        SetLoadoutTower(kBonusSlot, forced, false, true, true);
    else
        RandomiseLotteryTower(false);

    // 3.-4. A step already leaving finishes at once.
    if (m_iStatus == STATUS_LEAVING)
        FinishLottery();
    RefreshLotteryDisplay();
}

void CLobbyModule_TowerSelect::FinishLottery()
{
    // 1. The final bonus tower, drawn anew, stored and sent.
    RandomiseLotteryTower(true);

    // 2.-4. Idle again; the re-roll is offered, or the shared tower goes to the opponent.
    m_iLotteryTicks = -1;
    m_fLotteryTimer = -1.0f;
    if (m_sData.pLobbyRules && m_sData.pLobbyRules->ShouldForceSameLastTower)
    {
        if (m_sData.pNetHandler)
            m_sData.pNetHandler->SendNetEvent(eNET_SharedBonusTowerRollComplete);
    }
    else
        UpdateLotteryCostText(true);
    RefreshLotteryDisplay();
}

void CLobbyModule_TowerSelect::RandomiseLotteryTower(bool commit)
{
    m_SlotFixed[kBonusSlot] = false;
    if (m_Candidates.empty())
        return;
    const uint64_t tower =
        m_Candidates[static_cast<uint32_t>(CGlobalRandom::Rand()) % static_cast<uint32_t>(m_Candidates.size())];
    SetLoadoutTower(kBonusSlot, tower, false, commit, commit);
}

void CLobbyModule_TowerSelect::AdvanceLottery(float dt)
{
    if (m_fLotteryTimer < 0.0f)
        return;
    m_fLotteryTimer -= dt;
    if (m_fLotteryTimer >= 0.0f)
        return;

    // 1.-2. A stop counts down its ticks and finishes on the last.
    if (m_iLotteryTicks > 0)
        --m_iLotteryTicks;
    if (m_iLotteryTicks == 0)
    {
        FinishLottery();
        return;
    }

    // 3. Another tower, each slower during a stop (from three times the spin's pace down to once).
    RandomiseLotteryTower(false);
    m_fLotteryTimer = kSpinStepSeconds;
    if (m_iLotteryTicks >= 0)
    {
        const float t = static_cast<float>(m_iLotteryTicks) / static_cast<float>(kStopTicks);
        m_fLotteryTimer *= 3.0f + (1.0f - 3.0f) * t;
    }
}

bool CLobbyModule_TowerSelect::IsLotteryAvailable() const
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const int chosen = rules ? rules->SelectableTowerCount : LobbyTowers::kChosenSlots;
    return rules && rules->CanRollLottery && static_cast<int>(m_Allowed.size()) > chosen;
}

void CLobbyModule_TowerSelect::RefreshLotteryDisplay()
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    const bool ready = lobby.GetPlayerReady(local);
    const bool available = IsLotteryAvailable();
    const bool rollsLeft = HasRollsLeft();

    // 2. Caption and price while rolls are left.
    const bool shared = m_sData.pLobbyRules && m_sData.pLobbyRules->ShouldForceSameLastTower;
    m_bCaptionVisible = available && rollsLeft;
    m_bCostVisible = available && rollsLeft && !shared;

    // 4. Without a lottery the bonus button stays locked.
    if (!available)
        m_SlotFixed[kBonusSlot] = true;

    // 5. A ready player with a bonus tower sees it kept.
    if (lobby.GetPlayerTower(local, kBonusSlot) != 0 && ready)
    {
        m_sBonusCaption = "Bonus";
        m_bCaptionVisible = true;
        m_bCostVisible = false;
    }

    // 6. No presses once ready, without a lottery or without rolls left.
    if (ready || !available || !rollsLeft)
        m_bBonusEnabled = false;
    else if (m_iLotteryTicks < 0)
        m_bBonusEnabled = CanStopLottery() || CanStartLottery();
}

void CLobbyModule_TowerSelect::UpdateLotteryCostText(bool reroll)
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    if (!rules)
        return;

    // 1. The price, or the free rolls left.
    int shown = reroll ? rules->CostToRerollLottery : rules->CostToRollLottery;
    if (shown == 0)
        shown = rules->MaxLotteryRolls > 0 ? rules->MaxLotteryRolls - lobby.lotteryRolls : 0;

    // 2. The re-roll offer.
    if (!lobby.GetPlayerReady(lobby.LocalPlayerIndex()) && rules->CanRollLottery && HasRollsLeft())
    {
        if (reroll)
            m_sBonusCaption = "Re-roll?";
        m_iLotteryCostShown = shown;
    }
    RefreshLotteryDisplay();
}

void CLobbyModule_TowerSelect::PressBonus()
{
    if (m_SlotFixed[kBonusSlot] || !m_sData.pLobbyRules)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    const CLobbyRules& rules = *m_sData.pLobbyRules;

    // 1. A first stop or a re-roll.
    int price = 0;
    std::string previous;
    std::string reason;
    if (CanStopLottery())
    {
        price = rules.CostToRollLottery;
        previous = "NONE";
        reason = "First Stop Bonus Tower";
    }
    else if (CanStartLottery())
    {
        price = rules.CostToRerollLottery;
        const auto current = static_cast<uint64_t>(lobby.GetPlayerTower(lobby.LocalPlayerIndex(), kBonusSlot));
        CTowerFactory* towers = m_sData.pPointers ? m_sData.pPointers->m_pTowerFactory : nullptr;
        previous = towers ? towers->FlagToString(0, current) : std::to_string(current);
        reason = "Re-roll Bonus Tower";
    }
    else
        return;

    // 2. Paid for, or refused.
    CLobbyScreen* screen = m_sData.pLobbyScreen;
    if (!screen || screen->GetCurrentEnergy() < price)
    {
        if (screen)
            screen->DisplayNotEnoughEnergyMessage("NOT ENOUGH ENERGY!",
                                                  "You do not have enough energy to roll the Bonus Tower");
        return;
    }
    ++lobby.lotteryRolls;
    screen->SpendEnergy(price, reason, false);

    // 3. A stop of its own length; the chosen slots are fixed once a roll was paid.
    StartLottery();
    StopLottery();
    if (!m_bLoadoutLocked)
        LockLoadoutDisplay(-1);

    // 4. The report.
    const int32_t mode = m_sData.pRoom ? m_sData.pRoom->gameMode : 0;
    REZodedudadData data("rollBonusTower");
    data.AddPair("useCount", lobby.lotteryRolls);
    data.AddPair("energyCost", price);
    data.AddPair("previous", previous);
    data.AddPair("gamemode", mode >= 0 && mode < 6 ? kLotteryModeNames[mode] : "");
    data.AddPair("ruleset", m_sData.pRoom ? m_sData.pRoom->ruleSet : std::string());
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

void CLobbyModule_TowerSelect::ProcessSharedBonusTower(float dt)
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    if (!rules || !rules->ShouldForceSameLastTower || lobby.GetPlayerTower(local, kBonusSlot) != 0)
        return;
    if (!AreChosenSlotsComplete(true) || m_Candidates.empty())
        return;

    // Nothing else starts a shared roll: the host draws the tower and sends it.
    const bool host = local == 0 || !rules->HasLiveOpponent;
    if (host)
    {
        RandomiseLotteryTower(true);
        if (m_sData.pNetHandler)
            m_sData.pNetHandler->SendNetEvent(eNET_SharedBonusTowerRollComplete);
        RefreshLotteryDisplay();
        return;
    }

    // The guest waits for it, but not for ever.
    m_fSharedBonusWait += dt;
    if (m_fSharedBonusWait >= kSharedBonusWaitSeconds)
    {
        LOG_WARNING("The shared bonus tower did not arrive within %.0f s: the local draw stands",
                    static_cast<double>(kSharedBonusWaitSeconds));
        RandomiseLotteryTower(true);
        RefreshLotteryDisplay();
    }
}
