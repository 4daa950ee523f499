#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/TowerMovedEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Objects/Weapons/ModifierStack.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

class CAircraft;
class CAnimationSystem;
class CCompoundSprite;
class CGameSystemPointers;
class CQuib;
class CWeapon;
struct SGameTime;

// Rewinds the sprite's animation when restart is set and plays it looping, and so every compound
// sprite beneath it.
void RunAnimationLooping_r(CCompoundSprite* sprite, bool restart);

// A tower on one side: a scene node with the settings its definition gives it, its weapons in
// their slots, its aircraft, its levels on the two upgrade paths and its graphic. Towers are
// reference-counted: the tower manager deletes a removed tower only once nothing holds it.
class CBaseTower : public CBasePositionableObject,
                   public CObserver<CQuibEscapedEvent>,
                   public CObserver<CTowerRemovedEvent>,
                   public CObserver<CTowerMovedEvent>
{
public:
    CBaseTower();
    ~CBaseTower() override;
    CBaseTower(const CBaseTower&) = delete;
    CBaseTower& operator=(const CBaseTower&) = delete;

    // The tower's pointer bag, and that of every weapon in its slots.
    void SetGameSystemPointers(CGameSystemPointers* pointers);
    CGameSystemPointers* GetGameSystemPointers() const { return m_pGameSystemPointers; }

    // Sets the target mode; replay then fires the placement sequence.
    void SetTargetMode(unsigned int mode, bool replay);
    // Appends a mode; one already listed is listed again.
    void AddAvailableTargetMode(unsigned int mode) { m_AvailableTargetModes.push_back(mode); }
    // One more level on the path, for the tower and each of its aircraft (whose graphic follows).
    void IncrementUpgradeLevel(unsigned int path);

    // Aircraft: the tower lists them but does not own them. Clearing marks each for removal.
    void ClearAircraft();
    void SetupAircraft();
    // Appends a non-null aircraft; removes the first occurrence.
    void AddAircraft(CAircraft* aircraft);
    void RemoveAircraft(CAircraft* aircraft);
    void SetAircraftPosition(const CVec2& position);
    void SetAircraftAngle(float angle);
    // The tower that made this one; its removal removes this one.
    void SetParentTower(CBaseTower* parent);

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
    void RegisterSpecialAbilities();
    // Every slot's weapon takes its enabled state from the slot and the modifier stack (with
    // firing groups, only each group's current slot).
    void RefreshWeaponEnabledState();
    // Every slot's weapon is deleted, then every slot.
    void ClearWeapons();
    bool HasAbilityWeapons() const;

    // --- The step ---
    void Process(const SGameTime& time) override;
    // Finds the weapon's target and steps the weapon; true when it fired.
    bool ProcessWeapon(const SGameTime& time, CWeapon* weapon);
    // The quib the weapon aims at, searched from a point within a radius, or null.
    CQuib* FindTarget(CWeapon* weapon, const CVec2& from, const float& range);
    // The range the tower shows, and the radius a spotter lends.
    float GetDrawTargetRange() const;
    // Fire the slots of SlotsToFireEveryNShots and of SlotsToFireOnQuibEscape.
    void FireCounterReached();
    void QuibLeftScreenEvent();
    // Sends the manual target point to the opponent when it changed in "ManualActive".
    virtual void NetworkTick();
    // The tower from whose position the current weapon's target was found, while it steps.
    CBaseTower* GetSpottingTower() const { return m_pSpottingTower; }

    // --- Pops ---
    virtual unsigned int GetPopCount() const { return m_PopCount; }
    virtual void SetPopCount(unsigned int count) { m_PopCount = count; }
    // Pops climb to the parents first; reaching DestroyAfterPops fires the farewell slots once.
    virtual void IncPopCount(unsigned int count);
    // Whether a pop counted now might fire a farewell, this tower's or that of a tower its pops
    // climb to, before the count returns. An aircraft hands its pops on to its own tower too, so
    // one on the way may.
    bool MayFireOnPop() const;

    // --- Events ---
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    void HandleEvent(CTowerMovedEvent* event, bool& handled) override;

    // --- Random sequence ---
    // The next value of the tower's own sequence, as a float in [0, 1).
    float NextRandom();

    // --- Presentation and input ---
    void SetSelected(bool selected) { m_bSelected = selected; }
    void SetHovered(bool hovered);
    void SetRangeIndicatorColour(const CRGBA& colour) { m_RangeIndicatorColour = colour; }
    // Mirrors the tower, when it may be.
    void SwitchHand();
    using CBasePositionableObject::Draw;
    void Draw(bool drawChildren) override;
    void DrawRange();
    void DrawPlacementRegion();
    // The firing animation of the tower's sprite.
    void UpdateAnimation(const SGameTime& time);
    void BeginAnimation();
    void ResetAnimation();
    void SetChildAnimations(void (*apply)(CAnimationSystem*));
    // Stores the manual target point and turns the tower to face it; unless silent, a new point
    // marks the target as changed so it is reported.
    void SetManualTargetPosition(const CVec2& point, bool silent);

    // --- Weapons ---
    // Whether the slot is this tower's: the one at index when index is a valid slot index,
    // otherwise any slot whose weapon belongs to the tower.
    bool HasWeaponSlot(const CWeaponSlot* slot, int index) const;
    // The slot's index; all ones when the tower does not own it.
    unsigned int GetIndexOfSlot(const CWeaponSlot* slot) const;
    CWeaponSlot* GetSlotByWeapon(const CWeapon* weapon) const;
    // A weapon's notifications of its firing state.
    void WeaponStartedFiring(CWeaponSlot* slot);
    void WeaponBecameIdle(CWeaponSlot* slot);
    void WeaponEnteredCooldown(CWeaponSlot* /*slot*/) {}

    // Where the tower's shots start: its position plus the sprite's fire offset, turned with it.
    CVec2 GetLaunchPosition() const;
    void SetPreviousTargetPosition(const CVec2& point) { m_PreviousTargetPosition = point; }

    // The rectangle footprint: left, top, width and height around the tower's position.
    SRect GetPlacementRect() const;

    // The graphic, owned by the tower; its "FirePosition" becomes the tower's fire offset.
    void SetSprite(CCompoundSprite* sprite);
    CCompoundSprite* GetSprite() const { return m_pSprite.get(); }
    // Takes a decoration as a child node: drawn and moved with the tower, deleted with it.
    void AttachChildSprite(std::unique_ptr<CCompoundSprite> sprite);
    const std::vector<std::unique_ptr<CCompoundSprite>>& GetChildSprites() const { return m_ChildSprites; }

    // --- Identity and state ---
    uint32_t m_Id; // 0 until the side that adds the tower gives it the next id of the match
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
    std::vector<CAircraft*> m_Aircraft;

    // --- The tower manager's and map's state ---
    uint32_t m_TotalSpend = 0;
    uint32_t m_RandomSeed = 1;
    uint32_t m_RoundsAlive = 0;
    bool m_bSelected = false;
    bool m_bHovered = false;
    bool m_bMarkedForRemoval = false;
    // Carried by the removal event: the opponent's copy is told the tower is gone.
    bool m_bSendRemovalToOpponent = true;
    bool m_bModifiersDirty = false;
    bool m_bSellable = true;
    // A power's invisible host: not drawn, not selectable, its spawn not announced.
    bool m_bHidden = false;
    CBaseTower* m_pParentTower = nullptr;
    std::vector<CBaseTower*> m_ChildTowers;
    CRGBA m_RangeIndicatorColour{255, 255, 255, 128};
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
    // Made by a tower-creating task: its ability weapons are not registered as abilities.
    bool m_bCreatedByTask = false;
    // Towers this one's tasks created so far: the ids of created towers derive from it.
    uint32_t m_CreatedTowerCount = 0;
    // The last point a mortar aimed at, where it lobs when it has no target.
    CVec2 m_PreviousTargetPosition{-1.0f, -1.0f};
    CVec2 m_FireOffset;       // the sprite's "FirePosition", relative to the tower
    float m_FireAngle = 0.0f; // angle of m_FireOffset, radians in [0, 2π)

    // --- Run-time state of the step ---
    bool m_bIsEnabled = true;             // base of the stack's CalculateIsEnabled
    bool m_bIsFunctionallyEnabled = true; // base of CalculateIsFunctionallyEnabled
    bool m_bIsAvailable = true;           // may be picked by tower-consuming operations
    bool m_bCanSacrifice = true;
    float m_NetworkSyncTimer = 0.0f; // counts down to the next NetworkTick
    uint32_t m_PopCount = 0;         // by this tower and its child towers
    CRGBA m_Colour{255, 255, 255, 255};
    bool m_bAnimating = false; // the sprite's firing animation is playing
    float m_TimeAlive = 0.0f;  // counted only with a positive Duration
    uint32_t m_ShotCounter = 0;
    bool m_bTimed = false; // expires after m_RemainingTime of played time
    float m_RemainingTime = 0.0f;
    float m_HoverScale = 1.05f;

private:
    // One weapon of a firing group or of the plain list: refresh its slot switch and step it.
    bool StepSlot(const SGameTime& time, size_t index);
    void ProcessWeapons(const SGameTime& time, bool& anyIndependent);
    void ProcessFiringGroups(const SGameTime& time, bool& anyIndependent);
    // Turns towards the mean aim of the weapons that aim on their own.
    void RotateToWeaponsAim();
    // Fires each listed slot's weapon that is idle and puts it on cooldown.
    void FireIdleSlots(const std::vector<int>& slots);
    // The weapon in the slot at index, or null for an index outside the list.
    CWeapon* WeaponAt(int index) const;
    // Whether reaching DestroyAfterPops is still to come and would fire the farewell slots.
    bool AwaitsFarewell() const;
    CQuib* FindArcTarget(CWeapon* weapon, const CVec2& from, float range);
    bool IsGameOver() const;
    bool IsRoundInProgress() const;
    bool IsSandboxGame() const;
    // Turns the tower to face a direction.
    void FaceDirection(const CVec2& direction);

    CBaseTower* m_pSpottingTower = nullptr; // set only while a weapon steps
    // Scratch of the arc rule, kept so a step does not allocate.
    std::vector<CQuib*> m_QuibsInRange;

    int32_t m_RefCount = 1;

    CGameSystemPointers* m_pGameSystemPointers = nullptr;
    std::unique_ptr<CCompoundSprite> m_pSprite;
    std::vector<std::unique_ptr<CCompoundSprite>> m_ChildSprites; // children of the node
};
