#include "Game/Objects/Weapons/WeaponTasks/CreateTowerTask.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
// The parent's id and its running count share the created id's lower 31 bits.
constexpr uint32_t kCreatedCountBits = 12;
constexpr uint32_t kCreatedCountMask = (1u << kCreatedCountBits) - 1u;
constexpr uint32_t kCreatorIdMask = (1u << (31 - kCreatedCountBits)) - 1u;
} // namespace

CCreateTowerTask::CCreateTowerTask(const CCreateTowerTask& other)
    : CWeaponTask(other), SCreateTowerTaskKeys(other), CObserver<CTowerRemovedEvent>()
{
}

tWeaponTaskPtr CCreateTowerTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CCreateTowerTask>(pool, *this);
}

uint32_t CCreateTowerTask::DeriveCreatedTowerId(CBaseTower& creator)
{
    const uint32_t count = creator.m_CreatedTowerCount++;
    return kCreatedTowerIdBit | ((creator.m_Id & kCreatorIdMask) << kCreatedCountBits) | (count & kCreatedCountMask);
}

bool CCreateTowerTask::HaveRoundsStarted() const
{
    const CRoundManager* rounds = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pRoundManager : nullptr;
    return rounds != nullptr && (rounds->GetCurrentRound() > 0 || rounds->IsRoundActive());
}

void CCreateTowerTask::FireAt(CQuib* target, CVec2 position, CVec2 direction)
{
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    CWeapon* weapon = GetWeapon();
    CBaseTower* firing = weapon != nullptr ? weapon->GetUserTower() : nullptr;

    // A child of a tower that is going goes with it.
    if (m_bHasParentTower && firing != nullptr && firing->m_bMarkedForRemoval)
    {
        Terminate();
        return;
    }

    // The tower, from its definition.
    CTowerFactory* factory = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;
    CTowerManager* towers = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    if (factory == nullptr || towers == nullptr)
    {
        LOG_ERROR("CreateTower: the side has no tower factory or tower manager");
        Terminate();
        return;
    }
    const std::string name = factory->FlagToString(CTowerFactory::eCategory_TowerType, m_TowerType) + ".tower";
    CBaseTower* tower = factory->Construct(name);
    if (tower == nullptr)
    {
        LOG_ERROR("CreateTower: no tower \"%s\"", name.c_str());
        Terminate();
        return;
    }
    tower->SetGameSystemPointers(pointers);

    // The aim is an offset here.
    const CVec2 place = position + direction;

    // The id both clients agree on; without a firing tower the side gives the next one when it adds it.
    if (firing != nullptr)
        tower->m_Id = DeriveCreatedTowerId(*firing);

    tower->m_Colour = m_TowerColour;
    tower->SetXY(place);
    tower->SetRangeIndicatorColour(CRGBA(0, 0, 0, 64));

    if (m_bHasParentTower && firing != nullptr)
        tower->SetParentTower(firing);

    // (before the upgrades, so they register no abilities for it either)
    tower->m_bCanUpgradeInMenu = false;
    tower->m_bCreatedByTask = true;
    tower->m_bModifiersDirty = true;

    // The firing tower's tiers, path by path.
    if (m_bUseParentTowerUpgradeLevel && firing != nullptr)
    {
        for (unsigned int path = 0; path < 2; ++path)
        {
            for (uint32_t tier = 0; tier < firing->m_UpgradeLevels[path]; ++tier)
                towers->UpgradeTower(tower, path, false, false, true);
        }
    }

    // The tower counts its own lifetime down.
    if (m_bTimed)
    {
        tower->m_bTimed = true;
        tower->m_RemainingTime = m_TowerLifetime;
    }

    m_pCreatedTower = tower;
    CObserver<CTowerRemovedEvent>::Subscribe(pointers->m_pEventManager);
    towers->AddTowerBeingAutoPlaced(tower);
    towers->m_bAutoPlacementPending = true;

    FireSubTasks(target, place, direction);

    if (!m_bTimed)
        Terminate();
}

void CCreateTowerTask::Process(const SGameTime& time)
{
    if (!m_bTimed || IsTerminated() || !HaveRoundsStarted())
        return;
    m_TowerLifetime -= time.fDeltaTime;
    if (m_TowerLifetime > 0.0f)
        return;
    if (m_pCreatedTower != nullptr)
    {
        m_pCreatedTower->m_bMarkedForRemoval = true;
        FireSubTasks(nullptr, m_pCreatedTower->GetXY(), CVec2(1.0f, 0.0f));
    }
    Terminate();
}

void CCreateTowerTask::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event == nullptr || m_pCreatedTower == nullptr || event->m_pTower != m_pCreatedTower)
        return;
    m_pCreatedTower = nullptr;
    Terminate();
}
