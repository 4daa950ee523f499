#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Events/TowerUpgradedEvent.h"
#include "Game/Objects/Weapons/EnabledSubtaskFilter.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/LiveTaskList.h"

class CAnimationSystem;
class CBasePositionableObject;
class CBaseTower;
class CCompoundSprite;
class CGameSystemPointers;
class CQuib;
class CWeaponSlot;
class CWeaponTask;
struct SGameTime;
struct SWeaponInfo;

// What a weapon's copy takes from it: the settings its definition gave and its firing state, in
// the order the weapon is described. The weapon's own links (slot switch, tasks, sprite,
// subscriptions) stay in CWeapon, so the copy constructor copies this whole and starts those afresh.
struct SWeaponState
{
    // Firing states.
    enum eState : int32_t
    {
        eState_Firing = 0, // winding up to the shot
        eState_Cooldown = 1,
        eState_Idle = 2,
    };

    CGameSystemPointers* m_pGameSystemPointers = nullptr;
    CVec2 m_Offset;                        // drawing offset from the tower, from the tower definition
    int32_t m_State = eState_Idle;         // eState
    uint32_t m_Type = 0;                   // "Type": also the root of the weapon's task locations
    float m_Timer = 0.0f;                  // time in the current state
    int32_t m_TaskLimit = -1;              // "TaskLimit": most live tasks at once; negative, no limit
    CEnabledSubtaskFilter m_SubtaskFilter; // top-level tasks switched off by index
    CQuib* m_pTarget = nullptr;            // chosen by the tower every step
    CVec2 m_Direction{0.0f, -1.0f};        // the last aim
    float m_TargetingArc = 0.0f;           // half the definition's arc, radians
    bool m_bFiresFromTarget = false;       // tasks start at the target (weapons of status effects)
    // Task patches applied on each upgrade path; part of the task cache's key.
    uint32_t m_TaskUpgradeCounts[2] = {0, 0};
    bool m_bHasCamoOverride = false;
    bool m_bCanSelfTargetCamo = false;
    bool m_bHasSelfTargetMode = false;
    uint32_t m_SelfTargetMode = 0;
    bool m_bForwardFiring = false;
    bool m_bRotatesToTarget = true;
    bool m_bRequiresTargetToFire = true;
    bool m_bManuallyFired = false; // "ManuallyFired": an ability the player fires
    bool m_bAbilityRegistered = false;
    bool m_bAllowFiringOnlyOnRoundStart = false; // budget mode
    bool m_bSpreadCooldownOverRound = true;
    int32_t m_TotalAmmo = -1; // shots per reload; negative, no limit (minus MaxShots when spread)
    int32_t m_RemainingAmmo = 0;
    bool m_bAnimateChildren = false;
    bool m_bAnimatesTower = true;
    bool m_bAnimationPlaying = false;
    bool m_bDontResetAnimation = false;
    bool m_bDrawWhenOutOfAmmo = true;
    CVec2 m_LaunchOffset;
    float m_LaunchAngle = 0.0f; // radians, [0, 2π)
    bool m_bTargetsIndependently = false;
    bool m_bCanFireWithNoTargetsAndRoundInProgress = false;
    uint32_t m_MaxShots = 0; // shots per round; 0, no limit
    uint32_t m_ShotsThisRound = 0;
    std::map<uint32_t, CTowerStatModifier> m_FireCountModifiers; // by period, ascending
    bool m_bFiresOnRoundEnd = false;
    uint32_t m_NumberOfRoundsBetweenShots = 0;
    uint32_t m_RoundsSinceShot = 0;
    uint32_t m_MaxMoney = 0;
    float m_InterestMultiplier = 0.0f;
    uint32_t m_BankedMoney = 0;
    bool m_bStartsOnCooldown = false;
    float m_TargetRange = 0.0f;   // before modifiers; the factory scales the file's value
    float m_FireDelayTime = 0.0f; // wind-up, seconds
    float m_CooldownTime = 0.0f;  // seconds
    bool m_bDisableSlotWhenOutOfAmmo = false;
    bool m_bCanTargetUnderground = false;
    bool m_bShowRange = true;
    bool m_bCanSpotFromOtherTowers = false;
    bool m_bReloadOnRoundStart = false;
    uint32_t m_DisabledOnTargetModes = 0;
    SWeaponInfo* m_pWeaponInfo = nullptr; // the definition it was built from
};

// One weapon of a tower. Each fixed step its tower picks its target and calls Process, which runs
// a small state machine (winding up, cooling down, idle); a shot has the weapon factory clone the
// definition's task tree, and the clones go to the side's task manager, which owns them. The
// weapon also keeps ammunition, a per-round shot budget and a money bank.
//
// The definition keys are written into the fields of the same name by the weapon factory; the
// setters below are for the keys whose reading changes more than one field.
class CWeapon : public CObserver<CRoundStartedEvent>,
                public CObserver<CRoundEndedEvent>,
                public CObserver<CTowerSpawnedEvent>,
                public CObserver<CTowerUpgradedEvent>,
                public SWeaponState
{
public:
    CWeapon();
    explicit CWeapon(CGameSystemPointers* pointers);
    // Each of its live tasks goes on without it; deletes the sprite.
    ~CWeapon() override;
    CWeapon& operator=(const CWeapon&) = delete;

    // --- Set-up ---
    // A copy for another tower: settings and firing state, with a sprite of its own; not its
    // tasks, its slot switch nor its subscriptions.
    virtual CWeapon* Clone() const;
    // Makes tower the weapon's user; subscribe listens for round starts and ends (and, in budget
    // mode, for towers spawned and upgraded) on the side's event manager.
    virtual void SetUserTower(CBaseTower* tower, bool subscribe);
    CBaseTower* GetUserTower() const { return m_pUserTower; }
    bool IsSubscribed() const { return m_bSubscribed; }
    // "LaunchOffset": the offset and its angle in [0, 2π).
    void SetLaunchOffset(const CVec2& offset);
    // "SelfTargetMode": the weapon's own target mode, overriding the tower's.
    void SetSelfTargetMode(uint32_t mode);
    // "TargetingArc": the weapon keeps half the given arc.
    void SetTargetingArc(float arc) { m_TargetingArc = arc * 0.5f; }
    // "CanSelfTargetCamo": present at all, it overrides the tower's camo targeting.
    void SetCanSelfTargetCamo(bool canTarget);
    // "DisabledTasks" and tasks switched on and off in play, by top-level index (0 to 63).
    void EnableTaskAtIndex(unsigned int index);
    void DisableTaskAtIndex(unsigned int index);
    // Stores (or replaces) a modifier for every period-th shot after a budget reset. A period of
    // 0 names no shot: it is refused with a log and false.
    bool AddFireCountModifier(unsigned int period, const CTowerStatModifier& modifier);
    // Whether the weapon's firing periods can all be used: fire-count periods above 0, and a
    // budget spread over the round has shots to spread. Otherwise false and why.
    bool HasValidFiringPeriods(std::string& reason) const;
    // The weapon's graphic, owned from here; reads its "FirePosition" as the launch offset.
    void SetSprite(CCompoundSprite* sprite);
    CCompoundSprite* GetSprite() const { return m_pSprite.get(); }

    // --- The firing cycle ---
    // One step after the tower stored the target; true when the weapon fired in it.
    virtual bool Process(const SGameTime& time);
    // Whether a target the tower stores before this step may be read before its next search: by
    // the step, by the tower turning to (and drawing) the aim of a weapon that aims by itself, or
    // by a burst firing a weapon with a shot budget at its stored target. Only a cooldown running
    // on through the step reads none, so the tower may store none instead of searching.
    virtual bool MayReadTarget(const SGameTime& time) const;
    // Tries to start winding up; the argument is not used (the stored target is).
    virtual bool BeginFiring(CBasePositionableObject* target);
    // Builds and starts the tasks of one shot.
    virtual void Fire();
    void EnterCooldown();
    void BecomeIdle();
    // Turns the tower towards the target, unless the weapon aims on its own.
    void RotateToFaceTarget();
    // Announces a manually fired weapon to the manual weapon manager, once.
    void RegisterSpecialAbility();
    // Where the weapon's tasks start from when it has its own launch offset.
    CVec2 GetLaunchPosition() const;
    // The slot holding the weapon in its tower, or null.
    CWeaponSlot* GetSlot() const;

    // --- Events ---
    void HandleEvent(CRoundStartedEvent* event, bool& handled) override;
    void HandleEvent(CRoundEndedEvent* event, bool& handled) override;
    void HandleEvent(CTowerSpawnedEvent* event, bool& handled) override;
    void HandleEvent(CTowerUpgradedEvent* event, bool& handled) override;

    // --- Money bank ---
    // Adds to the bank, capped at MaxMoney.
    void AddFunds(unsigned int amount);
    // Hands the bank to the player with a CGiveMoneyEvent and empties it.
    void GivePlayerBankedMoney();

    // --- Live tasks ---
    // The task manager tells the weapon of each task it takes in and each it lets go; a task
    // another weapon lists is left alone.
    void AddTask(CWeaponTask* task);
    void RemoveTask(CWeaponTask* task);
    const CLiveTaskList& GetTasks() const { return m_Tasks; }
    // Appends, oldest first, the live tasks of a task type.
    void GetTasks(unsigned int type, std::vector<CWeaponTask*>& out) const;

    // --- Sprite and drawing ---
    void BeginAnimation();
    void UpdateAnimation(const SGameTime& time);
    void ResetAnimation();
    // Rewinds and stops the firing animation (and the children's, with animateChildren).
    void StopAnimation();
    void SetChildAnimations(void (*apply)(CAnimationSystem*));
    virtual void Draw();
    virtual void DrawRange();

    // --- Fields of this weapon alone, which a copy starts afresh (the rest: SWeaponState) ---
    bool m_bSlotEnabled = false; // written by the tower from its modifier stack every step
    uint16_t m_CollectableCounter = 0;
    // The extra fire count a sacrifice gave the weapon through a fire-count modifier; the match
    // save keeps it so a restored weapon gets the same modifier back.
    uint32_t m_FireCountBonus = 0;

protected:
    // A copy for another tower, as Clone describes.
    CWeapon(const CWeapon& other);

private:
    bool IsRoundInProgress() const;
    bool IsSandboxGame() const;
    float GetRoundDuration() const;
    // The tower's target mode shares no bit with DisabledOnTargetModes.
    bool IsTargetModeAllowed() const;
    bool HasLiveTarget() const;
    // Whether the cooldown in force is over once the state's timer reads timer.
    bool IsCooldownOver(float timer) const;
    // Start position and aim of this shot's tasks.
    void ComputeLaunch(CVec2& position, CVec2& aim);

    CBaseTower* m_pUserTower = nullptr;
    bool m_bSubscribed = false;
    CLiveTaskList m_Tasks; // oldest first
    std::unique_ptr<CCompoundSprite> m_pSprite;
};
