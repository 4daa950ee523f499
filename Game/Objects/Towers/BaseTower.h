#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Weapons/ModifierStack.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

class CAircraft;
class CCompoundSprite;
class CGameSystemPointers;

// A tower on one side: a scene node with the settings its definition gives it, its weapons in
// their slots, its aircraft, its levels on the two upgrade paths and its graphic. Towers are
// reference-counted: the tower manager deletes a removed tower only once nothing holds it.
class CBaseTower : public CBasePositionableObject
{
public:
    CBaseTower();
    ~CBaseTower() override;
    CBaseTower(const CBaseTower&) = delete;
    CBaseTower& operator=(const CBaseTower&) = delete;

    // Ids come from one counter shared by every thread that builds towers; tests reset it.
    static void ResetIdCounter();

    // The tower's pointer bag, and that of every weapon in its slots.
    void SetGameSystemPointers(CGameSystemPointers* pointers);
    CGameSystemPointers* GetGameSystemPointers() const { return m_pGameSystemPointers; }

    // Sets the target mode; replay fires the placement sequence, which towers do not have yet.
    void SetTargetMode(unsigned int mode, bool replay);
    // Appends a mode; one already listed is listed again.
    void AddAvailableTargetMode(unsigned int mode) { m_AvailableTargetModes.push_back(mode); }
    // One more level on the path, for the tower and each of its aircraft (whose graphic follows).
    void IncrementUpgradeLevel(unsigned int path);

    // Aircraft: the tower lists them but does not own them. Clearing marks each for removal.
    void ClearAircraft();
    void SetupAircraft() {}

    // --- Life on the map (the tower manager's calls) ---
    // Called when the tower manager adds the tower; nothing without system pointers.
    void Init();
    // The tower's own clean-up when the manager takes it off the map.
    virtual void OnRemove();
    // References held on the tower; the manager's own counts as one.
    void AddRef() { ++m_RefCount; }
    void DecRef() { --m_RefCount; }
    int32_t GetRefCount() const { return m_RefCount; }
    // Fires the slots of the placement sequence; the argument does not change the outcome.
    void FirePlacementSequence(bool replay);
    // Counts quibs this tower's hits popped.
    void IncPopCount(uint32_t count) { m_PopCount += count; }
    void RegisterSpecialAbilities() {}

    // --- Presentation and input ---
    void SetSelected(bool selected) { m_bSelected = selected; }
    void SetHovered(bool hovered) { m_bHovered = hovered; }
    void SetRangeIndicatorColour(const CRGBA& colour) { m_RangeIndicatorColour = colour; }
    void DrawRange() {}
    // Stores the manual target point and turns the tower to face it; unless silent, a new point
    // marks the target as changed so it is reported.
    void SetManualTargetPosition(const CVec2& point, bool silent);

    // The rectangle footprint: left, top, width and height around the tower's position.
    SRect GetPlacementRect() const;

    // The graphic, owned by the tower.
    void SetSprite(CCompoundSprite* sprite);
    CCompoundSprite* GetSprite() const { return m_pSprite.get(); }

    // --- Identity and state ---
    uint32_t m_Id;
    uint64_t m_TowerType = 0;
    uint32_t m_UpgradeLevels[2] = {0, 0};
    bool m_bIsAircraft = false;
    bool m_bIsAgent = false;
    bool m_bHandSwitched = false;
    float m_Angle = 0.0f;
    uint32_t m_TargetMode = 512;
    std::vector<uint32_t> m_AvailableTargetModes;
    CModifierStack m_ModifierStack;
    std::vector<std::unique_ptr<CWeaponSlot>> m_WeaponSlots;
    std::vector<CAircraft*> m_Aircraft; // not owned

    // --- The tower manager's and map's state ---
    uint32_t m_TotalSpend = 0;
    uint32_t m_RandomSeed = 1;
    uint32_t m_RoundsAlive = 0;
    uint32_t m_PopCount = 0;
    bool m_bSelected = false;
    bool m_bHovered = false;
    bool m_bMarkedForRemoval = false;
    // Carried by the removal event: the opponent's copy is told the tower is gone.
    bool m_bSendRemovalToOpponent = true;
    bool m_bModifiersDirty = false;
    bool m_bSellable = true;
    // A power's invisible host: not drawn, not selectable, its spawn not announced.
    bool m_bHidden = false;
    CBaseTower* m_pParentTower = nullptr;   // not owned
    std::vector<CBaseTower*> m_ChildTowers; // not owned
    CRGBA m_RangeIndicatorColour;
    CVec2 m_ManualTargetPosition;
    bool m_bTargetPositionDirty = false;

    // --- Settings from the definition ---
    bool m_bTargetIsWeaponOrigin = false;
    float m_Duration = -1.0f;
    int32_t m_DestroyAfterPops = -1;
    std::vector<int> m_SlotsToFireOnQuibEscape;
    std::vector<int> m_SlotsToFireEveryNShots;
    std::vector<int> m_SlotsToFireOnDestroyAfterPops;
    uint32_t m_NumberOfShotsToFire = 0;
    bool m_bPlayAllAnimationsOnFire = false;
    bool m_bCanSpotForTowers = true;
    bool m_bCanSwitchHand = false;
    bool m_bCanBePlacedInWater = false;
    bool m_bCanBePlacedOnLand = true;
    bool m_bCanBePlacedOnPath = false;
    bool m_bCanBePlacedAnywhere = false;
    bool m_bCanBeOverlapped = false;
    bool m_bCanBePlacedMultipleTimes = false;
    bool m_bUseRadiusPlacement = true;
    float m_PlacementRadius = 20.0f;
    float m_PlacementW = 0.0f;
    float m_PlacementH = 0.0f;
    bool m_bCanTargetCamo = false;
    bool m_bRotatesToTarget = false;
    bool m_bFireWeaponAndDestroy = false;
    bool m_bFiresWeaponsInSequence = false;
    std::vector<std::vector<int>> m_FiringSequences;
    std::vector<float> m_FiringSequenceCounters; // one per sequence
    std::vector<int> m_PlacementFiringSequence;
    bool m_bSkipFirstFrameWhenFiring = false;
    bool m_bUseDefaultRangeCircle = false;
    float m_DefaultRangeSize = 35.0f;
    bool m_bDontResetAnimation = false;
    int32_t m_AnimationWeaponSlotIndex = -1;
    bool m_bDrawWeaponsOnTop = false;
    bool m_bConfirmLevel4FirstUpgrade = false;
    bool m_bCanUpgradeInMenu = true;

private:
    static std::atomic<uint32_t> s_NextId;

    int32_t m_RefCount = 1;

    CGameSystemPointers* m_pGameSystemPointers = nullptr; // not owned
    std::unique_ptr<CCompoundSprite> m_pSprite;
};
