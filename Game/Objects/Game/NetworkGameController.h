#pragma once

#include <bitset>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Game/GameController.h"
#include "Game/Objects/Multiplayer/NetworkEventDelegate.h"

class CAircraft;
class CBaseTower;
class CGameSystemPointers;
class CVec2;
class CWeapon;

// Fires a tower's overclock weapon as the opponent's client did: its tasks with the tower's
// current stats, the overclock aimed at the tower's position plus the offset.
void FireOverclockTask(CGameSystemPointers* pointers, CBaseTower* tower, CWeapon* weapon, const CVec2& offset);

// Drives a side that is played on another client: the opponent's network events are applied to
// this client's copy of the side as they are delivered (between fixed steps), match-flow reports
// go to the in-game screen through its delegate, and the fixed step pays the copy its regular
// income whatever the side's state, as the opponent's own client does. Every payload is the
// peer's word: ids, levels, positions and counts are checked against this copy, and a refused
// event is logged once per kind for the controller's match and dropped.
class CNetworkGameController : public CGameController,
                               public CObserver<CGameNetworkEvent<eNET_OpponentBuiltATower>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSoldATower>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentUpgradedATower>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentTowerTargetModeChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentTowerSwitchedHand>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentFlightPathChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentUsedAbility>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentTargetPositionChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentMovementPositionChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentPatrolPositionChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentRedeploy>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentOverclock>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentCollectedCollectable>>,
                               public CObserver<CGameNetworkEvent<eNET_GameNetTick>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSentQuibWave>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSentCardQuibWave>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentRemovedQuibWave>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentPlayedAPower>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDied>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSurrendered>>,
                               public CObserver<CGameNetworkEvent<eNET_HostStartingARound>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentRoundComplete>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentActivatedTowerBoost>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentActivatedQuibBoost>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentActivatedTowerMegaBoost>>,
                               public CObserver<CGameNetworkEvent<eNET_DisconnectHostResume>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentCardsChanged>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDeclaredEmptyRegions>>,
                               public CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>,
                               public CObserver<CGameNetworkEvent<eNET_SpectatorStats>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentDeclaredLoadout>>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentRoundLimitHit>>
{
public:
    // A tower never takes more levels on a path than this, whatever a payload asks.
    static constexpr uint32_t kMaxUpgradeLevel = 16;
    // Lives a copy may be told it has.
    static constexpr int32_t kMaxLives = 1000000;

    CNetworkGameController() = default;
    // The side this controller drives (0 or 1) and the in-game screen's delegate (may be null).
    CNetworkGameController(int slot, INetworkEventDelegate* delegate) : m_Side(slot), m_pDelegate(delegate) {}
    // Every observer leaves its manager.
    ~CNetworkGameController() override;

    // The same as the constructor's arguments, for a controller made before its side is known.
    void SetDelegate(int side, INetworkEventDelegate* delegate)
    {
        m_Side = side;
        m_pDelegate = delegate;
    }
    int GetSide() const { return m_Side; }
    // The manager the network events arrive on; null before RegisterGlobalObservers.
    CEventManager* GetEventManager() const { return m_pEventManager; }

    void FixedProcess(const SGameTime& time) override;
    // Remembers the manager and subscribes to the 36 kinds this controller acts on.
    void RegisterGlobalObservers(CEventManager* manager) override;

    // --- Board actions, applied at once ---
    void HandleEvent(CGameNetworkEvent<eNET_OpponentBuiltATower>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSoldATower>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentUpgradedATower>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentTowerTargetModeChanged>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentTowerSwitchedHand>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentFlightPathChanged>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSyncRetrieved>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentUsedAbility>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentTargetPositionChanged>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentMovementPositionChanged>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentPatrolPositionChanged>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRedeploy>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentOverclock>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentCollectedCollectable>* event, bool& handled) override;
    // Fires the opponent's power on this client: a power of the table other than the empty slot,
    // at side 0 or 1, at a finite point; anything else is logged and refused before it fires.
    void HandleEvent(CGameNetworkEvent<eNET_OpponentPlayedAPower>* event, bool& handled) override;

    // --- Match flow, through the delegate ---
    void HandleEvent(CGameNetworkEvent<eNET_GameNetTick>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSentQuibWave>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSentCardQuibWave>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRemovedQuibWave>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDied>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSurrendered>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_HostStartingARound>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRoundComplete>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentActivatedTowerBoost>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentActivatedQuibBoost>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentActivatedTowerMegaBoost>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_DisconnectHostResume>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDeclaredEmptyRegions>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDeclaredLoadout>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentRoundLimitHit>* event, bool& handled) override;

    // --- Re-raised as plain events ---
    void HandleEvent(CGameNetworkEvent<eNET_OpponentCardsChanged>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage>* event, bool& handled) override;
    void HandleEvent(CGameNetworkEvent<eNET_SpectatorStats>* event, bool& handled) override;

    // Whether a received power names a power that can fire and a side of the match.
    static bool IsPlayablePower(const SOpponentPlayedAPower& payload);
    // A received seed as both clients reduce it: modulo 2147483647, and 1 where that gives 0.
    static uint32_t ReduceSeed(uint32_t seed);

protected:
    // The side's tower (or aircraft) of the id; null, with the refusal logged, when it has none.
    CBaseTower* FindTower(uint32_t kind, uint32_t id) const;
    CAircraft* FindAircraft(uint32_t kind, uint32_t id) const;
    // Logs a refused event, once per kind for this controller.
    void Refuse(uint32_t kind, const char* why) const;
    // The centre of the side's map area, which positions of new towers and powers are relative to.
    CVec2 GetMapCentre() const;
    // Uses the side's first power tracker of the category, when it has one.
    void UsePowerTrackerOfCategory(uint32_t category);

    int m_Side = 1;
    CEventManager* m_pEventManager = nullptr;
    INetworkEventDelegate* m_pDelegate = nullptr;
    double m_NetworkIncomeTimer = 0.0;

private:
    mutable std::bitset<kLastNetworkEventType + 1> m_RefusalLogged;
};
