#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec2i.h"
#include "Framework/NewFramework/Utilities/ListLender.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/TowerTargetingFilter.h"

class CBaseTower;
class CGameSystemPointers;
class CMapMaskModifier;
class CWeaponSlot;
class IBasePointers;
class IEvent;
struct SGameTime;

// The pointer a steered task follows during one fixed step: held, and where.
struct SStepPointer
{
    bool held = false;
    CVec2 point;
};

// The towers of one side: those on the map (in draw order), the one being placed, those tasks
// create during play, and every tower that may still be referred to after leaving the map.
// A removed tower is deleted only once nothing holds a reference to it.
class CTowerManager
{
public:
    CTowerManager();
    // Clears first.
    virtual ~CTowerManager();
    CTowerManager(const CTowerManager&) = delete;
    CTowerManager& operator=(const CTowerManager&) = delete;

    virtual void SetGameSystemPointers(CGameSystemPointers* pointers);

    // --- The towers ---
    // Places the tower: listed, initialised and announced (a power's hidden host is not). The
    // caller sorts the draw order.
    virtual void Add(CBaseTower* tower);
    // Places a tower that stands on changed terrain: listed on the modifier that allowed it first,
    // so the tasks that made the terrain find it listed when its spawn is announced.
    void AddOnTerrain(CBaseTower* tower, CMapMaskModifier* modifier);
    // Takes the tower out of the placed list without deleting it.
    virtual void Remove(CBaseTower* tower);
    // Drops the manager's reference on every placed tower, forgets the placed list and the tower
    // being placed, and deletes the towers nothing holds any more.
    virtual void Clear();
    virtual void AddTowerBeingPlaced(CBaseTower* tower);
    void ClearTowersBeingPlaced() { m_TowersBeingPlaced.clear(); }
    // Towers a task created, added at the next Process when the pending flag is raised.
    virtual void AddTowerBeingAutoPlaced(CBaseTower* tower);
    void ClearTowersBeingAutoplaced() { m_TowersBeingAutoPlaced.clear(); }
    void DeleteUnreferencedTowers();
    // The next tower id of the side's match (from 1; Clear starts again). The side's aircraft
    // manager draws from its tower manager, so one side's towers and aircraft never share an id.
    uint32_t IssueTowerId();

    const std::vector<CBaseTower*>& GetTowers() const { return m_Objects; }
    const std::vector<CBaseTower*>& GetAllTowers() const { return m_AllTowers; }
    const std::vector<CBaseTower*>& GetTowersBeingPlaced() const { return m_TowersBeingPlaced; }
    const std::vector<CBaseTower*>& GetTowersBeingAutoPlaced() const { return m_TowersBeingAutoPlaced; }
    CBaseTower* GetHoveredTower() const { return m_pHoveredTower; }

    // --- Per frame ---
    virtual void Process(const SGameTime& time);
    virtual void Draw();
    void DrawPlacing();
    // Overlappable towers first, each group by y ascending, so lower towers draw over higher ones.
    void DrawSortTowers();
    // Follows the pointer for hover and the manual target modes; the HUD calls it while touch
    // slot 0 is down or hovering.
    virtual void Input(const SGameTime& time, IBasePointers* pointers);

    // --- Queries ---
    // The placed tower under the point nearest its position (the first in draw order on a tie).
    CBaseTower* HitTestTouch(const CVec2& point, bool includeSelected) const;
    bool HitTestTower(const CVec2& point, const CBaseTower* tower) const;
    // On a hit, squaredDistance is the squared distance from the point to the tower.
    bool _HitTestTower(const CVec2& point, const CBaseTower* tower, float& squaredDistance, float scale,
                       float tolerance) const;
    // Whether the tower's footprint collides with a placed tower that cannot be overlapped.
    bool DoesTowerOverlap(const CBaseTower* tower) const;
    void ClearSelected();
    CBaseTower* GetTowerByID(uint32_t id) const;
    // Append the placed towers in the area that the tower filter accepts.
    void GetTowersInRange(const CVec2& centre, const CVec2& size, std::vector<CBaseTower*>& out) const;
    void GetTowersInRange(const CVec2& centre, float radius, std::vector<CBaseTower*>& out) const;
    unsigned int GetNumTowersOfType(uint64_t type) const;
    int GetNumberOfUpgradedTowers(uint64_t type, const CVec2i& levels) const;
    CTowerTargetingFilter& GetTowerFilter() { return m_TowerFilter; }
    // Lists for a burst's towers and for each tower's slots, lent so that a burst allocates none.
    TListLender<std::vector<CBaseTower*>>& GetTowerLists() { return m_TowerLists; }
    TListLender<std::vector<CWeaponSlot*>>& GetSlotLists() { return m_SlotLists; }
    // The spotting search's order of the placed towers (squared distance, index), shared by all
    // of them: a search only reads towers, and it has room for every placed tower, so a step
    // does not allocate.
    std::vector<std::pair<float, uint32_t>>& GetSpotterOrder() { return m_SpotterOrder; }

    // --- Manual targets ---
    // How the opponent's side applies a received target point.
    void SetManualTargetPositions(const CVec2& point);
    const SOpponentTargetPositionChanged& GetPendingTargetChange() const { return m_PendingTargetChange; }
    // Sends a target change to the opponent; the side connects it to its match network queue.
    std::function<void(const SOpponentTargetPositionChanged&)> m_SendTargetChange;
    // A target change received from the opponent (network payload 26): the tower's manual target
    // moves as its target mode says, and the point becomes the side's steering pointer.
    void ApplyReceivedTargetChange(const SOpponentTargetPositionChanged& change);

    // --- The pointer of the step ---
    // Steered tasks never read live input: the local side records the frame's pointer here before
    // each fixed step, and the opponent's copy takes it from the points it is sent.
    void RecordStepPointer(bool held, const CVec2& point) { m_StepPointer = {held, point}; }
    const SStepPointer& GetStepPointer() const { return m_StepPointer; }

    // --- The player's purchases ---
    // Buys the tower the player dropped where it stands and places it. Refused (false, nothing
    // changed, the caller keeps the tower) when the map does not allow it there, the rules have
    // no room for another, or the side cannot pay the price; else the price is paid, kept as the
    // tower's spend, and the tower is added (announced to the opponent as a spawn).
    bool BuyTower(CBaseTower* tower);
    // Sells a placed tower for its sale value under the rules; the removal is reported as a sale.
    // False for a tower that cannot be sold or is already going.
    bool SellTower(CBaseTower* tower);
    // Buys the next tier on the path at its price under the rules; false, and nothing paid, when
    // the side cannot pay or the upgrade is refused.
    bool BuyUpgrade(CBaseTower* tower, unsigned int path);

    // --- Upgrades and modifiers ---
    // Whether the upgrade was applied. notify: the upgrade event, abilities, placement firing
    // and sound.
    bool UpgradeTower(CBaseTower* tower, unsigned int path, bool addPriceToSpend, bool sendToOpponent, bool notify);
    // Per stat, the first modifier that changes it wins: aura modifiers do not stack.
    static CTowerStatModifier CombineModifiers(const CTowerStatModifier& first, const CTowerStatModifier& second);
    void RecombineTowerModifiers(CBaseTower* tower);

    // --- Sounds ---
    void InitAudio();
    void PlacedTower();
    void SoldTower();
    void LevelUpAvailable();

    void SetIsRemote(bool remote) { m_bIsRemote = remote; }
    bool IsRemote() const { return m_bIsRemote; }
    float GetTargetSyncInterval() const { return m_TargetSyncInterval; }
    void AddAgentXp(uint64_t /*type*/, int /*amount*/) {}
    void AddTowerXp(int /*amount*/, uint64_t /*type*/) {}

    CGameSystemPointers* m_pGamePointers = nullptr;
    // Raised by whoever queues auto-placed towers.
    bool m_bAutoPlacementPending = false;

private:
    // The steps of Input from the pointer position on; `record` is false for a received point.
    void ApplyManualTarget(const CVec2& point, bool record);
    void SendEvent(std::unique_ptr<IEvent> event);
    void PlaySound(int id);
    // Gives the tower, its child towers and its aircraft ids, where they have none yet.
    void AssignTowerIds(CBaseTower* tower);

    // Placed towers, in draw order. Not owned here: m_AllTowers is what the manager deletes.
    std::vector<CBaseTower*> m_Objects;
    std::vector<CBaseTower*> m_TowersBeingPlaced;
    std::vector<CBaseTower*> m_TowersBeingAutoPlaced; // handed over by the tasks that made them
    std::vector<CBaseTower*> m_AllTowers;             // owned
    CTowerTargetingFilter m_TowerFilter;
    TListLender<std::vector<CBaseTower*>> m_TowerLists;
    TListLender<std::vector<CWeaponSlot*>> m_SlotLists;
    std::vector<std::pair<float, uint32_t>> m_SpotterOrder;
    CBaseTower* m_pHoveredTower = nullptr;
    int m_SellSoundId = -1;
    int m_PlaceSoundId = -1;
    int m_UpgradeSoundId = -1;
    int m_LevelUpSoundId = -1;
    bool m_bIsRemote = false;
    // Ids are the side's own, drawn in the order its towers are added: both clients add a side's
    // towers in the same order, whatever else builds towers in the process.
    uint32_t m_NextTowerId = 1;
    float m_TargetSyncInterval = 0.2f;
    float m_TargetSyncTimer = 0.0f;
    SOpponentTargetPositionChanged m_PendingTargetChange;
    // The relative position last recorded, to tell a moved pointer from a still one.
    CVec2 m_LastRelativeTarget;
    SStepPointer m_StepPointer;
};
