#include "Game/Objects/Weapons/WeaponTasks/ApplyPlayerDamageTask.h"

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/AddLifeVampireEffect.h"
#include "Game/Events/FlashHealthBar.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Weapons/EnabledSubtaskFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CApplyPlayerDamageTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CApplyPlayerDamageTask>(pool, *this);
}

tWeaponTaskPtr CApplyPlayerDamageTask::ConstructTaskAtIndex(uint32_t index)
{
    CWeaponFactory* factory = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponFactory : nullptr;
    if (factory == nullptr)
        return tWeaponTaskPtr();
    CEnabledSubtaskFilter filter(GetSubtaskFilter());
    filter.AddFilterTerm(CTargetingFilter::eList_Terms, {.attribute = 1, .mask = uint64_t{1} << index, .mode = 0});
    tWeaponTaskList built;
    factory->ConstructSubTasks(this, built, &filter);
    if (built.empty())
        return tWeaponTaskPtr();
    return std::move(built.front());
}

void CApplyPlayerDamageTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 direction)
{
    SetXY(position);
    tWeaponTaskPtr child;
    CGameSystemPointers* side = m_pGameSystemPointers;
    const CGameProfile* profile = side != nullptr ? side->m_pGameProfile : nullptr;
    const IMatchSides* sides = side != nullptr ? side->m_pMatchSides : nullptr;
    const CGameRules* rules = side != nullptr ? side->m_pGameRules : nullptr;

    if (rules != nullptr && !rules->GetInfo().CanSendQuibs)
    {
        // No sending, no draining: the collectable as defined.
        child = ConstructTaskAtIndex(kLivesTakenChild);
    }
    else if (profile == nullptr || sides == nullptr)
    {
        LOG_ERROR("Player damage fired by a side with no opponent: no lives are taken");
    }
    else
    {
        // The opponent's lives.
        const int ownSide = profile->m_PlayerIndex;
        const int otherSide = IMatchSides::OtherSide(ownSide);
        const CGameSystemPointers* other = sides->GetSidePointers(otherSide);
        const CGameProfile* otherProfile = other != nullptr ? other->m_pGameProfile : nullptr;
        const int64_t lives = otherProfile != nullptr ? otherProfile->m_Health : 0;
        const int64_t damage = std::min<int64_t>(m_Amount, lives - static_cast<int64_t>(m_MinHealth));
        if (otherProfile == nullptr || lives <= static_cast<int64_t>(m_MinHealth) || damage < 1)
        {
            // Nothing to take.
            child = ConstructTaskAtIndex(kNothingTakenChild);
        }
        else
        {
            // The lives are taken.
            const int32_t damagedSide = ownSide == 0 ? 1 : 0;
            if (side->m_pEventManager != nullptr)
            {
                side->m_pEventManager->SendEvent(
                    std::make_unique<CAddLifeVampireEffect>(damagedSide, static_cast<int32_t>(damage)));
                side->m_pEventManager->SendEvent(std::make_unique<CFlashHealthBar>(damagedSide));
            }
            child = ConstructTaskAtIndex(kLivesTakenChild);
            if (auto* collectable = dynamic_cast<CCollectableTask*>(child.get()))
                collectable->m_LivesRange = CVec2(static_cast<float>(damage), static_cast<float>(damage));
            // The damaged player's own client takes the lives and reports them.
            if (!sides->IsLocalSide(ownSide))
            {
                if (CGame* game = sides->GetSideGame(otherSide))
                    game->ApplyPlayerDamage(static_cast<int>(damage), "weaponTask");
            }
        }
    }

    // The child, from here.
    if (child && GetSideTaskManager() != nullptr)
        AdoptSubtask(child).FireAt(nullptr, GetXY(), direction);

    Terminate();
}
