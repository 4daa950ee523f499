#include "Game/Objects/Weapons/Weapon.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/DebugCircle.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Events/GiveMoneyEvent.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"

namespace
{
constexpr float kWeaponTwoPi = 2.0f * MATHS::kPi;

// Target modes the weapon reads.
constexpr uint32_t kWeaponModeFirst = 1;
constexpr uint32_t kWeaponModeLast = 2;
constexpr uint32_t kWeaponModeClose = 4;
constexpr uint32_t kWeaponModeStrong = 8;
constexpr uint32_t kWeaponModeManualActive = 64;
constexpr uint32_t kWeaponModeManualPassive = 128;
// The tower type that lobs at the last point it aimed at when it has no target.
constexpr uint64_t kWeaponMortarTowerType = 32768;

float AngleInTurn(float y, float x)
{
    float angle = std::atan2(y, x);
    if (angle < 0.0f)
        angle += kWeaponTwoPi;
    return angle;
}

bool IsMortarAimMode(uint32_t mode)
{
    return mode == kWeaponModeFirst || mode == kWeaponModeLast || mode == kWeaponModeClose || mode == kWeaponModeStrong;
}

// The compound-sprite parts of a sprite that play an animation of their own.
template <class F> void ForEachAnimatedChild(CCompoundSprite* sprite, F&& f)
{
    for (CSprite* part : sprite->GetParts())
    {
        if (part == nullptr || part->GetSpriteKind() != CSprite::kCompoundSprite)
            continue;
        if (CAnimationSystem* animation = static_cast<CCompoundSprite*>(part)->GetAnimationSystem())
            f(animation);
    }
}

// Rewinds a weapon's sprite (one without an animation stays as it is); loopChildren sets its
// animated parts looping from their start.
void RewindSprite(CCompoundSprite& sprite, bool loopChildren)
{
    CAnimationSystem* animation = sprite.GetAnimationSystem();
    if (animation == nullptr)
        return;
    animation->SetTime(0.0f, false);
    if (!loopChildren)
        return;
    ForEachAnimatedChild(&sprite,
                         [](CAnimationSystem* child)
                         {
                             child->SetTime(0.0f, false);
                             child->PlayLooping(false);
                         });
}

// The range ring every weapon draws with, made on first use.
CDebugCircle& SharedWeaponRangeCircle()
{
    static CDebugCircle circle(CVec2(0.0f, 0.0f), 1.0f, 0x80FFFFFFu, 360.0f);
    return circle;
}
} // namespace

CWeapon::CWeapon() = default;

CWeapon::CWeapon(CGameSystemPointers* pointers)
{
    m_pGameSystemPointers = pointers;
}

CWeapon::~CWeapon()
{
    for (CWeaponTask* task : m_Tasks)
        task->ForgetWeapon();
    m_Tasks.Clear();
}

// --- Set-up ---

CWeapon* CWeapon::Clone() const
{
    return new CWeapon(*this);
}

CWeapon::CWeapon(const CWeapon& other) : SWeaponState(other), m_pUserTower(other.m_pUserTower)
{
    // A sprite of its own from the same layout, rewound as a new weapon's is, its children
    // looping; the launch offset stays the source's.
    if (other.m_pSprite)
    {
        m_pSprite = std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), other.m_pSprite->GetDefinition(), nullptr);
        RewindSprite(*m_pSprite, true);
    }
    // A weapon that starts on cooldown does so whatever state its source was in.
    if (m_bStartsOnCooldown)
        EnterCooldown();
}

void CWeapon::SetUserTower(CBaseTower* tower, bool subscribe)
{
    m_bSubscribed = subscribe;
    if (subscribe)
    {
        CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
        CObserver<CRoundStartedEvent>::Subscribe(events);
        CObserver<CRoundEndedEvent>::Subscribe(events);
        if (m_bAllowFiringOnlyOnRoundStart)
        {
            CObserver<CTowerSpawnedEvent>::Subscribe(events);
            CObserver<CTowerUpgradedEvent>::Subscribe(events);
        }
    }
    m_pUserTower = tower;
    m_bAbilityRegistered = false;
}

void CWeapon::SetLaunchOffset(const CVec2& offset)
{
    m_LaunchOffset = offset;
    m_LaunchAngle = AngleInTurn(offset.y, offset.x);
}

void CWeapon::SetSelfTargetMode(uint32_t mode)
{
    m_SelfTargetMode = mode;
    m_bHasSelfTargetMode = true;
}

void CWeapon::SetCanSelfTargetCamo(bool canTarget)
{
    m_bCanSelfTargetCamo = canTarget;
    m_bHasCamoOverride = true;
}

namespace
{
CTargetingFilter::STerm TaskIndexTerm(unsigned int index)
{
    return {.attribute = 1, .mask = uint64_t{1} << index, .mode = 1};
}
} // namespace

void CWeapon::EnableTaskAtIndex(unsigned int index)
{
    if (index >= 64)
        return;
    m_SubtaskFilter.RemoveFilterTerm(CTargetingFilter::eList_Terms, TaskIndexTerm(index));
}

void CWeapon::DisableTaskAtIndex(unsigned int index)
{
    if (index >= 64)
        return;
    m_SubtaskFilter.AddFilterTerm(CTargetingFilter::eList_Terms, TaskIndexTerm(index));
}

bool CWeapon::AddFireCountModifier(unsigned int period, const CTowerStatModifier& modifier)
{
    // The shot count is divided by the period.
    if (period == 0)
    {
        LOG_ERROR("CWeapon::AddFireCountModifier - a fire count period of 0 is not valid (weapon type %u)", m_Type);
        return false;
    }
    m_FireCountModifiers[period] = modifier;
    return true;
}

bool CWeapon::HasValidFiringPeriods(std::string& reason) const
{
    if (m_FireCountModifiers.count(0) != 0)
    {
        reason = "a fire count period of 0";
        return false;
    }
    // Spreading divides the round's length by the shots.
    if (m_bAllowFiringOnlyOnRoundStart && m_bSpreadCooldownOverRound && m_MaxShots == 0)
    {
        reason = "a round budget spread over 0 shots (MaxShots 0)";
        return false;
    }
    return true;
}

void CWeapon::SetSprite(CCompoundSprite* sprite)
{
    m_pSprite.reset(sprite);
    CAnimationSystem* animation = sprite != nullptr ? sprite->GetAnimationSystem() : nullptr;
    if (animation == nullptr)
        return;

    // Children of weapons that do not animate them with the shot loop all the time.
    RewindSprite(*sprite, !m_bAnimateChildren);
    // The layout's launch point wins over the definition's.
    if (const SCustomVariable* fire = animation->GetCustomVariable("FirePosition"))
        SetLaunchOffset(fire->point);
    else
    {
        m_LaunchOffset = CVec2(0.0f, 0.0f);
        m_LaunchAngle = 0.0f;
    }
}

// --- The firing cycle ---

bool CWeapon::Process(const SGameTime& time)
{
    // Abilities and weapons that start on cooldown stand still between rounds.
    if (!IsSandboxGame() && !IsRoundInProgress() && (m_bManuallyFired || m_bStartsOnCooldown))
        return false;

    // A target on its way out is no target.
    if (m_pTarget != nullptr && m_pTarget->m_bDeleted)
        m_pTarget = nullptr;

    // The state machine.
    bool fired = false;
    switch (m_State)
    {
    case eState_Firing:
    {
        m_Timer += time.fDeltaTime;
        RotateToFaceTarget();
        const float delay = m_pUserTower != nullptr ? m_pUserTower->m_ModifierStack.CalculateFireDelay(m_FireDelayTime)
                                                    : m_FireDelayTime;
        if (m_Timer >= delay)
        {
            Fire();
            EnterCooldown();
            fired = true;
        }
        break;
    }
    case eState_Cooldown:
    {
        m_Timer += time.fDeltaTime;
        if (IsCooldownOver(m_Timer))
        {
            const bool keepFiring = !m_bManuallyFired && m_bSlotEnabled && IsTargetModeAllowed() &&
                                    BeginFiring(m_pTarget) && !m_bFiresOnRoundEnd;
            if (!keepFiring)
                BecomeIdle();
        }
        break;
    }
    case eState_Idle:
        if (m_bSlotEnabled && IsTargetModeAllowed() && !m_bManuallyFired && !m_bFiresOnRoundEnd)
            BeginFiring(m_pTarget);
        break;
    default:
        break;
    }

    // The weapon's own graphic.
    if (m_pSprite)
        UpdateAnimation(time);
    return fired;
}

bool CWeapon::MayReadTarget(const SGameTime& time) const
{
    return m_State != eState_Cooldown || IsCooldownOver(m_Timer + time.fDeltaTime) || m_bTargetsIndependently ||
           m_MaxShots != 0;
}

bool CWeapon::IsCooldownOver(float timer) const
{
    float cooldown = m_CooldownTime;
    if (m_pUserTower != nullptr)
    {
        const CModifierStack& stack = m_pUserTower->m_ModifierStack;
        cooldown =
            m_bManuallyFired ? stack.CalculateAbilityCooldown(m_CooldownTime) : stack.CalculateCooldown(m_CooldownTime);
    }
    return cooldown - timer <= 0.0f;
}

bool CWeapon::BeginFiring(CBasePositionableObject* /*target*/)
{
    // Something to shoot at, or leave to shoot at nothing.
    const bool targetOk = HasLiveTarget() || !m_bRequiresTargetToFire ||
                          (m_bCanFireWithNoTargetsAndRoundInProgress && (IsRoundInProgress() || IsSandboxGame()));
    // Something to shoot with.
    const bool ammoOk = m_TotalAmmo < 0 || m_RemainingAmmo != 0;

    if (!targetOk || !ammoOk)
    {
        // A spent weapon may switch its slot off.
        if (m_RemainingAmmo == 0 && m_bDisableSlotWhenOutOfAmmo)
        {
            if (CWeaponSlot* slot = GetSlot())
                slot->m_bEnabled = false;
        }
        return false;
    }

    // Wind up.
    if (m_pUserTower != nullptr && m_bAnimatesTower)
        m_pUserTower->WeaponStartedFiring(GetSlot());
    BeginAnimation();
    m_State = eState_Firing;
    m_Timer = 0.0f;
    RotateToFaceTarget();
    return true;
}

void CWeapon::Fire()
{
    if (m_pUserTower == nullptr)
        return;
    // Too many of its tasks alive.
    if (m_TaskLimit >= 0 && m_Tasks.size() >= static_cast<size_t>(m_TaskLimit))
        return;
    // The round's budget is spent.
    if (m_MaxShots != 0 && m_ShotsThisRound >= m_MaxShots)
        return;

    // The stack this shot's tasks carry: the tower's, with the fire-count modifiers due.
    CModifierStack shotStack(m_pUserTower->m_ModifierStack);
    for (const auto& [period, modifier] : m_FireCountModifiers)
    {
        if (period != 0 && m_ShotsThisRound % period == 0)
            shotStack.AddModifier(modifier, 0);
    }

    // Count the shot.
    ++m_ShotsThisRound;
    if (m_RemainingAmmo > 0)
        --m_RemainingAmmo;

    // The live tasks of this shot.
    CWeaponFactory* factory = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponFactory : nullptr;
    CWeaponTaskManager* manager =
        m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponTaskManager : nullptr;
    if (factory == nullptr || manager == nullptr)
        return;
    // A firing made while this one fires (a burst) borrows a list of its own.
    TListLender<tWeaponTaskList>::CLoan loan(manager->GetFiringLists());
    tWeaponTaskList& tasks = loan.Get();
    factory->ConstructTasksForWeapon(this, tasks, &manager->GetPool());

    CVec2 position;
    CVec2 aim;
    ComputeLaunch(position, aim);

    // Set up and start each task.
    const bool towerCamo = m_bHasCamoOverride
                               ? m_bCanSelfTargetCamo
                               : m_pUserTower->m_ModifierStack.CalculateCanTargetCamo(m_pUserTower->m_bCanTargetCamo);
    for (tWeaponTaskPtr& owned : tasks)
    {
        CWeaponTask* task = owned.get();
        if (task == nullptr)
            continue;
        task->SetWeapon(this);
        task->SetUserTower(m_pUserTower);
        task->m_ModifierStack = shotStack;
        task->m_bCanHitCamo = task->m_ModifierStack.CalculateCanTargetCamo(towerCamo);
        manager->Add(std::move(owned));
        task->FireAt(m_pTarget, position, aim);
    }
}

void CWeapon::ComputeLaunch(CVec2& position, CVec2& aim)
{
    const CBaseTower& tower = *m_pUserTower;
    const CVec2 launch = tower.GetLaunchPosition();
    const CVec2 towerPosition = tower.GetXY();
    const uint32_t mode = tower.m_TargetMode;
    const bool fromTarget = tower.m_bTargetIsWeaponOrigin || m_bFiresFromTarget;
    const bool mortar = tower.m_TowerType == kWeaponMortarTowerType && IsMortarAimMode(mode);

    if (m_bForwardFiring)
    {
        // Straight ahead of the tower.
        const float angle = (tower.GetAngle() - 90.0f) * MATHS::kPi / 180.0f;
        aim = CVec2(std::cos(angle), std::sin(angle));
        position = launch;
    }
    else if (mode == kWeaponModeManualActive || mode == kWeaponModeManualPassive)
    {
        // At the player's point.
        aim = tower.m_ManualTargetPosition - towerPosition;
        position = fromTarget ? tower.m_ManualTargetPosition : launch;
    }
    else if (m_pTarget != nullptr)
    {
        // At the target.
        const CVec2 target = m_pTarget->GetXY();
        position = fromTarget ? target : launch;
        aim = target - launch;
        if (mortar)
            m_pUserTower->SetPreviousTargetPosition(target);
    }
    else if (mortar)
    {
        // A mortar without a target lobs at where it last aimed.
        position = tower.m_PreviousTargetPosition;
        aim = position - towerPosition;
    }
    else
    {
        aim = m_Direction;
        position = launch;
    }

    // A weapon with its own launch point fires from there.
    if (!(m_LaunchOffset == CVec2(0.0f, 0.0f)) && m_pSprite)
    {
        position = GetLaunchPosition();
        if (m_pTarget != nullptr)
        {
            aim = m_pTarget->GetXY() - position;
            if (m_bTargetsIndependently)
                m_Direction = aim;
        }
    }
}

void CWeapon::EnterCooldown()
{
    m_State = eState_Cooldown;
    m_Timer = 0.0f;
    if (m_pUserTower != nullptr)
        m_pUserTower->WeaponEnteredCooldown(GetSlot());
}

void CWeapon::BecomeIdle()
{
    m_State = eState_Idle;
    m_Timer = 0.0f;
    if (m_pUserTower != nullptr)
        m_pUserTower->WeaponBecameIdle(GetSlot());
    StopAnimation();
}

void CWeapon::RotateToFaceTarget()
{
    if (m_pTarget == nullptr || m_pUserTower == nullptr)
        return;
    if (!m_pUserTower->m_bRotatesToTarget || m_bTargetsIndependently ||
        m_pUserTower->m_TargetMode == kWeaponModeManualActive)
        return;
    m_Direction = m_pTarget->GetXY() - m_pUserTower->GetXY();
    m_pUserTower->SetAngle(AngleInTurn(m_Direction.y, m_Direction.x) * 180.0f / MATHS::kPi + 90.0f);
}

void CWeapon::RegisterSpecialAbility()
{
    if (m_pUserTower != nullptr && m_pUserTower->m_bCreatedByTask)
        return;
    if (!m_bManuallyFired || m_bAbilityRegistered)
        return;
    CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
    CEventManager::SendEvent(events, std::make_unique<CTowerAddedManualWeaponEvent>(m_pUserTower, this));
    m_bAbilityRegistered = true;
}

CVec2 CWeapon::GetLaunchPosition() const
{
    const CVec2 towerPosition = m_pUserTower != nullptr ? m_pUserTower->GetXY() : CVec2(0.0f, 0.0f);
    const float length = std::sqrt(m_LaunchOffset.x * m_LaunchOffset.x + m_LaunchOffset.y * m_LaunchOffset.y);
    float angle = m_LaunchAngle;
    if (m_pSprite)
        angle += m_pSprite->GetAngle() * MATHS::kPi / 180.0f;
    return CVec2(towerPosition.x + length * std::cos(angle), towerPosition.y + length * std::sin(angle));
}

CWeaponSlot* CWeapon::GetSlot() const
{
    return m_pUserTower != nullptr ? m_pUserTower->GetSlotByWeapon(const_cast<CWeapon*>(this)) : nullptr;
}

// --- Events ---

void CWeapon::HandleEvent(CRoundStartedEvent* event, bool& /*handled*/)
{
    // Bank interest.
    m_BankedMoney = static_cast<uint32_t>(static_cast<float>(m_BankedMoney) * m_InterestMultiplier);
    m_BankedMoney = std::min(m_BankedMoney, m_MaxMoney);
    // Targets are chosen afresh.
    m_pTarget = nullptr;
    // Weapons that fire once every few rounds.
    if (m_bFiresOnRoundEnd && m_bSlotEnabled && m_State == eState_Idle)
    {
        ++m_RoundsSinceShot;
        if (m_RoundsSinceShot >= m_NumberOfRoundsBetweenShots)
        {
            BeginFiring(nullptr);
            if (m_State == eState_Firing)
            {
                Fire();
                EnterCooldown();
            }
            m_RoundsSinceShot = 0;
        }
    }
    // Collectable ids restart with the round.
    m_CollectableCounter = 0;
    // Reload.
    if (m_bReloadOnRoundStart)
        m_RemainingAmmo = m_TotalAmmo;
    // A fresh budget for the round.
    if (m_bAllowFiringOnlyOnRoundStart)
    {
        m_ShotsThisRound = 0;
        if (m_bSpreadCooldownOverRound)
        {
            m_TotalAmmo = -static_cast<int32_t>(m_MaxShots);
            // No shots to spread leaves the cooldown as it is (the factory refuses such weapons).
            // The round manager sends its round's duration with the event.
            if (m_MaxShots != 0)
                m_CooldownTime = event->m_Duration / static_cast<float>(m_MaxShots);
            EnterCooldown();
        }
        else
            m_RemainingAmmo = m_TotalAmmo;
    }
}

void CWeapon::HandleEvent(CRoundEndedEvent* /*event*/, bool& /*handled*/) {}

void CWeapon::HandleEvent(CTowerSpawnedEvent* event, bool& /*handled*/)
{
    if (!m_bAllowFiringOnlyOnRoundStart || !IsRoundInProgress() || event->m_pTower != m_pUserTower)
        return;
    m_ShotsThisRound = 0;
    if (m_bSpreadCooldownOverRound)
    {
        m_TotalAmmo = -static_cast<int32_t>(m_MaxShots);
        if (m_MaxShots != 0)
            m_CooldownTime = GetRoundDuration() / static_cast<float>(m_MaxShots);
    }
    EnterCooldown();
}

void CWeapon::HandleEvent(CTowerUpgradedEvent* event, bool& /*handled*/)
{
    if (!m_bAllowFiringOnlyOnRoundStart)
        return;
    if (IsRoundInProgress() && event->m_pTower == m_pUserTower)
    {
        // The used share of the old budget carries over to the new one; a budget of no shots
        // had no share to carry.
        if (m_TotalAmmo < 0)
        {
            const float used = static_cast<float>(m_ShotsThisRound) / static_cast<float>(-m_TotalAmmo);
            m_ShotsThisRound = static_cast<uint32_t>(MATHS::roundf(used * static_cast<float>(m_MaxShots)));
        }
        if (m_bSpreadCooldownOverRound && m_MaxShots != 0)
            m_CooldownTime = GetRoundDuration() / static_cast<float>(m_MaxShots);
    }
    if (m_bSpreadCooldownOverRound)
        m_TotalAmmo = -static_cast<int32_t>(m_MaxShots);
}

// --- Money bank ---

void CWeapon::AddFunds(unsigned int amount)
{
    // Summed wide: a bank near the top of the range must not wrap to a small amount.
    m_BankedMoney = static_cast<uint32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(m_BankedMoney) + amount, static_cast<uint64_t>(m_MaxMoney)));
}

void CWeapon::GivePlayerBankedMoney()
{
    if (m_BankedMoney == 0)
        return;
    CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
    CEventManager::SendEvent(events, std::make_unique<CGiveMoneyEvent>(m_BankedMoney));
    m_BankedMoney = 0;
}

// --- Live tasks ---

void CWeapon::AddTask(CWeaponTask* task)
{
    m_Tasks.PushBack(task);
}

void CWeapon::RemoveTask(CWeaponTask* task)
{
    m_Tasks.Remove(task);
}

void CWeapon::GetTasks(unsigned int type, std::vector<CWeaponTask*>& out) const
{
    for (CWeaponTask* task : m_Tasks)
    {
        if (task->m_TaskType == type)
            out.push_back(task);
    }
}

// --- Sprite and drawing ---

void CWeapon::BeginAnimation()
{
    if (!m_pSprite)
        return;
    if (CAnimationSystem* animation = m_pSprite->GetAnimationSystem())
        animation->Play(false);
    if (m_bAnimateChildren)
        ForEachAnimatedChild(m_pSprite.get(), [](CAnimationSystem* child) { child->Play(false); });
    m_bAnimationPlaying = true;
}

void CWeapon::UpdateAnimation(const SGameTime& time)
{
    if (!m_pSprite)
        return;
    m_pSprite->Process(time);
    CAnimationSystem* animation = m_pSprite->GetAnimationSystem();
    if (animation != nullptr && animation->GetPlayMode() == CAnimationSystem::PLAY_STOPPED && m_bAnimationPlaying)
    {
        if (!m_bDontResetAnimation)
            ResetAnimation();
        m_bAnimationPlaying = false;
    }
}

void CWeapon::ResetAnimation()
{
    if (!m_pSprite)
        return;
    if (CAnimationSystem* animation = m_pSprite->GetAnimationSystem())
        animation->SetTime(0.0f, false);
    if (m_bAnimateChildren)
        ForEachAnimatedChild(m_pSprite.get(), [](CAnimationSystem* child) { child->SetTime(0.0f, false); });
}

void CWeapon::StopAnimation()
{
    if (m_pSprite)
    {
        // Rewinds to 0 and stops.
        auto stop = [](CAnimationSystem* animation) { animation->Reset(); };
        if (CAnimationSystem* animation = m_pSprite->GetAnimationSystem())
            stop(animation);
        if (m_bAnimateChildren)
            ForEachAnimatedChild(m_pSprite.get(), stop);
    }
    m_bAnimationPlaying = false;
}

void CWeapon::SetChildAnimations(void (*apply)(CAnimationSystem*))
{
    if (m_pSprite && apply != nullptr)
        ForEachAnimatedChild(m_pSprite.get(), apply);
}

void CWeapon::Draw()
{
    if (!m_pSprite)
        return;
    // Over the tower, at the slot's offset.
    const CVec2 towerPosition = m_pUserTower != nullptr ? m_pUserTower->GetXY() : CVec2(0.0f, 0.0f);
    m_pSprite->SetXY(towerPosition + m_Offset);
    // Turned with its own aim or with the tower.
    if (m_bRotatesToTarget)
    {
        if (m_bTargetsIndependently && m_pTarget != nullptr && m_bShowRange)
            m_pSprite->SetAngle(AngleInTurn(m_Direction.y, m_Direction.x) * 180.0f / MATHS::kPi + 90.0f);
        else if (m_pUserTower != nullptr)
            m_pSprite->SetAngle(m_pUserTower->GetAngle());
    }
    // A spent weapon disappears once its last firing animation has ended.
    const CAnimationSystem* animation = m_pSprite->GetAnimationSystem();
    const bool stopped = animation == nullptr || animation->GetPlayMode() == CAnimationSystem::PLAY_STOPPED;
    if (!m_bDrawWhenOutOfAmmo && stopped && m_TotalAmmo > 0 && m_RemainingAmmo == 0)
        return;
    m_pSprite->Draw(true);
}

void CWeapon::DrawRange()
{
    if (m_pUserTower == nullptr || !m_pUserTower->m_bSelected || m_bManuallyFired)
        return;
    const CModifierStack& stack = m_pUserTower->m_ModifierStack;
    const float radius = m_pUserTower->m_bUseDefaultRangeCircle
                             ? stack.CalculateTargetRange(m_pUserTower->m_DefaultRangeSize)
                             : stack.CalculateTargetRange(m_TargetRange);
    CDebugCircle& circle = SharedWeaponRangeCircle();
    const CRGBA& colour = m_pUserTower->m_RangeIndicatorColour;
    circle.m_uEdgeColour = colour.rgba;
    circle.m_uCentreColour = colour.rgba;
    circle.SetXY(m_pUserTower->GetXY());
    for (const float r : {radius, radius - 0.85f})
    {
        circle.m_fRadius = r;
        circle.GenerateVertices(circle.m_fSweep);
        circle.Draw(true);
    }
}

// --- Side state ---

bool CWeapon::IsRoundInProgress() const
{
    return m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pRoundManager != nullptr &&
           m_pGameSystemPointers->m_pRoundManager->IsRoundActive();
}

bool CWeapon::IsSandboxGame() const
{
    return m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pGameRules != nullptr &&
           m_pGameSystemPointers->m_pGameRules->GetInfo().SandboxGame == 1;
}

float CWeapon::GetRoundDuration() const
{
    if (m_pGameSystemPointers == nullptr || m_pGameSystemPointers->m_pRoundManager == nullptr)
        return 0.0f;
    return m_pGameSystemPointers->m_pRoundManager->GetRoundDuration();
}

bool CWeapon::IsTargetModeAllowed() const
{
    const uint32_t mode = m_pUserTower != nullptr ? m_pUserTower->m_TargetMode : 0;
    return (mode & m_DisabledOnTargetModes) == 0;
}

bool CWeapon::HasLiveTarget() const
{
    return m_pTarget != nullptr && !m_pTarget->m_bDeleted;
}
