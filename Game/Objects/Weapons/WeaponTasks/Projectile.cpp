#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/ForwardMovement.h"
#include "Game/Utilities/LehmerRandom.h"

std::atomic<uint32_t> CProjectile::s_NextProjectileId{0};

namespace
{
constexpr uint32_t kDamageTaskType = 2;
constexpr uint32_t kJuggernautDamage = 16;
} // namespace

CProjectile::CProjectile(CVec2 position, const SSpriteInfo* sprite)
    : m_ProjectileId(GenerateProjID()), m_pSpriteInfo(sprite)
{
    NoteStepFields();
    SetXY(position);
    m_Sprite.emplace(CVec2(), sprite, false);
}

CProjectile::CProjectile(CVec2 position, SCompoundSprite* compound)
    : m_ProjectileId(GenerateProjID()), m_pCompoundDefinition(compound)
{
    NoteStepFields();
    SetXY(position);
    m_pCompound = std::make_unique<CCompoundSprite>(CVec2(), compound, nullptr);
}

CProjectile::CProjectile(const CProjectile& other)
    : CWeaponTask(other), CObserver<CRoundEndedEvent>(), CObserver<CTowerRemovedEvent>(),
      m_AmountToGrow(other.m_AmountToGrow), m_MaxGrowth(other.m_MaxGrowth), m_ProjectileId(0),
      m_NumPersists(other.m_NumPersists), m_CollisionType(other.m_CollisionType), m_Radius(other.m_Radius),
      m_IgnoreStatusEffect(other.m_IgnoreStatusEffect), m_LastPosition(other.m_LastPosition),
      m_Direction(other.m_Direction), m_SpinRate(other.m_SpinRate), m_LimitedDuration(other.m_LimitedDuration),
      m_bHasLimitedDuration(other.m_bHasLimitedDuration), m_bHasRandomOrientation(other.m_bHasRandomOrientation),
      m_bHasFixedAngle(other.m_bHasFixedAngle), m_bCollidesOnlyWithTarget(other.m_bCollidesOnlyWithTarget),
      m_bOnlyCollidePastCutOff(other.m_bOnlyCollidePastCutOff), m_bPastCutOff(other.m_bPastCutOff),
      m_bTerminateOnZeroPersists(other.m_bTerminateOnZeroPersists), m_bForcePersists(other.m_bForcePersists),
      m_GraphicsAtPierceLevels(other.m_GraphicsAtPierceLevels),
      m_TasksToProcessOnCollision(other.m_TasksToProcessOnCollision),
      m_TasksToProcessOnTerminate(other.m_TasksToProcessOnTerminate), m_bRemoveOnRoundEnd(other.m_bRemoveOnRoundEnd),
      m_bGrowsOnRoundEnd(other.m_bGrowsOnRoundEnd), m_bTerminateOnTowerRemoved(other.m_bTerminateOnTowerRemoved),
      m_bOnlyFireTerminateTasksOnZeroPersists(other.m_bOnlyFireTerminateTasksOnZeroPersists),
      m_bHasSpreadAngle(other.m_bHasSpreadAngle), m_SpreadAngle(other.m_SpreadAngle),
      m_bLoopAnimation(other.m_bLoopAnimation), m_pSpriteInfo(other.m_pSpriteInfo),
      m_pCompoundDefinition(other.m_pCompoundDefinition)
{
    NoteStepFields();
    SetXY(other.GetXY());
    if (m_pCompoundDefinition != nullptr || other.m_pCompound)
        m_pCompound = std::make_unique<CCompoundSprite>(CVec2(), m_pCompoundDefinition, nullptr);
    else
        m_Sprite.emplace(CVec2(), m_pSpriteInfo, false);
    if (other.m_pMovement)
        m_pMovement.reset(other.m_pMovement->Clone());
}

CProjectile::~CProjectile() = default;

uint32_t CProjectile::GenerateProjID()
{
    return s_NextProjectileId.fetch_add(1) + 1;
}

uint32_t CProjectile::GenerateProjID(CWeaponTaskPool* pool)
{
    return pool != nullptr ? pool->NextProjectileId() : GenerateProjID();
}

uint32_t CProjectile::GenerateProjID(const CGameSystemPointers* pointers)
{
    CWeaponTaskManager* manager = pointers != nullptr ? pointers->m_pWeaponTaskManager : nullptr;
    return GenerateProjID(manager != nullptr ? &manager->GetPool() : nullptr);
}

void CProjectile::ResetProjIDs()
{
    s_NextProjectileId.store(0);
}

tWeaponTaskPtr CProjectile::CloneInto(CWeaponTaskPool* pool) const
{
    // A copy is numbered by the side it is made for.
    tWeaponTaskPtr clone = CWeaponTaskPool::Make<CProjectile>(pool, *this);
    static_cast<CProjectile&>(*clone).m_ProjectileId = GenerateProjID(pool);
    return clone;
}

void CProjectile::SetDirection(CVec2 direction)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    m_Direction = length != 0.0f ? CVec2(direction.x / length, direction.y / length) : direction;
}

uint32_t CProjectile::NextTowerRandom()
{
    CBaseTower* tower = GetUserTower();
    if (tower == nullptr)
        return 0;
    tower->m_RandomSeed = LehmerRandom::Next(tower->m_RandomSeed);
    return tower->m_RandomSeed;
}

void CProjectile::SetAngle(float degrees)
{
    m_bFacingDue = false;
    CWeaponTask::SetAngle(degrees);
}

void CProjectile::ApplyFacing()
{
    if (m_bFacingDue)
        FaceDirection();
}

void CProjectile::FaceDirection()
{
    float heading = std::atan2(m_Direction.y, m_Direction.x);
    if (heading < 0.0f)
        heading += 2.0f * MATHS::kPi;
    SetAngle(heading * 180.0f / 3.14159265f + 90.0f);
}

void CProjectile::FireAt(CQuib* target, CVec2 position, CVec2 direction)
{
    // The target, and the pierce the tower's popping power makes of it.
    m_pTarget = target;
    if (m_NumPersists != -1 && !m_bForcePersists)
        m_NumPersists = static_cast<int32_t>(m_ModifierStack.CalculatePoppingPower(static_cast<float>(m_NumPersists)));

    // The events the projectile ends by.
    CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
    if (m_bRemoveOnRoundEnd || m_bGrowsOnRoundEnd)
        CObserver<CRoundEndedEvent>::Subscribe(events);
    if (m_bTerminateOnTowerRemoved)
        CObserver<CTowerRemovedEvent>::Subscribe(events);

    // The launch; the aim keeps its length until the movement settles it.
    SetXY(position);
    m_LastPosition = position;
    m_Direction = direction;

    // A random spread from the tower's own sequence, so both sides' copies agree.
    if (m_bHasSpreadAngle)
    {
        if (GetUserTower() == nullptr)
        {
            if (GetWeapon() == nullptr)
                LOG_ERROR("Weapon is NULL");
            else
                LOG_ERROR("BaseTower is NULL, weapon type %d", GetWeapon()->m_Type);
        }
        else
        {
            const float r = static_cast<float>(NextTowerRandom());
            const float degrees = std::atan2(m_Direction.y, m_Direction.x) * 180.0f / 3.14159265f +
                                  r / (2147483648.0f / m_SpreadAngle) - m_SpreadAngle / 2.0f;
            const float radians = degrees * 3.14159265f / 180.0f;
            m_Direction = CVec2(std::cos(radians), std::sin(radians));
        }
    }

    // The graphic faces the flight.
    if (!m_bHasFixedAngle)
        FaceDirection();
    if (m_pCompound && m_bLoopAnimation)
        m_pCompound->PlayLoopingRecursive(0.0f);

    // The collision children: the definition's own when each is a hit dealt in place, which a copy
    // would deal alike (thousands of projectiles are fired a step); else built once and cloned for
    // each hit.
    m_CollisionTasks.clear();
    m_CollisionHits.clear();
    CWeaponFactory* factory = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponFactory : nullptr;
    if (!m_TasksToProcessOnCollision.empty())
        ConstructTasksAtIndices(m_TasksToProcessOnCollision, m_CollisionTasks);
    else if (factory != nullptr && (ChangesCollisionChildren() || !factory->FindInPlaceSubTasks(this, m_CollisionHits)))
        factory->ConstructSubTasks(this, m_CollisionTasks, nullptr);

    // The movement takes over.
    if (m_pMovement)
        m_pMovement->OnWeaponFired(this, target, position, m_Direction);

    // A random look that does not spin.
    if (m_bHasRandomOrientation)
    {
        const float r = static_cast<float>(NextTowerRandom());
        const float degrees = r * 4.656612873077393e-10f * 360.0f;
        if (m_pCompound)
            m_pCompound->SetAngle(degrees);
        else if (m_Sprite)
            m_Sprite->SetAngle(degrees);
    }
}

void CProjectile::NoteStepFields()
{
    // The stepped fields, from the first to the pierce graphics' size, run under two lines' length
    // (a test holds them to it).
    const char* task = reinterpret_cast<const char*>(static_cast<const CWeaponTask*>(this));
    const ptrdiff_t first = reinterpret_cast<const char*>(&m_ProjectileId) - task;
    m_StepFieldsAt = static_cast<uint8_t>(first / 8);
}

void CProjectile::Process(const SGameTime& time)
{
    // A target on its way out is let go.
    if (m_pTarget != nullptr && (m_pTarget->IsPopped() || m_pTarget->m_bDeleted))
        m_pTarget = nullptr;

    // The hits of the step.
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pQuibManager != nullptr)
        m_pGameSystemPointers->m_pQuibManager->HandleCollision(this);

    // The step's movement starts here. Most flights are straight: theirs is stepped in place.
    m_LastPosition = GetXYInline();
    if (CWeaponTaskMovement* movement = m_pMovement.get())
    {
        if (movement->GetMovementType() == CWeaponTaskMovement::eMovement_Forward)
            static_cast<CForwardMovement*>(movement)->Step(time.fDeltaTime);
        else
            movement->Process(time);
    }

    // The graphic; the node faces its flight when it is drawn.
    if (!m_bHasFixedAngle)
        m_bFacingDue = true;
    if (!m_bHasRandomOrientation && m_SpinRate != 0.0f)
    {
        if (m_pCompound)
            m_pCompound->SetAngle(m_pCompound->GetAngle() + m_SpinRate * time.fDeltaTime);
        else if (m_Sprite)
            m_Sprite->SetAngle(m_Sprite->GetAngle() + m_SpinRate * time.fDeltaTime);
    }
    if (!m_GraphicsAtPierceLevels.empty())
        UpdateGraphicAtKeyFrame();
    else if (m_pCompound)
        m_pCompound->Process(time);

    // The lifetime, which the tower's modifiers may stretch.
    if (m_bHasLimitedDuration)
    {
        m_TimeAlive += time.fDeltaTime;
        if (m_TimeAlive > m_ModifierStack.CalculateProjectileLifetime(m_LimitedDuration))
            Terminate();
    }
}

CWeaponTask* CProjectile::LaunchSubtask(const CWeaponTask& prototype, CQuib* target)
{
    return FireSubtaskAt(prototype, target, GetXY(), m_Direction);
}

void CProjectile::OnCollision(CQuib* quib)
{
    if (quib == nullptr || m_NumPersists == 0 || (m_bOnlyCollidePastCutOff && !m_bPastCutOff))
        return;

    // Every collision child at the quib, noting whether the damage could hurt it.
    bool canDamageLead = true;
    bool canDamageFrozen = true;
    for (const CWeaponTask* hit : m_CollisionHits)
    {
        LaunchSubtask(*hit, quib);
        TaskCanDamageQuib(hit, quib, canDamageLead, canDamageFrozen);
    }
    for (const tWeaponTaskPtr& prototype : m_CollisionTasks)
    {
        if (CWeaponTask* task = LaunchSubtask(*prototype, quib))
            TaskCanDamageQuib(task, quib, canDamageLead, canDamageFrozen);
        else
            TaskCanDamageQuib(prototype.get(), quib, canDamageLead, canDamageFrozen);
    }

    // One pierce; a quib the damage could not hurt stops the projectile.
    if (m_NumPersists > 0)
    {
        --m_NumPersists;
        if (!canDamageLead || !canDamageFrozen)
        {
            m_NumPersists = 0;
            PlayHitSound((quib->GetType() & QT_Lead) != 0 ? "METAL_HIT" : "FROZEN_HIT");
        }
        if (m_NumPersists < 1 && m_bTerminateOnZeroPersists)
        {
            Terminate();
            return;
        }
    }

    // A blimp is remembered by the projectile itself.
    if ((m_CollisionType & Collision_Once) != 0 && quib->GetType() >= 4096)
        AddHit(quib->GetId());

    if (m_pMovement)
        m_pMovement->OnCollision(quib);
}

void CProjectile::TaskCanDamageQuib(const CWeaponTask* task, const CQuib* quib, bool& canDamageLead,
                                    bool& canDamageFrozen)
{
    if (task == nullptr || quib == nullptr || task->m_TaskType != kDamageTaskType)
        return;
    const auto* damage = dynamic_cast<const CApplyDamageTask*>(task);
    if (damage == nullptr)
        return;
    const uint32_t types = damage->m_DamageType;
    if (types == kJuggernautDamage || (types & quib->m_DamageImmunity) == 0)
        return;
    if ((quib->GetType() & QT_Lead) != 0)
        canDamageLead = false;
    if ((quib->m_StatusEffects & QSE_Ice) != 0)
        canDamageFrozen = false;
}

bool CProjectile::HaveHitQuibPreviously(const CQuib* quib) const
{
    if (quib == nullptr)
        return false;
    for (uint32_t id : m_HitList)
    {
        if (id == quib->GetId() || quib->m_AncestorRing.Contains(id))
            return true;
    }
    return false;
}

void CProjectile::CreateSubtaskFilterFromIndices(const tIndexList& indices, CEnabledSubtaskFilter& filter) const
{
    uint64_t mask = 0;
    for (uint32_t index : indices)
    {
        if (index <= 30)
            mask |= uint64_t{1} << index;
    }
    filter.AddFilterTerm(CTargetingFilter::eList_Terms, {.attribute = 1, .mask = mask, .mode = 0});
}

void CProjectile::ConstructTasksAtIndices(const tIndexList& indices, tWeaponTaskList& out)
{
    if (m_pGameSystemPointers == nullptr || m_pGameSystemPointers->m_pWeaponFactory == nullptr)
        return;
    CEnabledSubtaskFilter filter(GetSubtaskFilter());
    CreateSubtaskFilterFromIndices(indices, filter);
    m_pGameSystemPointers->m_pWeaponFactory->ConstructSubTasks(this, out, &filter);
}

void CProjectile::OnCutOffEnd()
{
    if ((m_CollisionType & Collision_None) != 0 && m_pGameSystemPointers != nullptr &&
        m_pGameSystemPointers->m_pWeaponFactory != nullptr)
    {
        tWeaponTaskList children;
        m_pGameSystemPointers->m_pWeaponFactory->ConstructSubTasks(this, children, nullptr);
        for (const tWeaponTaskPtr& child : children)
            LaunchSubtask(*child, m_pTarget);
    }
    m_bPastCutOff = true;
}

void CProjectile::Terminate()
{
    if (m_bTerminateHandled)
        return;
    m_bTerminateHandled = true;
    if (!m_TasksToProcessOnTerminate.empty() && (!m_bOnlyFireTerminateTasksOnZeroPersists || m_NumPersists == 0))
    {
        tWeaponTaskList children;
        ConstructTasksAtIndices(m_TasksToProcessOnTerminate, children);
        for (const tWeaponTaskPtr& child : children)
            LaunchSubtask(*child, m_pTarget);
    }
    CWeaponTask::Terminate();
}

void CProjectile::HandleEvent(CRoundEndedEvent* /*event*/, bool& /*handled*/)
{
    if (m_bGrowsOnRoundEnd)
    {
        m_NumPersists += static_cast<int32_t>(m_AmountToGrow);
        if (static_cast<uint32_t>(m_NumPersists) > m_MaxGrowth)
            m_NumPersists = static_cast<int32_t>(m_MaxGrowth);
    }
    if ((m_NumPersists <= 0 && m_bTerminateOnZeroPersists) || m_bRemoveOnRoundEnd)
        Terminate();
}

void CProjectile::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (m_bTerminateOnTowerRemoved && event != nullptr && event->m_pTower != nullptr &&
        event->m_pTower == GetUserTower())
        Terminate();
}

float CProjectile::GetGraphicAtKeyFrame(int32_t level) const
{
    if (m_GraphicsAtPierceLevels.empty())
        return 0.0f;
    for (const auto& [pierce, time] : m_GraphicsAtPierceLevels)
    {
        if (pierce <= level)
            return time;
    }
    return m_GraphicsAtPierceLevels.front().second;
}

void CProjectile::SetCompoundTime(float time)
{
    if (m_pCompound)
        m_pCompound->SetTime(time);
}

void CProjectile::UpdateGraphicAtKeyFrame()
{
    if (m_pCompound)
        m_pCompound->SetTime(GetGraphicAtKeyFrame(m_NumPersists));
}

void CProjectile::SetTexture(const SSpriteInfo* sprite)
{
    const float angle = m_pCompound ? m_pCompound->GetAngle() : (m_Sprite ? m_Sprite->GetAngle() : 0.0f);
    m_pCompound.reset();
    m_pCompoundDefinition = nullptr;
    m_pSpriteInfo = sprite;
    if (m_Sprite)
        m_Sprite->SetTexture(sprite, true);
    else
        m_Sprite.emplace(CVec2(), sprite, false);
    if (!m_bHasFixedAngle)
        m_Sprite->SetAngle(angle);
}

void CProjectile::SetTexture(SCompoundSprite* compound)
{
    m_pCompoundDefinition = compound;
    if (m_pCompound)
    {
        m_pCompound->Load(compound, true, true);
        return;
    }
    const float angle = m_Sprite ? m_Sprite->GetAngle() : 0.0f;
    m_Sprite.reset();
    m_pSpriteInfo = nullptr;
    m_pCompound = std::make_unique<CCompoundSprite>(CVec2(), compound, nullptr);
    if (!m_bHasFixedAngle)
        m_pCompound->SetAngle(angle);
}

void CProjectile::Draw()
{
    ApplyFacing();
    CSprite* sprite = m_pCompound ? m_pCompound.get() : (m_Sprite ? &*m_Sprite : nullptr);
    if (sprite == nullptr || (m_pCompound ? m_pCompoundDefinition == nullptr : m_pSpriteInfo == nullptr))
        return;
    sprite->SetXY(GetXY());
    if (!m_bHasFixedAngle && !m_bHasRandomOrientation && m_SpinRate == 0.0f)
        sprite->SetAngle(GetAngle());
    sprite->Draw(true);
}

void CProjectile::PlayHitSound(const char* name)
{
    const int id = C_GameSFXManager::GetSFXID(name);
    if (id >= 0)
        C_GameSFXManager::Instance()->Play(id);
}
