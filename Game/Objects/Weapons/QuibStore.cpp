#include "Game/Objects/Weapons/QuibStore.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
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
    return new CQuibStore(*this);
}

CQuibStore::CQuibStore(const CQuibStore& other) : CWeapon(other)
{
    // The store starts empty with the default room, and has a sprite even when its source has none.
    if (GetSprite() == nullptr)
        SetSprite(new CCompoundSprite(CVec2(0.0f, 0.0f), nullptr, nullptr));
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
