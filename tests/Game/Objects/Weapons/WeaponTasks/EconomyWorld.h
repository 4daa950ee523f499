#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/CashBonusGiven.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "tests/Game/Objects/Weapons/WeaponTasks/WeaponTaskWorld.h"
#include "tests/Support/EventRecorder.h"

// Two sides of a match for the economy tasks: each a weapon-task world (factory, TestTower and
// weapon, event manager, game profile and task manager) with rules and a round manager of its
// own, linked to this as the match's two sides. Task definitions are read through the side's
// factory and fired as a weapon fires them.
class CEconomyMatch : public IMatchSides
{
public:
    CEconomyMatch()
    {
        for (int index = 0; index < 2; ++index)
        {
            CGameSystemPointers& bag = *sides[index].side.bag;
            bag.m_pGameProfile->m_PlayerIndex = index;
            bag.m_pGameProfile->SetGameSystemPointers(&bag);
            bag.m_pGameRules = &rules[index];
            bag.Own(bag.m_OwnedRoundManager, std::make_unique<CRoundManager>());
            bag.m_pRoundManager->SetGameSystemPointers(&bag);
            bag.m_pMatchSides = this;
        }
    }
    ~CEconomyMatch() override
    {
        // Tasks of one side may listen on the other's events: every task goes before any side.
        for (CWeaponTaskWorld& world : sides)
            world.side.tasks->Clear();
    }

    CGame* GetSideGame(int /*side*/) const override { return nullptr; }
    CGameSystemPointers* GetSidePointers(int side) const override
    {
        return side == 0 || side == 1 ? sides[static_cast<size_t>(side)].side.bag.get() : nullptr;
    }
    int GetLocalSideIndex() const override { return local; }

    CGameSystemPointers& Bag(int side) { return *sides[static_cast<size_t>(side)].side.bag; }
    CGameProfile& Profile(int side) { return *Bag(side).m_pGameProfile; }
    CEventManager* Events(int side) { return Bag(side).m_pEventManager; }
    CWeaponTaskManager& Tasks(int side) { return *sides[static_cast<size_t>(side)].side.tasks; }
    CBaseTower& Tower(int side) { return sides[static_cast<size_t>(side)].tower; }

    // Reads the tasks as the side's weapon and fires them once, as the weapon does: each task
    // joins the side's manager, then fires. The live tasks, in order.
    std::vector<CWeaponTask*> Fire(int side, const nlohmann::json& tasks)
    {
        CWeaponTaskWorld& world = sides[static_cast<size_t>(side)];
        // The factory caches definitions by name: each firing reads its own weapon type.
        const uint32_t type = nextWeaponType[static_cast<size_t>(side)]++;
        const std::string name = world.factory->FlagToString(CWeaponFactory::eCategory_WeaponType, type);
        if (world.Define(CWeaponTaskWorld::Weapon(tasks, name), name) == nullptr)
            return {};
        world.weapon->m_Type = type;
        std::vector<CWeaponTask*> fired;
        for (tWeaponTaskPtr& task : world.Fire())
        {
            CWeaponTask* live = task.get();
            world.side.tasks->Add(std::move(task));
            live->FireAt(nullptr, CVec2(10.0f, 20.0f), CVec2(1.0f, 0.0f));
            fired.push_back(live);
        }
        return fired;
    }
    CWeaponTask* FireOne(int side, const nlohmann::json& task)
    {
        std::vector<CWeaponTask*> fired = Fire(side, task);
        return fired.empty() ? nullptr : fired.front();
    }

    // One regular income payment of the side, as its controller makes it.
    void PayIncome(int side)
    {
        Profile(side).AddMoney(Profile(side).CalculateIncome(), MS_IncomeTick);
        CEventManager::SendEvent(Events(side), std::make_unique<CCashBonusGiven>());
    }
    // Fixed steps of the side's task manager.
    void Step(int side, int steps = 1, float seconds = 1.0f / 60.0f)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        for (int i = 0; i < steps; ++i)
            Tasks(side).Process(time);
    }
    void SetRound(int side, int round) { Bag(side).m_pRoundManager->SetCurrentRound(round); }

    std::array<CGameRules, 2> rules;
    std::array<CWeaponTaskWorld, 2> sides;
    int local = 0;
    std::array<uint32_t, 2> nextWeaponType{};
};
