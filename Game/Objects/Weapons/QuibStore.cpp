#include "Game/Objects/Weapons/QuibStore.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

namespace
{
// Within this many seconds of its last use, the tower's ability keeps the tower still.
constexpr float kStoreRecentAbilitySeconds = 8.0f;
} // namespace

CQuibStore::CQuibStore(CGameSystemPointers* pointers) : CWeapon(pointers)
{
    SetSprite(new CCompoundSprite(CVec2(0.0f, 0.0f), nullptr, nullptr));
}

CQuibStore::~CQuibStore() = default;

CWeapon* CQuibStore::Clone() const
{
    auto* copy = new CQuibStore(m_pGameSystemPointers);
    // A sprite of its own from the same layout.
    if (CCompoundSprite* sprite = GetSprite())
        copy->SetSprite(new CCompoundSprite(CVec2(0.0f, 0.0f), sprite->GetDefinition(), nullptr));

    // Settings and firing state, as a plain weapon's copy takes them.
    copy->SetUserTower(GetUserTower(), false);
    copy->m_bAbilityRegistered = m_bAbilityRegistered;
    copy->m_Offset = m_Offset;
    copy->m_pTarget = m_pTarget;
    copy->m_State = m_State;
    copy->m_Type = m_Type;
    copy->m_Timer = m_Timer;
    copy->m_Direction = m_Direction;
    copy->m_TargetingArc = m_TargetingArc;
    copy->m_TaskUpgradeCounts[0] = m_TaskUpgradeCounts[0];
    copy->m_TaskUpgradeCounts[1] = m_TaskUpgradeCounts[1];
    copy->m_bHasCamoOverride = m_bHasCamoOverride;
    copy->m_bCanSelfTargetCamo = m_bCanSelfTargetCamo;
    copy->m_bHasSelfTargetMode = m_bHasSelfTargetMode;
    copy->m_SelfTargetMode = m_SelfTargetMode;
    copy->m_bRequiresTargetToFire = m_bRequiresTargetToFire;
    copy->m_bManuallyFired = m_bManuallyFired;
    copy->m_bAllowFiringOnlyOnRoundStart = m_bAllowFiringOnlyOnRoundStart;
    copy->m_TotalAmmo = m_TotalAmmo;
    copy->m_RemainingAmmo = m_RemainingAmmo;
    copy->m_bFiresFromTarget = m_bFiresFromTarget;
    copy->m_TaskLimit = m_TaskLimit;
    copy->m_bSpreadCooldownOverRound = m_bSpreadCooldownOverRound;
    copy->m_bAnimateChildren = m_bAnimateChildren;
    copy->m_bAnimatesTower = m_bAnimatesTower;
    copy->m_bAnimationPlaying = m_bAnimationPlaying;
    copy->m_bDontResetAnimation = m_bDontResetAnimation;
    copy->m_bDrawWhenOutOfAmmo = m_bDrawWhenOutOfAmmo;
    copy->m_LaunchOffset = m_LaunchOffset;
    copy->m_LaunchAngle = m_LaunchAngle;
    copy->m_bTargetsIndependently = m_bTargetsIndependently;
    copy->m_MaxShots = m_MaxShots;
    copy->m_ShotsThisRound = m_ShotsThisRound;
    copy->m_FireCountModifiers = m_FireCountModifiers;
    copy->m_bRotatesToTarget = m_bRotatesToTarget;
    copy->m_bCanFireWithNoTargetsAndRoundInProgress = m_bCanFireWithNoTargetsAndRoundInProgress;
    copy->m_bFiresOnRoundEnd = m_bFiresOnRoundEnd;
    copy->m_NumberOfRoundsBetweenShots = m_NumberOfRoundsBetweenShots;
    copy->m_RoundsSinceShot = m_RoundsSinceShot;
    copy->m_MaxMoney = m_MaxMoney;
    copy->m_BankedMoney = m_BankedMoney;
    copy->m_InterestMultiplier = m_InterestMultiplier;
    copy->m_TargetRange = m_TargetRange;
    copy->m_FireDelayTime = m_FireDelayTime;
    copy->m_CooldownTime = m_CooldownTime;
    copy->m_SubtaskFilter = m_SubtaskFilter;
    copy->m_bDisableSlotWhenOutOfAmmo = m_bDisableSlotWhenOutOfAmmo;
    copy->m_pWeaponInfo = m_pWeaponInfo;
    copy->m_bCanTargetUnderground = m_bCanTargetUnderground;
    copy->m_bForwardFiring = m_bForwardFiring;
    copy->m_bStartsOnCooldown = m_bStartsOnCooldown;
    copy->m_bShowRange = m_bShowRange;
    copy->m_bCanSpotFromOtherTowers = m_bCanSpotFromOtherTowers;
    copy->m_DisabledOnTargetModes = m_DisabledOnTargetModes;
    copy->m_bReloadOnRoundStart = m_bReloadOnRoundStart;

    // The store starts empty with the default room.
    if (copy->m_bStartsOnCooldown)
        copy->EnterCooldown();
    return copy;
}

void CQuibStore::SetUserTower(CBaseTower* tower, bool subscribe)
{
    CWeapon::SetUserTower(tower, subscribe);
    if (!subscribe)
        return;
    CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
    // A store's budget does not restart on upgrades.
    if (CObserver<CTowerUpgradedEvent>::GetSubscribedManager() != nullptr)
        CObserver<CTowerUpgradedEvent>::Unsubscribe(CObserver<CTowerUpgradedEvent>::GetSubscribedManager());
    CObserver<CQuibEscapedEvent>::Subscribe(events);
    CObserver<CQuibPoppedEvent>::Subscribe(events);
    CObserver<CQuibLeftStoreEvent>::Subscribe(events);
}

bool CQuibStore::CanFire() const
{
    uint32_t units = 0;
    for (const CQuib* quib : m_StoredQuibs)
    {
        if (quib == nullptr)
            continue;
        // A blimp fills the store whatever its room.
        const uint32_t type = quib->GetType();
        if (type > QT_Ceramic)
            return false;
        units += type == QT_Ceramic ? kCeramicUnits : 1;
    }
    return units < m_QuibStoreCap;
}

bool CQuibStore::Process(const SGameTime& time)
{
    // One room check for the whole step.
    const bool canFire = CanFire();

    // Abilities and weapons that start on cooldown stand still between rounds, sandbox or not.
    if (!IsRoundInProgress() && (m_bManuallyFired || m_bStartsOnCooldown))
        return false;

    CBaseTower* tower = GetUserTower();
    if (!m_bManuallyFired && tower != nullptr)
        UpdateTowerRotation(canFire);

    // The state machine; without room the wind-up goes on and the shot waits.
    bool fired = false;
    switch (m_State)
    {
    case eState_Firing:
    {
        m_Timer += time.fDeltaTime;
        RotateToFaceTarget();
        const float delay =
            tower != nullptr ? tower->m_ModifierStack.CalculateFireDelay(m_FireDelayTime) : m_FireDelayTime;
        if (m_Timer >= delay && canFire)
        {
            if (m_pTarget != nullptr)
                m_StoredQuibs.push_back(m_pTarget);
            Fire();
            EnterCooldown();
            fired = true;
        }
        break;
    }
    case eState_Cooldown:
    {
        m_Timer += time.fDeltaTime;
        float cooldown = m_CooldownTime;
        if (tower != nullptr)
        {
            const CModifierStack& stack = tower->m_ModifierStack;
            cooldown = m_bManuallyFired ? stack.CalculateAbilityCooldown(m_CooldownTime)
                                        : stack.CalculateCooldown(m_CooldownTime);
        }
        if (cooldown - m_Timer <= 0.0f)
        {
            const bool keepFiring =
                !m_bManuallyFired && m_bSlotEnabled && BeginFiring(m_pTarget) && !m_bFiresOnRoundEnd;
            if (!keepFiring)
                BecomeIdle();
        }
        break;
    }
    case eState_Idle:
        if (m_bSlotEnabled && !m_bManuallyFired && !m_bFiresOnRoundEnd && canFire)
            BeginFiring(m_pTarget);
        break;
    default:
        break;
    }

    // The store's own graphic.
    if (CCompoundSprite* sprite = GetSprite())
    {
        UpdateAnimation(time);
        if (m_bRotatesToTarget)
        {
            if (m_bTargetsIndependently && m_pTarget != nullptr)
            {
                float heading = std::atan2(m_Direction.y, m_Direction.x);
                if (heading < 0.0f)
                    heading += 2.0f * MATHS::kPi;
                sprite->SetAngle(heading * 180.0f / MATHS::kPi + 90.0f);
            }
            else if (tower != nullptr)
                sprite->SetAngle(tower->GetAngle());
        }
    }

    // A tower holding quibs stays busy.
    if (!m_StoredQuibs.empty() && tower != nullptr)
        tower->BeginAnimation();
    return fired;
}

bool CQuibStore::BeginFiring(CBasePositionableObject* /*target*/)
{
    // Something to shoot at; shooting at nothing needs a round in progress, sandbox or not.
    const bool liveTarget = m_pTarget != nullptr && !m_pTarget->m_bDeleted;
    const bool targetOk =
        liveTarget || !m_bRequiresTargetToFire || (m_bCanFireWithNoTargetsAndRoundInProgress && IsRoundInProgress());
    // Something to shoot with.
    const bool ammoOk = m_TotalAmmo < 0 || m_RemainingAmmo != 0;
    if (!targetOk || !ammoOk)
    {
        if (m_RemainingAmmo == 0 && m_bDisableSlotWhenOutOfAmmo)
        {
            if (CWeaponSlot* slot = GetSlot())
                slot->m_bEnabled = false;
        }
        return false;
    }

    // Wind up; the tower always hears of it.
    if (CBaseTower* tower = GetUserTower())
        tower->WeaponStartedFiring(GetSlot());
    BeginAnimation();
    m_State = eState_Firing;
    m_Timer = 0.0f;
    RotateToFaceTarget();
    return true;
}

void CQuibStore::HandleEvent(CQuibEscapedEvent* event, bool& /*handled*/)
{
    Forget(event->m_pQuib);
}

void CQuibStore::HandleEvent(CQuibPoppedEvent* event, bool& /*handled*/)
{
    Forget(event->m_pQuib);
}

void CQuibStore::HandleEvent(CQuibLeftStoreEvent* event, bool& /*handled*/)
{
    Forget(event->m_pQuib);
}

void CQuibStore::Forget(const CQuib* quib)
{
    m_StoredQuibs.erase(std::remove(m_StoredQuibs.begin(), m_StoredQuibs.end(), quib), m_StoredQuibs.end());
}

bool CQuibStore::IsRoundInProgress() const
{
    return m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pRoundManager != nullptr &&
           m_pGameSystemPointers->m_pRoundManager->IsRoundActive();
}

void CQuibStore::UpdateTowerRotation(bool canFire)
{
    CBaseTower* tower = GetUserTower();
    bool rotates = canFire;
    if (!tower->m_WeaponSlots.empty() && tower->m_WeaponSlots.back())
    {
        const CWeapon* last = tower->m_WeaponSlots.back()->GetWeapon();
        if (last != nullptr && last->m_bManuallyFired && last->m_State == eState_Cooldown &&
            last->m_Timer <= kStoreRecentAbilitySeconds)
            rotates = false;
    }
    tower->m_bRotatesToTarget = rotates;
}
