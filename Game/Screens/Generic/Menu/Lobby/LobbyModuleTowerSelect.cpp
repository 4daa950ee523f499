#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Game/Data/TrackList.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Lobby/LoadoutRandomiser.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"

namespace
{
void Remove(std::vector<uint64_t>& list, uint64_t type)
{
    list.erase(std::remove(list.begin(), list.end(), type), list.end());
}
} // namespace

void CLobbyModule_TowerSelect::Enter()
{
    if (m_iStatus != STATUS_FINISHED)
        return;
    CLobbyModule_Loadout::Enter();
    SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    BuildPanel();

    // The map's water decides whether water towers are offered; an unknown map has none.
    CTrackList* tracks = m_sData.pPointers ? m_sData.pPointers->m_pTrackList : nullptr;
    m_bMapHasWater = tracks && tracks->HasTrack(lobby.mapName) && tracks->GetTrack(lobby.mapName).water_state;

    // 1. A loadout kept from an earlier pass is shown again, fixed.
    bool restored = false;
    for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
    {
        const uint64_t tower = static_cast<uint64_t>(lobby.GetPlayerTower(local, slot));
        if (tower == 0)
            continue;
        if (slot == kBonusSlot)
            m_SlotFixed[kBonusSlot] = false;
        SetLoadoutTower(slot, tower, slot != kBonusSlot, false, false, false);
        restored = true;
    }
    RefreshLotteryDisplay();
    UpdateLotteryCostText(lobby.GetPlayerTower(local, kBonusSlot) != 0);
    if (restored)
    {
        UpdateAllowedTowers();
        LockLoadoutDisplay(-1);
        return;
    }

    // 2. Forced towers take the first slots, in bit order, and stay there.
    int forced = 0;
    if (m_sData.pLobbyRules)
    {
        for (uint64_t tower : LobbyTowers::TypesInMask(m_sData.pLobbyRules->ForcedTowers))
            forced += AddLoadoutTower(tower, false, true, true) ? 1 : 0;
    }
    LockLoadoutDisplay(forced);
    UpdateAllowedTowers();
}

void CLobbyModule_TowerSelect::Process(const SGameTime& time)
{
    // The frame the step arrives in is the slide's alone.
    const bool arrived = m_iStatus == STATUS_INTERACTIVE;
    CLobbyModule_Loadout::Process(time);
    if (m_iStatus == STATUS_LEAVING && m_iLotteryTicks >= 0)
        FinishLottery(); // a stop under way ends with the step
    if (!arrived || m_iStatus != STATUS_INTERACTIVE || (m_sData.pLobbyScreen && m_sData.pLobbyScreen->IsLeaving()))
        return;
    ApplyForcedRandomisation();
    ProcessSharedBonusTower(time.fDeltaTime);
    AdvanceLottery(time.fDeltaTime);
    ProcessPanel(time.fDeltaTime);
}

void CLobbyModule_TowerSelect::Exit()
{
    const bool wasInteractive = m_iStatus == STATUS_INTERACTIVE;
    CLobbyModule_Loadout::Exit();
    if (wasInteractive && m_pFarmerContainer)
        m_pFarmerContainer->PopOut();
}

void CLobbyModule_TowerSelect::Input(const SGameTime& time)
{
    // A shared bonus tower is awaited without input.
    const SLobbyData& lobby = *m_sData.pLobbyData;
    if (m_sData.pLobbyRules && m_sData.pLobbyRules->ShouldForceSameLastTower &&
        lobby.GetPlayerTower(lobby.LocalPlayerIndex(), kBonusSlot) == 0)
        return;
    CLobbyModule_Loadout::Input(time);
    if (IsChatOpen())
        return;
    // The panel's buttons report to the lobby screen, which hands the presses back by name; then
    // the tower list follows a drag.
    if (m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->InputAll(time);
    if (m_pTowerList)
        m_pTowerList->Input(time);
}

void CLobbyModule_TowerSelect::HandleButton(CBaseButton* button)
{
    CLobbyModule_Loadout::HandleButton(button);
    if (!button || m_iStatus != STATUS_INTERACTIVE)
        return;
    if (HandlePanelButton(button))
        return;
    if (button->GetName() == "Bonus")
        PressBonus();
    else if (button->GetName() == "Randomise" && CanRandomise())
    {
        for (int slot = 0; slot < LobbyTowers::kChosenSlots; ++slot)
            RemoveLoadoutTowerByIndex(slot, true);
        RandomiseLoadout(true);
    }
}

CFlashingButton* CLobbyModule_TowerSelect::GetReadyButton() const
{
    return dynamic_cast<CFlashingButton*>(m_pReadyButton);
}

void CLobbyModule_TowerSelect::SetReady(int player, bool ready)
{
    // The local player's loadout is settled before the readiness can end the step.
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (player == lobby.LocalPlayerIndex() && ready)
    {
        // A first roll that costs nothing is stopped for free on ready.
        const CLobbyRules* rules = m_sData.pLobbyRules;
        const bool wasReady = lobby.GetPlayerReady(player);
        if (!wasReady && rules && rules->CostToRollLottery == 0 && lobby.lotteryRolls == 0 && CanStopLottery())
        {
            lobby.lotteryRolls = 1;
            StopLottery();
        }
        else
            RefreshLotteryDisplay();
        LockLoadoutDisplay(-1);
        m_bPowersLocked = true;
    }
    CLobbyModule_Loadout::SetReady(player, ready);
}

void CLobbyModule_TowerSelect::SetLoadoutTower(int slot, uint64_t tower, bool removable, bool store, bool send,
                                               bool autoStart)
{
    if (!CLobbyRules::IsTowerSlot(slot))
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (store)
        lobby.SetPlayerTower(lobby.LocalPlayerIndex(), slot, static_cast<int64_t>(tower));
    if (send && m_sData.pNetHandler)
    {
        SOpponentSelectedTower selected;
        selected.slot = static_cast<uint32_t>(slot);
        selected.towerType = tower;
        m_sData.pNetHandler->SendNetEvent(eNET_OpponentSelectedTower, &selected);
    }
    m_SlotRemovable[static_cast<size_t>(slot)] = tower != 0 && removable;
    // A locked button ignores new towers and shows none.
    m_Shown[static_cast<size_t>(slot)] = m_SlotFixed[static_cast<size_t>(slot)] && slot == kBonusSlot ? 0 : tower;
    UpdateAllowedTowers();
    if (autoStart && CanStartLottery())
        StartLottery();
}

bool CLobbyModule_TowerSelect::AddLoadoutTower(uint64_t tower, bool removable, bool store, bool send)
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
    {
        if (!m_SlotFixed[static_cast<size_t>(slot)] && lobby.GetPlayerTower(lobby.LocalPlayerIndex(), slot) == 0)
        {
            SetLoadoutTower(slot, tower, removable, store, send);
            return true;
        }
    }
    return false;
}

void CLobbyModule_TowerSelect::RemoveLoadoutTowerByIndex(int slot, bool send)
{
    if (!CLobbyRules::IsTowerSlot(slot))
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    lobby.SetPlayerTower(lobby.LocalPlayerIndex(), slot, 0);
    m_SlotFixed[static_cast<size_t>(slot)] = false;
    m_SlotRemovable[static_cast<size_t>(slot)] = false;
    if (send && m_sData.pNetHandler)
    {
        SOpponentDeselectedTower deselected;
        deselected.slot = static_cast<uint32_t>(slot);
        m_sData.pNetHandler->SendNetEvent(eNET_OpponentDeselectedTower, &deselected);
    }
}

void CLobbyModule_TowerSelect::RemoveLoadoutTowerByType(uint64_t tower, bool send)
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
    {
        if (static_cast<uint64_t>(lobby.GetPlayerTower(lobby.LocalPlayerIndex(), slot)) == tower)
        {
            RemoveLoadoutTowerByIndex(slot, send);
            break;
        }
    }
    UpdateAllowedTowers();
}

void CLobbyModule_TowerSelect::LockLoadoutDisplay(int count)
{
    const int chosen = LobbyTowers::kChosenSlots;
    if (count < 0 || count >= chosen)
    {
        count = chosen;
        m_bLoadoutLocked = true;
    }
    for (int slot = 0; slot < count; ++slot)
    {
        m_SlotFixed[static_cast<size_t>(slot)] = true;
        m_SlotRemovable[static_cast<size_t>(slot)] = false;
    }
}

bool CLobbyModule_TowerSelect::HasSpaceInLoadout() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    for (int slot = 0; slot < LobbyTowers::kChosenSlots; ++slot)
    {
        if (!m_SlotFixed[static_cast<size_t>(slot)] && lobby.GetPlayerTower(lobby.LocalPlayerIndex(), slot) == 0)
            return true;
    }
    return false;
}

void CLobbyModule_TowerSelect::ResetAndRefund()
{
    CLobbyModule_Loadout::ResetAndRefund();
    SLobbyData& lobby = *m_sData.pLobbyData;

    // The lottery ends; the step's own picks are cleared, each on the opponent's side too.
    m_iLotteryTicks = -1;
    m_fLotteryTimer = -1.0f;
    lobby.lotteryRolls = 0;
    for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
        SetLoadoutTower(slot, 0, false, true, true, false);
    m_SlotFixed = {false, false, false, true};
    m_bLoadoutLocked = false;
    RefreshLotteryDisplay();
    lobby.spyUsed = false;
}

bool CLobbyModule_TowerSelect::IsTowerLockedForPlayer(uint64_t tower) const
{
    const CPlayerProfileV1* profile = m_sData.pPointers ? m_sData.pPointers->m_pPlayerProfile : nullptr;
    return profile && profile->IsTowerLocked(tower);
}

void CLobbyModule_TowerSelect::UpdateAllowedTowers()
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const SLobbyData& lobby = *m_sData.pLobbyData;

    // 1.-4. What the map and the rules allow, in bit order.
    m_Candidates.clear();
    m_OwnedCandidates.clear();
    for (uint64_t type : LobbyTowers::SelectableTypes())
    {
        if (!m_bMapHasWater && (type & LobbyTowers::kWaterMask) != 0)
            continue;
        if (rules && (rules->LockedTowers & type) != 0)
            continue;
        m_Candidates.push_back(type);
        // 5. What the player owns, or everything when the rules unlock all.
        if ((rules && rules->UnlockAllTowers) || !IsTowerLockedForPlayer(type))
            m_OwnedCandidates.push_back(type);
    }

    // 6.-7. Less what the loadout holds.
    m_Allowed = m_Candidates;
    m_Owned = m_OwnedCandidates;
    for (int slot = 0; slot < SLobbyData::kTowerSlots; ++slot)
    {
        if (const auto tower = static_cast<uint64_t>(lobby.GetPlayerTower(lobby.LocalPlayerIndex(), slot)))
        {
            Remove(m_Candidates, tower);
            Remove(m_OwnedCandidates, tower);
        }
    }
}

bool CLobbyModule_TowerSelect::CanRandomise() const
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    return m_Owned.size() >= 4 && !m_bLoadoutLocked && rules && rules->CanRandomiseTowers &&
           !rules->ForceRandomiseTowers && !rules->ForceRandomiseTowersSame;
}

void CLobbyModule_TowerSelect::RandomiseLoadout(bool respectLocks)
{
    SLobbyData& lobby = *m_sData.pLobbyData;
    const CLobbyRules* rules = m_sData.pLobbyRules;
    const int local = lobby.LocalPlayerIndex();

    SLoadoutDraw draw;
    draw.mapHasWater = m_bMapHasWater;
    draw.respectLocks = respectLocks;
    draw.unlockAll = rules && rules->UnlockAllTowers;
    draw.lockedTowers = rules ? rules->LockedTowers : 0;
    draw.bonusTower = static_cast<uint64_t>(lobby.GetPlayerTower(local, kBonusSlot));
    if (rules)
        draw.slots = rules->RandomTowerSlotInfo;
    if (rules && rules->ForceRandomisePowersSame)
    {
        for (uint64_t power : lobby.GetPlayerPowerLoadout(local))
            draw.preferFarm = draw.preferFarm || LobbyTowers::IsFarmPower(power);
    }
    for (int slot = 0; slot < LobbyTowers::kChosenSlots; ++slot)
        draw.slotFixed[static_cast<size_t>(slot)] = m_SlotFixed[static_cast<size_t>(slot)];
    draw.candidates = m_Candidates;
    draw.isLockedForPlayer = [this](uint64_t tower) { return IsTowerLockedForPlayer(tower); };
    CTowerFactory* towers = m_sData.pPointers ? m_sData.pPointers->m_pTowerFactory : nullptr;
    draw.costOf = [towers](uint64_t tower) -> int64_t
    {
        const STowerInfo* info = towers ? towers->GetTowerInfo(tower) : nullptr;
        return info ? static_cast<int64_t>(info->baseCost) : 0;
    };
    draw.rand = [] { return static_cast<uint32_t>(CGlobalRandom::Rand()); };

    for (uint64_t pick : DrawRandomLoadout(draw))
    {
        if (pick != 0)
            AddLoadoutTower(pick, true, true, true);
    }
    lobby.towersRandomised = true;
    LockLoadoutDisplay(-1);
}

void CLobbyModule_TowerSelect::ApplyForcedRandomisation()
{
    SLobbyData& lobby = *m_sData.pLobbyData;
    const CLobbyRules* rules = m_sData.pLobbyRules;
    if (!rules || lobby.towersRandomised || !(rules->ForceRandomiseTowers || rules->ForceRandomiseTowersSame))
        return;

    // 1. and 3. Player 0 draws; player 1 draws its own unless both must be the same.
    if (lobby.LocalPlayerIndex() == 0 || !rules->ForceRandomiseTowersSame)
    {
        RandomiseLoadout(false);
        return;
    }

    // 2. Player 1 copies player 0's picks as they arrive, sending none of them.
    for (int slot = 0; slot < LobbyTowers::kChosenSlots; ++slot)
    {
        const int64_t tower = lobby.GetPlayerTower(0, slot);
        if (tower != 0 && lobby.GetPlayerTower(1, slot) != tower)
            SetLoadoutTower(slot, static_cast<uint64_t>(tower), false, true, false);
    }
    bool complete = true;
    for (int slot = 0; slot < LobbyTowers::kChosenSlots; ++slot)
        complete = complete && lobby.GetPlayerTower(1, slot) != 0;
    if (complete)
    {
        lobby.towersRandomised = true;
        LockLoadoutDisplay(-1);
    }
}

bool CLobbyModule_TowerSelect::IsSlotFixed(int slot) const
{
    return CLobbyRules::IsTowerSlot(slot) && m_SlotFixed[static_cast<size_t>(slot)];
}

void CLobbyModule_TowerSelect::ForceReady()
{
    CLobbyModule_Loadout::ForceReady();
    SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    for (int slot = 0; slot < LobbyTowers::kChosenSlots && !m_OwnedCandidates.empty(); ++slot)
    {
        if (lobby.GetPlayerTower(local, slot) != 0)
            continue;
        const uint64_t tower = m_OwnedCandidates[static_cast<uint32_t>(CGlobalRandom::Rand()) %
                                                 static_cast<uint32_t>(m_OwnedCandidates.size())];
        SetLoadoutTower(slot, tower, false, true, true, false);
    }
    const CLobbyRules* rules = m_sData.pLobbyRules;
    if (rules && rules->CanRollLottery && rules->CostToRollLottery == 0 && lobby.lotteryRolls == 0 &&
        lobby.GetPlayerTower(local, kBonusSlot) == 0 && !m_OwnedCandidates.empty())
        RandomiseLotteryTower(true);
}
